// The update check end to end against a local HTTPS server (and proxy) made by the test.
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "FifoFile.h"
#include "InnoPreferences.h"
#include "NextDialog.h"
#include "TestServers.h"
#include "UpdateCheck.h"
#include "UpdateTestKeys.h"
#include "UpdateWindows.h"

using TOutcome = TUpdateCheck::TOutcome;
// Declaring the metatype lets TOutcome be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TUpdateCheck::TOutcome)

namespace {

// The main window's side, recorded.
struct TRecordingHost
{
    QStringList Messages; // information and errors, in order
    // This value is returned from every update question; the rows use 1 to accept and 2 to
    // decline.
    int AskAnswer = 1;
    bool SaveAnswer = true;
    // Each entry joins the current version, the latest version and the history URL with '|'.
    QStringList Asked;    // "current|latest|history page" of each update question
    // This holds the path handed to StartPackage and stays empty when no package was started.
    QString Started;
    // The bytes are read inside StartPackage, while the package file is still there.
    QByteArray StartedBytes;
    bool Closed = false;
    // When this is false, StartPackage reports that nothing started, with the text "no package
    // installer" that startFails looks for.
    bool StartWorks = true;

    // Every callback captures this, so the recorder must outlive the returned host and any check
    // that uses it.
    TUpdateHost Host()
    {
        TUpdateHost host;
        host.Information = [this](const QString &AText) { Messages << AText; };
        // Errors and information go into one list, so tests check the text and order, not which
        // kind it was.
        host.Error = [this](const QString &AText) { Messages << AText; };
        host.QuerySaveChanges = [this] { return SaveAnswer; };
        host.CloseWindow = [this] { Closed = true; };
        host.AskUpdate = [this](const QString &ACurrent, const QString &ALatest, const QUrl &AHistory) {
            Asked << ACurrent + u'|' + ALatest + u'|' + AHistory.toString();
            return AskAnswer;
        };
        host.StartPackage = [this](const QString &AFile) {
            Started = AFile;
            QFile file(AFile);
            if (file.open(QIODevice::ReadOnly))
                StartedBytes = file.readAll();
            Platform::RunResult result;
            // result.started follows StartWorks even though the file was read above.
            result.started = StartWorks;
            if (!StartWorks)
                result.errorText = QStringLiteral("no package installer");
            return result;
        };
        return host;
    }
};

// Answers the download window, due once the question about unsaved changes is answered:
// records a failure it reports and closes it, presses Cancel once data arrived when
// ACancel is set, or leaves it to close itself after a whole download.
void AnswerDownload(bool ACancel, QString *AFailure)
{
    // The callback waits until the window is gone or hidden, until it shows an error text, or,
    // when cancelling, until the progress bar has moved past 0.
    OnNextDialog<TfrmDownload>("the download window", [ACancel, AFailure](TfrmDownload *AWindow) {
        // QPointer turns null if the window is deleted while waiting, which the checks below rely
        // on.
        const QPointer<TfrmDownload> window(AWindow);
        QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible() || !window->ErrorText().isEmpty()
                                     || (ACancel && window->ProgressBar()->value() > 0),
                                 CNextDialogTimeoutMs);
        // A window that closed by itself means a whole download, so AFailure is left untouched.
        if (!window || !window->isVisible())
            return;
        *AFailure = window->ErrorText();
        window->CancelButton()->click();
    });
}

// Watches for the version request's own window while a check runs: its Cancel stops
// the request when ACancel is set. Lives only as long as the check.
class TCheckingWindowWatcher : public QObject
{
public:
    // Shown is set at the first sighting of the visible dialog, and that first sighting also saves
    // its screenshot.
    bool Shown = false;
    explicit TCheckingWindowWatcher(bool ACancel)
    {
        // The timer is a child of the watcher and stops with it. Polling therefore ends when Check
        // returns.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, ACancel] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *wait = qobject_cast<QProgressDialog *>(top);
                // Only a visible QProgressDialog with that exact object name counts.
                if (!wait || wait->objectName() != QLatin1String("dlgCheckingForUpdate") || !wait->isVisible())
                    continue;
                if (!Shown) {
                    QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
                    wait->grab().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/update-checking.png"));
                }
                Shown = true;
                // Each poll clicks the dialog's first QPushButton child while ACancel is set and
                // the dialog is still visible.
                if (auto *cancel = wait->findChild<QPushButton *>(); cancel && ACancel)
                    cancel->click();
            }
        });
        // The 10 ms polling is well inside the 100 ms after which Check's options show the wait
        // window.
        timer->start(10);
    }
};

// Builds CRLF INI text under [Sarvel]. For example, ABuild 41 gives build=41 and version=1.1.0.41.
// Empty url, sha256 and signature arguments leave their lines out, which the "without url" and
// "missing signature" rows use.
QByteArray VersionIni(int ABuild, const QString &AUrl, const QString &ASha, const QString &ASignature)
{
    QByteArray text = "[Sarvel]\r\nbuild=" + QByteArray::number(ABuild) + "\r\nversion=1.1.0." + QByteArray::number(ABuild) + "\r\n";
    if (!AUrl.isEmpty())
        text += "url=" + AUrl.toUtf8() + "\r\n";
    if (!ASha.isEmpty())
        text += "sha256=" + ASha.toUtf8() + "\r\n";
    if (!ASignature.isEmpty())
        text += "signature=" + ASignature.toUtf8() + "\r\n";
    return text;
}

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void run_data();
    void run();
    void temporaryNamesDiffer();
    void cancelDownload();
    void startFails();
    void serverNeverAnswers();
    void cancelVersionRequest();
    void transfersAreBounded_data();
    void transfersAreBounded();
    void throughProxy_data();
    void throughProxy();
    void windows();

private:
    // Runs one update check with the test server trusted and small limits. It arms the
    // download-window answerer and watches the checking window, and it returns the outcome, with
    // the download window's failure text in AWindowFailure when that is given.
    TUpdateCheck::TOutcome Check(TRecordingHost &AHost, const TInnoPreferences &APreferences, QString *AWindowFailure = nullptr,
                                 bool ACancel = false, int ADeadlineMs = 0);
    // The preferences with a web site that takes connections and never answers.
    TInnoPreferences SiteOf(const QTcpServer &AServer) const
    {
        // The copy keeps the test public key and changes only the web site.
        TInnoPreferences preferences = FPreferences;
        preferences.SetWebSite(QStringLiteral("https://127.0.0.1:%1/").arg(AServer.serverPort()));
        return preferences;
    }
    // Hidden files are counted too, so a dot-named leftover would still fail the "nothing left
    // behind" checks.
    QStringList TempFiles() const { return QDir(FTemp->path()).entryList(QDir::Files | QDir::Hidden); }
    // The version answer is served whole with status 200.
    void SetVersionIni(const QByteArray &AText) { FServer.Routes["/download/version.php"] = {200, AText}; }

    // The server is started once in initTestCase and shared by every test. Its Requests list is
    // emptied in init before each one.
    TTestHttpsServer FServer;
    TTestSigner FSigner;
    // The installer is 300000 bytes, under the 2 MiB download limit that Check sets.
    QByteArray FInstaller;
    TInnoPreferences FPreferences;
    // A fresh folder is made for each test, and the previous one is deleted when it is replaced.
    std::unique_ptr<QTemporaryDir> FTemp;
};

void TestUpdateCheck::initTestCase()
{
    // Without its server nothing here tests anything: a failure, never a quiet skip.
    QString error;
    // A server that cannot start fails the test with openssl's or Qt's reason instead of skipping.
    QVERIFY2(FServer.Start(&error), qPrintable(QStringLiteral("the local HTTPS server cannot start: ") + error));
    FInstaller.resize(300000);
    // The bytes follow a fixed pattern that changes from byte to byte, so a missing or shifted
    // part of the download changes the comparison and the hash.
    for (quint32 i = 0; i < quint32(FInstaller.size()); ++i)
        FInstaller[i] = char((i * 7919u) >> 3);
    FServer.Routes["/files/Sarvel-setup.exe"] = {200, FInstaller};
    // Truncate announces 301000 bytes, sends 300000 and closes. Stall sends 150000 and then stays
    // silent.
    FServer.Routes["/files/truncated.exe"] = {200, FInstaller, TTestResponse::Truncate};
    FServer.Routes["/files/stall.exe"] = {200, FInstaller, TTestResponse::Stall};
    // The site root is the server root. The version request therefore goes to
    // /download/version.php, as checked in run, and the history page is /history.html.
    FPreferences.SetWebSite(FServer.Url(QStringLiteral("/")));
    // Packages signed by FSigner verify, while those signed by any other TTestSigner must not.
    FPreferences.SetUpdatePublicKey(FSigner.PublicKeyText());
}

void TestUpdateCheck::init()
{
    FTemp = std::make_unique<QTemporaryDir>();
    FServer.Requests.clear();
}

TUpdateCheck::TOutcome TestUpdateCheck::Check(TRecordingHost &AHost, const TInnoPreferences &APreferences,
                                              QString *AWindowFailure, bool ACancel, int ADeadlineMs)
{
    TUpdateCheckOptions options;
    // Only through this configuration is the test certificate trusted.
    options.Network.Ssl = FServer.ClientConfiguration();
    options.Network.DownloadTimeoutMs = 2000;
    // 2 << 20 is 2097152 bytes, 2 MiB. FInstaller fits, while huge.exe at 3 MiB and the flood
    // routes go past it.
    options.Network.DownloadMaxBytes = 2 << 20;
    options.WaitWindowAfterMs = 100;
    // The version and download deadlines are set only when a test asks for one, and are otherwise
    // left at their defaults.
    if (ADeadlineMs > 0) {
        options.Network.VersionDeadlineMs = ADeadlineMs;
        options.Network.DownloadDeadlineMs = ADeadlineMs;
    }
    options.TempFolder = FTemp->path();
    options.PauseBeforeStartMs = 0;
    // Build 40 makes a version answer with build 40 up to date and one with build 41 newer.
    // RunningVersion is what appears in the request's query string.
    options.RunningBuild = 40;
    options.RunningVersion = QStringLiteral("1.0.0.0040");
    QString windowFailure;
    TUpdateHost host = AHost.Host();
    // This replaces the recorder's callback. It arms the download-window answerer only when saving
    // is accepted, because a refused save must lead to no download window.
    host.QuerySaveChanges = [&AHost, ACancel, &windowFailure] {
        if (AHost.SaveAnswer)
            AnswerDownload(ACancel, &windowFailure);
        return AHost.SaveAnswer;
    };
    // The watcher lives on the stack, exactly as long as check.Run().
    TCheckingWindowWatcher checking(ACancel);
    TUpdateCheck check(APreferences, host, options);
    const TOutcome outcome = check.Run();
    if (AWindowFailure)
        *AWindowFailure = windowFailure;
    return outcome;
}

// The message column is a piece of text expected in either the host's messages or the download
// window's report; an empty string matches anything.
void TestUpdateCheck::run_data()
{
    QTest::addColumn<QByteArray>("versionIni");
    QTest::addColumn<int>("versionStatus");
    QTest::addColumn<int>("askAnswer");
    QTest::addColumn<bool>("saveAnswer");
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QString>("message"); // part of the box or the download window's report

    const QString url = FServer.Url(QStringLiteral("/files/Sarvel-setup.exe"));
    const QString sha = TTestSigner::Sha256(FInstaller);
    const QString sig = FSigner.Sign(FInstaller);
    auto row = [](const char *AName) -> QTestData & { return QTest::newRow(AName); };
    // Build 40 is the running build, so nothing is offered.
    row("same build is up to date") << VersionIni(40, url, sha, sig) << 200 << 1 << true << TOutcome::UpToDate << QStringLiteral("你当前使用的已是最新版本。");
    // A newer build with no url line is expected to count as up to date.
    row("newer build without url") << VersionIni(41, {}, sha, sig) << 200 << 1 << true << TOutcome::UpToDate << QStringLiteral("你当前使用的已是最新版本。");
    row("response not INI") << QByteArray("<html>maintenance</html>") << 200 << 1 << true << TOutcome::UpToDate << QStringLiteral("最新版本");
    // With a 503 and an empty body, the outcome must be a network error.
    row("version request HTTP error") << QByteArray() << 503 << 1 << true << TOutcome::NetworkError << QStringLiteral("网络错误...");
    row("newer build") << VersionIni(41, url, sha, sig) << 200 << 1 << true << TOutcome::Started << QString();
    // An AskAnswer of 2 declines the update, so only the version request is made.
    row("newer build declined") << VersionIni(41, url, sha, sig) << 200 << 2 << true << TOutcome::Declined << QString();
    row("save question refused") << VersionIni(41, url, sha, sig) << 200 << 1 << false << TOutcome::NotSaved << QString();
    // The signature is over other bytes, so the downloaded file must fail verification and be
    // deleted.
    row("wrong signature") << VersionIni(41, url, sha, FSigner.Sign("other bytes")) << 200 << 1 << true << TOutcome::VerifyFailed << QStringLiteral("已删除");
    // A temporary TTestSigner has its own key pair, so this signature is valid but made with the
    // wrong key.
    row("signature by another key") << VersionIni(41, url, sha, TTestSigner().Sign(FInstaller)) << 200 << 1 << true << TOutcome::VerifyFailed << QStringLiteral("签名无效");
    // A missing signature is refused before any download: run expects one request only for
    // Refused.
    row("missing signature") << VersionIni(41, url, sha, {}) << 200 << 1 << true << TOutcome::Refused << QStringLiteral("签名");
    // The plain-http URL is refused by its scheme, so port 1 is never contacted.
    row("installer over plain http") << VersionIni(41, QStringLiteral("http://127.0.0.1:1/Sarvel-setup.exe"), sha, sig) << 200 << 1 << true << TOutcome::Refused << QStringLiteral("https://");
    row("truncated download") << VersionIni(41, FServer.Url(QStringLiteral("/files/truncated.exe")), sha, sig) << 200 << 1 << true << TOutcome::DownloadFailed << QStringLiteral("不完整");
    // gone.exe has no route, so the server's default 404 "not found" answers.
    row("download HTTP error") << VersionIni(41, FServer.Url(QStringLiteral("/files/gone.exe")), sha, sig) << 200 << 1 << true << TOutcome::DownloadFailed << QStringLiteral("HTTP 404");
    // Half the body arrives and then nothing more, so the 2000 ms download time-out set in Check
    // ends it.
    row("download stalls") << VersionIni(41, FServer.Url(QStringLiteral("/files/stall.exe")), sha, sig) << 200 << 1 << true << TOutcome::DownloadFailed << QStringLiteral("没有再发送数据");
}

void TestUpdateCheck::run()
{
    QFETCH(QByteArray, versionIni);
    QFETCH(int, versionStatus);
    QFETCH(int, askAnswer);
    QFETCH(bool, saveAnswer);
    QFETCH(TOutcome, outcome);
    QFETCH(QString, message);
    // The status comes from the row, so the empty body can be served with 503.
    FServer.Routes["/download/version.php"] = {versionStatus, versionIni};
    TRecordingHost host;
    host.AskAnswer = askAnswer;
    host.SaveAnswer = saveAnswer;
    QString windowFailure;
    QCOMPARE(Check(host, FPreferences, &windowFailure), outcome);

    // The server routes by path without the query, but the recorded line keeps it, so the running
    // version must appear there.
    QCOMPARE(FServer.Requests.value(0), QByteArray("GET /download/version.php?version=1.0.0.0040 HTTP/1.1"));
    // Download failures are reported in the download window, not as messages, so both sources are
    // searched together.
    const QString said = host.Messages.join(u'\n') + windowFailure;
    QVERIFY2(said.contains(message), qPrintable(said));
    // Only what is offered, confirmed and saved is downloaded.
    const bool downloaded = outcome == TOutcome::Started || outcome == TOutcome::VerifyFailed || outcome == TOutcome::DownloadFailed;
    // A download makes exactly one request beyond the version request.
    QCOMPARE(FServer.Requests.size(), downloaded ? 2 : 1);
    // Any outcome reached after the question was asked must record exactly one question, whose
    // latest version comes from the version= line.
    if (downloaded || outcome >= TOutcome::Declined)
        QCOMPARE(host.Asked, QStringList{QStringLiteral("1.0.0.0040|1.1.0.41|") + FServer.Url(QStringLiteral("/history.html"))});
    // Nothing unverified is started or left behind.
    QCOMPARE(host.Closed, outcome == TOutcome::Started);
    if (outcome == TOutcome::Started) {
        QCOMPARE(host.StartedBytes, FInstaller);
        // The started package must lie in the options' temporary folder, with a Sarvel_ name
        // ending in .exe, and be the only file there.
        QCOMPARE(QFileInfo(host.Started).dir(), QDir(FTemp->path()));
        QVERIFY2(QFileInfo(host.Started).fileName().startsWith(QStringLiteral("Sarvel_")), qPrintable(host.Started));
        QVERIFY(host.Started.endsWith(QStringLiteral(".exe")));
        QCOMPARE(TempFiles().size(), 1);
    } else {
        QVERIFY(host.Started.isEmpty());
        // Every other outcome must leave the temporary folder empty.
        QCOMPARE(TempFiles(), QStringList());
    }
}

void TestUpdateCheck::temporaryNamesDiffer()
{
    SetVersionIni(VersionIni(41, FServer.Url(QStringLiteral("/files/Sarvel-setup.exe")), TTestSigner::Sha256(FInstaller),
                             FSigner.Sign(FInstaller)));
    TRecordingHost first;
    TRecordingHost second;
    // init does not run between the two checks, so both write into the same folder and their names
    // must differ.
    QCOMPARE(Check(first, FPreferences), TOutcome::Started);
    QCOMPARE(Check(second, FPreferences), TOutcome::Started);
    QVERIFY(first.Started != second.Started);
    QCOMPARE(second.StartedBytes, FInstaller);
    // Owner only: no other user can read or swap the installer before it starts.
    QCOMPARE(QFileInfo(second.Started).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
             QFileDevice::Permissions());
}

void TestUpdateCheck::cancelDownload()
{
    SetVersionIni(VersionIni(41, FServer.Url(QStringLiteral("/files/stall.exe")), TTestSigner::Sha256(FInstaller),
                             FSigner.Sign(FInstaller)));
    TRecordingHost host;
    QString failure;
    // ACancel makes the answerer press Cancel once half of stall.exe has arrived, well before the
    // 2000 ms time-out.
    QCOMPARE(Check(host, FPreferences, &failure, true), TOutcome::DownloadFailed);
    QCOMPARE(failure, QString()); // stopped by the button, not by the time-out
    // A download stopped by the user brings up no message box.
    QCOMPARE(host.Messages, QStringList());
    QCOMPARE(TempFiles(), QStringList());
}

// A verified package that cannot be started is kept, and the user is told where.
void TestUpdateCheck::startFails()
{
    SetVersionIni(VersionIni(41, FServer.Url(QStringLiteral("/files/Sarvel-setup.exe")), TTestSigner::Sha256(FInstaller),
                             FSigner.Sign(FInstaller)));
    TRecordingHost host;
    host.StartWorks = false;
    QCOMPARE(Check(host, FPreferences), TOutcome::StartFailed);
    QVERIFY(!host.Closed);
    // The verified package stays in the folder because it could not be started.
    QCOMPARE(TempFiles().size(), 1);
    QCOMPARE(host.Messages.size(), 1);
    QVERIFY(host.Messages[0].contains(QStringLiteral("no package installer")));
    // The message must give the kept file's path in native separators.
    QVERIFY2(host.Messages[0].contains(QDir::toNativeSeparators(host.Started)), qPrintable(host.Messages[0]));
}

// A web site that takes the connection and never answers gives up after 3 seconds.
void TestUpdateCheck::serverNeverAnswers()
{
    // Nothing ever calls nextPendingConnection, so the connection is accepted by the operating
    // system and then left unanswered.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const TInnoPreferences preferences = SiteOf(silent);
    TRecordingHost host;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Check(host, preferences), TOutcome::NetworkError);
    // The lower bound leaves 100 ms of slack under the expected 3 seconds, and the upper bound
    // catches a check that never gives up.
    QVERIFY2(clock.elapsed() >= 2900 && clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // A connection still pending shows that the request really reached this server.
    QVERIFY(silent.hasPendingConnections());
    QCOMPARE(host.Messages.size(), 1);
    QVERIFY(host.Messages[0].startsWith(QStringLiteral("网络错误...\r\n\r\n请检查你的因特网连接并重试。")));
    QVERIFY2(host.Messages[0].contains(QStringLiteral("3 秒")), qPrintable(host.Messages[0]));
}

// The version request can be stopped by the user before its time-out.
void TestUpdateCheck::cancelVersionRequest()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const TInnoPreferences preferences = SiteOf(silent);
    TRecordingHost host;
    // Cancelled, not timed out: the outcome tells which came first.
    QCOMPARE(Check(host, preferences, nullptr, true), TOutcome::Cancelled);
    QCOMPARE(host.Messages, QStringList());
    // Cancelling must not lead on to any update question.
    QVERIFY(host.Asked.isEmpty());
}

void TestUpdateCheck::transfersAreBounded_data()
{
    QTest::addColumn<int>("versionMode");   // TTestResponse::TMode of the version answer
    QTest::addColumn<QString>("download");  // the installer's path on the server
    QTest::addColumn<TOutcome>("outcome");
    QTest::addColumn<QString>("message");
    // A server that streamed without end filled the memory or the disk; one that
    // sent a byte a second was never given up.
    // The deadline: short where it is the limit under test, generous where the size
    // limit must come first even on a loaded machine (the handshake alone can take a second).
    QTest::addColumn<int>("deadlineMs");
    // The version answer is replaced by 64 KiB of ';' sent again and again, until the 2 MiB limit
    // stops the check.
    QTest::newRow("endless version answer") << int(TTestResponse::Flood) << QString() << TOutcome::NetworkError
                                            << QStringLiteral("超过了上限") << 15000;
    // One byte every 100 ms cannot finish the version answer within the 1500 ms deadline.
    QTest::newRow("version answer trickles") << int(TTestResponse::Trickle) << QString() << TOutcome::NetworkError
                                             << QStringLiteral("秒内没有传完数据") << 1500;
    // flood.exe repeats a 64 KiB body with no length until the size limit ends the download.
    QTest::newRow("endless download") << int(TTestResponse::Normal) << QStringLiteral("/files/flood.exe")
                                      << TOutcome::DownloadFailed << QStringLiteral("超过了上限") << 15000;
    // The 300000-byte installer arriving one byte per 100 ms is cut off by the 1500 ms deadline.
    QTest::newRow("download trickles") << int(TTestResponse::Normal) << QStringLiteral("/files/trickle.exe")
                                       << TOutcome::DownloadFailed << QStringLiteral("秒内没有传完数据") << 1500;
    // huge.exe announces 3 MiB, over the 2 MiB limit, and trickles. Only a refusal based on the
    // announced length can finish before the 15000 ms deadline.
    QTest::newRow("download announced over the limit") << int(TTestResponse::Normal) << QStringLiteral("/files/huge.exe")
                                                       << TOutcome::DownloadFailed << QStringLiteral("服务器说明的大小")
                                                       << 15000;
}

void TestUpdateCheck::transfersAreBounded()
{
    QFETCH(int, versionMode);
    QFETCH(QString, download);
    QFETCH(TOutcome, outcome);
    QFETCH(QString, message);
    QFETCH(int, deadlineMs);
    // These routes are set again for every row, so whichever row runs first finds them.
    FServer.Routes["/files/flood.exe"] = {200, QByteArray(64 * 1024, 'f'), TTestResponse::Flood};
    FServer.Routes["/files/trickle.exe"] = {200, FInstaller, TTestResponse::Trickle};
    FServer.Routes["/files/huge.exe"] = {200, QByteArray(3 << 20, 'h'), TTestResponse::Trickle};
    const QString url = download.isEmpty() ? FServer.Url(QStringLiteral("/files/Sarvel-setup.exe")) : FServer.Url(download);
    QByteArray answer = VersionIni(41, url, TTestSigner::Sha256(FInstaller), FSigner.Sign(FInstaller));
    if (versionMode == TTestResponse::Flood)
        answer = QByteArray(64 * 1024, ';');
    FServer.Routes["/download/version.php"] = {200, answer, TTestResponse::TMode(versionMode)};
    TRecordingHost host;
    QString windowFailure;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Check(host, FPreferences, &windowFailure, false, deadlineMs), outcome);
    // The 30-second bound catches a limit that failed to work, in place of a hang.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    const QString said = host.Messages.join(u'\n') + windowFailure;
    QVERIFY2(said.contains(message), qPrintable(said));
    // A transfer stopped by a limit must start nothing and leave no file.
    QVERIFY(host.Started.isEmpty());
    QCOMPARE(TempFiles(), QStringList());
}

void TestUpdateCheck::throughProxy_data()
{
    QTest::addColumn<bool>("basicAuth");
    QTest::addColumn<QString>("password");
    QTest::addColumn<TOutcome>("outcome");
    // The space and colon in the password check that the whole password ends up in the header.
    QTest::newRow("right credentials") << true << QStringLiteral("pa ss:word") << TOutcome::Started;
    QTest::newRow("wrong password") << true << QStringLiteral("guess") << TOutcome::NetworkError;
    QTest::newRow("basic authentication off") << false << QStringLiteral("pa ss:word") << TOutcome::NetworkError;
}

// Both requests go through the proxy with the user's credentials.
void TestUpdateCheck::throughProxy()
{
    QFETCH(bool, basicAuth);
    QFETCH(QString, password);
    QFETCH(TOutcome, outcome);
    TTestProxy proxy;
    // The proxy accepts only "Basic " followed by the Base64 of "builder:pa ss:word".
    proxy.ExpectedAuthorization = "Basic " + QStringLiteral("builder:pa ss:word").toUtf8().toBase64();
    QVERIFY(proxy.Start());
    TInnoPreferences preferences = FPreferences;
    preferences.SetProxyServer(QStringLiteral("127.0.0.1"));
    preferences.SetProxyPort(proxy.Port());
    preferences.SetProxyBasicAuth(basicAuth);
    preferences.SetProxyUsername(QStringLiteral("builder"));
    preferences.SetProxyPassword(password);
    SetVersionIni(VersionIni(41, FServer.Url(QStringLiteral("/files/Sarvel-setup.exe")), TTestSigner::Sha256(FInstaller),
                             FSigner.Sign(FInstaller)));
    TRecordingHost host;
    // On failure, the host's messages and every Proxy-Authorization the proxy received are
    // printed.
    QVERIFY2(Check(host, preferences) == outcome, qPrintable(host.Messages.join(u'\n') + QString::fromLatin1(proxy.Authorizations.join(','))));
    if (outcome == TOutcome::Started) {
        // The two tunnels are one for the version request and one for the download.
        QCOMPARE(proxy.Tunnels, 2);
        QCOMPARE(host.StartedBytes, FInstaller);
    } else {
        QCOMPARE(proxy.Tunnels, 0);
        // Without a tunnel nothing reaches the HTTPS server.
        QVERIFY(FServer.Requests.isEmpty());
    }
    // The expected header is received exactly when the check succeeds.
    QVERIFY(proxy.Authorizations.contains(proxy.ExpectedAuthorization) == (outcome == TOutcome::Started));
}

// The two windows as the user sees them; pictures go to the build's screenshots folder.
void TestUpdateCheck::windows()
{
    QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
    // The window is given fixed versions and a history URL to show, with no network involved.
    TfrmUpdateAvailable available(QStringLiteral("1.0.0.0040"), QStringLiteral("1.1.0.0041"),
                                  QUrl(QStringLiteral("https://sarvel.example.org/history.html")));
    available.show();
    QCOMPARE(available.windowTitle(), QStringLiteral("更新"));
    QCOMPARE(available.lblVersionCurrent->text(), QStringLiteral("1.0.0.0040"));
    QCOMPARE(available.lblVersionLatest->text(), QStringLiteral("1.1.0.0041"));
    QVERIFY(available.lblHistory->text().contains(QStringLiteral("[请单击这里进行查看更改/更新信息]")));
    available.grab().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/update-available.png"));

    // The server's texts are shown as they are: an image they name is never loaded.
    {
        // TFifoFile makes a named pipe in the test folder; Made reports whether that worked.
        TFifoFile fifo(FTemp->filePath(QStringLiteral("pipe")));
        QVERIFY(fifo.Made());
        const QString markup = QStringLiteral("<img src=\"%1\">").arg(FTemp->filePath(QStringLiteral("pipe")));
        TfrmUpdateAvailable served(QStringLiteral("1.0.0.0040"), markup, QUrl(QStringLiteral("https://sarvel.example.org/history.html")));
        served.show();
        served.grab();
        // The label must hold the markup exactly as given, with the tag kept as text.
        QCOMPARE(served.lblVersionLatest->text(), markup);
        FServer.Routes["/files/reason.exe"] = {500, "no"};
        // The server's status line then carries the markup as its reason phrase in place of
        // "Error".
        FServer.Reasons["/files/reason.exe"] = markup.toUtf8();
        QBuffer reasonSink;
        reasonSink.open(QIODevice::WriteOnly);
        TUpdateNetworkSettings reasonSettings;
        reasonSettings.Ssl = FServer.ClientConfiguration();
        // The window downloads from the URL into reasonSink with reasonSettings.
        TfrmDownload failed(QUrl(FServer.Url(QStringLiteral("/files/reason.exe"))), &reasonSink, reasonSettings);
        failed.show();
        // QTRY_VERIFY polls until the window reports the 500 answer, within Qt Test's default
        // timeout.
        QTRY_VERIFY(!failed.ErrorText().isEmpty());
        QVERIFY2(failed.ErrorText().contains(markup), qPrintable(failed.ErrorText()));
        failed.grab();
        // The test fails with that message if Release returns true after both windows have been
        // drawn.
        QVERIFY2(!fifo.Release(), "an image named by the server was loaded");
    }

    // A failed download stays on screen with its reason until closed.
    SetVersionIni({});
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    TUpdateNetworkSettings settings;
    settings.Ssl = FServer.ClientConfiguration();
    // truncated.exe announces 301000 bytes and closes after 300000.
    TfrmDownload download(QUrl(FServer.Url(QStringLiteral("/files/truncated.exe"))), &sink, settings);
    QCOMPARE(download.windowTitle(), QStringLiteral("正在下载... 请稍候..."));
    download.show();
    QTRY_VERIFY(!download.ErrorText().isEmpty());
    // After its error the window stays visible and is not closed.
    QVERIFY(download.isVisible());
    // The maximum comes from the announced length, FInstaller.size() + 1000, while the value stops
    // at the 300000 bytes actually received.
    QCOMPARE(download.ProgressBar()->maximum(), FInstaller.size() + 1000);
    QCOMPARE(download.ProgressBar()->value(), FInstaller.size());
    download.grab().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/update-download-failed.png"));
}

// QTEST_MAIN creates a QApplication, which the widget windows need.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
