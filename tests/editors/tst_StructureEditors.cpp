/*
 * Tests the type, component, task and language entry editors against one fixed script. Before
 * every test function `init` loads `CScript` into fresh fake services, so each case starts from
 * the same text; `cleanup` drops them. A case builds a recording editor and initializes it with
 * zero or more entries taken from one section. It drives the widgets with step strings, accepts
 * through OK, Return or `TryAccept`, and then compares the new entry's text or the document's
 * lines with the expected ones. The last test goes through the show functions and inspects the
 * dialog they open from a callback registered for the next dialog.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "EditorTestServices.h"
#include "LookupCombo.h"
#include "NextDialog.h"
#include "SectionEditors.h"
#include "StructureEditors.h"

namespace {

// The trailing markers count lines after splitting on newlines. The tests' line numbers depend on
// them: language entries start at 3, types at 6, components at 11 and tasks at 14. Inserting a
// line here shifts every expected index below it.
const char CScript[] =
    "[Setup]\n"                                                                  // 0
    "AppName=Demo\n"
    "[Languages]\n"
    "Name: en; MessagesFile: compiler:Default.isl\n"
    "Name: de; MessagesFile: compiler:Languages\\German.isl; LicenseFile: lic.txt\n"
    "[Types]\n"                                                                  // 5
    "Name: full; Description: Full installation\n"
    "Name: compact; Description: Compact; Flags: iscustom\n"
    "Name: custom; Description: Custom; Flags: IsCustom\n"
    "Name: odd; Description: Odd; Flags: fixed\n"
    "[Components]\n"                                                             // 10
    "Name: main; Description: \"Main files\"; Types: full compact; Flags: fixed\n"
    "Name: help; Description: Help; Types: full\n"
    "[Tasks]\n"
    "Name: desktop; Description: Desktop icon; Flags: unchecked\n"
    "Name: quick; Description: Quick launch; GroupDescription: Icons; Components: main\n";   // 15

// Each editor with the refused message recorded instead of shown.
template <class TEditor>
class TRecording : public TEditor
{
public:
    using TEditor::TEditor;
    // Holds each message passed to `ShowInputError`, in order. Successful cases expect it to stay
    // empty, and refused ones expect exactly one message.
    QStringList Shown;

protected:
    // Appends the message instead of displaying it, so control returns to the test at once and
    // `refusedOk` can check that the editor is still open.
    void ShowInputError(const QString &AMessage) override { Shown << AMessage; }
};

// This order indexes `firstLine`'s table, the section lists in `entries`, the row names in
// `showFunctionsAndLayout_data` and the show-function array, so all four must follow it.
enum TKind { kType, kComponent, kTask, kLanguage };

// Returns the editor as its base class and stores in `*AShown` a pointer to that editor's `Shown`
// list. The pointer dangles once the editor is destroyed, so callers read it inside the editor's
// scope. Any kind besides the first three yields a language editor.
std::unique_ptr<TfrmBaseEdit> makeEditor(int AKind, QStringList **AShown)
{
    // Generic so each concrete `TRecording<T>` can expose its own `Shown` before it is converted
    // to the base pointer.
    auto make = [&](auto *AEditor) {
        *AShown = &AEditor->Shown;
        return std::unique_ptr<TfrmBaseEdit>(AEditor);
    };
    switch (AKind) {
    case kType:
        return make(new TRecording<TfrmTypeDetails>);
    case kComponent:
        return make(new TRecording<TfrmComponentDetails>);
    case kTask:
        return make(new TRecording<TfrmTaskDetails>);
    default:
        return make(new TRecording<TfrmLanguageEdit>);
    }
}

// The first line of each section's entries.
int firstLine(int AKind)
{
    // Indexed by `TKind`: 6, 11, 14 and 3 are the script lines that follow the `[Types]`,
    // `[Components]`, `[Tasks]` and `[Languages]` headers.
    static const int lines[] = {6, 11, 14, 3};
    return lines[AKind];
}

// "type" reads the component editor's type boxes and "lang" the language boxes; any other list
// name reads component boxes. The casts are static, so the caller must pass an editor of the
// matching class. The box is found by its "itemName" property, and the result is null when no box
// has that name.
QCheckBox *checklistBox(TfrmBaseEdit *AEditor, const QString &AList, const QString &AName)
{
    const TCheckBoxList *boxes = nullptr;
    if (AList == QLatin1String("type"))
        boxes = &static_cast<TfrmComponentDetails *>(AEditor)->TypeBoxes();
    else if (AList == QLatin1String("lang"))
        boxes = &static_cast<TfrmBaseCommLang *>(AEditor)->LanguageBoxes();
    else
        boxes = &static_cast<TfrmBaseCommLangComp *>(AEditor)->ComponentBoxes();
    for (const auto &b : *boxes)
        if (b->property("itemName").toString() == AName)
            return b.get();
    return nullptr;
}

// Key presses for every character; QTest::keyClicks knows ASCII only.
void typeText(QWidget *AField, const QString &AText)
{
    for (const QChar ch : AText) {
        // Each character goes out as a key press with key code 0 and the character as its text, so
        // "après" reaches the field intact. No release event is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AField, &press);
    }
}

// Runs the user's steps: "edtName=text" types into the field (after clearing it),
// "cbFixed" clicks a box, "type:full" / "lang:de" / "comp:main" click a checklist box,
// "cbCheck=text" types into a [Code] lookup.
void act(TfrmBaseEdit *AEditor, const QStringList &ASteps)
{
    // The '=' test comes first. "edtMessagesFile=compiler:Languages\French.isl" is therefore typed
    // even though it has a colon, and "cbCheck=IsAdmin" types into the lookup. A '=' or ':' at
    // position 0 does not count, so such a step falls through to the flag branch.
    for (const QString &step : ASteps) {
        const qsizetype eq = step.indexOf(QLatin1Char('='));
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        if (eq > 0) {
            QWidget *field = AEditor->Field(step.left(eq));
            // A missing widget fails the test and leaves `act` without running the remaining
            // steps.
            QVERIFY2(field, qPrintable(step));
            // For a lookup combo the keys are sent to its line edit rather than to the combo.
            if (auto *combo = qobject_cast<TSvLookupCombo *>(field))
                field = combo->LineEdit();
            field->setFocus();
            // Select-all then Delete empties the field first. "edtName=" thus leaves it empty, and
            // "edtName=  " leaves exactly two spaces, which `refusedOk` uses to check that blank
            // names are refused.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Delete);
            typeText(field, step.mid(eq + 1));
        } else if (colon > 0) {
            QCheckBox *box = checklistBox(AEditor, step.left(colon), step.mid(colon + 1));
            QVERIFY2(box, qPrintable(step));
            // Clicks 6 pixels from the left edge at mid height, where the indicator sits, rather
            // than at the centre of a possibly wide box.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        } else {
            // Flag boxes are looked up first; any other box is found by its object name among the
            // editor's children.
            QCheckBox *box = AEditor->FlagBox(step);
            if (!box)
                box = AEditor->findChild<QCheckBox *>(step);
            QVERIFY2(box, qPrintable(step));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
    }
}

} // namespace

class TestStructureEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newEntryLine_data();
    void newEntryLine();
    void editedLines_data();
    void editedLines();
    void refusedOk_data();
    void refusedOk();
    void componentTypesChecklist();
    void showFunctionsAndLayout_data();
    void showFunctionsAndLayout();

private:
    QList<TInnoSectionListItem *> entries(int AKind, QList<int> AIndexes);
    // Splits on an optional CR before LF, so the indexes match `CScript`'s markers whichever line
    // ending the document writes.
    QStringList lines() const { return FServices->Document.Text().split(QRegularExpression(QStringLiteral("\r?\n"))); }
    std::unique_ptr<TFakeServices> FServices;
};

void TestStructureEditors::init()
{
    FServices = std::make_unique<TFakeServices>(CScript);
}

void TestStructureEditors::cleanup()
{
    FServices.reset();
}

// `AIndexes` are positions within the section (0 = its first entry), not line numbers. The list is
// refreshed first so the items match the current text, which an earlier accept in the same test
// may have rewritten.
QList<TInnoSectionListItem *> TestStructureEditors::entries(int AKind, QList<int> AIndexes)
{
    TInnoScript &doc = FServices->Document;
    TInnoSectionList *lists[] = {doc.Types(), doc.Components(), doc.Tasks(), doc.Languages()};
    TInnoSectionList *list = lists[AKind];
    list->Refresh();
    QList<TInnoSectionListItem *> result;
    for (int i : AIndexes)
        result.append(list->Items(i));
    return result;
}

// The expected text shows the order the editor writes, not the click order. The component row
// clicks Exclusive before Fixed yet expects "Flags: fixed exclusive", and the task writes
// Components, Check and Languages before its own parameters.
void TestStructureEditors::newEntryLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");
    QTest::newRow("type") << int(kType) << QStringList{"edtName=extra", "edtDescription=Extra setup", "cbIsCustom"}
                          << "Name: extra; Description: \"Extra setup\"; Flags: IsCustom; ";
    QTest::newRow("component")
        << int(kComponent)
        << QStringList{"edtName=docs", "edtDescription=Docs", "edtDiskSpace=1024", "cbExclusive", "cbFixed",
                       "type:full", "lang:de"}
        << "Name: docs; Description: Docs; ExtraDiskSpaceRequired: 1024; Flags: fixed exclusive; Types: full; Languages: de; ";
    // Common parameters first (Components leading), then the task's own.
    QTest::newRow("task")
        << int(kTask)
        << QStringList{"edtName=icons", "edtDescription=Icons", "edtGroupDescription=Extra", "cbCheckableAlone",
                       "cbUnchecked", "comp:main", "cbCheck=IsAdmin", "lang:en"}
        << "Components: main; Check: IsAdmin; Languages: en; Name: icons; Description: Icons; GroupDescription: Extra; "
           "Flags: unchecked checkablealone; ";
    QTest::newRow("language")
        << int(kLanguage)
        << QStringList{"edtLanguageName=fr", "edtMessagesFile=compiler:Languages\\French.isl", "edtInnoAfterFile=après.txt"}
        << "Name: fr; MessagesFile: compiler:Languages\\French.isl; InfoAfterFile: après.txt; ";
}

// With an empty list the editor must append exactly one new item that has no document line (-1).
// The test takes ownership of that item. The editor lives in an inner scope so `*shown` is read
// while still valid, and the editor is gone before the list is inspected.
void TestStructureEditors::newEntryLine()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, line);
    const QString before = FServices->Document.Text();
    QList<TInnoSectionListItem *> list;
    QStringList *shown = nullptr;
    {
        std::unique_ptr<TfrmBaseEdit> editor = makeEditor(kind, &shown);
        editor->Initialize(list);
        editor->show();
        act(editor.get(), steps);
        // `Button2` acts as OK here: the click must leave the dialog Accepted with no message
        // recorded.
        QTest::mouseClick(editor->Button2, Qt::LeftButton);
        QCOMPARE(*shown, QStringList());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
    }
    QCOMPARE(list.size(), 1);
    std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
    QCOMPARE(entry->Line(), -1);
    QCOMPARE(entry->AsText(), line);
    QCOMPARE(FServices->Document.Text(), before);   // the caller adds it, not the editor
}

// Each "changed" entry is "index|text" and replaces that element of the original lines; the rest
// of the comparison is all lines unchanged.
void TestStructureEditors::editedLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("changed");   // "line number|new text"; every other line stays as it was
    QTest::newRow("type iscustom untouched") << int(kType) << QList<int>{1} << QStringList{} << QStringList{};
    QTest::newRow("type iscustom cleared") << int(kType) << QList<int>{1} << QStringList{"cbIsCustom"}
                                           << QStringList{"7|Name: compact; Description: Compact; "};
    // Entry 3 ("odd") has only "fixed"; ticking IsCustom makes the rewritten flags just
    // "IsCustom".
    QTest::newRow("type other flag replaced") << int(kType) << QList<int>{3} << QStringList{"cbIsCustom"}
                                              << QStringList{"9|Name: odd; Description: Odd; Flags: IsCustom; "};
    // Several entries must agree on name and description before OK is taken.
    QTest::newRow("types differing flag, greyed untouched")
        << int(kType) << QList<int>{0, 1} << QStringList{"edtName=same", "edtDescription=Same"}
        << QStringList{"6|Name: same; Description: Same; ", "7|Name: same; Description: Same; Flags: iscustom; "};
    QTest::newRow("types greyed ticked") << int(kType) << QList<int>{0, 2}
                                         << QStringList{"edtName=custom", "edtDescription=Custom", "cbIsCustom"}
                                         << QStringList{"6|Name: custom; Description: Custom; Flags: IsCustom; "};
    // Fixed was set, so clicking it clears it, and Restart is added. The disk space is written
    // before Flags while Types stays where it was.
    QTest::newRow("component flag and disk space")
        << int(kComponent) << QList<int>{0} << QStringList{"cbFixed", "cbRestart", "edtDiskSpace=50"}
        << QStringList{"11|Name: main; Description: \"Main files\"; Types: full compact; "
                       "ExtraDiskSpaceRequired: 50; Flags: restart; "};
    QTest::newRow("tasks keep their own group and flags")
        << int(kTask) << QList<int>{0, 1} << QStringList{"edtName=same", "edtDescription=Same"}
        << QStringList{"14|Name: same; Description: Same; Flags: unchecked; ",
                       "15|Name: same; Description: Same; GroupDescription: Icons; Components: main; "};
    QTest::newRow("tasks greyed flag ticked on both")
        << int(kTask) << QList<int>{0, 1} << QStringList{"edtName=t", "edtDescription=T", "cbUnchecked"}
        << QStringList{"14|Name: t; Description: T; Flags: unchecked; ",
                       "15|Name: t; Description: T; GroupDescription: Icons; Components: main; Flags: unchecked; "};
    QTest::newRow("languages keep their own files")
        << int(kLanguage) << QList<int>{0, 1} << QStringList{"edtLanguageName=xx", "edtMessagesFile=x.isl"}
        << QStringList{"3|Name: xx; MessagesFile: x.isl; ", "4|Name: xx; MessagesFile: x.isl; LicenseFile: lic.txt; "};
}

// Accepts through `TryAccept` rather than a button. The whole list of lines is compared, so
// untouched lines must stay exactly as written.
void TestStructureEditors::editedLines()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, changed);
    const QStringList before = lines();
    QList<TInnoSectionListItem *> list = entries(kind, indexes);
    QStringList *shown = nullptr;
    std::unique_ptr<TfrmBaseEdit> editor = makeEditor(kind, &shown);
    editor->Initialize(list);
    editor->show();
    act(editor.get(), steps);
    QVERIFY(editor->TryAccept());
    QCOMPARE(*shown, QStringList());
    QStringList expected = before;
    for (const QString &c : changed) {
        const qsizetype bar = c.indexOf(QLatin1Char('|'));
        expected[c.left(bar).toInt()] = c.mid(bar + 1);
    }
    QCOMPARE(lines(), expected);
}

// Each row expects exactly one message, the one for the first failing check; the task row expects
// the same text as the component rows.
void TestStructureEditors::refusedOk_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");
    QTest::newRow("type, no name") << int(kType) << QList<int>{0} << QStringList{"edtName=  "} << "请输入一个类型“名称”值";
    QTest::newRow("type, no description") << int(kType) << QList<int>{0} << QStringList{"edtDescription="}
                                          << "请输入一个类型“描述”值";
    QTest::newRow("types differing, nothing typed") << int(kType) << QList<int>{0, 1} << QStringList{}
                                                    << "请输入一个类型“名称”值";
    QTest::newRow("new component") << int(kComponent) << QList<int>{} << QStringList{"cbFixed"}
                                   << "请输入一个组件“名称”值";
    QTest::newRow("component, no description") << int(kComponent) << QList<int>{0, 1} << QStringList{"edtName=x"}
                                               << "请输入一个组件“描述”值";
    QTest::newRow("task, both empty: only the first") << int(kTask) << QList<int>{0}
                                                      << QStringList{"edtName=", "edtDescription="}
                                                      << "请输入一个组件“名称”值";
    QTest::newRow("new language") << int(kLanguage) << QList<int>{} << QStringList{} << "你必须输入一个语言名称";
    QTest::newRow("language, no messages file") << int(kLanguage) << QList<int>{1} << QStringList{"edtMessagesFile= "}
                                                << "你必须输入一个消息文件";
}

// Return is sent to the focused widget, or to the editor if nothing has focus, to reach the
// dialog's default action. A refused accept must leave the dialog visible with result 0 and the
// document unchanged. For new entries the test frees whatever the editor put in the list it was
// given empty.
void TestStructureEditors::refusedOk()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    const QString before = FServices->Document.Text();
    QList<TInnoSectionListItem *> list = entries(kind, indexes);
    const bool isNew = list.isEmpty();
    QStringList *shown = nullptr;
    {
        std::unique_ptr<TfrmBaseEdit> editor = makeEditor(kind, &shown);
        editor->Initialize(list);
        editor->show();
        act(editor.get(), steps);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor.get(), Qt::Key_Return);
        QCOMPARE(*shown, QStringList{message});
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->result(), 0);
    }
    QCOMPARE(FServices->Document.Text(), before);
    if (isNew)
        qDeleteAll(list);
}

// "main" has types full and compact and is fixed, while "help" has only full. So full is Checked,
// compact and Fixed are greyed, "odd" is Unchecked, and there is one box per type (4).
void TestStructureEditors::componentTypesChecklist()
{
    QList<TInnoSectionListItem *> list = entries(kComponent, {0, 1});
    const QStringList before = lines();
    TRecording<TfrmComponentDetails> editor;
    editor.Initialize(list);
    editor.show();
    QCOMPARE(int(editor.TypeBoxes().size()), 4);
    QCOMPARE(checklistBox(&editor, "type", "full")->checkState(), Qt::Checked);
    QCOMPARE(checklistBox(&editor, "type", "compact")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(checklistBox(&editor, "type", "odd")->checkState(), Qt::Unchecked);
    QCOMPARE(editor.FlagBox("cbFixed")->checkState(), Qt::PartiallyChecked);
    act(&editor, {"edtName=main", "edtDescription=Main files"});
    QVERIFY(editor.TryAccept());
    // The greyed type and flag stay as each entry had them.
    QStringList expected = before;
    expected[12] = QStringLiteral("Name: main; Description: \"Main files\"; Types: full; ");
    QCOMPARE(lines(), expected);

    // A greyed type may return to grey; ticked, it is added where it was missing only.
    TRecording<TfrmComponentDetails> again;
    // Fetched again because the first accept rewrote the section's text.
    QList<TInnoSectionListItem *> list2 = entries(kComponent, {0, 1});
    again.Initialize(list2);
    again.show();
    QCheckBox *compact = checklistBox(&again, "type", "compact");
    QList<int> states;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(compact, Qt::LeftButton, {}, QPoint(6, compact->height() / 2));
        states << compact->checkState();
    }
    QCOMPARE(states, (QList<int>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}));
    QTest::mouseClick(compact, Qt::LeftButton, {}, QPoint(6, compact->height() / 2));
    QVERIFY(again.TryAccept());
    QCOMPARE(lines()[11], QStringLiteral("Name: main; Description: \"Main files\"; Types: full compact; Flags: fixed"));
    QCOMPARE(lines()[12], QStringLiteral("Name: main; Description: \"Main files\"; Types: full compact; "));
}

void TestStructureEditors::showFunctionsAndLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QString>("name");
    const char *names[] = {"type", "component", "task", "language"};
    for (int kind : {kType, kComponent, kTask, kLanguage}) {
        // The row name, such as "type-new", also prefixes the screenshot files.
        QTest::addRow("%s-new", names[kind]) << kind << QList<int>{} << QString::fromLatin1(names[kind]) + "-new";
        QTest::addRow("%s-one", names[kind]) << kind << QList<int>{1} << QString::fromLatin1(names[kind]) + "-one";
        QTest::addRow("%s-several", names[kind]) << kind << QList<int>{0, 1}
                                                 << QString::fromLatin1(names[kind]) + "-several";
    }
}

// Through the show functions, as the list commands call them: the section's page first,
// the name field focused, the install hooks greyed, everything on a 1366x768 screen.
void TestStructureEditors::showFunctionsAndLayout()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QString, name);
    QList<TInnoSectionListItem *> list = entries(kind, indexes);
    const bool isNew = list.isEmpty();
    const QString before = FServices->Document.Text();
    QString failure;
    // The callback runs once the show function opens the editor. Problems are stored in `failure`
    // rather than failing inside the callback, and a later check overwrites an earlier one. Escape
    // then closes the editor without accepting.
    OnNextDialog<TfrmBaseEdit>("the section's editor", [&](TfrmBaseEdit *editor) {
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTest::qWait(20);   // the checklist boxes built while showing appear through the event loop
        const QString nameField = kind == kLanguage ? QStringLiteral("edtLanguageName") : QStringLiteral("edtName");
        if (QApplication::focusWidget() != editor->Field(nameField))
            failure = QStringLiteral("focus on ") + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none");
        if (editor->PageControl2->currentIndex() != 0)
            failure = QStringLiteral("opened on page ") + QString::number(editor->PageControl2->currentIndex());
        if (auto *common = qobject_cast<TfrmBaseCommLang *>(editor)) {
            if (common->cbBeforeInstall->isEnabled() || common->cbAfterInstall->isEnabled() || !common->cbCheck->isEnabled())
                failure = QStringLiteral("install hooks not greyed");
        }
        // On a 1366x768 screen, title bar included, also when scaled (QT_SCALE_FACTOR=1.5).
        const qreal scale = editor->devicePixelRatioF();
        // Worked case: 900x700 at scale 1.5 gives 1350 ≤ 1366 wide, but (700+32)×1.5 = 1098 > 768
        // high, so it is too large. The 32 allows for the title bar.
        if (editor->width() * scale > 1366 || (editor->height() + 32) * scale > 768)
            failure = QStringLiteral("too large: %1x%2 at %3").arg(editor->width()).arg(editor->height()).arg(scale);
        for (int page = 0; page < editor->PageControl2->count(); ++page) {
            editor->PageControl2->setCurrentIndex(page);
            // Saves one image per page, named "<row>-<page>.png".
            editor->grab().save(screenshotDir() + QStringLiteral("/%1-%2.png").arg(name).arg(page));
        }
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    // Indexed by `TKind`. Each show function must return 2 after Escape and leave the document
    // text and its changed state untouched; for a new entry it leaves one item in the list, which
    // the test frees.
    int (*show[])(QWidget *, TEditorEntries &) = {ShowTypeDetails, ShowComponentDetails, ShowTaskDetails, ShowLanguageEdit};
    QCOMPARE(show[kind](nullptr, list), 2);
    QCOMPARE(failure, QString());
    QCOMPARE(FServices->Document.Text(), before);
    QCOMPARE(FServices->Document.Changed(), false);
    if (isNew) {
        QCOMPARE(list.size(), 1);
        qDeleteAll(list);
    }
}

// The moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestStructureEditors)
#include "tst_StructureEditors.moc"
