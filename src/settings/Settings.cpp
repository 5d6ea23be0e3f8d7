/*
 * Builds the project-settings dialog from a settings table: one control per directive, laid out on
 * pages chosen from a list, with a colour combo for colour directives. Value and SetValue convert
 * between each control's widgets and the directive's text, and ApplyEnabledStates greys out
 * controls whose controlling directive turns them off. The constructor records the table defaults;
 * the first show loads the setup and program lines, disables directives that appear more than once
 * and snapshots what each control shows. OK writes back only values that differ from that
 * snapshot, and skips absent directives still at their default.
 */
#include "Settings.h"

#include "IconResources.h"
#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "InnoSectionListItem.h"
#include "LookupCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Translates in the "TfrmSettings" context, the same one the QT_TRANSLATE_NOOP markers in this
// file use, so the marked captions find their translations.
QString trSettings(const char *AText)
{
    return QCoreApplication::translate("TfrmSettings", AText);
}

// Method names the compression control both shows and writes; zip and bzip take a numeric level,
// the lzma methods a name from CLzmaLevels, and "none" takes no level.
const char *const CCompressionMethods[] = {"zip", "bzip", "lzma", "lzma2", "none"};
const char *const CLzmaLevels = "Fast|Normal|Max|Ultra|Ultra64";

struct TDiskPreset
{
    const char *Caption;
    int SliceSize;
    int SlicesPerDisk;
};
// Each preset fills DiskSliceSize and SlicesPerDisk together from the Number control's presets
// menu; the CD entry, for example, sets 736000000 and 1.
const TDiskPreset CDiskPresets[] = {
    {QT_TRANSLATE_NOOP("TfrmSettings", "CD - 700 MB (80分钟)"), 736000000, 1},
    {QT_TRANSLATE_NOOP("TfrmSettings", "DVD - 4.7 GB"), 1566000000, 3},
    {QT_TRANSLATE_NOOP("TfrmSettings", "DVD - 8.5 GB (双层)"), 1708200000, 5},
    {QT_TRANSLATE_NOOP("TfrmSettings", "软盘 - 1.44 MB"), 1457664, 1},
};

// Controls the enabled-state rules switch, by their controlling directive.
const char *const CBackgroundWindow[] = {"WindowShowCaption", "WindowStartMaximized", "WindowResizable",
                                         "BackColor", "BackColor2", "BackColorDirection"};
const char *const CAppDirControls[] = {"DefaultDirName", "UsePreviousAppDir", "DisableDirPage", "AllowRootDirectory",
                                       "AllowUNCPath", "EnableDirDoesntExistWarning", "DirExistsWarning",
                                       "AppendDefaultDirName"};
const char *const CCompressionControls[] = {"SolidCompression", "InternalCompressLevel", "CompressionThreads"};
const char *const CSpanningControls[] = {"DiskClusterSize", "ReserveBytes", "DiskSliceSize", "SlicesPerDisk"};
const char *const CGroupControls[] = {"AllowNoIcons", "AlwaysUsePersonalGroup", "DefaultGroupName",
                                      "AppendDefaultGroupName"};
const char *const CUserInfoControls[] = {"UsePreviousUserInfo", "DefaultUserInfoName", "DefaultUserInfoOrg",
                                         "DefaultUserInfoSerial"};

// Trims and lowercases first, so " Yes " reads as checked; anything but true or yes, including "1"
// or an empty string, reads as unchecked.
bool ReadAsCheck(const QString &AValue)
{
    const QString v = InnoTrim(AValue).toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes");
}

// One chooser is shared by every dialog instance, created on first use with the standard file or
// folder dialog; SetPathChooser replaces it for all later Browse calls. An empty answer means
// cancelled.
TfrmSettings::TPathChooser &pathChooser()
{
    static TfrmSettings::TPathChooser chooser = [](QWidget *AParent, const QString &AStart, bool AFolder) {
        return AFolder ? QFileDialog::getExistingDirectory(AParent, QString(), AStart)
                       : QFileDialog::getOpenFileName(AParent, QString(), AStart);
    };
    return chooser;
}

// Shared in the same way as pathChooser: the default edits AColor in place from the colour dialog
// and answers whether a colour was picked, so Picked can tell a cancel from a choice.
TColorCombo::TColorChooser &colorChooser()
{
    static TColorCombo::TColorChooser chooser = [](QWidget *AParent, TColor &AColor) {
        const QColor c = QColorDialog::getColor(TColorToQColor(AColor), AParent);
        if (c.isValid())
            AColor = QColorToTColor(c);
        return c.isValid();
    };
    return chooser;
}

// A 16 by 12 pixmap filled with the colour and framed in gray, so light colours still show an edge
// against the list.
QIcon Swatch(TColor AColor)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(TColorToQColor(AColor));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Matches the stored item data, not the shown text, ignoring case, so "LZMA2" from a script
// selects the "lzma2" item; -1 when nothing matches, which setCurrentIndex takes as no selection.
int IndexOfData(const QComboBox *ACombo, const QString &AValue)
{
    for (int i = 0; i < ACombo->count(); ++i)
        if (ACombo->itemData(i).toString().compare(AValue, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// ---- TColorCombo

TColorCombo::TColorCombo(QWidget *AParent)
    : QComboBox(AParent)
{
    setMaxVisibleItems(16);
    for (const TColorName &n : ColorNames())
        addItem(Swatch(TColor(n.Value)), QString::fromLatin1(n.Name), n.Value);
    // The named colours take indexes 0 to FOtherIndex - 1, the "other" entry sits at FOtherIndex,
    // and SetColor may add one slot for an unnamed colour right after it.
    FOtherIndex = count();
    addItem(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "其它颜色...")));
    connect(this, &QComboBox::activated, this, &TColorCombo::Picked);
    // FLastIndex remembers the last real colour so a cancelled choice from the "other" entry can
    // return to it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (AIndex != FOtherIndex)
            FLastIndex = AIndex;
    });
}

void TColorCombo::SetColorChooser(TColorChooser AChooser)
{
    colorChooser() = std::move(AChooser);
}

bool TColorCombo::HasColor() const
{
    // False with no selection or while the "other" entry is current, so Value writes an empty
    // string instead of that entry's missing data.
    return currentIndex() >= 0 && currentIndex() != FOtherIndex;
}

TColor TColorCombo::Color() const
{
    return TColor(itemData(currentIndex()).toUInt());
}

void TColorCombo::SetColor(TColor AColor)
{
    const QString name = ColorToString(AColor);
    // MatchFixedString compares without case, so a named colour read in any spelling selects its
    // named item.
    int index = findText(name, Qt::MatchFixedString);
    if (index < 0) {
        // One item holds the colour that has no name; it sits after "其它颜色...".
        if (count() == FOtherIndex + 1)
            addItem(QString());
        index = FOtherIndex + 1;
        setItemText(index, name);
        setItemIcon(index, Swatch(AColor));
        setItemData(index, quint32(AColor));
    }
    setCurrentIndex(index);
}

void TColorCombo::Picked(int AIndex)
{
    if (AIndex != FOtherIndex)
        return;
    // The chooser starts from the last selected colour, or 0 when there was none. On cancel the
    // selection goes back to FLastIndex, so with red selected, opening the "other" entry and
    // cancelling returns to red.
    TColor color = FLastIndex >= 0 ? TColor(itemData(FLastIndex).toUInt()) : TColor(0);
    if (colorChooser()(this, color))
        SetColor(color);
    else
        setCurrentIndex(FLastIndex);
}

// ---- TfrmSettings

TfrmSettings::TfrmSettings(QWidget *AParent)
    : TfrmInnoBase(AParent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "Project Settings")));
    // BuildPages creates every control and sets each one to its table default through SetValue.
    BuildPages();
    // The values are loaded before the dialog shows.
    LiftTextLimits(this);
    // The untouched controls are the built-in defaults.
    CollectSettings(FDefaults, false);
    // The program group is appended after the setup group; TryAccept looks a line up in this list
    // ignoring case.
    CollectSettings(FDefaults, true);
    // Run here because the guard in ApplyEnabledStates skipped every call made while the controls
    // were still being built.
    ApplyEnabledStates();
    // Page Up/Down turn pages wherever the focus is, before a field uses the key.
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QMenu *>(w))   // an open menu keeps its own paging keys
            w->installEventFilter(this);
    resize(860, 600);
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::SetPathChooser(TPathChooser AChooser)
{
    pathChooser() = std::move(AChooser);
}

void TfrmSettings::BuildPages()
{
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "安装设置选项")), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    outer->addWidget(new QLabel(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "指定方案安装选项")), this));

    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);
    lstPages = new QListWidget(this);
    lstPages->setObjectName(QStringLiteral("lstPages"));
    Pages = new QStackedWidget(this);
    body->addWidget(lstPages);
    body->addWidget(Pages, 1);

    // Each caption becomes a list row and a scrolling page with a four-column grid; columns 1 and
    // 3 stretch so the fields and the right-hand check boxes share the width. A list row shows the
    // page at the same index through currentRowChanged.
    const QList<const char *> &captions = SettingsPageCaptions();
    QList<QGridLayout *> grids;
    for (const char *caption : captions) {
        lstPages->addItem(trSettings(caption));
        auto *scroll = new QScrollArea(Pages);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *page = new QWidget(scroll);
        auto *grid = new QGridLayout(page);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        scroll->setWidget(page);
        Pages->addWidget(scroll);
        grids << grid;
    }
    // Sized to the widest caption plus both frame edges and a margin, so the list does not scroll
    // sideways and the pages get the rest of the width.
    lstPages->setFixedWidth(lstPages->sizeHintForColumn(0) + 2 * lstPages->frameWidth() + 16);
    connect(lstPages, &QListWidget::currentRowChanged, Pages, &QStackedWidget::setCurrentIndex);

    // One loop over the table: check boxes fill two columns, the others take a row each.
    const QList<TSettingDef> &table = SettingsTable();
    // Sized once before the loop; Find hands out pointers into FControls and FIndex holds indexes
    // into it, so it must not be resized afterwards.
    FControls.resize(table.size());
    // Per page, rows holds the next free grid row and boxColumn whether the next check box goes
    // left (0) or right (1).
    QList<int> rows(captions.size(), 0), boxColumn(captions.size(), 0);
    for (int i = 0; i < table.size(); ++i) {
        const TSettingDef &def = table[i];
        TSettingControl &c = FControls[i];
        c.Def = &def;
        FIndex.insert(QString::fromLatin1(def.Name).toLower(), i);
        QGridLayout *grid = grids[def.Page];
        QWidget *page = grid->parentWidget();
        QWidget *field = BuildControl(c, page);
        field->setToolTip(QString::fromLatin1(def.Name));
        int &row = rows[def.Page];
        int &column = boxColumn[def.Page];
        // Check boxes alternate between grid columns 0 and 2, each two columns wide. Two boxes on
        // a fresh page take row 0 left and row 0 right, and the row then moves to 1.
        if (def.Kind == TSettingKind::Bool) {
            grid->addWidget(field, row, column * 2, 1, 2);
            column = 1 - column;
            if (column == 0)
                ++row;
            continue;
        }
        // A field after an odd number of boxes starts a new row rather than sharing the
        // half-filled one: one box at row 0 left, then a text field goes to row 1.
        if (column == 1) {
            column = 0;
            ++row;
        }
        c.Label = new QLabel(trSettings(def.Caption), page);
        // The buddy is the first part, the widget that holds the value, so the label's mnemonic
        // moves the focus there.
        c.Label->setBuddy(c.Parts[0]);
        c.Label->setToolTip(QString::fromLatin1(def.Name));
        grid->addWidget(c.Label, row, 0);
        grid->addWidget(field, row++, 1, 1, 3);
    }
    // A stretching row below the last used row keeps each page's fields at the top.
    for (int p = 0; p < grids.size(); ++p)
        grids[p]->setRowStretch(rows[p] + 1, 1);

    // Hidden until DisableRepeatedSettings finds a directive listed more than once; the link opens
    // the explanation in ShowDisabledInfo.
    lblDisabled = new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                                 .arg(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "[请单击这里以了解为何某些设置被禁用]"))),
                             this);
    lblDisabled->setObjectName(QStringLiteral("lblDisabled"));
    lblDisabled->setVisible(false);
    connect(lblDisabled, &QLabel::linkActivated, this, &TfrmSettings::ShowDisabledInfo);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblDisabled);
    buttons->addStretch(1);
    btnOK = new QPushButton(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "确定(&O)")), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "取消(&C)")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    // OK goes through TryAccept so the lists are updated before the dialog is accepted; Cancel
    // leaves them as they were given.
    connect(btnOK, &QPushButton::clicked, this, &TfrmSettings::TryAccept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    lstPages->setCurrentRow(0);
}

// Puts a field and an optional button in a margin-less row, with the field taking the spare width;
// both are reparented to the row.
QWidget *TfrmSettings::WithButton(QWidget *AField, QWidget *AButton, QWidget *AParent)
{
    auto *row = new QWidget(AParent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    AField->setParent(row);
    layout->addWidget(AField, 1);
    if (AButton) {
        AButton->setParent(row);
        layout->addWidget(AButton);
    }
    return row;
}

// Creates the widgets for one directive by its kind, keeps the value-holding widgets in Parts and
// any helper buttons or labels in Buttons, and returns the widget that goes into the grid.
// Editable parts report changes to ApplyEnabledStates.
QWidget *TfrmSettings::BuildControl(TSettingControl &AControl, QWidget *APage)
{
    const TSettingDef &def = *AControl.Def;
    const QString name = QString::fromLatin1(def.Name);
    const QString defaultValue = QString::fromUtf8(def.Default);
    const auto changed = [this] { ApplyEnabledStates(); };
    const auto newEdit = [this, APage] {
        auto *edit = new QLineEdit(APage);
        Services()->AttachEditMenu(edit);
        connect(edit, &QLineEdit::textChanged, this, &TfrmSettings::ApplyEnabledStates);
        return edit;
    };
    // Each button is recorded in AControl.Buttons so SetDirectiveEnabled enables and disables it
    // together with its field.
    const auto toolButton = [&AControl, APage](const QString &AText) {
        auto *button = new QToolButton(APage);
        button->setText(AText);
        AControl.Buttons << button;
        return button;
    };
    QWidget *field = nullptr;
    switch (def.Kind) {
    case TSettingKind::Bool: {
        auto *box = new QCheckBox(trSettings(def.Caption), APage);
        connect(box, &QCheckBox::toggled, this, changed);
        field = AControl.Parts[0] = box;
        break;
    }
    case TSettingKind::Text: {
        // Directory fields get an editable lookup combo whose drop-down button pops up the
        // directories menu, instead of a plain edit.
        if (def.Flags & sfDirMenu) {
            auto *combo = new TSvLookupCombo(APage);
            combo->SetAllowInput(true);
            combo->SetCustomMenu(popupDirs(), [this](TSvLookupCombo *ACombo, QWidget *AButton) {
                Services()->PopupDirsMenu(ACombo, AButton);
            });
            Services()->AttachEditMenu(combo->LineEdit());
            connect(combo, &TSvLookupCombo::textChanged, this, changed);
            field = AControl.Parts[0] = combo;
            break;
        }
        QLineEdit *edit = newEdit();
        AControl.Parts[0] = edit;
        QToolButton *button = nullptr;
        if (def.Flags & (sfFile | sfFolder)) {
            button = toolButton(QStringLiteral("..."));
            // sfFolder decides the dialog kind, so a definition carrying both flags browses for a
            // folder.
            const bool folder = def.Flags & sfFolder;
            connect(button, &QToolButton::clicked, this, [this, edit, folder] { Browse(edit, folder); });
        } else if (def.Flags & sfGenerate) {
            button = toolButton(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "生成")));
            button->setObjectName(QStringLiteral("btnGenerateAppId"));
            connect(button, &QToolButton::clicked, this, &TfrmSettings::GenerateAppId);
        }
        field = button ? WithButton(edit, button, APage) : edit;
        break;
    }
    case TSettingKind::Number: {
        auto *spin = new QSpinBox(APage);
        // Negative numbers cannot be entered; 0 is also what SetValue shows for text that is not a
        // number.
        spin->setRange(0, std::numeric_limits<int>::max());
        connect(spin, &QSpinBox::valueChanged, this, changed);
        AControl.Parts[0] = spin;
        QToolButton *presets = nullptr;
        if (def.Flags & sfPresets) {
            presets = toolButton(trSettings(QT_TRANSLATE_NOOP("TfrmSettings", "预置...")));
            presets->setObjectName(QStringLiteral("btnDiskPresets"));
            // InstantPopup opens the menu on the first click, since the button has no action of
            // its own.
            presets->setPopupMode(QToolButton::InstantPopup);
            auto *menu = new QMenu(presets);
            for (const TDiskPreset &p : CDiskPresets)
                connect(menu->addAction(trSettings(p.Caption)), &QAction::triggered, this, [this, p] {
                    // The two spin boxes are looked up by directive name when the item is clicked.
                    qobject_cast<QSpinBox *>(Control(QStringLiteral("DiskSliceSize")))->setValue(p.SliceSize);
                    qobject_cast<QSpinBox *>(Control(QStringLiteral("SlicesPerDisk")))->setValue(p.SlicesPerDisk);
                });
            presets->setMenu(menu);
        }
        field = WithButton(spin, presets, APage);
        break;
    }
    case TSettingKind::Choice: {
        auto *combo = new QComboBox(APage);
        // ChoiceItems yields pairs of shown text and written value; the written value goes into
        // the item data, which Value returns and IndexOfData matches.
        for (const auto &[shown, written] : ChoiceItems(def))
            combo->addItem(shown, written);
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        field = WithButton(combo, nullptr, APage);
        AControl.Parts[0] = combo;
        break;
    }
    case TSettingKind::Colour: {
        auto *combo = new TColorCombo(APage);
        field = WithButton(combo, nullptr, APage);
        AControl.Parts[0] = combo;
        break;
    }
    // Parts are 0 the method, 1 the lzma level and 2 the numeric level; ShowCompressionLevel shows
    // only the part the current method uses.
    case TSettingKind::Compression: {
        auto *method = new QComboBox(APage);
        for (const char *m : CCompressionMethods)
            method->addItem(QString::fromLatin1(m), QString::fromLatin1(m));
        auto *level = new QComboBox(APage);
        for (const QString &l : QString::fromLatin1(CLzmaLevels).split(u'|'))
            level->addItem(l, l);
        auto *number = new QSpinBox(APage);
        number->setRange(1, 10);
        AControl.Parts[0] = method;
        AControl.Parts[1] = level;
        AControl.Parts[2] = number;
        auto *row = new QWidget(APage);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : {static_cast<QWidget *>(method), static_cast<QWidget *>(level), static_cast<QWidget *>(number)}) {
            w->setParent(row);
            layout->addWidget(w);
        }
        layout->addStretch(1);
        field = row;
        // activated fires only on a choice by the user, so loading a value through SetValue keeps
        // its level while a choice by hand resets it to the method's default.
        connect(method, &QComboBox::activated, this, &TfrmSettings::CompressionMethodChosen);
        connect(method, &QComboBox::currentIndexChanged, this, changed);
        break;
    }
    case TSettingKind::Version: {
        auto *row = new QWidget(APage);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // Part 0 is the Windows version and part 1 the NT version. Each button is named after the
        // directive plus "Windows" or "NT", and the two version-selected slots compare that name
        // to pick the edit to fill.
        for (int part = 0; part < 2; ++part) {
            const bool nt = part == 1;
            auto *label = new QLabel(nt ? QStringLiteral("NT:") : QStringLiteral("Windows:"), row);
            QLineEdit *edit = newEdit();
            edit->setParent(row);
            QToolButton *button = toolButton(QStringLiteral("..."));
            button->setParent(row);
            button->setObjectName(name + (nt ? QStringLiteral("NT") : QStringLiteral("Windows")));
            connect(button, &QToolButton::clicked, this, [this, button, nt] { Services()->PopupWindowsMenu(button, nt); });
            AControl.Parts[part] = edit;
            // The labels go into Buttons so they grey out with the directive.
            AControl.Buttons << label;
            layout->addWidget(label);
            layout->addWidget(edit, 1);
            layout->addWidget(button);
        }
        field = row;
        break;
    }
    // A file combo plus a combo of icon indexes. A change of file text recounts the icons before
    // the enabled states run, because whether the index combo is enabled depends on that text.
    case TSettingKind::UninstallIcon: {
        auto *file = new TSvLookupCombo(APage);
        file->SetAllowInput(true);
        file->SetMaxItems(1000);
        file->SetDropDownCount(25);
        Services()->AttachEditMenu(file->LineEdit());
        auto *index = new QComboBox(APage);
        index->setObjectName(QStringLiteral("cbIconIndex"));
        AControl.Parts[0] = file;
        AControl.Parts[1] = index;
        connect(file, &TSvLookupCombo::textChanged, this, [this] {
            FillIconIndexes();
            ApplyEnabledStates();
        });
        auto *row = WithButton(file, nullptr, APage);
        index->setParent(row);
        row->layout()->addWidget(index);
        field = row;
        break;
    }
    }
    // A part keeps a name it already has, such as cbIconIndex; the others take the directive name.
    for (QWidget *part : AControl.Parts)
        if (part)
            part->setObjectName(part->objectName().isEmpty() ? name : part->objectName());
    // Every control starts at its table default; the constructor collects these values as
    // FDefaults before any script value is loaded.
    SetValue(AControl, defaultValue);
    return field;
}

// Names are looked up lowercase, so "AppId" and "AppID" find the same control; nullptr for a name
// not in the table.
TfrmSettings::TSettingControl *TfrmSettings::Find(QAnyStringView AName)
{
    const auto it = FIndex.constFind(AName.toString().toLower());
    return it == FIndex.cend() ? nullptr : &FControls[*it];
}

const TfrmSettings::TSettingControl *TfrmSettings::Find(QAnyStringView AName) const
{
    return const_cast<TfrmSettings *>(this)->Find(AName);
}

// Parts has three slots; a part number outside 0 to 2, or a slot the kind leaves empty, gives
// nullptr.
QWidget *TfrmSettings::Control(const QString &ADirective, int APart) const
{
    const TSettingControl *c = Find(ADirective);
    return c && APart >= 0 && APart < 3 ? c->Parts[APart] : nullptr;
}

QLabel *TfrmSettings::Label(const QString &ADirective) const
{
    const TSettingControl *c = Find(ADirective);
    return c ? c->Label : nullptr;
}

// Turns a control's widgets into the directive's text, the reverse of SetValue: a check box gives
// "true" or "false", Version "4.0,5.0", Compression "zip/7", "lzma2/Max" or "none".
QString TfrmSettings::Value(const TSettingControl &AControl) const
{
    QWidget *const *p = AControl.Parts;
    switch (AControl.Def->Kind) {
    case TSettingKind::Bool:
        return static_cast<QCheckBox *>(p[0])->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    case TSettingKind::Text:
        if (auto *combo = qobject_cast<TSvLookupCombo *>(p[0]))
            return combo->Text();
        return static_cast<QLineEdit *>(p[0])->text();
    case TSettingKind::Number: {
        auto *spin = static_cast<QSpinBox *>(p[0]);
        // A cleared spin box shows no text, which reads back as an empty value rather than 0.
        return spin->text().isEmpty() ? QString() : QString::number(spin->value());
    }
    case TSettingKind::Choice:
        return static_cast<QComboBox *>(p[0])->currentData().toString();
    case TSettingKind::Colour: {
        auto *combo = static_cast<TColorCombo *>(p[0]);
        return combo->HasColor() ? ColorToString(combo->Color()) : QString();
    }
    case TSettingKind::Compression: {
        const QString method = static_cast<QComboBox *>(p[0])->currentText();
        if (method == QLatin1String("zip") || method == QLatin1String("bzip"))
            return method + u'/' + QString::number(static_cast<QSpinBox *>(p[2])->value());
        if (method.startsWith(QLatin1String("lzma")))
            return method + u'/' + static_cast<QComboBox *>(p[1])->currentText();
        return method;
    }
    case TSettingKind::Version:
        return static_cast<QLineEdit *>(p[0])->text() + u',' + static_cast<QLineEdit *>(p[1])->text();
    case TSettingKind::UninstallIcon: {
        const QString file = static_cast<TSvLookupCombo *>(p[0])->Text();
        const int index = static_cast<QComboBox *>(p[1])->currentIndex();
        // Index 0 or no index leaves the suffix off: "app.exe" for the first icon, "app.exe,2" for
        // the third.
        return file.isEmpty() || index <= 0 ? file : file + u',' + QString::number(index);
    }
    }
    return QString();
}

// Parses a directive's text into the control's widgets; text that matches no item leaves a choice
// combo with no selection, since IndexOfData answers -1.
void TfrmSettings::SetValue(TSettingControl &AControl, const QString &AValue)
{
    QWidget *const *p = AControl.Parts;
    switch (AControl.Def->Kind) {
    case TSettingKind::Bool:
        static_cast<QCheckBox *>(p[0])->setChecked(ReadAsCheck(AValue));
        break;
    case TSettingKind::Text:
        if (auto *combo = qobject_cast<TSvLookupCombo *>(p[0]))
            combo->SetText(AValue);
        else
            static_cast<QLineEdit *>(p[0])->setText(AValue);
        break;
    case TSettingKind::Number: {
        // A value that is no number shows as the spin box reads it: 0.
        auto *spin = static_cast<QSpinBox *>(p[0]);
        spin->setValue(InnoTrim(AValue).toInt());
        break;
    }
    case TSettingKind::Choice: {
        auto *combo = static_cast<QComboBox *>(p[0]);
        // The first item is taken as yes and the second as no: "yes" or "true" selects index 0,
        // anything else index 1.
        if (AControl.Def->Flags & sfReadAsCheck)
            combo->setCurrentIndex(ReadAsCheck(AValue) ? 0 : 1);
        else
            combo->setCurrentIndex(IndexOfData(combo, AValue));
        break;
    }
    case TSettingKind::Colour: {
        auto *combo = static_cast<TColorCombo *>(p[0]);
        TColor color = 0;
        if (StringToColor(AValue, color))
            combo->SetColor(color);
        else
            combo->ClearColor();
        break;
    }
    case TSettingKind::Compression: {
        auto *method = static_cast<QComboBox *>(p[0]);
        // Splits at the first slash: "lzma2/Ultra" gives method lzma2 and level Ultra; "zip" alone
        // gives an empty level.
        const qsizetype slash = AValue.indexOf(u'/');
        const QString name = slash < 0 ? AValue : AValue.left(slash);
        const QString level = slash < 0 ? QString() : AValue.mid(slash + 1);
        method->setCurrentIndex(IndexOfData(method, name));
        const QString chosen = method->currentText();
        auto *number = static_cast<QSpinBox *>(p[2]);
        if (chosen == QLatin1String("zip") || chosen == QLatin1String("bzip")) {
            bool ok = false;
            const int n = level.toInt(&ok);
            // A missing or out-of-range level falls back to 7 for zip and 9 for bzip, so "zip/12"
            // shows 7.
            number->setValue(ok && n >= 1 && n <= 10 ? n : (chosen == QLatin1String("zip") ? 7 : 9));
        }
        auto *levels = static_cast<QComboBox *>(p[1]);
        // Levels match ignoring case through the item data, so "ultra" selects Ultra; an unknown
        // or missing level selects Max.
        const int index = IndexOfData(levels, level);
        levels->setCurrentIndex(index >= 0 ? index : levels->findText(QStringLiteral("Max")));
        ShowCompressionLevel();
        break;
    }
    case TSettingKind::Version: {
        // Splits at the first comma: "4.0,5.0" fills "4.0" and "5.0"; without a comma the NT part
        // is left empty.
        const qsizetype comma = AValue.indexOf(u',');
        static_cast<QLineEdit *>(p[0])->setText(comma < 0 ? AValue : AValue.left(comma));
        static_cast<QLineEdit *>(p[1])->setText(comma < 0 ? QString() : AValue.mid(comma + 1));
        break;
    }
    case TSettingKind::UninstallIcon: {
        const qsizetype comma = AValue.indexOf(u',');
        const QString file = comma < 0 ? AValue : AValue.left(comma);
        static_cast<TSvLookupCombo *>(p[0])->SetText(file);
        // "app.exe,2" gives index 2 and FillIconIndexes(3), so the combo offers at least three
        // entries even when the file cannot be counted; a negative or non-numeric index becomes 0.
        const int index = comma < 0 || file.isEmpty() ? 0 : qMax(0, InnoTrim(AValue.mid(comma + 1)).toInt());
        // An index beyond the icons the source shows (or a source not at hand) stays as read.
        FillIconIndexes(file.isEmpty() ? 0 : index + 1);
        static_cast<QComboBox *>(p[1])->setCurrentIndex(index);
        break;
    }
    }
}

// Blanks every part by its widget type so Value gives an empty or false result; used for repeated
// directives, which CollectSettings then leaves out.
void TfrmSettings::ClearControl(TSettingControl &AControl)
{
    for (QWidget *part : AControl.Parts) {
        if (auto *box = qobject_cast<QCheckBox *>(part))
            box->setChecked(false);
        else if (auto *edit = qobject_cast<QLineEdit *>(part))
            edit->clear();
        else if (auto *lookup = qobject_cast<TSvLookupCombo *>(part))
            lookup->SetText(QString());
        else if (auto *spin = qobject_cast<QSpinBox *>(part))
            spin->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(part))
            combo->setCurrentIndex(-1);
    }
}

// zip and bzip show the number, the lzma methods the level list, and "none" neither.
void TfrmSettings::ShowCompressionLevel()
{
    TSettingControl *c = Find(u"Compression");
    const QString method = static_cast<QComboBox *>(c->Parts[0])->currentText();
    c->Parts[1]->setVisible(method.startsWith(QLatin1String("lzma")));
    c->Parts[2]->setVisible(method == QLatin1String("zip") || method == QLatin1String("bzip"));
}

void TfrmSettings::CompressionMethodChosen()
{
    TSettingControl *c = Find(u"Compression");
    const QString method = static_cast<QComboBox *>(c->Parts[0])->currentText();
    // Default levels: 7 for zip, 9 for bzip and Max for any lzma method.
    if (method == QLatin1String("zip") || method == QLatin1String("bzip"))
        static_cast<QSpinBox *>(c->Parts[2])->setValue(method == QLatin1String("zip") ? 7 : 9);
    else if (method.startsWith(QLatin1String("lzma")))
        static_cast<QComboBox *>(c->Parts[1])->setCurrentText(QStringLiteral("Max"));
    ShowCompressionLevel();
}

// AName must be a Bool directive in the table; its part is cast to a check box without a check.
bool TfrmSettings::Checked(const char *AName) const
{
    const TSettingControl *c = Find(QLatin1String(AName));
    return static_cast<QCheckBox *>(c->Parts[0])->isChecked();
}

void TfrmSettings::SetDirectiveEnabled(const char *AName, bool AEnabled)
{
    TSettingControl *c = Find(QLatin1String(AName));
    // A repeated directive stays disabled whatever the rules say.
    const bool enabled = AEnabled && !FDisabledControls.contains(QLatin1String(AName), Qt::CaseInsensitive);
    // Parts, Buttons and Label switch together, so a disabled directive greys its label and helper
    // buttons as well.
    for (QWidget *part : c->Parts)
        if (part)
            part->setEnabled(enabled);
    for (QWidget *w : c->Buttons)
        w->setEnabled(enabled);
    if (c->Label)
        c->Label->setEnabled(enabled);
}

void TfrmSettings::ApplyEnabledStates()
{
    // While BuildPages runs, the last control has no parts yet and SetValue on earlier controls
    // fires change signals; returning here avoids reading controls that do not exist yet.
    // FApplying stops nested runs.
    if (FApplying || FControls.empty() || !FControls.back().Parts[0])
        return;
    FApplying = true;
    // Every directive is enabled first and each rule below may then disable its group, so no rule
    // has to restore what another rule left.
    for (const TSettingControl &c : FControls)
        SetDirectiveEnabled(c.Def->Name, true);
    const bool visible = Checked("WindowVisible");
    for (const char *name : CBackgroundWindow)
        SetDirectiveEnabled(name, visible);
    const bool appDir = Checked("CreateAppDir");
    for (const char *name : CAppDirControls)
        SetDirectiveEnabled(name, appDir);
    TSettingControl *compression = Find(u"Compression");
    const bool compressed = static_cast<QComboBox *>(compression->Parts[0])->currentText() != QLatin1String("none");
    for (const char *name : CCompressionControls)
        SetDirectiveEnabled(name, compressed);
    // The level parts are not a directive of their own; they follow the method part, which
    // SetDirectiveEnabled disables for a repeated Compression line.
    const bool methodEnabled = compression->Parts[0]->isEnabled();
    compression->Parts[1]->setEnabled(compressed && methodEnabled);
    compression->Parts[2]->setEnabled(compressed && methodEnabled);
    const bool spanning = Checked("DiskSpanning");
    for (const char *name : CSpanningControls)
        SetDirectiveEnabled(name, spanning);
    const bool readyPage = Checked("DisableReadyPage");
    SetDirectiveEnabled("DisableReadyMemo", !readyPage);
    const bool readyShown = !readyPage && !Checked("DisableReadyMemo");
    SetDirectiveEnabled("AlwaysShowDirOnReadyPage", readyShown);
    SetDirectiveEnabled("AlwaysShowGroupOnReadyPage", readyShown);
    // Only the written value "yes" disables the group controls; any other value of this choice
    // leaves them on.
    const bool groupPage = Value(*Find(u"DisableProgramGroupPage")) != QLatin1String("yes");
    for (const char *name : CGroupControls)
        SetDirectiveEnabled(name, groupPage);
    // Every other directive on the Uninstallable page follows that check box.
    const bool uninstallable = Checked("Uninstallable");
    for (const TSettingControl &c : FControls)
        if (c.Def->Page == Find(u"Uninstallable")->Def->Page && c.Def != Find(u"Uninstallable")->Def)
            SetDirectiveEnabled(c.Def->Name, uninstallable);
    // The index combo is enabled only while the file part is enabled and holds text.
    TSettingControl *icon = Find(u"UninstallDisplayIcon");
    icon->Parts[1]->setEnabled(icon->Parts[0]->isEnabled()
                               && !static_cast<TSvLookupCombo *>(icon->Parts[0])->Text().isEmpty());
    const bool userInfo = Checked("UserInfoPage");
    for (const char *name : CUserInfoControls)
        SetDirectiveEnabled(name, userInfo);
    FApplying = false;
}

// Lists the script's destination files; each item's data is its position, which indexes
// FIconSources, the matching source path resolved through the script. Without a script the list
// stays empty.
void TfrmSettings::FillIconFiles()
{
    auto *file = static_cast<TSvLookupCombo *>(Control(QStringLiteral("UninstallDisplayIcon")));
    file->ClearItems();
    FIconSources.clear();
    TInnoScript *script = Script();
    if (!script)
        return;
    QStringList dests;
    QStringList sources;
    script->ScriptFiles()->PopulateDestFiles(dests, &sources);
    for (int i = 0; i < dests.size(); ++i) {
        file->AddItem(dests[i], i);
        FIconSources << script->ResolvePath(sources[i]);
    }
}

// Offers one entry per icon of the selected file's source. A name typed by hand or an unreadable
// source counts as one icon and an empty name as none; AAtLeast then raises the count. A source
// with 4 icons and AAtLeast 6 gives entries 0 to 5.
void TfrmSettings::FillIconIndexes(int AAtLeast)
{
    TSettingControl *c = Find(u"UninstallDisplayIcon");
    auto *file = static_cast<TSvLookupCombo *>(c->Parts[0]);
    auto *index = static_cast<QComboBox *>(c->Parts[1]);
    const int item = file->ItemIndex();
    int count = 0;
    if (!file->Text().isEmpty()) {
        const QVariant source = item >= 0 ? file->Items().at(item).Object : QVariant();
        count = source.isValid() ? CountFileIcons(FIconSources.value(source.toInt())) : -1;
        // A source not at hand still offers the first icon.
        count = qMax(count, 1);
    }
    count = qMax(count, AAtLeast);
    const int current = index->currentIndex();
    // The list is rebuilt only when its length changes, with signals blocked; the previous index
    // is kept while still in range, otherwise the first entry is selected.
    if (index->count() != count) {
        QSignalBlocker block(index);
        index->clear();
        for (int i = 0; i < count; ++i)
            index->addItem(QStringLiteral("Icon: %1").arg(i));
    }
    index->setCurrentIndex(current >= 0 && current < count ? current : (count > 0 ? 0 : -1));
}

// A line reaches its directive only when the directive's sfProgram flag matches the list the line
// came from, so a program setting found among the setup lines is ignored.
void TfrmSettings::LoadSettings()
{
    FillIconFiles();
    // Setup directives from [Setup], program settings from [Sarvel_Settings]; a later line wins.
    for (const bool program : {false, true}) {
        for (const QString &line : program ? FSarvelSettings : FCurrentSettings) {
            QString name, value;
            if (!SplitSettingLine(line, name, value))
                continue;
            TSettingControl *c = Find(name);
            if (c && bool(c->Def->Flags & sfProgram) == program)
                SetValue(*c, value);
        }
    }
}

// A directive named twice or more in FCurrentSettings, in any case, is cleared and listed in
// FDisabledControls; directives with sfProgram are skipped.
void TfrmSettings::DisableRepeatedSettings()
{
    QHash<QString, int> counts;
    for (const QString &line : FCurrentSettings) {
        QString name, value;
        if (SplitSettingLine(line, name, value))
            ++counts[name.toLower()];
    }
    for (TSettingControl &c : FControls) {
        if ((c.Def->Flags & sfProgram) || counts.value(QString::fromLatin1(c.Def->Name).toLower()) < 2)
            continue;
        ClearControl(c);
        FDisabledControls << QString::fromLatin1(c.Def->Name);
    }
    ApplyEnabledStates();
    lblDisabled->setVisible(!FDisabledControls.isEmpty());
    // What the controls show now is what OK compares against: a control left alone
    // leaves its line alone, spelling and all.
    FLoaded.clear();
    for (const TSettingControl &c : FControls)
        FLoaded.insert(QString::fromLatin1(c.Def->Name).toLower(), Value(c));
    // FPrepared makes showEvent load only on the first show and makes TryAccept compare each value
    // against FLoaded.
    FPrepared = true;
}

// Appends "Name=value" for each directive of one group in table order; disabled setup directives
// are left out, so TryAccept does not write them.
void TfrmSettings::CollectSettings(QStringList &AList, bool AProgramGroup) const
{
    for (const TSettingControl &c : FControls) {
        if (bool(c.Def->Flags & sfProgram) != AProgramGroup)
            continue;
        const QString name = QString::fromLatin1(c.Def->Name);
        if (!AProgramGroup && FDisabledControls.contains(name, Qt::CaseInsensitive))
            continue;
        AList << name + u'=' + Value(c);
    }
}

// For each group, a line is written back only when its value differs from what the controls showed
// after loading, and a directive absent from the list is not added while its line equals the
// default. An untouched AppName keeps its line as it was; a Compression left at its default is not
// added.
void TfrmSettings::TryAccept()
{
    for (const bool program : {false, true}) {
        FSettings.clear();
        CollectSettings(FSettings, program);
        QStringList &target = program ? FSarvelSettings : FCurrentSettings;
        for (const QString &line : std::as_const(FSettings)) {
            QString name, value;
            SplitSettingLine(line, name, value);
            const bool present = IndexOfSettingName(target, name) >= 0;
            if (FPrepared && FLoaded.value(name.toLower()) == value)
                continue;
            if (!present && FDefaults.contains(line, Qt::CaseInsensitive))
                continue;
            SetSettingValue(target, name, value);
        }
    }
    accept();
}

// Compares with the translated caption exactly; a name that matches no caption leaves the current
// page.
void TfrmSettings::SelectTab(const QString &ATab)
{
    const QList<const char *> &captions = SettingsPageCaptions();
    for (int i = 0; i < captions.size(); ++i)
        if (trSettings(captions[i]) == ATab)
            lstPages->setCurrentRow(i);
}

int TfrmSettings::CurrentPage() const
{
    return Pages->currentIndex();
}

void TfrmSettings::ChangePage(int ADelta)
{
    // Clamped to the list: Page Up on the first page and Page Down on the last stay where they
    // are.
    lstPages->setCurrentRow(qBound(0, lstPages->currentRow() + ADelta, lstPages->count() - 1));
}

// Loading waits for the first show so EditSetupSettings can fill both lists after construction.
void TfrmSettings::showEvent(QShowEvent *AEvent)
{
    if (!FPrepared) {
        LoadSettings();
        DisableRepeatedSettings();
    }
    TfrmInnoBase::showEvent(AEvent);
}

bool TfrmSettings::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // ShortcutOverride is accepted as well so no shortcut takes the key; only KeyPress turns the
    // page, once per press. With any modifier held the key goes on to the widget.
    if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            && static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier) {
            if (AEvent->type() == QEvent::KeyPress)
                ChangePage(key == Qt::Key_PageUp ? -1 : 1);
            AEvent->accept();
            return true;
        }
    }
    return TfrmInnoBase::eventFilter(AWatched, AEvent);
}

// Fills the Windows part of MinVersion or OnlyBelowVersion with the chosen action's tooltip,
// picking the directive by the button's object name set in BuildControl.
void TfrmSettings::WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton)
{
    for (const char *name : {"MinVersion", "OnlyBelowVersion"})
        if (AButton && AButton->objectName() == QLatin1String(name) + QLatin1String("Windows"))
            static_cast<QLineEdit *>(Control(QLatin1String(name), 0))->setText(AItem->toolTip());
}

void TfrmSettings::WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton)
{
    for (const char *name : {"MinVersion", "OnlyBelowVersion"})
        if (AButton && AButton->objectName() == QLatin1String(name) + QLatin1String("NT"))
            static_cast<QLineEdit *>(Control(QLatin1String(name), 1))->setText(AItem->toolTip());
}

// Without a script, the field's text is used as the start as it is. A cancelled chooser leaves the
// field unchanged; a chosen path is written with native separators.
void TfrmSettings::Browse(QLineEdit *AEdit, bool AFolder)
{
    // Start at the field's own path, else in the script's folder.
    TInnoScript *script = Script();
    QString start = AEdit->text();
    if (script && !start.isEmpty())
        start = script->ResolvePath(start);
    else if (script)
        start = script->BaseDir();
    const QString picked = pathChooser()(this, start, AFolder);
    if (!picked.isEmpty())
        AEdit->setText(QDir::toNativeSeparators(picked));
}

void TfrmSettings::GenerateAppId()
{
    auto *edit = static_cast<QLineEdit *>(Control(QStringLiteral("AppID")));
    // Asks before replacing only when the field holds more than blanks.
    if (!InnoTrim(edit->text()).isEmpty()
        && QMessageBox::question(this, windowTitle(),
                                 trSettings(QT_TRANSLATE_NOOP("TfrmSettings",
                                                              "应用程序 ID 已经存在... \r\n\r\n你确实想要生成一个新的 ID 吗？")),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // The extra brace escapes the constant brace, so the compiler reads it as text.
    edit->setText(u'{' + QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

void TfrmSettings::ShowDisabledInfo()
{
    QMessageBox::information(
        this, windowTitle(),
        trSettings(QT_TRANSLATE_NOOP(
            "TfrmSettings",
            "某些设置已被禁用，因为它们在你的 [Setup] 区段中不止一次出现。\r\n\r\n这可能是由于使用了条件定义。例如...\r\n\r\n"
            "[Setup]\r\n#if DEMO_VERSION\r\nAppName={#MyAppName} Demo\r\n#else\r\nAppName={#MyAppName}\r\n#endif\r\n\r\n"
            "Sarvel 在编译前无法解析你有两个 AppName 设置值的条件定义。\r\n\r\n因此，Sarvel 将禁用设置屏幕上的一些控件，并且不更改这些值。")));
}

// Copies both lists in and writes them back only on OK, answering 1 for OK and 2 for Cancel. The
// tab is chosen before exec, so that page is current when the first show loads the values.
int EditSetupSettings(QWidget *AParent, QStringList &ACurrentSettings, QStringList &ASarvelSettings,
                      const QString &ATab)
{
    TfrmSettings form(AParent);
    form.CurrentSettings() = ACurrentSettings;
    form.SarvelSettings() = ASarvelSettings;
    form.SelectTab(ATab);
    if (form.exec() != QDialog::Accepted)
        return 2;
    ACurrentSettings = form.CurrentSettings();
    ASarvelSettings = form.SarvelSettings();
    return 1;
}

// Forwards to EditSetupSettings with the arguments in the same order.
int ShowSetupSettings(QWidget *AParent, QStringList &ASetup, QStringList &ASettings, const QString &APage)
{
    return EditSetupSettings(AParent, ASetup, ASettings, APage);
}
