/*
 * Runs two budget reports by funding source, each from a single procedure call whose work table is
 * then summed again at several key levels. In both forms the click handler checks the dates,
 * builds the statements, binds the parameters and passes the queries to runSettlement, with the
 * procedure's query first because the level queries read the table that goes with it. The callback
 * given last adapts pages, bands or memos to the check boxes and binds the queries under the names
 * the template knows. Within a report the levels share one list of sums, so a column means the
 * same from source down to sub-item.
 */
#include "reports/statements/F023FORMS.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Qzutility.h"
#include "data/AccountFamily.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// What every level of TF0231FORM shows: the cancellations come off the estimates and the restored
// amounts off the drawings; DU_TOAN2 what is left to draw.
const char* kSums0231 =
    "SUM(T.DU_TOAN0) AS DU_TOAN0, SUM(T.DU_TOAN1) AS DU_TOAN1, SUM(T.GIAO_DN) AS GIAO_DN, "
    "SUM(T.GIAO_DNLK) AS GIAO_DNLK, SUM(T.PS_BS) AS PS_BS, SUM(T.LK_BS) AS LK_BS, "
    "SUM(T.DSD_TRONGKY) AS DSD_TRONGKY, SUM(T.PS_AM) AS PS_AM, SUM(T.LK_AM) AS LK_AM, SUM(T.PS_HUY) AS "
    "PS_HUY, "
    "SUM(T.LK_HUY) AS LK_HUY, SUM(T.PS_CKC) AS PS_CKC, SUM(T.DU_CKC) AS DU_CKC, SUM(T.DT_GL) AS DT_GL, "
    "SUM(T.DU_TOAN - T.LK_HUY) AS DU_TOAN, SUM(T.PS_DT - T.PS_HUY) AS PS_DT, "
    "SUM(T.DSD_CANAM - T.LK_HUY) AS DSD_CANAM, SUM(T.PS_RUT - T.PS_AM) AS PS_RUT, "
    "SUM(T.LK_RUT - T.LK_AM) AS LK_RUT, SUM(T.DU_TOAN0 + T.DU_TOAN - T.LK_RUT + T.LK_AM - T.LK_HUY - "
    "(T.SO_CKC - T.RUT_CKC)) AS DU_TOAN2";

// One level of TF0231FORM over the work table: its keys, the name joined (or none) and a condition.
QString level0231(const QString& keys, const QString& name = {}, const QString& join = {},
                  const QString& where = {})
{
    // The six values are put in by one arg call, so a percent sign inside a value is not taken for
    // a place marker. The name must also stand in GROUP BY because it is selected without a sum.
    // Keys "T.MA_NV" with name "N.TEN_HIEU" give SELECT T.MA_NV, N.TEN_HIEU AS TEN_HIEU, the sums,
    // then GROUP BY T.MA_NV, N.TEN_HIEU and ORDER BY T.MA_NV.
    return QStringLiteral("SELECT %1%2, %3 FROM TMPF0231 T %4 %5 GROUP BY %1%6 ORDER BY %1")
        .arg(keys, name.isEmpty() ? QString() : QStringLiteral(", ") + name + QStringLiteral(" AS TEN_HIEU"),
             QLatin1String(kSums0231), join, where, name.isEmpty() ? QString() : QStringLiteral(", ") + name);
}

// Has no FROM and no alias, because it serves both the procedure call and the work table.
// TONG_PSTC is added up row by row: PS_TTTU 30 and PS_RUTTC 70 give 100, while a row with a null
// in either adds nothing to it.
const char* kSums0232 =
    "SUM(DU_TU0) AS DU_TU0, SUM(DU_TU1) AS DU_TU1, SUM(PS_RUTTU) AS PS_RUTTU, SUM(LK_RUTTU) AS LK_RUTTU, "
    "SUM(PS_RUTTC) AS PS_RUTTC, SUM(LK_RUTTC) AS LK_RUTTC, SUM(PS_TTTU) AS PS_TTTU, SUM(LK_TTTU) AS LK_TTTU, "
    "SUM(PS_TUNT) AS PS_TUNT, SUM(LK_TUNT) AS LK_TUNT, SUM(DU_TU2) AS DU_TU2, "
    "SUM(PS_TTTU + PS_RUTTC) AS TONG_PSTC";

void setPageVisible(rpt::Report& rp, const char* name, bool visible)
{
    // A template without that page is left as it is.
    if (rpt::Page* p = rp.findPage(QLatin1String(name))) p->visible = visible;
}

// The unit's codes under their labels, in the copies the template has.
void fillUnitCodes(TSettlementForm& f, const QString& mansLabel, int copies)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    f.putCopies(QStringLiteral("txtTlTEN_CQ2"),
                QStringLiteral("Đơn vị báo cáo: ") + dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")), copies);
    f.putCopies(QStringLiteral("txtTlChuong"),
                QStringLiteral("Mã chương: ") + dm.GetSysvarString(QStringLiteral("MCHUONG_BC")), copies);
    // The two reports word this label differently, so the caller passes it with its closing space;
    // the code itself is the same system variable.
    f.putCopies(QStringLiteral("txtTlMANS"), mansLabel + dm.GetSysvarString(QStringLiteral("MSDVSDNS")),
                copies);
}

QCheckBox* addCheck(QWidget* area, const char* name, const QString& caption, bool checked)
{
    auto* c = new QCheckBox(caption, area);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    // The area must already have a layout and it must be a QVBoxLayout, as the cast does not
    // check. Boxes appear in the order of the calls.
    static_cast<QVBoxLayout*>(area->layout())->addWidget(c);
    return c;
}

}  // namespace

// ---- TF0231FORM --------------------------------------------------------------------------------

TF0231FORM::TF0231FORM(QWidget* parent)
    : TSettlementForm(parent, true),
      pSoDu(VukDMDFORM->Cnn),
      qTongNv(VukDMDFORM->Cnn),
      qTongLK(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn),
      qTONGCTMT(VukDMDFORM->Cnn),
      qTONGCTMT2(VukDMDFORM->Cnn),
      qTongMuc2(VukDMDFORM->Cnn),
      qTieuMuc(VukDMDFORM->Cnn)
{
    own(pSoDu, "pSoDu");
    own(qTongNv, "qTongNv");
    own(qTongLK, "qTongLK");
    own(qTongMuc, "qTongMuc");
    own(qSoDu, "qSoDu");
    own(qTONGCTMT, "qTONGCTMT");
    own(qTONGCTMT2, "qTONGCTMT2");
    own(qTongMuc2, "qTongMuc2");
    own(qTieuMuc, "qTieuMuc");
    chkKhongInMuc = addCheck(clientArea(), "chkKhongInMuc", QStringLiteral("Không in mục"), true);
    TFMS21->LuTk->LUFilterSql = QStringLiteral(
        "((LEFT(MA_HIEU, 4)='N008') OR (LEFT(MA_HIEU, 4)='N009') OR (LEFT(MA_HIEU, 3)='008') OR "
        "(LEFT(MA_HIEU, 3)='009'))");
}

void TF0231FORM::SETTIEUDE()
{
    fillHeading(3);
    fillUnitCodes(*this, QStringLiteral("Mã ĐVQHNS: "), 3);
    fillSignatures(3, VukDMDFORM->M_HO_TEN);
}

bool TF0231FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    TVukDMDFORM& dm = *VukDMDFORM;
    const QString nhomNv = dm.GetSysvarString(QStringLiteral("NHOM_NV"));
    const QString nhomMucc = dm.GetSysvarString(QStringLiteral("NHOM_MUCC"));
    // The one statement here that calls PF0231; the other eight read TMPF0231. The balance in
    // DU_TOAN2, traced for one row: DU_TOAN0 10, DU_TOAN 100, LK_RUT 40, LK_AM 5, LK_HUY 15,
    // SO_CKC 20 and RUT_CKC 8 give 10 + 100 - 40 + 5 - 15 - 12 = 48. The printed columns agree: 10
    // + 85 - 35 - 12. A null in one of these columns makes the row's whole expression null, and
    // SUM skips it.
    pSoDu.setSql(
        QStringLiteral("SELECT T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC, ") + QLatin1String(kSums0231) +
        QStringLiteral(" FROM PF0231(:PLOAI_DV, NULL, :PGOMTU, NULL, :PNAM, :PNGAY1, :PNGAY2, :PMA_DV2, "
                       ":PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2) T "
                       "GROUP BY T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC "
                       "ORDER BY T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC"));
    // Names come from their catalogs by left joins: a code missing there keeps its row, unnamed.
    const QString nv =
        QStringLiteral("LEFT JOIN DM N ON N.NAM = :PNAM AND N.STT_NH = :PSTT_NH AND N.MA_HIEU = T.MA_NV");
    const QString muc =
        QStringLiteral("LEFT JOIN DM M ON M.NAM = :PNAM AND M.STT_NH = '11' AND M.MA_HIEU = T.MUC");
    // Sub-items are looked up in the catalog group set by NHOM_MUCC, items in the fixed group
    // '11'. Both joins use the alias M, so a level can take one of them, not both.
    const QString tm = QStringLiteral(
        "LEFT JOIN DM M ON M.NAM = :PNAM AND M.STT_NH = :PNHOM_MUC AND M.MA_HIEU = T.TIEU_MUC");
    qTongNv.setSql(level0231(QStringLiteral("T.MA_NV"), QStringLiteral("N.TEN_HIEU"), nv));
    qTongLK.setSql(level0231(QStringLiteral("T.MA_NV, T.KHOAN")));
    qTongMuc.setSql(level0231(QStringLiteral("T.MA_NV, T.KHOAN, T.MUC"), QStringLiteral("M.TEN_HIEU"), muc));
    // Rows without a sub-item are dropped here but remain in the sums of the levels above, so the
    // sub-items of an item may add up to less than the item.
    qSoDu.setSql(level0231(QStringLiteral("T.MA_NV, T.KHOAN, T.MUC, T.TIEU_MUC"),
                           QStringLiteral("M.TEN_HIEU"), tm, QStringLiteral("WHERE T.TIEU_MUC IS NOT NULL")));
    // Both queries carry the same statement and are bound separately, as TONGCTMT and TONGCTMT2. A
    // change to one level must reach both.
    for (ds::Query* q : {&qTONGCTMT, &qTONGCTMT2})
        q->setSql(level0231(QStringLiteral("T.MA_NV, T.KHOAN, T.MA_CTMT"), QStringLiteral("N.TEN_HIEU"), nv));
    qTongMuc2.setSql(
        level0231(QStringLiteral("T.MA_NV, T.KHOAN, T.MA_CTMT, T.MUC"), QStringLiteral("M.TEN_HIEU"), muc));
    qTieuMuc.setSql(level0231(QStringLiteral("T.MA_NV, T.KHOAN, T.MA_CTMT, T.MUC, T.TIEU_MUC"),
                              QStringLiteral("M.TEN_HIEU"), tm,
                              QStringLiteral("WHERE T.TIEU_MUC IS NOT NULL")));
    // The three parameters bound after this call are set by this form on top of the common ones.
    setRunParams(pSoDu);
    pSoDu.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(dm.M_LOAI_DV)));
    pSoDu.setParam(QStringLiteral("PGOMTU"), fb::Value());
    pSoDu.setParam(QStringLiteral("PTK"), TFMS::code(TFMS21->txtTk));
    // qTongLK is missing from the list because its statement joins no catalog and so has no
    // parameter. The seven others each have a join, and with it PNAM.
    for (ds::Query* q : {&qTongNv, &qTongMuc, &qSoDu, &qTONGCTMT, &qTONGCTMT2, &qTongMuc2, &qTieuMuc}) {
        const std::vector<QString>& names = q->textParams();
        auto has = [&](const char* n) {
            return std::find(names.begin(), names.end(), QLatin1String(n)) != names.end();
        };
        q->setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
        // Bound only where the statement names it: qTongMuc has PNAM alone and skips both tests,
        // qTongNv takes PSTT_NH, and qSoDu takes PNHOM_MUC.
        if (has("PSTT_NH")) q->setParam(QStringLiteral("PSTT_NH"), fb::Value(nhomNv));
        if (has("PNHOM_MUC")) q->setParam(QStringLiteral("PNHOM_MUC"), fb::Value(nhomMucc));
    }
    // Read once before the run and captured by value, so the callback works with the choice made
    // at the start.
    const bool noItems = chkKhongInMuc->isChecked();
    return runSettlement(
        {&pSoDu, &qTongNv, &qTongLK, &qSoDu, &qTongMuc, &qTONGCTMT, &qTONGCTMT2, &qTongMuc2, &qTieuMuc},
        &pSoDu, [this] { return filterText(); },
        [this, noItems] {
            // Each page is set both ways, so the choice does not depend on the visibility it had
            // before. Ticked shows Page2 and Page3, unticked shows Page1 alone.
            setPageVisible(rp, "Page1", !noItems);
            setPageVisible(rp, "Page2", noItems);
            setPageVisible(rp, "Page3", noItems);
            const std::pair<const char*, ds::Query*> sources[] = {
                {"TONGNV", &qTongNv},     {"TONGLK", &qTongLK},     {"TONGMUC", &qTongMuc},
                {"SODU", &qSoDu},         {"TONGCTMT", &qTONGCTMT}, {"TONGCTMT2", &qTONGCTMT2},
                {"TONGMUC2", &qTongMuc2}, {"TIEUMUC", &qTieuMuc}};
            // pSoDu is not bound: it runs the procedure, and the data source named SODU is qSoDu.
            // The eight are bound whichever pages are shown.
            for (const auto& [name, q] : sources)
                rp.setDataSource(QLatin1String(name), rpt::datasetSource(*q));
        });
}

// ---- TF0232FORM --------------------------------------------------------------------------------

TF0232FORM::TF0232FORM(QWidget* parent)
    : TSettlementForm(parent, true),
      qSoDu(VukDMDFORM->Cnn),
      qTongNv(VukDMDFORM->Cnn),
      qTongLK(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn)
{
    own(qSoDu, "qSoDu");
    own(qTongNv, "qTongNv");
    own(qTongLK, "qTongLK");
    own(qTongMuc, "qTongMuc");
    chkKhongInMuc = addCheck(clientArea(), "chkKhongInMuc", QStringLiteral("Không in mục"), false);
    chkDUTM = addCheck(clientArea(), "chkDUTM", QStringLiteral("Tính số dư tạm ứng đến tiểu mục"), false);
    // The box and its picker know the funding accounts only, compared as whole four-character
    // prefixes (a search in the list text would also take 411 for 4411).
    const QString only = vuk::accountfamily::firstFourInSql(
        QString::fromLatin1(vuk::accountfamily::kFundingAccounts), QStringLiteral("MA_HIEU"));
    TFMS21->qLuTk.setFilterSql(only);
    TFMS21->LuTk->LUFilterSql = only;
}

void TF0232FORM::SETTIEUDE()
{
    fillHeading(2);
    fillUnitCodes(*this, QStringLiteral("Mã đơn vị có quan hệ với ngân sách: "), 2);
    fillSignatures(2, VukDMDFORM->M_HO_TEN);
}

bool TF0232FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    TVukDMDFORM& dm = *VukDMDFORM;
    // The procedure runs once: its sub-item rows are tied to their item in the template.
    qSoDu.setSql(
        QStringLiteral("SELECT MA_NV, KHOAN, MUC, TIEU_MUC, ") + QLatin1String(kSums0232) +
        QStringLiteral(" FROM PTONGTUKB(:PLOAI_DV, :PNAM, :PNGAY1, :PNGAY2, :PTC_TU, :PLOAI_DL, :PMA_CLK, "
                       ":PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, NULL, NULL, NULL) "
                       "WHERE TIEU_MUC IS NOT NULL GROUP BY MA_NV, KHOAN, MUC, TIEU_MUC "
                       "ORDER BY MA_NV, KHOAN, MUC, TIEU_MUC"));
    // Takes the keys as one list used for SELECT, GROUP BY and ORDER BY. Rows without a sub-item
    // are kept here, unlike in qSoDu.
    auto level = [](const char* keys) {
        return QStringLiteral("SELECT %1, %2 FROM TMPTONGTUKB GROUP BY %1 ORDER BY %1")
            .arg(QLatin1String(keys), QLatin1String(kSums0232));
    };
    qTongNv.setSql(level("MA_NV"));
    qTongLK.setSql(level("MA_NV, KHOAN"));
    qTongMuc.setSql(level("MA_NV, KHOAN, MUC"));
    // PTONGTUKB takes no PMA_DV2, so the filters are bound one by one instead of through
    // setRunParams. A parameter added to the statement has to be bound here too.
    books::setPeriod(qSoDu, *TFTG21);
    qSoDu.setParam(QStringLiteral("PMA_CLK"), TFMS::code(TFMS21->txtMa_Clk));
    qSoDu.setParam(QStringLiteral("PMA_CTMT"), TFMS::code(TFMS21->txtMa_Ctmt));
    qSoDu.setParam(QStringLiteral("PMA_DV"), TFMS::code(TFMS21->txtMa_Dv));
    qSoDu.setParam(QStringLiteral("PMA_NV"), TFMS::code(TFMS21->txtMa_Nv));
    qSoDu.setParam(QStringLiteral("PMA_SO1"), TFMS::code(TFMS21->txtMa_So1));
    qSoDu.setParam(QStringLiteral("PMA_SO2"), TFMS::code(TFMS21->txtMa_So2));
    qSoDu.setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(dm.M_LOAI_DV)));
    // This value and PLOAI_DL are fixed; no control on the form changes them.
    qSoDu.setParam(QStringLiteral("PTC_TU"), fb::Value(3));
    qSoDu.setParam(QStringLiteral("PLOAI_DL"), fb::Value(3));
    qSoDu.setParam(QStringLiteral("PTK"), TFMS::code(TFMS21->txtTk));
    const bool noItems = chkKhongInMuc->isChecked();
    const bool toSubItem = chkDUTM->isChecked();
    // qTongNv is passed as the second argument rather than the procedure's own query: if no row
    // has a sub-item, qSoDu is empty while qTongNv still has the sums by source.
    return runSettlement(
        {&qSoDu, &qTongNv, &qTongLK, &qTongMuc}, &qTongNv, [this] { return filterText(); },
        [this, noItems, toSubItem] {
            // Hides the band only; the items are still read and bound, and the sums above them do
            // not change.
            if (rpt::Band* b = rp.findBand(QStringLiteral("MUCDATA"))) b->visible = !noItems;
            // Without the option both memos are emptied; with it they keep the text the template
            // gives them.
            if (!toSubItem) {
                rp.setMemoText(QStringLiteral("txtDU_TU1"), QString());
                rp.setMemoText(QStringLiteral("txtDU_TU2"), QString());
            }
            rp.setDataSource(QStringLiteral("TONGNV"), rpt::datasetSource(qTongNv));
            rp.setDataSource(QStringLiteral("TONGLK"), rpt::datasetSource(qTongLK));
            rp.setDataSource(QStringLiteral("TONGMUC"), rpt::datasetSource(qTongMuc));
            rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
        });
}
