#pragma once

#include <QString>

// Reads string values from a Wine registry file (system.reg, user.reg):
//   [Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1] 1700000000
//   "InstallLocation"="C:\\Program Files (x86)\\Inno Setup 6\\"
// Key and value names compare ignoring letter case; escapes in strings
// (\\ \" \n \r \t \xHHHH, octal) are decoded.
namespace Platform::Wine {

class RegistryFile
{
public:
    // Loads the file; false when it cannot be read (the object is then empty).
    bool load(const QString &fileName);
    // Parses registry text directly.
    void setText(const QString &text);

    // The string value (REG_SZ or REG_EXPAND_SZ, expanded text not applied) of
    // a key given relative to the file's root, with "\" between the parts.
    // Empty when the key, the value or its string form is missing.
    QString stringValue(const QString &key, const QString &valueName) const;

    // Decodes one quoted registry string starting at text[pos] == '"'; pos moves
    // past the closing quote. Exposed for tests.
    static QString decodeString(const QString &text, qsizetype &pos);

private:
    QString m_text;
};

} // namespace Platform::Wine
