/*
 * Computes Scintilla fold levels from the script text. LevelOf scans one line with a TState
 * carried over from the line before: section headers get the base level with the header flag,
 * routine headers in [Code] one level deeper with the flag, routine bodies two deeper, and other
 * section lines one deeper. Refold rebuilds the state before a changed range from the levels
 * Scintilla already stores, so an edit is rescanned from its first line until the levels stop
 * changing.
 */
#include "Folding.h"

#include "CodeNavigation.h"
#include "EditorCommands.h"

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int kBase = QsciScintilla::SC_FOLDLEVELBASE;
constexpr int kHeader = QsciScintilla::SC_FOLDLEVELHEADERFLAG;
// The margin number handed to setFolding for the fold margin.
constexpr int kFoldMargin = 2;

bool IsRoutineHeader(const QString &ATrimmed)
{
    const QString lower = ATrimmed.toLower();
    // The trailing blank means a bare "function" or a word such as "functional" does not count.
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
        // A header resets the routine state, so a routine without "end;" ends at the next section.
        return kBase | kHeader;
    }
    // Lines above the first header keep the base level and fold nowhere.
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

int SectionHeaderLine(QsciScintilla *AEditor, int ALine)
{
    // Scintilla walks the stored levels back natively: header of the routine, then of the section.
    int line = ALine;
    // At most four steps up the fold parents: a body line's parent is its routine header, whose
    // parent is the section header. Scintilla answers -1 when there is no parent, which ends the
    // loop.
    for (int guard = 0; line >= 0 && guard < 4; ++guard) {
        const long level = AEditor->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line);
        if ((level & kHeader) && (level & QsciScintilla::SC_FOLDLEVELNUMBERMASK) == kBase)
            return line;
        line = int(AEditor->SendScintilla(QsciScintilla::SCI_GETFOLDPARENT, line));
    }
    return -1;
}

void Refold(QsciScintilla *AEditor, int AFromLine, int AToLine)
{
    const int lines = AEditor->lines();
    if (lines <= 0)
        return;
    const int from = qBound(0, AFromLine, lines - 1);
    const int last = qBound(from, AToLine, lines - 1);
    // The state before the first line, from the levels stored above it.
    TState state;
    if (from > 0) {
        // Replaying the header line sets InSection and InCode; the routine state then comes from
        // the line just above.
        const int header = SectionHeaderLine(AEditor, from - 1);
        if (header >= 0) {
            LevelOf(EditorCommands::LineText(AEditor, header), state);
            const long above = AEditor->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, from - 1);
            if (state.InCode && (above & QsciScintilla::SC_FOLDLEVELNUMBERMASK) >= kBase + 1 && header != from - 1) {
                const QString text = EditorCommands::LineText(AEditor, from - 1);
                const bool routineHeader = (above & kHeader) != 0;
                const bool closed = !text.isEmpty() && !text.at(0).isSpace()
                                    && text.trimmed().compare(QLatin1String("end;"), Qt::CaseInsensitive) == 0;
                // Inside a routine when the line above is a routine header, or a body line at
                // base+2 that is not the closing unindented "end;".
                state.InRoutine = routineHeader || ((above & QsciScintilla::SC_FOLDLEVELNUMBERMASK) == kBase + 2 && !closed);
            }
        }
    }
    for (int line = from; line < lines; ++line) {
        const int level = LevelOf(EditorCommands::LineText(AEditor, line), state);
        const long current = AEditor->SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line);
        // Compares the level number and header flag only, ignoring Scintilla's other flag bits.
        if ((current & (QsciScintilla::SC_FOLDLEVELNUMBERMASK | kHeader)) == level) {
            // Past the change, an unchanged level means the rest is as it was.
            if (line > last)
                break;
            continue;
        }
        AEditor->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, level);
    }
}

} // namespace Folding
