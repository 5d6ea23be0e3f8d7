/*
 * Parses INI-style text into an ordered list of named sections holding key/value pairs, and
 * answers lookups that ignore case. SetText is the one parser. LoadFromFile reads its text through
 * TInnoScript::ReadImportFile. LoadMessagesFile reads the bytes itself, decodes them, and may
 * parse twice to follow the LanguageCodePage the file declares. ReadString, MessageText and
 * KeyNames look only at the parsed FSections, and every load clears what was there before.
 */
#include "InnoIniFile.h"

#include "InnoScript.h"
#include "InnoSectionListItem.h"
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

void TInnoIniFile::SetText(const QString &AText)
{
    FSections.clear();
    const QStringList Lines = TInnoScriptLines::SplitLines(AText);
    TSection *Current = nullptr;
    for (const QString &Raw : Lines) {
        QStringView L = InnoTrimView(Raw);
        // Blank lines and lines starting with ';' or '#' are skipped after trimming.
        if (L.isEmpty() || L.startsWith(u';') || L.startsWith(u'#'))
            continue;
        if (L.startsWith(u'[')) {
            qsizetype Close = L.indexOf(u']');
            // A header with no ']' takes the rest of the line, so "[Setup" gives "Setup".
            QStringView Name = Close < 0 ? L.mid(1) : L.mid(1, Close - 1);
            FSections.append(TSection{InnoTrimView(Name).toString(), {}});
            // Current points into FSections and is set again after every append. Values go into
            // the section itself, not the list, so the pointer stays valid until the next header.
            Current = &FSections.last();
            continue;
        }
        // Key lines that come before the first section header are dropped.
        if (!Current)
            continue;
        // The split is at the first '=', so "A=b=c" gives key "A" and value "b=c".
        qsizetype Eq = L.indexOf(u'=');
        if (Eq < 0)
            continue;
        Current->Values.append({InnoTrimView(L.left(Eq)).toString(), InnoTrimView(L.mid(Eq + 1)).toString()});
    }
}

bool TInnoIniFile::LoadFromFile(const QString &AFileName, QString *AError)
{
    QString Text;
    if (!TInnoScript::ReadImportFile(AFileName, Text, AError))
        return false;
    SetText(Text);
    return true;
}

bool TInnoIniFile::HasSection(const QString &ASection) const
{
    for (const TSection &S : FSections)
        if (S.Name.compare(ASection, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TInnoIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
    // Sections of the same name are searched in file order, and the first matching key wins, even
    // across duplicate sections.
    for (const TSection &S : FSections) {
        if (S.Name.compare(ASection, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &V : S.Values)
            if (V.first.compare(AKey, Qt::CaseInsensitive) == 0)
                return V.second;
    }
    return ADefault;
}

namespace {

// Messages files are a few dozen kilobytes; anything far larger is not one.
constexpr qint64 KMaxMessagesFileBytes = qint64(16) << 20;

QString TrIni(const char *AText)
{
    return QCoreApplication::translate("TInnoIniFile", AText);
}

QString DecodeWith(const QByteArray &ABytes, const QByteArray &ACodePage)
{
    QStringDecoder Decoder(ACodePage.constData(), QStringDecoder::Flag::Stateless);
    return Decoder.isValid() ? Decoder.decode(ABytes) : QString();
}

} // namespace

bool TInnoIniFile::LoadMessagesFile(const QString &AFileName, QString *AError)
{
    FSections.clear();
    QFile F;
    QString OpenError;
    if (!Platform::openRegularFile(F, AFileName, QIODevice::ReadOnly, &OpenError)) {
        if (AError)
            *AError = OpenError;
        return false;
    }
    // Files over 16 MiB are refused before any byte is read.
    if (F.size() > KMaxMessagesFileBytes) {
        if (AError)
            *AError = TrIni(QT_TRANSLATE_NOOP("TInnoIniFile", "文件 “%1” 太大，不是消息文件。"))
                          .arg(QDir::toNativeSeparators(AFileName));
        return false;
    }
    const QByteArray Bytes = F.readAll();
    if (F.error() != QFileDevice::NoError) {
        if (AError)
            *AError = TrIni(QT_TRANSLATE_NOOP("TInnoIniFile", "无法读取消息文件 “%1”：%2"))
                          .arg(QDir::toNativeSeparators(AFileName), F.errorString());
        return false;
    }
    TInnoScript::TEncoding Encoding = TInnoScript::TEncoding::Ansi;
    QString Text = TInnoScript::DecodeText(Bytes, &Encoding);
    const bool Ascii = std::all_of(Bytes.cbegin(), Bytes.cend(), [](char C) { return uchar(C) < 0x80; });
    // Text found to be Unicode, or pure ASCII, needs no code page and is parsed once.
    if (Encoding != TInnoScript::TEncoding::Ansi || Ascii) {
        SetText(Text);
        return true;
    }
    // An ANSI file: Windows-1252 first, enough to read its own code page, as the
    // compiler's first pass does.
    SetText(DecodeWith(Bytes, QByteArrayLiteral("windows-1252")));
    // toUInt gives 0 for a missing or non-numeric value, which keeps the windows-1252 text. For
    // example 1251 tries "windows-1251" and then "cp1251".
    const uint CodePage = ReadString(QStringLiteral("LangOptions"), QStringLiteral("LanguageCodePage")).toUInt();
    if (CodePage != 0 && CodePage != 1252) {
        const QByteArray Number = QByteArray::number(CodePage);
        const QList<QByteArray> Names{QByteArray("windows-").append(Number), QByteArray("cp").append(Number)};
        for (const QByteArray &Name : Names) {
            const QString Decoded = DecodeWith(Bytes, Name);
            // DecodeWith answers a null string when QStringDecoder does not know the name. If
            // neither name is known, the windows-1252 parse stays.
            if (!Decoded.isNull()) {
                SetText(Decoded);
                break;
            }
        }
    }
    return true;
}

QString TInnoIniFile::MessageText(const QString &AMessageID) const
{
    QString Text = ReadString(QStringLiteral("Messages"), AMessageID);
    // "%n" in a message stands for a line break, so "A%nB" becomes A, CR LF, B.
    Text.replace(QStringLiteral("%n"), QStringLiteral("\r\n"));
    return Text;
}

QStringList TInnoIniFile::KeyNames(const QString &ASection) const
{
    QStringList Names;
    for (const TSection &S : FSections) {
        if (S.Name.compare(ASection, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &V : S.Values)
            Names.append(V.first);
        // Only the first section with that name is listed; later duplicates are ignored.
        break;
    }
    return Names;
}
