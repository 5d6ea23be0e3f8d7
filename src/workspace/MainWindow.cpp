/*
 * Builds and runs the main window: the constructor creates the command set, then the pages (list
 * pages from a table and two text pages with a script editor and a code editor), then menus,
 * toolbar and status bar, binds each command group and starts the timer that drives navigator
 * scans. The first showing loads preferences, applies editor and list settings and opens a script
 * named on the command line or the most recent one; a "/compile" or "/compiletest" switch runs the
 * command-line build and closes without asking. Leaving the code or script page commits that
 * editor's text to the script object, and the script's changed flag is put back as it was. Action
 * states, page menus, editor focus and the startup section are posted to the event queue so they
 * run after the current handler. An application-wide event filter turns Ctrl+wheel over an editor
 * into zoom, passes editor key presses on, and commits the code editor when it loses focus.
 */
#include "MainWindow.h"

#include "AboutBox.h"
#include "CompileThread.h"
#include "ListPage.h"
#include "ScriptEditor.h"
#include "MenuBuilder.h"
#include "IncludeFile.h"
#include "InnoBase.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LocalFiles.h"
#include "NavBar.h"
#include "UserPrompts.h"

#include "EditorCommands.h"
#include "EditorDocumentLink.h"
#include "InnoScriptLexer.h"
#include "PascalLexer.h"

#include "EnvironmentPaths.h"
#include "FormPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "EntryListView.h"
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <Qsci/qsciscintilla.h>

namespace {

// Always looks up in CTablesContext, so the "TfrmMain" context given to QT_TRANSLATE_NOOP in this
// file only marks texts for extraction; the lookup itself ignores it.
QString trMain(const char *AText)
{
    return QCoreApplication::translate(CTablesContext, AText);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TfrmMain::TfrmMain(const QStringList &AArguments, QWidget *AParent)
    : QMainWindow(AParent)
    , FArguments(AArguments)
    , FPrompts(std::make_unique<TUserPrompts>())
{
    setObjectName(QStringLiteral("frmMain"));
    // The base form services every window has.
    FBaseServices = new TInnoBaseServices(this);
    // Both rebuild flags start set, the same state RefreshPage leaves when the script page's
    // sections and functions lists need rebuilding.
    FRebuildFunctions = true;
    FRebuildSections = true;
    // The include list, script and preferences must exist before the pages are built: CreatePages
    // hands FScript to every list page, and the handlers bound below reach all three through this.
    FIncludes = std::make_unique<TInnoIncludeFileList>();
    FScript = std::make_unique<TInnoScript>();
    FPreferences = std::make_unique<TInnoPreferences>();
    // Registers this window as the main services; the destructor clears the registration only
    // while it still points to this window.
    SetMainServices(this);

    // Commands come first because pages, menus and toolbar fetch their actions by id from
    // FCommands, and the Connect calls then bind handlers to those same actions. Pages must also
    // precede menus, since CreateMenus copies page menus that CreatePages collects.
    CreateCommands();
    CreatePages();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ConnectWindowCommands();
    ConnectListCommands();
    ConnectEditorCommands();
    ConnectDocumentCommands();
    ConnectTextCommands();
    ConnectBuildCommands();
    ConnectUpdateCommands();
    ConnectClipboardCommands();
    ConnectImportCommands();
    ConnectExpertCommands();
    ConnectPreferencesCommands();
    ConnectAssistCommands();
    // With FUpdating at zero UpdateActionStates runs; any positive count makes it return at once.
    FUpdating = 0;

    // The first tick comes after 100 ms; TimerTick then switches to a one-second interval, so the
    // first navigator scan starts soon after construction and later ones once a second.
    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(100);
    connect(FTimer1, &QTimer::timeout, this, &TfrmMain::TimerTick);
    FTimer1->start();

    // Clips the default 1000×700 size to the current screen; a stored placement restored below
    // replaces it.
    FitToScreen(QSize(1000, 700));
    // "/compile" as second argument: the window is never seen and its placement neither
    // restored nor saved.
    if (FArguments.size() >= 2 && FArguments.at(1).toLower() == QLatin1String("/compile")) {
        // A hidden window of zero size still receives showEvent when shown, so DoShow still loads
        // preferences, opens the script and starts the build.
        FCompileMode = true;
        FPlacementActive = false;
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(0, 0);
    }
    // Runs after the default fit so a stored placement wins; RestorePlacement fits the restored
    // size to the screen again.
    if (FPlacementActive)
        RestorePlacement();

    // Installed on the application, so wheel, key and focus events of every widget, include
    // editors among them, pass through eventFilter.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AState) {
        // Only the change into the active state is handled; becoming inactive, hidden or suspended
        // does nothing here.
        if (AState == Qt::ApplicationActive)
            ApplicationActivated();
    });
}

TfrmMain::~TfrmMain()
{
    // Members go before the widget base hides the lists; a shown list would still paint
    // from the freed document.
    hide();
    // A navigator scan still running refers to nothing of the window, but finishes first.
    if (FNavigatorScan)
        FNavigatorScan->waitForFinished();
    // Removing the filter before members are destroyed keeps eventFilter, which reads the code
    // editor and preferences, from running on a half-destroyed window.
    qApp->removeEventFilter(this);
    if (MainServices() == this)
        SetMainServices(nullptr);
    // Include editors are children of the window while shown; free them with their list first.
    FIncludes.reset();
}

// The previous prompt object is destroyed here, so no one may keep a pointer to it; every later
// information, warning and error dialog of the window goes through the new one.
void TfrmMain::SetPrompts(std::unique_ptr<TUserPrompts> APrompts)
{
    FPrompts = std::move(APrompts);
}

QString TfrmMain::DataFolder()
{
    // LoadHighlighters reads its scheme files from this folder; preferences use SettingsFile and
    // window placement FormsFile.
    return EnvironmentPaths::CommonAppData();
}

QString TfrmMain::SettingsFile()
{
    return EnvironmentPaths::SettingsFile();
}

QString TfrmMain::FormsFile()
{
    return EnvironmentPaths::FormsFile();
}

void TfrmMain::CreateCommands()
{
    // Every Action(id) call reads from this set, so it must exist before any action is configured.
    FCommands = new TCommandSet(this);
    using enum TCommandId;
    // Ctrl with the numeric keypad's "/" (the editors also take Ctrl+"/").
    Action(actComment)->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Slash)));
    // Its checked state is not toggled by the user alone: UpdateActionStates sets it from the
    // script's userelativepaths value.
    Action(actUseRelativePaths)->setCheckable(true);
    // The menu item shows the short toolbar texts only on the toolbar.
    Action(actNewScript)->setIconText(trMain(QT_TRANSLATE_NOOP("TfrmMain", "新建")));
    Action(actOpenScript)->setIconText(trMain(QT_TRANSLATE_NOOP("TfrmMain", "打开")));
    Action(actSaveScript)->setIconText(trMain(QT_TRANSLATE_NOOP("TfrmMain", "保存")));
    Action(actCompile)->setIconText(trMain(QT_TRANSLATE_NOOP("TfrmMain", "编译")));
}

// MenuBuilder adds the layout's ordinary commands from FCommands itself; items written as markers
// come back to FillMenuMarker, which builds them here.
void TfrmMain::FillMenu(QMenu *AMenu, const TMenuLayout &ALayout)
{
    MenuBuilder::FillMenu(AMenu, ALayout, *FCommands,
                          [this](QMenu *AInto, const QString &AMarker) { FillMenuMarker(AInto, AMarker); });
}

void TfrmMain::FillMenuMarker(QMenu *AMenu, const QString &AMarker)
{
    // Creates the recent-files submenu empty and keeps it in FMenuRecent for RebuildRecentMenu to
    // fill; a marker not matched by any branch adds nothing.
    if (AMarker == QLatin1String("@recent")) {
        FMenuRecent = AMenu->addMenu(trMain(QT_TRANSLATE_NOOP("TfrmMain", "最近的方案(&R)...")));
        FMenuRecent->setObjectName(QStringLiteral("menuRecent"));
    } else if (AMarker == QLatin1String("@setup")) {
        // Each call builds a fresh setup-pages menu, so the menu bar and the toolbar button each
        // own their own copy.
        QMenu *setup = CreateSetupPagesMenu(AMenu);
        setup->setTitle(trMain(QT_TRANSLATE_NOOP("TfrmMain", "安装选项(&S)...")));
        AMenu->addMenu(setup);
    } else if (AMarker == QLatin1String("@sections")) {
        for (const TSectionMenuDef &def : SectionMenuTable()) {
            // A tag of 0 in the section table stands for a separator, not a page.
            if (def.Tag == 0) {
                AMenu->addSeparator();
                continue;
            }
            auto *a = AMenu->addAction(trMain(def.Caption));
            // The tag is copied into the lambda by value so each action selects its own page after
            // the loop has moved on.
            const int tag = def.Tag;
            connect(a, &QAction::triggered, this, [this, tag] { SelectNavTag(tag); });
        }
    }
}

QMenu *TfrmMain::CreateSetupPagesMenu(QWidget *AParent)
{
    auto *menu = new QMenu(AParent);
    for (const char *caption : SetupPageCaptions()) {
        auto *a = menu->addAction(trMain(caption));
        // The page name is the translated caption with its '&' marks removed, so "&Files" becomes
        // "Files"; ShowSettingsPage gets that name and the action's data holds the same value.
        const QString page = trMain(caption).remove(QLatin1Char('&'));
        a->setData(page);
        connect(a, &QAction::triggered, this, [this, page] { ShowSettingsPage(page); });
    }
    return menu;
}

void TfrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const TMenuDef &def : MainMenuTable()) {
        QMenu *menu = bar->addMenu(trMain(def.Caption));
        menu->setObjectName(QString::fromLatin1(def.ObjectName));
        // The page menu is found by object name only; the aboutToShow connect and RebuildPageMenus
        // below both use FMenuDynamic.
        if (menu->objectName() == QLatin1String("menuDynamic"))
            FMenuDynamic = menu;
        FillMenu(menu, def.Items);
    }
    // The page menu of the menu bar shows the active page's menu items; the page keeps them.
    connect(FMenuDynamic, &QMenu::aboutToShow, this, &TfrmMain::UpdateActionStates);
    // Copies the active page's items into the page menu at once, using the FPageMenus entries
    // CreatePages has collected.
    RebuildPageMenus();
}

void TfrmMain::CreateToolBar()
{
    QToolBar *bar = addToolBar(trMain(QT_TRANSLATE_NOOP("TfrmMain", "工具栏")));
    bar->setObjectName(QStringLiteral("JvToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    using enum TCommandId;
    // Count is never a real command in this list; it marks where a separator goes.
    for (TCommandId id : {actNewScript, actOpenScript, actSaveScript, Count, actWizard, actCompile, Count}) {
        if (id == Count)
            bar->addSeparator();
        else
            bar->addAction(Action(id));
    }
    // The settings command with a drop-down of the setup pages.
    auto *settings = new QToolButton(bar);
    settings->setObjectName(QStringLiteral("btnSetupSettings"));
    settings->setDefaultAction(Action(actSetupSettings));
    settings->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button's main part runs actSetupSettings, and its arrow opens the setup-pages menu.
    settings->setPopupMode(QToolButton::MenuButtonPopup);
    settings->setMenu(CreateSetupPagesMenu(settings));
    bar->addWidget(settings);
}

void TfrmMain::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    // Three panels in the order UpdateStatusBar writes them: caret position, modified marker,
    // encoding. Only the second text is translated; the first is a placeholder position and the
    // third starts empty.
    const int widths[3] = {80, 80, 50};
    const char *texts[3] = {"1:   1", QT_TRANSLATE_NOOP("TfrmMain", "已修改"), ""};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(i == 1 ? trMain(texts[i]) : QString::fromLatin1(texts[i]), bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setTextFormat(Qt::PlainText);
        panel->setMinimumWidth(widths[i]);
        panel->setAlignment(i < 2 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        FStatusPanels.append(panel);
    }
}

QString TfrmMain::StatusText(int APanel) const
{
    // APanel counts from 1: 1 gives the position panel, 3 the encoding panel, and 0 or any number
    // past the panel count gives an empty string.
    return APanel >= 1 && APanel <= FStatusPanels.size() ? FStatusPanels.at(APanel - 1)->text() : QString();
}

QsciScintilla *TfrmMain::CreateEditor(QWidget *AParent, const QString &AName)
{
    auto *editor = new TScriptEditor(AParent);
    editor->setObjectName(AName);
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    // Six digits is only the starting width; ApplyEditorSettings later sizes the margin through
    // SizeLineNumberMargin for the real font.
    editor->setMarginWidth(0, QStringLiteral("000000"));
    // A zero width hides the second margin.
    editor->setMarginWidth(1, 0);
    editor->setFrameShape(QFrame::NoFrame);
    // A custom policy stops the component's own menu; the handler below shows the active page's
    // menu instead.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &APos) {
        // A right click moves the caret unless it falls into the selection.
        const long pos = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, APos.x(), APos.y());
        const long selStart = editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        const long selEnd = editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
        // With a selection from 10 to 20, a right click at 15 keeps it and one at 30 moves the
        // caret; with no selection (start equal to end) the caret always moves.
        if (pos < selStart || pos > selEnd || selStart == selEnd)
            editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, pos);
        // States are brought up to date before the popup so its items match the caret or selection
        // just set.
        UpdateActionStates();
        PopupGrid()->popup(editor->viewport()->mapToGlobal(APos));
    });
    connect(editor, &QsciScintilla::selectionChanged, this, &TfrmMain::UpdateClipboardActions);
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusBar(); });
    return editor;
}

QWidget *TfrmMain::CreateScriptPage(QWidget *AParent)
{
    FScriptSplitter = new QSplitter(Qt::Horizontal, AParent);
    FScriptSplitter->setObjectName(QStringLiteral("splitterScript"));

    // The editor and the tab bar share this host so ApplyTabPosition can move the bar above or
    // below the editor without touching the splitter.
    FScriptEditorHost = new QWidget(FScriptSplitter);
    FScriptEditorHost->setObjectName(QStringLiteral("pnlScriptEditor"));
    auto *hostLayout = new QVBoxLayout(FScriptEditorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    FSynEditInno = CreateEditor(FScriptEditorHost, QStringLiteral("SynEditInno"));
    hostLayout->addWidget(FSynEditInno, 1);
    FTabsMain = new QTabBar(FScriptEditorHost);
    FTabsMain->setObjectName(QStringLiteral("tabsMain"));
    FTabsMain->setTabsClosable(true);
    FTabsMain->setExpanding(false);
    FTabsMain->setDocumentMode(true);
    FTabsMain->setShape(QTabBar::RoundedSouth);
    hostLayout->addWidget(FTabsMain);
    // The document follows every change of the script editor, line range by line range.
    LinkEditorToDocument(FSynEditInno, this, [this](int APosition, int ALinesAdded) {
        ScriptEditorModified(APosition, ALinesAdded);
    });
    connect(FTabsMain, &QTabBar::currentChanged, this, &TfrmMain::TabSelected);
    connect(FTabsMain, &QTabBar::tabCloseRequested, this, [this](int AIndex) { CloseTab(AIndex); });

    FSectionsFunctionsSplitter = new QSplitter(Qt::Vertical, FScriptSplitter);
    FSectionsFunctionsSplitter->setObjectName(QStringLiteral("pnlInnoSectionsFunctions"));
    FListInnoSections = new QListWidget(FSectionsFunctionsSplitter);
    FListInnoSections->setObjectName(QStringLiteral("listInnoSections"));
    FListInnoCodeFunctions = new QListWidget(FSectionsFunctionsSplitter);
    FListInnoCodeFunctions->setObjectName(QStringLiteral("listInnoCodeFunctions"));
    // On resize the editor side takes all growth and the navigator lists keep their width; 760 and
    // 180 are only the initial sizes.
    FScriptSplitter->setStretchFactor(0, 1);
    FScriptSplitter->setStretchFactor(1, 0);
    FScriptSplitter->setSizes({760, 180});
    return FScriptSplitter;
}

QWidget *TfrmMain::CreateCodePage(QWidget *AParent)
{
    FCodeSplitter = new QSplitter(Qt::Horizontal, AParent);
    FCodeSplitter->setObjectName(QStringLiteral("splitterCode"));
    FSynEditPascal = CreateEditor(FCodeSplitter, QStringLiteral("SynEditPascal"));
    // Its width is what SavePlacement stores and RestorePlacement gives back to this splitter.
    FJvImageListBox1 = new QListWidget(FCodeSplitter);
    FJvImageListBox1->setObjectName(QStringLiteral("JvImageListBox1"));
    FCodeSplitter->setStretchFactor(0, 1);
    FCodeSplitter->setSizes({760, 180});
    // Every change in the code editor calls CodeEditorChanged; the position and added-line counts
    // the script editor uses are ignored here.
    LinkEditorToDocument(FSynEditPascal, this, [this](int, int) { CodeEditorChanged(); });
    return FCodeSplitter;
}

QWidget *TfrmMain::CreateTextPage(const TPageDef &ADef)
{
    // Created without a parent; adding it to FPageControl in CreatePages gives it one.
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(ADef.Name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MenuBuilder::CreatePageHeader(
        ADef, page, [this] { OpenWebLink(QString()); },
        [this] { OpenWebLink(QStringLiteral("/facebook_redirect.php")); }));
    layout->addWidget(MenuBuilder::CreateToolBar(
        page, QString::fromLatin1(ADef.Name) + QStringLiteral("ToolBar"), ADef.Toolbar, *FCommands,
        [this](QToolBar *ABar, const QString &AMarker) {
            // Only the "@includes" marker is handled in this toolbar; any other marker adds
            // nothing.
            if (AMarker != QLatin1String("@includes"))
                return;
            auto *button = new QToolButton(ABar);
            button->setObjectName(QStringLiteral("btnIncludes"));
            button->setText(QStringLiteral("# includes"));
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The popup is rebuilt each time it is about to open, so its items follow the current
            // include list.
            FPopupIncludes = new QMenu(button);
            FPopupIncludes->setObjectName(QStringLiteral("popupIncludes"));
            connect(FPopupIncludes, &QMenu::aboutToShow, this, &TfrmMain::RebuildIncludesMenu);
            button->setMenu(FPopupIncludes);
            ABar->addWidget(button);
        }));
    // Any text page that is not the script page gets the code page's widgets.
    layout->addWidget(ADef.Id == TPageId::Script ? CreateScriptPage(page) : CreateCodePage(page), 1);
    auto *menu = new QMenu(page);
    menu->setObjectName(QString::fromLatin1(ADef.Name) + QStringLiteral("Menu"));
    FillMenu(menu, ADef.PageMenu);
    // Every page appends exactly one menu, in page-table order, so an index into FPageMenus equals
    // the page's index; PopupGrid depends on that.
    FPageMenus.append(menu);
    return page;
}

void TfrmMain::CreatePages()
{
    FMainSplitter = new QSplitter(Qt::Horizontal, this);
    FMainSplitter->setObjectName(QStringLiteral("splitterMain"));
    // Neither the navigation bar nor the pages can be dragged down to nothing.
    FMainSplitter->setChildrenCollapsible(false);
    FNavBar = new TNavBar(FMainSplitter);
    FPageControl = new QStackedWidget(FMainSplitter);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    for (const TPageDef &def : PageTable()) {
        QWidget *page = nullptr;
        // A page-table entry with a list name becomes a list page; one without becomes a text
        // page.
        if (def.ListName) {
            auto *listPage = new TListPage(def.Id, FScript.get(), FCommands);
            connect(listPage, &TListPage::webLinkClicked, this, [this] { OpenWebLink(QString()); });
            connect(listPage, &TListPage::pictureClicked, this,
                    [this] { OpenWebLink(QStringLiteral("/facebook_redirect.php")); });
            connect(listPage, &TListPage::selectionChanged, this, &TfrmMain::UpdateActionStates);
            connect(listPage, &TListPage::entryClicked, this, [this](TInnoSectionListItem *AEntry) { LocateEntry(AEntry); });
            connect(listPage, &TListPage::commandUnavailable, this, &TfrmMain::ShowNotYetAvailable);
            connect(listPage, &TListPage::information, this,
                    [this](const QString &AText) { FPrompts->Information(this, AText); });
            connect(listPage, &TListPage::entriesEdited, this, [this] { RefreshPage(ActivePage()); });
            // List pages are also kept by page id so ListPage and ApplyListFontSize can find them
            // without walking all pages.
            FListPages.insert(int(def.Id), listPage);
            FPageMenus.append(listPage->PageMenu());
            page = listPage;
        } else {
            page = CreateTextPage(def);
        }
        // FPages, the stacked widget and FPageMenus all grow in page-table order, and ActivePage
        // turns the stacked index straight into a TPageId, so the table's order must match the id
        // numbering.
        FPages.append(page);
        FPageControl->addWidget(page);
    }
    // The navigation buttons in display order.
    for (int tag : NavButtonOrder()) {
        const TPageDef *def = PageOfTag(tag);
        TNavButton *button = FNavBar->AddButton(trMain(def->NavCaption), tag);
        button->setObjectName(QString::fromLatin1(def->NavName));
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // Leaving the code page by a navigation button commits the code editor first.
            CommitCodeEditor();
            SelectNavButton(button);
        });
        // FBevelButtons keeps display order; DoShow and GotoError treat its first button as the
        // script page's.
        FBevelButtons.append(button);
    }
    FMainSplitter->setStretchFactor(0, 0);
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setSizes({185, 815});
    setCentralWidget(FMainSplitter);
}

// ---------------------------------------------------------------------------
// Command wiring

void TfrmMain::ReportCommandFailure(const QString &AText)
{
    // In compile mode no window is on screen, so failures go to the warning log instead of a
    // dialog.
    if (FCompileMode)
        qWarning("%s", qPrintable(AText));
    else
        FPrompts->Warning(this, AText);
}

void TfrmMain::ShowNotYetAvailable()
{
    FPrompts->Information(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "此命令在本版本中尚不可用。")));
}

void TfrmMain::ConnectWindowCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    // Closing goes through closeEvent, so the save question and saving of preferences and
    // placement still apply.
    c.Bind(actExit, [this] { close(); });
    c.Bind(actAbout, [this] { ShowAbout(); });
    c.Bind(actVisitWebsite, [this] { OpenWebLink(QString()); });
    c.Bind(actFacebook, [this] { OpenWebLink(QStringLiteral("/facebook_redirect.php")); });
    c.Bind(actISXKB, [this] { OpenWebLink(QStringLiteral("/isxkb/index.php"), QStringLiteral("title=Main_Page")); });
    // Select all acts on the text of a text page and on the rows of a list page.
    c.Bind(
        actSelectAll,
        [this] {
            if (QsciScintilla *editor = ActiveSynEdit())
                editor->selectAll();
            else if (TEntryListView *list = ActiveListView())
                list->selectAll();
            UpdateActionStates();
        },
        [this] { return ActiveSynEdit() || ActiveListView(); });
}

// ---------------------------------------------------------------------------
// First showing and closing

void TfrmMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // DoShow runs only at the first showing; later hide and show cycles reload nothing.
    if (!FFirstShown) {
        FFirstShown = true;
        DoShow();
    }
}

void TfrmMain::DoShow()
{
    FBaseServices->RebuildDirsSubmenus();
    UpdateCaption();
    // A failed load only warns, and only outside compile mode; startup carries on either way.
    if (!FPreferences->LoadPreferences(SettingsFile()) && !FCompileMode)
        FPrompts->Warning(this, FPreferences->LastError());
    // Applied after loading, since it reads the code page from the preferences just loaded.
    ApplyAnsiCodePage();
    // The folder builds use: the one the user chose, else the installed or the bundled
    // compiler; only a chosen folder is ever stored.
    const QString compilerNotice = FPreferences->RefreshCompilerDir();
    // The script is told the compiler folder before any script is opened below.
    FScript->SetInnoSetupDir(FPreferences->CompilerDir());
    if (!compilerNotice.isEmpty() && !FCompileMode)
        FPrompts->Warning(this, compilerNotice);
    // Editors take fonts and colours before highlighters load, and both happen before a script is
    // opened.
    ApplyEditorSettingsToAll();
    LoadHighlighters();
    FPageControl->setCurrentIndex(int(TPageId::Script));
    FBevelButtons.first()->SetSelected(true);
    RebuildRecentMenu();
    ApplyListFontSize();
    ApplyTabPosition();
    // Non-empty tools folder means the tools were found.
    FInnoToolsFound = !EnvironmentPaths::GetInnoToolsDir().isEmpty();
    UpdateActionStates();

    // The first argument is opened only when it names a regular file; otherwise startup falls to
    // the recent-file branch.
    if (!FArguments.isEmpty() && Platform::fileKind(FArguments.at(0)) == Platform::FileKind::Regular) {
        OpenScript(FArguments.at(0));
        // Lower-cased, so "/COMPILE" and "/compile" match alike.
        const QString sw = FArguments.size() >= 2 ? FArguments.at(1).toLower() : QString();
        if (sw == QLatin1String("/compile") || sw == QLatin1String("/compiletest")) {
            // With no build function set nothing is built, yet the window still closes.
            if (FCommandLineBuild)
                FCommandLineBuild(sw == QLatin1String("/compiletest"));
            // Ending this way asks nothing and saves nothing.
            FEndWithoutSaving = true;
            // Queued so DoShow and showEvent return before closing; closeEvent then accepts at
            // once because FEndWithoutSaving is set.
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            return;
        }
        // Posted so the startup section is selected after the work the open script has already
        // queued.
        PostSelectStartupSection();
        Q_EMIT firstShown();
        return;
    }
    const QStringList recent = FPreferences->RecentFiles();
    // The last project is reopened only if that option is on, the list is not empty and its first
    // file still exists.
    if (FPreferences->OpenLastProject() && !recent.isEmpty() && QFileInfo(recent.first()).isFile()) {
        OpenScript(recent.first());
        PostSelectStartupSection();
        Q_EMIT firstShown();
        return;
    }
    // No script opened: the script page is refreshed with the empty script and the tabs rebuilt
    // with -1.
    RefreshPage(TPageId::Script);
    RebuildTabs(-1);
    Q_EMIT firstShown();
}

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
    if (FEndWithoutSaving) {
        AEvent->accept();
        return;
    }
    // A false answer means the user cancelled; ignoring the event keeps the window open and skips
    // saving preferences and placement.
    if (!QuerySaveChanges()) {
        AEvent->ignore();
        return;
    }
    // A failed save is an error, while a message left after a successful save is shown only as
    // information.
    if (!FPreferences->SavePreferences(SettingsFile()))
        FPrompts->Error(this, FPreferences->LastError());
    else if (!FPreferences->LastError().isEmpty())
        FPrompts->Information(this, FPreferences->LastError());
    if (FPlacementActive)
        SavePlacement();
    AEvent->accept();
}

void TfrmMain::FitToScreen(const QSize &AWanted)
{
    // The first placement (and a restored one from a larger screen or scaling) must leave
    // the whole window, status bar included, on the screen.
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) {
        resize(AWanted);
        return;
    }
    const QRect avail = s->availableGeometry();
    // The real frame is measured once the window has a decorated frame; before that 8, 32, 8 and 8
    // pixels stand in for the sides, top and bottom.
    const QMargins frame = frameGeometry().isValid() && frameGeometry() != geometry()
                               ? QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                                          frameGeometry().right() - geometry().right(),
                                          frameGeometry().bottom() - geometry().bottom())
                               : QMargins(8, 32, 8, 8);
    const QSize room = avail.size().shrunkBy(frame);
    // On an available area of 1366×728 with the default frame, room is 1350×688, so 1000×700
    // becomes 1000×688; the result never drops below 200×150.
    resize(AWanted.boundedTo(room).expandedTo(QSize(200, 150)));
    QRect g = geometry();
    if (!avail.contains(g)) {
        // Clamps the client area so the frame fits too; qMax keeps each upper bound at least the
        // lower bound, so a window wider or taller than the room is pinned to the top left edge.
        g.moveTopLeft(QPoint(qBound(avail.left() + frame.left(), g.left(), qMax(avail.left() + frame.left(), avail.right() - frame.right() - g.width())),
                             qBound(avail.top() + frame.top(), g.top(), qMax(avail.top() + frame.top(), avail.bottom() - frame.bottom() - g.height()))));
        // move places the frame, so the frame's left and top widths are taken off the client
        // position.
        move(g.topLeft() - QPoint(frame.left(), frame.top()));
    }
}

void TfrmMain::RestorePlacement()
{
    const TFormPlacement forms(FormsFile(), QStringLiteral("frmMain"));
    // Only a stored geometry is restored, and it is fitted to the current screen since it may come
    // from a larger screen or scaling.
    if (const QByteArray geometry = forms.Geometry(); !geometry.isEmpty()) {
        restoreGeometry(geometry);
        FitToScreen(size());
    }
    if (forms.Bool(QStringLiteral("Maximized")))
        setWindowState(windowState() | Qt::WindowMaximized);
    const int navWidth = forms.Integer(QStringLiteral("pnlNavBar.Width"));
    // Zero or a missing value keeps the sizes set when the page was built.
    if (navWidth > 0)
        FMainSplitter->setSizes({navWidth, qMax(200, width() - navWidth)});
    const int listBoxWidth = forms.Integer(QStringLiteral("JvImageListBox1.Width"));
    if (listBoxWidth > 0)
        FCodeSplitter->setSizes({qMax(200, width() - listBoxWidth), listBoxWidth});
    const int sectionsWidth = forms.Integer(QStringLiteral("pnlInnoSectionsFunctions.Width"));
    if (sectionsWidth > 0)
        FScriptSplitter->setSizes({qMax(200, width() - sectionsWidth), sectionsWidth});
    const int sectionsHeight = forms.Integer(QStringLiteral("listInnoSections.Height"));
    if (sectionsHeight > 0)
        FSectionsFunctionsSplitter->setSizes({sectionsHeight, qMax(50, height() - sectionsHeight)});
}

void TfrmMain::SavePlacement()
{
    TFormPlacement forms(FormsFile(), QStringLiteral("frmMain"));
    forms.SetGeometry(saveGeometry());
    forms.SetBool(QStringLiteral("Maximized"), isMaximized());
    // Widget widths are stored here and given back as splitter sizes by RestorePlacement under the
    // same keys.
    forms.SetInteger(QStringLiteral("pnlNavBar.Width"), FNavBar->width());
    forms.SetInteger(QStringLiteral("JvImageListBox1.Width"), FJvImageListBox1->width());
    forms.SetInteger(QStringLiteral("pnlInnoSectionsFunctions.Width"), FSectionsFunctionsSplitter->width());
    forms.SetInteger(QStringLiteral("listInnoSections.Height"), FListInnoSections->height());
    QString error;
    if (!forms.Save(&error))
        FPrompts->Error(this, error);
}

// ---------------------------------------------------------------------------
// Caption, status bar, timer

void TfrmMain::UpdateCaption()
{
    // An unsaved script shows a default untitled name; otherwise the path with the platform's
    // separators.
    const QString name = FScript->Filename().isEmpty() ? trMain(QT_TRANSLATE_NOOP("TfrmMain", "无标题.iss"))
                                                       : QDir::toNativeSeparators(FScript->Filename());
    setWindowTitle(QStringLiteral("Sarvel ") + EnvironmentPaths::GetAppVersionText() + QStringLiteral(" - ") + name);
}

void TfrmMain::UpdateStatusBar()
{
    // Panel 1 shows the modified marker, panel 2 the encoding and panel 0 the caret position,
    // which keeps its last text when no editor is active.
    FStatusPanels.at(1)->setText(FScript->Changed() ? trMain(QT_TRANSLATE_NOOP("TfrmMain", "已修改")) : QString());
    FStatusPanels.at(2)->setText(ScriptEncodingText());
    if (QsciScintilla *editor = ActiveSynEdit()) {
        int line = 0, index = 0;
        editor->getCursorPosition(&line, &index);
        FStatusPanels.at(0)->setText(QStringLiteral("%1:   %2").arg(line + 1).arg(index + 1));
    }
}

void TfrmMain::TimerTick()
{
    // Stopped before the scan starts so no tick comes during it, then restarted at one second for
    // all later ticks.
    FTimer1->stop();
    StartNavigatorScan();
    FTimer1->setInterval(1000);
    FTimer1->start();
}

QStringList TfrmMain::ScriptDirNames()
{
    return FScript->ScriptDirs()->CurrentStrings(InnoParam::Name, false);
}

// ---------------------------------------------------------------------------
// Pages

TPageId TfrmMain::ActivePage() const
{
    // The stacked widget's index is the page id, as CreatePages adds pages in id order.
    return TPageId(FPageControl->currentIndex());
}

TEntryListView *TfrmMain::ListOfPage(TPageId APage) const
{
    TListPage *page = ListPage(APage);
    return page ? page->ListView() : nullptr;
}

QMenu *TfrmMain::PopupGrid() const
{
    // value gives null for an index outside the list.
    return FPageMenus.value(int(ActivePage()));
}

TEntryListView *TfrmMain::ActiveListView() const
{
    return ListOfPage(ActivePage());
}

QsciScintilla *TfrmMain::ActiveSynEdit() const
{
    switch (ActivePage()) {
    case TPageId::Script: {
        const int tab = FTabsMain->currentIndex();
        // Tab 0 is the main script and tab n the include at n - 1, so tab 2 gives include 1; a tab
        // past the include count falls back to the main editor.
        if (tab >= 1 && tab - 1 < FIncludes->Count())
            return FIncludes->Items(tab - 1)->SynEdit();
        return FSynEditInno;
    }
    case TPageId::Code:
        return FSynEditPascal;
    default:
        return nullptr;
    }
}

void TfrmMain::SelectNavTag(int ATag)
{
    for (TNavButton *b : std::as_const(FBevelButtons))
        if (b->Tag() == ATag) {
            // Leaving a page from the menu commits the code editor just as a navigation button
            // click does; an unknown tag does nothing.
            CommitCodeEditor();
            SelectNavButton(b);
            return;
        }
}

void TfrmMain::SelectNavButton(TNavButton *AButton)
{
    // Selection is exclusive: every other button is cleared before this one is set.
    for (TNavButton *b : std::as_const(FBevelButtons))
        if (b != AButton)
            b->SetSelected(false);
    AButton->SetSelected(true);
    // A button whose tag has no page stays selected but the page does not change.
    if (const TPageDef *def = PageOfTag(AButton->Tag()))
        SelectPage(def->Id);
}

void TfrmMain::SelectPage(TPageId APage)
{
    // Whatever the commit, SetText or the refresh do to the changed flag, it ends as it was before
    // the switch.
    const bool changed = FScript->Changed();
    const TPageId current = ActivePage();
    if (current == TPageId::Code && APage != TPageId::Code)
        CommitCodeEditor();
    if (current == TPageId::Script && APage != TPageId::Script) {
        const QString text = FSynEditInno->text();
        // The text is copied only when it differs beyond leading and trailing whitespace, so an
        // extra final line break alone does not replace the script's text.
        if (FScript->Text() != text && FScript->Text().trimmed() != text.trimmed())
            FScript->SetText(text);
    }
    FPageControl->setCurrentIndex(int(APage));
    RefreshPage(APage);
    UpdateUndoRedo();
    FScript->SetChanged(changed);
}

void TfrmMain::RefreshPage(TPageId APage)
{
    UpdateCaption();
    // The refresh may touch the changed flag; it is put back after the posted work is queued.
    const bool changed = FScript->Changed();
    if (APage == TPageId::Script)
        RefreshScriptEditor();
    else if (APage == TPageId::Code)
        RefreshCodeEditor();
    TEntryListView *list = ListOfPage(APage);
    if (list)
        list->Refresh();
    // Queued, so menus and states are rebuilt after this refresh and the caller's remaining steps
    // have run.
    PostUpdateActions();
    PostRebuildPageMenus();
    FScript->SetChanged(changed);
    // The script editor follows the first row's entry.
    if (list) {
        if (TInnoSectionListItem *first = list->FirstRowEntry(); first && first->Line() >= 0) {
            // The script's own line for the entry is preferred; the entry's stored line is the
            // fallback.
            const int line = FScript->LineFromScriptObj(first) >= 0 ? FScript->LineFromScriptObj(first) : first->Line();
            FSynEditInno->setCursorPosition(line, 0);
            // Three lines of context are kept above the entry's line.
            FSynEditInno->setFirstVisibleLine(qMax(0, line - 3));
        }
        UpdateActionStates();
    }
    if (APage == TPageId::Script) {
        // On the script page focus goes to the active tab's editor, which may be an include
        // editor.
        PostFocusEditor(ActiveSynEdit());
        // The script page's navigators were not kept up while another page was shown.
        FRebuildSections = true;
        FRebuildFunctions = true;
    } else if (APage == TPageId::Code) {
        PostFocusEditor(FSynEditPascal);
        FRebuildFunctions = true;
    }
}

// ---------------------------------------------------------------------------
// Posted work

void TfrmMain::PostUpdateActions()
{
    // Each post queues its own call; nothing merges repeated posts.
    QMetaObject::invokeMethod(this, &TfrmMain::UpdateActionStates, Qt::QueuedConnection);
}

void TfrmMain::PostRebuildPageMenus()
{
    QMetaObject::invokeMethod(this, &TfrmMain::RebuildPageMenus, Qt::QueuedConnection);
}

void TfrmMain::PostFocusEditor(QWidget *AControl)
{
    // A QPointer lets the queued call skip a control destroyed before it runs; hidden, disabled or
    // unfocusable controls are skipped too.
    QPointer<QWidget> control(AControl);
    QMetaObject::invokeMethod(
        this,
        [control] {
            if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
                control->setFocus();
        },
        Qt::QueuedConnection);
}

void TfrmMain::PostSelectStartupSection()
{
    QMetaObject::invokeMethod(this, &TfrmMain::SelectStartupSection, Qt::QueuedConnection);
}

void TfrmMain::PostIncludeChanged()
{
    // An include change only refreshes action states, after the current handler.
    QMetaObject::invokeMethod(this, &TfrmMain::UpdateActionStates, Qt::QueuedConnection);
}

void TfrmMain::RebuildPageMenus()
{
    // The menu bar's page menu lends the active page's items; submenus stay with the page.
    FMenuDynamic->clear();
    FMenuDynamic->addActions(PopupGrid()->actions());
    // The page menu's title follows the active page's caption.
    FMenuDynamic->setTitle(trMain(PageDef(ActivePage()).Caption));
}

void TfrmMain::SelectStartupSection()
{
    const QString wanted = FPreferences->StartupSection();
    // The preference is compared case-sensitively with each button's trimmed text; with no match
    // the current page stays.
    for (TNavButton *b : std::as_const(FBevelButtons))
        if (b->text().trimmed() == wanted) {
            SelectNavButton(b);
            return;
        }
}

void TfrmMain::GotoError(int ALine, int AColumn)
{
    // Errors are always in the main script, so the script page and its editor are shown first.
    SelectNavButton(FBevelButtons.first());
    EditorCommands::JumpToLine(FSynEditInno, qMax(1, ALine), qMax(1, ALine - 5), qMax(0, AColumn - 1));
}

void TfrmMain::SetOutputExe(const QStringList &AFiles)
{
    // Only the first output file is kept; an empty list clears it and the not-runnable reason is
    // worked out for the empty name.
    FOutputExeFilename = AFiles.isEmpty() ? QString() : AFiles.first();
    FOutputNotRunnable = SetupNotRunnableReason(FOutputExeFilename);
}

// ---------------------------------------------------------------------------
// Command states

void TfrmMain::UpdateClipboardActions()
{
    // A selection change refreshes only the three clipboard commands, not the whole set.
    for (TCommandId id : {TCommandId::actCut, TCommandId::actCopy, TCommandId::actPaste})
        FCommands->UpdateState(id);
}

void TfrmMain::UpdateActionStates()
{
    if (FUpdating > 0)
        return;
    FCommands->UpdateStates();
    QAction *relative = Action(TCommandId::actUseRelativePaths);
    // Checked only when the value, trimmed and lower-cased, is "true": " True " checks it, "yes"
    // does not.
    relative->setChecked(FScript->GetScriptValue(QStringLiteral("userelativepaths")).trimmed().toLower()
                         == QLatin1String("true"));
    UpdateStatusBar();
}

void TfrmMain::UpdateUndoRedo()
{
    FCommands->UpdateState(TCommandId::actUndo);
    FCommands->UpdateState(TCommandId::actRedo);
}

// ---------------------------------------------------------------------------
// Editor settings

void TfrmMain::ApplyEditorSettings(QsciScintilla *AEditor)
{
    // Behaviour: Alt-drag column selection and drag-and-drop editing are the component's
    // own; grouped undo is its typing behaviour.
    AEditor->setAutoIndent(false);
    AEditor->setTabIndents(true);
    AEditor->setBackspaceUnindents(true);
    AEditor->SendScintilla(QsciScintilla::SCI_SETENDATLASTLINE, 0L);      // scroll past the end
    // The horizontal scroll bar follows the widest line seen instead of a fixed width.
    AEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1L);
    AEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1L);
    // Alt during a drag switches to a column selection; multiple selections stay off.
    AEditor->SendScintilla(QsciScintilla::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1L);
    AEditor->SendScintilla(QsciScintilla::SCI_SETMULTIPLESELECTION, 0L);
    // The component measures every character of a line it lays out and by default
    // keeps only the caret line's layout: a megabyte line on screen was measured
    // again at every key stroke on any other line (bench/workspace/bench_longline).
    AEditor->SendScintilla(QsciScintilla::SCI_SETLAYOUTCACHE, (unsigned long)QsciScintilla::SC_CACHE_PAGE);
    // Enhanced Home/End: first to the text, then to the line's edge.
    AEditor->SendScintilla(QsciScintilla::SCI_ASSIGNCMDKEY, QsciScintilla::SCK_HOME, QsciScintilla::SCI_VCHOMEWRAP);
    AEditor->SendScintilla(QsciScintilla::SCI_ASSIGNCMDKEY, QsciScintilla::SCK_END, QsciScintilla::SCI_LINEENDWRAP);
    // Tabs are used for indentation unless the preference turns tabs into spaces.
    AEditor->setIndentationsUseTabs(!FPreferences->TabsToSpaces());

    const QColor background = TColorToQColor(FPreferences->InnoColorBackground(), palette());
    const QColor active = TColorToQColor(FPreferences->InnoColorActive(), palette());
    QFont font(FPreferences->FontName());
    // An unknown family, compared case-insensitively, falls back to the system's fixed-width font.
    if (!QFontDatabase::families().contains(FPreferences->FontName(), Qt::CaseInsensitive))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(FPreferences->FontSize());
    font.setStyleHint(QFont::TypeWriter);
    AEditor->setFont(font);
    // With a lexer the editor leaves its widget font alone; keep it telling the text font.
    AEditor->QWidget::setFont(font);
    AEditor->setMarginsFont(font);
    AttachTextHandlers(AEditor);
    // The margin's width follows the font just set.
    AEditor->setProperty("sarvelMarginDigits", 0);
    SizeLineNumberMargin(AEditor);
    // Only a TTextLexer gets the base font and background; an editor without one keeps only the
    // paper colour below.
    if (auto *lexer = qobject_cast<TTextLexer *>(AEditor->lexer())) {
        // The lexer paints every style's background, so it takes the editor's colour.
        lexer->SetBaseFont(font);
        lexer->SetBackground(background);
    }
    AEditor->setPaper(background);
    AEditor->setCaretLineVisible(true);
    AEditor->setCaretLineBackgroundColor(active);
    // Tab width and indentation width always take the same preference value.
    AEditor->setTabWidth(FPreferences->TabIndent());
    AEditor->setIndentationWidth(FPreferences->TabIndent());
    AEditor->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TfrmMain::ApplyEditorSettingsToAll()
{
    ApplyEditorSettings(FSynEditInno);
    ApplyEditorSettings(FSynEditPascal);
    for (int i = 0; i < FIncludes->Count(); ++i)
        ApplyEditorSettings(FIncludes->Items(i)->SynEdit());
}

void TfrmMain::LoadHighlighters()
{
    // "highlight_inno.ini" and "highlight_pas.ini" in the data folder; a missing file keeps
    // the built-in colours.
    QStringList errors;
    // Collects each distinct non-empty error once; a failure without an error text is not
    // reported.
    auto report = [&errors](bool AOk, const QString &AError) {
        if (!AOk && !AError.isEmpty() && !errors.contains(AError))
            errors.append(AError);
    };
    QString error;
    report(FInnoLexer->LoadSchemes(DataFolder(), &error), error);
    error.clear();
    report(FPascalLexer->LoadScheme(DataFolder(), &error), error);
    // Include editors' lexers reload their schemes too, but their failures are not collected.
    for (int i = 0; i < FIncludes->Count(); ++i)
        if (auto *lexer = qobject_cast<TInnoScriptLexer *>(FIncludes->Items(i)->SynEdit()->lexer()))
            lexer->LoadSchemes(DataFolder());
    // All collected errors appear in one warning, one per line.
    if (!errors.isEmpty() && !FCompileMode)
        FPrompts->Warning(this, errors.join(QStringLiteral("\r\n")));
}

void TfrmMain::ApplyListFontSize()
{
    for (TListPage *page : std::as_const(FListPages))
        page->ListView()->SetListFontSize(qMax(1, FPreferences->ListViewFontSize()));
}

void TfrmMain::ApplyTabPosition()
{
    // The host's layout is the QVBoxLayout built in CreateScriptPage.
    auto *layout = static_cast<QVBoxLayout *>(FScriptEditorHost->layout());
    // Removing first keeps the bar from being in the layout twice; index 0 places it above the
    // editor.
    layout->removeWidget(FTabsMain);
    if (FPreferences->TabsAboveScript()) {
        FTabsMain->setShape(QTabBar::RoundedNorth);
        layout->insertWidget(0, FTabsMain);
    } else {
        FTabsMain->setShape(QTabBar::RoundedSouth);
        layout->addWidget(FTabsMain);
    }
}

bool TfrmMain::IsEditorWidget(QWidget *AWidget) const
{
    // Walks up to the first Scintilla ancestor; it counts if it sits in this window or is one of
    // the two main editors.
    for (QWidget *w = AWidget; w; w = w->parentWidget())
        if (qobject_cast<QsciScintilla *>(w))
            return w->window() == this || w == FSynEditInno || w == FSynEditPascal;
    return false;
}

void TfrmMain::ZoomEditors(bool AUp)
{
    const int size = FPreferences->FontSize();
    // Each step changes the size by one point within 6 to 20: 20 zoomed up stays 20, 6 zoomed down
    // stays 6.
    FPreferences->SetFontSize(AUp ? qMin(20, size + 1) : qMax(6, size - 1));
    // The new size is saved at once, before all editors take it.
    if (!FPreferences->SavePreferences(SettingsFile()))
        FPrompts->Error(this, FPreferences->LastError());
    ApplyEditorSettingsToAll();
}

bool TfrmMain::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(AEvent);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            // The widget under the cursor is preferred over the watched object, which may be
            // another widget receiving the event.
            QWidget *under = QApplication::widgetAt(wheel->globalPosition().toPoint());
            if (!under)
                under = qobject_cast<QWidget *>(AWatched);
            if (under && IsEditorWidget(under)) {
                // A purely horizontal wheel does not zoom but is still consumed.
                if (wheel->angleDelta().y() != 0)
                    ZoomEditors(wheel->angleDelta().y() > 0);
                // Consuming the event keeps the editor from also scrolling.
                return true;
            }
        }
    } else if (AEvent->type() == QEvent::KeyPress) {
        // Covers key presses of any Scintilla widget in the application; when handled is set, the
        // event goes no further.
        if (auto *editor = qobject_cast<QsciScintilla *>(AWatched)) {
            bool handled = false;
            EditorKeyPressed(editor, static_cast<QKeyEvent *>(AEvent), handled);
            if (handled)
                return true;
        }
    } else if (AEvent->type() == QEvent::FocusOut && (AWatched == FSynEditPascal || AWatched == FSynEditPascal->viewport())) {
        CommitCodeEditor();
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// About box and web links

QString TfrmMain::WebSite() const
{
    return FPreferences->WebSite();
}

void TfrmMain::OpenWebLink(const QString &APath, const QString &AQuery)
{
    QUrl url(WebSite());
    // A site address without a scheme is reported rather than opened.
    if (!url.isValid() || url.scheme().isEmpty()) {
        ReportCommandFailure(trMain(QT_TRANSLATE_NOOP("TfrmMain", "网站地址“%1”无效。请在 settings.ini 的 web_site 中填写以 https:// 开头的地址。"))
                                 .arg(WebSite()));
        return;
    }
    if (!APath.isEmpty()) {
        // A site path "/base/" with "/x" gives "/base/x"; the trailing slash is dropped so no
        // double slash appears.
        QString path = url.path();
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        url.setPath(path + APath);
    }
    // The given query replaces any query the site address already had.
    if (!AQuery.isEmpty())
        url.setQuery(AQuery);
    if (!QDesktopServices::openUrl(url))
        ReportCommandFailure(trMain(QT_TRANSLATE_NOOP("TfrmMain", "无法打开网址 %1。\r\n\r\n请安装一个网页浏览器（或设置默认浏览器），或把网址复制到浏览器中打开。"))
                                 .arg(url.toString()));
}

void TfrmMain::ApplyAnsiCodePage()
{
    const QString name = FPreferences->AnsiCodepage().trimmed();
    // An empty setting keeps the current code page without a message; only a name that cannot be
    // set warns.
    if (name.isEmpty() || TInnoScript::SetAnsiCodePage(name.toLatin1()))
        return;
    if (!FCompileMode)
        FPrompts->Warning(this, trMain(QT_TRANSLATE_NOOP("TfrmMain", "settings.ini 中的代码页“%1”无法识别，将继续使用代码页 %2。"))
                                    .arg(name, QString::fromLatin1(TInnoScript::AnsiCodePage())));
}

void TfrmMain::ShowAbout()
{
    // Modal: returns once the box is closed.
    TfrmAbout about(WebSite(), this);
    about.exec();
}

// ---------------------------------------------------------------------------
// Entry lists

void TfrmMain::LocateEntry(TInnoSectionListItem *AEntry)
{
    if (AEntry) {
        const int index = FScript->LineFromScriptObj(AEntry) >= 0 ? FScript->LineFromScriptObj(AEntry) : AEntry->Line();
        if (index >= 0) {
            FSynEditInno->setCursorPosition(index, 0);
            // Ten lines of context are kept above, more than the three RefreshPage keeps.
            FSynEditInno->setFirstVisibleLine(qMax(0, index - 10));
        }
    }
    UpdateActionStates();
}

void TfrmMain::GetSelectedEntries(TEntryListView *AList, QList<TInnoSectionListItem *> &AEntries)
{
    // Cleared first, so a null list gives an empty selection.
    AEntries.clear();
    if (AList)
        AList->GetSelectedEntries(AEntries);
}

void TfrmMain::RefreshActiveSectionList()
{
    if (TEntryListView *list = ActiveListView()) {
        // Section lists are rebuilt from the script before the view reloads its rows.
        TEntryListModel::RefreshSectionLists(list->Page(), FScript.get());
        list->Reload();
    }
}
