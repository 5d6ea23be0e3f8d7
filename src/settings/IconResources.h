#pragma once

#include <QString>

// Number of icons a file offers for an icon index: the images of an .ico file, the
// icon groups of a Windows program or library. -1 when the file cannot be read or is
// neither.
int CountFileIcons(const QString &AFileName);
