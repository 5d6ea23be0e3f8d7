#pragma once

// The tables the main window is built from: commands, menus, pages, page toolbars and
// page menus. One table each, one loop each.

#include "Commands.h"

#include <QList>

// The sixteen pages in page-control order.
enum class TPageId {
    Script,
    Files,
    Icons,
    IniFiles,
    Registry,
    InstallActions,
    UninstallActions,
    Messages,
    CustomMessages,
    Types,
    Components,
    Tasks,
    Languages,
    PreCompile,
    PostCompile,
    Code
};
constexpr int CPageCount = 16;

// One item of a menu or toolbar layout: a command, or a text: "-" for a separator,
// ">Caption" ... "<" for a submenu, or a marker the builder fills in ("@recent" the recent
// files submenu, "@setup" the setup pages submenu, "@sections" the section commands,
// "@includes" the include files button, "@new" the drop-down button of a page's new
// commands).
struct TMenuItem
{
    TMenuItem(TCommandId ACommand) : Command(ACommand) {}
    TMenuItem(const char *AText) : Text(AText) {}
    bool IsCommand() const { return Text == nullptr; }
    TCommandId Command = TCommandId::Count;
    const char *Text = nullptr;
};
using TMenuLayout = QList<TMenuItem>;

struct TMenuDef
{
    const char *Caption;
    const char *ObjectName;
    TMenuLayout Items;
};
const QList<TMenuDef> &MainMenuTable();

struct TColumnDef
{
    const char *Caption;
    int Width;
};

struct TPageDef
{
    TPageId Id;
    const char *Name;          // pageScript ...
    const char *Caption;       // page caption with access key (page menu caption)
    const char *Header;        // header text above the page
    const char *NavName;       // optPanel1 ...
    const char *NavCaption;    // begins with two blanks
    int Tag;                   // navigation tag
    const char *ListName;      // nullptr for the text pages
    bool MultiSelect;
    QList<TColumnDef> Columns; // after the 24 pixel icon column
    TMenuLayout Toolbar;       // page toolbar
    TMenuLayout PageMenu;      // page menu and grid context menu
    // The list page's own commands: its new commands (the first is the default one,
    // run by a double click on no row) and its edit command. None on the text pages.
    QList<TCommandId> NewCommands;
    TCommandId EditCommand = TCommandId::Count;
    // Pages showing two entry classes refuse to edit both at once with this text.
    const char *MixedEditText = nullptr;
};
const QList<TPageDef> &PageTable();
const TPageDef &PageDef(TPageId AId);
// The page of a navigation tag, or nullptr (no button has tag 13).
const TPageDef *PageOfTag(int ATag);

// The navigation buttons in display order (tags).
const QList<int> &NavButtonOrder();

// The "区段(&S)" menu: caption and navigation tag, tag 0 for a separator.
struct TSectionMenuDef
{
    const char *Caption;
    int Tag;
};
const QList<TSectionMenuDef> &SectionMenuTable();

// The 13 pages of the setup directives dialog, as their menus list them.
const QList<const char *> &SetupPageCaptions();

// Context of every table text for translation.
constexpr const char *CTablesContext = "TfrmMain";
