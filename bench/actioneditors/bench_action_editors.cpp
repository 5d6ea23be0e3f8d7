// Opening the Run, Delete and compile-action editors in the real main window on a
// generated 100,000-line script, and the file-name drop-down, which reads the [Files]
// destinations afresh each time it opens.
#include "ActionEditors.h"
#include "EditorOpening.h"
#include "LookupCombo.h"

#include <QMenu>

namespace {

// Opens a run-action editor with an empty entry list and times five openings of its file-name
// drop-down. The qDeleteAll at the end frees whatever the list holds once the editor is closed, as
// EditorOpenMs does for its new entry.
void MeasureDestFilesDropDown(QWidget *AParent, TInnoScript *AScript)
{
    QList<TInnoSectionListItem *> entries;
    TfrmInstallRunActionEdit editor(AParent);
    editor.Initialize(entries);
    editor.show();
    // Lets the show finish before the first timing, so showing the editor is not counted in the
    // first run.
    QCoreApplication::processEvents();
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        editor.edtFilename->DropDown();
        runs.push_back(t.nsecsElapsed() / 1e6);
        // Closing the menu each round means each of the five runs times a fresh opening.
        editor.edtFilename->Menu()->close();
    }
    // With five sorted runs the median is index 2, the third fastest, and back() is the slowest.
    std::sort(runs.begin(), runs.end());
    std::printf("File-name drop-down over %d [Files] entries: median %.1f ms, worst %.1f ms\n",
                AScript->ScriptFiles()->Count(), runs[runs.size() / 2], runs.back());
    editor.reject();
    qDeleteAll(entries);
}

} // namespace

int main(int argc, char *argv[])
{
    // RunEditorBench builds the main window on the generated script and calls this lambda once;
    // each MeasureEditor call prints three rows (a new entry, one entry, a hundred entries) for
    // the editor type paired with its matching section list.
    return SarvelBench::RunEditorBench(argc, argv, [](QWidget *AWindow, TInnoScript *AScript) {
        using namespace SarvelBench;
        MeasureEditor<TfrmInstallRunActionEdit>("Run", AWindow, AScript->InstallRunActions());
        MeasureEditor<TfrmUninstallRunActionEdit>("UninstRun", AWindow, AScript->UninstallRunActions());
        MeasureEditor<TfrmInstallDeleteActionEdit>("InstDel", AWindow, AScript->InstallDeleteActions());
        MeasureEditor<TfrmUninstallDeleteActionEdit>("UninstDel", AWindow, AScript->UninstallDeleteActions());
        MeasureEditor<TfrmPreCompileAction>("PreComp", AWindow, AScript->PreCompileActions());
        MeasureEditor<TfrmPostCompileAction>("PostComp", AWindow, AScript->PostCompileActions());
        MeasureDestFilesDropDown(AWindow, AScript);
    });
}
