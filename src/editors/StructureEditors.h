// The editors of the sections that describe the installer's structure:
// [Types], [Components], [Tasks] and [Languages].
#pragma once

#include "CommonEditors.h"
#include "InnoSectionLists.h"

class QCheckBox;

// [Types]: name, description and the one flag "自定义" (the whole Flags value).
class TfrmTypeDetails : public TfrmBaseCommLang
{
    Q_OBJECT
public:
    explicit TfrmTypeDetails(QWidget *AParent = nullptr);

    TInnoScriptTypes *TypesList() const { return static_cast<TInnoScriptTypes *>(Records()); }
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptTypes; }
    void SaveRecords() override;
    void LoadRecords() override;

    QWidget *TabSheet2 = nullptr;
    QCheckBox *cbIsCustom = nullptr;

private:
    Qt::CheckState FLoadedCustom = Qt::Unchecked;
};

// [Components]: details, the Types checklist and six flags.
class TfrmComponentDetails : public TfrmBaseCommLang
{
    Q_OBJECT
public:
    explicit TfrmComponentDetails(QWidget *AParent = nullptr);
    ~TfrmComponentDetails() override;

    TInnoScriptComponents *ComponentsList() const { return static_cast<TInnoScriptComponents *>(Records()); }
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptComponents; }
    void SaveRecords() override;
    void LoadRecords() override;

    QWidget *TabSheet2 = nullptr;
    QScrollArea *sbTypes = nullptr;
    const TCheckBoxList &TypeBoxes() const { return FTypes; }

protected:
    void DoShow() override;

private:
    TCheckBoxList FTypes;
};

// [Tasks]: the common parameters (Components first) are written before its own.
class TfrmTaskDetails : public TfrmBaseCommLangComp
{
    Q_OBJECT
public:
    explicit TfrmTaskDetails(QWidget *AParent = nullptr);

    TInnoScriptTasks *TaskList() const { return static_cast<TInnoScriptTasks *>(Records()); }
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptTasks; }
    void LoadRecords() override;

    QWidget *TabSheet3 = nullptr;
};

// [Languages]: the name and the four files, each with a browse button.
class TfrmLanguageEdit : public TfrmBaseEdit
{
    Q_OBJECT
public:
    explicit TfrmLanguageEdit(QWidget *AParent = nullptr);

    TInnoScriptLanguages *LanguageList() const { return static_cast<TInnoScriptLanguages *>(Records()); }
    TInnoSectionList *CreateRecordList() const override { return new TInnoScriptLanguages; }
    void LoadRecords() override;
};
