// The statements over a large year: the notices, the account balance sheet and the notes to the
// financial statements (and the trial balance where its procedure is in the database), each beside a
// floor of plain SQL fetched whole. A generator writes N voucher lines (VUK_BENCH_LINES, default
// 1,000,000) into a copy of the standard database; each case gives the wall and CPU time (best of
// VUK_BENCH_RUNS, default 3), the load average and the peak resident memory so far.
//   Floor/Notice     the matched accounts' debits of the year grouped by chapter-type-item and item;
//   Notice4          PGIAYBAO kind 4 (the five fund families), <= 1.5x;
//   Notice6612       PGIAYBAO kind 3 on 6612 (the spending accounts, where the lines are), <= 1.5x;
//   Floor/Sheet      1121's lines grouped by account, side and before or in the quarter, with CDTK alike;
//   Sheet            PDU1TK of 1121 for the quarter (the balance sheet's record), <= 1.5x;
//   Floor/Notes      the same for 111, 112 and 152 over the year;
//   Notes            the three PDU1TK calls of the notes, <= 2x;
//   Floor/Carry      F021A line 22 from 461211's and 661211's openings and lines of the year, a row per
//                    chapter-type-item and first detail as the carry gives, checked row for row first;
//   Carry            PKCDUKP2 of F021A line 22 by account, chapter-type-item and first detail, <= 2x;
//   Floor/Trial      every line grouped by both accounts, two-sided details, currency and before or in
//                    the period, with CDTK alike, rolled up to every chart account by prefix;
//   Trial            PCDTK2 for the year, every level, <= 1.5x (left out when the database lacks it).
// VUK_BENCH_KEEP=1 keeps the database (its folder printed) for a look with isql.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bin/trial_bench [part of a case name]
#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BookYear.h"
#include "RowCheck.h"
#include "Verdict.h"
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

// Every statement and its rows fetched, in one transaction rolled back (the work tables are per
// transaction).
// Lines of the five fund families the kind-4 notice reads (the generated year debits none of
// them): a fund handed back or settled, debited with chapter-type-item and item, credit 1121.
// About one line in fifty of the year, spread over it; keys clear of the year's.
void addFundDebits(fb::Connection& db, long long lines)
{
    db.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM) AS
        DECLARE I BIGINT = 0; DECLARE D DATE; DECLARE B BIGINT = 900000000;
        BEGIN
          WHILE (I < N) DO BEGIN
            D = DATEADD(DAY, MOD(I * 11, 365), CAST(NAM || '-01-01' AS DATE));
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
              VALUES (:B + :I, :NAM, 'BC', 'NP' || :I, :D, :D, 'Nộp trả kinh phí ' || :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, NHOM_NO2, MA_NO2, NHOM_NO3,
                                MA_NO3, TK_CO, TIEN, SL)
              VALUES (:NAM, :B + :I, :B + :I, '01', 'CLK' || (MOD(:I, 4) + 1),
                      DECODE(MOD(:I, 6), 0, '461211', 1, '4411', 2, '46211', 3, '462121', 4, '4622', '461221'),
                      '22', DECODE(MOD(:I, 3), 0, '12', 1, '13', '14'), '11',
                      DECODE(MOD(:I, 11), 0, '6000', 1, '6001', 2, '6049', 3, '6050', 4, '6100', 5, '6101',
                             6, '6105', 7, '6106', 8, '6107', 9, '6112', '6113'),
                      '1121', 1000 + MOD(:I * 7919, 5000000), 0);
            I = I + 1;
          END
        END)",
               {{"N", fb::Value(lines)}, {"NAM", kYear}});
    for (const char* ix : {"FK_CTKT_D_TK_NO", "FK_CTKT_D_TK_CO", "FK_CTKT_D_H", "IX_CTKT_H_NAM_NGAY_HT"})
        db.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(ix));
}

std::function<long long(fb::Connection&)> run(std::vector<const char*> sqls)
{
    return [sqls](fb::Connection& db) {
        db.startTransaction();
        long long n = 0;
        for (const char* sql : sqls) {
            fb::Statement st(db, sql);
            st.setParam("NAM", kYear);
            st.execute();
            while (st.fetch()) ++n;
        }
        db.rollback();
        return n;
    };
}

struct Case {
    const char* name;
    const char* floor;
    double limit;
    std::function<long long(fb::Connection&)> run;
};

const char* kNoticeFloor =
    "SELECT D.MA_CLK, D.MA_NO3, MAX(M.TEN_HIEU), SUM(D.TIEN) FROM CTKT_D D "
    "JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "LEFT JOIN DM M ON M.NAM = D.NAM AND M.STT_NH = '11' AND M.MA_HIEU = D.MA_NO3 "
    "WHERE D.NAM = :NAM AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND %1 "
    "GROUP BY 1, 2 ORDER BY 1, 2";

QByteArray noticeFloor(const char* accounts)
{
    return QString::fromLatin1(kNoticeFloor).arg(QLatin1String(accounts)).toLatin1();
}

// A row per account prefix, as PDU1TK gives one for each: the opening (the 01/01 balance and the lines
// before the period), the period's debits and its credits; each side through its account index.
QByteArray balanceFloor(const char* prefixes, const char* d1, const char* d2)
{
    QStringList no, co, cd, ixNo, ixCo;
    QString tagNo, tagCo, tagCd;
    for (const QString& p : QString::fromLatin1(prefixes).split(',')) {
        no << QString("D.TK_NO STARTING WITH '%1'").arg(p);
        co << QString("D.TK_CO STARTING WITH '%1'").arg(p);
        cd << QString("TK STARTING WITH '%1'").arg(p);
        ixNo << "FK_CTKT_D_TK_NO";
        ixCo << "FK_CTKT_D_TK_CO";
        tagNo += QString(" WHEN D.TK_NO STARTING WITH '%1' THEN '%1'").arg(p);
        tagCo += QString(" WHEN D.TK_CO STARTING WITH '%1' THEN '%1'").arg(p);
        tagCd += QString(" WHEN TK STARTING WITH '%1' THEN '%1'").arg(p);
    }
    // the whole year needs no voucher: every line is in the period
    const bool year = QByteArray(d1).endsWith("-01-01") && QByteArray(d2).endsWith("-12-31");
    const auto side = [&](const QString& tag, const char* cols, const QStringList& where,
                          const QStringList& ix) {
        const QString w = where.join(" OR "), i = ix.join(", ");
        return year ? QString(
                          "SELECT CASE%1 END AS P, 1 AS B, %2 FROM CTKT_D D WHERE D.NAM = :NAM AND (%3) "
                          "PLAN (D INDEX (%4))")
                          .arg(tag, cols, w, i)
                    : QString(
                          "SELECT CASE%1 END AS P, IIF(H.NGAY_HT < '%2', 0, 1) AS B, %3 FROM CTKT_D D JOIN "
                          "CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND (%4) AND H.NGAY_HT <= "
                          "'%5' PLAN JOIN (D INDEX (%6), H INDEX (PK_CTKT_H))")
                          .arg(tag, d1, cols, w, d2, i);
    };
    return ("SELECT X.P, SUM(IIF(X.B = 0, X.N - X.C, 0)), SUM(IIF(X.B = 1, X.N, 0)), SUM(IIF(X.B = 1, X.C, "
            "0)) "
            "FROM (" +
            side(tagNo, "D.TIEN AS N, 0 AS C", no, ixNo) + " UNION ALL " +
            side(tagCo, "0, D.TIEN", co, ixCo) + " UNION ALL SELECT CASE" + tagCd +
            " END, 0, DU_NO1, DU_CO1 FROM CDTK WHERE NAM = :NAM AND (" + cd.join(" OR ") +
            ")) X GROUP BY 1 ORDER BY 1")
        .toLatin1();
}

const char* kTrialFloor =
    "SELECT T.MA_HIEU, MAX(T.TEN_HIEU), SUM(X.N1), SUM(X.C1), SUM(X.N), SUM(X.C) FROM DMTK T "
    "JOIN (SELECT G.TK, G.S1, G.S2, G.S3, G.TTE, SUM(G.N1) AS N1, SUM(G.C1) AS C1, SUM(G.N) AS N, SUM(G.C) "
    "AS C "
    "      FROM (SELECT D.TK_NO AS TK, IIF(A.TK_DU_NCL = 'L', D.MA_NO1, NULL) AS S1, "
    "                   IIF(A.TK_DU_NCL = 'L', D.MA_NO2, NULL) AS S2, IIF(A.TK_DU_NCL = 'L', D.MA_NO3, NULL) "
    "AS S3, "
    "                   D.MA_TTE AS TTE, 0 AS N1, 0 AS C1, D.TIEN AS N, 0 AS C "
    "            FROM CTKT_D D JOIN DMTK A ON A.NAM = D.NAM AND A.MA_HIEU = D.TK_NO WHERE D.NAM = :NAM "
    "            UNION ALL "
    "            SELECT D.TK_CO, IIF(A.TK_DU_NCL = 'L', D.MA_CO1, NULL), IIF(A.TK_DU_NCL = 'L', D.MA_CO2, "
    "NULL), "
    "                   IIF(A.TK_DU_NCL = 'L', D.MA_CO3, NULL), D.MA_TTE, 0, 0, 0, D.TIEN "
    "            FROM CTKT_D D JOIN DMTK A ON A.NAM = D.NAM AND A.MA_HIEU = D.TK_CO WHERE D.NAM = :NAM "
    "            UNION ALL "
    "            SELECT O.TK, O.MA_SO1, O.MA_SO2, O.MA_SO3, O.MA_TTE, O.DU_NO1, O.DU_CO1, 0, 0 FROM CDTK O "
    "            WHERE O.NAM = :NAM) G "
    "      GROUP BY 1, 2, 3, 4, 5) X ON X.TK STARTING WITH T.MA_HIEU "
    "WHERE T.NAM = :NAM GROUP BY T.MA_HIEU ORDER BY T.MA_HIEU";

// F021A line 22 as PKCDUKP2 carries it, a row per chapter-type-item and first detail with an amount:
// the fund's unspent credit brought forward (461211's opening credit less 661211's opening debit)
// plus the year's credits of 461211, less its debits and 661211's, closing vouchers left out; named
// by the fund of the opening-balance term, in the carry's order. Each side through its account index
// with the voucher by key.
const char* kCarryFloor =
    "SELECT CAST('461211' AS VARCHAR(100)), X.CLK, X.S1, CAST(NULL AS VARCHAR(20)), "
    "CAST(NULL AS VARCHAR(20)), SUM(X.T) FROM ("
    "SELECT MA_CLK AS CLK, MA_SO1 AS S1, -DU AS T FROM VSODUDAU WHERE NAM = :NAM "
    "AND (TK STARTING WITH '461211' OR TK STARTING WITH '661211') UNION ALL "
    "SELECT D.MA_CLK, D.MA_CO1, D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '461211' AND H.NGAY_HT BETWEEN '2024-01-01' AND "
    "'2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_CO), H INDEX (PK_CTKT_H)) UNION ALL "
    "SELECT D.MA_CLK, D.MA_NO1, -D.TIEN FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
    "WHERE D.NAM = :NAM AND (D.TK_NO STARTING WITH '461211' OR D.TK_NO STARTING WITH '661211') "
    "AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31' AND COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ') "
    "PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO, FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) X "
    "GROUP BY 2, 3 HAVING SUM(X.T) <> 0 ORDER BY 2, 3";

const char* kCarry = "SELECT * FROM PKCDUKP2(:NAM, 'F021A', '22', 1, 1, 0, 0, 1) WHERE TIEN <> 0";

const std::vector<Case>& cases()
{
    static const QByteArray n4 = noticeFloor(
        "(D.TK_NO LIKE '4612%' OR D.TK_NO LIKE '4411%' OR D.TK_NO LIKE '4412%' OR D.TK_NO LIKE '4621%' OR "
        "D.TK_NO LIKE '4622%')");
    static const QByteArray n6612 = noticeFloor("D.TK_NO STARTING WITH '6612'");
    static const QByteArray sheet = balanceFloor("1121", "2024-04-01", "2024-06-30");
    static const QByteArray notes = balanceFloor("111,112,152", "2024-01-01", "2024-12-31");
    static const std::vector<Case> c = {
        {"Floor/Notice4", nullptr, 0, run({n4.constData()})},
        {"Notice4", "Floor/Notice4", 1.5,
         run({"SELECT * FROM PGIAYBAO(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, "
              "NULL, "
              "NULL, NULL, '4612%|4411%|4412%|4621%|4622%', NULL, 4)"})},
        {"Floor/Notice6612", nullptr, 0, run({n6612.constData()})},
        {"Notice6612", "Floor/Notice6612", 1.5,
         run({"SELECT * FROM PGIAYBAO(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, "
              "NULL, "
              "NULL, NULL, '6612', NULL, 3)"})},
        {"Floor/Sheet", nullptr, 0, run({sheet.constData()})},
        {"Sheet", "Floor/Sheet", 1.5,
         run({"SELECT * FROM PDU1TK(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '1121', "
              "NULL, "
              "NULL, NULL, NULL)"})},
        {"Floor/Notes", nullptr, 0, run({notes.constData()})},
        {"Notes", "Floor/Notes", 2,
         run({"SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '111', "
              "NULL, "
              "NULL, NULL, NULL)",
              "SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '112', "
              "NULL, "
              "NULL, NULL, NULL)",
              "SELECT * FROM PDU1TK(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, '152', "
              "NULL, "
              "NULL, NULL, NULL)"})},
        {"Floor/Carry", nullptr, 0, run({kCarryFloor})},
        {"Carry", "Floor/Carry", 2, run({kCarry})},
        {"Floor/Trial", nullptr, 0, run({kTrialFloor})},
        {"Trial", "Floor/Trial", 1.5,
         run({"SELECT * FROM PCDTK2(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL)"})},
    };
    return c;
}

bool wanted(const Case& c, const QString& only)
{
    if (only.isEmpty()) return true;
    for (const Case& o : cases())
        if (QString::fromLatin1(o.name).contains(only) &&
            (qstrcmp(o.name, c.name) == 0 || qstrcmp(o.floor, c.name) == 0))
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "bench folder kept: %s\n", qPrintable(dir.path()));
    }
    const QString path = dir.filePath("VUK.FDB");
    QFile::copy(QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB"), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fb::Connection db;
    db.setDatabase(path);
    db.setUser("SYSDBA");
    db.open();
    QElapsedTimer gen;
    gen.start();
    db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
    generateStatementYear(db, kYear, lines);
    addFundDebits(db, lines / 50);
    std::printf("%lld lines (and %lld fund debits) generated in %.1f s; peak %ld kB; load %s\n", lines,
                lines / 50, gen.elapsed() / 1e3, peakKb(), qPrintable(loadAverage()));
    const bool trial =
        db.selectOne("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PCDTK2'").has_value();
    std::printf("%-18s %10s %10s %9s %10s %7s %6s %10s  %s\n", "case", "wall ms", "cpu ms", "rows",
                "floor ms", "ratio", "limit", "peak kB", "load");
    if (QStringLiteral("Floor/Carry").contains(only))
        rowcheck::agree(db, kYear, {"Carry", kCarryFloor, kCarry});
    std::map<std::string, double> best;
    std::map<std::string, long long> rowsOf;
    for (const Case& c : cases()) {
        if (!wanted(c, only) || (!trial && QByteArray(c.name).contains("Trial"))) continue;
        double wall = 1e300, cpu = 0;
        long long rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            const double c0 = cpuMs();
            t.start();
            rows = c.run(db);
            const double w = t.nsecsElapsed() / 1e6;
            if (w < wall) {
                wall = w;
                cpu = cpuMs() - c0;
            }
        }
        best[c.name] = wall;
        rowsOf[c.name] = rows;
        const auto f = c.floor ? best.find(c.floor) : best.end();
        if (f != best.end()) {
            if (std::string("Floor/") + c.name == c.floor) verdict::sameRows(c.name, rowsOf[c.floor], rows);
            const double ratio = wall / f->second;
            std::printf("%-18s %10.0f %10.0f %9lld %10.0f %7.2f %6.1f %10ld  %s %s\n", c.name, wall, cpu,
                        rows, f->second, ratio, c.limit, peakKb(), qPrintable(loadAverage()),
                        verdict::check(c.name, ratio <= c.limit, rows));
        } else {
            std::printf("%-18s %10.0f %10.0f %9lld %10s %7s %6s %10ld  %s %s\n", c.name, wall, cpu, rows, "",
                        "", "", peakKb(), qPrintable(loadAverage()), verdict::check(c.name, true, rows));
        }
    }
    return verdict::exitCode();
}
