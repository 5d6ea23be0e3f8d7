#pragma once

#include <QString>

// Where the installer compiler and its companions are installed.
namespace Platform {

// The install folder recorded in an uninstall key ("<name>_is1" under
// SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall, also its WOW6432Node
// view and the per-user hive). Windows: the registry. Unix: the Wine prefix's
// system.reg and user.reg, the "C:\..." folder mapped into the prefix.
// Trailing separator; empty when not found.
QString uninstallLocation(const QString &uninstallKeyName);

// The same lookup in the files of a given Wine prefix (used on Unix; tests).
QString uninstallLocationInWinePrefix(const QString &uninstallKeyName, const QString &winePrefix);

// The installed compiler's folder: "Inno Setup 6_is1", then "Inno Setup 5_is1".
// Empty when neither is installed.
QString InnoSetupDirFromRegistry();

// The InnoTools Downloader folder ("InnoTools Downloader_is1"); empty when missing.
QString InnoToolsDirFromRegistry();

// The compiler folder shipped with the program: "<program folder>/../compiler/"
// when run from the build tree, the installed share folder
// ("<prefix>/share/sarvel/compiler/") otherwise. Trailing separator.
QString bundledCompilerDir();

} // namespace Platform
