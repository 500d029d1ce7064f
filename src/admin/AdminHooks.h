#pragma once
// Puts the administration windows behind the data module's hooks: the structure check after a
// connect that asks for it, and the full backup and restore window behind Backup and Restore.
#include "admin/CheckStruForm.h"
#include "admin/FullBackup.h"
#include "admin/StructureUpgrade.h"

class QWidget;
class TVukDMDFORM;

// The working and standard databases of the data module, for the structure check.
StructureCheckTarget structureCheckTarget(TVukDMDFORM& dm);
// The accounting database of the data module for the backup jobs; the main connection closes and
// reopens through the data module.
FullBackupTarget fullBackupTarget(TVukDMDFORM& dm);

// Brings the working database up to the program's structure before the data module connects (its
// upgradeStructure hook): false, after the message, when it could not.
bool upgradeAtStart(TVukDMDFORM& dm, const std::vector<StructureUpgradeStep>& steps);

// pauseMs: how long the backup window stays up after its job (tests pass 0).
void installAdminHooks(TVukDMDFORM& dm, QWidget* parent, int pauseMs = 2000);
