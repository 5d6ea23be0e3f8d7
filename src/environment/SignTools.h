#pragma once

#include <QString>
#include <QStringList>

// The compiler's sign tools: "Name=Command" lines kept where the compiler's
// own IDE keeps them (QSettings native format, organisation "Tarquel",
// application "Inno Setup", group "SignTools": the registry key
// HKCU\Software\Tarquel\Inno Setup\SignTools on Windows,
// ~/.config/Tarquel/Inno Setup.conf elsewhere), one value per tool named
// "SignTool0", "SignTool1", ...
namespace SignTools {

// Clears AList and fills it in position order; reading stops at the first
// position whose value is missing or empty.
void ReadSignTools(QStringList &AList);
QStringList ReadSignTools();
// Deletes the group with all its values and writes AList from position 0.
// An empty list leaves no group at all. False when the store cannot be written.
bool WriteSignTools(const QStringList &AList);

// The parts of a "Name=Command" line: the text before / after the first "=".
QString SignToolName(const QString &ALine);
QString SignToolCommand(const QString &ALine);
// The index of the tool with that name (letter case ignored), or -1.
qsizetype IndexOfSignTool(const QStringList &AList, const QString &AName);

// The message shown when a new tool's name is taken.
QString DuplicateNameMessage();

enum class AddResult {
    Added,        // stored; the list is the store's new content
    DuplicateName,// a tool with the name exists: show DuplicateNameMessage(), nothing changed
    NotAdded,     // empty name or command: nothing to add, nothing changed
    WriteFailed,  // the store could not be written
};

// The add, edit and delete operations of the preferences dialog's sign-tool
// page. Each writes the store at once and reads the list back from it.
// Add: refuses a name already present (letter case ignored); otherwise adds
// the line, sorts the list (whole lines, letter case ignored), writes and reads back.
AddResult AddSignTool(QStringList &AList, const QString &AName, const QString &ACommand);
// Edit (the dialog's EditSignTool asks for the new values): replaces line
// AIndex by AName + "=" + ACommand (no duplicate check, no sorting), writes
// and reads back. False for a bad index or a failed write.
bool ReplaceSignTool(QStringList &AList, qsizetype AIndex, const QString &AName, const QString &ACommand);
// Delete: removes line AIndex, writes and reads back (no confirmation).
bool DeleteSignTool(QStringList &AList, qsizetype AIndex);

// One compiler option per tool, in list order: "SignTool-" + line.
QStringList SignToolOptions(const QStringList &AList);

} // namespace SignTools
