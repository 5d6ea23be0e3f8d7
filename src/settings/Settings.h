#pragma once

// The setup directives dialog: [Setup] and [Sarvel_Settings] as thirteen pages of
// typed controls, built from the directive table.

#include "InnoBase.h"
#include "SettingsTable.h"

#include <QComboBox>
#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TSvLookupCombo;

// A colour picked among the standard colour names, or any other through the colour dialog.
class TColorCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorCombo(QWidget *AParent = nullptr);
    bool HasColor() const;
    TColor Color() const;
    void SetColor(TColor AColor);
    void ClearColor() { setCurrentIndex(-1); }
    // The colour dialog, replaceable for tests; answers false when cancelled.
    using TColorChooser = std::function<bool(QWidget *AParent, TColor &AColor)>;
    static void SetColorChooser(TColorChooser AChooser);

private:
    void Picked(int AIndex);
    int FOtherIndex = -1;
    int FLastIndex = -1;
};

class TfrmSettings : public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget *AParent = nullptr);
    ~TfrmSettings() override;

    QStringList &CurrentSettings() { return FCurrentSettings; }
    QStringList &SarvelSettings() { return FSarvelSettings; }
    const QStringList &DisabledControls() const { return FDisabledControls; }
    const QStringList &Defaults() const { return FDefaults; }

    // Shows the page whose caption equals ATab, if any.
    void SelectTab(const QString &ATab);
    int CurrentPage() const;

    // Showing runs these once; tests may run them before.
    void LoadSettings();
    void DisableRepeatedSettings();
    // One Name=Value line per directive of the group, in table order; disabled ones left out.
    void CollectSettings(QStringList &AList, bool AProgramGroup) const;
    // OK: writes the changed values into the two line lists and closes.
    void TryAccept();

    // The control of a directive; APart 1 is the second control of a pair (compression
    // level choice, NT version, icon index), 2 the compression level number.
    QWidget *Control(const QString &ADirective, int APart = 0) const;
    QLabel *Label(const QString &ADirective) const;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblDisabled = nullptr;
    QListWidget *lstPages = nullptr;
    QStackedWidget *Pages = nullptr;

    // The file and folder dialogs of the browse buttons, replaceable for tests; an empty
    // answer means cancelled.
    using TPathChooser = std::function<QString(QWidget *AParent, const QString &AStart, bool AFolder)>;
    static void SetPathChooser(TPathChooser AChooser);

    void WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton) override;
    void WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton) override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    struct TSettingControl
    {
        const TSettingDef *Def = nullptr;
        QWidget *Parts[3] = {};
        QLabel *Label = nullptr;
        QList<QWidget *> Buttons;   // browse, version and preset buttons go with the control
    };

    void BuildPages();
    QWidget *BuildControl(TSettingControl &AControl, QWidget *APage);
    QWidget *WithButton(QWidget *AField, QWidget *AButton, QWidget *AParent);
    TSettingControl *Find(QAnyStringView AName);
    const TSettingControl *Find(QAnyStringView AName) const;
    QString Value(const TSettingControl &AControl) const;
    void SetValue(TSettingControl &AControl, const QString &AValue);
    void ClearControl(TSettingControl &AControl);
    void SetDirectiveEnabled(const char *AName, bool AEnabled);
    void ApplyEnabledStates();
    void CompressionMethodChosen();
    void ShowCompressionLevel();
    void FillIconFiles();
    void FillIconIndexes(int AAtLeast = 0);
    void GenerateAppId();
    void ShowDisabledInfo();
    void Browse(QLineEdit *AEdit, bool AFolder);
    void ChangePage(int ADelta);
    bool Checked(const char *AName) const;

    std::vector<TSettingControl> FControls;
    QHash<QString, int> FIndex;          // lower-case name -> FControls index
    QStringList FSettings;
    QStringList FDefaults;
    QStringList FCurrentSettings;
    QStringList FSarvelSettings;
    QStringList FDisabledControls;
    QHash<QString, QString> FLoaded;      // lower-case name -> value as loaded
    QStringList FIconSources;             // source file behind each icon file item
    bool FPrepared = false;
    bool FApplying = false;
};

// Edits the two section bodies in the dialog opened at ATab; 1 = OK, 2 = Cancel.
int EditSetupSettings(QWidget *AParent, QStringList &ACurrentSettings, QStringList &ASarvelSettings,
                      const QString &ATab);
// The main window's setup dialog.
int ShowSetupSettings(QWidget *AParent, QStringList &ASetup, QStringList &ASettings, const QString &APage);
