/*
 * Tests the six action-section editors against a TFakeServices document that init builds afresh
 * from CScript for every test. Three switch helpers map a TEditorKind to the document's section
 * list, to the matching Show function, or to a new editor instance, so data rows can select an
 * editor with a plain int. The tests drive the editors as a user would: they type through key
 * events, click flag boxes and press OK via clickOk. They then compare the entry text, the flag
 * summary label and the document text. entries() refreshes a section list before taking items from
 * it, and cleanup destroys the services, which unregisters them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "ActionEditors.h"
#include "ClickOk.h"
#include "EditorTestServices.h"
#include "InnoScript.h"
#include "LookupCombo.h"

namespace {

const char CScript[] =
    "[Setup]\n"
    "AppName=Demo\n"
    "[Tasks]\n"
    "Name: desktop; Description: Desktop\n"
    "[Files]\n"
    "Source: a.exe; DestDir: {app}\n"
    "Source: b.dll; DestDir: {sys}; DestName: c.dll\n"
    "[Run]\n"
    "Filename: {app}\\a.exe; Parameters: /x; RunOnceId: Keep; Flags: postinstall nowait\n"
    "Filename: {app}\\a.exe; Description: B; Flags: NoWait RunHidden\n"
    "[UninstallRun]\n"
    "Filename: {app}\\un.exe; Flags: postinstall\n"
    "[InstallDelete]\n"
    "Type: files; Name: {app}\\*.tmp\n"
    "Type: dirifempty; Name: {app}\\old\n"
    "Type: FilesAndOrDirs; Name: {app}\\cache\n"
    "Type: {#DelType}; Name: {app}\\x\n"
    "[UninstallDelete]\n"
    "Type: files; Name: {app}\\log.txt\n"
    "[Sarvel_PreCompile]\n"
    "Name: C:\\tools\\x.exe; Parameters: a; Flags: AbortOnError\n"
    "Name: C:\\tools\\y.exe; Flags: cmdprompt\n"
    "[Sarvel_PostCompile]\n"
    "Name: C:\\tools\\sign.exe\n";

// The message box text an empty file name raises; clickOk returns it when OK is refused.
const QString CFileNameRequired = QStringLiteral("请输入一个“文件名称”值");

enum TEditorKind { InstallRun, UninstallRun, InstallDelete, UninstallDelete, PreCompile, PostCompile };

TInnoSectionList *documentList(TInnoScript &AScript, TEditorKind AKind)
{
    switch (AKind) {
    case InstallRun: return AScript.InstallRunActions();
    case UninstallRun: return AScript.UninstallRunActions();
    case InstallDelete: return AScript.InstallDeleteActions();
    case UninstallDelete: return AScript.UninstallDeleteActions();
    case PreCompile: return AScript.PreCompileActions();
    case PostCompile: return AScript.PostCompileActions();
    }
    // Reached only for an int outside the enum.
    return nullptr;
}

// Opens the editor modally for AList; newEntryWritesTableOrder expects 1 once OK was taken on a
// new entry.
int showEditor(TEditorKind AKind, TEditorEntries &AList)
{
    switch (AKind) {
    case InstallRun: return ShowInstallRunActionEdit(nullptr, AList);
    case UninstallRun: return ShowUninstallRunActionEdit(nullptr, AList);
    case InstallDelete: return ShowInstallDeleteActionEdit(nullptr, AList);
    case UninstallDelete: return ShowUninstallDeleteActionEdit(nullptr, AList);
    case PreCompile: return ShowPreCompileAction(nullptr, AList);
    case PostCompile: return ShowPostCompileAction(nullptr, AList);
    }
    return 0;
}

// The editor is neither initialised nor shown; callers call Initialize and then show.
std::unique_ptr<TfrmBaseEdit> makeEditor(TEditorKind AKind)
{
    switch (AKind) {
    case InstallRun: return std::make_unique<TfrmInstallRunActionEdit>();
    case UninstallRun: return std::make_unique<TfrmUninstallRunActionEdit>();
    case InstallDelete: return std::make_unique<TfrmInstallDeleteActionEdit>();
    case UninstallDelete: return std::make_unique<TfrmUninstallDeleteActionEdit>();
    case PreCompile: return std::make_unique<TfrmPreCompileAction>();
    case PostCompile: return std::make_unique<TfrmPostCompileAction>();
    }
    return nullptr;
}

// The line edit a user types into for a table field.
QLineEdit *typingTarget(TfrmBaseEdit *AEditor, const QString &AName)
{
    // A lookup combo wraps a line edit that must receive the keys; any other field that is not a
    // QLineEdit gives nullptr. newEntryWritesTableOrder handles edtTasks through its own fallback
    // for that case.
    QWidget *field = AEditor->Field(AName);
    if (auto *combo = qobject_cast<TSvLookupCombo *>(field))
        return combo->LineEdit();
    return qobject_cast<QLineEdit *>(field);
}

void typeInto(QLineEdit *AEdit, const QString &AText)
{
    // Select-all plus Delete clears the field with key events, as a user would, so the editor sees
    // real edits. An empty AText therefore just leaves the field empty.
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    QTest::keyClicks(AEdit, AText);
}

// Drops separators and the '&' mnemonic markers so the texts compare with plain paths.
QStringList actionTexts(QMenu *AMenu)
{
    QStringList texts;
    for (QAction *a : AMenu->actions())
        if (!a->isSeparator())
            texts.append(a->text().remove(QLatin1Char('&')));
    return texts;
}

} // namespace

class TestActionEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newEntryWritesTableOrder_data();
    void newEntryWritesTableOrder();
    void runEntriesLoadAndKeep_data();
    void runEntriesLoadAndKeep();
    void changeOnSeveralRunEntriesSetsAll();
    void deleteType_data();
    void deleteType();
    void emptyFileNameRefused_data();
    void emptyFileNameRefused();
    void fileNameLookups_data();
    void fileNameLookups();
    void compileActionBrowse();
    void screenshots();

private:
    TEditorEntries entries(TEditorKind AKind, const QList<int> &AIndexes);
    std::unique_ptr<TFakeServices> FServices;
};

void TestActionEditors::init()
{
    // A new document for every test, so edits made by one test never reach the next.
    FServices = std::make_unique<TFakeServices>(CScript);
}

void TestActionEditors::cleanup()
{
    // Destroying the services unregisters them as main services.
    FServices.reset();
}

TEditorEntries TestActionEditors::entries(TEditorKind AKind, const QList<int> &AIndexes)
{
    TInnoSectionList *list = documentList(FServices->Document, AKind);
    // Re-reads the section from the current document, so an index counts entries within that
    // section; for example, InstallDelete index 3 is the {#DelType} line.
    list->Refresh();
    TEditorEntries result;
    for (int i : AIndexes)
        result.append(list->Items(i));
    return result;
}

void TestActionEditors::newEntryWritesTableOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");     // into the focused field
    QTest::addColumn<QStringList>("fields"); // "objectName=text", typed in turn
    QTest::addColumn<QStringList>("boxes");  // clicked in turn
    QTest::addColumn<int>("typeIndex");      // delete editors: picked type, -1 left alone
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");

    QTest::newRow("run, postinstall nowait")
        << int(InstallRun) << "{app}\\setup.exe" << QStringList() << QStringList{"cbPostInstall", "cbNoWait"} << -1
        << "Filename: {app}\\setup.exe; Flags: PostInstall NoWait; " << "PostInstall, NoWait";
    // Fields are typed in one order but written in table order, and flags follow table order too.
    // The boxes are clicked as SkipIfDoesntExist, RunHidden, PostInstall, yet the line reads
    // PostInstall RunHidden SkipIfDoesntExist.
    QTest::newRow("run, common first, own in write order")
        << int(InstallRun) << "x.exe"
        << QStringList{"edtStatusMessage=Wait", "edtDescription=Desc", "edtVerb=open", "edtWorkingDir={app}",
                       "edtParameters=/s", "edtTasks=desktop"}
        << QStringList{"cbSkipIfFilenameDoesntExist", "cbRunHidden", "cbPostInstall"} << -1
        << "Tasks: desktop; Filename: x.exe; Parameters: /s; WorkingDir: {app}; Verb: open; Description: Desc; "
           "StatusMsg: Wait; Flags: PostInstall RunHidden SkipIfDoesntExist; "
        << "PostInstall, RunHidden, SkipIfDoesntExist";
    QTest::newRow("uninstall run with run-once id")
        << int(UninstallRun) << "{app}\\un.exe" << QStringList{"edtRunOnceID=Del1"} << QStringList{"cbNoWait"} << -1
        << "Filename: {app}\\un.exe; RunOnceId: Del1; Flags: NoWait; " << "NoWait";
    // With the type left alone, a new delete entry gets the first type, files.
    QTest::newRow("install delete, first type") << int(InstallDelete) << "{app}\\*.tmp" << QStringList() << QStringList()
                                                << -1 << "Name: {app}\\*.tmp; Type: files; " << "";
    // Type combo order is files (0), filesandordirs (1), dirifempty (2), so picking 2 writes
    // dirifempty.
    QTest::newRow("uninstall delete, picked type") << int(UninstallDelete) << "{app}\\cache" << QStringList()
                                                   << QStringList() << 2 << "Name: {app}\\cache; Type: dirifempty; " << "";
    QTest::newRow("pre-compile, abort on error") << int(PreCompile) << "C:\\tools\\x.exe" << QStringList()
                                                 << QStringList{"cbAbortOnError"} << -1
                                                 << "Name: C:\\tools\\x.exe; Flags: AbortOnError; " << "";
    // A file name containing a space is written in quotes.
    QTest::newRow("post-compile, quoted name")
        << int(PostCompile) << "C:\\My Tools\\sign.cmd" << QStringList{"edtParameters=%1"}
        << QStringList{"cbCommandPrompt", "cbRunMinimized"} << -1
        << "Name: \"C:\\My Tools\\sign.cmd\"; Parameters: %1; Flags: RunMinimized CmdPrompt; " << "";
}

void TestActionEditors::newEntryWritesTableOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, boxes);
    QFETCH(int, typeIndex);
    QFETCH(QString, line);
    QFETCH(QString, summary);
    // Saved to prove that the editor leaves the document alone; only the returned entry carries
    // the new line.
    const QString before = FServices->Document.Text();
    QString focused, shownSummary;
    // The callback runs once the modal editor appears inside showEditor and works it like a user
    // before pressing OK.
    OnNextDialog<TfrmBaseEdit>("the new entry's editor", [&](TfrmBaseEdit *editor) {
        auto *edit = qobject_cast<QLineEdit *>(editor->focusWidget());
        // Rejects when focus is not on a line edit, so showEditor returns instead of waiting; the
        // focused check then fails.
        if (!edit)
            return editor->reject();
        // A lookup combo's inner line edit may have no object name, so the parent's name stands
        // in; both forms must give edtFilename.
        focused = edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
        QTest::keyClicks(edit, typed);
        for (const QString &field : fields) {
            // Each entry is split at '=' into a field name and the text to type.
            if (QLineEdit *target = typingTarget(editor, field.section(QLatin1Char('='), 0, 0)))
                typeInto(target, field.section(QLatin1Char('='), 1));
            else if (field.startsWith(QLatin1String("edtTasks=")))
                typeInto(static_cast<TfrmBaseCommLangCompTask *>(editor)->edtTasks, field.section(QLatin1Char('='), 1));
        }
        for (const QString &box : boxes)
            QTest::mouseClick(editor->FlagBox(box), Qt::LeftButton, {}, QPoint(4, 4));
        if (auto *del = dynamic_cast<TfrmBaseDeleteActionEdit *>(editor)) {
            // A new delete entry starts on type index 0.
            QCOMPARE(del->edtType->currentIndex(), 0);
            if (typeIndex >= 0)
                del->edtType->setCurrentIndex(typeIndex);
        }
        // Only run editors have the flag summary; for the others shownSummary stays empty,
        // matching the "" rows.
        if (auto *run = dynamic_cast<TfrmBaseRunActionEdit *>(editor))
            shownSummary = run->lblSelectedFlags->text();
        QTest::mouseClick(editor->Button2, Qt::LeftButton);
    });
    TEditorEntries list;
    QCOMPARE(showEditor(TEditorKind(kind), list), 1);
    QCOMPARE(focused, QStringLiteral("edtFilename"));
    QCOMPARE(list.size(), 1);
    std::unique_ptr<TInnoSectionListItem> entry(list.takeFirst());
    // A line of -1 means the entry is not yet part of the document.
    QCOMPARE(entry->Line(), -1);
    QCOMPARE(entry->AsText(), line);
    QCOMPARE(shownSummary, summary);
    QCOMPARE(FServices->Document.Text(), before);   // the caller adds the line
}

void TestActionEditors::runEntriesLoadAndKeep_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("runOnceId");
    QTest::addColumn<bool>("runOnceShown");
    QTest::addColumn<QList<int>>("states"); // cbPostInstall, cbNoWait, cbRunHidden
    QTest::addColumn<QString>("summary");

    // Lower-case flags in the text still load as checked. RunOnceId Keep is loaded, but the
    // install run editor keeps that field hidden.
    QTest::newRow("one install entry") << int(InstallRun) << QList<int>{0} << "{app}\\a.exe" << "/x" << "Keep" << false
                                       << QList<int>{Qt::Checked, Qt::Checked, Qt::Unchecked} << "PostInstall, NoWait";
    // For two entries, fields that differ show empty, and a flag set in only one shows partially
    // checked. NoWait counts as set in both despite "nowait" versus "NoWait", and the summary
    // lists only fully checked flags.
    QTest::newRow("two install entries") << int(InstallRun) << QList<int>{0, 1} << "{app}\\a.exe" << "" << "" << false
                                         << QList<int>{Qt::PartiallyChecked, Qt::Checked, Qt::PartiallyChecked}
                                         << "NoWait";
    QTest::newRow("uninstall keeps disabled postinstall") << int(UninstallRun) << QList<int>{0} << "{app}\\un.exe" << ""
                                                          << "" << true
                                                          << QList<int>{Qt::Checked, Qt::Unchecked, Qt::Unchecked}
                                                          << "PostInstall";
}

void TestActionEditors::runEntriesLoadAndKeep()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QString, filename);
    QFETCH(QString, parameters);
    QFETCH(QString, runOnceId);
    QFETCH(bool, runOnceShown);
    QFETCH(QList<int>, states);
    QFETCH(QString, summary);
    TEditorEntries list = entries(TEditorKind(kind), indexes);
    const QString before = FServices->Document.Text();
    std::unique_ptr<TfrmBaseEdit> holder = makeEditor(TEditorKind(kind));
    // The cast holds because every row of this test uses a run editor.
    auto *editor = static_cast<TfrmBaseRunActionEdit *>(holder.get());
    editor->Initialize(list);
    // Shown before the checks so isVisible reflects the editor's own choice of field.
    editor->show();
    QCOMPARE(editor->edtFilename->Text(), filename);
    QCOMPARE(TfrmBaseEdit::FieldText(editor->Field("edtParameters")), parameters);
    QCOMPARE(TfrmBaseEdit::FieldText(editor->edtRunOnceID), runOnceId);
    QCOMPARE(editor->edtRunOnceID->isVisible(), runOnceShown);
    const char *const names[] = {"cbPostInstall", "cbNoWait", "cbRunHidden"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(editor->FlagBox(names[i])->checkState()), states[i]);
    QCOMPARE(editor->FlagBox("cbPostInstall")->isEnabled(), kind == InstallRun);
    QCOMPARE(editor->lblSelectedFlags->text(), summary);
    // OK without changes: every line stays as it was, disabled and hidden values included.
    QCOMPARE(clickOk(editor), QString());
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QCOMPARE(FServices->Document.Text(), before);
}

void TestActionEditors::changeOnSeveralRunEntriesSetsAll()
{
    TEditorEntries list = entries(InstallRun, {0, 1});
    // A reference into the document, so reading it after OK sees the edited lines.
    const TInnoScriptLines &lines = FServices->Document.Script();
    QStringList before;
    for (int i = 0; i < lines.Count(); ++i)
        before.append(lines.Strings(i));
    TfrmInstallRunActionEdit editor;
    editor.Initialize(list);
    editor.show();
    typeInto(editor.edtWorkingDir->LineEdit(), QStringLiteral("{tmp}"));
    QCheckBox *hidden = editor.FlagBox("cbRunHidden");
    // A single click takes the partially checked box straight to checked, as the next line
    // confirms.
    QTest::mouseClick(hidden, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(hidden->checkState(), Qt::Checked);
    QCOMPARE(editor.lblSelectedFlags->text(), QStringLiteral("NoWait, RunHidden"));
    QCOMPARE(clickOk(&editor), QString());
    QCOMPARE(lines.Count(), before.size());
    // Changed entries are edited in place and the line count stays the same. Existing flags keep
    // their case, RunHidden is appended only where missing, and WorkingDir goes at the end of the
    // line.
    QCOMPARE(lines.Strings(8), QStringLiteral("Filename: {app}\\a.exe; Parameters: /x; RunOnceId: Keep; "
                                              "Flags: postinstall nowait RunHidden; WorkingDir: {tmp}; "));
    QCOMPARE(lines.Strings(9), QStringLiteral("Filename: {app}\\a.exe; Description: B; Flags: NoWait RunHidden; WorkingDir: {tmp}; "));
    // Every other line is left exactly as it was.
    for (int i = 0; i < before.size(); ++i)
        if (i != 8 && i != 9)
            QCOMPARE(lines.Strings(i), before[i]);
}

void TestActionEditors::deleteType_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("picked");       // -1: left alone
    QTest::addColumn<QStringList>("types"); // after OK

    // Shown index -1 means the entries differ or the value matches no type.
    QTest::newRow("files") << QList<int>{0} << 0 << -1 << QStringList{"files"};
    QTest::newRow("mixed case kept as written") << QList<int>{2} << 1 << -1 << QStringList{"FilesAndOrDirs"};
    QTest::newRow("differing kept") << QList<int>{0, 1} << -1 << -1 << QStringList{"files", "dirifempty"};
    // Picking a type writes its lower-case value to every entry.
    QTest::newRow("differing, picked sets all") << QList<int>{0, 1} << -1 << 1
                                                << QStringList{"filesandordirs", "filesandordirs"};
    QTest::newRow("unknown value kept") << QList<int>{3} << -1 << -1 << QStringList{"{#DelType}"};
}

void TestActionEditors::deleteType()
{
    QFETCH(QList<int>, indexes);
    QFETCH(int, shown);
    QFETCH(int, picked);
    QFETCH(QStringList, types);
    TEditorEntries list = entries(InstallDelete, indexes);
    QStringList before;
    for (TInnoSectionListItem *item : list)
        before.append(FServices->Document.Script().Strings(item->Line()));
    TfrmInstallDeleteActionEdit editor;
    editor.Initialize(list);
    editor.show();
    QCOMPARE(editor.edtType->currentIndex(), shown);
    if (picked >= 0)
        editor.edtType->setCurrentIndex(picked);
    // Differing file names show an empty field, and OK would refuse an empty name, so a shared
    // name is typed first.
    if (indexes.size() > 1)
        typeInto(editor.edtFilename->LineEdit(), QStringLiteral("{app}\\same"));
    QCOMPARE(clickOk(&editor), QString());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i]->GetProperty("Type"), types[i]);
        // One entry with nothing changed: its line stays as written, letter case included.
        if (indexes.size() == 1)
            QCOMPARE(FServices->Document.Script().Strings(list[i]->Line()), before[i]);
    }
}

void TestActionEditors::emptyFileNameRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("indexes"); // empty: a new entry
    QTest::addColumn<QString>("typed");

    QTest::newRow("new install run") << int(InstallRun) << QList<int>() << "";
    QTest::newRow("two install runs, name cleared") << int(InstallRun) << QList<int>{0, 1} << "";
    QTest::newRow("uninstall run, blanks") << int(UninstallRun) << QList<int>{0} << "   ";
    QTest::newRow("new install delete") << int(InstallDelete) << QList<int>() << "";
    QTest::newRow("two install deletes") << int(InstallDelete) << QList<int>{0, 1} << "";
    QTest::newRow("uninstall delete, blanks") << int(UninstallDelete) << QList<int>{0} << "  ";
    QTest::newRow("pre-compile, blanks") << int(PreCompile) << QList<int>{0} << " ";
    QTest::newRow("two pre-compile") << int(PreCompile) << QList<int>{0, 1} << "";
    QTest::newRow("new post-compile") << int(PostCompile) << QList<int>() << "";
}

void TestActionEditors::emptyFileNameRefused()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, indexes);
    QFETCH(QString, typed);
    TEditorEntries list = entries(TEditorKind(kind), indexes);
    const QString before = FServices->Document.Text();
    std::unique_ptr<TfrmBaseEdit> editor = makeEditor(TEditorKind(kind));
    editor->Initialize(list);
    editor->show();
    QLineEdit *name = typingTarget(editor.get(), QStringLiteral("edtFilename"));
    // A new entry already has an empty name, so typing is skipped when there is nothing to type.
    // Otherwise the loaded name is replaced, and blanks count as empty.
    if (!typed.isEmpty() || !indexes.isEmpty())
        typeInto(name, typed);
    // A change elsewhere must not be written by a refused OK.
    if (QLineEdit *params = typingTarget(editor.get(), QStringLiteral("edtParameters")))
        typeInto(params, QStringLiteral("/changed"));
    // After a refusal the editor stays open, the document is unchanged, and the typed blanks
    // remain untrimmed in the field.
    QCOMPARE(clickOk(editor.get()), CFileNameRequired);
    QVERIFY(editor->isVisible());
    QCOMPARE(FServices->Document.Text(), before);
    QCOMPARE(name->text(), typed);

    typeInto(name, QStringLiteral("{app}\\ok.exe"));
    QCOMPARE(clickOk(editor.get()), QString());
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    for (TInnoSectionListItem *item : list)
        QCOMPARE(item->GetProperty(kind <= UninstallRun ? "Filename" : "Name"), QStringLiteral("{app}\\ok.exe"));
    // New entries belong to no document, so the test frees them.
    if (indexes.isEmpty())
        qDeleteAll(list);
}

void TestActionEditors::fileNameLookups_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("install run") << int(InstallRun);
    QTest::newRow("uninstall run") << int(UninstallRun);
    QTest::newRow("uninstall delete") << int(UninstallDelete);
}

void TestActionEditors::fileNameLookups()
{
    QFETCH(int, kind);
    // The drop-down offers [Files] destinations as DestDir plus DestName or the source's file
    // name, for example {sys}\c.dll from b.dll with DestName c.dll.
    TEditorEntries list = entries(TEditorKind(kind), {0});
    std::unique_ptr<TfrmBaseEdit> editor = makeEditor(TEditorKind(kind));
    editor->Initialize(list);
    editor->show();
    // A [Files] entry added after the editor opened is offered too: the list is read at drop-down.
    // (The editor's entries are not touched again after this.)
    FServices->Document.SetText(QString::fromUtf8(CScript).replace(
        QStringLiteral("[Run]\n"), QStringLiteral("Source: 文件 1.txt; DestDir: {app}\\数据\n[Run]\n")));
    FServices->Document.SetChanged(false);
    TSvLookupCombo *filename = editor->Lookup("edtFilename");
    filename->DropDown();
    QCOMPARE(actionTexts(filename->Menu()),
             (QStringList{"{app}\\a.exe", "{sys}\\c.dll", "{app}\\数据\\文件 1.txt"}));
    // Reading the lookups must not mark the document changed.
    QVERIFY(!FServices->Document.Changed());
    // Action 1 is {sys}\c.dll; triggering it writes that text into the field.
    filename->Menu()->actions().at(1)->trigger();
    filename->Menu()->close();
    QCOMPARE(filename->Text(), QStringLiteral("{sys}\\c.dll"));

    TSvLookupCombo *workingDir = editor->Lookup("edtWorkingDir");
    // Install run has fixed working-directory items and no custom menu, while uninstall run uses
    // the editor's popupDirs menu; the delete kind is not checked here.
    if (kind == InstallRun) {
        QCOMPARE(workingDir->ItemTexts(), (QStringList{"{app}", "{src}"}));
        QVERIFY(!workingDir->CustomMenu());
    } else if (kind == UninstallRun) {
        QCOMPARE(workingDir->CustomMenu(), editor->popupDirs());
    }
    // Rejecting closes the editor without writing anything.
    editor->reject();
}

void TestActionEditors::compileActionBrowse()
{
    const QString picked = QDir::temp().filePath(QStringLiteral("工具 目录/签名.exe"));
    TfrmBaseEdit::SetFileChooser([&](QWidget *, const QString &, const QString &) { return picked; });
    TEditorEntries list = entries(PostCompile, {0});
    TfrmPostCompileAction editor;
    editor.Initialize(list);
    editor.show();
    QCOMPARE(editor.focusWidget(), editor.edtFilename);
    auto *browse = editor.findChild<QToolButton *>(QStringLiteral("edtFilenameBrowse"));
    QVERIFY(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
    TfrmBaseEdit::SetFileChooser({});
    QCOMPARE(TfrmBaseEdit::FieldText(editor.edtFilename), picked);   // no quotes added
    QCOMPARE(clickOk(&editor), QString());
    QCOMPARE(list[0]->GetProperty("Name"), picked);
}

void TestActionEditors::screenshots()
{
    // Run once more with QT_SCALE_FACTOR=1.5 in the environment for the scaled set.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    // A missing, unparsable or non-positive value falls back to 1.0 for the size check, while file
    // names use the scale string as given.
    const double factor = scale.toDouble() > 0 ? scale.toDouble() : 1.0;
    const QString dir = screenshotDir();
    const struct
    {
        TEditorKind Kind;
        const char *Name;
        QList<int> Several;
    } editors[] = {
        {InstallRun, "run", {0, 1}},          {UninstallRun, "uninstall-run", {0}},
        {InstallDelete, "delete", {0, 1, 2}}, {UninstallDelete, "uninstall-delete", {0}},
        {PreCompile, "precompile", {0, 1}},   {PostCompile, "postcompile", {0}},
    };
    for (const auto &e : editors) {
        // Each editor is captured for a new entry, one entry and several entries.
        const QList<QPair<QString, QList<int>>> cases = {{"new", {}}, {"one", {0}}, {"several", e.Several}};
        for (const auto &[caseName, indexes] : cases) {
            TEditorEntries list = entries(e.Kind, indexes);
            std::unique_ptr<TfrmBaseEdit> editor = makeEditor(e.Kind);
            editor->Initialize(list);
            editor->show();
            // Waits until the window is exposed, so grab captures the laid-out editor.
            QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
            // Fits a 1366x768 screen at the scale in force.
            QVERIFY2(editor->width() * factor <= 1366 && editor->height() * factor <= 768,
                     qPrintable(QStringLiteral("%1x%2").arg(editor->width()).arg(editor->height())));
            // For example, dir/actions-run-new-x1 followed by a suffix.
            const QString base = QStringLiteral("%1/actions-%2-%3-x%4").arg(dir, e.Name, caseName, scale);
            QVERIFY(editor->grab().save(base + QStringLiteral(".png")));
            if (e.Kind == InstallRun && caseName == QLatin1String("new")) {
                // Every flag ticked: the summary wraps and still fits.
                for (QCheckBox *box : editor->findChildren<QCheckBox *>())
                    if (box->objectName().startsWith(QLatin1String("cb")))
                        box->setChecked(true);
                auto *summary = editor->findChild<QLabel *>(QStringLiteral("lblSelectedFlags"));
                // Waits until the label's visible region covers its full height, meaning it is not
                // clipped. A height of more than three lines then shows that the text wrapped.
                QTRY_COMPARE(summary->visibleRegion().boundingRect().height(), summary->height());
                QVERIFY(summary->height() > summary->fontMetrics().lineSpacing() * 3);
                QVERIFY(editor->width() * factor <= 1366 && editor->height() * factor <= 768);
                QVERIFY(editor->grab().save(base + QStringLiteral("-allflags.png")));
            }
            if (caseName == QLatin1String("several")) {
                // Page 0 is already in the base shot, so capturing starts at page 1.
                for (int page = 1; page < editor->PageControl2->count(); ++page) {
                    editor->PageControl2->setCurrentIndex(page);
                    QVERIFY(editor->grab().save(base + QStringLiteral("-page%1.png").arg(page)));
                }
            }
            editor->reject();
            // Entries made for the "new" case belong to no document and are freed here.
            if (indexes.isEmpty())
                qDeleteAll(list);
        }
    }
}

QTEST_MAIN(TestActionEditors)
#include "tst_ActionEditors.moc"
