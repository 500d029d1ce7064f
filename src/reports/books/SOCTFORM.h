#pragma once
// Books of one account that follow the common book conventions (BookRun.h).
// TSOCTFORM: the detail book per object: every code of a chosen dimension of the account with its
// balances (PDUCT, "SODU") and under each its entries with the running balance (SOCT, "rDS",
// tied to its code by MA_DT). TSOCAICTGSFORM: the account book by posting voucher: the balances
// (PDU1TK, "SODU"), the posting vouchers with their totals ("rDsCTGS") and under each its lines
// per counter-account ("rDS"), from the work table PSOCAICTGS fills. TS52FORM: the book of a
// revenue account with its receipts and what was paid on (PS52, "rDS").
#include <QString>
#include <memory>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class TFMS;
class TFMS2;
class TFTG2;

class TSOCTFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    explicit TSOCTFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS2* TFMS21;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    qint16 lLoaiSl = 0;
    qint16 lLoai_Bc = 0;
    // qKetQua holds the entry query's text and parameters; its rows are read straight into
    // rKetQua, what the template prints.
    ds::Query qSoDu, qKetQua;
    std::shared_ptr<rpt::StatementSource> rKetQua;

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

class TSOCAICTGSFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSOCAICTGSFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS* TFMS21;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    ds::Query qSoDu, pKetQua, qCTGSPS, qKetQua;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

class TS52FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TS52FORM(QWidget* parent = nullptr);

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
