#pragma once
// Some rows of a report source, in their order, as a source of their own: the two parts of the
// trial balance read one result without running it twice.
#include <memory>
#include <vector>

#include "platform/report/DataSource.h"

namespace ds {
class Dataset;
}
namespace rpt {
class Report;
}

namespace statements {

class RowsSource : public rpt::DataSource {
public:
    RowsSource(std::shared_ptr<rpt::DataSource> base, std::vector<int> rows)
        : base_(std::move(base)), rows_(std::move(rows))
    {
    }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int fieldCount() const override { return base_->fieldCount(); }
    QString fieldName(int field) const override { return base_->fieldName(field); }
    QString fieldLabel(int field) const override { return base_->fieldLabel(field); }
    rpt::FieldKind fieldKind(int field) const override { return base_->fieldKind(field); }
    QVariant value(int row, int field) const override { return base_->value(rows_[row], field); }
    rpt::Value cell(int row, int field) const override { return base_->cell(rows_[row], field); }
    int fieldIndex(const QString& name) const override { return base_->fieldIndex(name); }

private:
    std::shared_ptr<rpt::DataSource> base_;
    std::vector<int> rows_;
};

// Registers the rows of a trial-balance result on the report: "rDS" those on the balance sheet,
// "rDS2" the off-balance ones (TRONG_BANG 2).
void setPartSources(rpt::Report& rp, ds::Dataset& result);

}  // namespace statements
