// A year's journal in memory: 1,000,000 lines of CTKT_D (its real columns) opened as a dataset, next
// to a bare statement fetching the same rows; locate by key, field lookup by name, and repeated
// stored-procedure calls. Each figure is printed beside its floor ("ok" or "OVER").
//
// Run by hand (not part of ctest): configure with -DVUK_BUILD_BENCH=ON, build, then
//     build/bin/journal_bench            # 1,000,000 lines
//     VUK_BENCH_ROWS=100000 build/bin/journal_bench
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace {

int rowsWanted()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VUK_BENCH_ROWS", &ok);
    return ok && n > 0 ? n : 1000000;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void report(const char* what, double value, const char* unit, double floor)
{
    std::printf("%-48s %12.3f %-8s floor %10.3f  %s\n", what, value, unit, floor, value <= floor ? "ok" : "OVER");
}

const char* kSelect = "SELECT * FROM CTKT_D WHERE NAM = :NAM ORDER BY STT_REC0";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = rowsWanted();
    QTemporaryDir dir(QDir::tempPath() + "/vukjournalbench-XXXXXX");
    const QString db = dir.filePath("VUK.FDB");
    QFile::copy(QStringLiteral(VUK_BIN_DIR) + "/CHUAN.FDB", db);
    QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    fb::Connection cnn;
    cnn.setDatabase(db);
    cnn.open();

    // The lines alone: their foreign keys would need a catalog and a header for every line.
    {
        fb::Statement fks(cnn,
                          "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                          "WHERE RDB$RELATION_NAME = 'CTKT_D' AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
        fks.execute();
        QStringList names;
        while (fks.fetch()) names << fks.value(0).toString();
        for (const QString& n : names) cnn.execute("ALTER TABLE CTKT_D DROP CONSTRAINT " + n);
    }
    QElapsedTimer t;
    t.start();
    cnn.execute(QStringLiteral(
                    "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < N) DO BEGIN "
                    "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, TK_NO, NHOM_NO1, MA_NO1, TK_CO, "
                    "NHOM_CO1, MA_CO1, SL, GIA, TIEN, MA_TTE, TY_GIA, TIEN_NT, TSVT, NGAY_TT, KH_HD, SO_HD, "
                    "NGAY_HD, NOI_DUNG) VALUES (2025, :I / 20 + 1, :I + 1, '01', 'DV' || MOD(:I, 50), "
                    "IIF(MOD(:I, 2) = 0, '6612', '3311'), '02', 'NCC' || MOD(:I, 400), '1111', '03', "
                    "'KP' || MOD(:I, 30), MOD(:I, 97), 1250.5, 1000 + MOD(:I, 100000), 'VND', 1, 0, 'K', "
                    "DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 'AA/25', :I, "
                    "DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 'Chi thanh toán dịch vụ số ' || :I); "
                    "I = I + 1; END END"),
                {{"N", fb::Value(rows)}});
    std::printf("%d lines of CTKT_D written in %.1f s\n\n", rows, t.elapsed() / 1000.0);

    // A bare statement: every value read, nothing kept.
    t.restart();
    {
        fb::Statement st(cnn, kSelect);
        st.setParam("NAM", fb::Value(2025));
        st.execute();
        const int cols = static_cast<int>(st.columns().size());
        long long n = 0;
        while (st.fetch()) {
            for (int c = 0; c < cols; ++c) (void)st.value(c);
            ++n;
        }
    }
    const double bareMs = t.elapsed();

    ds::Query q(cnn);
    q.setSql(kSelect);
    q.setParam("NAM", fb::Value(2025));
    const std::size_t before = heapInUse();
    t.restart();
    q.open();
    const double openMs = t.elapsed();
    const double bytesPerRow = double(heapInUse() - before) / q.recordCount();

    std::printf("bare statement fetch: %.0f ms; dataset open: %.0f ms\n", bareMs, openMs);
    report("open / bare fetch", openMs / bareMs, "x", 1.5);
    report("memory per row", bytesPerRow, "bytes", 500);

    // locate by the key: the worst row (the last), then spread keys
    const int probes = 200;
    t.restart();
    long long key = rows;
    for (int i = 0; i < probes; ++i) {
        if (!q.locate("STT_REC0", {fb::Value(key)})) std::printf("key %lld not found\n", key);
        key = 1 + (key * 7919) % rows;
    }
    report("locate by key", double(t.nsecsElapsed()) / probes / 1e6, "ms", 1.0);

    // field(name) on every row, as a grid or a loop over the lines does
    t.restart();
    fb::Decimal sum;
    for (q.first(); !q.eof(); q.next()) sum += q.field("TIEN").asDecimal();
    report("field(name) + next per row", double(t.nsecsElapsed()) / rows / 1e3, "us", 1.0);

    // repeated stored-procedure calls against one prepared statement
    cnn.execute("CREATE OR ALTER PROCEDURE BENCH_P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A + 1; SUSPEND; END");
    const int calls = 2000;
    t.restart();
    for (int i = 0; i < calls; ++i) cnn.executeProcedure("BENCH_P", {{"A", fb::Value(i)}});
    const double procUs = double(t.nsecsElapsed()) / calls / 1e3;
    fb::Statement prepared(cnn, "EXECUTE PROCEDURE BENCH_P :A");
    t.restart();
    for (int i = 0; i < calls; ++i) {
        prepared.setParam("A", fb::Value(i));
        prepared.execute();
        prepared.fetch();
    }
    const double preparedUs = double(t.nsecsElapsed()) / calls / 1e3;
    std::printf("executeProcedure: %.1f us a call; prepared statement: %.1f us a call\n", procUs, preparedUs);
    report("executeProcedure / prepared statement", procUs / preparedUs, "x", 1.2);
    return 0;
}
