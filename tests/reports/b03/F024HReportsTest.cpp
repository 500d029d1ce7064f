// Settlement form F02-4H part II: the quarter's spending on 661 and 662 per item against the objects
// of group 27, worked out by hand from B03Fixture.h (Q2):
//
//   item   TIEN        DT1        DT2        DT3      DT4     (no object)
//   6001   3.400.000   1.000.000  2.000.000                     400.000
//   6003     800.000     500.000               300.000
//   6049     350.000                                  100.000   250.000 (6621)
//   total  4.550.000   1.500.000  2.000.000    300.000 100.000
//
// The refund credited to 661211 is not spending; the Q1 line is outside the period.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/data/Field.h"
#include "reports/b03/StatementForms.h"
#include "reports/framework/FMS.h"
#include "reports/statements/F024HFORMS.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

QStringList labels(const ds::MemTable& t, int from)
{
    QStringList out;
    for (int i = from; i < t.fieldCount(); ++i) out << t.field(i).label();
    return out;
}

class F024H : public Statements {};

TEST_F(F024H, PartTwoSetsItemsAgainstObjectsAndTheTotalRowAddsUp)
{
    auto f = open<TF024H2FORM>(150610, "4H", 2, "F024H21.FR3");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(labels(f->mKetQua, 3),
              (QStringList{"Đối tượng 1", "Đối tượng 2", "Đối tượng 3", "Đối tượng 4"}));
    EXPECT_EQ(rowsOf(f->mKetQua, {"MA_DONG", "TIEN", "SL1", "SL2", "SL3", "SL4"}),
              lines({"6001|3400000.0000|1000000.0000|2000000.0000||",
                     "6003|800000.0000|500000.0000||300000.0000|", "6049|350000.0000||||100000.0000"}));
    // TIEN counts the spending without an object, as the rows do.
    EXPECT_EQ(rowsOf(f->mTongPs, {"TIEN", "SL1", "SL2", "SL3", "SL4"}),
              "4550000.0000|1500000.0000|2000000.0000|300000.0000|100000.0000");
    for (const char* p :
         {"PMA_CLK", "PMA_CTMT", "PMA_DV", "PMA_NV", "PLISTTK", "PLENLISTTK", "PMA_SO1", "PMA_SO2"})
        EXPECT_TRUE(f->qKetQua.param(p).isNull()) << p;
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // Four objects: columns 1-3, then 4, both parts on the fixed template.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].textsOf("RH1"), QStringList{"Đối tượng 1"});
    EXPECT_EQ(shown[0].textsOf("RTPS2"), QStringList{"2.000.000"});
    EXPECT_EQ(shown[1].textsOf("RH1"), QStringList{"Đối tượng 4"});
    EXPECT_EQ(shown[1].textsOf("RTPS1"), QStringList{"100.000"});
    EXPECT_TRUE(shown[1].textsOf("RH2").join("").isEmpty());
    EXPECT_TRUE(shown[0].textsOf("txtTITLE").join("").contains("BÁO CÁO THỬ"));
    EXPECT_TRUE(shown[0].textsOf("txtDOITUONG").join("").isEmpty());
}

TEST_F(F024H, PartTwoRowsTieToTheDebitTurnoverOfEachItem)
{
    // Σ rows = the debit turnover of 661 and 662 in the quarter (the engine's figure).
    auto engine = [&](const char* tk) {
        return dm->Cnn
            .selectOne(
                "SELECT PS_NO FROM PSODUTK(:NAM, :D1, :D2, :TK, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, "
                "NULL, NULL)",
                {{"NAM", kBookYear},
                 {"D1", fb::Value(QDate(kBookYear, 4, 1))},
                 {"D2", fb::Value(QDate(kBookYear, 6, 30))},
                 {"TK", tk}})
            ->value(0)
            .toDecimal();
    };
    const fb::Decimal spent = engine("661") + engine("662");
    EXPECT_EQ(spent.toString(), "4550000.0000");
    // An overlapping prefix list counts each line once; 662 alone leaves 661 out.
    auto sum = [&](const char* list) {
        return dm->Cnn
            .selectOne(
                "SELECT SUM(TIEN), COUNT(*) FROM PF024H2(:NAM, :D1, :D2, NULL, NULL, NULL, NULL, NULL, :L)",
                {{"NAM", kBookYear},
                 {"D1", fb::Value(QDate(kBookYear, 4, 1))},
                 {"D2", fb::Value(QDate(kBookYear, 6, 30))},
                 {"L", list}})
            ->value(0)
            .toDecimal()
            .toString();
    };
    EXPECT_EQ(sum("661|6612|662|661"), "4550000.0000");
    EXPECT_EQ(sum("662"), "250000.0000");
    // An empty quarter: the message and no preview.
    auto f = open<TF024H2FORM>(150610, "4H", 4, "F024H21.FR3");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(F024H, FilterBoxesBecomeParametersAndTheHeading)
{
    auto f = open<TF024H2FORM>(150610, "4H", 2, "F024H21.FR3");
    f->TFMS21->txtMa_Ctmt->setText(" CT01 ");
    f->txtTitle2->setText("phần II");
    // No line carries the programme: nothing to print.
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(f->qKetQua.param("PMA_CTMT").toString(), " CT01 ");
    f->TFMS21->txtMa_Ctmt->clear();
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f->cmdChap_NhanClick());
    EXPECT_EQ(shown[0].textsOf("txtTITLE"), QStringList{"BÁO CÁO THỬ\nPHẦN II"});
}

}  // namespace

namespace {

// Part I with three lines declared for the code in the test: 01 PSN:661 · 02 PSN:662 · 03 [01]+[02].
TEST_F(F024H, PartOneSetsTheLinesAgainstTheObjects)
{
    const char* rows[][4] = {{"01", "Chi thường xuyên", "PSN:661", nullptr},
                             {"02", "Chi dự án", "PSN:662", nullptr},
                             {"03", "Cộng", nullptr, "[01]+[02]"}};
    int id = 950;
    for (const auto& r : rows)
        dm->Cnn.execute(
            "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC) VALUES (:ID, '4H', :C, :T, :TK, "
            ":F)",
            {{"ID", ++id}, {"C", r[0]}, {"T", r[1]}, {"TK", orNull(r[2])}, {"F", orNull(r[3])}});
    auto f = open<TF024H1FORM>(150600, "4H", 2, "F024H11.FR3");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qKetQua.param("PLOAI").toInt64(), 5);
    EXPECT_EQ(f->qKetQua.param("PSTT_NH").toString(), "27");
    EXPECT_EQ(labels(f->mKetQua, 7),
              (QStringList{"Đối tượng 1", "Đối tượng 2", "Đối tượng 3", "Đối tượng 4"}));
    // The project's spending carries no object: in TIEN only.
    EXPECT_EQ(
        rowsOf(f->mKetQua, {"MA_COT", "TIEN", "SL1", "SL2", "SL3", "SL4"}),
        lines({"01|4300000.0000|1500000.0000|2000000.0000|300000.0000|100000.0000", "02|250000.0000||||",
               "03|4550000.0000|1500000.0000|2000000.0000|300000.0000|100000.0000"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].textsOf("RH1"), QStringList{"Đối tượng 4"});
}

}  // namespace
