/*
 * Reads the start of a program file to tell whether it is a PE program, with its machine and
 * subsystem, or on Unix an ELF executable or a "#!" script. readExecutableInfo opens the file
 * through openRegularFile, reads the first 64 bytes and passes them, with the file still open, to
 * readPeHeaders. readPeHeaders fills the PE fields only when every header was read whole.
 * IsConsoleApplication reduces the result to a single answer.
 */
#include "PeFile.h"

#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace Platform {

namespace {
// Neither helper checks bounds; each caller checks the array's size first.
quint16 le16(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}
quint32 le32(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

void readPeHeaders(QFile &file, const QByteArray &dosHeader, ExecutableInfo &info)
{
    if (dosHeader.size() < 64 || !dosHeader.startsWith("MZ"))
        return;
    // The 32-bit value at byte 60 of the DOS header is where the PE signature is; a value past the
    // end gives a short read, so the signature test fails.
    const quint32 peOffset = le32(dosHeader, 60);
    if (!file.seek(peOffset))
        return;
    const QByteArray signature = file.read(4);
    if (signature != QByteArray("PE\0\0", 4))
        return;
    const QByteArray fileHeader = file.read(20);
    if (fileHeader.size() < 20)
        return;
    const quint16 machine = le16(fileHeader, 0);
    // Bytes 16 and 17 of the file header give the size of the optional header.
    if (le16(fileHeader, 16) == 0) // no optional header: an object file, not a program
        return;
    // 224 bytes is the PE32 optional header; PE32+ keeps the subsystem at the same place.
    const QByteArray optionalHeader = file.read(224);
    if (optionalHeader.size() < 224)
        return;
    // isPe is set only after the optional header was read whole, so a cut-off file leaves every PE
    // field at its default.
    info.isPe = true;
    info.machine = machine == 0x014c ? PeMachine::I386
                 : machine == 0x8664 ? PeMachine::X86_64
                                     : PeMachine::Other;
    // The subsystem is the 16-bit value at offset 68 of the optional header.
    switch (le16(optionalHeader, 68)) {
    case 2:
        info.subsystem = PeSubsystem::Gui;
        break;
    case 3:
        info.subsystem = PeSubsystem::Console;
        break;
    default:
        info.subsystem = PeSubsystem::Other;
        break;
    }
}
} // namespace

ExecutableInfo readExecutableInfo(const QString &fileName)
{
    ExecutableInfo info;
    QFile file;
    // Only a regular file: opening a FIFO to read its header would block.
    if (fileName.isEmpty()) {
        info.errorText = QCoreApplication::translate("Platform::PeFile", "没有指定程序文件。");
        return info;
    }
    // On failure openRegularFile has already filled errorText, and opened stays false.
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, &info.errorText))
        return info;
    info.opened = true;
    // A file shorter than 64 bytes gives a shorter head, which readPeHeaders refuses.
    const QByteArray head = file.read(64);
    readPeHeaders(file, head, info);
#ifndef Q_OS_WIN
    // The Unix checks run only when the file is not PE.
    if (!info.isPe) {
        if (head.startsWith("#!")) {
            info.isNativeProgram = true;
        } else if (head.size() >= 18 && head.startsWith("\x7f" "ELF")) {
            // e_type: 2 = executable, 3 = shared object (position-independent programs)
            const bool bigEndian = head.at(5) == 2;
            // The e_type field at bytes 16 and 17 needs the 18-byte length test above; byte 5
            // equal to 2 marks big-endian order, so the bytes 00 02 give type 2.
            const quint16 type = bigEndian ? qFromBigEndian<quint16>(head.constData() + 16)
                                           : le16(head, 16);
            info.isNativeProgram = type == 2 || type == 3;
        }
    }
#endif
    return info;
}

bool IsConsoleApplication(const QString &fileName, QString *errorText)
{
    const ExecutableInfo info = readExecutableInfo(fileName);
    if (!info.opened) {
        if (errorText)
            *errorText = info.errorText;
        return false;
    }
    // The message is cleared so that callers can tell a file that was read from one that failed to
    // open.
    if (errorText)
        errorText->clear();
    // A GUI PE file, or a file that is not recognised, gives false with an empty message.
    return (info.isPe && info.subsystem == PeSubsystem::Console) || info.isNativeProgram;
}

} // namespace Platform
