#pragma once

// The window as the list-page tests drive it: a script put into the script editor, a
// page shown, commands triggered as the menu does, a section's entry lines read back.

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

// A section's non-blank lines, trimmed.
inline QStringList SectionBody(TInnoScript *AScript, const QString &ASection)
{
    QStringList body;
    AScript->SectionStrings(ASection, body);
    body.removeIf([](const QString &ALine) { return ALine.trimmed().isEmpty(); });
    for (QString &line : body)
        line = line.trimmed();
    return body;
}
