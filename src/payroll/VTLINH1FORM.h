#pragma once
// TVTLINH1FORM ("Nhập truy lĩnh hệ số lương, phụ cấp chức vụ, phụ cấp TNVK"): the retroactive
// coefficient lines of one month, one line per employee of the month's payroll (each line points to
// the employee's payroll row through IDLUONG). The lines are read into mBTLINH once; the navigator's
// save writes every change of the month in one save.
//
// The opener sets lThang, then calls openMonth() and shows the form.
#include <QString>

#include "controls/QZMemTableEh.h"
#include "controls/UNIDataDriverEh.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QLineEdit;
class TQzLookup;

namespace ui {
class FieldChecks;
}

// "m/yyyy" or "mm/yyyy" plus months - 1, as "m/yyyy" without a leading zero; empty for a start
// month that cannot be read.
QString RetroEndMonth(const QString& startMonth, int months);

class TVTLINH1FORM : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TVTLINH1FORM(QWidget* parent = nullptr);

    int lThang = 1;
    QString lNHom_MucC;
    fb::Decimal lMLTT;
    bool F5Press = false;

    ds::Query qBLUONG, qBTLINH;
    TUNIDataDriverEh DdrBTLINH;
    TQZMemTableEh mBTLINH;
    TQzLookup *LUCB, *LuDm;

    QLineEdit *txtMSNV, *txtHo_Ten, *txtChuc_vu, *txtTen_pb, *txtMLTT_TL, *txtHSCU, *txtMucTL, *txtDien_Giai,
        *txtHSMOI, *txtHSTL, *spnSo_Thang, *txtTu_Thang, *txtDen_Thang;

    // Reads the month's employees and lines (PTHANG lThang, PNAM the working year).
    void openMonth();

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void qBTLINHAfterInsert();
    bool txtMSNVExit();
    bool txtHSCUExit();
    bool spnSo_ThangExit();
    bool txtTu_ThangPropertiesValidate();
    bool txtTu_ThangExit();
    bool txtMucTLExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNames();
    void setBoxesEnabled(bool on);
    bool editing() const;
    ui::FieldChecks* checks_;
};
