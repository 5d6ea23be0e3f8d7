// The update command of the main window: the check itself lives in the update
// library; here it gets the window's questions, save prompt and closing.
#include "MainWindow.h"

#include "UpdateCheck.h"
#include "UserPrompts.h"

void TfrmMain::ConnectUpdateCommands()
{
    FCommands->Bind(TCommandId::actCheckUpdate, [this] { CheckForUpdate(); });
}

void TfrmMain::CheckForUpdate()
{
    TUpdateHost host;
    host.Window = this;
    host.Information = [this](const QString &AText) { FPrompts->Information(this, AText); };
    host.Error = [this](const QString &AText) { FPrompts->Error(this, AText); };
    host.QuerySaveChanges = [this] { return QuerySaveChanges(); };
    // The usual closing steps, the save question included.
    host.CloseWindow = [this] { close(); };
    TUpdateCheck(*FPreferences, std::move(host)).Run();
}
