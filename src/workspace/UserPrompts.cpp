/*
 * Implements the prompts with QMessageBox and QFileDialog, and titles each box with the
 * application name. Confirm and Choose build their own box so they can force plain text and pick
 * the escape button, then map the result of exec() onto Yes, No or Cancel. The three message kinds
 * go through PlainText::ShowMessage, each with its own icon.
 */
#include "UserPrompts.h"

#include "PlainText.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

QMessageBox::StandardButton TUserPrompts::Confirm(QWidget *AParent, const QString &AText,
                                                  QMessageBox::StandardButtons AButtons)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), AText, AButtons, AParent);
    // Plain text format rather than automatic, so a file name that contains '<' is not read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    // Esc answers Cancel when Cancel is offered, otherwise No.
    box.setEscapeButton(AButtons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes || answer == QMessageBox::No || answer == QMessageBox::Cancel)
        return QMessageBox::StandardButton(answer);
    // Any other button, such as an offered Ok, falls back the way a closed box does: Cancel if it
    // is offered, else No.
    return AButtons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
}

QMessageBox::StandardButton TUserPrompts::Choose(QWidget *AParent, const QString &AText, const QString &AYes,
                                                 const QString &ANo)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), AText,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, AParent);
    box.setTextFormat(Qt::PlainText);
    // Yes and No were requested above, so both buttons exist; only their captions change, and the
    // answers are still Yes and No.
    box.button(QMessageBox::Yes)->setText(AYes);
    box.button(QMessageBox::No)->setText(ANo);
    // Enter on the default button and Esc both answer Cancel.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes || answer == QMessageBox::No)
        return QMessageBox::StandardButton(answer);
    return QMessageBox::Cancel;
}

void TUserPrompts::Information(QWidget *AParent, const QString &AText)
{
    PlainText::ShowMessage(AParent, QMessageBox::Information, QApplication::applicationName(), AText);
}

void TUserPrompts::Error(QWidget *AParent, const QString &AText)
{
    PlainText::ShowMessage(AParent, QMessageBox::Critical, QApplication::applicationName(), AText);
}

void TUserPrompts::Warning(QWidget *AParent, const QString &AText)
{
    PlainText::ShowMessage(AParent, QMessageBox::Warning, QApplication::applicationName(), AText);
}

QString TUserPrompts::OpenFileName(QWidget *AParent, const QString &ATitle, const QString &AFolder,
                                   const QString &AFilter)
{
    return QFileDialog::getOpenFileName(AParent, ATitle, AFolder, AFilter);
}

QString TUserPrompts::SaveFileName(QWidget *AParent, const QString &ATitle, const QString &AFolder,
                                   const QString &AFilter)
{
    // The program asks about overwriting itself where it must.
    return QFileDialog::getSaveFileName(AParent, ATitle, AFolder, AFilter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
