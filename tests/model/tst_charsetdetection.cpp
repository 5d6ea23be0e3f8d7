// Scripts without a byte-order mark that are not UTF-8: the configured code
// page when it reads them cleanly, else the one ICU is confident of; the
// user's choice when reopening;
// every one saves back byte for byte.
#include "InnoScript.h"
#include "TestData.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>
#include <QTemporaryDir>

namespace {

QByteArray ReadBytes(const QString &APath)
{
    QFile F(APath);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

QString Decoded(const QByteArray &ABytes, const QByteArray &ACodePage)
{
    QStringDecoder D(ACodePage.constData());
    return D.decode(ABytes);
}

QStringList Lines(const TInnoScript &AScript)
{
    QStringList lines;
    for (int i = 0; i < AScript.Script().Count(); ++i)
        lines << AScript.Script().Strings(i);
    return lines;
}

} // namespace

class TestCharsetDetection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Copy(const QString &APath)
    {
        const QString target = FDir.filePath(QFileInfo(APath).fileName());
        QFile::remove(target);
        if (!QFile::copy(APath, target))
            return {};
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = FDir.filePath(AName);
        QFile F(path);
        if (!F.open(QIODevice::WriteOnly) || F.write(ABytes) != ABytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(FDir.isValid()); }
    void init() { QVERIFY(TInnoScript::SetAnsiCodePage("GBK")); }

    // Default settings: every GBK, Shift_JIS and windows-1252 script reads as
    // its own code page and saves back byte for byte.
    void opensInItsCodePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<bool>("detected");
        const auto add = [](const QString &APath, const char *ACodePage, bool ADetected) {
            QTest::newRow(qPrintable(TestData::rowName(APath))) << APath << QByteArray(ACodePage) << ADetected;
        };
        add(TestData::fixture("scripts/gbk-crlf.iss"), "GBK", false);
        // Its bytes also read cleanly as GBK, and the configured code page comes
        // first: the user reopens it in Shift_JIS (see chosenCodePage).
        add(TestData::fixture("scripts/shift_jis-lf.iss"), "GBK", false);
        add(TestData::fixture("scripts/windows-1252-crlf.iss"), "windows-1252", true);
        const QString corpus = TestData::corpusDir();
        if (corpus.isEmpty())
            return;
        const struct
        {
            const char *File;
            const char *CodePage;
            bool Detected;
        } known[] = {
            {"realworld/sakura-editor__sakura__sakura.iss", "GBK", false},
            {"realworld/andykimpe__inno-download-plugin__ChineseSimplified.iss", "GBK", false},
            {"realworld/wangwenx190__installer__Code.iss", "GBK", false},
            {"realworld/clsid2__mpc-hc__vsfilter_setup.iss", "windows-1252", true},
        };
        for (const auto &k : known) {
            const QString path = QDir(corpus).filePath(QString::fromLatin1(k.File));
            if (QFileInfo::exists(path))
                add(path, k.CodePage, k.Detected);
        }
    }

    void opensInItsCodePage()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, codePage);
        QFETCH(bool, detected);
        const QString copy = Copy(path);
        QVERIFY(!copy.isEmpty());
        const QByteArray before = ReadBytes(copy);

        TInnoScript script;
        QString error;
        QVERIFY2(script.LoadFromFile(copy, &error), qPrintable(error));
        QCOMPARE(script.Encoding(), TInnoScript::TEncoding::Ansi);
        QCOMPARE(script.EncodingName(), QString::fromLatin1(codePage));
        QCOMPARE(script.CodePage().isEmpty(), !detected);
        QVERIFY(!script.CodePageChosen());
        QVERIFY(!script.DecodingLossy());
        QCOMPARE(Lines(script), TInnoScriptLines::SplitLines(Decoded(before, codePage)));

        QVERIFY2(script.Save(&error), qPrintable(error));
        QCOMPARE(ReadBytes(copy), before);
    }

    // A confident guess does not beat a configured code page that reads the bytes
    // cleanly: a Western user's windows-1252 reads a GBK script as windows-1252
    // (reopening in GBK is the user's choice), and saves it back byte for byte.
    void configuredCodePageBeatsConfidentGuess()
    {
        QVERIFY(TInnoScript::SetAnsiCodePage("windows-1252"));
        const QString copy = Copy(TestData::fixture("scripts/gbk-crlf.iss"));
        const QByteArray before = ReadBytes(copy);
        TInnoScript script;
        QVERIFY(script.LoadFromFile(copy));
        QCOMPARE(Lines(script), TInnoScriptLines::SplitLines(Decoded(before, "windows-1252")));
        QVERIFY(script.CodePage().isEmpty());
        QVERIFY(script.Save());
        QCOMPARE(ReadBytes(copy), before);
    }

    // Text that reads cleanly in the configured code page is read in it, whatever
    // the detector guesses ("café" in GBK looks like windows-1252 to it); an ASCII
    // script that gains such text is saved in the code page and opens as it was.
    void cleanTextReadsInConfiguredCodePage_data()
    {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("value");
        QTest::newRow("café in GBK") << QByteArray("GBK") << QStringLiteral("café");
        QTest::newRow("Müller résumé in GBK") << QByteArray("GBK") << QStringLiteral("Müller résumé");
        QTest::newRow("Grüße in windows-1250") << QByteArray("windows-1250") << QStringLiteral("Grüße");
    }

    void cleanTextReadsInConfiguredCodePage()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, value);
        QVERIFY(TInnoScript::SetAnsiCodePage(codePage));
        const QString path = Write(QStringLiteral("ascii.iss"), "[Setup]\r\nAppName=cafe\r\n");
        QVERIFY(!path.isEmpty());
        TInnoScript script;
        QVERIFY(script.LoadFromFile(path));
        script.Script().SetStrings(1, QStringLiteral("AppName=") + value);
        QString error;
        QVERIFY2(script.Save(&error), qPrintable(error));
        QStringEncoder E(codePage.constData());
        const QByteArray encoded = E.encode(value);
        const QByteArray written = ReadBytes(path);
        QCOMPARE(written, QByteArray("[Setup]\r\nAppName=") + encoded + QByteArray("\r\n"));

        QByteArray used = "unset";
        QCOMPARE(TInnoScript::DecodeText(written, nullptr, nullptr, &used), QStringLiteral("[Setup]\r\nAppName=") + value + QStringLiteral("\r\n"));
        QCOMPARE(used, QByteArray());
        TInnoScript reopened;
        QVERIFY(reopened.LoadFromFile(path));
        QCOMPARE(Lines(reopened), Lines(script));
        QCOMPARE(reopened.EncodingName(), QString::fromLatin1(codePage));
        // Saved again untouched: the same bytes.
        QVERIFY(reopened.Save());
        QCOMPARE(ReadBytes(path), written);
    }

    // A few non-ASCII bytes give no confident guess: the configured code page
    // reads them, as before the detection existed.
    void shortTextKeepsConfiguredCodePage_data()
    {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::newRow("GBK") << QByteArray("GBK") << QStringLiteral("[Setup]\r\nAppName=安装\r\n");
        QTest::newRow("Big5") << QByteArray("Big5") << QStringLiteral("[Setup]\r\nAppName=安裝\r\n");
    }

    void shortTextKeepsConfiguredCodePage()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QVERIFY(TInnoScript::SetAnsiCodePage(codePage));
        QStringEncoder E(codePage.constData());
        const QByteArray bytes = E.encode(text);
        TInnoScript::TEncoding encoding;
        QByteArray used;
        QCOMPARE(TInnoScript::DecodeText(bytes, &encoding, nullptr, &used), text);
        QCOMPARE(used, QByteArray());
    }

    // Reopening with a chosen code page: used even where the detection or
    // UTF-8 would have decided otherwise; a byte-order mark still decides.
    void chosenCodePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lossy");
        const QByteArray sjis = ReadBytes(TestData::fixture("scripts/shift_jis-lf.iss"));
        QTest::newRow("Shift_JIS as GBK") << sjis << QByteArray("GBK") << QStringLiteral("GBK")
                                          << Decoded(sjis, "GBK") << false;
        const QByteArray utf8 = QStringLiteral("; 中文\n").toUtf8();
        QTest::newRow("UTF-8 bytes as windows-1252")
            << utf8 << QByteArray("windows-1252") << QStringLiteral("windows-1252") << Decoded(utf8, "windows-1252") << false;
        const QByteArray gbk("; \xD6\xD0\xCE\xC4\n");
        QTest::newRow("GBK bytes as UTF-8") << gbk << QByteArray("UTF-8") << QStringLiteral("UTF-8")
                                            << QString::fromUtf8(gbk) << true;
        const QByteArray bom = QByteArray("\xEF\xBB\xBF") + utf8;
        QTest::newRow("BOM wins") << bom << QByteArray("GBK") << QStringLiteral("UTF-8 BOM")
                                  << QStringLiteral("; 中文\n") << false;
    }

    void chosenCodePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, chosen);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, lossy);
        const QString path = Write(QStringLiteral("chosen.iss"), bytes);
        QVERIFY(!path.isEmpty());
        TInnoScript script;
        QString error;
        QVERIFY2(script.LoadFromFileAs(path, chosen, &error), qPrintable(error));
        QCOMPARE(script.EncodingName(), name);
        QCOMPARE(script.DecodingLossy(), lossy);
        QCOMPARE(Lines(script), TInnoScriptLines::SplitLines(text));
        if (!lossy) {
            QVERIFY(script.Save(&error));
            QCOMPARE(ReadBytes(path), bytes);
        }
        // Loading again without a choice forgets it.
        QVERIFY(script.LoadFromFile(path));
        QVERIFY(!script.CodePageChosen());
    }
};

QTEST_GUILESS_MAIN(TestCharsetDetection)
#include "tst_charsetdetection.moc"
