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
    EXPECT_EQ(f.lMA_Bc, "5H1");
    EXPECT_TRUE(f.chkInTk->isChecked());
    EXPECT_TRUE(f.ChkInMA_So1->isChecked());
    EXPECT_FALSE(f.ChkInMA_SO2->isChecked() || f.ChkInMA_SO3->isChecked() || f.ChkInMA_CLK->isChecked());
    f.cboSo->setCurrentIndex(0);
    EXPECT_EQ(f.lMA_Bc, "10H");

    const std::pair<const char*, const char*> lines[] = {{"4H", "18"},    {"5H1", "18"}, {"5HX", "18"},
                                                         {"F021A", "22"}, {"10H", "11"}, {"B07H1", "13"}};
    for (const auto& [ma, cot] : lines) EXPECT_EQ(TINDUKPFORM::columnOf(ma), cot) << ma;
}

}  // namespace
