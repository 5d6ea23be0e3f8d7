/*
 * Tests the shared popup menus of TfrmInnoBase: inserting Inno constants into a line edit or an
 * editable combo, the constant group table, the script-directory submenu fed by
 * IMainServices::ScriptDirNames, the Windows version menus and the enabling of edit commands. Most
 * tests first call a Services() popup method with a target widget, close the menu again, then
 * trigger one of its actions directly. The action then works on the widget the popup call
 * recorded. TFakeServices lets a test choose the directory names; the global services pointer is
 * set before the form is built and cleared afterwards.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "InnoBase.h"

namespace {

// Returns no script or preferences and empty check and procedure lists; only Dirs varies, so a
// test controls exactly what the directory submenu lists.
class TFakeServices : public IMainServices
{
public:
    QStringList Dirs;
    TInnoScript *Script() override { return nullptr; }
    TInnoPreferences *Preferences() override { return nullptr; }
    void ListCheckFunctions(TNamedLineList &AList) override { AList.clear(); }
    void ListCodeProcedures(TNamedLineList &AList) override { AList.clear(); }
    QStringList ScriptDirNames() override { return Dirs; }
};

// Looks only at the top level of AMenu, matching the caption exactly; returns null when no submenu
// has that caption.
QMenu *submenu(QMenu *AMenu, const QString &ACaption)
{
    for (QAction *a : AMenu->actions())
        if (a->menu() && a->text() == ACaption)
            return a->menu();
    return nullptr;
}

// Depth-first search through every submenu, comparing the data string of leaf actions only; the
// first match wins, null if none.
QAction *actionWithData(QMenu *AMenu, const QString &AData)
{
    for (QAction *a : AMenu->actions()) {
        if (a->menu()) {
            if (QAction *found = actionWithData(a->menu(), AData))
                return found;
        } else if (a->data().toString() == AData) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

class TestInnoBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constantReplacesWholeTextAndIsSelected_data();
    void constantReplacesWholeTextAndIsSelected();
    void constantGroupsInOrder();
    void dirsSubmenuListsDuplicates();
    void versionMenusFromTables();
    void versionPickReportsEntryAndButton();
    void editCommandsFollowSelection();
};

// Rows cover a plain line edit, an editable combo reached through its own line edit, and a
// constant that contains a backslash.
void TestInnoBase::constantReplacesWholeTextAndIsSelected_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<bool>("combo");
    QTest::newRow("app in line edit") << "{app}" << false;
    QTest::newRow("group in editable combo") << "{group}" << true;
    QTest::newRow("backslash constant") << "{\\}" << false;
}

void TestInnoBase::constantReplacesWholeTextAndIsSelected()
{
    QFETCH(QString, constant);
    QFETCH(bool, combo);
    TfrmInnoBase form;
    QLineEdit edit(&form);
    QComboBox box(&form);
    box.setEditable(true);
    // field is the widget handed to the popup; line is where the text lands, the combo's inner
    // line edit when combo is set.
    QWidget *field = combo ? static_cast<QWidget *>(&box) : &edit;
    QLineEdit *line = combo ? box.lineEdit() : &edit;
    // With "abc" present and the cursor at 1, the checks below show the constant replaces the
    // whole text rather than being inserted at the cursor.
    line->setText(QStringLiteral("abc"));
    line->setCursorPosition(1);

    form.Services()->PopupEditMenu(field, QPoint(0, 0));
    // The menu is only closed; the target recorded by PopupEditMenu remains for the action
    // triggered below.
    form.popupEditWithDirs()->hide();
    QAction *a = actionWithData(form.popupEditWithDirs(), constant);
    QVERIFY(a);
    // The caption shows the constant and its description.
    QVERIFY(a->text().startsWith(constant));
    // The caption must be longer than the constant plus one character, so some description follows
    // it.
    QVERIFY(a->text().size() > constant.size() + 1);
    a->trigger();
    QCOMPARE(line->text(), constant);
    QCOMPARE(line->selectedText(), constant);
}

void TestInnoBase::constantGroupsInOrder()
{
    // Pins the table's shape: four groups with 15, 19, 7 and 24 constants, the last group's
    // DescriptionOffset and its first constant "{\\}".
    const auto &groups = InnoConstantGroups();
    QCOMPARE(groups.size(), 4);
    QCOMPARE(QString::fromUtf8(groups[0].Caption), QStringLiteral("目录常量"));
    QCOMPARE(groups[0].Count, 15);
    QCOMPARE(groups[1].Count, 19);
    QCOMPARE(groups[2].Count, 7);
    QCOMPARE(groups[3].Count, 24);
    QCOMPARE(groups[3].DescriptionOffset, 230);
    QCOMPARE(QString::fromUtf8(groups[3].Constants[0].Constant), QStringLiteral("{\\}"));

    TfrmInnoBase form;
    // The context menu: six edit commands, then the four groups and the dirs submenu.
    QStringList captions;
    // Only actions that own a submenu are collected, which skips the edit commands at the top; the
    // order of the captions is checked too.
    for (QAction *a : form.popupEditWithDirs()->actions())
        if (a->menu())
            captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("目录常量"), QStringLiteral("外壳文件夹常量"),
                                    QStringLiteral(".NET 文件夹常量"), QStringLiteral("其它常量"),
                                    QStringLiteral("安装程序目录")}));
    QCOMPARE(form.popupEditWithDirs()->actions().first()->text(), QStringLiteral("撤销(&U)"));
}

void TestInnoBase::dirsSubmenuListsDuplicates()
{
    // Two identical entries plus a third, to show that the submenu keeps duplicates.
    TFakeServices services;
    services.Dirs = {QStringLiteral("{app}\\data"), QStringLiteral("{app}\\data"), QStringLiteral("{app}\\logs")};
    // Set before the form is built; cleared at the end, because services is a local object that
    // goes away when the test returns.
    SetMainServices(&services);
    TfrmInnoBase form;
    form.show();
    QMenu *dirs = submenu(form.popupEditWithDirs(), QStringLiteral("安装程序目录"));
    QVERIFY(dirs);
    QVERIFY(dirs->isEnabled());
    // The items are made as the submenu opens.
    Q_EMIT dirs->aboutToShow();
    // Three items for three names: the duplicate is not merged.
    QCOMPARE(dirs->actions().size(), 3);
    QCOMPARE(dirs->actions().at(1)->text(), QStringLiteral("{app}\\data"));

    QLineEdit edit(&form);
    edit.setText(QStringLiteral("old"));
    // Records edit as the target, so the directory item triggered below replaces its text "old"
    // and selects it.
    form.Services()->PopupEditMenu(&edit, QPoint(0, 0));
    form.popupEditWithDirs()->hide();
    dirs->actions().at(2)->trigger();
    QCOMPARE(edit.text(), QStringLiteral("{app}\\logs"));
    QCOMPARE(edit.selectedText(), QStringLiteral("{app}\\logs"));
    SetMainServices(nullptr);
}

void TestInnoBase::versionMenusFromTables()
{
    TfrmInnoBase form;
    QStringList sections;
    for (QAction *a : form.popupWindows()->actions())
        sections << a->text();
    QCOMPARE(sections, (QStringList{QStringLiteral("Windows 95"), QStringLiteral("Windows 98"), QStringLiteral("Windows ME")}));
    // The NT menu has seven top-level entries; each version submenu gives a caption as text and
    // the version string as tool tip.
    QCOMPARE(form.popupWindowsNT()->actions().size(), 7);

    QMenu *nt4 = submenu(form.popupWindowsNT(), QStringLiteral("Windows NT 4.0"));
    QVERIFY(nt4);
    QCOMPARE(nt4->actions().size(), 7);
    QCOMPARE(nt4->actions().at(6)->text(), QStringLiteral("Windows NT 4.0 SP6"));
    QCOMPARE(nt4->actions().at(6)->toolTip(), QStringLiteral("4.0.1381sp6"));
    QMenu *xp = submenu(form.popupWindowsNT(), QStringLiteral("Windows XP"));
    QCOMPARE(xp->actions().at(1)->text(), QStringLiteral("Windows XP SP 1"));
    QMenu *w95 = submenu(form.popupWindows(), QStringLiteral("Windows 95"));
    QCOMPARE(w95->actions().at(1)->text(), QStringLiteral("Windows 95 OSR 2 & OSR 2.1"));
    QCOMPARE(w95->actions().at(1)->toolTip(), QStringLiteral("4.0.1111"));
}

// Overrides both version callbacks to record the chosen item's tool tip, the button passed in and
// which of the two menus fired.
class TVersionForm : public TfrmInnoBase
{
public:
    QString Picked;
    QAbstractButton *Button = nullptr;
    bool NT = false;
    void WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton) override
    {
        Picked = AItem->toolTip();
        Button = AButton;
        NT = false;
    }
    void WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton) override
    {
        Picked = AItem->toolTip();
        Button = AButton;
        NT = true;
    }
};

void TestInnoBase::versionPickReportsEntryAndButton()
{
    TVersionForm form;
    QPushButton button(&form);
    // The true argument goes with the NT menu, which is the one searched below; the button is what
    // the callback must receive.
    form.Services()->PopupWindowsMenu(&button, true);
    form.popupWindowsNT()->hide();
    QMenu *w7 = submenu(form.popupWindowsNT(), QStringLiteral("Windows 7"));
    w7->actions().first()->trigger();
    QCOMPARE(form.Picked, QStringLiteral("6.1.7600"));
    QCOMPARE(form.Button, &button);
    QVERIFY(form.NT);
}

// Cut and copy stay disabled while the text has no selection; once characters 0 to 2 are selected,
// UpdateEditActions enables cut and delete.
void TestInnoBase::editCommandsFollowSelection()
{
    TfrmInnoBase form;
    QLineEdit edit(&form);
    edit.setText(QStringLiteral("hello"));
    form.Services()->UpdateEditActions(&edit);
    QVERIFY(!form.Services()->EditCut1->isEnabled());
    QVERIFY(!form.Services()->EditCopy1->isEnabled());
    edit.setSelection(0, 2);
    form.Services()->UpdateEditActions(&edit);
    QVERIFY(form.Services()->EditCut1->isEnabled());
    QVERIFY(form.Services()->EditDelete1->isEnabled());
}

QTEST_MAIN(TestInnoBase)
#include "tst_InnoBase.moc"
