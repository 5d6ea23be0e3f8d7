// Runs the external programs of a script's pre- and post-compile actions:
// prepares the command, runs a console program hidden with its output
// captured into the build log, starts anything else "through the shell" and
// waits for it, and yields the exit code.
//
// Nothing here goes through a command shell: parameters are split into
// arguments by the Windows command-line rules. A Windows console program runs
// under Wine on Unix. The runner never touches the document: the compile
// thread reads the action's values on the UI thread and hands them over in a
// TCompileActionCommand.
#pragma once

#include "Shell.h"

#include <QString>

#include <functional>

class TInnoScript;
class TInnoScriptBaseCompileAction;

// One action, prepared for running.
struct TCompileActionCommand {
    QString Name;        // the Name value as written in the entry (before expansion)
    QString FileName;    // Name read and expanded with the preprocessor defines
    QString Parameters;  // Parameters read, expanded and with the quote replacements applied
    QString Flags;       // the Flags value as written
    QString BaseDir;     // folder against which a relative program name is resolved

    bool RunMinimized() const;  // substring test, as the flag has always been read
    bool CmdPrompt() const;     // list test, letter case ignored
    bool AbortOnError() const;  // list test, letter case ignored
};

// Reads and expands one action's values. Runs on the thread that owns the document.
TCompileActionCommand PrepareCompileAction(TInnoScript &AScript, const TInnoScriptBaseCompileAction &AAction);

// The three replacements applied to a parameter text, in order: "" -> ',
// remaining " removed, ' -> ". An apostrophe thus reaches the program as a quote.
QString ReplaceParameterQuotes(const QString &AParameters);

// True when the blank-separated list AList contains AItem (letter case ignored).
bool HasListItem(const QString &AList, const QString &AItem);

// How one run ended.
struct TProgramRunResult {
    int ExitCode = 0;
    // The build run must end here (program file unreadable, pipe failure).
    bool EndsRun = false;
    // The program could not be started, crashed or failed; the build goes on
    // but the outcome is no longer a clean success.
    bool Failed = false;
    // The stop request (the user's abort) ended the program and what it started.
    bool Stopped = false;
    QString ErrorText;   // for the log, when EndsRun or Failed
};

class TProgramRunner
{
public:
    // Every text the runner reports (command line, output chunks, the whole
    // output, failures) goes through AReport, on the calling thread.
    using TReport = std::function<void(const QString &AText)>;
    // Starts a non-program target (a document, a batch file ...) through the
    // desktop; the compile thread runs this on the UI thread. Answers an
    // error text, empty when started.
    using TShellOpen = std::function<QString(const QString &AFileName, const QString &AParameters)>;

    // Asked while a program runs; true ends it (and the programs it started).
    using TStopRequested = std::function<bool()>;

    static constexpr int ChunkSize = 2400;
    // The whole output is reported once more at the end, up to this many
    // characters; longer output has already been shown chunk by chunk.
    static constexpr qsizetype RepeatLimit = 1024 * 1024;

    explicit TProgramRunner(TReport AReport, TShellOpen AShellOpen = {}, TStopRequested AStopRequested = {});

    // Reports "  " + file name + " " + parameters, chooses the way and runs.
    TProgramRunResult Run(const TCompileActionCommand &ACommand);

    // The captured way: output and error merged, input closed at once, read in
    // chunks of at most ChunkSize bytes, each decoded and reported, then the
    // whole output once more (up to RepeatLimit); yields the exit code. A
    // Windows program (under Wine) writes the ANSI code page, a native
    // program the locale's encoding.
    TProgramRunResult RunCaptured(const QString &AFileName, const QString &AParameters);
    // The shell way: started and waited for; the exit code is always 0.
    TProgramRunResult RunShell(const QString &AFileName, const QString &AParameters,
                               Platform::ShowMode AShow = Platform::ShowMode::Normal);

    // AName resolved against ABaseDir (backslashes taken as separators, a
    // Windows drive path mapped into the Wine prefix on Unix).
    static QString ResolveProgramPath(const QString &AName, const QString &ABaseDir);

private:
    void Report(const QString &AText) const
    {
        if (FReport)
            FReport(AText);
    }

    bool StopRequested() const { return FStopRequested && FStopRequested(); }
    TProgramRunResult StoppedResult() const;

    TReport FReport;
    TShellOpen FShellOpen;
    TStopRequested FStopRequested;
};
