// The budget-fund balances carried to the next year: the kinds offered, the line each kind reads,
// and the run over the statement year.
#include <QCheckBox>
#include <QComboBox>

#include "reports/statements/INDUKPFORM.h"
#include "reports/statements/StatementForms.h"

using namespace vuk::test;

namespace {

class FundBalances : public Statements {
protected:
    void SetUp() override
    {
        Statements::SetUp();
        for (const auto& [ma, ten] :
             {std::pair{"10H", "Báo cáo 10H"}, std::pair{"4H", "Báo cáo 4H"},
              std::pair{"5H1", "Kinh phí hoạt động thường xuyên"},
              std::pair{"5H2", "Kinh phí không thường xuyên"}, std::pair{"B07H1", "Báo cáo B07H1"}})
            dm->Cnn.execute(
                "UPDATE OR INSERT INTO DMMAUBC (MA_BC, TEN_BC, LOAI, DV) VALUES (:MA, :TEN, 9, 3) MATCHING "
                "(MA_BC)",
                {{"MA", QString(ma)}, {"TEN", QString::fromUtf8(ten)}});
        // As the dispatcher does before it opens the form.
        dm->qDmMau.close();
        dm->qDmMau.open();
    }
};

TEST_F(FundBalances, OpensOnTheThirdKindAndMapsEachKindToItsLine)
{
    TINDUKPFORM f;
    f.FormShow();
    // 10H and 4H sort first: the third entry is the first 5H kind.
    EXPECT_EQ(f.cboSo->currentIndex(), 2);
    EXPECT_EQ(f.lMA_Bc, "5H0");
    EXPECT_TRUE(f.chkInTk->isChecked());
    EXPECT_TRUE(f.ChkInMA_So1->isChecked());
    EXPECT_FALSE(f.ChkInMA_SO2->isChecked() || f.ChkInMA_SO3->isChecked() || f.ChkInMA_CLK->isChecked());
    f.cboSo->setCurrentIndex(0);
    EXPECT_EQ(f.lMA_Bc, "10H");

    const std::pair<const char*, const char*> lines[] = {{"4H", "18"},    {"5H1", "18"}, {"5HX", "18"},
                                                         {"F021A", "22"}, {"10H", "11"}, {"B07H1", "13"}};
    for (const auto& [ma, cot] : lines) EXPECT_EQ(TINDUKPFORM::columnOf(ma), cot) << ma;
}

TEST_F(FundBalances, CarriesTheYearsLineByTheGroupsAsked)
{
    struct Case {
        bool tk, so1, so2, so3, clk;
        const char* rows;  // TK/MA_CLK/MA_SO1/MA_SO2/MA_SO3=amount, in order
    } cases[] = {
        // F021A 22 = [13] + [15] - [19] - [21] = 11.700.000 + 8.000.000 - 1.500.000 - 2.700.000
        {false, false, false, false, false, "////=15500000"},
        // the fund the line is the balance of, not the kind's estimate account; 461211 keeps no first
        // detail
        {true, true, false, false, false, "461211////=15500000"},
        // by funding source: 7.700.000 + 8.000.000 - 1.500.000 - 2.000.000, and 4.000.000 - 700.000
        {false, false, true, false, false, "///12/=12200000 ///13/=3300000"},
        // by item and chapter-type-item: the two debits of 461211 carry the code
        {false, false, false, true, true,
         "////6001=14200000 ////6051=4000000 /422490492///6001=-2000000 /422490492///6051=-700000"},
    };
    TINDUKPFORM f;
    f.FormShow();
    f.cboSo->setCurrentIndex(f.cboSo->findData(
        QStringList{"F021A", "Báo cáo tình hình kinh phí và quyết toán kinh phí đã sử dụng"}));
    ASSERT_EQ(f.lMA_Bc, "F021A");
    f.ReportTmp = "INDUKP.FR3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        shown.clear();
        f.chkInTk->setChecked(c.tk);
        f.ChkInMA_So1->setChecked(c.so1);
        f.ChkInMA_SO2->setChecked(c.so2);
        f.ChkInMA_SO3->setChecked(c.so3);
        f.ChkInMA_CLK->setChecked(c.clk);
        ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
        EXPECT_EQ(f.qKetQua.param("PMA_COT"), fb::Value(QString("22")));
        EXPECT_EQ(f.qKetQua.param("PINMA_SO2"), fb::Value(c.so2 ? 1 : 0));
        QStringList rows;
        const ds::Query& q = f.qKetQua;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cols;
            for (const char* col : {"TK", "MA_CLK", "MA_SO1", "MA_SO2", "MA_SO3"})
                cols << q.valueAt(r, q.field(col).index()).toString();
            rows << cols.join('/') + "=" +
                        QString::number(q.valueAt(r, q.field("TIEN").index()).toDecimal().toInt64());
        }
        EXPECT_EQ(rows.join(' '), QString(c.rows));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(allTexts(shown[0]).contains(grouped(15'500'000)));
    }
    // The whole is the settlement report's line for the year.
    const auto line = dm->Cnn.selectOne(
        "SELECT TIEN FROM PMF021(2024, '2024-01-01', '2024-12-31', 'F021A', NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, "
        "NULL, NULL) WHERE MA_COT = '22'");
    EXPECT_EQ(line->value("TIEN").toDecimal().toInt64(), 15'500'000);

    // A kind whose line holds nothing for the year: the message, no preview.
    shown.clear();
    QzMessageLog::instance().clear();
    f.cboSo->setCurrentIndex(f.cboSo->findText("Báo cáo 4H  (4H)"));
    EXPECT_FALSE(f.cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
}

}  // namespace
