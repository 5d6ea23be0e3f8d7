#pragma once

#include <QByteArray>
#include <QString>

// Writing files the program owns (scripts, include files, settings, logs)
// without ever losing the old content or damaging something that is not a
// plain file. QtCore only, so the script model can use it.
//
// On failure the functions answer false and put the reason into *error (when
// given): one Chinese sentence without the file name, such as "磁盘已满。…",
// or the system's own text. The caller names the file.
namespace Platform::FileReplace {

// Replaces the whole content of path with data.
//  - Only a regular file is replaced (a missing one is created); a device,
//    FIFO, socket or folder is refused and left alone. A symbolic link is
//    followed: its target is written and the link stays.
//  - A read-only file (no write permission bit, even for root) is refused,
//    never made writable.
//  - Normally the data goes into a temporary file beside the target, which
//    then takes its place; owner, group and mode of the old file are kept.
//  - A file with other hard links, or one whose owner cannot be kept, is
//    written in place, so every link sees the new content. Before a byte of it
//    changes, complete copies of the old and the new content are put beside it
//    (".NAME.sarvel-old", ".NAME.sarvel-new"); a failed write puts the old
//    content back (or names the copy that still holds it), and a write cut
//    short by a kill or a crash is finished by finishInterruptedWrite.
//  - Every write is checked; the old file stays whole on any failure.
bool writeWhole(const QString &path, const QByteArray &data, QString *error = nullptr);

enum class Recovery {
    None,       // no interrupted write of this file
    Finished,   // an interrupted write was completed: the file holds what was saved
    Kept,       // the file was changed since; it is left alone and *copy names the
                // file that holds the content of the interrupted save
};

// Completes an in-place write of path that was cut short (the program was killed
// while writing it), so the file is never left half old, half new. Readers of
// files the program writes call it before reading.
Recovery finishInterruptedWrite(const QString &path, QString *copy = nullptr);

// Appends data to path, creating a missing file. A regular file or a
// character device (such as /dev/null) is written to; a FIFO, socket or
// folder is refused without blocking. A failed append leaves a regular file
// as long as it was.
bool append(const QString &path, const QByteArray &data, QString *error = nullptr);

// Tests only: once afterBytes bytes of the new data have been written, every
// further write of it fails with errnoValue (0 turns this off).
void setWriteFailureForTesting(int errnoValue, qint64 afterBytes = 0);
// Tests only: once afterBytes bytes of the new data have been written, the
// process ends at once with exitCode, as a kill would end it (-1 turns this off).
void setEndProcessForTesting(qint64 afterBytes, int exitCode = 0);

} // namespace Platform::FileReplace
