#pragma once
// "Thêm người sử dụng" / "Sửa thông tin người sử dụng": the fields of the current qUSERS row (which the
// user manager has put in Insert or Edit). Accepting writes the row and commits; a database error
// (a duplicate name: "Mã đã có") keeps the dialog open with the transaction for another attempt.
// Passwords are stored as salted hashes: both boxes start empty, and an empty pair keeps the stored
// hash of an existing user.
#include "forms/base/BaseForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TVukDMDFORM;

class TEditUserForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TEditUserForm(TVukDMDFORM& dm, QWidget* parent = nullptr);

    QLineEdit* txtUSERNAME;
    QLineEdit* txtHo_Ten;
    QCheckBox* cxDBCheckBox1;
    QComboBox* cbUserGroup;
    QLineEdit* txtUserPass;
    QLineEdit* txtUserPass2;

    void btChapNhanClick();
    void btHuyBoClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fail(const QString& message, QWidget* focus);
    TVukDMDFORM& dm_;
    bool finished_ = false;
};
