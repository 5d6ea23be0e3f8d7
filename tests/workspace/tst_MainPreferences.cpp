// The preferences commands of the real window: which page each opens, what is
// saved and re-applied after OK, and reopening a script in another encoding
// with the encoding shown in the status bar.
#include "TestWindow.h"

#include "EntryListView.h"
#include "EnvironmentPaths.h"
#include "InnoPreferences.h"
#include "Preferences.h"

#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Answers the preferences dialog: checks its page, runs AEdit on it, then OK or Cancel.
void AnswerPreferences(int AExpectedPage, std::function<void(TfrmPreferences *)> AEdit, bool AOk)
{
    OnNextDialog<TfrmPreferences>("the preferences dialog", [=](TfrmPreferences *dialog) {
        QCOMPARE(dialog->CurrentPage(), AExpectedPage);
        if (AEdit)
            AEdit(dialog);
        if (AOk)
            dialog->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        else
            dialog->reject();
    });
}

} // namespace

class TestMainPreferences : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(FDir.isValid()); }
    void init()
    {
        ResetDataFolder();
        QVERIFY(TInnoScript::SetAnsiCodePage("GBK"));
    }

    // Each command opens its page; Cancel writes no settings file.
    void commandsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("page");
        QTest::newRow("preferences") << "actPreferences" << 0;
        QTest::newRow("editor options") << "actEditorOptions" << 1;
        QTest::newRow("script highlighting") << "actHighlightInno" << 2;
        QTest::newRow("code highlighting") << "actHighlightPascal" << 3;
        QTest::newRow("sign tools") << "actSignTools" << 5;
    }

    void commandsOpenTheirPage()
    {
        QFETCH(QString, command);
        QFETCH(int, page);
        TTestWindow w;
        QVERIFY(w.Main->Action(command)->isEnabled());
        AnswerPreferences(page, nullptr, false);
        w.Main->Action(command)->trigger();
        QVERIFY(!QFileInfo::exists(EnvironmentPaths::SettingsFile()));
    }

    // OK on "参数选择": saved, and the tabs, list font and editors follow.
    void preferencesOkAppliesEverything()
    {
        WriteSettings(QStringLiteral("[settings]\ntab_position=Below Script\n"));
        TTestWindow w;
        QCOMPARE(w.Main->TabsMain()->shape(), QTabBar::RoundedSouth);
        AnswerPreferences(0, [](TfrmPreferences *ADialog) {
            QCOMPARE(ADialog->cbTabPosition->currentText(), QStringLiteral("脚本下面"));
            ADialog->cbTabPosition->setCurrentIndex(1);
            ADialog->seListViewFontSize->setValue(13);
            ADialog->seFontSize->setValue(15);
        }, true);
        w.Main->Action("actPreferences")->trigger();
        const QByteArray settings = readFile(EnvironmentPaths::SettingsFile());
        QVERIFY(settings.contains("tab_position=above script"));
        QVERIFY(settings.contains("list_view_font_size=13"));
        QCOMPARE(w.Main->TabsMain()->shape(), QTabBar::RoundedNorth);
        QCOMPARE(w.Main->SynEditInno()->QWidget::font().pointSize(), 15);
        QCOMPARE(w.Main->ListOfPage(TPageId::Files)->font().pointSize(), 13);
    }

    // The editor options apply to the editors only; the sign-tool command saves nothing.
    void editorOptionsSaveAndApplyEditors()
    {
        TTestWindow w;
        AnswerPreferences(1, [](TfrmPreferences *ADialog) {
            ADialog->seTabIndent->setValue(6);
            ADialog->cbTabPosition->setCurrentIndex(1);
        }, true);
        w.Main->Action("actEditorOptions")->trigger();
        QVERIFY(readFile(EnvironmentPaths::SettingsFile()).contains("tab_indent=6"));
        QCOMPARE(w.Main->SynEditPascal()->tabWidth(), 6);
        // The tab position waits for "参数选择" or the next start.
        QCOMPARE(w.Main->TabsMain()->shape(), QTabBar::RoundedSouth);

        QFile::remove(EnvironmentPaths::SettingsFile());
        AnswerPreferences(5, nullptr, true);
        w.Main->Action("actSignTools")->trigger();
        QVERIFY(!QFileInfo::exists(EnvironmentPaths::SettingsFile()));
    }

    // A highlighting change reaches the script editor after OK.
    void highlightingReachesTheEditors()
    {
        TTestWindow w;
        AnswerPreferences(2, [](TfrmPreferences *ADialog) {
            auto &page = const_cast<TfrmPreferences::THighlightPage &>(ADialog->InnoHighlightPage());
            page.Elements->setCurrentRow(2); // section
            page.Foreground->SetColor(0x00FF00);
            page.Foreground->OnChanged();
        }, true);
        w.Main->Action("actHighlightInno")->trigger();
        QVERIFY(QFileInfo::exists(EnvironmentPaths::HighlightInnoFile()));
        QsciLexer *lexer = w.Main->SynEditInno()->lexer();
        QVERIFY(lexer);
        QCOMPARE(lexer->color(3), QColor(0, 255, 0)); // the section style
    }

    // A Shift_JIS script whose bytes also read as GBK opens in the configured GBK;
    // reopened as Shift_JIS it shows Shift_JIS, and the question about changes comes first.
    void reopenWithEncoding()
    {
        const QString script = FDir.filePath(QStringLiteral("sjis.iss"));
        QFile::remove(script);
        QVERIFY(QFile::copy(QStringLiteral(SARVEL_FIXTURES_DIR "/scripts/shift_jis-lf.iss"), script));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray bytes = readFile(script);
        TTestWindow w({script});
        QCOMPARE(w.Main->StatusText(3), QStringLiteral("GBK"));
        QVERIFY(w.Main->Action("actReopenWithEncoding")->isEnabled());

        // Changes: the save question comes first; Cancel keeps everything as it is.
        w.Main->SelectedScript()->SetChanged(true);
        w.Prompts->Answers = {QMessageBox::Cancel};
        w.Main->Action("actReopenWithEncoding")->trigger();
        QCOMPARE(w.Prompts->Questions.size(), 1);
        QCOMPARE(w.Main->SelectedScript()->EncodingName(), QStringLiteral("GBK"));

        w.Prompts->Answers = {QMessageBox::No};
        OnNextDialog<QInputDialog>("the encoding choice", [](QInputDialog *input) {
            QCOMPARE(input->textValue(), QStringLiteral("GBK"));
            QVERIFY(input->comboBoxItems().contains(QStringLiteral("Shift_JIS")));
            input->setTextValue(QStringLiteral("Shift_JIS"));
            input->accept();
        });
        w.Main->Action("actReopenWithEncoding")->trigger();
        QCOMPARE(w.Main->StatusText(3), QStringLiteral("Shift_JIS"));
        QVERIFY(!w.Main->SelectedScript()->Changed());
        QCOMPARE(w.Main->SynEditInno()->text().left(20), QString(QStringDecoder("Shift_JIS").decode(bytes)).left(20));
        QVERIFY(w.Prompts->Warnings.isEmpty());
        // Saved back unchanged in the chosen code page.
        w.Main->SelectedScript()->SetChanged(true);
        w.Main->Action("actSaveScript")->trigger();
        QCOMPARE(readFile(script), bytes);
    }

    void reopenNeedsAFile()
    {
        TTestWindow w;
        QVERIFY(!w.Main->Action("actReopenWithEncoding")->isEnabled());
    }
};

QTEST_MAIN(TestMainPreferences)
#include "tst_MainPreferences.moc"
