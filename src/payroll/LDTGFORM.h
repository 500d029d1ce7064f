#pragma once
// TLDTGFORM: the night-work and overtime hours of one month, one line per employee of the month's
// payroll, kept in BLDTG.
//
// The opener sets lThang, then calls openMonth() and shows the form.
#include "payroll/PayrollMonthForm.h"

class TLDTGFORM : public TPayrollMonthForm {
    Q_OBJECT
public:
    explicit TLDTGFORM(QWidget* parent = nullptr);

    ds::Query& qBLDTG = qLines;
    TUNIDataDriverEh& DdrBLDTG = ddrLines;
    TQZMemTableEh& mBLDTG = mLines;

    QLineEdit *txtSG_LD, *txtMUCLD, *txtMUCTG;
    // [frame][line]: frames day without rest in lieu, day with, night without, night with; lines
    // ordinary day, weekly rest day, holiday.
    QLineEdit* txtHours[4][3];

    void mBLDTGAfterInsert();
    bool txtMUCLDExit() { return itemExit(txtMUCLD, QStringLiteral("MUCLD"), QStringLiteral("NHOM_MUCLD")); }
    bool txtMUCTGExit() { return itemExit(txtMUCTG, QStringLiteral("MUCTG"), QStringLiteral("NHOM_MUCTG")); }

protected:
    void bindLines(bool bindBoxes) override;
};
