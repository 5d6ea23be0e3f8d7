/*
 * Checks the rules that span a parsed script: the constants inside values, flag conflicts and
 * per-parameter rules of each entry, and names that one entry defines and another uses.
 * skipConstant and constPos find where a {...} constant ends, so that a separator inside a nested
 * constant is ignored, and checkConstants walks a value with them, calling itself on argument
 * parts. ScriptRules gets setupDirective, messageLine, codeLine and entry calls while sections are
 * read. It reports local faults through the sink at once and stores definitions and uses. finish
 * must come last: it resolves each stored use against the definitions and the messages files.
 */
#include "CheckRules.h"

#include "CheckFiles.h"

#include <algorithm>
#include <cctype>

namespace checkc {

namespace {

// The cast to unsigned char keeps bytes above 127, as in UTF-8 text, from reaching isalpha and
// isalnum as negative values.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Position after the constant starting at '{' in s[start], npos when unterminated.
size_t skipConstant(std::string_view s, size_t start)
{
    // level counts open braces and starts at 1 for the one at start; the constant ends where level
    // falls back to 0. Trace on "{%A|{app}}": the '{' at 4 raises it to 2, the '}' at 8 drops it
    // to 1 and the '}' at 9 drops it to 0, so 10 is returned.
    int level = 1;
    size_t lastOpen = std::string_view::npos;
    for (size_t i = start + 1; i < s.size(); ++i) {
        if (s[i] == '{') {
            // A '{' right after the one that last raised level undoes that rise, so the pair nets
            // zero: in "{x{{y}" the braces at 2 and 3 cancel and the constant ends at 6.
            if (lastOpen == std::string_view::npos || lastOpen != i - 1) {
                ++level;
                lastOpen = i;
            } else {
                --level; // "{{" inside a constant is an escaped brace
            }
        } else if (s[i] == '}' && --level == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Position of sep outside nested constants, npos when none.
size_t constPos(std::string_view s, char sep)
{
    // Each '{' makes the scan jump over its whole constant, so a separator inside a nested
    // constant is not seen: constPos("a{b,c},d", ',') returns 6, not 3.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            size_t end = skipConstant(s, i);
            if (end == std::string_view::npos)
                return std::string_view::npos;
            // end - 1 because the loop's ++i then lands just past the closing brace.
            i = end - 1;
        } else if (s[i] == sep) {
            return i;
        }
    }
    return std::string_view::npos;
}

// %xx escapes of constant arguments must be two hex digits.
bool percentOk(std::string_view s)
{
    // Each '%' needs two hex digits after it: "%2C" passes, while "%G1" fails, and so does a '%'
    // in the last two characters.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '%') {
            if (i + 2 >= s.size())
                return false;
            if (!std::isxdigit(static_cast<unsigned char>(s[i + 1])) || !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                return false;
            i += 2;
        }
    return true;
}

std::string_view before(std::string_view s, char sep)
{
    size_t p = constPos(s, sep);
    return p == std::string_view::npos ? s : s.substr(0, p);
}

// A missing separator gives an empty tail rather than a copy of s, so an absent default or
// argument reads as empty.
std::string_view after(std::string_view s, char sep)
{
    size_t p = constPos(s, sep);
    return p == std::string_view::npos ? std::string_view() : s.substr(p + 1);
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

} // namespace

// Returns the first problem as a message, or an empty string when every constant in s is well
// formed; the scan stops at that first problem. Custom message names and renaming notes go to the
// out lists only when those are not null.
std::string checkConstants(std::string_view s, const std::vector<std::string> &allowed,
                           std::vector<std::string> *customMessages, std::vector<std::string> *renamed)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{')
            continue;
        // A "{{" outside any constant stands for a literal brace and is skipped whole.
        if (i + 1 < s.size() && s[i + 1] == '{') {
            ++i;
            continue;
        }
        size_t end = skipConstant(s, i);
        if (end == std::string_view::npos)
            return "常量没有结束（缺少 \"}\"）: {" + std::string(s.substr(i + 1));
        // c is the text between the braces, such as "cm:Msg,a" for "{cm:Msg,a}".
        std::string_view c = s.substr(i + 1, end - i - 2);
        i = end - 1;
        // An empty constant and one holding only a backslash are accepted without any check.
        if (c.empty() || c == "\\")
            continue;
        std::string bad;
        // Parts are checked in order. A bad %xx escape returns false, which becomes a format error
        // below. A problem inside a nested constant is kept in bad, returns true, and is reported
        // ahead of any format error.
        auto nested = [&](std::initializer_list<std::string_view> parts) {
            for (std::string_view p : parts) {
                if (!percentOk(p))
                    return false;
                std::string inner = checkConstants(p, allowed, customMessages, renamed);
                if (!inner.empty()) {
                    bad = inner;
                    return true;
                }
            }
            return true;
        };
        bool ok = true;
        // The parts before and after the first top-level '|' are both checked; with no '|' the
        // second part is empty.
        if (c[0] == '%') {
            std::string_view rest = c.substr(1);
            ok = nested({before(rest, '|'), after(rest, '|')});
        } else if (startsWith(c, "reg:")) {
            std::string_view rest = c.substr(4);
            // The root ends at the first top-level backslash; without one the root is empty, so no
            // root name matches and the form fails.
            size_t slash = constPos(rest, '\\');
            std::string root = slash == std::string_view::npos ? std::string() : std::string(rest.substr(0, slash));
            // A 32 or 64 suffix is dropped before the root is compared, so HKCU32 and HKLM64 match
            // HKCU and HKLM; roots of two characters or fewer are left alone.
            if (root.size() > 2 && (root.substr(root.size() - 2) == "32" || root.substr(root.size() - 2) == "64"))
                root.resize(root.size() - 2);
            bool rootOk = false;
            for (const char *r : {"HKA", "HKCR", "HKCU", "HKLM", "HKU", "HKCC"})
                rootOk = rootOk || inno::iequals(r, root);
            std::string_view z = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            std::string_view data = before(z, '|');
            // data must hold a top-level ',' between subkey and value name; the default after '|'
            // is checked as well.
            ok = rootOk && constPos(data, ',') != std::string_view::npos
                 && nested({before(data, ','), after(data, ','), after(z, '|')});
        } else if (startsWith(c, "ini:")) {
            std::string_view rest = c.substr(4);
            std::string_view file = before(rest, ',');
            std::string_view z = after(rest, ',');
            std::string_view data = before(z, '|');
            // Needs a non-empty filename before the first ',', then section and key split by
            // another ','; all four parts, the default after '|' included, are checked as nested
            // text.
            ok = constPos(rest, ',') != std::string_view::npos && !file.empty()
                 && constPos(data, ',') != std::string_view::npos
                 && nested({file, before(data, ','), after(data, ','), after(z, '|')});
        } else if (startsWith(c, "param:")) {
            std::string_view rest = c.substr(6);
            ok = nested({before(rest, '|'), after(rest, '|')});
        } else if (startsWith(c, "code:")) {
            std::string_view rest = c.substr(5);
            ok = nested({before(rest, '|'), after(rest, '|')});
        } else if (startsWith(c, "drive:")) {
            ok = nested({c.substr(6)});
        } else if (startsWith(c, "cm:")) {
            // Trace for {cm:Msg,a,b}: rest is "Msg,a,b" and name is Msg; the loop checks "a" with
            // args 0 and "b" with args 1, then stops at args 2 because "b" has no ','.
            std::string_view rest = c.substr(3);
            std::string_view name = before(rest, ',');
            int args = 0;
            for (std::string_view a = rest; constPos(a, ',') != std::string_view::npos; ++args) {
                a = after(a, ',');
                // A tenth argument fails the form, so at most nine are accepted.
                if (args >= 9 || !nested({before(a, ',')})) {
                    ok = false;
                    break;
                }
            }
            // The name is stored as written; finish compares it in lower case.
            if (ok && customMessages)
                customMessages->emplace_back(name);
        } else {
            const inno::Constant *k = inno::findConstant(c);
            // Constant names are matched exactly as the compiler does.
            if (!k || k->name != c || k->takesArguments)
                return "未知的常量 {" + std::string(c) + "}";
            // Constants with an onlyIn restriction pass only when the caller lists their name in
            // allowed.
            if (!k->onlyIn.empty() && std::find(allowed.begin(), allowed.end(), k->name) == allowed.end())
                return "常量 {" + std::string(c) + "} 不能用在这里";
            // A renamed constant is still accepted; only a note for a warning is collected.
            if (!k->renamedTo.empty() && renamed)
                renamed->push_back("常量 {" + k->name + "} 已改名，请改用 {" + k->renamedTo + "}");
        }
        if (!bad.empty())
            return bad;
        if (!ok)
            return "常量的格式无效: {" + std::string(c) + "}";
    }
    return {};
}

// Splits a Boolean expression into the names it uses, dropping not, and, or, parentheses, commas,
// blanks and quoted strings. With topLevelOnly, names are identifiers outside any parentheses and
// true/false are dropped too, so "IsX('a b') and not Y(1)" yields IsX and Y. Otherwise a name runs
// to the next blank or parenthesis, so "main\a or (b and c)" yields main\a, b and c.
std::vector<std::string> expressionNames(std::string_view expr, bool topLevelOnly)
{
    std::vector<std::string> out;
    int depth = 0;
    for (size_t i = 0; i < expr.size();) {
        char ch = expr[i];
        // Skips to just past the closing quote; an unclosed quote ends the scan.
        if (ch == '\'') { // a Pascal string argument
            for (++i; i < expr.size() && expr[i] != '\''; ++i) {
            }
            ++i;
            continue;
        }
        // depth matters only with topLevelOnly, where names inside an argument list are not
        // routine calls.
        if (ch == '(' || ch == ')') {
            depth += ch == '(' ? 1 : -1;
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(ch) <= ' ' || ch == ',') {
            ++i;
            continue;
        }
        size_t start = i;
        if (topLevelOnly) {
            // Characters that cannot start an identifier, operators among them, are passed one at
            // a time.
            if (!isIdentStart(ch)) {
                ++i;
                continue;
            }
            while (i < expr.size() && isIdentChar(expr[i]))
                ++i;
        } else {
            while (i < expr.size() && static_cast<unsigned char>(expr[i]) > ' ' && expr[i] != '(' && expr[i] != ')')
                ++i;
        }
        std::string word(expr.substr(start, i - start));
        // A name inside parentheses is consumed but not kept.
        if (depth > 0 && topLevelOnly)
            continue;
        if (inno::iequals(word, "not") || inno::iequals(word, "and") || inno::iequals(word, "or")
            || (topLevelOnly && (inno::iequals(word, "true") || inno::iequals(word, "false"))))
            continue;
        out.push_back(word);
    }
    return out;
}

// Reports the first constant problem on line and stops; only a line without problems yields
// renaming warnings and custom message uses. Uses keep &line, so the SourceLine must stay alive at
// the same address until finish.
void ScriptRules::constants(std::string_view text, const std::vector<std::string> &allowed, const SourceLine &line)
{
    std::vector<std::string> messages, renamed;
    std::string problem = checkConstants(text, allowed, &messages, &renamed);
    if (!problem.empty()) {
        m_sink.fail(line, problem);
        return;
    }
    for (const std::string &r : renamed)
        m_sink.warn(r, line.file, line.line);
    for (const std::string &m : messages)
        m_messageUses.push_back({m, &line, "cm"});
}

// Only directives whose table entry is marked for constants are checked, with no extra constant
// names allowed.
void ScriptRules::setupDirective(const inno::Directive &d, const std::string &value, const SourceLine &line)
{
    if (d.constants)
        constants(value, {}, line);
}

// For a key such as "en.MyMsg", "en" is kept as a language use reported under this section's name,
// and "mymsg" is the message name; a key without '.' adds no prefix use. Only [CustomMessages]
// keys become defined messages.
void ScriptRules::messageLine(const std::string &section, const std::string &key, const SourceLine &line)
{
    size_t dot = key.find('.');
    std::string name = dot == std::string::npos ? key : key.substr(dot + 1);
    if (dot != std::string::npos)
        m_prefixUses.push_back({key.substr(0, dot), &line, section});
    if (inno::iequals(section, "CustomMessages"))
        m_customMessages.insert(lower(name));
}

// Marks that the script has [Code] and records the name in each routine header, lower-cased:
// "procedure Foo(Sender: TObject);" gives "foo", and "function TForm.Bar: Boolean" gives
// "tform.bar" since dots are kept.
void ScriptRules::codeLine(const std::string &text)
{
    m_hasCode = true;
    std::string t = trimLeft(text);
    for (std::string_view kw : {"function", "procedure"}) {
        // t.size() > kw.size() keeps t[kw.size()] in range; that character must not continue the
        // word, so "functions" is no header.
        if (t.size() > kw.size() && inno::iequals(std::string_view(t).substr(0, kw.size()), kw)
            && !isIdentChar(t[kw.size()])) {
            size_t i = kw.size();
            while (i < t.size() && static_cast<unsigned char>(t[i]) <= ' ')
                ++i;
            size_t start = i;
            while (i < t.size() && (isIdentChar(t[i]) || t[i] == '.'))
                ++i;
            if (i > start)
                m_routines.insert(lower(t.substr(start, i - start)));
        }
    }
}

// Checks an entry in a fixed order: flag conflicts, table parameter rules, MinVersion and
// OnlyBelowVersion, constants, then the names it defines and uses. The first failure is reported
// and ends the call, so later checks and the recording of this entry's names do not happen.
void ScriptRules::entry(const inno::Section &section, const Params &params, const SourceLine &line)
{
    // Finds a parameter by case-insensitive name; with duplicates, the first one written wins.
    auto get = [&](std::string_view name) -> const std::string * {
        for (const auto &p : params)
            if (inno::iequals(p.first, name))
                return &p.second;
        return nullptr;
    };
    std::vector<std::string> flags;
    if (const std::string *f = get("Flags"))
        flags = splitBlanks(*f);
    auto hasFlag = [&](std::string_view f) {
        return std::any_of(flags.begin(), flags.end(), [&](const std::string &x) { return inno::iequals(x, f); });
    };

    // A conflict with an empty section applies to every section; only the first conflicting pair
    // is reported.
    for (const inno::FlagConflict &c : inno::flagConflicts()) {
        if (!c.section.empty() && !inno::iequals(c.section, section.name))
            continue;
        if (hasFlag(c.first) && hasFlag(c.second)) {
            m_sink.fail(line, "标志 \"" + c.first + "\" 和 \"" + c.second + "\" 不能同时使用");
            return;
        }
    }
    for (const inno::ParameterRule &r : inno::parameterRules()) {
        if (!inno::iequals(r.section, section.name))
            continue;
        const std::string *v = get(r.param);
        if (!v)
            continue;
        switch (r.kind) {
        case inno::ParameterRuleKind::NeedsFlag:
            if (!hasFlag(r.extra)) {
                m_sink.fail(line, "参数 " + r.param + " 需要标志 \"" + r.extra + "\"");
                return;
            }
            break;
        case inno::ParameterRuleKind::NoLeadingBackslash:
            if (!v->empty() && (*v)[0] == '\\') {
                m_sink.fail(line, "参数 " + r.param + " 不能以 \"\\\" 开头");
                return;
            }
            break;
        // Applies only when ValueType equals one of the blank-separated types in r.extra, and not
        // when the value holds a '{'. The value must be decimal with an optional leading '-', or
        // '$' and hex digits: "12", "-5" and "$FF" pass, while "$", "1.5" and "5-" fail.
        case inno::ParameterRuleKind::NumberWhenType: {
            const std::string *type = get("ValueType");
            bool numeric = false;
            for (const std::string &t : splitBlanks(r.extra))
                numeric = numeric || (type && inno::iequals(trim(*type), t));
            if (!numeric || v->find('{') != std::string::npos)
                break;
            std::string t = trim(*v);
            bool ok = !t.empty();
            size_t i = 0;
            if (ok && t[0] == '$')
                i = 1;
            ok = ok && i < t.size();
            for (; ok && i < t.size(); ++i)
                ok = t[0] == '$' ? std::isxdigit(static_cast<unsigned char>(t[i])) != 0
                                 : std::isdigit(static_cast<unsigned char>(t[i])) != 0 || (i == 0 && t[i] == '-');
            if (!ok) {
                m_sink.fail(line, "参数 " + r.param + " 的值必须是数字: \"" + *v + "\"");
                return;
            }
            break;
        }
        case inno::ParameterRuleKind::NoPathSeparator:
            if (v->find_first_of("\\/") != std::string::npos) {
                m_sink.fail(line, "参数 " + r.param + " 不能含有路径分隔符: " + *v);
                return;
            }
            break;
        }
    }
    for (const char *name : {"MinVersion", "OnlyBelowVersion"}) {
        const std::string *v = get(name);
        inno::WindowsVersion version;
        // A value holding kUnknown is left unchecked; any other value that parseWindowsVersion
        // rejects fails the entry.
        if (!v || v->find(kUnknown) != std::string::npos)
            continue;
        if (!inno::parseWindowsVersion(*v, version)) {
            m_sink.fail(line, std::string("参数 ") + name + " 的值无效: \"" + *v + "\"");
            return;
        }
        // An NT part at or below kLowestWindows only draws a warning; an NT part of 0 is not
        // compared.
        if (std::string_view(name) == "OnlyBelowVersion" && version.nt != 0 && version.nt <= inno::kLowestWindows)
            m_sink.warn("参数 OnlyBelowVersion 的 Windows 版本低于或等于 6.1，条目永远不会被跳过", line.file, line.line);
    }

    bool registryData = inno::iequals(section.name, "Registry");
    for (const auto &[name, value] : params) {
        const inno::Parameter *p = inno::findParameter(section, name);
        if (!p || !p->constants || value.find(kUnknown) != std::string::npos)
            continue;
        if (inno::iequals(section.name, "Files") && inno::iequals(name, "Source") && !hasFlag("external"))
            continue;
        // Registry ValueData may also use {olddata} and {break}, passed as allowed names.
        bool valueData = registryData && inno::iequals(name, "ValueData");
        constants(value, valueData ? std::vector<std::string>{"olddata", "break"} : std::vector<std::string>{}, line);
    }

    // Names this entry defines or refers to.
    const std::string *entryName = get("Name");
    if (inno::iequals(section.name, "Components") && entryName)
        m_components.insert(lower(*entryName));
    if (inno::iequals(section.name, "Tasks") && entryName)
        m_tasks.insert(lower(*entryName));
    // MessagesFile may list several files split by ','; each is kept with this line for finish to
    // open.
    if (inno::iequals(section.name, "Languages") && entryName) {
        m_languages.insert(lower(*entryName));
        if (const std::string *files = get("MessagesFile"))
            for (const std::string &f : split(*files, ','))
                m_messagesFiles.push_back({trim(f), &line, ""});
    }
    if (inno::iequals(section.name, "Types") && entryName) {
        m_types.insert(lower(*entryName));
        // The first iscustom type is remembered; a second one fails at its own line.
        if (hasFlag("iscustom")) {
            if (m_customType) {
                m_sink.fail(line, "只能有一个带 iscustom 标志的类型");
                return;
            }
            m_customType = &line;
        }
    }
    // Collects names used by param unless its value holds kUnknown: Components, Tasks and
    // Languages are read as expressions with names at any depth, while Types in [Components] is a
    // blank-separated list.
    auto uses = [&](const char *param, std::vector<Use> &into, bool expression) {
        if (const std::string *v = get(param))
            if (v->find(kUnknown) == std::string::npos)
                for (const std::string &n : expression ? expressionNames(*v, false) : splitBlanks(*v))
                    into.push_back({n, &line, param});
    };
    uses("Components", m_componentUses, true);
    uses("Tasks", m_taskUses, true);
    uses("Languages", m_languageUses, true);
    if (inno::iequals(section.name, "Components"))
        uses("Types", m_typeUses, false);
    // Only top-level names count, so the arguments of a called routine are not taken for routine
    // names.
    if (const std::string *check = get("Check"))
        if (check->find(kUnknown) == std::string::npos)
            for (const std::string &n : expressionNames(*check, true))
                m_routineUses.push_back({n, &line, "Check"});
    for (const char *param : {"BeforeInstall", "AfterInstall"})
        if (const std::string *v = get(param))
            if (v->find(kUnknown) == std::string::npos) {
                // The routine name is the trimmed text before any '(': "MyProc('x')" gives
                // "MyProc".
                std::string n = trim(v->substr(0, v->find('(')));
                if (!n.empty())
                    m_routineUses.push_back({n, &line, param});
            }
}

// Adds the keys of a messages file's [CustomMessages] section to the defined messages, without a
// language prefix and lower-cased; false with *why from readTextFile when the file cannot be read.
bool ScriptRules::readCustomMessages(const fs::path &path, std::string *why)
{
    std::string data;
    if (!readTextFile(path, &data, why))
        return false;
    bool inside = false;
    for (const std::string &line : split(data, '\n')) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        // Every section header sets the state, so only keys between [CustomMessages] and the next
        // header count.
        if (t[0] == '[') {
            inside = inno::iequals(t, "[CustomMessages]");
            continue;
        }
        size_t eq = t.find('=');
        if (!inside || eq == std::string::npos)
            continue;
        std::string key = trim(t.substr(0, eq));
        size_t dot = key.find('.');
        m_customMessages.insert(lower(dot == std::string::npos ? key : key.substr(dot + 1)));
    }
    return true;
}

// Resolves the stored uses in a fixed order and stops at the first failure: components, tasks,
// languages, types, language prefixes, then messages files, custom messages and routine calls.
void ScriptRules::finish(const fs::path &sourceDir, const fs::path &compilerDir)
{
    // Without a [Languages] section the compiler adds one named "default".
    if (m_languages.empty())
        m_languages.insert("default");
    // Reports the first name of list missing from known and returns false; names are compared
    // lower-cased.
    auto check = [&](const std::vector<Use> &list, const std::set<std::string> &known, const std::string &kind) {
        for (const Use &u : list)
            if (!known.count(lower(u.name))) {
                m_sink.fail(*u.line, "参数 " + u.what + " 引用了未定义的" + kind + ": " + u.name);
                return false;
            }
        return true;
    };
    if (!check(m_componentUses, m_components, "组件") || !check(m_taskUses, m_tasks, "任务")
        || !check(m_languageUses, m_languages, "语言") || !check(m_typeUses, m_types, "类型"))
        return;
    for (const Use &u : m_prefixUses)
        if (!m_languages.count(lower(u.name))) {
            m_sink.fail(*u.line, "[" + u.what + "] 段的前缀引用了未定义的语言: " + u.name);
            return;
        }
    // Messages files first: they exist, and their [CustomMessages] count too.
    if (m_messagesFiles.empty())
        m_messagesFiles.push_back({"compiler:Default.isl", nullptr, ""});
    // Empty names and names holding kUnknown are skipped.
    for (const Use &u : m_messagesFiles) {
        if (u.name.empty() || u.name.find(kUnknown) != std::string::npos)
            continue;
        std::string name = u.name;
        fs::path base = sourceDir;
        // "compiler:" is 9 characters long, so "compiler:Default.isl" becomes Default.isl looked
        // up under compilerDir.
        if (startsWithI(name, "compiler:")) {
            base = compilerDir;
            name = name.substr(9);
        }
        fs::path path = findPath(name, base);
        std::error_code ec;
        // A missing file of the script's own fails at its line. A missing compiler: file is only
        // warned about, and the default entry, having no line, not even that; both then turn off
        // custom message checking.
        if (!fs::is_regular_file(path, ec)) {
            // The compiler's own folder may lack the language files (no Inno
            // Setup package installed): that is not the script's fault.
            bool ours = !startsWithI(u.name, "compiler:");
            if (u.line && ours) {
                m_sink.fail(*u.line, "找不到消息文件 \"" + u.name + "\"");
                return;
            }
            if (u.line)
                m_sink.warn("编译器文件夹中没有消息文件 \"" + u.name + "\"，{cm:...} 不作检查", u.line->file, u.line->line);
            m_unknownMessages = true;
            continue;
        }
        std::string why;
        if (!readCustomMessages(path, &why)) {
            if (u.line) {
                m_sink.fail(*u.line, "无法读取消息文件 \"" + u.name + "\": " + why);
                return;
            }
            m_sink.warn("无法读取消息文件 \"" + u.name + "\"（" + why + "），{cm:...} 不作检查", 0, 0);
            m_unknownMessages = true;
        }
    }
    // Once any messages file was not read, no {cm:...} use is checked, since its definition may
    // live there.
    for (const Use &u : m_messageUses)
        if (!m_unknownMessages && !m_customMessages.count(lower(u.name))) {
            m_sink.fail(*u.line, "没有定义自定义消息 \"" + u.name + "\"（{cm:" + u.name + "}）");
            return;
        }
    // Without any [Code] the routine may live in a file not at hand; only a
    // script that has [Code] is held to it.
    for (const Use &u : m_routineUses)
        if (m_hasCode && !m_routines.count(lower(u.name)) && !inno::isSupportFunction(u.name)) {
            m_sink.fail(*u.line, "参数 " + u.what + " 调用的 " + u.name + " 在 [Code] 段中没有定义");
            return;
        }
}

} // namespace checkc
