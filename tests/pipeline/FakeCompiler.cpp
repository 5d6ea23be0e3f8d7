// A stand-in compiler library for the pipeline tests. It offers the entry
// points of a real compiler library; what it reports is scripted by the
// script's own lines, so each test states its compiler's behaviour inline:
//
//   ;status TEXT            status message (code 2)
//   ;progress DONE TOTAL    compression progress (code 3)
//   ;error LINE FILE|MSG    error (code 5); "\n" in MSG is a line break; ends the compile
//   ;success NAME           success (code 4)
//   ;idle N                 N progress callbacks; after an abort answer, three more
//                           status callbacks come, as a real library may send them
//
// Every line is read first (code 1). What the library received and what the
// callback answered is kept for the test, which reads it through FakeRecord().
#include "CompilerInterface.h"

#include <string>
#include <vector>

namespace {

#ifdef FAKE_ANSI_ONLY
using Char = char;
using Params = TCompileScriptParamsA;
using Data = TCompilerCallbackDataA;
#else
using Char = char16_t;
using Params = TCompileScriptParamsW;
using Data = TCompilerCallbackDataW;
#endif
using String = std::basic_string<Char>;

std::string GRecord;

std::string Narrow(const String &AText)
{
    // Test texts are ASCII, or UTF-16 / ANSI bytes the test compares as numbers.
    std::string result;
    for (Char c : AText) {
        const unsigned value = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c));
        if (value < 0x80)
            result += char(value);
        else
            result += "<" + std::to_string(value) + ">";
    }
    return result;
}

String Widen(const std::string &AText)
{
    return String(AText.begin(), AText.end());
}

String Unescape(const String &AText)
{
    String result;
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] == Char('\\') && i + 1 < AText.size() && AText[i + 1] == Char('n')) {
            result += Char('\n');
            ++i;
        } else {
            result += AText[i];
        }
    }
    return result;
}

bool StartsWith(const String &AText, const char *APrefix, String &ARest)
{
    const String prefix = Widen(APrefix);
    if (AText.compare(0, prefix.size(), prefix) != 0)
        return false;
    ARest = AText.substr(prefix.size());
    return true;
}

TCompilerVersionInfo GVersion{"Fake Compiler", "1.2.3"};

int32_t Compile(const Params *AParams)
{
    GRecord.clear();
    GRecord += "size=" + std::to_string(AParams->Size) + "\n";
    GRecord += "source=" + Narrow(AParams->SourcePath ? String(AParams->SourcePath) : String()) + "\n";
    std::string options;
    for (const Char *p = AParams->Options; p && *p; p += String(p).size() + 1)
        options += "[" + Narrow(String(p)) + "]";
    GRecord += "options=" + options + "\n";

    Data data{};
    std::vector<String> lines;
    for (;;) {
        data = Data{};
        const int32_t answer = AParams->CallbackProc(iscbReadScript, &data, AParams->AppData);
        if (answer != iscrSuccess) {
            GRecord += "abort-while-reading\n";
            return isceCompileFailure;
        }
        if (!data.LineRead)
            break;
        lines.emplace_back(data.LineRead);
    }
    GRecord += "lines=" + std::to_string(lines.size()) + "\n";
    for (const String &line : lines)
        GRecord += "line:" + Narrow(line) + "\n";

    auto call = [&](int32_t ACode) {
        const int32_t answer = AParams->CallbackProc(ACode, &data, AParams->AppData);
        GRecord += "answer=" + std::to_string(answer) + "\n";
        return answer;
    };
    for (const String &line : lines) {
        String rest;
        data = Data{};
        if (StartsWith(line, ";status ", rest)) {
            data.StatusMsg = rest.c_str();
            if (call(iscbNotifyStatus))
                return isceCompileFailure;
        } else if (StartsWith(line, ";progress ", rest)) {
            const std::string numbers = Narrow(rest);
            data.CompressProgress = std::stoul(numbers);
            data.CompressProgressMax = std::stoul(numbers.substr(numbers.find(' ') + 1));
            if (call(iscbNotifyIdle))
                return isceCompileFailure;
        } else if (StartsWith(line, ";idle ", rest)) {
            const unsigned long count = std::stoul(Narrow(rest));
            for (unsigned long i = 1; i <= count; ++i) {
                data = Data{};
                data.CompressProgress = i;
                data.CompressProgressMax = count;
                if (call(iscbNotifyIdle)) {
                    const String late = Widen("late status");
                    for (int k = 0; k < 3; ++k) {
                        data = Data{};
                        data.StatusMsg = late.c_str();
                        call(iscbNotifyStatus);
                    }
                    return isceCompileFailure;
                }
            }
        } else if (StartsWith(line, ";error ", rest)) {
            const size_t blank = rest.find(Char(' '));
            const size_t bar = rest.find(Char('|'));
            const String file = rest.substr(blank + 1, bar - blank - 1);
            const String message = Unescape(rest.substr(bar + 1));
            data.ErrorMsg = message.c_str();
            data.ErrorFilename = file.empty() ? nullptr : file.c_str();
            data.ErrorLine = std::stol(Narrow(rest.substr(0, blank)));
            call(iscbNotifyError);
            return isceCompileFailure;
        } else if (StartsWith(line, ";success ", rest)) {
            data.OutputExeFilename = rest.c_str();
            call(iscbNotifySuccess);
        }
    }
    return isceNoError;
}

} // namespace

ISC_EXPORT const TCompilerVersionInfo *ISC_CALL ISDllGetVersion()
{
    return &GVersion;
}

#ifdef FAKE_ANSI_ONLY
ISC_EXPORT int32_t ISC_CALL ISDllCompileScript(const TCompileScriptParamsA *AParams)
{
    return Compile(AParams);
}
#else
ISC_EXPORT int32_t ISC_CALL ISDllCompileScriptW(const TCompileScriptParamsW *AParams)
{
    return Compile(AParams);
}
#endif

// What the last compile received and answered, one fact per line.
ISC_EXPORT const char *FakeRecord()
{
    return GRecord.c_str();
}
