#pragma once
// TDMBTFORM ("Danh mục các cặp định khoản thường dùng"): frequent entries, each a code, a name, a
// debit and a credit account.
#include "catalogs/AccountPairForm.h"

class TDMBTFORM : public vuk::catalogs::AccountPairForm {
    Q_OBJECT
public:
    explicit TDMBTFORM(QWidget* parent = nullptr);
    QLineEdit *txtMA_HIEU = nullptr, *txtTen_hieu = nullptr;
    QLineEdit*& txtTK_No = txtAccount1;
    QLineEdit*& txtTK_Co = txtAccount2;
};
