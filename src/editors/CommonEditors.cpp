/*
 * Builds the controls and the load and save steps for the parameters most section editors share,
 * in a chain of three editor classes. TfrmBaseCommLang puts version limits and three Pascal hook
 * combos on the base class's flags tab and adds a Languages checklist page. TfrmBaseCommLangComp
 * and TfrmBaseCommLangCompTask each add one more checklist page whose ticked names fill a text
 * field. On each show, DoShow rebuilds the hook items and the checklists from the script, from the
 * most derived class upward, before the base class runs. LoadRecords and SaveRecords run the table
 * fields and LoadCommon/SaveCommon in an order set by FCommonFirst, and each subclass wraps its
 * parent's common part.
 */
#include "CommonEditors.h"

#include "InnoScript.h"
#include "LookupCombo.h"
#include "MainServices.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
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

namespace {

// Every caption here, those of the two subclasses included, is declared in the "TfrmBaseCommLang"
// context, so lookups must use that same context.
QString trCommon(const char *AText)
{
    return QCoreApplication::translate("TfrmBaseCommLang", AText);
}

// "windows,nt" from two fields: an empty part is "0"; both zero is no limit at all.
QString JoinVersion(const QLineEdit *AWindows, const QLineEdit *ANT)
{
    // Each part is trimmed and an empty part counts as "0": Windows "6.1" with NT empty gives
    // "6.1,0", while both empty give "0,0", which is answered as an empty text so no limit is
    // written.
    QString windows = InnoTrim(AWindows->text());
    QString nt = InnoTrim(ANT->text());
    if (windows.isEmpty())
        windows = QStringLiteral("0");
    if (nt.isEmpty())
        nt = QStringLiteral("0");
    const QString result = windows + QLatin1Char(',') + nt;
    return InnoTrim(result) == QLatin1String("0,0") ? QString() : result;
}

void SplitVersion(const QString &AValue, QLineEdit *AWindows, QLineEdit *ANT)
{
    // Both fields are cleared first, so an empty value leaves them empty.
    AWindows->clear();
    ANT->clear();
    if (AValue.isEmpty())
        return;
    // Parts equal to "0" show as empty fields, so "0,6.1" shows Windows empty and NT "6.1"; a
    // value without a comma fills only the Windows field, and parts after the second are dropped.
    QStringList parts = AValue.split(QLatin1Char(','));
    for (QString &part : parts)
        if (part == QLatin1String("0"))
            part.clear();
    AWindows->setText(parts.value(0));
    ANT->setText(parts.value(1));
}

void SetFromHint(QLineEdit *AField, QAction *AItem)
{
    // The picked menu item's tool tip is the text put in the field; selecting it all lets the next
    // keystroke replace it.
    AField->setText(AItem->toolTip());
    AField->selectAll();
}

QStringList NamesOf(const TNamedLineList &AList)
{
    QStringList names;
    for (const TNamedLine &n : AList)
        names.append(n.Name);
    return names;
}

} // namespace

TfrmBaseCommLang::TfrmBaseCommLang(QWidget *AParent)
    : TfrmBaseEdit(AParent)
{
    // The common parameters go on the base class's flags tab, renamed here, rather than on a page
    // of their own.
    PageControl2->setTabText(PageControl2->indexOf(tabFlags), trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "公用")));

    // Version limits: two rows (Windows, NT) by two columns (minimum, only below).
    auto *versions = new QGroupBox(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "版本信息")), tabFlags);
    auto *grid = new QGridLayout(versions);
    grid->addWidget(new QLabel(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "最低 Windows 版本")), versions), 0, 1);
    grid->addWidget(new QLabel(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "仅以下版本")), versions), 0, 2);
    struct TVersionField
    {
        // Pointers to members let one loop create each field and button and store them into the
        // named members.
        QLineEdit *TfrmBaseCommLang::*Field;
        QToolButton *TfrmBaseCommLang::*Button;
        const char *Name;
        const char *Hint;
        int Row, Column;
        bool NT;
    };
    static const TVersionField CVersionFields[] = {
        {&TfrmBaseCommLang::cbMinWindows, &TfrmBaseCommLang::btnMinWindows, "cbMinWindows",
         QT_TRANSLATE_NOOP("TfrmBaseCommLang", "处理该条目最低的 Windows 版本。"), 1, 1, false},
        {&TfrmBaseCommLang::cbOnlyBelowWindows, &TfrmBaseCommLang::btnOnlyBelowWindows, "cbOnlyBelowWindows",
         QT_TRANSLATE_NOOP("TfrmBaseCommLang", "仅处理低于该值的 Windows 版本条目。"), 1, 2, false},
        {&TfrmBaseCommLang::cbMinWindowsNT, &TfrmBaseCommLang::btnMinWindowsNT, "cbMinWindowsNT",
         QT_TRANSLATE_NOOP("TfrmBaseCommLang", "处理该条目最低的 windows NT 版本。"), 2, 1, true},
        {&TfrmBaseCommLang::cbOnlyBelowWindowsNT, &TfrmBaseCommLang::btnOnlyBelowWindowsNT, "cbOnlyBelowWindowsNT",
         QT_TRANSLATE_NOOP("TfrmBaseCommLang", "仅处理低于该值的 Windows NT 版本条目"), 2, 2, true},
    };
    grid->addWidget(new QLabel(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "Windows:")), versions), 1, 0);
    grid->addWidget(new QLabel(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "Windows NT:")), versions), 2, 0);
    for (const TVersionField &def : CVersionFields) {
        auto *cell = new QWidget(versions);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *field = new QLineEdit(cell);
        field->setObjectName(QString::fromUtf8(def.Name));
        field->setToolTip(trCommon(def.Hint));
        auto *button = new QToolButton(cell);
        button->setArrowType(Qt::DownArrow);
        button->setFocusPolicy(Qt::NoFocus);
        // The button's name is the field's with its first two letters replaced, so
        // "cbMinWindowsNT" gives "btnMinWindowsNT".
        button->setObjectName(QLatin1String("btn") + QString::fromUtf8(def.Name).mid(2));
        row->addWidget(field, 1);
        row->addWidget(button);
        grid->addWidget(cell, def.Row, def.Column);
        this->*def.Field = field;
        this->*def.Button = button;
        Services()->AttachEditMenu(field);
        const bool nt = def.NT;
        // The button itself is passed on so that WindowsVersionSelected and
        // WindowsNTVersionSelected can tell by it which field a picked version belongs to.
        connect(button, &QToolButton::clicked, this, [this, button, nt] { Services()->PopupWindowsMenu(button, nt); });
    }

    auto *pascal = new QGroupBox(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "Pascal 脚本")), tabFlags);
    auto *form = new QFormLayout(pascal);
    struct THookField
    {
        TSvLookupCombo *TfrmBaseCommLang::*Field;
        const char *Name;
        const char *Caption;
    };
    static const THookField CHookFields[] = {
        {&TfrmBaseCommLang::cbCheck, "cbCheck", QT_TRANSLATE_NOOP("TfrmBaseCommLang", "检查:")},
        {&TfrmBaseCommLang::cbBeforeInstall, "cbBeforeInstall", QT_TRANSLATE_NOOP("TfrmBaseCommLang", "安装前:")},
        {&TfrmBaseCommLang::cbAfterInstall, "cbAfterInstall", QT_TRANSLATE_NOOP("TfrmBaseCommLang", "安装后:")},
    };
    for (const THookField &def : CHookFields) {
        // The hook combos accept typed names; their drop-down items are filled on each show in
        // DoShow, not here.
        auto *combo = new TSvLookupCombo(pascal);
        combo->setObjectName(QString::fromUtf8(def.Name));
        combo->SetAllowInput(true);
        Services()->AttachEditMenu(combo->LineEdit());
        auto *label = new QLabel(trCommon(def.Caption), pascal);
        label->setBuddy(combo);
        form->addRow(label, combo);
        this->*def.Field = combo;
    }
    // Relies on the flags tab having a vertical layout; each group is inserted before that
    // layout's last item, which so stays at the end.
    auto *commonLayout = static_cast<QVBoxLayout *>(tabFlags->layout());
    commonLayout->insertWidget(commonLayout->count() - 1, versions);
    commonLayout->insertWidget(commonLayout->count() - 1, pascal);

    TabSheet1 = AddChecklistPage(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "语言")),
                                 trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "选择语言")), ScrollBox1);
}

TfrmBaseCommLang::~TfrmBaseCommLang() = default;

QWidget *TfrmBaseCommLang::AddChecklistPage(const QString &ACaption, const QString &AGroup, QScrollArea *&ABox,
                                            QLineEdit **AField)
{
    QWidget *page = AddPage(ACaption);
    auto *group = new QGroupBox(AGroup, page);
    auto *layout = new QVBoxLayout(group);
    ABox = new QScrollArea(group);
    // The content widget follows the scroll area's width; its layout holds only a stretch at
    // first, and the check boxes are built into it on each show.
    ABox->setWidgetResizable(true);
    ABox->setMinimumHeight(160);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->addStretch(1);
    ABox->setWidget(content);
    layout->addWidget(ABox, 1);
    if (AField) {
        *AField = new QLineEdit(group);
        Services()->AttachEditMenu(*AField);
        layout->addWidget(*AField);
    }
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    pageLayout->insertWidget(pageLayout->count() - 1, group, 1);
    return page;
}

QStringList TfrmBaseCommLang::DocumentNames(TInnoSectionList *AList)
{
    // Without a list, as when there is no script, the answer is empty and the checklist gets no
    // boxes.
    return AList ? AList->CurrentStrings(InnoParam::Name, false) : QStringList();
}

void TfrmBaseCommLang::CollectTicked(const TCheckBoxList &ABoxes, QLineEdit *AField)
{
    QString text;
    // Only fully ticked boxes count, in box order, and the field is overwritten: ticking "main"
    // then "help" gives "main", then "main help", InnoTrim dropping the blank the first join puts
    // in front.
    for (const auto &box : ABoxes)
        if (box->checkState() == Qt::Checked)
            text = InnoTrim(text + QLatin1Char(' ') + BoxName(box.get()));
    AField->setText(text);
}

void TfrmBaseCommLang::BuildFieldChecklist(TInnoSectionList *ADocumentList, QScrollArea *ABox, TCheckBoxList &ABoxes,
                                           QLineEdit *AField)
{
    // The click handler holds ABoxes by reference; the callers pass the editor's own FComponents
    // or FTasks, which live as long as the editor.
    BuildCheckBoxList(DocumentNames(ADocumentList), ABox->widget(), ABoxes, [&ABoxes, AField] { CollectTicked(ABoxes, AField); });
}

void TfrmBaseCommLang::LoadFieldChecklist(const TCheckBoxList &ABoxes, const QString &AParam, QLineEdit *AField)
{
    LoadNameChecklist(ABoxes, AParam);
    // After the boxes: the field holds the common value, empty when the entries differ.
    AField->setText(Records()->GetCommonProperty(AParam));
}

QString TfrmBaseCommLang::MinVersionText() const
{
    return JoinVersion(cbMinWindows, cbMinWindowsNT);
}

void TfrmBaseCommLang::SetMinVersionText(const QString &AValue)
{
    SplitVersion(AValue, cbMinWindows, cbMinWindowsNT);
}

QString TfrmBaseCommLang::OnlyBelowText() const
{
    return JoinVersion(cbOnlyBelowWindows, cbOnlyBelowWindowsNT);
}

void TfrmBaseCommLang::SetOnlyBelowText(const QString &AValue)
{
    SplitVersion(AValue, cbOnlyBelowWindows, cbOnlyBelowWindowsNT);
}

void TfrmBaseCommLang::WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton)
{
    if (AButton == btnMinWindows)
        SetFromHint(cbMinWindows, AItem);
    else if (AButton == btnOnlyBelowWindows)
        SetFromHint(cbOnlyBelowWindows, AItem);
}

void TfrmBaseCommLang::WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton)
{
    if (AButton == btnMinWindowsNT)
        SetFromHint(cbMinWindowsNT, AItem);
    else if (AButton == btnOnlyBelowWindowsNT)
        SetFromHint(cbOnlyBelowWindowsNT, AItem);
}

void TfrmBaseCommLang::DoShow()
{
    // Every show asks afresh: the [Code] section may have changed since the last editor.
    if (IMainServices *services = MainServices()) {
        TNamedLineList list;
        services->ListCheckFunctions(list);
        // Check takes the check functions; both install hooks take the code procedures.
        cbCheck->SetItems(NamesOf(list));
        // The list is reused, so it is emptied before the procedures are asked for.
        list.clear();
        services->ListCodeProcedures(list);
        cbBeforeInstall->SetItems(NamesOf(list));
        cbAfterInstall->SetItems(NamesOf(list));
    }
    TInnoScript *script = Script();
    // The Languages boxes are rebuilt on every show from the script's current languages, before
    // the base class runs, so they exist when it goes on.
    BuildCheckBoxList(DocumentNames(script ? script->Languages() : nullptr), ScrollBox1->widget(), FLanguages);
    TfrmBaseEdit::DoShow();
}

void TfrmBaseCommLang::LoadRecords()
{
    // Loading follows the same order as SaveRecords, so table fields and common parameters are
    // handled alike in both directions.
    if (FCommonFirst) {
        LoadCommon();
        LoadFields();
    } else {
        LoadFields();
        LoadCommon();
    }
}

void TfrmBaseCommLang::SaveRecords()
{
    if (FCommonFirst) {
        SaveCommon();
        SaveFields();
    } else {
        SaveFields();
        SaveCommon();
    }
}

void TfrmBaseCommLang::LoadCommon()
{
    TInnoSectionList *records = Records();
    SetMinVersionText(records->GetCommonProperty(InnoParam::MinVersion));
    SetOnlyBelowText(records->GetCommonProperty(InnoParam::OnlyBelowVersion));
    // The loaded texts are read back from the fields in the form the fields give, so an untouched
    // field compares equal at save. Example: a stored "6.1" shows Windows "6.1" and NT empty and
    // is recorded as "6.1,0"; left alone it stays "6.1,0" and the stored "6.1" is not overwritten.
    // Entries that differ load empty fields, and nothing is written unless the user types.
    FLoadedMinVersion = MinVersionText();
    FLoadedOnlyBelow = OnlyBelowText();
    cbCheck->SetText(records->GetCommonProperty(InnoParam::Check));
    cbBeforeInstall->SetText(records->GetCommonProperty(InnoParam::BeforeInstall));
    cbAfterInstall->SetText(records->GetCommonProperty(InnoParam::AfterInstall));
    LoadNameChecklist(FLanguages, InnoParam::Languages);
}

void TfrmBaseCommLang::SaveCommon()
{
    TInnoSectionList *records = Records();
    // The two fields show a version in two parts; a value stored in one part
    // ("10.0.26100") would come back as "10.0.26100,0", which no Windows NT
    // satisfies. So the versions are written only when the user changed them.
    if (MinVersionText() != FLoadedMinVersion)
        records->SetCommonProperty(InnoParam::MinVersion, MinVersionText());
    if (OnlyBelowText() != FLoadedOnlyBelow)
        records->SetCommonProperty(InnoParam::OnlyBelowVersion, OnlyBelowText());
    records->SetCommonProperty(InnoParam::Check, cbCheck->Text());
    records->SetCommonProperty(InnoParam::BeforeInstall, cbBeforeInstall->Text());
    records->SetCommonProperty(InnoParam::AfterInstall, cbAfterInstall->Text());
    SaveNameChecklist(FLanguages, InnoParam::Languages);
}

// ---------------------------------------------------------------------------

TfrmBaseCommLangComp::TfrmBaseCommLangComp(QWidget *AParent)
    : TfrmBaseCommLang(AParent)
{
    // Pages are appended in constructor order, so Components follows Languages; the field under
    // its checklist comes back in edtComponent.
    TabSheet2 = AddChecklistPage(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "组件")),
                                 trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "选择组件")), ScrollBox2, &edtComponent);
    edtComponent->setObjectName(QStringLiteral("edtComponent"));
}

TfrmBaseCommLangComp::~TfrmBaseCommLangComp() = default;

void TfrmBaseCommLangComp::DoShow()
{
    TInnoScript *script = Script();
    // The Components boxes are rebuilt first, with clicks collecting the ticked names into
    // edtComponent; then the parent builds its own and the base class runs.
    BuildFieldChecklist(script ? script->Components() : nullptr, ScrollBox2, FComponents, edtComponent);
    TfrmBaseCommLang::DoShow();
}

void TfrmBaseCommLangComp::LoadCommon()
{
    TfrmBaseCommLang::LoadCommon();
    LoadFieldChecklist(FComponents, InnoParam::Components, edtComponent);
}

void TfrmBaseCommLangComp::SaveCommon()
{
    // The field's text is what is written, so a typed value and one gathered from ticked boxes are
    // treated alike; it goes out before the parent's common parameters.
    Records()->SetCommonProperty(InnoParam::Components, edtComponent->text());
    TfrmBaseCommLang::SaveCommon();
}

// ---------------------------------------------------------------------------

TfrmBaseCommLangCompTask::TfrmBaseCommLangCompTask(QWidget *AParent)
    : TfrmBaseCommLangComp(AParent)
{
    TabSheet3 = AddChecklistPage(trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "任务")),
                                 trCommon(QT_TRANSLATE_NOOP("TfrmBaseCommLang", "选择任务")), ScrollBox3, &edtTasks);
    edtTasks->setObjectName(QStringLiteral("edtTasks"));
}

TfrmBaseCommLangCompTask::~TfrmBaseCommLangCompTask() = default;

void TfrmBaseCommLangCompTask::DoShow()
{
    TInnoScript *script = Script();
    BuildFieldChecklist(script ? script->Tasks() : nullptr, ScrollBox3, FTasks, edtTasks);
    TfrmBaseCommLangComp::DoShow();
}

void TfrmBaseCommLangCompTask::LoadCommon()
{
    TfrmBaseCommLangComp::LoadCommon();
    LoadFieldChecklist(FTasks, InnoParam::Tasks, edtTasks);
}

void TfrmBaseCommLangCompTask::SaveCommon()
{
    Records()->SetCommonProperty(InnoParam::Tasks, edtTasks->text());
    TfrmBaseCommLangComp::SaveCommon();
}
