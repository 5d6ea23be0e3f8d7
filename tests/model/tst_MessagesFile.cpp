/*
 * Tests TInnoIniFile reading compiler messages files and looking up their texts. Each data row
 * holds the raw bytes of a small messages file and the SetupAppTitle text it must decode to.
 * Before loading, the scripts' ANSI code page is set to GBK, so a decoder that used it would give
 * a different text. Other slots cover the turning of %n into line breaks, lookup without case
 * inside [Messages] only, key order, the error for a missing file, and the installed default file
 * when it exists.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "InnoIniFile.h"
#include "InnoScript.h"

// Compiler messages files (.isl) are read in their own encoding, never in the
// ANSI code page of scripts.
class TestMessagesFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesInItsOwnEncoding_data();
    void decodesInItsOwnEncoding();
    void lineBreaksAndKeyOrder();
    void missingFileSaysWhich();
    void installedDefaultIsl();
};

void TestMessagesFile::decodesInItsOwnEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Shared opening with CRLF line ends; rows append their own options and [Messages] section.
    const QByteArray head = "[LangOptions]\r\nLanguageName=Test\r\n";
    // "éc" is also a valid GBK pair: read in the scripts' code page it turns silently
    // into a Chinese character.
    QTest::newRow("windows-1252, code page 0")
        << head + "LanguageCodePage=0\r\n[Messages]\r\nSetupAppTitle=S\xE9" "curit\xE9\r\n" << QStringLiteral("Sécurité");
    // With no [LangOptions] at all, the row name calls for the same windows-1252 reading as code
    // page 0.
    QTest::newRow("windows-1252, no LangOptions") << QByteArray("[Messages]\r\nSetupAppTitle=Caf\xE9s\r\n")
                                                  << QStringLiteral("Cafés");
    // An explicit LanguageCodePage picks the code page used to decode the messages.
    QTest::newRow("code page 1251") << head + "LanguageCodePage=1251\r\n[Messages]\r\nSetupAppTitle=\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0\r\n"
                                    << QStringLiteral("Установка");
    // A leading BOM marks UTF-8 and must not end up inside the first key or value.
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + head + "[Messages]\r\nSetupAppTitle=S\xC3\xA9" "curit\xC3\xA9\r\n"
                                    << QStringLiteral("Sécurité");
    // UTF-8 without a BOM must be recognised from the bytes alone.
    QTest::newRow("UTF-8 without BOM") << head + "[Messages]\r\nSetupAppTitle=\xE5\xAE\x89\xE8\xA3\x85\r\n"
                                       << QStringLiteral("安装");
}

void TestMessagesFile::decodesInItsOwnEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The scripts' code page stays GBK: the messages file must not depend on it.
    QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.isl"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TInnoIniFile ini;
    QVERIFY(ini.LoadMessagesFile(path));
    QCOMPARE(ini.MessageText(QStringLiteral("SetupAppTitle")), expected);
}

void TestMessagesFile::lineBreaksAndKeyOrder()
{
    TInnoIniFile ini;
    // BeveledLabel has an empty value but still counts as a key.
    ini.SetText(QStringLiteral("[Messages]\nWelcomeLabel2=This will install.%n%nGo.\nBeveledLabel=\nAbout=x\n"
                               "[CustomMessages]\nNameAndVersion=%1 %2\n"));
    // Lookup ignores case, and each %n becomes "\r\n".
    QCOMPARE(ini.MessageText(QStringLiteral("welcomelabel2")), QStringLiteral("This will install.\r\n\r\nGo."));
    // NameAndVersion exists only in [CustomMessages], and MessageText reads [Messages] only, so
    // the result is empty.
    QCOMPARE(ini.MessageText(QStringLiteral("NameAndVersion")), QString());
    // The section name matches without case, and keys come back in file order.
    QCOMPARE(ini.KeyNames(QStringLiteral("messages")),
             (QStringList{QStringLiteral("WelcomeLabel2"), QStringLiteral("BeveledLabel"), QStringLiteral("About")}));
}

void TestMessagesFile::missingFileSaysWhich()
{
    QTemporaryDir dir;
    TInnoIniFile ini;
    ini.SetText(QStringLiteral("[Messages]\nA=1\n"));
    QString error;
    // The failure fills the optional error text, which must name the missing file.
    QVERIFY(!ini.LoadMessagesFile(dir.filePath(QStringLiteral("none.isl")), &error));
    QVERIFY2(error.contains(QStringLiteral("none.isl")), qPrintable(error));
    QVERIFY(ini.Sections().isEmpty());   // nothing of an earlier file lingers
}

void TestMessagesFile::installedDefaultIsl()
{
    // SARVEL_SOURCE_DIR comes from the build; the file exists only when the package has been
    // installed there.
    const QString path = QStringLiteral(SARVEL_SOURCE_DIR "/third_party/innosetup/node_modules/innosetup/bin/Default.isl");
    if (!QFile::exists(path))
        QSKIP("the Inno Setup package is not installed");
    TInnoIniFile ini;
    QVERIFY(ini.LoadMessagesFile(path));
    QCOMPARE(ini.ReadString(QStringLiteral("LangOptions"), QStringLiteral("LanguageName")), QStringLiteral("English"));
    const QStringList ids = ini.KeyNames(QStringLiteral("Messages"));
    // On failure, the message shows the number of ids actually found.
    QVERIFY2(ids.size() > 100, qPrintable(QString::number(ids.size())));
    QVERIFY(ids.contains(QStringLiteral("SetupAppTitle")));
    // The English default title is "Setup".
    QCOMPARE(ini.MessageText(QStringLiteral("SetupAppTitle")), QStringLiteral("Setup"));
    // The welcome text holds %n markers, so converting them must have produced CRLF pairs.
    QVERIFY(ini.MessageText(QStringLiteral("WelcomeLabel2")).contains(QStringLiteral("\r\n")));
    // The BOM is not part of the first line, and nothing was decoded with loss.
    for (const TInnoIniFile::TSection &s : ini.Sections())
        for (const auto &v : s.Values)
            QVERIFY2(!v.second.contains(QChar::ReplacementCharacter), qPrintable(v.first));
}

QTEST_GUILESS_MAIN(TestMessagesFile)
#include "tst_MessagesFile.moc"
