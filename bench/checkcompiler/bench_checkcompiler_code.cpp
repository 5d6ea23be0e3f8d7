// Time of the check compiler's preprocessor and [Code] reading on a generated
// script: #sub/#for and {#...} on every entry line, then procedures up to the
// requested number of lines.
//   ./bench_checkcompiler_code [LINES]
#include "CheckCompilerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Joins with '\n': defines, a #sub bumping Count run a thousand times by #for, [Setup] using
// {#Count}, lines/5 [Dirs] entries, then eight-line procedures until the count reaches lines. For
// 100000: 11 header lines, 20000 entries and [Code] make 20012, and 9999 procedures bring it to
// 100004.
QString makeScript(int lines)
{
    QStringList out{QStringLiteral("#define Base \"data\""), QStringLiteral("#define Count 0"),
                    QStringLiteral("#sub Bump"), QStringLiteral("#expr Count = Count + 1"), QStringLiteral("#endsub"),
                    QStringLiteral("#for {i = 0; i < 1000; i++} Bump"), QStringLiteral("[Setup]"), QStringLiteral("AppName=Bench"),
                    QStringLiteral("AppVersion={#Count}"), QStringLiteral("DefaultDirName={autopf}\\Bench"), QStringLiteral("[Dirs]")};
    const int dirs = lines / 5;
    // Each entry line holds two inline expressions, {#Base} and a function call built from the
    // index, so the preprocessor evaluates on every one.
    for (int i = 0; i < dirs; ++i)
        out << QStringLiteral("Name: \"{app}\\{#Base}\\{#UpperCase(\"d\") + Str(%1)}\"").arg(i);
    out << QStringLiteral("[Code]");
    // Each procedure after the first calls the one before it; P0 has Exit in its else branch
    // instead.
    for (int p = 0; out.size() < lines; ++p) {
        out << QStringLiteral("procedure P%1(const S: String; N: Integer);").arg(p) << QStringLiteral("var")
            << QStringLiteral("  K: Integer; { counter }") << QStringLiteral("begin")
            << QStringLiteral("  for K := 0 to N do") << QStringLiteral("    if Length(S) > K then Log(IntToStr(K) + S + 'x''y')")
            << (p ? QStringLiteral("    else P%1(S, K - 1);").arg(p - 1) : QStringLiteral("    else Exit;")) << QStringLiteral("end;");
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    CheckCompilerLib lib;
    if (!lib.load()) {
        out << "cannot load the check compiler from " SARVEL_BINARY_DIR "/compiler\n";
        return 1;
    }
    const QString script = makeScript(lines);
    QTemporaryDir dir;
    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        // A round counts as passing only when run.outputs is exactly 1; otherwise the reported
        // line and message are printed.
        const CheckRun run = lib.run(script, dir.path());
        const qint64 ms = timer.elapsed();
        if (run.outputs != 1) {
            out << "the check failed at line " << run.errorLine << ": " << run.errorMsg << "\n";
            return 1;
        }
        best = best < 0 ? ms : qMin(best, ms);
    }
    // Lines are counted as newlines plus one, so the printed total includes the overshoot of the
    // last procedure, 100004 for the default.
    out << script.count(QLatin1Char('\n')) + 1 << " lines of preprocessor and [Code]: best of 3 checks " << best << " ms\n";
    return 0;
}
