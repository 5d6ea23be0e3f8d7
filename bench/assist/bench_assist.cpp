// Completion, keystrokes with live checking on, and the time until the
// problems are updated, on a generated script in the real window.
// Usage: bench_assist [LINES] (default 100000; run with 5000 for the small goal).

#include "BenchWindow.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LiveCheck.h"
#include "MainWindow.h"
#include "ProblemsList.h"
#include "ScriptAssist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using SarvelBench::TSilentPrompts;

namespace {

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

void Type(QsciScintilla *AEditor, QChar AChar)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(AChar));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(AChar));
    QApplication::sendEvent(AEditor, &press);
    QApplication::sendEvent(AEditor, &release);
}

// The first line of AEditor starting with APrefix, or -1.
int FindLine(QsciScintilla *AEditor, const QString &APrefix, int AFrom = 0)
{
    for (int i = AFrom; i < AEditor->lines(); ++i)
        if (AEditor->text(i).startsWith(APrefix))
            return i;
    return -1;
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
    window.OpenScript(path);
    QCoreApplication::processEvents();
    QsciScintilla *editor = window.SynEditInno();
    TScriptAssist *assist = window.Assist();
    TLiveChecker *checker = assist->LiveChecker();
    editor->setFocus();
    QElapsedTimer timer;

    // The first check of the opened script, for reference.
    timer.start();
    checker->CheckNow();
    while (checker->IsRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("%d lines; one full live check: %.1f ms, %lld problems%s\n", editor->lines(), timer.nsecsElapsed() / 1e6,
                qlonglong(checker->Problems().size()), qPrintable(checker->Notice().isEmpty() ? QString() : QStringLiteral(" (") + checker->Notice() + QStringLiteral(")")));

    // Completion: a trigger typed deep in the script until the list is up.
    struct TPlace { const char *Name; const char *LinePrefix; int Column; QChar Trigger; };
    const TPlace places[] = {
        {"'{' in a [Files] entry", "Source: ", -1, QLatin1Char('{')},
        {"'#' at a line start", "[Registry]", 0, QLatin1Char('#')},
        {"':' after Flags in [Files]", "Source: ", -2, QLatin1Char(':')},
    };
    for (const TPlace &place : places) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            int line = FindLine(editor, QString::fromLatin1(place.LinePrefix), lines / 3);
            if (line < 0)
                line = FindLine(editor, QString::fromLatin1(place.LinePrefix));
            if (place.Column == -2) {
                // Just after "Flags" of the entry.
                const int at = int(editor->text(line).indexOf(QLatin1String("Flags")));
                editor->setCursorPosition(line, at + 5);
                editor->setSelection(line, at + 5, line, at + 6); // the ':' is typed again
            } else {
                editor->setCursorPosition(line, place.Column < 0 ? int(editor->text(line).indexOf(QLatin1Char('"'))) + 1 : 0);
            }
            timer.restart();
            Type(editor, place.Trigger);
            const bool shown = editor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0;
            times.push_back(timer.nsecsElapsed() / 1e6);
            editor->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
            editor->undo();
            if (!shown)
                std::printf("  (list not shown for %s)\n", place.Name);
            QCoreApplication::processEvents();
        }
        std::printf("completion %s: median %.2f ms, max %.2f ms (goal < 20)\n", place.Name, Median(times),
                    *std::max_element(times.begin(), times.end()));
    }
    // Ctrl+Space in [Code] right after a change (the routines are scanned again).
    {
        const int line = editor->lines() - 3;
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            editor->setCursorPosition(line, 0);
            Type(editor, QLatin1Char('P'));
            QKeyEvent ctrlSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier);
            timer.restart();
            QApplication::sendEvent(editor, &ctrlSpace);
            times.push_back(timer.nsecsElapsed() / 1e6);
            editor->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
            editor->undo();
            QCoreApplication::processEvents();
        }
        std::printf("completion Ctrl+Space in [Code] after a change: median %.2f ms, max %.2f ms (goal < 20)\n",
                    Median(times), *std::max_element(times.begin(), times.end()));
    }

    // Keystrokes with live checking on: checks start during pauses and are superseded.
    const int typingLine = FindLine(editor, QStringLiteral("Source: "), lines / 2);
    editor->setCursorPosition(typingLine, 0);
    std::vector<double> keys;
    QElapsedTimer pace;
    for (int i = 0; i < 120; ++i) {
        timer.restart();
        Type(editor, i % 2 ? QLatin1Char('x') : QLatin1Char(';'));
        QCoreApplication::processEvents();
        keys.push_back(timer.nsecsElapsed() / 1e6);
        // Every 20th key a pause long enough to start a check.
        pace.restart();
        const int pauseMs = i % 20 == 19 ? 600 : 60;
        while (pace.elapsed() < pauseMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("keystroke with live checking on: median %.2f ms, max %.2f ms over %zu keys (goal median < 10); %d runs started, %d applied\n",
                Median(keys), *std::max_element(keys.begin(), keys.end()), keys.size(), checker->RunsStarted(),
                checker->RunsApplied());

    // Problems updated after typing stops: a fault typed, then the clock runs until the list first
    // changes, and until it names the new fault (after the faults above it were checked past).
    int updates = 0;
    QObject::connect(checker, &TLiveChecker::problemsChanged, [&updates] { ++updates; });
    for (int round = 0; round < 3; ++round) {
        const int line = FindLine(editor, QStringLiteral("Source: "), lines / 4 + round);
        editor->setCursorPosition(line, 0);
        const int before = updates;
        Type(editor, QLatin1Char('Z'));
        timer.restart();
        double first = -1, listed = -1;
        while (timer.elapsed() < 30000 && (listed < 0 || checker->IsRunning())) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (first < 0 && updates > before)
                first = timer.nsecsElapsed() / 1e6;
            if (listed < 0)
                for (const TProblem &p : checker->Problems())
                    if (p.Line1 == line + 1)
                        listed = timer.nsecsElapsed() / 1e6;
        }
        std::printf("problems updated after typing stopped: first update %.1f ms including the %d ms pause (goal < %d); "
                    "the new fault listed after %.1f ms\n",
                    first, checker->Delay(), lines <= 5000 ? 300 : 1000, listed);
        editor->undo();
        while (checker->IsRunning() || updates == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return 0;
}
