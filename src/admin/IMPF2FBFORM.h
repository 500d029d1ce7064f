#pragma once
// "Nhận dữ liệu": takes one year of the older dBASE program's data folder over into the accounting
// database (OldDataImport). The log shows the progress and, after a run, the report per file and
// per table; the window stays open.
#include "admin/BackupFolderForm.h"

class QPlainTextEdit;
class QSpinBox;

class TIMPF2FBFORM : public TBackupFolderForm {
    Q_OBJECT
public:
    explicit TIMPF2FBFORM(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QSpinBox* spnNam;
    QPlainTextEdit* mLog;
    int lNam = 0;     // the year being imported
    QString dbfPath;  // the folder of that year's tables

    void DoSaoLuu() override {}
    void DoPhucHoi() override;  // the import
    QString logText() const;
};
