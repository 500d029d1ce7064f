// Report B07H2 over the statement year, with three lines declared for the code in the test:
// 01 receipts PSC/LKC:511,531 · 02 spending PSN/LKN:631 · 03 [01]-[02].
//   Q1: 1.000.000 / 400.000 / 600.000     Q2: 5.700.000 / 2.100.000 / 3.600.000
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/report/Export.h"
#include "reports/b03/StatementForms.h"
#include "reports/framework/FMS.h"
#include "reports/statements/B07H2FORM.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// The tests run the form for a quarter and read each line's period amount SO_PS and cumulative
// amount SO_LK from qKetQua, then look at the preview or export it to a spreadsheet. The report
// has no lines of its own until declare() adds them, so that call comes before a run that is meant
// to succeed. Amounts come from the ledger lines of the fixture.
class B07H2 : public Statements {
protected:
    void declare()
    {
        const char* rows[][4] = {{"01", "Thu", "PSC:511,531", nullptr},
                                 {"02", "Chi", "PSN:631", nullptr},
                                 {"03", "Chênh lệch", nullptr, "[01]-[02]"}};
        int id = 900;
        for (const auto& r : rows)
            dm->Cnn.execute(
                "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC) "
                "VALUES (:ID, 'B07H2', :C, :T, :TK, :F)",
                {{"ID", ++id}, {"C", r[0]}, {"T", r[1]}, {"TK", orNull(r[2])}, {"F", orNull(r[3])}});
    }
    std::unique_ptr<TB07H2FORM> form(int quarter)
    {
        return open<TB07H2FORM>(150092, "B07H2", quarter, "B07H2.FR3");
    }
};

TEST_F(B07H2, ShippedWithoutLinesItSaysSo)
{
    auto f = form(2);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                              "Chưa khai báo các chỉ tiêu của báo cáo B07H2\rbạn vào chức năng \"Mã "
                              "hiệu › Danh mục công thức tính báo cáo\" để khai báo các chỉ tiêu")});
    EXPECT_TRUE(shown.empty());
}

TEST_F(B07H2, PeriodAndCumulativeAmountsAndTheirTie)
{
    declare();
    auto q1 = form(1);
    ASSERT_TRUE(q1->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // In quarter 1 both amounts start on 1 January, so they are equal.
    EXPECT_EQ(
        rowsOf(q1->qKetQua, {"MA_COT", "SO_PS", "SO_LK"}),
        lines({"01|1000000.0000|1000000.0000", "02|400000.0000|400000.0000", "03|600000.0000|600000.0000"}));
    auto q2 = form(2);
    ASSERT_TRUE(q2->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(rowsOf(q2->qKetQua, {"MA_COT", "TEN_CT", "SO_PS", "SO_LK"}),
              lines({"01|Thu|5700000.0000|6700000.0000", "02|Chi|2100000.0000|2500000.0000",
                     "03|Chênh lệch|3600000.0000|4200000.0000"}));
    for (const char* p : {"PMA_DV2", "PMA_CLK", "PMA_CTMT", "PMA_DV", "PMA_NV", "PMA_SO1", "PMA_SO2"})
        EXPECT_TRUE(q2->qKetQua.param(p).isNull()) << p;
    // One preview comes from each of the two forms; the second is that of quarter 2.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(allTexts(shown[1]).contains("4.200.000"));
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // A year without lines has nothing to print.
    QzMessageLog::instance().clear();
    // The lines stay declared, so the message is about missing data and not about missing lines.
    dm->Cnn.execute("DELETE FROM CTKT_H");
    auto q4 = form(4);
    EXPECT_FALSE(q4->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
}

}  // namespace

TEST_F(B07H2, TheSpreadsheetReopensWithNumbers)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    declare();
    auto f = form(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    QTemporaryDir out;
    const QString xlsx = out.filePath("b07h2.xlsx");
    QString err;
    ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx, &err)) << err.toStdString();
    QProcess p;
    // A profile inside the temporary folder keeps the conversion apart from the user's own
    // settings and from an office that is already running.
    p.start(office, {"-env:UserInstallation=file://" + out.filePath("profile"), "--headless", "--convert-to",
                     "fods", "--outdir", out.path(), xlsx});
    ASSERT_TRUE(p.waitForFinished(300000));
    QFile fods(out.filePath("b07h2.fods"));
    ASSERT_TRUE(fods.open(QIODevice::ReadOnly));
    const QByteArray doc = fods.readAll();
    // The converted file is plain XML, where the type float shows that the cell holds a number and
    // not text.
    for (const char* v : {"5700000", "6700000", "3600000", "4200000"})
        EXPECT_TRUE(doc.contains(QByteArray("office:value-type=\"float\" office:value=\"") + v + "\"")) << v;
}
