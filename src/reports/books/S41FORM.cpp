/*
 * Runs two budget books, one on estimates and one on funding sources, from a shared form holding
 * the book kind, period, filters and title. Picking a kind sets its code, title and account. A run
 * closes the old results, passes prepareRun, binds the procedure through setParams, then opens the
 * procedure ahead of the queries that read its work tables, and shows the report only if that
 * succeeds. The order matters: setParams reads the frames as they stand at that moment, and the
 * read-back queries depend on what the procedure left in the tables.
 */
#include "reports/books/S41FORM.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>

#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// Gives back only RCOUNT; the printed rows come from TMPS41P1 and TMPS41P2 through the queries
// below.
const char* kPs41 =
    "SELECT RCOUNT FROM PS41(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, "
    ":PMA_DV, "
    ":PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2)";
const char* kPsotdnguonkp =
    "SELECT RCOUNT FROM PSOTDNGUONKP(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, :PLISTCOT, :PMA_DV2, "
    ":PMA_CLK, "
    ":PMA_CTMT, :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2, :PMUC, :PLAYTC)";

// ---- the estimate book ----
const char* kTongLdtP1 =
    "SELECT LOAI_DT, CAST(CASE LOAI_DT WHEN '0' THEN '1. Dự toán năm trước còn lại chuyển sang' "
    "WHEN '1' THEN '2. Dự toán giao đầu năm' WHEN '2' THEN '3. Dự toán bổ sung, điều chỉnh' "
    "ELSE '4. Dự toán bị hủy' END AS VARCHAR(40)) AS NOI_DUNG, SUM(TONG) AS TONG, SUM(QUI1) AS QUI1, "
    "SUM(QUI2) AS QUI2, SUM(QUI3) AS QUI3, SUM(QUI4) AS QUI4 FROM TMPS41P1 GROUP BY 1, 2 ORDER BY 1";
// Rows of TMPS41P1 may lack KHOAN or MUC, and the three queries on it differ in what they keep. A
// row of 100 with KHOAN but no MUC counts in the totals per LOAI_DT and here, yet is not listed by
// kS41P1.
const char* kTongLkP1 =
    "SELECT LOAI_DT, KHOAN, SUM(TONG) AS TONG, SUM(QUI1) AS QUI1, SUM(QUI2) AS QUI2, SUM(QUI3) AS QUI3, "
    "SUM(QUI4) AS QUI4 FROM TMPS41P1 WHERE KHOAN IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2";
const char* kS41P1 =
    "SELECT LOAI_DT, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, TIET, NOI_DUNG, TONG, QUI1, QUI2, QUI3, QUI4 "
    "FROM TMPS41P1 WHERE MUC IS NOT NULL ORDER BY LOAI_DT, KHOAN, MUC, TIEU_MUC";
// Section 2 per khoản (and per mục): the estimates beside the drawings; what is left of the estimate
// is exact (a restored drawing gives back what it took).
const char* kP2Union =
    "(SELECT KHOAN, MUC, TONG, CAST(0 AS NUMERIC(18,4)) AS COT01, CAST(0 AS NUMERIC(18,4)) AS COT02, "
    "CAST(0 AS NUMERIC(18,4)) AS COT03, CAST(0 AS NUMERIC(18,4)) AS COT04, CAST(0 AS NUMERIC(18,4)) AS "
    "COT05, "
    "CAST(0 AS NUMERIC(18,4)) AS COT06, CAST(0 AS NUMERIC(18,4)) AS COT07, CAST(0 AS NUMERIC(18,4)) AS "
    "COT08, "
    "CAST(0 AS NUMERIC(18,4)) AS COT09, CAST(0 AS NUMERIC(18,4)) AS COT10, CAST(0 AS NUMERIC(18,4)) AS "
    "COT11, "
    "CAST(0 AS NUMERIC(18,4)) AS COT12 FROM TMPS41P1 WHERE %1 IS NOT NULL "
    "UNION ALL SELECT KHOAN, MUC, 0, COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10, "
    "COT11, "
    "COT12 FROM TMPS41P2) X";
// The union puts estimates in TONG with zero columns and drawings in the columns with zero TONG,
// so one SUM per group cannot multiply either side as a join would. DT_CON for an estimate of
// 1000, COT02 of 300 and COT10 of 50 is 1000 - 300 + 50 = 750.
const char* kP2Sums =
    "SUM(X.TONG) AS TONG, SUM(X.COT01) AS COT01, SUM(X.COT02) AS COT02, SUM(X.COT03) AS COT03, "
    "SUM(X.COT04) AS COT04, SUM(X.COT05) AS COT05, SUM(X.COT06) AS COT06, SUM(X.COT07) AS COT07, "
    "SUM(X.COT08) AS COT08, SUM(X.COT09) AS COT09, SUM(X.COT10) AS COT10, SUM(X.COT11) AS COT11, "
    "SUM(X.COT12) AS COT12, SUM(X.TONG) - SUM(X.COT02) + SUM(X.COT10) AS DT_CON";
// Lists only rows booked from the first day of the period, while the sums above take every row of
// TMPS41P2, so earlier rows count in the totals without being listed. NGAY_THANG pads both parts:
// 5 March gives 05/03.
const char* kS41P2 =
    "SELECT P.*, LPAD(EXTRACT(DAY FROM P.NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM P.NGAY_CT), 2, "
    "'0') "
    "AS NGAY_THANG FROM TMPS41P2 P WHERE P.NGAY_HT >= :pngay1 ORDER BY P.TIEU_MUC, P.NGAY_CT, P.SO_CT";

// ---- the funding-source book ----
const char* kSoDu =
    "SELECT KHOAN, MUC, SUM(COT01) AS COT01, SUM(COT03) AS COT03, SUM(COT04) AS COT04, SUM(COT07) AS COT07, "
    "SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
    "SUM(COT01) + SUM(COT03) - SUM(COT07) - SUM(COT09) AS COT11 FROM TMPSOTDNGUONKPT GROUP BY KHOAN, MUC "
    "ORDER BY KHOAN, MUC";
// The last sort key settles ties within a voucher and TIEU_MUC: rows with COT03 come first, then
// COT07, then the rest. A row with COT03 = 0 and COT07 = 50 gets 2.
const char* kKetQua =
    "SELECT STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, COT03, "
    "COT07, "
    "COT09 FROM TMPSOTDNGUONKPCT ORDER BY KHOAN, MUC, NGAY_HT, NGAY_CT, SO_CT, TIEU_MUC, "
    "IIF(COT03 <> 0, 1, IIF(COT07 <> 0, 2, 3))";

// The frame whose account box the form checks first.
class TBudgetFMS : public TFMS {
public:
    std::function<bool()> onTkExit;
    // With no hook set, the frame's own check runs unchanged.
    bool txtTkExit() override { return onTkExit ? onTkExit() : TFMS::txtTkExit(); }
    // The qualified call skips the override. Calling txtTkExit() plainly would go back through
    // onTkExit to TFMS21txtTkExit and recurse without end.
    bool frameTkExit() { return TFMS::txtTkExit(); }
};

}  // namespace

// ---- TBudgetBookForm -----------------------------------------------------------------------

TBudgetBookForm::TBudgetBookForm(QWidget* parent) : TBASERPForm(parent), pKetQua(VukDMDFORM->Cnn)
{
    query(pKetQua, "pKetQua");
    auto* lay = new QVBoxLayout(clientArea());
    auto* top = new QGridLayout;
    lbSo = new QLabel(QStringLiteral("Loại kinh phí"), clientArea());
    cboSo = new QComboBox(clientArea());
    cboSo->setObjectName(QStringLiteral("cboSo"));
    cboSo->installEventFilter(this);
    top->addWidget(lbSo, 0, 0);
    top->addWidget(cboSo, 0, 1);
    lay->addLayout(top);
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    auto* frame = new TBudgetFMS;
    frame->setParent(clientArea());
    frame->onTkExit = [this] { return TFMS21txtTkExit(); };
    TFMS21 = frame;
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    // Neither book takes the third detail or a currency.
    TFMS21->txtMa_So3->setFocusPolicy(Qt::NoFocus);
    TFMS21->txtMa_Tte->setFocusPolicy(Qt::NoFocus);
    auto* row = new QGridLayout;
    lbTitle1 = new QLabel(QStringLiteral("Tiêu đề báo cáo"), clientArea());
    txtTitle1 = new QLineEdit(clientArea());
    txtTitle1->setObjectName(QStringLiteral("txtTitle1"));
    row->addWidget(lbTitle1, 0, 0);
    row->addWidget(txtTitle1, 0, 1);
    lay->addLayout(row);
    connect(cboSo, &QComboBox::currentIndexChanged, this, [this] { cboSoPropertiesChange(); });
}

// Each query of both books passes through here once, from a constructor, before its SQL is set.
ds::Query& TBudgetBookForm::query(ds::Query& q, const char* name)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setReadOnly(true);
    ownDataset(&q);
    return q;
}

void TBudgetBookForm::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // skipping them keeps the user's chosen kind. A show made by the program does refill the list
    // and go back to the first kind.
    if (!e->spontaneous()) FormShow();
}

// Only watches the focus of cboSo; the event still goes on to the base class, so the combo box
// behaves as usual.
bool TBudgetBookForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboSo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        cboSoFocusChanged();
    return TBASERPForm::eventFilter(watched, event);
}

void TBudgetBookForm::FormShow()
{
    {
        // Filling the list and setting the index would each fire currentIndexChanged. The blocker
        // holds that back until the closing brace, and the handler is then called once by hand.
        const QSignalBlocker block(cboSo);
        books::fillBookKinds(cboSo);
        if (cboSo->count() > 0) cboSo->setCurrentIndex(0);
    }
    cboSoPropertiesChange();
    cboSo->setFocus();
}

// Each item carries a list: code, title, account. An empty combo box yields a list shorter than
// three and changes nothing. Getting the same code again also returns early, so a title or account
// the user has edited survives; a new code overwrites both.
void TBudgetBookForm::cboSoPropertiesChange()
{
    const QStringList row = cboSo->currentData().toStringList();
    if (row.size() < 3 || row[0] == lMA_Bc) return;
    lMA_Bc = row[0];
    txtTitle1->setText(row[1]);
    TFMS21->txtTk->setText(row[2].trimmed());
    TFMS21->refreshObject();
}

// An empty or blank account puts the focus back in the box and refuses the exit; otherwise the
// frame's own check decides.
bool TBudgetBookForm::TFMS21txtTkExit()
{
    if (TFMS21->txtTk->text().trimmed().isEmpty()) {
        TFMS21->txtTk->setFocus();
        return false;
    }
    // The cast holds because the constructor puts a TBudgetFMS in TFMS21; another frame type there
    // would make this undefined behaviour.
    return static_cast<TBudgetFMS*>(TFMS21)->frameTkExit();
}

void TBudgetBookForm::SETTIEUDE()
{
    // Must come before fillTitles, which is given this description.
    lDoiTuong = books::describeFilters(*TFMS21, books::Description::B);
    books::fillTitles(rp, txtTitle1->text(), TFTG21->lTieuDe2, lDoiTuong);
    // The unit's budget codes beside the form number.
    for (const auto& [variable, key] : {std::pair{"MSNS", "MSDVSDNS"}, std::pair{"MCHUONG", "MCHUONG_BC"}}) {
        // Declared inside the loop so that the second key starts from an empty string and cannot
        // inherit the first one's value.
        QString v;
        VukDMDFORM->GetSysvar(QLatin1String(key), v);
        rp.setVariable(QLatin1String(variable), v.trimmed());
    }
}

// Checks the period first, then runs the base step. The base method is named explicitly because
// the books override cmdChap_NhanClick and call this from it; a virtual call would loop.
bool TBudgetBookForm::prepareRun()
{
    if (!TFTG21->CheckNgay()) return false;
    return TBASERPForm::cmdChap_NhanClick();
}

void TBudgetBookForm::setParams(const char* sql)
{
    // The SQL goes in first, since the loop at the end searches its text for parameter names. The
    // estimate book thus gets nulls for PLISTTK and PLENLISTTK only, the funding book for all
    // five.
    pKetQua.setSql(QString::fromUtf8(sql));
    books::setPeriod(pKetQua, *TFTG21);
    books::setFilters(pKetQua, *TFMS21, false);
    pKetQua.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(VukDMDFORM->M_LOAI_DV)));
    pKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    pKetQua.setParam(QStringLiteral("PMA_SO1"), TFMS::code(TFMS21->txtMa_So1));
    pKetQua.setParam(QStringLiteral("PMA_SO2"), TFMS::code(TFMS21->txtMa_So2));
    // What neither book passes (the funding book's procedure has three more of them).
    for (const char* p : {"PLISTCOT", "PLISTTK", "PLENLISTTK", "PMUC", "PLAYTC"})
        if (pKetQua.sql().contains(QLatin1Char(':') + QLatin1String(p)))
            pKetQua.setParam(QLatin1String(p), fb::Value());
}

// ---- TS41FORM ------------------------------------------------------------------------------

TS41FORM::TS41FORM(QWidget* parent)
    : TBudgetBookForm(parent),
      qTongLDTP1(VukDMDFORM->Cnn),
      qTONGLKP1(VukDMDFORM->Cnn),
      qS41P1(VukDMDFORM->Cnn),
      qTongLkP2(VukDMDFORM->Cnn),
      qTONGMUCP2(VukDMDFORM->Cnn),
      qS41P2(VukDMDFORM->Cnn)
{
    query(qTongLDTP1, "qTongLDTP1");
    query(qTONGLKP1, "qTONGLKP1");
    query(qS41P1, "qS41P1");
    query(qTongLkP2, "qTongLkP2");
    query(qTONGMUCP2, "qTONGMUCP2");
    query(qS41P2, "qS41P2");
    // Needs TFMS21, which the base constructor has already built.
    FormCreate();
}

void TS41FORM::FormCreate()
{
    // Only the estimate accounts, in either spelling.
    const QString only = QStringLiteral(
        "(SUBSTRING(MA_HIEU FROM 1 FOR 4) IN ('N008', 'N009') OR SUBSTRING(MA_HIEU FROM 1 FOR 3) IN ('008', "
        "'009'))");
    // The same condition goes on the dataset and on the lookup, so keep the two alike. Codes such
    // as 0081 and N0081 pass, 4612 does not.
    TFMS21->qLuTk.setFilterSql(only);
    TFMS21->LuTk->LUFilterSql = only;
}

bool TS41FORM::cmdChap_NhanClick()
{
    // Done before the checks, so a refused run leaves no rows of the previous one open.
    for (ds::Query* q : {&pKetQua, &qTongLDTP1, &qTONGLKP1, &qS41P1, &qTongLkP2, &qTONGMUCP2, &qS41P2})
        q->close();
    if (!prepareRun()) return false;
    setParams(kPs41);
    // This text holds Vietnamese labels and needs fromUtf8; fromLatin1 would garble them. The
    // other constants are plain ASCII.
    qTongLDTP1.setSql(QString::fromUtf8(kTongLdtP1));
    qTONGLKP1.setSql(QString::fromLatin1(kTongLkP1));
    qS41P1.setSql(QString::fromLatin1(kS41P1));
    // The inner arg fills the union's own %1 with the column that must not be null. With KHOAN,
    // estimates given without a MUC still count.
    qTongLkP2.setSql(
        QStringLiteral("SELECT X.KHOAN, %1 FROM %2 GROUP BY X.KHOAN ORDER BY X.KHOAN")
            .arg(QLatin1String(kP2Sums), QString::fromLatin1(kP2Union).arg(QLatin1String("KHOAN"))));
    // Here estimates without a MUC drop out, so these groups need not add up to the KHOAN totals.
    // HAVING sums absolute values: +100 and -100 cancel in the total but the group still prints. A
    // MUC with no name in DM gets a null NOI_DUNG.
    qTONGMUCP2.setSql(
        QStringLiteral(
            "SELECT X.KHOAN, X.MUC, CAST((SELECT TEN_HIEU FROM DM WHERE NAM = :PNAM AND STT_NH = '11' "
            "AND MA_HIEU = X.MUC) AS VARCHAR(360)) AS NOI_DUNG, %1 FROM %2 GROUP BY X.KHOAN, X.MUC "
            "HAVING SUM(ABS(X.TONG) + ABS(X.COT01) + ABS(X.COT02) + ABS(X.COT03) + ABS(X.COT04) + "
            "ABS(X.COT05) + ABS(X.COT06) + ABS(X.COT07) + ABS(X.COT08) + ABS(X.COT09) + ABS(X.COT10) + "
            "ABS(X.COT11) + ABS(X.COT12)) > 0 ORDER BY X.KHOAN, X.MUC")
            .arg(QLatin1String(kP2Sums), QString::fromLatin1(kP2Union).arg(QLatin1String("MUC"))));
    // setParams binds pKetQua only, so the year for the name lookup is set here.
    qTONGMUCP2.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qS41P2.setSql(QString::fromLatin1(kS41P2));
    qS41P2.setParam(QStringLiteral("pngay1"), fb::Value(TFTG21->lNgay1.date()));
    // The procedure leads the list because the others read its tables; on failure no data source
    // is set and no report is shown.
    if (!openReportData({&pKetQua, &qTongLDTP1, &qTONGLKP1, &qTongLkP2, &qTONGMUCP2, &qS41P1, &qS41P2}))
        return false;
    rp.setDataSource(QStringLiteral("TONGLDTP1"), rpt::datasetSource(qTongLDTP1));
    rp.setDataSource(QStringLiteral("TONGLKP1"), rpt::datasetSource(qTONGLKP1));
    rp.setDataSource(QStringLiteral("S41P1"), rpt::datasetSource(qS41P1));
    rp.setDataSource(QStringLiteral("TONGLKP2"), rpt::datasetSource(qTongLkP2));
    rp.setDataSource(QStringLiteral("TONGMUCP2"), rpt::datasetSource(qTONGMUCP2));
    rp.setDataSource(QStringLiteral("S41P2"), rpt::datasetSource(qS41P2));
    return showReport();
}

// ---- TSOTDNGUONFORM ------------------------------------------------------------------------

TSOTDNGUONFORM::TSOTDNGUONFORM(QWidget* parent)
    : TBudgetBookForm(parent), qSoDu(VukDMDFORM->Cnn), qKetQua(VukDMDFORM->Cnn)
{
    query(qSoDu, "qSoDu");
    query(qKetQua, "qKetQua");
}

bool TSOTDNGUONFORM::cmdChap_NhanClick()
{
    for (ds::Query* q : {&pKetQua, &qKetQua, &qSoDu}) q->close();
    if (!prepareRun()) return false;
    setParams(kPsotdnguonkp);
    // COT11 is the closing figure per KHOAN and MUC: COT01 200 + COT03 100 - COT07 80 - COT09 20 =
    // 200. COT04, COT08 and COT10 are summed but take no part in it.
    qSoDu.setSql(QString::fromLatin1(kSoDu));
    qKetQua.setSql(QString::fromLatin1(kKetQua));
    const bool ok = openReportData({&pKetQua, &qSoDu, &qKetQua});
    if (ok) {
        rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
        rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    }
    // The short circuit keeps showReport from running when the data did not open.
    return ok && showReport();
}
