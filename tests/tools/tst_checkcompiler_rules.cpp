// The rules of the language table as the check compiler applies them: one
// fault per script at the line the real compiler reports it, and the valid
// forms next to them that must pass.
#include "CheckCompilerRun.h"

#include <QTemporaryDir>

namespace {
// Lines 1-4; a fault added after it is on line 5 or later.
const QString kSetup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
QString setup(const QString &extra) { return kSetup + extra; }
} // namespace

// Each case compiles one whole script through m_lib. It then checks only what the returned
// CheckRun reports: the error count, the error line and message, the outputs, the warnings and the
// status lines.
class TestCheckCompilerRules : public QObject {
    Q_OBJECT

    CheckCompilerLib m_lib;
    // This is made in initTestCase, not at construction, so check must not run before initTestCase
    // has passed.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Every script gets the same "s" subfolder as the second argument. Rows that name "own.isl"
    // rely on the file that initTestCase writes there.
    CheckRun check(const QString &script)
    {
        return m_lib.run(script, m_dir->path() + QStringLiteral("/s"));
    }

private Q_SLOTS:
    // A failed QVERIFY here returns at once, so the later steps do not run, and Qt Test then skips
    // the data-driven tests.
    void initTestCase()
    {
        QVERIFY(m_lib.load());
        // QTemporaryDir swaps the trailing XXXXXX for random characters and removes the folder
        // with everything in it when m_dir is destroyed.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(SARVEL_BINARY_DIR "/testwork-checkcompiler-rules-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // The file defines only the custom message Hello. The "custom message not defined" row
        // asks for {cm:Nope} and must still fail. No test writes absent.isl.
        CheckCompilerLib::writeFile(m_dir->path() + QStringLiteral("/s/own.isl"), "[CustomMessages]\nHello=Hi\n");
    }

    // Each row has a script, the one line its single error must be on, and a piece of text the
    // error message must contain.
    void brokenScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // [Setup] value kinds
        QTest::newRow("integer out of range") << setup("LZMANumFastBytes=1000\n") << 5 << "LZMANumFastBytes";
        QTest::newRow("size not a number") << setup("UninstallDisplaySize=big\n") << 5 << "UninstallDisplaySize";
        QTest::newRow("colour") << setup("WizardBackColor=#12345\n") << 5 << "WizardBackColor";
        // Here the message is expected to name the lowest allowed version "6.1", not the
        // directive.
        QTest::newRow("MinVersion below 6.1") << setup("MinVersion=6.0\n") << 5 << "6.1";
        QTest::newRow("MinVersion old 9x part") << setup("MinVersion=4.1,6.1\n") << 5 << "MinVersion";
        QTest::newRow("OnlyBelowVersion 6.1") << setup("OnlyBelowVersion=6.1\n") << 5 << "OnlyBelowVersion";
        QTest::newRow("version number") << setup("VersionInfoVersion=1.2.x\n") << 5 << "VersionInfoVersion";
        // Only the unknown word "amd64" is expected in the message; x64compatible and the "and"
        // before it pass.
        QTest::newRow("architecture") << setup("ArchitecturesAllowed=x64compatible and amd64\n") << 5 << "amd64";
        QTest::newRow("compression level") << setup("Compression=zip/10\n") << 5 << "Compression";
        QTest::newRow("empty AppId") << setup("AppId=\n") << 5 << "AppId";
        QTest::newRow("two base wizard styles") << setup("WizardStyle=modern classic\n") << 5 << "classic";
        QTest::newRow("size percent") << setup("WizardSizePercent=90\n") << 5 << "WizardSizePercent";
        QTest::newRow("touch time") << setup("TouchTime=25:00\n") << 5 << "TouchTime";
        // Constants
        QTest::newRow("unknown constant in DefaultDirName")
            << QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={programfiles}\\A\n") << 4 << "programfiles";
        QTest::newRow("unknown constant in DestDir")
            << setup("[Dirs]\nName: \"{application}\\data\"\n") << 6 << "application";
        // The message must mention the missing closing brace.
        QTest::newRow("unterminated constant") << setup("[Dirs]\nName: \"{app\\data\"\n") << 6 << "}";
        QTest::newRow("olddata outside ValueData") << setup("[Registry]\nRoot: HKCU; Subkey: \"S\\{olddata}\"\n") << 6 << "olddata";
        // Cross-references
        QTest::newRow("unknown component")
            << setup("[Components]\nName: main; Description: M\n[Dirs]\nName: {app}\\x; Components: mian\n") << 8 << "mian";
        QTest::newRow("unknown task") << setup("[Dirs]\nName: {app}\\x; Tasks: not desk\n") << 6 << "desk";
        QTest::newRow("unknown language") << setup("[Dirs]\nName: {app}\\x; Languages: german\n") << 6 << "german";
        QTest::newRow("unknown type")
            << setup("[Types]\nName: full; Description: F\n[Components]\nName: a; Description: A; Types: ful\n") << 8 << "ful";
        QTest::newRow("second iscustom type")
            << setup("[Types]\nName: a; Description: A; Flags: iscustom\nName: b; Description: B; Flags: iscustom\n") << 7
            << "iscustom";
        QTest::newRow("custom message not defined")
            << setup("[Languages]\nName: en; MessagesFile: \"own.isl\"\n[Dirs]\nName: \"{app}\\{cm:Nope}\"\n") << 8 << "Nope";
        // The script has no [Languages] section at all, so the prefix "fr" names no language.
        QTest::newRow("messages prefix of an undefined language") << setup("[Messages]\nfr.BeveledLabel=x\n") << 6 << "fr";
        QTest::newRow("Check routine not in [Code]")
            << setup("[Dirs]\nName: {app}\\x; Check: NeedsIt\n[Code]\nfunction Other: Boolean;\nbegin\nend;\n") << 6 << "NeedsIt";
        // The routine's name is expected in the message without its argument list.
        QTest::newRow("AfterInstall routine not in [Code]")
            << setup("[Dirs]\nName: {app}\\x; AfterInstall: Done('x')\n[Code]\nprocedure Other;\nbegin\nend;\n") << 6 << "Done";
        // The error stays on the [Languages] entry even though the file is the thing missing.
        QTest::newRow("MessagesFile missing") << setup("[Languages]\nName: en; MessagesFile: \"absent.isl\"\n") << 6 << "absent.isl";
        // Flags and parameters
        QTest::newRow("32bit with 64bit") << setup("[Run]\nFilename: x.exe; Flags: 32bit 64bit\n") << 6 << "64bit";
        QTest::newRow("nowait with waituntilidle") << setup("[Run]\nFilename: x.exe; Flags: nowait waituntilidle\n") << 6 << "nowait";
        QTest::newRow("Verb without shellexec") << setup("[Run]\nFilename: x.txt; Verb: print\n") << 6 << "shellexec";
        QTest::newRow("uninsdeletekey with ifempty")
            << setup("[Registry]\nRoot: HKCU; Subkey: S; Flags: uninsdeletekey uninsdeletekeyifempty\n") << 6 << "uninsdeletekey";
        QTest::newRow("dword not a number")
            << setup("[Registry]\nRoot: HKCU; Subkey: S; ValueType: dword; ValueName: v; ValueData: ten\n") << 6 << "ValueData";
        QTest::newRow("subkey with leading backslash") << setup("[Registry]\nRoot: HKCU; Subkey: \\S\n") << 6 << "Subkey";
        QTest::newRow("entry MinVersion malformed") << setup("[Dirs]\nName: {app}\\x; MinVersion: six\n") << 6 << "MinVersion";
        // Entry syntax and section tags
        QTest::newRow("double semicolon") << setup("[Dirs]\nName: {app}\\x;; Flags: uninsneveruninstall\n") << 6 << ";";
        QTest::newRow("end tag of another section") << setup("[Dirs]\n[/Setup]\n") << 6 << "Setup";
        QTest::newRow("end tag twice") << setup("[Dirs]\n[/Dirs]\n[/Dirs]\n") << 7 << "Dirs";
        // Script-wide faults
        QTest::newRow("missing AppName") << QStringLiteral("[Setup]\nAppVersion=1\nDefaultDirName=x\n") << 0 << "AppName";
        QTest::newRow("encryption without password") << setup("Compression=lzma\nEncryption=yes\n") << 6 << "Password";
    }

    void brokenScripts()
    {
        QFETCH(QString, script);
        QFETCH(int, line);
        QFETCH(QString, message);
        const CheckRun run = check(script);
        // The test asks for errors == 1, not at least one, so a fault that also caused a second
        // error would fail. QVERIFY2 prints the whole log when it does.
        QVERIFY2(run.errors == 1, qPrintable(run.log()));
        // QCOMPARE needs both sides to have one type, so the int from the row is widened to match
        // errorLine.
        QCOMPARE(run.errorLine, qint64(line));
        QVERIFY2(run.errorMsg.contains(message), qPrintable(run.errorMsg));
        // No output may come from a script that has an error.
        QCOMPARE(run.outputs, 0);
    }

    // Forms close to the faults above that the real compiler accepts.
    void acceptedScripts_data()
    {
        QTest::addColumn<QString>("script");
        // Each value sits next to a rejected one above: 273 against 1000 fast bytes, hex and named
        // colours against "#12345", two percentages against one, 12:30 against 25:00, a "0," 9x
        // part against "4.1,".
        QTest::newRow("value kinds") << setup(
            "LZMANumFastBytes=273\nUninstallDisplaySize=1_048_576\nWizardBackColor=clBtnFace\nWizardImageBackColor=$00FF00\n"
            "MinVersion=0,6.1sp1\nOnlyBelowVersion=0\nVersionInfoVersion=1.2\nArchitecturesAllowed=x64compatible or "
            "(arm64 and not x86os)\nCompression=lzma2/ultra64\nCompressionThreads=auto\nWizardStyle=modern dark "
            "hidebevels\nWizardSizePercent=100,150\nTouchDate=2024-01-31\nTouchTime=12:30\nDiskSliceSize=max\n"
            "EncryptionKeyDerivation=pbkdf2/1000\n");
        // This row exercises nested and special constants: {{ for a literal brace, an environment
        // constant with a default, registry and INI lookups. {olddata} is accepted inside a
        // multisz ValueData, while the broken row rejects it in a Subkey, and $FF is accepted for
        // dword where "ten" was not.
        QTest::newRow("constants") << setup(
            "[Dirs]\nName: \"{app}\\{{braces}\\{%TEMP|{tmp}}\\{reg:HKLM64\\S,V|d}\\{ini:{app}\\a.ini,S,K}\"\n"
            "[Registry]\nRoot: HKCU; Subkey: S; ValueType: multisz; ValueName: v; ValueData: \"{olddata}{break}x\"\n"
            "Root: HKCU; Subkey: S; ValueType: dword; ValueName: w; ValueData: $FF\n");
        // Names here are resolved the way the cross-reference rows expect: a nested component in
        // an or/not expression, a single iscustom type, and Check and BeforeInstall routines that
        // are declared in [Code] with their arguments.
        QTest::newRow("names and expressions") << setup(
            "[Types]\nName: full; Description: F\nName: custom; Description: C; Flags: iscustom\n"
            "[Components]\nName: main; Description: M; Types: full custom\nName: main\\sub; Description: S\n"
            "[Tasks]\nName: desk; Description: D; Components: main\n"
            "[Dirs]\nName: {app}\\x; Components: main\\sub or not main; Tasks: desk; Check: IsWin64 and Mine('a'); "
            "BeforeInstall: Prep(1)\n[Code]\nfunction Mine(S: String): Boolean;\nbegin\nend;\nprocedure Prep(I: Integer);\n"
            "begin\nend;\n");
        // This row has an end tag for the open section, and [/setup] in lower case after [Setup]
        // is reopened. Both pass where the end-tag rows failed.
        QTest::newRow("shellexec with verb, end tags")
            << setup("[Run]\nFilename: x.txt; Verb: open; Flags: shellexec nowait\n[/Run]\n[Setup]\n[/setup]\n");
        // A single trailing semicolon followed by a space is accepted, unlike the doubled one.
        QTest::newRow("trailing semicolon") << setup("[Dirs]\nName: {app}\\x; \n");
        // The Check routine is not declared anywhere, yet the script passes because there is no
        // [Code] section to look it up in.
        QTest::newRow("Check without any [Code]") << setup("[Dirs]\nName: {app}\\x; Check: FromAnInclude\n");
    }

    // A passing script must compile without errors to exactly one output.
    void acceptedScripts()
    {
        QFETCH(QString, script);
        const CheckRun run = check(script);
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QCOMPARE(run.outputs, 1);
    }

    // A renamed constant or an obsolete directive is a warning, never an error.
    void warningsStayWarnings_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("warning");
        // {pf} is expected to warn and to mention its newer name commonpf.
        QTest::newRow("renamed constant") << setup("[Dirs]\nName: {pf}\\x\n") << "commonpf";
        QTest::newRow("obsolete directive") << setup("WindowVisible=yes\n") << "WindowVisible";
        // Unlike OnlyBelowVersion=6.1 in [Setup], which is an error, 6.01 on an entry only warns
        // about 6.1.
        QTest::newRow("entry OnlyBelowVersion 6.1") << setup("[Dirs]\nName: {app}\\x; OnlyBelowVersion: 6.01\n") << "6.1";
    }

    // A warning must appear in the log while the error count stays zero.
    void warningsStayWarnings()
    {
        QFETCH(QString, script);
        QFETCH(QString, warning);
        const CheckRun run = check(script);
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QVERIFY2(run.warned(warning), qPrintable(run.log()));
    }

    // The plan of a userdocs: output folder says where it went.
    void userdocsOutputIsLogged()
    {
        // The docs folder does not need to exist beforehand; it is only a path that must show up
        // in a status line.
        const QString docs = m_dir->path() + QStringLiteral("/docs");
        // The variable stays set for the rest of the process. The output folder prefix userdocs:
        // is expected to resolve under it.
        qputenv("XDG_DOCUMENTS_DIR", docs.toUtf8());
        const CheckRun run = check(setup("OutputDir=userdocs:Plans\n"));
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        bool said = false;
        // said becomes true once any status line contains both the prefix and the folder's path.
        for (const QString &s : run.status)
            said = said || (s.contains(QStringLiteral("userdocs:")) && s.contains(docs));
        QVERIFY2(said, qPrintable(run.log()));
    }
};

// The GUI-less main creates a QCoreApplication, so no widgets are needed for these tests.
QTEST_GUILESS_MAIN(TestCheckCompilerRules)
#include "tst_checkcompiler_rules.moc"
