#include "FbTestDb.h"

using namespace fb;
using fbtest::FbTest;

namespace {

const QString kViet = QString::fromUtf8("Kế toán HCSN: Ủy ban nhân dân xã Đồng Tâm — ‘ngân sách’ ₫");

class FbStatementTest : public FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        run(
            {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), CODE CHAR(5), "
             "AMT NUMERIC(18,2), RATE NUMERIC(9,4), SMALL NUMERIC(4,1), QTY DOUBLE PRECISION, "
             "D DATE, TM TIME, TS TIMESTAMP, OK BOOLEAN, NOTE BLOB SUB_TYPE TEXT, BIN BLOB, BIG BIGINT)"});
    }
};

}  // namespace

TEST_F(FbStatementTest, ExactMoneyRoundTrips)
{
    const char* amounts[] = {
        "0.01", "-0.01", "1000000000000000.00", "999999999999999.99", "-123456789012345.67", "0.00"};
    int id = 0;
    for (const char* a : amounts)
        db.execute("INSERT INTO T (ID, AMT) VALUES (:ID, :AMT)",
                   {{"ID", ++id}, {"AMT", Decimal::fromString(QString(a))}});
    Statement st(db, "SELECT AMT FROM T ORDER BY ID");
    st.execute();
    for (const char* a : amounts) {
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).kind(), Value::Kind::Decimal);
        EXPECT_EQ(st.value(0).toString(), QString(a));  // exact, scale 2 kept
    }
    EXPECT_EQ(st.columns()[0].scale, 2);
    EXPECT_EQ(st.columns()[0].precision, 18);

    // Sums in SQL and in Decimal agree to the cent.
    db.execute("DELETE FROM T");
    for (int i = 1; i <= 10; ++i) db.execute("INSERT INTO T (ID, AMT) VALUES (:ID, 0.1)", {{"ID", i}});
    db.execute("INSERT INTO T (ID, AMT) VALUES (11, :A)", {{"A", 0.2}});  // a double goes in by its text
    EXPECT_EQ(one("SELECT SUM(AMT) FROM T").toDecimal(), Decimal::fromString(u"1.2"));
    EXPECT_EQ(
        one("SELECT CAST(0.1 AS NUMERIC(18,2)) + CAST(0.2 AS NUMERIC(18,2)) FROM RDB$DATABASE").toString(),
        "0.30");

    // Parameters of smaller storage and other scales: rounded half away from zero, overflow refused by
    // the engine.
    db.execute("INSERT INTO T (ID, RATE, SMALL) VALUES (20, :R, :S)",
               {{"R", "1.23456"}, {"S", Decimal(-1255, 2)}});
    const auto row = db.selectOne("SELECT RATE, SMALL FROM T WHERE ID = 20");
    EXPECT_EQ(row->value("RATE").toString(), "1.2346");
    EXPECT_EQ(row->value("SMALL").toString(), "-12.6");
    errors.clear();
    EXPECT_THROW(db.execute("INSERT INTO T (ID, SMALL) VALUES (21, :S)", {{"S", 99999}}), Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].hasCode(335544321)) << errors[0].what();  // isc_arith_except
    // A value that is no number for a numeric parameter fails before anything runs, through the hook.
    errors.clear();
    EXPECT_THROW(db.execute("INSERT INTO T (ID, AMT) VALUES (22, :A)", {{"A", "12,5"}}), Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message().contains(":A")) << errors[0].what();
}

TEST_F(FbStatementTest, TypesRoundTrip)
{
    const QDate d(2024, 12, 31);
    const QTime tm(23, 59, 58, 123);
    const QDateTime ts(QDate(1900, 1, 1), QTime(0, 0, 1));
    QByteArray bin(70000, '\0');
    for (int i = 0; i < bin.size(); ++i) bin[i] = static_cast<char>(i * 7);
    const QString longText = kViet.repeated(1000);  // several blob segments
    db.execute(
        "INSERT INTO T (ID, NAME, CODE, QTY, D, TM, TS, OK, NOTE, BIN, BIG) "
        "VALUES (1, :NAME, :CODE, :QTY, :D, :TM, :TS, :OK, :NOTE, :BIN, :BIG)",
        {{"NAME", kViet},
         {"CODE", "Đ1"},
         {"QTY", 1.5e-3},
         {"D", d},
         {"TM", tm},
         {"TS", ts},
         {"OK", true},
         {"NOTE", longText},
         {"BIN", bin},
         {"BIG", 9007199254740993LL}});
    db.execute("INSERT INTO T (ID) VALUES (2)");
    Statement st(db, "SELECT NAME, CODE, QTY, D, TM, TS, OK, NOTE, BIN, BIG FROM T ORDER BY ID");
    const FieldType types[] = {FieldType::String,  FieldType::String,   FieldType::Double,
                               FieldType::Date,    FieldType::Time,     FieldType::Timestamp,
                               FieldType::Boolean, FieldType::TextBlob, FieldType::BinaryBlob,
                               FieldType::BigInt};
    ASSERT_EQ(st.columns().size(), std::size(types));
    for (size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(st.columns()[i].type, types[i]) << i;
    EXPECT_EQ(st.columns()[0].length, 60);
    EXPECT_EQ(st.columns()[1].length, 5);
    EXPECT_EQ(st.columns()[0].relation, "T");
    st.execute();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value("NAME").toString(), kViet);
    EXPECT_EQ(st.value("CODE").toString(), QString::fromUtf8("Đ1"));  // CHAR blanks trimmed
    EXPECT_EQ(st.value("QTY").toDouble(), 1.5e-3);
    EXPECT_EQ(st.value("D").toDate(), d);
    EXPECT_EQ(st.value("TM").toTime(), tm);
    EXPECT_EQ(st.value("TS").toDateTime(), ts);
    EXPECT_TRUE(st.value("OK").toBool());
    EXPECT_EQ(st.value("NOTE").toString(), longText);
    EXPECT_EQ(st.value("BIN").toBytes(), bin);
    EXPECT_EQ(st.value("BIG").toInt64(), 9007199254740993LL);
    ASSERT_TRUE(st.fetch());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(st.value(i).isNull()) << i;
    EXPECT_FALSE(st.fetch());

    // Vietnamese text in a WHERE parameter, and a value longer than the column is refused by the engine.
    EXPECT_EQ(one("SELECT ID FROM T WHERE NAME = :N", {{"N", kViet}}).toInt64(), 1);
    errors.clear();
    EXPECT_THROW(db.execute("UPDATE T SET CODE = :C WHERE ID = 2", {{"C", QString::fromUtf8("ĐĐĐĐĐĐ")}}),
                 Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].hasCode(335544914)) << errors[0].what();  // isc_string_truncation
    // Longer than any VARCHAR message field: refused, never cut short silently.
    EXPECT_THROW(db.execute("UPDATE T SET NAME = :N WHERE ID = 2", {{"N", QString(40000, u'x')}}), Error);
}

TEST_F(FbStatementTest, NamedParameters)
{
    Statement ins(db, "INSERT INTO T (ID, NAME, CODE) VALUES (:id, :Name, 'a:b')");
    EXPECT_EQ(ins.paramNames(), (std::vector<QString>{"ID", "NAME"}));
    const QString evil = QStringLiteral("x'); DELETE FROM T; --");
    ins.setParam("ID", 1);
    ins.setParam("name", evil);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    ins.setParam("ID", 2);
    ins.setParam("NAME", Value());
    ins.execute();

    // The same name twice takes one value; a ':' inside a literal stays text.
    Statement q(db, "SELECT ID, CODE, ':id' AS LIT FROM T WHERE (:N IS NULL AND NAME IS NULL) OR NAME = :n");
    EXPECT_EQ(q.paramNames(), std::vector<QString>{"N"});
    q.setParam("N", evil);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("ID").toInt64(), 1);
    EXPECT_EQ(q.value("CODE").toString(), "a:b");
    EXPECT_EQ(q.value("lit").toString(), ":id");
    EXPECT_FALSE(q.fetch());
    q.setParam("N", Value());
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("ID").toInt64(), 2);
    EXPECT_EQ(one("SELECT COUNT(*) FROM T").toInt64(), 2);

    EXPECT_THROW(q.setParam("MISSING", 1), Error);
    EXPECT_THROW(q.value("MISSING"), Error);
    EXPECT_THROW(Statement(db, "SELECT * FROM T WHERE ID = ?"), Error);  // positional markers are refused

    // RETURNING and row counts.
    Statement upd(db, "UPDATE T SET NAME = :N WHERE ID = :ID RETURNING ID, NAME");
    upd.setParams({{"N", kViet}, {"ID", 2}});
    upd.execute();
    ASSERT_TRUE(upd.fetch());
    EXPECT_EQ(upd.value("NAME").toString(), kViet);
    EXPECT_FALSE(upd.fetch());
    upd.setParam("ID", 99);  // no such row: no row of NULLs either
    upd.execute();
    EXPECT_EQ(upd.rowsAffected(), 0);
    EXPECT_FALSE(upd.fetch());
    EXPECT_EQ(db.execute("UPDATE T SET CODE = 'z'"), 2);
}

TEST_F(FbStatementTest, ProceduresAndBlocks)
{
    run(
        {"CREATE PROCEDURE ADD_AMT (A NUMERIC(18,2), B NUMERIC(18,2), LABEL VARCHAR(20)) "
         "RETURNS (TOTAL NUMERIC(18,2), TXT VARCHAR(40)) AS BEGIN TOTAL = A + B; TXT = LABEL || ':' || "
         "TOTAL; END",
         "CREATE PROCEDURE SERIES (N INTEGER) RETURNS (I INTEGER, NAME VARCHAR(20)) AS BEGIN I = 1; "
         "WHILE (I <= N) DO BEGIN NAME = 'Dòng ' || I; SUSPEND; I = I + 1; END END"});
    const Row out = db.executeProcedure("add_amt", {{"B", "0.2"}, {"A", Decimal(10, 2)}, {"label", "Tổng"}});
    EXPECT_EQ(out.value("TOTAL").toString(), "0.30");
    EXPECT_EQ(out.value("TXT").toString(), QString::fromUtf8("Tổng:0.30"));
    EXPECT_TRUE(
        db.executeProcedure("ADD_AMT", {{"A", 1}}).value("TOTAL").isNull());  // missing inputs are NULL
    EXPECT_THROW(db.executeProcedure("ADD_AMT", {{"C", 1}}), Error);
    // The call is prepared once; DDL on the connection drops it, so the altered procedure is seen.
    const long long prepared = db.prepareCount();
    EXPECT_EQ(db.executeProcedure("ADD_AMT", {{"A", 1}, {"B", 2}}).value("TOTAL").toString(), "3.00");
    EXPECT_EQ(db.prepareCount(), prepared);
    db.execute(
        "ALTER PROCEDURE ADD_AMT (A NUMERIC(18,2), B NUMERIC(18,2), LABEL VARCHAR(20)) "
        "RETURNS (TOTAL NUMERIC(18,2), TXT VARCHAR(40)) AS BEGIN TOTAL = A - B; END");
    EXPECT_EQ(db.executeProcedure("ADD_AMT", {{"A", 1}, {"B", 2}}).value("TOTAL").toString(), "-1.00");

    Statement sel(db, "SELECT * FROM SERIES(:N) WHERE I > :MIN");
    sel.setParams({{"N", 3}, {"MIN", 1}});
    sel.execute();
    std::vector<QString> names;
    while (sel.fetch()) names.push_back(sel.value("NAME").toString());
    EXPECT_EQ(names, (std::vector<QString>{QString::fromUtf8("Dòng 2"), QString::fromUtf8("Dòng 3")}));

    // EXECUTE BLOCK: header parameters are ours, :var in the body is PSQL's.
    Statement blk(db,
                  "EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER) AS DECLARE Z INTEGER; "
                  "BEGIN Z = :X * 2; Y = :Z + 1; SUSPEND; END");
    EXPECT_EQ(blk.paramNames(), std::vector<QString>{"X"});
    blk.setParam("X", 20);
    blk.execute();
    ASSERT_TRUE(blk.fetch());
    EXPECT_EQ(blk.value("Y").toInt64(), 41);
}

TEST_F(FbStatementTest, QueryWithoutTransactionCommitsWhenDone)
{
    db.execute("INSERT INTO T (ID) VALUES (1)");
    db.execute("INSERT INTO T (ID) VALUES (2)");
    {
        Statement st(db, "SELECT ID FROM T");
        st.execute();
        ASSERT_TRUE(st.fetch());
        // The default transaction is still free while the query's own transaction is open.
        EXPECT_FALSE(db.inTransaction());
        db.startTransaction();
        db.execute("DELETE FROM T WHERE ID = 2");
        db.rollback();
    }  // destroyed mid-way: its transaction ends with it
    Statement st(db, "SELECT ID FROM T ORDER BY ID");
    for (int round = 0; round < 2; ++round) {  // re-executable
        st.execute();
        int n = 0;
        while (st.fetch()) ++n;
        EXPECT_EQ(n, 2);
    }
}

// Rows fetched ahead on another thread come in order, as they would one by one; a failure comes where
// its row would have; a cursor left mid-way or closed stops the thread; the connection serves other
// statements meanwhile and goes on after each.
TEST_F(FbStatementTest, RowsReadAheadComeAsTheyWouldOneByOne)
{
    db.execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20000) DO BEGIN "
        "INSERT INTO T (ID, AMT, NAME) VALUES (:I, :I * 3 / 7.0, 'dòng ' || :I); I = I + 1; END END");
    const QString rows = QStringLiteral("SELECT ID, AMT, NAME FROM T ORDER BY ID DESC");
    std::vector<QString> plain, ahead;
    for (auto* into : {&plain, &ahead}) {
        Statement st(db, rows);
        st.execute();
        if (into == &ahead) st.readAhead();
        while (st.fetch())
            into->push_back(st.value(0).toString() + u'|' + st.value(1).toString() + u'|' +
                            st.value(2).toString());
    }
    ASSERT_EQ(plain.size(), 20000u);
    EXPECT_EQ(ahead, plain);

    // The division fails on the 15,000th row: every row before it comes first.
    {
        Statement st(db, "SELECT ID, 1 / (15000 - ID) FROM T ORDER BY ID");
        st.execute();
        st.readAhead();
        int n = 0;
        errors.clear();
        EXPECT_THROW(
            {
                while (st.fetch()) ++n;
            },
            Error);
        EXPECT_EQ(n, 14999);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(st.fetch());
    }

    // Left after a few rows, with the thread waiting for room or fetching; another statement runs
    // while the rows are read ahead.
    for (int keep : {0, 1, 5000}) {
        Statement st(db, rows);
        st.execute();
        st.readAhead();
        for (int i = 0; i < keep; ++i) ASSERT_TRUE(st.fetch());
        EXPECT_EQ(one("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'").toInt64(), 1);
        if (keep == 5000) {
            st.close();
            EXPECT_FALSE(st.fetch());
            st.execute();  // runs again, one row at a time
            ASSERT_TRUE(st.fetch());
            EXPECT_EQ(st.value(0).toInt64(), 20000);
        }
    }
    EXPECT_EQ(one("SELECT 1 FROM RDB$DATABASE").toInt64(), 1);
}
