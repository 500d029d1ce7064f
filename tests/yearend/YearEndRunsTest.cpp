// The year-end runs, worked out by hand: the carry-over of balances into the next year, the year
// transfer of the funding and spending accounts, and the automatic 008/009 entries.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <csignal>
#include <tuple>

#include "YearEndFixture.h"
#include "catalogs/DanhDauForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/Dataset.h"
#include "support/TestEnv.h"
#include "yearend/KCSDFORM.h"
#include "yearend/YearEndCommon.h"
#include "yearend/dk008form.h"

namespace {

class YearEndRuns : public YearEnd {
protected:
    void opening(const char* tk, qint64 no, qint64 co, std::map<QString, QString> other = {},
                 const char* table = "CDTK")
    {
        QStringList cols{"ID", "NAM", "THANG", "TK", "DU_NO1", "DU_CO1", "NHOM_CLK", "MA_CLK"};
        fb::Params p{{"ID", fb::Value(static_cast<long long>(-(++key_)))},
                     {"NHOM_CLK", QStringLiteral("01")},
                     {"MA_CLK", QStringLiteral("01-011-01")},
                     {"NAM", kYear},
                     {"THANG", 1},
                     {"TK", QString::fromLatin1(tk)},
                     {"DU_NO1", no ? fb::Value(static_cast<long long>(no)) : fb::Value()},
                     {"DU_CO1", co ? fb::Value(static_cast<long long>(co)) : fb::Value()}};
        for (const auto& [c, v] : other) {
            cols << c;
            p.set(c, fb::Value(v));
        }
        QStringList marks;
        for (const QString& c : cols) marks << ":" + c;
        dm->Cnn.execute(QStringLiteral("INSERT INTO %1 (").arg(QLatin1String(table)) + cols.join(", ") +
                            ") VALUES (" + marks.join(", ") + ")",
                        p);
    }
    // A fund's own opening balance (DUKP).
    void fundOpening(const char* tk, qint64 no, qint64 co, std::map<QString, QString> other = {})
    {
        opening(tk, no, co, std::move(other), "DUKP");
    }
    QStringList carried()
    {
        return rows(
            "SELECT TK, COALESCE(MA_SO1, ''), COALESCE(MA_SO2, ''), COALESCE(MA_SO3, ''), COALESCE(MA_NV, "
            "''), "
            "COALESCE(CHUA_GTGC, ''), CAST(COALESCE(DU_NO1, 0) AS BIGINT), CAST(COALESCE(DU_CO1, 0) AS "
            "BIGINT), "
            "CAST(COALESCE(LK_NO0, 0) AS BIGINT), COALESCE(NAM_KC, 0) FROM CDTK WHERE NAM = 2027 "
            "ORDER BY 1, 2, 3, 4, 5, 6");
    }
    QString callError(const char* proc, int year)
    {
        try {
            dm->Cnn.executeProcedure(proc, {{"PNAM", year}});
            return "ok";
        } catch (const fb::Error& e) {
            return userExceptionText(e);
        }
    }
    // The balance of an account (with the codes given) at 31/12 of 2026, debit minus credit.
    qint64 balance(const char* tk)
    {
        return dm->Cnn
            .selectOne(
                "SELECT CAST(DU_NO2 - DU_CO2 AS BIGINT) FROM PDU1TK(NULL, 2026, NULL, NULL, NULL, NULL, "
                "NULL, "
                "NULL, :TK, NULL, NULL, NULL, NULL)",
                {{"TK", QString::fromLatin1(tk)}})
            ->value(0)
            .toInt64();
    }
};

TEST_F(YearEndRuns, CarryOverWritesNextYearsOpeningBalancesPerCombinationAndSide)
{
    for (const char* sql :
         {"INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '13', 'NCC_A', 'A', 'C')",
          "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '13', 'NCC_B', 'B', 'C')",
          "UPDATE DMTK SET LK_DAU = 'C' WHERE NAM = 2026 AND MA_HIEU = '2411'"})
        dm->Cnn.execute(QString::fromUtf8(sql));
    const std::map<QString, QString> fund{{"NHOM_SO2", "22"}, {"MA_SO2", "12"},  {"NHOM_SO3", "11"},
                                          {"MA_SO3", "6001"}, {"NHOM_NV", "03"}, {"MA_NV", "1"}};
    opening("1111", 10000000, 0);
    opening("3311", 0, 500000, {{"NHOM_SO1", "13"}, {"MA_SO1", "NCC_A"}});
    opening("3311", 200000, 0, {{"NHOM_SO1", "13"}, {"MA_SO1", "NCC_B"}});
    opening("461211", 0, 10000000, fund);
    fundOpening("461211", 0, 10000000, fund);
    opening("2411", 1000000, 0, {{"LK_NO0", "5000000"}});
    opening("531", 0, 100);
    const std::map<QString, QString> spend{{"MA_NO2", "12"}, {"MA_NO3", "6001"}, {"MA_NV", "1"}};
    voucher(QDate(2026, 2, 1),
            {{"1111", "461211", 3000000, {{"MA_CO2", "12"}, {"MA_CO3", "6001"}, {"MA_NV", "1"}}}});
    voucher(QDate(2026, 3, 1), {{"3311", "1111", 200000, {{"MA_NO1", "NCC_A"}}}});
    voucher(QDate(2026, 4, 1), {{"2411", "1111", 800000}});
    auto flagged = spend;
    flagged["CHUA_GTGC"] = "C";
    voucher(QDate(2026, 5, 1), {{"661211", "1111", 500000, flagged}});
    flagged["CHUA_GTGC"] = "K";
    voucher(QDate(2026, 5, 2), {{"661211", "1111", 300000, flagged}});
    voucher(QDate(2026, 6, 1), {{"1111", "531", 50}});
    dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});

    ASSERT_EQ(callError("PKCSODUTK", 2026), "ok");
    const QStringList want{
        "1111||||||11200050|0|0|2026",       // cash keeps no funding nature, whatever its lines carried
        "2411||||||1800000|0|5800000|2026",  // cumulative since the start
        "3311|NCC_A|||||0|300000|0|2026",    // two-sided: each supplier on its own side
        "3311|NCC_B|||||200000|0|0|2026",      "461211||12|6001|1||0|13000000|0|2026",
        "661211||12|6001|1|C|500000|0|0|2026",  // not yet recorded
        "661211||12|6001|1|K|300000|0|0|2026",  // the rest; 531 ('T') is not carried
    };
    EXPECT_EQ(carried(), want);
    ASSERT_EQ(callError("PKCSODUTK", 2026), "ok");
    EXPECT_EQ(carried(), want);  // a second run gives the same rows

    // typed rows of the next year stay; one on a carried combination stops the run, naming the account
    dm->Cnn.execute("INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (-90, 2027, 1, '1112', 7)");
    ASSERT_EQ(callError("PKCSODUTK", 2026), "ok");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE NAM = 2027 AND NAM_KC IS NULL"), 1);
    // a balance typed before the carry-over on a combination it must write: the run stops, naming the
    // account, and what it had carried before stays as it was
    dm->Cnn.execute("DELETE FROM CDTK WHERE NAM = 2027 AND NAM_KC = 2026 AND TK = '1111' AND MA_NV IS NULL");
    dm->Cnn.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-91, 2027, 1, '1111', "
        "'01', '01-011-01', 8)");
    EXPECT_EQ(callError("PKCSODUTK", 2026),
              "Năm 2027 đã có số dư nhập tay của tài khoản 1111 với các mã này");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE NAM = 2027 AND NAM_KC = 2026"), want.size() - 1);

    // the dialog: the failing step named once, the later step not run, the dialog open
    TKCSDFORM f;
    EXPECT_EQ(f.spnNam->value(), 2027);
    EXPECT_FALSE(f.spnNam->isEnabled());
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(messages(),
              QStringList{"Chuyển số dư tài khoản:\rNăm 2027 đã có số dư nhập tay của tài khoản 1111 với "
                          "các mã này\rChưa chuyển gì sang năm 2027"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DUKP WHERE NAM = 2027"), 0);
    dm->Cnn.execute("DELETE FROM CDTK WHERE ID = -91");
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong\rNăm 2027 có 1 số dư nhập tay được giữ lại"});
    EXPECT_EQ(
        rows(
            "SELECT TK, MA_SO2, CAST(DU_CO1 AS BIGINT), NAM_KC FROM DUKP WHERE NAM = 2027 AND TK = '461211'"),
        QStringList{"461211|12|13000000|2026"});

    // a code the next year lacks stops the run, naming it: nothing carried
    dm->Cnn.execute("DELETE FROM CDTK WHERE NAM = 2027");
    dm->Cnn.execute("DELETE FROM DUKP WHERE NAM = 2027");
    dm->Cnn.execute("DELETE FROM DM WHERE NAM = 2027 AND STT_NH = '13' AND MA_HIEU = 'NCC_B'");
    EXPECT_EQ(callError("PKCSODUTK", 2026), "Mã NCC_B của tài khoản 3311 không có trong danh mục năm 2027");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE NAM = 2027"), 0);
}

// The carry-over into a year that does not exist yet, with a balance for each of its steps to carry.
class CarryOver : public YearEndRuns {
protected:
    void SetUp() override
    {
        YearEndRuns::SetUp();
        if (HasFatalFailure()) return;
        opening("1111", 10000000, 0);
        const std::map<QString, QString> fund{
            {"NHOM_SO2", "22"}, {"MA_SO2", "12"}, {"NHOM_SO3", "11"}, {"MA_SO3", "6001"}};
        opening("461211", 0, 10000000, fund);
        fundOpening("461211", 0, 10000000, fund);
    }
    // What year 2027 holds: its chart, its carried account balances, its carried funds.
    QString nextYear()
    {
        return value(
            "SELECT (SELECT COUNT(*) FROM DMTK WHERE NAM = 2027) || '|' || "
            "(SELECT COUNT(*) FROM CDTK WHERE NAM = 2027 AND NAM_KC = 2026) || '|' || "
            "(SELECT COUNT(*) FROM DUKP WHERE NAM = 2027 AND NAM_KC = 2026) FROM RDB$DATABASE");
    }
    QString whole() { return value("SELECT COUNT(*) FROM DMTK WHERE NAM = 2026") + "|2|1"; }
    // The run's steps: a row each writes first, and how a failure there is named.
    struct Step {
        const char *table, *row, *caption;
    };
    static constexpr Step kSteps[] = {
        {"DMTK", "NEW.NAM = 2027", "Tạo năm 2027:"},
        {"KC_GUARD", "NEW.LOAI = 'PKCSODUTK'", "Chuyển số dư tài khoản:"},
        {"KC_GUARD", "NEW.LOAI = 'PKCDUKP'", "Chuyển số dư kinh phí, tạm ứng:"}};
    // A trigger T_TEST_STEP that runs `body` when the step writes that row; dropped again by the caller.
    void atStep(const Step& step, const QString& body)
    {
        dm->Cnn.execute(QStringLiteral("CREATE TRIGGER T_TEST_STEP FOR %1 BEFORE INSERT OR UPDATE AS BEGIN "
                                       "IF (%2) THEN BEGIN %3 END END")
                            .arg(QLatin1String(step.table), QLatin1String(step.row), body));
    }
};

TEST_F(CarryOver, AFailingStepLeavesNoNewYearAndTheNextRunIsWhole)
{
    dm->Cnn.execute(QString::fromUtf8("CREATE EXCEPTION E_TEST_STEP 'hỏng'"));
    for (const Step& step : kSteps) {
        atStep(step, "EXCEPTION E_TEST_STEP;");
        TKCSDFORM f;
        QzMessageLog::instance().clear();
        f.btChapNhanClick();
        ASSERT_EQ(messages().size(), 1) << step.caption;
        EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(step.caption))) << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].endsWith("\rChưa chuyển gì sang năm 2027")) << messages()[0].toStdString();
        EXPECT_EQ(nextYear(), "0|0|0") << step.caption;
        dm->Cnn.execute("DROP TRIGGER T_TEST_STEP");
    }
    QzMessageLog::instance().clear();
    TKCSDFORM().btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(nextYear(), whole());
}

TEST_F(YearEndRuns, BalancesKeepTheirFourDecimalsIntoTheNextYearAndTheYearTransfer)
{
    for (const char* sql :
         {"INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-1, 2026, 1, '1111', "
          "'01', "
          "'01-011-01', 1.2345)",
          "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_SO2, MA_SO2, NHOM_SO3, MA_SO3, "
          "DU_CO1) "
          "VALUES (-2, 2026, 1, '461211', '01', '01-011-01', '22', '12', '11', '6001', 5.4321)",
          "INSERT INTO DUKP (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_SO2, MA_SO2, NHOM_SO3, MA_SO3, "
          "DU_CO1) "
          "VALUES (-3, 2026, 1, '461211', '01', '01-011-01', '22', '12', '11', '6001', 5.4321)",
          "INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '461211', '46111')"})
        dm->Cnn.execute(QString::fromUtf8(sql));
    QzMessageLog::instance().clear();
    TKCSDFORM().btChapNhanClick();
    ASSERT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(
        rows("SELECT TK, COALESCE(DU_NO1, 0), COALESCE(DU_CO1, 0) FROM CDTK WHERE NAM = 2027 ORDER BY TK"),
        (QStringList{"1111|1.2345|0.0000", "461211|0.0000|5.4321"}));
    EXPECT_EQ(rows("SELECT DU_CO1 FROM DUKP WHERE NAM = 2027 AND TK = '461211'"), QStringList{"5.4321"});
    ASSERT_EQ(callError("PDKNNNT", 2026), "ok");
    EXPECT_EQ(rows("SELECT D.TK_NO, D.TK_CO, D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                   "WHERE H.RECOLD = 'PDKNNNT'"),
              QStringList{"461211|46111|5.4321"});
}

TEST_F(YearEndRuns, OutstandingAdvancesAreCarried)
{
    dm->Cnn.execute(
        "INSERT INTO DUTU (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_SO2, MA_SO2, DU_TU) VALUES (-1, "
        "2026, 1, '461211', '01', '01-011-01', '22', '12', 1000)");
    const std::map<QString, QString> src{{"MA_CO2", "12"}};
    voucher(QDate(2026, 2, 1), {{"1111", "461211", 5000, src}}, 1);  // drawn
    voucher(QDate(2026, 2, 2), {{"661211", "461211", 700, {{"MA_CO2", "12"}, {"TT_TU", "C"}}}},
            1);                                                                    // settled
    voucher(QDate(2026, 2, 3), {{"461211", "1111", 300, {{"MA_NO2", "12"}}}}, 1);  // paid back
    voucher(QDate(2026, 2, 4), {{"1111", "461211", 9999, src}}, 0);                // not an advance
    dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
    ASSERT_EQ(callError("PKCDUKP", 2026), "ok");
    ASSERT_EQ(callError("PKCDUKP", 2026), "ok");
    EXPECT_EQ(rows("SELECT TK, MA_SO2, CAST(DU_TU AS BIGINT), NAM_KC FROM DUTU WHERE NAM = 2027"),
              QStringList{"461211|12|5700|2026"});
}

// A fund kept by item carries each item's closing: F02-1H of the next year opens every item (column
// 01) at what this year's closes it at (column 11 = 01 + 03 - 07 - 09).
//   fund's openings  461211 (12, 6001) C 6.000.000, (12, 6101) C 4.000.000, 661211 (12, 6101) D 1.000.000
//                    (the account's own openings have no item: 461211 C 10.000.000, 661211 D 1.000.000)
//   10/02 received 461211 (12, 6001) 3.000.000    15/03 used 661211 (12, 6001) 2.500.000
//   20/04 used 661211 (12, 6101) 1.200.000        10/05 paid back 461211 (12, 6101) 500.000
//   6001: 6.000.000 + 3.000.000 - 2.500.000 = 6.500.000; 6101: 4.000.000 - 1.000.000 - 1.200.000 - 500.000
//   = 1.300.000
TEST_F(YearEndRuns, FundsOpenTheNextYearPerItemAtTheirClosing)
{
    const std::map<QString, QString> src{{"NHOM_SO2", "22"}, {"MA_SO2", "12"}, {"NHOM_SO3", "11"}};
    auto item = [&](const char* muc) {
        auto m = src;
        m["MA_SO3"] = QString::fromLatin1(muc);
        return m;
    };
    opening("461211", 0, 10000000, {{"NHOM_SO2", "22"}, {"MA_SO2", "12"}});
    opening("661211", 1000000, 0, {{"NHOM_SO2", "22"}, {"MA_SO2", "12"}});
    fundOpening("461211", 0, 6000000, item("6001"));
    fundOpening("461211", 0, 4000000, item("6101"));
    fundOpening("661211", 1000000, 0, item("6101"));
    voucher(QDate(2026, 2, 10), {{"1111", "461211", 3000000, {{"MA_CO2", "12"}, {"MA_CO3", "6001"}}}});
    voucher(QDate(2026, 3, 15), {{"661211", "1111", 2500000, {{"MA_NO2", "12"}, {"MA_NO3", "6001"}}}});
    voucher(QDate(2026, 4, 20), {{"661211", "1111", 1200000, {{"MA_NO2", "12"}, {"MA_NO3", "6101"}}}});
    voucher(QDate(2026, 5, 10), {{"461211", "1121", 500000, {{"MA_NO2", "12"}, {"MA_NO3", "6101"}}}});
    // F02-1H per item: columns 01 and 11
    auto columns = [&](int year) {
        fb::Transaction t(dm->Cnn);
        t.start();
        fb::Statement run(
            dm->Cnn,
            "SELECT RCOUNT FROM PSOTDNGUONKP_TH(:NAM, NULL, NULL, NULL, 'F021HA', NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            &t);
        run.setParam("NAM", year);
        run.execute();
        run.fetch();
        fb::Statement st(dm->Cnn,
                         "SELECT TIEU_MUC, CAST(SUM(COT01) AS BIGINT), "
                         "CAST(SUM(COT01 + COT03 - COT07 - COT09) AS BIGINT) FROM TMPSOTDNGUONKPT "
                         "GROUP BY 1 ORDER BY 1",
                         &t);
        st.execute();
        QStringList out;
        while (st.fetch())
            out << st.value(0).toString() + "|" + st.value(1).toString() + "|" + st.value(2).toString();
        t.commit();
        return out;
    };
    ASSERT_EQ(columns(2026), (QStringList{"6001|6000000|6500000", "6101|3000000|1300000"}));
    dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
    ASSERT_EQ(callError("PKCDUKP", 2026), "ok");
    EXPECT_EQ(rows("SELECT TK, MA_SO2, MA_SO3, CAST(COALESCE(DU_NO1, 0) AS BIGINT), "
                   "CAST(COALESCE(DU_CO1, 0) AS BIGINT) FROM DUKP WHERE NAM = 2027 ORDER BY 1, 3"),
              (QStringList{"461211|12|6001|0|9000000", "461211|12|6101|0|3500000", "661211|12|6001|2500000|0",
                           "661211|12|6101|2200000|0"}));
    EXPECT_EQ(columns(2027), (QStringList{"6001|6500000|6500000", "6101|1300000|1300000"}));
}

// The carried balances keep the codes an opening of their account can hold: cash and a staff advance
// drop the funding nature their lines carried, cash drops the currency only 1112 keeps, a fund keeps
// its nature only with a source granted by estimate (12, not 13).
//   1111 opening D 10.000.000; 10/02 1111 / 461211 (12, nature 1) 5.000.000; 15/02 1111 / 461211 (13,
//   nature 1) 700.000; 01/03 312 CB01 / 1111 (nature 1) 4.500.000; 01/04 1111 / 312 CB01 1.500.000;
//   05/04 1112 / 1111 (USD) 2.000.000
TEST_F(YearEndRuns, CarriedBalancesKeepOnlyTheCodesTheirAccountsOpeningHolds)
{
    dm->Cnn.execute(
        QString::fromUtf8("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '10', "
                          "'CB01', 'Nguyễn Văn A', 'C')"));
    opening("1111", 10000000, 0);
    voucher(QDate(2026, 2, 10), {{"1111", "461211", 5000000, {{"MA_CO2", "12"}, {"MA_NV", "1"}}}});
    voucher(QDate(2026, 2, 15), {{"1111", "461211", 700000, {{"MA_CO2", "13"}, {"MA_NV", "1"}}}});
    voucher(QDate(2026, 3, 1), {{"312", "1111", 4500000, {{"MA_NO1", "CB01"}, {"MA_NV", "1"}}}});
    voucher(QDate(2026, 4, 1), {{"1111", "312", 1500000, {{"MA_CO1", "CB01"}}}});
    voucher(QDate(2026, 4, 5), {{"1112", "1111", 2000000, {{"MA_TTE", "USD"}}}});
    dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
    ASSERT_EQ(callError("PKCSODUTK", 2026), "ok");
    EXPECT_EQ(
        rows("SELECT TK, COALESCE(MA_SO1, ''), COALESCE(MA_SO2, ''), COALESCE(MA_NV, ''), "
             "COALESCE(MA_TTE, ''), CAST(COALESCE(DU_NO1, 0) AS BIGINT), CAST(COALESCE(DU_CO1, 0) AS BIGINT) "
             "FROM CDTK WHERE NAM = 2027 ORDER BY 1, 3, 4"),
        (QStringList{"1111|||||10700000|0",      // 10.000.000 + 5.700.000 - 4.500.000 + 1.500.000 - 2.000.000
                     "1112||||USD|2000000|0",    // its currency kept
                     "312|CB01||||3000000|0",    // the advance still open: 4.500.000 - 1.500.000
                     "461211||12|1||0|5000000",  // a source granted by estimate keeps its nature
                     "461211||13|||0|700000"}));  // another does not
    // the next year's trial balance opens at this year's closing
    for (const char* tk : {"1111", "1112", "312", "461211"}) {
        SCOPED_TRACE(tk);
        const qint64 closing = balance(tk);
        EXPECT_EQ(
            dm->Cnn
                .selectOne("SELECT CAST(DU_NO1 - DU_CO1 AS BIGINT) FROM PDU1TK(NULL, 2027, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, :TK, NULL, NULL, NULL, NULL)",
                           {{"TK", QString::fromLatin1(tk)}})
                ->value(0)
                .toInt64(),
            closing);
    }
}

TEST_F(YearEndRuns, TheYearTransferMovesThisYearsAccountsToLastYearsAndIsDeletedAgain)
{
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '461211', '46111')");
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '661211', '66111')");
    voucher(QDate(2026, 3, 1), {{"1111", "461211", 30000000, {{"MA_CO2", "12"}}},
                                {"1111", "461211", 20000000, {{"MA_CO2", "13"}}}});
    voucher(QDate(2026, 4, 1), {{"661211", "1111", 45000000, {{"MA_NO2", "12"}}}});
    const QString entries =
        "SELECT H.MA_CT, H.NGAY_HT, D.TK_NO, COALESCE(D.MA_NO2, ''), D.TK_CO, COALESCE(D.MA_CO2, ''), "
        "CAST(D.TIEN AS BIGINT) FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC "
        "WHERE H.RECOLD = 'PDKNNNT' ORDER BY 3, 4";
    const QStringList want{"KCQ|2026-12-31|461211|12|46111|12|30000000",
                           "KCQ|2026-12-31|461211|13|46111|13|20000000",
                           "KCQ|2026-12-31|66111|12|661211|12|45000000"};
    TNNNTFORM f;
    f.lLoai = 1;
    EXPECT_EQ(f.spnNam->value(), 2026);
    f.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(rows(entries), want);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE RECOLD = 'PDKNNNT'"), 2);  // one voucher per pair
    TNNNTFORM again;
    again.btChapNhanClick();
    EXPECT_EQ(rows(entries), want);
    EXPECT_EQ(balance("461211"), 0);
    EXPECT_EQ(balance("46111"), -50000000);
    EXPECT_EQ(balance("66111"), 45000000);

    TNNNTFORM undo;
    undo.lLoai = 2;
    undo.btChapNhanClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE RECOLD = 'PDKNNNT'"), 0);
    EXPECT_EQ(balance("461211"), -50000000);
    EXPECT_EQ(balance("661211"), 45000000);

    // a locked 31/12 is refused
    voucher(QDate(2026, 12, 31), {{"1111", "3311", 1}});
    dm->Cnn.execute("UPDATE CTKT_H SET KHOACT = 1 WHERE NGAY_HT = '2026-12-31'");
    EXPECT_EQ(callError("PDKNNNT", 2026), "Đã khóa sổ đến ngày 31/12/2026");
}

// The year transfer failing in its window: the failure named once, no success notice, the window
// left open and nothing of the run posted.
TEST_F(YearEndRuns, AFailingYearTransferSaysSoAndPostsNothing)
{
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '461211', '46111')");
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '661211', '66111')");
    voucher(QDate(2026, 3, 1), {{"1111", "461211", 30000000, {{"MA_CO2", "12"}}}});
    voucher(QDate(2026, 4, 1), {{"661211", "1111", 4500000, {{"MA_NO2", "12"}}}});
    dm->Cnn.execute(QString::fromUtf8("CREATE EXCEPTION E_TEST_NNNT 'hỏng'"));
    // the second pair's entry fails, after the first pair's was written
    dm->Cnn.execute(
        "CREATE TRIGGER T_TEST_NNNT FOR CTKT_D BEFORE INSERT AS BEGIN IF (NEW.TK_NO = '66111') THEN "
        "EXCEPTION E_TEST_NNNT; END");
    for (int loai : {1, 2}) {
        SCOPED_TRACE(loai);
        if (loai == 2) {
            dm->Cnn.execute("DROP TRIGGER T_TEST_NNNT");
            ASSERT_EQ(callError("PDKNNNT", 2026), "ok");
            // the delete fails too
            dm->Cnn.execute(
                "CREATE TRIGGER T_TEST_NNNT FOR CTKT_H BEFORE DELETE AS BEGIN IF (OLD.RECOLD = 'PDKNNNT') "
                "THEN "
                "EXCEPTION E_TEST_NNNT; END");
        }
        const qint64 before = count("SELECT COUNT(*) FROM CTKT_H WHERE RECOLD = 'PDKNNNT'");
        TNNNTFORM f;
        f.lLoai = loai;
        f.show();
        QzMessageLog::instance().clear();
        f.btChapNhanClick();
        EXPECT_EQ(messages(),
                  QStringList{loai == 1 ? QString::fromUtf8("Chuyển 4612->4611, 6612->6611:\rhỏng")
                                        : QString::fromUtf8("Xóa chuyển 4612->4611, 6612->6611:\rhỏng")});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE RECOLD = 'PDKNNNT'"), before);
    }
    EXPECT_EQ(balance("461211"), 0);
}

// Several pairs with many lines are read in one pass over the year: each moves whole, per code,
// and the spending not yet recorded moves on lines of its own.
TEST_F(YearEndRuns, BusyPairsReadTogetherMoveWhole)
{
    for (const char* pair : {"'461211', '46111'", "'461212', '46111'", "'661211', '66111'"})
        dm->Cnn.execute(QStringLiteral("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, %1)")
                            .arg(QLatin1String(pair)));
    dm->Cnn.execute(R"(EXECUTE BLOCK AS
        DECLARE I INTEGER = 0; DECLARE H BIGINT; DECLARE D DATE; DECLARE NG VARCHAR(20);
        BEGIN
          WHILE (I < 2100) DO BEGIN
            H = NEXT VALUE FOR G_ID;
            D = DATEADD(DAY, MOD(I, 365), DATE '2026-01-01');
            NG = IIF(MOD(I, 2) = 0, '12', '13');
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT) VALUES (:H, 2026, 'PC', :I, :D, :D);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_CO2, MA_CO2, TIEN)
              VALUES (2026, :H, NEXT VALUE FOR G_ID, '1121', '461211', '22', :NG, 5000 + :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_CO2, MA_CO2, TIEN)
              VALUES (2026, :H, NEXT VALUE FOR G_ID, '1121', '461212', '22', :NG, 3000 + :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO2, MA_NO2, TK_CO, TIEN, CHUA_GTGC)
              VALUES (2026, :H, NEXT VALUE FOR G_ID, '661211', '22', :NG, '1111', 2000 + :I, IIF(MOD(:I, 4) = 1, 'C', 'K'));
            I = I + 1;
          END
        END)");
    auto sum = [&](const QString& where) {
        return value("SELECT CAST(SUM(TIEN) AS BIGINT) FROM CTKT_D WHERE NAM = 2026 AND " + where)
            .toLongLong();
    };
    const qint64 funds = sum("TK_CO STARTING WITH '4612'"), spent = sum("TK_NO = '661211'");
    const qint64 unrecorded = sum("TK_NO = '661211' AND CHUA_GTGC = 'C'");
    EXPECT_EQ(callError("PDKNNNT", 2026), "ok");
    for (const char* tk : {"461211", "461212", "661211"}) EXPECT_EQ(balance(tk), 0) << tk;
    EXPECT_EQ(balance("46111"), -funds);
    EXPECT_EQ(balance("66111"), spent);
    EXPECT_EQ(sum("TK_NO = '66111' AND CHUA_GTGC = 'C'"), unrecorded);
    // per pair and code; the unrecorded spending (all of code 13) on a line of its own
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                    "WHERE H.RECOLD = 'PDKNNNT'"),
              2 + 2 + 3);
    EXPECT_EQ(sum("TK_NO = '66111' AND CHUA_GTGC = 'C' AND MA_NO2 = '13'"), unrecorded);
}

class Entries008Base : public YearEndRuns {
protected:
    // ranked: the posting ranks its lines first and posts them in key order, as a large run does
    void SetUp() override { setUp(false); }
    void setUp(bool ranked)
    {
        YearEndRuns::SetUp();
        if (HasFatalFailure()) return;
        if (ranked)
            dm->Cnn.selectOne(
                "SELECT RDB$SET_CONTEXT('USER_SESSION', 'PDK008DK_RANKED_FROM', '1') FROM RDB$DATABASE");
        // one source of its own in place of the standard pairs
        dm->Cnn.execute("DELETE FROM DK008 WHERE NAM = 2026");
        dm->Cnn.execute("INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (2026, '461211', 'N00811')");
        dm->Cnn.execute("INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (2026, '461211', 'N00812')");
        const std::map<QString, QString> co{{"MA_CO2", "12"}, {"MA_CO3", "6001"}, {"MA_NV", "1"}};
        voucher(QDate(2026, 5, 10), {{"661211", "461211", 5000000, co}}, 0, "V1");
        voucher(QDate(2026, 5, 11), {{"1111", "461211", 2000000, co}}, 1, "V2");
        voucher(QDate(2026, 5, 12), {{"461211", "1121", 300000, {{"MA_NO2", "12"}, {"MA_NO3", "6001"}}}}, 0,
                "V3");
        voucher(QDate(2026, 5, 13), {{"1111", "3311", 1}}, 0, "V4");
        voucher(QDate(2026, 6, 6), {{"661211", "461211", 1000, co}}, 0, "V5");
    }
    // Runs a create for May with the ticks `tick` gives by position; false cancels the list.
    void create(std::function<int(int)> tick, bool ok = true, QStringList* shown = nullptr)
    {
        Tdk008form f;
        f.spThang1->setValue(5);
        f.spThang2->setValue(5);
        QzLookupLog::instance().answers.push_back([=](QDialog& d) {
            auto& list = dynamic_cast<TDanhDauForm&>(d);
            ds::Dataset& m = *list.SrcDD();
            // the amount as the list shows it
            const QAbstractItemModel& grid = *list.Grd->model();
            int amount = 0;
            while (amount < grid.columnCount() &&
                   grid.headerData(amount, Qt::Horizontal).toString() != QStringLiteral("Số tiền"))
                ++amount;
            int i = 0;
            for (m.first(); !m.eof(); m.next(), ++i) {
                if (shown)
                    *shown << m.field("SO_CT").asString() + "/" + m.field("TK_HM").asString() + "/" +
                                  grid.index(i, amount).data().toString();
                m.edit();
                m.field("CHECKDK").setInt(tick(i));
                m.post();
            }
            if (ok) list.accept();
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        f.btChapNhanClick();
        EXPECT_EQ(count("SELECT COUNT(*) FROM TMPDK0082"), 0);  // the candidates go with the run
    }
    QStringList entries()
    {
        return rows(
            "SELECT H.SO_CT, H.NGAY_HT, O.SO_CT, COALESCE(D.TK_NO, ''), D.TK_CO, D.NHOM_CO2, D.MA_CO2, "
            "D.NHOM_CO3, D.MA_CO3, D.MA_NV, CAST(D.TIEN AS BIGINT), D.DIEU_CHINH FROM CTKT_H H "
            "JOIN CTKT_D D ON D.STT_REC = H.STT_REC JOIN CTKT_H O ON CAST(O.STT_REC AS VARCHAR(20)) = "
            "H.RECOLD "
            "WHERE H.MA_CT = 'D08' ORDER BY H.NGAY_HT");
    }
    // W1 of 2027 (its document dated `dated`, posted on 10/05/2027) beside the fixture's May of 2026,
    // both years listed under the one tag 'T'
    void listWithW1Of2027(const QDate& dated)
    {
        dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
        dm->Cnn.execute(
            "UPDATE OR INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (2027, '461211', 'N00812')");
        const std::map<QString, QString> co{{"MA_CO2", "12"}, {"MA_CO3", "6001"}, {"MA_NV", "1"}};
        const auto w = voucher(QDate(2027, 5, 10), {{"661211", "461211", 700, co}}, 0, "W1");
        dm->Cnn.execute("UPDATE CTKT_D SET NAM = 2027 WHERE STT_REC0 = :K", {{"K", fb::Value(w[0])}});
        dm->Cnn.execute("UPDATE CTKT_H SET NAM = 2027, NGAY_CT = :D WHERE SO_CT = 'W1'", {{"D", dated}});
        dm->Cnn.selectOne("SELECT SO_DONG FROM PDK0082(2026, 5, 5, 'T')");
        dm->Cnn.selectOne("SELECT SO_DONG FROM PDK0082(2027, 5, 5, 'U')");
        dm->Cnn.execute("UPDATE TMPDK0082 SET IDRANDOM = 'T' WHERE IDRANDOM = 'U'");
    }
    const QStringList may{"1|2026-05-10|V1||N00812|22|12|11|6001|1|5000000|K",
                          "2|2026-05-11|V2||N00811|22|12|11|6001|1|2000000|K",
                          "3|2026-05-12|V3||N00812|22|12|11|6001|-|-300000|K"};
};

// Each test posts both ways: in the list's order, and ranked first then in key order (a large run's).
class Entries008 : public Entries008Base, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { setUp(GetParam()); }
};

TEST_P(Entries008, DrawingsAdvancesAndRefundsPostSingleSidedEntries)
{
    QStringList shown;
    create([](int) { return 1; }, true, &shown);
    EXPECT_EQ(shown, (QStringList{"V1/N00812/5.000.000", "V2/N00811/2.000.000", "V3/N00812/300.000"}));
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(entries(), may);
    create([](int) { return 1; });
    EXPECT_EQ(entries(), may);  // replaced, not doubled

    create([](int) { return 1; }, false);  // Cancel keeps the entries
    EXPECT_EQ(entries(), may);

    // a posting that fails midway keeps the old entries
    dm->Cnn.execute("CREATE EXCEPTION E_TEST_008 'hỏng'");
    dm->Cnn.execute(
        "CREATE TRIGGER T_TEST_008 FOR CTKT_D BEFORE INSERT AS BEGIN IF (NEW.TK_CO = 'N00811') THEN "
        "EXCEPTION E_TEST_008; END");
    QzMessageLog::instance().clear();
    create([](int) { return 1; });
    EXPECT_EQ(messages(), QStringList{"hỏng"});  // the error once, no success notice
    EXPECT_EQ(entries(), may);
    dm->Cnn.execute("DROP TRIGGER T_TEST_008");

    create([](int i) { return i == 1 ? 1 : 0; });
    EXPECT_EQ(entries(), QStringList{"1|2026-05-11|V2||N00811|22|12|11|6001|1|2000000|K"});
    create([](int) { return 0; });  // all unticked: the range's entries go
    EXPECT_EQ(entries(), QStringList{});
}

TEST_P(Entries008, LinesPostAlikeHoweverManySourceAccountsThereAre)
{
    // sources of 5 characters added to the fixture's one: eight are compared one by one, nine are
    // kept between bars, 701 are too many for that, so each line looks its own up
    int next = 1000;
    for (int total : {8, 9, 701}) {
        dm->Cnn.execute(
            "EXECUTE BLOCK (I INTEGER = :I, N INTEGER = :N) AS BEGIN WHILE (I < N) DO BEGIN "
            "INSERT INTO DMTK (NAM, MA_HIEU) VALUES (2026, 'S' || :I); "
            "INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (2026, 'S' || :I, 'N00812'); I = I + 1; END END",
            {{"I", next}, {"N", 1000 + total - 1}});
        next = 1000 + total - 1;
        create([](int) { return 1; });
        EXPECT_EQ(entries(), may) << total << " sources";
    }
}

TEST_P(Entries008, AVoucherDeletedWhileItsLinesAreListedIsSkippedWhole)
{
    create([this](int i) {
        if (i == 0) dm->Cnn.execute("DELETE FROM CTKT_H WHERE NAM = 2026 AND SO_CT = 'V2'");
        return 1;
    });
    // numbered on without it, and no entry voucher is left without its lines
    EXPECT_EQ(entries(), (QStringList{may[0], "2|2026-05-12|V3||N00812|22|12|11|6001|-|-300000|K"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'D08'"), 2);
}

TEST_P(Entries008, KeysAndNumbersFollowTheListsOrder)
{
    // a voucher of three drawings listed first, its middle line leaving the journal while the list is shown
    const std::map<QString, QString> co{{"MA_CO2", "12"}, {"MA_CO3", "6001"}, {"MA_NV", "1"}};
    const auto keys = voucher(
        QDate(2026, 5, 10),
        {{"661211", "461211", 10, co}, {"661211", "461211", 20, co}, {"661211", "461211", 30, co}}, 0, "V0");
    const qint64 g = value("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE").toLongLong();
    create([&](int i) {
        if (i == 0) dm->Cnn.execute("DELETE FROM CTKT_D WHERE STT_REC0 = :K", {{"K", fb::Value(keys[1])}});
        return 1;
    });
    // each voucher takes the next key, then its lines one each, in the list's order (keys counted from
    // the generator's value before the run: 9 taken)
    EXPECT_EQ(value("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE").toLongLong() - g, 9);
    EXPECT_EQ(rows("SELECT H.STT_REC - G.V, H.SO_CT, O.SO_CT, D.STT_REC0 - G.V, CAST(D.TIEN AS BIGINT) "
                   "FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC JOIN CTKT_H O "
                   "ON CAST(O.STT_REC AS VARCHAR(20)) = H.RECOLD "
                   "CROSS JOIN (SELECT GEN_ID(G_ID, 0) - 9 AS V FROM RDB$DATABASE) G WHERE H.MA_CT = 'D08' "
                   "ORDER BY D.STT_REC0"),
              (QStringList{"1|1|V0|2|10", "1|1|V0|3|30", "4|2|V1|5|5000000", "6|3|V2|7|2000000",
                           "8|4|V3|9|-300000"}));
}

TEST_P(Entries008, ListedLinesOfTwoYearsAreNumberedInEachYear)
{
    listWithW1Of2027(QDate(2027, 5, 10));
    const qint64 g = value("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE").toLongLong();
    dm->Cnn.executeProcedure("PDK008DK", {{"PIDRD", QStringLiteral("T")}});
    EXPECT_EQ(value("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE").toLongLong() - g, 8);
    EXPECT_EQ(rows("SELECT H.NAM, D.NAM, H.SO_CT, O.SO_CT, H.STT_REC - G.V, D.STT_REC0 - G.V "
                   "FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC JOIN CTKT_H O "
                   "ON CAST(O.STT_REC AS VARCHAR(20)) = H.RECOLD "
                   "CROSS JOIN (SELECT GEN_ID(G_ID, 0) - 8 AS V FROM RDB$DATABASE) G WHERE H.MA_CT = 'D08' "
                   "ORDER BY D.STT_REC0"),
              (QStringList{"2026|2026|1|V1|1|2", "2026|2026|2|V2|3|4", "2026|2026|3|V3|5|6",
                           "2027|2027|1|W1|7|8"}));
}

TEST_P(Entries008, ALockedSourceVoucherRefusesThePostingWithTheLockOfTheFirstListedOne)
{
    // W1 of 2027, its document dated before the vouchers of May 2026, comes first in the list
    listWithW1Of2027(QDate(2026, 5, 1));
    // the vouchers are locked after the listing; each run writes nothing
    for (const auto& [locked, said] : {std::pair{"V3", "Đã khóa sổ đến ngày 12/05/2026"},
                                       std::pair{"W1", "Đã khóa sổ đến ngày 10/05/2027"}}) {
        dm->Cnn.execute("UPDATE CTKT_H SET KHOACT = 1 WHERE SO_CT = :S", {{"S", QString(locked)}});
        QString error;
        try {
            dm->Cnn.executeProcedure("PDK008DK", {{"PIDRD", QStringLiteral("T")}});
        } catch (const fb::Error& e) {
            error = userExceptionText(e);
        }
        EXPECT_EQ(error, QString(said)) << locked;
        EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'D08'"), 0) << locked;
    }
}

TEST_P(Entries008, ALongRangeListsTheLinesItsMonthsListOneByOne)
{
    // a range of a month or two reads the vouchers by date, a longer one the source accounts' lines
    auto listed = [this](int m1, int m2) {
        dm->Cnn.selectOne("SELECT SO_DONG FROM PDK0082(2026, :A, :B, 'T')", {{"A", m1}, {"B", m2}});
        return rows(
            "SELECT STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK, MA_NV, "
            "TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NOI_DUNG "
            "FROM TMPDK0082 WHERE IDRANDOM = 'T' ORDER BY STT_REC0OLD");
    };
    const QStringList months = listed(5, 5) + listed(6, 6);
    EXPECT_EQ(months.size(), 4);
    EXPECT_EQ(listed(5, 6), months);
    EXPECT_EQ(listed(4, 7), months);
    EXPECT_EQ(listed(1, 12), months);
}

TEST_P(Entries008, MonthsAreCheckedAndTheDeleteRunRemovesTheRange)
{
    create([](int) { return 1; });
    Tdk008form f;
    f.spThang1->setValue(5);
    f.spThang2->setValue(3);
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Từ tháng phải nhỏ hơn đến tháng"});
    EXPECT_EQ(entries().size(), 3);

    f.lLoai_Dk = 2;
    f.spThang1->setValue(6);
    f.spThang2->setValue(12);
    f.btChapNhanClick();
    EXPECT_EQ(entries().size(), 3);  // outside the range
    f.spThang1->setValue(1);
    f.btChapNhanClick();
    EXPECT_EQ(entries().size(), 0);

    // a locked month is refused and keeps its entries
    create([](int) { return 1; });
    dm->Cnn.execute("UPDATE CTKT_H SET KHOACT = 1 WHERE SO_CT = 'V4'");
    QzMessageLog::instance().clear();
    f.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã khóa sổ đến ngày 13/05/2026"});
    EXPECT_EQ(entries().size(), 3);
}

// The delete of a range takes the range's 008/009 entries alone: not those a day outside it, not the
// closing entries nor the year transfer posted in it.
TEST_F(Entries008Base, TheDeleteOfARangeTakesItsOwnEntriesAlone)
{
    const std::map<QString, QString> co{{"MA_CO2", "12"}, {"MA_CO3", "6001"}, {"MA_NV", "1"}};
    for (const auto& [d, so] :
         {std::pair{QDate(2026, 4, 30), "S0430"}, std::pair{QDate(2026, 5, 1), "S0501"},
          std::pair{QDate(2026, 5, 31), "S0531"}, std::pair{QDate(2026, 6, 1), "S0601"},
          std::pair{QDate(2026, 11, 30), "S1130"}, std::pair{QDate(2026, 12, 31), "S1231"}})
        voucher(d, {{"661211", "461211", 1000, co}}, 0, QString::fromLatin1(so));
    // a closing entry of May and of December
    for (const auto& [d, ct, mark] :
         {std::tuple{QDate(2026, 5, 31), "KCP", "PBTKC"}, std::tuple{QDate(2026, 12, 31), "KCQ", "PBTKC2"}}) {
        voucher(d, {{"5111", "4211", 10}}, 0, QString::fromLatin1(mark));
        dm->Cnn.execute("UPDATE CTKT_H SET MA_CT = :CT, RECOLD = :M WHERE SO_CT = :S",
                        {{"CT", QString::fromLatin1(ct)},
                         {"M", QString::fromLatin1(mark)},
                         {"S", QString::fromLatin1(mark)}});
    }
    // the entries of the whole year, then the year transfer on 31/12
    dm->Cnn.selectOne("SELECT SO_DONG FROM PDK0082(2026, 1, 12, 'T')");
    dm->Cnn.execute("UPDATE TMPDK0082 SET CHECKDK = 1 WHERE IDRANDOM = 'T'");
    dm->Cnn.executeProcedure("PDK008DK", {{"PIDRD", QStringLiteral("T")}});
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '461211', '46111')");
    ASSERT_EQ(callError("PDKNNNT", 2026), "ok");
    const QString left =
        "SELECT COALESCE(O.SO_CT, H.RECOLD) FROM CTKT_H H LEFT JOIN CTKT_H O ON CAST(O.STT_REC AS "
        "VARCHAR(20)) = "
        "H.RECOLD WHERE H.RECOLD IS NOT NULL ORDER BY 1";
    ASSERT_EQ(rows(left), (QStringList{"PBTKC", "PBTKC2", "PDKNNNT", "S0430", "S0501", "S0531", "S0601",
                                       "S1130", "S1231", "V1", "V2", "V3", "V5"}));

    struct Case {
        int m1, m2;
        QStringList left;
    } cases[] = {
        // May: its first and last day go, 30/04, 01/06 and May's closing stay
        {5, 5, {"PBTKC", "PBTKC2", "PDKNNNT", "S0430", "S0601", "S1130", "S1231", "V5"}},
        // December: 31/12 goes, the closing and the year transfer of that day stay
        {12, 12, {"PBTKC", "PBTKC2", "PDKNNNT", "S0430", "S0601", "S1130", "V5"}},
        {6, 11, {"PBTKC", "PBTKC2", "PDKNNNT", "S0430"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m1) + ".." + std::to_string(c.m2));
        dm->Cnn.executeProcedure(
            "DEL008", {{"PNAM", 2026}, {"PTHANG1", c.m1}, {"PTHANG2", c.m2}, {"PTK", fb::Value()}});
        EXPECT_EQ(rows(left), c.left);
    }
}

TEST_P(Entries008, TextsOfEveryLengthAreCarriedWhole)
{
    // around the width the posting carries texts at, in bytes, with multi-byte letters
    const QString shortText = QStringLiteral("Rút dự toán chi thường xuyên");
    const QString at240(240, u'a');
    const QString at241 = QString(238, u'b') + QStringLiteral("ữ");  // 238 + 3 bytes
    const QString longest(360, QChar(0x1EEF));                       // 360 letters of 3 bytes
    for (const auto& [so, dg, nd] : {std::tuple{"V1", longest, shortText}, std::tuple{"V2", at240, at241},
                                     std::tuple{"V3", shortText, longest}}) {
        dm->Cnn.execute("UPDATE CTKT_H SET DIEN_GIAI = :T WHERE SO_CT = :S", {{"T", dg}, {"S", QString(so)}});
        dm->Cnn.execute(
            "UPDATE CTKT_D SET NOI_DUNG = :T WHERE STT_REC = (SELECT STT_REC FROM CTKT_H WHERE SO_CT = :S)",
            {{"T", nd}, {"S", QString(so)}});
    }
    create([](int) { return 1; });
    EXPECT_EQ(
        rows("SELECT O.SO_CT, CHAR_LENGTH(H.DIEN_GIAI), IIF(H.DIEN_GIAI = O.DIEN_GIAI, 'same', 'changed'), "
             "CHAR_LENGTH(D.NOI_DUNG), IIF(D.NOI_DUNG = L.NOI_DUNG, 'same', 'changed') FROM CTKT_H H "
             "JOIN CTKT_D D ON D.STT_REC = H.STT_REC JOIN CTKT_H O ON CAST(O.STT_REC AS VARCHAR(20)) = "
             "H.RECOLD "
             "JOIN CTKT_D L ON L.STT_REC = O.STT_REC WHERE H.MA_CT = 'D08' ORDER BY O.SO_CT"),
        (QStringList{"V1|360|same|28|same", "V2|240|same|239|same", "V3|28|same|360|same"}));
}

TEST_P(Entries008, AnAmountWithFourDecimalsIsListedAndPostedWhole)
{
    dm->Cnn.execute("UPDATE CTKT_D SET TIEN = 5000000.1234 WHERE TIEN = 5000000");
    dm->Cnn.selectOne("SELECT SO_DONG FROM PDK0082(2026, 1, 12, 'T')");
    EXPECT_EQ(rows("SELECT TIEN FROM TMPDK0082 WHERE IDRANDOM = 'T' AND TIEN > 5000000"),
              QStringList{"5000000.1234"});
    dm->Cnn.execute("DELETE FROM TMPDK0082 WHERE IDRANDOM = 'T'");
    create([](int) { return 1; });
    EXPECT_EQ(rows("SELECT D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                   "WHERE H.MA_CT = 'D08' AND D.TK_CO = 'N00812' AND D.TIEN > 0"),
              QStringList{"5000000.1234"});
}

}  // namespace

// Two workstations on the server: while one runs a year-end run, the same run elsewhere is refused
// and writes nothing; once the first is done, a new run replaces its entries.
class YearEndOnServer : public OnServer<Entries008Base> {};

TEST_F(YearEndOnServer, TheSameRunOnTwoWorkstationsIsRunOnce)
{
    const QString busy = "Đang có người khác thực hiện, hãy thực hiện lại sau";
    dm->Cnn.execute("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (2026, '461211', '46111')");
    dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
    voucher(QDate(2026, 2, 1), {{"1111", "3311", 700}});
    struct Run {
        const char* name;
        const char* procedure;  // what the other workstation runs
        fb::Params params;
        std::function<QStringList()> here;  // the same run on this workstation: what it said
        const char* written;                // what the run wrote
    };
    auto form = [](std::function<void()> run) {
        return [run] {
            QzMessageLog::instance().clear();
            run();
            return QzMessageLog::instance().messages();
        };
    };
    const Run runs[] = {
        {"year transfer",
         "PDKNNNT",
         {{"PNAM", 2026}},
         form([] { TNNNTFORM().btChapNhanClick(); }),
         "SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.RECOLD = 'PDKNNNT'"},
        {"008 entries",
         "DEL008",
         {{"PNAM", 2026}, {"PTHANG1", 5}, {"PTHANG2", 5}, {"PTK", fb::Value()}},
         form([this] { create([](int) { return 1; }); }),
         "SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'D08'"},
        {"carry-over",
         "PKCSODUTK",
         {{"PNAM", 2026}},
         [this] {
             const auto e = vuk::yearend::callQuietly(*dm, "PKCSODUTK", {{"PNAM", 2026}});
             return e ? QStringList{*e} : QStringList{};
         },
         "SELECT COUNT(*) FROM CDTK WHERE NAM = 2027 AND NAM_KC = 2026"},
    };
    for (const Run& r : runs) {
        fb::Transaction t(other);
        t.start();
        other.executeProcedure(r.procedure, r.params, &t);
        const qint64 before = count(r.written);
        // one message, naming the step where the run has one
        const QStringList said = r.here();
        EXPECT_EQ(said.size(), 1) << r.name;
        EXPECT_TRUE(said.value(0).endsWith(busy)) << r.name << said.join("|").toStdString();
        EXPECT_EQ(count(r.written), before) << r.name;
        t.commit();
        EXPECT_TRUE(r.here().filter(busy).isEmpty()) << r.name;
        EXPECT_GT(count(r.written), 0) << r.name;
    }
}

// A workstation whose program is killed during the carry-over leaves the next year as it was.
class CarryOverOnServer : public OnServer<CarryOver> {};

TEST_F(CarryOverOnServer, AProgramKilledDuringAnyStepLeavesNoNewYear)
{
    dm->Cnn.execute("CREATE SEQUENCE G_TEST_AT");
    dm->Cnn.execute("CREATE SEQUENCE G_TEST_GO");
    const auto gen = [this](const char* g) {
        return other.selectOne(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g))
            ->value(0)
            .toInt64();
    };
    const auto others = [this] {
        return other
            .selectOne(
                "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0")
            ->value(0)
            .toInt64();
    };
    const qint64 mine = others();  // this test's own data module
    for (const Step& step : kSteps) {
        const char* guard = step.caption;
        dm->Cnn.execute("ALTER SEQUENCE G_TEST_AT RESTART WITH 0");
        dm->Cnn.execute("ALTER SEQUENCE G_TEST_GO RESTART WITH 0");
        // the step waits there until the program is gone
        atStep(step, "IF (GEN_ID(G_TEST_AT, 1) > 0) THEN WHILE (GEN_ID(G_TEST_GO, 0) = 0) DO BEGIN END");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VUK_TEST_CARRYOVER_DIR", dir.path());
        env.insert("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword());
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_CarryOverChild.RunsTheDialog"});
        ASSERT_TRUE(child.waitForStarted());
        QDeadlineTimer deadline(60000);
        while (gen("G_TEST_AT") == 0 && child.state() == QProcess::Running && !deadline.hasExpired())
            child.waitForFinished(20);
        ASSERT_EQ(child.state(), QProcess::Running) << guard << child.readAllStandardOutput().toStdString();
        ASSERT_GT(gen("G_TEST_AT"), 0) << guard;
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        other.selectOne("SELECT GEN_ID(G_TEST_GO, 1) FROM RDB$DATABASE");
        // the server undoes the dead workstation's transaction when it drops its connection
        deadline.setRemainingTime(30000);
        while (others() > mine && !deadline.hasExpired()) QThread::msleep(20);
        ASSERT_EQ(others(), mine) << guard;
        EXPECT_EQ(nextYear(), "0|0|0") << guard;
        dm->Cnn.execute("DROP TRIGGER T_TEST_STEP");
    }
    QzMessageLog::instance().clear();
    TKCSDFORM().btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(nextYear(), whole());
}

// The killed workstation of the test above: the dialog run on its database.
TEST(DISABLED_CarryOverChild, RunsTheDialog)
{
    const QString folder = qEnvironmentVariable("VUK_TEST_CARRYOVER_DIR");
    if (folder.isEmpty()) GTEST_SKIP();
    TVukDMDFORM dm(folder + "/");
    ASSERT_TRUE(dm.DataModuleCreate());
    dm.M_Nam = kYear;
    dm.SetPNAM();
    TKCSDFORM().btChapNhanClick();
}

INSTANTIATE_TEST_SUITE_P(ListOrderAndRanked, Entries008, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Ranked" : "ListOrder";
                         });
