/*
 * Classifies names in the file system, records their size and time, converts names between system
 * bytes and QString, and opens only regular files. On Unix a name is bytes: decodeFileName keeps
 * well-formed UTF-8 runs as text and turns each other byte into a lone low surrogate, and
 * encodeFileName reverses this. fileKind and openRegularFile pass names through encodeFileName,
 * and commandLineArguments passes each argument through decodeFileName. openRegularFile opens
 * without blocking, checks the opened handle with fstat, and only then truncates and hands the
 * descriptor to QFile. On Windows each function uses Qt's file calls instead.
 */
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtNumeric>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#else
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

// The message for a name that exists but is a device, FIFO, socket or folder.
QString notRegularText(const QString &fileName)
{
    return tr("%1 不是普通文件（可能是设备、管道或文件夹），不能作为文件打开。").arg(QDir::toNativeSeparators(fileName));
}
} // namespace

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, 0 when there is none.
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    // Bytes are read as uchar so that values above 0x7F compare as positive numbers.
    const auto at = [&](qsizetype i) { return uchar(bytes.at(i)); };
    const uchar lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length;
    uint lowest, codePoint;
    // The lead byte's high bits give the length and its low bits begin the code point; lowest is
    // the smallest value that needs this length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, lowest = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, lowest = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, lowest = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input counts as malformed.
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        // Each following byte must be a continuation byte of the form 10xxxxxx; for example C3 A9
        // gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so the length is 2, while the
        // overlong C0 80 gives 0 and is refused.
        if ((at(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (at(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (codePoint < lowest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    return QFile::decodeName(bytes.toByteArray());
#else
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype run = i;
        qsizetype length;
        // length is assigned inside the condition; the run grows over every well-formed sequence
        // in a row.
        while (run < bytes.size() && (length = utf8SequenceLength(bytes.sliced(run))) > 0)
            run += length;
        name += QString::fromUtf8(bytes.sliced(i, run - i));
        // The byte that stopped the run becomes U+DC00 plus its value; bytes below 0x80 are always
        // valid, so the result lies in U+DC80..U+DCFF. A lone Latin-1 byte E9 becomes U+DCE9, and
        // the next pass of the loop starts after it.
        if (run < bytes.size())
            name += QChar(char16_t(0xDC00 + uchar(bytes.at(run++))));
        i = run;
    }
    return name;
#endif
}

QByteArray encodeFileName(const QString &fileName)
{
#ifdef Q_OS_WIN
    return QFile::encodeName(fileName);
#else
    QByteArray bytes;
    bytes.reserve(fileName.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        // Only a lone low surrogate of the kept range is a byte; a pair is a character.
        const bool afterHigh = i > 0 && QChar::isHighSurrogate(fileName.at(i - 1).unicode());
        // Each kept byte flushes the text before it as UTF-8 and then stands for itself.
        if (c >= 0xDC80 && c <= 0xDCFF && !afterHigh) {
            bytes += QStringView(fileName).sliced(from, i - from).toUtf8();
            // U+DCE9 minus 0xDC00 gives back the byte E9.
            bytes += char(c - 0xDC00);
            from = i + 1;
        }
    }
    // The text after the last kept byte, or the whole name when there was none.
    bytes += QStringView(fileName).sliced(from).toUtf8();
    return bytes;
#endif
}

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    // Here argv is not used: the wide command line is split again, entry 0 (the program) is
    // skipped, and LocalFree releases the array that CommandLineToArgvW allocated.
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    // Starting at 1 leaves out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments << decodeFileName(QByteArrayView(argv[i]));
#endif
    return arguments;
}

FileKind fileKind(const QString &fileName)
{
#ifdef Q_OS_WIN
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileKind::Missing;
    return info.isDir() ? FileKind::Directory : info.isFile() ? FileKind::Regular : FileKind::Other;
#else
    struct stat st {};
    // stat follows links, so a link to a regular file counts as Regular and a dangling link as
    // Missing; an empty name is Missing without a system call.
    if (fileName.isEmpty() || ::stat(encodeFileName(fileName).constData(), &st) != 0)
        return FileKind::Missing;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Directory;
    // Only character devices count as Device; block devices, FIFOs and sockets fall through to
    // Other.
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
    // On Windows the time has only millisecond precision, scaled by 1,000,000.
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
    // When the nanosecond count overflowed, modifiedNs holds plain seconds: tv_sec 10^10 times
    // 10^9 is 10^19, past the qint64 limit of about 9.2 × 10^18. Such a stamp still compares equal
    // as long as the file is unchanged.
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
    // A missing name is allowed only when writing, because the open may create it.
    if (fileKind(fileName) != FileKind::Regular && !(mode & QIODevice::WriteOnly && fileKind(fileName) == FileKind::Missing))
        return fail(notRegularText(fileName));
    file.setFileName(fileName);
    if (!file.open(mode))
        return fail(tr("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return true;
#else
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer, O_NOCTTY keeps a terminal
    // from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of started
    // programs.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // ReadWrite holds both bits, so it has to be tested before WriteOnly on its own.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Following QFile: writing creates a missing file unless ExistingOnly is given, and WriteOnly
    // without ReadOnly or Append truncates.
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
    const QByteArray name = encodeFileName(fileName);
    // Truncating before the kind is known could empty a device: open first,
    // check, and only then cut a regular file.
    const bool truncate = flags & O_TRUNC;
    flags &= ~O_TRUNC;
    // The open is retried while a signal interrupts it.
    int fd;
    do
        fd = ::open(name.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(tr("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // A FIFO, device or folder opened here is closed again without a byte being read or written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(notRegularText(fileName));
    }
    // Regular files never block; reads and writes behave as usual from here.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Truncation happens only after the regular-file check; if it fails, the descriptor is closed
    // and the file is left as it was.
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(fileName), reason));
    }
    file.setFileName(fileName);
    // Flags that were already applied to the descriptor are removed from the mode given to QFile.
    // AutoCloseHandle makes QFile close fd when it closes, and when QFile refuses it the
    // descriptor is closed here.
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
