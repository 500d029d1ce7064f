/*
 * Adds a filter condition to a query's SQL and can replace or remove it later. setFilterSql
 * remembers the unfiltered text beside the composed one, so a new condition starts from the base
 * and conditions do not pile up. A remembered entry counts only while the query still carries the
 * composed text; otherwise its current SQL is the new base.
 */
#include "lookup/QueryFilterSql.h"

#include <QHash>

#include "platform/data/Query.h"

namespace vuk::lookup {
namespace {
struct Entry {
    QString base, condition, composed;
};
QHash<const ds::Query*, Entry>& entries()
{
    static QHash<const ds::Query*, Entry> e;
    return e;
}

// Position of a top-level keyword (outside brackets and quotes), -1 when none; the last one when last.
int topLevel(const QString& sql, const QString& word, bool last)
{
    int depth = 0, found = -1;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes and reopens it, so 'O''B' stays skipped to
            // its end.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                 (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
                 (i + word.size() >= sql.size() || !sql[i + word.size()].isLetterOrNumber())) {
            found = i;
            if (!last) return i;
        }
    }
    return found;
}
}  // namespace

// With condition C=2, SELECT * FROM T WHERE A=1 ORDER BY B becomes SELECT * FROM T WHERE A=1 AND
// (C=2) ORDER BY B.
QString withCondition(const QString& sql, const QString& condition)
{
    int order = topLevel(sql, QStringLiteral("ORDER BY"), true);
    if (order < 0) order = static_cast<int>(sql.size());
    const bool hasWhere = topLevel(sql.left(order), QStringLiteral("WHERE"), false) >= 0;
    QString head = sql.left(order).trimmed();
    head += hasWhere ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (");
    head += condition + QStringLiteral(") ");
    return head + sql.mid(order);
}

QString filterSql(const ds::Query& q)
{
    const auto it = entries().constFind(&q);
    if (it == entries().constEnd() || it->composed != q.sql()) return {};
    return it->condition;
}

void setFilterSql(ds::Query& q, const QString& condition)
{
    auto& map = entries();
    QString base = q.sql();
    if (auto it = map.find(&q); it != map.end()) {
        if (it->composed == q.sql()) base = it->base;
        map.erase(it);
    }
    // Read before setSql, which may close the query; one that was closed is not opened here.
    const bool wasOpen = q.isActive();
    if (condition.trimmed().isEmpty()) {
        q.setSql(base);
    } else {
        const QString composed = withCondition(base, condition);
        map.insert(&q, {base, condition, composed});
        q.setSql(composed);
    }
    if (wasOpen && !q.isActive()) q.open();
}

}  // namespace vuk::lookup
