/*
 * Runs the styling loop shared by the lexers. styleText widens the requested range to whole lines
 * and fetches their text once. Each line goes to the subclass's StyleLine, starting from the state
 * stored at the end of the previous line, and all styles are then written back in one call. Each
 * line's end state is saved as the Scintilla line state, and the next call reads it for its first
 * line. The remaining methods answer fonts and colours from the subclass's scheme elements;
 * ApplyStyles pushes FBaseFont and FBackground into every used style.
 */
#include "TextLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include <vector>

TTextLexer::TTextLexer(QObject *AParent)
    : QsciLexerCustom(AParent)
{
    // The system fixed-width font at 10 points stays in use until SetBaseFont replaces it.
    FBaseFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FBaseFont.setPointSize(10);
}

void TTextLexer::styleText(int AStart, int AEnd)
{
    QsciScintilla *ed = editor();
    if (!ed || AEnd <= AStart)
        return;
    const int firstLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)AStart));
    const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)(AEnd - 1)));
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const long startPos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)firstLine);
    // The last line has no following line start, so the document length ends the range.
    const long endPos = lastLine + 1 < lineCount
        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)(lastLine + 1))
        : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long length = endPos - startPos;
    if (length <= 0)
        return;

    // One extra byte for the terminating NUL that SCI_GETTEXTRANGE writes after the text.
    std::vector<char> text(size_t(length) + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, startPos, endPos, text.data());
    std::vector<unsigned char> styles(size_t(length), 0);

    int state = firstLine > 0
        ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, (unsigned long)(firstLine - 1)))
        : 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        // Offsets are taken relative to startPos so that they index text and styles directly.
        const long lineStart = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line) - startPos;
        const long lineEnd = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)line) - startPos;
        // The characters from lineEnd up to nextStart are the line break (CR, LF or CRLF); on the
        // last line they run to the end of the fetched range.
        const long nextStart = line < lastLine
            ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)(line + 1)) - startPos
            : length;
        state = StyleLine(text.data() + lineStart, int(lineEnd - lineStart), state, styles.data() + lineStart);
        // The line break takes the style of the line's last character: the
        // component keeps a line's layout between paints only while the two
        // agree (it stores the break's style and compares the last character's
        // with it), and otherwise measured every character of the line again
        // at each paint - seconds for a line of a megabyte.
        const auto breakStyle = lineEnd > lineStart ? styles[size_t(lineEnd - 1)]
                                                    : static_cast<unsigned char>(LineBreakStyle(state));
        for (long i = lineEnd; i < nextStart; ++i)
            styles[size_t(i)] = breakStyle;
        // Stored so that a later call starting at the next line resumes from this state.
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, (unsigned long)line, long(state));
    }
    FLastStyledLines = lastLine - firstLine + 1;
    FTotalStyledLines += FLastStyledLines;

    // The whole range is styled in one call, with one style byte per text byte, starting at the
    // first line's start.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, (unsigned long)startPos, 0L);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(length),
                      reinterpret_cast<const char *>(styles.data()));
}

void TTextLexer::setEditor(QsciScintilla *AEditor)
{
    QsciLexerCustom::setEditor(AEditor);
    if (AEditor)
        AEditor->SendScintilla(QsciScintillaBase::SCI_SETIDLESTYLING,
                               (unsigned long)QsciScintillaBase::SC_IDLESTYLING_TOVISIBLE);
}

QString TTextLexer::description(int AStyle) const
{
    return StyleName(AStyle);
}

QColor TTextLexer::defaultColor(int AStyle) const
{
    // A style with no scheme element is drawn in black.
    if (const THighlightElement *e = ElementOfStyle(AStyle))
        return e->Foreground;
    return QColor(Qt::black);
}

QFont TTextLexer::defaultFont(int AStyle) const
{
    QFont f = FBaseFont;
    if (const THighlightElement *e = ElementOfStyle(AStyle)) {
        f.setBold(e->Bold);
        f.setItalic(e->Italic);
        f.setUnderline(e->Underline);
    }
    return f;
}

// Every style shares the one background colour.
QColor TTextLexer::defaultPaper(int) const
{
    return FBackground;
}

void TTextLexer::SetBaseFont(const QFont &AFont)
{
    FBaseFont = AFont;
    ApplyStyles();
}

void TTextLexer::SetBackground(const QColor &AColor)
{
    // An invalid colour keeps the previous background, but the styles are still reapplied.
    if (AColor.isValid())
        FBackground = AColor;
    ApplyStyles();
}

void TTextLexer::ApplyStyles()
{
    setDefaultFont(FBaseFont);
    setDefaultPaper(FBackground);
    setDefaultColor(QColor(Qt::black));
    // Only the styles the subclass lists get explicit settings; all others fall back on the
    // defaults set just above.
    for (int style : UsedStyles()) {
        setColor(defaultColor(style), style);
        setFont(defaultFont(style), style);
        setPaper(FBackground, style);
    }
}
