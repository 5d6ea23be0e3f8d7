#pragma once

// The directives the setup settings dialog edits, as one table, and the value
// conversions its controls need. Widget-free, so the conversions are tested alone.

#include <QList>
#include <QString>

#include "InnoPreferences.h"   // TColor

enum class TSettingKind {
    Bool,           // check box: "true"/"false"
    Text,           // text field
    Number,         // whole number
    Choice,         // fixed items; Items "a|b" or "shown=written|..."
    Colour,         // colour, written by name or as $00BBGGRR
    Compression,    // method and level
    Version,        // Windows and NT version texts, "win,nt"
    UninstallIcon,  // [Files] destination and icon index, "file[,n]"
};

enum TSettingFlag {
    sfFile = 1,        // browse button for a file
    sfFolder = 2,      // browse button for a folder
    sfDirMenu = 4,     // drop-down of the folder constants
    sfProgram = 8,     // belongs to [Sarvel_Settings], not [Setup]
    sfReadAsCheck = 16, // a choice read as a check: "true"/"yes" picks the first item
    sfGenerate = 32,   // "生成" button for a new GUID
    sfPresets = 64,    // "预置..." drop-down of disk sizes
};

struct TSettingDef
{
    int Page;              // index into SettingsPageCaptions()
    const char *Name;      // directive as written
    TSettingKind Kind;
    const char *Default;   // value of the untouched control
    const char *Caption;   // translated in the "TfrmSettings" context
    const char *Items = nullptr;
    int Flags = 0;
};

// The 13 page captions, in order (translated in the "TfrmSettings" context).
const QList<const char *> &SettingsPageCaptions();
// Every directive and program setting, page by page in table order.
const QList<TSettingDef> &SettingsTable();
const TSettingDef *FindSetting(QStringView AName);

// A choice's items as (shown, written) pairs.
QList<QPair<QString, QString>> ChoiceItems(const TSettingDef &ADef);

// The name of a colour from the standard colour-name table, else "$" and eight
// hexadecimal digits 00BBGGRR.
QString ColorToString(TColor AColor);
// The reverse: a colour name (case ignored), $BBGGRR, #RRGGBB or a decimal number.
bool StringToColor(const QString &AText, TColor &AColor);
struct TColorName
{
    const char *Name;
    quint32 Value;
};
const QList<TColorName> &ColorNames();

// A "Name=Value" line split at its first "=", name and value trimmed as the
// compiler reads them; false without "=" and for a preprocessor line.
bool SplitSettingLine(const QString &ALine, QString &AName, QString &AValue);
// Index of the first line whose trimmed name equals AName ignoring case, or -1.
int IndexOfSettingName(const QStringList &ALines, const QString &AName);
// The TStrings.Values assignment: an empty value removes the first line of that
// name, an existing one is replaced in place (keeping its indentation), a new
// one goes after the last non-blank line (so the blank line closing the
// section stays last). Control characters of AValue are dropped.
void SetSettingValue(QStringList &ALines, const QString &AName, const QString &AValue);
