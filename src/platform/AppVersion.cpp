/*
 * Reports the program's version from numbers fixed when the program is built, and formats it as
 * text; each part is 0 when the build defines none.
 */
#include "AppVersion.h"

#ifndef SARVEL_VERSION_MAJOR
#define SARVEL_VERSION_MAJOR 0
#define SARVEL_VERSION_MINOR 0
#define SARVEL_VERSION_PATCH 0
#endif
#ifndef SARVEL_BUILD_NUMBER
#define SARVEL_BUILD_NUMBER 0
#endif

namespace Platform {

void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild)
{
    AMajor = SARVEL_VERSION_MAJOR;
    AMinor = SARVEL_VERSION_MINOR;
    ARelease = SARVEL_VERSION_PATCH;
    ABuild = SARVEL_BUILD_NUMBER;
}

int AppBuild()
{
    return SARVEL_BUILD_NUMBER;
}

// Only the build part is padded: 1, 2, 3 and 45 give 1.2.3.0045, while a build of 12345 keeps its
// five digits.
QString formatAppVersionText(int AMajor, int AMinor, int ARelease, int ABuild)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(AMajor)
        .arg(AMinor)
        .arg(ARelease)
        .arg(ABuild, 4, 10, QLatin1Char('0'));
}

QString GetAppVersionText()
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetAppVersion(major, minor, release, build);
    return formatAppVersionText(major, minor, release, build);
}

} // namespace Platform
