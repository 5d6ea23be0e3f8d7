// The report-style list of one list page: read-only, whole-row selection,
// an unnamed 24 pixel icon column, the page's columns and selection mode,
// rows produced on demand by TEntryListModel.
#pragma once

#include "EntryListModel.h"
#include "InnoSectionListItem.h"

#include <QList>
#include <QPoint>
#include <QTreeView>

class TInnoScript;

class TEntryListView : public QTreeView
{
    Q_OBJECT
public:
    TEntryListView(TPageId APage, TInnoScript *AScript, QWidget *AParent = nullptr);

    TPageId Page() const { return FModel->Page(); }
    TEntryListModel *Model() const { return FModel; }
    void SetScript(TInnoScript *AScript) { FModel->SetScript(AScript); }

    // Fills the list from the document: the section list(s) are refreshed and
    // the rows rebuilt; the selected row index is kept (lowered to the last
    // row) and on the Files page the top row is scrolled back into place.
    // Never changes the document's changed mark.
    void Refresh();
    // Rebuilds the rows from the section lists as they are and keeps the
    // selected rows (used while moving entries).
    void Reload();

    // The entries of the selected rows in row order, after ApplyClickSelection.
    void GetSelectedEntries(QList<TInnoSectionListItem *> &AList);
    QList<TInnoSectionListItem *> SelectedEntries();
    // Selects only row AIndex, lowered to the last row; -1 or an empty list
    // selects nothing.
    void RestoreItemIndex(int AIndex);
    // Makes row AIndex the top visible row when it exists.
    void ScrollListTo(int AIndex);
    // Reselects the row under the last plain mouse press, if any, and forgets it.
    void ApplyClickSelection();

    // The selected row (the current one when selected, else the first), or -1.
    int ItemIndex() const;
    int TopIndex() const;
    bool HasSelection() const;
    QList<int> SelectedRows() const;
    void SetSelectedRows(const QList<int> &ARows);
    TInnoSectionListItem *EntryAt(int ARow) const { return FModel->EntryAt(ARow); }
    // The entry the script editor's caret follows after a refresh, or nullptr.
    TInnoSectionListItem *FirstRowEntry() const { return FModel->FirstRowEntry(); }
    QPoint DoubleClickPoint() const { return FDoubleClickPoint; }

    // The list font size preference (points); applies to rows and header.
    void SetListFontSize(int APointSize);

Q_SIGNALS:
    void itemSelectionChanged();
    // A click on a row: locate this entry (the first selected one) in the script.
    void entryClicked(TInnoSectionListItem *AEntry);
    // A double click or Enter: the page's edit command.
    void editRequested();
    // The context menu was asked for at a global position (not on listCustomMessages).
    void popupRequested(const QPoint &AGlobalPos);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    // The row at a height, tested near the left edge so that a press anywhere
    // on the row (also right of the last column) counts.
    int RowAtHeight(int AY) const;
    QPoint RowPoint(const QPoint &APos) const;
    void ApplyColumnWidths();

    TEntryListModel *FModel;
    QPoint FDoubleClickPoint{-1, -1};
};

Q_DECLARE_METATYPE(TInnoSectionListItem *)
