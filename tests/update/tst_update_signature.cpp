// The signature check, the version response and the signing script.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "IniDocument.h"
#include "InnoPreferences.h"
#include "UpdateInfo.h"
#include "UpdateSignature.h"
#include "UpdateTestKeys.h"

// Each pair of slots runs as a data-driven test: QtTest calls the _data slot to build named rows,
// then the test slot once per row, with both slots sharing this object's temporary folder and
// signer.
class TestUpdateSignature : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verify_data();
    void verify();
    void publicKey_data();
    void publicKey();
    void signatureFields_data();
    void signatureFields();
    void versionResponse_data();
    void versionResponse();
    void versionRequestUrl_data();
    void versionRequestUrl();
    void publicKeySettingRoundTrip();
    void signingScript();

private:
    // Scratch folder for the installer, key and INI files; it and its contents are removed when
    // the test object is destroyed.
    QTemporaryDir FDir;
    // One signing key used by every row, so a signature made in a _data slot still verifies
    // against FSigner.PublicKey when the matching test slot runs.
    TTestSigner FSigner;
};

void TestUpdateSignature::verify_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("error"); // a part of the message; empty when the file verifies

    // The installer has 13 header bytes plus 100000 filler bytes; the tampered copy differs only
    // in byte 50000, so its size stays the same and only the digest or signature check can catch
    // it.
    const QByteArray installer = QByteArray("MZ installer ") + QByteArray(100000, '\x5a');
    QByteArray tampered = installer;
    tampered[50000] = 'y';
    // A second signer with its own key, for a signature that is well formed but made by the wrong
    // key.
    const TTestSigner other;
    QTest::newRow("signed by the publisher") << installer << TTestSigner::Sha256(installer) << FSigner.Sign(installer) << QString();
    QTest::newRow("empty file, signed") << QByteArray() << TTestSigner::Sha256({}) << FSigner.Sign({}) << QString();
    // The digest is compared without regard to letter case, so upper-case hex still passes.
    QTest::newRow("digest in capitals") << installer << TTestSigner::Sha256(installer).toUpper() << FSigner.Sign(installer) << QString();
    QTest::newRow("signed by another key") << installer << TTestSigner::Sha256(installer) << other.Sign(installer) << QStringLiteral("签名无效");
    // A matching digest proves nothing: whoever serves the file can write the digest too.
    QTest::newRow("signature of other bytes") << installer << TTestSigner::Sha256(installer) << FSigner.Sign(tampered) << QStringLiteral("签名无效");
    // The signature is still valid for the original bytes, so the failure must come from the
    // SHA-256 comparison, and its message has to name it.
    QTest::newRow("file changed after signing") << tampered << TTestSigner::Sha256(installer) << FSigner.Sign(installer) << QStringLiteral("SHA-256");
    // Only the first 4096 bytes are kept, which stands for an interrupted download; the digest
    // check rejects it before the signature matters.
    QTest::newRow("file cut short") << installer.left(4096) << TTestSigner::Sha256(installer) << FSigner.Sign(installer) << QStringLiteral("SHA-256");
    // Text that cannot be decoded as base64 is reported as a bad signature rather than causing a
    // crash or a pass.
    QTest::newRow("signature not base64") << installer << TTestSigner::Sha256(installer) << QStringLiteral("!!not base64!!") << QStringLiteral("签名无效");
}

void TestUpdateSignature::verify()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, sha256);
    QFETCH(QString, signature);
    QFETCH(QString, error);
    // Every row overwrites the same setup.exe, and Truncate drops any longer content left by an
    // earlier row.
    const QString name = FDir.filePath(QStringLiteral("setup.exe"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fileBytes);
    file.close();
    QString message;
    const bool ok = Update::verifyUpdateFile(name, sha256, signature, FSigner.PublicKey, &message);
    // The call succeeds exactly when the row expects no error text.
    QCOMPARE(ok, error.isEmpty());
    // An empty expected error is contained in any message, so for passing rows only the return
    // value is checked.
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TestUpdateSignature::publicKey_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<QString>("error");
    // A valid setting decodes to the 32-byte key and takes the place of any key built into the
    // program.
    QTest::newRow("setting replaces the built-in key") << FSigner.PublicKeyText() << 32 << QString();
    QTest::newRow("setting with blanks around it") << QStringLiteral("  ") + FSigner.PublicKeyText() + QStringLiteral(" ") << 32 << QString();
    QTest::newRow("setting not base64") << QStringLiteral("not a key!") << 0 << QStringLiteral("update_public_key");
    // Thirty-one bytes, one short of a key, encode as valid base64, so this row checks the length
    // rule on its own.
    QTest::newRow("setting too short") << QString::fromLatin1(QByteArray(31, 'k').toBase64()) << 0 << QStringLiteral("update_public_key");
    // This build is made without a publisher key: the user must be told how to get one.
    if (Update::builtInPublicKey().isEmpty())
        QTest::newRow("no setting, no built-in key") << QString() << 0 << QStringLiteral("update_public_key");
}

void TestUpdateSignature::publicKey()
{
    QFETCH(QString, setting);
    QFETCH(int, keySize);
    QFETCH(QString, error);
    QString message;
    const QByteArray key = Update::publicKeyFor(setting, &message);
    QCOMPARE(key.size(), keySize);
    // A failed key comes back empty, so its bytes are compared only when a key is expected.
    if (keySize)
        QCOMPARE(key, FSigner.PublicKey);
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TestUpdateSignature::signatureFields_data()
{
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("error");
    // The digest and signature of one short text serve all rows; this slot checks only their form,
    // not whether they match a file.
    const QString sha = TTestSigner::Sha256("x");
    const QString sig = FSigner.Sign("x");
    QTest::newRow("both present") << sha << sig << QString();
    QTest::newRow("no signature") << sha << QString() << QStringLiteral("签名");
    // Cutting the base64 to 40 characters leaves too few bytes for a signature, so the field is
    // refused before any verification.
    QTest::newRow("signature too short") << sha << sig.left(40) << QStringLiteral("签名");
    QTest::newRow("no digest") << QString() << sig << QStringLiteral("SHA-256");
    // Sixty-four characters is the right length for a hex SHA-256 digest, but the letter g is not
    // hex.
    QTest::newRow("digest not hex") << QString(64, u'g') << sig << QStringLiteral("SHA-256");
}

void TestUpdateSignature::signatureFields()
{
    QFETCH(QString, sha256);
    QFETCH(QString, signature);
    QFETCH(QString, error);
    QString message;
    QCOMPARE(Update::checkSignatureFields(sha256, signature, &message), error.isEmpty());
    QVERIFY2(message.contains(error), qPrintable(message));
}

void TestUpdateSignature::versionResponse_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    // The download fields shared by the rows; ab and cd are too short to verify, which shows that
    // parsing only copies them.
    const QByteArray tail = "url=https://example.org/Sarvel-setup.exe\r\nsha256=ab\r\nsignature=cd\r\n";
    // The current build passed to the parser is 40, and the build number alone decides; the
    // differing version text does not make the update newer.
    QTest::newRow("same build, other version text is up to date")
        << QByteArray("[Sarvel]\r\nbuild=40\r\nversion=9.9.9.0040\r\n" + tail) << 40 << QStringLiteral("9.9.9.0040") << QString();
    QTest::newRow("older build") << QByteArray("[Sarvel]\nbuild=39\nversion=1.0\n" + tail) << 39 << QStringLiteral("1.0") << QString();
    QTest::newRow("newer build") << QByteArray("[Sarvel]\nbuild=41\nversion=1.1.0.0041\n" + tail) << 41
                                 << QStringLiteral("1.1.0.0041") << QStringLiteral("https://example.org/Sarvel-setup.exe");
    QTest::newRow("newer build without url") << QByteArray("[Sarvel]\nbuild=41\nversion=1.1\n") << 41 << QStringLiteral("1.1") << QString();
    // Section and key names are matched without regard to letter case; no version key is given, so
    // Version stays empty.
    QTest::newRow("section name in other letter case") << QByteArray("[sarvel]\nBUILD=41\n" + tail) << 41 << QString()
                                                       << QStringLiteral("https://example.org/Sarvel-setup.exe");
    // Unparsable, empty or non-numeric replies all give build -1, which is below any real build,
    // so no update is offered.
    QTest::newRow("not INI text") << QByteArray("<html><body>502 Bad Gateway</body></html>") << -1 << QString() << QString();
    QTest::newRow("build not a number") << QByteArray("[Sarvel]\nbuild=latest\n" + tail) << -1 << QString() << QString();
    QTest::newRow("empty") << QByteArray() << -1 << QString() << QString();
}

void TestUpdateSignature::versionResponse()
{
    QFETCH(QByteArray, response);
    QFETCH(int, build);
    QFETCH(QString, version);
    QFETCH(QString, url);
    // The second argument is the running program's build; only a reply with a larger build keeps
    // its url and digest.
    const TUpdateInfo info = Update::parseVersionResponse(response, 40);
    QCOMPARE(info.Build, build);
    QCOMPARE(info.Version, version);
    QCOMPARE(info.Url.toString(), url);
    // The digest is kept exactly when the url is, so a download is never offered without the value
    // used to check it.
    QCOMPARE(info.Sha256.isEmpty(), url.isEmpty());
}

void TestUpdateSignature::versionRequestUrl_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("url"); // empty: refused
    QTest::newRow("site") << QStringLiteral("https://sarvel.example.org/")
                          << QStringLiteral("https://sarvel.example.org/download/version.php?version=1.2.3.0045");
    QTest::newRow("site without slash, in a folder") << QStringLiteral("https://example.org/sarvel")
                                                     << QStringLiteral("https://example.org/sarvel/download/version.php?version=1.2.3.0045");
    QTest::newRow("plain http is refused") << QStringLiteral("http://sarvel.example.org/") << QString();
    // An https scheme with an empty host is refused just like plain http.
    QTest::newRow("no host") << QStringLiteral("https:///download") << QString();
    QTest::newRow("not an address") << QStringLiteral("sarvel.example.org") << QString();
}

void TestUpdateSignature::versionRequestUrl()
{
    QFETCH(QString, site);
    QFETCH(QString, url);
    QString error;
    const QUrl request = Update::versionRequestUrl(site, QStringLiteral("1.2.3.0045"), &error);
    QCOMPARE(request.toString(), url);
    QCOMPARE(error.contains(QStringLiteral("https://")), url.isEmpty());
}

// The public key setting is written under the settings section with the name update_public_key and
// read back unchanged.
void TestUpdateSignature::publicKeySettingRoundTrip()
{
    TInnoPreferences saved;
    saved.SetUpdatePublicKey(FSigner.PublicKeyText());
    IniDocument ini;
    saved.SaveToIni(ini);
    QCOMPARE(ini.readString(QStringLiteral("settings"), QStringLiteral("update_public_key")), FSigner.PublicKeyText());
    TInnoPreferences loaded;
    loaded.LoadFromIni(ini);
    QCOMPARE(loaded.UpdatePublicKey(), FSigner.PublicKeyText());
    // Loading from an empty document clears a key left by an earlier load rather than keeping it.
    loaded.LoadFromIni(IniDocument());
    QVERIFY(loaded.UpdatePublicKey().isEmpty());
}

// The publisher's script signs what the program accepts, and the program
// refuses the same INI for other bytes.
void TestUpdateSignature::signingScript()
{
    // The script calls the openssl command, so the test fails with advice instead of misreading
    // the script's exit codes.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(),
             "the signing script needs the openssl command (installed by scripts/setup.sh)");
    const QString script = QStringLiteral(SARVEL_SOURCE_DIR "/scripts/sign-release.sh");
    const QString key = FDir.filePath(QStringLiteral("publisher.pem"));
    const QString release = FDir.filePath(QStringLiteral("Sarvel-1.1.0.0041.deb"));
    const QString iniFile = FDir.filePath(QStringLiteral("version.ini"));
    const QByteArray bytes = QByteArray("!<arch>\n") + QByteArray(70000, '\x01');
    QFile out(release);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    // Runs the script with bash, waits at most 60 seconds, and returns -1 on a timeout so that it
    // cannot be taken for one of the script's exit codes.
    auto run = [&script](const QStringList &AArguments, QByteArray *AOutput = nullptr) {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{script} + AArguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (AOutput)
            *AOutput = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray publicKey;
    // Creating a key prints the public key on standard output; it is saved here to check the
    // signature further down.
    QCOMPARE(run({QStringLiteral("--new-key"), key}, &publicKey), 0);
    // The private key file must not be readable by the group or by other users.
    QCOMPARE(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    QCOMPARE(run({QStringLiteral("--new-key"), key}), 1); // an existing key is never replaced
    // No output file is given; the script must refuse the http url with exit code 1 before writing
    // anything.
    QCOMPARE(run({QStringLiteral("--key"), key, QStringLiteral("--build"), QStringLiteral("41"), QStringLiteral("--version"),
                  QStringLiteral("1.1.0.0041"), QStringLiteral("--url"), QStringLiteral("http://example.org/a.deb"), release}),
             1); // plain http refused

    QCOMPARE(run({QStringLiteral("--key"), key, QStringLiteral("--build"), QStringLiteral("41"), QStringLiteral("--version"),
                  QStringLiteral("1.1.0.0041"), QStringLiteral("--url"), QStringLiteral("https://example.org/a.deb"),
                  QStringLiteral("--output"), iniFile, release}),
             0);
    QFile ini(iniFile);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The script's INI is parsed as the program would parse a server reply, with build 40 running,
    // so build 41 is offered.
    const TUpdateInfo info = Update::parseVersionResponse(ini.readAll(), 40);
    QCOMPARE(info.Build, 41);
    QCOMPARE(info.Version, QStringLiteral("1.1.0.0041"));
    QCOMPARE(info.Url, QUrl(QStringLiteral("https://example.org/a.deb")));

    QString error;
    // Trimming removes the newline from the script's output before the text is treated as the
    // update_public_key setting.
    const QByteArray keyBytes = Update::publicKeyFor(QString::fromLatin1(publicKey.trimmed()), &error);
    QVERIFY2(!keyBytes.isEmpty(), qPrintable(error));
    QVERIFY2(Update::verifyUpdateFile(release, info.Sha256, info.Signature, keyBytes, &error), qPrintable(error));
    // The same INI and file checked against the test signer's key must fail, so success above came
    // from the script's key.
    QVERIFY(!Update::verifyUpdateFile(release, info.Sha256, info.Signature, FSigner.PublicKey, &error));
}

// Builds a main function that needs no GUI and runs every private slot of the test class.
QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_update_signature.moc"
