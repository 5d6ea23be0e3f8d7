// Loading and saving: byte-order marks, UTF-8 without BOM, the ANSI code
// page, lossy decoding, line breaks, atomic saves and the document state.
#include "InnoScript.h"

#include "FileReplace.h"

#include <QtTest>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Registering TEncoding as a metatype lets it serve as a QTest column type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(TInnoScript::TEncoding)

namespace {

// Returns true only when the file opens and every byte is written; a short write counts as
// failure.
bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile F(APath);
    return F.open(QIODevice::WriteOnly) && F.write(ABytes) == ABytes.size();
}

// On failure it returns a marker instead of empty bytes, so a missing file cannot pass as a match
// for an expected empty content, as in the "empty" row.
QByteArray ReadFile(const QString &APath)
{
    QFile F(APath);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<unreadable>");
}

// Builds UTF-16 with a byte-order mark: FF FE for little-endian, FE FF for big-endian, then each
// 16-bit code unit in that byte order; "A" (0x0041) becomes 41 00 in little-endian.
QByteArray Utf16(const QString &AText, bool ALittle)
{
    // A character outside the BMP is already two QChars (a surrogate pair), so the loop writes
    // both units with no special case.
    QByteArray B = ALittle ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar C : AText) {
        // The low and high bytes of each unit are split out first, then written in the order
        // chosen for the endianness.
        const char Lo = char(C.unicode() & 0xFF), Hi = char(C.unicode() >> 8);
        B.append(ALittle ? Lo : Hi);
        B.append(ALittle ? Hi : Lo);
    }
    return B;
}

// The GBK bytes this text produces are the ones written out in the "gbk", "ansi stays ansi" and
// new-document expectations.
const QString KChinese = QStringLiteral("安装程序");

} // namespace

// All slots share FDir, and each row names its own file; the ANSI code page is process-wide, so
// any test that changes it sets it back to GBK.
class TestEncoding : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

private Q_SLOTS:
    // GBK is the ANSI code page that the expected bytes below assume.
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // Set once here; the tests that switch code pages end by setting GBK again.
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
    }

    // Columns: the file bytes, the text expected after loading, the detected encoding, whether
    // decoding lost data, and the bytes expected after saving.
    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TInnoScript::TEncoding>("encoding");
        QTest::addColumn<bool>("lossy");
        QTest::addColumn<QByteArray>("saved");   // empty: the input bytes
        const QString Text = "[Setup]\r\nAppName=" + KChinese + "\r\n";
        // Pure ASCII with no mark is reported as Ansi, not as UTF-8.
        QTest::newRow("ascii") << QByteArray("[Setup]\r\nA=1\r\n") << "[Setup]\r\nA=1\r\n"
                               << TInnoScript::TEncoding::Ansi << false << QByteArray();
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + Text.toUtf8() << Text
                                   << TInnoScript::TEncoding::Utf8Bom << false << QByteArray();
        QTest::newRow("utf-8 bom, ascii only") << QByteArray("\xEF\xBB\xBF[Setup]\r\n") << "[Setup]\r\n"
                                               << TInnoScript::TEncoding::Utf8Bom << false << QByteArray();
        // Valid UTF-8 with no mark is read as Utf8 and saved back with no mark added.
        QTest::newRow("utf-8 without bom") << Text.toUtf8() << Text << TInnoScript::TEncoding::Utf8 << false
                                           << QByteArray();
        QTest::newRow("utf-16 le") << Utf16(Text, true) << Text << TInnoScript::TEncoding::Utf16LE << false
                                   << QByteArray();
        QTest::newRow("utf-16 be") << Utf16(Text, false) << Text << TInnoScript::TEncoding::Utf16BE << false
                                   << QByteArray();
        // These bytes decode cleanly in the configured GBK, so the result is Ansi and the text
        // matches the UTF-8 rows.
        QTest::newRow("gbk") << QByteArray("[Setup]\r\nAppName=\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2\r\n") << Text
                             << TInnoScript::TEncoding::Ansi << false << QByteArray();
        // Invalid UTF-8 behind a UTF-8 mark: marked lossy, saved as UTF-8.
        QTest::newRow("lossy") << QByteArray("\xEF\xBB\xBF" "A=\xFF\r\n") << QString("A=\uFFFD\r\n")
                               << TInnoScript::TEncoding::Utf8Bom << true
                               << QByteArray("\xEF\xBB\xBF" "A=\xEF\xBF\xBD\r\n");
        // Neither UTF-8 nor GBK: read as windows-1252, which keeps every byte.
        QTest::newRow("western") << QByteArray("A=\xA9 x\r\n") << QString("A=\u00A9 x\r\n")
                                 << TInnoScript::TEncoding::Ansi << false << QByteArray();
        // A trailing GBK lead byte with nothing after it is not read as GBK; each byte becomes its
        // own character, it is not lossy, and saving writes the three bytes again.
        QTest::newRow("gbk cut off at the end") << QByteArray("A=\x81") << QString("A=\u0081")
                                                << TInnoScript::TEncoding::Ansi << false << QByteArray();
        // A multibyte UTF-8 sequence cut short at the end rules out UTF-8; each of the three bytes
        // comes back as its own character, still Ansi, and the save reproduces them.
        QTest::newRow("utf-8 cut off at the end") << QByteArray("A=\xE5\xAE\xE5") << QString("A=\u00E5\u00AE\u00E5")
                                                  << TInnoScript::TEncoding::Ansi << false << QByteArray();
        QTest::newRow("utf-16 odd length") << Utf16("AB", true).left(5) << QString("A\uFFFD")
                                           << TInnoScript::TEncoding::Utf16LE << true << Utf16("A\uFFFD", true);
        // Every line is written with the style of the first line break.
        QTest::newRow("mixed line breaks") << QByteArray("a\rb\nc\r\nd\n\re") << "a\r\nb\r\nc\r\nd\r\n\r\ne"
                                           << TInnoScript::TEncoding::Ansi << false
                                           << QByteArray("a\rb\rc\rd\r\re");
        // The first break is LF, so the CR LF after "b" is written back as LF.
        QTest::newRow("lf") << QByteArray("a\nb\r\nc\n") << "a\r\nb\r\nc\r\n" << TInnoScript::TEncoding::Ansi
                            << false << QByteArray("a\nb\nc\n");
        // With no break after the last line, none is added on save.
        QTest::newRow("cr, no final break") << QByteArray("a\rb") << "a\r\nb" << TInnoScript::TEncoding::Ansi
                                            << false << QByteArray();
        QTest::newRow("utf-16 lf") << Utf16("[Setup]\n" + KChinese + "\n", true) << "[Setup]\r\n" + KChinese + "\r\n"
                                   << TInnoScript::TEncoding::Utf16LE << false << QByteArray();
        QTest::newRow("utf-8 lf") << ("[Setup]\n" + KChinese + "\n").toUtf8() << "[Setup]\r\n" + KChinese + "\r\n"
                                  << TInnoScript::TEncoding::Utf8 << false << QByteArray();
        QTest::newRow("no final break") << QByteArray("a\r\nb") << "a\r\nb" << TInnoScript::TEncoding::Ansi
                                        << false << QByteArray();
        // An empty file loads as Ansi with empty text and saves back as zero bytes.
        QTest::newRow("empty") << QByteArray() << "" << TInnoScript::TEncoding::Ansi << false << QByteArray();
    }

    // Each row is written to its own file, loaded, checked, saved and compared with the expected
    // bytes.
    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TInnoScript::TEncoding, encoding);
        QFETCH(bool, lossy);
        QFETCH(QByteArray, saved);
        // The file name comes from the row tag with spaces replaced, so rows never share a file.
        const QString Path = FDir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".iss");
        QVERIFY(WriteFile(Path, bytes));
        TInnoScript S;
        QString Error;
        QVERIFY2(S.LoadFromFile(Path, &Error), qPrintable(Error));
        // Right after a load Changed() reports true; only the Save below clears it.
        QVERIFY(S.Changed());
        const QString Loaded = S.Script().Text();
        // Script().Text() ends the last line with CR LF even when the file did not, so two
        // characters are cut when the expected text has no final break; "a\rb" loads as
        // "a\r\nb\r\n" and is compared as "a\r\nb".
        const bool EndsWithBreak = text.isEmpty() || text.endsWith("\r\n");
        QCOMPARE(EndsWithBreak ? Loaded : Loaded.chopped(2), text);
        QCOMPARE(S.Encoding(), encoding);
        QCOMPARE(S.DecodingLossy(), lossy);
        // Filename is stored as an absolute path, and BaseDir is the folder that holds it.
        QCOMPARE(S.Filename(), QFileInfo(Path).absoluteFilePath());
        QCOMPARE(S.BaseDir(), FDir.path());
        QVERIFY(!S.ModifiedSinceLoad());

        QVERIFY2(S.Save(&Error), qPrintable(Error));
        QVERIFY(!S.Changed());
        // An empty saved column stands for the input bytes, meaning the file round-trips
        // unchanged.
        QCOMPARE(ReadFile(Path), saved.isEmpty() ? bytes : saved);
    }

    // Each row loads bytes, appends one line, saves, and checks only the start of the file; that
    // start shows which encoding and which line break the save chose.
    void saveChoosesEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QByteArray>("prefix");
        // The added text fits GBK, so the file stays ANSI; only the first two bytes of the added
        // text are checked.
        QTest::newRow("ansi stays ansi") << QByteArray("A=1\r\n") << KChinese << QByteArray("A=1\r\n\xB0\xB2");
        QTest::newRow("ansi to utf-8 bom") << QByteArray("A=1\r\n") << QStringLiteral("😀")
                                           << QByteArray("\xEF\xBB\xBF" "A=1\r\n\xF0\x9F\x98\x80");
        // Appending to a UTF-16 file keeps UTF-16 with the same mark.
        QTest::newRow("utf-16 stays utf-16") << Utf16("A\r\n", true) << "B" << Utf16("A\r\nB", true);
        // The file uses LF, so the appended line and its closing break are written with LF.
        QTest::newRow("lf ansi") << QByteArray("A=1\n") << KChinese << QByteArray("A=1\n\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2\n");
        QTest::newRow("lf to utf-8 bom") << QByteArray("A=1\n") << QStringLiteral("😀")
                                         << QByteArray("\xEF\xBB\xBF" "A=1\n\xF0\x9F\x98\x80\n");
        QTest::newRow("cr") << QByteArray("A=1\r") << "B" << QByteArray("A=1\rB\r");
        // A UTF-8 file with no mark stays without one after the edit.
        QTest::newRow("utf-8 stays without bom") << KChinese.toUtf8() + "\r\n" << "x"
                                                 << KChinese.toUtf8() + "\r\nx";
    }

    // The failure message prints the saved bytes in hex, so a wrong start can be seen.
    void saveChoosesEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, added);
        QFETCH(QByteArray, prefix);
        const QString Path = FDir.filePath("choose.iss");
        QVERIFY(WriteFile(Path, bytes));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        S.Script().Append(added);
        QVERIFY(S.Save());
        const QByteArray Saved = ReadFile(Path);
        QVERIFY2(Saved.startsWith(prefix), Saved.toHex().constData());
    }

    // A document that never had a file is saved in the ANSI code page when its text fits, with CR
    // LF breaks and a closing break added; saving also sets Filename and the file time.
    void newDocumentSavesAnsiOrUtf8()
    {
        TInnoScript S;
        S.SetText("[Setup]\nAppName=" + KChinese);
        const QString Path = FDir.filePath("new.iss");
        QVERIFY(S.SaveToFile(Path));
        // "\n" from SetText is written as CR LF, and a final CR LF is added.
        QCOMPARE(ReadFile(Path), QByteArray("[Setup]\r\nAppName=\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2\r\n"));
        QCOMPARE(S.Filename(), QFileInfo(Path).absoluteFilePath());
        // A successful SaveToFile records the file's time, which ModifiedSinceLoad compares
        // against later.
        QVERIFY(S.FileDateTime().isValid());

        // Another ANSI code page changes the choice.
        QVERIFY(TInnoScript::SetAnsiCodePage("windows-1252"));
        // Under windows-1252 the Chinese text has no ANSI form, so the save falls to UTF-8 with a
        // mark.
        TInnoScript T;
        T.SetText("AppName=" + KChinese);
        QVERIFY(T.SaveToFile(Path));
        QVERIFY(ReadFile(Path).startsWith("\xEF\xBB\xBF"));
        // Text whose code-page bytes would begin like a byte-order mark
        // ("\xFF\xFE" is "ÿþ" in windows-1252) must not come back as UTF-16.
        TInnoScript U;
        U.SetText(QStringLiteral("ÿþ[Setup]\nAppName=x"));
        QVERIFY(U.SaveToFile(Path));
        QVERIFY(ReadFile(Path).startsWith("\xEF\xBB\xBF"));
        // Loading it back must give the same text, with the mark removed and "ÿþ" kept as text.
        TInnoScript V;
        QVERIFY(V.LoadFromFile(Path));
        QCOMPARE(V.Script().Text(), U.Script().Text());
        // The same for a UTF-8 file without a mark whose text begins with U+FEFF
        // (after the blanks before it were trimmed away).
        QFile W(Path);
        QVERIFY(W.open(QIODevice::WriteOnly));
        W.write("\x1A\xEF\xBB\xBFx=\xC3\xA9\r\n");
        W.close();
        TInnoScript X;
        QVERIFY(X.LoadFromFile(Path));
        // TrimText removes the leading \x1A, which leaves U+FEFF as the first character.
        X.Script().TrimText();
        const QString Trimmed = X.Script().Text();
        // This confirms the text itself now starts with U+FEFF before the save.
        QVERIFY(Trimmed.startsWith(QChar(0xFEFF)));
        QVERIFY(X.SaveToFile(Path));
        TInnoScript Y;
        QVERIFY(Y.LoadFromFile(Path));
        QCOMPARE(Y.Script().Text(), Trimmed);
        // A rejected name leaves the earlier setting, windows-1252, in force.
        QVERIFY(!TInnoScript::SetAnsiCodePage("no-such-codepage"));
        QCOMPARE(TInnoScript::AnsiCodePage(), QByteArray("windows-1252"));
        // GBK is set again because the setting is static and later tests rely on it.
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
    }

    // Accepted names are single- and double-byte code pages; UTF encodings, ISO-2022-JP, IBM037,
    // unknown names and the empty name are rejected.
    void ansiCodePageAccepted_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("accepted");
        for (const char *Name : {"GBK", "GB18030", "Shift_JIS", "windows-1252", "windows-1251", "windows-1250",
                                 "ISO-8859-1", "ISO-8859-15", "Big5", "EUC-KR", "EUC-JP", "US-ASCII"})
            QTest::newRow(Name) << QByteArray(Name) << true;
        for (const char *Name : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32", "UTF-32LE", "UTF-7",
                                 "ISO-2022-JP", "IBM037", "no-such-codepage", ""})
            QTest::newRow(*Name ? Name : "empty") << QByteArray(Name) << false;
    }

    // Each row starts from GBK, so a rejected name can be checked to leave GBK in place.
    void ansiCodePageAccepted()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, accepted);
        // A known starting value makes the AnsiCodePage() check below meaningful when the name is
        // refused.
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
        QCOMPARE(TInnoScript::SetAnsiCodePage(name), accepted);
        QCOMPARE(TInnoScript::AnsiCodePage(), accepted ? name : QByteArray("GBK"));
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
    }

    // Include files are saved through this: one style for every break.
    void normalizeLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("crlf");
        QTest::addColumn<QString>("lf");
        QTest::addColumn<QString>("cr");
        QTest::newRow("mixed") << "a\rb\nc\r\nd" << "a\r\nb\r\nc\r\nd" << "a\nb\nc\nd" << "a\rb\rc\rd";
        QTest::newRow("final break, empty line") << "a\n\n" << "a\r\n\r\n" << "a\n\n" << "a\r\r";
        // LF followed by CR is two breaks, not a reversed CR LF; "a\n\rb" has an empty line
        // between a and b.
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << "a\r\n\r\nb" << "a\n\nb" << "a\r\rb";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void normalizeLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, crlf);
        QFETCH(QString, lf);
        QFETCH(QString, cr);
        QCOMPARE(TInnoScript::NormalizeLineBreaks(text, TInnoScript::TLineBreak::CrLf), crlf);
        QCOMPARE(TInnoScript::NormalizeLineBreaks(text, TInnoScript::TLineBreak::Lf), lf);
        QCOMPARE(TInnoScript::NormalizeLineBreaks(text, TInnoScript::TLineBreak::Cr), cr);
        // Text already normalised to LF is detected as Lf, while empty text gives the CrLf
        // default.
        QCOMPARE(TInnoScript::DetectLineBreak(lf), text.isEmpty() ? TInnoScript::TLineBreak::CrLf
                                                                  : TInnoScript::TLineBreak::Lf);
    }

    // The loaded file used LF, yet New() resets the style, so the new text is written with CR LF.
    void newDocumentWritesCrLf()
    {
        const QString Path = FDir.filePath("lf.iss");
        QVERIFY(WriteFile(Path, "a\nb\n"));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        QCOMPARE(S.LineBreak(), TInnoScript::TLineBreak::Lf);
        // New() clears the state that came from the file, the line break among it.
        S.New();
        S.SetText("x\ny");
        QVERIFY(S.SaveToFile(Path));
        QCOMPARE(ReadFile(Path), QByteArray("x\r\ny\r\n"));
    }

    // A failed load leaves everything as it was: the text, the cleared changed flag, the empty
    // Filename and the BaseDir.
    void failedLoadKeepsDocument()
    {
        TInnoScript S;
        S.SetText("[Setup]\nA=1");
        S.SetChanged(false);
        const QString Base = S.BaseDir();
        QString Error;
        QVERIFY(!S.LoadFromFile(FDir.filePath("missing.iss"), &Error));
        QVERIFY(Error.contains("missing.iss"));
        const QString Binary = FDir.filePath("binary.iss");
        // The length 6 is given explicitly because the bytes contain NULs, which would end a plain
        // literal early.
        QVERIFY(WriteFile(Binary, QByteArray("MZ\0\0\x01\x02", 6)));
        QVERIFY(!S.LoadFromFile(Binary, &Error));
        QVERIFY(!Error.isEmpty());
        QCOMPARE(S.Script().Text(), QString("[Setup]\r\nA=1\r\n"));
        QVERIFY(!S.Changed());
        // Filename stays empty because the document was filled by SetText and both loads failed.
        QVERIFY(S.Filename().isEmpty());
        QCOMPARE(S.BaseDir(), Base);
    }

    // A file holding U+0000 / a NUL byte is refused, whatever its encoding:
    // the editor cannot hold the character, so a save would cut the text.
    void notTextRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // U+0000 is placed between "A" and "B", so each encoded row carries it in the middle of a
        // line.
        const QString Text = QStringLiteral("[Setup]\r\nAppName=A") + QChar(0) + "B\r\nAppVersion=1\r\n";
        QTest::newRow("8-bit") << Text.toLatin1();
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
        QTest::newRow("utf-16 le") << Utf16(Text, true);
        QTest::newRow("utf-16 be") << Utf16(Text, false);
        // The NUL sits after 200000 plain bytes, so a check that looked only at the start of the
        // file would miss it.
        QTest::newRow("nul after the first block") << QByteArray(200000, 'a') + QByteArray(1, '\0');
    }

    void notTextRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString Path = FDir.filePath("nul.iss");
        QVERIFY(WriteFile(Path, bytes));
        TInnoScript S;
        S.SetText("[Setup]\nA=1");
        QString Error;
        QVERIFY(!S.LoadFromFile(Path, &Error));
        // The error names the file in native separators.
        QCOMPARE(Error, QString("文件 “%1” 不是文本文件。").arg(QDir::toNativeSeparators(Path)));
        QCOMPARE(S.Script().Text(), QString("[Setup]\r\nA=1\r\n"));
        QString Text;
        // The static ReadTextFile refuses the same file.
        QVERIFY(!TInnoScript::ReadTextFile(Path, Text, &Error));
    }

    // A huge all-NUL file is refused from its first block: with the address
    // space capped well below its size, reading it whole would fail.
    void hugeNulFileRefusedEarly()
    {
        // A 1 GiB file of zeros; resize leaves it sparse.
        const QString Path = FDir.filePath("zeros.iss");
        {
            QFile F(Path);
            QVERIFY(F.open(QIODevice::WriteOnly));
            // The size is 1 << 30 bytes, which is 1 GiB.
            QVERIFY(F.resize(qint64(1) << 30));   // sparse: costs no disk space
        }
        QFile Statm("/proc/self/statm");
        if (!Statm.open(QIODevice::ReadOnly))
            QSKIP("no /proc/self/statm");
        // The first field of /proc/self/statm is the process's total size in pages.
        const qint64 Pages = Statm.readAll().split(' ').value(0).toLongLong();
        rlimit Old{};
        QVERIFY(getrlimit(RLIMIT_AS, &Old) == 0);
        rlimit Capped = Old;
        // The cap is the current size plus 384 MiB, well below the 1 GiB file, so only a refusal
        // from the first block can succeed.
        Capped.rlim_cur = rlim_t(Pages * sysconf(_SC_PAGESIZE) + (qint64(384) << 20));
        QVERIFY(setrlimit(RLIMIT_AS, &Capped) == 0);
        TInnoScript S;
        QString Error;
        const bool Loaded = S.LoadFromFile(Path, &Error);
        // The limit and the file are restored before any check, because a failing QVERIFY returns
        // at once and would leave the cap on the rest of the tests.
        setrlimit(RLIMIT_AS, &Old);
        QFile::remove(Path);
        QVERIFY(!Loaded);
        QVERIFY(Error.contains("不是文本文件"));
    }

    // Saves that fail (to a missing folder, or onto a folder) leave Filename, the file time, the
    // changed flag and the original file as they were.
    void failedSaveKeepsState()
    {
        const QString Path = FDir.filePath("keep.iss");
        QVERIFY(WriteFile(Path, "[Setup]\r\nA=1\r\n"));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        S.Script().Append("B=2");
        const QDateTime Time = S.FileDateTime();
        QString Error;
        // A folder that does not exist.
        QVERIFY(!S.SaveToFile(FDir.filePath("no/such/dir/x.iss"), &Error));
        QVERIFY(Error.contains("x.iss"));
        // The failed SaveToFile to another path did not switch the document to that path.
        QCOMPARE(S.Filename(), QFileInfo(Path).absoluteFilePath());
        QCOMPARE(S.FileDateTime(), Time);
        QVERIFY(S.Changed());
        // A target that is a folder.
        QVERIFY(QDir(FDir.path()).mkdir("adir.iss"));
        // A target that is a folder is refused as well.
        QVERIFY(!S.SaveToFile(FDir.filePath("adir.iss"), &Error));
        QVERIFY(S.Changed());
        QCOMPARE(ReadFile(Path), QByteArray("[Setup]\r\nA=1\r\n"));
    }

    // Saving goes through the platform's safe writer: a read-only script is
    // refused, a hard link survives, a full disk is named as such.
    void saveKeepsTheFileItReplaces()
    {
        // Other is a hard link to Path, so it shows whether the save rewrote the shared file or
        // put a new file in its place.
        const QString Path = FDir.filePath("linked.iss"), Other = FDir.filePath("other.iss");
        QVERIFY(WriteFile(Path, "[Setup]\nA=1\n"));
        // link() returns 0 on success.
        QCOMPARE(::link(QFile::encodeName(Path).constData(), QFile::encodeName(Other).constData()), 0);
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        S.Script().Append("B=2");
        QString Error;
        // Writes are made to fail with ENOSPC; the hook is turned off right after the call so that
        // the next Save can succeed.
        Platform::FileReplace::setWriteFailureForTesting(ENOSPC, 3);
        const bool Full = S.Save(&Error);
        Platform::FileReplace::setWriteFailureForTesting(0);
        QVERIFY(!Full);
        QCOMPARE(Error, QString("无法保存文件 “%1”：磁盘已满。请腾出空间后再保存。").arg(QDir::toNativeSeparators(Path)));
        QVERIFY(S.Changed());
        // After the failed save the linked name still holds the old bytes.
        QCOMPARE(ReadFile(Other), QByteArray("[Setup]\nA=1\n"));

        QVERIFY2(S.Save(&Error), qPrintable(Error));
        // The link sees the new content, so the save wrote into the existing file rather than
        // putting another file in its place.
        QCOMPARE(ReadFile(Other), QByteArray("[Setup]\nA=1\nB=2\n"));

        // With write rights removed, the save must fail and name the file as read-only, without
        // changing its content.
        QVERIFY(QFile::setPermissions(Path, QFile::ReadOwner | QFile::ReadGroup));
        S.Script().Append("C=3");
        QVERIFY(!S.Save(&Error));
        QVERIFY2(Error.contains("只读"), qPrintable(Error));
        QVERIFY(S.Changed());
        QCOMPARE(ReadFile(Path), QByteArray("[Setup]\nA=1\nB=2\n"));
        // No write bit was added back: the failed save kept the file's permissions.
        QCOMPARE(QFileInfo(Path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
    }

    // A save of a hard-linked script killed half-way: opening the script again
    // finishes it, so the document (and every link) holds the whole saved text.
    void interruptedSaveIsFinishedWhenOpened()
    {
        // Like the previous test, Other is a hard link to Path that shows the state of the shared
        // file.
        const QString Path = FDir.filePath("killed.iss"), Other = FDir.filePath("killed-link.iss");
        QByteArray Old = "[Setup]\r\n", Saved = "[Setup]\r\n";
        // 20000 lines each give the old and the new text enough bytes that half the new size falls
        // inside the text.
        for (int I = 0; I < 20000; ++I) {
            Old += "; old " + QByteArray::number(I) + "\r\n";
            Saved += "; saved " + QByteArray::number(I) + "\r\n";
        }
        QVERIFY(WriteFile(Path, Old));
        QCOMPARE(::link(QFile::encodeName(Path).constData(), QFile::encodeName(Other).constData()), 0);
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        S.SetText(QString::fromLatin1(Saved));
        // The save runs in a forked child so that ending it half-way does not end the test
        // process.
        const pid_t Child = ::fork();
        QVERIFY(Child >= 0);
        if (Child == 0) {
            // The hook ends the child with status 77 once half of the new bytes have been written.
            Platform::FileReplace::setEndProcessForTesting(Saved.size() / 2, 77);
            // The child is expected to end inside Save; _exit(0) after it skips Qt and test
            // teardown in the copied process, and a status of 0 would fail the check below.
            S.Save();
            ::_exit(0);
        }
        int Status = 0;
        QCOMPARE(::waitpid(Child, &Status, 0), Child);
        QVERIFY(WIFEXITED(Status) && WEXITSTATUS(Status) == 77);
        // The link holds neither the old nor the new text: the write stopped part-way through the
        // shared file.
        QVERIFY(ReadFile(Other) != Old && ReadFile(Other) != Saved);

        TInnoScript Reopened;
        // Loading the script finishes the save that was cut short, so both the document and the
        // link end up with the full new text.
        QVERIFY(Reopened.LoadFromFile(Path));
        QCOMPARE(Reopened.Text(), S.Text());
        QCOMPARE(ReadFile(Other), Saved);
    }

    // With a folder that cannot be written to, the save fails, the document stays changed and the
    // old file keeps its content.
    void failedSaveInReadOnlyFolderKeepsOldFile()
    {
        const QString Sub = FDir.filePath("ro");
        QVERIFY(QDir(FDir.path()).mkdir("ro"));
        const QString Path = Sub + "/script.iss";
        QVERIFY(WriteFile(Path, "old\r\n"));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        S.Script().SetStrings(0, "new");
        QFile::setPermissions(Sub, QFile::ReadOwner | QFile::ExeOwner);
        // If the folder is still writable, the process ignores folder permissions; rights are
        // restored before skipping so the temporary folder can be removed.
        if (::access(Sub.toLocal8Bit().constData(), W_OK) == 0) {
            QFile::setPermissions(Sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        QString Error;
        const bool Saved = S.Save(&Error);
        // Permissions are restored before the checks, so a failed check still leaves a folder that
        // can be cleaned up.
        QFile::setPermissions(Sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!Saved);
        QVERIFY(!Error.isEmpty());
        QVERIFY(S.Changed());
        QCOMPARE(ReadFile(Path), QByteArray("old\r\n"));
    }

    // ModifiedSinceLoad compares the file's current time with the one recorded at load.
    void modifiedSinceLoad()
    {
        const QString Path = FDir.filePath("mod.iss");
        QVERIFY(WriteFile(Path, "a\r\n"));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        QVERIFY(!S.ModifiedSinceLoad());
        QFile F(Path);
        QVERIFY(F.open(QIODevice::ReadWrite));
        // Moving the file time 5 seconds past the recorded one makes the file count as modified.
        QVERIFY(F.setFileTime(S.FileDateTime().addSecs(5), QFileDevice::FileModificationTime));
        F.close();
        QVERIFY(S.ModifiedSinceLoad());
        QVERIFY(QFile::remove(Path));
        // A file that no longer exists is not reported as modified.
        QVERIFY(!S.ModifiedSinceLoad());
    }

    // A load refreshes some lists itself; the file list and the messages each hold one entry
    // afterwards.
    void loadRefreshesLists()
    {
        const QString Path = FDir.filePath("lists.iss");
        QVERIFY(WriteFile(Path, "[Files]\r\nSource: a\r\n[Languages]\r\nName: en; MessagesFile: x\r\n"
                                "[Messages]\r\nA=b\r\n"));
        TInnoScript S;
        QVERIFY(S.LoadFromFile(Path));
        QCOMPARE(S.ScriptFiles()->Count(), 1);
        QCOMPARE(S.Messages()->Count(), 1);
        // The language list stays empty until something calls its Refresh.
        QCOMPARE(S.Languages()->Count(), 0);   // refreshed by its users
        // FilePath is the script's folder with a trailing slash.
        QCOMPARE(S.FilePath(), FDir.path() + "/");
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
