// The one-year backup and restore on a database of two years of 1,000,000 journal lines each, next to
// their floor: the same tables' rows of the year moved through one bare SELECT per table and a
// prepared INSERT per row, in one transaction. Each within 1.5x of its floor.
//   bench_year_backup <built program folder> [books.fdb]
// (build/bin: CHUAN.FDB is copied as the working database and filled; with books.fdb, an earlier
// fill is reused when the file exists, else the fill is kept there.)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchClock.h"
#include "BookYear.h"
#include "Verdict.h"
#include "admin/AdminLog.h"
#include "admin/OneYearBackup.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "platform/fb/TableCopier.h"
#include "platform/fb/Transaction.h"

namespace {

const int kYear = 2025;
const long long kLines = 1000000;

void report(const char* what, Took ours, Took floor, double factor)
{
    std::printf(
        "%-8s ours %7.2f s (cpu %6.2f)   floor %7.2f s (cpu %6.2f)   ratio %5.2f   (at most %.1f)   load "
        "%.1f %s\n",
        what, ours.wall, ours.cpu, floor.wall, floor.cpu, ours.wall / floor.wall, factor, loadAverage(),
        verdict::check(what, ours.wall <= floor.wall * factor));
    std::fflush(stdout);
}

fb::TransactionOptions readSnapshot()
{
    fb::TransactionOptions o;
    o.isolation = fb::TransactionOptions::Isolation::Snapshot;
    o.readOnly = true;
    return o;
}

// The floor: every table's rows of the year from src to dst (tables already there), one SELECT per
// table and one prepared INSERT per row, one transaction.
long long floorCopy(fb::Connection& src, fb::Connection& dst, const QStringList& tables)
{
    fb::Transaction srcTr(src, readSnapshot()), dstTr(dst);
    srcTr.start();
    dstTr.start();
    fb::TableCopier columnsOf(src, srcTr, dst, dstTr);
    long long rows = 0;
    for (const QString& t : tables) {
        const QStringList cols = columnsOf.copyColumns(t, t);
        QStringList names, params;
        for (int i = 0; i < cols.size(); ++i) {
            names << fb::quotedName(cols[i]);
            params << QStringLiteral(":P%1").arg(i + 1);
        }
        fb::Statement read(
            src, "SELECT " + names.join(',') + " FROM " + fb::quotedName(t) + " WHERE NAM = :Y", &srcTr);
        read.setParam(QStringLiteral("Y"), kYear);
        fb::Statement write(dst,
                            "INSERT INTO " + fb::quotedName(t) + " (" + names.join(',') + ") VALUES (" +
                                params.join(',') + ')',
                            &dstTr);
        read.execute();
        const int n = static_cast<int>(cols.size());
        while (read.fetch()) {
            for (int i = 0; i < n; ++i) write.setParam(i, read.value(i));
            write.execute();
            ++rows;
        }
    }
    dstTr.commit();
    srcTr.commit();
    return rows;
}

void open(fb::Connection& c, const QString& path)
{
    c.setUser(QStringLiteral("SYSDBA"));
    c.setDatabase(path);
    c.open();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/bin");
    QTemporaryDir dir;
    const QString data = dir.filePath("DATA/");
    QDir().mkpath(data);
    QDir().mkpath(dir.filePath("tmp"));
    QDir().mkpath(dir.filePath("arc"));
    const QString kept = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool reuse = !kept.isEmpty() && QFile::exists(kept);
    QFile::copy(reuse ? kept : bin + "/CHUAN.FDB", data + "VUK.FDB");
    QFile::setPermissions(data + "VUK.FDB", QFile::ReadOwner | QFile::WriteOwner);
    if (!reuse) {
        fb::Connection c;
        open(c, data + "VUK.FDB");
        std::printf("filling two years of 1,000,000 journal lines...\n");
        std::fflush(stdout);
        for (int y : {kYear - 1, kYear}) c.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", y}});
        generateBookYear(c, kYear - 1, kLines);
        generateBookYear(c, kYear, kLines, 100000000);
        c.execute(
            "EXECUTE BLOCK AS DECLARE X BIGINT; BEGIN X = GEN_ID(G_ID, 200000000 - GEN_ID(G_ID, 0)); END");
    }
    if (!kept.isEmpty() && !reuse) QFile::copy(data + "VUK.FDB", kept);
    // The floor's database: the same books without the year (its garbage gone).
    const QString floorDb = dir.filePath("floor.fdb");
    QFile::copy(data + "VUK.FDB", floorDb);

    FullBackupTarget t;
    t.folder = data;
    t.tempRoot = dir.filePath("tmp/");
    AdminLog log;

    QStringList tables;
    bool ok = false;
    QString error;
    const Took oursB = measure([&] {
        OneYearBackup job(t, log);
        ok = job.backup(dir.filePath("arc"), kYear);
        error = job.errorText();
        tables = job.tables();
    });
    if (!ok) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
        return 1;
    }

    // Backup floor: an empty extract with the same tables, filled through the bare statements.
    const QString floorExtract = dir.filePath("floor-extract.fdb");
    {
        fb::Connection src, dst;
        open(src, data + "VUK.FDB");
        dst.setUser(QStringLiteral("SYSDBA"));
        dst.createDatabase(floorExtract, 16384);
        // written the way the backup writes its extract
        dst.close();
        fb::Services(QString(), QStringLiteral("SYSDBA"), QString()).setForcedWrites(floorExtract, false);
        dst.setDatabase(floorExtract);
        dst.open();
        {
            fb::Transaction srcTr(src, readSnapshot()), dstTr(dst);
            fb::TableCopier shapes(src, srcTr, dst, dstTr);
            for (const QString& table : tables) shapes.copy(table, table, 1);  // a year without rows
            dstTr.commit();
            srcTr.commit();
        }
        const Took floorB = measure([&] { floorCopy(src, dst, tables); });
        report("backup", oursB, floorB, 1.5);
    }

    // Restore floor: the extract's rows into the books whose year was deleted beforehand.
    const QStringList extracted =
        archive::Zip::extract(dir.filePath("arc/") + OneYearBackup::archiveName(kYear),
                              QStringLiteral("*.FDB"), dir.filePath("tmp"));
    if (extracted.isEmpty()) {
        std::fprintf(stderr, "no extract in the archive\n");
        return 1;
    }
    QStringList order;
    const Took oursR = measure([&] {
        OneYearBackup job(t, log);
        ok = job.restore(dir.filePath("arc"), kYear);
        error = job.errorText();
        order = job.tables();
    });
    if (!ok) {
        std::fprintf(stderr, "restore failed: %s\n", qPrintable(error));
        return 1;
    }
    {
        fb::Connection src, dst;
        open(src, extracted.front());
        open(dst, floorDb);
        {
            fb::Transaction tr(dst);
            tr.start();
            for (auto it = order.crbegin(); it != order.crend(); ++it)
                dst.execute("DELETE FROM " + fb::quotedName(*it) + " WHERE NAM = :Y", {{"Y", kYear}}, &tr);
            tr.commit();
            for (const QString& table : order) dst.selectOne("SELECT COUNT(*) FROM " + fb::quotedName(table));
        }
        const Took floorR = measure([&] { floorCopy(src, dst, order); });
        report("restore", oursR, floorR, 1.5);
    }
    return verdict::exitCode();
}
