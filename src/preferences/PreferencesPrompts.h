// The questions, messages and file choices of the preferences dialogs. The
// main window routes them through its own prompts so tests can answer them;
// left empty, standard message boxes and file dialogs are used.
#pragma once

#include <QString>

#include <functional>

class QWidget;

struct TPreferencesPrompts
{
    std::function<bool(QWidget *AParent, const QString &AText)> AskYesNo;
    std::function<void(QWidget *AParent, const QString &AText)> Inform;
    std::function<void(QWidget *AParent, const QString &AText)> Error;
    // Empty when cancelled.
    std::function<QString(QWidget *AParent, const QString &ATitle, const QString &AFilter)> OpenFile;
    std::function<QString(QWidget *AParent, const QString &ATitle, const QString &AFilter)> SaveFile;

    // The same with the standard dialogs filled in where a member is empty.
    TPreferencesPrompts WithDefaults() const;
};
