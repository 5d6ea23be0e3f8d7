/*
 * Holds the script language's vocabulary as static tables and checks values against it. Raw tables
 * of sections, parameters, flags, [Setup] and [LangOptions] directives, constants and preprocessor
 * items are expanded once, on first call, into the vectors the public accessors return. The find
 * functions search those vectors without regard to letter case. Directive rows encode their value
 * rules in short strings (ranges, choice groups, marks), which parseDirective turns into fields.
 * checkDirectiveValue then combines those fields with the number, colour, version and expression
 * parsers, and answers an empty string for an accepted value or a message for a refused one.
 */
#include "InnoLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_set>

namespace inno {

namespace {

// Splits s at every sep and drops empty pieces: "a||b" gives {"a","b"}, a trailing separator adds
// nothing, and an empty s gives no pieces. Callers that must refuse a leading or trailing
// separator test the ends of the text themselves.
std::vector<std::string> splitOn(std::string_view s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The loop runs while start <= size so that the last piece, which has no separator after it,
    // is still taken; start then moves past the end and the loop stops.
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string_view::npos)
            end = s.size();
        if (end > start)
            out.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Splits s into runs of bytes above the space code. Blanks, tabs and other control bytes separate
// words, and any run of them counts as one break. The flat name lists, such as kConstantParams and
// the rule choice strings, are read this way.
std::vector<std::string> words(std::string_view s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
            ++i;
        size_t start = i;
        while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ')
            ++i;
        if (i > start)
            out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// Returns a copy with each byte passed through std::tolower. It is used where names are compared
// or stored without regard to letter case, such as the support-function set.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ---------------------------------------------------------------- sections

struct RawItem {
    // A parameter name in a section table may end in "!" to mark it required; buildSections strips
    // the marker. Flag names and the common parameter names carry no marker.
    const char *name;
    const char *description;
};

// One section as written in the table, before buildSections adds the common parameters, the
// constants marks and the run flags.
struct RawSection {
    const char *name;
    SectionForm form;
    const char *description;
    const char *common; // "" none, "f" base+Flags, "cf" +Components, "all", "noflags"
    std::vector<RawItem> params; // "Name!" marks a required parameter
    // The section's own flags come first. For Run and UninstallRun, whose own lists are empty,
    // buildSections supplies the run flags.
    std::vector<RawItem> flags;
};

// The parameters that many sections share. buildSections copies them in the order of the name list
// it asks for, not in this order, and always as optional.
const std::vector<RawItem> kCommonParams = {
    {"Languages", "只对这些语言处理该条目"},
    {"MinVersion", "处理该条目所需的最低 Windows 版本"},
    {"OnlyBelowVersion", "从此 Windows 版本起不再处理该条目"},
    {"Check", "返回 Boolean 的 [Code] 函数，决定是否处理该条目"},
    {"Components", "只在选中这些组件时处理"},
    {"Tasks", "只在选中这些任务时处理"},
    {"BeforeInstall", "处理该条目之前调用的 [Code] 过程"},
    {"AfterInstall", "处理该条目之后调用的 [Code] 过程"},
    {"Flags", "标志，以空格分隔"},
};

// The flags both [Run] and [UninstallRun] take; buildSections appends them to each of the two.
const std::vector<RawItem> kRunFlags = {
    {"32bit", "以 32 位方式运行"},
    {"64bit", "以 64 位方式运行"},
    {"dontlogparameters", "日志中不记录参数"},
    {"hidewizard", "运行时隐藏向导窗口"},
    {"logoutput", "把程序输出写入日志"},
    {"nowait", "不等待程序结束"},
    {"runascurrentuser", "以当前用户身份运行"},
    {"runhidden", "隐藏窗口运行"},
    {"runmaximized", "最大化运行"},
    {"runminimized", "最小化运行"},
    {"shellexec", "通过 ShellExecute 打开（文档、网址）"},
    {"skipifdoesntexist", "文件不存在时跳过"},
    {"waituntilidle", "等待程序进入空闲"},
    {"waituntilterminated", "等待程序结束（默认）"},
};

// The flags only [Run] takes; they are appended after kRunFlags.
const std::vector<RawItem> kRunOnlyFlags = {
    {"postinstall", "在完成页上以复选框提供"},
    {"runasoriginaluser", "以启动安装的用户身份运行"},
    {"showcheckbox", "显示复选框（旧名）"},
    {"skipifnotsilent", "非静默安装时跳过"},
    {"skipifsilent", "静默安装时跳过"},
    {"unchecked", "复选框默认不选中"},
};

// Built once on first call. The order of this table is the order sections() returns. Each row
// gives the name, form, description, common-parameter code, own parameters and own flags.
const std::vector<RawSection> &rawSections()
{
    static const std::vector<RawSection> s = {
        {"Setup", SectionForm::Directives, "全局设置", "", {}, {}},
        {"Types", SectionForm::Entries, "组件页上的安装类型", "f",
         {{"Name!", "类型的内部名称"}, {"Description!", "显示的说明"}},
         {{"iscustom", "自定义类型（最多一个）"}}},
        {"Components", SectionForm::Entries, "可选择的组件", "f",
         {{"Name!", "组件的内部名称，可用 \\ 分级"},
          {"Description!", "显示的说明"},
          {"Types", "包含该组件的安装类型"},
          {"ExtraDiskSpaceRequired", "额外需要的磁盘空间（字节）"}},
         {{"checkablealone", "可单独选中"},
          {"dontinheritcheck", "不随父组件选中"},
          {"exclusive", "与同级组件互斥"},
          {"fixed", "不能取消选中"},
          {"restart", "安装后需要重启"},
          {"disablenouninstallwarning", "取消选中时不警告无法卸载"}}},
        {"Tasks", SectionForm::Entries, "可选任务（复选框或单选按钮）", "cf",
         {{"Name!", "任务的内部名称，可用 \\ 分级"},
          {"Description!", "显示的说明"},
          {"GroupDescription", "分组标题"}},
         {{"checkablealone", "可单独选中"},
          {"checkedonce", "只在第一次安装时默认选中"},
          {"dontinheritcheck", "不随父任务选中"},
          {"exclusive", "与同级任务互斥（单选）"},
          {"restart", "安装后需要重启"},
          {"unchecked", "默认不选中"}}},
        {"Dirs", SectionForm::Entries, "要创建的文件夹", "all",
         {{"Name!", "文件夹路径"}, {"Attribs", "属性"}, {"Permissions", "访问权限"}},
         {{"deleteafterinstall", "安装结束后删除"},
          {"setntfscompression", "开启 NTFS 压缩"},
          {"uninsalwaysuninstall", "卸载时总是删除（若为空）"},
          {"uninsneveruninstall", "卸载时不删除"},
          {"unsetntfscompression", "关闭 NTFS 压缩"}}},
        {"Files", SectionForm::Entries, "要安装的文件", "all",
         {{"Source!", "源文件，可含通配符"},
          {"DestDir!", "目标文件夹"},
          {"DestName", "目标文件名"},
          {"Excludes", "排除的文件模式，以逗号分隔"},
          {"ExternalSize", "外部文件的大小（字节）"},
          {"Attribs", "属性"},
          {"Permissions", "访问权限"},
          {"FontInstall", "字体的显示名称"},
          {"StrongAssemblyName", "强名称程序集名"},
          {"ISSigAllowedKeys", "允许的 .issig 密钥"},
          {"Hash", "文件的 SHA-256"},
          {"ExtractArchivePassword", "解压压缩包的密码"},
          {"DownloadISSigSource", "下载 .issig 的地址"},
          {"DownloadUserName", "下载用户名"},
          {"DownloadPassword", "下载密码"},
          {"CopyMode", "已废弃，请用标志"}},
         {{"32bit", "以 32 位方式处理"},
          {"64bit", "以 64 位方式处理"},
          {"allowunsafefiles", "允许安装系统文件"},
          {"comparetimestamp", "比较时间戳"},
          {"confirmoverwrite", "覆盖前询问"},
          {"createallsubdirs", "也创建空子文件夹"},
          {"deleteafterinstall", "安装结束后删除"},
          {"dontcopy", "不复制（只在 [Code] 中使用）"},
          {"dontverifychecksum", "不校验"},
          {"download", "安装时下载"},
          {"external", "源文件在安装时从外部取得"},
          {"extractarchive", "安装时解压压缩包"},
          {"fontisnttruetype", "不是 TrueType 字体"},
          {"gacinstall", "安装到全局程序集缓存"},
          {"ignoreversion", "忽略版本信息，总是覆盖"},
          {"issigverify", "校验 .issig 签名"},
          {"isreadme", "自述文件"},
          {"nocompression", "不压缩"},
          {"noencryption", "不加密"},
          {"notimestamp", "不保留时间戳"},
          {"noregerror", "注册失败时不报错"},
          {"onlyifdestfileexists", "仅当目标已存在时安装"},
          {"onlyifdoesntexist", "仅当目标不存在时安装"},
          {"overwritereadonly", "覆盖只读文件"},
          {"promptifolder", "目标较新时询问"},
          {"recursesubdirs", "包含子文件夹"},
          {"regserver", "注册 COM 服务器"},
          {"regtypelib", "注册类型库"},
          {"replacesameversion", "同版本也替换"},
          {"restartreplace", "重启后替换正在使用的文件"},
          {"setntfscompression", "开启 NTFS 压缩"},
          {"sharedfile", "共享文件（引用计数）"},
          {"sign", "签名"},
          {"signcheck", "检查已签名"},
          {"signonce", "只签名一次"},
          {"skipifsourcedoesntexist", "源文件不存在时跳过"},
          {"solidbreak", "在此开始新的固实块"},
          {"sortfilesbyextension", "按扩展名排序压缩"},
          {"sortfilesbyname", "按名称排序压缩"},
          {"touch", "设置为 TouchDate/TouchTime"},
          {"uninsnosharedfileprompt", "卸载共享文件时不询问"},
          {"uninsremovereadonly", "卸载时去掉只读属性"},
          {"uninsrestartdelete", "卸载时重启后删除"},
          {"uninsneveruninstall", "卸载时不删除"},
          {"unsetntfscompression", "关闭 NTFS 压缩"}}},
        {"Icons", SectionForm::Entries, "要创建的快捷方式", "all",
         {{"Name!", "快捷方式的路径和名称"},
          {"Filename!", "目标程序或文件"},
          {"Parameters", "命令行参数"},
          {"WorkingDir", "工作文件夹"},
          {"HotKey", "快捷键"},
          {"Comment", "说明"},
          {"IconFilename", "图标文件"},
          {"IconIndex", "图标序号"},
          {"AppUserModelID", "AppUserModelID"},
          {"AppUserModelToastActivatorCLSID", "通知激活器 CLSID"}},
         {{"closeonexit", "程序结束后关闭窗口"},
          {"createonlyiffileexists", "目标存在时才创建"},
          {"dontcloseonexit", "程序结束后不关闭窗口"},
          {"excludefromshowinnewinstall", "不标为新安装"},
          {"preventpinning", "禁止固定到开始菜单"},
          {"runmaximized", "最大化运行"},
          {"runminimized", "最小化运行"},
          {"uninsneveruninstall", "卸载时不删除"},
          {"useapppaths", "在 App Paths 中查找"}}},
        {"INI", SectionForm::Entries, "要写入的 .ini 项", "all",
         {{"Filename!", ".ini 文件"}, {"Section!", "节名"}, {"Key", "键名"}, {"String", "值"}},
         {{"createkeyifdoesntexist", "键不存在时才写入"},
          {"uninsdeleteentry", "卸载时删除该键"},
          {"uninsdeletesection", "卸载时删除整节"},
          {"uninsdeletesectionifempty", "卸载时删除空节"}}},
        {"InstallDelete", SectionForm::Entries, "安装开始时删除的文件或文件夹", "noflags",
         {{"Type!", "files、filesandordirs 或 dirifempty"}, {"Name!", "路径，可含通配符"}}, {}},
        {"UninstallDelete", SectionForm::Entries, "卸载结束时删除的文件或文件夹", "noflags",
         {{"Type!", "files、filesandordirs 或 dirifempty"}, {"Name!", "路径，可含通配符"}}, {}},
        {"Languages", SectionForm::Entries, "提供的语言及其消息文件", "",
         {{"Name!", "语言的内部名称"},
          {"MessagesFile!", "消息文件（.isl），可用逗号分隔多个"},
          {"LicenseFile", "该语言的许可协议"},
          {"InfoBeforeFile", "该语言的安装前信息"},
          {"InfoAfterFile", "该语言的安装后信息"}},
         {}},
        {"Messages", SectionForm::Directives, "覆盖标准消息", "", {}, {}},
        {"CustomMessages", SectionForm::Directives, "供 {cm:...} 使用的自定义消息", "", {}, {}},
        {"LangOptions", SectionForm::Directives, "各语言的字体和编号", "", {}, {}},
        {"Registry", SectionForm::Entries, "要创建或删除的注册表项和值", "all",
         {{"Root!", "根键"},
          {"Subkey!", "子键"},
          {"ValueType", "值的类型"},
          {"ValueName", "值的名称"},
          {"ValueData", "值的数据"},
          {"Permissions", "访问权限"}},
         {{"createvalueifdoesntexist", "值不存在时才创建"},
          {"deletekey", "先删除整个键"},
          {"deletevalue", "先删除该值"},
          {"dontcreatekey", "键不存在时不创建"},
          {"noerror", "失败时不报错"},
          {"preservestringtype", "保留原有字符串类型"},
          {"uninsclearvalue", "卸载时清空该值"},
          {"uninsdeletekey", "卸载时删除整个键"},
          {"uninsdeletekeyifempty", "卸载时删除空键"},
          {"uninsdeletevalue", "卸载时删除该值"}}},
        {"Run", SectionForm::Entries, "安装结束前运行的程序", "all",
         {{"Filename!", "程序、文档或网址"},
          {"Description", "完成页上的说明"},
          {"Parameters", "命令行参数"},
          {"WorkingDir", "工作文件夹"},
          {"StatusMsg", "运行时显示的状态"},
          {"Verb", "ShellExecute 动词（需要 shellexec）"},
          {"OnLog", "接收输出行的 [Code] 过程"}},
         {}},
        {"UninstallRun", SectionForm::Entries, "卸载开始时运行的程序", "all",
         {{"Filename!", "程序、文档或网址"},
          {"Parameters", "命令行参数"},
          {"WorkingDir", "工作文件夹"},
          {"StatusMsg", "运行时显示的状态"},
          {"RunOnceId", "只运行一次的标识"},
          {"Verb", "ShellExecute 动词（需要 shellexec）"}},
         {}},
        {"ISSigKeys", SectionForm::Entries, "校验 .issig 签名的密钥", "",
         {{"Name!", "密钥名称"},
          {"Group", "分组"},
          {"KeyID", "密钥编号"},
          {"KeyFile", "密钥文件"},
          {"PublicX", "公钥 X"},
          {"PublicY", "公钥 Y"},
          {"RuntimeID", "运行时标识"}},
         {}},
        {"Code", SectionForm::Code, "Pascal 脚本", "", {}, {}},
    };
    return s;
}

// Parameters whose {constants} the compiler checks ([UninstallRun] as [Run],
// [UninstallDelete] as [InstallDelete]).
constexpr const char *kConstantParams =
    "Types.Description Components.Description Tasks.Description Tasks.GroupDescription Dirs.Name "
    "Files.Source Files.DestDir Files.DestName Files.DownloadISSigSource Files.DownloadUserName "
    "Files.DownloadPassword Files.ExtractArchivePassword Icons.Name Icons.Filename Icons.Parameters "
    "Icons.WorkingDir Icons.IconFilename Icons.Comment Icons.AppUserModelID INI.Filename INI.Section INI.Key "
    "INI.String Registry.Subkey Registry.ValueName Registry.ValueData InstallDelete.Name Run.Filename "
    "Run.Parameters Run.WorkingDir Run.RunOnceId Run.Description Run.StatusMsg Run.Verb";

// Expands each RawSection into a Section in fixed steps: own parameters (with the required marker
// taken off), then the common parameters chosen by the code, then own flags, then the constants
// marks, then the run flags. The constants loop can only mark parameters already present in
// s.params when it runs.
std::vector<Section> buildSections()
{
    std::vector<Section> out;
    for (const RawSection &raw : rawSections()) {
        Section s;
        s.name = raw.name;
        s.form = raw.form;
        s.description = raw.description;
        for (const RawItem &p : raw.params) {
            std::string name = p.name;
            // Example: "Name!" becomes Name with required true, and "Types" stays Types with
            // required false. The empty test keeps back() from being called on an empty name.
            bool required = !name.empty() && name.back() == '!';
            if (required)
                name.pop_back();
            s.params.push_back({name, required, p.description});
        }
        std::string common = raw.common;
        // For each requested name, searches kCommonParams without letter case and appends the
        // match, so the appended order follows the list passed in.
        auto addCommon = [&](std::initializer_list<const char *> names) {
            for (const char *n : names)
                for (const RawItem &c : kCommonParams)
                    if (iequals(c.name, n))
                        s.params.push_back({c.name, false, c.description});
        };
        // The code picks the common set. "f" gives Languages, MinVersion, OnlyBelowVersion, Check
        // and Flags, and "cf" adds Components before Flags. "all" and "noflags" give the eight
        // listed here. An empty code, as for [Setup], [Languages] and [Code], gives none.
        if (common == "f")
            addCommon({"Languages", "MinVersion", "OnlyBelowVersion", "Check", "Flags"});
        else if (common == "cf")
            addCommon({"Languages", "MinVersion", "OnlyBelowVersion", "Check", "Components", "Flags"});
        else if (common == "all" || common == "noflags")
            addCommon({"Languages", "MinVersion", "OnlyBelowVersion", "Check", "Components", "Tasks",
                       "BeforeInstall", "AfterInstall"});
        // Flags is appended last and only for "all". [InstallDelete] and [UninstallDelete], marked
        // "noflags", therefore get the eight common parameters but no Flags parameter.
        if (common == "all")
            addCommon({"Flags"});
        for (const RawItem &f : raw.flags)
            s.flags.push_back({f.name, f.description});
        // Each "Section.Param" word of kConstantParams marks that parameter as taking constants.
        // [UninstallRun] also takes the Run words and [UninstallDelete] the InstallDelete words.
        // "Run.Filename" marks Filename in both run sections, while "Run.Description" finds no
        // Description in [UninstallRun] and marks nothing there.
        for (const std::string &qualified : words(kConstantParams)) {
            size_t dot = qualified.find('.');
            // compare(0, dot, name) is equal only when the text before the dot is exactly the
            // section name, letter case included, so "INI.Key" marks nothing in [Icons].
            if (qualified.compare(0, dot, s.name) != 0 && !(s.name == "UninstallRun" && qualified.compare(0, dot, "Run") == 0)
                && !(s.name == "UninstallDelete" && qualified.compare(0, dot, "InstallDelete") == 0))
                continue;
            for (Parameter &p : s.params)
                if (p.name == qualified.substr(dot + 1))
                    p.constants = true;
        }
        // The run flags go after the section's own flags. [Run] gets kRunFlags and then
        // kRunOnlyFlags, [UninstallRun] only kRunFlags, so postinstall is found in [Run] but not
        // in [UninstallRun].
        if (s.name == "Run" || s.name == "UninstallRun") {
            for (const RawItem &f : kRunFlags)
                s.flags.push_back({f.name, f.description});
            if (s.name == "Run")
                for (const RawItem &f : kRunOnlyFlags)
                    s.flags.push_back({f.name, f.description});
        }
        out.push_back(std::move(s));
    }
    return out;
}

// -------------------------------------------------------------- directives

// arg: Choice/List "a|b" (List: "a=0|b=0" puts both in group 0),
// Integer "min..max" optionally "|word|word"; marks: C constants,
// O obsolete, R repeatable, "!message" refused.
struct RawDirective {
    const char *name;
    ValueKind kind;
    // Parsed by parseDirective. For Integer, "1..64|auto" gives min 1, max 64 and the extra word
    // auto. For List, "light=1|dark=1" puts both words in group 1.
    const char *arg;
    const char *defaultValue;
    const char *description;
    // A leading "!" makes the rest of the string the refusal text. Otherwise each of C, O and R
    // anywhere in the string sets its own flag.
    const char *marks;
};

using K = ValueKind;

// The [Setup] directives, grouped by topic for reading only; setupDirectives() keeps this order.
// Each row is name, kind, value rule, default, description and marks. The MessagesFile row carries
// a refusal text instead of marks.
const RawDirective kSetup[] = {
    // Appearance
    {"DefaultDialogFontName", K::Text, "", "Segoe UI", "向导使用的字体", ""},
    {"SetupIconFile", K::Text, "", "", "安装程序的图标（.ico）", ""},
    {"WizardBackColor", K::Colour, "", "none", "向导背景颜色", ""},
    {"WizardBackColorDynamicDark", K::Colour, "", "", "深色模式下的向导背景颜色", ""},
    {"WizardBackImageFile", K::Text, "", "", "向导背景图片", ""},
    {"WizardBackImageFileDynamicDark", K::Text, "", "", "深色模式下的向导背景图片", ""},
    {"WizardBackImageOpacity", K::Integer, "0..255", "255", "背景图片的不透明度", ""},
    {"WizardImageAlphaFormat", K::Choice, "none|defined|premultiplied", "none", "向导图片的透明通道格式", ""},
    {"WizardImageBackColor", K::Colour, "", "", "向导大图片的背景颜色", ""},
    {"WizardImageBackColorDynamicDark", K::Colour, "", "#2e3a3f", "深色模式下大图片的背景颜色", ""},
    {"WizardImageFile", K::Text, "", "", "向导左侧的大图片", ""},
    {"WizardImageFileDynamicDark", K::Text, "", "", "深色模式下的大图片", ""},
    {"WizardImageOpacity", K::Integer, "0..255", "255", "向导图片的不透明度", ""},
    {"WizardImageStretch", K::YesNo, "", "yes", "拉伸向导图片", ""},
    {"WizardKeepAspectRatio", K::YesNo, "", "yes", "保持图片比例", ""},
    {"WizardSizePercent", K::Percentages, "100..150", "120,120", "向导窗口大小（百分比）", ""},
    {"WizardSmallImageBackColor", K::Colour, "", "", "向导小图片的背景颜色", ""},
    {"WizardSmallImageBackColorDynamicDark", K::Colour, "", "none", "深色模式下小图片的背景颜色", ""},
    {"WizardSmallImageFile", K::Text, "", "", "向导右上角的小图片", ""},
    {"WizardSmallImageFileDynamicDark", K::Text, "", "", "深色模式下的小图片", ""},
    {"WizardStyle", K::List,
     "classic=0|modern=0|light=1|dark=1|dynamic=1|excludelightbuttons=2|excludelightcontrols=2|hidebevels=3|"
     "includetitlebar=4|polar=5|slate=5|stellar=5|windows11=5|zircon=5",
     "classic", "向导风格", ""},
    {"WizardStyleFile", K::Text, "", "", "向导的 .vsf 样式文件", ""},
    {"WizardStyleFileDynamicDark", K::Text, "", "", "深色模式下的样式文件", ""},
    // Application details
    {"AllowCancelDuringInstall", K::YesNo, "", "yes", "安装过程中允许取消", ""},
    {"AlwaysRestart", K::YesNo, "", "no", "安装后总是要求重启", ""},
    {"AppName", K::NonEmpty, "", "", "应用程序名称（必需）", "C"},
    {"AppVerName", K::NonEmpty, "", "", "带版本的应用程序名称", "C"},
    {"AppVersion", K::Text, "", "", "应用程序版本", "C"},
    {"ChangesAssociations", K::YesNoOrCode, "", "no", "安装会改变文件关联", ""},
    {"ChangesEnvironment", K::YesNoOrCode, "", "no", "安装会改变环境变量", ""},
    {"ExtraDiskSpaceRequired", K::Size, "", "0", "额外需要的磁盘空间（字节）", ""},
    {"PrivilegesRequired", K::Choice, "admin|lowest|none|poweruser", "admin", "需要的权限", ""},
    {"PrivilegesRequiredOverridesAllowed", K::List, "commandline|dialog", "", "允许用户改变权限的方式", ""},
    {"RestartIfNeededByRun", K::YesNo, "", "yes", "[Run] 程序需要时重启", ""},
    {"SetupLogging", K::YesNo, "", "no", "写安装日志", ""},
    {"UsePreviousPrivileges", K::YesNo, "", "yes", "沿用上次的权限模式", ""},
    // Application directory
    {"AllowNetworkDrive", K::YesNo, "", "yes", "允许安装到网络驱动器", ""},
    {"AllowRootDirectory", K::YesNo, "", "no", "允许安装到根文件夹", ""},
    {"AllowUNCPath", K::YesNo, "", "yes", "允许 UNC 路径", ""},
    {"AppendDefaultDirName", K::YesNo, "", "yes", "浏览时追加默认文件夹名", ""},
    {"CreateAppDir", K::YesNo, "", "yes", "创建应用程序文件夹", ""},
    {"DefaultDirName", K::Text, "", "", "默认安装文件夹（必需）", "C"},
    {"DirExistsWarning", K::Choice, "auto|yes|no", "auto", "文件夹已存在时警告", ""},
    {"DisableDirPage", K::Choice, "auto|yes|no", "auto", "不显示选择文件夹页", ""},
    {"EnableDirDoesntExistWarning", K::YesNo, "", "no", "文件夹不存在时警告", ""},
    {"UsePreviousAppDir", K::YesNoOrCode, "", "yes", "沿用上次的安装文件夹", ""},
    // Applications in use
    {"AppMutex", K::Text, "", "", "应用程序的互斥体名称", "C"},
    {"CloseApplications", K::Choice, "force|yes|no", "yes", "关闭正在使用文件的程序", ""},
    {"CloseApplicationsFilter", K::NonEmpty, "", "*.exe,*.dll,*.chm", "检查是否被占用的文件", ""},
    {"CloseApplicationsFilterExcludes", K::NonEmpty, "", "", "不检查的文件", ""},
    {"RestartApplications", K::YesNo, "", "yes", "安装后重新启动关闭的程序", ""},
    {"SetupMutex", K::Text, "", "", "安装程序的互斥体名称", "C"},
    // Compiler settings
    {"ArchiveExtraction", K::Choice, "auto|basic|enhanced/nopassword|enhanced|full", "auto", "压缩包解压支持", ""},
    {"MergeDuplicateFiles", K::YesNo, "", "yes", "合并重复的源文件", ""},
    {"MissingMessagesWarning", K::YesNo, "", "yes", "缺少消息时警告", ""},
    {"MissingRunOnceIdsWarning", K::YesNo, "", "yes", "缺少 RunOnceId 时警告", ""},
    {"NotRecognizedMessagesWarning", K::YesNo, "", "yes", "无法识别的消息时警告", ""},
    {"Output", K::YesNo, "", "yes", "生成安装程序（no = 只检查）", ""},
    {"OutputBaseFilename", K::Text, "", "mysetup", "输出文件的基本名称", ""},
    {"OutputDir", K::Text, "", "Output", "输出文件夹", ""},
    {"OutputManifestFile", K::Text, "", "", "清单文件", ""},
    {"SourceDir", K::NonEmpty, "", "", "源文件的基准文件夹", ""},
    {"TerminalServicesAware", K::YesNo, "", "yes", "支持终端服务", ""},
    {"TimeStampRounding", K::Integer, "0..60", "2", "时间戳比较的舍入秒数", ""},
    {"TimeStampsInUTC", K::YesNo, "", "yes", "时间戳使用 UTC", ""},
    {"TouchDate", K::TouchDate, "", "current", "touch 标志使用的日期", ""},
    {"TouchTime", K::TouchTime, "", "current", "touch 标志使用的时间", ""},
    {"UsedUserAreasWarning", K::YesNo, "", "yes", "使用用户区域时警告", ""},
    {"UseSetupLdr", K::Choice, "yes|no|x86|x64", "", "使用安装加载器", ""},
    // Compression
    {"Compression", K::Compression, "", "lzma2/max", "压缩方式", ""},
    {"CompressionThreads", K::Integer, "1..64|auto", "auto", "压缩线程数", ""},
    {"InternalCompressLevel", K::CompressLevel, "", "normal", "内部结构的压缩级别", ""},
    {"LZMAAlgorithm", K::Integer, "0..1", "", "LZMA 算法", ""},
    {"LZMABlockSize", K::Integer, "1024..262144", "", "LZMA 块大小（KB）", ""},
    {"LZMADictionarySize", K::Integer, "4..3932160", "", "LZMA 字典大小（KB）", ""},
    {"LZMAMatchFinder", K::Choice, "HC|BT", "", "LZMA 匹配查找器", ""},
    {"LZMANumBlockThreads", K::Integer, "1..256", "1", "LZMA 块线程数", ""},
    {"LZMANumFastBytes", K::Integer, "5..273", "", "LZMA 快速字节数", ""},
    {"LZMAUseSeparateProcess", K::Choice, "yes|no|x86", "no", "在单独进程中压缩", ""},
    {"SolidCompression", K::YesNo, "", "no", "固实压缩", ""},
    // Disk spanning
    {"DiskClusterSize", K::Integer, "1..32768", "512", "磁盘簇大小", ""},
    {"DiskSliceSize", K::Integer, "262144..9223372036800000000|max", "2100000000", "每个分卷的最大字节数", ""},
    {"DiskSpanning", K::YesNo, "", "no", "分卷", ""},
    {"ReserveBytes", K::Integer, "0..9223372036854775807", "0", "第一卷保留的字节数", ""},
    {"SlicesPerDisk", K::Integer, "1..26", "1", "每张盘的分卷数", ""},
    // Installation pages
    {"AlwaysShowComponentsList", K::YesNo, "", "yes", "总是显示组件列表", ""},
    {"AlwaysShowDirOnReadyPage", K::YesNo, "", "no", "准备页总是显示文件夹", ""},
    {"AlwaysShowGroupOnReadyPage", K::YesNo, "", "no", "准备页总是显示程序组", ""},
    {"DisableFinishedPage", K::YesNo, "", "no", "不显示完成页", ""},
    {"DisableReadyMemo", K::YesNo, "", "no", "准备页不显示摘要", ""},
    {"DisableReadyPage", K::YesNo, "", "no", "不显示准备页", ""},
    {"DisableStartupPrompt", K::YesNo, "", "yes", "不显示启动提示", ""},
    {"DisableWelcomePage", K::YesNo, "", "yes", "不显示欢迎页", ""},
    {"FlatComponentsList", K::YesNo, "", "yes", "平面组件列表", ""},
    {"InfoAfterFile", K::Text, "", "", "安装后显示的信息文件", ""},
    {"InfoBeforeFile", K::Text, "", "", "安装前显示的信息文件", ""},
    {"LanguageDetectionMethod", K::Choice, "uilanguage|locale|none", "uilanguage", "检测语言的方式", ""},
    {"LicenseFile", K::Text, "", "", "许可协议文件", ""},
    {"ShowComponentSizes", K::YesNo, "", "yes", "显示组件大小", ""},
    {"ShowLanguageDialog", K::Choice, "yes|no|auto", "yes", "显示选择语言对话框", ""},
    {"ShowTasksTreeLines", K::YesNo, "", "no", "任务列表显示树线", ""},
    {"UsePreviousLanguage", K::YesNo, "", "yes", "沿用上次的语言", ""},
    {"UsePreviousSetupType", K::YesNoOrCode, "", "yes", "沿用上次的安装类型", ""},
    {"UsePreviousTasks", K::YesNoOrCode, "", "yes", "沿用上次的任务", ""},
    // Security
    {"ASLRCompatible", K::YesNo, "", "yes", "兼容 ASLR", ""},
    {"DEPCompatible", K::YesNo, "", "yes", "兼容 DEP", ""},
    {"DisablePrecompiledFileVerifications", K::List,
     "setup|setupcustomstyle|setupldr|is7z|isbunzip|isunzlib|islzma", "", "不校验的预编译文件", ""},
    {"Encryption", K::Choice, "yes|no|full", "no", "加密（需要 Password）", ""},
    {"EncryptionKeyDerivation", K::KeyDerivation, "", "pbkdf2/220000", "密钥派生方式", ""},
    {"Password", K::Text, "", "", "安装密码", ""},
    {"RedirectionGuard", K::YesNo, "", "yes", "启用重定向保护", ""},
    {"SignedUninstaller", K::YesNo, "", "", "签名卸载程序", ""},
    {"SignedUninstallerDir", K::NonEmpty, "", "", "已签名卸载程序的文件夹", ""},
    {"SignTool", K::Text, "", "", "签名工具（可重复）", "R"},
    {"SignToolMinimumTimeBetween", K::Integer, "0..2147483647", "0", "两次签名的最短间隔（毫秒）", ""},
    {"SignToolRetryCount", K::Integer, "0..2147483647", "2", "签名失败的重试次数", ""},
    {"SignToolRetryDelay", K::Integer, "0..2147483647", "500", "重试前的等待（毫秒）", ""},
    {"SignToolRunMinimized", K::YesNo, "", "no", "最小化运行签名工具", ""},
    // Start menu folder
    {"AllowNoIcons", K::YesNo, "", "no", "允许不创建程序组", ""},
    {"AlwaysUsePersonalGroup", K::YesNo, "", "no", "总是使用当前用户的程序组", ""},
    {"AppendDefaultGroupName", K::YesNo, "", "yes", "浏览时追加默认组名", ""},
    {"DefaultGroupName", K::Text, "", "", "默认的开始菜单文件夹", "C"},
    {"DisableProgramGroupPage", K::Choice, "auto|yes|no", "auto", "不显示选择程序组页", ""},
    {"UsePreviousGroup", K::YesNoOrCode, "", "yes", "沿用上次的程序组", ""},
    // System requirements
    {"ArchitecturesAllowed", K::Architecture, "", "", "允许运行的处理器架构", ""},
    {"ArchitecturesInstallIn64BitMode", K::Architecture, "", "", "以 64 位模式安装的架构", ""},
    {"MinVersion", K::WindowsVersion, "", "6.1sp1", "最低 Windows 版本", ""},
    {"OnlyBelowVersion", K::WindowsVersion, "", "0", "从此 Windows 版本起不能安装", ""},
    {"SetupArchitecture", K::Choice, "x86|x64", "x86", "安装程序本身的架构", ""},
    // Uninstallation
    {"AppComments", K::Text, "", "", "卸载信息中的说明", "C"},
    {"AppContact", K::Text, "", "", "联系人", "C"},
    {"AppId", K::NonEmpty, "", "", "应用程序的唯一标识", "C"},
    {"AppModifyPath", K::Text, "", "", "修改安装的命令", "C"},
    {"AppPublisher", K::Text, "", "", "发行者", "C"},
    {"AppPublisherURL", K::Text, "", "", "发行者网址", "C"},
    {"AppReadmeFile", K::Text, "", "", "自述文件", "C"},
    {"AppSupportPhone", K::Text, "", "", "支持电话", "C"},
    {"AppSupportURL", K::Text, "", "", "支持网址", "C"},
    {"AppUpdatesURL", K::Text, "", "", "更新网址", "C"},
    {"CreateUninstallRegKey", K::YesNoOrCode, "", "yes", "创建卸载注册表项", ""},
    {"Uninstallable", K::YesNoOrCode, "", "yes", "可以卸载", ""},
    {"UninstallDisplayIcon", K::Text, "", "", "卸载列表中的图标", "C"},
    {"UninstallDisplayName", K::Text, "", "", "卸载列表中的名称", "C"},
    {"UninstallDisplaySize", K::Size, "", "", "卸载列表中显示的大小（字节）", ""},
    {"UninstallFilesDir", K::NonEmpty, "", "{app}", "卸载文件所在的文件夹", "C"},
    {"UninstallLogging", K::YesNo, "", "no", "写卸载日志", ""},
    {"UninstallLogMode", K::Choice, "append|new|overwrite", "append", "卸载记录的写法", ""},
    {"UninstallRestartComputer", K::YesNo, "", "no", "卸载后重启", ""},
    {"UpdateUninstallLogAppName", K::YesNo, "", "yes", "更新卸载记录中的名称", ""},
    // User information
    {"DefaultUserInfoName", K::Text, "", "{sysuserinfoname}", "默认用户名", "C"},
    {"DefaultUserInfoOrg", K::Text, "", "{sysuserinfoorg}", "默认组织", "C"},
    {"DefaultUserInfoSerial", K::Text, "", "", "默认序列号", "C"},
    {"UsePreviousUserInfo", K::YesNoOrCode, "", "yes", "沿用上次的用户信息", ""},
    {"UserInfoPage", K::YesNo, "", "no", "显示用户信息页", ""},
    // Version information
    {"AppCopyright", K::Text, "", "", "版权信息", "C"},
    {"VersionInfoCompany", K::Text, "", "", "版本信息：公司", ""},
    {"VersionInfoCopyright", K::Text, "", "", "版本信息：版权", ""},
    {"VersionInfoDescription", K::Text, "", "", "版本信息：说明", ""},
    {"VersionInfoOriginalFileName", K::Text, "", "", "版本信息：原始文件名", ""},
    {"VersionInfoProductName", K::Text, "", "", "版本信息：产品名", ""},
    {"VersionInfoProductTextVersion", K::Text, "", "", "版本信息：产品版本文字", ""},
    {"VersionInfoProductVersion", K::FileVersion, "", "", "版本信息：产品版本号", ""},
    {"VersionInfoTextVersion", K::Text, "", "", "版本信息：版本文字", ""},
    {"VersionInfoVersion", K::FileVersion, "", "0.0.0.0", "版本信息：版本号", ""},
    // Obsolete
    {"BackColor", K::Text, "", "", "已废弃", "O"},
    {"BackColor2", K::Text, "", "", "已废弃", "O"},
    {"BackColorDirection", K::Text, "", "", "已废弃", "O"},
    {"BackSolid", K::Text, "", "", "已废弃", "O"},
    {"DontMergeDuplicateFiles", K::YesNo, "", "", "已废弃，请用 MergeDuplicateFiles", "O"},
    {"UninstallIconFile", K::Text, "", "", "已废弃", "O"},
    {"UninstallStyle", K::Text, "", "", "已废弃", "O"},
    {"WindowResizable", K::Text, "", "", "已废弃", "O"},
    {"WindowShowCaption", K::Text, "", "", "已废弃", "O"},
    {"WindowStartMaximized", K::Text, "", "", "已废弃", "O"},
    {"WindowVisible", K::Text, "", "", "已废弃", "O"},
    {"WizardResizable", K::Text, "", "", "已废弃", "O"},
    {"ShowUndisplayableLanguages", K::Text, "", "", "已废弃", "O"},
    {"MessagesFile", K::Text, "", "", "已废弃，请用 [Languages] 段",
     "![Setup] 段的 MessagesFile 指令已废弃，请改用 [Languages] 段"},
};

// The [LangOptions] directives, in the same row form as kSetup. Most are Text, which
// checkDirectiveValue accepts whatever their value; the rows marked O are obsolete.
const RawDirective kLang[] = {
    {"LanguageName", K::Text, "", "English", "语言的本地名称", ""},
    {"LanguageID", K::Text, "", "$0409", "语言编号", ""},
    {"LanguageCodePage", K::Text, "", "0", "代码页", ""},
    {"DialogFontName", K::Text, "", "", "对话框字体", ""},
    {"DialogFontSize", K::Text, "", "9", "对话框字号", ""},
    {"DialogFontBaseScaleWidth", K::Text, "", "7", "对话框缩放基准宽度", ""},
    {"DialogFontBaseScaleHeight", K::Text, "", "15", "对话框缩放基准高度", ""},
    {"WelcomeFontName", K::Text, "", "Segoe UI", "欢迎页字体", ""},
    {"WelcomeFontSize", K::Text, "", "14", "欢迎页字号", ""},
    {"RightToLeft", K::YesNo, "", "no", "从右到左书写", ""},
    {"TitleFontName", K::Text, "", "", "已废弃", "O"},
    {"TitleFontSize", K::Text, "", "", "已废弃", "O"},
    {"CopyrightFontName", K::Text, "", "", "已废弃", "O"},
    {"CopyrightFontSize", K::Text, "", "", "已废弃", "O"},
    {"DialogFontStandardHeight", K::Text, "", "", "已废弃", "O"},
};

// Turns one table row into a Directive: copies the names and texts, reads the marks, then reads
// arg according to the kind. Integer and Percentages rows give a range plus extra words. Every
// other kind gives a choice list with a group number for each choice.
Directive parseDirective(const RawDirective &raw)
{
    Directive d;
    d.name = raw.name;
    d.kind = raw.kind;
    d.defaultValue = raw.defaultValue;
    d.description = raw.description;
    std::string marks = raw.marks;
    // A refusal row sets none of the constants, obsolete or repeatable flags, because its marks
    // string is message text.
    if (!marks.empty() && marks[0] == '!') {
        d.refusal = marks.substr(1);
    } else {
        d.constants = marks.find('C') != std::string::npos;
        d.obsolete = marks.find('O') != std::string::npos;
        d.repeatable = marks.find('R') != std::string::npos;
    }
    std::string_view arg = raw.arg;
    // Trace for "262144..9223372036800000000|max": strtoll reads 262144 and stops at the dots,
    // then reads the maximum from two characters past them; choices becomes {"max"}. For "0..255",
    // choices stays empty.
    if (raw.kind == K::Integer || raw.kind == K::Percentages) {
        std::vector<std::string> parts = splitOn(arg, '|');
        if (!parts.empty()) {
            size_t dots = parts[0].find("..");
            d.min = std::strtoll(parts[0].c_str(), nullptr, 10);
            d.max = std::strtoll(parts[0].c_str() + dots + 2, nullptr, 10);
            d.choices.assign(parts.begin() + 1, parts.end());
        }
    } else {
        // Each unmarked choice takes the next group number. An "=n" suffix sets the group
        // explicitly and does not advance the counter. "commandline|dialog" gives groups 0 and 1,
        // so both may be listed together; "classic=0|modern=0" puts both in group 0, so a List
        // value may name only one of them. An empty arg gives no choices.
        int group = 0;
        for (const std::string &c : splitOn(arg, '|')) {
            size_t eq = c.find('=');
            d.choices.push_back(c.substr(0, eq));
            d.groups.push_back(eq == std::string::npos ? group++ : std::atoi(c.c_str() + eq + 1));
        }
    }
    return d;
}

// Parses every row of a raw directive array. N comes from the array type, so the reserve is exact.
template <size_t N>
std::vector<Directive> buildDirectives(const RawDirective (&raw)[N])
{
    std::vector<Directive> out;
    out.reserve(N);
    for (const RawDirective &r : raw)
        out.push_back(parseDirective(r));
    return out;
}

// --------------------------------------------------------------- constants

const std::vector<Constant> &buildConstants()
{
    // Built once on first call into a function-local static. Plain constants carry false and two
    // empty strings. The third field is true only for the constants that take text after their
    // name. The fourth is set only for old names, and the fifth only for olddata and break.
    static const std::vector<Constant> c = [] {
        std::vector<Constant> out;
        // One call may add several constants that share one description: "commonpf commonpf32
        // commonpf64" gives three entries.
        auto add = [&](const char *names, const char *meaning) {
            for (const std::string &n : words(names))
                out.push_back({n, meaning, false, "", ""});
        };
        add("app", "应用程序文件夹");
        add("win", "Windows 文件夹");
        add("sys", "System32 文件夹");
        add("sysnative", "本机的系统文件夹");
        add("syswow64", "SysWOW64 文件夹");
        add("src", "安装程序所在的文件夹");
        add("sd", "系统驱动器");
        add("commonpf commonpf32 commonpf64", "Program Files 文件夹");
        add("commoncf commoncf32 commoncf64", "Common Files 文件夹");
        add("tmp", "安装程序的临时文件夹");
        add("commonfonts", "字体文件夹");
        add("dao", "DAO 文件夹");
        add("dotnet11 dotnet20 dotnet2032 dotnet2064 dotnet40 dotnet4032 dotnet4064", ".NET Framework 根文件夹");
        add("group", "开始菜单中的程序组");
        add("localappdata", "本地应用程序数据");
        add("userappdata commonappdata", "应用程序数据");
        add("usercf", "用户的 Common Files");
        add("userdesktop commondesktop", "桌面");
        add("userdocs commondocs", "文档");
        add("userfavorites", "收藏夹");
        add("userfonts", "用户的字体文件夹");
        add("userpf", "用户的 Program Files");
        add("userprograms commonprograms", "开始菜单\\程序");
        add("usersavedgames", "保存的游戏");
        add("usersendto", "发送到");
        add("userstartmenu commonstartmenu", "开始菜单");
        add("userstartup commonstartup", "启动");
        add("usertemplates commontemplates", "模板");
        add("autoappdata autocf autocf32 autocf64 autodesktop autodocs autofonts autopf autopf32 autopf64 "
            "autoprograms autostartmenu autostartup autotemplates autofavorites",
            "按安装模式取公共或当前用户的文件夹");
        // Adds the constant whose name is a single backslash.
        add("\\", "反斜杠");
        add("cmd", "cmd.exe 的完整路径");
        add("computername", "计算机名");
        add("groupname", "程序组名称");
        add("wizardhwnd", "向导窗口句柄");
        add("language", "当前语言的内部名称");
        add("srcexe", "安装程序的完整路径");
        add("uninstallexe", "卸载程序的完整路径");
        add("sysuserinfoname sysuserinfoorg", "Windows 注册的用户和组织");
        add("userinfoname userinfoorg userinfoserial", "用户信息页上填写的值");
        add("username", "运行安装的用户名");
        add("log", "日志文件名");
        // Old names: each entry gets a description that names its replacement in braces, and the
        // replacement itself in the fourth field; cf, for example, points to commoncf.
        const char *renamed[][2] = {{"cf", "commoncf"},     {"cf32", "commoncf32"}, {"cf64", "commoncf64"},
                                    {"fonts", "commonfonts"}, {"pf", "commonpf"},    {"pf32", "commonpf32"},
                                    {"pf64", "commonpf64"}, {"sendto", "usersendto"}};
        for (const auto &r : renamed)
            out.push_back({r[0], "旧名称，请改用 {" + std::string(r[1]) + "}", false, r[1], ""});
        // Constants that take text after their name, as shown in their descriptions; these are the
        // only entries whose third field is true.
        const char *args[][2] = {{"%", "环境变量 {%NAME|默认值}"},
                                 {"drive", "路径所在的驱动器 {drive:路径}"},
                                 {"ini", ".ini 文件中的值 {ini:文件,节,键|默认值}"},
                                 {"cm", "自定义消息 {cm:名称,参数...}"},
                                 {"reg", "注册表中的值 {reg:根键\\子键,值名|默认值}"},
                                 {"param", "命令行参数 {param:名称|默认值}"},
                                 {"code", "[Code] 函数的返回值 {code:函数|参数}"}};
        for (const auto &a : args)
            out.push_back({a[0], a[1], true, "", ""});
        // Both are tied to the qualified parameter Registry.ValueData in the fifth field; every
        // other constant leaves that field empty.
        out.push_back({"olddata", "值原有的数据", false, "", "Registry.ValueData"});
        out.push_back({"break", "multisz 值中的分隔", false, "", "Registry.ValueData"});
        return out;
    }();
    return c;
}

// ------------------------------------------------------------------- ISPP

const std::vector<PreprocessorDirective> &buildPpDirectives()
{
    // The preprocessor directive names with their descriptions, built once; this order is the
    // order preprocessorDirectives() returns.
    static const std::vector<PreprocessorDirective> d = [] {
        const RawItem raw[] = {
            {"define", "定义变量或宏"},        {"undef", "取消定义"},
            {"include", "插入文件"},           {"if", "条件编译"},
            {"ifdef", "已定义时编译"},         {"ifndef", "未定义时编译"},
            {"ifexist", "文件存在时编译"},     {"ifnexist", "文件不存在时编译"},
            {"elif", "否则如果"},              {"else", "否则"},
            {"endif", "结束条件"},             {"emit", "输出表达式的值"},
            {"expr", "求值表达式"},            {"call", "调用宏"},
            {"insert", "设置插入位置"},        {"append", "追加到输出末尾"},
            {"error", "报告错误并停止"},       {"pragma", "预处理器选项"},
            {"for", "循环"},                   {"sub", "定义过程"},
            {"endsub", "结束过程"},            {"file", "插入文件（内联）"},
            {"preproc", "选择预处理器"},
        };
        std::vector<PreprocessorDirective> out;
        for (const RawItem &r : raw)
            out.push_back({r.name, r.description});
        return out;
    }();
    return d;
}

// The preprocessor functions with a signature string and a description, built once in table order.
// The windows field is true for rows such as IsWin64, ReadReg, Exec and the version-resource
// readers, and false for the rest.
const std::vector<PreprocessorFunction> &buildPpFunctions()
{
    struct Raw {
        const char *name, *signature, *description;
        bool windows;
    };
    static const std::vector<PreprocessorFunction> f = [] {
        const Raw raw[] = {
            {"Defined", "int Defined(ident)", "标识符是否已定义", false},
            {"TypeOf", "int TypeOf(ident)", "标识符的类型", false},
            {"DimOf", "int DimOf(ident)", "数组大小", false},
            {"EncodeVer", "int EncodeVer(int Major, int Minor, int Revision = 0, int Build = -1)", "打包版本号", false},
            {"DecodeVer", "str DecodeVer(int Version, int Digits = 3)", "解包版本号", false},
            {"Int", "int Int(any Value, int? Default)", "转为整数", false},
            {"Str", "str Str(any Value)", "转为字符串", false},
            {"FileExists", "int FileExists(str FileName)", "文件是否存在", false},
            {"DirExists", "int DirExists(str DirName)", "文件夹是否存在", false},
            {"GetEnv", "str GetEnv(str Name)", "环境变量", false},
            {"Len", "int Len(str S)", "字符串长度", false},
            {"Pos", "int Pos(str SubStr, str S)", "子串位置", false},
            {"RPos", "int RPos(str SubStr, str S)", "子串最后的位置", false},
            {"Copy", "str Copy(str S, int Index, int? Count)", "取子串", false},
            {"LowerCase", "str LowerCase(str S)", "转为小写", false},
            {"UpperCase", "str UpperCase(str S)", "转为大写", false},
            {"SameText", "int SameText(str S1, str S2)", "忽略大小写比较", false},
            {"SameStr", "int SameStr(str S1, str S2)", "区分大小写比较", false},
            {"YesNo", "int YesNo(str S)", "yes、true 或 1 时为真", false},
            {"IsDirSet", "int IsDirSet(str SetupDirective)", "[Setup] 指令是否为 yes", false},
            {"SetupSetting", "str SetupSetting(str DirectiveName)", "[Setup] 指令的值", false},
            {"IsWin64", "int IsWin64", "是否 64 位 Windows", true},
            {"GetVersionNumbersString", "str GetVersionNumbersString(str Filename)", "文件的版本号", true},
            {"ComparePackedVersion", "int ComparePackedVersion(int V1, int V2)", "比较打包的版本", false},
            {"SamePackedVersion", "int SamePackedVersion(int V1, int V2)", "打包的版本是否相同", false},
            {"StrToVersion", "int StrToVersion(str Version)", "文字版本转为打包版本", false},
            {"VersionToStr", "str VersionToStr(int Version)", "打包版本转为文字", false},
            {"GetStringFileInfo", "str GetStringFileInfo(str FileName, str StringName, int? LangCodePage)", "版本资源中的字符串", true},
            {"GetFileVersionString", "str GetFileVersionString(str FileName)", "文件的版本文字", true},
            {"Is64BitPEImage", "int Is64BitPEImage(str FileName)", "是否 64 位 PE 文件", true},
            {"FileSize", "int FileSize(str FileName)", "文件大小", false},
            {"ReadIni", "str ReadIni(str FileName, str Section, str Key, str? Default)", "读取 .ini 值", false},
            {"WriteIni", "void WriteIni(str FileName, str Section, str Key, any Value)", "写入 .ini 值", false},
            {"ReadReg", "any ReadReg(int RootKey, str SubKey, str? Name, any? Default)", "读取注册表", true},
            {"Exec", "int Exec(str Filename, str? Params, str? WorkingDir, int? Wait, int? ShowCmd)", "运行程序", true},
            {"ExecAndGetFirstLine", "str ExecAndGetFirstLine(str Filename, str? Params, str? WorkingDir)", "运行程序并取第一行输出", true},
            {"Find", "int Find(int StartLine, str Str1, int? Flags1, ...)", "查找输出行", false},
            {"SetSetupSetting", "void SetSetupSetting(str DirectiveName, str Value)", "设置 [Setup] 指令", false},
            {"GetDateTimeString", "str GetDateTimeString(str DateTimeFormat, str? DateSeparator, str? TimeSeparator)", "当前日期时间", false},
            {"GetMD5OfString", "str GetMD5OfString(str S)", "字符串的 MD5", false},
            {"GetSHA256OfFile", "str GetSHA256OfFile(str FileName)", "文件的 SHA-256", false},
            {"Format", "str Format(str Format, ...)", "格式化字符串", false},
            {"Trim", "str Trim(str S)", "去掉首尾空白", false},
            {"StringChange", "str StringChange(str S, str OldPattern, str NewPattern)", "替换子串", false},
            {"AddQuotes", "str AddQuotes(str S)", "必要时加引号", false},
            {"ExtractFilePath", "str ExtractFilePath(str PathName)", "文件夹部分（带 \\）", false},
            {"ExtractFileDir", "str ExtractFileDir(str PathName)", "文件夹部分", false},
            {"ExtractFileExt", "str ExtractFileExt(str PathName)", "扩展名", false},
            {"ExtractFileName", "str ExtractFileName(str PathName)", "文件名部分", false},
            {"ChangeFileExt", "str ChangeFileExt(str FileName, str NewExt)", "更换扩展名", false},
            {"RemoveFileExt", "str RemoveFileExt(str FileName)", "去掉扩展名", false},
            {"AddBackslash", "str AddBackslash(str S)", "确保末尾有 \\", false},
            {"RemoveBackslashUnlessRoot", "str RemoveBackslashUnlessRoot(str S)", "去掉末尾的 \\", false},
            {"Power", "int Power(int X, int P = 2)", "乘方", false},
            {"Min", "int Min(int A, int B, int C = MaxInt)", "最小值", false},
            {"Max", "int Max(int A, int B, int C = MinInt)", "最大值", false},
            {"Message", "void Message(str S)", "输出消息", false},
            {"Warning", "void Warning(str S)", "输出警告", false},
            {"Error", "void Error(str S)", "报告错误", false},
            {"EmitLanguagesSection", "void EmitLanguagesSection", "输出全部官方语言", false},
        };
        std::vector<PreprocessorFunction> out;
        for (const Raw &r : raw)
            out.push_back({r.name, r.signature, r.description, r.windows});
        return out;
    }();
    return f;
}

// ------------------------------------------------------------------ rules

template <typename T>
const T *findByName(const std::vector<T> &list, std::string_view name)
{
    // Linear search with iequals; the first match wins and nullptr means none. The pointer points
    // into the list passed in; for the lists kept in function-local statics it stays valid for the
    // whole run.
    for (const T &item : list)
        if (iequals(item.name, name))
            return &item;
    return nullptr;
}

// Reads a whole string as a 64-bit integer and answers false for anything else. A leading "$"
// means hexadecimal and then allows no sign; without it an optional "+" or "-" may come first.
// "$FF" gives 255, "-12" gives -12 and "+7" gives 7, while "12a" and the empty string are refused.
bool parseNumber(std::string_view s, int64_t &out, bool separators)
{
    std::string digits;
    bool hex = !s.empty() && s[0] == '$';
    if (hex)
        s.remove_prefix(1);
    bool negative = !hex && !s.empty() && s[0] == '-';
    if (negative || (!hex && !s.empty() && s[0] == '+'))
        s.remove_prefix(1);
    for (char c : s) {
        // Only callers that pass separators (the Size check) may put underscores between digits:
        // "1_048_576" reads as 1048576. Underscores are dropped before the digits are counted.
        if (separators && c == '_')
            continue;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (hex && std::isxdigit(static_cast<unsigned char>(c)))))
            return false;
        digits += c;
    }
    // At most 19 digits are kept, because 19 decimal digits already reach the int64 maximum;
    // longer input is refused before strtoll sees it.
    if (digits.empty() || digits.size() > 19)
        return false;
    errno = 0;
    // strtoll sets errno when the digits exceed the long long range, for example
    // 9999999999999999999, and that counts as failure. errno is cleared first so that an earlier
    // error is not taken for this one.
    long long v = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno)
        return false;
    out = negative ? -v : v;
    return true;
}

// Accepts a colour as a name from the list, with or without a leading "cl", as "#" plus six hex
// digits, or as any number parseNumber reads. "clRed" and "red" both pass, "#ff8000" passes, and
// "#fff" fails the hex form and then fails as a number.
bool isColour(std::string_view s)
{
    static const char *const names[] = {
        "black", "maroon", "green", "olive", "navy", "purple", "teal", "gray", "silver", "red", "lime", "yellow",
        "blue", "fuchsia", "aqua", "white", "none", "window", "ltgray", "dkgray", "default", "moneygreen",
        "skyblue", "cream", "medgray", "scrollbar", "background", "activecaption", "inactivecaption", "menu",
        "windowframe", "menutext", "windowtext", "captiontext", "activeborder", "inactiveborder", "appworkspace",
        "highlight", "highlighttext", "btnface", "btnshadow", "graytext", "btntext", "inactivecaptiontext",
        "btnhighlight", "3ddkshadow", "3dlight", "infotext", "infobk", "hotlight", "gradientactivecaption",
        "gradientinactivecaption", "menuhighlight", "menubar"};
    std::string_view name = s;
    // The "cl" prefix is stripped only when something follows it, so "cl" on its own is looked up
    // unchanged and is not in the list.
    if (name.size() > 2 && iequals(name.substr(0, 2), "cl"))
        name.remove_prefix(2);
    for (const char *n : names)
        if (iequals(n, name))
            return true;
    // Exactly "#" plus six hex digits; shorter or longer forms fall through to the number test.
    if (s.size() == 7 && s[0] == '#')
        return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    int64_t v = 0;
    // Decimal or "$" hex, such as "$0000FF"; no range is checked on the number.
    return parseNumber(s, v, false);
}

bool isFileVersion(std::string_view s)
{
    std::vector<std::string> parts = splitOn(s, '.');
    if (parts.empty() || parts.size() > 4 || s.back() == '.' || s.front() == '.')
        return false;
    for (const std::string &p : parts) {
        int64_t v = 0;
        // The first-character tests stop parseNumber's sign and hex forms from being accepted
        // here, so "-1" or "$FF" cannot be a version part.
        if (p.empty() || p[0] == '-' || p[0] == '+' || p[0] == '$' || !parseNumber(p, v, false) || v > 65535)
            return false;
    }
    return true;
}

// Identifiers joined by not/and/or and parentheses; each checked by known().
bool checkExpression(std::string_view s, bool (*known)(std::string_view), std::string &bad)
{
    // Scans left to right with two pieces of state: depth counts open parentheses, and
    // expectOperand says whether a name, "not" or "(" must come next. Trace for "x64compatible and
    // not (arm64)": the name clears expectOperand, "and" sets it, "not" leaves it set, "(" raises
    // depth to 1, arm64 clears it, ")" lowers depth to 0. The end finds depth 0 and an operand
    // last, so the expression is accepted.
    size_t i = 0;
    int depth = 0;
    bool expectOperand = true;
    while (true) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
            ++i;
        if (i >= s.size())
            break;
        char c = s[i];
        // An opening parenthesis is allowed only where an operand is due, so "x64 (x86)" is
        // refused.
        if (c == '(') {
            if (!expectOperand)
                return false;
            ++depth;
            ++i;
            continue;
        }
        // A closing parenthesis needs an operand just before it and an open one to close: "()" and
        // "x64)" are both refused.
        if (c == ')') {
            if (expectOperand || --depth < 0)
                return false;
            ++i;
            continue;
        }
        size_t start = i;
        // A word ends at a blank or a parenthesis, so "not(arm64)" reads as not, (, arm64 and ).
        while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ' && s[i] != '(' && s[i] != ')')
            ++i;
        std::string_view word = s.substr(start, i - start);
        // not may stand only where an operand is due and leaves that state unchanged, so "not not
        // x64" passes and "x64 not" is refused.
        if (iequals(word, "not")) {
            if (!expectOperand)
                return false;
            continue;
        }
        // and and or need an operand before them and ask for one after, so "and x64" is refused at
        // once and "x64 or" at the final test.
        if (iequals(word, "and") || iequals(word, "or")) {
            if (expectOperand)
                return false;
            expectOperand = true;
            continue;
        }
        // Blank-separated names without operators mean "or" (the old list form).
        if (!known(word)) {
            // An unknown name is handed back in bad so that the caller can name it; a structural
            // failure leaves bad as it was.
            bad = std::string(word);
            return false;
        }
        expectOperand = false;
    }
    // The end is accepted only with every parenthesis closed and an operand last. An empty or
    // all-blank string ends still expecting an operand and is refused.
    return depth == 0 && !expectOperand;
}

// The architecture identifiers an expression may use, compared without letter case.
bool isArchitecture(std::string_view w)
{
    static const char *const ids[] = {"arm32compatible", "arm64", "win64", "x64", "x64os", "x64compatible",
                                      "x86", "x86os", "x86compatible"};
    for (const char *id : ids)
        if (iequals(id, w))
            return true;
    return false;
}

// The LZMA level words, shared by the Compression and CompressLevel checks.
bool isLzmaLevel(std::string_view s)
{
    for (const char *l : {"fast", "normal", "max", "ultra", "ultra64"})
        if (iequals(s, l))
            return true;
    return false;
}

// True when s is exactly n characters long and all of them are decimal digits. Callers pass
// s.size() as n to test "digits only", or a fixed n, such as 4 for a year, to test the width too.
// An empty s with n 0 gives true, so callers test emptiness separately.
bool isDigits(std::string_view s, size_t n)
{
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

// Compares byte by byte through std::tolower; strings of different length are unequal at once.
bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Built once on first call and never changed, so references and pointers into it stay valid for
// the whole run.
const std::vector<Section> &sections()
{
    static const std::vector<Section> s = buildSections();
    return s;
}

// Lookups by name with letter case ignored; each returns nullptr when nothing matches.
const Section *findSection(std::string_view name) { return findByName(sections(), name); }
const Parameter *findParameter(const Section &section, std::string_view name) { return findByName(section.params, name); }
const Flag *findFlag(const Section &section, std::string_view name) { return findByName(section.flags, name); }

// The [Setup] directives in table order, parsed once on first call.
const std::vector<Directive> &setupDirectives()
{
    static const std::vector<Directive> d = buildDirectives(kSetup);
    return d;
}

const Directive *findSetupDirective(std::string_view name) { return findByName(setupDirectives(), name); }

// The [LangOptions] directives in table order, parsed once on first call.
const std::vector<Directive> &langOptions()
{
    static const std::vector<Directive> d = buildDirectives(kLang);
    return d;
}

const Directive *findLangOption(std::string_view name) { return findByName(langOptions(), name); }

// buildConstants already keeps its vector in a static, so this only forwards to it.
const std::vector<Constant> &constants() { return buildConstants(); }
const Constant *findConstant(std::string_view name) { return findByName(constants(), name); }

// Forwards to the preprocessor tables, which are likewise built once and kept in statics.
const std::vector<PreprocessorDirective> &preprocessorDirectives() { return buildPpDirectives(); }
const PreprocessorDirective *findPreprocessorDirective(std::string_view name)
{
    return findByName(preprocessorDirectives(), name);
}
const std::vector<PreprocessorFunction> &preprocessorFunctions() { return buildPpFunctions(); }
const PreprocessorFunction *findPreprocessorFunction(std::string_view name)
{
    return findByName(preprocessorFunctions(), name);
}

// Parameters whose value is checked against a fixed word set. list is true only for the two
// Attribs rows. The Files and Dirs Attribs rows share one word set, as do the two delete sections'
// Type rows.
const std::vector<EntryValueRule> &entryValueRules()
{
    static const std::vector<EntryValueRule> v = [] {
        struct Raw {
            const char *section, *param;
            bool list;
            const char *choices;
        };
        const Raw raw[] = {
            {"Registry", "Root", false,
             "HKCU HKLM HKCR HKU HKCC HKA HKCU32 HKLM32 HKCR32 HKU32 HKCC32 HKA32 HKCU64 HKLM64 HKCR64 HKU64 HKCC64 "
             "HKA64 HKEY_CURRENT_USER HKEY_LOCAL_MACHINE HKEY_CLASSES_ROOT HKEY_USERS HKEY_CURRENT_CONFIG "
             "HKEY_AUTO"},
            {"Registry", "ValueType", false, "none string expandsz multisz dword qword binary"},
            {"InstallDelete", "Type", false, "files filesandordirs dirifempty"},
            {"UninstallDelete", "Type", false, "files filesandordirs dirifempty"},
            {"Files", "Attribs", true, "readonly hidden system notcontentindexed"},
            {"Dirs", "Attribs", true, "readonly hidden system notcontentindexed"},
            {"Files", "CopyMode", false, "normal onlyifdoesntexist alwaysoverwrite alwaysskipifsameorolder dontcopy"},
        };
        std::vector<EntryValueRule> out;
        // words() turns each space-separated choice string into its word list; the ValueType row,
        // for example, gives seven words.
        for (const Raw &r : raw)
            out.push_back({r.section, r.param, r.list, words(r.choices)});
        return out;
    }();
    return v;
}

// Linear search that matches both the section and the parameter name without letter case; the
// first matching row wins, and nullptr means none.
const EntryValueRule *findEntryValueRule(std::string_view section, std::string_view param)
{
    for (const EntryValueRule &v : entryValueRules())
        if (iequals(v.section, section) && iequals(v.param, param))
            return &v;
    return nullptr;
}

// Pairs of flags that are not to be used together. A non-empty first field names the section the
// pair belongs to. The rows with an empty first field include flags that several sections carry,
// such as 32bit and 64bit, which [Files] and both run sections list.
const std::vector<FlagConflict> &flagConflicts()
{
    // Only the pairs the compiler itself refuses.
    static const std::vector<FlagConflict> c = {
        {"", "32bit", "64bit"},
        {"", "setntfscompression", "unsetntfscompression"},
        {"Components", "dontinheritcheck", "exclusive"},
        {"Tasks", "dontinheritcheck", "exclusive"},
        {"Dirs", "uninsneveruninstall", "uninsalwaysuninstall"},
        {"INI", "uninsdeleteentry", "uninsdeletesection"},
        {"INI", "uninsdeletesection", "uninsdeletesectionifempty"},
        {"Registry", "uninsdeletekey", "uninsdeletekeyifempty"},
        {"Registry", "uninsclearvalue", "uninsdeletekey"},
        {"Registry", "uninsdeletevalue", "uninsdeletekey"},
        {"Registry", "uninsdeletevalue", "uninsclearvalue"},
        {"Files", "ignoreversion", "replacesameversion"},
        {"Files", "notimestamp", "touch"},
        {"Files", "notimestamp", "comparetimestamp"},
        {"Files", "sign", "signonce"},
        {"Files", "sign", "signcheck"},
        {"Files", "signonce", "signcheck"},
        {"", "nowait", "waituntilidle"},
        {"", "nowait", "waituntilterminated"},
        {"", "waituntilidle", "waituntilterminated"},
        {"", "shellexec", "32bit"},
        {"", "shellexec", "64bit"},
        {"", "runasoriginaluser", "runascurrentuser"},
        {"", "logoutput", "shellexec"},
        {"", "logoutput", "runasoriginaluser"},
    };
    return c;
}

// Extra rules for single parameters: Verb in the run sections goes with the shellexec flag,
// Registry Subkey with a leading backslash, Registry ValueData with the dword and qword types (a
// space-separated word list in the last field), and Files DestName with path separators.
const std::vector<ParameterRule> &parameterRules()
{
    static const std::vector<ParameterRule> r = {
        {"Run", "Verb", ParameterRuleKind::NeedsFlag, "shellexec"},
        {"UninstallRun", "Verb", ParameterRuleKind::NeedsFlag, "shellexec"},
        {"Registry", "Subkey", ParameterRuleKind::NoLeadingBackslash, ""},
        {"Registry", "ValueData", ParameterRuleKind::NumberWhenType, "dword qword"},
        {"Files", "DestName", ParameterRuleKind::NoPathSeparator, ""},
    };
    return r;
}

// Whether name is a known [Code] function or method, letter case ignored. The word list is lowered
// into a hash set once, on first call; a word that appears twice in the list becomes one set
// entry.
bool isSupportFunction(std::string_view name)
{
    // The support functions of Inno Setup 7.1, the Pascal run-time routines and the
    // methods of the support classes (for "with" blocks).
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> out;
        for (const std::string &w : words(
            "Abort Abs ActiveLanguage Add AddBackslash AddCheckBox AddEx AddGroup AddPeriod AddQuotes AddRadioButton "
        "AddStrings AdjustHeight AdjustLabelHeight AdjustLinkLabelHeight Animate AnsiLowercase AnsiUppercase Append "
        "Arc Assign Assigned BackButtonClick Beep Break BringToFront BringToFrontAndRestore BrowseForFolder "
        "CalculateButtonWidth CallDLLProc CancelButtonClick CanFocus CastIntegerToString CastStringToInteger "
        "ChangeDirectory ChangeFileExt CharLength CharToOemBuff CheckForMutexes CheckItem CheckPassword CheckSerial "
        "Chord Chr Clear ClearSelection Close CoFreeUnusedLibraries ComparePackedVersion CompareStr CompareText "
        "Continue ConvertPercentStr Copy CopyFile CopyFrom Cos CreateCallback CreateComObject CreateCustomForm "
        "CreateCustomPage CreateDir CreateDownloadPage CreateExtractionPage CreateInputDirPage CreateInputFilePage "
        "CreateInputOptionPage CreateInputQueryPage CreateMutex CreateNewDirectory CreateOleObject "
        "CreateOutputMarqueeProgressPage CreateOutputMsgMemoPage CreateOutputMsgPage CreateOutputProgressPage "
        "CreateShellLink CurInstallProgressChanged CurPageChanged CurrentFilename CurrentSourceFilename "
        "CurStepChanged CurUninstallStepChanged CustomMessage Debugging Dec DecrementSharedCount DeinitializeSetup "
        "DeinitializeUninstall DelayDeleteFile Delete DeleteFile DeleteIniEntry DeleteIniSection DelTree "
        "DestroyComponents Destroying DirExists DllGetLastError Dormant Download DownloadTemporaryFile "
        "DownloadTemporaryFileDate DownloadTemporaryFileSize Draw Ellipse EnableFsRedirection ExceptionParam "
        "ExceptionPos ExceptionProc ExceptionToString ExceptionType Exclude Exec ExecAndCaptureOutput "
        "ExecAndLogOutput ExecAsOriginalUser Exit ExitSetupMsgBox ExpandConstant ExpandConstantEx ExpandFileName "
        "ExpandUNCFileName Extract Extract7ZipArchive ExtractArchive ExtractFileDir ExtractFileDrive ExtractFileExt "
        "ExtractFileName ExtractFilePath ExtractRelativePath ExtractTemporaryFile ExtractTemporaryFiles failed "
        "FileCopy FileExists FileOrDirExists FileSearch FileSize FileSize64 FillRect Find FindClose FindComponent "
        "FindFirst FindNext FindNextPage FindWindowByClassName FindWindowByWindowName FlipSizeAndCenterIfNeeded "
        "FloatToStr FloodFill FmtMessage Focused FontExists for ForceDirectories Format Frac Free FreeDLL FreeImage "
        "FreeNotification GenerateUniqueName Get8087CW GetActiveOleObject GetArrayLength GetCmdTail "
        "GetComputerNameString GetCurrentDir GetCustomSetupExitCode GetDateTimeString GetEnv GetExceptionMessage "
        "GetIniBool GetIniInt GetIniString GetMD5OfFile GetMD5OfString GetMD5OfUnicodeString GetOpenFileName "
        "GetOpenFileNameMulti GetPackedVersion GetPreviousData GetSaveFileName GetSHA1OfFile GetSHA1OfString "
        "GetSHA1OfUnicodeString GetSHA256OfFile GetSHA256OfString GetSHA256OfUnicodeString GetShellFolderByCSIDL "
        "GetShortName GetSpaceOnDisk GetSpaceOnDisk64 GetSysNativeDir GetSystemDir GetSysWow64Dir GetTempDir "
        "GetUILanguage GetUninstallProgressForm GetUserNameString GetVersionComponents GetVersionNumbers "
        "GetVersionNumbersString GetWinDir GetWindowsVersion GetWindowsVersionEx GetWindowsVersionString "
        "GetWizardForm Hide High IDispatchInvoke Inc Include IncrementSharedCount IncTopDecHeight IndexOf "
        "IniKeyExists InitializeBitmapImageFromIcon InitializeSetup InitializeUninstall "
        "InitializeUninstallProgressForm InitializeWizard Insert InsertComponent InstallOnThisVersion instead Int "
        "Int64ToStr IntToStr Invalidate Is64BitInstallMode IsAdmin IsAdminInstallMode IsAdminLoggedOn "
        "IsArm32Compatible IsArm64 IsComponentSelected IsCurrentUserInGroup IsDotNetInstalled IsIniSectionEmpty "
        "IsMsiProductInstalled IsPowerUserLoggedOn IsProtectedSystemFile ISSigVerify IsTaskSelected IsUninstaller "
        "IsWildcard IsWin64 IsX64 IsX64Compatible IsX64OS IsX86 IsX86Compatible IsX86OS Length LineTo LoadDLL "
        "LoadFromClipboardFormat LoadFromFile LoadFromResourceID LoadFromResourceName LoadFromStream "
        "LoadStringFromFile LoadStringFromLockedFile LoadStringsFromFile LoadStringsFromLockedFile Log Low Lowercase "
        "MainForm MakePendingFileRenameOperationsChecksum MinimizePathName ModifyPifFile MoveTo MsgBox MulDiv named "
        "NeedRestart NextButtonClick not Null OemToCharBuff OleCheck or Ord PackVersionComponents PackVersionNumbers "
        "PadL PadR PadZ PageFromID PageIndexFromID ParamCount ParamStr Pi Pie Pos PostBroadcastMessage PostMessage "
        "Pred PrepareToInstall ProcessorArchitecture prototype RaiseException RaiseLastException Random Randomize "
        "Read ReadBuffer Rectangle Refresh RegDeleteKeyIfEmpty RegDeleteKeyIncludingSubkeys RegDeleteValue "
        "RegGetSubkeyNames RegGetValueNames RegisterExtraCloseApplicationsResource "
        "RegisterExtraCloseApplicationsResources RegisterPreviousData RegisterServer RegisterTypeLibrary "
        "RegisterWindowMessage RegKeyExists RegQueryBinaryValue RegQueryDWordValue RegQueryMultiStringValue "
        "RegQueryStringValue RegValueExists RegWriteBinaryValue RegWriteDWordValue RegWriteExpandStringValue "
        "RegWriteMultiStringValue RegWriteStringValue Release ReleaseHandle ReleasePalette RemoveBackslash "
        "RemoveBackslashUnlessRoot RemoveComponent RemoveDir RemoveQuotes RenameFile Repaint Replicate "
        "RestartReplace RmSessionStarted Round RoundRect SamePackedVersion SameStr SameText SaveStringsToFile "
        "SaveStringsToUTF8File SaveStringsToUTF8FileWithoutBOM SaveStringToFile SaveToClipboardFormat SaveToFile "
        "SaveToStream ScaleX ScaleY ScrollInView Seek SelectAll SelectDisk SendBroadcastMessage "
        "SendBroadcastNotifyMessage SendMessage SendNotifyMessage SendToBack Set8087CW SetArrayLength SetBounds "
        "SetCurrentDir SetDownloadCredentials SetIniBool SetIniInt SetIniString SetLength SetNTFSCompression "
        "SetPaths SetPreviousData SetProgress SetText SetupMessage ShellExec ShellExecAsOriginalUser ShouldSizeX "
        "ShouldSizeY ShouldSkipPage Show ShowExceptionMessage ShowModal Sin SizeOf Sleep Sort Sqrt StrGet StrGet2 "
        "StringChange StringChangeEx StringJoin StringOfChar StringSplit StringSplitEx StringToGUID StrSet "
        "StrToFloat StrToInt StrToInt64 StrToInt64Def StrToIntDef StrToVersion Succ SuppressibleMsgBox "
        "SuppressibleTaskDialogMsgBox SysErrorMessage TaskDialogMsgBox Terminated TestHandler_InvokeArray "
        "TestHandler_InvokeArray2 TestHandler_InvokeArrRet3 TestHandler_InvokeArrRet4 TestHandler_InvokeArrRet8 "
        "TestHandler_InvokeArrRetString TestHandler_InvokeCurrency TestHandler_InvokeExtended "
        "TestHandler_InvokeMixed TestHandler_InvokeRec TestHandler_InvokeRec2 TestHandler_InvokeRecRet1 "
        "TestHandler_InvokeRecRet3 TestHandler_InvokeRecRet4 TestHandler_InvokeRecRet8 "
        "TestHandler_InvokeRecRetString TestHandler_InvokeSet TestHandler_InvokeSet2 "
        "TestPSStackHelper_InvokeCallback TestRefCount_StringRefCount TestTypes_NativeSizeOf TextHeight TextOut "
        "TextWidth Trim TrimLeft TrimRight Trunc Unassigned UninstallNeedRestart UninstallProgressForm "
        "UninstallSilent UnloadDll UnpackVersionComponents UnpackVersionNumbers UnpinShellLink UnregisterFont "
        "UnregisterServer UnregisterTypeLibrary Update UpdateReadyMemo Uppercase UsingWinNT UTF8Decode UTF8Encode "
        "VarArrayGet VarArraySet VarIsClear VarIsEmpty VarIsNull VarType VersionToStr WildcardMatch WizardDirValue "
        "WizardForm WizardGroupValue WizardIsComponentSelected WizardIsTaskSelected WizardNoIcons "
        "WizardSelectComponents WizardSelectedComponents WizardSelectedTasks WizardSelectTasks WizardSetupType "
        "WizardSilent Write WriteBuffer WStrGet WStrSet"
                 // Added in 7.x, after the table above was taken.
                 " MulDiv StrToColor ExtractArchive ISSigVerify InitializeBitmapButtonFromStockIcon "
                 "InitializeBitmapImageFromStockIcon WizardSetBackImage"))
            out.insert(lowered(w));
        return out;
    }();
    // The query is lowered the same way, so "msgbox" and "MsgBox" both match.
    return names.count(lowered(name)) > 0;
}

// The spellings taken as a boolean: yes and no, true and false (any letter case), and 1 and 0.
bool isYesNo(std::string_view value)
{
    for (const char *v : {"yes", "no", "true", "false", "1", "0"})
        if (iequals(value, v))
            return true;
    return false;
}

// True for yes or true in any letter case, or exactly "1". Every other value reads as false,
// including text that isYesNo refuses, so isYesNo is what tells a valid no from an invalid value.
bool yesNoValue(std::string_view value) { return iequals(value, "yes") || iequals(value, "true") || value == "1"; }

bool parseWindowsVersion(std::string_view text, WindowsVersion &out)
{
    auto one = [](std::string_view s, uint32_t &v) {
        v = 0;
        if (s.empty())
            return false;
        std::string t = lowered(s);
        // A service-pack suffix must be "sp" followed by at least one digit and nothing else. It
        // is checked and then dropped, so it never changes the packed value.
        size_t sp = t.find("sp");
        if (sp != std::string::npos) {
            if (!isDigits(t.substr(sp + 2), t.size() - sp - 2) || sp + 2 == t.size())
                return false;
            t = t.substr(0, sp);
        }
        std::vector<std::string> parts = splitOn(t, '.');
        // One to three dot-separated parts with no leading or trailing dot; a fourth part is
        // refused.
        if (parts.empty() || parts.size() > 3 || t.back() == '.' || t.front() == '.')
            return false;
        uint32_t fields[3] = {0, 0, 0};
        for (size_t i = 0; i < parts.size(); ++i) {
            // Allowing at most five digits per part keeps stoul well within range before the field
            // limits are applied.
            if (!isDigits(parts[i], parts[i].size()) || parts[i].size() > 5)
                return false;
            fields[i] = static_cast<uint32_t>(std::stoul(parts[i]));
        }
        // Limits that keep each field inside its bits after packing: major and minor fit 8 bits
        // and build fits 16.
        if (fields[0] > 255 || fields[1] > 255 || fields[2] > 65535)
            return false;
        v = fields[0] << 24 | fields[1] << 16 | fields[2];
        return true;
    };
    // Only spaces around the whole text are trimmed; the parts themselves must consist of digits,
    // dots and the suffix alone.
    std::string t(text);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    while (!t.empty() && t.front() == ' ')
        t.erase(0, 1);
    size_t comma = t.find(',');
    if (comma == std::string::npos)
        return one(t, out.nt);
    return one(t.substr(0, comma), out.win) && one(t.substr(comma + 1), out.nt);
}

// Checks one directive value according to the directive's kind. It returns an empty string when
// the value is accepted, otherwise the message to show. The rules come from the fields
// parseDirective filled (choices, groups, min and max) and, for a few kinds, from the directive's
// name.
std::string checkDirectiveValue(const Directive &d, std::string_view value)
{
    // The general message for kinds that have no more specific one.
    const std::string bad = "值无效";
    // Whether w is one of the directive's choices, letter case ignored.
    auto inChoices = [&](std::string_view w) {
        return std::any_of(d.choices.begin(), d.choices.end(), [&](const std::string &c) { return iequals(c, w); });
    };
    switch (d.kind) {
    // Text and YesNoOrCode values are accepted as they are.
    case K::Text:
    case K::YesNoOrCode:
        return {};
    // Only the empty value is refused.
    case K::NonEmpty:
        return value.empty() ? "值不能为空" : std::string();
    case K::YesNo:
        return isYesNo(value) ? std::string() : "值无效（应为 yes 或 no）";
    // A Choice that lists yes also takes the other boolean spellings. DirExistsWarning
    // ("auto|yes|no") accepts "true" and "1", while PrivilegesRequired, which has no yes, accepts
    // only its four words.
    case K::Choice: {
        bool takesYesNo = inChoices("yes");
        return inChoices(value) || (takesYesNo && isYesNo(value)) ? std::string() : bad;
    }
    // Each word must be a choice, and no two words may come from the same group. For WizardStyle,
    // "modern dark" passes (groups 0 and 1), but "classic modern" is refused because both are in
    // group 0. An empty value has no words and passes.
    case K::List: {
        std::vector<bool> seen(16, false);
        for (const std::string &w : words(value)) {
            auto it = std::find_if(d.choices.begin(), d.choices.end(), [&](const std::string &c) { return iequals(c, w); });
            if (it == d.choices.end())
                return "值无效: " + w;
            // The group is found by the choice's position; choices and groups were filled side by
            // side, so the index matches. Groups from 16 up are not tracked and may repeat.
            int group = d.groups[static_cast<size_t>(it - d.choices.begin())];
            if (group < 16 && seen[group])
                return "值无效: " + w + " 与同类的值重复";
            if (group < 16)
                seen[group] = true;
        }
        return {};
    }
    // Extra words are tried before the number: CompressionThreads accepts "auto" as well as 1 to
    // 64, and DiskSliceSize accepts "max". Numbers may be written in hex with "$", but without
    // underscores.
    case K::Integer: {
        if (inChoices(value))
            return {};
        int64_t v = 0;
        if (!parseNumber(value, v, false) || v < d.min || v > d.max)
            return "值无效（应为 " + std::to_string(d.min) + " 到 " + std::to_string(d.max) + " 之间的整数）";
        return {};
    }
    // A byte count: never negative, with underscores allowed between digits. UninstallDisplaySize
    // alone also refuses 0; ExtraDiskSpaceRequired accepts it.
    case K::Size: {
        int64_t v = 0;
        if (!parseNumber(value, v, true) || v < 0 || (iequals(d.name, "UninstallDisplaySize") && v == 0))
            return "值无效（应为字节数）";
        return {};
    }
    case K::Colour:
        return isColour(value) ? std::string() : "值无效（应为颜色名、#rrggbb 或 $bbggrr）";
    // In the tables, only MinVersion and OnlyBelowVersion have this kind. MinVersion refuses a
    // non-zero win part and an nt version below kLowestWindows. Any other directive of this kind
    // must give 0 or a version above kLowestWindows.
    case K::WindowsVersion: {
        WindowsVersion v;
        if (!parseWindowsVersion(value, v))
            return "值无效（Windows 版本的格式为 主.次[.生成号][spN]）";
        if (iequals(d.name, "MinVersion")) {
            if (v.win != 0)
                return "Windows 9x 部分的版本必须为 0";
            if (v.nt < kLowestWindows)
                return "最低 Windows 版本不能低于 6.1";
        } else if (v.nt != 0 && v.nt <= kLowestWindows) {
            return "OnlyBelowVersion 必须为 0 或高于 6.1";
        }
        return {};
    }
    case K::FileVersion:
        // Empty is left alone: what the compiler makes of it is not certain.
        return value.empty() || isFileVersion(value) ? std::string() : "值无效（应为最多 4 段以点分隔的数字，每段 0 到 65535）";
    // The value is lowered and parsed as an expression of architecture names. A structural failure
    // leaves which empty and gives the general message; an unknown name gives a message naming it,
    // so "x64 and mips" names mips.
    case K::Architecture: {
        std::string which;
        if (!checkExpression(lowered(value), isArchitecture, which))
            return which.empty() ? "架构表达式无效" : "未知的处理器架构: " + which;
        return {};
    }
    // The value is lowered first, so "LZMA2/Max" is read as "lzma2/max". A bare method name
    // passes. After "zip/" or "bzip/" a single digit from 1 to 9 is required, so "zip/9" passes
    // while "zip/0" and "zip/10" fail. After "lzma/" or "lzma2/" an LZMA level word such as
    // ultra64 is required.
    case K::Compression: {
        std::string v = lowered(value);
        if (v == "none" || v == "zip" || v == "bzip" || v == "lzma" || v == "lzma2")
            return {};
        for (const char *m : {"zip/", "bzip/"}) {
            std::string_view p(m);
            if (v.compare(0, p.size(), p) == 0) {
                std::string rest = v.substr(p.size());
                return rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9' ? std::string() : bad;
            }
        }
        for (const char *m : {"lzma/", "lzma2/"}) {
            std::string_view p(m);
            if (v.compare(0, p.size(), p) == 0)
                return isLzmaLevel(v.substr(p.size())) ? std::string() : bad;
        }
        // Anything else, such as "deflate" or "lzma3", is refused.
        return bad;
    }
    // Only "0", "none" in any letter case, or an LZMA level word.
    case K::CompressLevel:
        return value == "0" || iequals(value, "none") || isLzmaLevel(value) ? std::string() : bad;
    // The bare word and the prefix are compared with exact letter case. "pbkdf2" passes, and so
    // does "pbkdf2/" followed by any count from 1 to 2147483647; "pbkdf2/0" and "PBKDF2" are
    // refused.
    case K::KeyDerivation: {
        if (value == "pbkdf2")
            return {};
        int64_t v = 0;
        if (value.substr(0, 7) == "pbkdf2/" && parseNumber(value.substr(7), v, false) && v >= 1 && v <= 2147483647)
            return {};
        return bad;
    }
    // One or two comma-separated numbers, each within the table's min..max (100..150 for
    // WizardSizePercent). "120" and "120,130" pass; "120," and "90,120" fail.
    case K::Percentages: {
        std::vector<std::string> parts = splitOn(value, ',');
        if (parts.empty() || parts.size() > 2 || value.back() == ',')
            return bad;
        for (const std::string &p : parts) {
            int64_t v = 0;
            if (!parseNumber(p, v, false) || v < d.min || v > d.max)
                return "值无效（每个数应在 " + std::to_string(d.min) + " 到 " + std::to_string(d.max) + " 之间）";
        }
        return {};
    }
    // current or none, or else year-month-day: a four-digit year, then a month and a day of one or
    // two digits each. The month must be 1 to 12 and the day 1 to 31.
    case K::TouchDate: {
        if (iequals(value, "current") || iequals(value, "none"))
            return {};
        std::vector<std::string> p = splitOn(value, '-');
        bool ok = p.size() == 3 && isDigits(p[0], 4) && !p[1].empty() && p[1].size() <= 2 && isDigits(p[1], p[1].size())
                  && !p[2].empty() && p[2].size() <= 2 && isDigits(p[2], p[2].size());
        if (ok) {
            int m = std::stoi(p[1]), day = std::stoi(p[2]);
            ok = m >= 1 && m <= 12 && day >= 1 && day <= 31;
        }
        return ok ? std::string() : "值无效（应为 current、none 或 YYYY-MM-DD）";
    }
    // current or none, or else hours and minutes with optional seconds, each one or two digits and
    // at most 23, 59 and 59 in turn. The size test runs first, so limits is never read past its
    // third entry.
    case K::TouchTime: {
        if (iequals(value, "current") || iequals(value, "none"))
            return {};
        std::vector<std::string> p = splitOn(value, ':');
        bool ok = (p.size() == 2 || p.size() == 3);
        const int limits[] = {23, 59, 59};
        for (size_t i = 0; ok && i < p.size(); ++i)
            ok = !p[i].empty() && p[i].size() <= 2 && isDigits(p[i], p[i].size()) && std::stoi(p[i]) <= limits[i];
        return ok ? std::string() : "值无效（应为 current、none 或 HH:MM[:SS]）";
    }
    }
    // Reached only when the kind matches no case above; such values are accepted.
    return {};
}

} // namespace inno
