/*
 * Guesses a code page for raw bytes with ICU's charset detector and lists the ANSI code pages the
 * user may choose from. DetectCodePage gives the detector only the lines holding bytes at or above
 * 0x80, capped near KMaxSample, and keeps ICU's best match only when its confidence reaches the
 * minimum. KnownCodePages builds its list on the first call and caches it in a function-local
 * static.
 */
#include "CharsetDetection.h"

#include "InnoScript.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <QSet>

#include <memory>

namespace {

// Enough text for a sure guess; more only costs time.
constexpr qsizetype KMaxSample = 256 * 1024;

bool HasHighByte(QByteArrayView ALine)
{
    for (char C : ALine)
        if (static_cast<unsigned char>(C) >= 0x80)
            return true;
    return false;
}

QByteArray NonAsciiLines(QByteArrayView ABytes)
{
    QByteArray Sample;
    qsizetype Start = 0;
    // Stops once the sample reaches the cap, so the last line added may take it somewhat past
    // KMaxSample. Each kept line keeps its own '\n', which leaves line breaks between the sampled
    // lines.
    while (Start < ABytes.size() && Sample.size() < KMaxSample) {
        qsizetype End = ABytes.indexOf('\n', Start);
        // A last line with no newline runs to the end of the data.
        if (End < 0)
            End = ABytes.size() - 1;
        const QByteArrayView Line = ABytes.sliced(Start, End - Start + 1);
        if (HasHighByte(Line))
            Sample += Line;
        Start = End + 1;
    }
    return Sample;
}

struct DetectorClose
{
    void operator()(UCharsetDetector *ADetector) const { ucsdet_close(ADetector); }
};

} // namespace

QByteArray CharsetDetection::DetectCodePage(QByteArrayView ABytes, int AMinConfidence, int *AConfidence)
{
    // The confidence stays 0 on every early failure. On success it is set before the threshold
    // test, so a caller can see the score of a guess that was then dropped.
    if (AConfidence)
        *AConfidence = 0;
    const QByteArray Sample = NonAsciiLines(ABytes);
    // Pure ASCII text gives an empty answer without opening a detector.
    if (Sample.isEmpty())
        return {};
    UErrorCode Status = U_ZERO_ERROR;
    // DetectorClose makes every return below close the detector.
    std::unique_ptr<UCharsetDetector, DetectorClose> Detector(ucsdet_open(&Status));
    if (U_FAILURE(Status))
        return {};
    ucsdet_setText(Detector.get(), Sample.constData(), int32_t(Sample.size()), &Status);
    const UCharsetMatch *Match = ucsdet_detect(Detector.get(), &Status);
    if (U_FAILURE(Status) || !Match)
        return {};
    const int Confidence = ucsdet_getConfidence(Match, &Status);
    const char *Name = ucsdet_getName(Match, &Status);
    if (U_FAILURE(Status) || !Name)
        return {};
    if (AConfidence)
        *AConfidence = Confidence;
    if (Confidence < AMinConfidence)
        return {};
    QByteArray Result(Name);
    // Windows files are what ICU calls Latin-1 when no byte falls in 0x80-0x9F;
    // windows-1252 reads them the same and also keeps "€" and curly quotes.
    if (Result == "ISO-8859-1")
        Result = QByteArrayLiteral("windows-1252");
    return Result;
}

QStringList CharsetDetection::KnownCodePages()
{
    static const QStringList Names = [] {
        const QStringList First = {QStringLiteral("GBK"), QStringLiteral("Big5"), QStringLiteral("Shift_JIS"),
                                   QStringLiteral("windows-1252")};
        QStringList Others;
        QSet<QString> Seen(First.begin(), First.end());
        const int32_t Count = ucnv_countAvailable();
        for (int32_t I = 0; I < Count; ++I) {
            const char *Internal = ucnv_getAvailableName(I);
            UErrorCode Status = U_ZERO_ERROR;
            const char *Name = ucnv_getStandardName(Internal, "MIME", &Status);
            if (!Name || U_FAILURE(Status)) {
                // The status is reset because ICU calls return at once when they are handed a
                // status that already holds a failure.
                Status = U_ZERO_ERROR;
                Name = ucnv_getStandardName(Internal, "IANA", &Status);
            }
            if (!Name || U_FAILURE(Status))
                Name = Internal;
            const QString Text = QString::fromLatin1(Name);
            // Seen starts with the four leading names, so an alias of one of them is not listed a
            // second time.
            if (Seen.contains(Text) || !TInnoScript::IsAnsiCodePageName(QByteArray(Name)))
                continue;
            Seen.insert(Text);
            Others << Text;
        }
        Others.sort(Qt::CaseInsensitive);
        return First + Others;
    }();
    return Names;
}
