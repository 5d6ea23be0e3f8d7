// The calls, records and callback codes of an Inno Setup compiler library
// (ISCmplr.dll, or a substitute offering the same three entry points).
//
// Plain C++ on purpose: this header is shared by the compile pipeline, the
// bundled check compiler and the Windows-side bridge built with mingw, so it
// must not include anything of Qt.
//
// Record fields are pointer-sized, so the records are laid out as the 32-bit
// library expects on 32-bit platforms and grow naturally on 64-bit ones.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#  define ISC_CALL __stdcall
#else
#  define ISC_CALL
#endif

#if defined(_WIN32)
#  define ISC_EXPORT extern "C" __declspec(dllexport)
#else
#  define ISC_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Callback codes.
enum : int32_t {
    iscbReadScript = 1,     // next script line wanted; answer in LineRead (null = end of script)
    iscbNotifyStatus = 2,   // status message in StatusMsg
    iscbNotifyIdle = 3,     // compression progress: CompressProgress of CompressProgressMax
                            // (0 of 0: only a pause in which the caller may answer abort)
    iscbNotifySuccess = 4,  // success; OutputExeFilename names the built file
    iscbNotifyError = 5,    // error: ErrorMsg, ErrorFilename (null/empty = main script), ErrorLine
};

// Callback answers.
enum : int32_t {
    iscrSuccess = 0,        // go on
    iscrRequestAbort = 1,   // end the compile
};

// Result codes of the compile entry points (never consulted by the caller).
enum : int32_t {
    isceNoError = 0,
    isceInvalidParam = 1,
    isceCompileFailure = 2,
};

template <typename Char>
struct TCompilerCallbackDataT {
    union {
        const Char *StatusMsg;          // code 2
        const Char *OutputExeFilename;  // code 4
        const Char *ErrorMsg;           // code 5 (may span lines)
        uintptr_t CompressProgress;     // code 3: amount done
        uintptr_t Reserved0;            // code 1: not read
    };
    union {
        const Char *LineRead;           // code 1, out: the line, or null at the end of the script
        const Char *ErrorFilename;      // code 5: null or empty for the main script
        uintptr_t CompressProgressMax;  // code 3: total
    };
    intptr_t ErrorLine;                 // code 5: 1-based line number
};

using TCompilerCallbackDataW = TCompilerCallbackDataT<char16_t>;
using TCompilerCallbackDataA = TCompilerCallbackDataT<char>;

typedef int32_t(ISC_CALL *TCompilerCallbackProcW)(int32_t Code, TCompilerCallbackDataW *Data, void *AppData);
typedef int32_t(ISC_CALL *TCompilerCallbackProcA)(int32_t Code, TCompilerCallbackDataA *Data, void *AppData);

template <typename Char, typename Proc>
struct TCompileScriptParamsT {
    uintptr_t Size;             // sizeof the record
    const Char *CompilerPath;   // null: the library uses its own folder
    const Char *SourcePath;     // the script's folder, with trailing separator
    Proc CallbackProc;
    void *AppData;              // handed back to every callback
    const Char *Options;        // items each ended by NUL, closed by one more NUL
};

using TCompileScriptParamsW = TCompileScriptParamsT<char16_t, TCompilerCallbackProcW>;
using TCompileScriptParamsA = TCompileScriptParamsT<char, TCompilerCallbackProcA>;

// What ISDllGetVersion answers; only the two texts (ANSI) are read.
struct TCompilerVersionInfo {
    const char *Title;
    const char *Version;
};

typedef const TCompilerVersionInfo *(ISC_CALL *TISDllGetVersion)();
typedef int32_t(ISC_CALL *TISDllCompileScriptW)(const TCompileScriptParamsW *Params);
typedef int32_t(ISC_CALL *TISDllCompileScriptA)(const TCompileScriptParamsA *Params);

// Export names.
#define ISC_ENTRY_GETVERSION "ISDllGetVersion"
#define ISC_ENTRY_COMPILEW "ISDllCompileScriptW"
#define ISC_ENTRY_COMPILEA "ISDllCompileScript"

// File names in a compiler folder.
#define ISC_LIBRARY_NATIVE "ISCmplr.so"
#define ISC_LIBRARY_WINDOWS "ISCmplr.dll"

static_assert(sizeof(TCompileScriptParamsW) == 6 * sizeof(void *), "parameter record must be six pointer-sized fields");
static_assert(sizeof(TCompilerCallbackDataW) == 3 * sizeof(void *), "callback record must be three pointer-sized fields");
