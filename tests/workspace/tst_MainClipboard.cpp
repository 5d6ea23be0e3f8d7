// Cut, copy and paste of entries through the system clipboard in the real window: the
// entry lines travel as text, a paste takes only the lines its page recognises, and
// whatever else the clipboard holds changes nothing.
#include "ListPageWindow.h"

#include "EntryListView.h"
#include "InnoSectionEntries.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

class TestMainClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiedEntriesPasteIntoAnotherScript();
    void pasteTakesWhatThePageRecognises_data();
    void pasteTakesWhatThePageRecognises();
    void cutThenPasteMovesToTheEndAndUndoesInOneStep();
    void copiedEntriesPasteIntoTheEditorAsLines();
    void controlCharactersNeverReachTheEditor();
};

void TestMainClipboard::copiedEntriesPasteIntoAnotherScript()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Files]\r\nSource: a.txt; DestDir: {app}\r\nSource: \"b c.txt\"; DestDir: {app}\\doc; "
                              "Flags: ignoreversion\r\n[Dirs]\r\nName: {app}\\data\r\n"),
               TPageId::Files);
    TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
    QCOMPARE(list->model()->rowCount(), 3);
    // The directory row first, then the two files: copy them all, in row order.
    list->selectAll();
    w.Trigger(TCommandId::actCopy);
    const QString copied = QApplication::clipboard()->text();
    // Each line as the entry writes itself, closed by "; ", then CR LF.
    QCOMPARE(copied, QStringLiteral("Name: {app}\\data; \r\nSource: a.txt; DestDir: {app}; \r\n"
                                    "Source: \"b c.txt\"; DestDir: {app}\\doc; Flags: ignoreversion; \r\n"));

    // Another script: each line goes into its own section, in the copied order.
    w.ShowScript(QStringLiteral("[Setup]\r\nAppName=Other\r\n\r\n[Files]\r\nSource: z.txt; DestDir: {app}\r\n"),
               TPageId::Files);
    w.Trigger(TCommandId::actPaste);
    TInnoScript *script = w.Main->SelectedScript();
    // The files join their section as copied; the folder starts its own section at the
    // end, whose last line loses its closing blank.
    QCOMPARE(script->Text(), ScriptText({"[Setup]", "AppName=Other", "", "[Files]", "Source: z.txt; DestDir: {app}",
                                         "Source: a.txt; DestDir: {app}; ",
                                         "Source: \"b c.txt\"; DestDir: {app}\\doc; Flags: ignoreversion; ", "",
                                         "[Dirs]", "Name: {app}\\data; "}));
    QCOMPARE(w.Main->ListOfPage(TPageId::Files)->model()->rowCount(), 4);
    QVERIFY(script->Changed());
}

void TestMainClipboard::pasteTakesWhatThePageRecognises_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("mime");   // the clipboard's format; empty: plain text
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("added");   // the script's lines after those it had; none: unchanged

    const QString components = QStringLiteral("[Components]\r\nName: main; Description: Main\r\n");
    QTest::newRow("delete wins over run")
        << int(TPageId::InstallActions) << QByteArray() << "Type: files; Name: {app}\\x.log; Filename: y.exe"
        << QStringList{"", "[InstallDelete]", "Type: files; Name: {app}\\x.log; Filename: y.exe; "};
    QTest::newRow("header, comments and blanks of another program")
        << int(TPageId::Components) << QByteArray()
        << "[Components]\r\n; a comment\r\n\r\nName: help; Description: Help\n// not this\rName: docs; Description: Docs"
        << QStringList{"Name: help; Description: Help; ", "Name: docs; Description: Docs; "};
    QTest::newRow("custom message unchanged")
        << int(TPageId::CustomMessages) << QByteArray() << "english.WelcomeLabel1=Hi"
        << QStringList{"", "[CustomMessages]", "english.WelcomeLabel1=Hi"};
    QTest::newRow("lines of another section") << int(TPageId::Icons) << QByteArray()
                                              << "Source: a.txt; DestDir: {app}\r\nRoot: HKCU; Subkey: x"
                                              << QStringList{};
    QTest::newRow("a .reg file's text") << int(TPageId::Registry) << QByteArray()
                                        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n"
                                           "\"a\"=\"b\"\r\n"
                                        << QStringList{};
    QTest::newRow("binary only") << int(TPageId::Components) << QByteArray("application/octet-stream")
                                 << QString::fromLatin1("Name: x\0\xff", 9) << QStringList{};
    QTest::newRow("binary as text") << int(TPageId::Tasks) << QByteArray()
                                    << QString::fromLatin1("\x01\x02\0\xfe\r\n\x7f", 7) << QStringList{};
    // Megabytes of text none of which is an entry line.
    QTest::newRow("megabytes") << int(TPageId::Types) << QByteArray()
                               << QString(QStringLiteral("lorem ipsum dolor ")).repeated(200000) << QStringList{};
    QTest::newRow("script text on the script page's neighbour")
        << int(TPageId::Components) << QByteArray() << components + "[Setup]\r\nAppName=x\r\n"
        << QStringList{"Name: main; Description: Main; "};
}

void TestMainClipboard::pasteTakesWhatThePageRecognises()
{
    QFETCH(int, page);
    QFETCH(QByteArray, mime);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, added);

    const QStringList start = {"[Setup]", "AppName=Test", "", "[Components]", "Name: main; Description: Main"};
    TListPageWindow w;
    w.ShowScript(ScriptText(start), TPageId(page));
    TInnoScript *script = w.Main->SelectedScript();
    script->SetChanged(false);
    QCOMPARE(script->Text(), ScriptText(start));
    if (mime.isEmpty()) {
        QApplication::clipboard()->setText(clipboard);
    } else {
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(mime), clipboard.toLatin1());
        QApplication::clipboard()->setMimeData(data);
    }
    QCoreApplication::processEvents();
    QAction *paste = w.Main->Action(TCommandId::actPaste);
    // Without text the command is off (the clipboard's change alone turns it off);
    // triggered anyway it does nothing.
    QCOMPARE(paste->isEnabled(), mime.isEmpty());
    w.Main->PasteClipboard();
    QCOMPARE(script->Text(), ScriptText(start + added));
    QCOMPARE(script->Changed(), !added.isEmpty());
}

void TestMainClipboard::cutThenPasteMovesToTheEndAndUndoesInOneStep()
{
    TListPageWindow w;
    const QString original = QStringLiteral("[Types]\r\nName: full; Description: Full\r\nName: compact; Description: Compact\r\n"
                                            "Name: custom; Description: Custom\r\n\r\n[Tasks]\r\nName: x; Description: X\r\n");
    w.ShowScript(original, TPageId::Types);
    TEntryListView *list = w.Main->ListOfPage(TPageId::Types);
    list->SetSelectedRows({0});
    w.Trigger(TCommandId::actCut);
    TInnoScript *script = w.Main->SelectedScript();
    const QString tasks = QStringLiteral("\r\n[Tasks]\r\nName: x; Description: X\r\n");
    QCOMPARE(script->Text(), QStringLiteral("[Types]\r\nName: compact; Description: Compact\r\n"
                                            "Name: custom; Description: Custom\r\n") + tasks);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Name: full; Description: Full; \r\n"));
    w.Trigger(TCommandId::actPaste);
    const QString moved = QStringLiteral("[Types]\r\nName: compact; Description: Compact\r\nName: custom; Description: Custom\r\n"
                                         "Name: full; Description: Full; \r\n") + tasks;
    QCOMPARE(script->Text(), moved);
    QCOMPARE(list->model()->rowCount(), 3);

    // The script editor takes what the list page did as one step back.
    w.Main->SelectPage(TPageId::Script);
    QsciScintilla *editor = w.Main->SynEditInno();
    QCOMPARE(editor->text(), moved);
    editor->undo();
    QCOMPARE(editor->text(), original);
    QCOMPARE(script->Text(), original);
}

void TestMainClipboard::copiedEntriesPasteIntoTheEditorAsLines()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Icons]\r\nName: a; Filename: A\r\nName: b; Filename: B\r\n\r\n[Code]\r\n"),
               TPageId::Icons);
    w.Main->ListOfPage(TPageId::Icons)->selectAll();
    w.Trigger(TCommandId::actCopy);
    // On a text page the same commands act on the editor's text.
    w.Main->SelectPage(TPageId::Code);
    QsciScintilla *code = w.Main->SynEditPascal();
    code->setText(QString());
    w.Trigger(TCommandId::actPaste);
    QCOMPARE(code->text(), QStringLiteral("Name: a; Filename: A; \r\nName: b; Filename: B; \r\n"));
    code->setSelection(0, 0, 0, 7);
    w.Trigger(TCommandId::actCut);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Name: a"));
    QCOMPARE(code->text(), QStringLiteral("; Filename: A; \r\nName: b; Filename: B; \r\n"));
}

// A NUL in the saved script made it unopenable: pasting into the script editor, by
// the command or by the keyboard, drops NUL and the other control characters but
// tab and line breaks.
void TestMainClipboard::controlCharactersNeverReachTheEditor()
{
    TListPageWindow w;
    w.ShowScript(QStringLiteral("[Setup]\r\n"), TPageId::Script);
    QsciScintilla *editor = w.Main->SynEditInno();
    editor->setText(QString());
    const QString pasted = QStringLiteral("AppName=a") + QChar(0) + QStringLiteral("b\x01\x1b\tc\r\n");
    QApplication::clipboard()->setText(pasted);
    w.Trigger(TCommandId::actPaste);
    QCOMPARE(editor->text(), QStringLiteral("AppName=ab\tc\r\n"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("AppName=ab\tc\r\nAppName=ab\tc\r\n"));
}

QTEST_MAIN(TestMainClipboard)
#include "tst_MainClipboard.moc"
