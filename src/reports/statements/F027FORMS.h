#pragma once
// The fee reports by revenue item: TF0271FORM prints the twelve lines per group, sub-group, item,
// sub-item and section (PF0271 over TMPF0271), TF0272FORM lines 06 to 12 per group only, the groups
// with nothing there left out (PF0272). Each level is read on its own and tied to its master on
// the whole path.
#include <QString>

#include "platform/data/Query.h"
#include "reports/statements/SettlementRun.h"

class TF027FORM : public TSettlementForm {
    Q_OBJECT
    Q_PROPERTY(QString lMA_Bc MEMBER lMA_Bc)
public:
    TF027FORM(QWidget* parent, bool byItem);
    QString lMA_Bc;
    ds::Query pKetQua, qTongN, qTongTN, qTongMuc, qTongTM, qSoDu;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;

private:
    bool byItem_;
};

class TF0271FORM : public TF027FORM {
    Q_OBJECT
public:
    explicit TF0271FORM(QWidget* parent = nullptr) : TF027FORM(parent, true) {}
};

class TF0272FORM : public TF027FORM {
    Q_OBJECT
public:
    explicit TF0272FORM(QWidget* parent = nullptr) : TF027FORM(parent, false) {}
};
