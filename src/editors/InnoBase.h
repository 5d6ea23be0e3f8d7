#pragma once

#include <QDialog>
#include <QPointer>
#include <QList>

#include "MainServices.h"

class QAction;
class QMenu;
class QAbstractButton;

// One constant of the installer's script language with its description.
struct TInnoConstantDef
{
    const char *Constant;
    const char *Description;
};

// A group of constants: its submenu caption, the description column offset and its constants.
struct TInnoConstantGroup
{
    const char *Caption;
    int DescriptionOffset;
    const TInnoConstantDef *Constants;
    int Count;
};

const QList<TInnoConstantGroup> &InnoConstantGroups();

// The Windows version tables in INI layout: one section per family, Name=Version lines.
extern const char *const _Windows;
extern const char *const _WindowsNT;

// One section of a version table.
struct TVersionSection
{
    QString Name;
    QList<QPair<QString, QString>> Entries;
};
// Parses the INI-formatted table in file order (QSettings would lose the order).
QList<TVersionSection> ParseVersionTable(const QString &AText);

// The services every window of the program shares: the constants context menu of text
// fields, the directory-constants drop-down, the two Windows version menus and the edit
// commands. Windows of different Qt kinds (the main window, dialogs) own one each.
class TInnoBaseServices : public QObject
{
    Q_OBJECT
public:
    explicit TInnoBaseServices(QWidget *AOwner);

    QMenu *popupEditWithDirs = nullptr;
    QMenu *popupDirs = nullptr;
    QMenu *popupWindows = nullptr;
    QMenu *popupWindowsNT = nullptr;

    QAction *EditUndo1 = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *EditDelete1 = nullptr;
    QAction *EditSelectAll1 = nullptr;

    // Gives a text field (line edit, combo box, lookup combo) the constants context menu.
    void AttachEditMenu(QWidget *AField);
    // Opens the constants context menu for AField at the global position.
    void PopupEditMenu(QWidget *AField, const QPoint &AGlobalPos);
    // Opens the directory-constants drop-down below AButton for AField.
    void PopupDirsMenu(QWidget *AField, QWidget *AButton);
    // Opens a version menu below AButton.
    void PopupWindowsMenu(QAbstractButton *AButton, bool ANT);

    void BuildWindowsMenu();
    void BuildWindowsNTMenu();
    // Refills the "安装程序目录" submenus from the document's [Dirs] entries.
    void RebuildDirsSubmenu(QMenu *AMenu);
    void RebuildDirsSubmenus();
    // Makes the submenu's items from the names of the last rebuild (when it opens).
    void FillDirsSubmenu(QMenu *AMenu);

    // The field a constant goes into: the one the menu was opened on.
    QWidget *PopupTarget() const { return FPopupTarget; }
    // Sets the whole text of a field and selects it.
    static void SetFieldText(QWidget *AField, const QString &AText);
    // Enables cut, copy, delete and paste for the focused field.
    void UpdateEditActions(QWidget *AField);

Q_SIGNALS:
    void windowsVersionSelected(QAction *AItem, QAbstractButton *AButton);
    void windowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillConstantsMenu(QMenu *AMenu, bool AWithEditCommands);
    void BuildVersionMenu(QMenu *AMenu, const char *ATable, bool ANT);
    void ConstantPicked(QAction *AAction);
    QWidget *EditTarget() const;

    QWidget *FOwner;
    QPointer<QWidget> FPopupTarget;
    QPointer<QAbstractButton> FVersionButton;
    QList<QMenu *> FDirsSubmenus;
};

// Lets every line edit in ARoot (ARoot included) hold any length of text. Qt cuts a
// line edit's text at 32767 characters by default, and a field that cuts what it
// loaded writes the cut value back on OK.
void LiftTextLimits(QWidget *ARoot);

// The base of the program's dialogs. Script and Preferences are asked of the main
// window on every read. Showing one lifts the text limits of its fields before
// anything is loaded into them.
class TfrmInnoBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInnoBase(QWidget *AParent = nullptr);

    TInnoScript *Script() const;
    TInnoPreferences *Preferences() const;

    TInnoBaseServices *Services() const { return FServices; }
    QMenu *popupEditWithDirs() const { return FServices->popupEditWithDirs; }
    QMenu *popupDirs() const { return FServices->popupDirs; }
    QMenu *popupWindows() const { return FServices->popupWindows; }
    QMenu *popupWindowsNT() const { return FServices->popupWindowsNT; }

    // Called when an entry of a version menu was picked; AItem's tool tip holds the version.
    virtual void WindowsVersionSelected(QAction *AItem, QAbstractButton *AButton);
    virtual void WindowsNTVersionSelected(QAction *AItem, QAbstractButton *AButton);

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    TInnoBaseServices *FServices;
};
