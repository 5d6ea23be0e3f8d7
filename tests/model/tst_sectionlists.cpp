// Section lists: line tests, refresh and binding, common and delimited
// properties over several entries, and the section-specific operations.
#include "InnoScript.h"

#include <QtTest>
#include <QTemporaryDir>

namespace {

// Turns the whole script into one string so a test can compare it in one step. The expected text
// in changeRewritesBoundLine ends at "Name: x" with no final "\n", so the line list holds no empty
// line after the last newline of the set text.
QString Lines(const TInnoScript &AScript)
{
    return AScript.Script().ToStringList().join(u'\n');
}

// Returns true only when the file opened and every byte was written; a short write also counts as
// failure. This lets each caller's QVERIFY stop the test before it runs on a half-made fixture.
bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile F(APath);
    return F.open(QIODevice::WriteOnly) && F.write(ABytes) == ABytes.size();
}

// Entries of a working list (not owning, not bound) parsed from lines.
template <class TList>
struct TWorking
{
    // The list under test. The constructor turns off its ownership, so the list only points at the
    // entries in Owned and deletes none of them.
    TList List;
    // Holds the entries alive for the test. List is declared first, so it is destroyed after these
    // entries are freed.
    std::vector<std::unique_ptr<TInnoSectionListItem>> Owned;
    // For each line, the list makes a new item, the item parses the line with SetAsText, and then
    // it is added. Ownership is turned off before any Add, so the list and Owned never both delete
    // an entry. Nothing here is bound to script lines, so changes reach no script.
    explicit TWorking(const QStringList &ALines)
    {
        List.SetOwnsObjects(false);
        for (const QString &L : ALines) {
            Owned.emplace_back(List.NewItem());
            Owned.back()->SetAsText(L);
            List.Add(Owned.back().get());
        }
    }
};

} // namespace

// Each slot builds a small script or working list and checks one behaviour of the section lists.
// Most of them call Refresh first, because entries and their line bindings exist only after a
// refresh.
class TestSectionLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds a section header, one line under it, and whether that section's list takes
    // the line as an entry. Together the rows show the rules: a line starting with ";" is a
    // comment; keys are matched without regard to case, only at the start of a ";"-separated piece
    // that lies outside quotes; some sections need two keys ([Icons] Name and Filename, [Registry]
    // Root and Subkey, deletes Type and Name, [Languages] Name and MessagesFile); message sections
    // need "=".
    void lineTests_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("entry");
        QTest::newRow("files, any order") << "[Files]" << "DestDir: \"{app}\"; Source: \"x.txt\"" << true;
        QTest::newRow("files, comment") << "[Files]" << "  ; Source: x" << false;
        QTest::newRow("files, key inside quotes") << "[Files]" << "DestDir: \"a; source: b\"" << true;
        QTest::newRow("files, key not at piece start") << "[Files]" << "DestDir: x source: y" << false;
        QTest::newRow("files, upper case") << "[Files]" << "SOURCE: x" << true;
        QTest::newRow("icons, name only") << "[Icons]" << "Name: \"{group}\\x\"" << false;
        QTest::newRow("icons, both") << "[Icons]" << "Name: a; Filename: b" << true;
        QTest::newRow("registry, both keys") << "[Registry]" << "Root: HKCU; Subkey: x" << true;
        QTest::newRow("registry, one key") << "[Registry]" << "Root: HKCU" << false;
        QTest::newRow("ini") << "[Ini]" << "Filename: f; Section: s" << true;
        QTest::newRow("delete, type missing") << "[InstallDelete]" << "Name: x" << false;
        QTest::newRow("delete") << "[UninstallDelete]" << "Type: files; Name: x" << true;
        QTest::newRow("run") << "[Run]" << "Filename: x" << true;
        QTest::newRow("languages") << "[Languages]" << "Name: en; MessagesFile: \"compiler:Default.isl\"" << true;
        QTest::newRow("languages, no messages file") << "[Languages]" << "Name: en" << false;
        QTest::newRow("messages") << "[Messages]" << "WelcomeLabel1=Hi" << true;
        QTest::newRow("messages, comment") << "[CustomMessages]" << "; a=b" << false;
        QTest::newRow("messages, no equals") << "[Messages]" << "Hello" << false;
        QTest::newRow("pre-compile") << "[Sarvel_PreCompile]" << "Name: x.exe" << true;
        QTest::newRow("blank") << "[Dirs]" << "   " << false;
        // Lines that start with "#" are never message entries, even when they contain "=". Only a
        // "#" after the start of the line is kept as part of the value, as the last row shows.
        QTest::newRow("messages, #if with =") << "[Messages]" << "#if Ver >= EncodeVer(6,1,1)" << false;
        QTest::newRow("custom messages, indented #define") << "[CustomMessages]" << "  #define Greeting=\"Hi\"" << false;
        QTest::newRow("messages, #include") << "[Messages]" << "#include \"msg=de.iss\"" << false;
        QTest::newRow("messages, # later in the line") << "[Messages]" << "Title=Part #1" << true;
    }

    // A "#" line is the preprocessor's in every section, even where the rest of it
    // would pass the section's test: each row's entry line made a preprocessor line.
    void preprocessorLineInEverySection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entryLine");
        // Covers every section list, with one line per section that the section's own test accepts
        // as an entry.
        const QList<QPair<QString, QString>> rows{
            {"[Types]", "Name: full; Description: Full"},
            {"[Components]", "Name: main; Description: Main"},
            {"[Tasks]", "Name: icon; Description: Icon"},
            {"[Dirs]", "Name: \"{app}\\data\""},
            {"[Files]", "Source: a.txt; DestDir: {app}"},
            {"[Icons]", "Name: \"{group}\\A\"; Filename: {app}\\a.exe"},
            {"[Ini]", "Filename: a.ini; Section: s; Key: k"},
            {"[Registry]", "Root: HKCU; Subkey: Software\\A"},
            {"[InstallDelete]", "Type: files; Name: {app}\\a"},
            {"[UninstallDelete]", "Type: files; Name: {app}\\b"},
            {"[Run]", "Filename: {app}\\a.exe"},
            {"[UninstallRun]", "Filename: {app}\\u.exe"},
            {"[Languages]", "Name: en; MessagesFile: compiler:Default.isl"},
            {"[Messages]", "ButtonNext=Next"},
            {"[CustomMessages]", "en.Greeting=Hi"},
            {"[Sarvel_PreCompile]", "Name: pre.exe"},
            {"[Sarvel_PostCompile]", "Name: post.exe"},
        };
        for (const auto &[section, line] : rows)
            QTest::newRow(qPrintable(section)) << section << line;
    }

    void preprocessorLineInEverySection()
    {
        QFETCH(QString, section);
        QFETCH(QString, entryLine);
        // Three preprocessor forms: a #define whose tail after ";" is the entry, a "#" after
        // spaces and a tab, and #emit with the entry quoted. Each would pass the section's test
        // without its leading directive.
        const QStringList preprocessorLines{"#define Entry ; " + entryLine, "  \t# " + entryLine,
                                            "#emit \"" + entryLine + "\""};
        TInnoScript S;
        S.SetText(section + "\n" + entryLine + "\n" + preprocessorLines.join(u'\n') + "\n");
        const QString before = Lines(S);
        TInnoSectionList *L = S.ListForSection(section);
        QVERIFY(L);
        L->Refresh();
        QCOMPARE(L->Count(), 1);
        // Line indexes count from the header. The entry's index of 1 shows that no preprocessor
        // line was counted ahead of it.
        QCOMPARE(L->Items(0)->Line(), 1);
        for (int I = 2; I < 2 + preprocessorLines.size(); ++I)
            QCOMPARE(S.Script().Objects(I), nullptr);
        // Nor are they taken for entries when pasted.
        for (const QString &Line : preprocessorLines)
            QVERIFY2(!L->LineTest(Line), qPrintable(Line));
        // Refresh and LineTest only read and bind; the text of the script must not change.
        QCOMPARE(Lines(S), before);
    }

    void lineTests()
    {
        QFETCH(QString, section);
        QFETCH(QString, line);
        QFETCH(bool, entry);
        TInnoScript S;
        S.SetText(section + "\n" + line + "\n");
        TInnoSectionList *L = S.ListForSection(section);
        QVERIFY(L);
        L->Refresh();
        QCOMPARE(L->Count(), entry ? 1 : 0);
        // Objects(1) is the binding slot of the tested line. It must be filled exactly when the
        // line was taken as an entry.
        QCOMPARE(S.Script().Objects(1) != nullptr, entry);
    }

    // StartLine is -1 when there is no [Files] header. It is the header's line index when a header
    // exists, even if the section is empty (case two gives 1).
    void refreshAndStartLine()
    {
        TInnoScript S;
        S.SetText("[Setup]\nAppName=x\n");
        S.ScriptFiles()->Refresh();
        QCOMPARE(S.ScriptFiles()->Count(), 0);
        QCOMPARE(S.ScriptFiles()->StartLine(), -1);

        S.SetText("[Setup]\n[Files]\n[Dirs]\nName: a\n");
        S.ScriptFiles()->Refresh();
        QCOMPARE(S.ScriptFiles()->Count(), 0);
        QCOMPARE(S.ScriptFiles()->StartLine(), 1);

        // Two occurrences, comments and blank lines in between.
        S.SetText("[Files]\n; c\nSource: a\n\n[Dirs]\nName: d\n[files] ; again\nnot an entry\nSource: b\n");
        TInnoScriptFiles *F = S.ScriptFiles();
        F->Refresh();
        QCOMPARE(F->StartLine(), 0);
        QCOMPARE(F->Count(), 2);
        QCOMPARE(F->Items(0)->Line(), 2);
        QCOMPARE(F->Items(1)->Line(), 8);
        QCOMPARE(S.Script().Objects(2), F->Items(0));
        QCOMPARE(S.Script().Objects(8), F->Items(1));
        QCOMPARE(S.Script().Objects(1), nullptr);
        QCOMPARE(S.Script().Objects(7), nullptr);
    }

    void changeRewritesBoundLine()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: a\nSource: b\n[Dirs]\nName: x\n");
        S.ScriptFiles()->Refresh();
        // Cleared so that the Changed check below proves the setter set it.
        S.SetChanged(false);
        int Events = 0;
        S.SetOnChange([&Events](TInnoScript *) { ++Events; });
        S.ScriptFiles()->Items(1)->SetDestDir("{app}");
        QCOMPARE(Lines(S), QString("[Files]\nSource: a\nSource: b; DestDir: {app}; \n[Dirs]\nName: x"));
        QVERIFY(S.Changed());
        QCOMPARE(Events, 1);
        QCOMPARE(S.Script().Objects(2), S.ScriptFiles()->Items(1));   // still bound

        S.SetChanged(false);
        // An item fresh from NewItem is bound to no line, so editing it must leave the script, its
        // Changed flag and the event count alone.
        std::unique_ptr<TInnoSectionListItem> New(S.ScriptFiles()->NewItem());
        New->SetProperty("Source", "zz");
        QVERIFY(!S.Changed());
        QCOMPARE(Events, 1);
    }

    void refreshDropsOldBindings()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: a\nSource: b\n");
        TInnoScriptFiles *F = S.ScriptFiles();
        F->Refresh();
        S.Script().SetStrings(1, "; now a comment");
        F->Refresh();
        QCOMPARE(F->Count(), 1);
        QCOMPARE(S.Script().Objects(1), nullptr);
        QCOMPARE(S.Script().Objects(2), F->Items(0));
        QCOMPARE(S.LineFromScriptObj(F->Items(0)), 2);
    }

    void commonProperties()
    {
        // The second Flags value is quoted. IsCommonProperty still holds, so values are compared
        // after unquoting, and the common value comes back unquoted.
        TWorking<TInnoScriptFiles> W({"Source: a; Flags: ignoreversion", "Source: b; Flags: \"ignoreversion\""});
        QVERIFY(W.List.IsCommonProperty("Flags"));
        QCOMPARE(W.List.GetCommonProperty("Flags"), QString("ignoreversion"));
        QVERIFY(!W.List.IsCommonProperty("Source"));
        QCOMPARE(W.List.GetCommonProperty("Source"), QString());
        W.List.SetCommonProperty("Source", "");   // differing: nothing erased
        QCOMPARE(W.Owned[0]->AsText(), QString("Source: a; Flags: ignoreversion; "));
        W.List.SetCommonProperty("Flags", "");     // shared: removed everywhere
        QCOMPARE(W.Owned[0]->AsText(), QString("Source: a; "));
        QCOMPARE(W.Owned[1]->AsText(), QString("Source: b; "));
        // A property no entry has is added to every entry, after its existing properties.
        W.List.SetCommonProperty("DestDir", "{app}");
        QCOMPARE(W.Owned[1]->AsText(), QString("Source: b; DestDir: {app}; "));

        // With no entries the property counts as common, and its value is empty.
        TInnoScriptFiles Empty;
        QVERIFY(Empty.IsCommonProperty("Flags"));
        QCOMPARE(Empty.GetCommonProperty("Flags"), QString());
    }

    void delimitedState_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("state");
        // "b" is in all three entries, counting "B" in the third, so members match without regard
        // to case. "a" is only in the first, and "z" is in none.
        QTest::newRow("in all") << "b" << int(psSelected);
        QTest::newRow("in some") << "a" << int(psBoth);
        QTest::newRow("in none") << "z" << int(psUnselected);
    }

    void delimitedState()
    {
        QFETCH(QString, member);
        QFETCH(int, state);
        TWorking<TInnoScriptFiles> W({"Flags: a b", "Flags: b", "Flags: B c"});
        QCOMPARE(int(W.List.CommonDelimitedPropertyState("Flags", member, " ")), state);
        TInnoScriptFiles Empty;
        // An empty list reports psBoth and is not common for any member.
        QCOMPARE(Empty.CommonDelimitedPropertyState("Flags", member, " "), psBoth);
        QVERIFY(!Empty.IsCommonDelimitedProperty("Flags", member, " "));
    }

    void setDelimitedPoperty()
    {
        TWorking<TInnoScriptFiles> W({"Flags: a b", "Flags: \"b\""});
        int Count = 0;
        // Counts change notifications from the entries. Obs is declared after W, so it is
        // destroyed first; that is why the observers are cleared at the end.
        TInnoItemChangeFunction Obs([&Count](TInnoSectionListItem *) { ++Count; });
        for (auto &I : W.Owned)
            I->SetOnChange(&Obs);
        // psBoth is the mixed state and changes nothing: no notification, and the quoted value
        // stays as written.
        W.List.SetDelimitedPoperty("Flags", "a", psBoth, " ");
        QCOMPARE(Count, 0);
        QCOMPARE(W.Owned[1]->AsText(), QString("Flags: \"b\"; "));
        // psSelected appends the member where it is missing. The rewritten value drops the quotes;
        // the first entry already has "a" and is left as it is.
        W.List.SetDelimitedPoperty("Flags", "a", psSelected, " ");
        QCOMPARE(W.Owned[1]->AsText(), QString("Flags: b a; "));
        // psUnselected removes the member from every entry that has it.
        W.List.SetDelimitedPoperty("Flags", "b", psUnselected, " ");
        QCOMPARE(W.Owned[0]->AsText(), QString("Flags: a; "));
        QCOMPARE(W.Owned[1]->AsText(), QString("Flags: a; "));
        for (auto &I : W.Owned)
            I->SetOnChange(nullptr);
    }

    void checkStates()
    {
        // Maps each of the three states to a Qt check state and back, so the pair round-trips.
        QCOMPARE(PropertyStateToCheckState(psSelected), Qt::Checked);
        QCOMPARE(PropertyStateToCheckState(psUnselected), Qt::Unchecked);
        QCOMPARE(PropertyStateToCheckState(psBoth), Qt::PartiallyChecked);
        QCOMPARE(CheckStateToPropertyState(Qt::Checked), psSelected);
        QCOMPARE(CheckStateToPropertyState(Qt::Unchecked), psUnselected);
        QCOMPARE(CheckStateToPropertyState(Qt::PartiallyChecked), psBoth);
    }

    void populateStrings()
    {
        TWorking<TInnoScriptIniEntries> W({"Filename: \"a b.ini\"; Section: s", "Filename: A B.INI; Section: s",
                                           "Section: t; Filename: \"\"\"q\"\"\""});
        QStringList Out{"stale"};
        // With true, Out is cleared first (the "stale" item goes) and repeated values collapse
        // without regard to case. "a b.ini" and "A B.INI" give one item, with the first spelling
        // kept.
        W.List.PopulateStrings(Out, "Filename", true);
        // Values are unquoted once more; the third is "q" with its quotes removed.
        QCOMPARE(Out, QStringList({"a b.ini", "q"}));
        // With false, each entry gives one value, so three values.
        W.List.PopulateStrings(Out, "Filename", false);
        QCOMPARE(Out.size(), 3);
        // An entry without the key gives an empty string, so every entry still has one item.
        W.List.PopulateStrings(Out, "Key", false);
        QCOMPARE(Out, QStringList({"", "", ""}));
        QStringList Names;
        // PopulateFilenames keeps the quotes that PopulateStrings stripped, and also merges the
        // two case-variant names. It lists "\"q\"" ahead of "a b.ini", which is not the order of
        // the entries.
        W.List.PopulateFilenames(Names);
        QCOMPARE(Names, QStringList({"\"q\"", "a b.ini"}));
    }

    void dirParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("destDir");
        QTest::addColumn<QString>("dirName");
        // DestDir is the part before the last backslash and DirName the part after it. With a
        // trailing backslash DirName is empty; with no backslash both are the whole name.
        QTest::newRow("nested") << "{app}\\data\\logs" << "{app}\\data" << "logs";
        QTest::newRow("trailing backslash") << "{app}\\data\\" << "{app}\\data" << "";
        QTest::newRow("no backslash") << "{app}" << "{app}" << "{app}";
    }

    void dirParts()
    {
        QFETCH(QString, name);
        QFETCH(QString, destDir);
        QFETCH(QString, dirName);
        TInnoScriptDir D;
        D.SetName(name);
        QCOMPARE(D.DestDir(), destDir);
        QCOMPARE(D.DirName(), dirName);
    }

    void fileParts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("ext");
        // FileName starts after the last backslash, or after the drive colon when there is none.
        // FileExt is lower case and includes the dot, and a dot in a folder name does not count.
        QTest::newRow("spaces") << "C:\\in\\Read Me.TXT" << "Read Me.TXT" << ".txt";
        QTest::newRow("drive only") << "C:x.dll" << "x.dll" << ".dll";
        QTest::newRow("no ext") << "bin\\tool" << "tool" << "";
        QTest::newRow("dotted folder") << "a.b\\c" << "c" << "";
    }

    void fileParts()
    {
        QFETCH(QString, source);
        QFETCH(QString, fileName);
        QFETCH(QString, ext);
        TInnoScriptFile F;
        F.SetSource(source);
        QCOMPARE(F.FileName(), fileName);
        QCOMPARE(F.FileExt(), ext);
    }

    void fileType()
    {
        // An unknown extension gives the extension in upper case followed by " 文件". No extension
        // gives "文件" alone, and a known one gives a non-empty type.
        QCOMPARE(TInnoScriptFile::FileTypeOf("x.zzqqj"), QString("ZZQQJ 文件"));
        QCOMPARE(TInnoScriptFile::FileTypeOf("noext"), QString("文件"));
        QVERIFY(!TInnoScriptFile::FileTypeOf("a.txt").isEmpty());
        QCOMPARE(TInnoScriptBaseFileDir::FallbackIconIndex(".sql"), 64);
        QCOMPARE(TInnoScriptBaseFileDir::FallbackIconIndex(".xyz"), 0);
        // Most files share an icon by lower-case extension. An .exe is keyed by its full path, so
        // each program keeps its own icon.
        QCOMPARE(TInnoScriptBaseFileDir::IconCacheKey("C:\\a\\B.TXT"), QString(".txt"));
        QCOMPARE(TInnoScriptBaseFileDir::IconCacheKey("C:\\a\\b.exe"), QString("C:\\a\\b.exe"));
    }

    void populateDestFiles()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: bin\\tool.exe; DestDir: {app}\nSource: bin\\tool.exe; DestDir: {app}; "
                  "DestName: t.exe\n[Languages]\nName: en; MessagesFile: x\nName: de; MessagesFile: y\n");
        S.ScriptFiles()->Refresh();
        S.SetChanged(false);
        // The pointer stays valid and bound to the same entry, and the next steps check that it is
        // left alone.
        TInnoSectionListItem *Held = S.ScriptFiles()->Items(1);   // as an open editor holds it
        // Adds a second [Files] section without refreshing, so the entries from the earlier
        // Refresh no longer cover all the lines.
        S.SetText(S.Text() + "[Files]\nSource: more.txt; DestDir: {sys}\n");
        S.SetChanged(false);
        QStringList Out;
        QStringList Sources;
        // The result is built from the script lines, so it includes the unrefreshed third entry.
        // Each target is DestDir + "\\" + DestName, or the file name when DestName is missing.
        // Sources runs in step with Out.
        S.ScriptFiles()->PopulateDestFiles(Out, &Sources);
        QCOMPARE(Out, QStringList({"{app}\\tool.exe", "{app}\\t.exe", "{sys}\\more.txt"}));
        QCOMPARE(Sources, QStringList({"bin\\tool.exe", "bin\\tool.exe", "more.txt"}));
        // Read from the lines: the held entries and the modified flag are left alone.
        QCOMPARE(S.ScriptFiles()->Items(1), Held);
        QCOMPARE(Held->GetProperty("DestName"), QString("t.exe"));
        QVERIFY(!S.Changed());
        // CurrentStrings and PopulateNames both give the language Name values in script order.
        QCOMPARE(S.Languages()->CurrentStrings(InnoParam::Name, true), QStringList({"en", "de"}));
        S.Languages()->PopulateNames(Out);
        QCOMPARE(Out, QStringList({"en", "de"}));
    }

    void verify()
    {
        QTemporaryDir Dir;
        QVERIFY(Dir.isValid());
        QVERIFY(QDir(Dir.path()).mkpath("lib"));
        QVERIFY(WriteFile(Dir.filePath("lib/a.dll"), "x"));
        QVERIFY(WriteFile(Dir.filePath("readme.txt"), "x"));
        TInnoScript S;
        S.SetBaseDir(Dir.path());
        // Four source forms: a {#SourcePath} constant with a wildcard, a plain relative name, two
        // ";"-separated patterns in one value, and a "?" wildcard. Each must match a file under
        // the base directory.
        S.SetText("[Files]\nSource: \"{#SourcePath}\\lib\\*.dll\"\nSource: readme.txt\n"
                  "Source: \"lib\\*.exe;lib\\*.dll\"\nSource: lib\\?.dll\n");
        S.ScriptFiles()->Refresh();
        QStringList Unknown{"stale"};
        // Defines come as "Name=Value" strings. Unknown is cleared first (the "stale" item goes),
        // and on success it stays empty.
        QVERIFY(S.ScriptFiles()->Verify({"SourcePath=" + Dir.path()}, Unknown));
        QVERIFY(Unknown.isEmpty());

        S.SetText("[Files]\nSource: \"{#SourcePath}\\*.exe\"\nSource: missing.txt\n");
        S.ScriptFiles()->Refresh();
        // Here the define value is quoted and is used without its quotes. The result is false and
        // lists each source that matches nothing: the expanded path, joined with a backslash, and
        // the relative name as written.
        QVERIFY(!S.ScriptFiles()->Verify({"SourcePath=\"" + Dir.path() + "\""}, Unknown));
        QCOMPARE(Unknown, QStringList({Dir.path() + "\\*.exe", "missing.txt"}));

        TInnoScript NoFiles;
        // A script with no [Files] entries verifies as true.
        QVERIFY(NoFiles.ScriptFiles()->Verify({}, Unknown));
    }

    void convertFilePath()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: sub\\a.txt\nSource: {#X}\\b.txt\n");
        S.ScriptFiles()->Refresh();
        TInnoScriptFile *F = S.ScriptFiles()->Items(0);
        const QString Base = QDir::cleanPath(QDir::tempPath() + "/sarvel-base");
        // true makes the source absolute against Base, with forward slashes. The bound script line
        // is rewritten to match.
        F->ConvertFilePath(true, Base);
        QCOMPARE(F->Source(), Base + "/sub/a.txt");
        QCOMPARE(S.Script()[1], "Source: " + Base + "/sub/a.txt; ");   // bound line follows
        F->ConvertFilePath(false, Base);
        // false makes it relative to Base again, still with forward slashes.
        QCOMPARE(F->Source(), QString("sub/a.txt"));
        const QString Cwd = QDir::currentPath();
        // A source starting with a {#...} constant is left unchanged, and the process working
        // directory must not move.
        S.ScriptFiles()->Items(1)->ConvertFilePath(true, Base);   // constants stay
        QCOMPARE(S.ScriptFiles()->Items(1)->Source(), QString("{#X}\\b.txt"));
        QCOMPARE(QDir::currentPath(), Cwd);
    }

    void importIni()
    {
        QTemporaryDir Dir;
        const QString Path = Dir.filePath("s.ini");
        // The line before the first section header is skipped, as are the comment and the blank
        // line. Keys and values are trimmed, and an empty value ("c=") still gives an entry, so
        // four entries result.
        QVERIFY(WriteFile(Path, "; comment\nloose=1\n[One]\n a = 1 \nb=two words\n\n[Two]\nc=\nd=4\n"));
        TInnoScript S;
        std::vector<std::unique_ptr<TInnoScriptIniEntry>> List;
        QString Error;
        QVERIFY(S.IniEntries()->Import(Path, List, &Error));
        QCOMPARE(int(List.size()), 4);
        // Filename is the imported file's path. AsText writes the properties in this order, each
        // followed by "; ".
        QCOMPARE(List[0]->AsText(), "Filename: " + Path + "; Section: One; Key: a; String: 1; ");
        QCOMPARE(List[1]->StringValue(), QString("two words"));
        QCOMPARE(List[2]->Key(), QString("c"));
        QCOMPARE(List[3]->Section(), QString("Two"));
        // A missing file makes Import return false with an error text, and the entries from the
        // earlier import stay in List.
        QVERIFY(!S.IniEntries()->Import(Dir.filePath("missing.ini"), List, &Error));
        QVERIFY(!Error.isEmpty());
        QCOMPARE(int(List.size()), 4);
    }

    void messagesFileText()
    {
        QTemporaryDir Dir;
        const QString Path = Dir.filePath("Default.isl");
        QVERIFY(WriteFile(Path, "[LangOptions]\nLanguageName=English\n[Messages]\nWelcomeLabel2=This will install.%n%nGo.\n"));
        // The key is matched without regard to case, only under [Messages], so LanguageName from
        // [LangOptions] gives nothing. Each %n becomes "\r\n".
        QCOMPARE(GetMessagesFileText("welcomelabel2", Path), QString("This will install.\r\n\r\nGo."));
        QCOMPARE(GetMessagesFileText("LanguageName", Path), QString());
        QCOMPARE(GetMessagesFileText("x", Dir.filePath("none.isl")), QString());
    }
};

// The model tests use no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestSectionLists)
#include "tst_sectionlists.moc"
