/*
 * Paints the navigation buttons by hand and stacks them in a scroll box under a coloured heading.
 * Each button keeps two flags: selected whitens the face and bolds the caption, and lowered draws
 * a sunken bevel. Selecting a button sets both flags; hovering lowers a button only until the
 * mouse leaves. The bar packs buttons in the order they are added, above a stretch, and widens its
 * scroll box while the vertical scroll bar shows.
 */
#include "NavBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

TNavButton::TNavButton(const QString &ACaption, int ATag, QWidget *AParent)
    : QAbstractButton(AParent)
    , FTag(ATag)
{
    setText(ACaption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TNavButton::SetSelected(bool ASelected)
{
    FSelected = ASelected;
    // Selecting also lowers the button, and leaveEvent restores FLowered from FSelected, so a
    // selected button keeps its bevel after the mouse leaves.
    FLowered = ASelected;
    update();
}

QSize TNavButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Caption width plus 16, and a height of at least 26: a 13-pixel font gives 26, a 20-pixel one
    // gives 30.
    return QSize(fm.horizontalAdvance(text()) + 16, qMax(26, fm.height() + 10));
}

void TNavButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The face is inset 2 pixels at the sides and 1 at top and bottom, so the faces of
    // neighbouring buttons never touch.
    const QRect r = rect().adjusted(2, 1, -2, -1);
    p.fillRect(r, FSelected ? QColor(Qt::white) : UnselectedColor());
    if (FLowered) {
        // Lowered bevel: dark on the top-left edges, light on the bottom-right ones.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(255, 255, 255));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    p.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    f.setBold(FSelected);
    p.setFont(f);
    p.drawText(r.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void TNavButton::enterEvent(QEnterEvent *AEvent)
{
    FLowered = true;
    update();
    QAbstractButton::enterEvent(AEvent);
}

void TNavButton::leaveEvent(QEvent *AEvent)
{
    // The button stays lowered only if it is selected.
    FLowered = FSelected;
    update();
    QAbstractButton::leaveEvent(AEvent);
}

// ---------------------------------------------------------------------------

TNavBar::TNavBar(QWidget *AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("pnlNavBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *heading = new QLabel(QCoreApplication::translate("TfrmMain", "安装选项"), this);
    heading->setObjectName(QStringLiteral("lblNavHeading"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setContentsMargins(8, 6, 8, 6);
    heading->setAutoFillBackground(true);
    QPalette pal = heading->palette();
    pal.setColor(QPalette::Window, QColor(49, 106, 197));
    pal.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(pal);
    layout->addWidget(heading);

    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("scrollNavBar"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setWidgetResizable(true);
    // Made without a parent; setWidget below reparents it into the scroll area.
    FButtonHost = new QWidget;
    FButtonHost->setAutoFillBackground(true);
    QPalette hostPal = FButtonHost->palette();
    hostPal.setColor(QPalette::Window, TNavButton::UnselectedColor());
    FButtonHost->setPalette(hostPal);
    auto *hostLayout = new QVBoxLayout(FButtonHost);
    hostLayout->setContentsMargins(2, 4, 2, 4);
    hostLayout->setSpacing(1);
    // The stretch stays the last item of the host layout and keeps the buttons packed at the top.
    hostLayout->addStretch(1);
    FScrollBox->setWidget(FButtonHost);
    layout->addWidget(FScrollBox, 1);
    setMinimumWidth(163);
    // Before the bar is shown the scroll bar is not visible, so the width starts at 163.
    UpdateScrollBoxWidth();
}

TNavButton *TNavBar::AddButton(const QString &ACaption, int ATag)
{
    auto *button = new TNavButton(ACaption, ATag, FButtonHost);
    auto *hostLayout = static_cast<QVBoxLayout *>(FButtonHost->layout());
    // count() - 1 is the stretch's index, so the new button goes below the earlier ones and above
    // the stretch.
    hostLayout->insertWidget(hostLayout->count() - 1, button);
    FButtons.append(button);
    return button;
}

int TNavBar::ScrollBoxWidth() const
{
    return FScrollBox->verticalScrollBar()->isVisible() ? 179 : 163;
}

void TNavBar::UpdateScrollBoxWidth()
{
    FScrollBox->setMinimumWidth(ScrollBoxWidth());
}

void TNavBar::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // Runs after the base handling, because a new height can show or hide the vertical scroll bar.
    UpdateScrollBoxWidth();
}

void TNavBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole bar with the button colour, so the space around the heading and the scroll
    // box matches the buttons.
    p.fillRect(rect(), TNavButton::UnselectedColor());
}
