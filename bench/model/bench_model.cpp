// Generates scripts of 10,000, 100,000 and 1,000,000 lines (every section,
// [Files]-heavy, a long [Code]) and times the document operations against
// the floor of reading, decoding and splitting the same file.
#include "InnoScript.h"
#include "ScriptGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Bytes the allocator has handed out and not taken back.
double HeapMiB()
{
    // On glibc, uordblks counts the bytes in use from the heap arenas and hblkhd the bytes in
    // separately mapped blocks; the sum is the live heap.
    const struct mallinfo2 M = mallinfo2();
    return double(M.uordblks + M.hblkhd) / 1048576.0;
}

// ru_maxrss is the peak resident size so far, in kilobytes on Linux; it never goes down.
long PeakKiB()
{
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_maxrss;
}

using SarvelBench::MakeScript;

double Ms(QElapsedTimer &T) { return T.nsecsElapsed() / 1e6; }

void Run(int ALines, const QString &ADir)
{
    // Each size gets its own file name, so one directory serves every Run.
    const QString Path = ADir + "/bench" + QString::number(ALines) + ".iss";
    {
        QFile F(Path);
        // If the generated script can't be written, this size is skipped with a message and
        // nothing is timed.
        if (!F.open(QIODevice::WriteOnly) || F.write(MakeScript(ALines)) < 0) {
            std::printf("cannot write %s\n", qPrintable(Path));
            return;
        }
    }
    const double SizeMiB = QFileInfo(Path).size() / 1048576.0;
    QElapsedTimer T;

    // Floor: read, decode, split.
    double Floor = 1e300;
    // The best of three reps, starting from 1e300 so the first rep always sets it; taking the
    // minimum drops a cold first read.
    for (int Rep = 0; Rep < 3; ++Rep) {
        T.start();
        QFile F(Path);
        F.open(QIODevice::ReadOnly);
        const QByteArray Bytes = F.readAll();
        const QString Text = TInnoScript::DecodeText(Bytes);
        const QStringList Lines = TInnoScriptLines::SplitLines(Text);
        Floor = qMin(Floor, Ms(T));
        if (Lines.isEmpty())
            std::printf("?");
    }

    // Taken before the document exists, so the difference at HeapLoaded counts the loaded text and
    // every refreshed list.
    const double HeapBefore = HeapMiB();
    auto Doc = std::make_unique<TInnoScript>();
    T.start();
    QString Error;
    if (!Doc->LoadFromFile(Path, &Error)) {
        std::printf("load failed: %s\n", qPrintable(Error));
        return;
    }
    const double Load = Ms(T);
    T.start();
    // Every section list is refreshed after loading, and the time is reported separately from the
    // load.
    for (TInnoSectionList *L : Doc->SectionLists())
        L->Refresh();
    const double Refresh = Ms(T);
    const double HeapLoaded = HeapMiB();

    // 1,000 SetProperty calls on bound entries spread over [Files].
    TInnoScriptFiles *Files = Doc->ScriptFiles();
    const int NF = Files->Count();
    T.start();
    for (int I = 0; I < 1000; ++I)
        Files->Items(int((qint64(I) * 7919) % NF))->SetDestDir(I % 2 ? "{app}\\lib" : "{app}\\bin");
    const double SetProp = Ms(T);

    // 1,000 SwapItems.
    T.start();
    // Two different prime multipliers pick two scattered items for each swap.
    for (int I = 0; I < 1000; ++I)
        Doc->SwapItems(Files->Items(int((qint64(I) * 104729) % NF)), Files->Items(int((qint64(I) * 1299709 + 3) % NF)));
    const double Swap = Ms(T);

    // DeleteItems of 1,000 entries.
    QList<TInnoSectionListItem *> Victims;
    for (int I = 0; I < 1000 && I < NF; ++I)
        Victims << Files->Items(int((qint64(I) * NF) / 1000));
    T.start();
    Doc->DeleteItems(Victims);
    const double Delete = Ms(T);

    // 1,000 AddItem calls.
    TInnoScriptFile New;
    New.SetSource("added.txt");
    New.SetDestDir("{app}");
    TInnoScriptRegistryEntry Reg;
    Reg.SetAsText("Root: HKLM; Subkey: \"Software\\X\"");
    T.start();
    // The same two entries, a file and a registry line, are added in turn, 500 of each.
    for (int I = 0; I < 1000; ++I)
        Doc->AddItem(I % 2 ? static_cast<TInnoSectionListItem *>(&New) : &Reg);
    const double Add = Ms(T);

    // 10,000 entries in one AddItems call: one pass, one change notification.
    std::vector<std::unique_ptr<TInnoSectionListItem>> Many;
    QList<TInnoSectionListItem *> ManyList;
    // Every third entry is a registry entry and the rest are files, so one call covers two
    // sections.
    for (int I = 0; I < 10000; ++I) {
        std::unique_ptr<TInnoSectionListItem> Item;
        if (I % 3 == 2)
            Item = std::make_unique<TInnoScriptRegistryEntry>();
        else
            Item = std::make_unique<TInnoScriptFile>();
        Item->SetAsText(I % 3 == 2 ? QString("Root: HKLM; Subkey: \"Software\\X%1\"").arg(I)
                                   : QString("Source: \"bulk\\f%1.txt\"; DestDir: {app}").arg(I));
        ManyList << Item.get();
        // Many owns the entries for the whole Run, while ManyList hands AddItems plain pointers to
        // them.
        Many.push_back(std::move(Item));
    }
    int Notifications = 0;
    Doc->SetOnChange([&](TInnoScript *) { ++Notifications; });
    T.start();
    Doc->AddItems(ManyList);
    const double AddMany = Ms(T);
    // Cleared before Notifications goes out of scope, because the callback holds a reference to
    // it.
    Doc->SetOnChange({});

    const QString Out = ADir + "/saved" + QString::number(ALines) + ".iss";
    T.start();
    if (!Doc->SaveToFile(Out, &Error))
        std::printf("save failed: %s\n", qPrintable(Error));
    const double Save = Ms(T);

    // For example, a floor of 50 ms with a load of 80 ms and a refresh of 20 ms prints 2.00.
    std::printf("%9d lines %7.1f MiB | floor %8.1f ms | load %8.1f ms | refresh 17 lists %8.1f ms"
                " | (load+refresh)/floor %5.2f\n",
                ALines, SizeMiB, Floor, Load, Refresh, (Load + Refresh) / Floor);
    // SetProp and Swap are total milliseconds over 1,000 calls, which is numerically the average
    // in microseconds; 2.5 ms in total is 2.5 µs per call.
    std::printf("%27s | SetProperty %6.2f us avg | SwapItems %6.2f us avg | DeleteItems(1000) %8.2f ms"
                " | 1000 AddItem %8.1f ms\n",
                "", SetProp, Swap, Delete, Add);
    std::printf("%27s | AddItems(10000) %8.1f ms, %d change notification(s)\n", "", AddMany, Notifications);
    std::printf("%27s | save %8.1f ms (%.2f x floor) | memory held after load %7.1f MiB (%.2f x file) | peak RSS %7.1f MiB\n",
                "", Save, Save / Floor, HeapLoaded - HeapBefore,
                (HeapLoaded - HeapBefore) / SizeMiB, PeakKiB() / 1024.0);
    std::fflush(stdout);
    // Frees the document before the files go and before the next size, so the next heap reading
    // doesn't include this one.
    Doc.reset();
    QFile::remove(Path);
    QFile::remove(Out);
}

} // namespace

int main(int argc, char **argv)
{
    // Keep freed memory in the process: first-touch page faults are very
    // expensive on some machines and would otherwise dominate whichever
    // phase happens to allocate fresh pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication App(argc, argv);
    QList<int> Sizes;
    for (int I = 1; I < argc; ++I)
        Sizes << QByteArray(argv[I]).toInt();
    if (Sizes.isEmpty())
        Sizes = {10000, 100000, 1000000};
    QTemporaryDir Dir;
    if (!Dir.isValid())
        return 1;
    // toInt gives 0 for text that isn't a number, so such arguments, like negative ones, are
    // skipped.
    for (int N : Sizes)
        if (N > 0)
            Run(N, Dir.path());
    return 0;
}
