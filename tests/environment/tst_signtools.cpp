/*
 * Tests the functions that keep sign tools as "name=command" strings in the native per-user
 * settings store, in group SignTools under keys SignTool0, SignTool1 and so on. Before each test,
 * init empties the whole store and plants one unrelated key, so tests can show that sign tool
 * writes leave other settings alone. Each test seeds the store, either directly through QSettings
 * or through WriteSignTools. It then calls the read, add, replace or delete functions and compares
 * both the in-memory list and the stored pairs returned by storedValues. A failed write is forced
 * by replacing the settings file with a folder.
 */
#include "SignTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

using namespace SignTools;

class TestSignTools : public QObject
{
    Q_OBJECT

    static QStringList storedValues()
    {
        // Returns every SignTools key with its value, such as "SignTool0=alpha=a.exe", sorted so
        // that comparisons do not depend on the order childKeys reports.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"), QStringLiteral("Inno Setup"));
        s.beginGroup(QStringLiteral("SignTools"));
        QStringList result;
        const QStringList keys = s.childKeys();
        for (const QString &key : keys)
            result << key + u'=' + s.value(key).toString();
        result.sort();
        return result;
    }

private Q_SLOTS:
    // QtTest runs this before every test slot; clear() removes every group, so each test starts
    // from an empty store plus the one unrelated key.
    void init()
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"), QStringLiteral("Inno Setup"));
        s.clear();
        s.setValue(QStringLiteral("Other/kept"), QStringLiteral("yes")); // the compiler's other settings
    }

    // Checks that a write lands in the settings file under XDG_CONFIG_HOME, the folder this test
    // run points at, rather than somewhere else.
    void storeIsTheTestsOwn()
    {
        WriteSignTools({QStringLiteral("a=b")});
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!home.isEmpty());
        QVERIFY(QFile::exists(home + QStringLiteral("/Tarquel/Inno Setup.conf")));
    }

    void readingStopsAtTheFirstGap_data()
    {
        // The "tools" column is what ReadSignTools must return for those stored keys.
        QTest::addColumn<QStringList>("values"); // index i -> SignTool<i>; "-" = missing
        QTest::addColumn<QStringList>("tools");
        // SignTool2 is absent, so reading ends there and d=4 at SignTool3 is never reached.
        QTest::newRow("missing position 2") << QStringList{"a=1", "b=2", "-", "d=4"} << QStringList{"a=1", "b=2"};
        // An empty value ends reading just as a missing key does.
        QTest::newRow("empty position 1") << QStringList{"a=1", "", "c=3"} << QStringList{"a=1"};
        QTest::newRow("nothing at 0") << QStringList{"-", "b=2"} << QStringList{};
        // Commas, quotes and a second "=" inside a value must read back unchanged.
        QTest::newRow("commas and equals") << QStringList{"s=signtool sign /f \"a,b.pfx\" $f", "t=x=y"}
                                           << QStringList{"s=signtool sign /f \"a,b.pfx\" $f", "t=x=y"};
    }
    void readingStopsAtTheFirstGap()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, tools);
        {
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"), QStringLiteral("Inno Setup"));
            s.beginGroup(QStringLiteral("SignTools"));
            for (int i = 0; i < values.size(); ++i) {
                if (values.at(i) != QLatin1String("-"))
                    s.setValue(QStringLiteral("SignTool%1").arg(i), values.at(i));
            }
        }
        // The stale entry shows that ReadSignTools replaces the list's contents instead of
        // appending to them.
        QStringList list{QStringLiteral("stale=1")};
        ReadSignTools(list);
        QCOMPARE(list, tools);
    }

    // Written by hand (or by another program) without quotes: the comma and
    // the blank after it belong to the command.
    void handWrittenCommaStaysInTheCommand()
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"), QStringLiteral("Inno Setup"));
        const QString fileName = s.fileName();
        // Clearing and syncing leaves an empty store, so the hand-written file below is the only
        // content.
        s.clear();
        s.sync();
        QFile file(fileName);
        // The settings folder may not exist yet, so it is created before the file is opened.
        QVERIFY(QDir().mkpath(QFileInfo(fileName).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[SignTools]\nSignTool0=ms=signtool sign /a, /b $f\nSignTool1=plain=x.exe\n");
        file.close();
        // The expected first value still holds ", /b", so the unquoted comma is not taken as a
        // list separator.
        QCOMPARE(ReadSignTools(), (QStringList{"ms=signtool sign /a, /b $f", "plain=x.exe"}));
    }

    void addSortsAndStores()
    {
        QVERIFY(WriteSignTools({QStringLiteral("alpha=a.exe"), QStringLiteral("gamma=g.exe")}));
        QStringList list = ReadSignTools();
        // Adding inserts beta between alpha and gamma and rewrites every key, so gamma moves from
        // SignTool1 to SignTool2.
        QCOMPARE(AddSignTool(list, QStringLiteral("beta"), QStringLiteral("b.exe $f")), AddResult::Added);
        QCOMPARE(list, (QStringList{"alpha=a.exe", "beta=b.exe $f", "gamma=g.exe"}));
        QCOMPARE(storedValues(), (QStringList{"SignTool0=alpha=a.exe", "SignTool1=beta=b.exe $f", "SignTool2=gamma=g.exe"}));
        // Sorting ignores letter case.
        QCOMPARE(AddSignTool(list, QStringLiteral("Delta"), QStringLiteral("d")), AddResult::Added);
        // "Aaron" lands before "alpha" because "aaron" sorts before "alpha" when case is ignored.
        QCOMPARE(AddSignTool(list, QStringLiteral("Aaron"), QStringLiteral("a")), AddResult::Added);
        QCOMPARE(list, (QStringList{"Aaron=a", "alpha=a.exe", "beta=b.exe $f", "Delta=d", "gamma=g.exe"}));
        QCOMPARE(ReadSignTools(), list);
    }

    void addRefusesDuplicateNames()
    {
        QStringList list{QStringLiteral("alpha=a.exe")};
        QVERIFY(WriteSignTools(list));
        // Names are compared without case, so "ALPHA" clashes with "alpha"; the list and the store
        // stay as they were.
        QCOMPARE(AddSignTool(list, QStringLiteral("ALPHA"), QStringLiteral("other.exe")), AddResult::DuplicateName);
        // The message text is compared verbatim.
        QCOMPARE(DuplicateNameMessage(), QString::fromUtf8("一个使用该名称的签名工具已经存在。"));
        QCOMPARE(list, QStringList{"alpha=a.exe"});
        QCOMPARE(storedValues(), QStringList{"SignTool0=alpha=a.exe"});
    }

    void addWithoutCommandAddsNothing()
    {
        QStringList list{QStringLiteral("alpha=a.exe")};
        QVERIFY(WriteSignTools(list));
        // An empty command or an empty name gives NotAdded and leaves the store untouched.
        QCOMPARE(AddSignTool(list, QStringLiteral("beta"), QString()), AddResult::NotAdded);
        QCOMPARE(AddSignTool(list, QString(), QStringLiteral("x")), AddResult::NotAdded);
        QCOMPARE(ReadSignTools(), QStringList{"alpha=a.exe"});
    }

    void editMayRenameOntoAnotherName()
    {
        QStringList list{QStringLiteral("alpha=a"), QStringLiteral("beta=b")};
        QVERIFY(WriteSignTools(list));
        // Replacing does not check for duplicate names, so index 1 may take the name already used
        // at index 0.
        QVERIFY(ReplaceSignTool(list, 1, QStringLiteral("alpha"), QStringLiteral("c")));
        QCOMPARE(list, (QStringList{"alpha=a", "alpha=c"}));
        QCOMPARE(storedValues(), (QStringList{"SignTool0=alpha=a", "SignTool1=alpha=c"}));
        // Index 2 is past the end of a two-entry list, so the call fails.
        QVERIFY(!ReplaceSignTool(list, 2, QStringLiteral("x"), QStringLiteral("y")));
    }

    void deleteLastToolRemovesTheKey()
    {
        QStringList list{QStringLiteral("a=1"), QStringLiteral("b=2")};
        QVERIFY(WriteSignTools(list));
        // After deleting, the remaining tools are renumbered from SignTool0.
        QVERIFY(DeleteSignTool(list, 0));
        QCOMPARE(storedValues(), QStringList{"SignTool0=b=2"});
        QVERIFY(DeleteSignTool(list, 0));
        QVERIFY(list.isEmpty());
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"), QStringLiteral("Inno Setup"));
        // Deleting the last tool removes the whole SignTools group, while Other/kept survives.
        QVERIFY(!s.childGroups().contains(QStringLiteral("SignTools")));
        QCOMPARE(s.value(QStringLiteral("Other/kept")).toString(), QStringLiteral("yes"));
        // Deleting from an empty list fails.
        QVERIFY(!DeleteSignTool(list, 0));
    }

    void writeReplacesLongerList()
    {
        QVERIFY(WriteSignTools({QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("c=3")}));
        // Writing one tool must also drop the SignTool1 and SignTool2 keys left by the longer
        // list.
        QVERIFY(WriteSignTools({QStringLiteral("z=9")}));
        QCOMPARE(storedValues(), QStringList{"SignTool0=z=9"});
    }

    void failedWriteChangesNothing()
    {
        QStringList list{QStringLiteral("alpha=a")};
        QVERIFY(WriteSignTools(list));
        // Replace the store by a folder so that it cannot be written.
        const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarquel/Inno Setup.conf");
        QVERIFY(QFile::remove(conf));
        QVERIFY(QDir().mkpath(conf));
        // The store cannot be written, so AddSignTool returns WriteFailed and the list keeps its
        // old contents: the list changes only after the store write succeeds.
        QCOMPARE(AddSignTool(list, QStringLiteral("beta"), QStringLiteral("b")), AddResult::WriteFailed);
        QCOMPARE(list, QStringList{"alpha=a"});
        // Delete fails in the same way and leaves the list untouched.
        QVERIFY(!DeleteSignTool(list, 0));
        QCOMPARE(list, QStringList{"alpha=a"});
        // The folder is removed so that the next test's init can write the store again.
        QVERIFY(QDir(conf).removeRecursively());
    }

    void partsAndOptions()
    {
        // The name is the text before the first "=", and the command is everything after it,
        // including any further "=".
        QCOMPARE(SignToolName(QStringLiteral("n=cmd /a=b")), QStringLiteral("n"));
        QCOMPARE(SignToolCommand(QStringLiteral("n=cmd /a=b")), QStringLiteral("cmd /a=b"));
        // A string without "=" has an empty command.
        QCOMPARE(SignToolCommand(QStringLiteral("noequals")), QString());
        // The lookup ignores case, so "bee" finds "Bee=2" at index 1.
        QCOMPARE(IndexOfSignTool({QStringLiteral("a=1"), QStringLiteral("Bee=2")}, QStringLiteral("bee")), 1);
        // Each tool becomes "SignTool-" followed by its "name=command" string.
        QCOMPARE(SignToolOptions({QStringLiteral("a=1"), QStringLiteral("b=2")}), (QStringList{"SignTool-a=1", "SignTool-b=2"}));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestSignTools)
#include "tst_signtools.moc"
