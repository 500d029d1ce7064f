#pragma once
// "Đang nhập hệ thống": the login dialog. The user picks a name from USERS and types the password;
// accepting makes the user known to the data module and, in server mode, reconnects the main
// database under the user's own server login.
#include "forms/base/BaseForm.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class TVukDMDFORM;

class TLogonForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLogonForm(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QComboBox* cbUserName;
    QLineEdit* txtMatKhau;

    void btChapNhanClick();

    void FormShow() override;
    // Enter in the password box logs in; elsewhere the base form's keys.
    bool FormKeyDown(QKeyEvent* key) override;

private:
    void fail(const QString& message, QWidget* focus);
    // Server mode: the main connection under the user's login; false when it could not be opened.
    bool reconnect(const QString& user, bool developer);
    TVukDMDFORM& dm_;
};
