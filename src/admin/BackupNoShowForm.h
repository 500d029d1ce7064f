#pragma once
// "Sao lưu dữ liệu": the small window that runs one full backup (brtype 1) or restore (any other
// brtype) of the accounting database through FullBackup, with its log filling the window. Shown
// with Checknew set it starts by itself once visible, cannot be left while it works, and closes
// itself when the job is done (after pauseMs, so the log can be read). The caller tells the user the
// outcome (errorText() says why a job failed).
#include <QString>
#include <QStringList>

#include "admin/AdminLog.h"
#include "admin/FullBackup.h"
#include "forms/base/BaseForm.h"

class QPlainTextEdit;

class TBackupNoShowForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBackupNoShowForm(const FullBackupTarget& target, QWidget* parent = nullptr);

    QString Path;  // folder of the archive, trailing separator
    qint16 brtype = 1;
    bool Checknew = false;
    int pauseMs = 2000;

    // The job's outcome: the archive was written and read back / the restored database is open.
    bool succeeded() const { return succeeded_; }
    QString logText() const;
    const QString& errorText() const { return errorText_; }
    // What the restore replaced of the backup's code (FullBackup::noteText).
    const QString& noteText() const { return noteText_; }

    void btChapNhanClick();
    void SaoLuu();
    void PhucHoi();
    void OutLog(const QString& s);

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void pause();
    void runJob(bool backup);
    void flushLog();

    FullBackupTarget target_;
    QPlainTextEdit* mLog;
    AdminLog log_;
    bool running_ = false;
    bool started_ = false;
    bool succeeded_ = false;
    QString errorText_, noteText_;
    QStringList pending_;  // lines not yet in the window
};
