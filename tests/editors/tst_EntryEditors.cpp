/*
 * Exercises the table-built entry editors against a fake services object that holds a small script
 * with languages, components, tasks, dirs and two [Files] entries. Each test function gets a
 * freshly parsed document from init, picks entries through files(), opens an editor on them,
 * drives the widgets as a user would and then checks both the entry properties and the raw
 * document text. The tests cover mixed values across several entries, tri-state flag and checklist
 * boxes, validation order, the show functions for new and cancelled entries, lookup menus and
 * browsing. Most tests call TryAccept directly; some click the dialog buttons or go through
 * ShowEntryEditor with OnNextDialog callbacks.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "ActionEditors.h"
#include "CommonEditors.h"
#include "EditorTestServices.h"
#include "FileEditors.h"
#include "ItemEditors.h"
#include "InnoScript.h"
#include "LookupCombo.h"
#include "NextDialog.h"

namespace {

// Fixture script; split on '\n' it puts the a.exe entry at index 13 and the b.exe entry at 14,
// with an empty string after the final newline. The two [Files] entries differ in DestDir,
// Languages and Components, and spell the ignoreversion flag in different case, so several editor
// fields start out mixed.
const char CScript[] =
    "[Setup]\n"
    "AppName=Demo\n"
    "[Languages]\n"
    "Name: en; MessagesFile: compiler:Default.isl\n"
    "Name: de; MessagesFile: compiler:Languages\\German.isl\n"
    "[Components]\n"
    "Name: main; Description: Main\n"
    "Name: help; Description: Help\n"
    "[Tasks]\n"
    "Name: desktop; Description: Desktop\n"
    "[Dirs]\n"
    "Name: {app}\\data\n"
    "[Files]\n"
    "Source: a.exe; DestDir: {app}; Flags: ignoreversion recursesubdirs; Languages: en de; Components: main\n"
    "Source: b.exe; DestDir: {sys}; Flags: IGNOREVERSION; Languages: en; Components: help\n";

// A [Files]-like editor made of tables only, as the section editors are.
const TEditFieldDef CFields[] = {
    {"edtSource", "Source", TFieldKind::FileName, QT_TRANSLATE_NOOP("TfrmBaseEdit", "来源:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“来源”值")},
    {"edtDestDir", "DestDir", TFieldKind::DirLookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "目标目录:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“目标目录”值")},
    {"edtPermissions", "Permissions", TFieldKind::Permissions, QT_TRANSLATE_NOOP("TfrmBaseEdit", "权限:")},
};
// Flag boxes with their parameter, the flag word in the case that gets written when a box adds it,
// a caption and a group name; the group names must match the group order list passed to
// AddFlagGroup.
const TFlagDef CFlags[] = {
    {"cbIgnoreVersion", "Flags", "IgnoreVersion", QT_TRANSLATE_NOOP("TfrmBaseEdit", "忽略版本"), "其它", 0, 0},
    {"cbCompareTimestamp", "Flags", "comparetimestamp", QT_TRANSLATE_NOOP("TfrmBaseEdit", "比较时间戳"), "条件", 0, 0},
    {"cbRecurseSubDirs", "Flags", "recursesubdirs", QT_TRANSLATE_NOOP("TfrmBaseEdit", "递归子目录"), "安装/卸载", 0, 0},
};

// Editor built only from the field and flag tables above on a single page, with language,
// component and task support from its base class.
class TTestFileEdit : public TfrmBaseCommLangCompTask
{
public:
    explicit TTestFileEdit(QWidget *AParent = nullptr)
        : TfrmBaseCommLangCompTask(AParent)
    {
        SetTitles(QStringLiteral("文件"), QStringLiteral("文件详细信息"), QStringLiteral("添加/编辑文件详细信息"));
        // Every field and flag group goes on this one page.
        QWidget *page = AddPage(QStringLiteral("文件详细信息"), 0);
        AddFieldGroup(page, QStringLiteral("文件"), CFields);
        AddFlagGroup(page, QStringLiteral("标志"), CFlags, {"条件", "安装/卸载", "其它"});
        PageControl2->setCurrentIndex(0);
    }
    // Supplies the [Files] list type that the base class asks for.
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptFiles; }

    // Validation messages collected in place of message boxes, in the order they were raised.
    QStringList Shown;
    // Cleared by the screenshot test so that a refused OK shows the base class's real message box.
    bool RecordErrors = true;

protected:
    // Routes input errors either into Shown or to the base handler, depending on RecordErrors.
    void ShowInputError(const QString &AMessage) override
    {
        if (RecordErrors)
            Shown << AMessage;
        else
            TfrmBaseEdit::ShowInputError(AMessage);
    }
};

// Depth-first search through a menu and all its submenus. An action that owns a submenu is only
// searched into and never matched itself; a leaf matches on its visible text or on its data
// string. Returns the first match, or nullptr.
QAction *findAction(QMenu *AMenu, const QString &AText)
{
    for (QAction *a : AMenu->actions()) {
        if (a->menu()) {
            if (QAction *found = findAction(a->menu(), AText))
                return found;
        } else if (a->text() == AText || a->data().toString() == AText) {
            return a;
        }
    }
    return nullptr;
}

// Finds a checklist box by its "itemName" property, not by its caption. The pointer stays owned by
// the list, and nullptr means no box has that name.
QCheckBox *boxNamed(const TCheckBoxList &ABoxes, const QString &AName)
{
    for (const auto &b : ABoxes)
        if (b->property("itemName").toString() == AName)
            return b.get();
    return nullptr;
}

} // namespace

class TestEntryEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void differingTextShowsEmptyAndStays();
    void longValuesSurviveAnOk_data();
    void longValuesSurviveAnOk();
    void flagStatesWrittenOnlyWhereChanged_data();
    void flagStatesWrittenOnlyWhereChanged();
    void greyedBoxReturnsToGreyOnlyWhenAllowed_data();
    void greyedBoxReturnsToGreyOnlyWhenAllowed();
    void onlyFirstValidationMessageAndNothingWritten();
    void newEntryThroughShowFunction();
    void cancelWritesNothingAndKeepsModifiedFlag_data();
    void cancelWritesNothingAndKeepsModifiedFlag();

    void languagesChecklist();
    void componentsFieldFollowsTickedBoxes();
    void versionFields_data();
    void versionFields();
    void versionMenuFillsOnlyItsField();
    void permissionsAndDirectoryMenus();
    void codeLookupsFromMainWindow();
    void browsedFileFollowsRelativeSetting_data();
    void browsedFileFollowsRelativeSetting();
    void screenshots();

private:
    // Defaults to both [Files] entries, so most tests edit two entries at once.
    QList<TInnoSectionListItem *> files(QList<int> AIndexes = {0, 1});
    QStringList lines() const;
    // Rebuilt for every test function so that no edit leaks from one test into the next.
    std::unique_ptr<TFakeServices> FServices;
};

void TestEntryEditors::init()
{
    FServices = std::make_unique<TFakeServices>(CScript);
    // Adds a check function name for codeLookupsFromMainWindow to pick from the Check menu.
    FServices->CheckFunctions << QStringLiteral("NeedsRestart");
}

void TestEntryEditors::cleanup()
{
    FServices.reset();
}

QList<TInnoSectionListItem *> TestEntryEditors::files(QList<int> AIndexes)
{
    TInnoScriptFiles *list = FServices->Document.ScriptFiles();
    // Reparses the [Files] section so the returned items reflect the current document text.
    list->Refresh();
    QList<TInnoSectionListItem *> result;
    for (int i : AIndexes)
        result.append(list->Items(i));
    return result;
}

QStringList TestEntryEditors::lines() const
{
    // Splits the whole document text so the tests can compare single script lines by index.
    return FServices->Document.Text().split(QLatin1Char('\n'));
}

void TestEntryEditors::differingTextShowsEmptyAndStays()
{
    QList<TInnoSectionListItem *> list = files();
    const QString before = FServices->Document.Text();
    {
        TTestFileEdit editor;
        editor.Initialize(list);
        editor.show();
        // The two entries have different DestDir and Source values, so both fields show empty
        // instead of one entry's text.
        QCOMPARE(TfrmBaseEdit::FieldText(editor.Field("edtDestDir")), QString());
        QCOMPARE(TfrmBaseEdit::FieldText(editor.Field("edtSource")), QString());
        // Accepting untouched mixed fields must leave the document text byte-identical.
        QVERIFY(editor.TryAccept());   // two entries: no required fields
    }
    QCOMPARE(FServices->Document.Text(), before);

    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // Typing into a mixed field applies the value to every entry being edited.
    TfrmBaseEdit::SetFieldText(editor.Field("edtDestDir"), QStringLiteral("{pf}\\My App"));
    QVERIFY(editor.TryAccept());
    QCOMPARE(list[0]->GetProperty("DestDir"), QStringLiteral("{pf}\\My App"));
    QCOMPARE(list[1]->GetProperty("DestDir"), QStringLiteral("{pf}\\My App"));
    // Written through each entry's own line, quoted because of the blank.
    QVERIFY(FServices->Document.Text().contains(QStringLiteral("Source: b.exe; DestDir: \"{pf}\\My App\"; ")));
}

// Values longer than a line edit holds by default (32767 characters, about 11 KB of
// .reg binary data) stay whole when the user changes another field of the entry.
void TestEntryEditors::longValuesSurviveAnOk_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("line");      // %1 is the long value
    QTest::addColumn<QString>("longParam");
    QTest::addColumn<QString>("typedField");
    const QString binary = QStringLiteral("0a ").repeated(12000).trimmed();
    QTest::newRow("registry binary data in a text field")
        << "[Registry]" << "Root: HKCU; Subkey: Software\\X; ValueType: binary; ValueName: blob; ValueData: \"%1\""
        << "ValueData" << "edtValueName";
    QTest::newRow("file source in a browse field")
        << "[Files]" << "Source: %1; DestDir: {app}" << "Source" << "edtDestName";
    QTest::newRow("INI section in a lookup")
        << "[INI]" << "Filename: {app}\\a.ini; Section: %1; Key: k; String: v" << "Section" << "edtKey";
    QTest::newRow("run parameters")
        << "[Run]" << "Filename: {app}\\a.exe; Parameters: %1" << "Parameters" << "edtDescription";
}

void TestEntryEditors::longValuesSurviveAnOk()
{
    QFETCH(QString, section);
    QFETCH(QString, line);
    QFETCH(QString, longParam);
    QFETCH(QString, typedField);
    // Each value is longer than 32767 characters: 12000 repetitions of "0a " minus the trailing
    // blank gives 35999 characters, and the plain case is 40000.
    const QString value = longParam == QLatin1String("ValueData") ? QStringLiteral("0a ").repeated(12000).trimmed()
                                                                  : QStringLiteral("x").repeated(40000);
    QVERIFY(value.size() > 32767);
    // Replaces the fixture with a script holding only this row's section and single entry.
    FServices.reset();
    const QByteArray script = (section + u'\n' + line.arg(value) + u'\n').toUtf8();
    FServices = std::make_unique<TFakeServices>(script.constData());
    TInnoScript &doc = FServices->Document;
    TInnoSectionList *documentList = doc.ListForSection(section);
    QVERIFY(documentList);
    documentList->Refresh();
    QCOMPARE(documentList->Count(), 1);
    QList<TInnoSectionListItem *> list{documentList->Items(0)};
    std::unique_ptr<TfrmBaseEdit> editor;
    if (section == QLatin1String("[Registry]"))
        editor = std::make_unique<TfrmRegistryEdit>();
    else if (section == QLatin1String("[Files]"))
        editor = std::make_unique<TfrmFileEdit>();
    else if (section == QLatin1String("[INI]"))
        editor = std::make_unique<TfrmIniEdit>();
    else
        editor = std::make_unique<TfrmInstallRunActionEdit>();
    editor->Initialize(list);
    editor->show();
    // The long value must arrive in its field whole, not cut to the line edit's default length.
    QCOMPARE(TfrmBaseEdit::FieldText(editor->Field(longParam == QLatin1String("ValueData") ? "edtValueData"
                                                  : longParam == QLatin1String("Source")  ? "edtSource"
                                                  : longParam == QLatin1String("Section") ? "edtSection"
                                                                                           : "edtParameters")),
             value);
    QWidget *field = editor->Field(typedField);
    QVERIFY(field);
    // Lookup and browse fields wrap their line edit, so the edit is searched for among the field's
    // children.
    QLineEdit *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        edit = field->findChild<QLineEdit *>();
    QVERIFY(edit);
    // Walks up to every enclosing tab widget and selects the page that holds the edit, so the edit
    // is on screen when it gets focus and key clicks.
    for (QWidget *w = edit; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(edit))
                    tabs->setCurrentIndex(i);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "z");
    // Button2 is the OK button, and it must close the dialog after the edit of the other field.
    QTest::mouseClick(editor->Button2, Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    documentList->Refresh();
    QCOMPARE(documentList->Items(0)->GetProperty(longParam), value);
    // The rewritten line still holds the long value plus its other parameters.
    QVERIFY(documentList->Items(0)->AsText().size() > value.size());
}

void TestEntryEditors::flagStatesWrittenOnlyWhereChanged_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("flags0");
    QTest::addColumn<QString>("flags1");
    // Clicking a greyed box once ticks it and clicking it twice clears it, as
    // greyedBoxReturnsToGreyOnlyWhenAllowed shows for the default setting.
    QTest::newRow("greyed untouched") << "cbRecurseSubDirs" << 0 << "ignoreversion recursesubdirs" << "IGNOREVERSION";
    QTest::newRow("greyed ticked") << "cbRecurseSubDirs" << 1 << "ignoreversion recursesubdirs"
                                   << "IGNOREVERSION recursesubdirs";
    QTest::newRow("greyed cleared") << "cbRecurseSubDirs" << 2 << "ignoreversion" << "IGNOREVERSION";
    // IgnoreVersion matches both spellings, so the box starts ticked, and one click removes the
    // flag from both entries whatever its case; b.exe is left with no flags.
    QTest::newRow("any case cleared") << "cbIgnoreVersion" << 1 << "recursesubdirs" << "";
    // A flag added to an entry is appended in the table's spelling, while the flags already
    // present keep theirs.
    QTest::newRow("new flag in table case") << "cbCompareTimestamp" << 1 << "ignoreversion recursesubdirs comparetimestamp"
                                            << "IGNOREVERSION comparetimestamp";
}

void TestEntryEditors::flagStatesWrittenOnlyWhereChanged()
{
    QFETCH(QString, box);
    QFETCH(int, clicks);
    QFETCH(QString, flags0);
    QFETCH(QString, flags1);
    QList<TInnoSectionListItem *> list = files();
    const QStringList before = lines();
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // recursesubdirs is on a.exe only, so its box starts greyed; ignoreversion is on both entries
    // in different case, so its box starts ticked.
    QCOMPARE(editor.FlagBox("cbRecurseSubDirs")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(editor.FlagBox("cbIgnoreVersion")->checkState(), Qt::Checked);
    for (int i = 0; i < clicks; ++i)
        editor.FlagBox(box)->click();
    QVERIFY(editor.TryAccept());
    QCOMPARE(InnoTrim(list[0]->GetProperty("Flags")), flags0);
    QCOMPARE(InnoTrim(list[1]->GetProperty("Flags")), flags1);
    // Only the lines whose values changed are rewritten; the others stay byte-identical.
    const QStringList after = lines();
    QCOMPARE(after[13] == before[13], flags0 == "ignoreversion recursesubdirs");
    QCOMPARE(after[14] == before[14], flags1 == "IGNOREVERSION");
}

void TestEntryEditors::greyedBoxReturnsToGreyOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("mayReturn");
    QTest::addColumn<QList<int>>("states");
    // Clicks starting from the greyed state: without the setting the box only alternates between
    // ticked and clear.
    QTest::newRow("ticked and clear only") << false << QList<int>{Qt::Checked, Qt::Unchecked, Qt::Checked};
    QTest::newRow("may return to grey") << true << QList<int>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
}

void TestEntryEditors::greyedBoxReturnsToGreyOnlyWhenAllowed()
{
    QFETCH(bool, mayReturn);
    QFETCH(QList<int>, states);
    struct TGreyEditor : TTestFileEdit
    {
        // The setting is made in the constructor, before Initialize builds the box states.
        explicit TGreyEditor(bool AMay) { SetFlagsReturnToGrey(AMay); }
    };
    QList<TInnoSectionListItem *> list = files();
    TGreyEditor editor(mayReturn);
    editor.Initialize(list);
    editor.show();
    QCheckBox *box = editor.FlagBox("cbRecurseSubDirs");
    QList<int> seen;
    for (int i = 0; i < states.size(); ++i) {
        box->click();
        seen.append(box->checkState());
    }
    QCOMPARE(seen, states);
}

void TestEntryEditors::onlyFirstValidationMessageAndNothingWritten()
{
    QList<TInnoSectionListItem *> list = files({0});
    const QString before = FServices->Document.Text();
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // A value of blanks only counts as empty for validation.
    TfrmBaseEdit::SetFieldText(editor.Field("edtSource"), QStringLiteral("  "));
    TfrmBaseEdit::SetFieldText(editor.Field("edtDestDir"), QString());
    editor.cbCheck->SetText(QStringLiteral("IsAdmin"));
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    // Both required fields are empty, yet only the first message in table order is shown.
    QCOMPARE(editor.Shown, QStringList{QStringLiteral("请输入一个“来源”值")});
    QVERIFY(editor.isVisible());
    // The dialog stays open with no result set and nothing written, and other input the user typed
    // is kept.
    QCOMPARE(editor.result(), 0);
    QCOMPARE(FServices->Document.Text(), before);
    QCOMPARE(editor.cbCheck->Text(), QStringLiteral("IsAdmin"));   // the user's input stays

    // Once Source is valid, the next OK reports the next empty required field.
    TfrmBaseEdit::SetFieldText(editor.Field("edtSource"), QStringLiteral("c.exe"));
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    QCOMPARE(editor.Shown.last(), QStringLiteral("请输入一个“目标目录”值"));
    TfrmBaseEdit::SetFieldText(editor.Field("edtDestDir"), QStringLiteral("{app}"));
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(list[0]->GetProperty("Check"), QStringLiteral("IsAdmin"));
}

void TestEntryEditors::newEntryThroughShowFunction()
{
    QList<TInnoSectionListItem *> list;
    // Runs on the next file editor that opens, filling a brand-new entry and pressing Return to
    // accept it.
    OnNextDialog<TTestFileEdit>("the file editor", [](TTestFileEdit *editor) {
        TfrmBaseEdit::SetFieldText(editor->Field("edtSource"), QStringLiteral("C:\\app\\a.exe"));
        TfrmBaseEdit::SetFieldText(editor->Field("edtDestDir"), QStringLiteral("{app}"));
        editor->FlagBox("cbRecurseSubDirs")->click();
        editor->FlagBox("cbIgnoreVersion")->click();
        boxNamed(editor->LanguageBoxes(), QStringLiteral("de"))->click();
        editor->cbMinWindowsNT->setText(QStringLiteral("5.0"));
        QTest::keyClick(editor->Field("edtSource"), Qt::Key_Return);
    });
    // ShowEntryEditor returns 1 on accept here and appends the new entry to the empty list.
    QCOMPARE(ShowEntryEditor<TTestFileEdit>(nullptr, list), 1);
    QCOMPARE(list.size(), 1);
    // The caller owns the new entry, so the test takes it over and deletes it.
    std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
    // The new entry is not yet in the document, so it has no line and no change handler.
    QCOMPARE(entry->Line(), -1);
    QVERIFY(!entry->OnChange());
    // Flags come out in table order rather than click order, and a lone NT version is written as
    // "0,5.0".
    QCOMPARE(entry->AsText(), QStringLiteral("Source: C:\\app\\a.exe; DestDir: {app}; Flags: IgnoreVersion recursesubdirs; "
                                             "MinVersion: 0,5.0; Languages: de; "));
}

void TestEntryEditors::cancelWritesNothingAndKeepsModifiedFlag_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("escape");
    QTest::newRow("clean, cancel button") << false << false;
    QTest::newRow("modified, escape") << true << true;
}

void TestEntryEditors::cancelWritesNothingAndKeepsModifiedFlag()
{
    QFETCH(bool, modified);
    QFETCH(bool, escape);
    QList<TInnoSectionListItem *> list = files();
    // Sets the document's modified flag to a known value before the dialog opens.
    FServices->Document.SetChanged(modified);
    const QString before = FServices->Document.Text();
    // Makes edits and then cancels either with Escape or with Button1.
    OnNextDialog<TTestFileEdit>("the file editor", [escape](TTestFileEdit *editor) {
        TfrmBaseEdit::SetFieldText(editor->Field("edtDestDir"), QStringLiteral("{tmp}"));
        editor->FlagBox("cbRecurseSubDirs")->click();
        if (escape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            editor->Button1->click();
    });
    // Showing refreshes the document's name lists; the flag must come out as it went in.
    QCOMPARE(ShowEntryEditor<TTestFileEdit>(nullptr, list), 2);
    QCOMPARE(FServices->Document.Text(), before);
    // Cancelling leaves both the text and the modified flag as they were before the show.
    QCOMPARE(FServices->Document.Changed(), modified);
}

void TestEntryEditors::languagesChecklist()
{
    QList<TInnoSectionListItem *> list = files();
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // One box per [Languages] entry, so two boxes here.
    QCOMPARE(int(editor.LanguageBoxes().size()), 2);
    QCheckBox *en = boxNamed(editor.LanguageBoxes(), QStringLiteral("en"));
    QCheckBox *de = boxNamed(editor.LanguageBoxes(), QStringLiteral("de"));
    QCOMPARE(en->checkState(), Qt::Checked);
    // en is on both entries and so ticked; de is on a.exe only and so greyed.
    QCOMPARE(de->checkState(), Qt::PartiallyChecked);
    de->click();
    QCOMPARE(de->checkState(), Qt::Checked);
    QVERIFY(editor.TryAccept());
    // Ticking de writes "en de" to both lines, including b.exe, which had only en.
    QCOMPARE(lines().filter(QStringLiteral("Languages: en de; ")).size(), 2);
}

void TestEntryEditors::componentsFieldFollowsTickedBoxes()
{
    QList<TInnoSectionListItem *> list = files();
    const QString before = FServices->Document.Text();
    {
        TTestFileEdit editor;
        editor.Initialize(list);
        editor.show();
        // The entries have different components, so the component text starts empty.
        QCOMPARE(editor.edtComponent->text(), QString());
        QVERIFY(editor.TryAccept());
    }
    QCOMPARE(FServices->Document.Text(), before);

    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    QCheckBox *main = boxNamed(editor.ComponentBoxes(), QStringLiteral("main"));
    // main is on a.exe only, so its box starts greyed.
    QCOMPARE(main->checkState(), Qt::PartiallyChecked);
    main->click();
    // The text field lists only ticked boxes, never greyed ones.
    QCOMPARE(editor.edtComponent->text(), QStringLiteral("main"));   // greyed "help" is left out
    QVERIFY(editor.TryAccept());
    QCOMPARE(list[0]->GetProperty("Components"), QStringLiteral("main"));
    QCOMPARE(list[1]->GetProperty("Components"), QStringLiteral("main"));
    // Editing components must not write a Tasks value to an entry that had none.
    QCOMPARE(list[1]->GetProperty("Tasks"), QString());
}

void TestEntryEditors::versionFields_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("nt");
    QTest::addColumn<QString>("typedNt"); // typed into the empty NT field, if any
    QTest::addColumn<QString>("written");
    // MinVersion is split at the comma into the Windows part and the NT part.
    QTest::newRow("both") << "4.1,5.0" << "4.1" << "5.0" << "" << "4.1,5.0";
    // A Windows part of 0 shows as an empty field and is written back as 0.
    QTest::newRow("zero windows") << "0,5.0" << "" << "5.0" << "" << "0,5.0";
    // A one-part version is kept as it is unless the user changes it: written back as
    // "4.1,0" it would never install on any Windows NT.
    QTest::newRow("one part untouched") << "10.0.26100" << "10.0.26100" << "" << "" << "10.0.26100";
    // Once the NT part is typed, both parts are written, e.g. "4.1" plus typed "6.1" gives
    // "4.1,6.1".
    QTest::newRow("one part changed") << "4.1" << "4.1" << "" << "6.1" << "4.1,6.1";
    // With both fields empty the MinVersion parameter must be absent, not written empty.
    QTest::newRow("none") << "" << "" << "" << "" << "";
}

void TestEntryEditors::versionFields()
{
    QFETCH(QString, stored);
    QFETCH(QString, windows);
    QFETCH(QString, nt);
    QFETCH(QString, typedNt);
    QFETCH(QString, written);
    QList<TInnoSectionListItem *> list = files({0});
    list[0]->SetProperty("MinVersion", stored);
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    QCOMPARE(editor.cbMinWindows->text(), windows);
    QCOMPARE(editor.cbMinWindowsNT->text(), nt);
    if (!typedNt.isEmpty())
        QTest::keyClicks(editor.cbMinWindowsNT, typedNt);
    QVERIFY(editor.TryAccept());
    QCOMPARE(list[0]->GetProperty("MinVersion"), written);
    QCOMPARE(list[0]->HasParam("MinVersion"), !written.isEmpty());
}

void TestEntryEditors::versionMenuFillsOnlyItsField()
{
    QList<TInnoSectionListItem *> list = files({0});
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // The button opens the version menu for the NT field only.
    editor.btnMinWindowsNT->click();
    QAction *xp = findAction(editor.popupWindowsNT(), QStringLiteral("Windows XP SP 1"));
    QVERIFY(xp);
    xp->trigger();
    editor.popupWindowsNT()->close();
    // Picking a menu entry fills its own field with the version text and leaves the other version
    // fields empty.
    QCOMPARE(editor.cbMinWindowsNT->text(), QStringLiteral("5.1.2600sp1"));
    QCOMPARE(editor.cbMinWindows->text(), QString());
    QCOMPARE(editor.cbOnlyBelowWindowsNT->text(), QString());
}

void TestEntryEditors::permissionsAndDirectoryMenus()
{
    QList<TInnoSectionListItem *> list = files({0});
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    TSvLookupCombo *permissions = editor.Lookup("edtPermissions");
    // Picking from the permissions menu replaces the current text instead of adding to it.
    permissions->SetText(QStringLiteral("admins-full"));
    permissions->DropDown();
    findAction(editor.popupPermissions, QStringLiteral("users-modify"))->trigger();
    editor.popupPermissions->close();
    QCOMPARE(permissions->Text(), QStringLiteral("users-modify"));

    TSvLookupCombo *destDir = editor.Lookup("edtDestDir");
    destDir->DropDown();
    // {sys} is a fixed item of the directory menu.
    findAction(editor.popupDirs(), QStringLiteral("{sys}"))->trigger();
    QCOMPARE(destDir->Text(), QStringLiteral("{sys}"));
    destDir->DropDown();
    // The [Dirs] names are made into items as their submenu opens.
    Q_EMIT editor.popupDirs()->findChild<QMenu *>(QStringLiteral("menuSetupDirs"))->aboutToShow();
    // {app}\data comes from the fixture's [Dirs] section.
    findAction(editor.popupDirs(), QStringLiteral("{app}\\data"))->trigger();
    editor.popupDirs()->close();
    QCOMPARE(destDir->Text(), QStringLiteral("{app}\\data"));
    // Choosing a directory leaves the permissions field as it was.
    QCOMPARE(permissions->Text(), QStringLiteral("users-modify"));
}

void TestEntryEditors::codeLookupsFromMainWindow()
{
    QList<TInnoSectionListItem *> list = files({0});
    list[0]->SetProperty("Check", QStringLiteral("Gone(1)"));
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    // The combo item lists come from the services object's check function and procedure names.
    QCOMPARE(editor.cbCheck->ItemTexts(), FServices->CheckFunctions);
    QCOMPARE(editor.cbAfterInstall->ItemTexts(), FServices->Procedures);
    // A stored value that is not in the list is still shown as text.
    QCOMPARE(editor.cbCheck->Text(), QStringLiteral("Gone(1)"));   // shown though not listed
    editor.cbCheck->DropDown();
    // Picking from the dropdown menu replaces the stored text.
    findAction(editor.cbCheck->Menu(), QStringLiteral("NeedsRestart"))->trigger();
    editor.cbCheck->Menu()->close();
    QVERIFY(editor.TryAccept());
    QCOMPARE(list[0]->GetProperty("Check"), QStringLiteral("NeedsRestart"));
}

void TestEntryEditors::browsedFileFollowsRelativeSetting_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("picked");   // below the script's folder
    QTest::addColumn<QString>("expected"); // empty: the absolute path
    // A pick below the script folder with the relative setting on becomes a relative path with
    // backslashes.
    QTest::newRow("relative below") << true << QStringLiteral("数据/文件 1.txt") << QStringLiteral("数据\\文件 1.txt");
    // A pick outside the script folder keeps the absolute path even with the relative setting on.
    QTest::newRow("relative outside") << true << QStringLiteral("../other.txt") << QString();
    QTest::newRow("absolute") << false << QStringLiteral("数据/文件 1.txt") << QString();
}

void TestEntryEditors::browsedFileFollowsRelativeSetting()
{
    QFETCH(bool, relative);
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    // Holds the written project script and the picked paths for this row.
    QTemporaryDir dir;
    const QString scriptName = writeProjectScript(dir.path(), CScript, relative);
    QVERIFY(!scriptName.isEmpty());
    QVERIFY(FServices->Document.LoadFromFile(scriptName));
    const QString pickedPath = QDir::cleanPath(dir.filePath(QStringLiteral("project/") + picked));

    QString startDir;
    // Replaces the file dialog: it records the start path it was given and returns the chosen
    // path. It captures locals by reference, so it is cleared again before they go out of scope.
    TfrmBaseEdit::SetFileChooser([&](QWidget *, const QString &, const QString &AStart) {
        startDir = AStart;
        return pickedPath;
    });
    QList<TInnoSectionListItem *> list = files({0});
    TTestFileEdit editor;
    editor.Initialize(list);
    editor.show();
    auto *browse = editor.findChild<QToolButton *>(QStringLiteral("edtSourceBrowse"));
    QVERIFY(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
    TfrmBaseEdit::SetFileChooser({});
    // The dialog opens on the entry's own file (a.exe, next to the script).
    QCOMPARE(startDir, QFileInfo(scriptName).absolutePath() + QStringLiteral("/a.exe"));
    // An empty expected value means the field must hold the cleaned absolute path.
    QCOMPARE(TfrmBaseEdit::FieldText(editor.Field(QStringLiteral("edtSource"))),
             expected.isEmpty() ? pickedPath : expected);
}

void TestEntryEditors::screenshots()
{
    const QString dir = screenshotDir();
    // Opens an editor on the given entries, shows the given page, saves a picture of it, runs the
    // optional follow-up and then rejects the dialog.
    auto shoot = [&](QList<TInnoSectionListItem *> AList, const QString &AName, int APage,
                     std::function<void(TTestFileEdit &)> AThen = {}) {
        // The new entry an empty list gets is the caller's, as with the show functions.
        std::vector<std::unique_ptr<TInnoSectionListItem>> made;
        // Declared after made, so the editor is destroyed before the new entry it was given.
        TTestFileEdit editor;
        // An empty list gets a new entry during Initialize, which made then takes over.
        const bool fresh = AList.isEmpty();
        editor.Initialize(AList);
        if (fresh)
            made.emplace_back(AList.first());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.PageControl2->setCurrentIndex(APage);
        // The dialog must fit a 1366 by 768 screen.
        QVERIFY(editor.width() <= 1366 && editor.height() <= 768);
        QVERIFY(editor.grab().save(dir + QLatin1Char('/') + AName));
        if (AThen)
            AThen(editor);
        // Rejecting writes nothing, so the next shot starts from the same document.
        editor.reject();
    };
    shoot(files({0}), QStringLiteral("editor-one-entry.png"), 0);
    shoot(files(), QStringLiteral("editor-several-common.png"), 1);
    shoot(files(), QStringLiteral("editor-several-languages.png"), 2);
    QList<TInnoSectionListItem *> fresh;
    shoot(fresh, QStringLiteral("editor-new-entry.png"), 0, [&](TTestFileEdit &AEditor) {
        // A refused OK: the real message box over the dialog.
        AEditor.RecordErrors = false;
        // Receives the text of the message box that refuses OK.
        QString text;
        OnNextDialog<QMessageBox>("the box refusing OK", [&](QMessageBox *ABox) {
            text = ABox->text();
            ABox->grab().save(dir + QStringLiteral("/editor-refused-ok.png"));
            ABox->accept();
        });
        // With RecordErrors off, the empty Source field makes TryAccept fail through the real
        // message box, which the callback captures and closes.
        QVERIFY(!AEditor.TryAccept());
        QCOMPARE(text, QStringLiteral("请输入一个“来源”值"));
    });
    qDeleteAll(fresh);
}

// Creates the application object and runs every private slot, with init and cleanup around each
// test function and each _data row.
QTEST_MAIN(TestEntryEditors)
#include "tst_EntryEditors.moc"
