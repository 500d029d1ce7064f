#pragma once
// TVTLINH1FORM ("Nhập truy lĩnh hệ số lương, phụ cấp chức vụ, phụ cấp TNVK"): the retroactive
// coefficient lines of one month, one line per employee of the month's payroll, kept in BTLINH.
//
// The opener sets lThang, then calls openMonth() and shows the form.
#include "payroll/PayrollMonthForm.h"

// "m/yyyy" or "mm/yyyy" plus months - 1, as "m/yyyy" without a leading zero; empty for a start
// month that cannot be read.
QString RetroEndMonth(const QString& startMonth, int months);

class TVTLINH1FORM : public TPayrollMonthForm {
    Q_OBJECT
public:
    explicit TVTLINH1FORM(QWidget* parent = nullptr);

    fb::Decimal lMLTT;

    ds::Query& qBTLINH = qLines;
    TUNIDataDriverEh& DdrBTLINH = ddrLines;
    TQZMemTableEh& mBTLINH = mLines;

    QLineEdit *txtMLTT_TL, *txtHSCU, *txtMucTL, *txtDien_Giai, *txtHSMOI, *txtHSTL, *spnSo_Thang,
        *txtTu_Thang, *txtDen_Thang;

    void FormCreate();
    void qBTLINHAfterInsert();
    bool txtHSCUExit();
    bool spnSo_ThangExit();
    bool txtTu_ThangPropertiesValidate();
    bool txtTu_ThangExit();
    bool txtMucTLExit() { return itemExit(txtMucTL, QStringLiteral("MUCTL"), QStringLiteral("NHOM_MUCTL")); }

protected:
    void bindLines(bool bindBoxes) override;
    void lineAppended() override;
    void employeeChosen() override;
};
