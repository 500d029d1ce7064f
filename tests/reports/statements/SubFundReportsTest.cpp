// The reports of one sub-fund and the social-insurance report over the small year of
// SettlementFixture.h (quarter 2), each figure worked out by hand: what a sub-fund carries forward
// is its account's closing balance less its spending, the previous year's programme report reads
// the previous year's side of the fund, every sub-fund report has its estimate block, the "of which"
// lines add up to their parent, and 04/BHXH follows the contributions through a payroll quarter.
#include <gtest/gtest.h>

#include "reports/statements/SettlementFixture.h"

using namespace vuk::test;

namespace {

class SubFunds : public Settlement {
protected:
    // A payroll quarter of contributions, the staff's share withheld (Nợ 334) and the unit's own
    // charged to spending; 3321 opens with 1.000.000 owed.
    //   10/01 661211/3321 1.800.000 (before the quarter)
    //   30/04 661211/3321 1.800.000, 334/3321 800.000, 661211/3322 300.000, 334/3322 150.000,
    //         661211/3323 200.000, 661211/3324 100.000, 334/3324 100.000
    //   15/05 3321/1121 2.600.000, 3322/1121 450.000 paid over
    //   20/05 3321/334 400.000 sickness benefit paid to staff on the fund's behalf
    void payrollQuarter()
    {
        const int y = kBookYear;
        fb::Connection& db = dm->Cnn;
        db.execute(
            "INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1, DU_CO1) VALUES (500, :NAM, 1, '3321', 0, 1000000)",
            {{"NAM", y}});
        const struct {
            qint64 id;
            QDate d;
            const char *no, *co, *tien;
        } lines[] = {
            {500, {y, 1, 10}, "661211", "3321", "1800000"}, {501, {y, 4, 30}, "661211", "3321", "1800000"},
            {502, {y, 4, 30}, "334", "3321", "800000"},     {503, {y, 4, 30}, "661211", "3322", "300000"},
            {504, {y, 4, 30}, "334", "3322", "150000"},     {505, {y, 4, 30}, "661211", "3323", "200000"},
            {506, {y, 4, 30}, "661211", "3324", "100000"},  {507, {y, 4, 30}, "334", "3324", "100000"},
            {508, {y, 5, 15}, "3321", "1121", "2600000"},   {509, {y, 5, 15}, "3322", "1121", "450000"},
            {510, {y, 5, 20}, "3321", "334", "400000"},
        };
        for (const auto& l : lines) voucher(l.id, l.d, "BH", l.no, l.co, kKhoanA, "6301", l.tien);
    }
    // One line of a report for quarter 2, as text.
    std::string line(const char* bc, const char* cot)
    {
        return one(
            "SELECT TIEN FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
            "WHERE MA_COT = :COT",
            quarter(2).set("BC", QString::fromLatin1(bc)).set("COT", QString::fromLatin1(cot)));
    }
};

TEST_F(SubFunds, CarriedForwardIsTheFundsClosingLessItsSpending)
{
    // 12/06 2.000.000 moves from 461211 to the fee-funded 461212; 15/06 500.000 comes in from 461221.
    voucher(400, QDate(kBookYear, 6, 12), "DC1", "461211", "461212", kKhoanA, "6001", "2000000");
    voucher(401, QDate(kBookYear, 6, 15), "DC2", "461221", "461211", kKhoanA, "6001", "500000");
    // received 7.200.000 + 500.000, reduced 800.000 + 2.000.000: 15.700.000 - 2.000.000 + 500.000
    EXPECT_EQ(line("F021A", "14"), "7700000.0000");
    EXPECT_EQ(line("F021A", "20"), "2800000.0000");
    EXPECT_EQ(line("F021A", "22"), "14200000.0000");
    // the ledger: closing 461211 less closing 661211, the closing voucher in both
    EXPECT_EQ(engine("461211", "DU_CO2"), "17900000.0000");
    EXPECT_EQ(engine("661211", "DU_NO2"), "3700000.0000");
    // and F02-1H of the same sub-fund, column 11
    EXPECT_EQ(f021hSums("F021HA", "SUM(COT01 + COT03 - COT07 - COT09)"), "14200000.0000");
    // The other sub-fund report counts the move it received: 2H received 9.000.000, lost 500.000.
    EXPECT_EQ(line("2H", "10"), "9000000.0000");
    EXPECT_EQ(line("2H", "16"), "500000.0000");
    EXPECT_EQ(line("2H", "18"), "8500000.0000");
}

TEST_F(SubFunds, ThePreviousYearsProgrammeReportReadsThePreviousYearsFund)
{
    // last year's programme fund opens with 3.000.000 and spends 1.200.000; this year's receives
    // 4.000.000 and spends 1.000.000
    opening(410, "461181", kKhoanA, "6001", 0, 3'000'000);
    voucher(411, QDate(kBookYear, 4, 8), "P1", "1111", "461281", kKhoanA, "6001", "4000000");
    voucher(412, QDate(kBookYear, 5, 8), "P2", "661281", "1111", kKhoanA, "6001", "1000000");
    voucher(413, QDate(kBookYear, 5, 9), "P3", "661181", "1111", kKhoanA, "6001", "1200000");
    const struct {
        const char* cot;
        const char *h1, *h0;
    } cases[] = {
        {"08", "0.0000", "3000000.0000"},       {"09", "0.0000", "3000000.0000"},
        {"10", "4000000.0000", "0.0000"},       {"14", "1000000.0000", "1200000.0000"},
        {"15", "1000000.0000", "1200000.0000"}, {"18", "3000000.0000", "1800000.0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line("5H1", c.cot), c.h1) << c.cot;
        EXPECT_EQ(line("5H0", c.cot), c.h0) << c.cot;
    }
    EXPECT_EQ(engine("461181", "DU_CO2"), "3000000.0000");
    EXPECT_EQ(engine("661181", "DU_NO2"), "1200000.0000");
}

TEST_F(SubFunds, EverySubFundReportHasItsEstimateBlock)
{
    // The estimates on N0082: 9.999.000 assigned to khoản 071, 999.000 of it drawn on N00821.
    const char* block =
        "01|0.0000\n02|9999000.0000\n03|9999000.0000\n04|999000.0000\n05|0.0000\n"
        "06|0.0000\n07|9000000.0000";
    const char* none = "01|0.0000\n02|0.0000\n03|0.0000\n04|0.0000\n05|0.0000\n06|0.0000\n07|0.0000";
    for (const char* bc : {"5H0", "5H1", "5H6", "5H5", "2H"}) {
        SCOPED_TRACE(bc);
        const fb::Params p = quarter(2).set("BC", QString::fromLatin1(bc));
        EXPECT_EQ(one("SELECT MA_COT, TIEN FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, NULL, NULL, NULL, NULL, "
                      "NULL, NULL) WHERE MA_COT <= '07'",
                      p),
                  block);
        // the report's filters hold: khoản 072 has no such estimate
        EXPECT_EQ(one("SELECT MA_COT, TIEN FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, :CLK, NULL, NULL, NULL, "
                      "NULL, NULL) WHERE MA_COT <= '07'",
                      fb::Params(p).set("CLK", kKhoanB)),
                  none);
    }
}

TEST_F(SubFunds, OfWhichLinesAddUpToTheirParent)
{
    payrollQuarter();
    // {report, parent, the lines that make it up}; the first of them is the one named "Trong đó".
    const struct {
        const char* bc;
        const char* parent;
        std::vector<const char*> parts;
    } cases[] = {
        {"F021A", "05", {"10", "11"}},  // restored estimates count back on every side
        {"BHXH", "02", {"03", "04"}},  {"BHXH", "09", {"10", "11"}}, {"BHXH", "16", {"17", "18"}},
        {"BHXH", "23", {"24", "25"}},  {"BHXH", "30", {"31", "32"}},
    };
    QStringList covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bc) + " " + c.parent);
        QStringList terms;
        for (const char* part : c.parts) terms << QStringLiteral("'%1'").arg(QLatin1String(part));
        const fb::Params p =
            quarter(2).set("BC", QString::fromLatin1(c.bc)).set("P", QString::fromLatin1(c.parent));
        const std::string parent =
            one("SELECT TIEN FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
                "WHERE MA_COT = :P",
                p);
        const std::string sum = one(
            QStringLiteral("SELECT SUM(TIEN) FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL) WHERE MA_COT IN (%1)")
                .arg(terms.join(',')),
            p);
        EXPECT_EQ(sum, parent);
        EXPECT_NE(parent, "0.0000");
        covered << QStringLiteral("%1/%2").arg(QLatin1String(c.bc), QLatin1String(c.parts.front()));
    }
    // Every shipped "of which" line is in the table above.
    QStringList shipped;
    fb::Statement st(dm->Cnn,
                     "SELECT MA_BC, MA_COT FROM MF021 WHERE TEN_HIEU STARTING WITH 'Trong đó' "
                     "ORDER BY MA_BC, MA_COT");
    st.execute();
    while (st.fetch()) shipped << st.value(0).toString() + u'/' + st.value(1).toString();
    covered.sort();
    EXPECT_EQ(shipped, covered);
}

TEST_F(SubFunds, SocialInsuranceReportOfAPayrollQuarter)
{
    payrollQuarter();
    EXPECT_EQ(reportLines("BHXH", 2),
              lines({// BHXH: owed 1.000.000 + 1.800.000 at 01/04, due 2.600.000, paid 2.600.000, benefits
                     // 400.000
                     "01|2800000.0000", "02|2600000.0000", "03|800000.0000", "04|1800000.0000",
                     "05|2600000.0000", "06|400000.0000", "07|2400000.0000",
                     // BHYT: due 450.000, all paid
                     "08|0.0000", "09|450000.0000", "10|150000.0000", "11|300000.0000", "12|450000.0000",
                     "13|0.0000", "14|0.0000",
                     // KPCĐ: the unit's 200.000, unpaid
                     "15|0.0000", "16|200000.0000", "17|0.0000", "18|200000.0000", "19|0.0000", "20|0.0000",
                     "21|200000.0000",
                     // BHTN: 100.000 each, unpaid
                     "22|0.0000", "23|200000.0000", "24|100000.0000", "25|100000.0000", "26|0.0000",
                     "27|0.0000", "28|200000.0000",
                     // in total
                     "29|2800000.0000", "30|3450000.0000", "31|1050000.0000", "32|2400000.0000",
                     "33|3050000.0000", "34|400000.0000", "35|2800000.0000"}));
    // what is owed at the end is the account's closing balance
    EXPECT_EQ(engine("3321", "DU_CO2"), "2400000.0000");
}

}  // namespace
