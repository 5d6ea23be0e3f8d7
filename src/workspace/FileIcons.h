// Icons that stand for files and entries: the platform's file-type icons with a
// fixed icon per well-known file kind as fallback, the icons a file contains,
// and the per-refresh icon cache of the Files list.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class TInnoScript;
class TInnoScriptBaseFileDir;
class TInnoScriptFile;

// The small icon that stands for the file APath: for an existing ".exe" or
// ".ico" file its own icon, otherwise the icon of its file type (".sql" is
// shown as ".txt"), otherwise the fixed icon of its file kind. Never null.
//
// A Windows program's own icon is read from its PE icon resources; a program
// without one (or not a PE file) shows the standard application icon.
QIcon GetFileIcon(const QString &APath);

// The fixed icon of a file kind (the fallback table): AExt with its dot, any case.
QIcon FallbackFileIcon(const QString &AExt);

// The folder icon (image 0 of the Files list).
QIcon FolderIcon();

// The icon of an entry for the file grid: [Files] the icon of its source
// (resolved against the document's base folder when no file of that name
// exists), [Dirs] the folder icon, [Icons] the icon of its Filename. An icon
// that cannot be found is the icon of "default.file".
QIcon LoadIcon(const TInnoScriptBaseFileDir *AEntry, const TInnoScript *AScript);

// Every icon a file contains, in index order, each at its own size: the images
// of a ".ico" file, the group icons of a Windows program (32 pixels); one
// icon for any other file. Empty when the file cannot be
// read as an icon file and has no icon.
QList<QPixmap> LoadFileIcons(const QString &AFileName);

// The icons of the shared image list of entry icons (0 shortcuts, 1 INI,
// 2 registry, 3 messages, 4 types and components, 5 tasks, 6 languages,
// 7 delete actions, 8 run and compile actions). Out of range: null icon.
QIcon EntryIcon(int AIndex);

// Icon cache of the Files list. FIconIndexes holds one key per loaded icon in
// load order; key k is image k + 1, image 0 is the folder icon. Files share
// one icon per extension, except ".exe" and ".ico" files, which each get their
// own, keyed by their source. Icons are loaded when a row first asks for one.
class TFileIconCache
{
public:
    TFileIconCache();
    // Empties the cache and puts the folder icon back as image 0.
    void Clear();
    // Image number for a [Files] entry, loading its icon on first use.
    int IconIndexOf(const TInnoScriptFile *AEntry, const TInnoScript *AScript);
    QIcon Image(int AIndex) const { return AIndex >= 0 && AIndex < FImages.size() ? FImages.at(AIndex) : QIcon(); }
    int ImageCount() const { return int(FImages.size()); }
    const QStringList &IconIndexes() const { return FIconIndexes; }
    // Number of icon loads since construction (for tests and measurements).
    int LoadCount() const { return FLoadCount; }
    // Replaces the icon loader (tests); the default is LoadIcon.
    using TLoader = std::function<QIcon(const TInnoScriptBaseFileDir *, const TInnoScript *)>;
    void SetLoader(TLoader ALoader) { FLoader = std::move(ALoader); }

private:
    int AddImage(const QString &AKey, const QIcon &AIcon);

    QStringList FIconIndexes;
    QHash<QString, int> FKeyIndex;   // key -> image number
    QList<QIcon> FImages;
    TLoader FLoader;
    int FLoadCount = 0;
};
