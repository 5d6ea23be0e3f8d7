// The MsgBox code expert: a dialog of a few choices and the generator that turns them
// into a call of the installer's Pascal MsgBox, bare or inside an if, if not or case
// statement. The generator is pure so that its texts can be checked without the dialog.
#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

// In the order of the dialog's icon group.
enum class TMsgBoxIcon { Information, Confirmation, Error, CriticalError };
// In the order of the dialog's button group.
enum class TMsgBoxButtons { AbortRetryIgnore, YesNoCancel, Ok, OkCancel, RetryCancel, YesNo };
// In the order of the embedding list.
enum class TMsgBoxEmbed { MessageOnly, If, IfNot, Case };
// In generation order.
enum class TMsgBoxResult { Ok, Cancel, Abort, Ignore, Retry, Yes, No };

// What the dialog holds, as the generator needs it.
struct TMsgBoxChoice
{
    QStringList Lines;   // the message, line by line
    bool Quote = true;
    TMsgBoxIcon Icon = TMsgBoxIcon::Error;
    TMsgBoxButtons Buttons = TMsgBoxButtons::Ok;
    TMsgBoxEmbed Embed = TMsgBoxEmbed::MessageOnly;
    QList<TMsgBoxResult> Checked;   // the checked results, enabled or not
};

// The generated text (lines broken by single CRs) and where the caret goes relative
// to where typing started: x columns to the right, y lines down (0: left as typed).
struct TMsgBoxCode
{
    QString Text;
    QPoint CaretOffset;
};

class TfrmExpertMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExpertMsgBox(QWidget *AParent = nullptr);

    // The dialog's state as the generator reads it.
    TMsgBoxChoice Choice() const;
    TMsgBoxCode GetCode() const { return GetCode(Choice()); }

    // The generator.
    static TMsgBoxCode GetCode(const TMsgBoxChoice &AChoice);
    static QString MessageText(const QStringList &ALines, bool AQuote);
    static QString IconText(TMsgBoxIcon AIcon);
    static QString ButtonsText(TMsgBoxButtons AButtons);
    // The results the buttons can answer, in generation order.
    static QList<TMsgBoxResult> ResultList(TMsgBoxButtons AButtons);
    static QString ResultConstant(TMsgBoxResult AResult);
    // The checked results that can be chosen (none with "仅消息"), in generation order.
    static QList<TMsgBoxResult> CheckedResults(const TMsgBoxChoice &AChoice);
    static bool MultipleResults(const TMsgBoxChoice &AChoice) { return CheckedResults(AChoice).size() > 1; }
    static QString IfStatement(const TMsgBoxChoice &AChoice);
    static QString CaseStatement(const TMsgBoxChoice &AChoice);

    QPlainTextEdit *Memo1() const { return FMemo; }
    QCheckBox *ResultCheck(TMsgBoxResult AResult) const { return FResults.at(int(AResult)); }

private:
    // Enables exactly the results of the chosen buttons (none with "仅消息").
    void UpdateResultChecks();
    // Outside "Case 语句" one result at a time: the others are unchecked.
    void ResultCheckClick(TMsgBoxResult AResult);
    // Shows the message box the code would show.
    void TestMessage();

    QPlainTextEdit *FMemo = nullptr;
    QCheckBox *FQuote = nullptr;
    QList<QRadioButton *> FIcons;
    QList<QRadioButton *> FButtons;
    QList<QCheckBox *> FResults;
    QListWidget *FEmbed = nullptr;
};

// Shows the expert modally; on OK answers its code, otherwise an empty text.
TMsgBoxCode ShowMsgBoxExpert();
