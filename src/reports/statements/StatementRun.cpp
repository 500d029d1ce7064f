/*
 * Small helpers for statement forms: one refuses an empty result, the other restricts the account
 * picker.
 */
#include "reports/statements/StatementRun.h"

#include "controls/Qzutility.h"
#include "lookup/QzLookup.h"
#include "reports/framework/FMS.h"

namespace statements {

// The constant false lets a run end with "return noData(box);".
bool noData(QWidget* focus)
{
    QzMessageBox(mbOK, QStringLiteral("Không có số liệu cho báo cáo"), mtWarning, {mbOK},
                 QStringLiteral("Chú ý"));
    if (focus) focus->setFocus();
    return false;
}

void pickOnly(TFMS& f)
{
    f.LuTk->DataReadOnly = true;
    f.LuTk->showNavigator = false;
}

}  // namespace statements
