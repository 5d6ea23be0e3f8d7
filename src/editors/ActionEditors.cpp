/*
 * Builds the entry editors for install and uninstall run entries, install and uninstall delete
 * entries, and pre- and post-compile actions. Each is built from constant tables of field and flag
 * definitions, handed to the base editor's AddFieldGroup and AddFlagGroup. A concrete dialog
 * differs from its base only by its titles and by the record list that its CreateRecordList makes,
 * and each Show function opens one through ShowEntryEditor. The run editor reorders its rows, puts
 * fields and flags side by side, and enables only the flags the uninstall variant allows. The
 * delete editor maps a type list to lower-case values, loads the type the entries share, and
 * writes it only where it differs.
 */
#include "ActionEditors.h"

#include "InnoScript.h"
#include "LookupCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

#include <array>

namespace {

QString trAction(const char *AText)
{
    return QCoreApplication::translate("TfrmBaseEdit", AText);
}

// One required-value message, shared by the file-name field of the run, delete and compile tables.
const char *const CFileNameRequired = QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“文件名称”值");

// Run parameters in write order; the form shows the verb after the status message.
const TEditFieldDef CRunFields[] = {
    {"edtFilename", "Filename", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件名称:"), CFileNameRequired, false},
    {"edtParameters", "Parameters", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "参数:")},
    {"edtWorkingDir", "WorkingDir", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "工作目录:"), nullptr, true,
     "{app}|{src}"},
    {"edtVerb", "Verb", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "执行动词:")},
    {"edtDescription", "Description", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "描述:")},
    {"edtStatusMessage", "StatusMsg", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "状态消息:")},
    {"edtRunOnceID", "RunOnceId", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "运行一次 ID:")},
};
// Object names from CRunFields in the order the form shows them. arrangeRows moves each row to the
// end in this order, so Description and StatusMsg end up above Verb, while writing keeps the
// table's order.
const char *const CRunFieldDisplayOrder[] = {"edtFilename",      "edtParameters", "edtWorkingDir", "edtDescription",
                                             "edtStatusMessage", "edtVerb",       "edtRunOnceID"};

// Untranslated captions. CRunFlags point at these same strings, and the constructor passes them to
// AddFlagGroup as page names.
const char *const CRunPages[] = {QT_TRANSLATE_NOOP("TfrmBaseEdit", "常规"), QT_TRANSLATE_NOOP("TfrmBaseEdit", "可见性"),
                                 QT_TRANSLATE_NOOP("TfrmBaseEdit", "系统"), QT_TRANSLATE_NOOP("TfrmBaseEdit", "条件")};

struct TRunFlag
{
    TFlagDef Def;
    bool Uninstall; // enabled in the uninstall editor
};

// Write order, which is also the summary's order.
const TRunFlag CRunFlags[] = {
    {{"cbPostInstall", "Flags", "PostInstall", QT_TRANSLATE_NOOP("TfrmBaseEdit", "安装后"), CRunPages[0], 0, 0}, false},
    {{"cbCheckBoxIsUnchecked", "Flags", "Unchecked", QT_TRANSLATE_NOOP("TfrmBaseEdit", "不选中复选框"), CRunPages[0], 0, 1},
     false},
    {{"cbRunAsCurrentlUser", "Flags", "RunAsCurrentUser", QT_TRANSLATE_NOOP("TfrmBaseEdit", "以当前用户运行"), CRunPages[0], 0, 2},
     false},
    {{"cbRunAsOriginalUser", "Flags", "RunAsOriginalUser", QT_TRANSLATE_NOOP("TfrmBaseEdit", "以原始用户运行"), CRunPages[0], 0,
      3},
     false},
    {{"cbNoWait", "Flags", "NoWait", QT_TRANSLATE_NOOP("TfrmBaseEdit", "不等待"), CRunPages[0], 1, 0}, true},
    {{"cbShellExecute", "Flags", "ShellExec", QT_TRANSLATE_NOOP("TfrmBaseEdit", "外壳执行"), CRunPages[0], 1, 1}, true},
    {{"cbWaitUntilIdle", "Flags", "WaitUntilIdle", QT_TRANSLATE_NOOP("TfrmBaseEdit", "等到空闲时"), CRunPages[0], 1, 2}, true},
    {{"cbRunMaximized", "Flags", "RunMaximized", QT_TRANSLATE_NOOP("TfrmBaseEdit", "最大化运行"), CRunPages[1], 0, 0}, true},
    {{"cbRunMinimized", "Flags", "RunMinimized", QT_TRANSLATE_NOOP("TfrmBaseEdit", "最小化运行"), CRunPages[1], 0, 1}, true},
    {{"cbHideWizard", "Flags", "HideWizard", QT_TRANSLATE_NOOP("TfrmBaseEdit", "隐藏向导"), CRunPages[1], 0, 2}, false},
    {{"cbRunHidden", "Flags", "RunHidden", QT_TRANSLATE_NOOP("TfrmBaseEdit", "隐藏运行"), CRunPages[1], 0, 3}, true},
    {{"cb32bit", "Flags", "32bit", QT_TRANSLATE_NOOP("TfrmBaseEdit", "32 位"), CRunPages[2], 0, 0}, true},
    {{"cb64bit", "Flags", "64bit", QT_TRANSLATE_NOOP("TfrmBaseEdit", "64 位"), CRunPages[2], 0, 1}, true},
    {{"cbSkipIfSilent", "Flags", "SkipIfSilent", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果静态则跳过"), CRunPages[3], 0, 0}, false},
    {{"cbSkipIfNotSilent", "Flags", "SkipIfNotSilent", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果非静态则跳过"), CRunPages[3], 0, 1},
     false},
    {{"cbSkipIfFilenameDoesntExist", "Flags", "SkipIfDoesntExist",
      QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果文件名不存在则跳过"), CRunPages[3], 0, 2},
     true},
};

const TEditFieldDef CDeleteFields[] = {
    {"edtFilename", "Name", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件名称:"), CFileNameRequired, false},
};

// The type list's items and the values they write, in list order.
struct TDeleteType
{
    const char *Caption;
    const char *Value;
};
// The item data holds Value, which SaveRecords writes. LoadRecords looks it up after lower-casing
// the entries' types, so a Value with capitals would never be found.
const TDeleteType CDeleteTypes[] = {
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件"), "files"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件和/或目录"), "filesandordirs"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果为空目录"), "dirifempty"},
};

// Unlike the run and delete tables, the compile file name is a FileName field, not a Lookup, and
// gets no [Files] drop-down.
const TEditFieldDef CCompileFields[] = {
    {"edtFilename", "Name", TFieldKind::FileName, QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件名称:"), CFileNameRequired, false},
    {"edtParameters", "Parameters", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "参数:")},
};
// The first flag leaves out page and position, so those members take their defaults.
const TFlagDef CCompileFlags[] = {
    {"cbRunMinimized", "Flags", "RunMinimized", QT_TRANSLATE_NOOP("TfrmBaseEdit", "最小化运行")},
    {"cbAbortOnError", "Flags", "AbortOnError", QT_TRANSLATE_NOOP("TfrmBaseEdit", "错误时终止"), nullptr, 0, 1},
    {"cbCommandPrompt", "Flags", "CmdPrompt", QT_TRANSLATE_NOOP("TfrmBaseEdit", "在命令提示符中运行"), nullptr, 0, 2},
};

// The cast is unchecked, so the group's layout must be a QFormLayout, as the groups built by
// AddFieldGroup are used here.
QFormLayout *formOf(QGroupBox *AGroup)
{
    return static_cast<QFormLayout *>(AGroup->layout());
}

// Shows the rows of a field group in ADisplay order (the table keeps the write order),
// with the tab order following.
void arrangeRows(QFormLayout *AForm, std::span<const char *const> ADisplay)
{
    // Each named row is taken out and added again at the bottom, so after the loop the named rows
    // follow ADisplay and any unnamed rows stay above them. A name with no matching field is
    // skipped. For the run table's write order the result is Filename, Parameters, WorkingDir,
    // Description, StatusMsg, Verb, RunOnceId.
    QWidget *previous = nullptr;
    for (const char *name : ADisplay) {
        for (int row = 0; row < AForm->rowCount(); ++row) {
            QLayoutItem *item = AForm->itemAt(row, QFormLayout::FieldRole);
            QWidget *field = item ? item->widget() : nullptr;
            if (!field || field->objectName() != QLatin1String(name))
                continue;
            // takeRow detaches the widgets without deleting them. Only the two layout items are
            // freed before the same label and field go back in through addRow.
            QFormLayout::TakeRowResult taken = AForm->takeRow(row);
            QWidget *label = taken.labelItem->widget();
            delete taken.labelItem;
            delete taken.fieldItem;
            AForm->addRow(label, field);
            if (previous)
                QWidget::setTabOrder(previous, field);
            previous = field;
            // Each name matches one row. The scan starts over for the next name, because the rows
            // have moved.
            break;
        }
    }
}

// The drop-down of a file-name lookup offers the [Files] destinations, read afresh.
void connectDestFiles(TfrmBaseEdit *AEditor, TSvLookupCombo *ACombo)
{
    // On every drop-down the list is rebuilt from the script's [Files] destinations. With no
    // script the combo keeps the items it had.
    QObject::connect(ACombo, &TSvLookupCombo::dropDownStarting, AEditor, [AEditor, ACombo] {
        TInnoScript *script = AEditor->Script();
        if (!script)
            return;
        QStringList names;
        script->ScriptFiles()->PopulateDestFiles(names);
        ACombo->SetItems(names);
    });
}

} // namespace

// ---------------------------------------------------------------------------

TfrmBaseRunActionEdit::TfrmBaseRunActionEdit(QWidget *AParent, bool AUninstall)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetCommonFirst(true);
    // Both variants share one layout. The flag changes only the titles, the working-directory
    // field kind, the run-once row and which flag boxes are enabled.
    if (AUninstall)
        SetTitles(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载运行")), trAction("卸载运行"),
                  trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑卸载运行详细信息")));
    else
        SetTitles(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "安装运行")), trAction("安装运行"),
                  trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑安装运行详细信息")));

    TabSheet4 = AddPage(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "详细信息")), 0);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    // A copy of the shared table, so the uninstall variant can change the working-directory kind
    // without touching CRunFields.
    std::array<TEditFieldDef, std::size(CRunFields)> fields;
    std::copy(std::begin(CRunFields), std::end(CRunFields), fields.begin());
    // Uninstalling has no setup folder to pick from: the constants menu serves instead.
    for (TEditFieldDef &def : fields)
        if (AUninstall && qstrcmp(def.ObjectName, "edtWorkingDir") == 0)
            def.Kind = TFieldKind::DirLookup;
    // The group's rows follow the copied table, that is the write order, until arrangeRows
    // reorders them.
    QGroupBox *group = AddFieldGroup(TabSheet4, trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "运行操作")), fields);
    QFormLayout *form = formOf(group);
    arrangeRows(form, CRunFieldDisplayOrder);
    edtFilename = Lookup(QStringLiteral("edtFilename"));
    edtWorkingDir = Lookup(QStringLiteral("edtWorkingDir"));
    edtRunOnceID = Field(QStringLiteral("edtRunOnceID"));
    edtFilename->setMinimumWidth(edtFilename->fontMetrics().averageCharWidth() * 40);
    // Install entries have no run-once ID; the field stays so a loaded value is kept.
    if (!AUninstall) {
        edtRunOnceID->setEnabled(false);
        form->setRowVisible(edtRunOnceID, false);
    }
    // Lists the checked flag names as plain text. cbPostInstallClick refreshes it after each flag
    // change.
    lblSelectedFlags = new QLabel(group);
    lblSelectedFlags->setObjectName(QStringLiteral("lblSelectedFlags"));
    lblSelectedFlags->setTextFormat(Qt::PlainText);
    lblSelectedFlags->setWordWrap(true);
    lblSelectedFlags->setForegroundRole(QPalette::PlaceholderText);
    // Added after arrangeRows, so the flag summary stays the last row of the group.
    form->addRow(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志:")), lblSelectedFlags);
    connectDestFiles(this, edtFilename);

    std::vector<TFlagDef> flags;
    for (const TRunFlag &flag : CRunFlags)
        flags.push_back(flag.Def);
    QStringList pages;
    for (const char *page : CRunPages)
        pages.append(QString::fromUtf8(page));
    QGroupBox *flagGroup = AddFlagGroup(TabSheet4, trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志")), flags, pages);
    // Side by side: stacked, the page is too tall for a 768-pixel screen at 150 %.
    auto *pageLayout = static_cast<QBoxLayout *>(TabSheet4->layout());
    // The two groups leave the page's box layout and return in one horizontal row at the top. The
    // field group stretches, and the flag group keeps its width and sits at the top.
    pageLayout->removeWidget(group);
    pageLayout->removeWidget(flagGroup);
    auto *columns = new QHBoxLayout;
    columns->addWidget(group, 1);
    columns->addWidget(flagGroup, 0, Qt::AlignTop);
    pageLayout->insertLayout(0, columns);
    for (const TRunFlag &flag : CRunFlags) {
        QCheckBox *box = FlagBox(QString::fromUtf8(flag.Def.ObjectName));
        // Disabled boxes still load and write their state.
        box->setEnabled(!AUninstall || flag.Uninstall);
        // Every flag box, not only PostInstall, triggers cbPostInstallClick to refresh the
        // summary.
        connect(box, &QCheckBox::stateChanged, this, &TfrmBaseRunActionEdit::cbPostInstallClick);
    }
    PageControl2->setCurrentIndex(0);
}

TInnoScriptBaseRunActions *TfrmBaseRunActionEdit::RunActions() const
{
    // Null when Records() holds a list of another type.
    return dynamic_cast<TInnoScriptBaseRunActions *>(Records());
}

QString TfrmBaseRunActionEdit::SelectedFlagsText() const
{
    // Only fully checked boxes count, in CRunFlags order: with PostInstall and NoWait checked the
    // text is "PostInstall, NoWait".
    QStringList words;
    for (const TRunFlag &flag : CRunFlags)
        if (FlagBox(QString::fromUtf8(flag.Def.ObjectName))->checkState() == Qt::Checked)
            words.append(QString::fromUtf8(flag.Def.Flag));
    return words.join(QLatin1String(", "));
}

void TfrmBaseRunActionEdit::cbPostInstallClick()
{
    lblSelectedFlags->setText(SelectedFlagsText());
    // The fixed-size dialog asks no wrapped label for its height; give it the lines it needs.
    if (lblSelectedFlags->isVisible())
        lblSelectedFlags->setMinimumHeight(lblSelectedFlags->heightForWidth(lblSelectedFlags->width()));
}

void TfrmBaseRunActionEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    edtFilename->setFocus();
}

TfrmInstallRunActionEdit::TfrmInstallRunActionEdit(QWidget *AParent)
    : TfrmBaseRunActionEdit(AParent, false)
{
}

// The uninstall subclass differs from this one only here and in the constructor flag it passes.
TInnoSectionList *TfrmInstallRunActionEdit::CreateRecordList() const
{
    return new TInnoScriptInstallRunActions;
}

TfrmUninstallRunActionEdit::TfrmUninstallRunActionEdit(QWidget *AParent)
    : TfrmBaseRunActionEdit(AParent, true)
{
}

TInnoSectionList *TfrmUninstallRunActionEdit::CreateRecordList() const
{
    return new TInnoScriptUninstallRunActions;
}

// ---------------------------------------------------------------------------

TfrmBaseDeleteActionEdit::TfrmBaseDeleteActionEdit(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetCommonFirst(true);
    TabSheet4 = AddPage(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "详细信息")), 0);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    QGroupBox *group = AddFieldGroup(TabSheet4, trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "删除操作")), CDeleteFields);
    edtFilename = Lookup(QStringLiteral("edtFilename"));
    connectDestFiles(this, edtFilename);

    edtType = new QComboBox(group);
    edtType->setObjectName(QStringLiteral("edtType"));
    for (const TDeleteType &type : CDeleteTypes)
        edtType->addItem(trAction(type.Caption), QString::fromUtf8(type.Value));
    edtType->setCurrentIndex(0);
    formOf(group)->addRow(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "类型:")), edtType);
    PageControl2->setCurrentIndex(0);
}

TInnoScriptBaseDeleteActions *TfrmBaseDeleteActionEdit::DeleteActions() const
{
    return dynamic_cast<TInnoScriptBaseDeleteActions *>(Records());
}

void TfrmBaseDeleteActionEdit::LoadRecords()
{
    TfrmBaseCommLangCompTask::LoadRecords();
    // Type names ignore letter case. Entries of differing types, or a type this list does
    // not know (a preprocessor expression, say), show no item, so OK keeps each one's own.
    QString common;
    // The first entry's lower-cased type sets common, and any other value clears same. Entries
    // "Files" and "files" select item 0. Entries "files" and "dirifempty" select none. A lone
    // "{#T}" is not in the list and selects none. No entries, or only empty types, leave the
    // current item as it is, which is item 0 on a fresh dialog.
    bool same = true;
    for (int i = 0; i < Records()->Count(); ++i) {
        const QString type = Records()->Items(i)->GetProperty(InnoParam::Type).toLower();
        if (i == 0)
            common = type;
        else if (type != common)
            same = false;
    }
    const int index = edtType->findData(common);
    if (!same || (index < 0 && !common.isEmpty()))
        edtType->setCurrentIndex(-1);
    else if (index >= 0)
        edtType->setCurrentIndex(index);
}

void TfrmBaseDeleteActionEdit::SaveRecords()
{
    // The base fields are saved first, and the type is then applied to every entry in Records().
    TfrmBaseCommLangCompTask::SaveRecords();
    if (edtType->currentIndex() < 0)
        return;
    // An entry already holding the type in other letters keeps its line as it is.
    const QString value = edtType->currentData().toString();
    // With "files" chosen, an entry holding "dirifempty" is rewritten to "files".
    for (TInnoSectionListItem *item : *Records())
        if (item->GetProperty(InnoParam::Type).compare(value, Qt::CaseInsensitive) != 0)
            item->SetProperty(InnoParam::Type, value);
}

void TfrmBaseDeleteActionEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    edtFilename->setFocus();
}

TfrmInstallDeleteActionEdit::TfrmInstallDeleteActionEdit(QWidget *AParent)
    : TfrmBaseDeleteActionEdit(AParent)
{
    // The delete subclasses set their own titles, whereas the run base picks its titles from its
    // uninstall flag.
    SetTitles(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "安装删除")), trAction("安装删除"),
              trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑安装删除详细信息")));
}

TInnoSectionList *TfrmInstallDeleteActionEdit::CreateRecordList() const
{
    return new TInnoScriptInstallDeleteActions;
}

TfrmUninstallDeleteActionEdit::TfrmUninstallDeleteActionEdit(QWidget *AParent)
    : TfrmBaseDeleteActionEdit(AParent)
{
    SetTitles(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载删除")), trAction("卸载删除"),
              trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑卸载删除详细信息")));
}

TInnoSectionList *TfrmUninstallDeleteActionEdit::CreateRecordList() const
{
    return new TInnoScriptUninstallDeleteActions;
}

// ---------------------------------------------------------------------------

TfrmBaseCompileAction::TfrmBaseCompileAction(QWidget *AParent, const QString &AMainTitle, const QString &ASubTitle)
    : TfrmBaseEdit(AParent)
{
    SetTitles(trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "编译操作")), AMainTitle, ASubTitle);
    // The compile editor puts its fields and flags on tabFlags. It derives from TfrmBaseEdit, not
    // from the language, component and task base that the run and delete editors use.
    AddFieldGroup(tabFlags, QString(), CCompileFields);
    AddFlagGroup(tabFlags, QString(), CCompileFlags);
    edtFilename = Field(QStringLiteral("edtFilename"));
    // Program paths are long; the form has nothing else to give it its width.
    edtFilename->setMinimumWidth(edtFilename->fontMetrics().averageCharWidth() * 48);
}

TInnoScriptBaseCompileActions *TfrmBaseCompileAction::CompileActions() const
{
    return dynamic_cast<TInnoScriptBaseCompileActions *>(Records());
}

void TfrmBaseCompileAction::DoShow()
{
    TfrmBaseEdit::DoShow();
    edtFilename->setFocus();
}

TfrmPreCompileAction::TfrmPreCompileAction(QWidget *AParent)
    : TfrmBaseCompileAction(AParent, trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "编译前操作")),
                            trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "编辑编译前操作详细信息...")))
{
}

TInnoSectionList *TfrmPreCompileAction::CreateRecordList() const
{
    return new TInnoScriptPreCompileActions;
}

TfrmPostCompileAction::TfrmPostCompileAction(QWidget *AParent)
    : TfrmBaseCompileAction(AParent, trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "编译后操作")),
                            trAction(QT_TRANSLATE_NOOP("TfrmBaseEdit", "编辑编译后操作详细信息")))
{
}

TInnoSectionList *TfrmPostCompileAction::CreateRecordList() const
{
    return new TInnoScriptPostCompileActions;
}

// ---------------------------------------------------------------------------

int ShowInstallRunActionEdit(QWidget *AParent, TEditorEntries &AList)
{
    // Each Show function returns ShowEntryEditor's result for its editor type and the given
    // entries.
    return ShowEntryEditor<TfrmInstallRunActionEdit>(AParent, AList);
}

int ShowUninstallRunActionEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmUninstallRunActionEdit>(AParent, AList);
}

int ShowInstallDeleteActionEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmInstallDeleteActionEdit>(AParent, AList);
}

int ShowUninstallDeleteActionEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmUninstallDeleteActionEdit>(AParent, AList);
}

int ShowPreCompileAction(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmPreCompileAction>(AParent, AList);
}

int ShowPostCompileAction(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmPostCompileAction>(AParent, AList);
}
