// Clipboard text of entries: copy writes entry lines, paste recognises them
// per page and adds them to their sections.
#include "EntryClipboard.h"
#include "InnoScript.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Joins the lines with CR LF and adds no break after the last one, the way a script is handed to
// SetText; lines({"a", "b"}) gives "a\r\nb".
QString lines(std::initializer_list<const char *> ALines)
{
    QStringList l;
    for (const char *s : ALines)
        l << QString::fromUtf8(s);
    return l.join(QStringLiteral("\r\n"));
}

// A whole document as written: every line closed by CR LF.
QString text(std::initializer_list<const char *> ALines)
{
    // Text() ends every line with CR LF, the last one too, so expected documents are built here;
    // text({"a"}) gives "a\r\n".
    return lines(ALines) + QStringLiteral("\r\n");
}

} // namespace

// Each slot builds its own TInnoScript, so no document state carries from one test to the next.
class TestClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWritesEntryLines();
    void paste_data();
    void paste();
    void pasteNothingRecognisedLeavesDocument_data();
    void pasteNothingRecognisedLeavesDocument();
    void pasteNotifiesOnce();
    void pastedControlCharactersAreDropped_data();
    void pastedControlCharactersAreDropped();
    void copyThenPasteIntoAnotherScript();
    void cutThenPasteMovesToEnd();
    void tags();
};

// The comment line "; note" is not an entry, so the list counts 2; each copied entry is written as
// its line plus a closing "; " and CR LF.
void TestClipboard::copyWritesEntryLines()
{
    TInnoScript script;
    script.SetText(lines({"[Files]", "Source: a.txt; DestDir: {app}", "; note",
                          "Source: \"b c.txt\"; DestDir: {app}; Flags: ignoreversion"}));
    script.ScriptFiles()->Refresh();
    QCOMPARE(script.ScriptFiles()->Count(), 2);
    // Items(1) is passed before Items(0): the clipboard text follows the order of the given list,
    // not the order in the script.
    const QList<TInnoSectionListItem *> both = {script.ScriptFiles()->Items(1), script.ScriptFiles()->Items(0)};
    QCOMPARE(EntriesToClipboardText(both),
             QStringLiteral("Source: \"b c.txt\"; DestDir: {app}; Flags: ignoreversion; \r\n"
                            "Source: a.txt; DestDir: {app}; \r\n"));
    // An empty selection yields an empty string, not a lone line break.
    QCOMPARE(EntriesToClipboardText({}), QString());

    // Messages are copied in their own line form.
    script.SetText(lines({"[CustomMessages]", "english.Hello=Hi there"}));
    // The messages list is refreshed after SetText so that Items(0) exists before it is copied.
    script.CustomMessages()->Refresh();
    QCOMPARE(EntriesToClipboardText({script.CustomMessages()->Items(0)}),
             QStringLiteral("english.Hello=Hi there\r\n"));
}

// Columns: the page tag, the starting script, the clipboard text and the expected Text(); the rows
// mix "[files]", "[FILES]" and "[Files]", so the tag is matched without regard to case.
void TestClipboard::paste_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    // New entries go after the last entry of the existing [Files] section, ahead of its blank line
    // and [Run], and each one gains the closing "; ".
    QTest::newRow("files appended in order")
        << "[files]" << lines({"[Files]", "Source: x; DestDir: {app}", "", "[Run]", "Filename: a"})
        << "Source: a.txt; DestDir: {app}\r\nSource: b.txt; DestDir: {app}\r\n"
        << text({"[Files]", "Source: x; DestDir: {app}", "Source: a.txt; DestDir: {app}; ",
                 "Source: b.txt; DestDir: {app}; ", "", "[Run]", "Filename: a"});
    // On the files page a Name line goes to [Dirs] and a Source line goes to [Files]; both
    // sections are missing, so they are added after [Setup], each behind a blank line, in the
    // order their lines appear on the clipboard.
    QTest::newRow("folders and files to their own sections")
        << "[FILES]" << lines({"[Setup]", "AppName=x"})
        << "Name: {app}\\data\r\nSource: a.txt; DestDir: {app}\r\n"
        << text({"[Setup]", "AppName=x", "", "[Dirs]", "Name: {app}\\data; ", "", "[Files]",
                 "Source: a.txt; DestDir: {app}; "});
    // One page feeds two sections: the line with Type goes to [InstallDelete] even though it also
    // carries Filename, and the line with only Filename goes to [Run].
    QTest::newRow("delete test before run test")
        << "[InstallActions]" << ""
        << "Type: files; Name: {app}\\x.log; Filename: y.exe\r\nFilename: {app}\\setup.exe\r\n"
        << text({"[InstallDelete]", "Type: files; Name: {app}\\x.log; Filename: y.exe; ", "", "[Run]",
                 "Filename: {app}\\setup.exe; "});
    // Lines split on bare LF as well; here the Filename line goes to [UninstallRun] and the Type
    // line to [UninstallDelete].
    QTest::newRow("uninstall actions")
        << "[uninstallactions]" << ""
        << "Filename: {app}\\undo.exe\nType: filesandordirs; Name: {app}\\cache\n"
        << text({"[UninstallRun]", "Filename: {app}\\undo.exe; ", "", "[UninstallDelete]",
                 "Type: filesandordirs; Name: {app}\\cache; "});
    // The section header, the comment, the empty line, the whitespace-only line and the plain
    // prose are all skipped; only the Source line becomes an entry.
    QTest::newRow("text from elsewhere: header, comments, blanks")
        << "[files]" << ""
        << "[Files]\r\n; copied from a forum\r\n\r\n   \r\nSource: a.txt; DestDir: {app}\r\nJust words\r\n"
        << text({"[Files]", "Source: a.txt; DestDir: {app}; "});
    // A lone CR ends a line too, which splits this clipboard into three lines; the "; Name: no"
    // comment is dropped, and the quoted description keeps its quotes.
    QTest::newRow("components, comment skipped, lone CR breaks")
        << "[components]" << lines({"[Components]", "Name: main; Description: Main"})
        << "Name: help; Description: Help\r; Name: no\rName: extra; Description: \"Extra files\""
        << text({"[Components]", "Name: main; Description: Main", "Name: help; Description: Help; ",
                 "Name: extra; Description: \"Extra files\"; "});
    // A message line is added exactly as pasted, with no "; " appended, unlike the parameter
    // entries.
    QTest::newRow("message line unchanged on custom messages")
        << "[custommessages]" << "" << "english.WelcomeLabel1=Hi\r\n"
        << text({"[CustomMessages]", "english.WelcomeLabel1=Hi"});
    // The comment "; x=y" is skipped even though it looks like a message assignment.
    QTest::newRow("standard messages")
        << "[messages]" << "" << "BeveledLabel=My setup\r\n; x=y\r\n"
        << text({"[Messages]", "BeveledLabel=My setup"});
    // The Name line with no Filename is not taken as an icon entry and is dropped.
    QTest::newRow("icon keeps pasted name")
        << "[icons]" << "" << "Name: {group}\\Tool; Filename: {app}\\tool.exe\r\nName: {group}\\NoTarget\r\n"
        << text({"[Icons]", "Name: {group}\\Tool; Filename: {app}\\tool.exe; "});
    // On the ini page the Root line, which has registry form, is not recognised and is dropped.
    QTest::newRow("ini, registry, languages, types, tasks")
        << "[ini]" << "" << "Filename: a.ini; Section: s; Key: k\r\nRoot: HKCU; Subkey: x\r\n"
        << text({"[Ini]", "Filename: a.ini; Section: s; Key: k; "});
    // On the registry page the Source line is dropped.
    QTest::newRow("registry") << "[registry]" << "" << "Root: HKCU; Subkey: Software\\x\r\nSource: a\r\n"
                              << text({"[Registry]", "Root: HKCU; Subkey: Software\\x; "});
    // The second Name line has no MessagesFile and is not added as a language.
    QTest::newRow("languages") << "[languages]" << ""
                               << "Name: en; MessagesFile: compiler:Default.isl\r\nName: de\r\n"
                               << text({"[Languages]", "Name: en; MessagesFile: compiler:Default.isl; "});
    QTest::newRow("types") << "[types]" << "" << "Name: full; Description: Full\r\n"
                           << text({"[Types]", "Name: full; Description: Full; "});
    QTest::newRow("tasks") << "[tasks]" << "" << "Name: icon; Description: Icon\r\n"
                           << text({"[Tasks]", "Name: icon; Description: Icon; "});
    // The tag is given in lower case, yet the created section header takes the spelling
    // "[Sarvel_PreCompile]".
    QTest::newRow("pre-compile actions")
        << "[sarvel_precompile]" << "" << "Name: make.exe; Parameters: all\r\n"
        << text({"[Sarvel_PreCompile]", "Name: make.exe; Parameters: all; "});
    QTest::newRow("post-compile actions")
        << "[Sarvel_PostCompile]" << "" << "Name: sign.exe\r\n"
        << text({"[Sarvel_PostCompile]", "Name: sign.exe; "});
}

// Each row loads its script and clears the changed flag, then pastes, compares the whole text and
// checks that the paste marked the document changed.
void TestClipboard::paste()
{
    QFETCH(QString, tag);
    QFETCH(QString, script);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    TInnoScript doc;
    doc.SetText(script);
    // Clearing the flag is needed here; without it the Changed() check below would not show that
    // the paste itself set it.
    doc.SetChanged(false);
    doc.PasteFromClipboard(tag, clipboard);
    // Pasted entries end in "; " like copied ones, except where a line was the script's
    // last when added: adding trims the script's end.
    QCOMPARE(doc.Text(), expected);
    // Every row adds at least one entry, so every row must leave the document marked changed.
    QVERIFY(doc.Changed());
}

// Text from other programs may carry a NUL or other control characters: they are
// dropped, so the saved script opens again.
void TestClipboard::pastedControlCharactersAreDropped_data()
{
    // The expected value is the script's lines joined with CR LF and no final break, matching the
    // join done in the test.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    // The NUL is built as a QChar because a NUL inside a string literal would end the C string
    // when it is converted.
    const QChar nul(0);
    QTest::newRow("NUL inside a value") << "[files]" << QStringLiteral("Source: a") + nul + QStringLiteral(".txt; DestDir: {app}")
                                        << "[Files]\r\nSource: a.txt; DestDir: {app}; ";
    QTest::newRow("NUL at the end of the line") << "[registry]" << QStringLiteral("Root: HKCU; Subkey: S") + nul + nul
                                                << "[Registry]\r\nRoot: HKCU; Subkey: S; ";
    // The literal is split after "\x01" so that the following "b" is not read into the hex escape;
    // both \x01 and \x1F are removed, while the tab is kept.
    QTest::newRow("other control characters, tab kept") << "[icons]" << "Name: a\x01" "b\x1F; Filename: c\td"
                                                        << "[Icons]\r\nName: ab; Filename: c\td; ";
    // Message text also loses its NUL and, being a message, gets no "; ".
    QTest::newRow("message text") << "[messages]" << QStringLiteral("BeveledLabel=x") + nul + QStringLiteral("y")
                                  << "[Messages]\r\nBeveledLabel=xy";
}

void TestClipboard::pastedControlCharactersAreDropped()
{
    QFETCH(QString, tag);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    // The temporary folder and the saved file in it are removed when the test returns.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TInnoScript doc;
    doc.PasteFromClipboard(tag, clipboard);
    // Joining the lines without a final break is why each expected value above ends without CR LF.
    QCOMPARE(doc.Script().ToStringList().join(QStringLiteral("\r\n")), expected);
    const QString path = dir.filePath(QStringLiteral("pasted.iss"));
    // Saving and then loading the file again proves that no NUL is left, since a loaded file
    // containing one is refused.
    QVERIFY(doc.SaveToFile(path));
    TInnoScript reopened;
    QString error;
    QVERIFY2(reopened.LoadFromFile(path, &error), qPrintable(error));
    QCOMPARE(reopened.Text(), doc.Text());
}

// Every row here must leave the document untouched: a tag that is not a paste page, an empty
// clipboard, plain prose, a commented entry, or a line that belongs to another page.
void TestClipboard::pasteNothingRecognisedLeavesDocument_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("clipboard");

    // [setup] and [code] are not paste pages, so even a valid Source line is ignored there.
    QTest::newRow("page without a tag") << "[setup]" << "Source: a.txt; DestDir: {app}";
    QTest::newRow("code page") << "[code]" << "Name: x";
    QTest::newRow("empty clipboard") << "[files]" << "";
    QTest::newRow("only prose") << "[files]" << "hello\r\nworld\r\n";
    QTest::newRow("comment entry") << "[files]" << "; Source: a.txt";
    QTest::newRow("wrong page for the line") << "[icons]" << "Source: a.txt; DestDir: {app}";
}

// The test counts change notifications and checks both the changed flag and the text, so even a
// silent edit would be caught.
void TestClipboard::pasteNothingRecognisedLeavesDocument()
{
    QFETCH(QString, tag);
    QFETCH(QString, clipboard);
    TInnoScript doc;
    // The trailing "" makes the script end with an empty line.
    const QString text = lines({"[Files]", "Source: x; DestDir: {app}", ""});
    doc.SetText(text);
    doc.SetChanged(false);
    const QString before = doc.Text();
    int changes = 0;
    // The callback runs on every change notification; a count of 0 after the paste means nothing
    // was reported.
    doc.SetOnChange([&](TInnoScript *) { ++changes; });
    doc.PasteFromClipboard(tag, clipboard);
    QCOMPARE(changes, 0);
    QVERIFY(!doc.Changed());
    QCOMPARE(doc.Text(), before);
}

// Three recognised lines going to two sections must raise exactly one notification, not one for
// each line.
void TestClipboard::pasteNotifiesOnce()
{
    TInnoScript doc;
    int changes = 0;
    doc.SetOnChange([&](TInnoScript *) { ++changes; });
    // The Name line goes to [Dirs] and the two Source lines go to [Files].
    doc.PasteFromClipboard(QStringLiteral("[files]"),
                           QStringLiteral("Name: a\r\nSource: b; DestDir: {app}\r\nSource: c; DestDir: {app}"));
    QCOMPARE(changes, 1);
    // The file and folder lists are refreshed before counting, so the counts reflect the pasted
    // lines: 2 files and 1 folder.
    doc.RefreshFilesAndDirs();
    QCOMPARE(doc.ScriptFiles()->Count(), 2);
    QCOMPARE(doc.ScriptDirs()->Count(), 1);
}

// Round trip between two documents: the quoted Source "a; b.txt" contains a semicolon and must
// stay one value, and the quoted DestDir with its space must survive.
void TestClipboard::copyThenPasteIntoAnotherScript()
{
    TInnoScript source;
    source.SetText(lines({"[Files]", "Source: \"a; b.txt\"; DestDir: \"{app}\\My Docs\"; Flags: ignoreversion",
                          "Source: c.txt; DestDir: {app}; Components: main", "[Registry]",
                          "Root: HKCU; Subkey: x"}));
    source.ScriptFiles()->Refresh();
    QList<TInnoSectionListItem *> entries;
    // Iterating the list yields the entries in script order, so entries[0] is the "a; b.txt" line.
    for (TInnoSectionListItem *item : *source.ScriptFiles())
        entries << item;
    const QString clip = EntriesToClipboardText(entries);

    TInnoScript target;
    target.SetText(lines({"[Setup]", "AppName=t", "", "[Files]", "Source: z.txt; DestDir: {app}"}));
    // The target already has z.txt in [Files], so the pasted entries follow it, and the [Registry]
    // line of the source is never part of the clipboard.
    target.PasteFromClipboard(QStringLiteral("[files]"), clip);
    QCOMPARE(target.Text(), text({"[Setup]", "AppName=t", "", "[Files]", "Source: z.txt; DestDir: {app}",
                                  "Source: \"a; b.txt\"; DestDir: \"{app}\\My Docs\"; Flags: ignoreversion; ",
                                  "Source: c.txt; DestDir: {app}; Components: main; "}));
    target.ScriptFiles()->Refresh();
    QCOMPARE(target.ScriptFiles()->Count(), 3);
    // Index 0 of the target is z.txt, so the pasted entries sit at indices 1 and 2 and are
    // compared with source entries 0 and 1.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(target.ScriptFiles()->Items(i + 1)->AsText(), entries[i]->AsText());
        QCOMPARE(target.ScriptFiles()->Items(i + 1)->Source(), source.ScriptFiles()->Items(i)->Source());
    }
    // The parsed Source value comes back without its quotes, with the semicolon kept inside it.
    QCOMPARE(target.ScriptFiles()->Items(1)->Source(), QStringLiteral("a; b.txt"));
}

// Cut is modelled as copying to text, deleting the entry and pasting into the same page; the entry
// comes back at the end of [Files], not at its old place.
void TestClipboard::cutThenPasteMovesToEnd()
{
    TInnoScript doc;
    doc.SetText(lines({"[Files]", "Source: a; DestDir: {app}", "Source: b; DestDir: {app}",
                       "Source: c; DestDir: {app}"}));
    doc.ScriptFiles()->Refresh();
    const QList<TInnoSectionListItem *> cut = {doc.ScriptFiles()->Items(0)};
    // The clipboard text is built before DeleteItems, which removes the entry that the pointer in
    // cut refers to.
    const QString clip = EntriesToClipboardText(cut);
    doc.DeleteItems(cut);
    doc.PasteFromClipboard(QStringLiteral("[files]"), clip);
    // The pasted entry is written whole, closing blank included.
    QCOMPARE(doc.Text(), text({"[Files]", "Source: b; DestDir: {app}", "Source: c; DestDir: {app}",
                               "Source: a; DestDir: {app}; "}));
}

// Paste tags: the comparison ignores case, the brackets are required ("files" is refused), and
// [Setup] is not a paste page.
void TestClipboard::tags()
{
    // 14 pages accept pasted entries.
    QCOMPARE(PasteSectionTags().size(), 14);
    QVERIFY(IsPasteSectionTag(QStringLiteral("[Files]")));
    QVERIFY(IsPasteSectionTag(QStringLiteral("[SARVEL_PRECOMPILE]")));
    QVERIFY(!IsPasteSectionTag(QStringLiteral("[Setup]")));
    QVERIFY(!IsPasteSectionTag(QStringLiteral("files")));
}

QTEST_GUILESS_MAIN(TestClipboard)
#include "tst_clipboard.moc"
