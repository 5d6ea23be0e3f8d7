#pragma once

#include "CommonEditors.h"
#include "SectionEditors.h"

class QComboBox;
class QFormLayout;
class QLabel;
class TInnoScriptBaseCompileActions;
class TInnoScriptBaseDeleteActions;
class TInnoScriptBaseRunActions;

// [Run] and [UninstallRun]: the program to run, how and when. The own parameters are
// written after the common ones.
class TfrmBaseRunActionEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    TInnoScriptBaseRunActions *RunActions() const;
    // The ticked flags in table order, ", "-separated (the summary label's text).
    QString SelectedFlagsText() const;

    QWidget *TabSheet4 = nullptr;
    TSvLookupCombo *edtFilename = nullptr;
    TSvLookupCombo *edtWorkingDir = nullptr;
    QWidget *edtRunOnceID = nullptr;
    QLabel *lblSelectedFlags = nullptr;

protected:
    TfrmBaseRunActionEdit(QWidget *AParent, bool AUninstall);
    void DoShow() override;

private:
    void cbPostInstallClick();
};

class TfrmInstallRunActionEdit : public TfrmBaseRunActionEdit
{
    Q_OBJECT
public:
    explicit TfrmInstallRunActionEdit(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};

class TfrmUninstallRunActionEdit : public TfrmBaseRunActionEdit
{
    Q_OBJECT
public:
    explicit TfrmUninstallRunActionEdit(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};

// [InstallDelete] and [UninstallDelete]: what to delete and of which kind.
class TfrmBaseDeleteActionEdit : public TfrmBaseCommLangCompTask
{
    Q_OBJECT
public:
    TInnoScriptBaseDeleteActions *DeleteActions() const;

    void SaveRecords() override;
    void LoadRecords() override;

    QWidget *TabSheet4 = nullptr;
    TSvLookupCombo *edtFilename = nullptr;
    QComboBox *edtType = nullptr;

protected:
    explicit TfrmBaseDeleteActionEdit(QWidget *AParent);
    void DoShow() override;
};

class TfrmInstallDeleteActionEdit : public TfrmBaseDeleteActionEdit
{
    Q_OBJECT
public:
    explicit TfrmInstallDeleteActionEdit(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};

class TfrmUninstallDeleteActionEdit : public TfrmBaseDeleteActionEdit
{
    Q_OBJECT
public:
    explicit TfrmUninstallDeleteActionEdit(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};

// The program's own actions run before and after a build: a program, its parameters
// and three flags; no common parameters.
class TfrmBaseCompileAction : public TfrmBaseEdit
{
    Q_OBJECT
public:
    TInnoScriptBaseCompileActions *CompileActions() const;

    QWidget *edtFilename = nullptr;

protected:
    TfrmBaseCompileAction(QWidget *AParent, const QString &AMainTitle, const QString &ASubTitle);
    void DoShow() override;
};

class TfrmPreCompileAction : public TfrmBaseCompileAction
{
    Q_OBJECT
public:
    explicit TfrmPreCompileAction(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};

class TfrmPostCompileAction : public TfrmBaseCompileAction
{
    Q_OBJECT
public:
    explicit TfrmPostCompileAction(QWidget *AParent = nullptr);
    TInnoSectionList *CreateRecordList() const override;
};
