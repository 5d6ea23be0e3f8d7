/*
 * Styles Pascal text one line at a time by running the byte tokenizer over the line and writing
 * each token's style number into the style buffer. The range still open at the line's end is
 * returned as the line's state, and the next line's call gets it back, so a comment or directive
 * that spans lines keeps its style. Colours come from a Pascal highlighter scheme, and a scheme is
 * loaded into a copy so that a failed load keeps the current one.
 */
#include "PascalLexer.h"

#include "LexerStyles.h"
#include "PascalTokenizer.h"

#include <cstring>

namespace {

int styleOfToken(TPascalTokenKind AKind)
{
    switch (AKind) {
    case TPascalTokenKind::Space: return PascalStyle::Default;
    case TPascalTokenKind::Comment: return PascalStyle::Comment;
    case TPascalTokenKind::Directive: return PascalStyle::Directive;
    case TPascalTokenKind::Identifier: return PascalStyle::Identifier;
    case TPascalTokenKind::Key: return PascalStyle::Key;
    case TPascalTokenKind::Number: return PascalStyle::Number;
    case TPascalTokenKind::String: return PascalStyle::String;
    case TPascalTokenKind::Symbol: return PascalStyle::Symbol;
    case TPascalTokenKind::Constant: return PascalStyle::Constant;
    }
    return PascalStyle::Default;
}

} // namespace

int StylePascalLine(const char *AText, int ALength, int ARange, unsigned char *AStyles, int AStyleOffset)
{
    TPascalByteTokenizer t;
    t.SetLine(AText, ALength, static_cast<TPascalRange>(ARange));
    // Each token starts where the last one ended, from 0 to ALength, so every byte gets a style;
    // AStyleOffset shifts the numbers so a caller can put Pascal's styles after its own.
    while (t.Next())
        std::memset(AStyles + t.TokenPos(), styleOfToken(t.TokenKind()) + AStyleOffset, size_t(t.TokenLength()));
    return static_cast<int>(t.Range());
}

TPascalLexer::TPascalLexer(QObject *AParent)
    : TTextLexer(AParent)
    , FScheme(THighlighterScheme::Defaults(THighlighterScheme::TKind::Pascal))
{
    ApplyStyles();
}

void TPascalLexer::SetScheme(const THighlighterScheme &AScheme)
{
    // A scheme for another language is ignored without a sign, and the current colours stay.
    if (AScheme.Kind() != THighlighterScheme::TKind::Pascal)
        return;
    FScheme = AScheme;
    ApplyStyles();
}

bool TPascalLexer::LoadScheme(const QString &AFolder, QString *AError)
{
    // Loads into a copy so that a failed load leaves FScheme untouched.
    THighlighterScheme s = FScheme;
    if (!s.LoadFromFile(THighlighterScheme::FilePath(AFolder, THighlighterScheme::TKind::Pascal), AError))
        return false;
    SetScheme(s);
    return true;
}

int TPascalLexer::StyleLine(const char *AText, int ALength, int AStateIn, unsigned char *AStyles)
{
    // Only the low three bits carry the range (0 to 4), so the state is masked before the
    // tokenizer gets it.
    return StylePascalLine(AText, ALength, AStateIn & 7, AStyles, 0);
}

int TPascalLexer::LineBreakStyle(int AState) const
{
    // The line break takes the comment style only while a brace or paren comment is still open, so
    // a multi-line comment looks unbroken; an open directive leaves the break in Default.
    return (AState & 7) == int(TPascalRange::BraceComment) || (AState & 7) == int(TPascalRange::ParenComment)
        ? PascalStyle::Comment
        : PascalStyle::Default;
}

const THighlightElement *TPascalLexer::ElementOfStyle(int AStyle) const
{
    return FScheme.ElementOfStyle(AStyle);
}

QString TPascalLexer::StyleName(int AStyle) const
{
    if (AStyle == PascalStyle::Default)
        return QStringLiteral("Default");
    if (const THighlightElement *e = ElementOfStyle(AStyle))
        return e->Key;
    return QString();
}

QList<int> TPascalLexer::UsedStyles() const
{
    QList<int> styles;
    // Reports every style number from 0 to Count - 1, whether or not a line uses it.
    for (int s = 0; s < PascalStyle::Count; ++s)
        styles << s;
    return styles;
}
