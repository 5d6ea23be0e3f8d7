/*
 * Exercises EditorCommands and TRoutineLinkController against a real QsciScintilla. The commands
 * covered are comment toggling, block indent and unindent, auto-indent after a line break,
 * go-to-line, GUID insertion, key recognition, routine links and whole-text replacement. The
 * editor reports 0-based lines and indexes through caretOf. The scriptPrefix rule takes a 1-based
 * line, mirroring how the window picks a comment prefix per line. Several tests repeat the
 * window's own wiring, such as calling IndentNewLine from SCN_CHARADDED, so the commands are
 * checked in the order the window uses them.
 */
#include "EditorCommands.h"
#include "RoutineLink.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QRegularExpression>
#include <QtTest>

using namespace EditorCommands;

namespace {

// Caret position as QsciScintilla reports it: both fields are 0-based.
struct TCaret
{
    int Line = 0;
    int Index = 0;
};

TCaret caretOf(const QsciScintilla &AEditor)
{
    TCaret c;
    AEditor.getCursorPosition(&c.Line, &c.Index);
    return c;
}

// The script editor's rule: "//" on body lines of [Code], ";" elsewhere.
QString scriptPrefix(const QStringList &ALines, int ALine1)
{
    bool inCode = false;
    for (int i = 0; i < ALine1 - 1 && i < ALines.size(); ++i) {
        const QString t = ALines.at(i).trimmed();
        if (t.startsWith(u'['))
            inCode = t.compare(QLatin1String("[code]"), Qt::CaseInsensitive) == 0;
    }
    // The target line itself being a header forces ";", even inside [Code].
    const bool header = ALine1 - 1 < ALines.size() && ALines.at(ALine1 - 1).trimmed().startsWith(u'[');
    return inCode && !header ? QStringLiteral("//") : QStringLiteral(";");
}

} // namespace

class TestEditorCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replaceTextIsOneUndoStep_data();
    void replaceTextIsOneUndoStep();
    void commentSelectedScriptLines();
    void commentCaretWalksOnCodeLines();
    void commentSelectionEndingInColumnOne();
    void mixedLinesAreCommented();
    void unindent_data();
    void unindent();
    void indentKeepsSelection();
    void newLineTakesIndentOfLineAbove();
    void goToLine_data();
    void goToLine();
    void guidForm();
    void keys();
    void routineLinkJumps();
};

void TestEditorCommands::commentSelectedScriptLines()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("[Setup]\nAppName=x\n\nAppVersion=1\n[Files]"));
    // The lines are captured once, so every prefix decision reads the text as it was before any
    // toggle.
    const QStringList lines = Lines(&editor);
    auto prefix = [&](int ALine1) { return scriptPrefix(lines, ALine1); };
    editor.setSelection(1, 2, 3, 4);

    ToggleComment(&editor, prefix);
    QCOMPARE(Lines(&editor), (QStringList{"[Setup]", ";AppName=x", "", ";AppVersion=1", "[Files]"}));
    int l1, i1, l2, i2;
    editor.getSelection(&l1, &i1, &l2, &i2);
    QCOMPARE((QList<int>{l1, i1, l2, i2}), (QList<int>{1, 2, 3, 4}));

    // Every non-empty selected line now starts with the prefix, so the second toggle removes it.
    ToggleComment(&editor, prefix);
    QCOMPARE(Lines(&editor), (QStringList{"[Setup]", "AppName=x", "", "AppVersion=1", "[Files]"}));

    // The whole toggle is one undo step.
    ToggleComment(&editor, prefix);
    // A single undo undoes the entire toggle, so every line is back uncommented.
    editor.undo();
    QCOMPARE(Lines(&editor), (QStringList{"[Setup]", "AppName=x", "", "AppVersion=1", "[Files]"}));
}

void TestEditorCommands::commentCaretWalksOnCodeLines()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("[Code]\nbegin\n  x := 1;\nend;"));
    const QStringList lines = Lines(&editor);
    auto prefix = [&](int ALine1) { return scriptPrefix(lines, ALine1); };
    // With no selection, the toggle works on the caret line and then moves the caret one line
    // down, keeping index 3.
    editor.setCursorPosition(1, 3);
    ToggleComment(&editor, prefix);
    QCOMPARE(LineText(&editor, 1), QStringLiteral("//begin"));
    QCOMPARE(caretOf(editor).Line, 2);
    QCOMPARE(caretOf(editor).Index, 3);
    ToggleComment(&editor, prefix);
    QCOMPARE(LineText(&editor, 2), QStringLiteral("//  x := 1;"));
    QCOMPARE(caretOf(editor).Line, 3);

    // The header line itself is outside the body: ";".
    editor.setCursorPosition(0, 0);
    ToggleComment(&editor, prefix);
    QCOMPARE(LineText(&editor, 0), QStringLiteral(";[Code]"));

    // On the last line the caret stays.
    editor.setCursorPosition(3, 0);
    // This overload takes a fixed prefix instead of a per-line rule.
    ToggleComment(&editor, QStringLiteral("//"));
    QCOMPARE(LineText(&editor, 3), QStringLiteral("//end;"));
    QCOMPARE(caretOf(editor).Line, 3);
}

void TestEditorCommands::commentSelectionEndingInColumnOne()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("a\nb\nc"));
    editor.setSelection(0, 0, 2, 0);
    ToggleComment(&editor, QStringLiteral("//"));
    QCOMPARE(Lines(&editor), (QStringList{"//a", "//b", "c"}));
}

void TestEditorCommands::mixedLinesAreCommented()
{
    // One uncommented line makes the command comment every line; a prefix
    // that is not at column 1 does not count.
    QsciScintilla editor;
    editor.setText(QStringLiteral("//a\n  //b\n//c"));
    editor.setSelection(0, 0, 2, 3);
    ToggleComment(&editor, QStringLiteral("//"));
    QCOMPARE(Lines(&editor), (QStringList{"////a", "//  //b", "////c"}));
    ToggleComment(&editor, QStringLiteral("//"));
    QCOMPARE(Lines(&editor), (QStringList{"//a", "  //b", "//c"}));
}

void TestEditorCommands::unindent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QString>("expected");
    // Unindent removes up to tabWidth columns of leading whitespace: six blanks at width 4 leave
    // two. An indent shorter than the width, or a tab followed by two blanks, is removed entirely.
    QTest::newRow("six blanks, width 4") << "      x" << 4 << "  x";
    QTest::newRow("two blanks, width 4") << "  x" << 4 << "x";
    QTest::newRow("tab and blanks") << "\t  x" << 4 << "x";
    QTest::newRow("no indent") << "x" << 2 << "x";
    QTest::newRow("exactly one indent") << "  x" << 2 << "x";
}

void TestEditorCommands::unindent()
{
    QFETCH(QString, line);
    QFETCH(int, tabWidth);
    QFETCH(QString, expected);
    QsciScintilla editor;
    editor.setText(line + QStringLiteral("\nnext"));
    editor.setCursorPosition(0, 0);
    BlockUnindent(&editor, tabWidth);
    QCOMPARE(LineText(&editor, 0), expected);
    QCOMPARE(LineText(&editor, 1), QStringLiteral("next"));
}

void TestEditorCommands::indentKeepsSelection()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("a\n b\nc\nd"));
    editor.setSelection(2, 1, 0, 0); // anchor below the caret
    BlockIndent(&editor, 3);
    QCOMPARE(Lines(&editor), (QStringList{"   a", "    b", "   c", "d"}));
    QCOMPARE(caretOf(editor).Line, 0);
    QCOMPARE(caretOf(editor).Index, 0);
    editor.undo();
    QCOMPARE(Lines(&editor), (QStringList{"a", " b", "c", "d"}));
}

void TestEditorCommands::newLineTakesIndentOfLineAbove()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("begin\n\t  x := 1;"));
    editor.setCursorPosition(1, 11);
    // The editor must be shown and focused so that the simulated Return key reaches it through the
    // viewport.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    // The window calls IndentNewLine when a line break was typed.
    int added = 0;
    connect(&editor, &QsciScintillaBase::SCN_CHARADDED, this, [&](int ACh) {
        if (IsLineBreakAdded(&editor, ACh)) {
            ++added;
            IndentNewLine(&editor);
        }
    });
    QTest::keyClick(editor.viewport(), Qt::Key_Return);
    QCOMPARE(added, 1);
    // The new line copies the tab-and-blanks indent of the line above. The caret lands after those
    // three characters, and typed text follows them.
    QCOMPARE(LineText(&editor, 2), QStringLiteral("\t  "));
    QCOMPARE(caretOf(editor).Line, 2);
    QCOMPARE(caretOf(editor).Index, 3);
    QTest::keyClicks(editor.viewport(), QStringLiteral("y"));
    QCOMPARE(LineText(&editor, 2), QStringLiteral("\t  y"));
}

void TestEditorCommands::goToLine_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("line");
    QTest::newRow("number") << "3" << true << 2;
    QTest::newRow("blanks around") << " 4 " << true << 3;
    QTest::newRow("beyond the text") << "99" << true << 4;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("minus one") << "-1" << false << 1;
    QTest::newRow("letters") << "abc" << false << 1;
    QTest::newRow("empty") << "" << false << 1;
}

void TestEditorCommands::goToLine()
{
    QFETCH(QString, answer);
    QFETCH(bool, moved);
    QFETCH(int, line);
    QsciScintilla editor;
    editor.setText(QStringLiteral("a\nbb\nccc\ndddd\ne"));
    editor.setCursorPosition(1, 2);
    QCOMPARE(ApplyGoToLineAnswer(&editor, answer), moved);
    QCOMPARE(caretOf(editor).Line, line);
}

void TestEditorCommands::guidForm()
{
    const QString a = NewGuidText();
    const QString b = NewGuidText();
    // The GUID must be upper-case hex in 8-4-4-4-12 groups inside braces. Two calls must give
    // different values.
    const QRegularExpression form(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != b);

    QsciScintilla editor;
    editor.setText(QStringLiteral("AppId=OLD"));
    // The selected text OLD is replaced, so everything after "AppId=" must be the GUID alone.
    editor.setSelection(0, 6, 0, 9);
    InsertGuid(&editor);
    QVERIFY(form.match(LineText(&editor, 0).mid(6)).hasMatch());
}

void TestEditorCommands::keys()
{
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::ControlModifier);
    QKeyEvent keypadSlash(QEvent::KeyPress, Qt::Key_Slash, Qt::ControlModifier | Qt::KeypadModifier);
    QKeyEvent plainSlash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier);
    QKeyEvent ctrlShiftSlash(QEvent::KeyPress, Qt::Key_Slash, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+/ counts as the comment key whether or not it comes from the keypad, but adding Shift
    // rules it out.
    QVERIFY(IsCommentKey(&slash));
    QVERIFY(IsCommentKey(&keypadSlash));
    QVERIFY(!IsCommentKey(&plainSlash));
    QVERIFY(!IsCommentKey(&ctrlShiftSlash));
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Keypad Enter with Ctrl is recognised as Ctrl+Enter, while a plain Return is not.
    QVERIFY(IsCtrlEnterKey(&ctrlEnter));
    QVERIFY(!IsCtrlEnterKey(&enter));
}

void TestEditorCommands::routineLinkJumps()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("procedure Helper;\nbegin\nend;\n\nprocedure Main;\nbegin\n  Helper;\n  Missing;\nend;"));
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QStringList navigator{QStringLiteral("Helper"), QStringLiteral("Main"), QStringLiteral("Missing")};
    // The controller asks the lambda for the navigator names each time it needs them, so a test
    // can change navigator between moves.
    TRoutineLinkController link(&editor, [&] { return navigator; });
    auto pointAt = [&](int ALine, int AIndex) {
        const long pos = editor.positionFromLineIndex(ALine, AIndex);
        // Converts a line and index to viewport pixels, adding 2 so the point falls inside the
        // character rather than on its edge.
        return QPoint(int(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2,
                      int(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2);
    };
    editor.setCursorPosition(6, 0);

    // Without Ctrl nothing is a link.
    link.MouseMoved(pointAt(6, 3), Qt::NoModifier);
    QVERIFY(link.CodeLink().isEmpty());
    QCOMPARE(editor.viewport()->cursor().shape(), Qt::IBeamCursor);

    link.MouseMoved(pointAt(6, 3), Qt::ControlModifier);
    QCOMPARE(link.CodeLink(), QStringLiteral("Helper"));
    QCOMPARE(editor.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link.LeftButtonReleased());
    QCOMPARE(caretOf(editor).Line, 0);
    QCOMPARE(caretOf(editor).Index, 0);
    QCOMPARE(editor.viewport()->cursor().shape(), Qt::IBeamCursor);

    // A word that is not a navigator item is no link.
    link.MouseMoved(pointAt(5, 1), Qt::ControlModifier);
    QVERIFY(link.CodeLink().isEmpty());
    // A navigator item no longer in the code does nothing.
    editor.setCursorPosition(7, 0);
    link.MouseMoved(pointAt(7, 4), Qt::ControlModifier);
    QCOMPARE(link.CodeLink(), QStringLiteral("Missing"));
    QVERIFY(!link.LeftButtonReleased());
    QCOMPARE(caretOf(editor).Line, 7);
}

void TestEditorCommands::replaceTextIsOneUndoStep_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each row changes the text in a different spot: a middle line, the end, line-break kinds,
    // multi-byte characters, a change inside one character, and an empty start or end. The
    // replacement has to handle each of these.
    QTest::newRow("a line removed") << QStringLiteral("[A]\r\none\r\ntwo\r\n") << QStringLiteral("[A]\r\ntwo\r\n");
    QTest::newRow("a line added at the end") << QStringLiteral("[A]\r\n") << QStringLiteral("[A]\r\nx\r\n");
    QTest::newRow("line break kinds at the edge") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("multi-byte characters") << QStringLiteral("中文一\r\n中文二") << QStringLiteral("中文三\r\n中文二");
    QTest::newRow("surrogate pair changed in its low half")
        << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QString::fromUtf8("x\xF0\x9F\x98\x81y");
    QTest::newRow("from empty") << QString() << QStringLiteral("[Setup]\r\n");
    QTest::newRow("to empty") << QStringLiteral("[Setup]\r\n") << QString();
}

void TestEditorCommands::replaceTextIsOneUndoStep()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QsciScintilla editor;
    // UTF-8 mode stores the multi-byte rows as UTF-8 in the editor.
    editor.setUtf8(true);
    editor.setText(before);
    // Clearing the undo buffer keeps setText from being undoable. After one undo, an empty undo
    // history then proves the replacement was exactly one step.
    editor.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    EditorCommands::ReplaceTextUndoable(&editor, after);
    QCOMPARE(editor.text(), after);
    editor.undo();
    QCOMPARE(editor.text(), before);
    QVERIFY(!editor.isUndoAvailable());
}

QTEST_MAIN(TestEditorCommands)
#include "tst_EditorCommands.moc"
