// The engine's page cache against a large year. Each cache size (VUK_BENCH_PAGES, default
// "2048,8192,16384,32768") is written into the header of a fresh copy of the year, and a new process of
// this program opens that copy, runs one case twice and prints the wall and CPU time of each run, the
// pages it read from the file and fetched, and the process's peak resident memory (VmHWM): a new
// process starts with a cold engine cache (the system's file cache stays as warm as the last copy left
// it). The sizes are taken in turn, one case after another, VUK_BENCH_RUNS rounds (default 3), and the
// medians printed at the end. VUK_BENCH_DROP_CACHES=1 also empties the system's file cache before each
// run (root only: /proc/sys/vm/drop_caches; it slows whatever else runs on the machine). Cases:
//   balances  the balances of every account for the year (PSODUTK grouped by account);
//   book      the book of account 1111 for the year (SOCAI2, every row fetched);
//   unlock    the year's vouchers, locked and swept beforehand, unlocked as the lock form does it
//             (PKHOACT in its own transaction), then a query through the posting-date index: the
//             first after the unlock meets every rewritten voucher's old version.
// The year: VUK_BENCH_DB=<file> (a year the books bench kept, VUK_BENCH_KEEP=1), else one generated
// here (VUK_BENCH_LINES, default 1,000,000). Files go to VUK_BENCH_DIR (default the temporary folder).
// The size the program writes (kPageBuffers) must take each case's runs (the unlock: the unlock itself
// and the second run; its first pass, the old versions' collection, is shown) within 1.5x of the
// fastest size swept.
//   build/bin/cache_bench [case...]
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "BookYear.h"
#include "CaseRun.h"
#include "Verdict.h"
#include "admin/StructureUpgrade.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

namespace {

constexpr int kYear = 2024;

using caserun::cpuMs;
using caserun::loadAverage;

long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Reads and fetches of this attachment so far.
std::pair<long long, long long> io(fb::Connection& c)
{
    fb::Statement st(c,
                     "SELECT I.MON$PAGE_READS, I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
                     "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    st.execute();
    st.fetch();
    return {st.value(0).toInt64(), st.value(1).toInt64()};
}

long long drain(fb::Connection& c, const char* sql)
{
    fb::Statement st(c, sql);
    if (QByteArray(sql).contains(":NAM")) st.setParam("NAM", kYear);
    st.execute();
    long long n = 0;
    const int cols = static_cast<int>(st.columns().size());
    while (st.fetch()) {
        for (int i = 0; i < cols; ++i) (void)st.value(i);
        ++n;
    }
    return n;
}

const char* kBalances =
    "SELECT * FROM PSODUTK(:NAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "'TK')";
const char* kBook =
    "SELECT * FROM SOCAI2(NULL, 1, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, NULL, NULL, "
    "NULL, 1, 1, NULL)";
const char* kByDate =
    "SELECT COUNT(*), SUM(D.TIEN) FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC "
    "WHERE H.NAM = :NAM AND H.NGAY_HT BETWEEN '2024-01-01' AND '2024-12-31'";

// The child: one case twice on the database, one line of figures.
int runCase(const QString& what, const QString& db)
{
    fb::Connection c;
    c.setDatabase(db);
    c.setUser("SYSDBA");
    c.open();
    const long long buffers = c.selectOne("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")->value(0).toInt64();
    if (c.inTransaction()) c.commit();
    const char* sql = what == "balances" ? kBalances : what == "book" ? kBook : kByDate;
    double unlockMs = 0;
    if (what == "unlock") {
        QElapsedTimer t;
        t.start();
        c.executeProcedure("PKHOACT", {{"PNAM", kYear},
                                       {"PNGAY1", fb::Value(QDateTime(QDate(kYear, 1, 1), QTime(0, 0)))},
                                       {"PNGAY2", fb::Value(QDateTime(QDate(kYear, 12, 31), QTime(0, 0)))},
                                       {"PKHOACT", 0}});
        if (c.inTransaction()) c.commit();
        unlockMs = t.nsecsElapsed() / 1e6;
    }
    std::printf("%s %lld unlock %.0f", qPrintable(what), buffers, unlockMs);
    for (int run = 0; run < 2; ++run) {
        const auto before = io(c);
        if (c.inTransaction()) c.commit();
        QElapsedTimer t;
        const double c0 = cpuMs();
        t.start();
        c.startTransaction();
        drain(c, sql);
        c.commit();
        const double wall = t.nsecsElapsed() / 1e6, cpu = cpuMs() - c0;
        const auto after = io(c);
        if (c.inTransaction()) c.commit();
        std::printf(" run %.0f %.0f %lld %lld", wall, cpu, after.first - before.first,
                    after.second - before.second);
    }
    std::printf(" hwm %ld\n", statusKb("VmHWM:"));
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
    std::vector<double> unlock, first, firstCpu, firstReads, second, secondCpu, hwm;
};

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--case") == 0)
        return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QStringList cases;
    for (int i = 1; i < argc; ++i) cases << QString::fromLocal8Bit(argv[i]);
    if (cases.isEmpty()) cases = {"balances", "book", "unlock"};
    std::vector<int> sizes;
    for (const QString& s :
         qEnvironmentVariable("VUK_BENCH_PAGES", "2048,8192,16384,32768").split(',', Qt::SkipEmptyParts))
        sizes.push_back(s.toInt());
    const bool dropCaches = qEnvironmentVariableIsSet("VUK_BENCH_DROP_CACHES");
    int rounds = qEnvironmentVariableIntValue("VUK_BENCH_RUNS");
    if (rounds <= 0) rounds = 3;
    QTemporaryDir dir(qEnvironmentVariable("VUK_BENCH_DIR", QDir::tempPath()) + "/vukcachebench-XXXXXX");
    const QString base = dir.filePath("YEAR.FDB"), work = dir.filePath("RUN.FDB");

    // The year, its vouchers locked and the old versions the lock left swept away.
    bool locked = false;
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");
    QFile::copy(kept.isEmpty() ? QStringLiteral(VUK_BIN_DIR "/CHUAN.FDB") : kept, base);
    QFile(base).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        fb::Connection c;
        c.setDatabase(base);
        c.setUser("SYSDBA");
        c.open();
        if (kept.isEmpty()) {
            long long lines = qEnvironmentVariableIntValue("VUK_BENCH_LINES");
            if (lines <= 0) lines = 1'000'000;
            c.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
            generateBookYear(c, kYear, lines);
        }
        if (c.inTransaction()) c.commit();
        std::printf("lines in the year: %lld\n",
                    c.selectOne("SELECT COUNT(*) FROM CTKT_D WHERE NAM = :NAM", {{"NAM", kYear}})
                        ->value(0)
                        .toInt64());
        // a year kept from an earlier run of this bench is locked already
        locked = c.selectOne("SELECT COUNT(*) FROM CTKT_H WHERE NAM = :NAM AND KHOACT IS DISTINCT FROM 1",
                             {{"NAM", kYear}})
                     ->value(0)
                     .toInt64() == 0;
        if (cases.contains("unlock") && !locked)
            c.execute("EXECUTE PROCEDURE PKHOACT(:NAM, '2024-01-01', '2024-12-31', 1)", {{"NAM", kYear}});
        if (c.inTransaction()) c.commit();
    }
    if (cases.contains("unlock") && !locked &&
        QProcess::execute("gfix", {"-sweep", "-user", "SYSDBA", base}) != 0) {
        std::fprintf(stderr, "the sweep failed\n");
        return 1;
    }
    std::printf("database %.0f MB; load %s\n", QFile(base).size() / 1048576.0, qPrintable(loadAverage()));

    std::map<std::pair<QString, int>, Figures> all;
    for (int round = 0; round < rounds; ++round)
        for (const QString& what : cases)
            for (size_t k = 0; k < sizes.size(); ++k) {
                // the order turns each round, so no size always runs right after the copy
                const int pages = sizes[(k + round) % sizes.size()];
                QFile::remove(work);
                QFile::copy(base, work);
                QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                fb::Services(QString(), QStringLiteral("SYSDBA"), QString()).setPageBuffers(work, pages);
                if (dropCaches) {
                    ::sync();
                    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
                    if (!drop.open(QIODevice::WriteOnly) || drop.write("3\n") != 2) {
                        std::fprintf(stderr, "the file cache cannot be emptied here\n");
                        return 1;
                    }
                }
                QProcess p;
                p.start(QCoreApplication::applicationFilePath(), {"--case", what, work});
                p.waitForFinished(-1);
                const QString line = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
                const QStringList f = line.split(' ');
                if (p.exitCode() != 0 || f.size() != 16) {
                    std::fprintf(stderr, "%s\n%s\n", qPrintable(line), p.readAllStandardError().constData());
                    return 1;
                }
                std::printf("%-8s %5d pages  %s  load %s\n", qPrintable(what), pages, qPrintable(line),
                            qPrintable(loadAverage()));
                Figures& g = all[{what, pages}];
                g.unlock.push_back(f[3].toDouble());
                g.first.push_back(f[5].toDouble());
                g.firstCpu.push_back(f[6].toDouble());
                g.firstReads.push_back(f[7].toDouble());
                g.second.push_back(f[10].toDouble());
                g.secondCpu.push_back(f[11].toDouble());
                g.hwm.push_back(f[15].toDouble());
            }
    QFile::remove(work);

    std::printf("\nmedians of %d rounds, the file cache %s (load now %s)\n", rounds,
                dropCaches ? "emptied before each run" : "warm", qPrintable(loadAverage()));
    std::printf("%-8s %6s %9s %9s %9s %9s %9s %9s %9s\n", "case", "pages", "unlock ms", "1st ms", "1st cpu",
                "1st reads", "2nd ms", "2nd cpu", "VmHWM MB");
    for (const QString& what : cases)
        for (const int pages : sizes) {
            const Figures& g = all[{what, pages}];
            std::printf("%-8s %6d %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f\n", qPrintable(what), pages,
                        median(g.unlock), median(g.first), median(g.firstCpu), median(g.firstReads),
                        median(g.second), median(g.secondCpu), median(g.hwm) / 1024);
        }
    // The size the program writes into its databases' headers must stay near the fastest one swept:
    // each case's runs (and the unlock itself) together within 1.5x of the best size's. The first
    // pass after an unlock collects every voucher's old version, the one thing a larger cache makes
    // slower (a trade the size was chosen with): it is shown beside the fastest size, not bound.
    if (std::find(sizes.begin(), sizes.end(), kPageBuffers) != sizes.end())
        for (const QString& what : cases) {
            const bool unlock = what == QLatin1String("unlock");
            auto total = [&](int pages) {
                const Figures& g = all[{what, pages}];
                return median(g.unlock) + (unlock ? 0 : median(g.first)) + median(g.second);
            };
            double best = 1e300, firstBest = 1e300;
            for (const int pages : sizes) {
                best = std::min(best, total(pages));
                firstBest = std::min(firstBest, median(all[{what, pages}].first));
            }
            const double ratio = total(kPageBuffers) / best;
            std::printf("%-8s the program's %d pages %.2fx the fastest size (at most 1.5x) %s\n",
                        qPrintable(what), kPageBuffers, ratio,
                        verdict::check(what.toStdString(), ratio <= 1.5));
            if (unlock)
                std::printf("%-8s the first pass after it %.0f ms, %.2fx the fastest size's (shown)\n",
                            qPrintable(what), median(all[{what, kPageBuffers}].first),
                            median(all[{what, kPageBuffers}].first) / firstBest);
        }
    return verdict::exitCode();
}
