/*
 * Builds the language tables for sections, their parameters and flags, [Setup] and [LangOptions]
 * directives and the fixed choices of some parameters, all from compact string literals, and
 * answers lookups on them. Each table is parsed once, on the first call of its accessor, into a
 * function-local static vector. The find functions walk those vectors linearly, compare names
 * without regard to case, and return pointers into the statics that stay valid for the rest of the
 * run, or nullptr when nothing matches. Short codes in the section rows stand for the parameter
 * groups many sections share.
 */
#include "CheckTables.h"

#include "CheckText.h"

namespace checkc {

namespace {

// Common parameter groups of the entry sections.
constexpr const char *kCommonBase = "Languages MinVersion OnlyBelowVersion Check";

// One section in compact form; buildSections turns each row into a SectionRule.
struct RawSection {
    const char *name;
    SectionForm form;
    const char *params;  // "Name!" marks a required parameter
    const char *common;  // "" none, "f" base+Flags, "cf" base+Components+Flags, "all", "noflags"
    // Blank-separated flag names; nullptr, not "", selects the run flag lists, while "" gives a
    // section with no flags.
    const char *flags;
};

// Flags shared by [Run] and [UninstallRun], the two rows whose flags field is nullptr.
constexpr const char *kRunFlagsBoth =
    "32bit 64bit dontlogparameters hidewizard logoutput nowait runascurrentuser runhidden runmaximized "
    "runminimized shellexec skipifdoesntexist waituntilidle waituntilterminated";

// Rows of form Directives or Code carry no parameters or flags; [Languages] and [ISSigKeys] have
// "" as common and get only their own parameters.
const RawSection kSections[] = {
    {"Setup", SectionForm::Directives, "", "", ""},
    {"LangOptions", SectionForm::Directives, "", "", ""},
    {"Messages", SectionForm::Directives, "", "", ""},
    {"CustomMessages", SectionForm::Directives, "", "", ""},
    {"Code", SectionForm::Code, "", "", ""},
    {"Types", SectionForm::Entries, "Name! Description!", "f", "iscustom"},
    {"Components", SectionForm::Entries, "Name! Description! Types ExtraDiskSpaceRequired", "f",
     "checkablealone dontinheritcheck exclusive fixed restart disablenouninstallwarning"},
    {"Tasks", SectionForm::Entries, "Name! Description! GroupDescription", "cf",
     "checkablealone checkedonce dontinheritcheck exclusive restart unchecked"},
    {"Dirs", SectionForm::Entries, "Name! Attribs Permissions", "all",
     "deleteafterinstall setntfscompression uninsalwaysuninstall uninsneveruninstall unsetntfscompression"},
    {"Files", SectionForm::Entries,
     "Source! DestDir! DestName Excludes ExternalSize Attribs Permissions FontInstall StrongAssemblyName "
     "ISSigAllowedKeys Hash ExtractArchivePassword DownloadISSigSource DownloadUserName DownloadPassword CopyMode",
     "all",
     "32bit 64bit allowunsafefiles comparetimestamp confirmoverwrite createallsubdirs deleteafterinstall dontcopy "
     "dontverifychecksum download external extractarchive fontisnttruetype gacinstall ignoreversion issigverify "
     "isreadme nocompression noencryption notimestamp noregerror onlyifdestfileexists onlyifdoesntexist "
     "overwritereadonly promptifolder recursesubdirs regserver regtypelib replacesameversion restartreplace "
     "setntfscompression sharedfile sign signcheck signonce skipifsourcedoesntexist solidbreak "
     "sortfilesbyextension sortfilesbyname touch uninsnosharedfileprompt uninsremovereadonly uninsrestartdelete "
     "uninsneveruninstall unsetntfscompression"},
    {"Icons", SectionForm::Entries,
     "Name! Filename! Parameters WorkingDir HotKey Comment IconFilename IconIndex AppUserModelID "
     "AppUserModelToastActivatorCLSID",
     "all",
     "closeonexit createonlyiffileexists dontcloseonexit excludefromshowinnewinstall preventpinning runmaximized "
     "runminimized uninsneveruninstall useapppaths"},
    {"INI", SectionForm::Entries, "Filename! Section! Key String", "all",
     "createkeyifdoesntexist uninsdeleteentry uninsdeletesection uninsdeletesectionifempty"},
    {"InstallDelete", SectionForm::Entries, "Type! Name!", "noflags", ""},
    {"UninstallDelete", SectionForm::Entries, "Type! Name!", "noflags", ""},
    {"Languages", SectionForm::Entries, "Name! MessagesFile! LicenseFile InfoBeforeFile InfoAfterFile", "", ""},
    {"Registry", SectionForm::Entries, "Root! Subkey! ValueType ValueName ValueData Permissions", "all",
     "createvalueifdoesntexist deletekey deletevalue dontcreatekey noerror preservestringtype uninsclearvalue "
     "uninsdeletekey uninsdeletekeyifempty uninsdeletevalue"},
    {"Run", SectionForm::Entries, "Filename! Description Parameters WorkingDir StatusMsg Verb OnLog", "all", nullptr},
    {"UninstallRun", SectionForm::Entries, "Filename! Parameters WorkingDir StatusMsg RunOnceId Verb", "all", nullptr},
    {"ISSigKeys", SectionForm::Entries, "Name! Group KeyID KeyFile PublicX PublicY RuntimeID", "", ""},
};

// Added to the shared run flags only for [Run], so the flag list of [UninstallRun] lacks these.
constexpr const char *kRunOnlyFlags = "postinstall showcheckbox runasoriginaluser skipifnotsilent skipifsilent unchecked";

// [Setup] directives: "Name" (free), "Name:b" (yes/no), "Name:c=a|b" (choice),
// "Name:l=a|b" (blank-separated list), "Name:m" (repeatable), "Name:w" (obsolete, warned),
// "Name:e=message" (refused).
const char *const kSetupDirectives[] = {
    // Appearance
    "DefaultDialogFontName", "SetupIconFile", "WizardBackColor", "WizardBackColorDynamicDark", "WizardBackImageFile",
    "WizardBackImageFileDynamicDark", "WizardBackImageOpacity", "WizardImageAlphaFormat:c=none|defined|premultiplied",
    "WizardImageBackColor", "WizardImageBackColorDynamicDark", "WizardImageFile", "WizardImageFileDynamicDark",
    "WizardImageOpacity", "WizardImageStretch:b", "WizardKeepAspectRatio:b", "WizardSizePercent",
    "WizardSmallImageBackColor", "WizardSmallImageBackColorDynamicDark", "WizardSmallImageFile",
    "WizardSmallImageFileDynamicDark",
    "WizardStyle:l=classic|modern|light|dark|dynamic|polar|slate|stellar|windows11|zircon|excludelightbuttons|"
    "excludelightcontrols|hidebevels|includetitlebar",
    "WizardStyleFile", "WizardStyleFileDynamicDark",
    // Application details
    "AllowCancelDuringInstall:b", "AlwaysRestart:b", "AppName", "AppVerName", "AppVersion", "ChangesAssociations",
    "ChangesEnvironment", "ExtraDiskSpaceRequired", "PrivilegesRequired:c=admin|lowest|none|poweruser",
    "PrivilegesRequiredOverridesAllowed:l=commandline|dialog", "RestartIfNeededByRun:b", "SetupLogging:b",
    "UsePreviousPrivileges:b",
    // Application directory
    "AllowNetworkDrive:b", "AllowRootDirectory:b", "AllowUNCPath:b", "AppendDefaultDirName:b", "CreateAppDir:b",
    "DefaultDirName", "DirExistsWarning:c=auto|yes|no", "DisableDirPage:c=auto|yes|no",
    "EnableDirDoesntExistWarning:b", "UsePreviousAppDir",
    // Applications in use
    "AppMutex", "CloseApplications:c=force|yes|no", "CloseApplicationsFilter", "CloseApplicationsFilterExcludes",
    "RestartApplications:b", "SetupMutex",
    // Compiler settings
    "ArchiveExtraction:c=auto|basic|enhanced/nopassword|enhanced|full", "MergeDuplicateFiles:b",
    "MissingMessagesWarning:b", "MissingRunOnceIdsWarning:b", "NotRecognizedMessagesWarning:b", "Output:b",
    "OutputBaseFilename", "OutputDir", "OutputManifestFile", "SourceDir", "TerminalServicesAware:b",
    "TimeStampRounding", "TimeStampsInUTC:b", "TouchDate", "TouchTime", "UsedUserAreasWarning:b",
    "UseSetupLdr:c=yes|no|x86|x64",
    // Compression
    "Compression", "CompressionThreads", "InternalCompressLevel", "LZMAAlgorithm", "LZMABlockSize",
    "LZMADictionarySize", "LZMAMatchFinder:c=HC|BT", "LZMANumBlockThreads", "LZMANumFastBytes",
    "LZMAUseSeparateProcess:c=yes|no|x86", "SolidCompression:b",
    // Disk spanning
    "DiskClusterSize", "DiskSliceSize", "DiskSpanning:b", "ReserveBytes", "SlicesPerDisk",
    // Installation pages
    "AlwaysShowComponentsList:b", "AlwaysShowDirOnReadyPage:b", "AlwaysShowGroupOnReadyPage:b",
    "DisableFinishedPage:b", "DisableReadyMemo:b", "DisableReadyPage:b", "DisableStartupPrompt:b",
    "DisableWelcomePage:b", "FlatComponentsList:b", "InfoAfterFile", "InfoBeforeFile",
    "LanguageDetectionMethod:c=uilanguage|locale|none", "LicenseFile", "ShowComponentSizes:b",
    "ShowLanguageDialog:c=yes|no|auto", "ShowTasksTreeLines:b", "UsePreviousLanguage:b", "UsePreviousSetupType",
    "UsePreviousTasks",
    // Security
    "ASLRCompatible:b", "DEPCompatible:b",
    "DisablePrecompiledFileVerifications:l=setup|setupcustomstyle|setupldr|is7z|isbunzip|isunzlib|islzma",
    "Encryption:c=yes|no|full", "EncryptionKeyDerivation", "Password", "RedirectionGuard:b", "SignedUninstaller:b",
    "SignedUninstallerDir", "SignTool:m", "SignToolMinimumTimeBetween", "SignToolRetryCount", "SignToolRetryDelay",
    "SignToolRunMinimized:b",
    // Start menu folder
    "AllowNoIcons:b", "AlwaysUsePersonalGroup:b", "AppendDefaultGroupName:b", "DefaultGroupName",
    "DisableProgramGroupPage:c=auto|yes|no", "UsePreviousGroup",
    // System requirements
    "ArchitecturesAllowed", "ArchitecturesInstallIn64BitMode", "MinVersion", "OnlyBelowVersion",
    "SetupArchitecture:c=x86|x64",
    // Uninstallation
    "AppComments", "AppContact", "AppId", "AppModifyPath", "AppPublisher", "AppPublisherURL", "AppReadmeFile",
    "AppSupportPhone", "AppSupportURL", "AppUpdatesURL", "CreateUninstallRegKey", "Uninstallable",
    "UninstallDisplayIcon", "UninstallDisplayName", "UninstallDisplaySize", "UninstallFilesDir",
    "UninstallLogging:b", "UninstallLogMode:c=append|new|overwrite", "UninstallRestartComputer:b",
    "UpdateUninstallLogAppName:b",
    // User information
    "DefaultUserInfoName", "DefaultUserInfoOrg", "DefaultUserInfoSerial", "UsePreviousUserInfo", "UserInfoPage:b",
    // Version information
    "AppCopyright", "VersionInfoCompany", "VersionInfoCopyright", "VersionInfoDescription",
    "VersionInfoOriginalFileName", "VersionInfoProductName", "VersionInfoProductTextVersion",
    "VersionInfoProductVersion", "VersionInfoTextVersion", "VersionInfoVersion",
    // Obsolete
    "BackColor:w", "BackColor2:w", "BackColorDirection:w", "BackSolid:w", "DontMergeDuplicateFiles:w",
    "UninstallIconFile:w", "UninstallStyle:w", "WindowResizable:w", "WindowShowCaption:w", "WindowStartMaximized:w",
    "WindowVisible:w", "WizardResizable:w", "ShowUndisplayableLanguages:w",
    "MessagesFile:e=[Setup] 段的 MessagesFile 指令已废弃，请改用 [Languages] 段",
};

// [LangOptions] names, written in the same encoding as the [Setup] list above.
const char *const kLangOptions[] = {
    "LanguageName", "LanguageID", "LanguageCodePage", "DialogFontName", "DialogFontSize", "DialogFontBaseScaleWidth",
    "DialogFontBaseScaleHeight", "WelcomeFontName", "WelcomeFontSize", "RightToLeft:b", "TitleFontName:w",
    "TitleFontSize:w", "CopyrightFontName:w", "CopyrightFontSize:w", "DialogFontStandardHeight:w",
};

// A parameter whose value is limited to the blank-separated names in choices.
struct RawValue {
    const char *section;
    const char *param;
    // Set only for the Attribs rows; the other rows have it false.
    bool list;
    const char *choices;
};

// Each row becomes a ValueRule with choices split on blanks; Registry Root lists each root bare
// and with a 32 and a 64 suffix.
const RawValue kValues[] = {
    {"Registry", "Root", false,
     "HKCU HKLM HKCR HKU HKCC HKA HKCU32 HKLM32 HKCR32 HKU32 HKCC32 HKA32 HKCU64 HKLM64 HKCR64 HKU64 HKCC64 HKA64"},
    {"Registry", "ValueType", false, "none string expandsz multisz dword qword binary"},
    {"InstallDelete", "Type", false, "files filesandordirs dirifempty"},
    {"UninstallDelete", "Type", false, "files filesandordirs dirifempty"},
    {"Files", "Attribs", true, "readonly hidden system notcontentindexed"},
    {"Dirs", "Attribs", true, "readonly hidden system notcontentindexed"},
    {"Files", "CopyMode", false, "normal onlyifdoesntexist alwaysoverwrite alwaysskipifsameorolder dontcopy"},
};

// Expands each row into a SectionRule: own parameters first, then the common group named by
// common, then the flags. Trace for Types: Name and Description, both required, then Languages,
// MinVersion, OnlyBelowVersion, Check and Flags from "f", and the single flag iscustom.
std::vector<SectionRule> buildSections()
{
    std::vector<SectionRule> out;
    for (const RawSection &raw : kSections) {
        SectionRule s;
        s.name = raw.name;
        s.form = raw.form;
        for (std::string p : splitBlanks(raw.params)) {
            ParamDef ps;
            // A trailing '!' marks the parameter required and is removed from its name.
            if (!p.empty() && p.back() == '!') {
                ps.required = true;
                p.pop_back();
            }
            ps.name = p;
            s.params.push_back(ps);
        }
        // Any code other than f, cf, all and noflags, "" included, leaves extra empty. Only all
        // and noflags add Tasks, BeforeInstall and AfterInstall, and of those two only noflags
        // leaves Flags out.
        std::string common = raw.common;
        std::string extra;
        if (common == "f")
            extra = std::string(kCommonBase) + " Flags";
        else if (common == "cf")
            extra = std::string(kCommonBase) + " Components Flags";
        else if (common == "all")
            extra = std::string(kCommonBase) + " Components Tasks BeforeInstall AfterInstall Flags";
        else if (common == "noflags")
            extra = std::string(kCommonBase) + " Components Tasks BeforeInstall AfterInstall";
        // Common parameters are never required.
        for (const std::string &p : splitBlanks(extra))
            s.params.push_back({p, false});
        // nullptr means the run flag set; only the section named Run also gets kRunOnlyFlags.
        if (raw.flags) {
            s.flags = splitBlanks(raw.flags);
        } else {
            s.flags = splitBlanks(kRunFlagsBoth);
            if (s.name == "Run")
                for (const std::string &f : splitBlanks(kRunOnlyFlags))
                    s.flags.push_back(f);
        }
        // Order follows kSections, so findSection meets the rows in that order.
        out.push_back(std::move(s));
    }
    return out;
}

// Decodes one directive entry. The text before ':' is the name; without ':' the whole text is the
// name and the kind keeps its default. Trace: "UseSetupLdr:c=yes|no|x86|x64" gives name
// UseSetupLdr, kind Choice and choices yes, no, x86, x64; "SignTool:m" gives kind Repeatable with
// no choices.
DirectiveDef parseDirective(const std::string &raw)
{
    DirectiveDef d;
    size_t colon = raw.find(':');
    d.name = raw.substr(0, colon);
    if (colon == std::string::npos)
        return d;
    std::string kind = raw.substr(colon + 1);
    // rest skips the kind letter and the '=' after it; it is empty for single-letter kinds such as
    // b, m and w.
    std::string rest = kind.size() > 2 ? kind.substr(2) : std::string();
    switch (kind[0]) {
    case 'b': d.kind = DirectiveKind::YesNo; break;
    // Choices are split only on '|', so enhanced/nopassword in ArchiveExtraction stays one choice.
    case 'c': d.kind = DirectiveKind::Choice; d.choices = split(rest, '|'); break;
    case 'l': d.kind = DirectiveKind::List; d.choices = split(rest, '|'); break;
    case 'm': d.kind = DirectiveKind::Repeatable; break;
    case 'w': d.kind = DirectiveKind::Obsolete; break;
    // A rejected directive keeps its message as the sole element of choices.
    case 'e': d.kind = DirectiveKind::Rejected; d.choices = {rest}; break;
    // An unknown letter leaves the kind at its default.
    default: break;
    }
    return d;
}

// N is taken from the array's type, so the length of a directive list is never written by hand.
template <size_t N>
std::vector<DirectiveDef> buildDirectives(const char *const (&raw)[N])
{
    std::vector<DirectiveDef> out;
    for (const char *r : raw)
        out.push_back(parseDirective(r));
    return out;
}

// A function-local static is built once, at the first call, and C++ makes that initialization safe
// across threads.
const std::vector<SectionRule> &sections()
{
    static const std::vector<SectionRule> s = buildSections();
    return s;
}

const std::vector<DirectiveDef> &setupDirectives()
{
    static const std::vector<DirectiveDef> d = buildDirectives(kSetupDirectives);
    return d;
}

const std::vector<DirectiveDef> &langOptions()
{
    static const std::vector<DirectiveDef> d = buildDirectives(kLangOptions);
    return d;
}

// The lambda runs once to fill the static; later calls return the same vector.
const std::vector<ValueRule> &valueRules()
{
    static const std::vector<ValueRule> v = [] {
        std::vector<ValueRule> out;
        for (const RawValue &r : kValues)
            out.push_back({r.section, r.param, r.list, splitBlanks(r.choices)});
        return out;
    }();
    return v;
}

// Linear, case-insensitive search; the first entry with the name wins.
const DirectiveDef *findIn(const std::vector<DirectiveDef> &list, std::string_view name)
{
    for (const DirectiveDef &d : list)
        if (iequals(d.name, name))
            return &d;
    return nullptr;
}

} // namespace

// Returns a pointer into the static section table, nullptr for an unknown name.
const SectionRule *findSection(std::string_view name)
{
    for (const SectionRule &s : sections())
        if (iequals(s.name, name))
            return &s;
    return nullptr;
}

// Searches the section's own parameters before the common ones, in the order buildSections added
// them.
const ParamDef *findParam(const SectionRule &section, std::string_view name)
{
    for (const ParamDef &p : section.params)
        if (iequals(p.name, name))
            return &p;
    return nullptr;
}

// True when flag is among the flags the section allows, compared without regard to case.
bool hasFlag(const SectionRule &section, std::string_view flag)
{
    for (const std::string &f : section.flags)
        if (iequals(f, flag))
            return true;
    return false;
}

const DirectiveDef *findSetupDirective(std::string_view name) { return findIn(setupDirectives(), name); }

const DirectiveDef *findLangOption(std::string_view name) { return findIn(langOptions(), name); }

// Section and parameter must both match, each without regard to case; nullptr when the parameter
// has no fixed choices.
const ValueRule *findValueRule(std::string_view section, std::string_view param)
{
    for (const ValueRule &v : valueRules())
        if (iequals(v.section, section) && iequals(v.param, param))
            return &v;
    return nullptr;
}

// Accepts yes, no, true and false in any case, and the digits 1 and 0.
bool isYesNo(std::string_view value)
{
    for (const char *v : {"yes", "no", "true", "false", "1", "0"})
        if (iequals(value, v))
            return true;
    return false;
}

// True only for yes, true and 1; any other text, invalid text included, gives false, so only
// isYesNo tells a real no from invalid text.
bool yesNoValue(std::string_view value)
{
    return iequals(value, "yes") || iequals(value, "true") || value == "1";
}

} // namespace checkc
