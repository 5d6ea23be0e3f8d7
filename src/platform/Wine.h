#pragma once

#include "PeFile.h"

#include <QString>
#include <QStringList>

// Running Windows programs on a Unix system: where Wine is, which prefix it
// uses, and how paths map between the two worlds.
namespace Platform::Wine {

// The Wine prefix: $WINEPREFIX when set, otherwise ~/.wine. No trailing separator.
QString prefix();

// The "wine" command found on the search path; empty when Wine is not installed.
QString wineCommand();

// The loader for a program of the given machine type: x86-64 programs start with
// the 64-bit loader (/usr/lib/wine/wine64, else "wine64" on the search path),
// i386 programs with the 32-bit loader (/usr/lib/wine/wine when installed),
// anything else with the wine command. Empty when no Wine is installed.
QString loaderFor(PeMachine machine);

// True when a loader for this machine type exists.
bool canRun(PeMachine machine);

// The loader for a program of this machine type (x86-64 or i386 only): the
// configured file when one is given, otherwise the places a distribution puts
// it (and, for x86-64, "wine64" on the search path). Every place looked at is
// added to *lookedAt for the user's message. Empty when none is there.
QString findLoader(PeMachine machine, const QString &configured, QStringList *lookedAt);

// True where Windows programs and libraries run without Wine.
bool runsWindowsProgramsNatively();

// Windows path -> local path: the Wine mapping below on Unix ("\\?\" and
// "\\?\unix\" forms included), the path itself on Windows. A path that
// cannot be mapped comes back as given.
QString localPathFromWindows(const QString &windowsPath);

// Windows path -> Unix path in the prefix: "C:\x\y" -> "<prefix>/drive_c/x/y",
// other drive letters through "<prefix>/dosdevices/<x>:", "Z:" -> "/" by
// default. A trailing separator is kept. Empty for a path that cannot be mapped
// (relative path, UNC path, unknown drive).
QString toUnixPath(const QString &windowsPath, const QString &winePrefix = prefix());

// Unix path -> Windows path: inside "<prefix>/drive_c" -> "C:\...", anything
// else "Z:\..." (Wine's default mapping of the root). Relative paths are made
// absolute first.
QString toWindowsPath(const QString &unixPath, const QString &winePrefix = prefix());

} // namespace Platform::Wine
