#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class TInnoPreferences;

// The bounds of one transfer: a server that trickles or streams without end
// must neither hold the program nor fill the disk or the memory.
struct TTransferLimits
{
    int IdleMs = 3000;        // fails after this long without any data (the connection included)
    int DeadlineMs = 20000;   // ... and after this long in all, however the data comes
    qint64 MaxBytes = 0;      // fails once more arrives (and when more is announced); 0: no limit
};

// How the update requests reach the web site.
struct TUpdateNetworkSettings
{
    QNetworkProxy Proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    // The trusted authorities and TLS settings of every request.
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    // A transfer fails after this long without any data (the connection included).
    int VersionTimeoutMs = 3000;
    int DownloadTimeoutMs = 30000;
    // ... and after this long in all.
    int VersionDeadlineMs = 20000;
    int DownloadDeadlineMs = 60 * 60 * 1000;
    // The most the version answer (a few lines of INI) and an installer may hold.
    qint64 VersionMaxBytes = 64 * 1024;
    qint64 DownloadMaxBytes = qint64(1) << 30;

    TTransferLimits VersionLimits() const { return {VersionTimeoutMs, VersionDeadlineMs, VersionMaxBytes}; }
    TTransferLimits DownloadLimits() const { return {DownloadTimeoutMs, DownloadDeadlineMs, DownloadMaxBytes}; }

    // The preferences' proxy: none when its host is empty; the user name and
    // password only when basic authentication is on.
    static QNetworkProxy ProxyFrom(const TInnoPreferences &APreferences);
};

// One HTTPS GET of the update check: into memory, or into a device while the
// data arrives. It fails after a stretch without data or when its deadline has
// passed, on an HTTP error, when fewer bytes came than the server announced, and
// when more came (or were announced) than the server announced or the limit allows.
class TUpdateTransfer : public QObject
{
    Q_OBJECT
public:
    enum class TResult { Pending, Done, HttpError, Timeout, ShortFile, TooLarge, NetworkError, WriteError, Cancelled, NotHttps };
    Q_ENUM(TResult)

    TUpdateTransfer(const TUpdateNetworkSettings &ASettings, QObject *AParent = nullptr);
    ~TUpdateTransfer() override;

    // Starts the GET; with ASink the data goes there, else into Data().
    void Start(const QUrl &AUrl, const TTransferLimits &ALimits, QIODevice *ASink = nullptr);
    void Cancel();
    // Start, then wait in a local event loop until it ends.
    TResult Run(const QUrl &AUrl, const TTransferLimits &ALimits, QIODevice *ASink = nullptr);

    TResult Result() const { return FResult; }
    // What went wrong, for the user (empty after success).
    QString ErrorText() const { return FErrorText; }
    QByteArray Data() const { return FData; }
    qint64 Received() const { return FReceived; }

Q_SIGNALS:
    // AExpected is -1 while the size is unknown.
    void progress(qint64 AReceived, qint64 AExpected);
    void finished();

private:
    void ReadAvailable();
    void CheckAnnouncedSize();
    void ReplyFinished();
    void TimedOut();
    void DeadlinePassed();
    void Refuse(qint64 ASize, bool AAnnounced);
    void Finish(TResult AResult, const QString &AError);

    TUpdateNetworkSettings FSettings;
    QNetworkAccessManager *FManager = nullptr;
    QPointer<QNetworkReply> FReply;
    QIODevice *FSink = nullptr;
    QTimer FIdle;
    QTimer FDeadline;
    TTransferLimits FLimits;
    QUrl FUrl;
    QByteArray FData;
    qint64 FReceived = 0;
    TResult FResult = TResult::Pending;
    QString FErrorText;
};
