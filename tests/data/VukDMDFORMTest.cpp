/*
 * Starts the data module on a fresh program folder and checks what a user would get: open
 * connections, default values, parameter reads and the wording of errors. A test first writes
 * server.txt, database rows or environment variables, since DataModuleCreate() reads them, and
 * then works through the module's connection Cnn. Messages go to QzMessageLog, one log for the
 * whole process, which is cleared just before the action whose messages are counted. Tests that
 * begin with VUK_REQUIRE_SERVER need a Firebird server, where logins outlive the folder and have
 * to be removed at the end.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <atomic>
#include <thread>
#include <vector>

#include "admin/CheckStruForm.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/ServerUsers.h"
#include "platform/fb/Transaction.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// Gives each test its own program folder and an empty message log. The module itself is built in
// the test, because most tests prepare the folder before the start.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override { QzMessageLog::instance().clear(); }
    QStringList messages() const { return QzMessageLog::instance().messages(); }
    ProgramDir dir;
};

// Opens the database through the test server as its administrator.
void openAsServerAdmin(fb::Connection& c, const QString& database)
{
    // Independent of the module under test, so rows and logins can be prepared before it starts
    // and looked at after it has ended.
    c.setHost(vuk::test::serverHost());
    c.setDatabase(database);
    c.setUser("SYSDBA");
    c.setPassword(vuk::test::serverDbaPassword());
    c.open();
}

// Writes SYSVAR rows of the working year straight into the database.
void putSysvar(TVukDMDFORM& dm, const QString& name, const QString& value)
{
    // Goes straight to the table and past dm.qSysvar, so a test that has already read through that
    // dataset closes it before it reads the new row. The year is part of the row because
    // parameters are kept per working year.
    dm.Cnn.execute(QStringLiteral("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, :NAME, :V)"),
                   {{"N", int(dm.M_Nam)}, {"NAME", name}, {"V", value}});
}

TEST_F(DataModuleTest, EmbeddedStartOnAFreshDataFolder)
{
    // The file is empty: that it exists is enough to make M_CAP1 true.
    dir.writeFile("CAP1.TXT", "");
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << messages().join("\n").toStdString();
    EXPECT_TRUE(dm.localhost);
    EXPECT_EQ(dm.serverip, "localhost");
    EXPECT_EQ(dm.serverpath, dir.path() + "/DATA/");
    EXPECT_TRUE(dm.Cnn.isOpen());
    EXPECT_TRUE(dm.CnnNam.isOpen());
    // Only the main and the year connection are opened by a start; bkcnn stays closed.
    EXPECT_FALSE(dm.bkcnn.isOpen());
    EXPECT_EQ(dm.M_Nam, QDate::currentDate().year());
    EXPECT_EQ(dm.M_LOAI_DV, 2);
    EXPECT_EQ(dm.sNHOM_NKP, "22");
    EXPECT_TRUE(dm.M_CAP1);
    // The global pointer is set to the module that was started.
    EXPECT_EQ(VukDMDFORM, &dm);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

TEST_F(DataModuleTest, BadServerFileOrMissingDatabaseEndsTheStart)
{
    {
        // The folder line is missing. The start must end here with one message and must not go on
        // with the embedded database.
        dir.writeFile("server.txt", "SERVERIP:127.0.0.1\n");
        TVukDMDFORM dm(dir.path() + "/");
        EXPECT_FALSE(dm.DataModuleCreate());
        EXPECT_EQ(messages(),
                  QStringList{"Thông tin về máy chủ sai, bạn phải lấy lại thông tin máy chủ từ SERVER"});
    }
    QzMessageLog::instance().clear();
    // Without this the incomplete server.txt would stop the start first, and the missing database
    // would never be noticed.
    QFile::remove(dir.file("server.txt"));
    QFile::remove(dir.mainDb());
    TVukDMDFORM dm(dir.path() + "/");
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_EQ(messages().size(), 1);
    // The text gives the full path of the file, so the user can see which folder was searched.
    EXPECT_TRUE(messages()[0].startsWith("Không mở được file cơ sở dữ liệu kế toán " + dir.mainDb() +
                                         ": file không có"))
        << messages()[0].toStdString();
}

TEST_F(DataModuleTest, AFailedServerConnectNamesWhatFailed)
{
    VUK_REQUIRE_SERVER();
    const QString host = vuk::test::serverHost();
    // Each case fails at a later point than a wrong address would: no server on the port, a wrong
    // password, no password, and last a good login with a folder that is not there. The last one
    // also shows that "/KHONGCO" gets its separator before VUK.FDB is added.
    const struct {
        QString ip, folder, password, text;
    } cases[] = {
        {"127.0.0.1/1", dir.path() + "/DATA", vuk::test::serverDbaPassword(),
         "Không kết nối được máy chủ 127.0.0.1/1: "},
        {host, dir.path() + "/DATA", "sai-mat-khau",
         "Máy chủ " + host +
             " từ chối đăng nhập SYSDBA: mật khẩu quản trị trong cài đặt của chương trình không "
             "khớp với máy chủ"},
        {host, dir.path() + "/DATA", "",
         "Máy chủ " + host +
             " từ chối đăng nhập SYSDBA: chưa có mật khẩu quản trị trong cài đặt của chương "
             "trình (dòng DBA_PASSWORD=... trong file vuk.settings"},
        {host, dir.path() + "/KHONGCO", vuk::test::serverDbaPassword(),
         "Trên máy chủ " + host + " không mở được cơ sở dữ liệu kế toán " + dir.path() + "/KHONGCO/VUK.FDB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Set before the module is built, and for the empty case too, so that the password of the
        // previous pass is not used again.
        qputenv("VUK_DBA_PASSWORD", c.password.toUtf8());
        dir.writeFile("server.txt", ("SERVERIP:" + c.ip + "\r\nSERVERPATH:" + c.folder + "\r\n").toUtf8());
        QzMessageLog::instance().clear();
        TVukDMDFORM dm(dir.path() + "/");
        EXPECT_FALSE(dm.DataModuleCreate());
        // One failure gives one message; a second one from a later stage of the start would
        // confuse the user.
        ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
        EXPECT_TRUE(messages()[0].startsWith(c.text)) << messages()[0].toStdString();
        // The password that was tried must not appear in a text shown on screen.
        EXPECT_FALSE(messages()[0].contains("sai-mat-khau"));
    }
    // The environment outlives this test, and a later one would otherwise start with the last
    // password.
    qunsetenv("VUK_DBA_PASSWORD");
}

TEST_F(DataModuleTest, WorkstationsStartingTogetherAllGetIn)
{
    VUK_REQUIRE_SERVER();
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    qputenv("VUK_USER_PASSWORD", "user-pw-for-test");
    dir.writeFile(
        "server.txt",
        ("SERVERIP:" + vuk::test::serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    fb::Connection admin;
    openAsServerAdmin(admin, dir.mainDb());
    fb::ServerUsers logins(admin);
    // The last eight digits of the clock in milliseconds, for example 12345678 out of
    // 1700012345678. They keep the names apart from logins an earlier run may have left on the
    // server.
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    QStringList made;
    constexpr int kStations = 3;
    int opened = 0;
    for (int round = 0; round < 20; ++round) {
        // Each round a new user, whose login every station finds missing at once.
        const QString user = QString("C%1R%2").arg(tag).arg(round);
        // Only the row in USERS is made here. The matching server login, "UD_" and the name, is
        // left for the stations to create.
        admin.execute("INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN) VALUES (:A, 'Cùng lúc', 0)",
                      {{"A", user}});
        made << "UD_" + user;
        // Atomic because all the stations write to them; ready also serves as the starting gate.
        std::atomic<int> ready{0}, ok{0};
        std::vector<std::thread> stations;
        for (int i = 0; i < kStations; ++i)
            stations.emplace_back([&] {
                TVukDMDFORM dm(dir.path() + "/");
                // Each station counts itself once its module is built and then waits for the
                // others, so that the calls of DataModuleCreate() overlap as closely as possible.
                ++ready;
                while (ready < kStations) std::this_thread::yield();
                if (dm.DataModuleCreate() && dm.Cnn.isOpen()) ++ok;
            });
        // The threads use ready and ok by reference, so they must have ended before ok is read and
        // before both go out of scope.
        for (auto& t : stations) t.join();
        opened += ok;
    }
    // 20 rounds of 3 stations make 60 starts; a single refused one fails the test.
    EXPECT_EQ(opened, 20 * kStations);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    // SYSUSER ends as the server's logins: every new one once.
    for (const QString& login : made) {
        EXPECT_TRUE(logins.exists(login)) << login.toStdString();
        // Exactly one row: a station that loses the race must neither leave the login out nor
        // enter it a second time.
        EXPECT_EQ(admin.selectOne("SELECT COUNT(*) FROM SYSUSER WHERE USERNAME = :U", {{"U", login}})
                      ->value(0)
                      .toInt64(),
                  1);
    }
    // The logins belong to the server and not to the temporary folder. The checks above use
    // EXPECT, which goes on after a failure, so this clean-up is still reached.
    for (const QString& login : made)
        if (logins.exists(login)) logins.remove(login);
    if (logins.exists("UD_ADMIN")) logins.remove("UD_ADMIN");
    qunsetenv("VUK_DBA_PASSWORD");
    qunsetenv("VUK_USER_PASSWORD");
}

TEST_F(DataModuleTest, DatabaseErrorsShowTheirTextOnce)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    // Puts the row in place that the first case below then tries to insert again.
    putSysvar(dm, "X_TEST", "1");
    QzMessageLog::instance().clear();

    const struct {
        const char* sql;
        QString text;
    } cases[] = {
        {"INSERT INTO SYSVAR (NAM, NAME) VALUES (%1, 'X_TEST')", "Mã đã có"},
        // a user group still used by the administrator
        {"DELETE FROM USERGROUPS WHERE MA_HIEU = 'QT'", "Không thể xóa được"},
        {"SELECT NO_SUCH_COLUMN FROM SYSVAR", "Lỗi:"},
    };
    for (const auto& c : cases) {
        QzMessageLog::instance().clear();
        // Only the first statement has a %1 for the year; arg() returns the others unchanged.
        EXPECT_THROW(dm.Cnn.execute(QString::fromLatin1(c.sql).arg(dm.M_Nam)), fb::Error) << c.sql;
        // The error is both shown and thrown. One message means that the text is not shown a
        // second time on the way.
        ASSERT_EQ(messages().size(), 1) << c.sql;
        EXPECT_TRUE(messages()[0].startsWith(c.text)) << messages()[0].toStdString();
    }
    // "Lỗi:" and the code on one line, the engine's text on the next.
    const QStringList lines = messages()[0].split('\r');
    // Looks at the message of the last case, because the log is cleared at the start of a pass and
    // not at its end. The unknown column therefore has to stay last in the table.
    ASSERT_EQ(lines.size(), 2) << messages()[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith("Lỗi:335544") && !lines[0].contains(' ')) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Dynamic SQL Error")) << lines[1].toStdString();
}

TEST_F(DataModuleTest, RefusalsTypingCanCauseSayWhatIsWrongFirst)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    putSysvar(dm, "X_TEST", "1");
    // The working year, used for the rows below and as the value of :N in the cases.
    const int y = dm.M_Nam;
    // UPDATE OR INSERT, so it does not matter whether the year already has account 1111.
    dm.Cnn.execute(
        "UPDATE OR INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU) VALUES (:N, '1111', 'Tiền mặt') MATCHING (NAM, "
        "MA_HIEU)",
        {{"N", y}});
    // The last case repeats year, month and account of this row under a different ID, so it meets
    // the unique index and not a clash of IDs.
    dm.Cnn.execute("INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (1, :N, 1, '1111', 5)", {{"N", y}});
    const struct {
        QString sql;
        QString sentence;
        long code;
        const char* engine;  // how the engine's own text begins
    } cases[] = {
        {"UPDATE DMDVSD SET LOAIDV = 9", "Số liệu vừa nhập không hợp lệ: giá trị này không được phép",
         335544558, "Operation violates CHECK constraint CK_DMDVSD_LOAIDV"},
        {"INSERT INTO SYSVAR (NAM, NAME) VALUES (:N, NULL)",
         "Số liệu vừa nhập không hợp lệ hoặc còn ô bắt buộc chưa nhập", 335544347, "validation error"},
        // a master that is not there: a code typed wrong, not "Không thể xóa được"
        {"INSERT INTO USERS (USERNAME, USERGROUP) VALUES ('X_TEST', 'KHONG_CO')",
         "Mã vừa nhập chưa có trong danh mục", 335544466, "violation of FOREIGN KEY constraint"},
        // a unique index, not a constraint, whose key has no text of its own
        {"INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (2, :N, 1, '1111', 7)",
         "Số liệu vừa nhập trùng với một dòng đã có", 335544349, "attempt to store duplicate value"},
    };
    for (const auto& c : cases) {
        QzMessageLog::instance().clear();
        // The year is passed only to statements that contain :N; the others get an empty parameter
        // list.
        EXPECT_THROW(dm.Cnn.execute(c.sql, c.sql.contains(":N") ? fb::Params{{"N", y}} : fb::Params{}),
                     fb::Error)
            << c.sql.toStdString();
        ASSERT_EQ(messages().size(), 1) << c.sql.toStdString();
        const QStringList lines = messages()[0].split('\r');
        // A message has three parts separated by carriage returns: the sentence for the user, the
        // code, and then the engine's own text, which may take more lines. ASSERT, because all
        // three are indexed below.
        ASSERT_GE(lines.size(), 3) << messages()[0].toStdString();
        EXPECT_EQ(lines[0], c.sentence) << messages()[0].toStdString();
        EXPECT_EQ(lines[1], "Lỗi:" + QString::number(c.code)) << messages()[0].toStdString();
        EXPECT_TRUE(lines[2].startsWith(c.engine)) << messages()[0].toStdString();
    }

    // A row another user holds: refused at once here, with what to do.
    fb::Connection other;
    // A second connection to the same file plays the other user.
    other.setDatabase(dm.Cnn.database());
    other.setUser("SYSDBA");
    other.open();
    fb::Transaction holder(other);
    holder.start();
    // Left uncommitted on purpose: the open transaction is what holds the row.
    other.execute("UPDATE SYSVAR SET VARVALUE = '2' WHERE NAM = :N AND NAME = 'X_TEST'", {{"N", y}}, &holder);
    fb::TransactionOptions noWait = dm.Cnn.transactionOptions();
    // With waiting on, the update below would stand still for holder, which only this same thread
    // can end.
    noWait.wait = false;
    fb::Transaction mine(dm.Cnn, noWait);
    mine.start();
    QzMessageLog::instance().clear();
    // The update runs in mine; outside of it the setting not to wait would have no effect.
    EXPECT_THROW(dm.Cnn.execute("UPDATE SYSVAR SET VARVALUE = '3' WHERE NAM = :N AND NAME = 'X_TEST'",
                                {{"N", y}}, &mine),
                 fb::Error);
    mine.rollback();
    holder.rollback();
    ASSERT_EQ(messages().size(), 1);
    const QStringList lines = messages()[0].split('\r');
    ASSERT_GE(lines.size(), 3) << messages()[0].toStdString();
    EXPECT_EQ(lines[0], "Số liệu này đang được người khác sửa, hãy thử lại sau");
    // Only the first seven digits are compared, so each code from 335544300 to 335544399 passes;
    // the exact one depends on how the engine reports the conflict.
    EXPECT_TRUE(lines[1].startsWith("Lỗi:3355443")) << lines[1].toStdString();
}

TEST_F(DataModuleTest, OurOwnExceptionsShowTheirOwnTextAlone)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        // the exception's own text, raised by a stored procedure
        {"EXECUTE PROCEDURE PBTKC2XOALE(2026, 13)", "Tháng không hợp lệ"},
        {"EXECUTE BLOCK AS DECLARE M BIGINT; BEGIN SELECT MAXSO_CT FROM GETMAXCT(2026, 'DMTK', NULL) INTO "
         ":M; END",
         "Tên bảng chứng từ không hợp lệ"},
        // a text made at the raise, from a procedure called by another block
        {"EXECUTE BLOCK AS BEGIN EXCEPTION E_KHOA_SO 'Đã khóa sổ đến ngày ' || '30/06/2026'; END",
         "Đã khóa sổ đến ngày 30/06/2026"},
        {"EXECUTE BLOCK AS BEGIN EXECUTE PROCEDURE PBTKC2XOALE(2026, 0); END", "Tháng không hợp lệ"},
    };
    // The months 13 and 0 lie just outside 1 to 12, once called directly and once from within a
    // block. In each case the user must see the same plain sentence, without "Lỗi:" and without a
    // code.
    for (const auto& c : cases) {
        QzMessageLog::instance().clear();
        // A try block instead of EXPECT_THROW, because the caught error is also passed to
        // connectionErrorText().
        try {
            dm.Cnn.execute(QString::fromUtf8(c.sql));
            // Reached only if the statement went through; without it a missing error would be
            // reported just by the message check below.
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const fb::Error& e) {
            EXPECT_EQ(connectionErrorText(e), QString::fromUtf8(c.text)) << e.message().toStdString();
        }
        // the connection's hook shows it once, with nothing of the engine's
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.text)}) << c.sql;
    }
}

TEST_F(DataModuleTest, SystemParameterReads)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    // This name and the next both begin with NHOM_X, which the prefix reads below depend on.
    putSysvar(dm, "NHOM_XX_LONG", "7");
    putSysvar(dm, "NHOM_XY", "8");
    putSysvar(dm, "TIEN", "1234.5678");
    putSysvar(dm, "TEN", "Trường Việt");

    QString s;
    // A name that is not there gives an empty text and no error.
    dm.GetSysvar("NHOM_CLK_MISSING", s);
    EXPECT_EQ(s, "");
    dm.GetSysvar("TEN", s);
    EXPECT_EQ(s, "Trường Việt");
    dm.GetSysvar("NHOM_X", s);  // the string form matches whole names only
    EXPECT_EQ(s, "");

    // Starts at a value that no parameter has, so the check shows that the call really wrote to i.
    int i = -1;
    dm.GetSysvar("NHOM_X", i);  // prefix: the first longer name in NAME order
    EXPECT_EQ(i, 7);
    // The prefix NHOM_XY fits only its own row, as NHOM_XX_LONG differs in the seventh character;
    // hence 8 and not 7.
    dm.GetSysvar("NHOM_XY", i);
    EXPECT_EQ(i, 8);
    dm.GetSysvar("KHONG_CO", i);
    EXPECT_EQ(i, 0);
    double d = -1;
    dm.GetSysvar("TIEN", d);
    EXPECT_DOUBLE_EQ(d, 1234.5678);

    // The type is given as text, and upper or lower case makes no difference to it.
    EXPECT_EQ(dm.GetSysvarX("TEN", "widestring").toString(), "Trường Việt");
    EXPECT_EQ(dm.GetSysvarX("NHOM_XY", "Integer").toInt(), 8);
    EXPECT_EQ(dm.GetSysvarX("KHONG_CO", "INTEGER").toInt(), 0);
    EXPECT_EQ(dm.GetSysvarX("KHONG_CO", "STRING").toString(), "");
    // The row exists, but BLOB is not a type the read knows; the result is an invalid QVariant.
    EXPECT_FALSE(dm.GetSysvarX("TEN", "BLOB").isValid());
}

// A number parameter is read as the program stores it or as a user types it; a text that is no
// such number is refused with its name, never read as 0. An empty one is 0 as a missing one is.
TEST_F(DataModuleTest, ANumberParameterThatIsNoNumberIsRefusedNeverZero)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    // read is the text of the returned value. A comma marks the decimals and dots group the
    // thousands, so 1.234,5 is 1234.5, while 1,234.5 fits neither form and is refused. CURRENCY
    // comes back with four decimals.
    struct Case {
        const char* stored;
        const char* type;
        const char* read;  // nullptr: refused
    } cases[] = {
        {"22", "INTEGER", "22"},
        {"2.340.000", "INTEGER", "2340000"},
        {"22,5", "INTEGER", nullptr},
        {"hai mươi", "INTEGER", nullptr},
        {"", "INTEGER", "0"},
        {"1234.5", "DOUBLE", "1234.5"},
        {"1.234,5", "DOUBLE", "1234.5"},
        {"1,234.5", "DOUBLE", nullptr},
        {"x", "EXTENDED", nullptr},
        {"12,5", "CURRENCY", "12.5000"},
        {"abc", "CURRENCY", nullptr},
        {" ", "DOUBLE", "0"},
    };
    // The index becomes part of the parameter's name, SO_0 to SO_11. The checks after the loop use
    // SO_1, SO_2, SO_6 and SO_7, so a new case belongs at the end of the table.
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.stored) + " as " + c.type);
        const QString name = QStringLiteral("SO_%1").arg(k);
        putSysvar(dm, name, QString::fromUtf8(c.stored));
        // The dataset may still hold the rows of the previous pass; once closed, it has to be read
        // again and then finds the new one.
        dm.qSysvar.close();
        try {
            const QVariant v = dm.GetSysvarX(name, QString::fromLatin1(c.type));
            // A null read means the value should have been refused, so reaching this line fails
            // the test before the comparison below.
            ASSERT_TRUE(c.read) << "read as " << v.toString().toStdString();
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.read));
        } catch (const std::invalid_argument& e) {
            EXPECT_FALSE(c.read) << e.what();
            // The message quotes the stored text without outer blanks and adds the parameter's
            // name, so the user knows which entry to correct.
            EXPECT_EQ(QString::fromUtf8(e.what()), "'" + QString::fromUtf8(c.stored).trimmed() +
                                                       "' không phải là giá trị hợp lệ của " + name);
        }
    }
    // the typed overloads read through the same parser
    int i = -1;
    // SO_10 and SO_11 match this prefix too, but SO_1 comes first in name order and is the one
    // read.
    dm.GetSysvar("SO_1", i);
    EXPECT_EQ(i, 2340000);
    EXPECT_THROW(dm.GetSysvar("SO_2", i), std::invalid_argument);
    double d = -1;
    dm.GetSysvar("SO_6", d);
    EXPECT_DOUBLE_EQ(d, 1234.5);
    EXPECT_THROW(dm.GetSysvar("SO_7", d), std::invalid_argument);
}

TEST_F(DataModuleTest, GeneratorsVoucherNumbersAndBalanceSides)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    // An empty generator name gives 0 instead of a database error.
    EXPECT_EQ(dm.GetAutoInc(""), 0);
    // The starting value is not known, so only the step of 1 between two calls is checked.
    const qint64 a = dm.GetAutoInc("G_ID");
    EXPECT_EQ(dm.GetAutoInc("G_ID"), a + 1);
    // With no voucher stored yet the highest number is 0, for a given type as well as for an empty
    // one.
    EXPECT_EQ(dm.GetMaxSoCt("CTKT_H", "PT"), 0);
    EXPECT_EQ(dm.GetMaxSoCt("CTKT_H", ""), 0);
    // An empty account code and an unknown one both give an empty side, not an error.
    EXPECT_EQ(dm.GetDangDu(""), "");
    EXPECT_EQ(dm.GetDangDu("999999"), "");
    dm.Cnn.execute("INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, TK_DU_NCL) VALUES (:N, '111', 'Tiền mặt', 'N')",
                   {{"N", int(dm.M_Nam)}});
    // The blanks around the code are removed before the lookup, so " 111 " finds account 111.
    EXPECT_EQ(dm.GetDangDu(" 111 "), "N");
}

TEST_F(DataModuleTest, CommitTransAppliesPendingCachedRows)
{
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    dm.qSysvar.open();
    dm.qSysvar.append();
    dm.qSysvar.field("NAME").setString("MOI");
    dm.qSysvar.field("VARVALUE").setString("1");
    // post() leaves the new row waiting in the dataset's cache; it starts no transaction, as the
    // check below shows.
    dm.qSysvar.post();
    ASSERT_FALSE(dm.Trans.inTransaction());
    // Called with no transaction running: it has to write the waiting row and must not leave a
    // transaction open behind it.
    dm.CommitTrans();
    EXPECT_FALSE(dm.Trans.inTransaction());
    EXPECT_EQ(dm.GetSysvarString("MOI"), "1");
}

TEST_F(DataModuleTest, DatabaseWithoutPgrantGetsTheStructureCheckOncePerRun)
{
    {
        fb::Connection c;
        c.setDatabase(dir.mainDb());
        c.setUser("SYSDBA");
        c.open();
        // Without PGRANT the database looks like one from an older program, which is what makes
        // the start ask for the structure check.
        c.execute("DROP PROCEDURE PGRANT");
    }
    TVukDMDFORM dm(dir.path() + "/");
    int checks = 0;
    // Takes the place of the window the program would show and does the same work without a user.
    // It is set before the start because DataModuleCreate() is what calls it.
    dm.runStructureCheck = [&] {
        ++checks;
        StructureCheckTarget t;
        t.folder = dm.serverpath;
        t.standard = dir.chuanDb();
        // The check works on the module's own connection, so the procedures it adds are there for
        // the rest of the start.
        t.main = &dm.Cnn;
        TCheckStruForm f(t);
        f.Checknew = true;
        EXPECT_TRUE(f.DoCheck()) << f.logText().toStdString();
    };
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(dm.Cnn.objectExists("PGRANT"));
    // The check's closing notice is the only message; the missing procedure itself is not reported
    // as an error.
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});

    // Opening the connection again in the same run must not bring the check back.
    dm.Cnn.close();
    dm.Cnn.open();
    EXPECT_EQ(checks, 1);
}

TEST_F(DataModuleTest, ServerModeConnectsOverTcpAndCreatesMissingLogins)
{
    VUK_REQUIRE_SERVER();
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    qputenv("VUK_USER_PASSWORD", "user-pw-for-test");
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    // Two users listed in USERS: fresh has no server login yet, existing already has one with a
    // different password.
    const QString fresh = "T" + tag, existing = "E" + tag;

    // A login that exists already must be left as it is.
    fb::Connection admin;
    openAsServerAdmin(admin, dir.mainDb());
    fb::ServerUsers logins(admin);
    logins.add("UD_" + existing, "other-password");
    admin.execute("INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN) VALUES (:A, 'Mới', 0)", {{"A", fresh}});
    admin.execute("INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN) VALUES (:A, 'Có sẵn', 0)",
                  {{"A", existing}});
    // A name with a blank cannot become a login. It must cost one message and must not stop the
    // start for the others.
    admin.execute("INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN) VALUES ('BAD NAME', 'x', 0)");

    dir.writeFile(
        "server.txt",
        ("SERVERIP:" + vuk::test::serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    {
        TVukDMDFORM dm(dir.path() + "/");
        ASSERT_TRUE(dm.DataModuleCreate()) << messages().join("\n").toStdString();
        EXPECT_FALSE(dm.localhost);
        auto row = dm.Cnn.selectOne(
            "SELECT MON$REMOTE_PROTOCOL AS P FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
            "CURRENT_CONNECTION");
        ASSERT_TRUE(row);
        // Only the beginning is compared, because Firebird reports TCPv4 or TCPv6 depending on the
        // address used.
        EXPECT_TRUE(row->value("P").toString().startsWith("TCP"));
    }
    EXPECT_TRUE(logins.exists("UD_" + fresh));
    // The administrator's login is created as well, although this test added no row for it.
    EXPECT_TRUE(logins.exists("UD_ADMIN"));
    EXPECT_EQ(messages().size(), 1);  // the name with a blank is refused, nothing is built from it

    // The new login can connect through the role that PGRANT and PCHECKUSERS set up.
    fb::Connection user;
    user.setHost(vuk::test::serverHost());
    user.setDatabase(dir.mainDb());
    user.setUser("UD_" + fresh);
    // The same text as VUK_USER_PASSWORD above, so a successful open also proves that the new
    // login was given that password.
    user.setPassword("user-pw-for-test");
    // Has to be set before open(), since the role is chosen when the connection is made.
    user.setRole("VUK_USER");
    user.open();
    EXPECT_TRUE(user.selectOne("SELECT COUNT(*) AS N FROM USERS"));
    user.close();

    // Both logins were made on the server, one by the start and one by this test, and would stay
    // there after the folder is gone.
    for (const QString& n : {fresh, existing}) logins.remove("UD_" + n);
    if (logins.exists("UD_ADMIN")) logins.remove("UD_ADMIN");
    qunsetenv("VUK_DBA_PASSWORD");
    qunsetenv("VUK_USER_PASSWORD");
}

}  // namespace
