#pragma once
// TVTL0FORM ("Nhập số liệu truy lĩnh lương"): the month of entry and the kind of retroactive pay.
// Kind 0 opens the coefficient lines of the month (TVTLINH1FORM), kind 1 the minimum-wage dialog
// (TVTLINH20FORM); kind 2 has no editor, so OK does nothing and the chooser stays open.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QSpinBox;

class TVTL0FORM : public QDialog {
    Q_OBJECT
public:
    explicit TVTL0FORM(QWidget* parent = nullptr);

    QSpinBox* spnThang;
    QGroupBox* opLoai_TL;
    QButtonGroup* loaiTl;
    QPushButton *cxButton1, *cxButton2;

    int Loai_TL() const;
    void cxButton1Click();
};
