// The main window's documents: new, open, save, the save question, include files and
// their tabs, and keeping the text editors and the document in step.

#include "MainWindow.h"

#include "EditorCommands.h"
#include "IncludeFile.h"
#include "IncludePathEvaluator.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LocalFiles.h"
#include "ModelImports.h"
#include "PlainText.h"
#include "UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {

QString trMain(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

// Only marked for translation here, and translated through trMain where it is used.
const char *const CFileFilter = QT_TRANSLATE_NOOP("TfrmMain", "Inno Setup 脚本 (*.iss);;所有文件 (*)");

// The hourglass for the duration of a scope, restored also when leaving early.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Splits on LF and drops a CR before it. Text ending in a line break yields a final empty string.
QStringList EditorLines(const QsciScintilla *AEditor)
{
    QStringList lines = AEditor->text().split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

void ClearUndo(QsciScintilla *AEditor)
{
    AEditor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
}

// Drops trailing characters with codes up to 32, such as blanks, tabs and line breaks. Leading
// ones stay.
QString TrimEnd(const QString &AText)
{
    int n = AText.size();
    while (n > 0 && AText.at(n - 1).unicode() <= 32)
        --n;
    return AText.left(n);
}

} // namespace

// ---------------------------------------------------------------------------
// The document commands

void TfrmMain::ConnectDocumentCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    c.Bind(actNewScript, [this] { NewScript(false); });
    c.Bind(actCloseScript, [this] { NewScript(false); });
    c.Bind(actOpenScript, [this] { DoOpen(); });
    // Enabled while the script or any open include has unsaved changes.
    c.Bind(actSaveScript, [this] { DoSave(); }, [this] { return !ChangedFileNames().isEmpty(); });
    c.Bind(actSaveAs, [this] { DoSaveAs(); });
    c.Bind(
        actOpenInclude,
        [this] {
            int line = 0, index = 0;
            FSynEditInno->getCursorPosition(&line, &index);
            // Editor lines count from 0 and the document's from 1, hence line + 1.
            OpenIncludeFile(FScript->IncludesFileFromLine(line + 1));
        },
        [this] {
            // The #include line under the script editor's caret.
            if (ActiveSynEdit() != FSynEditInno)
                return false;
            int line = 0, index = 0;
            FSynEditInno->getCursorPosition(&line, &index);
            // Looking the line up scans the whole document: only for a directive line.
            if (!FSynEditInno->text(line).trimmed().startsWith(QLatin1Char('#')))
                return false;
            return !FScript->IncludesFileFromLine(line + 1).isEmpty();
        });
}

// ---------------------------------------------------------------------------
// The save question

QStringList TfrmMain::ChangedFileNames() const
{
    // A changed untitled script adds an empty name, so the list is not empty even though no name
    // shows for it.
    QStringList names;
    if (FScript->Changed())
        names.append(FScript->Filename().isEmpty() ? QString() : QFileInfo(FScript->Filename()).fileName());
    for (int i = 0; i < FIncludes->Count(); ++i)
        if (FIncludes->Items(i)->Changed())
            names.append(QFileInfo(FIncludes->Items(i)->Filename()).fileName());
    return names;
}

// No answers true without saving, Cancel answers false, and Yes saves the script and the changed
// includes. A cancelled file dialog, a failed save or a declined include overwrite also answers
// false.
bool TfrmMain::QuerySaveChanges()
{
    const QStringList names = ChangedFileNames();
    if (names.isEmpty())
        return true;
    const QString text = trMain(QT_TRANSLATE_NOOP("TfrmMain", "当前的脚本文件已被更改...")) + QStringLiteral("\r\n\r\n")
                         + names.join(QStringLiteral("\r\n")).trimmed() + QStringLiteral("\r\r")
                         + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你想要先保存该脚本文件吗？")) + QStringLiteral("\r\n");
    const auto answer = FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;

    // The [Code] editor's text has to reach the document before it is written.
    CommitCodeEditor();
    QString target = FScript->Filename();
    // A document with a file is saved; an untitled one only when it holds changes.
    if (target.isEmpty() && FScript->Changed()) {
        target = FPrompts->SaveFileName(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "保存 Inno Setup 脚本文件...")),
                                        QString(), trMain(CFileFilter));
        if (target.isEmpty())
            return false;
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".iss");
    }
    // A failed save keeps the window open, so nothing is lost. An unchanged script
    // is not rewritten.
    if (!target.isEmpty() && FScript->Changed() && !SaveDocumentTo(target))
        return false;
    // SaveIncludes answers false with an empty error when the user declined an overwrite, and only
    // a real error is shown.
    QString error;
    if (!SaveIncludes(&error)) {
        // A declined overwrite leaves that include unsaved: the window stays open.
        if (!error.isEmpty())
            FPrompts->Error(this, error);
        return false;
    }
    return true;
}

// Asks only when the target is the file the document was loaded from and that file did not decode
// losslessly. Saving under another name does not ask.
bool TfrmMain::ConfirmOverwriteLossy(const QString &AFileName)
{
    if (!FScript->DecodingLossy() || QFileInfo(AFileName) != QFileInfo(FScript->Filename()))
        return true;
    const QString text =
        trMain(QT_TRANSLATE_NOOP("TfrmMain", "文件“%1”中有无法按当前代码页无损读取的字节，保存会改变这些字节。"))
            .arg(QDir::toNativeSeparators(AFileName))
        + QStringLiteral("\r\n\r\n") + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你确实要覆盖该文件吗？"));
    return FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Maps the two-button choice to 1 for overwrite, 0 for reload and -1 for cancel or close.
int TfrmMain::AskOverwriteChanged(const QString &AFileName)
{
    const QString text = QStringLiteral("“") + QDir::toNativeSeparators(AFileName) + QStringLiteral("”")
                         + trMain(QT_TRANSLATE_NOOP("TfrmMain", "在 Sarvel 外部已被修改...")) + QStringLiteral("\r\n\r\n")
                         + trMain(QT_TRANSLATE_NOOP("TfrmMain", "保存会覆盖另一个程序所做的更改。要覆盖它，还是放弃你在这里的更改并重新载入文件？"));
    switch (FPrompts->Choose(this, text, trMain(QT_TRANSLATE_NOOP("TfrmMain", "覆盖(&O)")),
                             trMain(QT_TRANSLATE_NOOP("TfrmMain", "重新载入(&R)")))) {
    case QMessageBox::Yes: return 1;
    case QMessageBox::No: return 0;
    default: return -1;
    }
}

// Choosing reload replaces the edits with the file on disk and counts as saved when the reloaded
// document has no changes.
bool TfrmMain::SaveDocumentTo(const QString &AFileName)
{
    if (!ConfirmOverwriteLossy(AFileName))
        return false;
    // Written over only by the user's choice when another program changed it since.
    if (!FScript->Filename().isEmpty() && QFileInfo(AFileName) == QFileInfo(FScript->Filename())
        && FScript->ModifiedSinceLoad()) {
        switch (AskOverwriteChanged(AFileName)) {
        case 1: break;
        case 0:
            ReloadDocument();
            return !FScript->Changed();
        default: return false;
        }
    }
    QString error;
    if (!FScript->SaveToFile(AFileName, &error)) {
        FPrompts->Error(this, error);
        return false;
    }
    return true;
}

// Same questions as for the script: lossy decoding first, then an outside change. Reload answers
// Reload's own result.
bool TfrmMain::SaveInclude(TInnoIncludeFile *AInclude, QString *AError)
{
    if (AInclude->DecodingLossy()) {
        const QString text =
            trMain(QT_TRANSLATE_NOOP("TfrmMain", "文件“%1”中有无法按当前代码页无损读取的字节，保存会改变这些字节。"))
                .arg(QDir::toNativeSeparators(AInclude->Filename()))
            + QStringLiteral("\r\n\r\n") + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你确实要覆盖该文件吗？"));
        if (FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    if (AInclude->ModifiedExternally()) {
        switch (AskOverwriteChanged(AInclude->Filename())) {
        case 1: break;
        case 0: return AInclude->Reload(AError);
        default: return false;
        }
    }
    return AInclude->Save(AError);
}

// Includes the user declined are skipped while the rest are still saved. The first real error
// stops the loop and is passed back, and any declined include makes the whole call answer false.
bool TfrmMain::SaveIncludes(QString *AError)
{
    bool declined = false;
    for (int i = 0; i < FIncludes->Count(); ++i) {
        TInnoIncludeFile *include = FIncludes->Items(i);
        // Untouched includes are not rewritten.
        if (!include->Changed())
            continue;
        QString error;
        if (SaveInclude(include, &error))
            continue;
        if (!error.isEmpty()) {
            if (AError)
                *AError = error;
            return false;
        }
        declined = true;
    }
    return !declined;
}

void TfrmMain::ReportError(const QString &AText)
{
    // An unattended build never waits for a click.
    if (FCompileMode)
        qWarning("%s", qPrintable(AText));
    else
        FPrompts->Error(this, AText);
}

// ---------------------------------------------------------------------------
// New, open, recent files, save

void TfrmMain::NewScript(bool ASkipQuestion)
{
    // With ASkipQuestion the current document is discarded unasked.
    if (!ASkipQuestion && !QuerySaveChanges())
        return;
    BeginUpdating();
    FScript->New();
    {
        // The tabs emit no signals while the includes behind them are deleted. RebuildTabs then
        // selects the script tab itself.
        const QSignalBlocker block(FTabsMain);
        FIncludes->Clear();
    }
    FListInnoSections->clear();
    FListInnoCodeFunctions->clear();
    FJvImageListBox1->clear();
    RebuildTabs(-1);
    RefreshPage(ActivePage());
    // Undo is emptied, so Ctrl+Z cannot bring back the previous document's text.
    ClearUndo(FSynEditInno);
    ClearUndo(FSynEditPascal);
    EndUpdating();
    FRebuildSections = true;
    FRebuildFunctions = true;
}

void TfrmMain::DoOpen()
{
    if (!QuerySaveChanges())
        return;
    const QString folder = FScript->Filename().isEmpty() ? QString() : QFileInfo(FScript->Filename()).absolutePath();
    const QString file = FPrompts->OpenFileName(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "打开 Inno Setup 脚本文件...")),
                                                folder, trMain(CFileFilter));
    if (!file.isEmpty())
        OpenScript(file);
}

// Refreshes both editors and the active page from the loaded document, then marks it unchanged,
// since the refreshes must not count as edits. Undo is emptied only after a successful load, and
// errors go through ReportError.
bool TfrmMain::LoadDocument(const QString &AFileName, const QByteArray &ACodePage)
{
    const TWaitCursor wait;
    BeginUpdating();
    QString error;
    const bool loaded = FScript->LoadFromFileAs(AFileName, ACodePage, &error);
    if (loaded) {
        // Another script starts at its top, not where the previous one was scrolled to.
        for (QsciScintilla *editor : {FSynEditInno, FSynEditPascal}) {
            editor->setCursorPosition(0, 0);
            editor->setFirstVisibleLine(0);
            editor->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 0L);
        }
        RefreshScriptEditor();
        RefreshCodeEditor();
        RefreshPage(ActivePage());
        FScript->SetChanged(false);
    }
    EndUpdating();
    if (!loaded) {
        ReportError(error);
        return false;
    }
    ClearUndo(FSynEditInno);
    ClearUndo(FSynEditPascal);
    return true;
}

void TfrmMain::OpenScript(const QString &AFileName)
{
    // Through the platform: a name given in bytes that are no UTF-8 still counts.
    if (Platform::fileKind(AFileName) != Platform::FileKind::Regular)
        return;
    if (!LoadDocument(AFileName))
        return;
    FPreferences->AddRecentFile(FScript->Filename());
    RebuildTabs(-1);
    RebuildRecentMenu();
    // When older settings were imported, the page is refreshed and the user is told, except in
    // compile mode.
    if (ImportLegacySettings(*FScript)) {
        RefreshPage(ActivePage());
        if (!FCompileMode)
            FPrompts->Information(this, ImportedLegacySettingsText());
    }
    FRebuildSections = true;
    FRebuildFunctions = true;
    UpdateActionStates();
    if (FScript->DecodingLossy() && !FCompileMode)
        FPrompts->Warning(
            this, trMain(QT_TRANSLATE_NOOP("TfrmMain",
                                           "文件“%1”中有无法按代码页 %2 无损读取的字节，显示的文本可能有误。\r\n\r\n"
                                           "在覆盖该文件之前会再次询问你。"))
                      .arg(QDir::toNativeSeparators(AFileName), QString::fromLatin1(TInnoScript::AnsiCodePage())));
}

void TfrmMain::ReloadDocument()
{
    // A failed reload is already reported inside LoadDocument.
    LoadDocument(FScript->Filename());
    FRebuildSections = true;
    FRebuildFunctions = true;
    UpdateActionStates();
}

void TfrmMain::RebuildRecentMenu()
{
    FMenuRecent->clear();
    for (const QString &path : FPreferences->RecentFiles()) {
        // Doubled ampersands: no access key is made from a path.
        QString caption = QDir::toNativeSeparators(path);
        // Example: "A&B.iss" becomes "A&&B.iss", so the menu shows the ampersand.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = FMenuRecent->addAction(caption);
        a->setToolTip(PlainText::ToolTip(path));
        a->setStatusTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { RecentFileClick(path); });
    }
    FMenuRecent->setEnabled(!FPreferences->RecentFiles().isEmpty());
}

void TfrmMain::RecentFileClick(const QString &APath)
{
    // A missing file is reported before anything is asked; the entry stays in the list.
    if (!QFileInfo(APath).isFile()) {
        FPrompts->Error(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "未能载入方案...")) + QStringLiteral("\r\n\r\n")
                                  + QDir::toNativeSeparators(APath) + QStringLiteral("\r\n\r\n")
                                  + trMain(QT_TRANSLATE_NOOP("TfrmMain", "文件未找到。")));
        return;
    }
    if (QuerySaveChanges())
        OpenScript(APath);
}

void TfrmMain::DoSave()
{
    CommitCodeEditor();
    // An untitled script, or one whose file has gone, is saved through Save As.
    if (FScript->Filename().isEmpty() || !QFileInfo(FScript->Filename()).isFile()) {
        DoSaveAs();
        return;
    }
    // An unchanged script is not rewritten when only includes were edited.
    if (FScript->Changed() && !SaveDocumentTo(FScript->Filename()))
        return;
    QString error;
    // An include error is shown, but the script's entry in the recent list is still updated.
    if (!SaveIncludes(&error) && !error.isEmpty())
        FPrompts->Error(this, error);
    FPreferences->AddRecentFile(FScript->Filename());
    RebuildRecentMenu();
    UpdateStatusBar();
    UpdateActionStates();
}

void TfrmMain::DoSaveAs()
{
    const QString folder = FScript->Filename().isEmpty() ? QString() : QFileInfo(FScript->Filename()).absolutePath();
    QString file = FPrompts->SaveFileName(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "保存 Inno Setup 脚本文件...")),
                                          folder, trMain(CFileFilter));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".iss");
    CommitCodeEditor();
    // This question covers any existing file. SaveDocumentTo may still ask about lossy decoding or
    // outside changes when the file is the one already loaded.
    if (QFileInfo::exists(file)) {
        const QString text = trMain(QT_TRANSLATE_NOOP("TfrmMain", "所选择的文件名称已经存在...")) + QStringLiteral("\r\n\r\n")
                             + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你想要覆盖该文件吗？"));
        if (FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    if (!SaveDocumentTo(file))
        return;
    FPreferences->AddRecentFile(FScript->Filename());
    RebuildRecentMenu();
    RebuildTabs(-1);
    UpdateStatusBar();
    UpdateActionStates();
}

// ---------------------------------------------------------------------------
// Changes made by other programs

void TfrmMain::ApplicationActivated()
{
    // Ignored before the window was first shown and during an unattended compile.
    if (!FFirstShown || FCompileMode)
        return;
    // An open dialog (an entry editor, a build) holds entries of the document: a reload now
    // would pull them away under it. The question waits until the dialog has closed.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        if (!dialog->property("sarvelExternalCheck").toBool()) {
            // The property marks the dialog, so repeated activations attach only one follow-up
            // check.
            dialog->setProperty("sarvelExternalCheck", true);
            connect(
                dialog, &QDialog::finished, this,
                [this] { QMetaObject::invokeMethod(this, &TfrmMain::CheckExternalChanges, Qt::QueuedConnection); },
                Qt::SingleShotConnection);
        }
        return;
    }
    CheckExternalChanges();
}

void TfrmMain::CheckExternalChanges()
{
    // The reload questions run their own event loops, and an activation during them must not start
    // a second check.
    if (FCheckingExternal)
        return;
    FCheckingExternal = true;
    auto question = [this](const QString &AName) {
        const QString text = QStringLiteral("“") + AName + QStringLiteral("”")
                             + trMain(QT_TRANSLATE_NOOP("TfrmMain", "在 Sarvel 外部已被修改...")) + QStringLiteral("\r\n\r\n")
                             + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你想要重新载入文件吗？"));
        return FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // The script is asked about first, then each changed include. A failed include reload is shown
    // and the loop goes on.
    if (FScript->ModifiedSinceLoad() && question(QFileInfo(FScript->Filename()).fileName()))
        ReloadDocument();
    for (int i = 0; i < FIncludes->Count(); ++i) {
        TInnoIncludeFile *include = FIncludes->Items(i);
        if (include->ModifiedExternally() && question(QDir::toNativeSeparators(include->Filename()))) {
            QString error;
            if (!include->Reload(&error))
                FPrompts->Error(this, error);
        }
    }
    FCheckingExternal = false;
    UpdateActionStates();
}

// ---------------------------------------------------------------------------
// File tabs and include files

void TfrmMain::RebuildTabs(int AIncludeIndex)
{
    {
        const QSignalBlocker block(FTabsMain);
        while (FTabsMain->count() > 0)
            FTabsMain->removeTab(0);
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        FTabsMain->addTab(icon, FScript->Filename().isEmpty() ? trMain(QT_TRANSLATE_NOOP("TfrmMain", "无标题.iss"))
                                                              : QFileInfo(FScript->Filename()).fileName());
        for (int i = 0; i < FIncludes->Count(); ++i) {
            FTabsMain->addTab(icon, QFileInfo(FIncludes->Items(i)->Filename()).fileName());
            FTabsMain->setTabToolTip(i + 1, PlainText::ToolTip(QDir::toNativeSeparators(FIncludes->Items(i)->Filename())));
        }
        FTabsMain->setCurrentIndex(AIncludeIndex >= 0 && AIncludeIndex < FIncludes->Count() ? AIncludeIndex + 1 : 0);
    }
    // Called directly because the signals were blocked while the tabs were rebuilt.
    TabSelected(FTabsMain->currentIndex());
    UpdateCaption();
}

void TfrmMain::SetEditorsVisibleForTab(int AIndex)
{
    FSynEditInno->setVisible(AIndex == 0);
    for (int i = 0; i < FIncludes->Count(); ++i) {
        QsciScintilla *editor = FIncludes->Items(i)->SynEdit();
        // Include editors take the script editor's background and caret-line colour on every tab
        // switch, so preference changes reach them.
        editor->setPaper(FSynEditInno->paper());
        editor->setCaretLineBackgroundColor(
            QColor::fromRgba(QRgb(FSynEditInno->SendScintilla(QsciScintilla::SCI_GETCARETLINEBACK))));
        editor->setVisible(AIndex == i + 1);
    }
}

void TfrmMain::TabSelected(int AIndex)
{
    if (FTabsMain->count() == 0 || AIndex < 0)
        return;
    SetEditorsVisibleForTab(AIndex);
    UpdateActionStates();
    FRebuildFunctions = true;
    FRebuildSections = true;
    if (ActivePage() == TPageId::Script)
        if (QsciScintilla *editor = ActiveSynEdit(); editor && editor->isVisible())
            editor->setFocus();
}

// True only when an include tab was actually removed. Tab 0 resets the whole document and answers
// false.
bool TfrmMain::CloseTab(int AIndex)
{
    if (AIndex <= 0) {
        // The document's tab never closes: it becomes an empty document.
        NewScript(false);
        return false;
    }
    const int item = AIndex - 1;
    if (item >= FIncludes->Count())
        return false;
    TInnoIncludeFile *include = FIncludes->Items(item);
    if (include->Changed()) {
        const QString text = trMain(QT_TRANSLATE_NOOP("TfrmMain", "你已更改为“")) + QDir::toNativeSeparators(include->Filename())
                             + trMain(QT_TRANSLATE_NOOP("TfrmMain", "”文件...")) + QStringLiteral("\r\n\r\n")
                             + trMain(QT_TRANSLATE_NOOP("TfrmMain", "你想要保存这些更改吗？"));
        const auto answer = FPrompts->Confirm(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes) {
            QString error;
            if (!SaveInclude(include, &error)) {
                if (!error.isEmpty())
                    FPrompts->Error(this, error);
                return false;
            }
        }
    }
    {
        // The tab and its include are removed together under the blocker, so tab i + 1 still
        // matches include i afterwards.
        const QSignalBlocker block(FTabsMain);
        FTabsMain->removeTab(AIndex);
        FIncludes->Delete(item);
    }
    TabSelected(FTabsMain->currentIndex());
    return true;
}

QString TfrmMain::ExpandIncludeConstants(const QString &APath) const
{
    // The script's own folder when its file exists, otherwise the document's base folder.
    QString documentDir = FScript->BaseDir();
    if (!FScript->Filename().isEmpty() && QFileInfo(FScript->Filename()).isFile())
        documentDir = QFileInfo(FScript->Filename()).absolutePath();
    return ::ExpandIncludeConstants(APath, FPreferences->CompilerDir(), documentDir);
}

void TfrmMain::OpenIncludeFile(const QString &APath)
{
    const TDocumentIncludeHost host(*FScript);
    const QString resolved = ResolveIncludePath(APath, host);
    const QString local = host.ResolvePath(resolved);
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        FPrompts->Information(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "未能打开 #includes 文件...")) + QStringLiteral("\r\n\r\n")
                                        + QDir::toNativeSeparators(resolved));
        return;
    }
    // Checked before AddInclude, so the editor setup below runs only for a file that was not open
    // yet.
    const bool known = FIncludes->IndexOfFile(local) >= 0;
    QString error;
    TInnoIncludeFile *include = FIncludes->AddInclude(local, &error);
    if (!include) {
        FPrompts->Error(this, error);
        return;
    }
    if (!known) {
        include->SetChanged(false);
        QsciScintilla *editor = include->SynEdit();
        editor->setParent(FScriptEditorHost);
        editor->setObjectName(QStringLiteral("SynEditInclude"));
        editor->setUtf8(true);
        editor->setEolMode(QsciScintilla::EolWindows);
        editor->setMarginType(0, QsciScintilla::NumberMargin);
        editor->setMarginWidth(1, 0);
        editor->setFrameShape(QFrame::NoFrame);
        auto *layout = static_cast<QVBoxLayout *>(FScriptEditorHost->layout());
        // Placed just below the script editor with stretch 1. SetEditorsVisibleForTab shows one of
        // them at a time.
        layout->insertWidget(layout->indexOf(FSynEditInno) + 1, editor, 1);
        connect(editor, &QsciScintilla::selectionChanged, this, &TfrmMain::UpdateClipboardActions);
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusBar(); });
        connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &APos) {
            UpdateActionStates();
            PopupGrid()->popup(editor->viewport()->mapToGlobal(APos));
        });
        connect(include, &TInnoIncludeFile::includeChanged, this, &TfrmMain::PostIncludeChanged);
        ApplyEditorSettings(editor);
        if (include->DecodingLossy())
            FPrompts->Warning(
                this, trMain(QT_TRANSLATE_NOOP("TfrmMain",
                                               "文件“%1”中有无法按代码页 %2 无损读取的字节，显示的文本可能有误。\r\n\r\n"
                                               "在覆盖该文件之前会再次询问你。"))
                          .arg(QDir::toNativeSeparators(local), QString::fromLatin1(TInnoScript::AnsiCodePage())));
    }
    RebuildTabs(FIncludes->IndexOfFile(local));
}

void TfrmMain::RebuildIncludesMenu()
{
    FPopupIncludes->clear();
    // The first entry carries no data, and IncludeMenuClick takes an empty path as the script's
    // own tab.
    QAction *first = FPopupIncludes->addAction(
        FScript->Filename().isEmpty() ? trMain(QT_TRANSLATE_NOOP("TfrmMain", "无标题.iss")) : QFileInfo(FScript->Filename()).fileName());
    connect(first, &QAction::triggered, this, [this, first] { IncludeMenuClick(first); });
    FPopupIncludes->addSeparator();
    QList<TInnoScript::TIncludeEntry> includes;
    FScript->GetIncludes(includes);
    const TDocumentIncludeHost host(*FScript);
    for (const TInnoScript::TIncludeEntry &entry : includes) {
        QString path = entry.Path;
        if (path.startsWith(QLatin1Char('"')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"')))
            path.chop(1);
        // Backslashes become slashes first, so that QFileInfo finds the file name on any platform.
        QString caption = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = FPopupIncludes->addAction(caption);
        a->setToolTip(PlainText::ToolTip(path));
        a->setData(path);
        const QString local = host.ResolvePath(ExpandIncludeConstants(path));
        // Entries whose file cannot be resolved to an existing file are shown disabled.
        a->setEnabled(!local.isEmpty() && QFileInfo(local).isFile());
        connect(a, &QAction::triggered, this, [this, a] { IncludeMenuClick(a); });
    }
    FPopupIncludes->setToolTipsVisible(true);
}

void TfrmMain::IncludeMenuClick(QAction *AItem)
{
    const QString path = AItem->data().toString();
    if (path.isEmpty()) {
        FTabsMain->setCurrentIndex(0);
        return;
    }
    // The quotes stripped when the menu was built are put back before the path goes through
    // OpenIncludeFile.
    OpenIncludeFile(QLatin1Char('"') + path + QLatin1Char('"'));
}

bool TfrmMain::ActiveIncludeChanged() const
{
    const int tab = FTabsMain->currentIndex();
    return tab >= 1 && tab - 1 < FIncludes->Count() && FIncludes->Items(tab - 1)->Changed();
}

// ---------------------------------------------------------------------------
// Editors and document

void TfrmMain::ScriptEditorModified(int APosition, int ALinesAdded)
{
    if (FUpdating > 0)
        return;
    // Only the lines the change touched are copied; the rest of the document is the same.
    TInnoScriptLines &lines = FScript->Script();
    const int editorCount = int(FSynEditInno->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
    // A text ending in a line break shows an empty final editor line that the document does not
    // hold, so expected is one less.
    const bool trailingBreak = FSynEditInno->SendScintilla(QsciScintilla::SCI_LINELENGTH, editorCount - 1) == 0;
    const int expected = trailingBreak ? editorCount - 1 : editorCount;
    const int first = int(FSynEditInno->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, APosition));
    const int oldEnd = qMin(lines.Count(), first + qMax(0, -ALinesAdded) + 1);
    const int newEnd = qMin(expected, first + qMax(0, ALinesAdded) + 1);
    const int removed = qMax(0, oldEnd - first);
    const int added = qMax(0, newEnd - first);
    // If the counts do not add up to the editor's line count, the whole text is copied instead.
    if (first > lines.Count() || lines.Count() - removed + added != expected) {
        ScriptEditorChanged();
        return;
    }
    QStringList fresh;
    fresh.reserve(added);
    for (int i = first; i < newEnd; ++i) {
        QString text = FSynEditInno->text(i);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        fresh.append(text);
    }
    FScript->SetChanged(true);
    lines.BeginUpdate();
    const int common = qMin(removed, added);
    // Lines that did not change are not set again.
    for (int i = 0; i < common; ++i)
        if (lines.Strings(first + i) != fresh.at(i))
            lines.SetStrings(first + i, fresh.at(i));
    if (removed > common)
        lines.DeleteRange(first + common, removed - common);
    if (added > common)
        lines.InsertLines(first + common, fresh.mid(common));
    lines.EndUpdate();
    ScriptEditorChangeDone();
}

void TfrmMain::ScriptEditorChanged()
{
    if (FUpdating > 0)
        return;
    FScript->SetChanged(true);
    // The full copy, used when the incremental update in ScriptEditorModified cannot be trusted.
    FScript->SetText(FSynEditInno->text());
    ScriptEditorChangeDone();
}

void TfrmMain::ScriptEditorChangeDone()
{
    UpdateUndoRedo();
    UpdateActionStates();
    FRebuildSections = true;
    FRebuildFunctions = true;
}

void TfrmMain::CodeEditorChanged()
{
    if (FUpdating > 0)
        return;
    FRebuildFunctions = true;
    FScript->SetChanged(true);
    UpdateActionStates();
    UpdateUndoRedo();
}

void TfrmMain::CommitCodeEditor()
{
    // The [Code] editor's text is taken only while its page is active.
    if (ActivePage() != TPageId::Code)
        return;
    const bool changed = FScript->Changed();
    QStringList lines = EditorLines(FSynEditPascal);
    FScript->ReplaceSection(QStringLiteral("[code]"), lines);
    // The flag is restored, so moving the text into the document does not by itself count as an
    // edit. CodeEditorChanged already sets it for real edits.
    FScript->SetChanged(changed);
}

void TfrmMain::RefreshScriptEditor()
{
    BeginUpdating();
    int line = 0, index = 0;
    FSynEditInno->getCursorPosition(&line, &index);
    const int top = FSynEditInno->firstVisibleLine();
    const QString text = FScript->Text();
    // Compared without leading and trailing blanks, so a difference only there does not rewrite
    // the editor. Caret and scroll position are put back afterwards.
    if (FSynEditInno->text().trimmed() != text.trimmed()) {
        // A change made on a list page or by a dialog is one step for Ctrl+Z.
        EditorCommands::ReplaceTextUndoable(FSynEditInno, text);
        FRebuildSections = true;
        FRebuildFunctions = true;
    }
    FSynEditInno->setCursorPosition(line, index);
    FSynEditInno->setFirstVisibleLine(top);
    UpdateUndoRedo();
    EndUpdating();
}

void TfrmMain::RefreshCodeEditor()
{
    QStringList body;
    FScript->SectionStrings(QStringLiteral("[code]"), body);
    // Joined with CR LF and trimmed at the end before being compared with the editor's text.
    TInnoScript::RemoveBlankLines(body, true);
    const QString text = TrimEnd(body.join(QStringLiteral("\r\n")));
    if (text.trimmed() != FSynEditPascal->text().trimmed()) {
        // One undoable edit.
        FSynEditPascal->selectAll();
        FSynEditPascal->replaceSelectedText(text);
        FSynEditPascal->setCursorPosition(0, 0);
    }
    UpdateUndoRedo();
}

void TfrmMain::ReloadScriptEditor()
{
    const int top = FSynEditInno->firstVisibleLine();
    // Unlike RefreshScriptEditor, this sets the text directly. Painting is paused until the scroll
    // position has been restored.
    FSynEditInno->setUpdatesEnabled(false);
    FSynEditInno->setText(FScript->Text().trimmed());
    FSynEditInno->setFirstVisibleLine(top);
    FSynEditInno->setUpdatesEnabled(true);
    FRebuildSections = true;
    FRebuildFunctions = true;
}
