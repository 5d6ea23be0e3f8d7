// The check compiler's core: preprocess, check the script, check the [Files]
// sources, write the install plan. Independent of the entry points' records.
#pragma once

#include "CheckText.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace checkc {

// What the core says, turned into library callbacks by the entry points.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual bool nextLine(std::string &line) = 0; // false at the end of the script
    virtual void status(const std::string &text) = 0;
    // total 0: nothing to show, only a chance for the caller to abort.
    virtual void progress(uint64_t done, uint64_t total) = 0;
    virtual void success(const std::string &outputFile) = 0;
    virtual void error(const std::string &message, const std::string &file, int line) = 0;
};

// Thrown by a Reporter when the caller answered "abort".
struct Aborted {};

struct CompileOptions {
    fs::path sourceDir;
    fs::path compilerDir;
    std::vector<std::pair<std::string, std::string>> signTools; // name, command
};

// Returns one of the isce* result codes.
int compileScript(Reporter &reporter, const CompileOptions &options);

// The user's documents folder (target of the "userdocs:" prefix).
fs::path documentsFolder();

} // namespace checkc
