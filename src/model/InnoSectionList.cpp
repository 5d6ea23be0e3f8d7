/*
 * Keeps an ordered list of typed entries that mirror one section of the script lines. Refresh
 * rereads the section. LoadSection turns each line that passes the subclass's LineTest into an
 * entry and binds it as that line's object. Each entry reports edits through ItemChanged, which
 * rewrites its bound line. The list owns its entries unless told otherwise, and freeing one first
 * unbinds it and detaches it from this list. Helpers read or set one property across all entries,
 * gather values, and test raw lines. The common-section subclass adds membership edits on
 * delimited properties.
 */
#include "InnoSectionList.h"

#include "InnoScript.h"

#include <QSet>

#include <algorithm>
#include <memory>

// psBoth, and any value outside the switch, maps to PartiallyChecked, so a mixed state shows as a
// tristate box.
Qt::CheckState PropertyStateToCheckState(TInnoPropertyState AState)
{
    switch (AState) {
    case psSelected: return Qt::Checked;
    case psUnselected: return Qt::Unchecked;
    case psBoth: break;
    }
    return Qt::PartiallyChecked;
}

// The inverse mapping: PartiallyChecked or any other value becomes psBoth, which
// SetDelimitedPoperty treats as leaving entries alone.
TInnoPropertyState CheckStateToPropertyState(Qt::CheckState AState)
{
    switch (AState) {
    case Qt::Checked: return psSelected;
    case Qt::Unchecked: return psUnselected;
    case Qt::PartiallyChecked: break;
    }
    return psBoth;
}

TInnoSectionList::TInnoSectionList(TInnoScriptLines *AScript)
    : FScript(AScript)
{
}

TInnoSectionList::~TInnoSectionList()
{
    Clear();
}

// Searches by pointer identity and returns -1 when the entry is absent.
int TInnoSectionList::IndexOf(const TInnoSectionListItem *AItem) const
{
    auto It = std::find(FItems.begin(), FItems.end(), AItem);
    return It == FItems.end() ? -1 : int(It - FItems.begin());
}

// Null pointers are ignored. Unlike AddItem, the entry is neither bound to a script line nor given
// this list as observer.
void TInnoSectionList::Add(TInnoSectionListItem *AItem)
{
    if (AItem)
        FItems.push_back(AItem);
}

// Frees only when the list owns its entries. Unbinding first keeps the script from holding a freed
// object. Clearing the observer when it is this list stops the destructor from calling
// ItemDestroyed back into a list that is mid-removal. An entry observed by another list still
// notifies that list.
void TInnoSectionList::ReleaseItem(TInnoSectionListItem *AItem)
{
    if (!FOwnsObjects || !AItem)
        return;
    if (FScript)
        FScript->UnbindItem(AItem);
    if (AItem->OnChange() == this)
        AItem->SetOnChange(nullptr);
    delete AItem;
}

// No range check, so AIndex must lie in 0..Count()-1. The pointer is erased before it is released,
// so the vector never holds a freed entry.
void TInnoSectionList::Delete(int AIndex)
{
    TInnoSectionListItem *Item = FItems[size_t(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    ReleaseItem(Item);
}

void TInnoSectionList::Remove(TInnoSectionListItem *AItem)
{
    // Removing an entry that is not in the list does nothing.
    int I = IndexOf(AItem);
    if (I >= 0)
        Delete(I);
}

void TInnoSectionList::Clear()
{
    // Swapping into a local empties FItems before any entry is freed, so a destructor callback
    // cannot change the vector being walked. A non-owning list simply drops its entries, still
    // bound to their lines.
    std::vector<TInnoSectionListItem *> Items;
    Items.swap(FItems);
    for (TInnoSectionListItem *Item : Items)
        ReleaseItem(Item);
}

// Returns -1 without a script, otherwise whatever GetSectionLines returns; Refresh keeps that
// value as FStartLine.
int TInnoSectionList::SectionStrings(const QString &ASection, TNumberedLines &AStrings) const
{
    if (!FScript)
        return -1;
    return TInnoScript::GetSectionLines(ASection, *FScript, AStrings);
}

void TInnoSectionList::Refresh()
{
    // Every entry is unbound here because Clear only unbinds entries it frees; a non-owning list
    // would otherwise leave stale objects on the lines.
    if (FScript)
        for (TInnoSectionListItem *Item : FItems)
            FScript->UnbindItem(Item);
    Clear();
    TNumberedLines Lines;
    FStartLine = SectionStrings(GetSectionName(), Lines);
    LoadSection(Lines);
}

void TInnoSectionList::LoadSection(const TNumberedLines &AStrings)
{
    FItems.reserve(FItems.size() + AStrings.size());
    for (const TNumberedLine &L : AStrings) {
        if (!LineTest(L.Text))
            continue;
        // Line numbers are one-based, so LineNumber 5 binds to script index 4. An index outside
        // the script still yields an entry, just an unbound one.
        const int Index = L.LineNumber - 1;
        TInnoSectionListItem *Item = AddItem(Index);
        Item->SetAsText(L.Text);
        if (FScript && Index >= 0 && Index < FScript->Count())
            FScript->SetObjects(Index, Item);
    }
}

// Registering this list as observer is what routes the entry's later SetProperty calls to
// ItemChanged.
TInnoSectionListItem *TInnoSectionList::AddItem(int ALine)
{
    TInnoSectionListItem *Item = CreateItem();
    Item->SetLine(ALine);
    FItems.push_back(Item);
    Item->SetOnChange(this);
    return Item;
}

void TInnoSectionList::ItemChanged(TInnoSectionListItem *Sender)
{
    if (!FScript)
        return;
    // The target line is found through the bound object, not the entry's stored line; an entry
    // bound to no line writes nothing.
    const int I = FScript->IndexOfObject(Sender);
    if (I >= 0)
        FScript->SetStrings(I, Sender->AsText());
}

void TInnoSectionList::ItemDestroyed(TInnoSectionListItem *Sender)
{
    // An entry freed behind the list's back: drop every reference to it.
    if (FScript)
        FScript->UnbindItem(Sender);
    auto It = std::find(FItems.begin(), FItems.end(), Sender);
    if (It != FItems.end())
        FItems.erase(It);
}

namespace {
// Values are unquoted first. With ASeen set, duplicates are dropped by case-folded key and the
// first spelling is kept, so "Main" then "MAIN" yields just "Main".
void AppendValue(QStringList &AStrings, QSet<QString> *ASeen, const TInnoSectionListItem &AItem, const QString &AName)
{
    const QString V = TInnoSectionListItem::UnquoteValue(AItem.GetProperty(AName));
    if (ASeen) {
        const QString Key = V.toCaseFolded();
        if (ASeen->contains(Key))
            return;
        ASeen->insert(Key);
    }
    AStrings.append(V);
}
}

void TInnoSectionList::PopulateStrings(QStringList &AStrings, const QString &AName, bool AUnique) const
{
    // Clears AStrings first and reads the list's own entries, not the document.
    AStrings.clear();
    QSet<QString> Seen;
    for (TInnoSectionListItem *Item : FItems)
        AppendValue(AStrings, AUnique ? &Seen : nullptr, *Item, AName);
}

void TInnoSectionList::ForEachCurrentEntry(const std::function<void(const TInnoSectionListItem &)> &AVisit) const
{
    TNumberedLines Lines;
    // Without a script nothing is visited.
    if (SectionStrings(GetSectionName(), Lines) < 0)
        return;
    for (const TNumberedLine &L : Lines) {
        if (!LineTest(L.Text))
            continue;
        // Each entry comes from CreateItem, gets no observer and no bound line, and is freed as
        // soon as AVisit returns.
        const std::unique_ptr<TInnoSectionListItem> Item(CreateItem());
        Item->SetAsText(L.Text);
        AVisit(*Item);
    }
}

QStringList TInnoSectionList::CurrentStrings(const QString &AName, bool AUnique) const
{
    QStringList Result;
    QSet<QString> Seen;
    ForEachCurrentEntry([&](const TInnoSectionListItem &AItem) { AppendValue(Result, AUnique ? &Seen : nullptr, AItem, AName); });
    return Result;
}

bool TInnoSectionList::IsCommonProperty(const QString &AName) const
{
    // Fewer than two entries, including none, count as common. Values are compared unquoted and
    // case-sensitively, so "a b" and "A B" differ.
    if (FItems.size() < 2)
        return true;
    const QString First = FItems.front()->GetProperty(AName);
    for (size_t I = 1; I < FItems.size(); ++I)
        if (FItems[I]->GetProperty(AName) != First)
            return false;
    return true;
}

QString TInnoSectionList::GetCommonProperty(const QString &AName) const
{
    // An empty string stands both for no entries and for differing values, indistinguishable from
    // a shared empty value.
    if (FItems.empty() || !IsCommonProperty(AName))
        return QString();
    return FItems.front()->GetProperty(AName);
}

void TInnoSectionList::SetCommonProperty(const QString &AName, const QString &AValue)
{
    // An empty value while entries differ leaves them all as they are. Otherwise every entry gets
    // the value, and each change notifies that entry's observer.
    if (AValue.isEmpty() && !IsCommonProperty(AName))
        return;
    for (TInnoSectionListItem *Item : FItems)
        Item->SetProperty(AName, AValue);
}

bool TInnoSectionList::IsCommentLine(QStringView ALine)
{
    // Leading characters up to code 32 are skipped, so "  ; note" counts as a comment.
    QStringView T = InnoTrimLeftView(ALine);
    return T.startsWith(u';');
}

bool TInnoSectionList::IsNonEntryLine(QStringView ALine)
{
    return IsCommentLine(ALine) || InnoIsPreprocessorLine(ALine);
}

bool TInnoSectionList::KeyLineTest(QStringView ALine, QStringView AKey1, QStringView AKey2)
{
    // Splits at every ';', quoted or not, and trims each piece. Keys match as case-insensitive
    // prefixes of a piece, and an empty AKey2 counts as found. The loop runs to I == N to take the
    // last piece. Example: "Source: a.exe; DestDir: {app}" with keys "Source" and "DestDir" passes
    // at the second piece.
    if (IsNonEntryLine(ALine))
        return false;
    bool Found1 = false, Found2 = AKey2.isEmpty();
    qsizetype Start = 0;
    const qsizetype N = ALine.size();
    for (qsizetype I = 0; I <= N; ++I) {
        if (I < N && ALine[I] != u';')
            continue;
        QStringView Piece = InnoTrimView(ALine.mid(Start, I - Start));
        Start = I + 1;
        if (Piece.isEmpty())
            continue;
        if (!Found1 && Piece.startsWith(AKey1, Qt::CaseInsensitive))
            Found1 = true;
        if (!Found2 && Piece.startsWith(AKey2, Qt::CaseInsensitive))
            Found2 = true;
        if (Found1 && Found2)
            return true;
    }
    return Found1 && Found2;
}

bool TInnoSectionList::MessageLineTest(QStringView ALine)
{
    // Any '=' qualifies, wherever it appears.
    return !IsNonEntryLine(ALine) && ALine.contains(u'=');
}

// ---------------------------------------------------------------------------

bool TInnoCommonSectionList::IsCommonDelimitedProperty(const QString &AName, const QString &AValue,
                                                       const QString &ADelimiter) const
{
    // Only TInnoCommonSectionItem entries take part. True needs at least one of them and all of
    // them agreeing on whether AValue is a member, so a list with none returns false.
    bool HaveFirst = false, First = false;
    for (TInnoSectionListItem *Item : FItems) {
        auto *C = dynamic_cast<TInnoCommonSectionItem *>(Item);
        if (!C)
            continue;
        const bool Has = C->HasDelimitedProperty(AName, AValue, ADelimiter);
        if (!HaveFirst) {
            HaveFirst = true;
            First = Has;
        } else if (Has != First) {
            return false;
        }
    }
    return HaveFirst;
}

TInnoPropertyState TInnoCommonSectionList::CommonDelimitedPropertyState(const QString &AName, const QString &AValue,
                                                                        const QString &ADelimiter) const
{
    // Mixed membership or no common entries gives psBoth; otherwise the first common entry's
    // membership speaks for all.
    if (!IsCommonDelimitedProperty(AName, AValue, ADelimiter))
        return psBoth;
    for (TInnoSectionListItem *Item : FItems)
        if (auto *C = dynamic_cast<TInnoCommonSectionItem *>(Item))
            return C->HasDelimitedProperty(AName, AValue, ADelimiter) ? psSelected : psUnselected;
    return psBoth;
}

void TInnoCommonSectionList::AddDelimitedProperty(const QString &AName, const QString &AValue,
                                                  const QString &ADelimiter)
{
    // Each common entry whose stored value changes notifies its own observer.
    for (TInnoSectionListItem *Item : FItems)
        if (auto *C = dynamic_cast<TInnoCommonSectionItem *>(Item))
            C->AddDelimitedProperty(AName, AValue, ADelimiter);
}

void TInnoCommonSectionList::RemoveDelimitedProperty(const QString &AName, const QString &AValue,
                                                     const QString &ADelimiter)
{
    for (TInnoSectionListItem *Item : FItems)
        if (auto *C = dynamic_cast<TInnoCommonSectionItem *>(Item))
            C->RemoveDelimitedProperty(AName, AValue, ADelimiter);
}

void TInnoCommonSectionList::SetDelimitedPoperty(const QString &AName, const QString &AValue,
                                                 TInnoPropertyState AState, const QString &ADelimiter)
{
    // psBoth leaves every entry untouched.
    switch (AState) {
    case psSelected: AddDelimitedProperty(AName, AValue, ADelimiter); break;
    case psUnselected: RemoveDelimitedProperty(AName, AValue, ADelimiter); break;
    case psBoth: break;
    }
}
