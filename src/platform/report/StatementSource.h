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
// The engine reads rows by number (a group header looks ahead, a footer back), so every row is
// kept; only the columns selected are, and money stays exact.
#include <memory>
#include <vector>

#include "platform/data/RowBuffer.h"
#include "platform/report/DataSource.h"

namespace fb {
class Statement;
}

namespace rpt {

class StatementSource : public DataSource {
public:
    struct Column {
        QString name;
        fb::FieldType type = fb::FieldType::String;
    };

    // Executes the statement (prepared, its parameters set) and reads every row, replacing any
    // read before.
    void read(fb::Statement& st);
    void clear();

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int fieldCount() const override { return static_cast<int>(columns_.size()); }
    QString fieldName(int field) const override { return columns_[field].name; }
    FieldKind fieldKind(int field) const override;
    QVariant value(int row, int field) const override;
    Value cell(int row, int field) const override;

    const std::vector<Column>& columns() const { return columns_; }
    // A cell as the database sent it (NULL outside the rows).
    fb::Value dbValue(int row, int field) const;

private:
    std::vector<Column> columns_;
    ds::detail::RowLayout layout_;
    std::vector<ds::detail::RowBuffer> rows_;
};

}  // namespace rpt
