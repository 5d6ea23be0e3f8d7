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

QString WithSeparator(const QString &AFolder)
{
    if (AFolder.isEmpty() || AFolder.endsWith(u'/') || AFolder.endsWith(u'\\'))
        return AFolder;
    return AFolder + u'/';
}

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
    const auto on = [this](const char *AName, auto AHandler) {
        QAction *a = Action(QString::fromLatin1(AName));
        a->setProperty("pendingHandler", false);
        connect(a, &QAction::triggered, this, AHandler);
    };
    on("actCompile", [this] { CompileScript(false); });
    on("actCompileAndRun", [this] {
        CompileScript(true);
        RunSetup();
    });
    on("actRunSetup", [this] { RunSetup(); });
    on("actOpenInInnoSetup", [this] { OpenInInnoSetup(); });
    on("actOpenInnoSetup", [this] { OpenInnoSetup(); });
    on("actWizard", [this] { RunWizard(); });
    on("actInnoSetupHelp", [this] { Platform::shellOpen(CompilerFolder() + QStringLiteral("ISetup.chm")); });
    on("actISPPHelp", [this] { Platform::shellOpen(CompilerFolder() + QStringLiteral("ISPP.chm")); });
    on("actInnoToolsHelp", [] {
        const QString dir = EnvironmentPaths::GetInnoToolsDir();
        if (!dir.isEmpty())
            Platform::shellOpen(WithSeparator(dir) + QStringLiteral("ITDHelp.chm"));
    });
}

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
    const int result = ShowCompileProgress(*FScript, ACloseOnComplete, CompileLinks(), this);
    UpdateActionStates();
    RefreshPage(ActivePage());
    return result;
}

void TfrmMain::RunSetup()
{
    if (!FOutputExeFilename.isEmpty() && QFileInfo::exists(FOutputExeFilename)) {
        const Platform::RunResult r = Platform::shellOpen(FOutputExeFilename);
        if (!r.started && !r.errorText.isEmpty())
            FPrompts->Warning(this, r.errorText);
        return;
    }
    FPrompts->Information(this, trBuild("下列安装文件无法被找到...\r\n\r\n") + FOutputExeFilename + QStringLiteral("\r\n\r\n")
                                    + trBuild("请重新编译你的脚本。"));
}

void TfrmMain::OpenInInnoSetup()
{
    const QString ide = CompilerFolder() + QStringLiteral("Compil32.exe");
    if (!QFileInfo::exists(ide))
        return;
    if (FScript->Changed()) {
        FPrompts->Information(this, trBuild("上次保存的脚本已被修改...\r\n\r\n在你使用 Inno Setup 打开它之前，你需要先保存你所作的更改。"));
        return;
    }
    Platform::startProgram(ide, Quoted(QDir::toNativeSeparators(FScript->Filename())));
}

void TfrmMain::OpenInnoSetup()
{
    if (FScript->Filename().isEmpty() || !QFileInfo::exists(FScript->Filename())) {
        FPrompts->Information(this, trBuild("在你使用 Inno Setup 打开它之前，请先保存你的脚本。"));
        return;
    }
    if (!QuerySaveChanges())
        return;
    Platform::startProgram(CompilerFolder() + QStringLiteral("Compil32.exe"),
                           Quoted(QDir::toNativeSeparators(FScript->Filename())) + u' ',
                           Platform::WaitMode::WaitProcessingEvents);
}

void TfrmMain::RunWizard()
{
    if (!QuerySaveChanges())
        return;
    const QString temp = WithSeparator(EnvironmentPaths::TempDir()) + QStringLiteral("Sarvel.tmp");
    QFile::remove(temp);
    setEnabled(false);
    Platform::startProgram(CompilerFolder() + QStringLiteral("Compil32.exe"),
                           QStringLiteral("/wizard \"") + trBuild("Inno Setup 脚本向导") + QStringLiteral("\" \"")
                               + QDir::toNativeSeparators(temp) + u'"',
                           Platform::WaitMode::WaitProcessingEvents);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (QFileInfo::exists(temp)) {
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
        if (TInnoScript::ReadTextFile(temp, text))
            FScript->Script().SetText(text);
        RefreshPage(ActivePage());
        SelectNavButton(FBevelButtons.first());
        QFile::remove(temp);
    }
    QGuiApplication::restoreOverrideCursor();
    setEnabled(true);
}
