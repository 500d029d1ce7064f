// Opening a query of 100,000 rows of 10 columns (all rows fetched into memory), within 2x of its floor
// (the same rows fetched by a bare statement), and locating by key (within 1 ms) and
// by a text in any case (within 100 ms, the search timer's interval).
// Run: build with -DVUK_BUILD_BENCH=ON, then bin/bench_dataset.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "BenchBounds.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kRows = 100000;

struct BenchDb {
    BenchDb() : dir(QDir::tempPath() + "/vukbench-XXXXXX")
    {
        cnn.setUser("SYSDBA");
        cnn.setPassword("x");
        cnn.createDatabase(dir.filePath("BENCH.FDB"));
        cnn.execute(
            "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, MA VARCHAR(20), TEN VARCHAR(100), NGAY DATE, "
            "TIEN NUMERIC(18,2), SL NUMERIC(18,4), TK VARCHAR(8), NHOM VARCHAR(2), GHI VARCHAR(50), N "
            "INTEGER)");
        cnn.execute(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO T VALUES (:I, 'MA' || :I, 'Tên đối tượng số ' || :I, DATE '2025-01-01' + "
                "MOD(:I, 365), "
                ":I * 1.25, MOD(:I, 97) / 3.0, '1111', '01', 'Ghi chú', MOD(:I, 1000)); I = I + 1; END END")
                .arg(kRows));
    }
    QTemporaryDir dir;
    fb::Connection cnn;
};

BenchDb& db()
{
    static BenchDb d;
    return d;
}

void BM_OpenQuery(benchmark::State& state)
{
    ds::Query q(db().cnn);
    q.setSql("SELECT * FROM T");
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    if (q.recordCount() != kRows) state.SkipWithError("the query holds other rows than the table");
    state.counters["rows"] = q.recordCount();
}
BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the rows fetched by a bare statement (the dataset packs its cells straight from the
// fetch buffer, so decoding each value here would cost the floor more than the dataset pays).
void BM_OpenQueryFloor(benchmark::State& state)
{
    long long n = 0;
    for (auto _ : state) {
        n = 0;
        fb::Statement st(db().cnn, QStringLiteral("SELECT * FROM T"));
        st.execute();
        for (; st.fetch(); ++n) {
        }
    }
    if (n != kRows) state.SkipWithError("the floor read other rows than the query");
    state.counters["rows"] = n;
}
BENCHMARK(BM_OpenQueryFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LocateByKey(benchmark::State& state)
{
    ds::Query q(db().cnn);
    q.setSql("SELECT * FROM T");
    q.open();
    long long key = kRows - 1;  // the last row: a full scan
    for (auto _ : state) {
        if (!q.locate("ID", {key})) state.SkipWithError("not found");
        key = (key * 7919) % kRows;
    }
}
BENCHMARK(BM_LocateByKey)->Unit(benchmark::kMillisecond);

void BM_LocateTextCaseInsensitive(benchmark::State& state)
{
    ds::Query q(db().cnn);
    q.setSql("SELECT * FROM T");
    q.open();
    for (auto _ : state)
        if (!q.locate("TEN", {QStringLiteral("TÊN ĐỐI TƯỢNG SỐ 99999")}, {true, false}))
            state.SkipWithError("not found");
}
BENCHMARK(BM_LocateTextCaseInsensitive)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bounds::run(&argc, argv,
                       {bounds::toFloor("BM_OpenQuery/iterations:5", "BM_OpenQueryFloor/iterations:5", 2.0),
                        bounds::most("BM_LocateByKey", 1), bounds::most("BM_LocateTextCaseInsensitive", 100)},
                       [] { db(); });
}
