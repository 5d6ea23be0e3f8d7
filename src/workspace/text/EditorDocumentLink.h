// The one path from a text editor to the document behind it.
#pragma once

#include <QObject>

#include <Qsci/qsciscintilla.h>

#include <functional>

// Every change of AEditor's text - typed, pasted, cut, undone, redone or put there by
// the program - reaches AOnChange once per modification, with the position and the
// number of lines it added (negative: removed). Nothing may block the editor's
// signals to edit it: the document would miss the change.
inline QMetaObject::Connection LinkEditorToDocument(QsciScintilla *AEditor, QObject *AContext,
                                                    std::function<void(int APosition, int ALinesAdded)> AOnChange)
{
    return QObject::connect(AEditor, &QsciScintillaBase::SCN_MODIFIED, AContext,
                            [AOnChange = std::move(AOnChange)](int APosition, int AType, const char *, int, int ALinesAdded,
                                                               int, int, int, int, int) {
                                if (AType & (QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT))
                                    AOnChange(APosition, ALinesAdded);
                            });
}
