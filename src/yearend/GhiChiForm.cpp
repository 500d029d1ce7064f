/*
 * Supplies the recording-specific parts that the shared base asks for: the condition on the lines'
 * flags and the wording of the tick list, both switched by loaigc.
 */
#include "yearend/GhiChiForm.h"

#include <QLabel>
#include <QPushButton>

#include "yearend/CHONTTGCForm.h"

TGhiChiForm::TGhiChiForm(QWidget* parent) : TChuyenCtForm(false, parent)
{
    setObjectName(QStringLiteral("GhiChiForm"));
    setWindowTitle(QStringLiteral("Chuyển chứng từ ghi chi ngân sách"));
}

QString TGhiChiForm::stateCondition(fb::Params&) const
{
    // NULL is tested apart because in SQL GTGC <> 'C' is not true for NULL, so lines with no flag
    // yet would drop out of the list.
    return loaigc == 1 ? QStringLiteral("D.CHUA_GTGC = 'C' AND (D.GTGC IS NULL OR D.GTGC <> 'C')")
                       : QStringLiteral("D.CHUA_GTGC = 'C' AND D.GTGC = 'C'");
}

void TGhiChiForm::setupList(TCHONTTGCForm& list) const
{
    const bool record = loaigc == 1;
    list.setWindowTitle(record ? QStringLiteral("Ghi chi ngân sách")
                               : QStringLiteral("Bỏ Ghi chi ngân sách"));
    list.cmDuyet->setText(record ? QStringLiteral("Duyệt ghi chi") : QStringLiteral("Bỏ duyệt ghi chi"));
    list.cmBoDuyet->setText(record ? QStringLiteral("Bỏ duyệt ghi chi") : QStringLiteral("Duyệt ghi chi"));
    list.lbNgayTT->setText(QStringLiteral("Ngày ghi chi"));
}
