// The three issue-price procedures over a small stock of one material (account 152, detail XM).
#include "VoucherFixture.h"
#include "vouchers/VoucherRules.h"

using namespace vuk::test;

namespace {

class IssuePrice : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // 05/01 in 60 for 600 000 (10 000 each); 10/01 in 40 for 450 050 (11 251,25 each);
        // 12/01 out 50; 20/01 the issue being priced (30); 01/02 in 10 for 130 000, after it.
        move(1, 5, true, 60, 600000);
        move(1, 10, true, 40, 450050);
        move(1, 12, false, 50, 500000);
        priced = move(1, 20, false, 30, 0);
        move(2, 1, true, 10, 130000);
        // another material does not count
        sql("UPDATE CTKT_D SET MA_NO1 = 'CAT' WHERE STT_REC0 = :K",
            {{"K", fb::Value(move(1, 6, true, 5, 1))}});
    }
    long long move(int month, int day, bool in, int sl, long long tien)
    {
        const qint64 h =
            addVoucher(in ? "PN" : "PX", QString::number(++n), QDate(year, month, day),
                       {in ? "152;3311;" + QString::number(tien) : "6612;152;" + QString::number(tien)});
        const QString side = in ? "NO" : "CO";
        sql(QString("UPDATE CTKT_D SET NHOM_%1%2 = '09', MA_%1%2 = 'XM', SL = :S WHERE STT_REC = :K")
                .arg(side, "1"),
            {{"S", fb::Value(sl)}, {"K", fb::Value(static_cast<long long>(h))}});
        line = dm->Cnn
                   .selectOne("SELECT STT_REC0 FROM CTKT_D WHERE STT_REC = :K",
                              {{"K", fb::Value(static_cast<long long>(h))}})
                   ->value(0)
                   .toInt64();
        voucher = h;
        return line;
    }
    // "SL|TIEN" of a statement
    QString sums(const QString& sql, const fb::Params& p)
    {
        auto r = dm->Cnn.selectOne(sql, p);
        return r->value(0).toString() + "|" + r->value(1).toString();
    }
    int n = 0;
    long long line = 0, priced = 0;
    qint64 voucher = 0;
};

TEST_F(IssuePrice, WeightedAverageCountsWhatIsOnHandByTheDateWithoutTheVoucherPriced)
{
    const qint64 pricedVoucher =
        dm->Cnn.selectOne("SELECT STT_REC FROM CTKT_D WHERE STT_REC0 = :K", {{"K", fb::Value(priced)}})
            ->value(0)
            .toInt64();
    // 100 in for 1 050 050, 50 out for 500 000; the issue of 30 itself and the receipt of 01/02 left out
    EXPECT_EQ(sums("SELECT SL, TIEN FROM PGETGIABQ(:Y, '152', 'XM', NULL, NULL, NULL, :D, :V)",
                   {{"Y", fb::Value(year)},
                    {"D", fb::Value(QDate(year, 1, 20))},
                    {"V", fb::Value(static_cast<long long>(pricedVoucher))}}),
              "50.0000|550050.0000");
    // without a date and a voucher: the whole year
    EXPECT_EQ(
        sums("SELECT SL, TIEN FROM PGETGIABQ(:Y, '152', 'XM', NULL, NULL, NULL)", {{"Y", fb::Value(year)}}),
        "30.0000|680050.0000");
}

TEST_F(IssuePrice, FirstInFirstOutTakesTheOldestBatchesLeft)
{
    // the issue of 12/01 used 50 of the first batch: 10 left at 10 000, then 20 of the second
    EXPECT_EQ(sums("SELECT SUM(SL) AS SL, SUM(TIEN) AS TIEN FROM GETGIA1(:P, :D, '152', '09', 'XM', NULL, "
                   "NULL, NULL, NULL, 30, :Y)",
                   {{"P", fb::Value(priced)}, {"D", fb::Value(QDate(year, 1, 20))}, {"Y", fb::Value(year)}}),
              "30.0000|325025.0000");
    // more than there is: what is left by the date
    EXPECT_EQ(sums("SELECT SUM(SL) AS SL, SUM(TIEN) AS TIEN FROM GETGIA1(:P, :D, '152', '09', 'XM', NULL, "
                   "NULL, NULL, NULL, 500, :Y)",
                   {{"P", fb::Value(priced)}, {"D", fb::Value(QDate(year, 1, 20))}, {"Y", fb::Value(year)}}),
              "50.0000|550050.0000");
}

TEST_F(IssuePrice, LastInFirstOutTakesTheNewestBatchesLeft)
{
    // the issue of 12/01 took all 40 of the second batch and 10 of the first: 30 at 10 000
    EXPECT_EQ(sums("SELECT SUM(SL) AS SL, SUM(TIEN) AS TIEN FROM GETGIA2(:P, :D, '152', '', 'XM', '', '', "
                   "'', '', 30, :Y)",
                   {{"P", fb::Value(priced)}, {"D", fb::Value(QDate(year, 1, 20))}, {"Y", fb::Value(year)}}),
              "30.0000|300000.0000");
    // a month later the receipt of 01/02 comes first
    EXPECT_EQ(sums("SELECT SUM(SL) AS SL, SUM(TIEN) AS TIEN FROM GETGIA2(:P, :D, '152', '', 'XM', '', '', "
                   "'', '', 15, :Y)",
                   {{"P", fb::Value(priced)}, {"D", fb::Value(QDate(year, 2, 20))}, {"Y", fb::Value(year)}}),
              "15.0000|180000.0000");
}

TEST_F(IssuePrice, PricesAreExactDecimals)
{
    using vuk::vouchers::averageIssuePrice;
    using vuk::vouchers::batchIssuePrice;
    struct Case {
        const char* value;
        const char* quantity;
        const char* average;
    };
    const Case cases[] = {
        {"1050050", "100", "10501"},  // 10 500,5 + 0,1 rounds up
        {"1050040", "100", "10500"},  // 10 500,4 + 0,1 = 10 500,5: the even neighbour
        {"1050140", "100", "10502"},  // 10 501,4 + 0,1 = 10 501,5: the even neighbour
        {"0", "0", "0"},              // nothing on hand
        {"-300", "3", "-100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(averageIssuePrice(fb::Decimal::fromString(QString(c.value)),
                                    fb::Decimal::fromString(QString(c.quantity)))
                      .toString(),
                  c.average)
            << c.value << "/" << c.quantity;
    EXPECT_EQ(batchIssuePrice(fb::Decimal::fromString(u"325025"), fb::Decimal::fromString(u"30")).toString(),
              "10834.1667");
}

}  // namespace
