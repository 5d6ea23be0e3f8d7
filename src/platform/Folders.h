#pragma once

#include <QString>
#include <QStringList>

// Folders of the program. Every folder text uses "/" as separator on every
// operating system (Qt's internal form; convert with QDir::toNativeSeparators
// only for display) and ends with a separator; an empty result stays empty.
namespace Platform {

// The separator every folder text ends with.
inline constexpr QChar FolderSeparator = u'/';

// True when the text ends with a separator ("/"; on Windows also "\").
bool hasTrailingSeparator(const QString &path);
// path + "/" unless it already ends with a separator; empty stays empty.
QString includeTrailingSeparator(const QString &path);
// path without its trailing separators (a root such as "/" stays as it is).
QString excludeTrailingSeparator(const QString &path);

// The per-user data folder ("$XDG_CONFIG_HOME/Sarvel/"; %APPDATA%\Sarvel\ on
// Windows). Only computes the name; see ensureUserDataFolder.
QString userDataFolder();
// The machine-wide data folder: the first system configuration folder +
// "Sarvel/" (for example "/etc/xdg/Sarvel/"; %PROGRAMDATA%\Sarvel\ on Windows).
// Empty when the system names none.
QString machineDataFolder();

// Makes sure the user folder exists: when it does not, the machine folder is
// copied into it with all its content when that exists (except a secret key
// file: secrets stay per user), otherwise the user folder is created with all
// missing parents. Returns the user folder with a
// trailing separator. On failure *errorText (when given) gets a message and
// the folder name is still returned.
QString ensureUserDataFolder(const QString &userFolder, const QString &machineFolder,
                             QString *errorText = nullptr);

// Copies the folder source with all its content into target (created when
// missing). Existing files in target are not overwritten; files whose name is
// in skipNames are left out.
bool copyFolder(const QString &source, const QString &target, QString *errorText = nullptr,
                const QStringList &skipNames = {});

// The user's documents folder (the home folder when the system names none or
// it does not exist), with a trailing separator.
QString documentsFolder();

// The system's temporary folder with a trailing separator.
QString tempFolder();

// The folder of the running program file, with a trailing separator.
QString applicationFolder();

} // namespace Platform
