// The period lock and the monthly closing runs, on small journals with hand-computed answers.
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "VoucherFixture.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DateBox.h"
#include "vouchers/KCform.h"
#include "vouchers/KHOACTFORM.h"

using namespace vuk::test;

namespace {

// A decimal's text without trailing zeros ("900000.00" -> "900000").
QString plain(QString s)
{
    // Without a decimal point the zeros are part of the number: "900000" must come back unchanged.
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        // Drops the point left behind when all decimals were zeros: "900000.00" becomes "900000."
        // and then "900000".
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

// Shared ground of the closing tests: templates() and journal() write the input, run() drives the
// dialog, and lines() and balance() read back what was booked. Balances are debit minus credit, so
// a credit balance is negative.
class Closing : public VoucherTest {
protected:
    QDate d(int month, int day) const { return QDate(year, month, day); }
    QString dmy(const QDate& date) const { return date.toString(QStringLiteral("dd/MM/yyyy")); }

    // Operating results: 531 and 631 into 4212; funds: 4212 shared 30/30/40 into 4311/4312/4314.
    void templates()
    {
        // TC_KC decides the side of the entry. With 'C' the closed account is debited and the
        // target credited, giving 531|4212; with 'N' it is the reverse, giving 4212|631.
        sql("INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) VALUES "
            "(:Y, 'KC531', 'Kết chuyển thu SXKD', '1', '531', '4212', 'C', 100)",
            {{"Y", year}});
        sql("INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) VALUES "
            "(:Y, 'KC631', 'Kết chuyển chi SXKD', '2', '631', '4212', 'N', 100)",
            {{"Y", year}});
        // The ratios add up to 100, so the last template takes the remainder. The numbers 9, 10
        // and 11 also pin the order: sorted as text, Q1 would come last and the odd unit would
        // land on 4311 instead of 4314.
        const char* funds[][4] = {
            {"Q1", "9", "4311", "30"}, {"Q2", "10", "4312", "30"}, {"Q3", "11", "4314", "40"}};
        for (const auto& q : funds)
            sql("INSERT INTO DMKC2 (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) VALUES "
                "(:Y, :M, 'Trích quỹ', :S, '4212', :T, 'C', :R)",
                {{"Y", year},
                 {"M", q[0]},
                 {"S", q[1]},
                 {"T", q[2]},
                 {"R", fb::Value(fb::Decimal::fromString(QString::fromLatin1(q[3])))}});
    }
    // Revenue 10 000 001 and spending 7 000 000 of December.
    void journal()
    {
        // The odd 1 is deliberate input: it makes a result of 3000001, of which 30 percent is
        // 900000.3, so rounding and remainder both show.
        addVoucher("PT", "1", d(12, 5), {"1111;531;10000001"});
        // Two spending lines on one account, which the closing run is expected to join into a
        // single entry of 7000000.
        addVoucher("PC", "1", d(12, 10), {"631;1111;4000000", "631;1111;3000000"});
    }
    // Every line of the journal as "type|date|debit|credit|amount|marker", sorted.
    QStringList lines()
    {
        ds::Query q(dm->Cnn);
        // The query has no ORDER BY; the order comes from sorting the finished texts below.
        q.setSql(
            "SELECT H.MA_CT, H.NGAY_HT, D.TK_NO, D.TK_CO, D.TIEN, H.RECOLD, D.MA_CLK FROM CTKT_D D "
            "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.NAM = :Y");
        q.setParam("Y", fb::Value(year));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << QStringList{q.field(0).asString(),
                               dmy(q.field(1).asDate()),
                               q.field(2).asString(),
                               q.field(3).asString(),
                               plain(q.field(4).asDecimal().toString()),
                               q.field(5).asString(),
                               q.field(6).asString()}
                       .join('|');
        // Sorted as text, so a list to compare with has to be sorted the same way.
        out.sort();
        return out;
    }
    // The balance is taken at 31 December whatever month was closed, so entries of other months
    // count in it.
    QString balance(const QString& tk)
    {
        return plain(
            value("SELECT DU_NO2 - DU_CO2 FROM PDU1TK(NULL, :Y, NULL, :D, NULL, NULL, NULL, NULL, :T, NULL, "
                  "NULL, NULL, NULL)",
                  {{"Y", year}, {"D", fb::Value(d(12, 31))}, {"T", tk}}));
    }
    // The closing dialog's run of one kind for month 12; true when it said "Đã thực hiện xong".
    bool run(int kind, int month = 12)
    {
        // The dialog is never shown: its fields are set and the handler of its OK button is called
        // directly. Kinds 1 and 3 book the operating results and the funds; kinds 4 and 2, run
        // after them, take those entries out again.
        TKCform f;
        f.lLoai_Kc = kind;
        f.spThang1->setValue(month);
        // Cleared first so that the log holds this run's messages only; callers read them after a
        // failed run.
        QzMessageLog::instance().clear();
        const bool ok = f.btChapNhanClick();
        // The return value and the message must agree: success shows exactly this one message, and
        // a refused run must not show it.
        EXPECT_EQ(ok, messages() == QStringList{"Đã thực hiện xong"}) << messages().join("\n").toStdString();
        return ok;
    }
};

// Walks one lock through its life: refused input, a locked range, the date that results, and a
// partial unlock. Two vouchers lie inside March and the third, of 5 April, must stay free
// throughout.
TEST_F(Closing, TheLockCoversOnlyItsRangeAndBoundsLaterPostings)
{
    addVoucher("PC", "1", d(3, 10), {"3311;1111;10;NCC1"});
    addVoucher("PC", "2", d(3, 20), {"3311;1111;10;NCC1"});
    addVoucher("PC", "3", d(4, 5), {"3311;1111;10;NCC1"});
    auto locked = [&] {
        // LIST joins the rows as they reach it, so the sorting is done in the inner query. With
        // nothing locked the result is NULL, read here as an empty text.
        return value(
            "SELECT LIST(SO_CT, ',') FROM (SELECT SO_CT FROM CTKT_H WHERE KHOACT = 1 "
            "ORDER BY SO_CT)");
    };
    // Returns the server's refusal as text, or an empty text when posting on that date is allowed.
    // Only database errors are caught; anything else fails the test.
    auto check = [&](const QDate& when) -> QString {
        try {
            sql("EXECUTE PROCEDURE PCHECKKHOA(:Y, :D)", {{"Y", year}, {"D", fb::Value(when)}});
            return "";
        } catch (const fb::Error& e) {
            return QString::fromUtf8(e.what());
        }
    };
    EXPECT_EQ(value("SELECT NGAY_KHOA FROM PNGAYKHOA(:Y)", {{"Y", year}}), "");

    TKHOACTFORM f;
    f.KhoaCt = 1;
    show(&f);
    EXPECT_EQ(QApplication::focusWidget(), f.txtNgay1);  // opens in its first box
    // OK at once: the boxes were never left
    QzMessageLog::instance().clear();
    f.btChapNhan->click();
    EXPECT_EQ(messages(), QStringList{"Chưa vào từ ngày"});
    EXPECT_EQ(QApplication::focusWidget(), f.txtNgay1);
    // The day before the first valid one, so the lower limit of the year is tested at its edge.
    f.txtNgay1->setText(dmy(QDate(year - 1, 12, 31)));
    QzMessageLog::instance().clear();
    f.btChapNhan->click();
    // One message only, although the second box is still empty: checking stops at the first box
    // that fails.
    EXPECT_EQ(messages(), QStringList{QString("Ngày không hợp lệ\r ngày phải trong năm %1").arg(year)});
    EXPECT_EQ(locked(), "");
    f.txtNgay1->setText(dmy(d(3, 1)));
    f.txtNgay2->setText(dmy(d(3, 31)));
    QzMessageLog::instance().clear();
    f.btChapNhan->click();
    EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(locked(), "1,2");
    // The lock date is that of the latest locked voucher, 20 March, and not the end of the range,
    // 31 March.
    EXPECT_EQ(value("SELECT NGAY_KHOA FROM PNGAYKHOA(:Y)", {{"Y", year}}), d(3, 20).toString(Qt::ISODate));
    // Looks for the sentence inside the error, since a database error's text can carry more than
    // the message raised.
    EXPECT_TRUE(check(d(3, 20)).contains(QString("Đã khóa sổ đến ngày %1").arg(dmy(d(3, 20)))));
    // The 21st lies within the range that was locked, yet posting is allowed, because the limit is
    // the lock date.
    EXPECT_EQ(check(d(3, 21)), "");

    // unlocking a part of the range
    sql("EXECUTE PROCEDURE PKHOACT(:Y, :A, :B, 0)", {{"Y", year},
                                                     {"A", fb::Value(QDateTime(d(3, 15), QTime(0, 0)))},
                                                     {"B", fb::Value(QDateTime(d(3, 31), QTime(23, 0)))}});
    // The voucher of 10 March lies before the unlocked part and keeps its lock.
    EXPECT_EQ(locked(), "1");
    // The lock date has fallen back to 10 March, so the 20th is open again.
    EXPECT_EQ(check(d(3, 20)), "");
}

// The lock date is kept per posting date beside the vouchers; every way a voucher's lock, date or
// existence changes must leave it equal to what the vouchers themselves say.
TEST_F(Closing, TheLockDateFollowsEveryChangeOfTheVouchers)
{
    addVoucher("PC", "1", d(3, 10), {"3311;1111;10;NCC1"});
    // This voucher shares 20 March with the next one, so that unlocking one of the two can be told
    // from unlocking the date.
    const qint64 b = addVoucher("PC", "2", d(3, 20), {"3311;1111;10;NCC1"});
    addVoucher("PC", "3", d(3, 20), {"3311;1111;10;NCC1"});
    const qint64 c = addVoucher("PC", "4", d(6, 5), {"3311;1111;10;NCC1"});
    // Locks (state 1) or unlocks (state 0) through the stored procedure. The other changes below
    // write to the voucher table directly, so the lock date has to follow those without the
    // procedure's help.
    auto range = [&](const QDate& from, const QDate& to, int state) {
        sql("EXECUTE PROCEDURE PKHOACT(:Y, :A, :B, :K)", {{"Y", year},
                                                          {"A", fb::Value(QDateTime(from, QTime(0, 0)))},
                                                          {"B", fb::Value(QDateTime(to, QTime(12, 0)))},
                                                          {"K", state}});
    };
    auto key = [](qint64 k) { return fb::Value(static_cast<long long>(k)); };
    // The steps build on one another: each expected date assumes the changes made before it, so a
    // step cannot be moved or dropped alone. The lambdas run in the loop below, not while the
    // table is being built.
    const struct {
        const char* step;
        std::function<void()> change;
        QString expected;  // the lock date, ISO; empty when nothing is locked
    } steps[] = {
        {"lock March", [&] { range(d(3, 1), d(3, 31), 1); }, d(3, 20).toString(Qt::ISODate)},
        {"unlock one of two on the latest date",
         [&] {
             // The other voucher of 20 March is still locked, so the date must not move.
             sql("UPDATE CTKT_H SET KHOACT = 0 WHERE STT_REC = :K", {{"K", key(b)}});
         },
         d(3, 20).toString(Qt::ISODate)},
        {"unlock from the 15th", [&] { range(d(3, 15), d(3, 31), 0); }, d(3, 10).toString(Qt::ISODate)},
        {"lock one voucher by hand",
         [&] {
             // Locks the June voucher outside any range, which carries the lock date from 10 March
             // forward to 5 June.
             sql("UPDATE CTKT_H SET KHOACT = 1 WHERE STT_REC = :K", {{"K", key(c)}});
         },
         d(6, 5).toString(Qt::ISODate)},
        {"move a locked voucher earlier",
         [&] {
             // The voucher stays locked while its date changes, so the old date has to be given up
             // and the new one taken on.
             sql("UPDATE CTKT_H SET NGAY_HT = :D WHERE STT_REC = :K",
                 {{"D", fb::Value(d(5, 1))}, {"K", key(c)}});
         },
         d(5, 1).toString(Qt::ISODate)},
        {"delete it",
         [&] {
             // With this voucher gone, the latest locked one is again that of 10 March.
             sql("DELETE FROM CTKT_H WHERE STT_REC = :K", {{"K", key(c)}});
         },
         d(3, 10).toString(Qt::ISODate)},
        {"insert a locked voucher",
         [&] {
             // The voucher arrives already locked, so the insert alone must move the date to 30
             // April.
             sql("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, KHOACT) "
                 "VALUES (NEXT VALUE FOR G_ID, :Y, 'PC', '5', :D, :D, 1)",
                 {{"Y", year}, {"D", fb::Value(d(4, 30))}});
         },
         d(4, 30).toString(Qt::ISODate)},
        {"lock a range already partly locked", [&] { range(d(1, 1), d(3, 31), 1); },
         d(4, 30).toString(Qt::ISODate)},
        {"lock by hand on a date a range locked",
         [&] {
             // Adds a locked voucher to a date that the range before has locked, mixing both ways
             // of locking on 20 March.
             sql("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, KHOACT) "
                 "VALUES (NEXT VALUE FOR G_ID, :Y, 'PC', '6', :D, :D, 1)",
                 {{"Y", year}, {"D", fb::Value(d(3, 20))}});
             // Unlocks the only locked voucher of 30 April, which lets 20 March show as the latest
             // date.
             sql("UPDATE CTKT_H SET KHOACT = 0 WHERE NGAY_HT = :D AND NAM = :Y",
                 {{"Y", year}, {"D", fb::Value(d(4, 30))}});
         },
         d(3, 20).toString(Qt::ISODate)},
        {"unlock the year", [&] { range(d(1, 1), d(12, 31), 0); }, ""},
        {"lock again and delete the year's vouchers",
         [&] {
             // Locking first matters: the deletion then has lock dates to clear away, and none may
             // remain.
             range(d(1, 1), d(12, 31), 1);
             sql("EXECUTE PROCEDURE PDELALLNAM(:Y)", {{"Y", year}});
         },
         ""},
    };
    // Two checks follow each step: the lock date itself, then the number of mismatches between
    // vouchers and kept dates. The full join finds a locked date without a row as well as a row
    // without locked vouchers. A row whose count is NULL passes if its date has a locked voucher,
    // because the comparison then falls back to the vouchers' own count.
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(value("SELECT NGAY_KHOA FROM PNGAYKHOA(:Y)", {{"Y", year}}), s.expected) << s.step;
        // a row for exactly the dates holding a locked voucher, its count (when counted) theirs
        EXPECT_EQ(
            value("SELECT COUNT(*) FROM (SELECT NGAY_HT, COUNT(*) AS N FROM CTKT_H WHERE NAM = :Y AND KHOACT "
                  "= 1 "
                  "GROUP BY NGAY_HT) V FULL JOIN (SELECT NGAY_HT, SO FROM CTKT_KHOA WHERE NAM_KHOA = :Y) K "
                  "ON K.NGAY_HT = V.NGAY_HT WHERE K.NGAY_HT IS NULL OR COALESCE(K.SO, V.N, -1) IS DISTINCT "
                  "FROM V.N",
                  {{"Y", year}}),
            "0")
            << s.step;
    }
}

// By hand: 10000001 - 7000000 leaves 3000001 in credit on 4212. Two shares of 30 percent are
// 900000.3, booked as 900000 each, and the last takes the remaining 1200001, where 40 percent
// alone would give 1200000.
TEST_F(Closing, OperatingResultsAndFundsCloseAsComputedByHand)
{
    templates();
    journal();
    const QStringList before = lines();
    // The operating results have to run before the funds, since they create the balance on 4212
    // that the funds share out.
    ASSERT_TRUE(run(1));
    EXPECT_EQ(balance("531"), "0");
    EXPECT_EQ(balance("631"), "0");
    EXPECT_EQ(balance("4212"), "-3000001");
    ASSERT_TRUE(run(3));
    EXPECT_EQ(balance("4212"), "0");
    EXPECT_EQ(balance("4311"), "-900000");
    EXPECT_EQ(balance("4312"), "-900000");
    EXPECT_EQ(balance("4314"), "-1200001");
    const QString clk = "422070071";
    const QString last = dmy(d(12, 31));
    QStringList expected = before;
    // The sixth field tells the two runs apart, PBTKC for operating results and PBTKC2 for funds.
    expected << "KCP|" + last + "|531|4212|10000001|PBTKC|" + clk
             << "KCP|" + last + "|4212|631|7000000|PBTKC|" + clk
             << "KCQ|" + last + "|4212|4311|900000|PBTKC2|" + clk
             << "KCQ|" + last + "|4212|4312|900000|PBTKC2|" + clk
             << "KCQ|" + last + "|4212|4314|1200001|PBTKC2|" + clk;
    expected.sort();
    EXPECT_EQ(lines(), expected);
    // one voucher per template, numbered, described by the template
    EXPECT_EQ(value("SELECT LIST(SO_CT || ':' || DIEN_GIAI, ';') FROM (SELECT SO_CT, DIEN_GIAI FROM CTKT_H "
                    "WHERE MA_CT = 'KCP' ORDER BY SO_CT)"),
              "1:Kết chuyển thu SXKD;2:Kết chuyển chi SXKD");
    // Checks NGAY_CT, the second date of a voucher, because lines() reads only NGAY_HT.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'KCQ' AND NGAY_CT = :D",
                    {{"D", fb::Value(d(12, 31))}}),
              3);

    // a second run replaces its own entries
    ASSERT_TRUE(run(1));
    // The first run was repeated while the fund entries still stood on 4212. An unchanged list
    // shows that neither run doubled its entries or was misled by those of the other.
    ASSERT_TRUE(run(3));
    EXPECT_EQ(lines(), expected);
    // another month has nothing to close into it
    ASSERT_TRUE(run(1, 11));
    EXPECT_EQ(lines(), expected);

    // Undoes the two closings, and the journal must then equal the copy taken before the first
    // run.
    ASSERT_TRUE(run(4));
    ASSERT_TRUE(run(2));
    EXPECT_EQ(lines(), before);
}

// A balance with four decimals (an amount of a price times a quantity) closes to zero: the share that
// completes 100 takes what is left to the last decimal.
TEST_F(Closing, FourDecimalsCloseToZero)
{
    templates();
    // The amounts are chosen to leave decimals on 4212: 10000001.2345 - 3000000.0005 =
    // 7000001.2340.
    addVoucher("PT", "1", d(12, 5), {"1111;531;10000001.2345"});
    addVoucher("PC", "1", d(12, 10), {"631;1111;3000000.0005"});
    ASSERT_TRUE(run(1));
    EXPECT_EQ(balance("531"), "0");
    EXPECT_EQ(balance("631"), "0");
    EXPECT_EQ(balance("4212"), "-7000001.234");
    ASSERT_TRUE(run(3));
    EXPECT_EQ(balance("4212"), "0");
    // 30 percent of 7000001.234 is 2100000.3702, booked in whole units. The last share is
    // 7000001.234 - 2 x 2100000 = 2800001.234, and so carries the decimals.
    EXPECT_EQ(balance("4311"), "-2100000");
    EXPECT_EQ(balance("4312"), "-2100000");
    EXPECT_EQ(balance("4314"), "-2800001.234");
}

// An account kept by activity code must be closed code by code, with debits and credits of the
// same code netted first.
TEST_F(Closing, DetailsAndUnitsAreClosedPerCombination)
{
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:Y, '06', 'HD1', 'Dịch "
        "vụ', "
        "'DV', 'C')",
        {{"Y", year}});
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:Y, '06', 'HD2', 'Sản "
        "xuất', "
        "'SX', 'C')",
        {{"Y", year}});
    sql("INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) VALUES "
        "(:Y, 'KC531', 'Kết chuyển thu', '1', '531', '4212', 'C', 100)",
        {{"Y", year}});
    // The fourth field is the code of the debit account and the fifth that of the credit account.
    // HD1 therefore has 300 in credit, and HD2 has 200 - 50 = 150.
    addVoucher("PT", "1", d(6, 5), {"1111;531;300;;HD1", "1111;531;200;;HD2", "531;1111;50;HD2"});
    ASSERT_TRUE(run(1, 6));
    // The codes are read from the debit side because a 'C' template debits the account it closes.
    // These amounts skip plain(), so they keep their four decimals.
    EXPECT_EQ(value("SELECT LIST(MA_NO1 || '=' || TIEN, ';') FROM (SELECT D.MA_NO1, D.TIEN FROM CTKT_D D "
                    "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.MA_CT = 'KCP' ORDER BY D.MA_NO1)"),
              "HD1=300.0000;HD2=150.0000");
    // DISTINCT folds the lines into one value, which proves that they agree. The credit side has
    // no code, as 4212 is not kept by activity here.
    EXPECT_EQ(value("SELECT LIST(DISTINCT NHOM_NO1 || '/' || NHOM_CLK || '/' || COALESCE(MA_CO1, '-'), ';') "
                    "FROM CTKT_D D "
                    "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.MA_CT = 'KCP'"),
              "06/01/-");
}

// Several closed accounts with many lines are read in one pass over the year; the entries follow
// the same rules, and an account that received entries earlier in the run is closed with them.
TEST_F(Closing, BusyAccountsReadTogetherCloseToZero)
{
    for (const char* m : {"HD1", "HD2"})
        sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '06', :M, :M, 'C')",
            {{"Y", year}, {"M", m}});
    // K1 and K2 split 531 by 60 and 40. K5 must come last: it closes 4212, which has no entries of
    // its own and is filled by K1, K3 and K4 earlier in the same run.
    const char* kc[][6] = {{"K1", "1", "531", "4212", "C", "60"},
                           {"K2", "2", "531", "4218", "C", "40"},
                           {"K3", "3", "631", "4212", "N", "100"},
                           {"K4", "4", "5111", "4212", "C", "100"},
                           {"K5", "5", "4212", "4211", "C", "100"}};
    for (const auto& t : kc)
        sql("INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) "
            "VALUES (:Y, :M, :M, :S, :A, :B, :T, :R)",
            {{"Y", year},
             {"M", t[0]},
             {"S", t[1]},
             {"A", t[2]},
             {"B", t[3]},
             {"T", t[4]},
             {"R", fb::Value(fb::Decimal::fromString(QString::fromLatin1(t[5])))}});
    // 2 100 vouchers of three lines: revenue with its activity code, other revenue, spending
    sql(R"(EXECUTE BLOCK (Y INTEGER = :Y) AS
        DECLARE I INTEGER = 0; DECLARE H BIGINT; DECLARE D DATE; DECLARE HD VARCHAR(20);
        BEGIN
          WHILE (I < 2100) DO BEGIN
            H = NEXT VALUE FOR G_ID;
            D = DATEADD(DAY, MOD(I, 365), CAST(Y || '-01-01' AS DATE));
            HD = IIF(MOD(I, 3) = 0, 'HD1', 'HD2');
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT) VALUES (:H, :Y, 'PT', :I, :D, :D);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_CO1, MA_CO1, TIEN)
              VALUES (:Y, :H, NEXT VALUE FOR G_ID, '1111', '531', '06', :HD, 1000 + 5 * :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
              VALUES (:Y, :H, NEXT VALUE FOR G_ID, '1121', '5111', 700 + :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, TIEN)
              VALUES (:Y, :H, NEXT VALUE FOR G_ID, '631', '06', :HD, '1111', 900 + :I);
            I = I + 1;
          END
        END)",
        {{"Y", year}});
    // Sums one account on one side of the journal. The column name is put into the text because
    // SQL takes parameters for values only.
    auto total = [&](const char* side, const char* tk) {
        return value(QStringLiteral("SELECT CAST(SUM(TIEN) AS BIGINT) FROM CTKT_D WHERE NAM = :Y AND %1 = :T")
                         .arg(QLatin1String(side)),
                     {{"Y", year}, {"T", tk}})
            .toLongLong();
    };
    // The block's formulas give 13119750 for 531, 3673950 for 5111 and 4093950 for 631.
    const qint64 revenue = total("TK_CO", "531"), other = total("TK_CO", "5111"),
                 spent = total("TK_NO", "631");
    ASSERT_TRUE(run(1));
    for (const char* tk : {"531", "631", "5111", "4212"}) EXPECT_EQ(balance(tk), "0") << tk;
    // 40 percent of 13119750 is 5247900 exactly, so the integer division loses nothing.
    EXPECT_EQ(balance("4218"), QString::number(-(revenue * 4 / 10)));
    // What passed through 4212: 7871850 + 3673950 - 4093950 = 7451850, in credit.
    EXPECT_EQ(balance("4211"), QString::number(-(revenue * 6 / 10 + other - spent)));
    // 531 and 631 per activity code, the others in one line each
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.RECOLD = 'PBTKC'"),
        2 + 2 + 2 + 1 + 1);
}

TEST_F(Closing, ALockedMonthOrAFailureMidwayLeavesTheJournalAsItWas)
{
    templates();
    journal();
    ASSERT_TRUE(run(1));
    // Taken after the first closing, so the comparisons below also show that its entries survive
    // the failed runs.
    const QStringList closed = lines();

    // a call failing at its third line: nothing of the run stays
    sql("CREATE EXCEPTION E_TEST_KC 'hỏng giữa chừng'");
    // Fails on the last of the three fund entries, when the first two are already inserted, so
    // only a rollback of the whole run can restore the journal.
    sql("CREATE TRIGGER TEST_KC FOR CTKT_D BEFORE INSERT AS BEGIN IF (NEW.TK_CO = '4314') THEN "
        "EXCEPTION E_TEST_KC; END");
    EXPECT_FALSE(run(3));
    // The server's error must reach the user, and only once.
    EXPECT_EQ(messages().filter("hỏng giữa chừng").size(), 1) << messages().join("\n").toStdString();
    EXPECT_EQ(lines(), closed);
    // Removed so that the refusals below can come from the lock alone.
    sql("DROP TRIGGER TEST_KC");

    // The closing vouchers made above are dated 31 December, which is why the lock date reaches
    // that day; the journal's own vouchers end on the 10th.
    sql("EXECUTE PROCEDURE PKHOACT(:Y, :A, :B, 1)", {{"Y", year},
                                                     {"A", fb::Value(QDateTime(d(12, 1), QTime(0, 0)))},
                                                     {"B", fb::Value(QDateTime(d(12, 31), QTime(0, 0)))}});
    const QString refused = QString("Đã khóa sổ đến ngày %1").arg(dmy(d(12, 31)));
    // Kinds 2 and 4 are included because removing entries changes a locked month just as booking
    // them does.
    for (int kind : {1, 2, 3, 4}) {
        EXPECT_FALSE(run(kind)) << kind;
        EXPECT_EQ(messages().filter(refused).size(), 1) << kind << messages().join("\n").toStdString();
        EXPECT_EQ(lines(), closed) << kind;
    }
}

TEST_F(Closing, TwoWorkstationsClosingOneMonthOnTheServerLeaveOneSet)
{
    VUK_REQUIRE_SERVER();
    templates();
    journal();
    // The data was written over the fixture's first connection. It is reopened through the server,
    // so that both workstations meet in the same database there.
    dm->Cnn.close();
    auto connect = [&](fb::Connection& c) {
        c.setHost(serverHost());
        c.setDatabase(dir.mainDb());
        c.setUser("SYSDBA");
        c.setPassword(serverDbaPassword());
        c.open();
    };
    dm->Cnn.setHost(serverHost());
    dm->Cnn.setPassword(serverDbaPassword());
    dm->Cnn.open();
    fb::Connection other;
    connect(other);
    fb::Transaction tr(other);
    tr.start();
    // Calls the procedure behind the dialog's first kind in a transaction that stays open, which
    // keeps the other workstation's run unfinished.
    other.executeProcedure("PBTKC", {{"PNAM", year}, {"PTHANG", 12}}, &tr);
    // the other workstation's run is still under way
    EXPECT_FALSE(run(1));
    // The second run must give up with this message instead of waiting or showing the server's own
    // error.
    EXPECT_EQ(messages(), QStringList{"Đang có người khác thực hiện, hãy thực hiện lại sau"});
    tr.commit();
    // One voucher for each of the two templates, all from the other workstation, as the refused
    // run left none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'KCP'"), 2);
    // once it is done, a new run replaces its entries
    ASSERT_TRUE(run(1));
    // Still two and not four: the new run removed the entries that the other workstation had
    // committed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'KCP'"), 2);
    EXPECT_EQ(balance("4212"), "-3000001");
    other.close();
}

// Tests the share calculation by itself, on a connection of its own and without vouchers. Shares
// are whole units, with halves rounded away from zero.
TEST(ClosingShare, RatiosAreExactForLargeAmounts)
{
    ProgramDir dir;
    fb::Connection c;
    c.setDatabase(dir.mainDb());
    c.setUser("SYSDBA");
    c.open();
    struct Case {
        const char *base, *ratio, *share;
    };
    // Worked cases: -3000001 x 30% = -900000.3 gives -900000; 5 x 50% = 2.5 gives 3 and -2.5 gives
    // -3; 123.45 x 12.5% = 15.43125 gives 15. The cases with twelve and more digits check that no
    // precision is lost before rounding.
    for (const Case& k :
         {Case{"-3000001", "30", "-900000"}, Case{"-3000001", "40", "-1200000"}, Case{"5", "50", "3"},
          Case{"-5", "50", "-3"}, Case{"999999999999.99", "33.3333", "333333000000"}, Case{"100", "0", "0"},
          Case{"123.45", "12.5", "15"},
          // the base is taken with its four decimals: 2.4950 is under the half, 2.50 would not be
          Case{"2.495", "100", "2"}, Case{"-2.4951", "100", "-2"}, Case{"0.0050", "10000", "1"},
          Case{"99999999999999.9999", "99.9999", "99999900000000"}}) {
        // Base and ratio travel from text to decimal without passing through a floating-point
        // number, which could shift a case lying exactly on a half.
        const auto r = c.selectOne("SELECT R FROM PKC_TYLE(:B, :T)",
                                   {{"B", fb::Value(fb::Decimal::fromString(QString::fromLatin1(k.base)))},
                                    {"T", fb::Value(fb::Decimal::fromString(QString::fromLatin1(k.ratio)))}});
        EXPECT_EQ(plain(r->value(0).toString()), QString(k.share)) << k.base << " x " << k.ratio;
    }
}

}  // namespace
