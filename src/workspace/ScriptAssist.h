// What helps while writing the script: live checking with its problems list,
// completion, hints, folding and find in files. One object per main window,
// made by ConnectAssistCommands (MainAssist.cpp).
#pragma once

#include <QObject>
#include <QStringList>

#include "Completion.h"

class QsciScintilla;
class TfrmMain;
class TLiveChecker;
class TProblemsList;
class TFindInFilesPanel;
struct TFileMatch;
struct TSearchFile;
struct TProblem;

class TScriptAssist : public QObject
{
    Q_OBJECT
public:
    explicit TScriptAssist(TfrmMain *AMain);
    ~TScriptAssist() override;

    TLiveChecker *LiveChecker() const { return FLiveChecker; }
    TProblemsList *ProblemsList() const { return FProblemsList; }
    TFindInFilesPanel *FindPanel() const { return FFindPanel; }
    // The script (as in the editor) and every include file it names that can be read.
    QList<TSearchFile> SearchFiles() const;
    // Opens the place of a find-in-files result.
    void OpenMatch(const TFileMatch &AMatch);
    // The hover text at a position of an editor (problems, then hints).
    QString HoverTextAt(QsciScintilla *AEditor, int APosition) const;
    // What the completion list offers at the caret of AEditor.
    TCompletion CompletionAtCaret(QsciScintilla *AEditor) const;
    // Opens the completion list at the caret when there is something to offer;
    // answers whether it did.
    bool ShowCompletion(QsciScintilla *AEditor);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ProblemsChanged();
    void ProblemActivated(const TProblem &AProblem);
    void ScriptTextChanged();
    void ShowHover(QsciScintilla *AEditor, int APosition, int AX, int AY);
    void AttachEditor(QsciScintilla *AEditor);
    void TextModified(int APosition, int AType, int ALinesAdded);
    // Sets the fold levels still due (the section lookups read them).
    void FlushFolding() const;
    void CharAdded(QsciScintilla *AEditor, int ACharacter);
    // The section the 0-based line of AEditor is in ("Code" throughout the code editor).
    QString SectionOf(QsciScintilla *AEditor, int ALine) const;
    // The script's [Code] routines, scanned again only after a change.
    TAssistRoutines Routines() const;

    TfrmMain *FMain = nullptr;
    TLiveChecker *FLiveChecker = nullptr;
    TProblemsList *FProblemsList = nullptr;
    TFindInFilesPanel *FFindPanel = nullptr;
    // Lines whose fold levels are due, gathered until the next turn of the event loop.
    mutable int FFoldFrom = -1;
    mutable int FFoldTo = -1;
    // Rescanned off the user-interface thread after a pause in typing; until then the last
    // scan serves (routine names rarely change while typing).
    void ScanRoutines();
    TAssistRoutines FRoutines;
    class QTimer *FRoutineTimer = nullptr;
    int FRoutineScan = 0;
};
