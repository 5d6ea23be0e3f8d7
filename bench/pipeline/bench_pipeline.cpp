// Time to compile a large script with the check compiler through the compile
// thread (every report handed to this, the UI, thread) divided by the time of
// calling the compiler library directly with a minimal callback.
//
//   bench_pipeline [LINES=100000] [COMPILER_DIR=<build>/compiler]
#include "CompileThread.h"
#include "ProcessTuning.h"
#include "CompilerBackend.h"
#include "InnoScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Eight fixed header lines, then numbered [Dirs] entries until ALines in total; for ALines 10, the
// entries are folder8 and folder9.
QStringList MakeScript(int ALines)
{
    QStringList lines{QStringLiteral("[Setup]"), QStringLiteral("AppName=Bench"), QStringLiteral("AppVersion=1.0"),
                      QStringLiteral("DefaultDirName={autopf}\\Bench"), QStringLiteral("OutputBaseFilename=bench"),
                      QStringLiteral("OutputDir=Output"), QString(), QStringLiteral("[Dirs]")};
    for (int i = lines.size(); i < ALines; ++i)
        lines << QStringLiteral("Name: \"{app}\\data\\folder%1\"; Flags: uninsneveruninstall; ").arg(i);
    return lines;
}

// Per-compile state for the direct call. Next indexes Lines, and Buffer keeps the line currently
// handed to the compiler alive.
struct TDirect {
    const QStringList *Lines = nullptr;
    int Next = 0;
    QString Buffer;
    int Reports = 0;
    bool Success = false;
};

int32_t ISC_CALL DirectCallback(int32_t ACode, TCompilerCallbackDataW *AData, void *AAppData)
{
    auto *state = static_cast<TDirect *>(AAppData);
    switch (ACode) {
    case iscbReadScript:
        // A null LineRead tells the compiler that the script has ended.
        if (state->Next >= state->Lines->size()) {
            AData->LineRead = nullptr;
        } else {
            // The pointer passed to the compiler points into Buffer, so it stays valid until the
            // next read request replaces it.
            state->Buffer = state->Lines->at(state->Next++);
            AData->LineRead = reinterpret_cast<const char16_t *>(state->Buffer.utf16());
        }
        break;
    case iscbNotifySuccess:
        state->Success = true;
        ++state->Reports;
        break;
    default:
        ++state->Reports;
        break;
    }
    // Every callback answers success, so the direct compile is never cancelled from here.
    return iscrSuccess;
}

// Takes a copy so the caller's order is kept; with five values, it returns the third smallest.
double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::tuneProcessMemory();   // as the program does at start
    QCoreApplication app(argc, argv);
    // At least 10 lines, which is more than the eight header lines of MakeScript.
    const int lineCount = argc > 1 ? std::max(10, atoi(argv[1])) : 100000;
    const QString compilerDir = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                         : QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/compiler");
    QLibrary library(compilerDir + QStringLiteral("/ISCmplr.so"));
    auto compile = reinterpret_cast<TISDllCompileScriptW>(library.resolve(ISC_ENTRY_COMPILEW));
    if (!compile) {
        std::fprintf(stderr, "No compiler library in %s: %s\n", qPrintable(compilerDir),
                     qPrintable(library.errorString()));
        return 2;
    }

    QTemporaryDir dir;
    const QStringList lines = MakeScript(lineCount);
    const QString fileName = dir.filePath(QStringLiteral("Bench.iss"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        // Lines are joined with CRLF and there is no final line break; the direct call reads from
        // the list itself, not from this file.
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    TInnoScript document;
    if (!document.LoadFromFile(fileName))
        return 2;
    // Points the document at the same compiler folder that the direct call loaded from.
    document.SetInnoSetupDir(compilerDir);
    const QString sourcePath = dir.path() + QLatin1Char('/');
    const QString options(2, QChar(u'\0'));

    std::vector<double> direct, threaded;
    int directReports = 0, threadReports = 0;
    bool ok = true;
    // Each round times both ways back to back, so a slow phase of the machine affects both alike.
    for (int round = 0; round < 5; ++round) {
        TDirect state;
        state.Lines = &lines;
        const TCompileScriptParamsW params = MakeCompileParams<TCompileScriptParamsW>(
            reinterpret_cast<const char16_t *>(sourcePath.utf16()), &DirectCallback, &state,
            reinterpret_cast<const char16_t *>(options.utf16()));
        QElapsedTimer timer;
        timer.start();
        compile(&params);
        direct.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Only the last round's counts are printed.
        directReports = state.Reports;
        ok = ok && state.Success;

        int reports = 0;
        bool success = false;
        // Every report reaching this thread is counted, and a message starting with "EXE=" counts
        // as the compile's success.
        document.SetOnCompileProgress([&](QObject *, const QString &AMsg, int, int) {
            ++reports;
            if (AMsg.startsWith(QLatin1String("EXE=")))
                success = true;
        });
        std::unique_ptr<TCompileThread> thread = CompileDocument(document);
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        // The unique_ptr deletes the thread when the round ends, so it must not delete itself.
        thread->SetFreeOnTerminate(false);
        // Restarted after the thread is created, so the timing starts at Resume.
        timer.restart();
        thread->Resume();
        // The reports posted to this thread are handled in this loop, so their cost is part of the
        // threaded time.
        loop.exec();
        threaded.push_back(double(timer.nsecsElapsed()) / 1e6);
        threadReports = reports;
        ok = ok && success;
    }
    // For example, a median of 1100 ms threaded against 1000 ms direct gives a ratio of 1.100,
    // within the 1.2 goal.
    const double d = Median(direct), t = Median(threaded);
    std::printf("lines: %d\n", lineCount);
    std::printf("direct call:    %8.1f ms (median of %zu, %d callbacks besides line requests)\n", d, direct.size(),
                directReports);
    std::printf("compile thread: %8.1f ms (median of %zu, %d reports)\n", t, threaded.size(), threadReports);
    std::printf("ratio thread/direct: %.3f (goal < 1.2)%s\n", t / d, ok ? "" : "  [a compile did not succeed]");
    return ok ? 0 : 1;
}
