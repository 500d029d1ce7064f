// Totals of books: page totals, totals carried from page to page, group totals in headers.
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Loads small XML reports, feeds them rows built in memory, prepares them and compares the printed
// texts with sums worked out separately from the same rows. The source is attached after the
// template loads and before prepare(), and texts are read back by memo name, optionally for one
// page. Printed amounts are compared as decimals, so their formatting does not matter there.
std::shared_ptr<TableSource> postings(int n, int groupSize)
{
    auto t = std::make_shared<TableSource>(QVector<TableSource::Column>{
        {"SO_CT", FieldKind::Text, {}}, {"NHOM", FieldKind::Text, {}}, {"TIEN", FieldKind::Number, {}}});
    // Row 1 holds "1007.01" and row 30 "30007.30", so the sums also exercise the fraction. With
    // groupSize 7, rows 1 to 7 fall in group 1 and row 8 starts group 2.
    for (int i = 1; i <= n; ++i)
        t->addRow({QStringLiteral("PT%1").arg(i), QStringLiteral("Tháng %1").arg((i - 1) / groupSize + 1),
                   QStringLiteral("%1.%2").arg(i * 1000 + 7).arg(i % 100, 2, 10, QChar('0'))});
    return t;
}

Decimal num(const QString& s)
{
    Decimal d;
    // A non-fatal check, since ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(Decimal::parse(s, &d)) << s.toStdString();
    return d;
}

// 100 x 100 mm pages, 10 mm margins; header and footer carry the totals.
const char* kCarried = R"X(<report>
  <grid name="g" columns="20, 1*"/>
  <page width="100" height="100" left="10" top="10" right="10" bottom="10">
    <pageHeader height="5" printOnFirstPage="false">
      <memo name="carriedIn" col="2" height="5">[RUNSUM(rDS."TIEN", D)]</memo>
    </pageHeader>
    <group condition="rDS.NHOM">
      <header height="5">
        <memo name="gh" col="2" height="5">[SUM(rDS."TIEN", D)]</memo>
        <memo name="ghCount" col="1" height="5">[COUNT(D)]</memo>
      </header>
      <data name="D" dataset="rDS" height="5">
        <memo name="so" col="1" height="5">[rDS."SO_CT"]</memo>
        <memo name="tien" col="2" height="5">[rDS."TIEN"]</memo>
      </data>
      <footer height="5"><memo name="gf" col="2" height="5">[SUM(rDS."TIEN", D)]</memo></footer>
    </group>
    <pageFooter height="10">
      <memo name="pageSum" col="2" height="5">[SUM(rDS."TIEN", D)]</memo>
      <memo name="carriedOut" col="2" top="5" height="5">[RUNSUM(rDS."TIEN", D)]</memo>
    </pageFooter>
  </page>
</report>)X";

TEST(ReportTotals, PageTotalsCarryToTheNextPage)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(kCarried)) << r.errorString().toStdString();
    auto rows = postings(30, 7);
    r.setDataSource("rDS", rows);
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    // 30 rows and 5 header and footer pairs make 40 bands of 5 mm, or 200 mm. The pages offer 70
    // mm, then 65 mm each once the page header prints, so a middle page both receives and passes
    // on a total.
    ASSERT_GE(p.pageCount(), 3);
    Decimal grand;
    for (int i = 0; i < rows->rowCount(); ++i) grand += num(rows->value(i, 2).toString());
    Decimal carried;
    for (int pg = 0; pg < p.pageCount(); ++pg) {
        Decimal printed;
        for (const QString& t : p.textsOf("tien", pg)) printed += num(t);
        if (pg > 0) {
            // Here `carried` still covers the earlier pages only; adding this page's sum first
            // would break the comparison.
            EXPECT_EQ(num(p.textsOf("carriedIn", pg).value(0)), carried) << "page " << pg + 1;
        }
        EXPECT_EQ(num(p.textsOf("pageSum", pg).value(0)), printed) << "page " << pg + 1;
        carried += printed;
        EXPECT_EQ(num(p.textsOf("carriedOut", pg).value(0)), carried) << "page " << pg + 1;
    }
    EXPECT_EQ(carried, grand);
    EXPECT_TRUE(p.textsOf("carriedIn", 0).isEmpty());

    // Each group header shows the total its footer shows, even where the group crosses a page.
    const QStringList heads = p.textsOf("gh"), foots = p.textsOf("gf");
    // Fatal on a mismatch, because heads[0] is read below.
    ASSERT_EQ(heads.size(), 5);
    EXPECT_EQ(heads, foots);
    EXPECT_EQ(p.textsOf("ghCount"), (QStringList{"7", "7", "7", "7", "2"}));
    Decimal first;
    for (int i = 0; i < 7; ++i) first += num(rows->value(i, 2).toString());
    // Equal headers and footers could both be wrong, so the first group is summed from the source:
    // 28049.28.
    EXPECT_EQ(num(heads[0]), first);
}

TEST(ReportTotals, DivisionByZeroIsReportedNotZero)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(R"(<report><page><summary height="5">
      <memo name="q" width="40" height="5">[10 / (rDS.TIEN - rDS.TIEN)]</memo>
      <memo name="ok" left="40" width="40" height="5">[10 / 4]</memo></summary></page></report>)"));
    r.setDataSource("rDS", postings(1, 1));
    ASSERT_TRUE(r.prepare());
    // One empty text, not an empty list: the memo is still printed, but blank.
    EXPECT_EQ(r.prepared().textsOf("q"), QStringList{""});
    EXPECT_EQ(r.prepared().textsOf("ok"), QStringList{"2,5"});
    EXPECT_TRUE(r.warnings().join(' ').contains("chia cho 0")) << r.warnings().join("; ").toStdString();
}

}  // namespace
