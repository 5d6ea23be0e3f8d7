// What a parser can check in [Code] without compiling it: routine headers,
// begin/end balance, unterminated strings and comments, and calls of routines
// that neither the script nor the support functions define. Plain C++ (no Qt).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checkc {

struct SourceLine;

struct CodeRoutine {
    std::string name;
    const SourceLine *line = nullptr;    // the header
    bool function = false;               // false: a procedure
    std::vector<std::string> parameters; // "Name: Type" as written, one per parameter
    std::string returnType;              // empty for a procedure
};

struct CodeProblem {
    const SourceLine *line = nullptr;
    std::string message;
};

struct CodeCheck {
    std::vector<CodeRoutine> routines; // in script order
    std::vector<CodeProblem> problems; // in script order; the first is what the compiler stops at

    const CodeRoutine *find(std::string_view name) const;
};

// The lines of every [Code] section, in order.
CodeCheck checkCode(const std::vector<const SourceLine *> &lines);

// Routines every script may call: the support functions, the Pascal
// run-time and the methods of the support classes.
bool isCodeSupportFunction(std::string_view name);

} // namespace checkc
