/*
 * Gives three statements one common run and lets each supply its SQL. The base cmdChap_NhanClick
 * checks the period, closes the queries of the previous run, then calls prepareData and openData
 * of the subclass and binds what was opened to the report. Two of the statements run a procedure
 * that fills a work table, which the summary and the detail then read, so the procedure has to be
 * opened first. The third selects its rows straight from the procedure and uses the summary query
 * alone.
 */
#include "reports/statements/BCPL02FORM.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QStringList>
#include <tuple>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementRun.h"

namespace {

// The statement yields just RCOUNT; the figures are read from TMPBCPL02 by the two queries below.
const char* kPbcpl02 =
    "SELECT RCOUNT FROM PBCPL02(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PMA_SO1, :PMA_SO2)";
// Per sector, named from the catalogue group of its code (a code missing there: an empty name).
const char* kSectors =
    "SELECT T.MA_NGANH, CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)) AS NOI_DUNG, "
    "SUM(T.DT_PS) AS DT_PS, SUM(T.DT_LK) AS DT_LK, SUM(T.CP_PS) AS CP_PS, SUM(T.CP_LK) AS CP_LK, "
    "SUM(T.DT_PS) - SUM(T.CP_PS) AS CL_PS, SUM(T.DT_LK) - SUM(T.CP_LK) AS CLK_LK "
    "FROM TMPBCPL02 T LEFT JOIN DM D ON D.NAM = :PNAM AND D.STT_NH = T.STT_NGANH AND D.MA_HIEU = T.MA_NGANH "
    "GROUP BY T.MA_NGANH, D.TEN_HIEU ORDER BY 1, 2";
// The detail of kSectors: the same sums split further by MA_HD, with MA_NGANH as the key to the
// summary row. CL_PS is DT_PS less CP_PS, so 100 and 70 give 30.
const char* kActivities =
    "SELECT MA_NGANH, MA_HD, CAST(COALESCE(TEN_HD, '') AS VARCHAR(360)) AS NOI_DUNG, "
    "SUM(DT_PS) AS DT_PS, SUM(DT_LK) AS DT_LK, SUM(CP_PS) AS CP_PS, SUM(CP_LK) AS CP_LK, "
    "SUM(DT_PS) - SUM(CP_PS) AS CL_PS, SUM(DT_LK) - SUM(CP_LK) AS CLK_LK "
    "FROM TMPBCPL02 GROUP BY MA_NGANH, MA_HD, TEN_HD ORDER BY 1, 2";

// Works like kPbcpl02 but fills TMPBCQUY, and also takes an account (PTK) and a third detail code
// (PMA_SO3).
const char* kPbquy2 =
    "SELECT RCOUNT FROM PBQUY2(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3)";
// The left join keeps a fund whose code is not in the catalogue. The condition on the year matters
// for the sums: a code catalogued in two years would otherwise match twice and could be added
// twice.
const char* kFunds =
    "SELECT T.MA_ME, CAST(COALESCE(D.TEN_HIEU, '') AS VARCHAR(360)) AS NOI_DUNG, "
    "SUM(T.DU_NO1) AS DU_NO1, SUM(T.DU_CO1) AS DU_CO1, SUM(T.PS_NO) AS PS_NO, SUM(T.PS_CO) AS PS_CO, "
    "SUM(T.PS_TRICH) AS PS_TRICH, SUM(T.PS_THUKHAC) AS PS_THUKHAC, SUM(T.LK_TRICH) AS LK_TRICH, "
    "SUM(T.LK_THUKHAC) AS LK_THUKHAC, SUM(T.LK_NO) AS LK_NO, SUM(T.LK_CO) AS LK_CO, "
    "SUM(T.DU_NO2) AS DU_NO2, SUM(T.DU_CO2) AS DU_CO2 "
    "FROM TMPBCQUY T LEFT JOIN DM D ON D.NAM = :PNAM AND D.STT_NH = T.NHOM_SO AND D.MA_HIEU = T.MA_ME "
    "GROUP BY T.MA_ME, D.TEN_HIEU ORDER BY 1, 2";
// Under each parent the objects other than itself that were used up to the period's end.
const char* kFundObjects =
    "SELECT MA_ME, MA_DT, CAST(COALESCE(TEN_DT, '') AS VARCHAR(360)) AS NOI_DUNG, SUM(PS_NO) AS PS_NO, "
    "SUM(LK_NO) AS LK_NO FROM TMPBCQUY WHERE MA_DT <> MA_ME GROUP BY MA_ME, MA_DT, TEN_DT "
    "HAVING SUM(LK_NO) <> 0 ORDER BY 1, 2";

// An account that moved, or has a balance at either end.
const char* kPbcnguon =
    "SELECT TK AS MA_DT, NOI_DUNG, DU_CO1, PS_NO, PS_CO, DU_CO2, LK_NO, LK_CO, PS_TRICH, PS_THUKHAC, "
    "LK_TRICH, "
    "LK_THUKHAC, RCOUNT FROM PBCNGUON(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
    ":PMA_NV, "
    ":PMA_SO1, :PMA_SO2) WHERE ABS(DU_CO1) + ABS(DU_CO2) + ABS(LK_NO) + ABS(LK_CO) <> 0";

// Puts quotes around s but does not double any inside it, so it suits fixed codes such as the ones
// passed here.
QString quoted(const char* s)
{
    return QLatin1Char('\'') + QLatin1String(s) + QLatin1Char('\'');
}

}  // namespace

// ---- TSectorFundForm ------------------------------------------------------------------------

TSectorFundForm::TSectorFundForm(QWidget* parent)
    : TBASERPForm(parent), pKetQua(VukDMDFORM->Cnn), qTongN(VukDMDFORM->Cnn), qKetQua(VukDMDFORM->Cnn)
{
    for (auto [q, name] :
         {std::pair{&pKetQua, "pKetQua"}, std::pair{&qTongN, "qTongN"}, std::pair{&qKetQua, "qKetQua"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    // The title widgets are passed by address for layOut to fill in. The subclass constructors use
    // them and TFMS21 straight away, so this has to happen in the base constructor.
    statements::layOut(this, TFTG21, TFMS21, QStringLiteral("TFMS21"),
                       {{&lbTitle1, QStringLiteral("Tiêu đề 1"), &txtTitle1, QStringLiteral("txtTitle1")},
                        {&lbTitle2, QStringLiteral("Tiêu đề 2"), &txtTitle2, QStringLiteral("txtTitle2")}});
}

void TSectorFundForm::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TSectorFundForm::FormShow()
{
    TFTG21->spnQui->setFocus();
}

void TSectorFundForm::offBalancePicker()
{
    // Codes are matched by prefix, so 0081 and N0081 pass as well as 008 and N008. The outer
    // brackets hold the OR terms together as one condition.
    TFMS21->LuTk->LUFilterSql =
        QStringLiteral("((LEFT(MA_HIEU, 4)=") + quoted("N008") + QStringLiteral(") OR (LEFT(MA_HIEU, 4)=") +
        quoted("N009") + QStringLiteral(") OR (LEFT(MA_HIEU, 3)=") + quoted("008") +
        QStringLiteral(") OR (LEFT(MA_HIEU, 3)=") + quoted("009") + QStringLiteral("))");
    // Puts the form's check in place of the frame's for leaving the account box; for text that is
    // not blank it hands over to the frame's txtTkExit.
    TFMS21->txtTkOnExit = [this] { return TFMS21txtTkExit(); };
}

bool TSectorFundForm::TFMS21txtTkExit()
{
    if (TFMS21->txtTk->text().trimmed().isEmpty()) {
        TFMS21->txtTk->setFocus();
        return false;
    }
    return TFMS21->txtTkExit();
}

void TSectorFundForm::setProcedureFilters(ds::Query& q, bool withThirdDetail)
{
    books::setPeriod(q, *TFTG21);
    books::setFilters(q, *TFMS21, false);
    q.setParam(QStringLiteral("PMA_SO1"), TFMS::code(TFMS21->txtMa_So1));
    q.setParam(QStringLiteral("PMA_SO2"), TFMS::code(TFMS21->txtMa_So2));
    // PBQUY2 is the one statement here with :PMA_SO3, so the flag must agree with the SQL that the
    // caller has already set on q.
    if (withThirdDetail) q.setParam(QStringLiteral("PMA_SO3"), TFMS::code(TFMS21->txtMa_So3));
}

void TSectorFundForm::SETTIEUDE()
{
    QString title = UpperCaseVN(txtTitle1->text());
    // A carriage return separates the two title lines; a blank second box adds no separator and so
    // no empty line.
    if (!txtTitle2->text().trimmed().isEmpty()) title += QLatin1Char('\r') + UpperCaseVN(txtTitle2->text());
    books::fillTitles(rp, title, TFTG21->lTieuDe2, books::describeFilters(*TFMS21, books::Description::C));
}

bool TSectorFundForm::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    // The queries live as long as the form. Closing them drops the last run's rows before new SQL
    // is set, and lets isActive below speak for this run.
    for (ds::Query* q : {&pKetQua, &qTongN, &qKetQua}) q->close();
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (!prepareData()) return false;
    if (!openData()) return false;
    // The summary decides whether there is data; the detail may be empty and the report is still
    // shown.
    if (qTongN.isEmpty()) return statements::noData(TFTG21->spnQui);
    rp.setDataSource(QStringLiteral("TONGNGANH"), rpt::datasetSource(qTongN));
    // TBCNGUONFORM never opens qKetQua, so for that statement no detail is bound.
    if (qKetQua.isActive()) rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    return showReport();
}

// ---- TBCPL02FORM ---------------------------------------------------------------------------

TBCPL02FORM::TBCPL02FORM(QWidget* parent) : TSectorFundForm(parent)
{
    offBalancePicker();
}

bool TBCPL02FORM::prepareData()
{
    pKetQua.setSql(QString::fromLatin1(kPbcpl02));
    setProcedureFilters(pKetQua, false);
    qTongN.setSql(QString::fromLatin1(kSectors));
    qTongN.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qKetQua.setSql(QString::fromLatin1(kActivities));
    return true;
}

bool TBCPL02FORM::openData()
{
    // The order counts: opening pKetQua fills TMPBCPL02, and the other two would otherwise read it
    // before this run's figures are there.
    return openReportData({&pKetQua, &qTongN, &qKetQua});
}

// ---- TBCQUYFORM ----------------------------------------------------------------------------

TBCQUYFORM::TBCQUYFORM(QWidget* parent) : TSectorFundForm(parent)
{
    // The hidden box is still read by SETTIEUDE; as long as it stays blank the title has one line.
    txtTitle2->hide();
    lbTitle2->hide();
    // A prefix match again: 4311 is offered as well as 431 itself.
    TFMS21->LuTk->LUFilterSql = QStringLiteral("(LEFT(MA_HIEU, 3)=") + quoted("431") + QLatin1Char(')');
    TFMS21->txtTk->setText(QStringLiteral("431"));
    TFMS21->refreshObject();
}

bool TBCQUYFORM::cmdChap_NhanClick()
{
    // Tested before the common run starts, because prepareData passes the text of this box to the
    // procedure as PTK.
    if (books::accountMissing(TFMS21->txtTk)) return false;
    return TSectorFundForm::cmdChap_NhanClick();
}

bool TBCQUYFORM::prepareData()
{
    pKetQua.setSql(QString::fromLatin1(kPbquy2));
    setProcedureFilters(pKetQua, true);
    // Set here and not in setProcedureFilters, since the other two statements have no :PTK.
    pKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS21->txtTk->text().trimmed()));
    qTongN.setSql(QString::fromLatin1(kFunds));
    qTongN.setParam(QStringLiteral("PNAM"), fb::Value(int(VukDMDFORM->M_Nam)));
    qKetQua.setSql(QString::fromLatin1(kFundObjects));
    return true;
}

bool TBCQUYFORM::openData()
{
    // PBQUY2 comes first for the same reason as in TBCPL02FORM: the next two queries read the
    // TMPBCQUY it fills.
    return openReportData({&pKetQua, &qTongN, &qKetQua});
}

// ---- TBCNGUONFORM --------------------------------------------------------------------------

TBCNGUONFORM::TBCNGUONFORM(QWidget* parent) : TSectorFundForm(parent)
{
    txtTitle2->hide();
    lbTitle2->hide();
    offBalancePicker();
}

bool TBCNGUONFORM::prepareData()
{
    // The procedure's rows are themselves the summary, so pKetQua and qKetQua stay unused and
    // closed.
    qTongN.setSql(QString::fromLatin1(kPbcnguon));
    setProcedureFilters(qTongN, false);
    return true;
}

bool TBCNGUONFORM::openData()
{
    return openReportData({&qTongN});
}
