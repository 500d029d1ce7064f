// A year's journal in memory: 1,000,000 lines of CTKT_D (its real columns) opened as a dataset, next
// to a bare statement fetching the same rows; locate by key, field lookup by name, and repeated
// stored-procedure calls; first, the page fetches a voucher line costs to write into a generated
// year with every index and foreign key in place, then what each of them adds: the same table with its
// primary key alone, each foreign key's columns indexed by a plain index one after another, each plain
// index then turned into its foreign key (VUK_BENCH_NO_BREAKDOWN=1 skips that part). Each figure is printed
// beside its floor ("ok" or "OVER"), with the process's CPU time (the embedded engine runs in it) and the
// load average, since the machine may be shared; ratios are taken on CPU time.
//
// Run by hand (not part of ctest): configure with -DVUK_BUILD_BENCH=ON, build, then
//     build/bin/journal_bench            # 1,000,000 lines
//     VUK_BENCH_ROWS=200000 VUK_BENCH_WRITE_ONLY=1 build/bin/journal_bench    # the line writes alone
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BookYear.h"
#include "JournalStats.h"
#include "Verdict.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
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
                verdict::check(what, value <= floor), load());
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

// Drops every foreign key of the lines; a procedure whose plan names one of their indices holds it:
// it goes first, with its callers.
void dropLineForeignKeys(fb::Connection& cnn)
{
    fb::Statement fks(cnn,
                      "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                      "WHERE RDB$RELATION_NAME = 'CTKT_D' AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
    fks.execute();
    QStringList names;
    while (fks.fetch()) names << fks.value(0).toString();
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
    if (cnn.inTransaction()) cnn.commit();
}

// A foreign key of the lines as the catalogue holds it.
struct LineKey {
    QString name, columns, parent, parentColumns, onDelete;
};

QString segments(fb::Connection& c, const QString& index)
{
    fb::Statement st(c,
                     "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I "
                     "ORDER BY RDB$FIELD_POSITION");
    st.setParam("I", index);
    st.execute();
    QStringList cols;
    while (st.fetch()) cols << st.value(0).toString();
    return cols.join(", ");
}

std::vector<LineKey> lineForeignKeys(fb::Connection& c)
{
    std::vector<LineKey> keys;
    {
        fb::Statement st(
            c,
            "SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$INDEX_NAME), TRIM(P.RDB$RELATION_NAME), "
            "TRIM(P.RDB$INDEX_NAME), TRIM(R.RDB$DELETE_RULE) FROM RDB$RELATION_CONSTRAINTS C "
            "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
            "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
            "WHERE C.RDB$RELATION_NAME = 'CTKT_D' AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
            "ORDER BY C.RDB$CONSTRAINT_NAME");
        st.execute();
        while (st.fetch())
            keys.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString(), st.value(4).toString()});
    }
    for (LineKey& k : keys) {
        k.columns = segments(c, k.columns);
        k.parentColumns = segments(c, k.parentColumns);
    }
    return keys;
}

// Vouchers of three lines written one statement a row, as a save does, into a generated year: the
// fetches of the headers alone are taken off, what is left is the lines'. Each call writes (and
// commits) its own 1,000 vouchers above the generated keys.
double fetchesPerLine(fb::Connection& c)
{
    static long long base = 900000000LL;
    const int vouchers = 1000;
    if (c.inTransaction()) c.commit();
    fb::Statement h(c,
                    "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
                    "VALUES (:ID, 2025, 'PC', :SO, :D, :D, 'Chi tạm ứng')");
    fb::Statement d(c,
                    "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, "
                    "NHOM_NO2, MA_NO2, NHOM_NO3, MA_NO3, TK_CO, TIEN, SL, NOI_DUNG) VALUES (2025, :ID, :ID0, "
                    "'01', 'CLK1', '03', '1', '661211', '22', '12', '11', '6000', '1111', :TIEN, 0, 'Chi')");
    const auto headers = [&](long long from, int n) {
        c.startTransaction();
        for (int v = 0; v < n; ++v) {
            h.setParam("ID", fb::Value(from + v));
            h.setParam("SO", fb::Value(QString("X%1").arg(from + v)));
            h.setParam("D", fb::Value(QDate(2025, 1 + v % 12, 1 + v % 28)));
            h.execute();
        }
    };
    const auto lines = [&](long long from, int n) {
        for (int v = 0; v < n; ++v)
            for (int l = 0; l < 3; ++l) {
                d.setParam("ID", fb::Value(from + v));
                d.setParam("ID0", fb::Value(from + v * 3 + l));
                d.setParam("TIEN", fb::Value(1000 + v));
                d.execute();
            }
    };
    // a few first, so that what the first write after a change of the table costs is not counted
    headers(base, 10);
    lines(base, 10);
    base += 100000LL;
    const long long f0 = pageFetches(c);
    headers(base, vouchers);
    const long long f1 = pageFetches(c);
    base += 100000LL;
    headers(base, vouchers);
    lines(base, vouchers);
    const long long f2 = pageFetches(c);
    base += 100000LL;
    return (double(f2 - f1) - (f1 - f0)) / (3.0 * vouchers);
}

// The fetches of a line written into a generated year of `rows` lines: with every key as the
// schema has it; then on the same table with the primary key alone; the keys' columns indexed one
// after another by plain indices; each plain index replaced by its foreign key. Each step prints what
// it added to a line.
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
    std::printf("a line written into %d lines:\n", rows);
    const double asIs = fetchesPerLine(c);
    report("page fetches per line written", asIs, "fetches", 60);
    if (qEnvironmentVariableIsSet("VUK_BENCH_NO_BREAKDOWN")) {
        c.close();
        QFile::remove(db);
        return;
    }

    const std::vector<LineKey> keys = lineForeignKeys(c);
    dropLineForeignKeys(c);
    double last = fetchesPerLine(c);
    std::printf("  %-44s %6.1f\n", "primary key alone", last);
    const double pkOnly = last;
    for (const LineKey& k : keys) {
        c.execute("CREATE INDEX PLAIN_" + k.name.mid(3) + " ON CTKT_D (" + k.columns + ")");
        if (c.inTransaction()) c.commit();
        const double now = fetchesPerLine(c);
        std::printf("  + plain index (%s) %*s %6.1f  (+%.1f)\n", qPrintable(k.columns),
                    int(qMax(0, 27 - int(k.columns.size()))), "", now, now - last);
        last = now;
    }
    const double plain = last;
    std::printf("  %-44s %6.1f  (the indices add %.1f)\n", "every index, no foreign key", plain,
                plain - pkOnly);
    for (const LineKey& k : keys) {
        c.execute("DROP INDEX PLAIN_" + k.name.mid(3));
        c.execute("ALTER TABLE CTKT_D ADD CONSTRAINT " + k.name + " FOREIGN KEY (" + k.columns +
                  ") REFERENCES " + k.parent + " (" + k.parentColumns + ")" +
                  (k.onDelete == "CASCADE" ? QStringLiteral(" ON DELETE CASCADE") : QString()));
        if (c.inTransaction()) c.commit();
        const double now = fetchesPerLine(c);
        std::printf("  plain index -> %-29s %6.1f  (+%.1f)\n", qPrintable(k.name), now, now - last);
        last = now;
    }
    std::printf("  %-44s %6.1f  (the checks add %.1f; as the schema has it: %.1f)\n", "every foreign key",
                last, last - plain, asIs);
    c.close();
    QFile::remove(db);
}

const char* kSelect = "SELECT * FROM CTKT_D WHERE NAM = :NAM ORDER BY STT_REC0";

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int rows = rowsWanted();
    QTemporaryDir dir(QDir::tempPath() + "/vukjournalbench-XXXXXX");
    const QString db = dir.filePath("VUK.FDB");
    lineWriteFetches(QStringLiteral(VUK_BIN_DIR) + "/CHUAN.FDB", dir.path(), rows);
    if (qEnvironmentVariableIsSet("VUK_BENCH_WRITE_ONLY")) return verdict::exitCode();
    QFile::copy(QStringLiteral(VUK_BIN_DIR) + "/CHUAN.FDB", db);
    QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    fb::Connection cnn;
    cnn.setDatabase(db);
    cnn.open();

    // The lines alone: their foreign keys would need a catalog and a header for every line.
    dropLineForeignKeys(cnn);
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
    return verdict::exitCode();
}
