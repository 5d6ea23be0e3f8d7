// The rows of one list page: a virtual table over the document's section
// list(s) shown on the page. Rows are produced when the view asks for them;
// nothing is copied per entry, so a page of 50,000 entries fills at once.
#pragma once

#include "FileIcons.h"
#include "WorkspaceTables.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class TInnoScript;
class TInnoSectionList;
class TInnoSectionListItem;

class TEntryListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TEntryListModel(TPageId APage, TInnoScript *AScript, QObject *AParent = nullptr);

    TPageId Page() const { return FPage; }
    TInnoScript *Script() const { return FScript; }
    // A new document: the rows are emptied until the next Refresh.
    void SetScript(TInnoScript *AScript);

    // Refreshes the section list(s) of the page and rebuilds the rows (and, on
    // the Files page, empties the icon cache). Never changes the document's
    // changed mark.
    void Refresh();
    // Rebuilds the rows from the lists as they are, without refreshing them
    // (after RefreshSectionLists by someone else).
    void Reload();

    // The section lists behind a page, in row order ([Dirs] before [Files],
    // delete actions before run actions); empty for the text pages.
    static QList<TInnoSectionList *> SectionListsOf(TPageId APage, const TInnoScript *AScript);
    // Refreshes the page's section list(s) in that order.
    static void RefreshSectionLists(TPageId APage, TInnoScript *AScript);

    // Row -> entry (nullptr when out of range or the list shrank since the
    // last Refresh), entry -> row (-1 when not shown).
    TInnoSectionListItem *EntryAt(int ARow) const;
    int RowOf(const TInnoSectionListItem *AEntry) const;
    // The entry the script editor follows after a refresh: the first row's
    // entry; on the Files page the first [Files] entry when there is one.
    TInnoSectionListItem *FirstRowEntry() const;

    // Column text (ACol >= 1; column 0 is the icon column and has none).
    QString CellText(int ARow, int ACol) const;
    // The number of the row's icon: in the shared entry icons, or on the
    // Files page in the Files image list (IconCache).
    int IconIndexOfRow(int ARow) const;
    TFileIconCache &IconCache() const { return FIconCache; }

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    // Which source (list position in SectionListsOf) and index a row shows.
    bool Locate(int ARow, int &ASource, int &AIndex) const;
    void RebuildCounts();

    TPageId FPage;
    TInnoScript *FScript = nullptr;
    QList<TInnoSectionList *> FLists;   // the document's lists, in row order
    QList<int> FCounts;   // rows per source, fixed at the last Refresh/Reload
    int FRowCount = 0;
    mutable TFileIconCache FIconCache;
    mutable QHash<QString, QString> FFileTypes;   // file name -> type name
};
