// The external program runner: preparing the parameters, the captured way
// (chunks, whole output, exit code, input closed), the shell way, and the
// failures that end a build run.
#include "ProgramRunner.h"
#include "InnoScript.h"
#include "PeFile.h"
#include "Wine.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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

    void capturedAnsiDecoding()
    {
        const QByteArray previous = TInnoScript::AnsiCodePage();
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
        Run(Helper(), QStringLiteral("ansi"));
        TInnoScript::SetAnsiCodePage(previous);
        QCOMPARE(FReports.last(), QStringLiteral("中文"));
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
