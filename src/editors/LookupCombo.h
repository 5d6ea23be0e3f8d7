#pragma once

#include <QFrame>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

class QLineEdit;
class QToolButton;
class TSvLookupCombo;

// One item of a lookup: its text (with the optional "<recid>" tag and "RED|" mark)
// and the value stored beside it. An object of -1 shows the item disabled.
struct TSvLookupItem
{
    QString Text;
    QVariant Object;
};

// Lets the form rewrite an item's text before it is used.
using TSvGetTextEvent = std::function<void(TSvLookupCombo *Sender, QString &AText)>;

// The drop-down of a lookup: draws entries carrying the red mark in red unless highlighted.
class TSvLookupMenu : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *AOption, const QAction *AAction) const override;
};

// A single-line text field with a button that opens a menu of the control's items, or a
// custom menu the form supplies. The value may be picked and, with AllowInput, typed.
class TSvLookupCombo : public QFrame
{
    Q_OBJECT
public:
    explicit TSvLookupCombo(QWidget *AParent = nullptr);
    ~TSvLookupCombo() override;

    // The display text of an item: cut before "<recid>", then past the first "RED|".
    static QString DisplayText(const QString &AItem);
    static bool IsDisabledObject(const QVariant &AObject);

    QString Text() const;
    void SetText(const QString &AText);

    // Items.
    const QList<TSvLookupItem> &Items() const { return FItems; }
    QStringList ItemTexts() const;
    void SetItems(const QStringList &AItems);
    void SetItems(const QList<TSvLookupItem> &AItems) { FItems = AItems; }
    void AddItem(const QString &AText, const QVariant &AObject = {});
    void ClearItems() { FItems.clear(); }
    // Stores -1 as the object of the last item, so that it shows disabled.
    void DisableLastAdded();

    int ItemIndex() const;
    void SetItemIndex(int AIndex);
    QString SelectedRecID() const;
    void SetSelectedRecID(const QString &AID);
    QVariant SelectedObject() const;
    void SetSelectedObject(const QVariant &AObject);
    // The text becomes AItem when it is among the items (ignoring case), else empty.
    void SelectItem(const QString &AItem);
    // An empty text or "-" takes the first item.
    void SelectFirstIfBlank();

    bool AllowInput() const { return FAllowInput; }
    void SetAllowInput(bool AValue);
    bool AutoPopulate() const { return FAutoPopulate; }
    void SetAutoPopulate(bool AValue) { FAutoPopulate = AValue; }
    bool AddConfigure() const { return FAddConfigure; }
    void SetAddConfigure(bool AValue) { FAddConfigure = AValue; }
    bool AddLookup() const { return FAddLookup; }
    void SetAddLookup(bool AValue) { FAddLookup = AValue; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue) { FDropDownCount = qMax(1, AValue); }
    int MaxItems() const { return FMaxItems; }
    void SetMaxItems(int AValue) { FMaxItems = qMax(0, AValue); }
    bool ShowButton() const;
    void SetShowButton(bool AValue);
    void SetOnGetText(TSvGetTextEvent AHandler) { FOnGetText = std::move(AHandler); }

    // A custom menu replaces the control's own drop-down; AOpener, when given, opens it
    // (so a form's menu service can note which field it serves), else it opens below.
    using TMenuOpener = std::function<void(TSvLookupCombo *ACombo, QWidget *AButton)>;
    void SetCustomMenu(QMenu *AMenu, TMenuOpener AOpener = {});
    QMenu *CustomMenu() const { return FCustomMenu; }

    QMenu *Menu() const { return FMenu; }
    QAction *ConfigItem() const { return FConfigure; }
    QLineEdit *LineEdit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }
    // Menu column of an entry of Menu() (DropDownCount entries per column).
    static int MenuColumn(const QAction *AAction);

    // Opens the drop-down as the button does.
    void DropDown();
    // Rebuilds Menu() from AItems.
    void PopulateMenu(const QList<TSvLookupItem> &AItems, bool AAddConfigure, bool AAddLookup);

Q_SIGNALS:
    void textChanged(const QString &AText);   // OnChange
    void configureClicked();
    void lookupClicked();
    void dropDownStarting();                  // OnDropDown: refill the items here
    void itemSelected();

protected:
    void changeEvent(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QString PassGetText(const QString &AText);
    void MenuItemClick(QAction *AAction);
    void UpdateColors();

    QLineEdit *FEdit;
    QToolButton *FButton;
    TSvLookupMenu *FMenu;
    QPointer<QMenu> FCustomMenu;
    TMenuOpener FCustomOpener;
    QAction *FConfigure = nullptr;
    QList<TSvLookupItem> FItems;
    TSvGetTextEvent FOnGetText;
    bool FAllowInput = false;
    bool FAutoPopulate = true;
    bool FAddConfigure = false;
    bool FAddLookup = false;
    int FDropDownCount = 10;
    int FMaxItems = 10;
};
