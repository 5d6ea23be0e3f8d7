// The preferences room: the preferences dialog behind "参数选择", the editor
// options and highlighting commands of the text pages, the sign tools, and
// reopening the script in another encoding.
#include "MainWindow.h"

#include "InnoPreferences.h"
#include "InnoScript.h"
#include "PlainText.h"
#include "UserPrompts.h"

#include "CharsetDetection.h"
#include "Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

namespace {

// Uses the "TfrmMain" context of the marked strings in this file.
QString trPrefs(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

} // namespace

void TfrmMain::ConnectPreferencesCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    // The page names open the dialog on that page; the apply level says how much is redone after
    // OK.
    c.Bind(actPreferences, [this] { ShowPreferences(QString(), TPreferencesApply::Everything); });
    c.Bind(actEditorOptions, [this] { ShowPreferences(QStringLiteral("编辑器选项"), TPreferencesApply::Editors); });
    c.Bind(actHighlightInno, [this] { ShowPreferences(QStringLiteral("Inno Setup 高亮"), TPreferencesApply::Editors); });
    c.Bind(actHighlightPascal, [this] { ShowPreferences(QStringLiteral("Pascal 高亮"), TPreferencesApply::Editors); });
    // Sign-tool changes are stored as they are made; nothing to save afterwards.
    c.Bind(actSignTools, [this] { ShowPreferences(QStringLiteral("代码签名"), TPreferencesApply::Nothing); });
    c.Bind(actReopenWithEncoding, [this] { ReopenWithEncoding(); },
           [this] { return !FScript->Filename().isEmpty() && QFileInfo(FScript->Filename()).isFile(); });
}

// Returns EditPreferences' result; only 1, the confirmed dialog, saves and applies the settings.
int TfrmMain::ShowPreferences(const QString &APage, TPreferencesApply AApply)
{
    TPreferencesPrompts prompts;
    // The dialog's questions and file choices go through the window's prompts; its file dialogs
    // start in the data folder.
    prompts.AskYesNo = [this](QWidget *AParent, const QString &AText) {
        return FPrompts->Confirm(AParent, AText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    prompts.Inform = [this](QWidget *AParent, const QString &AText) { FPrompts->Information(AParent, AText); };
    prompts.Error = [this](QWidget *AParent, const QString &AText) { FPrompts->Error(AParent, AText); };
    prompts.OpenFile = [this](QWidget *AParent, const QString &ATitle, const QString &AFilter) {
        return FPrompts->OpenFileName(AParent, ATitle, DataFolder(), AFilter);
    };
    prompts.SaveFile = [this](QWidget *AParent, const QString &ATitle, const QString &AFilter) {
        return FPrompts->SaveFileName(AParent, ATitle, DataFolder(), AFilter);
    };
    const int result = EditPreferences(*FPreferences, APage, prompts, this);
    if (result != 1 || AApply == TPreferencesApply::Nothing)
        return result;

    // What the user confirmed is written at once, not only when the program closes.
    if (!FPreferences->SavePreferences(SettingsFile()))
        FPrompts->Error(this, FPreferences->LastError());
    else if (!FPreferences->LastError().isEmpty())
        FPrompts->Information(this, FPreferences->LastError());
    // Highlighting and editor settings are reapplied for both Editors and Everything.
    LoadHighlighters();
    ApplyEditorSettingsToAll();
    if (AApply == TPreferencesApply::Everything) {
        ApplyTabPosition();
        ApplyListFontSize();
        ApplyAnsiCodePage();
        // The compiler folder is looked up again and handed to the script; a notice from the
        // lookup is shown as a warning.
        const QString notice = FPreferences->RefreshCompilerDir();
        FScript->SetInnoSetupDir(FPreferences->CompilerDir());
        if (!notice.isEmpty())
            FPrompts->Warning(this, notice);
    }
    UpdateActionStates();
    return result;
}

void TfrmMain::ReopenWithEncoding()
{
    const QString file = FScript->Filename();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ReportCommandFailure(trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "只有磁盘上的脚本才能重新以其他编码打开。请先保存脚本。")));
        return;
    }
    // The file is read again from disk, so open changes are settled first; a refusal stops here.
    if (!QuerySaveChanges())
        return;

    QStringList names = CharsetDetection::KnownCodePages();
    // UTF-8 heads the list, ahead of the known code pages.
    names.prepend(QStringLiteral("UTF-8"));
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgReopenEncoding"));
    dialog.setWindowTitle(trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "重新以编码打开")));
    dialog.setLabelText(trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "以哪种编码重新读取“%1”？\r\n（带字节顺序标记的文件总是按其标记读取。）"))
                            .arg(QFileInfo(file).fileName()));
    dialog.setComboBoxItems(names);
    PlainText::MakeLabelsPlain(&dialog);   // the label names the file
    dialog.setComboBoxEditable(false);
    // Preselects the encoding the script is read with now.
    dialog.setTextValue(FScript->EncodingName());
    dialog.setOkButtonText(trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "确定(&O)")));
    dialog.setCancelButtonText(trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "取消(&C)")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QByteArray codePage = dialog.textValue().toLatin1();
    if (!LoadDocument(file, codePage))
        return;
    // The new text is a different document for the navigators, so both lists are rebuilt.
    FRebuildSections = true;
    FRebuildFunctions = true;
    UpdateCaption();
    UpdateActionStates();
    if (FScript->DecodingLossy())
        FPrompts->Warning(this, trPrefs(QT_TRANSLATE_NOOP("TfrmMain",
                                                          "文件“%1”中有无法按 %2 无损读取的字节，显示的文本可能有误。\r\n\r\n"
                                                          "请换一种编码重新打开；在覆盖该文件之前会再次询问你。"))
                                    .arg(QDir::toNativeSeparators(file), dialog.textValue()));
}

QString TfrmMain::ScriptEncodingText() const
{
    const QString name = FScript->EncodingName();
    // Marks the name as detected when the script is ANSI with a code page the user did not choose.
    if (FScript->Encoding() == TInnoScript::TEncoding::Ansi && !FScript->CodePage().isEmpty()
        && !FScript->CodePageChosen())
        return trPrefs(QT_TRANSLATE_NOOP("TfrmMain", "%1（自动识别）")).arg(name);
    return name;
}
