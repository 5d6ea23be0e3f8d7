/*
 * Finds the installer compiler's folders from the install location an uninstall key records, read
 * from the registry on Windows or from a Wine prefix's registry files elsewhere, and falls back to
 * a compiler folder shipped with the program. Found folders carry a trailing separator; a lookup
 * that finds nothing answers empty.
 */
#include "CompilerLocation.h"

#include "Folders.h"
#include "Wine.h"
#include "WineRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifndef SARVEL_INSTALL_DATADIR
#define SARVEL_INSTALL_DATADIR "/usr/local/share/sarvel"
#endif

namespace Platform {

namespace {
// Both paths end in a backslash, so a key name is simply appended; the second is the 32-bit view
// on 64-bit Windows.
const QString kUninstall = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
const QString kUninstallWow = QStringLiteral("Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
} // namespace

QString uninstallLocationInWinePrefix(const QString &uninstallKeyName, const QString &winePrefix)
{
    const QString prefixDir = excludeTrailingSeparator(winePrefix);
    // Machine-wide installs first (system.reg holds HKEY_LOCAL_MACHINE), then per-user ones.
    for (const QString &hive : {QStringLiteral("/system.reg"), QStringLiteral("/user.reg")}) {
        Wine::RegistryFile file;
        if (!file.load(prefixDir + hive))
            continue;
        for (const QString &base : {kUninstall, kUninstallWow}) {
            const QString value = file.stringValue(base + uninstallKeyName, QStringLiteral("InstallLocation"));
            // A blank value, or one that does not map into the prefix, is skipped, so the search
            // goes on to the next key path and then the next hive.
            if (value.trimmed().isEmpty())
                continue;
            const QString unixPath = Wine::toUnixPath(value, prefixDir);
            if (!unixPath.isEmpty())
                return includeTrailingSeparator(unixPath);
        }
    }
    return {};
}

QString uninstallLocation(const QString &uninstallKeyName)
{
#ifdef Q_OS_WIN
    // Tried in this order, so a machine-wide install wins over a per-user one; the per-user hive
    // is searched without its WOW view.
    const QStringList roots = {
        QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstall,
        QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallWow,
        QStringLiteral("HKEY_CURRENT_USER\\") + kUninstall,
    };
    for (const QString &root : roots) {
        QSettings key(root + uninstallKeyName, QSettings::NativeFormat);
        const QString value = key.value(QStringLiteral("InstallLocation")).toString();
        if (!value.trimmed().isEmpty())
            return includeTrailingSeparator(QDir::fromNativeSeparators(value));
    }
    return {};
#else
    return uninstallLocationInWinePrefix(uninstallKeyName, Wine::prefix());
#endif
}

QString InnoSetupDirFromRegistry()
{
    // Today's compiler first; the older one speaks the same library interface.
    for (const QString &key : {QStringLiteral("Inno Setup 6_is1"), QStringLiteral("Inno Setup 5_is1")}) {
        const QString dir = uninstallLocation(key);
        if (!dir.isEmpty())
            return dir;
    }
    return {};
}

QString InnoToolsDirFromRegistry()
{
    return uninstallLocation(QStringLiteral("InnoTools Downloader_is1"));
}

QString bundledCompilerDir()
{
    const QString programDir = applicationFolder();
    if (!programDir.isEmpty()) {
        // Build tree: build/bin/sarvel beside build/compiler/.
        const QString buildTree = QDir::cleanPath(programDir + QStringLiteral("../compiler"));
        if (QFileInfo(buildTree).isDir())
            return includeTrailingSeparator(buildTree);
        // Installed: <prefix>/bin/sarvel beside <prefix>/share/sarvel/compiler/.
        const QString installed = QDir::cleanPath(programDir + QStringLiteral("../share/sarvel/compiler"));
        if (QFileInfo(installed).isDir())
            return includeTrailingSeparator(installed);
    }
    // Used when neither folder exists or the program folder is unknown, whether or not this folder
    // exists.
    return includeTrailingSeparator(QStringLiteral(SARVEL_INSTALL_DATADIR "/compiler"));
}

} // namespace Platform
