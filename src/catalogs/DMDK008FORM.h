#pragma once
// TDMDK008FORM ("Danh mục định khoản có 008, 009"): which estimate account (008, 009 ...) each
// funding-source account draws on, for the automatic 008/009 entries.
#include "catalogs/AccountPairForm.h"

class TDMDK008FORM : public vuk::catalogs::AccountPairForm {
    Q_OBJECT
public:
    explicit TDMDK008FORM(QWidget* parent = nullptr);
    QLineEdit*& txtTK_NGUON = txtAccount1;
    QLineEdit*& txtTK_HM = txtAccount2;
};
