// Colours and font styles of the elements of one syntax highlighter, with
// built-in defaults for a light background, stored in an INI file of our
// own layout ("highlight_inno.ini", "highlight_pas.ini" in the user data
// folder):
//
//   [Comment]
//   Foreground=#008000
//   Bold=false
//   Italic=true
//   Underline=false
//
// The same groups can be written into another settings file under a prefix
// (the preferences export holds both highlighters). Read and written with the
// program's one INI engine (IniDocument), so a file shared with settings.ini
// keys is never re-quoted or escaped; files written by older versions
// (true/false, possibly quoted values) still load.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>

class IniDocument;

struct THighlightElement
{
    QString Key;          // group name in the INI file
    QString DisplayName;  // shown in the preferences dialog
    int Style = 0;        // style number in the lexer
    QColor Foreground;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const THighlightElement &AOther) const = default;
};

class THighlighterScheme
{
    Q_DECLARE_TR_FUNCTIONS(THighlighterScheme)
public:
    enum class TKind { InnoScript, Pascal };

    // The built-in scheme: elements in the order the preferences dialog
    // lists them.
    static THighlighterScheme Defaults(TKind AKind);

    // "highlight_inno.ini" or "highlight_pas.ini".
    static QString FileName(TKind AKind);
    // The file in AFolder (the user data folder).
    static QString FilePath(const QString &AFolder, TKind AKind);

    TKind Kind() const { return FKind; }
    const QList<THighlightElement> &Elements() const { return FElements; }
    QList<THighlightElement> &Elements() { return FElements; }
    // The element with the key (ignoring case), or nullptr.
    THighlightElement *Element(const QString &AKey);
    const THighlightElement *Element(const QString &AKey) const;
    const THighlightElement *ElementOfStyle(int AStyle) const;

    // Reads the file. A missing file answers false and leaves every element
    // as it is; so does an unreadable one or one that is not a regular file
    // (with *AError set). Values that do not parse keep the element's current
    // value.
    bool LoadFromFile(const QString &AFileName, QString *AError = nullptr);
    // Writes the whole scheme; the file is replaced safely, other lines in it
    // are kept, and on any failure the old file stays (*AError says why).
    bool SaveToFile(const QString &AFileName, QString *AError = nullptr) const;
    // The same groups inside another INI document: section names are
    // AGroupPrefix + element key.
    void LoadFromIni(const IniDocument &AIni, const QString &AGroupPrefix = QString());
    void SaveToIni(IniDocument &AIni, const QString &AGroupPrefix = QString()) const;

    bool operator==(const THighlighterScheme &AOther) const = default;

private:
    TKind FKind = TKind::InnoScript;
    QList<THighlightElement> FElements;
};
