// Band layout on small templates: page breaks, headers and footers, totals, page numbers,
// groups, keep-together, new pages, columns, line breaks, stretching.
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Rows 1..n with the amount i * 1000 + 0.25. With a groupSize the group is (i - 1) / groupSize +
// 1, so size 2 puts rows 1 and 2 in G1 and row 3 in G2; with 0 the group column stays empty and
// the division is not reached. The odd quarter makes totals show whether cents are added and
// rounded correctly.
std::shared_ptr<TableSource> numbers(int n, int groupSize = 0)
{
    auto t = std::make_shared<TableSource>(
        QVector<TableSource::Column>{{QStringLiteral("NO"), FieldKind::Auto, {}},
                                     {QStringLiteral("NHOM"), FieldKind::Auto, {}},
                                     {QStringLiteral("TIEN"), FieldKind::Number, {}}});
    for (int i = 1; i <= n; ++i)
        t->addRow({i, groupSize ? QStringLiteral("G%1").arg((i - 1) / groupSize + 1) : QString(),
                   QStringLiteral("%1.25").arg(i * 1000)});  // money as decimal text
    return t;
}

// Loads, binds the rows as rDS and prepares, in this order. The checks do not end the test, so a
// template error shows its message here and the caller's checks run as well. The pointer returned
// is the caller's own report.
Report* prepared(Report& r, const QString& xml, std::shared_ptr<DataSource> rows)
{
    EXPECT_TRUE(r.loadFromData(xml.toUtf8())) << r.errorString().toStdString();
    r.setDataSource(QStringLiteral("rDS"), std::move(rows));
    EXPECT_TRUE(r.prepare()) << r.errorString().toStdString();
    return &r;
}

// A 100 x 100 mm page: printable 80 mm, footer 10 mm, so the data area ends at 80 mm.
// First page: title 10 + column header 5 leave 5 rows of 10 mm; later pages: page header 5 +
// column header 5 leave 6 rows.
const char* kBook = R"X(<report>
  <page width="100" height="100" left="10" top="10" right="10" bottom="10">
    <reportTitle height="10"><memo name="title" width="80" height="10">SỔ CHI TIẾT</memo></reportTitle>
    <pageHeader height="5" printOnFirstPage="false"><memo name="ph" width="80" height="5">Trang [Page#]</memo></pageHeader>
    <columnHeader height="5"><memo name="ch" width="80" height="5">Số tiền</memo></columnHeader>
    <data name="MasterData1" dataset="rDS" height="10">
      <memo name="no" width="20" height="10">[rDS."NO"]</memo>
      <memo name="tien" left="20" width="40" height="10" format=",0.00;(,0.00)">[rDS."TIEN"]</memo>
      <memo name="line" left="60" width="20" height="10">[Line#]</memo>
    </data>
    <summary height="10"><memo name="sum" width="80" height="10" format=",0.00;(,0.00)">[SUM(&lt;rDS."TIEN"&gt;, MasterData1)]</memo></summary>
    <pageFooter height="10">
      <memo name="psum" width="50" height="10" format=",0.00">[SUM(&lt;rDS."TIEN"&gt;, MasterData1)]</memo>
      <memo name="pno" left="50" width="30" height="10">[Page#]/[TotalPages#]</memo>
    </pageFooter>
  </page>
</report>)X";

// Walks through one book of 20 rows: which bands print on which page, the page and report totals,
// and exact positions in millimetres from the paper's edge, margins included.
TEST(ReportEngine, PagesHeadersFootersAndTotals)
{
    Report r;
    prepared(r, QString::fromUtf8(kBook), numbers(20));
    const PreparedReport& p = r.prepared();
    ASSERT_EQ(p.pageCount(), 4);  // 5 + 6 + 6 + 3 rows
    EXPECT_EQ(p.textsOf("no", 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(p.textsOf("no", 1).size(), 6);
    EXPECT_EQ(p.textsOf("no", 3), (QStringList{"18", "19", "20"}));
    EXPECT_EQ(p.textsOf("title").size(), 1);
    EXPECT_TRUE(p.textsOf("ph", 0).isEmpty());
    EXPECT_EQ(p.textsOf("ph", 1), QStringList{"Trang 2"});
    EXPECT_EQ(p.textsOf("ch").size(), 4);
    EXPECT_EQ(p.textsOf("pno"), (QStringList{"1/4", "2/4", "3/4", "4/4"}));
    // Page totals: rows 1..5 = 15 * 1000 + 5 * 0.25.
    EXPECT_EQ(p.textsOf("psum", 0), QStringList{"15.001,25"});
    // Rows 18 to 20: 57 * 1000 + 3 * 0.25. The total starts again on each page, while the summary
    // below covers all 20 rows: 210 * 1000 + 20 * 0.25.
    EXPECT_EQ(p.textsOf("psum", 3), QStringList{"57.000,75"});
    EXPECT_EQ(p.textsOf("sum"), QStringList{"210.005,00"});
    // The page footer's last memo is also the last item of the page, after the summary.
    EXPECT_EQ(p.page(3)->items.back().text, "4/4");
    // Positions: first row under title and column header; footer at the bottom margin.
    const ItemRef first = p.items("no", 0).front();
    // Margin 10 + title 10 + column header 5. On later pages the page header replaces the title:
    // 10 + 5 + 5 = 20. The footer stands at 100 - 10 - 10 = 80 however full the page is.
    EXPECT_DOUBLE_EQ(first->rect.top(), 25);
    EXPECT_DOUBLE_EQ(first->rect.left(), 10);
    EXPECT_DOUBLE_EQ(p.items("no", 1).front()->rect.top(), 20);
    EXPECT_DOUBLE_EQ(p.items("pno", 2).front()->rect.top(), 80);
    EXPECT_DOUBLE_EQ(p.items("tien", 0).front()->rect.left(), 30);
    // Line# does not restart with the page: page 2 begins with the sixth row.
    EXPECT_EQ(p.textsOf("line", 1).front(), "6");
}

// No rows still means one page, with the summary printed and its sum zero, not an empty document.
TEST(ReportEngine, EmptySourcePrintsFramesOnly)
{
    Report r;
    prepared(r, QString::fromUtf8(kBook), numbers(0));
    ASSERT_EQ(r.prepared().pageCount(), 1);
    EXPECT_TRUE(r.prepared().textsOf("no").isEmpty());
    EXPECT_EQ(r.prepared().textsOf("sum"), QStringList{"0,00"});
    EXPECT_EQ(r.prepared().textsOf("pno"), QStringList{"1/1"});
}

// The mark %1 lets each test add attributes to the group, or nothing. Each band is 10 mm high on
// an 80 mm area, so a page holds eight bands.
const char* kGroups = R"X(<report>
  <page width="100" height="100" left="10" top="10" right="10" bottom="10">
    <group name="G" condition='rDS."NHOM"' %1>
      <header name="GH" height="10"><memo name="gh" width="80" height="10">Nhóm [rDS."NHOM"]</memo></header>
      <data name="MasterData1" dataset="rDS" height="10"><memo name="no" width="80" height="10">[rDS."NO"]</memo></data>
      <footer name="GF" height="10"><memo name="gf" width="80" height="10" format=",0">[rDS."NHOM"]: [COUNT(MasterData1)] dòng, [SUM(&lt;rDS."TIEN"&gt;, MasterData1)]</memo></footer>
    </group>
  </page>
</report>)X";

TEST(ReportEngine, GroupBreaksWithTotals)
{
    Report r;
    prepared(r, QString::fromUtf8(kGroups).arg(QString()), numbers(5, 2));
    const PreparedReport& p = r.prepared();
    ASSERT_EQ(p.pageCount(), 2);
    // Two groups of 10 + 20 + 10 mm fill the 80 mm exactly, and a full page must not push out its
    // last band. 3000.50 prints as 3.001 and 7000.50 as 7.001, so halves round up; rounding to
    // even would give 3.000 and 7.000.
    EXPECT_EQ(p.texts(0), (QStringList{"Nhóm G1", "1", "2", "G1: 2 dòng, 3.001", "Nhóm G2", "3", "4",
                                       "G2: 2 dòng, 7.001"}));
    EXPECT_EQ(p.texts(1), (QStringList{"Nhóm G3", "5", "G3: 1 dòng, 5.000"}));
}

// The same groups under each option: no option, kept together, a new page for each group, and a
// repeated header.
TEST(ReportEngine, GroupKeepTogetherAndNewPage)
{
    // Groups of 3 rows take 50 mm; the area holds 80: without keep-together the second group
    // starts on page 1 and is split.
    {
        Report r;
        prepared(r, QString::fromUtf8(kGroups).arg(QString()), numbers(6, 3));
        EXPECT_EQ(r.prepared().textsOf("gh", 0), (QStringList{"Nhóm G1", "Nhóm G2"}));
    }
    {
        Report r;
        prepared(r, QString::fromUtf8(kGroups).arg(QStringLiteral("keepTogether=\"true\"")), numbers(6, 3));
        const PreparedReport& p = r.prepared();
        ASSERT_EQ(p.pageCount(), 2);
        EXPECT_EQ(p.texts(0), (QStringList{"Nhóm G1", "1", "2", "3", "G1: 3 dòng, 6.001"}));
        // The second group no longer fits in the remaining 30 mm and moves as a whole. Its rows 4
        // to 6 give 15000.75; adding them once for the attempt and again for the real print would
        // show about twice that.
        EXPECT_EQ(p.texts(1),
                  (QStringList{"Nhóm G2", "4", "5", "6", "G2: 3 dòng, 15.001"}));  // totals not doubled
        EXPECT_DOUBLE_EQ(p.items("gh", 1).front()->rect.top(), 10);
    }
    {
        Report r;
        prepared(r, QString::fromUtf8(kGroups).arg(QStringLiteral("startNewPage=\"true\"")), numbers(4, 1));
        // Four groups give four pages: the first group does not leave an empty page in front of
        // it.
        EXPECT_EQ(r.prepared().pageCount(), 4);
        EXPECT_EQ(r.prepared().textsOf("gh", 3), QStringList{"Nhóm G4"});
    }
    {
        // A group longer than a page: its header is repeated on the next page.
        Report r;
        prepared(r, QString::fromUtf8(kGroups).arg(QStringLiteral("reprintOnNewPage=\"true\"")),
                 numbers(10, 10));
        ASSERT_EQ(r.prepared().pageCount(), 2);
        EXPECT_EQ(r.prepared().texts(1).front(), "Nhóm G1");
        // The header and seven rows fill the first page, so row 8 comes first below the repeated
        // header.
        EXPECT_EQ(r.prepared().textsOf("no", 1).front(), "8");
    }
}

TEST(ReportEngine, BreaksNeverLeaveBlankPages)
{
    // With a column header, the top of a sheet is below it: a group that starts a new page
    // starts on the first sheet.
    const char* xml = R"X(<report>
      <page width="100" height="100" left="10" top="10" right="10" bottom="10">
        <columnHeader height="5"><memo name="ch" width="80" height="5">Số</memo></columnHeader>
        <group condition='rDS."NHOM"' startNewPage="true">
          <header height="10"><memo name="gh" width="80" height="10">[rDS."NHOM"]</memo></header>
          <data name="D" dataset="rDS" height="%1"><memo name="no" width="80" height="10">[rDS."NO"]</memo></data>
        </group>
      </page></report>)X";
    Report r;
    // Two groups of two rows, each asking for a new page. A check that took the sheet for used
    // because of its column header would give three pages, the first with nothing but that header.
    prepared(r, QString::fromUtf8(xml).arg(10), numbers(4, 2));
    ASSERT_EQ(r.prepared().pageCount(), 2);
    EXPECT_EQ(r.prepared().texts(0), (QStringList{"Số", "G1", "1", "2"}));
}

// A band higher than a whole page cannot be moved to where it fits, so it is split. The test
// follows the long text through the pages, and ends with the one case that is refused with an
// error.
TEST(ReportEngine, ABandTallerThanAPageGoesOnOverTheNextPages)
{
    // Pages of 100 mm with 10 mm margins and a 10 mm footer: 70 mm for the rows. Row 2's text takes
    // 40 lines in a framed box: it breaks between lines over the next sheets, and nothing runs into
    // the footer.
    const char* xml = R"X(<report>
      <page width="100" height="100" left="10" top="10" right="10" bottom="10">
        <data name="D" dataset="rDS" height="10" stretch="true">
          <memo name="no" width="10" height="10">[rDS."NO"]</memo>
          <memo name="txt" left="10" width="50" height="10" stretch="grow" frame="all" size="9">[rDS."TEXT"]</memo>
          <memo name="tien" left="60" width="20" height="10" format=",0">[rDS."TIEN"]</memo>
        </data>
        <pageFooter height="10"><memo name="pno" width="80" height="10">Trang [Page#]</memo></pageFooter>
      </page></report>)X";
    // A short row before and after the long one shows where the split band begins and where normal
    // layout resumes.
    auto rows = std::make_shared<TableSource>(QStringList{"NO", "TEXT", "TIEN"});
    QStringList lines;
    for (int i = 1; i <= 40; ++i) lines << QStringLiteral("Dòng %1").arg(i);
    rows->addRow({1, QStringLiteral("Ngắn"), 100});
    rows->addRow({2, lines.join(u'\n'), 200});
    rows->addRow({3, QStringLiteral("Sau"), 300});
    Report r;
    prepared(r, QString::fromUtf8(xml), rows);
    const PreparedReport& p = r.prepared();
    ASSERT_GE(p.pageCount(), 2);
    QStringList shown;
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const ItemRef& it : p.items("txt", page)) {
            // The rows' area ends at 100 - 10 - 10 = 80; the small tolerance is for sums of
            // floating-point heights.
            EXPECT_LE(it->rect.bottom(), 80.0 + 1e-6) << "page " << page + 1;  // above the footer
            // The pieces of the text are joined again over the pages, so a line lost or printed
            // twice at a break changes the list.
            shown += it->text.split(u'\n');
        }
        EXPECT_EQ(p.textsOf("pno", page), QStringList{QStringLiteral("Trang %1").arg(page + 1)});
    }
    // every line once, in order
    EXPECT_EQ(shown, QStringList{"Ngắn"} + lines + QStringList{"Sau"});
    // the long row starts on a sheet of its own, its amount beside its first lines
    EXPECT_EQ(p.textsOf("no", 0), QStringList{"1"});
    EXPECT_EQ(p.textsOf("no", 1), QStringList{"2"});
    EXPECT_EQ(p.textsOf("tien", 1), QStringList{"200"});
    // The short memos of the split band stay with its first piece and are not repeated on the
    // following pages.
    EXPECT_EQ(p.items("txt", 1)[0]->rect.top(), p.items("tien", 1)[0]->rect.top());
    // the last row follows the end of the long one
    const int last = p.pageCount() - 1;
    EXPECT_EQ(p.textsOf("no", last), QStringList{"3"});
    EXPECT_GT(p.items("no", last)[0]->rect.top(), p.items("txt", last)[0]->rect.top());

    // Only what cannot move on is refused: a page footer taller than its page.
    const char* footer = R"X(<report>
      <page width="100" height="100" left="10" top="10" right="10" bottom="10">
        <data name="D" dataset="rDS" height="10"><memo name="no" width="80" height="10">[rDS."NO"]</memo></data>
        <pageFooter name="PF" height="90"><memo name="f" width="80" height="10">x</memo></pageFooter>
      </page></report>)X";
    Report big;
    // Loaded directly and not through prepared(), which expects success. The 90 mm footer is
    // higher than the 80 mm between the margins, and being tied to its page it can neither move
    // nor be split.
    ASSERT_TRUE(big.loadFromData(QByteArray(footer)));
    big.setDataSource("rDS", numbers(2));
    EXPECT_FALSE(big.prepare());
    EXPECT_TRUE(big.errorString().contains("cần sửa mẫu báo cáo")) << big.errorString().toStdString();
}

// Without keepTogether, master row 2 starts at 50 mm and takes two of its four details onto page
// 1, skipped to by mid(5). With it, the row and its details go to page 2 together. There are two
// pages either way, so the texts have to be compared.
TEST(ReportEngine, RowKeptWithItsDetails)
{
    // A master row with its four detail rows takes 50 mm of the 80 mm area.
    const char* xml = R"X(<report>
      <page width="100" height="100" left="10" top="10" right="10" bottom="10">
        <data name="M" dataset="rDS" height="10" %1>
          <memo name="m" width="80" height="10">[rDS."NO"]</memo>
          <data name="D" dataset="rDT" height="10" masterFields="NO" detailFields="M_NO">
            <memo name="d" left="10" width="70" height="10">[rDT."M_NO"].[Line#]</memo>
          </data>
        </data>
      </page></report>)X";
    auto details = std::make_shared<TableSource>(QStringList{"M_NO"});
    // One table holds the details of both masters; masterFields and detailFields pick out those
    // with M_NO equal to NO. Line# starts again for each master, which gives 2.1 after 1.4.
    for (int m = 1; m <= 2; ++m)
        for (int i = 0; i < 4; ++i) details->addRow({m});
    for (bool keep : {false, true}) {
        Report r;
        ASSERT_TRUE(r.loadFromData(QString::fromUtf8(xml).arg(keep ? "keepTogether=\"true\"" : "").toUtf8()));
        r.setDataSource("rDS", numbers(2));
        r.setDataSource("rDT", details);
        ASSERT_TRUE(r.prepare());
        const PreparedReport& p = r.prepared();
        ASSERT_EQ(p.pageCount(), 2);
        if (keep)
            EXPECT_EQ(p.texts(1), (QStringList{"2", "2.1", "2.2", "2.3", "2.4"}));
        else
            EXPECT_EQ(p.texts(0).mid(5), (QStringList{"2", "2.1", "2.2"}));
    }
}

// The height leaves 55 - 20 - 5 = 30 mm, three rows in a column. The width gives (80 - 10) / 2 =
// 35 mm for each column, so row 4 begins at left 10 + 35 + 10 and at the same height as row 1. The
// column header prints above both columns.
TEST(ReportEngine, ColumnsFlowBeforeNewPage)
{
    const char* xml = R"X(<report>
      <page width="100" height="55" left="10" top="10" right="10" bottom="10" columns="2" columnGap="10">
        <columnHeader height="5"><memo name="ch" width="35" height="5">Số</memo></columnHeader>
        <data name="D" dataset="rDS" height="10"><memo name="no" width="35" height="10">[rDS."NO"]</memo></data>
      </page></report>)X";
    Report r;
    prepared(r, QString::fromUtf8(xml), numbers(7));
    const PreparedReport& p = r.prepared();
    ASSERT_EQ(p.pageCount(), 2);  // 3 rows per column, 2 columns per page
    EXPECT_EQ(p.textsOf("no", 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_DOUBLE_EQ(p.items("no", 0)[3]->rect.left(), 10 + 35 + 10);
    EXPECT_DOUBLE_EQ(p.items("no", 0)[3]->rect.top(), 15);
    EXPECT_EQ(p.textsOf("ch", 0).size(), 2);
}

TEST(ReportEngine, LineBreaksAndStretch)
{
    const char* xml = R"X(<report>
      <page width="100" height="100" left="10" top="10" right="10" bottom="10">
        <data name="D" dataset="rDS" height="6" stretch="true">
          <memo name="txt" width="40" height="6" stretch="grow">[rDS."TXT"]</memo>
          <memo name="box" left="40" width="20" height="6" stretch="max" frame="all">x</memo>
          <memo name="z" left="60" width="20" height="6" hideZero="true" format=",0">[rDS."N"]</memo>
          <memo name="d" left="80" width="10" height="6" format="dd/mm/yyyy">[rDS."D"]</memo>
        </data>
      </page></report>)X";
    // These columns are declared by name alone; D is added with a Date kind, which lets its two
    // text notations, year first and day first, print in one format.
    auto t = std::make_shared<TableSource>(QStringList{"TXT", "N"});
    t->addColumn("D", FieldKind::Date);  // dates arriving as text
    // The text mixes a lone CR, a lone LF and a CR LF pair. Each counts as one break, so four
    // lines result and not five.
    t->addRow({QStringLiteral("một\rhai\nba\r\nbốn"), 0, QStringLiteral("2024-03-07")});
    t->addRow({QStringLiteral("ngắn"), 1500, QStringLiteral("31/12/2024")});
    Report r;
    prepared(r, QString::fromUtf8(xml), t);
    const PreparedReport& p = r.prepared();
    const auto txt = p.items("txt");
    ASSERT_EQ(txt.size(), 2u);
    EXPECT_EQ(txt[0]->text, QStringLiteral("một\nhai\nba\nbốn"));
    EXPECT_GT(txt[0]->rect.height(), 12);  // four lines of 10 pt
    EXPECT_DOUBLE_EQ(txt[1]->rect.height(), 6);
    // The box holds a single letter but has stretch="max", so it takes the height of the tallest
    // memo and its frame closes level with the text.
    EXPECT_DOUBLE_EQ(p.items("box")[0]->rect.height(), txt[0]->rect.height());
    EXPECT_DOUBLE_EQ(txt[1]->rect.top(), txt[0]->rect.bottom());  // the band grew with its memo
    // hideZero empties the memo for 0 only; 1500 prints with its format.
    EXPECT_EQ(p.textsOf("z"), (QStringList{"", "1.500"}));
    EXPECT_EQ(p.textsOf("d"), (QStringList{"07/03/2024", "31/12/2024"}));
}

// Code may change a loaded template before preparing it, and prepare the same report again
// afterwards. Each later part builds on the changes made above it.
TEST(ReportEngine, VariablesAndCodeChanges)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(QByteArray(kBook)));
    r.setDataSource("rDS", numbers(3));
    ASSERT_TRUE(r.setMemoText("title", "Sổ [VTEN] - [VSO]"));
    // An unknown memo name gives false and leaves the report usable.
    EXPECT_FALSE(r.setMemoText("noSuchMemo", "x"));
    r.setVariable("VSO", QStringLiteral("1234567.5"));
    // The value is an expression, hence the inner quotes, doubled within the string. The name is
    // given in small letters and found as [VTEN], so case does not matter. VSO above is plain text
    // and prints unchanged, without number formatting.
    ASSERT_TRUE(r.setVariableExpression("vten", QStringLiteral("'Quỹ ''A'''")));
    // The printf-like notation is accepted next to the ",0.00" kind and gives the same grouping.
    r.findMemo("tien")->displayFormat = "%2.2n";
    r.findObject("line")->visible = false;
    r.findObject("no")->setLeft(5);
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    EXPECT_EQ(p.textsOf("title"), QStringList{"Sổ Quỹ 'A' - 1234567.5"});
    EXPECT_EQ(p.textsOf("tien").front(), "1.000,25");
    EXPECT_TRUE(p.textsOf("line").isEmpty());
    // Positions set by code are relative to the margin: 5 + 10.
    EXPECT_DOUBLE_EQ(p.items("no").front()->rect.left(), 15);
    // A text set by code that is not a valid expression prints as it is.
    r.findMemo("title")->setText("Ông [Nguyễn");
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.prepared().textsOf("title"), QStringList{"Ông [Nguyễn"});
    // Unknown names print empty and are reported.
    r.findMemo("title")->setText("[KHONG_CO]|[rX.\"A\"]");
    // Preparing still succeeds: a name that cannot be found costs a warning, here one for the
    // variable and one for the field, and not the report.
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.prepared().textsOf("title"), QStringList{"|"});
    EXPECT_EQ(r.warnings().size(), 2);
}

TEST(ReportEngine, PageCopies)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(QByteArray(kBook)));
    r.setDataSource("rDS", numbers(2));
    r.page(0)->copies = 2;
    ASSERT_TRUE(r.prepare());
    ASSERT_EQ(r.prepared().pageCount(), 2);
    // The copies count as pages of their own in the numbering, 1/2 and 2/2. Once that text is made
    // equal, the two pages must match completely.
    EXPECT_EQ(r.prepared().texts(0), r.prepared().texts(1).replaceInStrings("2/2", "1/2"));
}

}  // namespace
