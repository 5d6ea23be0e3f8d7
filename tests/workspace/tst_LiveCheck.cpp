// Live checking: several faults found past a checker that stops at the first,
// superseded runs dropped, and the check compiler driven without writing anything.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include "EnvironmentPaths.h"
#include "LiveCheck.h"
#include "LiveCheckBackend.h"

namespace {

// A script with three faults, on lines 5, 8 and 10.
const QStringList kFaultyScript = {
    QStringLiteral("[Setup]"),
    QStringLiteral("AppName=Demo"),
    QStringLiteral("AppVersion=1.0"),
    QStringLiteral("DefaultDirName={autopf}\\Demo"),
    QStringLiteral("Compresion=lzma2"),
    QStringLiteral(""),
    QStringLiteral("[Dirs]"),
    QStringLiteral("Name: \"{app}\\data\"; Flagz: uninsneveruninstall"),
    QStringLiteral("[Icons]"),
    QStringLiteral("Name: \"{group}\\Demo\"; Filename: \"{app}\\demo.exe\"; Flags: nosuchflag"),
};

QString CheckCompilerDir() { return QStringLiteral(SARVEL_BINARY_DIR "/compiler"); }

} // namespace

class TestLiveCheck : public QObject
{
    Q_OBJECT
private slots:
    void masking_findsEveryFault();
    void locate_data();
    void locate();
    void superseded_runIsDropped();
    void failure_keepsLastProblems();
    void destroyed_doesNotWaitForTheRun();
    void compiler_threeFaultsNothingWritten();
    void compiler_warningStatus();
};

void TestLiveCheck::masking_findsEveryFault()
{
    // A fake compiler: the first line starting with "bad" is an error; "warn" lines warn every run.
    int runs = 0;
    auto run = [&runs](const QStringList &ALines) {
        ++runs;
        TCheckOutcome outcome;
        for (int i = 0; i < ALines.size(); ++i) {
            if (ALines.at(i).startsWith(QLatin1String("warn")))
                outcome.Problems.append({TProblem::TSeverity::Warning, {}, i + 1, -1, 0, QStringLiteral("w")});
            if (ALines.at(i).startsWith(QLatin1String("bad"))) {
                outcome.Problems.append({TProblem::TSeverity::Error, {}, i + 1, -1, 0, ALines.at(i)});
                break;
            }
        }
        return outcome;
    };
    const QStringList lines = {QStringLiteral("ok"), QStringLiteral("bad 1"), QStringLiteral("warn"),
                               QStringLiteral("bad 2"), QStringLiteral("ok"), QStringLiteral("bad 3")};
    const TCheckOutcome outcome = CheckByMasking(lines, run, {});
    QStringList found;
    for (const TProblem &p : outcome.Problems)
        found << QStringLiteral("%1:%2").arg(p.Line1).arg(p.Severity == TProblem::TSeverity::Error ? 'E' : 'W');
    QCOMPARE(found, QStringList({"2:E", "3:W", "4:E", "6:E"}));
    QCOMPARE(runs, 4);

    // The cap ends the loop even when every line is wrong.
    const TCheckOutcome capped = CheckByMasking(QStringList(50, QStringLiteral("bad")), run, {}, {}, 5);
    QCOMPARE(capped.Problems.size(), 5);

    // An error the masking cannot get past (no line) ends the loop too.
    auto stuck = [](const QStringList &) {
        TCheckOutcome outcome;
        outcome.Problems.append({TProblem::TSeverity::Error, {}, 0, -1, 0, QStringLiteral("missing AppName")});
        return outcome;
    };
    QCOMPARE(CheckByMasking(lines, stuck, {}).Problems.size(), 1);
}

void TestLiveCheck::locate_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::newRow("unknown directive") << "Compresion=lzma2" << "未知的 [Setup] 指令: Compresion" << 0 << 10;
    QTest::newRow("unknown flag") << "Name: \"x\"; Flags: nosuchflag" << "[Icons] 段的未知标志: nosuchflag" << 18 << 10;
    QTest::newRow("quoted value") << "Compression=bogus" << "指令 Compression 的值无效: \"bogus\"" << 12 << 5;
    QTest::newRow("not on the line") << "AppName=x" << "[Setup] 段的条目缺少必需的参数 Name" << -1 << 0;
}

void TestLiveCheck::locate()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    QFETCH(int, column);
    QFETCH(int, length);
    int c = -1, l = 0;
    QCOMPARE(LocateProblemText(line, message, c, l), column >= 0);
    QCOMPARE(c, column);
    QCOMPARE(l, length);
}

void TestLiveCheck::superseded_runIsDropped()
{
    // The checker holds its first run until that run is told it was superseded.
    std::atomic<int> calls{0};
    std::atomic<bool> sawCancel{false};
    TLiveChecker checker([&](const QStringList &ALines, const QString &, const std::function<bool()> &ACancelled,
                             const TPartialProblems &) {
        TCheckOutcome outcome;
        if (calls++ == 0) {
            while (!ACancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawCancel = true;
            outcome.Problems.append({TProblem::TSeverity::Error, {}, 1, -1, 0, QStringLiteral("stale")});
            return outcome;
        }
        outcome.Problems.append({TProblem::TSeverity::Error, {}, 1, -1, 0, ALines.value(0)});
        return outcome;
    });
    QString text = QStringLiteral("first");
    checker.SetSource([&text] { return text; }, {});
    checker.SetDelay(10);
    QSignalSpy changed(&checker, &TLiveChecker::problemsChanged);
    checker.CheckNow();
    QTRY_COMPARE(calls.load(), 1);
    text = QStringLiteral("second");
    checker.TextChanged();
    QTRY_VERIFY(sawCancel.load());
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(checker.Problems().size(), 1);
    QCOMPARE(checker.Problems().at(0).Message, QStringLiteral("second"));
    QCOMPARE(checker.RunsApplied(), 1);
    QTRY_VERIFY(!checker.IsRunning());
}

void TestLiveCheck::failure_keepsLastProblems()
{
    bool fail = false;
    TLiveChecker checker([&fail](const QStringList &, const QString &, const std::function<bool()> &, const TPartialProblems &) {
        TCheckOutcome outcome;
        if (fail)
            outcome.Failure = QStringLiteral("找不到检查编译器");
        else
            outcome.Problems.append({TProblem::TSeverity::Warning, {}, 2, -1, 0, QStringLiteral("w")});
        return outcome;
    });
    checker.SetSource([] { return QStringLiteral("x"); }, {});
    checker.CheckNow();
    QTRY_COMPARE(checker.RunsApplied(), 1);
    fail = true;
    checker.CheckNow();
    QTRY_COMPARE(checker.RunsApplied(), 2);
    QCOMPARE(checker.Problems().size(), 1);
    QVERIFY(checker.Notice().contains(QStringLiteral("找不到检查编译器")));

    // Switched off: nothing shown and nothing started.
    checker.SetEnabled(false);
    QVERIFY(checker.Problems().isEmpty());
    QVERIFY(checker.Notice().isEmpty());
    checker.TextChanged();
    checker.CheckNow();
    QCOMPARE(checker.RunsApplied(), 2);
}

// The window's close waited in the checker's destructor for a run that could
// not give up. A run now outlives its checker, which answers at once; the run's
// answer goes nowhere.
void TestLiveCheck::destroyed_doesNotWaitForTheRun()
{
    struct TShared
    {
        std::atomic<bool> Started{false};
        std::atomic<bool> Destroyed{false};
        std::atomic<bool> SawDestroyed{false};
        std::atomic<bool> Ended{false};
    };
    auto shared = std::make_shared<TShared>();
    auto checker = std::make_unique<TLiveChecker>(
        [shared](const QStringList &, const QString &, const std::function<bool()> &, const TPartialProblems &) {
            shared->Started = true;
            // A run that does not look at its cancellation, for five seconds at most.
            for (int i = 0; i < 500 && !shared->Destroyed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            shared->SawDestroyed = shared->Destroyed.load();
            shared->Ended = true;
            TCheckOutcome outcome;
            outcome.Problems.append({TProblem::TSeverity::Error, {}, 1, -1, 0, QStringLiteral("late")});
            return outcome;
        });
    checker->SetSource([] { return QStringLiteral("x"); }, {});
    checker->CheckNow();
    QTRY_VERIFY(shared->Started.load());
    checker.reset();
    shared->Destroyed = true;
    QTRY_VERIFY(shared->Ended.load());
    QVERIFY(shared->SawDestroyed.load());
    // Its answer, had it been delivered to the checker that is gone, would crash here.
    QTest::qWait(50);
}

void TestLiveCheck::compiler_threeFaultsNothingWritten()
{
    QVERIFY2(QFile::exists(CheckCompilerDir() + QStringLiteral("/ISCmplr.so")), "build the checkcompiler target first");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TScriptChecker checker = MakeCompilerLiveChecker([] { return CheckCompilerDir(); });
    // Early findings come after each run but the last: one error, two, three (a fourth run finds no more).
    QList<int> partials;
    TPartialProblems partial = [&partials](const TProblemList &AProblems) { partials << int(AProblems.size()); };
    const TCheckOutcome outcome = checker(kFaultyScript, dir.path(), [] { return false; }, partial);
    QVERIFY2(outcome.Failure.isEmpty(), qPrintable(outcome.Failure));
    QList<int> lines;
    for (const TProblem &p : outcome.Problems)
        if (p.Severity == TProblem::TSeverity::Error)
            lines << p.Line1;
    QCOMPARE(lines, QList<int>({5, 8, 10}));
    QCOMPARE(partials, QList<int>({1, 2, 3}));
    // Each names text on its line: marked under that text.
    QCOMPARE(outcome.Problems.at(0).Column, 0);
    QCOMPARE(outcome.Problems.at(0).Length, 10);
    // No install plan, no output folder: nothing at all was written.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // A clean script: no problems, still nothing written (the check stops before any output).
    const QStringList clean = kFaultyScript.mid(0, 4);
    const TCheckOutcome ok = checker(clean, dir.path(), [] { return false; }, {});
    QVERIFY2(ok.Failure.isEmpty(), qPrintable(ok.Failure));
    QVERIFY(ok.Problems.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // A cancelled run gives up at once.
    QVERIFY(checker(kFaultyScript, dir.path(), [] { return true; }, {}).Cancelled);

    // No library anywhere: a failure saying so, not a crash.
    TScriptChecker missing = MakeCompilerLiveChecker([&dir] { return dir.path(); });
    if (!QFile::exists(EnvironmentPaths::BundledCompilerDir() + QStringLiteral("ISCmplr.so")))
        QVERIFY(!missing(clean, dir.path(), [] { return false; }, {}).Failure.isEmpty());
}

void TestLiveCheck::compiler_warningStatus()
{
    TProblem p;
    QVERIFY(ParseWarningStatus(QStringLiteral("警告: 指令 Foo 已废弃，将被忽略（第 12 行）"), p));
    QCOMPARE(p.Line1, 12);
    QCOMPARE(p.Message, QStringLiteral("指令 Foo 已废弃，将被忽略"));
    QVERIFY(p.File.isEmpty());
    QVERIFY(ParseWarningStatus(QStringLiteral("警告: x（文件 inc.iss 第 3 行）"), p));
    QCOMPARE(p.File, QStringLiteral("inc.iss"));
    QCOMPARE(p.Line1, 3);
    QVERIFY(ParseWarningStatus(QStringLiteral("警告: OutputDir 的值无法求值，改用 Output"), p));
    QCOMPARE(p.Line1, 0);
    QVERIFY(!ParseWarningStatus(QStringLiteral("正在检查脚本..."), p));
}

QTEST_MAIN(TestLiveCheck)
#include "tst_LiveCheck.moc"
