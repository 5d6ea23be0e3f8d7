// The main window's writing aids: live checking and the problems list under the
// script editor, hover texts, completion, folding and find in files.

#include "MainWindow.h"

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "LiveCheck.h"
#include "LiveCheckBackend.h"
#include "ProblemsList.h"
#include "ScriptAssist.h"

#include <QFileInfo>
#include <QLayout>
#include <QMutex>
#include <QToolTip>
#include <QTreeWidget>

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
    connect(editor, &QsciScintilla::SCN_DWELLSTART, this,
            [this, editor](int APosition, int AX, int AY) { ShowHover(editor, APosition, AX, AY); });
    connect(editor, &QsciScintilla::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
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
    return ProblemMarks::HoverText(FLiveChecker->Problems(), line);
}

void TScriptAssist::ShowHover(QsciScintilla *AEditor, int APosition, int AX, int AY)
{
    const QString text = HoverTextAt(AEditor, APosition);
    if (!text.isEmpty())
        QToolTip::showText(AEditor->viewport()->mapToGlobal(QPoint(AX, AY)), text, AEditor);
}

void TfrmMain::ConnectAssistCommands()
{
    FAssist = new TScriptAssist(this);
}
