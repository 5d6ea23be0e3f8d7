// Small text helpers shared by the model and the layers above it.
#pragma once

#include <QString>

// Removes one leading and one trailing double quote, each only when present
// ("\"a\"" -> "a", "\"a" -> "a", "\"" -> "").
QString RemoveEnclosingQuotes(const QString &AText);
