#include "WorkspaceTables.h"

#include <QtGlobal>

#define T(text) QT_TRANSLATE_NOOP("TfrmMain", text)

const QList<TCommandDef> &CommandTable()
{
    static const QList<TCommandDef> table = {
        // File
        {"actNewScript", T("新建脚本(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actOpenScript", T("打开脚本(&O)"), "Ctrl+O", QStyle::SP_DirOpenIcon},
        {"actSaveScript", T("保存脚本(&S)"), "Ctrl+S", QStyle::SP_DialogSaveButton},
        {"actSaveAs", T("另存为(&A)..."), nullptr, -1},
        {"actCloseScript", T("关闭脚本(&C)"), nullptr, -1},
        {"actExit", T("退出(&X)"), nullptr, -1},
        // Edit
        {"actUndo", T("撤销(&U)"), "Ctrl+Z", QStyle::SP_ArrowBack},
        {"actRedo", T("重做(&E)"), "Ctrl+Shift+Z", QStyle::SP_ArrowForward},
        {"actCut", T("剪切(&T)"), "Ctrl+X", -1},
        {"actCopy", T("复制(&C)"), "Ctrl+C", -1},
        {"actPaste", T("粘贴(&P)"), "Ctrl+V", -1},
        {"actFind", T("查找(&F)"), "Ctrl+F", QStyle::SP_FileDialogContentsView},
        {"actFindNext", T("查找下一个(&N)"), "F3", -1},
        {"actReplace", T("替换(&R)"), "Ctrl+H", -1},
        {"actGotoLine", T("转到行(&G)..."), "Ctrl+G", -1},
        {"actPreferences", T("参数选择(&S)"), nullptr, -1},
        // Project
        {"actUseRelativePaths", T("使用相对文件路径(&P)"), nullptr, -1},
        {"actInsertFiles", T("插入文件(&F)..."), nullptr, -1},
        {"actCreateUninstallIcon", T("创建卸载图标(&U)"), nullptr, -1},
        {"actCreateInternetShortcut", T("创建 Internet 快捷方式(&I)"), nullptr, -1},
        {"actCompile", T("编译脚本(&C)"), "Ctrl+F9", QStyle::SP_MediaPlay},
        {"actCompileAndRun", T("编译并运行(&M)"), "Shift+F9", -1},
        {"actRunSetup", T("运行安装程序(&R)"), "F9", -1},
        {"actOpenInInnoSetup", T("在 Inno Setup 中打开(&O)"), "Ctrl+Shift+F9", -1},
        {"actLogFile", T("日志文件(&L)"), nullptr, -1},
        {"actVerifyFiles", T("验证文件是否存在(&V)"), "Ctrl+Shift+V", -1},
        {"actSetupSettings", T("设置"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actWizard", T("向导"), "Ctrl+W", QStyle::SP_FileDialogNewFolder},
        // Tools
        {"actOpenInnoSetup", T("打开 Inno Setup(&O)"), nullptr, -1},
        {"actSignTools", T("配置代码签名工具(&C)"), nullptr, -1},
        // Help
        {"actInnoSetupHelp", T("Inno Setup 帮助(&S)"), "F1", QStyle::SP_DialogHelpButton},
        {"actISPPHelp", T("Inno Setup 预处理器帮助(&P)"), "Ctrl+F2", -1},
        {"actInnoToolsHelp", T("Inno Tools 下载帮助(&T)"), "Ctrl+F3", -1},
        {"actISXKB", T("ISX 知识库(&B)"), nullptr, -1},
        {"actCheckUpdate", T("检查更新(&F)"), nullptr, -1},
        {"actFacebook", T("Facebook 页(&G)"), nullptr, -1},
        {"actVisitWebsite", T("访问网站(&V)"), nullptr, -1},
        {"actAbout", T("关于(&A)"), nullptr, QStyle::SP_MessageBoxInformation},
        // Page commands shared by several pages
        {"actSelectAll", T("全选(&A)"), "Ctrl+A", -1},
        {"actDeleteEntries", T("删除项目(&R)"), "Del", QStyle::SP_TrashIcon},
        {"actLocate", T("定位脚本行(&L)"), "Ctrl+L", -1},
        {"actMoveUp", T("上移(&U)"), "Ctrl+Up", QStyle::SP_ArrowUp},
        {"actMoveDown", T("下移(&M)"), "Ctrl+Down", QStyle::SP_ArrowDown},
        {"actInsertGuid", T("插入 &GUID"), "Ctrl+Shift+G", -1},
        {"actOpenInclude", T("打开 #Include 文件(&I)"), nullptr, -1},
        {"actEditorOptions", T("编辑器选项(&E)"), nullptr, -1},
        {"actHighlightInno", T("语法高亮(&S)"), nullptr, -1},
        {"actHighlightPascal", T("语法高亮(&S)"), nullptr, -1},
        {"actBlockIndent", T("块缩进(&B)"), "Ctrl+Shift+I", -1},
        {"actBlockUnindent", T("取消块缩进(&U)"), "Ctrl+Shift+U", -1},
        {"actMsgBox", T("消息框(&M)"), "Ctrl+D", -1},
        {"actComment", T("注释/取消注释(&M)"), nullptr, -1},
        // Files page
        {"actAddFile", T("添加文件(&I)"), nullptr, QStyle::SP_FileIcon},
        {"actCreateDir", T("创建目录(&D)"), nullptr, QStyle::SP_FileDialogNewFolder},
        {"actEditFiles", T("编辑文件(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actConvertToRelative", T("转换所选路径为相对路径(&R)"), nullptr, -1},
        {"actConvertToAbsolute", T("转换所选路径为绝对路径(&A)"), nullptr, -1},
        {"actOpenSourceFolder", T("打开源文件夹(&S)"), nullptr, -1},
        // New and edit commands of the list pages
        {"actNewIcon", T("新建图标(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditIcon", T("编辑图标(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewIni", T("新建 Ini 条目(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditIni", T("编辑 Ini 条目(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actImportIni", T("从 *.ini 文件导入"), nullptr, QStyle::SP_DialogOpenButton},
        {"actNewRegistry", T("新建注册表条目(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditRegistry", T("编辑注册表条目(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewInstallRun", T("新建安装运行操作(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actNewInstallDelete", T("新建安装删除操作(&W)"), nullptr, -1},
        {"actEditInstallAction", T("编辑安装删除操作(&I)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewUninstallRun", T("新建卸载运行操作(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actNewUninstallDelete", T("新建卸载删除操作(&S)"), nullptr, -1},
        {"actEditUninstallAction", T("编辑卸载删除操作(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewMessage", T("新建消息(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditMessage", T("编辑消息(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewCustomMessage", T("新建自定义消息(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditCustomMessage", T("编辑消息(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewType", T("新建类型(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditType", T("编辑类型(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewComponent", T("新建组件(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditComponent", T("编辑组件(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewTask", T("新建任务(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditTask", T("编辑任务(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewLanguage", T("新建语言(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditLanguage", T("编辑语言(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewPreCompile", T("新建编译前操作(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditPreCompile", T("编辑编译前操作(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
        {"actNewPostCompile", T("新建编译后操作(&N)"), nullptr, QStyle::SP_FileIcon},
        {"actEditPostCompile", T("编辑编译后操作(&E)"), nullptr, QStyle::SP_FileDialogDetailedView},
    };
    return table;
}

const QList<TMenuDef> &MainMenuTable()
{
    static const QList<TMenuDef> table = {
        {T("文件(&F)"), "menuFile",
         {"actNewScript", "-", "actOpenScript", "@recent", "-", "actSaveScript", "actSaveAs", "-", "actCloseScript", "-",
          "actExit"}},
        {T("编辑(&E)"), "menuEdit",
         {"actUndo", "actRedo", "-", "actCut", "actCopy", "actPaste", "-", "actFind", "actFindNext", "actReplace", "-",
          "actGotoLine", "-", "actPreferences"}},
        {T("区段(&S)"), "menuSections", {"@sections"}},
        {T("方案(&P)"), "menuProject",
         {"@setup", "actUseRelativePaths", "-", "actInsertFiles", "actCreateUninstallIcon", "actCreateInternetShortcut",
          "-", "actCompile", "actCompileAndRun", "actRunSetup", "-", "actOpenInInnoSetup", "-", "actLogFile",
          "actVerifyFiles"}},
        {"", "menuDynamic", {}},
        {T("工具(&T)"), "menuTools", {"actOpenInnoSetup", "-", "actSignTools"}},
        {T("帮助(&H)"), "menuHelp",
         {"actInnoSetupHelp", "actISPPHelp", "actInnoToolsHelp", "-", "actISXKB", "-", "actCheckUpdate", "-",
          "actFacebook", "actVisitWebsite", "-", "actAbout"}},
    };
    return table;
}

namespace {

// Recurring groups of the page menus.
#define EDIT_GROUP "actCut", "actCopy", "actPaste", "-", "actSelectAll", "-"
#define TAIL_GROUP "actDeleteEntries", "-", "actLocate", "-", "actMoveUp", "actMoveDown"
#define LIST_TOOLBAR(newAct, editAct) \
    newAct, editAct, "actDeleteEntries", "-", "actCut", "actCopy", "actPaste", "-", "actMoveUp", "actMoveDown"
#define LIST_MENU(newAct, editAct) EDIT_GROUP, newAct, "-", editAct, TAIL_GROUP

} // namespace

const QList<TPageDef> &PageTable()
{
    static const QList<TPageDef> table = {
        {TPageId::Script, "pageScript", T("Inno 脚本(&I)"), T("Inno Setup 脚本"), "optPanel1", T("  Inno Setup 脚本"), 1,
         nullptr, false, {},
         {"@includes", "-", "actUndo", "actRedo", "-", "actCut", "actCopy", "actPaste", "-", "actFind"},
         {"actCut", "actCopy", "actPaste", "-", "actSelectAll", "-", "actGotoLine", "-", "actInsertGuid", "-",
          "actOpenInclude", "-", "actEditorOptions", "-", "actHighlightInno"}},
        {TPageId::Files, "pageFiles", T("文件和目录(&A)"), T("文件和目录"), "optPanel2", T("  文件和目录"), 2, "listFiles",
         true,
         {{T("源文件名称"), 140}, {T("目标文件名称"), 140}, {T("文件类型"), 120}, {T("源文件夹"), 200},
          {T("目标文件夹"), 120}, {T("标志"), 300}},
         {"actAddFile", "actCreateDir", "actEditFiles", "actDeleteEntries", "-", "actCut", "actCopy", "actPaste", "-",
          "actMoveUp", "actMoveDown"},
         {EDIT_GROUP, "actAddFile", "actInsertFiles", "-", ">" T("转换文件路径(&O)..."), "actConvertToRelative",
          "actConvertToAbsolute", "<", "-", "actCreateDir", "-", "actEditFiles", TAIL_GROUP, "-", "actOpenSourceFolder",
          "-", "actVerifyFiles"}},
        {TPageId::Icons, "pageIconsGroups", T("图标(&I)"), T("图标"), "optPanel3", T("  图标"), 3, "listIcons", true,
         {{T("名称"), 200}, {T("文件名称"), 150}, {T("工作目录"), 150}, {T("标志"), 300}},
         {LIST_TOOLBAR("actNewIcon", "actEditIcon")}, {LIST_MENU("actNewIcon", "actEditIcon")}},
        {TPageId::IniFiles, "pageIniFiles", T("Ini 文件(&I)"), T("Ini 文件"), "optPanel4", T("  Ini 文件"), 4,
         "listIniFiles", true,
         {{T("文件名称"), 150}, {T("区段"), 130}, {T("键"), 120}, {T("值"), 130}, {T("标志"), 300}},
         {LIST_TOOLBAR("actNewIni", "actEditIni"), "-", "actImportIni"}, {LIST_MENU("actNewIni", "actEditIni")}},
        {TPageId::Registry, "pageRegistry", T("注册表(&R)"), T("注册表"), "optPanel5", T("  注册表"), 5, "listRegistry",
         true,
         {{T("根键"), 100}, {T("子键"), 250}, {T("值类型"), 100}, {T("值名称"), 100}, {T("值数据"), 100},
          {T("标志"), 300}},
         {LIST_TOOLBAR("actNewRegistry", "actEditRegistry")}, {LIST_MENU("actNewRegistry", "actEditRegistry")}},
        {TPageId::InstallActions, "pageInstallActions", T("安装操作(&I)"), T("安装操作"), "optPanel13", T("  安装操作"),
         14, "listInstallActions", true,
         {{T("文件名称"), 200}, {T("操作"), 81}, {T("参数"), 150}, {T("工作目录"), 100}, {T("标志"), 150}},
         {"@newInstall", "actEditInstallAction", "actDeleteEntries", "-", "actCut", "actCopy", "actPaste", "-",
          "actMoveUp", "actMoveDown"},
         {EDIT_GROUP, "actNewInstallRun", "actNewInstallDelete", "-", "actEditInstallAction", TAIL_GROUP}},
        {TPageId::UninstallActions, "pageUninstallActions", T("卸载操作(&U)"), T("卸载操作"), "optPanel14",
         T("  卸载操作"), 15, "listUninstallActions", true,
         {{T("文件名称"), 200}, {T("操作"), 81}, {T("参数"), 150}, {T("工作目录"), 100}, {T("标志"), 150}},
         {"@newUninstall", "actEditUninstallAction", "actDeleteEntries", "-", "actCut", "actCopy", "actPaste", "-",
          "actMoveUp", "actMoveDown"},
         {EDIT_GROUP, "actNewUninstallRun", "actNewUninstallDelete", "-", "actEditUninstallAction", TAIL_GROUP}},
        {TPageId::Messages, "pageMessages", T("消息(&M)"), T("标准安装消息"), "optPanel6", T("  消息"), 6,
         "listMessages", false, {{T("名称"), 100}, {T("语言"), 120}, {T("消息"), 300}},
         {LIST_TOOLBAR("actNewMessage", "actEditMessage")}, {LIST_MENU("actNewMessage", "actEditMessage")}},
        {TPageId::CustomMessages, "pageCustomMessages", T("自定义消息(&C)"), T("自定义安装消息"), "optPanel7",
         T("  自定义消息"), 7, "listCustomMessages", false, {{T("名称"), 100}, {T("语言"), 120}, {T("消息"), 300}},
         {LIST_TOOLBAR("actNewCustomMessage", "actEditCustomMessage")},
         {LIST_MENU("actNewCustomMessage", "actEditCustomMessage")}},
        {TPageId::Types, "pageTypes", T("类型(&Y)"), T("安装类型"), "optPanel8", T("  类型"), 8, "listTypes", false,
         {{T("名称"), 175}, {T("描述"), 300}, {T("标志"), 150}}, {LIST_TOOLBAR("actNewType", "actEditType")},
         {LIST_MENU("actNewType", "actEditType")}},
        {TPageId::Components, "pageComponents", T("组件(&C)"), T("安装组件"), "optPanel9", T("  组件"), 9,
         "listComponents", false,
         {{T("名称"), 150}, {T("描述"), 175}, {T("空间需求"), 130}, {T("类型"), 150}, {T("标志"), 200}},
         {LIST_TOOLBAR("actNewComponent", "actEditComponent")}, {LIST_MENU("actNewComponent", "actEditComponent")}},
        {TPageId::Tasks, "pageTasks", T("任务(&N)"), T("安装任务"), "optPanel10", T("  任务"), 10, "listTasks", false,
         {{T("名称"), 150}, {T("描述"), 175}, {T("组描述"), 130}, {T("标志"), 150}, {T("组件"), 200}},
         {LIST_TOOLBAR("actNewTask", "actEditTask")}, {LIST_MENU("actNewTask", "actEditTask")}},
        {TPageId::Languages, "pageLanguages", T("语言(&L)"), T("语言"), "optPanel11", T("  语言"), 11, "listLanguage",
         false,
         {{T("名称"), 150}, {T("消息文件"), 150}, {T("许可文件"), 150}, {T("Inno 之前文件"), 150},
          {T("Inno 之后文件"), 150}},
         {LIST_TOOLBAR("actNewLanguage", "actEditLanguage")}, {LIST_MENU("actNewLanguage", "actEditLanguage")}},
        {TPageId::PreCompile, "pagePreCompile", T("编译前(&R)"), T("编译前的步骤"), "optPanel16", T("  编译前操作"), 16,
         "listPreCompile", false, {{T("名称"), 150}, {T("参数"), 200}, {T("标志"), 200}},
         {LIST_TOOLBAR("actNewPreCompile", "actEditPreCompile")},
         {LIST_MENU("actNewPreCompile", "actEditPreCompile")}},
        {TPageId::PostCompile, "pagePostCompile", T("编译后(&O)"), T("编译后的步骤"), "optPanel17", T("  编译后操作"),
         17, "listPostCompile", false, {{T("名称"), 150}, {T("参数"), 200}, {T("标志"), 200}},
         {LIST_TOOLBAR("actNewPostCompile", "actEditPostCompile")},
         {LIST_MENU("actNewPostCompile", "actEditPostCompile")}},
        {TPageId::Code, "pageCode", T("Pascal 脚本(&A)"), T("Pascal 脚本"), "optPanel12", T("  Pascal 脚本"), 12, nullptr,
         false, {},
         {"actUndo", "actRedo", "-", "actCut", "actCopy", "actPaste", "-", "actFind", "-", "actBlockUnindent",
          "actBlockIndent", "actMsgBox"},
         {EDIT_GROUP, "actGotoLine", "-", "actInsertGuid", "-", ">" T("缩进(&I)..."), "actBlockIndent",
          "actBlockUnindent", "<", ">" T("代码专家(&R)..."), "actMsgBox", "<", "-", "actComment", "-",
          "actEditorOptions", "-", "actHighlightPascal"}},
    };
    return table;
}

const TPageDef &PageDef(TPageId AId)
{
    return PageTable().at(int(AId));
}

const TPageDef *PageOfTag(int ATag)
{
    for (const TPageDef &p : PageTable())
        if (p.Tag == ATag)
            return &p;
    return nullptr;
}

const QList<int> &NavButtonOrder()
{
    static const QList<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};
    return order;
}

const QList<TSectionMenuDef> &SectionMenuTable()
{
    static const QList<TSectionMenuDef> table = {
        {T("Inno 脚本"), 1}, {T("文件和目录"), 2}, {T("图标"), 3},     {T("Ini 文件"), 4},     {T("注册表"), 5},
        {T("消息"), 6},      {T("自定义消息"), 7}, {T("类型"), 8},     {T("组件"), 9},         {T("任务"), 10},
        {T("语言"), 11},     {T("安装操作"), 14},  {T("卸载操作"), 15}, {T("Pascal 脚本"), 12}, {"-", 0},
        {T("编译前操作"), 16}, {T("编译后操作"), 17},
    };
    return table;
}

const QList<const char *> &SetupPageCaptions()
{
    static const QList<const char *> pages = {
        T("显示会话"), T("应用程序详细信息"), T("应用程序目录"), T("编译器设置"), T("压缩"), T("磁盘生成"), T("安装页面"),
        T("日志文件"), T("程序组"),   T("系统需求"),         T("卸载"),         T("用户信息"),   T("版本信息"),
    };
    return pages;
}
