/*
 * Parses Wine's text registry format just far enough to read one string value. load or setText
 * keeps the whole text in m_text. stringValue scans that text line by line on every call, tracking
 * whether the latest "[...]" header matched the wanted key. It decodes quoted names and data with
 * decodeString, which advances a shared position so that a value's name and its data are read from
 * one line in turn.
 */
#include "WineRegistry.h"

#include <QFile>

#include <cctype>
#include <QStringDecoder>
#include <QStringView>

namespace Platform::Wine {

bool RegistryFile::load(const QString &fileName)
{
    // Cleared first, so a failed open leaves an empty object rather than the previous file's text.
    m_text.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Wine writes plain ASCII with \x escapes; read anything else as UTF-8.
    m_text = QString::fromUtf8(file.readAll());
    return true;
}

void RegistryFile::setText(const QString &text)
{
    m_text = text;
}

QString RegistryFile::decodeString(const QString &text, qsizetype &pos)
{
    QString result;
    // Without an opening quote at pos, nothing is consumed and the result is empty.
    if (pos >= text.size() || text.at(pos) != u'"')
        return result;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c == u'"')
            return result;
        // A backslash that is the last character of the text is kept literally.
        if (c != u'\\' || pos >= text.size()) {
            result += c;
            continue;
        }
        const QChar e = text.at(pos++);
        switch (e.unicode()) {
        case 'a': result += QChar(7); break;
        case 'b': result += QChar(8); break;
        case 'e': result += QChar(27); break;
        case 'f': result += QChar(12); break;
        case 'n': result += QChar(10); break;
        case 'r': result += QChar(13); break;
        case 't': result += QChar(9); break;
        case 'v': result += QChar(11); break;
        case 'x': {
            uint value = 0;
            int digits = 0;
            // Reads up to four hex digits: "\x41" gives 'A'; "\x" with no digits gives a plain
            // 'x'.
            while (digits < 4 && pos < text.size() && std::isxdigit(text.at(pos).toLatin1())) {
                value = value * 16 + QStringView(text).mid(pos, 1).toUInt(nullptr, 16);
                ++pos;
                ++digits;
            }
            result += digits ? QChar(char16_t(value)) : QChar(u'x');
            break;
        }
        default:
            // Reads up to three octal digits: "\101" gives 1*64+0*8+1 = 65, 'A'.
            if (e >= u'0' && e <= u'7') {
                uint value = e.unicode() - '0';
                for (int i = 0; i < 2 && pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'7'; ++i)
                    value = value * 8 + (text.at(pos++).unicode() - '0');
                result += QChar(char16_t(value));
            } else {
                result += e; // \\ and \" and anything unknown stand for themselves
            }
            break;
        }
    }
    return result; // unterminated: take what is there
}

namespace {
// The key name of a "[...]" line with its escapes decoded; empty when the line is no key line.
QString keyOfLine(QStringView line)
{
    if (!line.startsWith(u'['))
        return {};
    QString name;
    qsizetype i = 1;
    for (; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u']')
            return name;
        // A doubled backslash in a header stands for one separator; a single backslash is kept as
        // it is.
        if (c == u'\\' && i + 1 < line.size() && line.at(i + 1) == u'\\') {
            name += u'\\';
            ++i;
        } else {
            name += c;
        }
    }
    return {};
}
} // namespace

QString RegistryFile::stringValue(const QString &key, const QString &valueName) const
{
    QString wantedKey = key;
    // Both '/' and '\' separators are accepted and leading ones are dropped, so "/Software/X"
    // matches the header [Software\\X].
    wantedKey.replace(u'/', u'\\');
    while (wantedKey.startsWith(u'\\'))
        wantedKey.remove(0, 1);
    bool inKey = false;
    const auto lines = QStringView(m_text).split(u'\n');
    for (QStringView rawLine : lines) {
        const QString line = rawLine.trimmed().toString();
        // Every header line resets inKey, so values are searched only under the latest header; a
        // repeated header for the same key is searched again.
        if (line.startsWith(u'[')) {
            inKey = keyOfLine(line).compare(wantedKey, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Lines outside the key and lines whose name is not quoted (such as the @ default value)
        // are passed over.
        if (!inKey || !line.startsWith(u'"'))
            continue;
        qsizetype pos = 0;
        const QString name = decodeString(line, pos);
        if (name.compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        // The first value whose name matches decides the result; a name not followed directly by
        // '=' gives empty.
        if (pos >= line.size() || line.at(pos) != u'=')
            return {};
        ++pos;
        // REG_SZ is written as "text"; REG_EXPAND_SZ as str(2):"text".
        if (line.mid(pos).startsWith(QStringLiteral("str(2):")))
            pos += 7;
        // A value of another type, such as dword:, stops the search with an empty result instead
        // of looking further.
        if (pos >= line.size() || line.at(pos) != u'"')
            return {};
        return decodeString(line, pos);
    }
    return {};
}

} // namespace Platform::Wine
