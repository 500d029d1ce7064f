#pragma once
// TUNIDataDriverEh: the data driver of the record editors' memory tables (TQZMemTableEh). It holds one
// SQL command per kind of access (select, insert, update, delete, refresh of one row) and runs them on
// a connection, normally the data module's Cnn.
//
// Reading: through the provider query when one is set (its current SQL and parameters, so changing
// its WHERE clause changes what the table reads), else through the select command.
// Writing goes through the datasets' one row writer (ds::RowWriter): a parameter named after a column
// takes the row's value, OLD_ + column the value the row was read with, any other the command's own
// parameter of that name; the commands stay prepared from one save to the next. The rows of a save are
// written into the transaction ds::saveCached was given, with the form's other datasets, so a save either
// writes every row or none.
// Special parameters (SpecParams, "NAME=value" lines):
//   AUTO_INCREMENT_FIELD  a numeric column numbered 1, 2, 3 ... in memory on new rows;
//   GENERATOR, GENERATOR_FIELD  a generator and the column that receives its next value when a new
//                         row without a value there is inserted; the value written is the value the
//                         row keeps, also when the save is rolled back and made again.
// Every error passes the connection's error hook (the data module shows it) and reaches the caller.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/data/Dataset.h"
#include "platform/data/RowWriter.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Params.h"
#include "platform/fb/Transaction.h"

namespace ds {
class Query;
}
namespace fb {
class Statement;
class Transaction;
}  // namespace fb

enum class TUNICommandType { SelectQuery, Table, UpdateQuery, StoredProc };

class TUNIDataDriverEh;

class TUNICommandEh {
public:
    TUNICommandType CommandType;

    TUNICommandEh(TUNIDataDriverEh& driver, TUNICommandType type) : CommandType(type), driver_(&driver) {}

    QString CommandText;
    fb::Params Params;
    bool ParamCheck = true;
    // Select kinds: runs the text with Params and hands the open cursor to the caller (result -1).
    // Update kinds: runs the text in tr (nullptr: the driver's transaction, committed at once when
    // it is not active) and returns the rows it changed. Other kinds: nothing, -1.
    long long Execute(std::unique_ptr<fb::Statement>& Cursor, fb::Transaction* tr = nullptr);

private:
    friend class TUNIDataDriverEh;
    TUNIDataDriverEh* driver_;
};

class TUNIDataDriverEh {
    friend class TUNICommandEh;

public:
    explicit TUNIDataDriverEh(fb::Connection* database = nullptr);
    ~TUNIDataDriverEh();
    TUNIDataDriverEh(const TUNIDataDriverEh&) = delete;
    TUNIDataDriverEh& operator=(const TUNIDataDriverEh&) = delete;

    fb::Connection* Database = nullptr;
    TUNICommandEh SelectCommand{*this, TUNICommandType::SelectQuery};
    TUNICommandEh InsertCommand{*this, TUNICommandType::UpdateQuery};
    TUNICommandEh UpdateCommand{*this, TUNICommandType::UpdateQuery};
    TUNICommandEh DeleteCommand{*this, TUNICommandType::UpdateQuery};
    TUNICommandEh GetrecCommand{*this, TUNICommandType::SelectQuery};
    QString KeyFields;
    ds::Query* ProviderDataSet = nullptr;
    QStringList SpecParams;

    // The value of one of the SpecParams ("" when absent).
    QString SpecParam(const QString& name) const;
    // A new driver with copies of the five commands, the key fields and the SpecParams.
    std::unique_ptr<TUNIDataDriverEh> CreateDesignCopy() const;
    // Copies a design-time query's select text and its insert, update, delete and refresh statements.
    void AssignCommands(const ds::Query& query);

    // Binds the driver to one transaction: its tables are then saved into that one only. nullptr
    // (default): any transaction of Database; writes at once use a short one of the driver's own.
    void setTransaction(fb::Transaction* tr) { external_ = tr; }
    fb::Transaction& transaction() const;
    bool accepts(const fb::Transaction& tr) const
    {
        return external_ ? &tr == external_ : Database && &tr.connection() == Database;
    }

    // For TQZMemTableEh. The rows to load: an executed cursor over the provider query or the select;
    // a parameter named in `values` takes that value (a master row's keys).
    std::unique_ptr<fb::Statement> OpenCursor(const fb::Params& values = {});
    // Writes one row of `table` with the command of its kind, in tr. A value drawn for the generator
    // field and the values read back by the refresh command are stored into the row once the write
    // succeeded; a failed write leaves the row as it was.
    void WriteRecord(ds::Dataset& table, ds::detail::Record& row, ds::UpdateKind kind, fb::Transaction& tr);

protected:
    // Before an insert: the generator's next value into GENERATOR_FIELD when the row has none.
    virtual void DoServerSpecOperations(ds::Dataset& table, ds::UpdateKind kind, ds::detail::Record& row,
                                        fb::Transaction& tr);
    // After an insert or update: the row read back with the refresh command, when there is one.
    virtual void GetBackUpdatedValues(ds::Dataset& table, ds::UpdateKind kind, ds::detail::Record& row,
                                      fb::Transaction& tr);

private:
    fb::Connection& db() const;

    fb::Transaction* external_ = nullptr;
    mutable std::unique_ptr<fb::Transaction> own_;
    ds::RowWriter writer_;
};
