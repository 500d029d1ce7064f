/*
 * Converts between a list of codes and its one-text form; token() spells a member both for build()
 * and for the search in contains(), so the two agree.
 */
#include "data/CodeList.h"

#include <algorithm>

namespace vuk::codelist {

QString token(const QString& code)
{
    const QString c = code.trimmed();
    return c.isEmpty() ? QString() : QLatin1Char('+') + c + QLatin1Char(';');
}

QString build(const QStringList& codes)
{
    QStringList sorted;
    for (const QString& c : codes) {
        const QString t = c.trimmed();
        if (!t.isEmpty()) sorted << t;
    }
    std::sort(sorted.begin(), sorted.end());
    // unique drops only neighbours, so the sort must come first: 02, 01, 02 becomes 01, 02.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QString out;
    for (const QString& c : sorted) out += token(c);
    return out;
}

QStringList parse(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString c = part.trimmed();
        if (c.startsWith(QLatin1Char('+'))) c.remove(0, 1);
        c = c.trimmed();
        if (!c.isEmpty()) out << c;
    }
    return out;
}

bool contains(const QString& list, const QString& code)
{
    const QString t = token(code);
    // An empty text occurs in every string, hence the first test. The + and ; keep 1 from matching
    // inside "+01;".
    return !t.isEmpty() && list.contains(t);
}

}  // namespace vuk::codelist
