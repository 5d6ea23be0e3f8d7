/*
 * Protects stored secrets with libsodium secretbox and a key file in the data folder.
 * protectSecret loads the key through loadKey, creating or replacing it if needed, puts a fresh
 * nonce before the ciphertext, then Base64-encodes the result and adds the mark in front.
 * unprotectSecret undoes this but only reads an existing key, so decryption never makes a key. Key
 * buffers and copies of the plain text are wiped with sodium_memzero after use.
 */
#include "SecretProtection.h"

#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace Platform {

namespace {
// Only this prefix marks a value as protected; a stored value without it is returned by
// unprotectSecret as plain text.
const QString kMark = QStringLiteral("sarvel-sb1:");
const QString kKeyFileName = QStringLiteral("secret.key");

QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::SecretProtection", text);
}

bool initSodium(QString *errorText)
{
    // sodium_init returns 0 or 1 when it succeeds (1 when already initialised), so calling it
    // before every protect and unprotect is harmless.
    if (sodium_init() < 0) {
        if (errorText)
            *errorText = tr("无法初始化加密库。");
        return false;
    }
    return true;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes a new key into a file that does not exist yet; NewOnly with the
// permissions creates it owner-only from the start and never clobbers a key
// another instance has just made.
bool createKey(const QString &fileName, unsigned char *key, QString *errorText)
{
    // Creates the data folder on first use; its result is not checked, because a failure there
    // shows up as a failed open.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The key is generated before the file is opened, so every failure path below wipes it.
    crypto_secretbox_keygen(key);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, kOwnerOnly)
        || file.write(reinterpret_cast<const char *>(key), crypto_secretbox_KEYBYTES)
               != qint64(crypto_secretbox_KEYBYTES)
        || !file.flush()) {
        if (errorText)
            *errorText = tr("无法创建密钥文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        // isOpen() is true only when this call created the file; a file that NewOnly refused
        // because it already existed is never removed.
        const bool created = file.isOpen();
        file.close();
        if (created)
            file.remove(); // a short key would fail every later read
        sodium_memzero(key, crypto_secretbox_KEYBYTES);
        return false;
    }
    return true;
}

// Reads an existing regular key file; false with *problem when it cannot be
// read or does not hold a key.
bool readKey(const QString &fileName, unsigned char *key, QString *problem)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = tr("无法读取密钥文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    // Reading one byte more than the key size makes a longer file fail the size check too; for a
    // 32-byte key a 33-byte read is rejected, and so is a short one.
    QByteArray data = file.read(crypto_secretbox_KEYBYTES + 1);
    if (data.size() != qsizetype(crypto_secretbox_KEYBYTES)) {
        *problem = tr("密钥文件 %1 已损坏。").arg(QDir::toNativeSeparators(fileName));
        // A rejected read may still hold key bytes, so it is wiped as well.
        sodium_memzero(data.data(), size_t(data.size()));
        return false;
    }
    memcpy(key, data.constData(), crypto_secretbox_KEYBYTES);
    sodium_memzero(data.data(), size_t(data.size()));
    // Keep the key private even when someone widened its permissions.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The result of setPermissions is not checked; the key is returned either way.
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
    return true;
}

// Reads the key. With create set, a missing key is made, and so is a new one
// in place of a key that cannot be read (it protects nothing any more; what it
// protected must be entered again, which *notice says).
bool loadKey(const QString &dataFolder, bool create, unsigned char *key, QString *errorText, QString *notice)
{
    // exists() follows links, and isSymLink() catches a dangling link, so a broken link is
    // reported as not a regular file instead of being taken as a missing key.
    const QString fileName = secretKeyFile(dataFolder);
    const QFileInfo info(fileName);
    const auto fail = [&](const QString &text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (info.exists() || info.isSymLink()) {
        // A FIFO would block the program, a device must never be replaced.
        if (!info.isFile())
            return fail(tr("密钥文件 %1 不是普通文件（可能是文件夹、设备或管道），程序不会读取或替换它。"
                           "请删除或改名后再试。")
                            .arg(QDir::toNativeSeparators(fileName)));
        QString problem;
        if (readKey(fileName, key, &problem))
            return true;
        // unprotectSecret calls with create false, so an unreadable key is an error there and is
        // never replaced.
        if (!create)
            return fail(problem);
        // The old file must go first, because createKey opens with NewOnly and would fail on an
        // existing name.
        if (!QFile::remove(fileName))
            return fail(problem + tr("无法删除它以生成新的密钥。"));
        if (notice)
            *notice = tr("%1已生成新的密钥；以前保存的密码无法再读取，需要重新输入。").arg(problem);
    } else if (!create) {
        return fail(tr("找不到密钥文件 %1，无法读取已保护的密码。").arg(QDir::toNativeSeparators(fileName)));
    }
    // Reached only with create set, when the key was missing or has just been removed.
    return createKey(fileName, key, errorText);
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

QString protectSecret(const QString &plain, const QString &dataFolder, QString *errorText, QString *notice)
{
    if (notice)
        notice->clear();
    // Empty text gives an empty, non-null result without touching the key, so protecting an empty
    // secret never creates a key file; a null result means failure.
    if (plain.isEmpty())
        return QStringLiteral("");
    if (!initSodium(errorText))
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadKey(dataFolder, true, key, errorText, notice))
        return {};
    QByteArray message = plain.toUtf8();
    // The box is laid out as nonce, then MAC and ciphertext; a 5-byte message takes 24 + 16 + 5 =
    // 45 bytes.
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A new random nonce for each call makes the same password protect to different text every
    // time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce, key);
    sodium_memzero(key, sizeof key);
    sodium_memzero(message.data(), size_t(message.size()));
    // Base64 output is plain ASCII, so fromLatin1 converts it exactly.
    return kMark + QString::fromLatin1(box.toBase64());
}

QString unprotectSecret(const QString &stored, const QString &dataFolder, bool *ok, QString *errorText)
{
    // ok starts true, so a value without the mark counts as read successfully.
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
    // trimmed() allows whitespace around the Base64 text; AbortOnBase64DecodingErrors makes stray
    // characters fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMark.size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray box = decoded.decoded;
    // A box must hold at least a nonce and a MAC; one of exactly 40 bytes opens to an empty
    // string.
    if (!decoded || box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return fail(tr("保存的密码已损坏，无法读取。"));
    QString keyError;
    if (!initSodium(&keyError))
        return fail(keyError);
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadKey(dataFolder, false, key, &keyError, nullptr))
        return fail(keyError);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    // The plain text is the box minus nonce and MAC; a 45-byte box gives 5 bytes.
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              quint64(cipherSize), nonce, key);
    sodium_memzero(key, sizeof key);
    // crypto_secretbox_open_easy checks the MAC, so a changed box or a different key both give a
    // nonzero result here.
    if (rc != 0)
        return fail(tr("保存的密码已损坏或属于另一个用户，无法读取。"));
    const QString result = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return result;
}

} // namespace Platform

