#pragma once

#include "BaseEdit.h"

class QLineEdit;
class QScrollArea;
class QToolButton;

// The common parameters most sections share: the page "公用" (version limits and the
// three [Code] hooks) and the page "语言" (Languages checklist). A section editor's own
// table parameters are written before the common ones unless SetCommonFirst(true).
class TfrmBaseCommLang : public TfrmBaseEdit
{
    Q_OBJECT
public:
    explicit TfrmBaseCommLang(QWidget *AParent = nullptr);
    ~TfrmBaseCommLang() override;

    TInnoCommonSectionList *CommLangRecords() const { return CommonRecords(); }

    // "windows,nt" from the two fields; empty when both are empty or "0".
    QString MinVersionText() const;
    void SetMinVersionText(const QString &AValue);
    QString OnlyBelowText() const;
    void SetOnlyBelowText(const QString &AValue);

    void WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton) override;
    void WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton) override;
    void SaveRecords() override;
    void LoadRecords() override;

    QLineEdit *cbMinWindows = nullptr;
    QLineEdit *cbMinWindowsNT = nullptr;
    QLineEdit *cbOnlyBelowWindows = nullptr;
    QLineEdit *cbOnlyBelowWindowsNT = nullptr;
    QToolButton *btnMinWindows = nullptr;
    QToolButton *btnMinWindowsNT = nullptr;
    QToolButton *btnOnlyBelowWindows = nullptr;
    QToolButton *btnOnlyBelowWindowsNT = nullptr;
    TSvLookupCombo *cbCheck = nullptr;
    TSvLookupCombo *cbBeforeInstall = nullptr;
    TSvLookupCombo *cbAfterInstall = nullptr;
    QWidget *TabSheet1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;

    const TCheckBoxList &LanguageBoxes() const { return FLanguages; }

protected:
    void DoShow() override;
    // The common parameters; each subclass adds its own around its parent's.
    virtual void LoadCommon();
    virtual void SaveCommon();
    void SetCommonFirst(bool AValue) { FCommonFirst = AValue; }

    // A checklist page: a group with a white scroll box and, when AField, a text field below.
    QWidget *AddChecklistPage(const QString &ACaption, const QString &AGroup, QScrollArea *&ABox,
                              QLineEdit **AField = nullptr);
    // The Name values of a document list, refreshed from the text first.
    static QStringList DocumentNames(TInnoSectionList *AList);
    // The field becomes the ticked names, blank-separated (ComponentCheckClick, TaskCheckClick).
    static void CollectTicked(const TCheckBoxList &ABoxes, QLineEdit *AField);
    // A checklist whose ticked names fill a text field (Components, Tasks).
    void BuildFieldChecklist(TInnoSectionList *ADocumentList, QScrollArea *ABox, TCheckBoxList &ABoxes, QLineEdit *AField);
    void LoadFieldChecklist(const TCheckBoxList &ABoxes, const QString &AParam, QLineEdit *AField);

private:
    TCheckBoxList FLanguages;
    bool FCommonFirst = false;
    // The version texts as loaded: only a change is written back.
    QString FLoadedMinVersion;
    QString FLoadedOnlyBelow;
};

// Adds the page "组件" (Components checklist and the Components field).
class TfrmBaseCommLangComp : public TfrmBaseCommLang
{
    Q_OBJECT
public:
    explicit TfrmBaseCommLangComp(QWidget *AParent = nullptr);
    ~TfrmBaseCommLangComp() override;

    TInnoCommonSectionList *CommLangCompRecords() const { return CommonRecords(); }

    QWidget *TabSheet2 = nullptr;
    QScrollArea *ScrollBox2 = nullptr;
    QLineEdit *edtComponent = nullptr;
    const TCheckBoxList &ComponentBoxes() const { return FComponents; }

protected:
    void DoShow() override;
    void LoadCommon() override;
    void SaveCommon() override;

private:
    TCheckBoxList FComponents;
};

// Adds the page "任务" (Tasks checklist and the Tasks field).
class TfrmBaseCommLangCompTask : public TfrmBaseCommLangComp
{
    Q_OBJECT
public:
    explicit TfrmBaseCommLangCompTask(QWidget *AParent = nullptr);
    ~TfrmBaseCommLangCompTask() override;

    TInnoCommonSectionList *CommLangCompTaskRecords() const { return CommonRecords(); }

    QWidget *TabSheet3 = nullptr;
    QScrollArea *ScrollBox3 = nullptr;
    QLineEdit *edtTasks = nullptr;
    const TCheckBoxList &TaskBoxes() const { return FTasks; }

protected:
    void DoShow() override;
    void LoadCommon() override;
    void SaveCommon() override;

private:
    TCheckBoxList FTasks;
};
