// Editing many entries at once through the entry editor framework in the real main
// window: a generated 100,000-line script, 1,000 selected [Files] rows, one flag ticked.
// Times the editor's opening, and OK until the list shows the rewritten entries.
#include "CommonEditors.h"
#include "EntryListView.h"
#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "ListPage.h"
#include "MainWindow.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using SarvelBench::TSilentPrompts;

// A [Files] editor made of tables, as the section editors are.
const TEditFieldDef CFields[] = {
    {"edtSource", "Source", TFieldKind::Edit, "来源:", nullptr},
    {"edtDestDir", "DestDir", TFieldKind::DirLookup, "目标目录:", nullptr},
};
const TFlagDef CFlags[] = {
    {"cbIgnoreVersion", "Flags", "ignoreversion", "忽略版本", "其它", 0, 0},
    {"cbCompareTimestamp", "Flags", "comparetimestamp", "比较时间戳", "条件", 0, 0},
};

class TBenchFileEdit : public TfrmBaseCommLangCompTask
{
public:
    explicit TBenchFileEdit(QWidget *AParent = nullptr)
        : TfrmBaseCommLangCompTask(AParent)
    {
        QWidget *page = AddPage(QStringLiteral("文件详细信息"), 0);
        AddFieldGroup(page, QStringLiteral("文件"), CFields);
        AddFlagGroup(page, QStringLiteral("标志"), CFlags, {"条件", "其它"});
    }
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptFiles; }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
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
    window.SelectPage(TPageId::Files);
    QCoreApplication::processEvents();
    TListPage *page = window.ListPage(TPageId::Files);
    TEntryListView *list = page->ListView();

    auto selectFiles = [list](int ACount) {
        QList<int> rows;
        for (int r = 0; r < list->Model()->rowCount() && rows.size() < ACount; ++r)
            if (dynamic_cast<TInnoScriptFile *>(list->EntryAt(r)))
                rows << r;
        list->SetSelectedRows(rows);
        return rows.size();
    };

    double openMs = 0;
    QElapsedTimer okTimer;
    page->SetEntryEditor(typeid(TInnoScriptFile), [&](QWidget *AParent, QList<TInnoSectionListItem *> &AEntries) {
        QElapsedTimer t;
        t.start();
        TBenchFileEdit editor(AParent);
        const double built = t.nsecsElapsed() / 1e6;
        editor.Initialize(AEntries);
        const double loaded = t.nsecsElapsed() / 1e6;
        editor.show();
        QCoreApplication::processEvents();
        openMs = t.nsecsElapsed() / 1e6;
        std::printf("  (built %.1f ms, entries loaded %.1f ms, shown %.1f ms)\n", built, loaded - built, openMs - loaded);
        editor.FlagBox("cbCompareTimestamp")->click();
        okTimer.start();
        return editor.TryAccept() ? 1 : 2;
    });

    for (int count : {1, 1000}) {
        const int selected = selectFiles(count);
        window.Action(TCommandId::actEditFiles)->trigger();
        QCoreApplication::processEvents();   // the page refresh's posted work
        const double okMs = okTimer.nsecsElapsed() / 1e6;
        int rewritten = 0;
        const TInnoScriptLines &text = window.SelectedScript()->Script();
        for (int i = 0; i < text.Count(); ++i)
            rewritten += text.Strings(i).contains(QLatin1String("comparetimestamp"));
        std::printf("%d selected [Files] entries in %d lines: editor open %.1f ms (goal < 100), "
                    "OK until the list is refreshed %.1f ms (goal < 200 for 1,000); %d lines have the flag\n",
                    selected, window.SelectedScript()->Script().Count(), openMs, okMs, rewritten);
    }
    window.SelectedScript()->SetChanged(false);
    return 0;
}
