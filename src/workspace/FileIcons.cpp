/*
 * Finds the icons of script entries. A file's own picture comes from an .ico file or from the
 * group icon resources inside an .exe. Otherwise the desktop theme icon of the MIME type matching
 * its extension is used, else a fixed icon per file kind, with Qt style icons as the last resort.
 * TPeIconReader maps the executable, walks its resource tree and rebuilds each group icon as ICO
 * data, which IconFromIcoData decodes. TFileIconCache numbers the loaded icons by extension, or by
 * source for files with their own picture, so each key is loaded once and index 0 is the folder
 * icon.
 */
#include "FileIcons.h"

#include "InnoScript.h"
#include "InnoSectionEntries.h"

#include <QApplication>
#include <QBuffer>
#include <QtEndian>
#include <QDir>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStyle>

namespace {

// Theme lookups need a theme; where the desktop names none (offscreen, bare
// window managers) use the freedesktop default one that is installed.
void EnsureIconTheme()
{
    // The function-local static makes the theme check run once per process; later calls do
    // nothing.
    static const bool Done = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
            for (const QString &Dir : QIcon::themeSearchPaths())
                if (QFileInfo::exists(Dir + QStringLiteral("/Adwaita/index.theme"))) {
                    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
                    break;
                }
        }
        return true;
    }();
    Q_UNUSED(Done);
}

QIcon StyleIcon(QStyle::StandardPixmap APixmap)
{
    return QApplication::style() ? QApplication::style()->standardIcon(APixmap) : QIcon();
}

QIcon ThemeIcon(const QString &AName, QStyle::StandardPixmap AFallback)
{
    EnsureIconTheme();
    QIcon Icon = QIcon::fromTheme(AName);
    return Icon.isNull() ? StyleIcon(AFallback) : Icon;
}

QString UpperExt(const QString &APath)
{
    const QString Name = TInnoScriptFile::FileNameOf(APath);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    // Only the part after the last dot is kept: "setup.tar.gz" gives ".GZ", and a name with no dot
    // gives an empty string.
    return Dot < 0 ? QString() : Name.mid(Dot).toUpper();
}

// The file kinds with a fixed icon, by their index in the fallback table.
struct TKindIcon
{
    int Index;
    const char *Theme;
    QStyle::StandardPixmap Style;
};
const TKindIcon KindIcons[] = {
    {0, "application-x-generic", QStyle::SP_FileIcon},
    {1, "x-office-document", QStyle::SP_FileIcon},
    {2, "application-x-executable", QStyle::SP_ComputerIcon},
    {23, "help-browser", QStyle::SP_DialogHelpButton},
    {63, "text-x-generic-template", QStyle::SP_FileDialogDetailedView},
    {64, "text-x-generic", QStyle::SP_FileDialogContentsView},
    {65, "text-x-script", QStyle::SP_FileDialogListView},
    {66, "application-x-sharedlib", QStyle::SP_DriveHDIcon},
    {67, "font-x-generic", QStyle::SP_FileIcon},
    {68, "font-x-generic", QStyle::SP_FileIcon},
    {69, "font-x-generic", QStyle::SP_FileIcon},
};

// --- Icons of Windows programs: the RT_GROUP_ICON resources of a PE file,
// reassembled into ICO data that Qt's icon reader understands. Every read is
// bounds-checked; a damaged or foreign file simply has no icons.
class TPeIconReader
{
public:
    explicit TPeIconReader(const QString &AFileName) : FFile(AFileName)
    {
        // Files shorter than 64 bytes cannot hold the 4-byte value read at 0x3C. Files over 2 GiB
        // are refused so every offset fits the 32-bit arithmetic below.
        if (!FFile.open(QIODevice::ReadOnly) || FFile.size() < 64 || FFile.size() > (qint64(1) << 31))
            return;
        // The file is mapped rather than read; FFile stays open as a member for as long as FData
        // is used.
        FData = FFile.map(0, FFile.size());
        FSize = FFile.size();
        if (FData)
            FValid = Parse();
    }

    // The group icons in resource order, each as ICO file data.
    QList<QByteArray> Groups(int AMax) const
    {
        QList<QByteArray> Result;
        if (!FValid)
            return Result;
        // Both resource type subdirectories must exist under the root, or the file has no icons.
        const quint32 GroupDir = SubDir(FResBase, 14);   // RT_GROUP_ICON
        const quint32 IconDir = SubDir(FResBase, 3);     // RT_ICON
        if (!GroupDir || !IconDir)
            return Result;
        const int Count = EntryCount(GroupDir);
        // AMax caps how many groups are built; GetFileIcon asks for 1, LoadFileIcons for 4096.
        for (int I = 0; I < Count && Result.size() < AMax; ++I) {
            quint32 Size = 0;
            const quint32 Group = LeafData(EntryTarget(GroupDir, I), Size);
            if (!Group || Size < 6 || !InFile(Group, Size))
                continue;
            const int Images = U16(Group + 4);
            // A group has a 6-byte header followed by 14 bytes per image, so 3 images need Size >=
            // 48.
            if (Images <= 0 || Size < quint32(6 + 14 * Images))
                continue;
            QByteArray Header, Body;
            for (int K = 0; K < Images; ++K) {
                const quint32 E = Group + 6 + 14 * K;
                quint32 ImageSize = 0;
                // The image id sits at byte 12 of each group entry. Images missing from IconDir
                // are skipped, so Header and Body only ever hold images that were found.
                const quint32 Image = LeafData(FindId(IconDir, U16(E + 12)), ImageSize);
                if (!Image || !InFile(Image, ImageSize))
                    continue;
                // Each kept image takes 12 header bytes: the group entry's first 8, followed by
                // the found image's actual size.
                Header.append(reinterpret_cast<const char *>(FData + E), 8);   // w h colours reserved planes bits
                AppendU32(Header, ImageSize);
                Body.append(reinterpret_cast<const char *>(FData + Image), int(ImageSize));
            }
            // The kept count comes from the header length, because skipped images left nothing
            // there.
            const int Kept = int(Header.size() / 12);
            if (Kept == 0)
                continue;
            QByteArray Ico;
            // The 6-byte ICO header holds the words 0, 1 and the image count.
            AppendU16(Ico, 0);
            AppendU16(Ico, 1);
            AppendU16(Ico, quint16(Kept));
            // Image data follows all 16-byte directory entries: with Kept = 2 the first image
            // starts at 38 and the second at 38 plus the first image's size.
            quint32 Offset = 6 + 16 * Kept;
            for (int K = 0; K < Kept; ++K) {
                Ico.append(Header.mid(K * 12, 12));
                AppendU32(Ico, Offset);
                // Each image's size is read back from bytes 8 to 11 of its 12-byte header entry to
                // advance the offset.
                Offset += qFromLittleEndian<quint32>(Header.constData() + K * 12 + 8);
            }
            Ico.append(Body);
            Result.append(Ico);
        }
        return Result;
    }

private:
    // The sum is done in 64 bits so a huge offset cannot wrap round and pass the check.
    bool InFile(quint64 AOffset, quint64 ALength) const { return AOffset + ALength <= quint64(FSize); }
    // A read past the end gives 0, which the callers treat as "absent".
    quint16 U16(quint32 AOffset) const { return InFile(AOffset, 2) ? qFromLittleEndian<quint16>(FData + AOffset) : 0; }
    quint32 U32(quint32 AOffset) const { return InFile(AOffset, 4) ? qFromLittleEndian<quint32>(FData + AOffset) : 0; }
    static void AppendU16(QByteArray &A, quint16 V) { A.append(char(V & 0xFF)).append(char(V >> 8)); }
    static void AppendU32(QByteArray &A, quint32 V) { AppendU16(A, quint16(V & 0xFFFF)); AppendU16(A, quint16(V >> 16)); }

    quint32 RvaToOffset(quint32 ARva) const
    {
        // Section headers are 40 bytes each; the section's extent is the larger of its two size
        // fields. The result is 0 when no section contains ARva.
        for (int I = 0; I < FSections; ++I) {
            const quint32 S = FSectionTable + 40 * I;
            const quint32 Va = U32(S + 12), VSize = qMax(U32(S + 8), U32(S + 16)), Raw = U32(S + 20);
            if (ARva >= Va && ARva - Va < VSize)
                return Raw + (ARva - Va);
        }
        return 0;
    }

    bool Parse()
    {
        if (FData[0] != 'M' || FData[1] != 'Z')
            return false;
        // The 4 bytes at 0x3C give the header position, and 24 bytes from there must lie in the
        // file.
        const quint32 Pe = U32(0x3C);
        if (!InFile(Pe, 24) || memcmp(FData + Pe, "PE\0\0", 4) != 0)
            return false;
        FSections = U16(Pe + 6);
        const quint32 Optional = Pe + 24;
        // The section table follows the optional header, whose size is the 16-bit value at Pe +
        // 20.
        FSectionTable = Optional + U16(Pe + 20);
        const quint16 Magic = U16(Optional);
        // Only the two accepted magic values place the directory table; any other value leaves
        // Directories == Optional, and the file is rejected.
        const quint32 Directories = Optional + (Magic == 0x20B ? 112 : Magic == 0x10B ? 96 : 0);
        const quint32 DirectoryCount = U32(Optional + (Magic == 0x20B ? 108 : 92));
        // Entry 2 of the directory table is read below, so at least 3 entries are required.
        if (Directories == Optional || DirectoryCount < 3 || FSections > 96)
            return false;
        // The converted address of directory entry 2 becomes the base that every resource offset
        // below is relative to.
        FResBase = RvaToOffset(U32(Directories + 2 * 8));
        return FResBase != 0 && InFile(FResBase, 16);
    }

    // The two 16-bit entry counts are added and capped at 4096, which bounds every loop on damaged
    // data.
    int EntryCount(quint32 ADir) const { return qMin(U16(ADir + 12) + U16(ADir + 14), 4096); }
    // Target of entry I of a directory: high bit set = a subdirectory.
    quint32 EntryTarget(quint32 ADir, int AIndex) const { return U32(ADir + 16 + 8 * AIndex + 4); }
    quint32 SubDir(quint32 ADir, quint32 AId) const
    {
        const quint32 Target = FindId(ADir, AId);
        // Only a target with the high bit set, a subdirectory, is accepted; anything else gives 0.
        return Target & 0x80000000u ? FResBase + (Target & 0x7FFFFFFFu) : 0;
    }
    quint32 FindId(quint32 ADir, quint32 AId) const
    {
        const int Count = EntryCount(ADir);
        // Each entry's first 4 bytes are compared with AId; the first match wins, and 0 means
        // none.
        for (int I = 0; I < Count; ++I)
            if (U32(ADir + 16 + 8 * I) == AId)
                return EntryTarget(ADir, I);
        return 0;
    }
    // Follows first subentries (name, then language) down to a data entry.
    quint32 LeafData(quint32 ATarget, quint32 &ASize) const
    {
        // At most three levels are followed; a zero target or a deeper chain gives 0.
        for (int Depth = 0; Depth < 3 && ATarget; ++Depth) {
            if (!(ATarget & 0x80000000u)) {
                const quint32 Entry = FResBase + ATarget;
                // A data entry holds the data address at +0 and its size at +4; the address is
                // converted to a file offset.
                ASize = U32(Entry + 4);
                const quint32 Offset = RvaToOffset(U32(Entry));
                return Offset && InFile(Offset, ASize) ? Offset : 0;
            }
            const quint32 Dir = FResBase + (ATarget & 0x7FFFFFFFu);
            if (!InFile(Dir, 16) || EntryCount(Dir) == 0)
                return 0;
            // The first entry is always taken, so the first name and then the first language are
            // used.
            ATarget = EntryTarget(Dir, 0);
        }
        return 0;
    }

    QFile FFile;
    const uchar *FData = nullptr;
    qint64 FSize = 0;
    bool FValid = false;
    int FSections = 0;
    quint32 FSectionTable = 0;
    quint32 FResBase = 0;
};

// The readable pictures of an icon file, in file order; reading stops at the
// first picture the reader cannot reach.
QList<QPixmap> IcoPixmaps(QImageReader &AReader)
{
    QList<QPixmap> Result;
    const int Count = AReader.imageCount();
    for (int I = 0; I < Count; ++I) {
        // A failed jump ends the list, while an image that reads as null is only skipped.
        if (!AReader.jumpToImage(I))
            break;
        const QImage Image = AReader.read();
        if (!Image.isNull())
            Result.append(QPixmap::fromImage(Image));
    }
    return Result;
}

QIcon IconFromIcoData(const QByteArray &AData)
{
    QBuffer Buffer;
    Buffer.setData(AData);
    Buffer.open(QIODevice::ReadOnly);
    // The format is forced to "ico" because the buffer has no file name to guess from.
    QImageReader Reader(&Buffer, "ico");
    QIcon Icon;
    for (const QPixmap &Pixmap : IcoPixmaps(Reader))
        Icon.addPixmap(Pixmap);
    return Icon;
}

} // namespace

QIcon FallbackFileIcon(const QString &AExt)
{
    // Only the kind indexes listed in KindIcons get a themed icon; every other index gets the
    // style's generic file icon.
    const int Index = TInnoScriptBaseFileDir::FallbackIconIndex(AExt);
    for (const TKindIcon &K : KindIcons)
        if (K.Index == Index)
            return ThemeIcon(QString::fromLatin1(K.Theme), K.Style);
    return StyleIcon(QStyle::SP_FileIcon);
}

QIcon FolderIcon()
{
    EnsureIconTheme();
    static const QFileIconProvider Provider;
    // The platform's folder icon comes first, then the theme's "folder", then the style's folder
    // icon.
    QIcon Icon = Provider.icon(QAbstractFileIconProvider::Folder);
    return Icon.isNull() ? ThemeIcon(QStringLiteral("folder"), QStyle::SP_DirIcon) : Icon;
}

QIcon GetFileIcon(const QString &APath)
{
    const QString Ext = UpperExt(APath);
    const QString Local = InnoToLocalPath(APath);
    // A file's own picture is tried only for .EXE or .ICO names whose local file exists.
    if ((Ext == u".EXE" || Ext == u".ICO") && QFileInfo(Local).isFile()) {
        if (Ext == u".ICO") {
            QIcon Own(Local);
            // An .ico that yields no sizes falls through to the type lookup below.
            if (!Own.availableSizes().isEmpty())
                return Own;
        } else {
            // Only the first group is used; an existing .exe always returns here, falling back to
            // the executable icon.
            const QList<QByteArray> Groups = TPeIconReader(Local).Groups(1);
            QIcon Own = Groups.isEmpty() ? QIcon() : IconFromIcoData(Groups.first());
            return Own.isNull() ? ThemeIcon(QStringLiteral("application-x-executable"), QStyle::SP_ComputerIcon) : Own;
        }
    }

    // The platform's type icon, looked up by name only (never by reading the file).
    static const QMimeDatabase Db;
    QString LookupExt = Ext;
    // .EXE is remapped only when the file is missing, because existing executables returned above.
    if (LookupExt == u".SQL")
        LookupExt = QStringLiteral(".TXT");
    else if (LookupExt == u".EXE")
        LookupExt = QStringLiteral(".COM");
    if (!LookupExt.isEmpty()) {
        // The dummy name "x" plus the extension is matched by extension only; an unknown extension
        // gives the default type, which is skipped.
        const QMimeType Type = Db.mimeTypeForFile(QStringLiteral("x") + LookupExt.toLower(), QMimeDatabase::MatchExtension);
        if (Type.isValid() && !Type.isDefault()) {
            EnsureIconTheme();
            QIcon Icon = QIcon::fromTheme(Type.iconName());
            if (Icon.isNull())
                Icon = QIcon::fromTheme(Type.genericIconName());
            if (!Icon.isNull())
                return Icon;
        }
    }
    // .SQL is remapped again here, because the fallback table is keyed by the original extension.
    return FallbackFileIcon(Ext == u".SQL" ? QStringLiteral(".TXT") : Ext);
}

QIcon LoadIcon(const TInnoScriptBaseFileDir *AEntry, const TInnoScript *AScript)
{
    // Without an entry, the icon is whatever the lookup gives for the name "default.file".
    if (!AEntry)
        return GetFileIcon(QStringLiteral("default.file"));
    // Directories get the folder icon before any path is built.
    if (dynamic_cast<const TInnoScriptDir *>(AEntry))
        return FolderIcon();
    // Without a script, the base directory is passed as an empty string.
    const QString Path = AEntry->IconPath(AScript ? AScript->BaseDir() : QString());
    QIcon Icon = GetFileIcon(Path);
    return Icon.isNull() ? GetFileIcon(QStringLiteral("default.file")) : Icon;
}

QList<QPixmap> LoadFileIcons(const QString &AFileName)
{
    QList<QPixmap> Result;
    const QString Local = InnoToLocalPath(AFileName);
    if (UpperExt(AFileName) == u".ICO") {
        QImageReader Reader(Local, "ico");
        Result = IcoPixmaps(Reader);
        // A missing .ico file gives no pictures and falls through to the type icon at the end.
        if (!Result.isEmpty() || QFileInfo(Local).isFile())
            return Result;   // an unreadable icon file has no icons
    } else if (UpperExt(AFileName) == u".EXE" && QFileInfo(Local).isFile()) {
        // One picture per group icon, in index order, at the large size.
        for (const QByteArray &Group : TPeIconReader(Local).Groups(4096)) {
            const QIcon Icon = IconFromIcoData(Group);
            if (!Icon.isNull())
                Result.append(Icon.pixmap(32, 32));
        }
        if (!Result.isEmpty())
            return Result;
    }
    // This fallback gives at most one picture, the file's type icon.
    const QIcon Icon = GetFileIcon(AFileName);
    if (!Icon.isNull())
        Result.append(Icon.pixmap(32, 32));
    return Result;
}

QIcon EntryIcon(int AIndex)
{
    struct TEntryIcon { const char *Theme; QStyle::StandardPixmap Style; };
    static const TEntryIcon Table[] = {
        {"emblem-symbolic-link", QStyle::SP_FileLinkIcon},        // 0 shortcuts
        {"text-x-generic-template", QStyle::SP_FileDialogDetailedView}, // 1 INI
        {"", QStyle::SP_DriveHDIcon},                               // 2 registry
        {"", QStyle::SP_MessageBoxInformation},                     // 3 messages
        {"package-x-generic", QStyle::SP_DirClosedIcon},            // 4 types, components
        {"", QStyle::SP_DialogApplyButton},                         // 5 tasks
        {"", QStyle::SP_ComputerIcon},                              // 6 languages
        {"user-trash", QStyle::SP_TrashIcon},                       // 7 delete
        {"application-x-executable", QStyle::SP_MediaPlay},        // 8 run
    };
    static QList<QIcon> Cache;
    // An out-of-range index returns a null icon without filling the cache.
    if (AIndex < 0 || AIndex >= int(std::size(Table)))
        return QIcon();
    // The cache is filled once, on the first in-range call, in table order, so Cache indexes match
    // Table indexes.
    if (Cache.isEmpty())
        for (const TEntryIcon &E : Table)
            Cache.append(*E.Theme ? ThemeIcon(QString::fromLatin1(E.Theme), E.Style) : StyleIcon(E.Style));
    return Cache.at(AIndex);
}

// ---------------------------------------------------------------------------

TFileIconCache::TFileIconCache()
    : FLoader([](const TInnoScriptBaseFileDir *AEntry, const TInnoScript *AScript) { return LoadIcon(AEntry, AScript); })
{
    // Clear leaves the folder icon at index 0, which is the index IconIndexOf returns for a null
    // entry.
    Clear();
}

void TFileIconCache::Clear()
{
    FIconIndexes.clear();
    FKeyIndex.clear();
    FImages.clear();
    // FImages starts with the folder icon, so it always has one more entry than FIconIndexes: the
    // key of image N is FIconIndexes[N - 1].
    FImages.append(FolderIcon());
}

int TFileIconCache::AddImage(const QString &AKey, const QIcon &AIcon)
{
    FIconIndexes.append(AKey);
    FImages.append(AIcon);
    // After Clear, the first key added gets index 1, the next gets 2, and so on.
    const int Index = int(FImages.size()) - 1;
    FKeyIndex.insert(AKey, Index);
    return Index;
}

int TFileIconCache::IconIndexOf(const TInnoScriptFile *AEntry, const TInnoScript *AScript)
{
    if (!AEntry)
        return 0;
    const QString Ext = AEntry->FileExt();
    // Files that carry their own picture (".exe", and ".ico" whose picture is
    // the file itself) are keyed by their source; such a key cannot collide
    // with an extension key, which begins with a dot and has no separator.
    const bool OwnIcon = Ext == u".exe" || Ext == u".ico";
    // Extension keys are shared: two ".txt" files get one index, while two .exe files with
    // different sources get two.
    const QString Key = OwnIcon ? AEntry->Source() : Ext;
    if (const auto It = FKeyIndex.constFind(Key); It != FKeyIndex.cend())
        return It.value();
    // FLoadCount counts only cache misses, that is, actual loads.
    ++FLoadCount;
    return AddImage(Key, FLoader(AEntry, AScript));
}
