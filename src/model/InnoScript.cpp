#include "InnoScript.h"

#include "CharsetDetection.h"
#include "FileReplace.h"
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

QMutex GAnsiLock;
QByteArray GAnsiCodePage = QByteArrayLiteral("GBK");

QString Tr(const char *AText)
{
    return QCoreApplication::translate("TInnoScript", AText);
}

// Whole-buffer decoding: a sequence cut off at the end is an error, not
// state kept for a next call.
constexpr QStringDecoder::Flags KDecodeFlags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// Largest script we agree to hold in memory.
constexpr qint64 KMaxScriptBytes = qint64(1) << 30;
// Largest .reg or INI file an import reads: each value becomes a script line,
// and far beyond this the script would be too large to work with.
constexpr qint64 KMaxImportBytes = qint64(64) << 20;
constexpr qint64 KFirstBlockBytes = 64 * 1024;

bool IsAscii(const QByteArray &ABytes)
{
    for (char C : ABytes)
        if (static_cast<unsigned char>(C) >= 0x80)
            return false;
    return true;
}

bool IsAscii(QStringView AText)
{
    for (QChar C : AText)
        if (C.unicode() >= 0x80)
            return false;
    return true;
}

QString NormalizeSection(const QString &ASection)
{
    QString S = ASection;
    if (!S.startsWith(u'['))
        S.prepend(u'[');
    if (!S.endsWith(u']'))
        S.append(u']');
    return S;
}

bool HeaderMatches(QStringView ALine, QStringView ASection)
{
    return InnoTrimView(ALine).startsWith(ASection, Qt::CaseInsensitive);
}

// Text before the first "=", trimmed as the compiler reads it ("  AppName = x"
// names AppName); a line without "=" or of the preprocessor has no name.
bool NameEquals(QStringView ALine, QStringView AName, Qt::CaseSensitivity ACase)
{
    const qsizetype Eq = ALine.indexOf(u'=');
    if (Eq < 0 || InnoIsPreprocessorLine(ALine))
        return false;
    return InnoTrimView(ALine.left(Eq)).compare(InnoTrimView(AName), ACase) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Encodings

namespace {

// An ANSI code page keeps printable ASCII, tab and line breaks as single
// bytes (some move rarely used control characters) and writes every other
// character it knows starting with a byte of 0x80 or more: this rules out
// UTF-16/32, UTF-7, EBCDIC and escape-switching (ISO-2022) encodings. UTF-8
// passes that test but is no ANSI code page: UTF-8 files are recognised
// before the code page is ever tried, so it would only garble legacy files.
bool IsAnsiCodePage(const QByteArray &AName)
{
    if (AName.isEmpty() || !QStringDecoder(AName.constData()).isValid()
        || !QStringEncoder(AName.constData()).isValid())
        return false;
    QString Ascii = QStringLiteral("\t\n\r");
    for (char16_t C = 0x20; C < 0x7F; ++C)
        Ascii += QChar(C);
    QStringEncoder Enc(AName.constData());
    const QByteArray Bytes = Enc.encode(Ascii);
    QStringDecoder Dec(AName.constData(), KDecodeFlags);
    if (Enc.hasError() || Bytes != Ascii.toLatin1() || Dec.decode(Bytes) != Ascii || Dec.hasError())
        return false;
    for (const char16_t C : {u'\u00E9', u'\u00A9', u'\u0416', u'\u3042', u'\u4E2D', u'\uD55C', u'\u20AC'}) {
        QStringEncoder One(AName.constData());
        const QByteArray B = One.encode(QStringView(&C, 1));
        if (One.hasError() || B.isEmpty())
            continue;   // not in this code page
        if (static_cast<unsigned char>(B[0]) < 0x80)
            return false;
        if (C == u'\u4E2D' && B == "\xE4\xB8\xAD")
            return false;   // UTF-8 (or a variant of it)
    }
    return true;
}

} // namespace

bool TInnoScript::SetAnsiCodePage(const QByteArray &AName)
{
    if (!IsAnsiCodePage(AName))
        return false;
    QMutexLocker Lock(&GAnsiLock);
    GAnsiCodePage = AName;
    return true;
}

bool TInnoScript::IsAnsiCodePageName(const QByteArray &AName)
{
    return IsAnsiCodePage(AName);
}

QByteArray TInnoScript::AnsiCodePage()
{
    QMutexLocker Lock(&GAnsiLock);
    return GAnsiCodePage;
}

QString TInnoScript::DecodeText(const QByteArray &ABytes, TEncoding *AEncoding, bool *ALossy, QByteArray *ACodePage,
                                const QByteArray &AForcedCodePage)
{
    QByteArray CodePage;
    TEncoding Enc = TEncoding::Ansi;
    bool Lossy = false;
    QString Text;
    auto Decode = [&](QStringDecoder &&D, QByteArrayView ABody) {
        Text = D.decode(ABody);
        Lossy = D.hasError();
    };
    const QByteArrayView B(ABytes);
    if (B.startsWith("\xEF\xBB\xBF")) {
        Enc = TEncoding::Utf8Bom;
        Decode(QStringDecoder(QStringDecoder::Utf8, KDecodeFlags), B.sliced(3));
    } else if (B.startsWith("\xFF\xFE")) {
        Enc = TEncoding::Utf16LE;
        Decode(QStringDecoder(QStringDecoder::Utf16LE, KDecodeFlags), B.sliced(2));
        Lossy = Lossy || (B.size() % 2) != 0;
    } else if (B.startsWith("\xFE\xFF")) {
        Enc = TEncoding::Utf16BE;
        Decode(QStringDecoder(QStringDecoder::Utf16BE, KDecodeFlags), B.sliced(2));
        Lossy = Lossy || (B.size() % 2) != 0;
    } else if (IsAscii(ABytes)) {
        Text = QString::fromLatin1(ABytes);
    } else if (AForcedCodePage.compare("UTF-8", Qt::CaseInsensitive) == 0) {
        Enc = TEncoding::Utf8;
        Decode(QStringDecoder(QStringDecoder::Utf8, KDecodeFlags), B);
    } else if (!AForcedCodePage.isEmpty()) {
        // The user's choice, even for bytes that would pass as UTF-8.
        CodePage = AForcedCodePage;
        Decode(QStringDecoder(CodePage.constData(), KDecodeFlags), B);
    } else {
        QStringDecoder Utf8(QStringDecoder::Utf8, KDecodeFlags);
        QString AsUtf8 = Utf8.decode(B);
        if (!Utf8.hasError()) {
            // Reading valid UTF-8 as a multi-byte code page would corrupt it.
            Enc = TEncoding::Utf8;
            Text = std::move(AsUtf8);
        } else {
            Decode(QStringDecoder(AnsiCodePage().constData(), KDecodeFlags), B);
            // Text that reads cleanly in the ANSI code page is taken as it
            // reads: that is how this program writes it, and a short text
            // ("café" in GBK) often looks like another code page to the
            // detector. Only bytes the code page cannot read are guessed at.
            if (Lossy) {
                const QByteArray Detected = CharsetDetection::DetectCodePage(B);
                if (!Detected.isEmpty() && IsAnsiCodePage(Detected)) {
                    QStringDecoder D(Detected.constData(), KDecodeFlags);
                    QString AsDetected = D.decode(B);
                    if (!D.hasError()) {
                        Text = std::move(AsDetected);
                        Lossy = false;
                        CodePage = Detected;
                    }
                }
            }
            if (Lossy) {
                // Western files (a lone "©" ...) are common; read them in
                // their own code page rather than lose bytes.
                QStringDecoder Western("windows-1252", KDecodeFlags);
                QString AsWestern = Western.decode(B);
                if (Western.isValid() && !Western.hasError()) {
                    Text = std::move(AsWestern);
                    Lossy = false;
                    CodePage = QByteArrayLiteral("windows-1252");
                }
            }
        }
    }
    if (ACodePage)
        *ACodePage = CodePage;
    if (AEncoding)
        *AEncoding = Enc;
    if (ALossy)
        *ALossy = Lossy;
    return Text;
}

QByteArray TInnoScript::EncodeText(const QString &AText, TEncoding AEncoding, const QByteArray &ACodePage)
{
    switch (AEncoding) {
    case TEncoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF") + AText.toUtf8();
    case TEncoding::Utf8: return AText.toUtf8();
    case TEncoding::Utf16LE: {
        QStringEncoder E(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return E.encode(AText);
    }
    case TEncoding::Utf16BE: {
        QStringEncoder E(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        return E.encode(AText);
    }
    case TEncoding::Ansi: break;
    }
    if (IsAscii(AText))
        return AText.toLatin1();
    QStringEncoder E(ACodePage.isEmpty() ? AnsiCodePage().constData() : ACodePage.constData());
    return E.encode(AText);
}

bool TInnoScript::ReopensAs(const QByteArray &ABytes, QStringView AText)
{
    bool Lossy = false;
    return DecodeText(ABytes, nullptr, &Lossy) == AText && !Lossy;
}

TInnoScript::TLineBreak TInnoScript::DetectLineBreak(QStringView AText)
{
    for (qsizetype I = 0; I < AText.size(); ++I) {
        if (AText[I] == u'\n')
            return TLineBreak::Lf;
        if (AText[I] == u'\r')
            return I + 1 < AText.size() && AText[I + 1] == u'\n' ? TLineBreak::CrLf : TLineBreak::Cr;
    }
    return TLineBreak::CrLf;
}

QStringView TInnoScript::LineBreakText(TLineBreak ABreak)
{
    switch (ABreak) {
    case TLineBreak::Lf: return u"\n";
    case TLineBreak::Cr: return u"\r";
    case TLineBreak::CrLf: break;
    }
    return u"\r\n";
}

QString TInnoScript::NormalizeLineBreaks(QStringView AText, TLineBreak ABreak)
{
    bool EndsWithBreak = false;
    const QStringList Lines = TInnoScriptLines::SplitLines(AText, &EndsWithBreak);
    const QStringView Break = LineBreakText(ABreak);
    QString Result;
    Result.reserve(AText.size() + Lines.size());
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        Result += Lines[I];
        if (I + 1 < Lines.size() || EndsWithBreak)
            Result += Break;
    }
    return Result;
}

namespace {

// Reads AFileName whole when it is a regular file of at most AMaxBytes;
// ATooLarge (%1: the file's name) says why a larger one is refused.
bool ReadWholeTextFile(const QString &AFileName, qint64 AMaxBytes, const char *ATooLarge, QString &AText,
                       QString *AError, TInnoScript::TEncoding *AEncoding, bool *ALossy, QByteArray *ACodePage,
                       const QByteArray &AForcedCodePage)
{
    // A save of ours cut short in the middle of the file is finished first.
    Platform::FileReplace::finishInterruptedWrite(AFileName);
    // A FIFO or device would block the window or never end: regular files only.
    QFile F;
    QString OpenError;
    if (!Platform::openRegularFile(F, AFileName, QIODevice::ReadOnly, &OpenError)) {
        if (AError)
            *AError = OpenError;
        return false;
    }
    const auto TooLarge = [&] {
        if (AError)
            *AError = Tr(ATooLarge).arg(QDir::toNativeSeparators(AFileName)).arg(AMaxBytes >> 20);
        return false;
    };
    if (F.size() > AMaxBytes)
        return TooLarge();
    const auto NotText = [&] {
        if (AError)
            *AError = Tr("文件 “%1” 不是文本文件。").arg(QDir::toNativeSeparators(AFileName));
        return false;
    };
    const auto ReadFailed = [&] {
        if (AError)
            *AError = Tr("无法读取文件 “%1”：%2").arg(QDir::toNativeSeparators(AFileName), F.errorString());
        return false;
    };
    // A binary file shows itself in its first block: no need to read it whole.
    QByteArray Bytes = F.read(qMin(KFirstBlockBytes, AMaxBytes + 1));
    if (F.error() != QFileDevice::NoError)
        return ReadFailed();
    const bool HasUtf16Bom = Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF");
    if (!HasUtf16Bom && Bytes.contains('\0'))
        return NotText();
    if (!F.atEnd()) {
        Bytes.reserve(qMin(qMax(F.size(), Bytes.size()), AMaxBytes + 1));
        // A file that grows while it is read is held to the same limit.
        Bytes += F.read(AMaxBytes + 1 - Bytes.size());
        if (F.error() != QFileDevice::NoError)
            return ReadFailed();
        if (!HasUtf16Bom && Bytes.contains('\0'))
            return NotText();
    }
    if (Bytes.size() > AMaxBytes)
        return TooLarge();
    if (HasUtf16Bom) {
        // The text editor cannot hold U+0000: saving would cut the text there.
        QString Text = TInnoScript::DecodeText(Bytes, AEncoding, ALossy, ACodePage, AForcedCodePage);
        if (Text.contains(QChar(0)))
            return NotText();
        AText = std::move(Text);
        return true;
    }
    AText = TInnoScript::DecodeText(Bytes, AEncoding, ALossy, ACodePage, AForcedCodePage);
    return true;
}

} // namespace

bool TInnoScript::ReadTextFile(const QString &AFileName, QString &AText, QString *AError, TEncoding *AEncoding,
                               bool *ALossy, QByteArray *ACodePage, const QByteArray &AForcedCodePage)
{
    return ReadWholeTextFile(AFileName, KMaxScriptBytes, QT_TRANSLATE_NOOP("TInnoScript", "文件 “%1” 太大（上限为 %2 MB），无法作为脚本打开。"),
                             AText, AError, AEncoding, ALossy, ACodePage, AForcedCodePage);
}

bool TInnoScript::ReadImportFile(const QString &AFileName, QString &AText, QString *AError)
{
    return ReadWholeTextFile(AFileName, KMaxImportBytes,
                             QT_TRANSLATE_NOOP("TInnoScript", "文件 “%1” 太大（上限为 %2 MB），无法导入。"), AText, AError,
                             nullptr, nullptr, nullptr, {});
}

// ---------------------------------------------------------------------------
// Lifecycle

TInnoScript::TInnoScript(QObject *AParent)
    : QObject(AParent)
    , FScript(std::make_unique<TInnoScriptLines>())
{
    TInnoScriptLines *L = FScript.get();
    FMessages = std::make_unique<TInnoScriptStandardMessages>(L);
    FCustomMessages = std::make_unique<TInnoScriptCustomMessages>(L);
    FScriptDirs = std::make_unique<TInnoScriptDirs>(L);
    FScriptFiles = std::make_unique<TInnoScriptFiles>(L);
    FIcons = std::make_unique<TInnoScriptIcons>(L);
    FIniEntries = std::make_unique<TInnoScriptIniEntries>(L);
    FRegistryEntries = std::make_unique<TInnoScriptRegistryEntries>(L);
    FLanguages = std::make_unique<TInnoScriptLanguages>(L);
    FTypes = std::make_unique<TInnoScriptTypes>(L);
    FComponents = std::make_unique<TInnoScriptComponents>(L);
    FTasks = std::make_unique<TInnoScriptTasks>(L);
    FInstallDeleteActions = std::make_unique<TInnoScriptInstallDeleteActions>(L);
    FInstallRunActions = std::make_unique<TInnoScriptInstallRunActions>(L);
    FUninstallDeleteActions = std::make_unique<TInnoScriptUninstallDeleteActions>(L);
    FUninstallRunActions = std::make_unique<TInnoScriptUninstallRunActions>(L);
    FPreCompileActions = std::make_unique<TInnoScriptPreCompileActions>(L);
    FPostCompileActions = std::make_unique<TInnoScriptPostCompileActions>(L);
    for (TInnoSectionList *List : SectionLists())
        List->SetDocument(this);
    FBaseDir = QDir::currentPath();
    FScript->SetOnChange([this] { ScriptChanged(); });
}

TInnoScript::~TInnoScript()
{
    FScript->SetOnChange({});
    // Lists go first: they unbind their entries from the lines.
    FMessages.reset();
    FCustomMessages.reset();
    FScriptDirs.reset();
    FScriptFiles.reset();
    FIcons.reset();
    FIniEntries.reset();
    FRegistryEntries.reset();
    FLanguages.reset();
    FTypes.reset();
    FComponents.reset();
    FTasks.reset();
    FInstallDeleteActions.reset();
    FInstallRunActions.reset();
    FUninstallDeleteActions.reset();
    FUninstallRunActions.reset();
    FPreCompileActions.reset();
    FPostCompileActions.reset();
}

QList<TInnoSectionList *> TInnoScript::SectionLists() const
{
    return {FMessages.get(), FCustomMessages.get(), FScriptDirs.get(), FScriptFiles.get(), FIcons.get(),
            FIniEntries.get(), FRegistryEntries.get(), FLanguages.get(), FTypes.get(), FComponents.get(),
            FTasks.get(), FInstallDeleteActions.get(), FInstallRunActions.get(), FUninstallDeleteActions.get(),
            FUninstallRunActions.get(), FPreCompileActions.get(), FPostCompileActions.get()};
}

TInnoSectionList *TInnoScript::ListForSection(const QString &ASection) const
{
    const QString S = NormalizeSection(ASection);
    for (TInnoSectionList *List : SectionLists())
        if (List->GetSectionName().compare(S, Qt::CaseInsensitive) == 0)
            return List;
    return nullptr;
}

void TInnoScript::ScriptChanged()
{
    FChanged = true;
    if (FOnChange)
        FOnChange(this);
    Q_EMIT scriptChanged();
}

void TInnoScript::DoCompileProgress(QObject *Sender, const QString &AMsg, int AProgress, int AMax)
{
    if (FOnCompileProgress)
        FOnCompileProgress(Sender, AMsg, AProgress, AMax);
}

void TInnoScript::New()
{
    FFilename.clear();
    FFileDateTime = QDateTime();
    FFileStamp = {};
    FEncoding = TEncoding::Ansi;
    FCodePage.clear();
    FCodePageChosen = false;
    FDecodingLossy = false;
    FEndsWithLineBreak = true;
    FLineBreak = TLineBreak::CrLf;
    FScript->Clear();
    FChanged = false;
}

bool TInnoScript::LoadFromFileAs(const QString &AFileName, const QByteArray &ACodePage, QString *AError)
{
    QString Text;
    TEncoding Enc = TEncoding::Ansi;
    bool Lossy = false;
    QByteArray CodePage;
    QString Error;
    // Taken before reading (a write that comes in the meantime is noticed later),
    // after an interrupted save of ours is finished (that write is no one else's).
    Platform::FileReplace::finishInterruptedWrite(AFileName);
    Platform::FileStamp Stamp = Platform::fileStamp(AFileName);
    // A failed read is tried once more before it goes to the caller.
    if (!ReadTextFile(AFileName, Text, &Error, &Enc, &Lossy, &CodePage, ACodePage)) {
        Error.clear();
        Stamp = Platform::fileStamp(AFileName);
        if (!ReadTextFile(AFileName, Text, &Error, &Enc, &Lossy, &CodePage, ACodePage)) {
            if (AError)
                *AError = Error;
            return false;
        }
    }
    bool EndsWithBreak = true;
    const TLineBreak LineBreak = DetectLineBreak(Text);
    QStringList Lines = TInnoScriptLines::SplitLines(Text, &EndsWithBreak);
    Text.clear();

    const QFileInfo Info(AFileName);
    FScript->BeginUpdate();
    FScript->SetStringList(Lines);
    Lines.clear();
    FEncoding = Enc;
    FCodePage = CodePage;
    FCodePageChosen = !ACodePage.isEmpty();
    FDecodingLossy = Lossy;
    FEndsWithLineBreak = EndsWithBreak || FScript->IsEmpty();
    FLineBreak = LineBreak;
    FFileDateTime = Info.lastModified();
    FFileStamp = Stamp;
    FBaseDir = Info.absolutePath();
    FFilename = Info.absoluteFilePath();
    FScriptDirs->Refresh();
    FScriptFiles->Refresh();
    FIcons->Refresh();
    FIniEntries->Refresh();
    FRegistryEntries->Refresh();
    FMessages->Refresh();
    FCustomMessages->Refresh();
    FComponents->Refresh();
    FTasks->Refresh();
    FTypes->Refresh();
    FInstallDeleteActions->Refresh();
    FInstallRunActions->Refresh();
    FUninstallDeleteActions->Refresh();
    FScript->EndUpdate();   // the change event, after the lists are current
    return true;
}

namespace {

// Encodes the lines, each followed by ABreak (the last one only when
// AFinalBreak), straight into one buffer.
QByteArray EncodeLines(const TInnoScriptLines &ALines, bool AFinalBreak, QStringView ABreak,
                       TInnoScript::TEncoding AEncoding, const QByteArray &ACodePage)
{
    const int N = ALines.Count();
    qsizetype Chars = 0;
    bool Ascii = true;
    for (int I = 0; I < N; ++I) {
        Chars += ALines[I].size() + 2;
        Ascii = Ascii && IsAscii(ALines[I]);
    }
    auto IsLastBreakless = [&](int I) { return I == N - 1 && !AFinalBreak; };
    QByteArray Out;
    if (Ascii && AEncoding != TInnoScript::TEncoding::Utf16LE && AEncoding != TInnoScript::TEncoding::Utf16BE) {
        const bool Bom = AEncoding == TInnoScript::TEncoding::Utf8Bom;
        Out.resize(Chars + (Bom ? 3 : 0));
        char *P = Out.data();
        if (Bom) {
            memcpy(P, "\xEF\xBB\xBF", 3);
            P += 3;
        }
        for (int I = 0; I < N; ++I) {
            const QString &L = ALines[I];
            for (QChar C : L)
                *P++ = char(C.unicode());
            if (!IsLastBreakless(I))
                for (QChar C : ABreak)
                    *P++ = char(C.unicode());
        }
        Out.truncate(P - Out.data());
        return Out;
    }
    QStringEncoder Enc;
    switch (AEncoding) {
    case TInnoScript::TEncoding::Utf8:
    case TInnoScript::TEncoding::Utf8Bom: Enc = QStringEncoder(QStringEncoder::Utf8); break;
    case TInnoScript::TEncoding::Utf16LE: Enc = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom); break;
    case TInnoScript::TEncoding::Utf16BE: Enc = QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom); break;
    case TInnoScript::TEncoding::Ansi:
        Enc = QStringEncoder(ACodePage.isEmpty() ? TInnoScript::AnsiCodePage().constData() : ACodePage.constData());
        break;
    }
    const bool Bom = AEncoding == TInnoScript::TEncoding::Utf8Bom;
    Out.resize(Enc.requiredSpace(Chars) + 8);
    char *P = Out.data();
    if (Bom) {
        memcpy(P, "\xEF\xBB\xBF", 3);
        P += 3;
    }
    for (int I = 0; I < N; ++I) {
        P = Enc.appendToBuffer(P, ALines[I]);
        if (!IsLastBreakless(I))
            P = Enc.appendToBuffer(P, ABreak);
    }
    Out.truncate(P - Out.data());
    return Out;
}

// True when the encoded bytes read back as exactly the lines: unmappable
// characters encode as "?", and bytes of a detected code page may read as the
// ANSI code page. Read as opening the file reads them, or, for a code page the
// user chose (AChosenCodePage not empty), as reopening with that choice does.
bool LinesSurvive(const TInnoScriptLines &ALines, const QByteArray &ABytes, QStringView ABreak,
                  const QByteArray &AChosenCodePage)
{
    bool Ascii = true;
    for (int I = 0; I < ALines.Count() && Ascii; ++I)
        Ascii = IsAscii(ALines[I]);
    if (Ascii)
        return true;
    bool Lossy = false;
    const QString Back = TInnoScript::DecodeText(ABytes, nullptr, &Lossy, nullptr, AChosenCodePage);
    if (Lossy)
        return false;
    const QStringView B(Back);
    qsizetype Pos = 0;
    for (int I = 0; I < ALines.Count(); ++I) {
        const QString &L = ALines[I];
        if (B.mid(Pos, L.size()) != QStringView(L))
            return false;
        Pos += L.size();
        if (Pos < B.size()) {
            if (B.mid(Pos, ABreak.size()) != ABreak)
                return false;
            Pos += ABreak.size();
        }
    }
    return Pos == B.size();
}

} // namespace

bool TInnoScript::SaveToFile(const QString &AFilename, QString *AError)
{
    if (AFilename.isEmpty())
        return true;
    // A file read without a final line break is written without one, unless
    // its last line is now empty (it would vanish on the next load).
    const bool FinalBreak = FEndsWithLineBreak || FScript->IsEmpty()
                            || FScript->Strings(FScript->Count() - 1).isEmpty();
    TEncoding Enc = FEncoding;
    QByteArray CodePage = FCodePage;
    const QStringView Break = LineBreakText(FLineBreak);
    QByteArray Bytes = EncodeLines(*FScript, FinalBreak, Break, Enc, CodePage);
    // Text the code page cannot hold, or whose bytes would open as other text,
    // goes out as UTF-8 with its mark; so does text whose first bytes would
    // read back as a byte-order mark.
    const auto LooksLikeMark = [](const QByteArray &ABytes) {
        return ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF");
    };
    const bool Unmarked = Enc == TEncoding::Ansi || Enc == TEncoding::Utf8;
    const QByteArray Chosen = FCodePageChosen ? CodePage : QByteArray();
    if ((Unmarked && LooksLikeMark(Bytes)) || (Enc == TEncoding::Ansi && !LinesSurvive(*FScript, Bytes, Break, Chosen))) {
        Enc = TEncoding::Utf8Bom;
        CodePage.clear();
        Bytes = EncodeLines(*FScript, FinalBreak, Break, Enc, CodePage);
    }

    QString Reason;
    if (!Platform::FileReplace::writeWhole(AFilename, Bytes, &Reason)) {
        if (AError)
            *AError = Tr("无法保存文件 “%1”：%2").arg(QDir::toNativeSeparators(AFilename), Reason);
        return false;
    }
    const QFileInfo Info(AFilename);
    FFilename = Info.absoluteFilePath();
    FBaseDir = Info.absolutePath();
    FEncoding = Enc;
    FCodePage = CodePage;
    FDecodingLossy = false;
    if (Info.exists())
        FFileDateTime = Info.lastModified();
    FFileStamp = Platform::fileStamp(AFilename);
    FChanged = false;
    return true;
}

QString TInnoScript::EncodingName() const
{
    switch (FEncoding) {
    case TEncoding::Utf8Bom: return QStringLiteral("UTF-8 BOM");
    case TEncoding::Utf8: return QStringLiteral("UTF-8");
    case TEncoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TEncoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    case TEncoding::Ansi: break;
    }
    return QString::fromLatin1(FCodePage.isEmpty() ? AnsiCodePage() : FCodePage);
}

bool TInnoScript::ModifiedSinceLoad() const
{
    if (FFilename.isEmpty())
        return false;
    const Platform::FileStamp Now = Platform::fileStamp(FFilename);
    return Now.exists && Now != FFileStamp;
}

QString TInnoScript::FilePath() const
{
    if (FFilename.isEmpty())
        return QStringLiteral("\\");
    return QDir::toNativeSeparators(QFileInfo(FFilename).absolutePath() + u'/');
}

QString TInnoScript::ResolvePath(const QString &APath) const
{
    return InnoResolvePath(FBaseDir, APath);
}

// ---------------------------------------------------------------------------
// Sections

int TInnoScript::GetSectionLines(const QString &ASection, const TInnoScriptLines &ALines, TNumberedLines &AResult)
{
    const std::vector<int> &Headers = ALines.HeaderLines();
    int First = -1;
    for (size_t H = 0; H < Headers.size(); ++H) {
        const int Index = Headers[H];
        if (!HeaderMatches(ALines[Index], ASection))
            continue;
        if (First < 0)
            First = Index;
        const int End = H + 1 < Headers.size() ? Headers[H + 1] : ALines.Count();
        for (int I = Index + 1; I < End; ++I)
            AResult.push_back({ALines[I], I + 1});
    }
    return First;
}

int TInnoScript::GetSectionLines(const QString &ASection, const QStringList &ALines, QStringList &AResult,
                                 QList<int> *ALineNumbers)
{
    int First = -1;
    bool InSection = false;
    for (int I = 0; I < ALines.size(); ++I) {
        const QString &L = ALines[I];
        if (TInnoScriptLines::IsHeaderLine(L)) {
            InSection = HeaderMatches(L, ASection);
            if (InSection && First < 0)
                First = I;
        } else if (InSection) {
            AResult.append(L);
            if (ALineNumbers)
                ALineNumbers->append(I + 1);
        }
    }
    return First;
}

TInnoScript::TSectionRanges TInnoScript::FindSection(const QString &ASection) const
{
    TSectionRanges R;
    const std::vector<int> &Headers = FScript->HeaderLines();
    for (size_t H = 0; H < Headers.size(); ++H) {
        const int Index = Headers[H];
        if (!HeaderMatches((*FScript)[Index], ASection))
            continue;
        if (R.First < 0)
            R.First = Index;
        const int End = H + 1 < Headers.size() ? Headers[H + 1] : FScript->Count();
        R.Bodies.emplace_back(Index + 1, End);
    }
    return R;
}

int TInnoScript::SectionStrings(const QString &ASection, TNumberedLines &AStrings) const
{
    return GetSectionLines(ASection, *FScript, AStrings);
}

int TInnoScript::SectionStrings(const QString &ASection, QStringList &AStrings) const
{
    TNumberedLines Lines;
    const int Result = GetSectionLines(ASection, *FScript, Lines);
    AStrings.reserve(AStrings.size() + qsizetype(Lines.size()));
    for (const TNumberedLine &L : Lines)
        AStrings.append(L.Text);
    return Result;
}

bool TInnoScript::HasSection(const QString &ASection) const
{
    return FindSection(ASection).First >= 0;
}

bool TInnoScript::LineInSection(int ALineNum, const QString &ASection) const
{
    const int Index = ALineNum - 1;
    if (Index < 0 || Index >= FScript->Count())
        return false;
    const std::vector<int> &Headers = FScript->HeaderLines();
    // The last header at or before the line.
    auto It = std::upper_bound(Headers.begin(), Headers.end(), Index);
    if (It == Headers.begin())
        return false;
    const int Header = *(It - 1);
    if (Header == Index)
        return false;
    return HeaderMatches((*FScript)[Header], NormalizeSection(ASection));
}

int TInnoScript::SectionIndexOfLine(int ALine) const
{
    const int Limit = qBound(0, ALine, FScript->Count());
    const std::vector<int> &Headers = FScript->HeaderLines();
    const auto Count = std::lower_bound(Headers.begin(), Headers.end(), Limit) - Headers.begin();
    return int(Count) - 1;
}

void TInnoScript::RemoveBlankLines(QStringList &AList, bool ALeadingOnly)
{
    if (ALeadingOnly) {
        qsizetype N = 0;
        while (N < AList.size() && InnoIsBlank(AList[N]))
            ++N;
        AList.remove(0, N);
        return;
    }
    AList.removeIf([](const QString &S) { return InnoIsBlank(S); });
}

void TInnoScript::ReplaceSection(const QString &ASection, QStringList &ANewSection)
{
    RemoveBlankLines(ANewSection, true);
    TSectionRanges R = FindSection(ASection);
    FScript->BeginUpdate();
    int First = R.First;
    if (First < 0 && !ANewSection.isEmpty()) {
        bool Blank = true;
        for (int I = 0; I < FScript->Count() && Blank; ++I)
            Blank = InnoIsBlank((*FScript)[I]);
        if (!Blank)
            FScript->Append(QString());
        FScript->Append(ASection);
        First = FScript->Count() - 1;
    }
    std::vector<int> Body;
    for (const auto &B : R.Bodies)
        for (int I = B.first; I < B.second; ++I)
            Body.push_back(I);
    FScript->DeleteLines(std::move(Body));
    if (!ANewSection.isEmpty()) {
        // Trailing blank lines and trailing blanks of the last line go, then
        // exactly one empty line closes the section.
        while (!ANewSection.isEmpty() && InnoIsBlank(ANewSection.last()))
            ANewSection.removeLast();
        if (!ANewSection.isEmpty())
            ANewSection.last() = InnoTrimRightView(ANewSection.last()).toString();
        ANewSection.append(QString());
        FScript->InsertLines(First + 1, ANewSection);
    }
    FScript->EndUpdate();
}

void TInnoScript::SetSetupValue(const QString &ASection, const QString &AName, const QString &AValue)
{
    QStringList Lines;
    SectionStrings(ASection, Lines);
    // The body's text trimmed as a whole.
    RemoveBlankLines(Lines, true);
    while (!Lines.isEmpty() && InnoIsBlank(Lines.last()))
        Lines.removeLast();
    if (!Lines.isEmpty()) {
        Lines.first() = InnoTrimLeftView(Lines.first()).toString();
        Lines.last() = InnoTrimRightView(Lines.last()).toString();
    }
    int Found = -1;
    for (int I = 0; I < Lines.size(); ++I)
        if (NameEquals(Lines[I], AName, Qt::CaseInsensitive)) {
            Found = I;
            break;
        }
    if (AValue.isEmpty()) {
        if (Found >= 0)
            Lines.removeAt(Found);
    } else if (Found >= 0) {
        Lines[Found] = AName + u'=' + AValue;
    } else {
        Lines.append(AName + u'=' + AValue);
    }
    ReplaceSection(ASection, Lines);
}

int TInnoScript::CountSetupValues(const QString &AName) const
{
    TNumberedLines Lines;
    SectionStrings(QStringLiteral("[setup]"), Lines);
    int Count = 0;
    for (const TNumberedLine &L : Lines)
        if (NameEquals(L.Text, AName, Qt::CaseInsensitive))
            ++Count;
    return Count;
}

QString TInnoScript::GetProgramSetting(const QString &AName) const
{
    TNumberedLines Lines;
    SectionStrings(InnoSection::Settings, Lines);
    for (const TNumberedLine &L : Lines)
        if (NameEquals(L.Text, AName, Qt::CaseInsensitive))
            return L.Text.mid(L.Text.indexOf(u'=') + 1);
    return QString();
}

QString TInnoScript::GetScriptValue(const QString &AName) const
{
    for (int I = 0; I < FScript->Count(); ++I) {
        const QString &L = (*FScript)[I];
        if (NameEquals(L, AName, Qt::CaseInsensitive))
            return InnoTrim(L.mid(L.indexOf(u'=') + 1));
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Entries

int TInnoScript::EntryInsertionPoint(const QString &AHeader) const
{
    const TSectionRanges R = FindSection(AHeader);
    if (R.First < 0)
        return -1;
    const auto &Body = R.Bodies.front();
    for (int I = Body.second - 1; I >= Body.first; --I)
        if (!InnoIsBlank((*FScript)[I]))
            return I + 1;
    return R.First + 1;
}

bool TInnoScript::NewSectionNeedsGap() const
{
    for (int I = 0; I < FScript->Count(); ++I)
        if (!InnoIsBlank((*FScript)[I]))
            return true;
    return false;
}

void TInnoScript::AddItemLine(const QString &AHeader, const QString &AText)
{
    const int At = EntryInsertionPoint(AHeader);
    if (At >= 0)
        FScript->Insert(At, AText);
    else if (NewSectionNeedsGap())
        FScript->InsertLines(FScript->Count(), {QString(), AHeader, AText});
    else
        FScript->InsertLines(FScript->Count(), {AHeader, AText});
}

void TInnoScript::AddItem(TInnoSectionListItem *AItem)
{
    AddItems({AItem});
}

void TInnoScript::AddItems(const QList<TInnoSectionListItem *> &AItems)
{
    struct TNew
    {
        QString Header;
        QString Text;
    };
    std::vector<TNew> New;
    New.reserve(size_t(AItems.size()));
    bool Plain = true;
    for (TInnoSectionListItem *Item : AItems) {
        if (!Item)
            continue;
        New.push_back({Item->GetSectionName(), Item->AsText()});
        // A blank or header-like line changes where the next ones go.
        Plain = Plain && !InnoIsBlank(New.back().Text) && !TInnoScriptLines::IsHeaderLine(New.back().Text);
    }
    if (New.empty())
        return;
    // Only the new lines are written: the lines around them stay as they are,
    // blanks at the script's ends included. The lists are rebuilt by the
    // caller, so every binding goes.
    FScript->BeginUpdate();
    if (!Plain) {
        for (const TNew &N : New)
            AddItemLine(N.Header, N.Text);
        FScript->UnbindAll();
        FScript->EndUpdate();
        return;
    }
    // Every add only inserts its line after the section's last non-blank line
    // (or appends a new section), so all lines go in in one pass.
    struct TGroup
    {
        QString Header;
        int Index = -1;   // where the lines go; -1: a section still to create
        bool Created = false;
        QStringList Texts;
    };
    std::vector<TGroup> Groups;
    QHash<QString, size_t> GroupOf;
    const int Count = FScript->Count();
    bool Gap = NewSectionNeedsGap();
    for (const TNew &N : New) {
        const QString Key = N.Header.toLower();
        auto It = GroupOf.find(Key);
        if (It == GroupOf.end()) {
            TGroup G;
            G.Header = N.Header;
            G.Index = EntryInsertionPoint(G.Header);
            It = GroupOf.insert(Key, Groups.size());
            Groups.push_back(std::move(G));
        }
        TGroup &G = Groups[*It];
        if (G.Index < 0 && !G.Created) {
            G.Created = true;
            if (Gap)
                G.Texts << QString();
            G.Texts << G.Header;
        }
        G.Texts << N.Text;
        Gap = true;
    }
    // By place; at the script's end an existing section's lines come before
    // the new sections, which keep their order of creation.
    std::stable_sort(Groups.begin(), Groups.end(), [Count](const TGroup &A, const TGroup &B) {
        const int IA = A.Created ? Count + 1 : A.Index, IB = B.Created ? Count + 1 : B.Index;
        return IA < IB;
    });
    std::vector<TInnoScriptLines::TLineRun> Runs;
    Runs.reserve(Groups.size());
    for (TGroup &G : Groups)
        Runs.push_back({G.Created ? Count : G.Index, std::move(G.Texts)});
    FScript->InsertRuns(Runs);
    FScript->UnbindAll();
    FScript->EndUpdate();
}

void TInnoScript::UpdateItem(TInnoSectionListItem *AItem)
{
    const int I = FScript->IndexOfObject(AItem);
    if (I < 0)
        return;
    // An entry confirmed without a change leaves its line, and the modified flag, alone.
    const QString Text = AItem->AsText();
    if ((*FScript)[I] != Text)
        FScript->SetStrings(I, Text);
}

void TInnoScript::DeleteItems(const QList<TInnoSectionListItem *> &AList)
{
    std::vector<int> Lines;
    Lines.reserve(size_t(AList.size()));
    for (TInnoSectionListItem *Item : AList) {
        const int I = FScript->IndexOfObject(Item);
        if (I >= 0)
            Lines.push_back(I);
    }
    FScript->DeleteLines(std::move(Lines));
}

void TInnoScript::DeleteItems(const TInnoSectionList &AList)
{
    QList<TInnoSectionListItem *> Items(AList.begin(), AList.end());
    DeleteItems(Items);
}

void TInnoScript::SwapItems(TInnoSectionListItem *AItem1, TInnoSectionListItem *AItem2)
{
    if (!AItem1 || !AItem2 || typeid(*AItem1) != typeid(*AItem2))
        return;
    const int I1 = FScript->IndexOfObject(AItem1);
    const int I2 = FScript->IndexOfObject(AItem2);
    if (I1 < 0 || I2 < 0)
        return;
    const int L = AItem1->Line();
    AItem1->SetLine(AItem2->Line());
    AItem2->SetLine(L);
    FScript->Exchange(I1, I2);
}

int TInnoScript::LineFromScriptObj(const TInnoSectionListItem *AItem) const
{
    return FScript->IndexOfObject(AItem);
}

void TInnoScript::RefreshFilesAndDirs()
{
    FScriptFiles->Refresh();
    FScriptDirs->Refresh();
}

void TInnoScript::RefreshInstallActions()
{
    FInstallDeleteActions->Refresh();
    FInstallRunActions->Refresh();
}
