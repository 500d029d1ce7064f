#pragma once
// TTTTUForm "Chuyển chứng từ tạm ứng thành thực chi": turns lines of advance vouchers into actual
// spending (loaigc 1, procedure PTTTU 'C' with the payment date), or takes that back (loaigc 2). The
// kind of advance narrows the lines: allotted estimate (TC_TU '1'), not yet allotted ('2'), or both.
#include "yearend/ChuyenCtForm.h"

class TRadioGroup;

class TTTTUForm : public vuk::yearend::TChuyenCtForm {
    Q_OBJECT
public:
    explicit TTTTUForm(QWidget* parent = nullptr);

    TRadioGroup* opgTCTU;

protected:
    QString procedure() const override { return QStringLiteral("PTTTU"); }
    QString flagParam() const override { return QStringLiteral("PTT_TU"); }
    void setupList(TCHONTTGCForm& list) const override;
    QString stateCondition(fb::Params& p) const override;
};
