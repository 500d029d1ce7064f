/*
 * Checks a chosen name and typed password against qUSERS and, once every step has passed,
 * publishes the user in the M_ fields of the data module. The constructor reads qUSERS to fill the
 * combo box, and btChapNhanClick later searches that same dataset, so it has to stay open while
 * the dialog is up. When localhost is false, reconnect swaps the main connection before the M_
 * fields are set, so a failed swap leaves their earlier values as they were.
 */
#include "security/LogonForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "security/Password.h"

TLogonForm::TLogonForm(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("Đang nhập hệ thống"));
    auto* banner = new QLabel(QStringLiteral("KẾ TOÁN HCSN"), clientArea());
    banner->setObjectName(QStringLiteral("imgLogon"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(70);
    banner->setStyleSheet(
        QStringLiteral("QLabel#imgLogon { font: bold 20pt; color: white; "
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2f6fb5, "
                       "stop:1 #6ea8e0); }"));
    cbUserName = new QComboBox(clientArea());
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    cbUserName->setEditable(false);
    txtMatKhau = new QLineEdit(clientArea());
    txtMatKhau->setObjectName(QStringLiteral("txtMatKhau"));
    txtMatKhau->setEchoMode(QLineEdit::Password);
    btHuyBo->setText(QStringLiteral("&Hủy bỏ"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tên người sử dụng"), cbUserName);
    form->addRow(QStringLiteral("Mật khẩu"), txtMatKhau);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(banner);
    layout->addLayout(form);
    resize(420, 240);

    connect(btChapNhan, &QPushButton::clicked, this, &TLogonForm::btChapNhanClick);

    // Closing first forces a new read, so the list does not show rows left from an earlier open.
    dm_.qUSERS.close();
    dm_.qUSERS.open();
    // The blank entry at index 0 means nobody is chosen yet; btChapNhanClick refuses it, so a user
    // has to be picked deliberately.
    cbUserName->addItem(QString());
    for (dm_.qUSERS.first(); !dm_.qUSERS.eof(); dm_.qUSERS.next())
        cbUserName->addItem(dm_.qUSERS.field(QStringLiteral("USERNAME")).asString());
    cbUserName->setCurrentIndex(0);
}

void TLogonForm::FormShow()
{
    TBaseForm::FormShow();
    cbUserName->setFocus();
}

bool TLogonForm::FormKeyDown(QKeyEvent* key)
{
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focusWidget() == txtMatKhau) {
        // Going through click() keeps one path for mouse and keyboard, and a disabled button
        // ignores Enter too.
        btChapNhan->click();
        return true;
    }
    return TBaseForm::FormKeyDown(key);
}

void TLogonForm::fail(const QString& message, QWidget* focus)
{
    vuk::refuse(message, focus);
}

void TLogonForm::btChapNhanClick()
{
    const QString name = cbUserName->currentText();
    if (name.isEmpty()) return fail(QStringLiteral("Chưa chọn tên người sử dụng"), cbUserName);
    const QString typed = txtMatKhau->text().trimmed();
    if (typed.isEmpty()) return fail(QStringLiteral("Chưa nhập mật khẩu"), txtMatKhau);
    // A successful locate also moves the cursor to the user's row, which the reads of USERPASS and
    // of the fields below depend on. An unknown name gets the same message as a wrong password.
    if (!dm_.qUSERS.locate(QStringLiteral("USERNAME"), {fb::Value(name)}) ||
        !CheckUserPassword(dm_.qUSERS.field(QStringLiteral("USERPASS")).asString(), typed))
        return fail(QStringLiteral("Mật khẩu không đúng"), txtMatKhau);

    // These values are copied out now because reconnect closes the main connection, after which
    // the current row of qUSERS can no longer be relied on.
    const bool admin = dm_.qUSERS.field(QStringLiteral("USERADMIN")).asInt() == 1;
    const bool dev = dm_.qUSERS.field(QStringLiteral("DEV")).asInt() == 1;
    const QString hoTen = dm_.qUSERS.field(QStringLiteral("HO_TEN")).asString();
    const QString user = dm_.qUSERS.field(QStringLiteral("USERNAME")).asString();
    // The server login of a user needs the installation's user password: told as missing, not as a
    // login the server refused.
    if (!dm_.localhost && !dev && dm_.settings.userPassword.isEmpty())
        return fail(QStringLiteral(
                        "Không đăng nhập được máy chủ cho người sử dụng %1: chưa có mật khẩu đăng nhập của "
                        "người sử dụng trong cài đặt của chương trình (dòng USER_PASSWORD=... trong file "
                        "vuk.settings bên cạnh chương trình hoặc biến môi trường VUK_USER_PASSWORD)")
                        .arg(user),
                    txtMatKhau);
    // A login that cannot reach the database under its own server login is not accepted: the
    // error was shown and the dialog stays, so the menu stays locked.
    if (!dm_.localhost && !reconnect(user, dev)) return;
    dm_.M_UserName = user;
    dm_.M_UserAdmin = admin;
    dm_.M_UserDev = dev;
    dm_.M_HO_TEN = hoTen;
    accept();
}

bool TLogonForm::reconnect(const QString& user, bool developer)
{
    // The old login is remembered before anything changes. The new one is set between close and
    // openMain, since openMain connects with whatever login is set at that moment.
    const QString oldUser = dm_.Cnn.user(), oldRole = dm_.Cnn.role();
    dm_.Cnn.close();
    dm_.setServerUser(user, developer);
    if (vuk::runSave(this, [&] { dm_.openMain(); })) return true;
    // Back to the previous login, so the program still has its database.
    dm_.restoreServerUser(oldUser, oldRole);
    // The result stays false even when this second opening works: the program has a connection
    // again, but the user's own login failed.
    try {
        dm_.openMain();
    } catch (const std::exception&) {
    }
    return false;
}
