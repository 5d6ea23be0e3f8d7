// Safe whole-file writes and appends: owner, group and mode kept, read-only
// files and anything but a regular file refused, hard links kept, every
// write failure reported with the old content intact.
#include "FileReplace.h"
#include "LocalFiles.h"

#include <QtTest>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace FR = Platform::FileReplace;

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file never
// matches an expected empty content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the open succeeds and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// lstat reports a symbolic link itself rather than its target; the zero-initialised struct means a
// missing path yields mode 0, so its type compares as 0.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Nothing but the named files: no temporary or safe copy left behind.
QStringList entriesOf(const QString &dir)
{
    // Hidden and system entries are included so dot-files, FIFOs or leftovers show up, and sorting
    // by name keeps comparisons with fixed lists stable.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each test runs in its own fresh temporary folder with any injected write failure cleared before
// and after.
class TestFileReplace : public QObject
{
    Q_OBJECT

private:
    // Created in init() and deleted in cleanup(), so path() is only valid inside a test and no
    // file carries over to the next one.
    QTemporaryDir *FDir = nullptr;
    QString path(const char *name) const { return FDir->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init()
    {
        FDir = new QTemporaryDir;
        QVERIFY(FDir->isValid());
        // Clearing here and in cleanup() keeps a failure armed by one test from leaking into the
        // next, even if that test stops early.
        FR::setWriteFailureForTesting(0);
    }

    void cleanup()
    {
        FR::setWriteFailureForTesting(0);
        delete FDir;
        FDir = nullptr;
    }

    // A name is bytes: one written in Latin-1 (no UTF-8) was "not found" and
    // saved under another name. Taken as given, it reaches its own file for
    // looking, reading and replacing.
    void fileNamesAsBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9 \xfcber.iss");
        QTest::newRow("UTF-8 and a stray byte") << QByteArray("\xe5\xae\x89\xff.iss");
        QTest::newRow("cut-off sequence") << QByteArray("a\xe5\xae.iss");
        QTest::newRow("overlong slash") << QByteArray("x\xc0\xafy.iss");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9.iss");
        QTest::newRow("UTF-8") << QByteArray("\xe5\xae\x89\xe8\xa3\x85.iss");
    }
    // Files are made with open(2) under raw byte names, so Qt's own name encoding plays no part in
    // creating them.
    void fileNamesAsBytes()
    {
        QFETCH(QByteArray, name);
        const QByteArray native = QFile::encodeName(FDir->path()) + '/' + name;
        {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "old", 3), ssize_t(3));
            ::close(fd);
        }
        const QString fileName = Platform::decodeFileName(native);
        // Decoding and re-encoding must give back exactly the same bytes, or later calls would
        // reach a different name.
        QCOMPARE(Platform::encodeFileName(fileName), native);
        QCOMPARE(Platform::fileKind(fileName), Platform::FileKind::Regular);
        QFile file;
        QVERIFY(Platform::openRegularFile(file, fileName, QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        file.close();
        QString error;
        // writeWhole must find the existing file through the decoded name and replace its content
        // there.
        QVERIFY2(FR::writeWhole(fileName, "new", &error), qPrintable(error));
        QVERIFY(Platform::openRegularFile(file, fileName, QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
        // Still the one file: nothing was written under another name (listed
        // by the system: Qt's listing leaves out names that are no UTF-8).
        int entries = 0;
        if (DIR *dir = ::opendir(QFile::encodeName(FDir->path()).constData())) {
            while (const dirent *e = ::readdir(dir))
                entries += qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0;
            ::closedir(dir);
        }
        QCOMPARE(entries, 1);
        ::unlink(native.constData());
    }

    void newFileCreated()
    {
        const QString p = path("new.iss");
        QString error;
        // A file that does not exist yet is created by writeWhole.
        QVERIFY2(FR::writeWhole(p, "abc", &error), qPrintable(error));
        QCOMPARE(readFile(p), QByteArray("abc"));
        // Same mode as any new file (0666 less the umask).
        QVERIFY(writeFile(path("plain"), "x"));
        QCOMPARE(statOf(p).st_mode & 07777, statOf(path("plain")).st_mode & 07777);
        QCOMPARE(entriesOf(FDir->path()), QStringList({"new.iss", "plain"}));
    }

    void ownerGroupAndModeKept()
    {
        const QString p = path("kept.iss");
        QVERIFY(writeFile(p, "old"));
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), 0640), 0);
        // Changing owner to arbitrary ids needs root; without it the check still proves the
        // current owner and group survive.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(QFile::encodeName(p).constData(), 12345, 23456), 0);
        const struct stat before = statOf(p);
        QString error;
        QVERIFY2(FR::writeWhole(p, "new content", &error), qPrintable(error));
        QCOMPARE(readFile(p), QByteArray("new content"));
        const struct stat after = statOf(p);
        // The 0640 set above must survive the rewrite instead of falling back to the default mode.
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        // Only the one name is left, so no temporary or backup file stays beside it.
        QCOMPARE(entriesOf(FDir->path()), QStringList({"kept.iss"}));
    }

    // Refused even for root, who could write it anyway; the bit stays.
    void readOnlyRefused()
    {
        const QString p = path("ro.iss");
        QVERIFY(writeFile(p, "old"));
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), 0444), 0);
        QString error;
        QVERIFY(!FR::writeWhole(p, "new", &error));
        // The refusal must carry the read-only message, and the content and 0444 mode below stay
        // untouched.
        QVERIFY2(error.contains("只读"), qPrintable(error));
        QCOMPARE(readFile(p), QByteArray("old"));
        QCOMPARE(statOf(p).st_mode & 07777, mode_t(0444));
    }

    void hardLinkKept()
    {
        const QString a = path("a.iss"), b = path("b.iss");
        QVERIFY(writeFile(a, "old old old"));
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        // An unchanged inode with two links afterwards shows the content was rewritten in place
        // rather than a new file put under the name, which would split a from b.
        const ino_t inode = statOf(a).st_ino;
        QString error;
        QVERIFY2(FR::writeWhole(a, "new", &error), qPrintable(error));
        QCOMPARE(readFile(a), QByteArray("new"));
        QCOMPARE(readFile(b), QByteArray("new"));
        QCOMPARE(statOf(a).st_ino, inode);
        QCOMPARE(statOf(a).st_nlink, nlink_t(2));
        QCOMPARE(entriesOf(FDir->path()), QStringList({"a.iss", "b.iss"}));
    }

    void symlinkStaysALink()
    {
        const QString target = path("target.iss"), link = path("link.iss");
        QVERIFY(writeFile(target, "old"));
        QVERIFY(QFile::link(target, link));
        // Writing through the link changes the target while the name stays a link.
        QVERIFY(FR::writeWhole(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target), QByteArray("new"));
    }

    void notRegularRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a fifo") << "link";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device node") << "device";
    }

    void notRegularRefused()
    {
        QFETCH(QString, kind);
        // Every kind is built at the same name, "target"; only the link case also makes a separate
        // "fifo" for the link to point at.
        const QString fifo = path("fifo"), p = path("target");
        const QByteArray native = QFile::encodeName(p);
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else if (kind == "link") {
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
            QVERIFY(QFile::link(fifo, p));
        } else if (kind == "folder") {
            QVERIFY(QDir(FDir->path()).mkdir("target"));
        } else if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("cannot make a device node here");
        }
        // The type is recorded first so the check at the end proves the entry was not replaced by
        // a regular file.
        const mode_t type = statOf(p).st_mode & S_IFMT;
        QString error;
        QVERIFY(!FR::writeWhole(p, "data", &error));   // and does not hang on the FIFO
        QVERIFY2(error.contains("不是普通文件"), qPrintable(error));
        QCOMPARE(statOf(p).st_mode & S_IFMT, type);
    }

    // A write that fails part-way (a full disk) is reported and leaves the
    // old content, mode and links as they were.
    void writeFailureReported_data()
    {
        // hardLinked picks the in-place path (the file has a second link) versus the replace path;
        // err is the injected errno and reason the text the error must contain, where disk-full
        // and quota share one message and EIO keeps the system's own text.
        QTest::addColumn<bool>("hardLinked");
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("reason");
        QTest::newRow("replace, disk full") << false << ENOSPC << "磁盘已满";
        QTest::newRow("in place, disk full") << true << ENOSPC << "磁盘已满";
        QTest::newRow("replace, i/o error") << false << EIO << qt_error_string(EIO);
        QTest::newRow("in place, quota") << true << EDQUOT << "磁盘已满";
    }

    void writeFailureReported()
    {
        QFETCH(bool, hardLinked);
        QFETCH(int, err);
        QFETCH(QString, reason);
        const QString p = path("full.iss"), other = path("other.iss");
        const QByteArray old(5000, 'o');
        QVERIFY(writeFile(p, old));
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), 0604), 0);
        if (hardLinked)
            QCOMPARE(::link(QFile::encodeName(p).constData(), QFile::encodeName(other).constData()), 0);
        const QStringList entries = entriesOf(FDir->path());
        // Arms the injected failure with err before the 20000-byte write over the 5000-byte old
        // content.
        FR::setWriteFailureForTesting(err, 100);
        QString error;
        QVERIFY(!FR::writeWhole(p, QByteArray(20000, 'n'), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The reported message must come from the injected errno, not a generic unknown-error
        // text.
        QVERIFY(!error.contains("Unknown error"));
        QCOMPARE(readFile(p), old);
        QCOMPARE(statOf(p).st_mode & 07777, mode_t(0604));
        if (hardLinked)
            QCOMPARE(statOf(other).st_ino, statOf(p).st_ino);
        // Same entries as before the write: no temporary left behind and no link removed.
        QCOMPARE(entriesOf(FDir->path()), entries);
    }

    // A save into a hard-linked file that is killed half-way (one such kill left a
    // script half old, half new) is finished the next time the file is read.
    void interruptedInPlaceWriteIsFinished_data()
    {
        QTest::addColumn<qint64>("killAfter");   // bytes of the new content written in place
        QTest::addColumn<bool>("changedSince");  // another program wrote the file after the kill
        QTest::newRow("killed before the first byte") << qint64(0) << false;
        QTest::newRow("killed half-way") << qint64(300000) << false;
        QTest::newRow("killed past the old end") << qint64(650000) << false;
        QTest::newRow("changed by another program since") << qint64(300000) << true;
    }

    void interruptedInPlaceWriteIsFinished()
    {
        QFETCH(qint64, killAfter);
        QFETCH(bool, changedSince);
        const QString a = path("linked.iss"), b = path("other.iss");
        QByteArray oldContent, newContent;
        for (int i = 0; i < 60000; ++i) {
            oldContent += "old line " + QByteArray::number(i).rightJustified(6, '0') + "\n";   // 600,000 bytes
            newContent += "new line " + QByteArray::number(i).rightJustified(7, '0') + "\n";   // 660,000 bytes
        }
        QVERIFY(writeFile(a, oldContent));
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        const ino_t inode = statOf(a).st_ino;

        // Forking lets the simulated kill end only the child while the parent inspects the file
        // afterwards.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Makes the child end with status 77 once killAfter bytes of new content are written
            // in place.
            FR::setEndProcessForTesting(killAfter, 77);
            FR::writeWhole(a, newContent);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 77);
        // With no byte written the file may still hold the old content, so the mixed-content check
        // applies only to later kills.
        if (killAfter > 0) {
            const QByteArray cut = readFile(a);
            QVERIFY(cut != oldContent && cut != newContent);   // the kill landed in the middle
        }
        // Another writer replaces the content before recovery runs.
        if (changedSince)
            QVERIFY(writeFile(a, "theirs\n"));

        QString copy;
        // copy receives the path of the kept new content when recovery does not overwrite the
        // file.
        const FR::Recovery recovery = FR::finishInterruptedWrite(a, &copy);
        // Recovery works in place too: both names still share the original inode.
        QCOMPARE(statOf(a).st_ino, inode);
        QCOMPARE(statOf(b).st_ino, inode);
        if (changedSince) {
            // Their content stays; ours is kept beside it, and the reader is told where.
            QCOMPARE(recovery, FR::Recovery::Kept);
            QCOMPARE(readFile(a), QByteArray("theirs\n"));
            QCOMPARE(readFile(copy), newContent);
            return;
        }
        QCOMPARE(recovery, FR::Recovery::Finished);
        QCOMPARE(readFile(a), newContent);
        QCOMPARE(readFile(b), newContent);
        // Finishing leaves no leftover file beside the two names.
        QCOMPARE(entriesOf(FDir->path()), QStringList({"linked.iss", "other.iss"}));
        // Once finished, a second call finds nothing left to do.
        QCOMPARE(FR::finishInterruptedWrite(a), FR::Recovery::None);
    }

    // append accepts a regular file, a missing one (created) and a device, and refuses a FIFO and
    // a folder.
    void appendWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::newRow("regular") << "regular" << true;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("device") << "device" << true;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("folder") << "folder" << false;
    }

    void appendWrites()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QString p = path("log.txt");
        if (kind == "regular")
            QVERIFY(writeFile(p, "one\n"));
        else if (kind == "device")
            p = QStringLiteral("/dev/null");
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0644), 0);
        else if (kind == "folder")
            QVERIFY(QDir(FDir->path()).mkdir("log.txt"));
        // For the missing case the zeroed stat gives type 0.
        const mode_t type = statOf(p).st_mode & S_IFMT;
        QString error;
        QCOMPARE(FR::append(p, "two\n", &error), ok);
        if (kind == "regular")
            QCOMPARE(readFile(p), QByteArray("one\ntwo\n"));
        if (kind == "missing")
            QCOMPARE(readFile(p), QByteArray("two\n"));
        if (!ok) {
            QVERIFY2(error.contains("不是普通文件"), qPrintable(error));
            QCOMPARE(statOf(p).st_mode & S_IFMT, type);
        }
    }

    void appendFailureReported()
    {
        const QString p = path("log.txt");
        QVERIFY(writeFile(p, "one\n"));
        // ENOSPC is injected for the append.
        FR::setWriteFailureForTesting(ENOSPC, 0);
        QString error;
        QVERIFY(!FR::append(p, "two\n", &error));
        QVERIFY2(error.contains("磁盘已满"), qPrintable(error));
        // A failed append leaves the earlier content without any partial "two".
        QCOMPARE(readFile(p), QByteArray("one\n"));
    }
};

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
