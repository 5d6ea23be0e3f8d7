/*
 * Runs find and replace on a QsciScintilla using one TTextSearchState that is passed to every
 * call. ShowSearchDialog loads that state into the dialog, writes the confirmed choices back and
 * runs the first DoSearch; later searches call DoSearch or FindNext with the same state. DoSearch
 * searches the editor text as a QString, so it converts Scintilla byte positions to UTF-16 offsets
 * and back. It collects the matches within a range, then either selects one of them or replaces
 * them all in a single target replacement.
 */
#include "TextSearch.h"

#include "PlainText.h"
#include "TextSearchDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace TextSearch {

namespace {

// Start and End are UTF-16 offsets into the editor text; Replacement is the text to insert and
// stays empty in find mode.
struct TMatch
{
    int Start = 0;
    int End = 0;
    QString Replacement;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Either end of the text counts as a boundary. For example, "foo" in "a foo_b" is rejected because
// the underscore after it is a word character.
bool isWholeWord(const QString &AText, int AStart, int AEnd)
{
    if (AStart > 0 && isWordChar(AText.at(AStart - 1)))
        return false;
    if (AEnd < AText.size() && isWordChar(AText.at(AEnd)))
        return false;
    return true;
}

// "$1" and "\1" stand for captured groups, "\n" and "\t" for a line break
// and a tab, "\\" for a backslash.
QString expandReplacement(const QString &AReplace, const QRegularExpressionMatch &AMatch)
{
    QString result;
    for (int i = 0; i < AReplace.size(); ++i) {
        const QChar c = AReplace.at(i);
        const QChar next = i + 1 < AReplace.size() ? AReplace.at(i + 1) : QChar();
        // Only one digit is read, so "$12" gives group 1 followed by a literal "2"; a group the
        // pattern does not have gives empty text.
        if ((c == u'$' || c == u'\\') && next.isDigit()) {
            result += AMatch.captured(next.digitValue());
            ++i;
        } else if (c == u'\\' && next == u'n') {
            result += u'\n';
            ++i;
        } else if (c == u'\\' && next == u't') {
            result += u'\t';
            ++i;
        } else if (c == u'\\' && next == u'\\') {
            result += u'\\';
            ++i;
        } else {
            // Anything else, including a lone backslash or a "$" before a non-digit, is copied
            // literally.
            result += c;
        }
    }
    return result;
}

long positionOfOffset(const QsciScintilla *AEditor, int AOffset)
{
    // Scintilla positions count bytes, while QString offsets count UTF-16 units; counting from
    // position 0 converts one into the other. In UTF-8, for example, "é" is one unit but two
    // bytes.
    return AEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0UL, long(AOffset));
}

int offsetOfPosition(const QsciScintilla *AEditor, long APosition)
{
    return int(AEditor->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, 0UL, APosition));
}

} // namespace

QString InitialSearchText(const QsciScintilla *AEditor)
{
    if (!AEditor)
        return QString();
    if (AEditor->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        AEditor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // A selection spanning lines falls back to the word at the caret.
        if (lineFrom == lineTo)
            return AEditor->selectedText();
    }
    int line = 0, index = 0;
    AEditor->getCursorPosition(&line, &index);
    return AEditor->wordAtLineIndex(line, index);
}

bool ShowSearchDialog(QsciScintilla *AEditor, bool AReplace, TTextSearchState &AState, QWidget *AParent,
                      const std::function<int(TTextSearchDialog &)> &AExec)
{
    if (!AEditor)
        return false;
    // The unique_ptr deletes the dialog on every return path.
    std::unique_ptr<TTextSearchDialog> dialog(AReplace ? new TTextReplaceDialog(AParent)
                                                       : new TTextSearchDialog(AParent));
    dialog->SetSearchBackwards(AState.Backwards);
    dialog->SetSearchCaseSensitive(AState.CaseSensitive);
    dialog->SetSearchFromCursor(AState.FromCaret);
    dialog->SetSearchInSelectionOnly(AState.SelectionOnly);
    dialog->SetSearchWholeWords(AState.WholeWords);
    dialog->SetSearchRegularExpression(AState.RegularExpression);
    dialog->SetSearchTextHistory(AState.SearchHistory);
    QString text = AState.SearchText;
    if (AState.TextFromEditor) {
        // No word at the caret keeps the remembered text.
        const QString fromEditor = InitialSearchText(AEditor);
        if (!fromEditor.isEmpty())
            text = fromEditor;
    }
    dialog->SetSearchText(text);
    auto *replaceDialog = qobject_cast<TTextReplaceDialog *>(dialog.get());
    if (replaceDialog) {
        replaceDialog->SetReplaceTextHistory(AState.ReplaceHistory);
        replaceDialog->SetReplaceText(AState.ReplaceText);
    }
    // The search text starts fully selected, so typing replaces it.
    dialog->cbSearchText->lineEdit()->selectAll();

    const int result = AExec ? AExec(*dialog) : dialog->exec();
    // A cancelled dialog leaves the state untouched.
    if (result != QDialog::Accepted)
        return false;

    AState.Backwards = dialog->SearchBackwards();
    AState.CaseSensitive = dialog->SearchCaseSensitive();
    AState.FromCaret = dialog->SearchFromCursor();
    AState.SelectionOnly = dialog->SearchInSelectionOnly();
    AState.WholeWords = dialog->SearchWholeWords();
    AState.RegularExpression = dialog->SearchRegularExpression();
    AState.SearchText = dialog->SearchText();
    AState.SearchHistory = dialog->SearchTextHistory();
    if (replaceDialog) {
        AState.ReplaceText = replaceDialog->ReplaceText();
        AState.ReplaceHistory = replaceDialog->ReplaceTextHistory();
    }

    // The first search follows the from-caret option. After it, searching always continues from
    // the caret, which now sits at the match. With empty search text nothing runs, and
    // SearchFromCaret simply mirrors the option.
    AState.SearchFromCaret = AState.FromCaret;
    if (!AState.SearchText.isEmpty()) {
        DoSearch(AEditor, AReplace, AState.Backwards, AState);
        AState.SearchFromCaret = true;
    }
    return true;
}

TResult DoSearch(QsciScintilla *AEditor, bool AReplace, bool ABackwards, const TTextSearchState &AState,
                 bool AReportErrors, int *ACount)
{
    if (ACount)
        *ACount = 0;
    if (!AEditor || AState.SearchText.isEmpty())
        return TResult::NotFound;

    std::optional<QRegularExpression> expression;
    if (AState.RegularExpression) {
        // MultilineOption lets ^ and $ match at every line start and end.
        QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
        if (!AState.CaseSensitive)
            options |= QRegularExpression::CaseInsensitiveOption;
        expression.emplace(AState.SearchText, options);
        if (!expression->isValid()) {
            if (AReportErrors)
                PlainText::ShowMessage(AEditor->window(), QMessageBox::Warning,
                                       QCoreApplication::translate("TextSearch", "查找文本"),
                                       QCoreApplication::translate("TextSearch", "正则表达式 \"%1\" 无效: %2")
                                           .arg(AState.SearchText, expression->errorString()));
            return TResult::InvalidExpression;
        }
    }

    const QString text = AEditor->text();
    const long anchorPos = AEditor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caretPos = AEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int anchor = offsetOfPosition(AEditor, anchorPos);
    // With no selection the second conversion is skipped, because caret and anchor are the same.
    const int caret = caretPos == anchorPos ? anchor : offsetOfPosition(AEditor, caretPos);
    const int selStart = std::min(anchor, caret);
    const int selEnd = std::max(anchor, caret);

    // The searched range: the selection (selection only) or the whole text,
    // cut at the caret when searching from it.
    int from = 0;
    int to = int(text.size());
    // An empty selection falls through to the caret or whole-text range.
    if (AState.SelectionOnly && selStart != selEnd) {
        from = selStart;
        to = selEnd;
    } else if (AState.SearchFromCaret) {
        if (ABackwards)
            to = caret;
        else
            from = caret;
    }

    // A forward find needs only the first match. A backwards find wants the last match before the
    // caret and so collects them all, and replace needs every match.
    const bool wantAll = AReplace || ABackwards;
    std::vector<TMatch> matches;
    auto accept = [&](int AStart, int AEnd) {
        // Rejects empty matches (a pattern like "a*" matching nothing) and matches running past
        // to. The globalMatch scan is bounded only by from, so this check is what enforces the end
        // of the range.
        return AEnd > AStart && AEnd <= to && (!AState.WholeWords || isWholeWord(text, AStart, AEnd));
    };
    if (expression) {
        auto it = expression->globalMatch(text, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Matches arrive in order of their start, so the first one starting at or past to ends
            // the scan.
            if (m.capturedStart() >= to)
                break;
            if (!accept(int(m.capturedStart()), int(m.capturedEnd())))
                continue;
            matches.push_back({int(m.capturedStart()), int(m.capturedEnd()),
                               AReplace ? expandReplacement(AState.ReplaceText, m) : QString()});
            if (!wantAll)
                break;
        }
    } else {
        const Qt::CaseSensitivity cs = AState.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const int length = int(AState.SearchText.size());
        int at = from;
        while (true) {
            at = int(text.indexOf(AState.SearchText, at, cs));
            if (at < 0 || at + length > to)
                break;
            if (accept(at, at + length)) {
                matches.push_back({at, at + length, AState.ReplaceText});
                if (!wantAll)
                    break;
                // After an accepted match the scan skips past it, so matches never overlap: "aa"
                // in "aaa" is found once, at offset 0. A rejected candidate advances only one
                // character, so overlapping candidates are still tried.
                at += length;
            } else {
                ++at;
            }
        }
    }

    if (matches.empty()) {
        QApplication::beep();
        const long collapse = ABackwards ? std::min(anchorPos, caretPos) : std::max(anchorPos, caretPos);
        AEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)collapse, collapse);
        return TResult::NotFound;
    }

    if (!AReplace) {
        // Searching backwards, the range ends at the caret, so the last match is the nearest one
        // before it.
        const TMatch &m = ABackwards ? matches.back() : matches.front();
        const long start = positionOfOffset(AEditor, m.Start);
        const long end = positionOfOffset(AEditor, m.End);
        // Backwards the caret sits at the start, so the next search goes on
        // before this match.
        if (ABackwards)
            AEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)end, start);
        else
            AEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)start, end);
        return TResult::Found;
    }

    // Replace every match in one edit (one undo step).
    const int spanStart = matches.front().Start;
    const int spanEnd = matches.back().End;
    QString replaced;
    int last = spanStart;
    for (const TMatch &m : matches) {
        replaced += QStringView(text).mid(last, m.Start - last);
        replaced += m.Replacement;
        last = m.End;
    }
    const long startPos = positionOfOffset(AEditor, spanStart);
    const long endPos = positionOfOffset(AEditor, spanEnd);
    // SCI_REPLACETARGET is given the byte length explicitly, because target positions are byte
    // positions.
    const QByteArray utf8 = replaced.toUtf8();
    AEditor->beginUndoAction();
    AEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, (unsigned long)startPos);
    AEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, (unsigned long)endPos);
    AEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
    AEditor->endUndoAction();
    // The caret lands after the replaced span forwards and before it backwards, so a repeated
    // search continues beyond it.
    const long caretAfter = ABackwards ? startPos : startPos + utf8.size();
    AEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)caretAfter, caretAfter);
    if (ACount)
        *ACount = int(matches.size());
    return TResult::Found;
}

TResult FindNext(QsciScintilla *AEditor, const TTextSearchState &AState, bool AReportErrors)
{
    return DoSearch(AEditor, false, false, AState, AReportErrors);
}

} // namespace TextSearch
