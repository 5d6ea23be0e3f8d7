#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Starting programs and opening files, folders and web addresses - the
// program's stand-in for the Windows shell. Nothing here goes through a
// command shell: parameters are split into arguments by the Windows
// command-line rules and handed to the program directly.
namespace Platform {

enum class WaitMode {
    NoWait,               // start and return at once
    Wait,                 // block until the program ends (worker threads)
    WaitProcessingEvents, // wait, dispatching the calling thread's events every 10 ms (UI thread)
};

// Replaces every %NAME% whose NAME is set in the process environment by its
// value (exact name first, then ignoring letter case); anything else, an
// unknown name included, stays as written.
QString expandEnvironmentStrings(const QString &text);

// Splits a Windows parameter text into arguments: blanks and tabs separate
// arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes quoting, 2n+1 give n backslashes
// and a literal quote; "" inside quotes is a literal quote; other backslashes
// are literal.
QStringList splitWindowsCommandLine(const QString &parameters);
// The inverse: quotes each argument so that splitWindowsCommandLine returns it.
QString joinWindowsCommandLine(const QStringList &arguments);

// How the program's window should open.
enum class ShowMode { Normal, Minimized };

// A file name as the compiler's world writes it, for this system: on Unix a
// Windows drive path ("C:\\...") is mapped into the Wine prefix and
// backslashes become separators; on Windows it stays as written.
QString localFileName(const QString &fileName);

// How to start a program file with arguments on this system.
struct ProgramCommand {
    QString program;        // what to execute (the file itself, or a Wine loader)
    QStringList arguments;  // under Wine: the program file first, then the arguments
    QString fileName;       // the resolved program file
    bool underWine = false;
    QString errorText;      // non-empty: the program cannot be started (reason for the user)
    bool isValid() const { return errorText.isEmpty() && !program.isEmpty(); }
};

// Resolves fileName (a path, or a bare name looked up in the current folder
// and on the search path) and decides how to run it: a Windows program (PE
// file) runs under Wine on Unix with the loader for its machine type; a native
// program runs directly. A file that is neither gives an error.
// ShowMode::Minimized under Wine starts the program through Wine's own
// "start /min /wait" program (a Windows program of Wine's, not a command
// shell; it waits and passes the exit code on). A native Unix program's
// window cannot be asked to open minimised: that request is dropped there.
ProgramCommand commandForProgram(const QString &fileName, const QStringList &arguments = {},
                                 ShowMode show = ShowMode::Normal);

// The environment to start a command with: the process environment, plus
// WINEDEBUG=-all under Wine unless the user set WINEDEBUG.
QProcessEnvironment programEnvironment(const ProgramCommand &command);

struct StartOptions {
    ShowMode show = ShowMode::Normal;
    // Polled while waiting: when it answers true the program and what it
    // started are ended and the wait stops (RunResult::stopped).
    std::function<bool()> stopRequested;
};

struct RunResult {
    bool started = false;
    bool stopped = false;   // ended early through StartOptions::stopRequested
    int exitCode = 0;       // only meaningful after a wait
    QString errorText;      // why the start failed
};

// Starts a program file with a Windows parameter text (split as above), with
// no command shell involved. Environment references (%NAME%) in the file name
// and the parameters are expanded first. An empty workingFolder keeps the
// current one. The program's input is closed; its output goes to ours.
RunResult startProgram(const QString &fileName, const QString &parameters,
                       WaitMode wait = WaitMode::NoWait, const QString &workingFolder = {},
                       const StartOptions &options = {});

// The equivalent of opening something through the Windows shell: a program
// file is started (see startProgram); a folder, a document or a web address
// ("https://...", "mailto:...") goes to the desktop's default handler, which
// cannot be waited for. Needs a QGuiApplication for the desktop handler.
RunResult shellOpen(const QString &target, const QString &parameters = {},
                    WaitMode wait = WaitMode::NoWait, const StartOptions &options = {});

// Opens a web address in the browser. False when no handler accepted it.
bool openUrl(const QString &url);

} // namespace Platform
