/*
 * Gives report sources their default field lookup and value conversion, and implements an
 * in-memory table on top. cell() reads value() and interprets it by the field's kind; TableSource
 * keeps its rows as wide as its columns, on which value() relies.
 */
#include "platform/report/DataSource.h"

namespace rpt {

int DataSource::fieldIndex(const QString& name) const
{
    const int n = fieldCount();
    // With duplicate names the first field wins.
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value DataSource::cell(int row, int field) const
{
    const QVariant v = value(row, field);
    const FieldKind k = fieldKind(field);
    if (k == FieldKind::Date && v.typeId() == QMetaType::QString) {
        const QDateTime dt = Value(v.toString()).dateTime();
        if (!dt.isValid()) return Value();
        // A midnight time is taken as no time, so "2024-03-07" stays a plain date.
        return dt.time() == QTime(0, 0) ? Value(dt.date()) : Value(dt);
    }
    return Value::fromVariant(v, k == FieldKind::Number);
}

QVariant DataSource::value(int row, const QString& field) const
{
    int f = fieldIndex(field);
    return f < 0 ? QVariant() : value(row, f);
}

TableSource::TableSource(const QStringList& columns)
{
    for (const QString& c : columns) addColumn(c);
}

TableSource::TableSource(QVector<Column> columns) : columns_(std::move(columns)) {}

void TableSource::addColumn(const QString& name, FieldKind kind, const QString& label)
{
    columns_.push_back({name, kind, label});
    // Rows added earlier get a null cell for the new column.
    for (auto& r : rows_) r.resize(columns_.size());
}

void TableSource::addRow(QVector<QVariant> values)
{
    // Short rows are padded with nulls and long ones cut.
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

QString TableSource::fieldLabel(int field) const
{
    const Column& c = columns_[field];
    return c.label.isEmpty() ? c.name : c.label;
}

QVariant TableSource::value(int row, int field) const
{
    // Out-of-range indexes read as null, unlike setValue(), which does not check.
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return QVariant();
    return rows_[row][field];
}

int TableSource::fieldIndex(const QString& name) const
{
    return DataSource::fieldIndex(name);
}

}  // namespace rpt
