// The menu commands, one handler per command; each opens its work window modally. A handler whose
// window does not exist yet does nothing.
#include "app/MainForm.h"

namespace vuk::app {

void TMainForm::KetThuc()
{
    close();
}

void TMainForm::htChonNamClick() {}
void TMainForm::actTaoNamExecute() {}
void TMainForm::htThamSoHtClick() {}
void TMainForm::HtKiemtraCauTrucClick() {}
void TMainForm::HtChepduLieuClick() {}
void TMainForm::HtChepduLieuCDClick() {}
void TMainForm::actSaoLuDuLieuExecute() {}
void TMainForm::actSaoCDExecute() {}
void TMainForm::HtPhucHoiDuLieuClick() {}
void TMainForm::dxBarButton9Click() {}
void TMainForm::dxBarButton10Click() {}
void TMainForm::actNhanDuLieuExecute() {}
void TMainForm::htBackupChuanClick() {}
void TMainForm::htResChuanClick() {}
void TMainForm::htNhanLuongClick() {}
void TMainForm::htNhanTSCDClick() {}
void TMainForm::htLogonClick()
{
    ApplyMenuRights(false);
}
void TMainForm::htLogoutClick()
{
    DisableMenuForLogout();
}

void TMainForm::mnhtUSERMANClick() {}
void TMainForm::dxBarButton3Click() {}
void TMainForm::dxBarButton11Click() {}
void TMainForm::slCapNhatChungTuChungClick() {}
void TMainForm::act1Execute() {}
void TMainForm::slNhapDtMucDUClick() {}
void TMainForm::slNhapDtMucClick() {}
void TMainForm::slNhapDtMucBSClick() {}
void TMainForm::slNhapDtMucHuyClick() {}
void TMainForm::slDtNhomMucDUClick() {}
void TMainForm::slDtNhomMucClick() {}
void TMainForm::slDtNhomMucBSClick() {}
void TMainForm::slDtNhomMucHuyClick() {}
void TMainForm::slNHAPDTLK0Click() {}
void TMainForm::slNhapDTLK1Click() {}
void TMainForm::slNhapDtLK2Click() {}
void TMainForm::slNhapDtLK3Click() {}
void TMainForm::Action1Execute() {}
void TMainForm::Action2Execute() {}
void TMainForm::Action3Execute() {}
void TMainForm::slDk008DkClick() {}
void TMainForm::slDk008XoaClick() {}
void TMainForm::slChuyenTu2TcChuyenClick() {}
void TMainForm::slBoChuyenTu2TcChuyenClick() {}
void TMainForm::slChuyenGcChuyenClick() {}
void TMainForm::slChuyenGcBoChuyenClick() {}
void TMainForm::slDuTkClick() {}
void TMainForm::slDuKpClick() {}
void TMainForm::slDuTuClick() {}
void TMainForm::slB03HClick() {}
void TMainForm::mnKCCPClick() {}
void TMainForm::mnKCCPXOAClick() {}
void TMainForm::mnKCQUY1Click() {}
void TMainForm::mnKCQUYXOAClick() {}
void TMainForm::slKhoaCtKHoaClick() {}
void TMainForm::slBoKhoaCtClick() {}
void TMainForm::dxBarButton1Click() {}
void TMainForm::dxBarButton2Click() {}
void TMainForm::slChuyenDuNamSauClick() {}
void TMainForm::mnSlBLuongClick() {}
void TMainForm::mnSLVQPHUCAPClick() {}
void TMainForm::mnSlBTLINHClick() {}
void TMainForm::mnSlTINHLUONGClick() {}
void TMainForm::mnSLLDTGClick() {}
void TMainForm::mnSLTINHLDTGClick() {}
void TMainForm::mnSLPBLUONGClick() {}
void TMainForm::SlQLTSKhongDatClick() {}
void TMainForm::SlQLTSDatClick() {}
void TMainForm::slTsOtoClick() {}
void TMainForm::sltsTANGKHACClick() {}
void TMainForm::slQLTSChuyen2KTClick() {}
void TMainForm::mhDMCTClick() {}
void TMainForm::mhDmClick() {}
void TMainForm::mhdmdtttClick() {}
void TMainForm::mhDmdvcdClick() {}
void TMainForm::mhkbnkpClick() {}
void TMainForm::mhDmtkClick() {}
void TMainForm::mhDmtteClick() {}
void TMainForm::mhDmctgsClick() {}
void TMainForm::mhdmnmucClick() {}
void TMainForm::mhdmdk008Click() {}
void TMainForm::mhdmdknnntClick() {}
void TMainForm::mhdmkcClick() {}
void TMainForm::mhDMKC2Click() {}
void TMainForm::mhDMMAUBC2Click() {}
void TMainForm::mhDmbtClick() {}
void TMainForm::mnBBSOTHEClick() {}
void TMainForm::mnBCCAP1Click() {}
void TMainForm::mnBBSoKTTHClick() {}
void TMainForm::mnBBKTVTClick() {}
void TMainForm::mnBBCCDCClick() {}
void TMainForm::mnBBLUONGClick() {}
void TMainForm::mnBBBCTCClick() {}

}  // namespace vuk::app
