/*
 * Each menu command here puts up at most one modal dialog, takes its result and hands it to the
 * year procedures; the budget code conversion has no dialog and goes straight to its call. Dialogs
 * are local objects, so none outlives its command. The data module passed in is the only state the
 * commands share.
 */
#include "yearforms/YearCommands.h"

#include <QLabel>
#include <QSpinBox>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "data/WorkingYear.h"
#include "forms/base/WorkingYearCheck.h"
#include "yearforms/CHONDVSDFORM.h"
#include "yearforms/ChonNamForm.h"
#include "yearforms/SYSVARFORM.h"

namespace vuk::yearforms {

bool chooseWorkingYear(TVukDMDFORM& dm, QWidget* parent)
{
    TChonNamForm f(parent);
    if (f.exec() != QDialog::Accepted) return false;
    const int year = f.spnNam->value();
    if (!vuk::forms::yearCreated(dm, year)) {
        QzMessageBox(mbOK, vuk::forms::yearNotCreatedText(year), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    vuk::switchWorkingYear(dm, year);
    return true;
}

bool createNewWorkingYear(TVukDMDFORM& dm, QWidget* parent)
{
    TChonNamForm f(parent);
    f.setWindowTitle(QStringLiteral("Tạo năm làm việc mới"));
    f.lbNam->setText(QStringLiteral("Tạo năm"));
    // a fresh database has not made its working year yet: that year comes first
    f.spnNam->setValue(vuk::forms::yearCreated(dm, dm.M_Nam) ? dm.M_Nam + 1 : dm.M_Nam);
    // With M_Nam at 2025 the box opens on 2026 once 2025 was created, on 2025 before that. It is
    // only a preset: the value is read again after acceptance.
    if (f.exec() != QDialog::Accepted) return false;
    vuk::createWorkingYear(dm, f.spnNam->value());
    return true;
}

void convertBudgetCodes(TVukDMDFORM& dm)
{
    vuk::convertBudgetCodes2018(dm);
}

void showSystemParameters(TVukDMDFORM& dm, QWidget* parent)
{
    TSYSVARFORM f(dm, parent);
    f.exec();
}

void showOrganisationChoice(TVukDMDFORM& dm, QWidget* parent)
{
    TCHONDVSDFORM f(dm, parent);
    // Must come before exec, which blocks until the dialog closes.
    f.openLists();
    f.exec();
}

}  // namespace vuk::yearforms
