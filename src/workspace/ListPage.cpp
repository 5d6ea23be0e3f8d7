#include "ListPage.h"

#include "Commands.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TListPage::TListPage(TPageId APage, TInnoScript *AScript, TCommandSet *ACommands, QWidget *AParent)
    : QWidget(AParent)
    , FPage(APage)
    , FCommands(ACommands)
{
    const TPageDef &def = Def();
    setObjectName(QString::fromLatin1(def.Name));
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addWidget(MenuBuilder::CreatePageHeader(
        def, this, [this] { Q_EMIT webLinkClicked(); }, [this] { Q_EMIT pictureClicked(); }));

    FList = new TEntryListView(APage, AScript, this);
    FList->setObjectName(QString::fromLatin1(def.ListName));
    connect(FList, &TEntryListView::itemSelectionChanged, this, &TListPage::selectionChanged);
    connect(FList, &TEntryListView::entryClicked, this, &TListPage::entryClicked);
    connect(FList, &TEntryListView::editRequested, this, &TListPage::Activate);

    if (FCommands) {
        FToolBar = MenuBuilder::CreateToolBar(
            this, QString::fromLatin1(def.Name) + QStringLiteral("ToolBar"), def.Toolbar, *FCommands,
            [this](QToolBar *ABar, const QString &AMarker) {
                if (AMarker != QLatin1String("@new") || Def().NewCommands.isEmpty())
                    return;
                // The page's new commands as one button with a drop-down.
                auto *button = new QToolButton(ABar);
                button->setObjectName(QStringLiteral("btnNew"));
                button->setDefaultAction(FCommands->Action(Def().NewCommands.first()));
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->setPopupMode(QToolButton::MenuButtonPopup);
                auto *menu = new QMenu(button);
                for (TCommandId id : Def().NewCommands)
                    menu->addAction(FCommands->Action(id));
                button->setMenu(menu);
                ABar->addWidget(button);
            });
        FLayout->addWidget(FToolBar);
        FPageMenu = new QMenu(this);
        FPageMenu->setObjectName(QString::fromLatin1(def.Name) + QStringLiteral("Menu"));
        MenuBuilder::FillMenu(FPageMenu, def.PageMenu, *FCommands);
        connect(FList, &TEntryListView::popupRequested, this, [this](const QPoint &APos) {
            FCommands->UpdateStates();
            FPageMenu->popup(APos);
        });
    }
    FLayout->addWidget(FList, 1);
}

void TListPage::SetEditor(TCommandId ACommand, TEditorFunction AEditor)
{
    Q_ASSERT(FCommands);
    const bool isEdit = ACommand == Def().EditCommand;
    Q_ASSERT(isEdit || Def().NewCommands.contains(ACommand));
    TCommandSet::TCondition enabled;
    if (isEdit)
        enabled = [this] { return HasSelection(); };
    FCommands->Bind(
        ACommand, [this, AEditor] { AEditor(this); }, enabled);
}

void TListPage::RunCommand(TCommandId ACommand)
{
    if (!FCommands || ACommand == TCommandId::Count)
        return;
    if (!FCommands->IsBound(ACommand)) {
        Q_EMIT commandUnavailable();
        return;
    }
    FCommands->UpdateState(ACommand);
    FCommands->Action(ACommand)->trigger();
}

void TListPage::Activate()
{
    if (HasSelection())
        RunCommand(Def().EditCommand);
    else if (!Def().NewCommands.isEmpty())
        RunCommand(Def().NewCommands.first());
}
