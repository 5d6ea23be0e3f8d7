// The worker thread that builds one script: pre-compile actions, the
// compiler library fed line by line, post-compile actions, "FINISHED".
// Everything it says reaches the UI thread as progress texts through one
// TCompileProgress callback, handed over synchronously (the worker waits);
// the texts follow the progress protocol the progress window reads.
#pragma once

#include "CompilerInterface.h"
#include "InnoScript.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TInnoScriptBaseCompileActions;
class TCompilerBackend;

// The user's abort request, process-wide: set by AbortCompile (UI thread),
// read by the compile thread inside the compiler's callbacks, cleared when a
// new thread is created.
void AbortCompile();
bool CompileAbortRequested();

// "2026年Dec14日，Monday AM 05:07": the date and time shown at the start and
// the end of a build.
QString FormatCompileDateTime(const QDateTime &ADateTime);

// Reads the sign tools ("Name=Command" lines, in order) at every build; the
// caller hands in the store's reader, so this layer does not know the store.
using TSignToolReader = std::function<QStringList()>;

// The options text handed to the compiler: "SignTool-" + line + NUL for every
// sign tool, closed by one more NUL.
QString SignToolOptions(const QStringList &ASignTools);

class TCompileThread : public QThread
{
    Q_OBJECT

public:
    // How a run ended, for callers that need more than the log (the
    // command-line build's exit status).
    enum class TOutcome {
        Running,     // not started or still running
        NotStarted,  // the compiler library or one of its entry points is missing
        Failed,      // a program of an action could not be read, or reading its output failed
        Cancelled,   // the abort was honoured, or an action with AbortOnError failed
        Finished,    // "FINISHED" was sent
    };

    explicit TCompileThread(TCompileProgress ACallBack, QObject *AParent = nullptr);
    ~TCompileThread() override;

    bool Cancelled() const { return FCancelled; }
    void Cancel() { FCancelled = true; }
    int Line() const { return FLine; }
    const QStringList &Script() const { return FScript; }
    void SetScript(const QStringList &ALines) { FScript = ALines; }
    const TCompileProgress &OnProgress() const { return FOnProgress; }
    void SetOnProgress(TCompileProgress AValue) { FOnProgress = std::move(AValue); }
    QString Filename() const { return FFilename; }
    void SetFilename(const QString &AValue) { FFilename = AValue; }
    // The folder relative names of the script are taken from (the compiler's
    // source path, the actions' programs); empty: the script's own folder.
    QString SourceDir() const { return FSourceDir; }
    void SetSourceDir(const QString &AValue) { FSourceDir = AValue; }
    QString SourceFolder() const;
    void SetSignToolReader(TSignToolReader AReader) { FSignToolReader = std::move(AReader); }
    QString InnoSetupDir() const { return FInnoSetupDir; }
    void SetInnoSetupDir(const QString &AValue) { FInnoSetupDir = AValue; }
    TInnoScript *InnoScript() const { return FInnoScript.data(); }
    void SetInnoScript(TInnoScript *AValue) { FInnoScript = AValue; }
    bool Unicode() const { return FUnicode; }
    const QStringList &SignTools() const { return FSignTools; }

    // Free-on-terminate (the default): once started, the thread object deletes
    // itself on the UI thread after its termination handlers (slots connected
    // to finished()) have run.
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool AValue) { FFreeOnTerminate = AValue; }
    // Starts the suspended thread.
    void Resume();

    // Delivers one report on the UI thread and waits for it.
    void DoProgress(const QString &AMsg, int AProgress = -1, int AMax = -1);
    // Fills FSignTools through the sign-tool reader (none: no sign tools).
    void LoadSignTools();

    TOutcome Outcome() const { return FOutcome; }
    bool CompileErrorSeen() const { return FCompileErrorSeen; }
    bool CompileSucceeded() const { return FCompileSucceeded; }
    // Some action failed (exit code above 0, could not be started, crashed).
    bool ActionFailed() const { return FActionFailed; }
    QString OutputFilename() const { return FOutputFilename; }

protected:
    void run() override;   // the thread body

private:
    static int32_t ISC_CALL CompilerCallbackW(int32_t ACode, TCompilerCallbackDataW *AData, void *AAppData);
    static int32_t ISC_CALL CompilerCallbackA(int32_t ACode, TCompilerCallbackDataA *AData, void *AAppData);
    // The body both callbacks share; TData is the wide or the ANSI record.
    template <typename TData>
    int32_t HandleCallback(int32_t ACode, TData *AData);

    void Execute();
    void CompileUnicode();
    void CompileAnsi();
    // The compile-action loop of one list; false when the run must end.
    bool RunActions(bool APostCompile);
    void ReportError(const QString &AMessage, const QString &AFile, int ALine);
    // Runs AFunc on the UI thread (the thread object's own) and waits for it.
    template <typename Func>
    void Synchronize(Func &&AFunc);

    bool FCancelled = false;
    std::unique_ptr<TCompilerBackend> FDll;
    int FLine = 0;
    QStringList FScript;
    TCompileProgress FOnProgress;
    QString FFilename;
    QString FInnoSetupDir;
    QPointer<TInnoScript> FInnoScript;
    bool FUnicode = true;
    QStringList FSignTools;
    TSignToolReader FSignToolReader;
    QString FSourceDir;

    bool FFreeOnTerminate = true;
    TOutcome FOutcome = TOutcome::Running;
    bool FCompileErrorSeen = false;
    bool FCompileSucceeded = false;
    bool FActionFailed = false;
    QString FOutputFilename;
    // The line handed to the compiler stays valid until the next callback.
    QString FLineBufferW;
    QByteArray FLineBufferA;
};

// Clears the abort request and creates the suspended thread with its own
// copy of ALines.
std::unique_ptr<TCompileThread> CreateCompileThread(const QString &AFilename, const QString &AInnoSetupDir,
                                                    const QStringList &ALines, TCompileProgress ACallBack,
                                                    TInnoScript *ADocument);

// Why AOutputFile, the output a build reported, cannot be run as a setup
// program although it is there: it is no Windows program (the check compiler
// writes an install plan, not a setup program); two lines. Empty when it is a
// program, and when it is missing (running it then says it cannot be found).
QString SetupNotRunnableReason(const QString &AOutputFile);

// The folder a build of ADocument takes relative names from: the script's
// folder, or for a script never saved the user's documents folder.
QString BuildSourceFolder(const TInnoScript &ADocument);

// The document's build: the thread for ADocument's file name, compiler folder
// and lines, reporting through ADocument.DoCompileProgress, reading the sign
// tools through ASignToolReader. Not started.
std::unique_ptr<TCompileThread> CompileDocument(TInnoScript &ADocument, TSignToolReader ASignToolReader = {});
