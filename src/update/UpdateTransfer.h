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

// How the update requests reach the web site.
struct TUpdateNetworkSettings
{
    QNetworkProxy Proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    // The trusted authorities and TLS settings of every request.
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    // A transfer fails after this long without any data (the connection included).
    int VersionTimeoutMs = 3000;
    int DownloadTimeoutMs = 30000;

    // The preferences' proxy: none when its host is empty; the user name and
    // password only when basic authentication is on.
    static QNetworkProxy ProxyFrom(const TInnoPreferences &APreferences);
};

// One HTTPS GET of the update check: into memory, or into a device while the
// data arrives. It fails after a stretch without data, on an HTTP error, and
// when fewer bytes came than the server announced.
class TUpdateTransfer : public QObject
{
    Q_OBJECT
public:
    enum class TResult { Pending, Done, HttpError, Timeout, ShortFile, NetworkError, WriteError, Cancelled, NotHttps };
    Q_ENUM(TResult)

    TUpdateTransfer(const TUpdateNetworkSettings &ASettings, QObject *AParent = nullptr);
    ~TUpdateTransfer() override;

    // Starts the GET; with ASink the data goes there, else into Data().
    void Start(const QUrl &AUrl, int ATimeoutMs, QIODevice *ASink = nullptr);
    void Cancel();
    // Start, then wait in a local event loop until it ends.
    TResult Run(const QUrl &AUrl, int ATimeoutMs, QIODevice *ASink = nullptr);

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
    void ReplyFinished();
    void TimedOut();
    void Finish(TResult AResult, const QString &AError);

    TUpdateNetworkSettings FSettings;
    QNetworkAccessManager *FManager = nullptr;
    QPointer<QNetworkReply> FReply;
    QIODevice *FSink = nullptr;
    QTimer FIdle;
    QUrl FUrl;
    QByteArray FData;
    qint64 FReceived = 0;
    TResult FResult = TResult::Pending;
    QString FErrorText;
};
