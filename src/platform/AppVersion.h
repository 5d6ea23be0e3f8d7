#pragma once

#include <QString>

// The program's version: the project version plus the build number compiled in.
namespace Platform {

// The four parts of the program's version.
void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild);
// The build part of the version.
int AppBuild();
// "%d.%d.%d." followed by the build with at least four digits: 1.2.3.0045.
QString GetAppVersionText();
// The same text for any four numbers.
QString formatAppVersionText(int AMajor, int AMinor, int ARelease, int ABuild);

} // namespace Platform
