#pragma once
// TCHONTTGCForm: the tick list of the recording and advance-transfer runs. Over the caller's memory
// table of voucher lines (tick CHECKDK, 1 ticked); two buttons tick or untick every line; in record
// mode (Loai_tt 1) the date of the recording or payment, which must lie in the working year. The
// footer shows the total of the lines.
#include <QDate>

#include "catalogs/DanhDauForm.h"

class QLabel;
class QPushButton;

namespace ui {
class DateBox;
}

class TCHONTTGCForm : public TDanhDauForm {
    Q_OBJECT
public:
    explicit TCHONTTGCForm(QWidget* parent = nullptr);

    int Loai_tt = 1;
    QPushButton *cmDuyet, *cmBoDuyet;
    QLabel *lbNgayTT, *lbTong;
    ui::DateBox* txtNgay_Tt;

    // Binds the list and shows the total of TIEN.
    void bindLines(ds::Dataset* lines);
    void UpdateCheck(int value);
    bool txtNgay_TtExit();
    void btChapNhanClick();
    void cmDuyetClick() { UpdateCheck(Loai_tt == 1 ? 1 : 0); }
    void cmBoDuyetClick() { UpdateCheck(Loai_tt == 1 ? 0 : 1); }
    void FormShow() override;

    QDate ngayTT() const;

private:
    bool dateFails(const QString& message);
};
