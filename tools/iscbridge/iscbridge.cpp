// iscbridge.exe: hosts a Windows compiler library (ISCmplr.dll) under Wine
// and relays its entry points and every callback over standard input and
// output (protocol: src/pipeline/WineBridgeProtocol.h).
//
//   iscbridge.exe <path of ISCmplr.dll>
#include "CompilerInterface.h"
#include "WineBridgeProtocol.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Standard handles of the bridge process: every request and callback answer arrives on g_in, and
// every reply leaves on g_out as one newline-ended line.
HANDLE g_in = INVALID_HANDLE_VALUE;
HANDLE g_out = INVALID_HANDLE_VALUE;
// Holds bytes read but not yet consumed; g_inPos marks where the next unread line starts.
std::string g_inBuffer;
size_t g_inPos = 0;
// Set once a read or write fails; after that send refuses to write, and both the main loop and
// relay stop.
bool g_hostGone = false;

// Entry points looked up from the library; any of them may stay null, and the ready message tells
// the host which ones were found.
TISDllGetVersion g_getVersion = nullptr;
TISDllCompileScriptW g_compileW = nullptr;
TISDllCompileScriptA g_compileA = nullptr;

// Lines handed to the library stay valid until the next callback.
std::u16string g_lineW;
std::string g_lineA;

bool writeAll(const std::string &data)
{
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        DWORD written = 0;
        // WriteFile may write less than asked, so the loop resumes where it stopped; a zero-byte
        // write counts as failure so the loop cannot spin forever.
        if (!WriteFile(g_out, p, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

bool send(const std::string &line)
{
    if (g_hostGone)
        return false;
    if (!writeAll(line + "\n")) {
        g_hostGone = true;
        return false;
    }
    return true;
}

bool readLine(std::string &line)
{
    for (;;) {
        size_t nl = g_inBuffer.find('\n', g_inPos);
        if (nl != std::string::npos) {
            line.assign(g_inBuffer, g_inPos, nl - g_inPos);
            g_inPos = nl + 1;
            // The consumed prefix is dropped only after it passes 64 KiB, so the buffer is not
            // shifted on every single line.
            if (g_inPos > 65536) {
                g_inBuffer.erase(0, g_inPos);
                g_inPos = 0;
            }
            return true;
        }
        char chunk[65536];
        DWORD got = 0;
        // End of input and a read error both mean the host is gone.
        if (!ReadFile(g_in, chunk, sizeof chunk, &got, nullptr) || got == 0) {
            g_hostGone = true;
            return false;
        }
        g_inBuffer.append(chunk, got);
    }
}

std::string toUtf8(const char16_t *s)
{
    if (!s || !*s)
        return std::string();
    // On Windows wchar_t is 16 bits, so char16_t text can be passed as wide text.
    const wchar_t *w = reinterpret_cast<const wchar_t *>(s);
    // With length -1 the count includes the terminating NUL, so n - 1 characters are kept; the
    // second call writes that NUL into the string's own terminator.
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string fromUtf8(const std::string &s)
{
    if (s.empty())
        return std::u16string();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(n, u'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), reinterpret_cast<wchar_t *>(out.data()), n);
    return out;
}

// Present text gets "=" plus protocol escaping, and a null pointer becomes "-", so the host can
// tell null text from empty text.
std::string textW(const char16_t *s) { return s ? "=" + wbp::escape(toUtf8(s)) : std::string("-"); }
std::string textA(const char *s) { return s ? "=" + wbp::escape(s) : std::string("-"); }

// Sends one callback and waits for the host's answer. A host that went away
// aborts the compile.
template <typename Data, typename Text, typename Line>
int32_t relay(int32_t code, Data *d, Text text, Line storeLine)
{
    // The message is "C", the code, and then fields that depend on the code, all tab separated;
    // ReadScript sends no fields and expects a script line in the answer.
    std::string msg = "C\t" + std::to_string(code);
    switch (code) {
    case iscbReadScript:
        break;
    case iscbNotifyStatus:
        msg += "\t" + text(d->StatusMsg);
        break;
    case iscbNotifyIdle:
        // Progress values are widened to unsigned long long so that to_string works whatever
        // integer type the fields have.
        msg += "\t" + std::to_string(static_cast<unsigned long long>(d->CompressProgress)) + "\t"
               + std::to_string(static_cast<unsigned long long>(d->CompressProgressMax));
        break;
    case iscbNotifySuccess:
        msg += "\t" + text(d->OutputExeFilename);
        break;
    case iscbNotifyError:
        msg += "\t" + text(d->ErrorMsg) + "\t" + text(d->ErrorFilename) + "\t"
               + std::to_string(static_cast<long long>(d->ErrorLine));
        break;
    default:
        break;
    }
    std::string answer;
    if (!send(msg) || !readLine(answer))
        return iscrRequestAbort;
    std::vector<std::string_view> f = wbp::splitFields(answer);
    // Any malformed answer aborts the compile.
    if (f.size() < 2 || f[0] != "a")
        return iscrRequestAbort;
    // A second field of "1" asks for an abort; any other value lets the compile continue.
    int32_t result = f[1] == "1" ? iscrRequestAbort : iscrSuccess;
    if (code == iscbReadScript) {
        std::string line;
        // If the third field is missing or not present text, LineRead is set to null.
        bool present = f.size() >= 3 && wbp::textField(f[2], line);
        storeLine(d, present, line);
    }
    return result;
}

// The wide and ANSI callbacks differ only in how text is formatted and where the line is stored;
// both go through relay.
int32_t ISC_CALL callbackW(int32_t code, TCompilerCallbackDataW *d, void *)
{
    return relay(code, d, textW, [](TCompilerCallbackDataW *data, bool present, const std::string &line) {
        if (!present) {
            data->LineRead = nullptr;
            return;
        }
        // The line is kept in a global rather than a local because the library reads LineRead
        // after the callback returns; the next ReadScript replaces it.
        g_lineW = fromUtf8(line);
        data->LineRead = g_lineW.c_str();
    });
}

int32_t ISC_CALL callbackA(int32_t code, TCompilerCallbackDataA *d, void *)
{
    return relay(code, d, textA, [](TCompilerCallbackDataA *data, bool present, const std::string &line) {
        if (!present) {
            data->LineRead = nullptr;
            return;
        }
        g_lineA = line;
        data->LineRead = g_lineA.c_str();
    });
}

// FormatMessageW allocates the buffer, which LocalFree releases. Trailing CR, LF and spaces are
// trimmed, giving text such as "Windows error 126: " followed by the system message.
std::string lastErrorText(DWORD error)
{
    wchar_t *buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text = buffer ? toUtf8(reinterpret_cast<const char16_t *>(buffer)) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return "Windows error " + std::to_string(error) + (text.empty() ? std::string() : ": " + text);
}

void compile(bool unicode, const std::vector<std::string_view> &f)
{
    std::string source, options;
    bool hasSource = f.size() > 1 && wbp::textField(f[1], source);
    bool hasOptions = f.size() > 2 && wbp::textField(f[2], options);
    // If the requested variant was not found, result stays isceInvalidParam and still reaches the
    // host in an E message.
    int32_t result = isceInvalidParam;
    if (unicode && g_compileW) {
        std::u16string src = fromUtf8(source);
        std::u16string opts = fromUtf8(options);
        opts.push_back(u'\0'); // the closing NUL (the relayed text ends after the last item's NUL)
        TCompileScriptParamsW p{};
        p.Size = sizeof(p);
        // src and opts must stay alive for the whole compile call; a field absent from the request
        // becomes a null pointer, not empty text.
        p.SourcePath = hasSource ? src.c_str() : nullptr;
        p.CallbackProc = callbackW;
        p.Options = hasOptions ? opts.c_str() : nullptr;
        result = g_compileW(&p);
    } else if (!unicode && g_compileA) {
        // ANSI options get the same closing NUL as the wide ones.
        options.push_back('\0');
        TCompileScriptParamsA p{};
        p.Size = sizeof(p);
        p.SourcePath = hasSource ? source.c_str() : nullptr;
        p.CallbackProc = callbackA;
        p.Options = hasOptions ? options.c_str() : nullptr;
        result = g_compileA(&p);
    }
    // The end message is attempted even if the host left during the compile; send then simply
    // returns false.
    send("E\t" + std::to_string(result));
}

} // namespace

int main()
{
    g_in = GetStdHandle(STD_INPUT_HANDLE);
    g_out = GetStdHandle(STD_OUTPUT_HANDLE);
    // Suppresses system error dialogs so the bridge never blocks waiting for a user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // F messages report fatal start-up errors, and exit codes 2 and 3 separate a usage error from
    // a load failure.
    if (!argv || argc < 2) {
        send("F\t=" + wbp::escape("usage: iscbridge.exe <ISCmplr.dll>"));
        return 2;
    }
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve from its
    // directory first.
    HMODULE dll = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!dll) {
        send("F\t=" + wbp::escape("LoadLibrary " + toUtf8(reinterpret_cast<const char16_t *>(argv[1])) + ": "
                                   + lastErrorText(GetLastError())));
        return 3;
    }
    // The cast goes through void* to turn the FARPROC result into the typed function pointer.
    g_getVersion = reinterpret_cast<TISDllGetVersion>(reinterpret_cast<void *>(GetProcAddress(dll, ISC_ENTRY_GETVERSION)));
    g_compileW = reinterpret_cast<TISDllCompileScriptW>(reinterpret_cast<void *>(GetProcAddress(dll, ISC_ENTRY_COMPILEW)));
    g_compileA = reinterpret_cast<TISDllCompileScriptA>(reinterpret_cast<void *>(GetProcAddress(dll, ISC_ENTRY_COMPILEA)));
#ifdef _WIN64
    const char *machine = "x86_64";
#else
    const char *machine = "i386";
#endif
    // The ready message is the machine name plus three flag digits, for example "R", "x86_64",
    // "110" when the version and wide entry points exist but the ANSI one does not.
    send(std::string("R\t") + machine + "\t" + (g_getVersion ? "1" : "0") + (g_compileW ? "1" : "0")
         + (g_compileA ? "1" : "0"));

    std::string line;
    // Requests are served one at a time: Q ends the loop, V returns title and version, W or A
    // starts a compile, and any other command is ignored.
    while (!g_hostGone && readLine(line)) {
        std::vector<std::string_view> f = wbp::splitFields(line);
        if (f[0] == "Q")
            break;
        if (f[0] == "V") {
            const TCompilerVersionInfo *v = g_getVersion ? g_getVersion() : nullptr;
            send("V\t" + textA(v ? v->Title : nullptr) + "\t" + textA(v ? v->Version : nullptr));
        } else if (f[0] == "W" || f[0] == "A") {
            compile(f[0] == "W", f);
        }
    }
    return 0;
}
