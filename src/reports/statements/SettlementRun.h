#pragma once
// TSettlementForm: what every settlement report does the same way. The period frame (TFTG21) and
// the code-filter frame (TFMS21) above one or two title lines; "&Chấp nhận" checks the period,
// describes the filters (lDoiTuong), loads the template with its titles (the form's SETTIEUDE),
// reads the report's queries in one transaction of their own (a failing procedure rolls back with
// one message and leaves the boxes as they were), and shows the preview, or "Không có số liệu cho
// báo cáo" when the first query has no rows.
#include <QString>
#include <functional>
#include <initializer_list>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

class TSettlementForm : public TBASERPForm {
    Q_OBJECT
public:
    // withTitle2: the second title line is offered (the dispatcher fills it from RTITLE2).
    explicit TSettlementForm(QWidget* parent = nullptr, bool withTitle2 = true);

    TFTG2* TFTG21;
    TFMS* TFMS21;
    QLabel* lbTitle1;
    QLineEdit* txtTitle1;
    QLabel* lbTitle2 = nullptr;
    QLineEdit* txtTitle2 = nullptr;
    QString lDoiTuong;

    // Leaving an empty account box keeps the focus there without a word; else the frame's check.
    bool TFMS21txtTkExit();

    // PMA_DV2 NULL, PMA_CLK, PMA_DV, PMA_CTMT, PMA_NV, PMA_SO1, PMA_SO2 from the boxes (blank: NULL).
    void setFilterParams(ds::Query& q) const;
    // PNAM, PNGAY1, PNGAY2 and the filters.
    void setRunParams(ds::Query& q) const;
    // The filter lines joined by CR; withDetail1 false leaves out the first detail.
    QString filterText(bool withDetail1 = true) const;
    // The first title line upper-cased, the second (when not blank) upper-cased on a line of its own.
    QString titleText() const;

    // Memo `memo` and its copies memo1 .. memo<copies-1>, each when the template has it.
    void putCopies(const QString& memo, const QString& text, int copies);
    // txtTITLE, txtTHOIGIAN, txtDOITUONG and their copies.
    void fillHeading(int copies);
    // The signatures (NLB, KTT, TEN_KTT, TTDV, TEN_TTDV from the year's parameters, TEN_NLB as given)
    // and their copies.
    void fillSignatures(int copies, const QString& tenNlb);

    // The run: period, lDoiTuong := describe(), template and titles, data, preview. `data` is read in
    // this order; `afterOpen` runs on the open data before the preview (pages, memos that need it).
    // Without rows in `rows` the run ends with `emptyMessage` (default "Không có số liệu cho báo cáo").
    bool runSettlement(std::initializer_list<ds::Query*> data, ds::Query* rows,
                       const std::function<QString()>& describe, const std::function<void()>& afterOpen = {},
                       const QString& emptyMessage = {});

protected:
    void showEvent(QShowEvent* e) override;
    // A read-only query owned by the form.
    void own(ds::Query& q, const char* name);
};
