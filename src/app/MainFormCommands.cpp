// The menu commands, one handler per command; each opens its work window modally. A handler whose
// window does not exist yet is empty and its item is on the not-built list (NotBuiltItems.cpp), which
// keeps it disabled.
#include <QCloseEvent>

#include "admin/AdminHooks.h"
#include "admin/AutoBackup.h"
#include "admin/Backup3Form.h"
#include "admin/BackupCDForm.h"
#include "admin/BackupChuanForm.h"
#include "admin/BackupForm.h"
#include "admin/ChepDLForm.h"
#include "admin/IMPF2FBFORM.h"
#include "admin/NhanLuongForm.h"
#include "app/MainForm.h"
#include "app/MenuItems.h"
#include "assets/TDTSKHACFORM.h"
#include "assets/TSDATFORM.h"
#include "assets/TSKHACFORM.h"
#include "assets/TSNHAFORM.h"
#include "assets/TSOTOFORM.h"
#include "budget/BalanceForm.h"
#include "budget/EstimateLayouts.h"
#include "budget/VDUKP1FORM.h"
#include "catalogs/DMBTFORM.h"
#include "catalogs/DMCTFORM.h"
#include "catalogs/DMDK008FORM.h"
#include "catalogs/DMDTTTFORM.h"
#include "catalogs/DMMAUBCFORM.h"
#include "catalogs/DMNTNNFORM.h"
#include "catalogs/DmForm.h"
#include "catalogs/DmNMucform.h"
#include "catalogs/DmTkforms.h"
#include "catalogs/KbNkpForm.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseDmForm.h"
#include "payroll/BLUONG0FORM.h"
#include "payroll/GetThangFORM.h"
#include "payroll/GetThangPBFORM.h"
#include "payroll/LDTGFORM.h"
#include "payroll/PayrollRunForms.h"
#include "payroll/PhanBoLuongForm.h"
#include "payroll/VQPhuCapForm.h"
#include "payroll/VTL0FORM.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"
#include "reports/books/Registry.h"
#include "reports/framework/BAOCAO.h"
#include "reports/statements/Registry.h"
#include "reports/statements/VB03HFORM.h"
#include "security/USERMNGRFORM.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/DMCTGSform.h"
#include "vouchers/DMKCFORM.h"
#include "vouchers/KCform.h"
#include "vouchers/KHOACTFORM.h"
#include "vouchers/print/VoucherPrint.h"
#include "yearend/GhiChiForm.h"
#include "yearend/KCSDFORM.h"
#include "yearend/TTTUForm.h"
#include "yearend/dk008form.h"
#include "yearforms/YearCommands.h"

namespace vuk::app {

namespace {

// A shared catalog of the data module in the generic catalog window: one column per field, codes
// typed in upper case, the rules of the data module's query in force.
void showSharedCatalog(QWidget* parent, ds::Query& q, const QString& caption, const QStringList& money = {})
{
    // The query belongs to the data module, not to this window. It is opened only if needed, and
    // nothing here closes it afterwards.
    if (!q.isActive()) q.open();
    // A name the query does not have is skipped. The format is set on the shared query's own
    // field, so it is not limited to this window.
    for (const QString& f : money)
        if (ds::Field* x = q.findField(f)) x->setDisplayFormat(QStringLiteral(",0;(,0)"));
    TBaseDmForm f(parent);
    f.setWindowTitle(caption);
    f.setSrcDm(&q);
    // The parser captures nothing, so it does not depend on the lifetime of this function's
    // locals. The field name is compared without regard to case, and only MA_HIEU is changed:
    // "ab1" is passed on as "AB1" there and as "ab1" in other columns.
    f.GrdBaseDm->model()->setParser([](ds::Field& field, const QVariant& v) {
        const QString text = v.toString();
        ui::setTypedText(field, field.name().compare(QLatin1String("MA_HIEU"), Qt::CaseInsensitive) == 0
                                    ? text.toUpper()
                                    : text);
    });
    f.exec();
}

}  // namespace

void TMainForm::KetThuc()
{
    // Goes through close() rather than quitting the application directly, so closeEvent runs and
    // the backup is still offered.
    close();
}

void TMainForm::FormCloseQuery(bool& CanClose)
{
    // Needs a data module with an open connection; without either, for example when the program
    // ends before a database was opened, the window closes with no backup step.
    if (VukDMDFORM && VukDMDFORM->Cnn.isOpen()) FormCloseQueryBackup(*VukDMDFORM);
    CanClose = true;
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    // The base class handler is not called; the flag filled by FormCloseQuery alone decides
    // whether the event is accepted.
    e->setAccepted(canClose);
}

namespace {

// The full backup and standard-database dialogs, captioned by their menu item.
template <class Form>
void runBackupDialog(QWidget* parent, qint16 brType, const QString& caption, const QString& button)
{
    // VukDMDFORM is a global pointer, and a command that needs the data module does nothing while
    // it is null. Form can be any class built from the data module and a parent that has the
    // public members BRType and btChapNhan.
    if (!VukDMDFORM) return;
    Form f(*VukDMDFORM, parent);
    // The callers pass 1 with the captions for saving and 2 with those for restoring. It is set
    // before exec(), which returns only when the dialog is closed.
    f.BRType = brType;
    f.setWindowTitle(caption);
    f.btChapNhan->setText(button);
    f.exec();
}

}  // namespace

void TMainForm::htChonNamClick()
{
    if (!VukDMDFORM) return;
    TVukDMDFORM& dm = *VukDMDFORM;
    // When no year is chosen the handler stops here and the title stays as it was.
    if (!vuk::yearforms::chooseWorkingYear(dm, this)) return;
    // Read only after the choice, so the title gets the working year and organisation name that
    // are in force now.
    updateTitle(dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")), dm.M_Nam);
}
void TMainForm::actTaoNamExecute()
{
    if (VukDMDFORM) vuk::yearforms::createNewWorkingYear(*VukDMDFORM, this);
}
void TMainForm::htThamSoHtClick()
{
    if (VukDMDFORM) vuk::yearforms::showSystemParameters(*VukDMDFORM, this);
}
void TMainForm::HtKiemtraCauTrucClick()
{
    if (!VukDMDFORM) return;
    // The form does not take the data module itself but the target that structureCheckTarget
    // derives from it.
    TCheckStruForm f(structureCheckTarget(*VukDMDFORM), this);
    f.exec();
}
void TMainForm::HtChepduLieuClick()
{
    if (!VukDMDFORM) return;
    TChepDLForm f(*VukDMDFORM, this);
    // The same window serves the plain copy with type 1 and the disc copy with type 2; see
    // HtChepduLieuCDClick.
    f.setBRType(1);
    f.exec();
}
void TMainForm::HtChepduLieuCDClick()
{
    if (!VukDMDFORM) return;
    TChepDLForm f(*VukDMDFORM, this);
    // Set before activated() is asked, so that the check is made for the disc run and not for the
    // plain copy.
    f.setBRType(2);
    // Without the burning program a disc run cannot work: the error, and this window stays shut.
    if (!f.activated()) {
        f.ShowBurnError();
        return;
    }
    f.exec();
}
void TMainForm::actSaoLuDuLieuExecute()
{
    // Backup and restore share TBackupForm and differ in the type, 1 here and 2 in
    // HtPhucHoiDuLieuClick, and in the captions.
    runBackupDialog<TBackupForm>(this, 1, QStringLiteral("Sao lưu dữ liệu"), QStringLiteral("&Sao lưu"));
}
void TMainForm::actSaoCDExecute()
{
    if (!VukDMDFORM) return;
    TBackupCDForm f(*VukDMDFORM, this);
    // The window is run only if it reports itself ready. Unlike HtChepduLieuCDClick, this handler
    // shows no message of its own when it does not.
    if (f.activated()) f.exec();
}
void TMainForm::HtPhucHoiDuLieuClick()
{
    runBackupDialog<TBackupForm>(this, 2, QStringLiteral("Phục hồi dữ liệu"), QStringLiteral("&Phục hồi"));
}
void TMainForm::dxBarButton9Click()
{
    if (!VukDMDFORM) return;
    // Here backup and restore are two classes, TBackup3Form and TRestore3Form, so no type has to
    // be set before exec().
    TBackup3Form f(*VukDMDFORM, this);
    f.exec();
}
void TMainForm::dxBarButton10Click()
{
    if (!VukDMDFORM) return;
    TRestore3Form f(*VukDMDFORM, this);
    f.exec();
}
void TMainForm::actNhanDuLieuExecute()
{
    if (!VukDMDFORM) return;
    TIMPF2FBFORM f(*VukDMDFORM, this);
    f.exec();
}
void TMainForm::htBackupChuanClick()
{
    runBackupDialog<TBackupChuanForm>(this, 1, QStringLiteral("Chép các mẫu báo cáo tài chính"),
                                      QStringLiteral("&Chấp nhận"));
}
void TMainForm::htResChuanClick()
{
    runBackupDialog<TBackupChuanForm>(this, 2, QStringLiteral("Nhận các mẫu báo cáo tài chính"),
                                      QStringLiteral("&Chấp nhận"));
}
void TMainForm::htNhanLuongClick()
{
    if (!VukDMDFORM) return;
    // The kind goes to the constructor, 1 here and 2 in htNhanTSCDClick, so the form knows it from
    // the start and not only after a later assignment.
    TNhanLuongForm f(*VukDMDFORM, 1, this);
    f.exec();
}
void TMainForm::htNhanTSCDClick()
{
    if (!VukDMDFORM) return;
    TNhanLuongForm f(*VukDMDFORM, 2, this);
    f.exec();
}
void TMainForm::htLogonClick()
{
    // With false a cancelled login locks the menu instead of ending the program, as the window is
    // already in use.
    ApplyMenuRights(false);
}
void TMainForm::htLogoutClick()
{
    // Only the enabled state of the menu items changes here; the data module and its connection
    // are not touched.
    DisableMenuForLogout();
}

void TMainForm::mnhtUSERMANClick()
{
    if (!VukDMDFORM) return;
    MenuRightItems items;
    // Items are collected in menu order, each parent before its children, with -1 as the parent of
    // the top level. Only the layout in use is visited, so the list matches the menu the user
    // sees. It is declared before the form and therefore outlives it.
    forEachMainMenuItem([&](int id, int parentId, int) {
        items.push_back({id, parentId, QString::fromUtf8(menuItems()[id].caption), itemTag(id)});
    });
    TUSERMNGRFORM f(*VukDMDFORM, items, this);
    f.exec();
}
void TMainForm::dxBarButton3Click()
{
    if (VukDMDFORM) vuk::yearforms::showOrganisationChoice(*VukDMDFORM, this);
}
void TMainForm::dxBarButton11Click()
{
    if (VukDMDFORM) vuk::yearforms::convertBudgetCodes(*VukDMDFORM);
}
void TMainForm::slCapNhatChungTuChungClick()
{
    if (!VukDMDFORM) return;
    TCtktForm2 f(this);
    // The window gets its printing function from here through a callback. act1Execute must set it
    // as well, since each call creates a new form.
    f.onPrint = vuk::vouchers::printVoucher;
    f.exec();
}
void TMainForm::act1Execute()
{
    if (!VukDMDFORM) return;
    TCtktForm2 f(this);
    f.onPrint = vuk::vouchers::printVoucher;
    // The only difference from slCapNhatChungTuChungClick: the same voucher window, switched to
    // view mode before it is shown.
    f.setViewMode();
    f.exec();
}
void TMainForm::slNhapDtMucDUClick()
{
    // The ByItem, ByGroup and ByChapter windows each have four handlers that differ only in the
    // code passed, "0" to "3". A copied handler must therefore change both the window kind and the
    // code with care, as the compiler cannot tell a wrong code from a right one.
    if (VukDMDFORM) vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByItem, QStringLiteral("0"), this);
}
void TMainForm::slNhapDtMucClick()
{
    if (VukDMDFORM) vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByItem, QStringLiteral("1"), this);
}
void TMainForm::slNhapDtMucBSClick()
{
    if (VukDMDFORM) vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByItem, QStringLiteral("2"), this);
}
void TMainForm::slNhapDtMucHuyClick()
{
    if (VukDMDFORM) vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByItem, QStringLiteral("3"), this);
}
void TMainForm::slDtNhomMucDUClick()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByGroup, QStringLiteral("0"), this);
}
void TMainForm::slDtNhomMucClick()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByGroup, QStringLiteral("1"), this);
}
void TMainForm::slDtNhomMucBSClick()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByGroup, QStringLiteral("2"), this);
}
void TMainForm::slDtNhomMucHuyClick()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByGroup, QStringLiteral("3"), this);
}
void TMainForm::slNHAPDTLK0Click()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByChapter, QStringLiteral("0"), this);
}
void TMainForm::slNhapDTLK1Click()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByChapter, QStringLiteral("1"), this);
}
void TMainForm::slNhapDtLK2Click()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByChapter, QStringLiteral("2"), this);
}
void TMainForm::slNhapDtLK3Click()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::ByChapter, QStringLiteral("3"), this);
}
void TMainForm::Action1Execute()
{
    // The Commitment window is opened with the codes "1" and "2" only, and the Retained window
    // with "1" only.
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::Commitment, QStringLiteral("1"), this);
}
void TMainForm::Action2Execute()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::Commitment, QStringLiteral("2"), this);
}
void TMainForm::Action3Execute()
{
    if (VukDMDFORM)
        vuk::budget::openEstimate(vuk::budget::EstimateWindow::Retained, QStringLiteral("1"), this);
}
void TMainForm::slDk008DkClick()
{
    if (!VukDMDFORM) return;
    Tdk008form f(this);
    // Selects the task of the shared form: 1 here, with the form's own title, and 2 in
    // slDk008XoaClick, which also replaces the title so that the user can tell the deletion apart.
    f.lLoai_Dk = 1;
    f.exec();
}
void TMainForm::slDk008XoaClick()
{
    if (!VukDMDFORM) return;
    Tdk008form f(this);
    f.setWindowTitle(QStringLiteral("Xóa định khoản có 008, 009"));
    f.lLoai_Dk = 2;
    f.exec();
}
void TMainForm::slChuyenTu2TcChuyenClick()
{
    if (!VukDMDFORM) return;
    TTTTUForm f(this);
    // The value 1 makes the transfer and 2, in slBoChuyenTu2TcChuyenClick, takes it back.
    // TGhiChiForm follows the same pairing below.
    f.loaigc = 1;
    f.exec();
}
void TMainForm::slBoChuyenTu2TcChuyenClick()
{
    if (!VukDMDFORM) return;
    TTTTUForm f(this);
    f.loaigc = 2;
    f.exec();
}
void TMainForm::slChuyenGcChuyenClick()
{
    if (!VukDMDFORM) return;
    TGhiChiForm f(this);
    f.loaigc = 1;
    f.exec();
}
void TMainForm::slChuyenGcBoChuyenClick()
{
    if (!VukDMDFORM) return;
    TGhiChiForm f(this);
    f.loaigc = 2;
    f.exec();
}
void TMainForm::slDuTkClick()
{
    // The three opening balances share one editor; the BalanceKind value chooses which of them it
    // shows.
    if (VukDMDFORM) vuk::budget::openBalanceEditor(vuk::budget::BalanceKind::Accounts, this);
}
void TMainForm::slDuKpClick()
{
    if (VukDMDFORM) vuk::budget::openBalanceEditor(vuk::budget::BalanceKind::Funds, this);
}
void TMainForm::slDuTuClick()
{
    if (VukDMDFORM) vuk::budget::openBalanceEditor(vuk::budget::BalanceKind::Advances, this);
}
void TMainForm::slB03HClick()
{
    if (!VukDMDFORM) return;
    TVB03HFORM f(this);
    f.exec();
}
namespace {

// kind selects the closing task, 1 to 4, and menuId only supplies the window title. Taking the
// caption from the menu table keeps the title and the menu wording the same. menuId indexes the
// table unchecked, so it must lie in 0 .. kMenuItemCount-1.
void runClosing(QWidget* parent, int kind, int menuId)
{
    if (!VukDMDFORM) return;
    TKCform f(parent);
    f.lLoai_Kc = kind;
    f.setWindowTitle(QString::fromUtf8(menuItems()[menuId].caption));
    f.exec();
}

}  // namespace

void TMainForm::mnKCCPClick()
{
    // The IDs 107, 109, 111 and 112 used by these four handlers are positions in the menu table
    // and not consecutive. If entries are inserted or moved there, these numbers must follow, or
    // the windows get the caption of another item.
    runClosing(this, 1, 107);
}
void TMainForm::mnKCCPXOAClick()
{
    runClosing(this, 2, 109);
}
void TMainForm::mnKCQUY1Click()
{
    runClosing(this, 3, 111);
}
void TMainForm::mnKCQUYXOAClick()
{
    runClosing(this, 4, 112);
}
void TMainForm::slKhoaCtKHoaClick()
{
    if (!VukDMDFORM) return;
    TKHOACTFORM f(this);
    // 1 locks the vouchers and 0, in slBoKhoaCtClick, unlocks them; the form is the same.
    f.KhoaCt = 1;
    f.exec();
}
void TMainForm::slBoKhoaCtClick()
{
    if (!VukDMDFORM) return;
    TKHOACTFORM f(this);
    f.KhoaCt = 0;
    f.exec();
}
void TMainForm::dxBarButton1Click()
{
    if (!VukDMDFORM) return;
    TNNNTFORM f(this);
    f.lLoai = 1;
    f.exec();
}
void TMainForm::dxBarButton2Click()
{
    if (!VukDMDFORM) return;
    TNNNTFORM f(this);
    f.lLoai = 2;
    f.exec();
}
void TMainForm::slChuyenDuNamSauClick()
{
    if (!VukDMDFORM) return;
    TKCSDFORM f(this);
    f.exec();
}
void TMainForm::mnSlBLuongClick()
{
    if (!VukDMDFORM) return;
    TBLUONG0FORM f(this);
    f.exec();
}
void TMainForm::mnSLVQPHUCAPClick()
{
    if (!VukDMDFORM) return;
    TGetThangPBFORM g(this);
    // Cancelling the prompt ends the command before the work window is even created.
    if (g.exec() != QDialog::Accepted) return;
    TVQPhuCapForm f(this);
    // The prompt is a local that lives to the end of the handler, so its controls can still be
    // read after it has closed.
    f.openMonth(g.spnThang->value(), g.txtMa_Pb->text());
    f.exec();
}
void TMainForm::mnSlBTLINHClick()
{
    if (!VukDMDFORM) return;
    TVTL0FORM f(this);
    f.exec();
}
void TMainForm::mnSlTINHLUONGClick()
{
    if (!VukDMDFORM) return;
    TTinhLuongFORM f(this);
    f.exec();
}
void TMainForm::mnSLLDTGClick()
{
    if (!VukDMDFORM) return;
    TGetThangFORM g(this);
    if (g.exec() != QDialog::Accepted) return;
    TLDTGFORM f(this);
    // openMonth() takes no argument here, so lThang has to be set first; TVQPhuCapForm instead
    // receives the month as a parameter.
    f.lThang = g.spnThang->value();
    f.openMonth();
    f.exec();
}
void TMainForm::mnSLTINHLDTGClick()
{
    if (!VukDMDFORM) return;
    TTinhLDTGFORM f(this);
    f.exec();
}
void TMainForm::mnSLPBLUONGClick()
{
    if (!VukDMDFORM) return;
    TGetThangFORM g(this);
    if (g.exec() != QDialog::Accepted) return;
    TPhanBoLuongForm f(this);
    // Same order as in mnSLLDTGClick: the month is set, then loaded by openMonth(), then the
    // window is shown.
    f.lThang = g.spnThang->value();
    f.openMonth();
    f.exec();
}
namespace {
// The asset registers open with the increase voucher.
template <class Form>
void openRegister(QWidget* owner)
{
    // A template, so the register classes need no common base for this: a constructor taking the
    // owner and a public lLoai_Nhap are enough.
    if (!VukDMDFORM) return;
    Form f(owner);
    f.lLoai_Nhap = 1;
    f.exec();
}
}  // namespace
void TMainForm::SlQLTSKhongDatClick()
{
    openRegister<TTSNHAFORM>(this);
}
void TMainForm::SlQLTSDatClick()
{
    openRegister<TTSDATFORM>(this);
}
void TMainForm::slTsOtoClick()
{
    openRegister<TTSOTOFORM>(this);
}
void TMainForm::sltsTANGKHACClick()
{
    openRegister<TTSKHACFORM>(this);
}
void TMainForm::slQLTSChuyen2KTClick()
{
    if (!VukDMDFORM) return;
    // Does not use openRegister, as this window is run without setting an lLoai_Nhap.
    TTDTSKHACFORM f(this);
    f.exec();
}
void TMainForm::mhDMCTClick()
{
    if (!VukDMDFORM) return;
    TDMCTFORM f(this);
    f.exec();
}
void TMainForm::mhDmClick()
{
    if (!VukDMDFORM) return;
    TDmForm f(this);
    f.exec();
}
void TMainForm::mhdmdtttClick()
{
    if (!VukDMDFORM) return;
    TDMDTTTFORM f(this);
    f.exec();
}
void TMainForm::mhDmdvcdClick()
{
    if (!VukDMDFORM) return;
    // No money fields are named, so the columns keep the display formats they already have.
    showSharedCatalog(this, VukDMDFORM->qDmdv, QStringLiteral("Danh mục đơn vị cấp dưới"));
}
void TMainForm::mhkbnkpClick()
{
    if (!VukDMDFORM) return;
    TKbNkpForm f(this);
    f.exec();
}
void TMainForm::mhDmtkClick()
{
    if (!VukDMDFORM) return;
    TDmTkforms f(this);
    f.exec();
}
void TMainForm::mhDmtteClick()
{
    if (!VukDMDFORM) return;
    QStringList rates;
    // The number is padded to two digits, giving TY_GIA01 to TY_GIA12; for m = 3 the name is
    // TY_GIA03. Without the padding the first nine names would not match and showSharedCatalog
    // would silently skip them.
    for (int m = 1; m <= 12; ++m) rates << QStringLiteral("TY_GIA%1").arg(m, 2, 10, QLatin1Char('0'));
    showSharedCatalog(this, VukDMDFORM->qDmtte, QStringLiteral("Danh mục tiền tệ"), rates);
}
void TMainForm::mhDmctgsClick()
{
    if (!VukDMDFORM) return;
    TDMCTGSform f(this);
    f.exec();
}
void TMainForm::mhdmnmucClick()
{
    if (!VukDMDFORM) return;
    TDmNMucform f(this);
    f.exec();
}
void TMainForm::mhdmdk008Click()
{
    if (!VukDMDFORM) return;
    TDMDK008FORM f(this);
    f.exec();
}
void TMainForm::mhdmdknnntClick()
{
    if (!VukDMDFORM) return;
    TDMNTNNFORM f(this);
    f.exec();
}
void TMainForm::mhdmkcClick()
{
    if (!VukDMDFORM) return;
    TDMKCFORM f(this);
    f.exec();
}
void TMainForm::mhDMKC2Click()
{
    if (!VukDMDFORM) return;
    TDMKC2FORM f(this);
    f.exec();
}
void TMainForm::mhDMMAUBC2Click()
{
    if (!VukDMDFORM) return;
    TDMMAUBCFORM f(this);
    // Set before exec(), so the window appears maximized at once.
    f.setWindowState(Qt::WindowMaximized);
    f.exec();
}
void TMainForm::mhDmbtClick()
{
    if (!VukDMDFORM) return;
    TDMBTFORM f(this);
    f.exec();
}
// The report catalogue of one menu group.
void TMainForm::mnBBSOTHEClick()
{
    // Both registries are filled before the catalogue opens, whichever report command comes first.
    // The calls are repeated at every click and in each of these handlers, so registerForms must
    // tolerate being run more than once.
    books::registerForms();
    statements::registerForms();
    // The number selects the report group and the text is the heading. These two arguments are all
    // that differs between the report handlers, so a new group needs its own number and the same
    // two registration calls.
    openReportCatalogue(this, 10, QStringLiteral("SỔ, THẺ KẾ TOÁN CHI TIẾT"));
}
void TMainForm::mnBCCAP1Click()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 200, QStringLiteral("CÁC SỔ KẾ TOÁN ĐƠN VỊ CẤP I"));
}
void TMainForm::mnBBSoKTTHClick()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 20, QStringLiteral("SỔ KẾ TOÁN TỔNG HỢP"));
}
void TMainForm::mnBBKTVTClick()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 80, QStringLiteral("KẾ TOÁN VẬT TƯ"));
}
void TMainForm::mnBBCCDCClick()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 100, QStringLiteral("CÔNG CỤ, DỤNG CỤ"));
}
void TMainForm::mnBBLUONGClick()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 60, QStringLiteral("LƯƠNG, PHỤ CẤP VÀ CÁC KHOẢN ĐÓNG GÓP"));
}
void TMainForm::mnBBBCTCClick()
{
    books::registerForms();
    statements::registerForms();
    openReportCatalogue(this, 150, QStringLiteral("BÁO CÁO TÀI CHÍNH"));
}

}  // namespace vuk::app
