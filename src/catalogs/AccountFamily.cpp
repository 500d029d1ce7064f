/*
 * Tells whether an account belongs to a family, written as a comma-separated list of account
 * prefixes.
 */
#include "catalogs/AccountFamily.h"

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
    const QString tk = account.trimmed();
    if (tk.isEmpty()) return false;
    const QStringList list = prefixes(family);
    // With "111,1121", account 11215 matches by its first four characters, 1122 by none.
    return list.contains(tk.left(3)) || (tk.size() >= 4 && list.contains(tk.left(4)));
}

}  // namespace vuk::accountfamily
