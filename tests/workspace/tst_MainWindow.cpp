/*
 * Tests the real main window's start-up and life cycle: command-line switches and compile mode,
 * start-up preferences, the exit question, Ctrl+wheel zoom, held action states, page-dependent
 * menus, navigation buttons, the saved placement and the timer. Each test builds a TWindow from a
 * list of arguments. Preferences the test needs are written beforehand with WriteSettings, and
 * init clears the data folder first. The window's prompts are scripted, and command-line builds
 * are recorded in Builds instead of being run. Because the window is only shown through Show, a
 * test can check its state after construction and before any showing.
 */
#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "NavBar.h"
#include "TestPrompts.h"

namespace {

// Construction does not show the window, so compile-mode state can be checked before Show triggers
// a command-line build.
struct TWindow
{
    std::unique_ptr<TfrmMain> Main;
    TScriptedPrompts *Prompts = nullptr;
    QStringList Builds;   // "build" or "build+run" per command-line build

    explicit TWindow(const QStringList &AArgs)
        : Main(std::make_unique<TfrmMain>(AArgs))
    {
        auto prompts = std::make_unique<TScriptedPrompts>();
        Prompts = prompts.get();
        Main->SetPrompts(std::move(prompts));
        // The hook captures this, so each build request appends to Builds for as long as this
        // TWindow lives.
        Main->SetCommandLineBuild([this](bool ARun) { Builds << (ARun ? QStringLiteral("build+run") : QStringLiteral("build")); });
    }
    void Show()
    {
        Main->show();
        QCoreApplication::processEvents();
    }
};

// Writes the script as UTF-8 into ADir and returns the path even if the file could not be opened.
QString writeScript(const QTemporaryDir &ADir, const QString &AName, const QString &AText)
{
    const QString path = ADir.filePath(AName);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(AText.toUtf8());
    return path;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startWithoutArguments();
    void compileSwitchAloneOpensNormally();
    void compileSwitchesAfterFile_data();
    void compileSwitchesAfterFile();
    void missingLastProjectStartsEmpty();
    void startupSection_data();
    void startupSection();
    void exitWithUnsavedChangesAsksOnce();
    void ctrlWheelZoomStaysInRange_data();
    void ctrlWheelZoomStaysInRange();
    void noStateChangesWhileUpdating();
    void pageMenusFollowThePage();
    void navigationButtonsAndBevels();
    void placementKeptInFormsIni();
    void timerFirstTickThenEverySecond();
};

void TestMainWindow::init()
{
    ResetDataFolder();
}

void TestMainWindow::startWithoutArguments()
{
    // No arguments gives one untitled script on the Script page, with no prompts and no builds.
    TWindow w({});
    w.Show();
    QVERIFY(w.Main->windowTitle().startsWith(QStringLiteral("Sarvel ")));
    QVERIFY(w.Main->windowTitle().endsWith(QStringLiteral(" - 无标题.iss")));
    QCOMPARE(w.Main->ActivePage(), TPageId::Script);
    QCOMPARE(w.Main->TabsMain()->count(), 1);
    QCOMPARE(w.Main->TabsMain()->tabText(0), QStringLiteral("无标题.iss"));
    QVERIFY(!w.Main->SelectedScript()->Changed());
    QCOMPARE(w.Main->ActiveSynEdit(), w.Main->SynEditInno());
    QVERIFY(w.Prompts->Questions.isEmpty());
    QVERIFY(w.Builds.isEmpty());
}

void TestMainWindow::compileSwitchAloneOpensNormally()
{
    // /compile with no file before it is not compile mode: the window opens normally with an
    // untitled script.
    TWindow w({QStringLiteral("/compile")});
    QVERIFY(!w.Main->IsCompileMode());
    w.Show();
    QVERIFY(w.Main->isVisible());
    QVERIFY(w.Builds.isEmpty());
    QVERIFY(w.Main->SelectedScript()->Filename().isEmpty());
}

void TestMainWindow::compileSwitchesAfterFile_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("build");
    // The switches match in any case; /compile builds with the window hidden, while /compiletest
    // builds and runs with the window visible.
    QTest::newRow("compile") << "/compile" << true << "build";
    QTest::newRow("capital compile") << "/COMPILE" << true << "build";
    QTest::newRow("compiletest in capitals") << "/COMPILETEST" << false << "build+run";
}

void TestMainWindow::compileSwitchesAfterFile()
{
    QFETCH(QString, flag);
    QFETCH(bool, hidden);
    QFETCH(QString, build);
    QTemporaryDir dir;
    const QString script = writeScript(dir, QStringLiteral("a.iss"), QStringLiteral("[Setup]\r\nAppName=A\r\n"));
    TWindow w({script, flag});
    QCOMPARE(w.Main->IsCompileMode(), hidden);
    // Compile mode also marks the widget not to show on screen, matching the hidden column.
    QCOMPARE(w.Main->testAttribute(Qt::WA_DontShowOnScreen), hidden);
    w.Show();
    // The recorded build happens once Show is called, not at construction.
    QCOMPARE(w.Builds, QStringList{build});
    QCOMPARE(w.Main->SelectedScript()->Filename(), script);
    // The program ends without a question and without writing its files.
    QTRY_VERIFY(!w.Main->isVisible());
    QVERIFY(w.Prompts->Questions.isEmpty());
    QVERIFY(!QFileInfo::exists(EnvironmentPaths::SettingsFile()));
    QVERIFY(!QFileInfo::exists(EnvironmentPaths::FormsFile()));
}

void TestMainWindow::missingLastProjectStartsEmpty()
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone.iss"));
    // Asks for the last project to be reopened, although the recent file no longer exists.
    WriteSettings(QStringLiteral("[settings]\r\nopen_last_project=1\r\nrecent_files=%1\r\n").arg(gone));
    TWindow w({});
    w.Show();
    QVERIFY(w.Main->SelectedScript()->Filename().isEmpty());
    QCOMPARE(w.Main->TabsMain()->tabText(0), QStringLiteral("无标题.iss"));
    QVERIFY(w.Prompts->Errors.isEmpty());
    // The recent file stays listed.
    QCOMPARE(w.Main->MenuRecent()->actions().size(), 1);
}

void TestMainWindow::startupSection_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("page");
    QTest::newRow("messages") << "消息" << int(TPageId::Messages);
    QTest::newRow("pascal") << "Pascal 脚本" << int(TPageId::Code);
    // Captions are compared case-sensitively, so a lower-case caption leaves the default Script
    // page.
    QTest::newRow("other case") << "pascal 脚本" << int(TPageId::Script);
}

void TestMainWindow::startupSection()
{
    QFETCH(QString, section);
    QFETCH(int, page);
    QTemporaryDir dir;
    const QString script = writeScript(dir, QStringLiteral("a.iss"), QStringLiteral("[Setup]\r\nAppName=A\r\n"));
    WriteSettings(QStringLiteral("[settings]\r\nstartup_section=%1\r\n").arg(section));
    TWindow w({script});
    w.Show();
    QTRY_COMPARE(int(w.Main->ActivePage()), page);
    // The second check after a short wait confirms that the page is not switched away again after
    // start-up.
    QTest::qWait(20);
    QCOMPARE(int(w.Main->ActivePage()), page);

    // The caption is compared exactly: leading blanks select nothing.
    w.Main->SelectNavTag(1);
    w.Main->Preferences()->SetStartupSection(QStringLiteral("  ") + section);
    w.Main->SelectStartupSection();
    QCOMPARE(w.Main->ActivePage(), TPageId::Script);
}

void TestMainWindow::exitWithUnsavedChangesAsksOnce()
{
    TWindow w({});
    w.Show();
    w.Main->SynEditInno()->insert(QStringLiteral("x"));
    QVERIFY(w.Main->SelectedScript()->Changed());
    // Answers No to the one save question, so the exit goes ahead without saving.
    w.Prompts->Answers = {QMessageBox::No};
    w.Main->Action(QStringLiteral("actExit"))->trigger();
    QVERIFY(!w.Main->isVisible());
    QCOMPARE(w.Prompts->Questions.size(), 1);
    // Closing saved the preferences and the placement.
    QVERIFY(QFileInfo::exists(EnvironmentPaths::SettingsFile()));
    QVERIFY(QFileInfo::exists(EnvironmentPaths::FormsFile()));
}

void TestMainWindow::ctrlWheelZoomStaysInRange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    // Zoom is held between 6 and 20, and one wheel notch of 120 changes the font size by one
    // point.
    QTest::newRow("up at 20") << 20 << 120 << 20;
    QTest::newRow("down at 6") << 6 << -120 << 6;
    QTest::newRow("up at 9") << 9 << 120 << 10;
    QTest::newRow("down at 9") << 9 << -120 << 8;
}

void TestMainWindow::ctrlWheelZoomStaysInRange()
{
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, expected);
    WriteSettings(QStringLiteral("[settings]\r\nfont_size=%1\r\n").arg(start));
    TWindow w({});
    w.Show();
    QCOMPARE(w.Main->Preferences()->FontSize(), start);
    QWidget *target = w.Main->SynEditInno()->viewport();
    const QPointF local(20, 20);
    // A Ctrl wheel event whose vertical angle delta is delta, sent straight to the editor
    // viewport.
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    QCOMPARE(w.Main->Preferences()->FontSize(), expected);
    // The editor's font follows the preference.
    QCOMPARE(w.Main->SynEditInno()->font().pointSize(), expected);
    // Written at once.
    QSettings ini(EnvironmentPaths::SettingsFile(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("settings/font_size")).toInt(), expected);
}

void TestMainWindow::noStateChangesWhileUpdating()
{
    TWindow w({});
    w.Show();
    QAction *save = w.Main->Action(QStringLiteral("actSaveScript"));
    // With the document unchanged, Save is disabled.
    w.Main->UpdateActionStates();
    QVERIFY(!save->isEnabled());
    w.Main->BeginUpdating();
    // The text is set while updating, yet Save stays disabled until EndUpdating and the next
    // UpdateActionStates.
    w.Main->SelectedScript()->SetText(QStringLiteral("[Setup]\r\n"));
    w.Main->UpdateActionStates();
    QVERIFY(!save->isEnabled());
    // An editor change while updating does not reach the document either.
    w.Main->SynEditInno()->setText(QStringLiteral("typed"));
    QCOMPARE(w.Main->SelectedScript()->Text(), QStringLiteral("[Setup]\r\n"));
    w.Main->EndUpdating();
    w.Main->UpdateActionStates();
    QVERIFY(save->isEnabled());
}

void TestMainWindow::pageMenusFollowThePage()
{
    TWindow w({});
    w.Show();
    auto captions = [](QMenu *AMenu) {
        QStringList list;
        for (QAction *a : AMenu->actions())
            list << a->text();
        return list;
    };
    // Tag 12 is the code page, and it gets its own dynamic menu.
    w.Main->SelectNavTag(12);
    QCoreApplication::processEvents();
    QCOMPARE(w.Main->MenuDynamic()->title(), QStringLiteral("Pascal 脚本(&A)"));
    QMenu *experts = nullptr;
    // Finds the code experts submenu by its caption.
    for (QAction *a : w.Main->MenuDynamic()->actions())
        if (a->menu() && a->text() == QStringLiteral("代码专家(&R)..."))
            experts = a->menu();
    QVERIFY(experts);
    QCOMPARE(captions(experts), QStringList{QStringLiteral("消息框(&M)")});
    // The open-include entry is left out of the popup on the code page and offered on the Script
    // page (tag 1).
    QVERIFY(!captions(w.Main->PopupGrid()).contains(QStringLiteral("打开 #Include 文件(&I)")));
    QVERIFY(w.Main->Action(QStringLiteral("actBlockIndent"))->isEnabled());

    w.Main->SelectNavTag(1);
    QCoreApplication::processEvents();
    QCOMPARE(w.Main->MenuDynamic()->title(), QStringLiteral("Inno 脚本(&I)"));
    QVERIFY(captions(w.Main->PopupGrid()).contains(QStringLiteral("打开 #Include 文件(&I)")));
    // Block indent is enabled on the code page and disabled on the Script page.
    QVERIFY(!w.Main->Action(QStringLiteral("actBlockIndent"))->isEnabled());

    // A list page: the edit group, its new command, its edit command and the tail group.
    w.Main->SelectNavTag(8);
    QCoreApplication::processEvents();
    const QStringList types = captions(w.Main->PopupGrid());
    // Empty strings in the expected list are the popup's separators.
    QCOMPARE(types, (QStringList{QStringLiteral("剪切(&T)"), QStringLiteral("复制(&C)"), QStringLiteral("粘贴(&P)"), QString(),
                                 QStringLiteral("全选(&A)"), QString(), QStringLiteral("新建类型(&N)"), QString(),
                                 QStringLiteral("编辑类型(&E)"), QStringLiteral("删除项目(&R)"), QString(),
                                 QStringLiteral("定位脚本行(&L)"), QString(), QStringLiteral("上移(&U)"),
                                 QStringLiteral("下移(&M)")}));
    // Find is disabled on a list page.
    QVERIFY(!w.Main->Action(QStringLiteral("actFind"))->isEnabled());
}

void TestMainWindow::navigationButtonsAndBevels()
{
    TWindow w({});
    w.Show();
    const QList<TNavButton *> &buttons = w.Main->BevelButtons();
    QCOMPARE(buttons.size(), 16);
    QList<int> tags;
    for (TNavButton *b : buttons)
        tags << b->Tag();
    // There are 16 buttons and tag 13 is skipped, so index 12 carries tag 14 while its object name
    // is "optPanel13".
    QCOMPARE(tags, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17}));
    QCOMPARE(buttons.at(12)->text(), QStringLiteral("  安装操作"));
    QCOMPARE(buttons.at(12)->objectName(), QStringLiteral("optPanel13"));
    // The click shows the install actions page, and that button alone is marked selected and
    // lowered.
    QTest::mouseClick(buttons.at(12), Qt::LeftButton);
    QCOMPARE(w.Main->ActivePage(), TPageId::InstallActions);
    QVERIFY(buttons.at(12)->IsSelected());
    QVERIFY(buttons.at(12)->IsLowered());
    for (int i = 0; i < buttons.size(); ++i)
        if (i != 12)
            QVERIFY(!buttons.at(i)->IsSelected());
}

void TestMainWindow::placementKeptInFormsIni()
{
    {
        TWindow w({});
        w.Show();
        w.Main->resize(713, 541);
        QCoreApplication::processEvents();
        w.Main->close();
    }
    QSettings forms(EnvironmentPaths::FormsFile(), QSettings::IniFormat);
    forms.beginGroup(QStringLiteral("frmMain"));
    // The geometry and the splitter sizes are each saved under the frmMain group.
    for (const char *key : {"Geometry", "pnlNavBar.Width", "JvImageListBox1.Width", "pnlInnoSectionsFunctions.Width",
                            "listInnoSections.Height"})
        QVERIFY2(forms.contains(QString::fromLatin1(key)), key);
    TWindow again({});
    // A new window takes the saved size at construction, before it is ever shown.
    QCOMPARE(again.Main->size(), QSize(713, 541));
}

void TestMainWindow::timerFirstTickThenEverySecond()
{
    TWindow w({});
    // The timer starts at 100 ms and, after its first tick, switches to one second while staying
    // active.
    QCOMPARE(w.Main->Timer1()->interval(), 100);
    QVERIFY(w.Main->Timer1()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(w.Main->Timer1()->interval(), 1000, 2000);
    QVERIFY(w.Main->Timer1()->isActive());
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
