// The import from the older dBASE program on a year of 200,000 voucher lines in seven files, next to
// its floor: the same records read and put into CTKT_D by one prepared INSERT in one transaction.
// The import should stay within 3x of the floor (the lines both wrote compared first).
//   bench_import <built program folder>   (build/bin: CHUAN.FDB is copied as the working database)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BenchClock.h"
#include "Verdict.h"
#include "admin/AdminLog.h"
#include "admin/OldDataImport.h"
#include "platform/dbase/Table.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "support/DbfWriter.h"

namespace {

constexpr int kYear = 2025;
constexpr int kLines = 200000;
// Names without extension: main writes these files and floorRun reads them back, so both sides
// share one list. The writing loop in main counts to 7 and must change with it.
const char* const kFiles[] = {"CTTM", "CTTG", "CTK", "CTPNV", "CTPXV", "CTCHC", "CTTS"};

fb::Connection* open(fb::Connection& c, const QString& path)
{
    c.setUser("SYSDBA");
    c.setDatabase(path);
    c.open();
    return &c;
}

// The floor: every line of the seven files read and inserted under one voucher.
void floorRun(const QString& db, const QString& folder)
{
    fb::Connection c;
    open(c, db);
    fb::Transaction tr(c);
    tr.start();
    // The header of voucher 1 goes in first, in the same transaction, because every line below is
    // stored under STT_REC 1.
    c.execute("INSERT INTO CTKT_H (STT_REC, NAM, NGAY_CT) VALUES (1, :Y, :D)",
              {{"Y", kYear}, {"D", QDate(kYear, 1, 1)}}, &tr);
    fb::Statement ins(c,
                      "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN, SL, NOI_DUNG) "
                      "VALUES (:Y, 1, :K, :NO, :CO, :TIEN, :SL, :ND)",
                      &tr);
    ins.setParam("Y", kYear);
    // The key runs on across the seven files, from 11 to 200010, so STT_REC0 never repeats under
    // the single voucher.
    long long key = 10;
    for (const char* f : kFiles) {
        dbase::Table t(folder + QString::fromLatin1(f) + ".dbf");
        const int no = t.fieldIndex("TK_NO"), co = t.fieldIndex("TK_CO"), tien = t.fieldIndex("TIEN"),
                  sl = t.fieldIndex("SL"), nd = t.fieldIndex("DIEN_GIAI");
        while (t.next()) {
            ins.setParam("K", ++key);
            // Latin-1 turns each byte into one character, so the floor spends no time converting
            // the old text encoding. The final comparison reads only the count and the sum of
            // TIEN.
            ins.setParam("NO", QString::fromLatin1(t.text(no)));
            ins.setParam("CO", QString::fromLatin1(t.text(co)));
            // Both dereferences need a number in the record; main fills TIEN and SL in each row it
            // writes.
            ins.setParam("TIEN", *t.number(tien));
            ins.setParam("SL", *t.number(sl));
            ins.setParam("ND", QString::fromLatin1(t.text(nd)));
            ins.execute();
        }
    }
    tr.commit();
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
    QFile::copy(bin + "/CHUAN.FDB", data + "VUK.FDB");
    {
        // The connection lives only in this block, so it is gone before the database file is
        // copied.
        fb::Connection c;
        open(c, data + "VUK.FDB");
        c.executeProcedure("PNAMMOI", {{"PNAM", kYear}});
    }
    // Copied after PNAMMOI and before either run, so both start from the same data and neither
    // sees the other's lines.
    QFile::copy(data + "VUK.FDB", dir.filePath("FLOOR.FDB"));

    const QString folder = dir.filePath("old/data/%1/").arg(kYear);
    QDir().mkpath(folder);
    std::printf("writing %d voucher lines in 7 files...\n", kLines);
    // Only the import can make use of this file; the floor reads just the names in kFiles.
    vuk::test::writeDbf(folder + "cdtk.dbf", {{"TK", 'C', 8}, {"DU_NO1", 'N', 17, 2}},
                        {{{"1111", "1000000"}}});
    const char* const pairs[][2] = {{"6612", "1111"}, {"1111", "4612"}, {"6612", "1121"}, {"1121", "4612"}};
    int line = 0;
    for (int f = 0; f < 7; ++f) {
        std::vector<vuk::test::DbfRow> rows;
        // The remainder is spread over the first files: 200000 / 7 is 28571 with 3 left, so three
        // files get 28572 lines and four get 28571.
        const int n = kLines / 7 + (f < kLines % 7 ? 1 : 0);
        for (int i = 0; i < n; ++i, ++line) {
            // Four lines make a voucher, one for each account pair, and numbering restarts in each
            // file. The modulo keeps dates inside the year: voucher 365 falls on 1 January again.
            const int voucher = i / 4;
            const QDate d = QDate(kYear, 1, 1).addDays(voucher % 365);
            // Cells follow the order of the field list passed to writeDbf below. The text literal
            // is split before the c, which is a hex digit and would otherwise be taken into the
            // escape. Amounts run from 1000.25 to 1996.25.
            rows.push_back(
                {{"PC", QByteArray::number(voucher + 1), d.toString("yyyyMMdd").toLatin1(),
                  "Chi ti\xD5n v\xAB n ph\xDFng ph\xCAm \xAE\xAD\xEE"
                  "c duy\xAAt",
                  pairs[i % 4][0], pairs[i % 4][1], QByteArray::number(1000 + line % 997) + ".25", "2.5"}});
        }
        vuk::test::writeDbf(folder + QString::fromLatin1(kFiles[f]) + ".dbf",
                            {{"MA_CT", 'C', 3},
                             {"SO_CT", 'C', 10},
                             {"NGAY_CT", 'D', 8},
                             {"DIEN_GIAI", 'C', 60},
                             {"TK_NO", 'C', 8},
                             {"TK_CO", 'C', 8},
                             {"TIEN", 'N', 18, 2},
                             {"SL", 'N', 12, 2}},
                            rows);
    }

    const Took floor = measure([&] { floorRun(dir.filePath("FLOOR.FDB"), folder); });
    FullBackupTarget t;
    t.folder = data;
    t.tempRoot = dir.filePath("tmp/");
    AdminLog log;
    OldDataImport job(t, log);
    bool ok = false;
    // measure hands back only the times, so the result comes out through ok; a failed import ends
    // the program before any ratio is printed.
    const Took ours = measure([&] { ok = job.run(dir.filePath("old"), kYear); });
    if (!ok) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(job.errorText()));
        return 1;
    }
    // The floor bounds the import only when it wrote the import's lines.
    auto lines = [&](const QString& file) {
        fb::Connection c;
        open(c, file);
        const auto r =
            c.selectOne("SELECT COUNT(*), SUM(TIEN) FROM CTKT_D WHERE NAM = :NAM", {{"NAM", kYear}});
        // The sum is returned as text, so the totals are compared without going through floating
        // point here.
        return std::make_pair(r->value(0).toInt64(), r->value(1).toString());
    };
    const auto [n, sum] = lines(data + "VUK.FDB");
    const auto [fn, fsum] = lines(dir.filePath("FLOOR.FDB"));
    std::printf("lines written: import %lld (%s), floor %lld (%s)\n", n, qPrintable(sum), fn,
                qPrintable(fsum));
    // The zero test matters because two empty tables would otherwise agree. A mismatch is recorded
    // and the ratio is still printed.
    if (n != fn || sum != fsum || n == 0)
        verdict::fail("import: the floor wrote other lines than the import");
    // The limit is on wall time: a floor of 10 s allows the import 30 s. CPU times are shown for
    // information only.
    std::printf(
        "import  ours %7.2f s (cpu %6.2f)   floor %7.2f s (cpu %6.2f)   ratio %5.2f   (at most 3.0)   load "
        "%.1f %s\n",
        ours.wall, ours.cpu, floor.wall, floor.cpu, ours.wall / floor.wall, loadAverage(),
        verdict::check("import", ours.wall <= floor.wall * 3));
    return verdict::exitCode();
}
