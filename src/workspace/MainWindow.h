#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include "Commands.h"
#include "MainServices.h"
#include "Shell.h"
#include "TextSearch.h"
#include "WorkspaceTables.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QsciScintilla;
class QsciLexer;
class QListWidgetItem;
class TInnoScriptLexer;
class TPascalLexer;
class TRoutineLinkController;

class TInnoBaseServices;
class TInnoIncludeFile;
class TInnoIncludeFileList;
class TInnoPreferences;
class TInnoScript;
class TEntryListView;
class TListPage;
struct TNavigatorScanResult;
class TInnoSectionListItem;
struct TCompileWindowLinks;
class TNavBar;
class TNavButton;
class TUserPrompts;
class TScriptAssist;

// The main window: owns the document, the preferences and the open include files.
class TfrmMain : public QMainWindow, public IMainServices
{
    Q_OBJECT
public:
    // AArguments: the program's arguments without the program name.
    explicit TfrmMain(const QStringList &AArguments, QWidget *AParent = nullptr);
    ~TfrmMain() override;

    // IMainServices
    TInnoScript *Script() override { return FScript.get(); }
    TInnoPreferences *Preferences() override { return FPreferences.get(); }
    void ListCheckFunctions(TNamedLineList &AList) override;
    void ListCodeProcedures(TNamedLineList &AList) override;
    QStringList ScriptDirNames() override;

    TInnoScript *SelectedScript() const { return FScript.get(); }
    TInnoIncludeFileList *Includes() const { return FIncludes.get(); }
    // The editor the text commands act on, or nullptr on a list page.
    QsciScintilla *ActiveSynEdit() const;
    QsciScintilla *SynEditInno() const { return FSynEditInno; }
    QsciScintilla *SynEditPascal() const { return FSynEditPascal; }
    QTabBar *TabsMain() const { return FTabsMain; }
    TNavBar *NavBar() const { return FNavBar; }
    const QList<TNavButton *> &BevelButtons() const { return FBevelButtons; }
    TCommandSet *Commands() const { return FCommands; }
    QAction *Action(TCommandId AId) const { return FCommands->Action(AId); }
    // By object name ("actCompile"), for tests.
    QAction *Action(const QString &AName) const { return FCommands->Action(AName); }
    QMenu *MenuDynamic() const { return FMenuDynamic; }
    // The active page's menu, also its context menu.
    QMenu *PopupGrid() const;
    QMenu *MenuRecent() const { return FMenuRecent; }
    QMenu *PopupIncludes() const { return FPopupIncludes; }
    TInnoBaseServices *BaseServices() const { return FBaseServices; }
    QTimer *Timer1() const { return FTimer1; }
    QString StatusText(int APanel) const;
    TPageId ActivePage() const;
    TEntryListView *ListOfPage(TPageId APage) const;
    TListPage *ListPage(TPageId APage) const { return FListPages.value(int(APage)); }
    TListPage *ActiveListPage() const { return ListPage(ActivePage()); }
    bool IsCompileMode() const { return FCompileMode; }
    bool RebuildSectionsFlag() const { return FRebuildSections; }
    bool RebuildFunctionsFlag() const { return FRebuildFunctions; }
    QString OutputExeFilename() const { return FOutputExeFilename; }
    QListWidget *ListInnoSections() const { return FListInnoSections; }
    QListWidget *ListInnoCodeFunctions() const { return FListInnoCodeFunctions; }
    QListWidget *JvImageListBox1() const { return FJvImageListBox1; }
    TRoutineLinkController *RoutineLink() const { return FRoutineLink; }
    // The find and replace state shared by every editor for the program's run.
    TTextSearchState &SearchState() { return FSearchState; }

    // Questions and file dialogs; tests put their own answers here. Owned.
    void SetPrompts(std::unique_ptr<TUserPrompts> APrompts);
    TUserPrompts *Prompts() const { return FPrompts.get(); }
    // Runs the command-line build (wired by the build pipeline); the argument is
    // whether to run the setup program afterwards.
    void SetCommandLineBuild(std::function<void(bool)> ABuild) { FCommandLineBuild = std::move(ABuild); }

    // File locations in the data folder.
    static QString DataFolder();
    static QString SettingsFile();
    static QString FormsFile();
    QString WebSite() const;

    // Lifecycle (caption, status bar, updating counter).
    void UpdateCaption();
    void UpdateStatusBar();
    void BeginUpdating() { ++FUpdating; }
    void EndUpdating() { --FUpdating; }
    int Updating() const { return FUpdating; }

    // Commands and editor settings.
    void UpdateActionStates();
    void UpdateUndoRedo();
    void ApplyEditorSettings(QsciScintilla *AEditor);
    void ApplyEditorSettingsToAll();
    void LoadHighlighters();
    void ApplyListFontSize();
    void ApplyTabPosition();
    void ShowAbout();
    void OpenWebLink(const QString &APath, const QString &AQuery = QString());
    // One Ctrl+wheel step over an editor: up or down by one point within 6..20, saved at once.
    void ZoomEditors(bool AUp);

    // Pages and navigation.
    void SelectNavButton(TNavButton *AButton);
    void SelectNavTag(int ATag);
    void SelectPage(TPageId APage);
    void RefreshPage(TPageId APage);
    TEntryListView *ActiveListView() const;
    void GetSelectedEntries(TEntryListView *AList, QList<TInnoSectionListItem *> &AEntries);
    void RefreshActiveSectionList();
    // Puts the script editor's caret on an entry's line (a click on a list row).
    void LocateEntry(TInnoSectionListItem *AEntry);

    // The list pages' shared commands, on the active page's list.
    void DeleteSelectedEntries(TEntryListView *AList, bool AAsk);
    void MoveSelectedUp(TEntryListView *AList);
    void MoveSelectedDown(TEntryListView *AList);
    // Shows the script page with the caret on the first selected entry's line.
    void LocateSelectedEntry();
    void OpenSourceFolder();
    // The setup directives dialog: the [Setup] and [Sarvel_Settings] bodies to edit and the
    // page to open at (empty: the first); answers 1 for OK with the lists rewritten.
    using TSetupDialog = std::function<int(QWidget *AParent, QStringList &ASetup, QStringList &ASettings,
                                           const QString &APage)>;
    // Installs the dialog and binds the settings commands to it.
    void SetSetupDialog(TSetupDialog ADialog);
    // Edits [Setup] and [Sarvel_Settings] in the dialog at APage; on OK writes both back
    // without blank lines.
    void ShowSettingsPage(const QString &APage);

    // Documents and include files.
    bool QuerySaveChanges();
    QStringList ChangedFileNames() const;
    void OpenScript(const QString &AFileName);
    void NewScript(bool ASkipQuestion);
    void RebuildRecentMenu();
    void RecentFileClick(const QString &APath);
    void RebuildTabs(int AIncludeIndex);
    void OpenIncludeFile(const QString &APath);
    void IncludeMenuClick(QAction *AItem);
    bool ActiveIncludeChanged() const;
    QString ExpandIncludeConstants(const QString &APath) const;
    void RebuildIncludesMenu();
    // Handlers of the document commands.
    void DoOpen();
    void DoSave();
    void DoSaveAs();
    // Asks about the document and include files changed by other programs.
    void CheckExternalChanges();
    // Closing tab AIndex by its close button; answers whether the tab was closed.
    bool CloseTab(int AIndex);

    // Editors and document.
    void RefreshScriptEditor();
    void RefreshCodeEditor();
    void CommitCodeEditor();
    void ReloadScriptEditor();

    // Navigators, [Code] lookups and text commands on the active editor.
    // The routine headers of ALines (1-based lines).
    static void ListCodeRoutines(const QStringList &ALines, TNamedLineList &AList, bool AFunctions, bool AProcedures);
    void NavigatorItemClicked(QListWidget *ANavigator, QListWidgetItem *AItem);
    void ShowSearchDialog(QsciScintilla *AEditor, bool AReplace);
    void ToggleCommentInEditor(QsciScintilla *AEditor);
    // The comment prefix of a 1-based line of AEditor.
    QString CommentPrefix(QsciScintilla *AEditor, int ALine1) const;

    // Posted work (queued invocations).
    void PostUpdateActions();
    void PostRebuildPageMenus();
    void PostFocusEditor(QWidget *AControl);
    void PostSelectStartupSection();
    void PostIncludeChanged();
    // Handlers of the posted work.
    void RebuildPageMenus();
    void SelectStartupSection();
    void GotoError(int ALine, int AColumn);
    void SetOutputExe(const QStringList &AFiles);

    // Build commands.
    int CompileScript(bool ACloseOnComplete);
    void RunSetup();
    void OpenInInnoSetup();
    void OpenInnoSetup();
    void RunWizard();
    // Opens a help file of the compiler; says why when it cannot.
    void OpenHelpFile(const QString &AFile);
    // The preferences' compiler folder with a trailing separator.
    QString CompilerFolder() const;

    // The update check (MainUpdate.cpp).
    void ConnectUpdateCommands();
    void CheckForUpdate();

    // Clipboard, drops, imports and code experts (MainClipboard.cpp, MainImports.cpp,
    // MainExperts.cpp).
    void ConnectClipboardCommands();
    void ConnectImportCommands();
    void ConnectExpertCommands();
    QList<TInnoSectionListItem *> CopySelectedEntries(TEntryListView *AList);
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    // Files and folders dropped on the Files list; answers whether anything was added
    // (nothing when a folder walk was cancelled).
    bool dropFilesDrop(const QStringList &APaths);
    // .reg files dropped on the Registry list or the script editor; false when one could not be read.
    bool dropRegDrop(const QStringList &AFiles);
    void InsertFiles();
    void ImportIniFromFile();
    void CreateInternetShortcutEntries();
    void ConvertSelectedSources(bool AAbsolute);
    void VerifySourceFiles();
    void RunMsgBoxExpert();
    // Types AText into AEditor visibly (line breaks are CRs; each new line is indented like
    // the one above); afterwards the span from the first "<" to the next ">" is selected.
    void TypeText(QsciScintilla *AEditor, const QString &AText);

    // Preferences, sign tools and the script's encoding (MainPreferences.cpp).
    enum class TPreferencesApply { Everything, Editors, Nothing };
    void ConnectPreferencesCommands();
    // Shows the preferences dialog at APage; after OK saves and applies what AApply names.
    // Answers 1 for OK, 2 for Cancel.
    int ShowPreferences(const QString &APage, TPreferencesApply AApply);
    // Reads the script again in a code page the user chooses (asking about changes first).
    void ReopenWithEncoding();
    // The encoding the script was read in, for the status bar.
    QString ScriptEncodingText() const;

    // Live checking, problems list, completion, hints, folding, find in files (MainAssist.cpp).
    void ConnectAssistCommands();
    TScriptAssist *Assist() const { return FAssist; }

Q_SIGNALS:
    // Emitted at the end of the first showing.
    void firstShown();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    QWidget *CreateTextPage(const TPageDef &ADef);
    QWidget *CreateScriptPage(QWidget *AParent);
    QWidget *CreateCodePage(QWidget *AParent);
    void CreateStatusBar();
    void FillMenu(QMenu *AMenu, const TMenuLayout &ALayout);
    void FillMenuMarker(QMenu *AMenu, const QString &AMarker);
    QMenu *CreateSetupPagesMenu(QWidget *AParent);
    // Each room binds its own commands, with their enabled states beside them.
    void ConnectWindowCommands();
    void ConnectListCommands();
    void ConnectEditorCommands();
    // Shows a new-entry editor and adds what it made to the document on OK.
    void AddNewEntries(TListPage *APage, int (*AShow)(QWidget *, QList<TInnoSectionListItem *> &));
    void MoveSelected(TEntryListView *AList, bool AUp);
    void ConnectDocumentCommands();
    void ConnectBuildCommands();
    TCompileWindowLinks CompileLinks();
    void DoShow();
    void TimerTick();
    // Scans the active editor's lines for the navigators off the user-interface thread.
    void StartNavigatorScan();
    void NavigatorScanDone();
    void RestorePlacement();
    // Sizes the window to AWanted within the screen's free area, and moves it onto it.
    void FitToScreen(const QSize &AWanted);
    // Sizes the line-number margin to the editor's line count.
    void SizeLineNumberMargin(QsciScintilla *AEditor);
    void SavePlacement();
    void ScriptEditorChanged();
    void ScriptEditorModified(int APosition, int ALinesAdded);
    void ScriptEditorChangeDone();
    void CodeEditorChanged();
    void TabSelected(int AIndex);
    void ReloadDocument();
    // ACodePage: read a file without a byte-order mark in it (empty: detected).
    bool LoadDocument(const QString &AFileName, const QByteArray &ACodePage = {});
    // Saves every open include the user changed (the others are not rewritten);
    // false on a failure (AError set) or when the user declined to overwrite one
    // (AError empty).
    bool SaveIncludes(QString *AError);
    // Saves one include after the same questions; false as SaveIncludes.
    bool SaveInclude(TInnoIncludeFile *AInclude, QString *AError);
    bool SaveDocumentTo(const QString &AFileName);
    // Asked before a file is written over that another program changed since it
    // was read: 1 overwrite it, 0 reload it (the edits made here are dropped),
    // -1 cancel.
    int AskOverwriteChanged(const QString &AFileName);
    bool ConfirmOverwriteLossy(const QString &AFileName);
    void EditorKeyPressed(QsciScintilla *AEditor, QKeyEvent *AEvent, bool &AHandled);
    void UpdateClipboardActions();
    void ConnectTextCommands();
    void AttachTextHandlers(QsciScintilla *AEditor);
    void EditorCharAdded(QsciScintilla *AEditor, int ACharacter);
    // The [Code] body as the code editor shows it (leading blank lines removed).
    QStringList CodeLines() const;
    void ShowNotYetAvailable();
    void SetEditorsVisibleForTab(int AIndex);
    QsciScintilla *CreateEditor(QWidget *AParent, const QString &AName);
    void ApplicationActivated();
    void ApplyAnsiCodePage();
    void ReportError(const QString &AText);
    // Tells the user why a command could not do its job and what would make it work.
    void ReportCommandFailure(const QString &AText);
    // The compiler's IDE in the compiler folder; false (said) when it is not there.
    bool FindCompilerIde(QString &AIde);
    void ReportStart(const Platform::RunResult &AResult);
    bool IsEditorWidget(QWidget *AWidget) const;

    // Fields, in the order the window keeps them.
    std::unique_ptr<TInnoScript> FScript;
    QString FCodeLink;
    QList<TNavButton *> FBevelButtons;
    int FUpdating = 0;
    bool FRebuildFunctions = true;
    bool FRebuildSections = true;
    // Holds SearchFromCaret: whether the next search starts at the caret.
    TTextSearchState FSearchState;
    std::unique_ptr<TInnoPreferences> FPreferences;
    std::unique_ptr<TInnoIncludeFileList> FIncludes;
    QString FOutputExeFilename;
    // Why FOutputExeFilename cannot be run (an install plan), empty when it can.
    QString FOutputNotRunnable;

    QStringList FArguments;
    std::unique_ptr<TUserPrompts> FPrompts;
    std::function<void(bool)> FCommandLineBuild;
    TInnoBaseServices *FBaseServices = nullptr;
    TCommandSet *FCommands = nullptr;
    TNavBar *FNavBar = nullptr;
    QStackedWidget *FPageControl = nullptr;
    QList<QWidget *> FPages;
    QHash<int, TListPage *> FListPages;
    // The page menus, one per page in page order, built once.
    QList<QMenu *> FPageMenus;
    QsciScintilla *FSynEditInno = nullptr;
    QsciScintilla *FSynEditPascal = nullptr;
    TPascalLexer *FPascalLexer = nullptr;
    TInnoScriptLexer *FInnoLexer = nullptr;
    TRoutineLinkController *FRoutineLink = nullptr;
    QWidget *FScriptEditorHost = nullptr;
    QTabBar *FTabsMain = nullptr;
    QListWidget *FListInnoSections = nullptr;
    QListWidget *FListInnoCodeFunctions = nullptr;
    QListWidget *FJvImageListBox1 = nullptr;
    QSplitter *FScriptSplitter = nullptr;
    QSplitter *FSectionsFunctionsSplitter = nullptr;
    QSplitter *FCodeSplitter = nullptr;
    QSplitter *FMainSplitter = nullptr;
    QMenu *FMenuDynamic = nullptr;
    QMenu *FMenuRecent = nullptr;
    QMenu *FPopupIncludes = nullptr;
    QList<QLabel *> FStatusPanels;
    QTimer *FTimer1 = nullptr;
    using TNavigatorScanResultPtr = std::shared_ptr<const TNavigatorScanResult>;
    QFutureWatcher<TNavigatorScanResultPtr> *FNavigatorScan = nullptr;
    bool FFirstShown = false;
    bool FCompileMode = false;
    bool FPlacementActive = true;
    bool FEndWithoutSaving = false;
    bool FCheckingExternal = false;
    bool FClosingTab = false;
    bool FInnoToolsFound = false;
    TSetupDialog FSetupDialog;
    TScriptAssist *FAssist = nullptr;
};
