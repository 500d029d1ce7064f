/*
 * Adds a choice of advance kind to the shared filter panel and turns it, together with loaigc,
 * into the SQL condition that selects the lines; the tick list's wording follows loaigc as well.
 */
#include "yearend/TTTUForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "reports/framework/FTG.h"
#include "yearend/CHONTTGCForm.h"

TTTTUForm::TTTTUForm(QWidget* parent) : TChuyenCtForm(true, parent)
{
    setObjectName(QStringLiteral("TTTUForm"));
    setWindowTitle(QStringLiteral("Chuyển chứng từ tạm ứng thành thực chi"));
    opgTCTU = new TRadioGroup(QStringLiteral("Tính chất tạm ứng"), filterArea());
    opgTCTU->setObjectName(QStringLiteral("opgTCTU"));
    opgTCTU->setItems({QStringLiteral("Đã được giao dự toán"), QStringLiteral("Chưa được giao dự toán"),
                       QStringLiteral("Cả hai trường hợp trên")},
                      3);
    opgTCTU->setItemIndex(2);
    filterArea()->layout()->addWidget(opgTCTU);
}

QString TTTTUForm::stateCondition(fb::Params&) const
{
    // The brackets keep the OR together once AND is appended. NULL is tested apart because TT_TU
    // <> 'C' is not true for NULL in SQL.
    QString s =
        loaigc == 1 ? QStringLiteral("(D.TT_TU IS NULL OR D.TT_TU <> 'C')") : QStringLiteral("D.TT_TU = 'C'");
    // Index 2, the preset, adds nothing, so lines of either kind, and those with no TC_TU, stay
    // in.
    if (opgTCTU->ItemIndex() == 0) s += QStringLiteral(" AND D.TC_TU = '1'");
    if (opgTCTU->ItemIndex() == 1) s += QStringLiteral(" AND D.TC_TU = '2'");
    return s;
}

void TTTTUForm::setupList(TCHONTTGCForm& list) const
{
    const bool record = loaigc == 1;
    list.setWindowTitle(record ? QStringLiteral("Chọn các chứng từ thanh toán tạm ứng")
                               : QStringLiteral("Bỏ thanh toán tạm ứng"));
    list.cmDuyet->setText(record ? QStringLiteral("Chuyển thực chi") : QStringLiteral("Bỏ chuyển thực chi"));
    list.cmBoDuyet->setText(record ? QStringLiteral("Bỏ chuyển thực chi")
                                   : QStringLiteral("Chuyển thực chi"));
    list.lbNgayTT->setText(QStringLiteral("Ngày thanh toán"));
}
