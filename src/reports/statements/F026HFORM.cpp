/*
 * Asks for one account, a period and filters, runs PF026H with them and prints the rows under a
 * title and a description of the filters. statements::layOut builds the controls in the
 * constructor, FormShow prepares them when the form appears, and cmdChap_NhanClick checks the
 * input, binds qKetQua and hands it to rp.
 */
#include "reports/statements/F026HFORM.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>

#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/StatementRun.h"

namespace {

const char* kPf026h =
    "SELECT MA_DT, TEN_DT, PS_CO FROM PF026H(:PMA_DV2, :PNAM, :PNGAY1, :PNGAY2, :PMA_CLK, :PMA_CTMT, "
    ":PMA_DV, "
    ":PMA_NV, :PTK, :PMA_SO1, :PMA_SO2, :PMA_SO3, :PMA_TTE, :PSTT_NH)";

}  // namespace

TF026HFORM::TF026HFORM(QWidget* parent) : TBASERPForm(parent), qKetQua(VukDMDFORM->Cnn)
{
    qKetQua.setObjectName(QStringLiteral("qKetQua"));
    qKetQua.setReadOnly(true);
    ownDataset(&qKetQua);
    statements::layOut(this, TFTG21, TFMS1, QStringLiteral("TFMS1"),
                       {{&lbTitle, QStringLiteral("Tiêu đề"), &txtTitle, QStringLiteral("txtTitle")}});
}

void TF026HFORM::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not reset the focus.
    if (!e->spontaneous()) FormShow();
}

void TF026HFORM::FormShow()
{
    statements::pickOnly(*TFMS1);
    TFTG21->spnQui->setFocus();
}

bool TF026HFORM::cmdChap_NhanClick()
{
    // The account and the period are tested before the base handler and the query, so a refused
    // entry stops the run before it starts.
    if (books::accountMissing(TFMS1->txtTk)) return false;
    if (!TFTG21->CheckNgay()) return false;
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    qKetQua.close();
    qKetQua.setSql(QString::fromLatin1(kPf026h));
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS1, true);
    qKetQua.setParam(QStringLiteral("PTK"), fb::Value(TFMS1->txtTk->text().trimmed()));
    qKetQua.setParam(QStringLiteral("PSTT_NH"), fb::Value(QStringLiteral("29")));
    if (!openReportData({&qKetQua})) return false;
    if (qKetQua.isEmpty()) return statements::noData(TFTG21->spnQui);
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    books::fillTitles(rp, txtTitle->text(), TFTG21->lTieuDe2,
                      books::describeFilters(*TFMS1, books::Description::A));
    return showReport();
}
