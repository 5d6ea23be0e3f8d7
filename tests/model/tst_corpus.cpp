// Installer scripts - our fixtures in every encoding and line-end form, plus
// the corpus of real ones when present: every one loads, every entry of every
// list writes and parses back to the same parameters, and load + save without
// edits gives back the file's bytes (line ends aside).
#include "InnoScript.h"
#include "TestData.h"

#include <QtTest>
#include <QTemporaryDir>

namespace {

QByteArray NormalizeLineEnds(QByteArray ABytes)
{
    ABytes.replace("\r\n", "\n");
    ABytes.replace('\r', '\n');
    return ABytes;
}

QString Describe(const TInnoSectionListItem &AItem)
{
    if (auto *M = dynamic_cast<const TInnoScriptMessage *>(&AItem))
        return M->Language() + u'|' + M->MessageID() + u'|' + M->MessageText();
    QStringList Out;
    // As written: names and values trimmed; nameless pieces are never written.
    for (int I = 0; I < AItem.ParamCount(); ++I)
        if (!InnoTrim(AItem.ParamName(I)).isEmpty())
            Out << InnoTrim(AItem.ParamName(I)) + u'=' + InnoTrim(AItem.ParamRawValue(I));
    return Out.join(u'|');
}

} // namespace

class TestCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scripts_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &F : TestData::scripts({"*.iss", "*.isi"}))
            QTest::newRow(qPrintable(TestData::rowName(F))) << F;
    }

    void scripts()
    {
        QFETCH(QString, path);
        QTemporaryDir Tmp;
        QVERIFY(Tmp.isValid());
        const QString Copy = Tmp.filePath(QFileInfo(path).fileName());
        QVERIFY(QFile::copy(path, Copy));
        QFile::setPermissions(Copy, QFile::ReadOwner | QFile::WriteOwner);

        TInnoScript S;
        QString Error;
        QVERIFY2(S.LoadFromFile(Copy, &Error), qPrintable(Error));

        int Entries = 0;
        for (TInnoSectionList *List : S.SectionLists()) {
            List->Refresh();
            for (TInnoSectionListItem *Item : *List) {
                ++Entries;
                QCOMPARE(S.LineFromScriptObj(Item), Item->Line());
                const QString Text = Item->AsText();
                std::unique_ptr<TInnoSectionListItem> Again(List->NewItem());
                Again->SetAsText(Text);
                QVERIFY2(Describe(*Again) == Describe(*Item),
                         qPrintable(QString("%1 line %2: %3").arg(List->GetSectionName()).arg(Item->Line() + 1)
                                        .arg(S.Script()[Item->Line()])));
            }
        }
        Q_UNUSED(Entries);

        QFile Orig(path);
        QVERIFY(Orig.open(QIODevice::ReadOnly));
        const QByteArray Before = Orig.readAll();
        QVERIFY2(S.Save(&Error), qPrintable(Error));
        QFile Saved(Copy);
        QVERIFY(Saved.open(QIODevice::ReadOnly));
        const QByteArray After = Saved.readAll();
        if (S.Encoding() == TInnoScript::TEncoding::Utf16LE || S.Encoding() == TInnoScript::TEncoding::Utf16BE) {
            QCOMPARE(TInnoScript::DecodeText(After), TInnoScript::DecodeText(Before).replace("\r\n", "\n")
                                                         .replace('\r', '\n').replace("\n", "\r\n"));
        } else {
            QCOMPARE(NormalizeLineEnds(After), NormalizeLineEnds(Before));
        }
    }
};

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
