// The modal window that runs one build and shows its log: it starts the
// compile thread, reads the progress protocol, drives the progress bar,
// remembers the built setup and the first compile error, and offers Run setup,
// Open folder, Find error, Abort and Close. On closing it writes its log into
// the file the script names in its LogFile setting.
#pragma once

#include "BuildLog.h"
#include "CompileThread.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TInnoScript;

// How the window reaches the rest of the program (the main window's messages).
struct TCompileWindowLinks {
    // The preferences' compiler folder, copied into the document before the
    // build; empty keeps the document's own.
    QString CompilerDir;
    // The built setup's file name (first line), handed over before the thread
    // sends its next report.
    std::function<void(const QStringList &AFiles)> OutputExe;
    // Show the script page with the caret on this line and column; posted, so
    // it runs after the window has closed.
    std::function<void(int ALine, int AColumn)> GotoError;
    // Every line appended to the log (the command-line build echoes them).
    std::function<void(const QString &ALine)> LogLine;
    // An error to show the user; a message box when not set.
    std::function<void(const QString &ACaption, const QString &AText)> ShowError;
    // Closing while the build runs: asks whether to stop it (true = stop and
    // close); a question box when not set.
    std::function<bool()> ConfirmStop;
    // The sign tools handed to the compiler; the sign-tool store when not set.
    TSignToolReader SignToolReader;
    // Unattended (command-line) build: the window's placement is not stored.
    bool Unattended = false;
    // Pause after "FINISHED", so the end of the log can be seen.
    int FinishedPauseMs = 1000;
};

class TfrmCompiling : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCompiling(QWidget *AParent = nullptr);
    ~TfrmCompiling() override;

    TInnoScript *Script() const { return FScript; }
    void SetScript(TInnoScript *AScript) { FScript = AScript; }
    bool CloseOnComplete() const { return FCloseOnComplete; }
    void SetCloseOnComplete(bool AValue) { FCloseOnComplete = AValue; }
    void SetLinks(TCompileWindowLinks ALinks) { FLinks = std::move(ALinks); }

    // The progress handler (UI thread); public so the protocol can be driven directly.
    void CompileProgress(QObject *ASender, const QString &AMsg, int AProgress, int AMax);

    bool ErrorFound() const { return FErrorFound; }
    int ErrorLine() const { return FErrorLine; }
    int ErrorColumn() const { return FErrorColumn; }
    QString ExeFilename() const { return FExeFilename; }
    bool Running() const { return FRunning; }
    // How the thread's run ended (Running until it has).
    TCompileThread::TOutcome Outcome() const { return FOutcome; }
    bool ActionFailed() const { return FActionFailed; }
    // The log file named by LogFile could not be written.
    bool LogWriteFailed() const { return FLogWriteFailed; }
    // Every line of the log (the window itself shows only the last MaxShownLines).
    QStringList LogLines() const;

    // Lines the log view keeps; older ones leave the view (not the log file).
    static constexpr int MaxShownLines = 5000;

    // Controls and commands, named as the program has them.
    QLabel *lblSubTitle = nullptr;
    QLabel *lblTrimmed = nullptr;   // says that the view shows only the end of a long log
    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QAction *actRunSetup = nullptr;
    QAction *actFindError = nullptr;
    QAction *actAbort = nullptr;
    QAction *actClose = nullptr;
    QAction *actOpenFolder = nullptr;

    // Splits an "ERROR|line|message" report into line and column (0 when the
    // message carries no number after its first blank).
    static void ParseErrorReport(const QString &AText, int *ALine, int *AColumn);

public Q_SLOTS:
    void done(int AResult) override;

Q_SIGNALS:
    // Emitted when the build has started / the thread's body has ended.
    void compileStarted();
    void compileEnded();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void StartCompile();   // WM_STARTCOMPILE
    void ThreadTerminated();
    void AppendLog(const QString &AText);
    void AddLine(const QString &ALine);
    void FlushLog();   // shows the lines collected since the last flush
    void BindButton(QPushButton *AButton, QAction *AAction);
    void WriteLogFile();
    void RestorePlacement();
    void SavePlacement();

    TInnoScript *FScript = nullptr;
    bool FErrorFound = false;
    QString FExeFilename;
    QPointer<TCompileThread> FCompileThread;
    bool FCloseOnComplete = false;

    TCompileWindowLinks FLinks;
    bool FShownOnce = false;
    bool FRunning = false;
    bool FCloseRequested = false;
    int FCloseResult = QDialog::Rejected;
    int FErrorLine = 0;
    int FErrorColumn = 0;
    TCompileThread::TOutcome FOutcome = TCompileThread::TOutcome::Running;
    bool FActionFailed = false;
    bool FLogWriteFailed = false;
    bool FClosed = false;
    // Every line, and the lines not yet shown: the view is updated in batches,
    // not once per line.
    TBuildLog FLog;
    QStringList FPending;
    QTimer *FFlushTimer = nullptr;
};

// What a finished build window knew about its run.
struct TCompileSummary {
    TCompileThread::TOutcome Outcome = TCompileThread::TOutcome::Running;
    bool ErrorFound = false;
    bool ActionFailed = false;
    bool LogWriteFailed = false;
    QString ExeFilename;
};
// Creates the window for AScript, shows it modally and discards it after it
// has closed. Answers the modal result (1 = OK, 2 = Cancel); ASummary (when
// given) receives the run's outcome.
int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, const TCompileWindowLinks &ALinks = {},
                        QWidget *AParent = nullptr, TCompileSummary *ASummary = nullptr);
