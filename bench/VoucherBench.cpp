// The voucher entry form on a large journal: saving a voucher of 20 lines (header then lines in one
// transaction) on a journal of 10,000 and of 1,000,000 lines, opening the form on a year whose "PC"
// type holds 50,000 vouchers, and printing a voucher of 20 lines (its payment form prepared, no
// viewer) on both journals. A save and a print on the large journal within 1.5x of theirs on the small
// one (and 20 ms: neither may grow with the journal), the form open within 1 s. Run: build with
// -DVUK_BUILD_BENCH=ON, then QT_QPA_PLATFORM=offscreen bin/voucher_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchBounds.h"
#include "BenchUnit.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"
#include "vouchers/CtktForm2.h"
#include "vouchers/print/VoucherPrint.h"

namespace {

// The working year is the current one, so the copied catalogs, the seeded journal, the session and
// the dates typed into the form all fall in the same year. It is read once at startup and stays
// fixed for the whole run.
const int kYear = QDate::currentDate().year();

// A program folder whose VUK.FDB holds the standard catalogs in the working year and a journal of
// `vouchers` vouchers of 20 lines each.
struct Program : BenchUnit {
    // Builds everything a case needs before its timed loop starts: templates, catalogs, the codes
    // a save refers to, the journal, then the session. `dir` and `dm` come from BenchUnit, so each
    // Program works on its own folder and connection.
    explicit Program(int vouchers)
    {
        // the print templates, from the program's folders
        for (const char* sub : {"REPORTS", "XLS"}) {
            const QDir src(QStringLiteral(VUK_SOURCE_DIR "/") + sub);
            QDir(dir.path()).mkdir(sub);
            for (const QString& f : src.entryList(QDir::Files))
                QFile::copy(src.filePath(f), dir.filePath(QString(sub) + "/" + f));
        }
        // Set on the class and not on an instance, so each new Program points it at its own folder
        // again.
        rpt::Report::setTemplateDir(dir.filePath("REPORTS"));
        fb::Connection& c = dm->Cnn;
        // The rows of year 0 serve as the pattern: each is inserted again with NAM replaced by the
        // working year. The column list is read from the system tables, so a column added to a
        // catalog is copied without a change here. With columns NAM, A, B the statement becomes
        // INSERT INTO t (NAM,A,B) SELECT :Y,A,B FROM t WHERE NAM = 0.
        for (const char* t : {"DMNH", "DM", "DMTK", "DMCT", "DMTTE", "SYSVAR"}) {
            ds::Query q(c);
            // TRIM is needed because system names can come back padded with blanks, which would
            // defeat the comparison with "NAM" below.
            q.setSql(
                "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                "ORDER BY RDB$FIELD_POSITION");
            q.setParam("T", fb::Value(QString(t)));
            q.open();
            QStringList cols, values;
            for (q.first(); !q.eof(); q.next()) cols << q.field(0).asString();
            for (const QString& col : cols) values << (col == "NAM" ? QString(":Y") : col);
            c.execute(QString("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE NAM = 0")
                          .arg(t, cols.join(','), values.join(',')),
                      {{"Y", fb::Value(kYear)}});
        }
        // This row and the next two are the codes saveVoucher types into its header and lines:
        // 422070071, NCC1 and GS01. Change them in both places.
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES "
            "(:Y, '01', '422070071', 'Chương 422', 'C422', 'C')",
            {{"Y", fb::Value(kYear)}});
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES "
            "(:Y, '13', 'NCC1', 'Nhà cung cấp', 'NCC1', 'C')",
            {{"Y", fb::Value(kYear)}});
        c.execute(
            "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) VALUES "
            "(:Y, 'GS01', 'Chi tiền mặt', :D, 'C', '1111')",
            {{"Y", fb::Value(kYear)}, {"D", fb::Value(QDate(kYear, 1, 31))}});
        // The whole journal is built inside the server by one statement, so a million lines need
        // no round trip each. K links a header to its 20 lines, so 500 vouchers give 10,000 lines
        // and 50,000 give 1,000,000. MOD(I, 360) keeps every date in the year: voucher 360 falls
        // on day offset 0 again, 1 January, with number 361.
        c.execute(
            QString("EXECUTE BLOCK (Y INTEGER = :Y, N INTEGER = :N) AS DECLARE I INTEGER = 0; "
                    "DECLARE J INTEGER; DECLARE K BIGINT; BEGIN WHILE (I < N) DO BEGIN "
                    "K = NEXT VALUE FOR G_ID; "
                    "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES "
                    "(:K, :Y, 'PC', :I + 1, DATEADD(MOD(:I, 360) DAY TO CAST(:Y || '-01-01' AS DATE)), "
                    "DATEADD(MOD(:I, 360) DAY TO CAST(:Y || '-01-01' AS DATE)), 'Chi tiền'); J = 0; "
                    "WHILE (J < 20) DO BEGIN INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, "
                    "TIEN, NOI_DUNG) VALUES (:Y, :K, NEXT VALUE FOR G_ID, '3311', '1111', 1000 + :J, "
                    "'Dòng ' || :J); J = J + 1; END I = I + 1; END END"),
            {{"Y", fb::Value(kYear)}, {"N", fb::Value(vouchers)}});
        dm->M_Nam = static_cast<qint16>(kYear);
        dm->M_UserName = "ADMIN";
        dm->M_UserAdmin = true;
        dm->SetPNAM();
    }
};

// Times only the post. Filling the form runs with the clock paused, and every iteration saves a
// new voucher, so 20 iterations add 400 lines to the journal being measured.
void saveVoucher(benchmark::State& state, int vouchers)
{
    Program p(vouchers);
    TCtktForm2 f;
    f.DBQZNavigator1->NoticeMs = 1;
    for (auto _ : state) {
        state.PauseTiming();
        f.DBQZNavigator1BtnInsert();
        f.qCtkt_h.field("MA_CT").setString("PC");
        f.ProposeNumber();
        f.qCtkt_h.field("SO_CTGS").setString("GS01");
        f.qCtkt_h.field("NGAY_CT").setDate(QDate(kYear, 6, 1));
        f.qCtkt_h.field("NGAY_HT").setDate(QDate(kYear, 6, 1));
        for (int i = 0; i < 20; ++i) {
            // The first pass fills the line the form stands on after the insert, so 20 lines take
            // 19 new items.
            if (i) f.DBQZNavigator1BtnNewItem();
            f.qCtkt_d.field("MA_CLK").setString("422070071");
            f.qCtkt_d.field("TK_NO").setString("3311");
            f.qCtkt_d.field("MA_NO1").setString("NCC1");
            f.qCtkt_d.field("TK_CO").setString("1111");
            f.qCtkt_d.field("TIEN").setString(QString::number(100 + i));
        }
        state.ResumeTiming();
        f.DBQZNavigator1BtnPost();
        if (!f.lastSaveOk()) {
            // SkipWithError does not leave the loop by itself, hence the break. A failed save must
            // not count as a fast one.
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_Save20Lines_10kLines(benchmark::State& state)
{
    saveVoucher(state, 500);
}
// A fixed count spares the library's trial runs, each of which would call the function again and
// build another Program.
BENCHMARK(BM_Save20Lines_10kLines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Save20Lines_1MLines(benchmark::State& state)
{
    saveVoucher(state, 50000);
}
BENCHMARK(BM_Save20Lines_1MLines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenForm_50kVouchers(benchmark::State& state)
{
    Program p(50000);
    for (auto _ : state) {
        // The form lives inside the loop, so its construction, first showing and destruction are
        // all in the time.
        TCtktForm2 f;
        f.show();
        // Runs the events that showing has queued, so the work they cause is measured too.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.qCtkt_h.recordCount());
    }
}
BENCHMARK(BM_OpenForm_50kVouchers)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints without showing: one copy, each merged file removed as the viewer would.
struct NoViewer : vuk::vouchers::PrintOutput {
    // Counts the documents handed over, which printVoucher compares with its iterations.
    int documents = 0;
    QString askCopies(const QString&, const QString&) override { return QStringLiteral("1"); }
    bool chooseBudgetForm(TChonInGRFORM&) override { return true; }
    void show(const vuk::vouchers::PrintedDocument& d) override
    {
        ++documents;
        if (!d.file.isEmpty()) QFile::remove(d.file);
    }
};

void printVoucher(benchmark::State& state, int vouchers)
{
    Program p(vouchers);
    TCtktForm2 f;
    f.DBQZNavigator1->NoticeMs = 1;
    // Header keys are drawn from a rising generator, so the highest one is the last voucher
    // seeded.
    const auto last =
        p.dm->Cnn.selectOne("SELECT MAX(STT_REC) FROM CTKT_H WHERE NAM = :Y", {{"Y", fb::Value(kYear)}});
    if (!f.LoadVouchers("STT_REC = :K", {{"K", last->value(0)}})) {
        state.SkipWithError("no voucher");
        return;
    }
    NoViewer out;
    for (auto _ : state) {
        // A new print object for each iteration, so preparing it is timed along with the print.
        vuk::vouchers::TCtktPrint print(f, out);
        print.DBQZNavigator1BtnPrint();
    }
    // A print that produced nothing would look fast, so 20 iterations must have handed over
    // exactly 20 documents.
    if (out.documents != static_cast<int>(state.iterations()))
        state.SkipWithError("not one document per print");
}

void BM_Print20Lines_10kLines(benchmark::State& state)
{
    printVoucher(state, 500);
}
BENCHMARK(BM_Print20Lines_10kLines)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Print20Lines_1MLines(benchmark::State& state)
{
    printVoucher(state, 50000);
}
BENCHMARK(BM_Print20Lines_1MLines)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qputenv("VUK_MSGBOX_AUTO", "1");
    // The names must match what the library reports, including the "/iterations:N" suffix that
    // Iterations(N) adds. Changing a count above means changing it here as well.
    return bounds::run(&argc, argv,
                       {bounds::toFloor("BM_Save20Lines_1MLines/iterations:20",
                                        "BM_Save20Lines_10kLines/iterations:20", 1.5, 20),
                        bounds::most("BM_OpenForm_50kVouchers/iterations:5", 1000),
                        bounds::toFloor("BM_Print20Lines_1MLines/iterations:20",
                                        "BM_Print20Lines_10kLines/iterations:20", 1.5, 20)});
}
