/*
 * Tokenizes Pascal one line at a time, for both UTF-8 bytes and UTF-16. SetLine starts a line with
 * the range carried over from the line before, and each Next cuts one token starting where the
 * previous one ended, first finishing a comment or directive left open. Keyword and True/False
 * tests copy the word as lower-case ASCII into a small stack buffer and then compare it.
 * LineEndRange works out only a line's end range, without tokens. TokenizePascalLines chains lines
 * by handing each line's final Range to the next SetLine.
 */
#include "PascalTokenizer.h"

#include <algorithm>
#include <iterator>
#include <vector>
#include <cstring>
#include <string_view>

namespace {

// Reserved words of Pascal Script plus the routine directives a header may
// carry; "function" and "procedure" must be here for the routine lookups.
constexpr std::string_view KKeywords[] = {
    "and", "array", "as", "asm", "begin", "case", "cdecl", "class", "const", "constructor",
    "destructor", "div", "do", "downto", "else", "end", "except", "export", "exports",
    "external", "file", "finally", "for", "forward", "function", "goto", "if",
    "implementation", "in", "inherited", "initialization", "interface", "is", "label",
    "library", "mod", "nil", "not", "object", "of", "or", "out", "packed", "private",
    "procedure", "program", "property", "protected", "public", "raise", "record", "repeat",
    "resourcestring", "set", "shl", "shr", "stdcall", "string", "then", "threadvar", "to",
    "try", "type", "unit", "until", "uses", "var", "while", "with", "xor", "finalization",
    "published", "overload", "override", "virtual",
};

// Fails on an empty word, on one as long as the buffer or longer, or on any code above 127, so
// such words never match. Otherwise it lower-cases A to Z by adding 32, so "BEGIN" becomes
// "begin".
template <typename Ch>
bool lowerAscii(const Ch *AWord, int ALength, char *ABuffer, int ACapacity)
{
    if (ALength <= 0 || ALength >= ACapacity)
        return false;
    for (int i = 0; i < ALength; ++i) {
        // Goes through the unsigned type of Ch, so a byte with the high bit set reads as 128 to
        // 255 and not as a sign-extended value.
        const auto c = static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(AWord[i]));
        if (c > 127)
            return false;
        ABuffer[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return true;
}

bool isKeywordLower(std::string_view AWord)
{
    // Built on the first call as a sorted copy, because the table is not in order and
    // binary_search needs sorted input; a static local is initialized only once, even with several
    // threads.
    static const std::vector<std::string_view> sorted = [] {
        std::vector<std::string_view> v(std::begin(KKeywords), std::end(KKeywords));
        std::sort(v.begin(), v.end());
        return v;
    }();
    return std::binary_search(sorted.begin(), sorted.end(), AWord);
}

template <typename Ch>
bool isKeywordT(const Ch *AWord, int ALength)
{
    // Every keyword fits in 32 bytes, and lowerAscii rejects words of 32 characters or more before
    // copying.
    char buffer[32];
    if (!lowerAscii(AWord, ALength, buffer, int(sizeof buffer)))
        return false;
    return isKeywordLower(std::string_view(buffer, size_t(ALength)));
}

template <typename Ch>
bool isConstantWord(const Ch *AWord, int ALength)
{
    // Eight bytes hold "false" (5 letters); anything of 8 or more characters cannot be a constant
    // and is rejected.
    char buffer[8];
    if (!lowerAscii(AWord, ALength, buffer, int(sizeof buffer)))
        return false;
    const std::string_view w(buffer, size_t(ALength));
    return w == "true" || w == "false";
}

template <typename Ch>
inline unsigned code(Ch c)
{
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(c));
}

inline bool isIdentStart(unsigned c)
{
    // Any code above 127 counts, which covers every UTF-8 lead and continuation byte and every
    // UTF-16 unit, so a non-ASCII character always stays inside one identifier token.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c > 127;
}
inline bool isIdentChar(unsigned c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
inline bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(unsigned c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isBlank(unsigned c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n'; }

} // namespace

bool IsPascalKeyword(QStringView AWord)
{
    return isKeywordT(reinterpret_cast<const char16_t *>(AWord.utf16()), int(AWord.size()));
}

bool IsPascalKeyword(const char *AWord, int ALength)
{
    return isKeywordT(AWord, ALength);
}

template <typename Ch>
void TBasicPascalTokenizer<Ch>::SetLine(const Ch *AText, int ALength, TPascalRange ARange)
{
    FText = AText;
    // A negative length becomes 0, so the first Next returns false at once.
    FLength = std::max(0, ALength);
    FTokenStart = FTokenEnd = 0;
    FRange = ARange;
    FKind = TPascalTokenKind::Space;
}

// The search starts at FTokenEnd, which callers have already moved past the opener. So "(*)" does
// not close itself: the scan starts at ")", finds no "*" before it, and the comment stays open.
template <typename Ch>
void TBasicPascalTokenizer<Ch>::ScanUntilClose(bool ABrace)
{
    // From FTokenEnd to the closing "}" or "*)"; the range stays open when
    // the line ends first.
    int i = FTokenEnd;
    while (i < FLength) {
        const unsigned c = code(FText[i]);
        if (ABrace && c == '}') {
            FTokenEnd = i + 1;
            FRange = TPascalRange::None;
            return;
        }
        // Both characters must be on this line, so a "*" ending one line and a ")" starting the
        // next do not close the comment.
        if (!ABrace && c == '*' && i + 1 < FLength && code(FText[i + 1]) == ')') {
            FTokenEnd = i + 2;
            FRange = TPascalRange::None;
            return;
        }
        ++i;
    }
    // No closer was found: the token runs to the line's end and FRange stays open for the next
    // line.
    FTokenEnd = FLength;
}

template <typename Ch>
void TBasicPascalTokenizer<Ch>::ScanIdentifier()
{
    // Next has set FTokenEnd one past the first character, which it has already checked. The
    // keyword test comes first, so "True" is a Constant only because it is not a keyword; a word
    // with non-ASCII characters is always an Identifier.
    int i = FTokenEnd;
    while (i < FLength && isIdentChar(code(FText[i])))
        ++i;
    const int len = i - FTokenStart;
    FTokenEnd = i;
    if (isKeywordT(FText + FTokenStart, len))
        FKind = TPascalTokenKind::Key;
    else if (isConstantWord(FText + FTokenStart, len))
        FKind = TPascalTokenKind::Constant;
    else
        FKind = TPascalTokenKind::Identifier;
}

template <typename Ch>
void TBasicPascalTokenizer<Ch>::ScanNumber()
{
    // Next sets FTokenEnd to the token start, so i points at the first digit or the "$". For
    // example, "$1F" reads as a hex number of 3 characters.
    int i = FTokenEnd;
    FKind = TPascalTokenKind::Number;
    if (code(FText[i]) == '$') {
        ++i;
        while (i < FLength && isHexDigit(code(FText[i])))
            ++i;
        FTokenEnd = i;
        return;
    }
    while (i < FLength && isDigit(code(FText[i])))
        ++i;
    // A fraction, but not the range operator "..".
    if (i + 1 < FLength && code(FText[i]) == '.' && isDigit(code(FText[i + 1]))) {
        ++i;
        while (i < FLength && isDigit(code(FText[i])))
            ++i;
    }
    // The exponent is taken only when digits follow, with an optional sign first: "2E-3" is one
    // number, while in "2e" the number ends at "2" and "e" starts an identifier.
    if (i < FLength && (code(FText[i]) == 'e' || code(FText[i]) == 'E')) {
        int j = i + 1;
        if (j < FLength && (code(FText[j]) == '+' || code(FText[j]) == '-'))
            ++j;
        if (j < FLength && isDigit(code(FText[j]))) {
            i = j;
            while (i < FLength && isDigit(code(FText[i])))
                ++i;
        }
    }
    FTokenEnd = i;
}

// AQuote is the opening character, either ' or ". In 'it''s' the doubled quote is skipped, and the
// token ends after the last quote. An unclosed string stops at the line's end without opening a
// range, so the next line starts normally.
template <typename Ch>
void TBasicPascalTokenizer<Ch>::ScanString(Ch AQuote)
{
    // A doubled quote stands for one quote; strings end at the line's end.
    int i = FTokenEnd + 1;
    while (i < FLength) {
        if (FText[i] == AQuote) {
            if (i + 1 < FLength && FText[i + 1] == AQuote) {
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        ++i;
    }
    FTokenEnd = i;
    FKind = TPascalTokenKind::String;
}

template <typename Ch>
bool TBasicPascalTokenizer<Ch>::Next()
{
    // Tokens tile the line with no gaps, because each one starts at the previous end.
    FTokenStart = FTokenEnd;
    if (FTokenStart >= FLength)
        return false;

    // A scan inside a line either closes its range or runs to the line's end, so this switch only
    // acts on the first token of a line that begins inside a comment or directive.
    switch (FRange) {
    case TPascalRange::BraceComment:
        FKind = TPascalTokenKind::Comment;
        ScanUntilClose(true);
        return true;
    case TPascalRange::BraceDirective:
        FKind = TPascalTokenKind::Directive;
        ScanUntilClose(true);
        return true;
    case TPascalRange::ParenComment:
        FKind = TPascalTokenKind::Comment;
        ScanUntilClose(false);
        return true;
    case TPascalRange::ParenDirective:
        FKind = TPascalTokenKind::Directive;
        ScanUntilClose(false);
        return true;
    case TPascalRange::None:
        break;
    }

    const unsigned c = code(FText[FTokenStart]);
    // Lookahead characters past the line's end read as 0, which matches none of the characters
    // tested below.
    const unsigned c1 = FTokenStart + 1 < FLength ? code(FText[FTokenStart + 1]) : 0;
    const unsigned c2 = FTokenStart + 2 < FLength ? code(FText[FTokenStart + 2]) : 0;

    if (isBlank(c)) {
        int i = FTokenStart + 1;
        while (i < FLength && isBlank(code(FText[i])))
            ++i;
        FTokenEnd = i;
        FKind = TPascalTokenKind::Space;
        return true;
    }
    if (c == '{') {
        // "{$" opens a directive and any other "{" a comment; the same holds for "(*$" against
        // "(*" below.
        const bool directive = c1 == '$';
        FRange = directive ? TPascalRange::BraceDirective : TPascalRange::BraceComment;
        FKind = directive ? TPascalTokenKind::Directive : TPascalTokenKind::Comment;
        FTokenEnd = FTokenStart + 1;
        ScanUntilClose(true);
        return true;
    }
    if (c == '(' && c1 == '*') {
        const bool directive = c2 == '$';
        FRange = directive ? TPascalRange::ParenDirective : TPascalRange::ParenComment;
        FKind = directive ? TPascalTokenKind::Directive : TPascalTokenKind::Comment;
        FTokenEnd = FTokenStart + 2;
        ScanUntilClose(false);
        return true;
    }
    // A line comment takes the rest of the line and leaves FRange alone, so the next line starts
    // outside any comment.
    if (c == '/' && c1 == '/') {
        FTokenEnd = FLength;
        FKind = TPascalTokenKind::Comment;
        return true;
    }
    if (isIdentStart(c)) {
        FTokenEnd = FTokenStart + 1;
        ScanIdentifier();
        return true;
    }
    // A "$" counts as a number only when a hex digit follows; otherwise it falls through to the
    // symbol run.
    if (isDigit(c) || (c == '$' && isHexDigit(c1))) {
        FTokenEnd = FTokenStart;
        ScanNumber();
        return true;
    }
    if (c == '\'' || c == '"') {
        FTokenEnd = FTokenStart;
        ScanString(FText[FTokenStart]);
        return true;
    }
    // "#13" becomes a Constant of 3 characters and "#$0D" one of 4, while a lone "#", or "#"
    // followed by anything else, falls through to the symbol run.
    if (c == '#' && (isDigit(c1) || (c1 == '$' && isHexDigit(c2)))) {
        // A character code: #13, #$0D.
        int i = FTokenStart + 1;
        // Reading FText[i] here is in range, because the condition above needed c1 to exist.
        if (code(FText[i]) == '$') {
            ++i;
            while (i < FLength && isHexDigit(code(FText[i])))
                ++i;
        } else {
            while (i < FLength && isDigit(code(FText[i])))
                ++i;
        }
        FTokenEnd = i;
        FKind = TPascalTokenKind::Constant;
        return true;
    }

    // A run of symbol characters, ending before anything that starts
    // another kind of token.
    int i = FTokenStart + 1;
    // Symbol characters are grouped into one token. For example, in "a:=(b" the token ":=(" forms
    // one symbol, because "(" is not followed by "*" and the run stops at the identifier "b".
    while (i < FLength) {
        const unsigned d = code(FText[i]);
        const unsigned d1 = i + 1 < FLength ? code(FText[i + 1]) : 0;
        if (isBlank(d) || isIdentChar(d) || d == '{' || d == '\'' || d == '"' || d == '#' || d == '$'
            || (d == '(' && d1 == '*') || (d == '/' && d1 == '/'))
            break;
        ++i;
    }
    FTokenEnd = i;
    FKind = TPascalTokenKind::Symbol;
    return true;
}

// Works out only the end range, without cutting tokens. A string here ends at its first matching
// quote. For 'it''s' the scan stops at the doubled quote and then reads "'s'" as a new string,
// which ends at the same place Next would.
template <typename Ch>
TPascalRange TBasicPascalTokenizer<Ch>::LineEndRange(const Ch *AText, int ALength, TPascalRange ARange)
{
    // The same rules as Next(), looking only at what opens or closes a
    // comment or a string.
    int i = 0;
    TPascalRange range = ARange;
    while (i < ALength) {
        const unsigned c = code(AText[i]);
        switch (range) {
        case TPascalRange::BraceComment:
        case TPascalRange::BraceDirective:
            if (c == '}')
                range = TPascalRange::None;
            ++i;
            continue;
        case TPascalRange::ParenComment:
        case TPascalRange::ParenDirective:
            if (c == '*' && i + 1 < ALength && code(AText[i + 1]) == ')') {
                range = TPascalRange::None;
                i += 2;
            } else {
                ++i;
            }
            continue;
        case TPascalRange::None:
            break;
        }
        const unsigned c1 = i + 1 < ALength ? code(AText[i + 1]) : 0;
        if (c == '{') {
            range = c1 == '$' ? TPascalRange::BraceDirective : TPascalRange::BraceComment;
            ++i;
        } else if (c == '(' && c1 == '*') {
            range = (i + 2 < ALength && code(AText[i + 2]) == '$') ? TPascalRange::ParenDirective
                                                                     : TPascalRange::ParenComment;
            i += 2;
        } else if (c == '/' && c1 == '/') {
            // The rest of the line is a line comment, so nothing after "//" can change the range.
            return range;
        } else if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < ALength && code(AText[j]) != c)
                ++j;
            // For an unclosed string j equals ALength, so i moves past the end and the loop stops.
            i = j + 1;
        } else {
            ++i;
        }
    }
    return range;
}

// The member templates are defined only in this file, so both character types used by the header's
// aliases are instantiated here.
template class TBasicPascalTokenizer<char>;
template class TBasicPascalTokenizer<char16_t>;

// Line holds the 0-based index and Pos is in UTF-16 units. When AVisit answers false the whole
// walk ends, not just the current line.
void TokenizePascalLines(const QStringList &ALines, const std::function<bool(const TPascalToken &)> &AVisit)
{
    TPascalTokenizer t;
    TPascalRange range = TPascalRange::None;
    for (int line = 0; line < ALines.size(); ++line) {
        const QString &text = ALines.at(line);
        t.SetLine(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()), range);
        while (t.Next()) {
            TPascalToken token;
            token.Line = line;
            token.Pos = t.TokenPos();
            token.Length = t.TokenLength();
            token.Kind = t.TokenKind();
            if (!AVisit(token))
                return;
        }
        // The range at the end of this line becomes the start range of the next, so a "{" comment
        // left open carries on.
        range = t.Range();
    }
}
