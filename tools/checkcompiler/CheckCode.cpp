/*
 * Checks the lines of the [Code] sections without compiling them, using one CodeParser in two
 * stages. tokenize turns the lines into tokens (keywords and identifiers as lower-case views into
 * one shared lower-case copy, plus strings, numbers and symbols), dropping comments and every
 * {$IF...} branch after the first. parse runs only if tokenizing reported nothing; it walks
 * routine headers, declaration sections and begin..end blocks and collects each identifier
 * followed by "(" as a call. It stops after the step that reports the first problem, and the
 * collected calls are checked last against declared names, support functions and type-cast names.
 */
#include "CheckCode.h"

#include "InnoLanguage.h"

#include "CheckPreprocessor.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace checkc {

namespace {

// Key is a word found by isKeyword; every other word, including type names and directives such as
// external, is Ident.
enum class Tok { Ident, Key, Number, String, Symbol };

struct Token {
    Tok kind;
    std::string_view text;     // lower case (symbols as they are); empty for strings and numbers
    std::string_view original; // as written, in the line's text
    // Source line the token came from; every problem is reported at a token's line.
    const SourceLine *line;
};

// Any byte with the high bit set counts as a letter, so names written in UTF-8 are read as one
// identifier.
bool identStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80); }
bool identChar(char c) { return identStart(c) || (c >= '0' && c <= '9'); }

bool isKeyword(std::string_view w)
{
    static const std::unordered_set<std::string_view> keys = {
        "and", "array", "as", "begin", "case", "class", "const", "constructor", "destructor", "div", "do", "downto",
        "else", "end", "except", "export", "finally", "for", "forward", "function", "goto", "if", "in", "inherited",
        "interface", "is", "label", "mod", "nil", "not", "object", "of", "or", "out", "packed", "procedure", "program",
        "property", "raise", "record", "repeat", "set", "shl", "shr", "then", "to", "try", "type", "until", "uses",
        "var", "while", "with", "xor"};
    // Lookup expects the lower-case text, so "BEGIN" must be lowered before it matches.
    return keys.count(w) > 0;
}

// Names that look like calls but are type casts: Integer(x), TNewButton(Sender).
bool isTypeName(std::string_view original, std::string_view key)
{
    // Delphi-style type names: "TNewButton" and "PChar" pass, "Tab" does not (second letter lower
    // case) and a lone "T" does not.
    if (original.size() > 1 && (original[0] == 'T' || original[0] == 'P') && original[1] >= 'A' && original[1] <= 'Z')
        return true;
    static const std::unordered_set<std::string_view> types = {
        "integer", "cardinal", "byte", "word", "longint", "longword", "int64", "uint64", "shortint", "smallint",
        "char", "string", "ansistring", "widestring", "unicodestring", "ansichar", "widechar", "boolean", "longbool",
        "wordbool", "bytebool", "extended", "double", "single", "real", "currency", "variant", "pchar", "pansichar",
        "pwidechar", "dword", "uint", "bool", "long", "ulong", "handle", "hwnd", "hkey", "hinstance", "hmodule",
        "nativeint", "nativeuint", "int_ptr", "uint_ptr", "long_ptr", "ulong_ptr", "dword_ptr", "lresult", "wparam",
        "lparam", "size_t", "ssize_t", "colorref", "exception"};
    // Otherwise the lower-case key must be one of the built-in or common Windows type names.
    return types.count(key) > 0;
}

// Event functions Setup calls by name: function or procedure, the result
// type and the number of parameters it hands over.
struct EventRule {
    // Lower case, because checkEvent compares it with the routine name after lowering it.
    const char *name;
    const char *result; // "" for a procedure
    // Compared with the number of parameter names, not groups: "A, B: Integer" counts as two.
    int params;
};
const EventRule kEvents[] = {
    {"initializesetup", "boolean", 0}, {"deinitializesetup", "", 0}, {"curstepchanged", "", 1},
    {"nextbuttonclick", "boolean", 1}, {"backbuttonclick", "boolean", 1}, {"cancelbuttonclick", "", 3},
    {"shouldskippage", "boolean", 1}, {"curpagechanged", "", 1}, {"checkpassword", "boolean", 1},
    {"needrestart", "boolean", 0}, {"registerpreviousdata", "", 1}, {"checkserial", "boolean", 1},
    {"initializewizard", "", 0}, {"registerextracloseapplicationsresources", "", 0},
    {"curinstallprogresschanged", "", 2}, {"updatereadymemo", "string", 8}, {"getcustomsetupexitcode", "integer", 0},
    {"preparetoinstall", "string", 1}, {"initializeuninstall", "boolean", 0}, {"deinitializeuninstall", "", 0},
    {"curuninstallstepchanged", "", 1}, {"uninstallneedrestart", "boolean", 0},
    {"initializeuninstallprogressform", "", 0}};

// Single-use parser over lines it only references, so the caller's vector and SourceLines must
// outlive it; token views point into m_lower and into those lines' text.
class CodeParser {
public:
    explicit CodeParser(const std::vector<const SourceLine *> &lines) : m_lines(lines) {}

    CodeCheck run()
    {
        tokenize();
        if (m_result.problems.empty())
            parse();
        // The result is moved out, so run is meant to be called once per parser.
        return std::move(m_result);
    }

private:
    void problem(const SourceLine *at, std::string msg) { m_result.problems.push_back({at, std::move(msg)}); }

    void tokenize()
    {
        // One lower-case copy of the whole text: tokens point into it, so
        // reading [Code] allocates nothing per token.
        size_t total = 0;
        for (const SourceLine *l : m_lines)
            total += l->text.size();
        // Reserving the exact total means appending each line never reallocates m_lower, so
        // string_views taken by low() on earlier lines stay valid.
        m_lower.reserve(total);
        // A comment left open at the end of a line carries over to the next, so a brace comment
        // may span lines.
        enum { None, Brace, Paren } open = None;
        const SourceLine *openAt = nullptr;
        for (const SourceLine *l : m_lines) {
            const std::string &s = l->text;
            const size_t base = m_lower.size();
            for (char c : s)
                m_lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            // View of this line's columns in the lower-case copy; base is where the line begins in
            // m_lower.
            auto low = [&](size_t from, size_t len) { return std::string_view(m_lower).substr(base + from, len); };
            size_t i = 0;
            while (i < s.size()) {
                if (open != None) {
                    // Only the closer of the open kind ends it: "*)" inside a brace comment does
                    // nothing, and neither does "}" inside "(*".
                    size_t e = s.find(open == Brace ? "}" : "*)", i);
                    if (e == std::string::npos) {
                        i = s.size();
                        break;
                    }
                    i = e + (open == Brace ? 1 : 2);
                    open = None;
                    continue;
                }
                char c = s[i];
                // Spaces and control bytes are skipped; the cast keeps UTF-8 bytes, which are
                // negative as char, out of this branch.
                if (static_cast<unsigned char>(c) <= 32) {
                    ++i;
                } else if (c == '{' || s.compare(i, 2, "(*") == 0) {
                    // Only the brace form is read as a directive; it is then skipped like any
                    // brace comment, so its rest never becomes tokens.
                    if (s.compare(i, 2, "{$") == 0)
                        conditional(low(i + 2, s.size() - i - 2));
                    open = c == '{' ? Brace : Paren;
                    openAt = l;
                    i += c == '{' ? 1 : 2;
                } else if (s.compare(i, 2, "//") == 0) {
                    // A line comment ends the line's tokens.
                    break;
                } else if (c == '\'' || c == '"') {
                    size_t e = i + 1;
                    // A doubled quote is an escaped quote, so 'it''s' is one token; a string must
                    // close on its own line.
                    for (;; ++e) {
                        if (e >= s.size()) {
                            problem(l, "字符串没有结束（缺少右引号 " + std::string(1, c) + "）");
                            // Returning at once leaves the problem list non-empty, so run never
                            // calls parse.
                            return;
                        }
                        if (s[e] == c) {
                            if (e + 1 < s.size() && s[e + 1] == c) {
                                ++e;
                                continue;
                            }
                            break;
                        }
                    }
                    // Text stays empty for strings, so no keyword or symbol test can ever match a
                    // string's contents.
                    push({Tok::String, {}, std::string_view(s).substr(i, e + 1 - i), l});
                    i = e + 1;
                } else if (identStart(c)) {
                    size_t e = i;
                    while (e < s.size() && identChar(s[e]))
                        ++e;
                    std::string_view key = low(i, e - i);
                    push({isKeyword(key) ? Tok::Key : Tok::Ident, key, std::string_view(s).substr(i, e - i), l});
                    i = e;
                } else if ((c >= '0' && c <= '9') || c == '$' || c == '#') {
                    size_t e = i + 1;
                    // Hex ($FF), character codes (#13) and reals are one token, but it stops
                    // before "..": "1..10" gives Number 1, Symbol "..", Number 10.
                    while (e < s.size() && (identChar(s[e]) || s[e] == '$' || s[e] == '.')
                           && s.compare(e, 2, "..") != 0)
                        ++e;
                    push({Tok::Number, {}, std::string_view(s).substr(i, e - i), l});
                    i = e;
                } else {
                    // Two-character operators become one token; every other byte is a
                    // one-character symbol, kept as written.
                    static const char *pairs[] = {":=", "<=", ">=", "<>", ".."};
                    size_t len = 1;
                    for (const char *p : pairs)
                        if (s.compare(i, 2, p) == 0)
                            len = 2;
                    push({Tok::Symbol, low(i, len), std::string_view(s).substr(i, len), l});
                    i += len;
                }
            }
        }
        if (open != None)
            problem(openAt, std::string("注释没有结束（缺少 ") + (open == Brace ? "}" : "*)") + "）");
    }

    // {$IFDEF}/{$ELSE}/{$ENDIF}: the first branch is read, the others are
    // left out, so two spellings of one routine are not taken for a duplicate.
    void conditional(std::string_view directive)
    {
        // The word is the run of lower-case letters after "{$", so "{$IFDEF X}" yields "ifdef"
        // because the text arrives already lowered.
        size_t e = 0;
        while (e < directive.size() && directive[e] >= 'a' && directive[e] <= 'z')
            ++e;
        std::string_view word = directive.substr(0, e);
        // Each opening pushes false (its first branch is kept), an else or elseif marks the
        // innermost level as left out, and an end pops it; an else or end with nothing open is
        // ignored.
        if (word == "ifdef" || word == "ifndef" || word == "if" || word == "ifopt")
            m_skip.push_back(false);
        else if ((word == "else" || word == "elseif") && !m_skip.empty())
            m_skip.back() = true;
        else if ((word == "endif" || word == "ifend") && !m_skip.empty())
            m_skip.pop_back();
    }
    void push(Token t)
    {
        // A token is dropped if any enclosing level is left out, so a kept branch nested inside a
        // skipped one is dropped too.
        if (std::find(m_skip.begin(), m_skip.end(), true) == m_skip.end())
            m_tokens.push_back(t);
    }

    const Token *at(size_t i) const { return i < m_tokens.size() ? &m_tokens[i] : nullptr; }
    // With i at 0, i - 1 wraps to the largest size_t and fails the bound check, so is(i - 1, ...)
    // is false at the first token.
    bool is(size_t i, std::string_view text) const { return i < m_tokens.size() && m_tokens[i].text == text; }
    // Past the last token, problems fall back to the last non-blank line.
    const SourceLine *lineAt(size_t i) const { return i < m_tokens.size() ? m_tokens[i].line : lastLine(); }
    // Where the compiler notices that the code ended too early.
    const SourceLine *lastLine() const
    {
        for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
            if (!trim((*it)->text).empty())
                return *it;
        // All lines blank: the last line. m_lines is never empty here because checkCode returns
        // early for no lines.
        return m_lines.back();
    }

    void declare(size_t from, size_t to)
    {
        // Every identifier in the range goes in, type names included; the set is only used to
        // accept calls, and it is not scoped to a routine.
        for (size_t k = from; k < to && k < m_tokens.size(); ++k)
            if (m_tokens[k].kind == Tok::Ident)
                m_declared.insert(m_tokens[k].text);

    }

    // var/const/type/label sections: names declared up to the next section,
    // routine or block. Records and classes close with their own end.
    size_t declarations(size_t i)
    {
        size_t start = i;
        int nest = 0;
        for (; i < m_tokens.size(); ++i) {
            std::string_view t = m_tokens[i].text;
            // Record, class and interface bodies end with their own end, which must not end the
            // section.
            if (t == "record" || t == "class" || t == "interface")
                ++nest;
            else if (t == "end" && nest > 0)
                --nest;
            else if (nest == 0 && (t == "begin" || t == "function" || t == "procedure") && !is(i - 1, "=")
                     && !is(i - 1, ":"))
                break;
        }
        // When called from routine, start is the section keyword itself; it is a Key, so declare
        // skips it.
        declare(start, i);
        return i;
    }

    // A begin..end block from i (at "begin"); returns the index after its end.
    size_t block(size_t i, std::vector<size_t> &calls)
    {
        std::vector<std::string_view> open;
        for (; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens[i];
            if (t.kind == Tok::Key) {
                // Each of these is closed by end, except repeat, which only until closes.
                if (t.text == "begin" || t.text == "case" || t.text == "try" || t.text == "repeat" || t.text == "record") {
                    open.push_back(t.text);
                } else if (t.text == "end" || t.text == "until") {
                    std::string_view want = t.text == "until" ? "repeat" : "";
                    // Rejected: an end when nothing is open or the innermost open word is repeat,
                    // and an until when the innermost is not repeat. For "begin repeat x; until y;
                    // end", until pops repeat, end pops begin, and the index after end is
                    // returned.
                    if (open.empty() || (want.empty() ? open.back() == "repeat" : open.back() != "repeat")) {
                        problem(t.line, t.text == "until" ? "until 没有对应的 repeat" : "end 前缺少 until（repeat 没有结束）");
                        // Returning the token count makes every caller's loop stop.
                        return m_tokens.size();
                    }
                    open.pop_back();
                    if (open.empty())
                        return i + 1;
                } else if (t.text == "function" || t.text == "procedure") {
                    // Routines cannot be nested in statements, so a routine keyword here means an
                    // earlier begin was never closed.
                    problem(t.line, "缺少 end：前面的 begin 没有结束，" + std::string(t.original) + " 不能写在语句中");
                    return m_tokens.size();
                }
            } else if (t.kind == Tok::Ident && is(i + 1, "(") && !is(i - 1, ".") && !is(i - 1, "@")) {
                calls.push_back(i);
            }
        }
        problem(lastLine(), "缺少 end：第 " + std::to_string(m_blockStart) + " 行开始的块没有结束");
        return m_tokens.size();
    }

    void routine(size_t &i, std::vector<size_t> &calls)
    {
        // Entered with i at "function" or "procedure"; leaves i after the routine, or at the token
        // count after a fatal header problem.
        const Token &kw = m_tokens[i];
        CodeRoutine r;
        r.function = kw.text == "function";
        r.line = kw.line;
        ++i;
        if (!at(i) || at(i)->kind != Tok::Ident) {
            problem(lineAt(i), std::string(kw.original) + " 后缺少名称");
            i = m_tokens.size();
            return;
        }
        r.name = std::string(at(i)->original);
        const size_t nameAt = i;
        ++i;
        if (is(i, "(")) {
            size_t close = i + 1;
            int depth = 1;
            // The loop leaves close one past the matching ")", so parameter tokens run from i + 1
            // to close - 2.
            for (; close < m_tokens.size() && depth > 0; ++close)
                depth += is(close, "(") ? 1 : is(close, ")") ? -1 : 0;
            if (depth > 0) {
                problem(kw.line, r.name + " 的参数表缺少右括号 )");
                i = m_tokens.size();
                return;
            }
            declare(i + 1, close - 1);
            // "const A, B: String; var C: Integer" -> one entry per name
            std::string group;
            std::vector<std::string> names;
            auto flush = [&]() {
                std::string type;
                size_t colon = group.find(':');
                if (colon != std::string::npos)
                    type = trim(group.substr(colon + 1));
                for (const std::string &n : names)
                    r.parameters.push_back(type.empty() ? n : n + ": " + type);
                names.clear();
                group.clear();
            };
            bool inType = false;
            for (size_t k = i + 1; k + 1 < close; ++k) {
                const Token &p = m_tokens[k];
                if (p.text == ";") {
                    flush();
                    inType = false;
                } else if (p.text == ":") {
                    inType = true;
                    group += ":";
                } else if (!inType && p.kind == Tok::Ident) {
                    names.push_back(std::string(p.original));
                } else if (inType) {
                    // inType is only set after ":" has been appended, so group is never empty
                    // here; type words are joined by spaces, as in "array of String".
                    group += (group.back() == ':' ? "" : " ") + std::string(p.original);
                }
            }
            flush();
            i = close;
        }
        if (is(i, ":")) {
            if (!r.function)
                problem(kw.line, "过程 " + r.name + " 不能有返回类型（需要返回值请写成 function）");
            ++i;
            if (at(i) && (at(i)->kind == Tok::Ident || at(i)->text == "array")) {
                // Only the first word is kept as the return type; the rest up to ";" is skipped.
                r.returnType = std::string(at(i)->original);
                while (at(i) && !is(i, ";"))
                    ++i;
            }
        } else if (r.function) {
            problem(kw.line, "函数 " + r.name + " 缺少返回类型（\": 类型\"）");
        }
        if (!is(i, ";")) {
            problem(lineAt(i), r.name + " 的声明后缺少分号 ;");
            i = m_tokens.size();
            return;
        }
        ++i;
        bool body = true;
        while (at(i) && at(i)->kind == Tok::Ident
               && (at(i)->text == "external" || at(i)->text == "stdcall" || at(i)->text == "cdecl"
                   || at(i)->text == "pascal" || at(i)->text == "register" || at(i)->text == "delayload"
                   || at(i)->text == "loadwithalteredsearchpath" || at(i)->text == "safecall")) {
            // Any external directive means the routine has no body here; each directive is skipped
            // up to and past its ";".
            body = body && at(i)->text != "external";
            while (at(i) && !is(i, ";"))
                ++i;
            ++i;
        }
        if (is(i, "forward")) {
            body = false;
            i += is(i + 1, ";") ? 2 : 1;
        }
        checkEvent(r);
        // The lower-case key makes names that differ only in case count as the same routine.
        std::string_view key = at(nameAt)->text;
        // Only bodies are compared, so a forward or external declaration followed by the full
        // routine is not a duplicate.
        if (body && m_withBody.count(key))
            problem(kw.line, "重复定义的过程或函数: " + r.name);
        if (body)
            m_withBody.insert(key);
        m_declared.insert(key);
        m_result.routines.push_back(r);
        if (!body)
            return;
        // Local sections are read straight from their keyword; their names join the one
        // script-wide declared set.
        if (is(i, "var") || is(i, "const") || is(i, "type") || is(i, "label"))
            i = declarations(i);
        if (!is(i, "begin")) {
            problem(lineAt(i), r.name + " 缺少 begin");
            i = m_tokens.size();
            return;
        }
        // Remembered so that a block running off the end can name the line where it began.
        m_blockStart = lineAt(i)->line;
        i = block(i, calls);
        // Only asked for when the block closed without a problem, so one fault is not reported
        // twice.
        if (m_result.problems.empty() && !is(i, ";"))
            problem(lineAt(i), r.name + " 的 end 后缺少分号 ;");
        ++i;
    }

    void checkEvent(const CodeRoutine &r)
    {
        // Only routines whose lowered name is in kEvents are checked. For "function
        // InitializeSetup(): Boolean;" the result is boolean and there are no parameters, so it
        // passes; a procedure of that name fails, because its function flag does not match a
        // non-empty result.
        std::string key = lower(r.name);
        for (const EventRule &e : kEvents) {
            if (key != e.name)
                continue;
            std::string want = e.result;
            std::string got = lower(r.returnType);
            // LongInt is accepted wherever an event returns Integer.
            if (got == "longint")
                got = "integer";
            bool ok = r.function == !want.empty() && got == want && static_cast<int>(r.parameters.size()) == e.params;
            if (!ok)
                problem(r.line, "事件函数 " + r.name + " 的声明不对：应为 "
                                    + std::string(want.empty() ? "procedure" : "function") + "，"
                                    + std::to_string(e.params) + " 个参数" + (want.empty() ? "" : "，返回 " + want));
        }
    }

    void parse()
    {
        std::vector<size_t> calls;
        size_t i = 0;
        // Top level of [Code]: routines, declaration sections, the main block, attributes, program
        // and uses headers and stray semicolons; anything else is a problem.
        while (i < m_tokens.size() && m_result.problems.empty()) {
            const Token &t = m_tokens[i];
            if (t.text == "function" || t.text == "procedure") {
                routine(i, calls);
            } else if (t.text == "var" || t.text == "const" || t.text == "type" || t.text == "label") {
                i = declarations(i + 1);
            } else if (t.text == "begin") {
                // The main block: "begin end."
                m_blockStart = t.line->line;
                i = block(i, calls);
                if (m_result.problems.empty() && !is(i, "."))
                    problem(lineAt(i), "主程序块的 end 后应为句点 .");
                ++i;
            } else if (t.text == "<") {
                // An attribute such as <event('InitializeWizard')>.
                while (i < m_tokens.size() && !is(i, ">"))
                    ++i;
                ++i;
            } else if (t.text == "program" || t.text == "uses") {
                while (i < m_tokens.size() && !is(i, ";"))
                    ++i;
                ++i;
            } else if (t.text == ";") {
                ++i;
            } else {
                problem(t.line, t.text == "end" ? "多余的 end（没有对应的 begin）"
                                                : "[Code] 段中不能在这里出现 \"" + std::string(t.original)
                                                      + "\"：语句要写在 begin 和 end 之间");
            }
        }
        if (!m_result.problems.empty())
            return;
        // Checked only after the whole script has been read, so a call to a routine defined
        // further down still counts as declared; only the first unknown call is reported.
        for (size_t c : calls) {
            const Token &t = m_tokens[c];
            if (m_declared.count(t.text) || isCodeSupportFunction(t.text) || isTypeName(t.original, t.text)
                || hasUnknown(t.original)) // a name the preprocessor could not give
                continue;
            problem(t.line, "未知的过程或函数: " + std::string(t.original) + "（脚本中没有定义它，它也不是支持函数）");
            return;
        }
    }

    const std::vector<const SourceLine *> &m_lines;
    std::vector<Token> m_tokens;
    std::string m_lower;                             // the whole text in lower case
    // Stack with one entry per open {$IF...}; true while that level is in a branch left out.
    std::vector<bool> m_skip;                        // per open {$IF...}: in a branch left out
    std::unordered_set<std::string_view> m_declared; // views into m_lower
    std::unordered_set<std::string_view> m_withBody; // routines that have a body (a forward one may come first)
    int m_blockStart = 0;             // line of the block being read
    CodeCheck m_result;
};

} // namespace

const CodeRoutine *CodeCheck::find(std::string_view name) const
{
    // Case-insensitive; the first routine of that name wins, so a forward declaration is found
    // before its body.
    for (const CodeRoutine &r : routines)
        if (iequals(r.name, name))
            return &r;
    return nullptr;
}

CodeCheck checkCode(const std::vector<const SourceLine *> &lines)
{
    // No [Code] lines: no routines and no problems, and the parser is never built.
    if (lines.empty())
        return {};
    return CodeParser(lines).run();
}

bool isCodeSupportFunction(std::string_view name)
{
    return inno::isSupportFunction(name);
}

} // namespace checkc
