/*
 * Implements the lookup field: a line edit and an arrow button laid out in a frame, a list of
 * items, and a popup menu that is rebuilt from those items each time it drops down. An item's text
 * can carry a "<recid>" tag and a "RED|" mark. These are parsed only when needed: the display text
 * drops both, SelectedRecID reads the tag, and an object of -1 disables the entry. No selection is
 * stored. ItemIndex looks for the item whose display text equals the field's text, so
 * SelectedObject and SelectedRecID follow whatever the field shows. A custom menu, when set,
 * replaces the built-in drop-down entirely.
 */
#include "LookupCombo.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace {

const QString CRecIdOpen = QStringLiteral("<recid>");
const QString CRecIdClose = QStringLiteral("</recid>");
const QString CRedMark = QStringLiteral("RED|");

// The menu caption of an item: cut before the record-ID tag; the red mark stays for drawing.
QString MenuCaption(const QString &AItem)
{
    // Example: "Setup<recid>12</recid>" becomes "Setup".
    const int i = AItem.indexOf(CRecIdOpen);
    return i >= 0 ? AItem.left(i) : AItem;
}

QString StripRedMark(const QString &AText)
{
    // Everything up to and including the first mark is dropped, wherever it occurs: "RED|Old"
    // gives "Old", and "a RED|b" gives "b".
    const int i = AText.indexOf(CRedMark);
    return i >= 0 ? AText.mid(i + CRedMark.size()) : AText;
}

} // namespace

void TSvLookupMenu::initStyleOption(QStyleOptionMenuItem *AOption, const QAction *AAction) const
{
    QMenu::initStyleOption(AOption, AAction);
    // Highlighted red entries keep the style's selection colours, so the red text never sits on
    // the highlight.
    if (!AAction || !AAction->property("redItem").toBool() || (AOption->state & QStyle::State_Selected))
        return;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        AOption->palette.setColor(QPalette::Active, role, Qt::red);
    AOption->palette.setColor(QPalette::Inactive, QPalette::Text, Qt::red);
    AOption->palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
}

TSvLookupCombo::TSvLookupCombo(QWidget *AParent)
    : QFrame(AParent)
    , FEdit(new QLineEdit(this))
    , FButton(new QToolButton(this))
    , FMenu(new TSvLookupMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    FButton->setArrowType(Qt::DownArrow);
    FButton->setFocusPolicy(Qt::NoFocus);
    // The button is as wide as the edit is tall, so it is square.
    FButton->setFixedWidth(FEdit->sizeHint().height());
    FButton->setObjectName(QStringLiteral("lookupButton"));
    // Focusing the frame focuses the edit. The button takes no focus, so clicking it leaves the
    // caret in the field.
    setFocusProxy(FEdit);
    setFocusPolicy(Qt::StrongFocus);
    FEdit->installEventFilter(this);
    FMenu->setObjectName(QStringLiteral("lookupMenu"));

    connect(FEdit, &QLineEdit::textChanged, this, &TSvLookupCombo::textChanged);
    connect(FButton, &QToolButton::clicked, this, &TSvLookupCombo::DropDown);
    // The field starts read-only, so a value can only be picked until SetAllowInput(true) is
    // called.
    SetAllowInput(false);
}

TSvLookupCombo::~TSvLookupCombo() = default;

QString TSvLookupCombo::DisplayText(const QString &AItem)
{
    return StripRedMark(MenuCaption(AItem));
}

bool TSvLookupCombo::IsDisabledObject(const QVariant &AObject)
{
    bool ok = false;
    // True only for a valid object that converts to the integer -1. Items added through
    // SetItems(QStringList) carry an invalid object and are never disabled.
    return AObject.isValid() && AObject.toInt(&ok) == -1 && ok;
}

QString TSvLookupCombo::Text() const
{
    return FEdit->text();
}

void TSvLookupCombo::SetText(const QString &AText)
{
    FEdit->setText(AText);
}

QStringList TSvLookupCombo::ItemTexts() const
{
    QStringList result;
    result.reserve(FItems.size());
    for (const TSvLookupItem &item : FItems)
        result.append(item.Text);
    return result;
}

void TSvLookupCombo::SetItems(const QStringList &AItems)
{
    FItems.clear();
    for (const QString &text : AItems)
        FItems.append({text, {}});
}

void TSvLookupCombo::AddItem(const QString &AText, const QVariant &AObject)
{
    FItems.append({AText, AObject});
}

void TSvLookupCombo::DisableLastAdded()
{
    // On an empty list this does nothing.
    if (!FItems.isEmpty())
        FItems.last().Object = -1;
}

int TSvLookupCombo::ItemIndex() const
{
    const QString text = Text();
    // Matching is exact and case-sensitive. With duplicate display texts the first item wins, and
    // typed text that matches no item gives -1.
    for (int i = 0; i < FItems.size(); ++i)
        if (DisplayText(FItems[i].Text) == text)
            return i;
    return -1;
}

void TSvLookupCombo::SetItemIndex(int AIndex)
{
    // Any out-of-range index, including -1, clears the text.
    if (AIndex < 0 || AIndex >= FItems.size())
        SetText(QString());
    else
        SetText(DisplayText(FItems[AIndex].Text));
}

QString TSvLookupCombo::SelectedRecID() const
{
    const int index = ItemIndex();
    if (index < 0)
        return QString();
    const QString &item = FItems[index].Text;
    const int open = item.indexOf(CRecIdOpen);
    if (open < 0)
        return QString();
    // Example: "Main<recid>7</recid>" gives "7". Without a closing tag, the rest of the text is
    // returned as is.
    QString id = item.mid(open + CRecIdOpen.size());
    if (id.endsWith(CRecIdClose))
        id.chop(CRecIdClose.size());
    return id;
}

void TSvLookupCombo::SetSelectedRecID(const QString &AID)
{
    // The whole tag must match, so the ID "1" does not select "<recid>12</recid>". When nothing
    // matches, the text is left unchanged.
    const QString tag = CRecIdOpen + AID + CRecIdClose;
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Text.contains(tag)) {
            SetItemIndex(i);
            return;
        }
}

QVariant TSvLookupCombo::SelectedObject() const
{
    const int index = ItemIndex();
    return index < 0 ? QVariant() : FItems[index].Object;
}

void TSvLookupCombo::SetSelectedObject(const QVariant &AObject)
{
    // The search runs from the end and skips invalid objects, so the last matching item is chosen;
    // when nothing matches, the text is cleared. The result is read back through the text, so an
    // earlier item with the same display text is what SelectedObject reports.
    for (int i = FItems.size() - 1; i >= 0; --i)
        if (FItems[i].Object.isValid() && FItems[i].Object == AObject) {
            SetItemIndex(i);
            return;
        }
    SetText(QString());
}

QString TSvLookupCombo::PassGetText(const QString &AText)
{
    QString text = AText;
    // The handler may rewrite the text in place; without a handler the text comes back unchanged.
    if (FOnGetText)
        FOnGetText(this, text);
    return text;
}

void TSvLookupCombo::SelectItem(const QString &AItem)
{
    for (const TSvLookupItem &item : FItems)
        if (PassGetText(item.Text).compare(AItem, Qt::CaseInsensitive) == 0) {
            SetText(AItem);
            return;
        }
    SetText(QString());
}

void TSvLookupCombo::SelectFirstIfBlank()
{
    const QString text = Text();
    // "-" counts as blank, the same as an empty text.
    if ((text.isEmpty() || text == QLatin1String("-")) && !FItems.isEmpty())
        SetText(PassGetText(DisplayText(FItems.first().Text)));
}

void TSvLookupCombo::SetAllowInput(bool AValue)
{
    FAllowInput = AValue;
    FEdit->setReadOnly(!AValue);
}

bool TSvLookupCombo::ShowButton() const
{
    return !FButton->isHidden();
}

void TSvLookupCombo::SetShowButton(bool AValue)
{
    FButton->setVisible(AValue);
}

void TSvLookupCombo::SetCustomMenu(QMenu *AMenu, TMenuOpener AOpener)
{
    FCustomMenu = AMenu;
    // An opener is kept only together with a menu, so clearing the menu also drops the opener.
    FCustomOpener = AMenu ? std::move(AOpener) : TMenuOpener();
}

int TSvLookupCombo::MenuColumn(const QAction *AAction)
{
    // Gives 0 for a null action or an action that PopulateMenu did not create.
    return AAction ? AAction->property("menuColumn").toInt() : 0;
}

void TSvLookupCombo::DropDown()
{
    // A disabled field never opens any menu, custom or built-in.
    if (!isEnabled())
        return;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    if (FCustomMenu) {
        // The custom menu's handlers need to know which field it was opened for.
        FCustomMenu->setProperty("popupComponent", QVariant::fromValue<QObject *>(this));
        if (FCustomOpener)
            FCustomOpener(this, FButton);
        else
            FCustomMenu->popup(below);
        return;
    }
    FEdit->setFocus();
    // The signal is emitted before the menu is rebuilt, so items that handlers refill appear in
    // this same popup.
    Q_EMIT dropDownStarting();
    PopulateMenu(FItems, FAddConfigure, FAddLookup);
    FMenu->popup(below);
}

void TSvLookupCombo::PopulateMenu(const QList<TSvLookupItem> &AItems, bool AAddConfigure, bool AAddLookup)
{
    FMenu->clear();
    FConfigure = nullptr;
    // At most FMaxItems entries are shown: with 25 items and the default of 10, the menu lists 10.
    const int count = qMin(int(AItems.size()), FMaxItems);
    for (int i = 0; i < count; ++i) {
        const QString caption = MenuCaption(AItems[i].Text);
        const bool red = caption.startsWith(CRedMark);
        const QString shown = red ? caption.mid(CRedMark.size()) : caption;
        // Manual accelerators: an "&" in an item is text, not a mnemonic.
        QAction *a = FMenu->addAction(QString(shown).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The data keeps the unescaped text that MenuItemClick reads back.
        a->setData(shown);
        a->setEnabled(!IsDisabledObject(AItems[i].Object));
        a->setProperty("redItem", red);
        // With the default DropDownCount of 10, item 13 gets column 1. The setter keeps the
        // divisor at 1 or more.
        a->setProperty("menuColumn", i / FDropDownCount);
        connect(a, &QAction::triggered, this, [this, a] { MenuItemClick(a); });
    }
    auto addCommand = [this](const QString &ACaption, void (TSvLookupCombo::*ASignal)()) {
        FMenu->addSeparator();
        // FConfigure holds the last command added, so when both flags are set it is the lookup
        // action.
        FConfigure = FMenu->addAction(ACaption);
        connect(FConfigure, &QAction::triggered, this, ASignal);
    };
    if (AAddConfigure)
        addCommand(tr("配置..."), &TSvLookupCombo::configureClicked);
    if (AAddLookup)
        addCommand(tr("定位..."), &TSvLookupCombo::lookupClicked);
}

void TSvLookupCombo::MenuItemClick(QAction *AAction)
{
    // The item's own text: the menu's mnemonic escaping is not part of it.
    const QString text = PassGetText(AAction->data().toString());
    // Without AutoPopulate only itemSelected is emitted, and the form decides what the field
    // shows.
    if (FAutoPopulate)
        SetText(text);
    Q_EMIT itemSelected();
}

bool TSvLookupCombo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        // The usual keys of a drop-down field open the menu.
        if (key->key() == Qt::Key_F4 || ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down)) {
            // With the button hidden, these keys are swallowed and nothing opens.
            if (ShowButton())
                DropDown();
            return true;
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

void TSvLookupCombo::changeEvent(QEvent *AEvent)
{
    // Colours are recomputed whenever the enabled state changes.
    if (AEvent->type() == QEvent::EnabledChange)
        UpdateColors();
    QFrame::changeEvent(AEvent);
}

void TSvLookupCombo::UpdateColors()
{
    // A disabled lookup looks like a button face, an enabled one like a text field.
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
    FEdit->setPalette(pal);
}
