/*
 * Runs the Firebird connection layer against real databases and checks what callers rely on:
 * commits and rollbacks, error reporting, lock waits, generators, client notices and stopping.
 * Most tests use the fixture's connection db and its errors list, which collects what reaches the
 * error hook and is cleared before a new count. Where it matters whether data was really
 * committed, a second connection or a later query looks from outside the transaction. The stop
 * test works in a child process, because a stop request holds for the whole process.
 */
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <thread>

#include "FbTestDb.h"
#include "platform/fb/Stop.h"
#include "platform/fb/TransactionScope.h"
#include "support/ChildProcess.h"

using namespace fb;
using fbtest::FbTest;

namespace {

// Adds a master table M and a detail table D, with one row in each that refers to the other's key
// 1. M can reject a duplicate in three ways: by primary key, by unique constraint on CODE and by a
// plain unique index on TAG, which is created apart because the server reports it with another
// code.
class FbErrorsTest : public FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        run({"CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10) UNIQUE, TAG VARCHAR(10))",
             "CREATE UNIQUE INDEX M_TAG ON M (TAG)",
             "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER REFERENCES M (ID))",
             "INSERT INTO M VALUES (1, 'A', 'x')", "INSERT INTO D VALUES (1, 1)"});
    }
};

}  // namespace

TEST_F(FbTest, SmokeSelect)
{
    run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), AMT NUMERIC(18,2))"});
    // The parameter "name" is given in lower case and still fills :NAME. The amount goes in as
    // text and must come back as an exact decimal: 1234 with scale 2 is 12.34.
    db.execute("INSERT INTO T VALUES (:ID, :NAME, :AMT)",
               {{"ID", 1}, {"name", "Tiền mặt"}, {"AMT", "12.34"}});
    Statement st(db, "SELECT * FROM T");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value("NAME").toString(), QString::fromUtf8("Tiền mặt"));
    EXPECT_EQ(st.value("AMT").toDecimal(), Decimal(1234, 2));
    EXPECT_EQ(st.columns()[2].type, FieldType::Decimal);
    // A second fetch returning false shows that the table held exactly one row.
    EXPECT_FALSE(st.fetch());
    EXPECT_TRUE(errors.empty());
}

// Each constraint violation reaches the hook once, with its code, SQLCODE and text, and still reaches
// the caller.
TEST_F(FbErrorsTest, ConstraintViolationsPassTheHookOnce)
{
    // One failing statement with the Firebird code, the SQLCODE and a part of the message expected
    // for it.
    struct Case {
        const char* sql;
        long isc;
        int sqlCode;
        const char* text;
    } cases[] = {
        {"INSERT INTO D VALUES (2, 99)", 335544466, -530, "FOREIGN KEY"},  // no such master
        {"DELETE FROM M WHERE ID = 1", 335544466, -530, "FOREIGN KEY"},    // master still used
        {"INSERT INTO M (ID, CODE) VALUES (1, 'B')", 335544665, -803, "PRIMARY or UNIQUE KEY"},
        {"INSERT INTO M (ID, CODE) VALUES (2, 'A')", 335544665, -803, "PRIMARY or UNIQUE KEY"},
        // A unique index that is no constraint reports the older "duplicate value" code.
        {"INSERT INTO M (ID, TAG) VALUES (3, 'x')", 335544349, -803, "duplicate value"},
        // Dropping a primary key a foreign key depends on.
        {"ALTER TABLE M DROP CONSTRAINT M_PK_PLACEHOLDER", 335544530, -607, "PRIMARY KEY"},
    };
    // The key was declared without a name, so the server made one up and it has to be looked up.
    // TRIM removes the blanks that pad names in the system tables.
    const QString pk = one("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                           "WHERE RDB$RELATION_NAME = 'M' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
                           .toString();
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 below counts the reports of this statement
        // alone.
        errors.clear();
        // Changes only the ALTER TABLE case; the other statements do not contain the placeholder.
        QString sql = QString::fromUtf8(c.sql).replace("M_PK_PLACEHOLDER", pk);
        try {
            db.execute(sql);
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const Error& e) {
            std::string codes;
            // Lists all the codes of the error for the failure message, which helps when the
            // server puts a different one first.
            for (long x : e.codes()) codes += std::to_string(x) + " ";
            EXPECT_EQ(e.iscCode(), c.isc) << c.sql << "\n" << e.what() << "\n" << codes;
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.text))) << e.what();
            // Fatal, because the next lines read errors[0].
            ASSERT_EQ(errors.size(), 1u) << c.sql;
            EXPECT_EQ(errors[0].iscCode(), c.isc);
            EXPECT_EQ(errors[0].message(), e.message());
            // A layer above passing the same error on does not report it again.
            db.reportError(e);
            EXPECT_EQ(errors.size(), 1u);
        }
    }
    // The autocommitted failures left nothing behind.
    EXPECT_EQ(one("SELECT COUNT(*) FROM M").toInt64(), 1);
    EXPECT_FALSE(db.inTransaction());
}

// Covers errors that do not come from a constraint. An Error made by our own code has Firebird
// code 0 and goes through the same hook, and reporting the same object twice counts once. A server
// error has to show its specific code rather than the general one in front of it, and a wrong
// parameter name is reported like the rest.
TEST_F(FbErrorsTest, ReportErrorOfOtherLayersAndOurOwnErrors)
{
    Error own(QStringLiteral("từ tầng dữ liệu"));
    db.reportError(own);
    db.reportError(own);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].iscCode(), 0);

    errors.clear();
    EXPECT_THROW(db.execute("SELECT * FROM NO_SUCH_TABLE"), Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].iscCode(), 335544580);  // isc_dsql_relation_err, behind "Dynamic SQL Error"
    EXPECT_EQ(errors[0].sqlCode(), -204);
    EXPECT_TRUE(errors[0].message().contains("NO_SUCH_TABLE"));

    errors.clear();
    Statement st(db, "SELECT * FROM M WHERE ID = :ID");
    // The parameter is not in the SQL text, so setParam itself throws; the statement is not
    // executed.
    EXPECT_THROW(st.setParam("NOPE", 1), Error);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FbTest, AutocommitAndRetaining)
{
    run({"CREATE TABLE T (ID INTEGER)"});
    Connection other;
    other.setUser("SYSDBA");
    other.setDatabase(db.database());
    other.open();
    // Counts through the second connection, which has no transaction started by the test, so it
    // sees just what db has committed by then.
    const auto count = [&] { return other.selectOne("SELECT COUNT(*) FROM T")->value(0).toInt64(); };

    db.execute("INSERT INTO T VALUES (1)");  // no transaction: committed at once
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 1);

    db.startTransaction();
    db.execute("INSERT INTO T VALUES (2)");
    // Still 1: the second row is in an open transaction and invisible to the other connection.
    EXPECT_EQ(count(), 1);
    // Commits row 2 but leaves the transaction open, so row 3 goes into the same one and the
    // rollback takes back row 3 alone. The count therefore stays at 2.
    db.commitRetaining();
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(count(), 2);
    db.execute("INSERT INTO T VALUES (3)");
    db.rollback();
    EXPECT_EQ(count(), 2);

    // An independent transaction does not see or touch the default one.
    Transaction tr(db);
    tr.start();
    db.startTransaction();
    // Runs in tr although the default transaction is open as well. The rollback of the default one
    // must not touch the row, which tr then commits: rows 1, 2 and 4 make 3.
    db.execute("INSERT INTO T VALUES (4)", {}, &tr);
    db.rollback();
    tr.commit();
    EXPECT_EQ(count(), 3);
}

TEST_F(FbTest, TransactionScope)
{
    run({"CREATE TABLE T (ID INTEGER)"});
    try {
        // The exception leaves the block before commit() is called, so the scope's destructor has
        // to roll back the transaction that the scope started. The count of 0 below shows that it
        // did.
        TransactionScope scope(db);
        EXPECT_TRUE(scope.startedHere());
        db.execute("INSERT INTO T VALUES (1)");
        throw std::runtime_error("thất bại");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(one("SELECT COUNT(*) FROM T").toInt64(), 0);
    {
        TransactionScope scope(db);
        db.execute("INSERT INTO T VALUES (1)");
        scope.commit();
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM T").toInt64(), 1);
    // Inside an outer transaction the scope neither commits nor rolls back.
    db.startTransaction();
    {
        // The scope joins the transaction already open, so it ends without commit() and still must
        // not undo row 2. The outer commit then brings the count to 2.
        TransactionScope inner(db);
        EXPECT_FALSE(inner.startedHere());
        db.execute("INSERT INTO T VALUES (2)");
    }
    EXPECT_TRUE(db.inTransaction());
    db.commit();
    EXPECT_EQ(one("SELECT COUNT(*) FROM T").toInt64(), 2);
}

TEST_F(FbTest, LockConflictWaitsAtMostTheTimeout)
{
    run({"CREATE TABLE T (ID INTEGER, V INTEGER)", "INSERT INTO T VALUES (1, 0)"});
    Connection other;
    other.setUser("SYSDBA");
    other.setDatabase(db.database());
    TransactionOptions fast;
    // A short wait for locks, set before the connection starts its transaction. Without a limit
    // the second update could wait as long as db holds the row.
    fast.lockTimeout = 1;
    other.setTransactionOptions(fast);
    other.open();
    db.startTransaction();
    // Locks the row. This transaction is not ended while the other connection tries, so that
    // update cannot succeed and has to run into the timeout.
    db.execute("UPDATE T SET V = 1 WHERE ID = 1");
    other.startTransaction();
    QElapsedTimer t;
    t.start();
    try {
        other.execute("UPDATE T SET V = 2 WHERE ID = 1");
        ADD_FAILURE() << "no lock conflict";
    } catch (const Error& e) {
        // A record lock that outlasts the timeout is reported as an update conflict.
        EXPECT_EQ(e.iscCode(), 335544336) << e.what();  // isc_deadlock
        EXPECT_TRUE(e.hasCode(335544451)) << e.what();  // isc_update_conflict
    }
    EXPECT_LT(t.elapsed(), 5000);  // gave up after the timeout instead of hanging
}

TEST_F(FbTest, GeneratorsAndObjects)
{
    run({"CREATE SEQUENCE G_ID", "CREATE TABLE T (ID INTEGER)", "CREATE VIEW V AS SELECT * FROM T",
         "CREATE PROCEDURE P AS BEGIN END"});
    EXPECT_EQ(db.nextValue("G_ID"), 1);
    // The name ignores case, and the second argument is the step: 1 + 10 gives 11.
    EXPECT_EQ(db.nextValue("g_id", 10), 11);
    // Each generator and step is prepared once; DDL drops the kept statement, so a sequence made
    // anew is drawn from, not the old one.
    const long long prepared = db.prepareCount();
    EXPECT_EQ(db.nextValue("G_ID"), 12);
    EXPECT_EQ(db.nextValue("G_ID", 10), 22);
    // Steps 1 and 10 were both used above, so these two calls need no new prepare, even though
    // step 10 was first asked for in lower case.
    EXPECT_EQ(db.prepareCount(), prepared);
    db.execute("DROP SEQUENCE G_ID");
    db.execute("CREATE SEQUENCE G_ID START WITH 100");
    // START WITH 100 plus the step of 1 gives 101. The old sequence would have gone on from 22 to
    // 23.
    EXPECT_EQ(db.nextValue("G_ID"), 101);
    db.startTransaction();
    // Draws inside the given transaction. The rollback does not hand 102 back, so the next number
    // is 103.
    EXPECT_EQ(db.nextValue("G_ID", 1, &db.defaultTransaction()), 102);
    db.rollback();  // generators are outside transactions
    EXPECT_EQ(db.nextValue("G_ID"), 103);
    for (const char* name : {"G_ID", "t", "V", "P"}) EXPECT_TRUE(db.objectExists(name)) << name;
    EXPECT_FALSE(db.objectExists("NOPE"));
    // The quotes have to be taken as part of the name. Pasted into the query text, the OR part
    // would be true for any row and the answer would be yes.
    EXPECT_FALSE(db.objectExists("T' OR ''='"));
    errors.clear();
    for (const char* bad : {"G_ID; DROP TABLE T", "G_ID)", "", "1G"}) {
        EXPECT_THROW(db.nextValue(bad), Error) << bad;
        EXPECT_THROW(db.executeProcedure(bad), Error) << bad;
    }
    // Four bad names with two calls each make eight errors, each reported once. That T still
    // exists shows that the DROP in the first name did not run.
    EXPECT_EQ(errors.size(), 8u);
    EXPECT_TRUE(db.objectExists("T"));
}

TEST_F(FbTest, HooksClientsAndReconnect)
{
    // Counts the notices and records whether the connection was still open when the last one came,
    // since a client may need the attachment to finish its work.
    struct Client : ConnectionClient {
        int closed = 0;
        bool wasOpen = false;
        void connectionClosing(Connection& c) override
        {
            ++closed;
            wasOpen = c.isOpen();
        }
    } client;
    db.addClient(&client);
    db.addClient(&client);
    // Adding the same client twice registers it once, so a close gives it a single notice.
    EXPECT_EQ(db.clients().size(), 1u);
    db.close();
    EXPECT_EQ(client.closed, 1);
    EXPECT_TRUE(client.wasOpen);  // told before the attachment goes

    int before = 0, after = 0;
    db.setBeforeConnect([&](Connection&) { ++before; });
    // The hook runs a query to show that the connection is already usable inside it. On its second
    // call it throws, which has to make that open fail.
    db.setAfterConnect([&](Connection& c) {
        ++after;
        c.execute("SELECT 1 FROM RDB$DATABASE");
        if (after == 2) throw std::runtime_error("từ chối");
    });
    db.open();
    EXPECT_TRUE(db.isOpen());
    // The reconnect closes the old attachment, giving notice 2, and opens a new one; the hook then
    // throws and the fresh attachment is closed again, giving notice 3. The hook's own exception
    // type reaches the caller.
    EXPECT_THROW(db.reconnect("SYSDBA", "x"), std::runtime_error);
    EXPECT_FALSE(db.isOpen());  // afterConnect failed the open
    EXPECT_EQ(before, 2);
    EXPECT_EQ(client.closed, 3);
    // The connection was given a pointer to a local variable and belongs to the fixture, which
    // outlives this function, so the client has to be taken off before the test returns.
    db.removeClient(&client);
    // This is the third call of the hook, which throws only on the second, so the open succeeds.
    db.open();
    EXPECT_EQ(db.user(), "SYSDBA");

    // Closing rolls back pending work and leaves statements unprepared instead of dangling.
    db.startTransaction();
    Statement st(db, "SELECT 1 FROM RDB$DATABASE");
    db.close();
    EXPECT_FALSE(st.isPrepared());
    EXPECT_FALSE(db.inTransaction());
    errors.clear();
    // Preparing on a closed connection throws and is reported once, like an error from the server.
    EXPECT_THROW(st.prepare("SELECT 1 FROM RDB$DATABASE"), Error);
    EXPECT_EQ(errors.size(), 1u);
}

// Uses a connection of its own with the hook set before open(), because the failure happens inside
// open(). The nonzero code shows that a database error is reported, not one made up by our own
// code, which would have code 0.
TEST_F(FbTest, OpenFailureIsReported)
{
    Connection c;
    std::vector<Error> seen;
    c.setOnError([&](const Error& e) { seen.push_back(e); });
    c.setUser("SYSDBA");
    c.setDatabase(path("MISSING.FDB"));
    EXPECT_THROW(c.open(), Error);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].iscCode(), 0);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(FbTest, UserExceptionKeepsVietnameseText)
{
    // P_CHECK raises the exception with its stored text, P_CHECK2 replaces that text with one put
    // together at run time. With N = -5 the second gives -N = 5, hence "Thiếu 5". Both must arrive
    // with their accents intact.
    run({"CREATE EXCEPTION E_SO_DU 'Số dư tài khoản không đủ'",
         "CREATE PROCEDURE P_CHECK (N INTEGER) AS BEGIN IF (N < 0) THEN EXCEPTION E_SO_DU; END",
         "CREATE PROCEDURE P_CHECK2 (N INTEGER) AS BEGIN IF (N < 0) THEN EXCEPTION E_SO_DU 'Thiếu ' || -N; "
         "END"});
    struct Case {
        const char* proc;
        const char* text;
    } cases[] = {{"P_CHECK", "Số dư tài khoản không đủ"}, {"P_CHECK2", "Thiếu 5"}};
    for (const auto& c : cases) {
        errors.clear();
        try {
            db.executeProcedure(c.proc, {{"N", -5}});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.iscCode(), 335544517);  // isc_except
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.text))) << e.what();
        }
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(FbTest, ObjectsOutlivingTheirConnectionAreInert)
{
    // Held by pointer so that it can be destroyed before st and tr; as plain locals they would go
    // first, in reverse order of declaration.
    auto c = std::make_unique<Connection>();
    c->setUser("SYSDBA");
    c->setDatabase(db.database());
    c->open();
    Statement st(*c, "SELECT 1 FROM RDB$DATABASE");
    Transaction tr(*c);
    tr.start();
    // The statement is prepared and the transaction open at this moment. Both objects have to let
    // go of the connection here, since they are still used below and their destructors run after
    // it is gone.
    c.reset();
    EXPECT_FALSE(st.isPrepared());
    EXPECT_FALSE(tr.inTransaction());
    EXPECT_THROW(st.execute(), Error);
    EXPECT_THROW(tr.start(), Error);
}

// A stop request from another thread (the termination signal's watcher) ends the statement running
// on the connection at once, and nothing commits after it: the database stays as it was. Run in a
// child process, since the request holds for the whole process; the database is shared through the
// environment.
TEST(FbStop, AStopRequestCancelsTheRunningStatementAndCommitsNothing)
{
    QTemporaryDir shared;
    // With the variable set, the path comes from it and the database is not created again. A child
    // that runs this test from the top thus opens the parent's database instead of making its own.
    const QByteArray known = qgetenv("VUK_TEST_STOP_DB");
    const QString file = known.isEmpty() ? shared.filePath("S.FDB") : QString::fromUtf8(known);
    if (known.isEmpty()) {
        Connection c;
        c.setUser("SYSDBA");
        c.createDatabase(file);
        c.execute("CREATE TABLE T (N INTEGER)");
        // The one committed row. It is the only one that may be left at the end.
        c.execute("INSERT INTO T VALUES (-1)");
        c.close();
        // Must be set before the child starts, since a process takes its environment from its
        // parent at that moment.
        qputenv("VUK_TEST_STOP_DB", file.toUtf8());
    }
    const auto result = vuk::test::runInChild([&]() -> QString {
        Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(file);
        c.open();
        c.startTransaction();
        // An uncommitted row from before the stop: if the later commit went through, the final
        // count would show it.
        c.execute("INSERT INTO T VALUES (0)");
        // Waits 300 ms so that the long statement is already running when the request comes.
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            fb::requestStop();
        });
        QElapsedTimer t;
        t.start();
        // Collects what went wrong; it stays empty if the statement is cancelled in time and both
        // later attempts are refused.
        QString failed;
        try {
            c.execute(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000000) DO BEGIN "
                "INSERT INTO T VALUES (:I); I = I + 1; END END");
            failed = "the long statement ran to its end";
        } catch (const Error&) {
        }
        // A std::thread must be joined before it is destroyed, or the process is terminated.
        stopper.join();
        // The whole loop takes minutes; a loaded machine (the suite's other tests) has taken two
        // seconds to cancel it.
        if (t.elapsed() > 5000) failed += QString(" cancelled after %1 ms").arg(t.elapsed());
        try {
            c.commit();
            failed += " committed after the stop";
        } catch (const Error&) {
        }
        try {
            c.execute("INSERT INTO T VALUES (1)");
            failed += " a statement ran after the stop";
        } catch (const Error&) {
        }
        // Outside a try block: unlike the commit, a rollback has to work after the stop, and so
        // does the close.
        c.rollback();
        c.close();
        return failed;
    });
    // Cleared so that a repeat of this test in the same process creates a new database rather than
    // opening a path whose directory is gone.
    qunsetenv("VUK_TEST_STOP_DB");
    EXPECT_EQ(result, vuk::test::ChildResult::Passed);
    Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(file);
    c.open();
    // Read from the parent, where no stop was requested. A count of 1 means just the row from the
    // set-up is there: neither row 0 nor any row of the loop was committed.
    EXPECT_EQ(c.selectOne("SELECT COUNT(*), MIN(N) FROM T")->value(0).toInt64(), 1);
}
