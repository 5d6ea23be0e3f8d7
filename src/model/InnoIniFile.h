// A small reader of INI text that keeps file order (sections and values).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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
    // Reads a compiler messages file (.isl) as the compiler does: BOM or valid
    // UTF-8 as Unicode, otherwise in the code page its [LangOptions]
    // LanguageCodePage names, Windows-1252 when it names none. The ANSI code
    // page of scripts plays no part: a Western file read as GBK is garbled.
    bool LoadMessagesFile(const QString &AFileName, QString *AError = nullptr);
    // The text of a message ID in [Messages], every "%n" made a CR LF; empty
    // when absent.
    QString MessageText(const QString &AMessageID) const;

    const QList<TSection> &Sections() const { return FSections; }
    // The key names of the first occurrence of a section (ignoring case), in file order.
    QStringList KeyNames(const QString &ASection) const;
    bool HasSection(const QString &ASection) const;   // ignoring case
    // First value of AKey in ASection (both ignoring case), or ADefault.
    QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault = QString()) const;

private:
    QList<TSection> FSections;
};
