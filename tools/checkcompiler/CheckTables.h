// The check compiler's view of the language table: the names it used before,
// now all answered by the one table in src/language.
#pragma once

#include "InnoLanguage.h"

#include <string_view>

namespace checkc {

using inno::SectionForm;
using SectionRule = inno::Section;
using ParamDef = inno::Parameter;
using DirectiveDef = inno::Directive;
using ValueRule = inno::EntryValueRule;

inline const SectionRule *findSection(std::string_view name) { return inno::findSection(name); }
inline const ParamDef *findParam(const SectionRule &section, std::string_view name)
{
    return inno::findParameter(section, name);
}
inline bool hasFlag(const SectionRule &section, std::string_view flag) { return inno::findFlag(section, flag); }
inline const DirectiveDef *findSetupDirective(std::string_view name) { return inno::findSetupDirective(name); }
inline const DirectiveDef *findLangOption(std::string_view name) { return inno::findLangOption(name); }
inline const ValueRule *findValueRule(std::string_view section, std::string_view param)
{
    return inno::findEntryValueRule(section, param);
}
using inno::isYesNo;
using inno::yesNoValue;

} // namespace checkc
