// Styling and navigator figures on a generated 100,000-line script:
//   bench_text [lines]
// Runs on the offscreen platform unless a display is named.
#include "CodeNavigation.h"
#include "EditorCommands.h"
#include "InnoScriptLexer.h"
#include "PascalLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds at least ALines lines: six [Setup] lines, then [Files] entries, then [Code] functions of
// ten lines each. The last loop adds a whole function at a time, so the result can exceed ALines
// by up to nine lines. For 100,000 lines the [Files] part stops at about 69,990 lines.
QString generateScript(int ALines)
{
    QStringList lines;
    lines << "; Generated script" << "[Setup]" << "AppName=Bench" << "AppVersion=1.0"
          << "DefaultDirName={autopf}\\Bench" << "";
    const int codeLines = ALines * 3 / 10;
    lines << "[Files]";
    int i = 0;
    while (lines.size() < ALines - codeLines - 10) {
        lines << QStringLiteral("Source: \"files\\file%1.dat\"; DestDir: \"{app}\\data\\%2\"; Flags: ignoreversion; Check: IsAdmin")
                     .arg(i).arg(i % 97);
        // After every thousandth entry (i = 999, 1999, ...) a [Registry] entry and a reopened
        // [Files] header follow, so section changes occur all through the text.
        if (i % 1000 == 999)
            lines << "" << "[Registry]" << "Root: HKLM; Subkey: \"Software\\Bench\"; ValueType: string; ValueName: \"x\"; ValueData: \"{app}\""
                  << "[Files]";
        ++i;
    }
    lines << "" << "[Code]";
    int f = 0;
    while (lines.size() < ALines) {
        // Each function holds a brace comment over two lines and a string with a doubled quote and
        // #13#10 codes, so [Code] styling meets multi-line and escaped tokens.
        lines << QStringLiteral("function Check%1(): Boolean;").arg(f) << "var" << "  S: String;" << "begin"
              << "  { a comment" << "    over two lines }" << QStringLiteral("  S := 'value''%1' + #13#10;").arg(f)
              << QStringLiteral("  Result := Length(S) > %1;").arg(f % 50) << "end;" << "";
        ++f;
    }
    return lines.join(u'\n');
}

// Sorting a copy leaves the caller's vector alone. An even count gives the upper middle value
// (four values give index 2), and an empty vector gives 0.
double median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

double ms(const QElapsedTimer &ATimer)
{
    return double(ATimer.nsecsElapsed()) / 1e6;
}

// An ATo of -1 styles to the end of the document, as the full-styling runs use.
void colourise(QsciScintilla &AEditor, long AFrom, long ATo)
{
    AEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, (unsigned long)AFrom, ATo);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when neither a display nor a platform is named. It
    // must be set before QApplication reads QT_QPA_PLATFORM.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The count is never below 100, and a non-numeric argument reads as 0, which becomes 100.
    const int lineCount = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    const QString text = generateScript(lineCount);
    QTextStream out(stdout);

    QsciScintilla editor;
    auto *lexer = new TInnoScriptLexer(&editor);
    editor.setLexer(lexer);
    editor.resize(1000, 800);
    editor.show();
    editor.setText(text);
    out << "lines: " << editor.lines() << "\n";

    // Full styling of the whole text.
    std::vector<double> full;
    for (int run = 0; run < 5; ++run) {
        editor.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L); // everything unstyled again
        QElapsedTimer t;
        t.start();
        colourise(editor, 0, -1);
        full.push_back(ms(t));
    }
    out << "full styling: median " << median(full) << " ms\n";

    // One keystroke in the middle of [Files] and of [Code]: the editor asks
    // for the changed line to the end of the visible area.
    auto keystrokes = [&](int ALine, const QString &AChar, const char *ALabel) {
        std::vector<double> styleTimes;
        std::vector<double> paintTimes;
        std::vector<double> insertTimes;
        qint64 paintStyled = 0;
        qint64 insertStyled = 0;
        int styled = 0;
        for (int run = 0; run < 50; ++run) {
            const int line = ALine + run;
            editor.setFirstVisibleLine(line - 10);
            // Styling and painting everything first leaves no pending work, so the timed step
            // measures only what the inserted character makes stale.
            colourise(editor, 0, -1);
            (void)editor.grab();
            // The last line on screen plus one: a first visible line of 33,323 with 40 lines on
            // screen gives 33,364. It is clamped to the last line before use.
            const int visibleEnd = int(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE))
                + int(editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + 1;
            editor.insertAt(AChar, line, 2);
            QElapsedTimer t;
            t.start();
            colourise(editor, editor.positionFromLineIndex(line, 0),
                      editor.positionFromLineIndex(std::min(visibleEnd, editor.lines() - 1), 0));
            styleTimes.push_back(ms(t));
            styled = std::max(styled, lexer->LastStyledLines());
            QElapsedTimer p;
            p.start();
            // p keeps running through the grab, so insertMs covers the insert alone and paintTimes
            // covers the insert and the paint. The three TotalStyledLines readings split the
            // lexer's count between the two.
            const qint64 before = lexer->TotalStyledLines();
            editor.insertAt(AChar, line, 3);
            const double insertMs = ms(p);
            const qint64 afterInsert = lexer->TotalStyledLines();
            (void)editor.grab(); // styles what the paint needs, then paints
            paintTimes.push_back(ms(p));
            insertTimes.push_back(insertMs);
            paintStyled = std::max<qint64>(paintStyled, lexer->TotalStyledLines() - afterInsert);
            insertStyled = std::max<qint64>(insertStyled, afterInsert - before);
        }
        out << "keystroke in " << ALabel << ": restyle median " << median(styleTimes) << " ms (at most " << styled
            << " lines), insert + restyle + paint median " << median(paintTimes) << " ms, of which the editor's insert "
            << median(insertTimes) << " ms (styling " << insertStyled << " lines; the paint styled at most " << paintStyled
            << " lines)\n";
    };
    keystrokes(lineCount / 3, QStringLiteral("x"), "[Files]");
    keystrokes(lineCount * 9 / 10, QStringLiteral("{"), "[Code] (opening a comment)");

    // After an edit near the top, jumping to the end: the editor styles
    // what becomes visible in slices while idle, so the jump itself is quick.
    editor.insertAt(QStringLiteral("y"), 10, 0);
    {
        QElapsedTimer t;
        t.start();
        editor.setFirstVisibleLine(editor.lines() - 40);
        (void)editor.grab();
        out << "jump to the end right after an edit at the top: " << ms(t) << " ms\n";
    }
    // Scrolling page by page through styled text.
    {
        std::vector<double> pages;
        for (int run = 0; run < 50; ++run) {
            // Fifty pages from the middle, 40 lines apart. Only the paint is timed, not the
            // scroll.
            editor.setFirstVisibleLine(lineCount / 2 + run * 40);
            QElapsedTimer t;
            t.start();
            (void)editor.grab();
            pages.push_back(ms(t));
        }
        out << "scroll one page (paint): median " << median(pages) << " ms\n";
    }

    // Navigators over the whole text.
    const QStringList lines = EditorCommands::Lines(&editor);
    {
        QElapsedTimer t;
        t.start();
        // One timer is restarted between steps: first the sections navigator, then listing
        // routines together with building their items, then the check functions.
        const TNavigatorItems sections = CodeNavigation::SectionItems(lines);
        const double sectionMs = ms(t);
        t.restart();
        TCodeRoutineList routines;
        CodeNavigation::ListCodeRoutines(lines, routines, true, true);
        const TNavigatorItems items = CodeNavigation::RoutineItems(routines);
        const double routineMs = ms(t);
        t.restart();
        TCodeRoutineList checks;
        CodeNavigation::ListCheckFunctions(lines, checks);
        out << "sections navigator: " << sectionMs << " ms (" << sections.size() << " items); routines navigator: "
            << routineMs << " ms (" << items.size() << " items); check functions: " << ms(t) << " ms\n";
    }
    out.flush();
    return 0;
}
