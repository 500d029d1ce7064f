/*
 * Hooks a check into a form's navigators that looks for a DMNH row of the current M_Nam at the
 * moment of adding, so a change of year counts without hooking again.
 */
#include "forms/base/WorkingYearCheck.h"

#include <QWidget>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"

namespace vuk::forms {

bool yearCreated(TVukDMDFORM& dm, int year)
{
    return dm.Cnn
        .selectOne(QStringLiteral("SELECT FIRST 1 STT_NH FROM DMNH WHERE NAM = :NAM"),
                   {{QStringLiteral("NAM"), fb::Value(year)}})
        .has_value();
}

QString yearNotCreatedText(int year)
{
    return QStringLiteral("Năm ") + QString::number(year) +
           QStringLiteral(" chưa được tạo, hãy dùng Tạo năm làm việc mới");
}

void guardWorkingYear(QWidget* form)
{
    for (TDBQZNavigator* nav : form->findChildren<TDBQZNavigator*>()) {
        // A navigator with its own BeforeAdd keeps it; this also makes repeated calls for one form
        // harmless.
        if (nav->BeforeAdd) continue;
        nav->BeforeAdd = [](TDBQZNavigator& n) {
            ds::Dataset* d = n.DataSource();
            // True lets the add proceed: without a NAM column there is no year to check.
            if (!VukDMDFORM || !d || !d->findField(QStringLiteral("NAM"))) return true;
            const int year = VukDMDFORM->M_Nam;
            if (yearCreated(*VukDMDFORM, year)) return true;
            QzMessageBox(mbOK, yearNotCreatedText(year), mtWarning, {mbOK}, QStringLiteral("Chú ý"));
            return false;
        };
    }
}

}  // namespace vuk::forms
