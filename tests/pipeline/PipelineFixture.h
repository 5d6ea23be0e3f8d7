// Shared fixture of the pipeline tests: a document in a temporary folder, run
// through the real compile thread against the stand-in compiler, with every
// report collected on the UI thread.
#pragma once

#include "CompileThread.h"
#include "InnoScript.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// One progress report as the document's compile-progress handler received it: the message text and
// the progress pair passed with it.
struct TReport {
    QString Msg;
    int Progress;
    int Max;
};

// The helper console program's path is fixed when the tests are built, through the PIPELINE_HELPER
// macro.
inline QString HelperProgram()
{
    return QStringLiteral(PIPELINE_HELPER);
}

// AAnsi chooses between two compiler folders that are set when the tests are built, so one test
// can pick which build of the compiler library gets loaded.
inline QString FakeCompilerDir(bool AAnsi = false)
{
    return AAnsi ? QStringLiteral(PIPELINE_FAKE_A_DIR) : QStringLiteral(PIPELINE_FAKE_W_DIR);
}

// What the stand-in compiler received and answered in its last compile.
inline QStringList FakeRecord(bool AAnsi = false)
{
    // This opens the same file that the compile loaded. When that library is already loaded in
    // this process, the resolved FakeRecord reads the record that the last compile wrote.
    QLibrary library(FakeCompilerDir(AAnsi) + QStringLiteral("/ISCmplr.so"));
    using TRecord = const char *(*)();
    auto record = reinterpret_cast<TRecord>(library.resolve("FakeRecord"));
    // A missing library or symbol gives an empty list instead of a crash. SkipEmptyParts drops the
    // empty piece after the record's final line break.
    return record ? QString::fromUtf8(record()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

// Stored entries are named SignTool<n>, where n is the index or APositions[i]. For example, tools
// {a, b} with positions {3, 7} store SignTool3=a and SignTool7=b. When APositions is given, it
// must be at least as long as ATools.
inline void WriteSignTools(const QStringList &ATools, const QList<int> &APositions = {})
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"),
                    QStringLiteral("Inno Setup"));
    // The group is removed first, so entries from an earlier call or run do not survive next to
    // the new ones.
    store.remove(QStringLiteral("SignTools"));
    store.beginGroup(QStringLiteral("SignTools"));
    for (int i = 0; i < ATools.size(); ++i)
        store.setValue(QStringLiteral("SignTool") + QString::number(APositions.isEmpty() ? i : APositions[i]),
                       ATools[i]);
    store.endGroup();
    store.sync();
}

class TBuildRun
{
public:
    // The lines are joined with CR LF and written as UTF-8 to Test.iss. The document then loads
    // that file, is marked unchanged, and is pointed at the compiler folder.
    explicit TBuildRun(const QStringList &ALines, bool AAnsi = false)
    {
        FDir.setAutoRemove(true);
        FFile = FDir.filePath(QStringLiteral("Test.iss"));
        QFile file(FFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(ALines.join(QStringLiteral("\r\n")).toUtf8());
        file.close();
        Document.LoadFromFile(FFile);
        Document.SetChanged(false);
        Document.SetInnoSetupDir(FakeCompilerDir(AAnsi));
    }

    // Runs the build to its end (the thread's termination handler included)
    // and answers the thread's outcome.
    TCompileThread::TOutcome Run()
    {
        Reports.clear();
        Document.SetOnCompileProgress([this](QObject *, const QString &AMsg, int AProgress, int AMax) {
            Reports.append({AMsg, AProgress, AMax});
            if (OnReport)
                OnReport(Reports.last());
        });
        // CompileDocument hands over ownership. The QPointer lets the code notice when the thread
        // object deletes itself later.
        std::unique_ptr<TCompileThread> owned = CompileDocument(Document, SignToolReader);
        QPointer<TCompileThread> thread = owned.get();
        TCompileThread::TOutcome outcome = TCompileThread::TOutcome::Running;
        QEventLoop loop;
        // The flags are copied inside the finished handler, while the thread object still exists.
        QObject::connect(thread, &QThread::finished, &loop, [&] {
            outcome = thread->Outcome();
            CompileErrorSeen = thread->CompileErrorSeen();
            ActionFailed = thread->ActionFailed();
            loop.quit();
        });
        // Ownership is released before Resume because the thread frees itself once it terminates.
        // Keeping the unique_ptr would delete it a second time.
        owned.release()->Resume();
        // This is a 60-second cap. If finished never arrives, the loop still ends and Run answers
        // Running.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // Free-on-terminate: the thread object goes after its handler.
        ThreadFreed = QTest::qWaitFor([&] { return thread.isNull(); }, 5000);
        return outcome;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const TReport &report : Reports)
            texts << report.Msg;
        return texts;
    }

    QString Folder() const { return FDir.path(); }

    TInnoScript Document;
    QList<TReport> Reports;
    std::function<void(const TReport &)> OnReport;
    TSignToolReader SignToolReader;
    bool CompileErrorSeen = false;
    bool ActionFailed = false;
    bool ThreadFreed = false;

private:
    // Auto-removal deletes the folder, along with the script written into it, when the run object
    // goes away.
    QTemporaryDir FDir;
    QString FFile;
};
