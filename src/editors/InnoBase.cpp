/*
 * Provides the shared context menus and edit commands of the program's dialogs, and the
 * TfrmInnoBase dialog base that owns them. The constant tables become submenus once per
 * TInnoBaseServices, while each "[Dirs]" submenu is emptied on every rebuild and only filled when
 * it opens. A field gets the menu through AttachEditMenu, whose event filter records the field in
 * FPopupTarget before the menu pops up, and every insertion goes to that target through
 * SetFieldText. The version tables are parsed in file order into two menus whose picks are
 * re-emitted as signals, which TfrmInnoBase forwards to its virtual handlers.
 */
#include "InnoBase.h"

#include "PlainText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>

#include <limits>

namespace {

// Each row pairs the constant text that is inserted into a field with a description marked for
// translation in the TfrmInnoBase context; the tables are only read through InnoConstantGroups.
const TInnoConstantDef CDirConstants[] = {
    {"{app}", QT_TRANSLATE_NOOP("TfrmInnoBase", "应用程序目录")},
    {"{win}", QT_TRANSLATE_NOOP("TfrmInnoBase", "Windows 目录")},
    {"{sys}", QT_TRANSLATE_NOOP("TfrmInnoBase", "Windows 系统目录")},
    {"{syswow64}", QT_TRANSLATE_NOOP("TfrmInnoBase", "64 位 Windows 的 32 位系统目录")},
    {"{src}", QT_TRANSLATE_NOOP("TfrmInnoBase", "安装程序文件所在目录")},
    {"{sd}", QT_TRANSLATE_NOOP("TfrmInnoBase", "系统驱动器根目录")},
    {"{pf}", QT_TRANSLATE_NOOP("TfrmInnoBase", "程序文件目录")},
    {"{pf32}", QT_TRANSLATE_NOOP("TfrmInnoBase", "32 位程序文件目录")},
    {"{pf64}", QT_TRANSLATE_NOOP("TfrmInnoBase", "64 位程序文件目录")},
    {"{cf}", QT_TRANSLATE_NOOP("TfrmInnoBase", "公用文件目录")},
    {"{cf32}", QT_TRANSLATE_NOOP("TfrmInnoBase", "32 位公用文件目录")},
    {"{cf64}", QT_TRANSLATE_NOOP("TfrmInnoBase", "64 位公用文件目录")},
    {"{tmp}", QT_TRANSLATE_NOOP("TfrmInnoBase", "临时目录")},
    {"{fonts}", QT_TRANSLATE_NOOP("TfrmInnoBase", "字体目录")},
    {"{dao}", QT_TRANSLATE_NOOP("TfrmInnoBase", "DAO 目录")},
};

const TInnoConstantDef CShellConstants[] = {
    {"{group}", QT_TRANSLATE_NOOP("TfrmInnoBase", "程序组路径")},
    {"{localappdata}", QT_TRANSLATE_NOOP("TfrmInnoBase", "本地应用程序数据目录")},
    {"{sendto}", QT_TRANSLATE_NOOP("TfrmInnoBase", "发送到目录")},
    {"{userappdata}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户应用程序数据目录")},
    {"{commonappdata}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户应用程序数据目录")},
    {"{userdesktop}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户桌面")},
    {"{commondesktop}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户桌面")},
    {"{userdocs}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户文档")},
    {"{commondocs}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户文档")},
    {"{userfavorites}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户收藏夹")},
    {"{commonfavorites}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户收藏夹")},
    {"{userprograms}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户程序菜单")},
    {"{commonprograms}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户程序菜单")},
    {"{userstartmenu}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户开始菜单")},
    {"{commonstartmenu}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户开始菜单")},
    {"{userstartup}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户启动文件夹")},
    {"{commonstartup}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户启动文件夹")},
    {"{usertemplates}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户模板")},
    {"{commontemplates}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所有用户模板")},
};

const TInnoConstantDef CDotNetConstants[] = {
    {"{dotnet11}", QT_TRANSLATE_NOOP("TfrmInnoBase", ".NET Framework 1.1 根目录")},
    {"{dotnet20}", QT_TRANSLATE_NOOP("TfrmInnoBase", ".NET Framework 2.0 根目录")},
    {"{dotnet2032}", QT_TRANSLATE_NOOP("TfrmInnoBase", "32 位 .NET Framework 2.0 根目录")},
    {"{dotnet2064}", QT_TRANSLATE_NOOP("TfrmInnoBase", "64 位 .NET Framework 2.0 根目录")},
    {"{dotnet40}", QT_TRANSLATE_NOOP("TfrmInnoBase", ".NET Framework 4.0 根目录")},
    {"{dotnet4032}", QT_TRANSLATE_NOOP("TfrmInnoBase", "32 位 .NET Framework 4.0 根目录")},
    {"{dotnet4064}", QT_TRANSLATE_NOOP("TfrmInnoBase", "64 位 .NET Framework 4.0 根目录")},
};

const TInnoConstantDef COtherConstants[] = {
    {"{\\}", QT_TRANSLATE_NOOP("TfrmInnoBase", "反斜杠字符")},
    {"{%NAME,DefaultValue}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入环境变量的值")},
    {"{cmd}", QT_TRANSLATE_NOOP("TfrmInnoBase", "命令解释器的完整路径")},
    {"{computername}", QT_TRANSLATE_NOOP("TfrmInnoBase", "计算机名称")},
    {"{drive:Path}", QT_TRANSLATE_NOOP("TfrmInnoBase", "从路径中提取驱动器号")},
    {"{groupname}", QT_TRANSLATE_NOOP("TfrmInnoBase", "程序组名称")},
    {"{hwnd}", QT_TRANSLATE_NOOP("TfrmInnoBase", "安装程序后台窗口句柄")},
    {"{reg:HKxx\\SubkeyName,ValueName|Default}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入注册表值")},
    {"{ini:filename,section,key|defaultvalue}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入 INI 文件中的值")},
    {"{language}", QT_TRANSLATE_NOOP("TfrmInnoBase", "所选语言的内部名称")},
    {"{param:parametername|defaultvalue}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入命令行参数的值")},
    {"{code:FunctionName|DefaultValue}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入 [Code] 函数的返回值")},
    {"{srcexe}", QT_TRANSLATE_NOOP("TfrmInnoBase", "安装程序文件的完整路径")},
    {"{wizardhwnd}", QT_TRANSLATE_NOOP("TfrmInnoBase", "向导窗口句柄")},
    {"{cm:MessageName}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入自定义消息")},
    {"{cm:MessageName,Arguments}", QT_TRANSLATE_NOOP("TfrmInnoBase", "嵌入带参数的自定义消息")},
    {"{uninstallexe}", QT_TRANSLATE_NOOP("TfrmInnoBase", "卸载程序的完整路径")},
    {"{sysuserinfoname}", QT_TRANSLATE_NOOP("TfrmInnoBase", "系统注册的用户名")},
    {"{sysuserinfoorg}", QT_TRANSLATE_NOOP("TfrmInnoBase", "系统注册的组织")},
    {"{userinfoname}", QT_TRANSLATE_NOOP("TfrmInnoBase", "用户输入的姓名")},
    {"{userinfoorg}", QT_TRANSLATE_NOOP("TfrmInnoBase", "用户输入的组织")},
    {"{userinfoserial}", QT_TRANSLATE_NOOP("TfrmInnoBase", "用户输入的序列号")},
    {"{username}", QT_TRANSLATE_NOOP("TfrmInnoBase", "当前用户名")},
    {"{log}", QT_TRANSLATE_NOOP("TfrmInnoBase", "安装日志文件名")},
};

// Gives an array's element count at compile time, so a group's Count always matches its table when
// rows are added or removed.
template <int N>
constexpr int countOf(const TInnoConstantDef (&)[N])
{
    return N;
}

// Caption of the submenu that lists the script's own [Dirs] names; it is translated through trBase
// when the menu is built.
const char *const CDirsGroupCaption = QT_TRANSLATE_NOOP("TfrmInnoBase", "安装程序目录");

// Translates in the same context that the QT_TRANSLATE_NOOP marks name, so every marked text finds
// its translation.
QString trBase(const char *AText)
{
    return QCoreApplication::translate("TfrmInnoBase", AText);
}

} // namespace

// Each "[Name]" line opens a submenu, and each "caption=value" line becomes an item whose tool tip
// and data are the text after the first '='.
const char *const _Windows =
    "[Windows 95]\n"
    "Windows 95=4.0.950\n"
    "Windows 95 OSR 2 & OSR 2.1=4.0.1111\n"
    "Windows 95 OSR 2.5=4.0.1212\n"
    "[Windows 98]\n"
    "Windows 98=4.10.1998\n"
    "Windows 98 SE=4.10.2222\n"
    "[Windows ME]\n"
    "Windows Me=4.90.3000\n";

const char *const _WindowsNT =
    "[Windows NT 4.0]\n"
    "Windows NT 4.0=4.0.1381\n"
    "Windows NT 4.0 SP1=4.0.1381sp1\n"
    "Windows NT 4.0 SP2=4.0.1381sp2\n"
    "Windows NT 4.0 SP3=4.0.1381sp3\n"
    "Windows NT 4.0 SP4=4.0.1381sp4\n"
    "Windows NT 4.0 SP5=4.0.1381sp5\n"
    "Windows NT 4.0 SP6=4.0.1381sp6\n"
    "[Windows 2000]\n"
    "Windows 2000=5.0.2195\n"
    "Windows 2000 SP 1=5.0.2195sp1\n"
    "Windows 2000 SP 2=5.0.2195sp2\n"
    "Windows 2000 SP 3=5.0.2195sp3\n"
    "[Windows XP]\n"
    "Windows XP=5.1.2600\n"
    "Windows XP SP 1=5.1.2600sp1\n"
    "Windows XP x64 Edition (AMD64/EM64T)=5.2.3790\n"
    "Windows XP 64-Bit Edition Version 2002 (Itanium)=5.1.2600\n"
    "Windows XP 64-Bit Edition Version 2003 (Itanium)=5.2.3790\n"
    "[Windows Vista]\n"
    "Windows Vista=6.0.6000\n"
    "Windows Vista SP 1=6.0.6001sp1\n"
    "Windows Vista SP 2=6.0.6001sp2\n"
    "[Windows 7]\n"
    "Windows 7=6.1.7600\n"
    "[Windows Server 2003]\n"
    "Windows Server 2003=5.2.3790\n"
    "Windows Server 2003 SP 1=5.2.3790sp1\n"
    "Windows Server 2003 SP 2=5.2.3790sp2\n"
    "[Windows Server 2008]\n"
    "Windows Server 2008=6.0.6001\n"
    "Windows Server 2008 R2=6.1.7600\n";

// Built once on first call as a function-local static and shared by every menu; the second value
// of each group is only copied onto its actions as the "descriptionOffset" property.
const QList<TInnoConstantGroup> &InnoConstantGroups()
{
    static const QList<TInnoConstantGroup> groups = {
        {QT_TRANSLATE_NOOP("TfrmInnoBase", "目录常量"), 100, CDirConstants, countOf(CDirConstants)},
        {QT_TRANSLATE_NOOP("TfrmInnoBase", "外壳文件夹常量"), 150, CShellConstants, countOf(CShellConstants)},
        {QT_TRANSLATE_NOOP("TfrmInnoBase", ".NET 文件夹常量"), 100, CDotNetConstants, countOf(CDotNetConstants)},
        {QT_TRANSLATE_NOOP("TfrmInnoBase", "其它常量"), 230, COtherConstants, countOf(COtherConstants)},
    };
    return groups;
}

// Blank lines and lines starting with ';' are skipped, and a trimmed line in square brackets
// starts a new section named by its inner text.
QList<TVersionSection> ParseVersionTable(const QString &AText)
{
    QList<TVersionSection> result;
    const QStringList lines = AText.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            result.append(TVersionSection{line.mid(1, line.size() - 2), {}});
            continue;
        }
        // A line is split at its first '=', so "A=B=C" gives the pair ("A", "B=C"); lines without
        // '=' and lines before the first section are dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || result.isEmpty())
            continue;
        result.last().Entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return result;
}

// ---------------------------------------------------------------------------

TInnoBaseServices::TInnoBaseServices(QWidget *AOwner)
    : QObject(AOwner)
    , FOwner(AOwner)
{
    // Every edit action is parented to this object, so it lives exactly as long as the services.
    auto makeAction = [this](const char *ACaption, QKeySequence AKey) {
        auto *a = new QAction(trBase(ACaption), this);
        a->setShortcut(AKey);
        a->setShortcutContext(Qt::WidgetShortcut); // shown in the menu, not grabbed window-wide
        return a;
    };
    EditUndo1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "撤销(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditCut1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "剪切(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "复制(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "粘贴(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    EditDelete1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "删除(&D)"), QKeySequence(Qt::Key_Delete));
    EditSelectAll1 = makeAction(QT_TRANSLATE_NOOP("TfrmInnoBase", "全选(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));

    // Undo and select all act on the field the menu was opened on, the others on the focused one.
    connect(EditUndo1, &QAction::triggered, this, [this] {
        QWidget *w = FPopupTarget ? FPopupTarget.data() : EditTarget();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->undo();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->undo();
    });
    connect(EditSelectAll1, &QAction::triggered, this, [this] {
        QWidget *w = FPopupTarget ? FPopupTarget.data() : EditTarget();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
    });
    // Copy, delete and paste work on the line edit of the focused field, or of the popup target
    // when nothing has focus; a combo box counts through its line edit, and any other widget gives
    // null, so the command does nothing.
    auto lineOf = [this]() -> QLineEdit * {
        QWidget *w = EditTarget();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e;
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->lineEdit();
        return nullptr;
    };
    connect(EditCopy1, &QAction::triggered, this, [lineOf] {
        if (QLineEdit *e = lineOf(); e && e->hasSelectedText())
            QApplication::clipboard()->setText(e->selectedText());
    });
    connect(EditDelete1, &QAction::triggered, this, [lineOf] {
        if (QLineEdit *e = lineOf(); e && e->hasSelectedText())
            e->del();
    });
    // Cut is copy followed by delete; both check the selection themselves, so with nothing
    // selected nothing is copied or removed.
    connect(EditCut1, &QAction::triggered, this, [this] {
        EditCopy1->trigger();
        EditDelete1->trigger();
    });
    connect(EditPaste1, &QAction::triggered, this, [lineOf] {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        if (QLineEdit *e = lineOf(); e && data && data->hasText())
            e->insert(data->text());
    });

    // Both constant menus share the same actions; only the context menu carries the edit commands,
    // and only it refreshes their enabled state just before opening.
    popupEditWithDirs = new QMenu(AOwner);
    popupEditWithDirs->setObjectName(QStringLiteral("popupEditWithDirs"));
    FillConstantsMenu(popupEditWithDirs, true);
    popupDirs = new QMenu(AOwner);
    popupDirs->setObjectName(QStringLiteral("popupDirs"));
    FillConstantsMenu(popupDirs, false);
    connect(popupEditWithDirs, &QMenu::aboutToShow, this, [this] { UpdateEditActions(EditTarget()); });

    popupWindows = new QMenu(AOwner);
    popupWindows->setObjectName(QStringLiteral("popupWindows"));
    popupWindowsNT = new QMenu(AOwner);
    popupWindowsNT->setObjectName(QStringLiteral("popupWindowsNT"));
    BuildWindowsMenu();
    BuildWindowsNTMenu();
    // Only the [Dirs] submenu of popupDirs is rebuilt here; the one of popupEditWithDirs is
    // rebuilt through RebuildDirsSubmenus when a TfrmInnoBase shows.
    RebuildDirsSubmenu(popupDirs->property("dirsMenu").value<QMenu *>());
}

void TInnoBaseServices::FillConstantsMenu(QMenu *AMenu, bool AWithEditCommands)
{
    if (AWithEditCommands) {
        AMenu->addAction(EditUndo1);
        AMenu->addSeparator();
        AMenu->addAction(EditCut1);
        AMenu->addAction(EditCopy1);
        AMenu->addAction(EditPaste1);
        AMenu->addSeparator();
        AMenu->addAction(EditDelete1);
        AMenu->addSeparator();
        AMenu->addAction(EditSelectAll1);
        AMenu->addSeparator();
    }
    // One submenu per group, in group order; each item's data holds the bare constant, so the tab
    // and description never reach the field.
    for (const TInnoConstantGroup &group : InnoConstantGroups()) {
        QMenu *sub = AMenu->addMenu(trBase(group.Caption));
        for (int i = 0; i < group.Count; ++i) {
            const TInnoConstantDef &c = group.Constants[i];
            // The description shows in a column of its own; the constant is what gets inserted.
            auto *a = sub->addAction(QString::fromUtf8(c.Constant) + QLatin1Char('\t') + trBase(c.Description));
            a->setData(QString::fromUtf8(c.Constant));
            a->setProperty("descriptionOffset", group.DescriptionOffset);
            connect(a, &QAction::triggered, this, [this, a] { ConstantPicked(a); });
        }
    }
    QMenu *dirs = AMenu->addMenu(trBase(CDirsGroupCaption));
    dirs->setObjectName(QStringLiteral("menuSetupDirs"));
    // The submenu is kept as a property of its parent menu so RebuildDirsSubmenu can find it later
    // without a member per menu.
    AMenu->setProperty("dirsMenu", QVariant::fromValue(dirs));
    FDirsSubmenus.append(dirs);
    // A script may have thousands of [Dirs] entries: their items are made when the
    // submenu opens, not each time a window shows.
    connect(dirs, &QMenu::aboutToShow, this, [this, dirs] { FillDirsSubmenu(dirs); });
}

void TInnoBaseServices::ConstantPicked(QAction *AAction)
{
    // Any '&' is stripped from the constant before it replaces the text of the field the menu was
    // opened on.
    QString text = AAction->data().toString();
    text.remove(QLatin1Char('&'));
    SetFieldText(FPopupTarget, text);
}

void TInnoBaseServices::SetFieldText(QWidget *AField, const QString &AText)
{
    // A null field is ignored; this includes a target that was destroyed while its menu was open,
    // since the QPointer then reads as null.
    if (!AField)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(AField)) {
        e->setText(AText);
        e->selectAll();
        return;
    }
    // An editable combo box takes any text; a non-editable one only switches to an item whose text
    // matches exactly, and otherwise keeps its current item.
    if (auto *c = qobject_cast<QComboBox *>(AField)) {
        if (c->isEditable()) {
            c->setEditText(AText);
            c->lineEdit()->selectAll();
        } else {
            const int i = c->findText(AText);
            if (i >= 0)
                c->setCurrentIndex(i);
        }
        return;
    }
    // A composite field (the lookup combo) carries its text in a line edit of its own.
    if (auto *e = AField->findChild<QLineEdit *>()) {
        e->setText(AText);
        e->selectAll();
    }
}

void TInnoBaseServices::RebuildDirsSubmenu(QMenu *AMenu)
{
    if (!AMenu)
        return;
    // Clearing the items makes FillDirsSubmenu build them again from the new names on the next
    // opening; without main services the name list is empty, and an empty list disables the
    // submenu.
    AMenu->clear();
    IMainServices *services = MainServices();
    const QStringList names = services ? services->ScriptDirNames() : QStringList();
    AMenu->setProperty("dirNames", names);
    AMenu->setEnabled(!names.isEmpty());
}

void TInnoBaseServices::FillDirsSubmenu(QMenu *AMenu)
{
    // A submenu that still has items was filled since the last rebuild and is reused as it is.
    if (!AMenu->isEmpty())
        return;
    const QStringList names = AMenu->property("dirNames").toStringList();
    QList<QAction *> actions;
    actions.reserve(names.size());
    for (const QString &name : names) {
        auto *a = new QAction(name, AMenu);
        a->setToolTip(PlainText::ToolTip(name));
        a->setData(name);
        // The name is captured by value, so each item writes its own name into whichever field is
        // the popup target when it is picked.
        connect(a, &QAction::triggered, this, [this, name] { SetFieldText(FPopupTarget, name); });
        actions.append(a);
    }
    AMenu->addActions(actions);
}

void TInnoBaseServices::RebuildDirsSubmenus()
{
    RebuildDirsSubmenu(popupEditWithDirs->property("dirsMenu").value<QMenu *>());
}

void TInnoBaseServices::BuildVersionMenu(QMenu *AMenu, const char *ATable, bool ANT)
{
    // The menu is cleared first, so building it again never doubles its items.
    AMenu->clear();
    for (const TVersionSection &section : ParseVersionTable(QString::fromUtf8(ATable))) {
        QMenu *sub = AMenu->addMenu(section.Name);
        for (const auto &entry : section.Entries) {
            auto *a = sub->addAction(entry.first);
            a->setToolTip(entry.second);
            a->setData(entry.second);
            // FVersionButton is read when the item is picked, so the signal carries the button the
            // menu was last opened from, or null once that button is gone.
            connect(a, &QAction::triggered, this, [this, a, ANT] {
                if (ANT)
                    Q_EMIT windowsNTVersionSelected(a, FVersionButton);
                else
                    Q_EMIT windowsVersionSelected(a, FVersionButton);
            });
        }
    }
}

void TInnoBaseServices::BuildWindowsMenu()
{
    BuildVersionMenu(popupWindows, _Windows, false);
}

void TInnoBaseServices::BuildWindowsNTMenu()
{
    BuildVersionMenu(popupWindowsNT, _WindowsNT, true);
}

QWidget *TInnoBaseServices::EditTarget() const
{
    // The focused widget wins; the popup target is only the fallback when no widget of the
    // application has focus.
    QWidget *w = QApplication::focusWidget();
    return w ? w : FPopupTarget.data();
}

void TInnoBaseServices::UpdateEditActions(QWidget *AField)
{
    // Only a line edit, or a combo box with a line edit, updates the actions; for any other field
    // they keep their previous states, and undo and select all are never changed here. Cut, delete
    // and paste also need a writable field, and paste needs text on the clipboard.
    QLineEdit *e = qobject_cast<QLineEdit *>(AField);
    if (!e)
        if (auto *c = qobject_cast<QComboBox *>(AField))
            e = c->lineEdit();
    if (!e)
        return;
    const bool sel = e->hasSelectedText();
    EditCut1->setEnabled(sel && !e->isReadOnly());
    EditCopy1->setEnabled(sel);
    EditDelete1->setEnabled(sel && !e->isReadOnly());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    EditPaste1->setEnabled(data && data->hasText() && !e->isReadOnly());
}

void TInnoBaseServices::AttachEditMenu(QWidget *AField)
{
    if (!AField)
        return;
    // The combo box's own line edit is watched too, since a right click inside it reaches the line
    // edit rather than the combo box.
    AField->installEventFilter(this);
    if (auto *c = qobject_cast<QComboBox *>(AField); c && c->lineEdit())
        c->lineEdit()->installEventFilter(this);
}

bool TInnoBaseServices::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Returning true consumes the event, so the widget's own context menu never opens in place of
    // the constants menu.
    if (AEvent->type() == QEvent::ContextMenu) {
        auto *w = qobject_cast<QWidget *>(AWatched);
        // A combo box's own line edit reports for the combo box.
        if (auto *c = qobject_cast<QComboBox *>(w ? w->parentWidget() : nullptr); c && c->lineEdit() == w)
            w = c;
        PopupEditMenu(w, static_cast<QContextMenuEvent *>(AEvent)->globalPos());
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TInnoBaseServices::PopupEditMenu(QWidget *AField, const QPoint &AGlobalPos)
{
    // The target is stored before the popup because the actions run later and read FPopupTarget at
    // that moment.
    FPopupTarget = AField;
    popupEditWithDirs->popup(AGlobalPos);
}

void TInnoBaseServices::PopupDirsMenu(QWidget *AField, QWidget *AButton)
{
    FPopupTarget = AField;
    // The drop-down opens at the button's bottom-left corner, or at the mouse cursor when no
    // button is given.
    popupDirs->popup(AButton ? AButton->mapToGlobal(QPoint(0, AButton->height())) : QCursor::pos());
}

void TInnoBaseServices::PopupWindowsMenu(QAbstractButton *AButton, bool ANT)
{
    // Stored so the version signals can report which button opened this menu.
    FVersionButton = AButton;
    QMenu *menu = ANT ? popupWindowsNT : popupWindows;
    menu->popup(AButton ? AButton->mapToGlobal(QPoint(0, AButton->height())) : QCursor::pos());
}

// ---------------------------------------------------------------------------

TfrmInnoBase::TfrmInnoBase(QWidget *AParent)
    : QDialog(AParent)
    , FServices(new TInnoBaseServices(this))
{
    // The services are parented to the dialog; their version signals go to the virtual handlers
    // below, which do nothing unless a subclass overrides them.
    connect(FServices, &TInnoBaseServices::windowsVersionSelected, this, &TfrmInnoBase::WindowsVersionSelected);
    connect(FServices, &TInnoBaseServices::windowsNTVersionSelected, this, &TfrmInnoBase::WindowsNTVersionSelected);
}

TInnoScript *TfrmInnoBase::Script() const
{
    // Both accessors ask the main services on every call and answer null when there are none.
    IMainServices *s = MainServices();
    return s ? s->Script() : nullptr;
}

TInnoPreferences *TfrmInnoBase::Preferences() const
{
    IMainServices *s = MainServices();
    return s ? s->Preferences() : nullptr;
}

void TfrmInnoBase::WindowsVersionSelected(QAction *, QAbstractButton *)
{
}

void TfrmInnoBase::WindowsNTVersionSelected(QAction *, QAbstractButton *)
{
}

void LiftTextLimits(QWidget *ARoot)
{
    // The line edits found under ARoot, with ARoot itself first when it is one, get the largest
    // int as their length limit; a field with an input mask is left as it is.
    if (!ARoot)
        return;
    QList<QLineEdit *> edits = ARoot->findChildren<QLineEdit *>();
    if (auto *self = qobject_cast<QLineEdit *>(ARoot))
        edits.prepend(self);
    for (QLineEdit *edit : std::as_const(edits))
        if (edit->inputMask().isEmpty())
            edit->setMaxLength(std::numeric_limits<int>::max());
}

void TfrmInnoBase::showEvent(QShowEvent *AEvent)
{
    // Only a show requested by the program, not a spontaneous one from the window system such as
    // restoring a minimized window, lifts the limits and refreshes the [Dirs] names, and both
    // happen before the base class handles the show.
    if (!AEvent->spontaneous()) {
        LiftTextLimits(this);
        FServices->RebuildDirsSubmenus();
    }
    QDialog::showEvent(AEvent);
}
