// The main window's writing aids: live checking and the problems list under the
// script editor, hover texts, completion, folding and find in files.

#include "MainWindow.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"
#include "FindInFiles.h"
#include "Folding.h"
#include "IncludeFile.h"
#include "IncludePathEvaluator.h"
#include "TextSearch.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LiveCheck.h"
#include "LiveCheckBackend.h"
#include "LocalFiles.h"
#include "PlainText.h"
#include "ProblemsList.h"
#include "ScriptAssist.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QMutex>
#include <QToolTip>
#include <QTreeWidget>

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace {

// The compiler folder as the preferences name it, read by the worker.
struct TSharedFolder
{
    // Guards Folder, because Set is called from the live checker's source callback on the GUI
    // thread, while Get is called from inside the checker, which the struct's comment places on
    // the worker.
    QMutex Lock;
    QString Folder;
    void Set(const QString &AFolder)
    {
        QMutexLocker lock(&Lock);
        Folder = AFolder;
    }
    QString Get()
    {
        QMutexLocker lock(&Lock);
        return Folder;
    }
};

} // namespace

// Wires one live checker, the problems list, the find-in-files panel and the routine scan to the
// script editor. AttachEditor then gives both the script editor and the [Code] editor the hover,
// completion and routine-timer hooks.
TScriptAssist::TScriptAssist(TfrmMain *AMain) : QObject(AMain), FMain(AMain)
{
    setObjectName(QStringLiteral("scriptAssist"));
    QsciScintilla *editor = AMain->SynEditInno();

    // Both lambdas below hold the shared pointer, so the folder lives as long as either of them
    // does. The source callback writes it and the checker reads it.
    auto compilerFolder = std::make_shared<TSharedFolder>();
    FLiveChecker = new TLiveChecker(MakeCompilerLiveChecker([compilerFolder] { return compilerFolder->Get(); }), this);
    // The second callback answers the script's folder, or an empty string while the script is
    // untitled.
    FLiveChecker->SetSource([editor] { return editor->text(); },
                            [AMain, compilerFolder] {
                                // The folder is refreshed each time the source is read, so a
                                // compiler folder changed in the preferences applies to the next
                                // check.
                                compilerFolder->Set(AMain->Preferences()->CompilerDir());
                                const QString file = AMain->Script()->Filename();
                                return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
                            });
    // Only the starting state; ScriptTextChanged reads the preference again on every change.
    FLiveChecker->SetEnabled(AMain->Preferences()->LiveCheck());
    connect(FLiveChecker, &TLiveChecker::problemsChanged, this, &TScriptAssist::ProblemsChanged);

    // Under the script editor, above the file tabs; include editors go between.
    FProblemsList = new TProblemsList(editor->parentWidget());
    FProblemsList->setMaximumHeight(160);
    FProblemsList->setVisible(false);
    // Inserted just after the editor in its box layout. If the parent's layout is not a
    // QBoxLayout, nothing is inserted.
    if (auto *layout = qobject_cast<QBoxLayout *>(editor->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(editor) + 1, FProblemsList);
    connect(FProblemsList, &TProblemsList::problemActivated, this, &TScriptAssist::ProblemActivated);

    FFindPanel = new TFindInFilesPanel(editor->parentWidget());
    FFindPanel->setMaximumHeight(220);
    FFindPanel->setVisible(false);
    // Placed after the problems list, so the order is editor, problems list, find panel.
    if (auto *layout = qobject_cast<QBoxLayout *>(editor->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(FProblemsList) + 1, FFindPanel);
    // Given a callback rather than a list, so the files and their edited lines are gathered when a
    // search runs.
    FFindPanel->SetFiles([this] { return SearchFiles(); });
    connect(FFindPanel, &TFindInFilesPanel::matchActivated, this, &TScriptAssist::OpenMatch);

    // AttachEditor restarts this single-shot timer on every text change, so routines are rescanned
    // only once typing has paused for 300 ms.
    FRoutineTimer = new QTimer(this);
    FRoutineTimer->setSingleShot(true);
    FRoutineTimer->setInterval(300);
    connect(FRoutineTimer, &QTimer::timeout, this, &TScriptAssist::ScanRoutines);

    ProblemMarks::Prepare(editor);
    connect(editor, &QsciScintilla::textChanged, this, &TScriptAssist::ScriptTextChanged);
    Folding::Prepare(editor);
    // Every modification widens the range of lines that TextModified collects for refolding.
    connect(editor, &QsciScintilla::SCN_MODIFIED, this,
            [this](int APosition, int AType, const char *, int, int ALinesAdded) { TextModified(APosition, AType, ALinesAdded); });
    AttachEditor(editor);
    AttachEditor(AMain->SynEditPascal());
}

void TScriptAssist::TextModified(int APosition, int AType, int ALinesAdded)
{
    // Other modification kinds, such as style or marker changes, do not move fold levels.
    if (!(AType & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT)))
        return;
    const int line = int(FMain->SynEditInno()->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, APosition));
    const bool idle = FFoldFrom < 0;
    FFoldFrom = idle ? line : qMin(FFoldFrom, line);
    // A deletion's negative line count is clamped to 0, so only inserted lines extend the range
    // downward.
    FFoldTo = qMax(idle ? line : FFoldTo, line + qMax(0, ALinesAdded));
    // Not inside the modification: Scintilla is still changing the text.
    if (idle)
        QTimer::singleShot(0, this, &TScriptAssist::FlushFolding);
}

// Refolds the pending range once and marks it empty again. SectionOf also calls it, so fold levels
// are current before they are read.
void TScriptAssist::FlushFolding() const
{
    if (FFoldFrom < 0)
        return;
    Folding::Refold(FMain->SynEditInno(), FFoldFrom, FFoldTo);
    FFoldFrom = FFoldTo = -1;
}

// The script itself comes first, with an empty path so that OpenMatch and ProblemActivated treat
// it as the main editor. It is named by a placeholder while untitled. Its #include entries follow.
QList<TSearchFile> TScriptAssist::SearchFiles() const
{
    QList<TSearchFile> files;
    TInnoScript *script = FMain->Script();
    files.append({QString(), script->Filename().isEmpty() ? tr("无标题.iss") : QFileInfo(script->Filename()).fileName(),
                  EditorCommands::Lines(FMain->SynEditInno())});
    QList<TInnoScript::TIncludeEntry> includes;
    script->GetIncludes(includes);
    const TDocumentIncludeHost host(*script);
    QStringList seen;
    for (const TInnoScript::TIncludeEntry &entry : std::as_const(includes)) {
        QString path = entry.Path;
        if (path.startsWith(QLatin1Char('"')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"')))
            path.chop(1);
        const QString local = host.ResolvePath(FMain->ExpandIncludeConstants(path));
        // An include that cannot be resolved, is not a regular file, or resolves to a path already
        // listed is skipped, so a file included twice is searched once.
        if (local.isEmpty() || seen.contains(local) || !QFileInfo(local).isFile())
            continue;
        seen << local;
        TSearchFile file{local, QFileInfo(local).fileName(), {}};
        // An open include is searched as edited, others as saved.
        bool open = false;
        // Files are compared by QFileInfo, so differently written paths to the same file match an
        // open include tab.
        for (int i = 0; i < FMain->Includes()->Count(); ++i)
            if (QFileInfo(FMain->Includes()->Items(i)->Filename()) == QFileInfo(local)) {
                file.Lines = EditorCommands::Lines(FMain->Includes()->Items(i)->SynEdit());
                open = true;
            }
        if (!open) {
            // Read as the script itself is: a regular text file within the size limit.
            QString text;
            // An include that cannot be read is left out of the search.
            if (!TInnoScript::ReadTextFile(local, text))
                continue;
            file.Lines = SplitLines(text);
        }
        files.append(file);
    }
    return files;
}

// Turns a search match into a TProblem, so a match is opened the same way as a problem. An empty
// path goes to the script editor.
void TScriptAssist::OpenMatch(const TFileMatch &AMatch)
{
    TProblem place;
    place.File = AMatch.Path;
    place.Line1 = AMatch.Line1;
    place.Column = AMatch.Column;
    place.Length = AMatch.Length;
    ProblemActivated(place);
}

void TScriptAssist::AttachEditor(QsciScintilla *AEditor)
{
    // Hovers start after the mouse has rested for 400 ms, and SCN_DWELLEND hides the tooltip
    // again.
    AEditor->SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, 400);
    connect(AEditor, &QsciScintilla::SCN_DWELLSTART, this,
            [this, AEditor](int APosition, int AX, int AY) { ShowHover(AEditor, APosition, AX, AY); });
    connect(AEditor, &QsciScintilla::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(AEditor, &QsciScintilla::SCN_CHARADDED, this, [this, AEditor](int ACharacter) { CharAdded(AEditor, ACharacter); });
    // Changes in either editor restart the same timer, though ScanRoutines reads only the script
    // editor's text.
    connect(AEditor, &QsciScintilla::textChanged, FRoutineTimer, qOverload<>(&QTimer::start));
    // Ctrl+Space is ours: the component's own completion would offer document words.
    if (QsciCommand *own = AEditor->standardCommands()->boundTo(Qt::CTRL | Qt::Key_Space))
        own->setKey(0);
    AEditor->installEventFilter(this);
}

// A Ctrl+Space key press on a watched editor opens completion and is consumed. All other events
// pass through.
bool TScriptAssist::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            if (auto *editor = qobject_cast<QsciScintilla *>(AWatched)) {
                ShowCompletion(editor);
                return true;
            }
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TScriptAssist::CharAdded(QsciScintilla *AEditor, int ACharacter)
{
    // Characters outside 1..0xFFFF do not fit one QChar and are ignored, as is everything when
    // auto-completion is off.
    if (!FMain->Preferences()->AutoCompletion() || ACharacter <= 0 || ACharacter > 0xFFFF)
        return;
    const QChar typed(ACharacter);
    // A trigger, or a blank inside a Flags: list.
    if (Completion::IsTrigger(typed)) {
        ShowCompletion(AEditor);
    } else if (typed == QLatin1Char(' ')) {
        const TCompletion c = CompletionAtCaret(AEditor);
        if (c.Kind == TCompletion::TKind::Flag)
            ShowCompletion(AEditor);
    }
}

// The [Code] editor is always in Code. The script editor finds its header through the fold levels
// and answers an empty string above the first header. Other editors are scanned by line from
// ALine.
QString TScriptAssist::SectionOf(QsciScintilla *AEditor, int ALine) const
{
    if (AEditor == FMain->SynEditPascal())
        return QStringLiteral("Code");
    if (AEditor == FMain->SynEditInno()) {
        // The fold levels know the header without reading the lines between.
        FlushFolding();
        const int header = Folding::SectionHeaderLine(AEditor, ALine);
        return header < 0 ? QString()
                          : Completion::SectionAt([AEditor](int ALineNo) { return EditorCommands::LineText(AEditor, ALineNo); },
                                                  header);
    }
    return Completion::SectionAt([AEditor](int ALineNo) { return EditorCommands::LineText(AEditor, ALineNo); }, ALine);
}

// A copy of the last scan that finished, which may lag behind the latest keystrokes.
TAssistRoutines TScriptAssist::Routines() const { return FRoutines; }

// The script's [Code] routines with their header lines (other lines blanked so numbers hold).
static TAssistRoutines ScanCodeRoutines(const QString &AText)
{
    // Header lines and lines outside [Code] are cleared instead of removed, so each routine keeps
    // its editor line number.
    QStringList lines = SplitLines(AText);
    bool inCode = false;
    for (QString &line : lines) {
        if (CodeNavigation::IsSectionHeader(line)) {
            // Each header decides anew whether the lines below it are code, so any other section
            // ends [Code].
            inCode = line.trimmed().compare(QLatin1String("[Code]"), Qt::CaseInsensitive) == 0;
            line.clear();
        } else if (!inCode) {
            line.clear();
        }
    }
    return Completion::RoutinesOf(lines);
}

void TScriptAssist::ScanRoutines()
{
    // Each scan takes a new number, and only the newest result is stored. Example: if scans 4 and
    // 5 run and 4 finishes last, its result is dropped because FRoutineScan is already 5.
    const int scan = ++FRoutineScan;
    // The text is copied on the GUI thread, and the pool thread works only on that copy.
    const QString text = FMain->SynEditInno()->text();
    // Answered through the application object: this one may be gone by then.
    QPointer<TScriptAssist> self(this);
    QThreadPool::globalInstance()->start([self, scan, text] {
        TAssistRoutines routines = ScanCodeRoutines(text);
        // Queued to qApp, so the store runs on the main thread even if this object has been
        // deleted meanwhile. The QPointer check catches that case.
        QMetaObject::invokeMethod(qApp, [self, scan, routines] {
            if (self && scan == self->FRoutineScan)
                self->FRoutines = routines;
        }, Qt::QueuedConnection);
    });
}

// Passes the caret line's text up to the caret and that line's section. Routines are handed over
// as a callback, so they are fetched only when a completion asks for them.
TCompletion TScriptAssist::CompletionAtCaret(QsciScintilla *AEditor) const
{
    int line = 0, index = 0;
    AEditor->getCursorPosition(&line, &index);
    const QString before = EditorCommands::LineText(AEditor, line).left(index);
    return Completion::At(SectionOf(AEditor, line), before, [this] { return Routines(); });
}

bool TScriptAssist::ShowCompletion(QsciScintilla *AEditor)
{
    const TCompletion completion = CompletionAtCaret(AEditor);
    if (completion.Items.isEmpty())
        return false;
    // A newline separator lets items contain spaces. Scintilla sorts the list, ignores case while
    // matching, and shows at most 12 rows.
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1);
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, long('\n'));
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER, 1 /* SC_ORDER_PERFORMSORT */);
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETMAXHEIGHT, 12);
    // Only what can match the typed part goes to the list: thousands of routines in a
    // long [Code] would make the list slow to fill. Past the cap, typing more narrows it.
    constexpr int kMaxItems = 1000;
    QStringList items;
    // Keeps items starting with the typed prefix, ignoring case, up to 1000 of them.
    for (const QString &item : completion.Items)
        if (item.startsWith(completion.Prefix, Qt::CaseInsensitive) && items.size() < kMaxItems)
            items << item;
    if (items.isEmpty())
        return false;
    const QByteArray list = items.join(QLatin1Char('\n')).toUtf8();
    // Scintilla measures the prefix in UTF-8 bytes. "Reg" is 3, but a single CJK character is also
    // 3, so the byte count is used rather than the character count.
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, completion.Prefix.toUtf8().size(), list.constData());
    // True only if Scintilla actually opened the list.
    return AEditor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0;
}

TScriptAssist::~TScriptAssist() = default;

void TScriptAssist::ScriptTextChanged()
{
    // The preference is read here so a change in the dialog counts from the next keystroke.
    FLiveChecker->SetEnabled(FMain->Preferences()->LiveCheck() && !FMain->IsCompileMode());
    FLiveChecker->TextChanged();
}

// Marks the problems in the script editor and fills the list. The list is shown while there is a
// problem or a notice, and hidden otherwise.
void TScriptAssist::ProblemsChanged()
{
    const TProblemList &problems = FLiveChecker->Problems();
    ProblemMarks::Apply(FMain->SynEditInno(), problems);
    FProblemsList->SetProblems(problems, FLiveChecker->Notice());
    FProblemsList->setVisible(!problems.isEmpty() || !FLiveChecker->Notice().isEmpty());
}

void TScriptAssist::ProblemActivated(const TProblem &AProblem)
{
    // A problem in an include opens that include's tab and reveals it there, unless the active
    // editor turned out to be the script editor.
    if (!AProblem.File.isEmpty()) {
        FMain->OpenIncludeFile(AProblem.File);
        if (QsciScintilla *include = FMain->ActiveSynEdit(); include && include != FMain->SynEditInno())
            ProblemMarks::Reveal(include, AProblem);
        return;
    }
    // Problems in the script itself switch to the script page and its first tab before revealing
    // the line.
    FMain->SelectPage(TPageId::Script);
    if (FMain->TabsMain()->count() > 0)
        FMain->TabsMain()->setCurrentIndex(0);
    ProblemMarks::Reveal(FMain->SynEditInno(), AProblem);
}

// On the script editor, the problems on the hovered line take precedence. Otherwise the word under
// the mouse is hinted, where letters, digits and underscores count as word characters.
QString TScriptAssist::HoverTextAt(QsciScintilla *AEditor, int APosition) const
{
    if (APosition < 0)
        return QString();
    int line = 0, index = 0;
    AEditor->lineIndexFromPosition(APosition, &line, &index);
    if (AEditor == FMain->SynEditInno()) {
        const QString problems = ProblemMarks::HoverText(FLiveChecker->Problems(), line);
        if (!problems.isEmpty())
            return problems;
    }
    const QString text = EditorCommands::LineText(AEditor, line);
    // The index is clamped to the line length, then widened both ways. In "Flags: ignoreversion",
    // an index inside "ignoreversion" expands to the whole word. Between two blanks start equals
    // end, and there is no hint.
    int start = qMin(index, int(text.size())), end = start;
    auto isWord = [](QChar AChar) { return AChar.isLetterOrNumber() || AChar == QLatin1Char('_'); };
    while (start > 0 && isWord(text.at(start - 1)))
        --start;
    while (end < text.size() && isWord(text.at(end)))
        ++end;
    if (start == end)
        return QString();
    return Completion::Hint(SectionOf(AEditor, line), text, start, end, [this] { return Routines(); });
}

void TScriptAssist::ShowHover(QsciScintilla *AEditor, int APosition, int AX, int AY)
{
    const QString text = HoverTextAt(AEditor, APosition);
    if (text.isEmpty())
        return;
    // In the editor's font and colours.
    QsciLexer *lexer = AEditor->lexer();
    // QToolTip's font and palette apply to all tooltips, so they are set again before each hover
    // to match this editor.
    QToolTip::setFont(lexer ? lexer->defaultFont() : AEditor->font());
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, AEditor->paper());
    palette.setColor(QPalette::ToolTipText, lexer ? lexer->defaultColor() : AEditor->color());
    QToolTip::setPalette(palette);
    // Dwell coordinates are relative to the viewport and must be mapped to global screen
    // coordinates.
    QToolTip::showText(AEditor->viewport()->mapToGlobal(QPoint(AX, AY)), PlainText::ToolTip(text), AEditor);
}

void TfrmMain::ConnectAssistCommands()
{
    FAssist = new TScriptAssist(this);
    FCommands->Bind(TCommandId::actFindInFiles, [this] {
        SelectPage(TPageId::Script);
        QsciScintilla *editor = ActiveSynEdit();
        // The search starts from the active editor's suggested text, or empty when no editor is
        // active.
        const QString text = editor ? TextSearch::InitialSearchText(editor) : QString();
        FAssist->FindPanel()->Start(text);
    });
}
