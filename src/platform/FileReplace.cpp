#include "FileReplace.h"

#include "LocalFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform::FileReplace {

namespace {

std::atomic<int> GFailErrno{0};
std::atomic<qint64> GFailAfter{0};
std::atomic<qint64> GEndAfter{-1};
std::atomic<int> GEndCode{0};

QString tr(const char *text)
{
    return QCoreApplication::translate("FileReplace", text);
}

QString reasonFor(int err)
{
#ifdef EDQUOT
    if (err == EDQUOT)
        err = ENOSPC;
#endif
    if (err == ENOSPC)
        return tr("磁盘已满。请腾出空间后再保存。");
    return qt_error_string(err);
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString notRegularText()
{
    return tr("它不是普通文件（而是设备、管道或文件夹），不会被替换。");
}

QString readOnlyText()
{
    return tr("文件是只读的，未被修改。请先取消它的只读属性，或另存为其他文件。");
}

#ifndef Q_OS_WIN

// Writes all of data at the descriptor's position. Counted writes are the
// ones the test hook may fail.
bool writeAll(int fd, const QByteArray &data, bool counted)
{
    const char *p = data.constData();
    qint64 left = data.size(), done = 0;
    while (left > 0) {
        qint64 chunk = qMin<qint64>(left, qint64(1) << 20);
        if (counted && GFailErrno.load() != 0) {
            const qint64 allowed = GFailAfter.load() - done;
            if (allowed <= 0) {
                errno = GFailErrno.load();
                return false;
            }
            chunk = qMin(chunk, allowed);
        }
        if (counted && GEndAfter.load() >= 0) {
            const qint64 allowed = GEndAfter.load() - done;
            if (allowed <= 0)
                std::_Exit(GEndCode.load());
            chunk = qMin(chunk, allowed);
        }
        const ssize_t n = ::write(fd, p, size_t(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
        done += n;
    }
    return true;
}

bool readAllFrom(int fd, QByteArray *out)
{
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out->append(buffer.constData(), n);
    }
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new file beside path, created with the default mode (0666 less the
// umask). Answers the descriptor or -1 (errno set).
int createBeside(const QByteArray &path, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : path.left(slash + 1);
    const QByteArray base = path.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
                + ".tmp";
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// So the new name survives a crash right after the rename.
void syncFolder(const QByteArray &path)
{
    const int fd = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR;
}

// The usual way: write a temporary file, give it the old file's owner, group
// and mode, then rename it over the target. *ownerNotKept: the old owner
// could not be given to the new file (nothing was changed then).
bool replaceByRename(const QByteArray &target, const struct stat *old, const QByteArray &data, QString *error,
                     bool *ownerNotKept)
{
    QByteArray temp;
    const int fd = createBeside(target, &temp);
    if (fd < 0)
        return fail(error, reasonFor(errno));
    const auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(error, reasonFor(err));
    };
    if (old) {
        struct stat now {};
        if (::fstat(fd, &now) != 0)
            return abandon(errno);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            ::close(fd);
            ::unlink(temp.constData());
            *ownerNotKept = true;
            return false;
        }
        // After fchown, which may clear set-id bits.
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return abandon(errno);
    }
    if (!writeAll(fd, data, true) || ::fsync(fd) != 0)
        return abandon(errno);
    if (!closeChecked(fd)) {
        const int err = errno;
        ::unlink(temp.constData());
        return fail(error, reasonFor(err));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return fail(error, reasonFor(err));
    }
    syncFolder(target);
    return true;
}

// The copies an in-place write keeps beside the file while it runs.
QByteArray copyName(const QByteArray &target, const char *suffix)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + suffix;
}
constexpr char KOldCopy[] = ".sarvel-old";
constexpr char KNewCopy[] = ".sarvel-new";

// Writes data into a new file beside target (owner only) and renames it to name,
// so name holds either nothing or the whole data.
bool writeCopy(const QByteArray &target, const QByteArray &name, const QByteArray &data)
{
    QByteArray temp;
    const int fd = createBeside(target, &temp);
    if (fd < 0)
        return false;
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, data, false) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = err;
        return false;
    }
    if (!closeChecked(fd) || ::rename(temp.constData(), name.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        errno = err;
        return false;
    }
    return true;
}

// The new copy goes first: without it a left old copy means nothing.
void discardCopies(const QByteArray &target)
{
    ::unlink(copyName(target, KNewCopy).constData());
    ::unlink(copyName(target, KOldCopy).constData());
}

// Opens path for reading and writing when it is a regular file, without blocking.
int openRegular(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readWhole(const QByteArray &path, QByteArray *out)
{
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = readAllFrom(fd, out);
    ::close(fd);
    return ok;
}

bool overwriteAt(int fd, const QByteArray &bytes, bool counted)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes, counted)
           && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// True when text is what an in-place write of b over a leaves when cut short:
// a's start followed by the rest of b.
bool madeOf(const QByteArray &text, const QByteArray &a, const QByteArray &b)
{
    qsizetype k = 0;
    const qsizetype common = qMin(text.size(), a.size());
    while (k < common && text.at(k) == a.at(k))
        ++k;
    return QByteArrayView(text).sliced(k) == (k < b.size() ? QByteArrayView(b).sliced(k) : QByteArrayView());
}

// For a file with other hard links (or an owner we cannot give a new file):
// overwrite the file itself, so every link sees the new content and owner and
// mode stay. Complete copies of the old and the new content are put beside it
// first; a write that fails puts the old content back, and one cut short by a
// kill is finished from the copies by finishInterruptedWrite.
bool replaceInPlace(const QByteArray &target, const struct stat &old, const QByteArray &data, QString *error)
{
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, reasonFor(errno));
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        ::close(fd);
        return fail(error, notRegularText());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray oldContent;
    if (!readAllFrom(fd, &oldContent)) {
        const int err = errno;
        ::close(fd);
        return fail(error, reasonFor(err));
    }
    const QByteArray oldCopy = copyName(target, KOldCopy);
    // The old copy first: the new one's presence says a write may be under way.
    if (!writeCopy(target, oldCopy, oldContent) || !writeCopy(target, copyName(target, KNewCopy), data)) {
        const int err = errno;
        discardCopies(target);
        ::close(fd);
        return fail(error, reasonFor(err));
    }
    syncFolder(target);
    if (!overwriteAt(fd, data, true)) {
        const int err = errno;
        // The old content needs no more room than the file already has.
        const bool restored = overwriteAt(fd, oldContent, false);
        ::close(fd);
        if (!restored)
            return fail(error, reasonFor(err) + u' '
                                   + tr("原来的内容保存在 “%1”。").arg(decodeFileName(oldCopy)));
        discardCopies(target);
        return fail(error, reasonFor(err));
    }
    if (!closeChecked(fd)) {
        const int err = errno;
        return fail(error, reasonFor(err) + u' ' + tr("原来的内容保存在 “%1”。").arg(decodeFileName(oldCopy)));
    }
    discardCopies(target);
    return true;
}

// The file a write of path goes to: a symbolic link's target.
QByteArray writeTarget(const QString &path)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    return encodeFileName(target);
}

#endif

} // namespace

void setWriteFailureForTesting(int errnoValue, qint64 afterBytes)
{
    GFailAfter.store(afterBytes);
    GFailErrno.store(errnoValue);
}

void setEndProcessForTesting(qint64 afterBytes, int exitCode)
{
    GEndCode.store(exitCode);
    GEndAfter.store(afterBytes);
}

#ifndef Q_OS_WIN

bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    // A symbolic link stays a link: its target gets the new content.
    const QByteArray native = writeTarget(path);
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(error, reasonFor(errno));
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return fail(error, notRegularText());
        if ((old.st_mode & 0222) == 0)
            return fail(error, readOnlyText());
        if (::access(native.constData(), W_OK) != 0)
            return fail(error, reasonFor(errno));
        if (old.st_nlink > 1)
            return replaceInPlace(native, old, data, error);
    }
    bool ownerNotKept = false;
    if (replaceByRename(native, exists ? &old : nullptr, data, error, &ownerNotKept)) {
        // Copies of an older interrupted write are out of date now.
        discardCopies(native);
        return true;
    }
    return ownerNotKept && replaceInPlace(native, old, data, error);
}

Recovery finishInterruptedWrite(const QString &path, QString *copy)
{
    const QByteArray target = writeTarget(path);
    const QByteArray newCopy = copyName(target, KNewCopy);
    const QByteArray oldCopy = copyName(target, KOldCopy);
    struct stat st {};
    if (::lstat(newCopy.constData(), &st) != 0) {
        // Left only when a finished write was cut short while it tidied up.
        ::unlink(oldCopy.constData());
        return Recovery::None;
    }
    const auto kept = [&] {
        if (copy)
            *copy = decodeFileName(newCopy);
        return Recovery::Kept;
    };
    QByteArray oldContent, newContent, now;
    if (!readWhole(newCopy, &newContent) || !readWhole(oldCopy, &oldContent))
        return kept();
    struct stat info {};
    if (::stat(target.constData(), &info) != 0 || (info.st_mode & 0222) == 0)
        return kept();
    const int fd = openRegular(target, O_RDWR);
    if (fd < 0)
        return kept();
    if (!readAllFrom(fd, &now)) {
        ::close(fd);
        return kept();
    }
    if (now != newContent) {
        // Anything else than a mixture of the two was written by someone else since.
        if (!madeOf(now, newContent, oldContent) && !madeOf(now, oldContent, newContent)) {
            ::close(fd);
            return kept();
        }
        if (!overwriteAt(fd, newContent, false)) {
            // Never left mixed: the old content fits where it was.
            overwriteAt(fd, oldContent, false);
            ::close(fd);
            return kept();
        }
    }
    if (!closeChecked(fd))
        return kept();
    discardCopies(target);
    return Recovery::Finished;
}

bool append(const QString &path, const QByteArray &data, QString *error)
{
    const QByteArray native = encodeFileName(path);
    // Non-blocking open: a FIFO without a reader fails at once instead of hanging.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, errno == ENXIO || errno == EISDIR ? notRegularText() : reasonFor(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(fd);
        return fail(error, notRegularText());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!writeAll(fd, data, true) || (S_ISREG(st.st_mode) && ::fsync(fd) != 0)) {
        const int err = errno;
        // No half-written tail: a regular file goes back to its old length.
        if (S_ISREG(st.st_mode)) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);
        }
        ::close(fd);
        return fail(error, reasonFor(err));
    }
    if (!closeChecked(fd))
        return fail(error, reasonFor(errno));
    return true;
}

#else

Recovery finishInterruptedWrite(const QString &, QString *)
{
    // Files are replaced whole there (QSaveFile); nothing is ever written in place.
    return Recovery::None;
}

bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(error, notRegularText());
    if (info.exists() && !info.isWritable())
        return fail(error, readOnlyText());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

bool append(const QString &path, const QByteArray &data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(data) != data.size() || !file.flush())
        return fail(error, file.errorString());
    return true;
}

#endif

} // namespace Platform::FileReplace
