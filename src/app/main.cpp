#include <QApplication>
#include <QTextStream>

#include "AppSetup.h"
#include "CommandLineBuild.h"
#include "InnoPreferences.h"
#include "LocalFiles.h"
#include "MainWindow.h"
#include "ProcessTuning.h"

int main(int argc, char *argv[])
{
    // The command line is the program's own, taken as given (a name's bytes
    // included): a script named "-reverse" or "-style" is no option of Qt's.
    // Qt's own settings come from its environment variables.
    QStringList arguments = Platform::commandLineArguments(argc, argv);
    // "--help" and "--version" answer before any window system is needed.
    {
        QTextStream out(stdout);
        if (const int status = AppSetup::AnswerInfoOption(arguments, out); status >= 0)
            return status;
    }
    arguments = AppSetup::ScriptArguments(arguments);

    Platform::tuneProcessMemory();
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    AppSetup::Prepare();

    // An unattended build of a script that does not exist ends at once with a
    // status the caller can test, instead of waiting in a window.
    if (const int status = CommandLineBuild::CheckScriptExists(arguments); status >= 0)
        return status;

    TfrmMain window(arguments);
    window.SetCommandLineBuild([&window](bool ARunSetup) {
        CommandLineBuild::TOptions options;
        options.CompilerDir = window.Preferences()->CompilerDir();
        options.OutputExe = [&window](const QStringList &AFiles) { window.SetOutputExe(AFiles); };
        CommandLineBuild::Run(*window.Script(), ARunSetup, options, &window);
    });
    window.show();
    const int result = app.exec();
    const int buildStatus = CommandLineBuild::LastExitStatus();
    return buildStatus >= 0 ? buildStatus : result;
}
