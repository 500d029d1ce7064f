#pragma once
// TF026HFORM: report F02-6H, the credit turnover of one account (461212 as the catalogue opens it)
// per detail object of catalogue group "29" (PF026H, "rDS"), under the account-led description of
// the filters.
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

class TF026HFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TF026HFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS* TFMS1;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    ds::Query qKetQua;

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};
