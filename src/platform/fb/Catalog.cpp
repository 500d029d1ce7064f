/*
 * Reads Firebird's system tables and turns their rows into types, columns and object names.
 * Queries run through a Statement on the transaction the caller passes. The shared select list and
 * join give catalogTypeAt() the raw type numbers in a fixed order, and CatalogType::text() turns
 * them back into SQL. Object names come back as stored, so they need quotedName() before they go
 * into SQL text.
 */
#include "platform/fb/Catalog.h"

#include "platform/fb/Connection.h"
#include "platform/fb/Received.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Value.h"

namespace fb {

namespace {

// NULL and blank both become an empty string; trimming removes the padding of fixed-length CHAR
// columns.
QString str(const Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}
// NULL becomes 0, so an unset flag reads as off and an unset precision as "none declared".
int num(const Value& v)
{
    return v.isNull() ? 0 : static_cast<int>(v.toInt64());
}

}  // namespace

// The order is a contract with catalogTypeAt(), which reads by position. A query using this list
// must name RDB$FIELDS F and add the join below, which supplies CS.
const char* const kCatalogTypeColumns =
    "F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
    "F.RDB$CHARACTER_LENGTH, F.RDB$SEGMENT_LENGTH, TRIM(CS.RDB$CHARACTER_SET_NAME)";
// A left join, because types without a character set, such as INTEGER, would otherwise drop out of
// the result.
const char* const kCatalogTypeJoin =
    " LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID";

// Reads the eight type columns starting at index at, so the row needs at least at + 8 values.
CatalogType catalogTypeAt(const std::vector<Value>& r, int at)
{
    CatalogType t;
    t.type = num(r[at]);
    t.subType = num(r[at + 1]);
    t.length = num(r[at + 2]);
    // The catalogue stores the scale as a negative exponent: -2 means two digits after the point
    // and becomes 2.
    t.scale = -num(r[at + 3]);
    t.precision = num(r[at + 4]);
    // Falls back to the byte length when no character count is stored.
    t.charLength = r[at + 5].isNull() ? t.length : num(r[at + 5]);
    t.segmentLength = num(r[at + 6]);
    t.charset = str(r[at + 7]);
    return t;
}

int CatalogType::digits() const
{
    if (precision > 0) return precision;
    // Without a declared precision, the digits that fit the storage are used: 4 for SMALLINT, 9
    // for INTEGER, 18 for BIGINT.
    return type == 7 ? 4 : type == 8 ? 9 : 18;
}

QString CatalogType::text() const
{
    const QString cs =
        (charset.isEmpty() || charset == QLatin1String("UTF8")) ? QString() : " CHARACTER SET " + charset;
    // NUMERIC and DECIMAL are stored as plain integers, told apart by sub type. Type 16 with sub
    // type 1, precision 18 and scale 2 gives NUMERIC(18,2). A scale above 0 with sub type 0 is
    // also written as NUMERIC, or its decimals would be lost.
    auto exact = [&](const char* plain) -> QString {
        if (subType == 1 || subType == 2 || scale > 0)
            return QStringLiteral("%1(%2,%3)")
                .arg(subType == 2 ? "DECIMAL" : "NUMERIC")
                .arg(digits())
                .arg(scale);
        return QString::fromLatin1(plain);
    };
    switch (type) {
        case 7:
            return exact("SMALLINT");
        case 8:
            return exact("INTEGER");
        case 16:
            return exact("BIGINT");
        case 10:
            return QStringLiteral("FLOAT");
        case 27:
            return QStringLiteral("DOUBLE PRECISION");
        case 12:
            return QStringLiteral("DATE");
        case 13:
            return QStringLiteral("TIME");
        case 35:
            return QStringLiteral("TIMESTAMP");
        case 23:
            return QStringLiteral("BOOLEAN");
        case 14:
            return QStringLiteral("CHAR(%1)").arg(charLength) + cs;
        case 37:
            // Declared in characters, not bytes: a VARCHAR(20) in UTF8 takes 80 bytes and must
            // still come out as 20.
            return QStringLiteral("VARCHAR(%1)").arg(charLength) + cs;
        case 261:
            // Sub type 1 is text, the one blob kind that gets a character set here. An unset
            // segment size is written as Firebird's default of 80.
            return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2")
                       .arg(subType)
                       .arg(segmentLength > 0 ? segmentLength : 80) +
                   (subType == 1 ? cs : QString());
        default:
            return QStringLiteral("BLOB");
    }
}

// Loads the whole result into memory, which suits catalogue queries. The inner vectors follow the
// order of the select list.
std::vector<std::vector<Value>> catalogRows(Connection& c, const QString& sql, Transaction* tr)
{
    Statement st(c, sql, tr);
    st.execute();
    std::vector<std::vector<Value>> out;
    const int n = static_cast<int>(st.columns().size());
    while (st.fetch()) {
        std::vector<Value> r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) r.push_back(st.value(i));
        out.push_back(std::move(r));
    }
    return out;
}

namespace {
// Takes the first column as it comes, so the queries below trim the names themselves.
QStringList names(Connection& c, const QString& sql, Transaction* tr)
{
    QStringList out;
    for (const auto& r : catalogRows(c, sql, tr)) out << r[0].toString();
    return out;
}
}  // namespace

// A trigger without a relation belongs to the database itself: connect, transaction or DDL events.
// COALESCE counts a NULL system flag as a user object.
QStringList databaseTriggers(Connection& c, Transaction* tr)
{
    return names(c,
                 QStringLiteral(
                     "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "AND RDB$RELATION_NAME IS NULL ORDER BY 1"),
                 tr);
}

// No order is promised, and a name used by both a trigger and a procedure appears twice.
QStringList storedCode(Connection& c, Transaction* tr)
{
    return names(c,
                 QStringLiteral(
                     "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "UNION ALL SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS "
                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 tr);
}

// The table name is compared exactly, so it must be spelled as stored: upper case unless it was
// created quoted. Collation numbers restart in each character set, hence the join on both ids.
std::vector<CatalogColumn> catalogColumns(Connection& c, const QString& table, Transaction* tr)
{
    Statement st(
        c,
        QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), TRIM(RF.RDB$FIELD_SOURCE), RF.RDB$NULL_FLAG, "
            "RF.RDB$DEFAULT_SOURCE, F.RDB$COMPUTED_SOURCE, TRIM(CO.RDB$COLLATION_NAME), "
            "RF.RDB$IDENTITY_TYPE, RF.RDB$DESCRIPTION, %1 "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE%2 "
            "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = RF.RDB$COLLATION_ID AND "
            "CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
            "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION")
            .arg(kCatalogTypeColumns, kCatalogTypeJoin),
        tr);
    st.setParam(QStringLiteral("T"), table);
    st.execute();
    std::vector<CatalogColumn> out;
    while (st.fetch()) {
        std::vector<Value> r;
        for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) r.push_back(st.value(i));
        CatalogColumn col;
        col.name = str(r[0]);
        const QString source = str(r[1]);
        // A column declared with a plain type gets an automatic domain named RDB$ and a number;
        // that one is not reported as a domain.
        if (!source.startsWith(QLatin1String("RDB$"))) col.domain = source;
        col.notNull = num(r[2]) == 1;
        col.defaultSource = str(r[3]);
        col.computedSource = str(r[4]);
        // Eight columns stand before the type list in the query. Adding one there means changing
        // this index.
        col.type = catalogTypeAt(r, 8);
        const QString collation = str(r[5]);
        // The default collation bears the name of its character set, such as UTF8 in UTF8, and
        // needs no COLLATE clause.
        if (!collation.isEmpty() && collation != col.type.charset) col.collation = collation;
        // Tested for NULL rather than through num(), because 0 is itself a valid identity type.
        col.identity = !r[6].isNull();
        // Not trimmed: a description is free text whose blanks may matter.
        col.description = r[7].isNull() ? QString() : r[7].toString();
        out.push_back(std::move(col));
    }
    return out;
}

// The name A"B becomes "A""B".
QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

}  // namespace fb
