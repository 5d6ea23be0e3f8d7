// Entries made in bulk: files and folders dropped on the Files list or chosen in a file
// dialog, .reg files dropped on the Registry list or the script editor, INI files, the
// uninstall and Internet shortcuts, source path conversions and the check that every
// source exists. Each import changes the document once, so it is one step for Ctrl+Z.
#include "MainWindow.h"

#include "EntryListView.h"
#include "InnoScript.h"
#include "InnoSectionEntries.h"
#include "ListPage.h"
#include "ModelImports.h"
#include "UserPrompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {

// Looks texts up in the "TfrmMain" context, the same context every QT_TRANSLATE_NOOP mark in this
// file names, so the marked strings and their translations meet.
QString trImports(const char *AText)
{
    return QCoreApplication::translate("TfrmMain", AText);
}

// How many unknown sources the verification lists by name; a longer list would push
// the message box's OK button off the screen.
constexpr int CVerifyListed = 40;
// How many skipped .reg lines the import names.
constexpr int CRegSkippedListed = 10;

// Takes the local files of drops that AAccepts wants and hands them on after the drop
// has finished (a dialog inside a drop event would hold the drag source).
class TFileDropFilter : public QObject
{
public:
    // AAccepts decides per local path whether a drop is taken; ADrop receives the cleaned paths of
    // a taken drop.
    TFileDropFilter(QObject *AParent, std::function<bool(const QString &)> AAccepts,
                    std::function<void(const QStringList &)> ADrop)
        : QObject(AParent)
        , FAccepts(std::move(AAccepts))
        , FDrop(std::move(ADrop))
    {
    }

    // Collects the cleaned local paths that AAccepts takes. Non-file URLs and rejected paths are
    // left out, so an empty list means the drop is not this filter's to handle.
    QStringList Paths(const QMimeData *AData) const
    {
        QStringList paths;
        if (!AData || !AData->hasUrls())
            return paths;
        for (const QUrl &url : AData->urls()) {
            if (url.isLocalFile() && FAccepts(url.toLocalFile()))
                paths << QDir::cleanPath(url.toLocalFile());
        }
        return paths;
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Every DragMove is accepted again as well as DragEnter; a move left unaccepted would
            // show the drop as refused while the pointer moves.
            auto *drag = static_cast<QDropEvent *>(AEvent);
            if (Paths(drag->mimeData()).isEmpty())
                return false;   // text and other drops stay with the widget
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(AEvent);
            const QStringList paths = Paths(drop->mimeData());
            if (paths.isEmpty())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The paths are captured by value, so they outlive the drop event whose mime data they
            // came from.
            QMetaObject::invokeMethod(this, [this, paths] { FDrop(paths); }, Qt::QueuedConnection);
            return true;
        }
        default:
            // Any other event, painting and mouse included, goes on to the widget unchanged.
            return QObject::eventFilter(AWatched, AEvent);
        }
    }

private:
    std::function<bool(const QString &)> FAccepts;
    std::function<void(const QStringList &)> FDrop;
};

// Accepts names ending in ".reg" in any case, but not a folder that happens to carry that ending.
bool IsRegFile(const QString &APath)
{
    return APath.endsWith(QLatin1String(".reg"), Qt::CaseInsensitive) && !QFileInfo(APath).isDir();
}

// A dialog with the program's heading and subtitle above its fields and OK / Cancel below.
class TImportDialog : public QDialog
{
public:
    // The layout runs top to bottom: bold title, subtitle, the form for the caller's rows, then
    // the buttons from AddButtons.
    TImportDialog(QWidget *AParent, const QString &AName, const QString &ACaption, const QString &ATitle,
                  const QString &ASubtitle)
        : QDialog(AParent)
    {
        setObjectName(AName);
        setWindowTitle(ACaption);
        FLayout = new QVBoxLayout(this);
        auto *title = new QLabel(ATitle, this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        FLayout->addWidget(title);
        FLayout->addWidget(new QLabel(ASubtitle, this));
        FForm = new QFormLayout;
        FLayout->addLayout(FForm);
    }
    QFormLayout *Form() const { return FForm; }
    // Call after all rows are added: the buttons are appended to the outer layout, so they land
    // below whatever is in it at that moment.
    void AddButtons()
    {
        auto *buttons = new QDialogButtonBox(this);
        auto *ok = buttons->addButton(trImports(QT_TRANSLATE_NOOP("TfrmMain", "确定(&O)")), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("btnOK"));
        ok->setDefault(true);
        buttons->addButton(trImports(QT_TRANSLATE_NOOP("TfrmMain", "取消(&C)")), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("btnCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        FLayout->addWidget(buttons);
    }

private:
    QVBoxLayout *FLayout = nullptr;
    QFormLayout *FForm = nullptr;
};

// TfrmAddDirectory: the options of one dropped folder; false when cancelled.
bool AskAddDirectoryOptions(QWidget *AParent, TAddDirectoryOptions &AOptions)
{
    TImportDialog dialog(AParent, QStringLiteral("frmAddDirectory"),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "添加目录")),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "目录选项")),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "添加目录选项")));
    struct TCheckDef
    {
        const char *Name;
        const char *Label;
        bool *Value;
    };
    // The boxes list is filled in this same order, so box i writes back to checks[i].Value.
    const TCheckDef checks[] = {
        {"cbAddDirs", QT_TRANSLATE_NOOP("TfrmMain", "添加目录:"), &AOptions.AddDirs},
        {"cbAddSubDirs", QT_TRANSLATE_NOOP("TfrmMain", "添加子目录:"), &AOptions.AddSubDirs},
        {"cbAddFiles", QT_TRANSLATE_NOOP("TfrmMain", "添加文件:"), &AOptions.AddFiles},
    };
    QList<QCheckBox *> boxes;
    for (const TCheckDef &def : checks) {
        auto *box = new QCheckBox(&dialog);
        box->setObjectName(QLatin1String(def.Name));
        // All three boxes start checked whatever AOptions held; AOptions is written only on OK.
        box->setChecked(true);
        dialog.Form()->addRow(trImports(def.Label), box);
        boxes << box;
    }
    auto *wildcard = new QLineEdit(QStringLiteral("*.*"), &dialog);
    wildcard->setObjectName(QStringLiteral("edtWildcard"));
    dialog.Form()->addRow(trImports(QT_TRANSLATE_NOOP("TfrmMain", "通配符:")), wildcard);
    dialog.AddButtons();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < boxes.size(); ++i)
        *checks[i].Value = boxes.at(i)->isChecked();
    // A blank or spaces-only wildcard falls back to "*.*"; any other text is kept as typed.
    AOptions.Wildcard = wildcard->text().trimmed().isEmpty() ? QStringLiteral("*.*") : wildcard->text();
    return true;
}

// TfrmInternetShortcut: the shortcut file and its address; false when cancelled.
bool AskInternetShortcut(QWidget *AParent, QString &AFileName, QString &AURL)
{
    TImportDialog dialog(AParent, QStringLiteral("frmInternetShortcut"),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "Internet 快捷方式")),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "创建 Internet 快捷方式")),
                         trImports(QT_TRANSLATE_NOOP("TfrmMain", "指定方案安装选项")));
    auto *group = new QGroupBox(trImports(QT_TRANSLATE_NOOP("TfrmMain", "详细信息")), &dialog);
    auto *form = new QFormLayout(group);
    // Both fields start from the program's defaults and are returned untrimmed; the outputs are
    // left unchanged on Cancel.
    auto *file = new QLineEdit(DefaultInternetShortcutFileName(), group);
    file->setObjectName(QStringLiteral("Edit1"));
    auto *url = new QLineEdit(DefaultInternetShortcutURL(), group);
    url->setObjectName(QStringLiteral("Edit2"));
    form->addRow(trImports(QT_TRANSLATE_NOOP("TfrmMain", "文件名称:")), file);
    form->addRow(trImports(QT_TRANSLATE_NOOP("TfrmMain", "URL:")), url);
    dialog.Form()->addRow(group);
    dialog.AddButtons();
    // Only the width is fixed; the height stays what the layout asks for.
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AFileName = file->text();
    AURL = url->text();
    return true;
}

// The progress of a folder-tree walk, shown once it takes a moment and cancellable.
class TDropProgress
{
public:
    explicit TDropProgress(QWidget *AParent)
        : FParent(AParent)
    {
    }
    // Returns false once the user has cancelled. The dialog is created on the first call and lives
    // until this object is destroyed at the end of the drop.
    bool Step(int ADone, int ATotal)
    {
        if (!FDialog) {
            FDialog = std::make_unique<QProgressDialog>(
                trImports(QT_TRANSLATE_NOOP("TfrmMain", "正在读取文件夹...")),
                trImports(QT_TRANSLATE_NOOP("TfrmMain", "取消")), 0, 0, FParent);
            FDialog->setObjectName(QStringLiteral("dlgImportProgress"));
            FDialog->setWindowTitle(trImports(QT_TRANSLATE_NOOP("TfrmMain", "添加目录")));
            FDialog->setWindowModality(Qt::WindowModal);
            FDialog->setMinimumDuration(200);
            FDialog->setAutoReset(false);
            FDialog->setAutoClose(false);
            FClock.start();
            // Makes the first call update at once: with the clock near 0, 0 - (-1000) = 1000 is at
            // least 40.
            FLastUpdate = -1000;
        }
        // The dialog answers the user a few times a second; walking on is what takes the time.
        if (FClock.elapsed() - FLastUpdate >= 40) {
            FLastUpdate = FClock.elapsed();
            // With a known total the bar counts, e.g. 3 of 10; with ATotal 0 or less it shows a
            // busy bar and only the number found so far.
            if (ATotal > 0) {
                FDialog->setLabelText(
                    trImports(QT_TRANSLATE_NOOP("TfrmMain", "正在读取文件夹 %1 / %2 ...")).arg(ADone).arg(ATotal));
                FDialog->setMaximum(ATotal);
                FDialog->setValue(ADone);
            } else {
                FDialog->setLabelText(
                    trImports(QT_TRANSLATE_NOOP("TfrmMain", "正在查找文件夹: 已找到 %1 个...")).arg(ADone));
                FDialog->setMaximum(0);
                FDialog->setValue(0);
            }
            // Lets the dialog paint and see a click on Cancel while the walk runs on this thread.
            QCoreApplication::processEvents();
        }
        return !FDialog->wasCanceled();
    }
    // The walk is done; the entries are being added.
    void Adding(int ACount)
    {
        // No Step was called, so no dialog exists and nothing is shown.
        if (!FDialog)
            return;
        FDialog->setCancelButton(nullptr);   // adding is one step that cannot stop halfway
        FDialog->setLabelText(trImports(QT_TRANSLATE_NOOP("TfrmMain", "正在添加 %1 个条目...")).arg(ACount));
        QCoreApplication::processEvents();
    }

private:
    QWidget *FParent;
    std::unique_ptr<QProgressDialog> FDialog;
    QElapsedTimer FClock;
    qint64 FLastUpdate = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Binding

void TfrmMain::ConnectImportCommands()
{
    using enum TCommandId;
    TCommandSet &c = *FCommands;
    c.Bind(actInsertFiles, [this] { InsertFiles(); });
    c.Bind(actImportIni, [this] { ImportIniFromFile(); });
    // On failure only the warning is shown and the page is not refreshed.
    c.Bind(actCreateUninstallIcon, [this] {
        if (!CreateUninstallIcon(*FScript)) {
            FPrompts->Warning(this, UninstallIconFailedText());
            return;
        }
        RefreshPage(ActivePage());
        FPrompts->Information(this, UninstallIconCreatedText());
    });
    c.Bind(actCreateInternetShortcut, [this] { CreateInternetShortcutEntries(); });
    // A check command: the action has toggled itself when the handler runs; its checked
    // state follows the document in UpdateActionStates.
    c.Bind(
        actUseRelativePaths,
        [this] {
            // The new checked state is written to the document, then the page and action states
            // are redone so the list and the check mark agree.
            SetUseRelativePaths(*FScript, Action(actUseRelativePaths)->isChecked());
            RefreshPage(ActivePage());
            UpdateActionStates();
        },
        [this] { return !FScript->Filename().isEmpty() && QFileInfo(FScript->Filename()).isFile(); });
    const auto filesSelected = [this] {
        TListPage *page = ActiveListPage();
        return page && page->Page() == TPageId::Files && page->HasSelection();
    };
    c.Bind(actConvertToAbsolute, [this] { ConvertSelectedSources(true); }, filesSelected);
    c.Bind(actConvertToRelative, [this] { ConvertSelectedSources(false); }, filesSelected);
    c.Bind(actVerifyFiles, [this] { VerifySourceFiles(); });

    // Drop targets.
    TEntryListView *files = ListOfPage(TPageId::Files);
    files->setAcceptDrops(true);
    files->viewport()->installEventFilter(new TFileDropFilter(
        files, [](const QString &) { return true; }, [this](const QStringList &APaths) { dropFilesDrop(APaths); }));
    TEntryListView *registry = ListOfPage(TPageId::Registry);
    registry->setAcceptDrops(true);
    registry->viewport()->installEventFilter(
        new TFileDropFilter(registry, &IsRegFile, [this](const QStringList &APaths) { dropRegDrop(APaths); }));
    // Only .reg drops are taken from the script editor; dropped text still reaches the editor
    // itself.
    FSynEditInno->viewport()->installEventFilter(
        new TFileDropFilter(FSynEditInno, &IsRegFile, [this](const QStringList &APaths) { dropRegDrop(APaths); }));
}

// ---------------------------------------------------------------------------
// Files and folders

bool TfrmMain::dropFilesDrop(const QStringList &APaths)
{
    TAddDirectoryPlan plan;
    TDropProgress progress(this);
    // The walk asks for folder options per folder and reports progress through Step; its return
    // value says whether it ran to the end.
    const bool complete = PlanDropFiles(
        *FScript, APaths,
        [this](const QString &, TAddDirectoryOptions &AOptions) { return AskAddDirectoryOptions(this, AOptions); },
        plan, [&progress](int ADone, int ATotal) { return progress.Step(ADone, ATotal); });
    // A cancelled walk adds nothing: half a folder tree is not what the user dropped.
    if (!complete)
        return false;
    const bool any = !plan.Dirs.isEmpty() || !plan.Files.isEmpty();
    if (any) {
        // Shown only if the walk already opened the progress dialog; with no cancel button the
        // user sees the add as one step.
        progress.Adding(int(plan.Dirs.size() + plan.Files.size()));
        AddPlan(*FScript, plan);
        RefreshPage(ActivePage());
    }
    // The refused names are reported even when nothing else was added.
    if (!plan.Refused.isEmpty())
        FPrompts->Warning(this, RefusedNamesText(plan.Refused, CVerifyListed));
    // True only when at least one folder or file entry was added.
    return any;
}

void TfrmMain::InsertFiles()
{
    // Opens in the saved script's folder; an unsaved script passes an empty folder and leaves the
    // choice to the dialog.
    QFileDialog dialog(this, trImports(QT_TRANSLATE_NOOP("TfrmMain", "插入文件")),
                       FScript->Filename().isEmpty() ? QString() : FScript->FilePath());
    dialog.setObjectName(QStringLiteral("dlgInsertFiles"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({trImports(QT_TRANSLATE_NOOP("TfrmMain", "Inno Setup 脚本 (*.iss)")),
                           trImports(QT_TRANSLATE_NOOP("TfrmMain", "所有文件 (*.*)"))});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList refused = AddMultipleFiles(*FScript, dialog.selectedFiles());
    RefreshPage(ActivePage());
    if (!refused.isEmpty())
        FPrompts->Warning(this, RefusedNamesText(refused, CVerifyListed));
}

// ---------------------------------------------------------------------------
// Registry and INI files

bool TfrmMain::dropRegDrop(const QStringList &AFiles)
{
    QString error;
    int added = 0;
    QStringList skipped;
    // On failure the import may still have added values, so the refresh below is decided by the
    // count, not by the result.
    const bool read = ImportRegFiles(*FScript, AFiles, error, &added, &skipped);
    if (added > 0)
        RefreshPage(ActivePage());
    if (!read) {
        FPrompts->Error(this, error);
        return false;
    }
    if (!skipped.isEmpty()) {
        QString text = trImports(QT_TRANSLATE_NOOP("TfrmMain", "已导入 %1 个注册表值；下列 %2 行无法识别，已跳过:\r\n\r\n"))
                           .arg(added)
                           .arg(skipped.size());
        // At most CRegSkippedListed lines are named, each cut to 120 characters; e.g. 14 skipped
        // lines name 10 and add a line for the 4 more.
        for (const QString &line : skipped.mid(0, CRegSkippedListed))
            text += line.left(120) + QStringLiteral("\r\n");
        if (skipped.size() > CRegSkippedListed)
            text += trImports(QT_TRANSLATE_NOOP("TfrmMain", "……另有 %1 行\r\n")).arg(skipped.size() - CRegSkippedListed);
        text += trImports(QT_TRANSLATE_NOOP("TfrmMain", "\r\n请检查该文件是否为注册表编辑器导出的完整 .reg 文件。"));
        FPrompts->Warning(this, text);
    }
    return true;
}

void TfrmMain::ImportIniFromFile()
{
    const QString file = FPrompts->OpenFileName(
        this, trImports(QT_TRANSLATE_NOOP("TfrmMain", "导入配置文件")),
        FScript->Filename().isEmpty() ? QString() : FScript->FilePath(),
        trImports(QT_TRANSLATE_NOOP("TfrmMain", "配置文件 (*.ini);;所有文件 (*.*)")));
    if (file.isEmpty())
        return;
    QString error;
    // A negative result means the file could not be imported and error holds the reason; nothing
    // is refreshed then.
    if (ImportIniFile(*FScript, file, &error) < 0) {
        FPrompts->Error(this, error);
        return;
    }
    RefreshPage(ActivePage());
}

// ---------------------------------------------------------------------------
// Shortcuts

void TfrmMain::CreateInternetShortcutEntries()
{
    QString file, url;
    if (!AskInternetShortcut(this, file, url))
        return;
    // A false result means a field was left empty, as the warning tells the user.
    if (!CreateInternetShortcut(*FScript, file, url)) {
        FPrompts->Warning(this, trImports(QT_TRANSLATE_NOOP(
                                    "TfrmMain", "未能创建 Internet 快捷方式：文件名称和 URL 都必须填写。\r\n\r\n请重新运行此命令并填写这两项。")));
        return;
    }
    RefreshPage(ActivePage());
}

// ---------------------------------------------------------------------------
// Source paths

void TfrmMain::ConvertSelectedSources(bool AAbsolute)
{
    TEntryListView *list = ListOfPage(TPageId::Files);
    QList<TInnoSectionListItem *> entries;
    GetSelectedEntries(list, entries);
    if (entries.isEmpty())
        return;
    // The question comes first; the saved-script check follows only after a Yes.
    if (FPrompts->Confirm(this, AAbsolute ? ConvertToAbsoluteQuestion() : ConvertToRelativeQuestion(),
                          QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (FScript->Filename().isEmpty()) {
        // Relative to what: the script has no folder before it is saved.
        FPrompts->Warning(this, trImports(QT_TRANSLATE_NOOP(
                                    "TfrmMain", "脚本尚未保存，没有可作为基准的文件夹，路径未转换。\r\n\r\n请先保存脚本，再转换路径。")));
        return;
    }
    ConvertFilePaths(*FScript, entries, AAbsolute);
    // The Files page is refreshed by name because only its entries changed.
    RefreshPage(TPageId::Files);
}

void TfrmMain::VerifySourceFiles()
{
    QStringList unknown;
    if (VerifyFiles(*FScript, unknown)) {
        FPrompts->Information(this, VerifyFilesSuccessText());
        return;
    }
    // E.g. 55 unknown sources list the first 40 and add a line for the 15 more.
    QStringList listed = unknown.mid(0, CVerifyListed);
    QString text = VerifyFilesFailureText(listed);
    if (unknown.size() > CVerifyListed)
        text += trImports(QT_TRANSLATE_NOOP("TfrmMain", "……另有 %1 个文件\r\n")).arg(unknown.size() - CVerifyListed);
    FPrompts->Warning(this, text);
}
