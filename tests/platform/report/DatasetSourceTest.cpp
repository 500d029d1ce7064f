// Reports fed from datasets of the data layer over a real embedded database.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "PrintQt.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/report/StatementSource.h"

using namespace rpt;

namespace {

struct BookDb {
    BookDb() : dir(QDir::tempPath() + "/vukrpt-XXXXXX")
    {
        cnn.setUser(QStringLiteral("SYSDBA"));
        cnn.setPassword(QStringLiteral("x"));
        cnn.createDatabase(dir.filePath("BOOK.FDB"));
        cnn.execute(
            "CREATE TABLE CT (SO_CT VARCHAR(10) NOT NULL PRIMARY KEY, NGAY_CT DATE, "
            "DIEN_GIAI VARCHAR(100), TIEN NUMERIC(18,2), SL NUMERIC(18,4))");
        cnn.execute("CREATE TABLE CTD (SO_CT VARCHAR(10), DONG INTEGER, TIEN NUMERIC(18,2))");
        for (int i = 1; i <= 60; ++i) {
            // Amounts whose sum a double would not hold exactly.
            const QString tien = i == 1
                                     ? "98765432109876.53"
                                     : QStringLiteral("%1.%2").arg(i * 1111).arg(i % 100, 2, 10, QChar('0'));
            cnn.execute(
                QStringLiteral(
                    "INSERT INTO CT VALUES ('PT%1', DATE '2024-03-%2', 'Thu tiền lần %1', %3, %4.0625)")
                    .arg(i, 2, 10, QChar('0'))
                    .arg(i % 28 + 1, 2, 10, QChar('0'))
                    .arg(tien)
                    .arg(i));
            for (int k = 1; k <= i % 3; ++k)
                cnn.execute(QStringLiteral("INSERT INTO CTD VALUES ('PT%1', %2, %3.10)")
                                .arg(i, 2, 10, QChar('0'))
                                .arg(k)
                                .arg(k * 10));
        }
    }
    QTemporaryDir dir;
    fb::Connection cnn;
};

const char* kBook = R"(<report>
  <grid name="g" columns="SO:20, NGAY:22, 1*, TIEN:40, SL:25"/>
  <page width="150" height="120">
    <data name="D" dataset="rDS" height="5">
      <memo name="so" col="SO" height="5">[rDS."SO_CT"]</memo>
      <memo name="ngay" col="NGAY" height="5" format="dd/mm/yyyy">[rDS."NGAY_CT"]</memo>
      <memo name="dg" col="3" height="5">[rDS."DIEN_GIAI"]</memo>
      <memo name="tien" col="TIEN" height="5" format=",0.00">[rDS."TIEN"]</memo>
      <memo name="sl" col="SL" height="5" format=",0.0000">[rDS."SL"]</memo>
    </data>
    <summary height="5"><memo name="tong" col="TIEN" height="5" format=",0.00">[SUM(rDS."TIEN", D)]</memo></summary>
    <pageFooter height="5"><memo name="trang" col="TIEN" height="5" format=",0.00">[SUM(rDS."TIEN", D)]</memo></pageFooter>
  </page>
</report>)";

std::vector<QStringList> pagesOf(const PreparedReport& p)
{
    std::vector<QStringList> out;
    for (int i = 0; i < p.pageCount(); ++i) out.push_back(p.texts(i));
    return out;
}

TEST(ReportDatasetSource, QueryGivesTheSamePagesAsAMemoryTable)
{
    BookDb db;
    ds::Query q(db.cnn);
    q.setSql("SELECT SO_CT, NGAY_CT, DIEN_GIAI, TIEN, SL FROM CT ORDER BY SO_CT");
    q.open();

    Report fromQuery;
    ASSERT_TRUE(fromQuery.loadFromData(kBook));
    fromQuery.setDataSource("rDS", datasetSource(q));
    ASSERT_TRUE(fromQuery.prepare());
    EXPECT_TRUE(fromQuery.warnings().isEmpty()) << fromQuery.warnings().join("; ").toStdString();

    // The same rows typed into an in-memory table, money as decimal text.
    auto table =
        std::make_shared<TableSource>(QVector<TableSource::Column>{{"SO_CT", FieldKind::Text, {}},
                                                                   {"NGAY_CT", FieldKind::Date, {}},
                                                                   {"DIEN_GIAI", FieldKind::Text, {}},
                                                                   {"TIEN", FieldKind::Number, {}},
                                                                   {"SL", FieldKind::Number, {}}});
    for (q.first(); !q.eof(); q.next())
        table->addRow({q.field("SO_CT").asString(), q.field("NGAY_CT").asString(),
                       q.field("DIEN_GIAI").asString(), q.field("TIEN").asDecimal().toString(),
                       q.field("SL").asDecimal().toString()});
    Report fromTable;
    ASSERT_TRUE(fromTable.loadFromData(kBook));
    fromTable.setDataSource("rDS", table);
    ASSERT_TRUE(fromTable.prepare());

    // And a memory table of the data layer, copied from the query.
    ds::MemTable mem;
    mem.copyStructure(q);
    mem.loadFrom(q);
    Report fromMem;
    ASSERT_TRUE(fromMem.loadFromData(kBook));
    fromMem.setDataSource("rDS", datasetSource(mem));
    ASSERT_TRUE(fromMem.prepare());

    const PreparedReport& p = fromQuery.prepared();
    ASSERT_GE(p.pageCount(), 3);
    EXPECT_EQ(pagesOf(p), pagesOf(fromTable.prepared()));
    EXPECT_EQ(pagesOf(p), pagesOf(fromMem.prepared()));
    EXPECT_EQ(p.textsOf("tien").front(), "98.765.432.109.876,53");
    EXPECT_EQ(p.textsOf("sl").front(), "1,0625");
    EXPECT_EQ(p.textsOf("ngay").front(), "02/03/2024");
    // 98765432109876.53 + sum of i * 1111 + i / 100 for i = 2..60, exactly.
    EXPECT_EQ(p.textsOf("tong"), QStringList{"98.765.434.141.913,82"});
}

TEST(ReportDatasetSource, DetailQueryFollowsItsMaster)
{
    BookDb db;
    ds::Query master(db.cnn), detail(db.cnn);
    master.setSql("SELECT SO_CT, TIEN FROM CT WHERE SO_CT <= 'PT06' ORDER BY SO_CT");
    detail.setSql("SELECT DONG, TIEN FROM CTD WHERE SO_CT = :SO_CT ORDER BY DONG");
    detail.setMasterSource(&master, "SO_CT");
    master.open();
    detail.open();
    const char* xml = R"(<report><page>
      <data name="M" dataset="rDS" height="5">
        <memo name="so" width="30" height="5">[rDS."SO_CT"]</memo>
        <data name="C" dataset="CT" height="5">
          <memo name="dong" left="30" width="60" height="5">[rDS."SO_CT"]/[CT."DONG"] [CT."TIEN"]</memo>
        </data>
        <footer height="5"><memo name="tongct" width="60" height="5">[SUM(CT."TIEN", C)]</memo></footer>
      </data>
    </page></report>)";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.setDataSource("rDS", datasetSource(master, DatasetSource::FollowCursor));
    r.setDataSource("CT", datasetSource(detail));
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.prepared().textsOf("dong"), (QStringList{"PT01/1 10,1", "PT02/1 10,1", "PT02/2 20,1",
                                                         "PT04/1 10,1", "PT05/1 10,1", "PT05/2 20,1"}));
    EXPECT_EQ(r.prepared().textsOf("tongct"), QStringList{"80,6"});
}

TEST(ReportDatasetSource, RowsReadThroughACursorMatchTheQuery)
{
    BookDb db;
    db.cnn.execute("UPDATE CT SET DIEN_GIAI = NULL, SL = NULL WHERE SO_CT = 'PT03'");
    const QString sql = QStringLiteral(
        "SELECT SO_CT, NGAY_CT, DIEN_GIAI, TIEN, SL, CAST(CHAR_LENGTH(SO_CT) AS SMALLINT) AS N, "
        "CAST(NGAY_CT AS TIMESTAMP) + 0.5 AS LUC, CAST(TIEN AS DOUBLE PRECISION) / 4 AS D FROM CT "
        "WHERE SO_CT <= :DEN ORDER BY SO_CT");
    ds::Query q(db.cnn);
    q.setSql(sql);
    q.setParam("DEN", fb::Value(QStringLiteral("PT59")));
    q.open();
    auto rows = std::make_shared<StatementSource>();
    fb::Statement st(db.cnn, sql);
    st.setParam("DEN", fb::Value(QStringLiteral("PT59")));
    rows->read(st);

    const DatasetSource fromQuery(q);
    ASSERT_EQ(rows->rowCount(), 59);
    ASSERT_EQ(rows->rowCount(), fromQuery.rowCount());
    ASSERT_EQ(rows->fieldCount(), fromQuery.fieldCount());
    for (int f = 0; f < rows->fieldCount(); ++f) {
        EXPECT_EQ(rows->fieldName(f), fromQuery.fieldName(f));
        EXPECT_EQ(rows->fieldKind(f), fromQuery.fieldKind(f)) << f;
        for (int r = 0; r < rows->rowCount(); ++r) {
            EXPECT_EQ(rows->cell(r, f).compare(fromQuery.cell(r, f)), 0) << r << " " << f;
            EXPECT_EQ(rows->cell(r, f).type(), fromQuery.cell(r, f).type()) << r << " " << f;
            EXPECT_EQ(rows->value(r, f), fromQuery.value(r, f)) << r << " " << f;
        }
    }
    EXPECT_EQ(rows->cell(0, 3).number().toString(), "98765432109876.53");
    EXPECT_TRUE(rows->cell(2, 2).isNull());
    EXPECT_EQ(rows->cell(2, 4).type(), Value::Null);

    Report book;
    ASSERT_TRUE(book.loadFromData(kBook));
    book.setDataSource("rDS", rows);
    ASSERT_TRUE(book.prepare());
    Report same;
    ASSERT_TRUE(same.loadFromData(kBook));
    same.setDataSource("rDS", datasetSource(q));
    ASSERT_TRUE(same.prepare());
    EXPECT_EQ(pagesOf(book.prepared()), pagesOf(same.prepared()));
    EXPECT_GE(book.prepared().pageCount(), 3);

    // A second read replaces the rows.
    st.setParam("DEN", fb::Value(QStringLiteral("PT02")));
    rows->read(st);
    EXPECT_EQ(rows->rowCount(), 2);
}

}  // namespace
