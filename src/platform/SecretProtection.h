#pragma once

#include <QString>

// Protection of stored secrets (the proxy password): libsodium secretbox with a
// random per-user key kept in the data folder ("secret.key", mode 0600,
// created on first use). A protected value is printable text that starts with
// protectedValueMark(); a value without the mark is a plain value from an older
// file and stands for itself.
namespace Platform {

QString protectedValueMark();
bool isProtectedValue(const QString &stored);

// The name of the key file, and the key file of a data folder.
QString secretKeyFileName();
QString secretKeyFile(const QString &dataFolder);

// Protects plain text with the key of dataFolder (created when missing).
// Empty plain text gives empty text. On failure returns a null QString and
// sets *errorText. A key file that cannot be read is replaced by a new key,
// and *notice tells the user that what the old key protected is lost; a key
// name that is not a regular file (a FIFO, a device) is never opened or
// replaced.
QString protectSecret(const QString &plain, const QString &dataFolder, QString *errorText = nullptr,
                      QString *notice = nullptr);

// Reads a stored value: a value without the mark is returned as it is; a
// protected one is opened with the key of dataFolder. A damaged value, a
// wrong or missing key give *ok = false, an empty result and *errorText.
QString unprotectSecret(const QString &stored, const QString &dataFolder, bool *ok = nullptr,
                        QString *errorText = nullptr);

} // namespace Platform
