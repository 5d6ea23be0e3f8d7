/*
 * Holds the script's lines as a vector of slots, each with its text, an optional bound entry and a
 * generation stamp. A slot counts as bound only while its stamp matches FGen, so UnbindAll drops
 * every binding by bumping FGen instead of touching each slot. Each entry keeps FBindIndex as a
 * hint to its line, and every edit that moves lines refreshes it through FixHintsFrom or in place.
 * Header indexes are cached lazily: edits that add or remove no header shift the cache, all others
 * rebuild it. Change notifications go through FOnChange and are held back until the outermost
 * EndUpdate.
 */
#include "InnoScriptLines.h"

#include "InnoSectionListItem.h"

#include <algorithm>

// Skips every character with code 32 or less, such as spaces, tabs and control characters, and
// then tests the first other one: "  [Files]" is a header, while an empty or all-blank line is
// not.
bool TInnoScriptLines::IsHeaderLine(QStringView AText)
{
    for (QChar C : AText) {
        if (C.unicode() <= 32)
            continue;
        return C == u'[';
    }
    return false;
}

// CR LF counts as one break, and a lone CR or LF as one each. "a\r\nb\n" gives ["a","b"] with
// EndsWithBreak true, and "a\n\nb" gives ["a","","b"]. Empty text gives an empty list.
QStringList TInnoScriptLines::SplitLines(QStringView AText, bool *AEndsWithBreak)
{
    QStringList Result;
    const qsizetype N = AText.size();
    qsizetype Start = 0;
    bool EndsWithBreak = false;
    for (qsizetype I = 0; I < N; ++I) {
        QChar C = AText[I];
        if (C == u'\r' || C == u'\n') {
            Result.append(AText.mid(Start, I - Start).toString());
            if (C == u'\r' && I + 1 < N && AText[I + 1] == u'\n')
                ++I;
            Start = I + 1;
            EndsWithBreak = true;
        } else {
            EndsWithBreak = false;
        }
    }
    // Text after the last break becomes a final line only when it is non-empty, so a trailing
    // break adds no empty line.
    if (Start < N)
        Result.append(AText.mid(Start).toString());
    if (AEndsWithBreak)
        *AEndsWithBreak = EndsWithBreak;
    return Result;
}

void TInnoScriptLines::Changed()
{
    // Inside an update the change is only recorded; EndUpdate reports it once.
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (FOnChange)
        FOnChange();
}

void TInnoScriptLines::BeginUpdate()
{
    // Only the outermost BeginUpdate clears the flag, so changes made in nested updates are still
    // reported.
    if (FUpdateCount++ == 0)
        FChangedInUpdate = false;
}

void TInnoScriptLines::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored and cannot drive the count negative.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        if (FOnChange)
            FOnChange();
    }
}

void TInnoScriptLines::SetStrings(int AIndex, const QString &AText)
{
    TSlot &S = FLines[size_t(AIndex)];
    // The header cache is only out of date when the line becomes or stops being a header; its
    // index does not move.
    if (FHeadersValid && (IsHeaderLine(S.Text) != IsHeaderLine(AText)))
        InvalidateHeaders();
    S.Text = AText;
    Changed();
}

TInnoSectionListItem *TInnoScriptLines::Objects(int AIndex) const
{
    const TSlot &S = FLines[size_t(AIndex)];
    // A slot from an older generation keeps its pointer but answers nullptr.
    return SlotBound(S) ? S.Obj : nullptr;
}

int TInnoScriptLines::IndexOfObject(const TInnoSectionListItem *AItem) const
{
    if (!AItem)
        return -1;
    // FBindIndex is only a hint; it is trusted only when that slot holds this entry and carries
    // the current generation.
    const int I = AItem->FBindIndex;
    if (I < 0 || I >= Count())
        return -1;
    const TSlot &S = FLines[size_t(I)];
    return (S.Obj == AItem && S.Gen == FGen) ? I : -1;
}

void TInnoScriptLines::SetObjects(int AIndex, TInnoSectionListItem *AItem)
{
    TSlot &S = FLines[size_t(AIndex)];
    // Replacing a different bound entry clears that entry's hint.
    if (SlotBound(S)) {
        if (S.Obj == AItem)
            return;
        S.Obj->FBindIndex = -1;
    }
    if (!AItem) {
        S.Obj = nullptr;
        return;
    }
    // An entry is bound to one line at most.
    int Old = IndexOfObject(AItem);
    if (Old >= 0)
        FLines[size_t(Old)].Obj = nullptr;
    S.Obj = AItem;
    // Stamping the current generation is what makes the binding count.
    S.Gen = FGen;
    AItem->FBindIndex = AIndex;
}

void TInnoScriptLines::UnbindItem(const TInnoSectionListItem *AItem)
{
    int I = IndexOfObject(AItem);
    if (I >= 0) {
        FLines[size_t(I)].Obj->FBindIndex = -1;
        FLines[size_t(I)].Obj = nullptr;
    }
}

void TInnoScriptLines::UnbindAll()
{
    // Stale slots keep their pointer but no longer count as bound.
    ++FGen;
    if (FGen == 0) {   // wrapped: clear for real once in four billion
        for (TSlot &S : FLines)
            S.Obj = nullptr;
        FGen = 1;
    }
}

void TInnoScriptLines::FixHintsFrom(int AIndex)
{
    const int N = Count();
    // Called after lines shift, so each bound entry's hint again equals its slot's index.
    for (int I = qMax(0, AIndex); I < N; ++I) {
        TSlot &S = FLines[size_t(I)];
        if (SlotBound(S))
            S.Obj->FBindIndex = I;
    }
}

void TInnoScriptLines::HeadersShift(int AIndex, int ADelta)
{
    if (!FHeadersValid)
        return;
    // FHeaders stays sorted. Headers at or after AIndex move: headers {0,5,9} with 2 lines
    // inserted at 5 become {0,7,11}.
    auto It = std::lower_bound(FHeaders.begin(), FHeaders.end(), AIndex);
    for (; It != FHeaders.end(); ++It)
        *It += ADelta;
}

const std::vector<int> &TInnoScriptLines::HeaderLines() const
{
    // The cache is rebuilt on demand, even from const callers.
    if (!FHeadersValid) {
        FHeaders.clear();
        for (int I = 0; I < Count(); ++I)
            if (IsHeaderLine(FLines[size_t(I)].Text))
                FHeaders.push_back(I);
        FHeadersValid = true;
    }
    return FHeaders;
}

void TInnoScriptLines::Append(const QString &AText)
{
    Insert(Count(), AText);
}

void TInnoScriptLines::Insert(int AIndex, const QString &AText)
{
    InsertLines(AIndex, QStringList{AText});
}

void TInnoScriptLines::InsertLines(int AIndex, const QStringList &ATexts)
{
    if (ATexts.isEmpty())
        return;
    // Out-of-range indexes are clamped, so -3 inserts at the top and Count()+5 appends.
    AIndex = qBound(0, AIndex, Count());
    const int K = int(ATexts.size());
    bool NewHeader = false;
    std::vector<TSlot> New(static_cast<size_t>(K));
    for (int I = 0; I < K; ++I) {
        New[size_t(I)].Text = ATexts[I];
        NewHeader = NewHeader || IsHeaderLine(ATexts[I]);
    }
    FLines.insert(FLines.begin() + AIndex, std::make_move_iterator(New.begin()),
                  std::make_move_iterator(New.end()));
    if (NewHeader)
        InvalidateHeaders();
    else
        HeadersShift(AIndex, K);
    // The new slots are unbound, so only hints from the first moved line onward need refreshing.
    FixHintsFrom(AIndex + K);
    Changed();
}

// Each run's Index refers to a line of the old text. The back-fill and the header shift both rely
// on runs sorted by Index in ascending order.
void TInnoScriptLines::InsertRuns(const std::vector<TLineRun> &ARuns)
{
    size_t Added = 0;
    bool NewHeader = false;
    for (const TLineRun &R : ARuns) {
        Added += size_t(R.Texts.size());
        for (const QString &T : R.Texts)
            NewHeader = NewHeader || IsHeaderLine(T);
    }
    if (Added == 0)
        return;
    // Grow once and fill from the back, so every line moves at most once.
    const size_t OldCount = FLines.size();
    FLines.resize(OldCount + Added);
    size_t Src = OldCount, Dst = OldCount + Added;
    int FirstChanged = Count();
    for (auto R = ARuns.rbegin(); R != ARuns.rend(); ++R) {
        const size_t At = size_t(qBound(0, R->Index, int(OldCount)));
        while (Src > At)
            FLines[--Dst] = std::move(FLines[--Src]);
        // Texts are copied backward into the gap, so each run keeps its own order.
        for (qsizetype T = R->Texts.size(); T-- > 0;)
            FLines[--Dst] = TSlot{R->Texts[T], nullptr, 0};
        // The loop runs backward, so this ends as the smallest index of any non-empty run.
        if (!R->Texts.isEmpty())
            FirstChanged = int(At);
    }
    if (NewHeader) {
        InvalidateHeaders();
    } else if (FHeadersValid) {
        // Each header moves down by the lines inserted before it.
        size_t Run = 0, Before = 0;
        for (int &H : FHeaders) {
            // A header moves by every run inserted at or before it: headers {3,8} with runs of 2
            // lines at 3 and 1 line at 6 become {5,11}.
            while (Run < ARuns.size() && ARuns[Run].Index <= H) {
                Before += size_t(ARuns[Run].Texts.size());
                ++Run;
            }
            H += int(Before);
        }
    }
    FixHintsFrom(FirstChanged);
    Changed();
}

void TInnoScriptLines::Delete(int AIndex)
{
    DeleteRange(AIndex, 1);
}

void TInnoScriptLines::DeleteRange(int AIndex, int ACount)
{
    // Invalid ranges are ignored, and a count past the end is clipped to the lines that remain.
    if (AIndex < 0 || ACount <= 0 || AIndex >= Count())
        return;
    ACount = qMin(ACount, Count() - AIndex);
    bool HadHeader = false;
    for (int I = AIndex; I < AIndex + ACount; ++I) {
        TSlot &S = FLines[size_t(I)];
        // Entries on deleted lines lose their hint before the slots are erased.
        if (SlotBound(S))
            S.Obj->FBindIndex = -1;
        HadHeader = HadHeader || IsHeaderLine(S.Text);
    }
    FLines.erase(FLines.begin() + AIndex, FLines.begin() + AIndex + ACount);
    if (HadHeader)
        InvalidateHeaders();
    else
        HeadersShift(AIndex, -ACount);
    FixHintsFrom(AIndex);
    Changed();
}

void TInnoScriptLines::DeleteLines(std::vector<int> AIndexes)
{
    // Indexes are sorted, deduplicated and limited to existing lines: {4,1,4,-2,99} on 10 lines
    // becomes {1,4}.
    std::sort(AIndexes.begin(), AIndexes.end());
    AIndexes.erase(std::unique(AIndexes.begin(), AIndexes.end()), AIndexes.end());
    while (!AIndexes.empty() && AIndexes.front() < 0)
        AIndexes.erase(AIndexes.begin());
    while (!AIndexes.empty() && AIndexes.back() >= Count())
        AIndexes.pop_back();
    if (AIndexes.empty())
        return;
    // One compaction pass.
    size_t Del = 0;
    // Compaction starts at the first deleted line, since earlier lines do not move. Kept lines are
    // moved up and get their hint fixed in the same pass.
    size_t Out = size_t(AIndexes.front());
    bool HadHeader = false;
    for (size_t I = Out; I < FLines.size(); ++I) {
        TSlot &S = FLines[I];
        if (Del < AIndexes.size() && size_t(AIndexes[Del]) == I) {
            ++Del;
            if (SlotBound(S))
                S.Obj->FBindIndex = -1;
            HadHeader = HadHeader || IsHeaderLine(S.Text);
            continue;
        }
        if (Out != I)
            FLines[Out] = std::move(S);
        if (SlotBound(FLines[Out]))
            FLines[Out].Obj->FBindIndex = int(Out);
        ++Out;
    }
    FLines.resize(Out);
    // The header cache is always rebuilt here, whether or not a header was deleted.
    InvalidateHeaders();
    (void)HadHeader;
    Changed();
}

void TInnoScriptLines::Exchange(int AIndex1, int AIndex2)
{
    if (AIndex1 == AIndex2)
        return;
    TSlot &A = FLines[size_t(AIndex1)];
    TSlot &B = FLines[size_t(AIndex2)];
    std::swap(A, B);
    if (SlotBound(A))
        A.Obj->FBindIndex = AIndex1;
    if (SlotBound(B))
        B.Obj->FBindIndex = AIndex2;
    // Swapping changes header positions only when exactly one of the two lines is a header.
    if (FHeadersValid && IsHeaderLine(A.Text) != IsHeaderLine(B.Text))
        InvalidateHeaders();
    Changed();
}

void TInnoScriptLines::Clear()
{
    // Hints are reset while the slots still exist; the generation bump then drops every binding.
    for (TSlot &S : FLines)
        if (SlotBound(S))
            S.Obj->FBindIndex = -1;
    FLines.clear();
    UnbindAll();
    InvalidateHeaders();
    Changed();
}

void TInnoScriptLines::SetStringList(const QStringList &ALines)
{
    // Every old binding is dropped, and the new slots start with no entry.
    UnbindAll();
    std::vector<TSlot> New(static_cast<size_t>(ALines.size()));
    for (qsizetype I = 0; I < ALines.size(); ++I)
        New[size_t(I)].Text = ALines[I];
    FLines.swap(New);
    InvalidateHeaders();
    Changed();
}

QStringList TInnoScriptLines::ToStringList() const
{
    QStringList Result;
    Result.reserve(Count());
    for (const TSlot &S : FLines)
        Result.append(S.Text);
    return Result;
}

void TInnoScriptLines::SetText(QStringView AText)
{
    SetStringList(SplitLines(AText));
}

QString TInnoScriptLines::Text(QStringView ALineBreak) const
{
    // Every line is followed by the break, the last included: ["a","b"] with CR LF gives
    // "a\r\nb\r\n", and no lines give an empty string. The length is summed first so the result is
    // allocated once.
    qsizetype Len = 0;
    for (const TSlot &S : FLines)
        Len += S.Text.size() + ALineBreak.size();
    QString Result;
    Result.reserve(Len);
    for (const TSlot &S : FLines) {
        Result += S.Text;
        Result += ALineBreak;
    }
    return Result;
}

void TInnoScriptLines::TrimText()
{
    // Removes leading and trailing blank lines, then leading blanks of the first line and trailing
    // blanks of the last line.
    UnbindAll();
    // Leading blank lines, then leading blanks of the first line.
    int First = 0;
    while (First < Count() && InnoIsBlank(FLines[size_t(First)].Text))
        ++First;
    int Last = Count() - 1;
    while (Last >= First && InnoIsBlank(FLines[size_t(Last)].Text))
        --Last;
    bool Any = false;
    // The tail is erased before the head, so First still indexes the right line.
    if (Last < Count() - 1) {
        FLines.erase(FLines.begin() + (Last + 1), FLines.end());
        Any = true;
    }
    if (First > 0) {
        FLines.erase(FLines.begin(), FLines.begin() + First);
        Any = true;
    }
    if (!FLines.empty()) {
        QString &F = FLines.front().Text;
        QStringView L = InnoTrimLeftView(F);
        if (L.size() != F.size())
            F = L.toString();
        QString &B = FLines.back().Text;
        QStringView R = InnoTrimRightView(B);
        if (R.size() != B.size())
            B = R.toString();
    }
    // The header cache is invalidated only when lines were removed, but a change is reported in
    // every case.
    if (Any)
        InvalidateHeaders();
    // All lines count as replaced.
    Changed();
}
