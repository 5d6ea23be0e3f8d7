/*
 * Tests the shell helpers that start programs without a command shell. They cover expanding %NAME%
 * environment references, splitting and joining Windows-style command lines, choosing the program
 * and arguments for a file (run directly, or through a Wine loader for Windows executables), and
 * starting it with or without waiting. argumentRecorder writes a small sh script that saves its
 * arguments into the file named by RECORD_FILE, and recorded reads them back, so the tests compare
 * what a started program actually received. initTestCase sets RECORD_FILE and a test variable
 * once, and every test shares the one temporary folder m_dir. PE executables come from PeFixture.
 */
#include "PeFile.h"
#include "Shell.h"
#include "Wine.h"
#include "pe_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Platform;

class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A script that writes each argument on its own line into a file, then exits with a code.
    QString argumentRecorder(int exitCode)
    {
        // The script's name holds a blank, so starting it also checks that the program path is not
        // split at blanks.
        const QString script = m_dir.filePath(QStringLiteral("record args.sh"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        // "$@" is quoted and each argument goes through printf '%s\n', so every argument becomes
        // exactly one line whatever blanks it holds; the exit code is written into the script
        // text.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD_FILE\"\nexit "
                + QByteArray::number(exitCode) + "\n");
        f.close();
        // Without the owner's execute bit the script could not be started directly.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return script;
    }
    // A missing record file gives a single marker entry, so comparisons fail visibly; an empty
    // file gives an empty list, not one empty string.
    QStringList recorded()
    {
        QFile f(qEnvironmentVariable("RECORD_FILE"));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nothing recorded>")};
        QString text = QString::fromUtf8(f.readAll());
        // printf ends every argument with a newline, so the final one is dropped; otherwise split
        // would add a trailing empty entry.
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both variables are set once for the whole run; the recorder script and the expansion
        // tests read them from the process environment.
        qputenv("RECORD_FILE", m_dir.filePath(QStringLiteral("args.txt")).toUtf8());
        qputenv("SARVEL_TEST_VAR", "value with blanks");
    }

    // Names match ignoring letter case; unknown names and a lone or doubled percent stay as
    // written, and expansion makes one pass only.
    void expandEnvironment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("none") << "plain" << "plain";
        QTest::newRow("one") << "%SARVEL_TEST_VAR%\\x" << "value with blanks\\x";
        QTest::newRow("letter case ignored") << "a%sarvel_test_var%b" << "avalue with blanksb";
        QTest::newRow("unknown stays") << "%SARVEL_NO_SUCH%%SARVEL_TEST_VAR%" << "%SARVEL_NO_SUCH%value with blanks";
        QTest::newRow("lone percent") << "100% sure" << "100% sure";
        QTest::newRow("empty name") << "%%" << "%%";
        // RECURSE holds a %...% reference, which must come out as that text and not be expanded
        // again.
        QTest::newRow("not recursive") << "%RECURSE%" << "%SARVEL_TEST_VAR%";
    }
    void expandEnvironment()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        // RECURSE is set here, before each row, since the expectation of the not-recursive row
        // depends on it.
        qputenv("RECURSE", "%SARVEL_TEST_VAR%");
        QCOMPARE(expandEnvironmentStrings(text), expanded);
    }

    // The rows follow the Windows rules: backslashes are literal unless they come before a quote,
    // an even run before a quote is halved and the quote toggles quoting, and an odd run gives a
    // literal quote.
    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks only") << "  \t " << QStringList();
        QTest::newRow("words") << " /a  x\ty " << QStringList{"/a", "x", "y"};
        QTest::newRow("quoted blanks") << "/a \"x y\" z" << QStringList{"/a", "x y", "z"};
        QTest::newRow("quotes inside a word") << "a\"b c\"d" << QStringList{"ab cd"};
        QTest::newRow("empty quoted") << "\"\" x" << QStringList{"", "x"};
        QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("even backslashes before quote") << "\"a\\\\\" b" << QStringList{"a\\", "b"};
        QTest::newRow("plain backslashes") << "C:\\dir\\ \"C:\\x y\\\\\"" << QStringList{"C:\\dir\\", "C:\\x y\\"};
        // Inside quotes, a doubled quote yields one literal quote: "say ""hi""" gives say "hi".
        QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("unclosed quote") << "\"a b" << QStringList{"a b"};
        // Characters a shell would act on are plain text here; only blanks and tabs separate
        // arguments.
        QTest::newRow("shell characters are text") << "; rm -rf x | y $(z)" << QStringList{";", "rm", "-rf", "x", "|", "y", "$(z)"};
    }
    void splitCommandLine()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, arguments);
        QCOMPARE(splitWindowsCommandLine(parameters), arguments);
        // Joining and then splitting again must give the list back, so the join must quote and
        // escape the empty argument, blanks and trailing backslashes as the splitter expects.
        QCOMPARE(splitWindowsCommandLine(joinWindowsCommandLine(arguments)), arguments);
    }

    void commandForWindowsProgram()
    {
        const QString exe = m_dir.filePath(QStringLiteral("tool.exe"));
        QVERIFY(PeFixture::write(exe, PeFixture().bytes()));
        const ProgramCommand command = commandForProgram(exe, {QStringLiteral("a b")});
        // Without a 64-bit Wine loader the command must be invalid and its error must mention
        // Wine; otherwise the loader runs with the exe path first.
        if (Wine::loaderFor(PeMachine::X86_64).isEmpty()) {
            QVERIFY(!command.isValid());
            QVERIFY(command.errorText.contains(QStringLiteral("Wine")));
            return;
        }
        QVERIFY2(command.isValid(), qPrintable(command.errorText));
        QVERIFY(command.underWine);
        QCOMPARE(command.program, Wine::loaderFor(PeMachine::X86_64));
        // The argument with a blank stays a single list entry; nothing is joined into one string.
        QCOMPARE(command.arguments, (QStringList{exe, QStringLiteral("a b")}));
        // Minimised through Wine's own start program, which waits and passes
        // the exit code on - no command shell involved.
        const ProgramCommand minimized = commandForProgram(exe, {QStringLiteral("a b")}, ShowMode::Minimized);
        QCOMPARE(minimized.program, command.program);
        // /unix makes Wine's start program read the exe argument as a host path and not a Windows
        // one.
        QCOMPARE(minimized.arguments, (QStringList{"start", "/min", "/wait", "/unix", exe, "a b"}));
    }

    void thirtyTwoBitProgramWithoutWine32()
    {
        // The test runs only where /usr/lib/wine exists without the 32-bit loader wine inside it.
        if (!QFileInfo(QStringLiteral("/usr/lib/wine")).isDir() || QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine")))
            QSKIP("only where Debian's Wine is installed without its 32-bit part");
        PeFixture pe;
        // The machine field and the optional-header size are set so the fixture reads as a 32-bit
        // program, which the expected "32" in the error depends on.
        pe.machine = 0x14c;
        pe.optionalHeaderSize = 224;
        const QString exe = m_dir.filePath(QStringLiteral("setup32.exe"));
        QVERIFY(PeFixture::write(exe, pe.bytes()));
        const ProgramCommand command = commandForProgram(exe);
        QVERIFY(!command.isValid());
        QVERIFY2(command.errorText.contains(QStringLiteral("32")), qPrintable(command.errorText));
        // startProgram must refuse too, with exactly the error text commandForProgram gives.
        const RunResult result = startProgram(exe, QString(), WaitMode::Wait);
        QVERIFY(!result.started);
        QCOMPARE(result.errorText, command.errorText);
    }

    void commandForOtherFiles()
    {
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(PeFixture::write(text, "hello"));
        // A plain text file is no program: the command is invalid and its error names the file.
        ProgramCommand command = commandForProgram(text);
        QVERIFY(!command.isValid());
        QVERIFY(command.errorText.contains(QStringLiteral("notes.txt")));

#ifndef Q_OS_WIN
        // A batch file, here with an uppercase extension, is refused both as a program and through
        // shellOpen, with one and the same message.
        const QString batch = m_dir.filePath(QStringLiteral("build.BAT"));
        QVERIFY(PeFixture::write(batch, "@echo off\r\n"));
        command = commandForProgram(batch);
        QVERIFY(!command.isValid());
        QVERIFY(command.errorText.contains(QStringLiteral("build.BAT")));
        const RunResult batchRun = shellOpen(batch, QString(), WaitMode::Wait);
        QVERIFY(!batchRun.started);
        QCOMPARE(batchRun.errorText, command.errorText);
#endif

        command = commandForProgram(m_dir.filePath(QStringLiteral("missing.exe")));
        QVERIFY(!command.isValid());
        QVERIFY(command.errorText.contains(QStringLiteral("missing.exe")));

        command = commandForProgram(QStringLiteral("sh")); // found on the search path
        QVERIFY2(command.isValid(), qPrintable(command.errorText));
        QVERIFY(!command.underWine);
        // The bare name resolves to an absolute path and runs directly, not under Wine.
        QVERIFY(QFileInfo(command.program).isAbsolute());
    }

    void startAndWaitPassesArgumentsWithoutShell()
    {
        const QString script = argumentRecorder(7);
        // The old record is removed first, so a file left from an earlier test cannot pass the
        // comparison.
        QFile::remove(qEnvironmentVariable("RECORD_FILE"));
        const QString marker = m_dir.filePath(QStringLiteral("injected"));
        // The parameters hold a quoted pair, an environment reference whose value has blanks, and
        // ;touch followed by a path that would be created if a shell ran the line.
        const QString parameters = QStringLiteral("/a \"x y\" %SARVEL_TEST_VAR% ;touch ") + marker;
        const RunResult result = startProgram(script, parameters, WaitMode::Wait);
        QVERIFY2(result.started, qPrintable(result.errorText));
        QCOMPARE(result.exitCode, 7);
        // %SARVEL_TEST_VAR% is expanded before splitting, so its blanks turn it into three
        // arguments: value, with and blanks.
        QCOMPARE(recorded(), (QStringList{"/a", "x y", "value", "with", "blanks", ";touch", marker}));
        QVERIFY(!QFile::exists(marker));
    }

    void waitProcessingEvents()
    {
        const QString script = argumentRecorder(0);
        bool timerFired = false;
        // A zero-delay single-shot timer fires only if the event loop runs, so
        // WaitProcessingEvents must run it while the script sleeps for 0.3 seconds.
        QTimer::singleShot(0, this, [&] { timerFired = true; });
        const QString slow = m_dir.filePath(QStringLiteral("slow.sh"));
        QFile f(slow);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 0.3\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        const RunResult result = startProgram(slow, QString(), WaitMode::WaitProcessingEvents);
        QVERIFY(result.started);
        QVERIFY(timerFired);
        Q_UNUSED(script);
    }

    void startFailuresAreReported()
    {
        // A missing program and a missing document both report not started with an error text; for
        // shellOpen the text must name the file.
        RunResult result = startProgram(m_dir.filePath(QStringLiteral("nope")), QString(), WaitMode::Wait);
        QVERIFY(!result.started);
        QVERIFY(!result.errorText.isEmpty());
        result = shellOpen(m_dir.filePath(QStringLiteral("nope.txt")));
        QVERIFY(!result.started);
        QVERIFY(result.errorText.contains(QStringLiteral("nope.txt")));
    }

    void shellOpenStartsPrograms()
    {
        const QString script = argumentRecorder(3);
        QFile::remove(qEnvironmentVariable("RECORD_FILE"));
        const RunResult result = shellOpen(QUrl::fromLocalFile(script).toString(), QStringLiteral("one \"two three\""), WaitMode::Wait);
        QVERIFY2(result.started, qPrintable(result.errorText));
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(recorded(), (QStringList{"one", "two three"}));
    }
};

// Only a core application is needed, since no widgets are made.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
