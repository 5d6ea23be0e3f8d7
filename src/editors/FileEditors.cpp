/*
 * Builds the editors for [Files] and [Dirs] entries on top of a base editor that also has the
 * common, language, component and task pages. Tables of field and flag definitions drive the base
 * editor's AddFieldGroup and AddFlagGroup, which create and bind the controls; the order of the
 * tables is the order in which they are bound and written. Each constructor then rearranges the
 * generated groups: the [Files] attribute boxes move into the file group, groups go side by side,
 * and tab order follows grid position. A grey summary label lists the ticked flags and is
 * refreshed after loading and on each flag click. The directory editor keeps 始终卸载 and 从不卸载
 * exclusive and gives the name field a folder chooser that SetFolderChooser can replace.
 */
#include "FileEditors.h"

#include "InnoScript.h"
#include "ScriptPaths.h"
#include "SectionEditors.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Uses the context "TfrmBaseEdit", the same one the NOOP marks below use, so texts marked in the
// tables are found when translated here.
QString trEdit(const char *AText)
{
    return QCoreApplication::translate("TfrmBaseEdit", AText);
}

// Only marks a literal for extraction under that context; the tables keep the untranslated source
// text.
#define NOOP(text) QT_TRANSLATE_NOOP("TfrmBaseEdit", text)

// The framework takes plain flag tables; the summary words ride along in ours.
template <std::size_t Count, std::size_t... I>
constexpr std::array<TFlagDef, Count> FlagDefsOf(const TSummaryFlag (&AFlags)[Count], std::index_sequence<I...>)
{
    // Expands the index pack to copy each entry's Def into a std::array in table order; being
    // constexpr, the copy is made at compile time.
    return {{AFlags[I].Def...}};
}
template <std::size_t Count>
constexpr std::array<TFlagDef, Count> FlagDefsOf(const TSummaryFlag (&AFlags)[Count])
{
    // For the 33 entries of CFileFlags this passes indices 0 to 32 and yields 33 TFlagDef values.
    return FlagDefsOf(AFlags, std::make_index_sequence<Count>());
}

// ---------------------------------------------------------------------------
// [Files]

const TEditFieldDef CFileFields[] = {
    {"edtSource", "Source", TFieldKind::FileName, NOOP("来源:"), NOOP("请输入一个“来源”值")},
    {"edtDestDir", "DestDir", TFieldKind::DirLookup, NOOP("目标目录:"), NOOP("请输入一个“目标目录”值")},
    {"edtDestName", "DestName", TFieldKind::Edit, NOOP("目标名称:")},
    {"edtFontInstall", "FontInstall", TFieldKind::Edit, NOOP("字体安装:")},
};
// On the page "高级", but written before the attributes and flags.
const TEditFieldDef CFilePermissions[] = {
    {"edtPermissions", "Permissions", TFieldKind::Permissions, ""},
};
const TEditFieldDef CFileExcludes[] = {
    {"edtExcludes", "Excludes", TFieldKind::Edit, ""},
};

// No page, and all three boxes in row 0 at columns 0, 1 and 2: one horizontal row, which the
// constructor moves into the group "文件".
const TFlagDef CFileAttribs[] = {
    {"cbReadOnly", "Attribs", "ReadOnly", NOOP("只读"), nullptr, 0, 0},
    {"cbSystem", "Attribs", "System", NOOP("系统"), nullptr, 1, 0},
    {"cbHidden", "Attribs", "Hidden", NOOP("隐藏"), nullptr, 2, 0},
};

// The same constants name each flag's page in CFileFlags and the page list given to AddFlagGroup,
// so both sides must use these.
const char *const CPageConditions = NOOP("条件");
const char *const CPageSystem = NOOP("系统");
const char *const CPageInstall = NOOP("安装/卸载");
const char *const CPageAttributes = NOOP("属性");
const char *const CPageOther = NOOP("其它");

// Write order; page, column and row place the box.
const TSummaryFlag CFileFlags[] = {
    {{"cbIgnoreVersion", "Flags", "IgnoreVersion", NOOP("忽略版本"), CPageOther, 0, 1}, "IgnoreVersion"},
    {{"cbCompareTimestamp", "Flags", "comparetimestamp", NOOP("比较时间戳"), CPageConditions, 0, 0}, "CompareTimeStamp"},
    {{"cbConfirmOverwrite", "Flags", "confirmoverwrite", NOOP("确认覆盖"), CPageConditions, 0, 5}, "ConfirmOverwrite"},
    {{"cbDeleteAfterInstallation", "Flags", "deleteafterinstall", NOOP("安装后删除"), CPageInstall, 0, 0}, "DeleteAfterInstall"},
    {{"cbIsReadme", "Flags", "isreadme", NOOP("自述文件"), CPageAttributes, 0, 1}, "IsReadme"},
    {{"cbRegisterServer", "Flags", "regserver", NOOP("注册服务"), CPageSystem, 0, 0}, "RegServer"},
    {{"cbReplaceOnRestart", "Flags", "restartreplace", NOOP("重启后替换"), CPageInstall, 0, 5}, "RestartReplace"},
    {{"cbSharedFile", "Flags", "sharedfile", NOOP("共享文件"), CPageSystem, 0, 3}, "SharedFile"},
    {{"cbNeverUninstall", "Flags", "uninsneveruninstall", NOOP("从不卸载"), CPageInstall, 1, 2}, "UninsNeverUninstall"},
    {{"cbGacInstall", "Flags", "gacinstall", NOOP("GAC 安装"), CPageInstall, 1, 3}, "GACInstall"},
    {{"cbExternal", "Flags", "external", NOOP("外部"), CPageAttributes, 0, 3}, "External"},
    {{"cbRegisterTypeLibrary", "Flags", "regtypelib", NOOP("注册类型库"), CPageSystem, 0, 1}, "RegTypeLib"},
    {{"cbSkipIfSourceDoesntExist", "Flags", "skipifsourcedoesntexist", NOOP("如果来源不存在则跳过"), CPageConditions, 0, 1},
     "SkipIfSourceDoesntExist"},
    {{"cbOverwriteReadonly", "Flags", "overwritereadonly", NOOP("覆盖只读"), CPageInstall, 0, 1}, "OverwriteReadOnly"},
    {{"cbOnlyIfDestExists", "Flags", "onlyifdestfileexists", NOOP("仅限于目录文件存在时"), CPageConditions, 0, 2},
     "OnlyIfDestFileExists"},
    {{"cbRecurseSubDirs", "Flags", "recursesubdirs", NOOP("递归子目录"), CPageInstall, 0, 6}, "RecurseSubDirs"},
    {{"cbNoRegError", "Flags", "noregerror", NOOP("没有注册错误"), CPageSystem, 0, 2}, "NoRegError"},
    {{"cbRestartDelete", "Flags", "uninsrestartdelete", NOOP("重启后删除"), CPageInstall, 0, 2}, "UninsRestartDelete"},
    {{"cbPromptIfOlder", "Flags", "promptifolder", NOOP("如果较旧则提示"), CPageConditions, 0, 3}, "PromptIfOlder"},
    {{"cbOnlyIfDoesntExist", "Flags", "onlyifdoesntexist", NOOP("仅限于不存在时"), CPageConditions, 0, 4}, "OnlyIfDoesntExist"},
    {{"cbDontCopy", "Flags", "dontcopy", NOOP("不复制"), CPageInstall, 0, 4}, "DontCopy"},
    {{"cbRemoveReadonly", "Flags", "uninsremovereadonly", NOOP("卸载时移除只读"), CPageInstall, 1, 0}, "UninsRemoveReadOnly"},
    {{"cbSortByExtension", "Flags", "sortfilesbyextension", NOOP("按扩展名排序"), CPageOther, 0, 0}, "SortFilesByExtension"},
    {{"cbTouch", "Flags", "touch", NOOP("触摸"), CPageAttributes, 0, 2}, "Touch"},
    {{"cbReplaceSameVersion", "Flags", "replacesameversion", NOOP("替换相同版本"), CPageOther, 0, 2}, "ReplaceSameVersion"},
    {{"cbNoEncryption", "Flags", "noencryption", NOOP("不加密"), CPageOther, 0, 3}, "NoEncryption"},
    {{"cbNoCompression", "Flags", "nocompression", NOOP("不压缩"), CPageOther, 0, 4}, "NoCompression"},
    {{"cbDontVerifyChecksum", "Flags", "dontverifychecksum", NOOP("不要验证校验和"), CPageOther, 0, 5}, "DontVerifyChecksum"},
    {{"cbNoSharedFilePrompt", "Flags", "uninsnosharedfileprompt", NOOP("没有共享文件卸载提示"), CPageInstall, 1, 1},
     "UninsNoSharedFilePrompt"},
    {{"cbCreateAllSubDirs", "Flags", "createallsubdirs", NOOP("创建所有子目录"), CPageInstall, 0, 3}, "CreateAllSubDirs"},
    {{"cb32bit", "Flags", "32bit", NOOP("32 位"), CPageSystem, 1, 0}, "32bit"},
    {{"cb64bit", "Flags", "64bit", NOOP("64 位"), CPageSystem, 1, 1}, "64bit"},
    {{"cbFontIsntTrueType", "Flags", "fontisnttruetype", NOOP("非 True Type 字体"), CPageAttributes, 0, 0}, "FontIsntTrueType"},
};
// The plain table handed to AddFlagGroup and walked to wire each box's click.
constexpr auto CFileFlagDefs = FlagDefsOf(CFileFlags);
// Adding or removing a flag fails here until the count is changed too.
static_assert(CFileFlagDefs.size() == 33);

// ---------------------------------------------------------------------------
// [Dirs]

const TEditFieldDef CDirFields[] = {
    {"edtName", "Name", TFieldKind::FileName, NOOP("名称:")},
    {"edtPermissions", "Permissions", TFieldKind::Permissions, NOOP("权限:")},
};

// Write order: the flags, then the attributes in the right column.
const TSummaryFlag CDirFlags[] = {
    {{"cbDeleteAfterInstallation", "Flags", "DeleteAfterInstall", NOOP("安装后删除"), nullptr, 0, 0}, "DeleteAfterInstallation"},
    {{"cbNeverUninstall", "Flags", "UninsNeverUninstall", NOOP("从不卸载"), nullptr, 0, 2}, "UninsNeverUninstall"},
    {{"cbAlwaysUninstall", "Flags", "UninsAlwaysUninstall", NOOP("始终卸载"), nullptr, 0, 1}, "UninsAlwaysUninstall"},
    {{"cbSetNtfsCompression", "Flags", "SetNtfsCompression", NOOP("设置 NTFS 压缩"), nullptr, 0, 3}, "SetNtfsCompression"},
    {{"cbUnsetNtfsCompression", "Flags", "unsetntfscompression", NOOP("不设置 NTFS 压缩"), nullptr, 0, 4},
     "unsetntfscompression"},
    {{"cbReadOnly", "Attribs", "ReadOnly", NOOP("只读"), nullptr, 1, 0}, nullptr},
    {{"cbSystem", "Attribs", "System", NOOP("系统"), nullptr, 1, 1}, nullptr},
    {{"cbHidden", "Attribs", "Hidden", NOOP("隐藏"), nullptr, 1, 2}, nullptr},
};
// CDirSummaryOrder below indexes this table: 0, 2, 1 lists DeleteAfterInstall,
// UninsAlwaysUninstall, UninsNeverUninstall by their rows 0, 1, 2; the attributes at 5 to 7 are
// left out, so they never appear in the summary.
constexpr auto CDirFlagDefs = FlagDefsOf(CDirFlags);
// The summary lists the flags top to bottom, which is not their write order.
const int CDirSummaryOrder[] = {0, 2, 1, 3, 4};

#undef NOOP

// The summary words of the ticked boxes (greyed ones are not ticked), ", "-separated.
QString SummaryOf(const TfrmBaseEdit *AEditor, const TSummaryFlag *AFlags, std::span<const int> AOrder)
{
    QStringList words;
    // Walks AOrder rather than the table, so the caller chooses both the order and which flags can
    // appear.
    for (int index : AOrder) {
        const TSummaryFlag &flag = AFlags[index];
        // Only Qt::Checked counts; a partially checked box adds nothing. With IgnoreVersion and
        // Touch ticked in the file editor the result is "IgnoreVersion, Touch".
        if (AEditor->FlagBox(QString::fromUtf8(flag.Def.ObjectName))->checkState() == Qt::Checked)
            words.append(QString::fromUtf8(flag.Summary));
    }
    // With nothing ticked the join gives an empty text and the label is blank.
    return words.join(QLatin1String(", "));
}

// The order 0, 1, …, Count-1, for a summary that follows the table's own order.
template <std::size_t Count>
std::array<int, Count> TableOrder()
{
    std::array<int, Count> order{};
    for (std::size_t i = 0; i < Count; ++i)
        order[i] = int(i);
    return order;
}

// A grey, word-wrapped summary label; many ticked flags scroll instead of growing the
// fixed-size dialog.
QScrollArea *NewSummaryLabel(QWidget *AParent, QLabel *&ALabel)
{
    auto *area = new QScrollArea(AParent);
    area->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the label as wide as the area, which word wrap needs to break
    // lines.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget below gives it one. The caller's pointer is set through
    // ALabel.
    ALabel = new QLabel;
    ALabel->setObjectName(QStringLiteral("lblSelectedFlags"));
    // Shows what the script holds: plain text, never markup.
    ALabel->setTextFormat(Qt::PlainText);
    ALabel->setWordWrap(true);
    ALabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ALabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette grey = ALabel->palette();
    // Copies the disabled text colour into the normal one: the label looks greyed but stays
    // enabled, so its text can still be selected.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    ALabel->setPalette(grey);
    area->setWidget(ALabel);
    // Three lines plus 4 pixels: with a line spacing of 16 the area is 52 pixels high, and longer
    // summaries scroll vertically.
    area->setFixedHeight(ALabel->fontMetrics().lineSpacing() * 3 + 4);
    return area;
}

// Tab moves through a grid of boxes column by column, top to bottom, as they are read.
void OrderTabsByPlace(QGridLayout *AGrid)
{
    struct TPlaced
    {
        int Column, Row;
        QWidget *Widget;
    };
    QList<TPlaced> placed;
    for (int i = 0; i < AGrid->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        // Only row and column are used; spans do not affect the order.
        AGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // Items that are layouts or spacers have no widget and are skipped.
        if (QWidget *w = AGrid->itemAt(i)->widget())
            placed.append({column, row, w});
    }
    // Sorting by (column, row) puts (0,0), (0,1), (0,2) before (1,0): down the first column, then
    // the next.
    std::sort(placed.begin(), placed.end(), [](const TPlaced &A, const TPlaced &B) {
        return std::pair(A.Column, A.Row) < std::pair(B.Column, B.Row);
    });
    // Chains each widget to the next; with fewer than two widgets nothing changes.
    for (int i = 1; i < placed.size(); ++i)
        QWidget::setTabOrder(placed[i - 1].Widget, placed[i].Widget);
}

void OrderTabsIn(QWidget *AGroup)
{
    // The search is recursive, so grids of nested widgets are ordered too, each on its own; the
    // order between grids is not set here.
    for (QGridLayout *grid : AGroup->findChildren<QGridLayout *>())
        OrderTabsByPlace(grid);
}

// Puts a page's groups side by side: the dialog must stay low enough for a 768-pixel
// screen at 150 % scaling.
void SideBySide(QWidget *APage, QWidget *ALeft, QWidget *ARight)
{
    // Room for a typical path in the left group's fields.
    ALeft->setMinimumWidth(ALeft->fontMetrics().averageCharWidth() * 52);
    // The taller right group must not spread the left group's rows apart.
    if (auto *form = qobject_cast<QFormLayout *>(ALeft->layout()))
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole); item && item->widget())
                item->widget()->setSizePolicy(item->widget()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Requires the page's layout to be a QVBoxLayout holding both groups.
    auto *layout = static_cast<QVBoxLayout *>(APage->layout());
    layout->removeWidget(ALeft);
    layout->removeWidget(ARight);
    auto *row = new QHBoxLayout;
    // Stretch 1 gives the left group all spare width; the right keeps its size hint.
    row->addWidget(ALeft, 1);
    row->addWidget(ARight);
    // The new row goes at index 0, above anything else on the page.
    layout->insertLayout(0, row);
}

} // namespace

// ---------------------------------------------------------------------------

TfrmFileEdit::TfrmFileEdit(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetTitles(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件")), trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件详细信息")),
              trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑文件详细信息")));

    // Controls are bound in write order: the paths, the two fields of "高级", the
    // attributes, the flags.
    TabSheet4 = AddPage(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件详细信息")), 0);
    // Binding starts here with the path fields, the first in write order.
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    QGroupBox *files = AddFieldGroup(TabSheet4, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件")), CFileFields);

    TabSheet5 = AddPage(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "高级")), 1);
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    // Permissions, then excludes, both written after the paths and before the attributes.
    AddFieldGroup(TabSheet5, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "权限")), CFilePermissions);
    AddFieldGroup(TabSheet5, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "排除")), CFileExcludes);

    // The attribute boxes sit in the group "文件", as one row below the paths.
    auto *filesForm = static_cast<QFormLayout *>(files->layout());
    // The empty-titled group serves only to create and bind the attribute boxes; its single row
    // widget is taken out.
    QGroupBox *attribs = AddFlagGroup(TabSheet4, QString(), CFileAttribs);
    QWidget *attribRow = attribs->layout()->itemAt(0)->widget();
    attribRow->layout()->setContentsMargins(0, 0, 0, 0);
    // The row must have a new parent before its group is deleted, or deleting the group would
    // delete the row with it.
    attribRow->setParent(files);
    filesForm->addRow(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "属性:")), attribRow);
    delete attribs;
    // Fills lblSelectedFlags, which the click handlers and LoadRecords update.
    QWidget *summary = NewSummaryLabel(files, lblSelectedFlags);
    filesForm->addRow(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志:")), summary);

    QGroupBox *flags = AddFlagGroup(TabSheet4, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志")), CFileFlagDefs,
                                    {CPageConditions, CPageSystem, CPageInstall, CPageAttributes, CPageOther});
    // Tab order is set before the groups are moved; moving them keeps it.
    OrderTabsIn(flags);
    SideBySide(TabSheet4, files, flags);
    // clicked fires on user clicks but not on setChecked, so loading does not update the summary;
    // LoadRecords does that itself.
    for (const TFlagDef &def : CFileFlagDefs)
        connect(FlagBox(QString::fromUtf8(def.ObjectName)), &QCheckBox::clicked, this,
                [this] { lblSelectedFlags->setText(SelectedFlagsText()); });

    // "非 True Type 字体" only means something for a font being installed; its state is
    // still written while disabled.
    QCheckBox *notTrueType = FlagBox(QStringLiteral("cbFontIsntTrueType"));
    // Starts disabled; textChanged fires whenever the field's text changes, so the box is enabled
    // exactly while the trimmed text is non-empty.
    notTrueType->setEnabled(false);
    auto *fontInstall = static_cast<QLineEdit *>(Field(QStringLiteral("edtFontInstall")));
    connect(fontInstall, &QLineEdit::textChanged, notTrueType,
            [notTrueType](const QString &AText) { notTrueType->setEnabled(!InnoTrim(AText).isEmpty()); });

    // Opens on the details tab rather than a page of the base editor.
    PageControl2->setCurrentWidget(TabSheet4);
}

TfrmFileEdit::~TfrmFileEdit() = default;

TInnoSectionList *TfrmFileEdit::CreateRecordList() const
{
    return new TInnoScriptFiles;
}

void TfrmFileEdit::LoadRecords()
{
    // The base class loads the boxes; the summary is refreshed after, since loading does not emit
    // clicked.
    TfrmBaseCommLangCompTask::LoadRecords();
    lblSelectedFlags->setText(SelectedFlagsText());
}

QString TfrmFileEdit::SelectedFlagsText() const
{
    // Built once on the first call: the file summary follows the table's write order.
    static const auto order = TableOrder<std::size(CFileFlags)>();
    return SummaryOf(this, CFileFlags, order);
}

void TfrmFileEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    // Each time the editor is shown it returns to the details tab with the caret in 来源.
    PageControl2->setCurrentWidget(TabSheet4);
    Field(QStringLiteral("edtSource"))->setFocus();
}

// ---------------------------------------------------------------------------

namespace {

// A function-local static: one chooser shared by every directory editor, first set to the Qt
// folder dialog; SetFolderChooser replaces it for all later calls.
TfrmDirectoryEdit::TFolderChooser &folderChooser()
{
    static TfrmDirectoryEdit::TFolderChooser chooser = [](QWidget *AParent, const QString &ACaption,
                                                          const QString &AStartDir) {
        return QFileDialog::getExistingDirectory(AParent, ACaption, AStartDir);
    };
    return chooser;
}

} // namespace

TfrmDirectoryEdit::TfrmDirectoryEdit(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetTitles(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "目录")), trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "目录详细信息")),
              trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "添加/编辑目录详细信息")));
    SetCommonFirst(true);

    QWidget *page = AddPage(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "详细信息")), 0);
    page->setObjectName(QStringLiteral("tabDetails"));
    QGroupBox *dir = AddFieldGroup(page, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "目录")), CDirFields);
    // The summary row goes below 名称 and 权限 in the same form.
    static_cast<QFormLayout *>(dir->layout())
        ->addRow(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志:")), NewSummaryLabel(dir, lblSelectedFlags));
    QGroupBox *flags = AddFlagGroup(page, trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "标志/属性")), CDirFlagDefs);
    OrderTabsIn(flags);
    SideBySide(page, dir, flags);
    for (const TFlagDef &def : CDirFlagDefs) {
        QCheckBox *box = FlagBox(QString::fromUtf8(def.ObjectName));
        // The box is captured so FlagClicked knows which one was clicked.
        connect(box, &QCheckBox::clicked, this, [this, box] { FlagClicked(box); });
    }

    // A [Dirs] name is a folder on the target machine: the browse button picks a folder
    // and puts in its full path.
    auto *browse = findChild<QToolButton *>(QStringLiteral("edtNameBrowse"));
    // Drops every connection from the button to this editor, so a click runs only BrowseFolder and
    // no earlier handler.
    browse->disconnect(this);
    browse->setToolTip(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "浏览文件夹")));
    connect(browse, &QToolButton::clicked, this, &TfrmDirectoryEdit::BrowseFolder);

    PageControl2->setCurrentWidget(page);
}

TfrmDirectoryEdit::~TfrmDirectoryEdit() = default;

TInnoSectionList *TfrmDirectoryEdit::CreateRecordList() const
{
    return new TInnoScriptDirs;
}

void TfrmDirectoryEdit::SetFolderChooser(TFolderChooser AChooser)
{
    // Takes the chooser by value and moves it into the shared static.
    folderChooser() = std::move(AChooser);
}

void TfrmDirectoryEdit::LoadRecords()
{
    TfrmBaseCommLangCompTask::LoadRecords();
    // The boxes are loaded as if clicked in the order 始终卸载, 从不卸载: the latter wins,
    // since the compiler refuses the two together.
    if (FlagBox(QStringLiteral("cbNeverUninstall"))->checkState() == Qt::Checked)
        SetBoxState(FlagBox(QStringLiteral("cbAlwaysUninstall")), psUnselected, false);
    // Refreshed after the exclusion above so the summary matches the boxes.
    lblSelectedFlags->setText(SelectedFlagsText());
}

QString TfrmDirectoryEdit::SelectedFlagsText() const
{
    return SummaryOf(this, CDirFlags, CDirSummaryOrder);
}

void TfrmDirectoryEdit::FlagClicked(QCheckBox *ABox)
{
    // "始终卸载" and "从不卸载" exclude each other.
    if (ABox->checkState() == Qt::Checked) {
        const QString name = ABox->objectName();
        if (name == QLatin1String("cbAlwaysUninstall"))
            SetBoxState(FlagBox(QStringLiteral("cbNeverUninstall")), psUnselected, false);
        else if (name == QLatin1String("cbNeverUninstall"))
            SetBoxState(FlagBox(QStringLiteral("cbAlwaysUninstall")), psUnselected, false);
    }
    // Refreshed after every click, including ones that change nothing else.
    lblSelectedFlags->setText(SelectedFlagsText());
}

void TfrmDirectoryEdit::BrowseFolder()
{
    QWidget *field = Field(QStringLiteral("edtName"));
    TInnoScript *script = Script();
    // With a saved script the dialog starts in the script's folder; otherwise the start is empty.
    QString start;
    if (script && !script->Filename().isEmpty())
        start = QFileInfo(script->Filename()).absolutePath();
    const QString chosen = folderChooser()(this, windowTitle(), start);
    // An empty result means the dialog was cancelled: the field keeps its text and focus does not
    // move.
    if (chosen.isEmpty())
        return;
    // The chosen folder is made absolute with native separators, then turned into script form
    // before it is put in the field.
    SetFieldText(field, Platform::localPathToScript(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()), false));
    field->setFocus();
}

void TfrmDirectoryEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    // Index 0 is the details page, added at that index in the constructor.
    PageControl2->setCurrentIndex(0);
    Field(QStringLiteral("edtName"))->setFocus();
}

// ---------------------------------------------------------------------------

int ShowFileEdit(QWidget *AParent, TEditorEntries &AList)
{
    // Runs the [Files] editor over AList and returns what ShowEntryEditor returns.
    return ShowEntryEditor<TfrmFileEdit>(AParent, AList);
}

int ShowDirectoryEdit(QWidget *AParent, TEditorEntries &AList)
{
    // The same for [Dirs] with the directory editor.
    return ShowEntryEditor<TfrmDirectoryEdit>(AParent, AList);
}
