/*
 * Line-based editing commands over a QScintilla editor. Each reads lines through LineText and
 * writes them back through ReplaceLineText or a target replacement given in UTF-8 byte positions.
 * The block commands share one pattern: readSelection records anchor, caret and line range, the
 * edits run inside one beginUndoAction/endUndoAction pair, and restoreSelection then rebuilds the
 * selection with columns clamped to the edited lines. Go-to-line and the navigator jumps turn
 * 1-based line numbers into clamped 0-based ones, and the key tests ignore the keypad modifier.
 */
#include "EditorCommands.h"

#include <Qsci/qsciscintilla.h>

#include <QInputDialog>
#include <QKeyEvent>
#include <QUuid>

#include <algorithm>

namespace EditorCommands {

namespace {

// Anchor and caret as line/index pairs, kept so the selection can be rebuilt after the lines have
// changed length; FirstLine..LastLine is an inclusive range.
struct TSelectionState
{
    bool HasSelection = false;
    int AnchorLine = 0, AnchorIndex = 0;
    int CaretLine = 0, CaretIndex = 0;
    int FirstLine = 0, LastLine = 0; // the lines a command works on
};

TSelectionState readSelection(const QsciScintilla *AEditor, bool AExcludeEndAtColumnOne)
{
    TSelectionState s;
    const int anchor = int(AEditor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR));
    const int caret = int(AEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    AEditor->lineIndexFromPosition(anchor, &s.AnchorLine, &s.AnchorIndex);
    AEditor->lineIndexFromPosition(caret, &s.CaretLine, &s.CaretIndex);
    s.HasSelection = anchor != caret;
    if (!s.HasSelection) {
        s.FirstLine = s.LastLine = s.CaretLine;
        return s;
    }
    const bool anchorFirst = anchor < caret;
    s.FirstLine = anchorFirst ? s.AnchorLine : s.CaretLine;
    s.LastLine = anchorFirst ? s.CaretLine : s.AnchorLine;
    const int endIndex = anchorFirst ? s.CaretIndex : s.AnchorIndex;
    if (AExcludeEndAtColumnOne && endIndex == 0 && s.LastLine > s.FirstLine)
        --s.LastLine;
    return s;
}

// Indexes saved before an edit may lie past the end of a line that got shorter; this keeps them
// within 0..length.
int clampIndex(const QsciScintilla *AEditor, int ALine, int AIndex)
{
    return std::clamp(AIndex, 0, int(LineText(AEditor, ALine).size()));
}

void restoreSelection(QsciScintilla *AEditor, const TSelectionState &AState)
{
    if (AState.HasSelection)
        AEditor->setSelection(AState.AnchorLine, clampIndex(AEditor, AState.AnchorLine, AState.AnchorIndex),
                              AState.CaretLine, clampIndex(AEditor, AState.CaretLine, AState.CaretIndex));
    else
        AEditor->setCursorPosition(AState.CaretLine, clampIndex(AEditor, AState.CaretLine, AState.CaretIndex));
}

// Every character up to code 32 counts as blank, so a line of spaces, tabs or control characters
// is blank.
bool isBlankLine(const QString &ALine)
{
    for (QChar c : ALine)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Only blanks and tabs count here, unlike in isBlankLine.
int leadingWhitespace(const QString &ALine)
{
    int i = 0;
    while (i < ALine.size() && (ALine.at(i) == u' ' || ALine.at(i) == u'\t'))
        ++i;
    return i;
}

} // namespace

QStringList Lines(const QsciScintilla *AEditor)
{
    QStringList lines;
    const int count = AEditor->lines();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << LineText(AEditor, i);
    return lines;
}

// QScintilla's line text carries its line break; CR and LF are both stripped, so a CR LF line
// loses both characters.
QString LineText(const QsciScintilla *AEditor, int ALine)
{
    QString text = AEditor->text(ALine);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// Finds the common prefix and suffix of the old and new text and replaces only the middle, so the
// undo step covers just the change. Example: "abcXdef" to "abcYZdef" gives prefix 3 and suffix 3,
// so "X" is replaced by "YZ". The suffix is limited to limit - prefix, so prefix and suffix never
// overlap.
void ReplaceTextUndoable(QsciScintilla *AEditor, const QString &AText)
{
    const QString old = AEditor->text();
    const qsizetype limit = qMin(old.size(), AText.size());
    qsizetype prefix = 0;
    while (prefix < limit && old.at(prefix) == AText.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < limit - prefix && old.at(old.size() - 1 - suffix) == AText.at(AText.size() - 1 - suffix))
        ++suffix;
    // Never split a surrogate pair or a CR LF pair at either edge.
    while (prefix > 0 && (old.at(prefix - 1).isHighSurrogate() || old.at(prefix - 1) == u'\r'))
        --prefix;
    while (suffix > 0 && (old.at(old.size() - suffix).isLowSurrogate() || old.at(old.size() - suffix) == u'\n'))
        --suffix;
    // Identical texts: nothing to do, and no empty undo step is recorded.
    if (prefix == old.size() && prefix == AText.size())
        return;
    // The editor counts in UTF-8 bytes.
    const long start = long(QStringView(old).left(prefix).toUtf8().size());
    const long end = long(old.size() - suffix > prefix ? start + QStringView(old).mid(prefix, old.size() - suffix - prefix).toUtf8().size() : start);
    const QByteArray middle = QStringView(AText).mid(prefix, AText.size() - suffix - prefix).toUtf8();
    AEditor->beginUndoAction();
    AEditor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    AEditor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(middle.size()), middle.constData());
    AEditor->endUndoAction();
}

// Replaces from the line's start to its end position before the break, so the line break stays. It
// opens no undo action of its own; the callers wrap it in one.
void ReplaceLineText(QsciScintilla *AEditor, int ALine, const QString &AText)
{
    const long start = AEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)ALine);
    const long end = AEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)ALine);
    const QByteArray utf8 = AText.toUtf8();
    AEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, (unsigned long)start);
    AEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, (unsigned long)end);
    AEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
}

// Two passes: the first decides the direction over the whole range, the second edits. A range of
// only blank lines counts as all commented, so nothing is added. Prefixes are asked for with
// 1-based numbers (line + 1).
void ToggleComment(QsciScintilla *AEditor, const std::function<QString(int)> &APrefixOfLine)
{
    if (!AEditor)
        return;
    const TSelectionState sel = readSelection(AEditor, true);

    bool allCommented = true;
    for (int line = sel.FirstLine; line <= sel.LastLine && allCommented; ++line) {
        const QString text = LineText(AEditor, line);
        if (!isBlankLine(text) && !text.startsWith(APrefixOfLine(line + 1)))
            allCommented = false;
    }

    AEditor->beginUndoAction();
    for (int line = sel.FirstLine; line <= sel.LastLine; ++line) {
        const QString text = LineText(AEditor, line);
        const QString prefix = APrefixOfLine(line + 1);
        QString changed = text;
        if (allCommented) {
            // For non-blank lines the first pass proved the line starts with the prefix, so at is
            // 0 there.
            const int at = text.indexOf(prefix);
            if (at >= 0)
                changed.remove(at, prefix.size());
        } else if (!isBlankLine(text)) {
            changed = prefix + text;
        }
        if (changed != text)
            ReplaceLineText(AEditor, line, changed);
    }
    AEditor->endUndoAction();

    restoreSelection(AEditor, sel);
    // Without a selection the caret steps down a line, keeping its column where the next line
    // allows, so repeated presses work through consecutive lines; on the last line it stays.
    if (!sel.HasSelection && sel.CaretLine + 1 < AEditor->lines())
        AEditor->setCursorPosition(sel.CaretLine + 1, clampIndex(AEditor, sel.CaretLine + 1, sel.CaretIndex));
}

void ToggleComment(QsciScintilla *AEditor, const QString &APrefix)
{
    ToggleComment(AEditor, [&APrefix](int) { return APrefix; });
}

void BlockIndent(QsciScintilla *AEditor, int ATabWidth)
{
    if (!AEditor)
        return;
    const TSelectionState sel = readSelection(AEditor, false);
    // The indent is ATabWidth blanks, never tabs; a negative width gives an empty indent.
    const QString indent(std::max(0, ATabWidth), u' ');
    AEditor->beginUndoAction();
    for (int line = sel.FirstLine; line <= sel.LastLine; ++line)
        ReplaceLineText(AEditor, line, indent + LineText(AEditor, line));
    AEditor->endUndoAction();
    restoreSelection(AEditor, sel);
}

void BlockUnindent(QsciScintilla *AEditor, int ATabWidth)
{
    if (!AEditor)
        return;
    const TSelectionState sel = readSelection(AEditor, false);
    const QString indent(std::max(0, ATabWidth), u' ');
    AEditor->beginUndoAction();
    for (int line = sel.FirstLine; line <= sel.LastLine; ++line) {
        const QString text = LineText(AEditor, line);
        // A line starting with the full indent loses exactly that; otherwise all its leading
        // blanks and tabs go, e.g. with width 4, "  x" becomes "x".
        const QString changed = text.startsWith(indent) ? text.mid(indent.size()) : text.mid(leadingWhitespace(text));
        if (changed != text)
            ReplaceLineText(AEditor, line, changed);
    }
    AEditor->endUndoAction();
    restoreSelection(AEditor, sel);
}

// Copies only the leading whitespace of the line above; the text already on the caret's line stays
// after it. Nothing happens on the first line or under an unindented line.
void IndentNewLine(QsciScintilla *AEditor)
{
    if (!AEditor)
        return;
    int line = 0, index = 0;
    AEditor->getCursorPosition(&line, &index);
    if (line <= 0)
        return;
    const QString above = LineText(AEditor, line - 1);
    const QString lead = above.left(leadingWhitespace(above));
    if (lead.isEmpty())
        return;
    AEditor->insertAt(lead, line, 0);
    AEditor->setCursorPosition(line, int(lead.size()));
}

// EolMac ends lines with a lone CR; CR LF and LF both end with LF, so the default covers them.
bool IsLineBreakAdded(const QsciScintilla *AEditor, int ACharAdded)
{
    switch (AEditor->eolMode()) {
    case QsciScintilla::EolMac:
        return ACharAdded == '\r';
    default:
        return ACharAdded == '\n';
    }
}

bool ApplyGoToLineAnswer(QsciScintilla *AEditor, const QString &AAnswer)
{
    bool ok = false;
    const int number = AAnswer.trimmed().toInt(&ok);
    if (!AEditor || !ok || number == -1)
        return false;
    // max(1, lines()) keeps the clamp range valid in an empty editor.
    const int line = std::clamp(number, 1, std::max(1, AEditor->lines())) - 1;
    int oldLine = 0, oldIndex = 0;
    AEditor->getCursorPosition(&oldLine, &oldIndex);
    AEditor->setCursorPosition(line, clampIndex(AEditor, line, oldIndex));
    AEditor->ensureLineVisible(line);
    return true;
}

void GoToLine(QsciScintilla *AEditor, QWidget *AParent)
{
    if (!AEditor)
        return;
    int line = 0, index = 0;
    AEditor->getCursorPosition(&line, &index);
    bool ok = false;
    // The current line, 1-based, is the default answer; a cancelled dialog changes nothing.
    const QString answer = QInputDialog::getText(AParent, QCoreApplication::translate("EditorCommands", "转到行"),
                                                 QCoreApplication::translate("EditorCommands", "行数:"),
                                                 QLineEdit::Normal, QString::number(line + 1), &ok);
    if (ok)
        ApplyGoToLineAnswer(AEditor, answer);
}

QString NewGuidText()
{
    // WithBraces gives the 8-4-4-4-12 form in braces; toUpper makes the hex digits upper-case.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void InsertGuid(QsciScintilla *AEditor)
{
    // With no selection, replaceSelectedText inserts at the caret.
    if (AEditor)
        AEditor->replaceSelectedText(NewGuidText());
}

void JumpToLine(QsciScintilla *AEditor, int ALine1, int ATopLine1, int AColumn)
{
    if (!AEditor)
        return;
    const int line = std::clamp(ALine1, 1, std::max(1, AEditor->lines())) - 1;
    AEditor->setCursorPosition(line, clampIndex(AEditor, line, AColumn));
    AEditor->setFirstVisibleLine(std::max(0, ATopLine1 - 1));
}

void JumpFromNavigator(QsciScintilla *AEditor, int ALine1)
{
    // The top line is five lines above the target, so the target shows as the sixth visible line,
    // or nearer the top when it lies within the first five lines.
    JumpToLine(AEditor, ALine1, std::max(1, ALine1 - 5), 0);
}

bool IsCommentKey(const QKeyEvent *AEvent)
{
    // Masking the keypad modifier lets the keypad slash count; any other modifier, such as Shift,
    // makes the test fail.
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    return AEvent->key() == Qt::Key_Slash && mods == Qt::ControlModifier;
}

bool IsCtrlEnterKey(const QKeyEvent *AEvent)
{
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    return (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && mods == Qt::ControlModifier;
}

} // namespace EditorCommands
