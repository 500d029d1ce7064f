#pragma once
// "Chép các mẫu báo cáo tài chính" / "Nhận các mẫu báo cáo tài chính": the standard database
// "CHUAN.FDB" packed into a folder's "CHUANVUK.ZIP" (BRType 1) or taken from one (BRType 2).
#include "admin/BackupFolderForm.h"

class TBackupChuanForm : public TBackupFolderForm {
    Q_OBJECT
public:
    explicit TBackupChuanForm(TVukDMDFORM& dm, QWidget* parent = nullptr)
        : TBackupFolderForm(dm, QStringLiteral("standard"), parent)
    {
    }

    void DoSaoLuu() override;
    void DoPhucHoi() override;
};
