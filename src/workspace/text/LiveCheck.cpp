#include "LiveCheck.h"

#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

namespace {

// One worker for every live checker: runs never overlap, a superseded one
// gives up quickly. Owned by the application, not by a window, so closing a
// window never waits for a run; the application waits for the last one as it
// ends.
QThreadPool *CheckPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

// Short enough that a 5,000-line script shows its problems within 300 ms of the last key.
constexpr int kDefaultDelayMs = 250;

QString ProblemKey(const TProblem &AProblem)
{
    return AProblem.File + QChar(1) + QString::number(AProblem.Line1) + QChar(1) + AProblem.Message;
}

} // namespace

TCheckOutcome CheckByMasking(const QStringList &ALines, const TSingleErrorRun &ARun, const std::function<bool()> &ACancelled,
                             const TPartialProblems &APartial, int AMaxErrors)
{
    TCheckOutcome result;
    QStringList lines = ALines;
    QSet<QString> seen;
    QSet<int> masked;
    for (int errors = 0;;) {
        if (ACancelled && ACancelled()) {
            result.Cancelled = true;
            return result;
        }
        TCheckOutcome run = ARun(lines);
        if (run.Cancelled) {
            result.Cancelled = true;
            return result;
        }
        if (!run.Failure.isEmpty()) {
            // Nothing checked on the first run is a failure; later, what was found stands.
            if (errors == 0)
                result.Failure = run.Failure;
            return result;
        }
        int next = 0;
        for (const TProblem &p : std::as_const(run.Problems)) {
            const QString key = ProblemKey(p);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            result.Problems.append(p);
            if (p.Severity == TProblem::TSeverity::Error) {
                ++errors;
                // Only a main-script line can be blanked and checked past.
                if (p.File.isEmpty() && p.Line1 >= 1 && p.Line1 <= lines.size() && !masked.contains(p.Line1))
                    next = p.Line1;
            }
        }
        if (next == 0 || errors >= AMaxErrors)
            return result;
        if (APartial)
            APartial(result.Problems);
        masked.insert(next);
        lines[next - 1] = QStringLiteral(";");
    }
}

QStringList SplitLines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = AText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = AText.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(AText.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && AText.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.append(AText.mid(start));
    return lines;
}

bool LocateProblemText(const QString &ALineText, const QString &AMessage, int &AColumn, int &ALength)
{
    // The quoted value first, then the name after the last colon.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    static const QRegularExpression named(QStringLiteral("[:：]\\s*([^\\s:：\"（）()]+)\\s*$"));
    QStringList candidates;
    auto match = quoted.match(AMessage);
    if (match.hasMatch())
        candidates << match.captured(1);
    match = named.match(AMessage);
    if (match.hasMatch())
        candidates << match.captured(1);
    for (const QString &text : std::as_const(candidates)) {
        const int at = ALineText.indexOf(text, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            AColumn = at;
            ALength = text.size();
            return true;
        }
    }
    return false;
}

struct TLiveChecker::TDelivery
{
    QMutex Lock;
    TLiveChecker *Target = nullptr;

    // AFunc(checker), queued to the checker's thread while the checker exists;
    // Qt drops the call if the checker is destroyed before it runs.
    template <typename Func>
    void Post(Func AFunc)
    {
        QMutexLocker lock(&Lock);
        if (Target)
            QMetaObject::invokeMethod(Target, [target = Target, func = std::move(AFunc)] { func(target); },
                                      Qt::QueuedConnection);
    }
};

TLiveChecker::TLiveChecker(TScriptChecker AChecker, QObject *AParent)
    : QObject(AParent), FChecker(std::move(AChecker)), FTimer(new QTimer(this)),
      FDelivery(std::make_shared<TDelivery>())
{
    FDelivery->Target = this;
    FTimer->setSingleShot(true);
    FTimer->setInterval(kDefaultDelayMs);
    connect(FTimer, &QTimer::timeout, this, &TLiveChecker::CheckNow);
}

TLiveChecker::~TLiveChecker()
{
    // The running check gives up on its own; its answer is never delivered.
    FLatest->store(-1);
    QMutexLocker lock(&FDelivery->Lock);
    FDelivery->Target = nullptr;
}

void TLiveChecker::SetSource(std::function<QString()> AText, std::function<QString()> AFolder)
{
    FText = std::move(AText);
    FFolder = std::move(AFolder);
}

void TLiveChecker::SetEnabled(bool AEnabled)
{
    if (FEnabled == AEnabled)
        return;
    FEnabled = AEnabled;
    if (!AEnabled) {
        FTimer->stop();
        FLatest->store(++FGeneration);
        Clear();
    } else {
        FTimer->start();
    }
}

void TLiveChecker::SetDelay(int AMilliseconds) { FTimer->setInterval(qMax(0, AMilliseconds)); }

int TLiveChecker::Delay() const { return FTimer->interval(); }

void TLiveChecker::TextChanged()
{
    if (!FEnabled)
        return;
    // A run of an older text is of no use any more.
    FLatest->store(++FGeneration);
    FTimer->start();
}

void TLiveChecker::CheckNow()
{
    if (!FEnabled || !FChecker || !FText)
        return;
    FTimer->stop();
    const int generation = ++FGeneration;
    FLatest->store(generation);
    const QString text = FText();
    const QString folder = FFolder ? FFolder() : QString();
    ++FRunning;
    CheckPool()->start([generation, text, folder, checker = FChecker, latest = FLatest, delivery = FDelivery] {
        auto cancelled = [generation, latest] { return latest->load() != generation; };
        TCheckOutcome outcome;
        auto partial = [generation, delivery](const TProblemList &AProblems) {
            delivery->Post([generation, AProblems](TLiveChecker *ATarget) { ATarget->Partial(generation, AProblems); });
        };
        if (!cancelled())
            outcome = checker(SplitLines(text), folder, cancelled, partial);
        else
            outcome.Cancelled = true;
        delivery->Post([generation, outcome](TLiveChecker *ATarget) { ATarget->Finished(generation, outcome); });
    });
}

void TLiveChecker::Clear()
{
    if (FProblems.isEmpty() && FNotice.isEmpty())
        return;
    FProblems.clear();
    FNotice.clear();
    emit problemsChanged();
}

void TLiveChecker::Partial(int AGeneration, const TProblemList &AProblems)
{
    // The first findings of a long check show at once; the rest follows.
    if (AGeneration != FLatest->load() || !FEnabled)
        return;
    FProblems = AProblems;
    FNotice.clear();
    emit problemsChanged();
}

void TLiveChecker::Finished(int AGeneration, const TCheckOutcome &AOutcome)
{
    --FRunning;
    if (AGeneration == FLatest->load() && FEnabled && !AOutcome.Cancelled) {
        ++FApplied;
        if (!AOutcome.Failure.isEmpty()) {
            FNotice = tr("无法检查脚本：%1。下面仍是上一次检查的结果。").arg(AOutcome.Failure);
        } else {
            FProblems = AOutcome.Problems;
            FNotice.clear();
        }
        emit problemsChanged();
    }
    emit runFinished();
}
