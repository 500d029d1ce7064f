/*
 * Fills the targets that the administration jobs work on from the data module's settings, and
 * stores lambdas in the module's hooks so that it can start those jobs itself. The lambdas keep
 * the module by reference and the parent as a bare pointer, so both must outlive any call of a
 * hook. Targets are built when a hook runs, not when it is installed, so a server or folder
 * changed in between is picked up.
 */
#include "admin/AdminHooks.h"

#include "admin/BackupNoShowForm.h"
#include "admin/StructureSync.h"
#include "admin/StructureUpgrade.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"

namespace {

// The local flag wins: with localhost set the host is empty even if serverip still holds an
// address.
QString hostOf(const TVukDMDFORM& dm)
{
    return dm.localhost ? QString() : dm.serverip;
}

}  // namespace

StructureCheckTarget structureCheckTarget(TVukDMDFORM& dm)
{
    StructureCheckTarget t;
    t.host = hostOf(dm);
    t.folder = dm.serverpath;
    t.standard = dm.appPath + QStringLiteral("CHUAN.FDB");
    t.password = dm.settings.dbaPassword;
    t.main = &dm.Cnn;
    return t;
}

FullBackupTarget fullBackupTarget(TVukDMDFORM& dm)
{
    FullBackupTarget t;
    t.host = hostOf(dm);
    t.folder = dm.serverpath;
    t.password = dm.settings.dbaPassword;
    t.tempRoot = dm.M_Tmp;
    t.standard = dm.appPath + QStringLiteral("CHUAN.FDB");
    if (!dm.localhost) t.grantRights = [&dm] { dm.grantServerRights(); };
    // a statistics refresh still attached would stand in the way of the work that needs the file alone
    t.closeMain = [&dm] {
        dm.waitForStatistics();
        dm.Cnn.close();
    };
    t.openMain = [&dm] {
        // An open connection is left alone. The answer is read back from the connection, so an
        // openMain that fails without throwing still gives false.
        if (!dm.Cnn.isOpen()) dm.openMain();
        return dm.Cnn.isOpen();
    };
    return t;
}

bool upgradeAtStart(TVukDMDFORM& dm, const std::vector<StructureUpgradeStep>& steps)
{
    StructureUpgrade::Target t;
    t.standard = dm.appPath + QStringLiteral("CHUAN.FDB");
    t.host = hostOf(dm);
    t.folder = dm.serverpath;
    t.password = dm.settings.dbaPassword;
    StructureUpgrade upgrade(t, steps);
    upgrade.busy = [](bool running) {
        if (running)
            ShowBusySplash(QStringLiteral("Đang nâng cấp cấu trúc cơ sở dữ liệu..."));
        else
            HideBusySplash();
    };
    const StructureUpgrade::Outcome outcome = upgrade.run();
    // Both outcomes let the start go on; any other shows the upgrade's message and returns false.
    if (outcome == StructureUpgrade::Outcome::Current || outcome == StructureUpgrade::Outcome::Upgraded)
        return true;
    QzMessageBox(mbOK, upgrade.message(), mtError, {mbOK}, kCaution);
    return false;
}

void installAdminHooks(TVukDMDFORM& dm, QWidget* parent, int pauseMs)
{
    dm.runStructureCheck = [&dm, parent] {
        TCheckStruForm f(structureCheckTarget(dm), parent);
        f.Checknew = true;
        f.exec();
    };
    dm.upgradeStructure = [&dm] { return upgradeAtStart(dm, structureUpgradeSteps()); };
    dm.takeProgramCode = [](fb::Connection& received, const QString& programFile) {
        const StructureSync::Result r = StructureSync::useProgramCode(received, programFile);
        // The first error stands for the whole list and leaves as fb::Error, so the count below is
        // returned just for a run without errors.
        if (!r.errors.isEmpty()) throw fb::Error(r.errors.first());
        return r.replaced + r.dropped;
    };
    dm.runBackupForm = [&dm, parent, pauseMs](const QString& folder, int brtype, QString& error) {
        TBackupNoShowForm f(fullBackupTarget(dm), parent);
        f.Path = folder;
        f.brtype = static_cast<qint16>(brtype);
        f.Checknew = true;
        f.pauseMs = pauseMs;
        f.exec();
        // The form dies with this lambda, so its texts are copied out here, after exec() has
        // returned.
        error = f.errorText();
        dm.adminNote = f.noteText();
        return f.succeeded();
    };
}
