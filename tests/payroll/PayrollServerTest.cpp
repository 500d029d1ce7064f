// The payroll runs of two users of one server.
#include "PayrollFixture.h"
#include "payroll/BLUONG0FORM.h"
#include "payroll/BLUONGForm.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"

using namespace payrolltest;

namespace {

class PayrollRunServer : public PayrollFixture {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        if (vuk::test::serverHost().isEmpty()) GTEST_SKIP() << "no Firebird test server: run ./test.sh";
        PayrollFixture::SetUp();
        addRow(1, "A1", "Nguyễn Văn An");
        addRow(1, "B2", "Trần Thị Bình");
        exec(
            "UPDATE BLUONG SET HSLUONG = 4.98, HSLUONGBH = 4.98, TLBHXHCQ = 18, TLBHXHCB = 8, TLBHYTCQ = 3, "
            "TLBHYTCB = 1.5");
    }
    void compute(fb::Transaction* tr)
    {
        dm->Cnn.executeProcedure("TINHLUONG",
                                 {{"PNAM", kYear},
                                  {"PTHANG", 1},
                                  {"MLTT", fb::Decimal::fromInt64(2340000)},
                                  {"PLAMTRON", 1},
                                  {"PNGAYLVOD", 24},
                                  {"PNGAYLV", 22}},
                                 tr);
    }
    QString figures()
    {
        return value(
            "SELECT LIST(S, ';') FROM (SELECT MSNV || '|' || HSLUONG || '|' || LUONG || '|' || CON_LINH AS S "
            "FROM BLUONG ORDER BY MSNV)");
    }
};

TEST_F(PayrollRunServer, TwoComputationsOfOneMonthTogetherEqualOneRun)
{
    ASSERT_FALSE(dm->localhost);
    fb::Transaction one(dm->Cnn);
    one.start();
    compute(&one);
    // the second user's run meets the first one's rows and changes nothing
    fb::TransactionOptions noWait;
    noWait.wait = false;
    fb::Transaction two(dm->Cnn, noWait);
    two.start();
    EXPECT_THROW(compute(&two), fb::Error);
    two.rollback();
    one.commit();
    EXPECT_EQ(figures(), "A1|4.9800|11653200.00|10546146.00;B2|4.9800|11653200.00|10546146.00");
    // run again, one after the other: the same figures
    fb::Transaction three(dm->Cnn);
    three.start();
    compute(&three);
    three.commit();
    EXPECT_EQ(figures(), "A1|4.9800|11653200.00|10546146.00;B2|4.9800|11653200.00|10546146.00");
}

TEST_F(PayrollRunServer, ASaveAroundARunKeepsBothTheTypingAndTheFigures)
{
    TBLUONGForm sheet;
    openPayrollMonth(sheet, 1);
    sheet.show();
    ASSERT_TRUE(sheet.mBLUONG.locate("MSNV", {fb::Value("A1")}));
    sheet.mBLUONG.edit();
    sheet.mBLUONG.field("HSLUONG").setDecimal(fb::Decimal::fromString(QStringLiteral("5.5")));
    sheet.mBLUONG.post();
    // another user computes the month while the change waits to be saved
    fb::Transaction run(dm->Cnn);
    run.start();
    compute(&run);
    run.commit();
    QzMessageLog::instance().clear();
    EXPECT_TRUE(sheet.DBQZNavigator1BtnPost()) << messages().join("\n").toStdString();
    // the typed coefficient is stored and the run's figures stay (the sheet writes no computed column)
    EXPECT_EQ(figures(), "A1|5.5000|11653200.00|10546146.00;B2|4.9800|11653200.00|10546146.00");
}

}  // namespace
