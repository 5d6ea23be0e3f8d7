// The editors of the [Icons], [INI] and [Registry] sections.
#pragma once

#include "CommonEditors.h"
#include "InnoSectionLists.h"

#include <QLineEdit>
#include <QList>
#include <QPixmap>

#include <functional>

class QComboBox;
class QFormLayout;
class TInnoScriptFile;

// A field that records one key combination (modifiers plus key) as shortcut text such as
// "Ctrl+Alt+K"; Backspace or Delete alone clears it.
class THotKeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget *AParent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
};

// [Icons]: its own parameters are written before the common ones.
class TfrmIconDetails : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    explicit TfrmIconDetails(QWidget *AParent = nullptr);
    ~TfrmIconDetails() override;

    TInnoScriptIcons *IconRecords() const { return static_cast<TInnoScriptIcons *>(Records()); }
    TInnoSectionList *CreateRecordList() const override;
    void SaveRecords() override;
    void LoadRecords() override;

    // The icons a file holds, in index order (the platform reads programs and icon
    // files); replaceable so the workspace can hand in its icon reader, and for tests.
    using TIconLoader = std::function<QList<QPixmap>(const QString &AFileName)>;
    static void SetIconLoader(TIconLoader ALoader);

    // Rereads the picker from the file the icon comes from (see IconSourceFile).
    void RefreshIconList();
    // The local file whose icons the picker shows: the [Files] entry installing the icon
    // file, or the shortcut's target when no icon file is given; empty when no [Files]
    // entry installs it.
    QString IconSourceFile() const;

    QComboBox *cbIcons = nullptr;
    THotKeyEdit *edtHotKey = nullptr;

private:
    // The Source of the [Files] entry installed as ADestination, empty when none is.
    QString InstalledSource(const QString &ADestination) const;

    QString FIconSource;             // file the picker was read from
    QString FLoadedHotKey;           // HotKey as stored and as shown after loading
    QString FLoadedHotKeyText;
    bool FIconPicked = false;        // the user chose a picker entry
    bool FLoading = false;
};

// [INI]: its own parameters are written after the common ones.
class TfrmIniEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    explicit TfrmIniEdit(QWidget *AParent = nullptr);

    TInnoScriptIniEntries *IniRecords() const { return static_cast<TInnoScriptIniEntries *>(Records()); }
    TInnoSectionList *CreateRecordList() const override;
    void LoadRecords() override;

protected:
    void DoShow() override;

private:
    QStringList DocumentValues(const QString &AParam) const;
};

// [Registry]: its own parameters are written after the common ones; the root is shown by
// its long name and written by its short one.
class TfrmRegistryEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    explicit TfrmRegistryEdit(QWidget *AParent = nullptr);

    TInnoScriptRegistryEntries *RegEntries() const { return static_cast<TInnoScriptRegistryEntries *>(Records()); }
    TInnoSectionList *CreateRecordList() const override;
    void ValidateInput(QStringList &AErrors) override;
    void SaveRecords() override;
    void LoadRecords() override;

    static QString RootToShortName(const QString &AValue);
    static QString RootToLongName(const QString &AValue);

    TSvLookupCombo *edtRoot = nullptr;

protected:
    void DoShow() override;

private:
    QString FLoadedRoot;
};
