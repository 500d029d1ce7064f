#pragma once
// "Sao lưu dữ liệu 1 năm" (BRType 1) and, through TRestore3Form, "Phục hồi dữ liệu 1 năm"
// (BRType 2): one year of the books written to "VUK9" + year + ".ZIP" in a folder, or read back
// from it. The log shows the job's progress; the window closes after a job that succeeded.
#include "admin/BackupFolderForm.h"

class QPlainTextEdit;
class QSpinBox;

class TBackup3Form : public TBackupFolderForm {
    Q_OBJECT
public:
    explicit TBackup3Form(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QSpinBox* spnNam;
    QPlainTextEdit* mLog;

    void DoSaoLuu() override;
    void DoPhucHoi() override;
    QString logText() const;

private:
    void log(const QString& line);
};

class TRestore3Form : public TBackup3Form {
    Q_OBJECT
public:
    explicit TRestore3Form(TVukDMDFORM& dm, QWidget* parent = nullptr);
};
