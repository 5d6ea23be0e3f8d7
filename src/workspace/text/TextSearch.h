// Find and replace over the text editors: the search state shared by every
// editor for the program's run, the dialog round trip and one search.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QsciScintilla;
class TTextSearchDialog;

struct TTextSearchState
{
    QString SearchText;
    QStringList SearchHistory;
    QString ReplaceText;
    QStringList ReplaceHistory;
    bool Backwards = false;
    bool CaseSensitive = false;
    bool FromCaret = true;
    bool SelectionOnly = false;
    bool WholeWords = false;
    bool RegularExpression = false;
    // Always on: the dialog's search text comes from the editor.
    bool TextFromEditor = true;
    // Whether the next search starts at the caret (the first search after
    // the dialog follows the from-caret option, later ones always do).
    bool SearchFromCaret = true;
};

namespace TextSearch {

enum class TResult { Found, NotFound, InvalidExpression };

// The initial search text: the selection when it lies within one line,
// otherwise the word at the caret (empty when there is none).
QString InitialSearchText(const QsciScintilla *AEditor);

// Shows the find dialog (or the replace dialog) on AEditor with the state,
// stores what the user entered and runs the first search. AExec shows the
// dialog modally (QDialog::exec by default; tests fill it in). Answers
// whether the dialog was confirmed.
bool ShowSearchDialog(QsciScintilla *AEditor, bool AReplace, TTextSearchState &AState, QWidget *AParent = nullptr,
                      const std::function<int(TTextSearchDialog &)> &AExec = {});

// One search with the remembered texts and options. Replace mode replaces
// every occurrence in the searched range without asking. Nothing found:
// a beep, the selection collapses (onto its start when searching
// backwards, onto its end otherwise). An invalid regular expression is
// reported in a message box when AReportErrors. ACount (when given) gets the
// number of replacements.
TResult DoSearch(QsciScintilla *AEditor, bool AReplace, bool ABackwards, const TTextSearchState &AState,
                 bool AReportErrors = true, int *ACount = nullptr);

// "查找下一个(&N)" (F3): forwards, without replacing.
TResult FindNext(QsciScintilla *AEditor, const TTextSearchState &AState, bool AReportErrors = true);

} // namespace TextSearch
