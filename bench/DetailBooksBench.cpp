// The detail, posting-voucher, fee, cross-tab and treasury advance books on the busiest account of a
// generated year (VUK_BENCH_LINES lines, default 1,000,000; BookYear.h): each book's procedures and
// work-table reads as its form runs them for the whole year, in one transaction, every row fetched
// and every column read, printed beside its floor: for SOCT, S52 and SOCP the fair floor of BookFloors.h
// (the same rows in the book's order with its texts; checked first to return the book's rows), 1.5x for
// a book that returns lines and 2x for SOCT with its two engine calls; the other books still beside the
// plain SQL aggregate of the lines they read, 2x. Each figure is the best of three runs, wall and CPU
// time, with the load average and the peak resident memory.
// VUK_BENCH_ONLY (a part of a book's name) runs that book alone. VUK_BENCH_KEEP=1 keeps the folder of
// the generated year; VUK_BENCH_DB=<its DATA/VUK.FDB> runs on a copy of it, to time two versions of a
// procedure on the same year.
//   cmake -DVUK_BUILD_BENCH=ON ... && QT_QPA_PLATFORM=offscreen build-bench/bin/detail_books_bench
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchUnit.h"
#include "BookFloors.h"
#include "BookYear.h"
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

// The best of three runs.
Time best(const std::function<void()>& run)
{
    Time b{1e18, 1e18};
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        run();
        b.wall = std::min(b.wall, double(t.elapsed()));
        b.cpu = std::min(b.cpu, cpuMs() - c0);
    }
    return b;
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

const char* kFloor1111 =
    "SELECT TK_NO, TK_CO, SUM(TIEN) FROM CTKT_D WHERE (NAM = :NAM AND TK_NO = '1111') OR (NAM = :NAM AND "
    "TK_CO = "
    "'1111') GROUP BY TK_NO, TK_CO";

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

// Whether the fair floors return the books' rows; false when one does not.
bool checkFloors(fb::Connection& c)
{
    using floors::sameRows;
    using floors::tally;
    bool ok = true;
    c.startTransaction();
    ok = sameRows(
             "SOCT balances",
             tally(c,
                   "SELECT DU_NO2 - DU_CO2 AS CUOI FROM PDUCT(4, 4, 4, '03', NULL, :NAM, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
                   {"CUOI"}),
             tally(c, floors::kSoct[0], {"CUOI"})) &&
         ok;
    ok = sameRows("SOCT entries",
                  tally(c,
                        "SELECT PS_NO, PS_CO FROM SOCT(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
                        "'1111', NULL, NULL, NULL, NULL, 1, 1, 4, NULL)",
                        {"PS_NO", "PS_CO"}),
                  tally(c, floors::kSoct[1], {"PS_NO", "PS_CO"})) &&
         ok;
    ok = sameRows("S52 entries",
                  tally(c,
                        "SELECT THU, NOP_NS, NOP_QUY, CHI_KHAC FROM PS52(NULL, :NAM, NULL, NULL, NULL, NULL, "
                        "NULL, NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL) WHERE KIEU = 'L'",
                        {"THU", "NOP_NS", "NOP_QUY", "CHI_KHAC"}),
                  tally(c, floors::kS52[1], {"THU", "NOP_NS", "NOP_QUY", "CHI_KHAC"})) &&
         ok;
    tally(c,
          "SELECT * FROM PSOCHIPHI(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL, 1)",
          {});
    ok = sameRows("SOCP lines",
                  tally(c,
                        "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) AS TIEN FROM "
                        "TMPSOCHIPHI GROUP BY 1, 2, 3, 4, 5, 6",
                        {"TIEN"}),
                  tally(c, floors::kSocp[0], {"SUM"})) &&
         ok;
    ok = sameRows(
             "SOCP balances",
             tally(c,
                   "SELECT DU_NO2 - DU_CO2 AS CUOI FROM PDUCT(1, 1, 3, '01', NULL, :NAM, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
                   {"CUOI"}),
             tally(c, floors::kSocp[1], {"CUOI"})) &&
         ok;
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
         {kFloor1111},
         {"SELECT * FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL)",
          "SELECT RTEST FROM PSOCAICTGS(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111')",
          "SELECT SO_CTGS, NGAY_CTGS, TEN_CTGS, SUM(PS_NO), SUM(PS_CO) FROM TMPNKSC GROUP BY 1, 2, 3 "
          "ORDER BY 2, MAX(SO_CTGSN), 1",
          "SELECT * FROM TMPNKSC ORDER BY NGAY_CTGS, SO_CTGSN, SO_CTGS, TK_DU"}},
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
        {"SOTGX (PSOTGX) 1111",
         {"SELECT TK_CO, SUM(TIEN) FROM CTKT_D WHERE NAM = :NAM AND TK_NO = '1111' GROUP BY TK_CO"},
         {"SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) FROM PSOTGX(NULL, 1, 1, 1, :NAM, :D1, :D2, NULL, NULL, "
          "NULL, NULL, "
          "'1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, SUM(TIEN) FROM TMPSOTGX GROUP BY 1, 2, "
          "3, 4, 5, 6",
          "SELECT * FROM TMPSOTGX ORDER BY STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU"}},
        {"SONGANG (PDUCTNGANG) 1111",
         {kFloor1111},
         {"SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, :D1, :D2, NULL, NULL, NULL, "
          "NULL, "
          "'1111', NULL, NULL, NULL, NULL)",
          "SELECT MA_DONG, TEN_DONG, MA_COT, TIEN FROM TMPSONGANG ORDER BY MA_DONG"}},
        {"SOCHINGANG (PSOCHIHDNGANG) 66121",
         {"SELECT TK_NO, TK_CO, SUM(TIEN) FROM CTKT_D WHERE (NAM = :NAM AND TK_NO STARTING WITH '66121') OR "
          "(NAM = :NAM AND TK_CO STARTING WITH '66121') GROUP BY TK_NO, TK_CO"},
         {"SELECT * FROM PSOCHIHDNGANG(:NAM, :D1, :D2, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, "
          "NULL, NULL, NULL, NULL)",
          "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(PS_NO) FROM TMPSOCHIHD WHERE STT_REC IS "
          "NOT NULL "
          "GROUP BY 1, 2, 3, 4, 5",
          "SELECT * FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL ORDER BY STT_REC"}},
        {"S72 (PTONGTUKB, PTUKB) 4612",
         {"SELECT H.TAM_UNG, D.MA_NV, D.MA_CLK, D.MA_CO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON "
          "H.STT_REC = "
          "D.STT_REC WHERE D.NAM = :NAM AND D.TK_CO STARTING WITH '4612' GROUP BY 1, 2, 3, 4 UNION ALL "
          "SELECT H.TAM_UNG, D.MA_NV, D.MA_CLK, D.MA_NO3, SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON "
          "H.STT_REC = "
          "D.STT_REC WHERE D.NAM = :NAM AND D.TK_NO STARTING WITH '4612' GROUP BY 1, 2, 3, 4"},
         {"SELECT KHOAN, MUC, TIEU_MUC, SUM(DU_TU1), SUM(PS_RUTTU), SUM(PS_TTTU), SUM(DU_TU2) FROM "
          "PTONGTUKB(2, :NAM, "
          ":D1, :D2, 3, 3, NULL, NULL, NULL, NULL, '4612', NULL, NULL, NULL, NULL, NULL) WHERE TIEU_MUC IS "
          "NOT NULL "
          "GROUP BY KHOAN, MUC, TIEU_MUC",
          "SELECT * FROM PTUKB(2, :NAM, :D1, :D2, 3, 3, NULL, NULL, NULL, NULL, '4612', NULL, NULL, NULL, "
          "NULL, NULL) "
          "ORDER BY KHOAN, MUC, TIEU_MUC, NGAY_CT, SO_CT",
          "SELECT KHOAN, SUM(DU_TU2) FROM TMPTONGTUKB GROUP BY KHOAN",
          "SELECT KHOAN, MUC, SUM(DU_TU2) FROM TMPTONGTUKB GROUP BY KHOAN, MUC"}},
    };

    const bool same = checkFloors(c);
    std::printf("%-36s %10s %10s %10s %10s %7s %8s %10s  %s\n", "book, the year", "wall ms", "cpu ms",
                "floor ms", "floor cpu", "ratio", "target", "peak kB", "load");
    const QString only = qEnvironmentVariable("VUK_BENCH_ONLY");  // a part of a book's name: that book alone
    for (const Book& b : books) {
        if (!only.isEmpty() && !QString::fromUtf8(b.name).contains(only)) continue;
        const Time floor = best([&] { inOne(c, b.floor); });
        const Time t = best([&] { inOne(c, b.sql); });
        const double ratio = floor.wall > 0 ? t.wall / floor.wall : 0;
        const QString target = QStringLiteral("%1%2x").arg(ratio <= b.limit ? "ok " : "OVER ").arg(b.limit);
        std::printf("%-36s %10.0f %10.0f %10.0f %10.0f %7.2f %8s %10ld  %s\n", b.name, t.wall, t.cpu,
                    floor.wall, floor.cpu, ratio, qPrintable(target), peakKb(), qPrintable(load()));
    }
    return same ? 0 : 1;
}
