// The progress window: the protocol table, the progress bar, the error
// target, the completion block, closing while a build runs, the log file and
// the window's placement. Real builds run through the compile thread against
// the stand-in compiler.
#include "CompilingWindow.h"
#include "EnvironmentPaths.h"
#include "LocalFiles.h"
#include "PipelineFixture.h"
#include "../platform/pe_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Screenshots go into the build folder. mkpath does nothing when the folder exists, so every call
// returns the same ready path.
QString ScreenshotDir()
{
    const QString dir = QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Shows the window for ARun's document (not closing by itself) and waits
// until the thread has ended and the completion pause is over.
bool RunShown(TfrmCompiling &AWindow, TBuildRun &ARun)
{
    AWindow.SetScript(&ARun.Document);
    AWindow.show();
    // qWaitFor keeps processing events, so the thread's queued reports reach the window while
    // waiting. It returns false after 20 seconds, which callers turn into a failure with QVERIFY.
    return QTest::qWaitFor([&] { return AWindow.Outcome() != TCompileThread::TOutcome::Running; }, 20000);
}

} // namespace

class TestCompilingWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Starts with no stored sign tools, so builds do not pick up tools from the user's
        // settings.
        WriteSignTools({});
        QFile::remove(EnvironmentPaths::FormsFile());   // a placement left by an earlier run
    }

    void errorColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("word, blank, number, colon") << "ERROR|12|Column 7:" << 12 << 7;
        QTest::newRow("no number after the blank") << "ERROR|12|Unknown directive" << 12 << 0;
        QTest::newRow("no third part") << "ERROR|5" << 5 << 0;
        QTest::newRow("no blank") << "ERROR|3|9:" << 3 << 9;
        QTest::newRow("not a line number") << "ERROR|x|a 2" << 0 << 2;
    }
    void errorColumn()
    {
        QFETCH(QString, text);
        // Both start at -1, so the test proves that each is written even when its value is 0.
        int line = -1, column = -1;
        TfrmCompiling::ParseErrorReport(text, &line, &column);
        QTEST(line, "line");
        QTEST(column, "column");
    }

    // The protocol table, driven directly.
    void protocol()
    {
        // No thread is involved: reports are fed straight in with a null sender.
        TfrmCompiling window;
        QStringList exe;
        TCompileWindowLinks links;
        links.OutputExe = [&](const QStringList &AFiles) { exe = AFiles; };
        // A zero pause makes the completion take effect at once.
        links.FinishedPauseMs = 0;
        window.SetLinks(links);
        // A lone "-" or blanks only show nothing.
        window.CompileProgress(nullptr, QStringLiteral("-"), -1, -1);
        window.CompileProgress(nullptr, QStringLiteral("   "), -1, -1);
        QVERIFY(window.LogLines().isEmpty());
        // An empty text with numbers moves the bar only and logs nothing.
        window.CompileProgress(nullptr, QString(), 120, 500);
        QCOMPARE(window.ProgressBar1->maximum(), 500);
        QCOMPARE(window.ProgressBar1->value(), 120);
        QVERIFY(window.LogLines().isEmpty());
        // A text report with -1 numbers leaves the bar where it was.
        window.CompileProgress(nullptr, QStringLiteral("plain"), -1, -1);
        QCOMPARE(window.ProgressBar1->value(), 120);
        // Multi-line text is split into lines; the trailing CRLF adds no empty line.
        window.CompileProgress(nullptr, QStringLiteral("two\r\nlines\r\n"), -1, -1);
        // Only the first '=' separates the prefix, so a file name containing '=' stays whole.
        // OutputExe receives it, and the log shows the path without the prefix.
        window.CompileProgress(nullptr, QStringLiteral("EXE=/out/My=Setup.exe"), -1, -1);
        QCOMPARE(exe, QStringList{QStringLiteral("/out/My=Setup.exe")});
        QCOMPARE(window.ExeFilename(), QStringLiteral("/out/My=Setup.exe"));
        QCOMPARE(window.LogLines(), (QStringList{"plain", "two", "lines", "/out/My=Setup.exe"}));

        // After ERROR| nothing more is shown, FINISHED included.
        window.CompileProgress(nullptr, QStringLiteral("ERROR|12|Column 7:"), -1, -1);
        // The ERROR| line itself is not logged; it switches the buttons and the subtitle.
        QVERIFY(window.ErrorFound());
        QCOMPARE(window.Button1->text(), QStringLiteral("关闭"));
        QCOMPARE(window.Button2->text(), QStringLiteral("查找错误(F12)"));
        QCOMPARE(window.lblSubTitle->text(), QStringLiteral("编译错误"));
        // After the error, texts, bar moves and FINISHED are all ignored, so the log stays at four
        // lines and the bar at 120.
        window.CompileProgress(nullptr, QStringLiteral("full message"), -1, -1);
        window.CompileProgress(nullptr, QString(), 400, 500);
        window.CompileProgress(nullptr, QStringLiteral("FINISHED"), -1, -1);
        QCOMPARE(window.LogLines().size(), 4);
        QCOMPARE(window.ProgressBar1->value(), 120);
        QVERIFY(!window.actRunSetup->isEnabled());
        QVERIFY(!window.actOpenFolder->isEnabled());
    }

    // A whole build: the completion block, the commands it enables, and the
    // setup's name handed over before the thread's next report.
    void finishedBuild()
    {
        // ";status next" comes after the success line so the LogLine hook can check that the
        // setup's name had already been handed over.
        TBuildRun run({QStringLiteral("; A finished build"), QStringLiteral(";status Reading files"),
                       QStringLiteral(";progress 250 500"), QStringLiteral(";success /tmp/Output/mysetup.txt"),
                       QStringLiteral(";status next")});
        TfrmCompiling window;
        QString exe;
        QString exeWhenNext = QStringLiteral("unset");
        TCompileWindowLinks links;
        // value(0) gives an empty string if the list is empty.
        links.OutputExe = [&](const QStringList &AFiles) { exe = AFiles.value(0); };
        links.LogLine = [&](const QString &ALine) {
            if (ALine == QLatin1String("next"))
                exeWhenNext = exe;
        };
        window.SetLinks(links);
        QVERIFY(RunShown(window, run));
        QCOMPARE(window.Outcome(), TCompileThread::TOutcome::Finished);
        // OutputExe must run before the following report reaches LogLine.
        QCOMPARE(exeWhenNext, QStringLiteral("/tmp/Output/mysetup.txt"));
        const QStringList log = window.LogLines();
        QVERIFY(log.first().startsWith(QStringLiteral("编译开始: ")));
        // The completion block ends the log: an empty line, "---", the 编译完成 line, one line not
        // checked here, then the F9 hint.
        QCOMPARE(log.mid(log.size() - 5, 2), (QStringList{"", "---"}));
        QVERIFY(log.at(log.size() - 3).startsWith(QStringLiteral("编译完成: ")));
        QCOMPARE(log.last(), QStringLiteral("请按 F9 键进行运行安装程序文件"));
        // FINISHED is taken as a signal and never logged.
        QVERIFY(!log.contains(QStringLiteral("FINISHED")));
        QVERIFY(window.actRunSetup->isEnabled());
        QVERIFY(window.actOpenFolder->isEnabled());
        QCOMPARE(window.Button1->text(), QStringLiteral("关闭"));
        QCOMPARE(window.Button2->text(), QStringLiteral("运行安装程序(F9)"));
        QCOMPARE(window.lblSubTitle->text(), QStringLiteral("编译完成"));
        // The bar stays at the last reported position, 250 of 500; the completion does not fill
        // it.
        QCOMPARE(window.ProgressBar1->value(), 250);
        // The window stays open after the build until it is closed.
        QVERIFY(window.isVisible());
        QVERIFY(window.grab().save(ScreenshotDir() + QStringLiteral("/compiling-finished.png")));
        window.close();
        QVERIFY(!window.isVisible());
    }

    // The check compiler's install plan is no program: Run setup stays off,
    // saying why, and the log's last line says so instead of offering F9. A
    // setup program, or an output that is gone (Run setup then says so), keeps it.
    void runSetupOnlyForAProgram_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("runnable");
        QTest::newRow("install plan") << "plan" << false;
        QTest::newRow("setup program") << "program" << true;
        QTest::newRow("output gone") << "missing" << true;
    }
    void runSetupOnlyForAProgram()
    {
        QFETCH(QString, output);
        QFETCH(bool, runnable);
        QTemporaryDir folder;
        // The plan gets a .txt name and the other rows a .exe name; the "missing" row writes no
        // file at all.
        const QString file = folder.filePath(output == QLatin1String("plan") ? QStringLiteral("mysetup.txt")
                                                                              : QStringLiteral("mysetup.exe"));
        if (output == QLatin1String("plan"))
            QVERIFY(PeFixture::write(file, "Sarvel install plan\n[Files]\n"));
        else if (output == QLatin1String("program"))
            QVERIFY(PeFixture::write(file, PeFixture().bytes()));
        TBuildRun run({QStringLiteral(";success ") + file});
        TfrmCompiling window;
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        window.SetLinks(links);
        QVERIFY(RunShown(window, run));
        QCOMPARE(window.Outcome(), TCompileThread::TOutcome::Finished);
        const QStringList log = window.LogLines();
        const QString last = log.last();
        // Button2 keeps its label in every row; only whether it is enabled and its tooltip differ.
        QCOMPARE(window.actRunSetup->isEnabled(), runnable);
        QCOMPARE(window.Button2->isEnabled(), runnable);
        QCOMPARE(window.Button2->text(), QStringLiteral("运行安装程序(F9)"));
        QVERIFY(window.actOpenFolder->isEnabled());
        if (runnable) {
            QCOMPARE(last, QStringLiteral("请按 F9 键进行运行安装程序文件"));
            QVERIFY(window.Button2->toolTip().isEmpty());
        } else {
            // The reason's two lines end the log and are the button's tooltip.
            const QString reason = SetupNotRunnableReason(file);
            QVERIFY2(reason.contains(QStringLiteral("检查编译器不生成安装程序")) && reason.contains(file), qPrintable(reason));
            // The reason's lines are joined with CRLF, and they must be exactly the log's last two
            // lines.
            QCOMPARE(log.mid(log.size() - 2), reason.split(QStringLiteral("\r\n")));
            QCOMPARE(window.Button2->toolTip(), reason);
            QVERIFY(!log.join(u'\n').contains(QStringLiteral("F9")));
            // F9 does nothing either.
            QTest::keyClick(&window, Qt::Key_F9);
            QVERIFY(window.isVisible());
            QVERIFY(window.grab().save(ScreenshotDir() + QStringLiteral("/compiling-plan-finished.png")));
        }
        window.close();
    }

    // A compile error: the error target, Find error posting the caret move.
    void errorBuild()
    {
        TBuildRun run({QStringLiteral("[Setup]"), QStringLiteral(";status Parsing [Setup] section"),
                       QStringLiteral(";error 1 |Unrecognized directive \"Colour\" at column 7:")});
        TfrmCompiling window;
        int gotoLine = -1, gotoColumn = -1;
        TCompileWindowLinks links;
        links.GotoError = [&](int ALine, int AColumn) {
            gotoLine = ALine;
            gotoColumn = AColumn;
        };
        window.SetLinks(links);
        QVERIFY(RunShown(window, run));
        QVERIFY(window.ErrorFound());
        QCOMPARE(window.ErrorLine(), 1);
        // The message's own "column 7" does not become the error column.
        QCOMPARE(window.ErrorColumn(), 0);
        const QStringList log = window.LogLines();
        QVERIFY(log.contains(QStringLiteral("编译错误！")));
        QVERIFY(log.contains(QStringLiteral("错误: Unrecognized directive \"Colour\" at column 7")));
        QVERIFY(!log.last().startsWith(QStringLiteral("编译完成")));
        QVERIFY(!window.actRunSetup->isEnabled());
        QVERIFY(window.grab().save(ScreenshotDir() + QStringLiteral("/compiling-error.png")));

        // Find error hides the window at once and posts the GotoError call, which runs only once
        // the event loop turns.
        window.Button2->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(gotoLine, -1);   // posted, not called at once
        QTRY_COMPARE(gotoLine, 1);
        QCOMPARE(gotoColumn, 0);
    }

    // Closing while the build runs: abort requested, no more reports, and the
    // window goes only once the thread has ended.
    void closeWhileRunning()
    {
        // The long idle keeps the build busy long enough to close the window mid-run.
        TBuildRun run({QStringLiteral(";idle 100000")});
        TfrmCompiling window;
        window.SetScript(&run.Document);
        int linesAfterClose = 0;
        bool closing = false;
        TCompileWindowLinks links;
        // Confirming without a dialog, so close goes straight to the abort.
        links.ConfirmStop = [] { return true; };
        links.LogLine = [&](const QString &) {
            if (closing)
                ++linesAfterClose;
        };
        window.SetLinks(links);
        window.show();
        // Waiting for the bar to pass 10 makes sure the compile is under way before closing.
        QTRY_VERIFY(window.ProgressBar1->value() > 10);
        closing = true;
        window.close();
        QTRY_VERIFY(!window.isVisible());
        // Once hidden, the thread has already ended: the window hides only after it.
        QVERIFY(!window.Running());
        QCOMPARE(window.Outcome(), TCompileThread::TOutcome::Cancelled);
        QCOMPARE(linesAfterClose, 0);
        // The document must no longer route progress anywhere once the window is gone.
        QVERIFY(!run.Document.OnCompileProgress());
    }

    // A pre-compile action that never ends: Close asks, and "yes" ends the
    // action's program and the build; "no" leaves both running.
    void closeStopsNeverEndingAction()
    {
        TBuildRun run({QStringLiteral("[Sarvel_PreCompile]"), QStringLiteral("Name: \"/bin/sleep\"; Parameters: \"3600\"; "),
                       QStringLiteral(";success out.txt")});
        TfrmCompiling window;
        window.SetScript(&run.Document);
        bool answer = false;
        int asked = 0;
        TCompileWindowLinks links;
        links.ConfirmStop = [&] {
            ++asked;
            return answer;
        };
        window.SetLinks(links);
        window.show();
        // The logged command line shows the action's program has been reached before Close is
        // tried.
        QTRY_VERIFY(window.LogLines().contains(QStringLiteral("  /bin/sleep 3600")));
        window.close();
        // A "no" answer keeps both the window and the build.
        QCOMPARE(asked, 1);
        QVERIFY(window.isVisible());
        QVERIFY(window.Running());
        answer = true;
        window.close();
        // The longer timeout leaves room for the action's program to be ended first.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        QCOMPARE(window.Outcome(), TCompileThread::TOutcome::Cancelled);
    }

    // F12 is the key the button names: pressed on the window after an error,
    // it goes to the error; before one it does nothing.
    void findErrorKey()
    {
        TfrmCompiling window;
        int gotoLine = -1;
        TCompileWindowLinks links;
        links.GotoError = [&](int ALine, int) { gotoLine = ALine; };
        window.SetLinks(links);
        window.show();
        // The key goes to the window only once it is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // F12 before any error leaves the window open.
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(window.isVisible());
        // The error report is fed in directly, with no build.
        window.CompileProgress(nullptr, QStringLiteral("ERROR|9|Column 3:"), -1, -1);
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(!window.isVisible());
        QTRY_COMPARE(gotoLine, 9);
    }

    // Megabytes of output: the view keeps the last lines and says so; the
    // log keeps everything.
    void longOutputKeepsTheEnd()
    {
        TfrmCompiling window;
        TCompileWindowLinks links;
        window.SetLinks(links);
        // A thousand lines more than the view keeps.
        const int count = TfrmCompiling::MaxShownLines + 1000;
        for (int i = 0; i < count; ++i)
            window.CompileProgress(nullptr, QStringLiteral("line %1").arg(i), -1, -1);
        QCOMPARE(window.LogLines().size(), count);
        // QTRY because the label may appear only after queued events run.
        QTRY_VERIFY(window.lblTrimmed->isVisibleTo(&window));
        // The view holds exactly MaxShownLines lines ending with the newest, so the oldest
        // thousand are dropped from view only.
        QCOMPARE(window.Memo1->document()->blockCount(), TfrmCompiling::MaxShownLines);
        QCOMPARE(window.Memo1->document()->lastBlock().text(), QStringLiteral("line %1").arg(count - 1));
    }

    // The sign tools reach the compiler through the one reader of the store;
    // a hand-written command with an unquoted comma stays one tool, whole.
    void handWrittenSignToolReachesCompiler()
    {
        WriteSignTools({});
        {
            // QSettings is used only to find the settings file's name. The file is written raw so
            // that the unquoted comma stays as a hand edit leaves it; QSettings itself reads such
            // a value as a list.
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"),
                            QStringLiteral("Inno Setup"));
            QFile file(store.fileName());
            QDir().mkpath(QFileInfo(file).absolutePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The key carries an index; the value is the tool's name, '=', and its command.
            file.write("[SignTools]\nSignTool0=ms=signtool sign /a, /b $f\n");
        }
        TBuildRun run({QStringLiteral("[Setup]")});
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        QCOMPARE(ShowCompileProgress(run.Document, true, links), 1);
        // Cleared again so later slots see no stored tools.
        WriteSignTools({});
        QVERIFY2(FakeRecord().contains(QStringLiteral("options=[SignTool-ms=signtool sign /a, /b $f]")),
                 qPrintable(FakeRecord().join(u'|')));
    }

    void logFile_data()
    {
        QTest::addColumn<QString>("overwrite");
        QTest::addColumn<bool>("appends");
        // The value is compared case-insensitively; without the key, the log is overwritten.
        QTest::newRow("false appends") << "LogFileOverwrite=false" << true;
        QTest::newRow("FALSE in capitals appends") << "LogFileOverwrite=FALSE" << true;
        QTest::newRow("true overwrites") << "LogFileOverwrite=true" << false;
        QTest::newRow("none overwrites") << "" << false;
    }
    void logFile()
    {
        QFETCH(QString, overwrite);
        QFETCH(bool, appends);
        // The relative path uses backslashes and a folder with a space; it is resolved against the
        // script's folder, and the missing folders are created.
        TBuildRun run({QStringLiteral("[Sarvel_Settings]"), QStringLiteral("LogFile=\"logs\\new folder\\build.log\""),
                       overwrite, QStringLiteral(";status one")});
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        // Two builds: appending leaves two headers in the file, overwriting one.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(ShowCompileProgress(run.Document, true, links), 1);
        QFile file(run.Folder() + QStringLiteral("/logs/new folder/build.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.count(QStringLiteral("编译脚本使用 Fake Compiler 1.2.3")), appends ? 2 : 1);
        // Each build's block ends with the F9 hint and two empty lines, which separate appended
        // builds.
        QVERIFY(text.endsWith(QStringLiteral("请按 F9 键进行运行安装程序文件\n\n\n")));
    }

    void logFileError()
    {
        // The log file cannot be created, yet ShowCompileProgress still returns 1: a log failure
        // does not change the build's result.
        TBuildRun run({QStringLiteral("[Sarvel_Settings]"), QStringLiteral("LogFile=/proc/no/such/build.log")});
        QString shown;
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        links.ShowError = [&](const QString &ACaption, const QString &AText) { shown = ACaption + u'|' + AText; };
        QCOMPARE(ShowCompileProgress(run.Document, true, links), 1);
        // The caption comes first, then the message with the path set between blank lines, all in
        // CRLF.
        QVERIFY2(shown.startsWith(QStringLiteral("Sarvel|未能创建日志文件...\r\n\r\n/proc/no/such/build.log\r\n\r\n")),
                 qPrintable(shown));
    }

    // Where LogFile points at something that is no regular file, or at the
    // script: nothing is replaced, the build says so and is not clean.
    void logFileTargets_data()
    {
        QTest::addColumn<QString>("target");   // "FIFO", "SCRIPT" or a path
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        // /dev/null is written to and stays a device. /dev/full is accepted too, but the write
        // fails; its empty message matches any text.
        QTest::newRow("device is written to, stays a device") << "/dev/null" << true << "";
        QTest::newRow("FIFO is refused without blocking") << "FIFO" << false << "不是普通文件";
        QTest::newRow("the script itself is refused") << "SCRIPT" << false << "脚本文件本身";
        QTest::newRow("full device") << "/dev/full" << false << "";
    }
    void logFileTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, written);
        QFETCH(QString, message);
        QTemporaryDir elsewhere;
        QString path = target;
        if (target == QLatin1String("FIFO")) {
            path = elsewhere.filePath(QStringLiteral("build.fifo"));
            // Opening a FIFO for writing would block until a reader appears, so it must be refused
            // before it is opened.
            QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
        } else if (target == QLatin1String("SCRIPT")) {
            // The relative name resolves to the script itself, whose bytes are compared before and
            // after the build.
            path = QStringLiteral("Test.iss");
        }
        TBuildRun run({QStringLiteral("[Sarvel_Settings]"), QStringLiteral("LogFile=") + path, QStringLiteral(";status one")});
        QFile script(run.Document.Filename());
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray scriptBytes = script.readAll();
        script.close();
        QString shown;
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        links.ShowError = [&](const QString &, const QString &AText) { shown = AText; };
        TCompileSummary summary;
        QCOMPARE(ShowCompileProgress(run.Document, true, links, nullptr, &summary), 1);
        QCOMPARE(summary.LogWriteFailed, !written);
        QCOMPARE(shown.isEmpty(), written);
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll(), scriptBytes);
        // Nothing is replaced: the device stays a device and the FIFO stays a FIFO.
        if (target.startsWith(QLatin1String("/dev/")))
            QCOMPARE(Platform::fileKind(path), Platform::FileKind::Device);
        if (target == QLatin1String("FIFO"))
            QCOMPARE(Platform::fileKind(path), Platform::FileKind::Other);
    }

    // A NUL byte in an action's output: the appended log stays a text file
    // and keeps growing with every build.
    void nulInOutputKeepsLogAppendable()
    {
        // Passing "nul" makes the helper print a NUL byte between "a" and "b".
        TBuildRun run({QStringLiteral("[Sarvel_Settings]"), QStringLiteral("LogFile=build.log"),
                       QStringLiteral("LogFileOverwrite=false"), QStringLiteral("[Sarvel_PreCompile]"),
                       QStringLiteral("Name: \"") + HelperProgram() + QStringLiteral("\"; Parameters: \"nul\"; "),
                       QStringLiteral(";success out.txt")});
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        for (int i = 0; i < 2; ++i) {
            TCompileSummary summary;
            QCOMPARE(ShowCompileProgress(run.Document, true, links, nullptr, &summary), 1);
            QVERIFY(!summary.LogWriteFailed);
        }
        QFile log(run.Folder() + QStringLiteral("/build.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        // The NUL is written as U+2400, the symbol for null, so the file holds no zero byte.
        QVERIFY(!bytes.contains('\0'));
        // Two 编译完成 lines show that the second build was appended after the first.
        QCOMPARE(bytes.count("编译完成"), 2);
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("a\u2400b")));
    }

    // A full disk while writing the log: the old log stays whole and the
    // failure is reported (writes fail after a few bytes).
    void failedLogWriteKeepsOldLog_data()
    {
        QTest::addColumn<QString>("overwrite");
        QTest::newRow("append") << "false";
        QTest::newRow("overwrite") << "true";
    }
    void failedLogWriteKeepsOldLog()
    {
        QFETCH(QString, overwrite);
        TBuildRun run({QStringLiteral("[Sarvel_Settings]"), QStringLiteral("LogFile=build.log"),
                       QStringLiteral("LogFileOverwrite=") + overwrite, QStringLiteral(";status one")});
        const QString path = run.Folder() + QStringLiteral("/build.log");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Twelve bytes of old log that must survive the failed write.
            old.write("the old log\n");
        }
        QString shown;
        TCompileWindowLinks links;
        links.FinishedPauseMs = 0;
        links.ShowError = [&](const QString &, const QString &AText) { shown = AText; };
        {
            TfrmCompiling window;
            window.SetLinks(links);
            // The log is written when the window closes, so the file size limit is set only around
            // close.
            QVERIFY(RunShown(window, run));
            // The file's size limit makes every write past 40 bytes fail, as a full disk would.
            struct rlimit previous {};
            getrlimit(RLIMIT_FSIZE, &previous);
            struct rlimit small = previous;
            // Any write past 40 bytes fails with EFBIG.
            small.rlim_cur = 40;
            // Without ignoring SIGXFSZ, going past the limit would end the process; ignored, the
            // write fails with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            window.close();
            // The limit is put back at once so the rest of this slot and later slots write freely.
            setrlimit(RLIMIT_FSIZE, &previous);
            QVERIFY(!window.isVisible());
            QVERIFY(window.LogWriteFailed());
            // Said in the build's output too, with the system's reason.
            const QString said = window.LogLines().last();
            QVERIFY2(said.startsWith(QStringLiteral("未能写入日志文件 ")) && said.endsWith(qt_error_string(EFBIG)),
                     qPrintable(said));
        }
        QVERIFY2(shown.endsWith(qt_error_string(EFBIG)), qPrintable(shown));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // In both modes the old log is left exactly as it was.
        QCOMPARE(log.readAll(), QByteArray("the old log\n"));
    }

    // The log moves into a temporary file once it is long; when that file's disk is
    // full the rest stays in memory. Lines written past the full disk were lost, and
    // the log file came out cut without a word.
    void longLogSurvivesAFullTemporaryDisk()
    {
        TBuildLog log;
        QStringList expected;
        {
            struct rlimit previous {};
            getrlimit(RLIMIT_FSIZE, &previous);
            struct rlimit small = previous;
            // The lines come to about 2 MB, between 47 and 51 characters each, far past the 300
            // KiB limit. The temporary file therefore fills while lines keep coming.
            small.rlim_cur = 300 * 1024;
            std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            for (int i = 0; i < 40000; ++i) {
                expected << QStringLiteral("line %1 ").arg(i) + QString(40, u'x');
                log.Append(expected.last());
            }
            // The limit is put back before reading the lines back.
            setrlimit(RLIMIT_FSIZE, &previous);
        }
        QCOMPARE(log.LineCount(), qint64(expected.size()));
        QCOMPARE(log.Lines(), expected);
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        // The separator follows every line, including the last one.
        QVERIFY(log.WriteTo(written, QStringLiteral("\r\n")));
        QCOMPARE(written.data(), (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // The window stores its geometry under frmCompiling/Geometry when it is destroyed at the end
    // of the scope. initTestCase removed the forms file, so the new window's size can only come
    // from this one.
    void placement()
    {
        {
            TfrmCompiling window;
            window.resize(700, 333);
        }
        QSettings forms(EnvironmentPaths::FormsFile(), QSettings::IniFormat);
        QVERIFY(forms.contains(QStringLiteral("frmCompiling/Geometry")));
        TfrmCompiling again;
        QCOMPARE(again.size(), QSize(700, 333));
    }
};

QTEST_MAIN(TestCompilingWindow)
#include "tst_CompilingWindow.moc"
