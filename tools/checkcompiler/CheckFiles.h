// File look-ups, reads and writes of the check compiler. Scripts are written for Windows, where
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

// Files the check compiler reads whole (include files, messages files) are
// scripts of a few hundred kilobytes; anything far larger is a mistake, and
// reading it would take all memory.
inline constexpr uint64_t kMaxTextFileBytes = uint64_t(64) << 20;

// Reads a regular file of at most kMaxTextFileBytes into *data. A folder, a
// device or a pipe is never opened for reading (a pipe would wait for a
// writer). On failure answers false and *why says what is wrong, for a message
// that already names the file.
bool readTextFile(const fs::path &path, std::string *data, std::string *why);

// Replaces the content of path with data, creating a missing file. Only a
// regular file is written: a FIFO would hold the compiler until someone reads
// it, and a device is no file. False with *reason (UTF-8) on failure.
bool writeRegularFile(const fs::path &path, std::string_view data, std::string *reason);

} // namespace checkc
