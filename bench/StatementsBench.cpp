// The posting-voucher reports and the voucher listings over the statement year of BookYear.h
// (VUK_BENCH_LINES lines, default 1,000,000), each case beside its floor, the plain SQL that returns
// the same rows, every row fetched:
//   Print        the busiest posting voucher's print (the form's one read of PINCTGS1), <= 1.5x;
//   Register     the register of the year (PSODKCTGS), <= 1.5x;
//   Summary      the credits of 1111 by voucher and counter-account for the year (the form's one read
//                of PCHUNGTU_LOC, the narrow rows of PCHUNGTU's line filter), <= 1.5x;
//   Ledger       the journal-ledger of the year (PNKSC and its work tables), <= 2x;
//   ListMonth    the voucher listing of a month, no filter (PBKCT), <= 1.8x: each of its 82 columns is
//                copied three times more than the plain read copies it (the procedure's cursor, its
//                outputs, the caller's record), on every line, about half the plain read of a month's
//                lines again (1.32-1.63x on one machine within an hour; read through the line filter
//                or as one statement of its own alike; the year's lines of 1111 1.15-1.36x);
//   List1111     the listing of 1111 for the year, both sides, <= 1.5x;
//   ToolsOffBal  the lines of one side of an off-balance account for the year (PCHUNGTU, the tools
//                listing's call; the generated year has them on N00811), <= 1.5x.
// Each line gives wall and CPU time (best of VUK_BENCH_RUNS, default 3, the floor and the case taken in
// turn, for two seconds at least), the load average and the peak
// resident memory so far. VUK_BENCH_KEEP=1 keeps the database; VUK_BENCH_DB=<file> reuses a kept one;
// VUK_BENCH_ONLY (parts of case names, "|" between them) runs those cases alone.
#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BookYear.h"
#include "Verdict.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace {

constexpr int kYear = 2024;

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Runs the statements in one transaction, fetching every row; rows fetched.
long long fetchAll(fb::Connection& db, const QStringList& sqls, const fb::Params& p)
{
    long long n = 0;
    db.startTransaction();
    for (const QString& sql : sqls) {
        fb::Statement st(db, sql);
        for (const char* name : {"NAM", "D1", "D2", "SO", "TK"})
            if (st.hasParam(QLatin1String(name)) && p.contains(QLatin1String(name)))
                st.setParam(QLatin1String(name), p[QLatin1String(name)]);
        st.execute();
        while (st.fetch()) ++n;
    }
    db.commit();
    return n;
}

struct Result {
    double wall = 1e18, cpu = 0;
    long long rows = 0;
};

// One run of `run`, kept in `r` when it is the fastest so far.
void keepBest(Result& r, const std::function<long long()>& run)
{
    const double c0 = cpuMs();
    QElapsedTimer t;
    t.start();
    const long long n = run();
    const double w = t.nsecsElapsed() / 1e6;
    if (w < r.wall) {
        r.wall = w;
        r.cpu = cpuMs() - c0;
        r.rows = n;
    }
}

// A floor's runs and its case's taken in turn, each the best of its own: runs of one side a minute
// apart swung by a third on a shared machine.
std::pair<Result, Result> inTurn(fb::Connection& db, const QStringList& floorSqls, const fb::Params& fp,
                                 const QStringList& caseSqls, const fb::Params& cp)
{
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    Result f, c;
    QElapsedTimer spent;
    spent.start();
    for (int i = 0; i < runs || spent.elapsed() < 2000; ++i) {
        keepBest(f, [&] { return fetchAll(db, floorSqls, fp); });
        keepBest(c, [&] { return fetchAll(db, caseSqls, cp); });
    }
    return {f, c};
}

// A floor that returns other rows than its case bounds nothing: their counts must agree.
void report(const char* name, const Result& floor, const Result& r, double limit)
{
    const double ratio = r.wall / floor.wall;
    if (floor.rows != r.rows)
        verdict::fail(std::string(name) + ": the floor returns " + std::to_string(floor.rows) +
                      " rows, the case " + std::to_string(r.rows));
    std::printf(
        "%-10s floor %9.1f ms (cpu %8.1f, %lld rows)  case %9.1f ms (cpu %8.1f, %lld rows)  %.2fx (<= %.1fx) "
        "%s  load %s  peak %ld kB\n",
        name, floor.wall, floor.cpu, floor.rows, r.wall, r.cpu, r.rows, ratio, limit,
        verdict::check(name, ratio <= limit, std::min(floor.rows, r.rows)), qPrintable(loadAverage()),
        peakKb());
    std::fflush(stdout);
}

const char* kSoCtn =
    "CASE WHEN TRIM(H.SO_CT) SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(H.SO_CT) AS BIGINT) ELSE 0 END";

QString plainListing(const QString& where)
{
    return QStringLiteral(
               "SELECT H.STT_REC, D.STT_REC0, H.TAM_UNG, H.MA_CT, H.SO_CT, H.NGAY_CT, H.NGAY_HT, H.SO_CTGOC, "
               "H.SO_CTGS, "
               "H.DIEN_GIAI, H.TK_DV, H.NHOM_TK, H.MA_DTTT, H.ONG_BA, H.DIA_CHI, H.MA_DV2, H.SO_CM, "
               "H.NGAY_CM, "
               "H.SO_TK, H.TAI_NH, H.MA_DB, D.NHOM_DV, D.MA_DV, D.NHOM_CLK, D.MA_CLK, D.MA_BT, D.TK_NO, "
               "D.NHOM_NO1, "
               "D.MA_NO1, D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3, D.TK_CO, D.NHOM_CO1, D.MA_CO1, "
               "D.NHOM_CO2, "
               "D.MA_CO2, D.NHOM_CO3, D.MA_CO3, D.SL, D.GIA, D.TIEN, D.GIA_NT, D.MA_TTE, D.TY_GIA, "
               "D.TIEN_NT, "
               "D.TSVT, D.VAT, D.KHAU_TRU, D.TIEN_VAT, D.GIA0, D.TIEN0, D.GIA_NT0, D.TIEN_NT0, D.CHUA_GTGC, "
               "D.GTGC, "
               "D.TINH_BH, D.TC_TU, D.TT_TU, D.NGAY_TT, D.NHOM_CTMT, D.MA_CTMT, D.NHOM_NV, D.MA_NV, "
               "D.DIEU_CHINH, "
               "D.CO_HD, D.KH_HD, D.SO_HD, D.NGAY_HD, D.NGUOI_BAN, D.MS_THUE, D.MAT_HANG, D.LOAI_HD, "
               "D.NOI_DUNG, ") +
           QLatin1String(kSoCtn) +
           QStringLiteral(
               " AS SO_CTN, CASE WHEN TRIM(H.SO_CTGS) SIMILAR TO '[0-9]{1,18}' THEN "
               "CAST(TRIM(H.SO_CTGS) AS BIGINT) END AS SO_CTGSN FROM CTKT_H H JOIN CTKT_D D ON "
               "D.STT_REC = H.STT_REC WHERE H.NAM = :NAM AND H.NGAY_HT BETWEEN :D1 AND :D2") +
           where;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    const QString path = dir.filePath("VUK.FDB");
    QFile::copy(kept.isEmpty() ? QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB") : kept, path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "bench database kept: %s\n", qPrintable(path));
    }
    // VUK_BENCH_ONLY: parts of the names of the cases to run, "|" between them
    const QStringList only =
        qEnvironmentVariable("VUK_BENCH_ONLY").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    auto wanted = [&](const char* name) {
        for (const QString& part : only)
            if (QString::fromLatin1(name).contains(part)) return true;
        return only.isEmpty();
    };
    fb::Connection db;
    db.setDatabase(path);
    db.setUser("SYSDBA");
    db.open();
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    if (kept.isEmpty()) {
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        QElapsedTimer t;
        t.start();
        generateStatementYear(db, kYear, lines);
        std::printf("generated %lld lines in %.1f s, peak %ld kB\n", lines, t.elapsed() / 1e3, peakKb());
    }
    const fb::Params year{
        {"NAM", kYear}, {"D1", fb::Value(QDate(kYear, 1, 1))}, {"D2", fb::Value(QDate(kYear, 12, 31))}};

    // The busiest posting voucher and its account.
    const fb::Row busy = *db.selectOne(
        "SELECT FIRST 1 H.SO_CTGS, COUNT(*) AS N FROM CTKT_H H WHERE H.NAM = :NAM AND H.SO_CTGS IS NOT NULL "
        "GROUP BY H.SO_CTGS ORDER BY 2 DESC",
        {{"NAM", kYear}});
    const QString so = busy["SO_CTGS"].toString();
    const fb::Row g = *db.selectOne("SELECT NOCO, TK FROM DMCTGS WHERE NAM = :NAM AND MA_HIEU = :SO",
                                    {{"NAM", kYear}, {"SO", so}});
    const bool debit = g["NOCO"].toString() == QLatin1String("N");
    fb::Params pr{{"NAM", kYear}, {"SO", so}, {"TK", g["TK"].toString()}};
    const QString own = debit ? "D.TK_NO" : "D.TK_CO", other = debit ? "D.TK_CO" : "D.TK_NO";
    // The print's rows as the form reads them, in its order, through the posting voucher's index as
    // the procedure reads them (the account is no index condition there either): the lines added by
    // voucher and counter-account with the voucher number's digits taken once a line, as the procedure
    // takes them (a key computed in the sort's select list runs again after it), then each voucher's
    // number and description by key. The case: the form's one read, a row per voucher, description and
    // counter-account.
    if (wanted("Print")) {
        const auto [printFloor, print] = inTurn(
            db,
            {QStringLiteral(
                 "SELECT G.STT_REC, G.SO_CTN, H.SO_CT, H.DIEN_GIAI, G.TK_DU, G.T FROM (SELECT V.STT_REC, "
                 "%1 AS TK_DU, SUM(D.TIEN) AS T, MAX(COALESCE(CAST(SUBSTRING(V.SO_CT SIMILAR "
                 "'[^0-9]*#\"[0-9]+#\"%' ESCAPE '#') AS BIGINT), 0)) AS SO_CTN FROM CTKT_H V JOIN CTKT_D D "
                 "ON D.STT_REC = V.STT_REC WHERE V.NAM = :NAM AND V.SO_CTGS = :SO AND %2 || '' STARTING WITH "
                 ":TK GROUP BY 1, 2 PLAN SORT (JOIN (V INDEX (FK_CTKT_H_DMCTGS), D INDEX (FK_CTKT_D_H)))) G "
                 "JOIN CTKT_H H ON H.STT_REC = G.STT_REC ORDER BY 2, 3, 1, 4, 5")
                 .arg(other, own)},
            pr,
            {"SELECT STT_REC, SO_CTN, SO_CT, DIEN_GIAI, TK_DU, SUM(TIEN) AS TIEN FROM (SELECT STT_REC, "
             "SO_CTN, "
             "SO_CT, NGAY_CT, "
             "DIEN_GIAI, TK_DU, TIEN FROM PINCTGS1(NULL, :NAM, :SO, 1, 1)) L "
             "GROUP BY STT_REC, SO_CTN, SO_CT, DIEN_GIAI, TK_DU ORDER BY SO_CTN, SO_CT, STT_REC, DIEN_GIAI, "
             "TK_DU"},
            pr);
        report("Print", printFloor, print, 1.5);
    }

    if (wanted("Register")) {
        const auto [regFloor, reg] =
            inTurn(db,
                   {"SELECT G.MA_HIEU, G.NGAY_CTGS, G.TEN_HIEU, G.NOCO, G.TK, COUNT(DISTINCT H.STT_REC), "
                    "SUM(D.TIEN) "
                    "FROM DMCTGS G "
                    "JOIN CTKT_H H ON H.NAM = G.NAM AND H.SO_CTGS = G.MA_HIEU JOIN CTKT_D D ON D.STT_REC = "
                    "H.STT_REC "
                    "WHERE G.NAM = :NAM AND H.NGAY_HT BETWEEN :D1 AND :D2 GROUP BY 1, 2, 3, 4, 5 ORDER BY 2"},
                   year, {"SELECT * FROM PSODKCTGS(NULL, :NAM, :D1, :D2, NULL, 1, 0)"}, year);
        report("Register", regFloor, reg, 1.5);
    }

    // The summary beside its floor: the form's one read, in its order.
    if (wanted("Summary")) {
        const auto [sumFloor, sum] = inTurn(
            db,
            {QStringLiteral(
                 "SELECT H.STT_REC, %1 AS SO_CTN, H.SO_CT, H.NGAY_CT, H.SO_CTGS, H.DIEN_GIAI, D.TK_NO, "
                 "SUM(D.TIEN) "
                 "FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE D.NAM = :NAM AND D.TK_CO "
                 "STARTING "
                 "WITH '1111' AND H.NGAY_HT BETWEEN :D1 AND :D2 GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY 4, 2, "
                 "3, "
                 "1, 7")
                 .arg(QLatin1String(kSoCtn))},
            year,
            {"SELECT SO_CTN, SO_CT, NGAY_CT, SO_CTGS, STT_REC, DIEN_GIAI, TK_DU, SUM(TIEN) "
             "AS TIEN FROM (SELECT SO_CTN, SO_CT, "
             "NGAY_CT, SO_CTGS, STT_REC, DIEN_GIAI, TK_NO AS TK_DU, TIEN FROM PCHUNGTU_LOC(NULL, "
             "0, 1, :NAM, :D1, :D2, NULL, "
             "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL)) L GROUP "
             "BY 1, 2, 3, 4, 5, 6, 7 "
             "ORDER BY NGAY_CT, SO_CTN, SO_CT, STT_REC, TK_DU"},
            year);
        report("Summary", sumFloor, sum, 1.5);
    }

    const QString l1 = "IIF(%1 STARTING WITH 'N', LEFT(%1, 4), LEFT(%1, 3))";
    // The journal-ledger's rows: a row per posting voucher and pair of first-level accounts (the
    // vouchers by posting date, as the procedure reads them), a row per first-level account with its
    // opening and movements (one scan of the lines, each pair folded into both its accounts), and the
    // procedure's own row. Lines are summed on their raw keys first, the first levels taken of the sums.
    if (wanted("Ledger")) {
        const auto [ledFloor, led] = inTurn(
            db,
            {"SELECT X.SO_CTGS, G.NGAY_CTGS, G.TEN_HIEU, " + l1.arg("X.TK_NO") + ", " + l1.arg("X.TK_CO") +
                 ", SUM(X.T) FROM (SELECT H.SO_CTGS, D.TK_NO, D.TK_CO, SUM(D.TIEN) AS T FROM CTKT_H H JOIN "
                 "CTKT_D D "
                 "ON D.STT_REC = H.STT_REC WHERE H.NAM = :NAM AND H.NGAY_HT BETWEEN :D1 AND :D2 GROUP BY 1, "
                 "2, 3 "
                 "PLAN JOIN (H INDEX (IX_CTKT_H_NAM_NGAY_HT), D INDEX (FK_CTKT_D_H))) X LEFT JOIN DMCTGS G "
                 "ON "
                 "G.NAM = :NAM AND G.MA_HIEU = X.SO_CTGS GROUP BY 1, 2, 3, 4, 5 ORDER BY 2, 1",
             "WITH P AS (SELECT TK_NO AS A, TK_CO AS B, SUM(TIEN) AS T FROM CTKT_D WHERE NAM = :NAM GROUP BY "
             "1, "
             "2) "
             "SELECT L, SUM(DN), SUM(DC), SUM(PN), SUM(PC) FROM (SELECT " +
                 l1.arg("IIF(S.N = 1, P.A, P.B)") +
                 " AS L, 0 AS DN, 0 AS DC, IIF(S.N = 1, P.T, 0) AS PN, IIF(S.N = 2, P.T, 0) AS PC FROM P "
                 "CROSS "
                 "JOIN "
                 "(SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE) S UNION ALL "
                 "SELECT " +
                 l1.arg("TK") +
                 ", DU_NO1, DU_CO1, 0, 0 FROM CDTK WHERE NAM = :NAM) X WHERE L IS NOT NULL GROUP BY 1 ORDER "
                 "BY 1",
             "SELECT 1 FROM RDB$DATABASE"},
            year,
            {"SELECT * FROM PNKSC(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, NULL)",
             "SELECT * FROM TMPNKSC", "SELECT * FROM TMPNKSCTONGPS"},
            year);
        report("Ledger", ledFloor, led, 2.0);
    }

    const fb::Params month{
        {"NAM", kYear}, {"D1", fb::Value(QDate(kYear, 3, 1))}, {"D2", fb::Value(QDate(kYear, 3, 31))}};
    const QString pbkct =
        "SELECT * FROM PBKCT(NULL, 1, 1, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, %1, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) ORDER BY NGAY_CT, SO_CTN, STT_REC0";
    if (wanted("ListMonth")) {
        const auto [f, c] =
            inTurn(db, {plainListing(" ORDER BY 6, 76, 2")}, month, {pbkct.arg("NULL")}, month);
        report("ListMonth", f, c, 1.8);
    }
    if (wanted("List1111")) {
        const auto [f, c] =
            inTurn(db,
                   {plainListing(" AND D.NAM = :NAM AND D.TK_NO STARTING WITH '1111'") + " UNION ALL " +
                    plainListing(" AND D.NAM = :NAM AND D.TK_CO STARTING WITH '1111' AND D.TK_NO <> '1111'") +
                    " ORDER BY 6, 76, 2"},
                   year, {pbkct.arg("'1111'")}, year);
        report("List1111", f, c, 1.5);
    }
    if (wanted("ToolsOffBal")) {
        const auto [f, c] = inTurn(
            db, {plainListing(" AND D.NAM = :NAM AND D.TK_CO STARTING WITH 'N00811'") + " ORDER BY 6, 76, 2"},
            year,
            {"SELECT * FROM PCHUNGTU(NULL, 0, 1, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, 'N00811', NULL, "
             "NULL, NULL, "
             "NULL, NULL, NULL, NULL) ORDER BY NGAY_CT, SO_CTN, STT_REC0"},
            year);
        report("ToolsOffBal", f, c, 1.5);
    }
    return verdict::exitCode();
}
