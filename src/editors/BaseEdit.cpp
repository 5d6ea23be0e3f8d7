/*
 * Serves as the base dialog for editing one or more script section entries at once: a title panel,
 * a tab control opening on a details page, and OK/Cancel buttons. Subclasses describe their fields
 * and flags as tables passed to AddFieldGroup and AddFlagGroup, which build the controls and
 * record bindings of each control to a parameter name and, for flags, a member. LoadFields and
 * SaveFields walk those bindings to copy common property values and delimited flag states between
 * the controls and FRecords. Nothing loads unless Initialize has built FRecords; a non-spontaneous
 * show then loads the entries without marking the script modified, and OK validates, saves, then
 * accepts.
 */
#include "BaseEdit.h"

#include "InnoScript.h"
#include "LookupCombo.h"
#include "ModelImports.h"
#include "PlainText.h"
#include "ScriptPaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Uses the "TfrmBaseEdit" context, the same one the QT_TRANSLATE_NOOP markers use, so captions
// kept untranslated in tables are translated when shown.
QString trEdit(const char *AText)
{
    return QCoreApplication::translate("TfrmBaseEdit", AText);
}

// One submenu of the permissions menu: its translatable caption and the prefix joined to each
// level.
struct TPermissionGroup
{
    const char *Caption;
    const char *Prefix;
};

const TPermissionGroup CPermissionGroups[] = {
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "内置 Administrators 用户组"), "admins"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "Authenticated 用户组"), "authusers"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "Everyone 用户组"), "everyone"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "内置 Power 用户组"), "powerusers"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "本地 SYSTEM 用户"), "system"},
    {QT_TRANSLATE_NOOP("TfrmBaseEdit", "内置 Users 用户组"), "users"},
};
// Each group gets one action per level, so the menu holds 6 × 3 = 18 actions, each named prefix,
// hyphen, level, as in "users-modify".
const char *const CPermissionLevels[] = {"full", "modify", "readexec"};

// A function-local static shared by every editor in the process; SetFileChooser replaces it, and
// by default it opens the Qt open-file dialog.
TfrmBaseEdit::TFileChooser &fileChooser()
{
    static TfrmBaseEdit::TFileChooser chooser = [](QWidget *AParent, const QString &ACaption, const QString &AStartDir) {
        return QFileDialog::getOpenFileName(AParent, ACaption, AStartDir);
    };
    return chooser;
}

} // namespace

TfrmBaseEdit::TfrmBaseEdit(QWidget *AParent)
    : TfrmInnoBase(AParent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    auto *titlePanel = new QWidget(this);
    titlePanel->setObjectName(QStringLiteral("pnlTitle"));
    titlePanel->setAutoFillBackground(true);
    titlePanel->setBackgroundRole(QPalette::Base);
    auto *titleLayout = new QVBoxLayout(titlePanel);
    lblMainTitle = new QLabel(titlePanel);
    lblMainTitle->setObjectName(QStringLiteral("lblMainTitle"));
    lblMainTitle->setTextFormat(Qt::PlainText);
    QFont bold = lblMainTitle->font();
    bold.setBold(true);
    lblMainTitle->setFont(bold);
    lblSubTitle = new QLabel(titlePanel);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setTextFormat(Qt::PlainText);
    lblSubTitle->setIndent(12);
    titleLayout->addWidget(lblMainTitle);
    titleLayout->addWidget(lblSubTitle);
    layout->addWidget(titlePanel);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2, 1);
    // The details page is always the first tab; subclasses add theirs through AddPage.
    tabFlags = AddPage(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "详细信息")));
    tabFlags->setObjectName(QStringLiteral("tabFlags"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Button2 is OK and the default button, so Enter triggers it; Button1 is Cancel.
    Button2 = new QPushButton(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "确定(&O)")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button2->setAutoDefault(true);
    Button1 = new QPushButton(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "取消(&C)")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // OK goes through TryAccept rather than accept, so validation and saving come first.
    connect(Button2, &QPushButton::clicked, this, &TfrmBaseEdit::TryAccept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // The permissions menu must exist before any Permissions field is built, since NewLookup
    // attaches it.
    BuildPermissionsMenu();
    // A fixed dialog border: the window keeps the size its pages need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmBaseEdit::~TfrmBaseEdit() = default;

void TfrmBaseEdit::Initialize(QList<TInnoSectionListItem *> &AList)
{
    // Any earlier list is dropped; with SetOwnsObjects(false), destroying the list leaves the
    // caller's items alive.
    FRecords.reset(CreateRecordList());
    FRecords->SetOwnsObjects(false);
    // With an empty selection a fresh item with line -1 is appended to the caller's list as well,
    // so the caller holds the new entry too.
    if (AList.isEmpty()) {
        // Not AddItem: the new entry must carry no change notification into this editor.
        TInnoSectionListItem *item = FRecords->NewItem();
        item->SetLine(-1);
        AList.append(item);
    }
    for (TInnoSectionListItem *item : AList)
        FRecords->Add(item);
}

TInnoCommonSectionList *TfrmBaseEdit::CommonRecords() const
{
    // Null when the subclass's list is not a common-section list; flag bindings and name
    // checklists then load nothing.
    return dynamic_cast<TInnoCommonSectionList *>(FRecords.get());
}

void TfrmBaseEdit::SetTitles(const QString &ACaption, const QString &AMainTitle, const QString &ASubTitle)
{
    setWindowTitle(ACaption);
    lblMainTitle->setText(AMainTitle);
    lblSubTitle->setText(ASubTitle);
}

// Each page ends with a stretch that keeps later widgets at the top; a negative AIndex appends, so
// with two tabs the new page goes to index 2.
QWidget *TfrmBaseEdit::AddPage(const QString &ACaption, int AIndex)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    PageControl2->insertTab(AIndex < 0 ? PageControl2->count() : AIndex, page, ACaption);
    return page;
}

namespace {
// Groups go above the stretch that closes every page.
void addToPage(QWidget *APage, QWidget *AWidget, int AStretch = 0)
{
    // Inserting at count() - 1 places the widget just before the closing stretch; the cast relies
    // on the page having been made by AddPage.
    auto *layout = static_cast<QVBoxLayout *>(APage->layout());
    layout->insertWidget(layout->count() - 1, AWidget, AStretch);
}
} // namespace

TSvLookupCombo *TfrmBaseEdit::NewLookup(QWidget *AParent, TFieldKind AKind)
{
    auto *combo = new TSvLookupCombo(AParent);
    // Choice lookups accept only picks from the list; every other kind also accepts typing.
    combo->SetAllowInput(AKind != TFieldKind::Choice);
    if (AKind == TFieldKind::DirLookup) {
        combo->SetCustomMenu(popupDirs(), [this](TSvLookupCombo *ACombo, QWidget *AButton) {
            Services()->PopupDirsMenu(ACombo, AButton);
        });
    } else if (AKind == TFieldKind::Permissions) {
        combo->SetCustomMenu(popupPermissions);
    }
    Services()->AttachEditMenu(combo->LineEdit());
    return combo;
}

// Each definition makes one form row: a line edit for Edit, a line edit beside a "..." browse
// button for FileName, otherwise a lookup combo. Every row becomes a binding with no flag, so
// loading and saving treat it as a common text property.
QGroupBox *TfrmBaseEdit::AddFieldGroup(QWidget *APage, const QString &ACaption, std::span<const TEditFieldDef> AFields)
{
    auto *group = new QGroupBox(ACaption, APage);
    auto *form = new QFormLayout(group);
    for (const TEditFieldDef &def : AFields) {
        QWidget *control = nullptr;
        QWidget *row = nullptr;
        if (def.Kind == TFieldKind::Edit || def.Kind == TFieldKind::FileName) {
            auto *edit = new QLineEdit(group);
            Services()->AttachEditMenu(edit);
            control = edit;
            if (def.Kind == TFieldKind::FileName) {
                // The row holds the edit and its button, while the label's buddy remains the edit,
                // so the mnemonic focuses the text.
                row = new QWidget(group);
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                edit->setParent(row);
                rowLayout->addWidget(edit, 1);
                auto *browse = new QToolButton(row);
                browse->setObjectName(QString::fromUtf8(def.ObjectName) + QLatin1String("Browse"));
                browse->setText(QStringLiteral("..."));
                browse->setToolTip(trEdit(QT_TRANSLATE_NOOP("TfrmBaseEdit", "浏览")));
                rowLayout->addWidget(browse);
                connect(browse, &QToolButton::clicked, this, [this, edit] { BrowseFile(edit); });
            }
        } else {
            TSvLookupCombo *combo = NewLookup(group, def.Kind);
            // Items are "|"-separated: "a|b|c" gives three entries.
            if (def.Items)
                combo->SetItems(QString::fromUtf8(def.Items).split(QLatin1Char('|')));
            control = combo;
        }
        control->setObjectName(QString::fromUtf8(def.ObjectName));
        auto *label = new QLabel(trEdit(def.Caption), group);
        label->setBuddy(control);
        form->addRow(label, row ? row : control);
        // Required carries the untranslated message that ValidateInput shows when this field is
        // left blank.
        FBindings.append({QString::fromUtf8(def.Param), QString(), control, def.Required, def.RequiredForOneOnly,
                          def.Kind == TFieldKind::Permissions});
    }
    addToPage(APage, group);
    return group;
}

// With APages, a sub-tab is made for each name in that order before any flag is placed, so tab
// order does not depend on flag order; without APages all flags share one grid. Each flag goes to
// its page's grid at its Row and Column.
QGroupBox *TfrmBaseEdit::AddFlagGroup(QWidget *APage, const QString &ACaption, std::span<const TFlagDef> AFlags,
                                      const QStringList &APages)
{
    auto *group = new QGroupBox(ACaption, APage);
    auto *groupLayout = new QVBoxLayout(group);
    QTabWidget *subPages = nullptr;
    std::map<QString, QGridLayout *> grids;
    auto gridFor = [&](const char *APageName) -> QGridLayout * {
        // Grids are keyed by translated page name, with a null name mapping to the empty key; with
        // sub-tabs, a flag whose page is not listed in APages gets a new tab of its own.
        const QString name = APageName ? trEdit(APageName) : QString();
        auto it = grids.find(name);
        if (it != grids.end())
            return it->second;
        QGridLayout *grid = nullptr;
        if (!subPages) {
            auto *holder = new QWidget(group);
            grid = new QGridLayout(holder);
            groupLayout->addWidget(holder);
        } else {
            auto *holder = new QWidget(subPages);
            grid = new QGridLayout(holder);
            // The stretch on row 99 pushes flag rows to the top while they stay below that row.
            grid->setRowStretch(99, 1);
            subPages->addTab(holder, name);
        }
        grids.emplace(name, grid);
        return grid;
    };
    if (!APages.isEmpty()) {
        subPages = new QTabWidget(group);
        groupLayout->addWidget(subPages);
        for (const QString &page : APages)
            gridFor(page.toUtf8().constData());
    }
    for (const TFlagDef &def : AFlags) {
        QGridLayout *grid = gridFor(def.Page);
        auto *box = new QCheckBox(trEdit(def.Caption), grid->parentWidget());
        box->setObjectName(QString::fromUtf8(def.ObjectName));
        grid->addWidget(box, def.Row, def.Column);
        // A box loaded greyed turns two-state at its first click unless it may return to grey.
        connect(box, &QCheckBox::clicked, box, [box] {
            if (!box->property("returnToGrey").toBool())
                box->setTristate(false);
        });
        // A binding with a flag is loaded as a delimited property state and saved through
        // WriteMember.
        FBindings.append({QString::fromUtf8(def.Param), QString::fromUtf8(def.Flag), box});
    }
    addToPage(APage, group);
    return group;
}

QWidget *TfrmBaseEdit::Field(const QString &AObjectName) const
{
    // findChild searches all descendants and yields null when no widget has that name.
    return findChild<QWidget *>(AObjectName);
}

TSvLookupCombo *TfrmBaseEdit::Lookup(const QString &AObjectName) const
{
    return findChild<TSvLookupCombo *>(AObjectName);
}

QCheckBox *TfrmBaseEdit::FlagBox(const QString &AObjectName) const
{
    return findChild<QCheckBox *>(AObjectName);
}

// Widgets other than a line edit or lookup combo read as an empty string.
QString TfrmBaseEdit::FieldText(const QWidget *AField)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(AField))
        return edit->text();
    if (auto *combo = qobject_cast<const TSvLookupCombo *>(AField))
        return combo->Text();
    return QString();
}

void TfrmBaseEdit::SetFieldText(QWidget *AField, const QString &AText)
{
    if (auto *edit = qobject_cast<QLineEdit *>(AField))
        edit->setText(AText);
    else if (auto *combo = qobject_cast<TSvLookupCombo *>(AField))
        combo->SetText(AText);
}

void TfrmBaseEdit::SetFileChooser(TFileChooser AChooser)
{
    fileChooser() = std::move(AChooser);
}

void TfrmBaseEdit::BrowseFile(QWidget *AField)
{
    // Start where the field's file is, else in the script's folder.
    TInnoScript *script = Script();
    QString scriptDir;
    if (script && !script->Filename().isEmpty())
        scriptDir = QFileInfo(script->Filename()).absolutePath();
    QString start = scriptDir;
    const QString current = InnoTrim(FieldText(AField));
    // Values containing "{" are not resolved; a relative value resolves against the script's
    // folder, and if that folder exists the dialog starts at the file itself.
    if (!current.isEmpty() && !current.contains(QLatin1Char('{'))) {
        const QFileInfo info(QDir(scriptDir).absoluteFilePath(Platform::scriptPathToLocal(current)));
        if (info.dir().exists())
            start = info.absoluteFilePath();
    }
    // An empty result means the dialog was cancelled, and the field stays unchanged.
    const QString chosen = fileChooser()(this, windowTitle(), start);
    if (chosen.isEmpty())
        return;
    SetFieldText(AField, BrowsedPath(chosen));
    AField->setFocus();
}

// A relative path is written only when the script has a filename, UseRelativePaths allows it and
// the file lies within the script's folder: a file in a subfolder gives a path like "bin/a.exe",
// while one in a sibling folder starts with ".." and falls back to the absolute native path.
QString TfrmBaseEdit::BrowsedPath(const QString &AFileName) const
{
    const QString absolute = QFileInfo(AFileName).absoluteFilePath();
    TInnoScript *script = Script();
    if (script && !script->Filename().isEmpty() && UseRelativePaths(*script)) {
        const QDir base(QFileInfo(script->Filename()).absolutePath());
        const QString relative = base.relativeFilePath(absolute);
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
            return Platform::localPathToScript(relative, true);
    }
    return Platform::localPathToScript(QDir::toNativeSeparators(absolute), false);
}

void TfrmBaseEdit::SetBoxState(QCheckBox *ABox, TInnoPropertyState AState, bool AMayReturnToGrey)
{
    // The returnToGrey property is true only for a box loaded greyed whose caller allows grey
    // again; the click handler reads it.
    ABox->setProperty("returnToGrey", AState == psBoth && AMayReturnToGrey);
    // A box is tri-state only when loaded mixed, so a uniform flag cannot be set to grey by
    // clicking.
    ABox->setTristate(AState == psBoth);
    ABox->setCheckState(PropertyStateToCheckState(AState));
}

void TfrmBaseEdit::LoadFields()
{
    TInnoCommonSectionList *common = CommonRecords();
    // Text fields load the common value across all records; flags load only when a common list is
    // present.
    for (const TBinding &b : std::as_const(FBindings)) {
        if (b.Flag.isEmpty()) {
            SetFieldText(b.Control, FRecords->GetCommonProperty(b.Param));
        } else if (common) {
            // FFlagsReturnToGrey decides whether table flags may cycle back to grey after a click.
            SetBoxState(static_cast<QCheckBox *>(b.Control), common->CommonDelimitedPropertyState(b.Param, b.Flag),
                        FFlagsReturnToGrey);
        }
    }
}

void TfrmBaseEdit::SaveFields()
{
    for (const TBinding &b : std::as_const(FBindings)) {
        if (b.Flag.isEmpty()) {
            // Every text field is written to every entry on save, changed or not.
            FRecords->SetCommonProperty(b.Param, FieldText(b.Control));
        } else {
            // WriteMember skips greyed boxes, so a flag left mixed keeps each entry's own value.
            WriteMember(b.Param, b.Flag, static_cast<QCheckBox *>(b.Control)->checkState());
        }
    }
}

void TfrmBaseEdit::ValidateInput(QStringList &AErrors)
{
    // The tables' required fields, in table order.
    for (const TBinding &b : std::as_const(FBindings)) {
        // RequiredForOneOnly fields are checked only when exactly one entry is edited; with three
        // entries selected they may stay blank.
        if (!b.Required || (b.RequiredForOneOnly && FRecords->Count() != 1))
            continue;
        if (InnoTrim(FieldText(b.Control)).isEmpty())
            AErrors.append(trEdit(b.Required));
    }
}

void TfrmBaseEdit::SaveRecords()
{
    SaveFields();
}

void TfrmBaseEdit::LoadRecords()
{
    LoadFields();
}

void TfrmBaseEdit::PermissionSelected(const QString &APermission)
{
    // The chosen permission is written into every Permissions field of the editor.
    for (const TBinding &b : std::as_const(FBindings))
        if (b.Permissions)
            SetFieldText(b.Control, APermission);
}

void TfrmBaseEdit::BuildPermissionsMenu()
{
    popupPermissions = new QMenu(this);
    popupPermissions->setObjectName(QStringLiteral("popupPermissions"));
    for (const TPermissionGroup &group : CPermissionGroups) {
        QMenu *sub = popupPermissions->addMenu(trEdit(group.Caption));
        for (const char *level : CPermissionLevels) {
            const QString permission = QString::fromUtf8(group.Prefix) + QLatin1Char('-') + QString::fromUtf8(level);
            QAction *a = sub->addAction(permission);
            connect(a, &QAction::triggered, this, [this, permission] { PermissionSelected(permission); });
        }
    }
}

void TfrmBaseEdit::BuildCheckBoxList(const QStringList &ANames, QWidget *AContainer, TCheckBoxList &ATarget,
                                     std::function<void()> AOnClick)
{
    // Clearing the target deletes the boxes it held, which also removes them from their container.
    ATarget.clear();
    auto *layout = static_cast<QVBoxLayout *>(AContainer->layout());
    for (const QString &name : ANames) {
        // "&" is doubled so the name shows literally rather than as a mnemonic; the unescaped name
        // is kept in "itemName" for BoxName.
        auto box = std::make_unique<QCheckBox>(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")), AContainer);
        box->setProperty("itemName", name);
        // Greyed names always may return to grey (see LoadNameChecklist).
        if (AOnClick)
            connect(box.get(), &QCheckBox::clicked, this, AOnClick);
        // The container must have a QVBoxLayout ending in a stretch; each box goes just before it,
        // in name order.
        layout->insertWidget(layout->count() - 1, box.get());
        ATarget.push_back(std::move(box));
    }
}

QString TfrmBaseEdit::BoxName(const QCheckBox *ABox)
{
    return ABox->property("itemName").toString();
}

void TfrmBaseEdit::LoadNameChecklist(const TCheckBoxList &ABoxes, const QString &AParam)
{
    TInnoCommonSectionList *common = CommonRecords();
    // Without a common list, or with no entries, the boxes keep their current states.
    if (!common || common->IsEmpty())
        return;
    // Each entry's members are read once: a checklist may hold hundreds of names and the
    // selection a thousand entries. A name held by every entry is ticked, by none cleared,
    // by some greyed; names compare ignoring letter case.
    QHash<QString, int> holders;
    int entries = 0;
    for (TInnoSectionListItem *item : *common) {
        auto *entry = dynamic_cast<TInnoCommonSectionItem *>(item);
        if (!entry)
            continue;
        ++entries;
        QSet<QString> members;
        // The set removes repeats, so a name listed twice in one entry counts once.
        for (const QString &member : entry->DelimitedMembers(AParam))
            members.insert(member.toCaseFolded());
        for (const QString &member : std::as_const(members))
            ++holders[member];
    }
    for (const auto &box : ABoxes) {
        const int held = holders.value(BoxName(box.get()).toCaseFolded());
        // With 4 entries, a name held by 4 is ticked, by 0 cleared, by 2 greyed; passing true lets
        // a greyed name cycle back to grey.
        SetBoxState(box.get(), held == 0 ? psUnselected : held == entries ? psSelected : psBoth, true);
    }
}

void TfrmBaseEdit::SaveNameChecklist(const TCheckBoxList &ABoxes, const QString &AParam)
{
    // Greyed boxes are skipped by WriteMember, leaving those names as they were on each entry.
    for (const auto &box : ABoxes)
        WriteMember(AParam, BoxName(box.get()), box->checkState());
}

void TfrmBaseEdit::WriteMember(const QString &AParam, const QString &AMember, Qt::CheckState AState)
{
    // As SetDelimitedPoperty, but an entry is touched only when its value really changes:
    // removing an absent member would still rewrite its line in joined form.
    if (AState == Qt::PartiallyChecked)
        return;
    // A ticked member is added to every entry; an unticked one is removed only where present.
    for (TInnoSectionListItem *item : *FRecords) {
        auto *entry = dynamic_cast<TInnoCommonSectionItem *>(item);
        if (!entry)
            continue;
        if (AState == Qt::Checked)
            entry->AddDelimitedProperty(AParam, AMember);
        else if (entry->HasDelimitedProperty(AParam, AMember))
            entry->RemoveDelimitedProperty(AParam, AMember);
    }
}

bool TfrmBaseEdit::InputIsValid()
{
    QStringList errors;
    ValidateInput(errors);
    if (errors.isEmpty())
        return true;
    // Only the first error is shown, even when several fields fail.
    ShowInputError(errors.first());
    return false;
}

bool TfrmBaseEdit::TryAccept()
{
    // Validation comes before any write, so a refused OK leaves every entry untouched.
    if (!InputIsValid())
        return false;
    SaveRecords();
    accept();
    return true;
}

void TfrmBaseEdit::ShowInputError(const QString &AMessage)
{
    PlainText::ShowMessage(this, QMessageBox::NoIcon, windowTitle(), AMessage);
}

void TfrmBaseEdit::DoShow()
{
    LoadRecords();
}

void TfrmBaseEdit::showEvent(QShowEvent *AEvent)
{
    TfrmInnoBase::showEvent(AEvent);
    // Spontaneous shows, such as restoring a minimized window, do not reload, so edits in the
    // controls survive; without a record list nothing is loaded.
    if (AEvent->spontaneous() || !FRecords)
        return;
    // Refreshing the document's lists while preparing may mark it modified; showing an
    // editor must not.
    TInnoScript *script = Script();
    // The modified flag is read before DoShow and restored afterwards, whatever loading did to it.
    const bool changed = script && script->Changed();
    DoShow();
    if (script)
        script->SetChanged(changed);
}
