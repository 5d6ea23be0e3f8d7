// Text that comes from scripts, settings and file names is shown as it is. Taken for
// rich text, "<img src=/dev/zero>" in a script's Source or in a setting made Qt read
// that file until the program died. Here the image is a FIFO: opening it would hold
// the test until the FIFO's watch lets it go, and the test then fails.
#include "ListPageWindow.h"

#include "EntryListView.h"
#include "FifoFile.h"
#include "InnoPreferences.h"
#include "UserPrompts.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

namespace {

// What a tool tip shows, as text.
QString Shown(const QString &AToolTip)
{
    QTextDocument document;
    document.setHtml(AToolTip);
    return document.toPlainText();
}

} // namespace

class TestDataShownPlain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetDataFolder(); }
    void messageBoxes_data();
    void messageBoxes();
    void toolTips_data();
    void toolTips();

private:
    QTemporaryDir FDir;
    QString Markup() const { return QStringLiteral("<img src=\"%1\"> in the text").arg(FDir.filePath(QStringLiteral("pipe"))); }
};

void TestDataShownPlain::messageBoxes_data()
{
    QTest::addColumn<int>("kind");
    // The main window's every message goes through one of these: the unknown
    // ansi_codepage warning at start, file errors, the save questions ...
    QTest::newRow("warning") << 0;
    QTest::newRow("error") << 1;
    QTest::newRow("information") << 2;
    QTest::newRow("question") << 3;
    QTest::newRow("choice of three") << 4;
}

void TestDataShownPlain::messageBoxes()
{
    QFETCH(int, kind);
    TFifoFile fifo(FDir.filePath(QStringLiteral("pipe")));
    QVERIFY(fifo.Made());
    const QString text = Markup();
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    OnNextDialog<QMessageBox>("the message box", [&](QMessageBox *ADialog) {
        if (auto *label = ADialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        if (kind == 4) {
            QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
            ADialog->grab().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/choice-of-three.png"));
        }
        ADialog->reject();
    });
    TUserPrompts prompts;
    switch (kind) {
    case 0: prompts.Warning(nullptr, text); break;
    case 1: prompts.Error(nullptr, text); break;
    case 2: prompts.Information(nullptr, text); break;
    case 3: prompts.Confirm(nullptr, text, QMessageBox::Yes | QMessageBox::No); break;
    case 4: prompts.Choose(nullptr, text, QStringLiteral("覆盖(&O)"), QStringLiteral("重新载入(&R)")); break;
    }
    QVERIFY2(!fifo.Release(), "the image named in the text was loaded");
    QCOMPARE(shown, text);
    QCOMPARE(format, Qt::PlainText);
}

void TestDataShownPlain::toolTips_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("entry list cell (a file's Source)") << 0;
    QTest::newRow("recent file") << 1;
}

void TestDataShownPlain::toolTips()
{
    QFETCH(int, kind);
    TFifoFile fifo(FDir.filePath(QStringLiteral("pipe")));
    QVERIFY(fifo.Made());
    const QString text = Markup();
    TListPageWindow w;
    QString tip, cell;
    QWidget *owner = w.Main.get();
    if (kind == 0) {
        w.ShowScript(QStringLiteral("[Files]\r\nSource: \"%1\"; DestDir: {app}\r\n").arg(text), TPageId::Files);
        TEntryListView *list = w.Main->ListOfPage(TPageId::Files);
        QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount(), 1);
        // The column that shows the source's folder, markup and all.
        for (int column = 1; column < model->columnCount() && tip.isEmpty(); ++column) {
            cell = model->index(0, column).data(Qt::DisplayRole).toString();
            if (cell.startsWith(QLatin1String("<img")))
                tip = model->index(0, column).data(Qt::ToolTipRole).toString();
        }
        owner = list;
    } else {
        w.Main->Preferences()->AddRecentFile(text);
        w.Main->RebuildRecentMenu();
        tip = w.Main->MenuRecent()->actions().first()->toolTip();
        cell = text;
    }
    QVERIFY(!tip.isEmpty());
    QCOMPARE(Shown(tip), cell);
    QToolTip::showText(owner->mapToGlobal(QPoint(10, 10)), tip, owner);
    QTRY_VERIFY(QToolTip::isVisible());
    QToolTip::hideText();
    QVERIFY2(!fifo.Release(), "the image named in the text was loaded");
}

QTEST_MAIN(TestDataShownPlain)
#include "tst_DataShownPlain.moc"
