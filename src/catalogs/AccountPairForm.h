#pragma once
// The account-pair editors (TDMDK008FORM, TDMNTNNFORM, TDMBTFORM): a row of the working year with two
// accounts, each typed into a box that accepts only an account of its own list (a typed account
// outside the list, an empty box or F5 open the code lookup). Browsing keeps the boxes disabled; insert and
// edit open a transaction and enable them; post checks, writes and commits; cancel rolls back.
#include <QString>
#include <functional>
#include <vector>

#include "controls/DBQZNavigator.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"

class QLineEdit;

namespace ui {
class FieldChecks;
}

namespace vuk::catalogs {

class AccountPairForm : public TbaseEditForm {
    Q_OBJECT
public:
    struct Account {
        QString field;      // TK_NGUON ...
        QString nameField;  // TEN_TK_NGUON ...
        QString box;        // txtTK_NGUON ...
        QString label;
        QString caption;  // of the picker
        QString where;    // condition on DMTK of the picker's list
    };
    struct Check {
        QString field;
        QLineEdit** box;
        QString message;
    };

    ds::Query* dataset = nullptr;
    ds::Query qDmtkN, qDMTKDT;
    QWidget* Panel1;
    QLineEdit *txtAccount1 = nullptr, *txtAccount2 = nullptr, *txtName1 = nullptr, *txtName2 = nullptr;
    bool F5Press = false;
    int LastKeyPress = 0;

    void FormCreate();
    void FormShow() override;
    void DBQZNavigator1AfterAction(TQZNavigateBtn button);
    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnPost();
    void DBQZNavigator1BtnDelete();
    void DBQZNavigator1BtnList();
    void DBQZNavigator1DataCancel();
    // The exit check of an account box (1 or 2); false keeps the focus in the box.
    bool AccountExit(int which);

protected:
    AccountPairForm(QWidget* parent, ds::Query& data, const QString& caption, Account first, Account second);
    // Boxes placed before the two accounts (the code and name of DMBT).
    void addLeadingBox(QLineEdit*& box, const char* name, const QString& label, const QString& field);
    void finish();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<Check> checks;
    QLineEdit* focusInsert = nullptr;
    QLineEdit* focusEdit = nullptr;

private:
    void enableControls(bool on);
    QLineEdit* accountBox(int which) const { return which == 1 ? txtAccount1 : txtAccount2; }
    Account acc_[2];
    ui::FieldChecks* checks_;
    class QFormLayout* form_;
};

}  // namespace vuk::catalogs
