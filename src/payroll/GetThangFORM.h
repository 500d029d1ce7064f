#pragma once
// TGetThangFORM ("Chọn tháng cần nhập số liệu lương"): a month, OK or Cancel; the opener reads
// spnThang after OK.
#include <QDialog>

class QPushButton;
class QSpinBox;

class TGetThangFORM : public QDialog {
    Q_OBJECT
public:
    explicit TGetThangFORM(QWidget* parent = nullptr);
    QSpinBox* spnThang;
    QPushButton *btChapNhan, *btHuyBo;
};
