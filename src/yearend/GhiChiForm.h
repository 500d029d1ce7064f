#pragma once
// TGhiChiForm "Chuyển chứng từ ghi chi ngân sách": records budget expenditure on the lines entered as
// not yet recorded (loaigc 1, procedure PGHICHI 'C' with the date of the recording), or takes the
// recording back (loaigc 2, the lines the user unticks).
#include "yearend/ChuyenCtForm.h"

class TGhiChiForm : public vuk::yearend::TChuyenCtForm {
    Q_OBJECT
public:
    explicit TGhiChiForm(QWidget* parent = nullptr);

protected:
    QString procedure() const override { return QStringLiteral("PGHICHI"); }
    QString flagParam() const override { return QStringLiteral("PGTGC"); }
    void setupList(TCHONTTGCForm& list) const override;
    QString stateCondition(fb::Params& p) const override;
};
