#pragma once
// The rows of one SELECT as a report data source, read once through the statement's forward-only
// cursor and kept packed, one block of bytes a row (the layout datasets use), with no dataset
// around them: no field objects, no row states, no edit buffers. For a book whose template needs
// nothing of its rows but to print them:
//
//   auto rows = std::make_shared<rpt::StatementSource>();
//   fb::Statement st(cnn, "SELECT SO_CT, NGAY_CT, ... FROM SOCAI2(...)", &tr);
//   ... st.setParam(...);
//   rows->read(st);
//   rp.setDataSource("rDS", rows);
//
// The engine reads rows by number (a group's rows are walked up to three times: to find where it
// ends, to add up its header's sums, to print it; a footer looks back), so every row stays at hand,
// but memory does not grow with the year: past rowsInMemory() rows the rest go, in blocks of rows,
// to a temporary file removed with the source, and come back through a cache of the blocks read
// last. Only the columns selected are kept; a cell reads back as the database sent it, money to
// the last digit. A file that cannot be written fails read() with PageFileError; one that cannot
// be read back fails the preparation of the report the same way.
//
// A book may also stream its rows: the statement runs at once, but its rows are fetched as the report
// reaches them, so the first page is laid out (and shown) while the rest are still coming. The source
// then holds the statement and its transaction until the last row is read.
#include <memory>
#include <vector>

#include "platform/data/RowBuffer.h"
#include "platform/report/DataSource.h"

namespace fb {
class Statement;
class Transaction;
}  // namespace fb

namespace rpt {

class StatementSource : public DataSource {
public:
    struct Column {
        QString name;
        fb::FieldType type = fb::FieldType::String;
    };

    StatementSource();
    ~StatementSource() override;

    // Executes the statement (prepared, its parameters set) and reads every row, replacing any
    // read before. On a failure no row is left.
    void read(fb::Statement& st);
    // Executes the statement (prepared in `tr`, its parameters set) and keeps it: rows are fetched as
    // hasRow() asks for them, every one left when rowCount() is asked or the reading ends complete.
    // After the last row the statement is closed and the transaction, if no one else holds it,
    // committed (it only reads). A failure to execute throws here; one while fetching ends the
    // reading, leaves no row and throws SourceError with the database's error as its cause.
    // `deferred`: the statement runs only when a row is first asked for (a figure the report prints
    // at its end need not hold up its first page).
    void stream(std::shared_ptr<fb::Transaction> tr, std::unique_ptr<fb::Statement> st,
                bool deferred = false);
    bool streaming() const { return st_ != nullptr; }
    void clear();

    int rowCount() const override;
    bool hasRow(int row) const override;
    void endReading(bool complete) override;
    int fieldCount() const override { return static_cast<int>(columns_.size()); }
    QString fieldName(int field) const override { return columns_[field].name; }
    FieldKind fieldKind(int field) const override;
    QVariant value(int row, int field) const override;
    Value cell(int row, int field) const override;

    const std::vector<Column>& columns() const { return columns_; }
    // A cell as the database sent it (NULL outside the rows).
    fb::Value dbValue(int row, int field) const;

    // Rows a source keeps in memory before the rest go to its file.
    static int rowsInMemory();
    static void setRowsInMemory(int rows);

private:
    struct Spool;
    const ds::detail::RowBuffer& row(int i) const;
    void begin(fb::Statement& st, bool execute);
    bool fetchRow(fb::Statement& st);  // false at the end, when every row read can be read back
    void readUpTo(int row);            // streaming: until `row` can be read or the rows end
    void endStream(bool commit);

    std::vector<Column> columns_;
    ds::detail::RowLayout layout_;
    std::vector<ds::detail::RowBuffer> rows_;  // the first rows; all of them when they are few
    ds::detail::RowBuilder builder_;           // reused from row to row
    std::unique_ptr<Spool> spool_;             // the others
    int count_ = 0;                            // rows fetched
    int readable_ = 0;  // rows that can be read back: those in memory and the file's complete blocks
    std::unique_ptr<fb::Statement> st_;  // streaming: the open statement, until its last row
    std::shared_ptr<fb::Transaction> tr_;
    bool unexecuted_ = false;  // deferred, not run yet
    // The cells of the row read last, each decoded once: a report reads a row's fields several times
    // (a memo, a condition, the page's and the book's sums).
    mutable int cachedRow_ = -1;
    mutable std::vector<Value> cached_;
    mutable std::vector<bool> decoded_;
};

}  // namespace rpt
