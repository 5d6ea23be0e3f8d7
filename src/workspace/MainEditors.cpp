// The list pages' editors: which editor each page's new and edit commands open, and
// how the entries an editor creates become lines of the document.
#include "MainWindow.h"

#include "FileIcons.h"
#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "ItemEditors.h"
#include "ListPage.h"
#include "ModelImports.h"
#include "SectionEditors.h"

#include <memory>
#include <typeindex>

namespace {

using TShowEntries = int (*)(QWidget *, TEditorEntries &);
using TShowMessage = int (*)(QWidget *, TInnoScriptMessage *);

// One editor of a list page: the entry class it edits and the new command that
// creates entries with it.
struct TEntryEditorDef
{
    TPageId Page;
    TCommandId NewCommand;
    const std::type_info &Class;
    TShowEntries Show;
};

const TEntryEditorDef CEntryEditors[] = {
    {TPageId::Files, TCommandId::actAddFile, typeid(TInnoScriptFile), ShowFileEdit},
    {TPageId::Files, TCommandId::actCreateDir, typeid(TInnoScriptDir), ShowDirectoryEdit},
    {TPageId::Icons, TCommandId::actNewIcon, typeid(TInnoScriptIcon), ShowIconDetails},
    {TPageId::IniFiles, TCommandId::actNewIni, typeid(TInnoScriptIniEntry), ShowIniEdit},
    {TPageId::Registry, TCommandId::actNewRegistry, typeid(TInnoScriptRegistryEntry), ShowRegistryEdit},
    {TPageId::InstallActions, TCommandId::actNewInstallRun, typeid(TInnoScriptInstallRunAction), ShowInstallRunActionEdit},
    {TPageId::InstallActions, TCommandId::actNewInstallDelete, typeid(TInnoScriptInstallDeleteAction),
     ShowInstallDeleteActionEdit},
    {TPageId::UninstallActions, TCommandId::actNewUninstallRun, typeid(TInnoScriptUninstallRunAction),
     ShowUninstallRunActionEdit},
    {TPageId::UninstallActions, TCommandId::actNewUninstallDelete, typeid(TInnoScriptUninstallDeleteAction),
     ShowUninstallDeleteActionEdit},
    {TPageId::Types, TCommandId::actNewType, typeid(TInnoScriptType), ShowTypeDetails},
    {TPageId::Components, TCommandId::actNewComponent, typeid(TInnoScriptComponent), ShowComponentDetails},
    {TPageId::Tasks, TCommandId::actNewTask, typeid(TInnoScriptTask), ShowTaskDetails},
    {TPageId::Languages, TCommandId::actNewLanguage, typeid(TInnoScriptLanguage), ShowLanguageEdit},
    {TPageId::PreCompile, TCommandId::actNewPreCompile, typeid(TInnoScriptPreCompileAction), ShowPreCompileAction},
    {TPageId::PostCompile, TCommandId::actNewPostCompile, typeid(TInnoScriptPostCompileAction), ShowPostCompileAction},
};

// The message pages edit one message at a time in their own dialogs.
struct TMessageEditorDef
{
    TPageId Page;
    TShowMessage Show;
    std::unique_ptr<TInnoScriptMessage> (*Create)();
    // The edit command edits the list's current row (custom messages) or the first
    // selected one (messages).
    bool CurrentRow;
};

const TMessageEditorDef CMessageEditors[] = {
    {TPageId::Messages, ShowMessageDetails,
     [] { return std::unique_ptr<TInnoScriptMessage>(new TInnoScriptStandardMessage); }, false},
    {TPageId::CustomMessages, ShowCustomMessageDetails,
     [] { return std::unique_ptr<TInnoScriptMessage>(new TInnoScriptCustomMessage); }, true},
};

} // namespace

void TfrmMain::ConnectEditorCommands()
{
    // The icon editor's picker reads programs and icon files as the lists do.
    TfrmIconDetails::SetIconLoader(LoadFileIcons);
    for (const TEntryEditorDef &def : CEntryEditors) {
        TListPage *page = ListPage(def.Page);
        page->SetEntryEditor(def.Class, def.Show);
        if (def.NewCommand != TCommandId::Count) {
            const TShowEntries show = def.Show;
            page->SetEditor(def.NewCommand, [this, show](TListPage *APage) { AddNewEntries(APage, show); });
        }
    }
    for (const TMessageEditorDef &def : CMessageEditors) {
        TListPage *page = ListPage(def.Page);
        const TMessageEditorDef *d = &def;
        page->SetEditor(page->Def().NewCommands.first(), [this, d](TListPage *APage) {
            const std::unique_ptr<TInnoScriptMessage> message = d->Create();
            if (d->Show(this, message.get()) != 1)
                return;
            FScript->AddItem(message.get());
            RefreshPage(APage->Page());
        });
        page->SetEditor(page->Def().EditCommand, [this, d](TListPage *APage) {
            TInnoSectionListItem *entry = nullptr;
            if (d->CurrentRow) {
                entry = APage->SelectedEntry();
            } else {
                QList<TInnoSectionListItem *> entries;
                APage->GetSelectedEntries(entries);
                entry = entries.value(0);
            }
            auto *message = dynamic_cast<TInnoScriptMessage *>(entry);
            if (!message || d->Show(this, message) != 1)
                return;
            FScript->UpdateItem(message);
            RefreshPage(APage->Page());
        });
    }
}

void TfrmMain::AddNewEntries(TListPage *APage, int (*AShow)(QWidget *, QList<TInnoSectionListItem *> &))
{
    // The editor appends the entries it made; they are ours whatever it answers.
    QList<TInnoSectionListItem *> entries;
    const int result = AShow(this, entries);
    std::vector<std::unique_ptr<TInnoSectionListItem>> owned;
    for (TInnoSectionListItem *entry : std::as_const(entries))
        owned.emplace_back(entry);
    if (result != 1 || entries.isEmpty())
        return;
    // A new file's source is made relative to the script's folder, or absolute, as the
    // script's setting says, once the script has a file of its own.
    for (TInnoSectionListItem *entry : std::as_const(entries))
        if (auto *file = dynamic_cast<TInnoScriptFile *>(entry))
            ApplyRelativePathSetting(*FScript, *file);
    FScript->AddItems(entries);
    RefreshPage(APage->Page());
}
