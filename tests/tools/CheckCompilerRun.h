// Runs the built check compiler on a script text and keeps what it said.
#pragma once

#include "CompilerInterface.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QtTest>

// CheckRun carries one compile through the callback's AppData: the script lines handed out on
// request, a cursor into them, and whatever the library reported back.
struct CheckRun {
    QStringList lines;
    // Index of the next line to hand out; once it reaches lines.size(), each further read request
    // gets a null line, which ends the script.
    int next = 0;
    // Owns the UTF-16 copy of the line handed out last, so the pointer given to the library stays
    // valid until the next read request overwrites it.
    std::u16string buffer;
    QStringList status;
    int errors = 0;
    int outputs = 0;
    QString errorMsg, errorFile;
    qint64 errorLine = -1;

    // True when any status line starts with 警告 and contains part; the default empty part matches
    // any such line.
    bool warned(const QString &part = QString()) const
    {
        for (const QString &s : status)
            if (s.startsWith(QStringLiteral("警告")) && s.contains(part))
                return true;
        return false;
    }
    QString log() const
    {
        return status.join(QLatin1Char('\n')) + QStringLiteral("\nerror: ") + errorMsg + QStringLiteral(" line: ")
               + QString::number(errorLine);
    }
};

class CheckCompilerLib {
public:
    // Returns false if the library does not load or lacks ISC_ENTRY_COMPILEW; run calls m_compile
    // unchecked, so it needs a true result first.
    bool load()
    {
        m_lib.setFileName(QStringLiteral(SARVEL_BINARY_DIR "/compiler/" ISC_LIBRARY_NATIVE));
        m_compile = m_lib.load() ? reinterpret_cast<TISDllCompileScriptW>(m_lib.resolve(ISC_ENTRY_COMPILEW)) : nullptr;
        return m_compile != nullptr;
    }

    // The script's lines as the editor hands them out, checked in dir.
    CheckRun run(const QString &script, const QString &dir)
    {
        QDir().mkpath(dir);
        CheckRun r;
        r.lines = script.split(QLatin1Char('\n'));
        std::u16string source = QString(dir + QLatin1Char('/')).toStdU16String();
        // A single NUL plus the string's own terminator makes an empty, double-NUL-terminated
        // option list.
        std::u16string opts(1, u'\0');
        TCompileScriptParamsW params{};
        params.Size = sizeof(params);
        params.SourcePath = source.c_str();
        params.CallbackProc = callback;
        params.AppData = &r;
        params.Options = opts.c_str();
        // The return code is dropped; errors and outputs come back only through callback into r.
        m_compile(&params);
        return r;
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // On failure QVERIFY2 returns from this function before anything is written.
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        f.write(data);
    }

private:
    static int32_t ISC_CALL callback(int32_t code, TCompilerCallbackDataW *d, void *app)
    {
        auto *r = static_cast<CheckRun *>(app);
        auto text = [](const char16_t *s) { return s ? QString::fromUtf16(s) : QString(); };
        switch (code) {
        case iscbReadScript:
            if (r->next >= r->lines.size()) {
                d->LineRead = nullptr;
            } else {
                r->buffer = r->lines.at(r->next++).toStdU16String();
                d->LineRead = r->buffer.c_str();
            }
            break;
        case iscbNotifyStatus:
            r->status << text(d->StatusMsg);
            break;
        case iscbNotifySuccess:
            ++r->outputs;
            break;
        case iscbNotifyError:
            ++r->errors;
            r->errorMsg = text(d->ErrorMsg);
            r->errorFile = text(d->ErrorFilename);
            r->errorLine = d->ErrorLine;
            break;
        }
        // Every code, handled or not, answers iscrSuccess, so the library is never asked to abort.
        return iscrSuccess;
    }

    QLibrary m_lib;
    TISDllCompileScriptW m_compile = nullptr;
};
