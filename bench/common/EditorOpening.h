// What the editor benchmarks share: the real main window on a generated script, and
// the time from an editor's construction to its loaded, shown dialog.
#pragma once

#include "InnoScript.h"
#include "MainWindow.h"
// After the Qt headers: the generator's texts are built with QStringBuilder.
#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace SarvelBench {

// Opens an editor on the first ACount entries of AList (none: a new entry) and closes it.
template <class TEditor>
double EditorOpenMs(QWidget *AParent, TInnoSectionList *AList, int ACount)
{
    AList->Refresh();
    QList<TInnoSectionListItem *> entries;
    for (int i = 0; i < ACount && i < AList->Count(); ++i)
        entries.append(AList->Items(i));
    QElapsedTimer t;
    t.start();
    double ms = 0;
    {
        TEditor editor(AParent);
        editor.Initialize(entries);
        editor.show();
        QCoreApplication::processEvents();
        ms = t.nsecsElapsed() / 1e6;
        editor.reject();
    }
    if (ACount == 0)
        qDeleteAll(entries);   // the new entry is the caller's
    return ms;
}

// Prints median and worst of five openings for a new entry, one and a hundred entries.
template <class TEditor>
void MeasureEditor(const char *AName, QWidget *AParent, TInnoSectionList *AList)
{
    for (int count : {0, 1, 100}) {
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run)
            runs.push_back(EditorOpenMs<TEditor>(AParent, AList, count));
        std::sort(runs.begin(), runs.end());
        std::printf("%-9s %3d entries: open median %.1f ms, worst %.1f ms (goal < 100)\n", AName, count,
                    runs[runs.size() / 2], runs.back());
    }
}

// Runs AMeasure(window, document) on the main window holding a generated script of
// argv[1] lines (default 100,000); the program's exit code.
template <class TMeasure>
int RunEditorBench(int argc, char *argv[], TMeasure AMeasure)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = home.filePath(QStringLiteral("bench.iss"));
    if (!WriteScript(path, lines))
        return 1;
    TfrmMain window({path});
    window.SetPrompts(std::make_unique<TSilentPrompts>());
    window.show();
    QCoreApplication::processEvents();
    TInnoScript *script = window.SelectedScript();
    std::printf("%d lines\n", script->Script().Count());
    AMeasure(&window, script);
    script->SetChanged(false);
    return 0;
}

} // namespace SarvelBench
