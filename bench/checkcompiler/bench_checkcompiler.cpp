// Time of one full check of a generated script by the check compiler library
// (preprocess, every rule of the language table, the [Files] sources, the plan).
#include "CompilerInterface.h"
#include "ScriptGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// State shared with the compiler through AppData: the script lines handed out one per read
// request, the current line's UTF-16 text, and the error or success reported back.
struct Run {
    QList<QByteArray> lines;
    qsizetype next = 0;
    // LineRead points into this buffer, so it is kept here rather than in a local that would end
    // with the callback; the next read replaces it.
    std::u16string buffer;
    QString error;
    qint64 errorLine = -1;
    bool success = false;
};

// Serves the compiler's callbacks through the Run passed as app; codes other than these three are
// ignored, and every call returns iscrSuccess.
int32_t ISC_CALL callback(int32_t code, TCompilerCallbackDataW *d, void *app)
{
    auto *r = static_cast<Run *>(app);
    switch (code) {
    case iscbReadScript:
        // After the last line LineRead is set to null, which marks the end of the script.
        if (r->next >= r->lines.size()) {
            d->LineRead = nullptr;
        } else {
            r->buffer = QString::fromUtf8(r->lines.at(r->next++)).toStdU16String();
            d->LineRead = r->buffer.c_str();
        }
        break;
    case iscbNotifyError:
        r->error = QString::fromUtf16(d->ErrorMsg);
        r->errorLine = d->ErrorLine;
        break;
    case iscbNotifySuccess:
        r->success = true;
        break;
    }
    return iscrSuccess;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Arguments are the line count (default 100000) and the folder holding the compiler library.
    const int lines = args.size() > 1 ? args.at(1).toInt() : 100000;
    const QString compilerDir = args.size() > 2 ? args.at(2) : QStringLiteral(SARVEL_BINARY_DIR "/compiler");

    QLibrary library(compilerDir + QStringLiteral("/" ISC_LIBRARY_NATIVE));
    // compile stays null both when the library does not load and when the entry point is not
    // found; both cases are reported below.
    auto compile = library.load() ? reinterpret_cast<TISDllCompileScriptW>(library.resolve(ISC_ENTRY_COMPILEW)) : nullptr;
    QTextStream out(stdout);
    if (!compile) {
        out << "cannot load " << library.fileName() << ": " << library.errorString() << "\n";
        return 1;
    }

    // The generated script names one source file per [Files] line; point them
    // all at one real file and give the messages the generator's first language.
    QString script = QString::fromUtf8(SarvelBench::MakeScript(lines));
    // Every bin\fileN.dll becomes bin\file.dll, the one file written below, so all [Files] sources
    // name an existing file.
    script.replace(QRegularExpression(QStringLiteral("bin\\\\file\\d+\\.dll")), QStringLiteral("bin\\file.dll"));
    // The leading CRLF limits the match to line starts: "english.M3=..." becomes "l0.M3=...",
    // since the generated [Languages] entries are named l0, l1 and so on.
    script.replace(QStringLiteral("\r\nenglish."), QStringLiteral("\r\nl0."));
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/bin"));
    QFile file(dir.path() + QStringLiteral("/bin/file.dll"));
    if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1) {
        out << "cannot write the source file\n";
        return 1;
    }
    file.close();

    // The source path ends with a slash: the temporary folder that holds bin\file.dll.
    const std::u16string source = QString(dir.path() + QLatin1Char('/')).toStdU16String();
    const std::u16string compiler = compilerDir.toStdU16String();
    // A single NUL character, followed by c_str()'s own terminator, so the options passed are
    // empty.
    const std::u16string options(1, u'\0');
    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
        Run run;
        // Each round gets fresh lines and state; the script is split on '\n' and the '\r' of each
        // CRLF end is chopped.
        run.lines = script.toUtf8().split('\n');
        for (QByteArray &l : run.lines)
            if (l.endsWith('\r'))
                l.chop(1);
        // Value-initialization zeroes every field not set below; Size carries the struct's own
        // size.
        TCompileScriptParamsW params{};
        params.Size = sizeof(params);
        params.SourcePath = source.c_str();
        params.CompilerPath = compiler.c_str();
        params.CallbackProc = callback;
        params.AppData = &run;
        params.Options = options.c_str();
        QElapsedTimer timer;
        timer.start();
        compile(&params);
        const qint64 ms = timer.elapsed();
        // A failed round ends the benchmark with the line and message the compiler reported.
        if (!run.success) {
            out << "the check failed at line " << run.errorLine << ": " << run.error << "\n";
            return 1;
        }
        // best is -1 until the first round, then keeps the fastest of the three.
        best = best < 0 ? ms : qMin(best, ms);
    }
    out << lines << " lines: best of 3 checks " << best << " ms\n";
    return 0;
}
