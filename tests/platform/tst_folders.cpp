/*
 * Tests folder-path helpers and the app-version text. It checks trailing-separator handling, how
 * the user and machine data folders follow the XDG variables, how ensureUserDataFolder seeds a new
 * user folder from the machine folder only on first start while leaving out the secret key, and
 * how version numbers are formatted.
 */
#include "AppVersion.h"
#include "Folders.h"
#include "SecretProtection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Platform;

class TestFolders : public QObject
{
    Q_OBJECT

private:
    // Creates missing parent folders first; a failing QVERIFY here returns only from this helper,
    // not from the calling test.
    static void writeFile(const QString &name, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray readFile(const QString &name)
    {
        QFile f(name);
        // An unreadable or missing file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("without");
        QTest::newRow("empty stays empty") << "" << "" << "";
        QTest::newRow("plain") << "/a/b" << "/a/b/" << "/a/b";
        QTest::newRow("already") << "/a/b/" << "/a/b/" << "/a/b";
        QTest::newRow("root") << "/" << "/" << "/";
        // Excluding strips every trailing separator, while including leaves one or more already
        // present unchanged; root stays "/" both ways.
        QTest::newRow("several") << "/a//" << "/a//" << "/a";
    }
    void trailingSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, with);
        QFETCH(QString, without);
        QCOMPARE(includeTrailingSeparator(path), with);
        QCOMPARE(excludeTrailingSeparator(path), without);
    }

    void userFolderFollowsXdgConfigHome()
    {
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY2(!home.isEmpty(), "the test runner sets XDG_CONFIG_HOME");
        // cleanPath drops any trailing slash from the variable, so exactly one separator precedes
        // the app folder.
        QCOMPARE(userDataFolder(), QDir::cleanPath(home) + QStringLiteral("/Sarvel/"));
    }

    void machineFolderIsFirstSystemConfigFolder()
    {
        QTemporaryDir dir;
        const QByteArray old = qgetenv("XDG_CONFIG_DIRS");
        // The first colon-separated entry is taken even though neither entry exists on disk.
        qputenv("XDG_CONFIG_DIRS", (dir.path() + QStringLiteral("/one:/nonexistent/two")).toUtf8());
        const QString machine = machineDataFolder();
        // Restored before comparing, so a failed comparison cannot leave the variable changed for
        // later tests.
        qputenv("XDG_CONFIG_DIRS", old);
        QCOMPARE(machine, dir.path() + QStringLiteral("/one/Sarvel/"));
    }

    void firstStartCopiesMachineFolder()
    {
        QTemporaryDir dir;
        const QString machine = dir.path() + QStringLiteral("/etc/Sarvel/");
        writeFile(machine + QStringLiteral("settings.ini"), "[settings]\nfont_size=14\n");
        writeFile(machine + QStringLiteral("sub/highlight_inno.ini"), "x");
        writeFile(machine + secretKeyFileName(), QByteArray(32, 'k')); // an administrator's own key
        // The user folder has missing parents and no trailing slash; the result gains one.
        const QString user = dir.path() + QStringLiteral("/home/missing/parents/Sarvel");

        QString error;
        const QString result = ensureUserDataFolder(user, machine, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result, user + QStringLiteral("/"));
        QCOMPARE(readFile(result + QStringLiteral("settings.ini")), QByteArray("[settings]\nfont_size=14\n"));
        QCOMPARE(readFile(result + QStringLiteral("sub/highlight_inno.ini")), QByteArray("x"));
        QVERIFY(!QFile::exists(result + secretKeyFileName())); // secrets stay per user

        // Later starts leave the user's own files alone.
        writeFile(result + QStringLiteral("settings.ini"), "mine");
        writeFile(machine + QStringLiteral("new.ini"), "n");
        // The folder now exists, so nothing is copied again and the user's edit is kept.
        ensureUserDataFolder(user, machine, &error);
        QCOMPARE(readFile(result + QStringLiteral("settings.ini")), QByteArray("mine"));
        QVERIFY(!QFile::exists(result + QStringLiteral("new.ini")));
    }

    void firstStartWithoutMachineFolderCreatesEmptyFolder()
    {
        QTemporaryDir dir;
        const QString user = dir.path() + QStringLiteral("/a/b/c/Sarvel/");
        QString error;
        // With no machine folder an empty user folder is made, and a path already ending in a
        // slash comes back unchanged.
        QCOMPARE(ensureUserDataFolder(user, dir.path() + QStringLiteral("/none/"), &error), user);
        QVERIFY(error.isEmpty());
        QVERIFY(QFileInfo(user).isDir());
        QVERIFY(QDir(user).isEmpty());
    }

    void uncreatableUserFolderReportsFailure()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + QStringLiteral("/file"), "x"); // a file where a folder must go
        QString error;
        // A regular file where a parent folder must go makes creation fail; only the reported
        // error is checked.
        ensureUserDataFolder(dir.path() + QStringLiteral("/file/Sarvel"), QString(), &error);
        QVERIFY(!error.isEmpty());
    }

    void tempFolderEndsWithSeparator()
    {
        const QString temp = tempFolder();
        QVERIFY(temp.endsWith(u'/'));
        QVERIFY(QFileInfo(temp).isDir());
    }

    void versionText_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("build 45") << 45 << "1.2.3.0045";
        QTest::newRow("build 7") << 7 << "1.2.3.0007";
        QTest::newRow("build 0") << 0 << "1.2.3.0000";
        QTest::newRow("four digits") << 1234 << "1.2.3.1234";
        // The build number is zero-padded to at least four digits and longer numbers are kept
        // whole.
        QTest::newRow("more digits") << 12345 << "1.2.3.12345";
    }
    void versionText()
    {
        QFETCH(int, build);
        QFETCH(QString, text);
        QCOMPARE(formatAppVersionText(1, 2, 3, build), text);
    }

    void compiledInVersionIsConsistent()
    {
        int major = -1, minor = -1, release = -1, build = -1;
        GetAppVersion(major, minor, release, build);
        QVERIFY(major >= 0 && minor >= 0 && release >= 0 && build >= 0);
        QCOMPARE(AppBuild(), build);
        QCOMPARE(GetAppVersionText(), formatAppVersionText(major, minor, release, build));
        // The compiled-in text must have a build part of four or more digits, matching the padding
        // rule above.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d{4,}$")).match(GetAppVersionText()).hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
