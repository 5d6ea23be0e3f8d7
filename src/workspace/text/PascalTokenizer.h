// The one Pascal tokenizer of the program: the [Code] highlighting, the
// routine navigators and the check-function lookup all read [Code] through it.
//
// It works line by line. Comments and compiler directives in braces or in
// "(* *)" may span lines; the state at the end of a line (Range()) is handed
// to the next line, so a document can be tokenized incrementally.
//
// Two character types: UTF-8 bytes (char), as the text editor stores them,
// and UTF-16 (char16_t), as QString stores them. Pascal's syntax is ASCII;
// every character above 127 counts as an identifier character, so a UTF-8
// sequence is never split.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

enum class TPascalTokenKind {
    Space,
    Comment,
    Directive,   // {$...} and (*$...*)
    Identifier,
    Key,         // reserved word
    Number,
    String,
    Symbol,
    Constant,    // character codes such as #13 and #$0A, True, False
};

// Where a line starts: outside of any multi-line construct or inside one.
enum class TPascalRange : int {
    None = 0,
    BraceComment = 1,   // { ... }
    ParenComment = 2,   // (* ... *)
    BraceDirective = 3, // {$ ... }
    ParenDirective = 4, // (*$ ... *)
};

// True for the reserved words of the tokenizer (ignoring case).
bool IsPascalKeyword(QStringView AWord);
bool IsPascalKeyword(const char *AWord, int ALength);

template <typename Ch>
class TBasicPascalTokenizer
{
public:
    // Starts a line. The text excludes the line break. ARange is the
    // Range() at the end of the previous line.
    void SetLine(const Ch *AText, int ALength, TPascalRange ARange = TPascalRange::None);
    // Moves to the next token; false when the line has no more tokens.
    bool Next();
    bool Eol() const { return FTokenEnd >= FLength; }

    TPascalTokenKind TokenKind() const { return FKind; }
    int TokenPos() const { return FTokenStart; }
    int TokenLength() const { return FTokenEnd - FTokenStart; }
    const Ch *TokenText() const { return FText + FTokenStart; }
    // Range after the current token (after the last: the line's end state).
    TPascalRange Range() const { return FRange; }

    // Whole line at once: the end state of a line given its start state.
    static TPascalRange LineEndRange(const Ch *AText, int ALength, TPascalRange ARange);

private:
    void ScanUntilClose(bool ABrace);
    void ScanIdentifier();
    void ScanNumber();
    void ScanString(Ch AQuote);

    const Ch *FText = nullptr;
    int FLength = 0;
    int FTokenStart = 0;
    int FTokenEnd = 0;
    TPascalRange FRange = TPascalRange::None;
    TPascalTokenKind FKind = TPascalTokenKind::Space;
};

using TPascalTokenizer = TBasicPascalTokenizer<char16_t>;
using TPascalByteTokenizer = TBasicPascalTokenizer<char>;

// One token of a tokenized text, for the lookups over whole texts.
struct TPascalToken
{
    int Line = 0;        // 0-based line index
    int Pos = 0;         // position in the line (UTF-16 units)
    int Length = 0;
    TPascalTokenKind Kind = TPascalTokenKind::Space;
    QStringView Text(const QStringList &ALines) const { return QStringView(ALines.at(Line)).mid(Pos, Length); }
};

// Tokenizes every line of ALines in order, carrying comments across lines,
// and calls AVisit for each token. AVisit answers false to stop early.
void TokenizePascalLines(const QStringList &ALines, const std::function<bool(const TPascalToken &)> &AVisit);
