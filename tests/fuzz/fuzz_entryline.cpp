// Entry lines: parsing and writing never crash, and a line with balanced
// quotes writes text that parses back to the same parameters.
#include "InnoSectionEntries.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString Describe(const TInnoSectionListItem &AItem)
{
    QString Out;
    // As written: names and values trimmed, nameless pieces left out.
    for (int I = 0; I < AItem.ParamCount(); ++I)
        if (!InnoTrim(AItem.ParamName(I)).isEmpty())
            Out += InnoTrim(AItem.ParamName(I)) + u'=' + InnoTrim(AItem.ParamRawValue(I)) + u'\x1F';
    return Out;
}

// Two parameters of one name only arise from names holding "=" (stored as
// "name=value" they read back split at that "="); writing such an entry
// merges them, so the round trip is not checked for it.
bool HasDuplicateNames(const TInnoSectionListItem &AItem)
{
    for (int I = 0; I < AItem.ParamCount(); ++I)
        for (int J = I + 1; J < AItem.ParamCount(); ++J)
            if (InnoTrim(AItem.ParamName(I)).compare(InnoTrim(AItem.ParamName(J)), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString Line = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));

    TInnoScriptFile F;
    F.SetAsText(Line);
    const QString Written = F.AsText();
    if (!Written.isEmpty() && !Written.endsWith(QStringLiteral("; ")))
        std::abort();
    if (Line.count(u'"') % 2 == 0 && !HasDuplicateNames(F)) {
        TInnoScriptFile G;
        G.SetAsText(Written);
        if (Describe(G) != Describe(F) || G.AsText() != Written)
            std::abort();
    }

    // Parameter and list operations on whatever was parsed.
    const QString Name = F.ParamCount() > 0 ? F.ParamName(0) : QStringLiteral("Flags");
    const QString Value = F.GetProperty(Name);
    F.SetProperty(Name, Value);
    if (F.GetProperty(Name) != Value && !Value.isEmpty())
        std::abort();
    F.AddDelimitedProperty(QStringLiteral("Flags"), Line.left(8), QStringLiteral(" "));
    F.RemoveDelimitedProperty(QStringLiteral("Flags"), Line.left(4), QStringLiteral(" "));
    QString W, NT;
    F.GetMinVersion(W, NT);
    // A value set anew loses its control characters (tab kept), nothing else.
    const QString Clean = InnoRemoveControlChars(Line);
    F.SetProperty(QStringLiteral("Source"), Line);
    if (F.GetProperty(QStringLiteral("Source")) != Clean && !Clean.isEmpty())
        std::abort();
    (void)F.FileName();
    (void)F.FileExt();

    TInnoScriptCustomMessage M;
    M.SetAsText(Line);
    // A line whose ID starts with "." has an empty language and loses that
    // dot when written; every other message line is written back unchanged.
    const bool LeadingDot = M.Language().isEmpty() && Clean.section(u'=', 0, 0).startsWith(u'.');
    if (!LeadingDot && !InnoHasControlChars(Line) && M.AsText() != (Line.contains(u'=') ? Line : Line + u'='))
        std::abort();
    return 0;
}
