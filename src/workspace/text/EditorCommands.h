// Editing commands over a QScintilla editor: comment/uncomment, block
// indent and unindent, the indent of a new line, go to line, insert GUID and
// the jumps of the navigators. Lines are 0-based here as in QScintilla
// unless a name says otherwise; columns are character indexes.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QWidget;
class QsciScintilla;

namespace EditorCommands {

// The editor's lines without their line breaks.
QStringList Lines(const QsciScintilla *AEditor);
// One line without its line break.
QString LineText(const QsciScintilla *AEditor, int ALine);
// Replaces one line's text (not its line break) without moving the view.
void ReplaceLineText(QsciScintilla *AEditor, int ALine, const QString &AText);
// Makes the editor's whole text AText by replacing only the part that differs, as one
// undoable step (the editor's own setText forgets the undo history).
void ReplaceTextUndoable(QsciScintilla *AEditor, const QString &AText);

// Comment/uncomment the selected lines (the caret line without a
// selection). APrefixOfLine answers the prefix of a 1-based line ("//" or
// ";"). When every non-blank line starts with its prefix the prefixes are
// removed, otherwise put in front of every non-blank line; one undo step.
// The selection is restored; without one the caret moves one line down.
void ToggleComment(QsciScintilla *AEditor, const std::function<QString(int ALine1)> &APrefixOfLine);
void ToggleComment(QsciScintilla *AEditor, const QString &APrefix);

// Block indent / unindent by ATabWidth blanks over the selected lines (the
// caret line without a selection); unindent removes the indent where a line
// starts with it and every leading blank and tab elsewhere.
void BlockIndent(QsciScintilla *AEditor, int ATabWidth);
void BlockUnindent(QsciScintilla *AEditor, int ATabWidth);

// After a line break was typed: puts the leading tabs and blanks of the
// line above in front of the caret's line and the caret after them.
void IndentNewLine(QsciScintilla *AEditor);
// Whether ACharAdded (from SCN_CHARADDED) completes a line break in the
// editor's end-of-line mode (the last character of CR LF, LF or CR).
bool IsLineBreakAdded(const QsciScintilla *AEditor, int ACharAdded);

// Go to line: AAnswer is the user's answer; a whole number other than -1
// becomes the caret line (limited to the text). Answers whether it moved.
bool ApplyGoToLineAnswer(QsciScintilla *AEditor, const QString &AAnswer);
// The input box "转到行" / "行数:" with the caret line as default.
void GoToLine(QsciScintilla *AEditor, QWidget *AParent);

// A new GUID in the registry form: braces, upper-case hex, 8-4-4-4-12.
QString NewGuidText();
// Replaces the selection with a new GUID.
void InsertGuid(QsciScintilla *AEditor);

// Puts the caret on the 1-based ALine1 (column AColumn) and makes
// ATopLine1 the first visible line.
void JumpToLine(QsciScintilla *AEditor, int ALine1, int ATopLine1, int AColumn = 0);
// A navigator click: caret on the line, column 1, the line 6th from the top.
void JumpFromNavigator(QsciScintilla *AEditor, int ALine1);

// Ctrl+"/" on the main keyboard or on the keypad.
bool IsCommentKey(const QKeyEvent *AEvent);
// Ctrl+Enter (either Enter key).
bool IsCtrlEnterKey(const QKeyEvent *AEvent);

} // namespace EditorCommands
