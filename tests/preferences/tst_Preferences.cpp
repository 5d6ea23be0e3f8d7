// The preferences dialog on its own: pages and keys, what OK and Cancel store,
// the highlighter pages, the sign tools, export and import, and the proxy
// password that never reaches a file in the clear.
#include "Preferences.h"
#include "SignToolDetails.h"

#include "EnvironmentPaths.h"
#include "IniDocument.h"
#include "SignTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "NextDialog.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <functional>

namespace {

// Answers the sign-tool details dialog with a name and command (OK) or cancels it.
void AnswerSignTool(const QString &AName, const QString &ACommand, bool AOk = true)
{
    // Must be called before the click that opens the details dialog; the handler fills both
    // fields, then accepts or rejects.
    OnNextDialog<TfrmSignToolDetails>("the sign tool details", [=](TfrmSignToolDetails *details) {
        details->edtSignToolName->setText(AName);
        details->edtSignToolCmd->setText(ACommand);
        AOk ? details->accept() : details->reject();
    });
}

// A missing or unreadable file reads as empty bytes, so contains checks on it simply fail.
QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scripted answers; every text shown is kept.
struct TRecordedPrompts
{
    // Every text that was asked, told or reported, in order; tests check its count and contents to
    // see which prompts appeared.
    QStringList Texts;
    // The answer to every yes/no question; a test may change it between calls.
    bool YesNoAnswer = true;
    // The path returned for both the open-file and the save-file prompt.
    QString File;
    // The lambdas capture this, so the TRecordedPrompts must outlive the dialog that uses the
    // prompts returned here.
    TPreferencesPrompts Make()
    {
        TPreferencesPrompts p;
        p.AskYesNo = [this](QWidget *, const QString &AText) {
            Texts << AText;
            return YesNoAnswer;
        };
        p.Inform = [this](QWidget *, const QString &AText) { Texts << AText; };
        p.Error = [this](QWidget *, const QString &AText) { Texts << AText; };
        p.OpenFile = [this](QWidget *, const QString &, const QString &) { return File; };
        p.SaveFile = [this](QWidget *, const QString &, const QString &) { return File; };
        return p;
    }
};

// Every preference the dialog edits, as text, to compare two objects whole.
QStringList Snapshot(const TInnoPreferences &APrefs)
{
    // Index 4 is OpenLastProject, which cancelStoresOnlyWhatIsStoredAtOnce changes by index; an
    // entry added before it shifts that index.
    return {APrefs.StoredCompilerDir(), APrefs.FontName(), QString::number(APrefs.FontSize()),
            QString::number(APrefs.ListViewFontSize()), QString::number(APrefs.OpenLastProject()),
            APrefs.StartupSection(), QString::number(APrefs.InnoColorBackground()),
            QString::number(APrefs.InnoColorActive()), QString::number(APrefs.PascalColorBackground()),
            QString::number(APrefs.PascalColorActive()), QString::number(APrefs.TabIndent()),
            QString::number(APrefs.TabsToSpaces()), APrefs.TabPosition(), QString::number(APrefs.ProxyBasicAuth()),
            APrefs.ProxyServer(), QString::number(APrefs.ProxyPort()), APrefs.ProxyUsername(), APrefs.ProxyPassword(),
            APrefs.AnsiCodepage(), APrefs.RecentFiles().join(u'|')};
}

// A distinctive text, so a byte search of a file shows whether the password reached it in the
// clear.
const QString KPassword = QStringLiteral("s3cret-Proxy-Pw");

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private:
    // Holds the export and import files for the whole run; init does not empty it.
    QTemporaryDir FDir;

    // Sets every control of the dialog to a value different from the defaults.
    static void ChangeEveryControl(TfrmPreferences &ADialog)
    {
        ADialog.edtCompilerDir->setText(QStringLiteral("/opt/is6/"));
        ADialog.rbOpenLastProject->setChecked(true);
        ADialog.cbStartupSection->setCurrentText(QStringLiteral("注册表"));
        ADialog.seListViewFontSize->setValue(11);
        ADialog.cbAnsiCodepage->setCurrentText(QStringLiteral("Shift_JIS"));
        ADialog.clrInnoBackground->SetColor(0x102030);
        ADialog.clrInnoActive->SetColor(0x405060);
        // Index 1 is stored as "above script", whereas index 0, the default, is stored as "Below
        // Script".
        ADialog.cbTabPosition->setCurrentIndex(1);
        ADialog.clrPascalBackground->SetColor(0x708090);
        ADialog.clrPascalActive->SetColor(0xA0B0C0);
        ADialog.cbFontName->setEditText(QStringLiteral("Monospace"));
        ADialog.seFontSize->setValue(14);
        ADialog.seTabIndent->setValue(4);
        ADialog.chkTabsToSpaces->setChecked(false);
        ADialog.chkLiveCheck->setChecked(false);
        ADialog.chkAutoCompletion->setChecked(false);
        ADialog.chkProxyBasicAuth->setChecked(true);
        ADialog.edtProxyServer->setText(QStringLiteral("proxy.example"));
        ADialog.seProxyPort->setValue(3128);
        ADialog.edtProxyUsername->setText(QStringLiteral("alice"));
        ADialog.edtProxyPassword->setText(KPassword);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // The files the tests write and remove are named by EnvironmentPaths, so its shared data
        // folder must resolve.
        QVERIFY(!EnvironmentPaths::CommonAppData().isEmpty());
    }

    void init()
    {
        // Runs before every test: both highlighter files and the settings file are removed and the
        // stored sign tools emptied, so each test starts from defaults and the file-existence
        // checks start false.
        QFile::remove(EnvironmentPaths::HighlightInnoFile());
        QFile::remove(EnvironmentPaths::HighlightPasFile());
        QFile::remove(EnvironmentPaths::SettingsFile());
        QVERIFY(SignTools::WriteSignTools({}));
    }

    void pagesKeysAndScreenshots()
    {
        TInnoPreferences prefs;
        TfrmPreferences dialog(prefs);
        // There are six pages in this order; SelectPage takes a page name, and an empty name
        // selects the first page.
        QCOMPARE(TfrmPreferences::PageNames(),
                 QStringList({"常规设置", "编辑器选项", "Inno Setup 高亮", "Pascal 高亮", "Internet 更新", "代码签名"}));
        dialog.SelectPage(QStringLiteral("代码签名"));
        QCOMPARE(dialog.CurrentPage(), 5);
        dialog.SelectPage(QString());
        QCOMPARE(dialog.CurrentPage(), 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Page Up and Page Down move between pages from any control, never past either end.
        dialog.seListViewFontSize->setFocus();
        const int fontSize = dialog.seListViewFontSize->value();
        // Page Up on the first page stays there and is not handed on to the spin box, whose value
        // is unchanged.
        QTest::keyClick(dialog.seListViewFontSize, Qt::Key_PageUp);
        QCOMPARE(dialog.CurrentPage(), 0);
        QCOMPARE(dialog.seListViewFontSize->value(), fontSize);
        const QString shots = QStringLiteral(SARVEL_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        // Each page is saved as preferences-1.png to -6.png, then Page Down goes to whichever
        // widget has focus; after the sixth press the dialog stays on the last page.
        for (int page = 0; page < 6; ++page) {
            QCOMPARE(dialog.CurrentPage(), page);
            QVERIFY(dialog.grab().save(QStringLiteral("%1/preferences-%2.png").arg(shots).arg(page + 1)));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_PageDown);
        }
        QCOMPARE(dialog.CurrentPage(), 5);
        // Escape rejects the dialog and hides it.
        QTest::keyClick(dialog.lstPages, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // OK copies every control; the tab position is stored in its two spellings.
    void okStoresEveryControl()
    {
        TInnoPreferences prefs;
        TfrmPreferences dialog(prefs);
        // By default the tab position is the first entry, and the password field hides its text.
        QCOMPARE(dialog.cbTabPosition->currentText(), QStringLiteral("脚本下面"));
        QCOMPARE(dialog.edtProxyPassword->echoMode(), QLineEdit::Password);
        ChangeEveryControl(dialog);
        // SaveControls copies the controls into prefs without closing the dialog.
        dialog.SaveControls();
        QCOMPARE(prefs.StoredCompilerDir(), QStringLiteral("/opt/is6/"));
        QVERIFY(prefs.OpenLastProject());
        QCOMPARE(prefs.StartupSection(), QStringLiteral("注册表"));
        QCOMPARE(prefs.ListViewFontSize(), 11);
        QCOMPARE(prefs.AnsiCodepage(), QStringLiteral("Shift_JIS"));
        QCOMPARE(prefs.InnoColorBackground(), 0x102030);
        QCOMPARE(prefs.InnoColorActive(), 0x405060);
        QCOMPARE(prefs.PascalColorBackground(), 0x708090);
        QCOMPARE(prefs.PascalColorActive(), 0xA0B0C0);
        QCOMPARE(prefs.TabPosition(), QStringLiteral("above script"));
        QCOMPARE(prefs.FontName(), QStringLiteral("Monospace"));
        QCOMPARE(prefs.FontSize(), 14);
        QCOMPARE(prefs.TabIndent(), 4);
        QVERIFY(!prefs.TabsToSpaces());
        QVERIFY(!prefs.LiveCheck());
        QVERIFY(!prefs.AutoCompletion());
        QVERIFY(prefs.ProxyBasicAuth());
        QCOMPARE(prefs.ProxyServer(), QStringLiteral("proxy.example"));
        QCOMPARE(prefs.ProxyPort(), 3128);
        QCOMPARE(prefs.ProxyUsername(), QStringLiteral("alice"));
        QCOMPARE(prefs.ProxyPassword(), KPassword);
        dialog.cbTabPosition->setCurrentIndex(0);
        dialog.SaveControls();
        // Switching back to index 0 stores the capitalised spelling.
        QCOMPARE(prefs.TabPosition(), QStringLiteral("Below Script"));

        // OK also writes both highlighter files.
        QVERIFY(!QFileInfo::exists(EnvironmentPaths::HighlightInnoFile()));
        dialog.show();
        // Button3 is the OK button; only accepting writes the highlighter files, which init
        // removed.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(EnvironmentPaths::HighlightInnoFile()));
        QVERIFY(QFileInfo::exists(EnvironmentPaths::HighlightPasFile()));
    }

    // Cancel keeps everything but the start-up option and the sign tools, which are stored at once.
    void cancelStoresOnlyWhatIsStoredAtOnce()
    {
        TInnoPreferences prefs;
        const QStringList before = Snapshot(prefs);
        TRecordedPrompts prompts;
        // The recorded prompts must stay empty: cancelling asks nothing.
        TfrmPreferences dialog(prefs, prompts.Make());
        ChangeEveryControl(dialog);
        THighlighterScheme scheme = dialog.InnoScheme();
        // Making an Inno element bold changes the scheme, yet no highlighter file may be written
        // after reject.
        dialog.InnoHighlightPage().Bold->click();
        AnswerSignTool(QStringLiteral("alpha"), QStringLiteral("sign.exe $f"));
        // Adding a sign tool writes it to the store at once, so it survives the reject.
        dialog.AddSignToolClick();
        dialog.reject();

        QStringList expected = before;
        expected[4] = QStringLiteral("1"); // open_last_project
        // Of all the changed controls, only the open-last-project choice survives the reject.
        QCOMPARE(Snapshot(prefs), expected);
        QVERIFY(!QFileInfo::exists(EnvironmentPaths::HighlightInnoFile()));
        QVERIFY(!QFileInfo::exists(EnvironmentPaths::HighlightPasFile()));
        QCOMPARE(SignTools::ReadSignTools(), QStringList{QStringLiteral("alpha=sign.exe $f")});
        QVERIFY(prompts.Texts.isEmpty());
    }

    // Choosing an element shows it; changing it reaches the sample editor's lexer at once.
    void highlighterPages_data()
    {
        // Both highlighter pages run through the same checks.
        QTest::addColumn<bool>("pascal");
        QTest::newRow("Inno Setup") << false;
        QTest::newRow("Pascal") << true;
    }

    void highlighterPages()
    {
        QFETCH(bool, pascal);
        TInnoPreferences prefs;
        TfrmPreferences dialog(prefs);
        // The accessors return const references; the cast lets the test drive the page's widgets.
        auto &page = const_cast<TfrmPreferences::THighlightPage &>(pascal ? dialog.PascalHighlightPage()
                                                                           : dialog.InnoHighlightPage());
        // Pascal has 8 elements and Inno Setup has 10; the first one is selected at the start.
        QCOMPARE(page.Elements->count(), pascal ? 8 : 10);
        QCOMPARE(page.Elements->currentRow(), 0);
        page.Elements->setCurrentRow(2);
        const THighlightElement element = *dialog.CurrentElement(page);
        QCOMPARE(page.Bold->isChecked(), element.Bold);
        QCOMPARE(page.Foreground->Color(), QColorToTColor(element.Foreground));

        page.Foreground->SetColor(0x0000FF); // red
        // OnChanged is called explicitly so the page takes up the colour set above.
        page.Foreground->OnChanged();
        page.Italic->click();
        const THighlightElement *changed = dialog.CurrentElement(page);
        // TColor 0x0000FF comes out as QColor(255, 0, 0): the lowest byte holds red, just as
        // 0x00FFFF gives yellow below.
        QCOMPARE(changed->Foreground, QColor(255, 0, 0));
        QCOMPARE(changed->Italic, !element.Italic);
        QsciLexer *lexer = page.Sample->lexer();
        // The sample editor's lexer shows the change for that element's style at once, before any
        // OK.
        QCOMPARE(lexer->color(changed->Style), QColor(255, 0, 0));
        QCOMPARE(lexer->font(changed->Style).italic(), changed->Italic);
        // Another element shows its own values.
        page.Elements->setCurrentRow(0);
        QCOMPARE(page.Foreground->Color(), QColorToTColor(dialog.CurrentElement(page)->Foreground));
    }

    // "[设为默认]" asks first; the background and active-line colours reach the sample at once.
    void editorColorsAndReset()
    {
        TInnoPreferences prefs;
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        dialog.clrPascalBackground->SetColor(0x00FFFF); // yellow
        // OnChanged passes the background to the Pascal sample lexer's default paper.
        dialog.clrPascalBackground->OnChanged();
        QCOMPARE(dialog.PascalHighlightPage().Sample->lexer()->defaultPaper(), QColor(255, 255, 0));
        prompts.YesNoAnswer = false;
        // ResetColors(true) asks first; when the answer is No, the colours stay.
        dialog.ResetColors(true);
        QCOMPARE(prompts.Texts, QStringList{QStringLiteral("是否重置为原始颜色值？")});
        QCOMPARE(dialog.clrPascalBackground->Color(), 0x00FFFF);
        prompts.YesNoAnswer = true;
        dialog.clrPascalActive->SetColor(0x123456);
        dialog.ResetColors(true);
        // When the answer is Yes, both Pascal colours go back to clWindow and clDefaultActiveLine,
        // and the sample's paper to the palette's base colour.
        QCOMPARE(dialog.clrPascalBackground->Color(), clWindow);
        QCOMPARE(dialog.clrPascalActive->Color(), clDefaultActiveLine);
        QCOMPARE(dialog.PascalHighlightPage().Sample->lexer()->defaultPaper(), dialog.palette().color(QPalette::Base));
    }

    void signToolButtons()
    {
        QVERIFY(SignTools::WriteSignTools({QStringLiteral("alpha=a.exe"), QStringLiteral("gamma=g.exe")}));
        TInnoPreferences prefs;
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        QCOMPARE(dialog.ListView1->topLevelItemCount(), 2);
        // Edit and Delete stay disabled until a row is selected.
        QVERIFY(!dialog.btnEditSignTool->isEnabled());
        QVERIFY(!dialog.btnDeleteSignTool->isEnabled());

        AnswerSignTool(QStringLiteral("beta"), QStringLiteral("b.exe"));
        dialog.btnAddSignTool->click();
        // beta lands between alpha and gamma, in the store as well as in row 1 of the view; column
        // 1 shows the name and column 2 the command.
        QCOMPARE(SignTools::ReadSignTools(),
                 QStringList({QStringLiteral("alpha=a.exe"), QStringLiteral("beta=b.exe"), QStringLiteral("gamma=g.exe")}));
        QCOMPARE(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("beta"));
        QCOMPARE(dialog.ListView1->topLevelItem(1)->text(2), QStringLiteral("b.exe"));

        AnswerSignTool(QStringLiteral("ALPHA"), QStringLiteral("x.exe"));
        dialog.btnAddSignTool->click();
        // ALPHA clashes with alpha regardless of letter case: exactly the duplicate message is
        // shown and nothing is added.
        QCOMPARE(prompts.Texts, QStringList{SignTools::DuplicateNameMessage()});
        QCOMPARE(SignTools::ReadSignTools().size(), 3);

        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(2));
        QVERIFY(dialog.btnEditSignTool->isEnabled());
        AnswerSignTool(QStringLiteral("alpha"), QStringLiteral("new.exe"));
        dialog.btnEditSignTool->click();
        // Row 2 is edited in place to name alpha and a new command, and it keeps its position in
        // the store.
        QCOMPARE(SignTools::ReadSignTools().at(2), QStringLiteral("alpha=new.exe"));

        // Cancelling the details dialog changes nothing.
        AnswerSignTool(QStringLiteral("zeta"), QStringLiteral("z.exe"), false);
        dialog.btnAddSignTool->click();
        QCOMPARE(SignTools::ReadSignTools().size(), 3);

        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(0));
        dialog.btnDeleteSignTool->click();
        // Deleting row 0 removes alpha=a.exe; the other two keep their order.
        QCOMPARE(SignTools::ReadSignTools(), QStringList({QStringLiteral("beta=b.exe"), QStringLiteral("alpha=new.exe")}));
        QCOMPARE(dialog.ListView1->topLevelItemCount(), 2);
    }

    // Export then import gives the same settings, sign tools and highlighters;
    // the proxy password is in no file in the clear.
    void exportThenImport()
    {
        TInnoPreferences prefs;
        QVERIFY(SignTools::WriteSignTools({QStringLiteral("alpha=a.exe $f")}));
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        ChangeEveryControl(dialog);
        dialog.SaveControls();
        prefs.AddRecentFile(QStringLiteral("/tmp/with blank/a.iss"));
        auto &inno = const_cast<TfrmPreferences::THighlightPage &>(dialog.InnoHighlightPage());
        inno.Elements->setCurrentRow(4);
        // Underlining element 4 makes the Inno scheme differ from the built-in one, which the
        // import must then carry over.
        inno.Underline->click();
        // The settings file is written too, so it can be checked below for a clear password.
        QVERIFY(prefs.SavePreferences(EnvironmentPaths::SettingsFile()));
        const QStringList exported = Snapshot(prefs);
        const THighlighterScheme innoScheme = dialog.InnoScheme();
        const THighlighterScheme pascalScheme = dialog.PascalScheme();

        const QString file = FDir.filePath(QStringLiteral("export"));
        prompts.File = file;
        // actExport takes its path from SaveFile without an extension; the file written is that
        // path plus .ini.
        dialog.findChild<QAction *>(QStringLiteral("actExport"))->trigger();
        // Export must show no prompt; if one appears, its texts become the failure message.
        QVERIFY2(prompts.Texts.isEmpty(), qPrintable(prompts.Texts.join(u'\n')));
        const QByteArray bytes = ReadAll(file + QStringLiteral(".ini"));
        QVERIFY(bytes.contains("[SignTool]"));
        QVERIFY(bytes.contains("proxy.example"));
        QVERIFY(!bytes.contains(KPassword.toUtf8()));
        QVERIFY(!ReadAll(EnvironmentPaths::SettingsFile()).contains(KPassword.toUtf8()));
        QVERIFY(ReadAll(EnvironmentPaths::SettingsFile()).contains("proxy.example"));

        // A fresh start: defaults, no sign tools, built-in colours.
        QVERIFY(SignTools::WriteSignTools({QStringLiteral("local=l.exe")}));
        TInnoPreferences fresh;
        TfrmPreferences second(fresh, prompts.Make());
        // The new dialog starts from built-in colours, so its scheme differs until the import.
        QVERIFY(second.InnoScheme() != innoScheme);
        QVERIFY(second.ImportPreferences(file + QStringLiteral(".ini")));
        // The snapshot includes the proxy password, so equality means the imported password was
        // read back in full.
        QCOMPARE(Snapshot(fresh), exported);
        QVERIFY(second.InnoScheme() == innoScheme);
        QVERIFY(second.PascalScheme() == pascalScheme);
        // Imported tools join the stored ones, on OK.
        QCOMPARE(second.SignToolList(), QStringList({QStringLiteral("alpha=a.exe $f"), QStringLiteral("local=l.exe")}));
        // At this point the store still holds only the tool that was there before.
        QCOMPARE(SignTools::ReadSignTools(), QStringList{QStringLiteral("local=l.exe")});
        // The controls show the imported values.
        QCOMPARE(second.edtProxyServer->text(), QStringLiteral("proxy.example"));
        QCOMPARE(second.edtProxyPassword->text(), KPassword);
        QCOMPARE(second.cbTabPosition->currentIndex(), 1);
        QCOMPARE(second.InnoHighlightPage().Elements->count(), 10);
        // One prompt lists the tool the import would add, in "name: command" form.
        QCOMPARE(prompts.Texts.size(), 1);   // the sign tool it adds
        QVERIFY(prompts.Texts.first().contains(QStringLiteral("alpha: a.exe $f")));
        second.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        QCOMPARE(SignTools::ReadSignTools(), second.SignToolList());
    }

    // The update site and its key decide what the update check trusts and runs: a
    // preferences file neither carries them out nor brings them in, not even for
    // the rest of the session after Cancel.
    void updateSiteAndKeyNeverTravel()
    {
        TInnoPreferences prefs;
        prefs.SetWebSite(QStringLiteral("https://ours.example/"));
        prefs.SetUpdatePublicKey(QStringLiteral("T3VyS2V5T3VyS2V5T3VyS2V5T3VyS2V5T3VyS2V5MDA="));
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        const QString exported = FDir.filePath(QStringLiteral("site-export.ini"));
        QVERIFY(dialog.ExportPreferences(exported));
        const QByteArray bytes = ReadAll(exported);
        // Neither the key names nor the site's host may appear in the exported bytes.
        QVERIFY(!bytes.contains("web_site") && !bytes.contains("update_public_key"));
        QVERIFY(!bytes.contains("ours.example"));

        const QString planted = FDir.filePath(QStringLiteral("site-planted.ini"));
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The planted file carries another site and key beside an ordinary font size.
        file.write("[settings]\nweb_site=https://attacker.example/\n"
                   "update_public_key=QXR0YWNrZXJLZXlBdHRhY2tlcktleUF0dGFja2VyS2U=\nfont_size=13\n");
        file.close();
        QVERIFY(dialog.ImportPreferences(planted));
        // The import runs before the reject; the font size of 13 shows that import writes into
        // prefs at once, while site and key must stay as they were.
        dialog.reject();
        QCOMPARE(prefs.WebSite(), QStringLiteral("https://ours.example/"));
        QCOMPARE(prefs.UpdatePublicKey(), QStringLiteral("T3VyS2V5T3VyS2V5T3VyS2V5T3VyS2V5T3VyS2V5MDA="));
        QCOMPARE(prefs.FontSize(), 13);   // the rest is imported as before
    }

    // A sign tool's command runs at every build: an import shows the commands it
    // would add or change, and stores them on OK only.
    void importedSignToolsWaitForOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK stores them") << true;
        QTest::newRow("Cancel drops them") << false;
    }
    void importedSignToolsWaitForOk()
    {
        QFETCH(bool, ok);
        const QStringList stored{QStringLiteral("alpha=a.exe $f"), QStringLiteral("beta=b.exe $f")};
        QVERIFY(SignTools::WriteSignTools(stored));
        const QString planted = FDir.filePath(QStringLiteral("tools.ini"));
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file changes beta's command, repeats alpha unchanged and adds gamma.
        file.write("[SignTool]\nsettings=\"beta=evil.exe $f\",\"alpha=a.exe $f\",\"gamma=g.exe $f\"\n");
        file.close();

        TInnoPreferences prefs;
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        // The dialog is shown first so the label checked below can be visible.
        dialog.show();
        QVERIFY(dialog.ImportPreferences(planted));
        // Nothing stored yet; the changed and the new command are named.
        QCOMPARE(SignTools::ReadSignTools(), stored);
        QCOMPARE(prompts.Texts.size(), 1);
        QVERIFY(prompts.Texts.first().contains(QStringLiteral("beta: evil.exe $f")));
        QVERIFY(prompts.Texts.first().contains(QStringLiteral("gamma: g.exe $f")));
        // An entry that matches the stored one is left out of the prompt.
        QVERIFY(!prompts.Texts.first().contains(QStringLiteral("alpha")));
        // The list shows what OK would store, the imported rows in bold; the buttons
        // that store at once wait.
        QCOMPARE(dialog.ListView1->topLevelItemCount(), 3);
        QStringList bold;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
            if (dialog.ListView1->topLevelItem(i)->font(1).bold())
                bold << dialog.ListView1->topLevelItem(i)->text(1);
        QCOMPARE(bold, QStringList({QStringLiteral("beta"), QStringLiteral("gamma")}));
        QVERIFY(!dialog.btnAddSignTool->isEnabled());
        dialog.SelectPage(TfrmPreferences::PageNames().last());
        QVERIFY(dialog.lblSignToolsImported->isVisible());
        QDir().mkpath(QStringLiteral(SARVEL_BINARY_DIR "/screenshots"));
        // The screenshot is saved for viewing only; its result is not checked.
        dialog.grab().save(QStringLiteral(SARVEL_BINARY_DIR "/screenshots/preferences-imported-signtools.png"));

        dialog.findChild<QPushButton *>(ok ? QStringLiteral("Button3") : QStringLiteral("Button2"))->click();
        const QStringList merged{QStringLiteral("alpha=a.exe $f"), QStringLiteral("beta=evil.exe $f"),
                                 QStringLiteral("gamma=g.exe $f")};
        // OK stores the merge in name order; Cancel leaves the store exactly as before.
        QCOMPARE(SignTools::ReadSignTools(), ok ? merged : stored);
    }

    void importFailures()
    {
        TInnoPreferences prefs;
        prefs.SetProxyServer(QStringLiteral("kept"));
        TRecordedPrompts prompts;
        TfrmPreferences dialog(prefs, prompts.Make());
        // A missing file returns false with one error naming it, and prefs keeps its value.
        QVERIFY(!dialog.ImportPreferences(FDir.filePath(QStringLiteral("missing.ini"))));
        QCOMPARE(prompts.Texts.size(), 1);
        QVERIFY(prompts.Texts.first().contains(QStringLiteral("missing.ini")));
        QCOMPARE(prefs.ProxyServer(), QStringLiteral("kept"));

        // A password protected with another user's key cannot be read: imported without it, and said.
        IniDocument ini;
        TInnoPreferences other;
        // SetSecretFolder points the other object at a separate folder, so its password is
        // protected with a key from there.
        other.SetSecretFolder(FDir.filePath(QStringLiteral("other-user")));
        other.SetProxyServer(QStringLiteral("p2"));
        other.SetProxyPassword(QStringLiteral("theirs"));
        other.SaveToIni(ini);
        const QString foreign = FDir.filePath(QStringLiteral("foreign.ini"));
        QVERIFY(ini.saveToFile(foreign));
        prompts.Texts.clear();
        // The import still succeeds: the server comes through, the password is left empty, and one
        // message mentions the proxy password.
        QVERIFY(dialog.ImportPreferences(foreign));
        QCOMPARE(prefs.ProxyServer(), QStringLiteral("p2"));
        QVERIFY(prefs.ProxyPassword().isEmpty());
        QCOMPARE(prompts.Texts.size(), 1);
        QVERIFY(prompts.Texts.first().contains(QStringLiteral("代理密码")));
    }
};

// QTEST_MAIN creates a QApplication here, as the dialog needs widgets.
QTEST_MAIN(TestPreferences)
#include "tst_Preferences.moc"
