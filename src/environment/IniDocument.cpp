/*
 * Parses an INI file into one Line record per text line, each tagged with the section it falls in,
 * and writes it back by joining the raw lines, so lines the program never touches keep their exact
 * text. loadFromFile and saveToFile handle byte-order marks and the GBK fallback, and they replace
 * the file through Platform::FileReplace. Lookups scan the lines in order and compare section and
 * key names ignoring case. Writes change or insert single lines and reparse each one through
 * parseLine, so the key, value and section fields stay in step with the raw text.
 */
#include "IniDocument.h"

#include "FileReplace.h"
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("IniDocument", text);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// A line takes currentSection unless it is a header; comments, blank lines and lines without a key
// keep only their raw text. Example: "  Width = 10 " gives key "Width" and value "10", and "a=b=c"
// gives key "a" and value "b=c".
IniDocument::Line IniDocument::parseLine(const QString &raw, const QString &currentSection)
{
    Line line;
    line.raw = raw;
    line.section = currentSection;
    const QString trimmed = raw.trimmed();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        // A "[" with no closing "]" is not a header and is parsed as an ordinary line.
        if (close > 0) {
            line.header = true;
            line.section = trimmed.mid(1, close - 1).trimmed();
            return line;
        }
    }
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    // An "=" in first place leaves no key, so "=x" is kept only as raw text.
    if (equals <= 0)
        return line;
    line.key = trimmed.left(equals).trimmed();
    line.value = trimmed.mid(equals + 1).trimmed();
    return line;
}

void IniDocument::clear()
{
    m_lines.clear();
}

void IniDocument::setText(const QString &text)
{
    m_lines.clear();
    // A single CRLF anywhere makes the whole file be written with CRLF. Lone CRs are read as line
    // breaks and written back with the chosen break.
    m_lineBreak = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList rawLines = normalized.split(u'\n');
    // text() ends every line with a break, so a file that ends in a break comes back the same, and
    // one that does not gains a final break.
    if (!rawLines.isEmpty() && rawLines.constLast().isEmpty())
        rawLines.removeLast(); // the final line break
    QString section;
    for (const QString &raw : std::as_const(rawLines)) {
        Line line = parseLine(raw, section);
        // The section carries forward, so each key line knows the header above it.
        section = line.section;
        m_lines.push_back(std::move(line));
    }
}

QString IniDocument::text() const
{
    QString result;
    for (const Line &line : m_lines) {
        result += line.raw;
        result += m_lineBreak;
    }
    return result;
}

bool IniDocument::loadFromFile(const QString &fileName, QString *errorText)
{
    // The document is cleared first, so every failing return leaves it empty.
    clear();
    m_byteOrderMark = false;
    const QFileInfo info(fileName);
    // A dangling symbolic link does not exist but is still a link, so it goes on to the
    // regular-file check and is refused there instead of being read as missing.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Opening a FIFO or a device would block or read without end.
    if (!info.isFile()) {
        if (errorText)
            *errorText = notRegularFileText(fileName);
        return false;
    }
    Platform::FileReplace::finishInterruptedWrite(fileName);
    // Checked again on the opened handle: a FIFO swapped in since would block.
    QFile file;
    QString openError;
    if (!Platform::openRegularFile(file, fileName, QIODevice::ReadOnly, &openError)) {
        if (errorText)
            *errorText = openError;
        return false;
    }
    if (file.size() > MaxFileBytes) {
        if (errorText)
            *errorText = tr("文件 %1 太大，不是设置文件。").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    const QByteArray data = file.readAll();
    QString text;
    // Only a UTF-8 mark is remembered for saveToFile to write back; a UTF-16 file is saved as
    // UTF-8 without a mark.
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_byteOrderMark = true;
        text = QString::fromUtf8(data.mid(3));
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                  : QStringDecoder::Utf16BE);
        text = decode(data.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(data);
        // When no GBK decoder is available, the UTF-8 result is kept with its replacement
        // characters.
        if (utf8.hasError()) {
            QStringDecoder gbk("GBK");
            if (gbk.isValid())
                text = gbk(data);
        }
    }
    setText(text);
    return true;
}

bool IniDocument::saveToFile(const QString &fileName, QString *errorText) const
{
    QByteArray data;
    if (m_byteOrderMark)
        data = "\xEF\xBB\xBF";
    data += text().toUtf8();
    return writeFileSafely(fileName, data, errorText);
}

QString IniDocument::notRegularFileText(const QString &fileName)
{
    return tr("%1 不是普通文件（可能是文件夹、设备或管道），程序不会读取或替换它。请删除或改名后再试。")
        .arg(QDir::toNativeSeparators(fileName));
}

bool IniDocument::writeFileSafely(const QString &fileName, const QByteArray &data, QString *errorText)
{
    const auto fail = [&](const QString &text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const QFileInfo info(fileName);
    // Only an existing name that is not a regular file is refused, and a link to nothing counts as
    // one. A missing file is created, together with its folder.
    if ((info.exists() || info.isSymLink()) && !info.isFile())
        return fail(notRegularFileText(fileName));
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)));
    QString reason;
    if (!Platform::FileReplace::writeWhole(fileName, data, &reason))
        return fail(tr("无法写入文件 %1：%2 原来的文件没有改动。").arg(QDir::toNativeSeparators(fileName), reason));
    return true;
}

QStringList IniDocument::sections() const
{
    QStringList result;
    for (const Line &line : m_lines) {
        // Each name is listed once, in its first spelling and in file order, even when the file
        // repeats a section.
        if (line.header && !result.contains(line.section, Qt::CaseInsensitive))
            result << line.section;
    }
    return result;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    for (const Line &line : m_lines) {
        // Lines before the first header have an empty section, so keys(QString()) lists them.
        if (!line.header && !line.key.isEmpty() && sameName(line.section, section)
            && !result.contains(line.key, Qt::CaseInsensitive))
            result << line.key;
    }
    return result;
}

bool IniDocument::hasSection(const QString &section) const
{
    for (const Line &line : m_lines) {
        if (line.header && sameName(line.section, section))
            return true;
    }
    return false;
}

qsizetype IniDocument::findKey(const QString &section, const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // The first matching line wins; later duplicates are never read but stay in the file.
        if (!line.header && !line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return qsizetype(i);
    }
    return -1;
}

bool IniDocument::hasKey(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? defaultValue : m_lines[size_t(i)].value;
}

bool IniDocument::parseInteger(const QString &text, int *value)
{
    // Examples: "42" gives 42, "-$10" gives -16 and "0xFF" gives 255, while "+5", "abc" and
    // "12abc" fail. The accepted range runs from the lowest signed to the highest unsigned 32-bit
    // value, and only the low 32 bits are kept, so "4294967295" gives -1.
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-')) {
        negative = true;
        digits.remove(0, 1);
    }
    bool ok = false;
    qlonglong number = 0;
    if (digits.startsWith(u'$'))
        number = digits.mid(1).toLongLong(&ok, 16);
    else if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        number = digits.mid(2).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits.at(0).isDigit())
        number = digits.toLongLong(&ok, 10);
    if (negative)
        number = -number;
    // Colours are stored as signed 32-bit numbers; a hexadecimal 0xFF000005 means the same.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
        return false;
    *value = qint32(quint32(number & 0xFFFFFFFF));
    return true;
}

int IniDocument::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    return parseInteger(readString(section, key), &value) ? value : defaultValue;
}

bool IniDocument::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    int value = 0;
    // Only numbers are read here, so "true" gives defaultValue.
    return parseInteger(readString(section, key), &value) ? value != 0 : defaultValue;
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    QString oneLine = value;
    // A line break left in the value would split it, and the part after the break would reparse as
    // a separate key or header.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    oneLine.replace(u'\r', u' ');
    oneLine.replace(u'\n', u' ');
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // Keep the spelling the file already uses for the key.
        Line &line = m_lines[size_t(existing)];
        // The rewritten line is a plain key=value with the key spelled as in the file; any
        // indentation and spacing around "=" on the old line are lost.
        line = parseLine(line.key + u'=' + oneLine, line.section);
        return;
    }
    const QString raw = key + u'=' + oneLine;
    // After the last key line of the section (blank lines and comments that
    // follow it stay where they are, before the next section).
    qsizetype insertAt = -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // The insertion point follows the last header or key line of the section, and with
        // repeated headers of one name that is the last of them. A section that holds only its
        // header gets the key right after it.
        if (sameName(line.section, section) && (line.header || !line.key.isEmpty()))
            insertAt = qsizetype(i) + 1;
    }
    if (insertAt < 0) {
        // A blank line separates the new section from the text above, unless the file already ends
        // with a blank line.
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.push_back(parseLine(QString(), m_lines.back().section));
        m_lines.push_back(parseLine(u'[' + section + u']', section));
        insertAt = qsizetype(m_lines.size());
    }
    // The new line takes its section name from the line before it, so it follows the file's
    // spelling of the header.
    const QString sectionName = m_lines[size_t(insertAt - 1)].section;
    m_lines.insert(m_lines.begin() + insertAt, parseLine(raw, sectionName));
}

void IniDocument::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDocument::deleteKey(const QString &section, const QString &key)
{
    // Every duplicate of the key is removed, not only the first.
    for (qsizetype i = findKey(section, key); i >= 0; i = findKey(section, key))
        m_lines.erase(m_lines.begin() + i);
}

void IniDocument::eraseSection(const QString &section)
{
    // The header and every line after it up to the next header are removed, comments and blank
    // lines included, and this happens for every header of that name.
    std::erase_if(m_lines, [&](const Line &line) { return sameName(line.section, section); });
}
