#pragma once

#include "InnoBase.h"
#include "InnoSectionList.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TSvLookupCombo;

// Kinds of the text controls an editor's table declares.
enum class TFieldKind {
    Edit,         // plain text field
    Lookup,       // lookup combo accepting typed text; the editor fills its items
    DirLookup,    // lookup combo whose drop-down is the directory-constants menu
    Permissions,  // lookup combo whose drop-down is the permissions menu
    Choice,       // lookup combo that only picks from its items
    FileName,     // text field with a browse button for a file to open
};

// One text parameter of an editor: the framework builds the control, loads the common
// value and writes it back. Captions and messages are translated in the "TfrmBaseEdit"
// context (declare them with QT_TRANSLATE_NOOP("TfrmBaseEdit", ...)).
struct TEditFieldDef
{
    const char *ObjectName;        // "edtSource"
    const char *Param;             // parameter name as written, "Source"
    TFieldKind Kind;
    const char *Caption;           // "来源:"
    const char *Required = nullptr; // message when the trimmed text is empty
    bool RequiredForOneOnly = true; // checked only while one entry is edited
    const char *Items = nullptr;    // '|'-separated fixed items of a lookup
};

// One flag of a blank-separated list parameter, shown as a three-state check box.
// Table order is the write order; Page/Column/Row place the box.
struct TFlagDef
{
    const char *ObjectName;   // "cbIgnoreVersion"
    const char *Param;        // "Flags", "Attribs"
    const char *Flag;         // written text, "IgnoreVersion"; read ignoring case
    const char *Caption;      // "忽略版本"
    const char *Page = nullptr; // sub page of the flag group, nullptr: none
    int Column = 0;
    int Row = 0;
};

// Check boxes of a name checklist, owned here (their parent only lays them out).
using TCheckBoxList = std::vector<std::unique_ptr<QCheckBox>>;

// The base of every entry editor. It edits the entries of one section, one or many at
// once: common values are shown, differing ones empty or greyed, and on OK only what
// the user set is written back to every entry. A section editor declares its controls
// in tables (AddFieldGroup, AddFlagGroup); loading and saving run over them in one loop.
class TfrmBaseEdit : public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmBaseEdit(QWidget *AParent = nullptr);
    ~TfrmBaseEdit() override;

    // Takes the entries to edit. An empty AList gets one blank entry of the section
    // (line -1) that belongs to the caller. Called once, right after construction.
    void Initialize(QList<TInnoSectionListItem *> &AList);

    TInnoSectionList *Records() const { return FRecords.get(); }
    TInnoCommonSectionList *CommonRecords() const;

    // Virtual operations, in slot order.
    virtual TInnoSectionList *CreateRecordList() const = 0;
    virtual void ValidateInput(QStringList &AErrors);
    virtual void SaveRecords();
    virtual void LoadRecords();
    // A permissions-menu entry was picked: it replaces the permissions field(s).
    virtual void PermissionSelected(const QString &APermission);

    // OK as the button does it: validates, writes and closes; false when refused.
    bool TryAccept();
    bool InputIsValid();

    // Controls of the form.
    QLabel *lblMainTitle = nullptr;
    QLabel *lblSubTitle = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *tabFlags = nullptr;
    QPushButton *Button2 = nullptr;   // OK
    QPushButton *Button1 = nullptr;   // Cancel
    QMenu *popupPermissions = nullptr;

    // A control of the tables by its object name.
    QWidget *Field(const QString &AObjectName) const;
    TSvLookupCombo *Lookup(const QString &AObjectName) const;
    QCheckBox *FlagBox(const QString &AObjectName) const;
    static QString FieldText(const QWidget *AField);
    static void SetFieldText(QWidget *AField, const QString &AText);

    // The file a browse button picks: the platform's file-open dialog, replaceable for
    // tests. Answers an empty text when cancelled.
    using TFileChooser = std::function<QString(QWidget *AParent, const QString &ACaption, const QString &AStartDir)>;
    static void SetFileChooser(TFileChooser AChooser);
    // Lets the user pick a file for AField and puts it in, unquoted (see BrowsedPath).
    void BrowseFile(QWidget *AField);
    // A picked file as it goes into a field: relative to the script's folder when the
    // script uses relative paths and the file lies below that folder, else absolute.
    virtual QString BrowsedPath(const QString &AFileName) const;

protected:
    void SetTitles(const QString &ACaption, const QString &AMainTitle, const QString &ASubTitle);
    // A page with a vertical layout; AIndex -1 appends.
    QWidget *AddPage(const QString &ACaption, int AIndex = -1);
    QGroupBox *AddFieldGroup(QWidget *APage, const QString &ACaption, std::span<const TEditFieldDef> AFields);
    // The flag boxes in a group; with APages the boxes go to those sub pages in that order.
    QGroupBox *AddFlagGroup(QWidget *APage, const QString &ACaption, std::span<const TFlagDef> AFlags,
                            const QStringList &APages = {});
    // Whether a box loaded greyed may return to grey when clicked (icon, component and
    // task editors); otherwise a click makes it ticked or clear for good.
    void SetFlagsReturnToGrey(bool AValue) { FFlagsReturnToGrey = AValue; }

    // Loading and saving of the table controls, in table order.
    void LoadFields();
    void SaveFields();

    // Shows a box's three-state value.
    static void SetBoxState(QCheckBox *ABox, TInnoPropertyState AState, bool AMayReturnToGrey);

    // Name checklists (Languages, Components, Tasks, Types).
    void BuildCheckBoxList(const QStringList &ANames, QWidget *AContainer, TCheckBoxList &ATarget,
                           std::function<void()> AOnClick = {});
    void LoadNameChecklist(const TCheckBoxList &ABoxes, const QString &AParam);
    void SaveNameChecklist(const TCheckBoxList &ABoxes, const QString &AParam);
    static QString BoxName(const QCheckBox *ABox);
    // Adds (ticked) or removes (clear) one member of a blank-separated list on every entry.
    void WriteMember(const QString &AParam, const QString &AMember, Qt::CheckState AState);

    // Runs when the dialog is about to be shown; subclasses prepare first, then call this.
    virtual void DoShow();
    virtual void ShowInputError(const QString &AMessage);

    void showEvent(QShowEvent *AEvent) override;

private:
    struct TBinding
    {
        QString Param;
        QString Flag;                 // empty for a text control
        QWidget *Control = nullptr;
        const char *Required = nullptr;
        bool RequiredForOneOnly = true;
        bool Permissions = false;
    };
    void BuildPermissionsMenu();
    TSvLookupCombo *NewLookup(QWidget *AParent, TFieldKind AKind);

    std::unique_ptr<TInnoSectionList> FRecords;
    QList<TBinding> FBindings;
    bool FFlagsReturnToGrey = false;
};

// The show function every editor class uses: 1 = OK, 2 = Cancel.
template <class TEditor>
int ShowEntryEditor(QWidget *AParent, QList<TInnoSectionListItem *> &AList)
{
    TEditor editor(AParent);
    editor.Initialize(AList);
    return editor.exec() == QDialog::Accepted ? 1 : 2;
}
