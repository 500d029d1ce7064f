/*
 * Runs the one-year backup and restore dialogs; the restore form derives from the backup form and
 * shares its year box and log. Both actions check the path, disable the button, run a
 * OneYearBackup job whose AdminLog writes into the log box, then report the result. Success closes
 * the dialog, while failure leaves it open with the log still readable.
 */
#include "admin/Backup3Form.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/OneYearBackup.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"

TBackup3Form::TBackup3Form(TVukDMDFORM& dm, QWidget* parent)
    : TBackupFolderForm(dm, QStringLiteral("year-backup"), parent)
{
    BRType = 1;
    setWindowTitle(QStringLiteral("Sao lưu dữ liệu 1 năm"));
    btChapNhan->setText(QStringLiteral("&Sao lưu"));
    spnNam = new QSpinBox(clientArea());
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // The range must come before the value: a new spin box ends at 99, so 2024 would be cut to 99
    // and then raised to 1900.
    spnNam->setRange(1900, 9999);
    spnNam->setValue(dm.M_Nam > 0 ? dm.M_Nam : 2000);
    auto* year = new QFormLayout;
    year->addRow(QStringLiteral("Năm"), spnNam);
    rows_->insertLayout(0, year);
    // the year box stands first: the dialog opens there and Tab goes on to the folder
    firstBox_ = spnNam;
    setTabOrder(spnNam, txtPath);
    setTabOrder(txtPath, btBrowse);
    mLog = new QPlainTextEdit(clientArea());
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    mLog->setMinimumHeight(220);
    rows_->addWidget(mLog, 1);
}

TRestore3Form::TRestore3Form(TVukDMDFORM& dm, QWidget* parent) : TBackup3Form(dm, parent)
{
    // The backup constructor has already run, so these lines replace the values it set.
    BRType = 2;
    setWindowTitle(QStringLiteral("Phục hồi dữ liệu 1 năm"));
    btChapNhan->setText(QStringLiteral("&Phục hồi"));
}

void TBackup3Form::log(const QString& line)
{
    mLog->appendPlainText(line);
}

QString TBackup3Form::logText() const
{
    return mLog->toPlainText();
}

namespace {

FullBackupTarget pumpingTarget(TVukDMDFORM& dm)
{
    FullBackupTarget t = fullBackupTarget(dm);
    // Keeps the window painting while the job holds the GUI thread. It also delivers clicks and
    // keys, which is why the start button is disabled around the job.
    t.pump = [] { QCoreApplication::processEvents(); };
    return t;
}

}  // namespace

void TBackup3Form::DoSaoLuu()
{
    const QString path = checkedWritePath();
    // With no path the log and button stay as they were.
    if (path.isEmpty()) return;
    mLog->clear();
    btChapNhan->setEnabled(false);
    AdminLog out([this](const QString& line) { log(line); });
    OneYearBackup job(pumpingTarget(dm_), out);
    const bool ok = job.backup(path, spnNam->value());
    btChapNhan->setEnabled(true);
    if (!ok) {
        say(QStringLiteral("Có lỗi trong việc sao lưu dữ liệu\r") + job.errorText(), true);
        return;
    }
    say(QStringLiteral("Đã thực hiện xong"), false);
    accept();
}

void TBackup3Form::DoPhucHoi()
{
    // Read once, since the box can still be changed while events are pumped; the archive name and
    // the restore must use the same year.
    const int year = spnNam->value();
    const QString path =
        checkedArchivePath(OneYearBackup::archiveName(year), OneYearBackup::archiveName(year));
    if (path.isEmpty()) return;
    mLog->clear();
    btChapNhan->setEnabled(false);
    AdminLog out([this](const QString& line) { log(line); });
    OneYearBackup job(pumpingTarget(dm_), out);
    const bool ok = job.restore(path, year);
    btChapNhan->setEnabled(true);
    if (!ok) {
        say(QStringLiteral("Có lỗi trong việc phục hồi dữ liệu\r") + job.errorText(), true);
        return;
    }
    say(QStringLiteral("Đã thực hiện xong"), false);
    accept();
}
