// Small text and path helpers of the check compiler (portable C++, no Qt).
// Texts are UTF-8 std::string throughout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace checkc {

namespace fs = std::filesystem;

// Stands in for a preprocessor value the check compiler cannot compute.
// A value holding it is never checked, so it can never cause a false error.
inline constexpr std::string_view kUnknown = "\xEF\xBF\xBC";

inline bool hasUnknown(std::string_view s) { return s.find(kUnknown) != std::string_view::npos; }

std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
bool startsWithI(std::string_view s, std::string_view prefix);
std::vector<std::string> splitBlanks(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);

std::string utf16ToUtf8(std::u16string_view s);
std::u16string utf8ToUtf16(std::string_view s);

// Windows-style path text from a script (backslashes are separators) to a
// file system path; a relative one is taken against base.
fs::path scriptPath(std::string_view text, const fs::path &base);
fs::path pathFromUtf8(std::string_view s);
std::string pathToUtf8(const fs::path &p);

// Case-insensitive match with * and ?.
bool wildcardMatch(std::string_view pattern, std::string_view text);

} // namespace checkc
