#pragma once
// TDMDTTTFORM ("Danh mục đối tượng thanh toán"): the payees of the working year, one record at a time,
// over the form's own query (cached updates). The boxes are locked while browsing and unlocked by
// insert and edit.
#include "controls/DBQZNavigator.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

namespace ui {
class DateBox;
}
class QLineEdit;

class TDMDTTTFORM : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDMDTTTFORM(QWidget* parent = nullptr);

    QWidget* dxLayoutControl1;
    QLineEdit *txtMa_Hieu, *txtTen_Hieu, *txtDia_Chi, *txtMa_Db, *txtSo_Tk, *txtTai_Nh, *txtSo_Cmnd,
        *txtMa_Qhns, *txtMa_Ndkt, *txtChuong, *txtCq_Thu, *txtMa_CqThu, *txtKbnn_Ht, *txtMa_CtmtDt;
    ui::DateBox* txtNgay_Cap;
    ds::Query qDmdttt;

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1DataCancel();
    void DBQZNavigator1AfterAction(TQZNavigateBtn button);
    void LockControls(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int lastKey_ = 0;
};
