// The balance engine and the book procedures on a small year worked out by hand, and on a generated
// year checked against plain sums of the same rows.
#include <gtest/gtest.h>

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <map>

#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "reports/BookFixture.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

#define EXPECT_DEC_EQ(a, b)                                                                            \
    do {                                                                                               \
        const fb::Decimal x_ = (a), y_ = (b);                                                          \
        EXPECT_TRUE(x_ == y_) << x_.toString().toStdString() << " != " << y_.toString().toStdString(); \
    } while (0)

QString m(qint64 amount)
{
    return QString::number(amount) + QStringLiteral(".0000");
}

class BalanceEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.setDatabase(dir.mainDb());
        db.setUser("SYSDBA");
        db.open();
    }

    // PDU1TK for an account and period, as column -> text.
    fb::Row du1tk(const QString& tk, const QDate& d1, const QDate& d2, const fb::Params& filters = {})
    {
        fb::Params p{{"NAM", kBookYear}, {"D1", fb::Value(d1)}, {"D2", fb::Value(d2)}, {"TK", tk}};
        QString so1 = "NULL";
        if (filters.contains("SO1")) {
            p.set("SO1", filters["SO1"]);
            so1 = ":SO1";
        }
        return *db.selectOne("SELECT * FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :TK, " +
                                 so1 + ", NULL, NULL, NULL)",
                             p);
    }

    ProgramDir dir;
    fb::Connection db;
};

TEST_F(BalanceEngine, BookOfCashForTheSecondQuarter)
{
    createBookFixture(db);
    const QDate q1(kBookYear, 4, 1), q2(kBookYear, 6, 30);
    // 111 takes in 1111 and 1112; the transfer between them is both a debit and a credit of 111.
    struct Case {
        const char* tk;
        qint64 du1, ps1no, ps1co, psNo, psCo, du2;
    } cases[] = {
        {"111", 15'500'000, 5'000'000, 1'500'000, 1'000'000, 1'500'000, 15'000'000},
        {"1111", 13'500'000, 5'000'000, 1'500'000, 0, 1'500'000, 12'000'000},
        {"1112", 2'000'000, 0, 0, 1'000'000, 0, 3'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tk);
        const fb::Row r = du1tk(c.tk, q1, q2);
        EXPECT_EQ(r["DANG_DU"].toString(), "N");
        EXPECT_EQ(r["DU_NO1"].toString(), m(c.du1));
        EXPECT_EQ(r["DU_CO1"].toString(), m(0));
        EXPECT_EQ(r["PS_NO1"].toString(), m(c.ps1no));
        EXPECT_EQ(r["PS_CO1"].toString(), m(c.ps1co));
        EXPECT_EQ(r["PS_NO"].toString(), m(c.psNo));
        EXPECT_EQ(r["PS_CO"].toString(), m(c.psCo));
        EXPECT_EQ(r["LK_NO"].toString(), m(c.ps1no + c.psNo));
        EXPECT_EQ(r["LK_CO"].toString(), m(c.ps1co + c.psCo));
        EXPECT_EQ(r["DU_NO2"].toString(), m(c.du2));
    }

    // The entries of the book, in order, with the running balance from the opening one.
    fb::Statement st(db,
                     "SELECT SO_CT, TK, TK_DU, PS_NO, PS_CO, DU_NO2, DU_CO2, LOAI_PS FROM SOCAI2(NULL, 1, 1, "
                     ":NAM, :D1, :D2, NULL, NULL, NULL, NULL, '111', NULL, NULL, NULL, NULL, 1, 1, NULL)");
    st.setParams({{"NAM", kBookYear}, {"D1", fb::Value(q1)}, {"D2", fb::Value(q2)}});
    st.execute();
    QStringList rows;
    while (st.fetch())
        rows << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString(), st.value(4).toString(), st.value(5).toString(),
                            st.value(6).toString(), st.value(7).toString()}
                    .join(' ');
    const QStringList expected{
        "PC02 1111 3311 0.0000 500000.0000 15000000.0000 0.0000 2",
        // the debit entry of a day first (PORDERBY 1)
        "PC03 1112 1111 1000000.0000 0.0000 16000000.0000 0.0000 1",
        "PC03 1111 1112 0.0000 1000000.0000 15000000.0000 0.0000 2",
    };
    EXPECT_EQ(rows, expected);
}

// Every row of an executed statement, its columns joined by `sep`.
QStringList rowsOf(fb::Statement& st, QChar sep)
{
    st.execute();
    QStringList rows;
    while (st.fetch()) {
        QStringList cols;
        for (size_t i = 0; i < st.columns().size(); ++i) cols << st.value(static_cast<int>(i)).toString();
        rows << cols.join(sep);
    }
    return rows;
}

// The entries of a book as "number debit credit balance-debit balance-credit", in book order.
QStringList bookRows(fb::Connection& db, const char* tk, int checkNo, int checkCo, int orderBy,
                     const fb::Value& so1 = {})
{
    fb::Statement st(
        db,
        "SELECT SO_CT, PS_NO, PS_CO, DU_NO2, DU_CO2 FROM SOCAI2(NULL, :NO, :CO, :NAM, NULL, NULL, "
        "NULL, NULL, NULL, NULL, :TK, :SO1, NULL, NULL, NULL, :ORD, 1, NULL)");
    st.setParams({{"NO", checkNo},
                  {"CO", checkCo},
                  {"NAM", kBookYear},
                  {"TK", QString::fromLatin1(tk)},
                  {"SO1", so1},
                  {"ORD", orderBy}});
    return rowsOf(st, ' ');
}

// One side or both, either side first on a day, a detail filter, and the running balance of a debit,
// a credit and a two-sided account as the entries change side.
TEST_F(BalanceEngine, BookTakesTheSidesAskedForAndKeepsTheBalanceOnTheAccountsSide)
{
    createBookFixture(db);
    struct Case {
        const char* tk;
        int checkNo, checkCo, orderBy;
        const char* so1;
        QStringList rows;
    } cases[] = {
        {"1111",
         1,
         1,
         1,
         nullptr,
         {"PT01 5000000.0000 0.0000 15000000.0000 0.0000", "PC01 0.0000 1500000.0000 13500000.0000 0.0000",
          "PC02 0.0000 500000.0000 13000000.0000 0.0000", "PC03 0.0000 1000000.0000 12000000.0000 0.0000",
          "PT02 3000000.0000 0.0000 15000000.0000 0.0000"}},
        // the debits alone, then the credits alone: each from the opening balance
        {"1111",
         1,
         0,
         1,
         nullptr,
         {"PT01 5000000.0000 0.0000 15000000.0000 0.0000", "PT02 3000000.0000 0.0000 18000000.0000 0.0000"}},
        {"1111",
         0,
         1,
         1,
         nullptr,
         {"PC01 0.0000 1500000.0000 8500000.0000 0.0000", "PC02 0.0000 500000.0000 8000000.0000 0.0000",
          "PC03 0.0000 1000000.0000 7000000.0000 0.0000"}},
        // the transfer between 1111 and 1112 is both sides of 111 on one day: credit first
        {"111",
         1,
         1,
         2,
         nullptr,
         {"PT01 5000000.0000 0.0000 17000000.0000 0.0000", "PC01 0.0000 1500000.0000 15500000.0000 0.0000",
          "PC02 0.0000 500000.0000 15000000.0000 0.0000", "PC03 0.0000 1000000.0000 14000000.0000 0.0000",
          "PC03 1000000.0000 0.0000 15000000.0000 0.0000", "PT02 3000000.0000 0.0000 18000000.0000 0.0000"}},
        {"461211",
         1,
         1,
         1,
         nullptr,
         {"PT01 0.0000 5000000.0000 0.0000 17000000.0000", "PT02 0.0000 3000000.0000 0.0000 20000000.0000"}},
        // two-sided: 300.000 owed at 01/01, 200.000 owed to us after paying A, 500.000 owed after B
        {"3311",
         1,
         1,
         1,
         nullptr,
         {"PC02 500000.0000 0.0000 200000.0000 0.0000", "HD01 0.0000 700000.0000 0.0000 500000.0000"}},
        {"3311", 1, 1, 1, "NCC_A", {"PC02 500000.0000 0.0000 0.0000 0.0000"}},
        {"3311", 1, 1, 1, "NCC_B", {"HD01 0.0000 700000.0000 0.0000 500000.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tk) + " " + std::to_string(c.checkNo) + std::to_string(c.checkCo) +
                     (c.so1 ? std::string(" ") + c.so1 : std::string()));
        EXPECT_EQ(bookRows(db, c.tk, c.checkNo, c.checkCo, c.orderBy,
                           c.so1 ? fb::Value(QString::fromLatin1(c.so1)) : fb::Value()),
                  c.rows);
    }
}

// Texts longer than most come whole: the voucher's description, the payer and the line's own text,
// and the description standing for a line without one, entry by entry and on a general-ledger page.
TEST_F(BalanceEngine, BookGivesLongTextsWhole)
{
    createBookYear(db);
    QString longDg, longOb, longNd;
    while (longDg.toUtf8().size() <= 300) longDg += QStringLiteral("Thu tiền mặt của đơn vị cấp dưới; ");
    while (longOb.size() < 100) longOb += QStringLiteral("Nguyễn Thị Ánh ");
    longOb.truncate(100);
    while (longNd.toUtf8().size() <= 300) longNd += QStringLiteral("Chi mua văn phòng phẩm quý một; ");
    longNd.truncate(360);
    addVoucher(
        db, 40, QDate(kBookYear, 3, 4), "PT40", longDg,
        {{"1111", "461211", 10}, {"1111", "5111", 20, {}, {}, longNd}, {"1111", "5111", 30, {}, {}, "Ngắn"}});
    addVoucher(db, 41, QDate(kBookYear, 3, 5), "PT41", "Thu ngắn", {{"1111", "461211", 40}});
    db.execute("UPDATE CTKT_H SET ONG_BA = :OB WHERE STT_REC = 40", {{"OB", longOb}});
    ASSERT_GT(longOb.toUtf8().size(), 120);

    auto texts = [&](int loaiSl, fb::Value loaiDg = fb::Value(2)) {
        fb::Statement st(
            db,
            "SELECT SO_CT, TK, DIEN_GIAI, ONG_BA, NOI_DUNG, PS_NO FROM SOCAI2(NULL, 1, 1, :NAM, NULL, "
            "NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, :SL, :DG)");
        st.setParams({{"NAM", kBookYear}, {"SL", loaiSl}, {"DG", loaiDg}});
        return rowsOf(st, '|');
    };
    // the account comes back with the texts read again
    const QStringList expected{
        "PT40|1111|" + longDg + "|" + longOb + "|" + longDg + "|10.0000",
        "PT40|1111|" + longDg + "|" + longOb + "|" + longNd + "|20.0000",
        "PT40|1111|" + longDg + "|" + longOb + "|Ngắn|30.0000",
        "PT41|1111|Thu ngắn||Thu ngắn|40.0000",
    };
    EXPECT_EQ(texts(1), expected);
    // the general-ledger page keeps lines of different content apart (PLOAI_DG 2)
    EXPECT_EQ(texts(0), expected);
    // otherwise the lines of one counter-account are one entry, under the voucher's description
    EXPECT_EQ(texts(0, fb::Value()), (QStringList{
                                         "PT40|1111|" + longDg + "|" + longOb + "|" + longDg + "|10.0000",
                                         "PT40|1111|" + longDg + "|" + longOb + "|" + longDg + "|50.0000",
                                         "PT41|1111|Thu ngắn||Thu ngắn|40.0000",
                                     }));
}

// A voucher number is a number only when it is digits, blanks around them aside; the day's vouchers
// follow it, then their text.
TEST_F(BalanceEngine, BookNumbersAVoucherOnlyByDigitsAlone)
{
    createBookYear(db);
    const char* numbers[] = {"12", " 9 ", "010", "PT7", "1 2", ""};
    qint64 id = 60;
    for (const char* so : numbers)
        addVoucher(db, ++id, QDate(kBookYear, 3, 6), QString::fromUtf8(so), "Thu", {{"1111", "461211", 10}});
    for (int loaiSl : {1, 0}) {
        SCOPED_TRACE(loaiSl);
        fb::Statement st(db,
                         "SELECT '[' || SO_CT || ']', SO_CTN FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, "
                         "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, :SL, NULL)");
        st.setParams({{"NAM", kBookYear}, {"SL", loaiSl}});
        EXPECT_EQ(rowsOf(st, '|'),
                  (QStringList{"[]|0", "[1 2]|0", "[PT7]|0", "[ 9 ]|9", "[010]|10", "[12]|12"}));
    }
}

TEST_F(BalanceEngine, TwoSidedAccountNetsOnOneSideAndSplitsByObject)
{
    createBookFixture(db);
    const QDate q1(kBookYear, 4, 1), q2(kBookYear, 6, 30);
    // 3311 as a whole: 300.000 owed at 01/04, 500.000 at 30/06.
    const fb::Row r = du1tk("3311", q1, q2);
    EXPECT_EQ(r["DANG_DU"].toString(), "L");
    EXPECT_EQ(r["DU_NO1"].toString(), m(0));
    EXPECT_EQ(r["DU_CO1"].toString(), m(300'000));
    EXPECT_EQ(r["DU_CO2"].toString(), m(500'000));
    // One supplier: the filter takes the codes of the account's own side of each line.
    const fb::Row b = du1tk("3311", q1, q2, {{"SO1", "NCC_B"}});
    EXPECT_EQ(b["DU_NO1"].toString(), m(200'000));
    EXPECT_EQ(b["PS_CO"].toString(), m(700'000));
    EXPECT_EQ(b["DU_CO2"].toString(), m(500'000));

    // By supplier the balances keep their sides: A owed to, B owing at 01/04.
    fb::Statement st(
        db,
        "SELECT MA_SO1, DU_NO1, DU_CO1, DU_NO2, DU_CO2 FROM PCDTKCT(NULL, :NAM, :D1, :D2, NULL, NULL, "
        "NULL, NULL, '3311', NULL, NULL, NULL, NULL) ORDER BY MA_SO1");
    st.setParams({{"NAM", kBookYear}, {"D1", fb::Value(q1)}, {"D2", fb::Value(q2)}});
    st.execute();
    QStringList rows;
    while (st.fetch())
        rows << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString(), st.value(4).toString()}
                    .join(' ');
    EXPECT_EQ(rows, (QStringList{"NCC_A 0.0000 500000.0000 0.0000 0.0000",
                                 "NCC_B 200000.0000 0.0000 0.0000 500000.0000"}));
}

// A book prints its opening before it has added up the period: the balances up to the day before
// the period give the same opening as the period's own balances.
TEST_F(BalanceEngine, OpeningAloneEqualsThePeriodsOpening)
{
    createBookFixture(db);
    struct Case {
        const char* tk;
        QDate d1, d2;
        const char* so1;
    };
    const Case cases[] = {
        {"1111", QDate(kBookYear, 1, 1), QDate(kBookYear, 12, 31), nullptr},
        {"111", QDate(kBookYear, 4, 1), QDate(kBookYear, 6, 30), nullptr},
        {"3311", QDate(kBookYear, 4, 1), QDate(kBookYear, 6, 30), nullptr},
        {"3311", QDate(kBookYear, 4, 1), QDate(kBookYear, 6, 30), "NCC_B"},
        {"3311", QDate(kBookYear, 5, 15), QDate(kBookYear, 12, 31), "NCC_A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tk) + " " + c.d1.toString("dd/MM").toStdString());
        const fb::Params f = c.so1 ? fb::Params{{"SO1", QString::fromLatin1(c.so1)}} : fb::Params{};
        const fb::Row whole = du1tk(c.tk, c.d1, c.d2, f);
        const fb::Row opening = du1tk(c.tk, c.d1, c.d1.addDays(-1), f);
        for (const char* col : {"DU_NO1", "DU_CO1", "DU_NO1_L", "DU_CO1_L", "DU_NO1_NT", "DU_CO1_NT"})
            EXPECT_EQ(opening[col].toString(), whole[col].toString()) << col;
    }
}

TEST_F(BalanceEngine, AllAccountsAndOffBalanceAndTheLinesOfEveryAccount)
{
    createBookFixture(db);
    const QDate y1(kBookYear, 1, 1), y2(kBookYear, 12, 31);
    QMap<QString, QString> closing;
    fb::Statement st(
        db,
        "SELECT TK, SUM(DU_NO2 - DU_CO2), SUM(PS_NO), SUM(PS_CO) FROM PCDTKCT(NULL, :NAM, :D1, :D2, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) GROUP BY TK");
    st.setParams({{"NAM", kBookYear}, {"D1", fb::Value(y1)}, {"D2", fb::Value(y2)}});
    st.execute();
    while (st.fetch()) closing[st.value(0).toString()] = st.value(1).toString();
    EXPECT_EQ(closing["1111"], m(15'000'000));
    EXPECT_EQ(closing["1112"], m(3'000'000));
    EXPECT_EQ(closing["461211"], m(-20'000'000));
    EXPECT_EQ(closing["661211"], m(2'500'000));
    EXPECT_EQ(closing["3311"], m(-500'000));
    // A single-sided off-balance line is a debit of its account and nothing else.
    EXPECT_EQ(closing["N00811"], m(5'000'000));

    // SOCAIX: one entry per line and side; off-balance lines have no counter-account.
    const auto n = db.selectOne(
        "SELECT COUNT(*) AS N, SUM(PS_NO) AS SNO, SUM(PS_CO) AS SCO, SUM(IIF(TK_DU IS NULL, 1, 0)) AS DON "
        "FROM SOCAIX(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, NULL)",
        {{"NAM", kBookYear}, {"D1", fb::Value(y1)}, {"D2", fb::Value(y2)}});
    EXPECT_EQ(n->value(0).toInt64(), 13);
    EXPECT_EQ(n->value(1).toString(), m(16'700'000));
    EXPECT_EQ(n->value(2).toString(), m(11'700'000));
    EXPECT_EQ(n->value(3).toInt64(), 1);
}

TEST_F(BalanceEngine, GeneralLedgerPageAddsAVouchersLinesByCounterAccount)
{
    createBookYear(db);
    addVoucher(db, 20, QDate(kBookYear, 3, 1), "PC10", "Chi tiền",
               {{"661211", "1111", 100, {}, {}, "Giấy"},
                {"661211", "1111", 200, {}, {}, "Mực in"},
                {"3311", "1111", 50, "NCC_A"}});
    auto book = [&](int loaiSl, const fb::Value& loaiDg) {
        fb::Statement st(
            db,
            "SELECT TK_DU, PS_CO, NOI_DUNG FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, "
            "NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, :SL, :DG)");
        st.setParams({{"NAM", kBookYear}, {"SL", loaiSl}, {"DG", loaiDg}});
        st.execute();
        QStringList out;
        while (st.fetch())
            out << st.value(0).toString() + " " + st.value(1).toString() + " " + st.value(2).toString();
        return out;
    };
    // In the order of the voucher's lines.
    EXPECT_EQ(book(0, {}), (QStringList{"661211 300.0000 Chi tiền", "3311 50.0000 Chi tiền"}));
    EXPECT_EQ(book(0, fb::Value(2)),
              (QStringList{"661211 100.0000 Giấy", "661211 200.0000 Mực in", "3311 50.0000 Chi tiền"}));
    EXPECT_EQ(book(1, {}).size(), 3);
}

TEST_F(BalanceEngine, BookNamesTheUnitAgainAfterALineWithoutOne)
{
    createBookYear(db);
    addVoucher(db, 30, QDate(kBookYear, 3, 2), "PT30", "Thu tiền",
               {{"1111", "461211", 10}, {"1111", "461211", 20}, {"1111", "461211", 30}});
    db.execute("UPDATE CTKT_D SET NHOM_DV = '13', MA_DV = 'NCC_A' WHERE STT_REC0 IN (3001, 3003)");
    const QString name =
        db.selectOne("SELECT TEN_HIEU FROM DM WHERE NAM = :NAM AND STT_NH = '13' AND MA_HIEU = 'NCC_A'",
                     {{"NAM", kBookYear}})
            ->value(0)
            .toString();
    ASSERT_FALSE(name.isEmpty());
    fb::Statement st(db,
                     "SELECT MA_DV, TEN_DV FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "'1111', NULL, NULL, NULL, NULL, 1, 1, NULL) WHERE STT_REC = 30");
    st.setParam("NAM", kBookYear);
    st.execute();
    QStringList out;
    while (st.fetch()) out << st.value(0).toString() + "|" + st.value(1).toString();
    EXPECT_EQ(out, (QStringList{"NCC_A|" + name, "|", "NCC_A|" + name}));
}

TEST_F(BalanceEngine, UnknownGroupingIsRefused)
{
    createBookYear(db);
    EXPECT_THROW(
        db.selectOne("SELECT * FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, 'TK,MA_XYZ')",
                     {{"NAM", kBookYear}}),
        fb::Error);
}

// The shared line selection: one row per line and side asked for, the detail codes and their filter
// on the row's own side, the posting date bounds, and every account when none is named.
TEST_F(BalanceEngine, JournalSelectionGivesEachSideOfALine)
{
    createBookFixture(db);
    const QDate y1(kBookYear, 1, 1), y2(kBookYear, 12, 31);
    struct Case {
        const char* name;
        fb::Value tk;
        int side;
        QDate d1, d2;
        fb::Value so1;
        QStringList rows;  // STT_REC0 LOAI_PS TK TK_DU MA_SO1 NGAY_HT, by line and side
    } cases[] = {
        {"both sides of 111, the transfer twice",
         "111",
         3,
         y1,
         y2,
         {},
         {"1001 1 1111 461211 - 2024-01-15", "1101 2 1111 661211 - 2024-02-10",
          "1201 2 1111 3311 - 2024-04-05", "1301 1 1112 1111 - 2024-04-20", "1301 2 1111 1112 - 2024-04-20",
          "1601 1 1111 461211 - 2024-07-01"}},
        {"debits of 111 in the second quarter",
         "111",
         1,
         QDate(kBookYear, 4, 1),
         QDate(kBookYear, 6, 30),
         {},
         {"1301 1 1112 1111 - 2024-04-20"}},
        {"3311 of supplier B: the code of the credit side only",
         "3311",
         3,
         y1,
         y2,
         "NCC_B",
         {"1401 2 3311 661211 NCC_B 2024-05-03"}},
        {"every credit from May: a single-sided line has none",
         {},
         2,
         QDate(kBookYear, 5, 1),
         {},
         {},
         {"1401 2 3311 661211 NCC_B 2024-05-03", "1601 2 461211 1111 - 2024-07-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fb::Statement st(
            db,
            "SELECT STT_REC0, LOAI_PS, TK, TK_DU, COALESCE(MA_SO1, '-'), NGAY_HT FROM "
            "PJOURNAL(:NAM, :D1, :D2, :TK, :SIDE, NULL, NULL, NULL, NULL, NULL, NULL, :SO1, NULL, "
            "NULL) ORDER BY 1, 2");
        st.setParams({{"NAM", kBookYear},
                      {"D1", c.d1.isValid() ? fb::Value(c.d1) : fb::Value()},
                      {"D2", c.d2.isValid() ? fb::Value(c.d2) : fb::Value()},
                      {"TK", c.tk},
                      {"SIDE", c.side},
                      {"SO1", c.so1}});
        st.execute();
        QStringList rows;
        while (st.fetch())
            rows << QStringList{st.value(0).toString(), st.value(1).toString(),
                                st.value(2).toString(), st.value(3).toString(),
                                st.value(4).toString(), st.value(5).toDate().toString(Qt::ISODate)}
                        .join(' ');
        EXPECT_EQ(rows, c.rows);
    }
}

// Every filter of the engine, alone and two together, over lines on the first and last day of the
// period, the day before it (in the opening) and the day after it (nowhere). Line j (0..9) is
// "Nợ 1111 / Có 461211" of 2^j on each of those days and an opening of 2^j; every code of line 0
// is the first of its dimension, line j differs from it in dimension j alone. A row's lines add up to
// s: its opening is 2s (the 01/01 row and the day before), its turnover 2s, its closing 4s.
TEST_F(BalanceEngine, EachFilterTakesItsOwnCodesOverThePeriodsDays)
{
    createBookYear(db);
    db.execute(
        "UPDATE OR INSERT INTO DMTTE (NAM, MA_HIEU, TEN_HIEU) VALUES (:NAM, 'USD', 'USD') "
        "MATCHING (NAM, MA_HIEU)",
        {{"NAM", kBookYear}});
    db.execute(
        "UPDATE OR INSERT INTO DMTTE (NAM, MA_HIEU, TEN_HIEU) VALUES (:NAM, 'EUR', 'EUR') "
        "MATCHING (NAM, MA_HIEU)",
        {{"NAM", kBookYear}});
    // the dimensions in the order of the lines that differ in them, with their two codes
    struct Dim {
        const char *name, *first, *second;
    };
    const Dim dims[] = {{"CLK", "A", "B"},  {"DV", "A", "B"},  {"DV2", "A", "B"},
                        {"CTMT", "A", "B"}, {"NV", "A", "B"},  {"SO1", "A", "B"},
                        {"SO2", "A", "B"},  {"SO3", "A", "B"}, {"TTE", "USD", "EUR"}};
    auto code = [&](int line, int d) {
        return QString::fromLatin1(line == d + 1 ? dims[d].second : dims[d].first);
    };
    const QDate days[] = {QDate(kBookYear, 3, 31), QDate(kBookYear, 4, 1), QDate(kBookYear, 6, 30),
                          QDate(kBookYear, 7, 1)};
    db.startTransaction();
    qint64 id = 100;
    for (int j = 0; j < 10; ++j) {
        const qint64 amount = qint64(1) << j;
        db.execute(
            "INSERT INTO CDTK (ID, NAM, THANG, TK, MA_CLK, MA_DV, MA_DV2, MA_CTMT, MA_NV, MA_SO1, MA_SO2, "
            "MA_SO3, MA_TTE, DU_NO1) VALUES (:ID, :NAM, :THANG, '1111', :C0, :C1, :C2, :C3, :C4, :C5, :C6, "
            ":C7, :C8, :T)",
            {{"ID", fb::Value(static_cast<long long>(++id))},
             {"NAM", kBookYear},
             {"C0", code(j, 0)},
             {"C1", code(j, 1)},
             {"C2", code(j, 2)},
             {"C3", code(j, 3)},
             {"C4", code(j, 4)},
             {"C5", code(j, 5)},
             {"C6", code(j, 6)},
             {"C7", code(j, 7)},
             {"C8", code(j, 8)},
             {"T", fb::Value(static_cast<long long>(amount))},
             // the sub-unit is no part of an opening's key: its row is the one without a month
             {"THANG", j == 3 ? fb::Value() : fb::Value(1)}});
        for (const QDate& d : days) {
            addVoucher(db, ++id, d, QString::number(id), "Thu", {{"1111", "461211", amount}});
            db.execute("UPDATE CTKT_H SET MA_DV2 = :C2 WHERE STT_REC = :ID",
                       {{"ID", fb::Value(static_cast<long long>(id))}, {"C2", code(j, 2)}});
            db.execute(
                "UPDATE CTKT_D SET MA_CLK = :C0, MA_DV = :C1, MA_CTMT = :C3, MA_NV = :C4, MA_NO1 = :C5, "
                "MA_NO2 = :C6, MA_NO3 = :C7, MA_TTE = :C8 WHERE STT_REC = :ID",
                {{"ID", fb::Value(static_cast<long long>(id))},
                 {"C0", code(j, 0)},
                 {"C1", code(j, 1)},
                 {"C3", code(j, 3)},
                 {"C4", code(j, 4)},
                 {"C5", code(j, 5)},
                 {"C6", code(j, 6)},
                 {"C7", code(j, 7)},
                 {"C8", code(j, 8)}});
        }
    }
    db.commit();

    struct Case {
        std::map<QString, QString> filters;
        qint64 du1, ps, du2;  // 0 0 0: no row
    } cases[] = {
        {{}, 2046, 2046, 4092},
        // the first code: every line but the one that differs there
        {{{"CLK", "A"}}, 2042, 2042, 4084},
        {{{"DV", "A"}}, 2038, 2038, 4076},
        {{{"DV2", "A"}}, 2030, 2030, 4060},
        {{{"CTMT", "A"}}, 2014, 2014, 4028},
        {{{"NV", "A"}}, 1982, 1982, 3964},
        {{{"SO1", "A"}}, 1918, 1918, 3836},
        {{{"SO2", "A"}}, 1790, 1790, 3580},
        {{{"SO3", "A"}}, 1534, 1534, 3068},
        {{{"TTE", "USD"}}, 1022, 1022, 2044},
        // the second code: that line alone
        {{{"CLK", "B"}}, 4, 4, 8},
        {{{"DV", "B"}}, 8, 8, 16},
        {{{"DV2", "B"}}, 16, 16, 32},
        {{{"CTMT", "B"}}, 32, 32, 64},
        {{{"NV", "B"}}, 64, 64, 128},
        {{{"SO1", "B"}}, 128, 128, 256},
        {{{"SO2", "B"}}, 256, 256, 512},
        {{{"SO3", "B"}}, 512, 512, 1024},
        {{{"TTE", "EUR"}}, 1024, 1024, 2048},
        // two together
        {{{"CLK", "A"}, {"TTE", "USD"}}, 1018, 1018, 2036},
        {{{"CLK", "A"}, {"DV", "B"}}, 8, 8, 16},
        {{{"DV", "A"}, {"DV2", "B"}}, 16, 16, 32},
        {{{"DV2", "A"}, {"CTMT", "B"}}, 32, 32, 64},
        {{{"CTMT", "A"}, {"NV", "B"}}, 64, 64, 128},
        {{{"NV", "A"}, {"SO1", "B"}}, 128, 128, 256},
        {{{"SO1", "A"}, {"SO2", "B"}}, 256, 256, 512},
        {{{"SO2", "A"}, {"SO3", "B"}}, 512, 512, 1024},
        {{{"SO3", "A"}, {"TTE", "EUR"}}, 1024, 1024, 2048},
        {{{"TTE", "USD"}, {"CLK", "B"}}, 4, 4, 8},
        {{{"CLK", "B"}, {"DV", "B"}}, 0, 0, 0},
    };
    const char* kParams[] = {"DV2", "CLK", "CTMT", "DV", "NV", "SO1", "SO2", "SO3", "TTE"};
    for (const Case& c : cases) {
        QStringList trace;
        for (const auto& [k, v] : c.filters) trace << k + "=" + v;
        SCOPED_TRACE(trace.join(' ').toStdString());
        fb::Params p{{"NAM", kBookYear}, {"D1", fb::Value(days[1])}, {"D2", fb::Value(days[2])}};
        for (const char* k : kParams) p.set(k, c.filters.count(k) ? fb::Value(c.filters.at(k)) : fb::Value());
        // one account asked for, and every account at once
        for (const char* tk : {"'1111'", "NULL"}) {
            SCOPED_TRACE(tk);
            const auto r = db.selectOne(
                QStringLiteral(
                    "SELECT CAST(SUM(DU_NO1 - DU_CO1) AS BIGINT) AS DU1, CAST(SUM(PS_NO) AS BIGINT) AS PSN, "
                    "CAST(SUM(PS_CO) AS BIGINT) AS PSC, CAST(SUM(DU_NO2 - DU_CO2) AS BIGINT) AS DU2, "
                    "COUNT(*) AS N "
                    "FROM PSODUTK(:NAM, :D1, :D2, %1, :DV2, :CLK, :CTMT, :DV, :NV, :SO1, :SO2, "
                    ":SO3, :TTE, IIF(%1 IS NULL, 'TK', NULL)) WHERE TK = '1111'")
                    .arg(QLatin1String(tk)),
                p);
            EXPECT_EQ(r->value(4).toInt64(), c.du2 ? 1 : 0);
            EXPECT_EQ(r->value(0).toInt64(), c.du1);
            EXPECT_EQ(r->value(1).toInt64(), c.ps);
            EXPECT_EQ(r->value(2).toInt64(), 0);
            EXPECT_EQ(r->value(3).toInt64(), c.du2);
        }
    }

    // The procedures built on the engine pass each filter on: one of theirs each.
    struct Built {
        const char* name;
        const char* sql;
        const char *filter, *value;
        qint64 expected;
    } built[] = {
        {"PDU1TK",
         "SELECT CAST(PS_NO AS BIGINT) FROM PDU1TK(:DV2, :NAM, :D1, :D2, :CLK, :CTMT, :DV, :NV, "
         "'1111', :SO1, :SO2, :SO3, :TTE)",
         "TTE", "EUR", 1024},
        {"PCDTKCT",
         "SELECT CAST(SUM(DU_NO2) AS BIGINT) FROM PCDTKCT(:DV2, :NAM, :D1, :D2, :CLK, :CTMT, :DV, "
         ":NV, '1111', :SO1, :SO2, :SO3, :TTE)",
         "SO3", "B", 1024},
        {"PSODUTKCAY",
         "SELECT CAST(DU_NO1 AS BIGINT) FROM PSODUTKCAY(:DV2, :NAM, :D1, :D2, :CLK, :CTMT, :DV, "
         ":NV, NULL) WHERE TK = '1111'",
         "DV2", "B", 16},
        {"PF024H2",
         "SELECT CAST(SUM(TIEN) AS BIGINT) FROM PF024H2(:NAM, :D1, :D2, :DV2, :CLK, :CTMT, :DV, "
         ":NV, '1111', NULL, :SO1, :SO2)",
         "CTMT", "B", 32},
        {"PBCNGUON",
         "SELECT CAST(PS_CO AS BIGINT) FROM PBCNGUON(:DV2, :NAM, :D1, :D2, :CLK, :CTMT, :DV, :NV, "
         ":SO1, :SO2) WHERE TK = '461211'",
         "CLK", "B", 4},
        {"PBQUY2",
         "SELECT RCOUNT FROM PBQUY2(:DV2, :NAM, :D1, :D2, :CLK, :CTMT, :DV, :NV, '461211', :SO1, :SO2, :SO3)",
         "NV", "B", 96},
    };
    for (const Built& b : built) {
        SCOPED_TRACE(b.name);
        fb::Params p{{"NAM", kBookYear}, {"D1", fb::Value(days[1])}, {"D2", fb::Value(days[2])}};
        for (const char* k : kParams)
            if (QString::fromLatin1(b.sql).contains(QRegularExpression(QStringLiteral(":%1\\b").arg(k))))
                p.set(k, QLatin1String(k) == QLatin1String(b.filter) ? fb::Value(QString::fromLatin1(b.value))
                                                                     : fb::Value());
        db.startTransaction();
        auto r = db.selectOne(QString::fromLatin1(b.sql), p);
        // the funds statement leaves its figures in its work table
        if (QLatin1String(b.name) == QLatin1String("PBQUY2"))
            r = db.selectOne("SELECT CAST(SUM(DU_CO2) AS BIGINT) FROM TMPBCQUY");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(0).toInt64(), b.expected);
        db.rollback();
    }
}

// A generated year over a handful of accounts: every account's figures equal plain sums of the
// same rows, debits equal credits, and closing = opening + debit - credit on the account's side.
TEST_F(BalanceEngine, GeneratedYearAgreesWithPlainSums)
{
    createBookYear(db);
    const QStringList accounts{"1111", "1112", "1121", "3311", "3318", "461211", "661211", "5111", "2111"};
    QRandomGenerator rng(20240501);
    db.startTransaction();
    for (int i = 0; i < accounts.size(); ++i)
        if (accounts[i] != "3311")
            addOpening(db, 100 + i, accounts[i], (i % 2) ? 0 : 1000 * (i + 1), (i % 2) ? 700 * i : 0);
    for (int v = 0; v < 600; ++v) {
        std::vector<Line> lines;
        for (int k = 0; k < 5; ++k) {
            const QString no = accounts[rng.bounded(accounts.size())];
            QString co = accounts[rng.bounded(accounts.size())];
            if (co == no) co = "1111" == no ? "461211" : "1111";
            const qint64 tien = qint64(rng.bounded(1, 1'000'000)) - (rng.bounded(20) == 0 ? 2'000'000 : 0);
            lines.push_back({no, co, tien, no == "3311" ? (rng.bounded(2) ? "NCC_A" : "NCC_B") : QString(),
                             co == "3311" ? (rng.bounded(2) ? "NCC_A" : "NCC_B") : QString()});
        }
        const QDate d = QDate(kBookYear, 1, 1).addDays(rng.bounded(366));
        addVoucher(db, 1000 + v, d, QString::number(v + 1), "Sinh ngẫu nhiên", lines);
    }
    db.commit();

    const QDate d1(kBookYear, 3, 15), d2(kBookYear, 9, 30);
    const fb::Params period{{"NAM", kBookYear}, {"D1", fb::Value(d1)}, {"D2", fb::Value(d2)}};
    const auto totals = db.selectOne(
        "SELECT SUM(PS_NO) AS A, SUM(PS_CO) AS B, SUM(LK_NO) AS C, SUM(LK_CO) AS D FROM PCDTKCT(NULL, :NAM, "
        ":D1, :D2, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL)",
        period);
    EXPECT_DEC_EQ(totals->value(0).toDecimal(), totals->value(1).toDecimal());
    EXPECT_DEC_EQ(totals->value(2).toDecimal(), totals->value(3).toDecimal());

    for (const QString& tk : accounts) {
        SCOPED_TRACE(tk.toStdString());
        const fb::Params p{{"NAM", kBookYear}, {"D1", fb::Value(d1)}, {"D2", fb::Value(d2)}, {"TK", tk}};
        const auto plain = db.selectOne(
            "SELECT (SELECT COALESCE(SUM(DU_NO1 - DU_CO1), 0) FROM CDTK WHERE NAM = :NAM AND TK = :TK) AS O, "
            "(SELECT COALESCE(SUM(D.TIEN), 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
            " WHERE D.NAM = :NAM AND D.TK_NO = :TK AND H.NGAY_HT < :D1) AS N1, "
            "(SELECT COALESCE(SUM(D.TIEN), 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
            " WHERE D.NAM = :NAM AND D.TK_CO = :TK AND H.NGAY_HT < :D1) AS C1, "
            "(SELECT COALESCE(SUM(D.TIEN), 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
            " WHERE D.NAM = :NAM AND D.TK_NO = :TK AND H.NGAY_HT BETWEEN :D1 AND :D2) AS N, "
            "(SELECT COALESCE(SUM(D.TIEN), 0) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
            " WHERE D.NAM = :NAM AND D.TK_CO = :TK AND H.NGAY_HT BETWEEN :D1 AND :D2) AS C FROM RDB$DATABASE",
            p);
        const fb::Row r = du1tk(tk, d1, d2);
        const fb::Decimal open =
            plain->value(0).toDecimal() + plain->value(1).toDecimal() - plain->value(2).toDecimal();
        EXPECT_DEC_EQ(r["DU_NO1"].toDecimal() - r["DU_CO1"].toDecimal(), open);
        EXPECT_DEC_EQ(r["PS_NO"].toDecimal(), plain->value(3).toDecimal());
        EXPECT_DEC_EQ(r["PS_CO"].toDecimal(), plain->value(4).toDecimal());
        const fb::Decimal close = open + r["PS_NO"].toDecimal() - r["PS_CO"].toDecimal();
        EXPECT_DEC_EQ(r["DU_NO2"].toDecimal() - r["DU_CO2"].toDecimal(), close);
        const QString side = r["DANG_DU"].toString();
        if (side == "N") EXPECT_DEC_EQ(r["DU_CO2"].toDecimal(), fb::Decimal());
        if (side == "C") EXPECT_DEC_EQ(r["DU_NO2"].toDecimal(), fb::Decimal());

        // The book's entries add up to the same turnover, and its last running balance is the closing one.
        const auto book = db.selectOne(
            "SELECT SUM(PS_NO) AS SNO, SUM(PS_CO) AS SCO, COUNT(*) AS N FROM SOCAI2(NULL, 1, 1, :NAM, :D1, "
            ":D2, NULL, NULL, NULL, "
            "NULL, :TK, NULL, NULL, NULL, NULL, 1, 1, NULL)",
            p);
        EXPECT_DEC_EQ(book->value(0).toDecimal(), r["PS_NO"].toDecimal());
        EXPECT_DEC_EQ(book->value(1).toDecimal(), r["PS_CO"].toDecimal());
    }
}

}  // namespace

// Materials bought for cash: the ten units are the store's (152 keeps quantities), not the cash's.
TEST_F(BalanceEngine, QuantityCountsOnlyOnTheAccountThatKeepsIt)
{
    createBookYear(db);
    addVoucher(db, 20, QDate(kBookYear, 3, 2), "PC10", "Mua vật liệu", {{"152", "1111", 1'000'000}});
    db.execute("UPDATE CTKT_D SET SL = 10 WHERE STT_REC = 20");
    const QDate y1(kBookYear, 1, 1), y2(kBookYear, 12, 31);
    EXPECT_EQ(du1tk("152", y1, y2)["DU_NO2_L"].toString(), "10.0000");
    const fb::Row cash = du1tk("1111", y1, y2);
    EXPECT_EQ(cash["PS_CO_L"].toString(), "0.0000");
    EXPECT_EQ(cash["DU_NO2_L"].toString(), "0.0000");
    EXPECT_EQ(cash["DU_CO2_L"].toString(), "0.0000");

    // every account at once, and the cash book's entry
    const auto all = db.selectOne(
        "SELECT SUM(IIF(TK = '152', DU_NO2_L - DU_CO2_L, 0)) AS STORE, "
        "SUM(IIF(TK = '1111', ABS(DU_NO2_L) + ABS(DU_CO2_L) + PS_CO_L, 0)) AS CASH "
        "FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, 'TK')",
        {{"NAM", kBookYear}});
    EXPECT_EQ(all->value(0).toString(), "10.0000");
    EXPECT_EQ(all->value(1).toString(), "0.0000");
    const auto book = db.selectOne(
        "SELECT PS_CO, PS_CO_L, DU_CO2_L FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, "
        "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, NULL)",
        {{"NAM", kBookYear}});
    EXPECT_EQ(book->value(0).toString(), "1000000.0000");
    EXPECT_EQ(book->value(1).toString(), "0.0000");
    EXPECT_EQ(book->value(2).toString(), "0.0000");
    const auto store = db.selectOne(
        "SELECT PS_NO, PS_NO_L, PS_CO_L, DU_NO2_L, DU_CO2_L FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, "
        "NULL, NULL, NULL, '152', NULL, NULL, NULL, NULL, 1, 1, NULL)",
        {{"NAM", kBookYear}});
    EXPECT_EQ(store->value(0).toString(), "1000000.0000");
    EXPECT_EQ(store->value(1).toString(), "10.0000");
    EXPECT_EQ(store->value(2).toString(), "0.0000");
    EXPECT_EQ(store->value(3).toString(), "10.0000");
    EXPECT_EQ(store->value(4).toString(), "0.0000");
}

// Amounts keep the four decimals a line is stored with: the book's entries, its running balance and
// the engine's figures add the stored amounts, not ones rounded to two places (1.23 + 2.00 would
// give 3.23, the exact sum rounds to 3.24).
TEST_F(BalanceEngine, FourDecimalAmountsStayExact)
{
    createBookYear(db);
    addVoucher(db, 30, QDate(kBookYear, 3, 1), "PT10", "Thu lẻ", {{"1111", "461211", 0}});
    addVoucher(db, 31, QDate(kBookYear, 3, 2), "PT11", "Thu lẻ", {{"1111", "5111", 0}});
    db.execute("UPDATE CTKT_D SET TIEN = IIF(STT_REC = 30, 1.2345, 2.0005) WHERE STT_REC IN (30, 31)");
    const QDate y1(kBookYear, 1, 1), y2(kBookYear, 12, 31);

    fb::Statement st(
        db,
        "SELECT SO_CT, PS_NO, DU_NO2 FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, "
        "NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, NULL)");
    st.setParams({{"NAM", kBookYear}});
    st.execute();
    QStringList rows;
    while (st.fetch())
        rows << st.value(0).toString() + " " + st.value(1).toString() + " " + st.value(2).toString();
    EXPECT_EQ(rows, (QStringList{"PT10 1.2345 1.2345", "PT11 2.0005 3.2350"}));

    const fb::Row one = du1tk("1111", QDate(kBookYear, 3, 2), y2);
    EXPECT_EQ(one["DU_NO1"].toString(), "1.2345");
    EXPECT_EQ(one["PS_NO"].toString(), "2.0005");
    EXPECT_EQ(one["LK_NO"].toString(), "3.2350");
    EXPECT_EQ(one["DU_NO2"].toString(), "3.2350");

    // The trial balance's figures: every account at once.
    fb::Statement all(
        db,
        "SELECT TK, PS_NO, PS_CO, DU_NO2, DU_CO2 FROM PSODUTK(:NAM, :D1, :D2, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'TK') ORDER BY TK");
    all.setParams({{"NAM", kBookYear}, {"D1", fb::Value(y1)}, {"D2", fb::Value(y2)}});
    all.execute();
    QStringList figures;
    while (all.fetch())
        figures << QStringList{all.value(0).toString(), all.value(1).toString(), all.value(2).toString(),
                               all.value(3).toString(), all.value(4).toString()}
                       .join(' ');
    EXPECT_EQ(figures, (QStringList{"1111 3.2350 0.0000 3.2350 0.0000", "461211 0.0000 1.2345 0.0000 1.2345",
                                    "5111 0.0000 2.0005 0.0000 2.0005"}));

    // The detail book's balances through its work table.
    db.startTransaction();
    db.selectOne(
        "SELECT COUNT(*) FROM PDUCT(4, 1, 4, '03', NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', "
        "NULL, NULL, NULL, NULL)",
        {{"NAM", kBookYear}});
    const auto work = db.selectOne("SELECT SUM(PS_NO) AS PS, SUM(DU_NO2) AS DU FROM TMPDUCT");
    EXPECT_EQ(work->value(0).toString(), "3.2350");
    EXPECT_EQ(work->value(1).toString(), "3.2350");
    db.rollback();
}
