/*
 * Builds the find dialog and, as a subclass, the replace dialog, laying out a white header band,
 * the text rows, the option and direction groups, and the OK and Cancel buttons. The widgets
 * themselves hold all state, and every getter and setter reads or writes one widget directly. The
 * only history rule is in AddToHistory, which each accept override applies to its own combo before
 * closing. The replace dialog updates its replace history first and then defers to the search
 * dialog's accept, which updates the search history and closes the dialog.
 */
#include "TextSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Collects the item texts in index order; the text being edited is included only when it is also
// one of the items.
QStringList comboItems(const QComboBox *ACombo)
{
    QStringList items;
    for (int i = 0; i < ACombo->count(); ++i)
        items << ACombo->itemText(i);
    return items;
}

// Clearing the items can alter the combo's edit text, so the text is captured first and put back
// afterwards. Without that, loading a history would wipe what the user had typed.
void setComboItems(QComboBox *ACombo, const QStringList &AItems)
{
    const QString text = ACombo->currentText();
    ACombo->clear();
    ACombo->addItems(AItems);
    ACombo->setEditText(text);
}

// NoInsert keeps Enter from adding the typed text as an item, so a history changes only through
// AddToHistory in accept.
QComboBox *newTextCombo(QWidget *AParent)
{
    auto *combo = new QComboBox(AParent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(300);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

} // namespace

TTextSearchDialog::TTextSearchDialog(QWidget *AParent)
    : QDialog(AParent)
{
    // The root layout has no margins so the white header spans the whole width; the body gets its
    // own margins below.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header band: heading and subtitle on white.
    auto *header = new QFrame(this);
    // A plain QFrame does not paint its background, so auto-fill has to be on for the white Window
    // colour to show.
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    header->setPalette(pal);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 16, 10);
    FHeading = new QLabel(header);
    QFont bold = FHeading->font();
    bold.setBold(true);
    FHeading->setFont(bold);
    FSubtitle = new QLabel(header);
    // Indents the subtitle by 12 pixels relative to the bold heading above it.
    FSubtitle->setContentsMargins(12, 0, 0, 0);
    headerLayout->addWidget(FHeading);
    headerLayout->addWidget(FSubtitle);
    root->addWidget(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(10);
    root->addLayout(body);

    // Kept in a member so TTextReplaceDialog can add its row 1 under the search row; column 1
    // stretches so the combos take the spare width.
    FTextGrid = new QGridLayout;
    auto *searchLabel = new QLabel(tr("查找内容(&S):"), this);
    cbSearchText = newTextCombo(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    // With the buddy set, the label's mnemonic moves focus to the combo.
    searchLabel->setBuddy(cbSearchText);
    FTextGrid->addWidget(searchLabel, 0, 0);
    FTextGrid->addWidget(cbSearchText, 0, 1);
    FTextGrid->setColumnStretch(1, 1);
    body->addLayout(FTextGrid);

    auto *groups = new QHBoxLayout;
    auto *options = new QGroupBox(tr("选项"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    FCaseSensitive = new QCheckBox(tr("区分大小写(&A)"), options);
    FWholeWords = new QCheckBox(tr("全字匹配(&W)"), options);
    FFromCursor = new QCheckBox(tr("从脱字符搜索(&C)"), options);
    FSelectionOnly = new QCheckBox(tr("仅所选文本(&S)"), options);
    FRegularExpression = new QCheckBox(tr("正则表达式(&R)"), options);
    for (QCheckBox *box : {FCaseSensitive, FWholeWords, FFromCursor, FSelectionOnly, FRegularExpression})
        optionsLayout->addWidget(box);
    auto *direction = new QGroupBox(tr("方向"), this);
    auto *directionLayout = new QVBoxLayout(direction);
    FForward = new QRadioButton(tr("向前(&F)"), direction);
    FBackward = new QRadioButton(tr("向后(&B)"), direction);
    // The two radio buttons share the direction group box as parent, so Qt makes them mutually
    // exclusive; checking one clears the other.
    FForward->setChecked(true);
    FFromCursor->setChecked(true);
    directionLayout->addWidget(FForward);
    directionLayout->addWidget(FBackward);
    directionLayout->addStretch(1);
    groups->addWidget(options, 1);
    groups->addWidget(direction, 1);
    body->addLayout(groups);

    auto *buttons = new QDialogButtonBox(this);
    // The buttons carry their own texts rather than standard ones. Making OK the default lets
    // Enter in a combo accept the dialog.
    QPushButton *ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTextSearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTextSearchDialog::reject);
    body->addWidget(buttons);

    // These are the find-dialog texts; a subclass constructor runs after this one and can replace
    // them by calling SetHeading again.
    SetHeading(tr("查找文本"), tr("查找文本"), tr("请在下面输入要查找的详细信息..."));
    // Requested before the dialog is shown; the combo takes focus once the window becomes active.
    cbSearchText->setFocus();
}

void TTextSearchDialog::SetHeading(const QString &ATitle, const QString &AHeading, const QString &ASubtitle)
{
    setWindowTitle(ATitle);
    FHeading->setText(AHeading);
    FSubtitle->setText(ASubtitle);
}

QString TTextSearchDialog::SearchText() const { return cbSearchText->currentText(); }
void TTextSearchDialog::SetSearchText(const QString &AValue) { cbSearchText->setEditText(AValue); }
QStringList TTextSearchDialog::SearchTextHistory() const { return comboItems(cbSearchText); }
void TTextSearchDialog::SetSearchTextHistory(const QStringList &AValue) { setComboItems(cbSearchText, AValue); }
bool TTextSearchDialog::SearchBackwards() const { return FBackward->isChecked(); }
// Only one button needs checking, because exclusivity unchecks the other. For example, false
// checks FForward and so clears FBackward.
void TTextSearchDialog::SetSearchBackwards(bool AValue) { (AValue ? FBackward : FForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return FCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool AValue) { FCaseSensitive->setChecked(AValue); }
bool TTextSearchDialog::SearchFromCursor() const { return FFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool AValue) { FFromCursor->setChecked(AValue); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return FSelectionOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool AValue) { FSelectionOnly->setChecked(AValue); }
bool TTextSearchDialog::SearchWholeWords() const { return FWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool AValue) { FWholeWords->setChecked(AValue); }
bool TTextSearchDialog::SearchRegularExpression() const { return FRegularExpression->isChecked(); }
void TTextSearchDialog::SetSearchRegularExpression(bool AValue) { FRegularExpression->setChecked(AValue); }

// Works on a copy and returns it. Example: history ["b","a","c"], text "a", max 10 gives
// ["a","b","c"]. Matching is exact and case-sensitive, so "A" does not displace "a". Empty text
// only trims the list, and an AMax of 0 or less empties it.
QStringList TTextSearchDialog::AddToHistory(const QStringList &AHistory, const QString &AText, int AMax)
{
    QStringList history = AHistory;
    if (!AText.isEmpty()) {
        history.removeAll(AText);
        history.prepend(AText);
    }
    while (history.size() > AMax)
        history.removeLast();
    return history;
}

void TTextSearchDialog::accept()
{
    // The text is read before the items are replaced, so the entered text can be placed at the top
    // of the history.
    const QString text = SearchText();
    SetSearchTextHistory(AddToHistory(SearchTextHistory(), text));
    cbSearchText->setEditText(text);
    // Called last so the history is already stored when the dialog closes and the caller reads it.
    QDialog::accept();
}

// The base constructor has already built the whole search dialog; this adds the replace row and
// switches the header texts.
TTextReplaceDialog::TTextReplaceDialog(QWidget *AParent)
    : TTextSearchDialog(AParent)
{
    auto *label = new QLabel(tr("替换为(&R):"), this);
    cbReplaceText = newTextCombo(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    label->setBuddy(cbReplaceText);
    TextGrid()->addWidget(label, 1, 0);
    TextGrid()->addWidget(cbReplaceText, 1, 1);
    // Created after the option boxes, the replace combo would otherwise follow them in tab order;
    // this puts it straight after the search combo.
    setTabOrder(cbSearchText, cbReplaceText);
    SetHeading(tr("替换文本"), tr("查找和替换"), tr("请在下面输入查找和替换的详细信息..."));
}

QString TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText(); }
void TTextReplaceDialog::SetReplaceText(const QString &AValue) { cbReplaceText->setEditText(AValue); }
QStringList TTextReplaceDialog::ReplaceTextHistory() const { return comboItems(cbReplaceText); }
void TTextReplaceDialog::SetReplaceTextHistory(const QStringList &AValue) { setComboItems(cbReplaceText, AValue); }

// Handles the replace combo the same way the base class handles the search combo. The base accept
// then updates the search history and closes the dialog.
void TTextReplaceDialog::accept()
{
    const QString text = ReplaceText();
    SetReplaceTextHistory(AddToHistory(ReplaceTextHistory(), text));
    cbReplaceText->setEditText(text);
    TTextSearchDialog::accept();
}
