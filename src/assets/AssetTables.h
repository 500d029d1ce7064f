#pragma once
// The columns of the fixed-asset tables, as the registers and the movements window write them, and the
// write statements built from them (table and column names are these constants only).
#include <QString>
#include <QStringList>

namespace ds {
class Query;
}

namespace vuk::assets {

// THETS, DAT, NHA, OTO, TSKHAC, DCTS, TGTSKHAC, TLTS, HAOMON; empty for any other name.
QStringList tableColumns(const QString& table);
// Insert of every column, update of every column and delete where key equals its old value, refresh
// of the row by key.
void setWriteStatements(ds::Query& q, const QString& table, const QString& key);

}  // namespace vuk::assets
