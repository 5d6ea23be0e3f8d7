#include <QApplication>
#include <QTextStream>

#include "AppSetup.h"
#include "CommandLineBuild.h"
#include "InnoPreferences.h"
#include "MainWindow.h"
#include "ProcessTuning.h"

int main(int argc, char *argv[])
{
    // "--help" and "--version" answer before any window system is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    {
        QTextStream out(stdout);
        if (const int status = AppSetup::AnswerInfoOption(arguments, out); status >= 0)
            return status;
    }

    Platform::tuneProcessMemory();
    QApplication app(argc, argv);
    AppSetup::Prepare();

    arguments = QApplication::arguments();
    arguments.removeFirst();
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
