/*
 * Builds the dialog that imports one year of old data and runs that import. The constructor adds a
 * year box above the inherited folder rows and a read-only log below them. DoPhucHoi hands folder
 * and year to OldDataImport and waits for it in the same call.
 */
#include "admin/IMPF2FBFORM.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/OldDataImport.h"
#include "controls/Qzutility.h"
#include "data/WorkingYear.h"

TIMPF2FBFORM::TIMPF2FBFORM(TVukDMDFORM& dm, QWidget* parent)
    : TBackupFolderForm(dm, QStringLiteral("old-data"), parent)
{
    BRType = 2;
    setWindowTitle(QStringLiteral("Nhận dữ liệu"));
    spnNam = new QSpinBox(clientArea());
    spnNam->setObjectName(QStringLiteral("spnNam"));
    // The range comes before the value: a spin box clamps to its current range, and the default
    // one ends at 99.
    spnNam->setRange(vuk::kFirstWorkingYear, vuk::kLastWorkingYear);
    spnNam->setValue(2011);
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
    mLog->setMinimumHeight(240);
    rows_->addWidget(mLog, 1);
}

QString TIMPF2FBFORM::logText() const
{
    return mLog->toPlainText();
}

void TIMPF2FBFORM::DoPhucHoi()
{
    lNam = spnNam->value();
    // Folder "/old" and year 2011 give "/old/data/2011/".
    dbfPath =
        AddBackslash(txtPath->text().trimmed()) + QStringLiteral("data/") + QString::number(lNam) + u'/';
    mLog->clear();
    // The pump below handles queued events during the import, so an enabled button could be
    // clicked midway.
    btChapNhan->setEnabled(false);
    AdminLog out([this](const QString& line) {
        mLog->appendPlainText(line);
        HideBusySplash();
        ShowBusySplash(line);
    });
    FullBackupTarget t = fullBackupTarget(dm_);
    t.pump = [] { QCoreApplication::processEvents(); };
    OldDataImport job(t, out);
    const bool ok = job.run(txtPath->text(), lNam);
    HideBusySplash();
    btChapNhan->setEnabled(true);
    say(ok ? QStringLiteral("Đã thực hiện xong") : job.errorText(), !ok);
}
