// A list page: one section page of the window with everything that page is - its
// header, toolbar and entry list, its page menu, and its own commands (the new and
// edit commands of the page table, with the editors they open). The main window
// composes the pages and hands the shared list commands to the active one.
#pragma once

#include "EntryListView.h"
#include "WorkspaceTables.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <typeindex>

class QMenu;
class QToolBar;
class QVBoxLayout;
class TCommandSet;
class TInnoScript;

class TListPage : public QWidget
{
    Q_OBJECT
public:
    // APage must be a list page. Without ACommands (a page shown on its own) there is
    // no toolbar, page menu or command.
    TListPage(TPageId APage, TInnoScript *AScript, TCommandSet *ACommands, QWidget *AParent = nullptr);

    TPageId Page() const { return FPage; }
    const TPageDef &Def() const { return PageDef(FPage); }
    TEntryListView *ListView() const { return FList; }
    QToolBar *ToolBar() const { return FToolBar; }
    // The page menu, also the list's context menu; owned by the page, built once.
    QMenu *PageMenu() const { return FPageMenu; }

    // The editor that one of the page's new or edit commands opens. Until a command has
    // one it stays unbound (disabled, saying so). Binds the command.
    using TEditorFunction = std::function<void(TListPage *APage)>;
    void SetEditor(TCommandId ACommand, TEditorFunction AEditor);
    // The editor of one entry class (files, directories, run or delete actions ...): shown
    // with the selected entries, answering 1 when they were changed. The first one binds the
    // page's edit command, which refuses a selection of two classes and, with no selection,
    // runs the first new command.
    using TEntryEditor = std::function<int(QWidget *AParent, QList<TInnoSectionListItem *> &AEntries)>;
    void SetEntryEditor(const std::type_info &AClass, TEntryEditor AEditor);
    // The edit command's work, as Algorithm "editing" has it.
    void EditSelected();

    void Refresh() { FList->Refresh(); }
    bool HasSelection() const { return FList->HasSelection(); }
    void GetSelectedEntries(QList<TInnoSectionListItem *> &AList) { FList->GetSelectedEntries(AList); }
    // The entry of the selected row (the current one when selected), or nullptr.
    TInnoSectionListItem *SelectedEntry() const;
    // A double click or Enter: the edit command with a selection, otherwise the first new command.
    void Activate();

    // Deletes the selected entries' lines (the question is the caller's); answers whether any.
    bool DeleteSelected();
    // Moves every selected entry one place up or down: a selected block moves as a whole,
    // a block at the edge stays, and entries of different classes never exchange places.
    // The rows show the new order with the moved rows selected. Answers whether any moved.
    bool MoveSelected(bool AUp);
    // True when every entry is of one class (files and directories, run and delete actions differ).
    static bool SameEntryClass(const QList<TInnoSectionListItem *> &AEntries);

Q_SIGNALS:
    void webLinkClicked();
    void pictureClicked();
    // The user asked for a command that has no editor yet.
    void commandUnavailable();
    // An information box for the user (a refused mixed selection).
    void information(const QString &AText);
    // An editor changed the page's entries.
    void entriesEdited();
    void entryClicked(TInnoSectionListItem *AEntry);
    void selectionChanged();

private:
    void RunCommand(TCommandId ACommand);

    TPageId FPage;
    TInnoScript *FScript = nullptr;
    TCommandSet *FCommands = nullptr;
    QVBoxLayout *FLayout = nullptr;
    QToolBar *FToolBar = nullptr;
    QMenu *FPageMenu = nullptr;
    TEntryListView *FList = nullptr;
    QHash<std::type_index, TEntryEditor> FEntryEditors;
};
