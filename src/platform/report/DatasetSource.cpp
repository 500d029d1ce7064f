/*
 * Presents a dataset as a report source without copying its rows. cell() turns the dataset's value
 * into a report value, and value() is derived from cell(), so both views of a field agree.
 * Conversions are free functions because other sources share them; with FollowCursor the dataset's
 * own cursor also moves as rows are printed.
 */
#include "platform/report/DatasetSource.h"

#include <cmath>

#include "platform/data/Dataset.h"

namespace rpt {

DatasetSource::DatasetSource(ds::Dataset& dataset, int options) : ds_(dataset), options_(options) {}

int DatasetSource::rowCount() const
{
    // A closed dataset counts as empty, so the report prints no rows for it.
    return ds_.isActive() ? ds_.recordCount() : 0;
}

int DatasetSource::fieldCount() const
{
    return ds_.fieldCount();
}

QString DatasetSource::fieldName(int field) const
{
    return ds_.field(field).name();
}

QString DatasetSource::fieldLabel(int field) const
{
    return ds_.field(field).label();
}

FieldKind DatasetSource::fieldKind(int field) const
{
    return fieldKindOf(ds_.field(field).type());
}

FieldKind fieldKindOf(fb::FieldType type)
{
    switch (type) {
        case fb::FieldType::String:
        case fb::FieldType::TextBlob:
            return FieldKind::Text;
        case fb::FieldType::Date:
        case fb::FieldType::Timestamp:
            return FieldKind::Date;
        case fb::FieldType::SmallInt:
        case fb::FieldType::Integer:
        case fb::FieldType::BigInt:
        case fb::FieldType::Decimal:
        case fb::FieldType::Double:
        case fb::FieldType::Float:
            return FieldKind::Number;
        // Times, booleans and binary blobs need no reading hint.
        default:
            return FieldKind::Auto;
    }
}

Value DatasetSource::cell(int row, int field) const
{
    return reportValue(ds_.valueAt(row, field));
}

Value reportValue(const fb::Value& v)
{
    switch (v.kind()) {
        case fb::Value::Kind::Null:
            return Value();
        case fb::Value::Kind::Bool:
            return Value(v.toBool());
        case fb::Value::Kind::Int64:
            return Value::fromInt(v.toInt64());
        case fb::Value::Kind::Decimal:
            return Value(v.toDecimal());
        case fb::Value::Kind::Double:
            // toDecimal() throws on NaN and infinity, so these become NULL first. Finite doubles
            // become decimals, and 0.1 is then added up as exactly 0.1.
            return std::isfinite(v.toDouble()) ? Value(v.toDecimal()) : Value();
        case fb::Value::Kind::String:
            return Value(v.toString());
        case fb::Value::Kind::Date:
            return Value(v.toDate());
        case fb::Value::Kind::Time:
            // A time becomes text to the second; milliseconds are dropped.
            return Value(v.toTime().toString(QStringLiteral("HH:mm:ss")));
        case fb::Value::Kind::DateTime:
            return Value(v.toDateTime());
        case fb::Value::Kind::Bytes:
            return Value(QString::fromUtf8(v.toBytes()));
    }
    return Value();
}

QVariant DatasetSource::value(int row, int field) const
{
    return variantOf(cell(row, field));
}

QVariant variantOf(const Value& v)
{
    switch (v.type()) {
        case Value::Null:
            return QVariant();
        case Value::Bool:
            return v.toBool();
        case Value::Number:
            // The field's Number kind tells a reader to take this text as a number again.
            return v.number().toString();  // decimal text: exact
        case Value::String:
            return v.string();
        case Value::Date:
        case Value::DateTime:
            return v.dateTime();
    }
    return QVariant();
}

void DatasetSource::rowReached(int row)
{
    // Report rows count from 0 and record numbers from 1, so row 4 is record 5. A cursor already
    // there is left alone, as moving it may re-run a detail query.
    if ((options_ & FollowCursor) && ds_.isActive() && ds_.recNo() != row + 1) ds_.setRecNo(row + 1);
}

}  // namespace rpt
