/*
 * Implements the list operations that reach outside the script: checking that [Files] sources
 * exist on disk, listing destination files, importing an INI file as [INI] entries, and listing
 * INI file names and language names. Relative paths are resolved against an explicit base folder
 * when one is given, else against the owning document's base folder, else against the process's
 * current folder (ListBaseDir).
 */
#include "InnoSectionLists.h"

#include "InnoIniFile.h"
#include "InnoScript.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

QString ListBaseDir(const TInnoSectionList &AList, const QString &ABaseDir)
{
    if (!ABaseDir.isEmpty())
        return ABaseDir;
    if (AList.Document())
        return AList.Document()->BaseDir();
    return QDir::currentPath();
}

bool HasWildcard(QStringView AText)
{
    return AText.contains(u'*') || AText.contains(u'?');
}

// True when some file or folder matches the local path APattern, whose last
// part may hold the wildcards * and ?.
bool PatternMatches(const QString &APattern)
{
    const QFileInfo Info(APattern);
    const QString Name = Info.fileName();
    if (!HasWildcard(Name))
        return Info.exists();
    const QString Dir = Info.path();
    if (HasWildcard(Dir))
        return false;
    QDir D(Dir);
    if (!D.exists())
        return false;
    D.setNameFilters({Name});
    // Hidden and system files and folders also count as matches; "." and ".." never do.
    D.setFilter(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return !D.entryList().isEmpty();
}

} // namespace

bool TInnoScriptFiles::Verify(const QStringList &ADefines, QStringList &AUnknownFiles, const QString &ABaseDir) const
{
    AUnknownFiles.clear();
    const QString Base = ListBaseDir(*this, ABaseDir);
    // Split the defines once.
    std::vector<std::pair<QString, QString>> Defines;
    Defines.reserve(size_t(ADefines.size()));
    // Example: "Ver=1.2" becomes the pair ("{#Ver}", "1.2"), and "Debug" without "=" becomes
    // ("{#Debug}", ""), so its uses are erased.
    for (const QString &D : ADefines) {
        const qsizetype Eq = D.indexOf(u'=');
        if (Eq < 0)
            Defines.emplace_back(QStringLiteral("{#") + D + u'}', QString());
        else
            Defines.emplace_back(QStringLiteral("{#") + D.left(Eq) + u'}', D.mid(Eq + 1));
    }
    for (int I = 0; I < Count(); ++I) {
        QString Path = Items(I)->Source();
        // Pairs are applied in the order of ADefines, so a value that itself holds "{#...}" is
        // expanded only by later pairs.
        if (Path.contains(QStringLiteral("{#")))
            for (const auto &D : Defines)
                Path.replace(D.first, D.second, Qt::CaseSensitive);
        // Quotes are stripped after substitution, so an unknown path is listed as the substituted,
        // unquoted text, not as the raw Source.
        Path.remove(u'"');
        const QString Exact = InnoResolvePath(Base, Path);
        if (QFileInfo::exists(Exact))
            continue;
        // Several patterns separated by ";"; a pattern without a folder is
        // looked for in the folder of the first one.
        bool Found = false;
        const QStringList Patterns = Path.split(u';', Qt::SkipEmptyParts);
        QString FirstDir;
        for (const QString &P : Patterns) {
            const QString T = InnoTrim(P);
            if (T.isEmpty())
                continue;
            QString Resolved;
            // Example: for "C:\a\x.dll;y.dll", y.dll is looked for in C:\a; a pattern holding a
            // slash or an absolute path is resolved on its own.
            if (FirstDir.isEmpty() || T.contains(u'\\') || T.contains(u'/') || InnoIsAbsolutePath(T))
                Resolved = InnoResolvePath(Base, T);
            else
                Resolved = FirstDir + u'/' + T;
            if (FirstDir.isEmpty())
                FirstDir = QFileInfo(Resolved).path();
            if (PatternMatches(Resolved)) {
                Found = true;
                break;
            }
        }
        if (!Found)
            AUnknownFiles.append(Path);
    }
    return AUnknownFiles.isEmpty();
}

void TInnoScriptFiles::PopulateDestFiles(QStringList &AStrings, QStringList *ASources) const
{
    AStrings.clear();
    if (ASources)
        ASources->clear();
    ForEachCurrentEntry([&](const TInnoSectionListItem &AItem) {
        const auto &F = static_cast<const TInnoScriptFile &>(AItem);
        const QString DestName = F.DestName();
        AStrings.append(F.DestDir() + u'\\' + (DestName.isEmpty() ? F.FileName() : DestName));
        if (ASources)
            ASources->append(F.Source());
    });
}

// AList is appended to and never cleared; the new entries belong to the caller and are not added
// to this list.
bool TInnoScriptIniEntries::Import(const QString &AFile, std::vector<std::unique_ptr<TInnoScriptIniEntry>> &AList,
                                   QString *AError, const QString &ABaseDir) const
{
    TInnoIniFile Ini;
    if (!Ini.LoadFromFile(InnoResolvePath(ListBaseDir(*this, ABaseDir), AFile), AError))
        return false;
    for (const TInnoIniFile::TSection &S : Ini.Sections())
        for (const auto &V : S.Values) {
            auto Entry = std::make_unique<TInnoScriptIniEntry>();
            Entry->SetFilename(AFile);
            Entry->SetSection(S.Name);
            Entry->SetKey(V.first);
            Entry->SetStringValue(V.second);
            AList.push_back(std::move(Entry));
        }
    return true;
}

// The first spelling met wins: "A.ini" followed by "a.INI" yields only "A.ini", which is then
// sorted among the rest ignoring case.
void TInnoScriptIniEntries::PopulateFilenames(QStringList &AFilenames) const
{
    QStringList Result;
    QSet<QString> Seen;
    for (int I = 0; I < Count(); ++I) {
        const QString F = Items(I)->Filename();
        const QString Key = F.toCaseFolded();
        if (Seen.contains(Key))
            continue;
        Seen.insert(Key);
        Result.append(F);
    }
    std::sort(Result.begin(), Result.end(),
              [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    AFilenames = Result;
}

// Not const because Refresh runs first, so the names reflect the current script text.
void TInnoScriptLanguages::PopulateNames(QStringList &AStrings)
{
    Refresh();
    AStrings.clear();
    for (int I = 0; I < Count(); ++I)
        AStrings.append(Items(I)->Name());
}
