/*
 * Creates a fresh libsodium Ed25519 key pair for each object in its constructor. Sign returns a
 * detached signature of the bytes in Base64, PublicKeyText returns the public key in Base64, and
 * Sha256 returns a lowercase hex digest. Those are the text forms a test writes into its version
 * answer and preferences.
 */
#pragma once

// An Ed25519 key pair made for one test run, standing in for the publisher's.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <sodium.h>

struct TTestSigner
{
    QByteArray PublicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray SecretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    TTestSigner()
    {
        if (sodium_init() < 0)
            qFatal("libsodium cannot start");
        // The zero-filled buffers are sized by libsodium's own constants. Each TTestSigner gets
        // its own pair, so a second object signs with a different key.
        crypto_sign_keypair(reinterpret_cast<uchar *>(PublicKey.data()), reinterpret_cast<uchar *>(SecretKey.data()));
    }
    QString PublicKeyText() const { return QString::fromLatin1(PublicKey.toBase64()); }
    QString Sign(const QByteArray &AData) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<uchar *>(signature.data()), nullptr,
                             reinterpret_cast<const uchar *>(AData.constData()), quint64(AData.size()),
                             reinterpret_cast<const uchar *>(SecretKey.constData()));
        return QString::fromLatin1(signature.toBase64());
    }
    static QString Sha256(const QByteArray &AData)
    {
        return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Sha256).toHex());
    }
};
