// The runner of the statement benches that time a procedure beside a floor of plain SQL: each case's
// statements run with their rows fetched, in one transaction rolled back (the work tables are per
// transaction); best wall time of VUK_BENCH_RUNS (default 3, a short case until it has taken a second)
// with its CPU, each case run in turn with the one it is measured against; the peak resident memory so
// far and the load. A case names the case it is measured against (its floor, or another case) and the
// ratio allowed. The year is built by the bench (VUK_BENCH_LINES, default 1,000,000 lines);
// VUK_BENCH_KEEP=1 keeps its database (the folder printed) for a look with isql.
#pragma once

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

#include "Verdict.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace caserun {

// A procedure's fixed cost a call (its work tables emptied, its catalogue read), allowed beside any
// floor: on a small year the floor of a report of a few rows takes next to nothing.
constexpr double kCallMs = 20;

inline long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

using Work = std::function<long long(fb::Connection&)>;

// The statements in order, :NAM bound to the year, every row fetched.
inline Work run(int year, std::vector<QByteArray> sqls)
{
    return [year, sqls](fb::Connection& db) {
        db.startTransaction();
        long long n = 0;
        for (const QByteArray& sql : sqls) {
            fb::Statement st(db, QString::fromUtf8(sql));
            if (sql.contains(":NAM")) st.setParam("NAM", year);
            st.execute();
            while (st.fetch()) ++n;
        }
        db.rollback();
        return n;
    };
}

// The back versions an update of the year left are collected here, not by the first case that reads.
inline void collectGarbage(fb::Connection& db)
{
    for (const char* t : {"CTKT_D", "CTKT_H", "DM", "DMTK", "MF021"})
        db.selectOne(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
}

struct Case {
    const char* name;
    const char* against;  // a floor or another case; nullptr: none
    double limit;
    Work work;
};

// A copy of the standard database with year `year` opened and filled by `fill`.
struct Year {
    QTemporaryDir dir;
    fb::Connection db;
    Year(int year, const std::function<void(fb::Connection&, long long)>& fill, long long lines)
    {
        if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "bench folder kept: %s\n", qPrintable(dir.path()));
        }
        const QString path = dir.filePath("VUK.FDB");
        // VUK_BENCH_STANDARD: another standard database (another build's procedures) in place of this one
        const QString standard = qEnvironmentVariable("VUK_BENCH_STANDARD");
        QFile::copy(standard.isEmpty() ? QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB") : standard, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db.setDatabase(path);
        db.setUser("SYSDBA");
        db.open();
        QElapsedTimer gen;
        gen.start();
        db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", year}});
        fill(db, lines);
        std::printf("%lld lines generated in %.1f s; peak %ld kB; load %s\n", lines, gen.elapsed() / 1e3,
                    peakKb(), qPrintable(loadAverage()));
    }
};

inline long long benchLines()
{
    const long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
    return lines > 0 ? lines : 1'000'000;
}

// Runs the cases whose name (or whose reference's name) contains `only`; 1 when any is over its bound
// or returns no rows.
inline int runCases(fb::Connection& db, const std::vector<Case>& cases, const QString& only)
{
    int runs = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (runs <= 0) runs = 3;
    auto wanted = [&](const Case& c) {
        if (only.isEmpty()) return true;
        for (const Case& o : cases)
            if (QString::fromLatin1(o.name).contains(only) &&
                (qstrcmp(o.name, c.name) == 0 || qstrcmp(o.against, c.name) == 0))
                return true;
        return false;
    };
    std::printf("%-22s %10s %10s %9s %10s %7s %7s %6s %10s  %s\n", "case", "wall ms", "cpu ms", "rows",
                "ref ms", "ratio", "cpu r.", "limit", "peak kB", "load");
    std::map<std::string, double> best, bestCpu;
    std::map<std::string, long long> rowsOf;
    // One run of a case; its best wall time so far kept with its CPU time.
    auto once = [&](const Case& k) {
        QElapsedTimer t;
        const double c0 = cpuMs();
        t.start();
        const long long rows = k.work(db);
        const double w = t.nsecsElapsed() / 1e6;
        auto b = best.find(k.name);
        if (b == best.end() || w < b->second) {
            best[k.name] = w;
            bestCpu[k.name] = cpuMs() - c0;
        }
        rowsOf[k.name] = rows;
        return w;
    };
    for (const Case& c : cases) {
        if (!wanted(c)) continue;
        // A case runs in turn with the one it is measured against, so that both see the same load, and
        // a short one until it has taken a second: the best of three runs of a few milliseconds swings
        // with whatever else the machine does.
        const Case* ref = nullptr;
        for (const Case& o : cases)
            if (c.against && qstrcmp(o.name, c.against) == 0 && best.count(o.name)) ref = &o;
        double spent = 0;
        for (int i = 0; i < runs || (spent < 1000 && i < 200); ++i) {
            if (ref) once(*ref);
            spent += once(c);
        }
        const double wall = best[c.name], cpu = bestCpu[c.name];
        const long long rows = rowsOf[c.name];
        const auto f = c.against ? best.find(c.against) : best.end();
        if (f != best.end()) {
            // a case's own floor returns its rows; one measured against another's floor borrows a bound
            if (std::string("Floor/") + c.name == c.against)
                verdict::sameRows(c.name, rowsOf[c.against], rows);
            // On a loaded machine the wall ratio drifts; the CPU ratio shows the work itself.
            const double ratio = wall / f->second;
            const double cpuRatio = cpu / bestCpu[c.against];
            std::printf("%-22s %10.0f %10.0f %9lld %10.0f %7.2f %7.2f %6.1f %10ld  %s %s\n", c.name, wall,
                        cpu, rows, f->second, ratio, cpuRatio, c.limit, peakKb(), qPrintable(loadAverage()),
                        verdict::check(c.name, wall <= c.limit * f->second + kCallMs, rows));
        } else {
            std::printf("%-22s %10.0f %10.0f %9lld %10s %7s %7s %6s %10ld  %s %s\n", c.name, wall, cpu, rows,
                        "", "", "", "", peakKb(), qPrintable(loadAverage()),
                        verdict::check(c.name, true, rows));
        }
    }
    return verdict::exitCode();
}

}  // namespace caserun
