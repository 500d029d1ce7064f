/*
 * Runs one balance query and prints it, with a single click handler in TDuctForm for three
 * variants. The handler settles the template, checks account and period, binds the shared
 * parameters, reads and fills the memos. Derived classes plug in through virtual methods: the
 * procedure's text, its extra parameter, the description, the template and the period line. The
 * position chosen in cboInRaSo drives both the figures asked of the procedure and the template's
 * number, so the two agree.
 */
#include "reports/statements/DUCTFORM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementRun.h"

namespace {

// The bracket is left open on purpose: procedure() adds the variant's own parameter, if any, and
// then closes it. For PDUCTME the text ends ":PMA_TTE, :PMA_ME) ORDER BY MA_DT".
const char* kParams =
    "(:PLOAI, :PSLVTNT, :PDANGSL, :PSTT_NH, :PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, "
    ":PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE";
// The columns are named one by one, so PDUCT, PDUCTME and PDUCTME2 must each return all of them.
const char* kColumns =
    "MA_DT, TEN_DT, DU_NO1, DU_CO1, DU_NO1_L, DU_CO1_L, DU_NO1_NT, DU_CO1_NT, PS_NO1, PS_CO1, PS_NO1_L, "
    "PS_CO1_L, "
    "PS_NO1_NT, PS_CO1_NT, PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT, LK_NO, LK_CO, LK_NO_L, "
    "LK_CO_L, "
    "LK_NO_NT, LK_CO_NT, DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT, DANG_DU, DVT";

QString procedure(const char* name, const char* own)
{
    return QStringLiteral("SELECT ") + QLatin1String(kColumns) + QStringLiteral(" FROM ") +
           QLatin1String(name) + QLatin1String(kParams) + QLatin1String(own) +
           QStringLiteral(") ORDER BY MA_DT");
}

// The order carries meaning: the position plus one is sent as PDANGSL and forms the template's
// name. Moving an item changes what it prints, and kStockItems follows the same rule.
const QStringList kItems{QStringLiteral("1. Dư đầu"), QStringLiteral("2. Phát sinh"),
                         QStringLiteral("3. Dư đầu - Phát sinh - Dư cuối"),
                         QStringLiteral("4. Dư đầu - Phát sinh - Lũy kế - Dư cuối"),
                         QStringLiteral("5. Dư cuối")};
const QStringList kStockItems{QStringLiteral("1.Số tồn đầu kỳ"), QStringLiteral("2.Số phát sinh nhập"),
                              QStringLiteral("3.Số phát sinh xuất"),
                              QStringLiteral("4.Số tồn đầu - Nhập - Xuất - Tồn cuối"),
                              QStringLiteral("5.Số tồn cuối kỳ")};

}  // namespace

// ---- TDuctForm -----------------------------------------------------------------------------

TDuctForm::TDuctForm(QWidget* parent, int frame) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setReadOnly(true);
    ownDataset(&qKetQua);
    QWidget* area = clientArea();
    auto* lay = new QVBoxLayout(area);
    TFTG21 = new TFTG2(area);
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    // TFMS21 is declared as TFMS2 but may hold a TFMS4 or TFMS5. The number passed here must match
    // the cast in the derived class's frame().
    if (frame == 4)
        TFMS21 = new TFMS4(area);
    else if (frame == 5)
        TFMS21 = new TFMS5(area);
    else
        TFMS21 = new TFMS2(area);
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    auto* rows = new QGridLayout;
    lbTitle = new QLabel(QStringLiteral("Tiêu đề"), area);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    txtTitle = new QLineEdit(area);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lbINRASO = new QLabel(QStringLiteral("In ra số:"), area);
    lbINRASO->setObjectName(QStringLiteral("lbINRASO"));
    cboInRaSo = new QComboBox(area);
    cboInRaSo->setObjectName(QStringLiteral("cboInRaSo"));
    cboInRaSo->addItems(kItems);
    cboInRaSo->setCurrentIndex(3);
    rows->addWidget(lbTitle, 0, 0);
    rows->addWidget(txtTitle, 0, 1);
    rows->addWidget(lbINRASO, 1, 0);
    rows->addWidget(cboInRaSo, 1, 1);
    lay->addLayout(rows);
}

void TDuctForm::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // FormShow is virtual and reads lLoaiSl and rId in TDUCTFORM, so these must be set before the
    // form is shown.
    if (!e->spontaneous()) FormShow();
}

void TDuctForm::FormShow()
{
    TFTG21->spnQui->setFocus();
}

int TDuctForm::chosenItem() const
{
    // No selection (index -1) counts as item 4, the same as the initial index 3. Index 0 gives 1
    // and index 4 gives 5.
    return cboInRaSo->currentIndex() < 0 ? 4 : cboInRaSo->currentIndex() + 1;
}

QString TDuctForm::templateOfRun() const
{
    return QStringLiteral("DUCT%1.FR3").arg(chosenItem());
}

std::pair<QString, QString> TDuctForm::chosenParent() const
{
    const int tag = TFMS21->chosenTag();
    if (tag < 5 || tag > 7) return {};
    // Tags 5 to 7 become the suffixes 1 to 3: tag 6 reads STT_ME2 and TEN_RGME2. Other tags have
    // returned two empty strings above.
    const QString n = QString::number(tag - 4);
    return {TFMS21->account(QStringLiteral("STT_ME") + n), TFMS21->account(QStringLiteral("TEN_RGME") + n)};
}

QString TDuctForm::description() const
{
    return books::describeFilters(*TFMS21, books::Description::A);
}

void TDuctForm::fillPeriod()
{
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2);
}

bool TDuctForm::cmdChap_NhanClick()
{
    const QString tmp = templateOfRun();
    // An empty name leaves ReportTmp as it was. The assignment comes before the base class's click
    // handling, which may already need the template.
    if (!tmp.isEmpty()) ReportTmp = tmp;
    if (books::accountMissing(TFMS21->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;

    // stt_nhchon is read for PSTT_NH a few lines below, so this call must stay ahead of it.
    TFMS21->getsttnhchon();
    qKetQua.close();
    qKetQua.setSql(procedureSql());
    qKetQua.setParam(QStringLiteral("PLOAI"), fb::Value(TFMS21->chosenTag()));
    // Only lLoaiSl 0 sends 1; every other value sends 2.
    qKetQua.setParam(QStringLiteral("PSLVTNT"), fb::Value(lLoaiSl == 0 ? 1 : 2));
    qKetQua.setParam(QStringLiteral("PDANGSL"), fb::Value(chosenItem()));
    qKetQua.setParam(QStringLiteral("PSTT_NH"), fb::Value(TFMS21->stt_nhchon));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, true);
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS21->txtTk->text().trimmed()));
    // The derived class binds its extra parameter here, after setSql has put it in the text and
    // before the query is opened.
    setOwnParams();
    if (!openReportData({&qKetQua})) return false;
    // An empty result ends the run before the data source or a memo of the report is set.
    if (qKetQua.isEmpty()) return statements::noData(TFTG21->spnQui);
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));

    rp.setMemoText(QStringLiteral("txtTITLE"), UpperCaseVN(txtTitle->text()));
    fillPeriod();
    rp.setMemoText(QStringLiteral("txtDOITUONG"), description());
    return showReport();
}

// ---- TDUCTFORM -----------------------------------------------------------------------------

TDUCTFORM::TDUCTFORM(QWidget* parent) : TDuctForm(parent, 2) {}

void TDUCTFORM::FormShow()
{
    TDuctForm::FormShow();
    // The stock report swaps the item texts at each showing and returns to item 4. It keeps five
    // items, so the numbering of chosenItem still holds.
    if (lLoaiSl == 4 && rId == 80050) {
        cboInRaSo->clear();
        cboInRaSo->addItems(kStockItems);
        cboInRaSo->setCurrentIndex(3);
    } else if (lLoaiSl == 5) {
        // The hidden box keeps its index, so PDANGSL still gets a valid item number, 4 unless the
        // choice was changed earlier.
        cboInRaSo->hide();
        lbINRASO->hide();
    }
}

QString TDUCTFORM::templateOfRun() const
{
    // Three cases: lLoaiSl 0 gives DUCT1 to DUCT5, the stock report gives TON1 to TON5 (item 2 is
    // TON2.FR3), and the rest return an empty name.
    if (lLoaiSl == 0) return TDuctForm::templateOfRun();
    if (lLoaiSl == 4 && rId == 80050) return QStringLiteral("TON%1.FR3").arg(chosenItem());
    return {};
}

QString TDUCTFORM::procedureSql() const
{
    return procedure("PDUCT", "");
}

void TDUCTFORM::fillPeriod()
{
    // Report 80090 gets no period text, and 100030 gets two column headings in its place; the
    // others fall through to the base class.
    if (rId == 80090) return;
    if (rId == 100030) {
        rp.setMemoText(QStringLiteral("lbhMA"), QStringLiteral("Mã CC, DC"));
        rp.setMemoText(QStringLiteral("lbhTEN"), QStringLiteral("Tên công cụ, dụng cụ"));
        return;
    }
    TDuctForm::fillPeriod();
}

// ---- TDUCTME1FORM --------------------------------------------------------------------------

TDUCTME1FORM::TDUCTME1FORM(QWidget* parent) : TDuctForm(parent, 4) {}

TFMS4* TDUCTME1FORM::frame() const
{
    // The cast holds because the constructor asks the base class for frame 4.
    return static_cast<TFMS4*>(TFMS21);
}

QString TDUCTME1FORM::procedureSql() const
{
    return procedure("PDUCTME", ", :PMA_ME");
}

void TDUCTME1FORM::setOwnParams()
{
    qKetQua.setParam(QStringLiteral("PMA_ME"), TFMS::code(frame()->txtMA_ME));
}

QString TDUCTME1FORM::description() const
{
    // The parent line follows the funding-source line.
    const QString head = books::describeFilters(*TFMS21, books::Description::A, true);
    const QString full = TDuctForm::description();
    const QString code = frame()->txtMA_ME->text().trimmed();
    if (code.isEmpty()) return full;
    // The parent line is inserted by cutting the full text at the length of head, so full must
    // begin with head. With head "A", full "A\rB", label "L", code "X" and name "N", the result is
    // "A\rL: X - N\rB".
    return head + QLatin1Char('\r') + chosenParent().second + QStringLiteral(": ") + code +
           QStringLiteral(" - ") + frame()->txtTEN_ME->text().trimmed() + full.mid(head.length());
}

// ---- TDUCTME2FORM --------------------------------------------------------------------------

TDUCTME2FORM::TDUCTME2FORM(QWidget* parent) : TDuctForm(parent, 5) {}

TFMS5* TDUCTME2FORM::frame() const
{
    return static_cast<TFMS5*>(TFMS21);
}

QString TDUCTME2FORM::procedureSql() const
{
    // PDUCTME2 takes the parent's group, not a code, as its last parameter, because it sums over
    // all parents of that group.
    return procedure("PDUCTME2", ", :PSTT_ME");
}

void TDUCTME2FORM::setOwnParams()
{
    // Empty text, not NULL, when the chosen item has no parent group.
    qKetQua.setParam(QStringLiteral("PSTT_ME"), fb::Value(chosenParent().first));
}
