/*
 * Tests the Wine helpers: parsing a registry file as Wine writes it, decoding its quoted strings,
 * mapping paths between Windows and the host inside a prefix, and finding install locations in a
 * prefix's uninstall keys. kSystemReg is a small system.reg sample reused by several tests.
 * writeFile places such files in a temporary prefix. EnvGuard sets WINEPREFIX or HOME for one test
 * and restores the old value when it goes out of scope. Tests that depend on the installed loaders
 * or on the build tree skip or branch when those are absent.
 */
#include "CompilerLocation.h"
#include "Wine.h"
#include "WineRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Platform;

namespace {
// As Wine writes it: doubled backslashes in key names and strings, \x escapes
// for characters beyond ASCII, a path with blanks.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Other_is1] 1700000000\n"
    "\"InstallLocation\"=\"C:\\\\Other\\\\\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Inno Setup 6_is1] 1700000000\n"
    "#time=1da0c1f3c1d2e3f\n"
    "\"DisplayName\"=\"Inno Setup version 6.4.1\"\n"
    "\"Inno Setup: App Path\"=\"C:\\\\wrong\\\\\"\n"
    "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Inno Setup 6\\\\\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\InnoTools Downloader_is1] 1700000000\n"
    "\"installlocation\"=str(2):\"C:\\\\\\x5de5\\x5177\\\\ITD \\\"0.3\\\"\"\n";

// Creates the parent folders first, since QFile does not; a failed QVERIFY here returns only from
// this helper, not from the calling test.
void writeFile(const QString &name, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Sets an environment variable for the guard's lifetime; on destruction it puts back the old value
// if there was one, otherwise it removes the variable again. m_name keeps the pointer it was
// given, so the name must outlive the guard, as string literals do.
class EnvGuard
{
public:
    // The old value and whether it was set are read before qputenv overwrites them, so an unset
    // variable and an empty one are restored differently.
    EnvGuard(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};
} // namespace

class TestWine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover the escapes of registry strings: doubled backslash, escaped quote, \x
    // followed by hex digits ending at the first non-hex character, control escapes, octal, and an
    // unterminated string that ends with the text.
    void decodeString_data()
    {
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "\"abc\"" << "abc";
        QTest::newRow("backslashes") << "\"C:\\\\Program Files\\\\\"" << "C:\\Program Files\\";
        QTest::newRow("quote") << "\"say \\\"hi\\\"\"" << "say \"hi\"";
        QTest::newRow("hex") << "\"\\x5de5\\x5177\"" << QString::fromUtf8("工具");
        QTest::newRow("short hex") << "\"\\xe9!\"" << QString::fromUtf8("é!");
        QTest::newRow("controls") << "\"a\\tb\\nc\"" << "a\tb\nc";
        QTest::newRow("octal") << "\"\\101\"" << "A";
        QTest::newRow("unterminated") << "\"abc" << "abc";
    }
    void decodeString()
    {
        QFETCH(QString, quoted);
        QFETCH(QString, text);
        qsizetype pos = 0;
        // Decoding starts at pos, on the opening quote; only the decoded text is checked, not
        // where pos ends up.
        QCOMPARE(Wine::RegistryFile::decodeString(quoted, pos), text);
    }

    void registryValues()
    {
        Wine::RegistryFile reg;
        // The sample writes key names with doubled backslashes while lookups use single ones, so
        // setText must decode the key names as well as the values.
        reg.setText(QString::fromUtf8(kSystemReg));
        const QString key = QStringLiteral("Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Inno Setup 6_is1");
        QCOMPARE(reg.stringValue(key, QStringLiteral("InstallLocation")),
                 QStringLiteral("C:\\Program Files (x86)\\Inno Setup 6\\"));
        // Names compare ignoring letter case; a leading "\" is allowed.
        QCOMPARE(reg.stringValue(u'\\' + key.toUpper(), QStringLiteral("installlocation")),
                 QStringLiteral("C:\\Program Files (x86)\\Inno Setup 6\\"));
        // A missing value name gives a null string.
        QCOMPARE(reg.stringValue(key, QStringLiteral("Missing")), QString());
        // A key name with one extra character also gives a null string, so key names must match
        // exactly apart from letter case.
        QCOMPARE(reg.stringValue(key + QStringLiteral("x"), QStringLiteral("InstallLocation")), QString());
        // This entry is stored with a lower-case value name and the str(2): type prefix, and its
        // text mixes \x escapes with an escaped quote.
        QCOMPARE(reg.stringValue(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\InnoTools Downloader_is1"),
                                 QStringLiteral("InstallLocation")),
                 QString::fromUtf8("C:\\工具\\ITD \"0.3\""));
    }

    void compilerFoundInWinePrefix()
    {
        QTemporaryDir prefix;
        writeFile(prefix.path() + QStringLiteral("/system.reg"), kSystemReg);
        // The location is found by the key's last part, which the sample has under Wow6432Node;
        // the C: path is then mapped below drive_c of the prefix.
        QCOMPARE(uninstallLocationInWinePrefix(QStringLiteral("Inno Setup 6_is1"), prefix.path()),
                 prefix.path() + QStringLiteral("/drive_c/Program Files (x86)/Inno Setup 6/"));
        QCOMPARE(uninstallLocationInWinePrefix(QStringLiteral("InnoTools Downloader_is1"), prefix.path()),
                 prefix.path() + QString::fromUtf8("/drive_c/工具/ITD \"0.3\"/"));
        // No key of that name gives an empty result.
        QCOMPARE(uninstallLocationInWinePrefix(QStringLiteral("Inno Setup 5_is1"), prefix.path()), QString());

        EnvGuard guard("WINEPREFIX", prefix.path().toUtf8());
        // InnoSetupDirFromRegistry must take InstallLocation and not the "Inno Setup: App Path"
        // value of the same key, which points elsewhere.
        QCOMPARE(InnoSetupDirFromRegistry(), prefix.path() + QStringLiteral("/drive_c/Program Files (x86)/Inno Setup 6/"));
    }

    void perUserInstallAndOlderCompiler()
    {
        QTemporaryDir prefix;
        // system.reg holds no entry here, so the location has to come from user.reg, under the
        // older version's key.
        writeFile(prefix.path() + QStringLiteral("/system.reg"), "WINE REGISTRY Version 2\n");
        writeFile(prefix.path() + QStringLiteral("/user.reg"),
                  "WINE REGISTRY Version 2\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Inno Setup 5_is1] 1\n"
                  "\"InstallLocation\"=\"D:\\\\IS5\\\\\"\n");
        // Drive D: of this prefix points somewhere else on the disk.
        QTemporaryDir target;
        QDir().mkpath(prefix.path() + QStringLiteral("/dosdevices"));
        // dosdevices/d: is a symbolic link, as Wine keeps its drive letters, so a D: path must
        // follow it to the target folder.
        QVERIFY(QFile::link(target.path(), prefix.path() + QStringLiteral("/dosdevices/d:")));
        EnvGuard guard("WINEPREFIX", prefix.path().toUtf8());
        // canonicalFilePath also resolves links inside the temporary path itself, so the
        // comparison holds when the temp folder sits behind a link.
        QCOMPARE(InnoSetupDirFromRegistry(), QFileInfo(target.path()).canonicalFilePath() + QStringLiteral("/IS5/"));
    }

    void noCompilerThenInstalledLater()
    {
        QTemporaryDir home;
        // An empty WINEPREFIX counts as unset: the prefix falls back to .wine under HOME.
        EnvGuard prefixGuard("WINEPREFIX", QByteArray());
        EnvGuard homeGuard("HOME", home.path().toUtf8());
        QCOMPARE(Wine::prefix(), home.path() + QStringLiteral("/.wine"));
        QCOMPARE(InnoSetupDirFromRegistry(), QString()); // no prefix at all
        QCOMPARE(InnoToolsDirFromRegistry(), QString());

        writeFile(home.path() + QStringLiteral("/.wine/system.reg"), kSystemReg);
        // A system.reg written after the first lookups is found, so nothing from those empty
        // lookups is kept.
        QCOMPARE(InnoSetupDirFromRegistry(), home.path() + QStringLiteral("/.wine/drive_c/Program Files (x86)/Inno Setup 6/"));
    }

    void damagedRegistryFileGivesNothing()
    {
        QTemporaryDir prefix;
        QByteArray junk(4096, '\0');
        // The multiplier is odd, so each run of 256 bytes holds every byte value once, NUL
        // included.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 256);
        // After the junk come a key header without its closing bracket and a value whose quote
        // never closes; the lookup must still give an empty result.
        writeFile(prefix.path() + QStringLiteral("/system.reg"),
                  junk + "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Inno Setup 6_is1\n\"InstallLocation\"=\"");
        QCOMPARE(uninstallLocationInWinePrefix(QStringLiteral("Inno Setup 6_is1"), prefix.path()), QString());
    }

    // C: maps under <prefix>/drive_c, drive letters ignore case, Z: is the host root, and paths
    // that cannot be mapped give an empty string.
    void toUnixPath_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("unix");
        QTest::newRow("drive c") << "C:\\Program Files\\Inno Setup 6\\ISCC.exe" << "/pfx/drive_c/Program Files/Inno Setup 6/ISCC.exe";
        QTest::newRow("lower case drive, trailing separator") << "c:\\x\\" << "/pfx/drive_c/x/";
        QTest::newRow("drive root") << "C:\\" << "/pfx/drive_c/";
        QTest::newRow("z is the root") << "Z:\\home\\user\\a b.iss" << "/home/user/a b.iss";
        QTest::newRow("unknown drive") << "Q:\\x" << "";
        QTest::newRow("relative") << "x\\y" << "";
        QTest::newRow("unc") << "\\\\server\\share" << "";
    }
    void toUnixPath()
    {
        QFETCH(QString, windows);
        QFETCH(QString, unix);
        // /pfx does not exist on disk, so the C: and Z: rows must map without any file in the
        // prefix.
        QCOMPARE(Wine::toUnixPath(windows, QStringLiteral("/pfx")), unix);
    }

    // Paths under <prefix>/drive_c become C:, everything else goes through Z:, and the prefix must
    // match whole path parts, so drive_cx is not drive_c.
    void toWindowsPath_data()
    {
        QTest::addColumn<QString>("unix");
        QTest::addColumn<QString>("windows");
        QTest::newRow("outside the prefix") << "/home/user/My Setup/a.iss" << "Z:\\home\\user\\My Setup\\a.iss";
        QTest::newRow("inside drive_c") << "/pfx/drive_c/Program Files/x.dll" << "C:\\Program Files\\x.dll";
        QTest::newRow("drive_c itself") << "/pfx/drive_c" << "C:\\";
        QTest::newRow("folder keeps its separator") << "/tmp/out/" << "Z:\\tmp\\out\\";
        QTest::newRow("not fooled by a similar name") << "/pfx/drive_cx/a" << "Z:\\pfx\\drive_cx\\a";
    }
    void toWindowsPath()
    {
        QFETCH(QString, unix);
        QFETCH(QString, windows);
        QCOMPARE(Wine::toWindowsPath(unix, QStringLiteral("/pfx")), windows);
        QCOMPARE(Wine::toUnixPath(windows, QStringLiteral("/pfx")), unix == "/pfx/drive_c" ? QStringLiteral("/pfx/drive_c/") : unix);
    }

    void loaders()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine64")))
            QSKIP("Debian's Wine is not installed here");
        // The 64-bit loader must be exactly the wine64 file whose presence let the test run.
        QCOMPARE(Wine::loaderFor(PeMachine::X86_64), QStringLiteral("/usr/lib/wine/wine64"));
        // The 32-bit loader when present, else the wine command.
        const QString i386 = Wine::loaderFor(PeMachine::I386);
        QVERIFY(i386 == QStringLiteral("/usr/lib/wine/wine") || i386 == Wine::wineCommand());
    }

    void bundledCompilerFolder()
    {
        const QString dir = bundledCompilerDir();
        // The folder always ends in a slash, whichever branch below applies.
        QVERIFY(dir.endsWith(u'/'));
        // Test programs live in <build>/tests/, beside <build>/compiler/ when it is built.
        if (QFileInfo(QStringLiteral(SARVEL_BINARY_DIR "/compiler")).isDir())
            QCOMPARE(dir, QStringLiteral(SARVEL_BINARY_DIR "/compiler/"));
        else
            QVERIFY2(dir.endsWith(QStringLiteral("share/sarvel/compiler/")), qPrintable(dir));
    }
};

// Only a core application is needed, since no widgets are made.
QTEST_GUILESS_MAIN(TestWine)
#include "tst_wine.moc"
