/*
 * Starts a helper program with posix_spawn, with its input and output on two pipes and its error
 * output in a temporary file. The parent's ends of the pipes sit in m_in and m_out, and m_pid
 * stays set until running() reaps the child. A caller runs start(), then write() and read() in
 * turn, and ends with waitExit() or finish(). finish() closes both pipes so the helper sees the
 * end of its input, waits in 20 ms steps, and then kills and reaps it. The destructor calls
 * finish(0). On Windows every method is a stub that does nothing.
 */
#include "PipeChannel.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Platform {

PipeChannel::~PipeChannel()
{
    // With no wait, a helper that is still running is killed with SIGKILL at once and reaped, so
    // no child is left behind.
    finish(0);
}

QByteArray PipeChannel::stderrText()
{
    // The child's descriptor 2 is a copy of the file's handle and shares its file offset, so the
    // position may be anywhere; reading starts from 0 to get all of it.
    m_stderr.seek(0);
    return m_stderr.readAll();
}

#ifndef Q_OS_WIN
namespace {
// Turns errno into text, so it must run straight after the failing call, before anything else can
// change errno.
bool fail(QString *error)
{
    *error = QString::fromLocal8Bit(strerror(errno));
    return false;
}
} // namespace

bool PipeChannel::start(const QString &program, const QStringList &args, const QProcessEnvironment &env, QString *error)
{
    // The temporary file must exist before the spawn because its handle becomes the child's
    // descriptor 2.
    if (!m_stderr.open()) {
        *error = m_stderr.errorString();
        return false;
    }
    int in[2], out[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies onto 0, 1 and 2 do
    // not carry the flag, so they survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0)
        return fail(error);
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return fail(error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end of one pipe becomes the child's input and the write end of the other becomes
    // its output.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, m_stderr.handle(), 2);
    const QByteArray prog = QFile::encodeName(program);
    QList<QByteArray> argBytes{prog};
    for (const QString &a : args)
        argBytes << QFile::encodeName(a);
    // The char pointers point into the buffers of argBytes and envBytes, so those lists must live
    // until posix_spawn returns; data() gives writable buffers for the argv and envp arrays.
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> envBytes;
    for (const QString &e : env.toStringList())
        envBytes << e.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so program must be a path. It
    // returns an error number in rc instead of setting errno.
    const int rc = posix_spawn(&pid, prog.constData(), &actions, nullptr, argv.data(), envp.data());
    m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends are already closed, so once the helper exits, read() on m_out returns 0. On
    // a failed spawn the parent's ends are still stored here, and finish() closes them.
    m_in = in[1];
    m_out = out[0];
    if (rc != 0) {
        m_pid = -1;
        *error = QString::fromLocal8Bit(strerror(rc));
        return false;
    }
    // With SIGPIPE ignored, writing to a helper that has exited fails with EPIPE, so write()
    // returns false.
    signal(SIGPIPE, SIG_IGN); // a helper that went away must not end this program
    return true;
}

bool PipeChannel::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG a result of 0 means the child is still running. Once it is reaped, m_pid
    // becomes -1 and m_exitCode keeps its value; a child ended by a signal gives -1.
    const pid_t r = waitpid(pid_t(m_pid), &status, WNOHANG);
    if (r == 0)
        return true;
    if (r == m_pid)
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return false;
}

bool PipeChannel::write(const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    // A pipe write can be partial, so the loop goes on until every byte is written; it retries on
    // EINTR and gives false on any other failure or a zero write.
    while (left > 0) {
        const ssize_t n = ::write(m_in, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

qint64 PipeChannel::read(char *buffer, qint64 size, int timeoutMs)
{
    if (m_out < 0)
        return 0;
    // With a negative timeout there is no poll, and read() blocks. poll returns 0 on a timeout and
    // -1 on an error, and both give -1 here. After that, read() may return fewer bytes than size.
    if (timeoutMs >= 0) {
        pollfd pfd{m_out, POLLIN, 0};
        int r;
        do
            r = ::poll(&pfd, 1, timeoutMs);
        while (r < 0 && errno == EINTR);
        if (r <= 0)
            return -1;
    }
    for (;;) {
        const ssize_t n = ::read(m_out, buffer, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : qint64(n);
    }
}

void PipeChannel::waitExit(int waitMs)
{
    // running() is checked every 20 ms; a waitMs of 100 allows five sleeps, about 100 ms.
    for (int waited = 0; running() && waited < waitMs; waited += 20)
        ::usleep(20000);
}

void PipeChannel::finish(int waitMs)
{
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
    // With waitMs 0 the loop body never runs, so a helper that is still running is killed below at
    // once.
    for (int waited = 0; m_pid > 0 && running() && waited < waitMs; waited += 20)
        ::usleep(20000);
    if (m_pid > 0 && running()) {
        ::kill(pid_t(m_pid), SIGKILL);
        int status = 0;
        waitpid(pid_t(m_pid), &status, 0);
        m_pid = -1;
    }
}

#else
// On Windows start() always fails, so the other stubs only ever see a channel that never started.
bool PipeChannel::start(const QString &, const QStringList &, const QProcessEnvironment &, QString *error)
{
    *error = QStringLiteral("the Wine bridge is not used on Windows");
    return false;
}
bool PipeChannel::running() { return false; }
void PipeChannel::waitExit(int) {}
bool PipeChannel::write(const QByteArray &) { return false; }
qint64 PipeChannel::read(char *, qint64, int) { return 0; }
void PipeChannel::finish(int) {}
#endif

} // namespace Platform
