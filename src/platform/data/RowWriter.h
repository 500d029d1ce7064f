#pragma once
// ds::RowWriter: writes one row of a dataset with an SQL statement, the same way for every dataset
// that writes rows: a query with its insert, update, delete, lock and refresh statements, and a memory
// table through its data driver.
//
// Parameters: :NAME takes the row's value of the field NAME, :OLD_NAME the value the database holds
// for it (NULL on a new row), a name the caller supplies (`extra`) that value; any other name is an
// error rather than a silent NULL. An update or delete that touches no row fails with "Không tìm thấy
// bản ghi để ghi: ..." (another user changed or deleted it). Both pass the connection's error hook.
//
// Each statement is prepared once per text and stays prepared across the dataset's close and open;
// a new text prepares again, and so does a statement the connection released when it closed or that
// was prepared before DDL ran on the connection.
#include <QString>
#include <array>
#include <memory>

#include "platform/data/Dataset.h"

namespace fb {
class Connection;
class Params;
class Statement;
class Transaction;
}  // namespace fb

namespace ds {

enum class UpdateSql { Insert, Update, Delete, Lock, Refresh };

class RowWriter {
public:
    RowWriter();
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Whose values are bound as :OLD_: the database's (Current), or the row's own (AfterWrite: the
    // refresh after a write finds the row by what was just written).
    enum class Old { Current, AfterWrite };

    // The prepared statement of `kind` for `text` on tr's connection, set to run in tr.
    fb::Statement& statement(UpdateSql kind, const QString& text, fb::Transaction& tr);
    void bind(fb::Statement& st, const Dataset& ds, const detail::Record& row, Old old,
              const fb::Params* extra = nullptr) const;
    // Runs the insert, update or delete `text` for the row in tr; returns the rows it changed.
    long long write(UpdateKind kind, const QString& text, const Dataset& ds, const detail::Record& row,
                    fb::Transaction& tr, const fb::Params* extra = nullptr);
    // Reads the row again with the refresh `text` into its data fields; false when no row comes back.
    bool readBack(const QString& text, Dataset& ds, detail::Record& row, Old old, fb::Transaction& tr,
                  const fb::Params* extra = nullptr);
    // Drops every prepared statement.
    void release();

    // For writers that change a value of a row before writing it (a key drawn from a generator).
    static fb::Value value(const Dataset& ds, const detail::Record& row, int field);
    static void setValue(Dataset& ds, detail::Record& row, int field, const fb::Value& v);

private:
    std::array<std::unique_ptr<fb::Statement>, 5> statements_;
    std::array<long long, 5> ddlAt_{};  // the connection's DDL count when each was prepared
};

}  // namespace ds
