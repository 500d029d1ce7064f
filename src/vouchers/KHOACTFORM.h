#pragma once
// TKHOACTFORM ("Khóa chứng từ kế toán"): locks (KhoaCt = 1) or unlocks (0) the vouchers of a date
// range of the working year through PKHOACT. Both dates must lie in the working year; the check runs
// when a box is left and again at OK, since the dialog opens with the focus on OK.
#include "forms/base/BaseForm.h"

namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TKHOACTFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TKHOACTFORM(QWidget* parent = nullptr);

    qint16 KhoaCt = 1;
    ui::DateBox *txtNgay1, *txtNgay2;

    bool txtNgay1Exit();
    bool txtNgay2Exit();
    void btChapNhanClick();
    void FormShow() override;

private:
    bool dateOk(ui::DateBox* box, const QString& missing);
    ui::FieldChecks* checks_;
};
