#pragma once
// TDtkp3Form: budget estimates by chapter-type-item; one row per estimate with four quarters, no
// lines.
#include "budget/EstimateForm.h"

class TDtkp3Form : public vuk::budget::TEstimateForm {
    Q_OBJECT
public:
    explicit TDtkp3Form(QWidget* parent = nullptr);
    ds::Query& qDtkp1_H = qHeader;
    QLineEdit *txtQui1, *txtQui2, *txtQui3, *txtQui4, *txtTong;

    void EDable(bool on) override;

protected:
    bool postingDateOnExit() const override { return true; }
};
