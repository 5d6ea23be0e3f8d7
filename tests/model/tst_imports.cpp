// Entries made in bulk: folder drops, .reg and INI imports, legacy settings,
// shortcuts, source path conversion and verification.
#include "FifoFile.h"
#include "InnoIniFile.h"
#include "InnoScript.h"
#include "ModelImports.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates any missing parent folders, then writes the bytes; an existing file is truncated. The
// one-byte default is for tests that only need the file to exist.
bool writeFile(const QString &APath, const QByteArray &AData = QByteArray("x"))
{
    // The result of mkpath is not checked here: if the folder cannot be made, the open below fails
    // and the caller sees false.
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    // True only when the open succeeded and every byte was written, so a short write also counts
    // as failure.
    return f.open(QIODevice::WriteOnly) && f.write(AData) == AData.size();
}

QString fixture(const char *AName)
{
    // SARVEL_SOURCE_DIR has to expand to a string literal, because it is joined to the next
    // literal by adjacent-literal concatenation inside QStringLiteral; the fixture name is
    // appended as Latin-1.
    return QStringLiteral(SARVEL_SOURCE_DIR "/tests/model/fixtures/imports/") + QLatin1String(AName);
}

// A whole document as written: every line closed by CR LF.
QString text(const QStringList &ALines)
{
    QString t;
    // The last line is closed too, so text({"a", ""}) gives "a\r\n\r\n"; an empty item stands for
    // a blank line.
    for (const QString &line : ALines)
        t += line + QStringLiteral("\r\n");
    return t;
}

// The [Dirs] names and the [Files] "Source|DestDir" pairs, with the temporary
// folder written as "<tmp>".
void entriesOf(TInnoScript &AScript, const QString &ATmp, QStringList &ADirs, QStringList &AFiles)
{
    // The lists are rebuilt from the script text before they are read, so entries added as text
    // since the last refresh are counted.
    AScript.RefreshFilesAndDirs();
    ADirs.clear();
    AFiles.clear();
    for (int i = 0; i < AScript.ScriptDirs()->Count(); ++i)
        ADirs << AScript.ScriptDirs()->Items(i)->Name();
    for (int i = 0; i < AScript.ScriptFiles()->Count(); ++i) {
        const TInnoScriptFile *f = AScript.ScriptFiles()->Items(i);
        // The replace works on a copy of Source, and every occurrence of the temporary path is
        // replaced; for example "/tmp/q/src/MyApp/a.txt" with DestDir "{app}\MyApp\" becomes
        // "<tmp>/src/MyApp/a.txt|{app}\MyApp\".
        AFiles << QString(f->Source()).replace(ATmp, QStringLiteral("<tmp>")) + u'|' + f->DestDir();
    }
}

} // namespace

// Folder walks and drops read one shared tree that initTestCase builds in FTree. Tests that have
// to make odd names, pipes or scripts of their own use a QTemporaryDir local to the test, so the
// shared tree stays the same for every test.
class TestImports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Each matching name is tested against the pattern list; the rows fix that "*.*" also matches
    // names without a dot, that an empty or blank list matches everything, that case is ignored,
    // that ';' separates patterns with blanks around them dropped, that '?' needs exactly one
    // character and that '[' is an ordinary character.
    void wildcard_data();
    void wildcard();
    void addDirectory_data();
    void addDirectory();
    void folderLinkedBackIsWalkedOnce();
    void dropFiles();
    void cancelledPlanAddsNothing();
    void namesWithLineBreaksAreRefused_data();
    void namesWithLineBreaksAreRefused();

    void regRoot_data();
    void regRoot();
    void regValues_data();
    void regValues();
    void regFixture_data();
    void regFixture();
    void regUnreadableFileStops();
    void regMalformedSaysWhatItSkipped_data();
    void regMalformedSaysWhatItSkipped();

    void iniImport();
    void pipesAreNeverRead_data();
    void pipesAreNeverRead();
    void hugeOrPipeFileIsRefused_data();
    void hugeOrPipeFileIsRefused();
    void legacySettings_data();
    void legacySettings();
    void uninstallIcon_data();
    void uninstallIcon();
    void internetShortcut();
    void convertSources();
    void convertLeavesNonLocalSources_data();
    void convertLeavesNonLocalSources();
    void relativePathsSetting();
    void verifyFiles();

private:
    // Removed with everything in it when the test object is destroyed; it holds the tree written
    // by initTestCase.
    QTemporaryDir FTree;
    // FTree's path, cached for building paths and for turning sources into "<tmp>" form in
    // entriesOf.
    QString FTmp;
};

void TestImports::initTestCase()
{
    QVERIFY(FTree.isValid());
    FTmp = FTree.path();
    const QString app = FTmp + QStringLiteral("/src/MyApp/");
    // The tree holds four root files, a two-level doc folder, a hidden folder and an alpha folder.
    // The expected lists in addDirectory_data never name .hidden, so the walk passes it over, and
    // they order names without regard to case (c.dat before README, alpha before Beta).
    for (const char *f : {"a.txt", "b.ini", "c.dat", "README", "doc/b.txt", "doc/sub/c.txt",
                          ".hidden/x.txt", "alpha/z.txt"})
        QVERIFY(writeFile(app + QLatin1String(f)));
    // Beta holds no files but still gets its own [Dirs] entry in the "everything" row, so empty
    // folders are kept.
    QVERIFY(QDir().mkpath(app + QStringLiteral("Beta")));
    // This folder name has a brace in it, for the constant-escaping check in dropFiles.
    QVERIFY(writeFile(FTmp + QStringLiteral("/src/My{X}/f.txt")));
}

void TestImports::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star dot star, no dot") << "README" << "*.*" << true;
    QTest::newRow("empty wildcard") << "README" << "" << true;
    QTest::newRow("blank patterns") << "a.txt" << " ; ;" << true;
    QTest::newRow("extension, any case") << "A.TXT" << "*.txt" << true;
    QTest::newRow("other extension") << "a.ini" << "*.txt" << false;
    QTest::newRow("second of two") << "a.ini" << "*.txt; *.ini" << true;
    QTest::newRow("question mark") << "ab.txt" << "a?.txt" << true;
    QTest::newRow("question mark needs a char") << "a.txt" << "a?.txt" << false;
    QTest::newRow("prefix star") << "setup.exe" << "set*" << true;
    QTest::newRow("bracket is literal") << "a[1].txt" << "a[1].*" << true;
    QTest::newRow("no dot with .*") << "Makefile" << "Make*.*" << true;
}

void TestImports::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, wildcard);
    QFETCH(bool, matches);
    QCOMPARE(MatchesWildcard(name, wildcard), matches);
}

void TestImports::addDirectory_data()
{
    QTest::addColumn<bool>("addDirs");
    QTest::addColumn<bool>("addSubDirs");
    QTest::addColumn<bool>("addFiles");
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QStringList>("files");

    // The dropped folder itself becomes the first [Dirs] entry, named "{app}\" plus its last path
    // element, and subfolders follow in the same case-blind order as the files.
    const QStringList allDirs = {"{app}\\MyApp", "{app}\\MyApp\\alpha", "{app}\\MyApp\\Beta",
                                 "{app}\\MyApp\\doc", "{app}\\MyApp\\doc\\sub"};
    // DestDir always ends in a backslash here, while Source keeps the forward slashes of the path
    // that was given.
    const QStringList rootFiles = {"<tmp>/src/MyApp/a.txt|{app}\\MyApp\\",
                                   "<tmp>/src/MyApp/b.ini|{app}\\MyApp\\",
                                   "<tmp>/src/MyApp/c.dat|{app}\\MyApp\\",
                                   "<tmp>/src/MyApp/README|{app}\\MyApp\\"};
    const QStringList subFiles = {"<tmp>/src/MyApp/alpha/z.txt|{app}\\MyApp\\alpha\\",
                                  "<tmp>/src/MyApp/doc/b.txt|{app}\\MyApp\\doc\\",
                                  "<tmp>/src/MyApp/doc/sub/c.txt|{app}\\MyApp\\doc\\sub\\"};

    QTest::newRow("everything") << true << true << true << "*.*" << allDirs << rootFiles + subFiles;
    QTest::newRow("no subfolders") << true << false << true << "*.*"
                                   << QStringList{"{app}\\MyApp"} << rootFiles;
    // rootFiles[0] and [1] are a.txt and b.ini; c.dat and README match neither pattern, and every
    // file below the root is a .txt.
    QTest::newRow("two patterns") << true << true << true << "*.txt;*.ini" << allDirs
                                  << QStringList{rootFiles[0], rootFiles[1]} + subFiles;
    QTest::newRow("empty wildcard is all") << true << false << true << "" << QStringList{"{app}\\MyApp"}
                                           << rootFiles;
    // With AddDirs off but AddSubDirs on, the subfolders are still listed and only the root entry
    // is dropped, which is why mid(1) is used.
    QTest::newRow("subfolders without the root") << false << true << false << "*.*" << allDirs.mid(1)
                                                 << QStringList();
    // With both folder options off, only the matching files directly in the root are added.
    QTest::newRow("files only") << false << false << true << "*.dat" << QStringList()
                                << QStringList{rootFiles[2]};
}

void TestImports::addDirectory()
{
    QFETCH(bool, addDirs);
    QFETCH(bool, addSubDirs);
    QFETCH(bool, addFiles);
    QFETCH(QString, wildcard);
    QFETCH(QStringList, dirs);
    QFETCH(QStringList, files);

    TInnoScript script;
    // The script already has a [Setup] section, so the new sections are appended after it and not
    // made at the top.
    script.SetText(QStringLiteral("[Setup]\r\nAppName=x\r\n"));
    TAddDirectoryOptions options;
    options.AddDirs = addDirs;
    options.AddSubDirs = addSubDirs;
    options.AddFiles = addFiles;
    options.Wildcard = wildcard;
    // The folder path is passed without a trailing slash.
    AddDirectory(script, FTmp + QStringLiteral("/src/MyApp"), options);

    QStringList gotDirs, gotFiles;
    entriesOf(script, FTmp, gotDirs, gotFiles);
    QCOMPARE(gotDirs, dirs);
    QCOMPARE(gotFiles, files);
    // [Dirs] entries are added before the [Files] entries of the same drop.
    if (!dirs.isEmpty() && !files.isEmpty())
        QVERIFY(script.ScriptDirs()->StartLine() < script.ScriptFiles()->StartLine());
}

// Root/sub/back is a symbolic link back to Root, so following it would walk Root again with no
// end. The result lists each real folder once, each ending in '/'.
void TestImports::folderLinkedBackIsWalkedOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("Root/sub/f.txt")));
    QVERIFY(QFile::link(dir.filePath("Root"), dir.filePath("Root/sub/back")));
    const QStringList tree = CollectFolderTree(dir.filePath("Root"));
    QCOMPARE(tree, QStringList({dir.filePath("Root/"), dir.filePath("Root/sub/")}));
}

void TestImports::dropFiles()
{
    TInnoScript script;
    QStringList asked;
    const QString other = FTmp + QStringLiteral("/src/MyApp/doc");
    // Two of the four dropped paths are folders, and the options callback is asked once for each.
    // It may edit the options; a false return skips only that folder. The missing file is still
    // added, so a drop does not check that a file exists.
    DropFiles(script,
              {FTmp + QStringLiteral("/src/MyApp/c.dat"), FTmp + QStringLiteral("/src/MyApp"), other,
               FTmp + QStringLiteral("/missing.bin")},
              [&](const QString &AFolder, TAddDirectoryOptions &AOptions) {
                  asked << AFolder;
                  AOptions.AddSubDirs = false;
                  AOptions.Wildcard = QStringLiteral("*.txt");
                  return AFolder != other;   // the second folder's dialog is cancelled
              });
    QCOMPARE(asked.size(), 2);
    QStringList dirs, files;
    entriesOf(script, FTmp, dirs, files);
    QCOMPARE(dirs, QStringList{"{app}\\MyApp"});
    // Entries keep the drop order. A loose file gets DestDir "{app}" without a trailing backslash,
    // and only a.txt comes from the folder because subfolders were turned off and only *.txt was
    // allowed.
    QCOMPARE(files, QStringList({"<tmp>/src/MyApp/c.dat|{app}", "<tmp>/src/MyApp/a.txt|{app}\\MyApp\\",
                                 "<tmp>/missing.bin|{app}"}));

    // A brace in a folder name is not the start of a constant.
    TInnoScript braces;
    TAddDirectoryOptions options;
    // With default options the folder and its file are both added. The expected text shows '{'
    // doubled in Name and DestDir, where the script would read it as a constant, but left single
    // in Source.
    AddDirectory(braces, FTmp + QStringLiteral("/src/My{X}"), options);
    // Each entry was the script's last line when added, and adding trims the script's end.
    QCOMPARE(braces.Text(), text({"[Dirs]", "Name: {app}\\My{{X}; ", "", "[Files]",
                                  "Source: " + FTmp + "/src/My{X}/f.txt; DestDir: {app}\\My{{X}\\; "}));

    TInnoScript inserted;
    // The returned list of refused paths is ignored here. The path with a space is written in
    // quotes and the other is not, and the [Files] section is made because the script was empty.
    AddMultipleFiles(inserted, {QStringLiteral("/x/My File.iss"), QStringLiteral("/y/b.txt")});
    QCOMPARE(inserted.Text(),
             text({"[Files]", "Source: \"/x/My File.iss\"; DestDir: {app}; ", "Source: /y/b.txt; DestDir: {app}; "}));
}

// A file or folder name with a line break would write a second script line (one
// the preprocessor might run); such names are refused and reported, the rest added.
void TestImports::namesWithLineBreaksAreRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("files");     // made below the temporary folder
    QTest::addColumn<QString>("dropped");       // relative to it
    QTest::addColumn<QStringList>("added");     // [Files] sources, relative
    QTest::addColumn<QStringList>("refused");   // relative
    // The name holds a line break followed by "#!", text that must never reach a line of the
    // script.
    const QString injected = QStringLiteral("a\n#!Exec('rm')");
    QTest::newRow("dropped file") << "drop" << QStringList{injected, "ok.txt"} << injected << QStringList()
                                  << QStringList{injected};
    QTest::newRow("file in a dropped folder")
        << "drop" << QStringList{"tree/ok.txt", "tree/b\rc.txt"} << "tree" << QStringList{"tree/ok.txt"}
        << QStringList{"tree/b\rc.txt"};
    // Only the folder with the break is reported, with a trailing '/'; nothing inside it, even
    // deeper down, is listed or reported on its own.
    QTest::newRow("folder in a dropped folder, refused once")
        << "drop" << QStringList{"tree/ok.txt", "tree/sub\ndir/x.txt", "tree/sub\ndir/deeper/y.txt"} << "tree"
        << QStringList{"tree/ok.txt"} << QStringList{"tree/sub\ndir/"};
    QTest::newRow("inserted file") << "insert" << QStringList{injected, "ok.txt"} << injected << QStringList()
                                   << QStringList{injected};
    QTest::newRow("imported INI file") << "ini" << QStringList{"x\n.ini"} << "x\n.ini" << QStringList()
                                       << QStringList{"x\n.ini"};
}

void TestImports::namesWithLineBreaksAreRefused()
{
    QFETCH(QString, how);
    QFETCH(QStringList, files);
    QFETCH(QString, dropped);
    QFETCH(QStringList, added);
    QFETCH(QStringList, refused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The trailing '/' lets mid(root.size()) turn a full path into the relative names used by the
    // rows.
    const QString root = dir.path() + u'/';
    for (const QString &f : std::as_const(files))
        QVERIFY(writeFile(root + f, "[Main]\r\nA=1\r\n"));
    TInnoScript script;
    QStringList refusedPaths;
    if (how == QLatin1String("drop")) {
        TAddDirectoryPlan plan;
        // Every folder is accepted with default options; the plan is made first and applied by
        // AddPlan, and the refused names are carried in plan.Refused.
        QVERIFY(PlanDropFiles(script, {root + dropped}, [](const QString &, TAddDirectoryOptions &) { return true; },
                              plan));
        AddPlan(script, plan);
        refusedPaths = plan.Refused;
    } else if (how == QLatin1String("insert")) {
        refusedPaths = AddMultipleFiles(script, {root + dropped, root + QStringLiteral("ok.txt")});
        // The "insert" rows list no added file, because ok.txt only reaches the script when it is
        // passed explicitly here.
        added = QStringList{"ok.txt"};
    } else {
        QString error;
        // -1 means the file was refused; the error shows the line break as the two characters
        // backslash and n, not as a real break.
        QCOMPARE(ImportIniFile(script, root + dropped, &error), -1);
        QVERIFY(error.contains(QStringLiteral("x\\n.ini")));
        refusedPaths = QStringList{root + dropped};
    }
    for (QString &path : refusedPaths)
        path = QDir::fromNativeSeparators(path).mid(root.size());
    QCOMPARE(refusedPaths, refused);
    QStringList sources;
    script.RefreshFilesAndDirs();
    for (int i = 0; i < script.ScriptFiles()->Count(); ++i)
        sources << QDir::fromNativeSeparators(script.ScriptFiles()->Items(i)->Source()).mid(root.size());
    QCOMPARE(sources, added);
    // Every line of the script is what it was made to be: no line came out of a name.
    for (const QString &line : script.Script().ToStringList())
        QVERIFY2(!line.contains(QStringLiteral("#!")) && !InnoHasControlChars(line), qPrintable(line));
    if (!refused.isEmpty()) {
        // The message must show the first refused name with its breaks written as \n and \r, and
        // once its own CR and LF line breaks are removed no control character may be left in it.
        const QString text = RefusedNamesText(refused, 40);
        QVERIFY(text.contains(QString(refused.first()).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"))));
        QVERIFY(!InnoHasControlChars(QString(text).remove(u'\r').remove(u'\n')));
    }
}

void TestImports::cancelledPlanAddsNothing()
{
    // A cancel while the tree is walked and one while its files are listed: the plan
    // says so and nothing reaches the document.
    for (int cancelAt : {1, 3}) {
        TInnoScript script;
        int calls = 0;
        TAddDirectoryPlan plan;
        const bool done = PlanDropFiles(
            script, {FTmp + QStringLiteral("/src/x.bin"), FTmp + QStringLiteral("/src/MyApp")},
            [](const QString &, TAddDirectoryOptions &) { return true; }, plan,
            [&](int, int) { return ++calls < cancelAt; });
        QVERIFY(!done);
        QCOMPARE(calls, cancelAt);
        // x.bin, planned before the folder, is not written either, so a cancelled plan adds no
        // entry at all.
        QVERIFY(!script.HasSection(QStringLiteral("[Files]")));
    }
    // Without a cancel the progress ends at the tree's size and the plan is the drop's.
    TInnoScript script;
    TAddDirectoryPlan plan;
    QList<QPair<int, int>> seen;
    // An empty options callback is passed, and the folder is still planned with default options,
    // as the [Dirs] check below shows.
    QVERIFY(PlanDropFiles(script, {FTmp + QStringLiteral("/src/MyApp")}, {}, plan, [&](int ADone, int ATotal) {
        seen.append({ADone, ATotal});
        return true;
    }));
    QVERIFY(!seen.isEmpty());
    // The last report has done equal to total.
    QCOMPARE(seen.last().first, seen.last().second);
    AddPlan(script, plan);
    QStringList dirs, files;
    entriesOf(script, FTmp, dirs, files);
    QCOMPARE(dirs.first(), QStringLiteral("{app}\\MyApp"));
    // Each planned file becomes exactly one [Files] entry.
    QCOMPARE(files.size(), plan.Files.size());
}

void TestImports::regRoot_data()
{
    // Each full hive name maps to its short root regardless of case, and a leading '-' still
    // yields the root. For a key that names two hives, the expected root is HKLM even though HKCR
    // also appears. A key with no hive gives an empty string.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("root");

    QTest::newRow("current user") << "HKEY_CURRENT_USER\\Software\\Vendor" << "HKCU";
    QTest::newRow("classes") << "HKEY_CLASSES_ROOT\\.txt" << "HKCR";
    QTest::newRow("machine, any case") << "hkey_local_machine\\SOFTWARE" << "HKLM";
    QTest::newRow("users") << "HKEY_USERS\\.DEFAULT" << "HKU";
    QTest::newRow("config") << "HKEY_CURRENT_CONFIG\\System" << "HKCC";
    QTest::newRow("deleted key") << "-HKEY_CURRENT_USER\\Software\\Old" << "HKCU";
    QTest::newRow("last in table order wins") << "HKEY_LOCAL_MACHINE\\HKEY_CLASSES_ROOT" << "HKLM";
    QTest::newRow("no root") << "Software\\Vendor" << "";
}

void TestImports::regRoot()
{
    QFETCH(QString, key);
    QFETCH(QString, root);
    QCOMPARE(RegRootOfKey(key), root);
}

void TestImports::regValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");

    // Expected data for each line: escapes are undone and the '@' default value gets an empty
    // name, while a quoted "@" stays a name. Dword and qword data keep their hex digits behind
    // '$', and plain hex becomes space-separated bytes. Text kinds whose byte count is odd stay
    // binary, and braces are doubled so they are not read as constants.
    QTest::newRow("string, escapes undone") << R"("Path"="C:\\Tools")" << "Path" << "string" << R"(C:\Tools)";
    QTest::newRow("escaped quote") << R"("Q"="a \"b\"")" << "Q" << "string" << R"(a "b")";
    QTest::newRow("default value") << R"(@="text")" << "" << "string" << "text";
    QTest::newRow("quoted at sign is a name") << R"("@"="text")" << "@" << "string" << "text";
    QTest::newRow("dword is hex") << "\"Size\"=dword:00000010" << "Size" << "dword" << "$00000010";
    QTest::newRow("dword any case") << "\"Size\"=DWORD:0000001f" << "Size" << "dword" << "$0000001f";
    QTest::newRow("qword") << "\"Q\"=qword:0000000000000010" << "Q" << "qword" << "$0000000000000010";
    QTest::newRow("binary") << "\"B\"=hex:00,ff,12" << "B" << "binary" << "00 ff 12";
    QTest::newRow("expandsz as text") << "\"E\"=hex(2):25,00,41,00,25,00,00,00" << "E" << "expandsz" << "%A%";
    QTest::newRow("multisz with breaks") << "\"M\"=hex(7):61,00,00,00,62,00,00,00,00,00" << "M" << "multisz"
                                         << "a{break}b";
    QTest::newRow("odd byte count kept as bytes") << "\"E\"=hex(2):25,00,41" << "E" << "binary" << "25 00 41";
    // The four bytes are taken lowest first as one dword, as the expected $00000010 shows.
    QTest::newRow("dword as hex(4)") << "\"D\"=hex(4):10,00,00,00" << "D" << "dword" << "$00000010";
    QTest::newRow("quoted data that looks like a kind") << R"("S"="dword:1")" << "S" << "string" << "dword:1";
    QTest::newRow("braces are not constants") << R"("{x}"="{GUID}")" << "{{x}" << "string" << "{{GUID}";
    QTest::newRow("equals sign in a name") << R"("a=b"="c=d")" << "a=b" << "string" << "c=d";
    QTest::newRow("blanks around") << "  \"N\"  =  \"v\"  " << "N" << "string" << "v";
}

void TestImports::regValues()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, data);
    const QList<TRegImportValue> values =
        ParseRegText(QStringLiteral("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\V]\r\n") + line + u'\n');
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0].ValueName, name);
    QCOMPARE(values[0].ValueType, type);
    QCOMPARE(values[0].ValueData, data);
}

void TestImports::regFixture_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("utf-8") << "UTF-8";
    QTest::newRow("utf-16 as exported") << "UTF-16LE";
    QTest::newRow("lf line breaks") << "LF";
}

void TestImports::regFixture()
{
    QFETCH(QString, encoding);
    QFile in(fixture("vendor.reg"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The fixture's text is re-encoded as UTF-16LE with a BOM; the LF row instead replaces each CR
    // LF with LF.
    if (encoding == QLatin1String("UTF-16LE")) {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        bytes = enc.encode(QString::fromUtf8(bytes));
    } else if (encoding == QLatin1String("LF")) {
        bytes.replace("\r\n", "\n");
    }
    // The name has a space and an upper-case .REG extension.
    const QString file = dir.filePath("Vendor Export.REG");
    QVERIFY(writeFile(file, bytes));

    TInnoScript script;
    // The text has no closing line break; the expected output puts a blank line before the new
    // [Registry] section.
    script.SetText(QStringLiteral("[Setup]\r\nAppName=x"));
    QString error;
    int added = 0;
    // notes.txt is never written, yet the import succeeds. Compare regUnreadableFileStops, where a
    // missing .reg stops the import: paths that do not end in .reg are passed over without being
    // opened.
    QVERIFY(ImportRegFiles(script, {file, dir.filePath("notes.txt")}, error, &added));
    QCOMPARE(added, 9);
    // In each line the fields come as Root, SubKey, ValueName, ValueData, ValueType. The default
    // value omits ValueName, and data with spaces is quoted with inner quotes doubled ("Say
    // ""hi"""). Braces in subkeys are doubled.
    const QStringList expected = {
        R"(Root: HKCU; SubKey: Software\Vendor; ValueData: "Default text"; ValueType: string; )",
        R"(Root: HKCU; SubKey: Software\Vendor; ValueName: Path; ValueData: C:\Tools; ValueType: string; )",
        R"(Root: HKCU; SubKey: Software\Vendor; ValueName: Size; ValueData: $00000010; ValueType: dword; )",
        R"(Root: HKCU; SubKey: Software\Vendor; ValueName: Expand; ValueData: %SystemRoot%\a; ValueType: expandsz; )",
        R"(Root: HKCU; SubKey: Software\Vendor; ValueName: Quote; ValueData: "Say ""hi"""; ValueType: string; )",
        R"(Root: HKCU; SubKey: Software\Vendor; ValueName: Bin; ValueData: "01 02 ff"; ValueType: binary; )",
        R"(Root: HKLM; SubKey: SOFTWARE\Classes\CLSID\{{0000-1111}; ValueName: Multi; ValueData: a{break}b; ValueType: multisz; )",
        R"(Root: HKLM; SubKey: SOFTWARE\Classes\CLSID\{{0000-1111}; ValueName: Big; ValueData: $0000000000000100; ValueType: qword; )",
        R"(Root: HKLM; SubKey: SOFTWARE\Classes\CLSID\{{0000-1111}; ValueName: a=b; ValueData: x=y; ValueType: string; )",
    };
    QCOMPARE(script.Text(), text(QStringList{"[Setup]", "AppName=x", "", "[Registry]"} + expected));
    // The entries read back through the list with their values unquoted.
    script.RegistryEntries()->Refresh();
    QCOMPARE(script.RegistryEntries()->Count(), 9);
    // Item 4 is the Quote entry; reading it back strips the outer quotes and halves the doubled
    // ones.
    QCOMPARE(script.RegistryEntries()->Items(4)->ValueData(), QStringLiteral("Say \"hi\""));
}

void TestImports::regUnreadableFileStops()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("a.reg"), "REGEDIT4\r\n[HKEY_USERS\\x]\r\n\"v\"=\"1\"\r\n"));
    QVERIFY(writeFile(dir.filePath("c.reg"), "REGEDIT4\r\n[HKEY_USERS\\y]\r\n\"w\"=\"2\"\r\n"));
    TInnoScript script;
    QString error;
    int added = -1;
    // The middle file does not exist: a.reg is already imported when it is reached, so added is 1,
    // and c.reg is never read.
    QVERIFY(!ImportRegFiles(script, {dir.filePath("a.reg"), dir.filePath("missing.reg"), dir.filePath("c.reg")},
                            error, &added));
    QVERIFY(!error.isEmpty());
    QCOMPARE(added, 1);
    QCOMPARE(script.Text(), text({"[Registry]", "Root: HKU; SubKey: x; ValueName: v; ValueData: 1; ValueType: string; "}));
}

void TestImports::regMalformedSaysWhatItSkipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("imported");   // value names
    QTest::addColumn<QStringList>("skipped");

    // The header uses the version 5 form, not REGEDIT4, and both are accepted.
    const QString head = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n");
    // Each skipped line is reported verbatim without its line break, while good lines around it
    // are still imported.
    QTest::newRow("line without =") << head + "\"ok\"=\"1\"\r\ngarbage line\r\n\"b\"=\"2\""
                                    << QStringList{"ok", "b"} << QStringList{"garbage line"};
    // Its values would otherwise land under the key before it.
    QTest::newRow("key line cut short") << head + "\"a\"=\"1\"\r\n[HKEY_CURRENT_USER\\B\r\n\"b\"=\"2\""
                                        << QStringList{"a"}
                                        << QStringList{"[HKEY_CURRENT_USER\\B", "\"b\"=\"2\""};
    // Value deletions ("=-") and key deletions are skipped, and so is every value under a deleted
    // key.
    QTest::newRow("deletions") << head + "\"gone\"=-\r\n[-HKEY_CURRENT_USER\\Old]\r\n\"x\"=\"1\""
                               << QStringList{}
                               << QStringList{"\"gone\"=-", "[-HKEY_CURRENT_USER\\Old]", "\"x\"=\"1\""};
    // A value without data and one without a name are both skipped; @="d" is imported with an
    // empty name.
    QTest::newRow("no data, no name") << head + "\"n\"=\r\n=\"v\"\r\n@=\"d\"" << QStringList{""}
                                      << QStringList{"\"n\"=", "=\"v\""};
    QTest::newRow("second header line") << "REGEDIT4\r\nstray\r\n[HKEY_USERS\\x]\r\n\"v\"=\"1\""
                                        << QStringList{"v"} << QStringList{"stray"};
    // For this input the rows expect nothing imported and nothing reported.
    QTest::newRow("binary noise") << QString::fromLatin1("\x01\x02\xff\x00zz") << QStringList{} << QStringList{};
}

void TestImports::regMalformedSaysWhatItSkipped()
{
    QFETCH(QString, text);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, skipped);
    QStringList reported;
    QStringList names;
    // The optional second argument collects the skipped lines in the order they appear.
    for (const TRegImportValue &v : ParseRegText(text, &reported))
        names << v.ValueName;
    QCOMPARE(names, imported);
    QCOMPARE(reported, skipped);
}

void TestImports::iniImport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("app.ini");
    // The comment line and blank lines give no entries. Blanks around '=' are dropped ("A = 1"
    // becomes key A, value 1), and an empty value still makes an entry.
    QVERIFY(writeFile(file, "; settings\r\n[Main]\r\nA = 1\r\nB=two words\r\n\r\n[Other]\r\nC=3\r\nD=\r\n"));
    TInnoScript script;
    // The return value is the number of entries added, 4 here.
    QCOMPARE(ImportIniFile(script, file), 4);
    script.IniEntries()->Refresh();
    QCOMPARE(script.IniEntries()->Count(), 4);
    const QStringList keys = {"Main/A/1", "Main/B/two words", "Other/C/3", "Other/D/"};
    for (int i = 0; i < 4; ++i) {
        const TInnoScriptIniEntry *e = script.IniEntries()->Items(i);
        // Filename is the full path of the imported file.
        QCOMPARE(e->Filename(), file);
        QCOMPARE(e->Section() + u'/' + e->Key() + u'/' + e->StringValue(), keys[i]);
    }
    // "two words" is quoted because it has a space, and D has no String field because its value is
    // empty.
    QCOMPARE(script.Text(), text({"[Ini]", "Filename: " + file + "; Section: Main; Key: A; String: 1; ",
                                  "Filename: " + file + "; Section: Main; Key: B; String: \"two words\"; ",
                                  "Filename: " + file + "; Section: Other; Key: C; String: 3; ",
                                  "Filename: " + file + "; Section: Other; Key: D; "}));
    QString error;
    // A missing file gives -1 and an error message, and adds nothing.
    QCOMPARE(ImportIniFile(script, dir.filePath("none.ini"), &error), -1);
    QVERIFY(!error.isEmpty());
}

void TestImports::pipesAreNeverRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reader");
    // Every way a dropped or chosen file is read; a FIFO held the window until
    // something wrote to it.
    QTest::newRow(".reg import") << QStringLiteral("values.reg") << 0;
    QTest::newRow("INI import") << QStringLiteral("app.ini") << 1;
    QTest::newRow("script") << QStringLiteral("setup.iss") << 2;
    QTest::newRow("messages file") << QStringLiteral("Default.isl") << 3;
}

void TestImports::pipesAreNeverRead()
{
    QFETCH(QString, name);
    QFETCH(int, reader);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // A named pipe stands at the path where the reader expects a file.
    TFifoFile fifo(path);
    QVERIFY(fifo.Made());
    TInnoScript script;
    QString error;
    bool read = true;
    switch (reader) {
    case 0: read = ImportRegFiles(script, {path}, error); break;
    // A count of zero or more means the INI import read the file; -1 means it refused.
    case 1: read = ImportIniFile(script, path, &error) >= 0; break;
    case 2: read = script.LoadFromFile(path, &error); break;
    case 3: read = TInnoIniFile().LoadMessagesFile(path, &error); break;
    }
    // Release returning true would mean that some reader opened the pipe; refusal has to happen
    // before any open.
    QVERIFY2(!fifo.Release(), "the FIFO was opened");
    QVERIFY(!read);
    QVERIFY2(error.contains(QStringLiteral("不是普通文件")), qPrintable(error));
    // The error must give the expected refusal fragment and the path with native separators.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
}

// An 8 GB file (sparse: no disk space) was read whole; a pipe blocked the
// window until someone wrote to it. Both are refused, saying why.
void TestImports::hugeOrPipeFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow(".reg of 8 GB") << "huge" << "big.reg" << "太大";
    QTest::newRow("INI of 8 GB") << "huge" << "big.ini" << "太大";
    QTest::newRow(".reg that is a pipe") << "fifo" << "pipe.reg" << "不是普通文件";
    QTest::newRow("INI that is a pipe") << "fifo" << "pipe.ini" << "不是普通文件";
}

void TestImports::hugeOrPipeFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    std::atomic<bool> finished{false};
    std::thread unblock;
    if (kind == QLatin1String("huge")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // qint64(8) << 30 is 8589934592 bytes (8 GiB); the shift is done in 64 bits because 8 <<
        // 30 does not fit in an int. Resizing an empty file this way leaves it sparse.
        QVERIFY(f.resize(qint64(8) << 30));
    } else {
        // Mode 0600: only the owner may read or write the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A reader left waiting on the pipe is given its end of file, so a
        // failure here does not hold the test.
        unblock = std::thread([&finished, native = QFile::encodeName(path)] {
            for (int i = 0; i < 500 && !finished; ++i) {
                const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    TInnoScript script;
    QString error;
    if (name.endsWith(QLatin1String(".reg"))) {
        QList<TRegImportValue> values;
        QVERIFY(!ReadRegFile(path, values, error));
    } else {
        QCOMPARE(ImportIniFile(script, path, &error), -1);
    }
    // finished is set before the join so the loop stops within one sleep. The thread has to be
    // joined before the std::thread object is destroyed, or the program terminates.
    finished = true;
    if (unblock.joinable())
        unblock.join();
    QVERIFY2(error.contains(message), qPrintable(error));
    // The message names the file itself, not just the kind of failure.
    QVERIFY2(error.contains(name), qPrintable(error));
    // Neither refusal may leave an entry in the script.
    QVERIFY(script.Script().Text().trimmed().isEmpty());
}

void TestImports::legacySettings_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("after");

    // The old [_Sarvel] section stays as it was, and [Sarvel_Settings] is appended at the end.
    // LogFileAppend=0 becomes LogFileOverwrite=true, while 1, a missing value and a non-number all
    // become false. The LF breaks of the input come back as CR LF.
    QTest::newRow("append off") << "[Setup]\nAppName=x\n[_Sarvel]\nLogFile=C:\\build.log\nLogFileAppend=0" << true
                                << text({"[Setup]", "AppName=x", "[_Sarvel]", "LogFile=C:\\build.log", "LogFileAppend=0", "",
                                         "[Sarvel_Settings]", "LogFile=C:\\build.log", "LogFileOverwrite=true", ""});
    // Key names are matched regardless of case ("logfile"), and the value's trailing blank is
    // dropped when it is copied.
    QTest::newRow("append on") << "[_Sarvel]\nlogfile = out.log \nLogFileAppend=1" << true
                               << text({"[_Sarvel]", "logfile = out.log ", "LogFileAppend=1", "", "[Sarvel_Settings]",
                                        "LogFile=out.log", "LogFileOverwrite=false", ""});
    QTest::newRow("append missing") << "[_Sarvel]\nLogFile=a.log" << true
                                    << text({"[_Sarvel]", "LogFile=a.log", "", "[Sarvel_Settings]", "LogFile=a.log",
                                             "LogFileOverwrite=false", ""});
    QTest::newRow("append not a number") << "[_Sarvel]\nLogFileAppend=no" << true
                                         << text({"[_Sarvel]", "LogFileAppend=no", "", "[Sarvel_Settings]",
                                                  "LogFileOverwrite=false", ""});
    // An empty LogFile is not copied; only the overwrite flag is written.
    QTest::newRow("no log file") << "[_Sarvel]\nLogFile=\nLogFileAppend=0" << true
                                 << text({"[_Sarvel]", "LogFile=", "LogFileAppend=0", "", "[Sarvel_Settings]",
                                          "LogFileOverwrite=true", ""});
    // When [Sarvel_Settings] already exists, nothing is imported and the text stays byte for byte
    // the same.
    QTest::newRow("settings already there")
        << "[_Sarvel]\nLogFile=a.log\n[Sarvel_Settings]\nUseRelativePaths=true" << false
        << text({"[_Sarvel]", "LogFile=a.log", "[Sarvel_Settings]", "UseRelativePaths=true"});
    QTest::newRow("no legacy section") << "[Setup]\nAppName=x" << false << text({"[Setup]", "AppName=x"});
}

void TestImports::legacySettings()
{
    QFETCH(QString, script);
    QFETCH(bool, imported);
    QFETCH(QString, after);
    TInnoScript doc;
    doc.SetText(script);
    // Clearing the flag first means Changed afterwards reflects the import alone.
    doc.SetChanged(false);
    QCOMPARE(ImportLegacySettings(doc), imported);
    // Appended at the end; the old section stays as it was.
    QCOMPARE(doc.Text(), after);
    QCOMPARE(doc.Changed(), imported);
}

void TestImports::uninstallIcon_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("entry");   // empty: nothing may be created

    // The entry is quoted even when AppName has no space, because the cm: constant itself holds ",
    // ". Braces that start constants are not doubled.
    QTest::newRow("name with spaces is quoted")
        << "[Setup]\nAppName=My Tool" << R"(Name: "{group}\{cm:UninstallProgram, My Tool}"; Filename: {uninstallexe}; )";
    QTest::newRow("value trimmed") << "[Setup]\nAppName=  Tool  "
                                   << R"(Name: "{group}\{cm:UninstallProgram, Tool}"; Filename: {uninstallexe}; )";
    QTest::newRow("no AppName") << "[Setup]\nAppVersion=1" << "";
    QTest::newRow("empty AppName") << "[Setup]\nAppName=" << "";
}

void TestImports::uninstallIcon()
{
    QFETCH(QString, script);
    QFETCH(QString, entry);
    TInnoScript doc;
    doc.SetText(script);
    const QString before = doc.Text();
    // True only when an entry was made; otherwise the text must stay exactly as it was.
    QCOMPARE(CreateUninstallIcon(doc), !entry.isEmpty());
    // A made entry goes into a new [Icons] section after a blank line.
    QCOMPARE(doc.Text(), entry.isEmpty() ? before : before + text({"", "[Icons]", entry}));
    // The failure text starts with a fixed heading followed by two CR LF pairs.
    QVERIFY(UninstallIconFailedText().startsWith(QStringLiteral("未能创建卸载图标...\r\n\r\n")));
}

void TestImports::internetShortcut()
{
    TInnoScript doc;
    // One call writes two sections: an [Ini] entry that puts the URL key into the file named by
    // DefaultInternetShortcutFileName (quoted here because the URL has a space), and an
    // [UninstallDelete] entry that removes that file.
    QVERIFY(CreateInternetShortcut(doc, DefaultInternetShortcutFileName(), QStringLiteral("https://example.org/a b")));
    const QStringList ini = {R"(Filename: {app}\Sarvel.url; Section: InternetShortcut; Key: URL; String: "https://example.org/a b"; )"};
    const QStringList remove = {R"(Type: files; Name: {app}\Sarvel.url; )"};
    QCOMPARE(doc.Text(), text(QStringList{"[Ini]"} + ini + QStringList{"", "[UninstallDelete]"} + remove));

    const QString before = doc.Text();
    // A blank file name or an empty URL returns false and leaves the document unchanged.
    QVERIFY(!CreateInternetShortcut(doc, QStringLiteral("  "), QStringLiteral("https://x")));
    QVERIFY(!CreateInternetShortcut(doc, QStringLiteral("{app}\\a.url"), QString()));
    QCOMPARE(doc.Text(), before);
}

void TestImports::convertSources()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("proj/data/a.txt")));
    const QString file = dir.filePath("proj/setup.iss");
    QVERIFY(writeFile(file, "[Dirs]\r\nName: {app}\\data\r\n[Files]\r\nSource: data\\a.txt; DestDir: {app}\r\n"));
    TInnoScript doc;
    QVERIFY(doc.LoadFromFile(file));
    doc.RefreshFilesAndDirs();
    // A [Dirs] item is selected along with the file, but the return value of 1 shows that only the
    // file's source is converted.
    QList<TInnoSectionListItem *> selected = {doc.ScriptDirs()->Items(0), doc.ScriptFiles()->Items(0)};

    // true asks for absolute paths: "data\a.txt" is resolved against the folder of the loaded
    // script.
    QCOMPARE(ConvertFilePaths(doc, selected, true), 1);
    QCOMPARE(QDir::fromNativeSeparators(doc.ScriptFiles()->Items(0)->Source()), dir.filePath("proj/data/a.txt"));
    QCOMPARE(doc.ScriptDirs()->Items(0)->Name(), QStringLiteral("{app}\\data"));
    // The bound line follows; the other lines stay.
    QCOMPARE(doc.Text(), text({"[Dirs]", "Name: {app}\\data", "[Files]",
                               "Source: " + dir.filePath("proj/data/a.txt") + "; DestDir: {app}; "}));

    // false converts back to a relative path, which ResolvePath turns back into the same full
    // path.
    QCOMPARE(ConvertFilePaths(doc, selected, false), 1);
    const QString relative = doc.ScriptFiles()->Items(0)->Source();
    QVERIFY(!QDir::isAbsolutePath(relative));
    QCOMPARE(doc.ResolvePath(relative), dir.filePath("proj/data/a.txt"));

    // Files made by the editor follow the script's setting.
    SetUseRelativePaths(doc, true);
    TInnoScriptFile made;
    made.SetSource(dir.filePath("proj/data/a.txt"));
    // A file entry that is not yet in the document is made relative or absolute according to the
    // script's UseRelativePaths setting.
    ApplyRelativePathSetting(doc, made);
    QCOMPARE(doc.ResolvePath(made.Source()), dir.filePath("proj/data/a.txt"));
    QVERIFY(!QDir::isAbsolutePath(made.Source()));
    SetUseRelativePaths(doc, false);
    ApplyRelativePathSetting(doc, made);
    QCOMPARE(made.Source(), dir.filePath("proj/data/a.txt"));

    // A document without a file has no folder to convert against.
    TInnoScript unsaved;
    unsaved.SetText(QStringLiteral("[Files]\r\nSource: a.txt; DestDir: {app}"));
    unsaved.ScriptFiles()->Refresh();
    // A script never loaded from or saved to a file has no folder, so nothing is converted, 0 is
    // returned and the source is left as written.
    QCOMPARE(ConvertFilePaths(unsaved, {unsaved.ScriptFiles()->Items(0)}, true), 0);
    QCOMPARE(unsaved.ScriptFiles()->Items(0)->Source(), QStringLiteral("a.txt"));
}

// Network paths, drive paths and paths built from constants or defines are no paths
// below the script's folder: both conversions leave them as they are.
void TestImports::convertLeavesNonLocalSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("UNC") << "\\\\server\\share\\app.exe";
    QTest::newRow("UNC with slashes") << "//server/share/app.exe";
    QTest::newRow("drive") << "C:\\Build\\app.exe";
    QTest::newRow("define first") << "{#BuildDir}\\app.exe";
    QTest::newRow("define inside") << "bin\\{#Version}\\app.exe";
    QTest::newRow("constant inside") << "..\\{src}\\app.exe";
}

void TestImports::convertLeavesNonLocalSources()
{
    QFETCH(QString, source);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("proj/setup.iss");
    // The source is written in quotes, so UNC and drive paths are read back whole.
    QVERIFY(writeFile(file, "[Files]\r\nSource: \"" + source.toUtf8() + "\"; DestDir: {app}\r\n"));
    TInnoScript doc;
    QVERIFY(doc.LoadFromFile(file));
    // Relative, absolute and relative again: the source must come back unchanged after each pass,
    // and the lists are refreshed before each conversion and before each check.
    for (const bool absolute : {false, true, false}) {
        doc.RefreshFilesAndDirs();
        ConvertFilePaths(doc, {doc.ScriptFiles()->Items(0)}, absolute);
        doc.RefreshFilesAndDirs();
        QCOMPARE(doc.ScriptFiles()->Items(0)->Source(), source);
    }
}

void TestImports::relativePathsSetting()
{
    TInnoScript doc;
    doc.SetText(QStringLiteral("[Setup]\r\nAppName=x"));
    // With no settings section the setting reads as false.
    QVERIFY(!UseRelativePaths(doc));
    SetUseRelativePaths(doc, true);
    QCOMPARE(doc.GetProgramSetting(QStringLiteral("UseRelativePaths")), QStringLiteral("true"));
    QVERIFY(UseRelativePaths(doc));
    // Turning the setting off writes "false" and does not remove the key.
    SetUseRelativePaths(doc, false);
    QVERIFY(!UseRelativePaths(doc));
    // The settings section is appended after a blank line, below [Setup].
    QCOMPARE(doc.Text(), text({"[Setup]", "AppName=x", "", "[Sarvel_Settings]", "UseRelativePaths=false", ""}));
}

void TestImports::verifyFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("a.txt")));
    QVERIFY(writeFile(dir.filePath("libs/x.dll")));
    const QString file = dir.filePath("setup.iss");
    // The second source is built from a #define and a wildcard, and it counts as found once the
    // define is expanded and libs/x.dll matches.
    QVERIFY(writeFile(file, "#define Libs \"libs\"\r\n[Files]\r\nSource: a.txt; DestDir: {app}\r\n"
                            "Source: \"{#Libs}\\*.dll\"; DestDir: {app}\r\n"));
    TInnoScript doc;
    QVERIFY(doc.LoadFromFile(file));
    // Verifying must not mark the document as changed.
    doc.SetChanged(false);
    QStringList unknown;
    QVERIFY(VerifyFiles(doc, unknown));
    QVERIFY(unknown.isEmpty());
    QVERIFY(!doc.Changed());

    // The appended line lands in [Files], which is the script's last section.
    doc.SetText(doc.Text() + QStringLiteral("Source: missing.txt; DestDir: {app}\r\n"));
    doc.SetChanged(true);
    // The missing file fails the check, its name is reported, and the Changed flag that was set is
    // left alone.
    QVERIFY(!VerifyFiles(doc, unknown));
    QCOMPARE(unknown.size(), 1);
    QVERIFY(unknown[0].contains(QStringLiteral("missing.txt")));
    QVERIFY(doc.Changed());
    // The failure text is a fixed heading followed by the listed names, each closed by CR LF.
    QCOMPARE(VerifyFilesFailureText(unknown), QStringLiteral("下列文件似乎不存在...\r\r") + unknown[0] + QStringLiteral("\r\n"));

    // No [Files] section at all: everything that is listed exists.
    TInnoScript empty;
    empty.SetText(QStringLiteral("[Setup]\r\nAppName=x"));
    // With no [Files] section the check passes.
    QVERIFY(VerifyFiles(empty, unknown));
    QCOMPARE(VerifyFilesSuccessText(), QStringLiteral("所有文件已存在。"));
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestImports)
#include "tst_imports.moc"
