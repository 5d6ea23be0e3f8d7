// The clipboard text of entries: the entry lines exactly as the script holds
// them, one per text line, each followed by CR LF (the last one too).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TInnoSectionListItem;

QString EntriesToClipboardText(const QList<TInnoSectionListItem *> &AEntries);

// The page tags a paste may create entries for ("[files]", "[icons]" ...),
// lower case, in page order.
QStringList PasteSectionTags();
// True when a paste with ATag (any case) can create entries.
bool IsPasteSectionTag(const QString &ATag);
