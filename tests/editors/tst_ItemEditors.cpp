/*
 * Runs the icon, INI and registry item editors end to end over the small script CScript. Before
 * each test, init loads the script into a new TFakeServices document and registers it, and clears
 * recorded errors and the icon loader; cleanup undoes this. The helpers build an editor through
 * TTestEditor, so that input errors land in GShownErrors instead of a message box. They fill
 * fields with simulated keys and click flag or task boxes with the mouse, and Button2 accepts the
 * dialog. A new entry is handed back in the list without touching the document. Edits to existing
 * entries rewrite their lines, and each test compares the document with the expected replacements
 * line by line.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "InnoScript.h"
#include "ItemEditors.h"
#include "LookupCombo.h"
#include "NextDialog.h"
#include "SectionEditors.h"

#include <memory>

namespace {

const char CScript[] =
    "[Setup]\n"
    "AppName=Demo\n"
    "[Tasks]\n"
    "Name: desktop; Description: Desktop\n"
    "[Files]\n"
    "Source: bin\\app.exe; DestDir: {app}\n"
    "Source: art\\app.ico; DestDir: {app}; DestName: main.ico\n"
    "[Icons]\n"
    "Name: {group}\\App; Filename: {app}\\app.exe; HotKey: ctrl+alt+k; IconIndex: 2; Flags: runminimized\n"
    "Name: {group}\\Help; Filename: {app}\\help.chm; IconFilename: {sys}\\shell32.dll; IconIndex: 5; "
    "Comment: Help file; Flags: RunMinimized foldershortcut\n"
    "[INI]\n"
    "Filename: {app}\\b.ini; Section: Main; Key: k1; String: v1; Flags: uninsdeleteentry\n"
    "Filename: {app}\\a.ini; Section: main; Key: k2; String: v2\n"
    "Filename: {app}\\B.INI; Section: Other; Key: k3\n"
    "[Registry]\n"
    "Root: hklm; Subkey: Software\\X; ValueType: string; ValueName: V; ValueData: D; Flags: uninsdeletekey\n"
    "Root: HKCU; Subkey: Software\\Y; ValueType: dword; ValueName: N; ValueData: 1\n";

class TFakeServices : public IMainServices
{
public:
    TInnoScript Document;
    // Returns the owned Document, so editors read their lookups from this script and write edited
    // lines back into it.
    TInnoScript *Script() override { return &Document; }
    TInnoPreferences *Preferences() override { return nullptr; }
    void ListCheckFunctions(TNamedLineList &AList) override { AList.clear(); }
    void ListCodeProcedures(TNamedLineList &AList) override { AList.clear(); }
    QStringList ScriptDirNames() override { return {}; }
};

QStringList GShownErrors;

// The editors with their message boxes recorded instead of shown.
template <class TEditor>
class TTestEditor : public TEditor
{
public:
    using TEditor::TEditor;

protected:
    // Records the message instead of showing it, so a failed validation never blocks the test;
    // GShownErrors is cleared in init.
    void ShowInputError(const QString &AMessage) override { GShownErrors << AMessage; }
};

// Any kind other than "icon" or "ini" yields the registry editor.
std::unique_ptr<TfrmBaseEdit> makeEditor(const QString &AKind)
{
    if (AKind == QLatin1String("icon"))
        return std::make_unique<TTestEditor<TfrmIconDetails>>();
    if (AKind == QLatin1String("ini"))
        return std::make_unique<TTestEditor<TfrmIniEdit>>();
    return std::make_unique<TTestEditor<TfrmRegistryEdit>>();
}

QLineEdit *lineEditOf(QWidget *AField)
{
    // Lookup combos expose their inner line edit; any other field must be a QLineEdit itself, or
    // the result is null.
    if (auto *combo = qobject_cast<TSvLookupCombo *>(AField))
        return combo->LineEdit();
    return qobject_cast<QLineEdit *>(AField);
}

// "edtName=text" typed into the field as keys; a hot key field gets the key combination.
void typeInto(TfrmBaseEdit *AEditor, const QString &AAssignment)
{
    // Splits at the first '=' only; section(…, 1) runs to the end, so "edtValue=a=b" would type
    // "a=b".
    const QString name = AAssignment.section(QLatin1Char('='), 0, 0);
    const QString text = AAssignment.section(QLatin1Char('='), 1);
    QWidget *field = AEditor->Field(name);
    QVERIFY2(field, qPrintable(name));
    QLineEdit *edit = lineEditOf(field);
    QVERIFY2(edit, qPrintable(name));
    edit->setFocus();
    // A hot key field takes key presses, not text: an empty value sends Backspace to clear it;
    // otherwise the first combination is parsed, e.g. "Ctrl+Alt+K" becomes key K with Ctrl and
    // Alt.
    if (qobject_cast<THotKeyEdit *>(edit)) {
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
            return;
        }
        const QKeyCombination combination = QKeySequence::fromString(text, QKeySequence::PortableText)[0];
        QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
        return;
    }
    // Selecting all and deleting first makes the typed text replace what the editor loaded instead
    // of adding to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// "cbFlag" clicks a flag box, "task:NAME" a box of the Tasks checklist.
void clickBox(TfrmBaseEdit *AEditor, const QString &AName)
{
    QCheckBox *box = nullptr;
    // "task:" is five characters, so mid(5) is the task name, matched against each box's itemName
    // property; the cast relies on every editor here having the Tasks page.
    if (AName.startsWith(QLatin1String("task:"))) {
        for (const auto &b : static_cast<TfrmBaseCommLangCompTask *>(AEditor)->TaskBoxes())
            if (b->property("itemName").toString() == AName.mid(5))
                box = b.get();
    } else {
        box = AEditor->FlagBox(AName);
    }
    QVERIFY2(box, qPrintable(AName));
    // Clicks near the left edge at mid-height, on the box's indicator, so the state changes as a
    // user click would.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The editor shown on AList, with the keys typed and the boxes clicked.
std::unique_ptr<TfrmBaseEdit> openEditor(const QString &AKind, TEditorEntries &AList, const QStringList &ATyped = {},
                                         const QStringList &AClicked = {})
{
    // Initialize, then show, then typing, then clicking; fields must exist and be visible before
    // keys reach them.
    std::unique_ptr<TfrmBaseEdit> editor = makeEditor(AKind);
    editor->Initialize(AList);
    editor->show();
    for (const QString &t : ATyped)
        typeInto(editor.get(), t);
    for (const QString &c : AClicked)
        clickBox(editor.get(), c);
    return editor;
}

// Maps the three check states to the words used in the "shown" column.
QString stateText(Qt::CheckState AState)
{
    return AState == Qt::Checked ? QStringLiteral("ticked") : AState == Qt::Unchecked ? QStringLiteral("clear")
                                                                                      : QStringLiteral("grey");
}

QString screenshotDir()
{
    // The build directory comes from a compile-time macro; mkpath makes the folder on first use
    // and does nothing if it exists.
    const QString dir = QStringLiteral(SARVEL_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Like actionWithData in the other test, but matches the caption of leaf actions.
QAction *findAction(QMenu *AMenu, const QString &AText)
{
    for (QAction *a : AMenu->actions()) {
        if (a->menu()) {
            if (QAction *found = findAction(a->menu(), AText))
                return found;
        } else if (a->text() == AText) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

class TestItemEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newEntryLine_data();
    void newEntryLine();
    void editExisting_data();
    void editExisting();
    void validation_data();
    void validation();
    void iconPicker_data();
    void iconPicker();
    void iconPickerAfterDropDowns();
    void iniLookupItems();
    void formsAndVersionMenus();
    void newEntryThroughShowFunction();
    void layoutFitsAndScreenshots();

private:
    TEditorEntries entries(const QString &AKind, const QList<int> &AIndexes) const;
    QString sectionText(const QString &AKind) const;
    // Made anew in init for every test function and data row, so no edit carries over between
    // rows.
    std::unique_ptr<TFakeServices> FServices;
};

void TestItemEditors::init()
{
    FServices = std::make_unique<TFakeServices>();
    FServices->Document.SetText(QString::fromUtf8(CScript));
    // Loading the script is not counted as an unsaved change.
    FServices->Document.SetChanged(false);
    SetMainServices(FServices.get());
    GShownErrors.clear();
    TfrmIconDetails::SetIconLoader({});
}

void TestItemEditors::cleanup()
{
    TfrmIconDetails::SetIconLoader({});
    SetMainServices(nullptr);
    FServices.reset();
}

TEditorEntries TestItemEditors::entries(const QString &AKind, const QList<int> &AIndexes) const
{
    TInnoScript &doc = FServices->Document;
    // Picks the section list by kind, falling back to Registry, and refreshes it so the indexes
    // follow the current document text.
    TInnoSectionList *list = AKind == QLatin1String("icon") ? static_cast<TInnoSectionList *>(doc.Icons())
                             : AKind == QLatin1String("ini") ? static_cast<TInnoSectionList *>(doc.IniEntries())
                                                              : static_cast<TInnoSectionList *>(doc.RegistryEntries());
    list->Refresh();
    TEditorEntries result;
    for (int i : AIndexes)
        result.append(list->Items(i));
    return result;
}

// Cuts from the section header up to the newline before the next "[" header; for the last section
// indexOf gives -1 and mid runs to the end.
QString TestItemEditors::sectionText(const QString &AKind) const
{
    const QString header = AKind == QLatin1String("icon") ? QStringLiteral("[Icons]")
                           : AKind == QLatin1String("ini") ? QStringLiteral("[INI]")
                                                            : QStringLiteral("[Registry]");
    const QString text = FServices->Document.Text();
    const qsizetype start = text.indexOf(header);
    const qsizetype end = text.indexOf(QLatin1String("\n["), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

void TestItemEditors::newEntryLine_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QString>("line");

    // A long root name is stored in short form; with no task chosen, no common parameter appears.
    QTest::newRow("registry long root written short, common parameters absent")
        << "registry" << QStringList{"edtRoot=HKEY_LOCAL_MACHINE", "edtSubkey=Software\\X"} << QStringList{}
        << "Root: HKLM; SubKey: Software\\X; ";
    // For registry and INI lines the common Tasks parameter comes first; flags are written in the
    // editor's spelling and order, not the click order.
    QTest::newRow("registry root typed short stays, common parameters first")
        << "registry"
        << QStringList{"edtRoot=HKLM", "edtSubkey=Software\\X", "edtValueType=dword", "edtValueName=Count",
                       "edtValueData=1", "edtPermissions=users-modify"}
        << QStringList{"cbDeleteKeyOnInstall", "cbCreateValueOnlyIfDoesntExist", "cbDontCreateKey", "task:desktop"}
        << "Tasks: desktop; Root: HKLM; SubKey: Software\\X; Permissions: users-modify; ValueType: dword; "
           "ValueName: Count; ValueData: 1; Flags: CreateValueIfDoesntExist DeleteKey DontCreateKey; ";
    QTest::newRow("registry unknown root as typed")
        << "registry" << QStringList{"edtRoot=hkcu64", "edtSubkey=S"} << QStringList{} << "Root: hkcu64; SubKey: S; ";
    QTest::newRow("ini names in lower case")
        << "ini" << QStringList{"edtIniFile={app}\\my.ini", "edtSection=Main", "edtKey=Path", "edtValue={app}"}
        << QStringList{"cbDeleteSectionIfEmpty", "cbCreateKeyIfDoesntExist"}
        << "filename: {app}\\my.ini; section: Main; key: Path; string: {app}; "
           "Flags: CreateKeyIfDoesntExist UninsDeleteSectionIfEmpty; ";
    QTest::newRow("ini after common parameters")
        << "ini" << QStringList{"edtIniFile=a.ini", "edtSection=S"} << QStringList{"task:desktop"}
        << "Tasks: desktop; filename: a.ini; section: S; ";
    // Icon lines put their own parameters first and Tasks last; values holding spaces, such as the
    // name and comment, are quoted.
    QTest::newRow("icon own parameters before the common ones")
        << "icon"
        << QStringList{"edtName={group}\\My App", "edtFilename={app}\\app.exe", "edtParameters=/x",
                       "edtWorkingDir={app}", "edtComment=Start it", "edtHotKey=Ctrl+Alt+K"}
        << QStringList{"cbFolderShortcut", "cbRunMinimized", "cbExcludeFromShowInNewInstall", "task:desktop"}
        << "Name: \"{group}\\My App\"; Filename: {app}\\app.exe; Parameters: /x; WorkingDir: {app}; "
           "Comment: \"Start it\"; HotKey: Ctrl+Alt+K; Flags: RunMinimized FolderShortcut ExcludeFromShowInNewInstall; "
           "Tasks: desktop; ";
}

void TestItemEditors::newEntryLine()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, clicked);
    QFETCH(QString, line);
    TEditorEntries list;
    const QString before = FServices->Document.Text();
    {
        std::unique_ptr<TfrmBaseEdit> editor = openEditor(kind, list, typed, clicked);
        QTest::mouseClick(editor->Button2, Qt::LeftButton);
        QCOMPARE(GShownErrors, QStringList());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
    }
    QCOMPARE(list.size(), 1);
    // The new entry now belongs to the test; Line() of -1 shows it is not yet part of the
    // document.
    std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
    QCOMPARE(entry->Line(), -1);
    QCOMPARE(entry->AsText(), line);
    QCOMPARE(FServices->Document.Text(), before);   // the caller adds the line
}

void TestItemEditors::editExisting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("shown");    // "field=text" or "box=ticked|clear|grey"
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QStringList>("changed"); // "old line" -> "new line" pairs, '|' separated

    QTest::newRow("registry short root loads long, untouched line stays")
        << "registry" << QList<int>{0}
        << QStringList{"edtRoot=HKEY_LOCAL_MACHINE", "edtSubkey=Software\\X", "edtValueType=string",
                       "cbDeleteKeyOnUninstall=ticked", "cbNoError=clear"}
        << QStringList{} << QStringList{} << QStringList{};
    // Where the two entries differ, fields show empty and a box shows grey; only the typed root
    // and subkey are written to both, and other values stay per line.
    QTest::newRow("registry several: differing values empty and kept, a typed one set on both")
        << "registry" << QList<int>{0, 1}
        << QStringList{"edtRoot=", "edtSubkey=", "edtValueType=", "cbDeleteKeyOnUninstall=grey"}
        << QStringList{"edtRoot=HKEY_CURRENT_USER", "edtSubkey=Software\\Z"} << QStringList{}
        << QStringList{
               "Root: hklm; Subkey: Software\\X; ValueType: string; ValueName: V; ValueData: D; Flags: uninsdeletekey|"
               "Root: HKCU; SubKey: Software\\Z; ValueType: string; ValueName: V; ValueData: D; Flags: uninsdeletekey; ",
               "Root: HKCU; Subkey: Software\\Y; ValueType: dword; ValueName: N; ValueData: 1|"
               "Root: HKCU; SubKey: Software\\Z; ValueType: dword; ValueName: N; ValueData: 1; "};
    // Clicking the grey box ticks it, so the flag is added to the entry that lacked it and kept on
    // the other.
    QTest::newRow("registry several: grey box ticked adds to the one lacking it")
        << "registry" << QList<int>{0, 1} << QStringList{}
        << QStringList{"edtRoot=HKCU", "edtSubkey=Software\\Y"} << QStringList{"cbDeleteKeyOnUninstall"}
        << QStringList{
               "Root: hklm; Subkey: Software\\X; ValueType: string; ValueName: V; ValueData: D; Flags: uninsdeletekey|"
               "Root: HKCU; SubKey: Software\\Y; ValueType: string; ValueName: V; ValueData: D; Flags: uninsdeletekey; ",
               "Root: HKCU; Subkey: Software\\Y; ValueType: dword; ValueName: N; ValueData: 1|"
               "Root: HKCU; Subkey: Software\\Y; ValueType: dword; ValueName: N; ValueData: 1; Flags: UninsDeleteKey; "};
    QTest::newRow("ini several: differing file and section must be entered, key kept")
        << "ini" << QList<int>{0, 1}
        << QStringList{"edtIniFile=", "edtSection=", "edtKey=", "cbDeleteEntryOnUninstall=grey"}
        << QStringList{"edtIniFile={app}\\c.ini", "edtSection=Main"} << QStringList{}
        << QStringList{"Filename: {app}\\b.ini; Section: Main; Key: k1; String: v1; Flags: uninsdeleteentry|"
                       "filename: {app}\\c.ini; Section: Main; Key: k1; String: v1; Flags: uninsdeleteentry; ",
                       "Filename: {app}\\a.ini; Section: main; Key: k2; String: v2|"
                       "filename: {app}\\c.ini; section: Main; Key: k2; String: v2; "};
    QTest::newRow("ini one entry untouched")
        << "ini" << QList<int>{0}
        << QStringList{"edtIniFile={app}\\b.ini", "edtSection=Main", "edtKey=k1", "edtValue=v1",
                       "cbDeleteEntryOnUninstall=ticked"}
        << QStringList{} << QStringList{} << QStringList{};
    // The stored lower-case hot key is shown as Ctrl+Alt+K, yet the line is left untouched, since
    // nothing was typed.
    QTest::newRow("icon hot key read as shortcut, stored spelling kept when untouched")
        << "icon" << QList<int>{0}
        << QStringList{"edtName={group}\\App", "edtFilename={app}\\app.exe", "edtHotKey=Ctrl+Alt+K",
                       "cbRunMinimized=ticked", "cbFolderShortcut=clear"}
        << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("icon hot key cleared removes HotKey")
        << "icon" << QList<int>{0} << QStringList{} << QStringList{"edtHotKey="} << QStringList{}
        << QStringList{"Name: {group}\\App; Filename: {app}\\app.exe; HotKey: ctrl+alt+k; IconIndex: 2; Flags: runminimized|"
                       "Name: {group}\\App; Filename: {app}\\app.exe; IconIndex: 2; Flags: runminimized; "};
    QTest::newRow("icon new hot key")
        << "icon" << QList<int>{0} << QStringList{} << QStringList{"edtHotKey=Ctrl+Shift+F5"} << QStringList{}
        << QStringList{"Name: {group}\\App; Filename: {app}\\app.exe; HotKey: ctrl+alt+k; IconIndex: 2; Flags: runminimized|"
                       "Name: {group}\\App; Filename: {app}\\app.exe; HotKey: Ctrl+Shift+F5; IconIndex: 2; Flags: runminimized; "};
    QTest::newRow("icon uninstalled icon file shown and kept")
        << "icon" << QList<int>{1}
        << QStringList{"edtIconFilename={sys}\\shell32.dll", "edtComment=Help file", "cbFolderShortcut=ticked"}
        << QStringList{} << QStringList{} << QStringList{};
    // Three clicks cycle the tri-state box back to grey, so each entry keeps its own
    // FolderShortcut flag; only the typed file name changes.
    QTest::newRow("icon several: differing grey box returns to grey")
        << "icon" << QList<int>{0, 1}
        << QStringList{"edtFilename=", "edtHotKey=", "cbRunMinimized=ticked", "cbFolderShortcut=grey"}
        << QStringList{"edtFilename={app}\\app.exe"} << QStringList{"cbFolderShortcut", "cbFolderShortcut", "cbFolderShortcut"}
        << QStringList{"Name: {group}\\Help; Filename: {app}\\help.chm; IconFilename: {sys}\\shell32.dll; IconIndex: 5; "
                       "Comment: Help file; Flags: RunMinimized foldershortcut|"
                       "Name: {group}\\Help; Filename: {app}\\app.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; "
                       "Comment: Help file; Flags: RunMinimized foldershortcut; "};
}

void TestItemEditors::editExisting()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, clicked);
    QFETCH(QStringList, changed);
    TEditorEntries list = entries(kind, indexes);
    QString expected = FServices->Document.Text();
    // Builds the expected text by swapping each old line for its new one; the check first stops a
    // mistyped old line from passing as unchanged.
    for (const QString &pair : changed) {
        QVERIFY2(expected.contains(pair.section(QLatin1Char('|'), 0, 0)), qPrintable(pair));
        expected.replace(pair.section(QLatin1Char('|'), 0, 0), pair.section(QLatin1Char('|'), 1));
    }
    std::unique_ptr<TfrmBaseEdit> editor = openEditor(kind, list);
    // A name with a flag box is checked as a box state, any other as field text.
    for (const QString &s : shown) {
        const QString name = s.section(QLatin1Char('='), 0, 0);
        const QString value = s.section(QLatin1Char('='), 1);
        if (QCheckBox *box = editor->FlagBox(name))
            QCOMPARE(stateText(box->checkState()), value);
        else
            QCOMPARE(TfrmBaseEdit::FieldText(editor->Field(name)), value);
    }
    for (const QString &t : typed)
        typeInto(editor.get(), t);
    for (const QString &c : clicked)
        clickBox(editor.get(), c);
    QTest::mouseClick(editor->Button2, Qt::LeftButton);
    QCOMPARE(GShownErrors, QStringList());
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    // Compared as lists of lines, so a failure shows which line differs.
    QCOMPARE(FServices->Document.Text().split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
}

// Each row expects exactly one message, the first check that fails, with the editor still open and
// the document unchanged.
void TestItemEditors::validation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("indexes");   // empty: a new entry
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");

    // A file name of only spaces counts as empty.
    QTest::newRow("icon without file") << "icon" << QList<int>{} << QStringList{"edtName=X", "edtFilename=  "}
                                       << "请输入一个“文件名称”值";
    QTest::newRow("icons with differing files") << "icon" << QList<int>{0, 1} << QStringList{}
                                                << "请输入一个“文件名称”值";
    QTest::newRow("ini: first message only") << "ini" << QList<int>{} << QStringList{} << "请输入一个“文件名称”值";
    QTest::newRow("ini without section") << "ini" << QList<int>{} << QStringList{"edtIniFile=a.ini"}
                                         << "请输入一个“区段”值";
    QTest::newRow("ini several with differing sections") << "ini" << QList<int>{1, 2}
                                                         << QStringList{"edtIniFile=x.ini"} << "请输入一个“区段”值";
    QTest::newRow("registry blank root") << "registry" << QList<int>{} << QStringList{"edtRoot=  ", "edtSubkey=S"}
                                         << "请选择一个注册表“根键”值";
    QTest::newRow("registry differing roots") << "registry" << QList<int>{0, 1} << QStringList{}
                                              << "请选择一个注册表“根键”值";
    QTest::newRow("registry root entered, subkeys differ")
        << "registry" << QList<int>{0, 1} << QStringList{"edtRoot=HKEY_USERS"} << "请输入一个“子键”值";
}

void TestItemEditors::validation()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    TEditorEntries list = indexes.isEmpty() ? TEditorEntries() : entries(kind, indexes);
    const QString before = FServices->Document.Text();
    std::unique_ptr<TfrmBaseEdit> editor = openEditor(kind, list, typed);
    QTest::mouseClick(editor->Button2, Qt::LeftButton);
    QCOMPARE(GShownErrors, QStringList{message});
    QVERIFY(editor->isVisible());
    QCOMPARE(FServices->Document.Text(), before);
    // Opening an editor on an empty list leaves one new entry in it, even without OK; the test
    // owns and deletes it.
    if (indexes.isEmpty())
        delete list.takeFirst();
}

void TestItemEditors::iconPicker_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("iconFile");     // typed into edtIconFilename, "-": untouched
    QTest::addColumn<int>("keyDowns");         // picker entries stepped through by the user
    QTest::addColumn<QString>("readFile");     // end of the file the picker read
    QTest::addColumn<QStringList>("pickerShown");
    QTest::addColumn<QString>("iconIndex");    // IconIndex after OK

    // The first shown string is the picker's current text before any typing; the rest are its
    // items.
    const QStringList three{"Icon: 0", "Icon: 1", "Icon: 2"};
    QTest::newRow("target's icons, stored index selected and kept")
        << 0 << "-" << 0 << "bin/app.exe" << (QStringList{"Icon: 2"} + three) << "2";
    QTest::newRow("user steps back one") << 0 << "-" << -1 << "bin/app.exe" << (QStringList{"Icon: 2"} + three) << "1";
    QTest::newRow("icon file not installed: empty picker, index kept")
        << 1 << "-" << 0 << "" << QStringList{""} << "5";
    QTest::newRow("installed icon file typed: its icons, index kept until picked")
        << 1 << "{app}\\main.ico" << 0 << "art/app.ico" << QStringList{"", "Icon: 0", "Icon: 1"} << "5";
    QTest::newRow("installed icon file typed and picked")
        << 1 << "{app}\\main.ico" << 1 << "art/app.ico" << QStringList{"", "Icon: 0", "Icon: 1"} << "1";
}

void TestItemEditors::iconPicker()
{
    QFETCH(int, index);
    QFETCH(QString, iconFile);
    QFETCH(int, keyDowns);
    QFETCH(QString, readFile);
    QFETCH(QStringList, pickerShown);
    QFETCH(QString, iconIndex);
    QStringList read;
    // Programs hold three icons, icon files two.
    TfrmIconDetails::SetIconLoader([&read](const QString &AFile) {
        read << AFile;
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        return QList<QPixmap>(AFile.endsWith(QLatin1String(".exe")) ? 3 : 2, pixmap);
    });
    TEditorEntries list = entries(QStringLiteral("icon"), {index});
    TTestEditor<TfrmIconDetails> editor;
    editor.Initialize(list);
    editor.show();
    QStringList shown{editor.cbIcons->currentText()};
    if (iconFile != QLatin1String("-"))
        typeInto(&editor, QStringLiteral("edtIconFilename=") + iconFile);
    for (int i = 0; i < editor.cbIcons->count(); ++i)
        shown << editor.cbIcons->itemText(i);
    QCOMPARE(shown, pickerShown);
    // The picker is enabled exactly when it holds items.
    QCOMPARE(editor.cbIcons->isEnabled(), editor.cbIcons->count() > 0);
    if (QTest::currentDataTag() == QByteArray("target's icons, stored index selected and kept"))
        QVERIFY(editor.grab().save(screenshotDir() + QStringLiteral("/icon-picker.png")));
    // An empty readFile means the loader must not have been called at all.
    if (readFile.isEmpty())
        QVERIFY(read.isEmpty());
    else
        QVERIFY2(!read.isEmpty() && QDir::fromNativeSeparators(read.last()).endsWith(readFile), qPrintable(read.join(',')));
    // Sends a single key press whatever the size: Down for positive, Up for negative. In the
    // "steps back" row, stored index 2 becomes 1.
    if (keyDowns) {
        editor.cbIcons->setFocus();
        QTest::keyClick(editor.cbIcons, keyDowns > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    QCOMPARE(list[0]->GetProperty(QStringLiteral("IconIndex")), iconIndex);
}

// Opening the drop-downs must leave the editor working on what it loaded: the picker
// still finds the [Files] entry a typed target names, and reads its source.
void TestItemEditors::iconPickerAfterDropDowns()
{
    QStringList read;
    TfrmIconDetails::SetIconLoader([&read](const QString &AFile) {
        read << AFile;
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::red);
        return QList<QPixmap>(2, pixmap);
    });
    TEditorEntries list = entries(QStringLiteral("icon"), {0});
    TTestEditor<TfrmIconDetails> editor;
    editor.Initialize(list);
    editor.show();
    // Opens and closes both lookups' drop-downs first; typing the target afterwards must still
    // find the [Files] entry and read its source file.
    for (const char *name : {"edtIconFilename", "edtFilename"}) {
        auto *lookup = qobject_cast<TSvLookupCombo *>(editor.Field(QLatin1String(name)));
        QVERIFY2(lookup, name);
        lookup->DropDown();
        QVERIFY(lookup->Menu()->isVisible());
        QCOMPARE(lookup->Menu()->actions().size(), 2);   // both [Files] destinations
        lookup->Menu()->hide();
    }
    typeInto(&editor, QStringLiteral("edtFilename={app}\\main.ico"));
    // {app}\\main.ico is the DestName of the art\\app.ico entry, so that source is what the picker
    // reads, yielding two icons.
    QVERIFY2(!read.isEmpty() && QDir::fromNativeSeparators(read.last()).endsWith(QLatin1String("art/app.ico")),
             qPrintable(read.join(u',')));
    QCOMPARE(editor.cbIcons->count(), 2);
    QTest::mouseClick(editor.Button1, Qt::LeftButton);   // Cancel
}

void TestItemEditors::iniLookupItems()
{
    TEditorEntries list = entries(QStringLiteral("ini"), {0});
    TTestEditor<TfrmIniEdit> editor;
    editor.Initialize(list);
    editor.show();
    TSvLookupCombo *file = editor.Lookup(QStringLiteral("edtIniFile"));
    TSvLookupCombo *section = editor.Lookup(QStringLiteral("edtSection"));
    // At load: distinct values in list order, duplicates judged ignoring case.
    QCOMPARE(file->ItemTexts(), (QStringList{"{app}\\b.ini", "{app}\\a.ini"}));
    QCOMPARE(section->ItemTexts(), (QStringList{"Main", "Other"}));
    // Opening the drop-down: the files sorted.
    Q_EMIT file->dropDownStarting();
    QCOMPARE(file->ItemTexts(), (QStringList{"{app}\\a.ini", "{app}\\b.ini"}));
    Q_EMIT section->dropDownStarting();
    QCOMPARE(section->ItemTexts(), (QStringList{"Main", "Other"}));
}

// Focused names the field that must hold focus once the editor opens; the icon editor's is not
// checked.
void TestItemEditors::formsAndVersionMenus()
{
    struct TForm
    {
        QString Kind, Caption, Title, Focused;
    };
    const TForm forms[] = {
        {"icon", "图标", "图标详细信息", ""},
        {"ini", "Ini 文件", "Ini 文件条目", "edtIniFile"},
        {"registry", "注册表", "注册表条目", "edtRoot"},
    };
    for (const TForm &form : forms) {
        TEditorEntries list;
        std::unique_ptr<TfrmBaseEdit> editor = openEditor(form.Kind, list);
        QCOMPARE(editor->windowTitle(), form.Caption);
        QCOMPARE(editor->lblMainTitle->text(), form.Title);
        QCOMPARE(editor->PageControl2->tabText(0), QStringLiteral("详细信息"));
        QCOMPARE(editor->PageControl2->currentIndex(), 0);
        QStringList pages;
        for (int i = 1; i < editor->PageControl2->count(); ++i)
            pages << editor->PageControl2->tabText(i);
        QCOMPARE(pages, (QStringList{"公用", "语言", "组件", "任务"}));
        if (!form.Focused.isEmpty())
            QCOMPARE(editor->focusWidget(), lineEditOf(editor->Field(form.Focused)));
        delete list.takeFirst();
    }

    // The icon editor's version menus fill the field whose button opened them.
    TEditorEntries list = entries(QStringLiteral("icon"), {0});
    TTestEditor<TfrmIconDetails> editor;
    editor.Initialize(list);
    editor.show();
    QAction *xp = findAction(editor.popupWindowsNT(), QStringLiteral("Windows XP SP 1"));
    QVERIFY(xp);
    // Calling the callback with the NT button fills the NT field with the item's tool tip and
    // leaves the other version field empty.
    editor.WindowsNTVersionSelected(xp, editor.btnMinWindowsNT);
    QCOMPARE(editor.cbMinWindowsNT->text(), QStringLiteral("5.1.2600sp1"));
    QVERIFY(editor.cbMinWindows->text().isEmpty());
    QVERIFY(editor.TryAccept());
    // With the non-NT part empty, the stored MinVersion pair starts with 0.
    QCOMPARE(list[0]->GetProperty(QStringLiteral("MinVersion")), QStringLiteral("0,5.1.2600sp1"));
}

void TestItemEditors::newEntryThroughShowFunction()
{
    struct TCase
    {
        // The Show functions return 1 once the editor is accepted and 2 when it is cancelled, as
        // checked below.
        int (*Show)(QWidget *, TEditorEntries &);
        QStringList Typed;
        QString Line;
    };
    const TCase cases[] = {
        {ShowIconDetails, {"edtFilename={app}\\app.exe"}, "Name: {group}\\; Filename: {app}\\app.exe; "},
        {ShowIniEdit, {"edtIniFile=a.ini", "edtSection=S"}, "filename: a.ini; section: S; "},
        {ShowRegistryEdit, {"edtRoot=HKEY_CLASSES_ROOT", "edtSubkey=.x"}, "Root: HKCR; SubKey: .x; "},
    };
    for (const TCase &c : cases) {
        TEditorEntries list;
        // Registers a handler for the next dialog opened; pressing Return in the focused field
        // accepts the new entry.
        OnNextDialog<TfrmBaseEdit>("the new entry's editor", [&c](TfrmBaseEdit *editor) {
            for (const QString &t : c.Typed)
                typeInto(editor, t);
            QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(c.Show(nullptr, list), 1);
        QCOMPARE(list.size(), 1);
        std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
        QCOMPARE(entry->AsText(), c.Line);
    }
    // Escape cancels and writes nothing.
    TEditorEntries list = entries(QStringLiteral("registry"), {0});
    const QString before = FServices->Document.Text();
    // The subkey is changed and then Escape is pressed, so the document must stay exactly as
    // before.
    OnNextDialog<TfrmRegistryEdit>("the registry editor", [](TfrmRegistryEdit *editor) {
        typeInto(editor, QStringLiteral("edtSubkey=Other"));
        QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(ShowRegistryEdit(nullptr, list), 2);
    QCOMPARE(FServices->Document.Text(), before);
}

void TestItemEditors::layoutFitsAndScreenshots()
{
    const QString dir = screenshotDir();
    // Scaled runs get their own file suffix, so their screenshots don't overwrite the unscaled
    // ones.
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("-scaled") : QString();
    const QList<QList<int>> selections{{}, {0}, {0, 1}};
    const QStringList names{"new", "one", "several"};
    for (const QString &kind : {QStringLiteral("icon"), QStringLiteral("ini"), QStringLiteral("registry")}) {
        for (int s = 0; s < selections.size(); ++s) {
            TEditorEntries list = selections[s].isEmpty() ? TEditorEntries() : entries(kind, selections[s]);
            std::unique_ptr<TfrmBaseEdit> editor = openEditor(kind, list);
            // The frame size times the pixel ratio gives device pixels; the editor must fit a
            // 1366x768 screen for new, single and multiple selections.
            const QSize physical = editor->frameSize() * editor->devicePixelRatio();
            QVERIFY2(physical.width() <= 1366 && physical.height() <= 768,
                     qPrintable(QStringLiteral("%1: %2x%3").arg(kind).arg(physical.width()).arg(physical.height())));
            for (int page = 0; page < editor->PageControl2->count(); ++page) {
                editor->PageControl2->setCurrentIndex(page);
                // Every caption gets the room it asks for.
                const QWidget *shownPage = editor->PageControl2->currentWidget();
                for (const QWidget *w : shownPage->findChildren<QWidget *>()) {
                    // Only visible labels and check boxes are checked, each needing at least its
                    // minimum size hint width so its caption is not clipped.
                    if (!w->isVisible() || !(qobject_cast<const QLabel *>(w) || qobject_cast<const QCheckBox *>(w)))
                        continue;
                    QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                             qPrintable(kind + QLatin1Char(' ') + w->objectName()));
                }
                // Every page is saved for the single-entry case; the new and several cases save
                // only the first page.
                if (s == 1 || page == 0)
                    QVERIFY(editor->grab().save(QStringLiteral("%1/%2-%3-page%4%5.png")
                                                    .arg(dir, kind, names[s]).arg(page).arg(scale)));
            }
            if (selections[s].isEmpty())
                delete list.takeFirst();
        }
    }
}

QTEST_MAIN(TestItemEditors)
#include "tst_ItemEditors.moc"
