/*
 * Turns outside material into script entries: folder trees and dropped paths become [Dirs] and
 * [Files] plans, .reg exports become [Registry] values, INI files become [INI] entries, and a few
 * one-shot commands add icons, shortcuts or settings. Planning (PlanAddDirectory, PlanDropFiles,
 * ParseRegText) only reads the disk and builds plain data; AddPlan and the import functions then
 * create entries through TBatchAdd, which hands them to the script in one AddItems call when it
 * goes out of scope. Names holding control characters are refused during planning and reported
 * through RefusedNamesText. The remaining functions answer user-facing texts translated in the
 * "TfrmMain" context.
 */
#include "ModelImports.h"

#include "IncludePathEvaluator.h"
#include "InnoIniFile.h"
#include "InnoScript.h"
#include "ModelStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

// A literal "{" in a value that Inno Setup expands constants in.
QString escapeBraces(QString AText)
{
    // Only opening braces are doubled: "a{b}" becomes "a{{b}", which Inno Setup reads back as the
    // literal text.
    return AText.replace(QStringLiteral("{"), QStringLiteral("{{"));
}

QString trimmed(const QString &AText)
{
    return InnoTrim(AText);
}

// ---------------------------------------------------------------------------
// Wildcards

bool matchPattern(QStringView AName, QStringView APattern)
{
    // Iterative * and ? matching, ignoring case, with backtracking to the last star.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    // n walks the name and p the pattern; starP is the last "*" seen and starN the name position
    // it was tried from. Example: "ab.TXT" against "*.txt": the star first absorbs nothing, "."
    // fails on "a" and on "b" and the star retries from positions 1 and 2, then ".TXT" matches
    // ".txt" ignoring case.
    while (n < AName.size()) {
        if (p < APattern.size()
            && (APattern[p] == u'?' || APattern[p].toCaseFolded() == AName[n].toCaseFolded())) {
            ++n;
            ++p;
        } else if (p < APattern.size() && APattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // Backtrack: the last star absorbs one more name character and the pattern after it is
            // tried again.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up only trailing stars may remain, so an empty name matches "" or "*"
    // but not "*.*".
    while (p < APattern.size() && APattern[p] == u'*')
        ++p;
    return p == APattern.size();
}

} // namespace

bool MatchesWildcard(const QString &AFileName, const QString &AWildcard)
{
    QStringList patterns;
    // Example: " *.exe ; ;*.dll" gives the patterns "*.exe" and "*.dll"; an AWildcard with no
    // non-blank part falls back to "*.*".
    for (const QString &part : AWildcard.split(u';')) {
        const QString p = trimmed(part);
        if (!p.isEmpty())
            patterns << p;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*.*");
    for (const QString &p : std::as_const(patterns)) {
        if (matchPattern(AFileName, p))
            return true;
        // As on Windows, a final ".*" also matches a name without any dot.
        if (p.endsWith(QLatin1String(".*")) && !AFileName.contains(u'.')
            && matchPattern(AFileName, QStringView(p).chopped(2)))
            return true;
    }
    return false;
}

// Folders are listed with a trailing "/", the root first; a root that does not exist gives an
// empty list. AProgress receives the count listed so far and 0 as total; when it answers false the
// walk stops, *ACancelled is set and the folders found so far are returned.
QStringList CollectFolderTree(const QString &ARoot, const TAddDirectoryProgress &AProgress, bool *ACancelled)
{
    QStringList result;
    QSet<QString> visited;
    // Depth first, each folder before its subfolders: a stack whose children
    // are pushed in reverse order.
    std::vector<QString> stack{QDir::cleanPath(ARoot)};
    while (!stack.empty()) {
        const QString folder = stack.back();
        stack.pop_back();
        const QFileInfo info(folder);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;   // vanished, or a link back into the walked tree
        visited.insert(canonical);
        // The trailing "/" lets callers append file names directly and makes a prefix test on a
        // folder stop at a folder boundary.
        result << (folder.endsWith(u'/') ? folder : folder + u'/');
        if (AProgress && !AProgress(int(result.size()), 0)) {
            if (ACancelled)
                *ACancelled = true;
            return result;
        }
        // Hidden folders (dot names here) are not listed without QDir::Hidden.
        const QFileInfoList subs = QDir(folder).entryInfoList(
            QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        // Pushed in reverse so the alphabetically first subfolder is popped next: a/, a/x/, a/y/,
        // b/.
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            stack.push_back(it->absoluteFilePath());
    }
    return result;
}

TAddDirectoryPlan PlanAddDirectory(const QString &ARoot, const TAddDirectoryOptions &AOptions,
                                   const TAddDirectoryProgress &AProgress, bool *ACancelled)
{
    TAddDirectoryPlan plan;
    // Native separators become "/" and a leading "./" is dropped before the path is made absolute
    // against the current folder and cleaned.
    QString root = QDir::fromNativeSeparators(ARoot);
    if (root.startsWith(QLatin1String("./")))
        root = root.mid(2);
    root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // A root that is not an existing folder yields an empty plan, with nothing refused.
    if (!QFileInfo(root).isDir())
        return plan;

    bool cancelled = false;
    QStringList folders = CollectFolderTree(root, AProgress, &cancelled);
    // A cancel during the walk answers an empty plan, whereas a cancel during the file pass
    // answers the part built so far.
    if (cancelled) {
        if (ACancelled)
            *ACancelled = true;
        return plan;
    }
    // Without subfolders only the root, the first element of the walk, is kept; the walk itself
    // still covered the whole tree.
    if (!AOptions.AddSubDirs && !folders.isEmpty())
        folders = folders.mid(0, 1);

    // The dropped folder keeps its own name under {app}: C:\src\MyApp\doc
    // becomes {app}\MyApp\doc.
    const QString parent = QDir::cleanPath(root + QStringLiteral("/.."));
    // rel is "." only when AFolder is the parent itself. Braces in folder names are doubled so
    // they are not read as constants: C:\src\My{App} maps to {app}\My{{App}\.
    auto destOf = [&](const QString &AFolder) {
        QString rel = QDir(parent).relativeFilePath(AFolder);
        if (rel == QLatin1String("."))
            rel.clear();
        rel.replace(u'/', u'\\');
        QString dest = QStringLiteral("{app}\\") + escapeBraces(rel);
        if (!dest.endsWith(u'\\'))
            dest += u'\\';
        return dest;
    };

    // A folder whose path cannot be written is refused with everything below it.
    QStringList refusedFolders;
    // Each folder comes before its subfolders, so a refused folder is recorded before any folder
    // below it is tested; the trailing "/" keeps a refused "a/b/" from also removing "a/bc/".
    folders.removeIf([&](const QString &AFolder) {
        for (const QString &refused : std::as_const(refusedFolders))
            if (AFolder.startsWith(refused))
                return true;
        if (!InnoHasControlChars(AFolder))
            return false;
        refusedFolders << AFolder;
        plan.Refused << QDir::toNativeSeparators(AFolder);
        return true;
    });
    for (int i = 0; i < folders.size(); ++i) {
        // The root becomes a [Dirs] entry only with AddDirs and each subfolder only with
        // AddSubDirs; chopped(1) drops the trailing backslash, giving "{app}\MyApp".
        if ((i == 0 && AOptions.AddDirs) || (i > 0 && AOptions.AddSubDirs))
            plan.Dirs << destOf(folders[i]).chopped(1);
    }
    if (AOptions.AddFiles) {
        const int total = int(folders.size());
        for (int i = 0; i < total; ++i) {
            const QString &folder = folders.at(i);
            // Progress now counts folders out of total; a cancel returns the Dirs and the Files
            // planned so far with *ACancelled set.
            if (AProgress && !AProgress(i + 1, total)) {
                if (ACancelled)
                    *ACancelled = true;
                return plan;
            }
            const QString dest = destOf(folder);
            // Unlike the folder walk, hidden and system files are listed here.
            const QFileInfoList files = QDir(folder).entryInfoList(
                QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo &f : files) {
                if (!f.isFile() || !MatchesWildcard(f.fileName(), AOptions.Wildcard))
                    continue;
                // folder already ends with "/", so the name joins directly; the source is stored
                // with native separators.
                const QString source = QDir::toNativeSeparators(folder + f.fileName());
                if (InnoHasControlChars(f.fileName()))
                    plan.Refused << source;
                else
                    plan.Files.append({source, dest});
            }
        }
    }
    return plan;
}

// ---------------------------------------------------------------------------
// Registry export files

QString RegRootOfKey(const QString &AKeyPath)
{
    // The long names are searched anywhere in the upper-cased path and a later table match
    // overrides an earlier one; a path with none of them answers an empty root. Example:
    // "hkey_local_machine\Software" gives "HKLM".
    static const std::pair<const char *, const char *> kRoots[] = {
        {"HKEY_CLASSES_ROOT", "HKCR"},  {"HKEY_CURRENT_USER", "HKCU"},
        {"HKEY_LOCAL_MACHINE", "HKLM"}, {"HKEY_USERS", "HKU"},
        {"HKEY_CURRENT_CONFIG", "HKCC"},
    };
    const QString upper = AKeyPath.toUpper();
    QString root;
    for (const auto &[name, shortName] : kRoots) {
        if (upper.contains(QLatin1String(name)))
            root = QLatin1String(shortName);
    }
    return root;
}

namespace {

// The escapes of quoted .reg strings: \\ and \".
QString unescapeRegString(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == u'\\' && i + 1 < AText.size() && (AText[i + 1] == u'\\' || AText[i + 1] == u'"'))
            ++i;
        out += AText[i];
    }
    return out;
}

// Index of the "=" between name and data; a quoted name may contain "=".
qsizetype regAssignIndex(const QString &ALine)
{
    qsizetype from = 0;
    // In a quoted name a backslash skips the next character, so an escaped quote does not end the
    // name; the "=" is then searched from just after the closing quote, or from the start when no
    // closing quote is found. Example: for "a=b"="x" the index is 5.
    if (ALine.startsWith(u'"')) {
        for (qsizetype i = 1; i < ALine.size(); ++i) {
            if (ALine[i] == u'\\') {
                ++i;
            } else if (ALine[i] == u'"') {
                from = i + 1;
                break;
            }
        }
    }
    return ALine.indexOf(u'=', from);
}

QString hexBytes(const QString &AText)
{
    QString s = AText;
    // Example: "de,ad,be" becomes "de ad be", the byte list form stored for binary values.
    s.replace(u',', u' ');
    return trimmed(s);
}

// Bytes of "hex:" style data ("41,00,42,00"), or false when it is not hex.
bool parseHexBytes(const QString &AText, QByteArray &ABytes)
{
    ABytes.clear();
    // Empty parts are skipped, so "" and "41,,42" both parse; any part that is not hex or exceeds
    // FF fails the whole list.
    for (const QString &part : AText.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = trimmed(part).toUInt(&ok, 16);
        if (!ok || v > 0xFF)
            return false;
        ABytes.append(char(v));
    }
    return true;
}

// UTF-16 LE text of registry string bytes, without its closing NULs.
bool decodeRegUtf16(const QByteArray &ABytes, QString &AText)
{
    // An odd byte count cannot be UTF-16 and fails; an even one always decodes, NULs included.
    if (ABytes.size() % 2 != 0)
        return false;
    AText = QString::fromUtf16(reinterpret_cast<const char16_t *>(ABytes.constData()), ABytes.size() / 2);
    return true;
}

// Little-endian integer bytes as "$" hex, the form Inno Setup reads as hexadecimal.
QString hexNumberFromLE(const QByteArray &ABytes)
{
    QString s;
    // Bytes are written from last to first, two lowercase hex digits each: 78,56,34,12 gives
    // "$12345678".
    for (qsizetype i = ABytes.size() - 1; i >= 0; --i)
        s += QStringLiteral("%1").arg(uchar(ABytes[i]), 2, 16, QLatin1Char('0'));
    return u'$' + s;
}

struct RegKind
{
    const char *Prefix;   // "" matches anything
    const char *ValueType;
    // Converts the text after the prefix; answers false when it cannot, and
    // the value is then kept as the plain byte list.
    bool (*Convert)(const QString &AData, QString &AOut);
};

// Example: "dword:0000001f" arrives as "0000001f" and becomes "$0000001f"; this conversion never
// fails.
bool convertNumber(const QString &AData, QString &AOut)
{
    // .reg numbers are hexadecimal; Inno Setup reads "$" numbers as hex.
    AOut = u'$' + trimmed(AData);
    return true;
}

bool convertBinary(const QString &AData, QString &AOut)
{
    AOut = hexBytes(AData);
    return true;
}

// The UTF-16 text of "hex(n):" string data without its closing NULs, or false
// when the bytes are no UTF-16 text.
bool regStringData(const QString &AData, QString &AText)
{
    QByteArray bytes;
    if (!parseHexBytes(AData, bytes) || !decodeRegUtf16(bytes, AText))
        return false;
    // Only trailing NULs are dropped; inner ones remain for the callers to judge.
    while (AText.endsWith(QChar(0)))
        AText.chop(1);
    return true;
}

bool convertExpandSz(const QString &AData, QString &AOut)
{
    QString text;
    if (!regStringData(AData, text))
        return false;
    // An inner NUL means the data is not one string, so regValue falls back to the binary byte
    // list.
    if (text.contains(QChar(0)))
        return false;
    AOut = escapeBraces(text);
    return true;
}

bool convertMultiSz(const QString &AData, QString &AOut)
{
    QString text;
    if (!regStringData(AData, text))
        return false;
    // Example: "a\0b" becomes "a{break}b"; the closing NULs were removed first, so no empty last
    // member appears.
    QStringList parts = text.split(QChar(0));
    for (QString &p : parts)
        p = escapeBraces(p);
    AOut = parts.join(QStringLiteral("{break}"));
    return true;
}

bool convertLENumber(const QString &AData, QString &AOut, int ASize)
{
    QByteArray bytes;
    // The byte count must be exactly ASize (4 for hex(4), 8 for hex(b)); any other count falls
    // back to binary.
    if (!parseHexBytes(AData, bytes) || bytes.size() != ASize)
        return false;
    AOut = hexNumberFromLE(bytes);
    return true;
}

// Value kinds of unquoted .reg data, tried top to bottom, the last match winning.
const RegKind kRegKinds[] = {
    {"dword:", "dword", convertNumber},
    {"qword:", "qword", convertNumber},
    {"hex:", "binary", convertBinary},
    {"hex(7):", "multisz", convertMultiSz},
    {"hex(2):", "expandsz", convertExpandSz},
    {"hex(4):", "dword", [](const QString &d, QString &o) { return convertLENumber(d, o, 4); }},
    {"hex(b):", "qword", [](const QString &d, QString &o) { return convertLENumber(d, o, 8); }},
};

// AType and AValue are always set. Unquoted data without a known prefix is kept as a string; a
// known prefix whose data fails to convert becomes binary with the bytes written after the first
// ":".
void regValue(const QString &AData, QString &AType, QString &AValue)
{
    // Quoted data is a string whatever it begins with.
    if (AData.startsWith(u'"')) {
        AType = QStringLiteral("string");
        AValue = escapeBraces(unescapeRegString(RemoveEnclosingQuotes(AData)));
        return;
    }
    const RegKind *kind = nullptr;
    for (const RegKind &k : kRegKinds) {
        if (AData.startsWith(QLatin1String(k.Prefix), Qt::CaseInsensitive))
            kind = &k;
    }
    if (!kind) {
        AType = QStringLiteral("string");
        AValue = escapeBraces(AData);
        return;
    }
    // The data begins after the first ":", so "hex(7):61,00" passes "61,00" to the converter.
    const QString rest = AData.mid(AData.indexOf(u':') + 1);
    AType = QLatin1String(kind->ValueType);
    if (!kind->Convert(rest, AValue)) {
        // Not in the expected form: keep the bytes as written.
        AType = QStringLiteral("binary");
        AValue = hexBytes(rest);
    }
}

} // namespace

QList<TRegImportValue> ParseRegText(const QString &AText, QStringList *ASkipped)
{
    // Join continuation lines whatever line breaks the file used.
    QString text = TInnoScriptLines::SplitLines(AText).join(QStringLiteral("\r\n"));
    // A wrapped .reg value ends its line with ",\" and continues after a two-space indent; once
    // the breaks are normalized, removing that run rejoins the byte list: "01,\" followed by "
    // 02" becomes "01,02".
    text.replace(QStringLiteral(",\\\r\n  "), QStringLiteral(","));

    QList<TRegImportValue> values;
    QString key;
    // No key yet (the header), a key to import, or a key whose values are skipped.
    enum { NoKey, Key, SkippedKey } state = NoKey;
    bool headerSeen = false;
    const auto skip = [ASkipped](const QString &ALine) {
        if (ASkipped)
            ASkipped->append(ALine);
    };
    // Lines are split again after the joining; each is trimmed, and blank lines and ";" comments
    // are ignored.
    for (const QString &raw : TInnoScriptLines::SplitLines(text)) {
        const QString line = trimmed(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // A deleted key, or a key line cut short: its values would land under the wrong key.
            const bool usable = line.endsWith(u']') && !line.startsWith(QLatin1String("[-"));
            state = usable ? Key : SkippedKey;
            // Example: "[HKEY_CURRENT_USER\Software\X]" sets key to the text between the brackets.
            if (usable)
                key = trimmed(line.mid(1, line.size() - 2));
            else
                skip(line);
            continue;
        }
        // Only the first line before any key is taken as the header; any further ones are reported
        // as skipped.
        if (state == NoKey) {
            // The "Windows Registry Editor Version 5.00" or "REGEDIT4" header.
            if (headerSeen)
                skip(line);
            headerSeen = true;
            continue;
        }
        // Values under a deleted or cut-short key are reported, not imported, until the next
        // usable key line.
        if (state == SkippedKey) {
            skip(line);
            continue;
        }
        const qsizetype eq = regAssignIndex(line);
        if (eq < 0) {
            skip(line);
            continue;
        }
        const QString name = trimmed(line.left(eq));
        const QString data = trimmed(line.mid(eq + 1));
        if (name.isEmpty() || data.isEmpty() || data == QLatin1String("-")) {
            skip(line);   // no name, no data, or a value deletion
            continue;
        }

        TRegImportValue v;
        // Example: key "HKEY_LOCAL_MACHINE\Software\X" gives Root "HKLM" and SubKey "Software\X";
        // a key without a backslash has an empty SubKey. A quoted name loses its quotes and
        // escapes before its braces are doubled.
        v.Root = RegRootOfKey(key);
        const qsizetype slash = key.indexOf(u'\\');
        v.SubKey = slash < 0 ? QString() : escapeBraces(key.mid(slash + 1));
        // "@" is the key's default value, which Inno Setup writes with an empty name.
        if (name != QLatin1String("@"))
            v.ValueName = escapeBraces(name.startsWith(u'"') ? unescapeRegString(RemoveEnclosingQuotes(name)) : name);
        regValue(data, v.ValueType, v.ValueData);
        values.append(v);
    }
    return values;
}

// ---------------------------------------------------------------------------
// INI reading

bool IniReadBool(const TInnoIniFile &AIni, const QString &ASection, const QString &AKey, bool ADefault)
{
    // A missing key and a present but empty one both read as the default.
    const QString text = AIni.ReadString(ASection, AKey);
    bool ok = false;
    qlonglong value = 0;
    // Example: "$1F" and "0x10" read as hex and "2" as decimal, all true; "0" is false, and "yes"
    // or "true" does not parse and gives ADefault.
    if (text.startsWith(u'$'))
        value = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return ADefault;
    return value != 0;
}

// ---------------------------------------------------------------------------
// Operations on the document

namespace {

// Collects entries and adds them in one pass (one change notification) when
// it goes out of scope.
class TBatchAdd
{
public:
    explicit TBatchAdd(TInnoScript &AScript) : FScript(AScript) {}
    // AddItems runs even when nothing was added. The entries are freed when FItems is destroyed,
    // right after this body ends.
    ~TBatchAdd()
    {
        QList<TInnoSectionListItem *> Items;
        Items.reserve(qsizetype(FItems.size()));
        for (const auto &Item : FItems)
            Items << Item.get();
        FScript.AddItems(Items);
    }
    TBatchAdd(const TBatchAdd &) = delete;
    TBatchAdd &operator=(const TBatchAdd &) = delete;
    // The reference stays valid until the batch is destroyed; properties must be set before then.
    template<class T>
    T &New()
    {
        auto Item = std::make_unique<T>();
        T &Ref = *Item;
        FItems.push_back(std::move(Item));
        return Ref;
    }
    // Takes ownership of an entry created elsewhere, such as through a list's NewItem.
    void Add(std::unique_ptr<TInnoSectionListItem> AItem) { FItems.push_back(std::move(AItem)); }

private:
    TInnoScript &FScript;
    std::vector<std::unique_ptr<TInnoSectionListItem>> FItems;
};

void addFileEntry(TBatchAdd &ABatch, const QString &ASource, const QString &ADestDir)
{
    TInnoScriptFile &file = ABatch.New<TInnoScriptFile>();
    file.SetSource(ASource);
    file.SetDestDir(ADestDir);
}

} // namespace

// The plan's Refused names are not reported here, since AddPlan does not use them.
void AddDirectory(TInnoScript &AScript, const QString &APath, const TAddDirectoryOptions &AOptions)
{
    AddPlan(AScript, PlanAddDirectory(AScript.ResolvePath(APath), AOptions));
}

// APlan is appended to, not cleared. A non-folder path becomes a file for {app} exactly as given;
// a folder asks AAskOptions, when set, starting from default TAddDirectoryOptions. Answers false
// when a folder walk was cancelled, leaving APlan with what the earlier paths added.
bool PlanDropFiles(const TInnoScript &AScript, const QStringList &APaths, const TAskAddDirectoryOptions &AAskOptions,
                   TAddDirectoryPlan &APlan, const TAddDirectoryProgress &AProgress)
{
    // Per section the order is the drop's: a folder's [Dirs] before the next folder's,
    // its files in place among the dropped files.
    for (const QString &path : APaths) {
        // Refused paths are listed as given, without converting separators.
        if (InnoHasControlChars(path)) {
            APlan.Refused << path;
            continue;
        }
        const QString resolved = AScript.ResolvePath(path);
        if (!QFileInfo(resolved).isDir()) {
            APlan.Files.append({path, QStringLiteral("{app}")});
            continue;
        }
        TAddDirectoryOptions options;
        if (AAskOptions && !AAskOptions(path, options))
            continue;   // this folder's options were cancelled: it adds nothing
        bool cancelled = false;
        const TAddDirectoryPlan plan = PlanAddDirectory(resolved, options, AProgress, &cancelled);
        if (cancelled)
            return false;
        APlan.Dirs += plan.Dirs;
        APlan.Files += plan.Files;
        APlan.Refused += plan.Refused;
    }
    return true;
}

// All [Dirs] entries enter the batch before all [Files] entries, each group in plan order; the one
// AddItems call happens when batch goes out of scope.
void AddPlan(TInnoScript &AScript, const TAddDirectoryPlan &APlan)
{
    TBatchAdd batch(AScript);
    for (const QString &name : APlan.Dirs)
        batch.New<TInnoScriptDir>().SetName(name);
    for (const TAddDirectoryFile &f : APlan.Files)
        addFileEntry(batch, f.Source, f.DestDir);
}

// Whatever PlanDropFiles has put in the plan is added, whether or not it answered false.
void DropFiles(TInnoScript &AScript, const QStringList &APaths, const TAskAddDirectoryOptions &AAskOptions)
{
    TAddDirectoryPlan plan;
    PlanDropFiles(AScript, APaths, AAskOptions, plan);
    AddPlan(AScript, plan);
}

// Accepted paths become files for {app} with native separators; refused ones are answered in
// native form, ready for RefusedNamesText.
QStringList AddMultipleFiles(TInnoScript &AScript, const QStringList &AFiles)
{
    QStringList refused;
    TBatchAdd batch(AScript);
    for (const QString &path : AFiles) {
        if (InnoHasControlChars(path))
            refused << QDir::toNativeSeparators(path);
        else
            addFileEntry(batch, QDir::toNativeSeparators(path), QStringLiteral("{app}"));
    }
    return refused;
}

// Lists at most AListed names, writing \n, \r and other characters below 32 (tab excepted)
// visibly, so "a" followed by U+0001 shows as a\x01; a final line counts the names left out.
QString RefusedNamesText(const QStringList &ANames, int AListed)
{
    QString text = tr("下列 %1 个文件或文件夹的名称含有换行符或其他控制字符，无法写成一个脚本条目，已跳过:\r\n\r\n")
                       .arg(ANames.size());
    for (const QString &name : ANames.mid(0, AListed)) {
        QString shown;
        for (QChar c : name) {
            if (c == u'\n')
                shown += QStringLiteral("\\n");
            else if (c == u'\r')
                shown += QStringLiteral("\\r");
            else if (c.unicode() < 32 && c != u'\t')
                shown += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
        text += shown + QStringLiteral("\r\n");
    }
    if (ANames.size() > AListed)
        text += tr("……另有 %1 个\r\n").arg(ANames.size() - AListed);
    text += tr("\r\n请重命名这些文件或文件夹，再添加一次。");
    return text;
}

// AError gets the reader's own message, or a generic one naming the file when the reader gave
// none; ASkipped collects the lines ParseRegText could not import.
bool ReadRegFile(const QString &AFileName, QList<TRegImportValue> &AValues, QString &AError, QStringList *ASkipped)
{
    QString text;
    QString error;
    if (!TInnoScript::ReadImportFile(AFileName, text, &error)) {
        AError = error.isEmpty() ? tr("无法读取文件 \"%1\"。").arg(QDir::toNativeSeparators(AFileName)) : error;
        return false;
    }
    AValues = ParseRegText(text, ASkipped);
    return true;
}

// Files not ending in ".reg" (any case) are passed over without error. The inner block ends the
// batch, adding the entries, before *AAdded is set; AError is set only by a failed read.
bool ImportRegFiles(TInnoScript &AScript, const QStringList &AFiles, QString &AError, int *AAdded,
                    QStringList *ASkipped)
{
    int added = 0;
    bool ok = true;
    {
        TBatchAdd batch(AScript);
        for (const QString &file : AFiles) {
            if (!file.endsWith(QLatin1String(".reg"), Qt::CaseInsensitive))
                continue;
            QList<TRegImportValue> values;
            if (!ReadRegFile(file, values, AError, ASkipped)) {
                ok = false;   // entries of the earlier files stay
                break;
            }
            for (const TRegImportValue &v : std::as_const(values)) {
                TInnoScriptRegistryEntry &entry = batch.New<TInnoScriptRegistryEntry>();
                entry.SetRoot(v.Root);
                entry.SetSubKey(v.SubKey);
                entry.SetValueName(v.ValueName);
                entry.SetValueData(v.ValueData);
                entry.SetValueType(v.ValueType);
                ++added;
            }
        }
    }
    if (AAdded)
        *AAdded = added;
    return ok;
}

// Answers the number of entries added, or -1 with AError filled by RefusedNamesText or by Import.
int ImportIniFile(TInnoScript &AScript, const QString &AFileName, QString *AError)
{
    // The file's name becomes every entry's Filename.
    if (InnoHasControlChars(AFileName)) {
        if (AError)
            *AError = RefusedNamesText({AFileName}, 1);
        return -1;
    }
    std::vector<std::unique_ptr<TInnoScriptIniEntry>> entries;
    if (!AScript.IniEntries()->Import(AFileName, entries, AError))
        return -1;
    // The count is taken before the entries are moved into the batch.
    const int count = int(entries.size());
    TBatchAdd batch(AScript);
    for (auto &entry : entries)
        batch.Add(std::move(entry));
    return count;
}

// Runs only when the old settings section exists and the new one does not, so the conversion
// happens once. The whole script text is parsed as an INI file to read the old values.
bool ImportLegacySettings(TInnoScript &AScript)
{
    if (!AScript.HasSection(QStringLiteral("[_Sarvel]"))
        || AScript.HasSection(QStringLiteral("[Sarvel_Settings]")))
        return false;
    TInnoIniFile ini;
    ini.SetText(AScript.Text());
    static const QString kSection = QStringLiteral("_Sarvel");
    QStringList settings;
    const QString logFile = ini.ReadString(kSection, QStringLiteral("LogFile"));
    if (!logFile.isEmpty())
        settings << QStringLiteral("LogFile=") + logFile;
    // The meaning is inverted: LogFileAppend, true when missing or unreadable, becomes
    // LogFileOverwrite, so a script without the flag gets "LogFileOverwrite=false".
    const bool append = IniReadBool(ini, kSection, QStringLiteral("LogFileAppend"), true);
    settings << QStringLiteral("LogFileOverwrite=") + (append ? QStringLiteral("false") : QStringLiteral("true"));
    AScript.ReplaceSection(QStringLiteral("[Sarvel_Settings]"), settings);
    return true;
}

QString ImportedLegacySettingsText()
{
    return tr("Imported [_Sarvel] settings into the [Sarvel_Settings] script section");
}

// Example: AppName "My App" gives the icon name "{group}\{cm:UninstallProgram, My App}" pointing
// at {uninstallexe}; without AppName nothing is added.
bool CreateUninstallIcon(TInnoScript &AScript)
{
    const QString appName = AScript.GetScriptValue(QStringLiteral("AppName"));
    if (appName.isEmpty())
        return false;
    TInnoScriptIcon icon;
    icon.SetName(QStringLiteral("{group}\\{cm:UninstallProgram, ") + appName + u'}');
    icon.SetFilename(QStringLiteral("{uninstallexe}"));
    AScript.AddItem(&icon);
    return true;
}

QString UninstallIconFailedText()
{
    return tr("未能创建卸载图标...\r\n\r\n请在“Setup”脚本区段中指定“AppName”值。");
}

QString UninstallIconCreatedText()
{
    return tr("卸载图标已被成功创建。");
}

// Adds an [INI] entry writing the URL key of the InternetShortcut section of AFileName, and an
// [UninstallDelete] entry of type files for the same name, so uninstalling removes the shortcut
// file. Blank input adds nothing.
bool CreateInternetShortcut(TInnoScript &AScript, const QString &AFileName, const QString &AURL)
{
    if (InnoIsBlank(AFileName) || InnoIsBlank(AURL))
        return false;
    TBatchAdd batch(AScript);
    // The INI entry comes from the list's NewItem and is handed to the batch, which then owns it.
    std::unique_ptr<TInnoSectionListItem> item(AScript.IniEntries()->NewItem());
    auto *ini = static_cast<TInnoScriptIniEntry *>(item.get());
    ini->SetFilename(AFileName);
    ini->SetSection(QStringLiteral("InternetShortcut"));
    ini->SetKey(QStringLiteral("URL"));
    ini->SetStringValue(AURL);
    batch.Add(std::move(item));
    TInnoScriptUninstallDeleteAction &remove = batch.New<TInnoScriptUninstallDeleteAction>();
    remove.SetDeleteType(QStringLiteral("files"));
    remove.SetName(AFileName);
    return true;
}

QString DefaultInternetShortcutFileName()
{
    return QStringLiteral("{app}\\Sarvel.url");
}

QString DefaultInternetShortcutURL()
{
    return QStringLiteral("https://sarvel.org/");
}

// Only [Files] entries among AEntries are converted and counted; an unsaved script converts
// nothing and answers 0.
int ConvertFilePaths(TInnoScript &AScript, const QList<TInnoSectionListItem *> &AEntries, bool AAbsolute)
{
    if (AScript.Filename().isEmpty())
        return 0;   // no folder to be relative to
    int converted = 0;
    for (TInnoSectionListItem *entry : AEntries) {
        if (auto *file = dynamic_cast<TInnoScriptFile *>(entry)) {
            file->ConvertFilePath(AAbsolute, AScript.FilePath());
            ++converted;
        }
    }
    return converted;
}

QString ConvertToAbsoluteQuestion()
{
    return tr("将所选文件转换为绝对路径...\r\n\r\n是否继续？");
}

QString ConvertToRelativeQuestion()
{
    return tr("将所选文件转换为相对路径...\r\n\r\n是否继续？");
}

// Stores the flag as "true" or "false" under UseRelativePaths in the settings section.
void SetUseRelativePaths(TInnoScript &AScript, bool AUseRelative)
{
    AScript.SetSetupValue(QStringLiteral("[Sarvel_Settings]"), QStringLiteral("UseRelativePaths"),
                          AUseRelative ? QStringLiteral("true") : QStringLiteral("false"));
}

// Any value other than "true" after trimming and lowering, a missing one included, reads as false:
// " TRUE " counts, "yes" does not.
bool UseRelativePaths(const TInnoScript &AScript)
{
    return trimmed(AScript.GetScriptValue(QStringLiteral("userelativepaths"))).toLower()
           == QLatin1String("true");
}

// Paths become absolute when the setting is off and relative to the script's folder when on; an
// unsaved script leaves AFile unchanged.
void ApplyRelativePathSetting(const TInnoScript &AScript, TInnoScriptFile &AFile)
{
    if (AScript.Filename().isEmpty())
        return;
    AFile.ConvertFilePath(!UseRelativePaths(AScript), AScript.FilePath());
}

bool VerifyFiles(TInnoScript &AScript, QStringList &AUnknownFiles)
{
    // Refreshing the defines and the file list may mark the script changed; the saved flag is
    // restored so verifying alone does not mark the document modified. Defines are refreshed first
    // so Verify substitutes current values.
    const bool changed = AScript.Changed();
    AScript.RefreshISPPDefines();
    AScript.ScriptFiles()->Refresh();
    AScript.SetChanged(changed);
    return AScript.ScriptFiles()->Verify(AScript.ISPP_Defines(), AUnknownFiles);
}

QString VerifyFilesSuccessText()
{
    return tr("所有文件已存在。");
}

QString VerifyFilesFailureText(const QStringList &AUnknownFiles)
{
    // Each unknown file follows on its own line.
    QString text = tr("下列文件似乎不存在...\r\r");
    for (const QString &file : AUnknownFiles)
        text += file + QStringLiteral("\r\n");
    return text;
}
