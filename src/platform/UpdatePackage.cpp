/*
 * Prepares and starts a downloaded update the way the running system expects. On Windows the
 * suffix and the installer switches are fixed. Elsewhere the suffix comes from the download
 * address, and the package file is handed to the desktop's opener.
 */
#include "UpdatePackage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Platform {

QString updatePackageSuffix(const QUrl &url)
{
#ifdef Q_OS_WIN
    Q_UNUSED(url);
    return QStringLiteral(".exe");
#else
    // Only a plain suffix goes into the temporary file's name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString suffix = QFileInfo(url.path()).suffix();
    // A suffix of 1 to 16 ASCII letters or digits passes: "pkg.deb" gives ".deb", "a.tar.gz" gives
    // ".gz", and "x.d-b" or a name with no suffix gives empty.
    return plain.match(suffix).hasMatch() ? u'.' + suffix : QString();
#endif
}

RunResult startUpdatePackage(const QString &fileName)
{
#ifdef Q_OS_WIN
    return startProgram(fileName, QStringLiteral("/SILENT /autoupdate=1"));
#else
    RunResult result;
    result.started = QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    if (!result.started)
        result.errorText = QCoreApplication::translate("Platform::Shell", "没有程序能打开安装包 %1。请安装系统的软件包安装程序，或手动安装这个文件。")
                               .arg(QDir::toNativeSeparators(fileName));
    return result;
#endif
}

} // namespace Platform
