// The writing aids in the real window: live-check marks, the problems list and its jumps.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include "FindInFiles.h"
#include "InnoPreferences.h"
#include "LiveCheck.h"
#include "ProblemsList.h"
#include "ScriptAssist.h"
#include "TestWindow.h"

namespace {

const char kFaulty[] = "[Setup]\r\n"
                       "AppName=Demo\r\n"
                       "AppVersion=1.0\r\n"
                       "DefaultDirName={autopf}\\Demo\r\n"
                       "Compresion=lzma2\r\n"
                       "\r\n"
                       "[Dirs]\r\n"
                       "Name: \"{app}\\data\"; Flagz: uninsneveruninstall\r\n"
                       "[Icons]\r\n"
                       "Name: \"{group}\\Demo\"; Filename: \"{app}\\demo.exe\"; Flags: nosuchflag\r\n"
                       "[Run]\r\n"
                       "Filename: \"{app}\\demo.exe\"\r\n";

// The window with its visible pop-ups (completion list, tool tip) painted where they are.
void SaveShot(QWidget *AWidget, const QString &AName)
{
    QPixmap shot = AWidget->grab();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != AWidget && top->isVisible() && (top->windowFlags() & (Qt::Popup | Qt::ToolTip | Qt::Tool))) {
            QPainter painter(&shot);
            painter.drawPixmap(AWidget->mapFromGlobal(top->pos()), top->grab());
        }
    QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
    shot.save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/") + AName + QStringLiteral(".png"));
}

bool HasIndicator(QsciScintilla *AEditor, int ALine, int AColumn, int AIndicator)
{
    const long pos = AEditor->positionFromLineIndex(ALine, AColumn);
    return AEditor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, AIndicator, pos) != 0;
}

} // namespace

class TestMainAssist : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void liveCheck_marksAndProblemsList();
    void liveCheck_switchedOff();
    void liveCheck_overflowIsAProblemNotACrash();
    void completion_triggersAndCtrlSpace();
    void hint_onHover();
    void folding_sectionsAndRoutines();
    void findInFiles_scriptAndIncludes();
    void findInFiles_keysGoToTheSearchField_data();
    void findInFiles_keysGoToTheSearchField();

private:
    QTemporaryDir FDir;
    QString FScript;
};

void TestMainAssist::initTestCase()
{
    QVERIFY(FDir.isValid());
    FScript = FDir.filePath(QStringLiteral("faulty.iss"));
    QFile f(FScript);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kFaulty);
}

void TestMainAssist::liveCheck_marksAndProblemsList()
{
    TTestWindow w;
    w.Main->resize(1000, 700);
    w.Main->OpenScript(FScript);
    QsciScintilla *editor = w.Main->SynEditInno();
    TScriptAssist *assist = w.Main->Assist();
    QVERIFY(assist);
    QTRY_COMPARE_WITH_TIMEOUT(assist->ProblemsList()->Tree()->topLevelItemCount(), 3, 5000);
    QTreeWidget *tree = assist->ProblemsList()->Tree();
    QVERIFY(assist->ProblemsList()->isVisible());
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("5"));
    QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("8"));
    QCOMPARE(tree->topLevelItem(2)->text(1), QStringLiteral("10"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("错误"));

    // Squiggles under the named text; none elsewhere.
    QVERIFY(HasIndicator(editor, 4, 2, ProblemMarks::ErrorIndicator));
    QVERIFY(!HasIndicator(editor, 4, 12, ProblemMarks::ErrorIndicator));
    QVERIFY(HasIndicator(editor, 9, editor->text(9).indexOf(QLatin1String("nosuchflag")) + 1, ProblemMarks::ErrorIndicator));
    QVERIFY(!HasIndicator(editor, 1, 2, ProblemMarks::ErrorIndicator));
    // The hover text of a marked line is its message.
    QVERIFY(assist->HoverTextAt(editor, int(editor->positionFromLineIndex(4, 1))).contains(QLatin1String("Compresion")));
    QVERIFY(!assist->HoverTextAt(editor, int(editor->positionFromLineIndex(1, 1))).contains(QStringLiteral("错误")));
    SaveShot(w.Main.get(), QStringLiteral("livecheck-problems"));

    // A click puts the caret on the problem's line.
    editor->setCursorPosition(0, 0);
    tree->setCurrentItem(tree->topLevelItem(2));
    const QRect rect = tree->visualItemRect(tree->topLevelItem(2));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 9);
    // Enter on a row does the same.
    editor->setCursorPosition(0, 0);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1));
    QTest::keyClick(tree, Qt::Key_Return);
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 7);

    // Fixing a fault updates the list after the pause.
    editor->setSelection(4, 0, 4, 10);
    editor->replaceSelectedText(QStringLiteral("Compression"));
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, 5000);
    QVERIFY(!HasIndicator(editor, 4, 2, ProblemMarks::ErrorIndicator));
}

// Live checking runs the check compiler in the window's process: a division
// that overflowed raised SIGFPE there and took the window and its unsaved work
// down within seconds of opening the script. It is a problem at its line.
void TestMainAssist::liveCheck_overflowIsAProblemNotACrash()
{
    const QString path = FDir.filePath(QStringLiteral("overflow.iss"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\r\nAppName=A\r\nAppVersion=1\r\nDefaultDirName=x\r\n#define X (-9223372036854775807-1) / -1\r\n");
    }
    TTestWindow w;
    w.Main->OpenScript(path);
    QTreeWidget *tree = w.Main->Assist()->ProblemsList()->Tree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, 5000);
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("5"));
    QVERIFY2(tree->topLevelItem(0)->text(2).contains(QStringLiteral("溢出")), qPrintable(tree->topLevelItem(0)->text(2)));
}

void TestMainAssist::liveCheck_switchedOff()
{
    TTestWindow w;
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(FScript);
    TScriptAssist *assist = w.Main->Assist();
    w.Main->SynEditInno()->append(QStringLiteral("\r\n"));
    QTest::qWait(900);
    QCOMPARE(assist->LiveChecker()->RunsApplied(), 0);
    QVERIFY(!assist->ProblemsList()->isVisible());
}

void TestMainAssist::completion_triggersAndCtrlSpace()
{
    TTestWindow w;
    w.Main->resize(1000, 700);
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(FScript);
    QsciScintilla *editor = w.Main->SynEditInno();
    auto active = [editor] { return editor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0; };
    w.Focus(editor);

    // Typing "{" in a [Dirs] entry opens the constants.
    editor->setCursorPosition(7, int(editor->text(7).indexOf(QLatin1String("{app}"))));
    QTest::keyClick(editor, '{');
    QVERIFY(active());
    SaveShot(w.Main.get(), QStringLiteral("completion-constants"));
    // Enter takes the chosen name in place of what was typed.
    QTest::keyClicks(editor, QStringLiteral("autopf"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!active());
    QVERIFY2(editor->text(7).startsWith(QLatin1String("Name: \"{autopf{app}")), qPrintable(editor->text(7)));

    // Ctrl+Space on a [Setup] line's name part offers the directives.
    editor->setCursorPosition(1, 3);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(active());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!active());
    QCOMPARE(editor->text(1).trimmed(), QStringLiteral("AppName=Demo")); // Ctrl+Space typed nothing

    // Switched off, a trigger types only itself.
    w.Main->Preferences()->SetAutoCompletion(false);
    editor->setCursorPosition(11, 0);
    QTest::keyClick(editor, '#');
    QVERIFY(!active());
    // ... while Ctrl+Space still works.
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(active());
    QTest::keyClick(editor, Qt::Key_Escape);
}

void TestMainAssist::hint_onHover()
{
    TTestWindow w;
    w.Main->resize(1000, 700);
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(FScript);
    QsciScintilla *editor = w.Main->SynEditInno();
    TScriptAssist *assist = w.Main->Assist();
    const QString hint = assist->HoverTextAt(editor, int(editor->positionFromLineIndex(1, 2)));
    QVERIFY2(hint.startsWith(QLatin1String("AppName: ")) && hint.size() > 10, qPrintable(hint));
    QVERIFY(assist->HoverTextAt(editor, int(editor->positionFromLineIndex(9, 1))).startsWith(QLatin1String("Name: ")));
    // The dwell notification shows it as a tool tip.
    const QPoint at(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, editor->positionFromLineIndex(1, 2))),
                    int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, editor->positionFromLineIndex(1, 2))));
    emit editor->SCN_DWELLSTART(int(editor->positionFromLineIndex(1, 2)), at.x(), at.y());
    QTRY_VERIFY(QToolTip::isVisible());
    // Shown as it is, never taken for markup.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), hint);
    SaveShot(w.Main.get(), QStringLiteral("hint"));
}

void TestMainAssist::folding_sectionsAndRoutines()
{
    const QString path = FDir.filePath(QStringLiteral("fold.iss"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("; head\r\n[Setup]\r\nAppName=x\r\n[Code]\r\nvar G: Integer;\r\n"
            "function A(): Boolean;\r\nbegin\r\n  Result := True;\r\nend;\r\n\r\nprocedure B;\r\nbegin\r\nend;\r\n");
    f.close();
    TTestWindow w;
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(path);
    QsciScintilla *editor = w.Main->SynEditInno();
    QCoreApplication::processEvents();
    auto level = [editor](int ALine) { return int(editor->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, ALine)); };
    const int base = QsciScintilla::SC_FOLDLEVELBASE, header = QsciScintilla::SC_FOLDLEVELHEADERFLAG;
    const QList<int> expected = {base, base | header, base + 1, base | header, base + 1, (base + 1) | header,
                                 base + 2, base + 2, base + 2, base + 1, (base + 1) | header, base + 2, base + 2};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2((level(i) & (QsciScintilla::SC_FOLDLEVELNUMBERMASK | header)) == expected.at(i), qPrintable(QString::number(i)));
    // [Code] completion offers the script's routines once they were scanned; the hint of a call
    // is the routine's header.
    editor->setCursorPosition(7, 2);
    QTRY_VERIFY(w.Main->Assist()->CompletionAtCaret(editor).Items.contains(QStringLiteral("B")));
    QCOMPARE(w.Main->Assist()->HoverTextAt(editor, int(editor->positionFromLineIndex(10, 10))), QStringLiteral("procedure B;"));
    // Folding a section hides its lines.
    editor->SendScintilla(QsciScintilla::SCI_FOLDLINE, 1UL, long(0) /* contract */);
    QVERIFY(!editor->SendScintilla(QsciScintilla::SCI_GETLINEVISIBLE, 2));
    editor->SendScintilla(QsciScintilla::SCI_FOLDLINE, 1UL, long(1) /* expand */);
    // Typing a header in the middle starts a new section fold there, and the routine below it
    // is no longer in [Code].
    editor->setCursorPosition(4, 0);
    editor->insert(QStringLiteral("[Files]\r\n"));
    QTRY_VERIFY((level(4) & header) != 0);
    QCOMPARE(level(6) & (QsciScintilla::SC_FOLDLEVELNUMBERMASK | header), base + 1);
}

void TestMainAssist::findInFiles_scriptAndIncludes()
{
    const QString include = FDir.filePath(QStringLiteral("part.iss"));
    {
        QFile f(include);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Files]\r\nSource: \"needle.txt\"; DestDir: \"{app}\"\r\n");
    }
    const QString path = FDir.filePath(QStringLiteral("main.iss"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\r\nAppName=Needle\r\n#include \"part.iss\"\r\n#include \"missing.iss\"\r\n");
    }
    TTestWindow w;
    w.Main->resize(1000, 700);
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(path);
    QAction *command = w.Main->Action(QStringLiteral("actFindInFiles"));
    QVERIFY(command && command->isEnabled());
    command->trigger();
    TFindInFilesPanel *panel = w.Main->Assist()->FindPanel();
    QVERIFY(panel->isVisible());
    panel->SearchEdit()->setText(QStringLiteral("needle"));
    QTest::keyClick(panel->SearchEdit(), Qt::Key_Return);
    // Both files, case ignored; the include that is not there is skipped.
    QCOMPARE(panel->Results()->topLevelItemCount(), 2);
    QCOMPARE(panel->Matches().at(0).Line1, 2);
    QVERIFY(panel->Matches().at(0).Path.isEmpty());
    QCOMPARE(QFileInfo(panel->Matches().at(1).Path).fileName(), QStringLiteral("part.iss"));
    SaveShot(w.Main.get(), QStringLiteral("find-in-files"));
    // A bad expression says so instead of finding nothing silently.
    panel->RegexBox()->setChecked(true);
    panel->SearchEdit()->setText(QStringLiteral("needle("));
    panel->Run();
    QCOMPARE(panel->Results()->topLevelItemCount(), 0);
    QVERIFY(panel->findChildren<QLabel *>().size() > 0);
    bool said = false;
    for (QLabel *label : panel->findChildren<QLabel *>())
        said = said || label->text().contains(QStringLiteral("无效的正则表达式"));
    QVERIFY(said);
    // A click on the include's row opens it at the match.
    panel->RegexBox()->setChecked(false);
    panel->SearchEdit()->setText(QStringLiteral("needle"));
    panel->Run();
    QTreeWidget *results = panel->Results();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->topLevelItem(1)).center());
    QsciScintilla *active = w.Main->ActiveSynEdit();
    QVERIFY(active && active != w.Main->SynEditInno());
    int line = -1, index = -1;
    active->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QCOMPARE(active->selectedText(), QStringLiteral("needle"));
}

// Ctrl+Shift+F left the focus in the editor, so the search text went into the
// script; the search field takes it, from the script page and from another.
void TestMainAssist::findInFiles_keysGoToTheSearchField_data()
{
    QTest::addColumn<bool>("fromCodePage");
    QTest::newRow("script page") << false;
    QTest::newRow("code page") << true;
}

void TestMainAssist::findInFiles_keysGoToTheSearchField()
{
    QFETCH(bool, fromCodePage);
    const QString path = FDir.filePath(QStringLiteral("keys.iss"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Setup]\r\nAppName=Needle\r\n[Code]\r\nprocedure A;\r\nbegin\r\nend;\r\n");
    }
    TTestWindow w;
    w.Main->Preferences()->SetLiveCheck(false);
    w.Main->OpenScript(path);
    if (fromCodePage)
        w.Main->SelectPage(TPageId::Code);
    QsciScintilla *editor = fromCodePage ? w.Main->SynEditPascal() : w.Main->SynEditInno();
    w.Focus(editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    const QString script = w.Main->SynEditInno()->text();
    const QString code = w.Main->SynEditPascal()->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // What the command left for later runs before the user's next key.
    QCoreApplication::processEvents();
    TFindInFilesPanel *panel = w.Main->Assist()->FindPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), panel->SearchEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("needle"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(panel->SearchEdit()->text(), QStringLiteral("needle"));
    QCOMPARE(w.Main->SynEditInno()->text(), script);
    QCOMPARE(w.Main->SynEditPascal()->text(), code);
    QCOMPARE(panel->Matches().size(), 1);
}

QTEST_MAIN(TestMainAssist)
#include "tst_MainAssist.moc"
