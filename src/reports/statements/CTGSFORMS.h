#pragma once
// The posting-voucher reports. The prints of one posting voucher (a row of DMCTGS): TInctgs1Form and
// its twin TInctgs1XForm (a row per source voucher, a column per counter-account, PINCTGS1),
// TInctgs2Form (its lines by debit and credit account) and TTONGCTGSForm (its totals per pair of
// accounts), the last two from PCHUNGTU. TSoDkCTGSForm: the register of posting vouchers
// (PSODKCTGS). TBTHCTGOCFORM: the source vouchers of one side of an account by counter-account
// (PCHUNGTU_LOC). TNKSCFORM: the journal-ledger (PNKSC's work tables). Every run reads in a short
// transaction of its own (openReportData); nothing to print shows "Không có số liệu cho báo cáo".
#include <QDate>
#include <QString>

#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/CrossTab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TFMS;
class TFMS2;
class TFTG;
class TFTG2;
class TQzLookup;
class TRadioGroup;
namespace ui {
class FieldChecks;
}

// What the prints of one posting voucher share: the number box with its picker, and the posting
// voucher's date, account, side and name as the last check of the box found them.
class TCtgsPrintForm : public TBASERPForm {
    Q_OBJECT
public:
    QLineEdit* txtSo_Ctgs;
    TQzLookup* luCTGS;
    bool F5Press = false;
    QDate vNgay_CTgs;
    QString vTk, vNoCo, vTen_Ctgs;

    void FormCreate();
    bool txtSo_CtgsExit();
    // F5 in the number box: the picker, forced.
    void txtSo_CtgsKeyDown();

protected:
    explicit TCtgsPrintForm(QWidget* parent, bool upperCase = true);
    // The empty number: message, focus on the box, true.
    bool numberMissing();
    QString number() const;
    bool noData();
    bool eventFilter(QObject* watched, QEvent* event) override;
    ui::FieldChecks* checks_;
};

class TInctgs1Form : public TCtgsPrintForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoaiTien MEMBER lLoaiTien)
    Q_PROPERTY(qint16 lLOAI_BC MEMBER lLOAI_BC)
public:
    explicit TInctgs1Form(QWidget* parent = nullptr);
    qint16 lLoaiTien = 1;
    qint16 lLOAI_BC = 1;
    ds::Query qKetQua;
    ds::MemTable mChiTieu, mDtps;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;
    ds::MemTable& mTongps = tab.mTongps;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    // The templates of the run and the slots of a part: first, further.
    virtual QString templateName() const;
    virtual int slotCount() const { return 4; }

protected:
    // The description of a row (the twin appends the unit).
    virtual QString descriptionSql() const;
    virtual QString fixedColumns() const;
};

class TInctgs1XForm : public TInctgs1Form {
    Q_OBJECT
    // The dispatcher's name of the report kind of the twin.
    Q_PROPERTY(qint16 lLoai_bc MEMBER lLOAI_BC)
public:
    explicit TInctgs1XForm(QWidget* parent = nullptr) : TInctgs1Form(parent) {}
    QString templateName() const override;
    int slotCount() const override { return 3; }

protected:
    QString descriptionSql() const override;
    QString fixedColumns() const override;
};

class TInctgs2Form : public TCtgsPrintForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoai_Bc MEMBER lLoai_Bc)
public:
    explicit TInctgs2Form(QWidget* parent = nullptr);
    qint16 lLoai_Bc = 1;
    ds::Query qKetQua, qRecc;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};

class TTONGCTGSForm : public TCtgsPrintForm {
    Q_OBJECT
public:
    explicit TTONGCTGSForm(QWidget* parent = nullptr);
    ds::Query mKetQua, qChiTieu;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    // The source vouchers filed under the number (RECC), 0 before the run read them.
    int recc() const;
};

class TSoDkCTGSForm : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSoDkCTGSForm(QWidget* parent = nullptr);
    TFTG* TFTG21;
    TFMS2* TFMS21;
    QCheckBox* chkNgoaiBang;
    TRadioGroup* opSapXep;
    ds::Query qKetQua;

    void FormCreate();
    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
};

class TBTHCTGOCFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lCheckNo MEMBER lCheckNo)
    Q_PROPERTY(qint16 lCheckCo MEMBER lCheckCo)
public:
    explicit TBTHCTGOCFORM(QWidget* parent = nullptr);
    TFTG2* TFTG21;
    TFMS* TFMS1;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    qint16 lCheckNo = 1, lCheckCo = 0;
    ds::Query qKetQua;
    ds::MemTable mChiTieu, mDtps;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;
    ds::MemTable& mTongps = tab.mTongps;

    void FormShow();
    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;

protected:
    void showEvent(QShowEvent* e) override;
};

class TNKSCFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TNKSCFORM(QWidget* parent = nullptr);
    TFTG2* TFTG21;
    TFMS2* TFMS21;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    QCheckBox* chkNgoaiBang;
    TRadioGroup* opSapXep;
    ds::Query pKetQua, qKetQua, qChiTieu, qDtps, qSoDu;
    books::CrossTab tab;
    ds::MemTable& mKetQua = tab.mKetQua;
    ds::MemTable& mTongps = tab.mTongps;
    ds::MemTable& mTongLk = tab.mTongLk;
    ds::MemTable& mDuDau = tab.mDuDau;
    ds::MemTable& mDuCuoi = tab.mDuCuoi;

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;
    // Slots of the first and further parts of a report number.
    static std::pair<int, int> slotsOf(int rid);
};
