// The list pages: rows and their order, column texts, the Files list's icon
// cache, selection across refreshes, mouse behaviour, font size, screenshots.
#include "EntryListView.h"
#include "FileIcons.h"
#include "InnoScript.h"
#include "ListPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One script with rows for every list page, including awkward cases: an upper-case "[INI]" header,
// a ";" inside a quoted Registry subkey, doubled quotes in Run parameters, a Dirs name with a
// trailing backslash, and an Icons entry with no Filename.
const char *const AllSections = R"([Setup]
AppName=Test

[Dirs]
Name: "{app}\data\logs"; Flags: uninsneveruninstall
Name: "{app}\cache"
Name: "{app}\data\"

[Files]
Source: "C:\in\Read Me.TXT"; DestDir: "{app}\doc"; DestName: "readme.txt"; Flags: isreadme
Source: "bin\tool.exe"; DestDir: "{app}"; Flags: "ignoreversion restartreplace"

[Icons]
Name: "{group}\Tool"; Filename: "{app}\tool.exe"; WorkingDir: "{app}"; Flags: runminimized
Name: "{group}\NoFile"

[INI]
Filename: "{win}\my.ini"; Section: "Main"; Key: "Path"; String: "{app}"; Flags: uninsdeleteentry

[Registry]
Root: HKLM; Subkey: "Software\My; Co"; ValueType: string; ValueName: "Dir"; ValueData: "{app}"; Flags: uninsdeletekey

[InstallDelete]
Type: files; Name: "{app}\old.dll"

[Run]
Filename: "{app}\tool.exe"; Parameters: "/x ""y"""; WorkingDir: "{tmp}"; Flags: nowait

[UninstallRun]
Filename: "{app}\undo.exe"

[UninstallDelete]
Type: filesandordirs; Name: "{app}\logs"

[Messages]
WelcomeLabel1=Hello
english.ExitSetupTitle=Leave

[CustomMessages]
de.Greeting=Hallo %1

[Types]
Name: "full"; Description: "Full"; Flags: iscustom

[Components]
Name: "main"; Description: "Main files"; ExtraDiskSpaceRequired: 1024; Types: full; Flags: fixed

[Tasks]
Name: "icon"; Description: "Desktop icon"; GroupDescription: "Extras"; Flags: unchecked; Components: main

[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"; LicenseFile: "lic.txt"; InfoBeforeFile: "a.txt"; InfoAfterFile: "b.txt"

[Sarvel_PreCompile]
Name: "/bin/echo"; Parameters: "pre"; Flags: AbortOnError

[Sarvel_PostCompile]
Name: "/bin/true"
)";

// Clears the Changed flag after loading, so tests can check that refreshing pages never sets it.
void LoadText(TInnoScript &ADoc, const QString &AText)
{
    ADoc.SetText(AText);
    ADoc.SetChanged(false);
}

// The row's column texts joined with "|" (the icon column left out).
QString RowText(const TEntryListModel &AModel, int ARow)
{
    QStringList Cells;
    // Column 0 is the icon column, so the joined text starts at column 1, matching the "|" fields
    // of the expected rows.
    for (int Col = 1; Col < AModel.columnCount(); ++Col)
        Cells.append(AModel.CellText(ARow, Col));
    return Cells.join(u'|');
}

// Collects every page whose definition names a list, in table order. listFontSize expects 14 of
// them.
QList<TPageId> ListPages()
{
    QList<TPageId> Pages;
    for (const TPageDef &D : PageTable())
        if (D.ListName)
            Pages.append(D.Id);
    return Pages;
}

} // namespace

// Tests the list models and views against documents loaded with LoadText. Most checks run after
// Refresh, which fills the rows from the document.
class TestEntryLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void filesListOrderAndType();
    void iconSharing();
    void iconsLoadedWhenDrawn();
    void filesRefreshKeepsTopRow();
    void refreshNeverMarksChanged();
    void selectionAfterShrinkingRefresh();
    void restoreItemIndex_data();
    void restoreItemIndex();
    void externalRefreshLeavesNoDanglingRow();
    void mouseBehaviour();
    void selectionModesAndColumns();
    void listFontSize();
    void fileIcons();
    void screenshots();
};

void TestEntryLists::rows_data()
{
    QTest::addColumn<int>("page");
    // Each item is one row, with cells joined by "|". On the Files page the type of a known
    // extension depends on the system, so those cells are "*".
    QTest::addColumn<QStringList>("expected");   // "*" cells are not compared

    // [Dirs] rows come before [Files] rows, each marked "[Folder]". File rows show the name,
    // DestName, type, source folder, DestDir and flags.
    QTest::newRow("files: dirs first, then files")
        << int(TPageId::Files)
        << QStringList{"logs|{app}\\data|[Folder]|||uninsneveruninstall", "cache|{app}|[Folder]|||",
                       "|{app}\\data|[Folder]|||", "Read Me.TXT|readme.txt|*|C:\\in\\|{app}\\doc|isreadme",
                       "tool.exe||*|bin\\|{app}|ignoreversion restartreplace"};
    QTest::newRow("icons: entries with a Filename only")
        << int(TPageId::Icons) << QStringList{"{group}\\Tool|{app}\\tool.exe|{app}|runminimized"};
    QTest::newRow("ini") << int(TPageId::IniFiles)
                         << QStringList{"{win}\\my.ini|Main|Path|{app}|uninsdeleteentry"};
    QTest::newRow("registry: quoted value unquoted")
        << int(TPageId::Registry) << QStringList{"HKLM|Software\\My; Co|string|Dir|{app}|uninsdeletekey"};
    // Action pages list delete entries before run entries. The Run parameters appear with their
    // doubled quotes collapsed.
    QTest::newRow("install actions: delete then run")
        << int(TPageId::InstallActions)
        << QStringList{"{app}\\old.dll|Delete|files||", "{app}\\tool.exe|Run|/x \"y\"|{tmp}|nowait"};
    QTest::newRow("uninstall actions: delete then run")
        << int(TPageId::UninstallActions)
        << QStringList{"{app}\\logs|Delete|filesandordirs||", "{app}\\undo.exe|Run|||"};
    // A "language." prefix on a message name goes into its own column, and the name column loses
    // it.
    QTest::newRow("messages") << int(TPageId::Messages)
                              << QStringList{"WelcomeLabel1||Hello", "ExitSetupTitle|english|Leave"};
    QTest::newRow("custom messages") << int(TPageId::CustomMessages) << QStringList{"Greeting|de|Hallo %1"};
    QTest::newRow("types") << int(TPageId::Types) << QStringList{"full|Full|iscustom"};
    QTest::newRow("components") << int(TPageId::Components) << QStringList{"main|Main files|1024|full|fixed"};
    QTest::newRow("tasks") << int(TPageId::Tasks) << QStringList{"icon|Desktop icon|Extras|unchecked|main"};
    QTest::newRow("languages") << int(TPageId::Languages)
                               << QStringList{"en|compiler:Default.isl|lic.txt|a.txt|b.txt"};
    QTest::newRow("pre-compile") << int(TPageId::PreCompile) << QStringList{"/bin/echo|pre|AbortOnError"};
    QTest::newRow("post-compile") << int(TPageId::PostCompile) << QStringList{"/bin/true||"};
}

void TestEntryLists::rows()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);
    TInnoScript Doc;
    LoadText(Doc, QString::fromUtf8(AllSections));
    TEntryListModel Model(TPageId(page), &Doc);
    Model.Refresh();
    QCOMPARE(Model.rowCount(), expected.size());
    // Column count is one icon column plus the page's defined columns.
    QCOMPARE(Model.columnCount(), 1 + int(PageDef(TPageId(page)).Columns.size()));
    for (int Row = 0; Row < expected.size(); ++Row) {
        const QStringList Want = expected.at(Row).split(u'|');
        const QStringList Got = RowText(Model, Row).split(u'|');
        QCOMPARE(Got.size(), Want.size());
        for (int C = 0; C < Want.size(); ++C)
            if (Want.at(C) != u"*")
                QCOMPARE(Got.at(C), Want.at(C));
        QVERIFY(Model.EntryAt(Row));
        // RowOf is the inverse of EntryAt for every row.
        QCOMPARE(Model.RowOf(Model.EntryAt(Row)), Row);
        // The icon column has a picture and no text.
        QVERIFY(Model.data(Model.index(Row, 0), Qt::DisplayRole).isNull());
        QVERIFY(!Model.data(Model.index(Row, 0), Qt::DecorationRole).value<QIcon>().isNull());
    }
    QVERIFY(Model.headerData(0, Qt::Horizontal).toString().isEmpty());
    // The first text column's header is the first defined column caption; the icon column's header
    // is empty.
    QCOMPARE(Model.headerData(1, Qt::Horizontal).toString(),
             QString::fromUtf8(PageDef(TPageId(page)).Columns.first().Caption));
}

void TestEntryLists::filesListOrderAndType()
{
    TInnoScript Doc;
    LoadText(Doc, QStringLiteral("[Files]\nSource: a.txt; DestDir: {app}\nSource: b.zzq; DestDir: {app}\n"
                                 "[Dirs]\nName: {app}\\x\nName: {app}\\y\nName: {app}\\z\n"));
    TEntryListModel Model(TPageId::Files, &Doc);
    Model.Refresh();
    QCOMPARE(Model.rowCount(), 5);
    for (int Row = 0; Row < 3; ++Row) {
        QCOMPARE(Model.CellText(Row, 3), QStringLiteral("[Folder]"));
        // Folder rows all use icon index 0.
        QCOMPARE(Model.IconIndexOfRow(Row), 0);
        QVERIFY(dynamic_cast<TInnoScriptDir *>(Model.EntryAt(Row)));
    }
    QCOMPARE(Model.CellText(3, 1), QStringLiteral("a.txt"));
    QCOMPARE(Model.CellText(3, 3), TInnoScriptFile::FileTypeOf(QStringLiteral("a.txt")));
    // Unknown extension: the type comes from FileTypeOf's upper-case "ZZQ 文件" form.
    QCOMPARE(Model.CellText(4, 3), QStringLiteral("ZZQ 文件"));
    // The script editor follows the first [Files] entry, not the first row.
    QCOMPARE(Model.FirstRowEntry(), Model.EntryAt(3));

    TEntryListModel Icons(TPageId::Icons, &Doc);
    Icons.Refresh();
    // A page whose section has no entries has no first-row entry.
    QCOMPARE(Icons.FirstRowEntry(), nullptr);
}

void TestEntryLists::iconSharing()
{
    TInnoScript Doc;
    LoadText(Doc, QStringLiteral("[Files]\nSource: a.txt\nSource: sub\\b.TXT\nSource: one.exe\nSource: two.exe\n"
                                 "Source: c.dll\nSource: one.exe\nSource: a.ico\nSource: b.ico\n[Dirs]\nName: {app}\\d\n"));
    TEntryListModel Model(TPageId::Files, &Doc);
    QStringList Loaded;
    // The test loader records each load and returns a fallback picture, so the cache logic is
    // tested without reading real files.
    Model.IconCache().SetLoader([&Loaded](const TInnoScriptBaseFileDir *E, const TInnoScript *) {
        Loaded.append(E->GetIconFileName());
        return FallbackFileIcon(QString());
    });
    Model.Refresh();
    QList<int> Icons;
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Icons.append(Model.IconIndexOfRow(Row));
    // Folder, .txt twice sharing one load, each .exe its own, .dll, the first
    // .exe again, each .ico its own picture.
    QCOMPARE(Icons, (QList<int>{0, 1, 1, 2, 3, 4, 2, 5, 6}));
    QCOMPARE(Loaded, (QStringList{"a.txt", "one.exe", "two.exe", "c.dll", "a.ico", "b.ico"}));
    QCOMPARE(Model.IconCache().IconIndexes(), (QStringList{".txt", "one.exe", "two.exe", ".dll", "a.ico", "b.ico"}));
    // Seven images: the folder picture plus the six loaded ones. The folder is not among the
    // IconIndexes keys.
    QCOMPARE(Model.IconCache().ImageCount(), 7);

    // Drawing again loads nothing; a refresh starts a new cache.
    for (int Row = 0; Row < Model.rowCount(); ++Row)
        Model.data(Model.index(Row, 0), Qt::DecorationRole);
    QCOMPARE(Model.IconCache().LoadCount(), 6);
    Model.Refresh();
    QCOMPARE(Model.IconCache().IconIndexes(), QStringList());
    // After Refresh the cache holds no keys and only the folder picture.
    QCOMPARE(Model.IconCache().ImageCount(), 1);
}

void TestEntryLists::iconsLoadedWhenDrawn()
{
    QString Text = QStringLiteral("[Files]\n");
    // 2000 rows are far more than a 300-pixel-high view can show at once.
    for (int I = 0; I < 2000; ++I)
        Text += QStringLiteral("Source: \"bin\\prog%1.exe\"; DestDir: \"{app}\"\n").arg(I);
    TInnoScript Doc;
    LoadText(Doc, Text);
    TEntryListView View(TPageId::Files, &Doc);
    View.resize(600, 300);
    View.Refresh();
    QCOMPARE(View.Model()->IconCache().LoadCount(), 0);   // nothing drawn yet
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    View.grab();
    const int Loads = View.Model()->IconCache().LoadCount();
    // Loads happen only for rows that were drawn, so there are some, but far fewer than 2000.
    QVERIFY2(Loads > 0 && Loads < 100, qPrintable(QString::number(Loads)));
}

void TestEntryLists::filesRefreshKeepsTopRow()
{
    QString Text = QStringLiteral("[Files]\n");
    for (int I = 0; I < 300; ++I)
        Text += QStringLiteral("Source: f%1.txt\n").arg(I);
    TInnoScript Doc;
    LoadText(Doc, Text);
    TEntryListView View(TPageId::Files, &Doc);
    View.resize(600, 300);
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    // The view must be shown and refreshed before scrolling, so that there are rows and a viewport
    // to scroll.
    View.Refresh();
    View.ScrollListTo(120);
    QCOMPARE(View.TopIndex(), 120);
    // Refresh keeps the top row where it was instead of jumping back to row 0.
    View.Refresh();
    QCOMPARE(View.TopIndex(), 120);
    View.ScrollListTo(5000);   // beyond the rows: nothing moves
    QCOMPARE(View.TopIndex(), 120);
}

void TestEntryLists::refreshNeverMarksChanged()
{
    TInnoScript Doc;
    LoadText(Doc, QString::fromUtf8(AllSections));
    // Runs with both values of the flag, so a refresh can neither set nor clear it.
    for (bool Changed : {false, true}) {
        Doc.SetChanged(Changed);
        for (TPageId Page : ListPages()) {
            TEntryListView View(Page, &Doc);
            View.Refresh();
            QCOMPARE(Doc.Changed(), Changed);
        }
    }
}

void TestEntryLists::selectionAfterShrinkingRefresh()
{
    QString Eight = QStringLiteral("[INI]\n");
    for (int I = 0; I < 8; ++I)
        Eight += QStringLiteral("Filename: f%1.ini; Section: s\n").arg(I);
    TInnoScript Doc;
    LoadText(Doc, Eight);
    // For Files the view is only built and refreshed over a text with no [Files] entries; the
    // selection checks run on the INI page.
    for (TPageId Page : {TPageId::IniFiles, TPageId::Files}) {
        TEntryListView View(Page, &Doc);
        View.Refresh();
        if (Page == TPageId::Files)
            continue;
        View.RestoreItemIndex(7);
        QCOMPARE(View.ItemIndex(), 7);
        QString Five = QStringLiteral("[INI]\n");
        for (int I = 0; I < 5; ++I)
            Five += QStringLiteral("Filename: g%1.ini; Section: s\n").arg(I);
        LoadText(Doc, Five);
        View.Refresh();
        QCOMPARE(View.Model()->rowCount(), 5);
        // The selected index 7 is past the new five rows, so the selection falls back to the last
        // row (4) and its entry is the new g4.ini.
        QCOMPARE(View.SelectedRows(), QList<int>{4});
        QCOMPARE(View.SelectedEntries().first()->GetProperty(QStringLiteral("Filename")), QStringLiteral("g4.ini"));
        LoadText(Doc, QStringLiteral("[INI]\n"));
        View.Refresh();
        // With no rows left there is no selection, and ItemIndex reports -1.
        QVERIFY(!View.HasSelection());
        QCOMPARE(View.ItemIndex(), -1);
    }
}

void TestEntryLists::restoreItemIndex_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("in range") << 5 << 2 << 2;
    // An index past the end selects the last row (5 rows: row 4). -1 stays unselected, and an
    // empty list selects nothing whatever the index.
    QTest::newRow("beyond the end") << 5 << 9 << 4;
    QTest::newRow("no selection stays none") << 5 << -1 << -1;
    QTest::newRow("empty list") << 0 << 3 << -1;
}

void TestEntryLists::restoreItemIndex()
{
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(int, selected);
    QString Text = QStringLiteral("[Registry]\n");
    for (int I = 0; I < rows; ++I)
        Text += QStringLiteral("Root: HKCU; Subkey: k%1\n").arg(I);
    TInnoScript Doc;
    LoadText(Doc, Text);
    TEntryListView View(TPageId::Registry, &Doc);
    View.Refresh();
    // Two rows are selected first, so the check below shows RestoreItemIndex leaves at most one
    // row selected.
    View.SetSelectedRows({0, 1});
    View.RestoreItemIndex(index);
    QCOMPARE(View.ItemIndex(), selected);
    QCOMPARE(View.SelectedRows().size(), selected < 0 ? 0 : 1);
}

void TestEntryLists::externalRefreshLeavesNoDanglingRow()
{
    TInnoScript Doc;
    LoadText(Doc, QStringLiteral("[Types]\nName: a\nName: b\nName: c\n"));
    TEntryListView View(TPageId::Types, &Doc);
    View.Refresh();
    // Someone else refreshes the list after the text lost two entries.
    LoadText(Doc, QStringLiteral("[Types]\nName: x\n"));
    // The list is refreshed directly, not through the view, so the model may still report three
    // rows.
    Doc.Types()->Refresh();
    QCOMPARE(View.Model()->CellText(0, 1), QStringLiteral("x"));
    // Rows past the list's new end give no entry and empty text instead of the entries that were
    // removed.
    QCOMPARE(View.Model()->EntryAt(2), nullptr);
    QCOMPARE(View.Model()->CellText(2, 1), QString());
    View.resize(400, 200);
    View.grab();   // painting the stale rows must not crash
}

void TestEntryLists::mouseBehaviour()
{
    TInnoScript Doc;
    LoadText(Doc, QString::fromUtf8(AllSections));
    TEntryListView View(TPageId::Files, &Doc);
    // The window is wider than the columns, so x = 1900 lies in blank space on row 2.
    View.resize(2000, 300);   // room right of the last column
    View.Refresh();
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    QSignalSpy Clicked(&View, &TEntryListView::entryClicked);
    QSignalSpy Edit(&View, &TEntryListView::editRequested);

    const QRect Row2 = View.visualRect(View.Model()->index(2, 1));
    const QPoint Blank(1900, Row2.center().y());   // beyond the last column
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, Blank);
    // A click in blank space right of the columns still selects that row, emits entryClicked with
    // its entry, and is remembered as the double-click point.
    QCOMPARE(View.SelectedRows(), QList<int>{2});
    QCOMPARE(Clicked.count(), 1);
    QCOMPARE(Clicked.first().first().value<TInnoSectionListItem *>(), View.EntryAt(2));
    QCOMPARE(View.DoubleClickPoint(), Blank);

    // The remembered press reselects its row before the entries are collected.
    View.clearSelection();
    // SelectedEntries first reselects the row of the remembered press and then resets the point to
    // (-1, -1). The second clearSelection therefore leaves nothing selected.
    const QList<TInnoSectionListItem *> Entries = View.SelectedEntries();
    QCOMPARE(Entries, QList<TInnoSectionListItem *>{View.EntryAt(2)});
    QCOMPARE(View.DoubleClickPoint(), QPoint(-1, -1));
    // ... once only.
    View.clearSelection();
    QVERIFY(View.SelectedEntries().isEmpty());

    // A Ctrl press that unselects a row is not replayed.
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, Row2.center());
    // The first click selects row 2, and the Ctrl click then unselects it. That press is not
    // remembered, so nothing comes back.
    QTest::mouseClick(View.viewport(), Qt::LeftButton, Qt::ControlModifier, Row2.center());
    QVERIFY(View.SelectedEntries().isEmpty());

    // A double click and the Return key each emit editRequested once.
    QTest::mouseDClick(View.viewport(), Qt::LeftButton, {}, Row2.center());
    QCOMPARE(Edit.count(), 1);
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_Return);
    QCOMPARE(Edit.count(), 2);
}

void TestEntryLists::selectionModesAndColumns()
{
    TInnoScript Doc;
    for (TPageId Page : ListPages()) {
        const TPageDef &Def = PageDef(Page);
        TEntryListView View(Page, &Doc);
        // Each view takes the page's ListName as its object name, and its selection mode follows
        // MultiSelect.
        QCOMPARE(View.objectName(), QString::fromLatin1(Def.ListName));
        QCOMPARE(View.selectionMode(), Def.MultiSelect ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
        // The icon column is 24 wide. The text columns take their widths from the page table,
        // shifted by one for the icon column.
        QCOMPARE(View.header()->sectionSize(0), 24);
        for (int I = 0; I < Def.Columns.size(); ++I)
            QCOMPARE(View.header()->sectionSize(I + 1), Def.Columns.at(I).Width);
        // Only CustomMessages keeps the default context menu; every other page uses a custom one.
        QCOMPARE(View.contextMenuPolicy(),
                 Page == TPageId::CustomMessages ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
    }
}

void TestEntryLists::listFontSize()
{
    TInnoScript Doc;
    QList<TEntryListView *> Views;
    QWidget Host;
    for (TPageId Page : ListPages())
        Views.append(new TEntryListView(Page, &Doc, &Host));
    QCOMPARE(Views.size(), 14);
    // Sets a larger size and then a smaller one, so a size change is seen in both directions on
    // the view and on its header.
    for (int Size : {12, 8}) {
        for (TEntryListView *V : Views)
            V->SetListFontSize(Size);
        for (TEntryListView *V : Views) {
            QCOMPARE(V->font().pointSize(), Size);
            QCOMPARE(V->header()->font().pointSize(), Size);
        }
    }
}

void TestEntryLists::fileIcons()
{
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    // A real two-image icon file.
    QImage Small(16, 16, QImage::Format_ARGB32), Large(32, 32, QImage::Format_ARGB32);
    Small.fill(Qt::red);
    Large.fill(Qt::blue);
    const QString Ico = Dir.filePath(QStringLiteral("two.ico"));
    // Only the 32-pixel image is saved, so the file holds one image, and LoadFileIcons returns
    // exactly one pixmap of that size.
    QVERIFY(Large.save(Ico, "ICO"));
    const QList<QPixmap> One = LoadFileIcons(Ico);
    QCOMPARE(One.size(), 1);
    QCOMPARE(One.first().size(), QSize(32, 32));
    // Not an icon file: no icons, no crash.
    const QString Bad = Dir.filePath(QStringLiteral("bad.ico"));
    QFile F(Bad);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("not an icon at all");
    F.close();
    QVERIFY(LoadFileIcons(Bad).isEmpty());
    // A file that is not an icon gives no pixmaps from LoadFileIcons, but GetFileIcon still
    // returns a fallback icon.
    QVERIFY(!GetFileIcon(Bad).isNull());
    // Any other file: one icon.
    QCOMPARE(LoadFileIcons(QStringLiteral("readme.txt")).size(), 1);

    for (const char *Name : {"a.txt", "b.exe", "c.dll", "d.zzq", "noext", "x.sql", "default.file"})
        QVERIFY2(!GetFileIcon(QString::fromLatin1(Name)).isNull(), Name);
    // Entry icons exist for indexes 0 to 8; index 9 gives a null icon.
    for (int I = 0; I <= 8; ++I)
        QVERIFY(!EntryIcon(I).isNull());
    QVERIFY(EntryIcon(9).isNull());

    // Windows programs: their own group icons; a fake or cut-off one falls back.
    const QString Fake = Dir.filePath(QStringLiteral("fake.exe"));
    QFile FakeFile(Fake);
    QVERIFY(FakeFile.open(QIODevice::WriteOnly));
    // An "MZ" header followed by filler bytes: GetFileIcon falls back to an icon, and
    // LoadFileIcons still gives one pixmap.
    FakeFile.write(QByteArray("MZ") + QByteArray(200, '\xff'));
    FakeFile.close();
    QVERIFY(!GetFileIcon(Fake).isNull());
    QCOMPARE(LoadFileIcons(Fake).size(), 1);
    const QString Real = QStringLiteral(SARVEL_SOURCE_DIR "/third_party/innosetup/node_modules/innosetup/bin/Compil32.exe");
    // Runs only when the real program is present in the source tree; the first pixmap is saved
    // beside the screenshots.
    if (QFileInfo::exists(Real)) {
        const QList<QPixmap> Own = LoadFileIcons(Real);
        QVERIFY(!Own.isEmpty());
        QCOMPARE(Own.first().size(), QSize(32, 32));
        QVERIFY(!GetFileIcon(Real).availableSizes().isEmpty());
        // Its own picture, not the standard application icon.
        QVERIFY(GetFileIcon(Real).pixmap(16, 16).toImage() != GetFileIcon(Fake).pixmap(16, 16).toImage());
        QVERIFY(QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots")));
        QVERIFY(Own.first().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/icon_Compil32.png")));
        // Cut off in the middle of its resources: no crash, still an icon.
        QFile In(Real);
        QVERIFY(In.open(QIODevice::ReadOnly));
        const QString Cut = Dir.filePath(QStringLiteral("cut.exe"));
        QFile Out(Cut);
        QVERIFY(Out.open(QIODevice::WriteOnly));
        // Copies the first two thirds of the program, so its resources are cut off partway.
        Out.write(In.read(In.size() * 2 / 3));
        Out.close();
        QVERIFY(!GetFileIcon(Cut).isNull());
        LoadFileIcons(Cut);
    }

    // [Files] sources are resolved against the document's folder.
    TInnoScript Doc;
    Doc.SetBaseDir(Dir.path());
    LoadText(Doc, QStringLiteral("[Files]\nSource: two.ico\n[Dirs]\nName: {app}\\x\n"));
    // Refreshes both lists, so Items(0) exists in [Files] and in [Dirs].
    Doc.RefreshFilesAndDirs();
    const QIcon Own = LoadIcon(Doc.ScriptFiles()->Items(0), &Doc);
    // The relative source two.ico is found under the base directory. The centre pixel is blue, so
    // the saved icon was loaded and not a fallback.
    QCOMPARE(Own.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
    // Directory entries get exactly the shared folder icon, with the same cache key.
    QCOMPARE(LoadIcon(Doc.ScriptDirs()->Items(0), &Doc).cacheKey(), FolderIcon().cacheKey());
}

void TestEntryLists::screenshots()
{
    const QString Demo = QStringLiteral(SARVEL_SOURCE_DIR "/examples/Demo/Demo.iss");
    TInnoScript Doc;
    QString Error;
    // The test is skipped, not failed, when the demo script is missing or does not load.
    if (!QFileInfo::exists(Demo) || !Doc.LoadFromFile(Demo, &Error))
        QSKIP("demo script missing");
    // The demo has no [Messages] or [InstallDelete]; add a few so every page shows rows.
    Doc.SetText(Doc.Text() + QStringLiteral("\n[Messages]\nWelcomeLabel1=欢迎使用 [name] 安装向导\n"
                                            "english.ButtonNext=&Next >\n[InstallDelete]\nType: files; "
                                            "Name: \"{app}\\old.log\"\n"));
    Doc.SetChanged(false);
    const QString OutDir = QStringLiteral(SARVEL_BINARY_DIR "/screenshots");
    QVERIFY(QDir().mkpath(OutDir));
    for (TPageId Page : ListPages()) {
        // Each list page is shown at a fixed size and saved as page_<Name>.png under the build's
        // screenshots folder. Every page must have at least one row.
        TListPage P(Page, &Doc, nullptr);
        P.resize(900, 320);
        P.Refresh();
        P.show();
        QVERIFY(QTest::qWaitForWindowExposed(&P));
        QVERIFY(P.ListView()->Model()->rowCount() > 0);
        const QString File = OutDir + QStringLiteral("/page_%1.png").arg(QString::fromLatin1(PageDef(Page).Name));
        QVERIFY(P.grab().save(File));
    }
    // Building, refreshing and grabbing every page must leave the document unchanged.
    QVERIFY(!Doc.Changed());
}

// QTEST_MAIN gives a full application, which the widget tests need.
QTEST_MAIN(TestEntryLists)
#include "tst_EntryLists.moc"
