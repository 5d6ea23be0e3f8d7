/*
 * Chooses the Ed25519 public key, checks the form of the published digest and signature, and
 * verifies a downloaded file with libsodium. Run calls publicKeyFor and checkSignatureFields
 * before any download. DownloadAndStart calls verifyUpdateFile afterwards with the same key and
 * strings. Each function returns a plain result and writes its message only when AError is given.
 */
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sodium.h>

#ifndef SARVEL_UPDATE_PUBLIC_KEY
#define SARVEL_UPDATE_PUBLIC_KEY ""
#endif

namespace Update {

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("Update", AText);
}

void setError(QString *AError, const QString &AText)
{
    if (AError)
        *AError = AText;
}

// Strict base64: Qt's lenient decoder would turn any text into some bytes.
QByteArray decodeBase64(const QString &AText)
{
    // Surrounding whitespace is trimmed first; any other stray character fails the decode. A
    // failed decode gives an empty array, which every caller rejects by its size check.
    const auto result = QByteArray::fromBase64Encoding(AText.trimmed().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

} // namespace

QString builtInPublicKey()
{
    return QStringLiteral(SARVEL_UPDATE_PUBLIC_KEY);
}

QByteArray publicKeyFor(const QString &AReplacement, QString *AError)
{
    // A setting holding only whitespace counts as unset, so the built-in key applies; the error
    // messages below then name whichever source was used.
    const bool replaced = !AReplacement.trimmed().isEmpty();
    const QString text = replaced ? AReplacement : builtInPublicKey();
    if (text.trimmed().isEmpty()) {
        setError(AError, tr("此版本的程序没有内置发布者的公钥，无法验证更新文件。\r\n\r\n"
                            "请从网站手动下载新版本，或在 settings.ini 的 [settings] 节中以 update_public_key "
                            "填写发布者公布的公钥。"));
        return {};
    }
    const QByteArray key = decodeBase64(text);
    // crypto_sign_PUBLICKEYBYTES is 32 for Ed25519, so base64 text decoding to any other length is
    // refused.
    if (key.size() != crypto_sign_PUBLICKEYBYTES) {
        setError(AError, replaced ? tr("settings.ini 中的 update_public_key 不是有效的公钥（应为 32 字节的 base64 文本）。\r\n\r\n"
                                       "请填写发布者公布的公钥，或删除这一项以使用程序内置的公钥。")
                                  : tr("程序内置的发布者公钥无效，无法验证更新文件。请从网站手动下载新版本。"));
        return {};
    }
    return key;
}

bool checkSignatureFields(const QString &ASha256, const QString &ASignature, QString *AError)
{
    // Exactly 64 hex digits, 32 bytes. Either letter case passes here, because verifyUpdateFile
    // lowers the case before comparing.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(ASha256.trimmed()).hasMatch()) {
        setError(AError, tr("网站的更新信息缺少有效的 SHA-256 摘要，无法验证更新文件，因此没有下载。\r\n\r\n请稍后重试，或从网站手动下载新版本。"));
        return false;
    }
    // crypto_sign_BYTES is 64, the size of a detached Ed25519 signature.
    if (decodeBase64(ASignature).size() != crypto_sign_BYTES) {
        setError(AError, tr("网站的更新信息缺少有效的签名，无法验证更新文件，因此没有下载。\r\n\r\n请稍后重试，或从网站手动下载新版本。"));
        return false;
    }
    return true;
}

bool verifyUpdateFile(const QString &AFileName, const QString &ASha256, const QString &ASignature,
                      const QByteArray &APublicKey, QString *AError)
{
    // sodium_init may be called again after a first success; only a negative result means the
    // library cannot be used.
    if (sodium_init() < 0) {
        setError(AError, tr("签名库无法初始化，无法验证更新文件。"));
        return false;
    }
    const QString shown = QDir::toNativeSeparators(AFileName);
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(AError, tr("无法读取下载的文件 %1：%2").arg(shown, file.errorString()));
        return false;
    }
    // Mapped, not read: an installer may be large, and pure Ed25519 needs the whole message.
    const qint64 size = file.size();
    // An empty file is not mapped. A file that cannot be mapped is read into memory instead, and a
    // read shorter than the file's size fails.
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (size > 0 && !data) {
        copy = file.readAll();
        if (copy.size() != size) {
            setError(AError, tr("无法读取下载的文件 %1：%2").arg(shown, file.errorString()));
            return false;
        }
        data = reinterpret_cast<const uchar *>(copy.constData());
    }
    // A zero-length file still needs a non-null pointer for the hash view and for libsodium; with
    // size 0 no byte of it is read.
    static const uchar empty = 0;
    if (!data)
        data = &empty;

    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(data), size), QCryptographicHash::Sha256);
    // The digest is compared first, as lowercase hex, so a damaged or incomplete file gets the
    // digest message rather than the signature one.
    if (digest.toHex() != ASha256.trimmed().toLower().toLatin1()) {
        setError(AError, tr("下载的文件与网站公布的 SHA-256 摘要不符（文件不完整或已被改动）。"));
        return false;
    }
    const QByteArray signature = decodeBase64(ASignature);
    // The sizes are checked again because this function does not rely on its callers' earlier
    // checks. The signature is verified over the file's whole bytes, not over the digest.
    if (signature.size() != crypto_sign_BYTES || APublicKey.size() != crypto_sign_PUBLICKEYBYTES
        || crypto_sign_verify_detached(reinterpret_cast<const uchar *>(signature.constData()), data,
                                       static_cast<unsigned long long>(size),
                                       reinterpret_cast<const uchar *>(APublicKey.constData()))
               != 0) {
        setError(AError, tr("下载的文件的签名无效：它不是发布者签名的安装程序。"));
        return false;
    }
    return true;
}

} // namespace Update
