// The command-line build: the arguments, the log echoed to standard output
// and the exit status for every way a build can end.
#include "CommandLineBuild.h"
#include "PipelineFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Builds one action line for a script section. For example, PreAction("exit 3", "AbortOnError")
// gives Name: "<helper path>"; Parameters: "exit 3"; Flags: AbortOnError; followed by a space.
// With no flags the text reads "Flags: ; ".
QString PreAction(const QString &AParameters, const QString &AFlags = {})
{
    return QStringLiteral("Name: \"") + HelperProgram() + QStringLiteral("\"; Parameters: \"") + AParameters
        + QStringLiteral("\"; Flags: ") + AFlags + QStringLiteral("; ");
}

} // namespace

class TestCommandLineBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stored sign tools are emptied before every test, so no build sees tools left behind by a
    // user or an earlier run.
    void initTestCase() { WriteSignTools({}); }

    // The switch is matched without regard to case, and only as a whole word: "/compilex" gives no
    // request. Only "/compiletest" sets RunSetup. A script name with no switch gives no request.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("runSetup");
        QTest::newRow("compile in capitals") << QStringList{"a.iss", "/COMPILE"} << true << false;
        QTest::newRow("compiletest") << QStringList{"a.iss", "/CompileTest"} << true << true;
        QTest::newRow("script only") << QStringList{"a.iss"} << false << false;
        QTest::newRow("other switch") << QStringList{"a.iss", "/compilex"} << false << false;
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        const auto request = CommandLineBuild::ParseArguments(arguments);
        QTEST(request.has_value(), "request");
        if (request) {
            QCOMPARE(request->FileName, arguments.first());
            QTEST(request->RunSetup, "runSetup");
        }
    }

    // A missing script named with "/compile" answers ExitNotStarted and writes its path to the
    // given error stream. An existing file answers -1. A missing script without a switch also
    // answers -1, because no build was asked for.
    void missingScript()
    {
        FILE *err = std::tmpfile();
        QCOMPARE(CommandLineBuild::CheckScriptExists({QStringLiteral("/no/such/script.iss"), QStringLiteral("/compile")}, err),
                 int(CommandLineBuild::ExitNotStarted));
        std::rewind(err);
        // The buffer starts zeroed and the read leaves its last byte untouched, so the text stays
        // NUL-terminated for fromUtf8.
        char buffer[512] = {};
        QVERIFY(std::fread(buffer, 1, sizeof buffer - 1, err) > 0);
        std::fclose(err);
        QVERIFY(QString::fromUtf8(buffer).contains(QLatin1String("/no/such/script.iss")));
        QCOMPARE(CommandLineBuild::CheckScriptExists({QStringLiteral(SARVEL_SOURCE_DIR "/CMakeLists.txt"),
                                                      QStringLiteral("/compile")}),
                 -1);
        QCOMPARE(CommandLineBuild::CheckScriptExists({QStringLiteral("/no/such/script.iss")}), -1);
    }

    // Only a clean success gives status 0. Compile errors, a build with no success report, a
    // failing action, a user abort and an unwritable log all give 1. A missing compiler library
    // gives 2.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("noCompiler");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<int>("status");
        QTest::newRow("success") << QStringList{";status fine", ";success out.txt"} << false << false << 0;
        QTest::newRow("compile error") << QStringList{";error 1 |Bad thing"} << false << false << 1;
        QTest::newRow("no output reported") << QStringList{";status nothing built"} << false << false << 1;
        QTest::newRow("action aborts the run")
            << QStringList{"[Sarvel_PreCompile]", PreAction("exit 3", "AbortOnError"), ";success out.txt"} << false
            << false << 1;
        QTest::newRow("failed action, run goes on")
            << QStringList{"[Sarvel_PostCompile]", PreAction("exit 2"), ";success out.txt"} << false << false << 1;
        // 200000 idle callbacks keep the compile busy long enough for the abort, 100 ms later, to
        // land while it runs.
        QTest::newRow("abort") << QStringList{";idle 200000", ";success out.txt"} << false << true << 1;
        QTest::newRow("no compiler") << QStringList{";success out.txt"} << true << false << 2;
        // The log is refused (it would overwrite the script): the build must not look clean.
        QTest::newRow("log cannot be written")
            << QStringList{"[Sarvel_Settings]", "LogFile=Test.iss", ";success out.txt"} << false << false << 1;
    }
    void exitStatus()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, noCompiler);
        QFETCH(bool, abort);
        QFETCH(int, status);
        TBuildRun run(lines);
        QTemporaryDir empty;
        CommandLineBuild::TOptions options;
        // The empty temporary folder holds no compiler library, so the build cannot start.
        options.CompilerDir = noCompiler ? empty.path() : FakeCompilerDir();
        options.FinishedPauseMs = 0;
        // A temporary file receives the echoed log so it can be read back after the run.
        options.Out = std::tmpfile();
        if (abort)
            QTimer::singleShot(100, [] { AbortCompile(); });
        QCOMPARE(CommandLineBuild::Run(run.Document, false, options), status);
        // The stored last exit status must agree with the value Run returned.
        QCOMPARE(CommandLineBuild::LastExitStatus(), status);

        std::rewind(options.Out);
        QByteArray echoed;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, options.Out)) > 0)
            echoed.append(buffer, qsizetype(got));
        std::fclose(options.Out);
        const QString text = QString::fromUtf8(echoed);
        // Without a compiler, the echo names the missing library. Otherwise it holds the version
        // line built from "Fake Compiler" and "1.2.3", or, for the aborting action, ends with the
        // line that reports exit code 3.
        if (noCompiler) {
            QVERIFY(text.contains(QLatin1String("ISCmplr")));
        } else {
            QVERIFY2(text.contains(QStringLiteral("编译脚本使用 Fake Compiler 1.2.3\n"))
                         || text.endsWith(QStringLiteral("处理退出代码: 3\n")),
                     qPrintable(text));
        }
        if (status == 0)
            QVERIFY(text.endsWith(QStringLiteral("请按 F9 键进行运行安装程序文件\n")));
        // A log that could not be written is said in the build's output, with the reason.
        if (QString(QTest::currentDataTag()) == QLatin1String("log cannot be written"))
            QVERIFY2(text.contains(QStringLiteral("未能写入日志文件 ")) && text.contains(QStringLiteral("脚本文件本身")),
                     qPrintable(text));
    }

    // A successful build with RunSetup set calls the run callback exactly once and passes the
    // reported output file to OutputExe.
    void compileTestRunsSetup()
    {
        TBuildRun run({QStringLiteral(";success out.txt")});
        CommandLineBuild::TOptions options;
        options.CompilerDir = FakeCompilerDir();
        options.FinishedPauseMs = 0;
        options.Out = nullptr;
        int runs = 0;
        QStringList exe;
        options.OutputExe = [&](const QStringList &AFiles) { exe = AFiles; };
        options.RunSetup = [&] { ++runs; };
        QCOMPARE(CommandLineBuild::Run(run.Document, true, options), 0);
        QCOMPARE(runs, 1);
        QCOMPARE(exe, QStringList{QStringLiteral("out.txt")});
        // Nothing of the window's placement is stored by an unattended build.
        QVERIFY(!QFileInfo::exists(QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/testhome/tst_pipeline_cmdline/config/Sarvel/forms.ini")));
    }

    // "/compiletest" after the check compiler: it built an install plan, no
    // setup program, so there is nothing to test; the status says the test
    // failed and the error output says why. A plain "/compile" succeeded.
    void compileTestOfAnInstallPlan_data()
    {
        QTest::addColumn<bool>("runSetup");
        QTest::addColumn<int>("status");
        QTest::newRow("/compiletest") << true << 1;
        QTest::newRow("/compile") << false << 0;
    }
    // The success report names a plain text file written beforehand, so neither row may call
    // RunSetup. Both echo the notice that no setup program was made, but only "/compiletest"
    // repeats it on the error stream.
    void compileTestOfAnInstallPlan()
    {
        QFETCH(bool, runSetup);
        QFETCH(int, status);
        QTemporaryDir folder;
        const QString plan = folder.filePath(QStringLiteral("mysetup.txt"));
        {
            QFile f(plan);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Sarvel install plan\n");
        }
        TBuildRun run({QStringLiteral(";success ") + plan});
        CommandLineBuild::TOptions options;
        options.CompilerDir = FakeCompilerDir();
        options.FinishedPauseMs = 0;
        options.Out = std::tmpfile();
        options.Err = std::tmpfile();
        int runs = 0;
        options.RunSetup = [&] { ++runs; };
        QCOMPARE(CommandLineBuild::Run(run.Document, runSetup, options), status);
        QCOMPARE(CommandLineBuild::LastExitStatus(), status);
        QCOMPARE(runs, 0);
        // Each stream is rewound, read to its end and closed here, so each temporary file is
        // closed exactly once.
        const auto readAll = [](FILE *AFile) {
            std::rewind(AFile);
            QByteArray bytes;
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, AFile)) > 0)
                bytes.append(buffer, qsizetype(got));
            std::fclose(AFile);
            return QString::fromUtf8(bytes);
        };
        const QString out = readAll(options.Out);
        const QString err = readAll(options.Err);
        QVERIFY2(!out.contains(QStringLiteral("F9")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("检查编译器不生成安装程序")), qPrintable(out));
        QCOMPARE(err.contains(QStringLiteral("检查编译器不生成安装程序")), runSetup);
    }
};

QTEST_MAIN(TestCommandLineBuild)
#include "tst_CommandLineBuild.moc"
