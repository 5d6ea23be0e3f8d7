// What main() sets up before the first window.
#include "AppSetup.h"
#include "AppVersion.h"
#include "Folders.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QtTest>

class TestAppSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other test. A false result fails the whole run, since the button-text
    // and locale checks rely on the translation and locale set here.
    void initTestCase() { QVERIFY2(AppSetup::Prepare(), "Qt's Chinese translation did not load"); }

    // Standard buttons speak Chinese like the rest of the program.
    void standardButtonsAreChinese()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QMessageBox question(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                             QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        // Prepare also makes zh_CN the default locale.
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    }

    // Qt appends a display name that was set to every window title; none is
    // set, so the display name still follows the application name.
    void noDisplayNameJoinsTheCaption()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Sarvel"));
        // When no display name was set, Qt derives it from the application name. Changing the name
        // and seeing the display name follow proves none was set.
        QCoreApplication::setApplicationName(QStringLiteral("Probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
        // Restores the name so later checks still see "Sarvel".
        QCoreApplication::setApplicationName(QStringLiteral("Sarvel"));
    }

    void infoOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");
        const QString version = QStringLiteral("Sarvel ") + Platform::GetAppVersionText();
        const QString settings = QDir::toNativeSeparators(Platform::userDataFolder());
        // The help checks use contains, so the help text only has to include the version line,
        // both compile switches and the settings folder in native separators.
        const QStringList help{version, QStringLiteral("/compile "), QStringLiteral("/compiletest"), settings};
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help;
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{version + u'\n'};
        // A status of -1 means no information option was answered and startup goes on; infoOptions
        // then also requires that nothing was printed.
        QTest::newRow("a script") << QStringList{"a.iss", "/compile"} << -1 << QStringList{};
        QTest::newRow("nothing") << QStringList{} << -1 << QStringList{};
        // An option is only recognised as the first argument; after a script name, "--help" is not
        // answered.
        QTest::newRow("help after a script") << QStringList{"a.iss", "--help"} << -1 << QStringList{};
        // A script named like an option, built: "-h /compile" printed help and built nothing.
        QTest::newRow("script named -h") << QStringList{"-h", "/compile"} << -1 << QStringList{};
        QTest::newRow("script named --version") << QStringList{"--version", "/compiletest"} << -1 << QStringList{};
        // "--" ends the options, so a following "--help" is treated as a name.
        QTest::newRow("after the end of options") << QStringList{"--", "--help"} << -1 << QStringList{};
    }

    void scriptArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("script");
        QTest::newRow("plain") << QStringList{"a.iss", "/compile"} << QStringList{"a.iss", "/compile"};
        QTest::newRow("end of options") << QStringList{"--", "-h", "/compile"} << QStringList{"-h", "/compile"};
        // Only the first "--" is removed; a second one stays as a script name.
        QTest::newRow("second -- is a name") << QStringList{"--", "--"} << QStringList{"--"};
        // Unknown option-like arguments pass through unchanged.
        QTest::newRow("option-like name") << QStringList{"-style", "/compile"} << QStringList{"-style", "/compile"};
    }
    void scriptArguments()
    {
        QFETCH(QStringList, arguments);
        QTEST(AppSetup::ScriptArguments(arguments), "script");
    }

    void infoOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        QString text;
        QTextStream out(&text);
        // The stream writes into text; it is flushed before text is read, because QTextStream
        // buffers its output.
        QCOMPARE(AppSetup::AnswerInfoOption(arguments, out), status);
        out.flush();
        if (status < 0)
            QVERIFY(text.isEmpty());
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(text));
    }
};

QTEST_MAIN(TestAppSetup)
#include "tst_AppSetup.moc"
