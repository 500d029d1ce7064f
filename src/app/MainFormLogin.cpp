// First showing, login and menu rights of the main window.
#include <QCoreApplication>
#include <QShowEvent>
#include <QTimer>

#include "app/MainForm.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Query.h"
#include "reports/books/BookWarmUp.h"
#include "security/LogonForm.h"
#include "security/MenuRights.h"

namespace vuk::app {

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (shown_ || !VukDMDFORM) return;
    shown_ = true;
    TVukDMDFORM& dm = *VukDMDFORM;
    setUnitKind(dm.M_LOAI_DV);
    updateTitle(dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")), dm.M_Nam);
    dm.SetPNAM();
    // Posted, so the login runs once the window is on the screen.
    QMetaObject::invokeMethod(this, &TMainForm::onLoginMessage, Qt::QueuedConnection);
}

void TMainForm::onLoginMessage()
{
    const bool in = ApplyMenuRights(true);
    // The login may have reconnected the database.
    if (VukDMDFORM) VukDMDFORM->SetPNAM();
    if (!in) return;
    // once the user is in and the window waits for the first command
    QTimer::singleShot(0, this, [] {
        if (VukDMDFORM) books::warmUp(*VukDMDFORM);
    });
}

bool TMainForm::ApplyMenuRights(bool endOnCancel)
{
    if (!VukDMDFORM) return false;
    TVukDMDFORM& dm = *VukDMDFORM;
    TLogonForm logon(dm, this);
    if (logon.exec() != QDialog::Accepted) {
        if (endOnCancel) {
            QTimer::singleShot(0, this, &QWidget::close);
            QCoreApplication::exit(0);
        } else {
            DisableMenuForLogout();
        }
        return false;
    }
    ApplyUserRights();
    return true;
}

void TMainForm::ApplyUserRights()
{
    if (!VukDMDFORM) return;
    TVukDMDFORM& dm = *VukDMDFORM;
    ds::Query qUMenu(dm.Cnn);
    qUMenu.setObjectName(QStringLiteral("qUMenu"));
    qUMenu.setSql(QStringLiteral("SELECT * FROM UMENU WHERE USERNAME=:USERNAME"));
    qUMenu.setParam(QStringLiteral("USERNAME"), fb::Value(dm.M_UserName));
    qUMenu.open();
    forEachMainMenuItem([&](int id, int, int) {
        std::optional<UMenuRow> row;
        if (qUMenu.locate(QStringLiteral("ID"), {fb::Value(id)}))
            row = UMenuRow{qUMenu.field(QStringLiteral("ENABLED")).asInt() == 1,
                           qUMenu.field(QStringLiteral("BASERIGHT")).asInt() == 1};
        setItemEnabled(id, MenuItemAllowed(dm.M_UserAdmin, itemTag(id), row));
    });
}

}  // namespace vuk::app
