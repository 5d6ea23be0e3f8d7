/*
 * Builds in memory the bytes of a small PE executable whose machine, subsystem, declared
 * optional-header size, header offset and signature can each be changed before calling bytes(),
 * and write() saves such bytes to a file.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QtEndian>

// A minimal PE image: DOS header, "PE\0\0", file header and optional header.
struct PeFixture {
    quint16 machine = 0x8664;
    quint16 subsystem = 3;
    quint16 optionalHeaderSize = 240;
    quint32 peOffset = 0x80;
    QByteArray signature = QByteArray("PE\0\0", 4);

    QByteArray bytes() const
    {
        QByteArray data(int(peOffset), '\0');
        data[0] = 'M';
        data[1] = 'Z';
        // Offset 60 of the DOS header holds the file offset of the PE signature, which the zero
        // padding up to peOffset leaves room for.
        qToLittleEndian<quint32>(peOffset, data.data() + 60);
        data += signature;
        QByteArray fileHeader(20, '\0');
        qToLittleEndian<quint16>(machine, fileHeader.data());
        // The declared size may disagree with the 240 optional-header bytes that are always
        // appended below.
        qToLittleEndian<quint16>(optionalHeaderSize, fileHeader.data() + 16);
        data += fileHeader;
        QByteArray optional(240, '\0');
        // The optional header's magic is the PE32+ value for x86-64 and the PE32 value for any
        // other machine.
        qToLittleEndian<quint16>(machine == 0x8664 ? 0x20b : 0x10b, optional.data());
        qToLittleEndian<quint16>(subsystem, optional.data() + 68);
        data += optional;
        return data;
    }

    static bool write(const QString &fileName, const QByteArray &data)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
};
