// Compiler backends: who answers the three entry points of the compiler
// library for the compile thread.
//
//  - a native library ISCmplr.so in the compiler folder, loaded in-process
//    (the bundled check compiler is one);
//  - ISCmplr.dll through the Wine bridge (Linux), hosted by iscbridge.exe;
//  - ISCmplr.dll loaded in-process (Windows).
//
// The compile thread fills the records of CompilerInterface.h exactly as for
// the library itself and passes its own callback; every backend calls that
// callback on the calling thread during the compile call, so its answers
// (next line, go on, abort) work the same way whatever the backend.
#pragma once

#include "CompilerInterface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TCompilerBackend {
public:
    enum class Kind { NativeLibrary, WineBridge, WindowsLibrary };

    virtual ~TCompilerBackend() = default;

    virtual Kind kind() const = 0;
    // The library file being used.
    virtual QString libraryPath() const = 0;
    // A short description for the log, e.g. "ISCmplr.dll (x86_64) 经 Wine 桥接".
    virtual QString description() const = 0;

    // Which compile entry points the library offers (at least one of the two).
    virtual bool hasUnicodeEntry() const = 0;
    virtual bool hasAnsiEntry() const = 0;

    // ISDllGetVersion: the record's two ANSI texts. Never null.
    virtual const TCompilerVersionInfo *getVersion() = 0;

    // ISDllCompileScriptW / ISDllCompileScript. Callbacks come on the calling
    // thread before the call returns. A backend failure during the compile
    // (the bridge process died) is reported through the callback as an error
    // (code 5) with line 0, so it shows in the log like a compile error.
    virtual int32_t compileScriptW(const TCompileScriptParamsW &params) = 0;
    virtual int32_t compileScriptA(const TCompileScriptParamsA &params) = 0;
};

// A compile parameter record (TCompileScriptParamsW or TCompileScriptParamsA)
// as every caller fills it: its size, no compiler path (the library uses its
// own folder), the script's folder, the callback, its application data and
// the options text.
template <typename TParams>
TParams MakeCompileParams(decltype(TParams::SourcePath) ASourcePath, decltype(TParams::CallbackProc) ACallback,
                          void *AAppData, decltype(TParams::Options) AOptions)
{
    TParams params{};
    params.Size = sizeof(params);
    params.CompilerPath = nullptr;
    params.SourcePath = ASourcePath;
    params.CallbackProc = ACallback;
    params.AppData = AAppData;
    params.Options = AOptions;
    return params;
}

struct TCompilerBackendOptions {
    // The bridge for a DLL of machine M (i686 or x86_64) is looked for as
    // <compiler folder>/iscbridge-M.exe, then <compiler folder>/iscbridge.exe when it
    // is built for M, then iscbridge-M.exe in these folders (empty = the program's
    // folder, where the build puts both: build/bin/iscbridge-{i686,x86_64}.exe).
    QStringList bridgeFolders;
    // Wine loaders; empty = /usr/lib/wine/wine64 (or wine64 on the PATH) and /usr/lib/wine/wine.
    QString wine64Loader;
    QString wine32Loader;
    // Code page of the ANSI entry point's texts (paths are converted through it).
    QByteArray ansiCodePage = "GBK";
    // How long the first start of the bridge may take (a new Wine prefix takes a while).
    int startTimeoutMs = 180000;
};

// Picks and prepares the backend for the compiler folder. Nothing of the
// library is called here (the Wine bridge loads the DLL and looks up its
// entry points). On failure answers null and sets errorText to a log line
// saying what is missing and where it was looked for.
std::unique_ptr<TCompilerBackend> CreateCompilerBackend(const QString &compilerDir, QString *errorText,
                                                        const TCompilerBackendOptions &options = {});

// The log line for a compiler library (ALibrary, shown as given) that lacks
// ISDllGetVersion or both compile entry points; empty when it has what a
// compile needs.
QString MissingEntryPointsText(const QString &ALibrary, bool AHasGetVersion, bool AHasW, bool AHasA);

// PE machine of a Windows module (0x014c i386, 0x8664 x86_64, 0xaa64 arm64),
// or 0 with errorText set when the file is not a PE module.
quint16 CompilerPeMachine(const QString &path, QString *errorText);

// Convenience layer over the records and the raw callback, for callers that
// do not need the library's own calling form (tests, benchmarks, tools).
class TCompilerCallbacks {
public:
    virtual ~TCompilerCallbacks() = default;
    // Each answers iscrSuccess (go on) or iscrRequestAbort.
    // nextLine: set *line, or set *atEnd to true at the end of the script.
    virtual int32_t nextLine(QString *line, bool *atEnd) = 0;
    virtual int32_t status(const QString &text) = 0;
    virtual int32_t progress(quint64 done, quint64 total) = 0;
    virtual int32_t success(const QString &outputFile) = 0;
    virtual int32_t error(const QString &message, const QString &file, qint64 line) = 0;
};

// Compiles through the Unicode entry point when there is one, else the ANSI
// one (texts through ansiCodePage). sourceFolder ends with a separator or
// gets one; options are the "SignTool-..." items (without NULs).
int32_t CompileWithCallbacks(TCompilerBackend &backend, const QString &sourceFolder, const QStringList &options,
                             TCompilerCallbacks &callbacks, const QByteArray &ansiCodePage = "GBK");
