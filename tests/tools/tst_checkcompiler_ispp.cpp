// The check compiler's preprocessor and its file look-ups, through the
// library's entry point.
#include "CheckCompilerRun.h"

#include <QTemporaryDir>

namespace {
const QString kSetup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
}

class TestCheckCompilerIspp : public QObject {
    Q_OBJECT

    CheckCompilerLib m_lib;
    // Held by pointer so that it is made in initTestCase, after the library has loaded.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Runs a script in a subfolder of the temporary folder, "s" unless another is named.
    CheckRun check(const QString &script, const QString &sub = QStringLiteral("s"))
    {
        return m_lib.run(script, m_dir->path() + QLatin1Char('/') + sub);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_lib.load());
        // The check fails here if the folder cannot be made, before any test uses m_dir.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(SARVEL_BINARY_DIR "/testwork-checkcompiler-ispp-XXXXXX"));
        QVERIFY(m_dir->isValid());
    }

    // One fault each, at the line the real preprocessor reports it.
    void brokenScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // Four setup lines, then [Dirs] on 5 and Name on 6.
        QTest::newRow("undeclared name inline") << kSetup + QStringLiteral("[Dirs]\nName: {#Nope}\n") << 6 << QStringLiteral("Nope");
        QTest::newRow("undeclared name in #if") << QStringLiteral("; c\n#if Missing > 1\n#endif\n") + kSetup << 2 << QStringLiteral("Missing");
        QTest::newRow("undeclared function") << QStringLiteral("#define X Frobnicate(1)\n") + kSetup << 1 << QStringLiteral("Frobnicate");
        // The #sub and #for must not shift the count: Gone is still reported at its source line,
        // 4.
        QTest::newRow("undeclared name after #sub and #for")
            << QStringLiteral("#sub S\n#endsub\n#for {i = 0; i < 2; i++} S\n#define Y Gone\n") + kSetup << 4 << QStringLiteral("Gone");
        QTest::newRow("#if without #endif at the last line") << kSetup + QStringLiteral("#if 1\n; tail\n") << 7 << QStringLiteral("#endif");
        QTest::newRow("#if without #endif in an include")
            << QStringLiteral("#include \"open-if.iss\"\n") + kSetup << 6 << QStringLiteral("#endif");
        QTest::newRow("#endsub without #sub") << QStringLiteral("\n#endsub\n") << 2 << QStringLiteral("#endsub");
        QTest::newRow("#sub without #endsub") << QStringLiteral("#sub S\n[Setup]\n") << 3 << QStringLiteral("#endsub");
        QTest::newRow("#for without its header") << QStringLiteral("\n#for i < 3\n") << 2 << QStringLiteral("#for");
        QTest::newRow("endless #sub recursion") << QStringLiteral("#sub R\n#expr R\n#endsub\n#expr R\n") << 2 << QStringLiteral("递归");
        // #error fires only when the #for reaches i == 2, and it is reported at its line inside
        // the #sub, 3.
        QTest::newRow("#error from a #for body")
            << QStringLiteral("#sub Check\n#if i == 2\n#error two\n#endif\n#endsub\n#for {i = 0; i < 5; i++} Check\n") << 3
            << QStringLiteral("two");
        QTest::newRow("undeclared name with custom inline marks")
            << QStringLiteral("#pragma inlinestart \"<<\"\n#pragma inlineend \">>\"\n") + kSetup + QStringLiteral("[Dirs]\nName: <<Nope>>\n") << 8
            << QStringLiteral("Nope");
        QTest::newRow("empty inline mark") << QStringLiteral("#pragma inlinestart \"\"\n") << 1 << QStringLiteral("inlinestart");
        // The path is resolved against the run folder, and the report names the file at its line,
        // 6.
        QTest::newRow("missing file") << kSetup + QStringLiteral("[Files]\nSource: \"files\\sub\\absent.txt\"; DestDir: \"{app}\"\n") << 6
                                      << QStringLiteral("absent.txt");
    }

    // Each row must give exactly one error, at the expected line and with the fragment in its
    // message.
    void brokenScripts()
    {
        QFETCH(QString, script);
        QFETCH(int, line);
        QFETCH(QString, message);
        const QString dir = m_dir->path() + QStringLiteral("/broken");
        // Written again for every row, so the include row always finds it beside the script.
        CheckCompilerLib::writeFile(dir + QStringLiteral("/open-if.iss"), "#ifdef WINDOWS\n");
        const CheckRun run = m_lib.run(script, dir);
        QVERIFY2(run.errors == 1, qPrintable(run.log()));
        QCOMPARE(run.errorLine, qint64(line));
        QVERIFY2(run.errorMsg.contains(message), qPrintable(run.errorMsg));
    }

    // An unevaluated #sub or #for leaves a missing directive an error.
    void requiredDirectivesStayErrors_data()
    {
        // Each script has AppName=x, or the means to produce it, only in code that is never
        // evaluated, so the required directive must still be reported as missing.
        QTest::addColumn<QString>("script");
        QTest::newRow("#sub never called") << QStringLiteral("#sub S\nAppName=x\n#endsub\n");
        QTest::newRow("#for with an unknown condition") << QStringLiteral("#for {i = 0; i < ReadReg(HKLM, \"k\"); i++} i\n");
        QTest::newRow("#expr that needs Windows") << QStringLiteral("#expr Exec(\"setup-helper.exe\")\n");
    }

    void requiredDirectivesStayErrors()
    {
        QFETCH(QString, script);
        // The appended [Setup] has every required directive except AppName.
        const CheckRun run = check(script + QStringLiteral("[Setup]\nAppVersion=1\nDefaultDirName=x\n"));
        QVERIFY2(run.errors == 1, qPrintable(run.log()));
        QVERIFY2(run.errorMsg.contains(QStringLiteral("AppName")), qPrintable(run.errorMsg));
    }

    // Each script turns a computed value into an unknown [Setup] directive, so
    // the error message shows what the preprocessor made of it.
    void evaluates_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("value");
        // Out starts empty and the loop appends Str(i) for i = 0, 1, 2, giving "012" and so
        // "K012".
        QTest::newRow("#for with assignments") << QStringLiteral("#define Out \"\"\n#for {i = 0; i < 3; i++} Out = Out + Str(i)\n[Setup]\nK{#Out}=1\n")
                                             << QStringLiteral("K012");
        // The loop counts down 3, 2, 1, so Add runs three times and appends "xxx".
        QTest::newRow("#sub called from #for") << QStringLiteral("#define Out \"\"\n#sub Add\n#define Out Out + \"x\"\n#endsub\n"
                                                                 "#for {i = 3; i > 0; --i} Add\n[Setup]\nK{#Out}=1\n")
                                             << QStringLiteral("Kxxx");
        QTest::newRow("#sub emits lines") << QStringLiteral("#sub Emit\n[Setup]\nEmitted=1\n#endsub\n#expr Emit\n") << QStringLiteral("Emitted");
        QTest::newRow("#emit") << QStringLiteral("[Setup]\n#emit \"E\" + Str(6 * 7) + \"=1\"\n") << QStringLiteral("E42");
        // 5 + 2 = 7, 7 * 3 = 21, 21 << 1 = 42.
        QTest::newRow("compound assignment") << QStringLiteral("#define N 5\n#expr N += 2\n#expr N *= 3\n#expr N <<= 1\n[Setup]\nK{#N}=1\n")
                                           << QStringLiteral("K42");
        // Copy is 1-based: Copy("abcdef", 2, 3) is "bcd", which becomes "BCD"; then Len("ab")
        // gives "2" and StringChange gives "a_b".
        QTest::newRow("string functions")
            << QStringLiteral("[Setup]\n{#UpperCase(Copy(\"abcdef\", 2, 3)) + Str(Len(\"ab\")) + StringChange(\"a-b\", \"-\", \"_\")}=1\n")
            << QStringLiteral("BCD2a_b");
        // 9 * 8 - 2 = 70.
        QTest::newRow("math") << QStringLiteral("[Setup]\nK{#Max(3, 9) * Power(2, 3) - Min(4, 2)}=1\n") << QStringLiteral("K70");
        QTest::newRow("versions") << QStringLiteral("[Setup]\nK{#DecodeVer(EncodeVer(1, 2, 3))}=1\n") << QStringLiteral("K1.2.3");
        QTest::newRow("packed versions")
            << QStringLiteral("[Setup]\nK{#VersionToStr(StrToVersion(\"7.1.0.12\"))}{#ComparePackedVersion(StrToVersion(\"7.1\"), "
                              "PackVersionComponents(7, 0, 9, 9))}{#SamePackedVersion(PackVersionNumbers(0x70001, 2), StrToVersion(\"7.1.0.2\"))}=1\n")
            << QStringLiteral("K7.1.0.1211");
        // Covers both call forms: Defined(Yes1) gives 1 and "Defined Nope" gives 0.
        QTest::newRow("Defined") << QStringLiteral("#define Yes1\n[Setup]\nK{#Defined(Yes1)}{#Defined Nope}=1\n") << QStringLiteral("K10");
        // evaluates writes data.txt in lower case, so "DATA.txt" must still be found (1), while
        // other.txt is absent (0).
        QTest::newRow("FileExists ignores letter case")
            << QStringLiteral("[Setup]\nK{#FileExists(\"DATA.txt\")}{#FileExists(\"other.txt\")}=1\n") << QStringLiteral("K10");
        // Only $( ) are the inline marks now, so $(V) becomes Q and {#no} stays as text.
        QTest::newRow("custom inline marks")
            << QStringLiteral("#pragma inlinestart \"$(\"\n#pragma inlineend \")\"\n#define V \"Q\"\n[Setup]\n$(V)x{#no}=1\n")
            << QStringLiteral("Qx{#no}");
    }

    void evaluates()
    {
        QFETCH(QString, script);
        QFETCH(QString, value);
        // A folder of its own, separate from the one brokenScripts writes into.
        const QString dir = m_dir->path() + QStringLiteral("/evaluates");
        CheckCompilerLib::writeFile(dir + QStringLiteral("/data.txt"), "x");
        const CheckRun run = m_lib.run(script, dir);
        // Exactly one error is expected: the unknown directive that carries the value.
        QVERIFY2(run.errors == 1, qPrintable(run.log()));
        QVERIFY2(run.errorMsg.contains(QStringLiteral("未知的 [Setup] 指令: ") + value), qPrintable(run.errorMsg));
    }

    // What needs Windows stays a warning; the build goes on.
    void windowsOnlyWarns_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("registry function") << QStringLiteral("#define V ReadReg(HKLM, \"Software\\\\X\", \"V\")\n");
        QTest::newRow("built-in constant") << QStringLiteral("#define R HKEY_LOCAL_MACHINE_64\n");
        QTest::newRow("TypeOf an undefined name") << QStringLiteral("#define T TypeOf(Nothing)\n");
        // The skipped include might have defined Y, so the undeclared Y only warns.
        QTest::newRow("undeclared after a skipped include") << QStringLiteral("#include ReadReg(HKLM, \"k\")\n#define X Y\n");
    }

    void windowsOnlyWarns()
    {
        QFETCH(QString, script);
        const CheckRun run = check(script + kSetup);
        // No error and one output: the warning did not stop the build.
        QVERIFY2(run.errors == 0 && run.outputs == 1, qPrintable(run.log()));
        QVERIFY(run.warned());
    }

    // Windows finds files whatever their letter case; so does the check.
    void filesIgnoreLetterCase()
    {
        const QString dir = m_dir->path() + QStringLiteral("/case");
        CheckCompilerLib::writeFile(dir + QStringLiteral("/Files/Sub/Data.txt"), "data");
        CheckCompilerLib::writeFile(dir + QStringLiteral("/Files/Sub/Deep/more.TXT"), "more");
        CheckCompilerLib::writeFile(dir + QStringLiteral("/inc/common.iss"), "#define Shared \"yes\"\n");
        // Every name differs in letter case from the files on disk, and one path uses forward
        // slashes. #ifnexist raises the #error if the lookup fails.
        const QString script = QStringLiteral("#include \"INC\\Common.ISS\"\n#ifnexist \"files\\SUB\\data.txt\"\n#error not found\n#endif\n")
                               + kSetup
                               + QStringLiteral("[Files]\nSource: \"files\\sub\\DATA.TXT\"; DestDir: \"{app}\"\n"
                                                "Source: \"FILES\\Sub\\*.txt\"; DestDir: \"{app}\"; Flags: recursesubdirs\n"
                                                "Source: \"files/sub/deep/MORE.txt\"; DestDir: \"{app}\"\n");
        // Runs in the "case" folder, so the relative paths resolve against the files written
        // above.
        const CheckRun run = m_lib.run(script, dir);
        QVERIFY2(run.errors == 0 && run.outputs == 1, qPrintable(run.log()));
    }
};

// A test main that needs no GUI application.
QTEST_GUILESS_MAIN(TestCheckCompilerIspp)
#include "tst_checkcompiler_ispp.moc"
