#pragma once
// TDMNTNNFORM ("Danh mục định khoản năm nay, năm trước"): this year's account and the previous
// year's account it is carried to by the year transfer.
#include "catalogs/AccountPairForm.h"

class TDMNTNNFORM : public vuk::catalogs::AccountPairForm {
    Q_OBJECT
public:
    explicit TDMNTNNFORM(QWidget* parent = nullptr);
    QLineEdit*& txtTK_NN = txtAccount1;
    QLineEdit*& txtTK_NT = txtAccount2;
};
