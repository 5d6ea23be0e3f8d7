#pragma once

// The tables the main window is built from: commands, menus, pages, page toolbars and
// page menus. One table each, one loop each.

#include <QList>
#include <QStyle>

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

struct TCommandDef
{
    const char *Name;      // action object name, "actCompile"
    const char *Caption;   // menu caption with access key
    const char *Shortcut;  // QKeySequence portable text, or nullptr
    int Icon;              // QStyle::StandardPixmap, or -1
};

// Every command of the main window.
const QList<TCommandDef> &CommandTable();

// One item of a menu layout: an action name, "-" for a separator, "@recent" for the recent
// files submenu, "@setup" for the setup pages submenu, or ">Caption" ... "<" for a submenu.
struct TMenuDef
{
    const char *Caption;
    const char *ObjectName;
    QList<const char *> Items;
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
    QList<const char *> Toolbar;   // page toolbar: action names, "-" separators, "@includes"
    QList<const char *> PageMenu;  // page menu and grid context menu (TMenuDef item syntax)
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
