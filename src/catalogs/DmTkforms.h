#pragma once
// TDmTkforms ("Danh mục tài khoản"): the chart of accounts of the working year, a list page and an
// entry page over the data module's qDmTkEdit (cached updates). The account rules run when a row is
// posted (the data module); the form adds the input rules of its boxes and the detail-flag rule: a
// detail that is not followed ("C") has no group. The shared account list qDmtk is closed while the
// form is open and after it closes, so every reader loads the changes.
#include <array>

#include "forms/base/baseEditForm.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace ui {
class DataGrid;
class FieldChecks;
}  // namespace ui

class TDmTkforms : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDmTkforms(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget *tsDanhSach, *tsCapNhat;
    ui::DataGrid* grdDmtk;
    QLineEdit *txtMa_Hieu, *txtTen_Hieu, *txtLoai_Tk, *txtTK_DU_NCL, *txtTDDT, *txtTDKM, *txtTDCTK, *txtTK_NT,
        *txtTDSL, *txtTINHTON, *txtTRONG_BANG, *txtTK_VAT, *txtLK_DAU;
    QComboBox *cboNHom_So1, *cboNhom_So2, *cboNhom_So3;

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    // The detail-flag rule.
    void CheckDetails();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillGroups();
    // Whether accounts of the year sit under the current one (111 holds 1111 ...).
    bool hasSubAccounts();
    ui::FieldChecks* checks_;
};
