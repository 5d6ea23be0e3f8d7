// The three entry points of the check compiler library.
#include "CheckCompiler.h"
#include "CompilerInterface.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace checkc;

namespace {

// The title is an ANSI text; these are its bytes in the GBK code page.
const TCompilerVersionInfo kVersion = {"Sarvel \xBC\xEC\xB2\xE9\xB1\xE0\xD2\xEB\xC6\xF7", "1.0.0"};

// Returns the folder of the module that contains this function's own code, found through the
// function's address, so it names the library rather than the host program. It falls back to the
// current directory when the lookup fails.
fs::path ownFolder()
{
#ifdef _WIN32
    HMODULE module = nullptr;
    // The unchanged-refcount flag means the handle is borrowed and needs no FreeLibrary.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ownFolder), &module)) {
        wchar_t buffer[32768];
        DWORD n = GetModuleFileNameW(module, buffer, 32768);
        // GetModuleFileNameW returns the full buffer size when it truncates, so n == 32768 is
        // rejected as an incomplete path.
        if (n > 0 && n < 32768)
            return fs::path(std::wstring(buffer, n)).parent_path();
    }
    return fs::current_path();
#else
    Dl_info info{};
    // dli_fname may be relative to the current directory, so it is made absolute before taking its
    // parent.
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) && info.dli_fname)
        return fs::absolute(fs::path(info.dli_fname)).parent_path();
    return fs::current_path();
#endif
}

// UTF-16 texts for the W entry point; the A one passes bytes through as they are.
std::string toUtf8(const char16_t *s) { return s ? utf16ToUtf8(s) : std::string(); }
// A null text from the caller becomes an empty string, which later selects a default folder.
std::string toUtf8(const char *s) { return s ? std::string(s) : std::string(); }
// The unused second parameter is a tag: fromUtf8(text, Char()) picks UTF-16 output for the W entry
// point and byte pass-through for the A one.
std::u16string fromUtf8(const std::string &s, char16_t) { return utf8ToUtf16(s); }
std::string fromUtf8(const std::string &s, char) { return s; }

// Each Reporter call fills a zeroed Data record and hands it to the caller's CallbackProc with one
// callback code. The object keeps a reference to the params, so it must not outlive them, as holds
// in compileEntry.
template <typename Char, typename Params, typename Data>
class CallbackReporter : public Reporter {
public:
    explicit CallbackReporter(const Params &p) : m_p(p) {}

    bool nextLine(std::string &line) override
    {
        Data d{};
        // After the callback returns, a null LineRead marks the end of the script.
        call(iscbReadScript, d);
        if (!d.LineRead)
            return false;
        line = toUtf8(d.LineRead);
        return true;
    }
    void status(const std::string &text) override
    {
        Data d{};
        // The converted text is kept in a member so the pointer stays valid while the callback
        // runs. The next callback overwrites it.
        m_a = fromUtf8(text, Char());
        d.StatusMsg = m_a.c_str();
        call(iscbNotifyStatus, d);
    }
    void progress(uint64_t done, uint64_t total) override
    {
        Data d{};
        d.CompressProgress = static_cast<uintptr_t>(done);
        d.CompressProgressMax = static_cast<uintptr_t>(total);
        call(iscbNotifyIdle, d);
    }
    void success(const std::string &outputFile) override
    {
        Data d{};
        m_a = fromUtf8(outputFile, Char());
        d.OutputExeFilename = m_a.c_str();
        call(iscbNotifySuccess, d);
    }
    void error(const std::string &message, const std::string &file, int line) override
    {
        Data d{};
        m_a = fromUtf8(message, Char());
        m_b = fromUtf8(file, Char());
        d.ErrorMsg = m_a.c_str();
        // An empty file name is passed as null rather than as an empty string.
        d.ErrorFilename = file.empty() ? nullptr : m_b.c_str();
        d.ErrorLine = line;
        call(iscbNotifyError, d);
    }

private:
    void call(int32_t code, Data &d)
    {
        // An abort answer becomes an Aborted exception. If it leaves compileScript, the catch-all
        // in compileEntry returns isceCompileFailure.
        if (m_p.CallbackProc(code, &d, m_p.AppData) == iscrRequestAbort)
            throw Aborted{};
    }

    const Params &m_p;
    std::basic_string<Char> m_a, m_b; // valid until the next callback
};

template <typename Char, typename Params, typename Data>
int32_t compileEntry(const Params *params)
{
    // The caller's record must be at least as large as this build's struct, so that every field
    // read below exists.
    if (!params || params->Size < sizeof(Params) || !params->CallbackProc)
        return isceInvalidParam;
    try {
        CompileOptions options;
        std::string source = toUtf8(params->SourcePath);
        options.sourceDir = source.empty() ? fs::current_path() : fs::absolute(pathFromUtf8(source));
        std::string compiler = toUtf8(params->CompilerPath);
        options.compilerDir = compiler.empty() ? ownFolder() : pathFromUtf8(compiler);
        // Options is a list of null-terminated items that ends with an empty item. For example,
        // "SignTool-a=cmd x\0Other\0\0" yields the single pair ("a", "cmd x").
        if (const Char *o = params->Options) {
            while (*o) {
                std::basic_string<Char> item(o);
                o += item.size() + 1;
                std::string text = toUtf8(item.c_str());
                if (startsWithI(text, "SignTool-")) {
                    // substr(9) drops the 9-character "SignTool-" prefix, which is matched
                    // ignoring case. Without '=', the whole rest is the name and the command is
                    // empty.
                    std::string rest = text.substr(9);
                    size_t eq = rest.find('=');
                    options.signTools.emplace_back(rest.substr(0, eq),
                                                   eq == std::string::npos ? std::string() : rest.substr(eq + 1));
                }
            }
        }
        CallbackReporter<Char, Params, Data> reporter(*params);
        return compileScript(reporter, options);
    } catch (...) {
        // No exception, whether Aborted or a failed allocation, crosses the C boundary; each one
        // becomes this code.
        return isceCompileFailure;
    }
}

} // namespace

// The record is static, so the pointer stays valid for as long as the library is loaded.
ISC_EXPORT const TCompilerVersionInfo *ISC_CALL ISDllGetVersion() { return &kVersion; }

ISC_EXPORT int32_t ISC_CALL ISDllCompileScriptW(const TCompileScriptParamsW *params)
{
    return compileEntry<char16_t, TCompileScriptParamsW, TCompilerCallbackDataW>(params);
}

ISC_EXPORT int32_t ISC_CALL ISDllCompileScript(const TCompileScriptParamsA *params)
{
    return compileEntry<char, TCompileScriptParamsA, TCompilerCallbackDataA>(params);
}
