/*
 * Prints a statement from two queries opened together: a count of the lines declared for the
 * report code, and the procedure's rows. The period is checked first, then the parameters are set,
 * and the loaded data must pass two tests before the base step runs and the rows are bound as rDS.
 */
#include "reports/statements/B07H2FORM.h"

#include <QLabel>

#include "data/VukDMDFORM.h"
#include "platform/report/DatasetSource.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/F024HFORMS.h"

TB07H2FORM::TB07H2FORM(QWidget* parent)
    : TStatementForm(parent), qKetQua(VukDMDFORM->Cnn), qMau(VukDMDFORM->Cnn)
{
    setObjectName(QStringLiteral("B07H2FORM"));
    for (auto [q, name] : {std::pair{&qKetQua, "qKetQua"}, std::pair{&qMau, "qMau"}}) {
        q->setObjectName(QString::fromLatin1(name));
        q->setReadOnly(true);
        ownDataset(q);
    }
    qKetQua.setSql(
        QStringLiteral("SELECT * FROM PB07H2(:PNAM, :PNGAY1, :PNGAY2, :PMA_BC, :PMA_DV2, :PMA_CLK, "
                       ":PMA_CTMT, :PMA_DV, :PMA_NV, :PMA_SO1, :PMA_SO2)"));
    qMau.setSql(QStringLiteral("SELECT COUNT(*) AS SO_DONG FROM MF021 WHERE MA_BC = :PMA_BC"));
    TFMS21 = new TFMS2;
    layOut(TFMS21);
    hideAccountChoices(*TFMS21);
    TFMS21->lbMa_Clk->setText(QStringLiteral("C/L/K"));
}

bool TB07H2FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    books::setPeriod(qKetQua, *TFTG21);
    books::setFilters(qKetQua, *TFMS21, false);
    qKetQua.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    qKetQua.setParam(QStringLiteral("PMA_SO1"), fb::Value());
    qKetQua.setParam(QStringLiteral("PMA_SO2"), fb::Value());
    qMau.setParam(QStringLiteral("PMA_BC"), fb::Value(lMA_Bc));
    if (!openReportData({&qMau, &qKetQua})) return false;
    // COUNT(*) returns a row even when nothing matches, so the value itself is tested. This comes
    // before the amounts test, so that a code without lines is not reported as a period without
    // data.
    if (qMau.isEmpty() || qMau.valueAt(0, 0).toInt64() == 0) {
        statements::noLinesDeclared(lMA_Bc);
        return false;
    }
    if (!statements::hasAmounts(qKetQua, {QStringLiteral("SO_PS"), QStringLiteral("SO_LK")})) {
        statements::noData();
        return false;
    }
    // Names TBASERPForm directly and so passes over TStatementForm, the immediate base.
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    rp.setDataSource(QStringLiteral("rDS"), rpt::datasetSource(qKetQua));
    return showReport();
}
