// Base of the program's two lexers for QScintilla. Styling is incremental:
// every line's end state is kept as the editor's line state, so a request
// to style from line N starts from the state at the end of line N-1 and
// restyles only the lines the editor asks for (after a keystroke: from the
// changed line to the end of the visible area).
#pragma once

#include "HighlighterScheme.h"

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>

class TTextLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    explicit TTextLexer(QObject *AParent = nullptr);

    void styleText(int AStart, int AEnd) override;
    // Also switches the editor to styling the text after the visible area
    // while it is idle, so a jump far down finds it styled.
    void setEditor(QsciScintilla *AEditor) override;
    QString description(int AStyle) const override;
    QColor defaultColor(int AStyle) const override;
    QFont defaultFont(int AStyle) const override;
    QColor defaultPaper(int AStyle) const override;

    // Font family and size of every style (bold, italic and underline come
    // from the scheme).
    void SetBaseFont(const QFont &AFont);
    QFont BaseFont() const { return FBaseFont; }
    // Background of every style (the editor's background colour).
    void SetBackground(const QColor &AColor);
    QColor Background() const { return FBackground; }

    // Number of lines styled by the last styleText call (for measurements).
    int LastStyledLines() const { return FLastStyledLines; }
    // Lines styled since the lexer was created (for measurements).
    qint64 TotalStyledLines() const { return FTotalStyledLines; }

protected:
    // Styles one line (text without its line break) into AStyles and answers
    // the state at its end. AStateIn is the previous line's end state.
    virtual int StyleLine(const char *AText, int ALength, int AStateIn, unsigned char *AStyles) = 0;
    // Style given to the line-break characters of an empty line ending in
    // AState (those of other lines take their last character's style).
    virtual int LineBreakStyle(int AState) const = 0;
    // The scheme element of a style, or nullptr for the default style.
    virtual const THighlightElement *ElementOfStyle(int AStyle) const = 0;
    virtual QString StyleName(int AStyle) const = 0;
    // Re-applies the fonts and colours of every style.
    void ApplyStyles();
    virtual QList<int> UsedStyles() const = 0;

private:
    QFont FBaseFont;
    QColor FBackground = Qt::white;
    int FLastStyledLines = 0;
    qint64 FTotalStyledLines = 0;
};
