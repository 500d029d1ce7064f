// The balance engine over a large year. A generator writes N voucher lines (VUK_BENCH_LINES, default
// 1,000,000) over a realistic chart into a copy of the standard database, then times:
//   Floor/AllAccounts  one plain scan grouped by debit and credit account, folded into accounts here;
//   AllAccounts        the balances of every account for the year (PSODUTK grouped by account);
//   Floor/Book         the same scan over the lines of the busiest account (1111);
//   Book               the book of that account for the year (SOCAI2, every entry fetched).
//   Floor/Debit        the debit lines of 1111 grouped by counter-account: what the one-sided books read;
//   CostBook, LevelOneBook, TwoDimension, SpendingBook  the cross-tab books' procedures on 1111 (the
//                      spending book on 661211) for the year, with the work-table queries the forms run.
// Each reports the peak resident memory; the engine must stay within 1.5x (balances) and 2x (book)
// of its floor, and memory must not grow with the lines.
//   cmake -DVUK_BUILD_BENCH=ON ... && build/bench/books_bench [--benchmark_min_time=1x]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "BookYear.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Year {
    QTemporaryDir dir;
    fb::Connection db;
    long long lines = 0;

    Year()
    {
        const QString src = QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB");
        const QString path = dir.filePath("VUK.FDB");
        QFile::copy(src, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db.setDatabase(path);
        db.setUser("SYSDBA");
        db.open();
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
        if (lines <= 0) lines = 1'000'000;
        generateBookYear(db, kYear, lines);
    }
};

Year& year()
{
    static Year y;
    return y;
}

long long drain(fb::Statement& st)
{
    long long n = 0;
    st.execute();
    while (st.fetch()) ++n;
    return n;
}

void FloorAllAccounts(benchmark::State& state)
{
    Year& y = year();
    for (auto _ : state) {
        fb::Statement st(y.db, "SELECT TK_NO, TK_CO, SUM(TIEN) AS T FROM CTKT_D WHERE NAM = :NAM GROUP BY TK_NO, TK_CO");
        st.setParam("NAM", kYear);
        st.execute();
        QHash<QString, fb::Decimal> no, co;
        while (st.fetch()) {
            no[st.value(0).toString()] += st.value(2).toDecimal();
            co[st.value(1).toString()] += st.value(2).toDecimal();
        }
        benchmark::DoNotOptimize(no.size() + co.size());
    }
    state.counters["lines"] = double(y.lines);
    state.counters["peak_kb"] = double(peakKb());
}

void AllAccounts(benchmark::State& state)
{
    Year& y = year();
    long long rows = 0;
    for (auto _ : state) {
        fb::Statement st(y.db, "SELECT * FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                               "NULL, NULL, 'TK')");
        st.setParam("NAM", kYear);
        rows = drain(st);
    }
    state.counters["accounts"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

void FloorBook(benchmark::State& state)
{
    Year& y = year();
    for (auto _ : state) {
        fb::Statement st(y.db, "SELECT TK_NO, TK_CO, SUM(TIEN) AS T FROM CTKT_D WHERE (NAM = :NAM AND TK_NO = '1111') "
                               "OR (NAM = :NAM AND TK_CO = '1111') GROUP BY TK_NO, TK_CO");
        st.setParam("NAM", kYear);
        benchmark::DoNotOptimize(drain(st));
    }
    state.counters["peak_kb"] = double(peakKb());
}

void Book(benchmark::State& state)
{
    Year& y = year();
    long long rows = 0;
    for (auto _ : state) {
        fb::Statement st(y.db, "SELECT * FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, "
                               "NULL, NULL, NULL, 1, 1, NULL)");
        st.setParam("NAM", kYear);
        rows = drain(st);
    }
    state.counters["entries"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

void FloorDebit(benchmark::State& state)
{
    Year& y = year();
    for (auto _ : state) {
        fb::Statement st(y.db, "SELECT TK_CO, SUM(TIEN) FROM CTKT_D WHERE NAM = :NAM AND TK_NO = '1111' GROUP BY TK_CO");
        st.setParam("NAM", kYear);
        benchmark::DoNotOptimize(drain(st));
    }
}

// A book's procedure and its work-table queries, in one transaction (the work tables are per transaction).
long long runBook(const char* proc, std::initializer_list<const char*> reads)
{
    Year& y = year();
    y.db.startTransaction();
    long long rows = 0;
    {
        fb::Statement st(y.db, proc);
        st.setParam("NAM", kYear);
        rows += drain(st);
        for (const char* q : reads) {
            fb::Statement r(y.db, q);
            rows += drain(r);
        }
    }
    y.db.rollback();
    return rows;
}

void CostBook(benchmark::State& state)
{
    long long rows = 0;
    for (auto _ : state)
        rows = runBook("SELECT * FROM PSOCHIPHI(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
                       "NULL, NULL, 1)",
                       {"SELECT * FROM PDUCT(1, 1, 3, '01', NULL, 2024, NULL, NULL, NULL, NULL, NULL, NULL, '1111', "
                        "NULL, NULL, NULL, NULL)",
                        "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) FROM TMPSOCHIPHI "
                        "GROUP BY 1, 2, 3, 4, 5, 6",
                        "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(TIEN) FROM TMPSOCHIPHI "
                        "GROUP BY 1, 2, 3, 4, 5"});
    state.counters["rows"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

void LevelOneBook(benchmark::State& state)
{
    long long rows = 0;
    for (auto _ : state)
        rows = runBook("SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) FROM PSOTGX(NULL, 1, 1, 1, :NAM, NULL, NULL, NULL, "
                       "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
                       {"SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, SUM(TIEN) FROM TMPSOTGX "
                        "GROUP BY 1, 2, 3, 4, 5, 6",
                        "SELECT * FROM TMPSOTGX ORDER BY STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU"});
    state.counters["rows"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

void TwoDimension(benchmark::State& state)
{
    long long rows = 0;
    for (auto _ : state)
        rows = runBook("SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, NULL, NULL, NULL, "
                       "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
                       {"SELECT MA_DONG, TEN_DONG, MA_COT, TIEN FROM TMPSONGANG ORDER BY MA_DONG"});
    state.counters["rows"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

void SpendingBook(benchmark::State& state)
{
    long long rows = 0;
    for (auto _ : state)
        rows = runBook("SELECT * FROM PSOCHIHDNGANG(:NAM, NULL, NULL, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                       {"SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(PS_NO) FROM TMPSOCHIHD "
                        "WHERE STT_REC IS NOT NULL GROUP BY 1, 2, 3, 4, 5",
                        "SELECT * FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL ORDER BY STT_REC"});
    state.counters["rows"] = double(rows);
    state.counters["peak_kb"] = double(peakKb());
}

BENCHMARK(FloorAllAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AllAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Book)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorDebit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CostBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LevelOneBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TwoDimension)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SpendingBook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
