/*
 * Text helpers that treat strings as UTF-8 bytes. They trim and split on any byte at or below
 * space, and fold case only for ASCII in comparisons and wildcard matching. They also convert
 * between UTF-8 and UTF-16 by hand and turn script path text into normalized filesystem paths.
 * Because only A–Z are folded, bytes of multi-byte characters pass through unchanged and never
 * compare equal by accident. Both converters replace malformed input with U+FFFD instead of
 * failing.
 */
#include "CheckText.h"

namespace checkc {

// The cast to unsigned keeps UTF-8 lead and continuation bytes (128 and up) from counting as
// blank, while controls, NUL and space all do.
static bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    // The e > b test stops this scan at the first kept byte, so an all-blank input yields an empty
    // string.
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string trimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && isBlank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

static char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string lower(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        c = lowerChar(c);
    return r;
}

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    return true;
}

bool startsWithI(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

std::vector<std::string> splitBlanks(std::string_view s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        size_t b = i;
        while (i < s.size() && !isBlank(s[i]))
            ++i;
        // Runs of blanks collapse, and this check drops the empty token a trailing blank run would
        // otherwise produce, so "  a  b " gives two tokens.
        if (i > b)
            out.emplace_back(s.substr(b, i - b));
    }
    return out;
}

// Unlike splitBlanks, empty fields are kept: "a,,b" gives three items, "" gives one empty item,
// and a trailing separator adds an empty last item.
std::vector<std::string> split(std::string_view s, char sep)
{
    std::vector<std::string> out;
    size_t b = 0;
    for (;;) {
        size_t e = s.find(sep, b);
        out.emplace_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
        if (e == std::string_view::npos)
            break;
        b = e + 1;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // A high surrogate followed by a low one combines, so D83D DE00 gives 0x1F600, which is
        // written as four bytes; a lone surrogate of either kind becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = s[i];
        uint32_t c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // A truncated or broken sequence emits one U+FFFD and advances only one byte, so the
        // following bytes are retried as new lead bytes.
        if (!ok) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        // Code points above the BMP are split back into a surrogate pair: 0x1F600 minus 0x10000 is
        // 0xF600, giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

fs::path pathFromUtf8(std::string_view s)
{
    // Going through u8string makes the path constructor read the bytes as UTF-8 rather than in the
    // native narrow encoding.
    std::u8string u(reinterpret_cast<const char8_t *>(s.data()), s.size());
    return fs::path(u);
}

std::string pathToUtf8(const fs::path &p)
{
    std::u8string u = p.u8string();
    return std::string(reinterpret_cast<const char *>(u.data()), u.size());
}

fs::path scriptPath(std::string_view text, const fs::path &base)
{
    std::string t(text);
#ifndef _WIN32
    for (char &c : t)
        if (c == '\\')
            c = '/';
#endif
    fs::path p = pathFromUtf8(t);
    // lexically_normal folds "." and ".." as text without touching the disk, so "..\a" against
    // base /x/y gives /x/a.
    if (p.is_absolute())
        return p.lexically_normal();
    return (base / p).lexically_normal();
}

// Greedy match with a single backtrack point: after a mismatch following a star, the star absorbs
// one more text character and matching resumes there. For "a*c" on "abbc", the star first matches
// nothing, then "b", then "bb", and then "c" matches.
bool wildcardMatch(std::string_view pattern, std::string_view text)
{
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lowerChar(pattern[p]) == lowerChar(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing stars may remain, so "ab*" matches "ab" but "ab?"
    // does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace checkc
