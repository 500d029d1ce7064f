#pragma once
// TTSOTOFORM: the register of vehicles (cards of kind 3 with their OTO row). Its type box takes any
// code of the asset-type catalog; the type name beside it is shown for vehicle types only.
#include "assets/TSBaseForm.h"

class TTSOTOFORM : public TTSBaseForm {
    Q_OBJECT
public:
    explicit TTSOTOFORM(QWidget* parent = nullptr);

    ds::Query& QOTo = qDetail;
    TUNIDataDriverEh& DdrOTo = DdrDetail;
    TQZMemTableEh& mOTo = mDetail;

    QLineEdit *txtDung_Cho, *txtNhan_Hieu, *txtBien_So, *txtSo_Khung, *txtSo_May, *txtSo_Cho, *txtNuoc_Sx,
        *txtNam_Sx, *txtCong_Suat, *txtChuc_DanhSd, *txtNguon_Goc, *txtSo_NamSd, *txtNguon_Ns, *txtNguon_Khac,
        *txtGt_ConLai, *txtHien_trang;
    ui::DateBox* txtNgay_Sd;

    void FormShow() override;

protected:
    bool kindChecks() override;
};
