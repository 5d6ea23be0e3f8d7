/*
 * Tests the Pascal tokenizer through two interfaces. TokenizePascalLines calls back once per token
 * over a list of lines; its output is flattened into "line kind:text" strings and compared with
 * table rows. TPascalTokenizer (UTF-16) and TPascalByteTokenizer (UTF-8) are driven one line at a
 * time by SetLine followed by repeated Next. A comment or directive left open is carried to the
 * next line as a TPascalRange: it is read with Range after the last Next and passed into the next
 * SetLine. The static LineEndRange scan must produce the same carried range without emitting
 * tokens.
 */
#include "PascalTokenizer.h"
#include "TestData.h"

#include <QtTest>

namespace {

// Maps each token kind to the short label used in the expected strings, for example Identifier to
// "ident".
QString kindName(TPascalTokenKind AKind)
{
    switch (AKind) {
    case TPascalTokenKind::Space: return QStringLiteral("space");
    case TPascalTokenKind::Comment: return QStringLiteral("comment");
    case TPascalTokenKind::Directive: return QStringLiteral("directive");
    case TPascalTokenKind::Identifier: return QStringLiteral("ident");
    case TPascalTokenKind::Key: return QStringLiteral("key");
    case TPascalTokenKind::Number: return QStringLiteral("number");
    case TPascalTokenKind::String: return QStringLiteral("string");
    case TPascalTokenKind::Symbol: return QStringLiteral("symbol");
    case TPascalTokenKind::Constant: return QStringLiteral("const");
    }
    // Reached only when AKind holds a value outside the listed enumerators, which then shows as an
    // empty label.
    return QString();
}

// "kind:text" of every token but blanks, lines joined by "|".
QString describe(const QStringList &ALines)
{
    QStringList out;
    // Returning true lets the tokenizer go on to the next token. The line number comes from the
    // token itself, so a comment split over lines shows which line each piece lies on.
    TokenizePascalLines(ALines, [&](const TPascalToken &AToken) {
        if (AToken.Kind != TPascalTokenKind::Space)
            out << QString::number(AToken.Line) + u' ' + kindName(AToken.Kind) + u':' + AToken.Text(ALines).toString();
        return true;
    });
    // For example, the input {"x;"} gives "0 ident:x|0 symbol:;".
    return out.join(u'|');
}

} // namespace

class TestPascalTokenizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
    void utf8BytesAndCarriedRange();
    void tokenPositionsCoverTheLine();
    void fastEndRangeAgreesWithTokens();
};

// Each row pairs input lines with the expected describe() output, with blanks dropped and "|"
// between tokens.
void TestPascalTokenizer::tokens_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    // A run of symbol characters forms one token, so "():" is a single symbol. ";" stands alone
    // because spaces surround it.
    QTest::newRow("function header") << QStringList{"function Foo(): Boolean;"}
        << "0 key:function|0 ident:Foo|0 symbol:():|0 ident:Boolean|0 symbol:;";
    QTest::newRow("keywords ignore case") << QStringList{"PROCEDURE Bar; Forward;"}
        << "0 key:PROCEDURE|0 ident:Bar|0 symbol:;|0 key:Forward|0 symbol:;";
    QTest::newRow("doubled single quotes") << QStringList{"s := 'it''s';"}
        << "0 ident:s|0 symbol::=|0 string:'it''s'|0 symbol:;";
    QTest::newRow("doubled double quotes") << QStringList{"s := \"say \"\"hi\"\"\" + x;"}
        << "0 ident:s|0 symbol::=|0 string:\"say \"\"hi\"\"\"|0 symbol:+|0 ident:x|0 symbol:;";
    // A string still open at the end of a line stops there and does not carry, so "begin" on the
    // next line is a key again.
    QTest::newRow("unterminated string ends at the line") << QStringList{"s := 'open", "begin"}
        << "0 ident:s|0 symbol::=|0 string:'open|1 key:begin";
    // An open brace comment carries across lines, and each line's share is its own comment token.
    // "function" inside it is not a key, and scanning resumes after "}".
    QTest::newRow("brace comment over lines") << QStringList{"a { open", "function in comment", "} begin"}
        << "0 ident:a|0 comment:{ open|1 comment:function in comment|2 comment:}|2 key:begin";
    QTest::newRow("paren comment over lines") << QStringList{"(* a", "b *) end"}
        << "0 comment:(* a|1 comment:b *)|1 key:end";
    // Inside (* *) a brace opens nothing; only "*)" closes the comment, so "x" is an identifier.
    QTest::newRow("brace inside paren comment") << QStringList{"(* { *) x"}
        << "0 comment:(* { *)|0 ident:x";
    // A "//" comment runs to the end of its line only; the "{" inside it opens nothing on the next
    // line.
    QTest::newRow("line comment does not carry") << QStringList{"x // procedure {", "procedure P;"}
        << "0 ident:x|0 comment:// procedure {|1 key:procedure|1 ident:P|1 symbol:;";
    // "{$" starts a directive, which carries across lines the same way a brace comment does.
    QTest::newRow("directive over lines") << QStringList{"{$IFDEF", "UNICODE} x"}
        << "0 directive:{$IFDEF|1 directive:UNICODE}|1 ident:x";
    // Each "#" char code, decimal or "#$" hex, is its own const token. "$FF" is a hex number.
    // "1..2" splits into 1, "..", 2, so the first "." is not read as a decimal point.
    QTest::newRow("numbers and char codes") << QStringList{"#13#10 $FF 1.5e3 1..2 #$0D"}
        << "0 const:#13|0 const:#10|0 number:$FF|0 number:1.5e3|0 number:1|0 symbol:..|0 number:2|0 const:#$0D";
    // True and false are constants in any letter case, while nil is a key.
    QTest::newRow("true false nil") << QStringList{"True nil false"} << "0 const:True|0 key:nil|0 const:false";
}

void TestPascalTokenizer::tokens()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QCOMPARE(describe(lines), expected);
}

// Checks that the byte tokenizer works on the UTF-8 bytes the editor hands it, and that a comment
// left open is reported in Range.
void TestPascalTokenizer::utf8BytesAndCarriedRange()
{
    // The editor hands UTF-8 bytes: a Chinese string keeps its bytes together.
    const QByteArray line = QStringLiteral("s := '中文'; { 注释").toUtf8();
    TPascalByteTokenizer t;
    t.SetLine(line.constData(), int(line.size()));
    QList<QPair<TPascalTokenKind, QByteArray>> tokens;
    while (t.Next())
        if (t.TokenKind() != TPascalTokenKind::Space)
            tokens.append({t.TokenKind(), QByteArray(t.TokenText(), t.TokenLength())});
    // The five tokens are s, :=, the string, ; and the open comment.
    QCOMPARE(tokens.size(), 5);
    QCOMPARE(tokens.at(2).first, TPascalTokenKind::String);
    QCOMPARE(QString::fromUtf8(tokens.at(2).second), QStringLiteral("'中文'"));
    QCOMPARE(tokens.at(4).first, TPascalTokenKind::Comment);
    QCOMPARE(t.Range(), TPascalRange::BraceComment);

    // Starting inside a brace comment, the "}" closes it, so the line ends with no open range.
    // Starting inside a paren comment, "}" closes nothing and the range stays.
    const QByteArray next("still } function");
    QCOMPARE(TPascalByteTokenizer::LineEndRange(next.constData(), int(next.size()), TPascalRange::BraceComment),
             TPascalRange::None);
    QCOMPARE(TPascalByteTokenizer::LineEndRange(next.constData(), int(next.size()), TPascalRange::ParenComment),
             TPascalRange::ParenComment);
}

void TestPascalTokenizer::tokenPositionsCoverTheLine()
{
    // Every character belongs to exactly one token, in order.
    const QString line = QStringLiteral("  if (a<>b) and {c} then x := #13+'y' (* z *) // w");
    TPascalTokenizer t;
    // The tokenizer reads the QString's UTF-16 code units directly, so TokenPos and TokenLength
    // count those units.
    t.SetLine(reinterpret_cast<const char16_t *>(line.utf16()), int(line.size()));
    int expectedPos = 0;
    // Each TokenPos must equal the sum of the earlier lengths, so any gap or overlap fails. A zero
    // length would leave the position stuck.
    while (t.Next()) {
        QCOMPARE(t.TokenPos(), expectedPos);
        QVERIFY(t.TokenLength() > 0);
        expectedPos += t.TokenLength();
    }
    QCOMPARE(expectedPos, int(line.size()));
    // Once Next has returned false, Eol must report the end of the line.
    QVERIFY(t.Eol());
}

void TestPascalTokenizer::fastEndRangeAgreesWithTokens()
{
    // The quick end-of-line scan used by the lookups must carry exactly the
    // state the full tokenizer carries, line after line.
    QStringList lines{"a := '{'; { x", "'}' still comment } (* y", "*) s := \"(*\" // {", "{$I x", "} z (*$ d *) ''''{",
                      "'unterminated { ", "#13'(*' (* a } *) {", "", "}", "x := 'it''s {'; y"};
    // Appends every line of the matching example scripts that TestData finds.
    for (const QString &path : TestData::scripts({QStringLiteral("code*.iss")}, QStringLiteral("innosetup-examples"))) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        lines += QString::fromUtf8(file.readAll()).split(u'\n');
    }
    TPascalTokenizer t;
    TPascalRange full = TPascalRange::None;
    TPascalRange fast = TPascalRange::None;
    for (const QString &line : lines) {
        const auto *chars = reinterpret_cast<const char16_t *>(line.utf16());
        // The full tokenizer starts each line in the range the previous line ended in. The fast
        // scan is chained from its own last result, so a drift in either one persists and is
        // reported on the line where it first appears.
        t.SetLine(chars, int(line.size()), full);
        // The whole line must be drained before Range gives the state at its end.
        while (t.Next()) {
        }
        full = t.Range();
        fast = TPascalTokenizer::LineEndRange(chars, int(line.size()), fast);
        QVERIFY2(full == fast, qPrintable(line));
    }
    // There are exactly ten handcrafted lines, so this check fails if no script lines were added.
    QVERIFY(lines.size() > 10);
}

// Needs no application object because no widgets are created.
QTEST_APPLESS_MAIN(TestPascalTokenizer)
#include "tst_PascalTokenizer.moc"
