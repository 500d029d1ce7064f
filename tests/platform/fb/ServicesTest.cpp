/*
 * Exercises backup, restore, login and user management, first on the embedded engine and then over
 * TCP on a test server. Both backup tests share one helper that fills a table, backs it up,
 * restores it and returns the restored rows as text, so one expected list serves both. The server
 * tests create their database in a local temporary folder through the server, so the server must
 * see the same file system and be able to write there.
 */
#include <QFile>
#include <QUuid>

#include "FbTestDb.h"
#include "platform/fb/ServerUsers.h"
#include "platform/fb/Services.h"
#include "support/TestEnv.h"

using namespace fb;
using fbtest::FbTest;

namespace {

// Fills a small table, backs the database up and restores it to a new file; returns the restored rows.
std::vector<QString> backupAndRestore(Connection& db, const QString& host, const QString& password,
                                      const QString& folder, std::vector<QString>& log)
{
    // An empty host means the embedded engine. AMT is built from unscaled digits: for i = 2,
    // 200002 at scale 2 is 2000.02, which shows whether the cents survive the round trip.
    db.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), AMT NUMERIC(18,2))");
    for (int i = 1; i <= 3; ++i)
        db.execute("INSERT INTO T VALUES (:I, :N, :A)",
                   {{"I", i}, {"N", QString::fromUtf8("Dòng %1").arg(i)}, {"A", Decimal(i * 100001, 2)}});
    const QString source = db.database();  // still open: the program backs up the database it works on
    Services svc(host, "SYSDBA", password);
    const QString fbk = folder + "/B.FBK", target = folder + "/R.FDB";
    const auto progress = [&](const QString& line) { log.push_back(line); };
    svc.backup(source, fbk, progress);
    EXPECT_TRUE(QFile::exists(fbk));
    svc.restore(fbk, target, false, progress);

    // A connection of its own reads the restored file, so the rows cannot come from the source
    // database that db still holds open.
    Connection r;
    r.setHost(host);
    r.setUser("SYSDBA");
    r.setPassword(password);
    r.setDatabase(target);
    r.open();
    std::vector<QString> rows;
    Statement st(r, "SELECT ID, NAME, AMT FROM T ORDER BY ID");
    st.execute();
    while (st.fetch())
        rows.push_back(st.value(0).toString() + u'|' + st.value(1).toString() + u'|' +
                       st.value(2).toString());
    // Restoring over an existing file needs replace.
    r.close();
    // The first restore created target, so the same call must now fail. The connection r is closed
    // before this, so it does not hold the file when the last restore replaces it.
    EXPECT_THROW(svc.restore(fbk, target, false), Error);
    svc.restore(fbk, target, true);
    return rows;
}

const std::vector<QString> kRows = {QString::fromUtf8("1|Dòng 1|1000.01"),
                                    QString::fromUtf8("2|Dòng 2|2000.02"),
                                    QString::fromUtf8("3|Dòng 3|3000.03")};

// Same role as FbTest, but the database is created and opened through the test server.
class FbServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        ASSERT_TRUE(dir.isValid());
        db.setHost(vuk::test::serverHost());
        db.setUser("SYSDBA");
        db.setPassword(vuk::test::serverDbaPassword());
        // Set before createDatabase, so that a failure to create the database is recorded too.
        db.setOnError([this](const Error& e) { errors.push_back(e); });
        db.createDatabase(dir.path() + "/S.FDB");
    }
    // Declared before db: members are destroyed in reverse order, so the connection goes before
    // the folder is removed.
    QTemporaryDir dir;
    Connection db;
    std::vector<Error> errors;
};

}  // namespace

TEST_F(FbTest, BackupAndRestoreEmbedded)
{
    std::vector<QString> log;
    EXPECT_EQ(backupAndRestore(db, QString(), QString(), dir.path(), log), kRows);
    EXPECT_GT(log.size(), 5u);  // gbak's verbose lines
    Services svc(QString(), "SYSDBA", QString());
    try {
        // The failure must carry an engine code and name the database that could not be backed up.
        svc.backup(path("NO_SUCH.FDB"), path("X.FBK"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.iscCode(), 0);
        EXPECT_TRUE(e.message().contains("NO_SUCH.FDB")) << e.what();
    }
}

TEST_F(FbServerTest, ConnectsOverTcp)
{
    EXPECT_FALSE(db.isEmbedded());
    EXPECT_EQ(db.connectString(), vuk::test::serverHost() + ":" + dir.path() + "/S.FDB");
    // Asks the server how it sees this very attachment, which proves the protocol independently of
    // what the Connection object reports about itself.
    const auto row = db.selectOne(
        "SELECT MON$REMOTE_PROTOCOL, CURRENT_USER FROM MON$ATTACHMENTS "
        "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->value(0).toString().startsWith("TCP")) << row->value(0).toString().toStdString();
    EXPECT_EQ(row->value(1).toString(), "SYSDBA");

    // Host, database and user are the ones that worked above, so only the password can cause the
    // refusal.
    Connection bad;
    bad.setHost(vuk::test::serverHost());
    bad.setDatabase(db.database());
    bad.setUser("SYSDBA");
    bad.setPassword("wrong-password");
    try {
        bad.open();
        FAIL() << "wrong password accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.iscCode(), 335544472);  // isc_login
    }
}

TEST_F(FbServerTest, BackupAndRestoreOnServer)
{
    std::vector<QString> log;
    EXPECT_EQ(backupAndRestore(db, vuk::test::serverHost(), vuk::test::serverDbaPassword(), dir.path(), log),
              kRows);
    EXPECT_GT(log.size(), 5u);
}

TEST_F(FbServerTest, ManagesUsers)
{
    ServerUsers users(db);
    // A random suffix of 8 hex digits keeps runs on a shared server apart. It is upper case
    // already, so it compares equal to the stored name.
    const QString name = "VUK_T_" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    // Quotes, a semicolon, a comment mark and a non-ASCII letter would break or alter a statement
    // that took the password in unescaped.
    const QString pw1 = QStringLiteral("a'b\"c; --"), pw2 = QStringLiteral("Mật'khẩu2");
    // Goes through list(), so it checks the result separately from exists().
    const auto has = [&] {
        for (const ServerUser& u : users.list())
            if (u.name == name) return true;
        return false;
    };
    users.add(name.toLower(), pw1);  // names are stored upper case
    EXPECT_TRUE(has());
    EXPECT_TRUE(users.exists(name));
    users.changePassword(name, pw2);

    // The new password works as written, quotes and all; the old one no longer does.
    const auto login = [&](const QString& pw) {
        // Each call makes a new connection, so the password is checked afresh; a refused login
        // leaves the lambda as an Error.
        Connection c;
        c.setHost(vuk::test::serverHost());
        c.setDatabase(db.database());
        c.setUser(name);
        c.setPassword(pw);
        c.open();
        return c.selectOne("SELECT CURRENT_USER FROM RDB$DATABASE")->value(0).toString();
    };
    EXPECT_EQ(login(pw2), name);
    EXPECT_THROW(login(pw1), Error);

    users.remove(name);
    EXPECT_FALSE(has());
    errors.clear();
    // None of these is a plain user name. Four names, each tried with add and remove, give 8
    // errors, and the empty password below gives the ninth.
    for (const char* bad : {"X; DROP USER SYSDBA", "A B", "", "'Q'"}) {
        EXPECT_THROW(users.add(bad, "pw"), Error) << bad;
        EXPECT_THROW(users.remove(bad), Error) << bad;
    }
    EXPECT_THROW(users.add("VUK_T_EMPTY", ""), Error);
    EXPECT_EQ(errors.size(), 9u);
    try {
        // The account was removed above, so this must fail, and the error text must not give away
        // a password.
        users.remove(name);  // already gone
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_FALSE(e.context().contains("PASSWORD"));
        EXPECT_FALSE(e.message().contains(pw2));
    }
}
