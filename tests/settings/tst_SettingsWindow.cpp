// The setup directives dialog as the main window opens it.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "Commands.h"
#include "SettingsTestHelpers.h"
#include "TestData.h"
#include "TestWindow.h"

// Drives the settings dialog through the real main window. Each test arms OnNextDialog before the
// action that opens the dialog, so the handler can read the form and then click a button.
class TestSettingsWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every test function, so each test starts after ResetDataFolder.
    void init() { ResetDataFolder(); }
    void opensAtPages();
    void okWritesBack();
    void uninstallIcon();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
};

namespace {

// The menu entry captioned ACaption anywhere in the window's menus.
QAction *MenuAction(TfrmMain &AMain, const QString &ACaption)
{
    // Searches every QMenu under the window and returns the first action whose text matches
    // exactly, including the & accelerator marker. If nothing matches, it falls through to
    // nullptr.
    for (QMenu *m : AMain.findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == ACaption)
                return a;
    return nullptr;
}

} // namespace

void TestSettingsWindow::opensAtPages()
{
    TTestWindow w;
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nAppName=A\r\n"));
    const QString before = w.Main->SelectedScript()->Text();
    QList<int> pages;
    // Arming this before each trigger records the page the dialog opened on and then cancels it,
    // so pages collects one entry per trigger, in trigger order.
    const auto cancelAndNote = [&pages] {
        OnNextDialog<TfrmSettings>("the settings dialog", [&pages](TfrmSettings *AForm) {
            pages << AForm->CurrentPage();
            AForm->btnCancel->click();
        });
    };
    cancelAndNote();
    w.Main->Action(TCommandId::actSetupSettings)->trigger();
    QAction *spanning = MenuAction(*w.Main, QStringLiteral("磁盘生成"));
    QVERIFY(spanning);
    cancelAndNote();
    spanning->trigger();
    QAction *logFile = MenuAction(*w.Main, QStringLiteral("日志文件(&L)"));
    QVERIFY(logFile);
    cancelAndNote();
    logFile->trigger();
    // The settings action opens page 0, and the two menu entries open pages 5 and 7, in the order
    // they were triggered.
    QCOMPARE(pages, (QList<int>{0, 5, 7}));
    // Cancel on all three dialogs must leave the script text untouched.
    QCOMPARE(w.Main->SelectedScript()->Text(), before);
}

void TestSettingsWindow::corpusRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    // Only scripts that load and contain a [Setup] section get a row; the rest are skipped
    // silently.
    for (const QString &file : TestData::scripts()) {
        TInnoScript script;
        if (script.LoadFromFile(file) && script.HasSection(QStringLiteral("[Setup]")))
            QTest::newRow(qPrintable(TestData::rowName(file))) << file;
    }
}

void TestSettingsWindow::corpusRoundTrip()
{
    // Open, settings, OK without touching anything: the dialog hands the window both
    // section bodies back exactly as the window gave them.
    QFETCH(QString, file);
    TTestWindow w;
    w.Main->OpenScript(file);
    QCOMPARE(w.Main->SelectedScript()->Filename(), file);
    QStringList given, returned;
    // Replaces the window's dialog hook with a wrapper around the real ShowSetupSettings that
    // snapshots both lists before and after it runs. The "--" separator makes a line that moved
    // from one list to the other still fail the comparison.
    w.Main->SetSetupDialog([&](QWidget *AParent, QStringList &ASetup, QStringList &ASettings, const QString &APage) {
        given = ASetup + QStringList{QStringLiteral("--")} + ASettings;
        // This must be armed before ShowSetupSettings runs, because that call is what opens the
        // dialog.
        OnNextDialog<TfrmSettings>("the settings dialog", [](TfrmSettings *AForm) { AForm->btnOK->click(); });
        const int result = ShowSetupSettings(AParent, ASetup, ASettings, APage);
        returned = ASetup + QStringList{QStringLiteral("--")} + ASettings;
        return result;
    });
    w.Main->Action(TCommandId::actSetupSettings)->trigger();
    // A non-empty given proves the action actually went through the replaced hook.
    QVERIFY(!given.isEmpty());
    QCOMPARE(returned, given);
}

void TestSettingsWindow::okWritesBack()
{
    TTestWindow w;
    // The [Setup] body contains a blank line, and a [Files] section follows, so the expected text
    // shows both how the body is rewritten and where the new section is appended.
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nAppName=A\r\n\r\nAppVersion=1\r\n\r\n[Files]\r\nSource: x\r\n"));
    OnNextDialog<TfrmSettings>("the settings dialog", [](TfrmSettings *AForm) {
        SetShown(*AForm, QStringLiteral("LogFile"), QStringLiteral("build.log"));
        SetShown(*AForm, QStringLiteral("AppVersion"), QStringLiteral("2"));
        AForm->btnOK->click();
    });
    // Opens the dialog through the menu entry with this caption rather than through the settings
    // action.
    MenuAction(*w.Main, QStringLiteral("日志文件(&L)"))->trigger();
    // The blank line inside [Setup] goes; the program settings get their own section.
    QCOMPARE(w.Main->SelectedScript()->Text(),
             QStringLiteral("[Setup]\r\nAppName=A\r\nAppVersion=2\r\n\r\n[Files]\r\nSource: x\r\n\r\n"
                            "[Sarvel_Settings]\r\nLogFile=build.log\r\n\r\n"));
}

void TestSettingsWindow::uninstallIcon()
{
    // The icon file is a [Files] destination; its index choice has one item per icon of
    // the entry's source, and an untouched OK writes the value back as it was.
    QTemporaryDir dir;
    // The icon file lives in a temporary directory, which is deleted when dir goes out of scope at
    // the end of the test.
    QFile ico(dir.filePath(QStringLiteral("a.ico")));
    QVERIFY(ico.open(QIODevice::WriteOnly));
    ico.write(QByteArray("\0\0\1\0\4\0", 6) + QByteArray(64, '\0'));
    ico.close();
    TTestWindow w;
    // Setting the base directory lets the entry's relative Source a.ico resolve to the file
    // written above.
    w.Main->SelectedScript()->SetBaseDir(dir.path());
    // The directive's file part, {app}\a.exe, is the destination formed by DestDir and DestName.
    // The ",2" after the comma is the icon index the dialog shows in its second control.
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nUninstallDisplayIcon={app}\\a.exe,2\r\n\r\n[Files]\r\n"
                                                  "Source: a.ico; DestDir: {app}; DestName: a.exe\r\n"));
    const QString before = w.Main->SelectedScript()->Text();
    QString file, index;
    QStringList items;
    OnNextDialog<TfrmSettings>("the settings dialog", [&](TfrmSettings *AForm) {
        file = Shown(*AForm, QStringLiteral("UninstallDisplayIcon"));
        index = Shown(*AForm, QStringLiteral("UninstallDisplayIcon"), 1);
        // Control index 1 is the directive's second control, the icon-index choice, read as a
        // combo box.
        auto *combo = qobject_cast<QComboBox *>(AForm->Control(QStringLiteral("UninstallDisplayIcon"), 1));
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        AForm->btnOK->click();
    });
    w.Main->Action(TCommandId::actSetupSettings)->trigger();
    QCOMPARE(file, QStringLiteral("{app}\\a.exe"));
    // The dialog splits the value at the comma: the file part appears as text, and the index
    // appears as the item "Icon: 2".
    QCOMPARE(index, QStringLiteral("Icon: 2"));
    QCOMPARE(items, (QStringList{"Icon: 0", "Icon: 1", "Icon: 2", "Icon: 3"}));
    QCOMPARE(w.Main->SelectedScript()->Text(), before);
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_SettingsWindow.moc"
