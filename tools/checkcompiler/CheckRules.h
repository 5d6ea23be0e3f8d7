// The rules between parameters, flags, constants and names that the language
// table states (src/language): checked per entry, and across the whole script
// once every section has been read.
#pragma once

#include "CheckPreprocessor.h"
#include "InnoLanguage.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace checkc {

using Params = std::vector<std::pair<std::string, std::string>>; // name as written, value

struct RuleSink {
    std::function<void(const SourceLine &, const std::string &)> fail;
    std::function<void(const std::string &, int file, int line)> warn;
};

// Constants in text: unknown names, an unterminated '{', malformed
// {cm:}/{reg:}/{ini:}... forms. allowed: extra names valid here ({olddata}).
std::string checkConstants(std::string_view text, const std::vector<std::string> &allowed,
                           std::vector<std::string> *customMessages, std::vector<std::string> *renamed);

// Names a Boolean expression of Components/Tasks/Languages/Check uses.
std::vector<std::string> expressionNames(std::string_view expr, bool topLevelOnly);

class ScriptRules {
public:
    explicit ScriptRules(RuleSink sink) : m_sink(std::move(sink)) {}

    // One [Setup] directive (value already checked for its kind).
    void setupDirective(const inno::Directive &d, const std::string &value, const SourceLine &line);
    // A line of [Messages], [CustomMessages] or [LangOptions].
    void messageLine(const std::string &section, const std::string &key, const SourceLine &line);
    void codeLine(const std::string &text);
    // An entry whose parameters passed the table's own checks.
    void entry(const inno::Section &section, const Params &params, const SourceLine &line);
    // Cross-references, once the whole script has been read.
    void finish(const fs::path &sourceDir, const fs::path &compilerDir);

private:
    struct Use {
        std::string name;
        const SourceLine *line;
        std::string what;
    };
    bool readCustomMessages(const fs::path &path, std::string *why);
    void constants(std::string_view text, const std::vector<std::string> &allowed, const SourceLine &line);

    RuleSink m_sink;
    std::set<std::string> m_components, m_tasks, m_types, m_languages, m_customMessages, m_routines;
    std::vector<Use> m_componentUses, m_taskUses, m_languageUses, m_typeUses, m_messageUses, m_routineUses,
        m_prefixUses;
    std::vector<Use> m_messagesFiles;
    const SourceLine *m_customType = nullptr;
    bool m_hasCode = false;
    bool m_unknownMessages = false;
};

} // namespace checkc
