// The month-end work on a generated year of N voucher lines (VUK_BENCH_LINES, default 1,000,000; three
// lines a voucher): the default voucher search loaded into the voucher form, the lock and unlock of the
// whole year, and the closing runs PBTKC and PBTKC2 of month 12 with 10 templates each. Every figure
// is printed beside its plain-SQL floor measured on the same data; each must stay within twice it
// (ratios, not seconds: seconds differ between machines).
//   cmake -DVUK_BUILD_BENCH=ON ... && QT_QPA_PLATFORM=offscreen build/bench/closing_bench
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>

#include "BenchClock.h"
#include "BenchUnit.h"
#include "JournalStats.h"
#include "Verdict.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/VoucherSearch.h"

namespace {

constexpr int kYear = 2025;

void report(const char* what, double ms, double floorMs)
{
    const bool ok = ms <= 2 * floorMs + 50;
    std::printf("%-34s %9.0f ms (cpu %7.0f)   floor %9.0f ms   x%5.2f   %s   load %.1f\n", what, ms,
                lastCpuMs, floorMs, floorMs > 0 ? ms / floorMs : 0.0, verdict::check(what, ok),
                loadAverage());
}

// Fetches every row and reads every column; the time in ms.
double fetchAll(fb::Connection& c, const QString& sql, const fb::Params& p)
{
    QElapsedTimer t;
    t.start();
    fb::Statement st(c, sql);
    for (const auto& [name, v] : p) st.setParam(name, v);
    st.execute();
    const int cols = static_cast<int>(st.columns().size());
    while (st.fetch())
        for (int i = 0; i < cols; ++i) (void)st.value(i);
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchUnit unit;
    TVukDMDFORM& dm = *unit.dm;
    fb::Connection& c = dm.Cnn;
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    c.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", kYear}});
    for (int i = 1; i <= 20; ++i)
        c.execute("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '06', :M, :M, 'C')",
                  {{"Y", kYear}, {"M", QStringLiteral("SX%1").arg(i)}});
    c.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '01', '422070071', 'CLK', 'C')",
        {{"Y", kYear}});
    QElapsedTimer gen;
    gen.start();
    // revenue and business costs with their activity code, fees, spending and funds, cash and payables
    c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, Y INTEGER = :Y) AS
        DECLARE I BIGINT = 0; DECLARE H BIGINT = 0; DECLARE K INTEGER; DECLARE D DATE;
        DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8); DECLARE SX VARCHAR(20);
        BEGIN
          WHILE (I < N) DO BEGIN
            IF (MOD(I, 3) = 0) THEN BEGIN
              H = H + 1;
              D = DATEADD(DAY, MOD(H * 7, 365), CAST(Y || '-01-01' AS DATE));
              INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
                VALUES (:H, :Y, IIF(MOD(:H, 2) = 0, 'PC', 'PT'), MOD(:H, 100000), :D, :D, 'Chứng từ ' || :H);
            END
            K = MOD(I * 37 + H, 10);
            TKN = DECODE(K, 0, '1111', 1, '631', 2, '1121', 3, '661211', 4, '1111', 5, '661212', 6, '631',
                            7, '1111', 8, '661221', '3311');
            TKC = DECODE(K, 0, '531', 1, '1111', 2, '5111', 3, '461211', 4, '5118', 5, '461212', 6, '3311',
                            7, '5112', 8, '461221', '1121');
            SX = 'SX' || (MOD(I, 20) + 1);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO1, MA_CO1, TIEN,
                                NHOM_CLK, MA_CLK)
              VALUES (:Y, :H, :I + 1, :TKN, IIF(:TKN = '631', '06', NULL), IIF(:TKN = '631', :SX, NULL),
                      :TKC, IIF(:TKC IN ('531', '5111', '5112', '5118'), '06', NULL),
                      IIF(:TKC IN ('531', '5111', '5112', '5118'), :SX, NULL), 1000 + MOD(:I * 7919, 5000000),
                      '01', '422070071');
            I = I + 1;
          END
        END)",
              {{"N", fb::Value(lines)}, {"Y", kYear}});
    refreshJournalStatistics(c);
    c.execute("ALTER SEQUENCE G_ID RESTART WITH 100000000");  // keys past the generated ones
    std::printf("%lld lines written in %.1f s\n", lines, gen.elapsed() / 1000.0);
    const char* kc[][6] = {
        {"K01", "1", "531", "4212", "C", "60"},       {"K02", "2", "531", "4218", "C", "40"},
        {"K03", "3", "631", "4212", "N", "100"},      {"K04", "4", "5111", "4211", "C", "100"},
        {"K05", "5", "5112", "4213", "C", "100"},     {"K06", "6", "5118", "4218", "C", "100"},
        {"K07", "7", "661211", "461211", "N", "50"},  {"K08", "8", "661211", "461211", "N", "50"},
        {"K09", "9", "661212", "461212", "N", "100"}, {"K10", "10", "661221", "461221", "N", "100"}};
    const char* kc2[][6] = {
        {"Q01", "1", "4212", "4311", "C", "30"}, {"Q02", "2", "4212", "4312", "C", "30"},
        {"Q03", "3", "4212", "4314", "C", "40"}, {"Q04", "4", "4211", "4311", "C", "25"},
        {"Q05", "5", "4211", "4312", "C", "25"}, {"Q06", "6", "4211", "4313", "C", "25"},
        {"Q07", "7", "4211", "4314", "C", "25"}, {"Q08", "8", "4218", "4311", "C", "30"},
        {"Q09", "9", "4218", "4312", "C", "30"}, {"Q10", "10", "4218", "4314", "C", "40"}};
    c.execute("DELETE FROM DMKC WHERE NAM = :Y", {{"Y", kYear}});
    auto templates = [&](const char* table, const char* const(*rows)[6]) {
        for (int i = 0; i < 10; ++i) {
            const char* const* t = rows[i];
            c.execute(
                QStringLiteral("INSERT INTO %1 (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE) "
                               "VALUES (:Y, :M, :M, :S, :A, :B, :T, :R)")
                    .arg(QLatin1String(table)),
                {{"Y", kYear},
                 {"M", t[0]},
                 {"S", t[1]},
                 {"A", t[2]},
                 {"B", t[3]},
                 {"T", t[4]},
                 {"R", fb::Value(fb::Decimal::fromString(QString::fromLatin1(t[5])))}});
        }
    };
    templates("DMKC", kc);
    templates("DMKC2", kc2);
    dm.M_Nam = kYear;
    dm.M_UserName = "ADMIN";
    dm.M_UserAdmin = true;
    dm.SetPNAM();
    std::printf("\n");

    // --- the default search into the voucher form ---
    vuk::vouchers::VoucherSearch s;
    s.tuNgay = QDate(kYear, 1, 1);
    s.denNgay = QDate(kYear, 12, 31);
    fb::Params p;
    const QString cond = vuk::vouchers::searchCondition(s, kYear, true, "ADMIN", p);
    fb::Params fp = p;
    fp.set("PNAM", kYear);
    const double searchFloor =
        fetchAll(c, "SELECT * FROM CTKT_H WHERE NAM=:PNAM AND (" + cond + ") ORDER BY NGAY_CT, SO_CT", fp);
    int found = 0;
    const double search = timed([&] {
        TCtktForm2 f;
        f.LoadVouchers(cond, p);
        found = f.qCtkt_h.recordCount();
    });
    std::printf("search found %d vouchers\n", found);
    report("default search into the form", search, searchFloor);

    // --- lock and unlock of the year ---
    const fb::Params lockParams{{"Y", kYear},
                                {"A", fb::Value(QDateTime(QDate(kYear, 1, 1), QTime(0, 0)))},
                                {"B", fb::Value(QDateTime(QDate(kYear, 12, 31), QTime(0, 0)))}};
    // The floor of each: the same rows rewritten by one plain UPDATE and committed, as the procedure
    // commits its own (a rolled-back floor never writes its pages out), with the per-voucher count of
    // the lock trigger skipped as the procedure skips it.
    auto plainLock = [&](int state) {
        return timed([&] {
            fb::Transaction t(c);
            t.start();
            c.execute(
                QStringLiteral("EXECUTE BLOCK (Y INTEGER = :Y, A DATE = :A, B DATE = :B) AS "
                               "DECLARE X INTEGER; BEGIN "
                               "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'PKHOACT', '1'); "
                               "UPDATE CTKT_H SET KHOACT = %1 WHERE NAM = :Y AND NGAY_HT BETWEEN :A AND :B; "
                               "END")
                    .arg(state),
                lockParams, &t);
            t.commit();
        });
    };
    // A rewritten year leaves its old record versions behind; a full read collects them, so that no
    // step is charged with the garbage of the one before it.
    auto collect = [&](const char* after) {
        const double ms = timed([&] {
            (void)c.selectOne("SELECT COUNT(*) FROM CTKT_H WHERE NAM + 0 = :Y", {{"Y", kYear}});
        });
        std::printf("old versions collected after %s in %.0f ms\n", after, ms);
    };
    const double lockFloor = plainLock(1);
    collect("the floor of the lock");
    const double unlockFloor = plainLock(0);
    collect("the floor of the unlock");
    const double lock = timed([&] { c.execute("EXECUTE PROCEDURE PKHOACT(:Y, :A, :B, 1)", lockParams); });
    report("lock of the year (PKHOACT 1)", lock, lockFloor);
    collect("the lock");
    const double unlock = timed([&] { c.execute("EXECUTE PROCEDURE PKHOACT(:Y, :A, :B, 0)", lockParams); });
    report("unlock of the year (PKHOACT 0)", unlock, unlockFloor);

    // --- the closing runs of December ---
    // floor: the year's lines of the accounts closed, summed per account and combination of codes,
    // each side through its account index; to 31/12 that is every line of the year, read without its
    // voucher as the balance engine reads a period ending there
    auto baseFloor = [&](const QString& accounts) {
        return fetchAll(
            c,
            "SELECT TK, S1, CLK, SUM(T) FROM (SELECT D.TK_NO AS TK, D.MA_NO1 AS S1, D.MA_CLK AS CLK, "
            "D.TIEN AS T FROM CTKT_D D WHERE D.NAM = :Y AND D.TK_NO IN (" +
                accounts +
                ") PLAN (D INDEX (FK_CTKT_D_TK_NO)) UNION ALL SELECT D.TK_CO, D.MA_CO1, D.MA_CLK, "
                "-D.TIEN FROM CTKT_D D WHERE D.NAM = :Y AND D.TK_CO IN (" +
                accounts + ") PLAN (D INDEX (FK_CTKT_D_TK_CO))) GROUP BY TK, S1, CLK",
            {{"Y", kYear}});
    };
    const double kcFloor = baseFloor("'531','631','5111','5112','5118','661211','661212','661221'");
    auto run = [&](const char* proc) {
        return timed([&] {
            fb::Transaction t(c);
            t.start();
            c.executeProcedure(proc, {{"PNAM", kYear}, {"PTHANG", 12}}, &t);
            t.commit();
        });
    };
    const double kc1 = run("PBTKC");
    const auto n1 = c.selectOne(
                         "SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                         "WHERE H.RECOLD = 'PBTKC'")
                        ->value(0)
                        .toInt64();
    std::printf("PBTKC wrote %lld lines\n", static_cast<long long>(n1));
    report("PBTKC month 12, 10 templates", kc1, kcFloor);
    const double kc2Floor = baseFloor("'4211','4212','4218'");
    const double kc2t = run("PBTKC2");
    report("PBTKC2 month 12, 10 templates", kc2t, kc2Floor);
    return verdict::exitCode();
}
