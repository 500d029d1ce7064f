// The journal's reads the reports make, on the statement year of BookYear.h (VUK_BENCH_LINES lines,
// default 1,000,000) with what the settlement, cross-tab and one-level-up reports read beside it, in
// three states of its index statistics: as year creation leaves them (computed
// on the empty journal), with FK_CTKT_D_TTE alone recomputed (as a structure upgrade that makes one
// index again leaves them), and all recomputed (PTHONGKE), each state on a copy of its own, read in
// turn. Each read prints its best wall time of VUK_BENCH_RUNS (default 3) in each state, with its rows
// and a hash of them (every value, in the order read: the same hash on another build's standard
// database is the same table row for row), and must stay within 1.2x of its time on the recomputed
// figures with the same rows; the bench exits 1 when one does not. A read of less than a second runs
// again until it has taken one in every state; "fetch r." is the most pages a stale state fetched
// against the recomputed one (1.00: the same plan), and a read over its bound on the same pages is
// timed again as long, up to four times, before it is judged. Before any timing, a procedure whose body was
// rewritten for its plan must return what its former body (bench/fixtures/<name>_BEFORE.sql) returns, every
// row and column in the same order, in every state. VUK_BENCH_STANDARD=<a CHUAN.FDB> runs on that standard
// database in place of the build's. argv[1]: parts of the names of the reads, "|" between them.
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BookYear.h"
#include "CaseRun.h"
#include "Verdict.h"
#include "platform/fb/ScriptRunner.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;
constexpr double kLimit = 1.2;

struct Read {
    const char* name;
    std::vector<QByteArray> sqls;
};

const std::vector<Read>& reads()
{
    static const std::vector<Read> r = {
        {"PBKCT month",
         {"SELECT * FROM PBKCT(NULL, 1, 1, :NAM, '2024-03-01', '2024-03-31', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
          "ORDER BY NGAY_CT, SO_CTN, STT_REC0"}},
        {"PBKCT year",
         {"SELECT * FROM PBKCT(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
          "ORDER BY NGAY_CT, SO_CTN, STT_REC0"}},
        {"PBKCT 1111 year",
         {"SELECT * FROM PBKCT(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
          "'1111', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
          "ORDER BY NGAY_CT, SO_CTN, STT_REC0"}},
        {"PCHUNGTU_LOC credits 1111",
         {"SELECT SO_CTN, STT_REC, TK_NO, SUM(TIEN) FROM PCHUNGTU_LOC(NULL, 0, 1, "
          ":NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL) GROUP BY 1, 2, 3"}},
        {"PCHUNGTU N00811",
         {"SELECT * FROM PCHUNGTU(NULL, 0, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
          "'N00811', NULL, NULL, NULL, NULL, NULL, NULL, NULL) "
          "ORDER BY NGAY_CT, SO_CTN, STT_REC0"}},
        {"PINCTGS1 60", {"SELECT * FROM PINCTGS1(NULL, :NAM, '60', 1, 1)"}},
        {"PSODKCTGS year", {"SELECT * FROM PSODKCTGS(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, 1, 0)"}},
        {"PNKSC quarter",
         {"SELECT * FROM PNKSC(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL)",
          "SELECT * FROM TMPNKSC", "SELECT * FROM TMPNKSCTONGPS"}},
        {"PSODUTK year",
         {"SELECT * FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, 'TK')"}},
        {"PCDTK2 year", {"SELECT * FROM PCDTK2(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL)"}},
        {"PDU1TK 1121 quarter",
         {"SELECT * FROM PDU1TK(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, "
          "NULL, NULL, '1121', NULL, NULL, NULL, NULL)"}},
        {"PGIAYBAO 6612",
         {"SELECT * FROM PGIAYBAO(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, '6612', NULL, 3)"}},
        {"SOCAI2 book 1111",
         {"SELECT * FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
          "'1111', NULL, NULL, NULL, NULL, 1, 1, NULL)"}},
        {"SOCAI2 ledger 1111",
         {"SELECT * FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
          "'1111', NULL, NULL, NULL, NULL, 1, 0, NULL)"}},
        {"SOCT 1111 quarter",
         {"SELECT * FROM PDUCT(4, 4, 4, '03', NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
          "NULL, '1111', NULL, NULL, NULL, NULL)",
          "SELECT * FROM SOCT(NULL, 1, 1, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '1111', "
          "NULL, NULL, NULL, NULL, 1, 1, 4, NULL)"}},
        {"PS52 1111 quarter",
         {"SELECT * FROM PS52(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
          "NULL, '1111', NULL, NULL, NULL, NULL, NULL, NULL)"}},
        {"PSOCHIPHI 1111",
         {"SELECT * FROM PSOCHIPHI(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', "
          "NULL, NULL, NULL, NULL, 1)"}},
        {"SOCAIX quarter",
         {"SELECT TK, SO_CT, NGAY_CT, NGAY_HT, TK_DU, NOI_DUNG, PS_NO, PS_CO FROM SOCAIX(NULL, :NAM, "
          "'2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL) ORDER BY TK, NGAY_CT, SO_CTN"}},
        {"PSOCAICTGS 1111 quarter",
         {"SELECT RTEST FROM PSOCAICTGS(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, "
          "'1111')",
          "~SELECT * FROM TMPNKSC"}},
        {"PSOTGX 1111 year",
         {"SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) FROM PSOTGX(NULL, 1, 1, 1, :NAM, '2024-01-01', "
          "'2024-12-31', NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
          "~SELECT * FROM TMPSOTGX"}},
        {"PSOCHIHDNGANG 661 year",
         {"SELECT * FROM PSOCHIHDNGANG(:NAM, '2024-01-01', '2024-12-31', 2, 'SCHI66121', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPSOCHIHD"}},
        {"PS41 N0081 quarter",
         {"SELECT RCOUNT FROM PS41(:NAM, '2024-04-01', '2024-06-30', 2, 'S41N0081', NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPS41P1", "~SELECT * FROM TMPS41P2"}},
        {"PTONGTUKB N0081 quarter",
         {"SELECT * FROM PTONGTUKB(2, :NAM, '2024-04-01', '2024-06-30', 3, 3, NULL, NULL, NULL, NULL, "
          "'N0081', NULL, NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPTONGTUKB"}},
        {"PF0231 N0081 quarter",
         {"~SELECT * FROM PF0231(2, NULL, NULL, NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
          "NULL, NULL, 'N0081', NULL, NULL)"}},
        {"PF026H 461212 year",
         {"SELECT MA_DT, TEN_DT, PS_CO FROM PF026H(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, "
          "NULL, '461212', NULL, NULL, NULL, NULL, '22')"}},
        {"PBCPL02 year",
         {"SELECT RCOUNT FROM PBCPL02(NULL, :NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, "
          "NULL)",
          "~SELECT * FROM TMPBCPL02"}},
        {"PBCNGUON quarter",
         {"~SELECT * FROM PBCNGUON(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL, "
          "NULL)"}},
        {"PBQUY2 461 quarter",
         {"SELECT RCOUNT FROM PBQUY2(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '461', "
          "NULL, NULL, NULL)",
          "~SELECT * FROM TMPBCQUY"}},
        {"PF021A1 year",
         {"~SELECT * FROM PF021A1(:NAM, '2024-01-01', '2024-12-31', 'F021A', NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL)"}},
        {"PB07H2 quarter",
         {"~SELECT * FROM PB07H2(:NAM, '2024-04-01', '2024-06-30', 'B07H2', NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL)"}},
        {"PF021H quarter",
         {"SELECT RCOUNT FROM PF021H(:NAM, '2024-04-01', '2024-06-30', 2, 'F021HA', NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPSOTDNGUONKPT"}},
        {"PCDTKCT 3311 quarter",
         {"~SELECT * FROM PCDTKCT(NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '3311', "
          "NULL, NULL, NULL, NULL)"}},
        {"PDUCTME 3311 quarter",
         {"SELECT * FROM PDUCTME(5, 4, 4, '13', NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
          "NULL, '3311', NULL, NULL, NULL, NULL, 'NCC01') ORDER BY MA_DT"}},
        {"PDUCTME2 3311 quarter",
         {"SELECT * FROM PDUCTME2(5, 4, 4, '13', NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
          "NULL, '3311', NULL, NULL, NULL, NULL, '13') ORDER BY MA_DT"}},
        {"PDUCTNGANG 1111 year",
         {"SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, NULL, NULL, NULL, NULL, "
          "NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPSONGANG"}},
        {"PTUKB N0081 quarter",
         {"~SELECT * FROM PTUKB(2, :NAM, '2024-04-01', '2024-06-30', 3, 3, NULL, NULL, NULL, NULL, 'N0081', "
          "NULL, NULL, NULL, NULL, NULL)"}},
        {"PSOTDNGUONKP 46121 quarter",
         {"SELECT RCOUNT FROM PSOTDNGUONKP(:NAM, '2024-04-01', '2024-06-30', 2, 'STDN46121', NULL, NULL, "
          "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPSOTDNGUONKPT", "~SELECT * FROM TMPSOTDNGUONKPCT"}},
        {"PB03 year",
         {"~SELECT * FROM PB03(6, '06', :NAM, '2024-01-01', '2024-12-31', 'B03TC8', NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL)",
          "~SELECT * FROM TMPCHITIEU_DT2"}},
        {"PF024H1 year",
         {"~SELECT * FROM PF024H1(6, '06', :NAM, '2024-01-01', '2024-12-31', 'B03TC8', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL)",
          "~SELECT * FROM TMPCHITIEU_DT"}},
        {"PF024H2 year",
         {"~SELECT * FROM PF024H2(:NAM, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL)",
          "~SELECT * FROM TMPF024H2"}},
        {"PF021A4 year",
         {"~SELECT * FROM PF021A4(:NAM, '2024-01-01', '2024-12-31', 'F021A', '18', '19', NULL, NULL, NULL, "
          "NULL, NULL, NULL, NULL)"}},
        {"PF022 quarter",
         {"~SELECT * FROM PF022(:NAM, '2024-04-01', '2024-06-30', 'F022', NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL)",
          "~SELECT * FROM TMPSOTDNGUONKPT"}},
        {"PF0271 quarter",
         {"SELECT RCOUNT FROM PF0271(:NAM, '2024-04-01', '2024-06-30', 'F027', NULL, NULL, NULL, NULL, "
          "NULL, NULL, NULL)",
          "~SELECT * FROM TMPF0271"}},
        {"PKCDUKP2 F021A 22",
         {"~SELECT * FROM PKCDUKP2(:NAM, 'F021A', '22', 1, 1, 0, 0, 1) WHERE TIEN <> 0"}},
    };
    return r;
}

// A rewritten procedure, its former body's fixture and the calls compared (arguments only).
struct Rewrite {
    const char* name;
    std::vector<const char*> calls;
};

const std::vector<Rewrite>& rewrites()
{
    static const std::vector<Rewrite> r = {
        {"SOCAIX",
         {"NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL",
          "NULL, :NAM, NULL, NULL, '1111', NULL, NULL, NULL, NULL",
          "NULL, :NAM, '2024-02-15', '2024-02-15', '661', 'CLK2', NULL, NULL, NULL",
          "NULL, :NAM, '2024-12-30', '2024-12-30', NULL, NULL, NULL, NULL, '1'"}},
        {"PBCNGUON",
         {"NULL, :NAM, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, NULL, NULL",
          "NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
          "NULL, :NAM, '2024-01-01', '2024-03-31', 'CLK1', NULL, NULL, '1', NULL, '12'"}},
    };
    return r;
}

struct Timed {
    double wall = 1e300;
    long long fetches = 0;  // of the last run
    long long rows = 0;
    quint64 hash = 0;  // of every row's every value, in the order read
};

// The statements in order in one transaction rolled back, :NAM bound, every value of every row read
// into the hash (FNV-1a over the values' texts); rows read.
// The pages the connection has fetched so far.
long long pageFetches(fb::Connection& db)
{
    return db
        .selectOne(
            "SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
            "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
        ->value(0)
        .toInt64();
}

long long readAll(fb::Connection& db, const std::vector<QByteArray>& sqls, quint64* hash)
{
    constexpr quint64 kBasis = 1469598103934665603ULL;
    quint64 h = kBasis;
    long long n = 0;
    db.startTransaction();
    for (const QByteArray& text : sqls) {
        // "~": rows in no set order (a work table, a grouping): each row hashed alone, the rows added
        const bool unordered = text.startsWith('~');
        const QByteArray sql = unordered ? text.mid(1) : text;
        fb::Statement st(db, QString::fromUtf8(sql));
        if (sql.contains(":NAM")) st.setParam("NAM", kYear);
        st.execute();
        const int cols = static_cast<int>(st.columns().size());
        quint64 rowsSum = 0;
        while (st.fetch()) {
            quint64 r = unordered ? kBasis : h;
            for (int i = 0; i < cols; ++i) {
                const fb::Value v = st.value(i);
                for (const char c : (v.isNull() ? QByteArray("\x01") : v.toString().toUtf8()) + '\x00')
                    r = (r ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
            }
            if (unordered)
                rowsSum += r;
            else
                h = r;
            ++n;
        }
        if (unordered) h = (h ^ rowsSum) * 1099511628211ULL;
    }
    db.rollback();
    *hash = h;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // argv[1]: parts of the names of the reads to run, "|" between them
    const QStringList only = argc > 1
                                 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('|'), Qt::SkipEmptyParts)
                                 : QStringList();
    auto wanted = [&](const char* name) {
        if (only.isEmpty()) return true;
        for (const QString& part : only)
            if (QString::fromLatin1(name).contains(part)) return true;
        return false;
    };
    caserun::Year y(
        kYear,
        [](fb::Connection& db, long long n) {
            generateStatementYear(db, kYear, n, 0, false);
            addSettlementData(db, kYear, n, false);
            declareReportLines(db, QStringLiteral("B03TC8"), QStringLiteral("B07H2"));
            giveSpendingObjects(db, kYear);
            // Suppliers under four parents, for the books one level up.
            db.execute(
                "UPDATE DM SET STT_NH1 = '13', MA_HIEU1 = 'NCC0' || (MOD(CAST(SUBSTRING(MA_HIEU FROM 4) AS "
                "INTEGER), 4) + 1) WHERE NAM = :NAM AND STT_NH = '13'",
                {{"NAM", kYear}});
        },
        caserun::benchLines());
    caserun::collectGarbage(y.db);
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    struct State {
        const char* name;
        const char* statement;  // run on the state's copy before its reads; nullptr: none
    };
    const std::vector<State> states = {{"creation", nullptr},
                                       {"TTE alone", "SET STATISTICS INDEX FK_CTKT_D_TTE"},
                                       {"recomputed", "EXECUTE PROCEDURE PTHONGKE"}};
    // One copy of the year per state, read in turn run by run, so a change of the machine's load
    // falls on every state alike; each copy is its own database, its procedures planned on its
    // own figures.
    const QString path = y.db.database();
    y.db.close();
    std::vector<std::unique_ptr<fb::Connection>> dbs;
    for (size_t s = 0; s < states.size(); ++s) {
        const QString copy = s == 0 ? path : path + QStringLiteral(".%1").arg(s);
        if (s > 0) QFile::copy(path, copy);
        auto c = std::make_unique<fb::Connection>();
        c->setDatabase(copy);
        c->setUser("SYSDBA");
        c->open();
        if (states[s].statement) c->execute(QString::fromLatin1(states[s].statement));
        dbs.push_back(std::move(c));
    }
    for (const Rewrite& w : rewrites())
        for (size_t s = 0; s < states.size(); ++s) {
            fb::ScriptRunner(*dbs[s]).runFile(
                QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/%1_BEFORE.sql").arg(QLatin1String(w.name)));
            for (const char* args : w.calls) {
                quint64 now = 0, before = 0;
                const QByteArray from = QByteArray("SELECT * FROM ") + w.name;
                const long long n = readAll(*dbs[s], {from + "(" + args + ")"}, &now);
                const long long m = readAll(*dbs[s], {from + "_BEFORE(" + args + ")"}, &before);
                const bool same = n == m && now == before && n > 0;
                std::printf("%s(%s) on %s: %lld rows, former body %lld: %s\n", w.name, args, states[s].name,
                            n, m, same ? "the same" : "DIFFERENT");
                if (!same) verdict::fail(std::string(w.name) + " returns other rows than its former body");
            }
        }
    std::printf("%-26s %11s %11s %11s %8s %8s %9s %9s %16s  %s\n", "read", "creation ms", "TTE ms",
                "recomp. ms", "ratio", "TTE r.", "fetch r.", "rows", "rows' hash", "load");
    const size_t fresh = states.size() - 1;
    for (const Read& read : reads()) {
        if (!wanted(read.name)) continue;
        std::vector<Timed> times(states.size());
        // Short reads run until every state has spent a second on them: a best of three runs of a few
        // milliseconds swings with the machine's load.
        auto round = [&](int least, double second) {
            std::vector<double> spent(states.size(), 0);
            for (int r = 0; r < 200 && (r < least || *std::min_element(spent.begin(), spent.end()) < second);
                 ++r)
                // each round begins with another state: none always reads right after the same one
                for (size_t k = 0; k < states.size(); ++k) {
                    const size_t s = (k + r) % states.size();
                    const long long f0 = pageFetches(*dbs[s]);
                    QElapsedTimer t;
                    t.start();
                    times[s].rows = readAll(*dbs[s], read.sqls, &times[s].hash);
                    const double ms = t.nsecsElapsed() / 1e6;
                    times[s].fetches = pageFetches(*dbs[s]) - f0;
                    spent[s] += ms;
                    times[s].wall = std::min(times[s].wall, ms);
                }
        };
        auto over = [&] {
            bool o = false;
            for (size_t s = 0; s < fresh; ++s) o = o || times[s].wall > kLimit * times[fresh].wall;
            return o;
        };
        auto sameWork = [&] {
            bool w = true;
            for (size_t s = 0; s < fresh; ++s)
                w = w && std::llabs(times[s].fetches - times[fresh].fetches) * 100 <= times[fresh].fetches;
            return w;
        };
        round(runs, 1000);
        // Over on the same pages fetched in every state is the same plan timed in a bad moment of the
        // machine: it is timed again, as long again, up to four times, each state keeping its best,
        // before it is judged.
        for (int again = 0; again < 4 && over() && sameWork(); ++again) round(runs, 1000);
        const Timed& f = times[fresh];
        bool same = true;
        for (size_t s = 0; s < fresh; ++s) same = same && times[s].rows == f.rows && times[s].hash == f.hash;
        if (!same) verdict::fail(std::string(read.name) + ": other rows on other statistics");
        double fetchRatio = 0;
        for (size_t s = 0; s < fresh; ++s)
            fetchRatio = std::max(fetchRatio, f.fetches ? double(times[s].fetches) / f.fetches : 0.0);
        std::printf("%-26s %11.0f %11.0f %11.0f %8.2f %8.2f %9.2f %9lld %016llx  %s %s%s\n", read.name,
                    times[0].wall, times[1].wall, f.wall, times[0].wall / f.wall, times[1].wall / f.wall,
                    fetchRatio, f.rows, static_cast<unsigned long long>(f.hash),
                    qPrintable(caserun::loadAverage()), verdict::check(read.name, !over(), f.rows),
                    same ? "" : " ROWS DIFFER");
    }
    return verdict::exitCode();
}
