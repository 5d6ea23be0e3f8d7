#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every question, message and file dialog of the main window goes through here, so a
// test can answer them and read their texts. Texts are shown as plain text: they
// carry file names and script text, never markup.
class TUserPrompts
{
public:
    virtual ~TUserPrompts() = default;

    // A confirmation; answers the button chosen (Cancel when the box was closed and Cancel
    // is offered, otherwise No).
    virtual QMessageBox::StandardButton Confirm(QWidget *AParent, const QString &AText,
                                                QMessageBox::StandardButtons AButtons);
    // A question with two answers of their own (captions AYes and ANo) and Cancel;
    // answers Yes, No or Cancel (Cancel when the box was closed).
    virtual QMessageBox::StandardButton Choose(QWidget *AParent, const QString &AText, const QString &AYes,
                                               const QString &ANo);
    virtual void Information(QWidget *AParent, const QString &AText);
    virtual void Error(QWidget *AParent, const QString &AText);
    virtual void Warning(QWidget *AParent, const QString &AText);
    // Empty when cancelled.
    virtual QString OpenFileName(QWidget *AParent, const QString &ATitle, const QString &AFolder,
                                 const QString &AFilter);
    virtual QString SaveFileName(QWidget *AParent, const QString &ATitle, const QString &AFolder,
                                 const QString &AFilter);
};
