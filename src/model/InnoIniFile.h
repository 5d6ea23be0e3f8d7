// A small reader of INI text that keeps file order (sections and values).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TInnoIniFile
{
public:
    struct TSection
    {
        QString Name;
        QList<QPair<QString, QString>> Values;   // name, value (both trimmed)
    };

    // Sections in brackets, name=value lines with blanks around both removed;
    // blank lines, comment lines (";" or "#") and lines outside a section are
    // ignored. A section named twice keeps both occurrences.
    void SetText(const QString &AText);
    // Reads the file with the script decoding (BOM, UTF-8, ANSI code page).
    bool LoadFromFile(const QString &AFileName, QString *AError = nullptr);

    const QList<TSection> &Sections() const { return FSections; }
    bool HasSection(const QString &ASection) const;   // ignoring case
    // First value of AKey in ASection (both ignoring case), or ADefault.
    QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault = QString()) const;

private:
    QList<TSection> FSections;
};
