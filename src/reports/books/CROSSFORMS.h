#pragma once
// The cross-tab books: a procedure fills its work table, a few queries read it back, and the body
// gets one column per code found (CrossTab), printed over as many parts as the columns need.
// TSOCHINGANGFORM: the spending book of a book kind, per item (PSOCHIHDNGANG). TSOCPFORM: the
// debits of an account per object, with the objects' opening and closing balances (PSOCHIPHI,
// PDUCT). TSOTGXFORM: one side of an account per object from 01/01 (PSOTGX). TSONGANG1FORM: one
// figure of an account per pair of codes of two dimensions (PDUCTNGANG).
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/CrossTab.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TFMS;
class TFMS2;
class TFMS3;
class TFTG2;
class TRadioGroup;

// What the four books share: the frames, the title box and the memory tables.
class TCrossBookForm : public TBASERPForm {
    Q_OBJECT
public:
    TFTG2* TFTG21 = nullptr;
    QLabel* lbTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    ds::Query pKetQua, qKetQua, qChiTieu, qTongps, qTongLk;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;
    ds::MemTable& mTongps = tab.mTongps;
    ds::MemTable& mTongLk = tab.mTongLk;
    ds::MemTable& mDuDau = tab.mDuDau;

    void SETTIEUDE() override;

protected:
    explicit TCrossBookForm(QWidget* parent);
    // Lays out the period frame, the filter frame and the title box.
    void layOut(TFMS* frame, const QString& frameName);
    TFMS* filters_ = nullptr;
    // "Ghi Nợ/Có tài khoản" memos (the spending and cost books).
    bool ghiNoCo_ = false;
    // Prints the tables with the counts of the book.
    bool print(int fixCol, int numCol1, int numCol2, bool lk, bool duDau);
    void closeAll(std::initializer_list<ds::Query*> more = {});
    bool noData(QWidget* focus);
};

class TSOCHINGANGFORM : public TCrossBookForm {
    Q_OBJECT
    Q_PROPERTY(QString lMa_bc MEMBER lMa_bc)
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    explicit TSOCHINGANGFORM(QWidget* parent = nullptr);
    TFMS* TFMS1;
    QComboBox* cboSo;
    QCheckBox* chkThucChi;
    QString lMa_bc;
    qint16 lLoai_Bc = 0;
    ds::Query qDtPs, qTongLkCo;

    bool cmdChap_NhanClick() override;
    void FormShow();
    void cboSoPropertiesChange();
    void SETTIEUDE() override;

protected:
    void showEvent(QShowEvent* e) override;
};

class TSOCPFORM : public TCrossBookForm {
    Q_OBJECT
public:
    explicit TSOCPFORM(QWidget* parent = nullptr);
    TFMS2* TFMS1;
    ds::Query pDuCt, qDtPs, qDuDau;

    bool cmdChap_NhanClick() override;
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

class TSOTGXFORM : public TCrossBookForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lNoCo MEMBER lNoCo)
    Q_PROPERTY(qint16 lLoaiTien MEMBER lLoaiTien)
public:
    explicit TSOTGXFORM(QWidget* parent = nullptr);
    TFMS2* TFMS1;
    qint16 lNoCo = 2;
    qint16 lLoaiTien = 2;

    bool cmdChap_NhanClick() override;
    void FormShow();
    void SETTIEUDE() override;

protected:
    void showEvent(QShowEvent* e) override;
};

class TSONGANG1FORM : public TCrossBookForm {
    Q_OBJECT
public:
    explicit TSONGANG1FORM(QWidget* parent = nullptr);
    TFMS3* TFMS21;
    TRadioGroup* opgInRa;
    ds::Query qDtPs;

    bool cmdChap_NhanClick() override;
};

// The slot counts of a cross-tab book's report number: fixed fields, first part, later parts.
struct CrossCounts {
    int fixCol, numCol1, numCol2;
};
CrossCounts crossCountsOf(int rid);
