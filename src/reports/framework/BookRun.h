#pragma once
// What every book form does the same way: the period and filter boxes become the procedure's
// parameters (a blank box NULL, any other as typed), the title memos are filled by name, the
// filters are described for the heading, and a book without an account refuses to run.
#include <QString>
#include <initializer_list>

#include "platform/data/Query.h"

class QComboBox;
class QLineEdit;
class TFMS;
class TFTG2;
namespace rpt {
class Report;
}

namespace books {

// PNAM (the working year), PNGAY1 and PNGAY2 (the frame's checked period).
void setPeriod(ds::Query& q, const TFTG2& f);
// The filter parameters of the code boxes: PMA_CLK, PMA_DV, PMA_CTMT, PMA_NV and, withDetails,
// PMA_SO1..3 and PMA_TTE; PMA_DV2 is always NULL. The account is the caller's.
void setFilters(ds::Query& q, const TFMS& f, bool withDetails);

enum class Description {
    A,  // "Tài khoản: ..." first, then the filled filters
    B,  // the filled filters only, up to the second detail (no third detail, no currency)
    C,  // the filled filters only, all three details (no account, no currency)
};
// The filter lines joined by CR. fundingOnly stops after the funding-source line (no details, no
// currency).
QString describeFilters(const TFMS& f, Description variant, bool fundingOnly = false);

// txtTITLE (upper-cased), txtTHOIGIAN and txtDOITUONG of the loaded template; missing memos skipped.
void fillTitles(rpt::Report& rp, const QString& title, const QString& period, const QString& doiTuong);

// The book kinds the dispatcher opened the data module's qDmMauBc with: one item per row, shown as
// name and code, holding {MA_BC, TEN_BC, TK}.
void fillBookKinds(QComboBox* box);

// A blank account box: message (caption "Chú ý"), focus on the box, true.
bool accountMissing(QLineEdit* box, const QString& message = QStringLiteral("Chưa chọn tài khoản"));

// The order of a day's entries for an account: 1 debit entries first, 2 credit entries first.
int orderOf(const QString& account, const QString& side);

// Of a book's entry columns, those the loaded template reads from rDS, in the order given, each
// followed by ", ": every column more costs each of a year's entries.
QString printedColumns(const rpt::Report& rp, std::initializer_list<const char*> columns);

}  // namespace books
