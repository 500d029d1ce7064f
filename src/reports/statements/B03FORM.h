#pragma once
// TB03FORM: report B03, the revenue and spending of the revenue-earning activities, one row per line
// of the report code (lMA_Bc) and one column per activity (PB03), six activities per part. The
// "Báo cáo theo" choice must name the activity group of the system parameter NHOM_HDSN.
#include "reports/statements/StatementCross.h"

class TB03FORM : public TIndicatorCrossForm {
    Q_OBJECT
public:
    explicit TB03FORM(QWidget* parent = nullptr);

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    QString describe() const override;
};
