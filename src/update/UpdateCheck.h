#pragma once

#include <QString>
#include <QUrl>

#include <functional>

#include "Shell.h"
#include "UpdateTransfer.h"

class QWidget;
class TInnoPreferences;

// What the update check needs from the main window.
struct TUpdateHost
{
    QWidget *Window = nullptr;
    std::function<void(const QString &)> Information;
    std::function<void(const QString &)> Error;
    // The main window's save-changes question; false when the user refused.
    std::function<bool()> QuerySaveChanges;
    // Closes the main window through its usual closing steps.
    std::function<void()> CloseWindow;
    // The "update available" question (1 OK, 2 Cancel); ShowUpdateAvailable unless set.
    std::function<int(const QString &ACurrent, const QString &ALatest, const QUrl &AHistory)> AskUpdate;
    // Starts the verified package; Platform::startUpdatePackage unless set.
    std::function<Platform::RunResult(const QString &AFileName)> StartPackage;
};

struct TUpdateCheckOptions
{
    TUpdateNetworkSettings Network; // its proxy is taken from the preferences
    QString TempFolder;             // the system's temporary folder unless set
    int PauseBeforeStartMs = 2000;  // lets the windows settle before the installer starts
    int WaitWindowAfterMs = 500;    // the version request shows a window with Cancel once it takes this long
    int RunningBuild = -1;          // the program's own unless set (>= 0)
    QString RunningVersion;         // the program's own unless set
};

// The update check of the "检查更新" command: asks the web site over HTTPS,
// offers a newer build, downloads it into a new temporary file, verifies its
// digest and signature, and only then starts it and closes the main window.
class TUpdateCheck
{
public:
    // Cancelled: the user stopped the version request.
    enum class TOutcome { Cancelled, NetworkError, UpToDate, Refused, Declined, NotSaved, DownloadFailed, VerifyFailed, StartFailed, Started };

    TUpdateCheck(const TInnoPreferences &APreferences, TUpdateHost AHost, TUpdateCheckOptions AOptions = {});

    TOutcome Run();
    // The temporary file of the last download (gone unless it was started).
    QString DownloadedFile() const { return FDownloadedFile; }

private:
    TOutcome DownloadAndStart(const QUrl &AUrl, const QString &ASha256, const QString &ASignature,
                              const QByteArray &APublicKey);

    const TInnoPreferences &FPreferences;
    TUpdateHost FHost;
    TUpdateCheckOptions FOptions;
    QString FDownloadedFile;
};
