// Checking the script while the user types: after a pause the current text
// is checked on a worker thread; a newer text makes an older run give up and
// its answer is dropped. Who checks is a function handed in, so this layer
// knows nothing of the compiler library.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

struct TProblem
{
    enum class TSeverity { Error, Warning };
    TSeverity Severity = TSeverity::Error;
    QString File;     // empty: the main script
    int Line1 = 0;    // 1-based; 0 when the checker names no line
    int Column = -1;  // character index of the offending text, -1 when unknown
    int Length = 0;
    QString Message;

    bool operator==(const TProblem &) const = default;
};
using TProblemList = QList<TProblem>;

// One answer of a checker. Failure: the checker could not check the text at all
// (the last good problems stay, with Failure as a notice).
struct TCheckOutcome
{
    TProblemList Problems;
    QString Failure;
    bool Cancelled = false;
};

// What a checker found so far, while it goes on looking (called on the worker).
using TPartialProblems = std::function<void(const TProblemList &AProblems)>;

// Checks ALines (the main script, line breaks removed) whose folder is AFolder.
// ACancelled turns true once a newer text has replaced this one; the checker
// then gives up as soon as it can. APartial (may be empty) hears early findings.
// A run may still be giving up after its TLiveChecker is gone, so the function
// owns (or shares) whatever it uses.
using TScriptChecker = std::function<TCheckOutcome(const QStringList &ALines, const QString &AFolder,
                                                   const std::function<bool()> &ACancelled, const TPartialProblems &APartial)>;

// A checker that stops at the first error (as a compiler does): each run's error
// line is blanked to ";" (keeping the line numbers) and the text checked again,
// up to AMaxErrors errors. Warnings are kept once each.
using TSingleErrorRun = std::function<TCheckOutcome(const QStringList &ALines)>;
// APartial hears the problems found so far after each run but the last.
TCheckOutcome CheckByMasking(const QStringList &ALines, const TSingleErrorRun &ARun, const std::function<bool()> &ACancelled,
                             const TPartialProblems &APartial = {}, int AMaxErrors = 20);

// Where in ALineText a checker's message points: the name or value it quotes
// ("未知参数: Foo", "... \"bar\"") when that text is on the line. False otherwise.
// The lines of a text with any line breaks (CR LF, LF, CR).
QStringList SplitLines(const QString &AText);

bool LocateProblemText(const QString &ALineText, const QString &AMessage, int &AColumn, int &ALength);

class TLiveChecker : public QObject
{
    Q_OBJECT
public:
    explicit TLiveChecker(TScriptChecker AChecker, QObject *AParent = nullptr);
    ~TLiveChecker() override;

    // What the worker checks: read on the UI thread when a run starts; the text
    // is split into lines on the worker.
    void SetSource(std::function<QString()> AText, std::function<QString()> AFolder);
    void SetEnabled(bool AEnabled);
    bool Enabled() const { return FEnabled; }
    // The pause after the last change before a run starts (ms).
    void SetDelay(int AMilliseconds);
    int Delay() const;

    // The text changed: a pending or running check is superseded; a new one
    // starts after the pause.
    void TextChanged();
    // Starts a run at once (when enabled).
    void CheckNow();
    // Drops the problems (another script was opened).
    void Clear();

    const TProblemList &Problems() const { return FProblems; }
    // Why the shown problems may be out of date, empty when they are current.
    QString Notice() const { return FNotice; }
    bool IsRunning() const { return FRunning > 0; }
    // Runs started so far and those whose answer was used (for tests and the benchmark).
    int RunsStarted() const { return FGeneration; }
    int RunsApplied() const { return FApplied; }

Q_SIGNALS:
    // The problem list or the notice changed.
    void problemsChanged();
    // A run finished (used or dropped).
    void runFinished();

private:
    void Finished(int AGeneration, const TCheckOutcome &AOutcome);
    void Partial(int AGeneration, const TProblemList &AProblems);

    TScriptChecker FChecker;
    std::function<QString()> FText;
    std::function<QString()> FFolder;
    QTimer *FTimer = nullptr;
    bool FEnabled = true;
    int FGeneration = 0;
    int FApplied = 0;
    int FRunning = 0;
    std::shared_ptr<std::atomic<int>> FLatest = std::make_shared<std::atomic<int>>(0);
    TProblemList FProblems;
    QString FNotice;
    // How a worker reaches this object: cut when it is destroyed, so the
    // destructor never waits for a run to give up.
    struct TDelivery;
    std::shared_ptr<TDelivery> FDelivery;
};
