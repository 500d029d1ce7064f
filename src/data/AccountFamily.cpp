/*
 * Reads comma-separated prefix texts, either into a list for building an SQL filter or token by
 * token for a membership test, and ignores blank tokens both ways.
 */
#include "data/AccountFamily.h"

#include <QStringTokenizer>

namespace vuk::accountfamily {

QStringList prefixes(const QString& family)
{
    QStringList out;
    for (const QString& p : family.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

bool contains(const QString& family, const QString& account)
{
    const QStringView tk = QStringView(account).trimmed();
    if (tk.isEmpty()) return false;
    // With "111,4612," the account "46121" yields "461" and "4612", and the second matches; the
    // account "461" leaves four empty and fails.
    const QStringView three = tk.left(3), four = tk.size() >= 4 ? tk.left(4) : QStringView();
    // read in place: the entry forms ask for every line and box they show
    for (QStringView p : QStringView(family).tokenize(QLatin1Char(','))) {
        p = p.trimmed();
        if (!p.isEmpty() && (p == three || (!four.isEmpty() && p == four))) return true;
    }
    return false;
}

QString firstFourInSql(const QString& family, const QString& column)
{
    QStringList quoted;
    for (const QString& p : prefixes(family)) quoted << QLatin1Char('\'') + p + QLatin1Char('\'');
    // For "4612,4621," and column TK this gives LEFT(TK, 4) IN ('4612', '4621').
    return QStringLiteral("LEFT(") + column + QStringLiteral(", 4) IN (") +
           quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace vuk::accountfamily
