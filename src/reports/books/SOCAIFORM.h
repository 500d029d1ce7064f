#pragma once
// The account books. TSOCAIFORM: the book of one account (general-ledger page, cash and deposit
// books, detail book of an account and its analytic details), its entries from SOCAI2 ("rDS") and
// its balances from PDU1TK ("SODU"). TSOCAIDVFORM: the same with each entry's unit added to its
// content. TSOCAIXFORM: every account at once, one section per account with its balances (PCDTKCT
// summed by account, "SODU") and its entries (SOCAIX, "rDS", tied to the section by TK). The
// figures come from the database; the forms collect the period and the filters.
#include <QString>
#include <memory>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TFMS;
class TFMS2;
class TFTG2;

class TSOCAIFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
public:
    explicit TSOCAIFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS* TFMS1;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    QCheckBox* chkLoai_Dg;
    qint16 lLoai_Bc = 0;
    qint16 lLoaiSl = 0;
    // qKetQua holds the entry query's text and parameters; its rows are read straight into
    // rKetQua, what the template prints. qSoDu the balances of the period, qDauKy its opening alone:
    // the book's "SODU" takes the opening from rDauKy and the rest from rSoDu, read only once a band
    // prints it (at the book's end), so the first page waits for no sum of the period's lines.
    ds::Query qKetQua, qSoDu, qDauKy;
    std::shared_ptr<rpt::StatementSource> rKetQua, rDauKy, rSoDu;

    bool cmdChap_NhanClick() override;
    void FormShow();
    // The order of a day's entries for an account: 1 debit entries first, 2 credit entries first.
    static int orderOf(const QString& account, const QString& side);
    // "Tài khoản: ..." and the filled filters, one per line.
    QString doiTuong() const;

protected:
    void showEvent(QShowEvent* e) override;
    // The entry query's text: the columns the loaded template prints; the unit book adds the unit
    // to the content.
    virtual QString entrySql() const;
    // The entry columns the loaded template prints, each followed by ", ".
    QString printedColumns() const;
};

class TSOCAIDVFORM : public TSOCAIFORM {
    Q_OBJECT
public:
    explicit TSOCAIDVFORM(QWidget* parent = nullptr) : TSOCAIFORM(parent) {}

protected:
    QString entrySql() const override;
};

class TSOCAIXFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
public:
    explicit TSOCAIXFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS2* TFMS21;
    QLabel* lbl1;
    QLineEdit* txtTitle;
    QComboBox* cboInRaSo;
    qint16 lLoai_Bc = 0;
    qint16 lLoaiSl = 0;
    QString lDoiTuong;
    ds::Query qSoDu, qKetQua;
    std::shared_ptr<rpt::StatementSource> rKetQua;

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};
