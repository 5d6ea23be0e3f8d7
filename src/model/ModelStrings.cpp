/*
 * Strips at most one double quote from each end of a string, building a new string only when one
 * was removed.
 */
#include "ModelStrings.h"

QString RemoveEnclosingQuotes(const QString &AText)
{
    QStringView View(AText);
    if (View.startsWith(u'"'))
        View = View.sliced(1);
    if (View.endsWith(u'"'))
        View.chop(1);
    // An unchanged size means no quote was removed, so the input is returned as it is.
    return View.size() == AText.size() ? AText : View.toString();
}
