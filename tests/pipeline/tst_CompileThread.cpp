// The compile thread against the stand-in compiler: the reports around the
// compiler's own lines, the options text, the compile actions, abort, errors,
// the ANSI entry point and a missing library.
#include "Folders.h"
#include "PipelineFixture.h"
#include "ProgramRunner.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Tests match only the start of the first report, because the rest of that line is not the same
// from run to run.
const QString StartPrefix = QStringLiteral("编译开始: ");

// Builds one action entry that runs the helper program with AParameters. When AFlags is empty, the
// Flags key is left out entirely, so a row without flags produces an entry with no Flags key at
// all. Each key ends in "; " like the hand-written entries.
QString PreAction(const QString &AParameters, const QString &AFlags = {})
{
    QString line = QStringLiteral("Name: \"") + HelperProgram() + QStringLiteral("\"; Parameters: \"") + AParameters
        + QStringLiteral("\"; ");
    if (!AFlags.isEmpty())
        line += QStringLiteral("Flags: ") + AFlags + QStringLiteral("; ");
    return line;
}

} // namespace

class TestCompileThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // Without actions, exactly four reports come before the compiler's own.
    void reportsBeforeCompiler()
    {
        TBuildRun run({QStringLiteral(";status hello"), QStringLiteral(";success C:\\out\\setup.exe")});
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Finished);
        const QStringList texts = run.Texts();
        // Eight reports: four header reports (start line, "---", version line, "---"), the two
        // lines from the script, then "***" and FINISHED.
        QCOMPARE(texts.size(), 8);
        QVERIFY(texts[0].startsWith(StartPrefix));
        QCOMPARE(texts[1], QStringLiteral("---"));
        QCOMPARE(texts[2], QStringLiteral("编译脚本使用 Fake Compiler 1.2.3"));
        QCOMPARE(texts[3], QStringLiteral("---"));
        QCOMPARE(texts[4], QStringLiteral("hello"));
        QCOMPARE(texts[5], QStringLiteral("EXE=C:\\out\\setup.exe"));
        QCOMPARE(texts[6], QStringLiteral("***"));
        QCOMPARE(texts[7], QStringLiteral("FINISHED"));
        // Text reports carry -1 for both numbers; only bar reports carry a position and a maximum.
        for (const TReport &report : run.Reports)
            QVERIFY(report.Progress == -1 && report.Max == -1);
        // The thread object must already have been released when Run returns.
        QVERIFY(run.ThreadFreed);

        const QStringList record = FakeRecord();
        // The source folder is the script's folder with a trailing slash.
        QVERIFY(record.contains(QStringLiteral("source=") + run.Folder() + u'/'));
        // The compiler must receive a parameter block exactly the size of TCompileScriptParamsW,
        // the Unicode structure.
        QVERIFY(record.contains(QStringLiteral("size=") + QString::number(sizeof(TCompileScriptParamsW))));
    }

    // A script never saved: relative names are taken from the user's documents
    // folder, which the log names - never from the current folder ("/" when
    // started from a desktop menu).
    void unsavedScriptBuildsFromDocumentsFolder()
    {
        // The current folder belongs to the whole process, so it is put back before any check can
        // fail and leave "/" for later tests.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral("/")));
        TBuildRun run({});
        // New() leaves the document without a file name, which is what makes it unsaved.
        run.Document.New();
        const TCompileThread::TOutcome outcome = run.Run();
        QDir::setCurrent(previous);
        QCOMPARE(outcome, TCompileThread::TOutcome::Finished);
        const QString documents = Platform::documentsFolder();
        // The next check would prove nothing if the documents folder were "/" itself.
        QVERIFY(documents != QStringLiteral("/"));
        QVERIFY2(FakeRecord().contains(QStringLiteral("source=") + documents), qPrintable(FakeRecord().join(u'|')));
        // The log names the folder with native separators and no trailing separator.
        QVERIFY(run.Texts().contains(QStringLiteral("脚本尚未保存：相对路径以文档文件夹 %1 为准。")
                                         .arg(QDir::toNativeSeparators(Platform::excludeTrailingSeparator(documents)))));
    }

    void startLineFormat()
    {
        // 7 March 2026 is a Saturday, which QLocale numbers 6. Midnight plus five minutes must
        // read "AM 12:05": a 12-hour clock where hour zero shows as 12, with the day and the hour
        // padded to two digits ("07日").
        const QDateTime when(QDate(2026, 3, 7), QTime(0, 5));
        // Month and day names come from the default locale, so the expected text is built from
        // that same locale rather than written out.
        const QLocale locale;
        QCOMPARE(FormatCompileDateTime(when),
                 QStringLiteral("2026年") + locale.monthName(3, QLocale::ShortFormat) + QStringLiteral("07日，")
                     + locale.dayName(6, QLocale::LongFormat) + QStringLiteral(" AM 12:05"));
        // 13:30 becomes "PM 01:30", padded like the morning hours.
        QVERIFY(FormatCompileDateTime(QDateTime(QDate(2026, 3, 7), QTime(13, 30))).endsWith(QLatin1String("PM 01:30")));
    }

    void zeroLineScript()
    {
        TBuildRun run({});
        run.Document.SetText(QString());
        // An empty text gives no lines at all, not one empty line, and the compiler is told
        // lines=0.
        QCOMPARE(run.Document.Script().Count(), 0);
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Finished);
        QVERIFY(FakeRecord().contains(QStringLiteral("lines=0")));
        QCOMPARE(run.Texts().last(), QStringLiteral("FINISHED"));
    }

    // The thread hands the compiler what the caller's reader answers, at every build.
    void signToolOptions_data()
    {
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QString>("options");
        QTest::newRow("three") << QStringList{"a=sign a $f", "b=b.exe", "c=c"}
                               << "options=[SignTool-a=sign a $f][SignTool-b=b.exe][SignTool-c=c]";
        QTest::newRow("none") << QStringList{} << "options=";
        // A comma inside a command does not split it; each line from the reader passes whole.
        QTest::newRow("comma in a command") << QStringList{"s=sign /a, /b $f"} << "options=[SignTool-s=sign /a, /b $f]";
    }
    void signToolOptions()
    {
        QFETCH(QStringList, tools);
        TBuildRun run({QStringLiteral("[Setup]")});
        // Counts the reader's calls: one build must read the sign tools exactly once.
        int reads = 0;
        // The lambda captures tools and reads by reference, so both must outlive Run, which they
        // do as locals of this slot.
        run.SignToolReader = [&] {
            ++reads;
            return tools;
        };
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Finished);
        QFETCH(QString, options);
        QVERIFY2(FakeRecord().contains(options), qPrintable(FakeRecord().join(u'|')));
        QCOMPARE(reads, 1);
    }

    void optionsTextLayout()
    {
        // Each entry becomes "SignTool-" plus the entry, followed by a NUL, and the list ends with
        // one extra NUL. Three entries therefore give three NULs after the entries plus the
        // closing one, and an empty list is just the closing NUL.
        QCOMPARE(SignToolOptions({}), QString(QChar(u'\0')));
        const QString text = SignToolOptions({QStringLiteral("a=x"), QStringLiteral("b=y"), QStringLiteral("c=z")});
        QCOMPARE(text, QStringLiteral("SignTool-a=x") + QChar(u'\0') + QStringLiteral("SignTool-b=y") + QChar(u'\0')
                     + QStringLiteral("SignTool-c=z") + QChar(u'\0') + QChar(u'\0'));
    }

    // A pre-compile action shows one command line, a post-compile action two:
    // the Name as written, then the expanded command line.
    void actionCommandLines()
    {
        // The Tool define is used only by the post-compile action's Name. The log must therefore
        // show both "{#Tool}" as written and the command line with it expanded.
        TBuildRun run({QStringLiteral("#define Tool \"") + HelperProgram() + u'"', QStringLiteral("[Sarvel_PreCompile]"),
                       PreAction(QStringLiteral("exit 0")), QStringLiteral("[Sarvel_PostCompile]"),
                       QStringLiteral("Name: \"{#Tool}\"; Parameters: \"args 'x y'\"; "),
                       QStringLiteral(";status compiling")});
        // Running the build must not clear the document's modified flag, hence the check after
        // Run.
        run.Document.SetChanged(true);
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Finished);
        QVERIFY(run.Document.Changed());
        const QStringList texts = run.Texts();
        // Every command line in the log is indented by two spaces.
        const QString command = QStringLiteral("  ") + HelperProgram();
        int pre = texts.indexOf(QStringLiteral("正在运行编译前操作..."));
        QVERIFY(pre >= 0);
        QCOMPARE(texts[pre + 1], command + QStringLiteral(" exit 0"));
        // The pre-compile action shows a single command line; the line after it must not be a
        // second one.
        QVERIFY(!texts.mid(pre + 2).first().startsWith(command));
        // After the exit code come three lines that close the pre-compile block.
        QCOMPARE(texts.mid(texts.indexOf(QStringLiteral("处理退出代码: 0")) + 1, 3),
                 (QStringList{"---", "--- 编译前操作结束 ---", "---"}));
        // The whole pre-compile block must come before the compile's start line.
        QVERIFY(texts.indexOf(QStringLiteral("--- 编译前操作结束 ---")) < texts.indexOf(QRegularExpression(QStringLiteral("^编译开始.*"))));

        const int post = texts.indexOf(QStringLiteral("正在运行编译后操作..."));
        QVERIFY(post > texts.indexOf(QStringLiteral("compiling")));
        QCOMPARE(texts[post + 1], QStringLiteral("  {#Tool}"));
        // The single-quoted 'x y' is shown double-quoted, and the helper receives it as one
        // argument, which it prints as "[x y]".
        QCOMPARE(texts[post + 2], command + QStringLiteral(" args \"x y\""));
        QVERIFY(texts.contains(QStringLiteral("[x y]")));
        QCOMPARE(texts.mid(texts.size() - 4),
                 (QStringList{"---", "--- 编译后操作结束 ---", "---", "FINISHED"}));
    }

    void abortOnError_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("stops");
        // The flag is written in lower case here, while the row name uses mixed case.
        QTest::newRow("AbortOnError") << "abortonerror" << true;
        QTest::newRow("without the flag") << "" << false;
    }
    void abortOnError()
    {
        QFETCH(QString, flags);
        QFETCH(bool, stops);
        // The first action exits with 3 and the second with 0, so the rows show whether a failure
        // stops the actions that follow it.
        TBuildRun run({QStringLiteral("[Sarvel_PreCompile]"), PreAction(QStringLiteral("exit 3"), flags),
                       PreAction(QStringLiteral("exit 0")), QStringLiteral(";status compiling")});
        const TCompileThread::TOutcome outcome = run.Run();
        const QStringList texts = run.Texts();
        // ActionFailed is set in both rows, whether or not the failure stops the run.
        QVERIFY(run.ActionFailed);
        if (stops) {
            QCOMPARE(outcome, TCompileThread::TOutcome::Cancelled);
            // With the flag, the failing exit code is the last text: the second action never runs
            // and the compile never starts.
            QCOMPARE(texts.last(), QStringLiteral("处理退出代码: 3"));
            QCOMPARE(texts.filter(QStringLiteral("处理退出代码")).size(), 1);
            QVERIFY(!texts.contains(QStringLiteral("compiling")));
            QVERIFY(texts.filter(QRegularExpression("^编译开始")).isEmpty());
        } else {
            // Without the flag, a non-zero exit is only reported and the build goes on to
            // FINISHED.
            QCOMPARE(outcome, TCompileThread::TOutcome::Finished);
            QVERIFY(texts.contains(QStringLiteral("处理退出代码: 3")));
            QVERIFY(texts.contains(QStringLiteral("compiling")));
            QCOMPARE(texts.last(), QStringLiteral("FINISHED"));
        }
    }

    // The Unicode callback answers the abort once; later callbacks of that
    // compile answer 0 without a word. The ANSI one answers every time.
    void abortDuringCompression_data()
    {
        QTest::addColumn<bool>("ansi");
        QTest::newRow("unicode") << false;
        QTest::newRow("ansi") << true;
    }
    void abortDuringCompression()
    {
        QFETCH(bool, ansi);
        // The post-compile action is there to show that a cancelled compile skips it. The second
        // argument chooses the entry point under test.
        TBuildRun run({QStringLiteral(";idle 20"), QStringLiteral("[Sarvel_PostCompile]"), PreAction(QStringLiteral("exit 0"))},
                      ansi);
        // The hook sees each report the thread passes on, and the abort is requested when the bar
        // reaches 5.
        run.OnReport = [](const TReport &AReport) {
            if (AReport.Progress == 5)
                AbortCompile();
        };
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Cancelled);
        const QStringList record = FakeRecord(ansi);
        const QStringList texts = run.Texts();
        QVERIFY(!texts.contains(QStringLiteral("FINISHED")));
        QVERIFY(!texts.contains(QStringLiteral("正在运行编译后操作...")));
        QVERIFY(!texts.contains(QStringLiteral("late status")));
        if (!ansi) {
            // After the single answer=1, the record holds exactly three answer=0 lines, one for
            // each remaining callback.
            QCOMPARE(record.count(QStringLiteral("answer=1")), 1);
            QCOMPARE(record.mid(record.indexOf(QStringLiteral("answer=1")) + 1),
                     (QStringList{"answer=0", "answer=0", "answer=0"}));
            QCOMPARE(texts.count(QStringLiteral("编译已取消。")), 1);
        } else {
            // The ANSI entry point answers 1 four times, and each answer adds its own cancel
            // message.
            QCOMPARE(record.count(QStringLiteral("answer=1")), 4);
            QCOMPARE(texts.count(QStringLiteral("编译已取消。")), 4);
        }
        // Each cancel message is preceded by a dashed line.
        QCOMPARE(texts.mid(texts.indexOf(QStringLiteral("编译已取消。")) - 1, 2),
                 (QStringList{"---------------------", "编译已取消。"}));
        // The bar reports that came before the abort.
        QCOMPARE(run.Reports.at(texts.indexOf(QStringLiteral("编译已取消。")) - 2).Progress, 5);
    }

    // ERROR| comes before the full message; the run still finishes.
    void compileError_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        // Before the '|' comes the line number and, when present, a file name: "12 " has none, "3
        // inc.iss" adds a 文件 line. The 错误 line loses the trailing colon and ends in CRLF, the
        // ERROR| line keeps only the first line of the message, and the full message comes last.
        QTest::newRow("main script") << ";error 12 |Unknown directive \"Foo\":"
                                     << QStringList{"---------------------", "编译错误！", "行: 12",
                                                    "错误: Unknown directive \"Foo\"\r\n",
                                                    "ERROR|12|Unknown directive \"Foo\":", "---------------------",
                                                    "Unknown directive \"Foo\":"};
        // The "\\n" in the script line is a real line break in the message, shown as CRLF in the
        // 错误 line.
        QTest::newRow("include file, two lines") << ";error 3 inc.iss|First line\\nsecond:"
                                                 << QStringList{"---------------------", "编译错误！", "文件: inc.iss",
                                                                "行: 3", "错误: First line\r\nsecond\r\n",
                                                                "ERROR|3|First line", "---------------------",
                                                                "First line\nsecond:"};
    }
    void compileError()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // The post-compile action checks that a compile error does not stop post-compile actions.
        TBuildRun run({QStringLiteral("[Sarvel_PostCompile]"), PreAction(QStringLiteral("exit 0")), line});
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Finished);
        QVERIFY(run.CompileErrorSeen);
        const QStringList texts = run.Texts();
        // The four header reports come first, so the error block starts at index 4.
        QCOMPARE(texts.mid(4, expected.size()), expected);
        QVERIFY(texts.contains(QStringLiteral("正在运行编译后操作...")));
        QCOMPARE(texts.last(), QStringLiteral("FINISHED"));
    }

    void ansiEntryPoint()
    {
        // The code page is process-wide state, so it is put back before the outcome is checked.
        const QByteArray previous = TInnoScript::AnsiCodePage();
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
        // The true argument sends the build through the ANSI entry point.
        TBuildRun run({QStringLiteral("中"), QStringLiteral(";status ok")}, true);
        const TCompileThread::TOutcome outcome = run.Run();
        TInnoScript::SetAnsiCodePage(previous);
        QCOMPARE(outcome, TCompileThread::TOutcome::Finished);
        // The record writes each byte of the line as a number in angle brackets. This checks that
        // the script line reached the ANSI entry point in the GBK code page, not in UTF-8.
        QVERIFY(FakeRecord(true).contains(QStringLiteral("line:<214><208>")));
        QVERIFY(run.Texts().contains(QStringLiteral("ok")));
    }

    // Without a compiler library nothing runs, not even the pre-compile actions.
    void missingLibrary()
    {
        // An empty folder stands for an Inno Setup folder that has no compiler library.
        QTemporaryDir empty;
        TBuildRun run({QStringLiteral("[Sarvel_PreCompile]"), PreAction(QStringLiteral("exit 0"))});
        run.Document.SetInnoSetupDir(empty.path());
        // NotStarted, not Failed: nothing was attempted.
        QCOMPARE(run.Run(), TCompileThread::TOutcome::NotStarted);
        const QString log = run.Texts().join(u'\n');
        QVERIFY(log.contains(QDir::toNativeSeparators(empty.path())));
        // The log names both the folder that was searched and the library that was looked for.
        QVERIFY(log.contains(QLatin1String("ISCmplr")));
        QVERIFY(!log.contains(QLatin1String("正在运行编译前操作")));
        QVERIFY(!log.contains(QLatin1String("FINISHED")));
    }

    // The bundled check compiler through the thread: a good script builds its
    // plan file, a broken one stops at the right line.
    void checkCompiler()
    {
        // The folder is fixed when the tests are built; without the library the slot is skipped,
        // not failed.
        const QString dir = QStringLiteral(PIPELINE_CHECK_COMPILER_DIR);
        if (!QFileInfo::exists(dir + QStringLiteral("/ISCmplr.so")))
            QSKIP("The check compiler is not built");
        const QStringList setup{"[Setup]", "AppName=Pipeline", "AppVersion=1.0", "DefaultDirName={autopf}\\Pipeline",
                                "OutputDir=Output", "OutputBaseFilename=plan", ""};
        TBuildRun good(setup + QStringList{"[Dirs]", "Name: \"{app}\\data\"; "});
        good.Document.SetInnoSetupDir(dir);
        QCOMPARE(good.Run(), TCompileThread::TOutcome::Finished);
        const QStringList texts = good.Texts();
        QVERIFY2(!good.CompileErrorSeen, qPrintable(texts.join(u'\n')));
        const QStringList exe = texts.filter(QRegularExpression(QStringLiteral("^EXE=")));
        QCOMPARE(exe.size(), 1);
        // mid(4) drops the four-character "EXE=" prefix, leaving the output path.
        QVERIFY(QFileInfo::exists(exe.first().mid(4)));
        // Index 2 is the version line, whose wording depends on the real compiler, so only its
        // prefix is checked.
        QVERIFY(texts.at(2).startsWith(QStringLiteral("编译脚本使用 ")));

        TBuildRun bad(setup + QStringList{"[Dirs]", "Name: \"{app}\\data\"; Bogus: 1; "});
        bad.Document.SetInnoSetupDir(dir);
        QCOMPARE(bad.Run(), TCompileThread::TOutcome::Finished);
        QVERIFY(bad.CompileErrorSeen);
        const QStringList error = bad.Texts().filter(QRegularExpression(QStringLiteral("^ERROR\\|")));
        QCOMPARE(error.size(), 1);
        QVERIFY2(error.first().startsWith(QStringLiteral("ERROR|9|")), qPrintable(error.first()));
    }

    // A pre-compile action whose program cannot be read ends the run and says which file.
    void unreadableProgram()
    {
        // The program name resolves to nothing, so the outcome is Failed, not Cancelled, and the
        // compile never starts.
        TBuildRun run({QStringLiteral("[Sarvel_PreCompile]"), QStringLiteral("Name: \"no-such-tool.exe\"; "),
                       QStringLiteral(";status compiling")});
        QCOMPARE(run.Run(), TCompileThread::TOutcome::Failed);
        const QStringList texts = run.Texts();
        QVERIFY(texts.last().contains(QLatin1String("no-such-tool.exe")));
        QVERIFY(!texts.contains(QStringLiteral("compiling")));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCompileThread)
#include "tst_CompileThread.moc"
