// Fills the Files page with N [Files] entries (default 50,000) and measures the
// time until the first rows are drawn; then a second refresh with the page
// scrolled half-way down, and a select-all plus collecting the entries.
#include "EntryListView.h"
#include "InnoScript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Count = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    QTextStream Out(stdout);

    static const char *const Exts[] = {"txt", "dll", "exe", "ini", "png", "xml", "dat", "exe"};
    QString Text = QStringLiteral("[Setup]\nAppName=Bench\n\n[Dirs]\nName: \"{app}\\data\"\n\n[Files]\n");
    for (int I = 0; I < Count; ++I)
        Text += QStringLiteral("Source: \"src\\dir%1\\file%2.%3\"; DestDir: \"{app}\\dir%1\"; Flags: ignoreversion\n")
                    .arg(I % 97)
                    .arg(I)
                    .arg(QLatin1String(Exts[I % 8]));
    TInnoScript Doc;
    Doc.SetText(Text);
    Doc.SetChanged(false);

    TEntryListView View(TPageId::Files, &Doc);
    View.resize(1000, 700);
    View.show();
    App.processEvents();

    auto Measure = [&](const char *ALabel) {
        QElapsedTimer T;
        T.start();
        View.Refresh();
        View.repaint();   // the first rows drawn, icons included
        const double Ms = T.nsecsElapsed() / 1e6;
        Out << ALabel << ": " << Qt::fixed << qSetRealNumberPrecision(1) << Ms << " ms (rows "
            << View.Model()->rowCount() << ", icon loads " << View.Model()->IconCache().LoadCount() << ")\n";
        Out.flush();
    };
    Measure("first fill until the first rows are drawn");
    View.ScrollListTo(Count / 2);
    Measure("refresh scrolled half-way");

    QElapsedTimer T;
    T.start();
    View.selectAll();
    const int Selected = int(View.SelectedEntries().size());
    Out << "select all and collect " << Selected << " entries: " << T.nsecsElapsed() / 1e6 << " ms\n";
    return 0;
}
