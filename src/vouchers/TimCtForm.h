#pragma once
// TTimCtForm ("Bảng kê chứng từ"): the criteria of the voucher search. The account's details, the
// contra account and the side appear once an account is accepted; "Loại chứng từ" and "Ghi chi
// ngân sách" only for spending accounts of the funding lists (refreshObject). criteria() gives what
// the boxes hold.
#include "forms/base/BaseForm0.h"
#include "vouchers/VoucherSearch.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TQzLookup;
class TRadioGroup;

namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TTimCtForm : public TBaseForm0 {
    Q_OBJECT
public:
    explicit TTimCtForm(QWidget* parent = nullptr);

    ui::DateBox *txtTu_Ngay, *txtDen_Ngay;
    QLineEdit *txtTk, *txtTk2, *txtTk_Du, *txtSo_Ct1, *txtSo_Ct2, *txtSo_Ctgs, *txtMa_Clk, *txtMa_CTMT,
        *txtMa_Nv, *txtMa_Dv;
    QLineEdit *txtMa_So1, *txtMa_So2, *txtMa_So3, *txtTen_So1, *txtTen_So2, *txtTen_So3;
    QLabel *lbMa_So1, *lbMa_So2, *lbMa_So3, *lbTk_Du;
    TRadioGroup *opgChinhLy, *opgDang_Ps, *opgTam_ung, *opgTC_TU, *opgGTGC;
    QComboBox* cboLocTien;
    QLineEdit *txtTien1, *txtTien2;
    TQzLookup *LuTk, *LuTkDU, *LuDm, *luCTGS;

    QString lNguon_Phi, lNguon_Ns, lNhom_Nv, lNhom_Dv, lNhom_Clk, lNhom_Ctmt;
    QString lNhom_So[3], lTen_Rg[3];
    bool F5Press = false;

    void FormCreate();
    // Shows or hides the detail boxes and the advance and budget-recording choices for txtTk.
    void refreshObject();
    // The check of a code box against its lookup; false after a cancelled picker (focus kept).
    bool ValidMa(QLineEdit* box, TQzLookup* lookup, bool pickWhenBlank, const QString& caption,
                 const QString& keyField, bool readOnly);
    vuk::vouchers::VoucherSearch criteria() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool txtTkExit(QLineEdit* box);
    bool dimensionExit(QLineEdit* box, const QString& group, const QString& wrong, const QString& words,
                       const QString& caption);
    bool detailExit(int k);
    void cboLocTienExit();
    ui::FieldChecks* checks_;
};
