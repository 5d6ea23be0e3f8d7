// The main window's build commands and the unattended command-line build.
#include <Qsci/qsciscintilla.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "TestPrompts.h"

namespace {

struct TWindow
{
    std::unique_ptr<TfrmMain> Main;
    TScriptedPrompts *Prompts = nullptr;

    TWindow()
        : Main(std::make_unique<TfrmMain>(QStringList()))
    {
        auto prompts = std::make_unique<TScriptedPrompts>();
        Prompts = prompts.get();
        Main->SetPrompts(std::move(prompts));
        Main->show();
        QCoreApplication::processEvents();
    }
};

bool copyFolder(const QString &AFrom, const QString &ATo)
{
    QDir().mkpath(ATo);
    const QDir from(AFrom);
    for (const QFileInfo &fi : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = ATo + u'/' + fi.fileName();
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
    void init() { ResetDataFolder(); }
    void runSetupWithoutBuildSaysItIsMissing();
    void openInInnoSetupAsksToSaveFirst();
    void openInnoSetupNeedsASavedScript();
    void wizardWithoutCompilerLeavesTheDocument();
    void commandLineBuild_data();
    void commandLineBuild();
};

void TestMainBuild::runSetupWithoutBuildSaysItIsMissing()
{
    TWindow w;
    QVERIFY(w.Main->OutputExeFilename().isEmpty());
    w.Main->RunSetup();
    QCOMPARE(w.Prompts->Infos,
             QStringList{QStringLiteral("下列安装文件无法被找到...\r\n\r\n\r\n\r\n请重新编译你的脚本。")});
}

void TestMainBuild::openInInnoSetupAsksToSaveFirst()
{
    QTemporaryDir compiler;
    TWindow w;
    w.Main->Preferences()->SetCompilerDir(compiler.path() + u'/');
    w.Main->SynEditInno()->setText(QStringLiteral("[Setup]\nAppName=x\n"));
    QVERIFY(w.Main->SelectedScript()->Changed());

    // Without the compiler's IDE the command says so and what to do.
    w.Main->OpenInInnoSetup();
    QVERIFY(w.Prompts->Infos.isEmpty());
    QCOMPARE(w.Prompts->Warnings.size(), 1);
    QVERIFY(w.Prompts->Warnings.first().contains(QStringLiteral("Compil32.exe")));
    QVERIFY(w.Prompts->Warnings.first().contains(QStringLiteral("参数选择")));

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
    const QString before = w.Main->SelectedScript()->Script().Text();
    w.Main->RunWizard();
    QCOMPARE(w.Main->SelectedScript()->Script().Text(), before);
    QCOMPARE(w.Main->SelectedScript()->Filename(), QFileInfo(file).absoluteFilePath());
    QVERIFY(w.Main->isEnabled());
}

void TestMainBuild::commandLineBuild_data()
{
    QTest::addColumn<QString>("edit");      // text appended to the demo script, or "missing"
    QTest::addColumn<QString>("switchArg");
    QTest::addColumn<int>("status");
    QTest::newRow("demo builds") << QString() << QStringLiteral("/compile") << 0;
    QTest::newRow("switch in capitals") << QString() << QStringLiteral("/COMPILE") << 0;
    QTest::newRow("compile error") << QStringLiteral("\r\n[Files]\r\nSource: \"nothere.txt\"; DestDir: \"{app}\"\r\n")
                                   << QStringLiteral("/compile") << 1;
    QTest::newRow("failing action") << QStringLiteral("\r\n[Sarvel_PreCompile]\r\nName: \"/bin/false\"; Flags: AbortOnError\r\n")
                                    << QStringLiteral("/compile") << 1;
    QTest::newRow("missing script") << QStringLiteral("missing") << QStringLiteral("/compile") << 2;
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
    QVERIFY(copyFolder(QStringLiteral(SARVEL_SOURCE_DIR "/examples/Demo"), demo));
    QString script = demo + QStringLiteral("/Demo.iss");
    if (edit == QLatin1String("missing")) {
        script = demo + QStringLiteral("/NoSuch.iss");
    } else if (edit == QLatin1String("binary")) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Setup]\r\nAppName=A\0B\r\n", 22));
    } else if (!edit.isEmpty()) {
        QFile f(script);
        QVERIFY(f.open(QIODevice::Append));
        f.write(edit.toUtf8());
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SARVEL_BINARY_DIR "/bin/sarvel"), {script, switchArg});
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    if (edit == QLatin1String("binary")) {
        QVERIFY2(err.contains(QStringLiteral("文本")), qPrintable(err));
        QVERIFY2(!out.contains(QStringLiteral("AppName")), qPrintable(out));
    }
    QCOMPARE(p.exitCode(), status);
    if (status == 0) {
        QVERIFY2(out.contains(QStringLiteral("Sources found")), qPrintable(out));
        QVERIFY(QFileInfo::exists(demo + QStringLiteral("/Output/DemoNotesSetup.txt")));
        QVERIFY(QFileInfo::exists(demo + QStringLiteral("/Output/build.log")));
    }
}

QTEST_MAIN(TestMainBuild)
#include "tst_MainBuild.moc"
