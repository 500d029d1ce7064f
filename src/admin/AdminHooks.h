#pragma once
// Puts the administration windows behind the data module's hooks: the structure check after a
// connect that asks for it, and the full backup and restore window behind Backup and Restore.
#include "admin/CheckStruForm.h"
#include "admin/FullBackup.h"

class QWidget;
class TVukDMDFORM;

// The working and standard databases of the data module, for the structure check.
StructureCheckTarget structureCheckTarget(TVukDMDFORM& dm);
// The accounting database of the data module for the backup jobs; the main connection closes and
// reopens through the data module.
FullBackupTarget fullBackupTarget(TVukDMDFORM& dm);

// pauseMs: how long the backup window stays up after its job (tests pass 0).
void installAdminHooks(TVukDMDFORM& dm, QWidget* parent, int pauseMs = 2000);
