// "Trang n/m": the total of pages filled in after one layout pass where it cannot change the
// layout, and two passes kept wherever it can.
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "platform/report/Engine_p.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Counts the rows the engine prints: one pass prints each row once.
class CountingSource : public TableSource {
public:
    using TableSource::TableSource;
    void rowReached(int) override { ++reached; }
    int reached = 0;
};

std::shared_ptr<CountingSource> rows(int n)
{
    auto t = std::make_shared<CountingSource>(
        QVector<TableSource::Column>{{QStringLiteral("NO"), FieldKind::Auto, {}},
                                     {QStringLiteral("TEN"), FieldKind::Text, {}},
                                     {QStringLiteral("TIEN"), FieldKind::Number, {}}});
    for (int i = 1; i <= n; ++i)
        t->addRow({i, i % 7 == 0 ? QStringLiteral("Chi tiền mặt mua văn phòng phẩm, quý %1").arg(i) : "Thu",
                   QStringLiteral("%1.50").arg(i * 1000)});
    return t;
}

struct Snapshot {
    int pages = 0;
    std::vector<QStringList> texts;
    std::vector<std::vector<QRectF>> rects;
    std::vector<std::vector<QString>> values;
    int reached = 0;
};

struct TwoPasses {
    explicit TwoPasses(bool on) { detail::setTwoPassesForced(on); }
    ~TwoPasses() { detail::setTwoPassesForced(false); }
};

// Small pages so that a few hundred rows make dozens of pages, most of them in the file.
struct FewPagesInMemory {
    int saved = PreparedReport::pagesInMemory();
    FewPagesInMemory() { PreparedReport::setPagesInMemory(3); }
    ~FewPagesInMemory() { PreparedReport::setPagesInMemory(saved); }
};

Snapshot prepare(const QString& xml, int n, bool twoPasses, const std::function<void(Report&)>& adjust = {})
{
    TwoPasses forced(twoPasses);
    Report r;
    EXPECT_TRUE(r.loadFromData(xml.toUtf8())) << r.errorString().toStdString();
    auto src = rows(n);
    r.setDataSource(QStringLiteral("rDS"), src);
    if (adjust) adjust(r);
    EXPECT_TRUE(r.prepare()) << r.errorString().toStdString();
    const PreparedReport copy = r.prepared();  // a copy reads the same file
    Snapshot s;
    s.pages = copy.pageCount();
    s.reached = src->reached;
    for (int p = 0; p < s.pages; ++p) {
        s.texts.push_back(copy.texts(p));
        std::vector<QRectF> rects;
        std::vector<QString> values;
        for (const PreparedItem& it : copy.page(p)->items) {
            EXPECT_EQ(it.pending, -1);
            rects.push_back(it.rect);
            const Value* v = copy.valueOf(it);
            values.push_back(v ? v->toText() : QStringLiteral("-"));
        }
        s.rects.push_back(rects);
        s.values.push_back(values);
    }
    return s;
}

void expectSame(const Snapshot& a, const Snapshot& b)
{
    ASSERT_EQ(a.pages, b.pages);
    for (int p = 0; p < a.pages; ++p) {
        EXPECT_EQ(a.texts[p], b.texts[p]) << "page " << p + 1;
        EXPECT_EQ(a.rects[p], b.rects[p]) << "page " << p + 1;
        EXPECT_EQ(a.values[p], b.values[p]) << "page " << p + 1;
    }
}

// The cash book's frame: carried totals in the page header, page totals and "carried to the next
// page" in the footer on every page but the last, "Trang n/m" right-aligned, the total alone in a
// memo (kept as a number) and "this book has m pages" in the summary.
const char* kBook = R"X(<report>
  <page width="100" height="100" left="10" top="10" right="10" bottom="10">
    <reportTitle height="10"><memo width="80" height="10">SỔ QUỸ TIỀN MẶT</memo></reportTitle>
    <pageHeader height="5" printOnFirstPage="false">
      <memo width="50" height="5">Số trang trước chuyển sang</memo>
      <memo name="carried" left="50" width="30" height="5" align="right" format=",0">[RUNSUM(rDS."TIEN", MasterData1)]</memo>
    </pageHeader>
    <data name="MasterData1" dataset="rDS" height="6" stretch="true">
      <memo name="no" width="10" height="6" stretch="max">[rDS."NO"]</memo>
      <memo name="ten" left="10" width="40" height="6" stretch="grow">[rDS."TEN"]</memo>
      <memo name="tien" left="50" width="30" height="6" stretch="max" align="right" format=",0.00">[rDS."TIEN"]</memo>
    </data>
    <summary height="10">
      <memo name="book" width="80" height="10">- Sổ này có [TotalPages#] trang, đánh số từ trang 01 đến trang [TotalPages#]</memo>
    </summary>
    <pageFooter height="15">
      <memo name="psum" width="50" height="5" format=",0">[SUM(rDS."TIEN", MasterData1)]</memo>
      <memo name="next" top="5" width="50" height="5" visibleIf="Page# &lt; TotalPages#">Cộng chuyển sang trang sau</memo>
      <memo name="nextsum" left="50" top="5" width="30" height="5" align="right" format=",0" visibleIf="Page# &lt; TotalPages#">[RUNSUM(rDS."TIEN", MasterData1)]</memo>
      <line name="rule" top="10" width="80" height="0" visibleIf="Page# = TotalPages#"/>
      <memo name="total" top="10" width="20" height="5" format="#,##0">[TotalPages#]</memo>
      <memo name="pno" left="30" top="10" width="50" height="5" align="right">Trang [Page#]/[TotalPages#]</memo>
    </pageFooter>
  </page>
</report>)X";

TEST(ReportTotalPages, OnePassGivesTheTwoPassPagesFromTheFile)
{
    FewPagesInMemory few;
    const QString xml = QString::fromUtf8(kBook);
    const Snapshot one = prepare(xml, 300, false), two = prepare(xml, 300, true);
    expectSame(one, two);
    EXPECT_EQ(one.reached, 300);  // each row laid out once
    EXPECT_EQ(two.reached, 600);

    const int n = one.pages;
    ASSERT_GT(n, 20);
    Report r;
    ASSERT_TRUE(r.loadFromData(xml.toUtf8()));
    r.setDataSource(QStringLiteral("rDS"), rows(300));
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    EXPECT_EQ(p.textsOf("pno", 0), QStringList{QStringLiteral("Trang 1/%1").arg(n)});
    EXPECT_EQ(p.textsOf("pno", n - 1), QStringList{QStringLiteral("Trang %1/%1").arg(n)});
    EXPECT_EQ(p.textsOf("next").size(), n - 1);
    EXPECT_TRUE(p.textsOf("nextsum", n - 1).isEmpty());
    EXPECT_EQ(p.items("rule").size(), 1u);
    EXPECT_EQ(p.textsOf("book"),
              QStringList{QStringLiteral("- Sổ này có %1 trang, đánh số từ trang 01 đến trang %1").arg(n)});
    // The total alone stays a number for the exports; the box and its alignment are the template's.
    const auto total = p.items("total", n / 2);
    ASSERT_EQ(total.size(), 1u);
    ASSERT_NE(p.valueOf(*total.front()), nullptr);
    EXPECT_EQ(p.valueOf(*total.front())->toText(), QString::number(n));
    const ItemRef pno = p.items("pno", n / 2).front();
    EXPECT_EQ(pno->rect, QRectF(40, 85, 50, 5));
    EXPECT_EQ(p.look(pno->look).look.halign, HAlign::Right);
    EXPECT_EQ(p.findText(QStringLiteral("Trang %1/%2").arg(n - 1).arg(n)), n - 2);
}

// Each row is a case where the total of pages can change the layout or is read where it cannot
// wait: the preparation keeps two passes and still shows the right total.
TEST(ReportTotalPages, TwoPassesWhereTheTotalCanChangeTheLayout)
{
    FewPagesInMemory few;
    const QString book = QString::fromUtf8(kBook);
    const QString pno = QStringLiteral(
        R"(<memo name="pno" left="30" top="10" width="50" height="5" align="right">Trang [Page#]/[TotalPages#]</memo>)");
    struct Case {
        const char* name;
        QString from, to;
        std::function<void(Report&)> adjust;
    };
    const std::vector<Case> cases = {
        // A growing text: a longer total could take another line.
        {"grows", pno,
         QString(pno).replace(QStringLiteral("align="), QStringLiteral("stretch=\"grow\" align="))},
        // Read by a variable.
        {"variable", pno,
         QStringLiteral(
             R"(<memo name="pno" left="30" top="10" width="50" height="5" align="right">[VTRANG]</memo>)"),
         [](Report& r) {
             r.setVariableExpression(
                 QStringLiteral("VTRANG"),
                 QStringLiteral("'Trang ' + IntToStr(Page#) + '/' + IntToStr(TotalPages#)"));
         }},
        // Beside a field in one expression: the row is gone when the total is known.
        {"field", pno,
         QStringLiteral(
             R"(<memo name="pno" left="30" top="10" width="50" height="5" align="right">Trang [Page#]/[IIF(rDS."NO" > 0, TotalPages#, 0)]</memo>)")},
        // The visibility of a band: the rows move.
        {"band", QStringLiteral(R"(<summary height="10">)"),
         QStringLiteral(R"(<summary height="10" visibleIf="TotalPages# &gt; 1">)")},
        // A style chosen by it: the font can change the wrapping.
        {"style", pno,
         QString(pno).replace(QStringLiteral("align="),
                              QStringLiteral("boldIf=\"TotalPages# &gt; 9\" align="))},
        // A script sees the text.
        {"script", QString(), QString(),
         [](Report& r) {
             r.setBeforePrint(QStringLiteral("pno"),
                              [](ObjectPrint& ev) { ev.text += QStringLiteral(" (*)"); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = book;
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(xml.contains(c.from));
            xml.replace(c.from, c.to);
        }
        const Snapshot one = prepare(xml, 300, false, c.adjust), two = prepare(xml, 300, true, c.adjust);
        expectSame(one, two);
        EXPECT_EQ(one.reached, 600);
        const int n = one.pages;
        ASSERT_GT(n, 20);
        const QStringList last = one.texts[n - 1];
        const QString want = QStringLiteral("Trang %1/%1").arg(n);
        EXPECT_TRUE(last.contains(want) || last.contains(want + QStringLiteral(" (*)")))
            << last.join('|').toStdString();
    }
}

// A band split over two pages through an item that waits for the total: the layout starts
// again in two passes and gives what two passes give.
TEST(ReportTotalPages, SplitThroughAWaitingItemFallsBackToTwoPasses)
{
    const char* xml = R"X(<report>
  <page width="100" height="100" left="10" top="10" right="10" bottom="10">
    <data name="MasterData1" dataset="rDS" height="10" stretch="true">
      <memo name="ten" width="80" height="5" stretch="grow">[rDS."TEN"]</memo>
      <memo name="pno" top="5" width="80" height="5">Trang [Page#]/[TotalPages#]</memo>
    </data>
  </page>
</report>)X";
    const std::function<void(Report&)> longText = [](Report& r) {
        auto* t = static_cast<TableSource*>(r.dataSource(QStringLiteral("rDS")));
        QStringList lines;
        for (int i = 1; i <= 30; ++i) lines << QStringLiteral("dòng %1").arg(i);
        t->setValue(1, 1, lines.join('\n'));
    };
    const Snapshot one = prepare(QString::fromUtf8(xml), 4, false, longText),
                   two = prepare(QString::fromUtf8(xml), 4, true, longText);
    expectSame(one, two);
    ASSERT_GT(one.pages, 1);
    EXPECT_GT(one.reached, two.reached);  // the pass it gave up, then the two
    EXPECT_TRUE(one.texts.back().contains(QStringLiteral("Trang %1/%1").arg(one.pages)));
}

}  // namespace
