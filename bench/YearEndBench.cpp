// The year-end runs on a generated year of N voucher lines (VUK_BENCH_LINES, default 1,000,000): the
// advance transfer PTTTU over 10,000 lines (one short transaction a line, as the form runs it) beside
// its floor, the carry-over PKCSODUTK and the year transfer PDKNNNT each beside the plain aggregate of
// every balance (within twice it), and the 008/009 run (candidates, delete, posting in one
// transaction) for months 1..12 and for one month, each wait beside its own floor further on (within
// 1.3x). Bounds are ratios to floors taken in the same process: seconds differ between machines.
// VUK_BENCH_KEEP=1 keeps the bench's folder (printed) for isql or later runs; VUK_BENCH_DB=<file> runs on
// a copy of such a kept database instead of writing the year again; VUK_BENCH_STEPS (a list of tttu,
// kcsd, nnnt, 008; empty: none) runs those steps alone; VUK_BENCH_RUNS (default 3) repeats the 008 runs
// and their floors in turn and prints the medians.
//   cmake -DVUK_BUILD_BENCH=ON ... && QT_QPA_PLATFORM=offscreen build/bench/yearend_bench
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchClock.h"
#include "BenchUnit.h"
#include "JournalStats.h"
#include "Verdict.h"
#include "platform/fb/Params.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace {

constexpr int kYear = 2025;

// A step beside its floor, within twice it; without a floor (0) the figure is printed alone, its bound
// taken beside a floor further on. Bounds are ratios: seconds differ between machines.
void report(const char* what, double ms, double floorMs = 0)
{
    if (floorMs > 0)
        std::printf("%-40s %9.0f ms (cpu %7.0f)   floor %9.0f ms   x%5.2f   %s   load %.1f\n", what, ms,
                    lastCpuMs, floorMs, ms / floorMs, verdict::check(what, ms <= 2 * floorMs + 50),
                    loadAverage());
    else
        std::printf("%-40s %9.0f ms (cpu %7.0f)   load %.1f\n", what, ms, lastCpuMs, loadAverage());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    BenchUnit unit(kept);
    fb::Connection& c = unit.dm->Cnn;
    const QStringList steps = qEnvironmentVariable("VUK_BENCH_STEPS", "tttu,kcsd,nnnt,008").split(',');
    long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    if (lines <= 0) lines = 1'000'000;
    if (kept.isEmpty()) {
        c.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", kYear}});
        c.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", kYear + 1}});
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '01', '422070071', 'CLK', "
            "'C')",
            {{"Y", kYear}});
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '01', '422070071', 'CLK', "
            "'C')",
            {{"Y", kYear + 1}});
        // the bench's own pairs in place of the standard ones
        c.execute("DELETE FROM DK008 WHERE NAM = :Y", {{"Y", kYear}});
        for (const char* pair : {"'461211', 'N00811'", "'461211', 'N00812'", "'461212', 'N00812'"})
            c.execute(QStringLiteral("INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (:Y, %1)")
                          .arg(QLatin1String(pair)),
                      {{"Y", kYear}});
        for (const char* pair :
             {"'461211', '46111'", "'461212', '46111'", "'661211', '66111'", "'661212', '66111'"})
            c.execute(QStringLiteral("INSERT INTO NTNN (NAM, TK_NN, TK_NT) VALUES (:Y, %1)")
                          .arg(QLatin1String(pair)),
                      {{"Y", kYear}});
        QElapsedTimer gen;
        gen.start();
        // advances: every 5th voucher
        c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, Y INTEGER = :Y) AS
        DECLARE I BIGINT = 0; DECLARE H BIGINT = 0; DECLARE K INTEGER; DECLARE D DATE;
        DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8); DECLARE NG VARCHAR(20);
        BEGIN
          WHILE (I < N) DO BEGIN
            IF (MOD(I, 3) = 0) THEN BEGIN
              H = H + 1;
              D = DATEADD(DAY, MOD(H * 7, 365), CAST(Y || '-01-01' AS DATE));
              INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
                VALUES (:H, :Y, IIF(MOD(:H, 5) = 0, 1, 0), 'PC', MOD(:H, 100000), :D, :D, 'Chứng từ ' || :H);
            END
            -- three lines in ten draw on the estimate, as in a unit's year: spending paid straight from it
            -- (6612x / 4612x), cash drawn (1111 / 461211) and now and then money paid back (461212 / 1121);
            -- the rest is spending paid in cash or owed, payroll, stock, fees and transfers
            K = MOD(MOD(I * 2654435761, 1000003), 20);
            TKN = DECODE(K, 0, '661211', 1, '661211', 2, '661211', 3, '661212', 4, '661212',
                            5, IIF(MOD(I, 5) = 0, '461212', '1111'), 6, '661211', 7, '661211', 8, '661212',
                            9, '3311', 10, '1111', 11, '661211', 12, '3341', 13, '1121', 14, '152', 15, '661211',
                            16, '3311', 17, '1111', 18, '2411', '3318');
            TKC = DECODE(K, 0, '461211', 1, '461211', 2, '461211', 3, '461212', 4, '461212',
                            5, IIF(MOD(I, 5) = 0, '1121', '461211'), 6, '1111', 7, '1111', 8, '3311',
                            9, '1121', 10, '1121', 11, '3341', 12, '1111', 13, '5111', 14, '3311', 15, '152',
                            16, '1111', 17, '3311', 18, '3311', '1111');
            NG = IIF(MOD(I, 2) = 0, '12', '13');
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO2, MA_NO2, TK_CO, NHOM_CO2, MA_CO2, TIEN,
                                NHOM_CLK, MA_CLK)
              VALUES (:Y, :H, :I + 1, :TKN, IIF(:TKN STARTING WITH '46' OR :TKN STARTING WITH '66', '22', NULL),
                      IIF(:TKN STARTING WITH '46' OR :TKN STARTING WITH '66', :NG, NULL),
                      :TKC, IIF(:TKC STARTING WITH '46', '22', NULL), IIF(:TKC STARTING WITH '46', :NG, NULL),
                      1000 + MOD(:I * 7919, 5000000), '01', '422070071');
            I = I + 1;
          END
        END)",
                  {{"N", fb::Value(lines)}, {"Y", kYear}});
        refreshJournalStatistics(c);
        c.execute("ALTER SEQUENCE G_ID RESTART WITH 100000000");  // keys past the generated ones
        std::printf("%lld lines written in %.1f s\n\n", lines, gen.elapsed() / 1000.0);
    }

    if (steps.contains("tttu")) {
        // --- advance transfer of 10,000 lines, one transaction a line ---
        std::vector<qint64> keys;
        {
            fb::Statement st(
                c,
                "SELECT FIRST 10000 D.STT_REC0 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                "WHERE H.NAM = :Y AND H.TAM_UNG = 1 AND D.TK_CO = '461211' AND H.NGAY_HT <= :D "
                "ORDER BY D.STT_REC0");
            st.setParam("Y", kYear);
            st.setParam("D", fb::Value(QDate(kYear, 6, 30)));
            st.execute();
            while (st.fetch()) keys.push_back(st.value(0).toInt64());
        }
        // floor: the same lines, each a one-row update committed on its own
        const double tttuFloor = timed([&] {
            for (qint64 k : keys) {
                fb::Transaction t(c);
                t.start();
                c.execute("UPDATE CTKT_D SET NOI_DUNG = NOI_DUNG WHERE STT_REC0 = :K",
                          {{"K", fb::Value(static_cast<long long>(k))}}, &t);
                t.commit();
            }
        });
        int failed = 0;
        const double tttu = timed([&] {
            for (qint64 k : keys) {
                fb::Transaction t(c);
                t.start();
                try {
                    c.executeProcedure("PTTTU",
                                       {{"OLDID0", fb::Value(static_cast<long long>(k))},
                                        {"PTT_TU", "C"},
                                        {"PNGAYTT", fb::Value(QDateTime(QDate(kYear, 12, 31), QTime(0, 0)))}},
                                       &t);
                    t.commit();
                } catch (const std::exception&) {
                    t.rollback();
                    ++failed;
                }
            }
        });
        std::printf("PTTTU: %zu lines, %d refused\n", keys.size(), failed);
        report("PTTTU over 10,000 lines", tttu, tttuFloor);
    }

    auto call = [&](const char* proc, const fb::Params& p) {
        return timed([&] {
            fb::Transaction t(c);
            t.start();
            c.executeProcedure(proc, p, &t);
            t.commit();
        });
    };
    // The plain aggregate of every balance: the year's lines per account and codes, read once, as
    // the carry-over and the year transfer read the year for their balances.
    auto balancesFloor = [&] {
        return timed([&] {
            fb::Statement st(
                c,
                "SELECT TK, S2, CLK, SUM(T) FROM (SELECT D.TK_NO AS TK, D.MA_NO2 AS S2, D.MA_CLK AS CLK, "
                "D.TIEN AS T FROM CTKT_D D WHERE D.NAM = :Y UNION ALL SELECT D.TK_CO, D.MA_CO2, D.MA_CLK, "
                "-D.TIEN FROM CTKT_D D WHERE D.NAM = :Y) GROUP BY TK, S2, CLK");
            st.setParam("Y", kYear);
            st.execute();
            while (st.fetch()) (void)st.value(3);
        });
    };
    if (steps.contains("kcsd")) {
        // --- carry-over of every balance ---
        const double sdFloor = balancesFloor();
        const double kcsd = call("PKCSODUTK", {{"PNAM", kYear}});
        report("PKCSODUTK (carry-over of balances)", kcsd, sdFloor);
    }

    if (steps.contains("nnnt")) {
        // --- year transfer ---
        const double nnFloor = balancesFloor();
        report("PDKNNNT (year transfer)", call("PDKNNNT", {{"PNAM", kYear}}), nnFloor);
    }

    if (steps.contains("008")) {
        // --- 008/009 entries: candidates, all ticked, then delete and post in one transaction ---
        // The deletes of the step before leave old versions behind; a full read of the journal (the
        // engine collects what it meets) clears them before each timed step, so that no step pays for
        // the garbage of the one before it.
        auto settle = [&] {
            for (const char* sql : {"SELECT COUNT(*) FROM CTKT_H", "SELECT COUNT(*) FROM CTKT_D"})
                (void)c.selectOne(QString::fromLatin1(sql));
        };
        int runNo = 0;
        // each run's two waits, in ms: the listing before the tick list shows, and the posting after it
        std::vector<double> yearListings, monthListings, yearPostings, monthPostings;
        auto run008 = [&](int m1, int m2) {
            // a run tag of its own, as the form draws one per run: under a tag used before, the listing
            // would first read through that run's removed candidates
            const QString tag = QStringLiteral("BENCH%1_%2_%3").arg(m1).arg(m2).arg(++runNo);
            settle();
            return timed([&] {
                long long n = 0;
                const Took list = measure([&] {
                    fb::Transaction t(c);
                    t.start();
                    n = c.selectOne("SELECT SO_DONG FROM PDK0082(:Y, :A, :B, :T)",
                                    {{"Y", kYear}, {"A", m1}, {"B", m2}, {"T", tag}}, &t)
                            ->value(0)
                            .toInt64();
                    t.commit();
                });
                fb::Transaction u(c);
                u.start();
                const Took del = measure([&] {
                    c.executeProcedure(
                        "DEL008", {{"PNAM", kYear}, {"PTHANG1", m1}, {"PTHANG2", m2}, {"PTK", fb::Value()}},
                        &u);
                });
                const Took post = measure([&] { c.executeProcedure("PDK008DK", {{"PIDRD", tag}}, &u); });
                const Took commit = measure([&] { u.commit(); });
                const bool year = m1 == 1 && m2 == 12;
                (year ? yearListings : monthListings).push_back(1000.0 * list.wall);
                (year ? yearPostings : monthPostings)
                    .push_back(1000.0 * (del.wall + post.wall + commit.wall));
                std::printf(
                    "  months %d..%d: %lld candidates; PDK0082 %.1f s (cpu %.1f), DEL008 %.1f s (cpu %.1f), "
                    "PDK008DK %.1f s (cpu %.1f), commit %.1f s\n",
                    m1, m2, n, list.wall, list.cpu, del.wall, del.cpu, post.wall, post.cpu, commit.wall);
            });
        };
        const double all = run008(1, 12);
        std::printf(
            "008 entries: %lld lines\n",
            static_cast<long long>(c.selectOne("SELECT COUNT(*) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
                                               "D.STT_REC WHERE H.MA_CT = 'D08'")
                                       ->value(0)
                                       .toInt64()));
        report("008 run, months 1..12", all);
        const double month = run008(6, 6);
        report("008 run, month 6", month);
        // what writing that many vouchers and lines costs by itself: the range's entries copied by two
        // plain inserts under keys OFFSET past the run's own (all below 500,000,000, so the copies of
        // OFFSET 500,000,000 stay below 1,000,000,000)
        auto insertCopies = [&](const fb::Params& range, long long offset, fb::Transaction& t) {
            fb::Params p = range;
            p.set("K", fb::Value(offset));
            c.execute(
                "INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, "
                "RECOLD, LASTEDIT) SELECT STT_REC + :K, NAM, 0, MA_CT, SO_CT, NGAY_CT, NGAY_HT, "
                "DIEN_GIAI, RECOLD, LASTEDIT FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' "
                "AND STT_REC < 500000000 AND NGAY_HT BETWEEN :D1 AND :D2",
                p, &t);
            c.execute(
                "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, TK_CO, "
                "NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NHOM_CTMT, MA_CTMT, NHOM_NV, "
                "MA_NV, DIEU_CHINH, NOI_DUNG) SELECT D.NAM, D.STT_REC + :K, D.STT_REC0 + :K, "
                "D.NHOM_DV, D.MA_DV, D.NHOM_CLK, D.MA_CLK, D.TK_CO, D.NHOM_CO1, D.MA_CO1, D.NHOM_CO2, "
                "D.MA_CO2, D.NHOM_CO3, D.MA_CO3, D.TIEN, D.NHOM_CTMT, D.MA_CTMT, D.NHOM_NV, D.MA_NV, "
                "D.DIEU_CHINH, D.NOI_DUNG FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC "
                "WHERE H.NAM = :Y AND H.MA_CT = 'D08' AND H.STT_REC < 500000000 "
                "AND H.NGAY_HT BETWEEN :D1 AND :D2",
                p, &t);
        };
        // The same vouchers and lines built by plain SQL from the listed lines of tag T (TMPDK0082,
        // filled beforehand by the listing), each read from the journal as the run reads it, under keys
        // OFFSET past the run's, the journal read in key order. Numbered, the vouchers are numbered and
        // the vouchers and lines keyed in the list's order (window functions), as the run writes them:
        // the same rows. Unnumbered, they keep the source's number and key: less than the run must do,
        // printed beside. The copies above read the run's own entries, which lie together in
        // the order they were written, where the sources of a month lie all over the year's pages.
        auto insertFromSources = [&](const QString& tag, long long offset, fb::Transaction& t,
                                     bool numbered) {
            const fb::Params p{{"T", tag}, {"K", fb::Value(offset)}};
            const QString listed = QStringLiteral(
                "FROM TMPDK0082 Q WHERE Q.IDRANDOM = :T AND Q.CHECKDK = 1 AND Q.TK_HM IS NOT NULL");
            c.execute(
                QStringLiteral(
                    "INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, "
                    "RECOLD, LASTEDIT) SELECT :K + %1, S.NAM, 0, 'D08', %2, S.NGAY_CT, S.NGAY_HT, "
                    "S.DIEN_GIAI, S.STT_REC, CURRENT_TIMESTAMP FROM (SELECT Q.STT_RECOLD AS REC%3 %4 GROUP "
                    "BY "
                    "Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD ORDER BY Q.STT_RECOLD) V JOIN CTKT_H S ON S.STT_REC = "
                    "V.REC")
                    .arg(numbered ? "V.VN" : "S.STT_REC", numbered ? "V.VN" : "S.SO_CT",
                         numbered ? ", ROW_NUMBER() OVER (ORDER BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD) AS VN"
                                  : "",
                         listed),
                p, &t);
            // a drawing credits a source; the estimate account's details take the codes of the same
            // groups on the source side
            const QString ranked =
                numbered
                    ? "(SELECT Q.STT_RECOLD AS REC, Q.STT_REC0OLD AS REC0, Q.TK_HM AS TKHM, DENSE_RANK() "
                      "OVER (ORDER BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD) AS VN, ROW_NUMBER() OVER (ORDER "
                      "BY Q.NGAY_CT, Q.SO_CT, Q.STT_RECOLD, Q.STT_REC0OLD) AS RN " +
                          listed + " ORDER BY Q.STT_REC0OLD)"
                    : "(SELECT Q.STT_RECOLD AS REC, Q.STT_REC0OLD AS REC0, Q.TK_HM AS TKHM " + listed +
                          " ORDER BY Q.IDRANDOM, Q.STT_REC0OLD)";
            c.execute(
                QStringLiteral(
                    "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_DV, MA_DV, NHOM_CLK, MA_CLK, TK_CO, "
                    "NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NHOM_CTMT, MA_CTMT, "
                    "NHOM_NV, "
                    "MA_NV, DIEU_CHINH, NOI_DUNG) SELECT W.NAM, :K + W.H, :K + W.K, W.NHOM_DV, W.MA_DV, "
                    "W.NHOM_CLK, W.MA_CLK, W.TKHM, M.NH_DT, DECODE(M.NH_DT, W.G1, W.C1, W.G2, W.C2, W.G3, "
                    "W.C3), M.NH_KM, DECODE(M.NH_KM, W.G1, W.C1, W.G2, W.C2, W.G3, W.C3), M.NH_CTK, "
                    "DECODE(M.NH_CTK, W.G1, W.C1, W.G2, W.C2, W.G3, W.C3), IIF(W.TRA = 1, -W.TIEN, W.TIEN), "
                    "W.NHOM_CTMT, W.MA_CTMT, W.NHOM_NV, W.MA_NV, IIF(W.TRA = 0 AND W.TIEN < 0, 'C', 'K'), "
                    "W.NOI_DUNG FROM (SELECT V.*, IIF(V.TRA = 1, V.NN1, V.NC1) AS G1, IIF(V.TRA = 1, V.MN1, "
                    "V.MC1) AS C1, IIF(V.TRA = 1, V.NN2, V.NC2) AS G2, IIF(V.TRA = 1, V.MN2, V.MC2) AS C2, "
                    "IIF(V.TRA = 1, V.NN3, V.NC3) AS G3, IIF(V.TRA = 1, V.MN3, V.MC3) AS C3 FROM (SELECT %1 "
                    "AS "
                    "H, %2 AS K, R.TKHM, L.NAM, L.NHOM_DV, L.MA_DV, L.NHOM_CLK, L.MA_CLK, L.NHOM_CTMT, "
                    "L.MA_CTMT, L.NHOM_NV, L.MA_NV, L.TIEN, L.NOI_DUNG, L.NHOM_NO1 AS NN1, L.MA_NO1 AS MN1, "
                    "L.NHOM_NO2 AS NN2, L.MA_NO2 AS MN2, L.NHOM_NO3 AS NN3, L.MA_NO3 AS MN3, L.NHOM_CO1 AS "
                    "NC1, "
                    "L.MA_CO1 AS MC1, L.NHOM_CO2 AS NC2, L.MA_CO2 AS MC2, L.NHOM_CO3 AS NC3, L.MA_CO3 AS "
                    "MC3, "
                    "IIF(EXISTS (SELECT 1 FROM DK008 K WHERE K.NAM = L.NAM AND K.TK_NGUON = L.TK_CO), 0, 1) "
                    "AS "
                    "TRA FROM %3 R JOIN CTKT_D L ON L.STT_REC0 = R.REC0 AND L.STT_REC = R.REC) V) W LEFT "
                    "JOIN "
                    "DMTK M ON M.NAM = W.NAM AND M.MA_HIEU = W.TKHM")
                    .arg(numbered ? "R.VN" : "L.STT_REC", numbered ? "R.RN" : "L.STT_REC0", ranked),
                p, &t);
        };
        auto dropCopies = [&] {
            c.execute("DELETE FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' AND STT_REC >= 500000000",
                      {{"Y", kYear}});
        };
        auto rangeOf = [](int m1, int m2) {
            return fb::Params{{"Y", kYear},
                              {"D1", QDate(kYear, m1, 1)},
                              {"D2", QDate(kYear, m2, 1).addMonths(1).addDays(-1)}};
        };
        // The floor of a first run: the copies inserted (undone afterwards by a rollback, or with
        // committed, committed in the timed part and deleted afterwards, as the run commits what it wrote).
        auto copied = [&](const char* what, int m1, int m2, bool committed = false) -> double {
            const fb::Params range = rangeOf(m1, m2);
            long long vouchers = 0;
            settle();
            fb::Transaction t(c);
            t.start();
            const double copy = timed([&] { insertCopies(range, 500000000, t); });
            vouchers = c.selectOne(
                            "SELECT COUNT(*) FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' "
                            "AND STT_REC >= 500000000",
                            {{"Y", kYear}}, &t)
                           ->value(0)
                           .toInt64();
            const double copyCpu = lastCpuMs;
            if (!committed) {
                t.rollback();
                std::printf(
                    "%s: %lld D08 vouchers and their lines copied by plain inserts: %.1f s (cpu %.1f)\n",
                    what, vouchers, copy / 1000.0, copyCpu / 1000.0);
                return copy;
            }
            const double commit = timed([&] { t.commit(); });
            std::printf(
                "%s: %lld D08 vouchers and their lines copied by plain inserts and committed: %.1f s (cpu "
                "%.1f) + commit %.1f s\n",
                what, vouchers, copy / 1000.0, copyCpu / 1000.0, commit / 1000.0);
            dropCopies();
            return copy + commit;
        };
        // The floor of a re-run, which replaces the range's entries of the run before: copies of them
        // committed beforehand stand for those, and the timed transaction deletes them by plain SQL
        // (their lines go with them), inserts the copies anew under other keys and commits.
        auto replaced = [&](const char* what, int m1, int m2) -> double {
            const fb::Params range = rangeOf(m1, m2);
            {
                fb::Transaction t(c);
                t.start();
                insertCopies(range, 500000000, t);
                t.commit();
            }
            settle();
            fb::Transaction t(c);
            t.start();
            const Took del = measure([&] {
                c.execute(
                    "DELETE FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' AND STT_REC >= 500000000 AND "
                    "STT_REC < "
                    "1000000000 AND NGAY_HT BETWEEN :D1 AND :D2",
                    range, &t);
            });
            const Took copy = measure([&] { insertCopies(range, 1000000000, t); });
            const Took commit = measure([&] { t.commit(); });
            std::printf(
                "%s: previous copies deleted %.1f s (cpu %.1f), copied again %.1f s (cpu %.1f), commit %.1f "
                "s\n",
                what, del.wall, del.cpu, copy.wall, copy.cpu, commit.wall);
            dropCopies();
            return 1000.0 * (del.wall + copy.wall + commit.wall);
        };
        // The floors built from the sources: the range listed under a tag of its own first (untimed),
        // then, timed, the inserts from the sources and the commit; with replace, copies of the run's
        // entries committed beforehand are deleted first in the same transaction, as a re-run
        // replaces the entries of the run before. The vouchers and lines written must be the run's
        // number of them.
        int floorNo = 0;
        auto fromSources = [&](const char* what, int m1, int m2, bool replace,
                               bool numbered = true) -> double {
            const fb::Params range = rangeOf(m1, m2);
            const QString tag = QStringLiteral("FLOOR%1_%2_%3").arg(m1).arg(m2).arg(++floorNo);
            {
                fb::Transaction t(c);
                t.start();
                (void)c.selectOne("SELECT SO_DONG FROM PDK0082(:Y, :A, :B, :T)",
                                  {{"Y", kYear}, {"A", m1}, {"B", m2}, {"T", tag}}, &t);
                if (replace) insertCopies(range, 500000000, t);
                t.commit();
            }
            settle();
            fb::Transaction t(c);
            t.start();
            const Took del = measure([&] {
                if (replace)
                    c.execute(
                        "DELETE FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' AND STT_REC >= 500000000 AND "
                        "STT_REC < 1000000000 AND NGAY_HT BETWEEN :D1 AND :D2",
                        range, &t);
            });
            const Took ins = measure([&] { insertFromSources(tag, 3000000000LL, t, numbered); });
            const Took commit = measure([&] { t.commit(); });
            const auto count = [&](const char* sql, long long from, long long to) {
                fb::Params p = range;
                p.set("F", fb::Value(from));
                p.set("U", fb::Value(to));
                return c.selectOne(QString::fromLatin1(sql), p)->value(0).toString();
            };
            const char* vouchers =
                "SELECT COUNT(*) FROM CTKT_H WHERE NAM = :Y AND MA_CT = 'D08' AND STT_REC >= :F AND "
                "STT_REC < :U AND NGAY_HT BETWEEN :D1 AND :D2";
            const char* lines =
                "SELECT COUNT(*) || ' lines, ' || SUM(D.TIEN) FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = "
                "H.STT_REC WHERE H.NAM = :Y AND "
                "H.MA_CT = 'D08' AND H.STT_REC >= :F AND H.STT_REC < :U AND H.NGAY_HT BETWEEN :D1 AND :D2";
            // the vouchers, and the lines with their amount, against the run's own in the range
            const QString v = count(vouchers, 3000000000LL, 4000000000LL),
                          l = count(lines, 3000000000LL, 4000000000LL), rv = count(vouchers, 0, 500000000),
                          rl = count(lines, 0, 500000000);
            std::printf(
                "%s: %s D08 vouchers and %s built from the sources by plain inserts%s: previous "
                "copies deleted %.1f s, inserted %.1f s (cpu %.1f), commit %.1f s%s\n",
                what, qPrintable(v), qPrintable(l), numbered ? "" : " (unnumbered)", del.wall, ins.wall,
                ins.cpu, commit.wall, v == rv && l == rl ? "" : "   NOT THE RUN'S ROWS");
            c.execute("DELETE FROM TMPDK0082 WHERE IDRANDOM = :T", {{"T", tag}});
            dropCopies();
            return 1000.0 * (del.wall + ins.wall + commit.wall);
        };
        // The listing beside its floor, one after the other: the procedure's candidates under one tag,
        // then the same lines by two plain inserts (drawings: a line crediting a source; money paid
        // back: debiting one against cash or deposits and crediting none), each with its estimate
        // account, under another; both must hold the same lines and amount. Both are committed and
        // removed afterwards.
        auto listingBeside = [&](int m1, int m2, std::vector<double>& byProcedure,
                                 std::vector<double>& byFloor) {
            fb::Params range = rangeOf(m1, m2);
            const QString a = QStringLiteral("LISTP%1_%2_%3").arg(m1).arg(m2).arg(++floorNo),
                          b = QStringLiteral("LISTF%1_%2_%3").arg(m1).arg(m2).arg(floorNo);
            settle();
            const double proc = timed([&] {
                fb::Transaction t(c);
                t.start();
                (void)c.selectOne("SELECT SO_DONG FROM PDK0082(:Y, :A, :B, :T)",
                                  {{"Y", kYear}, {"A", m1}, {"B", m2}, {"T", a}}, &t);
                t.commit();
            });
            range.set("T", b);
            const char* insert =
                "INSERT INTO TMPDK0082 (IDRANDOM, STT_REC0OLD, STT_RECOLD, CHECKDK, TAM_UNG, SO_CT, NGAY_CT, "
                "SO_CTGS, MA_CLK, MA_NV, TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, "
                "MA_CO3, TIEN, NOI_DUNG) SELECT :T, D.STT_REC0, H.STT_REC, 1, COALESCE(H.TAM_UNG, 0), "
                "H.SO_CT, "
                "H.NGAY_CT, H.SO_CTGS, D.MA_CLK, D.MA_NV, D.TK_NO, D.TK_CO, IIF(COALESCE(H.TAM_UNG, 0) = 1, "
                "S.HM1, S.HM2), %2 D.TIEN, D.NOI_DUNG FROM (SELECT K.TK_NGUON AS SRC, "
                "COALESCE(MIN(IIF(RIGHT(K.TK_HM, 1) = '1', K.TK_HM, NULL)), MIN(K.TK_HM)) AS HM1, "
                "COALESCE(MIN(IIF(RIGHT(K.TK_HM, 1) = '2', K.TK_HM, NULL)), MIN(K.TK_HM)) AS HM2 FROM DK008 "
                "K "
                "WHERE K.NAM = :Y AND K.TK_NGUON IS NOT NULL GROUP BY K.TK_NGUON) S JOIN CTKT_D D ON D.NAM = "
                ":Y AND %1 = S.SRC JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.NAM = :Y AND H.RECOLD IS "
                "NULL AND H.NGAY_HT BETWEEN :D1 AND :D2 AND H.MA_CT IS DISTINCT FROM 'D08' %3";
            const double plain = timed([&] {
                fb::Transaction t(c);
                t.start();
                c.execute(
                    QString::fromLatin1(insert).arg(
                        "D.TK_CO", "D.NHOM_CO1, D.MA_CO1, D.NHOM_CO2, D.MA_CO2, D.NHOM_CO3, D.MA_CO3,", ""),
                    range, &t);
                c.execute(
                    QString::fromLatin1(insert).arg(
                        "D.TK_NO", "D.NHOM_NO1, D.MA_NO1, D.NHOM_NO2, D.MA_NO2, D.NHOM_NO3, D.MA_NO3,",
                        "AND (D.TK_CO STARTING WITH '111' OR D.TK_CO STARTING WITH '112') AND NOT EXISTS "
                        "(SELECT 1 FROM DK008 K WHERE K.NAM = :Y AND K.TK_NGUON = D.TK_CO)"),
                    range, &t);
                t.commit();
            });
            const auto listed = [&](const QString& tag) {
                return c
                    .selectOne(
                        "SELECT COUNT(*) || ' lines, ' || SUM(TIEN) || ', ' || COUNT(DISTINCT "
                        "TK_HM) || ' accounts' FROM TMPDK0082 WHERE IDRANDOM = :T",
                        {{"T", tag}})
                    ->value(0)
                    .toString();
            };
            const QString la = listed(a), lb = listed(b);
            if (la != lb)
                verdict::fail(QStringLiteral("the 008 listing of months %1..%2: not the procedure's rows")
                                  .arg(m1)
                                  .arg(m2)
                                  .toStdString());
            std::printf("months %d..%d listed: PDK0082 %.1f s, plain inserts %.1f s, %s%s\n", m1, m2,
                        proc / 1000.0, plain / 1000.0, qPrintable(lb),
                        la == lb ? "" : qPrintable(QStringLiteral("   NOT THE PROCEDURE'S ROWS: ") + la));
            c.execute("DELETE FROM TMPDK0082 WHERE IDRANDOM IN (:A, :B)", {{"A", a}, {"B", b}});
            byProcedure.push_back(proc);
            byFloor.push_back(plain);
        };
        // the whole run (candidates, delete, posting, commit) beside its floor: at most 1.3x. Beside the
        // copies of its own entries (the writes alone, with nothing worked out) it is shown, not bound:
        // its floor is the same entries built from the sources, and each wait beside its own.
        auto beside = [&](const char* what, double ms, double floorMs, bool bound = true) {
            std::printf("%-40s %9.0f ms   floor %9.0f ms   x%5.2f   %s   load %.1f\n", what, ms, floorMs,
                        ms / floorMs, bound ? verdict::check(what, ms <= 1.3 * floorMs) : "shown",
                        loadAverage());
        };
        // Runs and floors in turn, VUK_BENCH_RUNS times (default 3), and the medians: a month is small
        // enough that one commit's flush swings its time by a factor. The run commits what it wrote, so
        // its floor is the same change committed; the rolled-back inserts are printed beside.
        int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
        if (runs <= 0) runs = 3;
        std::vector<double> years{all}, months{month}, yearFloors, monthFloors, yearRolled, monthRolled,
            yearReplaced, monthReplaced, yearSources, monthSources, yearSourcesReplaced, monthSourcesReplaced,
            yearListed, yearListedFloor, monthListed, monthListedFloor, yearUnnumbered, monthUnnumbered;
        for (int r = 0; r < runs; ++r) {
            if (r > 0) {
                years.push_back(run008(1, 12));
                months.push_back(run008(6, 6));
            }
            yearFloors.push_back(copied("the year", 1, 12, true));
            monthFloors.push_back(copied("month 6", 6, 6, true));
            yearReplaced.push_back(replaced("the year", 1, 12));
            monthReplaced.push_back(replaced("month 6", 6, 6));
            listingBeside(1, 12, yearListed, yearListedFloor);
            listingBeside(6, 6, monthListed, monthListedFloor);
            yearSources.push_back(fromSources("the year", 1, 12, false));
            monthSources.push_back(fromSources("month 6", 6, 6, false));
            yearSourcesReplaced.push_back(fromSources("the year", 1, 12, true));
            monthSourcesReplaced.push_back(fromSources("month 6", 6, 6, true));
            yearUnnumbered.push_back(fromSources("the year", 1, 12, true, false));
            monthUnnumbered.push_back(fromSources("month 6", 6, 6, true, false));
        }
        // The rolled-back inserts come last: the engine collects what a rollback of that size leaves
        // in the background, past the settling read, and would bill it to the next timed step.
        for (int r = 0; r < runs; ++r) {
            yearRolled.push_back(copied("the year", 1, 12));
            monthRolled.push_back(copied("month 6", 6, 6));
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        std::printf("medians of %d runs:\n", runs);
        beside("008 run, months 1..12 (floor committed)", median(years), median(yearFloors), false);
        beside("008 run, month 6 (floor committed)", median(months), median(monthFloors), false);
        beside("008 run, months 1..12 (floor rolled back)", median(years), median(yearRolled), false);
        beside("008 run, month 6 (floor rolled back)", median(months), median(monthRolled), false);
        // The first run of the year writes into a year with no entries, so its floor is the inserts
        // alone; every later run, and every run of month 6 (the year's run posted it first), replaces
        // entries, so its floor is the replacement.
        std::printf("the first run beside the inserts, the re-runs beside the replacement (medians):\n");
        beside("008 first run, months 1..12 (inserted)", years.front(), yearFloors.front(), false);
        if (years.size() > 1)
            beside("008 re-run, months 1..12 (replaced)",
                   median(std::vector<double>(years.begin() + 1, years.end())), median(yearReplaced), false);
        beside("008 re-run, month 6 (replaced)", median(months), median(monthReplaced), false);
        std::printf("the same, beside the entries built from the sources (medians):\n");
        beside("008 first run, months 1..12 (sources)", years.front(), yearSources.front());
        if (years.size() > 1)
            beside("008 re-run, months 1..12 (sources, replaced)",
                   median(std::vector<double>(years.begin() + 1, years.end())), median(yearSourcesReplaced));
        beside("008 re-run, month 6 (sources, replaced)", median(months), median(monthSourcesReplaced));
        // The run is two waits: the listing, before the tick list shows, and the posting once it is
        // accepted (delete, posting, commit). Each beside its own floor: the same candidates listed by
        // plain inserts, and the same vouchers and lines built from the sources by plain inserts.
        std::printf("the run's two waits, each beside its own floor (medians):\n");
        beside("008 listing, months 1..12", median(yearListed), median(yearListedFloor));
        beside("008 listing, month 6", median(monthListed), median(monthListedFloor));
        beside("008 posting, months 1..12 (first)", yearPostings.front(), yearSources.front());
        if (yearPostings.size() > 1) {
            const double reruns = median(std::vector<double>(yearPostings.begin() + 1, yearPostings.end()));
            beside("008 posting, months 1..12 (re-runs)", reruns, median(yearSourcesReplaced));
            beside("008 posting, months 1..12 (re-runs, unnumbered)", reruns, median(yearUnnumbered));
        }
        beside("008 posting, month 6 (re-runs)", median(monthPostings), median(monthSourcesReplaced));
        beside("008 posting, month 6 (re-runs, unnumbered)", median(monthPostings), median(monthUnnumbered));
        std::printf(
            "in the runs themselves, the listing took %.1f s of the year and %.1f s of the month "
            "(medians)\n",
            median(yearListings) / 1000.0, median(monthListings) / 1000.0);
    }
    return verdict::exitCode();
}
