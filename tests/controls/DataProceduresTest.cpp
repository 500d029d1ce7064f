/*
 * Tests the helpers that draw generator values, copy records between datasets, recognise blank
 * rows and clear query parameters. Database tests build their own Db, so they share no rows or
 * recorded errors. CopyRecordFields fills a destination row that is already being appended and
 * leaves the post to its caller, whereas CopyDataSetRows appends and posts for the whole source.
 */
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "controls/Qzutility.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Transaction.h"
#include "support/TestEnv.h"

namespace {

// Opens a connection on its own program directory and collects the errors the connection reports,
// so that tests can count them. The connection is declared after the directory and is therefore
// destroyed before it.
struct Db {
    vuk::test::ProgramDir dir;
    fb::Connection conn;
    std::vector<QString> errors;
    Db()
    {
        conn.setDatabase(dir.mainDb());
        conn.setUser("SYSDBA");
        // Set before open() so that a failure to open is recorded too. The handler holds this, so
        // a Db must stay where it was created.
        conn.setOnError([this](const fb::Error& e) { errors.push_back(QString::fromUtf8(e.what())); });
        conn.open();
    }
    // Two small tables of the shape the import and budget forms copy between.
    void createTables()
    {
        conn.execute(
            "CREATE TABLE T_SRC (ID INTEGER, MA VARCHAR(10), TEN VARCHAR(20), SO NUMERIC(18,2), NGAY DATE)");
        // MA is shorter here than in T_SRC, 5 characters against 10, and GHI has no source field;
        // the copy tests depend on both differences.
        conn.execute(
            "CREATE TABLE T_DST (ID BIGINT, MA VARCHAR(5), TEN VARCHAR(20), SO NUMERIC(18,2), NGAY DATE, "
            "GHI VARCHAR(10))");
        conn.execute("INSERT INTO T_SRC VALUES (7, '  ABCDEFG', '', 12.50, DATE '2026-01-31')");
        // TEN is stored in a legacy encoding, which a copy with conversion must turn into "Kế
        // toán".
        conn.execute("INSERT INTO T_SRC VALUES (8, 'X', :TEN, -1.25, NULL)",
                     {{"TEN", QString::fromLatin1("K\xd5 to\xb8n")}});
        conn.execute("INSERT INTO T_SRC VALUES (9, NULL, 'Ba', 0, NULL)");
    }
};

// Returns an open query. Given a table name it can also write, finding its rows by ID; sources
// leave the name out. The query uses the connection in db, so db must outlive it.
std::unique_ptr<ds::Query> query(Db& db, const QString& sql, const QString& table = {})
{
    auto q = std::make_unique<ds::Query>(db.conn);
    q->setSql(sql);
    if (!table.isEmpty()) {
        q->setUpdateTable(table);
        q->setKeyFields("ID");
    }
    q->open();
    return q;
}

TEST(GetGeneratorValue, DrawsTheNextValueAndChecksTheName)
{
    Db db;
    const qint64 a = GetGeneratorValue("G_ID", db.conn);
    fb::Transaction tr(db.conn);
    tr.start();
    // Generators work outside transaction control, so the next value follows on whether or not a
    // transaction is passed.
    EXPECT_EQ(GetGeneratorValue("G_ID", db.conn, &tr), a + 1);
    tr.commit();
    EXPECT_TRUE(db.errors.empty());

    // SQL cannot take a generator name as a bound parameter, so text that is more than a name must
    // be refused. A well-formed but unknown name fails as well.
    EXPECT_THROW(GetGeneratorValue("G_ID FROM RDB$DATABASE; --", db.conn), fb::Error);
    EXPECT_THROW(GetGeneratorValue("G_NO_SUCH", db.conn), fb::Error);
    EXPECT_EQ(db.errors.size(), 2u);  // each seen by the error hook once
}

TEST(CopyRecordFields, CopiesByNameCuttingTrimmingAndConverting)
{
    Db db;
    db.createTables();
    auto src = query(db, "SELECT ID, MA, TEN, SO, NGAY FROM T_SRC ORDER BY ID");
    auto dst = query(db, "SELECT ID, MA, TEN, SO, NGAY, GHI FROM T_DST", "T_DST");

    dst->append();
    // Filled in beforehand to tell a field that was left alone from one overwritten by the
    // source's empty text.
    dst->field("TEN").setString("giữ nguyên");
    ASSERT_TRUE(CopyRecordFields(*src, *dst, true, false, "NGAY;", ""));
    EXPECT_EQ(dst->field("ID").asInt64(), 7);
    // The source holds two blanks and "ABCDEFG": cutting to 5 gives two blanks and "ABC", and
    // trimming leaves "ABC". Trimming first would have given "ABCDE".
    EXPECT_EQ(dst->field("MA").asString(), "ABC");          // cut to 5 characters, then trimmed
    EXPECT_EQ(dst->field("TEN").asString(), "giữ nguyên");  // an empty text leaves the value
    EXPECT_EQ(dst->field("SO").asDecimal(), fb::Decimal(1250, 2));
    EXPECT_TRUE(dst->field("NGAY").isNull());  // excluded
    dst->post();

    src->next();
    dst->append();
    // The fourth argument turns on the conversion of legacy text.
    ASSERT_TRUE(CopyRecordFields(*src, *dst, true, true, "", ""));
    EXPECT_EQ(dst->field("TEN").asString(), "Kế toán");
    dst->cancel();

    // By position: the five common fields; the exclusion is judged by the source's name.
    src->first();
    dst->append();
    ASSERT_TRUE(CopyRecordFields(*src, *dst, false, false, "SO;", ""));
    EXPECT_EQ(dst->field(1).asString(), "ABC");
    EXPECT_TRUE(dst->field("SO").isNull());
    EXPECT_EQ(dst->field("NGAY").asDate(), QDate(2026, 1, 31));
    dst->cancel();
}

TEST(CopyRecordFields, DrawsANewKeyForTheIdField)
{
    Db db;
    db.createTables();
    auto src = query(db, "SELECT ID, MA, TEN, SO, NGAY FROM T_SRC ORDER BY ID");
    auto dst = query(db, "SELECT ID, MA, TEN, SO, NGAY, GHI FROM T_DST", "T_DST");
    const qint64 before = GetGeneratorValue("G_ID", db.conn);
    dst->append();
    // ID is excluded from copying and also named as the key field, so the row gets the next G_ID
    // value and not the source's 7.
    ASSERT_TRUE(CopyRecordFields(*src, *dst, true, false, "ID;", "ID"));
    EXPECT_EQ(dst->field("ID").asInt64(), before + 1);
    dst->post();
    // Looks the row up by its new key in the database, which shows that the drawn key was the one
    // written.
    EXPECT_EQ(db.conn.selectOne("SELECT MA FROM T_DST WHERE ID = :ID", {{"ID", before + 1}})
                  ->value("MA")
                  .toString(),
              "ABC");
}

TEST(CopyDataSetRows, AppendsEveryRow)
{
    Db db;
    db.createTables();
    auto src = query(db, "SELECT ID, MA, TEN, SO, NGAY FROM T_SRC ORDER BY ID");
    auto dst = query(db, "SELECT ID, MA, TEN, SO, NGAY, GHI FROM T_DST ORDER BY ID", "T_DST");
    CopyDataSetRows(*src, *dst, true, true, "", "");
    EXPECT_FALSE(dst->isEditing());
    // Reading again puts the rows in ID order, 7, 8, 9, so the checks below see stored values.
    dst->refresh();
    ASSERT_EQ(dst->recordCount(), 3);
    dst->first();
    EXPECT_EQ(dst->field("MA").asString(), "ABC");
    dst->next();
    EXPECT_EQ(dst->field("TEN").asString(), "Kế toán");
    EXPECT_EQ(dst->field("SO").asDecimal(), fb::Decimal(-125, 2));

    // An empty source copies nothing.
    auto none = query(db, "SELECT ID, MA FROM T_SRC WHERE ID < 0");
    CopyDataSetRows(*none, *dst, true, false, "", "");
    EXPECT_FALSE(dst->isEditing());
    EXPECT_EQ(dst->recordCount(), 3);
}

TEST(CopyDataSetRows, MemoryTablesKeepTheirAutoIncrementAndTakeNoKey)
{
    ds::MemTable src;
    src.addField("STT", fb::FieldType::Integer);
    src.addField("TEN", fb::FieldType::String, 20);
    src.open();
    for (int i = 0; i < 4001; ++i) {  // past one batch of 4,000
        src.append();
        src.field("STT").setInt(1000 + i);
        src.field("TEN").setString(QString("Dòng %1").arg(i));
        src.post();
    }
    ds::MemTable dst;
    dst.addField("STT", fb::FieldType::Integer);
    dst.addField("TEN", fb::FieldType::String, 20);
    dst.setAutoIncField("STT");
    dst.open();
    CopyDataSetRows(src, dst, true, false, "", "");
    ASSERT_EQ(dst.recordCount(), 4001);
    dst.last();
    // The last source row has STT 1000 + 4000 = 5000, while the destination counts its own rows
    // and reaches 4001.
    EXPECT_EQ(dst.field("STT").asInt(), 4001);  // numbered by the table, not copied
    EXPECT_EQ(dst.field("TEN").asString(), "Dòng 4000");

    dst.append();
    // Asking for a drawn key in a memory table counts as a programming error, hence
    // std::logic_error and not a database error.
    EXPECT_THROW(CopyRecordFields(src, dst, true, false, "", "STT"), std::logic_error);
    dst.cancel();
}

TEST(IsRowBlank, LooksAtTextAndNumbersOutsideTheList)
{
    Db db;
    // One field of each kind: integers with values, text of blanks only, zero amounts and a date.
    // Only the first three can make the row count as filled.
    auto q =
        query(db,
              "SELECT CAST(5 AS INTEGER) AS CT_ID, CAST(12 AS BIGINT) AS ID, CAST(2026 AS SMALLINT) AS NAM, "
              "CAST('  ' AS VARCHAR(10)) AS NOI_DUNG, CAST(0 AS NUMERIC(18,2)) AS SO_TIEN, "
              "CAST(0 AS DOUBLE PRECISION) AS TY_LE, DATE '2026-01-01' AS NGAY FROM RDB$DATABASE");
    EXPECT_TRUE(IsRowBlank(*q, "CT_ID;ID;NAM;"));  // the only non-zero values are excluded; dates don't count
    EXPECT_FALSE(IsRowBlank(*q, "CT_ID;NAM;"));    // ID 12
    EXPECT_FALSE(IsRowBlank(*q, "ct_id;NAM;"));    // CT_ID 5: names compare without case
    EXPECT_FALSE(IsRowBlank(*q, ""));

    auto r = query(
        db,
        "SELECT CAST(1 AS INTEGER) AS ID, CAST('x' AS VARCHAR(10)) AS NOI_DUNG FROM RDB$DATABASE UNION ALL "
        "SELECT 1, NULL FROM RDB$DATABASE");
    r->first();
    EXPECT_FALSE(IsRowBlank(*r, "ID;"));
    r->next();
    EXPECT_TRUE(IsRowBlank(*r, "ID;"));
    // A listed name excludes that field only, not one whose name it ends with.
    auto s = query(db, "SELECT CAST(3 AS INTEGER) AS ID FROM RDB$DATABASE");
    // A plain search for "ID;" would find it inside "CT_ID;" and skip the value 3, so whole names
    // have to be compared.
    EXPECT_FALSE(IsRowBlank(*s, "CT_ID;"));
}

TEST(ClearQueryParam, ClearsOneOrEveryParameterAndReopens)
{
    Db db;
    db.createTables();
    auto q = std::make_unique<ds::Query>(db.conn);
    // With 7 and X the first two conditions match rows 7 and 8. Once MA_HIEU1 is null the third
    // condition holds for every row, so all three are returned. The CAST gives the parameter a
    // type where it is only tested for null.
    q->setSql("SELECT ID FROM T_SRC WHERE ID = :MA_HIEU1 OR MA = :MA OR CAST(:MA_HIEU1 AS INTEGER) IS NULL");
    q->setParam("MA_HIEU1", 7);
    q->setParam("MA", "X");
    q->open();
    EXPECT_EQ(q->recordCount(), 2);

    ClearQueryParam(*q, "MA_HIEU1");
    EXPECT_TRUE(q->isActive());
    EXPECT_TRUE(q->param("MA_HIEU1").isNull());
    EXPECT_EQ(q->param("MA").toString(), "X");
    EXPECT_EQ(q->recordCount(), 3);

    q->close();
    q->setParam("MA_HIEU1", 9);
    // An empty name clears all parameters, not just one.
    ClearQueryParam(*q, "");
    EXPECT_FALSE(q->isActive());  // was closed: stays closed
    EXPECT_TRUE(q->param("MA_HIEU1").isNull());
    EXPECT_TRUE(q->param("MA").isNull());
}

}  // namespace
