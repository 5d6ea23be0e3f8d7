// The two editors of one message line: a standard message ([Messages], IDs from the
// compiler's Default.isl) and a custom message ([CustomMessages], any ID).
#pragma once

#include "InnoBase.h"
#include "InnoIniFile.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TInnoScriptMessage;

// What both message dialogs share: the title panel, the page "详细信息", the language
// list, the custom text and the buttons. The dialog changes the message only on an
// accepted OK.
class TfrmMessageBase : public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmMessageBase(QWidget *AParent = nullptr);

    TInnoScriptMessage *MessageObj() const { return FMessageObj; }
    void SetMessageObj(TInnoScriptMessage *AValue) { FMessageObj = AValue; }

    // OK as the button does it (Button2Click): validates, stores and closes; false when refused.
    bool TryAccept();

    // "%n" in a stored text is a line break in the editor, and back. EditorToStored
    // takes the document's raw text (blocks separated by U+2029), so no-break spaces
    // and a U+2028 the text already held are written as they are; nothing is trimmed.
    static QString StoredToEditor(const QString &AText);
    static QString EditorToStored(const QString &AText);

    QLabel *lblMainTitle = nullptr;
    QLabel *lblSubTitle = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QComboBox *cbLanguages = nullptr;
    QPlainTextEdit *edtCustomMessage = nullptr;
    QPushButton *Button2 = nullptr;   // OK
    QPushButton *Button1 = nullptr;   // Cancel

protected:
    // The first message of the list refuses OK.
    virtual void ValidateInput(QStringList &AErrors) = 0;
    virtual QString SelectedMessageID() const = 0;
    // Fills the controls when the dialog is about to be shown (languages are filled already).
    virtual void ShowMessageValues() = 0;
    virtual void ShowInputError(const QString &AMessage);

    // Adds a labelled row to the page at ARow.
    void InsertRow(int ARow, const QString &ACaption, QWidget *AField);
    // The language list selects ALanguage ignoring case; the empty item for none.
    void SelectLanguage(const QString &ALanguage);
    // The custom text as the dialog opened with it, which OK keeps untouched (blank
    // lines around it too).
    bool CustomTextUntouched() const;

    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void StoreMessage();
    QString CustomMessageRawText() const;

    TInnoScriptMessage *FMessageObj = nullptr;
    // What the fields showed at opening: a field still showing it writes nothing.
    QString FShownID;
    int FShownLanguage = -1;
    QString FShownText;
    QFormLayout *FForm = nullptr;
};

class TfrmMessageDetails : public TfrmMessageBase
{
    Q_OBJECT
public:
    explicit TfrmMessageDetails(QWidget *AParent = nullptr);

    // The compiler's messages file; empty: Default.isl in the preferences' compiler folder.
    QString MessagesFile() const;
    void SetMessagesFile(const QString &AValue) { FMessagesFile = AValue; }

    QComboBox *cbMessageID = nullptr;
    QPlainTextEdit *edtDefaultMessage = nullptr;

protected:
    void ValidateInput(QStringList &AErrors) override;
    QString SelectedMessageID() const override;
    void ShowMessageValues() override;

private:
    void LoadMessageIDs();
    void ShowDefaultText();

    QString FMessagesFile;
    TInnoIniFile FMessages;
    QString FLoadError;
};

class TfrmCustomMessageDetails : public TfrmMessageBase
{
    Q_OBJECT
public:
    explicit TfrmCustomMessageDetails(QWidget *AParent = nullptr);

    QLineEdit *edtMessageID = nullptr;

protected:
    void ValidateInput(QStringList &AErrors) override;
    QString SelectedMessageID() const override;
    void ShowMessageValues() override;
    void ShowInputError(const QString &AMessage) override;
};
