/*
 * Maps a column type to the SQL type name used in messages; the names are static literals, so
 * callers never free them. A CHAR column is held as String and therefore reads as VARCHAR.
 */
#include "platform/fb/Types.h"

namespace fb {

const char* fieldTypeName(FieldType type)
{
    switch (type) {
        case FieldType::String:
            return "VARCHAR";
        case FieldType::SmallInt:
            return "SMALLINT";
        case FieldType::Integer:
            return "INTEGER";
        case FieldType::BigInt:
            return "BIGINT";
        case FieldType::Decimal:
            return "NUMERIC";
        case FieldType::Double:
            return "DOUBLE PRECISION";
        case FieldType::Float:
            return "FLOAT";
        case FieldType::Date:
            return "DATE";
        case FieldType::Time:
            return "TIME";
        case FieldType::Timestamp:
            return "TIMESTAMP";
        case FieldType::TextBlob:
            return "BLOB SUB_TYPE TEXT";
        case FieldType::BinaryBlob:
            return "BLOB";
        case FieldType::Boolean:
            return "BOOLEAN";
    }
    // The switch has no default, so a compiler can warn about a forgotten enumerator; a value
    // outside the enum ends here.
    return "?";
}

}  // namespace fb
