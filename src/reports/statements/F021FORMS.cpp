/*
 * Prints three settlement reports through one shared routine, runSettlement. Each click handler
 * builds its procedure call, checks the period, binds the parameters and passes on the queries
 * with two callbacks, one giving the description and one filling the report. TF021AFORM and
 * TF021A4FORM read one query and close it on every return. TF021HFORM runs a procedure first, then
 * reads three levels of totals from a work table, and takes its report code and account from the
 * kind chosen in cboSo.
 */
#include "reports/statements/F021FORMS.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementCross.h"

namespace {

// The procedures take these by position, so the order must match the end of the parameter lists of
// both PF021A1 and PF021A4.
const char* kFilters = ":PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2";

// The sums every level of the funding-kind settlement shows.
const char* kSums021H =
    "SUM(COT01) AS COT01, SUM(COT03) AS COT03, SUM(COT04) AS COT04, SUM(COT01 + COT03) AS COT05, "
    "SUM(COT07) AS COT07, SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
    "SUM(COT01 + COT03 - COT07 - COT09) AS COT11 FROM TMPSOTDNGUONKPT T";

void hideObject(rpt::Report& rp, const char* name)
{
    // A template without the object is left as it is, so one list of names can serve templates of
    // different layouts.
    if (rpt::ReportObject* o = rp.findObject(QLatin1String(name))) o->visible = false;
}

// The kind's settlement reads the year's opening from the fund openings, not from the account
// openings: when only the latter were typed, the user is told before the report prints a brought-
// forward figure that disagrees with the trial balance. True to go on.
bool fundOpeningsAccepted(const QString& tk)
{
    // With no account there is nothing to compare, and the report goes on.
    if (tk.isEmpty()) return true;
    // Both flags come back in one row, as RDB$DATABASE holds exactly one. STARTING WITH takes
    // sub-accounts too: 461 also finds 4612. Any row in DUKP sets FUND, whatever its amounts,
    // while ACCOUNT needs an opening other than zero.
    const auto row = VukDMDFORM->Cnn.selectOne(
        QStringLiteral(
            "SELECT IIF(EXISTS (SELECT 1 FROM DUKP WHERE NAM = :N AND TK STARTING WITH :TK), 1, 0) AS FUND, "
            "IIF(EXISTS (SELECT 1 FROM CDTK WHERE NAM = :N AND TK STARTING WITH :TK "
            "AND (COALESCE(DU_NO1, 0) <> 0 OR COALESCE(DU_CO1, 0) <> 0)), 1, 0) AS ACCOUNT FROM "
            "RDB$DATABASE"),
        {{"N", int(VukDMDFORM->M_Nam)}, {"TK", tk}});
    // The question is asked only for FUND 0 with ACCOUNT 1. Fund openings already typed, no
    // account opening at all, or no row returned let the report go on silently.
    if (!row || row->value("FUND").toInt64() == 1 || row->value("ACCOUNT").toInt64() == 0) return true;
    return QzMessageBox(
               mbNo,
               QStringLiteral("Chưa nhập số dư kinh phí kỳ trước chuyển sang của tài khoản ") + tk +
                   QLatin1Char('\r') +
                   QStringLiteral("Báo cáo lấy số dư đầu năm từ \"Số liệu › Cập nhật số dư › Nhập số "
                                  "dư kinh phí kỳ trước chuyển sang\", không lấy từ số dư tài khoản") +
                   QLatin1Char('\r') + QStringLiteral("Bạn có muốn in báo cáo không?"),
               mtConfirmation, {mbYes, mbNo}, QStringLiteral("Chú ý")) == mrYes;
}

}  // namespace

// ---- TF021AFORM --------------------------------------------------------------------------------

TF021AFORM::TF021AFORM(QWidget* parent) : TSettlementForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    own(qKetQua, "qKetQua");
}

void TF021AFORM::SETTIEUDE()
{
    fillHeading(1);
    rp.setMemoText(QStringLiteral("txtMau_So"), lMau_bc);
}

bool TF021AFORM::cmdChap_NhanClick()
{
    qKetQua.close();
    qKetQua.setSql(QStringLiteral("SELECT * FROM PF021A1(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, ") +
                   QLatin1String(kFilters) + QLatin1Char(')'));
    // ok stays false when the period is refused, so both outcomes reach the close at the end.
    bool ok = false;
    if (TFTG21->CheckNgay()) {
        // setRunParams binds the shared parameters; the report code exists only in this text and
        // is bound separately.
        setRunParams(qKetQua);
        qKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
        // A report whose lines were never declared comes back without rows.
        ok = runSettlement(
            {&qKetQua}, &qKetQua, [this] { return filterText(); },
            [this] { rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua)); },
            statements::noLinesText(lMA_Bc));
    }
    qKetQua.close();
    return ok;
}

// ---- TF021A4FORM -------------------------------------------------------------------------------

TF021A4FORM::TF021A4FORM(QWidget* parent) : TSettlementForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    own(qKetQua, "qKetQua");
}

bool TF021A4FORM::cmdChap_NhanClick()
{
    qKetQua.close();
    qKetQua.setSql(
        QStringLiteral("SELECT * FROM PF021A4(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_PS, :PMA_LK, ") +
        QLatin1String(kFilters) + QLatin1Char(')'));
    bool ok = false;
    if (TFTG21->CheckNgay()) {
        setRunParams(qKetQua);
        qKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
        qKetQua.setParam(QStringLiteral("PMA_PS"), fb::Value(lMA_PS));
        qKetQua.setParam(QStringLiteral("PMA_LK"), fb::Value(lMA_LK));
        ok = runSettlement(
            {&qKetQua}, &qKetQua, [this] { return filterText(); },
            [this] {
                // Every row carries the exact total; the words are those of the last row's.
                const int tong = qKetQua.field(QStringLiteral("TONG_PS")).index();
                // With three rows this reads index 2. An empty result would give index -1, so the
                // callback needs at least one row.
                lTienChu = AmountToWords(qKetQua.valueAt(qKetQua.recordCount() - 1, tong).toDecimal());
                fillHeading(1);
                // The variable takes an expression, not plain text, so the words must go in as a
                // quoted literal.
                rp.setVariableExpression(QStringLiteral("VTIENCHU"), QuoteWith(lTienChu, QLatin1Char('\'')));
                // Reports 150120 and 150125 keep the template's own heading and the txtPhan5
                // objects; in the others the detail becomes part II and those objects are hidden.
                if (rId != 150120 && rId != 150125) {
                    rp.setMemoText(QStringLiteral("txtPhan4"),
                                   QStringLiteral("Phần II - Quyết toán chi tiết các khoản chi"));
                    hideObject(rp, "txtPhan5");
                    hideObject(rp, "txtPhan52");
                }
                // This list differs from the one above: 150125 is in both and keeps everything,
                // while 150120 keeps its parts but loses these ten objects.
                if (rId != 150125 && rId != 150650 && rId != 150666 && rId != 150800 && rId != 150880)
                    for (const char* m : {"txtYKien", "txtYKien2", "txtAnDinh", "txtAnDinh2", "txtKYCT1",
                                          "txtKYCT2", "txtKYCT3", "txtKYCT4", "txtKYCT5", "txtKYCT6"})
                        hideObject(rp, m);
                // The text is set for each report, but shows only where the test above left
                // txtKYCT6 visible.
                rp.setMemoText(QStringLiteral("txtKYCT6"),
                               VukDMDFORM->GetSysvarString(QStringLiteral("TTDVCT")));
                rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
            });
    }
    qKetQua.close();
    return ok;
}

// ---- TF021HFORM --------------------------------------------------------------------------------

TF021HFORM::TF021HFORM(QWidget* parent)
    : TSettlementForm(parent, false),
      pKetQua(VukDMDFORM->Cnn),
      qTongLK(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn)
{
    own(pKetQua, "pKetQua");
    own(qTongLK, "qTongLK");
    own(qTongMuc, "qTongMuc");
    own(qSoDu, "qSoDu");
    auto* row = new QGridLayout;
    auto* lb = new QLabel(QStringLiteral("Loại kinh phí"), clientArea());
    cboSo = new QComboBox(clientArea());
    cboSo->setObjectName(QStringLiteral("cboSo"));
    row->addWidget(lb, 0, 0);
    row->addWidget(cboSo, 0, 1, 1, 1);
    // Index 0 puts the kind above what the base class has already laid out. The cast requires the
    // base class to use a QVBoxLayout.
    static_cast<QVBoxLayout*>(clientArea()->layout())->insertLayout(0, row);
    books::fillBookKinds(cboSo);
    // Connected after the box is filled, so that filling it does not start the handler; showEvent
    // applies the first kind instead.
    connect(cboSo, &QComboBox::currentIndexChanged, this, [this] { cboSoPropertiesChange(); });
}

void TF021HFORM::showEvent(QShowEvent* e)
{
    TSettlementForm::showEvent(e);
    if (e->spontaneous()) return;
    if (cboSo->count() > 0) {
        cboSo->setCurrentIndex(0);
        // Called directly because setCurrentIndex sends no signal when the index is already 0.
        // After a real change the handler runs twice, which only sets the same values again.
        cboSoPropertiesChange();
    }
    cboSo->setFocus();
}

void TF021HFORM::cboSoPropertiesChange()
{
    // An entry holds the report code, the name printed in the description and the account, in that
    // order. One with fewer than three parts leaves the previous code and account in place.
    const QStringList kind = cboSo->currentData().toStringList();
    if (kind.size() < 3) return;
    lMA_Bc = kind[0];
    TFMS21->txtTk->setText(kind[2]);
    TFMS21->refreshObject();
}

void TF021HFORM::SETTIEUDE()
{
    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle1->text()));
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2);
    rp.setMemoText(QStringLiteral("txtDOITUONG"), lDoiTuong);
}

bool TF021HFORM::cmdChap_NhanClick()
{
    const QStringList kind = cboSo->currentData().toStringList();
    pKetQua.close();
    // Only RCOUNT is taken from PF021H; the printed figures are read from TMPSOTDNGUONKPT by the
    // three queries below. pKetQua must therefore stay first in the list given to runSettlement.
    pKetQua.setSql(
        QStringLiteral("SELECT RCOUNT FROM PF021H(:PNAM, :PNGAY1, :PNGAY2, :PLOAI_DV, :PMA_BC, NULL, "
                       ":PMA_DV2, :PMA_CLK, :PMA_CTMT, "
                       ":PMA_DV, :PMA_NV, NULL, NULL, :PMA_SO1, :PMA_SO2, NULL, NULL)"));
    // Each level is read on its own and tied to its master in the template by the whole key.
    qTongLK.setSql(QStringLiteral("SELECT KHOAN, ") + QLatin1String(kSums021H) +
                   QStringLiteral(" GROUP BY KHOAN ORDER BY KHOAN"));
    // kSums021H already ends with "FROM TMPSOTDNGUONKPT T", so the text after it starts at the
    // join. The left join keeps a MUC that has no name in DM for the year. In the sums, COT01 100,
    // COT03 50, COT07 80 and COT09 10 give COT05 150 and COT11 60.
    qTongMuc.setSql(
        QStringLiteral("SELECT T.KHOAN, T.MUC, D.TEN_HIEU AS NOI_DUNG, ") + QLatin1String(kSums021H) +
        QStringLiteral(" LEFT JOIN DM D ON D.NAM = :PNAM AND D.STT_NH = '11' AND D.MA_HIEU = T.MUC "
                       "GROUP BY T.KHOAN, T.MUC, D.TEN_HIEU ORDER BY T.KHOAN, T.MUC"));
    // Rows without a TIEU_MUC are left out of this level only; the two levels above still add
    // them.
    qSoDu.setSql(QStringLiteral("SELECT KHOAN, MUC, TIEU_MUC, NOI_DUNG, ") + QLatin1String(kSums021H) +
                 QStringLiteral(" WHERE TIEU_MUC IS NOT NULL GROUP BY KHOAN, MUC, TIEU_MUC, NOI_DUNG "
                                "ORDER BY KHOAN, MUC, TIEU_MUC"));
    if (!TFTG21->CheckNgay()) return false;
    // Asked after the period check, so the user is not questioned about a run that would be
    // refused anyway. A refusal here ends the run before a query is opened.
    if (!fundOpeningsAccepted(kind.size() >= 3 ? kind[2].trimmed() : QString())) return false;
    setRunParams(pKetQua);
    pKetQua.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(VukDMDFORM->M_LOAI_DV)));
    pKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    // qTongMuc needs the year for the names in DM; qTongLK and qSoDu have no parameters.
    qTongMuc.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    const QString ten = kind.size() >= 2 ? kind[1] : QString();
    return runSettlement(
        {&pKetQua, &qTongLK, &qTongMuc, &qSoDu}, &qTongLK,
        [this, ten] {
            QString t = QStringLiteral("Loại kinh phí: ") + ten;
            const QString f = filterText();
            // The filters start a new line under the kind, and without filters no empty line is
            // left.
            if (!f.isEmpty()) t += QLatin1Char('\r') + f;
            return t;
        },
        [this] {
            // The three names go from the total per KHOAN, through KHOAN and MUC, to the single
            // TIEU_MUC, and must be the ones the template uses.
            rp.setDataSource(QStringLiteral("TONGLK"), rpt::datasetSource(qTongLK));
            rp.setDataSource(QStringLiteral("TONGMUC"), rpt::datasetSource(qTongMuc));
            rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
        });
}
