// One table of the Inno Setup script language, shared by the check compiler
// (what is accepted, rejected or warned about) and the script editor
// (completion and hints). Plain C++, no Qt, no dependency on either user.
//
// API (stable; every lookup ignores letter case, every list keeps the
// documented order):
//   sections() / findSection(name)            the 19 sections; each Section has
//       form, description, params (name, required, description) and
//       flags (name, description); findParameter(section, name), findFlag(section, name)
//   setupDirectives() / findSetupDirective(n)  the [Setup] directives: value kind,
//       fixed values (choices), range, default, one-line description,
//       whether constants are allowed, obsolete / refused / repeatable
//   langOptions() / findLangOption(n)          the [LangOptions] directives
//   constants() / findConstant(n)              {name} constants with their meaning
//   preprocessorDirectives(), preprocessorFunctions() and their find*()
//   entryValueRules(), findEntryValueRule(section, param)   fixed values of entry parameters
//   flagConflicts(), parameterRules()          rules between flags and parameters
//   isSupportFunction(name)                   [Code] support functions usable in Check
//   value checks: isYesNo, yesNoValue, checkDirectiveValue, parseWindowsVersion
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inno {

enum class SectionForm { Directives, Entries, Code };

struct Parameter {
    std::string name;
    bool required = false;
    std::string description;
    bool constants = false; // the compiler checks {constants} in its value
};

struct Flag {
    std::string name;
    std::string description;
};

struct Section {
    std::string name; // without brackets
    SectionForm form = SectionForm::Entries;
    std::string description;
    std::vector<Parameter> params;
    std::vector<Flag> flags;
};

enum class ValueKind {
    Text,           // free text
    NonEmpty,       // free text that may not be empty
    YesNo,          // yes/no/true/false/1/0
    YesNoOrCode,    // yes/no or a scripted Boolean expression (not checked)
    Choice,         // one of choices (those with "yes" also take any yes/no form)
    List,           // blank-separated choices, at most one of each group
    Integer,        // whole number in [min, max], or one of choices
    Size,           // 64-bit byte count, "_" may group digits, "$" hex allowed
    Colour,         // colour name, #rrggbb, $bbggrr or a number
    WindowsVersion, // major.minor[.build][spN] (or "0,x" old form)
    FileVersion,    // up to four dotted numbers 0..65535
    Architecture,   // architecture identifiers joined by not/and/or
    Compression,    // none, zip[/1-9], bzip[/1-9], lzma[2][/level]
    CompressLevel,  // none/0 or an LZMA level
    KeyDerivation,  // pbkdf2 or pbkdf2/N
    Percentages,    // a or a,b each in [min, max]
    TouchDate,      // current, none or YYYY-MM-DD
    TouchTime,      // current, none or HH:MM[:SS]
};

struct Directive {
    std::string name;
    ValueKind kind = ValueKind::Text;
    std::vector<std::string> choices; // fixed values (Choice, List, extra words of Integer)
    std::vector<int> groups;          // List: group of each choice; one member per group
    int64_t min = 0, max = 0;         // Integer, Percentages
    std::string defaultValue;
    std::string description;
    bool constants = false;   // value may contain {constants}
    bool obsolete = false;    // accepted with a warning, ignored
    bool repeatable = false;  // may be given more than once
    std::string refusal;      // non-empty: known but refused with this message
};

struct Constant {
    std::string name;        // without braces; "cm", "reg" ... for those taking arguments
    std::string meaning;
    bool takesArguments = false; // written {name:...}
    std::string renamedTo;       // old name still accepted with a warning
    std::string onlyIn;          // e.g. "Registry.ValueData": valid only there
};

struct PreprocessorDirective {
    std::string name; // without '#'
    std::string description;
};

struct PreprocessorFunction {
    std::string name;
    std::string signature;
    std::string description;
    bool needsWindows = false; // reads something only Windows can answer
};

// Fixed values of an entry parameter: one choice, or a blank-separated list.
struct EntryValueRule {
    std::string section;
    std::string param;
    bool list = false;
    std::vector<std::string> choices;
};

// Two flags that may not be given together in one entry.
struct FlagConflict {
    std::string section; // "" = every section having both flags
    std::string first, second;
};

// A parameter that needs a flag (Verb needs shellexec) or a value form.
enum class ParameterRuleKind {
    NeedsFlag,          // param given without flag
    NoLeadingBackslash, // value may not start with '\'
    NumberWhenType,     // value must be a number when param2 (ValueType) is one of extra
    NoPathSeparator,    // value may not contain '\' or '/'
};

struct ParameterRule {
    std::string section;
    std::string param;
    ParameterRuleKind kind;
    std::string extra; // the flag, or the blank-separated value types
};

const std::vector<Section> &sections();
const Section *findSection(std::string_view name);
const Parameter *findParameter(const Section &section, std::string_view name);
const Flag *findFlag(const Section &section, std::string_view name);

const std::vector<Directive> &setupDirectives();
const Directive *findSetupDirective(std::string_view name);
const std::vector<Directive> &langOptions();
const Directive *findLangOption(std::string_view name);

const std::vector<Constant> &constants();
const Constant *findConstant(std::string_view name);

const std::vector<PreprocessorDirective> &preprocessorDirectives();
const PreprocessorDirective *findPreprocessorDirective(std::string_view name);
const std::vector<PreprocessorFunction> &preprocessorFunctions();
const PreprocessorFunction *findPreprocessorFunction(std::string_view name);

const std::vector<EntryValueRule> &entryValueRules();
const EntryValueRule *findEntryValueRule(std::string_view section, std::string_view param);
const std::vector<FlagConflict> &flagConflicts();
const std::vector<ParameterRule> &parameterRules();

// The support functions of [Code] (a Check, BeforeInstall or AfterInstall may
// call them without a routine of that name in [Code]).
bool isSupportFunction(std::string_view name);

// Value checks.
bool iequals(std::string_view a, std::string_view b);
bool isYesNo(std::string_view value);
bool yesNoValue(std::string_view value); // true for yes/true/1

struct WindowsVersion {
    uint32_t win = 0; // the old 9x part of "a,b"
    uint32_t nt = 0;  // major << 24 | minor << 16 | build
};
bool parseWindowsVersion(std::string_view text, WindowsVersion &out);
// 0x06010000: the lowest Windows version the current compiler builds for.
inline constexpr uint32_t kLowestWindows = 0x06010000;

// Empty when the value fits the directive, else why it does not (Chinese).
std::string checkDirectiveValue(const Directive &d, std::string_view value);

} // namespace inno
