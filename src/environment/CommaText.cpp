/*
 * Converts a list of strings to one line of comma-separated text and back. CommaText quotes only
 * the items that need it, and SetCommaText reads both quoted and bare items, so reading undoes
 * writing.
 */
#include "CommaText.h"

namespace {
bool needsQuotes(const QString &item)
{
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        // Blanks and control characters end a bare item when reading, so any item holding one must
        // be quoted to come back whole.
        if (c.unicode() <= 32 || c == u',' || c == u'"')
            return true;
    }
    return false;
}

bool isBlank(QChar c)
{
    return c.unicode() <= 32; // a NUL counts as a blank so reading always moves on
}
} // namespace

QString CommaText(const QStringList &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items) {
        if (needsQuotes(item)) {
            QString inner = item;
            // Doubling inner quotes lets the reader tell them from the closing quote: x"y is
            // written as "x""y".
            inner.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + inner + u'"';
        } else {
            parts << item;
        }
    }
    return parts.join(u',');
}

QStringList SetCommaText(const QString &text)
{
    QStringList result;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isBlank(text.at(p)))
        ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == u'"') {
            ++p;
            // A quote that is never closed runs the item to the end of the text.
            while (p < n) {
                if (text.at(p) == u'"') {
                    if (p + 1 < n && text.at(p + 1) == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && text.at(p).unicode() > 32 && text.at(p) != u',')
                ++p;
            item = text.mid(start, p - start);
        }
        result << item;
        while (p < n && isBlank(text.at(p)))
            ++p;
        // Two commas in a row give an empty item, because the bare-item loop stops at once; "a,
        // b," gives a, b and an empty item.
        if (p < n && text.at(p) == u',') {
            if (p + 1 == n)
                result << QString();
            do {
                ++p;
            } while (p < n && isBlank(text.at(p)));
        }
    }
    return result;
}
