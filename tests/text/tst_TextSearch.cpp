/*
 * Tests the TextSearch functions on a QsciScintilla. InitialSearchText picks the starting search
 * text, and DoSearch and FindNext search or replace using the options carried in a
 * TTextSearchState. The tests cover caret placement, whole-word and case rules, replace counts
 * with single-step undo, regular expressions and the ten-entry history. ShowSearchDialog is driven
 * by a callback that fills in the dialog and accepts or rejects it in place of a user. A final
 * test checks the dialogs' captions and defaults and saves screenshots.
 */
#include "TextSearch.h"
#include "TextSearchDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using TextSearch::TResult;

namespace {

QString selectionOf(const QsciScintilla &AEditor)
{
    return AEditor.selectedText();
}

// Reads the caret line; caretIndex below reads the index within the line from the same call.
int caretLine(const QsciScintilla &AEditor)
{
    int line = 0, index = 0;
    AEditor.getCursorPosition(&line, &index);
    return line;
}

int caretIndex(const QsciScintilla &AEditor)
{
    int line = 0, index = 0;
    AEditor.getCursorPosition(&line, &index);
    return index;
}

// Accepts the dialog after AFill changed it, as a user pressing OK would.
std::function<int(TTextSearchDialog &)> answer(std::function<void(TTextSearchDialog &)> AFill)
{
    // Wraps a filler into the runner ShowSearchDialog takes. accept() sets the result to Accepted,
    // which is returned as if the dialog had been closed with OK. A null AFill just accepts.
    return [AFill](TTextSearchDialog &ADialog) {
        if (AFill)
            AFill(ADialog);
        ADialog.accept();
        return ADialog.result();
    };
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialSearchText_data();
    void initialSearchText();
    void findNextGoesForward();
    void findBackwards();
    void notFoundCollapsesSelection_data();
    void notFoundCollapsesSelection();
    void replaceFromCaretAndWholeText_data();
    void replaceFromCaretAndWholeText();
    void regularExpressions();
    void historyKeepsTenNewestFirst();
    void dialogRoundTrip();
    void cancelChangesNothing();
    void dialogControlsAndScreenshots();
};

void TestTextSearch::initialSearchText_data()
{
    QTest::addColumn<QList<int>>("selection"); // line, index, line, index; empty: caret only
    QTest::addColumn<QString>("expected");
    // "My  Program" has two spaces, so indices 4 to 11 select exactly "Program".
    QTest::newRow("one-line selection") << QList<int>{0, 4, 0, 11} << "Program";
    // A selection over two lines is not used; the caret ends at (1,3), inside "Source".
    QTest::newRow("two-line selection uses the word at the caret") << QList<int>{0, 4, 1, 3} << "Source";
    QTest::newRow("caret in a word") << QList<int>{1, 2} << "Source";
    // Index 3 falls between the two spaces, so there is no word and the text is empty.
    QTest::newRow("no word at the caret") << QList<int>{0, 3} << "";
}

void TestTextSearch::initialSearchText()
{
    QFETCH(QList<int>, selection);
    QFETCH(QString, expected);
    QsciScintilla editor;
    editor.setText(QStringLiteral("My  Program\nSource: x"));
    // Four values make a selection and two just place the caret.
    if (selection.size() == 4)
        editor.setSelection(selection[0], selection[1], selection[2], selection[3]);
    else
        editor.setCursorPosition(selection[0], selection[1]);
    QCOMPARE(TextSearch::InitialSearchText(&editor), expected);
}

void TestTextSearch::findNextGoesForward()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("Foo foo\nFOO food"));
    TTextSearchState state;
    state.SearchText = QStringLiteral("foo");
    state.SearchFromCaret = false;
    editor.setCursorPosition(1, 2);
    // Not from the caret: the first match of the text.
    QCOMPARE(TextSearch::DoSearch(&editor, false, false, state, false), TResult::Found);
    QCOMPARE(caretLine(editor), 0);
    QCOMPARE(caretIndex(editor), 3);
    state.SearchFromCaret = true;
    // From index 3 the next match is "foo" at 4..7.
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::Found);
    QCOMPARE(caretIndex(editor), 7);

    state.WholeWords = true;
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::Found);
    QCOMPARE(caretLine(editor), 1);
    QCOMPARE(selectionOf(editor), QStringLiteral("FOO"));
    // After "FOO" the only candidate left is "food", which fails the whole-word rule.
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::NotFound); // "food" is not a whole word

    state.WholeWords = false;
    // Case-sensitive from the start, "Foo" and "FOO" are skipped, giving "foo" ending at 7. The
    // next match is "foo" inside "food" at (1,4..7), since whole words are off again.
    state.CaseSensitive = true;
    editor.setCursorPosition(0, 0);
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::Found);
    QCOMPARE(caretIndex(editor), 7);
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::Found);
    QCOMPARE(caretLine(editor), 1);
    QCOMPARE(caretIndex(editor), 7);
}

void TestTextSearch::findBackwards()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("ab ab ab"));
    TTextSearchState state;
    state.SearchText = QStringLiteral("ab");
    editor.setCursorPosition(0, 8);
    // Backwards from index 8 the matches come at 6, 3 and 0, with the caret placed at each match's
    // start.
    QCOMPARE(TextSearch::DoSearch(&editor, false, true, state, false), TResult::Found);
    QCOMPARE(caretIndex(editor), 6);
    QCOMPARE(TextSearch::DoSearch(&editor, false, true, state, false), TResult::Found);
    QCOMPARE(caretIndex(editor), 3);
    QCOMPARE(TextSearch::DoSearch(&editor, false, true, state, false), TResult::Found);
    QCOMPARE(caretIndex(editor), 0);
    // Nothing lies before index 0, so the search reports NotFound.
    QCOMPARE(TextSearch::DoSearch(&editor, false, true, state, false), TResult::NotFound);
}

void TestTextSearch::notFoundCollapsesSelection_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("forwards: onto the end") << false << 9;
    QTest::newRow("backwards: onto the start") << true << 2;
}

void TestTextSearch::notFoundCollapsesSelection()
{
    QFETCH(bool, backwards);
    QFETCH(int, expectedIndex);
    QsciScintilla editor;
    editor.setText(QStringLiteral("one two three"));
    editor.setSelection(0, 2, 0, 9);
    TTextSearchState state;
    state.SearchText = QStringLiteral("missing");
    // A failed search drops the selection 2..9, moving the caret to its end when searching
    // forwards and to its start when searching backwards, and leaves the text unchanged.
    QCOMPARE(TextSearch::DoSearch(&editor, false, backwards, state, false), TResult::NotFound);
    QVERIFY(!editor.hasSelectedText());
    QCOMPARE(caretIndex(editor), expectedIndex);
    QCOMPARE(editor.text(), QStringLiteral("one two three"));
}

void TestTextSearch::replaceFromCaretAndWholeText_data()
{
    QTest::addColumn<bool>("fromCaret");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("from the caret on") << true << false << "a a a\na b b" << 2;
    QTest::newRow("whole text") << false << false << "b b b\nb b b" << 6;
    QTest::newRow("backwards from the caret") << true << true << "b b b\nb a a" << 4;
}

void TestTextSearch::replaceFromCaretAndWholeText()
{
    QFETCH(bool, fromCaret);
    QFETCH(bool, backwards);
    QFETCH(QString, expected);
    QFETCH(int, count);
    QsciScintilla editor;
    editor.setText(QStringLiteral("a a a\na a a"));
    editor.setCursorPosition(1, 1);
    TTextSearchState state;
    state.SearchText = QStringLiteral("a");
    state.ReplaceText = QStringLiteral("b");
    state.SearchFromCaret = fromCaret;
    int replaced = 0;
    QCOMPARE(TextSearch::DoSearch(&editor, true, backwards, state, false, &replaced), TResult::Found);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(replaced, count);
    // One undo step restores everything.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("a a a\na a a"));
}

void TestTextSearch::regularExpressions()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("Name: \"中文 x1\"; Flags: y22\nName: z333"));
    TTextSearchState state;
    state.RegularExpression = true;
    state.SearchFromCaret = false;
    // "$1" brings back the captured digits. "x1", "y22" and "z333" match, giving 3 replacements,
    // while letters followed by ":" or a space do not match.
    state.SearchText = QStringLiteral("[a-z](\\d+)");
    state.ReplaceText = QStringLiteral("<$1>");
    int replaced = 0;
    QCOMPARE(TextSearch::DoSearch(&editor, true, false, state, false, &replaced), TResult::Found);
    QCOMPARE(replaced, 3);
    QCOMPARE(editor.text(), QStringLiteral("Name: \"中文 <1>\"; Flags: <22>\nName: <333>"));

    // Positions after non-ASCII text are right.
    state.SearchText = QStringLiteral("<\\d+>");
    QCOMPARE(TextSearch::DoSearch(&editor, false, false, state, false), TResult::Found);
    // The first match lies after the two Chinese characters, so wrong offset handling would select
    // other text.
    QCOMPARE(selectionOf(editor), QStringLiteral("<1>"));

    state.SearchText = QStringLiteral("(unclosed");
    const QString before = editor.text();
    // The unclosed group is reported as InvalidExpression, and even in replace mode nothing is
    // edited.
    QCOMPARE(TextSearch::DoSearch(&editor, true, false, state, false), TResult::InvalidExpression);
    QCOMPARE(editor.text(), before);
}

void TestTextSearch::historyKeepsTenNewestFirst()
{
    QStringList history;
    for (int i = 1; i <= 11; ++i)
        history = TTextSearchDialog::AddToHistory(history, QStringLiteral("t%1").arg(i));
    // Eleven additions into a list capped at ten leave t11 first and drop t1.
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.first(), QStringLiteral("t11"));
    QCOMPARE(history.last(), QStringLiteral("t2")); // the oldest went out
    // Re-adding an existing entry moves it to the front without duplicating it or changing the
    // size, and an empty text leaves the list as it was.
    history = TTextSearchDialog::AddToHistory(history, QStringLiteral("t5"));
    QCOMPARE(history.first(), QStringLiteral("t5"));
    QCOMPARE(history.count(QStringLiteral("t5")), 1);
    QCOMPARE(history.size(), 10);
    QCOMPARE(TTextSearchDialog::AddToHistory(history, QString()), history);
}

void TestTextSearch::dialogRoundTrip()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("alpha beta\ngamma beta"));
    editor.setCursorPosition(0, 7); // in "beta"
    TTextSearchState state;
    // Ten old entries fill the history, so the new search text pushes "old10" out.
    for (int i = 1; i <= 10; ++i)
        state.SearchHistory << QStringLiteral("old%1").arg(i);

    QString shownText;
    bool shownFromCaret = false;
    // The filler records what the dialog was filled with, the word at the caret and from-cursor
    // on, then clears from-cursor before accepting.
    QVERIFY(TextSearch::ShowSearchDialog(&editor, false, state, nullptr, answer([&](TTextSearchDialog &ADialog) {
        shownText = ADialog.SearchText();
        shownFromCaret = ADialog.SearchFromCursor();
        QCOMPARE(ADialog.SearchTextHistory().size(), 10);
        ADialog.SetSearchFromCursor(false);
    })));
    QCOMPARE(shownText, QStringLiteral("beta"));
    QVERIFY(shownFromCaret);
    // The 11th text pushed the oldest out.
    QCOMPARE(state.SearchHistory.size(), 10);
    QCOMPARE(state.SearchHistory.first(), QStringLiteral("beta"));
    QVERIFY(!state.SearchHistory.contains(QStringLiteral("old10")));
    // The dialog's from-cursor choice is stored in FromCaret. The search itself then ran over the
    // whole text, and SearchFromCaret is set again afterwards, so FindNext continues from the
    // caret.
    QVERIFY(!state.FromCaret);
    // Whole text searched first, then the caret rule is back.
    QCOMPARE(caretLine(editor), 0);
    QCOMPARE(selectionOf(editor), QStringLiteral("beta"));
    QVERIFY(state.SearchFromCaret);
    QCOMPARE(TextSearch::FindNext(&editor, state, false), TResult::Found);
    QCOMPARE(caretLine(editor), 1);

    // Replace: texts and history come back; every occurrence is replaced.
    editor.setCursorPosition(0, 0);
    QVERIFY(TextSearch::ShowSearchDialog(&editor, true, state, nullptr, answer([](TTextSearchDialog &ADialog) {
        // With replace true the dialog is a TTextReplaceDialog, so the cast reaches the replace
        // text.
        auto &replace = static_cast<TTextReplaceDialog &>(ADialog);
        replace.SetSearchText(QStringLiteral("beta"));
        replace.SetReplaceText(QStringLiteral("BETA"));
        replace.SetSearchFromCursor(true);
    })));
    QCOMPARE(editor.text(), QStringLiteral("alpha BETA\ngamma BETA"));
    // The replace history started empty, so it holds just the new text.
    QCOMPARE(state.ReplaceHistory, QStringList{QStringLiteral("BETA")});
    QCOMPARE(state.ReplaceText, QStringLiteral("BETA"));
}

void TestTextSearch::cancelChangesNothing()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("x y"));
    TTextSearchState state;
    state.SearchText = QStringLiteral("y");
    // Rejecting makes ShowSearchDialog return false. The text typed into the dialog is not stored,
    // no history is added and the editor is untouched.
    QVERIFY(!TextSearch::ShowSearchDialog(&editor, true, state, nullptr, [](TTextSearchDialog &ADialog) {
        ADialog.SetSearchText(QStringLiteral("x"));
        ADialog.reject();
        return ADialog.result();
    }));
    QCOMPARE(state.SearchText, QStringLiteral("y"));
    QVERIFY(state.SearchHistory.isEmpty());
    QCOMPARE(editor.text(), QStringLiteral("x y"));
}

void TestTextSearch::dialogControlsAndScreenshots()
{
    const QString dirName = QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dirName);

    TTextSearchDialog search;
    // A new dialog starts searching from the cursor and forwards, with every other option off.
    QCOMPARE(search.windowTitle(), QStringLiteral("查找文本"));
    QVERIFY(search.SearchFromCursor());
    QVERIFY(!search.SearchBackwards());
    QVERIFY(!search.SearchCaseSensitive() && !search.SearchWholeWords() && !search.SearchInSelectionOnly()
            && !search.SearchRegularExpression());
    // Captions are collected from buttons, labels and group boxes together, so each expected text
    // only has to appear on one of them.
    QStringList texts;
    for (auto *w : search.findChildren<QAbstractButton *>())
        texts << w->text();
    for (auto *w : search.findChildren<QLabel *>())
        texts << w->text();
    for (auto *w : search.findChildren<QGroupBox *>())
        texts << w->title();
    for (const char *expected : {"查找内容(&S):", "选项", "区分大小写(&A)", "全字匹配(&W)", "从脱字符搜索(&C)", "仅所选文本(&S)",
                                 "正则表达式(&R)", "方向", "向前(&F)", "向后(&B)", "确定", "取消", "请在下面输入要查找的详细信息..."})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    search.SetSearchTextHistory({QStringLiteral("AppName"), QStringLiteral("DestDir")});
    search.SetSearchText(QStringLiteral("AppName"));
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    QVERIFY(search.grab().save(dirName + QStringLiteral("/text_search_dialog.png")));

    // The replace dialog adds its own labels on top of the search controls and is shown with
    // backwards searching set.
    TTextReplaceDialog replace;
    QCOMPARE(replace.windowTitle(), QStringLiteral("替换文本"));
    QStringList labels;
    for (auto *w : replace.findChildren<QLabel *>())
        labels << w->text();
    QVERIFY(labels.contains(QStringLiteral("替换为(&R):")));
    QVERIFY(labels.contains(QStringLiteral("查找和替换")));
    QVERIFY(labels.contains(QStringLiteral("请在下面输入查找和替换的详细信息...")));
    replace.SetSearchText(QStringLiteral("{pf}"));
    replace.SetReplaceText(QStringLiteral("{autopf}"));
    replace.SetSearchBackwards(true);
    replace.show();
    QVERIFY(QTest::qWaitForWindowExposed(&replace));
    QVERIFY(replace.grab().save(dirName + QStringLiteral("/text_replace_dialog.png")));
}

QTEST_MAIN(TestTextSearch)
#include "tst_TextSearch.moc"
