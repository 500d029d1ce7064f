#pragma once
// Column descriptions as the database reports them for a prepared statement.
#include <QString>

namespace fb {

enum class FieldType {
    String,    // CHAR / VARCHAR (CHAR values come back with trailing blanks trimmed)
    SmallInt,  // SMALLINT without scale
    Integer,   // INTEGER without scale
    BigInt,    // BIGINT without scale
    Decimal,   // NUMERIC / DECIMAL, any storage (INT16, INT32, INT64 with a scale)
    Double,    // DOUBLE PRECISION
    Float,     // FLOAT
    Date,
    Time,
    Timestamp,
    TextBlob,    // BLOB SUB_TYPE TEXT, read and written as UTF8 text
    BinaryBlob,  // any other blob sub type, read and written as bytes
    Boolean,
};

struct ColumnInfo {
    QString name;      // the alias as selected (what the select list calls it)
    QString field;     // the underlying column, empty for expressions
    QString relation;  // the table or view of the underlying column, empty for expressions
    FieldType type = FieldType::String;
    int length = 0;     // characters for strings (bytes for OCTETS strings), 0 for the other types
    int scale = 0;      // digits after the decimal point (>= 0)
    int precision = 0;  // decimal digits the storage holds: 4 SMALLINT, 9 INTEGER, 18 BIGINT/NUMERIC
    bool nullable = true;
};

// "VARCHAR", "NUMERIC", ... for messages and tools.
const char* fieldTypeName(FieldType type);

}  // namespace fb
