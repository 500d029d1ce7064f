/*
 * Sets up the account-pair editor over qDmbt for rows that also carry a code and a name. Both
 * account conditions are empty, so each picker offers all accounts of the year with LOAI_TK 'C'.
 */
#include "catalogs/DMBTFORM.h"

#include <QLineEdit>

#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"

TDMBTFORM::TDMBTFORM(QWidget* parent)
    : AccountPairForm(parent, vuk::dm().qDmbt, QStringLiteral("Danh mục các cặp định khoản thường dùng"),
                      {"TK_NO",
                       "TEN_TK_NO",
                       "txtTK_No",
                       QStringLiteral("TK nợ"),
                       QStringLiteral("Chọn tài khoản nợ"),
                       {}},
                      {"TK_CO",
                       "TEN_TK_CO",
                       "txtTK_Co",
                       QStringLiteral("Tk có"),
                       QStringLiteral("Chọn tài khoản có"),
                       {}})
{
    setObjectName(QStringLiteral("DMBTFORM"));
    // These two rows are added before finish so that they stand above the accounts. The focus
    // targets are set after it, because txtTK_No refers to a pointer that finish fills.
    addLeadingBox(txtMA_HIEU, "txtMA_HIEU", QStringLiteral("Mã BT"), QStringLiteral("MA_HIEU"));
    addLeadingBox(txtTen_hieu, "txtTen_hieu", QStringLiteral("Tên bút toán"), QStringLiteral("TEN_HIEU"));
    vuk::upperCase(txtMA_HIEU);
    txtTen_hieu->setMaxLength(360);
    finish();
    focusInsert = txtMA_HIEU;
    focusEdit = txtTK_No;
    checks = {{"MA_HIEU", &txtMA_HIEU, QStringLiteral("Chưa vào mã bút toán ")},
              {"TEN_HIEU", &txtTen_hieu, QStringLiteral("Chưa vào tên bút toán ")},
              {"TK_NO", &txtAccount1, QStringLiteral("Chưa vào tài khoản nợ ")},
              {"TK_CO", &txtAccount2, QStringLiteral("Chưa vào tài khoản nguồn có ")}};
}
