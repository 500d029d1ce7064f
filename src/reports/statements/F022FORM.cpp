/*
 * Builds the project settlement from one call of PF022 and three summaries of the work table
 * TMPSOTDNGUONKPT. A run checks the dates, writes the four statements, binds the filters, the
 * report code and the year, and hands the queries to runSettlement with two callbacks: one for the
 * filter text, one that ties the queries to their names in the template. The PF022 query has to
 * come before the summaries, since they read what that call leaves behind. SETTIEUDE fills the
 * headings from the form's boxes and the system variables.
 */
#include "reports/statements/F022FORM.h"

#include <QLineEdit>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// Ends with the FROM clause, so the text appended to it must start with a space and go on with a
// join, a WHERE or a GROUP BY on the alias T.
const char* kSums022 =
    "SUM(T.COT07) AS COT07, SUM(T.COT08) AS COT08, SUM(T.COT09) AS COT09 FROM TMPSOTDNGUONKPT T";

}  // namespace

TF022FORM::TF022FORM(QWidget* parent)
    : TSettlementForm(parent, false),
      qPHAN1(VukDMDFORM->Cnn),
      qTongLK(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn),
      qPhan2(VukDMDFORM->Cnn)
{
    own(qPHAN1, "qPHAN1");
    own(qTongLK, "qTongLK");
    own(qTongMuc, "qTongMuc");
    own(qPhan2, "qPhan2");
    // The project accounts and the estimate families, the latter in both spellings.
    TFMS21->LuTk->LUFilterSql = QStringLiteral(
        "((LEFT(MA_HIEU, 3)='662') OR (LEFT(MA_HIEU, 3)='462') OR (LEFT(MA_HIEU, 3)='008') OR "
        "(LEFT(MA_HIEU, 3)='009') OR (LEFT(MA_HIEU, 4)='N008') OR (LEFT(MA_HIEU, 4)='N009'))");
}

QString TF022FORM::projectText() const
{
    // Trimmed before the test, so a code of spaces alone counts as no project and gives the blank
    // line.
    const QString code = TFMS21->txtMa_So1->text().trimmed();
    if (code.isEmpty())
        return QStringLiteral("Tên dự án:") + QString(57, QLatin1Char(' ')) + QStringLiteral("Mã số: ");
    return QStringLiteral("Tên dự án: ") + TFMS21->txtTen_So1->text().trimmed() + QStringLiteral(" Mã số: ") +
           code;
}

void TF022FORM::SETTIEUDE()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    putCopies(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle1->text()), 2);
    putCopies(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2, 2);
    rp.setMemoText(QStringLiteral("txtTen_Da"), projectText());
    putCopies(QStringLiteral("txtDOITUONG"), lDoiTuong, 2);
    rp.setMemoText(QStringLiteral("txtTEN_CQ21"), dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")));
    rp.setMemoText(QStringLiteral("txtTEN_CQ11"), dm.GetSysvarString(QStringLiteral("M_TEN_CQ1")));
    fillSignatures(2, dm.GetSysvarString(QStringLiteral("TEN_NLB")));
}

bool TF022FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    qPHAN1.setSql(QStringLiteral(
        "SELECT LOAI, KHOAN, MA_BC, MA_COT, TEN_CT, MA_HIEU, KIEUIN, STT, CHITIET, SO_PS, SO_LK, SO_LK0 FROM "
        "PF022(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, "
        ":PMA_SO2)"));
    qTongLK.setSql(QStringLiteral("SELECT T.LOAI, T.KHOAN, ") + QLatin1String(kSums022) +
                   QStringLiteral(" GROUP BY T.LOAI, T.KHOAN ORDER BY T.LOAI, T.KHOAN"));
    // The left join keeps an item that has no catalog entry, with a null NOI_DUNG. DM must hold
    // one entry per year, group and code, or an item's amounts would be counted once per entry.
    qTongMuc.setSql(
        QStringLiteral("SELECT T.LOAI, T.KHOAN, T.MUC, D.TEN_HIEU AS NOI_DUNG, ") + QLatin1String(kSums022) +
        QStringLiteral(" LEFT JOIN DM D ON D.NAM = :PNAM AND D.STT_NH = '11' AND D.MA_HIEU = T.MUC "
                       "GROUP BY T.LOAI, T.KHOAN, T.MUC, D.TEN_HIEU ORDER BY T.LOAI, T.KHOAN, T.MUC"));
    // Amounts without a sub-item stay out of this level but count in the two above. An item with
    // 100 on a sub-item and 20 on none shows 120 in TONGMUC and 100 here.
    qPhan2.setSql(QStringLiteral("SELECT T.LOAI, T.KHOAN, T.MUC, T.TIEU_MUC, T.NOI_DUNG, ") +
                  QLatin1String(kSums022) +
                  QStringLiteral(" WHERE T.TIEU_MUC IS NOT NULL GROUP BY T.LOAI, T.KHOAN, T.MUC, T.TIEU_MUC, "
                                 "T.NOI_DUNG ORDER BY T.LOAI, T.KHOAN, T.MUC, T.TIEU_MUC"));
    setRunParams(qPHAN1);
    qPHAN1.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    qTongMuc.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    // The first sub-ledger is printed as the project, not among the filters.
    return runSettlement(
        {&qPHAN1, &qTongLK, &qTongMuc, &qPhan2}, &qPHAN1, [this] { return filterText(false); },
        [this] {
            rp.setDataSource(QStringLiteral("PHAN1"), rpt::datasetSource(qPHAN1));
            rp.setDataSource(QStringLiteral("TONGLK"), rpt::datasetSource(qTongLK));
            rp.setDataSource(QStringLiteral("TONGMUC"), rpt::datasetSource(qTongMuc));
            rp.setDataSource(QStringLiteral("PHAN2"), rpt::datasetSource(qPhan2));
        });
}
