// The budget books over a large year. A generator writes N voucher lines (VUK_BENCH_LINES, default
// 1,000,000) into the program folder of BenchUnit.h: a third draw on the estimate account (N00811,
// N00812, some restored or corrected), a third on the fund 461211 and its spending 661211, the rest
// elsewhere; dates spread over the year, twelve items, four chapter-type-items. For each book the
// fourth quarter (every line of the year in its work tables) is timed as its form reads it, next to
// its fair floor of BookFloors.h (the same rows in the book's order with its texts, plain SQL; checked
// first to return the book's rows):
//   S41        PS41 and the form's seven reads of its work tables;
//   SoTdNguon  PSOTDNGUONKP and the form's two reads.
// Target: within 1.5x of the floor. Wall and CPU time, peak memory and the load average beside it.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bench/budget_books_bench [--benchmark_min_time=1x]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "BenchUnit.h"
#include "BookFloors.h"
#include "JournalStats.h"
#include "platform/fb/Statement.h"

namespace {

// The year of the generated vouchers. Where a statement is run with parameters it is bound as NAM,
// but the dates in checkFloors and the year in kS41MucFixed are written out as 2024, so all of
// them must change together.
constexpr int kYear = 2024;

// The bench's database, filled by the constructor: voucher headers and lines first, then the
// settlement marks that update them, then estimates and opening balances, and the statistics last.
// `lines` keeps the number of voucher lines asked for, which compare reports as a counter.
struct Year : BenchUnit {
    long long lines = 0;
    Year()
    {
        fb::Connection& db = dm->Cnn;
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        // An unset or non-numeric variable reads as 0, so it takes the default just as a negative
        // number does.
        lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
        if (lines <= 0) lines = 1'000'000;
        // Each voucher has three lines: I = 0, 1, 2 go under H = 1. Days step by 7 modulo 365, so
        // H = 1 falls on 8 January, and 31 December of a leap year is never drawn. K works out as
        // (I + H) mod 9, which gives each branch an equal share: I = 0 gives 1, a credit to N00812
        // with no debit side. Item and MA_CLK both follow from I, so an item keeps one code: 6001
        // goes with 422070070, 6003 with 422070073. Negative amounts occur among the draws alone:
        // I = 1 gives -(1000 + 7919) = -8919, marked K.
        db.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM) AS
            DECLARE I BIGINT = 0; DECLARE H BIGINT = 0; DECLARE K INTEGER; DECLARE D DATE;
            DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8); DECLARE MUC VARCHAR(20); DECLARE CLK VARCHAR(20);
            DECLARE T NUMERIC(18,4); DECLARE DC CHAR(1);
            BEGIN
              WHILE (I < N) DO BEGIN
                IF (MOD(I, 3) = 0) THEN BEGIN
                  H = H + 1;
                  D = DATEADD(DAY, MOD(H * 7, 365), CAST(NAM || '-01-01' AS DATE));
                  INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
                    VALUES (:H, :NAM, MOD(:H, 2), MOD(:H, 100000), :D, :D, 'Chứng từ ' || :H);
                END
                K = MOD(I * 37 + H, 9);
                MUC = DECODE(MOD(I * 7, 12), 0, '6001', 1, '6003', 2, '6049', 3, '6051', 4, '6101', 5, '6102',
                             6, '6105', 7, '6106', 8, '6107', 9, '6112', 10, '6201', '6113');
                CLK = '42207007' || MOD(I, 4);
                T = 1000 + MOD(I * 7919, 5000000); DC = NULL;
                TKN = NULL; TKC = NULL;
                IF (K < 3) THEN BEGIN
                  TKC = IIF(K = 0, 'N00811', 'N00812');
                  IF (MOD(I, 50) = 1) THEN BEGIN T = -T; DC = IIF(MOD(I, 100) = 1, 'K', 'C'); END
                END
                ELSE IF (K = 3) THEN BEGIN TKN = '1111'; TKC = '461211'; END
                ELSE IF (K = 4) THEN BEGIN TKN = '661211'; TKC = '461211'; END
                ELSE IF (K = 5) THEN BEGIN TKN = '661211'; TKC = '1111'; END
                ELSE IF (K = 6) THEN BEGIN TKN = '461211'; TKC = '1121'; END
                ELSE IF (K = 7) THEN BEGIN TKN = '1111'; TKC = '1121'; END
                ELSE BEGIN TKN = '3311'; TKC = '1111'; END
                INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, MA_CLK, TK_NO, NHOM_NO3, MA_NO3, TK_CO, NHOM_CO3, MA_CO3,
                                    TIEN, DIEU_CHINH)
                  VALUES (:NAM, :H, :I + 1, :CLK, :TKN, IIF(:TKN IS NULL, NULL, '11'), IIF(:TKN IS NULL, NULL, :MUC),
                          :TKC, '11', :MUC, :T, :DC);
                I = I + 1;
              END
            END)",
                   {{"N", fb::Value(lines)}, {"NAM", kYear}});
        // Marks the N00811 lines whose STT_REC0 is a multiple of 5 and dates them 30 days after
        // their voucher's posting day, so a voucher of 30 December gets a date in the next year.
        // It reads the headers and changes the lines, and therefore has to follow the block above.
        db.execute(
            "UPDATE CTKT_D SET TT_TU = 'C', NGAY_TT = DATEADD(30 DAY TO (SELECT NGAY_HT FROM CTKT_H H "
            "WHERE H.STT_REC = CTKT_D.STT_REC)) WHERE NAM = :NAM AND TK_CO = 'N00811' AND MOD(STT_REC0, 5) = "
            "0",
            {{"NAM", kYear}});
        db.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
            DECLARE I INTEGER = 0;
            BEGIN
              WHILE (I < 48) DO BEGIN
                INSERT INTO DTKP2_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK)
                  VALUES (:NAM, 900000000 + :I, CAST(:NAM || '-01-05' AS DATE), MOD(:I, 4), 'N0081', '42207007' || MOD(:I, 4));
                INSERT INTO DTKP2_D (NAM, CT_ID, NHOM_MUC, MUC, QUI1, QUI2, QUI3, QUI4, ID)
                  VALUES (:NAM, 900000000 + :I, '11', DECODE(MOD(:I, 3), 0, '6001', 1, '6101', '6201'),
                          1000000000, 1000000000, 1000000000, 1000000000, 900000000 + :I);
                INSERT INTO DUKP (ID, NAM, THANG, TK, MA_CLK, NHOM_SO3, MA_SO3, DU_CO1)
                  VALUES (900000000 + :I, :NAM, 1, '461211', '42207007' || MOD(:I / 12, 4), '11',
                          DECODE(MOD(:I, 12), 0, '6001', 1, '6003', 2, '6049', 3, '6051', 4, '6101', 5, '6102',
                                 6, '6105', 7, '6106', 8, '6107', 9, '6112', 10, '6201', '6113'), 500000000);
                I = I + 1;
              END
            END)",
                   {{"NAM", kYear}});
        // Comes last, because statistics taken before the inserts would not reflect the generated
        // rows.
        refreshJournalStatistics(db);
    }
};

// The one database that the row check and both benchmarks share. It is built at the first call,
// which is in checkFloors, so the generation falls outside the timed iterations and after main has
// made its application object.
Year& year()
{
    static Year y;
    return y;
}

// Runs one statement, fetches every row and returns their count. A parameter is bound only if the
// text holds its name after a colon, so one set can serve a whole list of reads, some of which
// name none. The test is a plain text search: a name must not be the beginning of another
// placeholder, as D1 would be of :D10.
long long drain(fb::Connection& db, const char* sql, const fb::Params& p = {})
{
    const QString text = QString::fromUtf8(sql);
    fb::Statement st(db, text);
    for (const auto& [name, value] : p)
        if (text.contains(QLatin1Char(':') + name)) st.setParam(name, value);
    st.execute();
    if (st.columns().empty()) return 0;  // a floor's write of its work table
    long long n = 0;
    while (st.fetch()) ++n;
    return n;
}

// Wall time of one call, on a clock that does not jump when the system time is set.
double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU time of this process over all its threads. It can exceed the wall time when several threads
// work, and it leaves out work done in any other process.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The period's bounds as PS41 and PSOTDNGUONKP take them, both days included in the quarter. The
// same quarter is written as literals in checkFloors, and S41 binds the same D1 again for its
// reads.
fb::Params fourthQuarter()
{
    return {{"NAM", kYear}, {"D1", fb::Value(QDate(kYear, 10, 1))}, {"D2", fb::Value(QDate(kYear, 12, 31))}};
}

// The form's reads that name the period or the year, as the form binds them.
const char* kS41Lines =
    "SELECT P.*, LPAD(EXTRACT(DAY FROM P.NGAY_CT), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM P.NGAY_CT), 2, "
    "'0') AS NGAY_THANG FROM TMPS41P2 P WHERE P.NGAY_HT >= :D1 ORDER BY P.TIEU_MUC, P.NGAY_CT, P.SO_CT";
// The argument is joined to the neighbouring string literals, so it must itself be a literal.
// Estimates and movements are stacked with UNION ALL, each side giving 0 for the other's columns;
// a join would count an estimate of 100 twice beside two movements. DT_CON is TONG - COT02 +
// COT10, for example 100 - 30 + 5 = 75. HAVING adds absolute values, so a group with +8 and -8
// stays (16 > 0) and only groups with nothing but zeros drop out.
#define VUK_S41_MUC(nam)                                                                                     \
    "SELECT X.KHOAN, X.MUC, CAST((SELECT TEN_HIEU FROM DM WHERE NAM = " nam                                  \
    " AND STT_NH = '11' "                                                                                    \
    "AND MA_HIEU = X.MUC) AS VARCHAR(360)) AS NOI_DUNG, SUM(X.TONG) AS TONG, SUM(X.COT01) AS COT01, "        \
    "SUM(X.COT02) AS COT02, SUM(X.COT03) AS COT03, SUM(X.COT04) AS COT04, SUM(X.COT05) AS COT05, "           \
    "SUM(X.COT06) "                                                                                          \
    "AS COT06, SUM(X.COT07) AS COT07, SUM(X.COT08) AS COT08, SUM(X.COT09) AS COT09, SUM(X.COT10) AS COT10, " \
    "SUM(X.COT11) AS COT11, SUM(X.COT12) AS COT12, SUM(X.TONG) - SUM(X.COT02) + SUM(X.COT10) AS DT_CON "     \
    "FROM "                                                                                                  \
    "(SELECT KHOAN, MUC, TONG, CAST(0 AS NUMERIC(18,4)) AS COT01, CAST(0 AS NUMERIC(18,4)) AS COT02, "       \
    "CAST(0 AS NUMERIC(18,4)) AS COT03, CAST(0 AS NUMERIC(18,4)) AS COT04, CAST(0 AS NUMERIC(18,4)) AS "     \
    "COT05, "                                                                                                \
    "CAST(0 AS NUMERIC(18,4)) AS COT06, CAST(0 AS NUMERIC(18,4)) AS COT07, CAST(0 AS NUMERIC(18,4)) AS "     \
    "COT08, "                                                                                                \
    "CAST(0 AS NUMERIC(18,4)) AS COT09, CAST(0 AS NUMERIC(18,4)) AS COT10, CAST(0 AS NUMERIC(18,4)) AS "     \
    "COT11, "                                                                                                \
    "CAST(0 AS NUMERIC(18,4)) AS COT12 FROM TMPS41P1 WHERE MUC IS NOT NULL UNION ALL SELECT KHOAN, MUC, 0, " \
    "COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10, COT11, COT12 FROM TMPS41P2) X "   \
    "GROUP BY X.KHOAN, X.MUC HAVING SUM(ABS(X.TONG) + ABS(X.COT01) + ABS(X.COT02) + ABS(X.COT03) + "         \
    "ABS(X.COT04) + ABS(X.COT05) + ABS(X.COT06) + ABS(X.COT07) + ABS(X.COT08) + ABS(X.COT09) + "             \
    "ABS(X.COT10) + "                                                                                        \
    "ABS(X.COT11) + ABS(X.COT12)) > 0 ORDER BY X.KHOAN, X.MUC"
// The form's version, with the year as a parameter that drain binds.
const char* kS41Muc = VUK_S41_MUC(":NAM");
// The same query with the year written in, for floors::tally, which is called here with a
// statement and column names but no parameters.
const char* kS41MucFixed = VUK_S41_MUC("2024");
// COT11 is computed from four of the sums, COT01 + COT03 - COT07 - COT09: 500 + 200 - 150 - 50
// gives 500. COT04, COT08 and COT10 are listed but do not enter it.
const char* kTdnSummary =
    "SELECT KHOAN, MUC, SUM(COT01) AS COT01, SUM(COT03) AS COT03, SUM(COT04) AS COT04, SUM(COT07) AS COT07, "
    "SUM(COT08) AS COT08, SUM(COT09) AS COT09, SUM(COT10) AS COT10, "
    "SUM(COT01) + SUM(COT03) - SUM(COT07) - SUM(COT09) AS COT11 FROM TMPSOTDNGUONKPT GROUP BY KHOAN, MUC "
    "ORDER BY KHOAN, MUC";
// The last sort key settles rows equal in all the others: those with COT03 come first, then those
// with COT07, then the rest.
const char* kTdnLines =
    "SELECT STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, COT03, "
    "COT07, COT09 FROM TMPSOTDNGUONKPCT ORDER BY KHOAN, MUC, NGAY_HT, NGAY_CT, SO_CT, TIEU_MUC, "
    "IIF(COT03 <> 0, 1, IIF(COT07 <> 0, 2, 3))";

// Times the book (in one transaction, as a form reads it) against its floor, both measured in each
// iteration, and reports the ratio beside the target.
void compare(benchmark::State& state, const std::function<void(fb::Connection&)>& book,
             const std::function<void(fb::Connection&)>& floor)
{
    fb::Connection& db = year().dm->Cnn;
    double floorTotal = 0, bookTotal = 0, cpuTotal = 0;
    for (auto _ : state) {
        // The floor runs right before the book in every iteration, so both meet much the same
        // machine load. Its time goes only into floor_s and the ratio, not into the time the
        // library reports.
        floorTotal += seconds([&] {
            db.startTransaction();
            floor(db);
            // Undoes what the floor wrote to its work table, so the next pass starts without those
            // rows.
            db.rollback();
        });
        const double c0 = cpuSeconds();
        // Start and commit lie inside the timed part, as start and rollback do for the floor. The
        // procedure and its reads must share this transaction, since the work tables hold their
        // rows per transaction.
        const double s = seconds([&] {
            db.startTransaction();
            book(db);
            db.commit();
        });
        cpuTotal += cpuSeconds() - c0;
        bookTotal += s;
        // With UseManualTime this value is the iteration's time; without it the floor's share
        // would be counted too.
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    // Stays 0 if the load average cannot be read.
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["floor_s"] = floorTotal / n;
    state.counters["book_s"] = bookTotal / n;
    state.counters["book_cpu_s"] = cpuTotal / n;
    // Ratio of the totals, which equals the ratio of the averages: 6.0 s over 4.5 s gives 1.33.
    state.counters["ratio"] = bookTotal / floorTotal;
    // Shown for the reader only. Missing it does not change the exit status, which depends on the
    // row check.
    state.counters["target"] = 1.5;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, so it
    // includes the generation and any book timed earlier.
    state.counters["peak_mb"] = double(u.ru_maxrss) / 1024;
    state.counters["load1"] = load[0];
    state.counters["lines"] = double(year().lines);
}

// Runs the statements in list order, which matters for the floors: their first two statements must
// come before the reads that follow. DoNotOptimize keeps the row counts from being discarded as
// unused.
void drainAll(fb::Connection& db, const std::vector<const char*>& sql, const fb::Params& p = {})
{
    for (const char* s : sql) benchmark::DoNotOptimize(drain(db, s, p));
}

// The form's reads of the estimate book's work tables, after PS41.
const std::vector<const char*> kS41Reads = {
    "SELECT LOAI_DT, CAST(CASE LOAI_DT WHEN '0' THEN '1. Dự toán năm trước còn lại chuyển sang' "
    "WHEN '1' THEN '2. Dự toán giao đầu năm' WHEN '2' THEN '3. Dự toán bổ sung, điều chỉnh' "
    "ELSE '4. Dự toán bị hủy' END AS VARCHAR(40)) AS NOI_DUNG, SUM(TONG) AS TONG, SUM(QUI1) AS QUI1, "
    "SUM(QUI2) AS QUI2, SUM(QUI3) AS QUI3, SUM(QUI4) AS QUI4 FROM TMPS41P1 GROUP BY 1, 2 ORDER BY 1",
    "SELECT LOAI_DT, KHOAN, SUM(TONG) AS TONG, SUM(QUI1) AS QUI1, SUM(QUI2) AS QUI2, SUM(QUI3) AS QUI3, "
    "SUM(QUI4) AS QUI4 FROM TMPS41P1 WHERE KHOAN IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2",
    "SELECT X.KHOAN, SUM(X.TONG), SUM(X.COT01), SUM(X.COT02), SUM(X.COT03), SUM(X.COT04), SUM(X.COT05), "
    "SUM(X.COT06), SUM(X.COT07), SUM(X.COT08), SUM(X.COT09), SUM(X.COT10), SUM(X.COT11), SUM(X.COT12) FROM "
    "(SELECT KHOAN, MUC, TONG, 0 AS COT01, 0 AS COT02, 0 AS COT03, 0 AS COT04, 0 AS COT05, 0 AS COT06, 0 AS "
    "COT07, 0 AS COT08, 0 AS COT09, 0 AS COT10, 0 AS COT11, 0 AS COT12 FROM TMPS41P1 WHERE KHOAN IS NOT NULL "
    "UNION ALL SELECT KHOAN, MUC, 0, COT01, COT02, COT03, COT04, COT05, COT06, COT07, COT08, COT09, COT10, "
    "COT11, COT12 FROM TMPS41P2) X GROUP BY X.KHOAN ORDER BY X.KHOAN",
    kS41Muc,
    "SELECT LOAI_DT, MA_NV, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, TIET, NOI_DUNG, TONG, QUI1, QUI2, QUI3, QUI4 "
    "FROM TMPS41P1 WHERE MUC IS NOT NULL ORDER BY LOAI_DT, KHOAN, MUC, TIEU_MUC",
    kS41Lines,
};

void S41(benchmark::State& state)
{
    compare(
        state,
        [](fb::Connection& db) {
            // The call is made for the work tables it fills; the RCOUNT it returns is not used.
            db.selectOne(
                "SELECT RCOUNT FROM PS41(:NAM, :D1, :D2, 2, 'S41N0081', NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, NULL, NULL)",
                fourthQuarter());
            // NAM is for kS41Muc and D1 for kS41Lines; drain skips both for the other reads.
            drainAll(db, kS41Reads, {{"NAM", kYear}, {"D1", fb::Value(QDate(kYear, 10, 1))}});
        },
        [](fb::Connection& db) { drainAll(db, floors::kS41); });
}

void SoTdNguon(benchmark::State& state)
{
    compare(
        state,
        [](fb::Connection& db) {
            db.selectOne(
                "SELECT RCOUNT FROM PSOTDNGUONKP(:NAM, :D1, :D2, 2, 'STDN46121', NULL, NULL, NULL, NULL, "
                "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                fourthQuarter());
            // Neither read names a parameter, so none are passed.
            drainAll(db, {kTdnSummary, kTdnLines});
        },
        [](fb::Connection& db) { drainAll(db, floors::kSotdnguon); });
}

// Whether the floors return the books' rows (count and amounts); false when one does not.
bool checkFloors()
{
    using floors::sameRows;
    using floors::tally;
    // The first use of year(), so the whole generation happens here.
    fb::Connection& db = year().dm->Cnn;
    bool ok = true;
    db.startTransaction();
    db.selectOne(
        "SELECT RCOUNT FROM PS41(:NAM, DATE '2024-10-01', DATE '2024-12-31', 2, 'S41N0081', NULL, NULL, "
        "NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL)",
        {{"NAM", kYear}});
    // The floor's two preparing statements, run in the same transaction as its reads below so that
    // these find their rows.
    db.execute(floors::kS41[0]);
    db.execute(floors::kS41[1]);
    // sameRows stands to the left of && so that it runs even after an earlier mismatch; with `ok`
    // first, one failure would skip the remaining comparisons.
    ok = sameRows("S41 per mục", tally(db, kS41MucFixed, {"TONG", "COT01", "COT02", "COT08", "COT10"}),
                  tally(db, floors::kS41[2], {"TONG", "COT01", "COT02", "COT08", "COT10"})) &&
         ok;
    // Read without the form's ORDER BY and day label, as a count and sums do not depend on them.
    ok = sameRows("S41 lines",
                  tally(db, "SELECT * FROM TMPS41P2 P WHERE P.NGAY_HT >= DATE '2024-10-01'",
                        {"COT01", "COT03", "COT05", "COT07", "COT09", "COT11"}),
                  tally(db, floors::kS41[3], {"COT01", "COT03", "COT05", "COT07", "COT09", "COT11"})) &&
         ok;
    db.selectOne(
        "SELECT RCOUNT FROM PSOTDNGUONKP(:NAM, DATE '2024-10-01', DATE '2024-12-31', 2, 'STDN46121', NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        {{"NAM", kYear}});
    db.execute(floors::kSotdnguon[0]);
    db.execute(floors::kSotdnguon[1]);
    // COT11 is not compared, being derived from four columns that are.
    ok = sameRows("SOTDNGUON summary",
                  tally(db, kTdnSummary, {"COT01", "COT03", "COT04", "COT07", "COT08", "COT09", "COT10"}),
                  tally(db, floors::kSotdnguon[2],
                        {"COT01", "COT03", "COT04", "COT07", "COT08", "COT09", "COT10"})) &&
         ok;
    ok = sameRows("SOTDNGUON lines", tally(db, kTdnLines, {"COT03", "COT07", "COT09"}),
                  tally(db, floors::kSotdnguon[3], {"COT03", "COT07", "COT09"})) &&
         ok;
    // Clears the work tables of both books and both floors before anything is timed.
    db.rollback();
    return ok;
}

// Three passes are fixed, so the library does not raise the count by itself, and the time is the
// one compare sets by hand.
BENCHMARK(S41)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(SoTdNguon)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

// The row check runs before the benchmarks, which also builds the database ahead of them. A
// mismatch does not stop the timings; they are still printed, and the process then ends with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool same = checkFloors();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
