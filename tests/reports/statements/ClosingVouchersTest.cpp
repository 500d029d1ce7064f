// Closing and year-transfer vouchers (KCP, KCQ) beside ordinary movements: they count in the
// balances and in no spending or receipt, worked out by hand.
#include <gtest/gtest.h>

#include "StatementFixture.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

class ClosingVouchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.setDatabase(dir.mainDb());
        db.setUser("SYSDBA");
        db.open();
        createBookYear(db);
    }
    // A one-line voucher of type `ct` (none: an ordinary one).
    void line(qint64 id, const QDate& d, const char* ct, const std::map<QString, fb::Value>& cols)
    {
        addLine(db, id, d, QString::fromLatin1(ct ? ct : "CT") + QString::number(id), cols);
        if (ct)
            db.execute("UPDATE CTKT_H SET MA_CT = :CT WHERE STT_REC = :ID",
                       {{"CT", QString::fromLatin1(ct)}, {"ID", fb::Value(static_cast<long long>(id))}});
    }
    QStringList rows(const QString& sql, const fb::Params& p = {})
    {
        fb::Statement st(db, sql);
        st.setParams(p);
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cols;
            for (size_t i = 0; i < st.columns().size(); ++i) cols << st.value(static_cast<int>(i)).toString();
            out << cols.join('|');
        }
        return out;
    }
    static fb::Value money(qint64 v) { return fb::Value(static_cast<long long>(v)); }

    ProgramDir dir;
    fb::Connection db;
};

// Part II of F02-4H: the spending of 661211 per item, a closing voucher on either side of it and the
// year transfer to 66111 beside it.
//   10/04 661211 (12, 6001) / 1111        1.000.000
//   20/05 661211 (12, 6101) / 1121          400.000
//   30/12 KCP 661211 (12, 6001) / 643       150.000   closing
//   30/12 KCQ 461211 / 661211 (12, 6001)    300.000   closing
//   31/12 KCQ 66111 / 661211: what is left, 850.000 of 6001 and 400.000 of 6101 (the transfer run)
TEST_F(ClosingVouchers, SettlementSpendingLeavesOutClosingsAndTheYearTransfer)
{
    using V = fb::Value;
    const std::map<QString, V> i6001{{"MA_NO2", V("12")}, {"MA_NO3", V("6001")}};
    auto with = [](std::map<QString, V> m, std::map<QString, V> more) {
        m.insert(more.begin(), more.end());
        return m;
    };
    line(30, {kBookYear, 4, 10}, nullptr,
         with(i6001, {{"TK_NO", V("661211")}, {"TK_CO", V("1111")}, {"TIEN", money(1'000'000)}}));
    line(31, {kBookYear, 5, 20}, nullptr,
         {{"TK_NO", V("661211")},
          {"MA_NO2", V("12")},
          {"MA_NO3", V("6101")},
          {"TK_CO", V("1121")},
          {"TIEN", money(400'000)}});
    line(32, {kBookYear, 12, 30}, "KCP",
         with(i6001, {{"TK_NO", V("661211")}, {"TK_CO", V("643")}, {"TIEN", money(150'000)}}));
    line(33, {kBookYear, 12, 30}, "KCQ",
         {{"TK_NO", V("461211")},
          {"TK_CO", V("661211")},
          {"MA_CO2", V("12")},
          {"MA_CO3", V("6001")},
          {"TIEN", money(300'000)}});
    db.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (:NAM, '661211', '66111')", {{"NAM", kBookYear}});
    db.execute("EXECUTE PROCEDURE PDKNNNT(:NAM)", {{"NAM", kBookYear}});
    ASSERT_EQ(rows("SELECT D.TK_NO, D.MA_NO3, D.TK_CO, CAST(D.TIEN AS BIGINT) FROM CTKT_D D JOIN CTKT_H H "
                   "ON H.STT_REC = D.STT_REC WHERE H.RECOLD = 'PDKNNNT' ORDER BY 2"),
              (QStringList{"66111|6001|661211|850000", "66111|6101|661211|400000"}));

    // the report's rows, and the work table its other reads take: spending alone, line for line
    auto part2 = [&](const QDate& d1, const QDate& d2) {
        db.startTransaction();
        const QStringList r =
            rows("SELECT MA_DONG, TIEN FROM PF024H2(:NAM, :D1, :D2, NULL, NULL, NULL, NULL, NULL)",
                 {{"NAM", kBookYear}, {"D1", V(d1)}, {"D2", V(d2)}});
        EXPECT_EQ(rows("SELECT MA_DONG, TIEN FROM TMPF024H2 ORDER BY 1"), r);
        db.rollback();
        return r;
    };
    EXPECT_EQ(part2({kBookYear, 1, 1}, {kBookYear, 12, 31}),
              (QStringList{"6001|1000000.0000", "6101|400000.0000"}));
    // a quarter of closings and the transfer alone spends nothing
    EXPECT_EQ(part2({kBookYear, 10, 1}, {kBookYear, 12, 31}), QStringList{});
    EXPECT_EQ(part2({kBookYear, 4, 1}, {kBookYear, 6, 30}),
              (QStringList{"6001|1000000.0000", "6101|400000.0000"}));
}

// The funds statement of 4313: a closing credit and a closing debit beside an appropriation, another
// receipt and a use of the fund.
//   10/03 4211 / 4313   1.000.000   appropriation
//   15/04 1111 / 4313     500.000   other receipt
//   20/05 4313 / 1111     300.000   used
//   31/12 KCQ 4211 / 4313 250.000,25 and 4313 / 4211 40.000   closings
TEST_F(ClosingVouchers, FundCreditsAreTheirSplitWithoutClosings)
{
    using V = fb::Value;
    line(40, {kBookYear, 3, 10}, nullptr,
         {{"TK_NO", V("4211")}, {"TK_CO", V("4313")}, {"TIEN", money(1'000'000)}});
    line(41, {kBookYear, 4, 15}, nullptr,
         {{"TK_NO", V("1111")}, {"TK_CO", V("4313")}, {"TIEN", money(500'000)}});
    line(42, {kBookYear, 5, 20}, nullptr,
         {{"TK_NO", V("4313")}, {"TK_CO", V("1111")}, {"TIEN", money(300'000)}});
    line(43, {kBookYear, 12, 31}, "KCQ",
         {{"TK_NO", V("4211")}, {"TK_CO", V("4313")}, {"TIEN", V(fb::Decimal(25'000'025, 2))}});
    line(44, {kBookYear, 12, 31}, "KCQ",
         {{"TK_NO", V("4313")}, {"TK_CO", V("4211")}, {"TIEN", money(40'000)}});

    auto statement = [&](const QDate& d1, const QDate& d2) {
        db.startTransaction();
        db.selectOne(
            "SELECT RCOUNT FROM PBQUY2(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '4313', NULL, "
            "NULL, NULL)",
            {{"NAM", kBookYear}, {"D1", V(d1)}, {"D2", V(d2)}});
        const QStringList r = rows(
            "SELECT TK, DU_CO1, PS_NO, PS_CO, PS_TRICH, PS_THUKHAC, LK_NO, LK_CO, LK_TRICH, LK_THUKHAC, "
            "DU_CO2 FROM TMPBCQUY");
        db.rollback();
        return r;
    };
    // the balance keeps the closings (1.000.000 + 500.000 + 250.000,25 - 300.000 - 40.000)
    EXPECT_EQ(statement({kBookYear, 1, 1}, {kBookYear, 12, 31}),
              QStringList{"4313|0.0000|300000.0000|1500000.0000|1000000.0000|500000.0000|300000.0000|"
                          "1500000.0000|1000000.0000|500000.0000|1410000.2500"});
    EXPECT_EQ(statement({kBookYear, 4, 1}, {kBookYear, 12, 31}),
              QStringList{"4313|1000000.0000|300000.0000|500000.0000|0.0000|500000.0000|300000.0000|"
                          "1500000.0000|1000000.0000|500000.0000|1410000.2500"});
}

}  // namespace
