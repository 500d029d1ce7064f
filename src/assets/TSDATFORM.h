#pragma once
// TTSDATFORM: the register of land plots (cards of kind 1 with their DAT row): the plot's area, its
// value, the areas of its current use and its land-use right certificate.
#include "assets/TSBaseForm.h"

class TTSDATFORM : public TTSBaseForm {
    Q_OBJECT
public:
    explicit TTSDATFORM(QWidget* parent = nullptr);

    short& lLOai_Nhap = lLoai_Nhap;
    ds::Query& QDat = qDetail;
    TUNIDataDriverEh& DdrDat = DdrDetail;
    TQZMemTableEh& mDat = mDetail;

    QLineEdit *txtDien_Tich, *txtNguyen_Gia, *txtTru_So, *txtHd_Sn, *txtNha_O, *txtCho_Thue, *txtLan_Chiem,
        *txtBo_Trong, *txtKhac, *txtSo_CNQSDD, *txtGiay_To;
    ui::DateBox* txtNgay_CNQSDD;

protected:
    bool kindChecks() override;
};

namespace vuk::assets {
// The seven areas of current use (labels as the land and building forms show them).
struct AreaBox {
    const char* field;
    const char* label;
};
extern const AreaBox kAreas[7];
// Shows the areas of a detail table with two decimals.
void setAreaFormats(ds::Dataset& detail, std::initializer_list<const char*> more);
}  // namespace vuk::assets
