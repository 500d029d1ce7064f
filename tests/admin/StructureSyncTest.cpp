/*
 * Brings a working Firebird database up to the structure of a standard one and checks that its own
 * rows and objects survive. The tests build two small databases from lists of DDL, let
 * StructureSync compare them with plan() and change the working one with apply(), then prove the
 * outcome by using the objects: inserting rows, selecting and calling procedures. Errors and
 * differences left alone come back separately in the result, and several tests plan a second time
 * to show that nothing is left to do. The last two tests go through TCheckStruForm on a whole
 * program folder, where btChapNhanClick starts the check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/CheckStruForm.h"
#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"

namespace {

// Runs the statements in list order on one connection. A failing one throws and the rest do not
// run, so a list must name an object only after the statement that makes it.
void run(fb::Connection& c, const QStringList& ddl)
{
    for (const QString& s : ddl) c.execute(s);
}

// Both databases start with these, so DMTK has to be altered in place instead of created. Its
// primary key (NAM, MA_HIEU) is what the foreign key of CTKT_D in kStandardOnly refers to.
const QStringList kCommon = {
    "CREATE DOMAIN D_FLAG AS CHAR(1) DEFAULT 'K' CHECK (VALUE IN ('C', 'K'))",
    "CREATE SEQUENCE G_ID",
    "CREATE TABLE DMTK (NAM INTEGER NOT NULL, MA_HIEU VARCHAR(8) NOT NULL, TEN VARCHAR(100), "
    "CONSTRAINT PK_DMTK PRIMARY KEY (NAM, MA_HIEU))",
};

// What the working database lacks, with dependencies that restrict the order of creation: CHITIET
// needs the domain D_FLAG, the foreign key needs DMTK, and PA selects from PB although its name
// sorts first, so creating procedures by name would fail.
const QStringList kStandardOnly = {
    "CREATE EXCEPTION E_BAD 'Sai mã'",
    "CREATE SEQUENCE GEN_TS_ID",
    "CREATE ROLE VUK_USER",
    "ALTER TABLE DMTK ADD TK_DU_NCL CHAR(1) DEFAULT 'N' NOT NULL",
    "ALTER TABLE DMTK ADD GHI_CHU VARCHAR(200) CHARACTER SET UTF8",
    "ALTER TABLE DMTK ADD CHITIET D_FLAG",
    "ALTER TABLE DMTK ADD TIEN NUMERIC(18,2)",
    "CREATE TABLE CTKT_D (ID BIGINT NOT NULL PRIMARY KEY, NAM INTEGER, TK VARCHAR(8), TIEN NUMERIC(18,2) "
    "DEFAULT 0, "
    "GHI BLOB SUB_TYPE TEXT, FLAG CHAR(1) CHECK (FLAG IN ('C','K')), "
    "CONSTRAINT FK_CTKT_D_TK FOREIGN KEY (NAM, TK) REFERENCES DMTK (NAM, MA_HIEU) ON UPDATE CASCADE)",
    "CREATE INDEX IX_CTKT_D_TK ON CTKT_D (TK)",
    "CREATE GLOBAL TEMPORARY TABLE TMPX (IDRANDOM VARCHAR(19), X DOUBLE PRECISION) ON COMMIT PRESERVE ROWS",
    "CREATE PROCEDURE PB (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A * 2; SUSPEND; END",
    "CREATE PROCEDURE PA (A INTEGER = 1) RETURNS (B INTEGER, T TYPE OF COLUMN DMTK.TEN) AS "
    "DECLARE VARIABLE V INTEGER; BEGIN SELECT B FROM PB(:A) INTO :V; B = V; T = 'x'; SUSPEND; END",
    "CREATE VIEW V_TK (MA, TEN) AS SELECT MA_HIEU, TEN FROM DMTK",
    "CREATE TRIGGER TR_CTKT_D FOR CTKT_D ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS "
    "BEGIN IF (NEW.TIEN IS NULL) THEN NEW.TIEN = 0; END",
};

// A standard database with everything and a working one with only the common part and one user
// row. Tests change the working side further where they need to.
class StructureSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        for (fb::Connection* c : {&standard, &working}) c->setUser("SYSDBA");
        standard.createDatabase(dir.filePath("CHUAN.FDB"));
        working.createDatabase(dir.filePath("VUK.FDB"));
        run(standard, kCommon + kStandardOnly);
        run(working, kCommon);
        // The row is there before the sync, so adding the NOT NULL column TK_DU_NCL has to deal
        // with a table that is not empty. Its key (2024, '111') also serves as a valid target for
        // the foreign key.
        working.execute("INSERT INTO DMTK (NAM, MA_HIEU, TEN) VALUES (2024, '111', 'Tiền mặt')");
    }
    // Declared before the connections, so it is destroyed after them and the folder is not removed
    // while they still exist.
    QTemporaryDir dir;
    fb::Connection standard, working;
};

TEST_F(StructureSyncTest, AddsWhatIsMissingAndThenFindsNothingMore)
{
    StructureSync sync(standard, working);
    // Without this check the empty second plan below would prove nothing, as there might have been
    // nothing to do from the start.
    ASSERT_FALSE(sync.plan().isEmpty());
    const auto result = sync.apply();
    EXPECT_TRUE(result.ok()) << result.errors.join("\n").toStdString();

    // Everything now compares equal, so a second run has nothing to do.
    const QStringList again = StructureSync(standard, working).plan();
    EXPECT_TRUE(again.isEmpty()) << again.join("\n").toStdString();

    // The objects work and the user's row survived with the new column's default.
    EXPECT_EQ(working.nextValue("GEN_TS_ID"), 1);
    auto row = working.selectOne("SELECT TEN, TK_DU_NCL FROM DMTK WHERE MA_HIEU = '111'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("TEN").toString(), QStringLiteral("Tiền mặt"));
    // TIEN is left out, so the 0 read back may come from the column's default or from TR_CTKT_D,
    // which turns a null into 0. The insert also needs (2024, '111') to be in DMTK.
    working.execute("INSERT INTO CTKT_D (ID, NAM, TK) VALUES (1, 2024, '111')");
    EXPECT_EQ(working.selectOne("SELECT TIEN FROM CTKT_D WHERE ID = 1")->value("TIEN").toInt64(), 0);
    // PA(21) gets its result from PB(21), which doubles it to 42, so both procedures must have
    // arrived with their bodies.
    EXPECT_EQ(working.selectOne("SELECT B FROM PA(21)")->value("B").toInt64(), 42);
    EXPECT_EQ(working.selectOne("SELECT COUNT(*) AS N FROM V_TK")->value("N").toInt64(), 1);
    try {
        working.execute("INSERT INTO CTKT_D (ID, NAM, TK) VALUES (2, 2024, '999')");
        FAIL() << "foreign key not copied";
    } catch (const fb::Error& e) {
        // The exact code is compared so that an insert failing for some other reason does not pass
        // as proof of the foreign key.
        EXPECT_EQ(e.iscCode(), 335544466);
    }
}

TEST_F(StructureSyncTest, ChangedProcedureIsReplacedAndNothingIsDropped)
{
    // Makes the two databases alike first, so the plan below can only come from the three changes
    // that follow.
    StructureSync(standard, working).apply();
    // PB now returns its argument instead of twice its argument: PB(5) gives 5 here, and 10 once
    // the standard body is back.
    working.execute(
        "CREATE OR ALTER PROCEDURE PB (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; SUSPEND; END");
    working.execute("CREATE TABLE OWN_TABLE (X INTEGER)");
    working.execute("ALTER TABLE DMTK ADD OWN_COL INTEGER");

    const QStringList plan = StructureSync(standard, working).plan();
    // One statement for three changes: the additional table and column exist only in the working
    // database and call for nothing.
    ASSERT_EQ(plan.size(), 1) << plan.join("\n").toStdString();
    EXPECT_TRUE(plan[0].contains("PROCEDURE \"PB\""));
    StructureSync(standard, working).apply();
    EXPECT_EQ(working.selectOne("SELECT B FROM PB(5)")->value("B").toInt64(), 10);
    EXPECT_TRUE(working.objectExists("OWN_TABLE"));
}

TEST_F(StructureSyncTest, FailingStatementIsReportedAndTheRestStillRuns)
{
    // A row that breaks the standard foreign key: the key cannot be added, the rest is.
    working.execute("CREATE TABLE CTKT_D (ID BIGINT NOT NULL PRIMARY KEY, NAM INTEGER, TK VARCHAR(8))");
    // DMTK holds only (2024, '111'), so (2024, 'XXX') has no parent row.
    working.execute("INSERT INTO CTKT_D (ID, NAM, TK) VALUES (1, 2024, 'XXX')");
    const auto result = StructureSync(standard, working).apply();
    // apply() collects a failure in errors and goes on, so one bad row costs the user one
    // constraint and not the whole update.
    ASSERT_EQ(result.errors.size(), 1) << result.errors.join("\n").toStdString();
    EXPECT_TRUE(result.errors[0].contains("FK_CTKT_D_TK"));
    EXPECT_TRUE(working.objectExists("PA"));
    // The trigger reads NEW.TIEN, a column the CTKT_D made above did not have, so its presence
    // also shows that missing columns are added before the triggers that use them.
    EXPECT_TRUE(working.selectOne("SELECT 1 AS X FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR_CTKT_D'"));
}

// Columns, domains, views and indices that exist on both sides but differ: what can change without
// touching data changes, the rest is left and listed.
TEST(StructureSyncChanges, WidensWhatItSafelyCanAndListsTheRest)
{
    QTemporaryDir dir;
    fb::Connection standard, working;
    for (fb::Connection* c : {&standard, &working}) c->setUser("SYSDBA");
    standard.createDatabase(dir.filePath("CHUAN.FDB"));
    working.createDatabase(dir.filePath("VUK.FDB"));
    // Each column of T is a case of its own against the working table below. TEN, TIEN, SL and the
    // domain D_TEN get wider, TIEN and D_TEN also gain a default, GHI gains NOT NULL, BO loses it,
    // and GAP has another formula.
    run(standard,
        {"CREATE DOMAIN D_TEN AS VARCHAR(60) DEFAULT 'chưa đặt'",
         "CREATE TABLE T (ID INTEGER NOT NULL, TEN VARCHAR(50), TIEN NUMERIC(18,2) DEFAULT 0, SL BIGINT, "
         "MA VARCHAR(5), LOAI INTEGER, TY NUMERIC(18,4), GHI VARCHAR(10) NOT NULL, CAN VARCHAR(10) NOT NULL, "
         "BO VARCHAR(10), TD D_TEN, GAP COMPUTED BY (SL * 3), CONSTRAINT PK_T PRIMARY KEY (ID))",
         "CREATE INDEX IX_T ON T (TEN, MA)",
         "CREATE VIEW V_T (ID, TEN) AS SELECT ID, TEN FROM T WHERE SL > 0"});
    run(working, {"CREATE DOMAIN D_TEN AS VARCHAR(40)",
                  "CREATE TABLE T (ID INTEGER NOT NULL, TEN VARCHAR(20), TIEN NUMERIC(9,2), SL SMALLINT, "
                  "MA VARCHAR(10), LOAI VARCHAR(5), TY NUMERIC(18,2), GHI VARCHAR(10), CAN VARCHAR(10), "
                  "BO VARCHAR(10) NOT NULL, TD D_TEN, GAP COMPUTED BY (SL * 2), RIENG INTEGER, CONSTRAINT "
                  "PK_T PRIMARY KEY (ID))",
                  "CREATE INDEX IX_T ON T (TEN)", "CREATE VIEW V_T (ID, TEN) AS SELECT ID, TEN FROM T",
                  "CREATE TABLE RIENG (X INTEGER)"});
    // The values decide what may change: MA holds 8 characters where the standard allows 5, CAN is
    // null and so rules out NOT NULL, while GHI is filled and allows it. RIENG exists only on this
    // side.
    working.execute(
        "INSERT INTO T (ID, TEN, TIEN, SL, MA, LOAI, TY, GHI, CAN, BO, TD, RIENG) VALUES "
        "(1, 'Quỹ phúc lợi', -1234567.89, 7, 'ABCDEFGH', 'x', 1.25, 'g', NULL, 'b', 'Tên dài', 9)");

    StructureSync sync(standard, working);
    const QStringList plan = sync.plan();
    // filter() keeps the statements containing this text, so the size counts how often T itself is
    // altered.
    const QStringList alters = plan.filter("ALTER TABLE \"T\"");
    EXPECT_EQ(alters.size(), 1) << plan.join("\n").toStdString();  // one ALTER TABLE for the table
    const auto result = sync.apply();
    // Only errors is tested here, because differences are expected and compared just below.
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
    // Narrowed (MA), another kind (LOAI), another scale (TY), NOT NULL over an empty row (CAN).
    QStringList left = result.differences;
    // Sorted so that the comparison does not depend on the order in which the differences were
    // found.
    left.sort();
    // Each entry gives the working type first and the standard's after "chuẩn".
    EXPECT_EQ(left, (QStringList{"T.CAN (NOT NULL: có dòng để trống)", "T.LOAI (VARCHAR(5), chuẩn INTEGER)",
                                 "T.MA (VARCHAR(10), chuẩn VARCHAR(5))",
                                 "T.TY (NUMERIC(18,2), chuẩn NUMERIC(18,4))"}));
    EXPECT_EQ(StructureSync::differenceText("T.MA"), "Khác với cơ sở dữ liệu chuẩn, không sửa: T.MA");

    // The row is intact, and the widened columns take what the standard allows.
    const auto row = working.selectOne("SELECT TEN, TIEN, SL, MA, GHI, RIENG, GAP FROM T WHERE ID = 1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("TEN").toString(), "Quỹ phúc lợi");
    EXPECT_EQ(row->value("TIEN").toString(), "-1234567.89");
    EXPECT_EQ(row->value("MA").toString(), "ABCDEFGH");
    EXPECT_EQ(row->value("RIENG").toInt64(), 9);
    // SL is 7, so the standard formula SL * 3 gives 21; the old SL * 2 would give 14.
    EXPECT_EQ(row->value("GAP").toInt64(), 21);
    // Each value is too large for the old type: 50 characters for VARCHAR(20), 14 digits before
    // the point for NUMERIC(9,2), 5000000000 for SMALLINT and 60 characters for a domain of 40.
    working.execute(
        "INSERT INTO T (ID, TEN, TIEN, SL, GHI, CAN, TD) VALUES (2, :T, 12345678901234.56, 5000000000, 'g', "
        "'c', :D)",
        {{"T", QString(50, u'ữ')}, {"D", QString(60, u'a')}});
    // TIEN and TD are left out too, so the next two checks see the defaults taken from the
    // standard, the 0 showing as "0.00" at scale 2.
    working.execute("INSERT INTO T (ID, GHI, CAN) VALUES (3, 'g', 'c')");  // BO is no longer NOT NULL
    EXPECT_EQ(working.selectOne("SELECT TIEN, TD FROM T WHERE ID = 3")->value("TIEN").toString(), "0.00");
    EXPECT_EQ(working.selectOne("SELECT TD FROM T WHERE ID = 3")->value(0).toString(), "chưa đặt");
    EXPECT_THROW(working.execute("INSERT INTO T (ID, CAN) VALUES (4, 'c')"),
                 fb::Error);                                                          // GHI became NOT NULL
    // Rows 1 and 2 have SL above 0. Row 3 has a null SL, which the standard's condition drops; the
    // old view without a condition would count 3.
    EXPECT_EQ(working.selectOne("SELECT COUNT(*) FROM V_T")->value(0).toInt64(), 2);  // the standard view
    EXPECT_TRUE(working.objectExists("RIENG"));

    // Run again: nothing more to do, the same differences.
    StructureSync again(standard, working);
    EXPECT_TRUE(again.plan().isEmpty()) << again.plan().join("\n").toStdString();
    EXPECT_EQ(again.differences().size(), 4);
}

// A work table whose money column gained decimals, as a database made before has it, and the
// procedure that fills it and reads it back.
QStringList workTable(const QString& money)
{
    // Only the type of TIEN varies between the two databases. The other objects depend on the
    // table in different ways: an index, its own trigger, a procedure, a second procedure that
    // calls the first, and a trigger on NK that writes into it. Making the table again must get
    // past all of them and leave them working.
    return {
        QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TMPTIEN (IDRANDOM VARCHAR(19) NOT NULL, STT INTEGER "
                       "NOT NULL, TIEN %1, CONSTRAINT PK_TMPTIEN PRIMARY KEY (IDRANDOM, STT)) "
                       "ON COMMIT PRESERVE ROWS")
            .arg(money),
        "CREATE INDEX IX_TMPTIEN_TIEN ON TMPTIEN (TIEN)",
        "CREATE TRIGGER TR_TMPTIEN FOR TMPTIEN ACTIVE BEFORE INSERT POSITION 0 AS "
        "BEGIN NEW.STT = NEW.STT + 1; END",
        "CREATE PROCEDURE PTIEN (X NUMERIC(18,4)) RETURNS (T NUMERIC(18,4), STT INTEGER) AS BEGIN "
        "DELETE FROM TMPTIEN; INSERT INTO TMPTIEN (IDRANDOM, STT, TIEN) VALUES ('a', 0, :X); "
        "SELECT TIEN, STT FROM TMPTIEN WHERE IDRANDOM = 'a' INTO :T, :STT; SUSPEND; END",
        "CREATE PROCEDURE PGOI RETURNS (T NUMERIC(18,4)) AS BEGIN SELECT T FROM PTIEN(2.5) INTO :T; "
        "SUSPEND; END",
        "CREATE TABLE NK (ID INTEGER)",
        "CREATE TRIGGER TR_NK FOR NK ACTIVE AFTER INSERT POSITION 0 AS BEGIN "
        "INSERT INTO TMPTIEN (IDRANDOM, STT, TIEN) VALUES ('nk', NEW.ID, 0.0001); END"};
}

// Two databases alike but for the scale of TMPTIEN.TIEN, 4 decimals in the standard and 2 in the
// working one.
class StructureSyncWorkTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (fb::Connection* c : {&standard, &working}) c->setUser("SYSDBA");
        standard.createDatabase(dir.filePath("CHUAN.FDB"));
        working.createDatabase(dir.filePath("VUK.FDB"));
        run(standard, workTable("NUMERIC(18,4)"));
        run(working, workTable("NUMERIC(18,2)"));
    }
    // Returns the first column as text, so that the number of decimals shows in the comparison.
    // The query must give a row, as the result is used directly.
    QString money(const QString& sql) { return working.selectOne(sql)->value(0).toString(); }
    QTemporaryDir dir;
    fb::Connection standard, working;
};

// Its rows live only within a session, so the table is made again from the standard, and what uses
// it works as before.
TEST_F(StructureSyncWorkTable, IsMadeAgainWithTheStandardScale)
{
    ASSERT_EQ(money("SELECT T FROM PTIEN(1.2345)"), "1.2300");  // the engine rounds into 2 decimals
    const auto result = StructureSync(standard, working).apply();
    EXPECT_TRUE(result.ok()) << (result.errors + result.differences).join("\n").toStdString();

    EXPECT_EQ(money("SELECT T FROM PTIEN(1.2345)"), "1.2345");
    // PTIEN inserts STT 0 and TR_TMPTIEN adds 1; a table made again without its trigger would give
    // 0.
    EXPECT_EQ(money("SELECT STT FROM PTIEN(1)"), "1");  // the table's trigger is back
    EXPECT_EQ(money("SELECT T FROM PGOI"), "2.5000");
    // TR_NK passes on STT 7 and TR_TMPTIEN makes it 8, hence the condition in the next query.
    // 0.0001 is kept only with 4 decimals, and ON COMMIT PRESERVE ROWS keeps the row readable
    // after a commit on the same connection.
    working.execute("INSERT INTO NK (ID) VALUES (7)");  // another table's trigger writes into it
    EXPECT_EQ(money("SELECT TIEN FROM TMPTIEN WHERE IDRANDOM = 'nk' AND STT = 8"), "0.0001");
    EXPECT_TRUE(
        working.selectOne("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                          "'PK_TMPTIEN' AND RDB$RELATION_NAME = 'TMPTIEN'"));
    EXPECT_TRUE(
        working.selectOne("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_TMPTIEN_TIEN' AND "
                          "RDB$RELATION_NAME = 'TMPTIEN'"));
    // The trigger turns both rows into ('b', 1), so the second must break the primary key. This
    // shows the key at work and not only listed in the system tables.
    working.execute("INSERT INTO TMPTIEN (IDRANDOM, STT) VALUES ('b', 0)");
    EXPECT_THROW(working.execute("INSERT INTO TMPTIEN (IDRANDOM, STT) VALUES ('b', 0)"), fb::Error);

    StructureSync again(standard, working);
    EXPECT_TRUE(again.plan().isEmpty()) << again.plan().join("\n").toStdString();
    EXPECT_TRUE(again.differences().isEmpty());
}

// What could not be written again from the standard would be lost: the table stays and is listed.
TEST_F(StructureSyncWorkTable, StaysWhenSomethingOnlyTheWorkingDatabaseHasUsesIt)
{
    for (const char* sql :
         {"CREATE PROCEDURE PRIENG RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM TMPTIEN INTO :N; "
          "SUSPEND; END",
          "CREATE VIEW V_TMPTIEN (TIEN) AS SELECT TIEN FROM TMPTIEN"}) {
        const QString own = QString::fromUtf8(sql);
        SCOPED_TRACE(sql);
        // One dependent object at a time: each is dropped at the end of its round, so the next
        // round shows that the other kind holds the table back by itself.
        working.execute(own);
        const auto result = StructureSync(standard, working).apply();
        EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
        EXPECT_EQ(result.differences, QStringList{"TMPTIEN.TIEN (NUMERIC(18,2), chuẩn NUMERIC(18,4))"});
        // No statement that ran may even mention the table, so its index and trigger were left
        // alone as well.
        EXPECT_FALSE(result.applied.join("\n").contains("TMPTIEN"))
            << result.applied.join("\n").toStdString();
        // Still rounded to 2 decimals, and PTIEN still works on the table that stayed.
        EXPECT_EQ(money("SELECT T FROM PTIEN(1.2345)"), "1.2300");
        working.execute(own.startsWith("CREATE VIEW") ? "DROP VIEW V_TMPTIEN" : "DROP PROCEDURE PRIENG");
    }
}

// Both sides come from the same lists, so a statement or difference here would be a false alarm
// raised by the comparison itself.
TEST(StructureSyncChanges, IdenticalDatabasesGiveNoStatement)
{
    QTemporaryDir dir;
    fb::Connection standard, working;
    for (fb::Connection* c : {&standard, &working}) c->setUser("SYSDBA");
    standard.createDatabase(dir.filePath("CHUAN.FDB"));
    working.createDatabase(dir.filePath("VUK.FDB"));
    run(standard, kCommon + kStandardOnly);
    run(working, kCommon + kStandardOnly);
    StructureSync sync(standard, working);
    EXPECT_TRUE(sync.plan().isEmpty()) << sync.plan().join("\n").toStdString();
    EXPECT_TRUE(sync.differences().isEmpty());
}

// From the menu the window waits for "Chấp nhận"; the check then logs each statement it ran.
TEST(CheckStruForm, FromTheMenuNothingRunsBeforeAccept)
{
    admintest::Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    {
        // The block ends this connection before the form runs its check, so the test no longer has
        // the standard file open.
        fb::Connection standard;
        standard.setUser("SYSDBA");
        standard.setDatabase(p.dir.chuanDb());  // the program's own standard
        standard.open();
        standard.execute("CREATE TABLE MOI_CHUAN (NAM INTEGER, TEN VARCHAR(20))");
        standard.execute("ALTER TABLE DMTK ADD GHI_CHU_MOI VARCHAR(30)");
    }
    TCheckStruForm f(structureCheckTarget(*p.dm));
    EXPECT_FALSE(f.Checknew);
    f.show();
    // Lets whatever the form posted on being shown run first; only then does the missing table
    // prove that the check waits.
    QApplication::processEvents();
    EXPECT_FALSE(p.dm->Cnn.objectExists("MOI_CHUAN"));
    // Cleared so that the exact comparison below sees only what the click reported.
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    // The check must hand the program back an open connection, and the new table is then looked up
    // through it.
    EXPECT_TRUE(p.dm->Cnn.isOpen());
    EXPECT_TRUE(p.dm->Cnn.objectExists("MOI_CHUAN"));
    EXPECT_TRUE(f.logText().contains("CREATE TABLE \"MOI_CHUAN\"")) << f.logText().toStdString();
    EXPECT_TRUE(f.logText().contains("ALTER TABLE \"DMTK\" ADD \"GHI_CHU_MOI\""));
}

// A database that gains the per-date count of locked vouchers gets it filled from the vouchers.
TEST(CheckStruForm, LocksAlreadyOnTheVouchersAreCountedAfterTheCheck)
{
    admintest::Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    fb::Connection& c = p.dm->Cnn;
    // With the trigger off, the locked voucher goes in without being counted, which imitates a
    // database whose locks are older than the count.
    c.execute("ALTER TRIGGER CTKT_H_KHOA INACTIVE");
    // Both dates are the same, so the expected 2024-03-31 does not depend on which of them is
    // counted.
    c.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, KHOACT) "
        "VALUES (NEXT VALUE FOR G_ID, 2024, '1', '2024-03-31', '2024-03-31', 1)");
    c.execute("ALTER TRIGGER CTKT_H_KHOA ACTIVE");
    // Proves the starting point: the voucher is locked, yet the procedure finds no locked date for
    // 2024.
    EXPECT_TRUE(c.selectOne("SELECT NGAY_KHOA FROM PNGAYKHOA(2024)")->value(0).isNull());
    TCheckStruForm f(structureCheckTarget(*p.dm));
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    // No voucher was touched after the click's starting point, so the date can only have come from
    // counting the voucher already there.
    EXPECT_EQ(p.dm->Cnn.selectOne("SELECT NGAY_KHOA FROM PNGAYKHOA(2024)")->value(0).toString(),
              "2024-03-31");
}

}  // namespace
