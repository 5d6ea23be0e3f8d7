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
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>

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
        QAction *open = Action(QStringLiteral("actOpenInclude"));
        if (AEditor == FSynEditInno) {
            int line = 0, index = 0;
            AEditor->getCursorPosition(&line, &index);
            open->setEnabled(!FScript->IncludesFileFromLine(line + 1).isEmpty());
        }
        if (open->isEnabled() && AEditor != FSynEditPascal)
            open->trigger();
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

void TfrmMain::RebuildSectionsNavigator()
{
    // The sections navigator belongs to the script page: on the code page its editor
    // would be the code editor, whose lines hold no sections.
    QsciScintilla *editor = ActivePage() == TPageId::Script ? ActiveSynEdit() : nullptr;
    if (!editor)
        return;
    const QStringList lines = EditorCommands::Lines(editor);
    FillNavigator(FListInnoSections, CodeNavigation::SectionItems(lines), style()->standardIcon(QStyle::SP_DirIcon));
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    SelectNavigatorRow(FListInnoSections, CodeNavigation::SectionItemIndex(lines, line + 1));
    FRebuildSections = false;
}

void TfrmMain::RebuildRoutinesNavigator(QsciScintilla *AEditor, QListWidget *ANavigator)
{
    if (!AEditor || !ANavigator)
        return;
    TCodeRoutineList routines;
    CodeNavigation::ListCodeRoutines(EditorCommands::Lines(AEditor), routines, true, true);
    const int selected = ANavigator->currentRow();
    FillNavigator(ANavigator, CodeNavigation::RoutineItems(routines), style()->standardIcon(QStyle::SP_FileIcon));
    SelectNavigatorRow(ANavigator, selected);
    FRebuildFunctions = false;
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

    auto on = [this](const char *AName, auto AHandler) {
        QAction *a = Action(QString::fromLatin1(AName));
        a->setProperty("pendingHandler", false);
        connect(a, &QAction::triggered, this, AHandler);
    };
    on("actFind", [this] { ShowSearchDialog(ActiveSynEdit(), false); });
    on("actReplace", [this] { ShowSearchDialog(ActiveSynEdit(), true); });
    on("actFindNext", [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            TextSearch::FindNext(editor, FSearchState);
    });
    on("actGotoLine", [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            EditorCommands::GoToLine(editor, this);
    });
    on("actInsertGuid", [this] {
        if (QsciScintilla *editor = ActiveSynEdit())
            EditorCommands::InsertGuid(editor);
    });
    on("actBlockIndent", [this] {
        if (ActivePage() == TPageId::Code)
            EditorCommands::BlockIndent(FSynEditPascal, FPreferences->TabIndent());
    });
    on("actBlockUnindent", [this] {
        if (ActivePage() == TPageId::Code)
            EditorCommands::BlockUnindent(FSynEditPascal, FPreferences->TabIndent());
    });
    on("actComment", [this] { ToggleCommentInEditor(ActiveSynEdit()); });

    for (QListWidget *navigator : {FListInnoSections, FListInnoCodeFunctions, FJvImageListBox1}) {
        navigator->setIconSize(QSize(16, 16));
        navigator->setUniformItemSizes(true);
        connect(navigator, &QListWidget::itemClicked, this,
                [this, navigator](QListWidgetItem *AItem) { NavigatorItemClicked(navigator, AItem); });
    }
}
