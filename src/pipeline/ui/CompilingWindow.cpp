/*
 * Runs one build inside a progress window and shows its log. On first show the window hooks the
 * document's progress reports and queues StartCompile, which launches a compile thread that frees
 * itself. Each report then passes through CompileProgress. Every log line goes at once into FLog
 * and to the LogLine link, but the view gets them in batches through FPending, capped at
 * MaxShownLines. The reports "EXE=", "ERROR|" and "FINISHED" rebind the buttons to other actions.
 * A close during the build is confirmed, aborts the build and completes only in ThreadTerminated.
 * The first real close writes the log file that the script names.
 */
#include "CompilingWindow.h"

#include "EnvironmentPaths.h"
#include "FormPlacement.h"
#include "InnoScript.h"
#include "InnoScriptLines.h"
#include "InnoSectionEntries.h"
#include "ModelStrings.h"
#include "PlainText.h"
#include "Shell.h"
#include "SignTools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Group under which the window's geometry is kept in the forms file; RestorePlacement and
// SavePlacement must use the same name.
const char *const PlacementGroup = "frmCompiling";

} // namespace

TfrmCompiling::TfrmCompiling(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmCompiling"));
    setWindowTitle(tr("正在编译..."));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 480);

    actRunSetup = new QAction(tr("运行安装程序(F9)"), this);
    actRunSetup->setObjectName(QStringLiteral("actRunSetup"));
    actRunSetup->setShortcut(QKeySequence(Qt::Key_F9));
    actRunSetup->setEnabled(false);
    actFindError = new QAction(tr("查找错误(F12)"), this);
    actFindError->setObjectName(QStringLiteral("actFindError"));
    actFindError->setShortcut(QKeySequence(Qt::Key_F12));
    // Only an error gives it somewhere to go.
    actFindError->setEnabled(false);
    actAbort = new QAction(tr("终止"), this);
    actAbort->setObjectName(QStringLiteral("actAbort"));
    actClose = new QAction(tr("关闭"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    actOpenFolder = new QAction(tr("打开文件夹"), this);
    actOpenFolder->setObjectName(QStringLiteral("actOpenFolder"));
    actOpenFolder->setEnabled(false);
    // Adding the actions to the dialog is what makes their F9 and F12 shortcuts work inside this
    // window.
    addActions({actRunSetup, actFindError, actAbort, actClose, actOpenFolder});

    // Header: title and subtitle on a white band, as the program's dialogs have it.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    headerPalette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(headerPalette);
    auto *title = new QLabel(tr("正在编译 Inno Setup 脚本"), header);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    lblSubTitle = new QLabel(tr("请稍候..."), header);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 8);
    headerLayout->addWidget(title);
    headerLayout->addWidget(lblSubTitle);

    PageControl1 = new QTabWidget(this);
    auto *page = new QWidget(PageControl1);
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // A long build's output would make the view slow and huge: it keeps the end.
    Memo1->setMaximumBlockCount(MaxShownLines);
    lblTrimmed = new QLabel(tr("日志较长，窗口只显示最后 %1 行；日志文件（LogFile）保存全部内容。").arg(MaxShownLines), page);
    lblTrimmed->setObjectName(QStringLiteral("lblTrimmed"));
    lblTrimmed->setVisible(false);
    // Reports arrive one line at a time; this single-shot timer batches them so the view is
    // updated at most every 50 ms rather than once per line.
    FFlushTimer = new QTimer(this);
    FFlushTimer->setSingleShot(true);
    FFlushTimer->setInterval(50);
    connect(FFlushTimer, &QTimer::timeout, this, &TfrmCompiling::FlushLog);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(lblTrimmed);
    pageLayout->addWidget(Memo1, 1);
    pageLayout->addWidget(ProgressBar1);
    PageControl1->addTab(page, tr("编译详细信息"));

    // Button1 starts as Abort and later becomes Close. Button2 starts as Run setup and becomes
    // Find error after an error. Button3 opens the output's folder.
    Button3 = new QPushButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    BindButton(Button3, actOpenFolder);
    BindButton(Button2, actRunSetup);
    BindButton(Button1, actAbort);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(PageControl1, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // After the abort request the main button turns into Close, so a second click closes; done()
    // still waits for the thread to end.
    connect(actAbort, &QAction::triggered, this, [this] {
        AbortCompile();
        BindButton(Button1, actClose);
    });
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    connect(actFindError, &QAction::triggered, this, [this] {
        if (FLinks.GotoError) {
            // The lambda captures copies of the callback and the position, so the queued call does
            // not reach into this window, which close() may end first.
            QMetaObject::invokeMethod(
                qApp, [goTo = FLinks.GotoError, line = FErrorLine, column = FErrorColumn] { goTo(line, column); },
                Qt::QueuedConnection);
        }
        close();
    });
    connect(actRunSetup, &QAction::triggered, this, [this] {
        const Platform::RunResult run = Platform::shellOpen(FExeFilename);
        if (!run.started && !run.errorText.isEmpty())
            AppendLog(run.errorText);
        close();
    });
    connect(actOpenFolder, &QAction::triggered, this, [this] {
        const Platform::RunResult run = Platform::shellOpen(QFileInfo(FExeFilename).absolutePath());
        if (!run.started && !run.errorText.isEmpty())
            AppendLog(run.errorText);
    });

    RestorePlacement();
}

// Before the first show and after a confirmed close or a real close, the callback is not in use,
// so it is cleared only while a run is active.
TfrmCompiling::~TfrmCompiling()
{
    // The document outlives the window; it must not call into it any more.
    if (FScript && FRunning)
        FScript->SetOnCompileProgress({});
    // An unattended build leaves the stored window placement untouched.
    if (!FLinks.Unattended)
        SavePlacement();
}

void TfrmCompiling::BindButton(QPushButton *AButton, QAction *AAction)
{
    // A button shows one command at a time: caption, enabled state, click.
    disconnect(AButton, &QPushButton::clicked, nullptr, nullptr);
    // The "boundAction" property records which action a button shows. A rebind uses it to drop the
    // old action's changed connection, and ThreadTerminated uses it to test whether Button1 still
    // shows Abort.
    const QVariant previous = AButton->property("boundAction");
    if (auto *old = qobject_cast<QAction *>(previous.value<QObject *>()))
        disconnect(old, &QAction::changed, AButton, nullptr);
    AButton->setProperty("boundAction", QVariant::fromValue<QObject *>(AAction));
    auto sync = [AButton, AAction] {
        AButton->setText(AAction->text());
        AButton->setEnabled(AAction->isEnabled());
        AButton->setToolTip(AAction->statusTip());
    };
    sync();
    connect(AAction, &QAction::changed, AButton, sync);
    connect(AButton, &QPushButton::clicked, AAction, &QAction::trigger);
}

void TfrmCompiling::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Setup runs once, on the first show with a script set; queuing StartCompile lets the show
    // finish before the build begins.
    if (FShownOnce || !FScript)
        return;
    FShownOnce = true;
    actRunSetup->setEnabled(false);
    FErrorFound = false;
    FScript->SetOnCompileProgress([this](QObject *ASender, const QString &AMsg, int AProgress, int AMax) {
        CompileProgress(ASender, AMsg, AProgress, AMax);
    });
    if (!FLinks.CompilerDir.isEmpty())
        FScript->SetInnoSetupDir(FLinks.CompilerDir);
    QMetaObject::invokeMethod(this, &TfrmCompiling::StartCompile, Qt::QueuedConnection);
    lblSubTitle->setText(tr("请稍候..."));
}

void TfrmCompiling::StartCompile()
{
    if (!FScript || FCloseRequested)
        return;
    TSignToolReader reader = FLinks.SignToolReader;
    // With no reader in the links, the default reader calls SignTools::ReadSignTools.
    if (!reader)
        reader = [] { return SignTools::ReadSignTools(); };
    std::unique_ptr<TCompileThread> thread = CompileDocument(*FScript, std::move(reader));
    // A non-owning pointer, kept only to read the outcome in ThreadTerminated. The connection is
    // made before Resume so the finished signal cannot be missed.
    FCompileThread = thread.get();
    connect(FCompileThread, &QThread::finished, this, &TfrmCompiling::ThreadTerminated);
    // Set before the thread starts, so done() already treats the window as busy.
    FRunning = true;
    thread.release()->Resume();   // frees itself when its body has ended
    Q_EMIT compileStarted();
}

void TfrmCompiling::ThreadTerminated()
{
    FRunning = false;
    // The last pending lines are shown now rather than when the timer fires.
    FlushLog();
    if (FCompileThread) {
        FOutcome = FCompileThread->Outcome();
        FActionFailed = FCompileThread->ActionFailed();
    }
    // A run that ended without "FINISHED" (cancelled, failed, no compiler)
    // leaves only closing.
    if (Button1->property("boundAction").value<QObject *>() == actAbort)
        BindButton(Button1, actClose);
    Q_EMIT compileEnded();
    // FRunning is already false, so done() now takes the real-close path. A confirmed close ends
    // with the result it was asked for; a self-closing window accepts.
    if (FCloseRequested)
        done(FCloseResult);
    else if (FCloseOnComplete)
        done(QDialog::Accepted);
}

// Example: for the fields "ERROR", "12" and "Col 5:", the line is 12. Text after the first blank
// is "5:", which loses its colon and gives column 5. A missing field, or text that is not a
// number, gives 0.
void TfrmCompiling::ParseErrorReport(const QString &AText, int *ALine, int *AColumn)
{
    const QStringList parts = AText.split(u'|');
    *ALine = parts.value(1).trimmed().toInt();
    QString column = parts.value(2);
    const qsizetype blank = column.indexOf(u' ');
    column = column.mid(blank + 1);
    if (column.endsWith(u':'))
        column.chop(1);
    bool ok = false;
    *AColumn = column.trimmed().toInt(&ok);
    if (!ok)
        *AColumn = 0;
}

void TfrmCompiling::CompileProgress(QObject *, const QString &AMsg, int AProgress, int AMax)
{
    // After an error, every later report is ignored, so the log ends at the error and the progress
    // bar stops where it was.
    if (FErrorFound)
        return;
    // A maximum of 0 or less leaves the bar alone; a negative progress keeps its value but still
    // sets the maximum.
    if (AMax > 0) {
        ProgressBar1->setMaximum(AMax);
        if (AProgress >= 0)
            ProgressBar1->setValue(AProgress);
    }

    QString text = AMsg;
    if (text.startsWith(QLatin1String("EXE="))) {
        // Everything after the first '=' is the output file name; it is passed to OutputExe and
        // logged as the bare name.
        FExeFilename = text.mid(text.indexOf(u'=') + 1);
        if (FLinks.OutputExe)
            FLinks.OutputExe(QStringList{FExeFilename});
        text = FExeFilename;
    } else if (text.startsWith(QLatin1String("ERROR|"))) {
        BindButton(Button1, actClose);
        BindButton(Button2, actFindError);
        ParseErrorReport(text, &FErrorLine, &FErrorColumn);
        actFindError->setEnabled(true);
        FErrorFound = true;
        FlushLog();
        // The build is over: "please wait" would say otherwise.
        lblSubTitle->setText(tr("编译错误"));
        return;
    } else if (text == QLatin1String("FINISHED")) {
        if (FLinks.FinishedPauseMs > 0) {
            // The nested loop keeps the window on screen for FinishedPauseMs while it keeps
            // painting, but it ignores user input so no button acts during the pause.
            QEventLoop pause;
            QTimer::singleShot(FLinks.FinishedPauseMs, &pause, &QEventLoop::quit);
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // An install plan is no program: the last line says so instead of offering F9.
        const QString notRunnable = SetupNotRunnableReason(FExeFilename);
        // A blank line, a rule, the completion time and a rule, then either the F9 hint or the
        // lines of the reason the output cannot run.
        const QStringList block = QStringList{QString(), QStringLiteral("---"),
                                              tr("编译完成: ") + FormatCompileDateTime(QDateTime::currentDateTime()),
                                              QStringLiteral("---")}
            + (notRunnable.isEmpty() ? QStringList{tr("请按 F9 键进行运行安装程序文件")}
                                     : TInnoScriptLines::SplitLines(notRunnable));
        for (const QString &line : block)
            AddLine(line);
        FlushLog();
        // BindButton copies the status tip into the button's tooltip, so a disabled Run setup
        // explains itself.
        actRunSetup->setStatusTip(notRunnable);
        actRunSetup->setEnabled(notRunnable.isEmpty());
        actOpenFolder->setEnabled(true);
        BindButton(Button1, actClose);
        lblSubTitle->setText(tr("编译完成"));
        return;
    }
    AppendLog(text);
}

void TfrmCompiling::AppendLog(const QString &AText)
{
    // Blank text and a lone "-" add nothing to the log.
    if (AText.trimmed().isEmpty() || AText == QLatin1String("-"))
        return;
    for (const QString &line : TInnoScriptLines::SplitLines(AText))
        AddLine(line);
}

void TfrmCompiling::AddLine(const QString &ALine)
{
    // FLog and the LogLine echo get each line at once; only the view waits for the timer.
    FLog.Append(ALine);
    if (FLinks.LogLine)
        FLinks.LogLine(ALine);
    FPending << ALine;
    // Lines that would leave the view at once are not shown at all.
    if (FPending.size() > 2 * MaxShownLines)
        FPending.erase(FPending.begin(), FPending.end() - MaxShownLines);
    if (!FFlushTimer->isActive())
        FFlushTimer->start();
}

void TfrmCompiling::FlushLog()
{
    FFlushTimer->stop();
    if (FPending.isEmpty())
        return;
    // Only the last MaxShownLines lines could stay in the view, so older ones are not appended.
    if (FPending.size() > MaxShownLines)
        FPending.erase(FPending.begin(), FPending.end() - MaxShownLines);
    Memo1->appendPlainText(FPending.join(u'\n'));
    FPending.clear();
    // The notice appears once the full log holds more than the view can show.
    if (FLog.LineCount() > MaxShownLines)
        lblTrimmed->setVisible(true);
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

QStringList TfrmCompiling::LogLines() const
{
    return FLog.Lines();
}

void TfrmCompiling::done(int AResult)
{
    if (FRunning) {
        // Closing while the build runs: once the user agrees, ask the thread to
        // stop (which ends a running action's program too), take the window
        // off the document's reports, and close once the thread has ended.
        if (!FCloseRequested) {
            // A ConfirmStop link replaces the question box; the box defaults to No.
            const bool stop = FLinks.ConfirmStop
                ? FLinks.ConfirmStop()
                : QMessageBox::question(this, tr("正在编译..."), tr("编译还没有结束。要终止编译并关闭窗口吗？"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                      == QMessageBox::Yes;
            // The question runs an event loop in which the thread may end. Then FRunning is false
            // here and nothing more is done, so a further close is needed.
            if (!stop || !FRunning)
                return;
            FCloseRequested = true;
            FCloseResult = AResult;
            AbortCompile();
            // After a confirmed close, no report reaches the window; ThreadTerminated then calls
            // done() with FCloseResult.
            if (FScript)
                FScript->SetOnCompileProgress({});
            for (QAction *action : {actRunSetup, actFindError, actAbort, actClose, actOpenFolder})
                action->setEnabled(false);
            lblSubTitle->setText(tr("请稍候..."));
        }
        return;
    }
    // FClosed makes the final flush and the log-file write happen once, however often done() runs.
    if (!FClosed) {
        FClosed = true;
        if (FScript && !FCloseRequested)
            FScript->SetOnCompileProgress({});
        FlushLog();
        WriteLogFile();
    }
    QDialog::done(AResult);
}

void TfrmCompiling::WriteLogFile()
{
    if (!FScript)
        return;
    const QString name = RemoveEnclosingQuotes(FScript->GetProgramSetting(QStringLiteral("logfile")).trimmed()).trimmed();
    // Only "false", in any letter case, appends; any other value, or none, overwrites.
    const bool append = FScript->GetProgramSetting(QStringLiteral("logfileoverwrite")).toLower() == QLatin1String("false");
    if (name.isEmpty())
        return;
    // Relative to where the build took its relative names from.
    const QString fileName = InnoResolvePath(BuildSourceFolder(*FScript), name);
    QString error;
    if (WriteBuildLogFile(fileName, FLog, append, FScript->Filename(), &error))
        return;
    // Recorded so ExitStatusFor can count a lost log as a failed build.
    FLogWriteFailed = true;
    // In the build's output too: an unattended build has no one to read a box, and
    // a log that says nothing of its own failure looks whole.
    AddLine(tr("未能写入日志文件 %1：%2").arg(QDir::toNativeSeparators(fileName), error));
    FlushLog();
    const QString text = tr("未能创建日志文件...\r\n\r\n") + QDir::toNativeSeparators(fileName)
        + QStringLiteral("\r\n\r\n") + error;
    // The command-line build passes a ShowError that writes to the error output; otherwise a
    // message box shows the text.
    if (FLinks.ShowError)
        FLinks.ShowError(QStringLiteral("Sarvel"), text);
    else
        PlainText::ShowMessage(this, QMessageBox::Critical, QStringLiteral("Sarvel"), text);
}

void TfrmCompiling::RestorePlacement()
{
    const TFormPlacement forms(EnvironmentPaths::FormsFile(), QLatin1String(PlacementGroup));
    if (const QByteArray geometry = forms.Geometry(); !geometry.isEmpty())
        restoreGeometry(geometry);
}

void TfrmCompiling::SavePlacement()
{
    TFormPlacement forms(EnvironmentPaths::FormsFile(), QLatin1String(PlacementGroup));
    forms.SetGeometry(saveGeometry());
    // The window's place is a convenience: a file that cannot be written is not worth a
    // message after every build.
    forms.Save();
}

int ShowCompileProgress(TInnoScript &AScript, bool ACloseOnComplete, const TCompileWindowLinks &ALinks,
                        QWidget *AParent, TCompileSummary *ASummary)
{
    TfrmCompiling window(AParent);
    window.SetLinks(ALinks);
    window.SetCloseOnComplete(ACloseOnComplete);
    window.SetScript(&AScript);
    // Accepted gives 1 and any other result 2. The summary is read after exec returns, so it holds
    // the final state of the stack-owned window.
    const int result = window.exec() == QDialog::Accepted ? 1 : 2;
    if (ASummary) {
        ASummary->Outcome = window.Outcome();
        ASummary->ErrorFound = window.ErrorFound();
        ASummary->ActionFailed = window.ActionFailed();
        ASummary->LogWriteFailed = window.LogWriteFailed();
        ASummary->ExeFilename = window.ExeFilename();
    }
    return result;
}
