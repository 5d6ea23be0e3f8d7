/*
 * Two modal dialogs for updating: one shows the running and the latest version with a link to the
 * change history and reports the user's answer, the other downloads one URL into a caller's device
 * through TUpdateTransfer. The download dialog starts the transfer only after it has first been
 * shown, and follows the transfer's progress signal into a progress bar and a status line. On the
 * finished signal it accepts when the transfer is done, stays quiet after a cancel, and otherwise
 * turns into an error report that stays open until the user closes it. Text that comes from the
 * server goes into plain-text labels.
 */
#include "UpdateWindows.h"

#include "Shell.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

TfrmUpdateAvailable::TfrmUpdateAvailable(const QString &ACurrentVersion, const QString &ALatestVersion,
                                         const QUrl &AHistoryUrl, QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmUpdateAvailable"));
    setWindowTitle(tr("更新"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("更新可用"), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The title is 1.3 times the label's default size, so a 9 pt font becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("Sarvel 已有可用更新"), this));

    auto *grid = new QGridLayout;
    // The latest version is the server's text: shown as it is, never as markup.
    lblVersionCurrent = new QLabel(this);
    lblVersionCurrent->setObjectName(QStringLiteral("lblVersionCurrent"));
    lblVersionCurrent->setTextFormat(Qt::PlainText);
    lblVersionCurrent->setText(ACurrentVersion);
    lblVersionLatest = new QLabel(this);
    lblVersionLatest->setObjectName(QStringLiteral("lblVersionLatest"));
    lblVersionLatest->setTextFormat(Qt::PlainText);
    lblVersionLatest->setText(ALatestVersion);
    // Both the fully encoded URL and the caption are HTML-escaped before they go into the anchor,
    // so a quote or angle bracket in the history address cannot close the href attribute or add
    // markup.
    lblHistory = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(AHistoryUrl.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                     tr("[请单击这里进行查看更改/更新信息]").toHtmlEscaped()),
                            this);
    lblHistory->setObjectName(QStringLiteral("lblHistory"));
    lblHistory->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label is not set to open external links itself; activating the link hands its href text
    // to Platform::openUrl.
    connect(lblHistory, &QLabel::linkActivated, this, [](const QString &ALink) { Platform::openUrl(ALink); });
    grid->addWidget(new QLabel(tr("你的版本:"), this), 0, 0);
    grid->addWidget(lblVersionCurrent, 0, 1);
    grid->addWidget(new QLabel(tr("最新版本:"), this), 1, 0);
    grid->addWidget(lblVersionLatest, 1, 1);
    grid->addWidget(new QLabel(tr("版本历史:"), this), 2, 0);
    grid->addWidget(lblHistory, 2, 1);
    // Only the value column stretches, so extra dialog width goes to the versions and the link,
    // not to the captions.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("取消(&C)"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int ShowUpdateAvailable(QWidget *AParent, const QString &ACurrentVersion, const QString &ALatestVersion,
                        const QUrl &AHistoryUrl)
{
    TfrmUpdateAvailable form(ACurrentVersion, ALatestVersion, AHistoryUrl, AParent);
    // exec blocks until the dialog closes; Accepted gives 1, and every other ending, including
    // closing the window, gives 2.
    return form.exec() == QDialog::Accepted ? 1 : 2;
}

// FTransfer and FLimits both come from ASettings here; the limits are read once and reused by the
// single Start call in showEvent.
TfrmDownload::TfrmDownload(const QUrl &AUrl, QIODevice *ASink, const TUpdateNetworkSettings &ASettings,
                           QWidget *AParent)
    : QDialog(AParent), FUrl(AUrl), FSink(ASink), FTransfer(ASettings), FLimits(ASettings.DownloadLimits())
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(tr("正在下载... 请稍候..."));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    // The address and the status (with the server's reason phrase) are the server's text.
    auto *address = new QLabel(this);
    address->setTextFormat(Qt::PlainText);
    address->setText(AUrl.toDisplayString());
    address->setWordWrap(true);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(address);
    FProgress = new QProgressBar(this);
    // A 0..0 range makes the bar show busy; Progress gives it a real range once the expected size
    // is above zero.
    FProgress->setRange(0, 0); // busy until the size is known
    layout->addWidget(FProgress);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    FStatus->setTextFormat(Qt::PlainText);
    FStatus->setText(tr("正在连接..."));
    FStatus->setWordWrap(true);
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FStatus);
    auto *buttons = new QDialogButtonBox(this);
    FButton = buttons->addButton(tr("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Both connections exist before the transfer can start, because Start is only called from
    // showEvent.
    connect(&FTransfer, &TUpdateTransfer::progress, this, &TfrmDownload::Progress);
    connect(&FTransfer, &TUpdateTransfer::finished, this, &TfrmDownload::TransferFinished);
}

// The transfer starts once, 100 ms after the first show; FStarted stops a later show event from
// starting a second download, and the isVisible check skips the start if the dialog closed during
// the delay.
void TfrmDownload::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    QTimer::singleShot(100, this, [this] {
        if (isVisible())
            FTransfer.Start(FUrl, FLimits, FSink);
    });
}

// Cancel is called before the dialog closes so the transfer stops first; the Close button after a
// failure takes this same path.
void TfrmDownload::reject()
{
    FTransfer.Cancel();
    QDialog::reject();
}

void TfrmDownload::Progress(qint64 AReceived, qint64 AExpected)
{
    if (AExpected > 0) {
        // The bar counts in ints; very large files are counted in KiB.
        FScaleShift = AExpected > INT_MAX ? 10 : 0;
        FProgress->setRange(0, int(AExpected >> FScaleShift));
        // Received is clamped to the expected size so the bar never passes its maximum when more
        // arrives than was announced.
        FProgress->setValue(int(qMin(AReceived, AExpected) >> FScaleShift));
        FStatus->setText(tr("已收到 %1，共 %2").arg(QLocale().formattedDataSize(AReceived), QLocale().formattedDataSize(AExpected)));
    } else {
        // Without a known size the bar stays busy and only the amount received is shown.
        FStatus->setText(tr("已收到 %1").arg(QLocale().formattedDataSize(AReceived)));
    }
}

void TfrmDownload::TransferFinished()
{
    // Done closes the dialog with OK. Cancelled returns without a report because reject has
    // already closed the dialog. Every other result falls through to the error report.
    switch (FTransfer.Result()) {
    case TUpdateTransfer::TResult::Done:
        accept();
        return;
    case TUpdateTransfer::TResult::Cancelled:
        return;
    default:
        break;
    }
    // Kept so ErrorText() is non-empty only after a failure.
    FErrorText = FTransfer.ErrorText();
    setWindowTitle(tr("下载失败"));
    FStatus->setText(tr("下载失败：%1\n\n没有运行任何文件。请检查你的因特网连接后重试，或从网站手动下载新版本。").arg(FErrorText));
    FButton->setText(tr("关闭(&C)"));
    // Resizes the dialog to fit the longer failure text.
    adjustSize(); // room for the whole report
}
