#include "UpdateCheck.h"

#include "EnvironmentPaths.h"
#include "InnoPreferences.h"
#include "UpdateInfo.h"
#include "UpdatePackage.h"
#include "UpdateSignature.h"
#include "UpdateWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QTimer>

#include <limits>

namespace {

// Uses the "Update" context, the same one the other update files translate in, so all their texts
// share one set of translations.
QString tr(const char *AText)
{
    return QCoreApplication::translate("Update", AText);
}

// The busy cursor of the steps without a window of their own.
class TBusyCursor
{
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // setOverrideCursor pushes onto Qt's cursor stack, so each construction must be matched by
    // exactly one restore; copying is deleted so no copy can restore a second time.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// Runs pending events, then waits AMilliseconds in a local event loop so the windows keep
// repainting, then runs events once more; zero or a negative value only processes events.
void pause(int AMilliseconds)
{
    QCoreApplication::processEvents();
    if (AMilliseconds > 0) {
        QEventLoop loop;
        QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
}

} // namespace

// The default AskUpdate captures this, so the object must stay where it was built while FHost is
// in use.
TUpdateCheck::TUpdateCheck(const TInnoPreferences &APreferences, TUpdateHost AHost, TUpdateCheckOptions AOptions)
    : FPreferences(APreferences), FHost(std::move(AHost)), FOptions(std::move(AOptions))
{
    // The proxy always comes from the preferences, replacing whatever proxy AOptions carried.
    FOptions.Network.Proxy = TUpdateNetworkSettings::ProxyFrom(FPreferences);
    if (FOptions.TempFolder.isEmpty())
        FOptions.TempFolder = EnvironmentPaths::TempDir();
    // A negative RunningBuild means unset; 0 is a real build number and is kept.
    if (FOptions.RunningBuild < 0)
        FOptions.RunningBuild = EnvironmentPaths::AppBuild();
    if (FOptions.RunningVersion.isEmpty())
        FOptions.RunningVersion = EnvironmentPaths::GetAppVersionText();
    if (!FHost.AskUpdate)
        FHost.AskUpdate = [this](const QString &ACurrent, const QString &ALatest, const QUrl &AHistory) {
            return ShowUpdateAvailable(FHost.Window, ACurrent, ALatest, AHistory);
        };
    if (!FHost.StartPackage)
        FHost.StartPackage = &Platform::startUpdatePackage;
}

TUpdateCheck::TOutcome TUpdateCheck::Run()
{
    QString error;
    const QUrl request = Update::versionRequestUrl(FPreferences.WebSite(), FOptions.RunningVersion, &error);
    if (!request.isValid()) {
        FHost.Error(error);
        return TOutcome::Refused;
    }
    TUpdateInfo info;
    {
        // The cursor, transfer and wait window live only in this block, so the cursor is restored
        // and the dialog destroyed before any message below appears.
        TBusyCursor busy;
        TUpdateTransfer transfer(FOptions.Network);
        // A slow answer gets a window whose Cancel stops the request.
        QProgressDialog wait(tr("正在检查更新..."), tr("取消(&C)"), 0, 0, FHost.Window);
        wait.setObjectName(QStringLiteral("dlgCheckingForUpdate"));
        wait.setWindowTitle(tr("检查更新"));
        wait.setWindowModality(Qt::WindowModal);
        wait.setAutoReset(false);
        wait.setAutoClose(false);
        wait.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below only
        QObject::connect(&wait, &QProgressDialog::canceled, &transfer, &TUpdateTransfer::Cancel);
        QTimer show;
        show.setSingleShot(true);
        QObject::connect(&show, &QTimer::timeout, &wait, [&wait] { wait.show(); });
        // With the default 500 ms, an answer arriving within half a second stops the timer first,
        // so no window flashes up.
        show.start(FOptions.WaitWindowAfterMs);
        // Run spins a local event loop, so the timer and the Cancel button are served while the
        // request is pending; Cancel makes Run return Cancelled.
        const TUpdateTransfer::TResult result = transfer.Run(request, FOptions.Network.VersionLimits());
        show.stop();
        wait.hide();
        // A cancelled request ends quietly, with no message.
        if (result == TUpdateTransfer::TResult::Cancelled)
            return TOutcome::Cancelled;
        if (result != TUpdateTransfer::TResult::Done) {
            FHost.Error(tr("网络错误...\r\n\r\n请检查你的因特网连接并重试。") + QStringLiteral("\r\n\r\n") + transfer.ErrorText());
            return TOutcome::NetworkError;
        }
        info = Update::parseVersionResponse(transfer.Data(), FOptions.RunningBuild);
    }
    // parseVersionResponse fills Url only for a newer build. Example: running build 120 and an
    // answer with build 118 leave Url empty, so the outcome is UpToDate; a garbled answer reads as
    // build -1 and ends the same way.
    if (info.Url.isEmpty()) {
        FHost.Information(tr("你当前使用的已是最新版本。"));
        return TOutcome::UpToDate;
    }

    // Whatever cannot be verified is not even downloaded.
    if (!info.Url.isValid() || info.Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        FHost.Error(tr("网站给出的下载地址“%1”不是有效的 https:// 地址，程序不会下载它。\r\n\r\n请稍后重试，或从网站手动下载新版本 %2。")
                        .arg(info.Url.toString(), info.Version));
        return TOutcome::Refused;
    }
    // The key and the form of the digest and signature are checked before the user is asked, so an
    // offer that could never be verified is refused at once.
    const QByteArray key = Update::publicKeyFor(FPreferences.UpdatePublicKey(), &error);
    if (key.isEmpty() || !Update::checkSignatureFields(info.Sha256, info.Signature, &error)) {
        FHost.Error(error);
        return TOutcome::Refused;
    }

    const QUrl history = Update::siteAddress(FPreferences.WebSite(), QStringLiteral("/history.html"));
    // Only 1 (OK) goes on; any other answer counts as Declined.
    if (FHost.AskUpdate(FOptions.RunningVersion, info.Version, history) != 1)
        return TOutcome::Declined;
    // Unsaved work is settled before the download, because a successful start closes the main
    // window.
    if (!FHost.QuerySaveChanges())
        return TOutcome::NotSaved;
    return DownloadAndStart(info.Url, info.Sha256, info.Signature, key);
}

// The QTemporaryFile owns the installer file until verification succeeds: every earlier return
// lets its destructor delete the file.
TUpdateCheck::TOutcome TUpdateCheck::DownloadAndStart(const QUrl &AUrl, const QString &ASha256,
                                                      const QString &ASignature, const QByteArray &APublicKey)
{
    // A new file of our own with an unpredictable name (created exclusively, owner only).
    QTemporaryFile file(QDir(FOptions.TempFolder).filePath(QStringLiteral("Sarvel_XXXXXX") + Platform::updatePackageSuffix(AUrl)));
    if (!file.open()) {
        FHost.Error(tr("无法在临时文件夹 %1 中创建下载文件：%2\r\n\r\n请检查该文件夹是否存在并可写入。")
                        .arg(QDir::toNativeSeparators(FOptions.TempFolder), file.errorString()));
        return TOutcome::DownloadFailed;
    }
    // Recorded before the download, so DownloadedFile names the file even when a later step fails.
    FDownloadedFile = file.fileName();
    {
        // The download window gets the open file as its target; the block ends it before the file
        // is closed and verified.
        TfrmDownload download(AUrl, &file, FOptions.Network, FHost.Window);
        if (download.exec() != QDialog::Accepted)
            return TOutcome::DownloadFailed; // the window said why; the file goes with `file`
    }
    // Closing flushes every buffered byte, so verifyUpdateFile sees the whole file when it reopens
    // it by name.
    file.close();

    QString error;
    bool verified = false;
    {
        TBusyCursor busy;
        verified = Update::verifyUpdateFile(file.fileName(), ASha256, ASignature, APublicKey, &error);
    }
    if (!verified) {
        const QString shown = QDir::toNativeSeparators(file.fileName());
        // Removal is tried at once, so the message can say whether an unverified file was left
        // behind and where.
        error += QStringLiteral("\r\n\r\n")
                 + (file.remove() ? tr("下载的文件已删除，没有运行任何文件。")
                                  : tr("没有运行任何文件。下载的文件 %1 无法删除（%2），请手动删除它。").arg(shown, file.errorString()));
        FHost.Error(error);
        return TOutcome::VerifyFailed;
    }
    // From here the file outlives this object: the installer needs it, and a failed start leaves
    // it for the user to open by hand.
    file.setAutoRemove(false);

    {
        TBusyCursor busy;
        pause(FOptions.PauseBeforeStartMs);
    }
    const Platform::RunResult started = FHost.StartPackage(file.fileName());
    if (!started.started) {
        FHost.Error(tr("新版本已下载并通过验证，但无法启动：%1\r\n\r\n安装文件保存在 %2，你可以手动打开它。")
                        .arg(started.errorText, QDir::toNativeSeparators(file.fileName())));
        return TOutcome::StartFailed;
    }
    // CloseWindow runs only after a successful start, so a failed start leaves the program open
    // with the error shown.
    FHost.CloseWindow();
    return TOutcome::Started;
}
