// The navigators and the [Code] lookups, over plain lines (no widgets):
// the sections navigator's items, the routine lists, the check-function
// lookup, finding a navigator item and the line a jump scrolls to.
// Line numbers are 1-based throughout.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One navigator entry: its text, icon number and linked line.
struct TNavigatorItem
{
    QString Text;
    int ImageIndex = 0;
    int Line = 0;

    bool operator==(const TNavigatorItem &) const = default;
};
using TNavigatorItems = QList<TNavigatorItem>;

// A routine name with the line of its header.
struct TCodeRoutine
{
    QString Name;
    int Line = 0;

    bool operator==(const TCodeRoutine &) const = default;
};
using TCodeRoutineList = QList<TCodeRoutine>;

namespace CodeNavigation {

inline constexpr int SectionImageIndex = 48;
inline constexpr int RoutineImageIndex = 1;
// A jump from a navigator puts the line this many lines below the top.
inline constexpr int NavigatorTopOffset = 5;

// True for a line that, trimmed, begins with "[".
bool IsSectionHeader(const QString &ALine);

// The sections navigator: one item per section header line (trimmed, one
// leading "[" and one trailing "]" removed), icon 48, with its line.
TNavigatorItems SectionItems(const QStringList &ALines);
// The item of the caret's section: the number of header lines among lines
// 1 .. ACaretLine, minus 1 (-1 before the first header).
int SectionItemIndex(const QStringList &ALines, int ACaretLine);

// The routine headers of a Pascal text: lines whose first token is a
// reserved word and whose trimmed, lower-cased text begins with "function "
// or "procedure ". A name declared twice is listed once, at its last
// header. ATarget is cleared first.
void ListCodeRoutines(const QStringList &ALines, TCodeRoutineList &ATarget, bool AFunctions, bool AProcedures);
// Functions without parameters answering Boolean ("Check" lookups).
void ListCheckFunctions(const QStringList &ALines, TCodeRoutineList &ATarget);

// The routine navigator's items: sorted by name ignoring case, icon 1.
TNavigatorItems RoutineItems(const TCodeRoutineList &ARoutines);

// Index of the item whose text, trimmed and lower-cased, equals AName
// trimmed and lower-cased; -1 when there is none.
int FindNavigatorItem(const TNavigatorItems &AItems, const QString &AName);
int FindNavigatorItem(const QStringList &AItemTexts, const QString &AName);
// The routine named AName (ignoring case) in ARoutines, or -1.
int IndexOfRoutine(const TCodeRoutineList &ARoutines, const QString &AName);

// The first visible line for a jump to ALine: ALine - 5, at least 1.
int NavigatorTopLine(int ALine);

// The target of a routine link: the line of ALink among the routines of
// ALines, or 0 when it is not found or is the caret's line already.
int RoutineLinkTarget(const QStringList &ALines, const QString &ALink, int ACaretLine);

} // namespace CodeNavigation
