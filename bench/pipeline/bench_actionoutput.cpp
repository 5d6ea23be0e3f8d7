// A pre-compile action that prints megabytes, through the compile thread and
// the progress window as a user's build runs it: wall time and the process's
// peak memory. Goal: 20 MB in under 5 s with under 200 MB.
//
//   bench_actionoutput [MEGABYTES=20] [COMPILER_DIR=<build>/compiler]
//
// The program is its own action: "bench_actionoutput --print BYTES" writes
// BYTES of 80-column lines.
#include "CompilingWindow.h"
#include "InnoScript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/resource.h>

namespace {

// Writes lines of 79 digits plus a newline, 80 bytes each, until at least ABytes have gone out, so
// the total is rounded up to whole lines: 100 bytes give two lines, 160 bytes. Returns 1 only if
// flushing stdout fails.
int PrintLines(long long ABytes)
{
    std::string line;
    for (int i = 0; i < 79; ++i)
        line += char('0' + i % 10);
    line += '\n';
    for (long long written = 0; written < ABytes; written += qint64(line.size()))
        std::fwrite(line.data(), 1, line.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv)
{
    // Checked before anything else, so the copy started as the pre-compile action only prints and
    // never builds a window.
    if (argc == 3 && std::strcmp(argv[1], "--print") == 0)
        return PrintLines(std::atoll(argv[2]));
    // Falls back to offscreen only when neither an X11 nor a Wayland display is available.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
    const QString compilerDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(SARVEL_BINARY_DIR "/compiler");
    // For example, the default of 20 gives 20,971,520 bytes.
    const long long bytes = 1024LL * 1024 * megabytes;

    QTemporaryDir dir;
    const QString scriptFile = dir.filePath(QStringLiteral("Output.iss"));
    {
        QFile file(scriptFile);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        // The [Sarvel_PreCompile] entry runs this same executable with --print, so the build's
        // action is the printer above.
        const QString script = QStringLiteral(
                                   "[Setup]\r\nAppName=Bench\r\nAppVersion=1\r\nDefaultDirName={autopf}\\Bench\r\n"
                                   "OutputDir=out\r\n[Sarvel_PreCompile]\r\nName: \"%1\"; Parameters: \"--print %2\"; \r\n")
                                   .arg(QCoreApplication::applicationFilePath())
                                   .arg(bytes);
        file.write(script.toUtf8());
    }
    TInnoScript document;
    QString error;
    if (!document.LoadFromFile(scriptFile, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    TCompileWindowLinks links;
    links.CompilerDir = compilerDir;
    links.FinishedPauseMs = 0;
    links.Unattended = true;
    links.SignToolReader = [] { return QStringList(); };

    // ru_maxrss is a peak, so this is the highest memory use before the build, not the current
    // use.
    const double before = PeakMegabytes();
    QElapsedTimer clock;
    clock.start();
    TCompileSummary summary;
    // The clock is read only after this call returns, so the time covers the whole build, action
    // output included.
    ShowCompileProgress(document, true, links, nullptr, &summary);
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double peak = PeakMegabytes();

    // Counts as clean only if the thread finished and no error was reported; otherwise the goal
    // line still prints, but the exit code is 1.
    const bool finished = summary.Outcome == TCompileThread::TOutcome::Finished && !summary.ErrorFound;
    std::printf("%d MB of action output through the progress window: %.2f s, peak memory %.0f MB "
                "(%.0f MB before the build)%s\n",
                megabytes, seconds, peak, before, finished ? "" : " - the build did not finish cleanly");
    std::printf("goal: under 5 s and under 200 MB: %s\n", seconds < 5.0 && peak < 200.0 ? "met" : "NOT met");
    return finished ? 0 : 1;
}
