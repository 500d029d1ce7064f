/*
 * Sets up the account-pair editor over qDk008, giving each of the two accounts a pick list limited
 * by account prefixes.
 */
#include "catalogs/DMDK008FORM.h"

#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"

// The base form adds each condition to the year and LOAI_TK tests of its list. By prefix, 46121
// fits the first list and N0081 the second, while 4611 fits neither.
TDMDK008FORM::TDMDK008FORM(QWidget* parent)
    : AccountPairForm(
          parent, vuk::dm().qDk008, QStringLiteral("Danh mục định khoản có 008, 009"),
          {"TK_NGUON", "TEN_TK_NGUON", "txtTK_NGUON", QStringLiteral("TK Nguồn kinh phí"),
           QStringLiteral("Chọn tài khoản nguồn kinh phí"),
           "MA_HIEU STARTING WITH '4411' OR MA_HIEU STARTING WITH '4612' OR MA_HIEU STARTING WITH '462'"},
          {"TK_HM", "TEN_TK_HM", "txtTK_HM", QStringLiteral("Tài khoản dự toán"),
           QStringLiteral("Chọn tài khoản dự toán"),
           "MA_HIEU STARTING WITH 'N008' OR MA_HIEU STARTING WITH 'N009' OR MA_HIEU STARTING WITH '008' "
           "OR MA_HIEU STARTING WITH '009'"})
{
    setObjectName(QStringLiteral("DMDK008FORM"));
    finish();
    focusInsert = focusEdit = txtTK_NGUON;
    checks = {{"TK_NGUON", &txtAccount1, QStringLiteral("Chưa vào tài khoản nguồn kinh phí? ")},
              {"TK_HM", &txtAccount2, QStringLiteral("Chưa vào tài khoản dự toán? ")}};
}
