#pragma once
// TB07H2FORM: report B07H2, each line of the report code (lMA_Bc) with its amount for the period
// (SO_PS) and from 01/01 (SO_LK), from PB07H2, on the catalogue's template.
#include "platform/data/Query.h"
#include "reports/statements/StatementCross.h"

class TB07H2FORM : public TStatementForm {
    Q_OBJECT
public:
    explicit TB07H2FORM(QWidget* parent = nullptr);
    TFMS2* TFMS21;
    ds::Query qKetQua, qMau;

    bool cmdChap_NhanClick() override;
};
