// The main window's build commands and the unattended command-line build.
#include <Qsci/qsciscintilla.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <unistd.h>

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "TestPrompts.h"
#include "../platform/pe_fixture.h"

namespace {

// A shown main window whose prompts are scripted, so a test reads what would have been shown
// (Infos, Warnings) instead of waiting on a modal dialog.
struct TWindow
{
    std::unique_ptr<TfrmMain> Main;
    TScriptedPrompts *Prompts = nullptr;

    TWindow()
        : Main(std::make_unique<TfrmMain>(QStringList()))
    {
        // The raw pointer is taken before the move, because moving empties prompts; the tests rely
        // on the window keeping the object alive for as long as Main lives.
        auto prompts = std::make_unique<TScriptedPrompts>();
        Prompts = prompts.get();
        Main->SetPrompts(std::move(prompts));
        Main->show();
        // Lets the show and any queued start-up work run before a test starts acting on the
        // window.
        QCoreApplication::processEvents();
    }
};

// Copies a folder tree depth first and returns false at the first entry that fails, leaving a
// partial copy behind. QFile::copy does not overwrite an existing file, so ATo should be a fresh
// folder.
bool copyFolder(const QString &AFrom, const QString &ATo)
{
    QDir().mkpath(ATo);
    const QDir from(AFrom);
    for (const QFileInfo &fi : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = ATo + u'/' + fi.fileName();
        // A directory recurses into a same-named subfolder of the target; a file is copied
        // directly.
        if (fi.isDir() ? !copyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

class TestMainBuild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function, so each test starts from the same data folder.
    void init() { ResetDataFolder(); }
    void runSetupWithoutBuildSaysItIsMissing();
    void runSetupOfAnInstallPlanSaysWhy();
    void openInInnoSetupAsksToSaveFirst();
    void openInnoSetupNeedsASavedScript();
    void wizardWithoutCompilerLeavesTheDocument();
    void commandLineBuild_data();
    void commandLineBuild();
    void commandLineScriptNames_data();
    void commandLineScriptNames();
};

void TestMainBuild::runSetupWithoutBuildSaysItIsMissing()
{
    TWindow w;
    // Precondition: nothing has been built yet, so there is no output name and the message lists
    // no files.
    QVERIFY(w.Main->OutputExeFilename().isEmpty());
    w.Main->RunSetup();
    QCOMPARE(w.Prompts->Infos,
             QStringList{QStringLiteral("下列安装文件无法被找到...\r\n\r\n\r\n\r\n请重新编译你的脚本。")});
}

// After a build with the check compiler the output is an install plan: running
// it is disabled, its tooltip and compile-and-run say why.
void TestMainBuild::runSetupOfAnInstallPlanSaysWhy()
{
    QTemporaryDir folder;
    const QString plan = folder.filePath(QStringLiteral("mysetup.txt"));
    {
        QFile f(plan);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Sarvel install plan\n");
    }
    TWindow w;
    QAction *run = w.Main->Action(QStringLiteral("actRunSetup"));
    // SetOutputExe alone does not refresh the action; UpdateActionStates must follow before the
    // action's state and tooltip are checked.
    w.Main->SetOutputExe({plan});
    w.Main->UpdateActionStates();
    QVERIFY(!run->isEnabled());
    QVERIFY2(run->toolTip().contains(QStringLiteral("检查编译器不生成安装程序")) && run->toolTip().contains(plan),
             qPrintable(run->toolTip()));
    w.Main->RunSetup();
    // RunSetup shows exactly the tooltip's text as its one info message.
    QCOMPARE(w.Prompts->Infos, QStringList{run->toolTip()});
    // A new output that is a program enables it again, without a reason.
    const QString setup = folder.filePath(QStringLiteral("mysetup.exe"));
    // Writes a small PE image so the new output counts as a program rather than a plan.
    QVERIFY(PeFixture::write(setup, PeFixture().bytes()));
    w.Main->SetOutputExe({setup});
    w.Main->UpdateActionStates();
    QVERIFY(run->isEnabled());
    QVERIFY(!run->toolTip().contains(QStringLiteral("检查编译器")));
}

void TestMainBuild::openInInnoSetupAsksToSaveFirst()
{
    QTemporaryDir compiler;
    TWindow w;
    // The compiler folder is an empty temporary one, given with a trailing slash.
    w.Main->Preferences()->SetCompilerDir(compiler.path() + u'/');
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\nAppName=x\n"));
    // Precondition: setText marks the script as changed, which the second call must report.
    QVERIFY(w.Main->SelectedScript()->Changed());

    // Without the compiler's IDE the command says so and what to do.
    w.Main->OpenInInnoSetup();
    QVERIFY(w.Prompts->Infos.isEmpty());
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings.first().contains(QStringLiteral("Compil32.exe")));
    QVERIFY(w.Prompts->Warnings.first().contains(QStringLiteral("参数选择")));

    // An empty file with the IDE's name is enough to get past the first check, so the call reaches
    // the unsaved-changes message.
    QFile ide(compiler.path() + QStringLiteral("/Compil32.exe"));
    QVERIFY(ide.open(QIODevice::WriteOnly));
    ide.close();
    w.Main->OpenInInnoSetup();
    QCOMPARE(w.Prompts->Infos, QStringList{QStringLiteral(
                                   "上次保存的脚本已被修改...\r\n\r\n在你使用 Inno Setup 打开它之前，你需要先保存你所作的更改。")});
}

void TestMainBuild::openInnoSetupNeedsASavedScript()
{
    TWindow w;
    // A fresh window has no saved script file, so only the save request is expected.
    w.Main->OpenInnoSetup();
    QCOMPARE(w.Prompts->Infos, QStringList{QStringLiteral("在你使用 Inno Setup 打开它之前，请先保存你的脚本。")});
}

void TestMainBuild::wizardWithoutCompilerLeavesTheDocument()
{
    QTemporaryDir compiler, work;
    const QString file = work.path() + QStringLiteral("/a.iss");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\r\nAppName=Kept\r\n");
    }
    TWindow w;
    w.Main->OpenScript(file);
    w.Main->Preferences()->SetCompilerDir(compiler.path() + u'/');
    // The wizard must give up without touching the text, the file name or the window's enabled
    // state.
    const QString before = w.Main->SelectedScript()->Script().Text();
    w.Main->RunWizard();
    QCOMPARE(w.Main->SelectedScript()->Script().Text(), before);
    QCOMPARE(w.Main->SelectedScript()->Filename(), QFileInfo(file).absoluteFilePath());
    QVERIFY(w.Main->isEnabled());
}

void TestMainBuild::commandLineBuild_data()
{
    // Empty keeps the demo unchanged, "missing" names a file that is not there, "binary"
    // overwrites the script with a NUL byte; anything else is appended to Demo.iss.
    QTest::addColumn<QString>("edit");      // text appended to the demo script, or "missing"
    QTest::addColumn<QString>("switchArg");
    // The expected exit code: 0 for a successful build, 1 for a failed build, 2 for a script that
    // cannot be used at all.
    QTest::addColumn<int>("status");
    QTest::newRow("demo builds") << QString() << QStringLiteral("/compile") << 0;
    QTest::newRow("switch in capitals") << QString() << QStringLiteral("/COMPILE") << 0;
    // The source file does not exist in the Demo folder, so compiling fails.
    QTest::newRow("compile error") << QStringLiteral("\r\n[Files]\r\nSource: \"nothere.txt\"; DestDir: \"{app}\"\r\n")
                                   << QStringLiteral("/compile") << 1;
    // /bin/false exits non-zero, and AbortOnError turns that into a failed build.
    QTest::newRow("failing action") << QStringLiteral("\r\n[Sarvel_PreCompile]\r\nName: \"/bin/false\"; Flags: AbortOnError\r\n")
                                    << QStringLiteral("/compile") << 1;
    QTest::newRow("missing script") << QStringLiteral("missing") << QStringLiteral("/compile") << 2;
    // The check compiler builds an install plan: there is no setup to test.
    QTest::newRow("compiletest of an install plan") << QString() << QStringLiteral("/compiletest") << 1;
    // A script that cannot be read is not built as an empty document.
    QTest::newRow("binary script") << QStringLiteral("binary") << QStringLiteral("/compile") << 2;
}

void TestMainBuild::commandLineBuild()
{
    QFETCH(QString, edit);
    QFETCH(QString, switchArg);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString demo = dir.path() + QStringLiteral("/Demo");
    // Working on a copy keeps edits and the Output folder out of the source tree.
    QVERIFY(copyFolder(QStringLiteral(SARVEL_SOURCE_DIR "/examples/Demo"), demo));
    QString script = demo + QStringLiteral("/Demo.iss");
    if (edit == QLatin1String("missing")) {
        script = demo + QStringLiteral("/NoSuch.iss");
    } else if (edit == QLatin1String("binary")) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The explicit length of 22 keeps the NUL and the bytes after it; built from the bare
        // literal, the array would stop at the NUL.
        f.write(QByteArray("[Setup]\r\nAppName=A\0B\r\n", 22));
    } else if (!edit.isEmpty()) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::Append));
        // Append mode keeps the demo script and adds the section at its end.
        f.write(edit.toUtf8());
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SARVEL_BINARY_DIR "/bin/sarvel"), {script, switchArg});
    // Waits up to two minutes; a build that has not ended by then fails the test.
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // An unreadable script must be reported as not text, and its content must not reach the
    // output.
    if (edit == QLatin1String("binary")) {
        QVERIFY2(err.contains(QStringLiteral("文本")), qPrintable(err));
        QVERIFY2(!out.contains(QStringLiteral("AppName")), qPrintable(out));
    }
    QCOMPARE(p.exitCode(), status);
    QVERIFY2(!out.contains(QStringLiteral("F9")), qPrintable(out));
    if (switchArg == QLatin1String("/compiletest"))
        QVERIFY2(err.contains(QStringLiteral("检查编译器不生成安装程序")), qPrintable(err));
    // Only a successful build is expected to leave the plan and the build log in Output.
    if (status == 0) {
        QVERIFY2(out.contains(QStringLiteral("Sources found")), qPrintable(out));
        QVERIFY(QFileInfo::exists(demo + QStringLiteral("/Output/DemoNotesSetup.txt")));
        QVERIFY(QFileInfo::exists(demo + QStringLiteral("/Output/build.log")));
    }
}

// Script names that look like options, or are bytes in Latin-1, name the
// script to build: Qt took "-reverse" and "-style" as its own options (the
// build then waited in a window), "-h" printed help, and the Latin-1 name was
// "not found".
void TestMainBuild::commandLineScriptNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("optionEnd");   // "--" before the name
    QTest::newRow("-reverse") << QByteArray("-reverse") << false;
    QTest::newRow("-style") << QByteArray("-style") << false;
    QTest::newRow("-platform") << QByteArray("-platform") << false;
    QTest::newRow("-h") << QByteArray("-h") << false;
    QTest::newRow("--help after --") << QByteArray("--help") << true;
    // These bytes are not valid UTF-8, so the name can only be passed and created as raw bytes.
    QTest::newRow("Latin-1 bytes") << QByteArray("D\xe9mo-\xfcbersicht.iss") << false;
}

void TestMainBuild::commandLineScriptNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, optionEnd);
    QTemporaryDir dir;
    const QString demo = dir.path() + QStringLiteral("/Demo");
    QVERIFY(copyFolder(QStringLiteral(SARVEL_SOURCE_DIR "/examples/Demo"), demo));
    // encodeName gives the folder in the file system's byte form; the test name is appended
    // unchanged so its Latin-1 bytes stay as they are.
    const QByteArray folder = QFile::encodeName(demo);
    const QByteArray from = folder + "/Demo.iss";
    const QByteArray to = folder + '/' + name;
    // The POSIX call takes the bytes as they are, where a QString path would be re-encoded.
    QCOMPARE(::rename(from.constData(), to.constData()), 0);

    // The name goes as bytes, relative to the script's folder, through a
    // shell's printf: QProcess would pass it as UTF-8.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(demo);
    QString octal;
    // Each byte becomes a three-digit octal escape for printf: 0xe9 gives \351 and '-' (0x2d)
    // gives \055.
    for (char c : name)
        octal += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    // $0 is the program path passed after the command; the quoted command substitution rebuilds
    // the exact bytes as a single argument.
    const QString command = QStringLiteral("exec \"$0\" %1\"$(printf '%2')\" /compile")
                                .arg(optionEnd ? QStringLiteral("-- ") : QString(), octal);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command, QStringLiteral(SARVEL_BINARY_DIR "/bin/sarvel")});
    // Kills a build that has not ended, so a run stuck waiting in a window does not outlive the
    // test.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        QFAIL("the build did not end within a minute");
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The temporary folder cannot remove a name that is no UTF-8 by itself.
    ::unlink(to.constData());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, qPrintable(err + out));
    QVERIFY2(out.contains(QStringLiteral("Sources found")), qPrintable(out));
    // The output must not contain a usage text, which would mean the name was taken as an option.
    QVERIFY2(!out.contains(QStringLiteral("用法")), qPrintable(out));
    QVERIFY(QFileInfo::exists(demo + QStringLiteral("/Output/DemoNotesSetup.txt")));
}

QTEST_MAIN(TestMainBuild)
#include "tst_MainBuild.moc"
