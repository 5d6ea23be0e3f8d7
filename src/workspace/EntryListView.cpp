/*
 * Presents one list page's TEntryListModel as a flat, read-only QTreeView with whole-row
 * selection. Refresh keeps one selected row index across the rebuild, and Reload keeps every
 * selected row and the scroll position. Mouse positions to the right of the last column are moved
 * onto their row before Qt handles them. A plain press is remembered so that GetSelectedEntries
 * can reselect its row through ApplyClickSelection before reading the selection. Clicks, double
 * clicks, Enter and context menu requests are passed on as signals.
 */
#include "EntryListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

// The model is created with the view as its parent, so the view owns it, and it exists before
// setModel below.
TEntryListView::TEntryListView(TPageId APage, TInnoScript *AScript, QWidget *AParent)
    : QTreeView(AParent), FModel(new TEntryListModel(APage, AScript, this))
{
    const TPageDef &Def = PageDef(APage);
    // ListName may be null, and then the object name is left unset.
    if (Def.ListName)
        setObjectName(QString::fromLatin1(Def.ListName));
    setModel(FModel);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);   // keeps 50,000 rows cheap: no per-row measuring
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(Def.MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(false);

    // The selection stays visible while another control has the focus.
    QPalette Pal = palette();
    // The active highlight colours are copied into the inactive group, which is what keeps the
    // selection visible without focus.
    Pal.setColor(QPalette::Inactive, QPalette::Highlight, Pal.color(QPalette::Active, QPalette::Highlight));
    Pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(Pal);

    // This runs after setModel so that the header has the model's column sections to size.
    ApplyColumnWidths();

    // The CustomMessages page gets no context menu; elsewhere the request position is in viewport
    // coordinates and is mapped to global.
    if (APage != TPageId::CustomMessages) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &APos) { Q_EMIT popupRequested(viewport()->mapToGlobal(APos)); });
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Q_EMIT itemSelectionChanged(); });
    // The entry emitted is that of the first selected row, not necessarily the clicked one.
    // Nothing is emitted when the selection is empty or the row has no entry.
    connect(this, &QAbstractItemView::clicked, this, [this] {
        const QList<int> Rows = SelectedRows();
        if (!Rows.isEmpty())
            if (TInnoSectionListItem *E = EntryAt(Rows.first()))
                Q_EMIT entryClicked(E);
    });
}

void TEntryListView::ApplyColumnWidths()
{
    QHeaderView *H = header();
    H->setStretchLastSection(false);
    H->setSectionsMovable(false);
    H->setMinimumSectionSize(16);
    H->setSectionResizeMode(0, QHeaderView::Fixed);
    H->resizeSection(0, 24);
    const QList<TColumnDef> &Columns = PageDef(Page()).Columns;
    for (int I = 0; I < Columns.size(); ++I)
        H->resizeSection(I + 1, Columns.at(I).Width);
}

void TEntryListView::Refresh()
{
    // Both values are read before the model rebuild resets the rows.
    const int Index = ItemIndex();
    const int Top = TopIndex();
    FDoubleClickPoint = QPoint(-1, -1);   // the rows under it are gone
    FModel->Refresh();
    // The old index is clamped to the new row count; for example, index 10 with 8 rows left
    // selects row 7.
    RestoreItemIndex(Index);
    // Only the Files page gets its scroll position back.
    if (Page() == TPageId::Files)
        ScrollListTo(Top);
    // This is emitted whether or not the selection actually changed, so listeners re-read their
    // state after every refresh.
    Q_EMIT itemSelectionChanged();
}

void TEntryListView::Reload()
{
    // Unlike Refresh, this keeps the whole multi-selection by row number.
    const QList<int> Rows = SelectedRows();
    const int Top = TopIndex();
    FDoubleClickPoint = QPoint(-1, -1);
    FModel->Reload();
    // Rows beyond the new row count are dropped by SetSelectedRows.
    SetSelectedRows(Rows);
    ScrollListTo(Top);
    Q_EMIT itemSelectionChanged();
}

void TEntryListView::GetSelectedEntries(QList<TInnoSectionListItem *> &AList)
{
    // This runs first so that the row under a pending plain press is part of the result.
    ApplyClickSelection();
    AList.clear();
    // Rows come in ascending order; rows whose entry no longer exists are skipped.
    for (int Row : SelectedRows())
        if (TInnoSectionListItem *E = EntryAt(Row))
            AList.append(E);
}

QList<TInnoSectionListItem *> TEntryListView::SelectedEntries()
{
    QList<TInnoSectionListItem *> Result;
    GetSelectedEntries(Result);
    return Result;
}

void TEntryListView::RestoreItemIndex(int AIndex)
{
    const int Count = FModel->rowCount();
    // The current index is cleared too, not only the selection.
    if (Count == 0 || AIndex < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex Index = FModel->index(qMin(AIndex, Count - 1), 0);
    // The Rows flag widens the column-0 index to the whole row.
    selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TEntryListView::ScrollListTo(int AIndex)
{
    // Out-of-range rows are ignored, for example a saved top row after the list shrank.
    if (AIndex < 0 || AIndex >= FModel->rowCount())
        return;
    scrollTo(FModel->index(AIndex, 0), QAbstractItemView::PositionAtTop);
}

void TEntryListView::ApplyClickSelection()
{
    // An x below zero marks that no press is pending.
    if (FDoubleClickPoint.x() < 0)
        return;
    const int Row = RowAtHeight(FDoubleClickPoint.y());
    // The point is forgotten before the row check, so a press below the last row is used up as
    // well.
    FDoubleClickPoint = QPoint(-1, -1);
    if (Row < 0)
        return;
    const QModelIndex Index = FModel->index(Row, 0);
    // This only adds the row; other selected rows stay selected.
    if (!selectionModel()->isRowSelected(Row, QModelIndex()))
        selectionModel()->select(Index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int TEntryListView::ItemIndex() const
{
    const QModelIndex Current = currentIndex();
    // The current row counts only while it is selected; after a Ctrl click unselects it, the first
    // selected row is used.
    if (Current.isValid() && selectionModel()->isRowSelected(Current.row(), QModelIndex()))
        return Current.row();
    const QList<int> Rows = SelectedRows();
    return Rows.isEmpty() ? -1 : Rows.first();
}

int TEntryListView::TopIndex() const
{
    // The point (1,1) is the viewport's top-left corner; an empty view gives -1, which is reported
    // as 0.
    const int Row = indexAt(QPoint(1, 1)).row();
    return Row < 0 ? 0 : Row;
}

bool TEntryListView::HasSelection() const
{
    return selectionModel()->hasSelection();
}

QList<int> TEntryListView::SelectedRows() const
{
    QList<int> Rows;
    // Ranges can arrive in any order, so rows are sorted; for example, ranges 5-7 and 2-3 give
    // [5,6,7,2,3], which becomes [2,3,5,6,7].
    for (const QItemSelectionRange &R : selectionModel()->selection())
        for (int Row = R.top(); Row <= R.bottom(); ++Row)
            Rows.append(Row);
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    return Rows;
}

void TEntryListView::SetSelectedRows(const QList<int> &ARows)
{
    QList<int> Rows = ARows;
    std::sort(Rows.begin(), Rows.end());
    const int Count = FModel->rowCount();
    const int LastCol = FModel->columnCount() - 1;
    QItemSelection Selection;
    for (int I = 0; I < Rows.size();) {
        int J = I;
        // Consecutive rows are merged into one range, and the <= also absorbs duplicates:
        // [3,4,4,5,9] gives ranges 3-5 and 9-9.
        while (J + 1 < Rows.size() && Rows.at(J + 1) <= Rows.at(J) + 1)
            ++J;
        // Each run is clamped to the existing rows; a run lying wholly past the end gives Top >
        // Bottom and is skipped.
        const int Top = qMax(0, Rows.at(I)), Bottom = qMin(Count - 1, Rows.at(J));
        if (Top <= Bottom)
            Selection.select(FModel->index(Top, 0), FModel->index(Bottom, LastCol));
        I = J + 1;
    }
    // ClearAndSelect replaces the old selection even when the new one is empty.
    selectionModel()->select(Selection, QItemSelectionModel::ClearAndSelect);
    if (!Selection.isEmpty())
        selectionModel()->setCurrentIndex(Selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

void TEntryListView::SetListFontSize(int APointSize)
{
    QFont F = font();
    // The size is held at 1 point or more; the header gets the same font.
    F.setPointSize(qMax(1, APointSize));
    setFont(F);
    header()->setFont(F);
}

int TEntryListView::RowAtHeight(int AY) const
{
    // x = 10 lies inside the 24 pixel icon column, so any row that exists is hit.
    return indexAt(QPoint(10, AY)).row();
}

QPoint TEntryListView::RowPoint(const QPoint &APos) const
{
    // The position is kept when it hits a cell or no row lies at that height; otherwise it is
    // right of the last column and is moved to x = 10 on the same row.
    if (indexAt(APos).isValid() || RowAtHeight(APos.y()) < 0)
        return APos;
    return QPoint(10, APos.y());
}

namespace {
QMouseEvent Remapped(const QMouseEvent *AEvent, const QPoint &APos)
{
    // Everything is copied from the original event except the local position.
    return QMouseEvent(AEvent->type(), QPointF(APos), AEvent->globalPosition(), AEvent->button(), AEvent->buttons(),
                       AEvent->modifiers(), AEvent->pointingDevice());
}
} // namespace

void TEntryListView::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint Pos = AEvent->position().toPoint();
    // Only a plain press is replayed later: a Ctrl press may have just
    // unselected its row on purpose.
    FDoubleClickPoint = AEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier) ? QPoint(-1, -1) : Pos;
    QMouseEvent E = Remapped(AEvent, RowPoint(Pos));
    // Qt handles the press at the remapped point, so a press right of the columns selects that
    // row.
    QTreeView::mousePressEvent(&E);
}

void TEntryListView::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QMouseEvent E = Remapped(AEvent, RowPoint(AEvent->position().toPoint()));
    QTreeView::mouseReleaseEvent(&E);
}

void TEntryListView::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QMouseEvent E = Remapped(AEvent, RowPoint(AEvent->position().toPoint()));
    QTreeView::mouseDoubleClickEvent(&E);
    // The edit request follows the base handling and is sent only for the left button.
    if (AEvent->button() == Qt::LeftButton)
        Q_EMIT editRequested();
}

void TEntryListView::keyPressEvent(QKeyEvent *AEvent)
{
    // Only a plain Return or Enter asks for an edit; it is accepted so the base view does not act
    // on it, and other keys go to QTreeView.
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && AEvent->modifiers() == Qt::NoModifier) {
        Q_EMIT editRequested();
        AEvent->accept();
        return;
    }
    QTreeView::keyPressEvent(AEvent);
}
