/*
 * Checks EnvironmentPaths, which works out where settings, highlighter and form files live, which
 * compiler folder to use, and the version and temporary folder. init gives each case its own
 * temporary folder and points HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and WINEPREFIX into it, so no
 * case sees real user files or another case's files. On first start the data folder is made under
 * the user config folder, and the compiler folder comes from a stored choice, a registry entry in
 * the prefix, or the bundled folder.
 */
#include "EnvironmentPaths.h"
#include "InnoPreferences.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every case points XDG_CONFIG_HOME, XDG_CONFIG_DIRS, HOME and WINEPREFIX into
// its own temporary folder.
class TestPaths : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The current case's XDG_CONFIG_HOME.
    QString m_config;
    // The current case's XDG_CONFIG_DIRS, where the machine-wide settings file is placed.
    QString m_machine;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init()
    {
        // Assigning a new QTemporaryDir deletes the previous case's folder.
        m_dir = std::make_unique<QTemporaryDir>();
        m_config = path(QStringLiteral("home/.config"));
        m_machine = path(QStringLiteral("etc/xdg"));
        qputenv("HOME", path(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_machine.toUtf8());
        qputenv("WINEPREFIX", path(QStringLiteral("wine")).toUtf8());
    }

    void firstStartUsesMachineSettings()
    {
        writeFile(m_machine + QStringLiteral("/Sarvel/settings.ini"), "[settings]\nfont_size=14\n");
        QString error;
        const QString data = EnvironmentPaths::CommonAppData(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(data, m_config + QStringLiteral("/Sarvel/"));
        QCOMPARE(EnvironmentPaths::SettingsFile(), data + QStringLiteral("settings.ini"));
        TInnoPreferences prefs;
        // The user settings file did not exist before, yet it loads with font size 14. So on first
        // start the machine file's content reached the user folder.
        QVERIFY(prefs.LoadPreferences(EnvironmentPaths::SettingsFile()));
        QCOMPARE(prefs.FontSize(), 14);
    }

    void firstStartWithoutMachineFolder()
    {
        QVERIFY(!QFileInfo::exists(m_config));
        // With no machine file, the data folder is created and left empty.
        const QString data = EnvironmentPaths::CommonAppData();
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(QDir(data).isEmpty());
        QCOMPARE(EnvironmentPaths::HighlightInnoFile(), data + QStringLiteral("highlight_inno.ini"));
        QCOMPARE(EnvironmentPaths::HighlightPasFile(), data + QStringLiteral("highlight_pas.ini"));
        QCOMPARE(EnvironmentPaths::FormsFile(), data + QStringLiteral("forms.ini"));
    }

    void folderThatCannotBeCreated()
    {
        // A file standing where the config folder should be makes CommonAppData report an error.
        writeFile(m_config, "a file, not a folder");
        QString error;
        EnvironmentPaths::CommonAppData(&error);
        QVERIFY(!error.isEmpty());
    }

    void compilerFolderAtStart()
    {
        const QString bundled = EnvironmentPaths::BundledCompilerDir();
        // The empty prefix has no registry entry and no tools folder, so the default compiler
        // folder is the bundled one.
        QCOMPARE(EnvironmentPaths::InnoSetupDirFromRegistry(), QString());
        QCOMPARE(EnvironmentPaths::GetInnoToolsDir(), QString());
        QCOMPARE(EnvironmentPaths::DefaultCompilerDir(), bundled);
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(QString()), bundled);
        // A stored folder other than the bundled one is used as given, with a trailing slash
        // added.
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(QStringLiteral("/my/compiler")), QStringLiteral("/my/compiler/"));
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(bundled), bundled);

        // The compiler is installed into the Wine prefix later: the next start finds it.
        writeFile(path(QStringLiteral("wine/system.reg")),
                  "WINE REGISTRY Version 2\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Inno Setup 5_is1] 1\n"
                  "\"InstallLocation\"=\"C:\\\\Program Files\\\\Inno Setup 5\"\n");
        // The registry's C: path maps to drive_c inside the prefix, with a trailing slash.
        const QString installed = path(QStringLiteral("wine/drive_c/Program Files/Inno Setup 5/"));
        QCOMPARE(EnvironmentPaths::InnoSetupDirFromRegistry(), installed);
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(QString()), installed);
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(bundled), installed);
        // An explicit choice still wins over the installed folder at start.
        QCOMPARE(EnvironmentPaths::StartupCompilerDir(QStringLiteral("/my/compiler/")), QStringLiteral("/my/compiler/"));

        // What builds use: the bundled folder gives way to the installed one; a
        // chosen folder that is gone falls back to it, with a notice.
        QString notice;
        QCOMPARE(EnvironmentPaths::EffectiveCompilerDir(bundled, &notice), installed);
        QVERIFY(notice.isEmpty());
        // A chosen folder that does not exist falls back to the installed one, and the notice
        // names the missing folder.
        QCOMPARE(EnvironmentPaths::EffectiveCompilerDir(QStringLiteral("/my/compiler/"), &notice), installed);
        QVERIFY(notice.contains(QStringLiteral("/my/compiler/")));
        const QString chosen = path(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(chosen));
        // An existing chosen folder is used, with a slash appended and no notice.
        QCOMPARE(EnvironmentPaths::EffectiveCompilerDir(chosen, &notice), chosen + u'/');
        QVERIFY(notice.isEmpty());
    }

    void versionAndTemp()
    {
        QVERIFY(EnvironmentPaths::TempDir().endsWith(u'/'));
        int major = 0, minor = 0, release = 0, build = 0;
        EnvironmentPaths::GetAppVersion(major, minor, release, build);
        QCOMPARE(EnvironmentPaths::AppBuild(), build);
        // The version text starts with major.minor.release and a dot, and AppBuild matches the
        // build number from GetAppVersion.
        QVERIFY(EnvironmentPaths::GetAppVersionText().startsWith(QStringLiteral("%1.%2.%3.").arg(major).arg(minor).arg(release)));
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
