#pragma once
// TVTL0FORM ("Nhập số liệu truy lĩnh lương"): the month of entry and the kind of retroactive pay.
// Kind 0 opens the coefficient lines of the month (TVTLINH1FORM), kind 1 the minimum-wage dialog
// (TVTLINH20FORM); kind 2 has no editor, so OK does nothing and the chooser stays open.
#include "payroll/PayrollRunForms.h"

class TVTL0FORM : public TPayrollMonthDialog {
    Q_OBJECT
public:
    explicit TVTL0FORM(QWidget* parent = nullptr);

    QGroupBox* opLoai_TL;
    QButtonGroup* loaiTl;

    int Loai_TL() const;
    void cxButton1Click();
};
