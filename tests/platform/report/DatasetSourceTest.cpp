// Reports fed from datasets of the data layer over a real embedded database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "PrintQt.h"
#include "TempFolder.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"
#include "platform/report/StatementSource.h"

using namespace rpt;

namespace {

// A temporary database with 60 vouchers in CT and, for voucher i, i % 3 detail rows in CTD: PT03
// has none, PT04 one, PT05 two. The expected texts of the tests are worked out from these
// formulas, so a change here moves them.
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
        // Near 1e14 neighbouring doubles are 1/64 apart, so the cents of row 1 survive only in
        // decimal arithmetic. The other rows follow the formula: i = 60 gives 66660.60.
        for (int i = 1; i <= 60; ++i) {
            // Amounts whose sum a double would not hold exactly.
            const QString tien = i == 1
                                     ? "98765432109876.53"
                                     : QStringLiteral("%1.%2").arg(i * 1111).arg(i % 100, 2, 10, QChar('0'));
            // Both %1 marks take the same two-digit number, and the padding makes the text order
            // of SO_CT the numeric order. The day i % 28 + 1 stays within 1 to 28, so row 1 falls
            // on 2 March and row 28 on 1 March.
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
    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, then the folder with its database file.
    QTemporaryDir dir;
    fb::Connection cnn;
};

// The third grid column has no name, so its memo refers to it by position with col="3". The same
// SUM over band D stands in the summary, where it covers the whole report, and in the page footer,
// where it covers one page; comparing pages therefore checks both kinds of total.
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

// Reduces a report to its texts page by page, so that comparing two results also compares where
// the pages break. Positions and sizes are not part of the comparison.
std::vector<QStringList> pagesOf(const PreparedReport& p)
{
    std::vector<QStringList> out;
    for (int i = 0; i < p.pageCount(); ++i) out.push_back(p.texts(i));
    return out;
}

// One template is fed from a query, from a hand-filled table and from a data-layer table copied
// from the query. All three have to give equal pages, which shows that the kind of source does not
// influence layout, formats or totals.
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
    // The query is rewound first, since preparing the first report has already used it. Amounts
    // pass through asDecimal().toString() so that no double comes between, and dates arrive as
    // text that the Date column has to interpret.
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
    // The columns are created before the rows are copied into them.
    mem.copyStructure(q);
    mem.loadFrom(q);
    Report fromMem;
    ASSERT_TRUE(fromMem.loadFromData(kBook));
    fromMem.setDataSource("rDS", datasetSource(mem));
    ASSERT_TRUE(fromMem.prepare());

    const PreparedReport& p = fromQuery.prepared();
    // With fewer pages the comparison would say little about page breaks and page totals.
    ASSERT_GE(p.pageCount(), 3);
    EXPECT_EQ(pagesOf(p), pagesOf(fromTable.prepared()));
    EXPECT_EQ(pagesOf(p), pagesOf(fromMem.prepared()));
    // The format ",0.00" is written in the template's notation, but the output uses dots for
    // thousands and a comma for decimals.
    EXPECT_EQ(p.textsOf("tien").front(), "98.765.432.109.876,53");
    EXPECT_EQ(p.textsOf("sl").front(), "1,0625");
    EXPECT_EQ(p.textsOf("ngay").front(), "02/03/2024");
    // 98765432109876.53 + sum of i * 1111 + i / 100 for i = 2..60, exactly.
    EXPECT_EQ(p.textsOf("tong"), QStringList{"98.765.434.141.913,82"});
}

// The link between the two bands lives in the datasets, not in the template: the inner band has no
// masterFields, and the detail query takes :SO_CT from the master's current row. The expected rows
// come out right only if the master's cursor moves along with the report.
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
    // FollowCursor is needed for the master alone. If its cursor stayed put while the report went
    // through the rows, the detail query would keep giving the details of one voucher.
    r.setDataSource("rDS", datasetSource(master, DatasetSource::FollowCursor));
    r.setDataSource("CT", datasetSource(detail));
    ASSERT_TRUE(r.prepare());
    // PT03 and PT06 are absent because 3 and 6 leave no remainder by 3. Without a format, 10.10
    // prints as 10,1.
    EXPECT_EQ(r.prepared().textsOf("dong"), (QStringList{"PT01/1 10,1", "PT02/1 10,1", "PT02/2 20,1",
                                                         "PT04/1 10,1", "PT05/1 10,1", "PT05/2 20,1"}));
    // PT01 and PT04 give 10.10 each, PT02 and PT05 give 30.20 each, 80.60 in all. The footer
    // prints once, after the last master row.
    EXPECT_EQ(r.prepared().textsOf("tongct"), QStringList{"80,6"});
}

// StatementSource reads straight from a cursor, and DatasetSource goes through an open query. The
// same SQL is given to both, and names, kinds, cells and raw values must agree, so that a report
// can change from one to the other without changing its output.
TEST(ReportDatasetSource, RowsReadThroughACursorMatchTheQuery)
{
    BookDb db;
    // Puts NULL into a text and a number column of the third voucher, which the checks below find
    // at row index 2, fields 2 and 4.
    db.cnn.execute("UPDATE CT SET DIEN_GIAI = NULL, SL = NULL WHERE SO_CT = 'PT03'");
    // The computed columns add types that the table lacks: a small integer, a timestamp and a
    // double. Adding 0.5 to the timestamp moves it to noon, so a lost time part would show.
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
    // PT01 to PT59 pass the condition and PT60 does not. These counts are asserted, not just
    // expected, because the loops below index both sources with them.
    ASSERT_EQ(rows->rowCount(), 59);
    ASSERT_EQ(rows->rowCount(), fromQuery.rowCount());
    ASSERT_EQ(rows->fieldCount(), fromQuery.fieldCount());
    for (int f = 0; f < rows->fieldCount(); ++f) {
        EXPECT_EQ(rows->fieldName(f), fromQuery.fieldName(f));
        EXPECT_EQ(rows->fieldKind(f), fromQuery.fieldKind(f)) << f;
        for (int r = 0; r < rows->rowCount(); ++r) {
            // Three levels are compared, as each can hide a difference from the others: the cell's
            // order, its type, and the underlying value.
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
    // The same statement runs again with a new parameter. The count drops from 59 to 2, where
    // appending would give 61.
    rows->read(st);
    EXPECT_EQ(rows->rowCount(), 2);
}

// Rows of every kind over a year: a group far longer than the blocks a source keeps at hand, then
// short groups.
struct YearDb : BookDb {
    explicit YearDb(int rows)
    {
        cnn.execute(
            "CREATE TABLE SO (STT INTEGER NOT NULL PRIMARY KEY, NHOM VARCHAR(10), NGAY DATE, LUC TIMESTAMP, "
            "GIO TIME, DIEN_GIAI VARCHAR(100), TIEN NUMERIC(18,2), SL NUMERIC(18,4), TY_LE DOUBLE PRECISION, "
            "DUYET BOOLEAN, GHI_CHU BLOB SUB_TYPE TEXT)");
        cnn.execute(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO SO VALUES (:I, IIF(:I <= 4500, 'A', 'B' || (:I / 50)), "
                "DATE '2024-01-01' + MOD(:I, 366), TIMESTAMP '2024-01-01 08:30:00' + :I / 7.0, "
                "TIME '08:00:00' + MOD(:I, 3600), IIF(MOD(:I, 7) = 0, NULL, 'Thu tiền lần ' || :I), "
                "IIF(:I = 1, 98765432109876.53, :I * 1111.01), :I + :I * 0.0001, :I / 3e0, "
                "IIF(MOD(:I, 5) = 0, NULL, MOD(:I, 2) = 0), IIF(MOD(:I, 100) = 0, 'Ghi chú ' || :I, NULL)); "
                "I = I + 1; END END")
                .arg(rows));
    }
};

// The group header prints SUM and COUNT of rows that come after it, so the engine needs the whole
// group before it can finish the header. That makes this template read its source ahead and go
// back. The footer also prints plain fields of the row that closes the group.
const char* kGroups = R"(<report>
  <page width="150" height="120">
    <group name="G" condition='rDS."NHOM"'>
      <header height="5"><memo name="gh" width="130" height="5" format=",0.00">[rDS."NHOM"] [SUM(rDS."TIEN", D)] [COUNT(D)]</memo></header>
      <data name="D" dataset="rDS" height="5">
        <memo name="so" width="15" height="5">[rDS."STT"]</memo>
        <memo name="ngay" left="15" width="20" height="5" format="dd/mm/yyyy">[rDS."NGAY"]</memo>
        <memo name="dg" left="35" width="40" height="5">[rDS."DIEN_GIAI"] [rDS."GHI_CHU"]</memo>
        <memo name="tien" left="75" width="35" height="5" format=",0.00">[rDS."TIEN"]</memo>
        <memo name="sl" left="110" width="25" height="5" format=",0.0000">[rDS."SL"]</memo>
      </data>
      <footer height="5"><memo name="gf" width="130" height="5" format=",0.00">[rDS."STT"] [rDS."LUC"] [SUM(rDS."SL", D)]</memo></footer>
    </group>
    <pageFooter height="5"><memo name="trang" width="130" height="5" format=",0.00">[SUM(rDS."TIEN", D)]</memo></pageFooter>
  </page>
</report>)";

// Sets the process-wide limit of rows kept in memory for one scope. `was` is initialised before
// the constructor body changes the limit, and the destructor puts it back even when an ASSERT
// leaves the test early.
struct RowsInMemory {
    int was = StatementSource::rowsInMemory();
    explicit RowsInMemory(int rows) { StatementSource::setRowsInMemory(rows); }
    ~RowsInMemory() { StatementSource::setRowsInMemory(was); }
};

// The order by STT ties row index r to STT r + 1, on which the expected values rely. The literal
// "ORDER BY" is also the place where a later test inserts its WHERE clause.
const QString kYearSql = QStringLiteral(
    "SELECT STT, NHOM, NGAY, LUC, GIO, DIEN_GIAI, TIEN, SL, TY_LE, DUYET, GHI_CHU FROM SO ORDER BY STT");

// The same 6000 rows are read twice, once under a limit that holds them all and once with nearly
// all of them going to a temporary file. The source in memory then serves as the reference for the
// other, cell by cell and as a report.
TEST(ReportStatementSource, RowsMovedToTheFileReadBackAsTheyWereRead)
{
    YearDb db(6000);
    fb::Statement st(db.cnn, kYearSql);
    auto held = std::make_shared<StatementSource>();
    {
        const RowsInMemory all(1'000'000);
        held->read(st);
    }
    // Created after the first read and before the second, so the single file counted below belongs
    // to `filed`. It is also declared before `filed`, which is therefore destroyed first.
    TempFolder tmp;
    auto filed = std::make_shared<StatementSource>();
    {
        const RowsInMemory few(7);
        // The limit of 7 covers the read only; the block ends before any row is fetched back.
        filed->read(st);
    }
    EXPECT_EQ(tmp.files().size(), 1);
    ASSERT_EQ(held->rowCount(), 6000);
    ASSERT_EQ(filed->rowCount(), held->rowCount());
    // Rows in an order that jumps between blocks, back and forth.
    const int n = held->rowCount();
    for (int k = 0; k < n; ++k) {
        // 2741 and 6000 have no common factor, so k * 2741 % 6000 visits every row exactly once.
        // It starts 0, 2741, 5482, 2223, which defeats a source that merely reads forward.
        const int r = static_cast<int>((static_cast<long long>(k) * 2741) % n);
        for (int f = 0; f < held->fieldCount(); ++f) {
            ASSERT_TRUE(filed->dbValue(r, f) == held->dbValue(r, f)) << r << " " << f;
            ASSERT_EQ(filed->cell(r, f).type(), held->cell(r, f).type()) << r << " " << f;
            ASSERT_EQ(filed->cell(r, f).toText(), held->cell(r, f).toText()) << r << " " << f;
        }
    }
    // Row 7 (index 6) is past those in memory.
    struct Case {
        // Zero-based, so the row holds STT = row + 1.
        int row;
        const char* field;
        fb::Value expected;
    };
    // These values come from the formulas of YearDb and not from the other source, so an error
    // common to both reads would still be seen. Row 4999 is STT 5000: 5000 * 1111.01 = 5555050.00
    // and 5000 + 0.5 = 5000.5000. Row 6 is STT 7, and 7 / 7.0 adds exactly one day to the
    // timestamp.
    const Case cases[] = {
        {0, "TIEN", fb::Value(fb::Decimal::fromString(u"98765432109876.53"))},
        {4999, "TIEN", fb::Value(fb::Decimal::fromString(u"5555050.00"))},
        {4999, "SL", fb::Value(fb::Decimal::fromString(u"5000.5000"))},
        {6, "DIEN_GIAI", fb::Value()},  // 7 is a multiple of 7
        {7, "DIEN_GIAI", fb::Value(QStringLiteral("Thu tiền lần 8"))},
        {99, "GHI_CHU", fb::Value(QStringLiteral("Ghi chú 100"))},
        {9, "DUYET", fb::Value()},
        {5997, "DUYET", fb::Value(true)},
        {5999, "NGAY", fb::Value(QDate(2024, 1, 1).addDays(6000 % 366))},
        {6, "LUC", fb::Value(QDateTime(QDate(2024, 1, 2), QTime(8, 30)))},
        {5999, "GIO", fb::Value(QTime(8, 0).addSecs(6000 % 3600))},
        {5999, "NHOM", fb::Value(QStringLiteral("B120"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.field);
        const fb::Value v = filed->dbValue(c.row, filed->fieldIndex(c.field));
        EXPECT_TRUE(v == c.expected) << v.toString().toStdString();
        EXPECT_EQ(v.toString(), c.expected.toString());  // the scale too
    }

    {
        Report fromMemory, fromFile;
        ASSERT_TRUE(fromMemory.loadFromData(kGroups));
        ASSERT_TRUE(fromFile.loadFromData(kGroups));
        fromMemory.setDataSource("rDS", held);
        fromFile.setDataSource("rDS", filed);
        ASSERT_TRUE(fromMemory.prepare()) << fromMemory.errorString().toStdString();
        ASSERT_TRUE(fromFile.prepare()) << fromFile.errorString().toStdString();
        // Many pages make the report cross the blocks of the file again and again.
        EXPECT_GE(fromFile.prepared().pageCount(), 200);
        EXPECT_EQ(pagesOf(fromFile.prepared()), pagesOf(fromMemory.prepared()));
        // 98765432109876.53 + 1111.01 * (2 + ... + 4500), exactly.
        EXPECT_EQ(fromFile.prepared().textsOf("gh").front(), "A 98.776.683.584.788,02 4.500,00");
    }

    // The file goes with the rows; a second read of few rows keeps them all in memory.
    fb::Statement few(db.cnn, QString(kYearSql).replace("ORDER BY", "WHERE STT <= 3 ORDER BY"));
    filed->read(few);
    EXPECT_EQ(filed->rowCount(), 3);
    EXPECT_TRUE(tmp.files().isEmpty()) << tmp.files().join(", ").toStdString();
}

// Three ways for the file to fail, each at another moment: on creation, while writing, and when
// reading back. The first two throw from read(); the third appears inside prepare(), which reports
// it through its result and message.
TEST(ReportStatementSource, AFileThatFailsFailsTheReadOrThePreparation)
{
    YearDb db(300);
    fb::Statement st(db.cnn, kYearSql);
    // Stays in force for the whole test, so each read of 300 rows has to use a file.
    const RowsInMemory few(7);
    auto rows = std::make_shared<StatementSource>();
    {
        // No folder to write to: the read fails and keeps no row.
        TempFolder tmp;
        tmp.makeUnusable();
        try {
            rows->read(st);
            // Reached only if read() returns normally; without this line a read that did not throw
            // would pass unnoticed.
            ADD_FAILURE() << "read without a temporary file";
        } catch (const PageFileError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "Không tạo được tệp tạm cho các dòng của báo cáo");
        }
        // Rows read before the failure are dropped too, so a report cannot be printed from part of
        // the data.
        EXPECT_EQ(rows->rowCount(), 0);
    }
    {
        // A full disk: the read fails as the rows are written, not when they are read back.
        TempFolder tmp;
        tmp.leaveRoom(1000);
        try {
            // The source and the statement are those of the failed attempt above: after an error
            // both can be used for another read.
            rows->read(st);
            ADD_FAILURE() << "read past the room of the disk";
        } catch (const PageFileError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Không ghi được các dòng của báo cáo vào tệp tạm (đĩa đầy?)");
        }
        EXPECT_EQ(rows->rowCount(), 0);
        // The half-written file is removed at the failure, while the source itself lives on.
        EXPECT_TRUE(tmp.files().isEmpty());
    }
    // The file cut short under the rows: the report is not prepared, with the message.
    TempFolder tmp;
    rows->read(st);
    ASSERT_EQ(rows->rowCount(), 300);
    // The row count was settled by the read and stays 300, so the loss is found only when a row is
    // fetched from the file.
    tmp.truncateAll();
    Report book;
    ASSERT_TRUE(book.loadFromData(kGroups));
    book.setDataSource("rDS", rows);
    EXPECT_FALSE(book.prepare());
    EXPECT_EQ(book.errorString(), "Không đọc lại được tệp tạm của các dòng báo cáo");
    // Pages laid out before the error are discarded with it.
    EXPECT_EQ(book.prepared().pageCount(), 0);
}

// A book that needs nothing ahead of its rows: page totals, "page n of m", a closing sum.
const char* kStreamBook = R"(<report>
  <page width="150" height="120">
    <data name="D" dataset="rDS" height="5">
      <memo name="so" width="15" height="5">[rDS."STT"]</memo>
      <memo name="dg" left="15" width="60" height="5">[rDS."DIEN_GIAI"]</memo>
      <memo name="tien" left="75" width="35" height="5" format=",0.00">[rDS."TIEN"]</memo>
    </data>
    <summary height="5"><memo name="tong" left="75" width="35" height="5" format=",0.00">[SUM(rDS."TIEN", D)]</memo></summary>
    <pageFooter height="5">
      <memo name="cong" width="70" height="5" format=",0.00">Cộng trang: [SUM(rDS."TIEN", D)]</memo>
      <memo name="trang" left="75" width="60" height="5">Trang [Page#]/[TotalPages#]</memo>
    </pageFooter>
  </page>
</report>)";

// The rows of `sql` streamed in a transaction of their own, which only the source holds.
std::shared_ptr<StatementSource> streamed(fb::Connection& cnn, const QString& sql,
                                          std::weak_ptr<fb::Transaction>* transaction)
{
    // The local shared pointer ends with this function, so the source is left as the owner and the
    // caller's weak pointer expires when the source lets go. The statement gets the bare pointer,
    // hence the transaction is handed to the source along with it and has to live at least as
    // long.
    auto tr = std::make_shared<fb::Transaction>(cnn);
    tr->start();
    auto rows = std::make_shared<StatementSource>();
    rows->stream(tr, std::make_unique<fb::Statement>(cnn, sql, tr.get()));
    *transaction = tr;
    return rows;
}

// The streamed report has to equal one prepared from rows read beforehand, and its first page has
// to be ready before reading ends. The page hook observes the preparation from inside, which is
// the only moment when both can be seen.
TEST(ReportStatementSource, StreamedRowsAreLaidOutAsTheyComeIntoTheSamePages)
{
    YearDb db(6000);
    // Applies to the reference source and the streamed one alike, so streaming is tested together
    // with the move of rows to a file.
    const RowsInMemory some(700);  // rows in memory and in the file
    TempFolder tmp;
    auto held = std::make_shared<StatementSource>();
    {
        fb::Statement st(db.cnn, kYearSql);
        held->read(st);
    }
    Report whole;
    ASSERT_TRUE(whole.loadFromData(kStreamBook));
    whole.setDataSource("rDS", held);
    ASSERT_TRUE(whole.prepare());

    std::weak_ptr<fb::Transaction> tr;
    auto rows = streamed(db.cnn, kYearSql, &tr);
    EXPECT_TRUE(rows->streaming());
    Report book;
    ASSERT_TRUE(book.loadFromData(kStreamBook));
    book.setDataSource("rDS", rows);
    std::vector<int> done;
    bool readingAtFirstPage = false;
    QStringList firstPageRows;
    // Called during prepare() with the number of finished pages. It reads the unfinished result on
    // the first call only, to keep what page 1 looked like at that moment.
    book.setPageHook([&](int pages) {
        if (done.empty()) {
            readingAtFirstPage = rows->streaming();
            firstPageRows = book.prepared().textsOf("so", 0);
        }
        done.push_back(pages);
    });
    ASSERT_TRUE(book.prepare()) << book.errorString().toStdString();
    const PreparedReport& p = book.prepared();
    ASSERT_GE(p.pageCount(), 200);
    // The first page was finished while most rows were still to come.
    EXPECT_TRUE(readingAtFirstPage);
    // Page 1 is not changed by the rows that came after it.
    EXPECT_EQ(firstPageRows, p.textsOf("so", 0));
    // The hook runs when a page is complete and another follows, so the last page brings no call:
    // the numbers go from 1 to pageCount() - 1.
    ASSERT_EQ(static_cast<int>(done.size()), p.pageCount() - 1);
    for (size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], static_cast<int>(i) + 1);
    EXPECT_EQ(pagesOf(p), pagesOf(whole.prepared()));
    // Page 1 was laid out before the total was known, so the total is filled in afterwards.
    EXPECT_EQ(p.textsOf("trang", 0), QStringList{QStringLiteral("Trang 1/%1").arg(p.pageCount())});
    // Every row read, the statement closed and the transaction ended with the last row.
    EXPECT_FALSE(rows->streaming());
    EXPECT_EQ(rows->rowCount(), 6000);
    // `rows` is still alive here; the source released the transaction by itself at the end of the
    // data, not in its destructor.
    EXPECT_TRUE(tr.expired());
}

// A stream can end early because the user stops it or because the database fails. Both leave no
// page, no row and no open transaction, but the report tells them apart: a stop is not an error
// and has no message, a failure keeps the original exception.
TEST(ReportStatementSource, AStoppedOrFailedStreamEndsItsTransactionAndKeepsNoRow)
{
    YearDb db(3000);
    {
        // Stopped on the second page.
        std::weak_ptr<fb::Transaction> tr;
        auto rows = streamed(db.cnn, kYearSql, &tr);
        Report book;
        ASSERT_TRUE(book.loadFromData(kStreamBook));
        book.setDataSource("rDS", rows);
        // PrepareStopped is the hook's way to end the run; prepare() catches it and returns false.
        book.setPageHook([](int pages) {
            if (pages == 2) throw PrepareStopped{};
        });
        EXPECT_FALSE(book.prepare());
        EXPECT_TRUE(book.stopped());
        EXPECT_TRUE(book.errorString().isEmpty());
        EXPECT_FALSE(book.sourceFailure());
        EXPECT_EQ(book.prepared().pageCount(), 0);
        EXPECT_FALSE(rows->streaming());
        EXPECT_EQ(rows->rowCount(), 0);
        EXPECT_TRUE(tr.expired());
        // The same report runs again to its end.
        book.setPageHook({});
        // The stopped stream cannot be resumed, so the report gets a new one under the same name.
        // The hook was emptied first, as it would stop this run at page 2 again.
        rows = streamed(db.cnn, kYearSql, &tr);
        book.setDataSource("rDS", rows);
        ASSERT_TRUE(book.prepare());
        EXPECT_FALSE(book.stopped());
        EXPECT_EQ(book.prepared().textsOf("so").size(), 3000);
    }
    {
        // The database fails at row 2000, long after the first pages were laid out.
        std::weak_ptr<fb::Transaction> tr;
        // The divisor 2000 - STT reaches zero at STT 2000, so the server raises the error in the
        // middle of fetching. The alias DIEN_GIAI lets the unchanged template print the computed
        // column.
        auto rows = streamed(db.cnn,
                             "SELECT STT, CAST(1000 / (2000 - STT) AS VARCHAR(20)) AS DIEN_GIAI, TIEN "
                             "FROM SO ORDER BY STT",
                             &tr);
        Report book;
        ASSERT_TRUE(book.loadFromData(kStreamBook));
        book.setDataSource("rDS", rows);
        int pages = 0;
        book.setPageHook([&](int done) { pages = done; });
        EXPECT_FALSE(book.prepare());
        EXPECT_GE(pages, 10);
        EXPECT_FALSE(book.stopped());
        ASSERT_TRUE(book.sourceFailure());
        EXPECT_FALSE(book.errorString().isEmpty());
        try {
            // Rethrowing shows that the exception kept its type on the way through prepare(), so
            // callers can still handle it as a database error and not just as text.
            std::rethrow_exception(book.sourceFailure());
        } catch (const fb::Error& e) {
            EXPECT_EQ(book.errorString(), e.message());
        } catch (...) {
            ADD_FAILURE() << "not the database's error";
        }
        EXPECT_EQ(book.prepared().pageCount(), 0);
        EXPECT_FALSE(rows->streaming());
        EXPECT_EQ(rows->rowCount(), 0);
        EXPECT_TRUE(tr.expired());
    }
    // The connection goes on.
    fb::Statement st(db.cnn, kYearSql);
    StatementSource again;
    // A full read on the same connection shows that neither ended stream left it blocked.
    again.read(st);
    EXPECT_EQ(again.rowCount(), 3000);
}

// Lets the preview open without waiting for the duration of a test. The destructor sets the fixed
// value 150; it does not remember what was set before.
struct EarlyPreview {
    EarlyPreview() { setEarlyPreviewDelay(0); }
    ~EarlyPreview() { setEarlyPreviewDelay(150); }
};

// The preview is modal, so previewWhilePreparing() returns only when the dialog has closed.
// Everything about the open dialog is therefore looked at from timers that run in its event loop,
// and the results are checked after the call.
TEST(ReportStatementSource, PreviewShowsTheFirstPageWhileTheRestAreLaidOut)
{
    YearDb db(3000);
    const EarlyPreview early;
    // What the preview shows the first time it is painted, and at the end.
    struct Seen {
        // The defaults are the opposite of what is expected during preparation, so the checks fail
        // if the dialog was never found.
        bool preparing = false;
        int pages = 0;
        bool printEnabled = true;
        QString count;
    };
    // Fills `seen` from the active modal dialog and returns false if there is none. The print
    // button and the page count are found by their visible texts, "In" and the leading "/ ", so a
    // change of those captions has to be made here as well.
    auto look = [](Seen* seen) {
        auto* dlg = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg) return false;
        seen->preparing = dlg->preparing();
        seen->pages = dlg->pages();
        for (auto* b : dlg->findChildren<QToolButton*>())
            if (b->text() == "In") seen->printEnabled = b->isEnabled();
        for (auto* l : dlg->findChildren<QLabel*>())
            if (l->text().startsWith("/ ")) seen->count = l->text();
        return true;
    };
    {
        std::weak_ptr<fb::Transaction> tr;
        auto rows = streamed(db.cnn, kYearSql, &tr);
        Report book;
        ASSERT_TRUE(book.loadFromData(kStreamBook));
        book.setDataSource("rDS", rows);
        Seen during, after;
        bool stillReading = false;
        // Once every page is laid out, the preview waits for the user: closed here.
        std::function<void()> close = [&] {
            if (look(&after) && !after.preparing) {
                QApplication::activeModalWidget()->close();
                return;
            }
            QTimer::singleShot(10, close);
        };
        // Queued before the dialog exists and run once the event loop turns. It takes the early
        // picture first and only then starts the polling that closes the dialog.
        QTimer::singleShot(0, [&] {
            look(&during);
            stillReading = rows->streaming();
            close();
        });
        // True when all pages were laid out before the dialog closed; closing it earlier gives
        // false, as in the second part.
        EXPECT_TRUE(previewWhilePreparing(book));
        EXPECT_TRUE(during.preparing);
        EXPECT_TRUE(stillReading);
        EXPECT_GE(during.pages, 1);
        EXPECT_LT(during.pages, book.prepared().pageCount());
        EXPECT_FALSE(during.printEnabled);
        // The ellipsis marks a count that is still growing; it is gone once the total is final.
        EXPECT_EQ(during.count, QStringLiteral("/ %1…").arg(during.pages));
        EXPECT_FALSE(after.preparing);
        EXPECT_TRUE(after.printEnabled);
        EXPECT_EQ(after.pages, book.prepared().pageCount());
        EXPECT_EQ(after.count, QStringLiteral("/ %1").arg(book.prepared().pageCount()));
        EXPECT_TRUE(tr.expired());
    }
    {
        // Closed while the rows are still coming: the preparation stops, the stream with it.
        std::weak_ptr<fb::Transaction> tr;
        auto rows = streamed(db.cnn, kYearSql, &tr);
        Report book;
        ASSERT_TRUE(book.loadFromData(kStreamBook));
        book.setDataSource("rDS", rows);
        // Closes the dialog at the first chance without waiting for the end, so the user's closing
        // is what stops the report.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        EXPECT_FALSE(previewWhilePreparing(book));
        EXPECT_TRUE(book.stopped());
        EXPECT_EQ(book.prepared().pageCount(), 0);
        EXPECT_FALSE(rows->streaming());
        EXPECT_TRUE(tr.expired());
    }
}

}  // namespace
