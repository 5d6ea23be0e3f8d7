/*
 * Fills in each prompt callback the caller left empty with a default built on Qt message boxes and
 * file dialogs, so callers can replace only the prompts they need.
 */
#include "PreferencesPrompts.h"

#include "PlainText.h"

#include <QFileDialog>
#include <QMessageBox>

TPreferencesPrompts TPreferencesPrompts::WithDefaults() const
{
    // Works on a copy, so the caller's own callbacks stay untouched.
    TPreferencesPrompts p = *this;
    // The texts carry file names and settings: plain text, never markup.
    if (!p.AskYesNo)
        p.AskYesNo = [](QWidget *AParent, const QString &AText) {
            // Any result other than Yes, such as closing the box, counts as No.
            return PlainText::ShowMessage(AParent, QMessageBox::Question, QString(), AText,
                                          QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes;
        };
    if (!p.Inform)
        p.Inform = [](QWidget *AParent, const QString &AText) {
            PlainText::ShowMessage(AParent, QMessageBox::Information, QString(), AText);
        };
    if (!p.Error)
        p.Error = [](QWidget *AParent, const QString &AText) {
            PlainText::ShowMessage(AParent, QMessageBox::Critical, QString(), AText);
        };
    // Both file prompts pass no starting folder and give an empty string when the user cancels.
    if (!p.OpenFile)
        p.OpenFile = [](QWidget *AParent, const QString &ATitle, const QString &AFilter) {
            return QFileDialog::getOpenFileName(AParent, ATitle, QString(), AFilter);
        };
    if (!p.SaveFile)
        p.SaveFile = [](QWidget *AParent, const QString &ATitle, const QString &AFilter) {
            return QFileDialog::getSaveFileName(AParent, ATitle, QString(), AFilter);
        };
    return p;
}
