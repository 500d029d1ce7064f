/*
 * Collects a period, four filter codes, an account level and a title, then prints the trial
 * balance from a single query on PCDTK2. The constructor builds the controls and refreshes the
 * picker lists once; the first control gets the focus each time the program shows the form. A
 * print request checks the dates, binds the parameters, opens the query and only then lets the
 * base form prepare the report. After that the rows, the titles and the filter lines go into the
 * report object rp, so these steps can't be moved ahead of the base call. A failed step ends the
 * request with false.
 */
#include "reports/statements/CDTKFORM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/RowsSource.h"
#include "reports/statements/StatementDocs.h"

namespace {

// The level counts the code without the leading N of an off-balance account (N0081 is level 2
// like 0081), so the N-spelt chart keeps its level-1 accounts.
const char* kCdtk =
    "SELECT * FROM PCDTK2(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, :PMA_DV, :PMA_NV) "
    "WHERE ABS(DU_NO1) + ABS(DU_CO1) + ABS(PS_NO) + ABS(PS_CO) + ABS(LK_NO) + ABS(LK_CO) > 0 "
    "AND CHAR_LENGTH(IIF(TK STARTING WITH 'N', SUBSTRING(TK FROM 2), TK)) <= 2 + :PBACTK";

}  // namespace

TCDTKFORM::TCDTKFORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setSql(QString::fromLatin1(kCdtk));
    ownDataset(&qKetQua);
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS2(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    // Only the four code filters are in view; the account and its details are never read.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TFMS21->lbTk, TFMS21->txtTk, TFMS21->txtTen_Tk, TFMS21->txtTen_Rg1, TFMS21->txtTen_Rg2,
             TFMS21->txtTen_Rg3, TFMS21->txtMa_So1, TFMS21->txtMa_So2, TFMS21->txtMa_So3, TFMS21->txtTen_So1,
             TFMS21->txtTen_So2, TFMS21->txtTen_So3, TFMS21->txtMa_Tte, TFMS21->lbMa_tte, TFMS21->opgBCTHEO})
        w->hide();
    TFMS21->lbMa_Clk->setText(QStringLiteral("Chương, loại, khoản"));
    lay->addWidget(TFMS21);
    auto* row = new QGridLayout;
    lbBac = new QLabel(QStringLiteral("In tài khoản đến bậc"), clientArea());
    spnBac = new QSpinBox(clientArea());
    spnBac->setObjectName(QStringLiteral("spnBac"));
    // The query admits codes of up to 2 + level characters. The default 4 therefore keeps codes of
    // up to 6 characters, and N00811 passes already at level 3, because its N is not counted and 5
    // characters remain.
    spnBac->setRange(1, 12);
    spnBac->setValue(4);
    lbTitle = new QLabel(QStringLiteral("Tiêu đề"), clientArea());
    txtTitle = new QLineEdit(clientArea());
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    row->addWidget(lbBac, 0, 0);
    row->addWidget(spnBac, 0, 1);
    row->addWidget(lbTitle, 1, 0);
    row->addWidget(txtTitle, 1, 1);
    lay->addLayout(row);
    FormCreate();
}

void TCDTKFORM::FormCreate()
{
    // Fresh catalog lists for the code pickers.
    TVukDMDFORM& d = *VukDMDFORM;
    d.RefreshPickerCatalogs();
}

void TCDTKFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (!e->spontaneous()) FormShow();
}

void TCDTKFORM::FormShow()
{
    TFTG21->spnQui->setFocus();
}

// Gives one line per filled filter, parted by carriage returns, with no line for a blank box. With
// no filters the text is empty. The unit's line also carries its name after the code.
QString TCDTKFORM::doiTuong() const
{
    auto t = [](const QLineEdit* e) { return e->text().trimmed(); };
    QStringList lines;
    if (!t(TFMS21->txtMa_Clk).isEmpty())
        lines << QStringLiteral("Chương, loại, khoản: ") + t(TFMS21->txtMa_Clk);
    if (!t(TFMS21->txtMa_Dv).isEmpty())
        lines << QStringLiteral("Đơn vị: ") + t(TFMS21->txtMa_Dv) + QStringLiteral(" - ") +
                     t(TFMS21->txtTen_Dv);
    if (!t(TFMS21->txtMa_Ctmt).isEmpty())
        lines << QStringLiteral("Chương trình mục tiêu: ") + t(TFMS21->txtMa_Ctmt);
    if (!t(TFMS21->txtMa_Nv).isEmpty()) lines << QStringLiteral("Nguồn vốn: ") + t(TFMS21->txtMa_Nv);
    return lines.join(QLatin1Char('\r'));
}

bool TCDTKFORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    qKetQua.close();
    qKetQua.setParam(QStringLiteral("PBACTK"), fb::Value(spnBac->value()));
    books::setPeriod(qKetQua, *TFTG21);
    // This SQL has only the unit, fund, programme and chapter codes to filter by. The false goes
    // with that: TBTHCTGOCFORM passes true, and its SQL has the PMA_SO and PMA_TTE parameters as
    // well.
    books::setFilters(qKetQua, *TFMS21, false);
    if (!openReportData({&qKetQua})) return false;
    // An empty result is caught before the base form's step, so the user gets the message and no
    // report is prepared.
    if (qKetQua.recordCount() == 0) {
        statements::sayNoData();
        return false;
    }
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    statements::setPartSources(rp, qKetQua);

    lDoiTuong = doiTuong();
    TVukDMDFORM& d = *VukDMDFORM;
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2, lDoiTuong);
    rp.setMemoText(QStringLiteral("txtTlTen_Cq2"),
                   QStringLiteral("Đơn vị báo cáo: ") + d.GetSysvarString(QStringLiteral("M_TEN_CQ2")));
    rp.setMemoText(QStringLiteral("txtTlChuong"),
                   QStringLiteral("Mã chương: ") + d.GetSysvarString(QStringLiteral("MCHUONG_BC")));
    return showReport();
}
