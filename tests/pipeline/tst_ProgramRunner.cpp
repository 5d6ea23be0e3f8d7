// The external program runner: preparing the parameters, the captured way
// (chunks, whole output, exit code, input closed), the shell way, and the
// failures that end a build run.
#include "ProgramRunner.h"
#include "InnoScript.h"
#include "PeFile.h"
#include "Wine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestProgramRunner : public QObject
{
    Q_OBJECT

private:
    QStringList FReports;
    TProgramRunResult Run(const QString &AName, const QString &AParameters, const QString &AFlags = {},
                          const QString &ABaseDir = {})
    {
        FReports.clear();
        TProgramRunner runner([this](const QString &AText) { FReports << AText; });
        TCompileActionCommand command;
        command.Name = AName;
        command.FileName = AName;
        command.Parameters = AParameters;
        command.Flags = AFlags;
        command.BaseDir = ABaseDir;
        return runner.Run(command);
    }
    static QString Helper() { return QStringLiteral(PIPELINE_HELPER); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(Helper()).isExecutable()); }

    void quoteReplacements_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophes become quotes") << "/a 'x y'" << "/a \"x y\"";
        QTest::newRow("stray quote dropped") << "a \"b c" << "a b c";
        QTest::newRow("doubled quote kept as one") << "say \"\"hi\"\"" << "say \"hi\"";
        QTest::newRow("empty") << "" << "";
    }
    void quoteReplacements()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceParameterQuotes(raw), expected);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("cmdPrompt");
        QTest::addColumn<bool>("abortOnError");
        QTest::newRow("none") << "" << false << false << false;
        QTest::newRow("list, any case") << "abortonerror  CMDPROMPT" << false << true << true;
        QTest::newRow("minimized is a substring test") << "xRunMinimizedx" << true << false << false;
        QTest::newRow("no partial list items") << "CmdPromptX AbortOnErrors" << false << false << false;
    }
    void flags()
    {
        QFETCH(QString, flags);
        TCompileActionCommand command;
        command.Flags = flags;
        QTEST(command.RunMinimized(), "minimized");
        QTEST(command.CmdPrompt(), "cmdPrompt");
        QTEST(command.AbortOnError(), "abortOnError");
    }

    // 5000 bytes arrive as chunks of at most 2400 bytes, then once more whole.
    void capturedChunks()
    {
        const TProgramRunResult result = Run(Helper(), QStringLiteral("print 5000 exit 0"));
        QCOMPARE(result.ExitCode, 0);
        QVERIFY(!result.Failed);
        QCOMPARE(FReports.first(), QStringLiteral("  ") + Helper() + QStringLiteral(" print 5000 exit 0"));
        const QStringList chunks = FReports.mid(1, FReports.size() - 2);
        QVERIFY2(chunks.size() >= 3, qPrintable(QString::number(chunks.size())));
        QString joined;
        for (const QString &chunk : chunks) {
            QVERIFY(chunk.size() <= TProgramRunner::ChunkSize);
            joined += chunk;
        }
        QCOMPARE(joined.size(), 5000);
        QCOMPARE(FReports.last(), joined);
    }

    void capturedExitCodeAndMergedOutput()
    {
        const TProgramRunResult result = Run(Helper(), QStringLiteral("stderr exit 7"));
        QCOMPARE(result.ExitCode, 7);
        QVERIFY(FReports.last().contains(QLatin1String("to-stderr")));
    }

    // The parameters are split by the Windows rules, never by a shell.
    void capturedArguments()
    {
        Run(Helper(), ReplaceParameterQuotes(QStringLiteral("args 'a b' c;$(echo x) |y")));
        QCOMPARE(FReports.last(), QStringLiteral("[a b][c;$(echo][x)][|y]"));
    }

    void capturedInputClosed()
    {
        const TProgramRunResult result = Run(Helper(), QStringLiteral("stdin"));
        QCOMPARE(result.ExitCode, 0);
        QCOMPARE(FReports.last().trimmed(), QStringLiteral("stdin:0"));
    }

    // A native program writes the locale's encoding (UTF-8), not the ANSI
    // code page the scripts use: 中文 used to come out as 涓枃.
    void capturedNativeDecoding()
    {
        const QByteArray previous = TInnoScript::AnsiCodePage();
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
        Run(Helper(), QStringLiteral("utf8"));
        TInnoScript::SetAnsiCodePage(previous);
        QCOMPARE(FReports.last(), QStringLiteral("中文"));
    }

    // The user's abort ends a program that would run for an hour, and what it
    // started, whichever way it runs.
    void stopEndsProgramAndChildren_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::newRow("captured") << QString();
        QTest::newRow("shell way") << QStringLiteral("CmdPrompt");
    }
    void stopEndsProgramAndChildren()
    {
        QFETCH(QString, flags);
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("forever.sh"));
        const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nsleep 3600 &\necho $! > \"$1\"\nsleep 3600\n");
        }
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QElapsedTimer clock;
        clock.start();
        FReports.clear();
        TProgramRunner runner([this](const QString &AText) { FReports << AText; }, {},
                              [&] { return QFileInfo::exists(pidFile) && clock.elapsed() > 300; });
        TCompileActionCommand command;
        command.FileName = script;
        command.Parameters = pidFile;
        command.Flags = flags;
        const TProgramRunResult result = runner.Run(command);
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(result.Stopped);
        QVERIFY(result.EndsRun);
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const QString stat = QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.readAll().trimmed()));
        // Gone, or a zombie waiting for a parent that reaps it.
        QVERIFY(QTest::qWaitFor([&] {
            QFile file(stat);
            return !file.open(QIODevice::ReadOnly) || file.readAll().contains(") Z ");
        }, 5000));
    }

    // A FIFO as the program: opening it to read its header used to block the build.
    void fifoProgramEndsRun()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("tool.exe"));
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        const TProgramRunResult result = Run(fifo, {});
        QVERIFY(result.EndsRun);
        QVERIFY2(FReports.last().contains(QStringLiteral("不是普通文件")), qPrintable(FReports.last()));
    }

    // A name without a folder part is looked for in the script's folder only;
    // not found, it ends the build run and the log names it.
    void nameWithoutFolder()
    {
        const QFileInfo helper(Helper());
        TProgramRunResult result = Run(helper.fileName(), QStringLiteral("exit 4"), {}, helper.absolutePath());
        QCOMPARE(result.ExitCode, 4);
        QVERIFY(!result.EndsRun);

        QTemporaryDir elsewhere;
        result = Run(helper.fileName(), QStringLiteral("exit 4"), {}, elsewhere.path());
        QVERIFY(result.EndsRun);
        QVERIFY(FReports.last().contains(helper.fileName()));
    }

    // The shell way always yields 0; a start failure there ends only the action.
    void shellWay()
    {
        TProgramRunResult result = Run(Helper(), QStringLiteral("exit 3"), QStringLiteral("CmdPrompt"));
        QCOMPARE(result.ExitCode, 0);
        QVERIFY(!result.Failed);
        QCOMPARE(FReports.size(), 1);

        result = Run(QStringLiteral("/nonexistent/prog.exe"), {}, QStringLiteral("cmdprompt"));
        QCOMPARE(result.ExitCode, 0);
        QVERIFY(!result.EndsRun);
        QVERIFY(result.Failed);
        QVERIFY(FReports.last().contains(QLatin1String("prog.exe")));
    }

    // A Windows console program is captured too, under Wine (a prefix of the test's own).
    void windowsConsoleProgramUnderWine()
    {
        const QString exe = QStringLiteral(PIPELINE_HELPER_EXE);
        if (exe.isEmpty() || !QFileInfo::exists(exe))
            QSKIP("No Windows build of the helper (mingw-w64 missing)");
        if (!Platform::Wine::canRun(Platform::PeMachine::X86_64))
            QSKIP("Wine cannot run 64-bit Windows programs here");
        QVERIFY(Platform::IsConsoleApplication(exe));
        qputenv("WINEPREFIX", QByteArray(PIPELINE_WINE_PREFIX));
        qputenv("WINEDEBUG", "-all");
        // A new prefix prints its own set-up messages into the first run's output.
        Run(exe, QStringLiteral("exit 0"));
        const TProgramRunResult result = Run(exe, QStringLiteral("print 2600 exit 5"));
        QCOMPARE(result.ExitCode, 5);
        QVERIFY(!result.Failed);
        QCOMPARE(FReports.last().size(), 2600);
        QVERIFY(FReports.size() >= 4);   // command line, two chunks or more, whole output
        // A Windows program writes the ANSI code page.
        const QByteArray previous = TInnoScript::AnsiCodePage();
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
        Run(exe, QStringLiteral("ansi"));
        TInnoScript::SetAnsiCodePage(previous);
        QCOMPARE(FReports.last(), QStringLiteral("中文"));
    }

    void missingProgramEndsRun()
    {
        const TProgramRunResult result = Run(QStringLiteral("/nonexistent/prog.exe"), QStringLiteral("x"));
        QVERIFY(result.EndsRun);
        QVERIFY(FReports.last().contains(QLatin1String("prog.exe")));
    }
};

QTEST_GUILESS_MAIN(TestProgramRunner)
#include "tst_ProgramRunner.moc"
