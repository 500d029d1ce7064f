#pragma once
// The voucher listings. TBKCTFORM: the journal lines of a date range through a panel of optional
// filters (numbers, posting voucher, account with its details, counter-account, side, codes, an
// amount condition), from PBKCT. TBKCCDCFORM: the lines that debit (or credit) one account, the
// tools-and-supplies account N005 by default, from PCHUNGTU.
#include <QString>

#include "platform/data/Query.h"
#include "reports/framework/BASERPForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFMS;
class TFTG2;
class TQzLookup;
class TRadioGroup;
namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TBKCTFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBKCTFORM(QWidget* parent = nullptr);

    ui::DateBox *txtTu_Ngay, *txtDen_Ngay;
    QLineEdit *txtTk, *txtTk2, *txtSo_Ct1, *txtSo_Ct2, *txtSo_Ctgs, *txtMa_Clk, *txtMa_CTMT, *txtMa_Nv,
        *txtMa_Dv;
    QLineEdit *txtMa_So1, *txtMa_So2, *txtMa_So3, *txtTen_So1, *txtTen_So2, *txtTen_So3, *txtTk_Du;
    QLabel *lbMa_So1, *lbMa_So2, *lbMa_So3, *lbTk_Du;
    QToolButton* btnChiTiet;
    QWidget* grpChiTiet;
    TRadioGroup* opgDang_Ps;
    QComboBox* cboLocTien;
    QLineEdit *txtTien1, *txtTien2;
    TQzLookup *LuTk, *LuTkDU, *LuDm, *luCTGS;
    ds::Query qBKCT;

    bool F5Press = false;
    QString lNhom_Clk, lNhom_Dv, lNhom_Nv, lNhom_Ctmt;
    QString lNhom_So1, lNhom_So2, lNhom_So3, lTen_Rg1, lTen_Rg2, lTen_Rg3;

    void FormCreate();
    // The form's code check (every code box but the posting voucher's).
    bool ValidMa(QLineEdit* Sender, TQzLookup* LuCtrl, bool LuReadOnly, const QString& KeyFields,
                 const QString& KeyValues, const QString& FormsCaption, bool ValidOnEmpty);
    bool txtTu_NgayExit();
    bool txtDen_NgayExit();
    bool txtTkExit(QLineEdit* box);
    bool txtTk_DuExit();
    bool txtMa_ClkExit();
    bool txtMa_CTMTExit();
    bool txtMa_DvExit();
    bool txtMa_NvExit();
    bool txtMa_SoExit(int k);
    bool txtSo_CtgsExit();
    bool txtTienExit(QLineEdit* box);
    void cboLocTienExit();
    void refreshObject();
    // F5 in a box: its check with the picker forced.
    void pressF5(QWidget* box);

    bool cmdChap_NhanClick() override;
    void SETTIEUDE() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool groupExit(QLineEdit* box, const QString& group, const QString& badLine1, const QString& badLine2,
                   const QString& caption, bool parentAndKind);
    bool dateOk(ui::DateBox* box, const QString& emptyMessage);
    void showAccountParts(bool shown);
    ui::FieldChecks* checks_;
    bool mirroring_ = false;
};

class TBKCCDCFORM : public TBASERPForm {
    Q_OBJECT
    Q_PROPERTY(qint16 lLoaiSl MEMBER lLoaiSl)
public:
    explicit TBKCCDCFORM(QWidget* parent = nullptr);
    TFTG2* TFTG21;
    TFMS* TFMS1;
    QLabel* lbTitle;
    QLineEdit* txtTitle;
    qint16 lLoaiSl = 1;
    ds::Query qSoLieu;

    bool cmdChap_NhanClick() override;
};
