/*
 * Sets up the base pair form over qNTNN with one description per account box: code field, name
 * field, box name, label, picker caption and filter. Both boxes share one filter, and both get a
 * message in checks.
 */
#include "catalogs/DMNTNNFORM.h"

#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"

namespace {
// The filter works on code prefixes: 4612 and 6351 pass, 6311 does not.
const char* kList = "MA_HIEU STARTING WITH '46' OR MA_HIEU STARTING WITH '66' OR MA_HIEU STARTING WITH '635'";
}

TDMNTNNFORM::TDMNTNNFORM(QWidget* parent)
    : AccountPairForm(parent, vuk::dm().qNTNN, QStringLiteral("Danh mục định khoản năm nay, năm trước"),
                      {"TK_NN", "TEN_TK_NN", "txtTK_NN", QStringLiteral("TK năm nay"),
                       QStringLiteral("Chọn tài khoản năm nay"), kList},
                      {"TK_NT", "TEN_TK_NT", "txtTK_NT", QStringLiteral("TK năm trước"),
                       QStringLiteral("Chọn tài khoản năm trước"), kList})
{
    setObjectName(QStringLiteral("DMNTNNFORM"));
    finish();
    focusInsert = focusEdit = txtTK_NN;
    checks = {{"TK_NN", &txtAccount1, QStringLiteral("Chưa vào tài khoản nguồn kinh phí? ")},
              {"TK_NT", &txtAccount2, QStringLiteral("Chưa vào tài khoản nguồn kinh phí? ")}};
}
