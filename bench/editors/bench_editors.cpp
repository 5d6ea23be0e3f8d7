// The section editors in the real main window on a generated script (100,000 lines by
// default): how long each editor takes from its command until it is shown and ready
// (every opening refreshes the name lists and the [Code] lookups), and editing 1,000
// [Files] entries at once, OK until the list shows the rewritten entries.
// Usage: bench_editors [LINES]
#include "BenchWindow.h"
#include "EntryListView.h"
#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "ListPage.h"
#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using SarvelBench::TSilentPrompts;

// Runs the action on every dialog once it is shown and its pending events are done.
class TDialogWatcher : public QObject
{
public:
    // Set before each measurement loop; a shown dialog is handed to whatever Action holds at that
    // moment.
    std::function<void(QDialog *)> Action;

protected:
    // Installed on the application, so it sees show events of every object. Spontaneous shows are
    // skipped and only those from show() calls count. The zero-time single shot runs Action after
    // the pending events; with the dialog as context, the call is dropped if the dialog is
    // destroyed first. Returning false lets every event proceed.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && !static_cast<QShowEvent *>(AEvent)->spontaneous()) {
            if (auto *dialog = qobject_cast<QDialog *>(AWatched); dialog && Action) {
                QTimer::singleShot(0, dialog, [this, dialog] { Action(dialog); });
            }
        }
        return false;
    }
};

// One row of the report: printed name, page to select, and the section whose first entry is
// edited.
struct TEditorCase
{
    const char *Name;
    TPageId Page;
    const char *Section;
};

// Sections sharing a page, such as [Files] and [Dirs] or [Run] and [InstallDelete], are told apart
// by their section name.
const TEditorCase CCases[] = {
    {"files", TPageId::Files, "[Files]"},
    {"directories", TPageId::Files, "[Dirs]"},
    {"icons", TPageId::Icons, "[Icons]"},
    {"ini", TPageId::IniFiles, "[INI]"},
    {"registry", TPageId::Registry, "[Registry]"},
    {"install run", TPageId::InstallActions, "[Run]"},
    {"install delete", TPageId::InstallActions, "[InstallDelete]"},
    {"uninstall run", TPageId::UninstallActions, "[UninstallRun]"},
    {"uninstall delete", TPageId::UninstallActions, "[UninstallDelete]"},
    {"types", TPageId::Types, "[Types]"},
    {"components", TPageId::Components, "[Components]"},
    {"tasks", TPageId::Tasks, "[Tasks]"},
    {"languages", TPageId::Languages, "[Languages]"},
    {"messages", TPageId::Messages, "[Messages]"},
    {"custom messages", TPageId::CustomMessages, "[CustomMessages]"},
    {"pre-compile", TPageId::PreCompile, "[Sarvel_PreCompile]"},
    {"post-compile", TPageId::PostCompile, "[Sarvel_PostCompile]"},
};

// Returns the first row whose entry's section name matches without regard to case, so "[INI]"
// finds the generator's "[Ini]" entries. Rows with no entry are skipped, and -1 means none
// matched.
int firstRowOf(TEntryListView *AList, const QString &ASection)
{
    for (int r = 0; r < AList->Model()->rowCount(); ++r)
        if (TInnoSectionListItem *e = AList->EntryAt(r);
            e && e->GetSectionName().compare(ASection, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Constructed before QApplication, so the platform and settings folder variables are in place
    // when it starts.
    SarvelBench::TBenchEnvironment env;
    QTemporaryDir &home = env.Home;
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString path = home.filePath(QStringLiteral("bench.iss"));
    if (!SarvelBench::WriteScript(path, lines))
        return 1;
    TfrmMain window({path});
    window.SetPrompts(std::make_unique<TSilentPrompts>());
    window.resize(1100, 720);
    window.show();
    QCoreApplication::processEvents();
    TDialogWatcher watcher;
    app.installEventFilter(&watcher);
    // The line count as the window holds the script, which can exceed the requested count by the
    // generator's overshoot.
    const int scriptLines = window.SelectedScript()->Script().Count();

    // Opening each editor on one entry, five times; the worst and the median count.
    std::printf("Editor opening on a %d-line script (command until shown and ready; goal < 100 ms):\n", scriptLines);
    QElapsedTimer timer;
    double worst = 0;
    for (const TEditorCase &c : CCases) {
        window.SelectPage(c.Page);
        QCoreApplication::processEvents();
        TListPage *page = window.ListPage(c.Page);
        TEntryListView *list = page->ListView();
        const int row = firstRowOf(list, QString::fromLatin1(c.Section));
        if (row < 0) {
            std::printf("  %-17s no entry in the script\n", c.Name);
            continue;
        }
        std::vector<double> times;
        // Each shown dialog records the time since timer.start() and is rejected at once, so the
        // next round can open it again.
        watcher.Action = [&](QDialog *ADialog) {
            times.push_back(timer.nsecsElapsed() / 1e6);
            ADialog->reject();
        };
        // The row is selected again each round before Activate. If no dialog is shown, times stays
        // empty and the case is reported as not opened.
        for (int i = 0; i < 5; ++i) {
            list->SetSelectedRows({row});
            timer.start();
            page->Activate();
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        if (times.empty()) {
            std::printf("  %-17s did not open\n", c.Name);
            continue;
        }
        // worst spans every case, and the new-entry rounds below feed it as well.
        worst = std::max(worst, times.back());
        const double median = times[times.size() / 2];
        const double max = times.back();
        // The page's first new command: the editor on a blank entry.
        times.clear();
        for (int i = 0; i < 5; ++i) {
            list->clearSelection();
            timer.start();
            page->Activate();
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        // When no new-entry dialog opened, the median prints as 0.
        const double newMedian = times.empty() ? 0 : times[times.size() / 2];
        if (!times.empty())
            worst = std::max(worst, times.back());
        std::printf("  %-17s one entry: median %6.1f ms, max %6.1f ms; new entry (first new command of the page): "
                    "median %6.1f ms\n",
                    c.Name, median, max, newMedian);
    }
    std::printf("  worst of all editors: %.1f ms\n", worst);

    // 1,000 [Files] entries edited at once: one flag ticked, OK until the list is refreshed.
    window.SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    TEntryListView *list = window.ListOfPage(TPageId::Files);
    QList<int> rows;
    // Takes up to the first 1000 rows whose entry is a TInnoScriptFile, so other entries on the
    // Files page, such as [Dirs], are left out.
    for (int r = 0; r < list->Model()->rowCount() && rows.size() < 1000; ++r)
        if (dynamic_cast<TInnoScriptFile *>(list->EntryAt(r)))
            rows << r;
    list->SetSelectedRows(rows);
    double openMs = 0;
    QElapsedTimer okTimer;
    // Records the opening time, ticks the checkbox found by object name, then clicks the button
    // named Button2. If the checkbox is not found nothing is ticked, and the count of lines with
    // the flag shows it.
    watcher.Action = [&](QDialog *ADialog) {
        openMs = timer.nsecsElapsed() / 1e6;
        if (auto *box = ADialog->findChild<QCheckBox *>(QStringLiteral("cbCompareTimestamp")))
            box->click();
        okTimer.start();
        for (QPushButton *b : ADialog->findChildren<QPushButton *>())
            if (b->objectName() == QLatin1String("Button2"))
                b->click();
    };
    timer.start();
    // The edit command opens the editor on all selected rows at once.
    window.Action(TCommandId::actEditFiles)->trigger();
    QCoreApplication::processEvents(); // the page refresh's posted work
    // okTimer started at the click, so this spans the OK handling and the posted work processed
    // just above.
    const double okMs = okTimer.nsecsElapsed() / 1e6;
    int rewritten = 0;
    const TInnoScriptLines &text = window.SelectedScript()->Script();
    // contains() is case-sensitive here, so only lines with the lowercase flag text are counted.
    for (int i = 0; i < text.Count(); ++i)
        rewritten += text.Strings(i).contains(QLatin1String("comparetimestamp"));
    std::printf("%lld selected [Files] entries: editor open %.1f ms (goal < 100), OK until the list is "
                "refreshed %.1f ms (goal < 200); %d lines have the flag\n",
                static_cast<long long>(rows.size()), openMs, okMs, rewritten);
    // The window is left with the script marked unchanged, so the benchmark's edits are not
    // treated as unsaved.
    window.SelectedScript()->SetChanged(false);
    return 0;
}
