#pragma once
// TTSNHAFORM: the register of buildings (cards of kind 2 with their NHA row). A building stands on a
// land plot: its detail names the land card (CboDat over the land cards there were when the form
// opened).
#include "assets/TSBaseForm.h"

class QComboBox;

class TTSNHAFORM : public TTSBaseForm {
    Q_OBJECT
public:
    explicit TTSNHAFORM(QWidget* parent = nullptr);

    ds::Query& QNHa = qDetail;
    TUNIDataDriverEh& DdrNha = DdrDetail;
    TQZMemTableEh& mNha = mDetail;
    ds::Query qDat;
    QComboBox* CboDat;

    QLineEdit *txtCap_Hang, *txtNam_Xd, *txtSo_NamSd, *txtNguon_Ns, *txtNguon_Khac, *txtGt_ConLai,
        *txtSo_Tang, *txtDien_Tich, *txtTong_DtSan;
    ui::DateBox* txtNgay_Sd;
    QLineEdit* txtAreas[7];

    void FormShow() override;

protected:
    bool kindChecks() override;
};
