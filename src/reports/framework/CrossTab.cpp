/*
 * Spreads detail amounts over one column per key, beside the fixed columns of a row set. define()
 * must come first: it lays out mKetQua as the copied fields followed by SL1, SL2 and so on, and
 * gives the four totals tables the same structure with one row each. fill() then loads the rows
 * and their amounts, while setTotal, setFixed and addTotals write the totals. They share fixed_,
 * the position of the first key column, so column c is field fixed_ + c in all five tables.
 */
#include "reports/framework/CrossTab.h"

#include <vector>

#include "platform/data/Field.h"

namespace books {

namespace {

QList<int> indexes(const ds::Dataset& d, const QStringList& names)
{
    QList<int> out;
    for (const QString& n : names) out << d.field(n).index();
    return out;
}

fb::Decimal amountOf(const fb::Value& v)
{
    return v.isNull() ? fb::Decimal() : v.toDecimal();
}

}  // namespace

// The separator after each part keeps keys apart that would otherwise join alike, such as "1","23"
// and "12","3".
QString CrossTab::keyOf(const ds::Dataset& d, int row, const QList<int>& fields)
{
    QString k;
    for (int f : fields) {
        k += d.valueAt(row, f).toString();
        k += QChar(0x1f);
    }
    return k;
}

void CrossTab::define(const ds::Dataset& rows, const QStringList& keys, const QStringList& titles)
{
    keys_ = keys;
    colOf_.clear();
    for (int k = 0; k < keys.size(); ++k) colOf_.insert(keys[k], k);
    for (ds::MemTable* t : {&mKetQua, &mTongps, &mTongLk, &mDuDau, &mDuCuoi}) {
        t->close();
        t->emptyTable();
        t->clearFields();
    }
    mKetQua.copyStructure(rows);
    for (const auto& f : mKetQua.fields()) f->setReadOnly(false);
    fixed_ = mKetQua.fieldCount();
    // Key 0 becomes field SL1. A key without a title uses itself as the label, which SETCROSS
    // prints as the column heading.
    for (int k = 0; k < keys.size(); ++k)
        mKetQua.addField(QStringLiteral("SL%1").arg(k + 1), fb::FieldType::Decimal, 18, 4)
            .setLabel(k < titles.size() ? titles[k] : keys[k]);
    mKetQua.open();
    // Each totals table gets its single row here; setTotal and setFixed edit that row and never
    // append one.
    for (ds::MemTable* t : {&mTongps, &mTongLk, &mDuDau, &mDuCuoi}) {
        t->copyStructure(mKetQua);
        t->open();
        t->append();
        t->post();
    }
}

// Overwrites the key column but adds to TIEN, if there is one: 100 in column 0 and 50 in column 1
// leave TIEN at 150. Setting a column twice would count it twice in TIEN. An unknown column is
// ignored.
void CrossTab::setTotal(ds::MemTable& total, int column, const fb::Decimal& amount)
{
    if (column < 0 || column >= keys_.size()) return;
    total.first();
    total.edit();
    if (ds::Field* t = total.findField(QStringLiteral("TIEN"))) t->setDecimal(t->asDecimal() + amount);
    total.field(fixed_ + column).setDecimal(amount);
    total.post();
}

void CrossTab::setFixed(ds::MemTable& total, const QString& field, const fb::Decimal& amount)
{
    total.first();
    total.edit();
    total.field(field).setDecimal(amount);
    total.post();
}

void CrossTab::addTotals(ds::MemTable& total, const ds::Dataset& q, const QString& keyField,
                         const QString& amountField)
{
    const int kf = q.field(keyField).index();
    const int af = q.field(amountField).index();
    std::vector<bool> seen(keys_.size(), false);
    for (int r = 0; r < q.recordCount(); ++r) {
        const int c = columnOf(q.valueAt(r, kf).toString());
        // Only the first row of a key counts, which keeps TIEN right: A 100, A 40, B 50 adds 150.
        if (c < 0 || seen[c]) continue;
        seen[c] = true;
        setTotal(total, c, amountOf(q.valueAt(r, af)));
    }
}

void CrossTab::fill(const ds::Dataset& rows, const ds::Dataset& detail, const QStringList& rowKeys,
                    const QString& colKey, const QString& amountField,
                    const std::function<bool(const ds::Dataset&, int)>& takesSplit)
{
    const QList<int> rk = indexes(rows, rowKeys);
    // Walked backwards: insert() keeps the last, and the first row of a key is the one wanted.
    QHash<QString, int> rowOf;
    for (int r = rows.recordCount() - 1; r >= 0; --r)
        if (!takesSplit || takesSplit(rows, r)) rowOf.insert(keyOf(rows, r, rk), r);

    const int n = columnCount();
    // Sums are gathered in memory first, so each result row is edited once. A row without details
    // keeps an empty vector and is skipped below.
    std::vector<std::vector<fb::Decimal>> cells(rows.recordCount());
    std::vector<std::vector<bool>> set(rows.recordCount());
    const QList<int> dk = indexes(detail, rowKeys);
    const int cf = detail.field(colKey).index();
    const int af = detail.field(amountField).index();
    for (int d = 0; d < detail.recordCount(); ++d) {
        const int r = rowOf.value(keyOf(detail, d, dk), -1);
        const int c = columnOf(detail.valueAt(d, cf).toString());
        if (r < 0 || c < 0) continue;
        if (cells[r].empty()) {
            cells[r].resize(n);
            set[r].assign(n, false);
        }
        cells[r][c] += amountOf(detail.valueAt(d, af));
        // Marks that a detail was found: 30 and -30 write a 0, while a cell without details is not
        // written at all.
        set[r][c] = true;
    }

    mKetQua.loadFrom(rows);
    mKetQua.first();
    // cells is indexed by row number in rows, so mKetQua must be walked in the order it was
    // loaded.
    for (int r = 0; r < rows.recordCount() && !mKetQua.eof(); ++r, mKetQua.next()) {
        if (cells[r].empty()) continue;
        mKetQua.edit();
        for (int c = 0; c < n; ++c)
            if (set[r][c]) mKetQua.field(fixed_ + c).setDecimal(cells[r][c]);
        mKetQua.post();
    }
    mKetQua.first();
}

}  // namespace books
