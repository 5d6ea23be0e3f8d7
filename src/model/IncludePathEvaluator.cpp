/*
 * Evaluates the argument of an #include line as a small Pascal-like string expression, without any
 * script engine. EvaluateIncludesPath turns double-quoted text into Pascal literals, substitutes
 * the two folder constants, records a four-line program that wraps the argument in an
 * EvaluateIncludes call, then lexes and parses the argument into a Node tree and runs it against
 * the host. A Lexer or Parser error becomes an engine-style message with a line and a column. On
 * success the value is kept in a process-wide string guarded by a mutex, which LastResult reads.
 * ResolveIncludePath prefers an existing file to evaluation.
 */
#include "IncludePathEvaluator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <vector>

namespace {

// The value EvaluateIncludes received last; shared by every evaluation.
QMutex lastResultMutex;
// Function-local static, built on first use. It is read and written only while lastResultMutex is
// held, by storeLastResult and LastResult.
QString &lastResultStore()
{
    static QString value;
    return value;
}

void storeLastResult(const QString &AValue)
{
    QMutexLocker lock(&lastResultMutex);
    lastResultStore() = AValue;
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// For example "C:\Src" becomes "C:\Src\", and an empty path becomes a single "\".
QString addBackslash(const QString &APath)
{
    // A path already ending in either separator is left alone: on this
    // platform scripts' folders may end in "/".
    if (!APath.isEmpty() && isSeparator(APath.back()))
        return APath;
    return APath + u'\\';
}

// Removes at most one separator, so "C:\Src\\" becomes "C:\Src\". ExpandIncludeConstants uses
// stripTrailingSeparators instead, which removes them all.
QString stripOneTrailingSeparator(const QString &APath)
{
    if (!APath.isEmpty() && isSeparator(APath.back()))
        return APath.left(APath.size() - 1);
    return APath;
}

// Removes every trailing separator, so "C:\Proj//" becomes "C:\Proj".
QString stripTrailingSeparators(QString APath)
{
    while (!APath.isEmpty() && isSeparator(APath.back()))
        APath.chop(1);
    return APath;
}

// Turn the double-quoted strings of an include expression into Pascal string
// literals. A single quote inside such a string is doubled so that a folder
// named like "O'Brien" stays one literal instead of breaking the program.
QString toPascalLiterals(const QString &AText)
{
    QString out;
    out.reserve(AText.size() + 8);
    bool inDouble = false;
    // Each double quote becomes a single quote and toggles inDouble. A single quote outside
    // double-quoted text is copied unchanged, so text already written as Pascal literals passes
    // through. For example "a'b" becomes 'a''b'.
    for (QChar c : AText) {
        if (c == u'"') {
            inDouble = !inDouble;
            out += u'\'';
        } else if (c == u'\'' && inDouble) {
            out += QStringLiteral("''");
        } else {
            out += c;
        }
    }
    return out;
}

// Replaces every occurrence and ignores case, so "{#SourcePath}" is matched as well.
QString replaceConstant(const QString &AText, const QString &AConstant, const QString &AValue)
{
    QString out = AText;
    out.replace(AConstant, AValue, Qt::CaseInsensitive);
    return out;
}

// ---------------------------------------------------------------------------
// Tokens and syntax tree of the expression subset.

enum class TokKind { String, Ident, Plus, LParen, RParen, Comma, End };

// Pos is the offset used for the column of an error message.
struct Token
{
    TokKind Kind;
    QString Text; // literal value or identifier
    int Pos;      // offset in the argument text
};

struct CompileError
{
    QString Message;
    int Pos;
};

// A Concat node is built only when a '+' follows a term, so it always has at least two operands. A
// Call node holds the canonical name, and its argument count has already been checked against the
// arity.
struct Node
{
    enum Kind { Literal, Concat, Call } K = Literal;
    QString Value;                            // literal text or function name (canonical)
    std::vector<std::unique_ptr<Node>> Args; // operands of Concat, arguments of Call
};

// Only ASCII letters and the underscore qualify, so any other letter starting a word hits the
// unexpected-character error.
bool isIdentStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= u'0' && c <= u'9');
}

class Lexer
{
public:
    explicit Lexer(const QString &AText) : FText(AText) {}

    // Answers false with the error filled on an unknown character or an
    // unterminated string.
    bool Run(std::vector<Token> &ATokens, CompileError &AError)
    {
        int i = 0;
        const int n = FText.size();
        while (i < n) {
            const QChar c = FText.at(i);
            // Every code unit up to the space counts as a blank, including tab, CR and LF.
            if (c.unicode() <= 32) {
                ++i;
            } else if (c == u'\'') {
                const int start = i;
                QString value;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (FText.at(i) == u'\'') {
                        // A doubled quote inside a literal stands for one quote, so 'O''Brien'
                        // gives O'Brien.
                        if (i + 1 < n && FText.at(i + 1) == u'\'') {
                            value += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    value += FText.at(i);
                    ++i;
                }
                // The error offset is the opening quote, so the reported column points at where
                // the string began.
                if (!closed) {
                    AError = {QStringLiteral("Unterminated string"), start};
                    return false;
                }
                ATokens.push_back({TokKind::String, value, start});
            } else if (isIdentStart(c)) {
                const int start = i;
                while (i < n && isIdentChar(FText.at(i)))
                    ++i;
                ATokens.push_back({TokKind::Ident, FText.mid(start, i - start), start});
            } else if (c == u'+') {
                ATokens.push_back({TokKind::Plus, QString(), i++});
            } else if (c == u'(') {
                ATokens.push_back({TokKind::LParen, QString(), i++});
            } else if (c == u')') {
                ATokens.push_back({TokKind::RParen, QString(), i++});
            } else if (c == u',') {
                ATokens.push_back({TokKind::Comma, QString(), i++});
            } else if (c == u';') {
                AError = {QStringLiteral("Statement separator not allowed in an include expression"), i};
                return false;
            } else {
                // Comments, numbers, operators other than "+": none belongs to
                // an include path expression.
                AError = {QStringLiteral("Unexpected character '%1'").arg(c), i};
                return false;
            }
        }
        // The End token is always appended. Because of it, the Parser's peek and next never read
        // past the vector, and FTokens.front() exists even for empty text.
        ATokens.push_back({TokKind::End, QString(), n});
        return true;
    }

private:
    // Only a reference is kept, so the text must outlive the Lexer. EvaluateIncludesPath builds
    // and runs it in one expression.
    const QString &FText;
};

struct FunctionInfo
{
    const char *Name;
    // Compared with the number of arguments parsed in parseCall.
    int Arity; // -1: a procedure, not usable in an expression
};

// The routines declared to the engine. SetupSetting shares AddBackslash's body.
const FunctionInfo kFunctions[] = {
    {"EvaluateIncludes", -1},
    {"AddBackslash", 1},
    {"SetupSetting", 1},
    {"SourcePath", 0},
    {"CompilerPath", 0},
};

// Objects the engine knows as variables; they have no string value.
const char *const kObjects[] = {"Application", "Self", "Memo1", "Memo2"};

// Recursive descent over the token list. Errors are thrown as CompileError and caught only in
// ParseAll.
class Parser
{
public:
    explicit Parser(const std::vector<Token> &ATokens) : FTokens(ATokens) {}

    std::unique_ptr<Node> ParseAll(CompileError &AError)
    {
        try {
            // An empty argument fails with the message the engine gives for a call with no
            // argument, at offset 0.
            if (FTokens.front().Kind == TokKind::End)
                fail(QStringLiteral("Invalid number of parameters"), 0);
            auto node = parseExpr(0);
            if (peek().Kind != TokKind::End) {
                // A stray ')' is reported as unbalanced; any other leftover token as a missing
                // end.
                if (peek().Kind == TokKind::RParen)
                    fail(QStringLiteral("Unbalanced parenthesis"), peek().Pos);
                fail(QStringLiteral("'EOF' expected"), peek().Pos);
            }
            return node;
        } catch (const CompileError &e) {
            AError = e;
            return nullptr;
        }
    }

private:
    // Each '(' and each call's argument list adds one level. Past 64 levels parsing fails instead
    // of recursing further.
    static constexpr int kMaxDepth = 64;

    const Token &peek() const { return FTokens[FPos]; }
    const Token &next() { return FTokens[FPos++]; }

    [[noreturn]] static void fail(const QString &AMsg, int APos) { throw CompileError{AMsg, APos}; }

    std::unique_ptr<Node> parseExpr(int ADepth)
    {
        if (ADepth > kMaxDepth)
            fail(QStringLiteral("Expression too deeply nested"), peek().Pos);
        auto left = parseTerm(ADepth);
        // A single term is returned as it is, with no Concat node wrapped around it.
        if (peek().Kind != TokKind::Plus)
            return left;
        auto concat = std::make_unique<Node>();
        concat->K = Node::Concat;
        concat->Args.push_back(std::move(left));
        // Operands of '+' are parsed at the same depth and in a loop, so a long chain like a+b+c
        // does not deepen the recursion.
        while (peek().Kind == TokKind::Plus) {
            next();
            concat->Args.push_back(parseTerm(ADepth));
        }
        return concat;
    }

    std::unique_ptr<Node> parseTerm(int ADepth)
    {
        const Token &t = next();
        switch (t.Kind) {
        case TokKind::String: {
            auto node = std::make_unique<Node>();
            node->Value = t.Text;
            return node;
        }
        // A parenthesised expression yields its inner node; parentheses leave no node of their
        // own.
        case TokKind::LParen: {
            auto inner = parseExpr(ADepth + 1);
            if (peek().Kind != TokKind::RParen)
                fail(QStringLiteral("')' expected"), peek().Pos);
            next();
            return inner;
        }
        case TokKind::Ident:
            return parseCall(t, ADepth);
        case TokKind::End:
            // fail always throws, so neither case falls through or returns.
            fail(QStringLiteral("Unexpected end of expression"), t.Pos);
        default:
            fail(QStringLiteral("Syntax error"), t.Pos);
        }
    }

    std::unique_ptr<Node> parseCall(const Token &AIdent, int ADepth)
    {
        // Names are matched ignoring case, but the node stores the canonical name from kFunctions,
        // so run can compare exactly. Object names give "Type mismatch", as does EvaluateIncludes
        // itself (arity -1), because a procedure has no value.
        const FunctionInfo *fn = nullptr;
        for (const FunctionInfo &f : kFunctions) {
            if (AIdent.Text.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0)
                fn = &f;
        }
        if (!fn) {
            for (const char *o : kObjects) {
                if (AIdent.Text.compare(QLatin1String(o), Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("Type mismatch"), AIdent.Pos);
            }
            fail(QStringLiteral("Unknown identifier '%1'").arg(AIdent.Text), AIdent.Pos);
        }
        if (fn->Arity < 0)
            fail(QStringLiteral("Type mismatch"), AIdent.Pos);

        auto node = std::make_unique<Node>();
        node->K = Node::Call;
        node->Value = QLatin1String(fn->Name);
        // Parentheses are optional: "SourcePath" and "SourcePath()" both give zero arguments.
        // "AddBackslash" without parentheses also has zero arguments and fails the check below.
        if (peek().Kind == TokKind::LParen) {
            next();
            if (peek().Kind != TokKind::RParen) {
                node->Args.push_back(parseExpr(ADepth + 1));
                while (peek().Kind == TokKind::Comma) {
                    next();
                    node->Args.push_back(parseExpr(ADepth + 1));
                }
            }
            if (peek().Kind != TokKind::RParen)
                fail(QStringLiteral("')' expected"), peek().Pos);
            next();
        }
        // For example AddBackslash('a', 'b') has 2 arguments against an arity of 1, so it fails at
        // the identifier's offset.
        if (int(node->Args.size()) != fn->Arity)
            fail(QStringLiteral("Invalid number of parameters"), AIdent.Pos);
        return node;
    }

    const std::vector<Token> &FTokens;
    size_t FPos = 0;
};

QString run(const Node &ANode, const IIncludePathHost &AHost)
{
    switch (ANode.K) {
    case Node::Literal:
        return ANode.Value;
    // Joins the operands left to right.
    case Node::Concat: {
        QString s;
        for (const auto &a : ANode.Args)
            s += run(*a, AHost);
        return s;
    }
    case Node::Call:
        break;
    }
    const QString &name = ANode.Value;
    // Both take exactly one argument, which the parser has already enforced.
    if (name == QLatin1String("AddBackslash") || name == QLatin1String("SetupSetting"))
        return addBackslash(run(*ANode.Args.front(), AHost));
    if (name == QLatin1String("SourcePath"))
        return AHost.SourcePath();
    // Only CompilerPath reaches this line: the parser creates Call nodes just for the four names
    // whose arity is 0 or more.
    return AHost.CompilerPath();
}

} // namespace

TIncludePathEvaluator::TIncludePathEvaluator(const IIncludePathHost &AHost) : FHost(AHost) {}

QString TIncludePathEvaluator::LastResult()
{
    QMutexLocker lock(&lastResultMutex);
    return lastResultStore();
}

QString TIncludePathEvaluator::EvaluateIncludesPath(const QString &APath)
{
    // Both are reset on each call, so the accessors describe only the latest evaluation.
    FMessages.clear();
    FErrorPos = -1;

    QString text = toPascalLiterals(APath);
    // The constants stand inside string literals, so quotes in the folders are doubled.
    auto literal = [](QString s) { return s.replace(u'\'', QStringLiteral("''")); };
    // Each host folder loses one trailing separator and has its quotes doubled before it is
    // substituted.
    text = replaceConstant(text, QStringLiteral("{#compilerpath}"),
                           literal(stripOneTrailingSeparator(FHost.CompilerPath())));
    text = replaceConstant(text, QStringLiteral("{#sourcepath}"),
                           literal(stripOneTrailingSeparator(FHost.SourcePath())));

    static const QString kCallStart = QStringLiteral("EvaluateIncludes(");
    FProgram = {QStringLiteral("program Evaluate; "), QStringLiteral("begin "),
                kCallStart + text + QStringLiteral("); "), QStringLiteral("end. ")};

    // Compile: the argument text must be exactly one string expression.
    std::vector<Token> tokens;
    CompileError error;
    std::unique_ptr<Node> tree;
    // A Lexer failure skips parsing; error holds whichever stage failed.
    if (Lexer(text).Run(tokens, error))
        tree = Parser(tokens).ParseAll(error);
    if (!tree) {
        FErrorPos = error.Pos;
        FMessages << QCoreApplication::translate("TfrmPasScript", "编译器: ")
                         + QStringLiteral("[Error] (3:%1): %2").arg(kCallStart.size() + error.Pos + 1).arg(error.Message);
        FMessages << QCoreApplication::translate("TfrmPasScript", "编译失败");
        return QString();
    }
    FMessages << QCoreApplication::translate("TfrmPasScript", "编译成功");

    // Execute: EvaluateIncludes stores its argument in the shared result.
    storeLastResult(run(*tree, FHost));
    FMessages << QCoreApplication::translate("TfrmPasScript", "已成功执行");
    // The value is read back through the same lock that guards the store.
    return LastResult();
}

QString ResolveIncludePath(const QString &APath, const IIncludePathHost &AHost)
{
    // An empty path skips the file test. The evaluator then fails with "Invalid number of
    // parameters" and answers empty, so the empty path is returned.
    if (!APath.isEmpty()) {
        const QFileInfo fi(AHost.ResolvePath(APath));
        // An existing file wins, and APath is returned as written, not in its resolved form.
        if (fi.exists() && fi.isFile())
            return APath;
    }
    TIncludePathEvaluator evaluator(AHost);
    const QString result = evaluator.EvaluateIncludesPath(APath);
    return result.isEmpty() ? APath : result;
}

QString ExpandIncludeConstants(const QString &APath, const QString &ACompilerDir,
                               const QString &ADocumentDir)
{
    QString s = APath;
    s.replace(QStringLiteral("{#compilerpath}"), ACompilerDir + u'\\', Qt::CaseInsensitive);
    // Every trailing separator of the document folder is removed before one backslash is added, so
    // "C:\Proj\\" and "C:\Proj" both give "C:\Proj\".
    s.replace(QStringLiteral("{#sourcepath}"), stripTrailingSeparators(ADocumentDir) + u'\\',
              Qt::CaseInsensitive);
    return s;
}
