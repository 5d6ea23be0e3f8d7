#include "ChildProcess.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace Platform {

void useOwnProcessGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    Q_UNUSED(process);
#else
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

void killProcessTree(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
#ifndef Q_OS_WIN
    const qint64 pid = process.processId();
    // The group exists only when useOwnProcessGroup was called; otherwise
    // this fails harmlessly and the kill below ends the program itself.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    process.kill();
    process.waitForFinished(-1);
}

void requestMinimizedWindow(QProcess &process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWMINNOACTIVE;
    });
#else
    Q_UNUSED(process);
#endif
}

} // namespace Platform
