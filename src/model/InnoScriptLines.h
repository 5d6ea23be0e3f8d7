// The script text as a list of lines, each with an optional bound entry.
//
// Binding rules kept here:
//  - a line's bound entry is reported only while its binding is current;
//    UnbindAll() drops every binding in O(1) by advancing a generation;
//  - an entry is bound to at most one line (binding it elsewhere unbinds it);
//  - a binding follows its line through inserts, deletes and exchanges, and
//    the entry's remembered index is kept exact, so IndexOfObject() is O(1).
// Every change of the text (not of bindings) raises the change callback,
// unless an update is in progress, in which case one call follows EndUpdate.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class TInnoSectionListItem;

// A body line collected from a section, with its 1-based line number.
struct TNumberedLine
{
    QString Text;
    int LineNumber = 0;   // 1-based
};
using TNumberedLines = std::vector<TNumberedLine>;

class TInnoScriptLines
{
public:
    TInnoScriptLines() = default;
    ~TInnoScriptLines() = default;
    TInnoScriptLines(const TInnoScriptLines &) = delete;
    TInnoScriptLines &operator=(const TInnoScriptLines &) = delete;

    int Count() const { return int(FLines.size()); }
    bool IsEmpty() const { return FLines.empty(); }
    const QString &Strings(int AIndex) const { return FLines[size_t(AIndex)].Text; }
    const QString &operator[](int AIndex) const { return Strings(AIndex); }
    // Rewrites a line's text; its binding stays.
    void SetStrings(int AIndex, const QString &AText);

    // Bound entry of a line, or nullptr.
    TInnoSectionListItem *Objects(int AIndex) const;
    // Binds (or with nullptr unbinds) a line. Not a text change: no notification.
    void SetObjects(int AIndex, TInnoSectionListItem *AItem);
    // Index of the line bound to AItem, or -1. O(1).
    int IndexOfObject(const TInnoSectionListItem *AItem) const;
    void UnbindItem(const TInnoSectionListItem *AItem);
    void UnbindAll();   // O(1)

    void Append(const QString &AText);
    void Insert(int AIndex, const QString &AText);
    void InsertLines(int AIndex, const QStringList &ATexts);
    // Inserts several runs of lines in one pass: each run goes before the line
    // that had its index when the call began (Count() for the end). Runs must
    // be sorted by index; runs with the same index keep their order.
    struct TLineRun
    {
        int Index = 0;
        QStringList Texts;
    };
    void InsertRuns(const std::vector<TLineRun> &ARuns);
    void Delete(int AIndex);
    void DeleteRange(int AIndex, int ACount);
    // Deletes the given lines (any order, duplicates allowed) in one pass.
    void DeleteLines(std::vector<int> AIndexes);
    void Exchange(int AIndex1, int AIndex2);
    void Clear();

    // All lines replaced: unbinds every line.
    void SetStringList(const QStringList &ALines);
    QStringList ToStringList() const;
    // Text with line breaks: splitting at CR LF, lone CR and lone LF; a final
    // line break does not start another line.
    void SetText(QStringView AText);
    QString Text(QStringView ALineBreak = u"\r\n") const;   // each line followed by the break

    // Trims the whole text at its ends, as "Text := Trim(Text)" would, but
    // touching only the first and last lines. Unbinds every line.
    void TrimText();

    void BeginUpdate();
    void EndUpdate();
    void SetOnChange(std::function<void()> AOnChange) { FOnChange = std::move(AOnChange); }

    // Section header lines ("[" as first non-blank character), ascending.
    // Cached; kept current through edits.
    const std::vector<int> &HeaderLines() const;
    static bool IsHeaderLine(QStringView AText);

    // Splits text into lines at CR LF, CR and LF (a final break adds no line).
    static QStringList SplitLines(QStringView AText, bool *AEndsWithBreak = nullptr);

private:
    struct TSlot
    {
        QString Text;
        TInnoSectionListItem *Obj = nullptr;
        quint32 Gen = 0;
    };
    bool SlotBound(const TSlot &S) const { return S.Obj && S.Gen == FGen; }
    void Changed();
    void FixHintsFrom(int AIndex);
    void HeadersShift(int AIndex, int ADelta);
    void InvalidateHeaders() { FHeadersValid = false; }

    std::vector<TSlot> FLines;
    quint32 FGen = 1;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
    std::function<void()> FOnChange;
    mutable std::vector<int> FHeaders;
    mutable bool FHeadersValid = false;
};
