// The main window's text editing: navigators, [Code] commits and lookups, comment
// toggles and the new-line indent, on a real window with a real script.
#include <QAction>
#include <QListWidget>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "NavBar.h"
#include "RoutineLink.h"
#include "TestPrompts.h"

namespace {

const char *const CScript =
    "[Setup]\r\n"                      // 1
    "AppName=Demo\r\n"                 // 2
    "; one\r\n"                        // 3
    "AppVersion=1.0\r\n"               // 4
    "\r\n"                             // 5
    "DefaultDirName={pf}\\Demo\r\n"    // 6
    "\r\n"                             // 7
    "[Code]\r\n"                       // 8
    "procedure Foo; forward;\r\n"      // 9
    "function IsAdmin: Boolean;\r\n"   // 10
    "begin\r\n"                        // 11
    "  Result := True;\r\n"            // 12
    "end;\r\n"                         // 13
    "procedure Foo;\r\n"               // 14
    "begin\r\n"                        // 15
    "end;\r\n";                        // 16

// Writes CScript into a fresh temporary folder, opens a real main window on that file with
// scripted prompts, sizes it to 1000x700 and shows it, so each test starts from the same document.
struct TWindow
{
    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TfrmMain> Main;
    // Not owned: it points into the prompts object that Main owns once SetPrompts has taken it,
    // and it lives only as long as Main.
    TScriptedPrompts *Prompts = nullptr;

    TWindow()
    {
        Path = Dir.filePath(QStringLiteral("text.iss"));
        QFile f(Path);
        if (f.open(QIODevice::WriteOnly))
            f.write(CScript);
        f.close();
        Main = std::make_unique<TfrmMain>(QStringList{Path});
        auto prompts = std::make_unique<TScriptedPrompts>();
        // The raw pointer must be taken before the move, because afterwards the unique_ptr is
        // empty.
        Prompts = prompts.get();
        Main->SetPrompts(std::move(prompts));
        Main->resize(1000, 700);
        Main->show();
        QCoreApplication::processEvents();
    }
    // Clearing the changed flag before Main is destroyed keeps edits made by a test from raising
    // the unsaved-changes question during teardown.
    ~TWindow() { Main->SelectedScript()->SetChanged(false); }

    QsciScintilla *Script() const { return Main->SynEditInno(); }
    QsciScintilla *Code() const { return Main->SynEditPascal(); }
    // Shows APage the way a click on its navigation button does.
    void ShowPage(TPageId APage)
    {
        // Each button's tag is mapped through PageOfTag, and only a button whose page matches
        // APage is clicked, so a page with no button is silently not shown.
        for (TNavButton *b : Main->BevelButtons())
            if (const TPageDef *def = PageOfTag(b->Tag()); def && def->Id == APage)
                b->click();
        QCoreApplication::processEvents();
    }
    QStringList CodeBody() const
    {
        QStringList body;
        // Reads the document's committed [Code] body, not the code editor's text, so tests can
        // tell an edit from a commit.
        Main->SelectedScript()->SectionStrings(QStringLiteral("[code]"), body);
        return body;
    }
    QString SavedText() const
    {
        // Reads the file from disk as UTF-8 to prove what a save wrote, and gives an empty string
        // if the file cannot be opened.
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

QStringList itemTexts(const QListWidget *AList)
{
    QStringList texts;
    for (int i = 0; i < AList->count(); ++i)
        texts << AList->item(i)->text();
    return texts;
}

// Formats each entry as "Name@Line", so a whole lookup result compares as one string list.
QStringList namesAndLines(const TNamedLineList &AList)
{
    QStringList out;
    for (const TNamedLine &n : AList)
        out << QStringLiteral("%1@%2").arg(n.Name).arg(n.Line);
    return out;
}

} // namespace

class TestMainText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts from an empty data folder, so preferences written by one test do not leak
    // into the next.
    void init() { ResetDataFolder(); }
    void navigatorsFollowTyping();
    void routineNavigatorClickJumps();
    void codeLookupsFollowTheDocument();
    void codeEditorCommitsOnPageChangeAndSave();
    void scriptEditorCodeWinsAtBuildAndSave();
    void commentToggle_data();
    void commentToggle();
    void newLineIndentOnlyInCode();
    void routineLinkJumpsInCodeEditor();
    void codePageCommands();
};

void TestMainText::navigatorsFollowTyping()
{
    TWindow w;
    QListWidget *sections = w.Main->ListInnoSections();
    // Both navigators fill some time after the window opens, hence the retrying compare; routines
    // come out as Foo before IsAdmin, not in script order.
    QTRY_COMPARE_WITH_TIMEOUT(itemTexts(sections), (QStringList{QStringLiteral("Setup"), QStringLiteral("Code")}), 1500);
    QTRY_COMPARE_WITH_TIMEOUT(itemTexts(w.Main->ListInnoCodeFunctions()),
                              (QStringList{QStringLiteral("Foo"), QStringLiteral("IsAdmin")}), 1500);
    // Status field 2 is empty while the document is unchanged.
    QCOMPARE(w.Main->StatusText(2), QString());

    // Typing marks the document changed at once; the navigator follows within a second.
    w.Script()->setFocus();
    w.Script()->setCursorPosition(6, 0);
    QTest::keyClicks(w.Script(), QStringLiteral("[Tasks]"));
    QTest::keyClick(w.Script(), Qt::Key_Return);
    QCOMPARE(w.Main->StatusText(2), QStringLiteral("已修改"));
    QVERIFY(w.Main->Action(QStringLiteral("actSaveScript"))->isEnabled());
    // Script lines are indexed from 0 and held without their CRLF.
    QCOMPARE(w.Main->SelectedScript()->Script().Strings(6), QStringLiteral("[Tasks]"));
    // The rebuild flag is already set at this point, while the section list still shows the old
    // entries until the retry below.
    QVERIFY(w.Main->RebuildSectionsFlag());
    QTRY_COMPARE_WITH_TIMEOUT(itemTexts(sections),
                              (QStringList{QStringLiteral("Setup"), QStringLiteral("Tasks"), QStringLiteral("Code")}), 1500);
    // The caret (line 8 now) lies in the [Tasks] section.
    QCOMPARE(sections->currentRow(), 1);
    QCOMPARE(sections->item(2)->data(Qt::UserRole).toInt(), 9);
}

void TestMainText::routineNavigatorClickJumps()
{
    TWindow w;
    QListWidget *routines = w.Main->ListInnoCodeFunctions();
    QTRY_COMPARE_WITH_TIMEOUT(routines->count(), 2, 1500);
    // Foo is declared forward first and listed once, at its body.
    QCOMPARE(routines->item(0)->data(Qt::UserRole).toInt(), 14);
    QListWidgetItem *isAdmin = routines->item(1);
    QTest::mouseClick(routines->viewport(), Qt::LeftButton, {}, routines->visualItemRect(isAdmin).center());
    int line = -1, index = -1;
    w.Script()->getCursorPosition(&line, &index);
    QCOMPARE(line, 9);
    QCOMPARE(index, 0);
    // The view scrolls so that the target sits five lines below the top of the view, not on the
    // first visible line.
    QCOMPARE(w.Script()->firstVisibleLine(), 4);
    // Row 1 is Code, because the jump moved the caret into [Code].
    QCOMPARE(w.Main->ListInnoSections()->currentRow(), 1);

    // The code page's navigator jumps in the code editor.
    w.ShowPage(TPageId::Code);
    QListWidget *codeList = w.Main->JvImageListBox1();
    QTRY_COMPARE_WITH_TIMEOUT(itemTexts(codeList), (QStringList{QStringLiteral("Foo"), QStringLiteral("IsAdmin")}), 1500);
    QTest::mouseClick(codeList->viewport(), Qt::LeftButton, {}, codeList->visualItemRect(codeList->item(0)).center());
    w.Code()->getCursorPosition(&line, &index);
    QCOMPARE(line, 5);
}

void TestMainText::codeLookupsFollowTheDocument()
{
    TWindow w;
    TNamedLineList list;
    w.Main->ListCheckFunctions(list);
    QCOMPARE(namesAndLines(list), QStringList{QStringLiteral("IsAdmin@2")});
    w.Main->ListCodeProcedures(list);
    // Foo appears once and at its body, 14 - 8 = 6; the forward declaration is not listed.
    QCOMPARE(namesAndLines(list), QStringList{QStringLiteral("Foo@6")});

    // A procedure added in the script editor is offered although the code page was not
    // shown since (the entry editors are opened from the list pages).
    w.Script()->append(QStringLiteral("procedure Bar;\r\nbegin\r\nend;\r\n"));
    w.ShowPage(TPageId::Files);
    w.Main->ListCodeProcedures(list);
    QCOMPARE(namesAndLines(list), (QStringList{QStringLiteral("Foo@6"), QStringLiteral("Bar@9")}));
}

void TestMainText::codeEditorCommitsOnPageChangeAndSave()
{
    TWindow w;
    w.ShowPage(TPageId::Code);
    // text(0) includes the line ending, which shows that the code editor's first line is the first
    // body line.
    QCOMPARE(w.Code()->text(0), QStringLiteral("procedure Foo; forward;\r\n"));
    // Snapshot of the committed body, taken to show that editing the code editor alone does not
    // change it.
    const QStringList before = w.CodeBody();
    w.Code()->selectAll();
    w.Code()->replaceSelectedText(QStringLiteral("procedure Bar;\r\nbegin\r\nend;"));
    // The changed flag is set at once, even though the body is not committed yet.
    QVERIFY(w.Main->SelectedScript()->Changed());
    // Not a commit point yet.
    QCOMPARE(w.CodeBody(), before);

    // Ctrl+S on the code page saves the edited code.
    QTest::keySequence(w.Main.get(), QKeySequence::Save);
    QCoreApplication::processEvents();
    // The whole body was replaced, and the save wrote it back under the header with a CRLF added
    // after the last "end;".
    QVERIFY(w.SavedText().contains(QStringLiteral("[Code]\r\nprocedure Bar;\r\nbegin\r\nend;\r\n")));
    QVERIFY(!w.SavedText().contains(QStringLiteral("IsAdmin")));

    // The leading CRLF puts Baz on its own line rather than after "end;".
    w.Code()->append(QStringLiteral("\r\nprocedure Baz;"));
    w.ShowPage(TPageId::Files);
    // Leaving the code page commits the editor, and the body now ends with an empty entry after
    // Baz.
    QCOMPARE(w.CodeBody(), (QStringList{QStringLiteral("procedure Bar;"), QStringLiteral("begin"), QStringLiteral("end;"),
                                        QStringLiteral("procedure Baz;"), QString()}));
}

void TestMainText::scriptEditorCodeWinsAtBuildAndSave()
{
    TWindow w;
    // The code editor holds the [Code] body since opening; now the script editor changes it.
    w.ShowPage(TPageId::Code);
    w.ShowPage(TPageId::Script);
    // Columns 0 to 17 cover all of "  Result := True;" (two spaces plus fifteen characters) but
    // not its CRLF.
    w.Script()->setSelection(11, 0, 11, 17);
    w.Script()->replaceSelectedText(QStringLiteral("  Result := False;"));
    w.ShowPage(TPageId::Files);
    // What a build does first.
    w.Main->CommitCodeEditor();
    QVERIFY(w.CodeBody().contains(QStringLiteral("  Result := False;")));
    w.Main->DoSave();
    QVERIFY(w.SavedText().contains(QStringLiteral("  Result := False;")));
    // Shown again, the code page takes the new text.
    w.ShowPage(TPageId::Code);
    QVERIFY(w.Code()->text().contains(QStringLiteral("Result := False;")));
}

void TestMainText::commentToggle_data()
{
    QTest::addColumn<bool>("byKey");
    // Each row runs the same checks once through the action and once through the Ctrl+/ shortcut.
    QTest::newRow("command") << false;
    QTest::newRow("ctrl+slash") << true;
}

void TestMainText::commentToggle()
{
    QFETCH(bool, byKey);
    TWindow w;
    QsciScintilla *editor = w.Script();
    editor->setFocus();
    auto toggle = [&] {
        if (byKey)
            QTest::keyClick(editor, Qt::Key_Slash, Qt::ControlModifier);
        else
            w.Main->Action(QStringLiteral("actComment"))->trigger();
    };
    // A live reference to the document's lines, so each check sees the result of the toggle just
    // made.
    TInnoScriptLines &lines = w.Main->SelectedScript()->Script();
    // Three lines outside [Code] with a blank one between.
    editor->setSelection(3, 0, 5, 3);
    toggle();
    QCOMPARE(lines.Strings(3), QStringLiteral(";AppVersion=1.0"));
    QCOMPARE(lines.Strings(4), QString());
    QCOMPARE(lines.Strings(5), QStringLiteral(";DefaultDirName={pf}\\Demo"));
    // A second toggle on the same selection strips the ";" that the first one added.
    toggle();
    QCOMPARE(lines.Strings(3), QStringLiteral("AppVersion=1.0"));
    QCOMPARE(lines.Strings(4), QString());
    QCOMPARE(lines.Strings(5), QStringLiteral("DefaultDirName={pf}\\Demo"));

    // A [Code] line takes "//" and the caret walks down.
    editor->setCursorPosition(10, 2);
    toggle();
    QCOMPARE(lines.Strings(10), QStringLiteral("//begin"));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 11);
    toggle();
    QCOMPARE(lines.Strings(11), QStringLiteral("//  Result := True;"));

    // Selecting across the [Code] header keeps each line's own prefix.
    editor->setSelection(6, 0, 8, 4);
    toggle();
    QCOMPARE(lines.Strings(7), QStringLiteral(";[Code]"));
    QCOMPARE(lines.Strings(8), QStringLiteral("//procedure Foo; forward;"));
}

void TestMainText::newLineIndentOnlyInCode()
{
    TWindow w;
    QsciScintilla *editor = w.Script();
    editor->setFocus();
    // Inside [Code]: the new line takes the indent of the line above.
    editor->setCursorPosition(11, editor->text(11).length() - 2);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(12), QStringLiteral("  \r\n"));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(index, 2);
    // Outside [Code]: no indent.
    editor->setCursorPosition(1, 0);
    // Gives "AppName=Demo" a two-blank indent that a new line must not copy outside [Code].
    editor->insert(QStringLiteral("  "));
    editor->setCursorPosition(1, editor->text(1).length() - 2);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(2), QStringLiteral("\r\n"));
    // The code editor indents every new line.
    w.ShowPage(TPageId::Code);
    w.Code()->setFocus();
    w.Code()->setCursorPosition(3, w.Code()->text(3).length() - 2);
    QTest::keyClick(w.Code(), Qt::Key_Return);
    QCOMPARE(w.Code()->text(4), QStringLiteral("  \r\n"));
}


void TestMainText::routineLinkJumpsInCodeEditor()
{
    TWindow w;
    w.ShowPage(TPageId::Code);
    // The code navigator must list both routines before the hovering starts.
    QTRY_COMPARE_WITH_TIMEOUT(w.Main->JvImageListBox1()->count(), 2, 1500);
    QsciScintilla *code = w.Code();
    code->setCursorPosition(0, 0);
    // Converts a line and column of the code editor into a point inside that character through
    // Scintilla's position messages; the +2 keeps the point off the cell edge.
    auto pointOf = [code](int ALine, int AIndex) {
        const long pos = code->positionFromLineIndex(ALine, AIndex);
        return QPoint(int(code->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                      int(code->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
    };
    TRoutineLinkController *link = w.Main->RoutineLink();
    QVERIFY(link);
    // "begin" is no routine; "Foo" is, and its body is the link's target.
    link->MouseMoved(pointOf(2, 1), Qt::ControlModifier);
    QCOMPARE(link->CodeLink(), QString());
    // Column 11 of "procedure Foo; forward;" falls inside "Foo".
    link->MouseMoved(pointOf(0, 11), Qt::ControlModifier);
    QCOMPARE(link->CodeLink(), QStringLiteral("Foo"));
    QVERIFY(link->LeftButtonReleased());
    int line = -1, index = -1;
    code->getCursorPosition(&line, &index);
    QCOMPARE(line, 5);
    // Without Ctrl, hovering the same word clears the link.
    link->MouseMoved(pointOf(0, 11), Qt::NoModifier);
    QCOMPARE(link->CodeLink(), QString());
}

void TestMainText::codePageCommands()
{
    TWindow w;
    // The text commands have their handlers; none says it is not available.
    using enum TCommandId;
    // Each command in the list must have a handler bound; the command's name is the failure
    // message.
    for (TCommandId id : {actFind, actFindNext, actReplace, actGotoLine, actInsertGuid, actBlockIndent, actBlockUnindent,
                          actComment})
        QVERIFY2(w.Main->Commands()->IsBound(id), CommandDef(id).Name);
    // The tab indent of 4 sets how far block indent shifts the lines.
    w.Main->Preferences()->SetTabIndent(4);
    w.ShowPage(TPageId::Code);
    QsciScintilla *code = w.Code();
    code->setSelection(2, 0, 3, 1);
    w.Main->Action(QStringLiteral("actBlockIndent"))->trigger();
    QCOMPARE(code->text(2), QStringLiteral("    begin\r\n"));
    // Each line gains four blanks: "begin" goes from 0 to 4, and "Result" from 2 to 6.
    QCOMPARE(code->text(3), QStringLiteral("      Result := True;\r\n"));
    w.Main->Action(QStringLiteral("actBlockUnindent"))->trigger();
    w.Main->Action(QStringLiteral("actBlockUnindent"))->trigger();
    // After two unindents both lines reach column 0: "begin" stops there, and "Result" also loses
    // its original two blanks.
    QCOMPARE(code->text(2), QStringLiteral("begin\r\n"));
    QCOMPARE(code->text(3), QStringLiteral("Result := True;\r\n"));
    QVERIFY(w.Main->Action(QStringLiteral("actUndo"))->isEnabled());

    // F3 searches forwards with the remembered text, whatever direction was chosen.
    w.Main->SearchState().SearchText = QStringLiteral("end;");
    // The direction flag is set to backwards so the test can show that F3 ignores it.
    w.Main->SearchState().Backwards = true;
    code->setCursorPosition(0, 0);
    w.Main->Action(QStringLiteral("actFindNext"))->trigger();
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    code->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    QCOMPARE(lineFrom, 4);
    QCOMPARE(code->selectedText(), QStringLiteral("end;"));
    // Copy becomes enabled because the find left a selection.
    QVERIFY(w.Main->Action(QStringLiteral("actCopy"))->isEnabled());

    w.Main->Action(QStringLiteral("actInsertGuid"))->trigger();
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                .match(code->text(4).trimmed())
                .hasMatch());
    QVERIFY(w.Prompts->Infos.isEmpty());
}

QTEST_MAIN(TestMainText)
#include "tst_MainText.moc"
