#pragma once

#include <QAbstractButton>
#include <QScrollArea>

// One button of the navigation bar: a flat face in the bar's colour, lowered and
// white when selected, lowered while the mouse is over it.
class TNavButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TNavButton(const QString &ACaption, int ATag, QWidget *AParent = nullptr);

    int Tag() const { return FTag; }
    // The chosen button: lowered bevel on white.
    bool IsSelected() const { return FSelected; }
    void SetSelected(bool ASelected);
    bool IsLowered() const { return FLowered; }

    QSize sizeHint() const override;

    static QColor UnselectedColor() { return QColor(214, 223, 247); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;

private:
    int FTag;
    bool FSelected = false;
    bool FLowered = false;
};

// The navigation bar: the heading "安装选项" over the sixteen buttons in a scroll box.
class TNavBar : public QWidget
{
    Q_OBJECT
public:
    explicit TNavBar(QWidget *AParent = nullptr);

    // Adds a button; the bar owns it.
    TNavButton *AddButton(const QString &ACaption, int ATag);
    const QList<TNavButton *> &Buttons() const { return FButtons; }
    // The scroll box is 179 pixels wide while its vertical scroll bar shows, 163 otherwise.
    int ScrollBoxWidth() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void UpdateScrollBoxWidth();

    QScrollArea *FScrollBox;
    QWidget *FButtonHost;
    QList<TNavButton *> FButtons;
};
