// Opens a generated script of 100,000 lines in the main window and times it until the
// window is ready for input, then times single key strokes in the script editor,
// including the document update each one makes.
#include "InnoScript.h"
#include "BenchWindow.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using SarvelBench::TSilentPrompts;

// The user-interface thread's own processor time: on a busy machine the wall-clock
// delays include other programs' turns, this does not.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    SarvelBench::TBenchEnvironment env;
    QTemporaryDir &home = env.Home;
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    const QString path = home.filePath(QStringLiteral("bench.iss"));
    if (!SarvelBench::WriteScript(path, lines))
        return 1;
    TfrmMain window({});
    window.SetPrompts(std::make_unique<TSilentPrompts>());
    window.resize(1100, 720);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    window.OpenScript(path);
    QCoreApplication::processEvents();   // the posted work of the page refresh
    const double openMs = timer.nsecsElapsed() / 1e6;
    std::printf("open %d lines until ready: %.1f ms (goal < 1500)\n", window.SelectedScript()->Script().Count(), openMs);

    QsciScintilla *editor = window.SynEditInno();
    editor->setFocus();
    editor->setCursorPosition(lines / 2, 0);
    std::vector<double> keys;
    for (int i = 0; i < 101; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        timer.restart();
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        QCoreApplication::processEvents();
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(keys.begin(), keys.end());
    std::printf("key stroke with document update: median %.2f ms, max %.2f ms over %zu keys (goal median < 10)\n",
                keys[keys.size() / 2], keys.back(), keys.size());
    // A caret move without any text change, for comparison: the editor component converts
    // the caret's byte position to a character offset on every selection change (for its
    // accessibility events), at a cost that grows with the caret's distance from the start.
    {
        std::vector<double> moves;
        for (int i = 0; i < 51; ++i) {
            QKeyEvent press(QEvent::KeyPress, i % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
            timer.restart();
            QApplication::sendEvent(editor, &press);
            QCoreApplication::processEvents();
            moves.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(moves.begin(), moves.end());
        std::printf("caret move without typing, same caret line: median %.2f ms\n", moves[moves.size() / 2]);
        editor->setCursorPosition(5, 0);
        moves.clear();
        for (int i = 0; i < 51; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            timer.restart();
            QApplication::sendEvent(editor, &press);
            QCoreApplication::processEvents();
            moves.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(moves.begin(), moves.end());
        std::printf("key stroke with document update near the start of the text: median %.2f ms\n", moves[moves.size() / 2]);
    }
    // The editor component alone with the same text and caret line, for comparison: its
    // own key handling grows with the caret's distance from the start of the text.
    {
        QsciScintilla bare;
        bare.setUtf8(true);
        bare.resize(800, 600);
        bare.show();
        bare.setText(window.SynEditInno()->text());
        bare.setFocus();
        bare.setCursorPosition(lines / 2, 0);
        std::vector<double> bareKeys;
        for (int i = 0; i < 51; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            timer.restart();
            QApplication::sendEvent(&bare, &press);
            QCoreApplication::processEvents();
            bareKeys.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(bareKeys.begin(), bareKeys.end());
        std::printf("the editor component alone, same caret line: median %.2f ms\n", bareKeys[bareKeys.size() / 2]);
    }
    // Typing as a user does, with the window's timers running (the navigators are rebuilt
    // about once a second while the text changes): a key every 80 ms for 8 seconds, each
    // timed from the moment it was due until the window had handled it.
    {
        editor->setCursorPosition(lines / 2, 0);
        std::vector<double> delays, cpu;
        QElapsedTimer clock;
        clock.start();
        const qint64 periodNs = 80'000'000;
        qint64 due = clock.nsecsElapsed() + periodNs;
        while (delays.size() < 100) {
            // Whatever the window has queued runs here, as between a user's key strokes; the
            // processor time counts from the last idle moment before the key was due.
            double idleCpu = ThreadCpuMs();
            while (clock.nsecsElapsed() < due) {
                idleCpu = ThreadCpuMs();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
            QCoreApplication::processEvents();
            delays.push_back((clock.nsecsElapsed() - due) / 1e6);
            cpu.push_back(ThreadCpuMs() - idleCpu);
            due += periodNs;
            if (clock.nsecsElapsed() > due)
                due = clock.nsecsElapsed();
        }
        std::sort(delays.begin(), delays.end());
        std::printf("typing with the timers running: median %.2f ms, p99 %.2f ms, max %.2f ms over %zu keys "
                    "(goal p99 < 16, max < 50)\n",
                    delays[delays.size() / 2], delays[delays.size() * 99 / 100], delays.back(), delays.size());
        std::sort(cpu.begin(), cpu.end());
        std::printf("  the same as the window's own processor time: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    cpu[cpu.size() / 2], cpu[cpu.size() * 99 / 100], cpu.back());
    }
    if (!window.SelectedScript()->Changed())
        std::printf("warning: the document did not follow the typing\n");
    window.SelectedScript()->SetChanged(false);
    return 0;
}
