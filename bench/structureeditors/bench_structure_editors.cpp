// Opening the Types, Components, Tasks and Languages editors and the two message
// dialogs in the real main window on a generated 100,000-line script. The entry
// editors refresh the name lists and [Code] lookups on each opening; the standard
// message dialog reads the compiler's Default.isl each time.
#include "EditorOpening.h"
#include "MessageEditors.h"
#include "StructureEditors.h"

#include <QFile>

namespace {

template <class TDialog>
void MeasureMessageDialog(const char *AName, QWidget *AParent, TInnoScriptMessage *AMessage, const QString &AFile)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        TDialog dialog(AParent);
        if constexpr (std::is_same_v<TDialog, TfrmMessageDetails>)
            dialog.SetMessagesFile(AFile);
        dialog.SetMessageObj(AMessage);
        dialog.show();
        QCoreApplication::processEvents();
        runs.push_back(t.nsecsElapsed() / 1e6);
        dialog.reject();
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%-9s     1 entry: open median %.1f ms, worst %.1f ms (goal < 100)\n", AName, runs[runs.size() / 2],
                runs.back());
}

} // namespace

int main(int argc, char *argv[])
{
    return SarvelBench::RunEditorBench(argc, argv, [](QWidget *AWindow, TInnoScript *AScript) {
        SarvelBench::MeasureEditor<TfrmTypeDetails>("Types", AWindow, AScript->Types());
        SarvelBench::MeasureEditor<TfrmComponentDetails>("Components", AWindow, AScript->Components());
        SarvelBench::MeasureEditor<TfrmTaskDetails>("Tasks", AWindow, AScript->Tasks());
        SarvelBench::MeasureEditor<TfrmLanguageEdit>("Languages", AWindow, AScript->Languages());
        const QString isl = QStringLiteral(SARVEL_SOURCE_DIR "/third_party/innosetup/node_modules/innosetup/bin/Default.isl");
        if (!QFile::exists(isl))
            std::printf("no installed Default.isl: the message dialog opens with an empty ID list\n");
        AScript->Messages()->Refresh();
        AScript->CustomMessages()->Refresh();
        MeasureMessageDialog<TfrmMessageDetails>("Messages", AWindow, AScript->Messages()->Items(0), isl);
        MeasureMessageDialog<TfrmCustomMessageDetails>("Custom", AWindow, AScript->CustomMessages()->Items(0), isl);
    });
}
