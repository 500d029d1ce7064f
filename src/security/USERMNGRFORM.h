#pragma once
// "Quản lý người sử dụng": the users of USERS with their menu rights (UMENU) and voucher-type rights
// (UDMCT). Users are added and deleted, and menu rights assigned, only by an administrator in server
// mode; there the connection runs as SYSDBA while the window is open (so server logins can be made
// and dropped) and the administrator's own login comes back when it closes.
#include <QString>

#include "forms/base/BaseDmForm.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "security/MenuRightItem.h"

class QPushButton;
class TVukDMDFORM;

class TUSERMNGRFORM : public TBaseDmForm {
    Q_OBJECT
public:
    // items: the main menu's tree (MenuRightItem.h).
    TUSERMNGRFORM(TVukDMDFORM& dm, const MenuRightItems& items, QWidget* parent = nullptr);
    ~TUSERMNGRFORM() override;

    QPushButton* bPhanQuyen;
    QPushButton* bPQChungTu;
    MenuRightItems mainmn;
    ds::MemTable mUMenu;
    ds::Query qDmCtAll;

    void DBQZNavigator1BtnInsert();
    void DBQZNavigator1BtnEdit();
    void DBQZNavigator1BtnDelete();
    void bPhanQuyenClick();
    void bPQChungTuClick();
    // Adds a row for every menu item the dataset lacks: top level enabled, below disabled.
    void appendmenu(ds::Dataset& DataSet, const QString& UserName);
    // Deletes the rows of qUMenu whose item is no longer in the menu.
    void DeleteMenu();
    // Puts the administrator's own login back (once).
    void FormCloseQuery();

    void done(int r) override;

private:
    void loadUserRights(const QString& user);
    TVukDMDFORM& dm_;
    // The login to restore; its password comes back from the settings, so none is kept here.
    QString oldUserName, oldRole_;
    bool reconnected_ = false;
};
