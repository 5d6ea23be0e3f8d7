// The main window's text editing: lexers, the navigators and their clicks, the [Code]
// lookups of the entry editors, routine links, key handling and the text commands.

#include "MainWindow.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"
#include "IncludeFile.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "InnoScriptLexer.h"
#include "PascalLexer.h"
#include "RoutineLink.h"
#include "TextSearch.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int CLineRole = Qt::UserRole;
constexpr int CImageRole = Qt::UserRole + 1;

// Fills a navigator with items, keeping its scroll position; answers nothing.
void FillNavigator(QListWidget *ANavigator, const TNavigatorItems &AItems, const QIcon &AIcon)
{
    const int top = ANavigator->verticalScrollBar()->value();
    ANavigator->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(ANavigator);
        // Reuse the existing rows: a rebuild after each pause in typing stays cheap.
        while (ANavigator->count() > AItems.size())
            delete ANavigator->takeItem(ANavigator->count() - 1);
        for (int i = 0; i < AItems.size(); ++i) {
            QListWidgetItem *item = ANavigator->item(i);
            if (!item) {
                item = new QListWidgetItem(AIcon, QString(), ANavigator);
            }
            const TNavigatorItem &n = AItems.at(i);
            if (item->text() != n.Text)
                item->setText(n.Text);
            item->setData(CLineRole, n.Line);
            item->setData(CImageRole, n.ImageIndex);
        }
    }
    ANavigator->verticalScrollBar()->setValue(top);
    ANavigator->setUpdatesEnabled(true);
}

void SelectNavigatorRow(QListWidget *ANavigator, int ARow)
{
    const QSignalBlocker block(ANavigator);
    if (ARow >= 0 && ARow < ANavigator->count()) {
        ANavigator->setCurrentRow(ARow);
    } else {
        ANavigator->clearSelection();
        ANavigator->setCurrentItem(nullptr);
    }
}

// Whether the 0-based ALine of an editor holding a whole script lies in the body of its
// [Code] section (looked up in the editor's own lines).
bool EditorLineInCode(const QsciScintilla *AEditor, int ALine)
{
    static const QRegularExpression codeStart(TInnoScriptLexer::CodeStartExpression());
    for (int line = ALine - 1; line >= 0; --line) {
        const QString text = EditorCommands::LineText(AEditor, line);
        if (CodeNavigation::IsSectionHeader(text))
            return codeStart.match(text).hasMatch();
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Handlers of the editors

void TfrmMain::AttachTextHandlers(QsciScintilla *AEditor)
{
    if (!AEditor || AEditor->property("sarvelTextHandlers").toBool())
        return;
    AEditor->setProperty("sarvelTextHandlers", true);
    if (AEditor == FSynEditPascal) {
        FPascalLexer = new TPascalLexer(AEditor);
        AEditor->setLexer(FPascalLexer);
        FRoutineLink = new TRoutineLinkController(AEditor, [this] {
            QStringList texts;
            texts.reserve(FJvImageListBox1->count());
            for (int i = 0; i < FJvImageListBox1->count(); ++i)
                texts.append(FJvImageListBox1->item(i)->text());
            return texts;
        });
        connect(FRoutineLink, &TRoutineLinkController::jumped, this, [this] { UpdateStatusBar(); });
    } else {
        auto *lexer = new TInnoScriptLexer(AEditor);
        if (AEditor == FSynEditInno) {
            FInnoLexer = lexer;
        } else if (FInnoLexer) {
            // An include editor starts with the script editor's colours.
            lexer->SetScheme(FInnoLexer->Scheme());
            lexer->SetPascalScheme(FInnoLexer->PascalScheme());
        }
        AEditor->setLexer(lexer);
    }
    connect(AEditor, &QsciScintillaBase::SCN_CHARADDED, this,
            [this, AEditor](int ACharacter) { EditorCharAdded(AEditor, ACharacter); });
    connect(AEditor, &QsciScintilla::linesChanged, this, [this, AEditor] { SizeLineNumberMargin(AEditor); });
    // The window's commands keep their keys while an editor has the focus.
    TCommandSet::RemoveCollidingEditorKeys(AEditor);
}

void TfrmMain::SizeLineNumberMargin(QsciScintilla *AEditor)
{
    // Room for the largest line number plus one digit, at least five digits.
    const int digits = qMax(5, int(QString::number(qMax(1, AEditor->lines())).size()) + 1);
    if (AEditor->property("sarvelMarginDigits").toInt() == digits)
        return;
    AEditor->setProperty("sarvelMarginDigits", digits);
    AEditor->setMarginWidth(0, QString(digits, QLatin1Char('0')));
}

void TfrmMain::EditorKeyPressed(QsciScintilla *AEditor, QKeyEvent *AEvent, bool &AHandled)
{
    // Only the window's own editors (the script, code and include editors).
    if (!AEditor->property("sarvelTextHandlers").toBool())
        return;
    // Before the editor: it binds Ctrl+"/" to a cursor movement of its own.
    if (EditorCommands::IsCommentKey(AEvent)) {
        ToggleCommentInEditor(AEditor);
        AHandled = true;
        return;
    }
    if (EditorCommands::IsCtrlEnterKey(AEvent)) {
        // Ctrl+Enter on an #include line of the script opens the file.
        FCommands->UpdateState(TCommandId::actOpenInclude);
        if (AEditor == FSynEditInno && Action(TCommandId::actOpenInclude)->isEnabled())
            Action(TCommandId::actOpenInclude)->trigger();
        AHandled = true;
    }
}

void TfrmMain::EditorCharAdded(QsciScintilla *AEditor, int ACharacter)
{
    if (!EditorCommands::IsLineBreakAdded(AEditor, ACharacter))
        return;
    int line = 0, index = 0;
    AEditor->getCursorPosition(&line, &index);
    bool inCode = AEditor == FSynEditPascal;
    if (AEditor == FSynEditInno)
        inCode = FScript->LineInSection(line + 1, QStringLiteral("[code]"));
    else if (!inCode)
        inCode = EditorLineInCode(AEditor, line);
    if (inCode)
        EditorCommands::IndentNewLine(AEditor);
    UpdateUndoRedo();
    UpdateStatusBar();
}

QString TfrmMain::CommentPrefix(QsciScintilla *AEditor, int ALine1) const
{
    if (AEditor == FSynEditInno && !FScript->LineInSection(ALine1, QStringLiteral("[code]")))
        return QStringLiteral(";");
    return QStringLiteral("//");
}

void TfrmMain::ToggleCommentInEditor(QsciScintilla *AEditor)
{
    if (!AEditor)
        return;
    // The prefixes are taken before any line changes: commenting a section header
    // changes which lines the document counts as [Code].
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    AEditor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    if (lineFrom < 0) {
        AEditor->getCursorPosition(&lineFrom, &indexFrom);
        lineTo = lineFrom;
    }
    QHash<int, QString> prefixes;
    for (int line = lineFrom; line <= lineTo; ++line)
        prefixes.insert(line + 1, CommentPrefix(AEditor, line + 1));
    EditorCommands::ToggleComment(AEditor, [this, AEditor, &prefixes](int ALine1) {
        const auto it = prefixes.constFind(ALine1);
        return it != prefixes.constEnd() ? *it : CommentPrefix(AEditor, ALine1);
    });
    UpdateActionStates();
}

// ---------------------------------------------------------------------------
// Navigators

// What one scan of an editor's lines found for the navigators.
struct TNavigatorScanResult
{
    QsciScintilla *Editor = nullptr;
    bool Sections = false;
    TNavigatorItems SectionItems;
    int SectionIndex = -1;
    bool Routines = false;
    TNavigatorItems RoutineItems;
};

void TfrmMain::StartNavigatorScan()
{
    // One scan at a time; changes made meanwhile set the flags again for the next tick.
    if (FNavigatorScan && FNavigatorScan->isRunning())
        return;
    QsciScintilla *editor = ActiveSynEdit();
    if (!editor)
        return;
    // The sections navigator belongs to the script page: the code editor holds no sections.
    const bool sections = FRebuildSections && ActivePage() == TPageId::Script;
    const bool routines = FRebuildFunctions;
    if (!sections && !routines)
        return;
    if (sections)
        FRebuildSections = false;
    if (routines)
        FRebuildFunctions = false;
    // The script editor's lines are the document's (kept in step at every change);
    // copying them is cheap, scanning them is not and happens off the user-interface thread.
    const QStringList lines = editor == FSynEditInno ? FScript->Script().ToStringList() : EditorCommands::Lines(editor);
    int caret = 0, index = 0;
    editor->getCursorPosition(&caret, &index);
    if (!FNavigatorScan) {
        FNavigatorScan = new QFutureWatcher<TNavigatorScanResultPtr>(this);
        connect(FNavigatorScan, &QFutureWatcher<TNavigatorScanResultPtr>::finished, this, &TfrmMain::NavigatorScanDone);
    }
    FNavigatorScan->setFuture(QtConcurrent::run([editor, lines, caret, sections, routines] {
        auto result = std::make_shared<TNavigatorScanResult>();
        result->Editor = editor;
        result->Sections = sections;
        if (sections) {
            result->SectionItems = CodeNavigation::SectionItems(lines);
            result->SectionIndex = CodeNavigation::SectionItemIndex(lines, caret + 1);
        }
        result->Routines = routines;
        if (routines) {
            TCodeRoutineList found;
            CodeNavigation::ListCodeRoutines(lines, found, true, true);
            result->RoutineItems = CodeNavigation::RoutineItems(found);
        }
        return TNavigatorScanResultPtr(std::move(result));
    }));
}

void TfrmMain::NavigatorScanDone()
{
    const TNavigatorScanResultPtr result = FNavigatorScan->result();
    // A scan of an editor that is no longer shown is stale: its lists are rebuilt later.
    if (!result || result->Editor != ActiveSynEdit()) {
        FRebuildSections = true;
        FRebuildFunctions = true;
        return;
    }
    if (result->Sections) {
        FillNavigator(FListInnoSections, result->SectionItems, style()->standardIcon(QStyle::SP_DirIcon));
        SelectNavigatorRow(FListInnoSections, result->SectionIndex);
    }
    if (result->Routines) {
        QListWidget *navigator = result->Editor == FSynEditPascal ? FJvImageListBox1 : FListInnoCodeFunctions;
        const int selected = navigator->currentRow();
        FillNavigator(navigator, result->RoutineItems, style()->standardIcon(QStyle::SP_FileIcon));
        SelectNavigatorRow(navigator, selected);
    }
}

void TfrmMain::NavigatorItemClicked(QListWidget *ANavigator, QListWidgetItem *AItem)
{
    if (!AItem)
        return;
    const int line = AItem->data(CLineRole).toInt();
    QsciScintilla *editor = ANavigator == FJvImageListBox1 ? FSynEditPascal : ActiveSynEdit();
    if (!editor || line < 1)
        return;
    EditorCommands::JumpFromNavigator(editor, line);
    UpdateStatusBar();
    if (ANavigator == FListInnoSections)
        return;
    if (ANavigator == FListInnoCodeFunctions) {
        const int section = editor == FSynEditInno
                                ? FScript->SectionIndexOfLine(line)
                                : CodeNavigation::SectionItemIndex(EditorCommands::Lines(editor), line);
        SelectNavigatorRow(FListInnoSections, section);
    }
    if (editor->isVisible() && editor->isEnabled())
        editor->setFocus();
}

// ---------------------------------------------------------------------------
// The [Code] lookups

void TfrmMain::ListCodeRoutines(const QStringList &ALines, TNamedLineList &AList, bool AFunctions, bool AProcedures)
{
    TCodeRoutineList routines;
    CodeNavigation::ListCodeRoutines(ALines, routines, AFunctions, AProcedures);
    AList.clear();
    for (const TCodeRoutine &r : std::as_const(routines))
        AList.append(TNamedLine{r.Name, r.Line});
}

QStringList TfrmMain::CodeLines() const
{
    // While the code page is shown its editor is the newer text; elsewhere the document
    // is (the script editor may have changed [Code] since the code editor was filled).
    if (ActivePage() == TPageId::Code)
        return EditorCommands::Lines(FSynEditPascal);
    QStringList body;
    FScript->SectionStrings(QStringLiteral("[code]"), body);
    TInnoScript::RemoveBlankLines(body, true);
    return body;
}

void TfrmMain::ListCheckFunctions(TNamedLineList &AList)
{
    TCodeRoutineList functions;
    CodeNavigation::ListCheckFunctions(CodeLines(), functions);
    AList.clear();
    for (const TCodeRoutine &r : std::as_const(functions))
        AList.append(TNamedLine{r.Name, r.Line});
}

void TfrmMain::ListCodeProcedures(TNamedLineList &AList)
{
    ListCodeRoutines(CodeLines(), AList, false, true);
}

// ---------------------------------------------------------------------------
// Text commands

void TfrmMain::ShowSearchDialog(QsciScintilla *AEditor, bool AReplace)
{
    if (!AEditor)
        return;
    TextSearch::ShowSearchDialog(AEditor, AReplace, FSearchState, this);
    UpdateStatusBar();
}

void TfrmMain::ConnectTextCommands()
{
    AttachTextHandlers(FSynEditInno);
    AttachTextHandlers(FSynEditPascal);

    using enum TCommandId;
    TCommandSet &c = *FCommands;
    // The text commands act on the editor of the active page (or tab). The document
    // follows every change of an editor through its one link (LinkEditorToDocument),
    // so these only act on the editor.
    const auto onEditor = [this](const std::function<void(QsciScintilla *)> &AOperation) {
        return [this, AOperation] {
            if (QsciScintilla *editor = ActiveSynEdit())
                AOperation(editor);
            UpdateActionStates();
        };
    };
    const auto hasEditor = [this] { return ActiveSynEdit() != nullptr; };
    c.Bind(actUndo, onEditor([](QsciScintilla *AEditor) { AEditor->undo(); }), [this] {
        QsciScintilla *editor = ActiveSynEdit();
        return editor && editor->isUndoAvailable();
    });
    c.Bind(actRedo, onEditor([](QsciScintilla *AEditor) { AEditor->redo(); }), [this] {
        QsciScintilla *editor = ActiveSynEdit();
        return editor && editor->isRedoAvailable();
    });
    // Cut, copy and paste act on the editor or the list: ConnectClipboardCommands.

    c.Bind(actFind, [this] { ShowSearchDialog(ActiveSynEdit(), false); }, hasEditor);
    c.Bind(actReplace, [this] { ShowSearchDialog(ActiveSynEdit(), true); }, hasEditor);
    c.Bind(actFindNext, onEditor([this](QsciScintilla *AEditor) { TextSearch::FindNext(AEditor, FSearchState); }),
           hasEditor);
    c.Bind(actGotoLine, onEditor([this](QsciScintilla *AEditor) { EditorCommands::GoToLine(AEditor, this); }),
           hasEditor);
    c.Bind(actInsertGuid, onEditor([](QsciScintilla *AEditor) { EditorCommands::InsertGuid(AEditor); }), hasEditor);
    const auto onCodePage = [this] { return ActivePage() == TPageId::Code; };
    c.Bind(actBlockIndent, [this] { EditorCommands::BlockIndent(FSynEditPascal, FPreferences->TabIndent()); },
           onCodePage);
    c.Bind(actBlockUnindent, [this] { EditorCommands::BlockUnindent(FSynEditPascal, FPreferences->TabIndent()); },
           onCodePage);
    c.Bind(actComment, [this] { ToggleCommentInEditor(ActiveSynEdit()); }, hasEditor);

    for (QListWidget *navigator : {FListInnoSections, FListInnoCodeFunctions, FJvImageListBox1}) {
        navigator->setIconSize(QSize(16, 16));
        navigator->setUniformItemSizes(true);
        connect(navigator, &QListWidget::itemClicked, this,
                [this, navigator](QListWidgetItem *AItem) { NavigatorItemClicked(navigator, AItem); });
    }
}
