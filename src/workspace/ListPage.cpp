/*
 * Builds one list page and runs its commands. The constructor stacks the page header, then the
 * toolbar and page menu when a command set is given, then the entry list, and forwards the list's
 * signals. SetEditor and SetEntryEditor bind the page's commands in the shared command set.
 * EditSelected picks an editor by the runtime class of the selected entries, through
 * FEntryEditors. DeleteSelected and MoveSelected change the document through FScript, and
 * MoveSelected then reloads the rows from it.
 */
#include "ListPage.h"

#include "Commands.h"
#include "InnoScript.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QSet>
#include <QVBoxLayout>

#include <typeinfo>

TListPage::TListPage(TPageId APage, TInnoScript *AScript, TCommandSet *ACommands, QWidget *AParent)
    : QWidget(AParent)
    , FPage(APage)
    , FScript(AScript)
    , FCommands(ACommands)
{
    const TPageDef &def = Def();
    setObjectName(QString::fromLatin1(def.Name));
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addWidget(MenuBuilder::CreatePageHeader(
        def, this, [this] { Q_EMIT webLinkClicked(); }, [this] { Q_EMIT pictureClicked(); }));

    FList = new TEntryListView(APage, AScript, this);
    FList->setObjectName(QString::fromLatin1(def.ListName));
    connect(FList, &TEntryListView::itemSelectionChanged, this, &TListPage::selectionChanged);
    connect(FList, &TEntryListView::entryClicked, this, &TListPage::entryClicked);
    connect(FList, &TEntryListView::editRequested, this, &TListPage::Activate);

    if (FCommands) {
        FToolBar = MenuBuilder::CreateToolBar(
            this, QString::fromLatin1(def.Name) + QStringLiteral("ToolBar"), def.Toolbar, *FCommands,
            [this](QToolBar *ABar, const QString &AMarker) {
                // The builder calls this for each marker in the toolbar table; only "@new" is
                // handled, and a page without new commands gets no button for it.
                if (AMarker != QLatin1String("@new") || Def().NewCommands.isEmpty())
                    return;
                // The page's new commands as one button with a drop-down.
                auto *button = new QToolButton(ABar);
                button->setObjectName(QStringLiteral("btnNew"));
                // The main part of the button runs the first new command, while its drop-down
                // lists every new command, the first one included.
                button->setDefaultAction(FCommands->Action(Def().NewCommands.first()));
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setPopupMode(QToolButton::MenuButtonPopup);
                auto *menu = new QMenu(button);
                for (TCommandId id : Def().NewCommands)
                    menu->addAction(FCommands->Action(id));
                button->setMenu(menu);
                ABar->addWidget(button);
            });
        FLayout->addWidget(FToolBar);
        FPageMenu = new QMenu(this);
        FPageMenu->setObjectName(QString::fromLatin1(def.Name) + QStringLiteral("Menu"));
        MenuBuilder::FillMenu(FPageMenu, def.PageMenu, *FCommands);
        connect(FList, &TEntryListView::popupRequested, this, [this](const QPoint &APos) {
            // Command states are updated just before the menu opens, so its actions match the
            // selection at the moment of the right click.
            FCommands->UpdateStates();
            FPageMenu->popup(APos);
        });
    }
    // Stretch 1 lets the list take all the height the header and toolbar leave.
    FLayout->addWidget(FList, 1);
}

void TListPage::SetEditor(TCommandId ACommand, TEditorFunction AEditor)
{
    Q_ASSERT(FCommands);
    const bool isEdit = ACommand == Def().EditCommand;
    Q_ASSERT(isEdit || Def().NewCommands.contains(ACommand));
    TCommandSet::TCondition enabled;
    if (isEdit)
        enabled = [this] { return HasSelection(); };
    FCommands->Bind(
        ACommand, [this, AEditor] { AEditor(this); }, enabled);
}

void TListPage::SetEntryEditor(const std::type_info &AClass, TEntryEditor AEditor)
{
    Q_ASSERT(FCommands && Def().EditCommand != TCommandId::Count);
    // Only the first registration binds the edit command, and it binds it without a condition;
    // later calls just add editors to the hash.
    const bool first = FEntryEditors.isEmpty();
    FEntryEditors.insert(std::type_index(AClass), std::move(AEditor));
    // Without a selection the edit command makes a new entry, so it is enabled as
    // far as the first new command is.
    if (first)
        FCommands->Bind(Def().EditCommand, [this] { EditSelected(); });
}

void TListPage::EditSelected()
{
    QList<TInnoSectionListItem *> entries;
    GetSelectedEntries(entries);
    if (entries.isEmpty()) {
        if (!Def().NewCommands.isEmpty())
            RunCommand(Def().NewCommands.first());
        return;
    }
    if (!SameEntryClass(entries)) {
        Q_EMIT information(QCoreApplication::translate(CTablesContext, Def().MixedEditText ? Def().MixedEditText : ""));
        return;
    }
    // All entries share one class here, so the first entry's dynamic type picks the editor; a
    // class with no editor yields an empty function.
    const TEntryEditor editor = FEntryEditors.value(std::type_index(typeid(*entries.first())));
    if (!editor) {
        Q_EMIT commandUnavailable();
        return;
    }
    // Only the answer 1 counts as a change; any other answer emits nothing.
    if (editor(window(), entries) == 1)
        Q_EMIT entriesEdited();
}

void TListPage::RunCommand(TCommandId ACommand)
{
    // TCommandId::Count means the page has no such command, for example an empty edit command.
    if (!FCommands || ACommand == TCommandId::Count)
        return;
    if (!FCommands->IsBound(ACommand)) {
        Q_EMIT commandUnavailable();
        return;
    }
    // The state is refreshed right before the action is triggered, so it reflects the current
    // selection.
    FCommands->UpdateState(ACommand);
    FCommands->Action(ACommand)->trigger();
}

void TListPage::Activate()
{
    if (HasSelection())
        RunCommand(Def().EditCommand);
    else if (!Def().NewCommands.isEmpty())
        RunCommand(Def().NewCommands.first());
}

TInnoSectionListItem *TListPage::SelectedEntry() const
{
    const int row = FList->ItemIndex();
    // A current row that is not selected gives nullptr.
    return row >= 0 && FList->HasSelection() ? FList->EntryAt(row) : nullptr;
}

bool TListPage::SameEntryClass(const QList<TInnoSectionListItem *> &AEntries)
{
    // An empty list passes, because the loop never runs and first() is never called.
    for (TInnoSectionListItem *entry : AEntries)
        if (typeid(*entry) != typeid(*AEntries.first()))
            return false;
    return true;
}

bool TListPage::DeleteSelected()
{
    QList<TInnoSectionListItem *> entries;
    GetSelectedEntries(entries);
    if (entries.isEmpty())
        return false;
    FScript->DeleteItems(entries);
    return true;
}

bool TListPage::MoveSelected(bool AUp)
{
    const int count = FList->Model()->rowCount();
    QSet<int> selected;
    for (int row : FList->SelectedRows())
        selected.insert(row);
    // Moving needs at least one selected row and a second row to exchange with.
    if (selected.isEmpty() || count < 2)
        return false;
    bool moved = false;
    const int step = AUp ? -1 : 1;
    // Moving up walks the rows from the top, so a block moves front first. With rows 2 and 3
    // selected, row 2 swaps with 1, giving {1,3}; then row 3 swaps with 2, giving {1,2}.
    for (int i = 0; i < count - 1; ++i) {
        // Up visits the rows from the second to the last, down from the second-last to the first.
        const int row = AUp ? i + 1 : count - 2 - i;
        const int neighbour = row + step;
        // A selected neighbour is skipped, so a block never swaps with itself, and a block at the
        // edge (rows 0 and 1 going up) stays where it is.
        if (!selected.contains(row) || selected.contains(neighbour))
            continue;
        TInnoSectionListItem *entry = FList->EntryAt(row);
        TInnoSectionListItem *other = FList->EntryAt(neighbour);
        if (!entry || !other || typeid(*entry) != typeid(*other))
            continue;
        // The swap is done in the document; the selection set is then moved to the row's new
        // place.
        FScript->SwapItems(entry, other);
        selected.remove(row);
        selected.insert(neighbour);
        // The rows follow the document before the next comparison, keeping the selection.
        TEntryListModel::RefreshSectionLists(FPage, FScript);
        // The rows are reloaded after every swap, so EntryAt for the next row already sees the new
        // order.
        FList->Model()->Reload();
        FList->SetSelectedRows(selected.values());
        moved = true;
    }
    return moved;
}
