#pragma once
// TS72FORM: the book of treasury advances. Per khoản ("TONGLK") and per mục under it ("TONGMUC") the
// advances outstanding and drawn, settled and returned in the period and from 01/01, with the
// period's lines of each mục ("rDS", PTUKB) and its tiểu mục over every funding source ("SODU").
// PTONGTUKB computes the figures and leaves them in TMPTONGTUKB for the two totals; each procedure
// runs once a run, and the template ties the sections together by khoản and mục.
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFTG2;

class TS72FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TS72FORM(QWidget* parent = nullptr);

    // Whether the account is one the book offers: a funding account (AccountFamily.h).
    static bool offers(const QString& account);

    TFTG2* TFTG21;
    TFMS* TFMS21;
    QLabel* lbTitle1;
    QLineEdit* txtTitle1;
    QString lDoiTuong;
    ds::Query qTongLK, qTongMuc, qSoDu, qKetQua;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    bool TFMS21txtTkExit();
};
