// The script document: the text of one installer script as lines, the
// seventeen section lists bound to them, file name, changed flag and time
// stamp, loading and saving with encoding detection.
//
// Errors: file operations answer bool and, on failure, put a user-readable
// message into *AError (when given). Nothing throws.
//
// Relative paths: the document has a base folder (BaseDir(), the script's
// folder after a successful load, the process's current folder at creation)
// against which every relative path of the script is resolved. The process's
// current directory is never changed.
#pragma once

#include "InnoScriptLines.h"
#include "InnoSectionLists.h"
#include "LocalFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Progress callback of the compile thread: (Sender, message, progress, max).
using TCompileProgress = std::function<void(QObject *Sender, const QString &AMsg, int AProgress, int AMax)>;

class TInnoScript : public QObject
{
    Q_OBJECT

public:
    // How the text was stored in the file it was read from.
    enum class TEncoding { Ansi, Utf8Bom, Utf8, Utf16LE, Utf16BE };
    // Line-break style a file is written with: the style of its first line
    // break when it was read, CR LF for new documents and files without one.
    enum class TLineBreak { CrLf, Lf, Cr };

    explicit TInnoScript(QObject *AParent = nullptr);
    ~TInnoScript() override;

    // ANSI code page used for files without a byte-order mark that are not
    // UTF-8 (process-wide, "GBK" by default). Answers false and keeps the old
    // one when the name is unknown or is no single- or multi-byte ANSI code
    // page (UTF-8, UTF-16, UTF-32, EBCDIC, ISO-2022 ...).
    static bool SetAnsiCodePage(const QByteArray &AName);
    static QByteArray AnsiCodePage();
    // Whether SetAnsiCodePage would take the name.
    static bool IsAnsiCodePageName(const QByteArray &AName);

    // Lifecycle and file.
    void New();
    bool LoadFromFile(const QString &AFileName, QString *AError = nullptr) { return LoadFromFileAs(AFileName, {}, AError); }
    // Reads a file without a byte-order mark in ACodePage ("UTF-8" or an ANSI
    // code page) instead of the detected one; empty: as LoadFromFile.
    bool LoadFromFileAs(const QString &AFileName, const QByteArray &ACodePage, QString *AError = nullptr);
    bool Save(QString *AError = nullptr) { return SaveToFile(FFilename, AError); }
    // Empty AFilename: does nothing and answers true. Atomic: a failed save
    // leaves the old file, Filename, the time stamp and Changed untouched.
    bool SaveToFile(const QString &AFilename, QString *AError = nullptr);
    // True when another program wrote the file since it was read or saved here
    // (its modification time or size differ); false when it is gone.
    bool ModifiedSinceLoad() const;
    // Folder of Filename with a trailing separator; a lone backslash for a
    // document without a file name.
    QString FilePath() const;

    bool Changed() const { return FChanged; }
    void SetChanged(bool AValue) { FChanged = AValue; }
    QString Filename() const { return FFilename; }
    QDateTime FileDateTime() const { return FFileDateTime; }

    // Encoding of the loaded file, and whether decoding it lost bytes (the
    // UI warns before overwriting such a file).
    TEncoding Encoding() const { return FEncoding; }
    // For TEncoding::Ansi: the code page the file was read in (empty: the
    // process-wide ANSI code page).
    QByteArray CodePage() const { return FCodePage; }
    bool DecodingLossy() const { return FDecodingLossy; }
    // True when CodePage() was the user's choice (LoadFromFileAs) rather than
    // found by the detection.
    bool CodePageChosen() const { return FCodePageChosen; }
    // The encoding the text was read in, for the user: "GBK", "Shift_JIS",
    // "UTF-8", "UTF-8 BOM", "UTF-16 LE" ...
    QString EncodingName() const;
    TLineBreak LineBreak() const { return FLineBreak; }

    // Document-wide folder for relative paths.
    QString BaseDir() const { return FBaseDir; }
    void SetBaseDir(const QString &ADir) { FBaseDir = ADir; }
    // APath resolved against BaseDir() (backslashes accepted as separators).
    QString ResolvePath(const QString &APath) const;

    QString InnoSetupDir() const { return FInnoSetupDir; }
    void SetInnoSetupDir(const QString &ADir) { FInnoSetupDir = ADir; }

    TInnoScriptLines &Script() { return *FScript; }
    const TInnoScriptLines &Script() const { return *FScript; }
    // All lines replaced (the text editor's text); unbinds every line.
    void SetText(const QString &AText) { FScript->SetText(AText); }
    QString Text() const { return FScript->Text(); }

    // Sections and key/value lines.
    int SectionStrings(const QString &ASection, TNumberedLines &AStrings) const;
    int SectionStrings(const QString &ASection, QStringList &AStrings) const;
    bool HasSection(const QString &ASection) const;
    bool LineInSection(int ALineNum, const QString &ASection) const;   // 1-based
    int SectionIndexOfLine(int ALine) const;                           // 1-based
    void ReplaceSection(const QString &ASection, QStringList &ANewSection);
    void SetSetupValue(const QString &ASection, const QString &AName, const QString &AValue);
    int CountSetupValues(const QString &AName) const;
    QString GetProgramSetting(const QString &AName) const;
    QString GetScriptValue(const QString &AName) const;

    // Entries.
    void AddItem(TInnoSectionListItem *AItem);
    // Adds the entries in one pass with one change notification; the result
    // is the same as AddItem for each of them in order. The caller keeps
    // ownership; no new line is bound.
    void AddItems(const QList<TInnoSectionListItem *> &AItems);
    void UpdateItem(TInnoSectionListItem *AItem);
    void DeleteItems(const QList<TInnoSectionListItem *> &AList);
    void DeleteItems(const TInnoSectionList &AList);
    void SwapItems(TInnoSectionListItem *AItem1, TInnoSectionListItem *AItem2);
    int LineFromScriptObj(const TInnoSectionListItem *AItem) const;

    void RefreshFilesAndDirs();
    void RefreshInstallActions();

    // Change event: raised after every change of the lines (Changed is set
    // first). Also emitted as the signal scriptChanged().
    void SetOnChange(std::function<void(TInnoScript *)> AOnChange) { FOnChange = std::move(AOnChange); }
    void ScriptChanged();

    void SetOnCompileProgress(TCompileProgress AHandler) { FOnCompileProgress = std::move(AHandler); }
    const TCompileProgress &OnCompileProgress() const { return FOnCompileProgress; }
    void DoCompileProgress(QObject *Sender, const QString &AMsg, int AProgress, int AMax);

    // Shared helpers.
    static int GetSectionLines(const QString &ASection, const TInnoScriptLines &ALines, TNumberedLines &AResult);
    static int GetSectionLines(const QString &ASection, const QStringList &ALines, QStringList &AResult,
                               QList<int> *ALineNumbers = nullptr);
    static void RemoveBlankLines(QStringList &AList, bool ALeadingOnly);

    // Decoding of script-like files: BOM, then valid UTF-8, then the ANSI code
    // page when it reads the bytes without loss, else a code page ICU's
    // detector is confident of. Used for scripts, include files, INI and .reg
    // imports.
    // A text that neither can decode without loss but
    // windows-1252 can is read as windows-1252, and ACodePage answers which
    // single- or multi-byte code page was used for an Ansi result (empty: the
    // ANSI code page). AForcedCodePage, when set, replaces everything but the BOM.
    static QString DecodeText(const QByteArray &ABytes, TEncoding *AEncoding = nullptr, bool *ALossy = nullptr,
                              QByteArray *ACodePage = nullptr, const QByteArray &AForcedCodePage = {});
    // ACodePage: code page for TEncoding::Ansi (empty: the ANSI code page).
    static QByteArray EncodeText(const QString &AText, TEncoding AEncoding, const QByteArray &ACodePage = {});
    // True when ABytes, read as opening a file reads them (DecodeText), give
    // exactly AText.
    static bool ReopensAs(const QByteArray &ABytes, QStringView AText);
    // The style of the first line break in AText (CR LF when there is none).
    static TLineBreak DetectLineBreak(QStringView AText);
    static QStringView LineBreakText(TLineBreak ABreak);
    // AText with every line break (CR LF, lone CR, lone LF) in one style.
    static QString NormalizeLineBreaks(QStringView AText, TLineBreak ABreak);
    // Reads a whole text file with DecodeText. Only a regular file is read (a
    // pipe would wait for a writer), and only up to the size of a script.
    static bool ReadTextFile(const QString &AFileName, QString &AText, QString *AError = nullptr,
                             TEncoding *AEncoding = nullptr, bool *ALossy = nullptr, QByteArray *ACodePage = nullptr,
                             const QByteArray &AForcedCodePage = {});
    // The same for a file an import reads (.reg, INI): held to a smaller size.
    static bool ReadImportFile(const QString &AFileName, QString &AText, QString *AError = nullptr);

    // Section lists.
    TInnoScriptStandardMessages *Messages() const { return FMessages.get(); }
    TInnoScriptCustomMessages *CustomMessages() const { return FCustomMessages.get(); }
    TInnoScriptFiles *ScriptFiles() const { return FScriptFiles.get(); }
    TInnoScriptLanguages *Languages() const { return FLanguages.get(); }
    TInnoScriptTypes *Types() const { return FTypes.get(); }
    TInnoScriptComponents *Components() const { return FComponents.get(); }
    TInnoScriptTasks *Tasks() const { return FTasks.get(); }
    TInnoScriptIcons *Icons() const { return FIcons.get(); }
    TInnoScriptIniEntries *IniEntries() const { return FIniEntries.get(); }
    TInnoScriptRegistryEntries *RegistryEntries() const { return FRegistryEntries.get(); }
    TInnoScriptDirs *ScriptDirs() const { return FScriptDirs.get(); }
    TInnoScriptInstallDeleteActions *InstallDeleteActions() const { return FInstallDeleteActions.get(); }
    TInnoScriptUninstallDeleteActions *UninstallDeleteActions() const { return FUninstallDeleteActions.get(); }
    TInnoScriptInstallRunActions *InstallRunActions() const { return FInstallRunActions.get(); }
    TInnoScriptUninstallRunActions *UninstallRunActions() const { return FUninstallRunActions.get(); }
    TInnoScriptPreCompileActions *PreCompileActions() const { return FPreCompileActions.get(); }
    TInnoScriptPostCompileActions *PostCompileActions() const { return FPostCompileActions.get(); }
    // All seventeen, in creation order.
    QList<TInnoSectionList *> SectionLists() const;
    // The list whose section header is ASection (ignoring case), or nullptr.
    TInnoSectionList *ListForSection(const QString &ASection) const;

    // Preprocessor awareness (implemented in InnoScriptPreprocessor.cpp)
    struct TIncludeEntry { QString Path; int Line; };   // Line: 0-based index of the #include line
    void RefreshISPPDefines();
    const QStringList &ISPP_Defines();                  // refreshes, then answers FISPP_Defines
    QString ParseStrConstants(const QString &AStr);
    void GetIncludes(QList<TIncludeEntry> &AIncludes);
    QString IncludesFileFromLine(int ALine);            // ALine is 1-based
    // Clipboard exchange (implemented in InnoScriptClipboard.cpp); the UI reads the clipboard.
    void PasteFromClipboard(const QString &ASection, const QString &AClipboardText);

    QStringList FISPP_Defines;

Q_SIGNALS:
    void scriptChanged();

private:
    // Header index and the [first, end) body ranges of every occurrence.
    struct TSectionRanges { int First = -1; std::vector<std::pair<int, int>> Bodies; };
    TSectionRanges FindSection(const QString &ASection) const;
    // Where a new entry of the section goes: after the last non-blank line of
    // its first occurrence (after the header when there is none); -1 when the
    // section is missing.
    int EntryInsertionPoint(const QString &AHeader) const;
    // One add as AddItem does it: only the new line (and a new section's
    // header) is written.
    void AddItemLine(const QString &AHeader, const QString &AText);
    // Whether a section appended now gets an empty line before its header:
    // not at the top of a script that holds nothing yet.
    bool NewSectionNeedsGap() const;

    bool FChanged = false;
    QString FFilename;
    QDateTime FFileDateTime;
    Platform::FileStamp FFileStamp;
    std::unique_ptr<TInnoScriptLines> FScript;
    std::unique_ptr<TInnoScriptStandardMessages> FMessages;
    std::unique_ptr<TInnoScriptCustomMessages> FCustomMessages;
    std::unique_ptr<TInnoScriptFiles> FScriptFiles;
    std::unique_ptr<TInnoScriptLanguages> FLanguages;
    std::unique_ptr<TInnoScriptTypes> FTypes;
    TCompileProgress FOnCompileProgress;
    std::unique_ptr<TInnoScriptComponents> FComponents;
    std::unique_ptr<TInnoScriptTasks> FTasks;
    std::unique_ptr<TInnoScriptIcons> FIcons;
    std::unique_ptr<TInnoScriptIniEntries> FIniEntries;
    std::unique_ptr<TInnoScriptRegistryEntries> FRegistryEntries;
    std::function<void(TInnoScript *)> FOnChange;
    std::unique_ptr<TInnoScriptDirs> FScriptDirs;
    std::unique_ptr<TInnoScriptInstallDeleteActions> FInstallDeleteActions;
    std::unique_ptr<TInnoScriptUninstallDeleteActions> FUninstallDeleteActions;
    std::unique_ptr<TInnoScriptInstallRunActions> FInstallRunActions;
    std::unique_ptr<TInnoScriptUninstallRunActions> FUninstallRunActions;
    std::unique_ptr<TInnoScriptPreCompileActions> FPreCompileActions;
    std::unique_ptr<TInnoScriptPostCompileActions> FPostCompileActions;
    QString FInnoSetupDir;

    QString FBaseDir;
    TEncoding FEncoding = TEncoding::Ansi;
    QByteArray FCodePage;
    bool FCodePageChosen = false;
    bool FDecodingLossy = false;
    bool FEndsWithLineBreak = true;
    TLineBreak FLineBreak = TLineBreak::CrLf;
};
