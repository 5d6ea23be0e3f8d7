// Menus and toolbars built from the layouts of the window's tables.
#pragma once

#include "WorkspaceTables.h"

#include <QString>

#include <functional>

class QMenu;
class QToolBar;
class QWidget;
class TCommandSet;

namespace MenuBuilder {

// Called for a marker item ("@recent" ...) with the menu or toolbar being filled.
using TMarkerMenu = std::function<void(QMenu *AMenu, const QString &AMarker)>;
using TMarkerToolBar = std::function<void(QToolBar *ABar, const QString &AMarker)>;

// Appends ALayout to AMenu; submenus are children of the menu they are in.
void FillMenu(QMenu *AMenu, const TMenuLayout &ALayout, const TCommandSet &ACommands,
              const TMarkerMenu &AMarker = {});
// A new toolbar for ALayout, named AObjectName.
QToolBar *CreateToolBar(QWidget *AParent, const QString &AObjectName, const TMenuLayout &ALayout,
                        const TCommandSet &ACommands, const TMarkerToolBar &AMarker = {});

// The coloured header above a page: its title, the web-site link and the picture.
// AOnLink runs for the link, AOnPicture for the picture.
QWidget *CreatePageHeader(const TPageDef &ADef, QWidget *AParent, const std::function<void()> &AOnLink,
                          const std::function<void()> &AOnPicture);

} // namespace MenuBuilder
