#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace Platform {

// A helper process with plain blocking pipes to its input and output (its
// error output goes to a temporary file): for request/answer protocols where
// every message is a round trip, so the fewer system calls the better.
// Unix only; on Windows start() fails.
class PipeChannel {
public:
    PipeChannel() = default;
    PipeChannel(const PipeChannel &) = delete;
    PipeChannel &operator=(const PipeChannel &) = delete;
    ~PipeChannel();

    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env, QString *error);
    bool running();
    bool write(const QByteArray &data);
    // >0 bytes read, 0 end of output, -1 timeout or failure. A negative
    // timeout waits for ever.
    qint64 read(char *buffer, qint64 size, int timeoutMs);
    // Gives a helper whose output ended a moment to be reaped.
    void waitExit(int waitMs);
    // Closes both pipes, waits up to waitMs for the end, then kills it.
    void finish(int waitMs);

    QByteArray stderrText();
    int exitCode() const { return m_exitCode; }

private:
    qint64 m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_exitCode = -1;
    QTemporaryFile m_stderr;
};

} // namespace Platform
