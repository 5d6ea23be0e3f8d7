/*
 * Drives the standard and custom message dialogs against a messages file written once into a
 * temporary folder and a fake services object rebuilt for every test around a two-language script.
 * Each dialog is wrapped in TRecording so that input errors are collected as strings instead of
 * being shown, which lets the tests assert on refusals without a modal box. The tests set a
 * message line, open the dialog, type or pick values, confirm, and compare the line written back.
 * One test round-trips a whole script through the document to check that confirming without edits
 * rewrites the file byte for byte.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "EditorTestServices.h"
#include "InnoSectionEntries.h"
#include "MessageEditors.h"
#include "NextDialog.h"
#include "SectionEditors.h"

namespace {

// The two [Languages] entries give the language box three choices in these tests: index 0 is
// empty, index 1 is "en" and index 2 is "de".
const char CScript[] =
    "[Setup]\n"
    "AppName=Demo\n"
    "[Languages]\n"
    "Name: en; MessagesFile: compiler:Default.isl\n"
    "Name: de; MessagesFile: compiler:Languages\\German.isl\n";

// A messages file in Windows-1252: "é" followed by a letter is a valid GBK pair too.
const char CMessagesFile[] =
    "[LangOptions]\r\nLanguageName=Test\r\nLanguageCodePage=0\r\n"
    "[Messages]\r\n"
    "SetupAppTitle=Setup\r\n"
    "WelcomeLabel2=This will install [name].%n%nContinue.\r\n"
    "ButtonNext=&Suivant (s\xE9" "curit\xE9)\r\n"
    "ButtonBack=< &Back\r\n";

// Inherits the dialog's constructors and overrides only ShowInputError, appending each message to
// Shown. The dialog therefore stays open and testable after a refusal.
template <class TDialog>
class TRecording : public TDialog
{
public:
    using TDialog::TDialog;
    QStringList Shown;

protected:
    void ShowInputError(const QString &AMessage) override { Shown << AMessage; }
};

// Sends one key press per character, carrying the character as event text, so non-ASCII characters
// such as U+00A0 and U+2028 arrive exactly. A newline is sent as a Return key click instead.
void typeText(QWidget *AField, const QString &AText)
{
    for (const QChar ch : AText) {
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(AField, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AField, &press);
    }
}

// Ctrl+A and Delete empty the editor first, so the typed text replaces the whole message.
void replaceText(QPlainTextEdit *AEdit, const QString &AText)
{
    AEdit->setFocus();
    QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AEdit, Qt::Key_Delete);
    typeText(AEdit, AText);
}

} // namespace

class TestMessageEditors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void standardMessage_data();
    void standardMessage();
    void defaultTextFollowsTheChosenId();
    void installedDefaultIsl();
    void missingMessagesFile();
    void customMessage_data();
    void customMessage();
    void customRefusalBoxAndShowFunction();
    void okWithoutChangeKeepsTheFile_data();
    void okWithoutChangeKeepsTheFile();
    void changedTextIsStoredAsTyped_data();
    void changedTextIsStoredAsTyped();
    void screenshots();

private:
    QString FMessagesPath;
    QTemporaryDir FDir;
    std::unique_ptr<TFakeServices> FServices;
};

// The raw bytes are written unconverted, so the file keeps its Windows-1252 encoding for the
// code-page checks.
void TestMessageEditors::initTestCase()
{
    FMessagesPath = FDir.filePath(QStringLiteral("Default.isl"));
    QFile f(FMessagesPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(CMessagesFile);
}

void TestMessageEditors::init()
{
    // A fresh services object per test means each test starts from an unchanged copy of the
    // script.
    FServices = std::make_unique<TFakeServices>(CScript);
}

void TestMessageEditors::cleanup()
{
    FServices.reset();
}

void TestMessageEditors::standardMessage_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shownId");      // selected at opening; empty: none
    QTest::addColumn<QString>("shownText");    // the custom text field
    QTest::addColumn<QString>("pickId");       // chosen before OK; empty: none
    QTest::addColumn<int>("pickLanguage");     // index chosen; -1: untouched
    QTest::addColumn<QString>("refused");      // the first OK's message; empty: accepted
    QTest::addColumn<QString>("written");
    QTest::newRow("line break kept as %n") << "WelcomeLabel2=Hello%nWorld" << "WelcomeLabel2" << "Hello\nWorld" << ""
                                           << -1 << "" << "WelcomeLabel2=Hello%nWorld";
    // "Unknown" is not among the file's IDs, so no ID is selected at opening. The first OK is
    // refused; picking ButtonBack then writes "ButtonBack=Hi".
    QTest::newRow("ID not in the file") << "Unknown=Hi" << "" << "Hi" << "ButtonBack" << -1 << "请选择一个“消息 ID”"
                                        << "ButtonBack=Hi";
    // Matched ignoring case, and left as spelt when not changed.
    QTest::newRow("language ignoring case") << "DE.SetupAppTitle=Installation" << "SetupAppTitle" << "Installation" << ""
                                            << -1 << "" << "DE.SetupAppTitle=Installation";
    // Choosing index 0, the empty language item, drops the "de." prefix.
    QTest::newRow("empty language item: no prefix") << "de.SetupAppTitle=Hallo" << "SetupAppTitle" << "Hallo" << "" << 0
                                                    << "" << "SetupAppTitle=Hallo";
    // A language no [Languages] entry names is still the message's own.
    QTest::newRow("unlisted language kept") << "fr.SetupAppTitle=Installer" << "SetupAppTitle" << "Installer" << ""
                                            << -1 << "" << "fr.SetupAppTitle=Installer";
}

void TestMessageEditors::standardMessage()
{
    QFETCH(QString, line);
    QFETCH(QString, shownId);
    QFETCH(QString, shownText);
    QFETCH(QString, pickId);
    QFETCH(int, pickLanguage);
    QFETCH(QString, refused);
    QFETCH(QString, written);
    TInnoScriptStandardMessage message;
    message.SetAsText(line);
    TRecording<TfrmMessageDetails> dialog;
    dialog.SetMessagesFile(FMessagesPath);
    dialog.SetMessageObj(&message);
    dialog.show();
    // Focus starts on the ID box.
    QCOMPARE(dialog.focusWidget(), dialog.cbMessageID);
    QCOMPARE(dialog.cbMessageID->currentText(), shownId);
    QCOMPARE(dialog.edtCustomMessage->toPlainText(), shownText);
    // A refused OK must keep the dialog open, record exactly one message, and leave the line
    // untouched.
    if (!refused.isEmpty()) {
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        QCOMPARE(dialog.Shown, QStringList{refused});
        QVERIFY(dialog.isVisible());
        QCOMPARE(message.AsText(), line);
    }
    if (!pickId.isEmpty())
        dialog.cbMessageID->setCurrentIndex(dialog.cbMessageID->findText(pickId));
    if (pickLanguage >= 0)
        dialog.cbLanguages->setCurrentIndex(pickLanguage);
    QVERIFY(dialog.TryAccept());
    QCOMPARE(message.AsText(), written);
}

void TestMessageEditors::defaultTextFollowsTheChosenId()
{
    TInnoScriptStandardMessage message;
    message.SetAsText(QStringLiteral("WelcomeLabel2=x"));
    TRecording<TfrmMessageDetails> dialog;
    dialog.SetMessagesFile(FMessagesPath);
    dialog.SetMessageObj(&message);
    dialog.show();
    // The test file defines four IDs, listed sorted: ButtonBack, ButtonNext, SetupAppTitle and
    // WelcomeLabel2.
    QCOMPARE(dialog.cbMessageID->count(), 4);
    QCOMPARE(dialog.cbMessageID->itemText(0), QStringLiteral("ButtonBack"));   // sorted
    // "%n" in the file is shown as a line break in the read-only default text.
    QCOMPARE(dialog.edtDefaultMessage->toPlainText(), QStringLiteral("This will install [name].\n\nContinue."));
    QVERIFY(dialog.edtDefaultMessage->isReadOnly());
    // Picking an ID with the keyboard shows its default text and moves on to the custom text.
    QTest::keyClick(dialog.cbMessageID, Qt::Key_Up);
    QCOMPARE(dialog.cbMessageID->currentText(), QStringLiteral("SetupAppTitle"));
    QCOMPARE(dialog.edtDefaultMessage->toPlainText(), QStringLiteral("Setup"));
    QCOMPARE(dialog.focusWidget(), dialog.edtCustomMessage);
    // Read in the file's own code page, not garbled.
    dialog.cbMessageID->setCurrentIndex(1);
    QCOMPARE(dialog.edtDefaultMessage->toPlainText(), QStringLiteral("&Suivant (sécurité)"));
    // Cancel leaves the message as it was.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(message.AsText(), QStringLiteral("WelcomeLabel2=x"));
}

void TestMessageEditors::installedDefaultIsl()
{
    // SARVEL_SOURCE_DIR is a build-time macro; the test skips rather than fails when the package
    // is absent.
    const QString path = QStringLiteral(SARVEL_SOURCE_DIR "/third_party/innosetup/node_modules/innosetup/bin/Default.isl");
    if (!QFile::exists(path))
        QSKIP("the Inno Setup package is not installed");
    TInnoScriptStandardMessage message;
    message.SetAsText(QStringLiteral("SetupAppTitle=Installer"));
    TfrmMessageDetails dialog;
    dialog.SetMessagesFile(path);
    dialog.SetMessageObj(&message);
    dialog.show();
    QVERIFY(dialog.cbMessageID->count() > 100);
    QCOMPARE(dialog.cbMessageID->currentText(), QStringLiteral("SetupAppTitle"));
    QCOMPARE(dialog.edtDefaultMessage->toPlainText(), QStringLiteral("Setup"));
    dialog.cbMessageID->setCurrentIndex(dialog.cbMessageID->findText(QStringLiteral("WelcomeLabel2")));
    QVERIFY(dialog.edtDefaultMessage->toPlainText().contains(QStringLiteral("\n\n")));
    // A replacement character would mean the file was decoded in the wrong encoding.
    QVERIFY(!dialog.edtDefaultMessage->toPlainText().contains(QChar::ReplacementCharacter));
}

void TestMessageEditors::missingMessagesFile()
{
    TInnoScriptStandardMessage message;
    message.SetAsText(QStringLiteral("SetupAppTitle=Installer"));
    TRecording<TfrmMessageDetails> dialog;
    dialog.SetMessagesFile(FDir.filePath(QStringLiteral("gone/Default.isl")));
    dialog.SetMessageObj(&message);
    dialog.show();
    // A missing file yields an empty ID list, and confirming must then be refused.
    QCOMPARE(dialog.cbMessageID->count(), 0);
    QVERIFY(!dialog.TryAccept());
    QCOMPARE(dialog.Shown.size(), 1);
    // Says which file and what to do, not merely "pick an ID" from an empty list.
    QVERIFY2(dialog.Shown[0].contains(QStringLiteral("gone")) && dialog.Shown[0].contains(QStringLiteral("编译器文件夹")),
             qPrintable(dialog.Shown[0]));
    // The refusal leaves the message as it was.
    QCOMPARE(message.AsText(), QStringLiteral("SetupAppTitle=Installer"));
}

void TestMessageEditors::customMessage_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("id");      // typed over the ID
    QTest::addColumn<QString>("text");    // typed over the text ("\n": Return)
    QTest::addColumn<int>("pickLanguage");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("written");
    // Index 2 is "de", and each typed Return is stored as "%n".
    QTest::newRow("typed line breaks kept") << "" << "Greeting" << "Hello\nWorld\n\n" << 2 << ""
                                            << "de.Greeting=Hello%nWorld%n%n";
    // Ctrl+A selects the old ID, so " New" replaces it, and its leading space is kept.
    QTest::newRow("edit keeps ID as typed") << "en.Old=Text%nMore" << " New" << "Text%nMore" << -1 << ""
                                            << "en. New=Text%nMore";
    // An ID of blanks is refused, and the line stays empty.
    QTest::newRow("empty ID first") << "" << "  " << "" << -1 << "请输入一个“消息 ID”" << "";
    // Text made only of blanks and a line break is refused.
    QTest::newRow("empty text") << "Old=x" << "Old" << " \n " << -1 << "请输入一个“消息”值" << "Old=x";
}

void TestMessageEditors::customMessage()
{
    QFETCH(QString, line);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(int, pickLanguage);
    QFETCH(QString, refused);
    QFETCH(QString, written);
    TInnoScriptCustomMessage message;
    if (!line.isEmpty())
        message.SetAsText(line);
    // Saved so a refused OK can be shown to leave the message unchanged.
    const QString before = message.AsText();
    TRecording<TfrmCustomMessageDetails> dialog;
    dialog.SetMessageObj(&message);
    dialog.show();
    QCOMPARE(dialog.focusWidget(), dialog.edtMessageID);
    // Selects the whole ID so that typing replaces it.
    QTest::keyClick(dialog.edtMessageID, Qt::Key_A, Qt::ControlModifier);
    typeText(dialog.edtMessageID, id);
    replaceText(dialog.edtCustomMessage, text);
    if (pickLanguage >= 0)
        dialog.cbLanguages->setCurrentIndex(pickLanguage);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    if (refused.isEmpty()) {
        QCOMPARE(dialog.Shown, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(message.AsText(), written);
    } else {
        QCOMPARE(dialog.Shown, QStringList{refused});
        QVERIFY(dialog.isVisible());
        QCOMPARE(message.AsText(), before);
    }
}

void TestMessageEditors::customRefusalBoxAndShowFunction()
{
    TInnoScriptCustomMessage message;
    message.SetAsText(QStringLiteral("de.Hello=Hallo%nWelt"));
    QString boxTitle, boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    // OnNextDialog runs the handler on the next dialog of the given type, and the nested one
    // catches the refusal box raised inside it.
    OnNextDialog<TfrmCustomMessageDetails>("the custom message dialog", [&](TfrmCustomMessageDetails *ADialog) {
        QCOMPARE(ADialog->cbLanguages->currentText(), QStringLiteral("de"));
        ADialog->edtCustomMessage->clear();
        OnNextDialog<QMessageBox>("the box refusing an empty message", [&](QMessageBox *ABox) {
            boxTitle = ABox->windowTitle();
            boxText = ABox->text();
            boxIcon = ABox->icon();
            ABox->accept();
        });
        ADialog->Button2->click();
        // Refused: the dialog stays until closed.
        QVERIFY(ADialog->isVisible());
        ADialog->close();
    });
    // The real show function runs modally; the handler clears the text, gets the refusal, and
    // closes the dialog, which yields 2.
    QCOMPARE(ShowCustomMessageDetails(nullptr, &message), 2);
    QCOMPARE(boxTitle, QStringLiteral("Sarvel"));
    QCOMPARE(boxText, QStringLiteral("请输入一个“消息”值"));
    QCOMPARE(boxIcon, QMessageBox::Information);
    QCOMPARE(message.AsText(), QStringLiteral("de.Hello=Hallo%nWelt"));
    // Nothing reached the shared document.
    QCOMPARE(FServices->Document.Changed(), false);
}

void TestMessageEditors::okWithoutChangeKeepsTheFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("line");
    const QString nbsp(QChar(0x00A0)), lineSeparator(QChar::LineSeparator);
    const QList<QPair<QString, QString>> texts{
        {"leading %n", "=%nLet's go."},
        {"trailing %n", "=Done.%n"},
        {"blanks around", "=  spaced out \t "},
        {"no-break spaces", "=Suivant" + nbsp + ">" + nbsp + nbsp},
        {"U+2028 kept as a character", "=one" + lineSeparator + "two"},
        {"everything at once", "= %n%n" + nbsp + "a" + lineSeparator + "b %n"},
    };
    for (const auto &[name, text] : texts) {
        // Each tricky text is tried both as a standard message and as a custom one; the custom
        // line adds leading blanks and a blank before "=".
        QTest::newRow(qPrintable("standard, " + name)) << "[Messages]" << "WelcomeLabel2" + text;
        QTest::newRow(qPrintable("custom, " + name)) << "[CustomMessages]" << "  en.Greeting " + text;
    }
    QTest::newRow("standard, language spelt otherwise") << "[Messages]" << "DE.ButtonNext=Weiter";
    QTest::newRow("custom, unlisted language") << "[CustomMessages]" << "fr.Note=%n";
}

// Opened and confirmed with Return, the file is written byte for byte as it was read.
void TestMessageEditors::okWithoutChangeKeepsTheFile()
{
    QFETCH(QString, section);
    QFETCH(QString, line);
    // Builds the script, section header and line, then converts every line ending to CRLF.
    QString text = QString::fromUtf8(CScript) + section + u'\n' + line + u'\n';
    const QByteArray original = text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8();
    const QString path = FDir.filePath(QStringLiteral("keep.iss"));
    QFile::remove(path);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    TInnoScript &document = FServices->Document;
    QVERIFY(document.LoadFromFile(path));
    TInnoSectionList *list = document.ListForSection(section);
    list->Refresh();
    QCOMPARE(list->Count(), 1);
    // The section's list holds message items, so the first item is cast to the message base type.
    auto *message = static_cast<TInnoScriptMessage *>(list->Items(0));
    // Clearing the flag after loading means only the dialog's effect can set it.
    document.SetChanged(false);

    std::unique_ptr<TfrmMessageBase> dialog;
    if (section == QLatin1String("[Messages]")) {
        auto *standard = new TRecording<TfrmMessageDetails>;
        standard->SetMessagesFile(FMessagesPath);
        dialog.reset(standard);
    } else {
        dialog.reset(new TRecording<TfrmCustomMessageDetails>);
    }
    dialog->SetMessageObj(message);
    dialog->show();
    QVERIFY(dialog->focusWidget());
    // Return on the focused widget confirms the dialog.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // After the update the line, the changed flag and the saved bytes must all match what was
    // read.
    document.UpdateItem(message);
    QCOMPARE(message->AsText(), line);
    QCOMPARE(document.Changed(), false);
    QVERIFY(document.SaveToFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
}

void TestMessageEditors::changedTextIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typed");     // typed at the end of the text ("\n": Return)
    QTest::addColumn<bool>("shift");        // Return pressed with Shift
    QTest::addColumn<QString>("written");
    const QString nbsp(QChar(0x00A0)), lineSeparator(QChar::LineSeparator);
    // The no-break space is stored as typed rather than turned into a plain blank.
    QTest::newRow("no-break space typed") << "Greeting=Hi" << nbsp + "!" << false << "Greeting=Hi" + nbsp + "!";
    QTest::newRow("trailing blanks typed") << "Greeting=Hi" << "  " << false << "Greeting=Hi  ";
    // A Return typed at the end becomes "%n".
    QTest::newRow("Return at the end") << "Greeting=Hi" << "\n" << false << "Greeting=Hi%n";
    QTest::newRow("Shift+Return is a line break too") << "Greeting=Hi" << "\n" << true << "Greeting=Hi%n";
    // Only the typed "c" is added; the blanks around "=", the "%n", the no-break space and U+2028
    // are stored unchanged.
    QTest::newRow("other characters stay as they were")
        << " Greeting = %n" + nbsp + "a" + lineSeparator + "b " << "c" << false
        << " Greeting = %n" + nbsp + "a" + lineSeparator + "b c";
}

void TestMessageEditors::changedTextIsStoredAsTyped()
{
    QFETCH(QString, line);
    QFETCH(QString, typed);
    QFETCH(bool, shift);
    QFETCH(QString, written);
    TInnoScriptCustomMessage message;
    message.SetAsText(line);
    TRecording<TfrmCustomMessageDetails> dialog;
    dialog.SetMessageObj(&message);
    dialog.show();
    dialog.edtCustomMessage->setFocus();
    // Ctrl+End puts the cursor after the existing text.
    QTest::keyClick(dialog.edtCustomMessage, Qt::Key_End, Qt::ControlModifier);
    // The Shift case presses Shift+Return instead of typing, and must store the same "%n".
    if (shift)
        QTest::keyClick(dialog.edtCustomMessage, Qt::Key_Return, Qt::ShiftModifier);
    else
        typeText(dialog.edtCustomMessage, typed);
    QVERIFY(dialog.TryAccept());
    QCOMPARE(dialog.Shown, QStringList());
    QCOMPARE(message.AsText(), written);
}

void TestMessageEditors::screenshots()
{
    const QString dir = screenshotDir();
    auto shoot = [&](TfrmMessageBase &ADialog, TInnoScriptMessage *AMessage, const QString &AName) {
        ADialog.SetMessageObj(AMessage);
        ADialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ADialog));
        // Scaling by the device pixel ratio applies the size limit in physical pixels.
        const qreal scale = ADialog.devicePixelRatioF();   // QT_SCALE_FACTOR=1.5 too
        // The dialog plus 32 extra pixels of height must fit within 1366 by 768.
        QVERIFY(ADialog.width() * scale <= 1366 && (ADialog.height() + 32) * scale <= 768);
        QVERIFY(ADialog.grab().save(dir + QLatin1Char('/') + AName));
        // Rejecting closes the dialog so the next shot starts from a hidden window.
        ADialog.reject();
    };
    TInnoScriptStandardMessage standard;
    standard.SetAsText(QStringLiteral("de.WelcomeLabel2=Willkommen%n%nWeiter."));
    TfrmMessageDetails one;
    one.SetMessagesFile(FMessagesPath);
    shoot(one, &standard, QStringLiteral("message-one.png"));
    // A message with no text set shows the dialog as it opens for a new entry.
    TInnoScriptStandardMessage fresh;
    TfrmMessageDetails empty;
    empty.SetMessagesFile(FMessagesPath);
    shoot(empty, &fresh, QStringLiteral("message-new.png"));
    TInnoScriptCustomMessage custom;
    custom.SetAsText(QStringLiteral("en.AppNote=Read%nthis"));
    TfrmCustomMessageDetails customDialog;
    shoot(customDialog, &custom, QStringLiteral("custom-message-one.png"));
}

QTEST_MAIN(TestMessageEditors)
#include "tst_MessageEditors.moc"
