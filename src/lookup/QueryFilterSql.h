#pragma once
// The filter condition of a query: an SQL condition (written in code, never from user input) added to
// the query's WHERE clause; the query reads its rows again when it was open.
#include <QString>

namespace ds {
class Query;
}

namespace vuk::lookup {

QString filterSql(const ds::Query& q);
// An empty condition removes it.
void setFilterSql(ds::Query& q, const QString& condition);
// The text of sql with the condition added before its top-level ORDER BY.
QString withCondition(const QString& sql, const QString& condition);

}  // namespace vuk::lookup
