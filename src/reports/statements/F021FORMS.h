#pragma once
// The settlement forms of one amount per report line (TF021AFORM, PF021A1), of the period and
// cumulative amounts per budget item with the total in words (TF021A4FORM, PF021A4), and of one
// funding kind by sub-section, item and sub-item (TF021HFORM, PF021H over TMPSOTDNGUONKPT).
#include <QString>

#include "platform/data/Query.h"
#include "reports/statements/SettlementRun.h"

class QComboBox;

class TF021AFORM : public TSettlementForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
    Q_PROPERTY(QString lMau_bc MEMBER lMau_bc)
public:
    explicit TF021AFORM(QWidget* parent = nullptr);
    QString lMA_Bc, lMau_bc;
    ds::Query qKetQua;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};

class TF021A4FORM : public TSettlementForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
    Q_PROPERTY(QString lMA_PS MEMBER lMA_PS)
    Q_PROPERTY(QString lMA_LK MEMBER lMA_LK)
public:
    explicit TF021A4FORM(QWidget* parent = nullptr);
    QString lMA_Bc, lMA_PS, lMA_LK;
    // The words of the last run's total (VTIENCHU without its quotes).
    QString lTienChu;
    ds::Query qKetQua;

    bool cmdChap_NhanClick() override;
};

class TF021HFORM : public TSettlementForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
public:
    explicit TF021HFORM(QWidget* parent = nullptr);
    QString lMA_Bc;
    QComboBox* cboSo;
    ds::Query pKetQua, qTongLK, qTongMuc, qSoDu;

    // The kind chosen: its code becomes the report code and its account goes into the account box.
    void cboSoPropertiesChange();
    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;

protected:
    void showEvent(QShowEvent* e) override;
};
