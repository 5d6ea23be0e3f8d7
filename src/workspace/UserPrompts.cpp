#include "UserPrompts.h"

#include <QApplication>
#include <QFileDialog>

QMessageBox::StandardButton TUserPrompts::Confirm(QWidget *AParent, const QString &AText,
                                                  QMessageBox::StandardButtons AButtons)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), AText, AButtons, AParent);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(AButtons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes || answer == QMessageBox::No || answer == QMessageBox::Cancel)
        return QMessageBox::StandardButton(answer);
    return AButtons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
}

namespace {
// Messages carry file names and script text: never read as rich text.
void ShowPlain(QWidget *AParent, QMessageBox::Icon AIcon, const QString &AText)
{
    QMessageBox box(AIcon, QApplication::applicationName(), AText, QMessageBox::Ok, AParent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void TUserPrompts::Information(QWidget *AParent, const QString &AText)
{
    ShowPlain(AParent, QMessageBox::Information, AText);
}

void TUserPrompts::Error(QWidget *AParent, const QString &AText)
{
    ShowPlain(AParent, QMessageBox::Critical, AText);
}

void TUserPrompts::Warning(QWidget *AParent, const QString &AText)
{
    ShowPlain(AParent, QMessageBox::Warning, AText);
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
