/*
 * Works out, from the section name and the text left of the caret, what a completion list should
 * offer and which hint a word gets, drawing names and descriptions from the inno tables. SectionAt
 * finds the section by scanning upward for a "[" line. At and Hint then try their cases in a fixed
 * order, the first that applies winning, with [Code] answered only from the routine callback.
 * RoutinesOf builds such a routine list from code lines through CodeNavigation::ListCodeRoutines,
 * pairing each name with its trimmed header line.
 */
#include "Completion.h"

#include "CodeNavigation.h"
#include "InnoLanguage.h"

#include <QCoreApplication>

namespace {

QString Q(const std::string &AText) { return QString::fromStdString(AText); }
std::string S(const QString &AText) { return AText.toStdString(); }

bool IsWordChar(QChar AChar) { return AChar.isLetterOrNumber() || AChar == QLatin1Char('_'); }

// The word (letters, digits, "_") that ends ABefore.
QString TrailingWord(const QString &ABefore)
{
    // Walks back over letters, digits and "_": "  Log(Fo" gives "Fo", and a text ending in a blank
    // gives an empty word.
    int start = ABefore.size();
    while (start > 0 && IsWordChar(ABefore.at(start - 1)))
        --start;
    return ABefore.mid(start);
}

// The last value of a blank-separated list.
QString LastListWord(const QString &AValue)
{
    // With no blank, lastIndexOf gives -1 and the whole value is kept: "ignoreversion rec" gives
    // "rec", and "rec" alone gives "rec".
    const int at = AValue.lastIndexOf(QLatin1Char(' '));
    return AValue.mid(at + 1).trimmed();
}

// The "Name: value" pieces of an entry line so far; quoted ";" do not split.
QString LastEntryPiece(const QString &ABefore)
{
    // Only a ";" outside double quotes starts a new piece: 'Source: "a;b"; Dest' gives " Dest".
    // Quotes toggle one by one, so an unclosed quote hides every later ";".
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < ABefore.size(); ++i) {
        const QChar c = ABefore.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(';') && !quoted)
            start = i + 1;
    }
    return ABefore.mid(start);
}

// A "{" not closed before the caret: the constant's typed part, else null.
QString OpenConstant(const QString &ABefore)
{
    // Only the last "{" counts, and it must have no "}" after it; the typed part may hold only
    // word characters and ":". "Dest: {ap" gives "ap", while "{app}\x" and "{reg:HKLM\Soft" give
    // null.
    const int open = ABefore.lastIndexOf(QLatin1Char('{'));
    if (open < 0 || ABefore.indexOf(QLatin1Char('}'), open) >= 0)
        return QString();
    const QString typed = ABefore.mid(open + 1);
    for (QChar c : typed)
        if (!IsWordChar(c) && c != QLatin1Char(':'))
            return QString();
    // An empty but non-null string marks a "{" just typed, which At tells apart from the null
    // no-constant answer.
    return typed.isNull() ? QStringLiteral("") : typed;
}

QStringList ConstantNames()
{
    QStringList names;
    for (const inno::Constant &c : inno::constants())
        names << Q(c.name) + (c.takesArguments ? QStringLiteral(":") : QString());
    return names;
}

QStringList DirectiveNames(bool ALangOptions)
{
    QStringList names;
    for (const inno::Directive &d : ALangOptions ? inno::langOptions() : inno::setupDirectives())
        if (!d.obsolete && d.refusal.empty())
            names << Q(d.name);
    return names;
}

const inno::Directive *FindDirective(bool ALangOptions, const QString &AName)
{
    return ALangOptions ? inno::findLangOption(S(AName)) : inno::findSetupDirective(S(AName));
}

QStringList DirectiveValues(const inno::Directive &ADirective)
{
    QStringList values;
    for (const std::string &c : ADirective.choices)
        values << Q(c);
    // YesNo and YesNoOrCode kinds add yes and no after the choices; removeDuplicates drops the
    // second copy when the choices already hold them.
    if (ADirective.kind == inno::ValueKind::YesNo || ADirective.kind == inno::ValueKind::YesNoOrCode)
        values << QStringLiteral("yes") << QStringLiteral("no");
    values.removeDuplicates();
    return values;
}

bool IsCode(const QString &ASection) { return ASection.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0; }

} // namespace

namespace Completion {

QString SectionAt(const TLineText &ALineText, int ALine)
{
    // Scans from ALine upward, ALine included, and the nearest line starting with "[" after
    // trimming names the section: "[ Files ]" gives "Files", and "[Code" without "]" gives "Code".
    // With no header above, the result is a null string.
    for (int line = ALine; line >= 0; --line) {
        const QString text = ALineText(line).trimmed();
        if (text.startsWith(QLatin1Char('['))) {
            const int close = text.indexOf(QLatin1Char(']'));
            return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
        }
    }
    return QString();
}

TCompletion At(const QString &ASection, const QString &ABefore, const std::function<TAssistRoutines()> &ARoutines)
{
    TCompletion result;
    const QString trimmed = ABefore.trimmed();
    // offer fills result and returns a copy, so each case ends in one return; a text matching no
    // case gets the default-constructed result.
    auto offer = [&result](TCompletion::TKind AKind, const QString &APrefix, const QStringList &AItems) {
        result.Kind = AKind;
        result.Prefix = APrefix;
        result.Items = AItems;
        return result;
    };

    // ISPP directives at the start of any line.
    if (trimmed.startsWith(QLatin1Char('#')) && TrailingWord(trimmed).size() == trimmed.size() - 1) {
        QStringList names;
        for (const inno::PreprocessorDirective &d : inno::preprocessorDirectives())
            names << Q(d.name);
        return offer(TCompletion::TKind::Preprocessor, trimmed.mid(1), names);
    }
    // Section names after "[" at the start of a line.
    if (trimmed.startsWith(QLatin1Char('[')) && !trimmed.contains(QLatin1Char(']'))) {
        QStringList names;
        for (const inno::Section &s : inno::sections())
            names << Q(s.name);
        return offer(TCompletion::TKind::Section, trimmed.mid(1), names);
    }
    // [Code] is decided before constants, so an open "{" there, a Pascal comment, never offers
    // constants. Names come only from ARoutines, called once, and the list is empty without a
    // callback. The prefix uses the untrimmed text, so after a blank it is empty.
    if (IsCode(ASection)) {
        QStringList names;
        if (ARoutines)
            for (const TAssistRoutine &r : ARoutines())
                names << r.Name;
        names.removeDuplicates();
        return offer(TCompletion::TKind::Routine, TrailingWord(ABefore), names);
    }
    // Constants after an open "{".
    if (const QString typed = OpenConstant(ABefore); !typed.isNull())
        return offer(TCompletion::TKind::Constant, typed, ConstantNames());

    const inno::Section *section = inno::findSection(S(ASection));
    if (!section)
        return result;
    if (section->form == inno::SectionForm::Directives) {
        // The text before "=" picks the directive: "Compression=lz" offers Compression's values
        // with prefix "lz", while an unknown name gives no list. For List-kind directives only the
        // last blank-separated word is completed.
        const bool langOptions = ASection.compare(QLatin1String("LangOptions"), Qt::CaseInsensitive) == 0;
        const int equals = ABefore.indexOf(QLatin1Char('='));
        if (equals < 0)
            return offer(TCompletion::TKind::Directive, trimmed, DirectiveNames(langOptions));
        const inno::Directive *directive = FindDirective(langOptions, ABefore.left(equals).trimmed());
        if (!directive)
            return result;
        const QString value = ABefore.mid(equals + 1).trimmed();
        return offer(TCompletion::TKind::DirectiveValue,
                     directive->kind == inno::ValueKind::List ? LastListWord(value) : value, DirectiveValues(*directive));
    }
    if (section->form != inno::SectionForm::Entries)
        return result;
    // Only the piece after the last unquoted ";" matters: no ":" in it means a parameter name is
    // being typed; otherwise the parameter left of ":" chooses flags or its value rule.
    const QString piece = LastEntryPiece(ABefore);
    const int colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        QStringList names;
        for (const inno::Parameter &p : section->params)
            names << Q(p.name);
        return offer(TCompletion::TKind::Parameter, piece.trimmed(), names);
    }
    const QString param = piece.left(colon).trimmed();
    const QString value = piece.mid(colon + 1);
    if (param.compare(QLatin1String("Flags"), Qt::CaseInsensitive) == 0) {
        QStringList names;
        for (const inno::Flag &f : section->flags)
            names << Q(f.name);
        // "Flags: ignoreversion rec" offers the section's flags with prefix "rec".
        return offer(TCompletion::TKind::Flag, LastListWord(value), names);
    }
    if (const inno::EntryValueRule *rule = inno::findEntryValueRule(section->name, S(param))) {
        QStringList values;
        for (const std::string &c : rule->choices)
            values << Q(c);
        // Rules marked list complete the last blank-separated word, others the whole trimmed
        // value; a parameter with no rule gets nothing.
        return offer(TCompletion::TKind::ParameterValue, rule->list ? LastListWord(value) : value.trimmed(), values);
    }
    return result;
}

bool IsTrigger(QChar ACharacter)
{
    // Each character opens one of At's cases: "[" sections, "{" constants, "#" preprocessor
    // directives, "=" directive values, ":" parameter values and flags.
    return QStringLiteral("[{#=:").contains(ACharacter);
}

QString Hint(const QString &ASection, const QString &ALineText, int AWordStart, int AWordEnd,
             const std::function<TAssistRoutines()> &ARoutines)
{
    // The word is the span AWordStart .. AWordEnd, end excluded; the texts before and after it
    // decide which table is asked.
    const QString word = ALineText.mid(AWordStart, AWordEnd - AWordStart);
    if (word.isEmpty())
        return QString();
    const QString before = ALineText.left(AWordStart);
    const QString after = ALineText.mid(AWordEnd);
    // In [Code] only routine headers are hinted, from the first routine whose name matches
    // ignoring case.
    if (IsCode(ASection)) {
        if (!ARoutines)
            return QString();
        for (const TAssistRoutine &r : ARoutines())
            if (r.Name.compare(word, Qt::CaseInsensitive) == 0)
                return r.Header;
        return QString();
    }
    // {name} anywhere.
    if (before.endsWith(QLatin1Char('{')) || (before.endsWith(QLatin1Char('#')) && before.endsWith(QLatin1String("{#")))) {
        if (const inno::Constant *c = inno::findConstant(S(word)))
            return QStringLiteral("{%1}: %2").arg(word, Q(c->meaning));
    }
    if (before.trimmed() == QLatin1String("#")) {
        if (const inno::PreprocessorDirective *d = inno::findPreprocessorDirective(S(word)))
            return QStringLiteral("#%1: %2").arg(Q(d->name), Q(d->description));
    }
    // A word followed directly by "(" is tried as a preprocessor function in any section except
    // [Code].
    if (after.startsWith(QLatin1Char('('))) {
        if (const inno::PreprocessorFunction *f = inno::findPreprocessorFunction(S(word)))
            return Q(f->signature) + QStringLiteral(": ") + Q(f->description);
    }
    const inno::Section *section = inno::findSection(S(ASection));
    if (!section)
        return QString();
    if (section->form == inno::SectionForm::Directives) {
        // A directive name is hinted only as the first word of its line; words in the value get no
        // hint.
        if (before.trimmed().isEmpty()) {
            const bool langOptions = ASection.compare(QLatin1String("LangOptions"), Qt::CaseInsensitive) == 0;
            if (const inno::Directive *d = FindDirective(langOptions, word))
                return QStringLiteral("%1: %2").arg(Q(d->name), Q(d->description));
        }
        return QString();
    }
    if (section->form != inno::SectionForm::Entries)
        return QString();
    const QString piece = LastEntryPiece(before);
    // As in At, the last unquoted piece decides: before its ":" the word is a parameter name, and
    // after it only a Flags value gets a hint.
    if (!piece.contains(QLatin1Char(':'))) {
        if (const inno::Parameter *p = inno::findParameter(*section, S(word)))
            return QStringLiteral("%1: %2").arg(Q(p->name), Q(p->description));
        return QString();
    }
    if (piece.left(piece.indexOf(QLatin1Char(':'))).trimmed().compare(QLatin1String("Flags"), Qt::CaseInsensitive) == 0)
        if (const inno::Flag *f = inno::findFlag(*section, S(word)))
            return QStringLiteral("%1: %2").arg(Q(f->name), Q(f->description));
    return QString();
}

TAssistRoutines RoutinesOf(const QStringList &ACodeLines)
{
    TCodeRoutineList routines;
    CodeNavigation::ListCodeRoutines(ACodeLines, routines, true, true);
    TAssistRoutines result;
    result.reserve(routines.size());
    for (const TCodeRoutine &r : std::as_const(routines))
        result.append({r.Name, r.Line >= 1 && r.Line <= ACodeLines.size() ? ACodeLines.at(r.Line - 1).trimmed() : r.Name});
    return result;
}

} // namespace Completion
