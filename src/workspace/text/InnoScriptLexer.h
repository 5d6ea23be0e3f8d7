// The script editor's lexer: Inno Setup syntax, switching to Pascal inside
// the [Code] section. The Pascal part starts after a line matching
//   ^[\t ]*\[[Cc][Oo][Dd][Ee]\]
// and ends at a line matching the expression of "any other section header"
// (CodeEndExpression()); those lines themselves are styled as section
// headers.
//
// A line's state holds whether the line ends inside [Code], the open
// Pascal comment, and the kind of the current section.
#pragma once

#include "TextLexer.h"

#include <QRegularExpression>

class TInnoScriptLexer : public TTextLexer
{
    Q_OBJECT
public:
    explicit TInnoScriptLexer(QObject *AParent = nullptr);

    const char *language() const override { return "InnoSetup"; }

    static QString CodeStartExpression();
    static QString CodeEndExpression();

    const THighlighterScheme &Scheme() const { return FScheme; }
    const THighlighterScheme &PascalScheme() const { return FPascalScheme; }
    void SetScheme(const THighlighterScheme &AScheme);
    void SetPascalScheme(const THighlighterScheme &AScheme);
    // Loads "highlight_inno.ini" and "highlight_pas.ini" from AFolder when
    // they exist; a missing file keeps the current colours.
    bool LoadSchemes(const QString &AFolder, QString *AError = nullptr);

    // Whether a state (the editor's line state) lies inside [Code].
    static bool StateInCode(int AState) { return (AState & 8) != 0; }

protected:
    int StyleLine(const char *AText, int ALength, int AStateIn, unsigned char *AStyles) override;
    int LineBreakStyle(int AState) const override;
    const THighlightElement *ElementOfStyle(int AStyle) const override;
    QString StyleName(int AStyle) const override;
    QList<int> UsedStyles() const override;

private:
    int StyleSectionHeader(const char *AText, int ALength, int AFirst, unsigned char *AStyles) const;
    void StyleInnoLine(const char *AText, int ALength, int AFirst, int ASectionKind, unsigned char *AStyles) const;

    THighlighterScheme FScheme;
    THighlighterScheme FPascalScheme;
    QRegularExpression FCodeStart;
    QRegularExpression FCodeEnd;
};
