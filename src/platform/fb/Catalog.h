#pragma once
// Reading a database's own description of its tables: the stored type of a column or domain, the
// columns of a table, and the SQL text that declares them again. Shared by the table copier and the
// structure comparison.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/fb/Value.h"

namespace fb {

class Connection;
class Transaction;

// A type as RDB$FIELDS stores it.
struct CatalogType {
    int type = 0;     // RDB$FIELD_TYPE (7 SMALLINT, 8 INTEGER, 16 BIGINT, 14 CHAR, 37 VARCHAR, 261 BLOB, ...)
    int subType = 0;  // 1 NUMERIC, 2 DECIMAL for the integer kinds; the blob sub type
    int length = 0;   // bytes
    int scale = 0;    // digits after the point (0 or more)
    int precision = 0;      // declared digits of NUMERIC / DECIMAL
    int charLength = 0;     // characters of CHAR / VARCHAR
    int segmentLength = 0;  // blob segment size
    QString charset;        // empty when none

    // "NUMERIC(18,2)", "VARCHAR(20)", "VARCHAR(20) CHARACTER SET WIN1252" (UTF8 is the default and is
    // not written), "BLOB SUB_TYPE 1 SEGMENT SIZE 80".
    QString text() const;
    bool isExactNumber() const { return type == 7 || type == 8 || type == 16; }
    bool isText() const { return type == 14 || type == 37; }
    // NUMERIC / DECIMAL digits, or the natural digits of a plain integer kind.
    int digits() const;
};

// The RDB$FIELDS columns that typeAt() reads, for a select list over "RDB$FIELDS F" (8 columns), and
// the join that brings in the character set's name.
extern const char* const kCatalogTypeColumns;
extern const char* const kCatalogTypeJoin;
CatalogType catalogTypeAt(const std::vector<Value>& row, int at);

struct CatalogColumn {
    QString name;
    QString domain;  // a user domain; empty when the column has its own type (RDB$...)
    CatalogType type;
    bool notNull = false;    // the column's own NOT NULL
    QString defaultSource;   // "DEFAULT 0" as written, the column's own
    QString computedSource;  // "(A + B)", for a computed column
    QString collation;       // when it differs from the character set's default
    bool identity = false;
    QString description;
    bool computed() const { return !computedSource.isEmpty(); }
};

// The columns of a table in position order (empty when there is no such table).
std::vector<CatalogColumn> catalogColumns(Connection& c, const QString& table, Transaction* tr = nullptr);

// Every row of a query as values.
std::vector<std::vector<Value>> catalogRows(Connection& c, const QString& sql, Transaction* tr = nullptr);

// "NAME" with inner quotes doubled: names read from a catalogue keep their exact spelling.
QString quotedName(const QString& name);

}  // namespace fb
