#pragma once
// TF022FORM: the project settlement in two parts from one call of PF022. Part 1 the report's lines
// per type and sub-section ("PHAN1"); part 2 the spending per sub-section ("TONGLK"), item
// ("TONGMUC") and sub-item ("PHAN2") that the call leaves in TMPSOTDNGUONKPT, each level tied to its
// master on type and sub-section.
#include <QString>

#include "platform/data/Query.h"
#include "reports/statements/SettlementRun.h"

class TF022FORM : public TSettlementForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
public:
    explicit TF022FORM(QWidget* parent = nullptr);
    QString lMA_Bc;
    ds::Query qPHAN1, qTongLK, qTongMuc, qPhan2;

    // The project line: the first sub-ledger's name and code, or the blank form text.
    QString projectText() const;
    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};
