// The preprocessor forms the check compiler understands: #define, #undef,
// {#...}, #include, #if/#ifdef/#ifndef/#ifexist/#ifnexist/#elif/#else/#endif,
// #error, #pragma message/warning/error/inlinestart/inlineend/spansymbol,
// #emit, #expr/#call, #sub/#endsub, #for. What it cannot evaluate (a function
// that needs Windows) becomes a warning and an "unknown" value; a name nobody
// defined is an error, as in the real preprocessor.
#pragma once

#include "CheckText.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace checkc {

struct SourceLine {
    std::string text;
    int file = 0;           // index into Preprocessor::files(); 0 = the main script
    int line = 0;           // 1-based, in that file
    bool uncertain = false; // emitted under a condition that could not be evaluated
};

struct CompileError : std::runtime_error {
    CompileError(std::string msg, int f, int l) : std::runtime_error(msg), file(f), line(l) {}
    int file;
    int line;
};

struct Value {
    enum Kind { Void, Int, Str, Unknown } kind = Void;
    int64_t i = 0;
    std::string s;

    static Value ofInt(int64_t v) { Value r; r.kind = Int; r.i = v; return r; }
    static Value ofStr(std::string v) { Value r; r.kind = Str; r.s = std::move(v); return r; }
    static Value unknown() { Value r; r.kind = Unknown; return r; }
    std::string text() const; // what {#...} puts into the line
};

// How far one run may go. A #sub or #include that calls itself twice, or a
// string that doubles, would otherwise run until memory or patience is gone;
// beyond a bound the run ends with an error at the line it was on.
struct PreprocessorLimits {
    uint64_t outputBytes = uint64_t(256) << 20; // the preprocessed script
    uint64_t stringBytes = uint64_t(16) << 20;  // one string value
    uint64_t madeBytes = uint64_t(1) << 30;     // all strings the expressions make, together
    std::chrono::milliseconds time{60000};
};

struct PreprocessorContext {
    fs::path sourceDir;    // the main script's folder
    fs::path compilerDir;  // the compiler's own folder (compiler: prefix)
    std::function<void(const std::string &msg, int file, int line)> warning;
    std::function<void(const std::string &msg)> message;
    // Called every few milliseconds while the run goes on; the caller stops the
    // run by throwing (its abort).
    std::function<void()> poll;
    PreprocessorLimits limits;
};

class Preprocessor {
public:
    explicit Preprocessor(PreprocessorContext ctx);

    std::vector<SourceLine> run(const std::vector<std::string> &mainLines);

    // 0 = the main script (empty name), then every included file by full path.
    const std::vector<std::string> &files() const { return m_files; }
    // True when a form was skipped that may have added or removed lines.
    bool incomplete() const { return m_incomplete; }

private:
    struct Macro {
        Value value;
        bool function = false;
    };
    struct Cond {
        bool outerActive = true;
        bool anyTaken = false;
        bool active = true;
        bool uncertain = false;
        bool elseSeen = false;
        int file = 0;
        int line = 0;
    };

    friend class ExprEval;

    // A #sub body: its raw lines, run again at each call.
    struct Sub {
        int file = 0;
        int firstLine = 0;
        std::vector<std::string> lines;
    };

    void processFile(const std::vector<std::string> &lines, int file, int depth, int firstLine = 1);
    void callSub(const std::string &key, int file, int line);
    void forLoop(const std::string &rest, int file, int line);
    void directive(const std::string &body, int file, int line, int depth);
    std::string expandInline(const std::string &text, int file, int line);
    Value evaluate(const std::string &expr, int file, int line, std::string *why);
    bool condition(const std::string &expr, int file, int line, bool *known);
    void define(const std::string &rest, int file, int line);
    void include(const std::string &rest, int file, int line, int depth);
    bool active() const;
    bool uncertain() const;
    void warn(const std::string &msg, int file, int line);
    bool isDefined(const std::string &name) const;
    fs::path currentDir(int file) const;
    // One step of work: now and then checks the time and lets the caller abort.
    void tick();
    // A string of size bytes is about to be made, added of them new.
    void makeString(uint64_t size, uint64_t added);
    void emitLine(SourceLine line);
    [[noreturn]] void overBudget(const std::string &msg) const;

    PreprocessorContext m_ctx;
    std::vector<std::string> m_files;
    std::map<std::string, Macro> m_macros; // keys in lower case
    std::vector<Cond> m_conds;
    std::vector<SourceLine> m_out;
    bool m_incomplete = false;
    bool m_inSub = false;
    std::string m_subName;              // the #sub being recorded
    std::map<std::string, Sub> m_subs;  // keys in lower case
    int m_subDepth = 0;
    std::string m_inlineStart = "{#";
    std::string m_inlineEnd = "}";
    char m_spanSymbol = '\\';
    int64_t m_counter = 0;
    int m_curFile = 0;
    int m_curLine = 0;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastPoll;
    uint64_t m_steps = 0;
    uint64_t m_outputBytes = 0;
    uint64_t m_madeBytes = 0;
};

// The lines of a text file (UTF-8, or UTF-16 LE with its mark), within the
// size limit of readTextFile. False with *why set when it cannot be read.
bool readTextFileLines(const fs::path &path, std::vector<std::string> *lines, std::string *why);

} // namespace checkc
