/*
 * Turns a script's compile action into a prepared command and runs it. PrepareCompileAction
 * expands the name and parameters on the document's thread, then Run resolves the program path and
 * picks a way. A CmdPrompt action, or a target that is not a console program, goes through
 * RunShell, which starts the target and waits for it, then yields exit code 0. A console program
 * goes through RunCaptured, which reports its merged output chunk by chunk and yields its exit
 * code. Both ways ask the stop callback while waiting and end through StoppedResult, which sets
 * Stopped and EndsRun and logs the abort.
 */
#include "ProgramRunner.h"

#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "PeFile.h"
#include "ChildProcess.h"
#include "Shell.h"
#include "Wine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("TProgramRunner", AText);
}

QString nativeName(const QString &AFileName)
{
    return QDir::toNativeSeparators(AFileName);
}

} // namespace

// Splits only on spaces and drops empty pieces, so "CmdPrompt  AbortOnError" yields two items.
// "CmdPrompt,AbortOnError" has no space, so it stays one item and matches neither flag.
bool HasListItem(const QString &AList, const QString &AItem)
{
    const QStringList items = AList.split(u' ', Qt::SkipEmptyParts);
    for (const QString &item : items)
        if (item.trimmed().compare(AItem, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// This is a plain substring test on the lowered text, unlike the two list tests, so
// "RunMinimized,CmdPrompt" still counts as set.
bool TCompileActionCommand::RunMinimized() const
{
    return Flags.toLower().contains(QLatin1String("runminimized"));
}

bool TCompileActionCommand::CmdPrompt() const
{
    return HasListItem(Flags, QStringLiteral("CmdPrompt"));
}

bool TCompileActionCommand::AbortOnError() const
{
    return HasListItem(Flags, QStringLiteral("AbortOnError"));
}

// The order matters: doubled quotes must become apostrophes before lone quotes are removed.
// Example: "a ""b c"" d" becomes "a 'b c' d", then a 'b c' d, then a "b c" d.
QString ReplaceParameterQuotes(const QString &AParameters)
{
    QString result = AParameters;
    result.replace(QLatin1String("\"\""), QLatin1String("'"));
    result.remove(u'"');
    result.replace(u'\'', u'"');
    return result;
}

// Only Name and Parameters are expanded. Flags stay as written, and BaseDir comes from the script,
// so a relative name resolves against the script's folder.
TCompileActionCommand PrepareCompileAction(TInnoScript &AScript, const TInnoScriptBaseCompileAction &AAction)
{
    TCompileActionCommand command;
    command.Name = AAction.Name();
    command.FileName = AScript.ParseStrConstants(command.Name);
    command.Parameters = ReplaceParameterQuotes(AScript.ParseStrConstants(AAction.Parameters()));
    command.Flags = AAction.Flags();
    command.BaseDir = AScript.BaseDir();
    return command;
}

TProgramRunner::TProgramRunner(TReport AReport, TShellOpen AShellOpen, TStopRequested AStopRequested)
    : FReport(std::move(AReport))
    , FShellOpen(std::move(AShellOpen))
    , FStopRequested(std::move(AStopRequested))
{
}

// Logs the abort itself, so each caller only returns the result.
TProgramRunResult TProgramRunner::StoppedResult() const
{
    TProgramRunResult result;
    result.Stopped = true;
    result.EndsRun = true;
    result.ErrorText = tr("程序已被终止。");
    Report(result.ErrorText);
    return result;
}

// A blank name comes back empty, and Run treats that as an unopenable file. Without a base folder,
// a relative name resolves against the current working folder.
QString TProgramRunner::ResolveProgramPath(const QString &AName, const QString &ABaseDir)
{
    QString name = AName.trimmed();
    if (name.isEmpty())
        return name;
    name = Platform::localFileName(name);
    if (QDir::isAbsolutePath(name) || ABaseDir.isEmpty())
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    return QDir::cleanPath(QDir(ABaseDir).absoluteFilePath(name));
}

TProgramRunResult TProgramRunner::Run(const TCompileActionCommand &ACommand)
{
    // The command line is logged before any check, so even a failed start shows what was tried.
    Report(QStringLiteral("  ") + ACommand.FileName + u' ' + ACommand.Parameters);

    const QString fileName = ResolveProgramPath(ACommand.FileName, ACommand.BaseDir);
    const Platform::ShowMode show = ACommand.RunMinimized() ? Platform::ShowMode::Minimized : Platform::ShowMode::Normal;
    // CmdPrompt skips the console test. If the resolved file does not exist, the trimmed original
    // name goes to the shell instead.
    if (ACommand.CmdPrompt()) {
        // The shell also finds a bare program name on the search path.
        const bool found = !fileName.isEmpty() && QFileInfo::exists(fileName);
        return RunShell(found ? fileName : ACommand.FileName.trimmed(), ACommand.Parameters, show);
    }

    QString openError;
    const bool console = Platform::IsConsoleApplication(fileName, &openError);
    // An empty resolved name also ends the run. The message then names the original FileName,
    // because there is no path to show.
    if (!openError.isEmpty() || fileName.isEmpty()) {
        // The program file cannot even be read: the build run ends here, and
        // the log says which file it was.
        TProgramRunResult result;
        result.EndsRun = true;
        result.Failed = true;
        result.ErrorText = tr("无法打开程序文件 %1").arg(nativeName(fileName.isEmpty() ? ACommand.FileName : fileName));
        if (!openError.isEmpty())
            result.ErrorText += QStringLiteral("\r\n") + openError;
        Report(result.ErrorText);
        return result;
    }
    // RunMinimized has no effect here: a captured program runs without a window.
    if (console)
        return RunCaptured(fileName, ACommand.Parameters);
    // Any readable file that is not a console program (GUI program, document, script) takes the
    // shell way.
    return RunShell(fileName, ACommand.Parameters, show);
}

TProgramRunResult TProgramRunner::RunShell(const QString &AFileName, const QString &AParameters,
                                           Platform::ShowMode AShow)
{
    TProgramRunResult result;
    // Environment strings are expanded before classifying, so the existence and executable tests
    // see the real path.
    const QString expanded = Platform::expandEnvironmentStrings(AFileName);
    const Platform::ExecutableInfo info = Platform::readExecutableInfo(expanded);
    const QFileInfo file(expanded);
    // The target counts as a program when it is a PE file, an executable native program, or a bare
    // name without separators that is not a file. The last case lets the platform search the path.
    // Anything else goes to FShellOpen when one is set.
    const bool program = info.isPe || (info.isNativeProgram && file.isExecutable())
        || (!file.exists() && !expanded.contains(u'/') && !expanded.contains(u'\\'));
    QString error;
    if (program || !FShellOpen) {
        Platform::StartOptions options;
        options.show = AShow;
        options.stopRequested = FStopRequested;
        const Platform::RunResult run = Platform::shellOpen(expanded, AParameters, Platform::WaitMode::Wait, options);
        if (run.stopped)
            return StoppedResult();
        // Prefers the platform's own error text and falls back to a generic message.
        if (!run.started)
            error = run.errorText.isEmpty() ? tr("无法启动程序 %1").arg(nativeName(expanded)) : run.errorText;
    } else {
        error = FShellOpen(expanded, AParameters);
    }
    if (!error.isEmpty()) {
        result.Failed = true;
        result.ErrorText = error;
        Report(error);
    }
    // The exit code stays 0 even on failure, so only Failed and ErrorText show that something went
    // wrong.
    result.ExitCode = 0;
    return result;
}

TProgramRunResult TProgramRunner::RunCaptured(const QString &AFileName, const QString &AParameters)
{
    TProgramRunResult result;
    // Parameters are split by the Windows rules. The resulting command also tells whether the
    // program runs under Wine.
    const Platform::ProgramCommand command =
        Platform::commandForProgram(AFileName, Platform::splitWindowsCommandLine(AParameters));
    // An invalid command sets Failed but not EndsRun, so the build goes on.
    if (!command.isValid()) {
        // Nothing could be started: no output, exit code 0, and the log says why.
        result.Failed = true;
        result.ErrorText = command.errorText;
        Report(command.errorText);
        return result;
    }

    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // The program runs in its own folder, not in the script's folder.
    process.setWorkingDirectory(QFileInfo(command.fileName).absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program reading its input sees the end at once.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(Platform::programEnvironment(command));
    // So that an abort ends what the program started too.
    Platform::useOwnProcessGroup(process);
    process.start();
    if (!process.waitForStarted(-1)) {
        result.Failed = true;
        result.ErrorText = tr("无法启动程序 %1：%2").arg(nativeName(command.fileName), process.errorString());
        Report(result.ErrorText);
        return result;
    }

    // One decoder across chunks, so a character split by a chunk boundary is
    // decoded whole in the next chunk.
    QStringDecoder decoder(QStringDecoder::System);
    // A Windows program under Wine writes in the ANSI code page. If that code page name gives no
    // valid decoder, the system decoder stays in use.
    if (command.underWine) {
        QStringDecoder ansi(TInnoScript::AnsiCodePage().constData());
        if (ansi.isValid())
            decoder = std::move(ansi);
    }
    QString collected;
    bool truncated = false;
    bool readError = false;
    for (;;) {
        while (process.bytesAvailable() > 0) {
            const QByteArray chunk = process.read(ChunkSize);
            if (chunk.isEmpty())
                break;
            const QString text = decoder.decode(chunk);
            // Example: with 1,047,000 characters collected, a 2,400-character text would exceed
            // RepeatLimit (1,048,576), so it is left out and truncated is set. Each chunk is still
            // reported live either way.
            if (collected.size() + text.size() <= RepeatLimit)
                collected += text;
            else
                truncated = true;
            if (!text.isEmpty())
                Report(text);
        }
        // This is checked only after draining, so output buffered before the exit is still read.
        if (process.state() == QProcess::NotRunning)
            break;
        // The whole process tree is killed, so programs the action started end too.
        if (StopRequested()) {
            Platform::killProcessTree(process);
            return StoppedResult();
        }
        // Short waits, so that an abort is seen while a silent program runs.
        if (!process.waitForReadyRead(100)) {
            // A plain timeout only loops again. Only a read error while the process still runs
            // ends the loop.
            if (process.state() != QProcess::NotRunning && process.error() == QProcess::ReadError) {
                readError = true;
                break;
            }
        }
    }
    // A pipe failure ends the whole build run, not just this action.
    if (readError) {
        Platform::killProcessTree(process);
        result.EndsRun = true;
        result.Failed = true;
        result.ErrorText = tr("管道读取错误，无法执行文件");
        Report(result.ErrorText);
        return result;
    }
    // RepeatLimit / (1024 * 1024) is 1, so the note reads 1 MB.
    if (truncated)
        collected = tr("（程序输出超过 %1 MB，上面已逐段显示，不再整体重复。）").arg(RepeatLimit / (1024 * 1024));
    Report(collected);

    // The state already reads NotRunning here. This wait makes sure exitStatus and exitCode are
    // final before they are read.
    process.waitForFinished(-1);
    // A crash yields exit code 1 and Failed, so it counts like an ordinary failed program.
    if (process.exitStatus() == QProcess::CrashExit) {
        // Treated like a failed program so that AbortOnError applies.
        result.ExitCode = 1;
        result.Failed = true;
        result.ErrorText = tr("程序异常终止: %1").arg(nativeName(command.fileName));
        Report(result.ErrorText);
        return result;
    }
    result.ExitCode = process.exitCode();
    return result;
}
