#pragma once
// "Chọn năm": asks for a year (the working-year choice and the creation of a new year).
#include "forms/base/BaseForm.h"

class QLabel;
class QSpinBox;

class TChonNamForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TChonNamForm(QWidget* parent = nullptr);

    QLabel* lbNam;
    QSpinBox* spnNam;

    void btChapNhanClick() { accept(); }

protected:
    // the year is what is typed first: the focus starts in its box, the year selected
    void FormShow() override;
};
