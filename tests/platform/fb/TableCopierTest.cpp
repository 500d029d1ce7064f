/*
 * Copies a table between two embedded databases with TableCopier and compares both sides. The
 * fixture's db is the source, T.FDB, and dest is a second database in the same folder. Most tests
 * go through the static run, which takes the databases by path, so they close dest before the call
 * and open it again to look at the result. Copy mode creates the table in the destination, while
 * Restore mode fills a table that is already there and replaces one year's rows.
 */
#include <QStringList>

#include "FbTestDb.h"
#include "platform/fb/Decimal.h"
#include "platform/fb/Error.h"
#include "platform/fb/TableCopier.h"

namespace {

using fb::TableCopier;
using fb::TableCopyParams;

class TableCopierTest : public fbtest::FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        // The columns cover what a copy can lose: a domain with a default, two numeric scales, a
        // text blob, a timestamp with milliseconds, a column default, a computed column and a
        // primary key.
        run({"CREATE DOMAIN D_TIEN AS NUMERIC(18,2) DEFAULT 0",
             "CREATE TABLE SO (ID BIGINT NOT NULL, NAM INTEGER NOT NULL, TIEN D_TIEN, SL NUMERIC(18,4), "
             "TEN VARCHAR(40), GHI BLOB SUB_TYPE TEXT, NGAY DATE, LUC TIMESTAMP, CO CHAR(1) DEFAULT 'K', "
             "GAP COMPUTED BY (SL * 2), PRIMARY KEY (ID))"});
        db.execute(
            "INSERT INTO SO (ID, NAM, TIEN, SL, TEN, GHI, NGAY, LUC) VALUES (1, 2024, :T, 1.2345, :TEN, :G, "
            "'2024-02-29', '2024-12-31 23:59:59.125')",
            {{"T", fb::Decimal::fromString(QStringLiteral("-1234567890123.45"))},
             {"TEN", QString::fromUtf8("Nguyễn Thị Ánh – quỹ ‘phúc lợi’")},
             {"G", QString::fromUtf8("Ghi chú dài: ") + QString(3000, u'ữ')}});
        db.execute("INSERT INTO SO (ID, NAM) VALUES (2, 2024)");  // NULLs and defaults
        // The only row outside 2024, so a copy limited to that year takes 2 rows and an unlimited
        // one 3.
        db.execute("INSERT INTO SO (ID, NAM, TEN) VALUES (3, 2025, 'khác năm')");
        dest.setUser("SYSDBA");
        dest.createDatabase(path("DEST.FDB"), 16384);
    }
    // coNam decides whether the copy is limited to M_Nam, 2024. With false the year is still
    // filled in but must not filter anything.
    TableCopyParams params(bool coNam, const QString& table = "SO") const
    {
        TableCopyParams p;
        p.CoNam = coNam;
        p.M_Nam = 2024;
        p.SrcDBConnStr = path("T.FDB");
        p.DestDBConnStr = path("DEST.FDB");
        p.SrcObjectName = table;
        return p;
    }
    QStringList rows(fb::Connection& c, const QString& sql)
    {
        fb::Statement st(c, sql);
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cells;
            // NULL gets a text of its own, so that it cannot pass for an empty string in a
            // comparison.
            for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
                cells << (st.value(i).isNull() ? "<NULL>" : st.value(i).toString());
            out << cells.join('|');
        }
        return out;
    }
    // Destroyed before the base fixture's dir, so the connection is gone when the folder is
    // removed.
    fb::Connection dest;
};

TEST_F(TableCopierTest, CopiesTheYearWithEveryTypeAndTheDomain)
{
    QStringList lines;
    dest.close();
    EXPECT_EQ(
        TableCopier::run(TableCopier::Mode::Copy, params(true), {}, [&](const QString& l) { lines << l; }),
        2);
    dest.open();
    const QString all = "SELECT ID, NAM, TIEN, SL, TEN, GHI, NGAY, LUC, CO, GAP FROM SO ORDER BY ID";
    // Ordered by ID, the source's first two rows are its rows of 2024. GAP is among the columns,
    // so the computed values are compared too.
    EXPECT_EQ(rows(dest, all), rows(db, all + " ROWS 2"));
    // The domain came along with its default, the computed column computes, no key was copied.
    EXPECT_TRUE(
        dest.selectOne("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SO' AND "
                       "RDB$FIELD_NAME = 'TIEN' AND RDB$FIELD_SOURCE = 'D_TIEN'"));
    // TIEN is left out and SL is 3, so the new row must get 0.00 from the domain's default and 3 *
    // 2 = 6.0000 from the computed column.
    dest.execute("INSERT INTO SO (ID, NAM, SL) VALUES (9, 2024, 3)");
    EXPECT_EQ(dest.selectOne("SELECT TIEN, GAP FROM SO WHERE ID = 9")->value("GAP").toString(), "6.0000");
    EXPECT_EQ(dest.selectOne("SELECT TIEN FROM SO WHERE ID = 9")->value(0).toString(), "0.00");
    EXPECT_FALSE(
        dest.selectOne("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'SO' "
                       "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    EXPECT_EQ(lines.value(0), "    Totally 2 records copied.");
    EXPECT_TRUE(lines.value(1).startsWith("Total time spent: ") && lines.value(1).endsWith(" seconds"));

    // Without the year every row goes.
    dest.execute("DROP TABLE SO");
    // The table was dropped first because a copy creates it and fails if the name is taken.
    dest.close();
    EXPECT_EQ(TableCopier::run(TableCopier::Mode::Copy, params(false), {}), 3);
}

TEST_F(TableCopierTest, CommitsAndReportsEvery500Rows)
{
    // IDs 100 to 1331 add 1232 rows; with rows 1 and 2 of the fixture that makes 1234 for 2024.
    // Progress is due at 500 and 1000, and the last 234 rows appear only in the total.
    db.execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 1332) DO BEGIN "
        "INSERT INTO SO (ID, NAM, TEN) VALUES (:I, 2024, 'dòng'); I = I + 1; END END");
    QStringList lines;
    // Here the caller supplies both transactions, which lets the test roll the destination back
    // afterwards and see what had been committed.
    fb::Transaction srcTr(db), dstTr(dest);
    TableCopier c(db, srcTr, dest, dstTr, [&](const QString& l) { lines << l; });
    EXPECT_EQ(c.copy("SO", "SO", 2024), 1234);
    EXPECT_EQ(lines, (QStringList{"    500 records copied...", "    1000 records copied...",
                                  "    Totally 1234 records copied."}));
    dstTr.rollback();  // already committed in batches
    EXPECT_EQ(dest.selectOne("SELECT COUNT(*) FROM SO")->value(0).toInt64(), 1234);
}

TEST_F(TableCopierTest, RefusesWhatItCannotCopy)
{
    // Takes the name SO in the destination, which makes the later copy of the real SO fail at
    // creating its table.
    dest.execute("CREATE TABLE SO (X INTEGER)");
    dest.close();
    const struct {
        const char* table;
        const char* error;
    } cases[] = {
        {"KHONG_CO", "There is no such table (KHONG_CO) in the source database."},
        {"RDB$DATABASE", "Cannot copy a system table."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        try {
            TableCopier::run(TableCopier::Mode::Copy, params(true, c.table), {});
            ADD_FAILURE() << "copied";
        } catch (const fb::Error& e) {
            // The whole message is compared, so the wording is part of what the test fixes.
            EXPECT_EQ(e.message(), c.error);
        }
    }
    // A table that cannot be created stops the copy: nothing goes into the table of that name.
    QStringList lines;
    EXPECT_THROW(
        TableCopier::run(TableCopier::Mode::Copy, params(true), {}, [&](const QString& l) { lines << l; }),
        fb::Error);
    EXPECT_EQ(lines.value(0), "\b FAILED!");
    // A connection that cannot be made reports the failure text.
    lines.clear();
    TableCopyParams p = params(true);
    // The folder KHONG does not exist, so the database cannot be opened there.
    p.DestDBConnStr = path("KHONG/CO.FDB");
    EXPECT_THROW(TableCopier::run(TableCopier::Mode::Copy, p, {}, [&](const QString& l) { lines << l; }),
                 fb::Error);
    EXPECT_EQ(lines.value(0), "\b FAILED!");
    // A restore always takes one year.
    EXPECT_THROW(TableCopier::run(TableCopier::Mode::Restore, params(false), {}), fb::Error);
}

TEST_F(TableCopierTest, RestoreReplacesTheYearInTheCommonColumns)
{
    // The destination lacks GHI and has a column of its own; its rows of 2024 go, 2025 stays.
    dest.execute(
        "CREATE TABLE SO (ID BIGINT, NAM INTEGER, TIEN NUMERIC(18,2), SL NUMERIC(18,4), TEN VARCHAR(40), "
        "NGAY DATE, LUC TIMESTAMP, CO CHAR(1), RIENG VARCHAR(5) DEFAULT 'r')");
    dest.execute("INSERT INTO SO (ID, NAM, TEN) VALUES (7, 2024, 'cũ')");
    dest.execute("INSERT INTO SO (ID, NAM, TEN) VALUES (8, 2025, 'năm khác')");
    dest.close();
    // The second run must replace what the first wrote. This table has no primary key, so rows
    // added twice would not be refused but would show up as duplicates below.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(TableCopier::run(TableCopier::Mode::Restore, params(true), {}), 2);
    dest.open();
    // Row 7 of 2024 is gone although the source has no such ID, and row 8 of 2025 is untouched.
    // RIENG is not in the source, so the restored rows get its default, r. Row 2 brings its 0.00
    // from the source, while row 8 has NULL because TIEN has no default here.
    EXPECT_EQ(rows(dest, "SELECT ID, NAM, TIEN, TEN, RIENG FROM SO ORDER BY ID"),
              (QStringList{
                  "1|2024|-1234567890123.45|" + QString::fromUtf8("Nguyễn Thị Ánh – quỹ ‘phúc lợi’") + "|r",
                  "2|2024|0.00|<NULL>|r", "8|2025|<NULL>|" + QString::fromUtf8("năm khác") + "|r"}));
}

}  // namespace
