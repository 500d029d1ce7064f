#pragma once
// TCDTKFORM: the trial balance. For the period and the filters, every account down to the chosen
// level with its opening balance, the period's and the year's movements and its closing balance,
// debit and credit, in money and in foreign currency (PCDTK2); an account with nothing but a
// closing balance is left out. Part I (on the balance sheet) is "rDS", part II (off-balance) "rDS2".
#include <QString>
#include <memory>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class TFMS2;
class TFTG2;

class TCDTKFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
public:
    explicit TCDTKFORM(QWidget* parent = nullptr);

    TFTG2* TFTG21;
    TFMS2* TFMS21;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    QLabel* lbBac;
    QSpinBox* spnBac;
    qint16 lLoai_Bc = 0;
    qint16 lLoaiSl = 0;
    QString lDoiTuong;
    ds::Query qKetQua;

    void FormCreate();
    void FormShow();
    bool cmdChap_NhanClick() override;
    // The filter lines of the heading.
    QString doiTuong() const;

protected:
    void showEvent(QShowEvent* e) override;
};
