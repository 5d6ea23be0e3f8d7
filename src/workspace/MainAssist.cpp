// The main window's writing aids: live checking and the problems list under the
// script editor, hover texts, completion, folding and find in files.

#include "MainWindow.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"
#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LiveCheck.h"
#include "LiveCheckBackend.h"
#include "ProblemsList.h"
#include "ScriptAssist.h"

#include <QFileInfo>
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

TScriptAssist::TScriptAssist(TfrmMain *AMain) : QObject(AMain), FMain(AMain)
{
    setObjectName(QStringLiteral("scriptAssist"));
    QsciScintilla *editor = AMain->SynEditInno();

    auto compilerFolder = std::make_shared<TSharedFolder>();
    FLiveChecker = new TLiveChecker(MakeCompilerLiveChecker([compilerFolder] { return compilerFolder->Get(); }), this);
    FLiveChecker->SetSource([editor] { return editor->text(); },
                            [AMain, compilerFolder] {
                                compilerFolder->Set(AMain->Preferences()->CompilerDir());
                                const QString file = AMain->Script()->Filename();
                                return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
                            });
    FLiveChecker->SetEnabled(AMain->Preferences()->LiveCheck());
    connect(FLiveChecker, &TLiveChecker::problemsChanged, this, &TScriptAssist::ProblemsChanged);

    // Under the script editor, above the file tabs; include editors go between.
    FProblemsList = new TProblemsList(editor->parentWidget());
    FProblemsList->setMaximumHeight(160);
    FProblemsList->setVisible(false);
    if (auto *layout = qobject_cast<QBoxLayout *>(editor->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(editor) + 1, FProblemsList);
    connect(FProblemsList, &TProblemsList::problemActivated, this, &TScriptAssist::ProblemActivated);

    ProblemMarks::Prepare(editor);
    connect(editor, &QsciScintilla::textChanged, this, &TScriptAssist::ScriptTextChanged);
    AttachEditor(editor);
    AttachEditor(AMain->SynEditPascal());
}

void TScriptAssist::AttachEditor(QsciScintilla *AEditor)
{
    AEditor->SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, 400);
    connect(AEditor, &QsciScintilla::SCN_DWELLSTART, this,
            [this, AEditor](int APosition, int AX, int AY) { ShowHover(AEditor, APosition, AX, AY); });
    connect(AEditor, &QsciScintilla::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(AEditor, &QsciScintilla::SCN_CHARADDED, this, [this, AEditor](int ACharacter) { CharAdded(AEditor, ACharacter); });
    connect(AEditor, &QsciScintilla::textChanged, this, [this] { FRoutinesStale = true; });
    // Ctrl+Space is ours: the component's own completion would offer document words.
    if (QsciCommand *own = AEditor->standardCommands()->boundTo(Qt::CTRL | Qt::Key_Space))
        own->setKey(0);
    AEditor->installEventFilter(this);
}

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

QString TScriptAssist::SectionOf(QsciScintilla *AEditor, int ALine) const
{
    if (AEditor == FMain->SynEditPascal())
        return QStringLiteral("Code");
    return Completion::SectionAt([AEditor](int ALineNo) { return EditorCommands::LineText(AEditor, ALineNo); }, ALine);
}

TAssistRoutines TScriptAssist::Routines() const
{
    if (!FRoutinesStale)
        return FRoutines;
    // The [Code] lines of the script editor, blank elsewhere so line numbers hold.
    QStringList lines = EditorCommands::Lines(FMain->SynEditInno());
    bool inCode = false;
    for (QString &line : lines) {
        if (CodeNavigation::IsSectionHeader(line)) {
            inCode = line.trimmed().compare(QLatin1String("[Code]"), Qt::CaseInsensitive) == 0;
            line.clear();
        } else if (!inCode) {
            line.clear();
        }
    }
    FRoutines = Completion::RoutinesOf(lines);
    FRoutinesStale = false;
    return FRoutines;
}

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
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1);
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, long('\n'));
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER, 1 /* SC_ORDER_PERFORMSORT */);
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSETMAXHEIGHT, 12);
    const QByteArray list = completion.Items.join(QLatin1Char('\n')).toUtf8();
    AEditor->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, completion.Prefix.toUtf8().size(), list.constData());
    return AEditor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0;
}

TScriptAssist::~TScriptAssist() = default;

void TScriptAssist::ScriptTextChanged()
{
    // The preference is read here so a change in the dialog counts from the next keystroke.
    FLiveChecker->SetEnabled(FMain->Preferences()->LiveCheck() && !FMain->IsCompileMode());
    FLiveChecker->TextChanged();
}

void TScriptAssist::ProblemsChanged()
{
    const TProblemList &problems = FLiveChecker->Problems();
    ProblemMarks::Apply(FMain->SynEditInno(), problems);
    FProblemsList->SetProblems(problems, FLiveChecker->Notice());
    FProblemsList->setVisible(!problems.isEmpty() || !FLiveChecker->Notice().isEmpty());
}

void TScriptAssist::ProblemActivated(const TProblem &AProblem)
{
    if (!AProblem.File.isEmpty()) {
        FMain->OpenIncludeFile(AProblem.File);
        if (QsciScintilla *include = FMain->ActiveSynEdit(); include && include != FMain->SynEditInno())
            ProblemMarks::Reveal(include, AProblem);
        return;
    }
    FMain->SelectPage(TPageId::Script);
    if (FMain->TabsMain()->count() > 0)
        FMain->TabsMain()->setCurrentIndex(0);
    ProblemMarks::Reveal(FMain->SynEditInno(), AProblem);
}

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
    QToolTip::setFont(lexer ? lexer->defaultFont() : AEditor->font());
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, AEditor->paper());
    palette.setColor(QPalette::ToolTipText, lexer ? lexer->defaultColor() : AEditor->color());
    QToolTip::setPalette(palette);
    QToolTip::showText(AEditor->viewport()->mapToGlobal(QPoint(AX, AY)), text, AEditor);
}

void TfrmMain::ConnectAssistCommands()
{
    FAssist = new TScriptAssist(this);
}
