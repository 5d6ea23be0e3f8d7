#pragma once

// The main window as the workspace tests drive it: shown, with scripted answers to
// its questions, and nothing left changed when the test ends.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <memory>

#include "IncludeFile.h"
#include "InnoScript.h"
#include "MainWindow.h"
#include "NextDialog.h"
#include "TestPrompts.h"

struct TTestWindow
{
    std::unique_ptr<TfrmMain> Main;
    TScriptedPrompts *Prompts = nullptr;

    explicit TTestWindow(const QStringList &AArgs = {})
        : Main(std::make_unique<TfrmMain>(AArgs))
    {
        auto prompts = std::make_unique<TScriptedPrompts>();
        Prompts = prompts.get();
        Main->SetPrompts(std::move(prompts));
        Main->show();
        QCoreApplication::processEvents();
    }
    ~TTestWindow()
    {
        Main->SelectedScript()->SetChanged(false);
        for (int i = 0; i < Main->Includes()->Count(); ++i)
            Main->Includes()->Items(i)->SetChanged(false);
    }
    // Gives AWidget the keyboard focus, as a click into it would.
    void Focus(QWidget *AWidget)
    {
        Main->activateWindow();
        AWidget->setFocus();
        QCoreApplication::processEvents();
    }
};
