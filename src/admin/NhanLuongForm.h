#pragma once
// "Nhận báo cáo từ phần mềm kế toán lương sang" (lLoai 1, "LUONG.ZIP") and "... TSCĐ sang" (lLoai 2,
// "TSCD.ZIP"): checks that the folder holds the file the other program sent. Nothing reads the file.
#include "admin/BackupFolderForm.h"

class TNhanLuongForm : public TBackupFolderForm {
    Q_OBJECT
public:
    TNhanLuongForm(TVukDMDFORM& dm, int loai, QWidget* parent = nullptr);

    int lLoai = 1;
    QString fileName() const { return lLoai == 1 ? QStringLiteral("LUONG.ZIP") : QStringLiteral("TSCD.ZIP"); }

    void DoSaoLuu() override;
    void DoPhucHoi() override { DoSaoLuu(); }
};
