// A year's journal in memory: 1,000,000 lines of CTKT_D (its real columns) opened as a dataset, next
// to a bare statement fetching the same rows; locate by key, field lookup by name, and repeated
// stored-procedure calls; first, the page fetches a voucher line costs to write into a generated
// year with every index and foreign key in place. Each figure is printed beside its floor ("ok" or "OVER"),
// with the process's CPU time (the embedded engine runs in it) and the load average, since the machine may be
// shared; ratios are taken on CPU time.
//
// Run by hand (not part of ctest): configure with -DVUK_BUILD_BENCH=ON, build, then
//     build/bin/journal_bench            # 1,000,000 lines
//     VUK_BENCH_ROWS=100000 build/bin/journal_bench
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "BookYear.h"
#include "JournalStats.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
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

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double load()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

void report(const char* what, double value, const char* unit, double floor)
{
    std::printf("%-48s %12.3f %-8s floor %10.3f  %-4s (load %.1f)\n", what, value, unit, floor,
                value <= floor ? "ok" : "OVER", load());
}

// Wall and CPU time of one step.
struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    void restart()
    {
        cpu0 = cpuMs();
        wall.restart();
    }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpu() const { return cpuMs() - cpu0; }
};

long long pageFetches(fb::Connection& c)
{
    if (c.inTransaction()) c.commit();  // a fresh monitoring snapshot
    return c
        .selectOne(
            "SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
            "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
        ->value(0)
        .toInt64();
}

// Vouchers of three lines written one statement a row, as a save does, into a generated year:
// the fetches of the headers alone are taken off, what is left is the lines'.
void lineWriteFetches(const QString& standard, const QString& folder, int rows)
{
    const QString db = folder + "/WRITE.FDB";
    QFile::copy(standard, db);
    QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    fb::Connection c;
    c.setDatabase(db);
    c.open();
    c.execute("EXECUTE PROCEDURE PNAMMOI(2025)");
    generateStatementYear(c, 2025, rows);
    refreshJournalStatistics(c);
    if (c.inTransaction()) c.commit();
    const int vouchers = 1000;
    fb::Statement h(c,
                    "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
                    "VALUES (:ID, 2025, 'PC', :SO, :D, :D, 'Chi tạm ứng')");
    fb::Statement d(c,
                    "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, "
                    "NHOM_NO2, MA_NO2, NHOM_NO3, MA_NO3, TK_CO, TIEN, SL, NOI_DUNG) VALUES (2025, :ID, :ID0, "
                    "'01', 'CLK1', '03', '1', '661211', '22', '12', '11', '6000', '1111', :TIEN, 0, 'Chi')");
    const auto headers = [&](long long base) {
        c.startTransaction();
        for (int v = 0; v < vouchers; ++v) {
            h.setParam("ID", fb::Value(base + v));
            h.setParam("SO", fb::Value(QString("X%1").arg(base + v)));
            h.setParam("D", fb::Value(QDate(2025, 1 + v % 12, 1 + v % 28)));
            h.execute();
        }
    };
    const long long f0 = pageFetches(c);
    headers(900000000LL);
    const long long f1 = pageFetches(c);
    headers(910000000LL);  // its lines in the same transaction
    for (int v = 0; v < vouchers; ++v)
        for (int l = 0; l < 3; ++l) {
            d.setParam("ID", fb::Value(910000000LL + v));
            d.setParam("ID0", fb::Value(910000000LL + v * 3 + l));
            d.setParam("TIEN", fb::Value(1000 + v));
            d.execute();
        }
    const long long f2 = pageFetches(c);
    const double perHeader = double(f1 - f0) / vouchers;
    std::printf("a voucher header: %.1f page fetches\n", perHeader);
    report("page fetches per line written", (double(f2 - f1) - (f1 - f0)) / (3.0 * vouchers), "fetches", 60);

    // The page cache: the first pass through the date index after the year was locked and unlocked
    // (every voucher rewritten, old versions to clear), then a cold book of one account, each on a
    // database opened afresh with the default cache and with the year's one in its header.
    for (const int pages : {32768, 2048, 32768}) {
        c.close();
        fb::Services(QString(), QStringLiteral("SYSDBA"), QString()).setPageBuffers(db, pages);
        c.open();
        for (const int lock : {1, 0})
            c.execute("EXECUTE PROCEDURE PKHOACT(2025, '2025-01-01', '2025-12-31', :K)",
                      {{"K", fb::Value(lock)}});
        c.close();
        c.open();
        Clock t;
        t.restart();
        c.selectOne(
            "SELECT COUNT(*), SUM(D.TIEN) FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC "
            "WHERE H.NAM = 2025 AND H.NGAY_HT BETWEEN '2025-01-01' AND '2025-12-31'");
        const double first = t.wallMs();
        c.close();
        c.open();
        t.restart();
        c.selectOne(
            "SELECT COUNT(*), SUM(X.TIEN) FROM (SELECT H.NGAY_HT, H.SO_CT, D.TIEN FROM CTKT_D D "
            "JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = 2025 AND D.TK_NO = '1111' "
            "ORDER BY H.NGAY_HT, H.SO_CT) X");
        std::printf(
            "cache %5d pages: first query after unlocking the year %.0f ms, cold book of 1111 %.0f ms "
            "(load %.1f)\n",
            pages, first, t.wallMs(), load());
    }
    c.close();
    QFile::remove(db);
}

const char* kSelect = "SELECT * FROM CTKT_D WHERE NAM = :NAM ORDER BY STT_REC0";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = rowsWanted();
    QTemporaryDir dir(QDir::tempPath() + "/vukjournalbench-XXXXXX");
    const QString db = dir.filePath("VUK.FDB");
    lineWriteFetches(QStringLiteral(VUK_BIN_DIR) + "/CHUAN.FDB", dir.path(), rows);
    if (qEnvironmentVariableIsSet("VUK_BENCH_WRITE_ONLY")) return 0;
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
        // A procedure whose plan names one of their indices holds it: it goes first, with its callers.
        QStringList procs;
        fb::Statement deps(cnn,
                           "WITH RECURSIVE P (NAME) AS ("
                           " SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES D"
                           " JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME = D.RDB$DEPENDED_ON_NAME"
                           " WHERE C.RDB$RELATION_NAME = 'CTKT_D' AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"
                           " AND D.RDB$DEPENDENT_TYPE = 5"
                           " UNION ALL SELECT TRIM(D.RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES D JOIN P"
                           " ON D.RDB$DEPENDED_ON_NAME = P.NAME AND D.RDB$DEPENDED_ON_TYPE = 5"
                           " AND D.RDB$DEPENDENT_TYPE = 5 AND D.RDB$DEPENDENT_NAME <> P.NAME)"
                           " SELECT DISTINCT NAME FROM P");
        deps.execute();
        while (deps.fetch()) procs << deps.value(0).toString();
        for (int round = 0; !procs.isEmpty() && round < 20; ++round)
            for (const QString& p : QStringList(procs)) {
                try {
                    cnn.execute("DROP PROCEDURE " + p);
                    procs.removeAll(p);
                } catch (const fb::Error&) {  // a caller still holds it: next round
                }
            }
        for (const QString& n : names) cnn.execute("ALTER TABLE CTKT_D DROP CONSTRAINT " + n);
    }
    Clock t;
    t.restart();
    cnn.execute(
        QStringLiteral(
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
    std::printf("%d lines of CTKT_D written in %.1f s\n\n", rows, t.wallMs() / 1000.0);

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
    const double bareMs = t.wallMs(), bareCpu = t.cpu();

    ds::Query q(cnn);
    q.setSql(kSelect);
    q.setParam("NAM", fb::Value(2025));
    const std::size_t before = heapInUse();
    t.restart();
    q.open();
    const double openMs = t.wallMs(), openCpu = t.cpu();
    const double bytesPerRow = double(heapInUse() - before) / q.recordCount();

    std::printf("bare statement fetch: %.0f ms wall, %.0f ms CPU; dataset open: %.0f ms wall, %.0f ms CPU\n",
                bareMs, bareCpu, openMs, openCpu);
    report("open / bare fetch (CPU)", openCpu / bareCpu, "x", 1.5);
    report("memory per row", bytesPerRow, "bytes", 500);

    // locate by the key: the worst row (the last) twice (a scan, then the hash is built), then spread
    // keys through the hash
    long long key = rows;
    for (const char* what : {"locate by key, first (scans)", "locate by key, second (builds the hash)"}) {
        t.restart();
        if (!q.locate("STT_REC0", {fb::Value(key)})) std::printf("key %lld not found\n", key);
        std::printf("%-48s %12.3f ms wall %.3f ms CPU\n", what, t.wallMs(), t.cpu());
    }
    const int probes = 2000;
    t.restart();
    for (int i = 0; i < probes; ++i) {
        key = 1 + (key * 7919) % rows;
        if (!q.locate("STT_REC0", {fb::Value(key)})) std::printf("key %lld not found\n", key);
    }
    std::printf("locate by key: %.4f ms wall, %.4f ms CPU a call\n", t.wallMs() / probes, t.cpu() / probes);
    report("locate by key (CPU)", t.cpu() / probes, "ms", 1.0);

    // field(name) on every row, as a grid or a loop over the lines does
    t.restart();
    fb::Decimal sum;
    for (q.first(); !q.eof(); q.next()) sum += q.field("TIEN").asDecimal();
    report("field(name) + next per row (CPU)", t.cpu() * 1e3 / rows, "us", 1.0);

    // repeated stored-procedure calls against one prepared statement
    cnn.execute(
        "CREATE OR ALTER PROCEDURE BENCH_P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A + 1; SUSPEND; END");
    const int calls = 2000;
    t.restart();
    for (int i = 0; i < calls; ++i) cnn.executeProcedure("BENCH_P", {{"A", fb::Value(i)}});
    const double procUs = t.cpu() * 1e3 / calls;
    fb::Statement prepared(cnn, "EXECUTE PROCEDURE BENCH_P :A");
    t.restart();
    for (int i = 0; i < calls; ++i) {
        prepared.setParam("A", fb::Value(i));
        prepared.execute();
        prepared.fetch();
    }
    const double preparedUs = t.cpu() * 1e3 / calls;
    std::printf("executeProcedure: %.1f us CPU a call; prepared statement: %.1f us CPU a call\n", procUs,
                preparedUs);
    report("executeProcedure / prepared statement (CPU)", procUs / preparedUs, "x", 1.2);
    return 0;
}
