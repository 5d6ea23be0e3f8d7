/*
 * Lists a checker's problems in a three-column tree with a notice label above it, and marks the
 * same problems in a QScintilla editor. The widget keeps its own copy of the list in row order, so
 * an activated row maps back to its TProblem. Prepare defines the indicators and margin markers
 * once per editor. Apply clears all marks and draws them again for the whole list, and HoverText
 * and Reveal serve tooltips and jumps. Only problems whose File is empty, meaning the main script,
 * are marked in the editor.
 */
#include "ProblemsList.h"

#include "EditorCommands.h"
#include "PlainText.h"

#include <Qsci/qsciscintilla.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The margin number that holds the error and warning circles.
constexpr int kSymbolMargin = 1;
// One bit for each marker number, in the form Scintilla's margin marker mask expects.
constexpr int kMarkerMask = (1 << ProblemMarks::ErrorMarker) | (1 << ProblemMarks::WarningMarker);

bool IsError(const TProblem &AProblem) { return AProblem.Severity == TProblem::TSeverity::Error; }

} // namespace

TProblemsList::TProblemsList(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("problemsList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FNotice = new QLabel(this);
    FNotice->setObjectName(QStringLiteral("problemsNotice"));
    FNotice->setTextFormat(Qt::PlainText);
    FNotice->setWordWrap(true);
    FNotice->setVisible(false);
    layout->addWidget(FNotice);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("problemsTree"));
    FTree->setRootIsDecorated(false);
    FTree->setUniformRowHeights(true);
    FTree->setHeaderLabels({tr("严重性"), tr("行"), tr("消息")});
    FTree->header()->setStretchLastSection(true);
    FTree->setColumnWidth(0, 70);
    FTree->setColumnWidth(1, 60);
    layout->addWidget(FTree, 1);
    // itemActivated covers Enter and double clicks; a single click jumps too.
    auto activate = [this](QTreeWidgetItem *AItem) {
        // Rows are added in the same order as FProblems, so the row index is the problem's index;
        // a row outside the list is ignored.
        const int row = FTree->indexOfTopLevelItem(AItem);
        if (row >= 0 && row < FProblems.size())
            emit problemActivated(FProblems.at(row));
    };
    connect(FTree, &QTreeWidget::itemActivated, this, activate);
    connect(FTree, &QTreeWidget::itemClicked, this, activate);
}

void TProblemsList::SetProblems(const TProblemList &AProblems, const QString &ANotice)
{
    FNotice->setText(ANotice);
    FNotice->setVisible(!ANotice.isEmpty());
    // The list is stored before the rows are rebuilt, so that activation indices match the new
    // rows.
    FProblems = AProblems;
    FTree->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QList<QTreeWidgetItem *> items;
    items.reserve(AProblems.size());
    for (const TProblem &p : AProblems) {
        // Gives "12", "File:12" for a problem in another file, only the file name when Line1 is 0,
        // or an empty cell when both are missing.
        QString line = p.Line1 > 0 ? QString::number(p.Line1) : QString();
        if (!p.File.isEmpty())
            line = p.File + (line.isEmpty() ? QString() : QStringLiteral(":") + line);
        auto *item = new QTreeWidgetItem({IsError(p) ? tr("错误") : tr("警告"), line,
                                          QString(p.Message).replace(QLatin1Char('\n'), QLatin1Char(' '))});
        item->setIcon(0, IsError(p) ? errorIcon : warningIcon);
        item->setToolTip(2, PlainText::ToolTip(p.Message));
        items.append(item);
    }
    FTree->addTopLevelItems(items);
}

namespace ProblemMarks {

void Prepare(QsciScintilla *AEditor)
{
    AEditor->indicatorDefine(QsciScintilla::SquiggleIndicator, ErrorIndicator);
    AEditor->setIndicatorForegroundColor(QColor(0xd0, 0x20, 0x20), ErrorIndicator);
    AEditor->indicatorDefine(QsciScintilla::SquiggleIndicator, WarningIndicator);
    AEditor->setIndicatorForegroundColor(QColor(0xc0, 0x90, 0x00), WarningIndicator);
    AEditor->markerDefine(QsciScintilla::Circle, ErrorMarker);
    AEditor->setMarkerBackgroundColor(QColor(0xd0, 0x20, 0x20), ErrorMarker);
    AEditor->markerDefine(QsciScintilla::Circle, WarningMarker);
    AEditor->setMarkerBackgroundColor(QColor(0xe0, 0xb0, 0x00), WarningMarker);
    // The bits are ORed into the existing mask, so other markers in that margin still show.
    AEditor->setMarginMarkerMask(kSymbolMargin, AEditor->marginMarkerMask(kSymbolMargin) | kMarkerMask);
}

void Apply(QsciScintilla *AEditor, const TProblemList &AProblems)
{
    // Both indicators and all markers are cleared over the whole text first, so marks from an
    // earlier list disappear; passing an empty list clears everything.
    const int lines = AEditor->lines();
    const long length = AEditor->length();
    AEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, ErrorIndicator);
    AEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0, length);
    AEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, WarningIndicator);
    AEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0, length);
    AEditor->markerDeleteAll(ErrorMarker);
    AEditor->markerDeleteAll(WarningMarker);
    bool anyMarker = false;
    for (const TProblem &p : AProblems) {
        // Skips problems in other files, those without a line, and those past the last line, for
        // example when the text got shorter after the check.
        if (!p.File.isEmpty() || p.Line1 < 1 || p.Line1 > lines)
            continue;
        const int line = p.Line1 - 1;
        // A problem with a known column and length gets a squiggle under that text; otherwise it
        // gets a circle in the margin.
        if (p.Column >= 0 && p.Length > 0) {
            AEditor->fillIndicatorRange(line, p.Column, line, p.Column + p.Length,
                                        IsError(p) ? ErrorIndicator : WarningIndicator);
        } else {
            AEditor->markerAdd(line, IsError(p) ? ErrorMarker : WarningMarker);
            anyMarker = true;
        }
    }
    // The symbol margin shows only while there is a mark in it.
    AEditor->setMarginWidth(kSymbolMargin, anyMarker ? 14 : 0);
}

// ALine is 0-based and Line1 is 1-based, so ALine 4 matches Line1 5. Several problems on one line
// are joined with line breaks, and the result is empty when there are none.
QString HoverText(const TProblemList &AProblems, int ALine)
{
    QStringList texts;
    for (const TProblem &p : AProblems)
        if (p.File.isEmpty() && p.Line1 == ALine + 1)
            texts << (IsError(p) ? QCoreApplication::translate("TProblemsList", "错误：")
                                 : QCoreApplication::translate("TProblemsList", "警告："))
                         + p.Message;
    return texts.join(QLatin1Char('\n'));
}

void Reveal(QsciScintilla *AEditor, const TProblem &AProblem)
{
    if (AProblem.Line1 < 1)
        return;
    // A line past the end goes to the last line: Line1 120 in a 100-line text gives line index 99.
    const int line = qMin(AProblem.Line1, AEditor->lines()) - 1;
    AEditor->ensureLineVisible(line);
    // Selects the offending text when its place is known; otherwise puts the cursor at the start
    // of the line.
    if (AProblem.Column >= 0 && AProblem.Length > 0)
        AEditor->setSelection(line, AProblem.Column, line, AProblem.Column + AProblem.Length);
    else
        AEditor->setCursorPosition(line, 0);
    AEditor->setFocus();
}

} // namespace ProblemMarks
