/*
 * Drives the logon dialog through its own widgets and then checks what a login leaves behind: the
 * dialog result, the user data in the shared dm object and the menu items that open up. The
 * fixture opens a database under a test program directory and gives two users known passwords, and
 * each test builds its forms on that dm. Refusals are read from QzMessageLog, a single log for the
 * whole process, so it is cleared before the steps whose messages count. The server test at the
 * end builds its own dm, because environment and server.txt must be in place before the database
 * opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/MainForm.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "security/LogonForm.h"
#include "security/Password.h"
#include "support/TestEnv.h"

using vuk::app::TMainForm;

namespace {

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        // A fatal failure here makes gtest skip the test body, so no test runs on a database that
        // did not open.
        ASSERT_TRUE(dm.DataModuleCreate());
        // An UPDATE, so the ADMIN row must already exist in the newly opened database. The column
        // takes the hash, not the typed text.
        dm.Cnn.execute("UPDATE USERS SET USERPASS = :P WHERE USERNAME = 'ADMIN'",
                       {{"P", HashUserPassword("Bí mật 1")}});
        dm.Cnn.execute(
            "INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERPASS, USERGROUP, DEV) "
            "VALUES ('KT1', 'Nguyễn Văn A', 0, :P, 'KT', 0)",
            {{"P", HashUserPassword("abc")}});
    }
    // Must stay above dm: members are built in this order, dm's initializer reads dir.path(), and
    // dm is destroyed first, while dir still exists.
    vuk::test::ProgramDir dir;
    TVukDMDFORM dm{dir.path() + "/"};
};

TEST_F(LoginTest, DialogChecks)
{
    const struct {
        const char* user;
        const char* password;
        const char* message;  // nullptr: accepted
        const char* focus;
    } cases[] = {
        {"", "abc", "Chưa chọn tên người sử dụng", "cbUserName"},
        {"KT1", "   ", "Chưa nhập mật khẩu", "txtMatKhau"},
        {"KT1", "ABC", "Mật khẩu không đúng", "txtMatKhau"},  // case counts
        {"KT1", "ab", "Mật khẩu không đúng", "txtMatKhau"},
        {"ADMIN", "abc", "Mật khẩu không đúng", "txtMatKhau"},
        {"KT1", "  abc  ", nullptr, nullptr},  // blanks around the typed password are dropped
        {"ADMIN", "Bí mật 1", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        QzMessageLog::instance().clear();
        // A new dialog per case, so no result or focus carries over from the case before.
        TLogonForm f(dm);
        f.show();
        f.cbUserName->setCurrentText(QString::fromUtf8(c.user));
        f.txtMatKhau->setText(QString::fromUtf8(c.password));
        f.btChapNhanClick();
        if (c.message) {
            // Comparing the whole list also catches a second message after the first refusal.
            EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{QString::fromUtf8(c.message)})
                << c.user;
            // 0 is also the value of QDialog::Rejected and the result a new dialog starts with, so
            // this says only that the login was not accepted.
            EXPECT_EQ(f.result(), 0) << c.user;
            // Fatal, because the next line dereferences the pointer.
            ASSERT_TRUE(f.focusWidget()) << c.user;
            EXPECT_EQ(f.focusWidget()->objectName(), c.focus) << c.user;
        } else {
            EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty()) << c.user;
            EXPECT_EQ(f.result(), QDialog::Accepted) << c.user;
            EXPECT_EQ(dm.M_UserName, QString::fromUtf8(c.user));
        }
    }
    // These values come from the last accepted case, so the ADMIN row has to stay last in the
    // table.
    EXPECT_TRUE(dm.M_UserAdmin);
    EXPECT_EQ(dm.M_HO_TEN, "Quản trị hệ thống");
}

// From the keyboard: Enter in the password box logs in, and Enter on a focused button presses it.
TEST_F(LoginTest, EnterLogsInOrPressesTheFocusedButton)
{
    const struct {
        const char* focus;
        int result;
    } cases[] = {
        {"txtMatKhau", QDialog::Accepted},
        {"btChapNhan", QDialog::Accepted},
        {"btHuyBo", QDialog::Rejected},
    };
    for (const auto& c : cases) {
        QzMessageLog::instance().clear();
        // dm outlives the dialogs. Without this the cancelled third case would still find KT1 from
        // the second.
        dm.M_UserName.clear();
        TLogonForm f(dm);
        f.show();
        f.activateWindow();
        // Keyboard focus needs an active window, and activation arrives asynchronously from the
        // window system.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.cbUserName->setCurrentText("KT1");
        f.txtMatKhau->setFocus();
        // The password is typed before the focus moves, so the cancel case has complete, valid
        // input and is rejected only because of the button.
        QTest::keyClicks(f.txtMatKhau, "abc");
        auto* target = f.findChild<QWidget*>(QString::fromLatin1(c.focus));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(f.result(), c.result) << c.focus;
        EXPECT_EQ(dm.M_UserName, c.result == QDialog::Accepted ? "KT1" : "") << c.focus;
        EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty()) << c.focus;
    }
}

TEST_F(LoginTest, ShippedAdministratorHasNoUsablePassword)
{
    // With NULL stored, a typed password gets the same message as a wrong one, so the dialog does
    // not reveal that none is set.
    dm.Cnn.execute("UPDATE USERS SET USERPASS = NULL WHERE USERNAME = 'ADMIN'");
    TLogonForm f(dm);
    f.cbUserName->setCurrentText("ADMIN");
    f.txtMatKhau->setText("anything");
    f.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Mật khẩu không đúng"});
    // An empty stored value must not match an empty password either.
    EXPECT_FALSE(CheckUserPassword("", ""));
}

TEST_F(LoginTest, MenuRights)
{
    TMainForm w(dm.M_LOAI_DV);
    // Ids are looked up by object name. The four rows inserted below cover the combinations of
    // ENABLED and BASERIGHT, and noRow deliberately gets none.
    const int open = w.itemId("htChonNam");     // 2: a row with ENABLED 1
    const int base = w.itemId("htThamSoHt");    // 4: ENABLED 0 but BASERIGHT 1
    const int closed = w.itemId("HtTaoNam");    // 3: ENABLED 0
    const int noRow = w.itemId("mnhtUSERMAN");  // 21: no row
    const int tag999 = w.itemId("HtKeThuc");    // 1: Tag 999, ENABLED 0
    dm.Cnn.execute("INSERT INTO UMENU (ID, USERNAME, ENABLED, BASERIGHT) VALUES (:A, 'KT1', 1, 0)",
                   {{"A", open}});
    dm.Cnn.execute("INSERT INTO UMENU (ID, USERNAME, ENABLED, BASERIGHT) VALUES (:A, 'KT1', 0, 1)",
                   {{"A", base}});
    dm.Cnn.execute("INSERT INTO UMENU (ID, USERNAME, ENABLED, BASERIGHT) VALUES (:A, 'KT1', 0, 0)",
                   {{"A", closed}});
    dm.Cnn.execute("INSERT INTO UMENU (ID, USERNAME, ENABLED, BASERIGHT) VALUES (:A, 'KT1', 0, 0)",
                   {{"A", tag999}});

    // The user is set directly, without the dialog. ApplyUserRights works from these values, so it
    // has to be called again after each change.
    dm.M_UserName = "KT1";
    dm.M_UserAdmin = false;
    w.ApplyUserRights();
    EXPECT_TRUE(w.isItemEnabled(open));
    EXPECT_TRUE(w.isItemEnabled(base));
    EXPECT_FALSE(w.isItemEnabled(closed));
    EXPECT_FALSE(w.isItemEnabled(noRow));  // rights default to deny
    // Same row values as the closed item, 0 and 0, yet enabled: Tag 999 outweighs the row.
    EXPECT_TRUE(w.isItemEnabled(tag999));

    // This test inserts no UMENU rows for ADMIN; the administrator flag alone opens all five
    // items, even the one without a row.
    dm.M_UserName = "ADMIN";
    dm.M_UserAdmin = true;
    w.ApplyUserRights();
    for (int id : {open, base, closed, noRow, tag999}) EXPECT_TRUE(w.isItemEnabled(id)) << id;

    // Starts from the state where all five were enabled, so the item turning off is the work of
    // this call.
    w.DisableMenuForLogout();
    EXPECT_FALSE(w.isItemEnabled(open));
    EXPECT_TRUE(w.isItemEnabled(tag999));
}

}  // namespace

namespace {

// On a server, a user's login needs the installation's user password: without one the logon says the
// setting is missing (not that the server refused the login) and the program keeps its connection.
TEST(LoginServerTest, AMissingUserPasswordIsNamedAsMissing)
{
    VUK_REQUIRE_SERVER();
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    qputenv("VUK_USER_PASSWORD", "");
    vuk::test::ProgramDir dir;
    // Written before dm opens the database; the check of localhost below confirms that the server
    // setting was taken up.
    dir.writeFile(
        "server.txt",
        ("SERVERIP:" + vuk::test::serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    TVukDMDFORM dm(dir.path() + "/");
    QzMessageLog::instance().clear();
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    ASSERT_FALSE(dm.localhost);
    dm.Cnn.execute("UPDATE USERS SET USERPASS = :P WHERE USERNAME = 'ADMIN'", {{"P", HashUserPassword("a")}});
    TLogonForm f(dm);
    f.show();
    f.cbUserName->setCurrentText("ADMIN");
    f.txtMatKhau->setFocus();
    QTest::keyClicks(f.txtMatKhau, "a");
    // Cleared again so that only messages caused by the Enter key are compared.
    QzMessageLog::instance().clear();
    QTest::keyClick(f.txtMatKhau, Qt::Key_Return);
    EXPECT_EQ(
        QzMessageLog::instance().messages(),
        QStringList{"Không đăng nhập được máy chủ cho người sử dụng ADMIN: chưa có mật khẩu đăng nhập của "
                    "người sử dụng trong cài đặt của chương trình (dòng USER_PASSWORD=... trong file "
                    "vuk.settings bên cạnh chương trình hoặc biến môi trường VUK_USER_PASSWORD)"});
    EXPECT_EQ(f.result(), 0);
    // The refused login must leave the connection open under the user it had before, so that
    // another attempt is possible.
    EXPECT_TRUE(dm.Cnn.isOpen());
    EXPECT_EQ(dm.Cnn.user(), "SYSDBA");
    // The environment belongs to the process, so the values would otherwise reach tests that run
    // later.
    qunsetenv("VUK_DBA_PASSWORD");
    qunsetenv("VUK_USER_PASSWORD");
}

}  // namespace
