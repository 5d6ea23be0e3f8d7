/*
 * Turns a message-box description into Pascal source that calls MsgBox, and offers a dialog to
 * compose it. The dialog's controls are read into a TMsgBoxChoice by Choice(); the static
 * generator functions work only from that choice, looking up argument and constant texts in tables
 * indexed by enum values. GetCode wraps the call as a plain statement, an if or if not statement
 * or a case statement, together with a caret position. The result check boxes are enabled only for
 * results the chosen buttons can produce, and only when the call is embedded. ShowMsgBoxExpert
 * runs the dialog modally and answers the generated code.
 */
#include "ExpertMsgBox.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString trExpert(const char *AText)
{
    // Captions are translated in the "TfrmExpertMsgBox" context their QT_TRANSLATE_NOOP entries
    // declare.
    return QCoreApplication::translate("TfrmExpertMsgBox", AText);
}

// Name is the radio button's object name, Argument the icon constant written into the call, and
// TestIcon the icon the test message box shows.
struct TIconDef
{
    const char *Name;
    const char *Caption;
    const char *Argument;
    QMessageBox::Icon TestIcon;
};

// In TMsgBoxIcon order.
const TIconDef CIcons[] = {
    {"RadioButton1", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "信息"), "mbInformation", QMessageBox::Information},
    {"RadioButton2", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "确认"), "mbConfirmation", QMessageBox::Question},
    {"RadioButton3", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "错误"), "mbError", QMessageBox::Warning},
    {"RadioButton4", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "严重错误"), "mbCriticalError", QMessageBox::Critical},
};

// Results lists the results a button set can produce; TestButtons are the buttons of the test
// message box.
struct TButtonsDef
{
    const char *Name;
    const char *Caption;
    const char *Argument;
    QList<TMsgBoxResult> Results;   // generation order
    QMessageBox::StandardButtons TestButtons;
};

// In TMsgBoxButtons order.
const QList<TButtonsDef> &ButtonsTable()
{
    using enum TMsgBoxResult;
    // Rows are indexed by int(TMsgBoxButtons), both for the radio buttons the constructor builds
    // and for ButtonsText and ResultList, so row order and enum order must agree.
    static const QList<TButtonsDef> table = {
        {"rbAbortRetryIgnore", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "终止、重试和忽略"), "MB_ABORTRETRYIGNORE",
         {Abort, Ignore, Retry}, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
        {"rbYesNoCancel", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "是、否和取消"), "MB_YESNOCANCEL", {Cancel, Yes, No},
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {"rbOk", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "确定"), "MB_OK", {Ok}, QMessageBox::Ok},
        {"rbOkCancel", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "确定和取消"), "MB_OKCANCEL", {Ok, Cancel},
         QMessageBox::Ok | QMessageBox::Cancel},
        {"rbRetryCancel", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "重试和取消"), "MB_RETRYCANCEL", {Cancel, Retry},
         QMessageBox::Retry | QMessageBox::Cancel},
        {"rbYesNo", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "是和否"), "MB_YESNO", {Yes, No},
         QMessageBox::Yes | QMessageBox::No},
    };
    return table;
}

// Constant is the text written for a result; rows are indexed by int(TMsgBoxResult), and the
// constructor makes one check box per row in this order.
struct TResultDef
{
    const char *Name;
    const char *Caption;
    const char *Constant;
};

// In TMsgBoxResult (generation) order.
const TResultDef CResults[] = {
    {"cbResultOk", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "确定"), "IDOK"},
    {"cbResultCancel", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "取消"), "IDCANCEL"},
    {"cbResultAbort", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "终止"), "IDABORT"},
    {"cbResultIgnore", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "忽略"), "IDIGNORE"},
    {"cbResultRetry", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "重试"), "IDRETRY"},
    {"cbResultYes", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "是"), "IDYES"},
    {"cbResultNo", QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "否"), "IDNO"},
};

// Row order must match TMsgBoxEmbed, since Choice casts the list's current row straight to that
// type.
const char *const CEmbeddings[] = {
    QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "仅消息"),
    QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "If 语句"),
    QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "If not 语句"),
    QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "Case 语句"),
};

// Generated lines are separated by a carriage return alone.
const QChar CR = u'\r';

QString CallText(const TMsgBoxChoice &AChoice)
{
    // Example: one quoted line "Hi" with the error icon and the OK button gives
    // MsgBox('Hi'+#13#10, mbError, MB_OK).
    return QStringLiteral("MsgBox(") + TfrmExpertMsgBox::MessageText(AChoice.Lines, AChoice.Quote)
           + QStringLiteral(", ") + TfrmExpertMsgBox::IconText(AChoice.Icon) + QStringLiteral(", ")
           + TfrmExpertMsgBox::ButtonsText(AChoice.Buttons) + u')';
}

// The memo's lines as the message has them: no line for an empty memo, and a final
// line break does not start another line.
QStringList MemoLines(const QString &AText)
{
    // Example: "a\nb\n" gives "a" and "b", while "a\n\n" gives "a" and one empty line; only a
    // single trailing break is dropped.
    if (AText.isEmpty())
        return {};
    QStringList lines = AText.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------
// The generator

QString TfrmExpertMsgBox::MessageText(const QStringList &ALines, bool AQuote)
{
    QStringList parts;
    for (const QString &line : ALines) {
        // Quoting wraps the line in single quotes and doubles each quote inside; unquoted, the
        // line goes in as typed and must already be Pascal text.
        const QString text = AQuote ? u'\'' + QString(line).replace(u'\'', QStringLiteral("''")) + u'\'' : line;
        // Every line, the last included, gets its own break: "It's" and "ok" quoted give
        // 'It''s'+#13#10+'ok'+#13#10. No lines give an empty text.
        parts << text + QStringLiteral("+#13#10");
    }
    return parts.join(u'+');
}

QString TfrmExpertMsgBox::IconText(TMsgBoxIcon AIcon)
{
    // The enum value indexes the table directly, so it must lie within the table's rows; the same
    // holds for the lookups below.
    return QLatin1String(CIcons[int(AIcon)].Argument);
}

QString TfrmExpertMsgBox::ButtonsText(TMsgBoxButtons AButtons)
{
    return QLatin1String(ButtonsTable().at(int(AButtons)).Argument);
}

QList<TMsgBoxResult> TfrmExpertMsgBox::ResultList(TMsgBoxButtons AButtons)
{
    return ButtonsTable().at(int(AButtons)).Results;
}

QString TfrmExpertMsgBox::ResultConstant(TMsgBoxResult AResult)
{
    return QLatin1String(CResults[int(AResult)].Constant);
}

QList<TMsgBoxResult> TfrmExpertMsgBox::CheckedResults(const TMsgBoxChoice &AChoice)
{
    QList<TMsgBoxResult> results;
    // A plain message statement tests no result, so none are answered.
    if (AChoice.Embed == TMsgBoxEmbed::MessageOnly)
        return results;
    // Only results the chosen buttons can produce count; a box ticked under another button set and
    // still ticked after being disabled is skipped here.
    for (TMsgBoxResult r : ResultList(AChoice.Buttons))
        if (AChoice.Checked.contains(r))
            results << r;
    // Sorted by enum value, which is CResults order: with Yes, No and Cancel and both No and
    // Cancel ticked, the order is IDCANCEL, IDNO.
    std::sort(results.begin(), results.end());
    return results;
}

namespace {

QString JoinedResults(const QList<TMsgBoxResult> &AResults)
{
    QStringList names;
    for (TMsgBoxResult r : AResults)
        names << TfrmExpertMsgBox::ResultConstant(r);
    return names.join(QStringLiteral(", "));
}

} // namespace

QString TfrmExpertMsgBox::IfStatement(const TMsgBoxChoice &AChoice)
{
    QString text = QStringLiteral("if ");
    if (AChoice.Embed == TMsgBoxEmbed::IfNot)
        text += QStringLiteral("not ");
    text += CallText(AChoice) + u' ';
    const QString results = JoinedResults(CheckedResults(AChoice));
    // When MultipleResults holds, the results are tested as a set with "in [...]"; otherwise the
    // single constant is compared with "=".
    if (MultipleResults(AChoice))
        text += QStringLiteral("in [") + results + QStringLiteral("] then");
    else
        text += QStringLiteral("= ") + results + QStringLiteral(" then ");
    // The statement spans four lines: the if line, "begin", an indented empty line meant for the
    // body, and "end; ".
    return text + CR + QStringLiteral("begin") + CR + QStringLiteral("  ") + CR + QStringLiteral("end; ");
}

QString TfrmExpertMsgBox::CaseStatement(const TMsgBoxChoice &AChoice)
{
    QString text = QStringLiteral("case ") + CallText(AChoice) + QStringLiteral(" of ") + CR;
    // One branch line per result, as "  IDYES: ", with nothing after the colon.
    for (TMsgBoxResult r : CheckedResults(AChoice))
        text += QStringLiteral("  ") + ResultConstant(r) + QStringLiteral(": ") + CR;
    return text + QStringLiteral("end;");
}

TMsgBoxCode TfrmExpertMsgBox::GetCode(const TMsgBoxChoice &AChoice)
{
    TMsgBoxCode code;
    switch (AChoice.Embed) {
    case TMsgBoxEmbed::MessageOnly:
        code.Text = CallText(AChoice) + u';';
        break;
    case TMsgBoxEmbed::If:
    case TMsgBoxEmbed::IfNot:
        code.Text = IfStatement(AChoice);
        code.CaretOffset = QPoint(2, 2);
        break;
    case TMsgBoxEmbed::Case: {
        code.Text = CaseStatement(AChoice);
        const QList<TMsgBoxResult> results = CheckedResults(AChoice);
        const int column = results.isEmpty() ? 0 : int(2 + ResultConstant(results.first()).size() + 2);
        code.CaretOffset = QPoint(column, 1);
        break;
    }
    }
    if (code.Text.endsWith(CR))
        code.Text.chop(1);
    return code;
}

// ---------------------------------------------------------------------------
// The dialog

TfrmExpertMsgBox::TfrmExpertMsgBox(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmExpertMsgBox"));
    setWindowTitle(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "消息框")));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "消息框专家")), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "指定下列消息框详细信息...")), this));

    layout->addWidget(new QLabel(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "消息:")), this));
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setTabChangesFocus(true);
    FMemo->setMinimumHeight(70);
    layout->addWidget(FMemo, 1);
    FQuote = new QCheckBox(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "引用消息文本")), this);
    FQuote->setObjectName(QStringLiteral("CheckBox1"));
    // Quoting starts on.
    FQuote->setChecked(true);
    layout->addWidget(FQuote);

    auto *groups = new QGridLayout;
    layout->addLayout(groups);
    auto *iconGroup = new QGroupBox(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "消息框类型")), this);
    auto *iconLayout = new QVBoxLayout(iconGroup);
    for (const TIconDef &def : CIcons) {
        auto *radio = new QRadioButton(trExpert(def.Caption), iconGroup);
        radio->setObjectName(QLatin1String(def.Name));
        iconLayout->addWidget(radio);
        FIcons << radio;
    }
    // The error icon and, below, the OK buttons are the starting choices.
    FIcons.at(int(TMsgBoxIcon::Error))->setChecked(true);
    groups->addWidget(iconGroup, 0, 0);

    auto *buttonsGroup = new QGroupBox(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "按钮")), this);
    auto *buttonsLayout = new QVBoxLayout(buttonsGroup);
    for (const TButtonsDef &def : ButtonsTable()) {
        auto *radio = new QRadioButton(trExpert(def.Caption), buttonsGroup);
        radio->setObjectName(QLatin1String(def.Name));
        buttonsLayout->addWidget(radio);
        // Choosing another button set reruns UpdateResultChecks, which enables only that set's
        // results.
        connect(radio, &QRadioButton::clicked, this, &TfrmExpertMsgBox::UpdateResultChecks);
        FButtons << radio;
    }
    FButtons.at(int(TMsgBoxButtons::Ok))->setChecked(true);
    groups->addWidget(buttonsGroup, 0, 1);

    auto *resultGroup = new QGroupBox(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "函数结果")), this);
    auto *resultLayout = new QVBoxLayout(resultGroup);
    for (int i = 0; i < int(std::size(CResults)); ++i) {
        auto *check = new QCheckBox(trExpert(CResults[i].Caption), resultGroup);
        check->setObjectName(QLatin1String(CResults[i].Name));
        // The boxes start disabled, matching the first embedding row, the plain message, which
        // tests no result.
        check->setEnabled(false);
        resultLayout->addWidget(check);
        // clicked comes from the user only, so the handler's own unchecking does not re-enter it.
        connect(check, &QCheckBox::clicked, this, [this, i] { ResultCheckClick(TMsgBoxResult(i)); });
        FResults << check;
    }
    groups->addWidget(resultGroup, 0, 2);

    auto *embedBox = new QVBoxLayout;
    embedBox->addWidget(new QLabel(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "嵌入:")), this));
    FEmbed = new QListWidget(this);
    FEmbed->setObjectName(QStringLiteral("lbEmbed"));
    for (const char *caption : CEmbeddings)
        FEmbed->addItem(trExpert(caption));
    // Set before the signal is connected, so picking the first row runs no handler.
    FEmbed->setCurrentRow(0);
    connect(FEmbed, &QListWidget::currentRowChanged, this, &TfrmExpertMsgBox::UpdateResultChecks);
    embedBox->addWidget(FEmbed);
    groups->addLayout(embedBox, 0, 3);

    auto *buttons = new QDialogButtonBox(this);
    auto *test = buttons->addButton(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "测试(&T)")),
                                    QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("btnTest"));
    auto *cancel = buttons->addButton(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "取消(&C)")),
                                      QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *ok = buttons->addButton(trExpert(QT_TRANSLATE_NOOP("TfrmExpertMsgBox", "确定(&O)")),
                                  QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(test, &QPushButton::clicked, this, &TfrmExpertMsgBox::TestMessage);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    FMemo->setFocus();
}

TMsgBoxChoice TfrmExpertMsgBox::Choice() const
{
    TMsgBoxChoice choice;
    choice.Lines = MemoLines(FMemo->toPlainText());
    choice.Quote = FQuote->isChecked();
    // The radio buttons of a group share one parent and so exclude each other; with none checked,
    // the field keeps the value TMsgBoxChoice starts with.
    for (int i = 0; i < FIcons.size(); ++i)
        if (FIcons.at(i)->isChecked())
            choice.Icon = TMsgBoxIcon(i);
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons.at(i)->isChecked())
            choice.Buttons = TMsgBoxButtons(i);
    // currentRow is -1 when no row is current; that is read as the first row, the plain message.
    choice.Embed = TMsgBoxEmbed(qMax(0, FEmbed->currentRow()));
    // Ticked boxes are collected whether enabled or not; CheckedResults filters them.
    for (int i = 0; i < FResults.size(); ++i)
        if (FResults.at(i)->isChecked())
            choice.Checked << TMsgBoxResult(i);
    return choice;
}

void TfrmExpertMsgBox::UpdateResultChecks()
{
    const TMsgBoxChoice choice = Choice();
    const QList<TMsgBoxResult> possible = ResultList(choice.Buttons);
    // Boxes are only disabled, never unticked, so a tick survives a switch of button set and
    // counts again once a set allows it.
    for (int i = 0; i < FResults.size(); ++i)
        FResults.at(i)->setEnabled(choice.Embed != TMsgBoxEmbed::MessageOnly && possible.contains(TMsgBoxResult(i)));
}

void TfrmExpertMsgBox::ResultCheckClick(TMsgBoxResult AResult)
{
    // A case statement may test several results; the if forms keep only the clicked box, and every
    // other box is cleared.
    if (Choice().Embed == TMsgBoxEmbed::Case)
        return;
    for (int i = 0; i < FResults.size(); ++i)
        if (i != int(AResult))
            FResults.at(i)->setChecked(false);
}

void TfrmExpertMsgBox::TestMessage()
{
    const TMsgBoxChoice choice = Choice();
    // The test shows the memo's raw text, not the generated expression, with the icon and buttons
    // the tables map the choice to.
    QMessageBox box(CIcons[int(choice.Icon)].TestIcon, windowTitle(), FMemo->toPlainText(),
                    ButtonsTable().at(int(choice.Buttons)).TestButtons, this);
    box.setObjectName(QStringLiteral("msgBoxTest"));
    // The message as typed, as the installer will show it: plain text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

TMsgBoxCode ShowMsgBoxExpert()
{
    TfrmExpertMsgBox dialog;
    // Cancel answers a default-constructed TMsgBoxCode.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.GetCode();
}
