#include "CommandLineBuild.h"

#include "InnoScript.h"
#include "LocalFiles.h"
#include "PlainText.h"
#include "Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace CommandLineBuild {

namespace {

int GLastExitStatus = -1;

QString tr(const char *AText)
{
    return QCoreApplication::translate("CommandLineBuild", AText);
}

void WriteLine(FILE *AFile, const QString &ALine)
{
    if (!AFile)
        return;
    const QByteArray bytes = ALine.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), AFile);
    std::fputc('\n', AFile);
    std::fflush(AFile);
}

} // namespace

std::optional<TRequest> ParseArguments(const QStringList &AArguments)
{
    if (AArguments.size() < 2)
        return std::nullopt;
    const QString option = AArguments.at(1).toLower();
    if (option != QLatin1String("/compile") && option != QLatin1String("/compiletest"))
        return std::nullopt;
    return TRequest{AArguments.at(0), option == QLatin1String("/compiletest")};
}

int CheckScriptExists(const QStringList &AArguments, FILE *AErr)
{
    const std::optional<TRequest> request = ParseArguments(AArguments);
    if (!request)
        return -1;
    if (Platform::fileKind(request->FileName) == Platform::FileKind::Regular) {
        // A script that cannot be read as text (binary, a NUL byte, too large) is not built
        // as an empty document: the reason comes first and nothing starts.
        QString text, error;
        if (TInnoScript::ReadTextFile(request->FileName, text, &error))
            return -1;
        WriteLine(AErr, error);
    } else {
        WriteLine(AErr, tr("找不到脚本文件 %1，无法编译。").arg(QDir::toNativeSeparators(request->FileName)));
    }
    GLastExitStatus = ExitNotStarted;
    return ExitNotStarted;
}

int ExitStatusFor(const TCompileSummary &ASummary)
{
    switch (ASummary.Outcome) {
    case TCompileThread::TOutcome::NotStarted:
    case TCompileThread::TOutcome::Running:   // the thread never ran
        return ExitNotStarted;
    case TCompileThread::TOutcome::Failed:
    case TCompileThread::TOutcome::Cancelled:
        return ExitFailed;
    case TCompileThread::TOutcome::Finished:
        break;
    }
    // Finished: only a compile that built its output with every action
    // succeeding counts as success.
    // A log the script asked for that could not be written is a failure too:
    // a CI job would otherwise lose it without a sign.
    if (ASummary.ErrorFound || ASummary.ActionFailed || ASummary.LogWriteFailed || ASummary.ExeFilename.isEmpty())
        return ExitFailed;
    return ExitSuccess;
}

int Run(TInnoScript &AScript, bool ARunSetup, const TOptions &AOptions, QWidget *AParent)
{
    TCompileWindowLinks links;
    links.CompilerDir = AOptions.CompilerDir;
    links.OutputExe = AOptions.OutputExe;
    links.Unattended = true;
    links.FinishedPauseMs = AOptions.FinishedPauseMs;
    FILE *out = AOptions.Out;
    links.LogLine = [out](const QString &ALine) { WriteLine(out, ALine); };
    // Nobody is there to answer a box: a log file that cannot be written is
    // reported on the error output.
    FILE *err = AOptions.Err;
    links.ShowError = [err](const QString &, const QString &AText) {
        QString text = AText;
        WriteLine(err, text.replace(QLatin1String("\r\n\r\n"), QLatin1String(" ")));
    };

    TCompileSummary summary;
    ShowCompileProgress(AScript, true, links, AParent, &summary);
    const int status = ExitStatusFor(summary);
    GLastExitStatus = status;

    if (ARunSetup) {
        // Nothing to run: the build may have worked, the test it was asked for cannot.
        if (const QString reason = SetupNotRunnableReason(summary.ExeFilename); !reason.isEmpty()) {
            WriteLine(err, QString(reason).replace(QLatin1String("\r\n"), QLatin1String(" ")));
            GLastExitStatus = ExitFailed;
            return ExitFailed;
        }
        if (AOptions.RunSetup) {
            AOptions.RunSetup();
        } else if (QFileInfo(summary.ExeFilename).isFile()) {
            Platform::shellOpen(summary.ExeFilename);
        } else {
            PlainText::ShowMessage(AParent, QMessageBox::Information, QStringLiteral("Sarvel"),
                                   tr("下列安装文件无法被找到...\r\n\r\n") + summary.ExeFilename
                                       + QStringLiteral("\r\n\r\n") + tr("请重新编译你的脚本。"));
        }
    }
    return status;
}

int LastExitStatus()
{
    return GLastExitStatus;
}

} // namespace CommandLineBuild
