// The check compiler called directly through its entry points.
#include "CompilerInterface.h"
#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One compile: the script lines handed out and everything the library said.
struct CompileRun {
    QStringList lines;
    int next = 0;
    // Owns the UTF-16 line handed out last; the library keeps only the pointer, which stays valid
    // until the next read request replaces the string.
    std::u16string lineBuffer;
    // The same for the ANSI entry point, holding the line as UTF-8 bytes.
    QByteArray lineBufferA;
    int abortAtLine = -1;     // answer "abort" to this line request (1-based)
    int abortAtProgress = -1; // answer "abort" to this progress report (1-based)
    bool aborted = false;
    // Counts callbacks that arrive after this run answered iscrRequestAbort; a library that stops
    // at once leaves it at 0.
    int callsAfterAbort = 0;

    QStringList status;
    // One pair per idle report: the progress value and its maximum, in arrival order.
    QList<QPair<quint64, quint64>> progress;
    QStringList outputs;
    int errors = 0;
    QString errorMsg, errorFile;
    qint64 errorLine = -1;

    // Any status line with the 警告 prefix counts, whatever follows it.
    bool hasWarning() const
    {
        for (const QString &s : status)
            if (s.startsWith(QStringLiteral("警告")))
                return true;
        return false;
    }
    // Joins every status line with the last error's message, file and line, for failure messages
    // only; errorLine stays -1 when no error came.
    QString log() const
    {
        return status.join(QLatin1Char('\n')) + QStringLiteral("\nerror: ") + errorMsg + QStringLiteral(" file: ")
               + errorFile + QStringLiteral(" line: ") + QString::number(errorLine);
    }
};

// A null pointer yields a null QString rather than a crash, since ErrorFilename and the other
// fields may be absent.
QString fromW(const char16_t *s) { return s ? QString::fromUtf16(s) : QString(); }

// Callback for the UTF-16 entry point, shared by every compile below; besides recording what the
// library reports, it can answer a chosen line request or idle report with iscrRequestAbort.
int32_t ISC_CALL callbackW(int32_t code, TCompilerCallbackDataW *d, void *app)
{
    auto *run = static_cast<CompileRun *>(app);
    // Checked before the switch, so even codes the switch ignores are counted after an abort.
    if (run->aborted)
        ++run->callsAfterAbort;
    switch (code) {
    case iscbReadScript:
        if (run->abortAtLine > 0 && run->next + 1 == run->abortAtLine) {
            run->aborted = true;
            return iscrRequestAbort;
        }
        // A null LineRead tells the library the script has ended.
        if (run->next >= run->lines.size()) {
            d->LineRead = nullptr;
        } else {
            run->lineBuffer = run->lines.at(run->next++).toStdU16String();
            d->LineRead = run->lineBuffer.c_str();
        }
        break;
    case iscbNotifyStatus:
        run->status << fromW(d->StatusMsg);
        break;
    case iscbNotifyIdle:
        run->progress.append({d->CompressProgress, d->CompressProgressMax});
        // The report is appended before the check, so with abortAtProgress 2 the list holds
        // exactly the two reports seen when the abort is answered.
        if (run->abortAtProgress > 0 && run->progress.size() == run->abortAtProgress) {
            run->aborted = true;
            return iscrRequestAbort;
        }
        break;
    case iscbNotifySuccess:
        run->outputs << fromW(d->OutputExeFilename);
        break;
    case iscbNotifyError:
        ++run->errors;
        run->errorMsg = fromW(d->ErrorMsg);
        run->errorFile = fromW(d->ErrorFilename);
        run->errorLine = d->ErrorLine;
        break;
    }
    return iscrSuccess;
}

// UTF-8 counterpart for the ANSI entry point; it ignores idle reports, never aborts, and leaves
// errorFile unset.
int32_t ISC_CALL callbackA(int32_t code, TCompilerCallbackDataA *d, void *app)
{
    auto *run = static_cast<CompileRun *>(app);
    switch (code) {
    case iscbReadScript:
        if (run->next >= run->lines.size()) {
            d->LineRead = nullptr;
        } else {
            run->lineBufferA = run->lines.at(run->next++).toUtf8();
            d->LineRead = run->lineBufferA.constData();
        }
        break;
    case iscbNotifyStatus:
        run->status << QString::fromUtf8(d->StatusMsg);
        break;
    case iscbNotifySuccess:
        run->outputs << QString::fromUtf8(d->OutputExeFilename);
        break;
    case iscbNotifyError:
        ++run->errors;
        run->errorMsg = QString::fromUtf8(d->ErrorMsg);
        run->errorLine = d->ErrorLine;
        break;
    }
    return iscrSuccess;
}

// Creates the parent folders first; a failed open ends the function through QVERIFY2 before
// anything is written.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

// Placeholders for every file a script names in [Files], Windows paths included;
// "compiler:" names go to the compiler folder.
void createPlaceholders(const QString &dir, const QString &compilerDir, const QString &script)
{
    // Multiline and case-insensitive: matches each line whose first word is Source:, capturing
    // either the text inside double quotes (group 2) or everything up to the first semicolon
    // (group 3).
    static const QRegularExpression source(QStringLiteral("^\\s*Source:\\s*(\"([^\"]*)\"|([^;]*))"),
                                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inlinePp(QStringLiteral("\\{#[^}]*\\}"));
    for (auto it = source.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty group 2 means the unquoted form matched, whose trailing spaces before the
        // semicolon are trimmed away.
        QString name = m.captured(2).isEmpty() ? m.captured(3).trimmed() : m.captured(2);
        // Inline {#...} expansions are dropped because this helper cannot evaluate them.
        name.remove(inlinePp);
        QString base = dir;
        if (name.startsWith(QLatin1String("compiler:"), Qt::CaseInsensitive)) {
            base = compilerDir;
            // Nine characters is the length of "compiler:", so "compiler:Default.isl" becomes
            // Default.isl under compilerDir.
            name = name.mid(9);
        }
        // Names still holding a brace (a constant such as {src}) or a URL have no fixed place on
        // disk and are skipped.
        if (name.isEmpty() || name.contains(QLatin1Char('{')) || name.contains(QStringLiteral("://")))
            continue;
        // Each star becomes the literal word placeholder, so a source of bin\*.dll writes
        // bin/placeholder.dll, which that wildcard then matches.
        name.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char('*'), QStringLiteral("placeholder"));
        writeFile(base + QLatin1Char('/') + name, "placeholder " + name.toUtf8());
    }
}

} // namespace

// Loads the compiler library once in initTestCase and resolves its three entry points; each slot
// then drives a compile through them, and every file a run needs is written below one temporary
// folder.
class TestCheckCompiler : public QObject {
    Q_OBJECT

private:
    QLibrary m_lib;
    TISDllGetVersion m_getVersion = nullptr;
    TISDllCompileScriptW m_compileW = nullptr;
    TISDllCompileScriptA m_compileA = nullptr;
    // Created in initTestCase; work() dereferences it, so no slot may run before that.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString work() const { return m_dir->path(); }

    void compile(CompileRun &run, const QString &sourceDir, const QString &options = QString(),
                 const QString &compilerDir = QString())
    {
        // The source path ends with a slash; relative names in the script, such as OutputDir=out,
        // resolve under it, as the wildcard case's dir/out/plan.txt shows.
        std::u16string source = QString(sourceDir + QLatin1Char('/')).toStdU16String();
        std::u16string compiler = compilerDir.toStdU16String();
        std::u16string opts = options.toStdU16String();
        // Options is a NUL-separated list; this NUL plus the terminator c_str adds ends it with
        // two NULs, and an empty QString becomes a lone NUL.
        opts.push_back(u'\0');
        TCompileScriptParamsW params{};
        params.Size = sizeof(params);
        params.SourcePath = source.c_str();
        // Without a compiler folder the field stays null instead of pointing at an empty string.
        params.CompilerPath = compilerDir.isEmpty() ? nullptr : compiler.c_str();
        params.CallbackProc = callbackW;
        params.AppData = &run;
        params.Options = opts.c_str();
        // The return code is ignored; the outcome is read only from run.
        m_compileW(&params);
    }

    CompileRun compileText(const QString &script, const QString &sub)
    {
        const QString dir = work() + QLatin1Char('/') + sub;
        QDir().mkpath(dir);
        CompileRun run;
        // Splitting on a newline alone keeps any carriage returns, and a trailing newline yields
        // one last empty line.
        run.lines = script.split(QLatin1Char('\n'));
        compile(run, dir);
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib.setFileName(QStringLiteral(SARVEL_BINARY_DIR "/compiler/" ISC_LIBRARY_NATIVE));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        m_getVersion = reinterpret_cast<TISDllGetVersion>(m_lib.resolve(ISC_ENTRY_GETVERSION));
        m_compileW = reinterpret_cast<TISDllCompileScriptW>(m_lib.resolve(ISC_ENTRY_COMPILEW));
        m_compileA = reinterpret_cast<TISDllCompileScriptA>(m_lib.resolve(ISC_ENTRY_COMPILEA));
        QVERIFY(m_getVersion && m_compileW && m_compileA);
        // The folder sits in the build tree and is removed when m_dir is destroyed.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(SARVEL_BINARY_DIR "/testwork-checkcompiler-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // "userdocs:" output folders of the examples land here, not in the user's documents.
        qputenv("XDG_DOCUMENTS_DIR", (work() + QStringLiteral("/docs")).toUtf8());
    }

    void version()
    {
        const TCompilerVersionInfo *v = m_getVersion();
        QVERIFY(v && v->Title && v->Version);
        // Title is raw bytes that must decode as GBK to the expected name.
        auto gbk = QStringDecoder("GBK");
        QCOMPARE(QString(gbk(QByteArray(v->Title))), QStringLiteral("Sarvel 检查编译器"));
        QVERIFY(QByteArray(v->Version).size() > 0);
    }

    void invalidParams()
    {
        // Both a null record and one whose Size is too small must be refused with
        // isceInvalidParam.
        QCOMPARE(m_compileW(nullptr), int32_t(isceInvalidParam));
        TCompileScriptParamsW params{};
        params.Size = 8; // a record too small to be ours
        QCOMPARE(m_compileW(&params), int32_t(isceInvalidParam));
    }

    void corpusExamples_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("extraFiles");
        // The fixtures written in UTF-8 (the others are about encodings), then the
        // corpus's examples when present.
        for (const QString &path : TestData::scripts({QStringLiteral("*.iss")}, QStringLiteral("innosetup-examples"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(bytes);
            // Files that are not valid UTF-8 are left out, since corpusExamples reads each one
            // with fromUtf8.
            if (utf8.hasError())
                continue;
            const QString name = QFileInfo(path).fileName();
            QStringList extra;
            // These two scripts include further files that are not Source: lines, so they get
            // explicit placeholders written as comment-only lines.
            if (name == QLatin1String("innosetup-setup.iss"))
                extra << QStringLiteral("isdonateandmail.iss") << QStringLiteral("isportable.iss");
            if (name == QLatin1String("code-heavy.iss"))
                extra << QStringLiteral("include/common.isi");
            QTest::newRow(qPrintable(TestData::rowName(path))) << path << extra;
        }
    }

    void corpusExamples()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, extraFiles);
        QFile f(script);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Each script compiles in its own folder named after its base name, with a sibling
        // "-compiler" folder passed as CompilerPath so that "compiler:" sources resolve there.
        const QString dir = work() + QStringLiteral("/corpus/") + QFileInfo(script).completeBaseName();
        const QString compilerDir = dir + QStringLiteral("-compiler");
        QDir().mkpath(compilerDir);
        // Placeholders are written before compiling so that every Source: entry with a fixed path
        // finds a file.
        createPlaceholders(dir, compilerDir, text);
        for (const QString &extra : extraFiles)
            writeFile(dir + QLatin1Char('/') + extra, "; placeholder\n");

        CompileRun run;
        run.lines = text.split(QLatin1Char('\n'));
        // Dropping the carriage return makes CRLF files yield the same lines as LF files.
        for (QString &l : run.lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        compile(run, dir, QString(), compilerDir);
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QCOMPARE(run.outputs.size(), 1);
        // A clean run must report exactly one output, an absolute path that exists and names a
        // .txt file.
        QVERIFY2(QFileInfo(run.outputs.first()).isAbsolute() && QFile::exists(run.outputs.first()), qPrintable(run.outputs.first()));
        QVERIFY(run.outputs.first().endsWith(QLatin1String(".txt")));
        if (text.contains(QLatin1String("[Files]"))) {
            QVERIFY2(!run.progress.isEmpty(), "no progress while reading the source files");
            // The last idle report must show its progress equal to its maximum, meaning every
            // source was read.
            QCOMPARE(run.progress.last().first, run.progress.last().second);
        }
    }

    // Real-world scripts without their files: every one ends with exactly one
    // success or one error report, whatever it holds.
    void realWorldScriptsEndCleanly_data()
    {
        QTest::addColumn<QString>("script");
        for (const QString &path : TestData::scripts({QStringLiteral("*.iss")}, QStringLiteral("realworld")))
            QTest::newRow(qPrintable(TestData::rowName(path))) << path;
    }

    void realWorldScriptsEndCleanly()
    {
        QFETCH(QString, script);
        QFile f(script);
        QVERIFY(f.open(QIODevice::ReadOnly));
        CompileRun run;
        run.lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        compile(run, work() + QStringLiteral("/realworld"));
        // Whatever the script holds, the run ends in exactly one of the two reports, never both
        // and never neither.
        QCOMPARE(run.errors + run.outputs.size(), 1);
        if (run.errors)
            QVERIFY(!run.errorMsg.isEmpty());
    }

    void brokenScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");

        const QString setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
        QTest::newRow("text before any section") << QStringLiteral("; c\nAppName=x\n[Setup]") << 2 << QStringLiteral("不在任何段中");
        QTest::newRow("unknown directive") << setup + QStringLiteral("Foo=1\n") << 5 << QStringLiteral("未知的 [Setup] 指令: Foo");
        QTest::newRow("duplicate directive") << setup + QStringLiteral("appname=B\n") << 5 << QStringLiteral("重复");
        QTest::newRow("bad yes/no") << setup + QStringLiteral("SolidCompression=maybe\n") << 5 << QStringLiteral("SolidCompression");
        QTest::newRow("bad choice") << setup + QStringLiteral("PrivilegesRequired=root\n") << 5 << QStringLiteral("PrivilegesRequired");
        QTest::newRow("refused directive") << setup + QStringLiteral("MessagesFile=x.isl\n") << 5 << QStringLiteral("MessagesFile");
        QTest::newRow("missing AppName") << QStringLiteral("\n[Setup]\nAppVersion=1\nDefaultDirName=x\n") << 0 << QStringLiteral("AppName");
        QTest::newRow("missing version") << QStringLiteral("[Setup]\nAppName=A\nDefaultDirName=x\n") << 0 << QStringLiteral("AppVersion");
        QTest::newRow("missing DefaultDirName") << QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\n") << 0 << QStringLiteral("DefaultDirName");
        QTest::newRow("encryption without password") << setup + QStringLiteral("Encryption=yes\n") << 5 << QStringLiteral("Password");
        QTest::newRow("unknown parameter") << setup + QStringLiteral("[Dirs]\nName: x; Colour: red\n") << 6 << QStringLiteral("未知参数: Colour");
        QTest::newRow("duplicate parameter") << setup + QStringLiteral("[Dirs]\nName: x; name: y\n") << 6 << QStringLiteral("重复");
        QTest::newRow("missing required parameter") << setup + QStringLiteral("[Icons]\nName: x\n") << 6 << QStringLiteral("Filename");
        QTest::newRow("empty required parameter") << setup + QStringLiteral("[Types]\nName: \"\"; Description: d\n") << 6 << QStringLiteral("不能为空");
        QTest::newRow("unknown flag") << setup + QStringLiteral("[Dirs]\nName: x; Flags: uninsneveruninstall bogus\n") << 6 << QStringLiteral("未知标志: bogus");
        QTest::newRow("run-only flag in UninstallRun") << setup + QStringLiteral("[UninstallRun]\nFilename: x.exe; Flags: postinstall\n") << 6 << QStringLiteral("postinstall");
        QTest::newRow("Description in UninstallRun") << setup + QStringLiteral("[UninstallRun]\nFilename: x.exe; Description: d\n") << 6 << QStringLiteral("Description");
        QTest::newRow("unterminated quote") << setup + QStringLiteral("[Dirs]\nName: \"x\n") << 6 << QStringLiteral("引号没有结束");
        QTest::newRow("text after quote") << setup + QStringLiteral("[Dirs]\nName: \"x\" y\n") << 6 << QStringLiteral("多余");
        QTest::newRow("bad registry root") << setup + QStringLiteral("[Registry]\nRoot: HKXX; Subkey: s\n") << 6 << QStringLiteral("HKXX");
        QTest::newRow("missing source file") << setup + QStringLiteral("[Files]\nSource: \"sub\\missing.txt\"; DestDir: \"{app}\"\n") << 6 << QStringLiteral("missing.txt");
        QTest::newRow("wildcard without match") << setup + QStringLiteral("[Files]\nSource: \"nothing\\*.dll\"; DestDir: \"{app}\"\n") << 6 << QStringLiteral("*.dll");
        QTest::newRow("no DestDir") << setup + QStringLiteral("[Files]\nSource: a.txt\n") << 6 << QStringLiteral("DestDir");
        QTest::newRow("line continuation keeps numbers")
            << setup + QStringLiteral("[Dirs]\nName: a; \\\n  Flags: uninsneveruninstall\nName: b; Flags: nope\n") << 8 << QStringLiteral("nope");
        QTest::newRow("#endif without #if") << QStringLiteral("#endif\n") << 1 << QStringLiteral("#endif");
        QTest::newRow("#if without #endif") << setup + QStringLiteral("#ifdef X\n") << 6 << QStringLiteral("#endif");
        // A name nobody declared is an error of the preprocessor, as in ISPP.
        QTest::newRow("undeclared sub called") << QStringLiteral("#call EmitSetup\n[Setup]\nAppVersion=1\nDefaultDirName=x\n") << 1
                                                << QStringLiteral("EmitSetup");
        QTest::newRow("two #else") << QStringLiteral("#if 1\n#else\n#else\n#endif\n") << 3 << QStringLiteral("#else");
        QTest::newRow("#error in taken branch") << QStringLiteral("#define V 5\n#if V > 3\n  #error too new\n#endif\n") << 3 << QStringLiteral("too new");
        QTest::newRow("unknown directive") << QStringLiteral("\n#frobnicate x\n") << 2 << QStringLiteral("#frobnicate");
        QTest::newRow("missing include") << QStringLiteral("#include \"nothere.iss\"\n") << 1 << QStringLiteral("nothere.iss");
        QTest::newRow("error in #ifdef branch")
            << QStringLiteral("#define Pro\n[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n#ifdef Pro\nWrong=1\n#else\nRight=1\n#endif\n")
            << 7 << QStringLiteral("Wrong");
        QTest::newRow("#elif chain") << setup + QStringLiteral("#define N 2\n#if N == 1\nA=1\n#elif N == 2\nBad=1\n#else\nC=1\n#endif\n") << 9 << QStringLiteral("Bad");
        // The error text must hold the expanded value of Key, not the {#Key} form.
        QTest::newRow("defined value in error") << QStringLiteral("#define Key \"Zap\"\n[Setup]\n{#Key}=1\n") << 3 << QStringLiteral("Zap");
    }

    // Each broken script yields exactly one error, no output, the expected line and message, and
    // an empty errorFile because the error lies in the main script.
    void brokenScripts()
    {
        QFETCH(QString, script);
        QFETCH(int, line);
        QFETCH(QString, message);
        const CompileRun run = compileText(script, QStringLiteral("broken"));
        QVERIFY2(run.errors == 1, qPrintable(run.log()));
        QVERIFY(run.outputs.isEmpty());
        QCOMPARE(run.errorLine, qint64(line));
        QVERIFY2(run.errorMsg.contains(message), qPrintable(run.errorMsg));
        QVERIFY(run.errorFile.isEmpty());
    }

    void errorInIncludeFile()
    {
        const QString dir = work() + QStringLiteral("/include");
        // The include's third line holds the unknown parameter Flagz.
        writeFile(dir + QStringLiteral("/inc/common.iss"), "; shared\n[Dirs]\nName: x; Flagz: y\n");
        CompileRun run;
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n#include \"inc\\common.iss\"\n")
                        .split(QLatin1Char('\n'));
        compile(run, dir);
        QCOMPARE(run.errors, 1);
        // The backslash path in the #include resolves to the slash form, and the error carries the
        // include's file name with the line inside that file.
        QVERIFY2(run.errorFile.endsWith(QLatin1String("inc/common.iss")), qPrintable(run.errorFile));
        QCOMPARE(run.errorLine, qint64(3));
    }

    // Forms the checker cannot evaluate are warnings, never errors.
    void unevaluableFormsWarn_data()
    {
        QTest::addColumn<QString>("script");
        const QString setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
        QTest::newRow("unknown function in #define")
            << QStringLiteral("#define V GetFileVersion(\"x.exe\")\n[Setup]\nAppName=A\nAppVersion={#V}\nDefaultDirName=x\n");
        QTest::newRow("#error under unknown condition")
            << QStringLiteral("#if GetEnv(\"X\") == ReadReg(HKLM, \"k\")\n#error nope\n#endif\n") + setup;
        QTest::newRow("user function in source")
            << QStringLiteral("#define F(str S) S\n") + setup + QStringLiteral("[Files]\nSource: \"{#F(\"a.txt\")}\"; DestDir: \"{app}\"\n");
    }

    // Each of these forms must still compile to one output while leaving at least one warning
    // among the status lines.
    void unevaluableFormsWarn()
    {
        QFETCH(QString, script);
        const CompileRun run = compileText(script, QStringLiteral("unknown"));
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QCOMPARE(run.outputs.size(), 1);
        QVERIFY(run.hasWarning());
    }

    void acceptedScripts_data()
    {
        QTest::addColumn<QString>("script");
        const QString setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
        // A #sub that is never called emits nothing.
        QTest::newRow("#sub block never called") << QStringLiteral("#sub S\nNot=valid at all\n#endsub\n") + setup;
        QTest::newRow("CreateAppDir=no needs no DefaultDirName") << QStringLiteral("[Setup]\nAppName=A\nAppVerName=A 1\nCreateAppDir=no\n");
        QTest::newRow("external and skipifsourcedoesntexist")
            << setup + QStringLiteral("[Files]\nSource: \"{src}\\x.dat\"; DestDir: \"{app}\"; Flags: external\n"
                                      "Source: \"gone.txt\"; DestDir: \"{app}\"; Flags: skipifsourcedoesntexist\n");
        QTest::newRow("dontcopy without DestDir") << setup + QStringLiteral("[Files]\nSource: \"gone.txt\"; Flags: dontcopy skipifsourcedoesntexist\n");
        QTest::newRow("unknown sections and end tags")
            << setup + QStringLiteral("[Sarvel_PreCompile]\nName: whatever; Odd: 1\n[/Sarvel_PreCompile]\n[Code]\nbegin end.\n");
        QTest::newRow("conditions") << QStringLiteral("#if Ver < EncodeVer(6, 3, 0)\n#error old\n#endif\n#ifndef ISCC_INVOKED\n#define Who \"ok\"\n#endif\n"
                                                      "#if defined(Who) && Len(Who) == 2 && LowerCase(\"AB\") == \"ab\"\n")
                                           + setup + QStringLiteral("#else\n#error wrong branch\n#endif\n");
        QTest::newRow("lang prefix and messages")
            << setup + QStringLiteral("[Languages]\nName: en; MessagesFile: compiler:Default.isl\n[LangOptions]\nen.DialogFontSize=9\n[Messages]\nBeveledLabel=x\n[CustomMessages]\nen.Hello=Hi\n");
        QTest::newRow("yes/no spellings") << setup + QStringLiteral("SolidCompression=TRUE\nUseSetupLdr=1\nDisableDirPage=auto\n");
    }

    // Each of these scripts must compile with no error and exactly one output.
    void acceptedScripts()
    {
        QFETCH(QString, script);
        const CompileRun run = compileText(script, QStringLiteral("accepted"));
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QCOMPARE(run.outputs.size(), 1);
    }

    void wildcardsRecurseAndExcludes()
    {
        const QString dir = work() + QStringLiteral("/wild");
        // Seven files of 100 bytes each, at varied depths, to exercise recursion, excludes and the
        // extension filter.
        for (const char *f : {"bin/a.dll", "bin/b.dll", "bin/readme.txt", "bin/sub/c.dll", "bin/sub/skip/d.dll",
                              "bin/obj/e.dll", "bin/sub/f.pdb"})
            writeFile(dir + QLatin1Char('/') + QLatin1String(f), QByteArray(100, 'x'));
        CompileRun run;
        // Excludes "obj" drops bin/obj/e.dll and "\sub\skip\*" drops bin/sub/skip/d.dll, while
        // f.pdb never matches *.dll.
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\nOutputDir=out\nOutputBaseFilename=plan\n"
                                   "[Files]\nSource: \"bin\\*.dll\"; DestDir: \"{app}\\lib\"; Excludes: \"obj,\\sub\\skip\\*\"; Flags: recursesubdirs\n"
                                   "Source: \"bin\\readme.txt\"; DestDir: \"{app}\"; DestName: \"LIESMICH.txt\"\n")
                        .split(QLatin1Char('\n'));
        compile(run, dir);
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        QCOMPARE(run.outputs, QStringList{dir + QStringLiteral("/out/plan.txt")});
        QFile plan(run.outputs.first());
        QVERIFY(plan.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(plan.readAll());
        for (const char *dest : {"{app}\\lib\\a.dll", "{app}\\lib\\b.dll", "{app}\\lib\\sub\\c.dll", "{app}\\LIESMICH.txt"})
            QVERIFY2(text.contains(QLatin1String(dest)), dest);
        QVERIFY(!text.contains(QLatin1String("d.dll")));
        QVERIFY(!text.contains(QLatin1String("e.dll")));
        QVERIFY(!text.contains(QLatin1String("f.pdb")));
        // The files kept are a.dll, b.dll, sub/c.dll and readme.txt, four of 100 bytes each, which
        // gives progress and maximum of 400.
        QCOMPARE(run.progress.last(), (QPair<quint64, quint64>(400, 400)));
    }

    void abortWhileReadingLines()
    {
        CompileRun run;
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n").split(QLatin1Char('\n'));
        run.abortAtLine = 3;
        compile(run, work());
        QVERIFY(run.aborted);
        // Two lines were handed out before the third request aborted, and no callback of any kind
        // followed the abort.
        QCOMPARE(run.next, 2);
        QCOMPARE(run.errors, 0);
        QVERIFY(run.outputs.isEmpty());
        QCOMPARE(run.callsAfterAbort, 0);
    }

    void abortWhileReadingSources()
    {
        const QString dir = work() + QStringLiteral("/abortsrc");
        for (int i = 0; i < 5; ++i)
            writeFile(dir + QStringLiteral("/f%1.bin").arg(i), QByteArray(1000, 'x'));
        CompileRun run;
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n[Files]\nSource: \"*.bin\"; DestDir: \"{app}\"\n")
                        .split(QLatin1Char('\n'));
        run.abortAtProgress = 2;
        compile(run, dir);
        QVERIFY(run.aborted);
        // Exactly two idle reports are recorded, so none arrived after the abort was answered, and
        // the abort itself adds neither an error nor an output.
        QCOMPARE(run.progress.size(), 2);
        QVERIFY(run.outputs.isEmpty());
        QCOMPARE(run.errors, 0);
    }

    void ansiEntryPoint()
    {
        CompileRun run;
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\nOutputDir=ansi\n").split(QLatin1Char('\n'));
        QByteArray source = QString(work() + QLatin1Char('/')).toUtf8();
        TCompileScriptParamsA params{};
        params.Size = sizeof(params);
        params.SourcePath = source.constData();
        params.CallbackProc = callbackA;
        params.AppData = &run;
        // The literal holds two NULs, an empty option list.
        params.Options = "\0";
        m_compileA(&params);
        QCOMPARE(run.errors, 0);
        // With no OutputBaseFilename the output is named mysetup.txt inside OutputDir under the
        // source path.
        QCOMPARE(run.outputs, QStringList{work() + QStringLiteral("/ansi/mysetup.txt")});
    }

    void signToolsInOptions()
    {
        CompileRun run;
        run.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n").split(QLatin1Char('\n'));
        QString options = QStringLiteral("SignTool-one=sign.exe $f");
        // Each option ends in its own NUL; compile then adds the final one that closes the list.
        options += QChar(0);
        options += QStringLiteral("SignTool-two=x");
        options += QChar(0);
        compile(run, work(), options);
        QCOMPARE(run.errors, 0);
        // Each SignTool-name option is reported in the status lines by the name after "SignTool-".
        QVERIFY(run.status.contains(QStringLiteral("签名工具: one")));
        QVERIFY(run.status.contains(QStringLiteral("签名工具: two")));
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestCheckCompiler)
#include "tst_checkcompiler.moc"
