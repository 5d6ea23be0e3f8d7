/*
 * Builds a list page from its row in the page table: a coloured header, a toolbar slot and the
 * page's entry list, stacked top to bottom with no margins. The header's link and picture are
 * passed on as the page's own signals. The slot holds an empty widget until SetToolBar swaps in a
 * real toolbar.
 */
#include "SectionPage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TSectionPage::TSectionPage(TPageId APage, TInnoScript *AScript, QWidget *AParent)
    : QWidget(AParent), FPage(APage)
{
    // Def.Name names the page and, with suffixes, its header and toolbar slot, e.g. "pageFiles"
    // and "pageFilesHeader".
    const TPageDef &Def = PageDef(APage);
    setObjectName(QString::fromLatin1(Def.Name));
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    auto *Header = new QWidget(this);
    Header->setObjectName(QString::fromLatin1(Def.Name) + QStringLiteral("Header"));
    Header->setAutoFillBackground(true);
    QPalette Pal = Header->palette();
    Pal.setColor(QPalette::Window, QColor(49, 106, 197));
    Pal.setColor(QPalette::WindowText, Qt::white);
    Header->setPalette(Pal);
    auto *HeaderLayout = new QHBoxLayout(Header);
    HeaderLayout->setContentsMargins(10, 5, 10, 5);
    FHeader = new QLabel(QCoreApplication::translate(CTablesContext, Def.Header), Header);
    FHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont F = FHeader->font();
    F.setBold(true);
    F.setPointSizeF(F.pointSizeF() * 1.3);
    FHeader->setFont(F);
    HeaderLayout->addWidget(FHeader);
    HeaderLayout->addStretch(1);
    FLink = new QLabel(Header);
    FLink->setObjectName(QStringLiteral("lblWebLink"));
    FLink->setText(QStringLiteral("<a style=\"color:white\" href=\"site\">%1</a>")
                       .arg(QCoreApplication::translate("TfrmMain", "访问网站")));
    FLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Signal to signal: the link's href is dropped.
    connect(FLink, &QLabel::linkActivated, this, &TSectionPage::webLinkClicked);
    HeaderLayout->addWidget(FLink);
    FPicture = new QToolButton(Header);
    FPicture->setObjectName(QStringLiteral("imgFacebook"));
    FPicture->setAutoRaise(true);
    FPicture->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    connect(FPicture, &QToolButton::clicked, this, &TSectionPage::pictureClicked);
    HeaderLayout->addWidget(FPicture);
    FLayout->addWidget(Header);

    FToolBar = new QWidget(this);   // placeholder until the window sets its toolbar
    FToolBar->setObjectName(QString::fromLatin1(Def.Name) + QStringLiteral("ToolBar"));
    FLayout->addWidget(FToolBar);

    FList = new TEntryListView(APage, AScript, this);
    // Stretch 1 gives the list all the height that the header and toolbar leave.
    FLayout->addWidget(FList, 1);
}

void TSectionPage::SetToolBar(QWidget *AToolBar)
{
    // A null toolbar, or the one already in place, leaves the page unchanged.
    if (!AToolBar || AToolBar == FToolBar)
        return;
    // setParent hides the widget, which is why show() is called at the end.
    AToolBar->setParent(this);
    FLayout->replaceWidget(FToolBar, AToolBar);
    // replaceWidget keeps the slot between the header and the list; the widget it held before,
    // whether the placeholder or an earlier toolbar, is then deleted.
    delete FToolBar;
    FToolBar = AToolBar;
    FToolBar->show();
}
