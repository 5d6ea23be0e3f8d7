/*
 * Builds the two modal message dialogs on one base: the base lays out the title panel, the details
 * page with the language list and custom text, and the OK and Cancel buttons, and each subclass
 * inserts its message ID row above them. When the dialog itself shows it, the base fills the
 * languages from the script, lets the subclass fill its fields through ShowMessageValues, then
 * records the ID, language index and raw text as shown. OK runs the subclass's ValidateInput,
 * shows the first error, and otherwise writes back only fields that differ from those records.
 * Text passes between editor line breaks and the script's "%n" through the two static converters.
 */
#include "MessageEditors.h"

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "PlainText.h"
#include "SectionEditors.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A multi-line field of about ALines lines of text.
QPlainTextEdit *NewTextField(QWidget *AParent, int ALines)
{
    auto *edit = new QPlainTextEdit(AParent);
    // Tab moves on to the next control instead of typing a tab into the message.
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Fixed height of ALines line spacings plus both frame edges plus 8 pixels: with a 16-pixel
    // spacing, a 1-pixel frame and 6 lines that is 96 + 2 + 8 = 106 pixels, and the layout cannot
    // stretch it.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * ALines + 2 * edit->frameWidth() + 8);
    return edit;
}

// Runs TDialog modally on a stack instance, so it is destroyed on return; Accepted maps to 1 and
// Cancel or closing to 2, the codes the section editors' show functions answer.
template <class TDialog>
int ShowMessageDialog(QWidget *AParent, TInnoScriptMessage *AItem)
{
    TDialog dialog(AParent);
    dialog.SetMessageObj(AItem);
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace

TfrmMessageBase::TfrmMessageBase(QWidget *AParent)
    : TfrmInnoBase(AParent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("消息"));

    auto *layout = new QVBoxLayout(this);
    auto *titlePanel = new QWidget(this);
    // Painting the panel in the Base role sets the title area apart from the dialog's window
    // colour.
    titlePanel->setAutoFillBackground(true);
    titlePanel->setBackgroundRole(QPalette::Base);
    auto *titleLayout = new QVBoxLayout(titlePanel);
    lblMainTitle = new QLabel(tr("Inno Setup 消息"), titlePanel);
    lblMainTitle->setObjectName(QStringLiteral("lblMainTitle"));
    QFont bold = lblMainTitle->font();
    bold.setBold(true);
    lblMainTitle->setFont(bold);
    lblSubTitle = new QLabel(tr("设置消息详细信息..."), titlePanel);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setIndent(12);
    titleLayout->addWidget(lblMainTitle);
    titleLayout->addWidget(lblSubTitle);
    layout->addWidget(titlePanel);

    PageControl1 = new QTabWidget(this);
    // The page is created without a parent; addTab reparents it to the tab widget, which takes the
    // extra height through stretch 1.
    auto *page = new QWidget;
    FForm = new QFormLayout(page);
    PageControl1->addTab(page, tr("详细信息"));
    layout->addWidget(PageControl1, 1);

    cbLanguages = new QComboBox(page);
    cbLanguages->setObjectName(QStringLiteral("cbLanguages"));
    edtCustomMessage = NewTextField(page, 6);
    edtCustomMessage->setObjectName(QStringLiteral("edtCustomMessage"));
    edtCustomMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The dialog filters the editor's events so eventFilter sees Shift+Return before the editor
    // does.
    edtCustomMessage->installEventFilter(this);
    FForm->addRow(new QLabel(tr("重写语言:"), page), cbLanguages);
    FForm->addRow(new QLabel(tr("自定义消息:"), page), edtCustomMessage);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = new QPushButton(tr("确定(&O)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // OK is the default button, so Return in a single-line field presses it; Cancel is kept from
    // becoming default when focused.
    Button2->setDefault(true);
    Button1 = new QPushButton(tr("取消(&C)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // OK goes through TryAccept so a failed validation keeps the dialog open; Cancel rejects
    // without touching the message.
    connect(Button2, &QPushButton::clicked, this, &TfrmMessageBase::TryAccept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    page->setMinimumWidth(520);
    // SetFixedSize sizes the dialog to its layout's hint and stops the user resizing it; the
    // 520-pixel page minimum sets the width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMessageBase::InsertRow(int ARow, const QString &ACaption, QWidget *AField)
{
    // The label shares the field's parent page. The base form starts as languages (row 0) and
    // custom text (row 1); inserting an ID at 0 and a default text at 2 gives ID, languages,
    // default, custom.
    FForm->insertRow(ARow, new QLabel(ACaption, AField->parentWidget()), AField);
}

QString TfrmMessageBase::StoredToEditor(const QString &AText)
{
    // Works on a copy; "a%nb" shows as two lines "a" and "b", and other percent sequences stay as
    // they are.
    return QString(AText).replace(QLatin1String("%n"), QLatin1String("\n"));
}

QString TfrmMessageBase::EditorToStored(const QString &AText)
{
    QString text = AText;
    // "\r\n" goes first so a Windows break becomes one "%n": "a\r\nb" gives "a%nb", whereas
    // replacing "\n" first would leave "a\r%nb" and then "a%n%nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("%n"));
    text.replace(QLatin1Char('\n'), QLatin1String("%n"));
    text.replace(QLatin1Char('\r'), QLatin1String("%n"));
    // U+2029 is how the raw document text separates blocks, so each editor line break ends up
    // here.
    text.replace(QChar::ParagraphSeparator, QLatin1String("%n"));
    return text;
}

QString TfrmMessageBase::CustomMessageRawText() const
{
    // toPlainText() would turn no-break spaces into spaces and U+2028 into line breaks.
    return edtCustomMessage->document()->toRawText();
}

bool TfrmMessageBase::CustomTextUntouched() const
{
    // FShownText is recorded in showEvent; before the first show it is empty, so an empty editor
    // counts as untouched.
    return CustomMessageRawText() == FShownText;
}

bool TfrmMessageBase::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Shift+Return would insert U+2028, which the script keeps as a character, not
    // as the line break "%n" the user asked for.
    if (AWatched == edtCustomMessage && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        // Only an editable editor is handled; a read-only one leaves the key to the default
        // handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)
            && !edtCustomMessage->isReadOnly()) {
            // insertBlock adds the same block break plain Return makes, which EditorToStored turns
            // into "%n".
            edtCustomMessage->textCursor().insertBlock();
            edtCustomMessage->ensureCursorVisible();
            // Answering true consumes the key so the editor never inserts its own separator.
            return true;
        }
    }
    return TfrmInnoBase::eventFilter(AWatched, AEvent);
}

void TfrmMessageBase::SelectLanguage(const QString &ALanguage)
{
    // Index 0 is the blank item showEvent puts first, standing for no language.
    int index = 0;
    if (!ALanguage.isEmpty()) {
        index = cbLanguages->findText(ALanguage, Qt::MatchFixedString);   // ignoring case
        // A language no [Languages] entry names any more is still the message's own: OK
        // must not silently drop its prefix.
        if (index < 0) {
            cbLanguages->addItem(ALanguage);
            // The appended item is the last one, so its index is count - 1.
            index = cbLanguages->count() - 1;
        }
    }
    cbLanguages->setCurrentIndex(index);
}

void TfrmMessageBase::showEvent(QShowEvent *AEvent)
{
    TfrmInnoBase::showEvent(AEvent);
    // Spontaneous shows come from the window system, as when restoring a minimised window;
    // refilling then would throw away the user's edits.
    if (AEvent->spontaneous())
        return;
    QStringList names;
    // Without a script the list holds only the blank item.
    if (TInnoScript *script = Script())
        names = script->Languages()->CurrentStrings(InnoParam::Name, true);
    // Rebuilt on each show, with the blank first item as the no-language choice SelectLanguage
    // falls back to.
    cbLanguages->clear();
    cbLanguages->addItem(QString());
    cbLanguages->addItems(names);
    ShowMessageValues();
    // Recorded after ShowMessageValues so they hold what the fields show, including a language
    // SelectLanguage had to append; StoreMessage compares with them.
    FShownID = SelectedMessageID();
    FShownLanguage = cbLanguages->currentIndex();
    FShownText = CustomMessageRawText();
}

bool TfrmMessageBase::TryAccept()
{
    QStringList errors;
    ValidateInput(errors);
    if (!errors.isEmpty()) {
        // Only the first error is shown, even when both ID and text are missing.
        ShowInputError(errors.first());
        return false;
    }
    // Stored before accept, so the caller sees the changed message once exec returns.
    StoreMessage();
    accept();
    return true;
}

void TfrmMessageBase::StoreMessage()
{
    // A dialog given no message still closes on OK, writing nothing.
    if (!FMessageObj)
        return;
    // Only what the user changed is written: a language matched ignoring case keeps
    // its spelling, and an untouched text keeps its blanks, "%n" and no-break spaces.
    if (SelectedMessageID() != FShownID)
        FMessageObj->SetMessageID(SelectedMessageID());
    if (!CustomTextUntouched())
        FMessageObj->SetMessageText(EditorToStored(CustomMessageRawText()));
    // Compared by index: choosing another item writes its text, and choosing the blank item writes
    // an empty language.
    if (cbLanguages->currentIndex() != FShownLanguage)
        FMessageObj->SetLanguage(cbLanguages->currentText());
}

void TfrmMessageBase::ShowInputError(const QString &AMessage)
{
    // No icon, and the dialog's own title as caption.
    PlainText::ShowMessage(this, QMessageBox::NoIcon, windowTitle(), AMessage);
}

// ---------------------------------------------------------------------------

TfrmMessageDetails::TfrmMessageDetails(QWidget *AParent)
    : TfrmMessageBase(AParent)
{
    // The added controls live on the base page next to the language list.
    QWidget *page = cbLanguages->parentWidget();
    cbMessageID = new QComboBox(page);
    cbMessageID->setObjectName(QStringLiteral("cbMessageID"));
    cbMessageID->setMaxVisibleItems(20);
    // The plain delegate honours the items' 30-pixel height hint in the drop-down.
    cbMessageID->setItemDelegate(new QStyledItemDelegate(cbMessageID));
    // The combo keeps room for 30 characters plus the icon, whatever the longest ID is.
    cbMessageID->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMessageID->setMinimumContentsLength(30);
    InsertRow(0, tr("消息 ID:"), cbMessageID);

    edtDefaultMessage = NewTextField(page, 4);
    edtDefaultMessage->setObjectName(QStringLiteral("edtDefaultMessage"));
    edtDefaultMessage->setReadOnly(true);
    // The read-only default text can be clicked into for selecting and copying, but Tab skips it.
    edtDefaultMessage->setFocusPolicy(Qt::ClickFocus);   // not a tab stop
    QPalette grey = edtDefaultMessage->palette();
    grey.setColor(QPalette::Base, QColor(240, 240, 240));
    edtDefaultMessage->setPalette(grey);
    InsertRow(2, tr("默认消息:"), edtDefaultMessage);

    // Every change of ID refreshes the read-only default text.
    connect(cbMessageID, &QComboBox::currentIndexChanged, this, &TfrmMessageDetails::ShowDefaultText);
    // activated fires only on a user's choice, and moves the caret on to the custom text.
    connect(cbMessageID, &QComboBox::activated, this, [this] { edtCustomMessage->setFocus(Qt::OtherFocusReason); });
}

QString TfrmMessageDetails::MessagesFile() const
{
    // A file set through SetMessagesFile wins over the preferences.
    if (!FMessagesFile.isEmpty())
        return FMessagesFile;
    TInnoPreferences *preferences = Preferences();
    // With no preferences the name is empty, which LoadMessageIDs reports as a missing compiler
    // folder.
    if (!preferences)
        return QString();
    QString folder = preferences->CompilerDir();
    // A separator is added only when missing: "dir" gives "dir/Default.isl", "dir\" gives
    // "dir\Default.isl", and an empty folder gives plain "Default.isl".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Default.isl");
}

void TfrmMessageDetails::LoadMessageIDs()
{
    // Runs on each show, so the list reflects the file as it is at that moment.
    cbMessageID->clear();
    FLoadError.clear();
    const QString file = MessagesFile();
    if (file.isEmpty()) {
        // Clearing the content drops IDs and default texts left from an earlier load.
        FMessages.SetText(QString());
        FLoadError = tr("未设置编译器文件夹，找不到消息文件 Default.isl。");
    } else if (!FMessages.LoadMessagesFile(file, &FLoadError)) {
        FMessages.SetText(QString());
    }
    QStringList ids = FMessages.KeyNames(QStringLiteral("Messages"));
    ids.removeDuplicates();
    // Sorted ignoring case, so "abc" comes before "Abd", after duplicate keys were removed.
    std::sort(ids.begin(), ids.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &id : std::as_const(ids)) {
        cbMessageID->addItem(icon, id);
        // Each item asks for 30 pixels of height, which the styled delegate set in the constructor
        // honours.
        cbMessageID->setItemData(cbMessageID->count() - 1, QSize(0, 30), Qt::SizeHintRole);
    }
    // The placeholder shows only while the default text is empty, which it is when nothing loaded.
    if (!FLoadError.isEmpty())
        edtDefaultMessage->setPlaceholderText(FLoadError);
}

void TfrmMessageDetails::ShowMessageValues()
{
    LoadMessageIDs();
    TInnoScriptMessage *message = MessageObj();
    // Exact, case-sensitive match; an ID missing from the file leaves no selection (-1), so the
    // current text is empty and OK asks for an ID.
    cbMessageID->setCurrentIndex(message ? cbMessageID->findText(message->MessageID(), Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    SelectLanguage(message ? message->Language() : QString());
    // Called directly so the default text matches even when setting the index emits no change, as
    // with -1 right after clear.
    ShowDefaultText();
    edtCustomMessage->setPlainText(message ? StoredToEditor(message->MessageText()) : QString());
    cbMessageID->setFocus(Qt::OtherFocusReason);
}

void TfrmMessageDetails::ShowDefaultText()
{
    const QString id = cbMessageID->currentText();
    // The file's CRLF breaks become LF; an empty ID shows nothing instead of looking up an empty
    // key.
    edtDefaultMessage->setPlainText(id.isEmpty() ? QString() : QString(FMessages.MessageText(id)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

QString TfrmMessageDetails::SelectedMessageID() const
{
    return cbMessageID->currentText();
}

void TfrmMessageDetails::ValidateInput(QStringList &AErrors)
{
    // Any ID that is not blank after InnoTrim passes.
    if (!InnoTrim(cbMessageID->currentText()).isEmpty())
        return;
    // With no IDs at all the user must first fix the compiler folder, not pick one.
    if (cbMessageID->count() == 0 && !FLoadError.isEmpty())
        AErrors.append(tr("无法列出消息 ID：%1\n请在首选项中设置正确的 Inno Setup 编译器文件夹。").arg(FLoadError));
    else
        AErrors.append(tr("请选择一个“消息 ID”"));
}

// ---------------------------------------------------------------------------

TfrmCustomMessageDetails::TfrmCustomMessageDetails(QWidget *AParent)
    : TfrmMessageBase(AParent)
{
    edtMessageID = new QLineEdit(cbLanguages->parentWidget());
    edtMessageID->setObjectName(QStringLiteral("edtMessageID"));
    Services()->AttachEditMenu(edtMessageID);
    InsertRow(0, tr("消息 ID:"), edtMessageID);
}

void TfrmCustomMessageDetails::ShowMessageValues()
{
    TInnoScriptMessage *message = MessageObj();
    // Without a message every field starts empty.
    edtMessageID->setText(message ? message->MessageID() : QString());
    edtCustomMessage->setPlainText(message ? StoredToEditor(message->MessageText()) : QString());
    SelectLanguage(message ? message->Language() : QString());
    edtMessageID->setFocus(Qt::OtherFocusReason);
}

QString TfrmCustomMessageDetails::SelectedMessageID() const
{
    return edtMessageID->text();
}

void TfrmCustomMessageDetails::ValidateInput(QStringList &AErrors)
{
    // A blank or whitespace-only ID is refused.
    if (InnoTrim(edtMessageID->text()).isEmpty())
        AErrors.append(tr("请输入一个“消息 ID”"));
    // A stored text of line breaks or blanks only ("%n") is kept as it is when left alone.
    const bool keptAsStored = CustomTextUntouched() && MessageObj() && !MessageObj()->MessageText().isEmpty();
    if (InnoTrim(edtCustomMessage->toPlainText()).isEmpty() && !keptAsStored)
        AErrors.append(tr("请输入一个“消息”值"));
}

void TfrmCustomMessageDetails::ShowInputError(const QString &AMessage)
{
    // An information icon and a fixed caption instead of the base's untitled box.
    PlainText::ShowMessage(this, QMessageBox::Information, QStringLiteral("Sarvel"), AMessage);
}

// ---------------------------------------------------------------------------

int ShowMessageDetails(QWidget *AParent, TInnoScriptMessage *AItem)
{
    // The standard-message dialog; answers 1 on OK and 2 otherwise.
    return ShowMessageDialog<TfrmMessageDetails>(AParent, AItem);
}

int ShowCustomMessageDetails(QWidget *AParent, TInnoScriptMessage *AItem)
{
    return ShowMessageDialog<TfrmCustomMessageDetails>(AParent, AItem);
}
