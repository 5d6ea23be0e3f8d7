#include "CheckFiles.h"

#include <system_error>

namespace checkc {

namespace {

// The entry of folder whose name equals name ignoring case; the exact
// spelling wins, then the first in name order, so the answer never depends on
// the order the folder lists its entries in.
bool findEntry(const fs::path &folder, const std::string &name, fs::path *found)
{
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = pathToUtf8(it->path().filename());
        if (!iequals(entry, name))
            continue;
        if (entry == name) {
            best = entry;
            break;
        }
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
    if (path.empty() || fs::exists(path, ec))
        return path;
    fs::path current = path.root_path();
    fs::path rest = path.relative_path();
    auto part = rest.begin();
    for (; part != rest.end(); ++part) {
        const std::string name = pathToUtf8(*part);
        fs::path next = current / *part;
        if (name.empty() || name == "." || name == ".." || fs::exists(next, ec)) {
            current = std::move(next);
            continue;
        }
        fs::path found;
        if (!findEntry(current.empty() ? fs::path(".") : current, name, &found))
            break;
        current = current.empty() ? found.filename() : std::move(found);
    }
    // Nothing matched from here on: keep the rest as written.
    for (; part != rest.end(); ++part)
        current /= *part;
    return current;
}

fs::path findPath(std::string_view text, const fs::path &base)
{
    return findPath(scriptPath(text, base));
}

} // namespace checkc
