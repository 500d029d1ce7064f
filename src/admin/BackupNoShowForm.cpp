/*
 * Runs one FullBackup job in a window that shows its log. Lines from the engine go through log_ to
 * OutLog and wait in pending_ until the job's pump, or the end of the job, moves them into the
 * text box. running_ is set for the whole of runJob and blocks keys, closing and a second start;
 * afterwards btChapNhanClick closes the window whether or not the job succeeded.
 */
#include "admin/BackupNoShowForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Qzutility.h"

TBackupNoShowForm::TBackupNoShowForm(const FullBackupTarget& target, QWidget* parent)
    : TBaseForm(parent), target_(target), log_([this](const QString& line) { OutLog(line); })
{
    setWindowTitle(QStringLiteral("Sao lưu dữ liệu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    mLog = new QPlainTextEdit(clientArea());
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    auto* lay = new QVBoxLayout(clientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(mLog);
    resize(560, 360);
    connect(btChapNhan, &QPushButton::clicked, this, &TBackupNoShowForm::btChapNhanClick);
    // User input stays queued while the job pumps, so the window repaints without letting a click
    // or key act in the middle of the work.
    target_.pump = [this] {
        flushLog();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString TBackupNoShowForm::logText() const
{
    // Adds the waiting lines, so the caller gets the whole log even between two flushes.
    QString text = mLog->toPlainText();
    if (!pending_.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + pending_.join(u'\n');
    return text;
}

// The engine writes a line per table, index and constraint (thousands on a year): they reach the
// window as the job pumps, in one piece each time, where a line at a time took seconds of layout.
void TBackupNoShowForm::OutLog(const QString& s)
{
    pending_ << s;
}

void TBackupNoShowForm::flushLog()
{
    if (pending_.isEmpty()) return;
    mLog->appendPlainText(pending_.join(u'\n'));
    pending_.clear();
}

void TBackupNoShowForm::FormShow()
{
    // started_ keeps a second show from running the job again.
    if (started_ || !Checknew) return;
    started_ = true;
    btHuyBo->setEnabled(false);
    // Starts from the event loop, after the show has returned, rather than inside it.
    QTimer::singleShot(0, this, &TBackupNoShowForm::btChapNhanClick);
}

bool TBackupNoShowForm::FormKeyDown(QKeyEvent* key)
{
    if (running_) return true;  // nothing, Esc included, interrupts the job
    return TBaseForm::FormKeyDown(key);
}

void TBackupNoShowForm::closeEvent(QCloseEvent* e)
{
    if (running_)
        e->ignore();
    else
        TBaseForm::closeEvent(e);
}

void TBackupNoShowForm::btChapNhanClick()
{
    if (running_) return;
    if (brtype == 1) {
        SaoLuu();
    } else {
        setWindowTitle(QStringLiteral("Phục hồi dữ liệu..."));
        PhucHoi();
    }
    accept();
}

void TBackupNoShowForm::pause()
{
    // Zero or a negative pauseMs closes the window at once. The local loop keeps the window
    // painted while it waits.
    if (pauseMs <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(pauseMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TBackupNoShowForm::SaoLuu()
{
    runJob(true);
}

void TBackupNoShowForm::PhucHoi()
{
    runJob(false);
}

void TBackupNoShowForm::runJob(bool backup)
{
    mLog->clear();
    // Lines left from an earlier run must not appear in the new log.
    pending_.clear();
    log_.clear();
    btChapNhan->setEnabled(false);
    running_ = true;
    FullBackup job(target_, log_);
    succeeded_ = backup ? job.backup(Path) : job.restore(Path);
    // Copied out because the job ends with this function, while the caller asks for the texts
    // later.
    errorText_ = job.errorText();
    noteText_ = job.noteText();
    HideBusySplash();
    if (succeeded_)
        OutLog(backup ? QStringLiteral("Đã sao lưu dữ liệu xong")
                      : QStringLiteral("Đã phục hồi dữ liệu xong"));
    flushLog();
    // Still counted as running, so the window cannot be closed by key or button before the pause
    // is over.
    pause();
    running_ = false;
}
