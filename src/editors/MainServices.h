#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TInnoScript;
class TInnoPreferences;

// A name with the 1-based line it was found on ([Code] routines).
struct TNamedLine
{
    QString Name;
    int Line = 0;
};
using TNamedLineList = QList<TNamedLine>;

// What every window may ask of the main window. The main window implements it and
// registers itself at construction; the other windows ask on every use, so they
// always see the current document and preferences.
class IMainServices
{
public:
    virtual ~IMainServices() = default;

    virtual TInnoScript *Script() = 0;
    virtual TInnoPreferences *Preferences() = 0;
    // [Code] functions without parameters that answer Boolean, with their lines.
    virtual void ListCheckFunctions(TNamedLineList &AList) = 0;
    // [Code] procedures with their lines.
    virtual void ListCodeProcedures(TNamedLineList &AList) = 0;
    // The unquoted Name of every [Dirs] entry, in list order, duplicates kept.
    virtual QStringList ScriptDirNames() = 0;
};

// The registered main window, or nullptr when none exists (tests of single dialogs).
IMainServices *MainServices();
void SetMainServices(IMainServices *AServices);
