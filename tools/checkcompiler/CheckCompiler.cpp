/*
 * Checks an installer script without building an installer and writes a plain-text install plan
 * instead. compileScript runs one Checker, which reads the script through the Reporter and
 * preprocesses it. It parses [Setup] on a first pass, checks the required directives, parses the
 * other sections on a second pass, then resolves [Files] sources, checks [Code], reads every
 * source file to report progress and writes the plan. Hard errors travel as CompileError
 * exceptions, which compileScript turns into a reported failure. An error on a line the
 * preprocessor could not settle becomes a warning. ScriptRules gets directives, entries and code
 * lines along the way, and its finish runs after both passes.
 */
#include "CheckCompiler.h"

#include "CheckCode.h"
#include "CheckFiles.h"
#include "CheckPreprocessor.h"
#include "CheckRules.h"
#include "CheckTables.h"
#include "CompilerInterface.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <cwchar>
#endif

namespace checkc {

// Base for an OutputDir written with "userdocs:". On Windows it is USERPROFILE\Documents, or the
// current folder without USERPROFILE. Elsewhere it is XDG_DOCUMENTS_DIR if that is absolute,
// otherwise $HOME/Documents, or /tmp/Documents when HOME is unset.
fs::path documentsFolder()
{
#ifdef _WIN32
    const wchar_t *profile = _wgetenv(L"USERPROFILE");
    if (profile && *profile)
        return fs::path(profile) / L"Documents";
    return fs::current_path();
#else
    const char *xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && *xdg == '/')
        return fs::path(xdg);
    const char *home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / "Documents";
#endif
}

namespace {

// One line of an entry section; params keep the order they were written in.
struct Entry {
    const SectionRule *section = nullptr;
    std::vector<std::pair<std::string, std::string>> params; // name as written, unquoted value
    const SourceLine *line = nullptr;

    // Case-insensitive, first match; null means the parameter was not written, which value()
    // cannot tell apart from an empty one.
    const std::string *get(std::string_view name) const
    {
        for (const auto &p : params)
            if (iequals(p.first, name))
                return &p.second;
        return nullptr;
    }
    std::string value(std::string_view name) const
    {
        const std::string *v = get(name);
        return v ? *v : std::string();
    }
    // Flags is split on blanks and each word compared case-insensitively, so "Flags: IgnoreVersion
    // external" has the flag "external".
    bool flag(std::string_view f) const
    {
        for (const std::string &w : splitBlanks(value("Flags")))
            if (iequals(w, f))
                return true;
        return false;
    }
};

struct SetupValue {
    std::string value;
    const SourceLine *line = nullptr;
};

// An empty source marks an external file: listed in the plan but never read, with size 0.
struct PlanFile {
    fs::path source;
    std::string dest;
    uint64_t size = 0;
};

class Checker {
public:
    Checker(Reporter &r, const CompileOptions &o)
        : m_r(r), m_opt(o),
          m_rules({[this](const SourceLine &l, const std::string &msg) { fail(l, msg); },
                   [this](const std::string &msg, int file, int line) { warn(msg, file, line); }})
    {
    }

    int run();
    std::string fileName(int index) const
    {
        // Index 0 and any index out of range give an empty name.
        return index > 0 && index < static_cast<int>(m_files.size()) ? m_files[index] : std::string();
    }

private:
    void warn(const std::string &msg, int file, int line);
    void fail(const SourceLine &l, const std::string &msg);
    std::string where(int file, int line) const;
    void parse(bool setupPass);
    void directiveLine(const SourceLine &l, const SectionRule &section, const std::string &sectionName);
    void entryLine(const SourceLine &l, const SectionRule &section);
    void checkEntry(Entry &e);
    void checkRequiredDirectives();
    void collectFiles();
    void checkCodeSection();
    void readSources();
    std::string writePlan();
    fs::path sourceBase() const;
    std::string setupValue(std::string_view name) const;
    bool hasSetup(std::string_view name) const;

    Reporter &m_r;
    const CompileOptions &m_opt;
    std::vector<std::string> m_files;
    std::vector<SourceLine> m_lines;
    bool m_incomplete = false;
    // Only the first occurrence of a repeatable directive is kept here.
    std::map<std::string, SetupValue> m_setup; // lower-case name
    const SourceLine *m_setupHeader = nullptr;
    std::vector<Entry> m_entries;
    std::vector<PlanFile> m_plan;
    int m_warnings = 0;
    ScriptRules m_rules;
    // Pointers into m_lines, so m_lines must not change after parse has run.
    std::vector<const SourceLine *> m_codeLines;
};

std::string Checker::where(int file, int line) const
{
    std::string w = "第 " + std::to_string(line) + " 行";
    if (file > 0 && file < static_cast<int>(m_files.size()))
        w = "文件 " + m_files[file] + " " + w;
    return w;
}

void Checker::warn(const std::string &msg, int file, int line)
{
    ++m_warnings;
    m_r.status("警告: " + msg + (line > 0 ? "（" + where(file, line) + "）" : std::string()));
}

void Checker::fail(const SourceLine &l, const std::string &msg)
{
    // A line that exists only because a condition could not be evaluated
    // must not fail the build.
    if (l.uncertain || hasUnknown(l.text)) {
        warn(msg, l.file, l.line);
        return;
    }
    // Throwing ends the whole check at the first hard error; code that returns after fail only
    // runs on the warning path.
    throw CompileError(msg, l.file, l.line);
}

std::string Checker::setupValue(std::string_view name) const
{
    auto it = m_setup.find(lower(name));
    return it == m_setup.end() ? std::string() : it->second.value;
}

bool Checker::hasSetup(std::string_view name) const { return m_setup.count(lower(name)) > 0; }

int Checker::run()
{
    std::vector<std::string> source;
    std::string line;
    while (m_r.nextLine(line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a line handed over with its CR still on
        source.push_back(line);
    }

    m_r.status("正在预处理脚本（" + std::to_string(source.size()) + " 行）...");
    PreprocessorContext ctx;
    ctx.sourceDir = m_opt.sourceDir;
    ctx.compilerDir = m_opt.compilerDir;
    ctx.warning = [this](const std::string &msg, int file, int l) { warn(msg, file, l); };
    ctx.message = [this](const std::string &msg) { m_r.status(msg); };
    // An idle report without figures: the caller's chance to abort a long run.
    ctx.poll = [this] { m_r.progress(0, 0); };
    Preprocessor pp(ctx);
    try {
        m_lines = pp.run(source);
        m_files = pp.files();
    } catch (...) {
        // The file list is kept even when preprocessing throws, so compileScript can name the
        // include file the error came from.
        m_files = pp.files();
        throw;
    }
    m_incomplete = pp.incomplete();

    m_r.status("正在检查脚本...");
    // [Setup] first, as the compiler reads it before every other section.
    parse(true);
    // Needs only [Setup], so a missing AppName is reported before any fault in a later section.
    checkRequiredDirectives();
    parse(false);
    // Runs once all sections are read, resolved against the folder that SourceDir selects.
    m_rules.finish(sourceBase(), m_opt.compilerDir);
    for (const auto &tool : m_opt.signTools)
        m_r.status("签名工具: " + tool.first);
    collectFiles();
    checkCodeSection(); // the compiler compiles [Code] after reading [Files]
    readSources();
    std::string plan = writePlan();
    m_r.status("检查完成，" + std::to_string(m_warnings) + " 个警告。检查编译器没有生成安装程序，只写出了安装计划。");
    m_r.success(plan);
    return isceNoError;
}

void Checker::parse(bool setupPass)
{
    const SectionRule *section = nullptr;
    std::string sectionName;
    std::string lastTag; // the section an end tag may close
    bool inSection = false;
    for (const SourceLine &l : m_lines) {
        std::string t = trim(l.text);
        if (t.empty() || t[0] == ';')
            continue;
        if (t[0] == '[') {
            // A header must close with its only "]" at the very end and hold a name: "[]" and
            // "[A]x" are rejected, "[Files]" is accepted.
            if (t.size() < 3 || t.find(']') != t.size() - 1) {
                if (setupPass)
                    fail(l, "段标记无效: " + t);
                continue;
            }
            std::string name = trim(t.substr(1, t.size() - 2));
            if (!name.empty() && name[0] == '/') {
                if (setupPass && (lastTag.empty() || !iequals(trim(name.substr(1)), lastTag)))
                    fail(l, "不在 [" + trim(name.substr(1)) + "] 段中，却出现了它的结束标记 " + t);
                // After an end tag the lines are treated as in an unknown section and skipped, not
                // as text outside every section.
                section = nullptr;
                inSection = true;
                sectionName.clear();
                lastTag.clear();
                continue;
            }
            section = findSection(name);
            sectionName = name;
            lastTag = name;
            inSection = true;
            if (section && iequals(section->name, "Setup") && !m_setupHeader)
                m_setupHeader = &l;
            continue;
        }
        if (!inSection) {
            if (setupPass)
                fail(l, "文本不在任何段中: " + t);
            continue;
        }
        if (!section)
            continue; // sections the compiler does not know are skipped
        // The setup pass reads only [Setup] lines and the second pass everything else.
        if (setupPass != iequals(section->name, "Setup"))
            continue;
        if (section->form == SectionForm::Code) {
            m_rules.codeLine(l.text);
            m_codeLines.push_back(&l);
            continue;
        }
        if (section->form == SectionForm::Directives)
            directiveLine(l, *section, sectionName);
        else
            entryLine(l, *section);
    }
}

void Checker::directiveLine(const SourceLine &l, const SectionRule &section, const std::string &sectionName)
{
    // Split at the first "=", so a value may contain "=" itself.
    size_t eq = l.text.find('=');
    if (eq == std::string::npos) {
        fail(l, "[" + sectionName + "] 段的行缺少 \"=\": " + trim(l.text));
        return;
    }
    std::string key = trim(l.text.substr(0, eq));
    std::string value = trim(l.text.substr(eq + 1));
    // One pair of surrounding quotes is removed: 'AppName = "My App"' gives the value My App.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (key.empty()) {
        fail(l, "[" + sectionName + "] 段的行缺少名称");
        return;
    }
    // A name the preprocessor could not settle cannot be looked up, so the whole line is passed
    // over.
    if (hasUnknown(key))
        return;

    const DirectiveDef *def = nullptr;
    if (iequals(section.name, "Setup")) {
        def = findSetupDirective(key);
        if (!def) {
            fail(l, "未知的 [Setup] 指令: " + key);
            return;
        }
        if (!def->refusal.empty()) {
            fail(l, def->refusal);
            return;
        }
        auto it = m_setup.find(lower(def->name));
        // A second occurrence is an error unless the directive may repeat, in which case the first
        // stays recorded.
        if (it != m_setup.end() && !def->repeatable) {
            fail(l, "[Setup] 指令 " + def->name + " 重复出现（第一次在" + where(it->second.line->file, it->second.line->line) + "）");
            return;
        }
        if (it == m_setup.end())
            m_setup[lower(def->name)] = {value, &l};
        // ScriptRules only sees values that are settled and valid; the value itself is judged
        // again below.
        if (!hasUnknown(value) && inno::checkDirectiveValue(*def, value).empty())
            m_rules.setupDirective(*def, value, l);
    } else if (iequals(section.name, "LangOptions")) {
        std::string name = key;
        size_t dot = name.find('.');
        // A language prefix is dropped for the lookup: "en.LanguageName" is looked up as
        // "LanguageName".
        if (dot != std::string::npos)
            name = name.substr(dot + 1);
        def = findLangOption(name);
        if (!def) {
            fail(l, "未知的 [LangOptions] 指令: " + key);
            return;
        }
        m_rules.messageLine(sectionName, key, l);
    } else {
        // Message-style sections take any name, so no value check follows.
        m_rules.messageLine(sectionName, key, l); // any name, but a prefix must be a language
        return;
    }

    if (hasUnknown(value))
        return;
    if (def->obsolete)
        warn("指令 " + def->name + " 已废弃，将被忽略", l.file, l.line);
    std::string problem = inno::checkDirectiveValue(*def, value);
    if (!problem.empty())
        fail(l, "指令 " + def->name + " 的" + problem + ": \"" + value + "\"");
}

void Checker::entryLine(const SourceLine &l, const SectionRule &section)
{
    Entry e;
    e.section = &section;
    e.line = &l;
    const std::string &s = l.text;
    size_t p = 0;
    // Reads "Name: value; Name: value" pairs. For 'Source: "a.txt"; DestDir: "{app}"; Flags:
    // ignoreversion' this gives three params, and a final ";" before the end of the line is
    // allowed.
    while (p < s.size()) {
        while (p < s.size() && static_cast<unsigned char>(s[p]) <= 32)
            ++p;
        if (p >= s.size())
            break;
        size_t colon = s.find_first_of(":;", p);
        // A ";" found before any ":" means the piece has no name-value separator; an empty piece
        // there comes from ";;" or a leading ";".
        if (colon == std::string::npos || s[colon] == ';') {
            std::string piece = trim(s.substr(p, colon == std::string::npos ? std::string::npos : colon - p));
            if (!piece.empty()) {
                fail(l, "参数缺少冒号 \":\": " + piece);
                return;
            }
            if (colon != std::string::npos) { // ";;" or a line starting with ";"
                fail(l, "参数缺少名称（多余的 \";\"）");
                return;
            }
            p = colon == std::string::npos ? s.size() : colon + 1;
            continue;
        }
        std::string name = trim(s.substr(p, colon - p));
        if (name.empty()) {
            fail(l, "参数缺少名称");
            return;
        }
        p = colon + 1;
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
            ++p;
        std::string value;
        if (p < s.size() && s[p] == '"') {
            ++p;
            bool closed = false;
            while (p < s.size()) {
                if (s[p] == '"') {
                    // Inside quotes a doubled quote is one literal quote; after the closing quote
                    // only blanks may come before ";" or the end of the line.
                    if (p + 1 < s.size() && s[p + 1] == '"') {
                        value += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                value += s[p++];
            }
            if (!closed) {
                fail(l, "参数 " + name + " 的引号没有结束");
                return;
            }
            while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
                ++p;
            if (p < s.size() && s[p] != ';') {
                fail(l, "参数 " + name + " 的右引号后面有多余的文字");
                return;
            }
            if (p < s.size())
                ++p;
        } else {
            size_t semi = s.find(';', p);
            value = trim(s.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
            p = semi == std::string::npos ? s.size() : semi + 1;
            // Unquoted values run to the next ";" and are trimmed; a quote inside them is
            // rejected, not taken as text.
            if (value.find('"') != std::string::npos) {
                fail(l, "参数 " + name + " 的值含有引号，应整个放在引号中");
                return;
            }
        }
        // A name that could not be settled abandons the line, and the entry is not stored at all.
        if (hasUnknown(name))
            return;
        if (!findParam(section, name)) {
            fail(l, "[" + section.name + "] 段的未知参数: " + name);
            return;
        }
        // Duplicates are found case-insensitively, so "Flags" and "flags" on one line clash.
        if (e.get(name)) {
            fail(l, "参数 " + name + " 重复出现");
            return;
        }
        e.params.emplace_back(name, value);
    }
    checkEntry(e);
    m_entries.push_back(std::move(e));
}

void Checker::checkEntry(Entry &e)
{
    const SectionRule &sec = *e.section;
    const SourceLine &l = *e.line;
    bool isFiles = iequals(sec.name, "Files");
    for (const ParamDef &p : sec.params) {
        if (!p.required)
            continue;
        // A [Files] entry with the dontcopy flag needs no DestDir.
        if (isFiles && iequals(p.name, "DestDir") && e.flag("dontcopy"))
            continue;
        const std::string *v = e.get(p.name);
        if (!v) {
            fail(l, "[" + sec.name + "] 段的条目缺少必需的参数 " + p.name);
            return;
        }
        // Only the INI Filename may be present but empty; every other required parameter must be
        // non-blank.
        bool mayBeEmpty = iequals(sec.name, "INI") && iequals(p.name, "Filename");
        if (!mayBeEmpty && trim(*v).empty()) {
            fail(l, "参数 " + p.name + " 不能为空");
            return;
        }
    }
    for (const auto &[name, value] : e.params) {
        // Values holding an unsettled part are not checked against any list.
        if (hasUnknown(value))
            continue;
        if (iequals(name, "Flags")) {
            for (const std::string &f : splitBlanks(value)) {
                if (!hasFlag(sec, f)) {
                    fail(l, "[" + sec.name + "] 段的未知标志: " + f);
                    return;
                }
            }
        } else if (iequals(name, "Permissions")) {
            static const char *ids[] = {"admins", "authusers", "creatorowner", "everyone", "guests",
                                        "iisiusrs", "networkservice", "service", "system", "users"};
            bool registry = iequals(sec.name, "Registry");
            for (const std::string &w : splitBlanks(value)) {
                // Split at the last dash: "users-modify" gives id users and access modify. The id
                // must be a known name or a SID written as "*" plus at least two characters.
                // Access must be full, modify, or readexec (read in [Registry]), so
                // "everyone-read" fails outside [Registry].
                size_t dash = w.rfind('-');
                std::string id = dash == std::string::npos ? w : w.substr(0, dash);
                std::string access = dash == std::string::npos ? std::string() : lower(w.substr(dash + 1));
                bool idOk = std::any_of(std::begin(ids), std::end(ids), [&](const char *i) { return iequals(i, id); })
                            || (id.size() > 2 && id[0] == '*'); // a SID
                bool accessOk = access == "full" || access == "modify" || access == (registry ? "read" : "readexec");
                if (!idOk || !accessOk) {
                    fail(l, "参数 Permissions 的值无效: " + w);
                    return;
                }
            }
        } else if (const ValueRule *vs = findValueRule(sec.name, name)) {
            // List parameters are checked word by word; others are checked as one trimmed value.
            std::vector<std::string> words = vs->list ? splitBlanks(value) : std::vector<std::string>{trim(value)};
            for (const std::string &w : words) {
                bool ok = std::any_of(vs->choices.begin(), vs->choices.end(),
                                      [&](const std::string &c) { return iequals(c, w); });
                if (!ok) {
                    fail(l, "参数 " + name + " 的值无效: \"" + w + "\"");
                    return;
                }
            }
            if (iequals(name, "CopyMode"))
                warn("参数 CopyMode 已废弃", l.file, l.line);
        }
    }
    // Reached only when every check above passed, since each failure either throws or returns.
    m_rules.entry(sec, e.params, l);
}

void Checker::checkRequiredDirectives()
{
    // A directive that is missing belongs to no line: the compiler says line 0.
    auto require = [&](bool ok, const std::string &msg, const SourceLine *at) {
        if (ok)
            return;
        // With unsettled preprocessor parts a directive may just be hidden, so a missing one is
        // only a warning.
        if (m_incomplete) {
            warn(msg + "（脚本中有无法求值的预处理部分，未作为错误处理）", at ? at->file : 0, at ? at->line : 0);
            return;
        }
        throw CompileError(msg, at ? at->file : 0, at ? at->line : 0);
    };
    // Present means set to something other than blanks.
    auto present = [&](std::string_view name) { return !trim(setupValue(name)).empty(); };
    require(present("AppName"), "[Setup] 段缺少必需的指令 AppName", nullptr);
    require(present("AppVersion") || present("AppVerName"), "[Setup] 段必须设置 AppVersion 或 AppVerName", nullptr);
    // DefaultDirName is required unless CreateAppDir is set to a settled no.
    bool createAppDir = !hasSetup("CreateAppDir") || hasUnknown(setupValue("CreateAppDir"))
                        || yesNoValue(setupValue("CreateAppDir"));
    if (createAppDir)
        require(present("DefaultDirName"), "[Setup] 段缺少必需的指令 DefaultDirName", nullptr);
    std::string enc = lower(setupValue("Encryption"));
    if (enc == "yes" || enc == "full" || (isYesNo(enc) && yesNoValue(enc)))
        require(present("Password"), "Encryption=" + enc + " 时必须设置 Password",
                m_setup.at("encryption").line);
}

fs::path Checker::sourceBase() const
{
    std::string dir = setupValue("SourceDir");
    // An empty or unsettled SourceDir falls back to the folder given in the options.
    if (dir.empty() || hasUnknown(dir))
        return m_opt.sourceDir;
    return findPath(dir, m_opt.sourceDir);
}

// Relative path text with backslashes, as exclude patterns see it.
bool excluded(const std::vector<std::string> &patterns, const std::vector<std::string> &parts)
{
    for (const std::string &raw : patterns) {
        std::string pat = raw;
        std::replace(pat.begin(), pat.end(), '/', '\\');
        if (pat.empty())
            continue;
        // Patterns work on path parts. A leading backslash anchors the pattern at the top of the
        // walked folder; otherwise it may match any run of consecutive parts. "obj\*.tmp" matches
        // {"src","obj","a.tmp"} starting at part 1, while "\obj" only matches when the first part
        // is obj.
        bool anchored = pat[0] == '\\';
        if (anchored)
            pat.erase(0, 1);
        std::vector<std::string> pp = split(pat, '\\');
        // A pattern with more parts than the path can never match it.
        if (pp.size() > parts.size())
            continue;
        auto matchAt = [&](size_t start) {
            for (size_t k = 0; k < pp.size(); ++k)
                if (!wildcardMatch(pp[k], parts[start + k]))
                    return false;
            return true;
        };
        if (anchored) {
            if (matchAt(0))
                return true;
        } else {
            for (size_t start = 0; start + pp.size() <= parts.size(); ++start)
                if (matchAt(start))
                    return true;
        }
    }
    return false;
}

void Checker::collectFiles()
{
    bool any = false;
    for (const Entry &e : m_entries) {
        if (!iequals(e.section->name, "Files"))
            continue;
        if (!any) {
            m_r.status("正在检查 [Files] 段的源文件...");
            any = true;
        }
        const SourceLine &l = *e.line;
        std::string src = e.value("Source");
        // With no DestDir the destination defaults to {tmp}.
        std::string destDir = e.get("DestDir") ? e.value("DestDir") : std::string("{tmp}");
        // These sources are not looked up: unsettled ones, external ones (planned with an empty
        // source) and those allowed to be missing.
        if (hasUnknown(src) || e.flag("external") || e.flag("skipifsourcedoesntexist")) {
            if (e.flag("external"))
                m_plan.push_back({fs::path(), destDir + "\\" + (e.get("DestName") ? e.value("DestName") : src), 0});
            continue;
        }
        fs::path base = sourceBase();
        std::string norm = src;
        if (startsWithI(norm, "compiler:")) {
            base = m_opt.compilerDir;
            // 9 is the length of "compiler:"; such paths are relative to the compiler folder.
            norm = norm.substr(9);
        }
        std::replace(norm.begin(), norm.end(), '/', '\\');
        size_t sep = norm.rfind('\\');
        std::string dirPart = sep == std::string::npos ? std::string() : norm.substr(0, sep);
        std::string namePart = sep == std::string::npos ? norm : norm.substr(sep + 1);
        bool wild = namePart.find_first_of("*?") != std::string::npos;
        bool recurse = e.flag("recursesubdirs");
        std::string destName = e.value("DestName");
        // A plain name without recursion must be one existing regular file.
        if (!wild && !recurse) {
            fs::path p = findPath(norm, base);
            std::error_code ec;
            if (!fs::is_regular_file(p, ec)) {
                fail(l, "找不到源文件 \"" + src + "\"（" + pathToUtf8(p) + "）");
                continue;
            }
            m_plan.push_back({p, destDir + "\\" + (destName.empty() ? namePart : destName),
                              static_cast<uint64_t>(fs::file_size(p, ec))});
            continue;
        }
        fs::path dir = dirPart.empty() ? base : findPath(dirPart, base);
        std::vector<std::string> excludes;
        for (const std::string &x : split(e.value("Excludes"), ','))
            if (!trim(x).empty())
                excludes.push_back(trim(x));
        size_t before = m_plan.size();
        std::error_code ec;
        if (fs::is_directory(dir, ec)) {
            // Walk the folder (and its sub-folders when recursing), skipping
            // excluded parts. Each folder knows the real folders it lies in, so
            // a link back into one of them is not followed (it would never end).
            struct PendingFolder {
                fs::path path;
                std::vector<std::string> rel;
                std::vector<fs::path> within; // canonical, the folder itself last
            };
            // Walked depth-first from a stack. Files of a folder are planned in sorted order as
            // they are met, and its subfolders are walked after it.
            std::vector<PendingFolder> pending{{dir, {}, {fs::weakly_canonical(dir, ec)}}};
            while (!pending.empty()) {
                PendingFolder current = std::move(pending.back());
                pending.pop_back();
                const fs::path &folder = current.path;
                const std::vector<std::string> &rel = current.rel;
                std::vector<fs::directory_entry> children;
                for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                    children.push_back(*it);
                std::sort(children.begin(), children.end(),
                          [](const fs::directory_entry &a, const fs::directory_entry &b) { return a.path() < b.path(); });
                for (const fs::directory_entry &child : children) {
                    std::string name = pathToUtf8(child.path().filename());
                    std::vector<std::string> parts = rel;
                    parts.push_back(name);
                    if (excluded(excludes, parts))
                        continue;
                    std::error_code ec2;
                    if (child.is_directory(ec2)) {
                        if (!recurse)
                            continue;
                        fs::path real = fs::canonical(child.path(), ec2);
                        // A folder whose canonical path is already one of its ancestors is a link
                        // back up and is skipped, as is one whose path cannot be resolved.
                        if (ec2 || std::find(current.within.begin(), current.within.end(), real) != current.within.end())
                            continue;
                        std::vector<fs::path> within = current.within;
                        within.push_back(std::move(real));
                        pending.push_back({child.path(), std::move(parts), std::move(within)});
                    } else if (child.is_regular_file(ec2) && wildcardMatch(namePart, name)) {
                        std::string sub;
                        // Destination keeps the relative folders: Source "bin\*.dll" with
                        // recursesubdirs, finding x\a.dll, gives DestDir\x\a.dll.
                        for (size_t k = 0; k + 1 < parts.size(); ++k)
                            sub += parts[k] + "\\";
                        // DestName replaces the file name only when the source named one file, not
                        // a wildcard.
                        std::string target = (!wild && !destName.empty()) ? destName : name;
                        m_plan.push_back({child.path(), destDir + "\\" + sub + target,
                                          static_cast<uint64_t>(child.file_size(ec2))});
                    }
                }
            }
        }
        // A wildcard or folder walk that planned nothing is an error, even when the folder does
        // not exist.
        if (m_plan.size() == before)
            fail(l, "没有找到与 \"" + src + "\" 匹配的源文件（" + pathToUtf8(dir) + "）");
    }
}

void Checker::checkCodeSection()
{
    const CodeCheck code = checkCode(m_codeLines);
    // Code the preprocessor could not settle may be unbalanced only here.
    const bool settled = std::none_of(m_codeLines.begin(), m_codeLines.end(),
                                      [](const SourceLine *l) { return l->uncertain; });
    for (const CodeProblem &p : code.problems) {
        if (!settled)
            warn(p.message + "（[Code] 中有无法求值的预处理部分，未作为错误处理）", p.line->file, p.line->line);
        else
            fail(*p.line, p.message);
    }
}

void Checker::readSources()
{
    uint64_t total = 0;
    for (const PlanFile &f : m_plan)
        total += f.size;
    if (total == 0)
        return;
    // Keep the figures inside a 32-bit field on 32-bit builds.
    unsigned shift = 0;
    // On builds with pointers smaller than 8 bytes, both figures are shifted right until the total
    // fits in 32 bits. For example, 0x180000000 bytes needs a shift of 1, giving 0xC0000000.
    while (sizeof(uintptr_t) < 8 && (total >> shift) > 0xFFFFFFFFull)
        ++shift;
    uint64_t done = 0;
    std::vector<char> buffer(1 << 20);
    // A file installed by many entries is read once; the others count its size.
    std::set<fs::path> read;
    for (const PlanFile &f : m_plan) {
        // External files have nothing to read.
        if (f.source.empty())
            continue;
        if (!read.insert(f.source).second) {
            done += f.size;
            // std::min keeps done from passing total if a file has grown since its size was taken.
            m_r.progress(std::min(done, total) >> shift, total >> shift);
            continue;
        }
        m_r.status("正在读取: " + pathToUtf8(f.source));
        std::ifstream in(f.source, std::ios::binary);
        if (!in)
            throw CompileError("无法读取源文件: " + pathToUtf8(f.source), 0, 0);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            std::streamsize got = in.gcount();
            if (got <= 0)
                break;
            done += static_cast<uint64_t>(got);
            m_r.progress(std::min(done, total) >> shift, total >> shift);
        }
    }
}

std::string Checker::writePlan()
{
    std::string outDir = setupValue("OutputDir");
    // Unsettled or empty OutputDir falls back to "Output", relative to the source base.
    if (hasUnknown(outDir)) {
        warn("OutputDir 的值无法求值，改用 Output", 0, 0);
        outDir.clear();
    }
    if (outDir.empty())
        outDir = "Output";
    fs::path dir;
    if (startsWithI(outDir, "userdocs:")) {
        // 9 is the length of "userdocs:"; the rest is resolved against the documents folder.
        dir = scriptPath(outDir.substr(9), documentsFolder());
        m_r.status("OutputDir 以 userdocs: 开头，安装计划写入用户的文档文件夹: " + pathToUtf8(dir));
    }
    else
        dir = scriptPath(outDir, sourceBase());
    std::string baseName = setupValue("OutputBaseFilename");
    if (hasUnknown(baseName)) {
        warn("OutputBaseFilename 的值无法求值，改用 mysetup", 0, 0);
        baseName.clear();
    }
    if (trim(baseName).empty())
        baseName = "mysetup";
    fs::path planPath = dir / pathFromUtf8(baseName + ".txt");

    std::error_code ec;
    // Errors are ignored here; if the folder cannot be made, writeRegularFile fails and reports
    // it.
    fs::create_directories(dir, ec);
    std::ostringstream out;
    out << "Sarvel 检查编译器 - 安装计划（未生成安装程序）\n";
    out << "源文件夹: " << pathToUtf8(m_opt.sourceDir) << "\n";
    for (const char *key : {"AppName", "AppVersion", "AppVerName", "AppPublisher", "DefaultDirName", "DefaultGroupName"})
        if (hasSetup(key))
            out << key << ": " << setupValue(key) << "\n";
    out << "\n[Files]\n";
    for (const PlanFile &f : m_plan) {
        if (f.source.empty())
            out << f.dest << "    (外部文件)\n";
        else
            out << f.dest << "    " << f.size << " 字节    <- " << pathToUtf8(f.source) << "\n";
    }
    // Prints a section header only if the section has entries, and leaves out keys an entry does
    // not have.
    auto list = [&](const char *section, std::initializer_list<const char *> keys) {
        bool header = false;
        for (const Entry &e : m_entries) {
            if (!iequals(e.section->name, section))
                continue;
            if (!header) {
                out << "\n[" << section << "]\n";
                header = true;
            }
            std::string line;
            for (const char *k : keys) {
                if (!e.get(k))
                    continue;
                if (!line.empty())
                    line += "    ";
                line += std::string(k) + ": " + e.value(k);
            }
            out << line << "\n";
        }
    };
    list("Dirs", {"Name"});
    list("Icons", {"Name", "Filename", "Parameters"});
    list("Registry", {"Root", "Subkey", "ValueType", "ValueName", "ValueData"});
    list("INI", {"Filename", "Section", "Key", "String"});
    list("Run", {"Filename", "Parameters"});
    list("UninstallRun", {"Filename", "Parameters"});
    std::string text = out.str();
    // Show values that were not evaluated plainly.
    for (size_t at; (at = text.find(kUnknown)) != std::string::npos;)
        text.replace(at, kUnknown.size(), "<?>");
    std::string reason;
    if (!writeRegularFile(planPath, text, &reason))
        throw CompileError("无法写入安装计划: " + pathToUtf8(planPath) + "（" + reason + "）", 0, 0);
    m_r.status("已写入安装计划: " + pathToUtf8(planPath));
    return pathToUtf8(planPath);
}

} // namespace

int compileScript(Reporter &reporter, const CompileOptions &options)
{
    Checker checker(reporter, options);
    try {
        // Aborted ends the run as a failure without reporting anything.
        return checker.run();
    } catch (const Aborted &) {
        return isceCompileFailure;
    } catch (const CompileError &e) {
        // File name: the include file, or empty for the main script.
        try {
            reporter.error(e.what(), checker.fileName(e.file), e.line);
        } catch (const Aborted &) {
        }
        return isceCompileFailure;
    } catch (const std::exception &e) {
        try {
            reporter.error(std::string("检查编译器内部错误: ") + e.what(), std::string(), 0);
        } catch (const Aborted &) {
        }
        return isceCompileFailure;
    }
}

} // namespace checkc
