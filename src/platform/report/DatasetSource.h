#pragma once
// A dataset of the data layer (a query, a memory table) as a report data source, read in place:
// nothing is copied, the visible rows in their order are the source's rows, and money columns
// reach the report as exact decimals.
//
//   rp.setDataSource("rDS", rpt::datasetSource(qKetQua));
//
// A detail dataset that re-runs when its master moves (a query over a master source) is read
// with FollowCursor on the master's source: the engine moves the master dataset's cursor to each
// row it prints, so the detail holds that row's rows when its band runs.
#include <memory>

#include "platform/fb/Types.h"
#include "platform/report/DataSource.h"

namespace ds {
class Dataset;
}
namespace fb {
class Value;
}

namespace rpt {

class DatasetSource : public DataSource {
public:
    enum Option { Plain = 0, FollowCursor = 1 };
    explicit DatasetSource(ds::Dataset& dataset, int options = Plain);

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldLabel(int field) const override;
    FieldKind fieldKind(int field) const override;
    QVariant value(int row, int field) const override;
    Value cell(int row, int field) const override;
    void rowReached(int row) override;

    ds::Dataset& dataset() const { return ds_; }

private:
    ds::Dataset& ds_;
    int options_;
};

// How a database column reaches the report: its kind, its value (money exact), and the value as
// value() gives it (numbers as decimal text). Shared with the sources read straight from a cursor.
FieldKind fieldKindOf(fb::FieldType type);
Value reportValue(const fb::Value& v);
QVariant variantOf(const Value& v);

inline std::shared_ptr<DatasetSource> datasetSource(ds::Dataset& dataset, int options = DatasetSource::Plain)
{
    return std::make_shared<DatasetSource>(dataset, options);
}

}  // namespace rpt
