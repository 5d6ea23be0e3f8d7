/*
 * Checks the secret helpers. protectSecret turns a plain string into a marked, printable value
 * using a key file it keeps in the given folder. unprotectSecret turns that value back and reports
 * failure through an ok flag and an error text. Each test works in its own QTemporaryDir: the
 * first protectSecret call there creates the key, and later calls in the same folder reuse it. The
 * cases cover round trips, the key's size and permissions, plain values passing through, every
 * kind of damaged value or key failing with a message, renewal of an unreadable key, and a FIFO
 * standing where the key should be.
 */
#include "SecretProtection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Platform;

class TestSecret : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows include non-ASCII text, blanks, quotes and separators that matter in INI files, and a
    // plain value that itself begins with the protection mark, so the mark alone cannot tell a
    // stored value from a plain one.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ascii") << "s3cret";
        QTest::newRow("blanks and marks") << " a=b;c \"d\" ";
        QTest::newRow("chinese") << QString::fromUtf8("密码123");
        QTest::newRow("looks like the mark") << QString(protectedValueMark() + QStringLiteral("x"));
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        QTemporaryDir dir;
        // The folder is a subfolder that does not exist yet and ends in a slash, so protectSecret
        // must create it and accept the trailing separator before writing the key.
        const QString folder = dir.filePath(QStringLiteral("data/"));
        QString error;
        const QString stored = protectSecret(plain, folder, &error);
        QVERIFY2(!stored.isNull(), qPrintable(error));
        QVERIFY(isProtectedValue(stored));
        // The stored form must not contain the plain text verbatim anywhere, not just at the
        // start.
        QVERIFY(!stored.contains(plain));
        // Only codes 33 to 126 pass, so no blank, control character or non-ASCII character may
        // appear in the stored value.
        for (const QChar c : stored)
            QVERIFY(c.unicode() > 32 && c.unicode() < 127); // fits on one INI line
        bool ok = false;
        QCOMPARE(unprotectSecret(stored, folder, &ok, &error), plain);
        QVERIFY(ok);
        // A fresh nonce each time, both readable.
        const QString again = protectSecret(plain, folder);
        // Protecting the same text with the same key twice must give different results, yet both
        // must decode to the same plain text.
        QVERIFY(again != stored);
        QCOMPARE(unprotectSecret(again, folder), plain);
    }

    // In an empty folder, the first protectSecret creates the key: 32 bytes, and outside Windows
    // readable and writable by the owner only.
    void keyFileIsPrivate()
    {
        QTemporaryDir dir;
        protectSecret(QStringLiteral("x"), dir.path());
        QFile key(secretKeyFile(dir.path()));
        QVERIFY(key.exists());
        QCOMPARE(key.size(), qint64(32));
#ifndef Q_OS_WIN
        // The user bits are masked out before comparing, so only the owner bits are judged and
        // they must be exactly read and write.
        QCOMPARE(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Widened by someone: tightened again at the next use.
        key.setPermissions(key.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        // One protect-and-unprotect cycle after the key was widened must be enough to take the
        // group and other read bits away again.
        unprotectSecret(protectSecret(QStringLiteral("y"), dir.path()), dir.path());
        QVERIFY(!(QFile(secretKeyFile(dir.path())).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
#endif
    }

    void plainValueStandsForItself()
    {
        QTemporaryDir dir;
        bool ok = false;
        QCOMPARE(unprotectSecret(QStringLiteral("old plain password"), dir.path(), &ok), QStringLiteral("old plain password"));
        QVERIFY(ok);
        // A null string is treated as a plain value too: it comes back null with ok set.
        QCOMPARE(unprotectSecret(QString(), dir.path(), &ok), QString());
        QVERIFY(ok);
        QVERIFY(!QFile::exists(secretKeyFile(dir.path()))); // reading plain values needs no key
        // An empty input gives an empty but non-null string, which keeps it apart from the null
        // result that signals failure in roundTrip.
        QCOMPARE(protectSecret(QString(), dir.path()), QString(""));
    }

    // Each row names one way the stored value, the folder or the key file is spoiled;
    // damagedValuesFailClearly builds that damage from a freshly protected value.
    void damagedValuesFailClearly_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not base64") << "garbage";
        QTest::newRow("too short") << "short";
        QTest::newRow("flipped byte") << "flip";
        QTest::newRow("cut off") << "cut";
        QTest::newRow("other user's key") << "otherkey";
        QTest::newRow("key file missing") << "nokey";
        QTest::newRow("key file damaged") << "badkey";
    }
    // ok starts true, so the call must clear it itself; every damage must give a null result, ok
    // false and a non-empty error.
    void damagedValuesFailClearly()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        QString stored = protectSecret(QStringLiteral("password"), dir.path());
        const QString mark = protectedValueMark();
        QString folder = dir.path();
        if (damage == "garbage") {
            stored = mark + QStringLiteral("!!!not base64!!!");
        } else if (damage == "short") {
            stored = mark + QStringLiteral("QUJD");
        } else if (damage == "flip") {
            // The body after the mark is decoded, the lowest bit of its last byte is toggled, and
            // it is re-encoded, so the value is still valid base64 and still must be rejected.
            QByteArray box = QByteArray::fromBase64(stored.mid(mark.size()).toLatin1());
            box[box.size() - 1] = char(box.at(box.size() - 1) ^ 1);
            stored = mark + QString::fromLatin1(box.toBase64());
        } else if (damage == "cut") {
            // Dropping eight characters from the end shortens the base64 body, so the decoded box
            // is truncated.
            stored.chop(8);
        } else if (damage == "otherkey") {
            // The value is left intact, but it is read with a second folder whose own new key was
            // just made by protecting another string.
            folder = dir.filePath(QStringLiteral("other"));
            protectSecret(QStringLiteral("x"), folder); // a second, different key
        } else if (damage == "nokey") {
            QFile::remove(secretKeyFile(dir.path()));
        } else if (damage == "badkey") {
            // The key file is overwritten with five bytes in place of 32.
            QFile key(secretKeyFile(dir.path()));
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write("short");
        }
        bool ok = true;
        QString error;
        QCOMPARE(unprotectSecret(stored, folder, &ok, &error), QString());
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
    }

    // An unreadable key protects nothing any more: a new one is made and the
    // caller is told that what the old key protected is lost.
    void damagedKeyIsRenewed()
    {
        QTemporaryDir dir;
        const QString oldValue = protectSecret(QStringLiteral("old"), dir.path());
        QFile key(secretKeyFile(dir.path()));
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
        key.close();
        QString error;
        QString notice;
        // With the key file holding five bytes, protectSecret must still succeed, write a fresh
        // 32-byte owner-only key, and put the key file's name in the notice.
        const QString stored = protectSecret(QStringLiteral("p"), dir.path(), &error, &notice);
        QVERIFY2(!stored.isNull(), qPrintable(error));
        QVERIFY(notice.contains(secretKeyFileName()));
        QCOMPARE(QFile(secretKeyFile(dir.path())).size(), qint64(32));
        QCOMPARE(QFile(secretKeyFile(dir.path())).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(unprotectSecret(stored, dir.path()), QStringLiteral("p"));
        bool ok = true;
        // The value protected before the damage cannot be read with the new key.
        unprotectSecret(oldValue, dir.path(), &ok);
        QVERIFY(!ok);

        // The notice is cleared first, so the next check sees only what this call writes.
        notice.clear();
        protectSecret(QStringLiteral("again"), dir.path(), &error, &notice);
        QVERIFY(notice.isEmpty()); // a sound key is simply used
    }

#ifdef Q_OS_UNIX
    // A FIFO named like the key would block a read; it is neither read nor replaced.
    void keyThatIsAFifoIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString stored = protectSecret(QStringLiteral("p"), dir.path());
        const QString fileName = secretKeyFile(dir.path());
        QVERIFY(QFile::remove(fileName));
        // The key path is replaced by a FIFO with mode 0600, created with the file name in the
        // local 8-bit encoding.
        QVERIFY(::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0);
        bool ok = true;
        QString error;
        // Reading must fail with an error that names the key file, and protecting must too;
        // afterwards the FIFO must still exist and not have become a regular file.
        QCOMPARE(unprotectSecret(stored, dir.path(), &ok, &error), QString());
        QVERIFY(!ok);
        QVERIFY(error.contains(secretKeyFileName()));
        error.clear();
        QVERIFY(protectSecret(QStringLiteral("p"), dir.path(), &error).isNull());
        QVERIFY(error.contains(secretKeyFileName()));
        QVERIFY(QFileInfo(fileName).exists() && !QFileInfo(fileName).isFile());
    }
#endif
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TestSecret)
#include "tst_secret.moc"
