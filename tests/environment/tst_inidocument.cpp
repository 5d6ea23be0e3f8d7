/*
 * Exercises IniDocument, an INI text held in memory that keeps the lines it was given and changes
 * only the lines a write touches. setText or loadFromFile fills it, and reads and writes look up
 * sections and keys without regard to letter case. text or saveToFile returns the result. A loaded
 * file's byte order mark, line breaks and permissions carry over to the next save, and older GBK
 * or UTF-16 files still read. On Unix, FIFOs, sockets and folders are neither read nor replaced,
 * and a write cut short leaves the old file and no stray files.
 */
#include "FileReplace.h"
#include "IniDocument.h"
#include "TestFiles.h"

#include <cerrno>

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

class TestIniDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewriteKeepsEverythingElse()
    {
        IniDocument ini;
        ini.setText(QStringLiteral("; my notes\n"
                                   "[settings]\n"
                                   "font_size=9\n"
                                   "; keep me\n"
                                   "custom = hello \n"
                                   "\n"
                                   "[Other]\n"
                                   "x=1\n"));
        // The value is replaced in place, and the stored spelling font_size stays even though the
        // call used SETTINGS and Font_Size.
        ini.writeInteger(QStringLiteral("SETTINGS"), QStringLiteral("Font_Size"), 12);
        // A new key goes after the section's last key line, ahead of the blank separator line. A
        // new section, like proxy, is appended after a blank line.
        ini.writeString(QStringLiteral("settings"), QStringLiteral("font_name"), QStringLiteral("Mono"));
        ini.writeString(QStringLiteral("proxy"), QStringLiteral("server"), QStringLiteral("p"));
        ini.writeString(QStringLiteral("other"), QStringLiteral("y"), QStringLiteral("2"));
        QCOMPARE(ini.text(), QStringLiteral("; my notes\n"
                                            "[settings]\n"
                                            "font_size=12\n"
                                            "; keep me\n"
                                            "custom = hello \n"
                                            "font_name=Mono\n"
                                            "\n"
                                            "[Other]\n"
                                            "x=1\n"
                                            "y=2\n"
                                            "\n"
                                            "[proxy]\n"
                                            "server=p\n"));
        // The key is stored with a blank before "=", and reading trims the blanks around the
        // value, so "custom = hello " yields hello.
        QCOMPARE(ini.readString(QStringLiteral("settings"), QStringLiteral("CUSTOM")), QStringLiteral("hello"));
        // sections and keys return names in file order, spelled as stored.
        QCOMPARE(ini.sections(), (QStringList{"settings", "Other", "proxy"}));
        QCOMPARE(ini.keys(QStringLiteral("settings")), (QStringList{"font_size", "custom", "font_name"}));
    }

    void firstOfDuplicateKeysWins()
    {
        IniDocument ini;
        ini.setText(QStringLiteral("[a]\nk=1\nk=2\n[a]\nk=3\n"));
        // Only the first matching line counts. The write below changes k=1 and leaves k=2 and the
        // second [a] untouched.
        QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
        ini.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("9"));
        QCOMPARE(ini.text(), QStringLiteral("[a]\nk=9\nk=2\n[a]\nk=3\n"));
        ini.deleteKey(QStringLiteral("a"), QStringLiteral("K"));
        // hasKey is false afterwards, so deleteKey leaves no k that a lookup in section a could
        // still find.
        QVERIFY(!ini.hasKey(QStringLiteral("a"), QStringLiteral("k")));
        // Both copies of section a go, leaving the text empty.
        ini.eraseSection(QStringLiteral("A"));
        QCOMPARE(ini.text(), QString());
    }

    void valuesAreOneLine()
    {
        IniDocument ini;
        // Each line break inside a value becomes one blank, with \r\n counting as one, so the
        // value fits on a single line. Any "=" or ";" after the first "=" stays part of the value.
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\r\nb\nc"));
        ini.writeString(QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("x=y;z"));
        QCOMPARE(ini.text(), QStringLiteral("[s]\nk=a b c\nj=x=y;z\n"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("j")), QStringLiteral("x=y;z"));
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("blanks") << "  12 " << 12;
        QTest::newRow("negative colour") << "-16777211" << -16777211;
        // 4278190085 is 0xFF000005. Taken as 32 bits it wraps to 4278190085 − 4294967296 =
        // −16777211, the same result as the negative row.
        QTest::newRow("unsigned colour") << "4278190085" << -16777211;
        // A leading $ marks hex, so $FF reads as 255.
        QTest::newRow("dollar hex") << "$FF" << 255;
        QTest::newRow("c hex") << "0xFF000005" << -16777211;
        QTest::newRow("not a number") << "abc" << -1;
        // The whole value must be a number, so 12pt gives the default and not 12.
        QTest::newRow("trailing text") << "12pt" << -1;
        QTest::newRow("empty") << "" << -1;
        // 99999999999 does not fit in 32 bits even as unsigned, so the default comes back.
        QTest::newRow("too large") << "99999999999" << -1;
        QTest::newRow("minus only") << "-" << -1;
    }
    void readInteger()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        IniDocument ini;
        ini.setText(QStringLiteral("[s]\nk=") + value + u'\n');
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), -1), expected);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("missing"), -1), -1);
    }

    void readBool_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // Any number counts by its truth value, with nonzero meaning true. Words such as true or
        // yes are not numbers and leave the default in place.
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("any number") << "-3" << false << true;
        QTest::newRow("word keeps default true") << "true" << true << true;
        QTest::newRow("word keeps default false") << "yes" << false << false;
    }
    void readBool()
    {
        QFETCH(QString, value);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        IniDocument ini;
        ini.setText(QStringLiteral("[s]\nk=") + value + u'\n');
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), defaultValue), expected);
    }

    void filesKeepLineBreaksAndEncoding()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("crlf.ini"));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file starts with a UTF-8 byte order mark and uses CRLF line breaks.
            f.write("\xEF\xBB\xBF[s]\r\nname=\xE4\xB8\xAD\xE6\x96\x87\r\n");
        }
        IniDocument ini;
        QVERIFY(ini.loadFromFile(name));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("name")), QString::fromUtf8("中文"));
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        // Group read is set so the check below can see that the save carries the file's mode over.
        QVERIFY(QFile::setPermissions(name, mode));
        QVERIFY(ini.saveToFile(name));
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The rewritten file keeps the mark, and the added line also ends in CRLF.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF[s]\r\nname=\xE4\xB8\xAD\xE6\x96\x87\r\nk=v\r\n"));
        // The ReadUser and WriteUser bits are masked out before comparing with the mode set above.
        QCOMPARE(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode); // kept
    }

    void olderFilesInGbkOrUtf16AreRead()
    {
        QTemporaryDir dir;
        const QString gbk = dir.filePath(QStringLiteral("gbk.ini"));
        {
            QFile f(gbk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[s]\nname=\xD6\xD0\xCE\xC4\n"); // 中文 in GBK
        }
        IniDocument ini;
        // These bytes have no byte order mark and are not valid UTF-8, yet they must come out as
        // the expected text.
        QVERIFY(ini.loadFromFile(gbk));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("name")), QString::fromUtf8("中文"));

        const QString utf16 = dir.filePath(QStringLiteral("utf16.ini"));
        {
            QFile f(utf16);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QString text = QString::fromUtf8("[s]\r\nname=中文\r\n");
            f.write("\xFF\xFE");
            // The FF FE mark is followed by the string's 16-bit units in machine byte order, two
            // bytes per unit.
            f.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        // The same document is reloaded, and the new file's content replaces what the GBK file
        // gave.
        QVERIFY(ini.loadFromFile(utf16));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("name")), QString::fromUtf8("中文"));
    }

    void missingAndUnreadableFiles()
    {
        QTemporaryDir dir;
        IniDocument ini;
        ini.setText(QStringLiteral("[old]\nx=1\n"));
        QString error;
        // A missing file counts as a successful load. It gives empty text and no error, and the
        // earlier [old] content is dropped.
        QVERIFY(ini.loadFromFile(dir.filePath(QStringLiteral("missing.ini")), &error));
        QCOMPARE(ini.text(), QString());
        QVERIFY(error.isEmpty());

        QDir().mkpath(dir.filePath(QStringLiteral("folder.ini")));
        // A folder under the file's name fails to load, and the error names it; saving over the
        // folder fails as well.
        QVERIFY(!ini.loadFromFile(dir.filePath(QStringLiteral("folder.ini")), &error));
        QVERIFY(error.contains(QStringLiteral("folder.ini")));
        error.clear();
        QVERIFY(!ini.saveToFile(dir.filePath(QStringLiteral("folder.ini")), &error));
        QVERIFY(!error.isEmpty());

        // Saving creates missing folders.
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        // Saving into a/b creates both missing folders first.
        QVERIFY(ini.saveToFile(dir.filePath(QStringLiteral("a/b/new.ini")), &error));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a/b/new.ini"))));
    }

#ifdef Q_OS_UNIX
    // A FIFO would block the read; a device or FIFO must never be replaced by a file.
    void onlyRegularFilesAreReadOrReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        // A socket stands in for a device: a test must never risk the machine's own /dev files.
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("folder") << "folder";
    }
    void onlyRegularFilesAreReadOrReplaced()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("settings.ini"));
        // The server is declared outside the branch so the socket stays listening, with its file
        // in place, through every check.
        QLocalServer socket;
        if (kind == "fifo")
            QVERIFY(makeFifo(name));
        else if (kind == "socket")
            QVERIFY(socket.listen(name));
        else
            QVERIFY(QDir().mkpath(name));
        IniDocument ini;
        QString error;
        QVERIFY(!ini.loadFromFile(name, &error));
        QVERIFY(error.contains(QStringLiteral("settings.ini")));
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        error.clear();
        QVERIFY(!ini.saveToFile(name, &error));
        QVERIFY(error.contains(QStringLiteral("settings.ini")));
        const QFileInfo after(name);
        // The FIFO, socket or folder is still there, and it is not a regular file.
        QVERIFY(after.exists() && !after.isFile()); // still the FIFO, the socket, the folder
    }

    // A write that fails part way (a full disk) cancels the save: the old file stays.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full") << true;
        QTest::newRow("file size limit") << false;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, diskFull);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("settings.ini"));
        const QByteArray old = "[settings]\nfont_size=12\n";
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        IniDocument ini;
        QVERIFY(ini.loadFromFile(name));
        // 200 keys of about 27 bytes each ("key0=", 20 x and a newline) make several kilobytes,
        // well past the 1024-byte limit used below.
        for (int i = 0; i < 200; ++i)
            ini.writeString(QStringLiteral("settings"), QStringLiteral("key%1").arg(i), QString(20, u'x'));
        QString error;
        if (diskFull) {
            // The save's writes are made to fail with ENOSPC. The hook is switched off again right
            // after the save so that later writes are unaffected.
            Platform::FileReplace::setWriteFailureForTesting(ENOSPC, 100);
            QVERIFY(!ini.saveToFile(name, &error));
            Platform::FileReplace::setWriteFailureForTesting(0);
            // The error must carry the disk-full text as well as the file name.
            QVERIFY2(error.contains(QStringLiteral("磁盘已满")), qPrintable(error));
        } else {
            FileSizeLimit limit(1024);
            QVERIFY(limit.Active());
            QVERIFY(!ini.saveToFile(name, &error));
        }
        QVERIFY(error.contains(QStringLiteral("settings.ini")));
        // The error must not fall back to a generic unknown-error text.
        QVERIFY2(!error.contains(QStringLiteral("Unknown error"), Qt::CaseInsensitive), qPrintable(error));
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Only settings.ini remains, hidden files included, so the failed save leaves nothing
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
    }
#endif
};

QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
