#pragma once

#include <QString>
#include <QStringList>

// The comma text used by "recent_files" and the exported sign tools.
// Writing: items joined by commas; an item holding a blank, a comma, a double
// quote or a character below code 33 (or an empty item) is put in double
// quotes with inner double quotes doubled.
// Reading: leading blanks are skipped; a quoted item runs to its closing quote
// ("" inside stands for one quote); an unquoted item ends at a comma or a
// character of code 32 or below; a comma at the very end adds an empty item.
QString CommaText(const QStringList &items);
QStringList SetCommaText(const QString &text);
