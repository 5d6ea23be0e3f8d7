#pragma once

// A local HTTPS server and an HTTP proxy for the update tests. The server's
// certificate is made at test time and trusted only through the
// QSslConfiguration a test hands to the code under test.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

struct TTestResponse
{
    enum TMode {
        Normal,   // the whole body
        Truncate, // announces more bytes than it sends, then closes
        Stall,    // announces the body, sends half of it and goes silent
        Silent,   // reads the request and never answers
        Flood,    // announces no length and sends the body over and over (at most 256 MiB)
        Trickle,  // announces the body and sends one byte of it every 100 ms
    };
    int Status = 200;
    QByteArray Body;
    TMode Mode = Normal;
};

// The head of an HTTP request: its first line and headers (names in lower case).
struct TTestRequest
{
    QByteArray Line;
    QHash<QByteArray, QByteArray> Headers;
    // Parses AData when it holds a whole head; the head's length, or 0.
    static int Parse(const QByteArray &AData, TTestRequest &ARequest)
    {
        const int end = AData.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        const QList<QByteArray> lines = AData.left(end).split('\n');
        ARequest.Line = lines.value(0).trimmed();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                ARequest.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        return end + 4;
    }
};

class TTestHttpsServer : public QObject
{
public:
    QHash<QByteArray, TTestResponse> Routes; // by path, without the query
    QHash<QByteArray, QByteArray> Reasons;   // status lines' reason phrases by path; "OK" or "Error" unless set
    QList<QByteArray> Requests;              // request lines in arrival order
    QSslCertificate Certificate;

    // Makes a certificate for 127.0.0.1 with the openssl command and listens.
    // False with *AError when that cannot be done here.
    bool Start(QString *AError)
    {
        if (!FDir.isValid()) {
            *AError = QStringLiteral("no temporary folder for the test certificate: ") + FDir.errorString();
            return false;
        }
        if (!QSslSocket::supportsSsl()) {
            *AError = QStringLiteral("Qt has no TLS backend here");
            return false;
        }
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            *AError = QStringLiteral("the openssl command (installed by scripts/setup.sh) is needed to make the test certificate");
            return false;
        }
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                          QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                          QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("cert.pem"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                          QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *AError = QStringLiteral("openssl req failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        Certificate = QSslCertificate::fromPath(FDir.filePath(QStringLiteral("cert.pem"))).value(0);
        QFile keyFile(FDir.filePath(QStringLiteral("key.pem")));
        const QSslKey key(keyFile.open(QIODevice::ReadOnly) ? keyFile.readAll() : QByteArray(), QSsl::Ec);
        if (Certificate.isNull() || key.isNull()) {
            *AError = QStringLiteral("the test certificate could not be read");
            return false;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(Certificate);
        config.setPrivateKey(key);
        FServer.setSslConfiguration(config);
        QObject::connect(&FServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                Serve(socket);
        });
        if (!FServer.listen(QHostAddress::LocalHost)) {
            *AError = FServer.errorString();
            return false;
        }
        return true;
    }

    // The client side: the default authorities plus this server's certificate.
    QSslConfiguration ClientConfiguration() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(Certificate);
        return config;
    }

    quint16 Port() const { return FServer.serverPort(); }
    QString Url(const QString &APath = QString()) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(Port()).arg(APath);
    }
    bool Requested(const QByteArray &APath) const
    {
        for (const QByteArray &line : Requests) {
            if (line.split(' ').value(1).startsWith(APath))
                return true;
        }
        return false;
    }

private:
    void Serve(QTcpSocket *ASocket)
    {
        ASocket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(ASocket, &QTcpSocket::readyRead, this, [this, ASocket, buffer] {
            *buffer += ASocket->readAll();
            TTestRequest request;
            const int used = TTestRequest::Parse(*buffer, request);
            if (!used)
                return;
            buffer->remove(0, used);
            Requests << request.Line;
            const QByteArray path = request.Line.split(' ').value(1).split('?').value(0);
            Answer(ASocket, Routes.value(path, TTestResponse{404, "not found"}), Reasons.value(path));
        });
    }

    static void Answer(QTcpSocket *ASocket, const TTestResponse &AResponse, const QByteArray &AReason)
    {
        if (AResponse.Mode == TTestResponse::Silent)
            return;
        const qsizetype announced = AResponse.Body.size() + (AResponse.Mode == TTestResponse::Truncate ? 1000 : 0);
        const QByteArray reason = !AReason.isEmpty() ? AReason : QByteArray(AResponse.Status == 200 ? "OK" : "Error");
        QByteArray head = "HTTP/1.1 " + QByteArray::number(AResponse.Status) + ' ' + reason
                          + "\r\nContent-Type: application/octet-stream\r\n";
        if (AResponse.Mode == TTestResponse::Flood) {
            // Until the client gives up (or 256 MiB have gone out).
            ASocket->write(head + "Connection: close\r\n\r\n");
            auto sent = std::make_shared<qint64>(0);
            auto more = [ASocket, body = AResponse.Body, sent] {
                while (ASocket->state() == QAbstractSocket::ConnectedState && ASocket->bytesToWrite() < 4 * body.size()
                       && *sent < (qint64(256) << 20)) {
                    ASocket->write(body);
                    *sent += body.size();
                }
            };
            QObject::connect(ASocket, &QIODevice::bytesWritten, ASocket, more);
            more();
            return;
        }
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n";
        if (AResponse.Mode == TTestResponse::Trickle) {
            ASocket->write(head);
            auto *timer = new QTimer(ASocket);
            auto next = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, ASocket, [ASocket, timer, next, body = AResponse.Body] {
                if (*next >= body.size() || ASocket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                ASocket->write(body.mid((*next)++, 1));
            });
            timer->start(100);
            return;
        }
        if (AResponse.Mode == TTestResponse::Stall) {
            ASocket->write(head + AResponse.Body.left(AResponse.Body.size() / 2));
            return;
        }
        ASocket->write(head + AResponse.Body);
        if (AResponse.Mode == TTestResponse::Truncate)
            ASocket->disconnectFromHost(); // after the buffered bytes are sent
    }

    QTemporaryDir FDir;
    QSslServer FServer;
};

// An HTTP proxy for CONNECT tunnels that wants basic credentials: a request
// without the expected Proxy-Authorization is answered 407.
class TTestProxy : public QObject
{
public:
    QByteArray ExpectedAuthorization; // the header's whole value ("Basic ...")
    QList<QByteArray> Authorizations; // every Proxy-Authorization received ("" when absent)
    int Tunnels = 0;                  // CONNECTs let through

    bool Start()
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                Serve(socket);
        });
        return FServer.listen(QHostAddress::LocalHost);
    }
    quint16 Port() const { return FServer.serverPort(); }

private:
    void Serve(QTcpSocket *AClient)
    {
        AClient->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        auto target = std::make_shared<QPointer<QTcpSocket>>();
        QObject::connect(AClient, &QTcpSocket::readyRead, this, [this, AClient, buffer, target] {
            if (*target) { // tunnelling
                (*target)->write(AClient->readAll());
                return;
            }
            *buffer += AClient->readAll();
            TTestRequest request;
            const int used = TTestRequest::Parse(*buffer, request);
            if (!used)
                return;
            buffer->remove(0, used);
            const QByteArray auth = request.Headers.value("proxy-authorization");
            Authorizations << auth;
            const QList<QByteArray> words = request.Line.split(' ');
            if (auth != ExpectedAuthorization || words.value(0) != "CONNECT") {
                AClient->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                               "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
                return;
            }
            const QList<QByteArray> hostPort = words.value(1).split(':');
            auto *upstream = new QTcpSocket(AClient);
            *target = upstream;
            ++Tunnels;
            QObject::connect(upstream, &QTcpSocket::connected, AClient, [AClient] {
                AClient->write("HTTP/1.1 200 Connection established\r\n\r\n");
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, AClient, [AClient, upstream] { AClient->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, AClient, [AClient] { AClient->disconnectFromHost(); });
            upstream->connectToHost(QString::fromLatin1(hostPort.value(0)), hostPort.value(1).toUShort());
        });
    }

    QTcpServer FServer;
};
