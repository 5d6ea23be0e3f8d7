/*
 * Builds the About dialog: a bold heading, the application's version text, a link to the given web
 * site, a second link to donate.html under that site, and an OK button. Both links are TLinkLabel
 * widgets. These draw their caption as colored rich text, underline it while the mouse is over
 * them, and open their URL on mouse release through QDesktopServices.
 */
#include "AboutBox.h"

#include "EnvironmentPaths.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A link label underlined only while the mouse is over it.
class TLinkLabel : public QLabel
{
public:
    TLinkLabel(const QString &AText, const QUrl &AUrl, QWidget *AParent)
        : QLabel(AParent)
        , FText(AText)
        , FUrl(AUrl)
    {
        setCursor(Qt::PointingHandCursor);
        setUnderlined(false);
        // The label is disabled when the URL is invalid or has no scheme, such as a bare host
        // name. A disabled label ignores the click in mouseReleaseEvent.
        setEnabled(AUrl.isValid() && !AUrl.scheme().isEmpty());
    }

protected:
    void enterEvent(QEnterEvent *) override { setUnderlined(true); }
    void leaveEvent(QEvent *) override { setUnderlined(false); }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (isEnabled())
            QDesktopServices::openUrl(FUrl);
    }

private:
    void setUnderlined(bool AOn)
    {
        // The caption is escaped before it is wrapped in the span, so it cannot add markup. The
        // whole label text is rebuilt on each hover change.
        setText(QStringLiteral("<span style=\"color:#0645ad;text-decoration:%1\">%2</span>")
                    .arg(AOn ? QStringLiteral("underline") : QStringLiteral("none"), FText.toHtmlEscaped()));
    }
    QString FText;
    QUrl FUrl;
};

} // namespace

TfrmAbout::TfrmAbout(const QString &AWebSite, QWidget *AParent)
    : TfrmInnoBase(AParent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("关于"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);

    auto *heading = new QLabel(tr("关于 Sarvel"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    // Scaled 1.4 times, so a 9 pt default becomes 12.6 pt.
    heading->setFont(f);
    layout->addWidget(heading);

    auto *version = new QLabel(QStringLiteral("Sarvel v") + EnvironmentPaths::GetAppVersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version);

    QUrl site(AWebSite);
    layout->addWidget(new TLinkLabel(AWebSite, site, this));
    QUrl donate(site);
    // The donation link keeps the site's scheme, host and query and only replaces the path. A
    // trailing slash is dropped first, so "/app/" becomes "/app/donate.html" and an empty path
    // becomes "/donate.html".
    QString path = donate.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    donate.setPath(path + QStringLiteral("/donate.html"));
    layout->addWidget(new TLinkLabel(tr("支持 Sarvel 方案"), donate, this));
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}
