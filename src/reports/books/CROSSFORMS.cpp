/*
 * Prints accounting books as cross tables, with a row per voucher or code and a column per code
 * found in the data. Each accept handler closes the old queries, checks account and period, sets
 * SQL and parameters, and opens the whole list with the stored procedure named ahead of the
 * queries on the TMP tables. It then pivots the results through tab and hands the in-memory tables
 * to print. TCrossBookForm holds the shared queries, tables and layout, while the derived forms
 * bring their filter frame and SQL. They must call layOut before anything uses the filters or the
 * client layout.
 */
#include "reports/books/CROSSFORMS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/data/Field.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// ---- the spending book ----
const char* kPsochihd =
    "SELECT * FROM PSOCHIHDNGANG(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, :PLISTCOT, :PMA_DV2, :PMA_CLK, "
    ":PMA_CTMT, :PMA_DV, :PMA_NV, :PLISTTK, :PLENLISTTK, :PMA_SO1, :PMA_SO2, :PMUC, :PLAYTC)";
// The cells are added up by key, so the lines are read in no particular order (an order would walk
// the work table's index, a third dearer than reading it straight).
const char* kHdDetail =
    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, PS_NO AS TIEN FROM TMPSOCHIHD "
    "WHERE STT_REC IS NOT NULL";
// Per voucher and content a debit row (the lines with a debit) and a credit row (the lines with a
// credit), by voucher date and number, a voucher's debit row before its credit row. Both sides come
// from one walk of the work table: the pair of constants makes the two rows of a group.
const char* kHdRows =
    "SELECT G.STT_REC, G.NGAY_CT, G.SO_CT, G.SO_CTGS, G.NOI_DUNG, "
    "IIF(S.CO = 0, CAST(0 AS NUMERIC(18,4)), G.PS_CO) AS PS_CO, "
    "IIF(S.CO = 0, G.PS_NO, CAST(0 AS NUMERIC(18,4))) AS TIEN "
    "FROM (SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(PS_NO) AS PS_NO, "
    "SUM(PS_CO) AS PS_CO, COUNT(NULLIF(PS_NO, 0)) AS N_NO, COUNT(NULLIF(PS_CO, 0)) AS N_CO "
    "FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL GROUP BY 1, 2, 3, 4, 5) G "
    "JOIN (SELECT 0 AS CO FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE) S "
    "ON IIF(S.CO = 0, G.N_NO, G.N_CO) > 0 ORDER BY 2, 3, 1, 6";
// One row per code. columnsOf keeps the order of this result, so the ORDER BY here is the order of
// the printed columns.
const char* kHdColumns =
    "SELECT MA_DT, COUNT(*) AS SOLAN FROM TMPSOCHIHD WHERE MA_DT IS NOT NULL GROUP BY MA_DT ORDER BY MA_DT";
// Lines with an STT_REC carry the period's amounts in PS_NO; the cumulative queries below read
// LK_NO and LK_CO from the lines without one. Dropping either condition would mix the two.
const char* kHdTongPs =
    "SELECT MA_DT, SUM(PS_NO) AS TIEN FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL AND PS_NO <> 0 GROUP BY "
    "MA_DT";
const char* kHdTongLk =
    "SELECT MA_DT, SUM(LK_NO) AS TIEN FROM TMPSOCHIHD WHERE STT_REC IS NULL AND LK_NO <> 0 GROUP BY MA_DT";
// A sum without GROUP BY gives one row even when nothing matches, and that row then holds NULL, so
// the reader has to test the value as well as the row.
const char* kHdTongLkCo = "SELECT SUM(LK_CO) AS LK_CO FROM TMPSOCHIHD WHERE STT_REC IS NULL AND LK_CO <> 0";

// ---- the cost book ----
const char* kPsochiphi =
    "SELECT * FROM PSOCHIPHI(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PLOAI)";
const char* kPduct =
    "SELECT * FROM PDUCT(:PLOAI, :PSLVTNT, :PDANGSL, :PSTT_NH, :PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, "
    ":PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";
// Summed per voucher and code. Unlike kCpRows it keeps lines without an STT_REC, so it is empty
// only when the whole table is.
const char* kCpDetail =
    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) AS TIEN FROM TMPSOCHIPHI "
    "GROUP BY 1, 2, 3, 4, 5, 6";
const char* kCpRows =
    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(TIEN) AS TIEN FROM TMPSOCHIPHI "
    "WHERE STT_REC IS NOT NULL AND TIEN <> 0 GROUP BY 1, 2, 3, 4, 5 ORDER BY 2, 3, 1";
// A column is dropped when its opening, closing and period amounts are all zero. The ABS keeps
// opposite amounts from cancelling: 100 and -100 give 200, so the column stays. The blank code
// sorts last.
const char* kCpColumns =
    "SELECT MA_DT, TEN_RG, COUNT(*) AS SOLAN FROM TMPDUCT WHERE MA_DT IS NOT NULL GROUP BY MA_DT, TEN_RG "
    "HAVING SUM(ABS(DU_NO1) + ABS(DU_NO2) + ABS(PS_NO) + ABS(PS_CO)) <> 0 ORDER BY IIF(MA_DT = '', 1, 0), "
    "MA_DT";
// Uses the same conditions as kCpRows, so that the column totals cover exactly the vouchers
// listed.
const char* kCpTongPs =
    "SELECT MA_DT, SUM(TIEN) AS TIEN FROM TMPSOCHIPHI WHERE STT_REC IS NOT NULL AND TIEN <> 0 GROUP BY MA_DT";
// The cost book takes its cumulative line from DU_NO2 and its opening line from DU_NO1, both in
// TMPDUCT, while the cells come from TMPSOCHIPHI. The two tables meet only through MA_DT.
const char* kCpTongLk = "SELECT MA_DT, SUM(DU_NO2) AS TIEN FROM TMPDUCT WHERE DU_NO2 <> 0 GROUP BY MA_DT";
const char* kCpDuDau = "SELECT MA_DT, SUM(DU_NO1) AS TIEN FROM TMPDUCT WHERE DU_NO1 <> 0 GROUP BY MA_DT";

// ---- the books of the level-I unit group ----
const char* kPsotgx =
    "SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) AS TIEN FROM PSOTGX(:PMA_DV2, :PLOAI, :PNOCO, :PLOAITIEN, "
    ":PNAM, "
    ":PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, "
    ":PSTT_NH) GROUP BY 1, 2, 3";
// Has no date condition, unlike the three queries after it, so it also yields codes whose amounts
// all lie before the period. It supplies both the columns and the cumulative totals.
const char* kTgxColumns =
    "SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) AS TIEN FROM TMPSOTGX GROUP BY 1, 2, 3 ORDER BY 1, 2";
// The cells of the period, added up by key: the columns the table needs, in no particular order.
const char* kTgxDetail =
    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, MA_DT, TIEN FROM TMPSOTGX "
    "WHERE NGAY_HT >= :PNGAY1";
// Grouped in the order shown, so that one sort serves both.
const char* kTgxRows =
    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, SUM(TIEN) AS TIEN FROM TMPSOTGX "
    "WHERE NGAY_HT >= :PNGAY1 GROUP BY NGAY_CT, SO_CT, STT_REC, TK_DU, SO_CTGS, NOI_DUNG "
    "ORDER BY 2, 3, 1, 6, 4, 5";
// The date condition has to match that of kTgxDetail and kTgxRows, or the period total would no
// longer equal the sum of the cells above it.
const char* kTgxTongPs =
    "SELECT MA_DT, SUM(TIEN) AS TIEN FROM TMPSOTGX WHERE NGAY_HT >= :PNGAY1 GROUP BY MA_DT";

// ---- the two-dimension table ----
const char* kPductngang =
    "SELECT MA_DONG FROM PDUCTNGANG(:PLOAIDONG, :PLOAICOT, :PSLVTNT, :PDANGSL, :PSTT_NHDONG, :PSTT_NHCOT, "
    ":PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, "
    ":PMA_SO3, :PMA_TTE)";
const char* kNgDetail = "SELECT MA_DONG, TEN_DONG, MA_COT, TIEN FROM TMPSONGANG ORDER BY MA_DONG";
// TIEN here is the total of a row across all columns, and kNgTongPs holds the total of a column
// across all rows.
const char* kNgRows = "SELECT MA_DONG, TEN_DONG, SUM(TIEN) AS TIEN FROM TMPSONGANG GROUP BY 1, 2 ORDER BY 1";
const char* kNgColumns = "SELECT MA_COT, TEN_COT, COUNT(*) AS SOLAN FROM TMPSONGANG GROUP BY 1, 2 ORDER BY 1";
const char* kNgTongPs = "SELECT MA_COT, SUM(TIEN) AS TIEN FROM TMPSONGANG GROUP BY MA_COT";

// The fields that tie a cell to its row. The row query and the detail query given to tab.fill with
// this list both have to select all of them.
const QStringList kVoucherKeys{QStringLiteral("STT_REC"), QStringLiteral("NGAY_CT"), QStringLiteral("SO_CT"),
                               QStringLiteral("SO_CTGS"), QStringLiteral("NOI_DUNG")};

// Keys and titles of a column query.
void columnsOf(const ds::Dataset& q, const QString& keyField, const QString& titleField, QStringList& keys,
               QStringList& titles)
{
    keys.clear();
    titles.clear();
    const int k = q.field(keyField).index();
    const int t = q.field(titleField).index();
    for (int r = 0; r < q.recordCount(); ++r) {
        // The key is kept untrimmed, as the query returned it, because cells and totals are looked
        // up by it. Keys and titles grow together, so position n in both lists is record n of the
        // query. A record with code "0101" and no title is headed "0101"; one with neither gets
        // key "" and a single blank as heading.
        keys << q.valueAt(r, k).toString();
        const QString title = q.valueAt(r, t).toString().trimmed();
        // Lines without a code make a column with a blank heading.
        const QString t2 = title.isEmpty() ? keys.last() : title;
        titles << (t2.isEmpty() ? QStringLiteral(" ") : t2);
    }
}

void pickOnly(TFMS& f)
{
    f.LuTk->DataReadOnly = true;
    f.LuTk->showNavigator = false;
}

// For books whose statement has a PMA_TTE parameter. The NULL is set after setFilters so that it
// replaces whatever currency the filters may have supplied.
void setCodes(ds::Query& q, const TFMS& f, bool withCurrency)
{
    books::setFilters(q, f, true);
    if (!withCurrency) q.setParam(QStringLiteral("PMA_TTE"), fb::Value());
}

}  // namespace

// Gives the three counts that print passes on for the report id. An id not listed gets the counts
// of 10300, so a book with another column layout needs its own case.
CrossCounts crossCountsOf(int rid)
{
    switch (rid) {
        case 10320:
            return {7, 4, 11};
        case 10300:
        case 10330:
            return {7, 9, 16};
        case 10450:
        case 10470:
        case 10480:
        case 10490:
            return {6, 5, 11};
        case 200070:
        case 200080:
        case 200110:
        case 200120:
            return {7, 4, 11};
        case 20040:
            return {3, 9, 13};
        default:
            return {7, 9, 16};
    }
}

// ---- TCrossBookForm ------------------------------------------------------------------------

TCrossBookForm::TCrossBookForm(QWidget* parent)
    : TBASERPForm(parent),
      pKetQua(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn),
      qChiTieu(VukDMDFORM->Cnn),
      qTongps(VukDMDFORM->Cnn),
      qTongLk(VukDMDFORM->Cnn)
{
    for (auto [q, name] :
         {std::pair{&pKetQua, "pKetQua"}, std::pair{&qKetQua, "qKetQua"}, std::pair{&qChiTieu, "qChiTieu"},
          std::pair{&qTongps, "qTongps"}, std::pair{&qTongLk, "qTongLk"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    mKetQua.setObjectName(QStringLiteral("mKetQua"));
    mTongps.setObjectName(QStringLiteral("mTongps"));
    mTongLk.setObjectName(QStringLiteral("mTongLk"));
    mDuDau.setObjectName(QStringLiteral("mDuDau"));
}

// Called from the derived constructors because the frame's type differs per book. A frame created
// without a parent gets the client area as its owner here. The vertical layout made here runs
// period, filters, title, and derived forms later add their own rows at its top or bottom.
void TCrossBookForm::layOut(TFMS* frame, const QString& frameName)
{
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    filters_ = frame;
    frame->setParent(clientArea());
    frame->setObjectName(frameName);
    lay->addWidget(frame);
    auto* row = new QGridLayout;
    lbTitle = new QLabel(QStringLiteral("Tiêu đề"), clientArea());
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    txtTitle = new QLineEdit(clientArea());
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    row->addWidget(lbTitle, 0, 0);
    row->addWidget(txtTitle, 0, 1);
    lay->addLayout(row);
}

void TCrossBookForm::SETTIEUDE()
{
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*filters_, books::Description::A));
    // Set by the spending and cost books, whose headings name the account: with 6612 the first
    // memo reads "Ghi Nợ tài khoản 6612. Chia ra".
    if (ghiNoCo_) {
        const QString tk = filters_->txtTk->text().trimmed();
        rp.setMemoText(QStringLiteral("txtGhiNo"),
                       QStringLiteral("Ghi Nợ tài khoản ") + tk + QStringLiteral(". Chia ra"));
        rp.setMemoText(QStringLiteral("txtGhiCo"), QStringLiteral("Ghi Có tài khoản ") + tk);
    }
}

// Handlers run this before any check, so a refused input leaves no open results of the previous
// run. A derived form passes the queries it adds itself.
void TCrossBookForm::closeAll(std::initializer_list<ds::Query*> more)
{
    for (ds::Query* q : {&pKetQua, &qKetQua, &qChiTieu, &qTongps, &qTongLk}) q->close();
    for (ds::Query* q : more) q->close();
}

// Returns false so that a handler can report the missing data, move the focus and end with one
// return statement.
bool TCrossBookForm::noData(QWidget* focus)
{
    QzMessageBox(mbOK, QStringLiteral("Không có số liệu cho báo cáo"), mtWarning, {mbOK},
                 QStringLiteral("Chú ý"));
    focus->setFocus();
    return false;
}

// The flags lk and duDau each act twice: they bind the optional table by name and decide whether
// SHOWCROSSRP gets its source or a null pointer. Both uses must agree. The local variables keep
// the sources alive while the raw pointers are in use.
bool TCrossBookForm::print(int fixCol, int numCol1, int numCol2, bool lk, bool duDau)
{
    auto data = rpt::datasetSource(mKetQua);
    auto tps = rpt::datasetSource(mTongps);
    auto tlk = rpt::datasetSource(mTongLk);
    auto tdd = rpt::datasetSource(mDuDau);
    rp.setDataSource(QStringLiteral("rDS"), data);
    rp.setDataSource(QStringLiteral("rpDSTPS"), tps);
    if (lk) rp.setDataSource(QStringLiteral("rpDsTLK"), tlk);
    if (duDau) rp.setDataSource(QStringLiteral("rpDSDUDAU"), tdd);
    SHOWCROSSRP(ReportTmp, ReportTmp2, fixCol, numCol1, numCol2, data.get(), tps.get(),
                lk ? tlk.get() : nullptr, duDau ? tdd.get() : nullptr, nullptr, QStringLiteral("RH"),
                QStringLiteral("RDATA"), QStringLiteral("RTPS"), QStringLiteral("RTLK"),
                QStringLiteral("RDD"), QStringLiteral("RDC"));
    return true;
}

// ---- TSOCHINGANGFORM -----------------------------------------------------------------------

TSOCHINGANGFORM::TSOCHINGANGFORM(QWidget* parent)
    : TCrossBookForm(parent), qDtPs(VukDMDFORM->Cnn), qTongLkCo(VukDMDFORM->Cnn)
{
    for (auto [q, name] : {std::pair{&qDtPs, "qDtPs"}, std::pair{&qTongLkCo, "qTongLkCo"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    TFMS1 = new TFMS;
    layOut(TFMS1, QStringLiteral("TFMS1"));
    ghiNoCo_ = true;
    auto* row = new QGridLayout;
    auto* lb = new QLabel(QStringLiteral("Sổ cần in"), clientArea());
    cboSo = new QComboBox(clientArea());
    cboSo->setObjectName(QStringLiteral("cboSo"));
    chkThucChi = new QCheckBox(QStringLiteral("Chỉ lấy thực chi"), clientArea());
    chkThucChi->setObjectName(QStringLiteral("chkThucChi"));
    row->addWidget(lb, 0, 0);
    row->addWidget(cboSo, 0, 1);
    row->addWidget(chkThucChi, 1, 1);
    // The cast relies on layOut having given the client area a QVBoxLayout, so this must stay
    // after that call. Index 0 puts the choice of book above the period.
    static_cast<QVBoxLayout*>(clientArea()->layout())->insertLayout(0, row);
    connect(cboSo, &QComboBox::currentIndexChanged, this, [this] { cboSoPropertiesChange(); });
}

void TSOCHINGANGFORM::showEvent(QShowEvent* e)
{
    TCrossBookForm::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Ignoring them keeps the chosen book and an edited title from being reset.
    if (!e->spontaneous()) FormShow();
}

void TSOCHINGANGFORM::FormShow()
{
    pickOnly(*TFMS1);
    // Filling the list and setting the index would fire the change handler on a half-prepared box.
    // Signals stay blocked to the end of the function, so the handler is called by hand once the
    // first book is selected.
    const QSignalBlocker block(cboSo);
    books::fillBookKinds(cboSo);
    if (cboSo->count() > 0) {
        cboSo->setCurrentIndex(0);
        cboSoPropertiesChange();
    }
    cboSo->setFocus();
}

void TSOCHINGANGFORM::cboSoPropertiesChange()
{
    const QStringList row = cboSo->currentData().toStringList();
    // Each item carries a report code, a title and an account. An empty box has no such data, and
    // the size check stops the reads below from running past the end.
    if (row.size() < 3) return;
    lMa_bc = row[0];
    txtTitle->setText(row[1]);
    TFMS1->txtTk->setText(row[2].trimmed());
    TFMS1->refreshObject();
}

void TSOCHINGANGFORM::SETTIEUDE()
{
    TCrossBookForm::SETTIEUDE();
}

bool TSOCHINGANGFORM::cmdChap_NhanClick()
{
    closeAll({&qDtPs, &qTongLkCo});
    // The account is filled in from the chosen book, so when it is missing the focus goes to the
    // list of books and not to the account box.
    if (books::accountMissing(TFMS1->txtTk, QStringLiteral("Chưa chọn cần in"))) {
        cboSo->setFocus();
        return false;
    }
    if (!TFTG21->CheckNgay()) return false;
    pKetQua.setSql(QString::fromLatin1(kPsochihd));
    books::setPeriod(pKetQua, *TFTG21);
    // This statement has PMUC where the others have PMA_SO3 and no PMA_TTE, so it does not go
    // through setCodes and its three codes are set one by one below.
    books::setFilters(pKetQua, *TFMS1, false);
    pKetQua.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(VukDMDFORM->M_LOAI_DV)));
    pKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMa_bc));
    pKetQua.setParam(QStringLiteral("PMA_SO1"), TFMS::code(TFMS1->txtMa_So1));
    pKetQua.setParam(QStringLiteral("PMA_SO2"), TFMS::code(TFMS1->txtMa_So2));
    pKetQua.setParam(QStringLiteral("PMUC"), TFMS::code(TFMS1->txtMa_So3));
    // Unticked is passed as NULL, not as 0.
    pKetQua.setParam(QStringLiteral("PLAYTC"), chkThucChi->isChecked() ? fb::Value(1) : fb::Value());
    // The form has no input for these three, yet the statement names them, so they are set to NULL
    // explicitly.
    for (const char* p : {"PLISTCOT", "PLISTTK", "PLENLISTTK"})
        pKetQua.setParam(QLatin1String(p), fb::Value());
    qKetQua.setSql(QString::fromLatin1(kHdDetail));
    qChiTieu.setSql(QString::fromLatin1(kHdRows));
    qDtPs.setSql(QString::fromLatin1(kHdColumns));
    qTongps.setSql(QString::fromLatin1(kHdTongPs));
    qTongLk.setSql(QString::fromLatin1(kHdTongLk));
    qTongLkCo.setSql(QString::fromLatin1(kHdTongLkCo));
    if (!openReportData({&pKetQua, &qKetQua, &qTongLk, &qChiTieu, &qDtPs, &qTongps, &qTongLkCo}))
        return false;
    // Both have to be empty: a period without vouchers still prints when there are cumulative
    // amounts to show.
    if (qKetQua.isEmpty() && qTongLk.isEmpty()) return noData(cboSo);

    QStringList keys, titles;
    // The spending book has no names for its columns, so the code serves as key and as heading.
    columnsOf(qDtPs, QStringLiteral("MA_DT"), QStringLiteral("MA_DT"), keys, titles);
    tab.define(qChiTieu, keys, titles);
    tab.addTotals(mTongps, qTongps, QStringLiteral("MA_DT"));
    tab.addTotals(mTongLk, qTongLk, QStringLiteral("MA_DT"));
    // A credit row shows its amount in PS_CO alone: only debit rows take the item split.
    const int tien = qChiTieu.field(QStringLiteral("TIEN")).index();
    // The debit row and the credit row of a voucher share all five key fields, so the keys cannot
    // tell them apart. The condition does: kHdRows gives a credit row a TIEN of 0, which excludes
    // it.
    tab.fill(qChiTieu, qKetQua, kVoucherKeys, QStringLiteral("MA_DT"), QStringLiteral("TIEN"),
             [tien](const ds::Dataset& d, int r) { return !d.valueAt(r, tien).toDecimal().isZero(); });
    // The credit side beside the columns: the period's credits and the cumulative credit.
    fb::Decimal co;
    const int psCo = qChiTieu.field(QStringLiteral("PS_CO")).index();
    // Adding up all rows counts each credit once, because debit rows hold 0 in PS_CO. A voucher
    // with debit 500 and credit 200 has the rows 0 and 200 and adds 200.
    for (int r = 0; r < qChiTieu.recordCount(); ++r) co += qChiTieu.valueAt(r, psCo).toDecimal();
    books::CrossTab::setFixed(mTongps, QStringLiteral("PS_CO"), co);
    // Covers a result without rows as well as the single NULL row of a sum over nothing; both end
    // up as zero.
    const fb::Value lkCo = qTongLkCo.isEmpty() ? fb::Value() : qTongLkCo.valueAt(0, 0);
    books::CrossTab::setFixed(mTongLk, QStringLiteral("PS_CO"),
                              lkCo.isNull() ? fb::Decimal() : lkCo.toDecimal());
    rp.setDataSource(QStringLiteral("rpDSTLKCO"), rpt::datasetSource(qTongLkCo));
    const CrossCounts c = crossCountsOf(rId);
    return print(c.fixCol, c.numCol1, c.numCol2, true, false);
}

// ---- TSOCPFORM -----------------------------------------------------------------------------

TSOCPFORM::TSOCPFORM(QWidget* parent)
    : TCrossBookForm(parent), pDuCt(VukDMDFORM->Cnn), qDtPs(VukDMDFORM->Cnn), qDuDau(VukDMDFORM->Cnn)
{
    for (auto [q, name] :
         {std::pair{&pDuCt, "pDuCt"}, std::pair{&qDtPs, "qDtPs"}, std::pair{&qDuDau, "qDuDau"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    TFMS1 = new TFMS2;
    layOut(TFMS1, QStringLiteral("TFMS1"));
    ghiNoCo_ = true;
}

void TSOCPFORM::showEvent(QShowEvent* e)
{
    TCrossBookForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TSOCPFORM::FormShow()
{
    pickOnly(*TFMS1);
}

bool TSOCPFORM::cmdChap_NhanClick()
{
    closeAll({&pDuCt, &qDtPs, &qDuDau});
    if (books::accountMissing(TFMS1->txtTk, QStringLiteral("Chưa chọn tài khoản cần in"))) return false;
    if (!TFTG21->CheckNgay()) return false;
    // Has to stay ahead of the reads of chosenTag and stt_nhchon, so that both procedures get the
    // grouping chosen on the frame for this run.
    TFMS1->getsttnhchon();
    const int tag = TFMS1->chosenTag();
    pKetQua.setSql(QString::fromLatin1(kPsochiphi));
    pDuCt.setSql(QString::fromLatin1(kPduct));
    // Both procedures get the same period, codes, account and grouping. Their results are combined
    // in one table, so a filter applied to one alone would put cells and balances out of step.
    for (ds::Query* q : {&pKetQua, &pDuCt}) {
        books::setPeriod(*q, *TFTG21);
        setCodes(*q, *TFMS1, false);
        q->setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
        q->setParam(QStringLiteral("PLOAI"), fb::Value(tag));
    }
    pDuCt.setParam(QStringLiteral("PSLVTNT"), fb::Value(1));
    pDuCt.setParam(QStringLiteral("PDANGSL"), fb::Value(3));
    pDuCt.setParam(QStringLiteral("PSTT_NH"), fb::Value(TFMS1->stt_nhchon));
    qKetQua.setSql(QString::fromLatin1(kCpDetail));
    qChiTieu.setSql(QString::fromLatin1(kCpRows));
    qDtPs.setSql(QString::fromLatin1(kCpColumns));
    qTongps.setSql(QString::fromLatin1(kCpTongPs));
    qTongLk.setSql(QString::fromLatin1(kCpTongLk));
    qDuDau.setSql(QString::fromLatin1(kCpDuDau));
    if (!openReportData({&pKetQua, &pDuCt, &qKetQua, &qChiTieu, &qDtPs, &qTongps, &qTongLk, &qDuDau}))
        return false;
    // Looks at the voucher table alone: balances in TMPDUCT without a line in TMPSOCHIPHI do not
    // produce a report.
    if (qKetQua.isEmpty()) return noData(TFMS1->txtTk);

    QStringList keys, titles;
    // The columns come from the balances and not from the vouchers, so a code with an opening
    // balance and no voucher in the period still has its column.
    columnsOf(qDtPs, QStringLiteral("MA_DT"), QStringLiteral("TEN_RG"), keys, titles);
    tab.define(qChiTieu, keys, titles);
    tab.addTotals(mTongps, qTongps, QStringLiteral("MA_DT"));
    tab.addTotals(mTongLk, qTongLk, QStringLiteral("MA_DT"));
    tab.addTotals(mDuDau, qDuDau, QStringLiteral("MA_DT"));
    tab.fill(qChiTieu, qKetQua, kVoucherKeys, QStringLiteral("MA_DT"));
    const CrossCounts c = crossCountsOf(rId);
    // The one book here that prints an opening line, hence the fourth table and both flags.
    return print(c.fixCol, c.numCol1, c.numCol2, true, true);
}

// ---- TSOTGXFORM ----------------------------------------------------------------------------

TSOTGXFORM::TSOTGXFORM(QWidget* parent) : TCrossBookForm(parent)
{
    TFMS1 = new TFMS2;
    layOut(TFMS1, QStringLiteral("TFMS1"));
}

void TSOTGXFORM::showEvent(QShowEvent* e)
{
    TCrossBookForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TSOTGXFORM::FormShow()
{
    pickOnly(*TFMS1);
}

void TSOTGXFORM::SETTIEUDE()
{
    TCrossBookForm::SETTIEUDE();
    // The titles are set by the base class in any case; the formats below change for this one kind
    // of amount.
    if (lLoaiTien != 2) return;
    // Goes through the memo names "RDATA1" to "RTLK16". Sixteen is the largest count in
    // crossCountsOf, and a template with fewer cells is no problem because a memo that is not
    // found is skipped.
    for (const char* prefix : {"RDATA", "RTPS", "RTLK"})
        for (int i = 1; i <= 16; ++i)
            if (rpt::Memo* m = rp.findMemo(QLatin1String(prefix) + QString::number(i)))
                m->displayFormat = QStringLiteral("%2.2n");
}

bool TSOTGXFORM::cmdChap_NhanClick()
{
    closeAll();
    if (books::accountMissing(TFMS1->txtTk, QStringLiteral("Chưa chọn tài khoản cần in"))) return false;
    if (!TFTG21->CheckNgay()) return false;
    TFMS1->getsttnhchon();
    pKetQua.setSql(QString::fromLatin1(kPsotgx));
    books::setPeriod(pKetQua, *TFTG21);
    setCodes(pKetQua, *TFMS1, true);
    pKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
    pKetQua.setParam(QStringLiteral("PLOAI"), fb::Value(TFMS1->chosenTag()));
    pKetQua.setParam(QStringLiteral("PNOCO"), fb::Value(int(lNoCo)));
    pKetQua.setParam(QStringLiteral("PLOAITIEN"), fb::Value(int(lLoaiTien)));
    pKetQua.setParam(QStringLiteral("PSTT_NH"), fb::Value(TFMS1->stt_nhchon));
    qTongLk.setSql(QString::fromLatin1(kTgxColumns));
    qKetQua.setSql(QString::fromLatin1(kTgxDetail));
    qChiTieu.setSql(QString::fromLatin1(kTgxRows));
    qTongps.setSql(QString::fromLatin1(kTgxTongPs));
    // qTongLk is left out on purpose: its statement has no PNGAY1, as it sums over the whole
    // table.
    for (ds::Query* q : {&qKetQua, &qChiTieu, &qTongps})
        q->setParam(QStringLiteral("PNGAY1"), fb::Value(TFTG21->lNgay1.date()));
    if (!openReportData({&pKetQua, &qTongLk, &qKetQua, &qChiTieu, &qTongps})) return false;
    if (qKetQua.isEmpty() && qTongLk.isEmpty()) return noData(TFMS1->txtTk);

    QStringList keys, titles;
    // A code with 300 before the period and nothing in it still gets a column, with no period
    // amount and a cumulative of 300.
    columnsOf(qTongLk, QStringLiteral("MA_DT"), QStringLiteral("TEN_RG"), keys, titles);
    tab.define(qChiTieu, keys, titles);
    tab.addTotals(mTongps, qTongps, QStringLiteral("MA_DT"));
    // The cumulative is the column's own total from 01/01.
    const int tien = qTongLk.field(QStringLiteral("TIEN")).index();
    // Totals are set by position, which works because columnsOf walked the same query: record k is
    // column k. Sorting or filtering the query between the two steps would put totals under the
    // wrong headings.
    for (int k = 0; k < qTongLk.recordCount(); ++k) {
        const fb::Value& v = qTongLk.valueAt(k, tien);
        tab.setTotal(mTongLk, k, v.isNull() ? fb::Decimal() : v.toDecimal());
    }
    // kTgxRows also groups by TK_DU, so a voucher with two such accounts fills two rows. Without
    // this key their cells could not be told apart.
    QStringList rowKeys = kVoucherKeys;
    rowKeys << QStringLiteral("TK_DU");
    tab.fill(qChiTieu, qKetQua, rowKeys, QStringLiteral("MA_DT"));
    const CrossCounts c = crossCountsOf(rId);
    return print(c.fixCol, c.numCol1, c.numCol2, true, false);
}

// ---- TSONGANG1FORM -------------------------------------------------------------------------

TSONGANG1FORM::TSONGANG1FORM(QWidget* parent) : TCrossBookForm(parent), qDtPs(VukDMDFORM->Cnn)
{
    qDtPs.setObjectName(QStringLiteral("qDtPs"));
    qDtPs.setReadOnly(true);
    ownDataset(&qDtPs);
    TFMS21 = new TFMS3;
    layOut(TFMS21, QStringLiteral("TFMS21"));
    opgInRa = new TRadioGroup(QStringLiteral("In ra số"), clientArea());
    opgInRa->setObjectName(QStringLiteral("opgInRa"));
    // The order of the items is a contract with the procedure, which receives the position plus
    // one: "Dư nợ đầu kỳ" is 1 and "Dư có cuối kỳ" is 8. New items can only go at the end.
    opgInRa->setItems(
        {QStringLiteral("Dư nợ đầu kỳ"), QStringLiteral("Dư có đầu kỳ"), QStringLiteral("PS nợ"),
         QStringLiteral("PS có"), QStringLiteral("LK nợ"), QStringLiteral("LK có"),
         QStringLiteral("Dư nợ cuối kỳ"), QStringLiteral("Dư có cuối kỳ")},
        4);
    // Position 6 is "Dư nợ cuối kỳ", passed to the procedure as 7.
    opgInRa->setItemIndex(6);
    static_cast<QVBoxLayout*>(clientArea()->layout())->addWidget(opgInRa);
}

bool TSONGANG1FORM::cmdChap_NhanClick()
{
    closeAll({&qDtPs});
    if (books::accountMissing(TFMS21->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;
    // Rows and columns each have their own grouping, and both have to be settled before their tags
    // and stt values are read below.
    TFMS21->getsttnhdong();
    TFMS21->getsttnhcot();
    pKetQua.setSql(QString::fromLatin1(kPductngang));
    books::setPeriod(pKetQua, *TFTG21);
    setCodes(pKetQua, *TFMS21, true);
    pKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS21->txtTk->text()));
    pKetQua.setParam(QStringLiteral("PLOAIDONG"), fb::Value(TFMS21->chosenTag(TFMS21->opgDONG)));
    pKetQua.setParam(QStringLiteral("PLOAICOT"), fb::Value(TFMS21->chosenTag(TFMS21->opgCOT)));
    pKetQua.setParam(QStringLiteral("PSLVTNT"), fb::Value());
    pKetQua.setParam(QStringLiteral("PDANGSL"), fb::Value(opgInRa->ItemIndex() + 1));
    pKetQua.setParam(QStringLiteral("PSTT_NHDONG"), fb::Value(TFMS21->stt_nhdong));
    pKetQua.setParam(QStringLiteral("PSTT_NHCOT"), fb::Value(TFMS21->stt_nhcot));
    qKetQua.setSql(QString::fromLatin1(kNgDetail));
    qChiTieu.setSql(QString::fromLatin1(kNgRows));
    qDtPs.setSql(QString::fromLatin1(kNgColumns));
    qTongps.setSql(QString::fromLatin1(kNgTongPs));
    if (!openReportData({&pKetQua, &qKetQua, &qChiTieu, &qDtPs, &qTongps})) return false;
    if (qKetQua.isEmpty()) return noData(TFMS21->txtTk);

    QStringList keys, titles;
    columnsOf(qDtPs, QStringLiteral("MA_COT"), QStringLiteral("TEN_COT"), keys, titles);
    tab.define(qChiTieu, keys, titles);
    tab.addTotals(mTongps, qTongps, QStringLiteral("MA_COT"));
    // The rows are codes here and not vouchers, so one key field is enough to place a cell.
    tab.fill(qChiTieu, qKetQua, {QStringLiteral("MA_DONG")}, QStringLiteral("MA_COT"));
    const CrossCounts c = crossCountsOf(rId);
    // mTongLk and mDuDau are not filled for this table, so both flags are false and print binds
    // neither.
    return print(c.fixCol, c.numCol1, c.numCol2, false, false);
}
