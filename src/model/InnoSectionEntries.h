// The entry class of every entry section, with its typed parameters.
#pragma once

#include "InnoSectionListItem.h"

#include <QString>

// Typed property over one parameter of the vocabulary: Getter() / SetGetter().
#define INNO_PARAM_PROPERTY(Getter, Param)                                           \
    QString Getter() const { return GetProperty(InnoParam::Param); }                 \
    void Set##Getter(const QString &AValue) { SetProperty(InnoParam::Param, AValue); }

namespace InnoSection {
extern const QString Files, Dirs, Icons, Ini, Registry, InstallDelete, UninstallDelete, Run,
    UninstallRun, Types, Components, Tasks, Languages, Messages, CustomMessages, PreCompile,
    PostCompile, Setup, Code, Settings;
}

// Script paths use backslashes; this gives the local form of APath.
QString InnoToLocalPath(const QString &APath);
// True for "C:\..." or "\\server\..." forms and local absolute paths.
bool InnoIsAbsolutePath(const QString &APath);
// APath (script form) resolved against ABaseDir, in local form.
QString InnoResolvePath(const QString &ABaseDir, const QString &APath);

class TInnoCommonSectionComponentItem : public TInnoCommonSectionItem
{
public:
    INNO_PARAM_PROPERTY(Components, Components)
};

class TInnoCommonSectionTaskItem : public TInnoCommonSectionItem
{
public:
    INNO_PARAM_PROPERTY(Tasks, Tasks)
};

class TInnoScriptTask : public TInnoCommonSectionComponentItem
{
public:
    QString GetSectionName() const override { return InnoSection::Tasks; }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Description, Description)
    INNO_PARAM_PROPERTY(GroupDescription, GroupDescription)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

// Entries that stand for a file or folder and show an icon in the file grid.
// The model gives the data only: the path the icon stands for and a cache
// key; the drawing lives on the GUI side.
class TInnoScriptBaseFileDir : public TInnoCommonSectionTaskItem
{
public:
    virtual QString GetIconFileName() const = 0;
    // Path whose icon stands for this entry. ABaseDir is the document's base
    // folder; a [Files] source that does not exist as written is taken
    // relative to it.
    virtual QString IconPath(const QString &ABaseDir) const { Q_UNUSED(ABaseDir); return GetIconFileName(); }
    // Key under which an icon of APath may be cached: the lower-case
    // extension, or the whole path for ".exe" and ".ico" files that carry
    // their own icon.
    static QString IconCacheKey(const QString &APath);
    // Fixed icon index of the system icon library for a file kind (the
    // fallback table); ext given with its dot, any case. 0 for any other.
    static int FallbackIconIndex(const QString &AExt);
};

class TInnoScriptDir : public TInnoScriptBaseFileDir
{
public:
    QString GetSectionName() const override { return InnoSection::Dirs; }
    QString GetIconFileName() const override { return Name(); }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Flags, Flags)
    QString DestDir() const;   // Name up to its last backslash
    QString DirName() const;   // Name after its last backslash
};

class TInnoScriptFile : public TInnoScriptBaseFileDir
{
public:
    QString GetSectionName() const override { return InnoSection::Files; }
    QString GetIconFileName() const override { return Source(); }
    QString IconPath(const QString &ABaseDir) const override { return IconPathOf(Source(), ABaseDir); }
    // The local file a Source names, for reading its icons.
    static QString IconPathOf(const QString &ASource, const QString &ABaseDir);
    INNO_PARAM_PROPERTY(Source, Source)
    INNO_PARAM_PROPERTY(DestName, DestName)
    INNO_PARAM_PROPERTY(DestDir, DestDir)
    INNO_PARAM_PROPERTY(Flags, Flags)
    QString FileName() const;    // after the last backslash or drive colon
    QString FileExt() const;     // ".txt", lower case
    QString FileType() const;    // type name, or "TXT 文件"
    QString DisplayDir() const { return DestDir(); }
    // Rewrites Source relative to / resolved against AScriptDir (through the
    // property, so a bound line follows). The process directory is untouched.
    void ConvertFilePath(bool AAbsolute, const QString &AScriptDir);

    static QString FileNameOf(const QString &APath);
    static QString FileTypeOf(const QString &AFileName);
};

class TInnoScriptIcon : public TInnoScriptBaseFileDir
{
public:
    TInnoScriptIcon();   // Name starts as "{group}\"
    QString GetSectionName() const override { return InnoSection::Icons; }
    QString GetIconFileName() const override { return Filename(); }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Filename, Filename)
    INNO_PARAM_PROPERTY(Parameters, Parameters)
    INNO_PARAM_PROPERTY(WorkingDir, WorkingDir)
    INNO_PARAM_PROPERTY(IconFilename, IconFilename)
    INNO_PARAM_PROPERTY(IconIndex, IconIndex)
    INNO_PARAM_PROPERTY(Comment, Comment)
    INNO_PARAM_PROPERTY(HotKey, HotKey)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptIniEntry : public TInnoCommonSectionTaskItem
{
public:
    QString GetSectionName() const override { return InnoSection::Ini; }
    INNO_PARAM_PROPERTY(Filename, Filename)
    INNO_PARAM_PROPERTY(Section, Section)
    INNO_PARAM_PROPERTY(Key, Key)
    INNO_PARAM_PROPERTY(StringValue, String)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptRegistryEntry : public TInnoCommonSectionTaskItem
{
public:
    QString GetSectionName() const override { return InnoSection::Registry; }
    INNO_PARAM_PROPERTY(Root, Root)
    INNO_PARAM_PROPERTY(SubKey, SubKey)
    INNO_PARAM_PROPERTY(ValueType, ValueType)
    INNO_PARAM_PROPERTY(ValueName, ValueName)
    INNO_PARAM_PROPERTY(ValueData, ValueData)
    INNO_PARAM_PROPERTY(Permissions, Permissions)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptBaseDeleteAction : public TInnoCommonSectionTaskItem
{
public:
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(DeleteType, Type)
};

class TInnoScriptInstallDeleteAction : public TInnoScriptBaseDeleteAction
{
public:
    QString GetSectionName() const override { return InnoSection::InstallDelete; }
};

class TInnoScriptUninstallDeleteAction : public TInnoScriptBaseDeleteAction
{
public:
    QString GetSectionName() const override { return InnoSection::UninstallDelete; }
};

class TInnoScriptBaseRunAction : public TInnoCommonSectionTaskItem
{
public:
    INNO_PARAM_PROPERTY(Filename, Filename)
    INNO_PARAM_PROPERTY(Parameters, Parameters)
    INNO_PARAM_PROPERTY(WorkingDir, WorkingDir)
    INNO_PARAM_PROPERTY(Description, Description)
    INNO_PARAM_PROPERTY(StatusMsg, StatusMsg)
    INNO_PARAM_PROPERTY(Verb, Verb)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptInstallRunAction : public TInnoScriptBaseRunAction
{
public:
    QString GetSectionName() const override { return InnoSection::Run; }
};

class TInnoScriptUninstallRunAction : public TInnoScriptBaseRunAction
{
public:
    QString GetSectionName() const override { return InnoSection::UninstallRun; }
    INNO_PARAM_PROPERTY(RunOnceID, RunOnceId)
};

class TInnoScriptType : public TInnoCommonSectionItem
{
public:
    QString GetSectionName() const override { return InnoSection::Types; }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Description, Description)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptComponent : public TInnoCommonSectionItem
{
public:
    QString GetSectionName() const override { return InnoSection::Components; }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Description, Description)
    INNO_PARAM_PROPERTY(ExtraDiskSpace, ExtraDiskSpaceRequired)
    INNO_PARAM_PROPERTY(Types, Types)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

// The program's own pre-/post-compile actions: Name = program to run,
// Parameters = its command line, Flags from RunMinimized AbortOnError CmdPrompt.
class TInnoScriptBaseCompileAction : public TInnoCommonSectionItem
{
public:
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(Parameters, Parameters)
    INNO_PARAM_PROPERTY(Flags, Flags)
};

class TInnoScriptPreCompileAction : public TInnoScriptBaseCompileAction
{
public:
    QString GetSectionName() const override { return InnoSection::PreCompile; }
};

class TInnoScriptPostCompileAction : public TInnoScriptBaseCompileAction
{
public:
    QString GetSectionName() const override { return InnoSection::PostCompile; }
};

class TInnoScriptLanguage : public TInnoSectionListItem
{
public:
    QString GetSectionName() const override { return InnoSection::Languages; }
    INNO_PARAM_PROPERTY(Name, Name)
    INNO_PARAM_PROPERTY(MessagesFile, MessagesFile)
    INNO_PARAM_PROPERTY(LicenseFile, LicenseFile)
    INNO_PARAM_PROPERTY(InfoBeforeFile, InfoBeforeFile)
    INNO_PARAM_PROPERTY(InfoAfterFile, InfoAfterFile)
};

class TInnoScriptStandardMessage : public TInnoScriptMessage
{
public:
    QString GetSectionName() const override { return InnoSection::Messages; }
    QString MessageType() const override { return QStringLiteral("Standard"); }
};

class TInnoScriptCustomMessage : public TInnoScriptMessage
{
public:
    QString GetSectionName() const override { return InnoSection::CustomMessages; }
    QString MessageType() const override { return QStringLiteral("Custom"); }
};

// Value of key AMessageID in section "Messages" of an INI-format messages
// file, with every "%n" replaced by CR LF. Empty when the file or key is
// missing.
QString GetMessagesFileText(const QString &AMessageID, const QString &AFileName);
