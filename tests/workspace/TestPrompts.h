/*
 * TScriptedPrompts overrides the TUserPrompts calls shown here, so no dialog opens during a test.
 * A test fills Answers, SaveNames or OpenNames before acting, and each call takes the front item.
 * Afterwards the recording lists show what the window asked or reported. The free helpers empty
 * the data folder and write or read whole files; a file that cannot be opened is skipped, or read
 * as empty bytes.
 */
#pragma once

// Answers the main window's questions from a script and records what was asked.

#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "EnvironmentPaths.h"
#include "UserPrompts.h"

class TScriptedPrompts : public TUserPrompts
{
public:
    QList<QMessageBox::StandardButton> Answers;   // taken in order; No/Cancel when empty
    QStringList SaveNames;                        // answers of the save dialog; empty = cancel
    QStringList OpenNames;
    // Texts from both Confirm and Choose, in call order.
    QStringList Questions;
    QStringList Infos;
    QStringList Errors;
    QStringList Warnings;
    // Counted even when SaveNames is empty, so a cancelled save still shows as offered.
    int SaveDialogs = 0;

    QMessageBox::StandardButton Confirm(QWidget *, const QString &AText, QMessageBox::StandardButtons AButtons) override
    {
        Questions << AText;
        if (!Answers.isEmpty())
            return Answers.takeFirst();
        // With no queued answer, Cancel wins if offered: Yes|No gives No, while Yes|No|Cancel
        // gives Cancel.
        return AButtons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    }
    QMessageBox::StandardButton Choose(QWidget *, const QString &AText, const QString &, const QString &) override
    {
        Questions << AText;
        return Answers.isEmpty() ? QMessageBox::Cancel : Answers.takeFirst();
    }
    void Information(QWidget *, const QString &AText) override { Infos << AText; }
    void Error(QWidget *, const QString &AText) override { Errors << AText; }
    void Warning(QWidget *, const QString &AText) override { Warnings << AText; }
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst();
    }
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        ++SaveDialogs;
        return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
    }
};

// Empties the test's own data folder (settings.ini, forms.ini).
inline void ResetDataFolder()
{
    QDir dir(EnvironmentPaths::CommonAppData());
    // Only plain files are removed; subfolders stay.
    for (const QString &f : dir.entryList(QDir::Files))
        dir.remove(f);
}

inline void WriteSettings(const QString &AText)
{
    QFile f(EnvironmentPaths::SettingsFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(AText.toUtf8());
}

// Writes a test file whole; answers its path.
inline QString writeFile(const QString &APath, const QByteArray &ABytes)
{
    QFile f(APath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ABytes);
    return APath;
}

inline QByteArray readFile(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
