// Completion lists and hover hints of the script editor, from the table of the
// Inno Setup language: what the text before the caret asks for (a section
// name, a directive or its value, a parameter, a flag, a constant, an ISPP
// directive, a [Code] routine) and the one-line description of a name.
// Widget-free apart from reading lines through a function.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A script routine for [Code] completion and hints: its name and header line.
struct TAssistRoutine
{
    QString Name;
    QString Header;
};
using TAssistRoutines = QList<TAssistRoutine>;

struct TCompletion
{
    enum class TKind { None, Section, Directive, DirectiveValue, Parameter, ParameterValue, Flag, Constant,
                       Preprocessor, Routine };
    TKind Kind = TKind::None;
    // The text already typed of the word being completed (replaced by the choice).
    QString Prefix;
    QStringList Items;
};

namespace Completion {

// 0-based line -> its text without the line break.
using TLineText = std::function<QString(int)>;

// The section the 0-based ALine lies in: the name of the nearest header above
// it (or on it), without brackets; empty before the first header.
QString SectionAt(const TLineText &ALineText, int ALine);

// What to offer at ABefore (the caret line's text up to the caret) in ASection.
// ARoutines: the script's routines, asked for in [Code] only.
TCompletion At(const QString &ASection, const QString &ABefore, const std::function<TAssistRoutines()> &ARoutines);

// Whether a typed character opens the list by itself in that place.
bool IsTrigger(QChar ACharacter);

// The one-line hint for the word ending at AWordEnd of ALineText in ASection (the
// word spans [AWordStart, AWordEnd)); empty when the word means nothing known.
QString Hint(const QString &ASection, const QString &ALineText, int AWordStart, int AWordEnd,
             const std::function<TAssistRoutines()> &ARoutines);

// The routines of a Pascal text with their header lines.
TAssistRoutines RoutinesOf(const QStringList &ACodeLines);

} // namespace Completion
