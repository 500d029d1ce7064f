#include "app/Startup.h"

#include <QLocale>

#include "admin/AdminHooks.h"
#include "app/MainForm.h"
#include "app/VukApplication.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"

namespace vuk {

namespace {

// Amounts with "." between thousands and "," before decimals, dates dd/mm/yyyy, whatever the
// machine's own settings are.
void applyFormatSettings()
{
    QLocale vn(QLocale::Vietnamese, QLocale::Vietnam);
    vn.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(vn);
}

}  // namespace

int runProgram(int argc, char** argv)
{
    applyFormatSettings();
    app::VukApplication application(argc, argv);

    // The main window first, so that it is the main form and the exception handler is in place
    // before the database is touched.
    app::TMainForm mainForm;
    TVukDMDFORM dm;
    installAdminHooks(dm, &mainForm);
    if (!dm.DataModuleCreate()) return 1;
    // Every form starts with the shared detail-code list unfiltered.
    forms::setSharedFilterReset([&dm] {
        ClearQueryParam(dm.qDm, QStringLiteral("CHITIET"));
        ClearQueryParam(dm.qDm, QStringLiteral("MA_HIEU1"));
    });
    TBaseForm10 hiddenForm;  // created once, never shown

    // The first showing sets the title and the working year and runs the login.
    mainForm.showMaximized();
    return application.exec();
}

}  // namespace vuk
