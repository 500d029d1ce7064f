// The budget books over a large year. A generator writes N voucher lines (VUK_BENCH_LINES, default
// 1,000,000) into the program folder of BenchUnit.h: a third draw on the estimate account (N00811,
// N00812, some restored or corrected), a third on the fund 461211 and its spending 661211, the rest
// elsewhere; dates spread over the year, twelve items, four chapter-type-items. For each book the
// fourth quarter (every line of the year in its work tables) is timed next to its floor, the plain
// SQL aggregate of the same lines by khoản and item:
//   S41        PS41 and the reads of its totals, floor: the credits of 0081 from 01/01 grouped;
//   SoTdNguon  PSOTDNGUONKP and the reads of its summary, floor: the fund's and its spending's lines.
// Target: within 2x of the floor. Wall and CPU time, and the load average, are printed beside it.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bench/budget_books_bench [--benchmark_min_time=1x]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "BenchUnit.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;

struct Year : BenchUnit {
    long long lines = 0;
    Year()
    {
        fb::Connection& db = dm->Cnn;
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
        if (lines <= 0) lines = 1'000'000;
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
        for (const char* ix : {"FK_CTKT_D_TK_NO", "FK_CTKT_D_TK_CO", "FK_CTKT_D_H", "IX_CTKT_H_NAM_NGAY_HT"})
            db.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(ix));
    }
};

Year& year()
{
    static Year y;
    return y;
}

long long drain(fb::Connection& db, const char* sql, const fb::Params& p = {})
{
    fb::Statement st(db, QString::fromLatin1(sql));
    for (const auto& [name, value] : p) st.setParam(name, value);
    st.execute();
    long long n = 0;
    while (st.fetch()) ++n;
    return n;
}

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

fb::Params fourthQuarter()
{
    return {{"NAM", kYear}, {"D1", fb::Value(QDate(kYear, 10, 1))}, {"D2", fb::Value(QDate(kYear, 12, 31))}};
}

// Times the book (in one transaction, as a form reads it) against its floor, both measured in each
// iteration, and reports the ratio beside the target.
void compare(benchmark::State& state, const std::function<void(fb::Connection&)>& book,
             const std::function<void(fb::Connection&)>& floor)
{
    fb::Connection& db = year().dm->Cnn;
    double floorTotal = 0, bookTotal = 0, cpuTotal = 0;
    for (auto _ : state) {
        floorTotal += seconds([&] { floor(db); });
        const double c0 = cpuSeconds();
        const double s = seconds([&] {
            db.startTransaction();
            book(db);
            db.commit();
        });
        cpuTotal += cpuSeconds() - c0;
        bookTotal += s;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["floor_s"] = floorTotal / n;
    state.counters["book_s"] = bookTotal / n;
    state.counters["book_cpu_s"] = cpuTotal / n;
    state.counters["ratio"] = bookTotal / floorTotal;
    state.counters["target"] = 2.0;
    state.counters["load1"] = load[0];
    state.counters["lines"] = double(year().lines);
}

void S41(benchmark::State& state)
{
    compare(
        state,
        [](fb::Connection& db) {
            db.selectOne(
                "SELECT RCOUNT FROM PS41(:NAM, :D1, :D2, 2, 'S41N0081', NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, NULL, NULL)",
                fourthQuarter());
            benchmark::DoNotOptimize(
                drain(db,
                      "SELECT KHOAN, MUC, SUM(COT01), SUM(COT02), SUM(COT03), SUM(COT04), "
                      "SUM(COT05), SUM(COT06), SUM(COT07), SUM(COT08), SUM(COT09), SUM(COT10), "
                      "SUM(COT11), SUM(COT12) FROM TMPS41P2 GROUP BY KHOAN, MUC"));
            benchmark::DoNotOptimize(
                drain(db, "SELECT LOAI_DT, KHOAN, SUM(TONG) FROM TMPS41P1 GROUP BY 1, 2"));
        },
        [](fb::Connection& db) {
            benchmark::DoNotOptimize(drain(
                db,
                "SELECT D.MA_CLK, D.MA_CO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                "WHERE D.NAM = :NAM AND (D.TK_CO STARTING WITH 'N0081' OR D.TK_CO STARTING WITH '0081') "
                "AND H.NGAY_HT <= :D2 GROUP BY 1, 2",
                {{"NAM", kYear}, {"D2", fb::Value(QDate(kYear, 12, 31))}}));
        });
}

void SoTdNguon(benchmark::State& state)
{
    compare(
        state,
        [](fb::Connection& db) {
            db.selectOne(
                "SELECT RCOUNT FROM PSOTDNGUONKP(:NAM, :D1, :D2, 2, 'STDN46121', NULL, NULL, NULL, NULL, "
                "NULL, "
                "NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                fourthQuarter());
            benchmark::DoNotOptimize(
                drain(db,
                      "SELECT KHOAN, MUC, SUM(COT01), SUM(COT03), SUM(COT04), SUM(COT07), "
                      "SUM(COT08), SUM(COT09), SUM(COT10) FROM TMPSOTDNGUONKPT GROUP BY 1, 2"));
        },
        [](fb::Connection& db) {
            benchmark::DoNotOptimize(drain(
                db,
                "SELECT D.MA_CLK, D.MA_CO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '46121' AND H.NGAY_HT <= :D2 GROUP BY 1, 2 "
                "UNION ALL SELECT D.MA_CLK, D.MA_NO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H "
                "ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH '66121' "
                "AND H.NGAY_HT <= :D2 GROUP BY 1, 2 "
                "UNION ALL SELECT D.MA_CLK, D.MA_NO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H "
                "ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH '46121' "
                "AND H.NGAY_HT <= :D2 GROUP BY 1, 2",
                {{"NAM", kYear}, {"D2", fb::Value(QDate(kYear, 12, 31))}}));
        });
}

BENCHMARK(S41)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(SoTdNguon)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
