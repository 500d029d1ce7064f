/*
 * Drives the user management form and the dialogs it opens, then compares what was written to
 * USERS, UMENU and UDMCT with what was entered. The dialogs are modal and block the caller, so
 * onDialog queues the steps to run inside the dialog's event loop before it calls the handler that
 * opens it. Handlers for editing, deleting and rights act on the current row of dm.qUSERS, so
 * tests locate the user first. QzMessageLog collects the messages and also supplies the queued
 * answers to questions. The server test at the end uses its own dm and a second connection to
 * watch the server logins.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/ServerUsers.h"
#include "security/EditUserForm.h"
#include "security/LogonForm.h"
#include "security/MenuRights.h"
#include "security/Password.h"
#include "security/QuyenForm.h"
#include "security/USERMNGRFORM.h"
#include "support/TestEnv.h"

namespace {

// Two menus; the first has a sub-menu with one entry and an item usable without a login.
const MenuRightItems kItems = {
    {1, -1, "Hệ thống", 999},        {2, 1, "Chọn năm làm việc", 0}, {3, 1, "Sao lưu", 0},
    {4, 3, "Sao lưu 1 năm", 0},      {5, 1, "Đăng ký", 999},         {6, -1, "Danh mục", 0},
    {7, 6, "Danh mục tài khoản", 0},
};

// Runs `step` on the modal dialog of type T once it is shown by `open`.
template <class T>
void onDialog(const std::function<void(T&)>& step, const std::function<void()>& open)
{
    // Tells a step that ran from a dialog that never appeared; without it a test whose checks sit
    // inside the step would pass with none of them run.
    bool seen = false;
    // Has to be queued before open(), which does not return until the dialog closes. The zero
    // timer fires once an event loop runs, here the dialog's own.
    QTimer::singleShot(0, [&] {
        // The dialog is created inside the form's handler, so no pointer to it is at hand. It is
        // found by type and visibility, and only the first match is used.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                seen = true;
                step(*d);
                // A step that leaves the dialog open, for example after a failed ASSERT, would
                // otherwise keep open() blocked for good.
                if (d->isVisible()) d->reject();
                return;
            }
    });
    open();
    EXPECT_TRUE(seen) << "dialog not shown";
}

class UserMngrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        ASSERT_TRUE(dm.DataModuleCreate());
        // Makes ADMIN the current user without going through the logon dialog. Tests that need
        // another user overwrite both values before they build the form.
        dm.M_UserName = "ADMIN";
        dm.M_UserAdmin = true;
    }
    // Returns the first column of the first row as an int, so it also serves to read a flag such
    // as USERADMIN. The SQL must use :U and return a row, since the result is dereferenced
    // unchecked; COUNT(*) always returns one.
    int count(const QString& sql, const QString& user)
    {
        return int(dm.Cnn.selectOne(sql, {{"U", fb::Value(user)}})->value(0).toInt64());
    }
    // Adds a user of group KT through the edit dialog and leaves it to the caller to check the
    // outcome. The insert handler is called directly, so this works even where the navigator hides
    // its insert button.
    void addUser(TUSERMNGRFORM& f, const QString& name, const QString& pass)
    {
        onDialog<TEditUserForm>(
            [&](TEditUserForm& e) {
                e.txtUSERNAME->setText(name);
                e.txtHo_Ten->setText("Người mới");
                e.cbUserGroup->setCurrentIndex(e.cbUserGroup->findData("KT"));
                e.txtUserPass->setText(pass);
                // The second box gets the password without outer blanks, so a padded one is
                // accepted only if those blanks do not count when the boxes are compared.
                e.txtUserPass2->setText(pass.trimmed());
                e.btChapNhanClick();
            },
            [&] { f.DBQZNavigator1BtnInsert(); });
    }
    // Declared before dm, whose initializer needs the path, and therefore destroyed after it.
    vuk::test::ProgramDir dir;
    TVukDMDFORM dm{dir.path() + "/"};
};

TEST_F(UserMngrTest, NewUserGetsRightsAndLogsInSeeingOnlyThem)
{
    {
        // The inner block destroys the form before the logon dialog below starts to use dm.
        TUSERMNGRFORM f(dm, kItems);
        addUser(f, "KT2", "  mật khẩu 2 ");
    }
    EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty())
        << QzMessageLog::instance().messages().join("|").toStdString();
    ASSERT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERNAME = :U", "KT2"), 1);
    const QString hash =
        dm.Cnn.selectOne("SELECT USERPASS FROM USERS WHERE USERNAME = 'KT2'")->value(0).toString();
    // The column must not hold the readable password, and the hash must match the password without
    // the blanks typed around it.
    EXPECT_NE(hash, "mật khẩu 2");
    EXPECT_TRUE(CheckUserPassword(hash, "mật khẩu 2"));

    // The user logs in and sees the top menus and the items usable without a login only.
    TLogonForm logon(dm);
    logon.cbUserName->setCurrentText("KT2");
    logon.txtMatKhau->setText("mật khẩu 2");
    logon.btChapNhanClick();
    ASSERT_EQ(logon.result(), QDialog::Accepted);
    // SetUp had set this to true, so false shows that the login replaced the administrator's data
    // with that of KT2.
    EXPECT_FALSE(dm.M_UserAdmin);
    for (const MenuRightItem& it : kItems) {
        const auto row =
            dm.Cnn.selectOne("SELECT ENABLED, PID, BASERIGHT FROM UMENU WHERE USERNAME = 'KT2' AND ID = :I",
                             {{"I", fb::Value(it.id)}});
        // Every menu item needs a row, even those that are not allowed; fatal because the row is
        // read next.
        ASSERT_TRUE(row) << it.id;
        // A top menu has parentId -1, and a NULL PID is read as -1 to match it. Item 4 must carry
        // PID 3.
        EXPECT_EQ(row->value(1).isNull() ? -1 : int(row->value(1).toInt64()), it.parentId) << it.id;
        const UMenuRow r{row->value(0).toInt64() == 1, row->value(2).toInt64() == 1};
        // For kItems this allows 1 and 6 as top menus and 5 by its tag 999, and refuses 2, 3, 4
        // and 7.
        EXPECT_EQ(MenuItemAllowed(dm.M_UserAdmin, it.tag, r), it.parentId < 0 || it.tag == 999) << it.id;
    }
}

TEST_F(UserMngrTest, RightsFollowTheMenuAndKeepChoices)
{
    {
        TUSERMNGRFORM f(dm, kItems);
        addUser(f, "KT3", "x");
    }
    // Sets up a choice that must survive: item 7 is granted after the user was created with the
    // default rights.
    dm.Cnn.execute("UPDATE UMENU SET ENABLED = 1 WHERE USERNAME = 'KT3' AND ID = 7");
    // Id 99 is in neither kItems nor the extended list, so this row stands for an entry the menu
    // no longer has.
    dm.Cnn.execute("INSERT INTO UMENU (ID, PID, CAPTION, ENABLED, USERNAME) VALUES (99, 1, 'Cũ', 1, 'KT3')");
    MenuRightItems items = kItems;
    // KT3 was created from kItems and so has no row for item 8 until the rights are brought in
    // line with this longer menu.
    items.push_back({8, 6, "Mục mới", 0});
    TUSERMNGRFORM f(dm, items);
    ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("KT3")}));
    onDialog<TQuyenForm>(
        [&](TQuyenForm& q) {
            EXPECT_EQ(q.windowTitle(), "Phân quyền sử dụng cho người sử dụng KT3");
            // ASSERT leaves only this lambda; onDialog then rejects the dialog and the test goes
            // on to the checks below.
            ASSERT_TRUE(q.itemOf(2));
            q.itemOf(2)->setCheckState(0, Qt::Checked);
            q.btChapNhanClick();
        },
        [&] { f.bPhanQuyenClick(); });
    // Returns the ENABLED value, or -1 when there is no row, which keeps a deleted row apart from
    // a disabled one.
    const auto enabled = [&](int id) {
        const auto r = dm.Cnn.selectOne("SELECT ENABLED FROM UMENU WHERE USERNAME = 'KT3' AND ID = :I",
                                        {{"I", fb::Value(id)}});
        return r ? int(r->value(0).toInt64()) : -1;
    };
    EXPECT_EQ(enabled(7), 1);    // kept
    EXPECT_EQ(enabled(2), 1);    // ticked in the tree
    EXPECT_EQ(enabled(8), 0);    // new item, disabled
    EXPECT_EQ(enabled(99), -1);  // gone from the menu
    // Item 6 is the parent of 7 and 8. The test never ticks it, yet it must end up enabled.
    EXPECT_EQ(enabled(6), 1);
}

TEST_F(UserMngrTest, DuplicateNameKeepsTheDialogOpen)
{
    TUSERMNGRFORM f(dm, kItems);
    bool stillOpen = false;
    QString focus;
    onDialog<TEditUserForm>(
        [&](TEditUserForm& e) {
            e.txtUSERNAME->setText("ADMIN");
            // Index 0 stands for no group, as EditChecksAndRestrictions shows, so 1 picks a real
            // group and the duplicate name is the only thing wrong.
            e.cbUserGroup->setCurrentIndex(1);
            e.txtUserPass->setText("a");
            e.txtUserPass2->setText("a");
            e.btChapNhanClick();
            // State is copied out here because the dialog can no longer be examined once the
            // handler returns.
            stillOpen = e.isVisible();
            focus = e.focusWidget() ? e.focusWidget()->objectName() : QString();
            e.btHuyBoClick();
        },
        [&] { f.DBQZNavigator1BtnInsert(); });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, "txtUSERNAME");
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Mã đã có"});
    // No user is named "-", so this counts the whole table: ADMIN alone, with no second row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERNAME <> :U", "-"), 1);
    // The refused insert must not leave a transaction open.
    EXPECT_FALSE(dm.Trans.inTransaction());
}

TEST_F(UserMngrTest, AFailureNotTheDatabasesShowsOneMessageAndWritesNothing)
{
    TUSERMNGRFORM f(dm, kItems);
    // Makes the write itself fail with an ordinary C++ exception instead of a database error,
    // which tests the general error path of the dialog.
    dm.qUSERS.onUpdateRecord = [](ds::Dataset&, ds::UpdateKind, ds::UpdateAction&) {
        throw std::runtime_error("ổ đĩa đầy");
    };
    bool stillOpen = false;
    QString typed;
    onDialog<TEditUserForm>(
        [&](TEditUserForm& e) {
            e.txtUSERNAME->setText("KT9");
            e.cbUserGroup->setCurrentIndex(1);
            e.txtUserPass->setText("a");
            e.txtUserPass2->setText("a");
            e.btChapNhanClick();
            stillOpen = e.isVisible();
            typed = e.txtUSERNAME->text();
            e.btHuyBoClick();
        },
        [&] { f.DBQZNavigator1BtnInsert(); });
    EXPECT_TRUE(stillOpen);
    // The input stays in the open dialog, so the user can try again without retyping it.
    EXPECT_EQ(typed, "KT9");
    // The exception text appears once behind the prefix; a second report from an outer handler
    // would lengthen the list.
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"ERROR: ổ đĩa đầy"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERNAME = :U", "KT9"), 0);
}

TEST_F(UserMngrTest, EditChecksAndRestrictions)
{
    dm.Cnn.execute(
        "INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERPASS, USERGROUP, DEV) "
        "VALUES ('KT1', 'Kế toán 1', 0, :P, 'KT', 0)",
        {{"P", HashUserPassword("abc")}});
    // BT has DEV 1, the value that marks the maintenance account in this test; KT1 above has 0.
    dm.Cnn.execute(
        "INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERGROUP, DEV) VALUES ('BT', 'Bảo trì', 0, 'QT', "
        "1)");
    // Set before the form is built, because the visible buttons are checked straight after
    // construction. KT1 is an ordinary user and may neither add nor delete.
    dm.M_UserName = "KT1";
    dm.M_UserAdmin = false;
    TUSERMNGRFORM f(dm, kItems);
    EXPECT_TRUE(f.bPhanQuyen->isHidden());
    EXPECT_FALSE(f.bPQChungTu->isHidden());
    EXPECT_FALSE(f.DBQZNavigator1->VisibleButtons().has(nbInsert));
    EXPECT_FALSE(f.DBQZNavigator1->VisibleButtons().has(nbDelete));

    const struct {
        const char* user;
        const char* message;
    } refused[] = {{"ADMIN", "Không sửa được người sử dụng này"},  // another user
                   {"BT", "Không sửa được người sử dụng này"}};    // maintenance account
    for (const auto& c : refused) {
        QzMessageLog::instance().clear();
        ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value(c.user)}));
        // Called without onDialog, since the refusal is expected before any dialog opens.
        f.DBQZNavigator1BtnEdit();
        EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{c.message}) << c.user;
    }

    // The own row: the name and the administrator flag stay; an empty password pair keeps the hash;
    // the checks of the dialog in order.
    const QString hash =
        dm.Cnn.selectOne("SELECT USERPASS FROM USERS WHERE USERNAME = 'KT1'")->value(0).toString();
    ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("KT1")}));
    QStringList shown;
    onDialog<TEditUserForm>(
        [&](TEditUserForm& e) {
            EXPECT_TRUE(e.txtUSERNAME->isReadOnly());
            EXPECT_FALSE(e.cxDBCheckBox1->isEnabled());
            // The boxes come up empty instead of showing the stored hash, which is why an empty
            // pair can mean that the password is unchanged.
            EXPECT_TRUE(e.txtUserPass->text().isEmpty() && e.txtUserPass2->text().isEmpty());
            QzMessageLog::instance().clear();
            // Only the first box is filled, so the pair differs and the first message appears.
            e.txtUserPass->setText("x");
            e.btChapNhanClick();  // boxes differ
            // Empties the pair again so that the check passes and the next attempt reaches the
            // group check.
            e.txtUserPass->clear();
            e.cbUserGroup->setCurrentIndex(0);
            e.btChapNhanClick();  // no group
            // Copied before the third attempt, which is meant to succeed, so the list holds
            // exactly the two refusals in their order.
            shown = QzMessageLog::instance().messages();
            e.cbUserGroup->setCurrentIndex(e.cbUserGroup->findData("KT"));
            e.txtHo_Ten->setText("Tên mới");
            e.btChapNhanClick();
        },
        [&] { f.DBQZNavigator1BtnEdit(); });
    EXPECT_EQ(shown, (QStringList{"Mặt khẩu không giống nhau", "Chưa chọn thuộc nhóm"}));
    const auto row = dm.Cnn.selectOne("SELECT HO_TEN, USERPASS FROM USERS WHERE USERNAME = 'KT1'");
    EXPECT_EQ(row->value(0).toString(), "Tên mới");
    // The accepted edit changed the full name but, with both boxes empty, left the hash as it was.
    EXPECT_EQ(row->value(1).toString(), hash);
}

TEST_F(UserMngrTest, NameRuleAndLastAdministratorAreKept)
{
    TUSERMNGRFORM f(dm, kItems);
    // a name no server login can carry is refused at entry, the dialog stays open
    QzMessageLog::instance().clear();
    bool stillOpen = false;
    onDialog<TEditUserForm>(
        [&](TEditUserForm& e) {
            // Contains a blank and accented letters. The expected message is built by
            // loginNameRefusedText from the same name, so the wording is not repeated here.
            e.txtUSERNAME->setText("KẾ TOÁN");
            e.cbUserGroup->setCurrentIndex(e.cbUserGroup->findData("KT"));
            e.txtUserPass->setText("a");
            e.txtUserPass2->setText("a");
            e.btChapNhanClick();
            stillOpen = e.isVisible();
            e.btHuyBoClick();
        },
        [&] { f.DBQZNavigator1BtnInsert(); });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{loginNameRefusedText("KẾ TOÁN")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERNAME <> :U", "ADMIN"), 0);

    // the one administrator can be neither deleted nor stripped of the flag
    ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("ADMIN")}));
    QzMessageLog::instance().clear();
    // No answer is queued, because the refusal must come before the question whether to delete;
    // the list below therefore holds the refusal alone.
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"Không xóa được người quản trị hệ thống cuối cùng"});
    // Used twice, once refused and once accepted. It locates ADMIN anew each time because the
    // current row of qUSERS may have moved in between.
    const auto unflagAdmin = [&] {
        ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("ADMIN")}));
        onDialog<TEditUserForm>(
            [&](TEditUserForm& e) {
                e.cxDBCheckBox1->setChecked(false);
                e.txtUserPass->setText("a");
                e.txtUserPass2->setText("a");
                e.btChapNhanClick();
                // A refused change leaves the dialog open and it is cancelled here; an accepted
                // one has already closed it.
                if (e.isVisible()) e.btHuyBoClick();
            },
            [&] { f.DBQZNavigator1BtnEdit(); });
    };
    QzMessageLog::instance().clear();
    unflagAdmin();
    EXPECT_EQ(QzMessageLog::instance().messages().size(), 1);
    // Here count reads the flag itself: 1 means ADMIN is still an administrator.
    EXPECT_EQ(count("SELECT USERADMIN FROM USERS WHERE USERNAME = :U", "ADMIN"), 1);
    EXPECT_FALSE(dm.Trans.inTransaction());

    // with a second administrator the first may give the flag up
    dm.Cnn.execute(
        "INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERGROUP, DEV) VALUES ('QT2', 'Quản trị 2', 1, "
        "'QT', 0)");
    // QT2 was inserted by SQL past the dataset, so qUSERS has to be read again to include it.
    dm.qUSERS.refresh();
    QzMessageLog::instance().clear();
    unflagAdmin();
    EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty());
    EXPECT_EQ(count("SELECT USERADMIN FROM USERS WHERE USERNAME = :U", "ADMIN"), 0);
}

// The fixture sets up no server, and there even an administrator gets no button for adding users
// or for menu rights. Editing and voucher rights remain.
TEST_F(UserMngrTest, EmbeddedAdministratorManagesOnlyVoucherRights)
{
    TUSERMNGRFORM f(dm, kItems);
    EXPECT_TRUE(f.bPhanQuyen->isHidden());
    EXPECT_FALSE(f.bPQChungTu->isHidden());
    EXPECT_FALSE(f.DBQZNavigator1->VisibleButtons().has(nbInsert));
    EXPECT_TRUE(f.DBQZNavigator1->VisibleButtons().has(nbEdit));
}

TEST_F(UserMngrTest, DeletingAUserRemovesItsRights)
{
    {
        TUSERMNGRFORM f(dm, kItems);
        addUser(f, "KT4", "x");
        ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("KT4")}));
        // Any visible QDialog matches. Accepting it unchanged is enough to create the UDMCT rows
        // that the checks below rely on.
        onDialog<QDialog>([](QDialog& d) { d.accept(); }, [&] { f.bPQChungTuClick(); });
    }
    // Both tables must hold rows first; otherwise finding none after the deletion would prove
    // nothing.
    ASSERT_GT(count("SELECT COUNT(*) FROM UMENU WHERE USERNAME = :U", "KT4"), 0);
    ASSERT_GT(count("SELECT COUNT(*) FROM UDMCT WHERE USERNAME = :U", "KT4"), 0);
    // Every voucher type of every year, once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UDMCT WHERE USERNAME = :U", "KT4"),
              int(dm.Cnn.selectOne("SELECT COUNT(DISTINCT MA_CT) FROM DMCT")->value(0).toInt64()));

    TUSERMNGRFORM f(dm, kItems);
    ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value("KT4")}));
    QzMessageLog::instance().clear();
    // Answers are queued before the handler runs, because the question is asked and answered
    // within the call.
    QzMessageLog::instance().answers.push_back(mrNo);
    f.DBQZNavigator1BtnDelete();
    // After the answer no, the user must still be there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERNAME = :U", "KT4"), 1);
    QzMessageLog::instance().answers.push_back(mrYes);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(QzMessageLog::instance().messages(),
              (QStringList{"Có chắc chắn xóa không?", "Có chắc chắn xóa không?"}));
    // A table name cannot be a bound parameter, so it is put into the text, while the user name is
    // still bound.
    for (const char* table : {"USERS", "UMENU", "UDMCT"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USERNAME = :U").arg(table), "KT4"), 0)
            << table;
}

}  // namespace

namespace {

TEST(UserMngrServerTest, AdministratorWorksAsSysdbaAndManagesLogins)
{
    VUK_REQUIRE_SERVER();
    QzMessageLog::instance().clear();
    // Both passwords and server.txt are set up before dm is built, so that they are there when it
    // opens the database.
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    qputenv("VUK_USER_PASSWORD", "user-pw-for-test");
    vuk::test::ProgramDir dir;
    dir.writeFile(
        "server.txt",
        ("SERVERIP:" + vuk::test::serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    ASSERT_FALSE(dm.localhost);
    // Logged in as the administrator under its own server login.
    dm.Cnn.close();
    dm.setServerUser("ADMIN", false);
    dm.openMain();
    dm.M_UserName = "ADMIN";
    dm.M_UserAdmin = true;

    // A separate connection as SYSDBA, so that looking up logins does not depend on dm.Cnn, whose
    // user changes during the test.
    fb::Connection admin;
    admin.setHost(vuk::test::serverHost());
    admin.setDatabase(dir.mainDb());
    admin.setUser("SYSDBA");
    admin.setPassword(vuk::test::serverDbaPassword());
    admin.open();
    fb::ServerUsers logins(admin);
    // Server logins outlive the test directory, so the name is taken from the clock to avoid a
    // clash with an earlier run. A time of 1700000012345 ms gives S12345; the numbers repeat after
    // about 28 hours.
    const QString user = "S" + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    {
        TUSERMNGRFORM f(dm, kItems);
        // Building the form moves dm.Cnn from the login of ADMIN to SYSDBA.
        EXPECT_EQ(dm.Cnn.user(), "SYSDBA");
        EXPECT_FALSE(f.bPhanQuyen->isHidden());
        EXPECT_TRUE(f.DBQZNavigator1->VisibleButtons().has(nbInsert));
        onDialog<TEditUserForm>(
            [&](TEditUserForm& e) {
                e.txtUSERNAME->setText(user);
                e.cbUserGroup->setCurrentIndex(e.cbUserGroup->findData("KT"));
                e.txtUserPass->setText("p");
                e.txtUserPass2->setText("p");
                e.btChapNhanClick();
            },
            [&] { f.DBQZNavigator1BtnInsert(); });
        // Adding the user also creates the server login, named with the prefix UD_, for example
        // UD_S12345 for S12345.
        EXPECT_TRUE(logins.exists("UD_" + user));
        ASSERT_TRUE(dm.qUSERS.locate("USERNAME", {fb::Value(user)}));
        QzMessageLog::instance().answers.push_back(mrYes);
        f.DBQZNavigator1BtnDelete();
        // Deleting the user must remove the server login too, not just the row in USERS.
        EXPECT_FALSE(logins.exists("UD_" + user));
    }
    // The block above destroyed the form, and with that the connection must be back under the
    // administrator's own login and open.
    EXPECT_EQ(dm.Cnn.user(), "UD_ADMIN");
    EXPECT_TRUE(dm.Cnn.isOpen());
}

}  // namespace
