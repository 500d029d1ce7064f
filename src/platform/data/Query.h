#pragma once
// ds::Query: a dataset over a Firebird SELECT with named parameters, writing its rows back through its
// own insert, update, delete, lock and refresh statements.
//
// The statements are set by hand or generated from an update table and key fields: new values bind
// as :COL, the values the database holds as :OLD_COL (COL being the field name), and the WHERE clause
// names the key columns only, so each statement touches only the row of its key. Generated statements
// take every identifier from the result's column metadata and quote it; a table name that is not the
// source of one of the result's columns is refused.
//
// The select and the write statements stay prepared when the query closes and opens again (a detail
// following its master reopens often); changing the text prepares and generates them anew.
//
// Reading runs in the query's transaction when it is active, else in a short one of its own; all rows
// are fetched at open. Writing without cached updates runs in the same transaction (committed at once
// when it is not active). Cached updates are saved by ds::saveCached into the query's transaction and
// no other.
//
// With lock on edit, edit() locks the row in the query's transaction, starting it when none is active;
// a transaction started that way is rolled back when the edit is cancelled (the lock goes with it),
// committed after a post that wrote the row, and otherwise left for ds::saveCached to commit.
//
// A master source makes this a detail: the parameters named like the master fields take the master's
// values, and the query reopens whenever those values change on the master's current row (the cursor
// moved, or a key was typed on a new master row). Changes not yet saved are never dropped: before the
// master leaves its row, a detail holding them calls onMasterLeave (the form's "Có ghi lại không?":
// save, drop, or throw to stay); without that handler the move is refused with a message. A key typed
// on the master while the detail holds changes leaves the detail's rows as they are.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "platform/data/Dataset.h"
#include "platform/data/MasterLink.h"
#include "platform/data/RowWriter.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Params.h"
#include "platform/fb/Transaction.h"

namespace fb {
class Statement;
}  // namespace fb

namespace ds {

class Query : public Dataset, public fb::ConnectionClient {
public:
    explicit Query(fb::Connection& connection, fb::Transaction* transaction = nullptr);
    ~Query() override;

    fb::Connection& connection() const { return *connection_; }
    // nullptr: the connection's default transaction.
    void setTransaction(fb::Transaction* tr) { transaction_ = tr; }
    fb::Transaction* transactionSetting() const { return transaction_; }
    fb::Transaction& transaction() const;

    // Changing the text closes the query and drops the filter condition.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // An SQL condition (written in code, never from user input) added to the text's WHERE clause
    // before its top-level ORDER BY; an empty one removes it. A query that was open reads its rows
    // again.
    void setFilterSql(const QString& condition);
    const QString& filterSql() const { return filterSql_; }
    // The text that runs: sql() with the filter condition.
    QString effectiveSql() const;
    // Parameter values for the next open. A name the text does not have is refused (DatasetError);
    // a parameter of the text left unset fails the open, unless it was declared optional (it is then
    // NULL) or a master field supplies it. A new text keeps the values of the names it still has.
    fb::Value param(const QString& name) const;
    void setParam(const QString& name, const fb::Value& value);
    void setOptionalParam(const QString& name);
    // Upper case names of the parameters of effectiveSql(), each once.
    const std::vector<QString>& textParams() const;
    const fb::Params& params() const { return params_; }
    // Gives a statement of effectiveSql() the values an open gives it: the master's fields, the
    // values set here, NULL for the optional ones; the same refusals as the open (DatasetError).
    void bindParams(fb::Statement& st) const;
    void clearParams() { params_ = {}; }

    // Makes this query a detail of master (see above); fields ";"-separated; nullptr unlinks.
    void setMasterSource(Dataset* master, const QString& masterFields);
    Dataset* masterSource() const { return link_.master(); }
    // See above; after it returns the detail must hold nothing unsaved, else the move stops silently.
    std::function<void(Query&)> onMasterLeave;
    // A row typed or a cached change not yet saved.
    bool holdsUnsaved() const;

    // Hand-written statements win over generated ones; an empty text removes the hand-written one.
    void setUpdateSql(UpdateSql kind, const QString& sql);
    // Generated statements: the table the rows come from and its key fields (";"-separated field
    // names of this query).
    void setUpdateTable(const QString& table)
    {
        updateTable_ = table;
        dropGenerated();
    }
    const QString& updateTable() const { return updateTable_; }
    void setKeyFields(const QString& fields);
    const QStringList& keyFields() const { return keyFields_; }
    // The statement used for a kind (hand-written, or generated once the query was open); empty
    // when there is none.
    QString updateSql(UpdateSql kind) const;

    // Read the row back with the refresh statement after each insert and update (trigger values).
    void setRefreshAfterPost(bool on) { refreshAfterPost_ = on; }
    // Lock the row with the lock statement when edit() starts (starting the transaction if needed).
    void setLockOnEdit(bool on) { lockOnEdit_ = on; }
    // Locks the current row now, in the active transaction.
    void lockRecord();

    fb::Transaction* writeTransaction() const override { return &transaction(); }
    bool acceptsTransaction(const fb::Transaction& tr) const override { return &tr == &transaction(); }
    // Whether tr was started by this query's row lock and holds nothing else of its making.
    bool holdsLockTransaction(const fb::Transaction& tr) const
    {
        return lockTr_ == &tr && tr.inTransaction();
    }

    void connectionClosing(fb::Connection& connection) override;
    void ddlStarting(fb::Connection& connection) override;

protected:
    void doOpen() override;
    void doClose() override;
    void doPost(Record& row, bool inserting) override;
    void doDelete(Record& row) override;
    void doApply(Record& row, UpdateKind kind) override;
    void doRefreshRecord(Record& row) override;
    QStringList refreshKeyFields() const override { return keyFields_; }
    void lockForEdit(Record& row) override;
    void editEnded(bool posted) override;

private:
    void generate() const;
    void dropGenerated();
    const QString& checkedSql(UpdateSql kind) const;
    void write(Record& row, UpdateKind kind);
    bool readBack(Record& row, RowWriter::Old old);
    void masterChanged();
    void masterLeaving();

    fb::Connection* connection_;
    fb::Transaction* transaction_;
    QString sql_;
    QString filterSql_;
    fb::Params params_;
    QStringList optional_;  // upper case
    mutable QString scannedSql_;
    mutable std::vector<QString> scannedNames_;
    QString updateTable_;
    QStringList keyFields_;
    std::array<QString, 5> handSql_;
    mutable std::array<QString, 5> generated_;
    mutable bool generatedOnce_ = false;
    QString boundSql_;  // the text the fields were last bound to; the generated statements follow it
    std::unique_ptr<fb::Statement> select_;
    long long selectDdlAt_ = 0;
    RowWriter writer_;
    bool refreshAfterPost_ = true;
    bool lockOnEdit_ = false;
    fb::Transaction* lockTr_ = nullptr;  // started by lockForEdit, until it ends
    MasterLink link_;
};

}  // namespace ds
