/*
 * Runs the book of treasury advances from a period frame, a filter frame and a title box. A run
 * checks the period, builds the filter text, takes the base step and then prepares four queries:
 * two call procedures with one shared parameter list, and two total the work table that the first
 * procedure fills. They are opened together in a fixed order and bound to the template by name
 * before the report is shown. A step that fails ends the run with false, so nothing after it takes
 * place.
 */
#include "reports/books/S72FORM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/AccountFamily.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// Takes the place of %1 in both procedure calls. The arguments are positional, so their order has
// to match the declarations of PTONGTUKB and PTUKB alike.
const char* kParams =
    "(:PLOAI_DV, :PNAM, :PNGAY1, :PNGAY2, :PTC_TU, :PLOAI_DL, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PMA_DV2)";
// The tiểu mục of every mục over every funding source.
const char* kSoDu =
    "SELECT KHOAN, MUC, TIEU_MUC, SUM(DU_TU0) AS DU_TU0, SUM(DU_TU1) AS DU_TU1, SUM(PS_RUTTU) AS PS_RUTTU, "
    "SUM(LK_RUTTU) AS LK_RUTTU, SUM(PS_RUTTC) AS PS_RUTTC, SUM(LK_RUTTC) AS LK_RUTTC, SUM(PS_TTTU) AS "
    "PS_TTTU, "
    "SUM(LK_TTTU) AS LK_TTTU, SUM(PS_TUNT) AS PS_TUNT, SUM(LK_TUNT) AS LK_TUNT, SUM(DU_TU2) AS DU_TU2, "
    "SUM(PS_TTTU + PS_RUTTC) AS TONG_PSTC FROM PTONGTUKB%1 WHERE TIEU_MUC IS NOT NULL "
    "GROUP BY KHOAN, MUC, TIEU_MUC ORDER BY KHOAN, MUC, TIEU_MUC";
// Sorted by khoản, mục and tiểu mục first, the same keys as kSoDu, and only then by date and
// number within a tiểu mục.
const char* kKetQua =
    "SELECT STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, LOAI_SL, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, "
    "TIET, "
    "NOI_DUNG, PS_RUTTU, PS_TTTU, PS_TUNT, NGAY_THANG FROM PTUKB%1 ORDER BY KHOAN, MUC, TIEU_MUC, NGAY_CT, "
    "SO_CT";
// The nine sums of a group, and the rule that keeps it: added together above 0.
const char* kSums =
    "SUM(DU_TU0) AS DU_TU0, SUM(DU_TU1) AS DU_TU1, SUM(PS_RUTTU) AS PS_RUTTU, SUM(LK_RUTTU) AS LK_RUTTU, "
    "SUM(PS_TTTU) AS PS_TTTU, SUM(LK_TTTU) AS LK_TTTU, SUM(PS_TUNT) AS PS_TUNT, SUM(LK_TUNT) AS LK_TUNT, "
    "SUM(DU_TU2) AS DU_TU2 FROM TMPTONGTUKB";
// Goes directly after a GROUP BY, hence the leading space. A group whose nine sums are all 0 gives
// 0 > 0 and is left out; one with 500 in PS_RUTTU and 0 elsewhere gives 500 and stays.
const char* kKept =
    " HAVING SUM(DU_TU0) + SUM(DU_TU1) + SUM(PS_RUTTU) + SUM(LK_RUTTU) + SUM(PS_TTTU) + SUM(LK_TTTU) + "
    "SUM(PS_TUNT) + SUM(LK_TUNT) + SUM(DU_TU2) > 0";

}  // namespace

// Compares the first four characters of the trimmed code: " 46121 " is looked up as "4612". The
// length is tested first because left(4) of a shorter text returns the whole text, and "46" would
// then be looked up as if it were a full prefix.
bool TS72FORM::offers(const QString& account)
{
    const QString tk = account.trimmed();
    return tk.size() >= 4 && vuk::accountfamily::contains(
                                 QString::fromLatin1(vuk::accountfamily::kFundingAccounts), tk.left(4));
}

TS72FORM::TS72FORM(QWidget* parent)
    : TBASERPForm(parent),
      qTongLK(VukDMDFORM->Cnn),
      qTongMuc(VukDMDFORM->Cnn),
      qSoDu(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn)
{
    for (auto [q, name] : {std::pair{&qTongLK, "qTongLK"}, std::pair{&qTongMuc, "qTongMuc"},
                           std::pair{&qSoDu, "qSoDu"}, std::pair{&qKetQua, "qKetQua"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    auto* row = new QGridLayout;
    lbTitle1 = new QLabel(QStringLiteral("Tiêu đề báo cáo"), clientArea());
    lbTitle1->setObjectName(QStringLiteral("lbTitle1"));
    txtTitle1 = new QLineEdit(clientArea());
    txtTitle1->setObjectName(QStringLiteral("txtTitle1"));
    row->addWidget(lbTitle1, 0, 0);
    row->addWidget(txtTitle1, 0, 1);
    lay->addLayout(row);
    // Neither click nor Tab reaches these two boxes, in line with the run, which sends null for
    // PMA_SO3 and PMA_TTE whatever they hold.
    for (QWidget* w : std::initializer_list<QWidget*>{TFMS21->txtMa_So3, TFMS21->txtMa_Tte})
        w->setFocusPolicy(Qt::NoFocus);
    // Installs the form's own exit check in the frame; that check hands a filled box back to the
    // frame's version.
    TFMS21->txtTkOnExit = [this] { return TFMS21txtTkExit(); };

    // Only the funding accounts, compared as whole four-character prefixes.
    const QString only = vuk::accountfamily::firstFourInSql(
        QString::fromLatin1(vuk::accountfamily::kFundingAccounts), QStringLiteral("MA_HIEU"));
    // The same condition goes to the frame's account query and to its lookup, so both offer the
    // same accounts.
    TFMS21->qLuTk.setFilterSql(only);
    TFMS21->LuTk->LUFilterSql = only;
}

// A blank account is refused without a message: the focus returns to the box and the result is
// false. Text goes on to the frame's check, whose answer is returned unchanged.
bool TS72FORM::TFMS21txtTkExit()
{
    if (TFMS21->txtTk->text().trimmed().isEmpty()) {
        TFMS21->txtTk->setFocus();
        return false;
    }
    return TFMS21->txtTkExit();
}

// Reads lDoiTuong and the frame's lTieuDe2, so both must be up to date beforehand;
// cmdChap_NhanClick builds lDoiTuong ahead of the base step. Each call of put fills two memos, for
// example txtNLB and txtNLB1.
void TS72FORM::SETTIEUDE()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    auto sysvar = [&](const char* key) { return dm.GetSysvarString(QString::fromLatin1(key)); };
    // Each text under its plain name and under the name ending in 1.
    auto put = [this](const char* memo, const QString& text) {
        rp.setMemoText(QString::fromLatin1(memo), text);
        rp.setMemoText(QString::fromLatin1(memo) + QLatin1Char('1'), text);
    };
    put("txtTITLE", UpperCaseVN(txtTitle1->text()));
    put("txtTHOIGIAN", TFTG21->lTieuDe2);
    put("txtDOITUONG", lDoiTuong);
    // With another M_LOAI_DV the memo is not touched and keeps what the template holds.
    if (dm.M_LOAI_DV == 2) put("txtTlTEN_CQ2", QStringLiteral("Đơn vị báo cáo: ") + sysvar("M_TEN_CQ2"));
    put("txtTlChuong", QStringLiteral("Mã chương: ") + sysvar("MCHUONG_BC"));
    put("txtTlMANS", QStringLiteral("Mã đơn vị có quan hệ với ngân sách: ") + sysvar("MSDVSDNS"));
    put("txtNLB", sysvar("NLB"));
    put("txtTEN_NLB", dm.M_HO_TEN);
    put("txtKTT", sysvar("KTT"));
    put("txtTEN_KTT", sysvar("TEN_KTT"));
    put("txtTTDV", sysvar("TTDV"));
    put("txtTEN_TTDV", sysvar("TEN_TTDV"));
}

bool TS72FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    for (ds::Query* q : {&qTongLK, &qTongMuc, &qKetQua}) q->close();
    // The chapter-type-item line starts on a line of its own, also when it comes first.
    lDoiTuong = books::describeFilters(*TFMS21, books::Description::B);
    if (!TFMS21->txtMa_Clk->text().trimmed().isEmpty()) lDoiTuong.prepend(QLatin1Char('\r'));
    if (!TBASERPForm::cmdChap_NhanClick()) return false;

    qSoDu.close();
    // The %1 directly follows the procedure name, so the text becomes "PTONGTUKB(:PLOAI_DV, ...)"
    // with the parameters still to be bound by name.
    qSoDu.setSql(QString::fromLatin1(kSoDu).arg(QLatin1String(kParams)));
    qKetQua.setSql(QString::fromLatin1(kKetQua).arg(QLatin1String(kParams)));
    // Both procedures get identical values, so the lines and the sums cover the same period and
    // filters.
    for (ds::Query* q : {&qSoDu, &qKetQua}) {
        q->setParam(QStringLiteral("PLOAI_DV"), fb::Value(int(VukDMDFORM->M_LOAI_DV)));
        q->setParam(QStringLiteral("PTC_TU"), fb::Value(3));
        q->setParam(QStringLiteral("PLOAI_DL"), fb::Value(3));
        books::setPeriod(*q, *TFTG21);
        books::setFilters(*q, *TFMS21, true);
        q->setParam(QStringLiteral("PTK"), TFMS::code(TFMS21->txtTk));
        // Set after setFilters so that null is the value that remains in both.
        for (const char* p : {"PMA_SO3", "PMA_TTE"}) q->setParam(QLatin1String(p), fb::Value());
    }
    // The totals take no parameters: their period and filters are those of the rows already in
    // TMPTONGTUKB. Both are sorted by the keys they group on.
    qTongLK.setSql(QStringLiteral("SELECT KHOAN, ") + QLatin1String(kSums) +
                   QStringLiteral(" GROUP BY KHOAN") + QLatin1String(kKept) +
                   QStringLiteral(" ORDER BY KHOAN"));
    qTongMuc.setSql(QStringLiteral("SELECT KHOAN, MUC, ") + QLatin1String(kSums) +
                    QStringLiteral(" GROUP BY KHOAN, MUC") + QLatin1String(kKept) +
                    QStringLiteral(" ORDER BY KHOAN, MUC"));
    // In this order: PTONGTUKB has filled its work table once qSoDu is read.
    if (!openReportData({&qSoDu, &qKetQua, &qTongLK, &qTongMuc})) return false;
    // The names are the ones the template refers to; they are bound only once all four queries
    // have opened.
    rp.setDataSource(QStringLiteral("TONGLK"), rpt::datasetSource(qTongLK));
    rp.setDataSource(QStringLiteral("TONGMUC"), rpt::datasetSource(qTongMuc));
    rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    return showReport();
}
