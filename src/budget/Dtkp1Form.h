#pragma once
// TDtkp1Form: budget estimates by item group; one line per item group of the catalog, four quarters.
#include "budget/EstimateForm.h"

class TDtkp1Form : public vuk::budget::TEstimateForm {
    Q_OBJECT
public:
    explicit TDtkp1Form(QWidget* parent = nullptr);
    ds::Query& qDtkp1_H = qHeader;
    ds::Query& qDtkp1_D = qLines;

protected:
    void appendStartLines() override;
};
