#pragma once
// "Sao lưu dữ liệu" / "Phục hồi dữ liệu": the full backup of the accounting database into a folder
// (BRType 1) or its restore from one (BRType 2), through the data module's Backup and Restore. A
// restore asks first, "Không" being the default answer.
#include "admin/BackupFolderForm.h"

class TBackupForm : public TBackupFolderForm {
    Q_OBJECT
public:
    explicit TBackupForm(TVukDMDFORM& dm, QWidget* parent = nullptr)
        : TBackupFolderForm(dm, QStringLiteral("backup"), parent)
    {
    }

    void DoSaoLuu() override;
    void DoPhucHoi() override;
};
