// The document: sections, key/value lines, adding, deleting and swapping
// entries, and the line binding through edits.
#include "InnoScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Joins the script's lines with '\n' and adds no final break, so an empty last line shows up as a
// trailing "\n" in the expected strings.
QString Lines(const TInnoScript &AScript)
{
    return AScript.Script().ToStringList().join(u'\n');
}

// Empty text gives an empty list rather than a list with one empty string, so an empty body column
// means no lines at all.
QStringList Split(const QString &AText)
{
    return AText.isEmpty() ? QStringList() : AText.split(u'\n');
}

} // namespace

class TestScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // SectionStrings gathers the body of every occurrence of a header, matched without regard to
    // case and to text after the closing bracket, so "  [FILES] ; again" adds "Source: b".
    void sectionStrings()
    {
        TInnoScript S;
        S.SetText("; before\n[Files]\nSource: a\n\n[Setup]\nX=1\n  [FILES] ; again\nSource: b\n");
        QStringList Body;
        QCOMPARE(S.SectionStrings("[Files]", Body), 1);
        QCOMPARE(Body, QStringList({"Source: a", "", "Source: b"}));
        TNumberedLines Numbered;
        S.SectionStrings("[files]", Numbered);
        QCOMPARE(int(Numbered.size()), 3);
        // LineNumber is 1-based: "Source: b" is at index 7 of the text and is reported as 8.
        QCOMPARE(Numbered[2].LineNumber, 8);
        QVERIFY(S.HasSection("[setup]"));
        QVERIFY(!S.HasSection("[Code]"));
        Body.clear();
        // An absent section answers -1 and adds nothing to the body list.
        QCOMPARE(S.SectionStrings("[Code]", Body), -1);
        QVERIFY(Body.isEmpty());
        // Prefix match of the header.
        QVERIFY(S.HasSection("[Set"));
    }

    // Rows give a script, the section to replace, the new body, the expected text and whether the
    // script must count as changed.
    void replaceSection_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("changed");
        // The body is trimmed of blank lines at its ends and of trailing blanks, written in place
        // of the first occurrence with one empty line after it; the second occurrence keeps only
        // its header and the trailing blanks go.
        QTest::newRow("two occurrences") << "[Files]\nSource: a\n[Dirs]\nName: d\n[Files]\nSource: b\n\n"
                                         << "[Files]" << "\n\nSource: c  \n\n"
                                         << "[Files]\nSource: c\n\n[Dirs]\nName: d\n[Files]" << true;
        // An empty or blank body for an absent section changes nothing and raises no change event.
        QTest::newRow("empty body, absent") << "[Setup]\nA=1" << "[Code]" << "" << "[Setup]\nA=1" << false;
        QTest::newRow("blank body, absent") << "[Setup]\nA=1" << "[Code]" << "\n  \n" << "[Setup]\nA=1" << false;
        // An empty body for a present section keeps the header but removes the old body with its
        // blank line.
        QTest::newRow("empty body, present") << "[Code]\nbegin\n\n[Setup]\nA=1" << "[Code]" << ""
                                             << "[Code]\n[Setup]\nA=1" << true;
        // Several blank lines after the old body collapse into the single one written after the
        // new body.
        QTest::newRow("one empty line after") << "[Code]\nx\n\n\n\n[Setup]" << "[Code]" << "y"
                                              << "[Code]\ny\n\n[Setup]" << true;
        // A missing section is appended after one empty line and followed by an empty line.
        QTest::newRow("appended to text") << "[Setup]\nA=1" << "[Code]" << "begin"
                                          << "[Setup]\nA=1\n\n[Code]\nbegin\n" << true;
        // When the text is blank, the new section follows it with no separating empty line.
        QTest::newRow("appended to blank text") << "  " << "[Code]" << "begin" << "  \n[Code]\nbegin\n" << true;
    }

    void replaceSection()
    {
        QFETCH(QString, script);
        QFETCH(QString, section);
        QFETCH(QString, body);
        QFETCH(QString, result);
        QFETCH(bool, changed);
        TInnoScript S;
        S.SetText(script);
        // Clearing the changed flag after SetText means the flag and the event count reflect only
        // ReplaceSection, which must fire OnChange exactly once when it changes the text.
        S.SetChanged(false);
        int Events = 0;
        S.SetOnChange([&Events](TInnoScript *) { ++Events; });
        QStringList Body = Split(body);
        S.ReplaceSection(section, Body);
        QCOMPARE(Lines(S), result);
        QCOMPARE(S.Changed(), changed);
        QCOMPARE(Events, changed ? 1 : 0);
    }

    void setSetupValue_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");
        // The key is found without regard to case and rewritten in place with the caller's
        // spelling, and an empty line is put before the next section.
        QTest::newRow("existing keeps position") << "[Setup]\nappname=x\nB=2\n[Files]" << "AppName" << "y"
                                                 << "[Setup]\nAppName=y\nB=2\n\n[Files]";
        // An empty value deletes the key's line instead of writing "A=".
        QTest::newRow("empty removes") << "[Setup]\nA=1\nB=2\n\n[Files]" << "a" << ""
                                       << "[Setup]\nB=2\n\n[Files]";
        // A missing section is created at the end, after an empty line, holding the key and
        // followed by an empty line.
        QTest::newRow("missing section") << "[Setup]\nA=1" << "UseRelativePaths" << "true"
                                         << "[Setup]\nA=1\n\n[Sarvel_Settings]\nUseRelativePaths=true\n";
        // An empty value for a missing section writes nothing.
        QTest::newRow("missing section, empty value") << "[Setup]\nA=1" << "X" << "" << "[Setup]\nA=1";
        // The compiler reads " X =1" as X: it is that line that changes.
        QTest::newRow("blanks around name match") << "[Sarvel_Settings]\n X =1" << "X" << "2"
                                                  << "[Sarvel_Settings]\nX=2\n";
    }

    void setSetupValue()
    {
        QFETCH(QString, script);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, result);
        TInnoScript S;
        S.SetText(script);
        // Rows naming UseRelativePaths or X, or whose script starts with "[Sarvel", are set in
        // [Sarvel_Settings]; all others in [Setup].
        const QString Section = script.startsWith("[Sarvel") || name == "UseRelativePaths" || name == "X"
                                    ? QStringLiteral("[Sarvel_Settings]") : QStringLiteral("[Setup]");
        S.SetSetupValue(Section, name, value);
        QCOMPARE(Lines(S), result);
    }

    void keyValues()
    {
        TInnoScript S;
        S.SetText("[Setup]\nappname=x\nAPPNAME=y\nAppName = x\n  AppName=z\nAppNameX=1\n[Sarvel_Settings]\n"
                  "LogFile= \"a b.log\" \n[Files]\nuserelativepaths = true \n");
        // Names are read trimmed, as the compiler reads them.
        QCOMPARE(S.CountSetupValues("AppName"), 4);
        // The program setting is answered with its blanks and quotes as written after the '='.
        QCOMPARE(S.GetProgramSetting("logfile"), QString(" \"a b.log\" "));
        QCOMPARE(S.GetProgramSetting("none"), QString());
        // The first matching line wins, giving "x", and the value is trimmed.
        QCOMPARE(S.GetScriptValue("AppName"), QString("x"));
        // The name argument is trimmed too, and the key is found even though it stands in [Files].
        QCOMPARE(S.GetScriptValue("userelativepaths "), QString("true"));
    }

    void lineInSection()
    {
        TInnoScript S;
        S.SetText("x\n[Code]\nbegin\n[Setup]\nA=1");
        QCOMPARE(S.LineInSection(3, "code"), S.LineInSection(3, "[code]"));
        QVERIFY(S.LineInSection(3, "Code"));
        QVERIFY(!S.LineInSection(2, "[Code]"));   // the header itself
        QVERIFY(!S.LineInSection(1, "[Code]"));
        QVERIFY(!S.LineInSection(5, "[Code]"));
        QVERIFY(S.LineInSection(5, "Setup]"));
        QVERIFY(!S.LineInSection(99, "[Setup]"));
        // SectionIndexOfLine is 1-based as well: the line before any header gives -1, a header
        // line gives its own section, and a line past the end gives the last section.
        QCOMPARE(S.SectionIndexOfLine(1), -1);
        QCOMPARE(S.SectionIndexOfLine(2), 0);
        QCOMPARE(S.SectionIndexOfLine(3), 0);
        QCOMPARE(S.SectionIndexOfLine(4), 1);
        QCOMPARE(S.SectionIndexOfLine(500), 1);
    }

    void addItem_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("result");
        // Only the new line is written: the script's ends stay as they were.
        QTest::newRow("empty script") << "" << "[Files]\nSource: n; ";
        // The entry goes right after the section's last entry, before the blank lines that follow
        // it; the comment and blank before the entries stay.
        QTest::newRow("after last entry") << "[Files]\n\n; c\nSource: a\nSource: b\n\n\n[Dirs]\nName: d"
                                          << "[Files]\n\n; c\nSource: a\nSource: b\nSource: n; \n\n\n[Dirs]\nName: d";
        // Only the first occurrence is used, even when it has no entries: the new line goes
        // directly under its header.
        QTest::newRow("empty first occurrence") << "  [Files]\n\n[Dirs]\n[Files]\nSource: x\n\n"
                                                << "  [Files]\nSource: n; \n\n[Dirs]\n[Files]\nSource: x\n";
        // A missing section is appended after one more empty line, with the entry as the last line
        // and no empty line after it.
        QTest::newRow("missing section") << "\n[Setup]\nA=1  \n\n" << "\n[Setup]\nA=1  \n\n\n[Files]\nSource: n; ";
        // For a blank script the header is appended right after the blank lines, with no
        // separator.
        QTest::newRow("blank script") << "\n  \n" << "\n  \n[Files]\nSource: n; ";
    }

    void addItem()
    {
        QFETCH(QString, script);
        QFETCH(QString, result);
        TInnoScript S;
        S.SetText(script);
        // Binding the dir entries to their lines first makes the final loop show that AddItem
        // drops those bindings as well.
        S.ScriptDirs()->Refresh();
        TInnoScriptFile Item;
        Item.SetSource("n");
        S.SetChanged(false);
        // The entry is written as its text, "Source: n; ", and the script is marked changed.
        S.AddItem(&Item);
        QCOMPARE(Lines(S), result);
        QVERIFY(S.Changed());
        QCOMPARE(S.LineFromScriptObj(&Item), -1);   // the new line is not bound to it
        for (int I = 0; I < S.Script().Count(); ++I)
            QCOMPARE(S.Script().Objects(I), nullptr);   // every binding dropped
    }

    // Entries by letter: F file, D dir, R registry, M message; E a file with
    // no parameters (blank line), H a message whose line looks like a header.
    void addItems_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("empty script") << "" << "FFRFDR";
        QTest::newRow("sections present") << "[Files]\n\n; c\nSource: a  \n\n\n[Dirs]\nName: d\n\n[Registry]\nRoot: x"
                                          << "FDRFFDRRF";
        QTest::newRow("tail section grows, then new ones") << "[Setup]\nA=1\n[Files]\nSource: a" << "FFMFDMF";
        QTest::newRow("new section first, then the tail") << "[Setup]\nA=1\n[Files]\nSource: a" << "DFFDF";
        QTest::newRow("ends trimmed") << "\n\n   [Setup]  \nA=1   \n\n" << "RFRF";
        QTest::newRow("two occurrences") << "  [Files]\n\n[Dirs]\n[Files]\nSource: x\n\n" << "FDFD";
        QTest::newRow("blank entry") << "[Files]\nSource: a\n[Dirs]" << "FEFDE";
        QTest::newRow("header-like entry") << "[Messages]\nA=1\n[Files]" << "MHFMF";
    }

    // Items are added one at a time to One and in a single call to Bulk; Bulk must end with the
    // same text, raise OnChange once, drop every binding and keep its cached header positions in
    // step.
    void addItems()
    {
        QFETCH(QString, script);
        QFETCH(QString, kinds);
        std::vector<std::unique_ptr<TInnoSectionListItem>> Items;
        for (QChar K : kinds) {
            // N is the item's position, so every line is distinct and any misplaced entry shows up
            // in the comparison.
            const int N = int(Items.size());
            std::unique_ptr<TInnoSectionListItem> Item;
            switch (K.toLatin1()) {
            case 'F': Item = std::make_unique<TInnoScriptFile>(); Item->SetAsText(QString("Source: f%1").arg(N)); break;
            case 'D': Item = std::make_unique<TInnoScriptDir>(); Item->SetAsText(QString("Name: d%1").arg(N)); break;
            case 'R': Item = std::make_unique<TInnoScriptRegistryEntry>(); Item->SetAsText(QString("Root: r%1").arg(N)); break;
            case 'M': Item = std::make_unique<TInnoScriptStandardMessage>(); Item->SetAsText(QString("m%1=x").arg(N)); break;
            case 'H': Item = std::make_unique<TInnoScriptStandardMessage>(); Item->SetAsText("[h]=x"); break;
            // The E item gets no property at all, so its line text is blank.
            case 'E': Item = std::make_unique<TInnoScriptFile>(); break;
            }
            Items.push_back(std::move(Item));
        }
        QList<TInnoSectionListItem *> List;
        for (const auto &Item : Items)
            List << Item.get();

        TInnoScript One;
        One.SetText(script);
        for (TInnoSectionListItem *Item : List)
            One.AddItem(Item);

        TInnoScript Bulk;
        Bulk.SetText(script);
        // Bulk's file entries are bound to their lines before the call, so the check that every
        // binding is dropped has something to drop.
        Bulk.ScriptFiles()->Refresh();
        Bulk.SetChanged(false);
        int Notifications = 0;
        Bulk.SetOnChange([&](TInnoScript *) { ++Notifications; });
        Bulk.AddItems(List);
        QCOMPARE(Lines(Bulk), Lines(One));
        QCOMPARE(Notifications, 1);
        QVERIFY(Bulk.Changed());
        for (int I = 0; I < Bulk.Script().Count(); ++I)
            QCOMPARE(Bulk.Script().Objects(I), nullptr);
        // The cached header positions moved with the lines.
        std::vector<int> Headers;
        for (int I = 0; I < Bulk.Script().Count(); ++I)
            if (TInnoScriptLines::IsHeaderLine(Bulk.Script()[I]))
                Headers.push_back(I);
        // HeaderLines is a cached list; comparing it with a fresh IsHeaderLine scan shows the
        // cache was moved along with the inserted lines.
        QCOMPARE(Bulk.Script().HeaderLines(), Headers);
        Bulk.ScriptFiles()->Refresh();
        One.ScriptFiles()->Refresh();
        // After a fresh parse, both scripts must find the same number of file entries.
        QCOMPARE(Bulk.ScriptFiles()->Count(), One.ScriptFiles()->Count());
    }

    // Adding an entry writes its line and nothing else: a file's last line keeps its
    // closing blank (also without a final line break), the first line its indentation,
    // and an entry that lands at the very end keeps the "; " every entry line ends with.
    void addItemKeepsUntouchedLines_data()
    {
        // Rows hold the file's raw bytes, the section whose entry is added and the exact bytes
        // Save must write.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("saved");
        // CRLF endings are kept and used for the new line, and the last line still has no final
        // break.
        QTest::newRow("last line without a final break, entry added above")
            << QByteArray("[Dirs]\r\nName: a\r\n\r\n[Files]\r\nSource: \"x\"; DestDir: \"{app}\"; ") << "[Dirs]"
            << QByteArray("[Dirs]\r\nName: a\r\nName: n; \r\n\r\n[Files]\r\nSource: \"x\"; DestDir: \"{app}\"; ");
        // An LF file gets an LF-terminated line after its last entry.
        QTest::newRow("entry appended at the end")
            << QByteArray("[Files]\nSource: x; DestDir: {app}; \n") << "[Files]"
            << QByteArray("[Files]\nSource: x; DestDir: {app}; \nSource: n; \n");
        // Without a final break, the new line is added after a break and the file still ends
        // without one.
        QTest::newRow("entry appended after a last line without a final break")
            << QByteArray("[Files]\nSource: x; DestDir: {app}; ") << "[Files]"
            << QByteArray("[Files]\nSource: x; DestDir: {app}; \nSource: n; ");
        // A new section at the end is written as an empty line, the header and the entry, using
        // CRLF, and the first line's indentation stays.
        QTest::newRow("new section at the end")
            << QByteArray("  [Setup]\r\nAppName=x \r\n") << "[Dirs]"
            << QByteArray("  [Setup]\r\nAppName=x \r\n\r\n[Dirs]\r\nName: n; \r\n");
        // Leading and trailing empty lines stay as they were; the entry goes after "Name: a".
        QTest::newRow("blank lines at both ends")
            << QByteArray("\r\n[Dirs]\r\nName: a\r\n\r\n\r\n") << "[Dirs]"
            << QByteArray("\r\n[Dirs]\r\nName: a\r\nName: n; \r\n\r\n\r\n");
    }

    void addItemKeepsUntouchedLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QByteArray, saved);
        QTemporaryDir Dir;
        QVERIFY(Dir.isValid());
        const QString Path = Dir.filePath("setup.iss");
        QFile F(Path);
        // The bytes are written directly, so line endings and the final break are exactly those of
        // the row and Save has to reproduce them.
        QVERIFY(F.open(QIODevice::WriteOnly) && F.write(file) == file.size());
        F.close();
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        std::unique_ptr<TInnoSectionListItem> Item;
        if (section == QLatin1String("[Dirs]"))
            Item = std::make_unique<TInnoScriptDir>();
        else
            Item = std::make_unique<TInnoScriptFile>();
        // The entry's key property is set to "n", giving the line "Name: n; " or "Source: n; ".
        Item->SetProperty(section == QLatin1String("[Dirs]") ? "Name" : "Source", "n");
        S.AddItem(Item.get());
        QVERIFY(S.Save());
        QVERIFY(F.open(QIODevice::ReadOnly));
        QCOMPARE(F.readAll(), saved);
    }

    void addItemsPlacesInOrder()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: a\n\n[Setup]\nA=1");
        TInnoScriptFile F1, F2;
        F1.SetSource("1");
        F2.SetSource("2");
        TInnoScriptDir D;
        D.SetName("d");
        S.AddItems({&F1, &D, &F2});
        // Both file entries go after "Source: a" in list order; the dir entry gets a new [Dirs]
        // section appended after an empty line, following [Setup].
        QCOMPARE(Lines(S), QString("[Files]\nSource: a\nSource: 1; \nSource: 2; \n\n[Setup]\nA=1\n\n[Dirs]\nName: d; "));
        int Notifications = 0;
        S.SetOnChange([&](TInnoScript *) { ++Notifications; });
        // An empty list changes nothing and raises no OnChange.
        S.AddItems({});
        QCOMPARE(Notifications, 0);
    }

    // After RefreshFilesAndDirs the entries are bound to 0-based lines: A to 1, B to 2, C to 3 and
    // D to 5.
    void updateDeleteSwap()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: a\nSource: b\nSource: c\n[Dirs]\nName: d\n");
        S.RefreshFilesAndDirs();
        TInnoScriptFiles *F = S.ScriptFiles();
        TInnoSectionListItem *A = F->Items(0), *B = F->Items(1), *C = F->Items(2);
        TInnoSectionListItem *D = S.ScriptDirs()->Items(0);

        S.SwapItems(A, D);   // different classes: nothing
        QCOMPARE(S.LineFromScriptObj(A), 1);
        // Swapping two bound entries of one class exchanges their lines and their bindings, so A's
        // and C's Line() values follow.
        S.SwapItems(A, C);
        QCOMPARE(Lines(S), QString("[Files]\nSource: c\nSource: b\nSource: a\n[Dirs]\nName: d"));
        QCOMPARE(S.LineFromScriptObj(A), 3);
        QCOMPARE(A->Line(), 3);
        QCOMPARE(C->Line(), 1);
        // Setting a property rewrites the bound line in "Key: value; " form, here at index 3.
        A->SetProperty("DestDir", "x");   // follows its line
        QCOMPARE(S.Script()[3], QString("Source: a; DestDir: x; "));

        TInnoScriptFile Unbound;
        // Swapping with an entry bound to no line leaves A where it was.
        S.SwapItems(A, &Unbound);
        QCOMPARE(S.LineFromScriptObj(A), 3);
        S.UpdateItem(&Unbound);   // nothing

        // Only the bound entries lose their lines; the unbound one is ignored, and the bindings
        // below shift up: B from 2 to 1, A from 3 to 2, with the [Dirs] header kept.
        S.DeleteItems(QList<TInnoSectionListItem *>{C, D, &Unbound});
        QCOMPARE(Lines(S), QString("[Files]\nSource: b\nSource: a; DestDir: x; \n[Dirs]"));
        QCOMPARE(S.LineFromScriptObj(C), -1);
        QCOMPARE(S.LineFromScriptObj(B), 1);
        QCOMPARE(S.LineFromScriptObj(A), 2);
        B->SetProperty("Flags", "f");
        QCOMPARE(S.Script()[1], QString("Source: b; Flags: f; "));
    }

    // Bindings must track line moves made by ReplaceSection and by Exchange and Delete on the line
    // list itself.
    void bindingFollowsInsertsAndDeletes()
    {
        TInnoScript S;
        S.SetText("[Code]\nbegin\nend.\n[Files]\nSource: a\n[Dirs]\nName: d\n");
        S.ScriptFiles()->Refresh();
        TInnoScriptFile *A = S.ScriptFiles()->Items(0);
        QStringList Code{"var", "x: Integer;", "begin", "end."};
        S.ReplaceSection("[Code]", Code);   // inserts lines above the entry
        // Four body lines plus the empty line ReplaceSection puts after them move A from index 4
        // to 7.
        QCOMPARE(S.LineFromScriptObj(A), 7);
        A->SetDestDir("{app}");
        QCOMPARE(S.Script()[7], QString("Source: a; DestDir: {app}; "));
        QStringList Empty;
        S.ReplaceSection("[Code]", Empty);   // deletes lines above it
        // With an empty body only the [Code] header stays, so [Files] is at 1 and A at 2.
        QCOMPARE(S.LineFromScriptObj(A), 2);
        S.Script().Exchange(0, 2);
        // Exchange moves A's binding with its line to index 0.
        QCOMPARE(S.LineFromScriptObj(A), 0);
        S.Script().Delete(0);
        // Deleting A's line unbinds it instead of pointing it at another line.
        QCOMPARE(S.LineFromScriptObj(A), -1);
        A->SetDestDir("{tmp}");   // unbound now: no line touched
        QCOMPARE(Lines(S), QString("[Files]\n[Code]\n[Dirs]\nName: d"));
        S.SetText("[Files]\nSource: a\n");   // replacing the text unbinds
        QCOMPARE(S.Script().Objects(1), nullptr);
    }

    void entryFreedElsewhereIsUnbound()
    {
        TInnoScript S;
        S.SetText("[Files]\nSource: a\nSource: b\n");
        S.ScriptFiles()->Refresh();
        delete S.ScriptFiles()->Items(0);
        QCOMPARE(S.ScriptFiles()->Count(), 1);
        QCOMPARE(S.Script().Objects(1), nullptr);
        QCOMPARE(S.Script().Objects(2), S.ScriptFiles()->Items(0));
    }

    void newAndFilePath()
    {
        TInnoScript S;
        // A script with no file name answers a lone backslash as its folder.
        QCOMPARE(S.FilePath(), QString("\\"));
        S.SetText("[Setup]");
        QVERIFY(S.Changed());
        S.New();
        QVERIFY(!S.Changed());
        QCOMPARE(S.Script().Count(), 0);
        QVERIFY(S.Filename().isEmpty());
        // An empty name saves nothing yet answers true, and the script does not count as modified
        // since load.
        QVERIFY(S.SaveToFile(QString()));   // empty name: nothing
        QVERIFY(!S.ModifiedSinceLoad());
    }

    // With true only the leading blank lines go, so the middle empty line and the trailing tab
    // stay; with false every blank line goes, tab included.
    void removeBlankLines()
    {
        QStringList L{" ", "", "a", "", "b", "\t"};
        QStringList M = L;
        TInnoScript::RemoveBlankLines(L, true);
        QCOMPARE(L, QStringList({"a", "", "b", "\t"}));
        TInnoScript::RemoveBlankLines(M, false);
        QCOMPARE(M, QStringList({"a", "b"}));
    }

    // DoCompileProgress passes sender, message, position and maximum to the handler, and does
    // nothing while no handler is set.
    void compileProgress()
    {
        TInnoScript S;
        S.DoCompileProgress(nullptr, "x", 1, 2);   // no handler: nothing
        QString Got;
        S.SetOnCompileProgress([&Got](QObject *, const QString &M, int P, int Max) {
            Got = M + QString::number(P) + QString::number(Max);
        });
        S.DoCompileProgress(&S, "m", 3, 4);
        QCOMPARE(Got, QString("m34"));
    }
};

QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
