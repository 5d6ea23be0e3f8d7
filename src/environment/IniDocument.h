#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// An INI file held as its lines, so that rewriting it keeps everything the
// program does not know: the order of sections and keys, comments, blank
// lines and unknown entries. Section and key names compare ignoring letter
// case; keys and values are trimmed of blanks on reading. Files are read as
// UTF-8 (a UTF-8 or UTF-16 byte-order mark is honoured; text that is not valid
// UTF-8 is read as GBK, the code page of older files) and written as UTF-8.
class IniDocument
{
public:
    IniDocument() = default;

    // Larger files are refused: no settings or colour file comes near this.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    // Reads a file. A missing file gives an empty document and true; an
    // unreadable one, or anything but a regular file (a FIFO would block),
    // gives an empty document, false and *errorText.
    bool loadFromFile(const QString &fileName, QString *errorText = nullptr);
    // Writes the document safely (a temporary file replaced at the end), so a
    // failed write never leaves a half-written file. False and *errorText on failure.
    bool saveToFile(const QString &fileName, QString *errorText = nullptr) const;

    // Replaces a whole file (Platform::FileReplace: every write checked, owner
    // and mode kept); on any failure the previous file stays as it was. Only a
    // regular file is replaced, never a folder, device or FIFO.
    static bool writeFileSafely(const QString &fileName, const QByteArray &data, QString *errorText = nullptr);
    // The message for a name that is not a regular file.
    static QString notRegularFileText(const QString &fileName);

    void setText(const QString &text);
    QString text() const;
    void clear();

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    // The value of the first line of the key in the section, or defaultValue.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // A decimal integer ("$FF" and "0xFF" are read as hexadecimal); anything else gives defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer: 0 is false, any other number true; not a number gives defaultValue.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section (after its last key), or adds the section at the end of the file.
    // Line breaks in the value are replaced by blanks: a value is one line.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Parses an integer as readInteger does; false when the text is not one.
    static bool parseInteger(const QString &text, int *value);

private:
    struct Line {
        QString raw;      // the line as read or written
        QString section;  // the section the line belongs to (empty before the first header)
        QString key;      // the key of a key=value line, else empty
        QString value;
        bool header = false;
    };
    static Line parseLine(const QString &raw, const QString &currentSection);
    qsizetype findKey(const QString &section, const QString &key) const;

    std::vector<Line> m_lines;
    QString m_lineBreak = QStringLiteral("\n");
    bool m_byteOrderMark = false;
};
