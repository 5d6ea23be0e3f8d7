// Whole scripts: loading any bytes, refreshing every list and editing
// entries never crash and keep every line binding exact.
#include "InnoScript.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// Every entry bound to a script line must be the object stored on that line; entries whose lookup
// gives a negative index are skipped.
void CheckBindings(TInnoScript &AScript)
{
    for (TInnoSectionList *List : AScript.SectionLists())
        for (TInnoSectionListItem *Item : *List) {
            const int I = AScript.LineFromScriptObj(Item);
            if (I >= 0 && AScript.Script().Objects(I) != Item)
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // The process id in the name keeps parallel fuzz processes from sharing one file; the static
    // path is built only once.
    static const QString Path = QDir::tempPath() + QStringLiteral("/sarvel-fuzz-%1.iss").arg(getpid());
    {
        // The QFile closes when its block ends, so the bytes are on disk before LoadFromFile reads
        // them.
        QFile F(Path);
        if (!F.open(QIODevice::WriteOnly))
            return 0;
        F.write(reinterpret_cast<const char *>(AData), qint64(ASize));
    }
    TInnoScript S;
    // An input the loader rejects ends the run without being a failure.
    if (!S.LoadFromFile(Path))
        return 0;
    for (TInnoSectionList *List : S.SectionLists()) {
        // After a refresh, each entry's own Line() must match the line the script maps it to.
        List->Refresh();
        for (TInnoSectionListItem *Item : *List)
            if (S.LineFromScriptObj(Item) != Item->Line())
                std::abort();
    }
    // Edit through entries: each rewrites exactly its own line.
    for (TInnoSectionList *List : S.SectionLists())
        if (List->Count() > 0) {
            TInnoSectionListItem *Item = List->Items(0);
            Item->SetProperty(QStringLiteral("Flags"), QStringLiteral("a b"));
            const int I = S.LineFromScriptObj(Item);
            if (I >= 0 && S.Script()[I] != Item->AsText())
                std::abort();
        }
    TInnoScriptFiles *Files = S.ScriptFiles();
    // Swapping the first and last file entries moves their lines, so the bindings are checked
    // again afterwards.
    if (Files->Count() > 1)
        S.SwapItems(Files->Items(0), Files->Items(Files->Count() - 1));
    CheckBindings(S);
    QList<TInnoSectionListItem *> Victims;
    // Deletes the file entries at indices 0, 2, 4 and so on.
    for (int I = 0; I < Files->Count(); I += 2)
        Victims << Files->Items(I);
    S.DeleteItems(Victims);
    CheckBindings(S);
    QStringList Body{QStringLiteral("x=1")};
    S.ReplaceSection(QStringLiteral("[Setup]"), Body);
    CheckBindings(S);
    TInnoScriptFile New;
    New.SetSource(QStringLiteral("n.txt"));
    S.AddItem(&New);
    // After AddItem, no line of the script may still carry an entry pointer.
    for (int I = 0; I < S.Script().Count(); ++I)
        if (S.Script().Objects(I))
            std::abort();
    (void)S.CountSetupValues(QStringLiteral("AppName"));
    (void)S.SectionIndexOfLine(S.Script().Count() / 2);
    (void)S.LineInSection(3, QStringLiteral("Code"));
    // Save, load and save again: the bytes do not drift, and a text that
    // was not read through a guessed code page comes back unchanged.
    const QString Text = S.Script().Text();
    if (!S.SaveToFile(Path))
        return 0;
    auto ReadAll = [] {
        QFile F(Path);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    };
    const QByteArray First = ReadAll();
    TInnoScript T;
    if (!T.LoadFromFile(Path))
        std::abort();
    if (S.Encoding() != TInnoScript::TEncoding::Ansi && T.Script().Text() != Text)
        std::abort();
    // A second save of the reloaded script must give exactly the bytes of the first save.
    if (!T.SaveToFile(Path) || ReadAll() != First)
        std::abort();
    QFile::remove(Path);
    return 0;
}
