#pragma once
// TINDUKPFORM: the budget-fund balances carried to the next year for one kind of funding (a
// settlement report code of the data module's qDmMau): the whole year's value of the report line
// that holds the balance (PKCDUKP2), by account, detail codes and chapter-type-item as the boxes ask.
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TINDUKPFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TINDUKPFORM(QWidget* parent = nullptr);

    QString lMA_Bc;
    QLabel* lbSo;
    QComboBox* cboSo;
    QCheckBox *chkInTk, *ChkInMA_So1, *ChkInMA_SO2, *ChkInMA_SO3, *ChkInMA_CLK;
    ds::Query qKetQua;

    void FormShow();
    void cboSoPropertiesChange();
    bool cmdChap_NhanClick() override;
    // The line of the settlement report that holds the balance carried forward.
    static QString columnOf(const QString& maBc);

protected:
    void showEvent(QShowEvent* e) override;
};
