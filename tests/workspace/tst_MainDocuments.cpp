/*
 * Qt Test cases that drive the main window through TTestWindow, whose Prompts object takes queued
 * message-box answers and save names and records the questions, errors, infos, warnings and save
 * dialogs it handles. Each case writes .iss files into FDir, opens them in a window, edits through
 * the QScintilla editors or named actions, then checks the document state, the tabs and the bytes
 * on disk. init runs before every case and every data row so that preferences such as recent files
 * start fresh. Data-driven cases pair a _data method that builds rows with a body that fetches
 * them.
 */
#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "IncludeFile.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "TestWindow.h"

namespace {

// Moves the file's modification time ASeconds ahead so a rewrite of the same length still shows up
// as an external change; the file must be open because QFileDevice::setFileTime works only on an
// open device.
void touchLater(const QString &APath, int ASeconds)
{
    QFile f(APath);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(ASeconds), QFileDevice::FileModificationTime);
}

using TWindow = TTestWindow;

// The save question is built as CQuestionHead, then the changed file names joined by "\r\n", then
// CQuestionTail; an untitled document adds no name, so its question is head plus tail alone.
const QString CQuestionHead = QStringLiteral("当前的脚本文件已被更改...\r\n\r\n");
const QString CQuestionTail = QStringLiteral("\r\r你想要先保存该脚本文件吗？\r\n");

} // namespace

// Qt Test runs these private slots in declaration order, calling init before each one and once per
// row for the cases that have a _data method.
class TestMainDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void untitledDocumentSaveQuestion();
    void changedIncludesAreListedAndSaved();
    void sameIncludeOpensOneTab();
    void includeNamesDifferingInCaseGetTwoTabs();
    void closingTabZeroAskedAndCancelled();
    void closingChangedIncludeTab_data();
    void closingChangedIncludeTab();
    void externalModificationAsksUntilReloaded();
    void codeEditorCommitPoints();
    void saveOnCodePageSavesEditedCode();
    void saveAsOntoExistingFileAnsweredNo();
    void saveLeavesUnchangedIncludeAlone();
    void saveAfterAnotherProgramWrote_data();
    void saveAfterAnotherProgramWrote();
    void missingRecentFileIsReported();
    void missingIncludeIsReported();
    void undecodableFileWarnsBeforeOverwrite();
    void typingMarksChangedAndEnablesSave();
    void editorEditsKeepDocumentInStep_data();
    void editorEditsKeepDocumentInStep();

private:
    // Created once for the test object and removed with it, so every case shares it; data rows
    // that reuse a file name overwrite the earlier file through writeFile.
    QTemporaryDir FDir;
};

// Resetting the data folder keeps one case's preferences out of the next.
void TestMainDocuments::init()
{
    ResetDataFolder();
}

void TestMainDocuments::untitledDocumentSaveQuestion()
{
    TWindow w;
    w.Main->SynEditInno()->insert(QStringLiteral("x"));
    QVERIFY(w.Main->SelectedScript()->Changed());
    // The untitled document is listed as one empty name.
    QCOMPARE(w.Main->ChangedFileNames(), QStringList{QString()});
    // With Yes queued and no name in SaveNames, the save dialog yields no file, so close is
    // refused and the edit stays unsaved.
    w.Prompts->Answers = {QMessageBox::Yes};
    QVERIFY(!w.Main->close());
    QCOMPARE(w.Prompts->Questions, QStringList{CQuestionHead + CQuestionTail});
    QCOMPARE(w.Prompts->SaveDialogs, 1);
    QVERIFY(w.Main->isVisible());
    QVERIFY(w.Main->SelectedScript()->Changed());

    // Cancel keeps the window; No lets it close.
    w.Prompts->Answers = {QMessageBox::Cancel};
    QVERIFY(!w.Main->close());
    w.Prompts->Answers = {QMessageBox::No};
    QVERIFY(w.Main->close());
}

// Only the two includes are edited here, so the question lists only their names and saving needs
// no dialog because both already have file names.
void TestMainDocuments::changedIncludesAreListedAndSaved()
{
    const QString a = writeFile(FDir.filePath(QStringLiteral("a.iss")), "; a\r\n");
    const QString b = writeFile(FDir.filePath(QStringLiteral("b.iss")), "; b\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("main.iss")),
                                   "#include \"a.iss\"\r\n#include \"b.iss\"\r\n[Setup]\r\nAppName=X\r\n");
    TWindow w({main});
    // The path is wrapped in quotes the way it would appear on an #include line.
    w.Main->OpenIncludeFile(QLatin1Char('"') + a + QLatin1Char('"'));
    w.Main->OpenIncludeFile(QLatin1Char('"') + b + QLatin1Char('"'));
    QCOMPARE(w.Main->TabsMain()->count(), 3);
    w.Main->Includes()->Items(0)->SynEdit()->insert(QStringLiteral("; changed a\r\n"));
    w.Main->Includes()->Items(1)->SynEdit()->insert(QStringLiteral("; changed b\r\n"));
    QVERIFY(!w.Main->SelectedScript()->Changed());
    w.Prompts->Answers = {QMessageBox::Yes};
    // One Yes saves every changed include; the main script is left as it was.
    QVERIFY(w.Main->QuerySaveChanges());
    QCOMPARE(w.Prompts->Questions, QStringList{CQuestionHead + QStringLiteral("a.iss\r\nb.iss") + CQuestionTail});
    QVERIFY(readFile(a).startsWith("; changed a"));
    QVERIFY(readFile(b).startsWith("; changed b"));
    QVERIFY(!w.Main->Includes()->Items(0)->Changed());
    QCOMPARE(w.Prompts->SaveDialogs, 0);
}

// The same include is opened twice by two routes, and the second route must select the existing
// tab rather than add a tab.
void TestMainDocuments::sameIncludeOpensOneTab()
{
    const QString inc = writeFile(FDir.filePath(QStringLiteral("common.iss")), "; common\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("one.iss")), "#include \"common.iss\"\r\n[Setup]\r\n");
    TWindow w({main});
    // By the includes menu ...
    w.Main->RebuildIncludesMenu();
    const QList<QAction *> items = w.Main->PopupIncludes()->actions();
    // The menu holds the main script first and the include third; the entry at index 1 is not
    // checked.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->text(), QStringLiteral("one.iss"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("common.iss"));
    QVERIFY(items.at(2)->isEnabled());
    items.at(2)->trigger();
    QCOMPARE(w.Main->TabsMain()->count(), 2);
    QCOMPARE(w.Main->TabsMain()->currentIndex(), 1);
    // ... then by the command on the #include line: the same tab is selected again.
    w.Main->TabsMain()->setCurrentIndex(0);
    w.Main->SynEditInno()->setCursorPosition(0, 3);
    w.Main->Action(QStringLiteral("actOpenInclude"))->trigger();
    QCOMPARE(w.Main->TabsMain()->count(), 2);
    QCOMPARE(w.Main->TabsMain()->currentIndex(), 1);
    QCOMPARE(w.Main->Includes()->Items(0)->Filename(), inc);
    // Selecting the include tab hands editing to the include's own editor and hides the script
    // editor.
    QCOMPARE(w.Main->ActiveSynEdit(), w.Main->Includes()->Items(0)->SynEdit());
    QVERIFY(w.Main->Includes()->Items(0)->SynEdit()->isVisible());
    QVERIFY(!w.Main->SynEditInno()->isVisible());
}

// Works on the include list alone, without a window: the third AddInclude reports success for a
// name already present, yet the count stays at 2, and names differing only in case count as
// different files.
void TestMainDocuments::includeNamesDifferingInCaseGetTwoTabs()
{
    TInnoIncludeFileList list;
    const QString lower = writeFile(FDir.filePath(QStringLiteral("inc.iss")), "; 1\r\n");
    const QString upper = writeFile(FDir.filePath(QStringLiteral("INC.iss")), "; 2\r\n");
    QVERIFY(list.AddInclude(lower));
    QVERIFY(list.AddInclude(upper));
    QVERIFY(list.AddInclude(lower));
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.IndexOfFile(upper), 1);
}

// Tab 0 holds the main script and is never removed; Cancel leaves it and the edit alone.
void TestMainDocuments::closingTabZeroAskedAndCancelled()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("zero.iss")), "[Setup]\r\nAppName=Zero\r\n");
    TWindow w({main});
    w.Main->SynEditInno()->insert(QStringLiteral("; edit\r\n"));
    w.Prompts->Answers = {QMessageBox::Cancel};
    QVERIFY(!w.Main->CloseTab(0));
    QCOMPARE(w.Prompts->Questions.size(), 1);
    QCOMPARE(w.Main->TabsMain()->count(), 1);
    QCOMPARE(w.Main->SelectedScript()->Filename(), main);
    QVERIFY(w.Main->SelectedScript()->Text().startsWith(QStringLiteral("; edit")));

    // Answered No: the tab stays, now holding an empty document.
    w.Prompts->Answers = {QMessageBox::No};
    // No discards the edit and replaces the document with a new untitled one, yet CloseTab still
    // reports false because the tab remains.
    QVERIFY(!w.Main->CloseTab(0));
    QCOMPARE(w.Main->TabsMain()->count(), 1);
    QVERIFY(w.Main->SelectedScript()->Filename().isEmpty());
    QCOMPARE(w.Main->TabsMain()->tabText(0), QStringLiteral("无标题.iss"));
}

// Each row gives the queued answer, whether the include tab should close and whether the edit
// should reach the disk: Yes saves and closes, No closes without saving, Cancel does neither.
void TestMainDocuments::closingChangedIncludeTab_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("no") << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestMainDocuments::closingChangedIncludeTab()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QString inc = writeFile(FDir.filePath(QStringLiteral("tabinc.iss")), "; original\r\n");
    TWindow w;
    // A new window has only the script tab, so the include becomes tab 1 and Includes item 0.
    w.Main->OpenIncludeFile(inc);
    QCOMPARE(w.Main->TabsMain()->count(), 2);
    w.Main->Includes()->Items(0)->SynEdit()->insert(QStringLiteral("; new\r\n"));
    w.Prompts->Answers = {QMessageBox::StandardButton(answer)};
    QCOMPARE(w.Main->CloseTab(1), closed);
    // The question names the full path in native separators, not the bare file name as the
    // script's external-change question does.
    QCOMPARE(w.Prompts->Questions,
             QStringList{QStringLiteral("你已更改为“") + QDir::toNativeSeparators(inc)
                         + QStringLiteral("”文件...\r\n\r\n你想要保存这些更改吗？")});
    QCOMPARE(w.Main->TabsMain()->count(), closed ? 1 : 2);
    // The include list shrinks together with the tabs.
    QCOMPARE(w.Main->Includes()->Count(), closed ? 0 : 1);
    QCOMPARE(readFile(inc).startsWith("; new"), saved);
}

void TestMainDocuments::externalModificationAsksUntilReloaded()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("ext.iss")),
                                   "[Setup]\r\nAppName=Old\r\n\r\n[Code]\r\nprocedure Old;\r\nbegin\r\nend;\r\n");
    TWindow w({main});
    // Right after opening, the file on disk matches what was read, so nothing is asked.
    w.Main->CheckExternalChanges();
    QVERIFY(w.Prompts->Questions.isEmpty());

    writeFile(main, "[Setup]\r\nAppName=New\r\n\r\n[Code]\r\nprocedure New;\r\nbegin\r\nend;\r\n");
    // The time jump makes the change visible even when the rewrite lands within the same clock
    // tick as the first write.
    touchLater(main, 5);
    w.Main->CheckExternalChanges();
    const QString question = QStringLiteral("“ext.iss”在 Sarvel 外部已被修改...\r\n\r\n你想要重新载入文件吗？");
    QCOMPARE(w.Prompts->Questions, QStringList{question});
    // With no answer queued the old text stays loaded.
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("AppName=Old")));
    // Asked again at the next activation while the file stays different.
    w.Main->CheckExternalChanges();
    QCOMPARE(w.Prompts->Questions.size(), 2);

    w.Prompts->Answers = {QMessageBox::Yes};
    // Yes reloads both views: the [Code] body shows in the Pascal editor and the rest of the
    // script in the script editor, and the changed mark is cleared from the status bar and the
    // title.
    w.Main->CheckExternalChanges();
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("AppName=New")));
    QVERIFY(w.Main->SynEditInno()->text().contains(QStringLiteral("AppName=New")));
    QVERIFY(w.Main->SynEditPascal()->text().contains(QStringLiteral("procedure New;")));
    QVERIFY(!w.Main->SelectedScript()->Changed());
    QCOMPARE(w.Main->StatusText(2), QString());
    QVERIFY(!w.Main->windowTitle().contains(QStringLiteral("已修改")));
    // After the reload the disk and the document agree again, so this check asks nothing and the
    // count stays at 3.
    w.Main->CheckExternalChanges();
    QCOMPARE(w.Prompts->Questions.size(), 3);
}

void TestMainDocuments::codeEditorCommitPoints()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("code.iss")),
                                   "[Setup]\r\nAppName=C\r\n\r\n[Code]\r\nprocedure A;\r\nbegin\r\nend;\r\n");
    TWindow w({main});
    // The test expects tag 12 to bring up the Code page, whose editor shows the [Code] body
    // without its header or final line break.
    w.Main->SelectNavTag(12);
    QCOMPARE(w.Main->ActivePage(), TPageId::Code);
    QCOMPARE(w.Main->SynEditPascal()->text(), QStringLiteral("procedure A;\r\nbegin\r\nend;"));
    w.Main->SynEditPascal()->setText(QStringLiteral("procedure B;\r\nbegin\r\nend;"));
    QVERIFY(w.Main->SelectedScript()->Changed());
    // Not in the document before a commit point.
    QVERIFY(w.Main->SelectedScript()->Text().contains(QStringLiteral("procedure A;")));

    // Leaving the Code page is a commit point: the edited body replaces the [Code] section, whose
    // lines end with an empty string for the trailing line break.
    w.Main->SelectNavTag(2);
    QStringList body;
    w.Main->SelectedScript()->SectionStrings(QStringLiteral("[code]"), body);
    QCOMPARE(body, (QStringList{QStringLiteral("procedure B;"), QStringLiteral("begin"), QStringLiteral("end;"), QString()}));
    QVERIFY(w.Main->SelectedScript()->Changed());
    // The script page shows the committed text.
    w.Main->SelectNavTag(1);
    QVERIFY(w.Main->SynEditInno()->text().contains(QStringLiteral("procedure B;")));
}

// Saving while the Code page is still open must first commit the edited body, or the old procedure
// would be written to disk.
void TestMainDocuments::saveOnCodePageSavesEditedCode()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("codesave.iss")),
                                   "[Setup]\r\nAppName=C\r\n\r\n[Code]\r\nprocedure A;\r\nbegin\r\nend;\r\n");
    TWindow w({main});
    w.Main->SelectNavTag(12);
    w.Main->SynEditPascal()->setText(QStringLiteral("procedure Saved;\r\nbegin\r\nend;"));
    QVERIFY(w.Main->Action(QStringLiteral("actSaveScript"))->isEnabled());
    w.Main->Action(QStringLiteral("actSaveScript"))->trigger();
    QVERIFY(readFile(main).contains("procedure Saved;"));
    QVERIFY(!readFile(main).contains("procedure A;"));
    QVERIFY(!w.Main->SelectedScript()->Changed());
}

void TestMainDocuments::saveAsOntoExistingFileAnsweredNo()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("first.iss")), "[Setup]\r\nAppName=1\r\n");
    const QString other = writeFile(FDir.filePath(QStringLiteral("other.iss")), "keep me\r\n");
    TWindow w({main});
    // One save name and one answer are queued per Save As: the name is returned by the save dialog
    // and the answer goes to the overwrite question.
    w.Prompts->SaveNames = {other};
    w.Prompts->Answers = {QMessageBox::No};
    w.Main->Action(QStringLiteral("actSaveAs"))->trigger();
    QCOMPARE(w.Prompts->Questions,
             QStringList{QStringLiteral("所选择的文件名称已经存在...\r\n\r\n你想要覆盖该文件吗？")});
    // Answering No keeps the old file name and leaves the existing file's bytes untouched.
    QCOMPARE(w.Main->SelectedScript()->Filename(), main);
    QCOMPARE(readFile(other), QByteArray("keep me\r\n"));

    w.Prompts->SaveNames = {other};
    w.Prompts->Answers = {QMessageBox::Yes};
    w.Main->Action(QStringLiteral("actSaveAs"))->trigger();
    // After Yes the document takes the new name, which also shows in the tab text, at the end of
    // the window title and at the head of the recent files list.
    QCOMPARE(w.Main->SelectedScript()->Filename(), other);
    QVERIFY(readFile(other).contains("AppName=1"));
    QCOMPARE(w.Main->TabsMain()->tabText(0), QStringLiteral("other.iss"));
    QVERIFY(w.Main->windowTitle().endsWith(QDir::toNativeSeparators(other)));
    QCOMPARE(w.Main->Preferences()->RecentFiles().first(), other);
}

// An include the user did not change is not written, so what another program
// wrote into it stays.
void TestMainDocuments::saveLeavesUnchangedIncludeAlone()
{
    const QString inc = writeFile(FDir.filePath(QStringLiteral("keep.iss")), "; kept\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("withinc.iss")), "[Setup]\r\nAppName=I\r\n");
    TWindow w({main});
    w.Main->OpenIncludeFile(inc);
    // The include is rewritten on disk after opening but is never edited in the window.
    writeFile(inc, "; replaced behind our back\r\n");
    // The cursor and the tab are set so the insert lands at the start of the main script.
    w.Main->SynEditInno()->setCursorPosition(0, 0);
    w.Main->TabsMain()->setCurrentIndex(0);
    w.Main->SynEditInno()->insert(QStringLiteral("; x\r\n"));
    w.Main->Action(QStringLiteral("actSaveScript"))->trigger();
    // The include keeps the other program's bytes, and no external-change question is asked
    // because only the main script is written.
    QCOMPARE(readFile(inc), QByteArray("; replaced behind our back\r\n"));
    QVERIFY(readFile(main).startsWith("; x\r\n"));
    QCOMPARE(w.Prompts->Questions, QStringList());
}

void TestMainDocuments::saveAfterAnotherProgramWrote_data()
{
    // Six rows: each of the three answers for the script and for the include.
    QTest::addColumn<bool>("include");   // the include was edited and changed on disk, else the script
    QTest::addColumn<int>("answer");     // Yes: overwrite, No: reload, Cancel
    QTest::newRow("script, overwrite") << false << int(QMessageBox::Yes);
    QTest::newRow("script, reload") << false << int(QMessageBox::No);
    QTest::newRow("script, cancel") << false << int(QMessageBox::Cancel);
    QTest::newRow("include, overwrite") << true << int(QMessageBox::Yes);
    QTest::newRow("include, reload") << true << int(QMessageBox::No);
    QTest::newRow("include, cancel") << true << int(QMessageBox::Cancel);
}

// Save used to write over what another program had written since the file was
// read; now the user chooses.
void TestMainDocuments::saveAfterAnotherProgramWrote()
{
    QFETCH(bool, include);
    QFETCH(int, answer);
    const QString inc = writeFile(FDir.filePath(QStringLiteral("theirs-inc.iss")), "; include\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("theirs.iss")), "[Setup]\r\nAppName=Ours\r\n");
    TWindow w({main});
    w.Main->OpenIncludeFile(inc);
    const QString file = include ? inc : main;
    QsciScintilla *editor = include ? w.Main->Includes()->Items(0)->SynEdit() : w.Main->SynEditInno();
    // Selecting the tab makes actSaveScript act on the edited file.
    w.Main->TabsMain()->setCurrentIndex(include ? 1 : 0);
    editor->setCursorPosition(0, 0);
    editor->insert(QStringLiteral("; typed here\r\n"));
    // The same length as before: only the time tells.
    const QByteArray theirs = include ? QByteArray("; INCLUDE\r\n") : QByteArray("[Setup]\r\nAppName=Them\r\n");
    writeFile(file, theirs);
    touchLater(file, 5);

    w.Prompts->Answers = {QMessageBox::StandardButton(answer)};
    // Action states are refreshed before the trigger so the save action reflects the edit just
    // made.
    w.Main->UpdateActionStates();
    w.Main->Action(QStringLiteral("actSaveScript"))->trigger();
    QCOMPARE(w.Prompts->Questions.size(), 1);
    // The question names the full native path of whichever file was edited.
    QVERIFY2(w.Prompts->Questions.first().startsWith(QStringLiteral("“") + QDir::toNativeSeparators(file)
                                                     + QStringLiteral("”在 Sarvel 外部已被修改...")),
             qPrintable(w.Prompts->Questions.first()));
    const QString shown = editor->text();
    const bool changed = include ? w.Main->Includes()->Items(0)->Changed() : w.Main->SelectedScript()->Changed();
    // Yes writes the typed text over theirs; No keeps their bytes and reloads them, dropping the
    // typed line; Cancel writes nothing and leaves the edit pending.
    switch (answer) {
    case QMessageBox::Yes:
        QVERIFY(readFile(file).startsWith("; typed here\r\n"));
        QVERIFY(!changed);
        break;
    case QMessageBox::No:
        QCOMPARE(readFile(file), theirs);
        // Trimming drops the trailing line break so only their content has to match the editor
        // text.
        QVERIFY(shown.contains(QString::fromLatin1(theirs).trimmed()));
        QVERIFY(!shown.contains(QStringLiteral("typed here")));
        QVERIFY(!changed);
        break;
    default:
        QCOMPARE(readFile(file), theirs);
        QVERIFY(shown.startsWith(QStringLiteral("; typed here")));
        QVERIFY(changed);
        break;
    }
    // The other file was not touched either way.
    QCOMPARE(readFile(include ? main : inc), include ? QByteArray("[Setup]\r\nAppName=Ours\r\n") : QByteArray("; include\r\n"));
}

void TestMainDocuments::missingRecentFileIsReported()
{
    TWindow w;
    const QString gone = FDir.filePath(QStringLiteral("nothere.iss"));
    // A path that was never written goes into the recent list so that triggering it reports an
    // error.
    w.Main->Preferences()->AddRecentFile(gone);
    w.Main->RebuildRecentMenu();
    w.Main->MenuRecent()->actions().first()->trigger();
    QCOMPARE(w.Prompts->Errors, QStringList{QStringLiteral("未能载入方案...\r\n\r\n") + QDir::toNativeSeparators(gone)
                                            + QStringLiteral("\r\n\r\n文件未找到。")});
    // The missing file stays first in the recent list instead of being removed.
    QCOMPARE(w.Main->Preferences()->RecentFiles().first(), gone);
}

void TestMainDocuments::missingIncludeIsReported()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("miss.iss")), "#include \"absent.iss\"\r\n[Setup]\r\n");
    TWindow w({main});
    w.Main->RebuildIncludesMenu();
    // The absent include appears in the menu but is disabled.
    QVERIFY(!w.Main->PopupIncludes()->actions().at(2)->isEnabled());
    w.Main->SynEditInno()->setCursorPosition(0, 0);
    w.Main->Action(QStringLiteral("actOpenInclude"))->trigger();
    QCOMPARE(w.Prompts->Infos.size(), 1);
    QVERIFY(w.Prompts->Infos.first().startsWith(QStringLiteral("未能打开 #includes 文件...\r\n\r\n")));
    QVERIFY(w.Prompts->Infos.first().contains(QStringLiteral("absent.iss")));
    QCOMPARE(w.Main->TabsMain()->count(), 1);
}

void TestMainDocuments::undecodableFileWarnsBeforeOverwrite()
{
    // Without a byte-order mark every byte sequence decodes (windows-1252 takes
    // whatever the ANSI code page refuses); a UTF-8 mark before bytes that are
    // not UTF-8 is what the reader truly cannot keep.
    const QByteArray bytes("\xEF\xBB\xBF[Setup]\r\nAppName=\xC3\x28\xFF\r\n");
    const QString main = writeFile(FDir.filePath(QStringLiteral("lossy.iss")), bytes);
    TWindow w({main});
    // The lossy decode is flagged and warned about once, when the file is opened.
    QVERIFY(w.Main->SelectedScript()->DecodingLossy());
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    w.Main->SynEditInno()->insert(QStringLiteral("; edit\r\n"));
    // No answers the question raised before overwriting a file that could not be fully decoded, so
    // the original bytes stay on disk and the document stays changed.
    w.Prompts->Answers = {QMessageBox::No};
    w.Main->Action(QStringLiteral("actSaveScript"))->trigger();
    QCOMPARE(w.Prompts->Questions.size(), 1);
    QCOMPARE(readFile(main), bytes);
    QVERIFY(w.Main->SelectedScript()->Changed());
}

void TestMainDocuments::typingMarksChangedAndEnablesSave()
{
    const QString main = writeFile(FDir.filePath(QStringLiteral("type.iss")), "[Setup]\r\nAppName=T\r\n");
    TWindow w({main});
    // A freshly opened file is unchanged, so saving is disabled and status part 2 is empty.
    QVERIFY(!w.Main->Action(QStringLiteral("actSaveScript"))->isEnabled());
    QCOMPARE(w.Main->StatusText(2), QString());
    w.Main->SynEditInno()->setFocus();
    // A key click without a modifier types a lowercase a at the start of the text.
    QTest::keyClick(w.Main->SynEditInno(), Qt::Key_A);
    QVERIFY(w.Main->SelectedScript()->Changed());
    QVERIFY(w.Main->Action(QStringLiteral("actSaveScript"))->isEnabled());
    QCOMPARE(w.Main->StatusText(2), QStringLiteral("已修改"));
    QVERIFY(w.Main->SelectedScript()->Text().startsWith(QStringLiteral("a[Setup]")));
    // The typed character also makes actUndo available.
    QVERIFY(w.Main->Action(QStringLiteral("actUndo"))->isEnabled());
}

void TestMainDocuments::editorEditsKeepDocumentInStep_data()
{
    // Each edit: select from (line, index) to (line, index), then replace by the text.
    QTest::addColumn<QList<int>>("range");
    QTest::addColumn<QString>("text");
    QTest::newRow("type in a line") << QList<int>{1, 3, 1, 3} << "x";
    QTest::newRow("new line in the middle") << QList<int>{1, 2, 1, 2} << "\r\n";
    QTest::newRow("paste several lines") << QList<int>{2, 0, 2, 0} << "a\r\nb\r\nc";
    QTest::newRow("delete across lines") << QList<int>{0, 2, 3, 1} << "";
    QTest::newRow("join with the next line") << QList<int>{1, 9, 2, 0} << "";
    QTest::newRow("append after the last break") << QList<int>{4, 0, 4, 0} << "tail";
    QTest::newRow("break after the last line") << QList<int>{3, 5, 3, 5} << "\r\n\r\n";
    QTest::newRow("delete the last line break") << QList<int>{3, 5, 4, 0} << "";
    QTest::newRow("replace everything") << QList<int>{0, 0, 4, 0} << "[Setup]";
    QTest::newRow("empty everything") << QList<int>{0, 0, 4, 0} << "";
}

// Each edit goes through the editor, and the window's document must then match a TInnoScript
// parsed afresh from the editor's full text, line by line.
void TestMainDocuments::editorEditsKeepDocumentInStep()
{
    QFETCH(QList<int>, range);
    QFETCH(QString, text);
    const QString main = writeFile(FDir.filePath(QStringLiteral("step.iss")),
                                   "[Setup]\r\nAppName=Step\r\nAppVersion=1\r\n[Files]\r\n");
    TWindow w({main});
    QsciScintilla *editor = w.Main->SynEditInno();
    editor->setSelection(range[0], range[1], range[2], range[3]);
    editor->replaceSelectedText(text);
    // The reference is built from the editor's text, not from the file, so it captures exactly
    // what the edit produced.
    TInnoScript reference;
    reference.SetText(editor->text());
    QCOMPARE(w.Main->SelectedScript()->Script().ToStringList(), reference.Script().ToStringList());
    QVERIFY(w.Main->SelectedScript()->Changed());
    // Undo goes the other way and keeps the document in step too.
    w.Main->Action(QStringLiteral("actUndo"))->trigger();
    reference.SetText(editor->text());
    QCOMPARE(w.Main->SelectedScript()->Script().ToStringList(), reference.Script().ToStringList());
}

// The generated moc file must be included here because the Q_OBJECT test class is declared in this
// source file.
QTEST_MAIN(TestMainDocuments)
#include "tst_MainDocuments.moc"
