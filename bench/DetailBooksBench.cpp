// The detail, posting-voucher, fee, cross-tab and treasury advance books on the busiest account of a
// generated year (VUK_BENCH_LINES lines, default 1,000,000; BookYear.h): each book's procedures and
// work-table reads as its form runs them for the whole year, in one transaction, every row fetched
// and every column read, printed beside its fair floor of BookFloors.h (the same rows in the book's
// order with its texts; checked first to return the book's rows): 1.5x for a book that returns lines,
// 2x for the books that combine passes (SOCT with its two engine calls, S72 the aggregate and the
// period's advance lines). SONGANG shows one figure per pair of codes: its floor is grouped. Each
// figure is the best of three runs, the floor's and the book's in turn, wall and CPU time, with the load
// average and the peak resident memory. Before any timing the balance engine's rows are compared, all
// columns, with those of its body before each side of one account added its lines up itself
// (fixtures/PSODUTK_BEFORE.sql). VUK_BENCH_ONLY (a part of a book's name) runs that book alone, and
// checks its floor alone. VUK_BENCH_KEEP=1 keeps the folder of the generated year; VUK_BENCH_DB=<its
// DATA/VUK.FDB> runs on a copy of it, to time two versions of a procedure on the same year.
//   cmake -DVUK_BUILD_BENCH=ON ... && QT_QPA_PLATFORM=offscreen build-bench/bin/detail_books_bench
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "BenchUnit.h"
#include "BookFloors.h"
#include "BookYear.h"
#include "RowCheck.h"
#include "Verdict.h"
#include "platform/fb/ScriptRunner.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;

struct Time {
    double wall = 0, cpu = 0;
};

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

QString load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2)
                                       : QString();
}

// The best of three runs of a floor and of its book, taken in turn, so that both see the same load
// (runs of one side a minute apart swung by a third on a shared machine).
std::pair<Time, Time> bestInTurn(const std::function<void()>& floor, const std::function<void()>& book)
{
    Time f{1e18, 1e18}, b{1e18, 1e18};
    auto once = [](const std::function<void()>& run, Time& best) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        run();
        best.wall = std::min(best.wall, double(t.elapsed()));
        best.cpu = std::min(best.cpu, cpuMs() - c0);
    };
    for (int i = 0; i < 3; ++i) {
        once(floor, f);
        once(book, b);
    }
    return {f, b};
}

long long fetchAll(fb::Connection& c, const char* sql)
{
    fb::Statement st(c, QString::fromUtf8(sql));
    for (const QString& p : {QStringLiteral("NAM"), QStringLiteral("D1"), QStringLiteral("D2")}) {
        if (!QString::fromUtf8(sql).contains(QLatin1Char(':') + p)) continue;
        if (p == QLatin1String("NAM"))
            st.setParam(p, kYear);
        else
            st.setParam(p, fb::Value(p == QLatin1String("D1") ? QDate(kYear, 1, 1) : QDate(kYear, 12, 31)));
    }
    st.execute();
    const int cols = static_cast<int>(st.columns().size());
    if (cols == 0) return 0;  // a floor's write of its work table
    long long n = 0;
    while (st.fetch()) {
        for (int i = 0; i < cols; ++i) (void)st.value(i);
        ++n;
    }
    return n;
}

// The statements in one transaction, rolled back (the work tables last as long as it).
void inOne(fb::Connection& c, const std::vector<const char*>& sql)
{
    c.startTransaction();
    for (const char* s : sql) fetchAll(c, s);
    c.rollback();
}

struct Book {
    const char* name;
    std::vector<const char*> floor;
    std::vector<const char*> sql;
    double limit = 2;
};

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The balances as the engine's body before each side of one account added its lines up itself
// (fixtures/PSODUTK_BEFORE.sql) gives them: every row, every column, the same and in the same order,
// over one account and every account, grouped by nothing, by account and by every code, for the year,
// a period inside it, to its end, from inside it on, one before it, with a unit or detail filter, and
// an account with no line.
bool engineAsBefore(fb::Connection& c)
{
    fb::ScriptRunner(c).runFile(QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/PSODUTK_BEFORE.sql"));
    const char* calls[] = {
        ":NAM, NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'TK'",
        ":NAM, NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        ":NAM, NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'MA_CLK,MA_NV'",
        ":NAM, DATE '2024-04-01', DATE '2024-06-30', '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 'TK'",
        ":NAM, DATE '2024-04-01', DATE '2024-06-30', '3311', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 'TK,MA_SO1,MA_SO2,MA_SO3,MA_DV,MA_CLK,MA_CTMT,MA_NV,MA_TTE'",
        ":NAM, NULL, DATE '2024-12-31', '152', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "'TK,MA_SO1'",
        ":NAM, DATE '2024-03-15', NULL, '6612', 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'TK'",
        ":NAM, NULL, NULL, '5111', NULL, NULL, NULL, NULL, NULL, 'A', NULL, NULL, NULL, 'TK'",
        ":NAM, DATE '2024-01-01', DATE '2023-12-31', '1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 'TK'",
        ":NAM, NULL, NULL, '9999', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        ":NAM, DATE '2024-02-01', DATE '2024-11-30', '46', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, 'TK,MA_CLK'",
        ":NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'TK'",
    };
    c.startTransaction();
    bool ok = true;
    for (const char* args : calls) {
        const auto rows = [&](const char* proc) {
            return rowcheck::fetch(c, kYear,
                                   QStringLiteral("SELECT * FROM %1(%2)")
                                       .arg(QLatin1String(proc), QLatin1String(args))
                                       .toUtf8());
        };
        const std::vector<QStringList> now = rows("PSODUTK"), before = rows("PSODUTK_BEFORE");
        std::printf("PSODUTK(%s): %zu rows against %zu, %s\n", args, now.size(), before.size(),
                    now == before ? "as before" : "DIFFERENT");
        if (now != before) {
            verdict::fail(std::string("PSODUTK differs from before: ") + args);
            ok = false;
        }
    }
    c.rollback();
    return ok;
}

// Whether the fair floors return the books' rows; false when one does not.
bool checkFloors(fb::Connection& c, const QString& only)
{
    using floors::sameRows;
    using floors::tally;
    const auto wanted = [&](const char* book) {
        return only.isEmpty() || QString::fromUtf8(book).contains(only);
    };
    bool ok = true;
    c.startTransaction();
    if (wanted("SOCT (PDUCT, SOCT)")) {
        ok = sameRows(
                 "SOCT balances",
                 tally(
                     c,
                     "SELECT DU_NO2 - DU_CO2 AS CUOI FROM PDUCT(4, 4, 4, '03', NULL, :NAM, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
                     {"CUOI"}),
                 tally(c, floors::kSoct[0], {"CUOI"})) &&
             ok;
        ok = sameRows(
                 "SOCT entries",
                 tally(c,
                       "SELECT PS_NO, PS_CO FROM SOCT(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
                       "'1111', NULL, NULL, NULL, NULL, 1, 1, 4, NULL)",
                       {"PS_NO", "PS_CO"}),
                 tally(c, floors::kSoct[1], {"PS_NO", "PS_CO"})) &&
             ok;
    }
    if (wanted("S52 (PS52)"))
        ok = sameRows(
                 "S52 entries",
                 tally(c,
                       "SELECT THU, NOP_NS, NOP_QUY, CHI_KHAC FROM PS52(NULL, :NAM, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL) WHERE KIEU = 'L'",
                       {"THU", "NOP_NS", "NOP_QUY", "CHI_KHAC"}),
                 tally(c, floors::kS52[1], {"THU", "NOP_NS", "NOP_QUY", "CHI_KHAC"})) &&
             ok;
    if (wanted("SOCP (PSOCHIPHI, PDUCT)")) {
        tally(c,
              "SELECT * FROM PSOCHIPHI(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
              "NULL, "
              "NULL, 1)",
              {});
        ok =
            sameRows("SOCP lines",
                     tally(c,
                           "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) AS TIEN FROM "
                           "TMPSOCHIPHI GROUP BY 1, 2, 3, 4, 5, 6",
                           {"TIEN"}),
                     tally(c, floors::kSocp[0], {"SUM"})) &&
            ok;
        ok = sameRows(
                 "SOCP balances",
                 tally(
                     c,
                     "SELECT DU_NO2 - DU_CO2 AS CUOI FROM PDUCT(1, 1, 3, '01', NULL, :NAM, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
                     {"CUOI"}),
                 tally(c, floors::kSocp[1], {"CUOI"})) &&
             ok;
    }
    if (wanted("SOCAICTGS (PDU1TK, PSOCAICTGS)")) {
        tally(c, "SELECT RTEST FROM PSOCAICTGS(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111')", {});
        ok = sameRows(
                 "SOCAICTGS posting vouchers",
                 tally(c,
                       "SELECT SUM(PS_NO) OVER (PARTITION BY SO_CTGS) AS CTGS_NO, SUM(PS_CO) OVER (PARTITION "
                       "BY SO_CTGS) AS CTGS_CO FROM TMPNKSC",
                       {"CTGS_NO", "CTGS_CO"}),
                 tally(c, floors::kSocaictgs[1], {"CTGS_NO", "CTGS_CO"})) &&
             ok;
        ok = sameRows("SOCAICTGS lines",
                      tally(c, "SELECT PS_NO, PS_CO, TIEN FROM TMPNKSC", {"PS_NO", "PS_CO", "TIEN"}),
                      tally(c, floors::kSocaictgs[1], {"PS_NO", "PS_CO", "TIEN"})) &&
             ok;
    }
    if (wanted("SOTGX (PSOTGX)")) {
        ok =
            sameRows(
                "SOTGX columns",
                tally(
                    c,
                    "SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) AS TIEN FROM PSOTGX(NULL, 1, 1, 1, :NAM, NULL, "
                    "NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
                    {"TIEN"}),
                tally(c, floors::kSotgx[0], {"TIEN"})) &&
            ok;
        ok = sameRows(
                 "SOTGX cells",
                 tally(c,
                       "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, MA_DT, SUM(TIEN) AS TIEN "
                       "FROM TMPSOTGX GROUP BY 1, 2, 3, 4, 5, 6, 7",
                       {"TIEN"}),
                 tally(c, floors::kSotgx[1], {"TIEN"})) &&
             ok;
    }
    if (wanted("SONGANG (PDUCTNGANG)")) {
        tally(c,
              "SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, NULL, NULL, NULL, NULL, "
              "NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
              {});
        ok = sameRows("SONGANG pairs", tally(c, "SELECT TIEN FROM TMPSONGANG", {"TIEN"}),
                      tally(c, floors::kSongang[0], {"TIEN"})) &&
             ok;
    }
    if (wanted("SOCHINGANG (PSOCHIHDNGANG)")) {
        tally(c,
              "SELECT * FROM PSOCHIHDNGANG(:NAM, NULL, NULL, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, "
              "NULL, "
              "NULL, NULL, NULL, NULL, NULL, NULL)",
              {});
        ok =
            sameRows(
                "SOCHINGANG cells",
                tally(
                    c,
                    "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(PS_NO) AS PS_NO, "
                    "SUM(PS_CO) AS PS_CO FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL GROUP BY 1, 2, 3, 4, 5, 6",
                    {"PS_NO", "PS_CO"}),
                tally(c, floors::kSochingang[0], {"PS_NO", "PS_CO"})) &&
            ok;
        ok = sameRows(
                 "SOCHINGANG cumulative",
                 tally(c, "SELECT LK_NO, LK_CO FROM TMPSOCHIHD WHERE STT_REC IS NULL", {"LK_NO", "LK_CO"}),
                 tally(c, floors::kSochingang[1], {"LK_NO", "LK_CO"})) &&
             ok;
    }
    if (wanted("S72 (PTONGTUKB, PTUKB)")) {
        c.execute(floors::kS72[0]);
        c.execute(floors::kS72[1]);
        ok =
            sameRows(
                "S72 advances",
                tally(
                    c,
                    "SELECT KHOAN, MUC, TIEU_MUC, SUM(DU_TU0) AS DU_TU0, SUM(DU_TU2) AS DU_TU2, "
                    "SUM(LK_RUTTU) AS LK_RUTTU, SUM(LK_RUTTC) AS LK_RUTTC, SUM(LK_TTTU) AS LK_TTTU, "
                    "SUM(LK_TUNT) AS LK_TUNT FROM PTONGTUKB(2, :NAM, NULL, NULL, 3, 3, NULL, NULL, NULL, "
                    "NULL, '4612', NULL, NULL, NULL, NULL, NULL) WHERE TIEU_MUC IS NOT NULL GROUP BY 1, 2, 3",
                    {"DU_TU0", "DU_TU2", "LK_RUTTU", "LK_RUTTC", "LK_TTTU", "LK_TUNT"}),
                tally(c, floors::kS72[2],
                      {"DU_TU0", "DU_TU2", "LK_RUTTU", "LK_RUTTC", "LK_TTTU", "LK_TUNT"})) &&
            ok;
        ok = sameRows(
                 "S72 advance lines",
                 tally(c,
                       "SELECT PS_RUTTU, PS_TTTU, PS_TUNT FROM PTUKB(2, :NAM, NULL, NULL, 3, 3, NULL, NULL, "
                       "NULL, NULL, '4612', NULL, NULL, NULL, NULL, NULL)",
                       {"PS_RUTTU", "PS_TTTU", "PS_TUNT"}),
                 tally(c, floors::kS72[3], {"PS_RUTTU", "PS_TTTU", "PS_TUNT"})) &&
             ok;
    }
    c.rollback();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    BenchUnit unit(kept);
    fb::Connection& c = unit.dm->Cnn;
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    QElapsedTimer gen;
    gen.start();
    if (kept.isEmpty()) {
        c.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        generateBookYear(c, kYear, lines);
        // Treasury advances on the funding lines: a quarter of the vouchers are advances, half of the
        // advances drawn are settled ten days on; the lines carry a chapter-type-item code and an item.
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:NAM, '01', '422070072', "
            "'CLK', "
            "'C')",
            {{"NAM", kYear}});
        c.execute("UPDATE CTKT_H SET TAM_UNG = IIF(MOD(STT_REC, 4) = 0, 1, 0) WHERE NAM = :NAM",
                  {{"NAM", kYear}});
        c.execute(
            "UPDATE CTKT_D D SET NHOM_CLK = '01', MA_CLK = '422070072', NHOM_CO3 = '11', "
            "MA_CO3 = DECODE(MOD(STT_REC0, 3), 0, '6001', 1, '6101', '6501'), "
            "TT_TU = IIF(MOD(STT_REC0, 2) = 0, 'C', NULL), "
            "NGAY_TT = IIF(MOD(STT_REC0, 2) = 0, (SELECT DATEADD(10 DAY TO H.NGAY_HT) FROM CTKT_H H "
            "WHERE H.STT_REC = D.STT_REC), NULL) WHERE NAM = :NAM AND TK_CO STARTING WITH '4612'",
            {{"NAM", kYear}});
        c.execute(
            "UPDATE CTKT_D SET NHOM_CLK = '01', MA_CLK = '422070072', NHOM_NO3 = '11', MA_NO3 = '6001' "
            "WHERE NAM = :NAM AND TK_NO STARTING WITH '4612'",
            {{"NAM", kYear}});
    }
    std::printf("generated %lld lines in %.0f s (load %s)\n", lines, gen.elapsed() / 1000.0,
                qPrintable(load()));

    const std::vector<Book> books = {
        {"SOCT (PDUCT, SOCT) 1111",
         floors::kSoct,
         {"SELECT * FROM PDUCT(4, 4, 4, '03', NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, "
          "NULL, NULL, "
          "NULL)",
          "SELECT * FROM SOCT(NULL, 1, 1, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL, 1, 1, "
          "4, NULL)"},
         2},
        {"SOCAICTGS (PDU1TK, PSOCAICTGS) 1111",
         floors::kSocaictgs,
         {"SELECT * FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL)",
          "SELECT RTEST FROM PSOCAICTGS(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111')",
          "SELECT SO_CTGS, NGAY_CTGS, TEN_CTGS, SUM(PS_NO), SUM(PS_CO) FROM TMPNKSC GROUP BY 1, 2, 3 "
          "ORDER BY 2, MAX(SO_CTGSN), 1",
          "SELECT * FROM TMPNKSC ORDER BY NGAY_CTGS, SO_CTGSN, SO_CTGS, TK_DU"},
         1.5},
        {"S52 (PS52) 1111",
         floors::kS52,
         {"SELECT * FROM PS52(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, "
          "NULL, "
          "NULL)"},
         1.5},
        {"SOCP (PSOCHIPHI, PDUCT) 1111",
         floors::kSocp,
         {"SELECT * FROM PSOCHIPHI(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL, 1)",
          "SELECT * FROM PDUCT(1, 1, 3, '01', NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, "
          "NULL, NULL, "
          "NULL)",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) FROM TMPSOCHIPHI GROUP BY 1, "
          "2, 3, 4, 5, 6",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(TIEN) FROM TMPSOCHIPHI GROUP BY 1, 2, 3, "
          "4, 5"},
         1.5},
        // The form's five reads: the procedure's columns, the work table's columns, cells and rows.
        {"SOTGX (PSOTGX) 1111",
         floors::kSotgx,
         {"SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) AS TIEN FROM PSOTGX(NULL, 1, 1, 1, :NAM, :D1, :D2, NULL, "
          "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
          "SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) AS TIEN FROM TMPSOTGX GROUP BY 1, 2, 3 ORDER BY 1, 2",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, MA_DT, TIEN FROM TMPSOTGX "
          "WHERE NGAY_HT >= :D1",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, SUM(TIEN) AS TIEN FROM TMPSOTGX "
          "WHERE NGAY_HT >= :D1 GROUP BY NGAY_CT, SO_CT, STT_REC, TK_DU, SO_CTGS, NOI_DUNG "
          "ORDER BY 2, 3, 1, 6, 4, 5",
          "SELECT MA_DT, SUM(TIEN) AS TIEN FROM TMPSOTGX WHERE NGAY_HT >= :D1 GROUP BY MA_DT"},
         1.5},
        {"SONGANG (PDUCTNGANG) 1111",
         floors::kSongang,
         {"SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, :D1, :D2, NULL, NULL, NULL, "
          "NULL, '1111', NULL, NULL, NULL, NULL)",
          "SELECT MA_DONG, TEN_DONG, MA_COT, TIEN FROM TMPSONGANG ORDER BY MA_DONG",
          "SELECT MA_DONG, TEN_DONG, SUM(TIEN) AS TIEN FROM TMPSONGANG GROUP BY 1, 2 ORDER BY 1",
          "SELECT MA_COT, TEN_COT, COUNT(*) AS SOLAN FROM TMPSONGANG GROUP BY 1, 2 ORDER BY 1",
          "SELECT MA_COT, SUM(TIEN) AS TIEN FROM TMPSONGANG GROUP BY MA_COT"},
         1.5},
        // The form's seven reads.
        {"SOCHINGANG (PSOCHIHDNGANG) 66121",
         floors::kSochingang,
         {"SELECT * FROM PSOCHIHDNGANG(:NAM, :D1, :D2, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL)",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, PS_NO AS TIEN FROM TMPSOCHIHD "
          "WHERE STT_REC IS NOT NULL",
          "SELECT MA_DT, SUM(LK_NO) AS TIEN FROM TMPSOCHIHD WHERE STT_REC IS NULL AND LK_NO <> 0 GROUP BY "
          "MA_DT",
          "SELECT G.STT_REC, G.NGAY_CT, G.SO_CT, G.SO_CTGS, G.NOI_DUNG, "
          "IIF(S.CO = 0, CAST(0 AS NUMERIC(18,4)), G.PS_CO) AS PS_CO, "
          "IIF(S.CO = 0, G.PS_NO, CAST(0 AS NUMERIC(18,4))) AS TIEN "
          "FROM (SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(PS_NO) AS PS_NO, "
          "SUM(PS_CO) AS PS_CO, COUNT(NULLIF(PS_NO, 0)) AS N_NO, COUNT(NULLIF(PS_CO, 0)) AS N_CO "
          "FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL GROUP BY 1, 2, 3, 4, 5) G "
          "JOIN (SELECT 0 AS CO FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE) S "
          "ON IIF(S.CO = 0, G.N_NO, G.N_CO) > 0 ORDER BY 2, 3, 1, 6",
          "SELECT MA_DT, COUNT(*) AS SOLAN FROM TMPSOCHIHD WHERE MA_DT IS NOT NULL GROUP BY MA_DT ORDER BY "
          "MA_DT",
          "SELECT MA_DT, SUM(PS_NO) AS TIEN FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL AND PS_NO <> 0 GROUP "
          "BY "
          "MA_DT",
          "SELECT SUM(LK_CO) AS LK_CO FROM TMPSOCHIHD WHERE STT_REC IS NULL AND LK_CO <> 0"},
         1.5},
        // The form's four reads: the aggregate, the period's lines, the totals per khoản and per mục.
        {"S72 (PTONGTUKB, PTUKB) 4612",
         floors::kS72,
         {"SELECT KHOAN, MUC, TIEU_MUC, SUM(DU_TU0) AS DU_TU0, SUM(DU_TU1) AS DU_TU1, SUM(PS_RUTTU) AS "
          "PS_RUTTU, "
          "SUM(LK_RUTTU) AS LK_RUTTU, SUM(PS_RUTTC) AS PS_RUTTC, SUM(LK_RUTTC) AS LK_RUTTC, SUM(PS_TTTU) AS "
          "PS_TTTU, SUM(LK_TTTU) AS LK_TTTU, SUM(PS_TUNT) AS PS_TUNT, SUM(LK_TUNT) AS LK_TUNT, SUM(DU_TU2) "
          "AS "
          "DU_TU2, SUM(PS_TTTU + PS_RUTTC) AS TONG_PSTC FROM PTONGTUKB(2, :NAM, :D1, :D2, 3, 3, NULL, NULL, "
          "NULL, "
          "NULL, '4612', NULL, NULL, NULL, NULL, NULL) WHERE TIEU_MUC IS NOT NULL GROUP BY KHOAN, MUC, "
          "TIEU_MUC "
          "ORDER BY KHOAN, MUC, TIEU_MUC",
          "SELECT STT_REC, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, LOAI_SL, MA_NV, CHUONG, LOAI, KHOAN, MUC, "
          "TIEU_MUC, "
          "TIET, NOI_DUNG, PS_RUTTU, PS_TTTU, PS_TUNT, NGAY_THANG FROM PTUKB(2, :NAM, :D1, :D2, 3, 3, NULL, "
          "NULL, "
          "NULL, NULL, '4612', NULL, NULL, NULL, NULL, NULL) ORDER BY KHOAN, MUC, TIEU_MUC, NGAY_CT, SO_CT",
          "SELECT KHOAN, SUM(DU_TU0), SUM(DU_TU1), SUM(PS_RUTTU), SUM(LK_RUTTU), SUM(PS_TTTU), SUM(LK_TTTU), "
          "SUM(PS_TUNT), SUM(LK_TUNT), SUM(DU_TU2) FROM TMPTONGTUKB GROUP BY KHOAN ORDER BY KHOAN",
          "SELECT KHOAN, MUC, SUM(DU_TU0), SUM(DU_TU1), SUM(PS_RUTTU), SUM(LK_RUTTU), SUM(PS_TTTU), "
          "SUM(LK_TTTU), SUM(PS_TUNT), SUM(LK_TUNT), SUM(DU_TU2) FROM TMPTONGTUKB GROUP BY KHOAN, MUC "
          "ORDER BY KHOAN, MUC"},
         2},
    };

    const QString only = qEnvironmentVariable("VUK_BENCH_ONLY");  // a part of a book's name: that book alone
    const bool engineSame = engineAsBefore(c);
    const bool same = checkFloors(c, only);
    std::printf("%-36s %10s %10s %10s %10s %7s %8s %10s  %s\n", "book, the year", "wall ms", "cpu ms",
                "floor ms", "floor cpu", "ratio", "target", "peak kB", "load");
    for (const Book& b : books) {
        if (!only.isEmpty() && !QString::fromUtf8(b.name).contains(only)) continue;
        const auto [floor, t] = bestInTurn([&] { inOne(c, b.floor); }, [&] { inOne(c, b.sql); });
        const double ratio = floor.wall > 0 ? t.wall / floor.wall : 0;
        const QString target = QStringLiteral("%1 %2x")
                                   .arg(verdict::check(b.name, floor.wall > 0 && ratio <= b.limit))
                                   .arg(b.limit);
        std::printf("%-36s %10.0f %10.0f %10.0f %10.0f %7.2f %8s %10ld  %s\n", b.name, t.wall, t.cpu,
                    floor.wall, floor.cpu, ratio, qPrintable(target), peakKb(), qPrintable(load()));
    }
    if (!same) verdict::fail("the floors' rows differ from the books'");
    if (!engineSame) std::printf("the balance engine differs from its body before\n");
    return verdict::exitCode();
}
