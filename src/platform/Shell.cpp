/*
 * Does the work of the Windows shell without a command interpreter. Script text goes through
 * expandEnvironmentStrings and splitWindowsCommandLine to become an argument list.
 * commandForProgram resolves the file, reads its executable information and chooses whether to run
 * it directly or through a Wine loader. startProgram turns that command into a QProcess and either
 * detaches it or waits, polling an optional stop callback. shellOpen sends web addresses, folders
 * and documents to QDesktopServices and program files to startProgram.
 */
#include "Shell.h"

#include "ChildProcess.h"
#include "PeFile.h"
#include "Wine.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::Shell", text);
}

// The exact name is tried first, then a case-insensitive scan, so %path% finds PATH. A null result
// means the name is unknown.
QString lookupVariable(const QProcessEnvironment &env, const QString &name)
{
    if (env.contains(name))
        return env.value(name);
    const QStringList keys = env.keys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return env.value(key);
    }
    return QString(); // null: unknown
}

bool looksLikeWebAddress(const QString &target)
{
    // StrictMode rejects malformed text; "C:\x" parses with the one-letter scheme "c" and so is
    // not an address, and "file" URLs are left to be handled as local paths.
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter is a Windows drive ("C:\..."), not an address.
    return url.isValid() && url.scheme().size() > 1 && url.scheme() != QLatin1String("file");
}
// Batch files need the Windows command interpreter; Wine's cannot take their
// arguments reliably, so they are refused with a clear message instead of
// being opened as text.
bool isWindowsBatchFile(const QString &fileName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(fileName);
    return false;
#else
    // Matched by suffix, ignoring case, so "SETUP.BAT" counts as a batch file.
    return fileName.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive)
        || fileName.endsWith(QStringLiteral(".cmd"), Qt::CaseInsensitive);
#endif
}
} // namespace

QString localFileName(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName;
#else
    // A drive path needs a letter, a colon and more text, so "C:" on its own is not mapped. When
    // Wine gives no mapping, only the separators are swapped.
    if (fileName.size() > 2 && fileName.at(1) == u':' && fileName.at(0).isLetter()) {
        const QString mapped = Wine::toUnixPath(fileName);
        if (!mapped.isEmpty())
            return mapped;
    }
    QString local = fileName;
    return local.replace(u'\\', u'/');
#endif
}

QString expandEnvironmentStrings(const QString &text)
{
    // Text with no % cannot hold a reference and is returned as it is.
    if (!text.contains(u'%'))
        return text;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'%', pos);
        if (open < 0) {
            result += QStringView(text).mid(pos);
            break;
        }
        result += QStringView(text).mid(pos, open - pos);
        const qsizetype close = text.indexOf(u'%', open + 1);
        // A % with no closing partner is copied as it stands, together with the rest of the text.
        if (close < 0) {
            result += QStringView(text).mid(open);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        const QString value = name.isEmpty() ? QString() : lookupVariable(env, name);
        // Unknown names and the empty name of "%%" are kept as written, and scanning resumes after
        // the closing %; in "%FOO%BAR%" with FOO unset, "%FOO%" stays and the lone % after BAR
        // stays too.
        if (value.isNull())
            result += QStringView(text).mid(open, close - open + 1);
        else
            result += value;
        pos = close + 1;
    }
    return result;
}

QStringList splitWindowsCommandLine(const QString &parameters)
{
    QStringList result;
    QString current;
    bool inQuotes = false;
    bool haveArgument = false;
    const qsizetype n = parameters.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = parameters.at(i);
        // Whitespace outside quotes ends an argument. haveArgument lets a quoted empty pair count,
        // so a, "" and b give three arguments, the middle one empty.
        if ((c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') && !inQuotes) {
            if (haveArgument)
                result << current;
            current.clear();
            haveArgument = false;
            continue;
        }
        haveArgument = true;
        // The inner loop stops on the first character that is not a backslash, with i pointing at
        // it.
        if (c == u'\\') {
            qsizetype slashes = 0;
            while (i < n && parameters.at(i) == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < n && parameters.at(i) == u'"') {
                // Three backslashes before a quote give one backslash and a literal quote; two
                // give one backslash, and the quote then toggles quoting below.
                current += QString(slashes / 2, u'\\');
                if (slashes % 2) {
                    current += u'"';
                    continue;
                }
                // An even run: the quote is a real quote; handle it below.
            } else {
                current += QString(slashes, u'\\');
                // Steps back so that the for loop's ++i lands on the character after the run and
                // it is not skipped.
                --i;
                continue;
            }
        }
        if (i < n && parameters.at(i) == u'"') {
            // Inside quotes, "" gives one literal quote and quoting stays open.
            if (inQuotes && i + 1 < n && parameters.at(i + 1) == u'"') {
                current += u'"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            continue;
        }
        current += parameters.at(i);
    }
    if (haveArgument)
        result << current;
    return result;
}

QString joinWindowsCommandLine(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &argument : arguments) {
        // Arguments that are not empty and have no whitespace or quote pass through bare; an empty
        // argument becomes "" so it is not lost.
        if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \\t\\n\\r\"]")))) {
            parts << argument;
            continue;
        }
        QString quoted = QStringLiteral("\"");
        qsizetype slashes = 0;
        for (const QChar c : argument) {
            if (c == u'\\') {
                ++slashes;
                continue;
            }
            if (c == u'"') {
                // Backslashes before a quote are doubled, plus one to escape it: a\"b becomes
                // "a\\\"b", which the splitter reads back as a\"b.
                quoted += QString(slashes * 2 + 1, u'\\');
                quoted += u'"';
            } else {
                // Backslashes that do not come before a quote are literal for the splitter, so
                // they are copied unchanged.
                quoted += QString(slashes, u'\\');
                quoted += c;
            }
            slashes = 0;
        }
        quoted += QString(slashes * 2, u'\\');
        quoted += u'"';
        parts << quoted;
    }
    return parts.join(u' ');
}

ProgramCommand commandForProgram(const QString &fileName, const QStringList &arguments, ShowMode show)
{
    ProgramCommand command;
    QString file = fileName.trimmed();
    if (file.isEmpty()) {
        command.errorText = tr("没有指定要运行的程序。");
        return command;
    }
    // A Windows path ("C:\...") written for the compiler's world lives in the Wine prefix.
    if (file.size() > 2 && file.at(1) == u':' && file.at(0).isLetter())
        file = localFileName(file);
    // Only a bare name with no separator is looked up on the search path, and only after a file of
    // that name in the current folder was not found.
    const bool hasFolder = file.contains(u'/') || file.contains(u'\\');
    QFileInfo info(file);
    if (!hasFolder && !info.isFile()) {
        const QString found = QStandardPaths::findExecutable(file);
        if (!found.isEmpty())
            info.setFile(found);
    }
    if (!info.isFile()) {
        // The message shows the name as given, not the mapped form.
        command.errorText = tr("找不到程序 %1").arg(QDir::toNativeSeparators(fileName));
        return command;
    }
    command.fileName = info.absoluteFilePath();
    const ExecutableInfo exe = readExecutableInfo(command.fileName);
    // readExecutableInfo's own errorText is passed on when the file could not be read.
    if (!exe.opened) {
        command.errorText = exe.errorText;
        return command;
    }
#ifdef Q_OS_WIN
    command.program = command.fileName;
    command.arguments = arguments;
#else
    if (exe.isPe) {
        // A 32-bit PE is refused when /usr/lib/wine is a folder but holds no wine loader.
        if (exe.machine == PeMachine::I386 && QFileInfo(QStringLiteral("/usr/lib/wine")).isDir()
            && !QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine"))) {
            command.errorText = tr("无法运行 32 位 Windows 程序 %1：没有安装 32 位的 Wine。")
                                    .arg(QDir::toNativeSeparators(command.fileName));
            return command;
        }
        command.program = Wine::loaderFor(exe.machine);
        if (command.program.isEmpty()) {
            command.errorText = tr("运行 Windows 程序 %1 需要 Wine，但没有找到 Wine。")
                                    .arg(QDir::toNativeSeparators(command.fileName));
            return command;
        }
        command.underWine = true;
        // When minimised, Wine's start program is run with /wait so the call still waits for the
        // real program, and with /unix so it accepts the Unix path.
        if (show == ShowMode::Minimized)
            command.arguments = QStringList{QStringLiteral("start"), QStringLiteral("/min"), QStringLiteral("/wait"),
                                            QStringLiteral("/unix"), command.fileName}
                              + arguments;
        else
            command.arguments = QStringList{command.fileName} + arguments;
        return command;
    }
    // Batch files that are not PE files are refused here, before the executable bit is checked, so
    // the user sees the specific message.
    if (isWindowsBatchFile(command.fileName)) {
        command.errorText = tr("无法在此系统上运行 Windows 批处理文件 %1。").arg(QDir::toNativeSeparators(command.fileName));
        return command;
    }
    if (!info.isExecutable()) {
        command.errorText = tr("%1 不是可以运行的程序。").arg(QDir::toNativeSeparators(command.fileName));
        return command;
    }
    command.program = command.fileName;
    command.arguments = arguments;
#endif
    return command;
}

QProcessEnvironment programEnvironment(const ProgramCommand &command)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Wine's diagnostics would flood the user's terminal and the build log.
    if (command.underWine && !env.contains(QStringLiteral("WINEDEBUG")))
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return env;
}

RunResult startProgram(const QString &fileName, const QString &parameters, WaitMode wait,
                       const QString &workingFolder, const StartOptions &options)
{
    RunResult result;
    // Expansion runs before splitting, so a variable value with blanks becomes several arguments
    // unless the text quotes it.
    const ProgramCommand command = commandForProgram(
        expandEnvironmentStrings(fileName), splitWindowsCommandLine(expandEnvironmentStrings(parameters)), options.show);
    if (!command.isValid()) {
        result.errorText = command.errorText;
        return result;
    }
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(programEnvironment(command));
    if (options.show == ShowMode::Minimized)
        requestMinimizedWindow(process);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (wait == WaitMode::NoWait) {
        // The detached program reads from the null device instead of sharing this process's input.
        process.setStandardInputFile(QProcess::nullDevice());
        result.started = process.startDetached();
        if (!result.started)
            result.errorText = tr("无法启动程序 %1").arg(QDir::toNativeSeparators(command.fileName));
        return result;
    }
    // ForwardedChannels sends the program's output to this process's own output; process-group
    // setup is applied before start().
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    useOwnProcessGroup(process);
    process.start();
    // -1 waits for the start with no timeout.
    if (!process.waitForStarted(-1)) {
        result.errorText = tr("无法启动程序 %1：%2")
                               .arg(QDir::toNativeSeparators(command.fileName), process.errorString());
        return result;
    }
    result.started = true;
    // pollMs is 10 when events are dispatched, 100 when a stop callback exists, and -1 otherwise,
    // so a plain Wait without a callback blocks in one waitForFinished call.
    const int pollMs = wait == WaitMode::WaitProcessingEvents ? 10 : options.stopRequested ? 100 : -1;
    // waitForFinished returns false on each timeout, and each timeout is a chance to check the
    // stop callback and dispatch events.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(pollMs)) {
        if (options.stopRequested && options.stopRequested()) {
            killProcessTree(process);
            result.stopped = true;
            break;
        }
        if (wait == WaitMode::WaitProcessingEvents)
            QCoreApplication::processEvents();
    }
    // A program that did not exit normally gives -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool openUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

RunResult shellOpen(const QString &target, const QString &parameters, WaitMode wait, const StartOptions &options)
{
    RunResult result;
    const QString expanded = expandEnvironmentStrings(target.trimmed());
    if (looksLikeWebAddress(expanded)) {
        result.started = openUrl(expanded);
        if (!result.started)
            result.errorText = tr("无法打开 %1").arg(expanded);
        return result;
    }
    QString local = expanded;
    // file: URLs become local paths before the checks for drive paths and files.
    if (local.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        local = QUrl(local).toLocalFile();
    if (local.size() > 2 && local.at(1) == u':' && local.at(0).isLetter())
        local = localFileName(local);
    const QFileInfo info(local);
    if (info.isFile()) {
        const ExecutableInfo exe = readExecutableInfo(info.absoluteFilePath());
        // Batch files count as programs so they reach startProgram, whose commandForProgram gives
        // the specific refusal message.
        const bool program = exe.isPe || (exe.isNativeProgram && info.isExecutable())
                          || isWindowsBatchFile(info.fileName());
        if (program)
            return startProgram(info.absoluteFilePath(), parameters, wait, {}, options);
    } else if (!info.isDir()) {
        // A bare program name found on the search path.
        const ProgramCommand command = commandForProgram(local);
        if (command.isValid())
            return startProgram(command.fileName, parameters, wait, {}, options);
        result.errorText = tr("找不到文件 %1").arg(QDir::toNativeSeparators(expanded));
        return result;
    }
    // Folders and documents go to the desktop handler; the wait mode is ignored, and only the
    // start is reported.
    result.started = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (!result.started)
        result.errorText = tr("无法打开 %1").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    return result;
}

} // namespace Platform
