/*
 * Supplies the directive table the setup settings code works from, plus conversions between stored
 * texts and values. The page captions, the directive table and the colour names are static lists
 * built on the first call and returned by reference, so pointers into them, such as the one
 * FindSetting returns, stay valid. Captions and shown choice texts are kept untranslated and
 * looked up under the "TfrmSettings" context when used. StringToColor and ColorToString map
 * between TColor values and names or hexadecimal texts through the colour-name list.
 * SplitSettingLine, IndexOfSettingName and SetSettingValue read and rewrite Name=Value lines of a
 * section body, ignoring preprocessor lines and matching names without regard to case.
 */
#include "SettingsTable.h"

#include "InnoSectionListItem.h"

#include <QCoreApplication>

// QT_TRANSLATE_NOOP only marks the literal for extraction and yields it unchanged, so T(...) can
// be joined with adjacent literals, as the choice items are; the actual translation happens later
// through QCoreApplication::translate with the same context.
#define T(x) QT_TRANSLATE_NOOP("TfrmSettings", x)

namespace {

using enum TSettingKind;

// The order must match SettingsPageCaptions, because each table entry's Page is used as an index
// into that list: pgDisplay is 0 and pgVersionInfo is 12, so a page added here needs its caption
// at the same position.
enum TPage { pgDisplay, pgAppDetails, pgAppDir, pgCompiler, pgCompression, pgSpanning, pgWizardPages, pgLogFile,
             pgGroup, pgRequirements, pgUninstall, pgUserInfo, pgVersionInfo };

// Shared item list for the three-way choices; since no item contains "=", each one is shown and
// written as the same text.
const char *const CYesNoAuto = "yes|no|auto";

} // namespace

// Thirteen captions, one per TPage value, in the same order.
const QList<const char *> &SettingsPageCaptions()
{
    static const QList<const char *> pages = {
        T("显示会话"), T("应用程序详细信息"), T("应用程序目录"), T("编译器设置"), T("压缩"), T("磁盘生成"), T("安装页面"),
        T("日志文件"), T("程序组"),   T("系统需求"),         T("卸载"),         T("用户信息"),   T("版本信息"),
    };
    return pages;
}

// Names must stay unique when case is ignored, since FindSetting returns the first match.
const QList<TSettingDef> &SettingsTable()
{
    // Several of these are gone or renamed in current Inno Setup releases; stored scripts
    // still carry them, so the table keeps them as they are.
    static const QList<TSettingDef> table = {
        {pgDisplay, "WizardImageFile", Text, "compiler:wizmodernimage.bmp", T("向导大图像文件:"), nullptr, sfFile},
        {pgDisplay, "WizardSmallImageFile", Text, "compiler:wizmodernsmallimage.bmp", T("向导小图像文件:"), nullptr, sfFile},
        {pgDisplay, "WizardImageBackColor", Colour, "$00400000", T("向导图像背景色:")},
        {pgDisplay, "WizardImageStretch", Bool, "true", T("拉伸向导图像")},
        {pgDisplay, "WindowShowCaption", Bool, "true", T("显示背景窗口标题")},
        {pgDisplay, "WindowStartMaximized", Bool, "true", T("背景窗口启动时最大化")},
        {pgDisplay, "WindowResizable", Bool, "true", T("背景窗口可调整大小")},
        {pgDisplay, "WindowVisible", Bool, "false", T("显示背景窗口")},
        {pgDisplay, "BackColorDirection", Choice, "toptobottom", T("背景渐变方向:"),
         T("由上至下") "=toptobottom|" T("由左至右") "=lefttoright"},
        {pgDisplay, "BackColor", Colour, "clBlue", T("背景颜色:")},
        {pgDisplay, "BackColor2", Colour, "clBlack", T("背景颜色 2:")},
        {pgDisplay, "SetupIconFile", Text, "", T("安装程序图标文件:"), nullptr, sfFile},

        {pgAppDetails, "AppName", Text, "", T("应用程序名称:")},
        {pgAppDetails, "AppVerName", Text, "", T("应用程序名称和版本:")},
        {pgAppDetails, "AppCopyright", Text, "", T("版权:")},
        {pgAppDetails, "Password", Text, "", T("密码:")},
        {pgAppDetails, "AppMutex", Text, "", T("应用程序互斥量:")},
        {pgAppDetails, "ExtraDiskSpaceRequired", Number, "0", T("额外所需磁盘空间 (字节):")},
        {pgAppDetails, "TimeStampRounding", Number, "2", T("时间戳舍入 (秒):")},
        {pgAppDetails, "TouchDate", Text, "current", T("文件日期:")},
        {pgAppDetails, "TouchTime", Text, "current", T("文件时间:")},
        {pgAppDetails, "PrivilegesRequired", Choice, "admin", T("所需权限:"), "none|poweruser|admin"},
        {pgAppDetails, "RestartIfNeededByRun", Bool, "true", T("运行的程序需要时重新启动")},
        {pgAppDetails, "AllowCancelDuringInstall", Bool, "true", T("允许在安装过程中取消")},
        {pgAppDetails, "ChangesAssociations", Bool, "false", T("更改文件关联")},
        {pgAppDetails, "AlwaysRestart", Bool, "false", T("总是重新启动")},
        {pgAppDetails, "ChangesEnvironment", Bool, "false", T("更改环境变量")},
        {pgAppDetails, "TimeStampsInUTC", Bool, "false", T("时间戳使用 UTC")},

        {pgAppDir, "CreateAppDir", Bool, "true", T("创建应用程序目录")},
        {pgAppDir, "UsePreviousAppDir", Bool, "true", T("使用上次的应用程序目录")},
        {pgAppDir, "AllowUNCPath", Bool, "true", T("允许 UNC 路径")},
        {pgAppDir, "AppendDefaultDirName", Bool, "true", T("追加默认目录名")},
        {pgAppDir, "EnableDirDoesntExistWarning", Bool, "false", T("目录不存在时警告")},
        {pgAppDir, "AllowRootDirectory", Bool, "false", T("允许根目录")},
        {pgAppDir, "DefaultDirName", Text, "{pf}\\", T("默认目录名:"), nullptr, sfDirMenu},
        {pgAppDir, "DisableDirPage", Choice, "no", T("禁用目录页面:"), CYesNoAuto},
        {pgAppDir, "DirExistsWarning", Choice, "auto", T("目录已存在警告:"), CYesNoAuto},

        {pgCompiler, "UseSetupLdr", Bool, "true", T("使用安装程序加载器 (单个文件)")},
        {pgCompiler, "MergeDuplicateFiles", Bool, "true", T("合并重复的文件")},
        {pgCompiler, "Encryption", Bool, "false", T("加密")},
        {pgCompiler, "SetupLogging", Bool, "false", T("安装日志")},
        {pgCompiler, "OutputDir", Text, "", T("输出目录:"), nullptr, sfFolder},
        {pgCompiler, "SourceDir", Text, "", T("源目录:"), nullptr, sfFolder},
        {pgCompiler, "OutputBaseFilename", Text, "setup", T("输出文件名:")},
        {pgCompiler, "OutputManifestFile", Text, "", T("输出清单文件:"), nullptr, sfFile},
        {pgCompiler, "SignTool", Text, "", T("签名工具:")},
        {pgCompiler, "AppID", Text, "", T("应用程序 ID:"), nullptr, sfGenerate},

        {pgCompression, "SolidCompression", Bool, "false", T("固实压缩")},
        {pgCompression, "Compression", TSettingKind::Compression, "lzma/Max", T("压缩方法:")},
        {pgCompression, "InternalCompressLevel", Choice, "Normal", T("内部压缩级别:"), "Fast|Normal|Max|Ultra|Ultra64"},
        {pgCompression, "CompressionThreads", Text, "auto", T("压缩线程数:")},

        {pgSpanning, "DiskSpanning", Bool, "false", T("分卷生成磁盘")},
        {pgSpanning, "DiskClusterSize", Number, "512", T("磁盘簇大小:")},
        {pgSpanning, "ReserveBytes", Number, "0", T("保留字节数:")},
        {pgSpanning, "DiskSliceSize", Number, "1457664", T("磁盘分卷大小:"), nullptr, sfPresets},
        {pgSpanning, "SlicesPerDisk", Number, "1", T("每张磁盘分卷数:")},

        {pgWizardPages, "ShowLanguageDialog", Choice, "yes", T("显示语言对话框:"), CYesNoAuto},
        {pgWizardPages, "LanguageDetectionMethod", Choice, "uilanguage", T("语言检测方法:"), "uilanguage|locale|none"},
        {pgWizardPages, "DisableStartupPrompt", Bool, "true", T("禁用启动提示")},
        {pgWizardPages, "AlwaysShowComponentsList", Bool, "true", T("总是显示组件列表")},
        {pgWizardPages, "ShowComponentSizes", Bool, "true", T("显示组件大小")},
        {pgWizardPages, "FlatComponentsList", Bool, "true", T("平面组件列表")},
        {pgWizardPages, "UsePreviousSetupType", Bool, "true", T("使用上次的安装类型")},
        {pgWizardPages, "UsePreviousTasks", Bool, "true", T("使用上次的任务")},
        {pgWizardPages, "TerminalServicesAware", Bool, "true", T("支持终端服务")},
        {pgWizardPages, "DisableWelcomePage", Bool, "false", T("禁用欢迎页面")},
        {pgWizardPages, "DisableFinishedPage", Bool, "false", T("禁用完成页面")},
        {pgWizardPages, "ShowTasksTreeLines", Bool, "false", T("显示任务树线")},
        {pgWizardPages, "ShowUndisplayableLanguages", Bool, "false", T("显示无法显示的语言")},
        {pgWizardPages, "DisableReadyMemo", Bool, "false", T("禁用准备安装备忘")},
        {pgWizardPages, "DisableReadyPage", Bool, "false", T("禁用准备安装页面")},
        {pgWizardPages, "AlwaysShowDirOnReadyPage", Bool, "false", T("准备页面总是显示目录")},
        {pgWizardPages, "AlwaysShowGroupOnReadyPage", Bool, "false", T("准备页面总是显示程序组")},

        {pgLogFile, "LogFile", Text, "", T("日志文件:"), nullptr, sfFile | sfProgram},
        {pgLogFile, "LogFileOverwrite", Choice, "true", T("写入方式:"), T("覆盖") "=true|" T("追加") "=false",
         sfProgram | sfReadAsCheck},

        {pgGroup, "DisableProgramGroupPage", Choice, "no", T("禁用程序组页面:"), CYesNoAuto},
        {pgGroup, "UsePreviousGroup", Bool, "true", T("使用上次的程序组")},
        {pgGroup, "AppendDefaultGroupName", Bool, "true", T("追加默认程序组名")},
        {pgGroup, "AllowNoIcons", Bool, "false", T("允许不创建图标")},
        {pgGroup, "AlwaysUsePersonalGroup", Bool, "false", T("总是使用个人程序组")},
        {pgGroup, "DefaultGroupName", Text, "", T("默认程序组名:")},

        {pgRequirements, "MinVersion", Version, ",", T("最低版本:")},
        {pgRequirements, "OnlyBelowVersion", Version, ",", T("仅低于版本:")},
        {pgRequirements, "ArchitecturesAllowed", Text, "", T("允许的架构:")},
        {pgRequirements, "ArchitecturesInstallIn64BitMode", Text, "", T("以 64 位模式安装的架构:")},

        {pgUninstall, "Uninstallable", Bool, "true", T("可卸载")},
        {pgUninstall, "CreateUninstallRegKey", Bool, "true", T("创建卸载注册表键")},
        {pgUninstall, "UpdateUninstallLogAppName", Bool, "true", T("更新卸载日志中的应用程序名称")},
        {pgUninstall, "UninstallRestartComputer", Bool, "false", T("卸载后重新启动计算机")},
        {pgUninstall, "UninstallLogMode", Choice, "", T("卸载日志模式:"), "append|new|overwrite"},
        {pgUninstall, "UninstallFilesDir", Text, "", T("卸载文件目录:")},
        {pgUninstall, "UninstallDisplayName", Text, "", T("卸载显示名称:")},
        {pgUninstall, "AppPublisher", Text, "", T("发布者:")},
        {pgUninstall, "AppPublisherURL", Text, "", T("发布者网址:")},
        {pgUninstall, "AppSupportURL", Text, "", T("支持网址:")},
        {pgUninstall, "AppUpdatesURL", Text, "", T("更新网址:")},
        {pgUninstall, "AppVersion", Text, "", T("应用程序版本:")},
        {pgUninstall, "AppModifyPath", Text, "", T("修改程序路径:")},
        {pgUninstall, "AppComments", Text, "", T("备注:")},
        {pgUninstall, "AppContact", Text, "", T("联系人:")},
        {pgUninstall, "AppReadmeFile", Text, "", T("自述文件:")},
        {pgUninstall, "AppSupportPhone", Text, "", T("支持电话:")},
        {pgUninstall, "UninstallDisplayIcon", UninstallIcon, "", T("卸载显示图标:")},

        {pgUserInfo, "UserInfoPage", Bool, "false", T("显示用户信息页面")},
        {pgUserInfo, "UsePreviousUserInfo", Bool, "true", T("使用上次的用户信息")},
        {pgUserInfo, "DefaultUserInfoName", Text, "{sysuserinfoname}", T("默认用户名:")},
        {pgUserInfo, "DefaultUserInfoOrg", Text, "{sysuserinfoorg}", T("默认组织:")},
        {pgUserInfo, "DefaultUserInfoSerial", Text, "", T("默认序列号:")},

        {pgVersionInfo, "VersionInfoVersion", Text, "", T("文件版本:")},
        {pgVersionInfo, "VersionInfoCompany", Text, "", T("公司:")},
        {pgVersionInfo, "VersionInfoDescription", Text, "", T("描述:")},
        {pgVersionInfo, "VersionInfoTextVersion", Text, "", T("文本版本:")},
        {pgVersionInfo, "VersionInfoCopyright", Text, "", T("版权:")},
        {pgVersionInfo, "VersionInfoProductName", Text, "", T("产品名称:")},
        {pgVersionInfo, "VersionInfoProductVersion", Text, "", T("产品版本:")},
    };
    return table;
}

// A linear, case-insensitive scan that returns the first entry whose name matches, so "appid"
// finds the "AppID" entry; an unknown name gives nullptr.
const TSettingDef *FindSetting(QStringView AName)
{
    for (const TSettingDef &def : SettingsTable())
        if (AName.compare(QLatin1String(def.Name), Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

// Splits Items at "|" and each item at its first "=". The left part is the shown text, translated
// in the "TfrmSettings" context where T marked it, and the right part is the value written. So
// "shown=written" gives (translated "shown", "written"), "admin" gives ("admin", "admin"), and an
// entry without Items gives an empty list.
QList<QPair<QString, QString>> ChoiceItems(const TSettingDef &ADef)
{
    QList<QPair<QString, QString>> items;
    if (!ADef.Items)
        return items;
    for (const QString &item : QString::fromUtf8(ADef.Items).split(u'|')) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            items.append({item, item});
        else
            items.append({QCoreApplication::translate("TfrmSettings", item.left(eq).toUtf8().constData()), item.mid(eq + 1)});
    }
    return items;
}

const QList<TColorName> &ColorNames()
{
    // The standard colour names the compiler knows, in its order: the first name of a
    // value is the one written.
    static const QList<TColorName> names = {
        {"clBlack", 0x000000},         {"clMaroon", 0x000080},       {"clGreen", 0x008000},
        {"clOlive", 0x008080},         {"clNavy", 0x800000},         {"clPurple", 0x800080},
        {"clTeal", 0x808000},          {"clGray", 0x808080},         {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},           {"clLime", 0x00FF00},         {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},          {"clFuchsia", 0xFF00FF},      {"clAqua", 0xFFFF00},
        {"clLtGray", 0xC0C0C0},        {"clDkGray", 0x808080},       {"clWhite", 0xFFFFFF},
        {"clScrollBar", 0xFF000000},   {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
        {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004},  {"clWindow", 0xFF000005},
        {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},   {"clWindowText", 0xFF000008},
        {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
        {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F},     {"clBtnShadow", 0xFF000010},  {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012},     {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
        {"cl3DDkShadow", 0xFF000015},  {"cl3DLight", 0xFF000016},    {"clInfoText", 0xFF000017},
        {"clInfoBk", 0xFF000018},      {"clNone", 0x1FFFFFFF},
    };
    return names;
}

// Searches the names by value first, so 0x808080 comes back as "clGray" rather than "clDkGray". A
// value with no name becomes "$" and eight uppercase hex digits: 0x400000 gives "$00400000", which
// StringToColor reads back to the same value.
QString ColorToString(TColor AColor)
{
    for (const TColorName &n : ColorNames())
        if (n.Value == quint32(AColor))
            return QString::fromLatin1(n.Name);
    // rightJustified pads short hex numbers with leading zeros to eight digits; a 32-bit value
    // never needs more than eight, so nothing is cut.
    return u'$' + QString::number(quint32(AColor), 16).rightJustified(8, u'0').toUpper();
}

// Names are tried first, after trimming and ignoring case, so " clred " gives 0x0000FF. On failure
// AColor is left as it was and false is returned.
bool StringToColor(const QString &AText, TColor &AColor)
{
    const QString text = AText.trimmed();
    for (const TColorName &n : ColorNames())
        if (text.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            AColor = TColor(n.Value);
            return true;
        }
    bool ok = false;
    quint32 value = 0;
    if (text.startsWith(u'$')) {
        // A "$" text is taken as the value itself in hexadecimal, with no byte reordering.
        value = text.mid(1).toUInt(&ok, 16);
    } else if (text.startsWith(u'#') && text.size() == 7) {
        // Only "#" followed by exactly six characters is read as RRGGBB; its red and blue bytes
        // are swapped into the stored order, so "#112233" gives 0x332211. Any other "#" text falls
        // to the decimal branch and fails there.
        const quint32 rgb = text.mid(1).toUInt(&ok, 16);
        value = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    } else {
        // Decimal text is read as a signed int and reinterpreted as unsigned, so "-1" gives
        // 0xFFFFFFFF; anything toInt rejects leaves ok false.
        value = quint32(text.toInt(&ok));
    }
    if (ok)
        AColor = TColor(value);
    return ok;
}

// Splits at the first "=", so "A = b=c" gives name "A" and value "b=c". Lines without "=" and
// preprocessor lines return false and leave AName and AValue untouched.
bool SplitSettingLine(const QString &ALine, QString &AName, QString &AValue)
{
    const qsizetype eq = ALine.indexOf(u'=');
    if (eq < 0 || InnoIsPreprocessorLine(ALine))
        return false;
    AName = InnoTrimView(QStringView(ALine).left(eq)).toString();
    AValue = InnoTrimView(QStringView(ALine).mid(eq + 1)).toString();
    return true;
}

// Applies the same rules as SplitSettingLine to decide what counts as a setting line, so a
// preprocessor line containing the name never matches. AName is trimmed as well, and only the
// first match is reported.
int IndexOfSettingName(const QStringList &ALines, const QString &AName)
{
    const QStringView name = InnoTrimView(AName);
    for (int i = 0; i < ALines.size(); ++i) {
        const qsizetype eq = ALines[i].indexOf(u'=');
        if (eq >= 0 && !InnoIsPreprocessorLine(ALines[i]) && InnoTrimView(QStringView(ALines[i]).left(eq)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void SetSettingValue(QStringList &ALines, const QString &AName, const QString &AValue)
{
    const int index = IndexOfSettingName(ALines, AName);
    // A line break or NUL typed or pasted into a field would split or spoil the line.
    const QString value = InnoRemoveControlChars(AValue);
    // Because control characters are dropped first, a value made only of them is also empty and
    // removes the line instead of writing "Name=". Only the first line with that name is removed;
    // later duplicates stay.
    if (value.isEmpty()) {
        if (index >= 0)
            ALines.removeAt(index);
        return;
    }
    // The name is written as passed in, so an existing line's own spelling, such as "appname", is
    // replaced by AName's.
    const QString line = AName + u'=' + value;
    if (index >= 0) {
        // The line keeps its indentation (directives under #if often have one).
        const QString &old = ALines[index];
        // The kept prefix is exactly the part InnoTrimLeftView strips, so "  AppName=Old" becomes
        // "  AppName=New".
        ALines[index] = old.left(old.size() - InnoTrimLeftView(old).size()) + line;
        return;
    }
    // Steps back over trailing blank lines. For ["A=1", "", ""], at ends as 1 and the new line
    // goes between "A=1" and the blanks; an empty list, or one holding only blank lines, gets the
    // new line at index 0.
    int at = int(ALines.size());
    while (at > 0 && ALines[at - 1].trimmed().isEmpty())
        --at;
    ALines.insert(at, line);
}
