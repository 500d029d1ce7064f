#pragma once
// TDmCtgsEditOneForm: adds or changes one posting voucher (DMCTGS). The account is a code box with
// its picker (LuMe); the date must lie in the working year of the catalog query (parameter PNAM).
#include "lookup/EditOneForm.h"

namespace ui {
class DateBox;
}
class TQzLookup;
class TLookupCodeBox;

class TDmCtgsEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmCtgsEditOneForm(QWidget* parent = nullptr);
    QLineEdit *txtMA_HIEU, *txtTEN_HIEU, *txtNOCO, *txtTK, *txtTEN_TK;
    ui::DateBox* deNGAY_CTGS;
    TQzLookup* LuMe;
    TLookupCodeBox* boxTk;

    // The check of "Ngày CTGS"; false after its message.
    bool NgayCtgsExit();
};
