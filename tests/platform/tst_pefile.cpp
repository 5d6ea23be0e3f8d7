/*
 * Checks readExecutableInfo and IsConsoleApplication against PE images built by PeFixture, broken
 * variants of them, non-PE files and, when built, real Windows programs. Each data row is written
 * to the same file.exe in one temporary folder and read back. A file that opens but is no PE is
 * not an error: it is reported with machine Other and subsystem None, yet on non-Windows systems a
 * shell script or an ELF program still counts as a console application. Missing paths, folders and
 * FIFOs must fail with an error message.
 */
#include "PeFile.h"
#include "pe_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Platform;

class TestPeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void readHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isPe");
        QTest::addColumn<int>("machine");
        QTest::addColumn<int>("subsystem");
        QTest::addColumn<bool>("console");

        // The fixture is changed row by row, so each row inherits earlier changes: "i386 console"
        // keeps machine 0x14c and size 224 and only sets subsystem back to 3.
        PeFixture pe;
        QTest::newRow("x86-64 console") << pe.bytes() << true << int(PeMachine::X86_64) << int(PeSubsystem::Console) << true;
        pe.subsystem = 2;
        QTest::newRow("x86-64 gui") << pe.bytes() << true << int(PeMachine::X86_64) << int(PeSubsystem::Gui) << false;
        pe.machine = 0x14c;
        pe.optionalHeaderSize = 224;
        QTest::newRow("i386 gui") << pe.bytes() << true << int(PeMachine::I386) << int(PeSubsystem::Gui) << false;
        pe.subsystem = 3;
        QTest::newRow("i386 console") << pe.bytes() << true << int(PeMachine::I386) << int(PeSubsystem::Console) << true;
        pe.machine = 0xAA64;
        // A machine value outside the named ones still reads as PE, with machine Other.
        QTest::newRow("arm64 console") << pe.bytes() << true << int(PeMachine::Other) << int(PeSubsystem::Console) << true;
        pe.machine = 0x14c;
        pe.subsystem = 1;
        QTest::newRow("native driver") << pe.bytes() << true << int(PeMachine::I386) << int(PeSubsystem::Other) << false;

        PeFixture objectFile;
        // The optional-header bytes are still present, but a declared size of 0 makes the image
        // count as no PE.
        objectFile.optionalHeaderSize = 0;
        QTest::newRow("no optional header") << objectFile.bytes() << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        PeFixture badSignature;
        badSignature.signature = QByteArray("PE\0\1", 4);
        QTest::newRow("bad signature") << badSignature.bytes() << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        PeFixture farOffset;
        QByteArray far = farOffset.bytes();
        // Points the header offset at 0x7fffffff, far past the end of the file.
        qToLittleEndian<quint32>(0x7fffffff, far.data() + 60);
        QTest::newRow("offset past the end") << far << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        // Keeps the 4-byte signature and 20-byte file header whole but only 100 of the 240
        // optional-header bytes.
        QTest::newRow("truncated optional header") << PeFixture().bytes().left(0x80 + 24 + 100) << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        QByteArray noMz = PeFixture().bytes();
        noMz[0] = 'Z';
        QTest::newRow("no MZ") << noMz << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        QTest::newRow("short MZ") << QByteArray("MZ") << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        QTest::newRow("empty") << QByteArray() << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
        QTest::newRow("batch file") << QByteArray("@echo off\r\necho hi\r\n") << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
#ifndef Q_OS_WIN
        QTest::newRow("shell script") << QByteArray("#!/bin/sh\necho hi\n") << false << int(PeMachine::Other) << int(PeSubsystem::None) << true;
        QByteArray elf(64, '\0');
        // An ELF header: magic, class and byte order, with the object type at offset 16.
        elf.replace(0, 4, "\x7f" "ELF");
        elf[4] = 2;  // 64-bit
        elf[5] = 1;  // little endian
        elf[16] = 3; // position-independent executable
        QTest::newRow("elf program") << elf << false << int(PeMachine::Other) << int(PeSubsystem::None) << true;
        elf[16] = 1; // relocatable object
        QTest::newRow("elf object") << elf << false << int(PeMachine::Other) << int(PeSubsystem::None) << false;
#endif
    }
    void readHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isPe);
        QFETCH(int, machine);
        QFETCH(int, subsystem);
        QFETCH(bool, console);
        const QString file = m_dir.filePath(QStringLiteral("file.exe"));
        QVERIFY(PeFixture::write(file, bytes));
        const ExecutableInfo info = readExecutableInfo(file);
        QVERIFY(info.opened);
        QCOMPARE(info.isPe, isPe);
        QCOMPARE(int(info.machine), machine);
        QCOMPARE(int(info.subsystem), subsystem);
        // Preset so the check below proves the call clears the error even when the result is
        // false.
        QString error = QStringLiteral("stale");
        QCOMPARE(IsConsoleApplication(file, &error), console);
        QVERIFY(error.isEmpty());
    }

    void realWindowsPrograms()
    {
#ifndef SARVEL_WINDOWS_FIXTURES
        QSKIP("no mingw cross compilers: no Windows test programs");
#else
        const ExecutableInfo console = readExecutableInfo(QStringLiteral(SARVEL_WINDOWS_FIXTURES "/printargs64.exe"));
        QVERIFY(console.isPe);
        QCOMPARE(console.machine, PeMachine::X86_64);
        QCOMPARE(console.subsystem, PeSubsystem::Console);
        const ExecutableInfo gui = readExecutableInfo(QStringLiteral(SARVEL_WINDOWS_FIXTURES "/guiapp32.exe"));
        QVERIFY(gui.isPe);
        QCOMPARE(gui.machine, PeMachine::I386);
        QCOMPARE(gui.subsystem, PeSubsystem::Gui);
        QVERIFY(!IsConsoleApplication(QStringLiteral(SARVEL_WINDOWS_FIXTURES "/guiapp32.exe")));
#endif
    }

    void unopenableFileIsAnError()
    {
        QString error;
        QVERIFY(!IsConsoleApplication(m_dir.filePath(QStringLiteral("missing.exe")), &error));
        // The error names the file that could not be opened.
        QVERIFY(error.contains(QStringLiteral("missing.exe")));
        error.clear();
        QVERIFY(!IsConsoleApplication(m_dir.path(), &error)); // a folder
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!IsConsoleApplication(QString(), &error));
        QVERIFY(!error.isEmpty());
#ifndef Q_OS_WIN
        // Opening a FIFO to read its header blocked until someone wrote to it.
        const QString fifo = m_dir.filePath(QStringLiteral("fifo.exe"));
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        error.clear();
        QVERIFY(!IsConsoleApplication(fifo, &error));
        // The FIFO is refused with the not-a-regular-file message instead of being opened for
        // reading.
        QVERIFY2(error.contains(QStringLiteral("不是普通文件")), qPrintable(error));
#endif
    }
};

QTEST_GUILESS_MAIN(TestPeFile)
#include "tst_pefile.moc"
