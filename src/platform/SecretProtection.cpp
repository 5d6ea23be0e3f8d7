#include "SecretProtection.h"

#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace Platform {

namespace {
const QString kMark = QStringLiteral("sarvel-sb1:");
const QString kKeyFileName = QStringLiteral("secret.key");

QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::SecretProtection", text);
}

bool initSodium(QString *errorText)
{
    if (sodium_init() < 0) {
        if (errorText)
            *errorText = tr("无法初始化加密库。");
        return false;
    }
    return true;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Reads the key, creating it when create is set and the file is missing.
bool loadKey(const QString &dataFolder, bool create, unsigned char *key, QString *errorText)
{
    const QString fileName = secretKeyFile(dataFolder);
    QFile file(fileName);
    if (!file.exists()) {
        if (!create) {
            if (errorText)
                *errorText = tr("找不到密钥文件 %1，无法读取已保护的密码。").arg(QDir::toNativeSeparators(fileName));
            return false;
        }
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        crypto_secretbox_keygen(key);
        // NewOnly with the permissions creates the file owner-only from the start.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)
            || file.write(reinterpret_cast<const char *>(key), crypto_secretbox_KEYBYTES)
                   != qint64(crypto_secretbox_KEYBYTES)
            || !file.flush()) {
            if (errorText)
                *errorText = tr("无法创建密钥文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
            file.close();
            if (file.size() != qint64(crypto_secretbox_KEYBYTES))
                file.remove();
            sodium_memzero(key, crypto_secretbox_KEYBYTES);
            return false;
        }
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = tr("无法读取密钥文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    QByteArray data = file.read(crypto_secretbox_KEYBYTES + 1);
    if (data.size() != qsizetype(crypto_secretbox_KEYBYTES)) {
        if (errorText)
            *errorText = tr("密钥文件 %1 已损坏。").arg(QDir::toNativeSeparators(fileName));
        sodium_memzero(data.data(), size_t(data.size()));
        return false;
    }
    memcpy(key, data.constData(), crypto_secretbox_KEYBYTES);
    sodium_memzero(data.data(), size_t(data.size()));
    // Keep the key private even when someone widened its permissions.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
    return true;
}
} // namespace

QString protectedValueMark()
{
    return kMark;
}

bool isProtectedValue(const QString &stored)
{
    return stored.startsWith(kMark);
}

QString secretKeyFileName()
{
    return kKeyFileName;
}

QString secretKeyFile(const QString &dataFolder)
{
    return includeTrailingSeparator(dataFolder) + kKeyFileName;
}

QString protectSecret(const QString &plain, const QString &dataFolder, QString *errorText)
{
    if (plain.isEmpty())
        return QStringLiteral("");
    if (!initSodium(errorText))
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadKey(dataFolder, true, key, errorText))
        return {};
    QByteArray message = plain.toUtf8();
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce, key);
    sodium_memzero(key, sizeof key);
    sodium_memzero(message.data(), size_t(message.size()));
    return kMark + QString::fromLatin1(box.toBase64());
}

QString unprotectSecret(const QString &stored, const QString &dataFolder, bool *ok, QString *errorText)
{
    if (ok)
        *ok = true;
    if (!isProtectedValue(stored))
        return stored;
    auto fail = [&](const QString &text) {
        if (ok)
            *ok = false;
        if (errorText)
            *errorText = text;
        return QString();
    };
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMark.size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray box = decoded.decoded;
    if (!decoded || box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return fail(tr("保存的密码已损坏，无法读取。"));
    QString keyError;
    if (!initSodium(&keyError))
        return fail(keyError);
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadKey(dataFolder, false, key, &keyError))
        return fail(keyError);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              quint64(cipherSize), nonce, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return fail(tr("保存的密码已损坏或属于另一个用户，无法读取。"));
    const QString result = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return result;
}

} // namespace Platform

