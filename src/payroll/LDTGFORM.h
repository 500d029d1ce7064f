#pragma once
// TLDTGFORM: the night-work and overtime hours of one month, one line per employee of the month's
// payroll (each line points to the employee's payroll row through IDLUONG). The lines are read into
// mBLDTG once; the navigator's save writes every change of the month in one save.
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

class TLDTGFORM : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TLDTGFORM(QWidget* parent = nullptr);

    int lThang = 1;
    QString lNHom_MucC;
    bool F5Press = false;

    ds::Query qBLUONG, qBLDTG;
    TUNIDataDriverEh DdrBLDTG;
    TQZMemTableEh mBLDTG;
    TQzLookup *LUCB, *LuDm;

    QLineEdit *txtMSNV, *txtHo_Ten, *txtChuc_vu, *txtTen_pb, *txtSG_LD, *txtMUCLD, *txtMUCTG;
    // [frame][line]: frames day without rest in lieu, day with, night without, night with; lines
    // ordinary day, weekly rest day, holiday.
    QLineEdit* txtHours[4][3];

    // Reads the month's employees and lines (PTHANG lThang, PNAM the working year).
    void openMonth();

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void mBLDTGAfterInsert();
    bool txtMSNVExit();
    bool txtMUCLDExit() { return itemExit(txtMUCLD, QStringLiteral("MUCLD"), QStringLiteral("NHOM_MUCLD")); }
    bool txtMUCTGExit() { return itemExit(txtMUCTG, QStringLiteral("MUCTG"), QStringLiteral("NHOM_MUCTG")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool itemExit(QLineEdit* box, const QString& field, const QString& groupField);
    void showNames();
    void setBoxesEnabled(bool on);
    ui::FieldChecks* checks_;
};
