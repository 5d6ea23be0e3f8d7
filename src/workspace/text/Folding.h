// Folding of the script editor from our own scan: each section folds under
// its header, and in [Code] each routine under its header line (a routine ends
// at an unindented "end;", the next routine or the next section).
#pragma once

#include <QString>

class QsciScintilla;

namespace Folding {

// What the scan knows before a line.
struct TState
{
    bool InSection = false; // lines above the first header fold nowhere
    bool InCode = false;
    bool InRoutine = false;
};

// Scintilla's fold level (with the header flag) of ALine given the state
// before it; updates AState for the next line.
int LevelOf(const QString &ALine, TState &AState);

// Shows the fold margin and lets clicks in it fold.
void Prepare(QsciScintilla *AEditor);
// Sets the fold levels of AFromLine .. AToLine (0-based), the state before them
// taken from the levels stored above, and goes on past AToLine until a line's
// level is unchanged, so a change's effect on the lines after it is kept.
void Refold(QsciScintilla *AEditor, int AFromLine, int AToLine);
// The section header line above or at ALine by the stored fold levels, or -1.
int SectionHeaderLine(QsciScintilla *AEditor, int ALine);

} // namespace Folding
