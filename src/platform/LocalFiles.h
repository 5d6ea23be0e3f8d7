#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// What a name in the file system is, and opening only regular files. A FIFO
// opened for reading blocks until someone writes to it, and a device is no
// file to read a header from or to replace: callers that read program files,
// libraries or logs go through here.
namespace Platform {

enum class FileKind {
    Missing,    // nothing there (or it cannot be looked at)
    Regular,    // a regular file (links followed)
    Directory,
    Device,     // a character device (/dev/null, a terminal): may be written to, never replaced
    Other,      // a FIFO, a socket, a block device
};

FileKind fileKind(const QString &fileName);

// What a file looked like when the program read or wrote it: enough to tell that
// another program has written it since (its modification time or its size differ).
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;   // nanoseconds since the epoch
    bool operator==(const FileStamp &) const = default;
};

// The stamp of fileName now (links followed); exists is false when there is nothing.
FileStamp fileStamp(const QString &fileName);

// File names as the system has them. On Unix a name is bytes: bytes that are
// not UTF-8 (a name written in Latin-1) are kept as U+DC80..U+DCFF, which no
// real text holds, so the name still reaches its file; encodeFileName turns
// them back. Elsewhere these are QFile::decodeName and QFile::encodeName.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(const QString &fileName);

// The program's arguments after its own name, as given: on Unix each one's
// bytes through decodeFileName, on Windows the wide command line.
QStringList commandLineArguments(int argc, char **argv);

// Opens fileName with mode only when it is a regular file, without ever
// blocking on a FIFO (the kind is checked on the opened handle, so a file
// swapped in between cannot slip through). On failure answers false and
// *errorText (when given) says why, in the user's words.
bool openRegularFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode,
                     QString *errorText = nullptr);

// The line end of text files written for the user on this system.
QString nativeLineEnd();

} // namespace Platform
