#pragma once
// TVDUKPForm: budget-fund balances brought forward (DUKP), with the cumulative amounts since the
// fund's start for the accounts that keep them.
#include "budget/BalanceForm.h"

class TVDUKPForm : public vuk::budget::TBalanceForm {
    Q_OBJECT
public:
    explicit TVDUKPForm(QWidget* parent = nullptr) : TBalanceForm(vuk::budget::BalanceKind::Funds, parent) {}
    ds::Query& qDUKP = qBal;
};
