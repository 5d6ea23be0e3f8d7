// The section editors as a user reaches them: from the list pages of the real window,
// on real scripts, down to the bytes saved.
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include "EntryListView.h"
#include "InnoSectionEntries.h"
#include "ListPage.h"
#include "LookupCombo.h"
#include "TestData.h"
#include "TestWindow.h"

using TWindow = TTestWindow;

namespace {

// SARVEL_CORPUS, when set and not empty, overrides the folder fixed at build time.
QString corpusDir()
{
    const QString env = qEnvironmentVariable("SARVEL_CORPUS");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(SARVEL_CORPUS_DIR);
}

// Types AText at the end of a field of the dialog, as a user clicking into it would.
void typeInto(QDialog *ADialog, const QString &AField, const QString &AText)
{
    // The field is found by object name; a missing one fails the test before any key is sent.
    QWidget *field = ADialog->findChild<QWidget *>(AField);
    QVERIFY2(field, qPrintable(AField));
    // A lookup combo takes typed text in its line edit, so the keys go there.
    if (auto *combo = qobject_cast<TSvLookupCombo *>(field))
        field = combo->LineEdit();
    field->setFocus();
    QCoreApplication::processEvents();
    // The caret moves to the end, so the typed text is appended to the field's current value.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->end(false);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->moveCursor(QTextCursor::End);
    else if (auto *rich = qobject_cast<QTextEdit *>(field))
        rich->moveCursor(QTextCursor::End);
    // Key by key; characters without a key of their own come as the text of a key event.
    for (const QChar ch : AText) {
        // ASCII goes through keyClick as that character. Any other character is sent as the text
        // of a Key_unknown event, which is how the Chinese texts reach the fields.
        if (ch.unicode() < 0x80)
            QTest::keyClick(field, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The button is matched by its exact label text, mnemonic included; nullptr when no button has it.
QPushButton *okButton(QDialog *ADialog)
{
    for (QPushButton *b : ADialog->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("确定(&O)"))
            return b;
    return nullptr;
}

// The script's lines with their own line breaks, so a changed break shows too.
QList<QByteArray> rawLines(const QByteArray &ABytes)
{
    // Each line keeps its LF and any CR before it, so "a\r\nb" gives "a\r\n" and "b". Empty input
    // gives an empty list.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        if (ABytes.at(i) == '\n') {
            lines << ABytes.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < ABytes.size())
        lines << ABytes.mid(start);
    return lines;
}

// The first row of the page whose entry is of the class (by its section name).
int firstRowOf(TEntryListView *AList, const QString &ASection)
{
    // Rows without an entry are skipped. The name is compared with brackets and case ignored, so
    // "Files" matches "[FILES]"; the result is -1 when no row matches.
    for (int r = 0; r < AList->Model()->rowCount(); ++r)
        if (TInnoSectionListItem *e = AList->EntryAt(r); e && e->GetSectionName().compare(u'[' + ASection + u']', Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

} // namespace

class TestEntryEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Settings from an earlier test would otherwise change how the window opens and writes.
    void init() { ResetDataFolder(); }

    void editingChangesOnlyTheEntryLine_data();
    void editingChangesOnlyTheEntryLine();
    void newEntriesThroughEveryPage_data();
    void newEntriesThroughEveryPage();
    void newFileSourceFollowsRelativeSetting();
    void cancelledEditorsChangeNothing();
    void editRefusesMixedSelection();

private:
    // Scripts are copied here, so saving never touches the corpus; the folder lives as long as the
    // test object.
    QTemporaryDir FDir;
};

void TestEntryEditing::editingChangesOnlyTheEntryLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");

    const QString greenshot = QStringLiteral("greenshot__greenshot__setup.iss");
    const QString openmpt = QStringLiteral("OpenMPT__openmpt__install.iss");
    const QString vied = QStringLiteral("delphidabbler__vied__Install.iss");
    const QString wpkg = QStringLiteral("sonicnkt__wpkg-gp-client__setup_script.iss");
    const QString multi = QStringLiteral("OpenMPT__openmpt__install-multi-arch.iss");
    const QString sakura = QStringLiteral("sakura-editor__sakura__sakura.iss");
    const QString mysetup = QStringLiteral("wangwenx190__installer__MySetup.iss");
    // Several rows share a page with another section (Dirs on Files, InstallDelete on
    // InstallActions), so firstRowOf picks the entry by its section, not by page.
    const struct
    {
        const char *Row;
        QString Script;
        TPageId Page;
        const char *Section;
        const char *Field;
        QString Typed;
    } rows[] = {
        {"files", greenshot, TPageId::Files, "Files", "edtDestName", QStringLiteral("改.exe")},
        {"dirs", openmpt, TPageId::Files, "Dirs", "edtName", QStringLiteral("\\new")},
        {"icons", greenshot, TPageId::Icons, "Icons", "edtComment", QStringLiteral("注释")},
        {"ini", openmpt, TPageId::IniFiles, "INI", "edtKey", QStringLiteral("X")},
        {"registry", greenshot, TPageId::Registry, "Registry", "edtValueName", QStringLiteral("Y")},
        {"run", greenshot, TPageId::InstallActions, "Run", "edtDescription", QStringLiteral("运行")},
        {"install delete", multi, TPageId::InstallActions, "InstallDelete", "edtFilename", QStringLiteral(".bak")},
        {"uninstall delete", openmpt, TPageId::UninstallActions, "UninstallDelete", "edtFilename", QStringLiteral("x")},
        {"types", sakura, TPageId::Types, "Types", "edtDescription", QStringLiteral(" Type")},
        {"components", greenshot, TPageId::Components, "Components", "edtDescription", QStringLiteral(" (组件)")},
        {"tasks", greenshot, TPageId::Tasks, "Tasks", "edtDescription", QStringLiteral("!")},
        {"languages", wpkg, TPageId::Languages, "Languages", "edtLanguageName", QStringLiteral("2")},
        {"messages", vied, TPageId::Messages, "Messages", "edtCustomMessage", QStringLiteral(" Ltd")},
        {"custom messages", mysetup, TPageId::CustomMessages, "CustomMessages", "edtCustomMessage", QStringLiteral("?")},
    };
    // The page goes in as an int because the column is declared int; the test casts it back to
    // TPageId.
    for (const auto &r : rows)
        QTest::newRow(r.Row) << r.Script << int(r.Page) << QString::fromUtf8(r.Section) << QString::fromUtf8(r.Field)
                             << r.Typed;
}

void TestEntryEditing::editingChangesOnlyTheEntryLine()
{
    QFETCH(QString, script);
    QFETCH(int, page);
    QFETCH(QString, section);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    const QString source = QDir(corpusDir()).filePath(QStringLiteral("realworld/") + script);
    // The corpus is optional, so its absence skips the test rather than failing it.
    if (!QFileInfo::exists(source))
        QSKIP("The real-world scripts are not here.");
    const QByteArray original = readFile(source);
    const QString path = writeFile(FDir.filePath(script), original);

    // The copied path is given as the window's argument, so the window opens that file as its
    // script.
    TWindow w({path});
    w.Main->SelectPage(TPageId(page));
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId(page));
    const int row = firstRowOf(list, section);
    QVERIFY(row >= 0);
    TInnoSectionListItem *entry = list->EntryAt(row);
    // The script line holding the entry, counted from 0 as rawLines counts, so it indexes both
    // byte lists.
    const int line = w.Main->SelectedScript()->LineFromScriptObj(entry);
    QVERIFY(line >= 0);
    // Selected and focused, the row is what Return opens.
    list->SetSelectedRows({row});
    w.Focus(list);

    bool shown = false;
    // The handler is set up before the Return that opens the editor; shown proves the editor
    // appeared.
    OnNextDialog("the entry's editor", [&](QDialog *ADialog) {
        shown = true;
        typeInto(ADialog, field, typed);
        QTest::mouseClick(okButton(ADialog), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(shown);
    // The script must be marked changed after OK, or the save below would prove nothing.
    QVERIFY(w.Main->SelectedScript()->Changed());
    w.Main->Action(TCommandId::actSaveScript)->trigger();

    // Byte for byte, only the edited entry's line differs, and it holds what was typed.
    const QList<QByteArray> before = rawLines(original);
    const QList<QByteArray> after = rawLines(readFile(path));
    // An equal count shows the edit neither split nor joined lines.
    QCOMPARE(after.size(), before.size());
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i) != after.at(i))
            changed << i;
    // A file with a byte-order mark keeps it on the first line; the entry is never there.
    if (changed != QList<int>{line} && !changed.isEmpty())
        qWarning() << "first changed line" << changed.first() << before.at(changed.first()) << after.at(changed.first());
    // Exactly one line may differ, and it must be the entry's own.
    QCOMPARE(changed, QList<int>{line});
    // Either the UTF-8 bytes or the local 8-bit bytes of the typed text are accepted on the line.
    QVERIFY2(after.at(line).contains(typed.toUtf8()) || after.at(line).contains(typed.toLocal8Bit()),
             after.at(line).constData());
    // The edited line ends with the same break the original line had, CR LF or LF.
    QVERIFY(after.at(line).endsWith(before.at(line).endsWith("\r\n") ? "\r\n" : "\n"));
}

void TestEntryEditing::newEntriesThroughEveryPage_data()
{
    QTest::addColumn<int>("page");
    // Pairs are read two at a time; an odd last name would be ignored.
    QTest::addColumn<QStringList>("fields"); // object name, text, object name, text ...
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("expected");    // the new line as written

    // Every entry line ends with "; " after its last parameter.
    QTest::newRow("files") << int(TPageId::Files)
                           << QStringList{"edtSource", "readme.txt", "edtDestDir", "{app}"} << "[Files]"
                           << "Source: readme.txt; DestDir: {app}; ";
    // A new shortcut starts in {group}\.
    QTest::newRow("icons") << int(TPageId::Icons) << QStringList{"edtName", "App", "edtFilename", "{app}\\a.exe"}
                           << "[Icons]" << "Name: {group}\\App; Filename: {app}\\a.exe; ";
    // The Ini entry is written with lower-case parameter names.
    QTest::newRow("ini") << int(TPageId::IniFiles)
                         << QStringList{"edtIniFile", "{app}\\a.ini", "edtSection", "S", "edtKey", "K"} << "[Ini]"
                         << "filename: {app}\\a.ini; section: S; key: K; ";
    // The long root name typed becomes HKCU in the line.
    QTest::newRow("registry") << int(TPageId::Registry)
                              << QStringList{"edtRoot", "HKEY_CURRENT_USER", "edtSubkey", "Software\\Sarvel"}
                              << "[Registry]" << "Root: HKCU; SubKey: Software\\Sarvel; ";
    QTest::newRow("run") << int(TPageId::InstallActions) << QStringList{"edtFilename", "{app}\\a.exe"} << "[Run]"
                         << "Filename: {app}\\a.exe; ";
    QTest::newRow("uninstall run") << int(TPageId::UninstallActions) << QStringList{"edtFilename", "{app}\\u.exe"}
                                   << "[UninstallRun]" << "Filename: {app}\\u.exe; ";
    QTest::newRow("types") << int(TPageId::Types) << QStringList{"edtName", "full", "edtDescription", "完整安装"}
                           << "[Types]" << "Name: full; Description: 完整安装; ";
    QTest::newRow("components") << int(TPageId::Components) << QStringList{"edtName", "main", "edtDescription", "主程序"}
                                << "[Components]" << "Name: main; Description: 主程序; ";
    QTest::newRow("languages") << int(TPageId::Languages)
                               << QStringList{"edtLanguageName", "zh", "edtMessagesFile", "compiler:Default.isl"}
                               << "[Languages]" << "Name: zh; MessagesFile: compiler:Default.isl; ";
    // The Sarvel_PreCompile section stores the program under Name.
    QTest::newRow("pre-compile") << int(TPageId::PreCompile) << QStringList{"edtFilename", "/usr/bin/true"}
                                 << "[Sarvel_PreCompile]" << "Name: /usr/bin/true; ";
    // Custom messages are written as ID=text, with no trailing separator.
    QTest::newRow("custom messages") << int(TPageId::CustomMessages)
                                     << QStringList{"edtMessageID", "Hello", "edtCustomMessage", "你好"}
                                     << "[CustomMessages]" << "Hello=你好";
}

void TestEntryEditing::newEntriesThroughEveryPage()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    QFETCH(QString, header);
    QFETCH(QString, expected);
    TWindow w;
    QsciScintilla *editor = w.Main->SynEditInno();
    editor->setText(QStringLiteral("[Setup]\r\nAppName=Demo\r\n"));
    // With the undo buffer emptied, the single Ctrl+Z below can only take back the new entry.
    editor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    const QString before = editor->text();
    w.Main->SelectPage(TPageId(page));
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId(page));
    // The script holds only [Setup], so every page starts with no rows.
    QCOMPARE(list->Model()->rowCount(), 0);
    w.Focus(list);

    // Enter on an empty list makes a new entry in the page's first editor.
    OnNextDialog("the page's editor for a new entry", [&](QDialog *ADialog) {
        for (int i = 0; i + 1 < fields.size(); i += 2)
            typeInto(ADialog, fields.at(i), fields.at(i + 1));
        QTest::mouseClick(okButton(ADialog), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(list->Model()->rowCount(), 1);
    // The script page shows the new line, one step for Ctrl+Z.
    w.Main->SelectPage(TPageId::Script);
    QCoreApplication::processEvents();
    // before ends with CR LF, so the extra CR LF leaves a blank line before the new header. For
    // the files row: "[Setup]\r\nAppName=Demo\r\n\r\n[Files]\r\nSource: readme.txt; DestDir:
    // {app}; \r\n".
    const QString after = before + QStringLiteral("\r\n") + header + QStringLiteral("\r\n") + expected + QStringLiteral("\r\n");
    QCOMPARE(editor->text(), after);
    // The editor and the script object must hold the same text.
    QCOMPARE(w.Main->SelectedScript()->Text(), after);

    w.Focus(editor);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // One undo restores the text exactly, so header and line went in as one step.
    QCOMPARE(editor->text(), before);
}

void TestEntryEditing::newFileSourceFollowsRelativeSetting()
{
    // Non-ASCII folder and file names check that the relative path keeps them intact.
    QDir(FDir.path()).mkpath(QStringLiteral("proj/文件夹"));
    const QString data = writeFile(FDir.filePath(QStringLiteral("proj/文件夹/数据.txt")), "x");
    const QString path = writeFile(FDir.filePath(QStringLiteral("proj/setup.iss")),
                                   "[Setup]\r\nAppName=Demo\r\n[Sarvel_Settings]\r\nUseRelativePaths=true\r\n");
    TWindow w({path});
    w.Main->SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
    w.Focus(list);
    // A full path typed by hand becomes relative to the script's folder on OK, names intact.
    OnNextDialog("the file editor", [&](QDialog *ADialog) {
        typeInto(ADialog, QStringLiteral("edtSource"), data);
        typeInto(ADialog, QStringLiteral("edtDestDir"), QStringLiteral("{app}"));
        QTest::mouseClick(okButton(ADialog), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    const QString text = w.Main->SelectedScript()->Text();
    // The path keeps the separators it was typed with.
    QVERIFY2(text.contains(QStringLiteral("Source: 文件夹/数据.txt; DestDir: {app}")), qPrintable(text));
}

void TestEntryEditing::cancelledEditorsChangeNothing()
{
    TWindow w;
    QsciScintilla *editor = w.Main->SynEditInno();
    // Each section holds one entry, so each page lists one row to edit or not.
    const QString text = QStringLiteral("[Types]\r\nName: full; Description: Full\r\n[CustomMessages]\r\nHi=there\r\n");
    editor->setText(text);
    // Cleared after setText, so any change an editor made would show in Changed.
    w.Main->SelectedScript()->SetChanged(false);
    for (TPageId page : {TPageId::Types, TPageId::CustomMessages}) {
        w.Main->SelectPage(page);
        QCoreApplication::processEvents();
        TEntryListView *list = w.Main->ListOfPage(page);
        // A new entry and the existing one, each cancelled with Escape.
        for (bool select : {false, true}) {
            if (select)
                list->SetSelectedRows({0});
            else
                list->clearSelection();
            w.Focus(list);
            QString title;
            OnNextDialog("the page's editor", [&](QDialog *ADialog) {
                title = ADialog->windowTitle();
                // The key goes to the dialog's own field with focus, whatever the window system
                // has activated by now.
                QTest::keyClick(ADialog->focusWidget() ? ADialog->focusWidget() : ADialog, Qt::Key_Escape);
            });
            QTest::keyClick(list, Qt::Key_Return);
            // A title proves an editor opened before Escape closed it.
            QVERIFY(!title.isEmpty());
            QCOMPARE(editor->text(), text);
            QVERIFY(!w.Main->SelectedScript()->Changed());
            // A cancelled new entry must not leave a row behind.
            QCOMPARE(list->Model()->rowCount(), 1);
        }
    }
}

void TestEntryEditing::editRefusesMixedSelection()
{
    TWindow w;
    // The Files page also lists the Dirs entry, which is why it shows three rows with the
    // directory at row 0.
    w.Main->SynEditInno()->setText(QStringLiteral("[Dirs]\r\nName: \"{app}\\d\"\r\n[Files]\r\nSource: a.txt; DestDir: \"{app}\"\r\n"
                                                  "Source: b.txt; DestDir: \"{sys}\"\r\n"));
    w.Main->SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
    QCOMPARE(list->Model()->rowCount(), 3);
    // A directory and a file together: refused with the page's text, no editor.
    list->SetSelectedRows({0, 1});
    w.Focus(list);
    QTest::keyClick(list, Qt::Key_Return);
    // The list holds exactly one text, so the refusal was reported once and no editor opened.
    QCOMPARE(w.Prompts->Infos,
             QStringList{QStringLiteral("你只可以编辑一个或多个文件，或一个或多个目录，但不可以混合文件和目录。")});
    // Two files open the files editor with both: the differing folder shows empty.
    list->SetSelectedRows({1, 2});
    QString title;
    // It starts non-empty, so an empty result shows the field was found and left blank.
    QString destDir = QStringLiteral("unset");
    OnNextDialog("the files editor", [&](QDialog *ADialog) {
        title = ADialog->windowTitle();
        if (auto *combo = ADialog->findChild<TSvLookupCombo *>(QStringLiteral("edtDestDir")))
            destDir = combo->Text();
        ADialog->reject();
    });
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(title, QStringLiteral("文件"));
    // The two files have {app} and {sys}, so the shared field stays empty.
    QCOMPARE(destDir, QString());
}

QTEST_MAIN(TestEntryEditing)
#include "tst_EntryEditing.moc"
