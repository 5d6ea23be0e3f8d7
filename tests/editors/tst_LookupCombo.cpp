/*
 * Exercises the lookup combo through its public calls, its menu and simulated keys. Items are
 * plain strings: a leading "RED|" flags an item, and a trailing "<recid>…</recid>" carries a
 * record ID; neither part shows in the display text. Most tests fill the items, build or open the
 * menu, trigger one of its actions, and then read back the text, record ID, index or selected
 * object. The anonymous helpers look up menu actions by their caption and skip separators, so
 * menus that contain separators or command entries can still be checked as a flat list.
 */
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "LookupCombo.h"

namespace {

// Returns the menu's actions in order with separators dropped, so counts and captions only cover
// real entries.
QList<QAction *> itemActions(QMenu *AMenu)
{
    QList<QAction *> result;
    for (QAction *a : AMenu->actions())
        if (!a->isSeparator())
            result.append(a);
    return result;
}

// Uses an action's data when it is set and its text otherwise, so items and command entries
// compare by one string each.
QStringList captions(QMenu *AMenu)
{
    QStringList result;
    for (QAction *a : itemActions(AMenu))
        result.append(a->data().isValid() ? a->data().toString() : a->text());
    return result;
}

// Matches on either the data or the text and returns the first hit. It returns nullptr when
// nothing matches, and callers that dereference the result rely on the entry existing.
QAction *actionNamed(QMenu *AMenu, const QString &AText)
{
    for (QAction *a : itemActions(AMenu))
        if (a->data().toString() == AText || a->text() == AText)
            return a;
    return nullptr;
}

} // namespace

class TestLookupCombo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayText_data();
    void displayText();
    void menuColumns_data();
    void menuColumns();
    void pickSetsTextRecIdAndIndex();
    void redItemPickedWithoutMark();
    void disabledItemsAndObjects();
    void typingOnlyWithAllowInput_data();
    void typingOnlyWithAllowInput();
    void keyOpensMenuAndRefillsItems();
    void customMenuReplacesOwnMenu();
    void configureAndLookupEntries();
    void getTextRewritesPicksAndSelection();
    void selectFirstIfBlank_data();
    void selectFirstIfBlank();
    void screenshot();
};

void TestLookupCombo::displayText_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("display");
    QTest::newRow("plain") << "Setup" << "Setup";
    QTest::newRow("record id") << "Setup<recid>17</recid>" << "Setup";
    QTest::newRow("red mark") << "RED|Danger" << "Danger";
    QTest::newRow("red and record id") << "RED|Danger<recid>3</recid>" << "Danger";
    // "RED|" counts as a mark only at the start of the item; inside the record ID it is dropped
    // along with the ID, giving "A".
    QTest::newRow("mark only inside the id") << "A<recid>RED|x</recid>" << "A";
}

void TestLookupCombo::displayText()
{
    QFETCH(QString, item);
    QFETCH(QString, display);
    QCOMPARE(TSvLookupCombo::DisplayText(item), display);
}

void TestLookupCombo::menuColumns_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("maxItems");
    QTest::addColumn<int>("dropDownCount");
    QTest::addColumn<QList<int>>("perColumn");
    // 15 items with a limit of 10 leave 10 entries; a drop-down count of 10 fits them all in
    // column 0.
    QTest::newRow("defaults cut at ten") << 15 << 10 << 10 << QList<int>{10};
    // 20 items under a limit of 100 with a drop-down count of 17 fill column 0 with 17 entries and
    // put the remaining 3 in column 1.
    QTest::newRow("two columns of 17 and 3") << 20 << 100 << 17 << QList<int>{17, 3};
}

void TestLookupCombo::menuColumns()
{
    QFETCH(int, items);
    QFETCH(int, maxItems);
    QFETCH(int, dropDownCount);
    QFETCH(QList<int>, perColumn);
    TSvLookupCombo combo;
    combo.SetMaxItems(maxItems);
    combo.SetDropDownCount(dropDownCount);
    for (int i = 0; i < items; ++i)
        combo.AddItem(QStringLiteral("Item %1").arg(i));
    // The menu is built directly, without opening it, so the test needs no shown window.
    combo.PopulateMenu(combo.Items(), false, false);
    QList<int> counts;
    for (QAction *a : itemActions(combo.Menu())) {
        const int column = TSvLookupCombo::MenuColumn(a);
        // Grows the list until the action's column index is valid, so column numbers may appear in
        // any order.
        while (counts.size() <= column)
            counts.append(0);
        ++counts[column];
    }
    QCOMPARE(counts, perColumn);
}

void TestLookupCombo::pickSetsTextRecIdAndIndex()
{
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("Alpha<recid>7</recid>"), QStringLiteral("Beta")});
    QSignalSpy picked(&combo, &TSvLookupCombo::itemSelected);
    combo.DropDown();
    QCOMPARE(captions(combo.Menu()), (QStringList{"Alpha", "Beta"}));
    actionNamed(combo.Menu(), QStringLiteral("Alpha"))->trigger();
    // DropDown showed the menu; closing it keeps the popup from lingering into the later steps.
    combo.Menu()->close();
    QCOMPARE(combo.Text(), QStringLiteral("Alpha"));
    QCOMPARE(combo.SelectedRecID(), QStringLiteral("7"));
    QCOMPARE(combo.ItemIndex(), 0);
    QCOMPARE(picked.count(), 1);

    // A record ID that matches no item leaves the current selection and text unchanged.
    combo.SetSelectedRecID(QStringLiteral("99"));   // unknown: nothing changes
    QCOMPARE(combo.Text(), QStringLiteral("Alpha"));
    combo.SetItemIndex(1);
    // "Beta" has no record ID, so selecting it gives an empty record ID.
    QCOMPARE(combo.SelectedRecID(), QString());
    combo.SetSelectedRecID(QStringLiteral("7"));
    QCOMPARE(combo.ItemIndex(), 0);
    // Index -1 clears the selection and the text.
    combo.SetItemIndex(-1);
    QCOMPARE(combo.Text(), QString());
}

void TestLookupCombo::redItemPickedWithoutMark()
{
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("RED|Danger"), QStringLiteral("R&D")});
    combo.PopulateMenu(combo.Items(), false, false);
    QAction *danger = actionNamed(combo.Menu(), QStringLiteral("Danger"));
    QVERIFY(danger);
    // The flag is carried as a dynamic property on the action, while the caption shows without the
    // mark.
    QVERIFY(danger->property("redItem").toBool());
    danger->trigger();
    QCOMPARE(combo.Text(), QStringLiteral("Danger"));
    // The index counts items, so the flagged first item is index 0.
    QCOMPARE(combo.ItemIndex(), 0);
    // An ampersand in an item is part of its text, not an accelerator.
    actionNamed(combo.Menu(), QStringLiteral("R&D"))->trigger();
    QCOMPARE(combo.Text(), QStringLiteral("R&D"));
}

void TestLookupCombo::disabledItemsAndObjects()
{
    TSvLookupCombo combo;
    // The same object is attached to "one" and "three"; selecting by it must land on "three", the
    // later of the two.
    const QVariant o = QVariant::fromValue<qulonglong>(0xBEEF);
    combo.AddItem(QStringLiteral("zero"));
    combo.AddItem(QStringLiteral("one"), o);
    combo.AddItem(QStringLiteral("two"));
    combo.AddItem(QStringLiteral("three"), o);
    combo.AddItem(QStringLiteral("off"));
    // Only the most recent item, "off", is disabled, and "three" stays enabled.
    combo.DisableLastAdded();
    combo.PopulateMenu(combo.Items(), false, false);
    QVERIFY(!actionNamed(combo.Menu(), QStringLiteral("off"))->isEnabled());
    QVERIFY(actionNamed(combo.Menu(), QStringLiteral("three"))->isEnabled());

    combo.SetSelectedObject(o);
    QCOMPARE(combo.Text(), QStringLiteral("three"));
    QCOMPARE(combo.SelectedObject(), o);
    combo.SetSelectedObject(QVariant::fromValue<qulonglong>(1));
    // An object attached to no item clears the text and leaves no valid selected object.
    QCOMPARE(combo.Text(), QString());
    QVERIFY(!combo.SelectedObject().isValid());
}

void TestLookupCombo::typingOnlyWithAllowInput_data()
{
    QTest::addColumn<bool>("allowInput");
    QTest::addColumn<QString>("expected");
    // Without AllowInput the typed "x" is refused and the picked "Beta" stays; with it the text
    // becomes "Betax".
    QTest::newRow("picked only") << false << "Beta";
    QTest::newRow("typed") << true << "Betax";
}

void TestLookupCombo::typingOnlyWithAllowInput()
{
    QFETCH(bool, allowInput);
    QFETCH(QString, expected);
    QWidget window;
    auto *combo = new TSvLookupCombo(&window);
    combo->SetAllowInput(allowInput);
    combo->SetItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    window.show();
    // Key events reach the line edit only once the window is exposed and the combo has focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();
    combo->SetItemIndex(1);
    QTest::keyClick(combo->LineEdit(), Qt::Key_End);
    QTest::keyClicks(combo->LineEdit(), QStringLiteral("x"));
    QCOMPARE(combo->Text(), expected);
}

void TestLookupCombo::keyOpensMenuAndRefillsItems()
{
    QWidget window;
    auto *combo = new TSvLookupCombo(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->setFocus();
    // The form fills the items when the menu is about to be built.
    connect(combo, &TSvLookupCombo::dropDownStarting, combo, [combo] {
        combo->SetItems({QStringLiteral("Fresh")});
    });
    QSignalSpy drops(combo, &TSvLookupCombo::dropDownStarting);
    QTest::keyClick(combo->LineEdit(), Qt::Key_F4);
    QCOMPARE(drops.count(), 1);
    // QTRY polls the event loop because the popup appears asynchronously.
    QTRY_VERIFY(combo->Menu()->isVisible());
    QCOMPARE(captions(combo->Menu()), QStringList{QStringLiteral("Fresh")});
    // Down highlights the first entry and Return triggers it, which picks "Fresh".
    QTest::keyClick(combo->Menu(), Qt::Key_Down);
    QTest::keyClick(combo->Menu(), Qt::Key_Return);
    QTRY_COMPARE(combo->Text(), QStringLiteral("Fresh"));

    // Alt+Down is a second key that opens the drop-down, emitting the signal again.
    QTest::keyClick(combo->LineEdit(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(drops.count(), 2);
    combo->Menu()->close();
}

void TestLookupCombo::customMenuReplacesOwnMenu()
{
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("own")});
    QMenu custom;
    custom.addAction(QStringLiteral("{app}"));
    QSignalSpy drops(&combo, &TSvLookupCombo::dropDownStarting);
    QWidget *openedFor = nullptr;
    // The callback records which combo asked for the custom menu.
    combo.SetCustomMenu(&custom, [&openedFor](TSvLookupCombo *ACombo, QWidget *) { openedFor = ACombo; });
    combo.DropDown();
    QCOMPARE(openedFor, &combo);
    // The combo stores itself on the custom menu under "popupComponent", so the menu's handlers
    // can find the combo that opened it.
    QCOMPARE(custom.property("popupComponent").value<QObject *>(), &combo);
    // With a custom menu set, dropDownStarting is not emitted and the combo's own menu stays
    // empty.
    QCOMPARE(drops.count(), 0);
    QVERIFY(combo.Menu()->actions().isEmpty());

    // Passing nullptr restores the combo's own menu, and the drop-down signal fires again.
    combo.SetCustomMenu(nullptr);
    combo.DropDown();
    QCOMPARE(drops.count(), 1);
    QCOMPARE(captions(combo.Menu()), QStringList{QStringLiteral("own")});
    combo.Menu()->close();
}

void TestLookupCombo::configureAndLookupEntries()
{
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("a")});
    combo.SetAddConfigure(true);
    combo.SetAddLookup(true);
    QSignalSpy configure(&combo, &TSvLookupCombo::configureClicked);
    QSignalSpy lookup(&combo, &TSvLookupCombo::lookupClicked);
    // Both command entries are appended after the items, the configure caption first and the
    // lookup caption second.
    combo.PopulateMenu(combo.Items(), combo.AddConfigure(), combo.AddLookup());
    QCOMPARE(captions(combo.Menu()), (QStringList{"a", "配置...", "定位..."}));
    // ConfigItem() returns the entry captioned "定位...".
    QCOMPARE(combo.ConfigItem()->text(), QStringLiteral("定位..."));
    combo.ConfigItem()->trigger();
    actionNamed(combo.Menu(), QStringLiteral("配置..."))->trigger();
    QCOMPARE(configure.count(), 1);
    QCOMPARE(lookup.count(), 1);
    // Triggering the two command entries emits configureClicked and lookupClicked once each, but
    // sets no text.
    QCOMPARE(combo.Text(), QString());   // commands are no picks
}

void TestLookupCombo::getTextRewritesPicksAndSelection()
{
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("HKLM"), QStringLiteral("HKCU")});
    // The callback rewrites each picked text, so picking "HKCU" yields "Root:HKCU".
    combo.SetOnGetText([](TSvLookupCombo *, QString &AText) { AText = QStringLiteral("Root:") + AText; });
    combo.PopulateMenu(combo.Items(), false, false);
    actionNamed(combo.Menu(), QStringLiteral("HKCU"))->trigger();
    QCOMPARE(combo.Text(), QStringLiteral("Root:HKCU"));
    // The lowercase text matches the rewritten "Root:HKLM" and is kept as given.
    combo.SelectItem(QStringLiteral("root:hklm"));
    QCOMPARE(combo.Text(), QStringLiteral("root:hklm"));
    combo.SelectItem(QStringLiteral("HKLM"));   // not among the rewritten items
    QCOMPARE(combo.Text(), QString());

    // With auto-populate off, a pick still emits itemSelected but leaves the text empty.
    combo.SetAutoPopulate(false);
    QSignalSpy picked(&combo, &TSvLookupCombo::itemSelected);
    actionNamed(combo.Menu(), QStringLiteral("HKLM"))->trigger();
    QCOMPARE(combo.Text(), QString());
    QCOMPARE(picked.count(), 1);
}

void TestLookupCombo::selectFirstIfBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "First";
    // A lone "-" counts as blank just like the empty string.
    QTest::newRow("dash") << "-" << "First";
    QTest::newRow("kept") << "Other" << "Other";
}

void TestLookupCombo::selectFirstIfBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TSvLookupCombo combo;
    combo.SetItems({QStringLiteral("RED|First<recid>1</recid>"), QStringLiteral("Second")});
    combo.SetText(text);
    // Blank text is replaced by the first item's display text, with its mark and record ID
    // stripped; any other text is kept.
    combo.SelectFirstIfBlank();
    QCOMPARE(combo.Text(), expected);
}

void TestLookupCombo::screenshot()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *enabled = new TSvLookupCombo(&window);
    enabled->SetAllowInput(true);
    enabled->SetText(QStringLiteral("{app}\\文档"));
    auto *disabled = new TSvLookupCombo(&window);
    disabled->SetText(QStringLiteral("已禁用"));
    disabled->setEnabled(false);
    layout->addWidget(enabled);
    layout->addWidget(disabled);
    window.resize(320, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    enabled->SetItems({QStringLiteral("{app}"), QStringLiteral("RED|缺少的文件"), QStringLiteral("{sys}")});
    enabled->DisableLastAdded();
    enabled->SetAddConfigure(true);
    // Passing true appends the configure entry; the lookup entry is left out.
    enabled->PopulateMenu(enabled->Items(), true, false);
    enabled->Menu()->popup(window.mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(enabled->Menu()->isVisible());
    // SARVEL_BINARY_DIR is a build-time macro, so the images land under the build tree.
    const QString dir = QStringLiteral(SARVEL_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    QVERIFY(window.grab().save(dir + QStringLiteral("/lookupcombo.png")));
    QVERIFY(enabled->Menu()->grab().save(dir + QStringLiteral("/lookupcombo-menu.png")));
    enabled->Menu()->close();
}

QTEST_MAIN(TestLookupCombo)
#include "tst_LookupCombo.moc"
