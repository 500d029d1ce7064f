// The journal-line and account-tree procedures of the posting-voucher registers, on the half year of
// CtgsFixture.h worked out by hand, and tied to the balance engine.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "reports/statements/CtgsFixture.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

// Runs the stored procedures straight from SQL and compares what they return with amounts worked
// out by hand. SetUp opens a database and fills it with the shared half year, and a test that
// needs an odd case first adds vouchers of its own. Amounts are compared as decimals through the
// two dec overloads, where NULL counts as zero. The account tree is held against constants and
// then against PDU1TK, the journal lines are checked by count, distinct record and sum under many
// filters, and the voucher numbers are compared row by row with SOCT2N.
fb::Decimal dec(const fb::Value& v)
{
    return v.isNull() ? fb::Decimal() : v.toDecimal();
}

// Takes the expected amounts through fb::Value as well, so both sides of a comparison are decimals
// made the same way. A plain int such as dec(100) lands here, because widening to qint64 outranks
// a conversion through fb::Value.
fb::Decimal dec(qint64 v)
{
    return fb::Value(static_cast<long long>(v)).toDecimal();
}

class CtgsProcedures : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so the vouchers one test adds are not in the
    // connection object of the next. The connection must be open before the fixture data can be
    // written.
    void SetUp() override
    {
        db.setDatabase(dir.mainDb());
        db.setUser("SYSDBA");
        db.open();
        ctgs::createCtgsFixture(db);
    }

    // Reads the whole result into a vector before the statement goes out of scope, so callers may
    // keep the rows and index them freely. A query without rows gives an empty vector, so a caller
    // that uses r[0] relies on an aggregate or checks the size first.
    std::vector<fb::Row> rows(const QString& sql, const fb::Params& p = {})
    {
        fb::Statement st(db, sql);
        st.setParams(p);
        st.execute();
        std::vector<fb::Row> out;
        while (st.fetch()) out.push_back(st.row());
        return out;
    }

    // PSODUTKCAY of a period, keyed by account.
    QMap<QString, fb::Row> tree(const QDate& d1, const QDate& d2, const fb::Value& tknb = {})
    {
        // The optional tknb goes in as NB: NULL, the default, and 1 both bring the off-balance
        // N008, while 0 leaves it out. Rows are keyed by TK, so a second row of the same account
        // would replace the first.
        QMap<QString, fb::Row> out;
        for (const fb::Row& r :
             rows("SELECT * FROM PSODUTKCAY(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :NB)",
                  {{"NAM", kBookYear}, {"D1", fb::Value(d1)}, {"D2", fb::Value(d2)}, {"NB", tknb}}))
            out.insert(r["TK"].toString(), r);
        return out;
    }

    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its database. Keep dir declared first.
    ProgramDir dir;
    fb::Connection db;
    const QDate q2a{kBookYear, 4, 1}, q2b{kBookYear, 6, 30};
};

// The order is that of the amounts in Case and in the want array below, which are matched by
// position. Reordering one without the others compares the wrong columns.
const char* const kFigures[] = {"DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "LK_NO", "LK_CO", "DU_NO2", "DU_CO2"};

// The rows can be checked by hand. For 1111, 26,200,000 + 600,000 - 130,000 gives 26,670,000. For
// 3311 the supplier owed moves from 500,000 by + 700,000 - 80,000 to 1,120,000, while the other
// side stays at 2,300,000, so the two are not netted.
TEST_F(CtgsProcedures, AccountTreeOfTheSecondQuarter)
{
    const QMap<QString, fb::Row> t = tree(q2a, q2b);
    struct Case {
        const char* tk;
        qint64 duNo1, duCo1, psNo, psCo, lkNo, lkCo, duNo2, duCo2;
    } cases[] = {
        // 1111: the 31/03 voucher posted 01/04 belongs to the second quarter.
        {"1111", 26'200'000, 0, 600'000, 130'000, 10'600'000, 3'930'000, 26'670'000, 0},
        {"111", 31'200'000, 0, 3'000'000, 130'000, 13'000'000, 3'930'000, 34'070'000, 0},
        // Two suppliers, one owed and one owing: both balances, side by side.
        {"3311", 2'300'000, 500'000, 80'000, 700'000, 2'580'000, 700'000, 2'300'000, 1'120'000},
        {"331", 2'300'000, 500'000, 80'000, 700'000, 2'580'000, 700'000, 2'300'000, 1'120'000},
        {"461", 0, 35'000'000, 0, 3'000'000, 0, 13'000'000, 0, 38'000'000},
        {"661211", 1'000'000, 0, 1'400'000, 0, 2'400'000, 0, 2'400'000, 0},
        {"312", 300'000, 0, 0, 0, 300'000, 0, 300'000, 0},
        // An overdrawn debit account keeps its side, as the engine does.
        {"1121", 0, 0, 0, 650'000, 0, 650'000, -650'000, 0},
        {"N008", 50'000'000, 0, 0, 0, 50'000'000, 0, 50'000'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tk);
        // Stops the test here if the account is missing, since a lookup in a const QMap would
        // quietly give an empty row and eight misleading mismatches.
        ASSERT_TRUE(t.contains(c.tk));
        const fb::Row& r = t[c.tk];
        const qint64 want[] = {c.duNo1, c.duCo1, c.psNo, c.psCo, c.lkNo, c.lkCo, c.duNo2, c.duCo2};
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(dec(r[kFigures[i]]) == dec(want[i])) << kFigures[i];
    }
    EXPECT_EQ(t["111"]["TEN_TK"].toString(), QStringLiteral("Tiền mặt"));
    // One currency under 111: its foreign figures; none under 1111.
    EXPECT_TRUE(dec(t["111"]["PS_NO_NT"]) == dec(100));
    EXPECT_TRUE(dec(t["1111"]["PS_NO_NT"]) == dec(0));
    // Accounts without figures are left out.
    EXPECT_FALSE(t.contains("5111"));
    EXPECT_FALSE(t.contains("211"));

    // Unticked: on-balance accounts only.
    const QMap<QString, fb::Row> onBalance = tree(q2a, q2b, fb::Value(0));
    EXPECT_FALSE(onBalance.contains("N008"));
    EXPECT_FALSE(onBalance.contains("N00811"));
    EXPECT_TRUE(onBalance.contains("111"));
    EXPECT_TRUE(tree(q2a, q2b, fb::Value(1)).contains("N008"));
}

TEST_F(CtgsProcedures, AccountTreeIsTheEngineWhereNoAccountIsTwoSided)
{
    // A second currency under 111: the foreign figures of 111 no longer add up.
    db.execute(
        "INSERT INTO DMTTE (NAM, MA_HIEU, TEN_HIEU) SELECT :NAM, 'EUR', 'Euro' FROM RDB$DATABASE "
        "WHERE NOT EXISTS (SELECT 1 FROM DMTTE WHERE NAM = :NAM AND MA_HIEU = 'EUR')",
        {{"NAM", kBookYear}});
    // Puts 10 EUR beside the 100 USD already on 1112. A sum over two currencies has no meaning, so
    // the foreign turnover must be NULL on 1112 and on its parent 111. The checks use isNull
    // directly, because dec would turn NULL into zero and hide the difference.
    ctgs::addCt(db, 50, "PT", "PT050", QDate(kBookYear, 5, 2), QDate(kBookYear, 5, 2), {}, "Thu ngoại tệ",
                {{"1112", "461211", 300'000, {}, {}, 10, "EUR"}});
    const QMap<QString, fb::Row> t = tree(q2a, q2b);
    EXPECT_TRUE(t["111"]["PS_NO_NT"].isNull());
    EXPECT_TRUE(t["1112"]["PS_NO_NT"].isNull());
    int compared = 0;
    for (auto it = t.begin(); it != t.end(); ++it) {
        const QString tk = it.key();
        // Counts the account and those below it, by prefix, whose TK_DU_NCL is neither N nor C.
        // One such account is enough to skip the whole branch: these can show both balances side
        // by side, as 331 does. A NULL there is not counted, since NOT IN is then not true.
        const auto twoSided = db.selectOne(
            "SELECT COUNT(*) AS N FROM DMTK WHERE NAM = :NAM AND MA_HIEU STARTING WITH :TK AND TK_DU_NCL NOT "
            "IN ('N', 'C')",
            {{"NAM", kBookYear}, {"TK", tk}});
        if ((*twoSided)["N"].toInt64() > 0) continue;
        SCOPED_TRACE(tk.toStdString());
        // Asks the engine for the same account and quarter, so the eight figures of both must
        // agree without any constants in between.
        const fb::Row e = *db.selectOne(
            "SELECT * FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :TK, NULL, NULL, NULL, NULL)",
            {{"NAM", kBookYear}, {"D1", fb::Value(q2a)}, {"D2", fb::Value(q2b)}, {"TK", tk}});
        for (const char* f : kFigures) EXPECT_TRUE(dec(it.value()[f]) == dec(e[f])) << f;
        ++compared;
    }
    // Guards against a run in which nearly all accounts were skipped and the loop proved nothing.
    EXPECT_GT(compared, 10);
}

TEST_F(CtgsProcedures, JournalLinesByFilter)
{
    // 461 on both sides of one line: listed once when both sides are asked for.
    ctgs::addCt(db, 60, "CTK", "CTK02", QDate(kBookYear, 5, 10), QDate(kBookYear, 5, 10), {},
                "Điều chỉnh nguồn", {{"46111", "461211", 300'000}});
    // A null pointer or an empty date means no filter on that field. The expected figures support
    // each other: 1111 has 2 debit and 6 credit lines, 8 together, and 10,600,000 + 3,930,000 =
    // 14,530,000. The number ranges 1 to 3 and from 5 hold 11 + 3 = 14 lines and 18,450,000 +
    // 50,130,000 = 68,580,000, which is the whole half year.
    struct Case {
        const char* name;
        int no, co;
        QDate d1, d2;
        const char *tk, *so1, *ctgs, *ct1, *ct2, *tte;
        int count;
        qint64 sum;
    } cases[] = {
        {"every line of the half year",
         1,
         1,
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         14,
         68'580'000},
        {"1111 debits", 1, 0, {}, {}, "1111", nullptr, nullptr, nullptr, nullptr, nullptr, 2, 10'600'000},
        {"1111 credits", 0, 1, {}, {}, "1111", nullptr, nullptr, nullptr, nullptr, nullptr, 6, 3'930'000},
        {"1111 both sides", 1, 1, {}, {}, "1111", nullptr, nullptr, nullptr, nullptr, nullptr, 8, 14'530'000},
        {"1111 debits of Q1, by posting date",
         1,
         0,
         {kBookYear, 1, 1},
         {kBookYear, 3, 31},
         "1111",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         1,
         10'000'000},
        {"prefix 111 both sides",
         1,
         1,
         {},
         {},
         "111",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         9,
         16'930'000},
        {"posting voucher 01", 1, 1, {}, {}, nullptr, nullptr, "01", nullptr, nullptr, nullptr, 4, 3'800'000},
        {"posting voucher 01 on 1111",
         1,
         1,
         {},
         {},
         "1111",
         nullptr,
         "01",
         nullptr,
         nullptr,
         nullptr,
         4,
         3'800'000},
        {"supplier A debits", 1, 0, {}, {}, "3311", "NCC_A", nullptr, nullptr, nullptr, nullptr, 2, 580'000},
        {"supplier A credits", 0, 1, {}, {}, "3311", "NCC_A", nullptr, nullptr, nullptr, nullptr, 1, 700'000},
        {"461 credits", 0, 1, {}, {}, "461", nullptr, nullptr, nullptr, nullptr, nullptr, 4, 13'300'000},
        {"461 debits", 1, 0, {}, {}, "461", nullptr, nullptr, nullptr, nullptr, nullptr, 1, 300'000},
        {"461 both sides, the line once",
         1,
         1,
         {},
         {},
         "461",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         4,
         13'300'000},
        // Numbers compare as numbers across types: PC001..PC003 takes PT001..3, PT002, 001, CTK01, CTK02.
        {"numbers 1 to 3",
         1,
         1,
         {},
         {},
         nullptr,
         nullptr,
         nullptr,
         "PC001",
         "PC003",
         nullptr,
         11,
         18'450'000},
        {"numbers from 5", 1, 1, {}, {}, nullptr, nullptr, nullptr, "5", nullptr, nullptr, 3, 50'130'000},
        {"dollars", 1, 1, {}, {}, nullptr, nullptr, nullptr, nullptr, nullptr, "USD", 1, 2'400'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = [](const char* s) { return s ? fb::Value(QString::fromUtf8(s)) : fb::Value(); };
        const auto r = rows(
            "SELECT COUNT(*) AS N, SUM(TIEN) AS T, COUNT(DISTINCT STT_REC0) AS K FROM PCHUNGTU(NULL, "
            ":NO, :CO, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :TK, :S1, NULL, NULL, :TTE, :GS, :C1, :C2)",
            {{"NO", c.no},
             {"CO", c.co},
             {"NAM", kBookYear},
             {"D1", c.d1.isValid() ? fb::Value(c.d1) : fb::Value()},
             {"D2", c.d2.isValid() ? fb::Value(c.d2) : fb::Value()},
             {"TK", v(c.tk)},
             {"S1", v(c.so1)},
             {"TTE", v(c.tte)},
             {"GS", v(c.ctgs)},
             {"C1", v(c.ct1)},
             {"C2", v(c.ct2)}});
        EXPECT_EQ(r[0]["N"].toInt64(), c.count);
        // Distinct records must equal the row count, so a line that matches on both sides is not
        // listed twice. For 461 that means 4 credit lines and 1 debit line give 4 rows, not 5.
        EXPECT_EQ(r[0]["K"].toInt64(), c.count);
        EXPECT_TRUE(dec(r[0]["T"]) == dec(c.sum)) << r[0]["T"].toString().toStdString();
    }
    // The columns a listing prints, computed numbers included.
    const auto r = rows(
        "SELECT * FROM PCHUNGTU(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1112', NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL)",
        {{"NAM", kBookYear}});
    // The filter 1112 meets a single line, the dollar receipt, so row 0 can be checked column by
    // column. PT002 is numbered 2 and its posting voucher 4.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["SO_CT"].toString(), "PT002");
    EXPECT_EQ(r[0]["SO_CTN"].toInt64(), 2);
    EXPECT_EQ(r[0]["SO_CTGSN"].toInt64(), 4);
    EXPECT_EQ(r[0]["MA_TTE"].toString(), "USD");
    EXPECT_TRUE(dec(r[0]["TIEN_NT"]) == dec(100));
    EXPECT_EQ(r[0]["NGAY_HT"].toDate(), QDate(kBookYear, 4, 20));
    EXPECT_EQ(r[0].size(), 77);
}

}  // namespace

TEST_F(CtgsProcedures, VoucherNumbersReadAsSoct2nReadsThem)
{
    // Voucher numbers of many shapes, which the listing must number as SOCT2N does; two
    // lines each, so the number kept from the previous line is tried too.
    const char* numbers[] = {"12A3",       "x0009y", "ABC",   "1234567890", "A123456789",
                             "ABCDEFGHI9", " 7 8",   "Đ05/2", "0"};
    // Starts high to keep clear of the other record ids; the nine numbers take 901 to 909.
    qint64 id = 900;
    for (const char* so : numbers)
        ctgs::addCt(db, ++id, "CTK", QString::fromUtf8(so), QDate(kBookYear, 6, 1), QDate(kBookYear, 6, 1),
                    {}, "Số lạ", {{"46111", "461211", 1'000}, {"661211", "461211", 2'000}});
    for (const char* proc : {"PCHUNGTU", "PCHUNGTU_LOC"}) {
        SCOPED_TRACE(proc);
        // The procedure name cannot be a parameter and is put into the text. One arg call fills
        // both places of %2, so the period is the single day of 1 June. The cross join calls
        // SOCT2N for each listed row, which puts the wanted number beside the computed one.
        const auto r =
            rows(QStringLiteral("SELECT P.SO_CT, P.SO_CTN, N.SO_CTN AS WANT FROM %1(NULL, 1, 1, :NAM, "
                                "'%2-06-01', '%2-06-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL) P CROSS JOIN SOCT2N(P.SO_CT) N")
                     .arg(QLatin1String(proc))
                     .arg(kBookYear),
                 {{"NAM", kBookYear}});
        // Nine numbers with two lines each make 18 rows. The equality also requires that nothing
        // else is dated 1 June, and it stops an empty listing from passing.
        ASSERT_EQ(r.size(), 2 * std::size(numbers));
        for (const fb::Row& l : r)
            EXPECT_EQ(l["SO_CTN"].toInt64(), l["WANT"].toInt64()) << l["SO_CT"].toString().toStdString();
    }
}
