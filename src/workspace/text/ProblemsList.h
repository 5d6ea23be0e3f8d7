// The problems the live checker found: the list under the script editor and
// the marks in the editor (an indicator under the offending text where its
// column is known, a margin mark otherwise) with the messages as hover text.
#pragma once

#include "LiveCheck.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QsciScintilla;

class TProblemsList : public QWidget
{
    Q_OBJECT
public:
    explicit TProblemsList(QWidget *AParent = nullptr);

    void SetProblems(const TProblemList &AProblems, const QString &ANotice);
    const TProblemList &Problems() const { return FProblems; }
    QTreeWidget *Tree() const { return FTree; }
    QLabel *NoticeLabel() const { return FNotice; }

Q_SIGNALS:
    // A click or Enter on a row.
    void problemActivated(const TProblem &AProblem);

private:
    QLabel *FNotice = nullptr;
    QTreeWidget *FTree = nullptr;
    TProblemList FProblems;
};

namespace ProblemMarks {

// Indicator and marker numbers the marks use.
constexpr int ErrorIndicator = 20;
constexpr int WarningIndicator = 21;
constexpr int ErrorMarker = 10;
constexpr int WarningMarker = 11;

// Defines the indicators and margin markers once per editor.
void Prepare(QsciScintilla *AEditor);
// Replaces the marks with those of AProblems' main-script lines.
void Apply(QsciScintilla *AEditor, const TProblemList &AProblems);
// The messages of the problems on the 0-based ALine, one a line (empty: none).
QString HoverText(const TProblemList &AProblems, int ALine);
// Puts the caret on the problem's line (and its text, when known).
void Reveal(QsciScintilla *AEditor, const TProblem &AProblem);

} // namespace ProblemMarks
