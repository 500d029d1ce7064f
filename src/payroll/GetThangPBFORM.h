#pragma once
// TGetThangPBFORM ("Chọn tháng cần nhập số liệu lương"): a month and, optionally, a department
// whose employees alone the allowance cross table shows; OK or Cancel.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class TQzLookup;

class TGetThangPBFORM : public QDialog {
    Q_OBJECT
public:
    explicit TGetThangPBFORM(QWidget* parent = nullptr);

    QSpinBox* spnThang;
    QLineEdit *txtMa_Pb, *txtTen_Pb;
    QPushButton *btChapNhan, *btHuyBo;
    TQzLookup* LuDm;
    QString lNhom_Pb;
    bool F5Press = false;

    void FormCreate();
    bool txtMa_PbExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
