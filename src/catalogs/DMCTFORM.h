#pragma once
// TDMCTFORM ("Danh mục chứng từ"): the voucher types of the working year, over the data module's
// qDmct (the generated vouchers' types are never listed).
#include "forms/base/baseEditForm.h"

class QLineEdit;

class TDMCTFORM : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDMCTFORM(QWidget* parent = nullptr);
    QLineEdit *txtMa_Ct, *txtTen_Ct;
    void FormCreate();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1BtnDelete();
};
