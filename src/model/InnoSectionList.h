// Typed, refreshable views of one entry section, bound to the document lines,
// with operations over several entries for the entry editors.
#pragma once

#include "InnoScriptLines.h"
#include "InnoSectionListItem.h"

#include <Qt>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TInnoScript;

enum TInnoPropertyState { psSelected = 0, psUnselected = 1, psBoth = 2 };

Qt::CheckState PropertyStateToCheckState(TInnoPropertyState AState);
TInnoPropertyState CheckStateToPropertyState(Qt::CheckState AState);

class TInnoSectionList : public TInnoItemObserver
{
public:
    // AScript may be nullptr (an editor's working list).
    explicit TInnoSectionList(TInnoScriptLines *AScript = nullptr);
    ~TInnoSectionList() override;
    TInnoSectionList(const TInnoSectionList &) = delete;
    TInnoSectionList &operator=(const TInnoSectionList &) = delete;

    // Virtual operations, in slot order.
    virtual TInnoSectionListItem *CreateItem() const = 0;
    virtual QString GetSectionName() const = 0;
    virtual void LoadSection(const TNumberedLines &AStrings);
    // The section's line test (comment and preprocessor lines never pass).
    virtual bool LineTest(QStringView ALine) const = 0;

    // The ordered object list.
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TInnoSectionListItem *Items(int AIndex) const { return FItems[size_t(AIndex)]; }
    TInnoSectionListItem *operator[](int AIndex) const { return Items(AIndex); }
    int IndexOf(const TInnoSectionListItem *AItem) const;
    // Appends an existing entry (working lists); takes ownership only if OwnsObjects.
    void Add(TInnoSectionListItem *AItem);
    void Delete(int AIndex);           // frees when owning
    void Remove(TInnoSectionListItem *AItem);
    void Clear();                      // frees when owning
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool AOwns) { FOwnsObjects = AOwns; }
    const std::vector<TInnoSectionListItem *> &ItemList() const { return FItems; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    TInnoScriptLines *Script() const { return FScript; }
    // The document owning this list (nullptr for a working list).
    TInnoScript *Document() const { return FDocument; }
    void SetDocument(TInnoScript *ADocument) { FDocument = ADocument; }
    int StartLine() const { return FStartLine; }

    void Refresh();
    int SectionStrings(const QString &ASection, TNumberedLines &AStrings) const;
    TInnoSectionListItem *AddItem(int ALine);
    TInnoSectionListItem *NewItem() const { return CreateItem(); }   // caller owns it

    void ItemChanged(TInnoSectionListItem *Sender) override;
    void ItemDestroyed(TInnoSectionListItem *Sender) override;

    void PopulateStrings(QStringList &AStrings, const QString &AName, bool AUnique) const;
    // The section's entries as the document holds them now, each read into a detached
    // entry: the list's own entries (which an open editor may hold) are left alone, and
    // neither the document's lines nor its modified flag change.
    void ForEachCurrentEntry(const std::function<void(const TInnoSectionListItem &)> &AVisit) const;
    // PopulateStrings over the current entries.
    QStringList CurrentStrings(const QString &AName, bool AUnique) const;

    bool IsCommonProperty(const QString &AName) const;
    QString GetCommonProperty(const QString &AName) const;
    void SetCommonProperty(const QString &AName, const QString &AValue);

    // Shared line tests.
    static bool IsCommentLine(QStringView ALine);
    // Comment and preprocessor lines, which no section's line test accepts.
    static bool IsNonEntryLine(QStringView ALine);
    static bool KeyLineTest(QStringView ALine, QStringView AKey1, QStringView AKey2 = {});
    static bool MessageLineTest(QStringView ALine);

protected:
    std::vector<TInnoSectionListItem *> FItems;
    TInnoScriptLines *FScript = nullptr;
    TInnoScript *FDocument = nullptr;
    int FStartLine = 0;
    bool FOwnsObjects = true;

private:
    void ReleaseItem(TInnoSectionListItem *AItem);
};

class TInnoCommonSectionList : public TInnoSectionList
{
public:
    using TInnoSectionList::TInnoSectionList;

    TInnoCommonSectionItem *CommonItem(int AIndex) const { return static_cast<TInnoCommonSectionItem *>(Items(AIndex)); }

    bool IsCommonDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" ")) const;
    TInnoPropertyState CommonDelimitedPropertyState(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" ")) const;
    void AddDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" "));
    void RemoveDelimitedProperty(const QString &AName, const QString &AValue, const QString &ADelimiter = QStringLiteral(" "));
    void SetDelimitedPoperty(const QString &AName, const QString &AValue, TInnoPropertyState AState, const QString &ADelimiter = QStringLiteral(" "));
};

class TInnoCommonSectionComponentList : public TInnoCommonSectionList
{
public:
    using TInnoCommonSectionList::TInnoCommonSectionList;
};

class TInnoCommonSectionComponentTaskList : public TInnoCommonSectionComponentList
{
public:
    using TInnoCommonSectionComponentList::TInnoCommonSectionComponentList;
};
