// Cut, copy and paste: on a text page they act on the active editor's text, on a list
// page on the selected entries, which travel through the system clipboard as their
// script lines (CR LF after each), so they reach other scripts and other programs.
#include "MainWindow.h"

#include "EntryClipboard.h"
#include "EntryListView.h"
#include "InnoScript.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <Qsci/qsciscintilla.h>

namespace {

// What a paste on a list page may create (the model's page tags).
QString PasteTag(TPageId APage)
{
    switch (APage) {
    case TPageId::Files: return QStringLiteral("[files]");
    case TPageId::Icons: return QStringLiteral("[icons]");
    case TPageId::IniFiles: return QStringLiteral("[ini]");
    case TPageId::Registry: return QStringLiteral("[registry]");
    case TPageId::InstallActions: return QStringLiteral("[installactions]");
    case TPageId::UninstallActions: return QStringLiteral("[uninstallactions]");
    case TPageId::Messages: return QStringLiteral("[messages]");
    case TPageId::CustomMessages: return QStringLiteral("[custommessages]");
    case TPageId::Types: return QStringLiteral("[types]");
    case TPageId::Components: return QStringLiteral("[components]");
    case TPageId::Tasks: return QStringLiteral("[tasks]");
    case TPageId::Languages: return QStringLiteral("[languages]");
    case TPageId::PreCompile: return QStringLiteral("[sarvel_precompile]");
    case TPageId::PostCompile: return QStringLiteral("[sarvel_postcompile]");
    case TPageId::Script:
    case TPageId::Code: break;
    }
    return QString();
}

// The clipboard's text, or none when it holds no text or cannot be read.
bool ClipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

void TfrmMain::ConnectClipboardCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    const auto hasSelection = [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            return editor->hasSelectedText();
        TEntryListView *list = ActiveListView();
        return list && list->HasSelection();
    };
    c.Bind(actCopy, [this] { CopySelection(); }, hasSelection);
    c.Bind(actCut, [this] { CutSelection(); }, hasSelection);
    c.Bind(actPaste, [this] { PasteClipboard(); }, [this] {
        return ClipboardHasText() && (ActiveSynEdit() || IsPasteSectionTag(PasteTag(ActivePage())));
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmMain::UpdateClipboardActions);
}

// Puts the selected rows' entry lines on the clipboard; answers the entries.
QList<TInnoSectionListItem *> TfrmMain::CopySelectedEntries(TEntryListView *AList)
{
    QList<TInnoSectionListItem *> entries;
    GetSelectedEntries(AList, entries);
    QApplication::clipboard()->setText(EntriesToClipboardText(entries));
    return entries;
}

void TfrmMain::CopySelection()
{
    if (QsciScintilla *editor = ActiveSynEdit())
        editor->copy();
    else if (TEntryListView *list = ActiveListView())
        CopySelectedEntries(list);
    UpdateActionStates();
}

void TfrmMain::CutSelection()
{
    if (QsciScintilla *editor = ActiveSynEdit())
        editor->cut();
    else if (TEntryListView *list = ActiveListView(); list && !CopySelectedEntries(list).isEmpty())
        DeleteSelectedEntries(list, false);
    UpdateActionStates();
}

void TfrmMain::PasteClipboard()
{
    if (QsciScintilla *editor = ActiveSynEdit()) {
        editor->paste();
    } else if (const QString tag = PasteTag(ActivePage()); IsPasteSectionTag(tag) && ClipboardHasText()) {
        // Lines the page does not recognise are left out; with none the document stays as it was.
        FScript->PasteFromClipboard(tag, QApplication::clipboard()->text());
        RefreshPage(ActivePage());
    }
    UpdateActionStates();
}
