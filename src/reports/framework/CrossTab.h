#pragma once
// The memory tables of a cross-tab book: the body (the row query's fields, then one amount field
// per column, "SL1".."SLn", labelled with the column titles) and one-row tables of column totals
// with the same structure. Cells are added up through hash maps on the row and column keys, so a
// detail row costs one look-up whatever the size of the table.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/data/MemTable.h"

namespace books {

class CrossTab {
public:
    ds::MemTable mKetQua, mTongps, mTongLk, mDuDau, mDuCuoi;

    // Rebuilds every table (emptied, structure dropped): the fixed fields of rows, then one field per
    // column key, labelled with its title. Total tables get the body's structure and one empty row.
    void define(const ds::Dataset& rows, const QStringList& keys, const QStringList& titles);
    int columnCount() const { return static_cast<int>(keys_.size()); }
    // The column of a key, -1 when there is none.
    int columnOf(const QString& key) const { return colOf_.value(key, -1); }

    // A total row from a query of (keyField, amountField): per column the first row of its key, and
    // TIEN the sum of what was stored. A NULL amount counts 0; keys without a column add nothing.
    void addTotals(ds::MemTable& total, const ds::Dataset& q, const QString& keyField,
                   const QString& amountField = QStringLiteral("TIEN"));
    // Stores one column's total directly (and adds it to TIEN).
    void setTotal(ds::MemTable& total, int column, const fb::Decimal& amount);

    // A fixed field of a total row (a side total the template prints beside the columns).
    static void setFixed(ds::MemTable& total, const QString& field, const fb::Decimal& amount);

    // The body: a copy of every row of rows; a detail row adds its amount into the cell of the body
    // row with the same rowKeys and of the column of its colKey. takesSplit (empty: every row) says
    // which body rows receive cells; a key shared by several such rows fills the first.
    void fill(const ds::Dataset& rows, const ds::Dataset& detail, const QStringList& rowKeys,
              const QString& colKey, const QString& amountField = QStringLiteral("TIEN"),
              const std::function<bool(const ds::Dataset&, int row)>& takesSplit = {});

    static QString keyOf(const ds::Dataset& d, int row, const QList<int>& fields);

private:
    QStringList keys_;
    QHash<QString, int> colOf_;
    int fixed_ = 0;
};

}  // namespace books
