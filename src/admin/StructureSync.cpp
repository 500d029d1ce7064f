/*
 * Brings the structure of one Firebird database in line with a standard one. readMeta() reads both
 * catalogues into plain maps, plan() compares them and returns the SQL in the order it has to run,
 * and apply() executes that list on the working database, one statement at a time, going on after
 * a failure. What cannot be changed in place is left alone and listed in differences_, which
 * plan() fills together with replacedCode_ and droppedCode_, so these lists mean something only
 * after it has run. When foreign code is to be dropped, plan() also removes code and PUBLIC rights
 * that the standard lacks. moveColumns() stands apart: it works on a single database and retypes
 * columns by copying their values into new ones.
 */
#include "admin/StructureSync.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/fb/Catalog.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

namespace {

using fb::Connection;
using fb::Value;

// The quoted spelling matters beyond the SQL itself: apply() finds the statements for PGRANT by
// searching for the quoted name, and remake() in plan() searches a parameter list for a quoted
// table name.
QString q(const QString& name)
{
    return fb::quotedName(name);
}

// Makes an SQL string literal, doubling quotes inside the text: it's becomes 'it''s'. Without that
// a quote in an exception message or object name would end the literal early.
QString lit(const QString& text)
{
    QString t = text;
    t.replace('\'', QStringLiteral("''"));
    return '\'' + t + '\'';
}

// NULL and blank both come out as an empty string, so callers test isEmpty() and need not tell
// them apart. Trimming drops the padding of the fixed-width catalogue names, which are used as map
// keys and must match exactly.
QString str(const Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}
// Catalogue flags are often NULL where they mean "no", so NULL counts as 0.
int num(const Value& v)
{
    return v.isNull() ? 0 : static_cast<int>(v.toInt64());
}

std::vector<std::vector<Value>> rows(Connection& c, const QString& sql)
{
    return fb::catalogRows(c, sql);
}

// `at` is the index of the first type column. fb::kCatalogTypeColumns takes up eight places in a
// row: in the domain query the type starts at 1 and the next field is read at 9. Changing that
// list moves every fixed index after it in readMeta() and paramAt().
fb::CatalogType typeAt(const std::vector<Value>& r, int at)
{
    return fb::catalogTypeAt(r, at);
}
QString typeText(const std::vector<Value>& r, int at)
{
    return typeAt(r, at).text();
}

// The engine makes a hidden domain named RDB$ plus a number for each column or parameter declared
// with a bare type. Those names differ between databases, so such a column is described by its
// type and not by its domain.
bool isUserDomain(const QString& source)
{
    return !source.startsWith(QLatin1String("RDB$"));
}

// The definition is the text used to create the column; the other fields keep its parts
// separately, because plan() compares and alters them one by one. A computed column has only its
// name, type, definition and expression filled in.
struct Column {
    QString name, definition;
    bool notNull = false;
    // Decides whether a missing column can be added as NOT NULL at once: only a default gives the
    // existing rows a value.
    bool hasDefault = false;
    QString domain;         // user domain, else empty
    fb::CatalogType type;   // the stored type (the domain's for a domain column)
    QString defaultSource;  // the column's own
    QString computed;       // the COMPUTED BY expression
};
// The type and default are kept apart from the rest because plan() can alter those two, while a
// difference in `rest` is only reported.
struct Domain {
    QString ddl, defaultSource, rest;  // rest: NOT NULL and CHECK, compared as text
    fb::CatalogType type;
};
struct Table {
    QString name;
    int relationType = 0;  // 4, 5: global temporary (preserve / delete rows)
    std::vector<Column> columns;
    bool temporary() const { return relationType == 4 || relationType == 5; }
};
struct Constraint {
    QString name, type, table, columns, refTable, refColumns, updateRule, deleteRule, check;
    // Identifies a constraint by what it enforces and leaves out its name, so a key named INTEG_5
    // here and INTEG_9 there is recognised as the same one and is not added twice.
    QString signature() const
    {
        return type + '|' + table + '|' + columns + '|' + refTable + '|' + refColumns + check;
    }
};
struct Index {
    QString name, table, columns, expression;
    bool unique = false, descending = false;
};
struct Param {
    QString name, definition;
    int kind = 0;  // 0 input, 1 output
};
// What the engine runs is the compiled form (BLR), not the source text kept beside it: code is the
// same only when both are.
struct Procedure {
    QString name, source;
    QByteArray blr;
    std::vector<Param> params;
    // Builds the parameter part of the declaration, such as ("A" INTEGER) RETURNS ("B" INTEGER).
    // It relies on params being in catalogue order, since callers pass arguments by position. A
    // stub uses the same header as the real body, so callers compile against either.
    QString header() const
    {
        QStringList in, out;
        for (const Param& p : params) (p.kind == 0 ? in : out) << q(p.name) + ' ' + p.definition;
        QString h;
        if (!in.isEmpty()) h += " (" + in.join(", ") + ')';
        if (!out.isEmpty()) h += " RETURNS (" + out.join(", ") + ')';
        return h;
    }
};
struct Function {
    QString name, source, external;  // external: the library and entry point of a declared one
    QByteArray blr;
    std::vector<Param> params;  // kind 0 the arguments, kind 1 the value returned
    bool deterministic = false;
    // The RETURNS part is the definition of the one parameter of kind 1; its name is not used,
    // because a function's result has none in the declaration.
    QString header() const
    {
        QStringList in;
        QString out;
        for (const Param& p : params)
            if (p.kind == 0)
                in << q(p.name) + ' ' + p.definition;
            else
                out = p.definition;
        return " (" + in.join(", ") + ") RETURNS " + out + (deterministic ? " DETERMINISTIC" : "");
    }
};
struct Trigger {
    QString name, table, source;
    QByteArray blr;
    int type = 0, position = 0;
    bool inactive = false;
};

// One database's structure as readMeta() found it. The maps are sorted by name, so two databases
// are walked in the same order and the plan does not depend on the order in which the catalogue
// gave its rows.
struct Meta {
    std::map<QString, Domain> domains;
    std::map<QString, QString> exceptions;  // name -> message
    QSet<QString> generators, roles;
    std::map<QString, Table> tables;
    std::map<QString, QString> views;  // name -> CREATE VIEW text
    std::map<QString, QByteArray> viewBlr;
    // Kept beside the map because views may select from other views: creating follows this order
    // and dropping goes backwards through it.
    std::vector<QString> viewOrder;
    std::vector<Constraint> constraints;
    // Holds only free-standing indices. Those behind a primary, unique or foreign key come and go
    // with their constraint.
    std::map<QString, Index> indices;
    std::map<QString, Procedure> procedures;
    std::map<QString, Function> functions;
    std::map<QString, Trigger> triggers;
    std::map<QString, QString> databaseTriggers;  // name -> its kind, number and source, compared as text
    std::map<QString, QString> packages;          // name -> its header and body, compared as text
    QSet<QString> publicGrants;                   // "object type|object" granted to every login
};

// Turns the catalogue's trigger type into its clause. With one added, the lowest bit tells AFTER
// from BEFORE and each following pair of bits names an action. Type 17 gives 18, binary 10010: the
// low bit is 0 (BEFORE), the first pair is 1 (INSERT), the second is 2 (UPDATE) and the third is
// 0, so the result is "BEFORE INSERT OR UPDATE". Only table triggers are encoded this way, which
// is why readMeta() filters by type.
QString triggerPhase(int type)
{
    static const char* actions[] = {"", "INSERT", "UPDATE", "DELETE"};
    QStringList parts;
    for (int slot = 1; slot <= 3; ++slot) {
        const int a = ((type + 1) >> (slot * 2 - 1)) & 3;
        if (a) parts << QString::fromLatin1(actions[a]);
    }
    return QString::fromLatin1(((type + 1) & 1) ? "AFTER " : "BEFORE ") + parts.join(" OR ");
}

// A parameter of a procedure or function from its catalogue row: name, -, source, mechanism,
// relation, field, default, null flag, then the type columns.
Param paramAt(const std::vector<Value>& r, int kind)
{
    Param p;
    p.name = str(r[1]);
    p.kind = kind;
    // Mechanism 1 marks a parameter declared with TYPE OF. With a table name it follows that
    // column, otherwise it takes only the type of the domain. Keeping the form apart from a plain
    // type matters, because TYPE OF COLUMN ties the routine to the table and can block a drop.
    const QString source = str(r[3]);
    if (num(r[4]) == 1 && !str(r[5]).isEmpty())
        p.definition = "TYPE OF COLUMN " + q(str(r[5])) + '.' + q(str(r[6]));
    else if (isUserDomain(source))
        p.definition = (num(r[4]) == 1 ? "TYPE OF " : "") + q(source);
    else
        p.definition = typeText(r, 9);
    // In a parameter NOT NULL stands before the default, the reverse of a column definition, where
    // columnDdl() puts it last.
    if (num(r[8]) == 1) p.definition += QStringLiteral(" NOT NULL");
    if (!str(r[7]).isEmpty()) p.definition += ' ' + str(r[7]);
    return p;
}

// Reads the whole catalogue, leaving out system objects. The order of the steps counts: tables
// must be there before their columns, index segments before the constraints and indices made of
// them, and routines before their parameters, since each later query looks up what an earlier one
// stored.
Meta readMeta(Connection& c)
{
    Meta m;
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(F.RDB$FIELD_NAME), %1, F.RDB$DEFAULT_SOURCE, "
                                "F.RDB$NULL_FLAG, F.RDB$VALIDATION_SOURCE FROM RDB$FIELDS F%2 "
                                "WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND "
                                "F.RDB$FIELD_NAME NOT STARTING WITH 'RDB$'")
                     .arg(fb::kCatalogTypeColumns, fb::kCatalogTypeJoin))) {
        Domain dom;
        dom.type = typeAt(r, 1);
        dom.defaultSource = str(r[9]);
        // NOT NULL and the CHECK text are joined in a fixed order, so that equal domains give
        // equal text.
        if (num(r[10]) == 1) dom.rest += QStringLiteral(" NOT NULL");
        if (!str(r[11]).isEmpty()) dom.rest += ' ' + str(r[11]);
        dom.ddl = "CREATE DOMAIN " + q(str(r[0])) + " AS " + dom.type.text() +
                  (dom.defaultSource.isEmpty() ? QString() : ' ' + dom.defaultSource) + dom.rest;
        m.domains[str(r[0])] = dom;
    }
    // Messages are taken as they are, not through str(), so blanks at either end survive into
    // CREATE EXCEPTION.
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME), RDB$MESSAGE FROM RDB$EXCEPTIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        m.exceptions[str(r[0])] = r[1].isNull() ? QString() : r[1].toString();
    for (const auto& r : rows(c, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        m.generators.insert(str(r[0]));
    for (const auto& r : rows(c, QStringLiteral("SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        m.roles.insert(str(r[0]));

    for (const auto& r :
         rows(c, QStringLiteral(
                     "SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_SOURCE, RDB$RELATION_TYPE, RDB$VIEW_BLR "
                     "FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "ORDER BY RDB$RELATION_ID"))) {
        // A view is a relation with a stored source. For now only its SELECT is kept; the CREATE
        // VIEW around it is added below, once the column names have been read.
        if (!r[1].isNull()) {
            m.viewOrder.push_back(str(r[0]));
            m.views[str(r[0])] = r[1].toString();
            m.viewBlr[str(r[0])] = r[3].isNull() ? QByteArray() : r[3].toBytes();
        } else {
            Table t;
            t.name = str(r[0]);
            t.relationType = num(r[2]);
            m.tables[t.name] = t;
        }
    }
    std::map<QString, QStringList> viewCols;
    for (const auto& r :
         rows(c,
              QStringLiteral(
                  "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), TRIM(RF.RDB$FIELD_SOURCE), "
                  "RF.RDB$DEFAULT_SOURCE, RF.RDB$NULL_FLAG, F.RDB$COMPUTED_SOURCE, %1 "
                  "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE%2 "
                  "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                  "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                  "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION")
                  .arg(fb::kCatalogTypeColumns, fb::kCatalogTypeJoin))) {
        const QString table = str(r[0]);
        auto it = m.tables.find(table);
        // A relation not found among the tables is a view, and of its columns only the names are
        // needed.
        if (it == m.tables.end()) {
            viewCols[table] << q(str(r[1]));
            continue;
        }
        Column col;
        col.name = str(r[1]);
        const QString source = str(r[2]);
        col.type = typeAt(r, 6);
        // A computed column is declared by its expression alone. Its domain, default and NOT NULL
        // stay unset, and plan() takes it out of the comparison before it looks at these.
        if (!r[5].isNull()) {
            col.computed = r[5].toString().trimmed();
            col.definition = "COMPUTED BY " + col.computed;
        } else {
            if (isUserDomain(source)) col.domain = source;
            col.definition = isUserDomain(source) ? q(source) : col.type.text();
            col.defaultSource = str(r[3]);
            if (!col.defaultSource.isEmpty()) {
                col.definition += ' ' + col.defaultSource;
                col.hasDefault = true;
            }
            col.notNull = num(r[4]) == 1;
        }
        it->second.columns.push_back(col);
    }
    // Replaces each stored SELECT by the complete statement. The column list is written out
    // because the view's names may differ from those in its SELECT.
    for (auto& [name, source] : m.views) {
        const QStringList cols = viewCols[name];
        source = "CREATE VIEW " + q(name) + (cols.isEmpty() ? QString() : " (" + cols.join(", ") + ')') +
                 " AS " + source.trimmed();
    }

    // Column lists of the indices by name, quoted and in key order. Constraints and plain indices
    // both take their columns from here.
    std::map<QString, QStringList> segments;
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                "ORDER BY RDB$INDEX_NAME, RDB$FIELD_POSITION")))
        segments[str(r[0])] << q(str(r[1]));
    std::map<QString, std::pair<QString, QString>> keyOfConstraint;  // constraint -> (table, columns)
    std::vector<std::vector<Value>> rcs =
        rows(c, QStringLiteral(
                    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE), "
                    "TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$INDEX_NAME), TRIM(REF.RDB$CONST_NAME_UQ), "
                    "TRIM(REF.RDB$UPDATE_RULE), TRIM(REF.RDB$DELETE_RULE) "
                    "FROM RDB$RELATION_CONSTRAINTS RC "
                    "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                    "WHERE RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK')"));
    // Needs a pass of its own: a foreign key may come before the key it refers to, and the second
    // loop must find every table and column list already stored.
    for (const auto& r : rcs) keyOfConstraint[str(r[0])] = {str(r[2]), segments[str(r[3])].join(", ")};
    std::map<QString, QString> checks;
    // The engine enforces a CHECK through triggers and keeps its text there, usually the same text
    // in two of them, for insert and for update. Storing by constraint name leaves one copy.
    for (const auto& r : rows(c, QStringLiteral("SELECT TRIM(CC.RDB$CONSTRAINT_NAME), T.RDB$TRIGGER_SOURCE "
                                                "FROM RDB$CHECK_CONSTRAINTS CC JOIN RDB$TRIGGERS T "
                                                "ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME")))
        checks[str(r[0])] = r[1].isNull() ? QString() : r[1].toString().trimmed();
    for (const auto& r : rcs) {
        Constraint k;
        k.name = str(r[0]);
        k.type = str(r[1]);
        k.table = str(r[2]);
        k.columns = segments[str(r[3])].join(", ");
        if (k.type == QLatin1String("FOREIGN KEY")) {
            const auto& ref = keyOfConstraint[str(r[4])];
            k.refTable = ref.first;
            k.refColumns = ref.second;
            k.updateRule = str(r[5]);
            k.deleteRule = str(r[6]);
        } else if (k.type == QLatin1String("CHECK")) {
            k.check = checks[k.name];
        }
        m.constraints.push_back(k);
    }
    // Indices that belong to a constraint are left out here, or plan() would try to create them a
    // second time beside the key.
    for (const auto& r : rows(
             c, QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), I.RDB$UNIQUE_FLAG, "
                               "I.RDB$INDEX_TYPE, I.RDB$EXPRESSION_SOURCE FROM RDB$INDICES I "
                               "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                               "RDB$RELATION_CONSTRAINTS RC WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"))) {
        Index ix;
        ix.name = str(r[0]);
        ix.table = str(r[1]);
        ix.unique = num(r[2]) == 1;
        ix.descending = num(r[3]) == 1;
        ix.columns = segments[ix.name].join(", ");
        ix.expression = r[4].isNull() ? QString() : r[4].toString().trimmed();
        m.indices[ix.name] = ix;
    }

    // Routines inside a package are left out, as they are compared with their package and cannot
    // be created or dropped on their own.
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE, RDB$PROCEDURE_BLR "
                                "FROM RDB$PROCEDURES "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"))) {
        Procedure p;
        p.name = str(r[0]);
        p.source = r[1].isNull() ? QString() : r[1].toString().trimmed();
        p.blr = r[2].isNull() ? QByteArray() : r[2].toBytes();
        m.procedures[p.name] = p;
    }
    for (const auto& r : rows(
             c, QStringLiteral(
                    "SELECT TRIM(PP.RDB$PROCEDURE_NAME), TRIM(PP.RDB$PARAMETER_NAME), PP.RDB$PARAMETER_TYPE, "
                    "TRIM(PP.RDB$FIELD_SOURCE), PP.RDB$PARAMETER_MECHANISM, TRIM(PP.RDB$RELATION_NAME), "
                    "TRIM(PP.RDB$FIELD_NAME), PP.RDB$DEFAULT_SOURCE, PP.RDB$NULL_FLAG, %1 "
                    "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                    "PP.RDB$FIELD_SOURCE%2 WHERE PP.RDB$PACKAGE_NAME IS NULL "
                    "ORDER BY PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER")
                    .arg(fb::kCatalogTypeColumns, fb::kCatalogTypeJoin))) {
        auto it = m.procedures.find(str(r[0]));
        if (it == m.procedures.end()) continue;
        it->second.params.push_back(paramAt(r, num(r[2])));
    }
    for (const auto& r :
         rows(c, QStringLiteral(
                     "SELECT TRIM(RDB$FUNCTION_NAME), RDB$FUNCTION_SOURCE, TRIM(RDB$MODULE_NAME), "
                     "TRIM(RDB$ENTRYPOINT), RDB$DETERMINISTIC_FLAG, RDB$FUNCTION_BLR FROM RDB$FUNCTIONS "
                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"))) {
        Function f;
        f.name = str(r[0]);
        f.source = r[1].isNull() ? QString() : r[1].toString().trimmed();
        // Stays empty for a function written in SQL, so an empty value is the test for whether it
        // has a body that can be emptied or rewritten.
        if (!str(r[2]).isEmpty() || !str(r[3]).isEmpty()) f.external = str(r[2]) + '|' + str(r[3]);
        f.deterministic = num(r[4]) == 1;
        f.blr = r[5].isNull() ? QByteArray() : r[5].toBytes();
        m.functions[f.name] = f;
    }
    for (const auto& r :
         rows(c, QStringLiteral(
                     "SELECT TRIM(A.RDB$FUNCTION_NAME), TRIM(A.RDB$ARGUMENT_NAME), A.RDB$ARGUMENT_POSITION, "
                     "TRIM(A.RDB$FIELD_SOURCE), A.RDB$ARGUMENT_MECHANISM, TRIM(A.RDB$RELATION_NAME), "
                     "TRIM(A.RDB$FIELD_NAME), A.RDB$DEFAULT_SOURCE, A.RDB$NULL_FLAG, %1, "
                     "(SELECT FN.RDB$RETURN_ARGUMENT FROM RDB$FUNCTIONS FN WHERE FN.RDB$FUNCTION_NAME = "
                     "A.RDB$FUNCTION_NAME AND FN.RDB$PACKAGE_NAME IS NULL) "
                     "FROM RDB$FUNCTION_ARGUMENTS A JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                     "A.RDB$FIELD_SOURCE%2 WHERE A.RDB$PACKAGE_NAME IS NULL "
                     "ORDER BY A.RDB$FUNCTION_NAME, A.RDB$ARGUMENT_POSITION")
                     .arg(fb::kCatalogTypeColumns, fb::kCatalogTypeJoin))) {
        auto it = m.functions.find(str(r[0]));
        if (it == m.functions.end()) continue;
        // Index 17 is the return position, which follows the eight type columns starting at 9. The
        // argument at that position is the result; the rest are inputs.
        it->second.params.push_back(paramAt(r, num(r[2]) == num(r[17]) ? 1 : 0));
    }
    for (const auto& r : rows(
             c, QStringLiteral(
                    "SELECT TRIM(T.RDB$TRIGGER_NAME), TRIM(T.RDB$RELATION_NAME), T.RDB$TRIGGER_TYPE, "
                    "T.RDB$TRIGGER_SEQUENCE, T.RDB$TRIGGER_INACTIVE, T.RDB$TRIGGER_SOURCE, T.RDB$TRIGGER_BLR "
                    "FROM RDB$TRIGGERS T "
                    "WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 AND T.RDB$RELATION_NAME IS NOT NULL AND "
                    "NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS CC WHERE CC.RDB$TRIGGER_NAME = "
                    "T.RDB$TRIGGER_NAME)"))) {
        Trigger t;
        t.name = str(r[0]);
        t.table = str(r[1]);
        t.type = num(r[2]);
        t.position = num(r[3]);
        t.inactive = num(r[4]) == 1;
        t.source = r[5].isNull() ? QString() : r[5].toString().trimmed();
        t.blr = r[6].isNull() ? QByteArray() : r[6].toBytes();
        // Numbers from 8192 up belong to database and DDL triggers, which triggerPhase() cannot
        // decode. They are gathered in databaseTriggers instead.
        if (t.type > 0 && t.type < 8192) m.triggers[t.name] = t;
    }
    // Packages and the routines they hold, compiled forms included.
    for (const auto& r : rows(c, QStringLiteral("SELECT TRIM(RDB$PACKAGE_NAME), RDB$PACKAGE_HEADER_SOURCE, "
                                                "RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        m.packages[str(r[0])] = str(r[1]) + '|' + str(r[2]);
    // Adds the compiled form of each member to the package text, so a package whose source matches
    // but whose code does not is still told apart. ORDER BY keeps the members in the same order in
    // both databases; without it equal packages could give different text.
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(RDB$PACKAGE_NAME), TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_BLR "
                                "FROM RDB$PROCEDURES WHERE RDB$PACKAGE_NAME IS NOT NULL UNION ALL "
                                "SELECT TRIM(RDB$PACKAGE_NAME), TRIM(RDB$FUNCTION_NAME), RDB$FUNCTION_BLR "
                                "FROM RDB$FUNCTIONS WHERE RDB$PACKAGE_NAME IS NOT NULL ORDER BY 1, 2")))
        if (auto it = m.packages.find(str(r[0])); it != m.packages.end())
            it->second += '|' + str(r[1]) + ':' +
                          QString::fromLatin1(r[2].isNull() ? QByteArray() : r[2].toBytes().toHex());
    // DISTINCT folds the separate privileges on one object into a single entry, since plan()
    // revokes everything on it at once. The kind goes into the key because a table and a procedure
    // may share a name.
    for (const auto& r :
         rows(c, QStringLiteral(
                     "SELECT DISTINCT RDB$OBJECT_TYPE, TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                     "WHERE RDB$USER = 'PUBLIC' AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' "
                     "AND RDB$RELATION_NAME NOT STARTING WITH 'MON$' "
                     "AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$'")))
        m.publicGrants.insert(QString::number(num(r[0])) + '|' + str(r[1]));
    // The connect, transaction and DDL triggers, which belong to no table.
    for (const auto& r :
         rows(c, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE, "
                                "RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_SOURCE, RDB$TRIGGER_BLR FROM RDB$TRIGGERS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                "AND RDB$RELATION_NAME IS NULL")))
        m.databaseTriggers[str(r[0])] =
            QStringLiteral("%1 %2 ").arg(num(r[1])).arg(num(r[2])) + str(r[3]) + '|' +
            QString::fromLatin1(r[4].isNull() ? QByteArray() : r[4].toBytes().toHex());
    return m;
}

// Passing false for allowNotNull leaves the constraint out, for a column added to a table whose
// rows would have no value for it.
QString columnDdl(const Column& c, bool allowNotNull)
{
    QString d = q(c.name) + ' ' + c.definition;
    if (c.notNull && allowNotNull) d += QStringLiteral(" NOT NULL");
    return d;
}

QString constraintDdl(const Constraint& k)
{
    // Generated names (INTEG_n) are the engine's; a copied constraint gets a new one.
    QString named = k.name.startsWith(QLatin1String("INTEG_")) ? QString() : "CONSTRAINT " + q(k.name) + ' ';
    QString d = "ALTER TABLE " + q(k.table) + " ADD " + named;
    // The stored text already begins with the word CHECK, so nothing has to be put in front of it.
    if (k.type == QLatin1String("CHECK")) return d + k.check;
    d += k.type + " (" + k.columns + ')';
    if (k.type == QLatin1String("FOREIGN KEY")) {
        d += " REFERENCES " + q(k.refTable) + " (" + k.refColumns + ')';
        // RESTRICT is how the catalogue records that no rule was given, so no clause is written
        // for it.
        if (!k.updateRule.isEmpty() && k.updateRule != QLatin1String("RESTRICT"))
            d += " ON UPDATE " + k.updateRule;
        if (!k.deleteRule.isEmpty() && k.deleteRule != QLatin1String("RESTRICT"))
            d += " ON DELETE " + k.deleteRule;
    }
    return d;
}

// CREATE OR ALTER lets the same text serve for a missing procedure and for one that is already
// there. It also keeps the rights granted on an existing one, which a drop would lose.
QString procedureDdl(const Procedure& p, bool stub)
{
    QString d = "CREATE OR ALTER PROCEDURE " + q(p.name) + p.header() + " AS ";
    if (!stub) return d + p.source;
    // A selectable stub, so that procedures and views selecting from it compile.
    return d + (p.source.contains(QLatin1String("SUSPEND"), Qt::CaseInsensitive)
                    ? QStringLiteral("BEGIN SUSPEND; END")
                    : QStringLiteral("BEGIN EXIT; END"));
}

QString functionDdl(const Function& f, bool stub)
{
    QString d = "CREATE OR ALTER FUNCTION " + q(f.name) + f.header() + " AS ";
    return d + (stub ? QStringLiteral("BEGIN RETURN NULL; END") : f.source);
}

// The text by which two functions are compared: declaration, outside library, source and compiled
// form. A difference in any of them counts as a difference of the function.
QString functionText(const Function& f)
{
    return f.header() + '|' + f.external + '|' + f.source + '|' + QString::fromLatin1(f.blr.toHex());
}

QString procedureText(const Procedure& p)
{
    return p.header() + '|' + p.source + '|' + QString::fromLatin1(p.blr.toHex());
}

QString triggerDdl(const Trigger& t)
{
    return "CREATE OR ALTER TRIGGER " + q(t.name) + " FOR " + q(t.table) +
           (t.inactive ? " INACTIVE " : " ACTIVE ") + triggerPhase(t.type) + " POSITION " +
           QString::number(t.position) + ' ' + t.source;
}

// Since the statement includes the table, phase, position and active state, a trigger that is
// merely switched off differs from the standard and is written again.
QString triggerText(const Trigger& t)
{
    return triggerDdl(t) + '|' + QString::fromLatin1(t.blr.toHex());
}

// Both databases must have the view, as at() throws otherwise; callers look it up first.
bool sameView(const Meta& a, const Meta& b, const QString& view)
{
    return a.views.at(view) == b.views.at(view) && a.viewBlr.at(view) == b.viewBlr.at(view);
}

// NOT NULL is allowed throughout because a new table has no rows. Keys and checks are not part of
// the statement: plan() adds them later from the constraint list, once all tables exist.
QString createTableDdl(const Table& t)
{
    QStringList cols;
    for (const Column& c : t.columns) cols << columnDdl(c, true);
    QString ddl = QString::fromLatin1(t.temporary() ? "CREATE GLOBAL TEMPORARY TABLE " : "CREATE TABLE ") +
                  q(t.name) + " (" + cols.join(", ") + ')';
    if (t.relationType == 4) ddl += QStringLiteral(" ON COMMIT PRESERVE ROWS");
    if (t.relationType == 5) ddl += QStringLiteral(" ON COMMIT DELETE ROWS");
    return ddl;
}

struct Dependent {
    QString name;
    int type = 0;      // RDB$DEPENDENT_TYPE: 1 view, 2 trigger, 5 procedure, ...
    // Such a dependent does not stop the table from being dropped. A CHECK of another table that
    // reads this one is not `own` and does stop it.
    bool own = false;  // a CHECK, computed column or expression index of the table: goes with it
};

// What uses a table (onType 0) or a view (1).
std::vector<Dependent> dependentsOf(Connection& c, const QString& table, int onType = 0)
{
    std::vector<Dependent> out;
    // The CASE counts whether the dependent belongs to the table itself: a trigger behind one of
    // its CHECKs (2), the hidden domain of a computed column (3) or one of its indices (6). Any
    // other kind counts 0.
    for (const auto& r :
         rows(c,
              QStringLiteral(
                  "SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME), D.RDB$DEPENDENT_TYPE, "
                  "CASE D.RDB$DEPENDENT_TYPE WHEN 2 THEN (SELECT COUNT(*) FROM RDB$CHECK_CONSTRAINTS CC "
                  "JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$CONSTRAINT_NAME = CC.RDB$CONSTRAINT_NAME "
                  "WHERE CC.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME "
                  "AND RC.RDB$RELATION_NAME = D.RDB$DEPENDED_ON_NAME) "
                  "WHEN 3 THEN (SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF "
                  "WHERE RF.RDB$FIELD_SOURCE = D.RDB$DEPENDENT_NAME "
                  "AND RF.RDB$RELATION_NAME = D.RDB$DEPENDED_ON_NAME) "
                  "WHEN 6 THEN (SELECT COUNT(*) FROM RDB$INDICES I "
                  "WHERE I.RDB$INDEX_NAME = D.RDB$DEPENDENT_NAME "
                  "AND I.RDB$RELATION_NAME = D.RDB$DEPENDED_ON_NAME) ELSE 0 END "
                  "FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDED_ON_NAME = %1 AND D.RDB$DEPENDED_ON_TYPE = %2")
                  .arg(lit(table))
                  .arg(onType)))
        out.push_back({str(r[0]), num(r[1]), num(r[2]) > 0});
    return out;
}

// Whether a column of type `from` can take type `to` without touching its data: a longer text of the
// same kind and character set, a larger integer kind, more digits at the same scale.
bool widens(const fb::CatalogType& from, const fb::CatalogType& to)
{
    // A varying text of 20 characters may become one of 50, but not the reverse, and not a
    // fixed-length one or one in another character set.
    if (from.isText() && to.isText())
        return from.type == to.type && from.charset == to.charset && to.charLength >= from.charLength;
    if (from.isExactNumber() && to.isExactNumber()) {
        // Whole and scaled numbers are kept apart. At the same scale, 9 digits may become 15; 9
        // digits at scale 2 may not become 15 at scale 4, as the stored values would have to be
        // rescaled.
        const bool fromScaled = from.subType != 0 || from.scale > 0,
                   toScaled = to.subType != 0 || to.scale > 0;
        if (fromScaled != toScaled || from.scale != to.scale) return false;
        // Whole numbers compare by type code, which grows with the size: 7 to 8 and 8 to 16 pass,
        // 8 to 7 does not. Code 16 takes only itself.
        return fromScaled ? to.digits() >= from.digits()
                          : to.type >= from.type && !(from.type == 16 && to.type != 16);
    }
    return false;
}

// The code of `d` that `s` lacks (foreign) and the code both have that differs, by kind and name.
struct CodeDiff {
    // The first two lists are texts for people. The others hold bare names by kind, from which
    // plan() builds its DROP statements.
    QStringList foreign, differing;
    QStringList foreignProcedures, foreignFunctions, foreignViews, foreignTriggers, foreignPackages;
};

QString tableTriggerName(const Trigger& t)
{
    return QStringLiteral("trigger %1 (bảng %2)").arg(t.name, t.table);
}

// Walks the objects of `d` only, so what the standard has and `d` lacks is not reported here;
// plan() finds that itself. A database trigger or package that differs counts as foreign and not
// as differing, because plan() has no statement that rewrites one.
CodeDiff compareCode(const Meta& s, const Meta& d)
{
    CodeDiff c;
    for (const auto& [name, text] : d.databaseTriggers) {
        const auto it = s.databaseTriggers.find(name);
        if (it == s.databaseTriggers.end() || it->second != text) {
            c.foreign << QStringLiteral("trigger %1 (cơ sở dữ liệu)").arg(name);
            c.foreignTriggers << name;
        }
    }
    for (const auto& [name, text] : d.packages) {
        const auto it = s.packages.find(name);
        if (it == s.packages.end() || it->second != text) {
            c.foreign << QStringLiteral("gói ") + name;
            c.foreignPackages << name;
        }
    }
    for (const auto& [name, t] : d.triggers) {
        const auto it = s.triggers.find(name);
        if (it == s.triggers.end()) {
            c.foreign << tableTriggerName(t);
            c.foreignTriggers << name;
        } else if (triggerText(it->second) != triggerText(t)) {
            c.differing << tableTriggerName(t);
        }
    }
    for (const auto& [name, p] : d.procedures) {
        const auto it = s.procedures.find(name);
        if (it == s.procedures.end()) {
            c.foreign << QStringLiteral("thủ tục ") + name;
            c.foreignProcedures << name;
        } else if (procedureText(it->second) != procedureText(p)) {
            c.differing << QStringLiteral("thủ tục ") + name;
        }
    }
    for (const auto& [name, f] : d.functions) {
        const auto it = s.functions.find(name);
        if (it == s.functions.end()) {
            c.foreign << QStringLiteral("hàm ") + name;
            c.foreignFunctions << name;
        } else if (functionText(it->second) != functionText(f)) {
            c.differing << QStringLiteral("hàm ") + name;
        }
    }
    // Goes backwards through the order of creation, so foreignViews lists a view before the ones
    // it selects from and plan() can drop them in that order.
    for (auto v = d.viewOrder.rbegin(); v != d.viewOrder.rend(); ++v) {
        const auto it = s.views.find(*v);
        if (it == s.views.end()) {
            c.foreign << QStringLiteral("view ") + *v;
            c.foreignViews << *v;
        } else if (!sameView(s, d, *v)) {
            c.differing << QStringLiteral("view ") + *v;
        }
    }
    return c;
}

}  // namespace

// Only compares and changes nothing. Code the standard lacks comes first, then code that differs
// from it.
QStringList StructureSync::foreignCode()
{
    const CodeDiff c = compareCode(readMeta(src_), readMeta(dst_));
    return c.foreign + c.differing;
}

namespace {
void openProgramFile(fb::Connection& own, const QString& programFile)
{
    // The settings come first because open() connects with them.
    own.setUser(QStringLiteral("SYSDBA"));
    own.setCharset(QStringLiteral("UTF8"));
    own.setDatabase(programFile);
    own.open();
}
}  // namespace

QStringList StructureSync::foreignCode(fb::Connection& received, const QString& programFile)
{
    // Declared before the StructureSync that uses it, so it is destroyed after it and stays open
    // for the whole comparison.
    fb::Connection own;
    openProgramFile(own, programFile);
    return StructureSync(own, received).foreignCode();
}

StructureSync::Result StructureSync::useProgramCode(fb::Connection& received, const QString& programFile,
                                                    const std::function<void(const QString&)>& progress)
{
    fb::Connection own;
    openProgramFile(own, programFile);
    // The program's file is the standard and the received database is the one that changes: its
    // differing code is overwritten and its foreign code removed.
    StructureSync sync(own, received);
    sync.setDropForeignCode(true);
    return sync.apply(progress);
}

// The order of the two arguments decides which database is altered: the first serves as the model,
// and all statements run on the second.
StructureSync::StructureSync(fb::Connection& standard, fb::Connection& working)
    : src_(standard), dst_(working)
{
}

QString StructureSync::differenceText(const QString& object)
{
    return QStringLiteral("Khác với cơ sở dữ liệu chuẩn, không sửa: ") + object;
}

// Writes nothing to either database, but does query the working one for dependents and for empty
// values, so the result fits only the state at the time of the call. The statements build on one
// another: domains, tables, constraints, indices, empty routines, views, real bodies, triggers,
// and last the drops of foreign code.
QStringList StructureSync::plan()
{
    const Meta s = readMeta(src_);
    const Meta d = readMeta(dst_);
    QStringList out;

    // Cleared on each call, so a second plan on the same object does not repeat the findings of
    // the first.
    differences_.clear();
    const auto differs = [this](const QString& object) { differences_ << object; };
    const CodeDiff code = compareCode(s, d);
    replacedCode_ = code.differing;
    droppedCode_.clear();
    // Foreign code goes first out of reach: its triggers are dropped and its routines emptied (they
    // keep their parameters, so what uses them still compiles until they are dropped at the end).
    if (dropForeignCode_) {
        droppedCode_ = code.foreign;
        // Rights the standard does not give every login go first, while their objects still stand.
        for (const QString& g : d.publicGrants) {
            if (s.publicGrants.contains(g)) continue;
            // A key such as "5|X" splits into the kind 5 and the name X, giving REVOKE EXECUTE ON
            // PROCEDURE for X. section('|', 1) takes everything after the first bar, so a name
            // that contains a bar stays whole.
            const QString object = q(g.section('|', 1));
            // The object kind decides the wording of the privilege. Kind 13 is a role, which is
            // revoked by name alone, hence the empty text. A kind that is not listed is skipped.
            static const std::map<int, QString> onKind = {{0, "ALL ON "},
                                                          {5, "EXECUTE ON PROCEDURE "},
                                                          {15, "EXECUTE ON FUNCTION "},
                                                          {18, "EXECUTE ON PACKAGE "},
                                                          {14, "USAGE ON SEQUENCE "},
                                                          {7, "USAGE ON EXCEPTION "},
                                                          {13, ""}};
            const auto kind = onKind.find(g.section('|', 0, 0).toInt());
            if (kind == onKind.end()) continue;
            out << "REVOKE " + kind->second + object + " FROM PUBLIC";
            droppedCode_ << QStringLiteral("quyền của mọi người dùng (PUBLIC) trên ") + g.section('|', 1);
        }
        for (const QString& t : code.foreignTriggers) out << "DROP TRIGGER " + q(t);
        for (const QString& p : code.foreignProcedures) out << procedureDdl(d.procedures.at(p), true);
        // A function from an outside library has no body that could be emptied, so it waits for
        // its drop at the end.
        for (const QString& f : code.foreignFunctions)
            if (d.functions.at(f).external.isEmpty()) out << functionDdl(d.functions.at(f), true);
    }

    // Domains come before tables, since new columns may be declared with them and existing ones
    // take over a changed type through them.
    for (const auto& [name, dom] : s.domains) {
        auto it = d.domains.find(name);
        if (it == d.domains.end()) {
            out << dom.ddl;
            continue;
        }
        const Domain& have = it->second;
        if (have.type.text() != dom.type.text()) {
            // Only a widening is carried out. Anything else could fail on stored values or cut
            // them, so it is reported with both types.
            if (widens(have.type, dom.type))
                out << "ALTER DOMAIN " + q(name) + " TYPE " + dom.type.text();
            else
                differs(
                    QStringLiteral("DOMAIN %1 (%2, chuẩn %3)").arg(name, have.type.text(), dom.type.text()));
        }
        if (!dom.defaultSource.isEmpty() && have.defaultSource != dom.defaultSource)
            out << "ALTER DOMAIN " + q(name) + " SET " + dom.defaultSource;
        if (have.rest != dom.rest)
            differs(QStringLiteral("DOMAIN %1 (%2, chuẩn %3)")
                        .arg(name, have.rest.trimmed(), dom.rest.trimmed()));
    }
    // Exceptions, sequences and roles are matched by name alone and only created when missing; an
    // existing one is not altered.
    for (const auto& [name, msg] : s.exceptions)
        if (!d.exceptions.count(name)) out << "CREATE EXCEPTION " + q(name) + ' ' + lit(msg);
    for (const QString& g : s.generators)
        if (!d.generators.contains(g)) out << "CREATE SEQUENCE " + q(g);
    for (const QString& r : s.roles)
        if (!d.roles.contains(r)) out << "CREATE ROLE " + q(r);

    // A global temporary table keeps no rows between sessions and the upgrade runs with nobody else
    // attached, so one whose columns cannot change in place is dropped and made again from the
    // standard. The procedures and triggers using it are emptied first, since the engine refuses to
    // drop what they use, and get the standard bodies back later: so every one must be in the standard
    // (and no view or key of another table may use it), else the difference is only listed.
    QSet<QString> remade, rewrite;  // rewrite: procedures and triggers to write again
    // Returns false before it adds a statement or touches `remade` and `rewrite`, so a refusal
    // leaves the plan as it was and the caller can still report the columns.
    const auto remake = [&](const QString& name, const Table& t) {
        QSet<QString> procs, trigs;
        for (const Dependent& dep : dependentsOf(dst_, name)) {
            // A stub keeps its parameters. If one is declared as TYPE OF COLUMN of this table, the
            // emptied procedure would still hold on to the table and the drop would fail.
            if (dep.type == 5 && s.procedures.count(dep.name) && d.procedures.count(dep.name) &&
                !d.procedures.at(dep.name).header().contains("TYPE OF COLUMN " + q(name) + '.'))
                procs.insert(dep.name);
            else if (dep.type == 2 && s.triggers.count(dep.name) && d.triggers.count(dep.name))
                trigs.insert(dep.name);
            else if (!dep.own)
                return false;
        }
        for (const auto& [tn, tr] : d.triggers)
            if (tr.table == name) {  // these go with the table
                if (!s.triggers.count(tn)) return false;
                trigs.insert(tn);
            }
        // A foreign key from another table would block the drop; one from the table to itself goes
        // with it.
        for (const Constraint& k : d.constraints)
            if (k.refTable == name && k.table != name) return false;
        // Stubs take the working database's own declaration, so routines that call them still
        // match. One already in `rewrite` was emptied for an earlier table and needs no second
        // stub.
        for (const QString& p : procs)
            if (!rewrite.contains(p)) out << procedureDdl(d.procedures.at(p), true);
        for (const QString& tn : trigs) {
            Trigger stub = d.triggers.at(tn);
            // A trigger on the table itself disappears with the DROP and has nothing to empty;
            // only triggers of other tables that use this one get a stub.
            if (stub.table == name || rewrite.contains(tn)) continue;
            stub.source = QStringLiteral("AS BEGIN END");
            out << triggerDdl(stub);
        }
        out << "DROP TABLE " + q(name) << createTableDdl(t);
        remade.insert(name);
        // Forces the standard bodies to be written again later. Comparing texts would not do it,
        // because `d` still shows the bodies from before the stubs.
        rewrite += procs + trigs;
        return true;
    };

    for (const auto& [name, t] : s.tables) {
        auto it = d.tables.find(name);
        if (it == d.tables.end()) {
            out << createTableDdl(t);
            continue;
        }
        // Everything this table needs goes into one ALTER TABLE.
        QStringList actions, left;  // left: what cannot change in place
        std::map<QString, const Column*> have;
        for (const Column& c : it->second.columns) have[c.name] = &c;
        // Goes through the standard's columns only, so a column that just the working table has
        // stays with its data.
        for (const Column& c : t.columns) {
            auto h = have.find(c.name);
            if (h == have.end()) {
                // Rows already there would break NOT NULL without a default, so such a column is added
                // nullable.
                actions << "ADD " + columnDdl(c, c.hasDefault);
                continue;
            }
            const Column& w = *h->second;
            const QString object = name + '.' + c.name;
            const QString col = "ALTER COLUMN " + q(c.name);
            // A stored column cannot become a computed one in place, nor the reverse. Two computed
            // columns differ only by expression, which can be replaced; type, default and NOT NULL
            // do not apply to them, hence the `continue`.
            if (!c.computed.isEmpty() || !w.computed.isEmpty()) {
                if (c.computed.isEmpty() || w.computed.isEmpty())
                    left << object + QStringLiteral(" (cột tính toán)");
                else if (c.computed != w.computed)
                    actions << col + " COMPUTED BY " + c.computed;
                continue;
            }
            // A column of the same domain follows the domain; otherwise its own type is compared.
            if (!(c.domain == w.domain && !c.domain.isEmpty())) {
                // The target names the domain where the standard uses one. When the types are
                // equal but the domains are not, the column is only moved to the standard's domain
                // or off its own; when the types differ, the change must also be a widening.
                const QString target = c.domain.isEmpty() ? c.type.text() : q(c.domain);
                if (w.type.text() == c.type.text() && w.domain != c.domain)
                    actions << col + " TYPE " + target;
                else if (w.type.text() != c.type.text()) {
                    if (widens(w.type, c.type))
                        actions << col + " TYPE " + target;
                    else
                        left << QStringLiteral("%1 (%2, chuẩn %3)").arg(object, w.type.text(), c.type.text());
                }
            }
            if (!c.defaultSource.isEmpty() && c.defaultSource != w.defaultSource)
                actions << col + " SET " + c.defaultSource;
            // Dropping NOT NULL cannot fail on data, but setting it can, so the table is first
            // searched for one row without a value. If there is one, the column is reported and
            // left nullable.
            if (w.notNull && !c.notNull) {
                actions << col + " DROP NOT NULL";
            } else if (c.notNull && !w.notNull) {
                // A temporary table has no rows outside a session.
                if (!it->second.temporary() &&
                    dst_.selectOne("SELECT FIRST 1 1 FROM " + q(name) + " WHERE " + q(c.name) + " IS NULL"))
                    left << object + QStringLiteral(" (NOT NULL: có dòng để trống)");
                else
                    actions << col + " SET NOT NULL";
            }
        }
        // Once remade, the table has all the standard's columns, so the collected actions are no
        // longer needed and `continue` skips them.
        if (!left.isEmpty() && it->second.temporary() && remake(name, t)) continue;
        for (const QString& object : left) differs(object);
        if (!actions.isEmpty()) out << "ALTER TABLE " + q(name) + ' ' + actions.join(", ");
    }

    // A key or constraint is never replaced: one that differs from the standard one of its name (or
    // a second primary key) is left, and said.
    QSet<QString> haveKeys, haveNames, havePrimary;
    for (const Constraint& k : d.constraints) {
        if (remade.contains(k.table)) continue;  // went with the table
        haveKeys.insert(k.signature());
        haveNames.insert(k.name);
        if (k.type == QLatin1String("PRIMARY KEY")) havePrimary.insert(k.table);
    }
    // Primary and unique keys go first, since a foreign key can only be created when the key it
    // refers to exists.
    for (const char* kind : {"PRIMARY KEY", "UNIQUE", "FOREIGN KEY", "CHECK"})
        for (const Constraint& k : s.constraints) {
            if (k.type != QLatin1String(kind) || haveKeys.contains(k.signature())) continue;
            // Generated names are left out of the test: INTEG_12 may stand for unrelated
            // constraints in the two databases, and constraintDdl() lets the engine pick a new
            // name anyway.
            const bool clash = (!k.name.startsWith(QLatin1String("INTEG_")) && haveNames.contains(k.name)) ||
                               (k.type == QLatin1String("PRIMARY KEY") && havePrimary.contains(k.table));
            if (clash)
                differs(QStringLiteral("%1 %2 của bảng %3").arg(k.type, k.name, k.table));
            else
                out << constraintDdl(k);
        }

    for (const auto& [name, ix] : s.indices) {
        QString ddl = QString::fromLatin1("CREATE ") + (ix.unique ? "UNIQUE " : "") +
                      (ix.descending ? "DESC " : "") + "INDEX " + q(name) + " ON " + q(ix.table);
        ddl += ix.expression.isEmpty() ? " (" + ix.columns + ')' : " COMPUTED BY " + ix.expression;
        auto it = d.indices.find(name);
        // An index cannot be redefined, so one that differs is dropped and created again. On a
        // remade table it went with the table, and a DROP INDEX would fail.
        if (it != d.indices.end() && !remade.contains(it->second.table)) {
            const Index& w = it->second;
            if (w.table == ix.table && w.columns == ix.columns && w.expression == ix.expression &&
                w.unique == ix.unique && w.descending == ix.descending)
                continue;
            out << "DROP INDEX " + q(name);
        }
        out << ddl;
    }

    // Procedures may call each other and views may use them: first every missing procedure as an
    // empty body with its real parameters, then the views, then the real bodies.
    QStringList bodies;
    // An existing procedure that differs gets only its new body, in the later step. One in
    // `rewrite` gets it too, even if equal to the standard, because it was emptied earlier in this
    // plan.
    for (const auto& [name, p] : s.procedures) {
        auto it = d.procedures.find(name);
        if (it == d.procedures.end()) {
            out << procedureDdl(p, true);
            bodies << procedureDdl(p, false);
        } else if (procedureText(it->second) != procedureText(p) || rewrite.contains(name)) {
            bodies << procedureDdl(p, false);
        }
    }
    for (const auto& [name, f] : s.functions) {
        if (!f.external.isEmpty()) continue;  // the program declares no outside library
        auto it = d.functions.find(name);
        if (it == d.functions.end()) {
            // Emptied in the same way as procedures, so that views and other routines calling it
            // compile before its real body is in place.
            out << functionDdl(f, true);
            bodies << functionDdl(f, false);
        } else if (functionText(it->second) != functionText(f)) {
            bodies << functionDdl(f, false);
        }
    }
    // An existing view is altered in place so that what depends on it need not be dropped. mid()
    // cuts off the leading CREATE and keeps the blank after it, turning "CREATE VIEW ..." into
    // "CREATE OR ALTER VIEW ...".
    for (const QString& v : s.viewOrder) {
        auto it = d.views.find(v);
        if (it == d.views.end())
            out << s.views.at(v);
        else if (!sameView(s, d, v))
            out << "CREATE OR ALTER" + s.views.at(v).mid(QStringLiteral("CREATE").size());
    }
    // By now every routine exists at least as a stub and every view is made, so the bodies compile
    // in any order.
    out << bodies;
    // Triggers come after the bodies because they may use any of the tables, views and routines
    // above, while none of those use a trigger.
    for (const auto& [name, t] : s.triggers) {
        auto it = d.triggers.find(name);
        if (it == d.triggers.end() || triggerText(it->second) != triggerText(t) || rewrite.contains(name))
            out << triggerDdl(t);
    }
    // Last of all, since the standard's bodies have by then replaced those that may have used
    // foreign code. Views go before the routines they may call, and the emptied procedures no
    // longer refer to one another.
    if (dropForeignCode_) {
        for (const QString& v : code.foreignViews) out << "DROP VIEW " + q(v);
        for (const QString& p : code.foreignPackages) out << "DROP PACKAGE " + q(p);
        for (const QString& p : code.foreignProcedures) out << "DROP PROCEDURE " + q(p);
        for (const QString& f : code.foreignFunctions)
            out << (d.functions.at(f).external.isEmpty() ? "DROP FUNCTION " : "DROP EXTERNAL FUNCTION ") +
                       q(f);
    }
    return out;
}

// Returns what was applied, what failed and what was left different. Failures of single statements
// are collected and not thrown, so a caller has to look at `errors`.
StructureSync::Result StructureSync::apply(const std::function<void(const QString&)>& progress)
{
    Result r;
    const auto run = [&](const QString& sql) {
        if (progress) progress(sql.left(200));
        try {
            // Each statement runs and commits on its own, so one failure leaves the rest standing.
            dst_.execute(sql);
            r.applied << sql;
        } catch (const fb::Error& e) {
            r.errors << sql.left(200) + ": " + e.message();
            if (progress) progress("Lỗi: " + e.message());
        }
    };
    // The program checks the structure again at its next start while PGRANT is missing, so PGRANT
    // is created only once everything else succeeded, and a failed check takes it away again.
    QStringList held;
    // Must come before the lists below are copied, as plan() is what fills them.
    const QStringList statements = plan();
    r.replaced = replacedCode_;
    r.dropped = droppedCode_;
    for (const QString& object : differences_) {
        r.differences << object;
        if (progress) progress(differenceText(object));
    }
    for (const QString& sql : statements) {
        // Catches each statement that names PGRANT in quotes: the stub, the real body and a
        // possible drop. They keep their order among themselves in `held`.
        if (sql.contains(QStringLiteral("PROCEDURE \"PGRANT\"")))
            held << sql;
        else
            run(sql);
    }
    // What is left different cannot be mended by running again, so it does not hold PGRANT back.
    if (r.errors.isEmpty()) {
        for (const QString& sql : held) run(sql);
    } else if (dst_.objectExists(QStringLiteral("PGRANT"))) {
        // After a failure the held statements are not run. A PGRANT from an earlier run would make
        // the structure look complete, so it is removed, and a failure of that is recorded as
        // well.
        try {
            dst_.execute(QStringLiteral("DROP PROCEDURE PGRANT"));
        } catch (const fb::Error& e) {
            r.errors << QStringLiteral("DROP PROCEDURE PGRANT: ") + e.message();
        }
    }
    return r;
}

// Gives the named columns a new type that ALTER could not convert in place. What uses the table is
// emptied or dropped, the values are copied into new columns, and everything is then put back from
// the structure read at the start. Unlike apply(), it does not catch errors: the first failing
// statement ends the run with an exception.
void StructureSync::moveColumns(fb::Connection& db, const QString& table, const QStringList& columns,
                                const QString& type)
{
    if (columns.isEmpty()) return;
    const Meta m = readMeta(db);
    const auto t = m.tables.find(table);
    if (t == m.tables.end()) throw fb::Error(QStringLiteral("không có bảng ") + table);
    // Table and columns are checked in full before the first statement, so a wrong name throws
    // with the database unchanged. The pointers lead into `m`, which is not altered after this.
    std::vector<const Column*> moved;
    for (const QString& name : columns) {
        const auto c = std::find_if(t->second.columns.begin(), t->second.columns.end(),
                                    [&](const Column& col) { return col.name == name; });
        if (c == t->second.columns.end())
            throw fb::Error(QStringLiteral("không có cột %1.%2").arg(table, name));
        moved.push_back(&*c);
    }

    // What uses the table, directly or through views on it.
    QSet<QString> views, procs, trigs;
    // Follows dependents step by step: a view on the table joins the queue, and what uses that
    // view is then looked up too. A view is queued only when first met, so the loop ends even if
    // it is reached along several paths.
    QStringList pending{table};
    while (!pending.isEmpty()) {
        const QString on = pending.takeFirst();
        for (const Dependent& dep : dependentsOf(db, on, views.contains(on) ? 1 : 0)) {
            if (dep.type == 1 && m.views.count(dep.name) && !views.contains(dep.name)) {
                views.insert(dep.name);
                pending << dep.name;
            } else if (dep.type == 5 && m.procedures.count(dep.name)) {
                procs.insert(dep.name);
            } else if (dep.type == 2 && m.triggers.count(dep.name)) {
                trigs.insert(dep.name);
            }
        }
        // Triggers that stand on the table or view are taken along even when no dependency names
        // them: those of a dropped view vanish with it, and those of the table must not fire
        // during the copy.
        for (const auto& [name, tr] : m.triggers)
            if (tr.table == on) trigs.insert(name);
    }
    std::vector<QString> viewOrder;  // the order they were made in, so each finds what it uses
    for (const QString& v : m.viewOrder)
        if (views.contains(v)) viewOrder.push_back(v);

    // From here on the database changes. Procedures and triggers are emptied first so that they
    // release the views and columns, then the views are dropped, the latest first.
    for (const QString& p : procs) db.execute(procedureDdl(m.procedures.at(p), true));
    for (const QString& tn : trigs) {
        Trigger stub = m.triggers.at(tn);
        stub.source = QStringLiteral("AS BEGIN END");
        db.execute(triggerDdl(stub));
    }
    for (auto v = viewOrder.rbegin(); v != viewOrder.rend(); ++v) db.execute("DROP VIEW " + q(*v));

    QStringList add, copy, drop, rename, place, notNull;
    // Each column gets its own list entries. The first one, say A, becomes: add MOVE$1 with the
    // new type, set MOVE$1 = A, drop A, rename MOVE$1 to A. The default is carried over with the
    // new column; NOT NULL waits in its own list.
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const Column& c = *moved[i];
        const QString temp = q(QStringLiteral("MOVE$%1").arg(i + 1));
        add << "ADD " + temp + ' ' + type + (c.defaultSource.isEmpty() ? QString() : ' ' + c.defaultSource);
        copy << temp + " = " + q(c.name);
        drop << "DROP " + q(c.name);
        rename << "ALTER " + temp + " TO " + q(c.name);
        if (c.notNull) notNull << "ALTER " + q(c.name) + " SET NOT NULL";
    }
    // A renamed column stands at the end of the table, so the positions of all columns are written
    // out again, counted from 1.
    for (std::size_t at = 0; at < t->second.columns.size(); ++at)
        place << "ALTER " + q(t->second.columns[at].name) + " POSITION " + QString::number(at + 1);
    // Separate statements are needed because the UPDATE can only use the new columns once they
    // exist, and the old names become free for the rename only after the drop. The triggers are
    // empty at this point, so the UPDATE does not set them off.
    db.execute("ALTER TABLE " + q(table) + ' ' + add.join(", "));
    db.execute("UPDATE " + q(table) + " SET " + copy.join(", "));
    db.execute("ALTER TABLE " + q(table) + ' ' + drop.join(", "));
    db.execute("ALTER TABLE " + q(table) + ' ' + rename.join(", "));
    db.execute("ALTER TABLE " + q(table) + ' ' + place.join(", "));
    // Comes last because the new columns were empty until the copy. The values come from columns
    // that were NOT NULL already.
    if (!notNull.isEmpty()) db.execute("ALTER TABLE " + q(table) + ' ' + notNull.join(", "));

    // Puts things back in the order of their needs: views in the order they were made, then the
    // full procedure bodies, then the triggers with their own source and active state.
    for (const QString& v : viewOrder) db.execute(m.views.at(v));
    for (const QString& p : procs) db.execute(procedureDdl(m.procedures.at(p), false));
    for (const QString& tn : trigs) db.execute(triggerDdl(m.triggers.at(tn)));
}
