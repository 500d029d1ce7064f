#pragma once
// TGETTHANGNAMFORM ("Chọn tháng năm"): a month and a year, OK or Cancel. The year runs from 2000 to
// the working year and starts there.
#include <QDialog>

class QPushButton;
class QSpinBox;

class TGETTHANGNAMFORM : public QDialog {
    Q_OBJECT
public:
    TGETTHANGNAMFORM(int workingYear, QWidget* parent = nullptr);
    QSpinBox *spnThang, *spnNam;
    QPushButton *btOK, *btCancel;
};
