// The full backup and restore next to stock gbak on one database of 1,000,000 journal lines:
// backup within 2x of "gbak -b", restore with its check within 1.5x of "gbak -c".
//   bench_backup <built program folder>   (build/bin: CHUAN.FDB is copied as the working database)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchClock.h"
#include "Verdict.h"
#include "admin/AdminLog.h"
#include "admin/FullBackup.h"
#include "platform/fb/Connection.h"

namespace {

// Fills a temporary copy of the database, then times four jobs in turn: gbak's backup, the
// program's backup, gbak's restore and the program's restore. The order matters, because each
// restore reads what its own side's backup wrote: stock.fbk for gbak, the arc folder for
// FullBackup. Each pair goes to report(), which compares wall times and records the verdict behind
// the exit code. A failed job of the program's own ends the run at once with 1.
void gbak(const QStringList& args)
{
    QProcess p;
    // Error output is merged in, so readAll() below gives gbak's messages whichever stream they
    // went to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("gbak", args);
    // -1 waits without a limit, as the default of 30 seconds could cut off a long backup. Waiting
    // for the child also brings its CPU time into RUSAGE_CHILDREN, which measure() reads.
    p.waitForFinished(-1);
    if (p.exitCode() != 0) verdict::fail("gbak failed: " + p.readAll().toStdString());
}

// Only wall time decides; CPU time and load are printed to help read a doubtful result. With
// factor 2.0 and gbak at 10 s, a time of up to and including 20 s passes.
void report(const char* what, Took ours, Took floor, double factor)
{
    std::printf(
        "%-8s ours %7.2f s (cpu %6.2f)   gbak %7.2f s (cpu %6.2f)   ratio %5.2f   (at most %.1f)   load "
        "%.1f %s\n",
        what, ours.wall, ours.cpu, floor.wall, floor.cpu, ours.wall / floor.wall, factor, loadAverage(),
        verdict::check(what, ours.wall <= floor.wall * factor));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/bin");
    QTemporaryDir dir;
    const QString data = dir.filePath("DATA/");
    QDir().mkpath(data);
    QFile::copy(bin + "/CHUAN.FDB", data + "VUK.FDB");
    {
        // The connection lives in this block alone, so it is destroyed before the timed jobs open
        // the file.
        fb::Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(data + "VUK.FDB");
        c.open();
        std::printf("filling 1,000,000 journal lines...\n");
        c.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE H BIGINT; BEGIN "
            "WHILE (I < 100000) DO BEGIN H = 10000000 + I; "
            "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, DIEN_GIAI) VALUES (:H, 2025, 'PC' || :I, "
            "DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 'Chi tiền mặt theo chứng từ số ' || :I); "
            "I = I + 1; END END");
        // MOD(I, 100000) spreads the lines evenly, ten to a header: line I = 100003 goes to header
        // 10000003 with its own key 20100003. The bounds must match the header loop above, or
        // lines would point at headers that do not exist.
        c.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "WHILE (I < 1000000) DO BEGIN "
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TIEN, SL, NOI_DUNG) VALUES (2025, 10000000 + "
            "MOD(:I, 100000), "
            "20000000 + :I, :I * 1000.25, 1, 'Dòng ' || :I); I = I + 1; END END");
    }
    FullBackupTarget t;
    t.folder = data;
    t.tempRoot = dir.filePath("tmp/");
    t.standard = QFileInfo(bin + "/CHUAN.FDB").absoluteFilePath();  // the code a restored database keeps
    QDir().mkpath(t.tempRoot);
    AdminLog log;

    const QString fbk = dir.filePath("stock.fbk");
    // -g skips garbage collection and -l ignores limbo transactions during the backup.
    const Took gbakB = measure([&] { gbak({"-b", "-g", "-l", "-user", "SYSDBA", data + "VUK.FDB", fbk}); });
    QDir().mkpath(dir.filePath("arc"));
    bool ok = false;
    QString error;
    // The job is local to the lambda, so its setup and destruction are timed too, and its error
    // text must be copied out before it goes.
    const Took oursB = measure([&] {
        FullBackup job(t, log);
        ok = job.backup(dir.filePath("arc"));
        error = job.errorText();
    });
    if (!ok) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
        return 1;
    }
    report("backup", oursB, gbakB, 2.0);

    // -c creates a new database and refuses to overwrite one, so stock.fdb must not exist yet.
    const Took gbakC = measure([&] { gbak({"-c", "-user", "SYSDBA", fbk, dir.filePath("stock.fdb")}); });
    const Took oursC = measure([&] {
        FullBackup job(t, log);
        ok = job.restore(dir.filePath("arc"));
        error = job.errorText();
    });
    if (!ok) {
        std::fprintf(stderr, "restore failed: %s\n", qPrintable(error));
        return 1;
    }
    report("restore", oursC, gbakC, 1.5);
    return verdict::exitCode();
}
