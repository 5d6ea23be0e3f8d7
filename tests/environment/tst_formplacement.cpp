/*
 * Checks that per-window placement records are stored as sections of one shared INI file and read
 * back intact. Each record holds a geometry byte array plus named boolean and integer values. A
 * TFormPlacement is built from a path and a section name, and its setters change it in memory.
 * Save writes the record and can fill an error string, while LoadError reports a read problem
 * found at construction.
 */
#include "FormPlacement.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestFormPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two windows store into one file; each keeps the other's section, and
    // nothing is quoted or escaped.
    void windowsShareTheFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("forms.ini"));
        QByteArray geometry;
        // i * 37 stored as char wraps modulo 256, which spreads the 66 values over the whole byte
        // range.
        for (int i = 0; i < 66; ++i)
            geometry += char(i * 37); // every kind of byte, quotes and backslashes included
        // main is built before compiling saves. The later check on the frmCompiling section
        // therefore proves that main's save keeps a section written after main was built.
        TFormPlacement main(name, QStringLiteral("frmMain"));
        TFormPlacement compiling(name, QStringLiteral("frmCompiling"));
        compiling.SetGeometry("small");
        QVERIFY(compiling.Save());
        main.SetGeometry(geometry);
        main.SetBool(QStringLiteral("Maximized"), true);
        main.SetInteger(QStringLiteral("pnlNavBar.Width"), 180);
        QString error;
        QVERIFY2(main.Save(&error), qPrintable(error));

        // Reading the raw text pins the stored notation: plain key=value lines, a fixed text for
        // the geometry "small", and no @ByteArray wrapper.
        const QString text = QString::fromLatin1(readFile(name));
        QVERIFY(text.contains(QStringLiteral("[frmCompiling]\nGeometry=c21hbGw=\n")));
        QVERIFY(text.contains(QStringLiteral("pnlNavBar.Width=180\n")));
        QVERIFY(!text.contains(QStringLiteral("@ByteArray")));
        // The section is saved as frmMain but opened as FRMMAIN, so section names match without
        // regard to letter case.
        const TFormPlacement back(name, QStringLiteral("FRMMAIN"));
        QCOMPARE(back.Geometry(), geometry);
        QVERIFY(back.Bool(QStringLiteral("Maximized")));
        QCOMPARE(back.Integer(QStringLiteral("pnlNavBar.Width")), 180);
        QCOMPARE(back.Integer(QStringLiteral("missing"), -1), -1);
        QCOMPARE(TFormPlacement(name, QStringLiteral("frmCompiling")).Geometry(), QByteArray("small"));
    }

    // A placement stored by an older version (QSettings' own notation) still restores.
    void olderFileStillRestores()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("forms.ini"));
        writeFile(name, "[frmMain]\n"
                        "Geometry=\"@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3\\0\\0 ,;=\\\"\\\\\\0G)\"\n"
                        "Maximized=false\n"
                        "pnlNavBar.Width=180\n");
        const TFormPlacement placement(name, QStringLiteral("frmMain"));
        // The expected bytes contain NULs, so the length 16 is passed explicitly; without it the
        // QByteArray would end at the first NUL.
        QCOMPARE(placement.Geometry(), QByteArray("\x01\xd9\xd0\xcb\x00\x03\x00\x00 ,;=\"\\\0G", 16));
        // The stored false wins over the default true.
        QVERIFY(!placement.Bool(QStringLiteral("Maximized"), true));
        QCOMPARE(placement.Integer(QStringLiteral("pnlNavBar.Width")), 180);
    }

#ifdef Q_OS_UNIX
    void fifoIsNeitherReadNorReplaced()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("forms.ini"));
        QVERIFY(makeFifo(name));
        TFormPlacement placement(name, QStringLiteral("frmMain"));
        QVERIFY(!placement.LoadError().isEmpty());
        QVERIFY(placement.Geometry().isEmpty());
        placement.SetInteger(QStringLiteral("x"), 1);
        QString error;
        QVERIFY(!placement.Save(&error));
        QVERIFY(error.contains(QStringLiteral("forms.ini")));
        // The failed save must leave the FIFO in place, not a regular file.
        QVERIFY(!QFileInfo(name).isFile());
    }
#endif
};

QTEST_GUILESS_MAIN(TestFormPlacement)
#include "tst_formplacement.moc"
