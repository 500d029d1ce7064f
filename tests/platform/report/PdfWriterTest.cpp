// The PDF writer's own pages: every text comes out in its own box, on every page, whatever the
// texts around it (the writer keeps glyphs, looks and the drawing state from one text to the next).
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/report/Export.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Amounts of the same digits have the same width; the same text prints in two faces; the last
// column wraps. The footer of a page and the header of the next print in one face: the second
// page must set its font (and all its drawing state) anew.
const char* kRows = R"(<report>
  <page size="A5" left="10" top="10" right="10" bottom="10">
    <pageHeader height="6"><memo width="60" height="6">Sổ chi tiết, trang [Page#]</memo></pageHeader>
    <pageFooter height="6"><memo width="60" height="6">Trang [Page#]</memo></pageFooter>
    <data name="D" dataset="rDT" height="9">
      <memo width="50" height="9" frame="all">[rDT."TEN"]</memo>
      <memo left="50" width="25" height="9" align="right" frame="left right bottom">[rDT."TIEN"]</memo>
      <memo left="75" width="25" height="9" align="right" bold="true">[rDT."TIEN"]</memo>
      <memo left="100" width="18" height="9" size="7" italic="true" underline="true">[rDT."TEN"]</memo>
    </data>
  </page>
</report>)";

struct Word {
    QRectF box;  // points from the page's top-left corner
    QString text;
};

// The words of each page with their boxes, as a reader finds them.
std::vector<std::vector<Word>> wordsOf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty()) continue;
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.back().push_back({QRectF(a, b), m.captured(5)});
    }
    return pages;
}

TEST(PdfWriter, EveryTextShowsInItsOwnBoxOnEveryPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    auto rows = std::make_shared<TableSource>(
        QVector<TableSource::Column>{{"TEN", FieldKind::Text, {}}, {"TIEN", FieldKind::Text, {}}});
    const QStringList names = {
        QStringLiteral("Chi thanh toán tiền điện"), QStringLiteral("Thu tiền gửi ngân hàng"),
        QStringLiteral("Chi thanh toán tiền nước"), QStringLiteral("Ứng trước cho người bán")};
    const QStringList amounts = {QStringLiteral("1.234.567"), QStringLiteral("7.654.321"),
                                 QStringLiteral("(98.765)"), QStringLiteral("56.789")};
    for (int i = 0; i < 30; ++i) rows->addRow({names[(i + i / 20) % 4], amounts[(i * 3 + i / 20) % 4]});
    Report r;
    ASSERT_TRUE(r.loadFromData(kRows)) << r.errorString().toStdString();
    r.setDataSource("rDT", rows);
    ASSERT_TRUE(r.prepare());
    const PreparedReport& prep = r.prepared();
    ASSERT_GE(prep.pageCount(), 2);
    ASSERT_FALSE(prep.hasItemsOf(PreparedItem::RichText)) << "the writer's own way, not the painter's";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
    QString err;
    ASSERT_TRUE(exportPdf(prep, pdf, &err)) << err.toStdString();
    const auto pages = wordsOf(pdf);
    ASSERT_EQ(int(pages.size()), prep.pageCount());
    constexpr double kPt = 72.0 / 25.4;
    int wrapped = 0;
    for (int p = 0; p < prep.pageCount(); ++p) {
        const PageRef pg = prep.page(p);
        for (const PreparedItem& it : pg->items) {
            if (it.kind != PreparedItem::Text) continue;
            const QRectF box(it.rect.topLeft() * kPt, it.rect.bottomRight() * kPt);
            std::vector<Word> in;
            for (const Word& w : pages[size_t(p)])
                if (box.contains(w.box.center())) in.push_back(w);
            // In reading order: by line, then from the left.
            std::sort(in.begin(), in.end(), [](const Word& a, const Word& b) {
                return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top()
                                                               : a.box.left() < b.box.left();
            });
            QStringList found;
            for (const Word& w : in) found << w.text;
            EXPECT_EQ(found.join(' '), it.text.simplified())
                << "page " << p + 1 << " at " << it.rect.x() << ", " << it.rect.y();
            if (!in.empty() && in.back().box.top() - in.front().box.top() > 1) ++wrapped;
        }
    }
    EXPECT_GT(wrapped, 0) << "the narrow column is expected to wrap";
}

}  // namespace
