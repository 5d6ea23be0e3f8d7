/*
 * Drives the [Files] and [Dirs] entry editors with keys and clicks against a fake document built
 * from CScript, and checks what they load, write, refuse and show. init gives every run a fresh
 * TFakeServices, so edits never carry over; entries refreshes a section list and picks items by
 * index for the editor. runSteps turns a row's step strings into typing, clicks and menu picks.
 * checkWrites compares every document line before and after OK, so both the edited lines and the
 * untouched rest are checked. Further tests push real scripts through unchanged OKs, replace the
 * browse dialogs with a fixed answer, and grab every page to check its size and captions.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "ClickOk.h"
#include "EditorTestServices.h"
#include "FileEditors.h"
#include "InnoScript.h"
#include "LookupCombo.h"
#include "SectionEditors.h"
#include "TestData.h"

namespace {

// Lines 11-13 are the [Dirs] entries, 15-17 the [Files] entries.
const char CScript[] =
    "[Setup]\n"
    "AppName=Demo\n"
    "[Languages]\n"
    "Name: en; MessagesFile: compiler:Default.isl\n"
    "Name: de; MessagesFile: compiler:Languages\\German.isl\n"
    "[Components]\n"
    "Name: main; Description: Main\n"
    "[Tasks]\n"
    "Name: desktop; Description: Desktop\n"
    "\n"
    "[Dirs]\n"
    "Name: {app}\\data; Flags: deleteafterinstall\n"
    "Name: \"{app}\\log files\"; Flags: uninsneveruninstall UninsAlwaysUninstall; Attribs: hidden\n"
    "Name: {app}\\cache; Permissions: users-modify; Tasks: desktop\n"
    "[Files]\n"
    "Source: \"C:\\My Files\\a.exe\"; DestDir: {app}; Flags: ignoreversion  RecurseSubDirs; Attribs: readonly\n"
    "Source: b.dll; DestDir: {sys}; DestName: c.dll; Flags: IGNOREVERSION regserver 32bit; Permissions: admins-full; "
    "Excludes: \"*.bak,*.tmp\"\n"
    "Source: fonts\\x.ttf; DestDir: {fonts}; FontInstall: \"X Sans\"; Flags: fontisnttruetype onlyifdoesntexist\n";
const int CFirstDirLine = 11;
const int CFirstFileLine = 15;

// Records refused OKs instead of showing the message box.
template <class TEditor>
class TRecording : public TEditor
{
public:
    using TEditor::TEditor;
    // The refusal messages, in the order they arrived; the editor shows nothing itself.
    QStringList Shown;

protected:
    void ShowInputError(const QString &AMessage) override { Shown << AMessage; }
};

// Searches submenus depth first and returns the first action whose text matches either whole or up
// to its first tab, or nullptr if none does. An action that opens a submenu is only searched,
// never returned.
QAction *findAction(QMenu *AMenu, const QString &AText)
{
    for (QAction *a : AMenu->actions()) {
        if (a->menu()) {
            if (QAction *found = findAction(a->menu(), AText))
                return found;
        } else if (a->text() == AText || a->text().section(QLatin1Char('\t'), 0, 0) == AText) {
            return a;
        }
    }
    return nullptr;
}

// Makes every page a control sits on the current one, as a user would before using it.
void reveal(QWidget *AControl)
{
    // Climbs from the control to the top. Whenever a widget's parent is a QStackedWidget held by a
    // QTabWidget, that widget is a tab page and becomes current. Going all the way up also selects
    // every enclosing tab, so a box on a flag page nested inside an outer page becomes visible and
    // clicks reach it.
    for (QWidget *w = AControl; w && w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
            if (qobject_cast<QStackedWidget *>(w->parentWidget()))
                tabs->setCurrentWidget(w);
}

// Lookup combos are typed into through their line edit. Any other field must itself be a
// QLineEdit; otherwise nullptr comes back and runSteps fails the step.
QLineEdit *editOf(QWidget *AField)
{
    if (auto *combo = qobject_cast<TSvLookupCombo *>(AField))
        return combo->LineEdit();
    return qobject_cast<QLineEdit *>(AField);
}

// Types like a keyboard; characters beyond Latin-1 come as key events carrying the text,
// as an input method delivers them.
void typeText(QWidget *AWidget, const QString &AText)
{
    // Characters below 0x80 go through keyClick as plain keys. Every other character, such as the
    // CJK text in the rows, is sent as a Key_unknown event whose text is that character.
    for (const QChar ch : AText) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(AWidget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Runs the steps of a test row on an open editor, with keys and clicks:
//   "*=text"      types into the field that has the focus
//   "name=text"   replaces the field's text by typing
//   "pick:name=x" picks x from the field's drop-down menu
//   "name"        clicks the check box
//   "!name"       checks that the box is disabled
void runSteps(TfrmBaseEdit *AEditor, const QStringList &ASteps)
{
    // The name is everything before the first '='; with no '=', left(-1) keeps the whole step and
    // the text is empty. The branches are tried in order: "!" first, then bare names, then "*",
    // then "pick:", and anything else is a field. For example, "pick:edtPermissions=users-modify"
    // gives the name "pick:edtPermissions", the field edtPermissions and the text users-modify.
    for (const QString &step : ASteps) {
        const qsizetype eq = step.indexOf(QLatin1Char('='));
        const QString name = step.left(eq);
        const QString text = eq < 0 ? QString() : step.mid(eq + 1);
        if (name.startsWith(QLatin1Char('!'))) {
            // A failed check returns from runSteps only, skipping the remaining steps; QtTest
            // still records the failure for the running test.
            QVERIFY2(!AEditor->FlagBox(name.mid(1))->isEnabled(), qPrintable(name));
        } else if (eq < 0) {
            QCheckBox *box = AEditor->FlagBox(name);
            QVERIFY2(box, qPrintable(name));
            reveal(box);
            // Clicks 8 pixels in from the left edge at half height, rather than at the widget's
            // center.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        } else if (name == QLatin1String("*")) {
            // Relies on where the editor places the focus when it opens; the load test checks that
            // this is edtSource for the file editor.
            typeText(QApplication::focusWidget(), text);
        } else if (name.startsWith(QLatin1String("pick:"))) {
            TSvLookupCombo *combo = AEditor->Lookup(name.mid(5));
            QVERIFY2(combo, qPrintable(name));
            reveal(combo);
            combo->DropDown();
            // When the combo has a custom menu, that is the one searched.
            QMenu *menu = combo->CustomMenu() ? combo->CustomMenu() : combo->Menu();
            QAction *action = findAction(menu, text);
            QVERIFY2(action, qPrintable(text));
            action->trigger();
            // trigger() does not close the popup, so it is closed here before the next step runs.
            menu->close();
        } else {
            QLineEdit *edit = editOf(AEditor->Field(name));
            QVERIFY2(edit, qPrintable(name));
            reveal(edit);
            // Select all and Delete empty the field by keyboard before the text is typed, so an
            // empty text just clears the field and "   " leaves three spaces.
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            typeText(edit, text);
        }
    }
}

// Builds "name=state" pairs joined by spaces, where the state is the Qt::CheckState number: 0
// unchecked, 1 partially checked, 2 checked.
QString boxStates(const TfrmBaseEdit *AEditor, const QStringList &ANames)
{
    QStringList states;
    for (const QString &name : ANames)
        states << name + QLatin1Char('=') + QString::number(AEditor->FlagBox(name)->checkState());
    return states.join(QLatin1Char(' '));
}

} // namespace

class TestFileEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fileEditorLoads_data();
    void fileEditorLoads();
    void fileEditorWrites_data();
    void fileEditorWrites();
    void fileEditorValidates_data();
    void fileEditorValidates();
    void directoryEditorLoads_data();
    void directoryEditorLoads();
    void directoryEditorWrites_data();
    void directoryEditorWrites();
    void untouchedOkKeepsRealScripts_data();
    void untouchedOkKeepsRealScripts();
    void browseButtons_data();
    void browseButtons();
    void screenshots();

private:
    QList<TInnoSectionListItem *> entries(TInnoSectionList *AList, const QList<int> &AIndexes);
    template <class TEditor>
    void checkWrites(TInnoSectionList *ADocumentList, int AFirstLine);
    QStringList lines() const;
    // Recreated by init and dropped by cleanup, so every test function and every data row starts
    // from an unchanged CScript.
    std::unique_ptr<TFakeServices> FServices;
};

void TestFileEditors::init()
{
    FServices = std::make_unique<TFakeServices>(CScript);
}

void TestFileEditors::cleanup()
{
    FServices.reset();
}

// The document's lines without their line ends (a document set from text writes CR LF).
QStringList TestFileEditors::lines() const
{
    // A trailing line end leaves a final empty element; it appears in both the before and after
    // lists, so comparisons are unaffected.
    QStringList result = FServices->Document.Text().split(QLatin1Char('\n'));
    for (QString &line : result)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return result;
}

QList<TInnoSectionListItem *> TestFileEditors::entries(TInnoSectionList *AList, const QList<int> &AIndexes)
{
    // Refresh re-reads the section from the current document text before items are picked, so
    // indexes count that section's entries from zero.
    AList->Refresh();
    QList<TInnoSectionListItem *> result;
    for (int i : AIndexes)
        result.append(AList->Items(i));
    return result;
}

// boxes gives each check box's expected state as "name=number". With several entries, a field
// whose values differ shows empty, a flag set on only some entries shows 1, and a flag set on all
// shows 2. IgnoreVersion counts as set on both entries even though entry 1 writes it as
// IGNOREVERSION.
void TestFileEditors::fileEditorLoads_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("fields");   // name=shown text
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("notTrueTypeEnabled");
    // Flags are read in any letter case, and the doubled space between two flags makes no
    // difference.
    QTest::newRow("one entry, flags in any case")
        << QList<int>{0}
        << QStringList{"edtSource=C:\\My Files\\a.exe", "edtDestDir={app}", "edtDestName=", "edtFontInstall=",
                       "edtPermissions=", "edtExcludes="}
        << "cbIgnoreVersion=2 cbRecurseSubDirs=2 cbRegisterServer=0 cb32bit=0 cbReadOnly=2 cbFontIsntTrueType=0"
        << "IgnoreVersion, RecurseSubDirs" << false;
    QTest::newRow("one entry, advanced page")
        << QList<int>{1}
        << QStringList{"edtSource=b.dll", "edtDestDir={sys}", "edtDestName=c.dll", "edtPermissions=admins-full",
                       "edtExcludes=*.bak,*.tmp"}
        << "cbIgnoreVersion=2 cbRecurseSubDirs=0 cbRegisterServer=2 cb32bit=2 cbReadOnly=0 cbFontIsntTrueType=0"
        << "IgnoreVersion, RegServer, 32bit" << false;
    // cbFontIsntTrueType is enabled only in this row, the one entry with a FontInstall value.
    QTest::newRow("font")
        << QList<int>{2} << QStringList{"edtFontInstall=X Sans"}
        << "cbIgnoreVersion=0 cbRecurseSubDirs=0 cbRegisterServer=0 cb32bit=0 cbReadOnly=0 cbFontIsntTrueType=2"
        << "OnlyIfDoesntExist, FontIsntTrueType" << true;
    // The summary lists only the flags set on every selected entry.
    QTest::newRow("several differ")
        << QList<int>{0, 1}
        << QStringList{"edtSource=", "edtDestDir=", "edtDestName=", "edtPermissions=", "edtExcludes="}
        << "cbIgnoreVersion=2 cbRecurseSubDirs=1 cbRegisterServer=1 cb32bit=1 cbReadOnly=1 cbFontIsntTrueType=0"
        << "IgnoreVersion" << false;
}

// Besides fields and boxes, checks that the label and SelectedFlagsText agree, that the editor
// opens on TabSheet4 and that the focus starts in edtSource.
void TestFileEditors::fileEditorLoads()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, fields);
    QFETCH(QString, boxes);
    QFETCH(QString, summary);
    QFETCH(bool, notTrueTypeEnabled);
    QList<TInnoSectionListItem *> list = entries(FServices->Document.ScriptFiles(), indexes);
    TfrmFileEdit editor;
    editor.Initialize(list);
    editor.show();
    for (const QString &field : fields) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        QCOMPARE(TfrmBaseEdit::FieldText(editor.Field(name)), field.section(QLatin1Char('='), 1));
    }
    QStringList names;
    for (const QString &state : boxes.split(QLatin1Char(' ')))
        names << state.section(QLatin1Char('='), 0, 0);
    QCOMPARE(boxStates(&editor, names), boxes);
    QCOMPARE(editor.lblSelectedFlags->text(), summary);
    QCOMPARE(editor.SelectedFlagsText(), summary);
    QCOMPARE(editor.FlagBox("cbFontIsntTrueType")->isEnabled(), notTrueTypeEnabled);
    QCOMPARE(editor.PageControl2->currentWidget(), editor.TabSheet4);
    QCOMPARE(editor.focusWidget(), editor.Field("edtSource"));
}

// A test row: the entries (none: a new one through the show function), the steps, the
// summary label afterwards and the edited entries' lines after OK. Every other line of
// the document must stay byte for byte.
template <class TEditor>
void TestFileEditors::checkWrites(TInnoSectionList *ADocumentList, int AFirstLine)
{
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, steps);
    QFETCH(QString, summary);
    QFETCH(QStringList, expected);
    QList<TInnoSectionListItem *> list = entries(ADocumentList, indexes);
    const QStringList before = lines();
    QString shownSummary, refused;
    // ran proves the handler received the dialog at all; without it, an editor that never opened
    // would skip every check made inside the handler.
    bool ran = false;
    OnNextDialog<TEditor>("the editor", [&](TEditor *editor) {
        QVERIFY(QTest::qWaitForWindowActive(editor));
        runSteps(editor, steps);
        shownSummary = editor->lblSelectedFlags->text();
        QCOMPARE(editor->SelectedFlagsText(), shownSummary);
        ran = true;
        // clickOk returns the refusal message, empty when OK was accepted, and the editor must be
        // hidden afterwards.
        refused = clickOk(editor);
        QVERIFY2(!editor->isVisible(), qPrintable(refused));
    });
    // With no indexes, the editor's show function creates a new entry in list; otherwise
    // ShowEntryEditor edits the given entries. A result of 1 means accepted.
    const int result = indexes.isEmpty() ? (std::is_same_v<TEditor, TfrmFileEdit> ? ShowFileEdit(nullptr, list)
                                                                                 : ShowDirectoryEdit(nullptr, list))
                                         : ShowEntryEditor<TEditor>(nullptr, list);
    QVERIFY(ran);
    QCOMPARE(refused, QString());
    QCOMPARE(result, 1);
    QCOMPARE(shownSummary, summary);
    const QStringList after = lines();
    // A new entry is not placed in the document: its Line() is -1, the document text stays
    // unchanged, and the test takes and frees the entry.
    if (indexes.isEmpty()) {
        QCOMPARE(list.size(), 1);
        std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
        QCOMPARE(entry->Line(), -1);
        QCOMPARE(QStringList{entry->AsText()}, expected);
        QCOMPARE(after, before);
        return;
    }
    QStringList edited;
    QStringList expectedAfter = before;
    // Each edited entry's line is found at AFirstLine plus its index. The expected document is the
    // old one with only those lines replaced, so any change elsewhere fails the final comparison.
    for (int i = 0; i < indexes.size(); ++i) {
        edited << after[AFirstLine + indexes[i]];
        expectedAfter[AFirstLine + indexes[i]] = expected[i];
    }
    QCOMPARE(edited, expected);
    QCOMPARE(after, expectedAfter);
}

void TestFileEditors::fileEditorWrites_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("expected");
    // Steps run in order, but for new entries the order of parameters and flags in the written
    // line is fixed by the editor, not by the order of clicks.
    QTest::newRow("new, typed where the focus starts")
        << QList<int>{} << QStringList{"*=C:\\app\\a.exe", "edtDestDir={app}", "cbIgnoreVersion"} << "IgnoreVersion"
        << QStringList{"Source: C:\\app\\a.exe; DestDir: {app}; Flags: IgnoreVersion; "};
    // Clicked as RecurseSubDirs and then CompareTimestamp, yet comparetimestamp is written first.
    QTest::newRow("new, flags in table order")
        << QList<int>{} << QStringList{"edtSource=a", "edtDestDir={app}", "cbRecurseSubDirs", "cbCompareTimestamp"}
        << "CompareTimeStamp, RecurseSubDirs"
        << QStringList{"Source: a; DestDir: {app}; Flags: comparetimestamp recursesubdirs; "};
    // cbFontIsntTrueType is first verified disabled, then clicked while still disabled, which
    // leaves it unchecked, and clicked again only after edtFontInstall has text, which checks it.
    // Parameters come out as Source, DestDir, DestName, FontInstall, Permissions, Excludes,
    // Attribs, Flags, Tasks regardless of typing order, and only the FontInstall value, which
    // contains a space, is quoted.
    QTest::newRow("new, every own parameter in write order")
        << QList<int>{}
        << QStringList{"!cbFontIsntTrueType", "edtTasks=desktop", "edtExcludes=*.bak", "pick:edtPermissions=users-modify",
                       "cbFontIsntTrueType", "cbHidden", "cbReadOnly", "edtFontInstall=字体 一", "edtDestName=字体.ttf",
                       "pick:edtDestDir={fonts}", "edtSource=源\\字体.ttf", "cbFontIsntTrueType"}
        << "FontIsntTrueType"
        << QStringList{"Source: 源\\字体.ttf; DestDir: {fonts}; DestName: 字体.ttf; FontInstall: \"字体 一\"; "
                       "Permissions: users-modify; Excludes: *.bak; Attribs: ReadOnly Hidden; Flags: fontisnttruetype; "
                       "Tasks: desktop; "};
    // OK without a change must return the original line byte for byte, doubled space and mixed
    // case included.
    QTest::newRow("untouched entry keeps its line") << QList<int>{0} << QStringList{} << "IgnoreVersion, RecurseSubDirs"
                                                    << QStringList{QString::fromUtf8(CScript).split('\n')[CFirstFileLine]};
    // A touched entry is rewritten: the cleared flag and the doubled space next to it both go, the
    // other values keep their letter case, and every parameter now ends in "; ".
    QTest::newRow("mixed-case flag cleared")
        << QList<int>{0} << QStringList{"cbRecurseSubDirs"} << "IgnoreVersion"
        << QStringList{"Source: \"C:\\My Files\\a.exe\"; DestDir: {app}; Flags: ignoreversion; Attribs: readonly; "};
    // Emptying FontInstall drops that parameter and disables the box, yet the fontisnttruetype
    // flag stays in the line.
    QTest::newRow("cleared font keeps its flag")
        << QList<int>{2} << QStringList{"edtFontInstall=", "!cbFontIsntTrueType"} << "OnlyIfDoesntExist, FontIsntTrueType"
        << QStringList{"Source: fonts\\x.ttf; DestDir: {fonts}; Flags: fontisnttruetype onlyifdoesntexist; "};
    // No flag is common to all three entries, so the summary is empty; the expected lines are the
    // three original [Files] lines.
    QTest::newRow("several untouched")
        << QList<int>{0, 1, 2} << QStringList{} << ""
        << QString::fromUtf8(CScript).split('\n').mid(CFirstFileLine, 3);
    // DestDir and RegServer go to both entries. Entry 1 already has regserver, so it is not added
    // twice, and values that differ between the entries, such as DestName and Excludes, stay per
    // entry.
    QTest::newRow("several, one value set on all")
        << QList<int>{0, 1} << QStringList{"edtDestDir={pf}\\应用", "cbRegisterServer"} << "IgnoreVersion, RegServer"
        << QStringList{"Source: \"C:\\My Files\\a.exe\"; DestDir: {pf}\\应用; Flags: ignoreversion RecurseSubDirs regserver; "
                       "Attribs: readonly; ",
                       "Source: b.dll; DestDir: {pf}\\应用; DestName: c.dll; Flags: IGNOREVERSION regserver 32bit; "
                       "Permissions: admins-full; Excludes: \"*.bak,*.tmp\"; "};
}

void TestFileEditors::fileEditorWrites()
{
    checkWrites<TfrmFileEdit>(FServices->Document.ScriptFiles(), CFirstFileLine);
}

void TestFileEditors::fileEditorValidates_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");   // empty: accepted
    // A new entry with nothing typed is refused for its missing source.
    QTest::newRow("new entry") << QList<int>{} << QStringList{} << "请输入一个“来源”值";
    // With both source and destination empty, only one message is shown, the one for the source.
    QTest::newRow("source and destination emptied")
        << QList<int>{0} << QStringList{"edtSource=", "edtDestDir="} << "请输入一个“来源”值";
    // A source made only of spaces is refused like an empty one.
    QTest::newRow("blank source") << QList<int>{0} << QStringList{"edtSource=   "} << "请输入一个“来源”值";
    QTest::newRow("destination emptied") << QList<int>{1} << QStringList{"edtDestDir= "} << "请输入一个“目标目录”值";
    // Several entries with differing values show empty fields and are still accepted.
    QTest::newRow("several with differing values") << QList<int>{0, 1, 2} << QStringList{} << "";
}

void TestFileEditors::fileEditorValidates()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    QList<TInnoSectionListItem *> list = entries(FServices->Document.ScriptFiles(), indexes);
    const QString before = FServices->Document.Text();
    // TRecording collects the refusal instead of showing a message box, so the test never waits on
    // a modal box.
    TRecording<TfrmFileEdit> editor;
    editor.Initialize(list);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    runSteps(&editor, steps);
    // Button2 is clicked directly. A refusal must record exactly one message and leave result 0;
    // acceptance must record none and give Accepted.
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    QCOMPARE(editor.Shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(editor.result(), message.isEmpty() ? int(QDialog::Accepted) : 0);
    // Neither a refused nor an accepted OK here changes the document text.
    QCOMPARE(FServices->Document.Text(), before);
    // For a new entry, the items left in list are the test's to free.
    if (indexes.isEmpty())
        qDeleteAll(list);
}

void TestFileEditors::directoryEditorLoads_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one") << QList<int>{0} << "{app}\\data" << ""
                         << "cbDeleteAfterInstallation=2 cbAlwaysUninstall=0 cbNeverUninstall=0 cbHidden=0"
                         << "DeleteAfterInstallation";
    // The line carries both uninstall flags, but only NeverUninstall is checked; Attribs: hidden
    // checks cbHidden.
    QTest::newRow("never wins over always") << QList<int>{1} << "{app}\\log files" << ""
                                            << "cbDeleteAfterInstallation=0 cbAlwaysUninstall=0 cbNeverUninstall=2 cbHidden=2"
                                            << "UninsNeverUninstall";
    // Only entry 0 has deleteafterinstall, so that box is partly checked, and no flag is common,
    // so the summary is empty.
    QTest::newRow("several differ") << QList<int>{0, 2} << "" << ""
                                    << "cbDeleteAfterInstallation=1 cbAlwaysUninstall=0 cbNeverUninstall=0 cbHidden=0"
                                    << "";
    QTest::newRow("permissions") << QList<int>{2} << "{app}\\cache" << "users-modify"
                                 << "cbDeleteAfterInstallation=0 cbAlwaysUninstall=0 cbNeverUninstall=0 cbHidden=0" << "";
}

void TestFileEditors::directoryEditorLoads()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QString, name);
    QFETCH(QString, permissions);
    QFETCH(QString, boxes);
    QFETCH(QString, summary);
    QList<TInnoSectionListItem *> list = entries(FServices->Document.ScriptDirs(), indexes);
    TfrmDirectoryEdit editor;
    editor.Initialize(list);
    editor.show();
    QCOMPARE(TfrmBaseEdit::FieldText(editor.Field("edtName")), name);
    QCOMPARE(TfrmBaseEdit::FieldText(editor.Field("edtPermissions")), permissions);
    QCOMPARE(boxStates(&editor, {"cbDeleteAfterInstallation", "cbAlwaysUninstall", "cbNeverUninstall", "cbHidden"}),
             boxes);
    QCOMPARE(editor.lblSelectedFlags->text(), summary);
    // Only entry 2 has a Tasks value.
    QCOMPARE(editor.edtTasks->text(), indexes == QList<int>{2} ? QStringLiteral("desktop") : QString());
}

void TestFileEditors::directoryEditorWrites_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("expected");
    const QStringList original = QString::fromUtf8(CScript).split('\n').mid(CFirstDirLine, 3);
    // The summary shows this flag in lower case.
    QTest::newRow("new, unset compression") << QList<int>{} << QStringList{"*={app}\\x", "cbUnsetNtfsCompression"}
                                            << "unsetntfscompression"
                                            << QStringList{"Name: {app}\\x; Flags: unsetntfscompression; "};
    // Clicking AlwaysUninstall and then NeverUninstall leaves only NeverUninstall. The directory
    // editor writes Tasks first, then Name (quoted because of its space), Permissions, Flags and
    // Attribs.
    QTest::newRow("new, common parameters first")
        << QList<int>{}
        << QStringList{"cbSystem", "cbAlwaysUninstall", "cbNeverUninstall", "cbDeleteAfterInstallation",
                       "pick:edtPermissions=users-full", "edtName={app}\\数据 1", "edtTasks=desktop"}
        << "DeleteAfterInstallation, UninsNeverUninstall"
        << QStringList{"Tasks: desktop; Name: \"{app}\\数据 1\"; Permissions: users-full; "
                       "Flags: DeleteAfterInstall UninsNeverUninstall; Attribs: System; "};
    // With no name, the new entry's text is empty and OK is not refused.
    QTest::newRow("new, empty name accepted") << QList<int>{} << QStringList{} << "" << QStringList{""};
    QTest::newRow("always clears never")
        << QList<int>{1} << QStringList{"cbAlwaysUninstall"} << "UninsAlwaysUninstall"
        << QStringList{"Name: \"{app}\\log files\"; Flags: UninsAlwaysUninstall; Attribs: hidden; "};
    QTest::newRow("untouched") << QList<int>{0} << QStringList{} << "DeleteAfterInstallation" << original.mid(0, 1);
    // With no steps the line still changes, because a line carrying both uninstall flags keeps
    // only uninsneveruninstall.
    QTest::newRow("both flags: always is dropped")
        << QList<int>{1} << QStringList{} << "UninsNeverUninstall"
        << QStringList{"Name: \"{app}\\log files\"; Flags: uninsneveruninstall; Attribs: hidden; "};
    QTest::newRow("several untouched") << QList<int>{0, 2} << QStringList{} << "" << QStringList{original[0], original[2]};
    // A touched line keeps its original text and has the new parameter appended as "; Attribs:
    // ReadOnly; ".
    QTest::newRow("several, attribute set on all")
        << QList<int>{0, 2} << QStringList{"cbReadOnly"} << ""
        << QStringList{original[0] + "; Attribs: ReadOnly; ", original[2] + "; Attribs: ReadOnly; "};
}

void TestFileEditors::directoryEditorWrites()
{
    checkWrites<TfrmDirectoryEdit>(FServices->Document.ScriptDirs(), CFirstDirLine);
}

void TestFileEditors::untouchedOkKeepsRealScripts_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : TestData::scripts())
        QTest::newRow(qPrintable(TestData::rowName(path))) << path;
}

// Real scripts write values in every style (quotes, letter case, spacing, constants);
// OK without a change must leave each of their [Files] and [Dirs] lines as it was,
// edited one by one and all at once.
void TestFileEditors::untouchedOkKeepsRealScripts()
{
    QFETCH(QString, path);
    TInnoScript &document = FServices->Document;
    QVERIFY(document.LoadFromFile(path));
    const QString before = document.Text();
    int accepted = 0;
    // A refused OK (one entry lacking a required value) writes nothing either.
    auto okUntouched = [&](auto *AEditor, TInnoSectionList *AList, const QList<int> &AIndexes) {
        std::unique_ptr<TfrmBaseEdit> editor(AEditor);
        QList<TInnoSectionListItem *> list = entries(AList, AIndexes);
        editor->Initialize(list);
        editor->show();
        if (editor->TryAccept())
            ++accepted;
        else
            editor->reject();
        const QStringList was = before.split(QLatin1Char('\n'));
        const QStringList now = document.Text().split(QLatin1Char('\n'));
        for (int k = 0; k < was.size() && k < now.size(); ++k)
            QVERIFY2(was[k] == now[k], qPrintable(was[k] + QLatin1String("  =>  ") + now[k]));
        QCOMPARE(now.size(), was.size());
    };
    // Runs the [Files] list with the file editor and the [Dirs] list with the directory editor.
    for (TInnoSectionList *list : {static_cast<TInnoSectionList *>(document.ScriptFiles()),
                                   static_cast<TInnoSectionList *>(document.ScriptDirs())}) {
        list->Refresh();
        const bool files = list == document.ScriptFiles();
        QList<int> all;
        for (int i = 0; i < list->Count(); ++i)
            all << i;
        // Enough single entries to meet the script's styles, then all of them at once.
        QList<QList<int>> runs;
        // At most 40 single entries, each in its own editor, then all entries together when there
        // are two or more.
        for (int i = 0; i < std::min<int>(all.size(), 40); ++i)
            runs.append(QList<int>{i});
        if (all.size() > 1)
            runs.append(all);
        for (const QList<int> &run : std::as_const(runs)) {
            if (files)
                okUntouched(new TRecording<TfrmFileEdit>, list, run);
            else
                okUntouched(new TRecording<TfrmDirectoryEdit>, list, run);
            // Stops at the first failing run so that later runs add no further failures for the
            // same script.
            if (QTest::currentTestFailed())
                return;
        }
    }
    // accepted counts across both lists; a script in which no run was accepted is reported as
    // skipped.
    if (!accepted)
        QSKIP("no [Files] or [Dirs] entries");
}

void TestFileEditors::browseButtons_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("picked");     // below the script's folder
    QTest::addColumn<QString>("expected");   // empty: the absolute path
    QTest::newRow("source, relative") << false << true << "数据/文件 1.txt" << "数据\\文件 1.txt";
    QTest::newRow("source, absolute") << false << false << "数据/文件 1.txt" << "";
    QTest::newRow("directory stays absolute") << true << true << "数据" << "";
}

void TestFileEditors::browseButtons()
{
    QFETCH(bool, directory);
    QFETCH(bool, relative);
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    // The script is written under a temporary folder; pickedPath lies in its project folder and is
    // returned by both choosers in place of a dialog.
    QTemporaryDir dir;
    const QString scriptName = writeProjectScript(dir.path(), CScript, relative);
    QVERIFY(!scriptName.isEmpty());
    QVERIFY(FServices->Document.LoadFromFile(scriptName));
    const QString pickedPath = QDir::cleanPath(dir.filePath(QStringLiteral("project/") + picked));
    auto chooser = [&](QWidget *, const QString &, const QString &) { return pickedPath; };
    TfrmBaseEdit::SetFileChooser(chooser);
    TfrmDirectoryEdit::SetFolderChooser(chooser);
    // Restoring empty choosers on every exit from this test keeps the fixed answer out of later
    // tests.
    auto restore = qScopeGuard([] {
        TfrmBaseEdit::SetFileChooser({});
        TfrmDirectoryEdit::SetFolderChooser({});
    });

    std::unique_ptr<TfrmBaseEdit> editor;
    QList<TInnoSectionListItem *> list;
    if (directory) {
        list = entries(FServices->Document.ScriptDirs(), {0});
        editor = std::make_unique<TfrmDirectoryEdit>();
    } else {
        list = entries(FServices->Document.ScriptFiles(), {0});
        editor = std::make_unique<TfrmFileEdit>();
    }
    editor->Initialize(list);
    editor->show();
    const QString field = directory ? QStringLiteral("edtName") : QStringLiteral("edtSource");
    auto *browse = editor->findChild<QToolButton *>(field + QLatin1String("Browse"));
    QVERIFY(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
    // A relative pick shows the path from the script's folder with backslashes; otherwise the
    // field holds pickedPath exactly as chosen.
    QCOMPARE(TfrmBaseEdit::FieldText(editor->Field(field)), expected.isEmpty() ? pickedPath : expected);
    QVERIFY(editor->TryAccept());
    // After OK, the entry holds the same text in its Name or Source property.
    QCOMPARE(list[0]->GetProperty(directory ? "Name" : "Source"), expected.isEmpty() ? pickedPath : expected);
}

// Grabs every editor as new, one and several entries, each page, and checks that the
// dialog fits a 1366x768 screen (in device pixels, so a run with QT_SCALE_FACTOR=1.5
// checks the scaled size) and that no caption is cut.
void TestFileEditors::screenshots()
{
    const QString dir = screenshotDir();
    const qreal scale = qApp->devicePixelRatio();
    // At a pixel ratio of 1.5 the file names get "-x1.5"; at 1 they get no suffix.
    const QString suffix = scale > 1 ? QStringLiteral("-x%1").arg(scale) : QString();
    QList<TInnoSectionListItem *> fresh;   // the new entries, ours to free
    // Every visible caption gets at least the room it asks for.
    auto captionsFit = [](const QWidget *AArea) {
        for (const QAbstractButton *button : AArea->findChildren<QAbstractButton *>())
            if (button->isVisible() && !button->text().isEmpty())
                QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(button->text()));
        for (const QLabel *label : AArea->findChildren<QLabel *>())
            if (label->isVisible() && !label->wordWrap())
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
    };
    // Initialize with an empty list creates the new entry in this copy of the list, which is then
    // added to fresh.
    auto shoot = [&](TfrmBaseEdit &AEditor, QList<TInnoSectionListItem *> AList, const QString &AName) {
        const bool isNew = AList.isEmpty();
        AEditor.Initialize(AList);
        if (isNew)
            fresh += AList;
        AEditor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&AEditor));
        // Every page of PageControl2 is grabbed and size-checked. Pages 0 and 1 are saved for
        // every editor, and every page only for the "-one" editors.
        for (int page = 0; page < AEditor.PageControl2->count(); ++page) {
            AEditor.PageControl2->setCurrentIndex(page);
            const QPixmap shot = AEditor.grab();
            QVERIFY2(shot.width() <= 1366 && shot.height() <= 728,
                     qPrintable(QStringLiteral("%1: %2x%3").arg(AName).arg(shot.width()).arg(shot.height())));
            if (page < 2 || AName.endsWith(QLatin1String("one")))
                QVERIFY(shot.save(QStringLiteral("%1/%2-%3%4.png").arg(dir, AName).arg(page).arg(suffix)));
            const QWidget *current = AEditor.PageControl2->currentWidget();
            captionsFit(current);
            // Every page of the flag boxes (checked on each shot; saved once).
            for (QTabWidget *flagPages : current->findChildren<QTabWidget *>()) {
                // Sub-page 0 is already covered by the page's own check, so the loop starts at 1
                // and switches back to 0 afterwards for the next grab.
                for (int sub = 1; sub < flagPages->count(); ++sub) {
                    flagPages->setCurrentIndex(sub);
                    captionsFit(flagPages->currentWidget());
                    if (page == 0 && AName.endsWith(QLatin1String("one")))
                        QVERIFY(AEditor.grab().save(
                            QStringLiteral("%1/%2-0-flags%3%4.png").arg(dir, AName).arg(sub).arg(suffix)));
                }
                flagPages->setCurrentIndex(0);
            }
        }
        AEditor.reject();
    };
    using TMake = std::function<std::unique_ptr<TfrmBaseEdit>()>;
    // Each tuple holds a file name prefix, the section list and a maker for the matching editor.
    const QList<std::tuple<QString, TInnoSectionList *, TMake>> editors{
        {QStringLiteral("file"), FServices->Document.ScriptFiles(), [] { return std::make_unique<TfrmFileEdit>(); }},
        {QStringLiteral("dir"), FServices->Document.ScriptDirs(), [] { return std::make_unique<TfrmDirectoryEdit>(); }},
    };
    for (const auto &[name, list, make] : editors) {
        // The editor from make() lives until the end of the full expression, so each shoot call
        // gets a fresh one.
        shoot(*make(), {}, name + QLatin1String("-new"));
        shoot(*make(), entries(list, {1}), name + QLatin1String("-one"));
        shoot(*make(), entries(list, {0, 1, 2}), name + QLatin1String("-several"));
    }
    // Frees the new entries once all editors are gone.
    qDeleteAll(fresh);
}

QTEST_MAIN(TestFileEditors)
#include "tst_FileEditors.moc"
