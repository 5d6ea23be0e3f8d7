// Entry line parsing and writing, parameter quoting, delimited lists,
// version pairs, message lines and change notification.
#include "InnoSectionEntries.h"

#include <QtTest>

namespace {

// "name=raw|name=raw" of an entry's stored parameters.
QString Params(const TInnoSectionListItem &AItem)
{
    // Walks parameter indices 0 to ParamCount()-1 and uses the raw value, so quotes and doubled
    // quotes show as stored; an entry with no parameters gives an empty string, and "Source: x"
    // gives "Source=x".
    QStringList Out;
    for (int I = 0; I < AItem.ParamCount(); ++I)
        Out << AItem.ParamName(I) + u'=' + AItem.ParamRawValue(I);
    return Out.join(u'|');
}

// Counts change notifications: the observer lambda ignores the item it is given and increments the
// Count of the counter it captured through this; tests pass &Observer to SetOnChange.
struct TCounter
{
    // Tests read and reset this directly, e.g. to zero before checking batched updates.
    int Count = 0;
    TInnoItemChangeFunction Observer{[this](TInnoSectionListItem *) { ++Count; }};
};

} // namespace

// Qt Test data-driven slots: each X_data slot declares columns and rows, and X reads the current
// row with QFETCH, whose names and types must match the columns exactly.
class TestEntryLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("written");
        // A semicolon inside quotes does not end the parameter; raw values keep their quotes, and
        // writing puts "; " after every parameter, the last included.
        QTest::newRow("quoted semicolon") << R"(Source: "a; b.txt"; DestDir: "{app}")"
                                          << R"(Source="a; b.txt"|DestDir="{app}")"
                                          << R"(Source: "a; b.txt"; DestDir: "{app}"; )";
        QTest::newRow("example") << R"(Source: "a;b.txt"; DestDir: {app}; Flags: ignoreversion)"
                                 << R"(Source="a;b.txt"|DestDir={app}|Flags=ignoreversion)"
                                 << R"(Source: "a;b.txt"; DestDir: {app}; Flags: ignoreversion; )";
        // With no closing quote the quoted text runs to the end of the line, so "Flags: x" becomes
        // part of Name's raw value.
        QTest::newRow("unterminated quote") << "Name: \"abc; Flags: x" << "Name=\"abc; Flags: x"
                                            << "Name: \"abc; Flags: x; ";
        // A later parameter whose name differs only in case replaces the earlier one in its place,
        // taking the later spelling and value.
        QTest::newRow("keyed write keeps position") << "Flags: a; Source: s; flags: b"
                                                    << "flags=b|Source=s" << "flags: b; Source: s; ";
        // A bare name without a colon gives an empty value, which removes the earlier Flags and
        // leaves nothing to write.
        QTest::newRow("empty value removes") << "Flags: a; Flags" << "" << "";
        QTest::newRow("only separators") << " ; ;;  ; " << "" << "";
        // A parameter with an empty name is stored, shown as "=x", but skipped when writing.
        QTest::newRow("empty name kept, not written") << ": x; Source: y" << "=x|Source=y" << "Source: y; ";
        QTest::newRow("closing semicolon added") << "Source: x" << "Source=x" << "Source: x; ";
        // Blanks and tabs around names and values are trimmed, and writing puts every parameter in
        // the form "Name: value; ".
        QTest::newRow("blanks trimmed") << "\t Source :  x  ;DestDir:{app}  " << "Source=x|DestDir={app}"
                                        << "Source: x; DestDir: {app}; ";
        // Inside quotes a doubled quote is an escaped quote, so the semicolon after it is still
        // part of the value.
        QTest::newRow("doubled quote keeps quoting") << R"(Parameters: "/x ""y;z"""; Flags: a)"
                                                     << R"(Parameters="/x ""y;z"""|Flags=a)"
                                                     << R"(Parameters: "/x ""y;z"""; Flags: a; )";
        // Only the first colon splits name from value, so a drive colon stays in the value.
        QTest::newRow("colon in value") << R"(Source: C:\a.txt)" << R"(Source=C:\a.txt)" << R"(Source: C:\a.txt; )";
        // The name may contain '=', so Params shows "a=b=c" here.
        QTest::newRow("name with equals sign") << "a=b: c" << "a=b=c" << "a: b=c; ";
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QString, params);
        QFETCH(QString, written);
        TInnoScriptFile F;
        F.SetAsText(line);
        QCOMPARE(Params(F), params);
        QCOMPARE(F.AsText(), written);
        // Writing and parsing again is stable (an unterminated quote goes on
        // swallowing the closing separator, by design of the format).
        if (line.count(u'"') % 2 == 0) {
            TInnoScriptFile G;
            G.SetAsText(F.AsText());
            QCOMPARE(G.AsText(), written);
        }
    }

    // Loading two parameters through SetAsText does not call the observer.
    void parseDoesNotNotify()
    {
        TCounter C;
        TInnoScriptFile F;
        F.SetOnChange(&C.Observer);
        F.SetAsText("Source: a; DestDir: b");
        QCOMPARE(C.Count, 0);
    }

    void getProperty_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Lookup ignores case, and GetProperty returns the value with its outer quotes removed.
        QTest::newRow("lower-case name") << R"(Source: "a; b.txt"; DestDir: "{app}")" << "source" << "a; b.txt";
        // Doubled quotes inside the quoted value come back as single quotes.
        QTest::newRow("doubled quotes") << R"(Parameters: "/x ""y""")" << "Parameters" << R"(/x "y")";
        // A missing parameter reads as an empty string, the same as an empty value.
        QTest::newRow("missing") << "Source: a" << "DestDir" << "";
        QTest::newRow("first of two spellings") << "Source: a" << "SOURCE" << "a";
        QTest::newRow("not trimmed after unquoting") << R"(Name: " x ")" << "Name" << " x ";
        // A lone quote character reads as an empty value.
        QTest::newRow("single quote char") << "Name: \"" << "Name" << "";
    }

    void getProperty()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, value);
        TInnoScriptFile F;
        F.SetAsText(line);
        QCOMPARE(F.GetProperty(name), value);
    }

    void setProperty_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("raw");
        // A value gets quotes when it holds a blank, a quote or a semicolon, and inner quotes are
        // doubled; a tab alone does not trigger quoting.
        QTest::newRow("space") << R"({app}\My Docs)" << R"("{app}\My Docs")";
        QTest::newRow("quotes") << R"(Say "hi")" << R"("Say ""hi""")";
        QTest::newRow("semicolon") << "a;b" << R"("a;b")";
        QTest::newRow("tab only") << "a\tb" << "a\tb";
        QTest::newRow("plain") << "{app}" << "{app}";
    }

    void setProperty()
    {
        QFETCH(QString, value);
        QFETCH(QString, raw);
        TCounter C;
        TInnoScriptFile F;
        F.SetOnChange(&C.Observer);
        F.SetProperty("DestDir", value);
        QCOMPARE(F.RawValue("DestDir"), raw);
        QCOMPARE(F.GetProperty("DestDir"), value);
        QCOMPARE(C.Count, 1);
        // The second call finds the parameter although the name differs in case, and the stored
        // name keeps the first spelling.
        F.SetProperty("destdir", value);   // same raw text: nothing stored, nothing notified
        QCOMPARE(C.Count, 1);
        QCOMPARE(F.ParamName(0), QString("DestDir"));
    }

    // No script line can hold a NUL or a line break: a new value loses its control
    // characters (tab excepted), while a stored one that is set again stays as it is.
    void setPropertyDropsControlCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("raw");
        // The NUL is appended as a QChar because a C string literal would end at it.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "ab";
        // Dropping CR and LF joins the rest onto the same value instead of letting it start a new
        // script line.
        QTest::newRow("line breaks") << "a\r\n#!Exec('x')" << "a#!Exec('x')";
        QTest::newRow("escape and bell") << "x\x1B[1m\x07y" << "x[1my";
        // When every character is dropped, the raw value reads as empty.
        QTest::newRow("only control characters") << "\n\r" << "";
        QTest::newRow("tab stays") << "a\tb" << "a\tb";
        // Quoting is decided after dropping: "a b" keeps its blank and so is quoted.
        QTest::newRow("blank and NUL quoted after dropping") << QStringLiteral("a ") + QChar(0) + QStringLiteral("b") << R"("a b")";
    }

    void setPropertyDropsControlCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QString, raw);
        TInnoScriptFile F;
        F.SetAsText("Source: s");
        F.SetProperty("DestDir", value);
        QCOMPARE(F.RawValue("DestDir"), raw);
        // Checks the whole written line, not only the new value.
        QVERIFY(!InnoHasControlChars(F.AsText()));

        // Loaded with a form feed: setting the same value again rewrites nothing.
        TCounter C;   // outlives the entry, which tells it when destroyed
        TInnoScriptFile G;
        // Loading keeps the form feed in the raw value; only values given to SetProperty lose
        // control characters.
        G.SetAsText("Source: a\fb; DestDir: x");
        G.SetOnChange(&C.Observer);
        G.SetProperty("Source", "a\fb");
        QCOMPARE(C.Count, 0);
        // The unchanged count and the form feed still in place show that the value is compared
        // with the stored one rather than stored again without its control character.
        QCOMPARE(G.RawValue("Source"), QString("a\fb"));
    }

    void setPropertyNotification()
    {
        TCounter C;
        TInnoScriptFile F;
        F.SetAsText(R"(Parameters: "/x ""y"""; Name: n)");
        F.SetOnChange(&C.Observer);
        // The given value equals the stored value once its quotes are undone, so nothing is stored
        // and the observer is not called.
        F.SetProperty("Parameters", R"(/x "y")");
        QCOMPARE(C.Count, 0);
        // A value stored without the quotes its blank would get is the same value.
        {
            TCounter D;   // outlives the entry, which tells it when destroyed
            TInnoScriptFile G;
            G.SetAsText(R"(Comment: Help file; Name: n)");
            G.SetOnChange(&D.Observer);
            const QString before = G.AsText();
            G.SetProperty("Comment", "Help file");
            QCOMPARE(D.Count, 0);
            QCOMPARE(G.AsText(), before);
        }
        F.SetProperty("Name", "");   // removes and notifies
        QCOMPARE(C.Count, 1);
        QVERIFY(!F.HasParam("Name"));
        F.SetProperty("Name", "");   // absent: nothing
        QCOMPARE(C.Count, 1);
        // No parameter matches "source" in any case, so a new one is appended at the end; Name was
        // removed above, which is why only Parameters precedes it.
        F.SetProperty("source", "s");   // appended with the given spelling
        QCOMPARE(F.AsText(), QString(R"(Parameters: "/x ""y"""; source: s; )"));
        // Typed access takes the vocabulary's spelling, in place.
        TInnoScriptUninstallRunAction R;
        // The stored name is spelled "runonceid"; SetRunOnceID replaces it in the same position
        // with the spelling "RunOnceId".
        R.SetAsText("runonceid: a; Filename: f");
        R.SetRunOnceID("b");
        QCOMPARE(R.AsText(), QString("RunOnceId: b; Filename: f; "));
        // Reset so the count below shows only the batched notification.
        C.Count = 0;
        // Between BeginUpdate and EndUpdate the three changes call the observer no times;
        // EndUpdate then calls it once.
        F.BeginUpdate();
        F.SetProperty("A", "1");
        F.SetProperty("B", "2");
        F.SetProperty("C", "3");
        QCOMPARE(C.Count, 0);
        F.EndUpdate();
        QCOMPARE(C.Count, 1);
        F.BeginUpdate();
        F.EndUpdate();   // notifies even without changes
        QCOMPARE(C.Count, 2);
    }

    void delimited_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("notifications");
        // Members are compared ignoring case, so "IgnoreVersion" is already present and nothing is
        // rewritten or notified.
        QTest::newRow("add present, other case") << "Flags: ignoreversion" << true << "IgnoreVersion"
                                                 << "Flags: ignoreversion; " << 0;
        // The quoted list is split on blanks, the empty member between the two blanks is dropped,
        // and the list is written unquoted with single blanks.
        QTest::newRow("add to quoted list") << R"(Flags: "a  b")" << true << "IgnoreVersion"
                                            << "Flags: a b IgnoreVersion; " << 1;
        QTest::newRow("add to missing") << "Source: s" << true << "x" << "Source: s; Flags: x; " << 1;
        // Removing the only member, matched ignoring case, removes the whole parameter.
        QTest::newRow("remove only member") << "Source: s; Flags: x" << false << "X" << "Source: s; " << 1;
        // Removing "b" keeps the order of the other members.
        QTest::newRow("remove first of members") << "Flags: a b c" << false << "b" << "Flags: a c; " << 1;
        // Even when the member is absent, a list that needs normalizing is rewritten and the
        // observer is called once.
        QTest::newRow("remove non-member rewrites quoted") << R"(Flags: "a  b")" << false << "z"
                                                           << "Flags: a b; " << 1;
        QTest::newRow("remove absent parameter") << "Source: s" << false << "z" << "Source: s; " << 0;
    }

    void delimited()
    {
        QFETCH(QString, line);
        QFETCH(bool, add);
        QFETCH(QString, member);
        QFETCH(QString, written);
        QFETCH(int, notifications);
        TCounter C;
        TInnoScriptFile F;
        F.SetAsText(line);
        F.SetOnChange(&C.Observer);
        if (add)
            F.AddDelimitedProperty("Flags", member, " ");
        else
            F.RemoveDelimitedProperty("Flags", member, " ");
        QCOMPARE(F.AsText(), written);
        QCOMPARE(C.Count, notifications);
        // After adding, the member must be present, and after removing, absent, so the add column
        // doubles as the expected result.
        QCOMPARE(F.HasDelimitedProperty("Flags", member, " "), add);
    }

    void delimitedRawJoinedForm()
    {
        // The joined text keeps its closing delimiter in the stored value.
        TCounter C;   // outlives the entry, which tells it when destroyed
        TInnoScriptFile F;
        F.SetAsText("Flags: a");
        F.AddDelimitedProperty("Flags", "b", " ");
        // The stored value after adding is "a b ", the joined list with a trailing delimiter.
        QCOMPARE(F.RawValue("Flags"), QString("a b "));
        F.SetOnChange(&C.Observer);
        // Unlike the quoted row above, this list is already in joined form, so removing a
        // non-member changes nothing.
        F.RemoveDelimitedProperty("Flags", "zz", " ");   // already joined: nothing
        QCOMPARE(C.Count, 0);
    }

    void versionPairs()
    {
        TInnoScriptFile F;
        // Each version parameter holds two parts split at the comma; OnlyBelowVersion has an empty
        // first part.
        F.SetAsText("MinVersion: 4.1,5.0; OnlyBelowVersion: ,6.1");
        QString W = "keep", NT = "keep";
        // Both out-parameters are overwritten when the parameter exists, "keep" included.
        F.GetMinVersion(W, NT);
        QCOMPARE(W, QString("4.1"));
        QCOMPARE(NT, QString("5.0"));
        W = "keep";
        NT = "keep";
        F.GetOnlyBelowVersion(W, NT);
        QCOMPARE(W, QString(""));
        QCOMPARE(NT, QString("6.1"));
        // The two parts are joined with a comma into one value.
        F.SetMinVersion("0", "6.0");
        QCOMPARE(F.MinVersion(), QString("0,6.0"));
        TInnoScriptFile G;
        W = "keep";
        NT = "keep";
        G.GetMinVersion(W, NT);   // no parameter: nothing set
        QCOMPARE(W, QString("keep"));
        QCOMPARE(NT, QString("keep"));
    }

    void messageLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // The language is the text before the first '.', the ID runs up to the first '=', and the
        // message text is the rest.
        QTest::newRow("language") << "english.BeveledLabel=My setup" << "english" << "BeveledLabel" << "My setup"
                                  << "english.BeveledLabel=My setup";
        QTest::newRow("equals in text") << "Welcome=Hi=there" << "" << "Welcome" << "Hi=there" << "Welcome=Hi=there";
        // With no '=', the whole line is the ID and writing adds "=" with empty text.
        QTest::newRow("no equals") << "Welcome" << "" << "Welcome" << "" << "Welcome=";
        // No part is trimmed, and the blanks come back unchanged when writing.
        QTest::newRow("nothing trimmed") << " a . b = c " << " a " << " b " << " c " << " a . b = c ";
        // A dot after the '=' belongs to the text, so there is no language.
        QTest::newRow("dot in text only") << "Id=a.b" << "" << "Id" << "a.b" << "Id=a.b";
    }

    void messageLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, language);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, written);
        TInnoScriptCustomMessage M;
        M.SetAsText(line);
        QCOMPARE(M.Language(), language);
        QCOMPARE(M.MessageID(), id);
        QCOMPARE(M.MessageText(), text);
        QCOMPARE(M.AsText(), written);
        QCOMPARE(M.MessageType(), QString("Custom"));
        // A standard message reports a different type from a custom one.
        QCOMPARE(TInnoScriptStandardMessage().MessageType(), QString("Standard"));
    }

    void sectionNames()
    {
        QCOMPARE(TInnoScriptFile().GetSectionName(), QString("[Files]"));
        QCOMPARE(TInnoScriptPreCompileAction().GetSectionName(), QString("[Sarvel_PreCompile]"));
        QCOMPARE(TInnoScriptUninstallDeleteAction().GetSectionName(), QString("[UninstallDelete]"));
        // A new icon entry writes a default Name value of "{group}\", while a new file entry
        // writes nothing.
        QCOMPARE(TInnoScriptIcon().AsText(), QString(R"(Name: {group}\; )"));
        QCOMPARE(TInnoScriptFile().AsText(), QString());
    }
};

// Builds main on a non-GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEntryLine)
#include "tst_entryline.moc"
