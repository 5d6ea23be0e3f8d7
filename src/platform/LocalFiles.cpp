#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtNumeric>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("Platform::LocalFiles", text);
}

QString notRegularText(const QString &fileName)
{
    return tr("%1 不是普通文件（可能是设备、管道或文件夹），不能作为文件打开。").arg(QDir::toNativeSeparators(fileName));
}
} // namespace

FileKind fileKind(const QString &fileName)
{
#ifdef Q_OS_WIN
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileKind::Missing;
    return info.isDir() ? FileKind::Directory : info.isFile() ? FileKind::Regular : FileKind::Other;
#else
    struct stat st {};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return FileKind::Missing;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Directory;
    if (S_ISCHR(st.st_mode))
        return FileKind::Device;
    return FileKind::Other;
#endif
}

FileStamp fileStamp(const QString &fileName)
{
    FileStamp stamp;
#ifdef Q_OS_WIN
    const QFileInfo info(fileName);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#else
    struct stat st {};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    // A time stamp set far into the future must not overflow: it then counts in seconds.
    if (qMulOverflow(qint64(st.st_mtim.tv_sec), qint64(1000000000), &stamp.modifiedNs)
        || qAddOverflow(stamp.modifiedNs, qint64(st.st_mtim.tv_nsec), &stamp.modifiedNs))
        stamp.modifiedNs = qint64(st.st_mtim.tv_sec);
#endif
    return stamp;
}

bool openRegularFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode, QString *errorText)
{
    auto fail = [&](const QString &text) {
        if (errorText)
            *errorText = text;
        return false;
    };
#ifdef Q_OS_WIN
    if (fileKind(fileName) != FileKind::Regular && !(mode & QIODevice::WriteOnly && fileKind(fileName) == FileKind::Missing))
        return fail(notRegularText(fileName));
    file.setFileName(fileName);
    if (!file.open(mode))
        return fail(tr("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return true;
#else
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if (mode & QIODevice::Truncate || !(mode & QIODevice::ReadOnly))
            flags |= O_TRUNC;
    }
    const QByteArray name = QFile::encodeName(fileName);
    // Truncating before the kind is known could empty a device: open first,
    // check, and only then cut a regular file.
    const bool truncate = flags & O_TRUNC;
    flags &= ~O_TRUNC;
    int fd;
    do
        fd = ::open(name.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(tr("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(notRegularText(fileName));
    }
    // Regular files never block; reads and writes behave as usual from here.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(fileName), reason));
    }
    file.setFileName(fileName);
    if (!file.open(fd, mode & ~(QIODevice::Truncate | QIODevice::NewOnly | QIODevice::ExistingOnly), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(tr("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    return true;
#endif
}

QString nativeLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace Platform
