/*
 * Tests the settings dialog with Qt Test: the settings table, colour text conversion, how each
 * kind of directive line is read into a control and written back, round trips over script files,
 * enabled-state rules, page opening, keys, helper buttons and the icon counter. Most tests build
 * the dialog through TForm, drive its controls with Shown and SetShown, call TryAccept, and
 * compare the resulting [Setup] and program-settings lists with expected lines. A modal dialog is
 * handled by an OnNextDialog callback registered before the call that opens it; otherwise that
 * call would wait for a user. The screenshots test saves one image per page under the build
 * directory.
 */
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "IconResources.h"
#include "InnoScript.h"
#include "SettingsTestHelpers.h"
#include "TestData.h"

namespace {

// The dialog over two section bodies, loaded as showing loads it.
struct TForm
{
    // The dialog under test; tests reach its controls, labels and both setting lists through this
    // member.
    TfrmSettings Form;
    // The program-settings list defaults to empty, so a one-argument TForm loads only [Setup]
    // lines. Both lists are filled before LoadSettings reads them, and DisableRepeatedSettings
    // runs after loading; repeatedDirective depends on the disabled state being present straight
    // after construction.
    TForm(const QStringList &ASetup, const QStringList &ASettings = {})
    {
        Form.CurrentSettings() = ASetup;
        Form.SarvelSettings() = ASettings;
        Form.LoadSettings();
        Form.DisableRepeatedSettings();
    }
};

// Splits on newlines, so a trailing newline leaves a final empty element standing for the blank
// line that closes a section, e.g. "A\nB\n" gives {"A", "B", ""}; writeKinds relies on that last
// element.
QStringList Lines(const char *AText)
{
    return QString::fromUtf8(AText).split(u'\n');
}

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows of the
// slot with the same name without that suffix.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table();
    void colourNames_data();
    void colourNames();
    void readKinds_data();
    void readKinds();
    void writeKinds_data();
    void writeKinds();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
    void untouchedWritesNothing_data();
    void untouchedWritesNothing();
    void directivesWithBlanks_data();
    void directivesWithBlanks();
    void presentValues();
    void repeatedDirective();
    void enabledStates();
    void openAtPage();
    void keys();
    void appIdAndPresets();
    void iconCount();
    void screenshots();
};

// Names are lowercased before counting, so 115 distinct names for 113 plus 2 entries means no two
// names differ only by case.
void TestSettings::table()
{
    // 113 directives of [Setup] and the two program settings, each name once, each page used.
    int setup = 0, program = 0;
    QSet<QString> names;
    QSet<int> pages;
    for (const TSettingDef &def : SettingsTable()) {
        (def.Flags & sfProgram ? program : setup)++;
        names.insert(QString::fromLatin1(def.Name).toLower());
        pages.insert(def.Page);
    }
    QCOMPARE(setup, 113);
    QCOMPARE(program, 2);
    QCOMPARE(names.size(), 115);
    // Equal sizes mean the table uses as many distinct pages as there are captions, 13.
    QCOMPARE(pages.size(), SettingsPageCaptions().size());
    QCOMPARE(SettingsPageCaptions().size(), 13);
    // The untouched controls show the table's defaults, and those are what an untouched OK compares with.
    TfrmSettings form;
    // Expected order is every [Setup] entry in table order, then every program entry, each as
    // "Name=Default", which is the order Defaults() must return.
    QStringList expected;
    for (const TSettingDef &def : SettingsTable())
        if (!(def.Flags & sfProgram))
            expected << QLatin1String(def.Name) + u'=' + QString::fromUtf8(def.Default);
    for (const TSettingDef &def : SettingsTable())
        if (def.Flags & sfProgram)
            expected << QLatin1String(def.Name) + u'=' + QString::fromUtf8(def.Default);
    QCOMPARE(form.Defaults(), expected);
}

// Each row gives the text, whether StringToColor accepts it, and what ColorToString makes of the
// result: the html form "#123456" comes back byte-reversed as $00563412, decimal 255 comes back as
// clRed, and a hex value with a name is written by that name.
void TestSettings::colourNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");
    QTest::newRow("name") << "clBlue" << true << "clBlue";
    QTest::newRow("name any case") << "CLRED" << true << "clRed";
    QTest::newRow("second name of a value") << "clLtGray" << true << "clSilver";
    QTest::newRow("system colour") << "clBtnFace" << true << "clBtnFace";
    QTest::newRow("hex without name") << "$00400000" << true << "$00400000";
    QTest::newRow("hex of a named colour") << "$00FF0000" << true << "clBlue";
    QTest::newRow("html form") << "#123456" << true << "$00563412";
    QTest::newRow("decimal") << "255" << true << "clRed";
    QTest::newRow("garbage") << "bluish" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

// The written form is checked only for accepted rows, since a rejected text leaves nothing
// meaningful in c.
void TestSettings::colourNames()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, written);
    TColor c = 0;
    QCOMPARE(StringToColor(text, c), valid);
    if (valid)
        QCOMPARE(ColorToString(c), written);
}

// Each row loads one line, into [Setup] or into the program list, and names the control, its part
// and the text it should then show. Checked needs a yes or true form in any case and with blanks,
// so "Uninstallable=1" shows unchecked. Compression's part 2 is its level number, e.g. "zip/abc"
// shows 7; part 1 is the lzma level choice. MinVersion splits at the comma into parts 0 and 1, so
// "6.1" leaves part 1 empty.
void TestSettings::readKinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("shown");
    QTest::newRow("B yes") << "disablestartupprompt=yes" << false << "DisableStartupPrompt" << 0 << "checked";
    QTest::newRow("B true padded") << "WindowVisible= TRUE " << false << "WindowVisible" << 0 << "checked";
    QTest::newRow("B no") << "UseSetupLdr=no" << false << "UseSetupLdr" << 0 << "unchecked";
    QTest::newRow("B other") << "Uninstallable=1" << false << "Uninstallable" << 0 << "unchecked";
    QTest::newRow("T") << "AppName=My ; App" << false << "AppName" << 0 << "My ; App";
    QTest::newRow("T dir menu") << "DefaultDirName={pf}\\Demo" << false << "DefaultDirName" << 0 << "{pf}\\Demo";
    QTest::newRow("N") << "DiskClusterSize=4096" << false << "DiskClusterSize" << 0 << "4096";
    QTest::newRow("N not a number") << "ReserveBytes=abc" << false << "ReserveBytes" << 0 << "0";
    QTest::newRow("C any case") << "PrivilegesRequired=ADMIN" << false << "PrivilegesRequired" << 0 << "admin";
    QTest::newRow("C not an item") << "PrivilegesRequired=lowest" << false << "PrivilegesRequired" << 0 << "";
    QTest::newRow("C shown differently") << "BackColorDirection=lefttoright" << false << "BackColorDirection" << 0
                                         << "由左至右";
    QTest::newRow("K name") << "BackColor=clred" << false << "BackColor" << 0 << "clRed";
    QTest::newRow("K hex") << "BackColor2=$00123456" << false << "BackColor2" << 0 << "$00123456";
    QTest::newRow("zip bad level") << "Compression=zip/abc" << false << "Compression" << 2 << "7";
    QTest::newRow("bzip no level") << "Compression=bzip" << false << "Compression" << 2 << "9";
    QTest::newRow("lzma2 no level") << "Compression=lzma2" << false << "Compression" << 1 << "Max";
    QTest::newRow("lzma level any case") << "Compression=lzma/ultra64" << false << "Compression" << 1 << "Ultra64";
    QTest::newRow("version windows") << "MinVersion=4.0,5.0" << false << "MinVersion" << 0 << "4.0";
    QTest::newRow("version nt") << "MinVersion=4.0,5.0" << false << "MinVersion" << 1 << "5.0";
    QTest::newRow("version without comma") << "OnlyBelowVersion=6.1" << false << "OnlyBelowVersion" << 1 << "";
    QTest::newRow("log overwrite no") << "LogFileOverwrite=no" << true << "LogFileOverwrite" << 0 << "追加";
    QTest::newRow("log file") << "logfile=build.log" << true << "LogFile" << 0 << "build.log";
    // A program setting in [Setup] is not the program's setting.
    QTest::newRow("program setting in [Setup]") << "LogFile=x.log" << false << "LogFile" << 0 << "";
}

// The line goes into exactly one of the two lists and the other stays empty.
void TestSettings::readKinds()
{
    QFETCH(QString, line);
    QFETCH(bool, program);
    QFETCH(QString, name);
    QFETCH(int, part);
    QFETCH(QString, shown);
    TForm f(program ? QStringList() : QStringList{line}, program ? QStringList{line} : QStringList());
    QCOMPARE(Shown(f.Form, name, part), shown);
}

// Each row sets one control part by its shown text and gives the single line accepting should
// write. Compression zip gains the level "/7" while none takes no level, and OnlyBelowVersion part
// 1 "6.0" writes ",6.0" with an empty first part.
void TestSettings::writeKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("written");   // empty: the directive's line goes
    QTest::newRow("B") << "WindowVisible" << 0 << "checked" << "WindowVisible=true";
    QTest::newRow("B default false") << "CreateAppDir" << 0 << "unchecked" << "CreateAppDir=false";
    QTest::newRow("T") << "AppVerName" << 0 << "Demo 1.0" << "AppVerName=Demo 1.0";
    QTest::newRow("N") << "SlicesPerDisk" << 0 << "4" << "SlicesPerDisk=4";
    QTest::newRow("C") << "DisableDirPage" << 0 << "auto" << "DisableDirPage=auto";
    QTest::newRow("C shown differently") << "BackColorDirection" << 0 << "由左至右" << "BackColorDirection=lefttoright";
    QTest::newRow("K name") << "BackColor" << 0 << "clRed" << "BackColor=clRed";
    QTest::newRow("K hex") << "WizardImageBackColor" << 0 << "$00123456" << "WizardImageBackColor=$00123456";
    QTest::newRow("compression method") << "Compression" << 0 << "zip" << "Compression=zip/7";
    QTest::newRow("compression none") << "Compression" << 0 << "none" << "Compression=none";
    QTest::newRow("compression level") << "Compression" << 1 << "Ultra" << "Compression=lzma/Ultra";
    QTest::newRow("version nt") << "OnlyBelowVersion" << 1 << "6.0" << "OnlyBelowVersion=,6.0";
    QTest::newRow("program choice") << "LogFileOverwrite" << 0 << "追加" << "LogFileOverwrite=false";
}

void TestSettings::writeKinds()
{
    QFETCH(QString, name);
    QFETCH(int, part);
    QFETCH(QString, set);
    QFETCH(QString, written);
    // A comment, a preprocessor line and an unknown directive stay where they are; the
    // one new line goes before the blank line that closes the section.
    const QStringList setup = Lines("; comment\n#define X 1\nAppName=Demo\nFutureDirective=1\n");
    TForm f(setup);
    SetShown(f.Form, name, set, part);
    // Writes the controls back into the two lists; only the one control set above differs from
    // what was loaded.
    f.Form.TryAccept();
    // Among these rows only the LogFile names are program settings; those are written to the
    // program list alone, leaving [Setup] exactly as loaded.
    const bool program = name.startsWith(QLatin1String("LogFile"));
    QStringList expected = setup;
    if (!program)
        expected.insert(setup.size() - 1, written);
    QCOMPARE(f.Form.CurrentSettings(), expected);
    QCOMPARE(f.Form.SarvelSettings(), program ? QStringList{written} : QStringList());
}

// Adds one row for each test script that loads and has a [Setup] section; scripts without one give
// no row.
void TestSettings::corpusRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : TestData::scripts()) {
        TInnoScript script;
        if (script.LoadFromFile(file) && script.HasSection(QStringLiteral("[Setup]")))
            QTest::newRow(qPrintable(TestData::rowName(file))) << file;
    }
    if (TestData::corpusDir().isEmpty())
        qInfo("No corpus of scripts: only the fixtures are round-tripped.");
}

// Accepting without touching any control must give back both sections line for line, whatever
// spellings, comments or preprocessor lines the script uses.
void TestSettings::corpusRoundTrip()
{
    QFETCH(QString, file);
    TInnoScript script;
    QVERIFY(script.LoadFromFile(file));
    QStringList setup, settings;
    script.SectionStrings(QStringLiteral("[setup]"), setup);
    script.SectionStrings(QStringLiteral("[sarvel_settings]"), settings);
    TForm f(setup, settings);
    f.Form.TryAccept();
    QCOMPARE(f.Form.CurrentSettings(), setup);
    QCOMPARE(f.Form.SarvelSettings(), settings);
}

// Each row is a pair of lists that accepting untouched must leave exactly as given.
void TestSettings::untouchedWritesNothing_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("comments only") << Lines("; nothing here\n\n") << QStringList();
    // Spellings the controls would write differently stay as written.
    QTest::newRow("other spellings") << Lines("appname=A\nDisableStartupPrompt=yes\nCompression=lzma2/max\n"
                                              "BackColor=$FF0000\nWizardImageBackColor=#e8f3f9\nMinVersion=6.1sp1\n"
                                              "PrivilegesRequired=lowest\nReserveBytes={#Reserve}\nUninstallDisplayIcon={app}\\a.exe,3\n")
                                     << Lines("LogFileOverwrite=no\nLogFile=a.log\n");
    // Lines equal to the table's defaults are kept, not dropped as redundant.
    QTest::newRow("defaults present") << Lines("WindowVisible=false\nOutputBaseFilename=setup\n") << QStringList();
}

// Same check as the corpus round trip, over hand-written inputs.
void TestSettings::untouchedWritesNothing()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, settings);
    TForm f(setup, settings);
    f.Form.TryAccept();
    QCOMPARE(f.Form.CurrentSettings(), setup);
    QCOMPARE(f.Form.SarvelSettings(), settings);
}

// The compiler reads a directive's name and value trimmed: lines written with blanks
// are shown, and a change rewrites that line instead of adding a second one.
void TestSettings::directivesWithBlanks_data()
{
    // Columns: the loaded lines, the directive to edit, the text it should show, the text typed
    // into it, and the lines accepting should write.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("blanks around the equals sign")
        << Lines("AppName=Demo\nAppVersion = 1\nDefaultGroupName=Demo\n") << "AppVersion" << "1" << "2"
        << Lines("AppName=Demo\nAppVersion=2\nDefaultGroupName=Demo\n");
    QTest::newRow("indented under #if keeps its indentation")
        << Lines("#if X\n  AppVersion=1.0\n#endif\n") << "AppVersion" << "1.0" << "2.0"
        << Lines("#if X\n  AppVersion=2.0\n#endif\n");
    QTest::newRow("preprocessor lines are no directives")
        << Lines("#if Ver >= EncodeVer(6,1,1)\n#define AppVersion=9\nAppVersion=1\n#endif\n") << "AppVersion" << "1" << "2"
        << Lines("#if Ver >= EncodeVer(6,1,1)\n#define AppVersion=9\nAppVersion=2\n#endif\n");
    QTest::newRow("tab before the name, blanks around the value")
        << Lines("\tAppName =  My App \n") << "AppName" << "My App" << "Other" << Lines("\tAppName=Other\n");
    QTest::newRow("check box") << Lines(" SolidCompression = yes\n") << "SolidCompression" << "checked" << "unchecked"
                               << Lines(" SolidCompression=false\n");
}

// No directive here is repeated, so no control may be disabled before the edit.
void TestSettings::directivesWithBlanks()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, directive);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QStringList, written);
    TForm f(setup);
    QVERIFY(f.Form.DisabledControls().isEmpty());
    QCOMPARE(Shown(f.Form, directive), shown);
    SetShown(f.Form, directive, typed);
    f.Form.TryAccept();
    QCOMPARE(f.Form.CurrentSettings(), written);
}

// Emptying a text field makes accepting remove its line; the other lines stay in order.
void TestSettings::presentValues()
{
    // Emptied removes the line.
    TForm f(Lines("AppName=Demo\nAppVersion=1\nDefaultGroupName=Demo\n"));
    SetShown(f.Form, QStringLiteral("AppName"), QString());
    QCOMPARE(Shown(f.Form, QStringLiteral("DefaultGroupName")), QStringLiteral("Demo"));
    f.Form.TryAccept();
    QCOMPARE(f.Form.CurrentSettings(), Lines("AppVersion=1\nDefaultGroupName=Demo\n"));

    // A changed value replaces its line in place, under the table's spelling.
    TForm g(Lines("appname=Demo\nAppVersion=1"));
    SetShown(g.Form, QStringLiteral("AppName"), QStringLiteral("Other"));
    g.Form.TryAccept();
    QCOMPARE(g.Form.CurrentSettings(), Lines("AppName=Other\nAppVersion=1"));
}

// Loaded lines, by index: 0 "#if DEMO", 1 and 4 the two AppName lines, 2 and 5 the two
// SolidCompression lines in different case, 6 "#endif", 7 "AppVersion=1", 8 the closing blank.
void TestSettings::repeatedDirective()
{
    const QStringList setup = Lines("#if DEMO\nAppName=Demo Trial\nSolidCompression=yes\n#else\nAppName=Demo\n"
                                    "solidcompression=no\n#endif\nAppVersion=1\n");
    TForm f(setup);
    // Both names appear twice across the #if branches, case ignored; AppVersion appears once and
    // stays enabled.
    QCOMPARE(f.Form.DisabledControls(), (QStringList{QStringLiteral("AppName"), QStringLiteral("SolidCompression")}));
    // A disabled repeated directive shows neither of its values: an empty field, or an unchecked
    // box.
    QCOMPARE(Shown(f.Form, QStringLiteral("AppName")), QString());
    QVERIFY(!f.Form.Control(QStringLiteral("AppName"))->isEnabled());
    QVERIFY(!f.Form.Label(QStringLiteral("AppName"))->isEnabled());
    QCOMPARE(Shown(f.Form, QStringLiteral("SolidCompression")), QStringLiteral("unchecked"));
    QVERIFY(!f.Form.Control(QStringLiteral("SolidCompression"))->isEnabled());
    // isVisibleTo is used because the form is never shown on screen.
    QVERIFY(f.Form.lblDisabled->isVisibleTo(&f.Form));
    // Enabled-state rules never bring a repeated directive back.
    SetShown(f.Form, QStringLiteral("Compression"), QStringLiteral("zip"));
    QVERIFY(!f.Form.Control(QStringLiteral("SolidCompression"))->isEnabled());
    SetShown(f.Form, QStringLiteral("AppVersion"), QStringLiteral("2"));
    f.Form.TryAccept();
    // Worked result: index 7 becomes "AppVersion=2", the new Compression line goes in at index 8
    // before the closing blank, and both repeated pairs are left exactly as loaded.
    QStringList expected = setup;
    expected[7] = QStringLiteral("AppVersion=2");
    expected.insert(8, QStringLiteral("Compression=zip/7"));
    QCOMPARE(f.Form.CurrentSettings(), expected);

    // The link explains why.
    QString shown;
    // Registered before the link is activated so the message box it opens is read and accepted
    // instead of waiting for a user.
    OnNextDialog<QMessageBox>("the box explaining the disabled settings", [&shown](QMessageBox *ABox) {
        shown = ABox->text();
        ABox->accept();
    });
    Q_EMIT f.Form.lblDisabled->linkActivated(QStringLiteral("#"));
    QVERIFY(shown.contains(QStringLiteral("不止一次出现")));

    // Blanks do not hide a repetition from the compiler, nor from the dialog.
    TForm spaced(Lines("#if DEMO\n  AppName=Demo Trial\n#else\nAppName = Demo\n#endif\n"));
    // Indentation and blanks around the equals sign still make these the same directive, so
    // AppName is disabled.
    QCOMPARE(spaced.Form.DisabledControls(), QStringList{QStringLiteral("AppName")});

    // A single occurrence disables nothing and keeps the explanatory link hidden.
    TForm once(Lines("AppName=Demo\n"));
    QVERIFY(once.Form.DisabledControls().isEmpty());
    QVERIFY(!once.Form.lblDisabled->isVisibleTo(&once.Form));
}

// Empty [Setup], so every control starts from the table's defaults.
void TestSettings::enabledStates()
{
    TForm f(QStringList{});
    const QStringList background{"WindowShowCaption", "WindowStartMaximized", "WindowResizable",
                                 "BackColor",         "BackColor2",           "BackColorDirection"};
    for (const QString &name : background) {
        // Not every control has a label, so only an existing label is checked.
        QVERIFY2(!f.Form.Control(name)->isEnabled(), qPrintable(name));
        if (QLabel *label = f.Form.Label(name))
            QVERIFY2(!label->isEnabled(), qPrintable(name));
    }
    SetShown(f.Form, QStringLiteral("WindowVisible"), QStringLiteral("checked"));
    for (const QString &name : background)
        QVERIFY2(f.Form.Control(name)->isEnabled(), qPrintable(name));

    // Reads whether part 0 of the named control is enabled.
    const auto enabled = [&f](const char *AName) { return f.Form.Control(QLatin1String(AName))->isEnabled(); };
    QVERIFY(enabled("DisableReadyMemo") && enabled("AlwaysShowDirOnReadyPage"));
    SetShown(f.Form, QStringLiteral("DisableReadyMemo"), QStringLiteral("checked"));
    QVERIFY(enabled("DisableReadyMemo") && !enabled("AlwaysShowDirOnReadyPage") && !enabled("AlwaysShowGroupOnReadyPage"));
    SetShown(f.Form, QStringLiteral("DisableReadyPage"), QStringLiteral("checked"));
    QVERIFY(!enabled("DisableReadyMemo"));

    QVERIFY(enabled("DefaultGroupName"));
    // DisableProgramGroupPage is set by its shown text "yes", so it is a choice, not a check box.
    SetShown(f.Form, QStringLiteral("DisableProgramGroupPage"), QStringLiteral("yes"));
    QVERIFY(!enabled("DefaultGroupName") && !enabled("AllowNoIcons"));

    QVERIFY(!enabled("DiskSliceSize"));
    SetShown(f.Form, QStringLiteral("DiskSpanning"), QStringLiteral("checked"));
    QVERIFY(enabled("DiskSliceSize"));

    SetShown(f.Form, QStringLiteral("Compression"), QStringLiteral("none"));
    QVERIFY(!enabled("SolidCompression") && !enabled("InternalCompressLevel") && !enabled("CompressionThreads"));

    QVERIFY(enabled("AppPublisher"));
    // Part 1 of UninstallDisplayIcon is a second control that stays disabled until the path field
    // holds text.
    QVERIFY(!f.Form.Control(QStringLiteral("UninstallDisplayIcon"), 1)->isEnabled());   // no icon file yet
    SetShown(f.Form, QStringLiteral("UninstallDisplayIcon"), QStringLiteral("{app}\\a.exe"));
    QVERIFY(f.Form.Control(QStringLiteral("UninstallDisplayIcon"), 1)->isEnabled());
    SetShown(f.Form, QStringLiteral("Uninstallable"), QStringLiteral("unchecked"));
    // Unchecking Uninstallable disables the uninstall-related controls, including the icon path
    // just filled in.
    QVERIFY(!enabled("AppPublisher") && !enabled("UninstallDisplayIcon") && !enabled("UninstallLogMode"));

    QVERIFY(!enabled("DefaultUserInfoName"));
    SetShown(f.Form, QStringLiteral("UserInfoPage"), QStringLiteral("checked"));
    QVERIFY(enabled("DefaultUserInfoName"));
    QVERIFY(enabled("DefaultDirName"));
    // Unchecking CreateAppDir disables the directory controls.
    SetShown(f.Form, QStringLiteral("CreateAppDir"), QStringLiteral("unchecked"));
    QVERIFY(!enabled("DefaultDirName") && !enabled("DirExistsWarning"));
}

// EditSetupSettings shows the dialog modally and returns 1 after OK and 2 after Cancel, as checked
// here; the callback runs once the dialog is open.
void TestSettings::openAtPage()
{
    QStringList setup = Lines("AppName=Demo\n"), settings;
    int page = -1;
    OnNextDialog<TfrmSettings>("the settings dialog", [&page](TfrmSettings *AForm) {
        page = AForm->CurrentPage();
        SetShown(*AForm, QStringLiteral("DiskSpanning"), QStringLiteral("checked"));
        AForm->btnOK->click();
    });
    // The page name passed here selects page index 5 when the dialog opens.
    QCOMPARE(EditSetupSettings(nullptr, setup, settings, QStringLiteral("磁盘生成")), 1);
    QCOMPARE(page, 5);
    // Only the changed check box is written, as a new line after the existing one, because the
    // trailing newline's blank element ends the list.
    QCOMPARE(setup, Lines("AppName=Demo\nDiskSpanning=true\n"));

    // An unknown page name leaves the first page; Cancel leaves the lists alone.
    OnNextDialog<TfrmSettings>("the settings dialog", [&page](TfrmSettings *AForm) {
        page = AForm->CurrentPage();
        SetShown(*AForm, QStringLiteral("AppName"), QStringLiteral("Other"));
        AForm->btnCancel->click();
    });
    // An unknown page name opens page 0, and Cancel leaves the lists as they were after the
    // previous OK.
    QCOMPARE(EditSetupSettings(nullptr, setup, settings, QStringLiteral("没有这一页")), 2);
    QCOMPARE(page, 0);
    QCOMPARE(setup, Lines("AppName=Demo\nDiskSpanning=true\n"));
}

// Records the page after each key press and the spin box text, then cancels with Escape so nothing
// is written.
void TestSettings::keys()
{
    QStringList setup, settings;
    QList<int> pages;
    QString spinValue;
    OnNextDialog<TfrmSettings>("the settings dialog", [&](TfrmSettings *AForm) {
        // Page Down on a number field turns the page and leaves the number alone.
        QWidget *spin = AForm->Control(QStringLiteral("DiskClusterSize"));
        // SelectTab picks a page by its caption.
        AForm->SelectTab(QStringLiteral("磁盘生成"));
        // Enabled explicitly so the spin box can take the key press.
        spin->setEnabled(true);
        QTest::keyClick(spin, Qt::Key_PageDown);
        pages << AForm->CurrentPage();
        spinValue = Shown(*AForm, QStringLiteral("DiskClusterSize"));
        AForm->SelectTab(QStringLiteral("显示会话"));
        // Key presses on the page list move between pages.
        QTest::keyClick(AForm->lstPages, Qt::Key_PageUp);
        pages << AForm->CurrentPage();
        AForm->SelectTab(QStringLiteral("版本信息"));
        QTest::keyClick(AForm->lstPages, Qt::Key_PageDown);
        pages << AForm->CurrentPage();
        SetShown(*AForm, QStringLiteral("AppName"), QStringLiteral("Changed"));
        QTest::keyClick(AForm->lstPages, Qt::Key_Escape);
    });
    // Empty page name and empty lists; Escape cancels, so the result is 2 and setup stays empty
    // even though AppName was changed.
    QCOMPARE(EditSetupSettings(nullptr, setup, settings, QString()), 2);
    // Page Down from page 5 reaches 6 and leaves the spin box at its default 512; the other two
    // presses give 0 and 12.
    QCOMPARE(pages, (QList<int>{6, 0, 12}));
    QCOMPARE(spinValue, QStringLiteral("512"));
    QVERIFY(setup.isEmpty());
}

void TestSettings::appIdAndPresets()
{
    // AppID is present but empty, so the first click fills it without asking.
    TForm f(Lines("AppID=\n"));
    auto *generate = f.Form.findChild<QToolButton *>(QStringLiteral("btnGenerateAppId"));
    QVERIFY(generate);
    generate->click();
    const QString id = Shown(f.Form, QStringLiteral("AppID"));
    // Expects two opening braces, an uppercase hex GUID in 8-4-4-4-12 groups, and one closing
    // brace.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\{\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                 .match(id)
                 .hasMatch(),
             qPrintable(id));
    // An ID already there is replaced only when the user says so.
    QStringList asked;
    // Registers a handler for the next question box that records its text and clicks the given
    // button.
    const auto answer = [&asked](QMessageBox::StandardButton AButton) {
        OnNextDialog<QMessageBox>("the question about replacing the ID", [&asked, AButton](QMessageBox *ABox) {
            asked << ABox->text();
            ABox->button(AButton)->click();
        });
    };
    // No keeps the existing ID; Yes replaces it with a new one.
    answer(QMessageBox::No);
    generate->click();
    QCOMPARE(Shown(f.Form, QStringLiteral("AppID")), id);
    answer(QMessageBox::Yes);
    generate->click();
    QVERIFY(Shown(f.Form, QStringLiteral("AppID")) != id);
    // Both clicks on a filled field asked first, so two questions were recorded.
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.first().startsWith(QStringLiteral("应用程序 ID 已经存在")));

    auto *presets = f.Form.findChild<QToolButton *>(QStringLiteral("btnDiskPresets"));
    // The presets button stays disabled until DiskSpanning is checked.
    QVERIFY(presets && !presets->isEnabled());
    SetShown(f.Form, QStringLiteral("DiskSpanning"), QStringLiteral("checked"));
    QVERIFY(presets->isEnabled());
    // The second preset sets both the slice size and the slices per disk.
    presets->menu()->actions().at(1)->trigger();
    QCOMPARE(Shown(f.Form, QStringLiteral("DiskSliceSize")), QStringLiteral("1566000000"));
    QCOMPARE(Shown(f.Form, QStringLiteral("SlicesPerDisk")), QStringLiteral("3"));
}

void TestSettings::iconCount()
{
    QTemporaryDir dir;
    const auto write = [&dir](const char *AName, const QByteArray &AData) {
        QFile f(dir.filePath(QLatin1String(AName)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(AData);
    };
    // An icon file header: reserved word 0, type 1 and an image count of 3 as little-endian 16-bit
    // words, then 48 zero bytes for three 16-byte directory entries.
    write("three.ico", QByteArray("\0\0\1\0\3\0", 6) + QByteArray(48, '\0'));
    write("text.txt", "hello");
    QCOMPARE(CountFileIcons(dir.filePath(QStringLiteral("three.ico"))), 3);
    // A file that is not an icon, or that does not exist, gives -1.
    QCOMPARE(CountFileIcons(dir.filePath(QStringLiteral("text.txt"))), -1);
    QCOMPARE(CountFileIcons(dir.filePath(QStringLiteral("missing.exe"))), -1);
    // A truncated program header is no crash, just unknown.
    write("short.exe", QByteArray("MZ") + QByteArray(58, '\0') + QByteArray("\xff\xff\xff\x7f", 4));
    QCOMPARE(CountFileIcons(dir.filePath(QStringLiteral("short.exe"))), -1);
}

void TestSettings::screenshots()
{
    TfrmSettings form;
    // OutputDir appears in both #if branches, so it is disabled and the explanatory link shows in
    // the screenshots.
    form.CurrentSettings() = Lines("AppName=Demo\nAppVersion=1.0\nWindowVisible=yes\nDiskSpanning=yes\n"
                                   "#if X\nOutputDir=a\n#else\nOutputDir=b\n#endif\n");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The whole dialog fits a 1366x768 screen with room for the title bar and task bar.
    QVERIFY2(form.minimumSizeHint().width() <= 1366 && form.minimumSizeHint().height() <= 700,
             qPrintable(QStringLiteral("%1x%2").arg(form.minimumSizeHint().width()).arg(form.minimumSizeHint().height())));
    QVERIFY(form.width() <= 1366 && form.height() <= 700);
    // SARVEL_BINARY_DIR must be defined when building the tests; images go under its screenshots
    // folder.
    const QDir out(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    // Selecting each row of the page list shows that page in Pages; processEvents lets the layout
    // settle before measuring and grabbing.
    for (int i = 0; i < form.lstPages->count(); ++i) {
        form.lstPages->setCurrentRow(i);
        QCoreApplication::processEvents();
        // Nothing on a page needs scrolling at the dialog's own size.
        auto *scroll = qobject_cast<QScrollArea *>(form.Pages->currentWidget());
        QVERIFY2(scroll->widget()->minimumSizeHint().height() <= scroll->viewport()->height(),
                 qPrintable(form.lstPages->item(i)->text()));
        // Names are zero-padded from 1, e.g. settings_01.png for the first page.
        QVERIFY(form.grab().save(out.filePath(QStringLiteral("settings_%1.png").arg(i + 1, 2, 10, QLatin1Char('0')))));
    }
}

// QTEST_MAIN supplies main, creating the application and running every test slot; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_Settings.moc"
