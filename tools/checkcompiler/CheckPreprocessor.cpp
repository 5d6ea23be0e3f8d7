/*
 * Runs a checking version of the script preprocessor over a script's lines. processFile walks each
 * line, joins continued lines and hands "#" lines to directive. It expands inline marks through
 * expandInline and emits every other active line through emitLine, tagged with whether any
 * enclosing condition was unknown. ExprEval is a recursive-descent evaluator that reads and writes
 * the Preprocessor's macro table and calls back into it for #sub bodies, budget checks and
 * warnings. What cannot be worked out here becomes an unknown value rather than an error: evaluate
 * turns an Unknowable into unknown, an unevaluable condition counts as true, and m_incomplete
 * records that a skipped part might have defined names, while real mistakes throw CompileError
 * with file and line.
 */
#include "CheckPreprocessor.h"

#include "CheckFiles.h"

#include <cstdlib>
#include <limits>
#include <sstream>
#include <system_error>

namespace checkc {

namespace {

// The Inno Setup version whose preprocessor this one stands in for.
constexpr int64_t kVerMajor = 6, kVerMinor = 4, kVerRelease = 1;

// Packs the low byte of each argument into one 32-bit number, a highest; e.g. encodeVer(1, 2, 3,
// 4) gives 0x01020304, which DecodeVer with three digits turns back into "1.2.3".
int64_t encodeVer(int64_t a, int64_t b, int64_t c, int64_t d)
{
    return ((a & 0xFF) << 24) | ((b & 0xFF) << 16) | ((c & 0xFF) << 8) | (d & 0xFF);
}

// Four 16-bit parts in one 64-bit value: bits, not arithmetic, so the top
// part may set the sign.
int64_t packParts(uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
    // Example: packParts(1, 2, 3, 4) gives 0x0001000200030004; a part above 0xFFFF keeps only its
    // low 16 bits.
    return static_cast<int64_t>(((a & 0xFFFF) << 48) | ((b & 0xFFFF) << 32) | ((c & 0xFFFF) << 16) | (d & 0xFFFF));
}

// ASCII letters and underscore only; bytes of UTF-8 text never start or continue a name.
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// Thrown for anything the checker cannot compute or parse; evaluate catches it and answers an
// unknown value with why as the reason, unlike CompileError, which stops the whole run.
struct Unknowable {
    std::string why;
};

// Nesting the evaluator follows by recursion (parentheses, calls, ?:, unary
// operators). Far beyond any real script, and far below what overflows the
// stack of the thread the build runs on.
constexpr int kMaxExpressionDepth = 64;

// The functions of the preprocessor and of its built-in include file. A call
// of any other name that the script does not define is an error.
bool isPreprocessorFunction(const std::string &key)
{
    // All names are lower case, so callers must pass a key already lowered.
    static const char *names[] = {
        "typeof", "typeof2", "dimof", "encodever", "decodever", "int", "str", "fileexists", "direxists", "getenv",
        "readenv", "len", "pos", "rpos", "copy", "lowercase", "uppercase", "sametext", "samestr", "yesno", "isdirset",
        "setupsetting", "iswin64", "getversionnumbersstring", "comparepackedversion", "samepackedversion",
        "strtoversion", "versiontostr", "packversionnumbers", "packversioncomponents", "unpackversionnumbers",
        "unpackversioncomponents", "getversionnumbers", "getversioncomponents", "getpackedversion",
        "getstringfileinfo", "getfilecompanystring", "getfiledescriptionstring", "getfileversionstring",
        "getfilecopyrightstring", "getfileoriginalfilenamestring", "getfileproductversionstring", "is64bitpeimage",
        "forcedirectories", "filesize", "readini", "writeini", "readreg", "exec", "execandgetfirstline",
        "savetofile", "find", "setsetupsetting", "entrycount", "deletefile", "deletefilenow", "copyfile",
        "findfirst", "findnext", "findclose", "findgetfilename", "fileopen", "fileread", "filereset", "fileeof",
        "fileclose", "savestringtofile", "getdatetimestring", "getfiledatetimestring", "getmd5ofstring",
        "getmd5ofunicodestring", "getmd5offile", "getsha1ofstring", "getsha1ofunicodestring", "getsha1offile",
        "getsha256ofstring", "getsha256ofunicodestring", "getsha256offile", "format", "trim", "stringchange",
        "addquotes", "findsection", "findsectionend", "findcode", "extractfilepath", "extractfiledir",
        "extractfileext", "extractfilename", "changefileext", "removefileext", "addbackslash",
        "removebackslashunlessroot", "delete", "insert", "power", "min", "max", "message", "warning", "error",
        "emitlanguagessection", "filegetdatetime", "now", "datetimetodate", "datetimetotime", "deletetofirstperiod",
        "findnextsection", "warnrenamedversion", "getfilecompany", "getfiledescription", "getfilecopyright",
        "getfileoriginalfilename", "getfileproductversion", "removebackslash", "parseversion", "getfileversion"};
    // A plain linear scan over the table; the first exact match answers true.
    for (const char *n : names)
        if (key == n)
            return true;
    return false;
}

// Constants of the built-in include file whose values the checker does not
// carry (registry roots, show-window and search flags, file attributes...).
bool isBuiltinConstant(const std::string &key)
{
    // rfind(p, 0) == 0 tests for a prefix, so "hkey_local_machine" or "sw_hide" match here without
    // being listed.
    static const char *prefixes[] = {"type_", "hkey_", "sw_", "find_"};
    for (const char *p : prefixes)
        if (key.rfind(p, 0) == 0)
            return true;
    static const char *names[] = {"hkcr", "hkcu", "hklm", "hku", "hkcc", "fareadonly", "fahidden", "fasysfile",
                                  "favolumeid", "fadirectory", "faarchive", "fasymlink", "faanyfile",
                                  "company_name", "file_description", "file_version", "internal_name",
                                  "legal_copyright", "original_filename", "product_name", "product_version",
                                  "syspath", "__include__"};
    // A registry root with a 32 or 64 suffix is matched on its stem: "hkcu64" is looked up as
    // "hkcu". The size test keeps the bare "hk" from being cut.
    std::string base = key;
    if (base.size() > 2 && base.rfind("hk", 0) == 0 && (base.ends_with("32") || base.ends_with("64")))
        base.resize(base.size() - 2);
    // Only when the stripped name misses the list do the option patterns apply; their fixed
    // lengths allow exactly one character between prefix and closing underscores, so "__opt_x__"
    // (9 bytes) matches and "__opt_xy__" does not.
    for (const char *n : names)
        if (base == n)
            return true;
    // __OPT_X__ and __POPT_X__
    return (key.size() == 9 && key.rfind("__opt_", 0) == 0 && key.ends_with("__"))
           || (key.size() == 10 && key.rfind("__popt_", 0) == 0 && key.ends_with("__"));
}

} // namespace

// The text a value contributes to output or to string joins: integers in decimal, unknown as the
// kUnknown marker, and any other kind, such as void, as empty text.
std::string Value::text() const
{
    switch (kind) {
    case Int: return std::to_string(i);
    case Str: return s;
    case Unknown: return std::string(kUnknown);
    default: return {};
    }
}

// Expression evaluator over the preprocessor's macros.
class ExprEval {
public:
    // m_s is kept by reference, so the evaluator must not outlive the string it was given;
    // evaluate creates and uses both within one call.
    ExprEval(Preprocessor &pp, const std::string &src, int file, int line)
        : m_pp(pp), m_s(src), m_file(file), m_line(line) {}

    // Parses the whole text as a comma expression; any text left over, as in "1 2", makes the
    // expression unparsable rather than silently ignoring the tail.
    Value run()
    {
        Value v = comma();
        skipBlanks();
        if (m_p < m_s.size())
            throw Unknowable{"无法解析的表达式: " + m_s};
        return v;
    }

private:
    // Counts one level of recursion; too deep is an error at the line, since
    // going on would overflow the stack.
    struct DepthGuard {
        // Each nesting level also counts as a preprocessor step, so a long expression is subject
        // to the time limit. The manual decrement before throwing is needed because a destructor
        // never runs for an object whose constructor threw.
        explicit DepthGuard(ExprEval &e) : m_e(e)
        {
            m_e.m_pp.tick();
            if (++m_e.m_depth > kMaxExpressionDepth) {
                --m_e.m_depth;
                throw CompileError("表达式嵌套过深（超过 " + std::to_string(kMaxExpressionDepth) + " 层）", m_e.m_file,
                                   m_e.m_line);
            }
        }
        // Pairs with the increment above so leaving a level by return or by exception restores the
        // depth.
        ~DepthGuard() { --m_e.m_depth; }
        ExprEval &m_e;
    };

    void skipBlanks()
    {
        for (;;) {
            while (m_p < m_s.size() && static_cast<unsigned char>(m_s[m_p]) <= 32)
                ++m_p;
            if (m_s.compare(m_p, 2, "/*") == 0) {
                size_t e = m_s.find("*/", m_p + 2);
                m_p = e == std::string::npos ? m_s.size() : e + 2;
                continue;
            }
            // A trailing "; comment" ends the expression.
            if (m_p < m_s.size() && m_s[m_p] == ';') {
                m_p = m_s.size();
            }
            return;
        }
    }
    // Also moves past blanks and comments before testing, so every operator test leaves m_p at the
    // next token even when it answers false.
    bool peek(std::string_view op)
    {
        skipBlanks();
        return m_s.compare(m_p, op.size(), op) == 0;
    }
    // Consumes op only when it is next; callers that must reject a longer operator, such as "|"
    // against "||", test with peek first.
    bool accept(std::string_view op)
    {
        if (!peek(op))
            return false;
        m_p += op.size();
        return true;
    }
    void expect(std::string_view op)
    {
        if (!accept(op))
            throw Unknowable{"无法解析的表达式: " + m_s};
    }
    // May return an empty name when no identifier character follows; callers decide whether that
    // is an error.
    std::string ident()
    {
        skipBlanks();
        size_t b = m_p;
        while (m_p < m_s.size() && isIdentChar(m_s[m_p]))
            ++m_p;
        return m_s.substr(b, m_p - b);
    }

    // Zero and empty strings are false; unknown and void are false here, so callers check for
    // unknown before relying on this.
    static bool truthy(const Value &v)
    {
        if (v.kind == Value::Int)
            return v.i != 0;
        if (v.kind == Value::Str)
            return !v.s.empty();
        return false;
    }
    static bool anyUnknown(const Value &a, const Value &b) { return a.kind == Value::Unknown || b.kind == Value::Unknown; }

    // Every part is evaluated for its side effects and the value of the last one is kept, e.g. "x
    // = 1, x + 1" gives 2.
    Value comma()
    {
        Value v = assign();
        while (accept(","))
            v = assign();
        return v;
    }
    // Assignment is right-associative: "a = b = 3" stores 3 in b and then in a, because the right
    // side is parsed by a recursive call to assign.
    Value assign()
    {
        DepthGuard guard(*this);
        skipBlanks();
        // Saved so that a name not followed by an assignment operator is parsed again from its
        // start as an ordinary expression.
        size_t save = m_p;
        if (m_p < m_s.size() && isIdentStart(m_s[m_p])) {
            std::string name = ident();
            skipBlanks();
            // "<<=" and ">>=" are tested before the two-character operators; combine receives the
            // operator and uses its first character to pick the arithmetic.
            static const char *ops[] = {"<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|="};
            for (const char *op : ops) {
                if (accept(op)) {
                    Value r = assign();
                    // Inside a branch that is not taken the right side is still parsed for syntax,
                    // but nothing is stored and the answer is unknown.
                    if (m_noEval)
                        return Value::unknown();
                    // Example: with x holding 3, "x *= 4" gives 12 and stores it under the lowered
                    // name, replacing a void or unknown value just as well.
                    Value v = combine(variable(name), r, op);
                    m_pp.m_macros[lower(name)] = {v, false};
                    return v;
                }
            }
            // "==" is left for equality, so "x == 1" compares instead of assigning.
            if (peek("=") && !peek("==")) {
                ++m_p;
                Value v = assign();
                if (!m_noEval)
                    m_pp.m_macros[lower(name)] = {v, false};
                return v;
            }
        }
        // Not an assignment: the name is read again as the start of a ternary.
        m_p = save;
        return ternary();
    }
    // Both branches are always parsed so syntax errors in either are found; m_noEval decides which
    // one may have effects.
    Value ternary()
    {
        Value c = logicalOr();
        if (!accept("?"))
            return c;
        bool known = c.kind != Value::Unknown;
        bool t = truthy(c);
        // Only the chosen branch runs; with an unknown condition neither does.
        bool skipA = !known || !t, skipB = !known || t;
        // m_noEval is a counter, not a flag, so nested skipped branches restore correctly as each
        // adds and removes its own count.
        m_noEval += skipA;
        Value a = assign();
        m_noEval -= skipA;
        expect(":");
        m_noEval += skipB;
        Value b = assign();
        m_noEval -= skipB;
        // An unknown condition makes the whole result unknown even if both branches agree.
        if (!known)
            return Value::unknown();
        return t ? a : b;
    }
    // Three-valued or: a known true on either side wins, e.g. "unknown || 1" gives 1, while
    // "unknown || 0" stays unknown and "0 || 0" gives 0.
    Value logicalOr()
    {
        Value v = logicalAnd();
        while (peek("||")) {
            m_p += 2;
            // When the left side is already known true the right side is parsed but not evaluated,
            // so its calls and assignments never run.
            bool shortCut = v.kind != Value::Unknown && truthy(v);
            if (shortCut)
                ++m_noEval;
            Value r = logicalAnd();
            if (shortCut) {
                --m_noEval;
                v = Value::ofInt(1);
            } else if (r.kind != Value::Unknown && truthy(r)) {
                v = Value::ofInt(1);
            } else if (anyUnknown(v, r)) {
                v = Value::unknown();
            } else {
                v = Value::ofInt(0);
            }
        }
        return v;
    }
    // Three-valued and, mirroring logicalOr: a known false on either side gives 0, otherwise any
    // unknown side makes the result unknown.
    Value logicalAnd()
    {
        Value v = bitOr();
        while (peek("&&")) {
            m_p += 2;
            bool shortCut = v.kind != Value::Unknown && !truthy(v);
            if (shortCut)
                ++m_noEval;
            Value r = bitOr();
            if (shortCut) {
                --m_noEval;
                v = Value::ofInt(0);
            } else if (r.kind != Value::Unknown && !truthy(r)) {
                v = Value::ofInt(0);
            } else if (anyUnknown(v, r)) {
                v = Value::unknown();
            } else {
                v = Value::ofInt(1);
            }
        }
        return v;
    }
    // a op= b: "+=" also joins strings; the shifts are "<<=" and ">>=".
    Value combine(const Value &a, const Value &b, std::string_view op)
    {
        // Unlike binary "+", "+=" turns an integer side into decimal text: with s holding "v", "s
        // += 2" gives "v2".
        if (op[0] == '+' && (a.kind == Value::Str || b.kind == Value::Str) && !anyUnknown(a, b))
            return joined(str(a), str(b));
        if (op[0] == '+')
            return anyUnknown(a, b) ? Value::unknown() : Value::ofInt(add(a.i, b.i));
        return intOp(a, b, op[0]);
    }

    // Integer arithmetic is checked: a result beyond 64 bits is an error at
    // the line, never a wrapped value (or, for INT64_MIN / -1, a crash).
    [[noreturn]] void overflow(const std::string &what) const
    {
        // CompileError, not Unknowable: an overflow stops the run at this line instead of turning
        // the value into unknown.
        throw CompileError("整数运算溢出: " + what + " 的结果超出 64 位整数的范围", m_file, m_line);
    }
    [[noreturn]] void overflow(int64_t x, const char *op, int64_t y) const
    {
        overflow(std::to_string(x) + " " + op + " " + std::to_string(y));
    }
    int64_t add(int64_t x, int64_t y) const
    {
        int64_t r;
        // Uses the compiler builtin so the overflow is detected without ever performing undefined
        // signed overflow.
        if (__builtin_add_overflow(x, y, &r))
            overflow(x, "+", y);
        return r;
    }
    // a + b of two strings, within the string limits.
    Value joined(const std::string &a, const std::string &b)
    {
        // Both arguments are the combined length: the result string is new, so its whole size
        // counts toward the running total of bytes made.
        m_pp.makeString(uint64_t(a.size()) + b.size(), uint64_t(a.size()) + b.size());
        return Value::ofStr(a + b);
    }
    // out += piece, within the string limits.
    void grow(std::string &out, std::string_view piece)
    {
        // Only the appended piece counts toward the running total, while the grown string as a
        // whole must still fit the per-string limit.
        m_pp.makeString(uint64_t(out.size()) + piece.size(), piece.size());
        out += piece;
    }
    // ++ and -- on a variable: stores the new value, returns the old or the new one.
    Value step(const std::string &name, int64_t delta, bool returnNew)
    {
        // Without a variable name, as in "5++", or in a skipped branch, nothing is stored and the
        // value is unknown.
        if (name.empty() || m_noEval)
            return Value::unknown();
        Value old = variable(name);
        // Example: with x holding 5, "x++" stores 6 and returns 5, while "++x" stores 6 and
        // returns 6; a non-integer old value stores unknown.
        Value now = old.kind == Value::Int ? Value::ofInt(add(old.i, delta)) : Value::unknown();
        m_pp.m_macros[lower(name)] = {now, false};
        return returnNew ? now : old;
    }
    Value intOp(const Value &a, const Value &b, char op)
    {
        // A branch that is not taken is never used: nothing in it can fail.
        if (anyUnknown(a, b) || m_noEval)
            return Value::unknown();
        // Mixed or string operands are rejected softly, so "a" - 1 makes the line's value unknown
        // instead of failing the build.
        if (a.kind == Value::Str || b.kind == Value::Str)
            throw Unknowable{"运算符两边的类型不一致: " + m_s};
        int64_t x = a.i, y = b.i, r = 0;
        switch (op) {
        case '|': return Value::ofInt(x | y);
        case '^': return Value::ofInt(x ^ y);
        case '&': return Value::ofInt(x & y);
        case '<':
            // Shift counts outside 0 to 63 give 0 rather than invoking undefined shifts.
            if (y < 0 || y >= 64)
                return Value::ofInt(0);
            // The shift is done on the unsigned form and checked by shifting back: 1 << 62 passes,
            // but 1 << 63 gives INT64_MIN, whose shift back by 63 is -1, not 1, so it overflows.
            r = static_cast<int64_t>(static_cast<uint64_t>(x) << y);
            if ((r >> y) != x)
                overflow(x, "<<", y);
            return Value::ofInt(r);
        // Arithmetic right shift keeps the sign: -8 >> 1 gives -4.
        case '>': return Value::ofInt(y >= 0 && y < 64 ? x >> y : 0);
        case '-':
            if (__builtin_sub_overflow(x, y, &r))
                overflow(x, "-", y);
            return Value::ofInt(r);
        case '*':
            if (__builtin_mul_overflow(x, y, &r))
                overflow(x, "*", y);
            return Value::ofInt(r);
        case '/':
        case '%':
            // Division by zero is soft, so a divisor that comes from an unknown part of the script
            // does not fail the build.
            if (y == 0)
                throw Unknowable{"除数为零: " + m_s};
            // The one quotient that does not fit; its remainder is 0.
            if (x == std::numeric_limits<int64_t>::min() && y == -1) {
                if (op == '/')
                    overflow(x, "/", y);
                return Value::ofInt(0);
            }
            return Value::ofInt(op == '/' ? x / y : x % y);
        }
        return Value::unknown();
    }
    // Stops at "||" so the logical operator is left for logicalOr one level up.
    Value bitOr()
    {
        Value v = bitXor();
        while (peek("|") && !peek("||")) {
            ++m_p;
            v = intOp(v, bitXor(), '|');
        }
        return v;
    }
    Value bitXor()
    {
        Value v = bitAnd();
        while (peek("^")) {
            ++m_p;
            v = intOp(v, bitAnd(), '^');
        }
        return v;
    }
    Value bitAnd()
    {
        Value v = equality();
        while (peek("&") && !peek("&&")) {
            ++m_p;
            v = intOp(v, equality(), '&');
        }
        return v;
    }
    // <0, 0, >0; strings compare ignoring case; void is 0 or "".
    int compare(const Value &a, const Value &b)
    {
        // Only string against integer is a type error; a void side compares as 0 against an
        // integer or as "" against a string.
        bool strA = a.kind == Value::Str, strB = b.kind == Value::Str;
        if (strA || strB) {
            if ((strA && b.kind == Value::Int) || (strB && a.kind == Value::Int))
                throw Unknowable{"比较的两边类型不一致: " + m_s};
            // Both strings are lowered first, so "ABC" == "abc" gives 1 and ordering ignores case.
            std::string x = lower(a.s), y = lower(b.s);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    }
    // Left-associative: "1 == 1 == 1" compares 1 with 1 and then that result with 1.
    Value equality()
    {
        Value v = relational();
        for (;;) {
            bool eq;
            if (accept("=="))
                eq = true;
            else if (accept("!="))
                eq = false;
            else
                return v;
            Value r = relational();
            if (anyUnknown(v, r))
                v = Value::unknown();
            else
                v = Value::ofInt((compare(v, r) == 0) == eq ? 1 : 0);
        }
    }
    // An unknown side keeps the whole chain unknown, but the remaining operands are still parsed.
    Value relational()
    {
        Value v = shift();
        for (;;) {
            std::string op;
            // "<=" and ">=" are tested before "<" and ">", and "<<" or ">>" is left for shift.
            if (accept("<="))
                op = "<=";
            else if (accept(">="))
                op = ">=";
            else if (peek("<") && !peek("<<") && accept("<"))
                op = "<";
            else if (peek(">") && !peek(">>") && accept(">"))
                op = ">";
            else
                return v;
            Value r = shift();
            if (anyUnknown(v, r)) {
                v = Value::unknown();
                continue;
            }
            int c = compare(v, r);
            bool res = op == "<" ? c < 0 : op == "<=" ? c <= 0 : op == ">" ? c > 0 : c >= 0;
            v = Value::ofInt(res ? 1 : 0);
        }
    }
    // "<<=" and ">>=" are left unconsumed here, because they are assignments handled by assign.
    Value shift()
    {
        Value v = additive();
        for (;;) {
            // The shift operators reach intOp as '<' and '>', which it treats as left and right
            // shifts.
            if (peek("<<") && !peek("<<=")) {
                m_p += 2;
                v = intOp(v, additive(), '<');
            } else if (peek(">>") && !peek(">>=")) {
                m_p += 2;
                v = intOp(v, additive(), '>');
            } else {
                return v;
            }
        }
    }
    // "++" and "+=" are excluded so that postfix increments and compound assignments are not read
    // as additions.
    Value additive()
    {
        Value v = multiplicative();
        for (;;) {
            if (peek("+") && !peek("++") && !peek("+=")) {
                ++m_p;
                Value r = multiplicative();
                if (anyUnknown(v, r) || m_noEval)
                    v = Value::unknown();
                else if (v.kind == Value::Str || r.kind == Value::Str) {
                    // String plus integer is a soft type error; only two strings join and two
                    // integers add.
                    if (v.kind == Value::Int || r.kind == Value::Int)
                        throw Unknowable{"字符串与整数相加: " + m_s};
                    v = joined(v.s, r.s);
                } else {
                    v = Value::ofInt(add(v.i, r.i));
                }
            } else if (peek("-") && !peek("--") && !peek("-=")) {
                ++m_p;
                v = intOp(v, multiplicative(), '-');
            } else {
                return v;
            }
        }
    }
    // Each operator is consumed only after all longer forms are ruled out, then intOp does the
    // checked arithmetic.
    Value multiplicative()
    {
        Value v = unary();
        for (;;) {
            char op = 0;
            if (peek("*") && !peek("*="))
                op = '*';
            else if (peek("/") && !peek("/=") && !peek("/*"))
                op = '/';
            else if (peek("%") && !peek("%="))
                op = '%';
            if (!op)
                return v;
            ++m_p;
            v = intOp(v, unary(), op);
        }
    }
    // The operand of a unary operator: one level deeper.
    Value operand()
    {
        // The only other place the depth grows, so a chain like "!!!!x" or "----x" is limited as
        // well.
        DepthGuard guard(*this);
        return unary();
    }
    // Prefix operators bind tighter than any binary operator and apply right to left through
    // operand.
    Value unary()
    {
        if (accept("!")) {
            Value v = operand();
            if (v.kind == Value::Unknown)
                return v;
            return Value::ofInt(truthy(v) ? 0 : 1);
        }
        if (accept("~")) {
            Value v = operand();
            return v.kind == Value::Int ? Value::ofInt(~v.i) : Value::unknown();
        }
        // Prefix increment needs a name right after it; anything else gives step an empty name and
        // the result unknown.
        if (peek("++") || peek("--")) {
            int64_t delta = m_s[m_p] == '+' ? 1 : -1;
            m_p += 2;
            skipBlanks();
            std::string name = isIdentStart(m_s[m_p]) ? ident() : std::string();
            return step(name, delta, true);
        }
        // Negation is only defined for integers; a string or void operand gives unknown.
        if (accept("-")) {
            Value v = operand();
            if (v.kind != Value::Int || m_noEval)
                return Value::unknown();
            // INT64_MIN has no positive counterpart, so negating it is an overflow error, not a
            // wrapped value.
            if (v.i == std::numeric_limits<int64_t>::min())
                overflow("-(" + std::to_string(v.i) + ")");
            return Value::ofInt(-v.i);
        }
        // Unary plus returns its operand unchanged, whatever its kind.
        if (accept("+"))
            return operand();
        return postfix();
    }
    Value postfix()
    {
        // Cleared before the primary so a literal, a call or an index leaves no name behind for
        // "++" or "--".
        m_lastVariable.clear();
        Value v = primary();
        if (peek("++") || peek("--")) {
            int64_t delta = m_s[m_p] == '+' ? 1 : -1;
            m_p += 2;
            return step(m_lastVariable, delta, false);
        }
        return v;
    }
    // Either quote mark may delimit a string; there are no escape sequences.
    Value stringLiteral()
    {
        char q = m_s[m_p++];
        std::string out;
        for (;;) {
            if (m_p >= m_s.size())
                throw Unknowable{"字符串没有结束: " + m_s};
            char c = m_s[m_p++];
            if (c == q) {
                // A doubled quote stands for one: 'it''s' reads as it's.
                if (m_p < m_s.size() && m_s[m_p] == q) {
                    out += q;
                    ++m_p;
                    continue;
                }
                break;
            }
            out += c;
        }
        return Value::ofStr(out);
    }
    // Handles, in order, parentheses, strings, numbers, '@' names, then names: defined, typeof and
    // dimof, calls, indexes and plain variables.
    Value primary()
    {
        skipBlanks();
        if (m_p >= m_s.size())
            throw Unknowable{"表达式不完整: " + m_s};
        char c = m_s[m_p];
        if (c == '(') {
            ++m_p;
            Value v = comma();
            expect(")");
            return v;
        }
        if (c == '"' || c == '\'')
            return stringLiteral();
        if (c >= '0' && c <= '9') {
            size_t b = m_p;
            uint64_t v = 0;
            bool tooLarge = false;
            // Hexadecimal digits are taken as raw bits; decimal must fit a non-negative int64, so
            // INT64_MIN can only be written as an expression or MinInt.
            if (m_s.compare(m_p, 2, "0x") == 0 || m_s.compare(m_p, 2, "0X") == 0) {
                // Up to 64 bits of hexadecimal digits, taken as they are (0xFFFFFFFFFFFFFFFF is -1).
                m_p += 2;
                for (; m_p < m_s.size() && std::isxdigit(static_cast<unsigned char>(m_s[m_p])); ++m_p) {
                    const char d = m_s[m_p];
                    // Checked before the shift: a value whose top four bits are already in use
                    // cannot take another digit, so a 17th significant hexadecimal digit is an
                    // error.
                    tooLarge = tooLarge || (v >> 60) != 0;
                    v = (v << 4) | uint64_t(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                }
            } else {
                // Both the multiply and the add are checked so a long run of digits never wraps.
                for (; m_p < m_s.size() && m_s[m_p] >= '0' && m_s[m_p] <= '9'; ++m_p) {
                    tooLarge = tooLarge || __builtin_mul_overflow(v, uint64_t(10), &v)
                               || __builtin_add_overflow(v, uint64_t(m_s[m_p] - '0'), &v);
                }
                // "9223372036854775807" is accepted; one more is too large.
                tooLarge = tooLarge || v > uint64_t(std::numeric_limits<int64_t>::max());
            }
            if (tooLarge)
                throw CompileError("整数超出 64 位整数的范围: " + m_s.substr(b, m_p - b), m_file, m_line);
            // C-style L and U suffixes are skipped and do not change the value.
            while (m_p < m_s.size() && (m_s[m_p] == 'L' || m_s[m_p] == 'U' || m_s[m_p] == 'l' || m_s[m_p] == 'u'))
                ++m_p;
            return Value::ofInt(static_cast<int64_t>(v));
        }
        // An '@' name is skipped and its value is unknown.
        if (c == '@') {
            ++m_p;
            ident();
            return Value::unknown();
        }
        if (!isIdentStart(c))
            throw Unknowable{"无法解析的表达式: " + m_s};
        std::string name = ident();
        std::string key = lower(name);
        // Answers from the macro table and the predefined names only; with parentheses,
        // "Defined(x)" and "Defined x" are the same.
        if (key == "defined") {
            bool paren = accept("(");
            std::string what = ident();
            if (paren)
                expect(")");
            if (what.empty())
                throw Unknowable{"Defined 缺少名称: " + m_s};
            return Value::ofInt(m_pp.isDefined(what) ? 1 : 0);
        }
        if (key == "typeof" || key == "dimof") {
            // Take a name, not a value: an undefined one is a fine answer.
            expect("(");
            // The name is consumed but not looked up, so an undefined name raises no error; the
            // value itself is always unknown.
            ident();
            expect(")");
            return fail("无法求值 " + name);
        }
        // Arguments are parsed with assign, so commas separate arguments instead of forming a
        // comma expression.
        if (accept("(")) {
            std::vector<Value> args;
            if (!accept(")")) {
                do {
                    args.push_back(assign());
                } while (accept(","));
                expect(")");
            }
            return call(name, args);
        }
        // An indexed name reads an array, which is never carried: the index is parsed and the
        // value is unknown.
        if (accept("[")) {
            comma();
            expect("]");
            return Value::unknown();
        }
        // Only a plain variable records its name for a following "++" or "--".
        m_lastVariable = name;
        return variable(name);
    }

    // Script definitions are looked up first and so hide predefined names; predefined values
    // follow, and only then the names that need evaluation or raise errors.
    Value variable(const std::string &name)
    {
        std::string key = lower(name);
        auto it = m_pp.m_macros.find(key);
        if (it != m_pp.m_macros.end()) {
            // A function-like macro has no value the checker can compute; inside a skipped branch
            // even that is not reported.
            if (it->second.function)
                return m_noEval ? Value::unknown() : fail("无法求值用户函数 " + name);
            return it->second.value;
        }
        if (key == "ver" || key == "preprocver")
            return Value::ofInt(encodeVer(kVerMajor, kVerMinor, kVerRelease, 0));
        if (key == "ispp_invoked" || key == "windows" || key == "unicode" || key == "__win32__")
            return Value();
        if (key == "true" || key == "yes")
            return Value::ofInt(1);
        if (key == "false" || key == "no")
            return Value::ofInt(0);
        if (key == "null" || key == "void")
            return Value();
        if (key == "maxint")
            return Value::ofInt(0x7FFFFFFFFFFFFFFFLL);
        if (key == "minint")
            return Value::ofInt(-0x7FFFFFFFFFFFFFFFLL - 1);
        if (key == "sourcepath")
            return Value::ofStr(pathToUtf8(m_pp.m_ctx.sourceDir));
        if (key == "compilerpath")
            return Value::ofStr(pathToUtf8(m_pp.m_ctx.compilerDir));
        if (key == "newline")
            return Value::ofStr("\r\n");
        if (key == "tab")
            return Value::ofStr("\t");
        if (key == "__line__")
            return Value::ofInt(m_line);
        // Each read returns the current counter and advances it, so two reads in one line give two
        // different numbers.
        if (key == "__counter__")
            return Value::ofInt(m_pp.m_counter++);
        if (key == "__dir__")
            return Value::ofStr(pathToUtf8(m_pp.currentDir(m_file)));
        // The main script has index 0 and no name; an include gives the full path stored when it
        // was read.
        if (key == "__pathfilename__")
            return Value::ofStr(m_file == 0 ? std::string() : m_pp.m_files[m_file]);
        if (key == "__filename__" || key == "__file__")
            return Value::ofStr(m_file == 0 ? std::string() : pathToUtf8(pathFromUtf8(m_pp.m_files[m_file]).filename()));
        // Names below this point may call a #sub or raise errors, so they are not evaluated in a
        // skipped branch.
        if (m_noEval)
            return Value::unknown();
        // Naming a #sub without parentheses runs its body, which emits lines; the expression's
        // value is void.
        if (m_pp.m_subs.count(key)) {
            m_pp.callSub(key, m_file, m_line);
            return Value();
        }
        if (isBuiltinConstant(key))
            return fail("无法求值的内置名称 " + name);
        // A known function named without parentheses is called with no arguments.
        if (isPreprocessorFunction(key))
            return call(name, {}); // a function called without parentheses
        return undeclared(name);
    }

    // A name nobody defined is an error, as in the real preprocessor; only
    // when an earlier part was skipped may it have been defined there.
    Value undeclared(const std::string &name)
    {
        // m_incomplete is set whenever part of the script was skipped or assumed, so the undefined
        // name then only makes the value unknown.
        if (m_pp.m_incomplete)
            return fail("未声明的名称 " + name + "（可能在无法求值的部分中定义）");
        throw CompileError("未声明的标识符: " + name, m_file, m_line);
    }

    // Declared with a return type so callers can write "return fail(...)"; it always throws.
    Value fail(const std::string &why)
    {
        throw Unknowable{why};
    }

    // Integers become decimal text; any other kind yields its string member.
    static std::string str(const Value &v) { return v.kind == Value::Int ? std::to_string(v.i) : v.s; }
    static bool isSep(char c) { return c == '\\' || c == '/'; }

    // The builtin functions the checker can compute on any platform; every other known function
    // ends in an unknown value rather than an error.
    Value call(const std::string &name, const std::vector<Value> &args)
    {
        if (m_noEval)
            return Value::unknown();
        std::string f = lower(name);
        // A #sub name called with parentheses runs its body like a bare mention; arguments are
        // evaluated but ignored.
        if (m_pp.m_subs.count(f)) {
            m_pp.callSub(f, m_file, m_line);
            return Value();
        }
        // A name that is neither defined by the script nor a known function is undeclared, even if
        // its arguments are fine.
        if (!m_pp.m_macros.count(f) && !isPreprocessorFunction(f))
            return undeclared(name);
        // One unknown argument makes the call's result unknown, without running it.
        for (const Value &a : args)
            if (a.kind == Value::Unknown)
                return Value::unknown();
        auto argS = [&](size_t i) { return i < args.size() ? str(args[i]) : std::string(); };
        // A string argument is read as a base-10 number, with text that is not a number giving 0;
        // a missing argument gives def.
        auto argI = [&](size_t i, int64_t def) {
            if (i >= args.size())
                return def;
            if (args[i].kind == Value::Str)
                return static_cast<int64_t>(std::strtoll(args[i].s.c_str(), nullptr, 10));
            return args[i].kind == Value::Int ? args[i].i : int64_t(0);
        };
        if (f == "encodever")
            return Value::ofInt(encodeVer(argI(0, 0), argI(1, 0), argI(2, 0), argI(3, 0)));
        // Takes one byte per part, high byte first, for 1 to 4 parts; e.g. 0x01020304 with two
        // digits gives "1.2".
        if (f == "decodever") {
            int64_t v = argI(0, 0), digits = argI(1, 3);
            std::string out;
            for (int k = 0; k < digits && k < 4; ++k) {
                if (k)
                    out += '.';
                out += std::to_string((v >> (24 - 8 * k)) & 0xFF);
            }
            return Value::ofStr(out);
        }
        // 64-bit packed versions: four 16-bit parts.
        if (f == "packversioncomponents")
            return Value::ofInt(packParts(uint64_t(argI(0, 0)), uint64_t(argI(1, 0)), uint64_t(argI(2, 0)), uint64_t(argI(3, 0))));
        // Two 32-bit halves: the first argument fills the top half, the second the bottom.
        if (f == "packversionnumbers")
            return Value::ofInt(static_cast<int64_t>(((uint64_t(argI(0, 0)) & 0xFFFFFFFF) << 32)
                                                     | (uint64_t(argI(1, 0)) & 0xFFFFFFFF)));
        // Example: "1.2" packs as 1, 2, 0, 0, giving 0x0001000200000000; more than four parts or a
        // part outside 0 to 65535 makes the result unknown.
        if (f == "strtoversion") {
            uint64_t packed = 0;
            std::vector<std::string> parts = split(argS(0), '.');
            if (parts.empty() || parts.size() > 4)
                return fail("版本号无效: " + argS(0));
            // Missing parts are 0, and the shift by 16 each round puts the first part in the top
            // 16 bits.
            for (size_t k = 0; k < 4; ++k) {
                int64_t part = 0;
                if (k < parts.size()) {
                    char *end = nullptr;
                    std::string t = trim(parts[k]);
                    part = std::strtoll(t.c_str(), &end, 10);
                    if (t.empty() || *end || part < 0 || part > 0xFFFF)
                        return fail("版本号无效: " + argS(0));
                }
                packed = (packed << 16) | uint64_t(part);
            }
            return Value::ofInt(static_cast<int64_t>(packed));
        }
        if (f == "versiontostr") {
            uint64_t v = static_cast<uint64_t>(argI(0, 0));
            return Value::ofStr(std::to_string(v >> 48) + "." + std::to_string((v >> 32) & 0xFFFF) + "."
                                + std::to_string((v >> 16) & 0xFFFF) + "." + std::to_string(v & 0xFFFF));
        }
        // Compared as unsigned, so a version whose top part is 0x8000 or more still ranks above
        // smaller ones.
        if (f == "comparepackedversion" || f == "samepackedversion") {
            uint64_t a = static_cast<uint64_t>(argI(0, 0)), b = static_cast<uint64_t>(argI(1, 0));
            if (f == "samepackedversion")
                return Value::ofInt(a == b ? 1 : 0);
            return Value::ofInt(a < b ? -1 : a > b ? 1 : 0);
        }
        if (f == "str")
            return Value::ofStr(argS(0));
        // A string is trimmed and must be a whole decimal number: " 12 " gives 12, while "12abc"
        // gives the second argument if one was passed, else unknown.
        if (f == "int") {
            if (!args.empty() && args[0].kind == Value::Str) {
                char *end = nullptr;
                std::string t = trim(args[0].s);
                long long v = std::strtoll(t.c_str(), &end, 10);
                if (t.empty() || *end)
                    return args.size() > 1 ? args[1] : fail("无法转换为整数: " + t);
                return Value::ofInt(v);
            }
            return Value::ofInt(argI(0, 0));
        }
        if (f == "len")
            return Value::ofInt(static_cast<int64_t>(argS(0).size()));
        // Positions are 1-based with 0 for not found, and the substring comes first: Pos("lo",
        // "hello") gives 4.
        if (f == "pos" || f == "rpos") {
            std::string sub = argS(0), s = argS(1);
            size_t p = f == "pos" ? s.find(sub) : s.rfind(sub);
            return Value::ofInt(p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1);
        }
        // Index is 1-based and clamped to at least 1; Copy("hello", 2, 3) gives "ell", and a count
        // past the end stops at the end.
        if (f == "copy") {
            std::string s = argS(0);
            int64_t idx = argI(1, 1), cnt = argI(2, static_cast<int64_t>(s.size()));
            if (idx < 1)
                idx = 1;
            if (idx > static_cast<int64_t>(s.size()) || cnt <= 0)
                return Value::ofStr("");
            return Value::ofStr(s.substr(static_cast<size_t>(idx - 1), static_cast<size_t>(cnt)));
        }
        if (f == "lowercase")
            return Value::ofStr(lower(argS(0)));
        if (f == "uppercase") {
            std::string s = argS(0);
            for (char &c : s)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            return Value::ofStr(s);
        }
        if (f == "sametext")
            return Value::ofInt(iequals(argS(0), argS(1)) ? 1 : 0);
        if (f == "samestr")
            return Value::ofInt(argS(0) == argS(1) ? 1 : 0);
        // "yes" and "true" in any case, or exactly "1", give 1; everything else gives 0.
        if (f == "yesno")
            return Value::ofInt(iequals(argS(0), "yes") || iequals(argS(0), "true") || argS(0) == "1" ? 1 : 0);
        if (f == "trim")
            return Value::ofStr(trim(argS(0)));
        // The path is resolved against the source folder with case ignored, so the answer matches
        // what a Windows build would see.
        if (f == "fileexists" || f == "direxists") {
            std::error_code ec;
            fs::path p = findPath(argS(0), m_pp.m_ctx.sourceDir);
            bool ok = f == "fileexists" ? fs::is_regular_file(p, ec) : fs::is_directory(p, ec);
            return Value::ofInt(ok ? 1 : 0);
        }
        if (f == "getenv" || f == "readenv") {
            // Reads the environment of the checking process, which may differ from that of a real
            // build.
            const char *v = std::getenv(argS(0).c_str());
            return Value::ofStr(v ? v : "");
        }
        // A separator is added only to a non-empty path that does not already end in one of the
        // two slashes.
        if (f == "addbackslash") {
            std::string s = argS(0);
            if (!s.empty() && !isSep(s.back()))
                s += '\\';
            return Value::ofStr(s);
        }
        if (f == "removebackslash" || f == "removebackslashunlessroot") {
            std::string s = argS(0);
            // Keeps a lone "\" and a drive root such as "C:\"; both names behave the same here.
            if (s.size() > 1 && isSep(s.back()) && !(s.size() == 3 && s[1] == ':'))
                s.pop_back();
            return Value::ofStr(s);
        }
        // ':' counts as a separator so a drive prefix such as "C:" is split off like a folder.
        auto lastSep = [](const std::string &s) {
            size_t p = s.find_last_of("\\/:");
            return p;
        };
        if (f == "extractfilepath" || f == "extractfiledir") {
            std::string s = argS(0);
            size_t p = lastSep(s);
            if (p == std::string::npos)
                return Value::ofStr("");
            // For "C:\a\b.txt", ExtractFilePath gives "C:\a\" and ExtractFileDir "C:\a"; for
            // "C:b.txt" both keep the colon, giving "C:".
            return Value::ofStr(f == "extractfilepath" || s[p] == ':' ? s.substr(0, p + 1) : s.substr(0, p));
        }
        if (f == "extractfilename") {
            std::string s = argS(0);
            size_t p = lastSep(s);
            return Value::ofStr(p == std::string::npos ? s : s.substr(p + 1));
        }
        if (f == "extractfileext" || f == "removefileext" || f == "changefileext") {
            std::string s = argS(0);
            size_t sep = lastSep(s), dot = s.rfind('.');
            // A dot counts only after the last separator, so "dir.v\file" has no extension.
            bool has = dot != std::string::npos && (sep == std::string::npos || dot > sep);
            if (f == "extractfileext")
                return Value::ofStr(has ? s.substr(dot + 1) : std::string());
            std::string base = has ? s.substr(0, dot) : s;
            if (f == "removefileext")
                return Value::ofStr(base);
            std::string ext = argS(1);
            // ChangeFileExt adds a dot before the given extension: ("a.txt", "ini") gives "a.ini",
            // and an empty extension just removes it.
            return ext.empty() ? Value::ofStr(base) : joined(base, "." + ext);
        }
        if (f == "stringchange") {
            std::string s = argS(0), from = argS(1), to = argS(2);
            if (from.empty())
                return Value::ofStr(s);
            std::string out;
            size_t i = 0;
            // Replaces non-overlapping matches left to right, resuming after each match:
            // StringChange("aaa", "aa", "b") gives "ba".
            for (size_t p; (p = s.find(from, i)) != std::string::npos; i = p + from.size()) {
                grow(out, std::string_view(s).substr(i, p - i));
                grow(out, to);
            }
            grow(out, std::string_view(s).substr(i));
            return Value::ofStr(out);
        }
        // Quotes are added only when there is a space and no double quote already, so a quoted
        // path is left alone.
        if (f == "addquotes") {
            std::string s = argS(0);
            if (s.find(' ') != std::string::npos && s.find('"') == std::string::npos)
                s = "\"" + s + "\"";
            return Value::ofStr(s);
        }
        // Only %s, %d, %u and %% are supported; width, precision and '-' flags are skipped and
        // ignored, so "%s-%5d" with "a" and 7 gives "a-7".
        if (f == "format") {
            std::string fmt = argS(0), out;
            size_t next = 1;
            for (size_t i = 0; i < fmt.size(); ++i) {
                if (fmt[i] != '%') {
                    grow(out, std::string_view(&fmt[i], 1));
                    continue;
                }
                size_t j = i + 1;
                while (j < fmt.size() && (std::isdigit(static_cast<unsigned char>(fmt[j])) || fmt[j] == '-' || fmt[j] == '.'))
                    ++j;
                // A trailing '%' with no conversion ends the output there.
                if (j >= fmt.size())
                    break;
                char conv = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[j])));
                // Arguments are consumed in order starting after the format string; running out
                // makes the result unknown.
                if (conv == '%') {
                    out += '%';
                } else if (conv == 's' || conv == 'd' || conv == 'u') {
                    if (next >= args.size())
                        return fail("Format 的参数不够: " + fmt);
                    grow(out, str(args[next++]));
                } else {
                    return fail("Format 不支持的格式: " + fmt);
                }
                i = j;
            }
            return Value::ofStr(out);
        }
        // With no arguments the answer is 0; string arguments are read as numbers as in argI.
        if (f == "min" || f == "max") {
            int64_t r = argI(0, 0);
            for (size_t i = 1; i < args.size(); ++i)
                r = f == "min" ? std::min(r, argI(i, 0)) : std::max(r, argI(i, 0));
            return Value::ofInt(r);
        }
        // The exponent defaults to 2; a zero or negative exponent gives 1, and at most 64
        // multiplications are done, each checked for overflow.
        if (f == "power") {
            int64_t x = argI(0, 0), p = argI(1, 2), r = 1;
            for (int64_t k = 0; k < p && k < 64; ++k)
                if (__builtin_mul_overflow(r, x, &r))
                    overflow("Power(" + std::to_string(x) + ", " + std::to_string(p) + ")");
            return Value::ofInt(r);
        }
        if (f == "iswin64")
            return Value::ofInt(1);
        if (f == "message") {
            if (m_pp.m_ctx.message)
                m_pp.m_ctx.message(argS(0));
            return Value();
        }
        if (f == "warning") {
            m_pp.warn(argS(0), m_file, m_line);
            return Value();
        }
        // An Error call under a condition that could not be evaluated may never run in a real
        // build, so it only makes the value unknown.
        if (f == "error") {
            if (m_pp.uncertain())
                return fail("Error(" + argS(0) + ")");
            throw CompileError(argS(0), m_file, m_line);
        }
        // A known function the checker does not compute, such as one that needs Windows files or
        // the registry, gives an unknown value.
        return fail("无法求值的函数 " + name);
    }

    // The owning preprocessor, whose macro table, subs, limits and callbacks every evaluation
    // reads and updates.
    Preprocessor &m_pp;
    const std::string &m_s;
    // Read position in m_s; every parsing step advances it and only assign rewinds it.
    size_t m_p = 0;
    int m_file;
    int m_line;
    // Greater than zero while parsing a branch that is not taken; values are then unknown and
    // nothing is stored or called.
    int m_noEval = 0;
    // Current nesting counted by DepthGuard, compared with kMaxExpressionDepth.
    int m_depth = 0;
    std::string m_lastVariable; // the plain variable primary() just read, for ++ and --
};

Preprocessor::Preprocessor(PreprocessorContext ctx) : m_ctx(std::move(ctx)) {}

// Returns the file as UTF-8 lines: a UTF-8 byte order mark is dropped, a UTF-16 little-endian one
// converts the rest, and any other bytes are kept as they are.
bool readTextFileLines(const fs::path &path, std::vector<std::string> *lines, std::string *why)
{
    lines->clear();
    std::string data;
    if (!readTextFile(path, &data, why))
        return false;
    // The mark is removed so the first line's directive or text starts at its first real
    // character.
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        data.erase(0, 3);
    } else if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF
               && static_cast<unsigned char>(data[1]) == 0xFE) {
        std::u16string w;
        w.reserve(data.size() / 2);
        // Bytes are paired low byte first; an odd last byte is dropped.
        for (size_t i = 2; i + 1 < data.size(); i += 2)
            w += char16_t(static_cast<unsigned char>(data[i]) | (static_cast<unsigned char>(data[i + 1]) << 8));
        data = utf16ToUtf8(w);
    }
    // Lines end at '\n' with one trailing '\r' removed, so "a\r\nb" gives "a" and "b".
    std::string cur;
    for (char c : data) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r')
                cur.pop_back();
            lines->push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A final line without a newline is kept only if non-empty: "a\n" gives one line, "a\n\n" two,
    // the second empty.
    if (!cur.empty()) {
        if (cur.back() == '\r')
            cur.pop_back();
        lines->push_back(std::move(cur));
    }
    return true;
}

// The entry point for one pass: resets the file list, output, conditions and budget counters,
// processes the main script, then reports what is left open.
std::vector<SourceLine> Preprocessor::run(const std::vector<std::string> &mainLines)
{
    // Index 0 is the main script with no path; includes are appended and SourceLine refers to them
    // by index.
    m_files = {std::string()};
    m_out.clear();
    m_conds.clear();
    m_started = m_lastPoll = std::chrono::steady_clock::now();
    m_steps = m_outputBytes = m_madeBytes = 0;
    processFile(mainLines, 0, 0);
    // A #sub still recording at the end means its #endsub was never found; the error is placed at
    // the script's last line.
    if (m_inSub)
        throw CompileError("缺少 #endsub（#sub " + m_subName + " 没有结束）", 0, static_cast<int>(mainLines.size()));
    // Like the real preprocessor: noticed only once the whole script is read,
    // so reported at the script's last line.
    if (!m_conds.empty())
        throw CompileError("缺少 #endif（第 " + std::to_string(m_conds.back().line) + " 行的 #" + "if 没有结束）", 0,
                           static_cast<int>(mainLines.size()));
    // Moves the output out, so m_out is empty until the next run fills it.
    return std::move(m_out);
}

// Only the innermost condition is consulted because each Cond's active already folds in its outer
// state.
bool Preprocessor::active() const { return m_conds.empty() || m_conds.back().active; }

// True if any enclosing condition, at any depth, could not be evaluated and was assumed true;
// lines and errors inside are then marked or downgraded.
bool Preprocessor::uncertain() const
{
    for (const Cond &c : m_conds)
        if (c.uncertain)
            return true;
    return false;
}

// Warnings are dropped when the context supplies no callback.
void Preprocessor::warn(const std::string &msg, int file, int line)
{
    if (m_ctx.warning)
        m_ctx.warning(msg, file, line);
}

// Script definitions, including unknown and function-like ones, plus a fixed set of predefined
// names; true, MaxInt and the like are not in the set, so #ifdef answers false for them.
bool Preprocessor::isDefined(const std::string &name) const
{
    std::string key = lower(name);
    if (m_macros.count(key))
        return true;
    static const char *predefined[] = {"ver", "preprocver", "ispp_invoked", "windows", "unicode", "__win32__",
                                       "sourcepath", "compilerpath", "newline", "tab", "__line__", "__counter__",
                                       "__filename__", "__file__", "__dir__", "__pathfilename__", "__include__"};
    for (const char *p : predefined)
        if (key == p)
            return true;
    return false;
}

// Includes and #ifexist resolve relative paths against the folder of the file that contains them,
// with the source folder for the main script.
fs::path Preprocessor::currentDir(int file) const
{
    if (file == 0)
        return m_ctx.sourceDir;
    return pathFromUtf8(m_files[file]).parent_path();
}

// Reports at the line the preprocessor was processing, kept in m_curFile and m_curLine, since a
// budget may run out deep inside an expression or a #sub.
void Preprocessor::overBudget(const std::string &msg) const
{
    throw CompileError(msg + "。请检查 #sub、#include、#for 或字符串运算是否在无限制地展开", m_curFile, m_curLine);
}

// Counts one step of work; called per line, per #sub call and per expression nesting level.
void Preprocessor::tick()
{
    // The clock is read every few dozen steps: cheap, and still often.
    if (++m_steps % 64 != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_started > m_ctx.limits.time)
        overBudget("预处理超过了 " + std::to_string(m_ctx.limits.time.count() / 1000) + " 秒，已停止");
    // The poll callback runs at most once per 20 ms, and only on a step that reads the clock.
    if (m_ctx.poll && now - m_lastPoll >= std::chrono::milliseconds(20)) {
        m_lastPoll = now;
        m_ctx.poll();
    }
}

// size is the length of the string being made, checked against the per-string limit; added is what
// this step adds to the running total of bytes made in the pass.
void Preprocessor::makeString(uint64_t size, uint64_t added)
{
    if (size > m_ctx.limits.stringBytes)
        overBudget("字符串超过了 " + std::to_string(m_ctx.limits.stringBytes >> 20) + " MB，已停止预处理");
    m_madeBytes += added;
    if (m_madeBytes > m_ctx.limits.madeBytes)
        overBudget("预处理生成的字符串共超过了 " + std::to_string(m_ctx.limits.madeBytes >> 20) + " MB，已停止");
}

// Every emitted line passes here so the output budget covers includes, #sub bodies and #emit
// alike.
void Preprocessor::emitLine(SourceLine line)
{
    // Adds the struct size as well, so a script emitting millions of empty lines still hits the
    // limit.
    m_outputBytes += line.text.size() + sizeof(SourceLine);
    if (m_outputBytes > m_ctx.limits.outputBytes)
        overBudget("预处理的结果超过了 " + std::to_string(m_ctx.limits.outputBytes >> 20) + " MB，已停止");
    m_out.push_back(std::move(line));
}

// Processes one file's or #sub body's lines; firstLine offsets the numbers so a sub body reports
// the lines of its original file.
void Preprocessor::processFile(const std::vector<std::string> &lines, int file, int depth, int firstLine)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + firstLine;
        // While a #sub is being recorded lines are stored unprocessed; no continuation, condition
        // or expansion applies until the sub is called.
        if (m_inSub) {
            // Recording a #sub body: kept raw until #endsub, run at each call.
            std::string t = trimLeft(lines[i]);
            // Any line starting "#endsub" after blanks and the '#', in any case, ends the
            // recording.
            if (!t.empty() && t[0] == '#' && lower(trim(t.substr(1))).rfind("endsub", 0) == 0) {
                m_inSub = false;
                continue;
            }
            m_subs[m_subName].lines.push_back(lines[i]);
            continue;
        }
        std::string text = lines[i];
        // A blank and the span symbol at the end join the next line.
        while (text.size() > 2 && text.back() == m_spanSymbol
               && static_cast<unsigned char>(text[text.size() - 2]) <= 32 && i + 1 < lines.size()) {
            text.pop_back();
            text += trimLeft(lines[++i]);
        }
        // Recorded for overBudget so an error found deep inside this line's work is reported here.
        m_curFile = file;
        m_curLine = lineNo;
        tick();
        std::string t = trimLeft(text);
        // Directives reach directive even in inactive blocks, so nested #if and #endif stay
        // balanced.
        if (!t.empty() && t[0] == '#') {
            directive(t.substr(1), file, lineNo, depth);
            continue;
        }
        if (!active())
            continue;
        // A "//" line is dropped, while a ';' comment line is emitted unexpanded.
        if (t.compare(0, 2, "//") == 0)
            continue;
        if (!t.empty() && t[0] != ';' && text.find(m_inlineStart) != std::string::npos)
            text = expandInline(text, file, lineNo);
        // Each emitted line carries whether it sits under a condition that could not be evaluated.
        emitLine({std::move(text), file, lineNo, uncertain()});
    }
}

// Runs a recorded #sub body in place, as if its lines were at the call; recursion deeper than 64
// calls is an error.
void Preprocessor::callSub(const std::string &key, int file, int line)
{
    if (m_subDepth >= 64)
        throw CompileError("#sub 过程的调用嵌套过深（超过 64 层），可能是无限递归", file, line);
    tick();
    const Sub sub = m_subs[key]; // a copy: the body may define the sub again
    ++m_subDepth;
    // Runs with include depth 0 and the sub's own file and first line, so errors inside point at
    // the body's lines.
    processFile(sub.lines, sub.file, 0, sub.firstLine);
    --m_subDepth;
    // Restores the caller's position, which processFile overwrote, for later budget errors.
    m_curFile = file;
    m_curLine = line;
}

// Runs "#for {init; condition; step} body" by repeatedly evaluating the condition, body and step
// expressions; the loop stops on a false or unknown value.
void Preprocessor::forLoop(const std::string &rest, int file, int line)
{
    // #for {init; condition; step} body
    size_t close = std::string::npos;
    std::vector<std::string> parts(1);
    char quote = 0;
    int nest = 0;
    // Scans from just after the opening brace: ';' splits parts only outside quotes and nested
    // parentheses or braces, and the first unmatched '}' ends the header.
    for (size_t p = 1; rest.size() > 1 && rest[0] == '{' && p < rest.size(); ++p) {
        char c = rest[p];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '{') {
            ++nest;
        } else if ((c == ')' || c == '}') && nest > 0) {
            --nest;
        } else if (c == '}') {
            close = p;
            break;
        } else if (c == ';' && nest == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    // Exactly three parts are required, though any may be empty.
    if (close == std::string::npos || parts.size() != 3)
        throw CompileError("#for 的写法应为 #for {初始; 条件; 步进} 表达式", file, line);
    const std::string body = trim(rest.substr(close + 1));
    if (body.empty())
        throw CompileError("#for 缺少每一轮要执行的表达式", file, line);
    auto run = [&](const std::string &expr, const char *what) {
        std::string why;
        // An empty part counts as 1, so an empty condition loops until the round limit.
        Value v = trim(expr).empty() ? Value::ofInt(1) : evaluate(expr, file, line, &why);
        if (v.kind == Value::Unknown)
            warn("无法求值 #for 的" + std::string(what) + " \"" + trim(expr) + "\""
                     + (why.empty() ? std::string() : "（" + why + "）") + "，循环已停止",
                 file, line);
        return v;
    };
    // An unknown initialiser stops the loop before it starts, with a warning.
    if (run(parts[0], "初始部分").kind == Value::Unknown)
        return;
    // A loop the script never ends would hang the check.
    constexpr int kMaxRounds = 1000000;
    for (int round = 0;; ++round) {
        Value c = run(parts[1], "条件");
        // A condition that is neither integer nor string, such as void, also stops the loop.
        if (c.kind == Value::Unknown || (c.kind == Value::Int ? c.i == 0 : c.kind == Value::Str ? c.s.empty() : true))
            return;
        // Checked after the condition, so at most kMaxRounds bodies run and the warning appears
        // only if the condition still held.
        if (round == kMaxRounds) {
            warn("#for 循环超过 " + std::to_string(kMaxRounds) + " 轮，检查编译器已停止它", file, line);
            return;
        }
        if (run(body, "表达式").kind == Value::Unknown || run(parts[2], "步进部分").kind == Value::Unknown)
            return;
    }
}

// CompileError from the evaluator, such as overflow or an undeclared name, passes through; only
// Unknowable becomes an unknown value with its reason.
Value Preprocessor::evaluate(const std::string &expr, int file, int line, std::string *why)
{
    try {
        ExprEval e(*this, expr, file, line);
        return e.run();
    } catch (const Unknowable &u) {
        if (why)
            *why = u.why;
        return Value::unknown();
    }
}

// Turns an expression into a branch decision; an unknown one counts as true so the code under it
// is still checked, with *known false and a warning.
bool Preprocessor::condition(const std::string &expr, int file, int line, bool *known)
{
    std::string why;
    Value v = evaluate(expr, file, line, &why);
    if (v.kind == Value::Unknown) {
        *known = false;
        warn("无法求值条件 \"" + trim(expr) + "\"" + (why.empty() ? std::string() : "（" + why + "）")
                 + "，按成立处理",
             file, line);
        // Once a condition is assumed, names a real build would define or not may differ, so later
        // undeclared names are only soft errors.
        m_incomplete = true;
        return true;
    }
    *known = true;
    // A known integer is true when non-zero, a string when non-empty, and void is false.
    if (v.kind == Value::Int)
        return v.i != 0;
    if (v.kind == Value::Str)
        return !v.s.empty();
    return false;
}

// Handles one directive line (without its '#'): conditionals first, whether or not the block is
// active, then every other directive only in active blocks.
void Preprocessor::directive(const std::string &body, int file, int line, int depth)
{
    std::string b = trimLeft(body);
    std::string name, rest;
    // One-character short forms are tested before any name is read; #elif has none.
    static const std::pair<char, const char *> shortForms[] = {
        {':', "define"}, {'+', "include"}, {'=', "emit"}, {'!', "expr"}, {'?', "if"}, {'^', "else"}, {'.', "endif"}, {'%', "env"}};
    bool shortForm = false;
    for (const auto &sf : shortForms) {
        if (!b.empty() && b[0] == sf.first) {
            name = sf.second;
            rest = b.substr(1);
            shortForm = true;
            break;
        }
    }
    // The long form takes the leading identifier characters, lowered; an empty name falls through
    // to the unknown-directive error.
    if (!shortForm) {
        size_t p = 0;
        while (p < b.size() && isIdentChar(b[p]))
            ++p;
        name = lower(b.substr(0, p));
        rest = b.substr(p);
    }
    rest = trim(rest);

    // Conditionals are tracked even inside skipped blocks.
    if (name == "if" || name == "ifdef" || name == "ifndef" || name == "ifexist" || name == "ifnexist") {
        // A new level on the condition stack; its active state already includes the outer one,
        // which active() relies on.
        Cond c;
        c.outerActive = active();
        c.file = file;
        c.line = line;
        // Inside an inactive block the new #if is marked as already taken, so neither its #elif
        // nor #else can ever activate: "#if 0 / #if 1 / #else" leaves the #else inactive.
        if (!c.outerActive) {
            c.active = false;
            c.anyTaken = true;
        } else {
            bool known = true, value;
            // Takes the rest trimmed as a single name, even if it holds several words.
            if (name == "ifdef" || name == "ifndef") {
                std::string id = trim(rest);
                if (id.empty())
                    throw CompileError("#" + name + " 缺少名称", file, line);
                value = isDefined(id) == (name == "ifdef");
            } else if (name == "ifexist" || name == "ifnexist") {
                std::string why;
                Value v = evaluate(rest, file, line, &why);
                if (v.kind == Value::Unknown) {
                    known = false;
                    value = true;
                    warn("无法求值 #" + name + " 的文件名，按成立处理", file, line);
                    m_incomplete = true;
                } else {
                    std::error_code ec;
                    // The file name is an expression, resolved against the current file's folder
                    // with case ignored.
                    bool exists = fs::exists(findPath(v.text(), currentDir(file)), ec);
                    value = exists == (name == "ifexist");
                }
            } else {
                value = condition(rest, file, line, &known);
            }
            // anyTaken remembers a true branch so later #elif and #else stay inactive.
            c.active = value;
            c.anyTaken = value;
            c.uncertain = !known;
        }
        m_conds.push_back(c);
        return;
    }
    // Evaluated only while no earlier branch was taken and the outer block is active; an
    // assumed-true earlier condition thus also skips the #elif.
    if (name == "elif") {
        if (m_conds.empty())
            throw CompileError("#elif 没有对应的 #if", file, line);
        Cond &c = m_conds.back();
        if (c.elseSeen)
            throw CompileError("#elif 出现在 #else 之后", file, line);
        // The #elif's condition is not evaluated at all here, so a broken expression in a dead
        // branch raises no warning.
        if (!c.outerActive || c.anyTaken) {
            c.active = false;
            return;
        }
        bool known = true;
        bool value = condition(rest, file, line, &known);
        c.active = value;
        c.anyTaken = value;
        // Uncertainty accumulates: once any branch's condition was unknown, the whole #if stays
        // uncertain until #endif.
        c.uncertain = c.uncertain || !known;
        return;
    }
    if (name == "else") {
        if (m_conds.empty())
            throw CompileError("#else 没有对应的 #if", file, line);
        Cond &c = m_conds.back();
        if (c.elseSeen)
            throw CompileError("同一个 #if 有多个 #else", file, line);
        c.elseSeen = true;
        // Active only when the outer block is and no branch before it was taken.
        c.active = c.outerActive && !c.anyTaken;
        c.anyTaken = true;
        return;
    }
    // Pops the innermost level whatever state it held.
    if (name == "endif") {
        if (m_conds.empty())
            throw CompileError("#endif 没有对应的 #if", file, line);
        m_conds.pop_back();
        return;
    }
    // Past this point directives in inactive blocks have no effect.
    if (!active())
        return;

    if (name == "define") {
        define(rest, file, line);
    } else if (name == "undef") {
        // The last word is taken as the name, so a leading visibility word is skipped.
        std::vector<std::string> words = splitBlanks(rest);
        if (!words.empty()) {
            std::string id = words.back();
            m_macros.erase(lower(id));
        }
    } else if (name == "include") {
        include(rest, file, line, depth);
    } else if (name == "error") {
        // Under an unknown condition the #error may never be reached in a real build, so it
        // becomes a warning.
        if (uncertain())
            warn("#error " + rest + "（所在的条件无法求值，未作为错误处理）", file, line);
        else
            throw CompileError(rest.empty() ? std::string("#error") : rest, file, line);
    } else if (name == "pragma") {
        std::vector<std::string> words = splitBlanks(rest);
        std::string kind = words.empty() ? std::string() : lower(words[0]);
        std::string arg = trim(rest.substr(std::min(rest.size(), kind.size())));
        if (kind == "inlinestart" || kind == "inlineend" || kind == "spansymbol") {
            std::string why;
            Value v = evaluate(arg, file, line, &why);
            // The marks must be non-empty strings; an unknown value is rejected like any other
            // wrong kind.
            if (v.kind != Value::Str || v.s.empty())
                throw CompileError("#pragma " + kind + " 需要一个非空的字符串", file, line);
            // Changing the marks affects every later line, including lines of files included after
            // this point.
            if (kind == "inlinestart")
                m_inlineStart = v.s;
            else if (kind == "inlineend")
                m_inlineEnd = v.s;
            else
                m_spanSymbol = v.s[0];
        } else if (kind == "message" || kind == "warning" || kind == "error") {
            std::string why;
            Value v = evaluate(arg, file, line, &why);
            // An unknown argument falls back to the raw text so the message still says something.
            std::string msg = v.kind == Value::Unknown ? arg : v.text();
            if (kind == "message") {
                if (m_ctx.message)
                    m_ctx.message(msg);
            } else if (kind == "warning" || uncertain() || v.kind == Value::Unknown) {
                warn(msg, file, line);
            } else {
                throw CompileError(msg, file, line);
            }
        }
        // Other pragmas change options this checker does not need.
    } else if (name == "emit" || name == "echo" || name == "env") {
        std::string why;
        // #env inserts the named environment variable of the checking process, empty when unset.
        Value v = name == "env" ? Value::ofStr([&] {
            const char *e = std::getenv(trim(rest).c_str());
            return std::string(e ? e : "");
        }())
                                : evaluate(rest, file, line, &why);
        if (v.kind == Value::Unknown) {
            warn("无法求值 #" + name + " " + rest + (why.empty() ? std::string() : "（" + why + "）") + "，已跳过", file,
                 line);
            m_incomplete = true;
        } else {
            emitLine({v.text(), file, line, uncertain()});
        }
    } else if (name == "expr" || name == "call") {
        std::string why;
        // An unknown value with no reason, such as a ternary on an unknown condition, passes
        // silently.
        Value v = evaluate(rest, file, line, &why);
        // A call the checker cannot make (one that needs Windows) adds no
        // lines, so the rest of the script is still checked in full.
        if (v.kind == Value::Unknown && !why.empty())
            warn("无法执行 #" + name + " " + trim(rest.substr(0, rest.find('('))) + "（" + why + "），已跳过", file, line);
    } else if (name == "sub") {
        // Starts recording: the name is the first word, lowered, and the body begins on the next
        // line; a sub of the same name is replaced.
        std::string id = trim(rest);
        if (id.empty() || !isIdentStart(id[0]))
            throw CompileError("#sub 缺少过程名", file, line);
        m_subName = lower(id.substr(0, id.find_first_of(" \t")));
        m_subs[m_subName] = {file, line + 1, {}};
        m_inSub = true;
    } else if (name == "endsub") {
        // A proper #endsub is consumed while recording, so one reaching here has no #sub.
        throw CompileError("#endsub 没有对应的 #sub", file, line);
    } else if (name == "for") {
        forLoop(rest, file, line);
    } else if (name == "preproc") {
        // Only the full preprocessor is offered.
    } else if (name == "dim" || name == "redim") {
        // Arrays are not carried, but their names exist from here on.
        std::string id = trim(rest);
        // Only the leading identifier is taken; the bracketed size that follows is ignored.
        size_t e = 0;
        while (e < id.size() && isIdentChar(id[e]))
            ++e;
        if (e == 0)
            throw CompileError("#" + name + " 缺少数组名", file, line);
        // Stored as unknown so later uses of the array are soft unknowns and Defined answers true.
        m_macros[lower(id.substr(0, e))] = {Value::unknown(), false};
    } else if (name == "insert" || name == "append" || name == "file") {
        // These need file work the checker does not do; m_incomplete is set so names they might
        // define are not reported.
        warn("检查编译器不执行 #" + name + "，已跳过", file, line);
        m_incomplete = true;
    } else {
        // Any other name is a hard error, since a real build would reject it too.
        throw CompileError("未知的预处理指令: #" + (name.empty() ? trim(body) : name), file, line);
    }
}

// Handles #define and the inline ":" form: an optional visibility word, a name, then a value
// expression, a parameter list or an array.
void Preprocessor::define(const std::string &rest, int file, int line)
{
    std::string r = rest;
    // Only the first word is tested against each visibility, and at most one is removed.
    for (const char *vis : {"private", "protected", "public"}) {
        std::vector<std::string> words = splitBlanks(r);
        if (!words.empty() && iequals(words[0], vis)) {
            r = trim(r.substr(r.find(words[0]) + words[0].size()));
            break;
        }
    }
    size_t p = 0;
    while (p < r.size() && isIdentChar(r[p]))
        ++p;
    std::string name = r.substr(0, p);
    // An empty name with text left means the definition starts with a character that cannot begin
    // a name.
    if (name.empty()) {
        if (r.empty())
            return; // "#define private" only sets the default visibility
        throw CompileError("#define 缺少名称", file, line);
    }
    std::string key = lower(name);
    // A '(' directly after the name makes a function-like macro: Defined sees it, but using it
    // only gives unknown.
    if (p < r.size() && r[p] == '(') {
        m_macros[key] = {Value::unknown(), true};
        return;
    }
    std::string expr = trim(r.substr(p));
    // An array literal is not carried; the name still exists, with an unknown value.
    if (!expr.empty() && expr[0] == '[') {
        warn("检查编译器不处理数组 " + name + "，已跳过", file, line);
        m_macros[key] = {Value::unknown(), false};
        return;
    }
    // The '=' is optional: "#define X = 5" and "#define X 5" store the same value.
    if (!expr.empty() && expr[0] == '=' && (expr.size() < 2 || expr[1] != '='))
        expr = trim(expr.substr(1));
    // A name with no value is defined as void, which compares equal to 0 and "".
    if (expr.empty()) {
        m_macros[key] = {Value(), false};
        return;
    }
    std::string why;
    Value v = evaluate(expr, file, line, &why);
    // Even unknown, the value is stored, so the name counts as defined and its uses become soft
    // unknowns.
    if (v.kind == Value::Unknown)
        warn("无法求值 " + name + " 的定义" + (why.empty() ? std::string() : "（" + why + "）") + "，其值不作检查", file, line);
    m_macros[key] = {v, false};
}

// Finds and processes an included file in place; the first regular file among the candidate paths
// wins.
void Preprocessor::include(const std::string &rest, int file, int line, int depth)
{
    std::string name;
    // The angle form takes the text between '<' and '>' literally and skips the current file's
    // folder; the other form is an expression, usually a quoted string.
    bool angle = !rest.empty() && rest[0] == '<';
    if (angle) {
        size_t e = rest.find('>');
        name = rest.substr(1, e == std::string::npos ? std::string::npos : e - 1);
    } else {
        std::string why;
        Value v = evaluate(rest, file, line, &why);
        if (v.kind == Value::Unknown) {
            warn("无法求值包含文件名 " + rest + "，已跳过", file, line);
            m_incomplete = true;
            return;
        }
        name = v.text();
    }
    if (trim(name).empty())
        throw CompileError("#include 缺少文件名", file, line);
    std::vector<fs::path> candidates;
    // A "compiler:" prefix, in any case, is searched only in the compiler folder.
    if (startsWithI(name, "compiler:")) {
        candidates.push_back(findPath(name.substr(9), m_ctx.compilerDir));
    } else {
        // Search order: the including file's folder, the source folder, then the compiler folder,
        // each with case ignored.
        if (!angle)
            candidates.push_back(findPath(name, currentDir(file)));
        candidates.push_back(findPath(name, m_ctx.sourceDir));
        candidates.push_back(findPath(name, m_ctx.compilerDir));
    }
    for (const fs::path &c : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(c, ec))
            continue;
        // Checked only once a file is found, so a missing file deep down still reports "not
        // found".
        if (depth >= 32)
            throw CompileError("包含文件嵌套过深: " + name, file, line);
        std::vector<std::string> lines;
        std::string why;
        if (!readTextFileLines(c, &lines, &why))
            throw CompileError("无法读取包含文件 " + pathToUtf8(c) + ": " + why, file, line);
        // Each inclusion gets a new index, even for a file included before, so output lines name
        // the right file.
        m_files.push_back(pathToUtf8(c));
        int index = static_cast<int>(m_files.size()) - 1;
        processFile(lines, index, depth + 1);
        // Restored because processFile left the included file's position behind.
        m_curFile = file;
        m_curLine = line;
        return;
    }
    throw CompileError("找不到包含文件: " + name, file, line);
}

// Replaces each inline mark pair on one line with the text its content yields; directives inside
// produce no text, and an unknown value is inserted as the unknown marker.
std::string Preprocessor::expandInline(const std::string &text, int file, int line)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t s = text.find(m_inlineStart, i);
        if (s == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, s - i);
        // Find the end mark outside quotes (and, for "}", outside nested braces).
        size_t p = s + m_inlineStart.size();
        // When the end mark is "}", each '{' found raises the nesting so only the matching '}'
        // closes the mark; quoted text is skipped whole.
        const size_t innerStart = p;
        const bool brace = m_inlineEnd == "}";
        char quote = 0;
        int nest = 0;
        for (; p < text.size(); ++p) {
            char c = text[p];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (brace && c == '{') {
                ++nest;
            } else if (text.compare(p, m_inlineEnd.size(), m_inlineEnd) == 0) {
                if (nest == 0)
                    break;
                --nest;
            }
        }
        // A mark opened and not closed on the same (joined) line is a hard error.
        if (p >= text.size())
            throw CompileError("内联预处理指令缺少结束标记 " + m_inlineEnd, file, line);
        std::string inner = trim(text.substr(innerStart, p - innerStart));
        i = p + m_inlineEnd.size();

        size_t w = 0;
        while (w < inner.size() && isIdentChar(inner[w]))
            ++w;
        std::string word = lower(inner.substr(0, w));
        // A leading word followed by a blank or tab is read as a directive name; otherwise the
        // whole content is an expression.
        bool wordIsDirective = w < inner.size() ? (inner[w] == ' ' || inner[w] == '\t') : false;
        std::string arg = trim(inner.substr(w));
        // The short forms "=", ":", "!" and "%" select a directive whatever follows them.
        if (!inner.empty() && (inner[0] == '=' || inner[0] == ':' || inner[0] == '!' || inner[0] == '%')) {
            word = inner[0] == '=' ? "emit" : inner[0] == ':' ? "define" : inner[0] == '!' ? "expr" : "env";
            wordIsDirective = true;
            arg = trim(inner.substr(1));
        }
        Value v;
        std::string why;
        if (wordIsDirective && (word == "emit" || word == "echo")) {
            v = evaluate(arg, file, line, &why);
        } else if (wordIsDirective && word == "define") {
            define(arg, file, line);
            continue;
        } else if (wordIsDirective && word == "undef") {
            m_macros.erase(lower(arg));
            continue;
        } else if (wordIsDirective && (word == "expr" || word == "call")) {
            evaluate(arg, file, line, &why);
            continue;
        } else if (wordIsDirective && word == "env") {
            const char *e = std::getenv(arg.c_str());
            v = Value::ofStr(e ? e : "");
        } else if (wordIsDirective
                   && (word == "file" || word == "if" || word == "ifdef" || word == "ifndef" || word == "elif"
                       || word == "else" || word == "endif" || word == "for" || word == "pragma" || word == "error")) {
            // Control directives cannot run inline here; all but "file" set m_incomplete, because
            // they may change which names exist.
            why = "检查编译器不执行内联的 #" + word;
            v = Value::unknown();
            m_incomplete = m_incomplete || word != "file";
        } else {
            // Anything else, including a word followed by a blank that is not a directive, such as
            // "x + 1", is evaluated as a whole expression.
            v = evaluate(inner, file, line, &why);
        }
        if (v.kind == Value::Unknown)
            warn("无法展开 {#" + inner + "}" + (why.empty() ? std::string() : "（" + why + "）") + "，该值不作检查", file,
                 line);
        const std::string piece = v.text();
        // Counted like any made string: the line as grown must fit the string limit, and the piece
        // adds to the running total.
        makeString(uint64_t(out.size()) + piece.size(), piece.size());
        out += piece;
    }
    return out;
}

} // namespace checkc
