// The list pages' shared commands: delete, move, locate, open the source folder, and
// the setup settings round trip. Each acts on the active list page.
#include "MainWindow.h"

#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "ListPage.h"
#include "Settings.h"
#include "Shell.h"
#include "UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <Qsci/qsciscintilla.h>

namespace {

// Same "TfrmMain" context as the marked strings here, so their translations are found.
QString trLists(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

} // namespace

void TfrmMain::ConnectListCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    // Shared enable test: a list page is active and has a selected row.
    const auto withSelection = [this] {
        TListPage *page = ActiveListPage();
        return page && page->HasSelection();
    };
    c.Bind(actDeleteEntries, [this] { DeleteSelectedEntries(ActiveListView(), true); }, withSelection);
    c.Bind(actMoveUp, [this] { MoveSelectedUp(ActiveListView()); }, withSelection);
    c.Bind(actMoveDown, [this] { MoveSelectedDown(ActiveListView()); }, withSelection);
    c.Bind(actLocate, [this] { LocateSelectedEntry(); }, withSelection);
    c.Bind(actOpenSourceFolder, [this] { OpenSourceFolder(); }, [this] {
        TListPage *page = ActiveListPage();
        // Enabled only on the Files page when the selected entry is a file entry, the only kind
        // with a source to open.
        return page && page->Page() == TPageId::Files && dynamic_cast<TInnoScriptFile *>(page->SelectedEntry());
    });
    // Installs the setup dialog and, on this first installation, binds the setup and log commands.
    SetSetupDialog(&ShowSetupSettings);
}

void TfrmMain::DeleteSelectedEntries(TEntryListView *AList, bool AAsk)
{
    TListPage *page = ActiveListPage();
    // Acts only when AList is the active page's list and is shown, so a command sent to a hidden
    // list does nothing.
    if (!page || page->ListView() != AList || !AList->isVisible() || !page->HasSelection())
        return;
    if (AAsk
        && FPrompts->Confirm(this, trLists(QT_TRANSLATE_NOOP("TfrmMain", "删除所选的列表项目...\r\r是否继续？")),
                             QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (page->DeleteSelected())
        RefreshPage(ActivePage());
}

void TfrmMain::MoveSelectedUp(TEntryListView *AList)
{
    MoveSelected(AList, true);
}

void TfrmMain::MoveSelectedDown(TEntryListView *AList)
{
    MoveSelected(AList, false);
}

void TfrmMain::MoveSelected(TEntryListView *AList, bool AUp)
{
    // The page keeps its rows and selection up to date itself; a refresh would keep one row.
    if (TListPage *page = ActiveListPage(); page && page->ListView() == AList && page->MoveSelected(AUp)) {
        UpdateCaption();
        UpdateActionStates();
    }
}

void TfrmMain::LocateSelectedEntry()
{
    TListPage *page = ActiveListPage();
    if (!page)
        return;
    QList<TInnoSectionListItem *> entries;
    page->GetSelectedEntries(entries);
    if (entries.isEmpty())
        return;
    // LineFromScriptObj gives a 0-based editor line, or a negative value when the entry has no
    // line in the text.
    const int index = FScript->LineFromScriptObj(entries.first());
    // The script page is shown even when no line is found.
    SelectNavButton(FBevelButtons.first());
    if (index < 0)
        return;
    FSynEditInno->setCursorPosition(index, 0);
    FSynEditInno->setFirstVisibleLine(qMax(0, index - 10));
    PostFocusEditor(FSynEditInno);
    UpdateStatusBar();
}

void TfrmMain::OpenSourceFolder()
{
    TListPage *page = ActiveListPage();
    auto *file = page ? dynamic_cast<TInnoScriptFile *>(page->SelectedEntry()) : nullptr;
    if (!file)
        return;
    // The folder part of the source, against the document's folder when relative.
    const QString folder = QFileInfo(FScript->ResolvePath(file->Source())).absolutePath();
    const Platform::RunResult r = Platform::shellOpen(folder);
    if (!r.started)
        ReportCommandFailure(r.errorText);
}

void TfrmMain::SetSetupDialog(TSetupDialog ADialog)
{
    const bool first = !FSetupDialog;
    FSetupDialog = std::move(ADialog);
    // Only the first non-empty dialog binds the commands; a later call just swaps the function,
    // and the bound lambdas reach it through ShowSettingsPage.
    if (!first || !FSetupDialog)
        return;
    FCommands->Bind(TCommandId::actSetupSettings, [this] { ShowSettingsPage(QString()); });
    FCommands->Bind(TCommandId::actLogFile, [this] {
        ShowSettingsPage(trLists(QT_TRANSLATE_NOOP("TfrmMain", "日志文件")));
    });
}

void TfrmMain::ShowSettingsPage(const QString &APage)
{
    if (!FSetupDialog) {
        ShowNotYetAvailable();
        return;
    }
    // Puts the code editor's pending text into the document before its sections are read.
    CommitCodeEditor();
    QStringList setup, settings;
    FScript->SectionStrings(QStringLiteral("[setup]"), setup);
    FScript->SectionStrings(QStringLiteral("[sarvel_settings]"), settings);
    const QStringList oldSetup = setup;
    const QStringList oldSettings = settings;
    // Only a result of 1 (OK) writes anything back.
    if (FSetupDialog(this, setup, settings, APage) != 1)
        return;
    // A section the dialog left as it was is not rewritten, so an OK without changes
    // leaves the file as it was; a changed one loses its blank lines.
    const auto writeBack = [this](const QString &AHeader, QStringList &ALines, const QStringList &AOld) {
        if (ALines == AOld)
            return false;
        ALines.removeIf([](const QString &ALine) { return ALine.trimmed().isEmpty(); });
        FScript->ReplaceSection(AHeader, ALines);
        return true;
    };
    // Evaluated apart so both sections are written; inside the condition below, short-circuiting
    // could skip one of them.
    const bool setupWritten = writeBack(QStringLiteral("[Setup]"), setup, oldSetup);
    if (writeBack(QStringLiteral("[Sarvel_Settings]"), settings, oldSettings) || setupWritten)
        RefreshPage(ActivePage());
}
