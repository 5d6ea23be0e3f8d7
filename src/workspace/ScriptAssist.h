// What helps while writing the script: live checking with its problems list,
// completion, hints, folding and find in files. One object per main window,
// made by ConnectAssistCommands (MainAssist.cpp).
#pragma once

#include <QObject>

class QsciScintilla;
class TfrmMain;
class TLiveChecker;
class TProblemsList;
struct TProblem;

class TScriptAssist : public QObject
{
    Q_OBJECT
public:
    explicit TScriptAssist(TfrmMain *AMain);
    ~TScriptAssist() override;

    TLiveChecker *LiveChecker() const { return FLiveChecker; }
    TProblemsList *ProblemsList() const { return FProblemsList; }
    // The hover text at a position of the script editor (problems, then hints).
    QString HoverTextAt(QsciScintilla *AEditor, int APosition) const;

private:
    void ProblemsChanged();
    void ProblemActivated(const TProblem &AProblem);
    void ScriptTextChanged();
    void ShowHover(QsciScintilla *AEditor, int APosition, int AX, int AY);

    TfrmMain *FMain = nullptr;
    TLiveChecker *FLiveChecker = nullptr;
    TProblemsList *FProblemsList = nullptr;
};
