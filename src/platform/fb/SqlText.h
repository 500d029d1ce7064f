#pragma once
// Small pieces of SQL text handling shared by the layer and its users: identifier checks, string
// literals, and the named-parameter scan of Statement.
#include <QString>
#include <QStringView>
#include <vector>

namespace fb {

// [A-Za-z_][A-Za-z0-9_$]* and at most 63 characters: a name that may go into SQL text unquoted.
bool isSqlIdentifier(QStringView name);
// Throws fb::Error (unreported, iscCode 0) unless isSqlIdentifier(name); returns the name upper case.
QString checkedIdentifier(QStringView name);
// 'text' with every quote doubled, for DDL that cannot take parameters (passwords of CREATE USER).
QString sqlStringLiteral(QStringView text);

// The first keyword of a statement, upper case, after blanks and comments ("SELECT", "EXECUTE", ...).
QString firstSqlWord(QStringView sql);

struct ParsedSql {
    QString sql;                 // the text with every :NAME replaced by '?'
    std::vector<QString> names;  // upper case name of each '?', in order (repeats kept)
};
// The named-parameter scan described in Statement.h.
ParsedSql parseNamedParams(QStringView sql);

}  // namespace fb
