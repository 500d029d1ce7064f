/*
 * Manages the users in qUSERS and prepares their rights rows before the rights dialogs open. For
 * an administrator in server mode the constructor swaps the main connection to SYSDBA, and
 * FormCloseQuery swaps it back when the window ends. The menu items passed in are the reference
 * for qUMenu: rows are added or removed to match them, and that result is saved before TQuyenForm
 * shows it. qDmCtAll plays the same part for qUDMCT, where rows are only added.
 */
#include "security/USERMNGRFORM.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/fb/ServerUsers.h"
#include "platform/ui/DataGrid.h"
#include "security/EditUserForm.h"
#include "security/QuyenCTForm.h"
#include "security/QuyenForm.h"

namespace {

void notice(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, kCaution);
}
}  // namespace

TUSERMNGRFORM::TUSERMNGRFORM(TVukDMDFORM& dm, const MenuRightItems& items, QWidget* parent)
    : TBaseDmForm(parent), qDmCtAll(dm.Cnn), dm_(dm)
{
    setObjectName(QStringLiteral("USERMNGRFORM"));
    setWindowTitle(QStringLiteral("Quản lý người sử dụng"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    bPhanQuyen = new QPushButton(QStringLiteral("&Phân quyền chức năng"), pnl2);
    bPhanQuyen->setObjectName(QStringLiteral("bPhanQuyen"));
    bPQChungTu = new QPushButton(QStringLiteral("Phân quyền chứng từ"), pnl2);
    bPQChungTu->setObjectName(QStringLiteral("bPQChungTu"));
    auto* bl = new QHBoxLayout(pnl2);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(bPhanQuyen);
    bl->addWidget(bPQChungTu);
    bl->addStretch(1);
    connect(bPhanQuyen, &QPushButton::clicked, this, &TUSERMNGRFORM::bPhanQuyenClick);
    connect(bPQChungTu, &QPushButton::clicked, this, &TUSERMNGRFORM::bPQChungTuClick);

    qDmCtAll.setObjectName(QStringLiteral("qDmCtAll"));
    qDmCtAll.setSql(QStringLiteral("SELECT distinct MA_CT, TEN_CT FROM DMCT ORDER BY MA_CT"));

    mUMenu.setObjectName(QStringLiteral("mUMenu"));
    mUMenu.addField(QStringLiteral("ID"), fb::FieldType::Integer);
    mUMenu.addField(QStringLiteral("PID"), fb::FieldType::Integer);
    mUMenu.addField(QStringLiteral("CAPTION"), fb::FieldType::String, 360);
    mUMenu.addField(QStringLiteral("ENABLED"), fb::FieldType::SmallInt);
    mUMenu.addField(QStringLiteral("USERNAME"), fb::FieldType::String, 20);
    mUMenu.addField(QStringLiteral("BASERIGHT"), fb::FieldType::SmallInt);

    // An administrator in server mode works as SYSDBA here, so that server logins can be managed.
    if (dm_.M_UserAdmin && !dm_.localhost) {
        // The administrator's login is kept here for both ways back: the catch below and
        // FormCloseQuery. A constructor that throws never reaches its destructor, so the catch has
        // to restore the login itself.
        oldUserName = dm_.Cnn.user();
        oldRole_ = dm_.Cnn.role();
        dm_.Cnn.close();
        dm_.setServerUser(QString(), true);
        try {
            dm_.openMain();
        } catch (const std::exception&) {
            // Without SYSDBA the window does not open; the administrator's own login comes back.
            dm_.restoreServerUser(oldUserName, oldRole_);
            dm_.openMain();
            throw;
        }
        // Set only after openMain succeeded, so FormCloseQuery undoes a swap that really took
        // place.
        reconnected_ = true;
    }
    // The user list is reopened after the possible change of connection, which closed the old one.
    dm_.qUSERS.close();
    dm_.qUSERS.open();
    for (const char* hidden : {"USERPASS", "USERGROUP", "DEV"})
        if (ds::Field* f = dm_.qUSERS.findField(QString::fromLatin1(hidden))) f->setVisible(false);
    setSrcDm(&dm_.qUSERS);
    GrdBaseDm->setReadOnly(true);

    mainmn = items;
    mUMenu.open();
    // An in-memory copy of the item list; DeleteMenu takes its ids as the set of items that still
    // exist.
    appendmenu(mUMenu, QStringLiteral("DEV"));

    // The else branch has the same condition as the swap to SYSDBA above, so inserting, deleting
    // and menu rights are offered only on that connection.
    if (!dm_.M_UserAdmin || dm_.localhost) {
        bPhanQuyen->hide();
        DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbEdit, nbClose});
    } else {
        DBQZNavigator1->setVisibleButtons(
            {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbClose});
    }
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
    DBQZNavigator1->OnBtnEdit = [this](TDBQZNavigator&) { DBQZNavigator1BtnEdit(); };
    DBQZNavigator1->OnBtnDelete = [this](TDBQZNavigator&) { DBQZNavigator1BtnDelete(); };
    resize(720, 460);
}

TUSERMNGRFORM::~TUSERMNGRFORM()
{
    // Covers a window destroyed without passing through done. After done this call does nothing,
    // because reconnected_ is already false. An exception must not leave a destructor, as that
    // would end the program.
    try {
        FormCloseQuery();
    } catch (const std::exception&) {
        // shown by the connection's handler; nothing more can be done while closing
    }
}

// Accepting and rejecting both end here, so the login is restored before the dialog finishes. If
// that fails, runSave reports it and the window closes all the same.
void TUSERMNGRFORM::done(int r)
{
    vuk::runSave(this, [&] { FormCloseQuery(); });
    TBaseDmForm::done(r);
}

void TUSERMNGRFORM::FormCloseQuery()
{
    if (!reconnected_) return;
    // Cleared before the work starts, so a failure here is not tried again by the destructor.
    reconnected_ = false;
    dm_.Cnn.close();
    dm_.restoreServerUser(oldUserName, oldRole_);
    dm_.openMain();
}

// Adds a row for each menu item the dataset lacks and leaves existing rows alone, so rights
// already granted survive. A new item with parentId -1 gets ENABLED 1 and no PID; one with
// parentId 3 gets PID 3 and ENABLED 0, so it has to be granted explicitly. Captions are cut to 360
// characters, the size of the CAPTION field in mUMenu.
void TUSERMNGRFORM::appendmenu(ds::Dataset& DataSet, const QString& UserName)
{
    for (const MenuRightItem& it : mainmn) {
        DataSet.first();
        if (DataSet.locate(QStringLiteral("ID"), {fb::Value(it.id)})) continue;
        DataSet.append();
        DataSet.field(QStringLiteral("USERNAME")).setString(UserName);
        DataSet.field(QStringLiteral("ID")).setInt(it.id);
        if (it.parentId >= 0) DataSet.field(QStringLiteral("PID")).setInt(it.parentId);
        DataSet.field(QStringLiteral("CAPTION")).setString(it.caption.left(360));
        DataSet.field(QStringLiteral("ENABLED")).setInt(it.parentId < 0 ? 1 : 0);
        DataSet.post();
    }
}

// Removes rights rows whose item is no longer in the menu. After a remove the loop does not call
// next, because the following row has moved into the current place and would be skipped.
void TUSERMNGRFORM::DeleteMenu()
{
    QSet<int> ids;
    for (mUMenu.first(); !mUMenu.eof(); mUMenu.next()) ids.insert(mUMenu.field(QStringLiteral("ID")).asInt());
    ds::Query& q = dm_.qUMenu;
    q.first();
    while (!q.eof()) {
        if (!ids.contains(q.field(QStringLiteral("ID")).asInt()))
            q.remove();
        else
            q.next();
    }
}

void TUSERMNGRFORM::loadUserRights(const QString& user)
{
    dm_.qUMenu.close();
    // The parameter is set while the query is closed, so the open that follows reads this user's
    // rows.
    dm_.qUMenu.setParam(QStringLiteral("USERNAME"), fb::Value(user));
    dm_.qUMenu.open();
    // The menu database's tree is reread as the rights are made; a missing menu database does
    // not stop the rights, which come from the program's own item list.
    try {
        dm_.qMenu.close();
        dm_.qMenu.open();
    } catch (const fb::Error&) {
    }
}

void TUSERMNGRFORM::DBQZNavigator1BtnInsert()
{
    ds::Query& u = dm_.qUSERS;
    // The edit form works on the current row, so the row is put in Insert state before the form is
    // built.
    u.append();
    u.field(QStringLiteral("USERADMIN")).setInt(0);
    TEditUserForm f(dm_, this);
    f.setWindowTitle(QStringLiteral("Thêm người sử dụng"));
    if (f.exec() != QDialog::Accepted) return;
    const QString name = u.field(QStringLiteral("USERNAME")).asString();
    // The user row is already committed here. A failure drops the pending rights rows but keeps
    // the user, and bPhanQuyenClick adds the missing rows when it is next used for that user.
    if (!vuk::runSave(this, [&] {
            loadUserRights(name);
            appendmenu(dm_.qUMenu, name);
            ds::saveCached({&dm_.qUMenu}, dm_.Trans);
        })) {
        dm_.qUMenu.cancelUpdates();
        return;
    }
    dm_.CreateSysUser();
    // Puts the cursor back on the new user, so the grid's next action applies to that row.
    u.locate(QStringLiteral("USERNAME"), {fb::Value(name)});
}

void TUSERMNGRFORM::DBQZNavigator1BtnEdit()
{
    ds::Query& u = dm_.qUSERS;
    if (u.isEmpty()) return;
    const QString refused = QStringLiteral("Không sửa được người sử dụng này");
    // Rows with DEV = 1 are refused for everyone, and a user who is not an administrator may edit
    // only their own row.
    if (u.field(QStringLiteral("DEV")).asInt() == 1) return notice(refused);
    if (!dm_.M_UserAdmin && u.field(QStringLiteral("USERNAME")).asString() != dm_.M_UserName)
        return notice(refused);
    u.edit();
    TEditUserForm f(dm_, this);
    f.setWindowTitle(QStringLiteral("Sửa thông tin người sử dụng"));
    if (!dm_.M_UserAdmin) f.cxDBCheckBox1->setEnabled(false);
    f.exec();
}

void TUSERMNGRFORM::DBQZNavigator1BtnDelete()
{
    ds::Query& u = dm_.qUSERS;
    if (u.isEmpty()) return;
    if (u.field(QStringLiteral("DEV")).asInt() == 1)
        return notice(QStringLiteral("Không xóa được người sử dụng này"));
    // The last administrator cannot be deleted, as nobody could manage users afterwards.
    if (u.field(QStringLiteral("USERADMIN")).asInt() == 1 &&
        !otherAdministratorExists(dm_, u.field(QStringLiteral("USERNAME")).asString()))
        return notice(QStringLiteral("Không xóa được người quản trị hệ thống cuối cùng"));
    if (!QzConfirmDelete()) return;
    // Copied before the row is removed, because the rights deletion and the server login below
    // still need it.
    const QString name = u.field(QStringLiteral("USERNAME")).asString();
    // The user's rights go with it, in the same transaction.
    if (!vuk::runSave(this, [&] {
            u.remove();
            ds::saveCached({&u}, dm_.Trans, [&] {
                const fb::Params p{{QStringLiteral("U"), fb::Value(name)}};
                dm_.Cnn.execute(QStringLiteral("DELETE FROM UMENU WHERE USERNAME = :U"), p, &dm_.Trans);
                dm_.Cnn.execute(QStringLiteral("DELETE FROM UDMCT WHERE USERNAME = :U"), p, &dm_.Trans);
            });
        })) {
        u.cancelUpdates();
        return;
    }
    // Server logins are handled only in server mode and on the SYSDBA connection; otherwise the
    // work ends with the committed deletion.
    if (dm_.localhost || dm_.Cnn.user() != QLatin1String("SYSDBA")) return;
    // A separate step after the commit, so a failure here is shown but does not bring the user
    // back.
    vuk::runSave(this, [&] {
        fb::ServerUsers users(dm_.Cnn);
        // The login is the prefix plus the name in capitals: kho1 gives UD_KHO1.
        const QString login = QStringLiteral("UD_") + name.toUpper();
        if (users.exists(login)) users.remove(login);
        dm_.CreateSysUser();
    });
}

void TUSERMNGRFORM::bPhanQuyenClick()
{
    ds::Query& u = dm_.qUSERS;
    if (u.isEmpty()) return;
    const QString name = u.field(QStringLiteral("USERNAME")).asString();
    // Stale rows go and missing ones are added and saved before the dialog opens, so cancelling
    // the dialog later drops only ticks and not these rows.
    if (!vuk::runSave(this, [&] {
            loadUserRights(name);
            DeleteMenu();
            appendmenu(dm_.qUMenu, name);
            ds::saveCached({&dm_.qUMenu}, dm_.Trans);
        })) {
        dm_.qUMenu.cancelUpdates();
        return;
    }
    TQuyenForm f(dm_, mainmn, this);
    f.setWindowTitle(QStringLiteral("Phân quyền sử dụng cho người sử dụng ") + name);
    f.exec();
}

void TUSERMNGRFORM::bPQChungTuClick()
{
    ds::Query& u = dm_.qUSERS;
    if (u.isEmpty()) return;
    const QString name = u.field(QStringLiteral("USERNAME")).asString();
    ds::Query& q = dm_.qUDMCT;
    if (!vuk::runSave(this, [&] {
            q.close();
            q.setParam(QStringLiteral("USERNAME"), fb::Value(name));
            q.open();
            qDmCtAll.close();
            qDmCtAll.open();
            for (qDmCtAll.first(); !qDmCtAll.eof(); qDmCtAll.next()) {
                const QString ma = qDmCtAll.field(QStringLiteral("MA_CT")).asString();
                // DISTINCT covers the pair of code and name, so a code with two names comes back
                // twice. The row appended for the first is found here for the second, and the code
                // is added once.
                if (q.locate(QStringLiteral("MA_CT"), {fb::Value(ma)})) continue;
                q.append();
                q.field(QStringLiteral("USERNAME")).setString(name);
                q.field(QStringLiteral("MA_CT")).setString(ma);
                q.field(QStringLiteral("TEN_CT"))
                    .setString(qDmCtAll.field(QStringLiteral("TEN_CT")).asString());
                // A voucher type new to this user starts denied until its box is ticked.
                q.field(QStringLiteral("ENABLED")).setInt(0);
                q.post();
            }
            ds::saveCached({&q}, dm_.Trans);
            q.first();
        })) {
        // Drops the rows appended but not saved, and the dialog is not opened on a half-filled
        // list.
        q.cancelUpdates();
        return;
    }
    TQuyenCTForm f(dm_, this);
    f.setWindowTitle(QStringLiteral("Phân quyền các chứng từ cho người sử dụng ") + name);
    f.exec();
}
