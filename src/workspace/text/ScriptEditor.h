// The text editor of scripts and include files.
#pragma once

#include <Qsci/qsciscintilla.h>

class TScriptEditor : public QsciScintilla
{
public:
    using QsciScintilla::QsciScintilla;

    // Pasted or dropped text without NUL and the other control characters but tab
    // and line breaks: a script holding them could not be opened again.
    static QByteArray WithoutControlChars(QByteArray AText);

protected:
    QByteArray fromMimeData(const QMimeData *ASource, bool &ARectangular) const override;
};
