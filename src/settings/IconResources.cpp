/*
 * Counts the icons a file offers by reading its headers directly. CountFileIcons first checks for
 * an icon-file header and takes its image count; otherwise countPeIconGroups walks a Windows
 * executable from the DOS header to the PE header, then to the optional header's resource
 * directory, the section that maps it to a file offset, and the resource root, whose icon-group
 * entry leads to a directory whose entry count is the answer. Every read goes through readAt, so a
 * short or truncated file gives -1 rather than reading past the data.
 */
#include "IconResources.h"

#include <QFile>
#include <QtEndian>

namespace {

// Reads ALength bytes at AOffset, or nothing when the file is shorter.
QByteArray readAt(QFile &AFile, qint64 AOffset, qint64 ALength)
{
    // A negative offset or length, a range past the end or a failed seek yields an empty array,
    // which every caller treats as unreadable.
    if (AOffset < 0 || ALength < 0 || AOffset + ALength > AFile.size() || !AFile.seek(AOffset))
        return {};
    QByteArray data = AFile.read(ALength);
    return data.size() == ALength ? data : QByteArray();
}

quint16 u16(const QByteArray &AData, int AAt) { return qFromLittleEndian<quint16>(AData.constData() + AAt); }
quint32 u32(const QByteArray &AData, int AAt) { return qFromLittleEndian<quint32>(AData.constData() + AAt); }

constexpr quint32 RT_GROUP_ICON = 14;

int countPeIconGroups(QFile &AFile)
{
    const QByteArray dos = readAt(AFile, 0, 64);
    if (dos.isEmpty() || dos[0] != 'M' || dos[1] != 'Z')
        return -1;
    // Offset 0x3C of the DOS header holds the file offset of the PE header.
    const qint64 pe = u32(dos, 0x3C);
    const QByteArray head = readAt(AFile, pe, 24);
    if (head.isEmpty() || !head.startsWith(QByteArrayLiteral("PE\0\0")))
        return -1;
    const int sections = u16(head, 6);
    const int optionalSize = u16(head, 20);
    const QByteArray optional = readAt(AFile, pe + 24, optionalSize);
    if (optional.size() < 2)
        return -1;
    // The resource directory is data directory 2.
    const int dirAt = (u16(optional, 0) == 0x20B ? 112 : 96) + 2 * 8;
    // A directory table too short to reach the resource entry means the file has no resources, so
    // the answer is 0 rather than -1.
    if (optional.size() < dirAt + 8)
        return 0;
    const quint32 resourceRva = u32(optional, dirAt);
    if (resourceRva == 0)
        return 0;
    qint64 resourceAt = -1;
    // Finds the section whose virtual range holds the resource address and turns that address into
    // a file offset; the larger of the virtual and raw sizes serves as the section's span.
    const QByteArray table = readAt(AFile, pe + 24 + optionalSize, qint64(sections) * 40);
    for (int i = 0; i < sections && !table.isEmpty(); ++i) {
        const quint32 va = u32(table, i * 40 + 12);
        const quint32 size = qMax(u32(table, i * 40 + 8), u32(table, i * 40 + 16));
        if (resourceRva >= va && resourceRva < va + size)
            resourceAt = qint64(u32(table, i * 40 + 20)) + (resourceRva - va);
    }
    if (resourceAt < 0)
        return -1;
    // Root directory: find the icon-group type and count the names below it.
    const QByteArray root = readAt(AFile, resourceAt, 16);
    if (root.isEmpty())
        return -1;
    // Named and ID entries together; both kinds follow the 16-byte directory header as 8-byte
    // records.
    const int entries = u16(root, 12) + u16(root, 14);
    const QByteArray list = readAt(AFile, resourceAt + 16, qint64(entries) * 8);
    for (int i = 0; i < entries && !list.isEmpty(); ++i) {
        const quint32 id = u32(list, i * 8);
        const quint32 target = u32(list, i * 8 + 4);
        // Only an icon-group entry whose target has the high bit set, meaning it points to a
        // subdirectory, is counted.
        if (id != RT_GROUP_ICON || !(target & 0x80000000u))
            continue;
        const QByteArray sub = readAt(AFile, resourceAt + (target & 0x7FFFFFFFu), 16);
        return sub.isEmpty() ? -1 : u16(sub, 12) + u16(sub, 14);
    }
    return 0;
}

} // namespace

int CountFileIcons(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = readAt(file, 0, 6);
    if (head.isEmpty())
        return -1;
    // Reserved 0 and type 1 mark an icon file; the field after them is its image count.
    if (u16(head, 0) == 0 && u16(head, 2) == 1)
        return u16(head, 4);
    return countPeIconGroups(file);
}
