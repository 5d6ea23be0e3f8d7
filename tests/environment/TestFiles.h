// Files for the environment tests: whole-file helpers, and what a broken or
// hostile machine puts where the program keeps its data: a FIFO (opening it to
// read blocks), and a write limit that makes every write past a size fail, as
// a full disk does, without mounting anything.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

inline void writeFile(const QString &AName, const QByteArray &AData)
{
    QDir().mkpath(QFileInfo(AName).absolutePath());
    QFile f(AName);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(AData), AData.size());
}

inline QByteArray readFile(const QString &AName)
{
    QFile f(AName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

inline bool makeFifo(const QString &AName)
{
    return ::mkfifo(QFile::encodeName(AName).constData(), 0600) == 0;
}

// While alive, writing a file beyond ABytes fails (EFBIG) instead of succeeding.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t ABytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = ABytes;
        FActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld {};
    void (*FOldHandler)(int) = nullptr;
    bool FActive = false;
};
#endif
