/*
 * A table model that shows the entries of one page's section lists as one run of rows, one list
 * after another; on the Files page the directory rows come first, then the file rows. SourcesOf
 * gives each list an icon index and one cell getter per text column. FCounts keeps each list's
 * size from the last rebuild, and Locate maps a row to a list and an index through those sizes.
 * Column 0 carries only the icon, and columns 1 to n take their text from the getters; the Files
 * page computes its file type column and icons itself and caches them. Refresh re-reads the
 * script's sections and clears the caches, Reload only recounts rows, and SetScript swaps the
 * script and leaves zero rows until the next Refresh or Reload.
 */
#include "EntryListModel.h"

#include "InnoScript.h"
#include "PlainText.h"

#include <QCoreApplication>
#include <QSize>

namespace {

using TCellGetter = QString (*)(const TInnoSectionListItem *);

// A row source: the entries of one section list with their icon and cells.
struct TSourceDef
{
    // For pages other than Files this is the index handed to EntryIcon for every row of the list.
    int Icon;   // shared entry icon; -1: the Files image list
    // Cells[i] fills column i + 1; a nullptr entry marks a column the model computes itself.
    QList<TCellGetter> Cells;
};

QString Tr(const char *AText)
{
    return QCoreApplication::translate(CTablesContext, AText);
}

// These lambdas capture nothing, so each one converts to a plain TCellGetter function pointer.
#define CELL(Param) [](const TInnoSectionListItem *E) { return E->GetProperty(InnoParam::Param); }
#define TEXT(Literal) [](const TInnoSectionListItem *) { return Tr(Literal); }
#define EMPTY [](const TInnoSectionListItem *) { return QString(); }

// Uses static_cast, so a source may only use getters of the item type its list actually holds.
template <class T, QString (T::*Getter)() const>
QString Typed(const TInnoSectionListItem *E)
{
    return (static_cast<const T *>(E)->*Getter)();
}

// The folder part of a source path, separator included ("C:\in\" of "C:\in\a.txt").
QString SourceFolder(const TInnoSectionListItem *E)
{
    const QString S = static_cast<const TInnoScriptFile *>(E)->Source();
    // Example: "C:\in\a.txt" has 11 characters and its file name "a.txt" has 5, so left(6) gives
    // "C:\in\".
    return S.left(S.size() - TInnoScriptFile::FileNameOf(S).size());
}

const QList<TSourceDef> &SourcesOf(TPageId APage)
{
    // Folder rows show a fixed translated "[Folder]" in the third column and leave the two source
    // columns empty.
    static const TSourceDef Dirs{0,
                                 {Typed<TInnoScriptDir, &TInnoScriptDir::DirName>,
                                  Typed<TInnoScriptDir, &TInnoScriptDir::DestDir>, TEXT(QT_TRANSLATE_NOOP("TfrmMain", "[Folder]")),
                                  EMPTY, EMPTY, CELL(Flags)}};
    // The file type column is filled by the model from its cache (nullptr here).
    static const TSourceDef Files{-1,
                                  {Typed<TInnoScriptFile, &TInnoScriptFile::FileName>, CELL(DestName), nullptr,
                                   SourceFolder, Typed<TInnoScriptFile, &TInnoScriptFile::DisplayDir>, CELL(Flags)}};
    // Delete and run actions share one column layout, with column 2 holding the fixed words
    // "Delete" or "Run".
    static const TSourceDef DeleteActions{7,
                                          {CELL(Name), TEXT(QT_TRANSLATE_NOOP("TfrmMain", "Delete")), CELL(Type), EMPTY, EMPTY}};
    static const TSourceDef RunActions{8,
                                       {CELL(Filename), TEXT(QT_TRANSLATE_NOOP("TfrmMain", "Run")), CELL(Parameters),
                                        CELL(WorkingDir), CELL(Flags)}};
    static const TSourceDef Messages{3,
                                     {Typed<TInnoScriptMessage, &TInnoScriptMessage::MessageID>,
                                      Typed<TInnoScriptMessage, &TInnoScriptMessage::Language>,
                                      Typed<TInnoScriptMessage, &TInnoScriptMessage::MessageText>}};
    static const TSourceDef CompileActions{8, {CELL(Name), CELL(Parameters), CELL(Flags)}};

    // Sized CPageCount; pages given nothing here, such as Script and Code, keep an empty list, so
    // their cells come back empty.
    static const QList<QList<TSourceDef>> Table = [] {
        QList<QList<TSourceDef>> T(CPageCount);
        T[int(TPageId::Files)] = {Dirs, Files};
        T[int(TPageId::Icons)] = {{0, {CELL(Name), CELL(Filename), CELL(WorkingDir), CELL(Flags)}}};
        T[int(TPageId::IniFiles)] = {{1, {CELL(Filename), CELL(Section), CELL(Key), CELL(String), CELL(Flags)}}};
        T[int(TPageId::Registry)] = {
            {2, {CELL(Root), CELL(SubKey), CELL(ValueType), CELL(ValueName), CELL(ValueData), CELL(Flags)}}};
        // The order of the sources must match the order of the lists in SectionListsOf, because a
        // row's source index picks both.
        T[int(TPageId::InstallActions)] = {DeleteActions, RunActions};
        T[int(TPageId::UninstallActions)] = {DeleteActions, RunActions};
        T[int(TPageId::Messages)] = {Messages};
        T[int(TPageId::CustomMessages)] = {Messages};
        T[int(TPageId::Types)] = {{4, {CELL(Name), CELL(Description), CELL(Flags)}}};
        T[int(TPageId::Components)] = {
            {4, {CELL(Name), CELL(Description), CELL(ExtraDiskSpaceRequired), CELL(Types), CELL(Flags)}}};
        T[int(TPageId::Tasks)] = {
            {5, {CELL(Name), CELL(Description), CELL(GroupDescription), CELL(Flags), CELL(Components)}}};
        T[int(TPageId::Languages)] = {{6,
                                       {CELL(Name), CELL(MessagesFile), CELL(LicenseFile), CELL(InfoBeforeFile),
                                        CELL(InfoAfterFile)}}};
        T[int(TPageId::PreCompile)] = {CompileActions};
        T[int(TPageId::PostCompile)] = {CompileActions};
        return T;
    }();
    // APage must be below CPageCount for at().
    return Table.at(int(APage));
}

#undef CELL
#undef TEXT
#undef EMPTY

} // namespace

TEntryListModel::TEntryListModel(TPageId APage, TInnoScript *AScript, QObject *AParent)
    : QAbstractTableModel(AParent), FPage(APage), FScript(AScript), FLists(SectionListsOf(APage, AScript))
{
}

void TEntryListModel::SetScript(TInnoScript *AScript)
{
    // The reset brackets the swap so views never read across a script change.
    beginResetModel();
    FScript = AScript;
    FLists = SectionListsOf(FPage, AScript);
    FCounts.clear();
    FRowCount = 0;
    FIconCache.Clear();
    endResetModel();
}

QList<TInnoSectionList *> TEntryListModel::SectionListsOf(TPageId APage, const TInnoScript *AScript)
{
    if (!AScript)
        return {};
    const TInnoScript *S = AScript;
    switch (APage) {
    // The order of the lists here sets the row order and must match SourcesOf.
    case TPageId::Files: return {S->ScriptDirs(), S->ScriptFiles()};
    case TPageId::Icons: return {S->Icons()};
    case TPageId::IniFiles: return {S->IniEntries()};
    case TPageId::Registry: return {S->RegistryEntries()};
    case TPageId::InstallActions: return {S->InstallDeleteActions(), S->InstallRunActions()};
    case TPageId::UninstallActions: return {S->UninstallDeleteActions(), S->UninstallRunActions()};
    case TPageId::Messages: return {S->Messages()};
    case TPageId::CustomMessages: return {S->CustomMessages()};
    case TPageId::Types: return {S->Types()};
    case TPageId::Components: return {S->Components()};
    case TPageId::Tasks: return {S->Tasks()};
    case TPageId::Languages: return {S->Languages()};
    case TPageId::PreCompile: return {S->PreCompileActions()};
    case TPageId::PostCompile: return {S->PostCompileActions()};
    case TPageId::Script:
    case TPageId::Code: break;
    }
    return {};
}

void TEntryListModel::RefreshSectionLists(TPageId APage, TInnoScript *AScript)
{
    if (!AScript)
        return;
    // The Changed flag is saved and restored so that re-reading sections for display does not mark
    // the script as modified.
    const bool Changed = AScript->Changed();
    if (APage == TPageId::Files)
        AScript->RefreshFilesAndDirs();   // [Files] first, then [Dirs]
    else if (APage == TPageId::InstallActions)
        AScript->RefreshInstallActions();
    else
        for (TInnoSectionList *L : SectionListsOf(APage, AScript))
            L->Refresh();
    AScript->SetChanged(Changed);
}

void TEntryListModel::RebuildCounts()
{
    FCounts.clear();
    FRowCount = 0;
    // The counts are a snapshot; rows follow it even if a list changes later, which EntryAt and
    // RowOf check against.
    for (TInnoSectionList *L : std::as_const(FLists)) {
        FCounts.append(L->Count());
        FRowCount += L->Count();
    }
}

void TEntryListModel::Refresh()
{
    beginResetModel();
    RefreshSectionLists(FPage, FScript);
    FIconCache.Clear();
    FFileTypes.clear();
    RebuildCounts();
    endResetModel();
}

void TEntryListModel::Reload()
{
    beginResetModel();
    RebuildCounts();
    endResetModel();
}

bool TEntryListModel::Locate(int ARow, int &ASource, int &AIndex) const
{
    if (ARow < 0)
        return false;
    // Example: with counts {3, 5}, row 4 is not below 3, so it becomes 1, which is below 5, giving
    // source 1 and index 1; row 8 becomes 5 and fails, so the result is false.
    for (int I = 0; I < FCounts.size(); ++I) {
        if (ARow < FCounts.at(I)) {
            ASource = I;
            AIndex = ARow;
            return true;
        }
        ARow -= FCounts.at(I);
    }
    return false;
}

TInnoSectionListItem *TEntryListModel::EntryAt(int ARow) const
{
    int Source = 0, Index = 0;
    if (!Locate(ARow, Source, Index))
        return nullptr;
    if (Source >= FLists.size() || Index >= FLists.at(Source)->Count())
        return nullptr;   // the list was refreshed elsewhere and shrank
    return FLists.at(Source)->Items(Index);
}

int TEntryListModel::RowOf(const TInnoSectionListItem *AEntry) const
{
    if (!AEntry)
        return -1;
    int Base = 0;
    for (int I = 0; I < FLists.size() && I < FCounts.size(); ++I) {
        const int Index = FLists.at(I)->IndexOf(AEntry);
        // The index must also fall within the snapshot, so an entry added after the last rebuild
        // gets no row.
        if (Index >= 0 && Index < FCounts.at(I))
            return Base + Index;
        Base += FCounts.at(I);
    }
    return -1;
}

TInnoSectionListItem *TEntryListModel::FirstRowEntry() const
{
    if (FRowCount == 0)
        return nullptr;
    // On the Files page, selection starts at the first file rather than the first directory when
    // files exist; with counts {2, 4} that is row 2.
    if (FPage == TPageId::Files && FCounts.size() == 2 && FCounts.at(1) > 0)
        return EntryAt(FCounts.at(0));
    return EntryAt(0);
}

QString TEntryListModel::CellText(int ARow, int ACol) const
{
    int Source = 0, Index = 0;
    const TInnoSectionListItem *E = EntryAt(ARow);
    // Column 0 is the icon column and never has text.
    if (!E || ACol < 1 || !Locate(ARow, Source, Index))
        return QString();
    const QList<TSourceDef> &Sources = SourcesOf(FPage);
    // A column past the source's getters comes back empty, for example columns 4 and 5 of folder
    // rows on a page with more header columns.
    if (Source >= Sources.size() || ACol > Sources.at(Source).Cells.size())
        return QString();
    if (const TCellGetter Getter = Sources.at(Source).Cells.at(ACol - 1))
        return Getter(E);
    // The Files page's type column: one platform lookup per file name.
    const QString Name = static_cast<const TInnoScriptFile *>(E)->FileName();
    auto It = FFileTypes.constFind(Name);
    // The type is looked up once per file name and cached until the next Refresh.
    if (It == FFileTypes.cend())
        It = FFileTypes.insert(Name, TInnoScriptFile::FileTypeOf(Name));
    return It.value();
}

int TEntryListModel::IconIndexOfRow(int ARow) const
{
    int Source = 0, Index = 0;
    const TInnoSectionListItem *E = EntryAt(ARow);
    if (!E || !Locate(ARow, Source, Index))
        return -1;
    const int Icon = SourcesOf(FPage).value(Source).Icon;
    if (FPage != TPageId::Files)
        return Icon;
    // Source 0 on the Files page is the directory list.
    if (Source == 0)
        return 0;   // a directory: the folder icon
    // File icons come from the cache, which can use the script to resolve each file.
    return FIconCache.IconIndexOf(static_cast<const TInnoScriptFile *>(E), FScript);
}

int TEntryListModel::rowCount(const QModelIndex &AParent) const
{
    // A flat table: only the invisible root has rows.
    return AParent.isValid() ? 0 : FRowCount;
}

int TEntryListModel::columnCount(const QModelIndex &AParent) const
{
    // One more than the page's column definitions, for the icon column at 0.
    return AParent.isValid() ? 0 : 1 + int(PageDef(FPage).Columns.size());
}

QVariant TEntryListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        if (AIndex.column() > 0)
            return CellText(AIndex.row(), AIndex.column());
        break;
    case Qt::ToolTipRole:
        // The script's text, never taken for markup.
        if (AIndex.column() > 0)
            return PlainText::ToolTip(CellText(AIndex.row(), AIndex.column()));
        break;
    case Qt::SizeHintRole:
        // Lets the view measure the rows without loading an icon.
        if (AIndex.column() == 0)
            return QSize(24, 18);
        break;
    case Qt::DecorationRole:
        if (AIndex.column() == 0) {
            const int Icon = IconIndexOfRow(AIndex.row());
            // On the Files page the index selects an image from the icon cache; on other pages it
            // selects a shared entry icon.
            return FPage == TPageId::Files ? FIconCache.Image(Icon) : EntryIcon(Icon);
        }
        break;
    default: break;
    }
    return {};
}

QVariant TEntryListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    const QList<TColumnDef> &Columns = PageDef(FPage).Columns;
    // Section 0, the icon column, and any section past the definitions get an empty header.
    if (ASection < 1 || ASection > Columns.size())
        return QString();
    return Tr(Columns.at(ASection - 1).Caption);
}

Qt::ItemFlags TEntryListModel::flags(const QModelIndex &AIndex) const
{
    // Valid cells can be selected but not edited.
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
