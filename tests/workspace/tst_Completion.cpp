// Completion lists and hints from the language table, for a table of caret places.

#include <QTest>

#include "Completion.h"

namespace {

// Two routines, each a name with its declaration, are handed to Completion as a callable. The
// "code routines" row expects both names, and the "routine call" hint expects CopyLog's
// declaration.
TAssistRoutines SomeRoutines()
{
    return {{QStringLiteral("InitializeSetup"), QStringLiteral("function InitializeSetup(): Boolean;")},
            {QStringLiteral("CopyLog"), QStringLiteral("procedure CopyLog(const Target: String; Append: Boolean);")}};
}

} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT
private slots:
    void at_data();
    void at();
    void sectionAt();
    void hint_data();
    void hint();
};

// Each row gives the section the caret is in and the line's text before the caret. It then gives
// the expected kind, the prefix the chosen item replaces, and names that must or must not be in
// the list.
void TestCompletion::at_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("mustHave");
    QTest::addColumn<QStringList>("mustNotHave");
    using K = TCompletion::TKind;
    QTest::newRow("section header") << "Setup" << "[Fi" << int(K::Section) << "Fi" << QStringList{"Files", "Setup", "Code"} << QStringList{};
    // The prefix AppN still lists Compression, so the items are the whole set for the kind, not
    // only the matching names; Source belongs to entry sections, not Setup.
    QTest::newRow("setup name") << "Setup" << "  AppN" << int(K::Directive) << "AppN" << QStringList{"AppName", "Compression"} << QStringList{"Source"};
    QTest::newRow("setup value") << "Setup" << "PrivilegesRequired=" << int(K::DirectiveValue) << "" << QStringList{"admin", "lowest"} << QStringList{};
    // A partly typed value keeps the DirectiveValue kind and offers both yes and no.
    QTest::newRow("setup yes/no") << "Setup" << "DisableDirPage=y" << int(K::DirectiveValue) << "y" << QStringList{"yes", "no"} << QStringList{};
    // The semicolon inside the quoted Source must not end the parameter, so only Dest is the
    // prefix; Filename is not a Files parameter.
    QTest::newRow("files parameter") << "Files" << "Source: \"a;b.txt\"; Dest" << int(K::Parameter) << "Dest" << QStringList{"DestDir", "Flags", "Source"} << QStringList{"Filename"};
    QTest::newRow("files parameter at line start") << "Files" << "" << int(K::Parameter) << "" << QStringList{"Source"} << QStringList{};
    // The prefix rec still lists ignoreversion, which is already on the line, so the list is not
    // narrowed by what was typed.
    QTest::newRow("inside flags") << "Files" << "Source: a; DestDir: {app}; Flags: ignoreversion rec" << int(K::Flag) << "rec" << QStringList{"recursesubdirs", "ignoreversion"} << QStringList{"uninsneveruninstall_x"};
    // Dirs has its own flag set, so recursesubdirs from Files must be absent.
    QTest::newRow("dirs flags are their own") << "Dirs" << "Name: x; Flags: " << int(K::Flag) << "" << QStringList{"uninsneveruninstall"} << QStringList{"recursesubdirs"};
    QTest::newRow("registry root") << "Registry" << "Root: HK" << int(K::ParameterValue) << "HK" << QStringList{"HKLM", "HKCU"} << QStringList{};
    // An open brace switches to constants, whatever parameter holds it.
    QTest::newRow("after brace") << "Files" << "Source: a; DestDir: {a" << int(K::Constant) << "a" << QStringList{"app", "autopf", "sys"} << QStringList{};
    QTest::newRow("brace in setup value") << "Setup" << "DefaultDirName={" << int(K::Constant) << "" << QStringList{"autopf"} << QStringList{};
    QTest::newRow("after hash") << "Files" << "#inc" << int(K::Preprocessor) << "inc" << QStringList{"include", "define", "ifdef"} << QStringList{};
    QTest::newRow("code routines") << "Code" << "  if Ini" << int(K::Routine) << "Ini" << QStringList{"InitializeSetup", "CopyLog"} << QStringList{};
    // A brace already closed, a quoted value still open, and a section the table does not know all
    // give None with no items.
    QTest::newRow("closed brace offers nothing") << "Files" << "Source: {app}\\x" << int(K::None) << "" << QStringList{} << QStringList{};
    QTest::newRow("free text parameter") << "Files" << "Source: \"abc" << int(K::None) << "" << QStringList{} << QStringList{};
    QTest::newRow("unknown section") << "MySection" << "Foo" << int(K::None) << "" << QStringList{} << QStringList{};
}

void TestCompletion::at()
{
    QFETCH(QString, section);
    QFETCH(QString, before);
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QStringList, mustHave);
    QFETCH(QStringList, mustNotHave);
    // SomeRoutines is passed, not called; At reaches the Code routines through it.
    const TCompletion c = Completion::At(section, before, SomeRoutines);
    QCOMPARE(int(c.Kind), kind);
    QCOMPARE(c.Prefix, prefix);
    // The prefix is what the caret's line ends with, so the list replaces exactly it.
    QVERIFY(before.endsWith(c.Prefix));
    for (const QString &item : mustHave)
        QVERIFY2(c.Items.contains(item, Qt::CaseInsensitive), qPrintable(item));
    for (const QString &item : mustNotHave)
        QVERIFY2(!c.Items.contains(item, Qt::CaseInsensitive), qPrintable(item));
}

void TestCompletion::sectionAt()
{
    const QStringList lines = {"; head", "[Setup]", "AppName=x", "  [ Files ]", "Source: a", "[Code"};
    auto text = [&lines](int ALine) { return lines.at(ALine); };
    QCOMPARE(Completion::SectionAt(text, 0), QString());
    QCOMPARE(Completion::SectionAt(text, 2), QStringLiteral("Setup"));
    QCOMPARE(Completion::SectionAt(text, 3), QStringLiteral("Files"));
    QCOMPARE(Completion::SectionAt(text, 4), QStringLiteral("Files"));
    QCOMPARE(Completion::SectionAt(text, 5), QStringLiteral("Code"));
}

// An empty startsWith means no hint at all; otherwise the hint must begin with it and go on with a
// description.
void TestCompletion::hint_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("startsWith");
    QTest::newRow("directive") << "Setup" << "AppName=My" << "AppName" << "AppName: ";
    // The word sits on the value side of the directive, so it gets no hint.
    QTest::newRow("directive value is no directive") << "Setup" << "Compression=lzma" << "lzma" << "";
    QTest::newRow("parameter") << "Files" << "Source: a; DestDir: {app}" << "DestDir" << "DestDir: ";
    QTest::newRow("flag") << "Files" << "Source: a; Flags: ignoreversion" << "ignoreversion" << "ignoreversion: ";
    // The word is app, without braces, yet the hint names the constant with them.
    QTest::newRow("constant") << "Files" << "Source: a; DestDir: {app}" << "app" << "{app}: ";
    QTest::newRow("routine call") << "Code" << "  CopyLog(x, True);" << "CopyLog" << "procedure CopyLog(const Target: String";
    QTest::newRow("unknown word") << "Files" << "Source: a; Frobnicate: x" << "Frobnicate" << "";
}

void TestCompletion::hint()
{
    QFETCH(QString, section);
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(QString, startsWith);
    // indexOf takes the first match, so a row's word must first occur where the hint is asked. For
    // example, DestDir in "Source: a; DestDir: {app}" gives start 11 and end 18.
    const int start = int(line.indexOf(word));
    const QString hint = Completion::Hint(section, line, start, start + int(word.size()), SomeRoutines);
    if (startsWith.isEmpty()) {
        QVERIFY2(hint.isEmpty(), qPrintable(hint));
    } else {
        QVERIFY2(hint.startsWith(startsWith), qPrintable(hint));
        QVERIFY(hint.size() > startsWith.size()); // a description follows
    }
}

QTEST_MAIN(TestCompletion)
#include "tst_Completion.moc"
