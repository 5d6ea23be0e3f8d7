/*
 * Qt Test case that opens the main window in a few states and saves a grab of each as a PNG under
 * the build tree's screenshots folder. initTestCase runs first: it creates that folder and resets
 * the data folder. Each test then builds its own TfrmMain, installs scripted prompts, sizes it to
 * 1100 by 720, waits until it is exposed and passes it to save, which verifies both the grab and
 * the file write.
 */
#include <QDir>
#include <QtTest>

#include "MainWindow.h"

#include <Qsci/qsciscintilla.h>
#include "TestPrompts.h"

class TestScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void emptyWindow();
    void demoOnScriptPage();
    void listPageAndCodePage();

private:
    void save(QWidget *AWidget, const QString &AName);
    // Absolute folder the PNGs go to, set once in initTestCase and joined with each file name in
    // save.
    QString FDir;
};

void TestScreenshots::initTestCase()
{
    FDir = QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(FDir);
    ResetDataFolder();
}

void TestScreenshots::save(QWidget *AWidget, const QString &AName)
{
    // Flushes pending paint and layout events so the grab shows what the window last laid out.
    QCoreApplication::processEvents();
    const QPixmap shot = AWidget->grab();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(FDir + QLatin1Char('/') + AName));
}

void TestScreenshots::emptyWindow()
{
    TfrmMain window({});
    window.SetPrompts(std::make_unique<TScriptedPrompts>());
    window.resize(1100, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    save(&window, QStringLiteral("main-empty.png"));
}

void TestScreenshots::demoOnScriptPage()
{
    const QString demo = QStringLiteral(SARVEL_SOURCE_DIR) + QStringLiteral("/examples/Demo/Demo.iss");
    QVERIFY(QFileInfo::exists(demo));
    TfrmMain window({demo});
    window.SetPrompts(std::make_unique<TScriptedPrompts>());
    window.resize(1100, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A fixed wait, not a condition: the picture shows whatever the window has drawn by then, and
    // nothing here fails if it is slow.
    QTest::qWait(1200);
    save(&window, QStringLiteral("main-demo-script.png"));
    // The [Code] section inside the script, highlighted as Pascal.
    window.SynEditInno()->setCursorPosition(86, 0);
    window.SynEditInno()->setFirstVisibleLine(60);
    QTest::qWait(1100);
    save(&window, QStringLiteral("main-demo-script-code.png"));
}

void TestScreenshots::listPageAndCodePage()
{
    const QString demo = QStringLiteral(SARVEL_SOURCE_DIR) + QStringLiteral("/examples/Demo/Demo.iss");
    TfrmMain window({demo});
    window.SetPrompts(std::make_unique<TScriptedPrompts>());
    window.resize(1100, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SelectNavTag(4);
    save(&window, QStringLiteral("main-ini-page.png"));
    window.SelectNavTag(12);
    QTest::qWait(1100);
    save(&window, QStringLiteral("main-code-page.png"));
}

QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"
