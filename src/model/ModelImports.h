// Bulk creation and conversion of entries: dropped files and folder trees,
// registry export files, INI files, the older [_Sarvel] settings, the
// uninstall and Internet shortcuts, source path conversion and verification.
// The dialogs belong to the UI; their answers come in as parameters.
//
// Paths: a dropped or chosen file is written into the script exactly as the
// file system names it (on Linux with "/"); installer-side destinations such
// as "{app}\MyApp\doc\" always use backslashes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TInnoIniFile;
class TInnoScript;
class TInnoScriptFile;
class TInnoSectionListItem;

// ---------------------------------------------------------------------------
// Add-directory

struct TAddDirectoryOptions
{
    bool AddDirs = true;      // cbAddDirs: a [Dirs] entry for the dropped folder
    bool AddSubDirs = true;   // cbAddSubDirs: walk and add the subfolders
    bool AddFiles = true;     // cbAddFiles: [Files] entries for matching files
    QString Wildcard = QStringLiteral("*.*");   // patterns separated by ";"
};

struct TAddDirectoryFile
{
    QString Source;    // real path of the file
    QString DestDir;   // "{app}\..." with its trailing backslash
};

struct TAddDirectoryPlan
{
    QStringList Dirs;                 // [Dirs] names, "{app}\MyApp\doc"
    QList<TAddDirectoryFile> Files;   // [Files] entries, folder by folder
    // Files and folders left out because their path holds a line break or
    // another control character (InnoHasControlChars): such a name cannot be
    // written as one entry. A refused folder stands for everything below it.
    QStringList Refused;
};

// How far a folder-tree plan has come: folders listed so far of the tree's
// total (ATotal is 0 while the tree itself is still being walked). Answering
// false cancels the plan.
using TAddDirectoryProgress = std::function<bool(int ADone, int ATotal)>;

// Folder tree under ARoot, root first, depth first, each folder before its
// own subfolders; names sorted ignoring case; hidden folders skipped; a
// folder reached twice through links is walked once. Every path ends with "/".
// A cancel through AProgress sets *ACancelled and answers the folders found so far.
QStringList CollectFolderTree(const QString &ARoot, const TAddDirectoryProgress &AProgress = {},
                              bool *ACancelled = nullptr);
// True when AFileName matches one of the ";"-separated patterns, Windows
// style: ignoring case, "*.*" matching names without a dot too. An empty
// pattern list counts as "*.*".
bool MatchesWildcard(const QString &AFileName, const QString &AWildcard);
// What dropping the folder ARoot adds, in the order it is added. A cancel
// through AProgress sets *ACancelled; the plan is then incomplete.
TAddDirectoryPlan PlanAddDirectory(const QString &ARoot, const TAddDirectoryOptions &AOptions,
                                   const TAddDirectoryProgress &AProgress = {}, bool *ACancelled = nullptr);

// Adds the plan's entries in one pass: the [Dirs] entries, then the [Files] entries.
void AddDirectory(TInnoScript &AScript, const QString &APath, const TAddDirectoryOptions &AOptions);

// Dropped paths in order: a folder asks AAskOptions (false = cancelled, that
// folder is skipped) and is added as a tree; anything else becomes a [Files]
// entry with DestDir {app}.
using TAskAddDirectoryOptions = std::function<bool(const QString &AFolder, TAddDirectoryOptions &AOptions)>;
void DropFiles(TInnoScript &AScript, const QStringList &APaths, const TAskAddDirectoryOptions &AAskOptions);
// What DropFiles adds, planned without touching the document, so that a long
// walk can be shown and cancelled. Answers false when AProgress cancelled;
// the plan is then incomplete and is not to be added.
bool PlanDropFiles(const TInnoScript &AScript, const QStringList &APaths, const TAskAddDirectoryOptions &AAskOptions,
                   TAddDirectoryPlan &APlan, const TAddDirectoryProgress &AProgress = {});
// Adds a plan's entries in one pass (one change of the document).
void AddPlan(TInnoScript &AScript, const TAddDirectoryPlan &APlan);

// Files chosen in the insert-files dialog: Source = full path, DestDir = {app}.
// Answers the files refused as in TAddDirectoryPlan::Refused.
QStringList AddMultipleFiles(TInnoScript &AScript, const QStringList &AFiles);
// The message about refused names (see TAddDirectoryPlan::Refused), listing at
// most AListed of them with their control characters made visible.
QString RefusedNamesText(const QStringList &ANames, int AListed);

// ---------------------------------------------------------------------------
// Registry export files

struct TRegImportValue
{
    QString Root;        // "HKCU" ..., empty when the key names no root
    QString SubKey;      // key path after its first backslash
    QString ValueName;   // empty for the default value "@"
    QString ValueData;
    QString ValueType;   // "string", "dword", "qword", "binary", "multisz", "expandsz"
};

// Root of a key path: the last of HKCR, HKCU, HKLM, HKU, HKCC found in it.
QString RegRootOfKey(const QString &AKeyPath);
// Values of the text of a .reg file, in file order. Lines that are neither a
// key, a value, a comment nor the file's header - and the values under them -
// are not imported; ASkipped receives them (trimmed) when given. So do the
// deletions of the registry editor's format ("[-key]", "name=-"), which no
// [Registry] entry can express as a value.
QList<TRegImportValue> ParseRegText(const QString &AText, QStringList *ASkipped = nullptr);
// Reads and parses one .reg file. Answers false with AError set when the file
// cannot be read.
bool ReadRegFile(const QString &AFileName, QList<TRegImportValue> &AValues, QString &AError,
                 QStringList *ASkipped = nullptr);
// dropRegDrop: every file with the extension ".reg" (any case) in order; the
// others are ignored. Stops at the first file that cannot be read and answers
// false with AError set; entries of earlier files stay.
bool ImportRegFiles(TInnoScript &AScript, const QStringList &AFiles, QString &AError,
                    int *AAdded = nullptr, QStringList *ASkipped = nullptr);

// ---------------------------------------------------------------------------
// INI files and legacy settings

// Adds one [Ini] entry per value of the INI file, in file order. Answers the
// number of entries added, or -1 with AError set when the file cannot be read
// or its name cannot be written into an entry (a control character in it).
int ImportIniFile(TInnoScript &AScript, const QString &AFileName, QString *AError = nullptr);

// An INI boolean: false only for an integer equal to 0, ADefault when missing
// or not an integer.
bool IniReadBool(const TInnoIniFile &AIni, const QString &ASection, const QString &AKey, bool ADefault);

// Copies the log settings of an older [_Sarvel] section into a new
// [Sarvel_Settings] section when the script has the first and not the
// second. Answers true when it imported (the UI then shows ImportedLegacySettingsText()).
bool ImportLegacySettings(TInnoScript &AScript);
QString ImportedLegacySettingsText();

// ---------------------------------------------------------------------------
// Shortcuts

// Adds the [Icons] entry that runs the uninstaller. Answers false (nothing
// added) when the script has no AppName; the UI then shows
// UninstallIconFailedText(), otherwise UninstallIconCreatedText().
bool CreateUninstallIcon(TInnoScript &AScript);
QString UninstallIconFailedText();
QString UninstallIconCreatedText();

// Adds the [Ini] entry of an Internet shortcut file and the [UninstallDelete]
// entry that removes it. Answers false (nothing added) when the file name or
// the address is blank.
bool CreateInternetShortcut(TInnoScript &AScript, const QString &AFileName, const QString &AURL);
QString DefaultInternetShortcutFileName();
QString DefaultInternetShortcutURL();

// ---------------------------------------------------------------------------
// Source paths

// ConvertFilePath on every [Files] entry of AEntries (other entries are
// skipped) against the document's folder. Answers the number converted.
int ConvertFilePaths(TInnoScript &AScript, const QList<TInnoSectionListItem *> &AEntries, bool AAbsolute);
QString ConvertToAbsoluteQuestion();
QString ConvertToRelativeQuestion();

// The [Sarvel_Settings] UseRelativePaths value.
void SetUseRelativePaths(TInnoScript &AScript, bool AUseRelative);
bool UseRelativePaths(const TInnoScript &AScript);
// A [Files] entry made by the files editor: on a document with a file on
// disk its Source becomes relative or absolute as UseRelativePaths says.
void ApplyRelativePathSetting(const TInnoScript &AScript, TInnoScriptFile &AFile);

// Checks every [Files] source (defines substituted). Changed is kept as it
// was. Answers true when all exist; AUnknownFiles receives the others.
bool VerifyFiles(TInnoScript &AScript, QStringList &AUnknownFiles);
QString VerifyFilesSuccessText();
// The warning text listing the unknown files.
QString VerifyFilesFailureText(const QStringList &AUnknownFiles);
