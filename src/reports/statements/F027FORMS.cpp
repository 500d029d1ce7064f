/*
 * Prints sums of the columns of TMPF0271, at five levels of the item path or at the top level
 * alone, as byItem_ decides. cmdChap_NhanClick builds the SQL with level() and sums(), binds the
 * period and filters to pKetQua and leaves the opening, the empty test and the printing to
 * runSettlement, which calls back for the filter text and the data sources. SETTIEUDE fills the
 * headings, among them lDoiTuong, which runSettlement sets.
 */
#include "reports/statements/F027FORMS.h"

#include <QLineEdit>
#include <QStringList>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// The number is padded to two digits to match the column names: sums(6, 7) gives SUM(T.COT06) AS
// COT06, SUM(T.COT07) AS COT07.
QString sums(int from, int to)
{
    QStringList s;
    for (int i = from; i <= to; ++i)
        s << QStringLiteral("SUM(T.COT%1) AS COT%1").arg(i, 2, 10, QLatin1Char('0'));
    return s.join(QStringLiteral(", "));
}

// One level of the item path: its key columns, the code named and the catalog group it is named in.
QString level(const QString& keys, const QString& named, const char* group, const QString& where = {})
{
    // The left join keeps codes the catalogue does not name, with a null NOI_DUNG. It counts on
    // one DM row per year, group and code: a second match would double the sums or split the row
    // by name.
    return QStringLiteral(
               "SELECT %1, D.TEN_HIEU AS NOI_DUNG, %2 FROM TMPF0271 T LEFT JOIN DM D ON D.NAM = :PNAM "
               "AND D.STT_NH = :%3 AND D.MA_HIEU = %4 %5 GROUP BY %1, D.TEN_HIEU ORDER BY %1")
        .arg(keys, sums(1, 12), QLatin1String(group), named, where);
}

}  // namespace

TF027FORM::TF027FORM(QWidget* parent, bool byItem)
    : TSettlementForm(parent, false),
      pKetQua(VukDMDFORM->Cnn),
      qTongN(VukDMDFORM->Cnn),
      qTongTN(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn),
      qTongTM(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn),
      byItem_(byItem)
{
    own(pKetQua, "pKetQua");
    own(qTongN, "qTongN");
    own(qTongTN, "qTongTN");
    own(qTongMuc, "qTongMuc");
    own(qTongTM, "qTongTM");
    own(qSoDu, "qSoDu");
    // Offers only account codes that start with 008 or 009, with or without a leading N.
    TFMS21->LuTk->LUFilterSql = QStringLiteral(
        "((LEFT(MA_HIEU, 4)='N008') OR (LEFT(MA_HIEU, 4)='N009') OR (LEFT(MA_HIEU, 3)='008') OR "
        "(LEFT(MA_HIEU, 3)='009'))");
}

void TF027FORM::SETTIEUDE()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    putCopies(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle1->text()), 2);
    putCopies(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2, 2);
    putCopies(QStringLiteral("txtDOITUONG"), lDoiTuong, 2);
    rp.setMemoText(QStringLiteral("txtTEN_CQ21"), dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")));
    rp.setMemoText(QStringLiteral("txtTEN_CQ11"), dm.GetSysvarString(QStringLiteral("M_TEN_CQ1")));
    fillSignatures(2, dm.M_HO_TEN);
    if (byItem_) rp.setMemoText(QStringLiteral("txtMAU_SO"), QStringLiteral("Mẫu số F02-7H"));
}

bool TF027FORM::cmdChap_NhanClick()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    const QString ntn = dm.GetSysvarString(QStringLiteral("NHOM_NTN"));
    const QString muct = dm.GetSysvarString(QStringLiteral("NHOM_MUCT"));
    pKetQua.close();
    pKetQua.setSql(
        QStringLiteral("SELECT RCOUNT FROM %1(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, "
                       ":PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2)")
            .arg(byItem_ ? QStringLiteral("PF0271") : QStringLiteral("PF0272")));
    if (byItem_) {
        qTongN.setSql(level(QStringLiteral("T.NHOM"), QStringLiteral("T.NHOM"), "PSTT_NH"));
        qTongTN.setSql(
            level(QStringLiteral("T.NHOM, T.TIEU_NHOM"), QStringLiteral("T.TIEU_NHOM"), "PSTT_NH"));
        qTongMuc.setSql(
            level(QStringLiteral("T.NHOM, T.TIEU_NHOM, T.MUC"), QStringLiteral("T.MUC"), "PSTT_NH"));
        qTongTM.setSql(level(QStringLiteral("T.NHOM, T.TIEU_NHOM, T.MUC, T.TIEU_MUC"),
                             QStringLiteral("T.TIEU_MUC"), "PSTT_NH"));
        // A section is looked up by its joined code: sub-item 1234 with section 05 becomes 123405.
        // Rows without a section are left out here but still count in the sub-item's sums.
        qSoDu.setSql(level(QStringLiteral("T.NHOM, T.TIEU_NHOM, T.MUC, T.TIEU_MUC, T.TIET"),
                           QStringLiteral("T.TIEU_MUC || T.TIET"), "PSTT_NH",
                           QStringLiteral("WHERE T.TIET IS NOT NULL")));
        // Group and sub-group names come from the catalogue group in NHOM_NTN, the three lower
        // levels from the one in NHOM_MUCT.
        const std::pair<ds::Query*, QString> groups[] = {
            {&qTongN, ntn}, {&qTongTN, ntn}, {&qTongMuc, muct}, {&qTongTM, muct}, {&qSoDu, muct}};
        for (const auto& [q, g] : groups) {
            q->setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
            q->setParam(QStringLiteral("PSTT_NH"), fb::Value(g));
        }
    } else {
        // The absolute values keep a group whose amounts cancel out: 500 and -500 add up to 0 but
        // test as 1000, so the group still prints.
        qTongN.setSql(
            QStringLiteral("SELECT T.NHOM, D.TEN_HIEU AS NOI_DUNG, %1 FROM TMPF0271 T LEFT JOIN DM D ON "
                           "D.NAM = :PNAM AND D.STT_NH = :PSTT_NH AND D.MA_HIEU = T.NHOM GROUP BY T.NHOM, "
                           "D.TEN_HIEU HAVING SUM(ABS(T.COT06) + ABS(T.COT07) + ABS(T.COT08) + "
                           "ABS(T.COT09) + ABS(T.COT10) + ABS(T.COT11) + ABS(T.COT12)) > 0 ORDER BY T.NHOM")
                .arg(sums(6, 12)));
        qTongN.setParam(QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam)));
        qTongN.setParam(QStringLiteral("PSTT_NH"), fb::Value(QStringLiteral("34")));
    }
    // The period must be valid before setRunParams reads it. Period and filters go to pKetQua
    // alone; the level queries take just the year and the catalogue group.
    if (!TFTG21->CheckNgay()) return false;
    setRunParams(pKetQua);
    pKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    auto publish = [this] {
        rp.setDataSource(QStringLiteral("TONGNHOM"), rpt::datasetSource(qTongN));
        // The lower levels are given SQL and opened only when byItem_ is set.
        if (!byItem_) return;
        rp.setDataSource(QStringLiteral("TONGTN"), rpt::datasetSource(qTongTN));
        rp.setDataSource(QStringLiteral("TONGMUC"), rpt::datasetSource(qTongMuc));
        rp.setDataSource(QStringLiteral("TONGTM"), rpt::datasetSource(qTongTM));
        rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
    };
    // qTongN is the query tested for rows: without a top-level group the lower levels have nothing
    // to show either.
    if (byItem_)
        return runSettlement(
            {&pKetQua, &qTongN, &qTongTN, &qTongMuc, &qTongTM, &qSoDu}, &qTongN,
            [this] { return filterText(); }, publish);
    return runSettlement(
        {&pKetQua, &qTongN}, &qTongN, [this] { return filterText(); }, publish);
}
