/*
 * Brings the working database's structure in line with the standard one and shows each step in a
 * log. DoCheck closes the program's main connection, opens its own two, lets StructureSync apply
 * the differences and then reopens the main one. The accept button runs it, or the first show does
 * when Checknew is set; the dialog closes itself only after success.
 */
#include "admin/CheckStruForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/AdminLog.h"
#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "platform/fb/Error.h"

TCheckStruForm::TCheckStruForm(const StructureCheckTarget& target, QWidget* parent)
    : QDialog(parent), target_(target)
{
    setWindowTitle(QStringLiteral("Kiểm tra cấu trúc tệp"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    mLog = new QPlainTextEdit(this);
    mLog->setReadOnly(true);
    btChapNhan = new QPushButton(QStringLiteral("&Chấp nhận"), this);
    btHuyBo = new QPushButton(QStringLiteral("&Quay ra"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btChapNhan);
    buttons->addWidget(btHuyBo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mLog);
    layout->addLayout(buttons);
    resize(640, 420);
    connect(btChapNhan, &QPushButton::clicked, this, &TCheckStruForm::btChapNhanClick);
    connect(btHuyBo, &QPushButton::clicked, this, &QDialog::reject);
}

void TCheckStruForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (started_ || !Checknew) return;
    // Set before the timer is armed, so showing the dialog again does not start a second check.
    started_ = true;
    btHuyBo->setEnabled(false);
    // Lets the show finish first; the check then runs from the event loop with the window already
    // there.
    QTimer::singleShot(0, this, &TCheckStruForm::btChapNhanClick);
}

void TCheckStruForm::log(const QString& line)
{
    mLog->appendPlainText(line);
}

QString TCheckStruForm::logText() const
{
    return mLog->toPlainText();
}

void TCheckStruForm::btChapNhanClick()
{
    // A failed check stays on the screen with its log until the user leaves it.
    if (DoCheck()) accept();
}

bool TCheckStruForm::DoCheck()
{
    mLog->clear();
    AdminLog out([this](const QString& line) { log(line); });
    // The check must not be started again while its connections are open.
    btChapNhan->setEnabled(false);
    if (target_.main) target_.main->close();
    // Stays false when an exception skips the synchronization, so a failed connection ends in the
    // error message below.
    bool ok = false;
    try {
        fb::Connection standard, working;
        // Only the working database gets the host: with a server configured, the standard is still
        // opened locally, by its own path.
        working.setHost(target_.host);
        for (fb::Connection* c : {&standard, &working}) {
            c->setUser(target_.user);
            c->setPassword(target_.password);
        }
        // Never the standard a unit received (DATA/CHUAN.FDB): its code would become the books' code.
        standard.setDatabase(target_.standard);
        working.setDatabase(target_.folder + QStringLiteral("VUK.FDB"));
        // Both connections belong to the try block and are gone before the main connection is
        // reopened below it.
        standard.open();
        working.open();
        out.progress(QStringLiteral("Đang thực hiện đồng bộ cấu trúc"));
        const auto result =
            StructureSync(standard, working).apply([&](const QString& step) { out.progress(step); });
        // Failed statements do not throw here; they come back as a list, and result.ok() decides
        // the outcome.
        for (const QString& e : result.errors) out.stepError(e);
        ok = result.ok();
        // the per-date count of locked vouchers is derived: a table just created starts empty
        if (ok && working.objectExists(QStringLiteral("PKHOADEM")))
            working.execute(QStringLiteral("EXECUTE PROCEDURE PKHOADEM"));
    } catch (const fb::Error& e) {
        // Covers the opening as well as a later database error, both of which end the check.
        out.connectError(e.message());
    }
    // Reached after success and after a database error alike, because the program goes on working
    // with this connection.
    if (target_.main) target_.main->open();
    btChapNhan->setEnabled(true);
    // showEvent disabled this button for an automatic start; after a failure it is the way out of
    // the dialog.
    btHuyBo->setEnabled(true);
    if (ok)
        QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK},
                     QStringLiteral("Chú ý"));
    else
        QzMessageBox(mbOK,
                     QStringLiteral("Kiểm tra cấu trúc chưa xong: có lệnh bị lỗi, xem chi tiết trong cửa sổ"),
                     mtError, {mbOK}, QStringLiteral("Chú ý"));
    return ok;
}
