// Templates written on a column grid, with shared blocks and per-row expressions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PrintQt.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Checks how templates placed on a column grid are laid out: each test loads XML into a Report
// and, where it should print, calls prepare() and compares rectangles, looks and texts with values
// worked out by hand. statementRows() supplies the rows, sixteenColumns() builds the wide template
// and rectOf() reads a position back from the PreparedReport. Changes to a loaded template show
// after another prepare(), which two tests use. The template folder is static state of Report, so
// tests that read from disk set it before loading and clear it at the end.
std::shared_ptr<TableSource> statementRows()
{
    auto t = std::make_shared<TableSource>(QVector<TableSource::Column>{{"MA_SO", FieldKind::Text, {}},
                                                                        {"TEN_CT", FieldKind::Text, {}},
                                                                        {"KIEUIN", FieldKind::Text, {}},
                                                                        {"TIEN", FieldKind::Number, {}}});
    // The amounts add up to 3000.50 + 1000.25 + 2000.25 + 500 = 6501, and "B" marks the first and
    // last rows. The expected totals, roundings and bold flags below depend on these values.
    t->addRow({"I", "Thu ngân sách", "B", "3000.50"});
    t->addRow({"01", "Thu phí", "", "1000.25"});
    t->addRow({"02", "Thu khác", "", "2000.25"});
    t->addRow({"II", "Chi ngân sách", "B", "500"});
    return t;
}

// 16 columns on A4 landscape: code, name, then 14 money columns under a two-row heading.
QString sixteenColumns()
{
    QString heading, data, total;
    // Each step covers a pair of columns and names its memos after the odd one: for c = 3, h3
    // spans columns 3 and 4, n3 stands in column 3 and c3 in column 4.
    for (int c = 3; c <= 16; c += 2) {
        heading += QStringLiteral(
                       "<memo name=\"h%1\" col=\"%1\" span=\"2\" row=\"1\" style=\"H\">Nhóm %1</memo>"
                       "<memo name=\"n%1\" col=\"%1\" row=\"2\" style=\"H\">Nợ</memo>"
                       "<memo name=\"c%1\" col=\"%2\" row=\"2\" style=\"H\">Có</memo>")
                       .arg(c)
                       .arg(c + 1);
    }
    for (int c = 3; c <= 16; ++c) {
        data +=
            QStringLiteral("<memo name=\"d%1\" col=\"%1\" height=\"5\" format=\",0\">[rDS.\"TIEN\"]</memo>")
                .arg(c);
        // The second argument of SUM names the data band, so the summary adds up the rows printed
        // by D. Names t3 to t16 match d3 to d16 column for column.
        total += QStringLiteral(
                     "<memo name=\"t%1\" col=\"%1\" height=\"5\" format=\",0\">[SUM(rDS.\"TIEN\", D)]</memo>")
                     .arg(c);
    }
    // The 12 mm column is fixed; the starred ones share what is left in proportion, 2 + 14 * 1 =
    // 16 shares. The three strings go in through one arg() call, which fills the place markers in
    // a single pass.
    return QStringLiteral(R"(<report>
  <style name="H" bold="true" align="center" frame="all"/>
  <grid name="main" columns="MA_SO:12, TEN:2*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*, 1*"/>
  <page size="A4" orientation="landscape" left="10" right="10">
    <columnHeader rows="6 5">
      <memo name="hMA" col="MA_SO" row="1" rowSpan="2" style="H">Mã số</memo>
      <memo name="hTEN" col="2" row="1" rowSpan="2" style="H">Chỉ tiêu</memo>
      %1
    </columnHeader>
    <data name="D" dataset="rDS" height="5">
      <memo name="dMA" col="MA_SO" height="5">[rDS."MA_SO"]</memo>
      <memo name="dTEN" col="TEN" height="5">[rDS."TEN_CT"]</memo>
      %2
    </data>
    <summary height="5">
      <memo name="tTEN" col="1" span="2" height="5">Cộng</memo>
      %3
    </summary>
  </page>
</report>)")
        .arg(heading, data, total);
}

// A data band prints its object once per row; the first item is enough here because the rows
// differ in height on the page, not in columns. An object that printed nothing gives a null
// rectangle, all zeros.
QRectF rectOf(const PreparedReport& p, const QString& object)
{
    auto items = p.items(object);
    return items.empty() ? QRectF() : items.front()->rect;
}

// Prepares the same report twice, before and after a column width changes, and compares heading,
// data and summary bands column by column.
TEST(ReportGrid, SixteenColumnsAlignAcrossBandsAndMoveTogether)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(sixteenColumns().toUtf8())) << r.errorString().toStdString();
    r.setDataSource("rDS", statementRows());
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    // Printable width 277 mm: 12 fixed, 265 over 16 shares.
    const double share = 265.0 / 16;
    // Rectangles are measured from the page's edge, so the first column starts at the 10 mm margin
    // and not at 0.
    EXPECT_DOUBLE_EQ(rectOf(p, "dMA").left(), 10);
    EXPECT_DOUBLE_EQ(rectOf(p, "dMA").width(), 12);
    EXPECT_DOUBLE_EQ(rectOf(p, "dTEN").width(), 2 * share);
    // The last column must end at the right margin: 10 + 12 + 16 * 16.5625 = 287, which is 297 -
    // 10.
    EXPECT_NEAR(rectOf(p, "t16").right(), 287, 1e-9);
    for (int c = 3; c <= 16; ++c) {
        const QRectF d = rectOf(p, QStringLiteral("d%1").arg(c));
        const QRectF t = rectOf(p, QStringLiteral("t%1").arg(c));
        // An even column's heading carries the number of the odd column before it, so column 4 is
        // looked up as c3.
        const QRectF h = rectOf(p, c % 2 ? QStringLiteral("n%1").arg(c) : QStringLiteral("c%1").arg(c - 1));
        EXPECT_DOUBLE_EQ(d.left(), t.left()) << c;
        EXPECT_DOUBLE_EQ(d.left(), h.left()) << c;
        EXPECT_DOUBLE_EQ(d.width(), h.width()) << c;
        EXPECT_DOUBLE_EQ(h.top(), 16) << c;  // second heading row
    }
    // The merged heading spans its two columns and the first row; the code heading both rows.
    const QRectF h3 = rectOf(p, "h3");
    EXPECT_DOUBLE_EQ(h3.left(), rectOf(p, "d3").left());
    EXPECT_DOUBLE_EQ(h3.right(), rectOf(p, "d4").right());
    // The heading rows are 6 and 5 mm, so a memo in the first row is 6 high and one with rowSpan 2
    // is 11.
    EXPECT_DOUBLE_EQ(h3.height(), 6);
    EXPECT_DOUBLE_EQ(rectOf(p, "hMA").height(), 11);
    EXPECT_DOUBLE_EQ(rectOf(p, "tTEN").right(), rectOf(p, "dTEN").right());
    // The summary prints once, so there is one text; the format ",0" drops the decimals and groups
    // 6501 as 6.501.
    EXPECT_EQ(p.textsOf("t16"), QStringList{"6.501"});

    // One width changed in one place moves every band.
    r.findGrid("main")->setWidth(0, 30);
    // The new width takes effect through this second prepare(), without loading again. setWidth()
    // counts columns from 0, while col in the template counts from 1. The shares shrink to (277 -
    // 30) / 16 = 15.4375 mm, the second column starts at 10 + 30 = 40 and the right edge stays at
    // 287.
    ASSERT_TRUE(r.prepare());
    const PreparedReport& q = r.prepared();
    EXPECT_DOUBLE_EQ(rectOf(q, "dMA").width(), 30);
    EXPECT_DOUBLE_EQ(rectOf(q, "hMA").width(), 30);
    EXPECT_DOUBLE_EQ(rectOf(q, "dTEN").left(), 40);
    EXPECT_DOUBLE_EQ(rectOf(q, "hTEN").left(), 40);
    EXPECT_DOUBLE_EQ(rectOf(q, "d9").left(), rectOf(q, "n9").left());
    EXPECT_NEAR(rectOf(q, "t16").right(), 287, 1e-9);
}

TEST(ReportGrid, RowExpressionsSetStyleAndVisibility)
{
    // The raw string needs the X delimiter because the styleExpr value ends in a parenthesis
    // followed by a quote, which would close a plain one.
    const char* xml = R"X(<report>
  <style name="stlDETAILS" frame="left right"/>
  <style name="stlCHU_Y" italic="true" frame="all"/>
  <grid name="g" columns="20, 1*, 40"/>
  <page name="Page1">
    <data name="D" dataset="rDS" height="5" boldIf="rDS.KIEUIN = 'B'">
      <memo name="ma" col="1" height="5" style="stlDETAILS">[rDS."MA_SO"]</memo>
      <memo name="ten" col="2" height="5" style="stlDETAILS" styleExpr="IIF(rDS.MA_SO = '02', 'stlCHU_Y', '')">[rDS."TEN_CT"]</memo>
      <memo name="tien" col="3" height="5" boldIf="false" visibleIf="rDS.TIEN &gt; 600" format=",0">[rDS."TIEN"]</memo>
    </data>
  </page>
  <page name="Page2"><reportTitle height="5"><memo name="p2" width="20" height="5">Phụ lục</memo></reportTitle></page>
</report>)X";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.errorString().toStdString();
    r.setDataSource("rDS", statementRows());
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    // An item holds a key to its look, not the look itself; the prepared report resolves it.
    auto look = [&](const ItemRef& it) { return p.look(it->look).look; };
    const auto ma = p.items("ma");
    ASSERT_EQ(ma.size(), 4u);
    // Follows KIEUIN: only rows 1 and 4 hold 'B', and ma has no boldIf, so it takes the band's.
    const bool bold[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(look(ma[i]).bold, bold[i]) << i;
        // The frame comes from stlDETAILS and must survive on rows the band turns bold, as well as
        // on the others.
        EXPECT_TRUE(look(ma[i]).frame.left.visible);
        EXPECT_EQ(p.look(ma[i]->look).font.bold(), bold[i]);
    }
    const auto ten = p.items("ten");
    // Row index 2 has MA_SO '02', so styleExpr picks stlCHU_Y. The visible top line proves the
    // switch, since stlDETAILS frames only left and right.
    EXPECT_TRUE(look(ten[2]).italic);
    EXPECT_TRUE(look(ten[2]).frame.top.visible);
    EXPECT_FALSE(look(ten[1]).italic);
    EXPECT_FALSE(look(p.items("tien")[0]).bold);  // its own expression wins over the band's
    // The row of 500 fails the test for more than 600 and leaves no item, so three texts remain.
    // 3000.50 rounds up to 3.001, and the two amounts ending in .25 round down.
    EXPECT_EQ(p.textsOf("tien"), (QStringList{"3.001", "1.000", "2.000"}));
    EXPECT_EQ(p.pageCount(), 2);

    // Page names are matched without regard to case. Hiding a page changes the template, so the
    // count drops from 2 to 1 only after the next prepare().
    ASSERT_NE(r.findPage("page2"), nullptr);
    r.findPage("Page2")->visible = false;
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.prepared().pageCount(), 1);
}

// ASSERT_TRUE needs a function returning void and leaves this helper only, not the calling test.
// The file is closed when f goes out of scope, so its content is on disk before a report reads it;
// an existing file is replaced.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(ReportGrid, SharedBlocksComeFromOneFile)
{
    QTemporaryDir tmp;
    Report::setTemplateDir(tmp.path());
    // The copy is named in another case than BLOCKS.XML, and the template asks for "donvi" and
    // "CHUKY" without a file, so this also covers how the default file is found.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RPT_REPORTS "/BLOCKS.XML"), tmp.filePath("Blocks.xml")));
    const QByteArray tpl = R"(<report>
  <style name="stlTEN_KY" size="11" italic="true"/>
  <page orientation="landscape" left="10" right="10">
    <reportTitle name="T" height="5"><include block="donvi" width="120"/></reportTitle>
    <summary height="5"><include block="CHUKY" top="5" left="97"/></summary>
  </page>
</report>)";
    write(tmp.filePath("SO.FR3"), tpl);
    Report r;
    ASSERT_TRUE(r.load("SO.FR3")) << r.errorString().toStdString();
    ASSERT_NE(r.findMemo("txtTEN_TTDV"), nullptr);
    EXPECT_EQ(r.findBand("T")->height, 12);  // the title band grows to hold the block
    // Memos that came from a block are filled by name like the template's own, after load() and
    // before prepare().
    r.setMemoText("txtTEN_KTT", "Nguyễn Văn A");
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    EXPECT_EQ(p.textsOf("txtKTT"), QStringList{"Kế toán trưởng"});
    EXPECT_EQ(p.textsOf("txtTEN_KTT"), QStringList{"Nguyễn Văn A"});
    // Three equal columns over what the band leaves right of 97 mm: 180 mm.
    EXPECT_DOUBLE_EQ(rectOf(p, "txtNLB").left(), 107);
    // The band starts at 10 and the block 97 further, at 107; 287 - 107 = 180 gives three columns
    // of 60, so the second starts at 167.
    EXPECT_DOUBLE_EQ(rectOf(p, "txtKTT").left(), 167);
    EXPECT_DOUBLE_EQ(rectOf(p, "txtTTDV").right(), 287);
    EXPECT_DOUBLE_EQ(rectOf(p, "txtTEN_KTT").top(), rectOf(p, "txtKTT").top() + 23);
    EXPECT_DOUBLE_EQ(rectOf(p, "txtTEN_CQ2").width(), 120);
    // The block's styles are added; the template's own style of that name wins.
    EXPECT_TRUE(p.look(p.items("txtTEN_CQ2").front()->look).look.bold);
    EXPECT_TRUE(p.look(p.items("txtTEN_KTT").front()->look).look.italic);

    struct Case {
        const char* include;
        const char* says;
    };
    // In turn: a block that does not exist, a file that does not exist, a path leading out of the
    // template folder, and an error inside the included file. The last must name BAD.XML and its
    // own second line, not the template that includes it.
    const Case bad[] = {{R"(<include block="KHONGCO"/>)", "KHONGCO"},
                        {R"(<include block="CHUKY" file="KHAC.XML"/>)", "KHAC.XML"},
                        {R"(<include block="CHUKY" file="../BLOCKS.XML"/>)", "../BLOCKS.XML"},
                        {R"(<include block="X" file="BAD.XML"/>)", "BAD.XML, dòng 2"}};
    write(tmp.filePath("BAD.XML"), "<blocks>\n<block name=\"X\"><memo col=\"1\"/></block></blocks>");
    for (const Case& c : bad) {
        const QByteArray xml =
            QByteArray("<report><page><summary height=\"5\">") + c.include + "</summary></page></report>";
        write(tmp.filePath("T.FR3"), xml);
        // A new Report for each case keeps an earlier message from satisfying the check.
        Report t;
        EXPECT_FALSE(t.load("T.FR3")) << c.include;
        EXPECT_TRUE(t.errorString().contains(QString::fromUtf8(c.says))) << t.errorString().toStdString();
    }
    // The setting outlives this test while the temporary folder is removed with tmp, so later
    // tests must not inherit it.
    Report::setTemplateDir(QString());
}

// Includes one block twice on a page; the suffix on the second copy is what lets code address its
// memos separately.
TEST(ReportGrid, IncludedCopiesOfABlockKeepTheirMemosApart)
{
    QTemporaryDir tmp;
    Report::setTemplateDir(tmp.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(RPT_REPORTS "/BLOCKS.XML"), tmp.filePath("BLOCKS.XML")));
    write(tmp.filePath("HAI.FR3"), R"(<report><page>
    <reportTitle name="T" height="5"><include block="CHUKY"/></reportTitle>
    <summary name="S" height="5"><include block="CHUKY" suffix="1"/></summary>
  </page></report>)");
    Report r;
    ASSERT_TRUE(r.load("HAI.FR3")) << r.errorString().toStdString();
    // The suffix is appended to the block's names, so txtNLB becomes txtNLB1 in the second copy.
    ASSERT_NE(r.findMemo("txtNLB1"), nullptr);
    ASSERT_NE(r.findMemo("txtTEN_TTDV1"), nullptr);
    r.setMemoText("txtTEN_NLB", "A");
    r.setMemoText("txtTEN_NLB1", "B");
    ASSERT_TRUE(r.prepare());
    // Exactly one text under each name shows that filling one copy does not reach the other.
    EXPECT_EQ(r.prepared().textsOf("txtTEN_NLB"), QStringList{"A"});
    EXPECT_EQ(r.prepared().textsOf("txtTEN_NLB1"), QStringList{"B"});
    // Unnamed objects of the block ("(Ký, họ tên)") are in both copies.
    EXPECT_EQ(r.prepared().textsOf("txtKTT1"), QStringList{"Kế toán trưởng"});
    Report::setTemplateDir(QString());
}

TEST(ReportGrid, PlacementErrorsSayWhatIsWrong)
{
    const char* head = "<report><grid name=\"g\" columns=\"10, 20, 1*\"/>\n<page>\n";
    struct Case {
        const char* band;
        const char* says;
    };
    // The grid has three columns, so column 4 does not exist and a span of 3 from column 2 runs
    // past the end. Likewise rowSpan 2 from the second of two rows has no third row to use. Each
    // case expects the offending value or attribute in the message.
    const Case cases[] = {
        {R"(<summary height="5"><memo col="4"/></summary>)", "'4'"},
        {R"(<summary height="5"><memo col="KHONG"/></summary>)", "'KHONG'"},
        {R"(<summary height="5"><memo col="2" span="3"/></summary>)", "span 3"},
        {R"(<summary height="5"><memo col="2" left="5"/></summary>)", "left, width"},
        {R"(<summary height="5"><memo row="1"/></summary>)", "rows"},
        {R"(<summary rows="5 5"><memo row="2" rowSpan="2"/></summary>)", "rowSpan 2"},
        {R"(<summary height="5" grid="khac"/>)", "'khac'"},
        {R"(<summary height="5" visibleIf="rDS.A ="/>)", "rDS.A ="},
    };
    for (const Case& c : cases) {
        Report r;
        EXPECT_FALSE(r.loadFromData(QByteArray(head) + c.band + "</page></report>")) << c.band;
        EXPECT_TRUE(r.errorString().contains(QString::fromUtf8(c.says))) << r.errorString().toStdString();
        EXPECT_TRUE(r.errorString().contains("dòng 3")) << r.errorString().toStdString();
    }
    Report r;
    // A fault in the grid's own column list must be reported as well, quoting the width that is
    // not a number.
    EXPECT_FALSE(r.loadFromData("<report><grid name=\"g\" columns=\"10, x*\"/><page/></report>"));
    EXPECT_TRUE(r.errorString().contains("x*"));
}

}  // namespace
