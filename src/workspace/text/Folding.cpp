#include "Folding.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int kBase = QsciScintilla::SC_FOLDLEVELBASE;
constexpr int kHeader = QsciScintilla::SC_FOLDLEVELHEADERFLAG;
constexpr int kFoldMargin = 2;

bool IsRoutineHeader(const QString &ATrimmed)
{
    const QString lower = ATrimmed.toLower();
    return lower.startsWith(QLatin1String("function ")) || lower.startsWith(QLatin1String("procedure "));
}

} // namespace

namespace Folding {

int LevelOf(const QString &ALine, TState &AState)
{
    const QString trimmed = ALine.trimmed();
    if (CodeNavigation::IsSectionHeader(ALine)) {
        AState.InSection = true;
        AState.InCode = trimmed.compare(QLatin1String("[Code]"), Qt::CaseInsensitive) == 0;
        AState.InRoutine = false;
        return kBase | kHeader;
    }
    if (!AState.InSection)
        return kBase;
    if (AState.InCode && IsRoutineHeader(trimmed)) {
        AState.InRoutine = true;
        return (kBase + 1) | kHeader;
    }
    if (AState.InRoutine) {
        // An unindented "end;" closes the routine; it stays inside the fold.
        if (!ALine.isEmpty() && !ALine.at(0).isSpace() && trimmed.compare(QLatin1String("end;"), Qt::CaseInsensitive) == 0)
            AState.InRoutine = false;
        return kBase + 2;
    }
    return kBase + 1;
}

void Prepare(QsciScintilla *AEditor)
{
    AEditor->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);
}

void Refold(QsciScintilla *AEditor, int AFromLine, int AToLine)
{
    const int lines = AEditor->lines();
    if (lines <= 0)
        return;
    int start = qBound(0, AFromLine, lines - 1);
    while (start > 0 && !CodeNavigation::IsSectionHeader(EditorCommands::LineText(AEditor, start)))
        --start;
    TState state;
    const int last = qBound(0, AToLine, lines - 1);
    for (int line = start; line < lines; ++line) {
        const QString text = EditorCommands::LineText(AEditor, line);
        if (line > last && CodeNavigation::IsSectionHeader(text))
            break; // from here the levels do not depend on the change
        const int level = LevelOf(text, state);
        const long current = AEditor->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line);
        if ((current & (QsciScintilla::SC_FOLDLEVELNUMBERMASK | kHeader)) != level)
            AEditor->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, level);
    }
}

} // namespace Folding
