#pragma once

#include "Shell.h"

#include <QString>
#include <QUrl>

// The system's side of installing a downloaded update.
namespace Platform {

// The file-name suffix a downloaded update needs so this system opens it as
// an installer: ".exe" on Windows; elsewhere the suffix of the address's file
// name (".deb", ".rpm", ...), empty when it has none or an odd one.
QString updatePackageSuffix(const QUrl &url);

// Starts a verified update: on Windows the installer runs with
// "/SILENT /autoupdate=1", not waited for; elsewhere the package goes to the
// desktop, whose package installer opens it.
RunResult startUpdatePackage(const QString &fileName);

} // namespace Platform
