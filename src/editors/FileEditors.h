// The editors of the Files page: [Files] entries and the [Dirs] entries shown beside them.
#pragma once

#include "CommonEditors.h"
#include "InnoSectionLists.h"

#include <span>

class QLabel;
class QScrollArea;

// A flag box of an editor whose ticked flags are summed up in a label.
struct TSummaryFlag
{
    TFlagDef Def;
    const char *Summary;   // the word the summary label uses
};

// [Files]: its own parameters are written before the common ones.
class TfrmFileEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    explicit TfrmFileEdit(QWidget *AParent = nullptr);
    ~TfrmFileEdit() override;

    TInnoScriptFiles *FileRecords() const { return static_cast<TInnoScriptFiles *>(Records()); }
    TInnoSectionList *CreateRecordList() const override;
    void LoadRecords() override;

    // The summary words of the ticked flag boxes in write order, ", "-separated.
    QString SelectedFlagsText() const;

    QWidget *TabSheet4 = nullptr;   // "文件详细信息"
    QWidget *TabSheet5 = nullptr;   // "高级"
    QLabel *lblSelectedFlags = nullptr;

protected:
    void DoShow() override;
};

// [Dirs]: its own parameters are written after the common ones. Nothing is validated.
class TfrmDirectoryEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    explicit TfrmDirectoryEdit(QWidget *AParent = nullptr);
    ~TfrmDirectoryEdit() override;

    TInnoScriptDirs *DirRecords() const { return static_cast<TInnoScriptDirs *>(Records()); }
    TInnoSectionList *CreateRecordList() const override;
    void LoadRecords() override;

    QString SelectedFlagsText() const;

    // The folder the name field's browse button picks: the platform's folder dialog,
    // replaceable for tests. Answers an empty text when cancelled.
    using TFolderChooser = std::function<QString(QWidget *AParent, const QString &ACaption, const QString &AStartDir)>;
    static void SetFolderChooser(TFolderChooser AChooser);

    QLabel *lblSelectedFlags = nullptr;

protected:
    void DoShow() override;

private:
    void FlagClicked(QCheckBox *ABox);
    void BrowseFolder();
};
