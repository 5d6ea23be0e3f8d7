// File look-ups of the check compiler. Scripts are written for Windows, where
// "Data.TXT" finds data.txt and "Files\x" finds files/x; every place that
// looks for a source file, folder or include goes through here so the check
// gives the same answer on every platform.
#pragma once

#include "CheckText.h"

namespace checkc {

// The existing file or folder that a script path names, ignoring letter case
// in every part; when nothing matches, the path as written (relative paths
// taken against base).
fs::path findPath(std::string_view text, const fs::path &base);

// The same for a path already built.
fs::path findPath(const fs::path &path);

} // namespace checkc
