/*
 * Joins the script text of each non-null entry, each followed by CR LF.
 */
#include "EntryClipboard.h"

#include "InnoSectionListItem.h"

QString EntriesToClipboardText(const QList<TInnoSectionListItem *> &AEntries)
{
    QString text;
    for (const TInnoSectionListItem *entry : AEntries) {
        if (entry)
            text += entry->AsText() + QStringLiteral("\r\n");
    }
    return text;
}
