// The MsgBox code expert: the generated texts and caret offsets, and the dialog's rules
// for which results can be chosen.
#include "ExpertMsgBox.h"
#include "NextDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Tests the MsgBox expert in two ways: the static generator, fed a built TMsgBoxChoice, must
// return exact text and caret offsets, and the live dialog must open on its defaults and enable,
// check and return results the way its rules require. Each dialog test makes its own
// TfrmExpertMsgBox, except the last, which goes through ShowMsgBoxExpert with handlers registered
// by OnNextDialog before the call. The metatype declaration lets TMsgBoxChoice travel through
// QTest data columns.
Q_DECLARE_METATYPE(TMsgBoxChoice)

namespace {

using enum TMsgBoxResult;

// Builds one generator input in a single expression so each data row fits on one line. Arguments
// left out give no checked results, an OK-only box and quoted lines, which is what most rows use.
TMsgBoxChoice choice(QStringList ALines, TMsgBoxEmbed AEmbed, QList<TMsgBoxResult> AChecked = {},
                     TMsgBoxButtons AButtons = TMsgBoxButtons::Ok, bool AQuote = true)
{
    TMsgBoxChoice c;
    c.Lines = std::move(ALines);
    c.Embed = AEmbed;
    c.Checked = std::move(AChecked);
    c.Buttons = AButtons;
    c.Quote = AQuote;
    return c;
}

} // namespace

class TestExpertMsgBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generator_data();
    void generator();
    void dialogStartsWithTheDefaults();
    void resultsFollowButtonsAndEmbedding();
    void ifStatementTestsOneResult();
    void testButtonShowsTheBoxOnly();
    void okAnswersTheCodeCancelNothing();
};

void TestExpertMsgBox::generator_data()
{
    QTest::addColumn<TMsgBoxChoice>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("caret");

    using E = TMsgBoxEmbed;
    using B = TMsgBoxButtons;
    // Every memo line is emitted followed by +#13#10, and the default selection in these rows
    // gives mbError.
    const QStringList hello{QStringLiteral("Hello")};
    QTest::newRow("message only") << choice(hello, E::MessageOnly) << "MsgBox('Hello'+#13#10, mbError, MB_OK);"
                                  << QPoint(0, 0);
    // With the message-only embedding, checked results are ignored and the caret stays at (0,0).
    QTest::newRow("message only ignores results")
        << choice(hello, E::MessageOnly, {Ok}) << "MsgBox('Hello'+#13#10, mbError, MB_OK);" << QPoint(0, 0);
    QTest::newRow("if one result") << choice(hello, E::If, {Ok})
                                   << "if MsgBox('Hello'+#13#10, mbError, MB_OK) = IDOK then \rbegin\r  \rend; "
                                   << QPoint(2, 2);
    QTest::newRow("if not") << choice(hello, E::IfNot, {Cancel}, B::OkCancel)
                            << "if not MsgBox('Hello'+#13#10, mbError, MB_OKCANCEL) = IDCANCEL then \rbegin\r  \rend; "
                            << QPoint(2, 2);
    // Results come out in a fixed order, not in the order they were checked: {No, Yes} gives
    // [IDYES, IDNO].
    QTest::newRow("if several results")
        << choice(hello, E::If, {No, Yes}, B::YesNoCancel)
        << "if MsgBox('Hello'+#13#10, mbError, MB_YESNOCANCEL) in [IDYES, IDNO] then\rbegin\r  \rend; " << QPoint(2, 2);
    // With If and nothing checked, the comparison is still generated, with an empty right side ("=
    // then"), rather than refused.
    QTest::newRow("if without result is not refused")
        << choice(hello, E::If) << "if MsgBox('Hello'+#13#10, mbError, MB_OK) =  then \rbegin\r  \rend; "
        << QPoint(2, 2);
    QTest::newRow("case without result") << choice(hello, E::Case)
                                         << "case MsgBox('Hello'+#13#10, mbError, MB_OK) of \rend;" << QPoint(0, 1);
    QTest::newRow("case two branches")
        << choice(hello, E::Case, {Yes, No}, B::YesNoCancel)
        << "case MsgBox('Hello'+#13#10, mbError, MB_YESNOCANCEL) of \r  IDYES: \r  IDNO: \rend;" << QPoint(9, 1);
    // Ok is checked, but MB_RETRYCANCEL cannot return it, so two branches remain in the fixed
    // order. The first is "  IDCANCEL: ", twelve characters long, hence (12,1).
    QTest::newRow("results the buttons cannot answer are left out")
        << choice(hello, E::Case, {Ok, Retry, Cancel}, B::RetryCancel)
        << "case MsgBox('Hello'+#13#10, mbError, MB_RETRYCANCEL) of \r  IDCANCEL: \r  IDRETRY: \rend;"
        << QPoint(12, 1);
    // With quoting on, a quote inside a line is doubled, so "It's" becomes 'It''s'.
    QTest::newRow("quote doubled") << choice({QStringLiteral("It's")}, E::MessageOnly)
                                   << "MsgBox('It''s'+#13#10, mbError, MB_OK);" << QPoint(0, 0);
    // With quoting off, the lines go in exactly as written, each still followed by +#13#10.
    QTest::newRow("two lines unquoted")
        << choice({QStringLiteral("Hello"), QStringLiteral("World")}, E::MessageOnly, {}, B::Ok, false)
        << "MsgBox(Hello+#13#10+World+#13#10, mbError, MB_OK);" << QPoint(0, 0);
    // With no lines, the first argument is left empty.
    QTest::newRow("empty memo") << choice({}, E::MessageOnly) << "MsgBox(, mbError, MB_OK);" << QPoint(0, 0);
}

void TestExpertMsgBox::generator()
{
    QFETCH(TMsgBoxChoice, input);
    QFETCH(QString, text);
    QFETCH(QPoint, caret);
    // GetCode is called statically, without creating the dialog.
    const TMsgBoxCode code = TfrmExpertMsgBox::GetCode(input);
    QCOMPARE(code.Text, text);
    QCOMPARE(code.CaretOffset, caret);
}

// Opens the dialog and checks its starting state: focus in the memo, the default check box and
// radio buttons, the first embedding row, and every result box disabled because that row produces
// message-only code.
void TestExpertMsgBox::dialogStartsWithTheDefaults()
{
    TfrmExpertMsgBox dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.focusWidget(), dialog.Memo1());
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton3"))->isChecked());
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("rbOk"))->isChecked());
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("lbEmbed"))->currentRow(), 0);
    // Walks every result from index 0 through No.
    for (int i = 0; i <= int(No); ++i)
        QVERIFY(!dialog.ResultCheck(TMsgBoxResult(i))->isEnabled());
    // The trailing newline adds no line: "Hello\n" yields a single +#13#10 line, as in the
    // generator rows.
    dialog.Memo1()->setPlainText(QStringLiteral("Hello\n"));
    QCOMPARE(dialog.GetCode().Text, QStringLiteral("MsgBox('Hello'+#13#10, mbError, MB_OK);"));
}

// Result boxes are enabled only for results the chosen buttons can return, and only while the
// embedding uses results.
void TestExpertMsgBox::resultsFollowButtonsAndEmbedding()
{
    TfrmExpertMsgBox dialog;
    dialog.findChild<QRadioButton *>(QStringLiteral("rbYesNoCancel"))->click();
    // "仅消息" keeps them all disabled whatever the buttons.
    QVERIFY(!dialog.ResultCheck(Yes)->isEnabled());
    // With MB_YESNOCANCEL and a case statement, exactly Cancel, Yes and No become enabled.
    dialog.findChild<QListWidget *>(QStringLiteral("lbEmbed"))->setCurrentRow(int(TMsgBoxEmbed::Case));
    for (int i = 0; i <= int(No); ++i) {
        const auto r = TMsgBoxResult(i);
        QCOMPARE(dialog.ResultCheck(r)->isEnabled(), r == Cancel || r == Yes || r == No);
    }
    // Check marks stay when the buttons change; only enabled ones are generated.
    dialog.ResultCheck(Yes)->click();
    dialog.findChild<QRadioButton *>(QStringLiteral("rbRetryCancel"))->click();
    QVERIFY(dialog.ResultCheck(Yes)->isChecked());
    QVERIFY(!dialog.ResultCheck(Yes)->isEnabled());
    QVERIFY(dialog.ResultCheck(Retry)->isEnabled());
    // (0,1) is the caret of a case statement with no branches, so the checked but disabled Yes
    // contributes nothing.
    QCOMPARE(dialog.GetCode().CaretOffset, QPoint(0, 1));
}

// In an if statement, clicking a second result unchecks the first, since a plain comparison tests
// one value.
void TestExpertMsgBox::ifStatementTestsOneResult()
{
    TfrmExpertMsgBox dialog;
    auto *embed = dialog.findChild<QListWidget *>(QStringLiteral("lbEmbed"));
    dialog.findChild<QRadioButton *>(QStringLiteral("rbYesNoCancel"))->click();
    embed->setCurrentRow(int(TMsgBoxEmbed::If));
    dialog.ResultCheck(Yes)->click();
    dialog.ResultCheck(No)->click();
    QVERIFY(!dialog.ResultCheck(Yes)->isChecked());
    QVERIFY(dialog.ResultCheck(No)->isChecked());

    // In a case statement both stay; back in an if statement they are tested together.
    embed->setCurrentRow(int(TMsgBoxEmbed::Case));
    dialog.ResultCheck(Yes)->click();
    QVERIFY(dialog.ResultCheck(No)->isChecked());
    // Returning to If keeps both marks made in the case statement, and the generator then switches
    // to the in [...] form.
    embed->setCurrentRow(int(TMsgBoxEmbed::If));
    QVERIFY(dialog.ResultCheck(Yes)->isChecked() && dialog.ResultCheck(No)->isChecked());
    const TMsgBoxCode code = dialog.GetCode();
    QVERIFY2(code.Text.contains(QStringLiteral("in [IDYES, IDNO] then\rbegin\r  \rend; ")), qPrintable(code.Text));
    QCOMPARE(code.CaretOffset, QPoint(2, 2));
}

// The test button shows the memo text as typed, with the quote not doubled and the newline kept,
// plus the buttons chosen. With the default selection the box carries the Warning icon, and the
// expert stays open afterwards.
void TestExpertMsgBox::testButtonShowsTheBoxOnly()
{
    TfrmExpertMsgBox dialog;
    dialog.show();
    dialog.Memo1()->setPlainText(QStringLiteral("It's\nhere"));
    dialog.findChild<QRadioButton *>(QStringLiteral("rbYesNo"))->click();
    QString shownText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shownButtons;
    // The handler is set up before the click so it is in place when the box opens; it records what
    // the box shows and rejects it.
    OnNextDialog<QMessageBox>("the test box", [&](QMessageBox *ABox) {
        shownText = ABox->text();
        shownIcon = ABox->icon();
        shownButtons = ABox->standardButtons();
        ABox->reject();
    });
    dialog.findChild<QPushButton *>(QStringLiteral("btnTest"))->click();
    QCOMPARE(shownText, QStringLiteral("It's\nhere"));
    QCOMPARE(shownIcon, QMessageBox::Warning);
    QCOMPARE(shownButtons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(dialog.isVisible());
}

// Cancel makes ShowMsgBoxExpert return empty text even though the memo was filled; OK returns the
// generated code.
void TestExpertMsgBox::okAnswersTheCodeCancelNothing()
{
    OnNextDialog<TfrmExpertMsgBox>("the MsgBox expert", [](TfrmExpertMsgBox *ADialog) {
        ADialog->Memo1()->setPlainText(QStringLiteral("x"));
        ADialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    QVERIFY(ShowMsgBoxExpert().Text.isEmpty());
    OnNextDialog<TfrmExpertMsgBox>("the MsgBox expert", [](TfrmExpertMsgBox *ADialog) {
        ADialog->Memo1()->setPlainText(QStringLiteral("x"));
        // RadioButton1 switches the icon argument to mbInformation.
        ADialog->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->click();
        ADialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    QCOMPARE(ShowMsgBoxExpert().Text, QStringLiteral("MsgBox('x'+#13#10, mbInformation, MB_OK);"));
}

QTEST_MAIN(TestExpertMsgBox)
#include "tst_ExpertMsgBox.moc"
