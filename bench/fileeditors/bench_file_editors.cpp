// Opening the Files and directory editors in the real main window on a generated
// 100,000-line script: each opening refreshes the Languages, Components and Tasks lists,
// the [Code] lookups and the setup-directory menu.
#include "EditorOpening.h"
#include "FileEditors.h"

int main(int argc, char *argv[])
{
    return SarvelBench::RunEditorBench(argc, argv, [](QWidget *AWindow, TInnoScript *AScript) {
        SarvelBench::MeasureEditor<TfrmFileEdit>("Files", AWindow, AScript->ScriptFiles());
        SarvelBench::MeasureEditor<TfrmDirectoryEdit>("Dirs", AWindow, AScript->ScriptDirs());
    });
}
