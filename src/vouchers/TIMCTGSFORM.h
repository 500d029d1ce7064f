#pragma once
// TTIMCTGSFORM ("Tìm chứng từ ghi sổ"): the criteria of the posting-voucher register's search:
// number, date range, account and side. Every box may stay blank; a date must lie in the working
// year, an account must be in the chart.
#include "forms/base/BaseForm.h"

class QLineEdit;
class TQzLookup;

namespace ui {
class DateBox;
class FieldChecks;
}  // namespace ui

class TTIMCTGSFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TTIMCTGSFORM(QWidget* parent = nullptr);

    QLineEdit *txtSO_CTGS, *txtTK, *txtNOCO;
    ui::DateBox *txtNgay1, *txtNgay2;
    TQzLookup* LuTk;

    bool txtNgayExit(ui::DateBox* box);

private:
    ui::FieldChecks* checks_;
};
