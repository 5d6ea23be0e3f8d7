/*
 * Holds the fixed tables the main window is built from: the main menu, one row per page, the order
 * of the navigation buttons, the Sections menu and the setup page captions. Each table is a
 * function-local static, built on the first call and returned by reference, so its rows and string
 * pointers stay valid for the life of the program. Captions are marked with T for translation
 * under "TfrmMain" and translated where they are shown. Pages are linked to buttons and menu
 * entries by their integer tags.
 */
#include "WorkspaceTables.h"

#include <QtGlobal>

// QT_TRANSLATE_NOOP yields the literal unchanged, so T("x") is still a string literal, and a
// preceding ">" joins with it by adjacent-literal concatenation.
#define T(text) QT_TRANSLATE_NOOP("TfrmMain", text)

// The tables name commands by their typed ids.
using enum TCommandId;

const QList<TMenuDef> &MainMenuTable()
{
    // Each row is the menu's caption, its object name and its items. The "@recent", "@sections"
    // and "@setup" markers are filled by the callback passed to FillMenu, which warns about them
    // when no callback is passed.
    static const QList<TMenuDef> table = {
        {T("文件(&F)"), "menuFile",
         {actNewScript, "-", actOpenScript, "@recent", actReopenWithEncoding, "-", actSaveScript, actSaveAs, "-", actCloseScript, "-",
          actExit}},
        {T("编辑(&E)"), "menuEdit",
         {actUndo, actRedo, "-", actCut, actCopy, actPaste, "-", actFind, actFindNext, actReplace, actFindInFiles, "-",
          actGotoLine, "-", actPreferences}},
        {T("区段(&S)"), "menuSections", {"@sections"}},
        {T("方案(&P)"), "menuProject",
         {"@setup", actUseRelativePaths, "-", actInsertFiles, actCreateUninstallIcon, actCreateInternetShortcut,
          "-", actCompile, actCompileAndRun, actRunSetup, "-", actOpenInInnoSetup, "-", actLogFile,
          actVerifyFiles}},
        {"", "menuDynamic", {}},
        {T("工具(&T)"), "menuTools", {actOpenInnoSetup, "-", actSignTools}},
        {T("帮助(&H)"), "menuHelp",
         {actInnoSetupHelp, actISPPHelp, actInnoToolsHelp, "-", actISXKB, "-", actCheckUpdate, "-",
          actFacebook, actVisitWebsite, "-", actAbout}},
    };
    return table;
}

namespace {

// Recurring groups of the page menus.
#define EDIT_GROUP actCut, actCopy, actPaste, "-", actSelectAll, "-"
// The shared tail of the list page menus: delete, locate and the two move commands, with
// separators between them.
#define TAIL_GROUP actDeleteEntries, "-", actLocate, "-", actMoveUp, actMoveDown
// LIST_TOOLBAR(actNewIcon, actEditIcon) gives new, edit, delete, separator, cut, copy, paste,
// separator, move up, move down.
#define LIST_TOOLBAR(newAct, editAct) \
    newAct, editAct, actDeleteEntries, "-", actCut, actCopy, actPaste, "-", actMoveUp, actMoveDown
// LIST_MENU(actNewType, actEditType) expands to cut, copy, paste, -, select all, -, actNewType, -,
// actEditType, delete, -, locate, -, move up, move down.
#define LIST_MENU(newAct, editAct) EDIT_GROUP, newAct, "-", editAct, TAIL_GROUP

} // namespace

// PageDef returns row int(AId), so the rows must stay in the order of the TPageId values. The Tag
// field is separate and is what the buttons and the Sections menu use: the install actions page is
// the sixth row but has tag 14.
const QList<TPageDef> &PageTable()
{
    // After the id and object name, a row holds two captions, a panel name, a third caption, the
    // tag, the list's object name (nullptr for the two editor pages, which also have no columns),
    // a flag, the columns as caption and pixel width, the toolbar layout and the menu layout. List
    // pages then add the commands that create entries and the edit command; three pages also add a
    // message about mixing kinds of entries. The toolbar markers "@includes" and "@new" go to
    // CreateToolBar's callback.
    static const QList<TPageDef> table = {
        {TPageId::Script, "pageScript", T("Inno 脚本(&I)"), T("Inno Setup 脚本"), "optPanel1", T("  Inno Setup 脚本"), 1,
         nullptr, false, {},
         {"@includes", "-", actUndo, actRedo, "-", actCut, actCopy, actPaste, "-", actFind},
         {actCut, actCopy, actPaste, "-", actSelectAll, "-", actGotoLine, "-", actInsertGuid, "-",
          actOpenInclude, "-", actEditorOptions, "-", actHighlightInno}},
        {TPageId::Files, "pageFiles", T("文件和目录(&A)"), T("文件和目录"), "optPanel2", T("  文件和目录"), 2, "listFiles",
         true,
         {{T("源文件名称"), 140}, {T("目标文件名称"), 140}, {T("文件类型"), 120}, {T("源文件夹"), 200},
          {T("目标文件夹"), 120}, {T("标志"), 300}},
         {actAddFile, actCreateDir, actEditFiles, actDeleteEntries, "-", actCut, actCopy, actPaste, "-",
          actMoveUp, actMoveDown},
         {EDIT_GROUP, actAddFile, actInsertFiles, "-", ">" T("转换文件路径(&O)..."), actConvertToRelative,
          actConvertToAbsolute, "<", "-", actCreateDir, "-", actEditFiles, TAIL_GROUP, "-", actOpenSourceFolder,
          "-", actVerifyFiles},
         {actAddFile, actCreateDir}, actEditFiles,
         T("你只可以编辑一个或多个文件，或一个或多个目录，但不可以混合文件和目录。")},
        {TPageId::Icons, "pageIconsGroups", T("图标(&I)"), T("图标"), "optPanel3", T("  图标"), 3, "listIcons", true,
         {{T("名称"), 200}, {T("文件名称"), 150}, {T("工作目录"), 150}, {T("标志"), 300}},
         {LIST_TOOLBAR(actNewIcon, actEditIcon)}, {LIST_MENU(actNewIcon, actEditIcon)},
         {actNewIcon}, actEditIcon},
        {TPageId::IniFiles, "pageIniFiles", T("Ini 文件(&I)"), T("Ini 文件"), "optPanel4", T("  Ini 文件"), 4,
         "listIniFiles", true,
         {{T("文件名称"), 150}, {T("区段"), 130}, {T("键"), 120}, {T("值"), 130}, {T("标志"), 300}},
         {LIST_TOOLBAR(actNewIni, actEditIni), "-", actImportIni}, {LIST_MENU(actNewIni, actEditIni)},
         {actNewIni}, actEditIni},
        {TPageId::Registry, "pageRegistry", T("注册表(&R)"), T("注册表"), "optPanel5", T("  注册表"), 5, "listRegistry",
         true,
         {{T("根键"), 100}, {T("子键"), 250}, {T("值类型"), 100}, {T("值名称"), 100}, {T("值数据"), 100},
          {T("标志"), 300}},
         {LIST_TOOLBAR(actNewRegistry, actEditRegistry)}, {LIST_MENU(actNewRegistry, actEditRegistry)},
         {actNewRegistry}, actEditRegistry},
        {TPageId::InstallActions, "pageInstallActions", T("安装操作(&I)"), T("安装操作"), "optPanel13", T("  安装操作"),
         14, "listInstallActions", true,
         {{T("文件名称"), 200}, {T("操作"), 81}, {T("参数"), 150}, {T("工作目录"), 100}, {T("标志"), 150}},
         {"@new", actEditInstallAction, actDeleteEntries, "-", actCut, actCopy, actPaste, "-",
          actMoveUp, actMoveDown},
         {EDIT_GROUP, actNewInstallRun, actNewInstallDelete, "-", actEditInstallAction, TAIL_GROUP},
         {actNewInstallRun, actNewInstallDelete}, actEditInstallAction,
         T("你只可以编辑一个或多个删除操作，或一个或多个运行操作，但不可以混合运行和删除操作。")},
        {TPageId::UninstallActions, "pageUninstallActions", T("卸载操作(&U)"), T("卸载操作"), "optPanel14",
         T("  卸载操作"), 15, "listUninstallActions", true,
         {{T("文件名称"), 200}, {T("操作"), 81}, {T("参数"), 150}, {T("工作目录"), 100}, {T("标志"), 150}},
         {"@new", actEditUninstallAction, actDeleteEntries, "-", actCut, actCopy, actPaste, "-",
          actMoveUp, actMoveDown},
         {EDIT_GROUP, actNewUninstallRun, actNewUninstallDelete, "-", actEditUninstallAction, TAIL_GROUP},
         {actNewUninstallRun, actNewUninstallDelete}, actEditUninstallAction,
         T("你只可以编辑一个或多个删除操作，或一个或多个运行操作，但不可以混合运行和删除操作。")},
        {TPageId::Messages, "pageMessages", T("消息(&M)"), T("标准安装消息"), "optPanel6", T("  消息"), 6,
         "listMessages", false, {{T("名称"), 100}, {T("语言"), 120}, {T("消息"), 300}},
         {LIST_TOOLBAR(actNewMessage, actEditMessage)}, {LIST_MENU(actNewMessage, actEditMessage)},
         {actNewMessage}, actEditMessage},
        {TPageId::CustomMessages, "pageCustomMessages", T("自定义消息(&C)"), T("自定义安装消息"), "optPanel7",
         T("  自定义消息"), 7, "listCustomMessages", false, {{T("名称"), 100}, {T("语言"), 120}, {T("消息"), 300}},
         {LIST_TOOLBAR(actNewCustomMessage, actEditCustomMessage)},
         {LIST_MENU(actNewCustomMessage, actEditCustomMessage)},
         {actNewCustomMessage}, actEditCustomMessage},
        {TPageId::Types, "pageTypes", T("类型(&Y)"), T("安装类型"), "optPanel8", T("  类型"), 8, "listTypes", false,
         {{T("名称"), 175}, {T("描述"), 300}, {T("标志"), 150}}, {LIST_TOOLBAR(actNewType, actEditType)},
         {LIST_MENU(actNewType, actEditType)},
         {actNewType}, actEditType},
        {TPageId::Components, "pageComponents", T("组件(&C)"), T("安装组件"), "optPanel9", T("  组件"), 9,
         "listComponents", false,
         {{T("名称"), 150}, {T("描述"), 175}, {T("空间需求"), 130}, {T("类型"), 150}, {T("标志"), 200}},
         {LIST_TOOLBAR(actNewComponent, actEditComponent)}, {LIST_MENU(actNewComponent, actEditComponent)},
         {actNewComponent}, actEditComponent},
        {TPageId::Tasks, "pageTasks", T("任务(&N)"), T("安装任务"), "optPanel10", T("  任务"), 10, "listTasks", false,
         {{T("名称"), 150}, {T("描述"), 175}, {T("组描述"), 130}, {T("标志"), 150}, {T("组件"), 200}},
         {LIST_TOOLBAR(actNewTask, actEditTask)}, {LIST_MENU(actNewTask, actEditTask)},
         {actNewTask}, actEditTask},
        {TPageId::Languages, "pageLanguages", T("语言(&L)"), T("语言"), "optPanel11", T("  语言"), 11, "listLanguage",
         false,
         {{T("名称"), 150}, {T("消息文件"), 150}, {T("许可文件"), 150}, {T("Inno 之前文件"), 150},
          {T("Inno 之后文件"), 150}},
         {LIST_TOOLBAR(actNewLanguage, actEditLanguage)}, {LIST_MENU(actNewLanguage, actEditLanguage)},
         {actNewLanguage}, actEditLanguage},
        {TPageId::PreCompile, "pagePreCompile", T("编译前(&R)"), T("编译前的步骤"), "optPanel16", T("  编译前操作"), 16,
         "listPreCompile", false, {{T("名称"), 150}, {T("参数"), 200}, {T("标志"), 200}},
         {LIST_TOOLBAR(actNewPreCompile, actEditPreCompile)},
         {LIST_MENU(actNewPreCompile, actEditPreCompile)},
         {actNewPreCompile}, actEditPreCompile},
        {TPageId::PostCompile, "pagePostCompile", T("编译后(&O)"), T("编译后的步骤"), "optPanel17", T("  编译后操作"),
         17, "listPostCompile", false, {{T("名称"), 150}, {T("参数"), 200}, {T("标志"), 200}},
         {LIST_TOOLBAR(actNewPostCompile, actEditPostCompile)},
         {LIST_MENU(actNewPostCompile, actEditPostCompile)},
         {actNewPostCompile}, actEditPostCompile},
        {TPageId::Code, "pageCode", T("Pascal 脚本(&A)"), T("Pascal 脚本"), "optPanel12", T("  Pascal 脚本"), 12, nullptr,
         false, {},
         {actUndo, actRedo, "-", actCut, actCopy, actPaste, "-", actFind, "-", actBlockUnindent,
          actBlockIndent, actMsgBox},
         {EDIT_GROUP, actGotoLine, "-", actInsertGuid, "-", ">" T("缩进(&I)..."), actBlockIndent,
          actBlockUnindent, "<", ">" T("代码专家(&R)..."), actMsgBox, "<", "-", actComment, "-",
          actEditorOptions, "-", actHighlightPascal}},
    };
    return table;
}

const TPageDef &PageDef(TPageId AId)
{
    // AId must index one of the sixteen rows; the row's own id is not checked against AId.
    return PageTable().at(int(AId));
}

const TPageDef *PageOfTag(int ATag)
{
    // A linear search that returns the first row with the tag, or nullptr; tag 13 and the
    // separator's tag 0 match no page.
    for (const TPageDef &p : PageTable())
        if (p.Tag == ATag)
            return &p;
    return nullptr;
}

const QList<int> &NavButtonOrder()
{
    // Sixteen tags, one for each page row, and 13 is not among them. The code page (tag 12) comes
    // before the install and uninstall action pages (14, 15), the reverse of their order in
    // PageTable.
    static const QList<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};
    return order;
}

const QList<TSectionMenuDef> &SectionMenuTable()
{
    // Caption and tag of each Sections menu entry; {"-", 0} is a separator whose tag matches no
    // page. After languages (11) come 14, 15 and then 12, and the two compile pages follow the
    // separator.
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
    // Thirteen translation-marked captions in a fixed order; callers receive the source texts and
    // translate them under "TfrmMain".
    static const QList<const char *> pages = {
        T("显示会话"), T("应用程序详细信息"), T("应用程序目录"), T("编译器设置"), T("压缩"), T("磁盘生成"), T("安装页面"),
        T("日志文件"), T("程序组"),   T("系统需求"),         T("卸载"),         T("用户信息"),   T("版本信息"),
    };
    return pages;
}
