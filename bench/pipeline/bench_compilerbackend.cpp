// Line requests per second through each compiler backend.
//
//   bench_compilerbackend [lines]     (default 200000)
//
// The check compiler asks for every line before it checks anything, so the
// time from the first to the last line request is callback traffic only;
// the Wine bridge's start-up is measured separately. The Wine part uses
// $WINEPREFIX, or a prefix of its own under the build folder.
#include "CompilerBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class Counter : public TCompilerCallbacks {
public:
    explicit Counter(int lines) : m_lines(lines) {}

    int32_t nextLine(QString *line, bool *atEnd) override
    {
        if (m_next == 0)
            m_timer.start();
        if (m_next >= m_lines) {
            m_lineNs = m_timer.nsecsElapsed();
            *atEnd = true;
            return iscrSuccess;
        }
        *line = m_next == 0 ? QStringLiteral("[Setup]") : QStringLiteral("; line %1 of the benchmark script").arg(m_next);
        ++m_next;
        return iscrSuccess;
    }
    int32_t status(const QString &) override { ++m_other; return iscrSuccess; }
    int32_t progress(quint64, quint64) override { ++m_other; return iscrSuccess; }
    int32_t success(const QString &) override { ++m_other; return iscrSuccess; }
    int32_t error(const QString &, const QString &, qint64) override { ++m_other; return iscrSuccess; }

    double linesPerSecond() const { return m_lineNs > 0 ? (m_next + 1) * 1e9 / double(m_lineNs) : 0; }

private:
    int m_lines;
    int m_next = 0;
    int m_other = 0;
    QElapsedTimer m_timer;
    qint64 m_lineNs = 0;
};

void run(const char *name, const QString &compilerDir, int lines, const QString &work)
{
    QElapsedTimer startTimer;
    startTimer.start();
    QString error;
    auto backend = CreateCompilerBackend(compilerDir, &error);
    const double startMs = double(startTimer.nsecsElapsed()) / 1e6;
    if (!backend) {
        std::printf("%-12s not available: %s\n", name, qPrintable(error));
        return;
    }
    // One warm-up compile, then the measured one.
    Counter warm(1000);
    CompileWithCallbacks(*backend, work, {}, warm);
    Counter counter(lines);
    QElapsedTimer total;
    total.start();
    CompileWithCallbacks(*backend, work, {}, counter);
    std::printf("%-12s start-up %8.1f ms   %10.0f line requests/s   whole compile of %d lines %8.1f ms\n", name, startMs,
                counter.linesPerSecond(), lines, double(total.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir work(QStringLiteral(SARVEL_BINARY_DIR "/bench-work-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("WINEPREFIX")) {
        const QString prefix = QStringLiteral(SARVEL_BINARY_DIR "/bench-wineprefix");
        QDir().mkpath(prefix);
        qputenv("WINEPREFIX", prefix.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("WINEDEBUG"))
        qputenv("WINEDEBUG", "-all");
    run("in-process", QStringLiteral(SARVEL_BINARY_DIR "/compiler"), lines, work.path());
    run("wine bridge", QStringLiteral(SARVEL_BINARY_DIR "/compiler-win64"), lines, work.path());
    return 0;
}
