// The line protocol between the compile pipeline and iscbridge.exe, the
// Windows helper that hosts ISCmplr.dll under Wine. Plain C++ (no Qt): the
// mingw-built bridge includes it too.
//
// One message per line ("\n"): a message letter, then its fields, all
// separated by TAB (shown as blanks below). A text field is "-"
// for a null pointer or "=" followed by the text with "\\", LF, CR, TAB and
// NUL escaped as \\ \n \r \t \0. Texts of the Unicode entry point travel as
// UTF-8; texts of the ANSI entry point travel as the library's own bytes.
//
// Bridge -> host
//   R <machine> <g><w><a>        ready; machine "i386"/"x86_64"; g/w/a = 1 when
//                                ISDllGetVersion / ISDllCompileScriptW / ISDllCompileScript exist
//   F <text>                     the bridge could not start (the DLL did not load); it then exits
//   V <title> <version>          answer to "V" (ANSI texts, as bytes)
//   C <code> [fields]            one callback of the running compile:
//                                  1: no field; 2: text; 3: done, total; 4: file; 5: message, file, line
//                                  other codes: no field
//   E <result>                   the compile entry point returned
// Host -> bridge
//   V                            ask for the version
//   W <source> <options>         compile through ISDllCompileScriptW (options: NUL-separated items)
//   A <source> <options>         compile through ISDllCompileScript
//   a <answer> [line]            the answer to a callback (0 go on, 1 abort); for code 1 also the line
//   Q                            end the bridge (so does the end of input)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wbp {

inline std::string escape(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default: out += c; break;
        }
    }
    return out;
}

inline std::string unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        char n = s[++i];
        switch (n) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        default: out += n; break;
        }
    }
    return out;
}

// A text field: null or text.
inline std::string field(const char *data, size_t size, bool isNull)
{
    if (isNull)
        return "-";
    return "=" + escape(std::string_view(data, size));
}

inline std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t b = 0;
    for (;;) {
        size_t e = line.find('\t', b);
        out.push_back(line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
        if (e == std::string_view::npos)
            break;
        b = e + 1;
    }
    return out;
}

// Decodes a text field; answers false for a null one.
inline bool textField(std::string_view f, std::string &out)
{
    if (f.empty() || f[0] != '=') {
        out.clear();
        return false;
    }
    out = unescape(f.substr(1));
    return true;
}

} // namespace wbp
