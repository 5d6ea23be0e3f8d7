// The check compiler against scripts and folders built to exhaust it: deep
// expressions, arithmetic beyond 64 bits, expansions without end, huge files,
// and a source folder that links back into itself. It runs inside the
// workbench, so each must end with a plain result, never a crash or a hang.
#include "CompilerInterface.h"
#include "FifoFile.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    QStringList lines;
    int next = 0;
    std::u16string buffer;
    QStringList outputs;
    QString errorMsg;
    qint64 errorLine = -1;
    bool abortWhenIdle = false; // answer "abort" to the first idle report
    int idleReports = 0;
};

int32_t ISC_CALL callback(int32_t code, TCompilerCallbackDataW *d, void *app)
{
    auto *run = static_cast<Run *>(app);
    switch (code) {
    case iscbNotifyIdle:
        if (d->CompressProgressMax == 0) {
            ++run->idleReports;
            if (run->abortWhenIdle)
                return iscrRequestAbort;
        }
        break;
    case iscbReadScript:
        if (run->next >= run->lines.size()) {
            d->LineRead = nullptr;
        } else {
            run->buffer = run->lines.at(run->next++).toStdU16String();
            d->LineRead = run->buffer.c_str();
        }
        break;
    case iscbNotifySuccess:
        run->outputs << QString::fromUtf16(d->OutputExeFilename);
        break;
    case iscbNotifyError:
        run->errorMsg = QString::fromUtf16(d->ErrorMsg);
        run->errorLine = d->ErrorLine;
        break;
    }
    return iscrSuccess;
}

const QString Setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\nOutputDir=out\n");

// #sub L0 holds ALeaf; every further level calls the one below twice, and the
// script calls the top: 2^ALevels runs of the leaf.
QString doublingSubs(const QString &ALeaf, int ALevels)
{
    QString text = QStringLiteral("#sub L0\n") + ALeaf + QStringLiteral("\n#endsub\n");
    for (int i = 1; i <= ALevels; ++i)
        text += QStringLiteral("#sub L%1\n#expr L%2\n#expr L%2\n#endsub\n").arg(i).arg(i - 1);
    return text + QStringLiteral("#expr L%1").arg(ALevels);
}

} // namespace

class TestCheckCompilerLimits : public QObject {
    Q_OBJECT

    QLibrary m_lib;
    TISDllCompileScriptW m_compile = nullptr;
    QTemporaryDir m_dir;

    // The check runs on a thread of its own: one that never ends fails the
    // program after a while instead of holding it.
    Run compile(const QString &script, bool abortWhenIdle = false)
    {
        Run run;
        run.lines = script.split(u'\n');
        run.abortWhenIdle = abortWhenIdle;
        const std::u16string source = QString(m_dir.path() + u'/').toStdU16String();
        const std::u16string options(1, u'\0');
        TCompileScriptParamsW params{};
        params.Size = sizeof(params);
        params.SourcePath = source.c_str();
        params.CallbackProc = callback;
        params.AppData = &run;
        params.Options = options.c_str();
        std::atomic<bool> done{false};
        std::thread worker([&] {
            m_compile(&params);
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done.load(); }, 30000)) {
            qCritical("the check compiler did not end within 30 s: %s", qPrintable(script.left(200)));
            std::_Exit(1);
        }
        worker.join();
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib.setFileName(QStringLiteral(SARVEL_BINARY_DIR "/compiler/" ISC_LIBRARY_NATIVE));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        m_compile = reinterpret_cast<TISDllCompileScriptW>(m_lib.resolve(ISC_ENTRY_COMPILEW));
        QVERIFY(m_compile && m_dir.isValid());
        // A run that takes all memory fails with bad_alloc here, not by the
        // machine's out-of-memory killer.
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly)) {
            const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
            rlimit limit{};
            if (getrlimit(RLIMIT_AS, &limit) == 0) {
                limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (qint64(3) << 30));
                setrlimit(RLIMIT_AS, &limit);
            }
        }
    }

    // (-9223372036854775807-1) / -1 raised SIGFPE and took the workbench down
    // with all unsaved work; a result beyond 64 bits is an error at its line.
    void integerOverflowIsAnErrorAtItsLine_data()
    {
        QTest::addColumn<QString>("lines"); // after [Setup], which ends on line 5
        QTest::addColumn<int>("line");
        QTest::newRow("INT64_MIN / -1") << "#define X (-9223372036854775807-1) / -1" << 6;
        QTest::newRow("MinInt / -1") << "#define X MinInt / -1" << 6;
        QTest::newRow("addition") << "#define X MaxInt + 1" << 6;
        QTest::newRow("subtraction") << "#define X MinInt - 1" << 6;
        QTest::newRow("multiplication") << "#define X MaxInt * 2" << 6;
        QTest::newRow("negation") << "#define X -MinInt" << 6;
        QTest::newRow("left shift") << "#define X 1 << 63" << 6;
        QTest::newRow("Power") << "#define X Power(2, 64)" << 6;
        QTest::newRow("increment") << "#define X MaxInt\n#expr X++" << 7;
        QTest::newRow("compound assignment") << "#define X MinInt\n#expr X -= 1" << 7;
        QTest::newRow("#for step") << "#for {i = MaxInt - 1; i > 0; i += 1} i" << 6;
        QTest::newRow("in #if") << "#if MaxInt + 1 > 0\n#endif" << 6;
        QTest::newRow("inline") << "AppPublisher={#MaxInt * MaxInt}" << 6;
        QTest::newRow("decimal literal") << "#define X 9223372036854775808" << 6;
        QTest::newRow("hexadecimal literal") << "#define X 0x10000000000000000" << 6;
    }
    void integerOverflowIsAnErrorAtItsLine()
    {
        QFETCH(QString, lines);
        QFETCH(int, line);
        const Run run = compile(Setup + lines);
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.contains(QStringLiteral("64 位整数")), qPrintable(run.errorMsg));
        QCOMPARE(run.errorLine, line);
    }

    // Results that fit stay exact, at the edges too; a branch not taken is
    // never an error.
    void arithmeticThatFitsStillEvaluates()
    {
        const QString checks = QStringLiteral(
            "#if (MinInt % -1) != 0\n#error remainder\n#endif\n"
            "#if 0xFFFFFFFFFFFFFFFF != -1\n#error hexadecimal\n#endif\n"
            "#if (-9223372036854775807 - 1) != MinInt\n#error minimum\n#endif\n"
            "#if MaxInt - 1 + 1 != MaxInt\n#error maximum\n#endif\n"
            "#if (0 ? MaxInt + 1 : 7) != 7\n#error branch\n#endif\n"
            "#if 1 || MaxInt * MaxInt\n#else\n#error short cut\n#endif\n"
            "#if -7 / 2 != -3 || -7 % 2 != -1\n#error truncation\n#endif\n"
            "#if (1 << 62) != 4611686018427387904 || (-1 << 63) != MinInt\n#error shift\n#endif\n"
            "#if Power(-2, 63) != MinInt\n#error power\n#endif\n");
        const Run run = compile(checks + Setup);
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
        QCOMPARE(run.outputs.size(), 1);
    }

    // Expansions without end ran until memory was gone; each now ends with an
    // error saying which bound it passed.
    void expansionWithoutEndStops_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("message");
        const QString wide = QStringLiteral("; ") + QString(4000, u'x');
        QTest::newRow("#sub calling itself twice") << doublingSubs(wide, 40) << QStringLiteral("预处理的结果超过了 256 MB");
        QTest::newRow("include of itself twice") << QStringLiteral("#define D 0\n#include \"twice.iss\"")
                                                 << QStringLiteral("预处理的结果超过了 256 MB");
        QTest::newRow("doubling string") << QStringLiteral("#define S \"x\"\n#for {i = 0; i < 40; i++} S = S + S")
                                         << QStringLiteral("字符串超过了 16 MB");
        QTest::newRow("doubling with +=") << QStringLiteral("#define S \"x\"\n#for {i = 0; i < 40; i++} S += S")
                                          << QStringLiteral("字符串超过了 16 MB");
        QTest::newRow("StringChange") << QStringLiteral("#define S \"xx\"\n#for {i = 0; i < 40; i++} S = StringChange(S, \"x\", \"xx\")")
                                      << QStringLiteral("字符串超过了 16 MB");
        QTest::newRow("inline copies on one line")
            << QStringLiteral("#define S \"x\"\n#for {i = 0; i < 22; i++} S = S + S\nAppComments={#S}{#S}{#S}{#S}{#S}{#S}{#S}{#S}{#S}")
            << QStringLiteral("字符串超过了 16 MB");
        QTest::newRow("many large strings")
            << QStringLiteral("#define A \"x\"\n#for {i = 0; i < 23; i++} A = A + A\n#for {i = 0; i < 200; i++} B = A + \"y\"")
            << QStringLiteral("共超过了 1024 MB");
    }
    void expansionWithoutEndStops()
    {
        QFETCH(QString, lines);
        QFETCH(QString, message);
        QFile twice(m_dir.filePath(QStringLiteral("twice.iss")));
        QVERIFY(twice.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Thirty levels deep at most, twice at each: 2^30 copies of its first line.
        twice.write("; " + QByteArray(4000, 'x')
                    + "\n#expr D = D + 1\n#if D < 30\n#include \"twice.iss\"\n#include \"twice.iss\"\n#endif\n#expr D = D - 1\n");
        twice.close();
        const Run run = compile(Setup + lines);
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.contains(message), qPrintable(run.errorMsg));
        QVERIFY(run.errorLine > 0);
    }

    // Abort in the progress window did nothing while the preprocessor ran: it
    // now answers idle reports, and the run ends without an error of its own.
    void abortStopsThePreprocessor()
    {
        const Run run = compile(doublingSubs(QStringLiteral("#define Z 1"), 40) + u'\n' + Setup, true);
        QCOMPARE(run.idleReports, 1);
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
    }

    // An include or messages file of 8 GB (sparse, so it costs no disk) was
    // read until bad_alloc; a file beyond the limit is an error at its line.
    void hugeFileIsRefused_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("#include") << QStringLiteral("#include \"huge.iss\"") << 6 << QStringLiteral("无法读取包含文件");
        QTest::newRow("messages file") << QStringLiteral("[Languages]\nName: \"en\"; MessagesFile: \"huge.iss\"") << 7
                                       << QStringLiteral("无法读取消息文件");
    }
    void hugeFileIsRefused()
    {
        QFETCH(QString, lines);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFile huge(m_dir.filePath(QStringLiteral("huge.iss")));
        QVERIFY(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(huge.resize(qint64(8) << 30));
        huge.close();
        const Run run = compile(Setup + lines);
        QFile::remove(huge.fileName());
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.contains(message) && run.errorMsg.contains(QStringLiteral("太大")), qPrintable(run.errorMsg));
        QCOMPARE(run.errorLine, line);
    }

    // 3,000 levels overflowed the stack of the build thread and took the
    // workbench down; now the line gets an error. The line is 6 (after [Setup]).
    void deepExpressionIsAnErrorAtItsLine_data()
    {
        QTest::addColumn<QString>("line");
        const QString parens = QString(3000, u'(') + u'1' + QString(3000, u')');
        QTest::newRow("#if parentheses") << QStringLiteral("#if ") + parens + QStringLiteral("\n#endif");
        QTest::newRow("#define parentheses") << QStringLiteral("#define X ") + parens;
        QTest::newRow("inline parentheses") << QStringLiteral("AppPublisher={#") + parens + u'}';
        QTest::newRow("unary operators") << QStringLiteral("#if ") + QString(5000, u'!') + QStringLiteral("1\n#endif");
        QTest::newRow("conditional chain")
            << QStringLiteral("#define X ") + QStringLiteral("1 ? ").repeated(3000) + u'1' + QStringLiteral(" : 0").repeated(3000);
        QTest::newRow("call arguments") << QStringLiteral("#define X ") + QStringLiteral("Len(").repeated(3000) + QStringLiteral("\"\"")
                                               + QString(3000, u')');
    }
    void deepExpressionIsAnErrorAtItsLine()
    {
        QFETCH(QString, line);
        const Run run = compile(Setup + line);
        QVERIFY(run.outputs.isEmpty());
        QCOMPARE(run.errorLine, 6);
        QVERIFY2(run.errorMsg.contains(QStringLiteral("嵌套过深")), qPrintable(run.errorMsg));
    }

    void ordinaryNestingStillEvaluates()
    {
        const QString parens = QString(40, u'(') + u'2' + QString(40, u')');
        const Run run = compile(QStringLiteral("#if ") + parens + QStringLiteral(" == 2\n") + Setup + QStringLiteral("#endif"));
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
        QCOMPARE(run.outputs.size(), 1);
    }

    // Two links to the folder itself made the recursive walk grow without end.
    void recursiveWalkDoesNotFollowLinksBack()
    {
        const QString src = m_dir.filePath(QStringLiteral("src"));
        QVERIFY(QDir().mkpath(src + QStringLiteral("/sub")));
        for (const QString &name : {QStringLiteral("/a.txt"), QStringLiteral("/sub/b.txt")}) {
            QFile f(src + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QCOMPARE(::symlink(".", qPrintable(src + QStringLiteral("/self1"))), 0);
        QCOMPARE(::symlink("..", qPrintable(src + QStringLiteral("/sub/up"))), 0);
        QCOMPARE(::symlink("../sub", qPrintable(src + QStringLiteral("/sub/again"))), 0);

        const Run run = compile(Setup + QStringLiteral("OutputBaseFilename=walk\n[Files]\nSource: \"src\\*\"; DestDir: \"{app}\"; "
                                                       "Flags: recursesubdirs"));
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
        QCOMPARE(run.outputs.size(), 1);
        QFile plan(run.outputs.first());
        QVERIFY(plan.open(QIODevice::ReadOnly));
        // One plan line per real file.
        const QStringList lines = QString::fromUtf8(plan.readAll()).split(u'\n');
        QCOMPARE(lines.filter(QStringLiteral("a.txt")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("b.txt")).size(), 1);
    }

    // The install plan goes into a regular file only: a FIFO of that name held the
    // build (and the workbench waiting for it) until something read it.
    void planIsWrittenOnlyIntoARegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to a device") << false;
    }
    void planIsWrittenOnlyIntoARegularFile()
    {
        QFETCH(bool, fifo);
        const QString out = m_dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString plan = out + QStringLiteral("/special.txt");
        QFile::remove(plan);
        std::unique_ptr<TFifoFile> pipe;
        if (fifo) {
            pipe = std::make_unique<TFifoFile>(plan);
            QVERIFY(pipe->Made());
        } else {
            QCOMPARE(::symlink("/dev/null", qPrintable(plan)), 0);
        }
        const Run run = compile(Setup + QStringLiteral("OutputBaseFilename=special"));
        if (pipe)
            QVERIFY2(!pipe->Release(), "the FIFO was opened");
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.contains(QStringLiteral("无法写入安装计划")) && run.errorMsg.contains(QStringLiteral("不是普通文件")),
                 qPrintable(run.errorMsg));
        QFile::remove(plan);
    }
};

QTEST_GUILESS_MAIN(TestCheckCompilerLimits)
#include "tst_checkcompiler_limits.moc"
