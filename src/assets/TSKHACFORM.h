#pragma once
// TTSKHACFORM: the register of other fixed assets (cards of kind 4 with their TSKHAC row). Beside the
// register editor it copies a card into a new one, lists the cards with their details, and narrows the
// register to the cards a search (TTimTSForm) finds, until the form closes or another search runs.
#include "assets/TSBaseForm.h"

class TTimTSForm;

class TTSKHACFORM : public TTSBaseForm {
    Q_OBJECT
public:
    explicit TTSKHACFORM(QWidget* parent = nullptr);

    ds::Query& QTSKHAC = qDetail;
    TUNIDataDriverEh& DdrTSKHAC = DdrDetail;
    TQZMemTableEh& mTSKHAC = mDetail;

    QLineEdit *txtKy_Hieu, *txtNuoc_Sx, *txtNam_Sx, *txtSo_NamSd, *txtNguon_Ns, *txtNguon_Khac, *txtGt_ConLai,
        *txtHien_trang;
    ui::DateBox* txtNgay_Sd;

    void FormShow() override;
    void DBQZNavigator1BtnCopyRecord();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1BtnSearch();
    // Narrows the register to what the dialog's criteria find (the dialog accepted).
    void applySearch(const TTimTSForm& f);

    // The type filter of this register and of its search: detail types that are not land, building
    // or vehicle types.
    static QString otherTypesSql();

protected:
    bool kindChecks() override;
    void beforeWrite() override;
};
