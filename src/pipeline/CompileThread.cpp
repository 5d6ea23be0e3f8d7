/*
 * Runs one script build on a worker thread and passes everything it says to the UI thread as
 * progress texts. Execute loads the compiler backend and refreshes and runs the pre-compile
 * actions. It then starts the compile in wide or ANSI form, runs the post-compile actions and
 * sends "FINISHED", with FOutcome recording where it stopped. The compiler pulls the script
 * through HandleCallback, one line of FScript per read callback with FLine as the cursor, and
 * reports status, progress, success and errors through the same callback. Anything that touches
 * the document or the shell goes through Synchronize, which blocks the worker until the UI thread
 * has run it.
 */
#include "CompileThread.h"

#include "CompilerBackend.h"
#include "Folders.h"
#include "InnoScriptLines.h"
#include "InnoSectionLists.h"
#include "LocalFiles.h"
#include "PeFile.h"
#include "ProgramRunner.h"
#include "Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <type_traits>

namespace {

// One flag for the whole process: HandleCallback checks it on each compiler callback and
// RunActions checks it before each action, whichever thread set it.
std::atomic_bool GCompileAbortRequested{false};

// Twenty-one dashes frame the error and cancel blocks in the progress text.
const QString Separator21 = QStringLiteral("---------------------");

// Text from the library in the ANSI code page.
QString FromAnsi(const char *AText)
{
    if (!AText)
        return QString();
    QStringDecoder decoder(TInnoScript::AnsiCodePage().constData());
    // A code page name the decoder does not know leaves it invalid; the local 8-bit encoding is
    // then used instead.
    if (!decoder.isValid())
        return QString::fromLocal8Bit(AText);
    return decoder.decode(QByteArrayView(AText));
}

// The reverse of FromAnsi, with the same fallback to the local 8-bit encoding for an unknown code
// page name.
QByteArray ToAnsi(const QString &AText)
{
    QStringEncoder encoder(TInnoScript::AnsiCodePage().constData());
    if (!encoder.isValid())
        return AText.toLocal8Bit();
    return encoder.encode(AText);
}

QString FromWide(const char16_t *AText)
{
    return AText ? QString::fromUtf16(AText) : QString();
}

// Text from either record kind of the compiler library.
QString FromCompiler(const char16_t *AText)
{
    return FromWide(AText);
}

// The overload is picked by the record's character type, so the one HandleCallback template reads
// wide fields as UTF-16 and ANSI fields through the code page without a branch.
QString FromCompiler(const char *AText)
{
    return FromAnsi(AText);
}

} // namespace

void AbortCompile()
{
    GCompileAbortRequested.store(true);
}

bool CompileAbortRequested()
{
    return GCompileAbortRequested.load();
}

QString FormatCompileDateTime(const QDateTime &ADateTime)
{
    const QLocale locale;
    const QDate date = ADateTime.date();
    const QTime time = ADateTime.time();
    // Twelve-hour clock: hour 0 shows as 12 AM, 12 as 12 PM, 13 as 01 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Month and weekday names come from the default locale; year, day, hour and minute are
    // zero-padded, so day 5 becomes 05.
    return QStringLiteral("%1年%2%3日，%4 %5 %6:%7")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(locale.monthName(date.month(), QLocale::ShortFormat))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString SignToolOptions(const QStringList &ASignTools)
{
    QString options;
    for (const QString &tool : ASignTools)
        options += QStringLiteral("SignTool-") + tool + QChar(u'\0');
    // The final NUL closes the list: the one tool "A=x" gives "SignTool-A=x", NUL, NUL; no tools
    // give a single NUL.
    options += QChar(u'\0');
    return options;
}

TCompileThread::TCompileThread(TCompileProgress ACallBack, QObject *AParent)
    : QThread(AParent)
    , FOnProgress(std::move(ACallBack))
{
}

TCompileThread::~TCompileThread()
{
    // A thread object is only ever destroyed after its body has ended.
    wait();
}

void TCompileThread::Resume()
{
    // The queued deleteLater runs on the object's own thread after the finished() slots.
    // Connecting before start() keeps a very short run from finishing before the connection
    // exists.
    if (FFreeOnTerminate)
        connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    start();
}

template <typename Func>
void TCompileThread::Synchronize(Func &&AFunc)
{
    // Called from the object's own thread, the function runs in place, because a blocking queued
    // call to the same thread would wait on itself.
    if (QThread::currentThread() == thread())
        AFunc();
    else
        QMetaObject::invokeMethod(this, std::forward<Func>(AFunc), Qt::BlockingQueuedConnection);
}

void TCompileThread::DoProgress(const QString &AMsg, int AProgress, int AMax)
{
    // Without a callback there is nothing to deliver, and the UI thread is not disturbed.
    if (!FOnProgress)
        return;
    // AMsg is captured by reference; the blocking hand-over keeps the caller's string alive until
    // the lambda has run. The callback is checked again on the UI thread before it is called.
    Synchronize([this, &AMsg, AProgress, AMax] {
        if (FOnProgress)
            FOnProgress(this, AMsg, AProgress, AMax);
    });
}

void TCompileThread::LoadSignTools()
{
    // Read again at every build, so the current sign tools are used; without a reader the list is
    // empty.
    FSignTools = FSignToolReader ? FSignToolReader() : QStringList();
}

QString TCompileThread::SourceFolder() const
{
    // An empty FSourceDir falls back to the absolute folder of FFilename.
    return FSourceDir.isEmpty() ? QFileInfo(FFilename).absolutePath() : FSourceDir;
}

void TCompileThread::run()
{
    Execute();
}

void TCompileThread::Execute()
{
    // 1. The compiler library.
    FUnicode = true;
    QString loadError;
    TCompilerBackendOptions options;
    options.ansiCodePage = TInnoScript::AnsiCodePage();
    // The backend gets the same ANSI code page that FromAnsi and ToAnsi use here.
    FDll = CreateCompilerBackend(FInnoSetupDir, &loadError, options);
    if (!FDll) {
        // Nothing of the library has been called; the run stops here.
        FOutcome = TOutcome::NotStarted;
        DoProgress(tr("编译无法开始："));
        DoProgress(loadError);
        return;
    }
    // The wide compile is used whenever the library has the wide entry point.
    FUnicode = FDll->hasUnicodeEntry();

    // 2.
    FCancelled = false;
    // FLine is the read cursor into FScript; resetting it makes the compiler's first read return
    // the first line.
    FLine = 0;
    if (FFilename.isEmpty())
        DoProgress(tr("脚本尚未保存：相对路径以文档文件夹 %1 为准。")
                       .arg(QDir::toNativeSeparators(Platform::excludeTrailingSeparator(SourceFolder()))));

    // 3. The action lists, rebuilt from the document's current lines.
    Synchronize([this] {
        if (TInnoScript *script = FInnoScript.data()) {
            // Saving and restoring Changed keeps the refresh from leaving the document marked as
            // edited, whatever Refresh does to the flag.
            const bool changed = script->Changed();
            script->PreCompileActions()->Refresh();
            script->PostCompileActions()->Refresh();
            script->SetChanged(changed);
        }
    });

    // 4. Pre-compile actions.
    if (!RunActions(false))
        return;

    // 5-7.
    const TCompilerVersionInfo *version = FDll->getVersion();
    // A missing version record leaves the title and version empty in the banner line.
    const QString title = version ? FromAnsi(version->Title) : QString();
    const QString versionText = version ? FromAnsi(version->Version) : QString();
    DoProgress(tr("编译开始: ") + FormatCompileDateTime(QDateTime::currentDateTime()));
    DoProgress(QStringLiteral("---"));
    DoProgress(tr("编译脚本使用 ") + title + u' ' + versionText);
    DoProgress(QStringLiteral("---"));

    // 8, 9.
    LoadSignTools();
    if (FUnicode)
        CompileUnicode();
    else
        CompileAnsi();

    // 10.
    if (FCancelled) {
        // A cancel during the compile skips the post-compile actions and "FINISHED".
        FOutcome = TOutcome::Cancelled;
        return;
    }

    // 11. Post-compile actions.
    if (!RunActions(true))
        return;

    // 12.
    FOutcome = TOutcome::Finished;
    DoProgress(QStringLiteral("FINISHED"));
}

bool TCompileThread::RunActions(bool APostCompile)
{
    int count = 0;
    // The count is read on the UI thread, where the document lives. With no actions, neither the
    // opening line nor the closing lines of the list are printed.
    Synchronize([this, APostCompile, &count] {
        if (TInnoScript *script = FInnoScript.data())
            count = APostCompile ? script->PostCompileActions()->Count() : script->PreCompileActions()->Count();
    });
    if (count == 0)
        return true;

    DoProgress(APostCompile ? tr("正在运行编译后操作...") : tr("正在运行编译前操作..."));
    // The runner sends program output as progress and opens files through the shell on the UI
    // thread, returning error text only when nothing started. It polls the abort flag while a
    // program runs.
    TProgramRunner runner([this](const QString &AText) { DoProgress(AText); },
                          [this](const QString &AFileName, const QString &AParameters) {
                              QString error;
                              Synchronize([&] {
                                  const Platform::RunResult run = Platform::shellOpen(AFileName, AParameters);
                                  if (!run.started)
                                      error = run.errorText;
                              });
                              return error;
                          },
                          // The user's abort ends the running program, whatever it does.
                          [] { return CompileAbortRequested(); });
    // Each action is prepared in its own UI-thread call against a freshly fetched list. If the
    // document is gone or the list has shrunk to i items or fewer, the loop stops and the list is
    // closed as if it had run through.
    for (int i = 0; i < count; ++i) {
        bool present = false;
        TCompileActionCommand command;
        Synchronize([&] {
            TInnoScript *script = FInnoScript.data();
            if (!script)
                return;
            TInnoScriptBaseCompileActions *list =
                APostCompile ? static_cast<TInnoScriptBaseCompileActions *>(script->PostCompileActions())
                             : static_cast<TInnoScriptBaseCompileActions *>(script->PreCompileActions());
            if (i >= list->Count())
                return;
            command = PrepareCompileAction(*script, *list->Items(i));
            command.BaseDir = SourceFolder();
            present = true;
        });
        if (!present)
            break;
        // Only post-compile actions are announced by name.
        if (APostCompile)
            DoProgress(QStringLiteral("  ") + command.Name);
        TProgramRunResult result;
        if (CompileAbortRequested())
            result.Stopped = true;   // after an abort no further action starts
        else
            result = runner.Run(command);
        // Stopped ends the whole run as cancelled, with the same two lines HandleCallback writes
        // on an abort.
        if (result.Stopped) {
            DoProgress(Separator21);
            DoProgress(tr("编译已取消。"));
            Cancel();
            FOutcome = TOutcome::Cancelled;
            return false;
        }
        // A failed action is remembered for ActionFailed but does not by itself stop the list.
        if (result.Failed || result.ExitCode > 0)
            FActionFailed = true;
        // EndsRun stops the run as failed, without the exit-code line.
        if (result.EndsRun) {
            FOutcome = TOutcome::Failed;
            return false;
        }
        DoProgress(tr("处理退出代码: ") + QString::number(result.ExitCode));
        // Only a positive exit code counts as an error. With AbortOnError set, exit code 2 cancels
        // the run, while 0 or a negative code goes on to the next action.
        if (result.ExitCode > 0 && command.AbortOnError()) {
            Cancel();
            FOutcome = TOutcome::Cancelled;
            return false;
        }
    }
    DoProgress(QStringLiteral("---"));
    DoProgress(APostCompile ? tr("--- 编译后操作结束 ---") : tr("--- 编译前操作结束 ---"));
    DoProgress(QStringLiteral("---"));
    return true;
}

void TCompileThread::CompileUnicode()
{
    // The source path uses native separators and ends with one. The raw pointers passed in point
    // into sourcePath and options, which live until compileScriptW returns.
    const QString sourcePath = QDir::toNativeSeparators(Platform::includeTrailingSeparator(SourceFolder()));
    const QString options = SignToolOptions(FSignTools);
    FDll->compileScriptW(MakeCompileParams<TCompileScriptParamsW>(
        reinterpret_cast<const char16_t *>(sourcePath.utf16()), &TCompileThread::CompilerCallbackW, this,
        reinterpret_cast<const char16_t *>(options.utf16())));
}

void TCompileThread::CompileAnsi()
{
    // Same as CompileUnicode, with both texts converted to the ANSI code page first.
    const QByteArray sourcePath = ToAnsi(QDir::toNativeSeparators(Platform::includeTrailingSeparator(SourceFolder())));
    const QByteArray options = ToAnsi(SignToolOptions(FSignTools));
    FDll->compileScriptA(MakeCompileParams<TCompileScriptParamsA>(sourcePath.constData(),
                                                                  &TCompileThread::CompilerCallbackA, this,
                                                                  options.constData()));
}

void TCompileThread::ReportError(const QString &AMessage, const QString &AFile, int ALine)
{
    // Stays set even if the run later ends normally, for CompileErrorSeen.
    FCompileErrorSeen = true;
    DoProgress(Separator21);
    DoProgress(tr("编译错误！"));
    if (!AFile.isEmpty())
        DoProgress(tr("文件: ") + AFile);
    // Lines as the compiler's message has them (CR LF, LF or CR).
    const QStringList lines = TInnoScriptLines::SplitLines(AMessage);
    DoProgress(tr("行: ") + QString::number(ALine));
    QString shown;
    for (const QString &line : lines)
        shown += line + QStringLiteral("\r\n");
    // One trailing colon of the message goes (the compiler ends some messages with one).
    const qsizetype body = shown.size() - 2;
    // Example: the message "Unknown identifier:" gives shown "Unknown identifier:\r\n". body
    // indexes the CR and body - 1 the colon, which is removed. An empty message leaves shown empty
    // and body negative, so nothing is touched.
    if (body > 0 && shown.at(body - 1) == u':')
        shown.remove(body - 1, 1);
    DoProgress(tr("错误: ") + shown);
    // The machine-readable line, e.g. "ERROR|12|Unknown identifier:"; it uses the first message
    // line with its colon kept, and value(0) gives empty text for an empty message.
    DoProgress(QStringLiteral("ERROR|") + QString::number(ALine) + u'|' + lines.value(0));
    DoProgress(Separator21);
    // The untouched message follows the closing frame.
    DoProgress(AMessage);
}

template <typename TData>
int32_t TCompileThread::HandleCallback(int32_t ACode, TData *AData)
{
    // Checked before every callback code, so an abort takes effect at the compiler's next call of
    // any kind.
    if (GCompileAbortRequested.load()) {
        DoProgress(Separator21);
        DoProgress(tr("编译已取消。"));
        Cancel();
        return iscrRequestAbort;
    }
    switch (ACode) {
    case iscbReadScript:
        // Past the last line LineRead is null; an empty FScript gives null on the first read.
        if (FLine >= FScript.size()) {
            AData->LineRead = nullptr;
        } else if constexpr (std::is_same_v<TData, TCompilerCallbackDataW>) {
            // The line is kept in a member so the pointer handed over still points at live text
            // after this function returns.
            FLineBufferW = FScript.at(FLine++);
            AData->LineRead = reinterpret_cast<const char16_t *>(FLineBufferW.utf16());
        } else {
            FLineBufferA = ToAnsi(FScript.at(FLine++));
            AData->LineRead = FLineBufferA.constData();
        }
        break;
    case iscbNotifyStatus:
        DoProgress(FromCompiler(AData->StatusMsg));
        break;
    case iscbNotifyIdle:
        // Only positive progress is reported; both values are clamped to INT_MAX because the
        // record's fields are wider than int.
        if (AData->CompressProgress > 0)
            DoProgress(QString(), int(qMin<uintptr_t>(AData->CompressProgress, INT_MAX)),
                       int(qMin<uintptr_t>(AData->CompressProgressMax, INT_MAX)));
        break;
    case iscbNotifySuccess:
        // EXE= and *** are protocol lines the progress window reads to learn the output file.
        FCompileSucceeded = true;
        FOutputFilename = FromCompiler(AData->OutputExeFilename);
        DoProgress(QStringLiteral("EXE=") + FOutputFilename);
        DoProgress(QStringLiteral("***"));
        break;
    case iscbNotifyError:
        ReportError(FromCompiler(AData->ErrorMsg), FromCompiler(AData->ErrorFilename), int(AData->ErrorLine));
        break;
    default:
        break;
    }
    // Every code, known or not, is answered with success unless the abort branch returned first.
    return iscrSuccess;
}

int32_t TCompileThread::CompilerCallbackW(int32_t ACode, TCompilerCallbackDataW *AData, void *AAppData)
{
    auto *self = static_cast<TCompileThread *>(AAppData);
    // A cancelled run answers the wide compiler's remaining callbacks silently.
    if (self->FCancelled)
        return iscrSuccess;
    return self->HandleCallback(ACode, AData);
}

// The ANSI compiler has no such check: after an abort it sees the abort answer
// (and its two lines) again on every later callback.
int32_t TCompileThread::CompilerCallbackA(int32_t ACode, TCompilerCallbackDataA *AData, void *AAppData)
{
    return static_cast<TCompileThread *>(AAppData)->HandleCallback(ACode, AData);
}

std::unique_ptr<TCompileThread> CreateCompileThread(const QString &AFilename, const QString &AInnoSetupDir,
                                                    const QStringList &ALines, TCompileProgress ACallBack,
                                                    TInnoScript *ADocument)
{
    // Cleared here, before the thread runs, so an abort that arrives after creation still holds
    // for this build.
    GCompileAbortRequested.store(false);
    auto thread = std::make_unique<TCompileThread>(std::move(ACallBack));
    thread->SetFilename(AFilename);
    thread->SetInnoSetupDir(AInnoSetupDir);
    thread->SetScript(ALines);
    thread->SetInnoScript(ADocument);
    return thread;
}

QString SetupNotRunnableReason(const QString &AOutputFile)
{
    // An empty name, a missing file or anything but a regular file gives no reason.
    if (AOutputFile.isEmpty() || Platform::fileKind(AOutputFile) != Platform::FileKind::Regular)
        return QString();
    const Platform::ExecutableInfo info = Platform::readExecutableInfo(AOutputFile);
    // A file that cannot be looked into is left to the start to report.
    if (!info.opened || info.isPe)
        return QString();
    return QCoreApplication::translate("TCompileThread",
                                       "检查编译器不生成安装程序：%1 是它写出的安装计划，不能运行。\r\n"
                                       "要生成并运行安装程序，请安装 Inno Setup，并在“参数选择”中设置它的编译器文件夹。")
        .arg(QDir::toNativeSeparators(AOutputFile));
}

QString BuildSourceFolder(const TInnoScript &ADocument)
{
    // A script never saved has no folder of its own; the process's current
    // folder may be anything (the root, for a program started from a menu).
    if (ADocument.Filename().isEmpty())
        return Platform::excludeTrailingSeparator(Platform::documentsFolder());
    // absolutePath resolves a relative file name against the process's current folder.
    return QFileInfo(ADocument.Filename()).absolutePath();
}

std::unique_ptr<TCompileThread> CompileDocument(TInnoScript &ADocument, TSignToolReader ASignToolReader)
{
    // The QPointer lets the progress callback drop reports once the document has been destroyed
    // while the thread still runs.
    QPointer<TInnoScript> document(&ADocument);
    std::unique_ptr<TCompileThread> thread = CreateCompileThread(
        ADocument.Filename(), ADocument.InnoSetupDir(), ADocument.Script().ToStringList(),
        [document](QObject *ASender, const QString &AMsg, int AProgress, int AMax) {
            if (document)
                document->DoCompileProgress(ASender, AMsg, AProgress, AMax);
        },
        &ADocument);
    // The explicit folder replaces the empty-means-script-folder default, so an unsaved script
    // resolves against the documents folder.
    thread->SetSourceDir(BuildSourceFolder(ADocument));
    thread->SetSignToolReader(std::move(ASignToolReader));
    return thread;
}
