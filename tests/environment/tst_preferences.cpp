/*
 * Covers TInnoPreferences, the settings object that LoadPreferences fills from an INI file and
 * SavePreferences writes back; LastError keeps the last problem found. Loading clamps or defaults
 * bad numbers and blank font names. Saving goes through IniDocument, so unknown sections, keys and
 * comments survive. The proxy password is stored protected, using a key file in the folder given
 * to SetSecretFolder, which loaded() and the saving cases point into the test folder. Recent files
 * are kept as comma text via CommaText and SetCommaText.
 */
#include "CommaText.h"
#include "EnvironmentPaths.h"
#include "IniDocument.h"
#include "InnoPreferences.h"
#include "SecretProtection.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Overwrites settings.ini in the shared test folder with the given bytes and returns
    // preferences loaded from it. The load result is ignored, so callers check the values or
    // LastError themselves.
    TInnoPreferences loaded(const QByteArray &ini)
    {
        writeFile(file(QStringLiteral("settings.ini")), ini);
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        prefs.LoadPreferences(file(QStringLiteral("settings.ini")));
        return prefs;
    }

private Q_SLOTS:
    void missingFileGivesDefaultsAndFirstSaveCreatesIt()
    {
        const QString name = file(QStringLiteral("new/settings.ini"));
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        QVERIFY(prefs.LoadPreferences(name));
        QVERIFY(prefs.LastError().isEmpty());
        QCOMPARE(prefs.StoredCompilerDir(), QString());
        QCOMPARE(prefs.FontName(), QStringLiteral("Courier New"));
        QCOMPARE(prefs.FontSize(), 9);
        QCOMPARE(prefs.ListViewFontSize(), 8);
        QCOMPARE(prefs.OpenLastProject(), false);
        QCOMPARE(prefs.InnoColorBackground(), -16777211);
        QCOMPARE(prefs.PascalColorBackground(), -16777211);
        // 16049113 is 0xF4E3D9, whose bytes from low to high are 217, 227 and 244, the triple that
        // colourConversion pairs with clDefaultActiveLine.
        QCOMPARE(prefs.InnoColorActive(), 16049113);
        QCOMPARE(prefs.PascalColorActive(), 16049113);
        QVERIFY(prefs.RecentFiles().isEmpty());
        QCOMPARE(prefs.StartupSection(), QString());
        QCOMPARE(prefs.ProxyBasicAuth(), false);
        QCOMPARE(prefs.ProxyServer(), QString());
        QCOMPARE(prefs.ProxyPort(), 0);
        QCOMPARE(prefs.ProxyUsername(), QString());
        QCOMPARE(prefs.ProxyPassword(), QString());
        QCOMPARE(prefs.TabIndent(), 2);
        QCOMPARE(prefs.TabsToSpaces(), true);
        QCOMPARE(prefs.TabPosition(), QStringLiteral("Below Script"));
        QVERIFY(!prefs.TabsAboveScript());
        QCOMPARE(prefs.AnsiCodepage(), QStringLiteral("GBK"));
        QCOMPARE(prefs.WebSite(), TInnoPreferences::DefaultWebSite());

        // Loading a missing file creates nothing. The first save then writes every known key with
        // its default and creates the missing new folder.
        QVERIFY(!QFile::exists(name));
        QVERIFY(prefs.SavePreferences(name));
        // The exact text fixes key order and spelling. Booleans are written as 0 or 1, and an
        // unset password as an empty value.
        QCOMPARE(QString::fromUtf8(readFile(name)),
                 QStringLiteral("[settings]\n"
                                "compiler_dir=\n"
                                "font_name=Courier New\n"
                                "font_size=9\n"
                                "list_view_font_size=8\n"
                                "open_last_project=0\n"
                                "recent_files=\n"
                                "startup_section=\n"
                                "tab_indent=2\n"
                                "tabs_to_spaces=1\n"
                                "tab_position=Below Script\n"
                                "ansi_codepage=GBK\n"
                                "web_site=https://sarvel.example.org/\n"
                                "update_public_key=\n"
                                "live_check=1\n"
                                "auto_completion=1\n"
                                "\n"
                                "[inno_editor]\n"
                                "background=-16777211\n"
                                "active_line=16049113\n"
                                "\n"
                                "[pascal_editor]\n"
                                "background=-16777211\n"
                                "active_line=16049113\n"
                                "\n"
                                "[proxy]\n"
                                "basic_auth=0\n"
                                "server=\n"
                                "port=0\n"
                                "username=\n"
                                "password=\n"));
    }

    void zeroAndBadValuesTakeDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("listFontSize");
        QTest::addColumn<int>("indent");
        QTest::addColumn<bool>("tabsToSpaces");
        // Zero and empty values take the defaults, except tabs_to_spaces, where 0 is a real false.
        QTest::newRow("zeros") << QByteArray("[settings]\nfont_name=\nfont_size=0\nlist_view_font_size=0\ntab_indent=0\ntabs_to_spaces=0\n")
                               << "Courier New" << 9 << 8 << 2 << false;
        // Text that is not a number takes the default. For tabs_to_spaces, yes is not a number
        // either, so the default true stays.
        QTest::newRow("not numbers") << QByteArray("[settings]\nfont_size=big\nlist_view_font_size=x\ntab_indent=two\ntabs_to_spaces=yes\n")
                                     << "Courier New" << 9 << 8 << 2 << true;
        // A blanks-only font name and negative sizes take the defaults, while a nonzero number
        // such as 7 means true.
        QTest::newRow("negative") << QByteArray("[settings]\nfont_name=  \nfont_size=-4\nlist_view_font_size=-1\ntab_indent=-2\ntabs_to_spaces=7\n")
                                  << "Courier New" << 9 << 8 << 2 << true;
        // Section and key names match without regard to letter case.
        QTest::newRow("stored values") << QByteArray("[SETTINGS]\nFONT_NAME=Consolas\nfont_size=14\nlist_view_font_size=10\ntab_indent=4\n")
                                       << "Consolas" << 14 << 10 << 4 << true;
        // A huge indent crashed the editor at the first key, a million made one Tab take seconds.
        QTest::newRow("largest integer") << QByteArray("[settings]\nfont_size=2147483647\nlist_view_font_size=100000\ntab_indent=2147483647\n")
                                         << "Courier New" << 72 << 72 << 16 << true;
        // $7FFFFFFF is 2147483647 in hex and is clamped the same way. The list size is absent, so
        // it keeps its default of 8.
        QTest::newRow("a million") << QByteArray("[settings]\ntab_indent=1000000\nfont_size=$7FFFFFFF\n")
                                   << "Courier New" << 72 << 8 << 16 << true;
        // Sizes below the minimum rise to 6 instead of falling back to the defaults.
        QTest::newRow("too small") << QByteArray("[settings]\nfont_size=1\nlist_view_font_size=2\n")
                                   << "Courier New" << 6 << 6 << 2 << true;
    }
    void zeroAndBadValuesTakeDefaults()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, fontName);
        QFETCH(int, fontSize);
        QFETCH(int, listFontSize);
        QFETCH(int, indent);
        QFETCH(bool, tabsToSpaces);
        const TInnoPreferences prefs = loaded(ini);
        QCOMPARE(prefs.FontName(), fontName);
        QCOMPARE(prefs.FontSize(), fontSize);
        QCOMPARE(prefs.ListViewFontSize(), listFontSize);
        QCOMPARE(prefs.TabIndent(), indent);
        QCOMPARE(prefs.TabsToSpaces(), tabsToSpaces);
    }

    void everyFieldRoundTrips()
    {
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        prefs.SetCompilerDir(QStringLiteral("/opt/Inno Setup 6/"));
        prefs.SetFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs.SetFontSize(13);
        prefs.SetListViewFontSize(11);
        prefs.SetOpenLastProject(true);
        prefs.SetInnoColorBackground(0x00112233);
        prefs.SetInnoColorActive(0x00445566);
        prefs.SetPascalColorBackground(clWindow);
        prefs.SetPascalColorActive(0x00778899);
        // RecentFiles returns a reference here, so assigning to it replaces the list directly.
        prefs.RecentFiles() = QStringList{QStringLiteral("/a/b c.iss"), QStringLiteral("/x.iss")};
        prefs.SetStartupSection(QString::fromUtf8("文件和目录"));
        prefs.SetProxyBasicAuth(true);
        prefs.SetProxyServer(QStringLiteral("proxy.local"));
        prefs.SetProxyPort(3128);
        prefs.SetProxyUsername(QStringLiteral("me"));
        prefs.SetProxyPassword(QStringLiteral("pa ss;word"));
        prefs.SetTabIndent(4);
        prefs.SetTabsToSpaces(false);
        prefs.SetTabPosition(QStringLiteral("above script"));
        prefs.SetAnsiCodepage(QStringLiteral("windows-1252"));
        prefs.SetWebSite(QStringLiteral("https://example.net/"));
        const QString name = file(QStringLiteral("roundtrip.ini"));
        QVERIFY(prefs.SavePreferences(name));
        // The password contains a blank and a semicolon, and it must not appear in the file as
        // plain text.
        QVERIFY(!readFile(name).contains("pa ss;word"));

        TInnoPreferences back;
        back.SetSecretFolder(m_dir.path());
        QVERIFY(back.LoadPreferences(name));
        QCOMPARE(back.StoredCompilerDir(), QStringLiteral("/opt/Inno Setup 6/"));
        QCOMPARE(back.FontName(), prefs.FontName());
        QCOMPARE(back.FontSize(), 13);
        QCOMPARE(back.ListViewFontSize(), 11);
        QCOMPARE(back.OpenLastProject(), true);
        QCOMPARE(back.InnoColorBackground(), 0x00112233);
        QCOMPARE(back.InnoColorActive(), 0x00445566);
        QCOMPARE(back.PascalColorBackground(), clWindow);
        QCOMPARE(back.PascalColorActive(), 0x00778899);
        QCOMPARE(back.RecentFiles(), prefs.RecentFiles());
        QCOMPARE(back.StartupSection(), prefs.StartupSection());
        QCOMPARE(back.ProxyBasicAuth(), true);
        QCOMPARE(back.ProxyServer(), QStringLiteral("proxy.local"));
        QCOMPARE(back.ProxyPort(), 3128);
        QCOMPARE(back.ProxyUsername(), QStringLiteral("me"));
        QCOMPARE(back.ProxyPassword(), QStringLiteral("pa ss;word"));
        QCOMPARE(back.TabIndent(), 4);
        QCOMPARE(back.TabsToSpaces(), false);
        QVERIFY(back.TabsAboveScript());
        QCOMPARE(back.AnsiCodepage(), QStringLiteral("windows-1252"));
        QCOMPARE(back.WebSite(), QStringLiteral("https://example.net/"));

        // An unchanged password is written back as it was, so saving twice changes nothing.
        const QByteArray before = readFile(name);
        // The password is unchanged since loading, so a second save must produce exactly the same
        // bytes and not a new protected value.
        QVERIFY(back.SavePreferences(name));
        QCOMPARE(readFile(name), before);
    }

    void saveKeepsUnknownSectionsAndKeys()
    {
        const QString name = file(QStringLiteral("keep.ini"));
        // The file holds a comment, an unknown key in a known section and an unknown section.
        writeFile(name, "; written by hand\n"
                        "[settings]\n"
                        "font_size=12\n"
                        "my_own_key=keep me\n"
                        "[plugins]\n"
                        "a=1\n");
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        QVERIFY(prefs.LoadPreferences(name));
        prefs.SetFontSize(15);
        QVERIFY(prefs.SavePreferences(name));
        IniDocument ini;
        QVERIFY(ini.loadFromFile(name));
        // The changed key is rewritten in place, and the comment and the unknown key keep their
        // positions.
        QVERIFY(ini.text().startsWith(QStringLiteral("; written by hand\n[settings]\nfont_size=15\nmy_own_key=keep me\n")));
        QCOMPARE(ini.readString(QStringLiteral("plugins"), QStringLiteral("a")), QStringLiteral("1"));
    }

    void unreadableFileGivesDefaultsAndIsNotOverwritten()
    {
        const QString name = file(QStringLiteral("folder-settings.ini"));
        QDir().mkpath(name); // a folder where the file should be
        TInnoPreferences prefs;
        prefs.SetFontSize(20);
        // The failed load resets the values to defaults, so the 20 set before becomes 9.
        QVERIFY(!prefs.LoadPreferences(name));
        QVERIFY(!prefs.LastError().isEmpty());
        QCOMPARE(prefs.FontSize(), 9);
        // The save fails as well, so the folder is not replaced.
        QVERIFY(!prefs.SavePreferences(name));
        QVERIFY(!prefs.LastError().isEmpty());
    }

    void binaryGarbageGivesDefaults()
    {
        QByteArray junk;
        // 5000 bytes stepping by 131 modulo 256 are not INI text, and loading them leaves the
        // defaults.
        for (int i = 0; i < 5000; ++i)
            junk += char((i * 131) % 256);
        const TInnoPreferences prefs = loaded(junk);
        QCOMPARE(prefs.FontSize(), 9);
        QCOMPARE(prefs.FontName(), QStringLiteral("Courier New"));
    }

    void commaText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
        // An item with a blank is quoted, and its backslashes stay as they are.
        QTest::newRow("blank") << QStringList{"C:\\My Files\\a.iss", "/x.iss"} << "\"C:\\My Files\\a.iss\",/x.iss";
        QTest::newRow("comma") << QStringList{"a,b"} << "\"a,b\"";
        // A quote inside a quoted item is doubled.
        QTest::newRow("quote") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
        // A control character such as a tab also forces quotes.
        QTest::newRow("control character") << QStringList{"a\tb"} << "\"a\tb\"";
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("chinese") << QStringList{QString::fromUtf8("/脚本/安装.iss")} << QString::fromUtf8("/脚本/安装.iss");
    }
    void commaText()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QCOMPARE(CommaText(items), text);
        QCOMPARE(SetCommaText(text), items);
    }

    void readingCommaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // Outside quotes a blank ends an item just as a comma does, so "a b,c" gives three items.
        QTest::newRow("blank ends an unquoted item") << "a b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("blanks around commas") << "  a ,  b  " << QStringList{"a", "b"};
        QTest::newRow("empty quoted item") << "a,\"\",b" << QStringList{"a", "", "b"};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
        // A quote left open runs to the end of the text.
        QTest::newRow("unclosed quote") << "\"a b" << QStringList{"a b"};
        // Text right after a closing quote starts a new item.
        QTest::newRow("text after a quote") << "\"a\"b" << QStringList{"a", "b"};
        // A NUL separates items.
        QTest::newRow("nul character") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QStringList{"a", "b"};
    }
    void readingCommaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(SetCommaText(text), items);
    }

    void recentFilesFromFile()
    {
        const TInnoPreferences prefs =
            loaded("[settings]\nrecent_files=\"/my scripts/a.iss\",\"\",/b.iss,\"  \",\"/c \"\"q\"\".iss\"\n");
        QCOMPARE(prefs.RecentFiles(), (QStringList{"/my scripts/a.iss", "/b.iss", "/c \"q\".iss"}));
    }

    void addRecentFile()
    {
        TInnoPreferences prefs;
        for (int i = 1; i <= 10; ++i)
            prefs.AddRecentFile(QStringLiteral("/f%1.iss").arg(i));
        QCOMPARE(prefs.RecentFiles().size(), 10);
        // New files go on top, so after adding f1 to f10 the list runs from f10 down to f1.
        QCOMPARE(prefs.RecentFiles().first(), QStringLiteral("/f10.iss"));
        QCOMPARE(prefs.RecentFiles().last(), QStringLiteral("/f1.iss"));

        prefs.AddRecentFile(QStringLiteral("/f11.iss")); // the eleventh drops the oldest
        QCOMPARE(prefs.RecentFiles().size(), 10);
        QCOMPARE(prefs.RecentFiles().first(), QStringLiteral("/f11.iss"));
        QVERIFY(!prefs.RecentFiles().contains(QStringLiteral("/f1.iss")));

        prefs.AddRecentFile(QStringLiteral("/F5.ISS")); // moves to the top, letter case ignored
        QCOMPARE(prefs.RecentFiles().size(), 10);
        QCOMPARE(prefs.RecentFiles().first(), QStringLiteral("/F5.ISS"));
        QCOMPARE(prefs.RecentFiles().filter(QStringLiteral("f5.iss"), Qt::CaseInsensitive).size(), 1);
        // /f5.iss left its place and /F5.ISS went on top, while the other nine kept their order,
        // so /f2.iss is last.
        QCOMPARE(prefs.RecentFiles().last(), QStringLiteral("/f2.iss"));

        const QStringList before = prefs.RecentFiles();
        // Blank and empty names are ignored and leave the list as it was.
        prefs.AddRecentFile(QStringLiteral("   "));
        prefs.AddRecentFile(QString());
        QCOMPARE(prefs.RecentFiles(), before);
    }

    void recentFileWithBlankSurvivesSaving()
    {
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        prefs.AddRecentFile(QStringLiteral("/home/u/My Setup/setup script.iss"));
        prefs.AddRecentFile(QStringLiteral("/plain.iss"));
        const QString name = file(QStringLiteral("recent.ini"));
        QVERIFY(prefs.SavePreferences(name));
        // The newest file comes first, and only the entry with blanks is quoted.
        QVERIFY(readFile(name).contains("recent_files=/plain.iss,\"/home/u/My Setup/setup script.iss\"\n"));
        TInnoPreferences back;
        back.LoadPreferences(name);
        QCOMPARE(back.RecentFiles(), prefs.RecentFiles());
    }

    void plainOldPasswordIsWrittenBackProtected()
    {
        const QString name = file(QStringLiteral("settings.ini"));
        // loaded() writes this same settings.ini, so the save below rewrites the file that held
        // the plain password.
        TInnoPreferences prefs = loaded("[proxy]\nserver=p\npassword=old secret\n");
        QCOMPARE(prefs.ProxyPassword(), QStringLiteral("old secret"));
        QVERIFY(prefs.SavePreferences(name));
        QVERIFY(prefs.LastError().isEmpty());
        const QByteArray text = readFile(name);
        QVERIFY(!text.contains("old secret"));
        IniDocument ini;
        QVERIFY(ini.loadFromFile(name));
        // The stored value now carries the mark that isProtectedValue recognises.
        QVERIFY(Platform::isProtectedValue(ini.readString(QStringLiteral("proxy"), QStringLiteral("password"))));

        TInnoPreferences back;
        back.SetSecretFolder(m_dir.path());
        back.LoadPreferences(name);
        QCOMPARE(back.ProxyPassword(), QStringLiteral("old secret"));
    }

    void damagedPasswordIsReportedAndKept()
    {
        // The protected-value mark followed by text that cannot be opened.
        const QByteArray damaged = (Platform::protectedValueMark() + QStringLiteral("AAAAnotvalid")).toLatin1();
        const QString name = file(QStringLiteral("settings.ini"));
        TInnoPreferences prefs = loaded("[proxy]\npassword=" + damaged + "\n");
        // An unreadable password loads as empty and sets LastError.
        QCOMPARE(prefs.ProxyPassword(), QString());
        QVERIFY(!prefs.LastError().isEmpty());
        prefs.SetProxyServer(QStringLiteral("s"));
        QVERIFY(prefs.SavePreferences(name));
        // As long as no new password is set, the damaged value is written back unchanged.
        QVERIFY(readFile(name).contains(QByteArray("password=" + damaged + "\n"))); // not thrown away

        prefs.SetProxyPassword(QStringLiteral("new"));
        QVERIFY(prefs.SavePreferences(name));
        // Setting a new password replaces the damaged value.
        QVERIFY(!readFile(name).contains(damaged));
        TInnoPreferences back;
        back.SetSecretFolder(m_dir.path());
        back.LoadPreferences(name);
        QCOMPARE(back.ProxyPassword(), QStringLiteral("new"));
    }

    void passwordIsNeverWrittenInTheClear()
    {
        // The key cannot be created: a file stands where the data folder should be.
        const QString blocker = file(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        const QString name = file(QStringLiteral("clear.ini"));
        writeFile(name, "[proxy]\npassword=\n");
        TInnoPreferences prefs;
        // The secret folder lies under a regular file, so no key file can be created there.
        prefs.SetSecretFolder(blocker + QStringLiteral("/data"));
        prefs.SetProxyPassword(QStringLiteral("top secret"));
        prefs.SetProxyServer(QStringLiteral("proxy.local"));
        QVERIFY(!prefs.SavePreferences(name)); // the password is not stored: say so
        QVERIFY(!prefs.LastError().isEmpty());
        // The password stays out of the file even though the other values are saved.
        QVERIFY(!readFile(name).contains("top secret"));
        QVERIFY(readFile(name).contains("server=proxy.local\n")); // the rest is saved
    }

    // The dialog and the later import set values through the setters: the same limits apply.
    void settersKeepNumbersSane_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<int>("port");
        // Every row feeds one value to all four setters. Huge values clamp the sizes to 16, 72 and
        // 72, and any port outside the valid range becomes 0.
        QTest::newRow("huge") << 2147483647 << 16 << 72 << 72 << 0;
        // Negative values give 2, 9 and 8 for the sizes and 0 for the port.
        QTest::newRow("negative") << -5 << 2 << 9 << 8 << 0;
        QTest::newRow("ordinary") << 8 << 8 << 8 << 8 << 8;
        // 65535 is the largest port, and it is kept.
        QTest::newRow("port range") << 65535 << 16 << 72 << 72 << 65535;
    }
    void settersKeepNumbersSane()
    {
        QFETCH(int, value);
        TInnoPreferences prefs;
        prefs.SetTabIndent(value);
        prefs.SetFontSize(value);
        prefs.SetListViewFontSize(value);
        prefs.SetProxyPort(value);
        QTEST(prefs.TabIndent(), "indent");
        QTEST(prefs.FontSize(), "fontSize");
        QTEST(prefs.ListViewFontSize(), "listSize");
        QTEST(prefs.ProxyPort(), "port");
        // A port read from a file goes through the same limit as the setter.
        const TInnoPreferences fromFile = loaded(QByteArray("[proxy]\nport=") + QByteArray::number(value) + '\n');
        QTEST(fromFile.ProxyPort(), "port");
    }

    // The bundled compiler folder moves with the program: it is never stored.
    void bundledCompilerFolderIsNotStored()
    {
        const QString bundled = EnvironmentPaths::BundledCompilerDir();
        const QString name = file(QStringLiteral("compiler.ini"));
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        prefs.SetCompilerDir(bundled);
        // Choosing the bundled folder stores nothing, so the saved file holds an empty
        // compiler_dir.
        QCOMPARE(prefs.StoredCompilerDir(), QString());
        QVERIFY(prefs.SavePreferences(name));
        QVERIFY(readFile(name).contains("compiler_dir=\n"));

        // A file that an older version filled with the bundled folder loses it at the next save.
        writeFile(name, "[settings]\ncompiler_dir=" + bundled.toUtf8() + "\n");
        // A file that holds the bundled folder reads as having no stored choice.
        TInnoPreferences old;
        old.SetSecretFolder(m_dir.path());
        QVERIFY(old.LoadPreferences(name));
        QCOMPARE(old.StoredCompilerDir(), QString());
        QVERIFY(old.SavePreferences(name));
        QVERIFY(readFile(name).contains("compiler_dir=\n"));
    }

    // A chosen folder is used while it exists; once it is gone the lookup takes over and says so.
    void chosenCompilerFolderThatIsGone()
    {
        const QString chosen = file(QStringLiteral("my compiler"));
        QVERIFY(QDir().mkpath(chosen));
        TInnoPreferences prefs = loaded("[settings]\ncompiler_dir=" + chosen.toUtf8() + "\n");
        // While the chosen folder exists, CompilerDir returns it with a trailing slash and no
        // notice.
        QCOMPARE(prefs.CompilerDir(), chosen + u'/');
        QCOMPARE(prefs.CompilerDirNotice(), QString());

        QVERIFY(QDir(chosen).removeRecursively());
        // RefreshCompilerDir checks the folder again, returns a notice naming the missing folder,
        // and switches CompilerDir to the default.
        const QString notice = prefs.RefreshCompilerDir();
        QVERIFY(notice.contains(QStringLiteral("my compiler")));
        QCOMPARE(prefs.CompilerDir(), EnvironmentPaths::DefaultCompilerDir());
        QCOMPARE(prefs.StoredCompilerDir(), chosen); // still the user's choice, written back as it was
        const QString name = file(QStringLiteral("settings.ini"));
        QVERIFY(prefs.SavePreferences(name));
        QVERIFY(readFile(name).contains(QByteArray("compiler_dir=" + chosen.toUtf8() + "\n")));
    }

    // A damaged key must not drop a newly set password silently: a new key
    // protects it, and the user hears why the old password could not be read.
    void damagedKeyIsReplacedAndReported()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("settings.ini"));
        TInnoPreferences prefs;
        prefs.SetSecretFolder(dir.path());
        prefs.SetProxyPassword(QStringLiteral("first"));
        QVERIFY(prefs.SavePreferences(name));
        // The password was stored first; then the key file is overwritten with other content.
        writeFile(Platform::secretKeyFile(dir.path()), "damaged");

        TInnoPreferences next;
        next.SetSecretFolder(dir.path());
        // The load fails, and the error names the key file.
        QVERIFY(!next.LoadPreferences(name)); // the stored password cannot be opened
        QVERIFY(next.LastError().contains(Platform::secretKeyFileName()));
        QCOMPARE(next.ProxyPassword(), QString());

        next.SetProxyPassword(QStringLiteral("second"));
        QVERIFY(next.SavePreferences(name));
        QVERIFY(!next.LastError().isEmpty()); // a new key was made: told
        // The replacement key file is 32 bytes long.
        QCOMPARE(QFileInfo(Platform::secretKeyFile(dir.path())).size(), qint64(32));
        TInnoPreferences back;
        back.SetSecretFolder(dir.path());
        QVERIFY(back.LoadPreferences(name));
        QCOMPARE(back.ProxyPassword(), QStringLiteral("second"));
    }

#ifdef Q_OS_UNIX
    // A FIFO as key file would block; it is neither opened nor replaced.
    void keyFileThatIsAFifo()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("settings.ini"));
        // protectSecret creates the key file in dir, which is then removed and replaced by a FIFO.
        const QString stored = Platform::protectSecret(QStringLiteral("pw"), dir.path());
        writeFile(name, "[proxy]\npassword=" + stored.toLatin1() + "\n");
        QVERIFY(QFile::remove(Platform::secretKeyFile(dir.path())));
        QVERIFY(makeFifo(Platform::secretKeyFile(dir.path())));

        TInnoPreferences prefs;
        prefs.SetSecretFolder(dir.path());
        QVERIFY(!prefs.LoadPreferences(name));
        QVERIFY(!prefs.LastError().isEmpty());
        prefs.SetProxyPassword(QStringLiteral("new"));
        // Saving a new password fails and names the key file. The FIFO stays and is not replaced
        // by a regular key file.
        QVERIFY(!prefs.SavePreferences(name));
        QVERIFY(prefs.LastError().contains(Platform::secretKeyFileName()));
        QVERIFY(!QFileInfo(Platform::secretKeyFile(dir.path())).isFile());
    }

    // A full disk while saving: failure reported, the old settings.ini intact.
    void fullDiskKeepsOldSettings()
    {
        const QString name = file(QStringLiteral("full.ini"));
        const QByteArray old = "[settings]\nfont_size=12\n";
        writeFile(name, old);
        TInnoPreferences prefs;
        prefs.SetSecretFolder(m_dir.path());
        // Ten paths of about 70 bytes each make the settings text far larger than the 200-byte
        // limit below.
        for (int i = 0; i < 10; ++i)
            prefs.AddRecentFile(QStringLiteral("/a/long/folder/name/for/the/recent/file/number/%1/setup script.iss").arg(i));
        {
            // The limit lives only inside this block, around the single save.
            FileSizeLimit limit(200);
            QVERIFY(limit.Active());
            QVERIFY(!prefs.SavePreferences(name));
        }
        QVERIFY(prefs.LastError().contains(QStringLiteral("full.ini")));
        // The old bytes are untouched.
        QCOMPARE(readFile(name), old);
    }
#endif

    void colourConversion()
    {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(1, 2, 3));
        // clWindow has no fixed RGB value; it becomes the palette's Base colour, here 1, 2, 3.
        QCOMPARE(TColorToQColor(clWindow, palette), QColor(1, 2, 3));
        QCOMPARE(TColorToQColor(clDefaultActiveLine, palette), QColor(217, 227, 244));
        QCOMPARE(QColorToTColor(QColor(217, 227, 244)), clDefaultActiveLine);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
