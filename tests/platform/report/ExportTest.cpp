// Exports of the sample book: the PDF holds the Vietnamese text, RTF and spreadsheet XML are
// well formed and, when LibreOffice is installed, it opens them.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zip.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>

#include "PrintQt.h"
#include "SampleFixture.h"
#include "TempFolder.h"
#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Printing.h"
#include "platform/ui/QtTexts.h"

using namespace rpt;

namespace {

class SampleExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = makeSampleData();
        setUpSample(r, data);
        ASSERT_TRUE(r.prepare());
    }
    QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Converts the file to PDF in LibreOffice; with `matchText`, every word of the prepared pages
    // must be in the PDF's text (separators of numbers aside: the office shows its own), but for an
    // .xlsx what paging added to the pages (it writes them as one table).
    void reopenWithOffice(const QString& file, bool matchText = false)
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty()) {
            std::cout << "soffice is not installed: LibreOffice reopening of " << file.toStdString()
                      << " skipped\n";
            return;
        }
        QTemporaryDir profile;
        run(soffice, {"-env:UserInstallation=file://" + profile.path(), "--headless", "--convert-to", "pdf",
                      "--outdir", out.path(), file});
        const QString pdf = file.left(file.lastIndexOf('.')) + ".pdf";
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        if (!matchText || QStandardPaths::findExecutable("pdftotext").isEmpty()) return;
        const QSet<QString> found = words(run("pdftotext", {pdf, "-"}));
        QStringList missing;
        const PreparedReport& pr = r.prepared();
        const bool oneTable = file.endsWith(".xlsx") && pr.pageCount() > 1;
        for (int p = 0; p < pr.pageCount(); ++p)
            for (const PageRef pg = pr.page(p); const PreparedItem& it : pg->items) {
                if (it.kind != PreparedItem::Text && it.kind != PreparedItem::RichText) continue;
                if (oneTable && pg->addedByPaging(it)) continue;
                const QString text = it.kind == PreparedItem::RichText
                                         ? QTextDocumentFragment::fromHtml(it.text).toPlainText()
                                         : it.text;
                for (const QString& w : words(text))
                    if (!found.contains(w) && !missing.contains(w)) missing << w;
            }
        EXPECT_TRUE(missing.isEmpty()) << file.toStdString() << " lacks: " << missing.join(' ').toStdString();
    }
    static QSet<QString> words(QString text)
    {
        text.remove(QRegularExpression(QStringLiteral("[.,()]")));
        const QStringList l = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        return QSet<QString>(l.begin(), l.end());
    }
    SampleFolder folder;
    SampleData data;
    Report r;
    QTemporaryDir out;
};

TEST_F(SampleExport, PdfHoldsVietnameseText)
{
    const QString pdf = out.filePath("socai.pdf");
    QString err;
    ASSERT_TRUE(exportPdf(r.prepared(), pdf, &err)) << err.toStdString();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    for (const char* s : {"SỔ CÁI TÀI KHOẢN", "Tài khoản tiền gửi số 12", "Cộng nhóm N2", "Nguyễn Văn Ánh",
                          "Thủ trưởng đơn vị", "Trang 3/", "Sự nghiệp", "(123.456.829)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(text.count(u'\f'), r.prepared().pageCount());  // pdftotext ends each page with a form feed
    EXPECT_FALSE(exportPdf(r.prepared(), out.filePath("khong/co/thu-muc.pdf"), &err));
    EXPECT_FALSE(err.isEmpty());
    // Every font embedded with its text map.
    if (QStandardPaths::findExecutable("pdffonts").isEmpty()) return;
    const QStringList fonts = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString& f : fonts)
        EXPECT_TRUE(f.contains(QRegularExpression(" yes +(yes|no) +yes "))) << f.toStdString();
}

TEST_F(SampleExport, StoppedExportLeavesNoFileAndTheOldOneAsItWas)
{
    ASSERT_GT(r.prepared().pageCount(), 2);
    for (const char* name : {"dung.pdf", "dung.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = out.filePath(name);
        const bool pdf = QString(name).endsWith("pdf");
        auto write = [&](const ExportProgress& progress, QString* err) {
            return pdf ? exportPdf(r.prepared(), path, err, {}, progress)
                       : exportXlsx(r.prepared(), path, err, QStringLiteral("Báo cáo"), progress);
        };
        QString err;
        std::vector<int> heard;
        const auto stopAtTwo = [&](int page, int pages) {
            EXPECT_EQ(pages, r.prepared().pageCount());
            heard.push_back(page);
            return page < 2;
        };
        EXPECT_FALSE(write(stopAtTwo, &err));
        EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(err, "Đã dừng");
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no partial file";
        // A finished export, then a stopped one over it: the finished file stays.
        ASSERT_TRUE(write({}, &err)) << err.toStdString();
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_FALSE(write(stopAtTwo, &err));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        QFile::remove(path);
    }
}

TEST_F(SampleExport, PrintsThroughQtPrintSupport)
{
    // A printer whose output is a PDF file: the same path as paper, checked through its text.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = out.filePath("printed.pdf");
    printer.setOutputFileName(file);
    QString err;
    ASSERT_TRUE(printReport(r.prepared(), &printer, 2, 3, &err)) << err.toStdString();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString text = run("pdftotext", {file, "-"});
    EXPECT_EQ(text.count(u'\f'), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Trang 2/%1").arg(r.prepared().pageCount())));
    EXPECT_FALSE(text.contains(QStringLiteral("SỔ CÁI TÀI KHOẢN")));  // page 1 was not asked for
}

TEST_F(SampleExport, RtfIsWellFormed)
{
    const QString rtf = out.filePath("socai.rtf");
    QString err;
    ASSERT_TRUE(exportRtf(r.prepared(), rtf, &err)) << err.toStdString();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("{\\rtf1"));
    int depth = 0;
    bool balanced = true;
    for (int i = 0; i < b.size(); ++i) {
        if (b[i] == '\\') {
            ++i;  // an escaped brace is text
            continue;
        }
        if (b[i] == '{') ++depth;
        if (b[i] == '}' && --depth < 0) balanced = false;
    }
    EXPECT_TRUE(balanced && depth == 0);
    EXPECT_EQ(b.count("\\sect\\sectd"), r.prepared().pageCount() - 1);
    EXPECT_TRUE(b.contains("S\\u7892? C\\u193?I"));  // "SỔ CÁI" as Unicode escapes
    EXPECT_TRUE(b.contains("\\pngblip"));
    EXPECT_TRUE(b.contains("{\\b \\u272?\\u417?n v\\u7883?}"));  // a bold run
    reopenWithOffice(rtf, true);
}

// The entries of an .xlsx (a zip) that a test reads; nothing when the entry's size or checksum
// is not that of its data.
QByteArray zipEntry(const QString& path, const char* entry)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, entry, 0)) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<int>(n));
        if (n < 0) out.clear();
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

TEST_F(SampleExport, XlsxHoldsNumbersInTheirFormat)
{
    const QString xlsx = out.filePath("socai.xlsx");
    QString err;
    ASSERT_TRUE(exportXlsx(r.prepared(), xlsx, &err)) << err.toStdString();
    QStringList strings;
    QXmlStreamReader ss(zipEntry(xlsx, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    ASSERT_TRUE(strings.contains("SỔ CÁI TÀI KHOẢN"));
    EXPECT_FALSE(strings.contains("(123.456.829)"));  // money is not text
    // the pages are one table: no page numbers inside it
    ASSERT_GT(r.prepared().pageCount(), 2);
    EXPECT_TRUE(strings.filter(QRegularExpression("^Trang [0-9]")).isEmpty())
        << strings.join('|').toStdString();

    struct XCell {
        QString ref, type, value;
        int style = 0;
    };
    std::vector<XCell> cells;
    int merges = 0, cols = 0;
    QXmlStreamReader sh(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    while (!sh.atEnd()) {
        if (sh.readNext() != QXmlStreamReader::StartElement) continue;
        if (sh.name() == QLatin1String("mergeCell")) ++merges;
        if (sh.name() == QLatin1String("col")) ++cols;
        if (sh.name() == QLatin1String("c"))
            cells.push_back({sh.attributes().value("r").toString(),
                             sh.attributes().value("t").toString(),
                             {},
                             sh.attributes().value("s").toInt()});
        if (sh.name() == QLatin1String("v")) cells.back().value = sh.readElementText();
    }
    ASSERT_FALSE(sh.hasError()) << sh.errorString().toStdString();
    EXPECT_GT(merges, 10);
    EXPECT_GE(cols, 6);
    // Account 1004: its code as text, its amount -123456829.05 as a number in the money format.
    const int code = static_cast<int>(strings.indexOf("1004"));
    ASSERT_GE(code, 0);
    auto rowOf = [](const QString& ref) { return ref.mid(ref.indexOf(QRegularExpression("[0-9]"))); };
    QString row;
    for (const XCell& c : cells)
        if (c.type == "s" && c.value.toInt() == code) row = rowOf(c.ref);
    ASSERT_FALSE(row.isEmpty());
    const XCell* amount = nullptr;
    int blanksFramed = 0;
    for (const XCell& c : cells) {
        if (rowOf(c.ref) == row && c.type.isEmpty() && !c.value.isEmpty()) amount = amount ? amount : &c;
        if (c.value.isEmpty() && c.style > 0) ++blanksFramed;
    }
    ASSERT_NE(amount, nullptr);
    EXPECT_DOUBLE_EQ(amount->value.toDouble(), -123456829.05);
    const QByteArray styles = zipEntry(xlsx, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0;(#,##0)\"")) << styles.left(2000).toStdString();
    EXPECT_GT(blanksFramed, 0);  // empty framed boxes keep their borders
    reopenWithOffice(xlsx, true);
}

TEST(ReportSpreadsheet, DisplayFormatsInTheSpreadsheetsNotation)
{
    Decimal half;
    Decimal::parse(u"2.5", &half);
    const Value number(half), whole = Value::fromInt(2024), day(QDate(2024, 3, 7));
    const struct {
        const char* pattern;
        Value value;
        const char* want;
    } cases[] = {
        {",0;(,0)", number, "#,##0;(#,##0)"},
        {",0.00;(,0.00)", number, "#,##0.00;(#,##0.00)"},
        {"#,##0.##", number, "#,##0.##"},
        {"%2.2n", number, "#,##0.00"},
        {"%.3f", number, "0.000"},
        {"%d", number, "0"},
        {"", whole, "0"},
        {"", number, "General"},
        {"dd/mm/yyyy hh:nn", day, "dd/mm/yyyy hh:mm"},
        {"", day, "dd/mm/yyyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheetNumberFormat(QString::fromLatin1(c.pattern), c.value),
                  QString::fromLatin1(c.want))
            << c.pattern;
}

// A header over two rows beside two one-row headers: the tall one is merged over both rows, and
// the cells of its first row beside it are kept though that row is written out before the merge.
// The first sheet of an .xlsx: each cell by its reference with its text or number and its style,
// the merged ranges, the rows the page breaks start.
struct Sheet {
    std::map<QString, std::pair<QString, int>> cells;
    QStringList merges;
    QStringList breaks;
    QString error;
};

Sheet readSheet(const QString& xlsx)
{
    QStringList strings;
    QXmlStreamReader ss(zipEntry(xlsx, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    Sheet out;
    QXmlStreamReader sh(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!sh.atEnd()) {
        if (sh.readNext() != QXmlStreamReader::StartElement) continue;
        if (sh.name() == QLatin1String("mergeCell")) out.merges << sh.attributes().value("ref").toString();
        if (sh.name() == QLatin1String("brk")) out.breaks << sh.attributes().value("id").toString();
        if (sh.name() == QLatin1String("c")) {
            ref = sh.attributes().value("r").toString();
            out.cells[ref] = {sh.attributes().value("t") == QLatin1String("s") ? "s" : "",
                              sh.attributes().value("s").toInt()};
        }
        if (sh.name() == QLatin1String("v")) {
            const QString v = sh.readElementText();
            auto& c = out.cells[ref];
            c.first = c.first == "s" ? strings.value(v.toInt()) : v;
        }
    }
    if (sh.hasError()) out.error = sh.errorString();
    return out;
}

// The sheet of the report exported to .xlsx; the export's error in `error` when it failed.
Sheet exportedSheet(const PreparedReport& report)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("bang.xlsx");
    QString err;
    if (!exportXlsx(report, xlsx, &err)) return Sheet{{}, {}, {}, err.isEmpty() ? "not written" : err};
    return readSheet(xlsx);
}

TEST(ReportXlsx, MergeOverTwoRowsKeepsTheRowBesideIt)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(QByteArray(R"X(<report>
  <page size="A4" left="10" top="10" right="10" bottom="10">
    <reportTitle height="10">
      <memo width="40" height="10" frame="all" bold="true">Số tiền</memo>
      <memo left="40" width="30" height="5" frame="all">Nợ</memo>
      <memo left="40" top="5" width="30" height="5" frame="all">Có</memo>
      <memo left="70" top="5" width="20" height="5">[1+1]</memo>
    </reportTitle>
  </page>
</report>)X")));
    ASSERT_TRUE(r.prepare());
    const Sheet sheet = exportedSheet(r.prepared());
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    auto cells = sheet.cells;
    EXPECT_EQ(sheet.merges, (QStringList{"A1:A2"}));
    EXPECT_EQ(cells["A1"].first, "Số tiền");
    EXPECT_GT(cells["A1"].second, 0);
    ASSERT_TRUE(cells.count("A2")) << "the merge's second row keeps its frame";
    EXPECT_EQ(cells["A2"].second, cells["A1"].second);
    EXPECT_EQ(cells["B1"].first, "Nợ");
    EXPECT_EQ(cells["B2"].first, "Có");
    EXPECT_EQ(cells["C2"].first, "2");
}

// A statement of three pages, with a page header, a column header, a header reprinted on each page
// and a page footer with its page number, comes out as one table: headers and title once, then every
// line in a row of its own one under the other, nothing of the page footers, no page breaks; a
// second template page starts on a page of its own.
TEST(ReportXlsx, APagedStatementIsOneTable)
{
    Report r;
    ASSERT_TRUE(r.loadFromData(QByteArray(R"X(<report>
  <page size="A5" left="10" top="10" right="10" bottom="10">
    <reportTitle height="8"><memo width="100" height="8">SỔ QUỸ TIỀN MẶT</memo></reportTitle>
    <pageHeader height="5"><memo width="100" height="5">Đơn vị: Trường A</memo></pageHeader>
    <columnHeader height="5">
      <memo width="30" height="5" frame="all">Số</memo>
      <memo left="30" width="40" height="5" frame="all">Số tiền</memo>
    </columnHeader>
    <data name="D" dataset="rDS" height="5">
      <header height="5" reprintOnNewPage="true"><memo width="70" height="5">Quý I</memo></header>
      <memo width="30" height="5" frame="all">[rDS."N"]</memo>
      <memo left="30" width="40" height="5" frame="all">[rDS."N" * 1000]</memo>
    </data>
    <pageFooter height="6"><memo width="100" height="6">Trang [Page#]/[TotalPages#]</memo></pageFooter>
  </page>
  <page size="A5" left="10" top="10" right="10" bottom="10">
    <reportTitle height="8"><memo width="100" height="8">PHẦN II</memo></reportTitle>
  </page>
</report>)X")));
    auto source = std::make_shared<TableSource>(QStringList{"N"});
    const int lines = 80;
    for (int i = 1; i <= lines; ++i) source->addRow({i});
    r.setDataSource("rDS", source);
    ASSERT_TRUE(r.prepare());
    ASSERT_GE(r.prepared().pageCount(), 4);  // the lines need three pages and more
    const Sheet sheet = exportedSheet(r.prepared());
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // the sheet's texts by row, top to bottom
    std::map<int, QStringList> rows;
    for (const auto& [ref, cell] : sheet.cells)
        if (!cell.first.isEmpty())
            rows[ref.mid(ref.indexOf(QRegularExpression("[0-9]"))).toInt()] << cell.first;
    QStringList shown;
    for (auto& [row, texts] : rows) shown << texts.join(u'|');
    QStringList expected{"Đơn vị: Trường A", "SỔ QUỸ TIỀN MẶT", "Số|Số tiền", "Quý I"};
    for (int i = 1; i <= lines; ++i) expected << QStringLiteral("%1|%2").arg(i).arg(i * 1000);
    expected << "PHẦN II";
    EXPECT_EQ(shown, expected);
    // the rows follow one another: nothing between the lines of two pages
    EXPECT_EQ(rows.rbegin()->first - rows.begin()->first + 1, int(rows.size()));
    // the one page break is where the second template page starts
    EXPECT_EQ(sheet.breaks, QStringList{QString::number(rows.rbegin()->first - 1)});
}

// A grid of `rows` rows: forty 5 mm columns set by a framed header, and on every row twenty
// framed boxes two columns wide, each a merged range (a number in the first, the rest empty).
void setUpMergeGrid(Report& r, int rows)
{
    QByteArray xml = R"(<report><page width="210" height="297" left="5" top="5" right="5" bottom="5">
      <pageHeader height="4">)";
    for (int i = 0; i < 40; ++i)
        xml +=
            QStringLiteral(R"(<memo left="%1" width="5" height="4" frame="all"></memo>)").arg(i * 5).toUtf8();
    xml += R"(</pageHeader><data name="D" dataset="rDS" height="4">)";
    for (int i = 0; i < 20; ++i)
        xml += QStringLiteral(R"(<memo left="%1" width="10" height="4" frame="all">%2</memo>)")
                   .arg(i * 10)
                   .arg(i == 0 ? QStringLiteral("[rDS.\"N\"]") : QString())
                   .toUtf8();
    xml += "</data></page></report>";
    ASSERT_TRUE(r.loadFromData(xml));
    auto source = std::make_shared<TableSource>(QStringList{"N"});
    for (int i = 0; i < rows; ++i) source->addRow({i});
    r.setDataSource("rDS", source);
    ASSERT_TRUE(r.prepare());
}

// Merged ranges past what 16 bits count (80,000), and fewer: the sheet's count is the number of
// its ranges, and the ranges are those of the rows, twenty on each, in row order. The sizes put
// the end of the rows at different places in the library's deflated sheet.
TEST(ReportXlsx, MergeCountPastSixteenBits)
{
    for (const int rows : {4000, 1, 37, 700}) {
        SCOPED_TRACE(rows);
        Report r;
        setUpMergeGrid(r, rows);
        QTemporaryDir dir;
        const QString xlsx = dir.filePath("gop.xlsx");
        QString err;
        ASSERT_TRUE(exportXlsx(r.prepared(), xlsx, &err)) << err.toStdString();
        QXmlStreamReader sh(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
        qint64 count = -1, merges = 0;
        QString first, last, dimension;
        bool afterRows = false, ended = false;
        while (!sh.atEnd()) {
            const auto token = sh.readNext();
            if (token == QXmlStreamReader::EndElement && sh.name() == QLatin1String("sheetData"))
                afterRows = true;
            if (token == QXmlStreamReader::EndElement && sh.name() == QLatin1String("worksheet"))
                ended = true;
            if (token != QXmlStreamReader::StartElement) continue;
            if (sh.name() == QLatin1String("dimension")) dimension = sh.attributes().value("ref").toString();
            if (sh.name() == QLatin1String("mergeCells")) {
                EXPECT_TRUE(afterRows) << "the ranges follow the rows";
                count = sh.attributes().value("count").toLongLong();
            }
            if (sh.name() == QLatin1String("mergeCell")) {
                last = sh.attributes().value("ref").toString();
                if (merges++ == 0) first = last;
            }
        }
        ASSERT_FALSE(sh.hasError()) << sh.errorString().toStdString();
        EXPECT_TRUE(ended) << "the sheet is whole";
        EXPECT_EQ(merges, 20 * rows);
        EXPECT_EQ(count, merges);
        EXPECT_EQ(first, "A2:B2");  // row 1 is the header
        const QString lastRow = dimension.mid(dimension.lastIndexOf(QRegularExpression("[A-Z]")) + 1);
        EXPECT_EQ(last, QStringLiteral("AM%1:AN%1").arg(lastRow)) << dimension.toStdString();
    }
}

// The heap held while the pages are written does not grow with them: four times the pages (and
// the merged ranges) hold about what one time does.
TEST(ReportXlsx, MemoryDoesNotGrowWithThePages)
{
    QTemporaryDir dir;
    auto heldWhileWriting = [&](int rows) -> double {
        Report r;
        setUpMergeGrid(r, rows);
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        size_t most = before;
        QString err;
        const auto sample = [&](int, int) {
            most = std::max(most, mallinfo2().uordblks);
            return true;
        };
        EXPECT_TRUE(
            exportXlsx(r.prepared(), dir.filePath("gop.xlsx"), &err, QStringLiteral("Báo cáo"), sample))
            << err.toStdString();
        return double(most - before) / (1 << 20);
    };
    const double once = heldWhileWriting(1000), fourTimes = heldWhileWriting(4000);
    // Held in a list, the 60,000 more ranges would be about 2 MB more.
    EXPECT_LT(fourTimes, once + 0.75) << once << " MB for 15 pages, " << fourTimes << " MB for 57";
}

TEST_F(SampleExport, FailedExportLeavesThePreviousFile)
{
    const QString xlsx = out.filePath("cu.xlsx");
    {
        QFile f(xlsx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bản cũ");
    }
    // A cell text longer than a spreadsheet cell holds: refused, not cut.
    Report big;
    ASSERT_TRUE(big.loadFromData(R"(<report><page><summary height="5" stretch="true">
      <memo name="m" width="190" height="5" stretch="grow">[VDAI]</memo></summary></page></report>)"));
    big.setVariable("VDAI", QString(40000, QChar('x')));
    ASSERT_TRUE(big.prepare());
    QString err;
    EXPECT_FALSE(exportXlsx(big.prepared(), xlsx, &err));
    EXPECT_TRUE(err.contains("cu.xlsx")) << err.toStdString();
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("bản cũ"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

TEST_F(SampleExport, PreviewStopsAnExportAndExportsAgain)
{
    QStringList shownErrors;
    PreviewDialog::setMessageHandler([&](QWidget*, const QString& m) { shownErrors << m; });
    PreviewDialog dlg(r.prepared());
    auto* stop = dlg.findChild<QPushButton*>("btnStop");
    ASSERT_TRUE(stop);
    for (const char* name : {"dung.pdf", "dung.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = out.filePath(name);
        const bool pdf = QString(name).endsWith("pdf");
        auto run = [&] { return pdf ? dlg.exportPdfTo(path) : dlg.exportXlsxTo(path); };
        // Pressed while the first page is written.
        bool lineShown = false;
        QTimer::singleShot(0, [&] {
            lineShown = stop->isVisibleTo(&dlg);
            stop->click();
        });
        EXPECT_FALSE(run());
        EXPECT_TRUE(lineShown);
        EXPECT_FALSE(stop->isVisibleTo(&dlg));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join("\n").toStdString();
        ASSERT_TRUE(run());
        EXPECT_TRUE(QFile::exists(path));
        QFile::remove(path);
    }
    PreviewDialog::setMessageHandler([](QWidget*, const QString&) {});
}

TEST_F(SampleExport, SpreadsheetXmlIsWellFormed)
{
    const QString xml = out.filePath("socai.xml");
    QString err;
    ASSERT_TRUE(exportSpreadsheet(r.prepared(), xml, &err)) << err.toStdString();
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader rd(&f);
    int rows = 0;
    QStringList cells;
    while (!rd.atEnd()) {
        rd.readNext();
        if (rd.isStartElement() && rd.name() == QLatin1String("Row")) ++rows;
        if (rd.isStartElement() && rd.name() == QLatin1String("Data")) cells << rd.readElementText();
    }
    ASSERT_FALSE(rd.hasError()) << rd.errorString().toStdString() << " at line " << rd.lineNumber();
    EXPECT_GT(rows, 100);
    EXPECT_TRUE(cells.contains("SỔ CÁI TÀI KHOẢN"));
    EXPECT_TRUE(cells.contains("Đơn vị tính: đồng"));  // rich text as plain text
    const int row = cells.indexOf("1004");
    ASSERT_GE(row, 0);
    EXPECT_EQ(cells.at(row + 1), "Tài khoản tiền gửi số 4");
    EXPECT_EQ(cells.at(row + 2), "(123.456.829)");
    reopenWithOffice(xml);
}

TEST_F(SampleExport, PreviewNavigatesAndPaints)
{
    const PreparedReport& p = r.prepared();
    const QImage page = renderPage(p, 0, 50);
    EXPECT_EQ(page.width(), qRound(210 * 50 / 25.4));
    EXPECT_NE(page.pixel(page.width() / 2, qRound(12 * 50 / 25.4)),
              qRgb(255, 255, 255));  // the title is drawn
    PreviewDialog dlg(p);
    EXPECT_EQ(dlg.currentPage(), 0);
    dlg.setCurrentPage(2);
    EXPECT_EQ(dlg.currentPage(), 2);
    dlg.setCurrentPage(1000);
    EXPECT_EQ(dlg.currentPage(), p.pageCount() - 1);
    dlg.setZoom(2);
    EXPECT_DOUBLE_EQ(dlg.zoom(), 2);
    QString shown;
    PreviewDialog::setMessageHandler([&](QWidget*, const QString& m) { shown = m; });
    EXPECT_FALSE(dlg.exportRtfTo(out.filePath("khong/co/x.rtf")));
    EXPECT_TRUE(shown.contains("x.rtf"));
    EXPECT_TRUE(dlg.exportSpreadsheetTo(out.filePath("x.xml")));
    EXPECT_TRUE(dlg.exportXlsxTo(out.filePath("x.xlsx")));
    // An export over an existing file asks first; a new file does not.
    QStringList asked;
    bool replace = false;
    PreviewDialog::setQuestionHandler([&](QWidget*, const QString& m) {
        asked << m;
        return replace;
    });
    EXPECT_EQ(dlg.confirmedPath(out.filePath("moi.pdf")), out.filePath("moi.pdf"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(dlg.confirmedPath(out.filePath("x.xml")), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("x.xml") && asked[0].contains("Có ghi đè không?"));
    replace = true;
    EXPECT_EQ(dlg.confirmedPath(out.filePath("x.xlsx")), out.filePath("x.xlsx"));

    // Find goes forward and back through the pages and wraps around.
    ASSERT_TRUE(dlg.find("tài khoản tiền gửi số 3"));
    const int first = dlg.foundPage();
    EXPECT_EQ(dlg.currentPage(), first);
    ASSERT_TRUE(dlg.find("tài khoản tiền gửi số 3"));  // "số 30" .. "số 39" follow
    EXPECT_GE(dlg.foundPage() * 10000 + dlg.foundItem(), first * 10000);
    EXPECT_TRUE(dlg.find("tài khoản tiền gửi số 3", true));
    EXPECT_FALSE(dlg.find("không có chữ này"));
    // The continuous view shows every page; the page number follows the scrolling.
    dlg.setContinuous(true);
    dlg.setCurrentPage(3);
    EXPECT_EQ(dlg.currentPage(), 3);
    dlg.setContinuous(false);
}

}  // namespace

namespace {

// Every page past the first `pages` goes to the file while it lives.
struct PagesInMemory {
    int was = PreparedReport::pagesInMemory();
    explicit PagesInMemory(int pages) { PreparedReport::setPagesInMemory(pages); }
    ~PagesInMemory() { PreparedReport::setPagesInMemory(was); }
};

// Eight pages of plain numbers, 0 to 59: no rich text, so its PDF is written directly.
void setUpPlain(Report& plain)
{
    ASSERT_TRUE(plain.loadFromData(R"(<report><page width="150" height="60">
      <data name="D" dataset="rDS" height="5"><memo name="n" width="40" height="5">[rDS."N"]</memo></data>
    </page></report>)"));
    auto rows = std::make_shared<TableSource>(QStringList{"N"});
    for (int i = 0; i < 60; ++i) rows->addRow({i});
    plain.setDataSource("rDS", rows);
}

}  // namespace

// A long report keeps its finished pages in a temporary file: read back, every page is the page
// that was laid out, and the exports write the same bytes as from pages kept in memory.
TEST_F(SampleExport, PagesReadBackFromTheFileAsPrepared)
{
    PagesInMemory window(PreparedReport::pagesInMemory());
    const PreparedReport& held = r.prepared();
    ASSERT_LT(held.pageCount(), PreparedReport::pagesInMemory())
        << "the sample is expected to stay in memory";
    PreparedReport::setPagesInMemory(0);  // set back by the window
    Report filed;
    setUpSample(filed, data);
    ASSERT_TRUE(filed.prepare());
    const PreparedReport copy = filed.prepared();  // shares the file
    for (const PreparedReport* f : {&filed.prepared(), &copy}) {
        ASSERT_EQ(f->pageCount(), held.pageCount());
        bool numbers = false, dates = false;
        for (int p = f->pageCount() - 1; p >= 0; --p) {  // backwards: every page from the file
            SCOPED_TRACE(p);
            const PageRef a = held.page(p), b = f->page(p);
            EXPECT_EQ(b->size, a->size);
            EXPECT_EQ(f->pageSize(p), a->size);
            EXPECT_EQ(b->landscape, a->landscape);
            ASSERT_EQ(b->items.size(), a->items.size());
            for (size_t i = 0; i < a->items.size(); ++i) {
                const PreparedItem &x = a->items[i], &y = b->items[i];
                EXPECT_EQ(y.kind, x.kind);
                EXPECT_EQ(y.look, x.look);
                EXPECT_EQ(y.source, x.source);
                EXPECT_EQ(y.image, x.image);
                EXPECT_EQ(y.rect, x.rect);
                EXPECT_EQ(y.text, x.text);
                EXPECT_EQ(y.value.type(), x.value.type());
                EXPECT_EQ(y.value.compare(x.value), 0);
                EXPECT_EQ(y.value.toText(), x.value.toText());  // the scale too
                numbers = numbers || x.value.isNumber();
                dates = dates || x.value.type() == Value::Date || x.value.type() == Value::DateTime;
            }
        }
        EXPECT_TRUE(numbers && dates) << "the sample shows numbers and dates alone";
        EXPECT_EQ(f->texts(1), held.texts(1));
        EXPECT_EQ(f->textsOf("mTIEN"), held.textsOf("mTIEN"));
        EXPECT_EQ(f->findText(held.texts(held.pageCount() - 1).last()),
                  held.findText(held.texts(held.pageCount() - 1).last()));
    }
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QString err;
    ASSERT_TRUE(exportPdf(held, out.filePath("held.pdf"), &err)) << err.toStdString();
    ASSERT_TRUE(exportPdf(filed.prepared(), out.filePath("filed.pdf"), &err)) << err.toStdString();
    // The painter's PDF (the sample has rich text) carries the time it was written.
    const auto undated = [&](const QString& path) {
        return QString::fromLatin1(bytes(path)).replace(QRegularExpression(R"(\(D:[0-9+\-Z']*\))"), "()");
    };
    EXPECT_EQ(undated(out.filePath("filed.pdf")), undated(out.filePath("held.pdf")));
    ASSERT_TRUE(exportRtf(held, out.filePath("held.rtf"), &err)) << err.toStdString();
    ASSERT_TRUE(exportRtf(filed.prepared(), out.filePath("filed.rtf"), &err)) << err.toStdString();
    EXPECT_EQ(bytes(out.filePath("filed.rtf")), bytes(out.filePath("held.rtf")));
    ASSERT_TRUE(exportSpreadsheet(held, out.filePath("held.xml"), &err)) << err.toStdString();
    ASSERT_TRUE(exportSpreadsheet(filed.prepared(), out.filePath("filed.xml"), &err)) << err.toStdString();
    EXPECT_EQ(bytes(out.filePath("filed.xml")), bytes(out.filePath("held.xml")));
    for (int p = 0; p < held.pageCount(); ++p)
        EXPECT_EQ(renderPage(filed.prepared(), p, 48), renderPage(held, p, 48)) << p;
}

// The pages' file cut short under prepared pages (a cleaner emptied the temporary folder while the
// preview is open): every export fails with the message and leaves the file it would have replaced
// as it was, the printer prints nothing, and the preview says so once and goes on.
TEST_F(SampleExport, PagesThatCannotBeReadBackFailTheirExportsNotTheProgram)
{
    const PagesInMemory window(0);
    TempFolder tmp;
    Report sample;  // rich text: its PDF goes through the painter
    setUpSample(sample, data);
    ASSERT_TRUE(sample.prepare());
    Report plain;  // its PDF is written directly
    setUpPlain(plain);
    ASSERT_TRUE(plain.prepare());
    ASSERT_FALSE(plain.prepared().hasItemsOf(PreparedItem::RichText));
    ASSERT_GT(plain.prepared().pageCount(), 3);
    ASSERT_EQ(tmp.files().size(), 2);
    // Prepared, the files hold every page: none waits in a buffer to be written at the first read.
    tmp.truncateAll();

    const QString message = "Không đọc lại được tệp tạm của các trang báo cáo";
    using Export = std::function<bool(const PreparedReport&, const QString&, QString*)>;
    const std::pair<const char*, Export> exports[] = {
        {"cu.pdf", [](auto& p, auto& path, auto* err) { return exportPdf(p, path, err); }},
        {"cu.rtf", [](auto& p, auto& path, auto* err) { return exportRtf(p, path, err); }},
        {"cu.xlsx", [](auto& p, auto& path, auto* err) { return exportXlsx(p, path, err); }},
        {"cu.xml", [](auto& p, auto& path, auto* err) { return exportSpreadsheet(p, path, err); }},
    };
    for (const Report* rp : {&sample, &plain}) {
        const PreparedReport& p = rp->prepared();
        QTemporaryDir dir;
        for (const auto& [name, run] : exports) {
            SCOPED_TRACE(name);
            const QString path = dir.filePath(name);
            {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("bản cũ");
            }
            QString err;
            EXPECT_FALSE(run(p, path, &err));
            EXPECT_EQ(err, message);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("bản cũ"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "nothing half written";
        EXPECT_THROW(renderPage(p, 0, 48), PageFileError);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("in.pdf"));
        QString err;
        EXPECT_FALSE(printReport(p, &printer, 0, 0, &err));
        EXPECT_EQ(err, message);
        EXPECT_FALSE(QFile::exists(dir.filePath("in.pdf")));
    }

    QStringList shown;
    PreviewDialog::setMessageHandler([&](QWidget*, const QString& m) { shown << m; });
    {
        PreviewDialog dlg(sample.prepared());
        dlg.setAttribute(Qt::WA_DontShowOnScreen);
        dlg.show();
        for (int i = 0; i < 3; ++i) {
            (void)dlg.grab();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(shown, QStringList{message}) << "painting says it once";
        shown.clear();
        EXPECT_FALSE(dlg.find("Tài khoản"));
        EXPECT_EQ(shown, QStringList{message});
        shown.clear();
        EXPECT_FALSE(dlg.exportPdfTo(out.filePath("x.pdf")));
        EXPECT_FALSE(dlg.exportXlsxTo(out.filePath("x.xlsx")));
        EXPECT_EQ(shown, (QStringList{message, message}));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        dlg.setCurrentPage(2);
        dlg.setContinuous(true);
        (void)dlg.grab();
        QCoreApplication::processEvents();
        dlg.close();
    }
    EXPECT_EQ(shown.size(), 2);
    PreviewDialog::setMessageHandler([](QWidget*, const QString&) {});
}

// A disk that fills while the pages go to the file fails the preparation there, with the message,
// whether the first page or a later one does not fit; with room again the same report prepares.
TEST(ReportPageFile, PagesThatCannotBeWrittenFailThePreparationAtOnce)
{
    const PagesInMemory window(0);
    Report plain;
    setUpPlain(plain);
    for (const qint64 room : {0, 400}) {  // 400 bytes: a page or two of the eight
        SCOPED_TRACE(room);
        TempFolder tmp;
        tmp.leaveRoom(room);
        EXPECT_FALSE(plain.prepare());
        EXPECT_EQ(plain.errorString(), "Không ghi được các trang báo cáo vào tệp tạm (đĩa đầy?)");
        EXPECT_EQ(plain.prepared().pageCount(), 0);
        EXPECT_TRUE(tmp.files().isEmpty()) << "the file goes with the pages";
    }
    ASSERT_TRUE(plain.prepare()) << plain.errorString().toStdString();
    EXPECT_EQ(plain.prepared().pageCount(), 8);
    EXPECT_EQ(plain.prepared().texts(7).last(), "59");
}

// A report laid out before its preview would show while preparing opens on its first page, counted,
// painted and ready to print, as a long one does once it is done.
TEST(ReportPreview, AShortReportOpensOnItsFirstPage)
{
    setEarlyPreviewDelay(60 * 60 * 1000);  // never shown while it is laid out
    Report plain;
    setUpPlain(plain);
    struct Seen {
        bool found = false, preparing = true, printEnabled = false, pagePainted = false;
        int pages = 0, current = -1;
        QString count;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen.found = true;
        seen.preparing = dlg->preparing();
        seen.pages = dlg->pages();
        seen.current = dlg->currentPage();
        for (auto* b : dlg->findChildren<QToolButton*>())
            if (b->text() == "In") seen.printEnabled = b->isEnabled();
        for (auto* l : dlg->findChildren<QLabel*>())
            if (l->text().startsWith("/ ")) seen.count = l->text();
        // the page is white paper on the dark background, with its numbers printed on it
        const QImage view = dlg->findChild<QScrollArea*>()->widget()->grab().toImage();
        QRect paper;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (view.pixel(x, y) == qRgb(255, 255, 255)) paper |= QRect(x, y, 1, 1);
        int ink = 0;
        for (int y = paper.top(); y <= paper.bottom(); ++y)
            for (int x = paper.left(); x <= paper.right(); ++x) ink += qGray(view.pixel(x, y)) < 128;
        seen.pagePainted = paper.width() > 100 && ink > 0;
        dlg->close();
    });
    EXPECT_TRUE(previewWhilePreparing(plain));
    setEarlyPreviewDelay(150);
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(seen.preparing);
    EXPECT_EQ(seen.pages, 8);
    EXPECT_EQ(seen.current, 0);
    EXPECT_EQ(seen.count, "/ 8");
    EXPECT_TRUE(seen.printEnabled);
    EXPECT_TRUE(seen.pagePainted);
}

// A preview the window manager placed above the screen's top, or taller than the screen, comes back
// inside the screen's free room: its title bar is where it can be taken.
TEST(ReportPreview, StaysInsideTheScreen)
{
    setEarlyPreviewDelay(60 * 60 * 1000);
    Report plain;
    setUpPlain(plain);
    QRect room, frame;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        room = dlg->screen()->availableGeometry();
        dlg->resize(room.width(), room.height() + 300);
        dlg->move(room.left() + 10, room.top() - 200);
        QCoreApplication::processEvents();
        frame = dlg->frameGeometry();
        dlg->close();
    });
    EXPECT_TRUE(previewWhilePreparing(plain));
    setEarlyPreviewDelay(150);
    ASSERT_FALSE(room.isEmpty());
    EXPECT_GE(frame.top(), room.top());
    EXPECT_LE(frame.height(), room.height());
}

// The print dialog and page setup speak Vietnamese, and page setup shows the paper the report was
// laid out for: the plain report is wider than high, so landscape.
TEST(ReportPreview, PrintAndPageSetupInVietnameseOnTheReportsPaper)
{
    ui::installQtTexts(*qApp);
    Report plain;
    setUpPlain(plain);
    ASSERT_TRUE(plain.prepare());
    PreviewDialog dlg(plain.prepared());
    struct Seen {
        bool found = false, landscape = false;
        QStringList texts;
    };
    // Presses the preview's button and reads the dialog it opens, then closes that.
    auto open = [&](const QString& button, auto* dialogType) {
        using Dialog = std::remove_pointer_t<decltype(dialogType)>;
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!d) return;
            seen.found = true;
            for (auto* w : d->template findChildren<QLabel*>()) seen.texts << w->text();
            for (auto* w : d->template findChildren<QAbstractButton*>()) {
                seen.texts << w->text();
                if (w->text() == "Ngang" && w->isChecked()) seen.landscape = true;
            }
            for (auto* w : d->template findChildren<QGroupBox*>()) seen.texts << w->title();
            d->reject();
        });
        for (auto* b : dlg.findChildren<QToolButton*>())
            if (b->text() == button) b->click();
        return seen;
    };
    const Seen setup = open("Trang in", static_cast<QPageSetupDialog*>(nullptr));
    ASSERT_TRUE(setup.found);
    EXPECT_TRUE(setup.landscape) << setup.texts.join('|').toStdString();
    for (const char* t : {"Khổ giấy:", "Hướng giấy", "Dọc", "Ngang", "Lề"})
        EXPECT_TRUE(setup.texts.contains(QString::fromUtf8(t)))
            << t << ": " << setup.texts.join('|').toStdString();
    for (const char* t : {"Page size:", "Orientation", "Portrait", "Landscape", "Margins"})
        EXPECT_FALSE(setup.texts.contains(QString::fromUtf8(t))) << t;

    const Seen print = open("In", static_cast<QPrintDialog*>(nullptr));
    ASSERT_TRUE(print.found);
    for (const char* t : {"Máy in", "Th&uộc tính", "Phạm vi in", "&In", "Hủy bỏ"})
        EXPECT_TRUE(print.texts.contains(QString::fromUtf8(t)))
            << t << ": " << print.texts.join('|').toStdString();
    for (const char* t : {"Printer", "P&roperties", "Print range", "&Print"})
        EXPECT_FALSE(print.texts.contains(QString::fromUtf8(t))) << t;
}
