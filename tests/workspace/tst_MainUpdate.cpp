// The update command in the real window: its failures reach the user through the
// window's own message boxes. (The check itself is tested in tests/update.)
#include <QAction>
#include <QTcpServer>
#include <QtTest>

#include "InnoPreferences.h"
#include "TestWindow.h"

class TestMainUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failuresAreSaid_data();
    void failuresAreSaid();
};

void TestMainUpdate::failuresAreSaid_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("error");
    // A port nobody listens on: refused at once.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    QTest::newRow("plain http site") << QStringLiteral("http://sarvel.example.org/") << QStringLiteral("https://");
    QTest::newRow("no server") << QStringLiteral("https://127.0.0.1:%1/").arg(closedPort)
                               << QStringLiteral("网络错误...\r\n\r\n请检查你的因特网连接并重试。");
}

void TestMainUpdate::failuresAreSaid()
{
    QFETCH(QString, site);
    QFETCH(QString, error);
    TTestWindow w;
    QAction *check = w.Main->Action(QStringLiteral("actCheckUpdate"));
    QVERIFY(check->isEnabled());
    w.Main->Preferences()->SetWebSite(site);
    check->trigger();
    QCOMPARE(w.Prompts->Errors.size(), 1);
    QVERIFY2(w.Prompts->Errors[0].contains(error), qPrintable(w.Prompts->Errors[0]));
    QVERIFY(w.Prompts->Questions.isEmpty());
    QVERIFY(w.Main->isVisible());
}

QTEST_MAIN(TestMainUpdate)
#include "tst_MainUpdate.moc"
