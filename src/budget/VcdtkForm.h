#pragma once
// TVcdtkForm: the opening balances of accounts (CDTK) in money, quantity and foreign currency.
#include "budget/BalanceForm.h"

class TVcdtkForm : public vuk::budget::TBalanceForm {
    Q_OBJECT
public:
    explicit TVcdtkForm(QWidget* parent = nullptr) : TBalanceForm(vuk::budget::BalanceKind::Accounts, parent)
    {
    }
    ds::Query& qCdtk = qBal;
};
