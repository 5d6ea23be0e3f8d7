// The unattended build of "SCRIPT /compile" and "SCRIPT /compiletest": the
// self-closing progress window, every log line echoed to standard output, and
// an exit status a calling script can trust:
//   0  the build succeeded,
//   1  a compile error, a failed or aborted action, an abort, a log
//      file that could not be written, or for "/compiletest" an output that
//      is no setup program (the check compiler's install plan),
//   2  the build could not start (no compiler library, no script file).
#pragma once

#include "CompilingWindow.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

class QWidget;
class TInnoScript;

namespace CommandLineBuild {

enum : int { ExitSuccess = 0, ExitFailed = 1, ExitNotStarted = 2 };

struct TRequest {
    QString FileName;
    bool RunSetup = false;   // "/compiletest"
};

// The build request in the program's arguments (without the program name):
// a script name, then "/compile" or "/compiletest" in any letter case.
std::optional<TRequest> ParseArguments(const QStringList &AArguments);

// For a build request whose script does not exist: prints why to AErr and
// answers ExitNotStarted. Answers -1 when there is no request or the file exists.
int CheckScriptExists(const QStringList &AArguments, FILE *AErr = stderr);

// The exit status of a finished build window.
int ExitStatusFor(const TCompileSummary &ASummary);

struct TOptions {
    QString CompilerDir;   // the preferences' compiler folder
    // The main window's WM_OUTPUTEXE and Run setup; Run setup by default
    // opens the built file or says it is missing.
    std::function<void(const QStringList &AFiles)> OutputExe;
    std::function<void()> RunSetup;
    FILE *Out = stdout;    // where the log lines are echoed
    FILE *Err = stderr;    // where what no box can show is said
    int FinishedPauseMs = 1000;
};

// Builds AScript with a self-closing progress window, echoing the log to
// AOptions.Out; with ARunSetup runs the setup afterwards. Answers the exit
// status and remembers it for LastExitStatus().
int Run(TInnoScript &AScript, bool ARunSetup, const TOptions &AOptions = {}, QWidget *AParent = nullptr);

// The status of the last command-line build of this process, -1 when none ran.
int LastExitStatus();

} // namespace CommandLineBuild
