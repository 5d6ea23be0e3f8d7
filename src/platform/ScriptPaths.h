#pragma once

#include <QString>

// Paths written in installer scripts use Windows separators; these map them
// to and from the file system this program runs on. QtCore only: the script
// model uses them.
namespace Platform {

// A script path as this file system names it (backslashes become "/" where
// "\" is no separator).
QString scriptPathToLocal(const QString &path);

// A local path written back into a script: Windows keeps its own
// separators; elsewhere "/" becomes "\" when useBackslashes is set (the
// path was written with backslashes), and stays otherwise.
QString localPathToScript(const QString &path, bool useBackslashes);

} // namespace Platform
