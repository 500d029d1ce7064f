#pragma once
// fb::Statement: one prepared SQL statement with named parameters.
//
// Parameters are written :NAME (letters, digits, '_' and '$', case-insensitive; the same name may
// appear several times and takes one value). They are found in plain DML (SELECT, INSERT, UPDATE,
// DELETE, MERGE, UPDATE OR INSERT, EXECUTE PROCEDURE, WITH ...), outside string literals ('...' and
// q'{...}'), quoted names and comments; "::" is left as it is. In EXECUTE BLOCK only the header before
// AS is searched (its input parameters); the block body, and any CREATE / ALTER / RECREATE / DECLARE
// statement, is passed to Firebird untouched, so PSQL's own :var stays PSQL's. Positional '?' markers
// are refused: every parameter has a name.
//
// The transaction is the one given, or else the connection's default transaction. When it is not
// active at execute(), the statement runs in a short transaction of its own that commits when the
// statement is done (for a query: when the last row was fetched or the cursor is closed).
#include <QString>
#include <memory>
#include <vector>

#include "platform/fb/Params.h"
#include "platform/fb/Types.h"
#include "platform/fb/Value.h"

namespace fb {

class Connection;
class Transaction;

class Statement {
public:
    explicit Statement(Connection& connection, Transaction* tr = nullptr);
    Statement(Connection& connection, const QString& sql, Transaction* tr = nullptr);  // prepares
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Connection& connection() const { return *connection_; }
    // The transaction used from the next execute(); nullptr = the connection's default transaction.
    void setTransaction(Transaction* tr) { tr_ = tr; }
    Transaction* transaction() const { return tr_; }

    void prepare(const QString& sql);
    bool isPrepared() const;
    const QString& sql() const { return sql_; }
    // Upper case names, each once, in order of first appearance.
    const std::vector<QString>& paramNames() const { return paramNames_; }
    bool hasParam(const QString& name) const;
    // Converts the value to the parameter's type now; NULL is always allowed. A value that does not
    // convert (see Value.h) and an unknown name raise fb::Error (through the error hook). Values stay
    // set across executes.
    void setParam(const QString& name, const Value& value);
    // The same by place in paramNames() (for statements built with generated names).
    void setParam(int index, const Value& value);
    // setParam for each entry; every name must exist.
    void setParams(const Params& params);
    void clearParams();  // all NULL

    // Runs the statement. A query opens its cursor; EXECUTE PROCEDURE and ... RETURNING make their
    // single output row available to fetch().
    void execute();
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // by alias, case-insensitive; -1 when missing
    // Moves to the next row; false at the end (the cursor is then closed).
    bool fetch();
    // From now on the open cursor's rows are fetched ahead on a thread of their own, a bounded number
    // of them, while the caller works on those already here: fetch() takes them in order, and an error
    // comes at fetch() where its row would have. The thread ends with the cursor (close, execute,
    // release), after the row it is fetching. Nothing else may use the cursor meanwhile; the
    // connection serves both threads (the client library takes one call at a time).
    void readAhead();
    // Decoded when first asked for on each row.
    Value value(int column) const;
    Value value(const QString& name) const;  // unknown name throws fb::Error
    // A column of the current row as the database sent it, for readers that keep rows in a form of
    // their own (datasets), so nothing is converted twice. Other: read it through value().
    struct RawValue {
        enum class Kind { Null, Integer, Double, Text, Date, Time, Timestamp, Boolean, Other };
        Kind kind = Kind::Null;
        std::int64_t integer =
            0;                 // Integer: as stored (the column's scale applies); Date, Timestamp: Julian day
        int msecs = 0;         // Time, Timestamp: milliseconds of the day
        double real = 0;       // Double
        bool boolean = false;  // Boolean
        const char* text =
            nullptr;  // Text: UTF-8 (CHAR without its trailing blanks), valid until the next fetch
        std::size_t size = 0;
    };
    RawValue raw(int column) const;
    Row row() const;  // the current row as name -> value
    // Rows inserted, updated or deleted by the last execute().
    long long rowsAffected() const { return rowsAffected_; }
    // Closes an open cursor (committing a statement-own transaction).
    void close();
    // Releases the prepared statement (the connection calls it when it closes).
    void release();

private:
    friend class Connection;  // clears connection_ when it is destroyed first
    struct Impl;
    [[noreturn]] void fail(const QString& message) const;
    void assignSlot(size_t slot, const Value& value);
    void readRow(bool now);
    void releaseExecution();  // drops cursor and own transaction without reporting
    void endReadAhead();      // the thread joined, the rows it fetched dropped

    Connection* connection_;
    Transaction* tr_;
    QString sql_;
    std::vector<QString> paramNames_;
    std::vector<ColumnInfo> columns_;
    long long rowsAffected_ = 0;
    std::unique_ptr<Impl> d_;
};

}  // namespace fb
