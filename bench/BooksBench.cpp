// The balance engine and the books over a large year. A generator writes N voucher lines
// (VUK_BENCH_LINES, default 1,000,000) over a realistic chart into a copy of the standard database,
// then times each case of the table below beside its floor (BookFloors.h; each floor is first checked
// to return the book's rows: their count and amounts):
//   Floor/AllAccounts  one plain scan grouped by debit and credit account (money, quantity, currency),
//                      folded into accounts here beside the openings per account;
//   AllAccounts        the balances of every account for the year (PSODUTK grouped by account), <= 1.2x;
//   Floor/Book         the entries of the busiest account (1111) in book order with their texts;
//   Book               the book of that account for the year (SOCAI2, every entry fetched, the columns
//                      its cash book template prints, as the form reads them), <= 1.5x;
//   Floor/Ledger       the same account's lines added into the ledger page's entries by plain SQL;
//   Ledger             its ledger page (SOCAI2 with PLOAISL 0, report 10160), <= 1.5x;
//   Book/Union         the same with the columns any of the account books prints (what the form read
//                      before it read its template's), beside the same floor;
//   Book/All           the same with every column of SOCAI2, beside the same floor;
//   Lines/Book         the account's lines alone fetched in book order, beside the same floor;
//   Floor/Debit        the debit lines of 1111 grouped by counter-account: what the one-sided books read;
//   CostBook, LevelOneBook, TwoDimension, SpendingBook  the cross-tab books' procedures on 1111 (the
//                      spending book on 661211) for the year, with the work-table queries the forms run.
// Before any timing SOCAI2's rows are compared, all columns, with those of the body it had before its
// added entries grouped the lines alone (fixtures/SOCAI2_BEFORE.sql, kept only for that comparison).
// Each line gives the wall and CPU time (best of VUK_BENCH_RUNS, default 3), the load average at the
// time and the peak resident memory so far, which must not grow with the lines. VUK_BENCH_KEEP=1 keeps
// the database (path printed) for isql; VUK_BENCH_DB=<file> runs on a copy of a kept one instead.
//   cmake -DVUK_BUILD_BENCH=ON ... && build-bench/bench/books_bench
#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BookFloors.h"
#include "BookYear.h"
#include "Verdict.h"
#include "platform/fb/Connection.h"
#include "platform/fb/ScriptRunner.h"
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

struct Year {
    QTemporaryDir dir;
    fb::Connection db;
    long long lines = 0;

    Year()
    {
        const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
        const QString src = kept.isEmpty() ? QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB") : kept;
        const QString path = dir.filePath("VUK.FDB");
        QFile::copy(src, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "bench database kept: %s\n", qPrintable(path));
        }
        db.setDatabase(path);
        db.setUser("SYSDBA");
        db.open();
        lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
        if (lines <= 0) lines = 1'000'000;
        if (kept.isEmpty()) {
            db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
            generateBookYear(db, kYear, lines);
        } else {
            // a kept year has the book's procedure of the tree that made it: time this tree's
            fb::ScriptRunner(db).runFile(QStringLiteral(VUK_SOURCE_DIR "/database/procedures/SOCAI2.sql"));
        }
    }
};

// Runs the statement and fetches every row; the rows.
long long drain(fb::Connection& db, const char* sql)
{
    fb::Statement st(db, sql);
    if (QByteArray(sql).contains(":NAM")) st.setParam("NAM", kYear);
    st.execute();
    long long n = 0;
    while (st.fetch()) ++n;
    return n;
}

// The floor of the balances: the pairs of accounts folded into each account's debit and credit, in
// money, quantity and foreign currency, beside each account's openings. With `out`, the accounts
// that have a turnover and the sums of the debits and credits.
long long foldPairs(fb::Connection& db, const std::vector<const char*>& sqls, floors::Tally* out = nullptr)
{
    QHash<QString, std::array<fb::Decimal, 3>> no, co, opening;
    fb::Statement st(db, sqls[0]);
    st.execute();
    while (st.fetch())
        for (int i = 0; i < 3; ++i) {
            no[st.value(0).toString()][i] += st.value(2 + i).toDecimal();
            co[st.value(1).toString()][i] += st.value(2 + i).toDecimal();
        }
    fb::Statement op(db, sqls[1]);
    op.execute();
    while (op.fetch())
        for (int i = 0; i < 3; ++i) opening[op.value(0).toString()][i] += op.value(1 + i).toDecimal();
    if (out) {
        QSet<QString> accounts;
        fb::Decimal n, c;
        for (auto i = no.cbegin(); i != no.cend(); ++i)
            if (!i.key().isEmpty()) accounts.insert(i.key()), n += i.value()[0];
        for (auto i = co.cbegin(); i != co.cend(); ++i)
            if (!i.key().isEmpty()) accounts.insert(i.key()), c += i.value()[0];
        *out = {static_cast<long long>(accounts.size()), {n, c}};
    }
    return no.size() + co.size() + opening.size();
}

struct Case {
    const char* name;
    const char* floor;  // the case whose time bounds this one, or nullptr
    double limit;       // times the floor; 0: shown beside it only
    std::function<long long(fb::Connection&)> run;
};

// A procedure and the work-table queries its form runs after it, in one transaction (the work
// tables are per transaction).
std::function<long long(fb::Connection&)> book(const char* proc, std::vector<const char*> reads = {})
{
    return [proc, reads](fb::Connection& db) {
        db.startTransaction();
        long long rows = drain(db, proc);
        for (const char* q : reads) rows += drain(db, q);
        db.rollback();
        return rows;
    };
}

// Plain statements run in order, every row fetched, in one transaction.
std::function<long long(fb::Connection&)> plain(const std::vector<const char*>& sqls)
{
    return [sqls](fb::Connection& db) {
        db.startTransaction();
        long long rows = 0;
        for (const char* q : sqls) rows += drain(db, q);
        db.rollback();
        return rows;
    };
}

const char* kAll =
    "SELECT * FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "'TK')";
// The cash book of 1111 as its form reads it: the columns its template prints.
const char* kBook =
    "SELECT SO_CT, NGAY_CT, NGAY_HT, LOAI_PS, PS_NO, PS_CO, DU_NO2, DU_CO2, NOI_DUNG "
    "FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, "
    "NULL)";
// The columns any of the account books prints.
const char* kBookUnion =
    "SELECT SO_CT, NGAY_CT, NGAY_HT, TK_DU, LOAI_PS, PS_NO, PS_CO, PS_NO_L, PS_CO_L, PS_NO_NT, PS_CO_NT, "
    "GIA, TY_GIA, DU_NO2, DU_CO2, DU_NO2_L, DU_CO2_L, DU_NO2_NT, DU_CO2_NT, NOI_DUNG "
    "FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, "
    "NULL)";
// Every column of it, as the form read it before.
const char* kBookAll =
    "SELECT * FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
    "NULL, "
    "1, 1, NULL)";

// The ledger page of 1111 as its form reads it.
const char* kLedger =
    "SELECT SO_CT, NGAY_CT, NGAY_HT, TK_DU, PS_NO, PS_CO, DIEN_GIAI "
    "FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 0, "
    "NULL)";

// Whether the floors return the books' rows; false when one does not.
bool checkFloors(fb::Connection& db)
{
    db.startTransaction();
    floors::Tally pairs;
    foldPairs(db, floors::kAllAccounts, &pairs);
    bool ok = floors::sameRows(
        "AllAccounts",
        floors::tally(
            db,
            "SELECT PS_NO, PS_CO FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, 'TK') WHERE PS_NO <> 0 OR PS_CO <> 0",
            {"PS_NO", "PS_CO"}),
        pairs);
    ok = floors::sameRows("Book", floors::tally(db, kBook, {"PS_NO", "PS_CO"}),
                          floors::tally(db, floors::kBookOfOneAccount[1], {"PS_NO", "PS_CO"})) &&
         ok;
    ok = floors::sameRows("Ledger", floors::tally(db, kLedger, {"PS_NO", "PS_CO"}),
                          floors::tally(db, floors::kLedgerPage[0], {"PS_NO", "PS_CO"})) &&
         ok;
    db.rollback();
    return ok;
}

// The ledger page's entries as the body SOCAI2 had before its lines were added alone
// (fixtures/SOCAI2_BEFORE.sql) gives them: every row, every column, the same and in the same order, on
// the generated year and on a few vouchers made here for what it has not (lines added into one entry,
// a unit, long texts, a number with spaces, the period's bounds, the unit filter, a line's own codes
// filtered), rolled back after.
bool sameAsBefore(fb::Connection& db)
{
    fb::ScriptRunner(db).runFile(QStringLiteral(VUK_SOURCE_DIR "/bench/fixtures/SOCAI2_BEFORE.sql"));
    db.startTransaction();
    const fb::Row unit = *db.selectOne(
        "SELECT FIRST 1 STT_NH, MA_HIEU FROM DM WHERE NAM = :NAM ORDER BY 1, 2", {{"NAM", kYear}});
    const QString longText = QString(100, QChar(0x1EA1));  // 300 bytes
    struct Line {
        int voucher;
        const char* no;
        const char* co;
        int tien;
        bool unit;
        bool source;  // the unit's code as its funding source too
    };
    const Line made[] = {{1, "1111", "5111", 700, false, false}, {1, "1111", "5111", 300, false, true},
                         {1, "1111", "5111", 50, true, true},    {1, "3311", "1111", 20, false, false},
                         {2, "1111", "5111", 11, false, false},  {2, "1111", "5111", 12, false, false},
                         {3, "152", "1111", 5, false, false},    {3, "152", "1111", 6, false, false}};
    const QDate dates[] = {QDate(kYear, 3, 1), QDate(kYear, 3, 31), QDate(kYear, 4, 1)};
    const long long base = 9'000'000'000LL;
    for (int v = 1; v <= 3; ++v)
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI, ONG_BA, MA_DV2) "
            "VALUES (:K, :NAM, :SO, :D, :D, :DG, :OB, :DV2)",
            {{"K", fb::Value(base + v)},
             {"NAM", kYear},
             {"SO", v == 1 ? QStringLiteral(" 00123") : QString::number(v)},
             {"D", fb::Value(dates[v - 1])},
             {"DG", v == 2 ? longText : QStringLiteral("Thu %1").arg(v)},
             {"OB", QStringLiteral("Người nộp")},
             {"DV2", v == 1 ? QStringLiteral("X") : QString()}});
    long long k = base;
    for (const Line& l : made)
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN, SL, NHOM_DV, MA_DV, NHOM_NV, "
            "MA_NV, "
            "NOI_DUNG) VALUES (:NAM, :H, :K, :NO, :CO, :T, 2, :NH, :DV, :NHNV, :NV, :ND)",
            {{"NAM", kYear},
             {"H", fb::Value(base + l.voucher)},
             {"K", fb::Value(++k)},
             {"NO", QString::fromLatin1(l.no)},
             {"CO", QString::fromLatin1(l.co)},
             {"T", l.tien},
             {"NH", l.unit ? unit["STT_NH"] : fb::Value()},
             {"DV", l.unit ? unit["MA_HIEU"] : fb::Value()},
             {"NHNV", l.source ? unit["STT_NH"] : fb::Value()},
             {"NV", l.source ? unit["MA_HIEU"] : fb::Value()},
             {"ND", QStringLiteral("Dòng %1").arg(k - base)}});
    // The arguments after the unit filter (PMA_DV2) and the year.
    const char* calls[] = {
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 0, NULL",
        "NULL, 1, 1, :NAM, DATE '2024-03-01', DATE '2024-03-31', NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
        "NULL, NULL, 2, 0, NULL",
        "'X', 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 35, NULL",
        "NULL, 0, 1, :NAM, DATE '2024-03-31', DATE '2024-04-01', NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
        "NULL, NULL, 1, 0, 1",
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '152', NULL, NULL, NULL, NULL, 1, 0, NULL",
        "NULL, 1, 1, :NAM, DATE '2024-04-01', DATE '2024-06-30', NULL, NULL, NULL, NULL, '3311', NULL, NULL, "
        "NULL, NULL, 1, 0, NULL",
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '6612', NULL, NULL, NULL, NULL, 2, 0, NULL",
        // lines of different content kept apart
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 0, 2",
        // a line's own codes filtered (its unit; its source, which takes one of two lines added into
        // one entry): the whole year, a part of it, one entry a line
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, :DV, NULL, '1111', NULL, NULL, NULL, NULL, 1, 0, NULL",
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, :DV, '1111', NULL, NULL, NULL, NULL, 1, 0, NULL",
        "NULL, 1, 1, :NAM, DATE '2024-03-01', DATE '2024-03-31', NULL, NULL, NULL, :DV, '1111', NULL, NULL, "
        "NULL, NULL, 2, 0, NULL",
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, :DV, '1111', NULL, NULL, NULL, NULL, 1, 1, NULL",
        // one entry a line, its first posting day apart: the year, a month from a day with made
        // vouchers, the unit filter, one side over two days, long texts on another account
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, NULL",
        "NULL, 1, 1, :NAM, DATE '2024-03-01', DATE '2024-03-31', NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
        "NULL, NULL, 2, 1, NULL",
        "'X', 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, NULL, 1, 1, NULL",
        "NULL, 0, 1, :NAM, DATE '2024-03-31', DATE '2024-04-01', NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
        "NULL, NULL, 1, 1, NULL",
        "NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '152', NULL, NULL, NULL, NULL, 1, 1, NULL",
    };
    bool ok = true;
    for (const char* args : calls) {
        fb::Statement now(db, QStringLiteral("SELECT * FROM SOCAI2(%1)").arg(QLatin1String(args)));
        fb::Statement before(db, QStringLiteral("SELECT * FROM SOCAI2_BEFORE(%1)").arg(QLatin1String(args)));
        for (fb::Statement* st : {&now, &before}) {
            st->setParam("NAM", kYear);
            if (QByteArray(args).contains(":DV")) st->setParam("DV", unit["MA_HIEU"]);
        }
        now.execute();
        before.execute();
        long long n = 0;
        QString differs;
        for (;;) {
            const bool a = now.fetch(), b = before.fetch();
            if (a != b)
                differs = QStringLiteral("%1 rows against %2 or more").arg(a ? n : n + 1).arg(a ? n + 1 : n);
            if (!a || !b) break;
            ++n;
            for (int i = 0; i < static_cast<int>(now.columns().size()) && differs.isEmpty(); ++i)
                if (!(now.value(i) == before.value(i)))
                    differs =
                        QStringLiteral("row %1, %2: %3 against %4")
                            .arg(n)
                            .arg(now.columns()[i].name, now.value(i).toString(), before.value(i).toString());
            if (!differs.isEmpty()) break;
        }
        std::printf("SOCAI2(%s): %lld rows, %s\n", args, n,
                    differs.isEmpty() ? "as before" : qPrintable(differs));
        if (!differs.isEmpty() || n == 0) {
            verdict::fail(std::string("SOCAI2 differs from before: ") + args);
            ok = false;
        }
    }
    db.rollback();
    return ok;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> c = {
        {"Floor/AllAccounts", nullptr, 0,
         [](fb::Connection& db) { return foldPairs(db, floors::kAllAccounts); }},
        {"AllAccounts", "Floor/AllAccounts", 1.2, book(kAll)},
        {"Floor/Book", nullptr, 0, plain(floors::kBookOfOneAccount)},
        {"Book", "Floor/Book", 1.5, book(kBook)},
        {"Floor/Ledger", nullptr, 0, plain(floors::kLedgerPage)},
        {"Ledger", "Floor/Ledger", 1.5, book(kLedger)},
        {"Book/Union", "Floor/Book", 0, book(kBookUnion)},
        {"Book/All", "Floor/Book", 0, book(kBookAll)},
        // Not a floor: the same lines fetched in book order with their voucher's date and number,
        // what any book of the account costs before it adds anything.
        {"Lines/Book", "Floor/Book", 0,
         book("SELECT H.NGAY_HT, X.LOAI_PS, H.NGAY_CT, H.SO_CT, H.STT_REC, X.STT_REC0, X.TK_DU, X.TIEN "
              "FROM (SELECT STT_REC, STT_REC0, 1 AS LOAI_PS, TK_CO AS TK_DU, TIEN FROM CTKT_D "
              "WHERE NAM = :NAM AND TK_NO STARTING WITH '1111' UNION ALL SELECT STT_REC, STT_REC0, 2, TK_NO, "
              "TIEN "
              "FROM CTKT_D WHERE NAM = :NAM AND TK_CO STARTING WITH '1111') X "
              "JOIN CTKT_H H ON H.STT_REC = X.STT_REC ORDER BY 1, 2, 3, 4, 5, 6")},
        {"Floor/Debit", nullptr, 0,
         book("SELECT TK_CO, SUM(TIEN) FROM CTKT_D WHERE NAM = :NAM AND TK_NO = '1111' GROUP BY TK_CO")},
        {"CostBook", nullptr, 0,
         book("SELECT * FROM PSOCHIPHI(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, "
              "NULL, "
              "NULL, 1)",
              {"SELECT * FROM PDUCT(1, 1, 3, '01', NULL, 2024, NULL, NULL, NULL, NULL, NULL, NULL, '1111', "
               "NULL, "
               "NULL, NULL, NULL)",
               "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, MA_DT, SUM(TIEN) FROM TMPSOCHIPHI "
               "GROUP BY 1, 2, 3, 4, 5, 6",
               "SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(TIEN) FROM TMPSOCHIPHI "
               "GROUP BY 1, 2, 3, 4, 5"})},
        {"LevelOneBook", nullptr, 0,
         book("SELECT SAP_XEP, MA_DT, TEN_RG, SUM(TIEN) FROM PSOTGX(NULL, 1, 1, 1, :NAM, NULL, NULL, NULL, "
              "NULL, "
              "NULL, NULL, '1111', NULL, NULL, NULL, NULL, '01') GROUP BY 1, 2, 3",
              {"SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU, SUM(TIEN) FROM TMPSOTGX "
               "GROUP BY 1, 2, 3, 4, 5, 6",
               "SELECT * FROM TMPSOTGX ORDER BY STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, TK_DU"})},
        {"TwoDimension", nullptr, 0,
         book("SELECT MA_DONG FROM PDUCTNGANG(1, 4, NULL, 7, '01', '03', NULL, :NAM, NULL, NULL, NULL, NULL, "
              "NULL, NULL, '1111', NULL, NULL, NULL, NULL)",
              {"SELECT MA_DONG, TEN_DONG, MA_COT, TIEN FROM TMPSONGANG ORDER BY MA_DONG"})},
        {"SpendingBook", nullptr, 0,
         book("SELECT * FROM PSOCHIHDNGANG(:NAM, NULL, NULL, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, "
              "NULL, "
              "NULL, NULL, NULL, NULL, NULL, NULL)",
              {"SELECT STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, SUM(PS_NO) FROM TMPSOCHIHD "
               "WHERE STT_REC IS NOT NULL GROUP BY 1, 2, 3, 4, 5",
               "SELECT * FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL ORDER BY STT_REC"})},
    };
    return c;
}

// A case named by the filter, or the floor of one.
bool wanted(const char* name, const QString& only)
{
    for (const Case& c : cases())
        if (QString::fromLatin1(c.name).contains(only) &&
            (qstrcmp(c.name, name) == 0 || (c.floor && qstrcmp(c.floor, name) == 0)))
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();  // a part of the case names
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    QElapsedTimer gen;
    gen.start();
    Year y;
    std::printf("%lld lines generated in %.1f s; peak %ld kB; load %s\n", y.lines, gen.elapsed() / 1e3,
                peakKb(), qPrintable(loadAverage()));
    if (!checkFloors(y.db)) verdict::fail("the floors' rows differ from the books'");
    sameAsBefore(y.db);
    std::printf("%-18s %10s %10s %9s %10s %7s %6s %10s  %s\n", "case", "wall ms", "cpu ms", "rows",
                "floor ms", "ratio", "limit", "peak kB", "load");
    std::map<std::string, double> best;
    for (const Case& c : cases()) {
        if (!only.isEmpty() && !wanted(c.name, only)) continue;
        double wall = 1e300, cpu = 0;
        long long rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            const double c0 = cpuMs();
            t.start();
            rows = c.run(y.db);
            const double w = t.nsecsElapsed() / 1e6;
            if (w < wall) {
                wall = w;
                cpu = cpuMs() - c0;
            }
        }
        best[c.name] = wall;
        const auto f = c.floor ? best.find(c.floor) : best.end();
        if (f != best.end()) {
            const double ratio = wall / f->second;
            std::printf("%-18s %10.0f %10.0f %9lld %10.0f %7.2f %6.1f %10ld  %s %s\n", c.name, wall, cpu,
                        rows, f->second, ratio, c.limit, peakKb(), qPrintable(loadAverage()),
                        verdict::check(c.name, c.limit <= 0 || ratio <= c.limit, rows));
        } else {
            std::printf("%-18s %10.0f %10.0f %9lld %10s %7s %6s %10ld  %s %s\n", c.name, wall, cpu, rows, "",
                        "", "", peakKb(), qPrintable(loadAverage()), verdict::check(c.name, true, rows));
        }
    }
    return verdict::exitCode();
}
