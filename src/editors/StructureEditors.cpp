/*
 * Defines the type, component, task and language entry editors as configurations of shared editor
 * bases: each constructor sets titles, puts its own page first and builds field and flag groups
 * from static tables. Field tables give an object name, the script parameter, the field kind, a
 * caption and, for some rows, a validation text; flag tables name the parameter, the member
 * written into it and a caption. Loading and saving are mostly the bases' work, with types
 * handling their single Flags value and components their Types checklist; each editor then moves
 * focus to its name field.
 */
#include "StructureEditors.h"

#include "InnoScript.h"
#include "LookupCombo.h"
#include "SectionEditors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// QT_TRANSLATE_NOOP only marks the texts for translation in the TfrmBaseEdit context; they are
// translated wherever that context shows them.
#define T(text) QT_TRANSLATE_NOOP("TfrmBaseEdit", text)

// Both rows carry a validation text of their own.
const TEditFieldDef CTypeFields[] = {
    {"edtName", "Name", TFieldKind::Edit, T("名称:"), T("请输入一个类型“名称”值"), false},
    {"edtDescription", "Description", TFieldKind::Edit, T("描述:"), T("请输入一个类型“描述”值"), false},
};

// The disk space row gives no validation text, unlike name and description.
const TEditFieldDef CComponentFields[] = {
    {"edtName", "Name", TFieldKind::Edit, T("名称:"), T("请输入一个组件“名称”值"), false},
    {"edtDescription", "Description", TFieldKind::Edit, T("描述:"), T("请输入一个组件“描述”值"), false},
    {"edtDiskSpace", "ExtraDiskSpaceRequired", TFieldKind::Edit, T("所需额外磁盘空间:")},
};

// Each box stands for one Flags member: checking the fixed box puts "fixed" among the entry's
// flags.
const TFlagDef CComponentFlags[] = {
    {"cbFixed", "Flags", "fixed", T("固定"), nullptr, 0, 0},
    {"cbRestart", "Flags", "restart", T("重新启动"), nullptr, 0, 1},
    {"cbDisableNoUninstallWarning", "Flags", "disablenouninstallwarning", T("禁用非卸载警告"), nullptr, 0, 2},
    {"cbExclusive", "Flags", "exclusive", T("独占"), nullptr, 1, 0},
    {"cbDontInheritCheck", "Flags", "dontinheritcheck", T("不继承检查"), nullptr, 1, 1},
    {"cbCheckableAlone", "Flags", "checkablealone", T("单独检查"), nullptr, 1, 2},
};

// Tasks share the components' validation texts.
const TEditFieldDef CTaskFields[] = {
    {"edtName", "Name", TFieldKind::Edit, T("名称:"), T("请输入一个组件“名称”值"), false},
    {"edtDescription", "Description", TFieldKind::Edit, T("描述:"), T("请输入一个组件“描述”值"), false},
    {"edtGroupDescription", "GroupDescription", TFieldKind::Edit, T("组描述:")},
};

// Same form as the component flags, with unchecked and checkedonce in place of fixed and
// disablenouninstallwarning.
const TFlagDef CTaskFlags[] = {
    {"cbExclusive", "Flags", "exclusive", T("独占"), nullptr, 0, 0},
    {"cbUnchecked", "Flags", "unchecked", T("不选中"), nullptr, 0, 1},
    {"cbRestart", "Flags", "restart", T("重新启动"), nullptr, 0, 2},
    {"cbCheckedOnce", "Flags", "checkedonce", T("选中一次"), nullptr, 1, 0},
    {"cbDontInheritCheck", "Flags", "dontinheritcheck", T("不继承检查"), nullptr, 1, 1},
    {"cbCheckableAlone", "Flags", "checkablealone", T("单独检查"), nullptr, 1, 2},
};

// Only the name and the messages file carry a validation text; the three other files do not.
const TEditFieldDef CLanguageFields[] = {
    {"edtLanguageName", "Name", TFieldKind::Edit, T("语言名称:"), T("你必须输入一个语言名称"), false},
    {"edtMessagesFile", "MessagesFile", TFieldKind::FileName, T("消息文件: "), T("你必须输入一个消息文件"), false},
    {"edtLicenseFile", "LicenseFile", TFieldKind::FileName, T("许可文件:")},
    {"edtInnoBeforeFile", "InfoBeforeFile", TFieldKind::FileName, T("文件之前信息:")},
    {"edtInnoAfterFile", "InfoAfterFile", TFieldKind::FileName, T("文件之后信息:")},
};

#undef T

// These sections take no BeforeInstall or AfterInstall: the two hooks are shown greyed
// (still loaded and written, so a value typed into the script is kept).
void DisableInstallHooks(TfrmBaseCommLang *AEditor)
{
    // Each hook's label is found through its QFormLayout and greyed with it; a hook in another
    // layout greys alone.
    for (TSvLookupCombo *hook : {AEditor->cbBeforeInstall, AEditor->cbAfterInstall}) {
        hook->setEnabled(false);
        if (auto *form = qobject_cast<QFormLayout *>(hook->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(hook))
                label->setEnabled(false);
    }
}

// The section's own page goes first and is the one shown at opening.
QWidget *OwnPage(QTabWidget *APages, QWidget *APage, const char *AObjectName)
{
    // The object name lets lookups by name find the page.
    APage->setObjectName(QString::fromLatin1(AObjectName));
    APages->setCurrentWidget(APage);
    return APage;
}

void FocusName(TfrmBaseEdit *AEditor, const char *AObjectName)
{
    // Field finds the control by object name; no match leaves focus where it is.
    if (QWidget *field = AEditor->Field(QString::fromLatin1(AObjectName)))
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace

// ---------------------------------------------------------------------------

TfrmTypeDetails::TfrmTypeDetails(QWidget *AParent)
    : TfrmBaseCommLang(AParent)
{
    SetTitles(tr("类型"), tr("类型详细信息"), tr("添加/编辑类型详细信息"));
    TabSheet2 = OwnPage(PageControl2, AddPage(tr("类型"), 0), "TabSheet2");
    QGroupBox *details = AddFieldGroup(TabSheet2, tr("详细信息"), CTypeFields);
    // The one flag is the whole Flags value, not a member of it: a box by hand.
    cbIsCustom = new QCheckBox(tr("自定义"), details);
    cbIsCustom->setObjectName(QStringLiteral("cbIsCustom"));
    // The group's layout is cast to a QFormLayout, so the box becomes a labelled row under the
    // type fields only while AddFieldGroup builds the group that way.
    static_cast<QFormLayout *>(details->layout())->addRow(new QLabel(tr("标志:"), details), cbIsCustom);
    // Greyed after the base built both hooks.
    DisableInstallHooks(this);
}

void TfrmTypeDetails::LoadRecords()
{
    TfrmBaseCommLang::LoadRecords();
    TInnoSectionList *records = Records();
    // Mixed unless every entry shares one Flags value; a shared "IsCustom", trimmed and lowered to
    // "iscustom", shows checked, and any other shared value, empty too, shows clear.
    TInnoPropertyState state = psBoth;
    if (records->IsCommonProperty(InnoParam::Flags) && !records->IsEmpty())
        state = InnoTrim(records->Items(0)->GetProperty(InnoParam::Flags)).toLower() == QLatin1String("iscustom")
                    ? psSelected
                    : psUnselected;
    SetBoxState(cbIsCustom, state, true);
    // Recorded so SaveRecords can tell whether the user changed the box.
    FLoadedCustom = cbIsCustom->checkState();
    FocusName(this, "edtName");
}

void TfrmTypeDetails::SaveRecords()
{
    SaveFields();
    // Only a box the user changed writes: an untouched one would rewrite "iscustom" in
    // another letter case, or drop flags of entries that showed it clear.
    const Qt::CheckState state = cbIsCustom->checkState();
    // A box loaded partial and left partial writes nothing, so mixed entries keep their own Flags.
    if (state != FLoadedCustom) {
        if (state == Qt::Checked)
            Records()->SetCommonProperty(InnoParam::Flags, QStringLiteral("IsCustom"));
        else
            WriteMember(InnoParam::Flags, QStringLiteral("IsCustom"), state);
    }
    // Fields first, then the flag, then the common part.
    SaveCommon();
}

// ---------------------------------------------------------------------------

TfrmComponentDetails::TfrmComponentDetails(QWidget *AParent)
    : TfrmBaseCommLang(AParent)
{
    SetTitles(tr("组件"), tr("组件详细信息"), tr("添加/编辑组件详细信息..."));
    SetFlagsReturnToGrey(true);
    TabSheet2 = OwnPage(PageControl2, AddPage(tr("组件"), 0), "TabSheet2");
    AddFieldGroup(TabSheet2, tr("详细信息"), CComponentFields);

    auto *types = new QGroupBox(tr("类型"), TabSheet2);
    auto *typesLayout = new QVBoxLayout(types);
    sbTypes = new QScrollArea(types);
    sbTypes->setObjectName(QStringLiteral("sbTypes"));
    sbTypes->setWidgetResizable(true);
    sbTypes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbTypes->setMinimumSize(150, 90);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    (new QVBoxLayout(content))->addStretch(1);
    sbTypes->setWidget(content);
    typesLayout->addWidget(sbTypes);
    // Types and flags side by side: stacked, the dialog would not fit a 1366x768 screen at 150 %.
    QGroupBox *flags = AddFlagGroup(TabSheet2, tr("标志"), CComponentFlags);
    auto *pageLayout = static_cast<QVBoxLayout *>(TabSheet2->layout());
    // The flag group is taken back out of the page layout where AddFlagGroup put it, to sit beside
    // the types.
    pageLayout->removeWidget(flags);
    auto *row = new QHBoxLayout;
    row->addWidget(types, 1);
    row->addWidget(flags);
    // The row goes before the page layout's last item, and stretch 1 gives it the page's spare
    // height.
    pageLayout->insertLayout(pageLayout->count() - 1, row, 1);
    DisableInstallHooks(this);
}

TfrmComponentDetails::~TfrmComponentDetails() = default;

void TfrmComponentDetails::DoShow()
{
    TInnoScript *script = Script();
    // Boxes are rebuilt from the script's current type names before the base's DoShow runs;
    // without a script nullptr is passed for the list.
    BuildCheckBoxList(DocumentNames(script ? script->Types() : nullptr), sbTypes->widget(), FTypes);
    TfrmBaseCommLang::DoShow();
    FocusName(this, "edtName");
}

void TfrmComponentDetails::LoadRecords()
{
    // The base's LoadRecords is not called; fields, the Types checklist and the common part are
    // loaded in that order here.
    LoadFields();
    LoadNameChecklist(FTypes, InnoParam::Types);
    LoadCommon();
}

void TfrmComponentDetails::SaveRecords()
{
    SaveFields();
    // Saved in the same order as loaded, with the checklist between fields and the common part.
    SaveNameChecklist(FTypes, InnoParam::Types);
    SaveCommon();
}

// ---------------------------------------------------------------------------

TfrmTaskDetails::TfrmTaskDetails(QWidget *AParent)
    : TfrmBaseCommLangComp(AParent)
{
    SetTitles(tr("任务"), tr("任务详细信息"), tr("添加/编辑任务详细信息"));
    SetFlagsReturnToGrey(true);
    SetCommonFirst(true);
    // The task page is named TabSheet3 here, unlike the TabSheet2 of types and components.
    TabSheet3 = OwnPage(PageControl2, AddPage(tr("任务"), 0), "TabSheet3");
    AddFieldGroup(TabSheet3, tr("详细信息"), CTaskFields);
    AddFlagGroup(TabSheet3, tr("标志"), CTaskFlags);
    DisableInstallHooks(this);
}

void TfrmTaskDetails::LoadRecords()
{
    // Focus moves only after the base has loaded the records, so loading cannot take it elsewhere.
    TfrmBaseCommLangComp::LoadRecords();
    FocusName(this, "edtName");
}

// ---------------------------------------------------------------------------

TfrmLanguageEdit::TfrmLanguageEdit(QWidget *AParent)
    : TfrmBaseEdit(AParent)
{
    SetTitles(tr("语言"), tr("语言详细信息"), tr("添加/编辑指定语言详细信息"));
    // The fields sit untitled on the base's tabFlags page, and 460 pixels keep the file name
    // fields wide.
    AddFieldGroup(tabFlags, QString(), CLanguageFields)->setMinimumWidth(460);
}

void TfrmLanguageEdit::LoadRecords()
{
    TfrmBaseEdit::LoadRecords();
    // Focus goes to the language name once the base has loaded.
    FocusName(this, "edtLanguageName");
}

// ---------------------------------------------------------------------------

int ShowTypeDetails(QWidget *AParent, TEditorEntries &AList)
{
    // Each show function runs its editor through ShowEntryEditor on AList.
    return ShowEntryEditor<TfrmTypeDetails>(AParent, AList);
}

int ShowComponentDetails(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmComponentDetails>(AParent, AList);
}

int ShowTaskDetails(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmTaskDetails>(AParent, AList);
}

int ShowLanguageEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmLanguageEdit>(AParent, AList);
}
