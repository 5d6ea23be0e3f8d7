// Include-path evaluation, #define table, inline constants and the include list.
#include "IncludePathEvaluator.h"
#include "InnoScript.h"
#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Host with fixed source and compiler paths that resolves relative names against a base folder
// through InnoResolvePath, so the evaluator and ResolveIncludePath can be tested without a loaded
// script.
class TFixedHost : public IIncludePathHost
{
public:
    // The base folder defaults to empty; only resolveIncludePath passes one, the temporary folder,
    // so that relative include names are looked up there.
    TFixedHost(QString ASource, QString ACompiler, QString ABase = QString())
        : FSource(std::move(ASource)), FCompiler(std::move(ACompiler)), FBase(std::move(ABase)) {}
    QString SourcePath() const override { return FSource; }
    QString CompilerPath() const override { return FCompiler; }
    QString ResolvePath(const QString &APath) const override { return InnoResolvePath(FBase, APath); }

private:
    QString FSource, FCompiler, FBase;
};

// Creates the parent folders first so nested names such as "inc/common.iss" can be written, and
// returns true only when the file opened and every byte of AData was written.
bool writeFile(const QString &APath, const QByteArray &AData)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(AData) == AData.size();
}

} // namespace

class TestPreprocessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluate_data();
    void evaluate();
    void failingEvaluationAnswersEmpty();
    void resolveIncludePath();
    void expandIncludeConstants_data();
    void expandIncludeConstants();
    void defines();
    void definesOfScriptWithoutDefines();
    void parseStrConstants_data();
    void parseStrConstants();
    void includes();
    void corpusIncludes();
};

// Each row pairs an include expression with the path it must evaluate to; every row below the
// blank line expects an empty answer, meaning the evaluation has to fail.
void TestPreprocessor::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");   // empty: the evaluation must fail

    QTest::newRow("quoted path") << R"("C:\work\inc\common.iss")" << R"(C:\work\inc\common.iss)";
    QTest::newRow("concatenation") << R"("a" + 'b' + "c")" << "abc";
    // SourcePath is "C:\work\" in evaluate(), so AddBackslash keeps its one backslash and
    // appending "inc.iss" gives C:\work\inc.iss.
    QTest::newRow("source path") << R"(AddBackslash(SourcePath) + "inc.iss")" << R"(C:\work\inc.iss)";
    QTest::newRow("backslash added") << R"(AddBackslash("C:\a") + "b")" << R"(C:\a\b)";
    // SetupSetting answers its argument with a backslash added, not a value read from a script:
    // "OutputDir" becomes "OutputDir\".
    QTest::newRow("setup setting is AddBackslash") << R"(SetupSetting("OutputDir"))" << R"(OutputDir\)";
    QTest::newRow("names ignore case, empty parens")
        << R"(addbackslash(COMPILERPATH()) + "ISPPBuiltins.iss")" << R"(C:\IS\ISPPBuiltins.iss)";
    // The {#...} constant is expanded inside the literal: "C:\work\" followed by "\x.iss" still
    // yields a single backslash.
    QTest::newRow("source path constant") << R"("{#SourcePath}\x.iss")" << R"(C:\work\x.iss)";
    QTest::newRow("compiler path constant") << R"("{#compilerpath}\Default.isl")" << R"(C:\IS\Default.isl)";
    QTest::newRow("grouping") << R"(("a" + ("b")) + "c")" << "abc";
    QTest::newRow("apostrophe in a quoted path") << R"("C:\O'Brien\x.iss")" << R"(C:\O'Brien\x.iss)";
    // A doubled double quote inside a literal comes out as an apostrophe: "a""b" evaluates to a'b.
    QTest::newRow("doubled quotes") << R"("a""b")" << "a'b";
    QTest::newRow("blanks around") << "  \"x\"\t+ \"y\"  " << "xy";

    QTest::newRow("unknown identifier") << R"(AddBackslash(top_dir) + "include\version.h")" << "";
    // Text that would close the call and add statements to the generated program must fail instead
    // of being run.
    QTest::newRow("statement injected") << R"("a"); Halt; EvaluateIncludes("b")" << "";
    QTest::newRow("call closed early") << R"("a"))" << "";
    QTest::newRow("missing parenthesis") << R"(("a")" << "";
    QTest::newRow("unterminated string") << R"("abc)" << "";
    QTest::newRow("empty text") << "" << "";
    QTest::newRow("procedure as value") << R"(EvaluateIncludes("x"))" << "";
    QTest::newRow("no argument") << "AddBackslash()" << "";
    QTest::newRow("two arguments") << R"(AddBackslash("a", "b"))" << "";
    QTest::newRow("object variable") << "Memo1" << "";
    QTest::newRow("number") << R"("a" + 1)" << "";
    QTest::newRow("comment") << R"("a" {x})" << "";
    QTest::newRow("missing operator") << R"("a" "b")" << "";
    QTest::newRow("dangling plus") << R"("a" +)" << "";
    // A constant is only expanded inside a string literal, so a bare {#sourcepath} is an error.
    QTest::newRow("constant outside a literal") << R"({#sourcepath} + "x")" << "";
    // Five thousand levels of parentheses must be rejected with an empty answer rather than
    // evaluated.
    QTest::newRow("very deep nesting") << QString(5000, u'(') + "\"a\"" + QString(5000, u')') << "";
}

void TestPreprocessor::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    // The source path ends with a backslash and the compiler path does not, so the rows show
    // AddBackslash adding exactly one.
    const TFixedHost host(QStringLiteral("C:\\work\\"), QStringLiteral("C:\\IS"));
    TIncludePathEvaluator evaluator(host);
    QCOMPARE(evaluator.EvaluateIncludesPath(expression), expected);
    if (expected.isEmpty()) {
        // A failure must leave the failure message among the messages, start with the
        // compiler-prefixed message and report a non-negative error position.
        QVERIFY(evaluator.Messages().contains(QStringLiteral("编译失败")));
        QVERIFY(evaluator.Messages().first().startsWith(QStringLiteral("编译器: ")));
        QVERIFY(evaluator.ErrorPosition() >= 0);
    } else {
        // A success gives exactly the two success messages in this order and also publishes the
        // answer through the static LastResult.
        QCOMPARE(evaluator.Messages(), QStringList({QStringLiteral("编译成功"), QStringLiteral("已成功执行")}));
        QCOMPARE(TIncludePathEvaluator::LastResult(), expected);
    }
    // The program handed to the engine is always the same four lines around the call.
    QCOMPARE(evaluator.ProgramText().size(), 4);
    QCOMPARE(evaluator.ProgramText().at(0), QStringLiteral("program Evaluate; "));
    // Whatever the row, the third program line is the EvaluateIncludes call that wraps the
    // expression and ends in "); ".
    QVERIFY(evaluator.ProgramText().at(2).startsWith(QStringLiteral("EvaluateIncludes(")));
    QVERIFY(evaluator.ProgramText().at(2).endsWith(QStringLiteral("); ")));
}

void TestPreprocessor::failingEvaluationAnswersEmpty()
{
    const TFixedHost host(QStringLiteral("C:\\work\\"), QStringLiteral("C:\\IS"));
    TIncludePathEvaluator evaluator(host);
    // The first call succeeds and stores first.iss as the shared result; the second calls an
    // unknown function, fails and answers empty.
    QCOMPARE(evaluator.EvaluateIncludesPath(QStringLiteral("\"first.iss\"")), QStringLiteral("first.iss"));
    QCOMPARE(evaluator.EvaluateIncludesPath(QStringLiteral("Unknown(\"x\")")), QString());
    // The shared result keeps the last value actually handed over.
    QCOMPARE(TIncludePathEvaluator::LastResult(), QStringLiteral("first.iss"));
}

void TestPreprocessor::resolveIncludePath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("inc/common.iss"), "; x\r\n"));
    // The source path ends in '/', the compiler path is a folder that need not exist, and the base
    // for relative names is the temporary folder holding inc/common.iss.
    const TFixedHost host(dir.path() + u'/', QStringLiteral("/opt/is"), dir.path());

    // An existing file, relative to the base folder, is answered as written.
    QCOMPARE(ResolveIncludePath(QStringLiteral("inc\\common.iss"), host), QStringLiteral("inc\\common.iss"));
    // A quoted name is not a file name: the evaluator unquotes it.
    const QString quoted = u'"' + dir.filePath("inc/common.iss") + u'"';
    QCOMPARE(ResolveIncludePath(quoted, host), dir.filePath("inc/common.iss"));
    // The expression is evaluated: SourcePath is the temporary folder with its slash, so appending
    // "inc/common.iss" reaches the written file.
    QCOMPARE(ResolveIncludePath(QStringLiteral("AddBackslash(SourcePath) + \"inc/common.iss\""), host),
             dir.filePath("inc/common.iss"));
    // What the evaluator cannot compile stays exactly as written.
    const QString bad = QStringLiteral("AddBackslash(top_dir) + \"x.h\"");
    QCOMPARE(ResolveIncludePath(bad, host), bad);
}

// Rows give a path holding {#...} constants, the document folder that stands for SourcePath, and
// the expected expansion; the compiler path is always "C:\IS".
void TestPreprocessor::expandIncludeConstants_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("documentDir");
    QTest::addColumn<QString>("expected");

    // The document folder gets a backslash added before the path's own one, so "C:\work" plus
    // "\x.iss" gives two backslashes in a row.
    QTest::newRow("source path brings its backslash")
        << R"({#SourcePath}\x.iss)" << R"(C:\work)" << R"(C:\work\\x.iss)";
    // A folder that already ends in a backslash gets no second one: "C:\work\" plus "x.iss" gives
    // C:\work\x.iss.
    QTest::newRow("one trailing backslash only")
        << R"({#sourcepath}x.iss)" << R"(C:\work\)" << R"(C:\work\x.iss)";
    QTest::newRow("compiler path, any case")
        << R"({#COMPILERPATH}Default.isl)" << R"(C:\work)" << R"(C:\IS\Default.isl)";
    // A trailing forward slash is turned into a backslash: "/home/u/w/" expands to "/home/u/w\",
    // while "C:\IS" gains one.
    QTest::newRow("both") << R"({#compilerpath}a;{#sourcepath}b)" << "/home/u/w/" << R"(C:\IS\a;/home/u/w\b)";
    QTest::newRow("no constants") << R"(x.iss)" << R"(C:\work)" << R"(x.iss)";
}

void TestPreprocessor::expandIncludeConstants()
{
    QFETCH(QString, path);
    QFETCH(QString, documentDir);
    QFETCH(QString, expected);
    QCOMPARE(ExpandIncludeConstants(path, QStringLiteral("C:\\IS"), documentDir), expected);
}

// ISPP_Defines lists SourcePath and CompilerPath first, then each recognised #define in text order
// as Name="value".
void TestPreprocessor::defines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("setup.iss");
    // Only lowercase "#define" followed by a space is recognised, even with blanks around it:
    // "#Define X" and the tab-separated "Tabbed" are absent from the expected list.
    QVERIFY(writeFile(file, "#define MyAppVersion \"1.5\"\r\n"
                            "#Define X \"1\"\r\n"
                            "  #define   Debug  \r\n"
                            "#define Y Z + \"w\"\r\n"
                            "#define MyAppVersion \"2.0\"\r\n"
                            "#define\tTabbed \"t\"\r\n"
                            "[Setup]\r\nAppName=x\r\n"));
    TInnoScript script;
    script.SetInnoSetupDir(QStringLiteral("/opt/inno/"));
    QVERIFY(script.LoadFromFile(file));
    // SourcePath is the file's folder in native separators without a trailing one; the trailing
    // slash of the setup folder "/opt/inno/" is dropped.
    const QStringList expected = {
        QStringLiteral("SourcePath=") + QDir::toNativeSeparators(dir.path()),
        QStringLiteral("CompilerPath=/opt/inno"),
        QStringLiteral("MyAppVersion=\"1.5\""),
        QStringLiteral("Debug=\"\""),
        QStringLiteral("Y=\"Z + \""),
        QStringLiteral("MyAppVersion=\"2.0\""),
    };
    QCOMPARE(script.ISPP_Defines(), expected);

    // The table follows the text each time it is read.
    script.SetText(QStringLiteral("#define A \"b\""));
    // After SetText replaces the document, the listing reflects the new single define, which comes
    // last after the two built-ins.
    QCOMPARE(script.ISPP_Defines().last(), QStringLiteral("A=\"b\""));
}

void TestPreprocessor::definesOfScriptWithoutDefines()
{
    TInnoScript script;
    script.SetText(QStringLiteral("[Setup]\r\nAppName=x"));
    const QStringList defines = script.ISPP_Defines();
    // With no #define lines the listing holds just the two built-in entries.
    QCOMPARE(defines.size(), 2);
    QVERIFY(defines.at(0).startsWith(QStringLiteral("SourcePath=")));
    QVERIFY(defines.at(1).startsWith(QStringLiteral("CompilerPath=")));
}

// Rows are expanded against the defines set in parseStrConstants: MyAppName, X written as
// "#Define", Ver defined twice and Debug with no value.
void TestPreprocessor::parseStrConstants_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("define") << "{#MyAppName} Setup" << "Tool Setup";
    QTest::newRow("ignoring case") << "{#myappname}" << "Tool";
    // X was written as "#Define", which is not recognised, so {#X} stays as it is, like a name
    // never defined.
    QTest::newRow("unknown stays") << "{#Other} {#X}" << "{#Other} {#X}";
    // Ver is defined as "1" and then "2"; the lookup takes the first definition.
    QTest::newRow("first definition wins") << "v{#Ver}" << "v1";
    QTest::newRow("empty define") << "[{#Debug}]" << "[]";
    // CompilerPath comes from SetInnoSetupDir("/opt/is") and gets no separator added, so the
    // text's own backslash follows it.
    QTest::newRow("compiler path") << "{#CompilerPath}\\ISCC.exe" << "/opt/is\\ISCC.exe";
    QTest::newRow("several") << "{#MyAppName}-{#Ver}-{#MyAppName}" << "Tool-1-Tool";
}

void TestPreprocessor::parseStrConstants()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TInnoScript script;
    script.SetInnoSetupDir(QStringLiteral("/opt/is"));
    script.SetText(QStringLiteral("#define MyAppName \"Tool\"\n#Define X \"1\"\n#define Ver \"1\"\n"
                                  "#define Ver \"2\"\n#define Debug\n"));
    QCOMPARE(script.ParseStrConstants(text), expected);
}

// GetIncludes lists each "#include " line with its 0-based index and a path: quoted and <> names
// become quoted absolute paths in the script's folder, evaluable expressions become plain paths,
// and anything else stays as written.
void TestPreprocessor::includes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("main.iss");
    // The define whose value contains "#include" and the "#includes" line are not listed, which is
    // why only four entries are expected.
    QVERIFY(writeFile(file, "[Setup]\r\n"
                            "#include \"inc\\common.iss\"\r\n"       // line 1
                            "  #INCLUDE <other.iss>\r\n"             // line 2
                            "#include AddBackslash(SourcePath) + \"third.iss\"\r\n"
                            "#include AddBackslash(top_dir) + \"x.h\"\r\n"
                            "#define X \"#include y\"\r\n"
                            "#includes \"no.iss\"\r\n"));
    TInnoScript script;
    QVERIFY(script.LoadFromFile(file));

    QList<TInnoScript::TIncludeEntry> includes;
    script.GetIncludes(includes);
    QCOMPARE(includes.size(), 4);
    // Expected paths start with the script's folder in native separators plus a separator,
    // matching how quoted and <> names are made absolute.
    const QString base = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    QCOMPARE(includes[0].Path, u'"' + base + QDir::toNativeSeparators("inc/common.iss") + u'"');
    QCOMPARE(includes[0].Line, 1);
    QCOMPARE(includes[1].Path, u'"' + base + QStringLiteral("other.iss") + u'"');
    QCOMPARE(includes[1].Line, 2);
    QCOMPARE(includes[2].Path, base + QStringLiteral("third.iss"));
    QCOMPARE(includes[3].Path, QStringLiteral("AddBackslash(top_dir) + \"x.h\""));
    QCOMPARE(includes[3].Line, 4);

    // IncludesFileFromLine takes a 1-based line: 2 is index 1, the first include, while 1 is
    // "[Setup]", 6 is the define at index 5, and 99 is past the end.
    QCOMPARE(script.IncludesFileFromLine(2), includes[0].Path);
    QCOMPARE(script.IncludesFileFromLine(1), QString());   // the header line
    QCOMPARE(script.IncludesFileFromLine(6), QString());   // a define
    QCOMPARE(script.IncludesFileFromLine(99), QString());

    // Opening the listed path reaches the file itself.
    QVERIFY(writeFile(dir.filePath("inc/common.iss"), "; common\r\n"));
    QCOMPARE(ResolveIncludePath(includes[0].Path, script), dir.filePath("inc/common.iss"));
}

// For every script from TestData::scripts(), GetIncludes must list exactly the lines that,
// trimmed, begin with "#include " in any case, and each entry must map back to its line.
void TestPreprocessor::corpusIncludes()
{
    // Our fixtures (one includes a file) and the corpus when present.
    int scripts = 0, includeLines = 0;
    for (const QString &file : TestData::scripts()) {
        TInnoScript script;
        QVERIFY2(script.LoadFromFile(file), qPrintable(file));
        ++scripts;
        QList<TInnoScript::TIncludeEntry> includes;
        script.GetIncludes(includes);
        int expected = 0;
        // The count uses the same rule as the parser, including the trailing space, so "#includes"
        // lines are not counted.
        for (int i = 0; i < script.Script().Count(); ++i) {
            if (script.Script()[i].trimmed().startsWith(QLatin1String("#include "), Qt::CaseInsensitive))
                ++expected;
        }
        QCOMPARE(includes.size(), expected);
        includeLines += expected;
        for (const TInnoScript::TIncludeEntry &entry : std::as_const(includes)) {
            QVERIFY(!entry.Path.isEmpty());
            // Entry lines are 0-based and IncludesFileFromLine is 1-based, hence the +1.
            QCOMPARE(script.IncludesFileFromLine(entry.Line + 1), entry.Path);
            // Quoted and <> names end as absolute paths in quotes.
            const QString line = script.Script()[entry.Line];
            // mid(9) skips the nine characters of "#include " so the check applies only when the
            // argument itself starts with a quote.
            if (line.contains(u'"') && line.trimmed().mid(9).trimmed().startsWith(u'"')) {
                QVERIFY2(entry.Path.startsWith(u'"') && entry.Path.endsWith(u'"'), qPrintable(entry.Path));
                QVERIFY(QDir::isAbsolutePath(entry.Path.mid(1, entry.Path.size() - 2)));
            }
        }
        // Every define of the script is listed after the two built-in ones.
        QVERIFY(script.ISPP_Defines().size() >= 2);
    }
    // These guards make sure the data set was not empty and held at least one include, otherwise
    // every check above would pass without testing anything.
    QVERIFY(scripts > 0);
    QVERIFY(includeLines > 0);
}

QTEST_GUILESS_MAIN(TestPreprocessor)
#include "tst_preprocessor.moc"
