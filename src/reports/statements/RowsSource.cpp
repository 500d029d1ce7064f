/*
 * Splits one trial-balance result into two report sources by row number, without copying the data.
 */
#include "reports/statements/RowsSource.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"

namespace statements {

void setPartSources(rpt::Report& rp, ds::Dataset& result)
{
    auto all = rpt::datasetSource(result);
    std::vector<int> on, off;
    const int tb = result.field(QStringLiteral("TRONG_BANG")).index();
    // Anything other than 2 goes to the first part. The row numbers are fixed here, so the result
    // must stay unchanged while the report reads it.
    for (int r = 0; r < result.recordCount(); ++r)
        (result.valueAt(r, tb).toInt64() == 2 ? off : on).push_back(r);
    rp.setDataSource(QStringLiteral("rDS"), std::make_shared<RowsSource>(all, std::move(on)));
    rp.setDataSource(QStringLiteral("rDS2"), std::make_shared<RowsSource>(all, std::move(off)));
}

}  // namespace statements
