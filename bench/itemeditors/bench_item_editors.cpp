// Opening the Icons, INI and Registry editors in the real main window on a generated
// 100,000-line script: each opening refreshes the name lists, the [Code] lookups and
// (icons) the [Files] destinations. Times construction to the loaded, shown dialog.
#include "InnoScript.h"
#include "ItemEditors.h"
#include "MainWindow.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

namespace {

// Times one opening of TEditor on the first ACount entries of the list and returns the
// milliseconds from construction until the dialog has been shown and one event pass has run. If
// AParts is given, it receives the construction time and the remainder; for example, built 12 ms
// and a total of 40 ms give {12, 28}.
template <class TEditor>
double OpenMs(QWidget *AParent, TInnoSectionList *AList, int ACount, std::pair<double, double> *AParts = nullptr)
{
    // The refresh runs before the timer starts, so only the editor's own work is measured.
    AList->Refresh();
    QList<TInnoSectionListItem *> entries;
    // Stops at the list's size, so a request for 100 on a shorter list passes fewer entries.
    for (int i = 0; i < ACount && i < AList->Count(); ++i)
        entries.append(AList->Items(i));
    QElapsedTimer t;
    t.start();
    TEditor editor(AParent);
    const double built = t.nsecsElapsed() / 1e6;
    editor.Initialize(entries);
    editor.show();
    // Without this event pass, the show's paint and layout events would fall outside the timing.
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (AParts)
        *AParts = {built, ms - built};
    // Rejecting closes the dialog without applying it, so every run starts from the same script.
    editor.reject();
    if (ACount == 0)
        qDeleteAll(entries);   // the new entry is the caller's
    return ms;
}

template <class TEditor>
void Measure(const char *AName, QWidget *AParent, TInnoSectionList *AList)
{
    // Zero entries is the new-entry case, one is a single edit, and 100 is a multiple selection.
    for (int count : {0, 1, 100}) {
        std::vector<double> runs;
        std::pair<double, double> parts;
        // Each run overwrites parts, so the printed split comes from the fifth run only.
        for (int run = 0; run < 5; ++run)
            runs.push_back(OpenMs<TEditor>(AParent, AList, count, &parts));
        // Once the five runs are sorted, index 2 is the median and back() is the worst.
        std::sort(runs.begin(), runs.end());
        std::printf("%-9s %3d entries: open median %.1f ms, worst %.1f ms (goal < 100); last run built %.1f ms, "
                    "loaded and shown %.1f ms\n",
                    AName, count, runs[runs.size() / 2], runs.back(), parts.first, parts.second);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs offscreen unless a platform was chosen explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Points the configuration folder at the temporary directory, so the main window reads and
    // writes its settings there.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = home.filePath(QStringLiteral("bench.iss"));
    if (!SarvelBench::WriteScript(path, lines))
        return 1;
    TfrmMain window({path});
    window.SetPrompts(std::make_unique<SarvelBench::TSilentPrompts>());
    window.show();
    QCoreApplication::processEvents();
    TInnoScript *script = window.SelectedScript();
    std::printf("%d lines\n", script->Script().Count());
    Measure<TfrmIconDetails>("Icons", &window, script->Icons());
    Measure<TfrmIniEdit>("INI", &window, script->IniEntries());
    Measure<TfrmRegistryEdit>("Registry", &window, script->RegistryEntries());
    script->SetChanged(false);
    return 0;
}
