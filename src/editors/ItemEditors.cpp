/*
 * Implements the editors of [Icons], [INI] and [Registry] entries on top of
 * TfrmBaseCommLangCompTask, plus a line edit that records a key combination. Each editor builds
 * its page from the field and flag tables here, then adds by hand what the tables cannot express:
 * the icon picker and hot key of icons, and the registry root shown long but stored short.
 * LoadRecords fills the lookups from the open script before the base class loads the entry, and
 * loads the hand-made controls after it. SaveRecords writes parameters in a fixed order and keeps
 * untouched values in their stored spelling.
 */
#include "ItemEditors.h"

#include "InnoScript.h"
#include "LookupCombo.h"
#include "SectionEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Writes table fields in table order (the order of a new entry's parameters).
void SaveFieldDefs(TInnoSectionList *ARecords, const TfrmBaseEdit *AEditor, std::span<const TEditFieldDef> AFields)
{
    // The span's order is the write order; each field is found by its object name and its text is
    // stored under the parameter name.
    for (const TEditFieldDef &def : AFields)
        ARecords->SetCommonProperty(QString::fromUtf8(def.Param), TfrmBaseEdit::FieldText(AEditor->Field(QString::fromUtf8(def.ObjectName))));
}

// ---------------------------------------------------------------------------
// [Icons]

const TEditFieldDef CIconFields[] = {
    {"edtName", "Name", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "名称:")},
    {"edtFilename", "Filename", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件名称:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“文件名称”值"), false},
    {"edtParameters", "Parameters", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "参数:")},
    {"edtWorkingDir", "WorkingDir", TFieldKind::DirLookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "工作目录:")},
    {"edtIconFilename", "IconFilename", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "图标文件名称:")},
    {"edtComment", "Comment", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "注释:")},
};
// IconIndex is written right after these, before Comment.
constexpr size_t CIconFieldsBeforeIndex = 5;

// Category captions of the icon flags; AddFlagGroup receives their translations in the same order.
const char CIconStandard[] = QT_TRANSLATE_NOOP("TfrmBaseEdit", "标准");
const char CIconWindows7[] = QT_TRANSLATE_NOOP("TfrmBaseEdit", "Windows 7 (或更高版本)");

const TFlagDef CIconFlags[] = {
    {"cbCreateIfExists", "Flags", "CreateOnlyIfFileExists", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果文件存在时则创建"), CIconStandard, 0, 0},
    {"cbRunMinimized", "Flags", "RunMinimized", QT_TRANSLATE_NOOP("TfrmBaseEdit", "最小化运行"), CIconStandard, 0, 1},
    {"cbNeverUninstall", "Flags", "UninsNeverUninstall", QT_TRANSLATE_NOOP("TfrmBaseEdit", "从不卸载"), CIconStandard, 0, 2},
    {"cbUseAppPaths", "Flags", "UseAppPaths", QT_TRANSLATE_NOOP("TfrmBaseEdit", "使用应用程序路径"), CIconStandard, 0, 3},
    {"cbCloseOnExit", "Flags", "CloseOnExit", QT_TRANSLATE_NOOP("TfrmBaseEdit", "退出时关闭"), CIconStandard, 1, 0},
    {"cbDontCloseOnExit", "Flags", "DontCloseOnExit", QT_TRANSLATE_NOOP("TfrmBaseEdit", "退出时不关闭"), CIconStandard, 1, 1},
    {"cbRunMaximized", "Flags", "RunMaximized", QT_TRANSLATE_NOOP("TfrmBaseEdit", "最大化运行"), CIconStandard, 1, 2},
    {"cbFolderShortcut", "Flags", "FolderShortcut", QT_TRANSLATE_NOOP("TfrmBaseEdit", "文件夹快捷方式"), CIconStandard, 1, 3},
    {"cbExcludeFromShowInNewInstall", "Flags", "ExcludeFromShowInNewInstall",
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "从新的安装显示中排除"), CIconWindows7, 0, 0},
};

// Parameters kept outside the field table because their controls are built by hand.
const QString CIconIndex = QStringLiteral("IconIndex");
const QString CHotKey = QStringLiteral("HotKey");

// Without the workspace's reader, a picture file is one icon; a program has none.
QList<QPixmap> ReadImageIcon(const QString &AFileName)
{
    // QImageReader only checks that the format can be read; the picture is scaled to a 32 by 32
    // pixmap, and a null pixmap leaves the list empty, so the result holds at most one entry.
    QList<QPixmap> icons;
    if (QImageReader(AFileName).canRead()) {
        const QPixmap pixmap = QIcon(AFileName).pixmap(32, 32);
        if (!pixmap.isNull())
            icons.append(pixmap);
    }
    return icons;
}

// A function-local static, created on first use and shared by every icon editor; SetIconLoader
// replaces it.
TfrmIconDetails::TIconLoader &iconLoader()
{
    static TfrmIconDetails::TIconLoader loader = ReadImageIcon;
    return loader;
}

// A shortcut's text as the field shows it; text the shortcut syntax does not know is
// shown as stored.
QString HotKeyDisplay(const QString &AStored)
{
    // Text that parses to exactly one known key combination is re-spelled in portable form; empty
    // text, a sequence of two or more steps such as "Ctrl+K, Ctrl+C", or an unknown key is
    // returned unchanged, so it is neither lost nor rewritten.
    const QKeySequence sequence = QKeySequence::fromString(AStored, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return AStored;
    return sequence.toString(QKeySequence::PortableText);
}

// ---------------------------------------------------------------------------
// [INI]

const TEditFieldDef CIniFields[] = {
    {"edtIniFile", "filename", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "Ini 文件:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“文件名称”值"), false},
    {"edtSection", "section", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "区段:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“区段”值"), false},
    {"edtKey", "key", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "键:")},
    {"edtValue", "string", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "值:")},
};

const TFlagDef CIniFlags[] = {
    {"cbCreateKeyIfDoesntExist", "Flags", "CreateKeyIfDoesntExist", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果不存在则创建键"), nullptr, 0, 0},
    {"cbDeleteEntryOnUninstall", "Flags", "UninsDeleteEntry", QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载时删除条目"), nullptr, 0, 1},
    {"cbDeleteSectionOnUninstall", "Flags", "UninsDeleteSection", QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载时删除区段"), nullptr, 1, 0},
    {"cbDeleteSectionIfEmpty", "Flags", "UninsDeleteSectionIfEmpty", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果卸载时为空则删除区段"), nullptr, 1, 1},
};

// ---------------------------------------------------------------------------
// [Registry]

const TEditFieldDef CRegistryFields[] = {
    {"edtSubkey", "SubKey", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "子键:"),
     QT_TRANSLATE_NOOP("TfrmBaseEdit", "请输入一个“子键”值"), false, "{app}|{src}"},
    {"edtPermissions", "Permissions", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "权限:")},
    {"edtValueType", "ValueType", TFieldKind::Lookup, QT_TRANSLATE_NOOP("TfrmBaseEdit", "值类型:"), nullptr, false,
     "none|string|expandsz|multisz|dword|binary|qword"},
    {"edtValueName", "ValueName", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "值名称:")},
    {"edtValueData", "ValueData", TFieldKind::Edit, QT_TRANSLATE_NOOP("TfrmBaseEdit", "值数据:")},
};

// Table order is the write order; Column/Row give the two columns of boxes.
const TFlagDef CRegistryFlags[] = {
    {"cbCreateValueOnlyIfDoesntExist", "Flags", "CreateValueIfDoesntExist", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果不存在则创建值"), nullptr, 0, 0},
    {"cbClearValueOnUninstall", "Flags", "UninsClearValue", QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载时清除值"), nullptr, 0, 1},
    {"cbDeleteKeyOnUninstall", "Flags", "UninsDeleteKey", QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载时删除键"), nullptr, 0, 2},
    {"cbDeleteKeyIfEmptyOnUninstall", "Flags", "UninsDeleteKeyIfEmpty", QT_TRANSLATE_NOOP("TfrmBaseEdit", "如果卸载时为空则删除键"), nullptr, 0, 3},
    {"cbDeleteValueOnUninstall", "Flags", "UninsDeleteValue", QT_TRANSLATE_NOOP("TfrmBaseEdit", "卸载时删除值"), nullptr, 0, 4},
    {"cbPreserveStringType", "Flags", "PreserveStringType", QT_TRANSLATE_NOOP("TfrmBaseEdit", "保留字符串类型"), nullptr, 1, 2},
    {"cbDeleteKeyOnInstall", "Flags", "DeleteKey", QT_TRANSLATE_NOOP("TfrmBaseEdit", "安装时删除键"), nullptr, 1, 0},
    {"cbDeleteValueOnInstall", "Flags", "DeleteValue", QT_TRANSLATE_NOOP("TfrmBaseEdit", "安装时删除值"), nullptr, 1, 1},
    {"cbNoError", "Flags", "NoError", QT_TRANSLATE_NOOP("TfrmBaseEdit", "没有错误"), nullptr, 1, 3},
    {"cbDontCreateKey", "Flags", "DontCreateKey", QT_TRANSLATE_NOOP("TfrmBaseEdit", "不创建键"), nullptr, 1, 4},
};

// Each registry root in its long and its short spelling; the two Root conversions match either
// column ignoring case.
struct TRootName
{
    const char *Long;
    const char *Short;
};
const TRootName CRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR"}, {"HKEY_CURRENT_USER", "HKCU"}, {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_USERS", "HKU"},         {"HKEY_CURRENT_CONFIG", "HKCC"},
};

const QString CRoot = QStringLiteral("Root");

// Tab order for controls built out of their visual order: AWidgets in turn.
void ChainTabOrder(const QList<QWidget *> &AWidgets)
{
    // Each widget is chained after the one before it; fewer than two widgets leave the tab order
    // as it was.
    for (qsizetype i = 1; i < AWidgets.size(); ++i)
        QWidget::setTabOrder(AWidgets.at(i - 1), AWidgets.at(i));
}

// The flags beside the fields rather than below them: the dialog must fit a 768 pixel
// high screen at 150 % scaling.
void PlaceSideBySide(QWidget *APage, QWidget *ALeft, QWidget *ARight)
{
    // The page's layout must be a QVBoxLayout; the new row goes first on the page, and the left
    // widget takes all the spare width.
    auto *pageLayout = static_cast<QVBoxLayout *>(APage->layout());
    pageLayout->removeWidget(ALeft);
    pageLayout->removeWidget(ARight);
    auto *row = new QHBoxLayout;
    row->addWidget(ALeft, 1);
    row->addWidget(ARight);
    pageLayout->insertLayout(0, row);
}

} // namespace

// ---------------------------------------------------------------------------

THotKeyEdit::THotKeyEdit(QWidget *AParent)
    : QLineEdit(AParent)
{
    // Input methods are off so composed text never enters the field, and there is no context menu,
    // so the user changes the text only through key presses.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void THotKeyEdit::keyPressEvent(QKeyEvent *AEvent)
{
    // The base keyPressEvent is never called, so a key never edits the text but replaces all of
    // it; for example, Ctrl+Shift+F5 writes "Ctrl+Shift+F5", and F5 alone writes "F5".
    const int key = AEvent->key();
    // Only Ctrl, Alt and Shift are kept; Meta and keypad modifiers are dropped from the recorded
    // combination.
    const Qt::KeyboardModifiers modifiers =
        AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Focus moves, OK and Cancel keep working in the dialog.
        if (modifiers == Qt::NoModifier || key == Qt::Key_Backtab) {
            // Shift+Tab arrives as Backtab with Shift held, so Backtab is passed on with any
            // modifier; the other keys here are passed on only without modifiers, and with Ctrl or
            // Alt they are recorded as the hot key.
            AEvent->ignore();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Backspace or Delete alone clears the hot key; with a modifier, such as Ctrl+Delete, it
        // is recorded like any other key.
        if (modifiers == Qt::NoModifier) {
            clear();
            return;
        }
        break;
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return;   // a modifier alone is no hot key yet
    default:
        break;
    }
    setText(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::PortableText));
}

// ---------------------------------------------------------------------------

TfrmIconDetails::TfrmIconDetails(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetTitles(tr("图标"), tr("图标详细信息"), tr("添加/编辑图标详细信息"));
    SetFlagsReturnToGrey(true);
    QWidget *page = AddPage(tr("详细信息"), 0);
    QGroupBox *group = AddFieldGroup(page, tr("详细信息"), CIconFields);
    auto *form = static_cast<QFormLayout *>(group->layout());

    // The icon picker sits next to the icon file field.
    QWidget *iconFile = Field(QStringLiteral("edtIconFilename"));
    // The icon file row is taken out of the form, its field is placed beside a new picker in one
    // cell, and the row goes back at the same index with its old label.
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(iconFile, &row, &role);
    QFormLayout::TakeRowResult taken = form->takeRow(row);
    auto *cell = new QWidget(group);
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    iconFile->setParent(cell);
    cellLayout->addWidget(iconFile, 1);
    cbIcons = new QComboBox(cell);
    cbIcons->setObjectName(QStringLiteral("cbIcons"));
    cbIcons->setIconSize(QSize(32, 32));
    cbIcons->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbIcons->setMinimumContentsLength(8);   // "Icon: 99"
    cellLayout->addWidget(cbIcons);
    form->insertRow(row, taken.labelItem->widget(), cell);
    // takeRow hands over the layout items; the label widget was reused and the field reparented,
    // so only the items are deleted.
    delete taken.labelItem;
    delete taken.fieldItem;

    // Appended as the last row of the form, after Comment.
    edtHotKey = new THotKeyEdit(group);
    edtHotKey->setObjectName(QStringLiteral("edtHotKey"));
    edtHotKey->setPlaceholderText(tr("按下组合键; 退格键清除"));
    auto *hotKeyLabel = new QLabel(tr("热键:"), group);
    hotKeyLabel->setBuddy(edtHotKey);
    form->addRow(hotKeyLabel, edtHotKey);

    // The category captions are translated in the context that their QT_TRANSLATE_NOOP marks name.
    QGroupBox *flags = AddFlagGroup(page, tr("标志"), CIconFlags,
                                    {QCoreApplication::translate("TfrmBaseEdit", CIconStandard),
                                     QCoreApplication::translate("TfrmBaseEdit", CIconWindows7)});
    PlaceSideBySide(page, group, flags);
    PageControl2->setCurrentIndex(0);

    // The picker follows the file the icon comes from; only a pick by the user is written.
    auto *iconLookup = Lookup(QStringLiteral("edtIconFilename"));
    auto *fileLookup = Lookup(QStringLiteral("edtFilename"));
    // Typing in either file field rebuilds the picker, except during LoadRecords, which refreshes
    // it once after all fields are set.
    for (TSvLookupCombo *lookup : {iconLookup, fileLookup})
        connect(lookup, &TSvLookupCombo::textChanged, this, [this] {
            if (!FLoading)
                RefreshIconList();
        });
    // activated is only sent for a choice made by the user, not for setCurrentIndex, so loading
    // never marks the icon as picked.
    connect(cbIcons, &QComboBox::activated, this, [this] { FIconPicked = true; });
}

TfrmIconDetails::~TfrmIconDetails() = default;

TInnoSectionList *TfrmIconDetails::CreateRecordList() const
{
    return new TInnoScriptIcons;
}

void TfrmIconDetails::SetIconLoader(TIconLoader ALoader)
{
    // An empty loader puts the default picture reader back.
    iconLoader() = ALoader ? std::move(ALoader) : TIconLoader(ReadImageIcon);
}

QString TfrmIconDetails::InstalledSource(const QString &ADestination) const
{
    // The destination is matched, ignoring case, against the file lookup's items, whose objects
    // hold the source paths set in LoadRecords; a blank or unknown destination gives an empty
    // text.
    const QString wanted = InnoTrim(ADestination);
    if (wanted.isEmpty())
        return QString();
    for (const TSvLookupItem &item : Lookup(QStringLiteral("edtFilename"))->Items())
        if (item.Text.compare(wanted, Qt::CaseInsensitive) == 0)
            return item.Object.toString();
    return QString();
}

QString TfrmIconDetails::IconSourceFile() const
{
    // The icon comes from the icon file, or from the shortcut's target without one.
    QString destination = InnoTrim(FieldText(Field(QStringLiteral("edtIconFilename"))));
    if (destination.isEmpty())
        destination = FieldText(Field(QStringLiteral("edtFilename")));
    const QString source = InstalledSource(destination);
    if (source.isEmpty())
        return QString();
    // Without a script the base directory passed is empty.
    TInnoScript *script = Script();
    return TInnoScriptFile::IconPathOf(source, script ? script->BaseDir() : QString());
}

void TfrmIconDetails::RefreshIconList()
{
    const QString source = IconSourceFile();
    // The same source with a filled picker keeps the user's choice; an empty picker is rebuilt
    // even for the same source.
    if (source == FIconSource && cbIcons->count() > 0)
        return;   // the same file: keep the user's pick
    FIconSource = source;
    cbIcons->clear();
    cbIcons->setEnabled(false);
    if (source.isEmpty())
        return;
    // A file that cannot be read gives an empty picker, not an error.
    const QList<QPixmap> icons = iconLoader()(source);
    for (int i = 0; i < icons.size(); ++i) {
        // Items are named "Icon: 0", "Icon: 1" and so on in the loader's order, so an item's index
        // is the number written as IconIndex.
        cbIcons->addItem(QIcon(icons.at(i)), QStringLiteral("Icon: %1").arg(i));
        cbIcons->setItemData(i, QSize(0, 36), Qt::SizeHintRole);
    }
    // The first icon is preselected; with no icons the picker stays empty and disabled.
    cbIcons->setCurrentIndex(icons.isEmpty() ? -1 : 0);
    cbIcons->setEnabled(!icons.isEmpty());
}

void TfrmIconDetails::LoadRecords()
{
    // FLoading keeps the text-change handlers from refreshing the picker while the fields are
    // filled.
    FLoading = true;
    // Names and sources are copied: the lookups hold no entry of the document.
    QStringList destinations;
    QStringList sources;
    if (TInnoScript *script = Script())
        script->ScriptFiles()->PopulateDestFiles(destinations, &sources);
    QList<TSvLookupItem> items;
    // Item i pairs the destination with the source at the same index, so the lookup can later
    // answer a destination's source.
    for (int i = 0; i < destinations.size(); ++i)
        items.append({destinations.at(i), sources.at(i)});
    Lookup(QStringLiteral("edtFilename"))->SetItems(items);
    Lookup(QStringLiteral("edtIconFilename"))->SetItems(destinations);

    TfrmBaseCommLangCompTask::LoadRecords();   // the table fields and flags, then the common pages

    // Clearing the remembered source and the picker makes RefreshIconList rebuild for the loaded
    // entry.
    FIconSource.clear();
    cbIcons->clear();
    RefreshIconList();
    // A stored index the picker does not hold shows no entry, and stays as stored.
    bool isNumber = false;
    // Traced: an empty stored value selects icon 0; "3" selects the fourth icon when the picker
    // holds at least four; "3" with two icons, "abc", or a false IsCommonProperty selects nothing.
    const QString stored = Records()->GetCommonProperty(CIconIndex);
    const int index = stored.isEmpty() ? 0 : stored.toInt(&isNumber);
    const bool agree = Records()->IsCommonProperty(CIconIndex) && (stored.isEmpty() || isNumber);
    cbIcons->setCurrentIndex(agree && index < cbIcons->count() ? index : -1);
    // The index set above was not a pick by the user, so IconIndex is written only if the user
    // changes it.
    FIconPicked = false;

    // Both the stored text and its display form are kept so SaveRecords can tell an untouched hot
    // key.
    FLoadedHotKey = Records()->GetCommonProperty(CHotKey);
    FLoadedHotKeyText = HotKeyDisplay(FLoadedHotKey);
    edtHotKey->setText(FLoadedHotKeyText);
    FLoading = false;
}

void TfrmIconDetails::SaveRecords()
{
    TInnoSectionList *records = Records();
    const std::span<const TEditFieldDef> fields(CIconFields);
    // Write order: the first five table fields, IconIndex when picked, Comment, HotKey, the flags,
    // then the common pages.
    SaveFieldDefs(records, this, fields.first(CIconFieldsBeforeIndex));
    if (FIconPicked && cbIcons->currentIndex() >= 0)
        records->SetCommonProperty(CIconIndex, QString::number(cbIcons->currentIndex()));
    SaveFieldDefs(records, this, fields.subspan(CIconFieldsBeforeIndex));
    // An untouched hot key keeps its stored spelling.
    const QString hotKey = edtHotKey->text();
    // A field still showing the loaded display text writes the stored text back unchanged; a
    // cleared field writes an empty value.
    records->SetCommonProperty(CHotKey, hotKey == FLoadedHotKeyText ? FLoadedHotKey : hotKey);
    // Each flag box's check state is passed as it is, the partial state included.
    for (const TFlagDef &def : CIconFlags)
        WriteMember(QString::fromUtf8(def.Param), QString::fromUtf8(def.Flag),
                    FlagBox(QString::fromUtf8(def.ObjectName))->checkState());
    SaveCommon();
}

// ---------------------------------------------------------------------------

TfrmIniEdit::TfrmIniEdit(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetTitles(tr("Ini 文件"), tr("Ini 文件条目"), tr("添加/编辑 Ini 文件条目详细信息"));
    SetCommonFirst(true);
    QWidget *page = AddPage(tr("详细信息"), 0);
    AddFieldGroup(page, tr("详细信息"), CIniFields);
    AddFlagGroup(page, tr("标志"), CIniFlags);
    PageControl2->setCurrentIndex(0);

    // Each drop-down lists what the document holds at that moment.
    TSvLookupCombo *file = Lookup(QStringLiteral("edtIniFile"));
    // The file list is refilled from the script's INI entries each time it drops down, so it
    // reflects the document at that moment.
    connect(file, &TSvLookupCombo::dropDownStarting, this, [this, file] {
        QStringList names;
        if (TInnoScript *script = Script())
            script->IniEntries()->PopulateFilenames(names);
        file->SetItems(names);
    });
    TSvLookupCombo *section = Lookup(QStringLiteral("edtSection"));
    connect(section, &TSvLookupCombo::dropDownStarting, this,
            [this, section] { section->SetItems(DocumentValues(InnoParam::Section)); });
}

TInnoSectionList *TfrmIniEdit::CreateRecordList() const
{
    return new TInnoScriptIniEntries;
}

QStringList TfrmIniEdit::DocumentValues(const QString &AParam) const
{
    TInnoScript *script = Script();
    return script ? script->IniEntries()->CurrentStrings(AParam, true) : QStringList();
}

void TfrmIniEdit::LoadRecords()
{
    // Both lookups get the document's values before the base class loads the entry's text into
    // them.
    Lookup(QStringLiteral("edtIniFile"))->SetItems(DocumentValues(InnoParam::Filename));
    Lookup(QStringLiteral("edtSection"))->SetItems(DocumentValues(InnoParam::Section));
    TfrmBaseCommLangCompTask::LoadRecords();
}

void TfrmIniEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    // Runs after the base DoShow, so the INI file field gets focus whatever the base class
    // focused.
    Lookup(QStringLiteral("edtIniFile"))->LineEdit()->setFocus();
}

// ---------------------------------------------------------------------------

TfrmRegistryEdit::TfrmRegistryEdit(QWidget *AParent)
    : TfrmBaseCommLangCompTask(AParent)
{
    SetTitles(tr("注册表"), tr("注册表条目"), tr("添加/编辑注册表详细信息"));
    SetCommonFirst(true);
    QWidget *page = AddPage(tr("详细信息"), 0);
    QGroupBox *group = AddFieldGroup(page, tr("注册表详细信息"), CRegistryFields);
    PlaceSideBySide(page, group, AddFlagGroup(page, tr("标志"), CRegistryFlags));
    PageControl2->setCurrentIndex(0);

    // The root is shown long and written short, so it is loaded and saved here.
    edtRoot = new TSvLookupCombo(group);
    edtRoot->setObjectName(QStringLiteral("edtRoot"));
    edtRoot->SetAllowInput(true);
    for (const TRootName &root : CRoots)
        edtRoot->AddItem(QString::fromLatin1(root.Long));
    // The lookup's own line edit gets the constants context menu.
    Services()->AttachEditMenu(edtRoot->LineEdit());
    auto *label = new QLabel(tr("根键:"), group);
    label->setBuddy(edtRoot);
    // Inserted as the first row of the details form.
    static_cast<QFormLayout *>(group->layout())->insertRow(0, label, edtRoot);
    // The root was made last: put it first, and the flag boxes column by column.
    QList<QWidget *> order{edtRoot};
    for (const TEditFieldDef &def : CRegistryFields)
        order.append(Field(QString::fromUtf8(def.ObjectName)));
    // Sorting a copy by (Column, Row) gives column 0 top to bottom, then column 1;
    // PreserveStringType, sixth in the table at (1, 2), thus follows DeleteValue at (1, 1). No two
    // flags share a pair, so the unstable sort still gives one order.
    std::vector<TFlagDef> flags(std::begin(CRegistryFlags), std::end(CRegistryFlags));
    std::sort(flags.begin(), flags.end(), [](const TFlagDef &A, const TFlagDef &B) {
        return std::pair(A.Column, A.Row) < std::pair(B.Column, B.Row);
    });
    for (const TFlagDef &def : flags)
        order.append(FlagBox(QString::fromUtf8(def.ObjectName)));
    ChainTabOrder(order);
}

TInnoSectionList *TfrmRegistryEdit::CreateRecordList() const
{
    return new TInnoScriptRegistryEntries;
}

QString TfrmRegistryEdit::RootToShortName(const QString &AValue)
{
    // Matching ignores case, so "hkey_local_machine" gives "HKLM"; a short name or any other text
    // is returned as given.
    const QString upper = AValue.toUpper();
    for (const TRootName &root : CRoots)
        if (upper == QLatin1String(root.Long))
            return QString::fromLatin1(root.Short);
    return AValue;
}

QString TfrmRegistryEdit::RootToLongName(const QString &AValue)
{
    // "hklm" gives "HKEY_LOCAL_MACHINE"; a long name or any other text comes back unchanged.
    const QString upper = AValue.toUpper();
    for (const TRootName &root : CRoots)
        if (upper == QLatin1String(root.Short))
            return QString::fromLatin1(root.Long);
    return AValue;
}

void TfrmRegistryEdit::ValidateInput(QStringList &AErrors)
{
    // A blank or whitespace-only root is reported before the base class adds its own errors.
    if (InnoTrim(edtRoot->Text()).isEmpty())
        AErrors.append(tr("请选择一个注册表“根键”值"));
    TfrmBaseCommLangCompTask::ValidateInput(AErrors);
}

void TfrmRegistryEdit::LoadRecords()
{
    TfrmBaseCommLangCompTask::LoadRecords();
    // The root is loaded after the base class and shown in its long spelling; FLoadedRoot
    // remembers that shown text for SaveRecords.
    FLoadedRoot = RootToLongName(Records()->GetCommonProperty(CRoot));
    edtRoot->SetText(FLoadedRoot);
}

void TfrmRegistryEdit::SaveRecords()
{
    // Writes go in the order common pages, root, fields. A changed root is trimmed and shortened,
    // so a typed "HKEY_CURRENT_USER" is written as "HKCU", while a typed "HKCU" is written as
    // typed.
    SaveCommon();
    // An untouched root keeps its stored spelling (hklm stays hklm).
    if (edtRoot->Text() != FLoadedRoot)
        Records()->SetCommonProperty(CRoot, RootToShortName(InnoTrim(edtRoot->Text())));
    SaveFields();
}

void TfrmRegistryEdit::DoShow()
{
    TfrmBaseCommLangCompTask::DoShow();
    // Focus goes to the root's line edit, the first control in tab order.
    edtRoot->LineEdit()->setFocus();
}

// ---------------------------------------------------------------------------

int ShowIconDetails(QWidget *AParent, TEditorEntries &AList)
{
    // Each Show function returns what ShowEntryEditor returns for its editor.
    return ShowEntryEditor<TfrmIconDetails>(AParent, AList);
}

int ShowIniEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmIniEdit>(AParent, AList);
}

int ShowRegistryEdit(QWidget *AParent, TEditorEntries &AList)
{
    return ShowEntryEditor<TfrmRegistryEdit>(AParent, AList);
}
