// Opening the setup directives dialog: creation, loading a full [Setup] section and a
// [Files] section of FILES entries (the uninstall icon's choices), and showing it at a
// named page, until it has painted. The first opening is reported apart from the rest.
#include "InnoScript.h"
#include "MainServices.h"
#include "Settings.h"

#include "BenchEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>

namespace {

// CPU time of this thread: what the opening costs, apart from waiting for a busy machine.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class TBenchServices : public IMainServices
{
public:
    TInnoScript Document;
    TInnoScript *Script() override { return &Document; }
    TInnoPreferences *Preferences() override { return nullptr; }
    void ListCheckFunctions(TNamedLineList &) override {}
    void ListCodeProcedures(TNamedLineList &) override {}
    QStringList ScriptDirNames() override { return {}; }
};

QString MakeScript(int AFiles)
{
    // Every directive of the dialog once, two under #if branches, then the files.
    QString text = QStringLiteral("[Setup]\r\n");
    for (const TSettingDef &def : SettingsTable())
        if (!(def.Flags & sfProgram))
            text += QLatin1String(def.Name) + u'=' + QString::fromUtf8(def.Default) + QStringLiteral("\r\n");
    text += QStringLiteral("#if DEMO\r\nAppName=Demo Trial\r\n#else\r\nAppName=Demo\r\n#endif\r\n\r\n");
    text += QStringLiteral("[Sarvel_Settings]\r\nLogFile=build.log\r\nLogFileOverwrite=false\r\n\r\n[Files]\r\n");
    for (int i = 0; i < AFiles; ++i)
        text += QStringLiteral("Source: \"bin\\file%1.exe\"; DestDir: \"{app}\\sub%2\"; Flags: ignoreversion\r\n")
                    .arg(i)
                    .arg(i % 10);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    SarvelBench::TBenchEnvironment env;
    QApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 20;

    TBenchServices services;
    SetMainServices(&services);
    services.Document.SetText(MakeScript(files));
    QStringList setup, settings;
    services.Document.SectionStrings(QStringLiteral("[setup]"), setup);
    services.Document.SectionStrings(QStringLiteral("[sarvel_settings]"), settings);

    // The dialog opens from the running main window: the toolkit, its style and the
    // Chinese fonts are loaded by then. A small window of the same kinds of controls
    // stands in for that, outside the timing.
    {
        QDialog warm;
        auto *layout = new QVBoxLayout(&warm);
        layout->addWidget(new QLabel(QStringLiteral("安装设置选项"), &warm));
        layout->addWidget(new QLineEdit(QStringLiteral("应用程序"), &warm));
        layout->addWidget(new QComboBox(&warm));
        layout->addWidget(new QSpinBox(&warm));
        layout->addWidget(new QCheckBox(QStringLiteral("显示"), &warm));
        warm.show();
        warm.repaint();
        QCoreApplication::processEvents();
    }

    QList<double> times, cpu;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        TfrmSettings form;
        const double created = timer.nsecsElapsed() / 1e6;
        form.CurrentSettings() = setup;
        form.SarvelSettings() = settings;
        form.SelectTab(QStringLiteral("卸载"));
        form.LoadSettings();
        const double loaded = timer.nsecsElapsed() / 1e6;
        form.DisableRepeatedSettings();
        form.show();
        form.repaint();
        QCoreApplication::processEvents();
        times << timer.nsecsElapsed() / 1e6;
        cpu << ThreadCpuMs() - cpuStart;
        if (run == 0 || qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  run %d: created %.1f ms, loaded %.1f ms, shown %.1f ms (CPU %.1f ms)\n", run, created, loaded,
                        times.last(), cpu.last());
        form.close();
    }
    const double first = times.takeFirst();
    const double firstCpu = cpu.takeFirst();
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("setup settings dialog, %d [Files] entries, %zu directives\n", files, size_t(SettingsTable().size()));
    std::printf("first opening: %.1f ms (CPU %.1f ms)\n", first, firstCpu);
    std::printf("later openings (%d): min %.1f ms, median %.1f ms, max %.1f ms (CPU median %.1f ms)\n", runs,
                times.first(), times.at(times.size() / 2), times.last(), cpu.at(cpu.size() / 2));
    // On a machine shared with other work the wall time includes waiting for a core.
    std::printf("goal under 150 ms: wall time %s, CPU time %s\n", first < 150 && times.last() < 150 ? "met" : "NOT met",
                firstCpu < 150 && cpu.last() < 150 ? "met" : "NOT met");
    SetMainServices(nullptr);
    return 0;
}
