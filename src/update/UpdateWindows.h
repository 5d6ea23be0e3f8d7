#pragma once

#include <QDialog>
#include <QUrl>

#include "UpdateTransfer.h"

class QIODevice;
class QLabel;
class QProgressBar;
class QPushButton;

// Tells the user a newer build exists; OK asks for it to be downloaded.
class TfrmUpdateAvailable : public QDialog
{
    Q_OBJECT
public:
    TfrmUpdateAvailable(const QString &ACurrentVersion, const QString &ALatestVersion, const QUrl &AHistoryUrl,
                        QWidget *AParent = nullptr);

    QLabel *lblVersionCurrent = nullptr;
    QLabel *lblVersionLatest = nullptr;
    QLabel *lblHistory = nullptr;
};

// Shows TfrmUpdateAvailable modally; 1 for OK, 2 for Cancel.
int ShowUpdateAvailable(QWidget *AParent, const QString &ACurrentVersion, const QString &ALatestVersion,
                        const QUrl &AHistoryUrl);

// Downloads one file into a device with a progress bar. Closes with OK when
// the whole file arrived; a failure stays on screen, said in words, until the
// user closes the window (Cancel). Cancel during the download stops it.
class TfrmDownload : public QDialog
{
    Q_OBJECT
public:
    TfrmDownload(const QUrl &AUrl, QIODevice *ASink, const TUpdateNetworkSettings &ASettings,
                 QWidget *AParent = nullptr);

    QUrl Url() const { return FUrl; }
    // Empty unless the download failed.
    QString ErrorText() const { return FErrorText; }
    QProgressBar *ProgressBar() const { return FProgress; }
    QPushButton *CancelButton() const { return FButton; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void reject() override;

private:
    void Progress(qint64 AReceived, qint64 AExpected);
    void TransferFinished();

    QUrl FUrl;
    QIODevice *FSink = nullptr;
    TUpdateTransfer FTransfer;
    TTransferLimits FLimits;
    QLabel *FStatus = nullptr;
    QProgressBar *FProgress = nullptr;
    QPushButton *FButton = nullptr;
    QString FErrorText;
    int FScaleShift = 0;
    bool FStarted = false;
};
