// Typing on a screen that shows one very long line: a script whose [Files]
// section holds a line of SIZE_MB megabytes (a generated file list pasted as
// one line), the caret on a short line above it.
//   bench_longline [SIZE_MB]
// Times key strokes in the main window's script editor, and in the bare editor
// component (alone and with the script lexer) under each of its line-layout
// cache modes, for comparison: the component measures every character of a
// line it lays out, by default keeps only the caret line's layout between
// paints, and keeps another line's only while the style of its line break
// equals that of its last character.
#include "BenchWindow.h"
#include "InnoScript.h"
#include "InnoScriptLexer.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using SarvelBench::TSilentPrompts;

QByteArray LongLineScript(int AMegabytes)
{
    QByteArray text = "[Setup]\r\nAppName=Bench\r\nAppVersion=1.0\r\nDefaultDirName={autopf}\\Bench\r\n\r\n[Files]\r\n";
    for (int i = 0; i < 5; ++i)
        text += "Source: \"a" + QByteArray::number(i) + ".txt\"; DestDir: \"{app}\"\r\n";
    QByteArray line = "Source: \"";
    const qsizetype size = qsizetype(AMegabytes) << 20;
    for (int i = 0; line.size() < size; ++i)
        line += "files\\file" + QByteArray::number(i) + ".dat;";
    text += line + "\"; DestDir: \"{app}\"\r\n";
    for (int i = 0; i < 20; ++i)
        text += "Source: \"b" + QByteArray::number(i) + ".txt\"; DestDir: \"{app}\"\r\n";
    return text;
}

// Median time of AKeys key strokes sent to AEditor, each followed by its paint.
double TypeKeys(QsciScintilla *AEditor, int AKeys)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < AKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        timer.start();
        QApplication::sendEvent(AEditor, &press);
        QApplication::sendEvent(AEditor, &release);
        QCoreApplication::processEvents();
        AEditor->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    SarvelBench::TBenchEnvironment env;
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1;
    const QByteArray script = LongLineScript(megabytes);
    const QString path = env.Home.filePath(QStringLiteral("longline.iss"));
    if (!SarvelBench::WriteBytes(path, script))
        return 1;
    const int caretLine = 8;   // three lines above the long one

    TfrmMain window({});
    window.SetPrompts(std::make_unique<TSilentPrompts>());
    window.resize(1100, 720);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    window.OpenScript(path);
    QCoreApplication::processEvents();
    QsciScintilla *editor = window.SynEditInno();
    editor->setFocus();
    editor->setCursorPosition(caretLine, 0);
    editor->viewport()->repaint();
    std::printf("open a script with a %d MB line and show it: %.0f ms\n", megabytes, double(timer.nsecsElapsed()) / 1e6);
    std::printf("main window, key stroke three lines above the long line: median %.1f ms\n", TypeKeys(editor, 11));
    // On the long line itself every key changes it: the component lays it out again.
    editor->setCursorPosition(caretLine + 3, 0);
    std::printf("main window, key stroke on the long line itself: median %.1f ms\n", TypeKeys(editor, 3));
    window.SelectedScript()->SetChanged(false);

    // The editor component alone, same text and caret, each cache mode.
    const struct {
        int Mode;
        const char *Name;
        int Keys;
    } modes[] = {{QsciScintillaBase::SC_CACHE_CARET, "caret line only (the component's default)", 3},
                 {QsciScintillaBase::SC_CACHE_PAGE, "every line on the page", 11},
                 {QsciScintillaBase::SC_CACHE_DOCUMENT, "every line of the document", 11}};
    for (const bool lexer : {false, true})
    for (const auto &mode : modes) {
        QsciScintilla bare;
        if (lexer)
            bare.setLexer(new TInnoScriptLexer(&bare));
        bare.setUtf8(true);
        bare.resize(1000, 600);
        bare.show();
        bare.SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, (unsigned long)mode.Mode);
        bare.setText(QString::fromUtf8(script));
        bare.setFocus();
        bare.setCursorPosition(caretLine, 0);
        bare.viewport()->repaint();
        std::printf("editor component%s, layout cache %s: median %.1f ms per key\n", lexer ? " with the script lexer" : "",
                    mode.Name, TypeKeys(&bare, mode.Keys));
    }
    return 0;
}
