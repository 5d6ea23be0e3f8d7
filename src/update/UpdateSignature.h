#pragma once

#include <QByteArray>
#include <QString>

// The check that a downloaded update is the publisher's: its SHA-256 digest and
// an Ed25519 signature over its bytes, verified with the publisher's public key.
// The program holds no private key; releases are signed by scripts/sign-release.sh.
namespace Update {

// The publisher's key built into this program (base64); empty when the build has none.
QString builtInPublicKey();

// The key to verify with: AReplacement (the user's setting) when not empty,
// else the built-in key. Empty with *AError when there is none or it is not a
// base64 Ed25519 public key.
QByteArray publicKeyFor(const QString &AReplacement, QString *AError);

// Whether the version response's digest and signature have their forms
// (64 hex digits; base64 of 64 bytes); *AError says what is missing otherwise.
bool checkSignatureFields(const QString &ASha256, const QString &ASignature, QString *AError);

// Verifies AFileName: its SHA-256 must be ASha256 (hex) and ASignature (base64)
// a valid signature of its bytes under APublicKey. False with *AError otherwise.
bool verifyUpdateFile(const QString &AFileName, const QString &ASha256, const QString &ASignature,
                      const QByteArray &APublicKey, QString *AError);

} // namespace Update
