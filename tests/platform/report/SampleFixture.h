#pragma once
// The sample book (fixtures/SAMPLE.FR3) over generated data: 60 accounts in three groups, their
// vouchers, voucher lines and notes, and a cross-tab table; copied with its pictures into a
// temporary templates folder.
#include <QTemporaryDir>
#include <memory>

#include "platform/report/Report.h"

struct SampleData {
    std::shared_ptr<rpt::TableSource> accounts, vouchers, lines, notes, cross, crossTotals;
    // Money sums computed here, as decimal text, of the accounts that print.
    QString total;
    QStringList groupTotals;
};

SampleData makeSampleData();

class SampleFolder {
public:
    SampleFolder();  // copies the template, writes logo.png and photo.jpg, sets the templates folder
    ~SampleFolder();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Loads "sample.fr3" from the folder, registers the data sources, fills variables and memos
// the way a report form does.
void setUpSample(rpt::Report& r, const SampleData& d);
