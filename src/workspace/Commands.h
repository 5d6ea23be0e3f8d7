// The main window's commands: one table, typed ids, and the set of actions made from it.
// Behaviour is bound where it lives (a page, the document commands, the build commands,
// the text commands) through TCommandSet::Bind; a command nobody has bound is disabled
// and says why in its tooltip.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStyle>

#include <functional>
#include <vector>

class QAction;
class QWidget;
class QsciScintilla;

// X(id, caption, shortcut, icon, flags). Flags: CmdEditorKey when a focused text editor
// handles the key itself as the same text operation (its own undo, copy, delete ...).
#define SARVEL_COMMANDS(X)                                                                                   \
    /* File */                                                                                                \
    X(actNewScript, "新建脚本(&N)", nullptr, QStyle::SP_FileIcon, 0)                                          \
    X(actOpenScript, "打开脚本(&O)", "Ctrl+O", QStyle::SP_DirOpenIcon, 0)                                     \
    X(actReopenWithEncoding, "重新以编码打开...", nullptr, -1, 0)                                            \
    X(actSaveScript, "保存脚本(&S)", "Ctrl+S", QStyle::SP_DialogSaveButton, 0)                                \
    X(actSaveAs, "另存为(&A)...", nullptr, -1, 0)                                                             \
    X(actCloseScript, "关闭脚本(&C)", nullptr, -1, 0)                                                         \
    X(actExit, "退出(&X)", nullptr, -1, 0)                                                                    \
    /* Edit */                                                                                                \
    X(actUndo, "撤销(&U)", "Ctrl+Z", QStyle::SP_ArrowBack, CmdEditorKey)                                      \
    X(actRedo, "重做(&E)", "Ctrl+Shift+Z", QStyle::SP_ArrowForward, CmdEditorKey)                             \
    X(actCut, "剪切(&T)", "Ctrl+X", -1, CmdEditorKey)                                                         \
    X(actCopy, "复制(&C)", "Ctrl+C", -1, CmdEditorKey)                                                        \
    X(actPaste, "粘贴(&P)", "Ctrl+V", -1, CmdEditorKey)                                                       \
    X(actFind, "查找(&F)", "Ctrl+F", QStyle::SP_FileDialogContentsView, 0)                                    \
    X(actFindNext, "查找下一个(&N)", "F3", -1, 0)                                                             \
    X(actReplace, "替换(&R)", "Ctrl+H", -1, 0)                                                                \
    X(actFindInFiles, "在文件中查找(&I)...", "Ctrl+Shift+F", -1, 0)                                            \
    X(actGotoLine, "转到行(&G)...", "Ctrl+G", -1, 0)                                                          \
    X(actPreferences, "参数选择(&S)", nullptr, -1, 0)                                                         \
    /* Project */                                                                                             \
    X(actUseRelativePaths, "使用相对文件路径(&P)", nullptr, -1, 0)                                            \
    X(actInsertFiles, "插入文件(&F)...", nullptr, -1, 0)                                                      \
    X(actCreateUninstallIcon, "创建卸载图标(&U)", nullptr, -1, 0)                                             \
    X(actCreateInternetShortcut, "创建 Internet 快捷方式(&I)", nullptr, -1, 0)                                \
    X(actCompile, "编译脚本(&C)", "Ctrl+F9", QStyle::SP_MediaPlay, 0)                                         \
    X(actCompileAndRun, "编译并运行(&M)", "Shift+F9", -1, 0)                                                  \
    X(actRunSetup, "运行安装程序(&R)", "F9", -1, 0)                                                           \
    X(actOpenInInnoSetup, "在 Inno Setup 中打开(&O)", "Ctrl+Shift+F9", -1, 0)                                 \
    X(actLogFile, "日志文件(&L)", nullptr, -1, 0)                                                             \
    X(actVerifyFiles, "验证文件是否存在(&V)", "Ctrl+Shift+V", -1, 0)                                          \
    X(actSetupSettings, "设置", nullptr, QStyle::SP_FileDialogDetailedView, 0)                                \
    X(actWizard, "向导", "Ctrl+W", QStyle::SP_FileDialogNewFolder, 0)                                         \
    /* Tools */                                                                                               \
    X(actOpenInnoSetup, "打开 Inno Setup(&O)", nullptr, -1, 0)                                                \
    X(actSignTools, "配置代码签名工具(&C)", nullptr, -1, 0)                                                   \
    /* Help */                                                                                                \
    X(actInnoSetupHelp, "Inno Setup 帮助(&S)", "F1", QStyle::SP_DialogHelpButton, 0)                          \
    X(actISPPHelp, "Inno Setup 预处理器帮助(&P)", "Ctrl+F2", -1, 0)                                           \
    X(actInnoToolsHelp, "Inno Tools 下载帮助(&T)", "Ctrl+F3", -1, 0)                                          \
    X(actISXKB, "ISX 知识库(&B)", nullptr, -1, 0)                                                             \
    X(actCheckUpdate, "检查更新(&F)", nullptr, -1, 0)                                                         \
    X(actFacebook, "Facebook 页(&G)", nullptr, -1, 0)                                                         \
    X(actVisitWebsite, "访问网站(&V)", nullptr, -1, 0)                                                        \
    X(actAbout, "关于(&A)", nullptr, QStyle::SP_MessageBoxInformation, 0)                                     \
    /* Page commands shared by several pages */                                                               \
    X(actSelectAll, "全选(&A)", "Ctrl+A", -1, CmdEditorKey)                                                   \
    X(actDeleteEntries, "删除项目(&R)", "Del", QStyle::SP_TrashIcon, CmdEditorKey)                            \
    X(actLocate, "定位脚本行(&L)", "Ctrl+L", -1, 0)                                                           \
    X(actMoveUp, "上移(&U)", "Ctrl+Up", QStyle::SP_ArrowUp, 0)                                                \
    X(actMoveDown, "下移(&M)", "Ctrl+Down", QStyle::SP_ArrowDown, 0)                                          \
    X(actInsertGuid, "插入 &GUID", "Ctrl+Shift+G", -1, 0)                                                     \
    X(actOpenInclude, "打开 #Include 文件(&I)", nullptr, -1, 0)                                               \
    X(actEditorOptions, "编辑器选项(&E)", nullptr, -1, 0)                                                     \
    X(actHighlightInno, "语法高亮(&S)", nullptr, -1, 0)                                                       \
    X(actHighlightPascal, "语法高亮(&S)", nullptr, -1, 0)                                                     \
    X(actBlockIndent, "块缩进(&B)", "Ctrl+Shift+I", -1, 0)                                                    \
    X(actBlockUnindent, "取消块缩进(&U)", "Ctrl+Shift+U", -1, 0)                                              \
    X(actMsgBox, "消息框(&M)", "Ctrl+D", -1, 0)                                                               \
    X(actComment, "注释/取消注释(&M)", nullptr, -1, 0)                                                        \
    /* Files page */                                                                                          \
    X(actAddFile, "添加文件(&I)", nullptr, QStyle::SP_FileIcon, 0)                                            \
    X(actCreateDir, "创建目录(&D)", nullptr, QStyle::SP_FileDialogNewFolder, 0)                               \
    X(actEditFiles, "编辑文件(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                            \
    X(actConvertToRelative, "转换所选路径为相对路径(&R)", nullptr, -1, 0)                                     \
    X(actConvertToAbsolute, "转换所选路径为绝对路径(&A)", nullptr, -1, 0)                                     \
    X(actOpenSourceFolder, "打开源文件夹(&S)", nullptr, -1, 0)                                                \
    /* New and edit commands of the list pages */                                                             \
    X(actNewIcon, "新建图标(&N)", nullptr, QStyle::SP_FileIcon, 0)                                            \
    X(actEditIcon, "编辑图标(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                             \
    X(actNewIni, "新建 Ini 条目(&N)", nullptr, QStyle::SP_FileIcon, 0)                                        \
    X(actEditIni, "编辑 Ini 条目(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                         \
    X(actImportIni, "从 *.ini 文件导入", nullptr, QStyle::SP_DialogOpenButton, 0)                             \
    X(actNewRegistry, "新建注册表条目(&N)", nullptr, QStyle::SP_FileIcon, 0)                                  \
    X(actEditRegistry, "编辑注册表条目(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                   \
    X(actNewInstallRun, "新建安装运行操作(&N)", nullptr, QStyle::SP_FileIcon, 0)                              \
    X(actNewInstallDelete, "新建安装删除操作(&W)", nullptr, -1, 0)                                            \
    X(actEditInstallAction, "编辑安装删除操作(&I)", nullptr, QStyle::SP_FileDialogDetailedView, 0)            \
    X(actNewUninstallRun, "新建卸载运行操作(&N)", nullptr, QStyle::SP_FileIcon, 0)                            \
    X(actNewUninstallDelete, "新建卸载删除操作(&S)", nullptr, -1, 0)                                          \
    X(actEditUninstallAction, "编辑卸载删除操作(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)          \
    X(actNewMessage, "新建消息(&N)", nullptr, QStyle::SP_FileIcon, 0)                                         \
    X(actEditMessage, "编辑消息(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                          \
    X(actNewCustomMessage, "新建自定义消息(&N)", nullptr, QStyle::SP_FileIcon, 0)                             \
    X(actEditCustomMessage, "编辑消息(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                    \
    X(actNewType, "新建类型(&N)", nullptr, QStyle::SP_FileIcon, 0)                                            \
    X(actEditType, "编辑类型(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                             \
    X(actNewComponent, "新建组件(&N)", nullptr, QStyle::SP_FileIcon, 0)                                       \
    X(actEditComponent, "编辑组件(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                        \
    X(actNewTask, "新建任务(&N)", nullptr, QStyle::SP_FileIcon, 0)                                            \
    X(actEditTask, "编辑任务(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                             \
    X(actNewLanguage, "新建语言(&N)", nullptr, QStyle::SP_FileIcon, 0)                                        \
    X(actEditLanguage, "编辑语言(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                         \
    X(actNewPreCompile, "新建编译前操作(&N)", nullptr, QStyle::SP_FileIcon, 0)                                \
    X(actEditPreCompile, "编辑编译前操作(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)                 \
    X(actNewPostCompile, "新建编译后操作(&N)", nullptr, QStyle::SP_FileIcon, 0)                               \
    X(actEditPostCompile, "编辑编译后操作(&E)", nullptr, QStyle::SP_FileDialogDetailedView, 0)

enum TCommandFlag { CmdEditorKey = 1 };

enum class TCommandId {
#define SARVEL_COMMAND_ENUM(id, caption, shortcut, icon, flags) id,
    SARVEL_COMMANDS(SARVEL_COMMAND_ENUM)
#undef SARVEL_COMMAND_ENUM
        Count
};
constexpr int CCommandCount = int(TCommandId::Count);

struct TCommandDef
{
    TCommandId Id;
    const char *Name;      // action object name, "actCompile"
    const char *Caption;   // menu caption with access key
    const char *Shortcut;  // QKeySequence portable text, or nullptr
    int Icon;              // QStyle::StandardPixmap, or -1
    int Flags;
};

// Every command of the main window, in id order.
const QList<TCommandDef> &CommandTable();
const TCommandDef &CommandDef(TCommandId AId);

// The actions of the command table and their handlers. Owned by the window that
// shows the actions; everybody else binds through it.
class TCommandSet : public QObject
{
    Q_OBJECT
public:
    using THandler = std::function<void()>;
    using TCondition = std::function<bool()>;
    using TReason = std::function<QString()>;

    // Creates one action per command, added to AWindow (window-wide shortcuts).
    explicit TCommandSet(QWidget *AWindow);

    QAction *Action(TCommandId AId) const { return FActions[size_t(AId)]; }
    // By object name, for tests and diagnostics; nullptr when unknown.
    QAction *Action(const QString &AName) const;

    // Binds the handler run when the command is triggered and, optionally, the
    // condition that enables it (always enabled without one) and why it is
    // disabled, shown as its tooltip. One binding per command.
    void Bind(TCommandId AId, THandler AHandler, TCondition AEnabled = {}, TReason ADisabledReason = {});
    bool IsBound(TCommandId AId) const { return bool(FBindings[size_t(AId)].Handler); }

    // Recomputes every enabled state from the bindings.
    void UpdateStates();
    void UpdateState(TCommandId AId);

    // Removes AEditor's own key bindings that would take a command's key while it
    // has the focus (its Ctrl+L cuts a line, Ctrl+D duplicates one ...). Keys of
    // CmdEditorKey commands stay with the editor.
    static void RemoveCollidingEditorKeys(QsciScintilla *AEditor);
    // The text an unbound command shows as its tooltip.
    static QString NotAvailableText();

private:
    struct TBinding
    {
        THandler Handler;
        TCondition Enabled;
        TReason DisabledReason;
    };
    std::vector<QAction *> FActions;
    std::vector<TBinding> FBindings;
    QHash<QString, QAction *> FByName;
};
