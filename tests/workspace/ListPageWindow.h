#pragma once

// The window as the list-page tests drive it: a script put into the script editor, a
// page shown, commands triggered as the menu does, the script's text as written.

#include "TestWindow.h"

#include <QAction>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

// The window's own destructor frees the document before its base class hides the lists,
// which then read rows of the freed document: hidden first, the lists ask nothing.
struct TListPageWindow : TTestWindow
{
    using TTestWindow::TTestWindow;
    ~TListPageWindow() { Main->hide(); }

    // Puts AText into the script editor (the document follows) and shows APage.
    void ShowScript(const QString &AText, TPageId APage)
    {
        Main->SelectPage(TPageId::Script);
        Main->SynEditInno()->setText(AText);
        Main->SelectPage(APage);
        QCoreApplication::processEvents();
    }
    // Triggers a command as the menu does; it must be enabled.
    void Trigger(TCommandId AId)
    {
        Main->UpdateActionStates();
        QAction *action = Main->Action(AId);
        QVERIFY2(action->isEnabled(), CommandDef(AId).Name);
        action->trigger();
        QCoreApplication::processEvents();
    }
};

// A whole script as the document writes it: every line closed by CR LF.
inline QString ScriptText(const QStringList &ALines)
{
    QString text;
    for (const QString &line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}
