// The code editor's lexer: Pascal script ([Code] body) with the elements
// comment, constant, directive, key, number, string, symbol, identifier.
#pragma once

#include "TextLexer.h"

// Styles one line of Pascal into AStyles (style numbers + AStyleOffset) and
// answers the range at its end; shared with the script lexer.
int StylePascalLine(const char *AText, int ALength, int ARange, unsigned char *AStyles, int AStyleOffset);

class TPascalLexer : public TTextLexer
{
    Q_OBJECT
public:
    explicit TPascalLexer(QObject *AParent = nullptr);

    const char *language() const override { return "Pascal"; }

    const THighlighterScheme &Scheme() const { return FScheme; }
    void SetScheme(const THighlighterScheme &AScheme);
    // Loads "highlight_pas.ini" from AFolder when it exists (Algorithm of
    // the highlighter files: a missing file keeps the current colours).
    bool LoadScheme(const QString &AFolder, QString *AError = nullptr);

protected:
    int StyleLine(const char *AText, int ALength, int AStateIn, unsigned char *AStyles) override;
    int LineBreakStyle(int AState) const override;
    const THighlightElement *ElementOfStyle(int AStyle) const override;
    QString StyleName(int AStyle) const override;
    QList<int> UsedStyles() const override;

private:
    THighlighterScheme FScheme;
};
