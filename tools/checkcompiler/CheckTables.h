// The language table of the check compiler: sections, their parameters and
// flags, the [Setup] and [LangOptions] directives, and the value choices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checkc {

enum class SectionForm { Directives, Entries, Code };

struct ParamDef {
    std::string name;
    bool required = false;
};

struct SectionRule {
    std::string name;          // without brackets
    SectionForm form = SectionForm::Entries;
    std::vector<ParamDef> params;
    std::vector<std::string> flags;
};

enum class DirectiveKind {
    Any,        // free text or a value this checker does not validate
    YesNo,      // yes/no/true/false/1/0
    Choice,     // one of choices
    List,       // blank-separated members of choices
    Repeatable, // may be given more than once (SignTool)
    Obsolete,   // accepted with a warning
    Rejected,   // known but refused (message in choices[0])
};

struct DirectiveDef {
    std::string name;
    DirectiveKind kind = DirectiveKind::Any;
    std::vector<std::string> choices;
};

// Allowed values of one entry parameter (a choice, or a blank-separated list).
struct ValueRule {
    std::string section;
    std::string param;
    bool list = false;
    std::vector<std::string> choices;
};

const SectionRule *findSection(std::string_view name);
const ParamDef *findParam(const SectionRule &section, std::string_view name);
bool hasFlag(const SectionRule &section, std::string_view flag);
const DirectiveDef *findSetupDirective(std::string_view name);
const DirectiveDef *findLangOption(std::string_view name);
const ValueRule *findValueRule(std::string_view section, std::string_view param);
bool isYesNo(std::string_view value);
bool yesNoValue(std::string_view value); // true for yes/true/1

} // namespace checkc
