#pragma once
// TDmEditOneForm: adds or changes one analytic detail code (DM). The opener names the group in the
// labels and shows the parent-code, unit-of-measure, sub-group and unit boxes the group needs; the
// parent code and the sub-group are code boxes with their pickers (LuMe, luNTn).
#include "lookup/EditOneForm.h"

class QCheckBox;
class TQzLookup;
class TLookupCodeBox;

class TDmEditOneForm : public TEditOneForm {
    Q_OBJECT
public:
    explicit TDmEditOneForm(QWidget* parent = nullptr);

    QLineEdit *txtMA_HIEU, *txtTEN_HIEU, *txtTEN_RG, *txtDVT, *txtNHOM_TN, *txtMA_HIEU1, *txtTEN_HIEU1,
        *txtCHITIET, *txtMSNS, *txtTEN_DV;
    QCheckBox* chkKHONG_SD;
    QLabel *lblMA_HIEU, *lblTEN_HIEU, *lblDVT, *lblNHOM_TN, *lblMA_HIEU1, *lblMSNS, *lblTEN_DV;
    TQzLookup* LuMe;
    TQzLookup* luNTn;
    TLookupCodeBox *boxMe, *boxNtn;

    // "Mã " / "Tên " + the group's short name, "Thuộc " + the parent group's.
    void setGroupNames(const QString& tenRg, const QString& tenRgMe);
    void setParentVisible(bool on);
    void setDvtVisible(bool on);
    void setNhomTnVisible(bool on);
    void setUnitVisible(bool on);  // MSNS and TEN_DV
};
