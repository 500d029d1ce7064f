#pragma once
// TVDUTUForm: advance balances brought forward (DUTU): the advance outstanding at 01/01.
#include "budget/BalanceForm.h"

class TVDUTUForm : public vuk::budget::TBalanceForm {
    Q_OBJECT
public:
    explicit TVDUTUForm(QWidget* parent = nullptr) : TBalanceForm(vuk::budget::BalanceKind::Advances, parent)
    {
    }
    ds::Query& qDUTU = qBal;
};
