#pragma once
// TBLUONGForm: the payroll sheet of one month, one employee row at a time. The month's rows are read
// into the memory table mBLUONG once; rows are appended, edited and deleted there, checked box by box
// as they are typed (the row rules of PayrollRows.h) and as a whole when saved, and every change of
// the month is written back in one save. The navigator also opens the allowance, deduction and
// other-income lists of the current row, lists the rows and searches them.
//
// Second mode (lLoai 2): the same sheet over the retroactive sheet BTLINH2L of one made-up month.
//
// The opener sets lThang (and in mode 2 lLoai, lThang_Tl, lNam_Tl, lMLTT_TL), the parameters of
// qBLUONG (mode 2: qBTLINH2L), then calls openSheet() and shows the form.
#include <QString>
#include <vector>

#include "controls/QZMemTableEh.h"
#include "controls/UNIDataDriverEh.h"
#include "forms/base/baseEditForm.h"
#include "payroll/PayrollRows.h"
#include "platform/data/Query.h"

class QLabel;
class QLineEdit;
class TDbBrowser;
class TQzLookup;

namespace ui {
class FieldChecks;
}

class TBLUONGForm : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TBLUONGForm(QWidget* parent = nullptr);
    ~TBLUONGForm() override;

    int lLoai = 1;
    int lThang = 1;
    int lThang_Tl = 0, lNam_Tl = 0;
    fb::Decimal lMLTT_TL;
    QString LNhom_dv, lNhom_Clk, lNhom_CTMT, lNhom_Pb, lDKLuong, lCLK_DV, lNHom_MucC, lNhom_ATM;
    fb::Decimal MLTT;
    int M_NGAYLVOD = 0;
    bool F5Press = false;
    int LastKeyPress = 0;

    ds::Query qBLUONG, qBTLINH2L;
    TUNIDataDriverEh DdrBLUONG;
    TQZMemTableEh mBLUONG;
    TQzLookup *LuDm, *LuTk;
    TDbBrowser* DbBrowser1;

    QWidget *pnl3, *pnl4;
    QLabel* RecordNum;
    // identity
    QLineEdit *txtMSNV, *txtHo_Ten, *txtChuc_Vu, *txtSo_CmND, *txtMa_Pb, *txtBC_HD, *txtMa_Ngach, *txtMSTHUE,
        *txtSNGTGC, *txtTKATM, *txtTai_Nh;
    QLabel *lblTen_Pb, *lblTen_Nh;
    // pay
    QLineEdit *txtHTLUONG, *txtHSLUONG, *txtHSLUONG0, *txtHSLPCTH, *txtHSLUONGBH, *txtTIENCONG,
        *txtTIENCONGBH, *txtHUONG, *txtHUONG_CTHT, *txtSO_NN, *txtTLUONG_NN, *txtNGAYLVOD, *txtNN_BHXH,
        *txtNN_BHYT, *txtNN_KPCD, *txtNN_BHTN;
    QLineEdit *txtTLBHXHCQ, *txtTLBHXHCB, *txtTLBHYTCQ, *txtTLBHYTCB, *txtTLKPCDCQ, *txtTLKPCDCB,
        *txtTLBHTNCQ, *txtTLBHTNCB;
    QLineEdit *txtMa_Clk, *txtMa_Dv, *txtMa_Ctmt;
    QLabel *lblTen_Clk, *lblTen_Dv, *lblTen_Ctmt;
    QLineEdit *txtTk_No, *txtTk_Co;
    QLabel *lblTen_Tk_No, *lblTen_Tk_Co;
    // detail positions 1..3 of each side: code box, group short name, detail name
    QLineEdit *txtMa_No1, *txtMa_No2, *txtMa_No3, *txtMa_Co1, *txtMa_Co2, *txtMa_Co3;
    QLabel* lblRgNo[3];
    QLabel* lblTenNo[3];
    QLabel* lblRgCo[3];
    QLabel* lblTenCo[3];
    QLineEdit *txtMUC_BHXH, *txtMUC_BHYT, *txtMUC_KPCD, *txtMUC_BHTN;

    // Reads the sheet into mBLUONG through DdrBLUONG with the statements of qBLUONG (mode 2:
    // qBTLINH2L) and their parameters.
    void openSheet();
    vuk::payroll::Sheet sheet() const;

    void FormCreate();
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnDelete();
    // Saves the month; false when a check refused the row or the save failed (nothing written then).
    bool DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnClose();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1BtnSearch();
    void DBQZNavigator1BtnPhuCap();
    void DBQZNavigator1BtnGiamTru();
    void DBQZNavigator1BtnTNKhac();
    void DBQZNavigator1DataCancel();
    void mBLUONGAfterInsert();
    void mBLUONGAfterScroll();
    void mBLUONGBeforePost();

    // Exit handlers (false keeps the focus in the box).
    bool txtMSNVExit();
    bool txtHTLUONGExit();
    bool txtHSLUONGExit();
    bool txtTIENCONGExit();
    bool txtSO_NNExit();
    bool txtTk_NoExit() { return accountExit(0); }
    bool txtTk_CoExit() { return accountExit(1); }
    // side 0 debit, 1 credit; position 1..3
    bool detailExit(int side, int position);

    // The row display: record number, which detail boxes show, names of codes and accounts.
    void refreshRowDisplay();
    // Whether anything typed or deleted waits for a save.
    bool hasPendingChanges() const;
    // The detail groups an account carries, from the chart of accounts of the year.
    vuk::payroll::AccountDetails accountDetails(const QString& account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct CodeBox {
        QLineEdit* box;
        QString field, groupField;
        QString TBLUONGForm::*group;
        const char* sysvar;  // re-read at each exit; nullptr: the value read at opening
        QString firstLine, words, caption;
        bool checkedWhenBlank;
        QLabel* name;
    };
    void buildLayout();
    void bindBoxes();
    void setupFields();
    bool codeExit(const CodeBox& c);
    bool accountExit(int side);
    void setPanelsEnabled(bool on);
    void applyLocks();
    bool saveChecks();
    bool refuse(const QString& message, QWidget* box);
    QString groupShortName(const QString& group);
    QString codeName(const QString& group, const QString& code);
    // Asks "Có ghi lại không?" when something is pending: true when the caller may go on.
    bool confirmLeave();
    void runSubList(int kind);
    void discardAll();
    void moveFocusLater(QWidget* w);
    QLineEdit* detailBox(int side, int position) const;

    ds::Query qTk;
    vuk::payroll::PayrollParams params_;
    ui::FieldChecks* checks_;
    std::vector<CodeBox> codeBoxes_;
    bool bound_ = false;
    bool closing_ = false;
};
