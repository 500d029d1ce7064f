/*
 * Declares the boxes of the payee editor; the constructor creates them and the base form binds and
 * saves them.
 */
#pragma once
// TDmDtttEditOneForm: adds or changes one payee (DMDTTT).
#include "lookup/EditOneForm.h"

namespace ui {
class DateBox;
}

class TDmDtttEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmDtttEditOneForm(QWidget* parent = nullptr);
    QLineEdit *txtMA_HIEU, *txtTEN_HIEU, *txtDIA_CHI, *txtMA_DB, *txtSO_TK, *txtTAI_NH, *txtSO_CMND,
        *txtNOI_CAP;
    ui::DateBox* deNGAY_CAP;
};
