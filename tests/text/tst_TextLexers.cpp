/*
 * Tests the Scintilla lexers. TInnoScriptLexer styles Inno Setup script sections and switches to
 * Pascal styles, shifted by InnoStyle::PascalOffset, for lines under a [Code] header. TPascalLexer
 * styles plain Pascal. Each test attaches a lexer to a QsciScintilla, sets text, forces
 * colourising and reads the style byte at chosen line/index points. Other tests round-trip
 * highlighter schemes through per-kind files and a shared IniDocument, and save screenshots under
 * the build directory.
 */
#include "InnoScriptLexer.h"
#include "LexerStyles.h"
#include "PascalLexer.h"
#include "TestData.h"

#include <Qsci/qsciscintilla.h>

#include <QtTest>
#include "IniDocument.h"
#include <QTemporaryDir>

namespace {

// Converts a line and index to a document position and asks Scintilla for the style stored there.
int styleAt(QsciScintilla &AEditor, int ALine, int AIndex)
{
    const int pos = AEditor.positionFromLineIndex(ALine, AIndex);
    return int(AEditor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, (unsigned long)pos));
}

// Style at the first occurrence of ANeedle in the line.
int styleOf(QsciScintilla &AEditor, int ALine, const QString &ANeedle)
{
    const int index = int(AEditor.text(ALine).indexOf(ANeedle));
    // Returning -1, which no style equals, makes a missing needle fail the comparison instead of
    // reading some other position.
    if (index < 0)
        return -1;
    return styleAt(AEditor, ALine, index);
}

void colourise(QsciScintilla &AEditor)
{
    // Styles the range 0 to -1, meaning the whole document, at once. Scintilla otherwise styles
    // lazily as text is painted, and these editors are never shown.
    AEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

// Pascal style numbers inside an Inno script are PascalStyle values plus this offset; TPascalLexer
// on its own uses them unshifted.
constexpr int P = InnoStyle::PascalOffset;

} // namespace

class TestTextLexers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptStylesAtCodeBoundaries();
    void incrementalRestyleCarriesComments();
    void pascalLexerStyles();
    void schemeFilesRoundTrip();
    void screenshot();
};

void TestTextLexers::scriptStylesAtCodeBoundaries()
{
    QsciScintilla editor;
    auto *lexer = new TInnoScriptLexer(&editor);
    editor.setLexer(lexer);
    editor.setText(QStringLiteral(
        "[Setup]\n"                                                          // 0
        "AppName=My Program\n"                                               // 1
        "Unknown=1\n"                                                        // 2
        "  ; comment line\n"                                                 // 3
        "[Files]\n"                                                          // 4
        "Source: \"a.exe\"; DestDir: \"{app}\"; Flags: ignoreversion 32bit\n" // 5
        "#define Foo \"bar\"\n"                                              // 6
        "  [code]\n"                                                         // 7
        "function Foo(): Boolean;\n"                                         // 8
        "begin { open comment\n"                                             // 9
        "[Setup]\n"                                                          // 10
        "AppVersion={#Foo} 12\n"                                             // 11
        "[Code] ; again\n"                                                   // 12
        "var s: String;\n"                                                   // 13
        "[Codex]\n"                                                          // 14
        "Name: \"x\"; Bogus: 1\n"));                                          // 15
    colourise(editor);

    QCOMPARE(styleAt(editor, 0, 0), InnoStyle::Section);
    // A known [Setup] key starts with the CompilerDirective style while its value is an
    // Identifier. The unknown key on the next line gets Identifier.
    QCOMPARE(styleAt(editor, 1, 0), InnoStyle::CompilerDirective);
    QCOMPARE(styleOf(editor, 1, "My"), InnoStyle::Identifier);
    QCOMPARE(styleAt(editor, 2, 0), InnoStyle::Identifier); // not a directive
    QCOMPARE(styleOf(editor, 3, ";"), InnoStyle::Comment);
    // In [Files] entries, parameter names, quoted values, braced constants and flag words each get
    // their own style, including a flag that starts with digits.
    QCOMPARE(styleAt(editor, 5, 0), InnoStyle::Parameter);
    QCOMPARE(styleOf(editor, 5, "\"a.exe"), InnoStyle::String);
    QCOMPARE(styleOf(editor, 5, "DestDir"), InnoStyle::Parameter);
    QCOMPARE(styleOf(editor, 5, "{app}"), InnoStyle::Constant);
    QCOMPARE(styleOf(editor, 5, "ignoreversion"), InnoStyle::Key);
    QCOMPARE(styleOf(editor, 5, "32bit"), InnoStyle::Key);
    // A line starting with "#" is a preprocessor line, and the quoted text in it is still styled
    // as a String.
    QCOMPARE(styleAt(editor, 6, 0), InnoStyle::Preprocessor);
    QCOMPARE(styleOf(editor, 6, "\"bar"), InnoStyle::String);
    // "  [code]" starts Pascal on the next line; the header stays a section.
    QCOMPARE(styleOf(editor, 7, "["), InnoStyle::Section);
    // The header match ignores case and leading spaces, and the lines after it take Pascal styles
    // at the offset.
    QCOMPARE(styleAt(editor, 8, 0), P + PascalStyle::Key);
    QCOMPARE(styleOf(editor, 8, "Foo"), P + PascalStyle::Identifier);
    QCOMPARE(styleOf(editor, 8, "Boolean"), P + PascalStyle::Identifier);
    QCOMPARE(styleAt(editor, 9, 0), P + PascalStyle::Key);
    QCOMPARE(styleOf(editor, 9, "{"), P + PascalStyle::Comment);
    // Any other section header ends [Code], even inside an open comment.
    QCOMPARE(styleAt(editor, 10, 0), InnoStyle::Section);
    // The comment left open on the "begin" line does not survive the section change; [Setup] keys
    // style normally again.
    QCOMPARE(styleAt(editor, 11, 0), InnoStyle::CompilerDirective);
    // "{#" starts inline preprocessor text within a value, and the trailing "12" is a Number.
    QCOMPARE(styleOf(editor, 11, "{#"), InnoStyle::Preprocessor);
    QCOMPARE(styleOf(editor, 11, "12"), InnoStyle::Number);
    // A [Code] header followed by a ";" comment still switches back to Pascal, and the comment
    // gets the script's comment style.
    QCOMPARE(styleAt(editor, 12, 0), InnoStyle::Section);
    QCOMPARE(styleOf(editor, 12, ";"), InnoStyle::Comment);
    QCOMPARE(styleAt(editor, 13, 0), P + PascalStyle::Key);
    // "String" is styled as a Pascal key here.
    QCOMPARE(styleOf(editor, 13, "String"), P + PascalStyle::Key);
    // "[Codex]" is another section.
    QCOMPARE(styleAt(editor, 14, 0), InnoStyle::Section);
    // Under the unknown [Codex] section, "Name" still gets Parameter while "Bogus" falls back to
    // Identifier.
    QCOMPARE(styleAt(editor, 15, 0), InnoStyle::Parameter);
    QCOMPARE(styleOf(editor, 15, "Bogus"), InnoStyle::Identifier);
}

void TestTextLexers::incrementalRestyleCarriesComments()
{
    QsciScintilla editor;
    auto *lexer = new TInnoScriptLexer(&editor);
    editor.setLexer(lexer);
    QStringList lines{"[Code]"};
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("x := %1;").arg(i);
    lines << "[Setup]" << "AppName=x";
    editor.setText(lines.join(u'\n'));
    colourise(editor);
    QCOMPARE(styleAt(editor, 100, 0), P + PascalStyle::Identifier);

    // Opening a comment on line 1 turns every following [Code] line into
    // comment; the section after it is untouched.
    editor.insertAt(QStringLiteral("{"), 1, 0);
    colourise(editor);
    QCOMPARE(styleAt(editor, 1, 0), P + PascalStyle::Comment);
    QCOMPARE(styleAt(editor, 150, 0), P + PascalStyle::Comment);
    QCOMPARE(styleAt(editor, 201, 0), InnoStyle::Section);
    QCOMPARE(styleAt(editor, 202, 0), InnoStyle::CompilerDirective);

    // Closing it on line 50 restores what follows.
    editor.insertAt(QStringLiteral("}"), 50, 0);
    colourise(editor);
    QCOMPARE(styleAt(editor, 49, 0), P + PascalStyle::Comment);
    QCOMPARE(styleAt(editor, 51, 0), P + PascalStyle::Identifier);

    // Typing one character restyles from its line only as far as asked.
    editor.insertAt(QStringLiteral("y"), 120, 0);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, (unsigned long)editor.positionFromLineIndex(120, 0),
                         long(editor.positionFromLineIndex(122, 0)));
    QVERIFY2(lexer->LastStyledLines() <= 3, qPrintable(QString::number(lexer->LastStyledLines())));
    QCOMPARE(styleAt(editor, 120, 0), P + PascalStyle::Identifier);
}

void TestTextLexers::pascalLexerStyles()
{
    QsciScintilla editor;
    // Without the script lexer there is no section handling and no style offset.
    editor.setLexer(new TPascalLexer(&editor));
    editor.setText(QStringLiteral("{$I x} procedure P; (* a\n b *) var s: string;\n"
                                  "  s := 'it''s' + #13#10; i := $1F + 3;\n"
                                  "[Files] // not a section here\n"));
    colourise(editor);
    QCOMPARE(styleAt(editor, 0, 0), PascalStyle::Directive);
    QCOMPARE(styleOf(editor, 0, "procedure"), PascalStyle::Key);
    QCOMPARE(styleOf(editor, 0, "(*"), PascalStyle::Comment);
    QCOMPARE(styleAt(editor, 1, 1), PascalStyle::Comment);
    QCOMPARE(styleOf(editor, 1, "var"), PascalStyle::Key);
    QCOMPARE(styleOf(editor, 2, "'it"), PascalStyle::String);
    // "s' +" finds the tail of the doubled-quote string, which must still be String.
    QCOMPARE(styleOf(editor, 2, "s' +"), PascalStyle::String);
    QCOMPARE(styleOf(editor, 2, "#13"), PascalStyle::Constant);
    QCOMPARE(styleOf(editor, 2, "$1F"), PascalStyle::Number);
    QCOMPARE(styleOf(editor, 2, ":="), PascalStyle::Symbol);
    // In plain Pascal "[Files]" is just a bracket symbol around an identifier.
    QCOMPARE(styleOf(editor, 3, "Files"), PascalStyle::Identifier);
    QCOMPARE(styleOf(editor, 3, "//"), PascalStyle::Comment);
}

void TestTextLexers::schemeFilesRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Missing files keep the built-in colours.
    TInnoScriptLexer lexer;
    QString error;
    // Loading from an empty directory succeeds and leaves the built-in scheme in place.
    QVERIFY(lexer.LoadSchemes(dir.path(), &error));
    QCOMPARE(lexer.Scheme(), THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript));

    THighlighterScheme inno = THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript);
    // The Inno scheme has 10 elements and the Pascal scheme 8. These element names are the
    // sections written to the scheme files.
    QCOMPARE(inno.Elements().size(), 10);
    inno.Element("Section")->Foreground = QColor("#123456");
    inno.Element("Section")->Italic = true;
    inno.Element("Section")->Bold = false;
    // Each kind is saved to its own file path inside the same directory, which LoadSchemes reads
    // back.
    QVERIFY(inno.SaveToFile(THighlighterScheme::FilePath(dir.path(), THighlighterScheme::TKind::InnoScript), &error));
    THighlighterScheme pas = THighlighterScheme::Defaults(THighlighterScheme::TKind::Pascal);
    QCOMPARE(pas.Elements().size(), 8);
    pas.Element("Key")->Underline = true;
    QVERIFY(pas.SaveToFile(THighlighterScheme::FilePath(dir.path(), THighlighterScheme::TKind::Pascal), &error));

    TInnoScriptLexer loaded;
    QVERIFY(loaded.LoadSchemes(dir.path(), &error));
    QCOMPARE(loaded.Scheme(), inno);
    QCOMPARE(loaded.PascalScheme(), pas);
    // The loaded scheme is applied to the lexer's colour and font for each style; the Pascal Key
    // style is looked up at its offset.
    QCOMPARE(loaded.color(InnoStyle::Section), QColor("#123456"));
    QVERIFY(loaded.font(InnoStyle::Section).italic());
    QVERIFY(!loaded.font(InnoStyle::Section).bold());
    QVERIFY(loaded.font(P + PascalStyle::Key).underline());

    // Both schemes side by side in one file (the preferences export).
    IniDocument exported;
    inno.SaveToIni(exported, QStringLiteral("HighlightInno."));
    pas.SaveToIni(exported, QStringLiteral("HighlightPas."));
    QVERIFY(exported.saveToFile(dir.filePath(QStringLiteral("export.ini"))));
    QVERIFY(exported.loadFromFile(dir.filePath(QStringLiteral("export.ini"))));
    // The import starts from the defaults, so an element missing from the file would keep its
    // default values.
    THighlighterScheme importedInno = THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript);
    THighlighterScheme importedPas = THighlighterScheme::Defaults(THighlighterScheme::TKind::Pascal);
    importedInno.LoadFromIni(exported, QStringLiteral("HighlightInno."));
    importedPas.LoadFromIni(exported, QStringLiteral("HighlightPas."));
    QCOMPARE(importedInno, inno);
    QCOMPARE(importedPas, pas);

    // TPascalLexer reads only the Pascal scheme file from the directory and applies it unshifted.
    TPascalLexer pascal;
    QVERIFY(pascal.LoadScheme(dir.path()));
    QVERIFY(pascal.font(PascalStyle::Key).underline());

    // Damaged values keep the element's colour; the rest still loads.
    QFile file(THighlighterScheme::FilePath(dir.path(), THighlighterScheme::TKind::InnoScript));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An unparsable colour and boolean, a valid Comment colour and a line of control bytes are
    // written in place of the scheme.
    file.write("[Section]\nForeground=not a colour\nBold=maybe\n[Comment]\nForeground=#ff0000\n\x01\x02garbage\n");
    file.close();
    THighlighterScheme damaged = THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript);
    damaged.LoadFromFile(file.fileName());
    QCOMPARE(damaged.Element("Section")->Foreground,
             THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript).Element("Section")->Foreground);
    // The unparsable "maybe" leaves Bold at its default, which this check shows is on, while the
    // valid Comment colour is still applied.
    QVERIFY(damaged.Element("Section")->Bold);
    QCOMPARE(damaged.Element("Comment")->Foreground, QColor("#ff0000"));
}

// Renders a fixture script in both lexers and saves the images; the checks cover only loading,
// exposure and saving.
void TestTextLexers::screenshot()
{
    QFile file(TestData::fixture(QStringLiteral("scripts/code-heavy.iss")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    QsciScintilla editor;
    auto *lexer = new TInnoScriptLexer(&editor);
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    lexer->SetBaseFont(font);
    editor.setLexer(lexer);
    editor.setMarginType(0, QsciScintilla::NumberMargin);
    editor.setMarginWidth(0, QStringLiteral("00000"));
    editor.setCaretLineVisible(true);
    editor.setCaretLineBackgroundColor(QColor(0xD9, 0xE3, 0xF4));
    editor.setText(text);
    editor.resize(1000, 760);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setCursorPosition(24, 0);
    editor.setFirstVisibleLine(8);
    // The short wait lets pending painting and styling finish before the grab.
    QTest::qWait(50);
    const QString dirName = QStringLiteral(SARVEL_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dirName);
    QVERIFY(editor.grab().save(dirName + QStringLiteral("/text_script_editor.png")));

    QsciScintilla code;
    auto *pascal = new TPascalLexer(&code);
    pascal->SetBaseFont(font);
    code.setLexer(pascal);
    code.setMarginType(0, QsciScintilla::NumberMargin);
    code.setMarginWidth(0, QStringLiteral("0000"));
    // Adding 8 skips the 7 characters of "\n[Code]" plus the character after them, so only the
    // code below the header reaches the Pascal lexer.
    code.setText(text.mid(text.indexOf(QStringLiteral("\n[Code]")) + 8));
    code.resize(900, 600);
    code.show();
    QVERIFY(QTest::qWaitForWindowExposed(&code));
    QVERIFY(code.grab().save(dirName + QStringLiteral("/text_code_editor.png")));
}

// Needs a full application object because the editors are real widgets and are shown.
QTEST_MAIN(TestTextLexers)
#include "tst_TextLexers.moc"
