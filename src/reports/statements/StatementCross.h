#pragma once
// What the statement cross-tabs (B03, F02-4H) share: the form's boxes (period, filters, two title
// lines), the report heading, the columns of a result and the check of the activity group.
//
// Columns are keyed by the code alone and titled by its first short name, so a code stored under two
// short names makes one column (none prints empty); cells are added by hash (books::CrossTab).
#include <QString>
#include <QStringList>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/CrossTab.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFMS2;
class TFTG2;

namespace statements {

// The keys of a column query (codeField, non-NULL) in its order and the title of each: its first
// titleField, the code itself when that is blank.
void columnsOf(const ds::Dataset& q, const QString& codeField, const QString& titleField, QStringList& keys,
               QStringList& titles);

// The activity group of the system parameter NHOM_HDSN against the frame's "Báo cáo theo" choice. On
// a mismatch (or a parameter naming no group) shows the message and returns false.
bool activityGroupChecked(TFMS2& f);

// No line declared for the report code: "Chưa khai báo các chỉ tiêu của báo cáo " + code, and where
// a unit declares them (the regime publishes no lines for some reports, so they ship without any).
QString noLinesText(const QString& maBc);
void noLinesDeclared(const QString& maBc);
// No amount at all: "Không có số liệu cho báo cáo".
void noData();
// True when some row of q has a non-zero amount in one of the fields.
bool hasAmounts(const ds::Dataset& q, const QStringList& fields);

}  // namespace statements

// The boxes and heading of a statement form: the period frame, a filter frame and the two title lines.
class TStatementForm : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
public:
    TFTG2* TFTG21 = nullptr;
    QLineEdit* txtTitle1 = nullptr;
    QLineEdit* txtTitle2 = nullptr;
    QString lMA_Bc, lDoiTuong;

    // txtTITLE (title 1, and title 2 on a line of its own when given), txtTHOIGIAN, txtDOITUONG.
    void SETTIEUDE() override;
    void ShowRp() override { showReport(); }

protected:
    explicit TStatementForm(QWidget* parent);
    // Lays out the period frame, the filter frame and the title lines.
    void layOut(TFMS* frame);
    // The filter text of the heading; the statements without sub-ledger lines override nothing.
    virtual QString describe() const;
    TFMS* filters_ = nullptr;
};

// The indicator cross-tabs (B03, F02-4H part I): a procedure fills a work table with one row per line
// and code; the lines become the rows (7 fixed fields), the codes the columns.
class TIndicatorCrossForm : public TStatementForm {
    Q_OBJECT
public:
    TFMS2* TFMS21;
    ds::Query qKetQua, qChiTieu, qDtps, qMau;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;

protected:
    struct Run {
        const char* procedure;  // PB03 or PF024H1
        const char* workTable;  // the table it fills
        int ploai;
        QString sttNh;
        bool skipHeading;  // the lines "00" are left out
        QString tmp1, tmp2;
        int numCol1, numCol2;
    };
    explicit TIndicatorCrossForm(QWidget* parent);
    // Reads and shows; false when nothing was shown (the reason has been given).
    bool runIndicators(const Run& run);
};
