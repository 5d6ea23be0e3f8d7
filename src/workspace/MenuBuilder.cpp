/*
 * Turns the layouts of the window's tables into menus and toolbars, and builds the coloured header
 * above a page. A layout item is either a command, whose action comes from the command set, or a
 * text: "-" for a separator, ">caption" and "<" to open and close a submenu, and "@name" for a
 * marker that the caller's callback fills in. FillMenu keeps a stack of open menus so submenus can
 * nest; CreateToolBar has no submenus.
 */
#include "MenuBuilder.h"

#include "Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace MenuBuilder {

namespace {

QString trTable(const char *AText)
{
    // Table captions are only marked for translation; they are translated here, when the menu is
    // built.
    return QCoreApplication::translate(CTablesContext, AText);
}

} // namespace

void FillMenu(QMenu *AMenu, const TMenuLayout &ALayout, const TCommandSet &ACommands, const TMarkerMenu &AMarker)
{
    // A disabled command's tooltip says why it is disabled.
    AMenu->setToolTipsVisible(true);
    // Items go into the last menu on the stack; the root sits at index 0 and is never popped.
    QList<QMenu *> stack{AMenu};
    for (const TMenuItem &item : ALayout) {
        if (item.IsCommand()) {
            // The command set's own action is added, so its state and text show the same in every
            // menu that holds it.
            stack.last()->addAction(ACommands.Action(item.Command));
            continue;
        }
        const char *text = item.Text;
        if (qstrcmp(text, "-") == 0) {
            stack.last()->addSeparator();
        } else if (text[0] == '>') {
            // For ">" T("Cap") the two literals join into ">Cap"; "Cap" is translated, the new
            // submenu is pushed, and the items up to the next "<" go into it.
            stack.append(stack.last()->addMenu(trTable(text + 1)));
            stack.last()->setToolTipsVisible(true);
        } else if (qstrcmp(text, "<") == 0) {
            // A "<" with no open submenu is ignored.
            if (stack.size() > 1)
                stack.removeLast();
        } else if (text[0] == '@' && AMarker) {
            // The marker keeps its '@', e.g. "@recent", and the callback gets it together with the
            // current menu at this point of the layout.
            AMarker(stack.last(), QString::fromLatin1(text));
        } else {
            // A marker with no callback also ends up here.
            qWarning("menu layout: unknown item %s", text);
        }
    }
}

QToolBar *CreateToolBar(QWidget *AParent, const QString &AObjectName, const TMenuLayout &ALayout,
                        const TCommandSet &ACommands, const TMarkerToolBar &AMarker)
{
    auto *bar = new QToolBar(AParent);
    bar->setObjectName(AObjectName);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const TMenuItem &item : ALayout) {
        // A ">" or "<" item is not understood here: it is warned about and skipped.
        if (item.IsCommand())
            bar->addAction(ACommands.Action(item.Command));
        else if (qstrcmp(item.Text, "-") == 0)
            bar->addSeparator();
        else if (item.Text[0] == '@' && AMarker)
            AMarker(bar, QString::fromLatin1(item.Text));
        else
            qWarning("toolbar layout: unknown item %s", item.Text);
    }
    return bar;
}

// Both callbacks are copied into the click handlers; an empty one makes its click do nothing.
QWidget *CreatePageHeader(const TPageDef &ADef, QWidget *AParent, const std::function<void()> &AOnLink,
                          const std::function<void()> &AOnPicture)
{
    auto *header = new QWidget(AParent);
    header->setObjectName(QString::fromLatin1(ADef.Name) + QStringLiteral("Header"));
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, QColor(49, 106, 197));
    pal.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(pal);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(10, 5, 10, 5);
    auto *title = new QLabel(trTable(ADef.Header), header);
    title->setObjectName(QStringLiteral("lblHeader"));
    QFont f = title->font();
    f.setBold(true);
    // The title is 1.3 times the base size, e.g. 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch(1);
    auto *link = new QLabel(header);
    link->setObjectName(QStringLiteral("lblWebLink"));
    link->setText(QStringLiteral("<a style=\"color:white\" href=\"site\">%1</a>")
                      .arg(trTable(QT_TRANSLATE_NOOP("TfrmMain", "访问网站"))));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The href is ignored: any activation of the link runs AOnLink.
    QObject::connect(link, &QLabel::linkActivated, header, [AOnLink] {
        if (AOnLink)
            AOnLink();
    });
    layout->addWidget(link);
    auto *picture = new QToolButton(header);
    picture->setObjectName(QStringLiteral("imgFacebook"));
    picture->setAutoRaise(true);
    picture->setIcon(header->style()->standardIcon(QStyle::SP_DirLinkIcon));
    // The tooltip is the translated caption with its '&' mnemonic marker removed.
    picture->setToolTip(trTable(QT_TRANSLATE_NOOP("TfrmMain", "Facebook 页(&G)")).remove(QLatin1Char('&')));
    QObject::connect(picture, &QToolButton::clicked, header, [AOnPicture] {
        if (AOnPicture)
            AOnPicture();
    });
    layout->addWidget(picture);
    return header;
}

} // namespace MenuBuilder
