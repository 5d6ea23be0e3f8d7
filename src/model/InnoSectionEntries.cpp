/*
 * Holds the section-name constants and the path, icon, file-type and messages helpers behind the
 * entry classes. Script paths are turned into local form, judged absolute by a drive or
 * double-backslash prefix or by the local rule, and resolved against a base folder. File entries
 * use these helpers to find the file whose icon they show and to rewrite Source between absolute
 * and relative forms. Icons get a cache key and a fallback index from the extension, and type
 * names come from the MIME database with an extension-based fallback.
 */
#include "InnoSectionEntries.h"

#include "InnoIniFile.h"
#include "ScriptPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace InnoSection {
// Section headers as written in a script, brackets included; PreCompile, PostCompile and Settings
// are the three prefixed sections.
const QString Files = QStringLiteral("[Files]"), Dirs = QStringLiteral("[Dirs]"),
              Icons = QStringLiteral("[Icons]"), Ini = QStringLiteral("[Ini]"),
              Registry = QStringLiteral("[Registry]"), InstallDelete = QStringLiteral("[InstallDelete]"),
              UninstallDelete = QStringLiteral("[UninstallDelete]"), Run = QStringLiteral("[Run]"),
              UninstallRun = QStringLiteral("[UninstallRun]"), Types = QStringLiteral("[Types]"),
              Components = QStringLiteral("[Components]"), Tasks = QStringLiteral("[Tasks]"),
              Languages = QStringLiteral("[Languages]"), Messages = QStringLiteral("[Messages]"),
              CustomMessages = QStringLiteral("[CustomMessages]"),
              PreCompile = QStringLiteral("[Sarvel_PreCompile]"),
              PostCompile = QStringLiteral("[Sarvel_PostCompile]"), Setup = QStringLiteral("[Setup]"),
              Code = QStringLiteral("[Code]"), Settings = QStringLiteral("[Sarvel_Settings]");
}

// ---------------------------------------------------------------------------
// Paths

QString InnoToLocalPath(const QString &APath)
{
    return Platform::scriptPathToLocal(APath);
}

static bool IsDrivePath(const QString &APath)
{
    // Needs a letter, a colon and a separator, so "C:" or "C:foo" is not a drive path.
    return APath.size() >= 3 && APath[0].isLetter() && APath[1] == u':' && (APath[2] == u'\\' || APath[2] == u'/');
}

// \\server\share\... (or with slashes): a network path, never below a local folder.
static bool IsUncPath(const QString &APath)
{
    // Exactly two leading separators followed by something else: "\\srv\x" matches, "\\\x" does
    // not.
    return APath.size() >= 3 && (APath[0] == u'\\' || APath[0] == u'/') && (APath[1] == u'\\' || APath[1] == u'/')
           && APath[2] != u'\\' && APath[2] != u'/';
}

bool InnoIsAbsolutePath(const QString &APath)
{
    // The double-backslash test runs on the script form, before conversion; any other form is
    // judged by QDir on its local form.
    if (IsDrivePath(APath) || APath.startsWith(QStringLiteral("\\\\")))
        return true;
    return QDir::isAbsolutePath(InnoToLocalPath(APath));
}

QString InnoResolvePath(const QString &ABaseDir, const QString &APath)
{
    const QString Local = InnoToLocalPath(APath);
    // An absolute path comes back in local form without cleaning; a relative one is joined to
    // ABaseDir and cleaned, so with base "/p/q" and a local form "../a" the result is "/p/a".
    if (InnoIsAbsolutePath(APath))
        return Local;
    return QDir::cleanPath(QDir(ABaseDir).absoluteFilePath(Local));
}

// ---------------------------------------------------------------------------
// Icons

QString TInnoScriptBaseFileDir::IconCacheKey(const QString &APath)
{
    // Example: "C:\x\App.EXE" is keyed by its whole path, "readme.TXT" by ".txt", and every name
    // without a dot shares the empty key.
    const QString Name = TInnoScriptFile::FileNameOf(APath);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    const QString Ext = Dot < 0 ? QString() : Name.mid(Dot).toLower();
    if (Ext == u".exe" || Ext == u".ico")
        return APath;
    return Ext;
}

int TInnoScriptBaseFileDir::FallbackIconIndex(const QString &AExt)
{
    struct TEntry { const char16_t *Ext; int Index; };
    // Matched without case, first match wins; ".EXE" and ".COM" share index 2.
    static const TEntry Table[] = {
        {u".DOC", 1},  {u".EXE", 2},  {u".COM", 2},  {u".HLP", 23}, {u".INI", 63}, {u".INF", 63},
        {u".TXT", 64}, {u".SQL", 64}, {u".BAT", 65}, {u".DLL", 66}, {u".SYS", 66}, {u".VBX", 66},
        {u".OCX", 66}, {u".VXD", 66}, {u".FON", 67}, {u".TTF", 68}, {u".FOT", 69},
    };
    for (const TEntry &E : Table)
        if (AExt.compare(QStringView(E.Ext), Qt::CaseInsensitive) == 0)
            return E.Index;
    return 0;
}

// ---------------------------------------------------------------------------

QString TInnoScriptDir::DestDir() const
{
    const QString N = Name();
    const qsizetype I = N.lastIndexOf(u'\\');
    return I < 0 ? N : N.left(I);
}

QString TInnoScriptDir::DirName() const
{
    const QString N = Name();
    const qsizetype I = N.lastIndexOf(u'\\');
    return I < 0 ? N : N.mid(I + 1);
}

TInnoScriptIcon::TInnoScriptIcon()
{
    SetName(QStringLiteral("{group}\\"));
}

QString TInnoScriptFile::FileNameOf(const QString &APath)
{
    // Scans back to the last backslash, slash or colon: "C:a.txt" gives "a.txt", and "dir\" gives
    // an empty name.
    qsizetype I = APath.size() - 1;
    while (I >= 0 && APath[I] != u'\\' && APath[I] != u'/' && APath[I] != u':')
        --I;
    return APath.mid(I + 1);
}

QString TInnoScriptFile::FileName() const
{
    return FileNameOf(Source());
}

QString TInnoScriptFile::FileExt() const
{
    const QString N = FileName();
    const qsizetype Dot = N.lastIndexOf(u'.');
    return Dot < 0 ? QString() : N.mid(Dot).toLower();
}

QString TInnoScriptFile::FileTypeOf(const QString &AFileName)
{
    static const QMimeDatabase Db;
    const QString Name = FileNameOf(AFileName);
    const QList<QMimeType> Types = Db.mimeTypesForFileName(Name);
    // Only the first guess counts; the generic default type falls through to the extension text.
    if (!Types.isEmpty() && Types.first().isValid() && !Types.first().isDefault()) {
        const QString Comment = Types.first().comment();
        if (!Comment.isEmpty())
            return Comment;
    }
    const qsizetype Dot = Name.lastIndexOf(u'.');
    // With no extension the text starts with a space, which the left trim removes.
    const QString Ext = Dot < 0 ? QString() : Name.mid(Dot + 1).toUpper();
    return InnoTrimLeftView(QCoreApplication::translate("TInnoScriptFile", "%1 文件").arg(Ext)).toString();
}

QString TInnoScriptFile::FileType() const
{
    return FileTypeOf(FileName());
}

QString TInnoScriptFile::IconPathOf(const QString &S, const QString &ABaseDir)
{
    const QString Local = InnoToLocalPath(S);
    if (InnoIsAbsolutePath(S) && QFileInfo::exists(Local))
        return Local;
    // Sources that are relative, or absolute but missing, are resolved through InnoResolvePath
    // against ABaseDir.
    return InnoResolvePath(ABaseDir, S);
}

void TInnoScriptFile::ConvertFilePath(bool AAbsolute, const QString &AScriptDir)
{
    const QString S = Source();
    // Paths with a constant or a define anywhere ({app}, {#Define} ...) are not
    // file-system paths, and network paths lie below no script folder:
    // rewriting either would only break it.
    if (S.isEmpty() || S.contains(u'{') || IsUncPath(S))
        return;
    // Backslashes are kept when Source has any, or has no slash at all.
    const bool Backslashes = S.contains(u'\\') || !S.contains(u'/');
    // An empty script folder falls back to the process's current folder.
    QDir Base(AScriptDir.isEmpty() ? QDir::currentPath() : InnoToLocalPath(AScriptDir));
    QString Result;
    if (AAbsolute) {
        // A drive path is already absolute and stays as written.
        if (IsDrivePath(S))
            return;
        Result = InnoResolvePath(Base.absolutePath(), S);
    } else {
        if (IsDrivePath(S) && !IsDrivePath(Base.absolutePath()))
            return;   // another drive's path has no relative form here
        const QString Abs = InnoResolvePath(Base.absolutePath(), S);
        // May climb with ".." steps: base "/p/q" and "/p/a/b" give "../a/b".
        Result = Base.relativeFilePath(Abs);
    }
    // The backslash form is asked for only for a relative result whose source used it.
    SetSource(Platform::localPathToScript(Result, Backslashes && !AAbsolute));
}

QString GetMessagesFileText(const QString &AMessageID, const QString &AFileName)
{
    // Messages files are read in their own encoding, never in the scripts' code page.
    TInnoIniFile Ini;
    // A file that fails to load gives the same empty text as a missing key.
    if (!Ini.LoadMessagesFile(AFileName))
        return QString();
    return Ini.MessageText(AMessageID);
}
