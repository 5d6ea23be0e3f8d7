// Backend selection and its failure texts, the native library, and the Wine
// bridge end to end with the check compiler built as a 64-bit Windows DLL.
#include "CompilerBackend.h"
#include "WineBridge.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Scripted answers of a compile, and everything the library said.
class Recorder : public TCompilerCallbacks {
public:
    // Each entry is handed out in order as one script line by nextLine; next is the index of the
    // following one.
    QStringList lines;
    int next = 0;
    // Because lineRequests is raised before this check, a value of 50 aborts on the fiftieth call,
    // after 49 lines have been handed out; 0 or less never aborts.
    int abortAtLine = -1; // answer "abort" to this line request (1-based)
    // Counts every call to nextLine, including the one that reports the end and the one that
    // answers with an abort.
    int lineRequests = 0;
    QStringList statusTexts;
    QList<QPair<quint64, quint64>> progressReports;
    QStringList outputs;
    QString errorMsg, errorFile;
    qint64 errorLine = -1;
    int errors = 0;

    // The abort check comes first, then the end check: once the lines run out every call sets
    // atEnd and still answers success, so the compiler decides when to stop asking.
    int32_t nextLine(QString *line, bool *atEnd) override
    {
        ++lineRequests;
        if (abortAtLine > 0 && lineRequests == abortAtLine)
            return iscrRequestAbort;
        if (next >= lines.size()) {
            *atEnd = true;
            return iscrSuccess;
        }
        *line = lines.at(next++);
        return iscrSuccess;
    }
    int32_t status(const QString &text) override
    {
        statusTexts << text;
        return iscrSuccess;
    }
    // Records each report in order, so a test can check the last pair for the final totals.
    int32_t progress(quint64 done, quint64 total) override
    {
        progressReports.append({done, total});
        return iscrSuccess;
    }
    int32_t success(const QString &outputFile) override
    {
        outputs << outputFile;
        return iscrSuccess;
    }
    // Keeps a count of errors but only the last message, file and line, so a compile that reports
    // twice shows the second.
    int32_t error(const QString &message, const QString &file, qint64 line) override
    {
        ++errors;
        errorMsg = message;
        errorFile = file;
        errorLine = line;
        return iscrSuccess;
    }
    // Builds the text printed when a check fails: the status texts one per line, then the last
    // error message.
    QString log() const { return statusTexts.join(QLatin1Char('\n')) + QStringLiteral("\nerror: ") + errorMsg; }
};

// Creates any missing parent folders first, so callers can name nested paths such as data/a.txt in
// a fresh folder.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

// The smallest PE header the machine-type reader accepts.
QByteArray peHeader(quint16 machine)
{
    // 0x100 zero bytes leave room for the PE signature and machine field at 0x80 to 0x85.
    QByteArray data(0x100, '\0');
    data[0] = 'M';
    data[1] = 'Z';
    // The standard PE layout reads the offset of the PE signature from 0x3c; 0x80 points it just
    // past the MZ part.
    data[0x3c] = char(0x80);
    data.replace(0x80, 4, QByteArray("PE\0\0", 4));
    // The machine field is little-endian: 0x8664 puts 0x64 at 0x84 and 0x86 at 0x85.
    data[0x84] = char(machine & 0xff);
    data[0x85] = char(machine >> 8);
    return data;
}

// The text ends with a newline, so splitting it yields eight entries, the last one empty, and that
// empty line is fed to the compiler too.
const QString kScript = QStringLiteral("[Setup]\nAppName=Demo\nAppVersion=1.0\nDefaultDirName={autopf}\\Demo\nOutputDir=out\n"
                                       "[Files]\nSource: \"data\\*.txt\"; DestDir: \"{app}\"\n");

} // namespace

// Builds compiler backends from prepared folders and checks either that selection fails with the
// expected log text or that compiles report back through the callbacks; every test works inside
// one temporary folder made by initTestCase.
class TestCompilerBackend : public QObject {
    Q_OBJECT

private:
    // Held by pointer so the folder can be made in initTestCase with its own template path; it is
    // removed when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString work() const { return m_dir->path(); }

private Q_SLOTS:
    void initTestCase()
    {
        // QTemporaryDir replaces the XXXXXX with random characters, so separate runs get separate
        // work folders under the build folder.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(SARVEL_BINARY_DIR "/testwork-backend-XXXXXX"));
        QVERIFY(m_dir->isValid());
    }

    void selectionFailures_data()
    {
        QTest::addColumn<QString>("setup");     // what the compiler folder holds
        // Each entry must appear somewhere in the error text; their order is not checked.
        QTest::addColumn<QStringList>("expected"); // parts of the log line
        QTest::newRow("no folder set") << QStringLiteral("unset") << QStringList{QStringLiteral("没有设置编译器文件夹")};
        QTest::newRow("missing folder") << QStringLiteral("missing") << QStringList{QStringLiteral("不存在"), QStringLiteral("missing")};
        QTest::newRow("no library")
            << QStringLiteral("empty")
            << QStringList{QStringLiteral("找不到编译器库"), QStringLiteral("ISCmplr.so"), QStringLiteral("ISCmplr.dll"), QStringLiteral("empty")};
        QTest::newRow("not a shared library")
            << QStringLiteral("badso") << QStringList{QStringLiteral("无法载入编译器库"), QStringLiteral("badso/ISCmplr.so")};
        QTest::newRow("missing entry point")
            << QStringLiteral("nocompile")
            << QStringList{QStringLiteral("缺少入口点"), QStringLiteral("ISDllCompileScriptW / ISDllCompileScript"), QStringLiteral("ISCmplr.so")};
        QTest::newRow("dll not a PE file") << QStringLiteral("textdll") << QStringList{QStringLiteral("不是 Windows 程序库"), QStringLiteral("ISCmplr.dll")};
        QTest::newRow("arm64 dll") << QStringLiteral("arm64") << QStringList{QStringLiteral("arm64"), QStringLiteral("i686 和 x86_64")};
        QTest::newRow("32-bit dll without 32-bit Wine")
            << QStringLiteral("i386") << QStringList{QStringLiteral("32 位"), QStringLiteral("/nonexistent/wine"), QStringLiteral("wine32")};
        QTest::newRow("64-bit dll without Wine")
            << QStringLiteral("x64-nowine") << QStringList{QStringLiteral("64 位加载器"), QStringLiteral("/nonexistent/wine64")};
        QTest::newRow("64-bit dll without bridge")
            << QStringLiteral("x64-nobridge") << QStringList{QStringLiteral("iscbridge-x86_64.exe"), QStringLiteral("x64-nobridge")};
        QTest::newRow("32-bit emulation disabled")
            << QStringLiteral("i386-fakewine") << QStringList{QStringLiteral("不能运行 32 位"), QStringLiteral("32-bit emulation disabled")};
        // Loading a FIFO hung the program.
        QTest::newRow("FIFO as library") << QStringLiteral("fifo") << QStringList{QStringLiteral("ISCmplr.so"), QStringLiteral("不是普通文件")};
    }

    void selectionFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, expected);
        // Each row gets its own folder named after its setup, so files left by one row never reach
        // another.
        QString dir = work() + QStringLiteral("/sel/") + setup;
        TCompilerBackendOptions options;
        // No 32-bit loader exists, so every 32-bit row fails unless it sets its own loader.
        options.wine32Loader = QStringLiteral("/nonexistent/wine");
        // A folder that is never created, so a bridge program can only come from the compiler
        // folder itself.
        options.bridgeFolders = {work() + QStringLiteral("/nobridges")};
        options.startTimeoutMs = 60000;
        // unset passes an empty folder; missing leaves the named folder uncreated; every other
        // setup creates it.
        if (setup == QLatin1String("unset")) {
            dir.clear();
        } else if (setup != QLatin1String("missing")) {
            QDir().mkpath(dir);
        }
        if (setup == QLatin1String("badso"))
            writeFile(dir + QStringLiteral("/ISCmplr.so"), "not a library");
        if (setup == QLatin1String("fifo")) {
            // mkfifo returns 0 on success; both names become FIFOs so neither library name can be
            // opened as a plain file.
            QCOMPARE(::mkfifo(qPrintable(dir + QStringLiteral("/ISCmplr.so")), 0600), 0);
            QCOMPARE(::mkfifo(qPrintable(dir + QStringLiteral("/ISCmplr.dll")), 0600), 0);
        }
        // nocompile swaps in a prebuilt folder, so the files written below for other setups are
        // not used.
        if (setup == QLatin1String("nocompile"))
            dir = QStringLiteral(SARVEL_FAKE_NOCOMPILE_DIR);
        if (setup == QLatin1String("textdll"))
            writeFile(dir + QStringLiteral("/ISCmplr.dll"), "MZ but nothing more");
        if (setup == QLatin1String("arm64"))
            writeFile(dir + QStringLiteral("/ISCmplr.dll"), peHeader(0xaa64));
        if (setup == QLatin1String("i386"))
            writeFile(dir + QStringLiteral("/ISCmplr.dll"), peHeader(0x014c));
        // Both x64 rows write a 64-bit DLL; x64-nowine points at a loader that does not exist,
        // while x64-nobridge uses /bin/true as a loader that does exist, so only the missing
        // bridge program can stop it.
        if (setup.startsWith(QLatin1String("x64"))) {
            writeFile(dir + QStringLiteral("/ISCmplr.dll"), peHeader(0x8664));
            if (setup == QLatin1String("x64-nowine"))
                options.wine64Loader = QStringLiteral("/nonexistent/wine64");
            else
                options.wine64Loader = QStringLiteral("/bin/true");
        }
        // Here the compiler folder holds the 32-bit DLL, a 32-bit bridge program and the loader
        // script, so selection gets as far as starting the loader and must report what it wrote to
        // stderr.
        if (setup == QLatin1String("i386-fakewine")) {
            // A loader that fails the way Wine does where 32-bit programs cannot run.
            writeFile(dir + QStringLiteral("/ISCmplr.dll"), peHeader(0x014c));
            writeFile(dir + QStringLiteral("/iscbridge-i686.exe"), peHeader(0x014c));
            const QString loader = dir + QStringLiteral("/wine");
            writeFile(loader, "#!/bin/sh\necho 'wine: 32-bit emulation disabled' >&2\nexit 1\n");
            QFile::setPermissions(loader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            options.wine32Loader = loader;
        }
        QString error;
        std::unique_ptr<TCompilerBackend> backend = CreateCompilerBackend(dir, &error, options);
        // Every row must fail selection; the error text then has to hold each expected part.
        QVERIFY(!backend);
        for (const QString &part : expected)
            QVERIFY2(error.contains(part), qPrintable(error));
    }

    // The helper's side of the protocol played by shell scripts: a DLL that
    // does not load, a missing compile entry point, a helper that dies in the
    // middle of a compile (reported through the error callback, line 0).
    void bridgeFailures_data()
    {
        // Shell text appended to the loader script; the script answers for the bridge program over
        // its standard streams.
        QTest::addColumn<QByteArray>("helper");
        // Whether CreateCompilerBackend should return a backend; rows that fail later check the
        // error callback instead.
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dll does not load")
            << QByteArray("printf 'F\\t=LoadLibrary failed: error 193\\n'\nexit 3\n") << false << QStringLiteral("Wine 中无法载入编译器库");
        // This row announces itself, reads one request and then ends its output, so selection
        // fails before any compile.
        QTest::newRow("no compile entry point")
            << QByteArray("printf 'R\\tx86_64\\t100\\n'\nread l\n") << false << QStringLiteral("缺少入口点 ISDllCompileScriptW / ISDllCompileScript");
        // The V line supplies the title T checked below and the C line the status working; the
        // script then exits 7 while the compile is still running.
        QTest::newRow("helper dies while compiling")
            << QByteArray("printf 'R\\tx86_64\\t111\\n'\nread l\nprintf 'V\\t=T\\t=1\\n'\nread l\nprintf 'C\\t2\\t=working\\n'\nread l\nexit 7\n")
            << true << QStringLiteral("退出码 7");
    }

    void bridgeFailures()
    {
        QFETCH(QByteArray, helper);
        QFETCH(bool, starts);
        QFETCH(QString, expected);
        // The data tag becomes the folder name, with spaces turned into underscores, so each row
        // has its own folder.
        const QString dir = work() + QStringLiteral("/fakebridge/") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        // The DLL and the bridge program are both marked x86_64, so selection goes through the
        // 64-bit loader set below.
        writeFile(dir + QStringLiteral("/ISCmplr.dll"), peHeader(0x8664));
        writeFile(dir + QStringLiteral("/iscbridge-x86_64.exe"), peHeader(0x8664));
        const QString loader = dir + QStringLiteral("/wine64");
        // The loader is the helper script itself, so whatever it prints is read as the bridge's
        // answers.
        writeFile(loader, "#!/bin/sh\n" + helper);
        QFile::setPermissions(loader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TCompilerBackendOptions options;
        options.wine64Loader = loader;
        options.startTimeoutMs = 20000;
        QString error;
        auto backend = CreateCompilerBackend(dir, &error, options);
        // Rows that fail at start-up end here; only the third row goes on to compile.
        if (!starts) {
            QVERIFY(!backend);
            QVERIFY2(error.contains(expected), qPrintable(error));
            return;
        }
        QVERIFY2(backend, qPrintable(error));
        QCOMPARE(QByteArray(backend->getVersion()->Title), QByteArray("T"));
        Recorder rec;
        rec.lines = kScript.split(QLatin1Char('\n'));
        CompileWithCallbacks(*backend, dir, {}, rec);
        QCOMPARE(rec.statusTexts, QStringList{QStringLiteral("working")});
        QCOMPARE(rec.errors, 1);
        QCOMPARE(rec.errorLine, qint64(0));
        QVERIFY2(rec.errorMsg.contains(expected), qPrintable(rec.errorMsg));
    }

    void peMachine()
    {
        QString error;
        const QString path = work() + QStringLiteral("/pe.dll");
        // A whole header reads back the machine value that was written.
        writeFile(path, peHeader(0x8664));
        QCOMPARE(CompilerPeMachine(path, &error), quint16(0x8664));
        // 0x82 bytes keep only the first two of the four signature bytes at 0x80, so the reader
        // must return 0 and fill the error text.
        writeFile(path, peHeader(0x8664).left(0x82)); // cut inside the PE signature
        QCOMPARE(CompilerPeMachine(path, &error), quint16(0));
        QVERIFY(!error.isEmpty());
    }

    void pathConversion_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("unix");
        QTest::newRow("z drive") << QStringLiteral("Z:\\work\\a b\\c.txt") << QStringLiteral("/work/a b/c.txt");
        QTest::newRow("z drive lower case") << QStringLiteral("z:\\tmp\\") << QStringLiteral("/tmp/");
        QTest::newRow("unix namespace") << QStringLiteral("\\\\?\\unix\\tmp\\x") << QStringLiteral("/tmp/x");
        QTest::newRow("long form") << QStringLiteral("\\\\?\\Z:\\tmp\\x") << QStringLiteral("/tmp/x");
        QTest::newRow("c drive of the prefix") << QStringLiteral("C:\\users\\me\\Documents\\p.txt")
                                               << QStringLiteral("PREFIX/drive_c/users/me/Documents/p.txt");
        // No dosdevices link is made for q:, so this path has no Unix side and comes back
        // unchanged.
        QTest::newRow("unmapped drive stays") << QStringLiteral("Q:\\x") << QStringLiteral("Q:\\x");
        QTest::newRow("relative stays") << QStringLiteral("plan.txt") << QStringLiteral("plan.txt");
    }

    void pathConversion()
    {
        QFETCH(QString, windows);
        QFETCH(QString, unix);
        // A fake Wine prefix whose dosdevices/c: link points at its drive_c, so C: paths resolve
        // into the prefix.
        const QString prefix = work() + QStringLiteral("/fakeprefix");
        QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
        QDir().mkpath(prefix + QStringLiteral("/drive_c"));
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"));
        // WINEPREFIX is set only around the conversion and put back afterwards.
        const QByteArray saved = qgetenv("WINEPREFIX");
        qputenv("WINEPREFIX", prefix.toUtf8());
        // PREFIX in the expected text stands for the fake prefix path made above.
        unix.replace(QStringLiteral("PREFIX"), prefix);
        QCOMPARE(TWineBridgeBackend::fromWindowsPath(windows), unix);
        qputenv("WINEPREFIX", saved);
        // Only absolute paths outside the prefix are converted back, e.g. /work/a b/c.txt must
        // survive Unix to Windows to Unix; the C: row, the relative row and the Q: row are left
        // out.
        if (unix.startsWith(QLatin1Char('/')) && !unix.startsWith(prefix))
            QCOMPARE(TWineBridgeBackend::fromWindowsPath(TWineBridgeBackend::toWindowsPath(unix)), unix);
    }

    void nativeBackend()
    {
        QString error;
        // Default options: this folder is expected to hold a native library, not a Windows DLL.
        auto backend = CreateCompilerBackend(QStringLiteral(SARVEL_BINARY_DIR "/compiler"), &error);
        QVERIFY2(backend, qPrintable(error));
        QCOMPARE(backend->kind(), TCompilerBackend::Kind::NativeLibrary);
        QVERIFY(backend->hasUnicodeEntry());
        // The version title comes back as bytes in GBK, so it is decoded before the comparison.
        QCOMPARE(QStringDecoder("GBK")(QByteArray(backend->getVersion()->Title)).operator QString(),
                 QStringLiteral("Sarvel 检查编译器"));

        const QString dir = work() + QStringLiteral("/native");
        writeFile(dir + QStringLiteral("/data/a.txt"), "hello");
        Recorder rec;
        rec.lines = kScript.split(QLatin1Char('\n'));
        // The compile gets one option entry besides the script, and must still finish without
        // errors.
        CompileWithCallbacks(*backend, dir, {QStringLiteral("SignTool-x=x.exe")}, rec);
        QVERIFY2(rec.errors == 0, qPrintable(rec.log()));
        QCOMPARE(rec.outputs, QStringList{dir + QStringLiteral("/out/mysetup.txt")});
    }

    // The check compiler as a Windows DLL, hosted by iscbridge.exe under wine64
    // in the test run's shared Wine prefix.
    void wineBridgeEndToEnd()
    {
        const QString compilerDir = QStringLiteral(SARVEL_BINARY_DIR "/compiler-win64");
        if (!QFileInfo::exists(compilerDir + QStringLiteral("/ISCmplr.dll")))
            QSKIP("the check compiler DLL was not built (no mingw-w64)");
        if (!QFileInfo(QStringLiteral("/usr/lib/wine/wine64")).isExecutable())
            QSKIP("wine64 is not installed (/usr/lib/wine/wine64)");
        const QString prefix = qEnvironmentVariable("WINEPREFIX");
        // Fails unless WINEPREFIX names a path containing testhome, so the compile runs in the
        // test run's prefix.
        QVERIFY2(prefix.contains(QStringLiteral("testhome")), qPrintable(prefix));

        QString error;
        auto backend = CreateCompilerBackend(compilerDir, &error);
        // A Wine that is installed but cannot start the bridge skips the test instead of failing
        // it.
        if (!backend && error.contains(QStringLiteral("无法启动 Wine")))
            QSKIP(qPrintable(QStringLiteral("wine64 cannot run the bridge here: ") + error));
        QVERIFY2(backend, qPrintable(error));
        QCOMPARE(backend->kind(), TCompilerBackend::Kind::WineBridge);
        QVERIFY(backend->hasUnicodeEntry() && backend->hasAnsiEntry());
        QCOMPARE(QStringDecoder("GBK")(QByteArray(backend->getVersion()->Title)).operator QString(),
                 QStringLiteral("Sarvel 检查编译器"));

        // A good script: status, progress, the plan named by its Unix path.
        const QString dir = work() + QStringLiteral("/wine ok");
        // 3000 plus 2000 bytes of data give the 5000 expected in the last progress report.
        writeFile(dir + QStringLiteral("/data/a.txt"), QByteArray(3000, 'a'));
        writeFile(dir + QStringLiteral("/data/b.txt"), QByteArray(2000, 'b'));
        Recorder ok;
        ok.lines = kScript.split(QLatin1Char('\n'));
        CompileWithCallbacks(*backend, dir, {}, ok);
        QVERIFY2(ok.errors == 0, qPrintable(ok.log()));
        QCOMPARE(ok.outputs, QStringList{dir + QStringLiteral("/out/mysetup.txt")});
        QVERIFY(QFile::exists(ok.outputs.first()));
        QVERIFY(!ok.statusTexts.isEmpty());
        QCOMPARE(ok.progressReports.last(), (QPair<quint64, quint64>(5000, 5000)));
        // One request per line, plus the final request answered with atEnd.
        QCOMPARE(ok.lineRequests, ok.lines.size() + 1);

        // An error in an include file: message, Unix file name, line.
        const QString errDir = work() + QStringLiteral("/wine error");
        writeFile(errDir + QStringLiteral("/inc/part.iss"), "[Dirs]\nName: x; Flags: nonsense\n");
        Recorder bad;
        // The include names its file with a backslash, yet the reported file must be the Unix path
        // under errDir.
        bad.lines = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\n#include \"inc\\part.iss\"\n").split(QLatin1Char('\n'));
        CompileWithCallbacks(*backend, errDir, {}, bad);
        QCOMPARE(bad.errors, 1);
        QVERIFY2(bad.errorMsg.contains(QStringLiteral("nonsense")), qPrintable(bad.errorMsg));
        QCOMPARE(bad.errorFile, errDir + QStringLiteral("/inc/part.iss"));
        QCOMPARE(bad.errorLine, qint64(2));
        QVERIFY(bad.outputs.isEmpty());

        // An abort in the middle of the script ends the compile like in-process.
        Recorder aborted;
        for (int i = 0; i < 200; ++i)
            aborted.lines << QStringLiteral("; line %1").arg(i);
        aborted.lines = kScript.split(QLatin1Char('\n')) + aborted.lines;
        aborted.abortAtLine = 50;
        CompileWithCallbacks(*backend, dir, {}, aborted);
        // Exactly 50 means no line was asked for after the abort answer.
        QCOMPARE(aborted.lineRequests, 50);
        QVERIFY(aborted.outputs.isEmpty());
        // An abort ends the compile without a call to the error callback.
        QCOMPARE(aborted.errors, 0);

        // The same bridge goes on serving after the abort.
        Recorder again;
        again.lines = kScript.split(QLatin1Char('\n'));
        CompileWithCallbacks(*backend, dir, {}, again);
        QCOMPARE(again.outputs.size(), 1);

        // The ANSI entry point through the bridge.
        QByteArray source = QString(dir + QLatin1Char('/')).toUtf8();
        // State for the ANSI callback; it reaches the callback only through the AppData pointer.
        struct AnsiRun {
            QList<QByteArray> lines;
            int next = 0;
            QByteArray output;
        } ansi;
        for (const QString &l : kScript.split(QLatin1Char('\n')))
            ansi.lines << l.toLatin1();
        // Zero-initialised first, so every field left unset is null or zero; Size tells the callee
        // which struct layout it got.
        TCompileScriptParamsA params{};
        params.Size = sizeof(params);
        params.SourcePath = source.constData();
        params.AppData = &ansi;
        params.Options = "\0";
        params.CallbackProc = [](int32_t code, TCompilerCallbackDataA *d, void *app) -> int32_t {
            auto *run = static_cast<AnsiRun *>(app);
            if (code == iscbReadScript)
                d->LineRead = run->next < run->lines.size() ? run->lines.at(run->next++).constData() : nullptr;
            else if (code == iscbNotifySuccess)
                run->output = d->OutputExeFilename;
            return iscrSuccess;
        };
        backend->compileScriptA(params);
        QCOMPARE(QString::fromUtf8(ansi.output), dir + QStringLiteral("/out/mysetup.txt"));
    }
};

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestCompilerBackend)
#include "tst_compilerbackend.moc"
