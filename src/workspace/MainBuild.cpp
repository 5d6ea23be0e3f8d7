// The build commands of the main window: compile, compile and run, run the
// built setup, the compiler's own IDE and script wizard, and its help files.
#include "MainWindow.h"

#include "CompilingWindow.h"
#include "EnvironmentPaths.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "Shell.h"
#include "UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

QString trBuild(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

// Leaves an empty folder empty and adds a slash only when neither separator ends the folder.
// Example: "C:/Inno" becomes "C:/Inno/", while "C:\Inno\" stays as it is.
QString WithSeparator(const QString &AFolder)
{
    if (AFolder.isEmpty() || AFolder.endsWith(u'/') || AFolder.endsWith(u'\\'))
        return AFolder;
    return AFolder + u'/';
}

// Keeps a path with spaces as one command-line argument.
QString Quoted(const QString &AText)
{
    return u'"' + AText + u'"';
}

} // namespace

QString TfrmMain::CompilerFolder() const
{
    return WithSeparator(FPreferences->CompilerDir());
}

void TfrmMain::ConnectBuildCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    c.Bind(actCompile, [this] { CompileScript(false); });
    // RunSetup runs whatever the compile produced, and checks for itself whether there is a
    // runnable output.
    c.Bind(actCompileAndRun, [this] {
        CompileScript(true);
        RunSetup();
    });
    // Enabled only when an output file is known and no not-runnable reason is set. That reason
    // text is supplied as the third callback.
    c.Bind(
        actRunSetup, [this] { RunSetup(); },
        [this] { return !FOutputExeFilename.isEmpty() && FOutputNotRunnable.isEmpty(); },
        [this] { return FOutputNotRunnable; });
    c.Bind(actOpenInInnoSetup, [this] { OpenInInnoSetup(); });
    c.Bind(actOpenInnoSetup, [this] { OpenInnoSetup(); });
    c.Bind(actWizard, [this] { RunWizard(); });
    c.Bind(actInnoSetupHelp, [this] { OpenHelpFile(CompilerFolder() + QStringLiteral("ISetup.chm")); });
    c.Bind(actISPPHelp, [this] { OpenHelpFile(CompilerFolder() + QStringLiteral("ISPP.chm")); });
    c.Bind(
        actInnoToolsHelp,
        [this] { OpenHelpFile(WithSeparator(EnvironmentPaths::GetInnoToolsDir()) + QStringLiteral("ITDHelp.chm")); },
        [this] { return FInnoToolsFound; });
}

// Callbacks through which the compile window reports the built files and jumps the editor to an
// error position.
TCompileWindowLinks TfrmMain::CompileLinks()
{
    TCompileWindowLinks links;
    links.CompilerDir = FPreferences->CompilerDir();
    links.OutputExe = [this](const QStringList &AFiles) { SetOutputExe(AFiles); };
    links.GotoError = [this](int ALine, int AColumn) { GotoError(ALine, AColumn); };
    return links;
}

int TfrmMain::CompileScript(bool ACloseOnComplete)
{
    // The build takes the lines as they stand, so the [Code] editor goes in first.
    CommitCodeEditor();
    // Afterwards the action states and the active page are refreshed, since the build may have
    // changed the output file.
    const int result = ShowCompileProgress(*FScript, ACloseOnComplete, CompileLinks(), this);
    UpdateActionStates();
    RefreshPage(ActivePage());
    return result;
}

void TfrmMain::RunSetup()
{
    // Compile and run reaches here whatever the build made.
    if (!FOutputNotRunnable.isEmpty()) {
        FPrompts->Information(this, FOutputNotRunnable);
        return;
    }
    // Only an existing output file is opened. A missing or unknown one falls through to the
    // message asking for a recompile.
    if (!FOutputExeFilename.isEmpty() && QFileInfo::exists(FOutputExeFilename)) {
        const Platform::RunResult r = Platform::shellOpen(FOutputExeFilename);
        // A failure without error text is not reported.
        if (!r.started && !r.errorText.isEmpty())
            FPrompts->Warning(this, r.errorText);
        return;
    }
    FPrompts->Information(this, trBuild("下列安装文件无法被找到...\r\n\r\n") + FOutputExeFilename + QStringLiteral("\r\n\r\n")
                                    + trBuild("请重新编译你的脚本。"));
}

void TfrmMain::OpenHelpFile(const QString &AFile)
{
    if (!QFileInfo::exists(AFile)) {
        ReportCommandFailure(trBuild("找不到帮助文件 %1。\r\n\r\n请在“参数选择”中设置 Inno Setup 的安装文件夹。")
                                 .arg(QDir::toNativeSeparators(AFile)));
        return;
    }
    const Platform::RunResult r = Platform::shellOpen(AFile);
    if (!r.started)
        ReportCommandFailure(r.errorText + QStringLiteral("\r\n\r\n")
                             + trBuild("请安装一个能打开 .chm 帮助文件的程序（例如 xchm 或 kchmviewer）。"));
}

// AIde is always set to the expected path, and the failure is reported here, so callers only
// return.
bool TfrmMain::FindCompilerIde(QString &AIde)
{
    AIde = CompilerFolder() + QStringLiteral("Compil32.exe");
    if (QFileInfo::exists(AIde))
        return true;
    ReportCommandFailure(trBuild("编译器文件夹中没有 Inno Setup 的集成环境 %1。\r\n\r\n"
                                 "请安装 Inno Setup，或在“参数选择”中设置它的安装文件夹。")
                             .arg(QDir::toNativeSeparators(AIde)));
    return false;
}

void TfrmMain::ReportStart(const Platform::RunResult &AResult)
{
    if (!AResult.started)
        ReportCommandFailure(AResult.errorText);
}

void TfrmMain::OpenInInnoSetup()
{
    QString ide;
    if (!FindCompilerIde(ide))
        return;
    // Unlike OpenInnoSetup, this does not offer to save; it refuses while the script has unsaved
    // changes.
    if (FScript->Changed()) {
        FPrompts->Information(this, trBuild("上次保存的脚本已被修改...\r\n\r\n在你使用 Inno Setup 打开它之前，你需要先保存你所作的更改。"));
        return;
    }
    ReportStart(Platform::startProgram(ide, Quoted(QDir::toNativeSeparators(FScript->Filename()))));
}

void TfrmMain::OpenInnoSetup()
{
    if (FScript->Filename().isEmpty() || !QFileInfo::exists(FScript->Filename())) {
        FPrompts->Information(this, trBuild("在你使用 Inno Setup 打开它之前，请先保存你的脚本。"));
        return;
    }
    // The script must exist on disk before the save question. Afterwards, the IDE is started and
    // waited for while events are processed.
    if (!QuerySaveChanges())
        return;
    QString ide;
    if (!FindCompilerIde(ide))
        return;
    ReportStart(Platform::startProgram(ide, Quoted(QDir::toNativeSeparators(FScript->Filename())) + u' ',
                                       Platform::WaitMode::WaitProcessingEvents));
}

void TfrmMain::RunWizard()
{
    if (!QuerySaveChanges())
        return;
    QString ide;
    if (!FindCompilerIde(ide))
        return;
    // Removed first, so a file found afterwards can only have been written by this wizard run. The
    // window stays disabled while the IDE runs.
    const QString temp = WithSeparator(EnvironmentPaths::TempDir()) + QStringLiteral("Sarvel.tmp");
    QFile::remove(temp);
    setEnabled(false);
    const Platform::RunResult started =
        Platform::startProgram(ide,
                               QStringLiteral("/wizard \"") + trBuild("Inno Setup 脚本向导") + QStringLiteral("\" \"")
                                   + QDir::toNativeSeparators(temp) + u'"',
                               Platform::WaitMode::WaitProcessingEvents);
    if (!started.started) {
        setEnabled(true);
        ReportStart(started);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (QFileInfo::exists(temp)) {
        // NewScript may be refused at the save question. A remaining file name, or unsaved changes
        // that survived, show that the old script is still open. Example: with an untitled edited
        // script and Cancel, the name stays empty but Changed stays true, so the wizard's text is
        // dropped.
        const bool wasChanged = FScript->Changed();
        NewScript(false);
        // A refused new document keeps the open script: the wizard's text must
        // not replace it under the old file name.
        if (!FScript->Filename().isEmpty() || (wasChanged && FScript->Changed())) {
            QGuiApplication::restoreOverrideCursor();
            setEnabled(true);
            return;
        }
        QString text;
        // If the file cannot be read, the new empty document stays.
        if (TInnoScript::ReadTextFile(temp, text))
            FScript->Script().SetText(text);
        RefreshPage(ActivePage());
        SelectNavButton(FBevelButtons.first());
        QFile::remove(temp);
    }
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
}
