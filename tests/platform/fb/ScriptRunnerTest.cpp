/*
 * Runs isql-style scripts through ScriptRunner on the fixture's embedded database, then queries
 * the same connection for what they left behind. One test feeds a script full of separators that
 * must not split a statement; the other makes statements fail and checks the place named in the
 * error and which work survives.
 */
#include "FbTestDb.h"
#include "platform/fb/ScriptRunner.h"

using namespace fb;
using fbtest::FbTest;

namespace {
// Semicolons in the comments, literals and procedure body must not end a statement; between the
// two SET TERM lines only ^ does.
const char* kScript = R"(-- Bảng mẫu: a comment with a ; inside
SET SQL DIALECT 3;
SET NAMES UTF8;
CREATE TABLE DM (MA VARCHAR(10) NOT NULL PRIMARY KEY, TEN VARCHAR(60), SO NUMERIC(18,2));
CREATE SEQUENCE G_DM;
/* block comment; with
   semicolons ; */
INSERT INTO DM (MA, TEN, SO) VALUES ('111', 'Tiền mặt; quỹ', 0.1);
INSERT INTO DM (MA, TEN, SO) VALUES ('112', 'It''s -- not a comment', 0.2);
COMMIT;

SET TERM ^ ;
CREATE OR ALTER PROCEDURE TONG (MA_TU VARCHAR(10))
RETURNS (TONG NUMERIC(18,2))
AS
BEGIN
  -- PSQL keeps its own ; and :vars
  SELECT SUM(SO) FROM DM WHERE MA >= :MA_TU INTO :TONG;
  SUSPEND;
END^
SET TERM ; ^

COMMIT WORK;
)";
}  // namespace

TEST_F(FbTest, ScriptRunnerRunsIsqlSyntax)
{
    ScriptRunner runner(db);
    runner.run(QString::fromUtf8(kScript), "mau.sql");
    // Two creates, two inserts and the procedure; the SET and COMMIT lines are not counted.
    EXPECT_EQ(runner.statementsRun(), 5);
    EXPECT_EQ(one("SELECT TONG FROM TONG('1')").toString(), "0.30");
    EXPECT_EQ(one("SELECT TEN FROM DM WHERE MA = '111'").toString(), QString::fromUtf8("Tiền mặt; quỹ"));
    EXPECT_EQ(one("SELECT TEN FROM DM WHERE MA = '112'").toString(), "It's -- not a comment");
    EXPECT_TRUE(db.objectExists("G_DM"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FbTest, ScriptRunnerNamesFileAndLineOfAFailure)
{
    const QString script = QStringLiteral(
        "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "INSERT INTO A VALUES (1);\n"
        "\n"
        "/* two\n lines */ INSERT INTO A\n"
        "  VALUES (1);\n"
        "INSERT INTO A VALUES (3);\n");
    ScriptRunner runner(db);
    try {
        runner.run(script, "hong.sql");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("hong.sql:5: ")) << e.what();
        EXPECT_EQ(e.iscCode(), 335544665);
        EXPECT_TRUE(e.message().contains("PRIMARY or UNIQUE KEY")) << e.what();
    }
    ASSERT_EQ(errors.size(), 1u);  // once, with the place
    EXPECT_TRUE(errors[0].message().startsWith("hong.sql:5: "));
    // DDL committed at once (AUTODDL); the uncommitted insert before the failure is rolled back.
    EXPECT_TRUE(db.objectExists("A"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM A").toInt64(), 0);

    errors.clear();
    EXPECT_THROW(runner.run("CREATE TABLE B (X INTEGER);\nCREATE TABLE B (X INTEGER);", "ddl.sql"), Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message().startsWith("ddl.sql:2: ")) << errors[0].what();
    EXPECT_THROW(runner.run("CONNECT 'x.fdb';"), Error);
}
