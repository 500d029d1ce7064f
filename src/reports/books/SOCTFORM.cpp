/*
 * Lays out and runs three account books. Each form stacks a period frame, a filter frame and a
 * title box; on acceptance it checks the input, gives its queries their SQL and parameters, opens
 * them through the base class and binds the results to the report under the names its template
 * uses. A failed check or opening returns false before the report is shown. The voucher book also
 * depends on the order in which its queries open, because two of them read a work table that an
 * earlier one fills.
 */
#include "reports/books/SOCTFORM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/StatementSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

// Each object's balances as the templates print them (SOCT, SOCTSL).
const char* kPduct =
    "SELECT MA_DT, TEN_DT, DVT, DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, PS_NO, PS_CO, PS_NO_L, PS_CO_L, LK_NO, "
    "LK_CO, DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L "
    "FROM PDUCT(:PLOAI, :PSLVTNT, :PDANGSL, :PSTT_NH, :PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, "
    ":PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";
// The entry columns the templates (SOCT, SOCTSL) may print: the book reads those its template prints,
// and MA_DT0, which ties each entry to its object.
const std::initializer_list<const char*> kSoctColumns = {
    "SO_CT", "NGAY_CT", "NGAY_HT", "TK_DU",  "NOI_DUNG", "GIA",      "PS_NO",
    "PS_CO", "PS_NO_L", "PS_CO_L", "DU_NO2", "DU_CO2",   "DU_NO2_L", "DU_CO2_L"};
// Starts at FROM because cmdChap_NhanClick builds the select list in front of it from the columns
// the template prints.
const char* kSoct =
    "FROM SOCT(:PMA_DV2, :CHECKNO, :CHECKCO, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
    ":PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PORDERBY, :PLOAISL, :PLOAI, :MA_DT)";
const char* kPdu1tk =
    "SELECT * FROM PDU1TK(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE)";
// Selecting from the procedure is what runs it and fills TMPNKSC for the two statements below.
// RTEST is not bound to the report.
const char* kPsocaictgs =
    "SELECT RTEST FROM PSOCAICTGS(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, "
    ":PTK)";
// The posting vouchers by date, then number; vouchers filed under none make one group.
const char* kCtgsPs =
    "SELECT SO_CTGS, NGAY_CTGS, TEN_CTGS, SUM(PS_NO) AS PS_NO, SUM(PS_CO) AS PS_CO FROM TMPNKSC "
    "GROUP BY 1, 2, 3 ORDER BY 2, MAX(SO_CTGSN), 1";
// Leads with date, SO_CTGSN and SO_CTGS, like the totals above, so the lines follow the same
// voucher sequence; TK_DU then orders them within a voucher.
const char* kNkscLines = "SELECT * FROM TMPNKSC ORDER BY NGAY_CTGS, SO_CTGSN, SO_CTGS, TK_DU";
const char* kPs52 =
    "SELECT * FROM PS52(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV, :PTK, "
    ":PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PORDERBY, :PLOAISL)";

// The period frame, the filter frame and the title box, one under the other.
template <class Frame>
void layOut(TBASERPForm* form, TFTG2*& period, Frame*& filters, QLabel*& label, const QString& caption,
            QLineEdit*& title)
{
    // The widget pointers come in by reference: this call is what gives the form's members their
    // values, so a constructor may touch them only after it. The client area becomes the parent
    // and deletes the widgets.
    auto* lay = new QVBoxLayout(form->clientArea());
    period = new TFTG2(form->clientArea());
    period->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(period);
    // Gets no object name here because the forms use different ones: the caller sets TFMS21 or
    // TFMS1 afterwards.
    filters = new Frame(form->clientArea());
    lay->addWidget(filters);
    auto* row = new QGridLayout;
    label = new QLabel(caption, form->clientArea());
    label->setObjectName(QStringLiteral("lbTitle"));
    title = new QLineEdit(form->clientArea());
    // The report catalogue looks this box up by its object name to put the title in, so renaming
    // it would leave the title unset.
    title->setObjectName(QStringLiteral("txtTitle"));
    row->addWidget(label, 0, 0);
    row->addWidget(title, 0, 1);
    lay->addLayout(row);
}

// Leaves the account lookup for choosing only: its data is read-only and its navigator is not
// shown.
void pickOnly(TFMS& f)
{
    f.LuTk->DataReadOnly = true;
    f.LuTk->showNavigator = false;
}

}  // namespace

// ---- TSOCTFORM -----------------------------------------------------------------------------

TSOCTFORM::TSOCTFORM(QWidget* parent)
    : TBASERPForm(parent),
      qSoDu(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn),
      rKetQua(std::make_shared<rpt::StatementSource>())
{
    qSoDu.setObjectName(QStringLiteral("qSoDu"));
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qSoDu.setReadOnly(true);
    qKetQua.setReadOnly(true);
    ownDataset(&qSoDu);
    ownDataset(&qKetQua);
    layOut(this, TFTG21, TFMS21, lbTitle, QStringLiteral("Tiêu đề"), txtTitle);
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
}

void TSOCTFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the focus then stays where the user left it.
    if (!e->spontaneous()) FormShow();
}

void TSOCTFORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

bool TSOCTFORM::cmdChap_NhanClick()
{
    // The period is checked before the base class does its part, and the account after it. No
    // query is touched until the three have passed, so a refusal leaves the earlier results as
    // they were.
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (books::accountMissing(TFMS21->txtTk)) return false;
    // Runs before chosenTag() and stt_nhchon are read below, so both are taken after the frame has
    // updated its choice.
    TFMS21->getsttnhchon();
    const int tag = TFMS21->chosenTag();
    const fb::Value tk(TFMS21->txtTk->text());

    qSoDu.close();
    qSoDu.setSql(QString::fromLatin1(kPduct));
    qSoDu.setParam(QStringLiteral("PLOAI"), fb::Value(tag));
    qSoDu.setParam(QStringLiteral("PSLVTNT"), fb::Value(4));
    qSoDu.setParam(QStringLiteral("PDANGSL"), fb::Value(4));
    qSoDu.setParam(QStringLiteral("PSTT_NH"), fb::Value(TFMS21->stt_nhchon));
    books::setPeriod(qSoDu, *TFTG21);
    books::setFilters(qSoDu, *TFMS21, true);
    qSoDu.setParam(QStringLiteral("PTK"), tk);

    // Every object's entries in one run; the template ties them to their object by MA_DT.
    const QString t = TFMS21->txtTk->text().trimmed();
    qKetQua.close();
    // MA_DT0 is added whatever the template prints, since entries are tied to their object by it.
    // It also closes the list: printedColumns has to end in a comma when it returns columns, as in
    // SELECT SO_CT, PS_NO, MA_DT0 FROM SOCT(...).
    qKetQua.setSql(QStringLiteral("SELECT ") + books::printedColumns(rp, kSoctColumns) +
                   QStringLiteral("MA_DT0 ") + QString::fromLatin1(kSoct));
    qKetQua.setParam(QStringLiteral("CHECKNO"), fb::Value(1));
    qKetQua.setParam(QStringLiteral("CHECKCO"), fb::Value(1));
    // The sort order is worked out from the trimmed account and from what GetDangDu gives for it,
    // so it can differ from one account to another.
    qKetQua.setParam(QStringLiteral("PORDERBY"), fb::Value(books::orderOf(t, VukDMDFORM->GetDangDu(t))));
    // Set from outside as a property: the catalogue gives 1 for report 10211 and 3 for 80011 and
    // 100010.
    qKetQua.setParam(QStringLiteral("PLOAISL"), fb::Value(int(lLoaiSl)));
    qKetQua.setParam(QStringLiteral("PLOAI"), fb::Value(tag));
    // Null in place of one code is what makes the single run cover every object.
    qKetQua.setParam(QStringLiteral("MA_DT"), fb::Value());
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, true);
    qKetQua.setParam(QStringLiteral("PTK"), tk);
    if (!openReportData({&qSoDu}, {{&qKetQua, rKetQua.get(), true}})) return false;
    rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
    // The entries are bound from rKetQua, which received the rows, and not from qKetQua, which
    // only carries the statement. The shared pointer lets the form and the report both hold the
    // source.
    rp.setDataSource(QStringLiteral("rDS"), rKetQua);
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS21, books::Description::A));
    return showReport();
}

// ---- TSOCAICTGSFORM ------------------------------------------------------------------------

TSOCAICTGSFORM::TSOCAICTGSFORM(QWidget* parent)
    : TBASERPForm(parent),
      qSoDu(VukDMDFORM->Cnn),
      pKetQua(VukDMDFORM->Cnn),
      qCTGSPS(VukDMDFORM->Cnn),
      qKetQua(VukDMDFORM->Cnn)
{
    // The pairs hold pointers to the members, so the loop sets up the queries themselves and not
    // copies.
    for (auto [q, name] : {std::pair{&qSoDu, "qSoDu"}, std::pair{&pKetQua, "pKetQua"},
                           std::pair{&qCTGSPS, "qCTGSPS"}, std::pair{&qKetQua, "qKetQua"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    layOut(this, TFTG21, TFMS21, lbTitle, QStringLiteral("Tiêu đề báo cáo"), txtTitle);
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    // This book passes neither the details nor the currency.
    for (QWidget* w : std::initializer_list<QWidget*>{TFMS21->txtMa_So1, TFMS21->txtMa_So2, TFMS21->txtMa_So3,
                                                      TFMS21->txtMa_Tte})
        w->setFocusPolicy(Qt::NoFocus);
    // Only the name boxes disappear. The code boxes stay in the layout but can be reached neither
    // by Tab nor by a click.
    for (QWidget* w :
         std::initializer_list<QWidget*>{TFMS21->txtTen_So1, TFMS21->txtTen_So2, TFMS21->txtTen_So3})
        w->hide();
}

void TSOCAICTGSFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TSOCAICTGSFORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

// The titles are filled in this override of the base class's method; the other two books fill them
// directly in cmdChap_NhanClick.
void TSOCAICTGSFORM::SETTIEUDE()
{
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS21, books::Description::A, true));
}

bool TSOCAICTGSFORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (books::accountMissing(TFMS21->txtTk)) return false;
    const fb::Value tk(TFMS21->txtTk->text().trimmed());
    // Closes the previous run's results first, including the two that read TMPNKSC, before new SQL
    // is assigned and the table is filled again.
    for (ds::Query* q : {&qSoDu, &pKetQua, &qCTGSPS, &qKetQua}) q->close();
    qSoDu.setSql(QString::fromLatin1(kPdu1tk));
    pKetQua.setSql(QString::fromLatin1(kPsocaictgs));
    // Both procedures share period, unit, filter and account parameters. PSOCAICTGS takes no
    // detail or currency, hence false here, where the other books pass true.
    for (ds::Query* q : {&qSoDu, &pKetQua}) {
        books::setPeriod(*q, *TFTG21);
        books::setFilters(*q, *TFMS21, false);
        q->setParam(QStringLiteral("PTK"), tk);
    }
    // PDU1TK does declare these four, so they are bound to null and the balances are not narrowed
    // by boxes the user cannot reach.
    for (const char* p : {"PMA_SO1", "PMA_SO2", "PMA_SO3", "PMA_TTE"})
        qSoDu.setParam(QLatin1String(p), fb::Value());
    qCTGSPS.setSql(QString::fromLatin1(kCtgsPs));
    qKetQua.setSql(QString::fromLatin1(kNkscLines));
    // In this order: the work table is full once pKetQua has its row.
    if (!openReportData({&qSoDu, &pKetQua, &qCTGSPS, &qKetQua})) return false;
    // Three of the four results are bound; pKetQua is opened for its effect on the work table.
    rp.setDataSource(QStringLiteral("SODU"), rpt::datasetSource(qSoDu));
    rp.setDataSource(QStringLiteral("rDsCTGS"), rpt::datasetSource(qCTGSPS));
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    return showReport();
}

// ---- TS52FORM ------------------------------------------------------------------------------

TS52FORM::TS52FORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setReadOnly(true);
    ownDataset(&qKetQua);
    layOut(this, TFTG21, TFMS1, lbTitle, QStringLiteral("Tiêu đề"), txtTitle);
    // The catalogue finds the frame under this name to preset the account, 5111 for report 10410.
    TFMS1->setObjectName(QStringLiteral("TFMS1"));
}

void TS52FORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TS52FORM::FormShow()
{
    // Done on show, when the constructor has already created the frame through layOut.
    pickOnly(*TFMS1);
    TFTG21->spnQui->setFocus();
}

bool TS52FORM::cmdChap_NhanClick()
{
    // Here the account is checked first, so with both the account and the period wrong the user
    // hears about the account.
    if (books::accountMissing(TFMS1->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    qKetQua.close();
    qKetQua.setSql(QString::fromLatin1(kPs52));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS1, true);
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text()));
    // PS52 declares an order and a kind, but this book offers no choice of either and passes null
    // for both.
    qKetQua.setParam(QStringLiteral("PORDERBY"), fb::Value());
    qKetQua.setParam(QStringLiteral("PLOAISL"), fb::Value());
    if (!openReportData({&qKetQua})) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS1, books::Description::A));
    return showReport();
}
