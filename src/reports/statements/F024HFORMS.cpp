/*
 * Runs two cross-table reports whose columns depend on the data. TF024H1FORM only describes its
 * run and leaves the work to runIndicators. TF024H2FORM does it here: it calls PF024H2, reads the
 * report lines, the columns and the column totals from TMPF024H2, lays out the table, fills it and
 * shows it. Both hide the account and sub-ledger choices of the filter panel and put the focus on
 * the quarter box when shown.
 */
#include "reports/statements/F024HFORMS.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>

#include "data/VukDMDFORM.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

// Hiding a box does not clear it, so its text could still be read. TF024H2FORM binds null for the
// account lists and sub-ledgers instead of relying on the boxes being empty.
void hideAccountChoices(TFMS2& f)
{
    for (QWidget* w : std::initializer_list<QWidget*>{f.lbTk, f.txtTk, f.txtTen_Tk, f.opgBCTHEO, f.txtTen_Rg1,
                                                      f.txtTen_Rg2, f.txtTen_Rg3, f.txtMa_So1, f.txtMa_So2,
                                                      f.txtMa_So3, f.txtTen_So1, f.txtTen_So2, f.txtTen_So3})
        w->hide();
}

// ---- TF024H1FORM ---------------------------------------------------------------------------

TF024H1FORM::TF024H1FORM(QWidget* parent) : TIndicatorCrossForm(parent)
{
    setObjectName(QStringLiteral("F024H1FORM"));
    hideAccountChoices(*TFMS21);
    TFMS21->lbMa_Clk->setText(QStringLiteral("C/L/K"));
}

void TF024H1FORM::showEvent(QShowEvent* e)
{
    TIndicatorCrossForm::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (!e->spontaneous()) FormShow();
}

void TF024H1FORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

bool TF024H1FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    // The fields are filled by position, so a field added to Run or moved within it shifts the
    // values here.
    Run run{"PF024H1",
            "TMPCHITIEU_DT",
            5,
            QStringLiteral("27"),
            false,
            QStringLiteral("F024H11.FR3"),
            QStringLiteral("F024H11.FR3"),
            3,
            3};
    return runIndicators(run);
}

// ---- TF024H2FORM ---------------------------------------------------------------------------

TF024H2FORM::TF024H2FORM(QWidget* parent)
    : TStatementForm(parent),
      qKetQua(VukDMDFORM->Cnn),
      qChiTieu(VukDMDFORM->Cnn),
      qDtps(VukDMDFORM->Cnn),
      qTongPs(VukDMDFORM->Cnn)
{
    setObjectName(QStringLiteral("F024H2FORM"));
    for (auto [q, name] : {std::pair{&qKetQua, "qKetQua"}, std::pair{&qChiTieu, "qChiTieu"},
                           std::pair{&qDtps, "qDtps"}, std::pair{&qTongPs, "qTongPs"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    mTongPs.setObjectName(QStringLiteral("mTongPs"));
    qKetQua.setSql(QStringLiteral(
        "SELECT MA_DONG, TEN_DONG AS TEN_CT, MA_COT AS MA_DT, TEN_RG, TIEN FROM PF024H2(:PNAM, :PNGAY1, "
        ":PNGAY2, "
        ":PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2) "
        "ORDER BY MA_DONG"));
    // Gives one table row per line code and name. The cells are later placed by MA_DONG alone, so
    // a code must not occur with two names.
    qChiTieu.setSql(
        QStringLiteral("SELECT MA_DONG, TEN_DONG AS TEN_CT, SUM(TIEN) AS TIEN FROM TMPF024H2 "
                       "GROUP BY MA_DONG, TEN_DONG ORDER BY MA_DONG, TEN_DONG"));
    qDtps.setSql(
        QStringLiteral("SELECT MA_COT AS MA_DT, TEN_RG, COUNT(*) AS SOLAN FROM TMPF024H2 "
                       "WHERE MA_COT IS NOT NULL GROUP BY MA_COT, TEN_RG ORDER BY MA_COT, TEN_RG"));
    // Amounts without a column form a group with a null MA_DT here, while qDtps filters them out
    // and so makes no column for them.
    qTongPs.setSql(
        QStringLiteral("SELECT MA_COT AS MA_DT, SUM(TIEN) AS TIEN FROM TMPF024H2 GROUP BY MA_COT"));
    TFMS21 = new TFMS2;
    layOut(TFMS21);
    hideAccountChoices(*TFMS21);
}

void TF024H2FORM::showEvent(QShowEvent* e)
{
    TStatementForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF024H2FORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

bool TF024H2FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, false);
    // These four are in the statement but have no visible box on this form, so they are passed as
    // null.
    for (const char* p : {"PLISTTK", "PLENLISTTK", "PMA_SO1", "PMA_SO2"})
        qKetQua.setParam(QLatin1String(p), fb::Value());
    // qKetQua stands first because it makes the procedure call; the three others read TMPF024H2.
    if (!openReportData({&qKetQua, &qChiTieu, &qDtps, &qTongPs})) return false;
    // Leaves before the table is built when the result has no amounts, and the run counts as not
    // done.
    if (!statements::hasAmounts(qKetQua, {QStringLiteral("TIEN")})) {
        statements::noData();
        return false;
    }
    QStringList keys, titles;
    statements::columnsOf(qDtps, QStringLiteral("MA_DT"), QStringLiteral("TEN_RG"), keys, titles);
    // Comes before the totals and the cells, which go into the columns defined here from the codes
    // found in this run.
    tab.define(qChiTieu, keys, titles);
    // Per column its total; TIEN the sum of every row's, amounts without a column included, so the
    // total row adds up like the rows.
    tab.addTotals(mTongPs, qTongPs, QStringLiteral("MA_DT"));
    fb::Decimal all;
    // With 100 in one column and 20 in none, that column's total is 100 and TIEN is 120. A line
    // whose sum is null is passed over.
    const int tien = qChiTieu.field(QStringLiteral("TIEN")).index();
    for (int r = 0; r < qChiTieu.recordCount(); ++r)
        if (const fb::Value& v = qChiTieu.valueAt(r, tien); !v.isNull()) all += v.toDecimal();
    books::CrossTab::setFixed(mTongPs, QStringLiteral("TIEN"), all);
    tab.fill(qChiTieu, qKetQua, {QStringLiteral("MA_DONG")}, QStringLiteral("MA_DT"));
    auto data = rpt::datasetSource(mKetQua);
    auto tps = rpt::datasetSource(mTongPs);
    rp.setDataSource(QStringLiteral("rDS"), data);
    rp.setDataSource(QStringLiteral("rpDSTPS"), tps);
    // Takes raw pointers, so data and tps must stay alive until the call returns.
    SHOWCROSSRP(QStringLiteral("F024H21.FR3"), QStringLiteral("F024H21.FR3"), 3, 3, 3, data.get(), tps.get(),
                nullptr, nullptr, nullptr, QStringLiteral("RH"), QStringLiteral("RDATA"),
                QStringLiteral("RTPS"), QStringLiteral("RTLK"), QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}
