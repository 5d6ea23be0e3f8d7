// Imports and conversions in the real window: drops of files, folders and .reg files,
// the insert, INI, shortcut, path and verification commands, and the MsgBox expert
// typing into the code editor.
#include "ListPageWindow.h"

#include "EntryListView.h"
#include "ExpertMsgBox.h"
#include "InnoSectionEntries.h"
#include "TestData.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

namespace {

// A drag of local files over AWidget, then the drop; answers whether the drop was taken.
bool DropFiles(QWidget *AWidget, const QStringList &APaths)
{
    // The mime data lives on the stack, and both events hold a pointer to it, so it has to outlive
    // the two sendEvent calls below.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : APaths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The enter event goes first so the widget sees the same sequence as a real drag; (20, 20) is
    // a point inside the target widget.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &drop);
    // The import runs once the drop has returned.
    QCoreApplication::processEvents();
    // A second pass delivers events that were posted while the first pass was running.
    QCoreApplication::processEvents();
    // The answer is true only if both events were accepted, so a widget that refuses the enter
    // reports false even if it takes the drop.
    return enter.isAccepted() && drop.isAccepted();
}

// Missing parent folders are created first; for example "doc/sub/d.txt" creates doc and doc/sub.
// Without AData the file holds the single byte "x". The answer is false if the open fails or if
// fewer bytes are written than asked.
bool WriteFile(const QString &APath, const QByteArray &AData = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(AData) == AData.size();
}

// Holds the five fields of one registry entry, so a test can join them as
// "Root|SubKey|Name|Type|Data" and compare them as text.
struct TRegValue
{
    QString Root, SubKey, Name, Type, Data;
};

// The list is refreshed first so the entries match the script's current text; the values come back
// in the list's order.
QList<TRegValue> RegistryValues(TInnoScript *AScript)
{
    QList<TRegValue> values;
    TInnoScriptRegistryEntries *list = AScript->RegistryEntries();
    list->Refresh();
    for (int i = 0; i < list->Count(); ++i) {
        const TInnoScriptRegistryEntry *e = list->Items(i);
        values.append({e->Root(), e->SubKey(), e->ValueName(), e->ValueType(), e->ValueData()});
    }
    return values;
}

// Only the path is returned and the folder is created if missing; the caller writes the image.
// Files go under the build's binary folder in "screenshots".
QString ScreenshotPath(const QString &AName)
{
    const QString dir = QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each *_data slot feeds rows to
// the slot of the same name without the suffix.
class TestMainImports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void folderDropOnFilesList_data();
    void folderDropOnFilesList();
    void cancelledWalkAddsNothing();
    void droppedNameWithLineBreakIsRefused();
    void regDrops_data();
    void regDrops();
    void malformedRegSaysWhatItSkipped();
    void insertFilesAndIni();
    void shortcuts();
    void legacySettingsOnOpen();
    void relativePathsSettingFollowsTheDocument();
    void convertSources();
    void verifyFiles();
    void msgBoxExpertTypesIndented();
    void typeTextSelectsThePlaceholder();

private:
    // The one temporary folder is shared by every test. loose.dat is written only by
    // folderDropOnFilesList, and later tests (cancelledWalkAddsNothing, regDrops) drop it again,
    // so they rely on that test having run first.
    QTemporaryDir FDir;
    QString FApp;   // <tmp>/src/MyApp: a.txt, c.ini, doc/b.txt, doc/sub/d.txt
};

// Runs once before any test. It builds the folder tree that the folder drops, the cancelled walk
// and the file insert all expect.
void TestMainImports::initTestCase()
{
    QVERIFY(FDir.isValid());
    FApp = FDir.filePath(QStringLiteral("src/MyApp"));
    // The two nested files give two folder levels below MyApp, so a walk with subfolders yields
    // three [Dirs] entries.
    for (const char *file : {"a.txt", "c.ini", "doc/b.txt", "doc/sub/d.txt"})
        QVERIFY(WriteFile(FApp + u'/' + QLatin1String(file)));
}

// Each row sets the dialog's subfolder box and wildcard. loose.dat, a plain file dropped next to
// the folder, is added with DestDir {app} in every row whatever the wildcard is.
void TestMainImports::folderDropOnFilesList_data()
{
    QTest::addColumn<bool>("subDirs");
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QStringList>("files");   // Source|DestDir, the folder written "<app>"

    QTest::newRow("all options") << true << "*.*"
                                 << QStringList{"{app}\\MyApp", "{app}\\MyApp\\doc", "{app}\\MyApp\\doc\\sub"}
                                 << QStringList{"<app>/a.txt|{app}\\MyApp\\", "<app>/c.ini|{app}\\MyApp\\",
                                                "<app>/doc/b.txt|{app}\\MyApp\\doc\\",
                                                "<app>/doc/sub/d.txt|{app}\\MyApp\\doc\\sub\\",
                                                "<tmp>/loose.dat|{app}"};
    QTest::newRow("no subfolders") << false << "*.*" << QStringList{"{app}\\MyApp"}
                                   << QStringList{"<app>/a.txt|{app}\\MyApp\\", "<app>/c.ini|{app}\\MyApp\\",
                                                  "<tmp>/loose.dat|{app}"};
    // "*.INI" still matches c.ini, so the pattern is matched ignoring case, and the two patterns
    // are split at the semicolon.
    QTest::newRow("two patterns") << false << "*.txt;*.INI" << QStringList{"{app}\\MyApp"}
                                  << QStringList{"<app>/a.txt|{app}\\MyApp\\", "<app>/c.ini|{app}\\MyApp\\",
                                                 "<tmp>/loose.dat|{app}"};
    QTest::newRow("one pattern") << true << "*.ini"
                                 << QStringList{"{app}\\MyApp", "{app}\\MyApp\\doc", "{app}\\MyApp\\doc\\sub"}
                                 << QStringList{"<app>/c.ini|{app}\\MyApp\\", "<tmp>/loose.dat|{app}"};
}

void TestMainImports::folderDropOnFilesList()
{
    QFETCH(bool, subDirs);
    QFETCH(QString, wildcard);
    QFETCH(QStringList, dirs);
    QFETCH(QStringList, files);

    // A fresh window per row keeps the entries added by one row out of the next.
    TListPageWindow w;
    const QString original = QStringLiteral("[Setup]\r\nAppName=Drop\r\n");
    w.ShowScript(original, TPageId::Files);
    QVERIFY(WriteFile(FDir.filePath(QStringLiteral("loose.dat"))));
    QString caption;
    // The handler is registered before the drop because the dialog is modal and opens while the
    // drop is being handled. It first checks the defaults (all three boxes ticked, wildcard "*.*")
    // and then applies the row's options.
    OnNextDialog("the folder options", [&](QDialog *ADialog) {
        caption = ADialog->windowTitle();
        for (const char *name : {"cbAddDirs", "cbAddSubDirs", "cbAddFiles"})
            QVERIFY(ADialog->findChild<QCheckBox *>(QLatin1String(name))->isChecked());
        QCOMPARE(ADialog->findChild<QLineEdit *>(QStringLiteral("edtWildcard"))->text(), QStringLiteral("*.*"));
        ADialog->findChild<QCheckBox *>(QStringLiteral("cbAddSubDirs"))->setChecked(subDirs);
        ADialog->findChild<QLineEdit *>(QStringLiteral("edtWildcard"))->setText(wildcard);
        ADialog->accept();
    });
    TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
    QVERIFY(DropFiles(list->viewport(), {FApp, FDir.filePath(QStringLiteral("loose.dat"))}));
    // caption stays empty unless the dialog really opened, so this also proves the dialog was
    // shown.
    QCOMPARE(caption, QStringLiteral("添加目录"));

    TInnoScript *script = w.Main->SelectedScript();
    // The entries are read back from the script text before they are counted.
    script->RefreshFilesAndDirs();
    QStringList gotDirs, gotFiles;
    for (int i = 0; i < script->ScriptDirs()->Count(); ++i)
        gotDirs << script->ScriptDirs()->Items(i)->Name();
    for (int i = 0; i < script->ScriptFiles()->Count(); ++i) {
        const TInnoScriptFile *f = script->ScriptFiles()->Items(i);
        // FApp is replaced before FDir.path because FApp starts with FDir.path. In the other order
        // "<tmp>/src/MyApp/a.txt" would come out instead of "<app>/a.txt".
        gotFiles << QString(f->Source()).replace(FApp, QStringLiteral("<app>")).replace(FDir.path(), QStringLiteral("<tmp>"))
                        + u'|' + f->DestDir();
    }
    QCOMPARE(gotDirs, dirs);
    QCOMPARE(gotFiles, files);
    // The list shows one row per folder and per file; for "all options" that is 3 + 5 = 8 rows.
    QCOMPARE(list->model()->rowCount(), int(dirs.size() + files.size()));
    // As written: each entry was the script's last line when added, so none keeps a
    // closing blank.
    QStringList written = {"[Setup]", "AppName=Drop", "", "[Dirs]"};
    // Each [Dirs] line ends with "; ", the form in which the entries are written.
    for (const QString &dir : dirs)
        written << "Name: " + dir + "; ";
    written << "" << "[Files]";
    for (QString file : files) {
        // Here "<app>" can go first, since the FApp it becomes has no "<tmp>" text in it.
        file.replace(QStringLiteral("<app>"), FApp).replace(QStringLiteral("<tmp>"), FDir.path());
        written << "Source: " + file.section(u'|', 0, 0) + "; DestDir: " + file.section(u'|', 1) + "; ";
    }
    QCOMPARE(script->Text(), ScriptText(written));

    // The whole drop is one step back in the script editor.
    w.Main->SelectPage(TPageId::Script);
    // A single undo has to bring back the original text, in the editor and in the script model
    // alike.
    w.Main->SynEditInno()->undo();
    QCOMPARE(w.Main->SynEditInno()->text(), original);
    QCOMPARE(script->Text(), original);
}

void TestMainImports::cancelledWalkAddsNothing()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=Drop\r\n"), TPageId::Files);
    // Clearing the flag first lets the final check see whether either cancelled attempt marked the
    // script as edited.
    w.Main->SelectedScript()->SetChanged(false);
    const QString before = w.Main->SelectedScript()->Text();
    // Cancelling the options dialog, then cancelling the walk's progress.
    OnNextDialog("the folder options", [](QDialog *ADialog) { ADialog->reject(); });
    // The drop itself is still accepted; only the text must stay the same.
    QVERIFY(DropFiles(w.Main->ListOfPage(TPageId::Files)->viewport(), {FApp}));
    QCOMPARE(w.Main->SelectedScript()->Text(), before);

    // The progress is cancelled as soon as the walk shows it.
    OnNextDialog("the folder options", [&w](QDialog *ADialog) {
        // The zero-delay timer fires from the event loop that the progress dialog runs, so the
        // dialog already exists when it is looked up by its object name.
        QTimer::singleShot(0, [&w] {
            auto *progress = w.Main->findChild<QProgressDialog *>(QStringLiteral("dlgImportProgress"));
            QVERIFY(progress);
            progress->cancel();
        });
        ADialog->accept();
    });
    // loose.dat comes before the folder and is still not added, so cancelling the walk throws away
    // the whole batch. The call answers false.
    QVERIFY(!w.Main->dropFilesDrop({FDir.filePath(QStringLiteral("loose.dat")), FApp}));
    QCOMPARE(w.Main->SelectedScript()->Text(), before);
    QVERIFY(!w.Main->SelectedScript()->Changed());
}

// A file named with a line break would write a second script line: it is refused with
// a message naming it, the other dropped files are added.
void TestMainImports::droppedNameWithLineBreakIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name holds a line feed followed by text that starts with "#!", which would start a line
    // of its own if it were written unescaped.
    const QString bad = dir.filePath(QStringLiteral("a\n#!Exec('rm')"));
    const QString good = dir.filePath(QStringLiteral("good.dat"));
    QVERIFY(WriteFile(bad));
    QVERIFY(WriteFile(good));
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=Drop\r\n"), TPageId::Files);
    QVERIFY(DropFiles(w.Main->ListOfPage(TPageId::Files)->viewport(), {bad, good}));
    TInnoScript *script = w.Main->SelectedScript();
    script->ScriptFiles()->Refresh();
    // Only good.dat is added, so one refused name does not stop the rest of the drop.
    QCOMPARE(script->ScriptFiles()->Count(), 1);
    QCOMPARE(script->ScriptFiles()->Items(0)->Source(), good);
    // No script line may start with the second half of the refused name.
    for (const QString &line : script->Script().ToStringList())
        QVERIFY2(!line.startsWith(QStringLiteral("#!")), qPrintable(line));
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    // The warning shows the line break escaped as a backslash and "n", so the message stays on one
    // line.
    QVERIFY(w.Prompts->Warnings.first().contains(QStringLiteral("a\\n#!Exec('rm')")));

    // Nothing but refused names: nothing added, the message still shown.
    const QString before = script->Text();
    // When every dropped name is refused the call answers false, but it still adds a warning, the
    // second one in this test.
    QVERIFY(!w.Main->dropFilesDrop({bad}));
    QCOMPARE(script->Text(), before);
    QCOMPARE(w.Prompts->Warnings.size(), 2);
}

void TestMainImports::regDrops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("onEditor");
    QTest::addColumn<QStringList>("values");    // Root|SubKey|Name|Type|Data
    QTest::addColumn<QStringList>("written");   // the [Registry] lines

    // The dword keeps its "$00000010" form, the expandsz keeps %TEMP% unexpanded, and the last
    // value has an empty name, which is the key's default value.
    const QStringList unicode = {
        "HKCU|Software\\Sarvel Test|名称|string|中文值", "HKCU|Software\\Sarvel Test|Size|dword|$00000010",
        "HKCU|Software\\Sarvel Test|Expand|expandsz|%TEMP%\\a", "HKLM|SOFTWARE\\Sarvel||string|默认"};
    // A subkey with a space is quoted and "SOFTWARE\Sarvel" is not. An empty value name leaves out
    // the ValueName parameter. The parameters always come in the order Root, SubKey, ValueName,
    // ValueData, ValueType.
    const QStringList unicodeLines = {
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: 名称; ValueData: 中文值; ValueType: string; ",
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: Size; ValueData: $00000010; ValueType: dword; ",
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: Expand; ValueData: %TEMP%\\a; ValueType: expandsz; ",
        "Root: HKLM; SubKey: SOFTWARE\\Sarvel; ValueData: 默认; ValueType: string; "};
    const QStringList ansi = {"HKCU|Software\\Sarvel Test|名称|string|中文值",
                              "HKCU|Software\\Sarvel Test|Path|string|C:\\Tools",
                              "HKCU|Software\\Sarvel Test|Bin|binary|01 02 ff"};
    // The binary data "01 02 ff" holds spaces, so it is quoted like the subkey.
    const QStringList ansiLines = {
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: 名称; ValueData: 中文值; ValueType: string; ",
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: Path; ValueData: C:\\Tools; ValueType: string; ",
        "Root: HKCU; SubKey: \"Software\\Sarvel Test\"; ValueName: Bin; ValueData: \"01 02 ff\"; ValueType: binary; "};
    // Each fixture is dropped on both the Registry list and the script editor, and the same
    // entries and text are expected from both.
    QTest::newRow("utf-16 on the list") << "unicode-export.reg" << false << unicode << unicodeLines;
    QTest::newRow("utf-16 on the editor") << "unicode-export.reg" << true << unicode << unicodeLines;
    QTest::newRow("regedit4 ansi on the list") << "ansi-regedit4.reg" << false << ansi << ansiLines;
    QTest::newRow("regedit4 ansi on the editor") << "ansi-regedit4.reg" << true << ansi << ansiLines;
}

void TestMainImports::regDrops()
{
    QFETCH(QString, file);
    QFETCH(bool, onEditor);
    QFETCH(QStringList, values);
    QFETCH(QStringList, written);

    TListPageWindow w;
    const QString original = QStringLiteral("[Setup]\r\nAppName=Reg\r\n");
    w.ShowScript(original, onEditor ? TPageId::Script : TPageId::Registry);
    QWidget *target = onEditor ? w.Main->SynEditInno()->viewport() : w.Main->ListOfPage(TPageId::Registry)->viewport();
    // Only .reg files are taken; another file is not an import here (the editor may
    // still take the drop as text of its own).
    const bool taken = DropFiles(target, {FDir.filePath(QStringLiteral("loose.dat"))});
    // The list must refuse the drop. On the editor either answer passes, since only the script
    // text is checked.
    QVERIFY(onEditor || !taken);
    QCOMPARE(w.Main->SelectedScript()->Text(), original);

    // A copy under an upper-case extension: the extension is compared ignoring case.
    const QString copy = FDir.filePath(QStringLiteral("Export ") + QFileInfo(file).baseName() + QStringLiteral(".REG"));
    // QFile::copy does not overwrite an existing file, and each fixture is copied in two rows, so
    // the old copy is removed first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(TestData::fixture(QStringLiteral("imports/") + file), copy));
    QVERIFY(DropFiles(target, {copy}));
    QStringList got;
    for (const TRegValue &v : RegistryValues(w.Main->SelectedScript()))
        got << QStringList{v.Root, v.SubKey, v.Name, v.Type, v.Data}.join(u'|');
    QCOMPARE(got, values);
    QVERIFY(w.Prompts->Warnings.isEmpty());
    QVERIFY(w.Prompts->Errors.isEmpty());
    // The import adds a blank line, then the [Registry] header, then one line per value, after the
    // original text.
    const QString imported = original + ScriptText(QStringList{"", "[Registry]"} + written);
    QCOMPARE(w.Main->SelectedScript()->Text(), imported);

    w.Main->SelectPage(TPageId::Script);
    QsciScintilla *editor = w.Main->SynEditInno();
    QCOMPARE(editor->text(), imported);
    // One undo reverts the whole import, and the script model follows the editor.
    editor->undo();
    QCOMPARE(editor->text(), original);
    QCOMPARE(w.Main->SelectedScript()->Text(), original);
}

void TestMainImports::malformedRegSaysWhatItSkipped()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=Reg\r\n"), TPageId::Registry);
    // Called directly, the import answers true when at least some values were taken, even though
    // lines were skipped.
    QVERIFY(w.Main->dropRegDrop({TestData::fixture(QStringLiteral("imports/malformed.reg"))}));
    QStringList got;
    for (const TRegValue &v : RegistryValues(w.Main->SelectedScript()))
        got << v.SubKey + u'|' + v.Name;
    // Only two values survive. A value under a broken key header and a "-" deletion are both
    // skipped.
    QCOMPARE(got, QStringList({"Software\\Good|Kept", "Later|Also"}));
    QCOMPARE(w.Main->ListOfPage(TPageId::Registry)->model()->rowCount(), 2);
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    const QString warning = w.Prompts->Warnings.first();
    // The warning quotes each skipped line as it appears in the file, so the user can find it.
    for (const char *line : {"this line is not a value", "[HKEY_CURRENT_USER\\Software\\Broken", "\"Lost\"=\"under a broken key\"",
                             "\"Gone\"=-"})
        QVERIFY2(warning.contains(QString::fromUtf8(line)), line);
    // The same warning also states how many values were imported, 2 here.
    QVERIFY(warning.contains(QStringLiteral("已导入 2 个注册表值")));

    // A file that cannot be read is said; the entries of the files before it stay.
    QVERIFY(!w.Main->dropRegDrop({TestData::fixture(QStringLiteral("imports/ansi-regedit4.reg")),
                                  FDir.filePath(QStringLiteral("missing.reg"))}));
    // The unreadable file gives one error, and the call answers false.
    QCOMPARE(w.Prompts->Errors.size(), 1);
    // 2 values from before plus 3 from the ANSI file make 5, so the file read before the missing
    // one stays imported.
    QCOMPARE(RegistryValues(w.Main->SelectedScript()).size(), 5);
}

void TestMainImports::insertFilesAndIni()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=Ins\r\n"), TPageId::Files);
    // The handler checks that several existing files may be chosen and that the first filter is
    // for scripts. It then switches to the last filter so the chosen names can be selected.
    OnNextDialog<QFileDialog>("the file choice", [this](QFileDialog *dialog) {
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->nameFilters().first(), QStringLiteral("Inno Setup 脚本 (*.iss)"));
        dialog->setDirectory(FApp);
        dialog->selectNameFilter(dialog->nameFilters().last());
        // Quoted names pick two files at once, c.ini before a.txt.
        dialog->selectFile(QStringLiteral("\"c.ini\" \"a.txt\""));
        // accept is called through the meta-object by its slot name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    w.Trigger(TCommandId::actInsertFiles);
    // In the order chosen.
    QStringList written = {"[Setup]", "AppName=Ins", "", "[Files]", "Source: " + FApp + "/c.ini; DestDir: {app}; ",
                           "Source: " + FApp + "/a.txt; DestDir: {app}; "};
    QCOMPARE(w.Main->SelectedScript()->Text(), ScriptText(written));

    const QString ini = FDir.filePath(QStringLiteral("app.ini"));
    // One section with two keys gives two [Ini] entries and two list rows.
    QVERIFY(WriteFile(ini, "[Main]\r\nColor=red\r\nSize=3\r\n"));
    w.Main->SelectPage(TPageId::IniFiles);
    // This name is queued as the answer to the next file choice, in place of a real dialog.
    w.Prompts->OpenNames << ini;
    w.Trigger(TCommandId::actImportIni);
    QCOMPARE(w.Main->ListOfPage(TPageId::IniFiles)->model()->rowCount(), 2);
    written << "" << "[Ini]" << "Filename: " + ini + "; Section: Main; Key: Color; String: red; "
            << "Filename: " + ini + "; Section: Main; Key: Size; String: 3; ";
    QCOMPARE(w.Main->SelectedScript()->Text(), ScriptText(written));
    // An unreadable choice is said, and nothing is added.
    w.Prompts->OpenNames << FDir.filePath(QStringLiteral("none.ini"));
    w.Trigger(TCommandId::actImportIni);
    QCOMPARE(w.Prompts->Errors.size(), 1);
    QCOMPARE(w.Main->ListOfPage(TPageId::IniFiles)->model()->rowCount(), 2);
    QCOMPARE(w.Main->SelectedScript()->Text(), ScriptText(written));
}

void TestMainImports::shortcuts()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\nAppVersion=1\r\n"), TPageId::Icons);
    // Without an AppName in [Setup] the command only warns and leaves the text alone.
    w.Trigger(TCommandId::actCreateUninstallIcon);
    QCOMPARE(w.Prompts->Warnings,
             QStringList{QStringLiteral("未能创建卸载图标...\r\n\r\n请在“Setup”脚本区段中指定“AppName”值。")});
    QCOMPARE(w.Main->SelectedScript()->Text(), QStringLiteral("[Setup]\r\nAppVersion=1\r\n"));

    // ShowScript on the same window replaces the script. Only Infos is checked next, since
    // Warnings still holds the earlier warning.
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=My Tool\r\n"), TPageId::Icons);
    w.Trigger(TCommandId::actCreateUninstallIcon);
    QCOMPARE(w.Prompts->Infos, QStringList{QStringLiteral("卸载图标已被成功创建。")});
    QStringList written = {"[Setup]", "AppName=My Tool", "", "[Icons]",
                           "Name: \"{group}\\{cm:UninstallProgram, My Tool}\"; Filename: {uninstallexe}; "};
    QCOMPARE(w.Main->SelectedScript()->Text(), ScriptText(written));
    QCOMPARE(w.Main->ListOfPage(TPageId::Icons)->model()->rowCount(), 1);

    // Cancel changes nothing; OK with the defaults adds the INI entry and its removal.
    const QString before = w.Main->SelectedScript()->Text();
    OnNextDialog("the internet shortcut dialog", [](QDialog *ADialog) { ADialog->reject(); });
    w.Trigger(TCommandId::actCreateInternetShortcut);
    QCOMPARE(w.Main->SelectedScript()->Text(), before);
    OnNextDialog("the internet shortcut dialog", [](QDialog *ADialog) {
        // Edit1 starts with the default .url path under {app}; only the URL in Edit2 is filled in.
        QCOMPARE(ADialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("{app}\\Sarvel.url"));
        ADialog->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("https://example.org/"));
        ADialog->accept();
    });
    w.Trigger(TCommandId::actCreateInternetShortcut);
    // The [Ini] entry writes the URL key under InternetShortcut, and [UninstallDelete] removes the
    // same .url file on uninstall.
    written << "" << "[Ini]" << "Filename: {app}\\Sarvel.url; Section: InternetShortcut; Key: URL; String: https://example.org/; "
            << "" << "[UninstallDelete]" << "Type: files; Name: {app}\\Sarvel.url; ";
    QCOMPARE(w.Main->SelectedScript()->Text(), ScriptText(written));
}

void TestMainImports::legacySettingsOnOpen()
{
    const QString old = FDir.filePath(QStringLiteral("old.iss"));
    // The old section says LogFileAppend=0.
    QVERIFY(WriteFile(old, "[Setup]\r\nAppName=Old\r\n\r\n[_Sarvel]\r\nLogFile=build.log\r\nLogFileAppend=0\r\n"));
    TListPageWindow w({old});
    QCOMPARE(w.Prompts->Infos,
             QStringList{QStringLiteral("Imported [_Sarvel] settings into the [Sarvel_Settings] script section")});
    // The old section stays; the new one closes with an empty line, as settings sections do.
    const QString imported = ScriptText({"[Setup]", "AppName=Old", "", "[_Sarvel]", "LogFile=build.log", "LogFileAppend=0", "",
                                         "[Sarvel_Settings]", "LogFile=build.log", "LogFileOverwrite=true", ""});
    QCOMPARE(w.Main->SelectedScript()->Text(), imported);
    // The import edits the text just loaded, so the script counts as changed right after opening.
    QVERIFY(w.Main->SelectedScript()->Changed());
    QCOMPARE(w.Main->SynEditInno()->text(), imported);

    // Already imported once: nothing more.
    const QString both = FDir.filePath(QStringLiteral("both.iss"));
    // With both sections present nothing is imported, even though the two LogFile values differ.
    QVERIFY(WriteFile(both, "[_Sarvel]\r\nLogFile=a.log\r\n[Sarvel_Settings]\r\nLogFile=b.log\r\n"));
    TListPageWindow again({both});
    QVERIFY(again.Prompts->Infos.isEmpty());
    QVERIFY(!again.Main->SelectedScript()->Changed());
}

void TestMainImports::relativePathsSettingFollowsTheDocument()
{
    {
        // A script that has never been saved has no folder to be relative to, so the command stays
        // disabled.
        TListPageWindow unsaved;
        unsaved.Main->UpdateActionStates();
        QVERIFY(!unsaved.Main->Action(TCommandId::actUseRelativePaths)->isEnabled());
    }
    const QString path = FDir.filePath(QStringLiteral("relative.iss"));
    QVERIFY(WriteFile(path, "[Setup]\r\nAppName=Rel\r\n"));
    TListPageWindow w({path});
    QAction *relative = w.Main->Action(TCommandId::actUseRelativePaths);
    w.Main->UpdateActionStates();
    QVERIFY(relative->isEnabled());
    QVERIFY(!relative->isChecked());
    // The first trigger ticks the command and writes UseRelativePaths=true into a new
    // [Sarvel_Settings] section.
    relative->trigger();
    QVERIFY(relative->isChecked());
    const auto written = [](const char *AValue) {
        return ScriptText({"[Setup]", "AppName=Rel", "", "[Sarvel_Settings]",
                           QStringLiteral("UseRelativePaths=") + QLatin1String(AValue), ""});
    };
    QCOMPARE(w.Main->SelectedScript()->Text(), written("true"));
    QCOMPARE(w.Main->SynEditInno()->text(), written("true"));
    // The second trigger rewrites the same line to false instead of adding another one.
    relative->trigger();
    QCOMPARE(w.Main->SelectedScript()->Text(), written("false"));
    QVERIFY(!relative->isChecked());
    // Typed into the script, the value shows in the command.
    QsciScintilla *editor = w.Main->SynEditInno();
    // " TRUE " with spaces and capitals still reads as true once the action states are updated.
    editor->setText(editor->text().replace(QStringLiteral("UseRelativePaths=false"), QStringLiteral("UseRelativePaths= TRUE ")));
    w.Main->UpdateActionStates();
    QVERIFY(relative->isChecked());
}

void TestMainImports::convertSources()
{
    const QString folder = FDir.filePath(QStringLiteral("project"));
    QVERIFY(WriteFile(folder + QStringLiteral("/bin/tool.exe")));
    const QString absolute = folder + QStringLiteral("/bin/tool.exe");
    const QString path = folder + QStringLiteral("/setup.iss");
    // The Source line carries the absolute path, and there is no blank line before [Dirs].
    QVERIFY(WriteFile(path, ("[Files]\r\nSource: " + absolute + "; DestDir: {app}\r\n[Dirs]\r\nName: {app}\\x\r\n").toUtf8()));
    TListPageWindow w({path});
    w.Main->SelectPage(TPageId::Files);
    TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
    const auto source = [&w] {
        w.Main->SelectedScript()->ScriptFiles()->Refresh();
        return w.Main->SelectedScript()->ScriptFiles()->Items(0)->Source();
    };
    list->selectAll();   // the folder row is skipped
    // No answer is queued here, so the question gets No and the path stays absolute.
    w.Trigger(TCommandId::actConvertToRelative);   // answered No
    QCOMPARE(w.Prompts->Questions, QStringList{QStringLiteral("将所选文件转换为相对路径...\r\n\r\n是否继续？")});
    QCOMPARE(source(), absolute);

    w.Prompts->Answers << QMessageBox::Yes;
    list->selectAll();
    w.Trigger(TCommandId::actConvertToRelative);
    const QString relative = source();
    QVERIFY2(QDir::isRelativePath(relative), qPrintable(relative));
    // The relative path is resolved against the script's folder, with backslashes turned into
    // slashes first, and must lead to the same file. For example "bin/tool.exe" resolves to
    // project/bin/tool.exe.
    QCOMPARE(QFileInfo(QDir(folder).filePath(QString(relative).replace(u'\\', u'/'))).canonicalFilePath(),
             QFileInfo(absolute).canonicalFilePath());
    // Only the file's line is rewritten; the path keeps the separators it had.
    const auto written = [](const QString &ASource) {
        return ScriptText({"[Files]", "Source: " + ASource + "; DestDir: {app}; ", "[Dirs]", "Name: {app}\\x"});
    };
    // The rewritten entry gains a closing "; ", while the [Dirs] line keeps its original form.
    QCOMPARE(w.Main->SelectedScript()->Text(), written(QStringLiteral("bin/tool.exe")));

    w.Prompts->Answers << QMessageBox::Yes;
    list->selectAll();
    // Converting back restores exactly the absolute path that was there at the start.
    w.Trigger(TCommandId::actConvertToAbsolute);
    QCOMPARE(source(), absolute);
    QCOMPARE(w.Main->SelectedScript()->Text(), written(absolute));
}

void TestMainImports::verifyFiles()
{
    const QString folder = FDir.filePath(QStringLiteral("verify"));
    QVERIFY(WriteFile(folder + QStringLiteral("/here.txt")));
    const QString path = folder + QStringLiteral("/setup.iss");
    QVERIFY(WriteFile(path, "[Setup]\r\nAppName=V\r\n"));
    // Relative Source paths are checked against this script's folder, where here.txt exists.
    TListPageWindow w({path});
    // No [Files] section at all: every file (none) exists.
    w.Trigger(TCommandId::actVerifyFiles);
    QCOMPARE(w.Prompts->Infos, QStringList{QStringLiteral("所有文件已存在。")});

    // One existing file and 60 missing ones.
    QString text = QStringLiteral("[Setup]\r\nAppName=V\r\n\r\n[Files]\r\nSource: here.txt; DestDir: {app}\r\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Source: missing%1.txt; DestDir: {app}\r\n").arg(i);
    w.ShowScript(text, TPageId::Files);
    // The flag is cleared so the later check can show that verifying does not mark the script as
    // edited.
    w.Main->SelectedScript()->SetChanged(false);
    w.Trigger(TCommandId::actVerifyFiles);
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    const QString warning = w.Prompts->Warnings.first();
    // The header is followed by two carriage returns, not a CRLF pair.
    QVERIFY(warning.startsWith(QStringLiteral("下列文件似乎不存在...\r\r")));
    QVERIFY(warning.contains(QStringLiteral("missing0.txt\r\n")));
    QVERIFY(warning.contains(QStringLiteral("missing39.txt\r\n")));
    // A long list names the first ones and counts the rest, so the box fits the screen.
    QVERIFY(!warning.contains(QStringLiteral("missing40.txt")));
    // 60 missing files minus the 40 that are listed (missing0 to missing39) leaves 20 to be
    // counted.
    QVERIFY(warning.contains(QStringLiteral("另有 20 个文件")));
    QVERIFY(!warning.contains(QStringLiteral("here.txt")));
    QVERIFY(!w.Main->SelectedScript()->Changed());

    // The report is put into a real message box only to save a screenshot of it, and the save must
    // succeed.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sarvel"), warning, QMessageBox::Ok);
    box.show();
    QVERIFY(box.grab().save(ScreenshotPath(QStringLiteral("verify-files-report.png"))));
}

void TestMainImports::msgBoxExpertTypesIndented()
{
    TListPageWindow w;
    // The [Code] body has a line between begin and end; that holds only four spaces.
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=E\r\n\r\n[Code]\r\nbegin\r\n    \r\nend;\r\n"), TPageId::Script);
    w.Main->UpdateActionStates();
    QAction *expert = w.Main->Action(TCommandId::actMsgBox);
    QVERIFY(!expert->isEnabled());   // Ctrl+D belongs to the code page
    w.Main->SelectPage(TPageId::Code);
    QsciScintilla *code = w.Main->SynEditPascal();
    QCOMPARE(code->text(1), QStringLiteral("    \r\n"));
    // Column 4 is the end of that indentation, where the typed block starts.
    code->setCursorPosition(1, 4);
    OnNextDialog<TfrmExpertMsgBox>("the MsgBox expert", [](TfrmExpertMsgBox *ADialog) {
        ADialog->Memo1()->setPlainText(QStringLiteral("Hello"));
        ADialog->findChild<QListWidget *>(QStringLiteral("lbEmbed"))->setCurrentRow(1);
        ADialog->findChild<QCheckBox *>(QStringLiteral("cbResultOk"))->click();
        ADialog->grab().save(ScreenshotPath(QStringLiteral("msgbox-expert.png")));
        ADialog->accept();
    });
    // The window keeps answering while the code is typed.
    bool answered = false;
    // The 100 ms timer can fire only if events are processed while the code is being typed during
    // the trigger.
    QTimer::singleShot(100, [&answered] { answered = true; });
    w.Trigger(TCommandId::actMsgBox);
    QVERIFY(answered);
    // Each new line starts from the indentation of the line before it, and the block nests one
    // level deeper inside begin.
    const QString typed = QStringLiteral("    if MsgBox('Hello'+#13#10, mbError, MB_OK) = IDOK then \r\n    begin\r\n"
                                         "      \r\n      end; \r\n");
    QCOMPARE(code->text(), QStringLiteral("begin\r\n") + typed + QStringLiteral("end;"));
    int line = 0, column = 0;
    code->getCursorPosition(&line, &column);
    // The caret ends on the empty line inside the new begin/end block, at its indentation of 6.
    QCOMPARE(line, 3);
    QCOMPARE(column, 6);
    // Typed like the user types: the script is changed, and the [Code] section has it once
    // the code page is left (with the empty line that closes a section).
    QVERIFY(w.Main->SelectedScript()->Changed());
    w.Main->SelectPage(TPageId::Script);
    // Leaving the code page writes the body back into [Code] and adds the blank line that closes
    // the section.
    QCOMPARE(w.Main->SelectedScript()->Text(),
             QStringLiteral("[Setup]\r\nAppName=E\r\n\r\n[Code]\r\nbegin\r\n") + typed + QStringLiteral("end;\r\n\r\n"));
}

void TestMainImports::typeTextSelectsThePlaceholder()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Code]\r\n"), TPageId::Code);
    QsciScintilla *code = w.Main->SynEditPascal();
    // The tab is the indentation that the typed line break has to copy; column 2 is the end of the
    // line.
    code->setText(QStringLiteral("\tx"));
    code->setCursorPosition(0, 2);
    // The text after the line break gets the same leading tab, and the "<value>" placeholder is
    // left selected. The emoji outside the basic plane checks that text past it is typed intact.
    w.Main->TypeText(code, QStringLiteral(" := F(\r\n<value>, 😀);"));
    QCOMPARE(code->text(), QStringLiteral("\tx := F(\r\n\t<value>, 😀);"));
    QCOMPARE(code->selectedText(), QStringLiteral("<value>"));
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainImports)
#include "tst_MainImports.moc"
