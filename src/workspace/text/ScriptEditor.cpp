#include "ScriptEditor.h"

#include <algorithm>

QByteArray TScriptEditor::WithoutControlChars(QByteArray AText)
{
    // In UTF-8 a byte below 0x20 is always the character itself, never part of another.
    const auto isControl = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\r' && u != '\n';
    };
    AText.erase(std::remove_if(AText.begin(), AText.end(), isControl), AText.end());
    return AText;
}

QByteArray TScriptEditor::fromMimeData(const QMimeData *ASource, bool &ARectangular) const
{
    return WithoutControlChars(QsciScintilla::fromMimeData(ASource, ARectangular));
}
