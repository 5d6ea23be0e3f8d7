/*
 * Keeps one window's placement in its section of a shared INI file. The constructor reads the file
 * once. Reads go through Value, which prefers values changed since the last save, and every setter
 * only records a change. Save reads the file again, applies the recorded changes and writes it
 * back, so sections that other windows wrote in the meantime survive.
 */
#include "FormPlacement.h"

namespace {
const QString kGeometry = QStringLiteral("Geometry");
const QString kLegacyPrefix = QStringLiteral("@ByteArray(");

int hexValue(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

TFormPlacement::TFormPlacement(const QString &AFile, const QString &AForm)
    : FFile(AFile)
    , FForm(AForm)
{
    // A load error is only kept for LoadError(); the placement then starts empty and every read
    // gives its default.
    FIni.loadFromFile(FFile, &FLoadError);
}

QString TFormPlacement::Value(const QString &AName) const
{
    // Changes are keyed by lower-case name, as the INI keys compare ignoring case, so a value set
    // as "Maximized" is found when asked for as "maximized".
    const auto changed = FChanged.constFind(AName.toLower());
    return changed != FChanged.constEnd() ? changed->second : FIni.readString(FForm, AName);
}

void TFormPlacement::Change(const QString &AName, const QString &AValue)
{
    FChanged.insert(AName.toLower(), {AName, AValue});
}

QByteArray TFormPlacement::Geometry() const
{
    const QString value = Value(kGeometry);
    if (value.contains(kLegacyPrefix))
        return DecodeLegacyByteArray(value);
    // Decoding is strict: any character outside base64 gives an empty geometry rather than a
    // damaged one.
    const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

void TFormPlacement::SetGeometry(const QByteArray &AGeometry)
{
    Change(kGeometry, QString::fromLatin1(AGeometry.toBase64()));
}

int TFormPlacement::Integer(const QString &AName, int ADefault) const
{
    int value = 0;
    return IniDocument::parseInteger(Value(AName), &value) ? value : ADefault;
}

void TFormPlacement::SetInteger(const QString &AName, int AValue)
{
    Change(AName, QString::number(AValue));
}

bool TFormPlacement::Bool(const QString &AName, bool ADefault) const
{
    const QString value = Value(AName).toLower();
    // The words are checked first. After them any integer counts, with 0 as false and any other
    // number as true, and anything else gives ADefault.
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    int number = 0;
    return IniDocument::parseInteger(value, &number) ? number != 0 : ADefault;
}

void TFormPlacement::SetBool(const QString &AName, bool AValue)
{
    Change(AName, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TFormPlacement::Save(QString *AError)
{
    // Read again: another window may have stored its placement meanwhile.
    IniDocument ini;
    QString error;
    // An unreadable file is not overwritten, and the changes stay pending so a later Save can
    // still write them.
    if (!ini.loadFromFile(FFile, &error)) {
        if (AError)
            *AError = error;
        return false;
    }
    for (const auto &[name, value] : std::as_const(FChanged))
        ini.writeString(FForm, name, value);
    // After a failed write the changes also stay pending; only a successful write adopts the new
    // document and clears them.
    if (!ini.saveToFile(FFile, AError))
        return false;
    FIni = ini;
    FChanged.clear();
    return true;
}

QByteArray TFormPlacement::DecodeLegacyByteArray(const QString &AValue)
{
    // QSettings' escapes: quotes group text, "\x" takes every hex digit that
    // follows, "\0".."\7" every octal digit, and the C escapes.
    QString text;
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        // Quotes only keep an escape apart from text that would otherwise extend it, so they are
        // dropped: \x1""2 gives the character of code 1 followed by "2".
        if (c == u'"')
            continue;
        // A backslash at the very end is kept as it is.
        if (c != u'\\' || i + 1 >= AValue.size()) {
            text += c;
            continue;
        }
        const QChar e = AValue.at(++i);
        if (e == u'x') {
            uint code = 0;
            while (i + 1 < AValue.size() && hexValue(AValue.at(i + 1)) >= 0)
                code = code * 16 + uint(hexValue(AValue.at(++i)));
            text += QChar(char16_t(code));
        } else if (e >= u'0' && e <= u'7') {
            uint code = uint(e.unicode() - u'0');
            while (i + 1 < AValue.size() && AValue.at(i + 1) >= u'0' && AValue.at(i + 1) <= u'7')
                code = code * 8 + uint(AValue.at(++i).unicode() - u'0');
            text += QChar(char16_t(code));
        } else {
            static const QString from = QStringLiteral("abfnrtv");
            static const QString to = QStringLiteral("\a\b\f\n\r\t\v");
            const qsizetype k = from.indexOf(e);
            text += k >= 0 ? to.at(k) : e;
        }
    }
    // Anything that is not exactly @ByteArray(...) once unescaped gives an empty result; each
    // character in between becomes one byte.
    if (!text.startsWith(kLegacyPrefix) || !text.endsWith(u')'))
        return {};
    return text.mid(kLegacyPrefix.size(), text.size() - kLegacyPrefix.size() - 1).toLatin1();
}
