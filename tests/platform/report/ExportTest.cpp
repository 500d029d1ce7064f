// Exports of the sample book: the PDF holds the Vietnamese text, RTF and spreadsheet XML are
// well formed and, when LibreOffice is installed, it opens them.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "PrintQt.h"
#include "SampleFixture.h"
#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Printing.h"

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
    void reopenWithOffice(const QString& file)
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
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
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
    reopenWithOffice(rtf);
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
}

}  // namespace
