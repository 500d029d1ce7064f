#pragma once
// TChonInGRFORM ("In giấy rút"): the choices asked before a budget-withdrawal form is printed: how
// the payment lines are described, the budget level, whether the X marks the boxes that apply or
// those that do not, and where cash is drawn.
#include "forms/base/BaseForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;

class TChonInGRFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TChonInGRFORM(QWidget* parent = nullptr);

    // The radio groups: each box holds its buttons in item order; index() is the checked one.
    struct Choice {
        QGroupBox* box = nullptr;
        QButtonGroup* group = nullptr;
        int index() const;
        void setIndex(int i);
    };
    Choice opLoai_Dien_Giai, opNgan_Sach, opDanhDau, opTienMat;
    QCheckBox* chkInBangKe;
    QGroupBox* chkTinhTong;
    QCheckBox *chkTheoMuc, *chkTheoTieuMuc, *chkTatCa;

private:
    Choice radios(const QString& name, const QString& caption, const QStringList& items, int columns);
};
