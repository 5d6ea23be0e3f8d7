/*
 * Starts a real Windows console program under Wine to check that the list produced by
 * splitWindowsCommandLine and commandForProgram reaches it unchanged. The program prints each
 * argument on its own line and exits with 7. initTestCase skips everything when the cross-compiled
 * fixtures or a 64-bit Wine loader are absent, and it checks that WINEPREFIX points into the test
 * home.
 */
#include "PeFile.h"
#include "Shell.h"
#include "Wine.h"

#include <QProcess>
#include <QtTest>

using namespace Platform;

// Arguments handed to a Windows program under Wine arrive as they were split.
class TestWineRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifndef SARVEL_WINDOWS_FIXTURES
        // Without SARVEL_WINDOWS_FIXTURES the test body is compiled out entirely, so this skip is
        // the only thing that runs.
        QSKIP("no mingw cross compilers: no Windows test programs");
#else
        if (Wine::loaderFor(PeMachine::X86_64).isEmpty())
            QSKIP("Wine is not installed");
        // Never the user's own prefix.
        QVERIFY(qEnvironmentVariable("WINEPREFIX").contains(QStringLiteral("testhome")));
        // Wine creates the prefix itself but not its parent folders.
        QDir().mkpath(QFileInfo(qEnvironmentVariable("WINEPREFIX")).absolutePath());
        // The home folder is created too, since the test's home need not exist yet.
        QDir().mkpath(QDir::homePath());
#endif
    }

    void consoleProgramGetsItsArguments()
    {
#ifdef SARVEL_WINDOWS_FIXTURES
        const QString exe = QStringLiteral(SARVEL_WINDOWS_FIXTURES "/printargs64.exe");
        QVERIFY(IsConsoleApplication(exe));
        // The text splits into four arguments, /a, x y, say "hi" and C:\dir\, which the final
        // comparison expects back.
        const QStringList arguments = splitWindowsCommandLine(QStringLiteral("/a \"x y\" \"say \"\"hi\"\"\" C:\\dir\\"));
        const ProgramCommand command = commandForProgram(exe, arguments);
        QVERIFY2(command.isValid(), qPrintable(command.errorText));
        QVERIFY(command.underWine);
        QProcess process;
        process.setProgram(command.program);
        process.setArguments(command.arguments);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        QVERIFY(process.waitForStarted());
        // Closing stdin means a program that reads input sees end of file instead of waiting.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(300000));
        // On a wrong exit code, the last 2000 bytes of stderr become the failure message.
        QVERIFY2(process.exitCode() == 7, process.readAllStandardError().right(2000).constData());
        QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Carriage returns from the program's Windows line endings are removed before splitting
        // into one argument per line.
        out.remove(u'\r');
        QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), (QStringList{"/a", "x y", "say \"hi\"", "C:\\dir\\"}));
#endif
    }
};

QTEST_GUILESS_MAIN(TestWineRun)
#include "tst_winerun.moc"
