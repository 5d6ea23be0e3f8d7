/*
 * Checks a script inside this process with the native compiler library. Each checker from
 * MakeCompilerLiveChecker keeps one cached backend behind a mutex. It compiles the lines with a
 * sign tool named kStopTool, and TLiveCallbacks aborts when the status names that tool, collecting
 * errors and parsed warnings until then. Checks run through CheckByMasking, and problems from the
 * script itself get a column and length from the line's text.
 */
#include "LiveCheckBackend.h"

#include "CompilerBackend.h"
#include "EnvironmentPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace {

// A sign tool the library names once the script is parsed and its directives
// checked, just before it turns to the source files: the point to stop at.
const QString kStopTool = QStringLiteral("sarvel-live-check-stop");

class TLiveCallbacks : public TCompilerCallbacks
{
public:
    TLiveCallbacks(const QStringList &ALines, const std::function<bool()> &ACancelled)
        : FLines(ALines), FCancelled(ACancelled)
    {
    }
    // Gives one line per call from FNext; after the last line it sets AAtEnd and leaves ALine
    // untouched.
    int32_t nextLine(QString *ALine, bool *AAtEnd) override
    {
        if (Cancelled())
            return iscrRequestAbort;
        if (FNext >= FLines.size()) {
            *AAtEnd = true;
            return iscrSuccess;
        }
        *ALine = FLines.at(FNext++);
        return iscrSuccess;
    }
    int32_t status(const QString &AText) override
    {
        if (Cancelled())
            return iscrRequestAbort;
        // The stop tool appearing in the status marks the end of the useful work, so the run is
        // aborted there on purpose.
        if (AText.endsWith(kStopTool)) {
            FReachedStop = true;
            return iscrRequestAbort;
        }
        TProblem warning;
        // Any other status is kept only when it parses as a warning.
        if (ParseWarningStatus(AText, warning))
            Outcome.Problems.append(warning);
        return iscrSuccess;
    }
    // Reading sources or writing output is past what live checking may do; an
    // idle report (no figures) is where a superseded check gives up.
    int32_t progress(quint64, quint64 ATotal) override
    {
        if (ATotal == 0)
            return Cancelled() ? iscrRequestAbort : iscrSuccess;
        return iscrRequestAbort;
    }
    int32_t success(const QString &) override { return iscrSuccess; }
    int32_t error(const QString &AMessage, const QString &AFile, qint64 ALine) override
    {
        TProblem p;
        p.Severity = TProblem::TSeverity::Error;
        p.File = AFile;
        // A negative line from the library is clamped to 0.
        p.Line1 = int(qMax<qint64>(0, ALine));
        p.Message = AMessage.trimmed();
        Outcome.Problems.append(p);
        return iscrSuccess;
    }
    bool Cancelled()
    {
        // Cancellation sticks: once the function answers true, Outcome.Cancelled stays true.
        if (FCancelled && FCancelled())
            Outcome.Cancelled = true;
        return Outcome.Cancelled;
    }

    TCheckOutcome Outcome;
    bool FReachedStop = false;

private:
    // This is a reference, so the list must outlive the callbacks; in "once" it is the parameter
    // of that call.
    const QStringList &FLines;
    std::function<bool()> FCancelled;
    int FNext = 0;
};

// One cache is shared by all calls of one checker; Lock keeps them from running at the same time.
struct TBackendCache
{
    QMutex Lock;
    QString Folder;
    std::unique_ptr<TCompilerBackend> Backend;
    QString Error;
};

// The native library of AFolder, else of the bundled folder; null with AError set.
TCompilerBackend *NativeBackend(TBackendCache &ACache, const QString &AFolder, QString &AError)
{
    QString folder = AFolder;
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral(ISC_LIBRARY_NATIVE))))
        folder = EnvironmentPaths::BundledCompilerDir();
    // A backend is created only when the folder changes or none exists, so a failed load is tried
    // again on the next check.
    if (folder != ACache.Folder || !ACache.Backend) {
        ACache.Folder = folder;
        ACache.Backend = CreateCompilerBackend(folder, &ACache.Error);
        // A backend of any other kind is dropped, because only the native library runs in this
        // process.
        if (ACache.Backend && ACache.Backend->kind() != TCompilerBackend::Kind::NativeLibrary) {
            ACache.Backend.reset();
            ACache.Error = QCoreApplication::translate("LiveCheck", "在 %1 中没有可在本进程内运行的检查编译器（%2）")
                               .arg(QDir::toNativeSeparators(folder), QStringLiteral(ISC_LIBRARY_NATIVE));
        }
    }
    AError = ACache.Error;
    return ACache.Backend.get();
}

} // namespace

bool ParseWarningStatus(const QString &AStatus, TProblem &AProblem)
{
    // The message is matched lazily, so an optional full-width suffix with a file and line is
    // split off. For "警告: 未使用（第 12 行）" this gives Message "未使用", File empty and Line1 12; without
    // the suffix Line1 is 0.
    static const QRegularExpression warning(
        QStringLiteral("^警告: (.*?)(?:（(?:文件 (.+) )?第 (\\d+) 行）)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = warning.match(AStatus);
    if (!match.hasMatch())
        return false;
    AProblem = TProblem();
    AProblem.Severity = TProblem::TSeverity::Warning;
    AProblem.Message = match.captured(1).trimmed();
    AProblem.File = match.captured(2);
    AProblem.Line1 = match.captured(3).toInt();
    return true;
}

TScriptChecker MakeCompilerLiveChecker(std::function<QString()> ACompilerDir)
{
    auto cache = std::make_shared<TBackendCache>();
    // The folder is read on the worker; the function given must be safe to call there.
    return [cache, ACompilerDir](const QStringList &ALines, const QString &AFolder, const std::function<bool()> &ACancelled,
                                 const TPartialProblems &APartial) -> TCheckOutcome {
        // The lock is held for the whole check, so a second caller waits until the first one
        // finishes.
        QMutexLocker lock(&cache->Lock);
        QString error;
        TCompilerBackend *backend = NativeBackend(*cache, ACompilerDir ? ACompilerDir() : QString(), error);
        if (!backend) {
            TCheckOutcome failed;
            failed.Failure = error;
            return failed;
        }
        // An empty folder makes the home folder the working folder.
        const QString folder = AFolder.isEmpty() ? QDir::homePath() : AFolder;
        // Runs one compile of the given lines and answers its outcome; CheckByMasking is given
        // this to call.
        auto once = [&](const QStringList &ALinesNow) {
            TLiveCallbacks callbacks(ALinesNow, ACancelled);
            CompileWithCallbacks(*backend, folder, {QStringLiteral("SignTool-") + kStopTool + QStringLiteral("=")},
                                 callbacks);
            return callbacks.Outcome;
        };
        // Only problems without a file and with a line inside ALines are located, and always
        // against the original lines.
        auto locate = [&ALines](TProblemList &AProblems) {
            for (TProblem &p : AProblems)
                if (p.File.isEmpty() && p.Line1 >= 1 && p.Line1 <= ALines.size())
                    LocateProblemText(ALines.at(p.Line1 - 1), p.Message, p.Column, p.Length);
        };
        // Partial results are copied before they are located, and nothing is done when no partial
        // handler was given.
        TCheckOutcome outcome = CheckByMasking(ALines, once, ACancelled, [&](const TProblemList &AProblems) {
            if (!APartial)
                return;
            TProblemList located = AProblems;
            locate(located);
            APartial(located);
        });
        locate(outcome.Problems);
        return outcome;
    };
}
