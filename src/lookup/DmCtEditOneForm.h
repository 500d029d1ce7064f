#pragma once
// TDmCtEditOneForm: adds or changes one voucher type (DMCT).
#include "lookup/EditOneForm.h"

class TDmCtEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmCtEditOneForm(QWidget* parent = nullptr);
    QLineEdit *txtMA_CT, *txtTEN_CT;
};
