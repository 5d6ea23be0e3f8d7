#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the web site says about the latest release.
struct TUpdateInfo
{
    int Build = -1;     // -1 when missing or not a number
    QString Version;    // shown to the user
    QUrl Url;           // the installer; only for a build newer than the running one
    QString Sha256;     // hex digest of the installer
    QString Signature;  // Ed25519 signature of the installer's bytes, base64
};

namespace Update {

// A page of the web site: AWebSite's path followed by APath ("/history.html").
QUrl siteAddress(const QString &AWebSite, const QString &APath);

// The version request's address: the web site's "/download/version.php" with
// the query "version=" + AVersionText. The site must be an https:// address;
// otherwise an invalid address and *AError.
QUrl versionRequestUrl(const QString &AWebSite, const QString &AVersionText, QString *AError);

// Reads the version response (INI text, section "Sarvel"). The address and
// its digest and signature are read only when the build is greater than
// ARunningBuild, so an empty Url means "up to date". Anything but the
// expected text reads as build -1.
TUpdateInfo parseVersionResponse(const QByteArray &AText, int ARunningBuild);

} // namespace Update
