/*
 * Reads plain script lines to feed the navigators and the [Code] lookups. Section headers become
 * navigator items with 1-based lines. Pascal routine headers are found with TPascalTokenizer,
 * whose range is carried from each line into the next, so a line inside a comment opened earlier
 * is read as comment. ListCodeRoutines is the shared scan: RoutineLinkTarget reruns it on every
 * call, and RoutineItems turns its result into sorted items. FindNavigatorItem, IndexOfRoutine and
 * NavigatorTopLine then map a name or a line back to an item, an index or a scroll position.
 */
#include "CodeNavigation.h"

#include "PascalTokenizer.h"

#include <QSet>

#include <algorithm>

namespace CodeNavigation {

namespace {

// Trims by character code rather than with QString::trimmed, so every control character and the
// blank go: "\t [Setup] \r" gives "[Setup]". Characters above code 32, such as a no-break space,
// stay.
QString trimmedLine(const QString &ALine)
{
    // Trim: every character of code 32 and below at both ends.
    int start = 0;
    int end = int(ALine.size());
    while (start < end && ALine.at(start).unicode() <= 32)
        ++start;
    while (end > start && ALine.at(end - 1).unicode() <= 32)
        --end;
    return ALine.mid(start, end - start);
}

// "function InitializeSetup(): Boolean;" -> "InitializeSetup".
QString routineName(const QString &AHeader)
{
    // Cuts at the first ";", then at the first "(", then at the first ":", and keeps what follows
    // the first blank, trimmed. "function InitializeSetup(): Boolean;" becomes "function
    // InitializeSetup" and then "InitializeSetup". A header with no blank left, such as
    // "function;", gives an empty name, which the caller drops.
    QString s = AHeader;
    s = s.left(s.indexOf(u';') < 0 ? s.size() : s.indexOf(u';'));
    s = s.left(s.indexOf(u'(') < 0 ? s.size() : s.indexOf(u'('));
    s = s.left(s.indexOf(u':') < 0 ? s.size() : s.indexOf(u':'));
    const int blank = s.indexOf(u' ');
    return blank < 0 ? QString() : trimmedLine(s.mid(blank + 1));
}

} // namespace

bool IsSectionHeader(const QString &ALine)
{
    return trimmedLine(ALine).startsWith(u'[');
}

TNavigatorItems SectionItems(const QStringList &ALines)
{
    TNavigatorItems items;
    for (int i = 0; i < ALines.size(); ++i) {
        if (!IsSectionHeader(ALines.at(i)))
            continue;
        QString text = trimmedLine(ALines.at(i));
        // One "[" and one "]" are removed only where present, so an unclosed "[Code" still yields
        // "Code".
        if (text.startsWith(u'['))
            text.remove(0, 1);
        if (text.endsWith(u']'))
            text.chop(1);
        // The stored line is i + 1 so items are 1-based: for "[Setup]", "AppName=x", " [Files]"
        // the items are Setup at 1 and Files at 3.
        items.append({text, SectionImageIndex, i + 1});
    }
    return items;
}

int SectionItemIndex(const QStringList &ALines, int ACaretLine)
{
    int headers = 0;
    const int last = std::min(ACaretLine, int(ALines.size()));
    for (int i = 0; i < last; ++i)
        if (IsSectionHeader(ALines.at(i)))
            ++headers;
    return headers - 1;
}

void ListCodeRoutines(const QStringList &ALines, TCodeRoutineList &ATarget, bool AFunctions, bool AProcedures)
{
    ATarget.clear();
    // Every header in order, then each name kept once, at its last header.
    TCodeRoutineList all;
    TPascalTokenizer t;
    // The range carries an open comment from one line into the next, so each line is read in the
    // state the previous line ended in.
    TPascalRange range = TPascalRange::None;
    for (int line = 0; line < ALines.size(); ++line) {
        const QString &text = ALines.at(line);
        t.SetLine(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()), range);
        // Only the first token of a line decides; the rest is read for the
        // comments that go on into the next lines.
        if (t.Next() && t.TokenKind() == TPascalTokenKind::Key) {
            const QString header = trimmedLine(text);
            const bool wanted = (AFunctions && header.startsWith(QLatin1String("function "), Qt::CaseInsensitive))
                || (AProcedures && header.startsWith(QLatin1String("procedure "), Qt::CaseInsensitive));
            if (wanted) {
                const QString name = routineName(header);
                if (!name.isEmpty())
                    all.append({name, line + 1});
            }
        }
        // Only the first token was read with Next, so the line-end state is computed from the text
        // after that token, starting from the tokenizer's state after it.
        range = TPascalTokenizer::LineEndRange(reinterpret_cast<const char16_t *>(text.utf16()) + t.TokenPos()
                                                   + t.TokenLength(),
                                               int(text.size()) - t.TokenPos() - t.TokenLength(), t.Range());
    }
    // Walks the headers backwards, keeping each lower-cased name the first time it is met, so the
    // last header wins, then reverses into line order: Foo at 3, Bar at 7, foo at 12 give Bar at 7
    // and foo at 12.
    QSet<QString> seen;
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!seen.contains(it->Name.toLower())) {
            seen.insert(it->Name.toLower());
            ATarget.append(*it);
        }
    std::reverse(ATarget.begin(), ATarget.end());
}

void ListCheckFunctions(const QStringList &ALines, TCodeRoutineList &ATarget)
{
    // Unlike ListCodeRoutines, every match is kept in line order, with no removal of repeated
    // names.
    ATarget.clear();
    // A pending name carries over to later lines and is recorded with the line it is found on.
    bool wantName = false;
    TPascalTokenizer t;
    TPascalRange range = TPascalRange::None;
    for (int line = 0; line < ALines.size(); ++line) {
        const QString &text = ALines.at(line);
        const auto *chars = reinterpret_cast<const char16_t *>(text.utf16());
        // A line without "function" and without a pending name only matters
        // for the comments it opens or closes.
        if (!wantName && !text.contains(QLatin1String("function"), Qt::CaseInsensitive)) {
            range = TPascalTokenizer::LineEndRange(chars, int(text.size()), range);
            continue;
        }
        t.SetLine(chars, int(text.size()), range);
        while (t.Next()) {
            const QStringView token(text.constData() + t.TokenPos(), t.TokenLength());
            if (wantName && t.TokenKind() == TPascalTokenKind::Identifier) {
                ATarget.append({token.toString(), line + 1});
                wantName = false;
            } else if (t.TokenKind() == TPascalTokenKind::Key
                       && token.compare(QLatin1String("function"), Qt::CaseInsensitive) == 0) {
                // The whole line is judged squeezed: blanks removed, lower-cased, "()" removed.
                // "function IsAdmin(): Boolean;" becomes "functionisadmin:boolean;", which has
                // ":boolean;" and no "(", so the next identifier, IsAdmin, is taken. "function
                // Check(A: Integer): Boolean;" keeps a "(" and is skipped.
                QString compact = text;
                compact.remove(u' ');
                compact = compact.toLower();
                compact.remove(QLatin1String("()"));
                wantName = compact.contains(QLatin1String(":boolean;")) && !compact.contains(u'(');
            }
        }
        // Every token of this line was read, so the tokenizer's own range is the line-end state.
        range = t.Range();
    }
}

TNavigatorItems RoutineItems(const TCodeRoutineList &ARoutines)
{
    TCodeRoutineList sorted = ARoutines;
    // stable_sort keeps names that are equal ignoring case in their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TCodeRoutine &A, const TCodeRoutine &B) {
        return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
    });
    TNavigatorItems items;
    items.reserve(sorted.size());
    for (const TCodeRoutine &r : sorted)
        items.append({r.Name, RoutineImageIndex, r.Line});
    return items;
}

int FindNavigatorItem(const TNavigatorItems &AItems, const QString &AName)
{
    // Copies the texts so both overloads share one comparison; the first matching item wins.
    QStringList texts;
    texts.reserve(AItems.size());
    for (const auto &item : AItems)
        texts << item.Text;
    return FindNavigatorItem(texts, AName);
}

int FindNavigatorItem(const QStringList &AItemTexts, const QString &AName)
{
    const QString name = trimmedLine(AName).toLower();
    for (int i = 0; i < AItemTexts.size(); ++i)
        if (trimmedLine(AItemTexts.at(i)).toLower() == name)
            return i;
    return -1;
}

int IndexOfRoutine(const TCodeRoutineList &ARoutines, const QString &AName)
{
    for (int i = 0; i < ARoutines.size(); ++i)
        if (ARoutines.at(i).Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int NavigatorTopLine(int ALine)
{
    // ALine 20 gives 15; any line up to 6 gives 1.
    return std::max(1, ALine - NavigatorTopOffset);
}

int RoutineLinkTarget(const QStringList &ALines, const QString &ALink, int ACaretLine)
{
    if (trimmedLine(ALink).isEmpty())
        return 0;
    TCodeRoutineList routines;
    // Routines are listed anew on each call, functions and procedures both, so a name declared
    // twice leads to its last header; a target on the caret's own line gives 0, meaning no jump.
    ListCodeRoutines(ALines, routines, true, true);
    const int index = IndexOfRoutine(routines, trimmedLine(ALink));
    if (index < 0 || routines.at(index).Line == ACaretLine)
        return 0;
    return routines.at(index).Line;
}

} // namespace CodeNavigation
