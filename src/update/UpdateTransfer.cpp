/*
 * Runs one HTTPS GET and guards it with two timers and a byte limit. Start resets the state, ends
 * at once on a non-https address, and wires the reply's signals. readyRead feeds ReadAvailable,
 * which enforces the size limit and writes to the sink or memory. finished feeds ReplyFinished,
 * which ranks HTTP status, short file, network error and flush failure. FIdle restarts on every
 * sign of life, while FDeadline runs once. Every end goes through Finish, where only the first
 * call counts, so a late timer or signal is ignored; Run waits for the finished signal in a local
 * event loop.
 */
#include "UpdateTransfer.h"

#include "InnoPreferences.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDevice>
#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("Update", AText);
}

QString writeFailedText(const QIODevice *ASink)
{
    return tr("无法写入下载的数据：%1。请检查临时文件夹所在磁盘的可用空间。").arg(ASink->errorString());
}

} // namespace

QNetworkProxy TUpdateNetworkSettings::ProxyFrom(const TInnoPreferences &APreferences)
{
    // An empty or whitespace host gives NoProxy, so requests go direct rather than through any
    // system proxy.
    const QString host = APreferences.ProxyServer().trimmed();
    if (host.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, quint16(APreferences.ProxyPort()));
    if (APreferences.ProxyBasicAuth()) {
        proxy.setUser(APreferences.ProxyUsername());
        proxy.setPassword(APreferences.ProxyPassword());
    }
    return proxy;
}

TUpdateTransfer::TUpdateTransfer(const TUpdateNetworkSettings &ASettings, QObject *AParent)
    : QObject(AParent), FSettings(ASettings), FManager(new QNetworkAccessManager(this))
{
    FManager->setProxy(FSettings.Proxy);
    FIdle.setSingleShot(true);
    FIdle.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    connect(&FIdle, &QTimer::timeout, this, &TUpdateTransfer::TimedOut);
    FDeadline.setSingleShot(true);
    FDeadline.setTimerType(Qt::PreciseTimer);
    connect(&FDeadline, &QTimer::timeout, this, &TUpdateTransfer::DeadlinePassed);
}

TUpdateTransfer::~TUpdateTransfer()
{
    // The reply is disconnected before the abort, so the abort cannot call back into this object's
    // handlers while it is being destroyed.
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
    }
}

void TUpdateTransfer::Start(const QUrl &AUrl, const TTransferLimits &ALimits, QIODevice *ASink)
{
    // Every field is reset, so one transfer object can run again; FResult must be Pending for
    // Finish to record the new result.
    FUrl = AUrl;
    FLimits = ALimits;
    FSink = ASink;
    FData.clear();
    FReceived = 0;
    FResult = TResult::Pending;
    FErrorText.clear();
    // A non-https address finishes before Start returns, which is why Run checks FResult before
    // entering its loop.
    if (AUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        Finish(TResult::NotHttps, tr("地址“%1”不是 https:// 地址，程序不会通过不安全的连接下载更新。").arg(AUrl.toString()));
        return;
    }
    QNetworkRequest request(AUrl);
    request.setSslConfiguration(FSettings.Ssl);
    // A redirect may move to another https:// server, never down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // AlwaysNetwork skips any cache, so a stale version answer is never used.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Unpacked bytes only, so the announced length can be checked against what arrived.
    request.setRawHeader("Accept-Encoding", "identity");
    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::readyRead, this, &TUpdateTransfer::ReadAvailable);
    // Arriving headers count as activity, and an announced size over the limit is refused before
    // any body byte is read.
    connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
        FIdle.start();
        CheckAnnouncedSize();
    });
    // A completed TLS handshake also restarts the idle timer, so the connection phase is covered
    // by the same limit.
    connect(FReply, &QNetworkReply::encrypted, this, [this] { FIdle.start(); });
    connect(FReply, &QNetworkReply::finished, this, &TUpdateTransfer::ReplyFinished);
    FIdle.setInterval(FLimits.IdleMs);
    FIdle.start();
    // The deadline is started once per transfer and never restarted, unlike FIdle.
    FDeadline.setInterval(FLimits.DeadlineMs);
    FDeadline.start();
}

TUpdateTransfer::TResult TUpdateTransfer::Run(const QUrl &AUrl, const TTransferLimits &ALimits, QIODevice *ASink)
{
    QEventLoop loop;
    connect(this, &TUpdateTransfer::finished, &loop, &QEventLoop::quit);
    Start(AUrl, ALimits, ASink);
    if (FResult == TResult::Pending)
        loop.exec();
    return FResult;
}

void TUpdateTransfer::Cancel()
{
    // Cancelling after a result changes nothing, because Finish ignores later calls.
    Finish(TResult::Cancelled, tr("下载已取消。"));
}

void TUpdateTransfer::ReadAvailable()
{
    if (!FReply || FResult != TResult::Pending)
        return;
    FIdle.start();
    const QVariant announced = FReply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = announced.isValid() ? announced.toLongLong() : -1;
    // Never more than the server announced, nor than the limit: the excess is not even kept.
    qint64 allowed = FLimits.MaxBytes > 0 ? FLimits.MaxBytes : std::numeric_limits<qint64>::max();
    if (expected >= 0)
        allowed = qMin(allowed, expected);
    // bytesAvailable counts bytes not yet read, so the whole pending amount is judged before any
    // of it is kept.
    if (FReply->bytesAvailable() > allowed - FReceived) {
        Refuse(FReceived + FReply->bytesAvailable(), false);
        return;
    }
    const QByteArray chunk = FReply->readAll();
    FReceived += chunk.size();
    // Without a sink the data stays in memory for Data(); with one, nothing is kept here.
    if (!FSink) {
        FData += chunk;
    } else if (FSink->write(chunk) != chunk.size()) {
        Finish(TResult::WriteError, writeFailedText(FSink));
        return;
    }
    // Reported here rather than through downloadProgress, which Qt holds back to
    // one signal per 100 ms and so may miss a stalled transfer's last bytes.
    Q_EMIT progress(FReceived, expected);
}

void TUpdateTransfer::CheckAnnouncedSize()
{
    // Without a limit there is nothing to compare here; a body larger than its announcement is
    // still caught in ReadAvailable.
    if (!FReply || FResult != TResult::Pending || FLimits.MaxBytes <= 0)
        return;
    const QVariant announced = FReply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > FLimits.MaxBytes)
        Refuse(announced.toLongLong(), true);
}

void TUpdateTransfer::Refuse(qint64 ASize, bool AAnnounced)
{
    // Three cases: an announcement over the limit; more data than an announcement within the
    // limit; otherwise data over the limit.
    const QVariant announced = FReply ? FReply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    const QString limit = QLocale().formattedDataSize(FLimits.MaxBytes);
    if (AAnnounced)
        Finish(TResult::TooLarge, tr("服务器说明的大小（%1 字节）超过了上限 %2，没有下载（%3）。")
                                      .arg(ASize)
                                      .arg(limit, FUrl.toString()));
    else if (announced.isValid() && (FLimits.MaxBytes <= 0 || announced.toLongLong() <= FLimits.MaxBytes))
        Finish(TResult::TooLarge, tr("服务器发送的数据比它说明的 %1 字节更多，传输已停止（%2）。")
                                      .arg(announced.toLongLong())
                                      .arg(FUrl.toString()));
    else
        Finish(TResult::TooLarge, tr("服务器发送的数据超过了上限 %1，传输已停止（%2）。").arg(limit, FUrl.toString()));
}

void TUpdateTransfer::ReplyFinished()
{
    if (!FReply || FResult != TResult::Pending)
        return;
    // What is left is read first, so the last chunk is size-checked and stored before the outcome
    // is judged.
    ReadAvailable();
    if (FResult != TResult::Pending)
        return;
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = length.isValid() ? length.toLongLong() : -1;
    const QString where = FReply->url().toString();
    // The status is 0 when no HTTP status arrived, which falls through to the later checks.
    if (status >= 300) {
        Finish(TResult::HttpError, tr("服务器回答 HTTP %1 %2（%3）。").arg(status).arg(reason, where));
    } else if (expected >= 0 && FReceived < expected) {
        // Checked before the transfer error: a connection closed early is a short file.
        Finish(TResult::ShortFile, tr("下载不完整：只收到 %1 字节，服务器说明的大小是 %2 字节。连接可能中断了。")
                                       .arg(FReceived)
                                       .arg(expected));
    } else if (FReply->error() != QNetworkReply::NoError) {
        Finish(TResult::NetworkError, tr("%1（%2）").arg(FReply->errorString(), where));
    } else if (auto *file = qobject_cast<QFileDevice *>(FSink); file && !file->flush()) {
        // The last buffered bytes can still fail to reach the disk.
        Finish(TResult::WriteError, writeFailedText(file));
    } else {
        Finish(TResult::Done, QString());
    }
}

void TUpdateTransfer::TimedOut()
{
    // The interval is shown in seconds; for example, 3000 ms shows as 3.
    const QString seconds = QString::number(FIdle.interval() / 1000.0);
    if (FReceived == 0)
        Finish(TResult::Timeout, tr("服务器在 %1 秒内没有回应（%2）。").arg(seconds, FUrl.toString()));
    else
        Finish(TResult::Timeout, tr("下载中断：已收到 %1 字节后，服务器在 %2 秒内没有再发送数据（%3）。").arg(FReceived).arg(seconds, FUrl.toString()));
}

void TUpdateTransfer::DeadlinePassed()
{
    const QString seconds = QString::number(FDeadline.interval() / 1000.0);
    Finish(TResult::Timeout, tr("服务器在 %1 秒内没有传完数据（已收到 %2 字节），传输已停止（%3）。")
                                 .arg(seconds)
                                 .arg(FReceived)
                                 .arg(FUrl.toString()));
}

void TUpdateTransfer::Finish(TResult AResult, const QString &AError)
{
    // Only the first call takes effect. The reply pointer is cleared and disconnected before the
    // abort, so handlers reached through it find no reply. deleteLater is used because Finish may
    // run inside one of the reply's own signals.
    if (FResult != TResult::Pending)
        return;
    FResult = AResult;
    FErrorText = AError;
    FIdle.stop();
    FDeadline.stop();
    if (FReply) {
        QNetworkReply *reply = FReply;
        FReply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    // Emitted last, once the result is final, so Run's loop quits and listeners read a settled
    // Result and ErrorText.
    Q_EMIT finished();
}
