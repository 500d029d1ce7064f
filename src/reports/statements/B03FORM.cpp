/*
 * Runs procedure PB03 through the base form's runIndicators. A first show presets account 531; the
 * run then checks the period before the activity group, and a refusal of either stops it before
 * the Run is built.
 */
#include "reports/statements/B03FORM.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>

#include "data/VukDMDFORM.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

TB03FORM::TB03FORM(QWidget* parent) : TIndicatorCrossForm(parent)
{
    setObjectName(QStringLiteral("B03FORM"));
}

void TB03FORM::showEvent(QShowEvent* e)
{
    TIndicatorCrossForm::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring the window, and
    // must not overwrite the account the user has chosen.
    if (!e->spontaneous()) FormShow();
}

void TB03FORM::FormShow()
{
    TFMS21->txtTk->setText(QStringLiteral("531"));
    TFMS21->refreshObject();
    TFTG21->spnQui->setFocus();
}

QString TB03FORM::describe() const
{
    return books::describeFilters(*filters_, books::Description::C);
}

bool TB03FORM::cmdChap_NhanClick()
{
    if (!TFTG21->CheckNgay()) return false;
    if (!statements::activityGroupChecked(*TFMS21)) return false;
    Run run{"PB03",
            "TMPCHITIEU_DT2",
            TFMS21->chosenTag(),
            VukDMDFORM->GetSysvarString(QStringLiteral("NHOM_HDSN")).trimmed(),
            true,
            ReportTmp,
            ReportTmp2,
            6,
            6};
    return runIndicators(run);
}
