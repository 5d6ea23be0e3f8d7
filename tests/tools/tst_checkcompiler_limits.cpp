// The check compiler against scripts and folders built to exhaust it: deep
// expressions, and a source folder that links back into itself. It runs inside
// the workbench, so each must end with a plain result, never a crash or a hang.
#include "CompilerInterface.h"
#include "FifoFile.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

struct Run {
    QStringList lines;
    int next = 0;
    std::u16string buffer;
    QStringList outputs;
    QString errorMsg;
    qint64 errorLine = -1;
};

int32_t ISC_CALL callback(int32_t code, TCompilerCallbackDataW *d, void *app)
{
    auto *run = static_cast<Run *>(app);
    switch (code) {
    case iscbReadScript:
        if (run->next >= run->lines.size()) {
            d->LineRead = nullptr;
        } else {
            run->buffer = run->lines.at(run->next++).toStdU16String();
            d->LineRead = run->buffer.c_str();
        }
        break;
    case iscbNotifySuccess:
        run->outputs << QString::fromUtf16(d->OutputExeFilename);
        break;
    case iscbNotifyError:
        run->errorMsg = QString::fromUtf16(d->ErrorMsg);
        run->errorLine = d->ErrorLine;
        break;
    }
    return iscrSuccess;
}

const QString Setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName=x\nOutputDir=out\n");

} // namespace

class TestCheckCompilerLimits : public QObject {
    Q_OBJECT

    QLibrary m_lib;
    TISDllCompileScriptW m_compile = nullptr;
    QTemporaryDir m_dir;

    Run compile(const QString &script)
    {
        Run run;
        run.lines = script.split(u'\n');
        const std::u16string source = QString(m_dir.path() + u'/').toStdU16String();
        const std::u16string options(1, u'\0');
        TCompileScriptParamsW params{};
        params.Size = sizeof(params);
        params.SourcePath = source.c_str();
        params.CallbackProc = callback;
        params.AppData = &run;
        params.Options = options.c_str();
        m_compile(&params);
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lib.setFileName(QStringLiteral(SARVEL_BINARY_DIR "/compiler/" ISC_LIBRARY_NATIVE));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        m_compile = reinterpret_cast<TISDllCompileScriptW>(m_lib.resolve(ISC_ENTRY_COMPILEW));
        QVERIFY(m_compile && m_dir.isValid());
    }

    // 3,000 levels overflowed the stack of the build thread and took the
    // workbench down; now the line gets an error. The line is 6 (after [Setup]).
    void deepExpressionIsAnErrorAtItsLine_data()
    {
        QTest::addColumn<QString>("line");
        const QString parens = QString(3000, u'(') + u'1' + QString(3000, u')');
        QTest::newRow("#if parentheses") << QStringLiteral("#if ") + parens + QStringLiteral("\n#endif");
        QTest::newRow("#define parentheses") << QStringLiteral("#define X ") + parens;
        QTest::newRow("inline parentheses") << QStringLiteral("AppPublisher={#") + parens + u'}';
        QTest::newRow("unary operators") << QStringLiteral("#if ") + QString(5000, u'!') + QStringLiteral("1\n#endif");
        QTest::newRow("conditional chain")
            << QStringLiteral("#define X ") + QStringLiteral("1 ? ").repeated(3000) + u'1' + QStringLiteral(" : 0").repeated(3000);
        QTest::newRow("call arguments") << QStringLiteral("#define X ") + QStringLiteral("Len(").repeated(3000) + QStringLiteral("\"\"")
                                               + QString(3000, u')');
    }
    void deepExpressionIsAnErrorAtItsLine()
    {
        QFETCH(QString, line);
        const Run run = compile(Setup + line);
        QVERIFY(run.outputs.isEmpty());
        QCOMPARE(run.errorLine, 6);
        QVERIFY2(run.errorMsg.contains(QStringLiteral("嵌套过深")), qPrintable(run.errorMsg));
    }

    void ordinaryNestingStillEvaluates()
    {
        const QString parens = QString(40, u'(') + u'2' + QString(40, u')');
        const Run run = compile(QStringLiteral("#if ") + parens + QStringLiteral(" == 2\n") + Setup + QStringLiteral("#endif"));
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
        QCOMPARE(run.outputs.size(), 1);
    }

    // Two links to the folder itself made the recursive walk grow without end.
    void recursiveWalkDoesNotFollowLinksBack()
    {
        const QString src = m_dir.filePath(QStringLiteral("src"));
        QVERIFY(QDir().mkpath(src + QStringLiteral("/sub")));
        for (const QString &name : {QStringLiteral("/a.txt"), QStringLiteral("/sub/b.txt")}) {
            QFile f(src + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QCOMPARE(::symlink(".", qPrintable(src + QStringLiteral("/self1"))), 0);
        QCOMPARE(::symlink("..", qPrintable(src + QStringLiteral("/sub/up"))), 0);
        QCOMPARE(::symlink("../sub", qPrintable(src + QStringLiteral("/sub/again"))), 0);

        const Run run = compile(Setup + QStringLiteral("OutputBaseFilename=walk\n[Files]\nSource: \"src\\*\"; DestDir: \"{app}\"; "
                                                       "Flags: recursesubdirs"));
        QVERIFY2(run.errorMsg.isEmpty(), qPrintable(run.errorMsg));
        QCOMPARE(run.outputs.size(), 1);
        QFile plan(run.outputs.first());
        QVERIFY(plan.open(QIODevice::ReadOnly));
        // One plan line per real file.
        const QStringList lines = QString::fromUtf8(plan.readAll()).split(u'\n');
        QCOMPARE(lines.filter(QStringLiteral("a.txt")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("b.txt")).size(), 1);
    }

    // The install plan goes into a regular file only: a FIFO of that name held the
    // build (and the workbench waiting for it) until something read it.
    void planIsWrittenOnlyIntoARegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to a device") << false;
    }
    void planIsWrittenOnlyIntoARegularFile()
    {
        QFETCH(bool, fifo);
        const QString out = m_dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString plan = out + QStringLiteral("/special.txt");
        QFile::remove(plan);
        std::unique_ptr<TFifoFile> pipe;
        if (fifo) {
            pipe = std::make_unique<TFifoFile>(plan);
            QVERIFY(pipe->Made());
        } else {
            QCOMPARE(::symlink("/dev/null", qPrintable(plan)), 0);
        }
        const Run run = compile(Setup + QStringLiteral("OutputBaseFilename=special"));
        if (pipe)
            QVERIFY2(!pipe->Release(), "the FIFO was opened");
        QVERIFY(run.outputs.isEmpty());
        QVERIFY2(run.errorMsg.contains(QStringLiteral("无法写入安装计划")) && run.errorMsg.contains(QStringLiteral("不是普通文件")),
                 qPrintable(run.errorMsg));
        QFile::remove(plan);
    }
};

QTEST_GUILESS_MAIN(TestCheckCompilerLimits)
#include "tst_checkcompiler_limits.moc"
