// The show functions of the section editors. Each one shows its editor modally and
// answers 1 for OK, 2 for Cancel.
//
// Entry editors: AList holds the entries to edit (all of the editor's section, taken
// from the document's lists; on OK their lines are already rewritten). To create, AList
// is empty: the editor appends one blank entry (line -1) that belongs to the caller,
// who adds it to the document on OK.
#pragma once

#include <QList>

class QWidget;
class TInnoScriptMessage;
class TInnoSectionListItem;

using TEditorEntries = QList<TInnoSectionListItem *>;

int ShowFileEdit(QWidget *AParent, TEditorEntries &AList);
int ShowDirectoryEdit(QWidget *AParent, TEditorEntries &AList);
int ShowIconDetails(QWidget *AParent, TEditorEntries &AList);
int ShowIniEdit(QWidget *AParent, TEditorEntries &AList);
int ShowRegistryEdit(QWidget *AParent, TEditorEntries &AList);
int ShowInstallDeleteActionEdit(QWidget *AParent, TEditorEntries &AList);
int ShowUninstallDeleteActionEdit(QWidget *AParent, TEditorEntries &AList);
int ShowInstallRunActionEdit(QWidget *AParent, TEditorEntries &AList);
int ShowUninstallRunActionEdit(QWidget *AParent, TEditorEntries &AList);
int ShowPreCompileAction(QWidget *AParent, TEditorEntries &AList);
int ShowPostCompileAction(QWidget *AParent, TEditorEntries &AList);
int ShowTypeDetails(QWidget *AParent, TEditorEntries &AList);
int ShowComponentDetails(QWidget *AParent, TEditorEntries &AList);
int ShowTaskDetails(QWidget *AParent, TEditorEntries &AList);
int ShowLanguageEdit(QWidget *AParent, TEditorEntries &AList);

// The message editors change only the three fields of the one message they are given
// (a standard or a custom message, new or taken from the document).
int ShowMessageDetails(QWidget *AParent, TInnoScriptMessage *AItem);
int ShowCustomMessageDetails(QWidget *AParent, TInnoScriptMessage *AItem);
