// The highlighter colour files go through the same INI engine as settings.ini,
// so one export file can hold both without one corrupting the other.
#include "CommaText.h"
#include "HighlighterScheme.h"
#include "IniDocument.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using TKind = THighlighterScheme::TKind;

class TestHighlighterFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both schemes beside settings keys holding a Windows path and a comma list:
    // every value reads back exactly.
    void exportFileKeepsPathsAndLists()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("export.ini"));
        // Each scheme starts from its defaults with one field changed in a few elements. A field
        // lost or altered on the way through the file therefore breaks the equality checks below.
        THighlighterScheme inno = THighlighterScheme::Defaults(TKind::InnoScript);
        inno.Element(QStringLiteral("Section"))->Foreground = QColor(QStringLiteral("#123456"));
        inno.Element(QStringLiteral("Comment"))->Underline = true;
        THighlighterScheme pas = THighlighterScheme::Defaults(TKind::Pascal);
        pas.Element(QStringLiteral("Key"))->Italic = true;
        // A value with backslashes, blanks and parentheses that ends in a backslash must come back
        // unchanged, with no escaping added.
        const QString compilerDir = QStringLiteral("C:\\Program Files (x86)\\Inno Setup 5\\");
        // CommaText quotes the item that holds blanks and quotes, so the stored line mixes a
        // quoted item with a plain one.
        const QStringList tools{QStringLiteral("ms=signtool sign /f \"C:\\a b.pfx\" $f"), QStringLiteral("plain=x.exe")};
        {
            // The writer lives in its own block, so the IniDocument below starts empty and
            // everything it returns comes from the file on disk.
            IniDocument ini;
            ini.writeString(QStringLiteral("settings"), QStringLiteral("compiler_dir"), compilerDir);
            ini.writeString(QStringLiteral("SignTool"), QStringLiteral("settings"), CommaText(tools));
            // Both schemes go into one document, kept apart only by their prefix argument, and the
            // settings sections must survive beside them.
            inno.SaveToIni(ini, QStringLiteral("HighlightInno."));
            pas.SaveToIni(ini, QStringLiteral("HighlightPas."));
            QVERIFY(ini.saveToFile(name));
        }
        IniDocument ini;
        QVERIFY(ini.loadFromFile(name));
        QCOMPARE(ini.readString(QStringLiteral("settings"), QStringLiteral("compiler_dir")), compilerDir);
        QCOMPARE(SetCommaText(ini.readString(QStringLiteral("SignTool"), QStringLiteral("settings"))), tools);
        THighlighterScheme innoBack = THighlighterScheme::Defaults(TKind::InnoScript);
        THighlighterScheme pasBack = THighlighterScheme::Defaults(TKind::Pascal);
        innoBack.LoadFromIni(ini, QStringLiteral("HighlightInno."));
        pasBack.LoadFromIni(ini, QStringLiteral("HighlightPas."));
        // Comparing whole schemes relies on THighlighterScheme's operator==.
        QCOMPARE(innoBack, inno);
        QCOMPARE(pasBack, pas);
    }

    // Files written by earlier versions (true/false, values possibly quoted) still load.
    void olderFilesStillLoad()
    {
        QTemporaryDir dir;
        const QString name = THighlighterScheme::FilePath(dir.path(), TKind::Pascal);
        // The older text spells booleans as words and quotes one colour. The checks below need
        // each of these read as the value it names.
        writeFile(name, "[Comment]\nBold=true\nForeground=#ff0000\nItalic=false\n\n"
                        "[Key]\nForeground=\"#00ff00\"\nUnderline=true\n");
        THighlighterScheme scheme = THighlighterScheme::Defaults(TKind::Pascal);
        QString error;
        QVERIFY2(scheme.LoadFromFile(name, &error), qPrintable(error));
        QCOMPARE(scheme.Element(QStringLiteral("Comment"))->Foreground, QColor(QStringLiteral("#ff0000")));
        QVERIFY(scheme.Element(QStringLiteral("Comment"))->Bold);
        QVERIFY(!scheme.Element(QStringLiteral("Comment"))->Italic);
        QCOMPARE(scheme.Element(QStringLiteral("Key"))->Foreground, QColor(QStringLiteral("#00ff00")));
        QVERIFY(scheme.Element(QStringLiteral("Key"))->Underline);

        // Saved again, then read: the same scheme.
        QVERIFY(scheme.SaveToFile(name, &error));
        // The scheme was just rewritten in the current format. A fresh defaults scheme loaded from
        // that file must equal the one loaded from the older text.
        THighlighterScheme back = THighlighterScheme::Defaults(TKind::Pascal);
        QVERIFY(back.LoadFromFile(name));
        QCOMPARE(back, scheme);
    }

#ifdef Q_OS_UNIX
    void fifoIsNeitherReadNorReplaced()
    {
        QTemporaryDir dir;
        const QString name = THighlighterScheme::FilePath(dir.path(), TKind::InnoScript);
        QVERIFY(makeFifo(name));
        THighlighterScheme scheme = THighlighterScheme::Defaults(TKind::InnoScript);
        QString error;
        // With a FIFO at the path, the load fails with an error naming the file, and the scheme
        // keeps its defaults rather than being partly changed.
        QVERIFY(!scheme.LoadFromFile(name, &error));
        QVERIFY(error.contains(THighlighterScheme::FileName(TKind::InnoScript)));
        QCOMPARE(scheme, THighlighterScheme::Defaults(TKind::InnoScript));
        error.clear();
        // Saving must also fail instead of replacing the FIFO with a regular file.
        QVERIFY(!scheme.SaveToFile(name, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo(name).isFile());
    }
#endif
};

QTEST_MAIN(TestHighlighterFiles)
#include "tst_highlighterfiles.moc"
