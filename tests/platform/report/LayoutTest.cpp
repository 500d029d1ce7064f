// Sheets and objects: several small pages on one sheet, callbacks
// before an object prints, and the layout check templates go through.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

#include "PrintQt.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Checks what happens to whole sheets and single objects: small pages combined on a larger sheet,
// callbacks that alter an object before it prints, the faults check() reports, and texts that
// grow. Templates are given inline and loaded with loadFromData(); data sources and callbacks are
// attached before prepare(), and results are read from the PreparedReport. receipts() supplies
// rows of one equal amount whose LOAI alternates, so a test can single out the even ones.
std::shared_ptr<TableSource> receipts(int n)
{
    auto t = std::make_shared<TableSource>(QVector<TableSource::Column>{
        {"SO_CT", FieldKind::Text, {}}, {"LOAI", FieldKind::Text, {}}, {"TIEN", FieldKind::Number, {}}});
    // Odd rows get "T" and even rows "C"; with three rows, PT2 is the one "C".
    for (int i = 1; i <= n; ++i) t->addRow({QStringLiteral("PT%1").arg(i), i % 2 ? "T" : "C", "1500000"});
    return t;
}

TEST(ReportLayout, TwoA5ReceiptsOnOneA4Sheet)
{
    // An A5 receipt laid landscape (210 x 148), two copies, printed two to an A4 sheet.
    const char* xml =
        R"(<report><page size="A5" orientation="landscape" copies="2" nUp="2" sheet="A4" left="10" top="10">
      <reportTitle height="10"><memo name="title" width="100" height="10">PHIẾU THU</memo></reportTitle>
      <pageFooter height="5"><memo name="lien" width="60" height="5">Liên [Page#]</memo></pageFooter>
    </page></report>)";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.errorString().toStdString();
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    // Both copies land on one sheet, so the prepared report counts sheets, not the small pages
    // laid on them.
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(p.pageSize(0), QSizeF(210, 297));
    const auto titles = p.items("title", 0);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->rect.topLeft(), QPointF(10, 10));
    // The second receipt starts 148 mm down, so its title, 10 mm below its own top, is at 158. Two
    // heights make 296, which fits in 297.
    EXPECT_EQ(titles[1]->rect.topLeft(), QPointF(10, 158));
    // [Page#] counts the small pages, which is why the two copies on one sheet carry different
    // numbers.
    EXPECT_EQ(p.textsOf("lien"), (QStringList{"Liên 1", "Liên 2"}));
    // The footer sits at the foot of the second receipt, not of the sheet: 296 less a 10 mm margin
    // and its own 5 mm is 281.
    EXPECT_DOUBLE_EQ(p.items("lien")[1]->rect.top(), 148 + 148 - 10 - 5);

    Report bad;
    // Two A4 pages cannot fit on one A4 sheet, and that is refused at loading rather than at
    // printing.
    EXPECT_FALSE(bad.loadFromData(R"(<report><page size="A4" nUp="2" sheet="A4"/></report>)"));
    EXPECT_TRUE(bad.errorString().contains("không vừa")) << bad.errorString().toStdString();
}

TEST(ReportLayout, BeforePrintSetsTextAndVisibility)
{
    const char* xml = R"(<report><page>
      <data name="D" dataset="rDS" height="5">
        <memo name="so" width="30" height="5">[rDS."SO_CT"]</memo>
        <memo name="tien" left="30" width="40" height="5" format=",0">[rDS."TIEN"]</memo>
        <memo name="ghichu" left="70" width="40" height="5">Thu</memo>
      </data>
    </page></report>)";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.setDataSource("rDS", receipts(3));
    QStringList pages;
    // The name is matched without regard to case, as the memo is called tien. The callback runs
    // during prepare() with the text already formatted, so the brackets go around 1.500.000. It
    // captures pages by reference, which must therefore outlive prepare().
    r.setBeforePrint("TIEN", [&](ObjectPrint& e) {
        if (e.field("rDS", "LOAI").string() == "C") e.text = "(" + e.text + ")";
        pages << QString::number(e.page());
    });
    r.setBeforePrint("ghichu", [](ObjectPrint& e) { e.visible = e.field("rDS", "SO_CT").string() != "PT2"; });
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    EXPECT_EQ(p.textsOf("tien"), (QStringList{"1.500.000", "(1.500.000)", "1.500.000"}));
    // Clearing visible for PT2 leaves no item at all, so two texts remain from three rows.
    EXPECT_EQ(p.textsOf("ghichu").size(), 2);
    // One entry per row shows the callback ran once for each object printed, and that pages are
    // numbered from 1.
    EXPECT_EQ(pages, (QStringList{"1", "1", "1"}));
    // A text changed by the callback is no longer exported as the number.
    const auto items = p.items("tien");
    EXPECT_NE(p.valueOf(*items[0]), nullptr);
    EXPECT_EQ(p.valueOf(*items[1]), nullptr);
}

TEST(ReportLayout, CheckFindsTheFaultsOfATemplate)
{
    // The printable width is 100 - 10 - 10 = 80 mm. ngoai ends at 70 + 30 = 100, outside it; a and
    // b share the area from 30 to 40 across and 12 to 15 down; chat may not wrap its text in 12
    // mm.
    const char* xml = R"(<report><page width="100" height="100" left="10" right="10">
      <reportTitle name="T" height="20">
        <memo name="ngoai" left="70" width="30" height="5">Lệch lề</memo>
        <memo name="chat" top="5" width="12" height="4" wordWrap="false">Tổng cộng số tiền</memo>
        <memo name="a" top="10" width="40" height="5">Một</memo>
        <memo name="b" left="30" top="12" width="40" height="5">Hai</memo>
        <memo name="gian" top="15" width="12" height="4" stretch="grow">Tổng cộng số tiền</memo>
      </reportTitle>
    </page></report>)";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml, "MAU.FR3"));
    // check() works on the loaded template; no prepare() is needed first.
    const QStringList problems = r.check();
    const QString all = problems.join('\n');
    // Exactly three: gian has the same text and width as chat but may grow, so it is not a fault,
    // nor is its touching the lower edge of a at 15.
    EXPECT_EQ(problems.size(), 3) << all.toStdString();
    EXPECT_TRUE(all.contains("ngoai (dải T) nằm ngoài vùng in")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"Tổng cộng số tiền\" của chat")) << all.toStdString();
    EXPECT_TRUE(all.contains("a (dải T) chồng lên b (dải T)")) << all.toStdString();
}

// A text that grows (a long unit name in a heading) pushes down what lies under it and leaves what
// stands beside it; the band grows to hold them.
TEST(ReportLayout, AGrownTextPushesWhatIsUnderItDown)
{
    // cq2 and tieude lie under cq1 and must move; mau starts at 60, to the right of cq1's 50 mm,
    // and must stay.
    const char* xml = R"(<report><page width="120" height="100" left="10" right="10">
      <reportTitle name="T" height="20" stretch="true">
        <memo name="cq1" width="50" height="5" stretch="grow">Ủy ban nhân dân tỉnh Bà Rịa - Vũng Tàu, Sở Giáo dục và Đào tạo</memo>
        <memo name="cq2" top="5" width="50" height="5">Trường Tiểu học A</memo>
        <memo name="mau" left="60" width="40" height="5">Mẫu số S02c-H</memo>
        <memo name="tieude" top="12" width="100" height="6">SỔ CÁI</memo>
      </reportTitle>
    </page></report>)";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml, "MAU.FR3"));
    EXPECT_EQ(r.check(), QStringList());
    ASSERT_TRUE(r.prepare()) << r.errorString().toStdString();
    auto rect = [&](const char* name) {
        // Keeping the PageRef in the loop's own variable holds it for the whole loop; taken
        // inline, the temporary would be gone before the items were walked.
        for (const PageRef pg = r.prepared().page(0); const PreparedItem& it : pg->items)
            if (r.prepared().objectName(it) == QLatin1String(name)) return it.rect;
        return QRectF();
    };
    const double grew = rect("cq1").height() - 5;
    // Without real growth the checks below would hold for a layout that moves nothing, so the test
    // stops here.
    ASSERT_GT(grew, 1.0);
    EXPECT_GE(rect("cq2").top(), rect("cq1").bottom() - 0.01);
    // The heading keeps its designed distance of 12 and is pushed by exactly the growth, no more.
    EXPECT_NEAR(rect("tieude").top() - rect("cq1").top(), 12 + grew, 0.01);
    EXPECT_NEAR(rect("mau").top(), rect("cq1").top(), 0.01);
}

// A growing text grows exactly when the font, measuring the whole text at the printer's resolution,
// finds it wider than its box: every prefix of a few lines (Vietnamese, kerned capitals, a combining
// mark) from plainly short to past the box, in a box narrow enough for each to cross it.
TEST(ReportLayout, AGrowingTextGrowsWhereItsMeasureSays)
{
    // The last text spells one letter as a plain "a" plus a combining accent, so one of its
    // prefixes ends between the two.
    const QStringList texts = {QStringLiteral("Chi thanh toán tiền điện nước tháng 12 năm 2024 cho Sở"),
                               QStringLiteral("AVAVAVAV To Ty Wa Yo LT AWAY FAVA TAVA WAVY"),
                               QStringLiteral("ỨNG TRƯỚC TIỀN MUA VĂN PHÒNG PHẨM ĐỢT MỘT"),
                               QStringLiteral("Thanh toa\u0301n tiền lương tháng ba")};
    auto rows = std::make_shared<TableSource>(QVector<TableSource::Column>{{"T", FieldKind::Text, {}}});
    QStringList all;
    // One row per prefix, so each text passes through the width where it first needs more room.
    for (const QString& t : texts)
        for (qsizetype n = 1; n <= t.size(); ++n) all << t.left(n);
    for (const QString& t : all) rows->addRow({t});
    const double width = 40;
    Report r;
    ASSERT_TRUE(r.loadFromData(QStringLiteral(R"(<report><page size="A4">
      <data name="D" dataset="rDS" height="6" stretch="true">
        <memo name="t" width="%1" height="6" font="Times New Roman" size="9" stretch="grow">[rDS."T"]</memo>
      </data></page></report>)")
                                   .arg(width)
                                   .toUtf8()));
    r.setDataSource("rDS", rows);
    ASSERT_TRUE(r.prepare()) << r.errorString().toStdString();
    QFont f(resolveFontFamily(QStringLiteral("Times New Roman")));
    f.setPointSizeF(9);
    // Nothing is painted on this image; it only gives the font metrics a resolution of 1200 dots
    // per inch, set as dots per metre.
    QImage device(8, 8, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF fm(f, &device);
    // The text's room is the memo's width less the padding on both sides, turned from millimetres
    // into dots so that it compares with the measured advance.
    const double box = (width - 2 * kTextPadX) / 25.4 * 1200;
    const auto items = r.prepared().items("t");
    // One item per row lets items[i] be compared with all[i] below.
    ASSERT_EQ(items.size(), size_t(all.size()));
    int grown = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool wider = fm.horizontalAdvance(all[int(i)]) > box;
        grown += wider;
        // The design height is 6, and the extra 0.01 absorbs rounding. The test demands equality,
        // so growing too early fails just as growing too late does.
        EXPECT_EQ(items[i]->rect.height() > 6.01, wider) << all[int(i)].toStdString();
    }
    // Guards the loop above, which would also pass if no text were ever wider than the box.
    EXPECT_GT(grown, 20);  // each text crosses the box
}

}  // namespace
