/*
 * Finds script-named paths on disk ignoring case, and reads and writes whole files while refusing
 * anything that is not a regular file. findPath walks a path one part at a time, keeping parts
 * that exist and substituting the entry findEntry picks for those that don't; once a part has no
 * match, the rest is appended as written. readTextFile caps input at kMaxTextFileBytes. Both I/O
 * functions return false with a user-facing reason on failure. On POSIX, both open with
 * O_NONBLOCK, check the file kind on the descriptor, and only then clear the flag.
 */
#include "CheckFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace checkc {

namespace {

// The entry of folder whose name equals name ignoring case; the exact
// spelling wins, then the first in name order, so the answer never depends on
// the order the folder lists its entries in.
bool findEntry(const fs::path &folder, const std::string &name, fs::path *found)
{
    std::error_code ec;
    std::string best;
    // A listing error ends the loop quietly, and any match seen so far is still used.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = pathToUtf8(it->path().filename());
        if (!iequals(entry, name))
            continue;
        if (entry == name) {
            best = entry;
            break;
        }
        // The smallest name in byte order wins. For example, searching "foo.txt" among "Foo.txt"
        // and "FOO.txt" gives "FOO.txt", since 'O' sorts before 'o'.
        if (best.empty() || entry < best)
            best = entry;
    }
    if (best.empty())
        return false;
    *found = folder / pathFromUtf8(best);
    return true;
}

} // namespace

fs::path findPath(const fs::path &path)
{
    std::error_code ec;
    // An existing path, or one that cannot be checked because exists set ec, is returned
    // unchanged.
    if (path.empty() || fs::exists(path, ec))
        return path;
    fs::path current = path.root_path();
    fs::path rest = path.relative_path();
    auto part = rest.begin();
    for (; part != rest.end(); ++part) {
        const std::string name = pathToUtf8(*part);
        fs::path next = current / *part;
        // Empty, "." and ".." parts are kept as written, since no directory entry can stand for
        // them.
        if (name.empty() || name == "." || name == ".." || fs::exists(next, ec)) {
            current = std::move(next);
            continue;
        }
        fs::path found;
        // A relative path starts with an empty current, so the first lookup searches ".".
        if (!findEntry(current.empty() ? fs::path(".") : current, name, &found))
            break;
        // Only the found name is kept so a relative input stays relative instead of gaining a "./"
        // prefix. For example, "Data/A.txt" can become "data/a.txt".
        current = current.empty() ? found.filename() : std::move(found);
    }
    // Nothing matched from here on: keep the rest as written.
    for (; part != rest.end(); ++part)
        current /= *part;
    return current;
}

fs::path findPath(std::string_view text, const fs::path &base)
{
    // The text is first resolved against base by scriptPath, then its spelling is matched to disk.
    return findPath(scriptPath(text, base));
}

namespace {

std::string tooLarge(uint64_t size)
{
    // >> 20 gives whole MiB rounded down; for example, 5,500,000 bytes shows as 5.
    return "文件太大（" + std::to_string(size >> 20) + " MB，上限为 " + std::to_string(kMaxTextFileBytes >> 20) + " MB）";
}

const char *const kNotRegular = "不是普通文件（是文件夹、设备或管道），不能读取";

} // namespace

bool readTextFile(const fs::path &path, std::string *data, std::string *why)
{
    // Cleared first, so every failure leaves data empty.
    data->clear();
#ifdef _WIN32
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        *why = kNotRegular;
        return false;
    }
    const uintmax_t size = fs::file_size(path, ec);
    // A failed size query is not fatal, because the read loop below enforces the same cap.
    if (!ec && size > kMaxTextFileBytes) {
        *why = tooLarge(size);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "无法打开文件";
        return false;
    }
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        data->append(buffer, static_cast<size_t>(in.gcount()));
        // This catches a file that grew after the size check, or whose size could not be read.
        if (data->size() > kMaxTextFileBytes) {
            *why = tooLarge(data->size());
            data->clear();
            return false;
        }
    }
    return true;
#else
    // Opened without waiting, and its kind checked on the open file itself, so
    // a pipe put in its place after a look-up cannot hold the check.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *why = std::string("无法打开文件（") + std::strerror(errno) + "）";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = kNotRegular;
        return false;
    }
    // Oversized files are refused before any byte is read.
    if (static_cast<uint64_t>(st.st_size) > kMaxTextFileBytes) {
        ::close(fd);
        *why = tooLarge(static_cast<uint64_t>(st.st_size));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    data->reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = std::string("读取失败（") + std::strerror(errno) + "）";
            ::close(fd);
            data->clear();
            return false;
        }
        if (got == 0)
            break;
        data->append(buffer, static_cast<size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (data->size() > kMaxTextFileBytes) {
            *why = tooLarge(data->size());
            ::close(fd);
            data->clear();
            return false;
        }
    }
    ::close(fd);
    return true;
#endif
}

namespace {
const char *const kNotRegularForWriting = "它不是普通文件（而是管道、设备或文件夹），不会写入";
}

#ifdef _WIN32

bool writeRegularFile(const fs::path &path, std::string_view data, std::string *reason)
{
    std::error_code ec;
    // A path whose kind cannot be checked is treated as absent and left to the open to decide.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        *reason = kNotRegularForWriting;
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing before the check makes a failed flush count as a write failure.
    file.close();
    if (!file) {
        *reason = "写入失败";
        return false;
    }
    return true;
}

#else

bool writeRegularFile(const fs::path &path, std::string_view data, std::string *reason)
{
    auto failed = [reason](int err) {
        *reason = std::strerror(err);
        return false;
    };
    // Non-blocking: opening a FIFO without a reader fails at once instead of waiting.
    int fd;
    // There is no O_TRUNC here: truncation waits until the descriptor is known to be a regular
    // file. New files get mode 0666 minus the umask.
    do
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENXIO comes from a FIFO with no reader under O_NONBLOCK, and EISDIR from a directory.
        if (errno == ENXIO || errno == EISDIR) {
            *reason = kNotRegularForWriting;
            return false;
        }
        return failed(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = kNotRegularForWriting;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes is reported as EIO so that the loop cannot spin forever.
            const int err = n == 0 ? EIO : errno;
            ::close(fd);
            return failed(err);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // An interrupted close is counted as success.
    if (::close(fd) != 0 && errno != EINTR)
        return failed(errno);
    return true;
}

#endif

} // namespace checkc
