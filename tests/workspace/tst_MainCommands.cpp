// The window's commands and pages: bindings and states, keys pressed in a focused editor,
// the one path from every editor to its document, page menus and list activation, and
// the commands that cannot do their job saying why.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QLineEdit>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "EntryListView.h"
#include "IncludeFile.h"
#include "InnoSectionEntries.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "ListPage.h"
#include "MainWindow.h"
#include "TestWindow.h"

namespace {

using TWindow = TTestWindow;

} // namespace

class TestMainCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void unboundCommandsAreDisabledAndSaySo();
    void includeTabCommandsMarkTheInclude_data();
    void includeTabCommandsMarkTheInclude();
    void editorKeepsTheWindowsKeys_data();
    void editorKeepsTheWindowsKeys();
    void clipboardCommandsFollowPageAndClipboard();
    void pageMenusDoNotPileUp();
    void activatingAListWithoutSelection();
    void silentCommandsSayWhy();
    void lineNumbersFitAndOpenStartsAtTheTop();
    void firstWindowFitsTheScreen();
    void failedIncludeReloadKeepsTheTab();
    void declinedIncludeOverwriteCancelsClose();
    void moveSelectedEntries_data();
    void moveSelectedEntries();
    void deleteAndLocateByKeys();
    void settingsRoundTrip();
    void listChangeUndoneInOneStep();
    void externalChangeWaitsForTheDialog();

private:
    QTemporaryDir FDir;
};

void TestMainCommands::init()
{
    ResetDataFolder();
    QApplication::clipboard()->clear();
}

void TestMainCommands::unboundCommandsAreDisabledAndSaySo()
{
    TWindow w;
    // Every command of the window has its behaviour.
    for (const TCommandDef &def : CommandTable()) {
        QAction *a = w.Main->Action(def.Id);
        QCOMPARE(a->objectName(), QString::fromLatin1(def.Name));
        QCOMPARE(w.Main->Action(QString::fromLatin1(def.Name)), a);
        QVERIFY2(w.Main->Commands()->IsBound(def.Id), def.Name);
    }
    // A command without one is disabled, says so, and triggering it does nothing at all.
    QWidget plain;
    TCommandSet bare(&plain);
    for (const TCommandDef &def : CommandTable()) {
        QAction *a = bare.Action(def.Id);
        QVERIFY2(!a->isEnabled(), def.Name);
        QCOMPARE(a->toolTip(), TCommandSet::NotAvailableText());
        a->trigger();
    }
    QVERIFY(w.Prompts->Infos.isEmpty());
    // The window's own commands are bound where they live.
    using enum TCommandId;
    for (TCommandId id : {actNewScript, actSaveScript, actCompile, actUndo, actPaste, actFind, actAbout, actSelectAll})
        QVERIFY2(w.Main->Commands()->IsBound(id), CommandDef(id).Name);
}

void TestMainCommands::includeTabCommandsMarkTheInclude_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("paste") << QStringLiteral("actPaste");
    QTest::newRow("undo") << QStringLiteral("actUndo");
    QTest::newRow("redo") << QStringLiteral("actRedo");
    QTest::newRow("cut") << QStringLiteral("actCut");
}

void TestMainCommands::includeTabCommandsMarkTheInclude()
{
    // Edits made by the menu's, toolbar's or context menu's commands in an include tab
    // reach the include like typing does: Save is enabled, closing asks, Save writes it.
    QFETCH(QString, command);
    const QString include = writeFile(FDir.filePath(QStringLiteral("inc.iss")), "Line one\r\nLine two\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("main.iss")), "#include \"inc.iss\"\r\n[Setup]\r\nAppName=A\r\n");
    TWindow w({main});
    w.Main->OpenIncludeFile(QStringLiteral("\"inc.iss\""));
    QCOMPARE(w.Main->TabsMain()->currentIndex(), 1);
    TInnoIncludeFile *inc = w.Main->Includes()->Items(0);
    QsciScintilla *editor = inc->SynEdit();
    QCOMPARE(w.Main->ActiveSynEdit(), editor);

    if (command != QLatin1String("actPaste")) {
        // Something to undo, redo or cut, saved so the include starts unchanged.
        editor->setSelection(0, 0, 0, 4);
        editor->replaceSelectedText(QStringLiteral("First"));
        if (command == QLatin1String("actRedo"))
            editor->undo();
        editor->setSelection(0, 0, 0, 5);
        QString error;
        QVERIFY2(inc->Save(&error), qPrintable(error));
    } else {
        QApplication::clipboard()->setText(QStringLiteral("Pasted "));
        editor->setCursorPosition(1, 0);
    }
    QVERIFY(!inc->Changed());
    w.Main->UpdateActionStates();
    QAction *action = w.Main->Action(command);
    QVERIFY2(action->isEnabled(), qPrintable(command));
    action->trigger();
    QVERIFY(inc->Changed());
    QVERIFY(w.Main->Action(QStringLiteral("actSaveScript"))->isEnabled());
    QVERIFY(w.Main->ChangedFileNames().contains(QStringLiteral("inc.iss")));
    const QString text = editor->text();
    w.Main->Action(QStringLiteral("actSaveScript"))->trigger();
    QCOMPARE(QString::fromUtf8(readFile(include)), text);
    QVERIFY(!inc->Changed());
}

void TestMainCommands::editorKeepsTheWindowsKeys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");      // typed before the keys
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");   // the editor's second line afterwards
    // Commands of the table whose keys the editor component binds for itself.
    QTest::newRow("Ctrl+L (locate) does not cut the line")
        << int(TPageId::Script) << QString() << QKeySequence(QStringLiteral("Ctrl+L")) << QStringLiteral("AppName=abc");
    QTest::newRow("Ctrl+D (message box) does not duplicate the line")
        << int(TPageId::Script) << QString() << QKeySequence(QStringLiteral("Ctrl+D")) << QStringLiteral("AppName=abc");
    QTest::newRow("Ctrl+Shift+U on the script page does not change letter case")
        << int(TPageId::Script) << QString() << QKeySequence(QStringLiteral("Ctrl+Shift+U"))
        << QStringLiteral("AppName=abc");
    QTest::newRow("Ctrl+Shift+U on the code page removes block indentation")
        << int(TPageId::Code) << QString() << QKeySequence(QStringLiteral("Ctrl+Shift+U")) << QStringLiteral("x := 1;");
    QTest::newRow("Ctrl+Shift+I on the code page indents the block")
        << int(TPageId::Code) << QString() << QKeySequence(QStringLiteral("Ctrl+Shift+I"))
        << QStringLiteral("    x := 1;");
    // The editor keeps its own text keys, and the document follows them.
    QTest::newRow("Ctrl+Z undoes typing")
        << int(TPageId::Script) << QStringLiteral("q") << QKeySequence(QStringLiteral("Ctrl+Z"))
        << QStringLiteral("AppName=abc");
}

void TestMainCommands::editorKeepsTheWindowsKeys()
{
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    const QString file = writeFile(FDir.filePath(QStringLiteral("keys.iss")),
                                   "[Setup]\r\nAppName=abc\r\n[Code]\r\nbegin\r\n  x := 1;\r\nend;\r\n");
    TWindow w({file});
    w.Main->Preferences()->SetTabIndent(2);
    w.Main->SelectPage(TPageId(page));
    QCoreApplication::processEvents();
    QsciScintilla *editor = page == int(TPageId::Code) ? w.Main->SynEditPascal() : w.Main->SynEditInno();
    w.Focus(editor);
    QVERIFY(editor->hasFocus());
    editor->setSelection(1, 0, 1, 3);
    if (!typed.isEmpty()) {
        editor->setCursorPosition(1, 0);
        QTest::keyClicks(editor, typed);
    }
    QTest::keySequence(editor, keys);
    QCoreApplication::processEvents();
    QCOMPARE(editor->text(1).trimmed().isEmpty() ? QString() : editor->text(1).chopped(2), expected);
    // The document has every change the keys made.
    if (page == int(TPageId::Script))
        QCOMPARE(w.Main->SelectedScript()->Script().Strings(1), expected);
}

void TestMainCommands::clipboardCommandsFollowPageAndClipboard()
{
    TWindow w;
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nAppName=abc\r\n"));
    QAction *paste = w.Main->Action(TCommandId::actPaste);
    QAction *cut = w.Main->Action(TCommandId::actCut);
    QAction *copy = w.Main->Action(TCommandId::actCopy);
    // Paste follows the clipboard as it changes, with nothing else happening.
    QApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    QVERIFY(!paste->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("text"));
    QCoreApplication::processEvents();
    QVERIFY(paste->isEnabled());
    w.Main->SynEditInno()->setSelection(1, 0, 1, 3);
    QVERIFY(cut->isEnabled());
    QVERIFY(copy->isEnabled());

    // On a list page they follow its selected rows and the clipboard.
    w.Main->SynEditInno()->setText(QStringLiteral("[Types]\r\nName: full; Description: Full\r\n"));
    w.Main->SelectPage(TPageId::Types);
    QCoreApplication::processEvents();
    // No update is asked for: the selection's own change must reach the commands.
    TEntryListView *list = w.Main->ListOfPage(TPageId::Types);
    list->SetSelectedRows({0});
    QCoreApplication::processEvents();
    for (QAction *a : {cut, copy, paste})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    list->clearSelection();
    QCoreApplication::processEvents();
    QVERIFY(!cut->isEnabled());
    QVERIFY(!copy->isEnabled());
    QVERIFY(paste->isEnabled());
    list->SetSelectedRows({0});
    QCoreApplication::processEvents();
    QVERIFY(cut->isEnabled());
    QVERIFY(copy->isEnabled());
}

void TestMainCommands::pageMenusDoNotPileUp()
{
    TWindow w;
    auto menus = [&w] { return w.Main->findChildren<QMenu *>().size(); };
    w.Main->SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    const int before = menus();
    for (int i = 0; i < 50; ++i) {
        for (TPageId page : {TPageId::Files, TPageId::Code, TPageId::Script, TPageId::InstallActions})
            w.Main->SelectPage(page);
        QCoreApplication::processEvents();
    }
    w.Main->SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    QCOMPARE(menus(), before);
    // The menu bar's page menu shows the Files page's submenu, which stays the page's own.
    QMenu *convert = nullptr;
    for (QAction *a : w.Main->MenuDynamic()->actions())
        if (a->menu())
            convert = a->menu();
    QVERIFY(convert);
    QCOMPARE(convert->parent(), w.Main->PopupGrid());
}

void TestMainCommands::activatingAListWithoutSelection()
{
    TWindow w;
    w.Main->SynEditInno()->setText(QStringLiteral("[Types]\r\nName: full; Description: Full\r\n[CustomMessages]\r\nHi=there\r\n"));
    w.Main->SelectPage(TPageId::Types);
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId::Types);
    QCOMPARE(list->Model()->rowCount(), 1);
    list->SetSelectedRows({0});
    list->clearSelection();
    w.Focus(list);
    QVERIFY(!list->HasSelection());
    // Without a row the edit command makes a new entry, so it stays enabled.
    QVERIFY(w.Main->Action(TCommandId::actEditType)->isEnabled());
    // Enter on no row opens the editor on a new entry, on a selected row on that entry.
    QStringList names;
    const auto cancelEditor = [&names](QDialog *ADialog) {
        if (auto *edit = ADialog->findChild<QLineEdit *>(QStringLiteral("edtName")))
            names << edit->text();
        ADialog->reject();
    };
    OnNextDialog("the type editor for a new entry", cancelEditor);
    QTest::keyClick(list, Qt::Key_Return);
    list->RestoreItemIndex(0);
    OnNextDialog("the type editor on the selected entry", cancelEditor);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(names, (QStringList{QString(), QStringLiteral("full")}));
    QVERIFY(w.Main->Action(TCommandId::actEditType)->isEnabled());
    QCOMPARE(list->Model()->rowCount(), 1);

    // A message is only edited on its row: there the command follows the selection by itself.
    w.Main->SelectPage(TPageId::CustomMessages);
    QCoreApplication::processEvents();
    TEntryListView *messages = w.Main->ListOfPage(TPageId::CustomMessages);
    QAction *editMessage = w.Main->Action(TCommandId::actEditCustomMessage);
    messages->SetSelectedRows({0});
    QCoreApplication::processEvents();
    QVERIFY(editMessage->isEnabled());
    messages->clearSelection();
    QCoreApplication::processEvents();
    QVERIFY(!editMessage->isEnabled());
}

void TestMainCommands::silentCommandsSayWhy()
{
    QTemporaryDir compiler;
    TWindow w;
    w.Main->Preferences()->SetCompilerDir(compiler.path() + u'/');
    // Help without its file, the wizard and the IDE without Compil32.exe, a web link with
    // an unusable site address: each says what went wrong and what to do.
    w.Main->Action(TCommandId::actInnoSetupHelp)->trigger();
    w.Main->Action(TCommandId::actWizard)->trigger();
    w.Main->Action(TCommandId::actOpenInnoSetup)->trigger();
    w.Main->Preferences()->SetWebSite(QStringLiteral("not a web address"));
    w.Main->Action(TCommandId::actVisitWebsite)->trigger();
    QCOMPARE(w.Prompts->Warnings.size(), 3);
    QVERIFY(w.Prompts->Warnings.at(0).contains(QStringLiteral("ISetup.chm")));
    QVERIFY(w.Prompts->Warnings.at(1).contains(QStringLiteral("Compil32.exe")));
    QVERIFY(w.Prompts->Warnings.at(2).contains(QStringLiteral("not a web address")));
    // The IDE command without a saved script answers with its own text first.
    QCOMPARE(w.Prompts->Infos.size(), 1);
}

void TestMainCommands::lineNumbersFitAndOpenStartsAtTheTop()
{
    QByteArray big;
    for (int i = 0; i < 120000; ++i)
        big += "; line\r\n";
    const QString first = writeFile(FDir.filePath(QStringLiteral("big.iss")), "[Setup]\r\n" + big);
    const QString second = writeFile(FDir.filePath(QStringLiteral("small.iss")), "[Setup]\r\nAppName=" + QByteArray(300, 'x') + "\r\n");
    TWindow w({first});
    QsciScintilla *editor = w.Main->SynEditInno();
    const QFontMetrics metrics(editor->font());
    // The largest number with room to spare, so that it is never clipped.
    QVERIFY(editor->marginWidth(0) > metrics.horizontalAdvance(QStringLiteral("120001"))
                                          + metrics.horizontalAdvance(QLatin1Char('0')) / 2);

    editor->setCursorPosition(100000, 0);
    editor->setFirstVisibleLine(99990);
    editor->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 200L);
    w.Main->OpenScript(second);
    QCOMPARE(editor->firstVisibleLine(), 0);
    QCOMPARE(int(editor->SendScintilla(QsciScintilla::SCI_GETXOFFSET)), 0);
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
}

void TestMainCommands::firstWindowFitsTheScreen()
{
    TWindow w;
    const QRect avail = w.Main->screen()->availableGeometry();
    // The first placement leaves the whole window, status bar included, on the screen.
    QVERIFY(w.Main->frameGeometry().height() <= avail.height());
    QVERIFY(w.Main->frameGeometry().width() <= avail.width());
    QVERIFY(w.Main->height() <= avail.height());
}

void TestMainCommands::failedIncludeReloadKeepsTheTab()
{
    const QString include = writeFile(FDir.filePath(QStringLiteral("r.iss")), "Kept text\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("rmain.iss")), "#include \"r.iss\"\r\n[Setup]\r\n");
    TWindow w({main});
    w.Main->OpenIncludeFile(QStringLiteral("\"r.iss\""));
    TInnoIncludeFile *inc = w.Main->Includes()->Items(0);
    inc->SynEdit()->insert(QStringLiteral("Edited "));
    QVERIFY(inc->Changed());
    // Another program makes the file unreadable as text; the reload question is answered Yes.
    writeFile(include, QByteArray("bin\0ary\r\n", 9));
    QFile f(include);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    w.Prompts->Answers = {QMessageBox::Yes};
    w.Main->CheckExternalChanges();
    QCOMPARE(w.Prompts->Errors.size(), 1);
    QCOMPARE(inc->SynEdit()->text(), QStringLiteral("Edited Kept text\r\n"));
    QVERIFY(inc->Changed());
    QCOMPARE(readFile(include), QByteArray("bin\0ary\r\n", 9));
}

void TestMainCommands::declinedIncludeOverwriteCancelsClose()
{
    // A byte-order mark promising UTF-8 before a byte that is not UTF-8: read with loss.
    const QString include = writeFile(FDir.filePath(QStringLiteral("l.iss")), "\xEF\xBB\xBF" "caf\xFF\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("lmain.iss")), "#include \"l.iss\"\r\n[Setup]\r\n");
    TWindow w({main});
    w.Main->OpenIncludeFile(QStringLiteral("\"l.iss\""));
    TInnoIncludeFile *inc = w.Main->Includes()->Items(0);
    QVERIFY(inc->DecodingLossy());
    inc->SynEdit()->insert(QStringLiteral("x"));
    // Save? Yes - Overwrite the lossy include? No: the window stays, nothing is lost.
    w.Prompts->Answers = {QMessageBox::Yes, QMessageBox::No};
    QVERIFY(!w.Main->close());
    QVERIFY(w.Main->isVisible());
    QVERIFY(inc->Changed());
    QCOMPARE(readFile(include), QByteArray("\xEF\xBB\xBF" "caf\xFF\r\n"));
}

void TestMainCommands::moveSelectedEntries_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");   // the names in the rows afterwards
    QTest::addColumn<QList<int>>("selectedAfter");
    const QString ini = QStringLiteral("[INI]\r\nFilename: a.ini; Section: S; Key: A\r\nFilename: a.ini; Section: S; Key: B\r\n"
                                       "Filename: a.ini; Section: S; Key: C\r\nFilename: a.ini; Section: S; Key: D\r\n");
    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    QTest::newRow("rows 2 and 3 up: both move and stay selected")
        << ini << int(TPageId::IniFiles) << QList<int>{2, 3} << true
        << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("B")} << QList<int>{1, 2};
    QTest::newRow("rows 0 and 1 up: a block at the edge stays")
        << ini << int(TPageId::IniFiles) << QList<int>{0, 1} << true << abcd << QList<int>{0, 1};
    QTest::newRow("rows 0 and 2 down")
        << ini << int(TPageId::IniFiles) << QList<int>{0, 2} << false
        << QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C")} << QList<int>{1, 3};
    // A run action never passes a delete action.
    QTest::newRow("run below a delete action stays")
        << QStringLiteral("[InstallDelete]\r\nType: files; Name: \"{app}\\A\"\r\n[Run]\r\nFilename: \"{app}\\B\"\r\n")
        << int(TPageId::InstallActions) << QList<int>{1} << true << QStringList{} << QList<int>{1};
}

void TestMainCommands::moveSelectedEntries()
{
    QFETCH(QString, script);
    QFETCH(int, page);
    QFETCH(QList<int>, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, selectedAfter);
    TWindow w;
    w.Main->SynEditInno()->setText(script);
    w.Main->SelectPage(TPageId(page));
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId(page));
    const QString before = w.Main->SelectedScript()->Text();
    list->SetSelectedRows(selected);
    w.Focus(list);
    QTest::keySequence(list, QKeySequence(up ? QStringLiteral("Ctrl+Up") : QStringLiteral("Ctrl+Down")));
    QCOMPARE(list->SelectedRows(), selectedAfter);
    if (order.isEmpty()) {
        QCOMPARE(w.Main->SelectedScript()->Text(), before);
        return;
    }
    QStringList keys;
    for (int row = 0; row < list->Model()->rowCount(); ++row)
        keys << list->Model()->index(row, 3).data().toString();
    QCOMPARE(keys, order);
    QVERIFY(w.Main->SelectedScript()->Changed());
}

void TestMainCommands::deleteAndLocateByKeys()
{
    TWindow w;
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nAppName=A\r\n[Types]\r\nName: one\r\nName: two\r\nName: three\r\n"));
    w.Main->SelectPage(TPageId::Types);
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId::Types);
    list->SetSelectedRows({1});
    w.Focus(list);
    // Del asks first; No keeps the entry, Yes deletes it.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(w.Prompts->Questions, QStringList{QStringLiteral("删除所选的列表项目...\r\r是否继续？")});
    QCOMPARE(list->Model()->rowCount(), 3);
    w.Prompts->Answers = {QMessageBox::Yes};
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->Model()->rowCount(), 2);
    QVERIFY(!w.Main->SelectedScript()->Text().contains(QStringLiteral("two")));

    // Ctrl+L shows the script page with the caret on the entry's line.
    list->SetSelectedRows({1});
    QTest::keySequence(list, QKeySequence(QStringLiteral("Ctrl+L")));
    QCoreApplication::processEvents();
    QCOMPARE(w.Main->ActivePage(), TPageId::Script);
    int line = -1, index = -1;
    w.Main->SynEditInno()->getCursorPosition(&line, &index);
    QCOMPARE(line, 4);
    QCOMPARE(w.Main->SynEditInno()->text(line).trimmed(), QStringLiteral("Name: three"));
}

void TestMainCommands::settingsRoundTrip()
{
    TWindow w;
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\r\nAppName=A\r\n\r\nAppVersion=1\r\n[Files]\r\nSource: x\r\n"));
    // A dialog that hands both sections back as they were changes nothing, blank lines included.
    const QString before = w.Main->SelectedScript()->Text();
    w.Main->SetSetupDialog([](QWidget *, QStringList &, QStringList &, const QString &) { return 1; });
    w.Main->ShowSettingsPage(QString());
    QCOMPARE(w.Main->SelectedScript()->Text(), before);

    QString openedAt;
    w.Main->SetSetupDialog([&openedAt](QWidget *, QStringList &ASetup, QStringList &ASettings, const QString &APage) {
        openedAt = APage;
        ASetup << QString() << QStringLiteral("OutputDir=out") << QStringLiteral("   ");
        ASettings << QStringLiteral("LogFile=build.log") << QString();
        return 1;
    });
    QVERIFY(w.Main->Action(TCommandId::actSetupSettings)->isEnabled());
    // The submenu item names its page without the access key.
    QMenu *setupPages = nullptr;
    for (QMenu *m : w.Main->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->data().toString() == QStringLiteral("磁盘生成"))
                setupPages = m;
    QVERIFY(setupPages);
    for (QAction *a : setupPages->actions())
        if (a->data().toString() == QStringLiteral("磁盘生成"))
            a->trigger();
    QCOMPARE(openedAt, QStringLiteral("磁盘生成"));
    QStringList setup, settings;
    w.Main->SelectedScript()->SectionStrings(QStringLiteral("[setup]"), setup);
    w.Main->SelectedScript()->SectionStrings(QStringLiteral("[sarvel_settings]"), settings);
    // The document keeps one blank line after a section it writes.
    for (QStringList *lines : {&setup, &settings})
        while (!lines->isEmpty() && lines->last().isEmpty())
            lines->removeLast();
    QCOMPARE(setup, (QStringList{QStringLiteral("AppName=A"), QStringLiteral("AppVersion=1"), QStringLiteral("OutputDir=out")}));
    QCOMPARE(settings, QStringList{QStringLiteral("LogFile=build.log")});
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("Source: x")));
}

void TestMainCommands::listChangeUndoneInOneStep()
{
    TWindow w;
    const QString text = QStringLiteral("[Types]\r\nName: one\r\nName: two\r\n");
    w.Main->SynEditInno()->setText(text);
    w.Main->SynEditInno()->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    w.Main->SelectPage(TPageId::Types);
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId::Types);
    list->SetSelectedRows({0});
    w.Prompts->Answers = {QMessageBox::Yes};
    w.Main->Action(TCommandId::actDeleteEntries)->trigger();
    QVERIFY(!w.Main->SelectedScript()->Text().contains(QStringLiteral("one")));
    // Back on the script page, one Ctrl+Z takes back what the list command did.
    w.Main->SelectPage(TPageId::Script);
    QCoreApplication::processEvents();
    w.Focus(w.Main->SynEditInno());
    QTest::keySequence(w.Main->SynEditInno(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.Main->SynEditInno()->text(), text);
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("Name: one")));
}

void TestMainCommands::externalChangeWaitsForTheDialog()
{
    const QString file = writeFile(FDir.filePath(QStringLiteral("ext.iss")), "[Types]\r\nName: one\r\n");
    TWindow w({file});
    w.Main->SelectPage(TPageId::Types);
    QCoreApplication::processEvents();
    QStringList asked;
    QDialog dialog(w.Main.get());
    OnNextDialog("the open dialog", [&](QDialog *) {
        // Another program changes the script while an editor is open; the user comes back.
        writeFile(file, "[Types]\r\nName: two\r\n");
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
        f.close();
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        asked = w.Prompts->Questions;
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(asked.isEmpty());
    // After the dialog the usual question comes, and Yes reloads.
    w.Prompts->Answers = {QMessageBox::Yes};
    QTRY_COMPARE(w.Prompts->Questions.size(), 1);
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("two")));
}

QTEST_MAIN(TestMainCommands)
#include "tst_MainCommands.moc"
