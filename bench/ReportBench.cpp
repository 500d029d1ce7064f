// Preparing a large master-detail book: 10,000 accounts with 10 postings each (100,000 detail
// rows, about 2,000 A4 pages) with page totals, detail totals and "page n of m" (two passes).
// Reports the pages and the peak resident memory; run also at a quarter of the size to see
// that time and memory grow with the pages, not faster. Then the big book exported to PDF and
// to .xlsx, with the time, the file size and the peak memory.
//
// Then the whole path of the longest book an accountant prints: a generated year
// (VUK_BENCH_LINES lines, default 1,000,000; 0 skips it), the cash book 10220 and the book of one
// account 10160 for account 1111 and the whole year, each chosen in the report catalogue and run by
// its form up to the preview handler (as the tests collect it): the first page painted as the
// preview shows it, as soon as it is laid out while the rest are, then the prepared pages, the PDF and
// the .xlsx. Each step prints its wall and CPU time and its own peak
// memory, beside the plain SQL floor of the rows (BookFloors.h) and the load. Each book runs cold (the
// floor and the click each on a reopened connection after the database file's pages were dropped from
// the system's cache, so every page comes from the disk) and then warm, and is bounded by ratios to its
// floor in the same process: the first page no later than the floor's first row, the PDF within 2.5x
// the floor's whole read, the peak memory within 250 MB; the bench exits 1 when one is over. Then the
// click's phases beside the floor: the form's reads alone, the layout and the PDF.
// VUK_BENCH_OUT=<folder> keeps the files written; VUK_BENCH_PAGES_IN_MEMORY=<n> sets how many pages a
// report holds before it moves them to its temporary file, VUK_BENCH_ROWS_IN_MEMORY=<n> how many rows
// a book form's source holds before the rest go to its own (a large number holds them all).
// VUK_BENCH_KEEP=1 keeps the generated year; VUK_BENCH_DB=<its DATA/VUK.FDB> runs on a copy of it.
// VUK_BENCH_RUNS=<n> (default 2): the floor and the click in turn n times, each judged on its best.
// VUK_BENCH_ENGINE_MEMORY=1 samples the engine's memory during each click (EngineMemory.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BenchUnit.h"
#include "BookFloors.h"
#include "BookYear.h"
#include "EngineMemory.h"
#include "Verdict.h"
#include "platform/data/Query.h"
#include "platform/fb/ScriptRunner.h"
#include "platform/fb/Statement.h"
#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/StatementSource.h"
#include "reports/books/Registry.h"
#include "reports/books/SOCAIFORM.h"
#include "reports/framework/BAOCAO.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

namespace {

const char* kBook = R"X(<report>
  <style name="stlHEADER" font="Times New Roman" size="9" bold="true" align="center" frame="all"/>
  <style name="stlDETAILS" font="Times New Roman" size="9" frame="left right" frameBottomStyle="dot"/>
  <page size="A4" left="15" top="10" right="10" bottom="10">
    <reportTitle height="12"><memo width="185" height="12" size="14" bold="true" align="center">SỔ CHI TIẾT TÀI KHOẢN</memo></reportTitle>
    <pageHeader height="5" printOnFirstPage="false"><memo left="135" width="50" height="5" align="right">Trang [Page#]</memo></pageHeader>
    <columnHeader height="8">
      <memo width="22" height="8" style="stlHEADER">Ngày</memo>
      <memo left="22" width="25" height="8" style="stlHEADER">Số CT</memo>
      <memo left="47" width="78" height="8" style="stlHEADER">Diễn giải</memo>
      <memo left="125" width="35" height="8" style="stlHEADER">Số tiền</memo>
      <memo left="160" width="25" height="8" style="stlHEADER">Số lượng</memo>
    </columnHeader>
    <data name="MasterData1" dataset="rDS" height="5">
      <memo width="47" height="5" style="stlDETAILS" bold="true">[rDS."TK"]</memo>
      <memo left="47" width="78" height="5" style="stlDETAILS" bold="true">[rDS."TEN"]</memo>
      <memo left="125" width="35" height="5" style="stlDETAILS" align="right" format=",0;(,0)" hideZero="true">[rDS."DU_DAU"]</memo>
      <data name="DetailData1" dataset="rDT" height="5" masterFields="TK" detailFields="TK">
        <memo width="22" height="5" style="stlDETAILS" format="dd/mm/yyyy">[rDT."NGAY_CT"]</memo>
        <memo left="22" width="25" height="5" style="stlDETAILS">[rDT."SO_CT"]</memo>
        <memo left="47" width="78" height="5" style="stlDETAILS">[rDT."DIEN_GIAI"]</memo>
        <memo left="125" width="35" height="5" style="stlDETAILS" align="right" format=",0;(,0)">[rDT."TIEN"]</memo>
        <memo left="160" width="25" height="5" style="stlDETAILS" align="right" format=",0.00;(,0.00)">[rDT."SL"]</memo>
        <footer height="5">
          <memo left="47" width="78" height="5" style="stlDETAILS" italic="true">Cộng tài khoản [rDS."TK"]</memo>
          <memo left="125" width="35" height="5" style="stlDETAILS" align="right" format=",0;(,0)">[SUM(&lt;rDT."TIEN"&gt;, DetailData1)]</memo>
        </footer>
      </data>
    </data>
    <summary height="6"><memo left="125" width="35" height="6" bold="true" align="right" format=",0;(,0)">[SUM(&lt;rDT."TIEN"&gt;, DetailData1)]</memo></summary>
    <pageFooter height="6">
      <memo width="125" height="6" align="right" format=",0;(,0)">Cộng trang: [SUM(&lt;rDT."TIEN"&gt;, DetailData1)]</memo>
      <memo left="135" width="50" height="6" align="right">Trang [Page#]/[TotalPages#]</memo>
    </pageFooter>
  </page>
</report>)X";

struct Book {
    std::shared_ptr<rpt::TableSource> accounts, postings;
};

Book makeBook(int accounts, int perAccount)
{
    using rpt::FieldKind;
    Book b;
    b.accounts = std::make_shared<rpt::TableSource>(QVector<rpt::TableSource::Column>{
        {"TK", FieldKind::Text, {}}, {"TEN", FieldKind::Text, {}}, {"DU_DAU", FieldKind::Number, {}}});
    b.postings = std::make_shared<rpt::TableSource>(
        QVector<rpt::TableSource::Column>{{"TK", FieldKind::Text, {}},
                                          {"NGAY_CT", FieldKind::Date, {}},
                                          {"SO_CT", FieldKind::Text, {}},
                                          {"DIEN_GIAI", FieldKind::Text, {}},
                                          {"TIEN", FieldKind::Number, {}},
                                          {"SL", FieldKind::Auto, {}}});
    b.accounts->reserve(accounts);
    b.postings->reserve(accounts * perAccount);
    for (int a = 0; a < accounts; ++a) {
        const QString tk = QStringLiteral("%1").arg(100000 + a);
        b.accounts->addRow(
            {tk, QStringLiteral("Tài khoản chi tiết số %1").arg(a), QStringLiteral("%1.00").arg(a * 1000)});
        for (int p = 0; p < perAccount; ++p) {
            const int n = a * perAccount + p;
            b.postings->addRow(
                {tk, QDate(2024, 1, 1).addDays(n % 365),
                 QStringLiteral("PC%1").arg(n, 6, 10, QLatin1Char('0')),
                 QStringLiteral("Chi thanh toán tiền điện nước tháng %1").arg(n % 12 + 1),
                 QStringLiteral("%1.%2").arg(1000 + n * 7).arg(n % 100, 2, 10, QLatin1Char('0')), n * 0.25});
        }
    }
    return b;
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void BM_PrepareBook(benchmark::State& state)
{
    const int accounts = static_cast<int>(state.range(0));
    const Book book = makeBook(accounts, 10);
    int pages = 0;
    for (auto _ : state) {
        rpt::Report r;
        r.loadFromData(QByteArray(kBook));
        r.setDataSource("rDS", book.accounts);
        r.setDataSource("rDT", book.postings);
        r.prepare();
        pages = r.prepared().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = accounts * 11;
    state.counters["peak_rss_MB"] = static_cast<double>(peakRssMb());
}
BENCHMARK(BM_PrepareBook)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 2,000-page book prepared once, then written as PDF and as .xlsx.
const rpt::PreparedReport& bigBook()
{
    static rpt::PreparedReport prepared = [] {
        const Book book = makeBook(10000, 10);
        rpt::Report r;
        r.loadFromData(QByteArray(kBook));
        r.setDataSource("rDS", book.accounts);
        r.setDataSource("rDT", book.postings);
        r.prepare();
        return r.takePrepared();
    }();
    return prepared;
}

template <class Export>
void exportBook(benchmark::State& state, const char* suffix, Export fn)
{
    const rpt::PreparedReport& p = bigBook();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.") + suffix);
    for (auto _ : state) {
        QString err;
        if (!fn(p, path, &err)) state.SkipWithError(err.toStdString().c_str());
    }
    state.counters["pages"] = p.pageCount();
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024 * 1024);
    state.counters["peak_rss_MB"] = static_cast<double>(peakRssMb());
}

void BM_ExportPdf(benchmark::State& state)
{
    exportBook(state, "pdf", [](const rpt::PreparedReport& p, const QString& path, QString* err) {
        return rpt::exportPdf(p, path, err);
    });
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportXlsx(benchmark::State& state)
{
    exportBook(state, "xlsx", [](const rpt::PreparedReport& p, const QString& path, QString* err) {
        return rpt::exportXlsx(p, path, err);
    });
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the whole path ------------------------------------------------------------------------

constexpr int kYear = 2024;

// Resident memory from /proc/self/status (VmHWM: the peak since the last reset; VmRSS: now), MB.
double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
double peakMb()
{
    return statusMb("VmHWM:");
}
// The heap in use, in MB.
double heapMb()
{
    return mallinfo2().uordblks / 1048576.0;
}

// The peak reached before each reset, so that a step keeps its own peak across the resets of the
// steps inside it.
std::vector<double> gPeaksAtReset;

// The reset starts a step's own peak; the heap first gives back what earlier steps freed, so that
// the peak is what this step holds, not what the allocator kept.
void resetPeak()
{
    gPeaksAtReset.push_back(peakMb());
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A step's wall, CPU and peak memory; "+n MB" is how far the peak rose above the memory held when
// the step began (the heap keeps what earlier steps freed, so the peak alone starts high).
struct Step {
    QElapsedTimer wall;
    double cpu0 = cpuSeconds();
    size_t resets = 0;
    double rss0 = 0;
    Step()
    {
        resetPeak();
        resets = gPeaksAtReset.size();
        rss0 = statusMb("VmRSS:");
        wall.start();
    }
    double seconds() const { return wall.nsecsElapsed() / 1e9; }
    double peak() const
    {
        double p = peakMb();
        for (size_t i = resets; i < gPeaksAtReset.size(); ++i) p = std::max(p, gPeaksAtReset[i]);
        return p;
    }
    void print(const char* what, const QString& more = {})
    {
        const double peak = this->peak();
        std::printf("  %-44s %8.2f s wall %8.2f s cpu %7.0f MB peak (+%.0f)%s\n", what,
                    wall.nsecsElapsed() / 1e9, cpuSeconds() - cpu0, peak, peak - rss0,
                    more.isEmpty() ? "" : qPrintable("  " + more));
    }
};

// The rows of a floor's statements, every column read; `first` gets the seconds to the first row of
// the last one, the book's rows: no page of the book can show sooner.
long long fetchFloor(fb::Connection& c, const std::vector<const char*>& sqls, double* first)
{
    long long rows = 0;
    c.startTransaction();
    for (const char* sql : sqls) {
        QElapsedTimer t;
        t.start();
        fb::Statement st(c, QString::fromUtf8(sql));
        if (st.hasParam(QStringLiteral("NAM"))) st.setParam(QStringLiteral("NAM"), kYear);
        st.execute();
        const int cols = static_cast<int>(st.columns().size());
        bool any = false;
        while (st.fetch()) {
            if (!any) *first = t.nsecsElapsed() / 1e9;
            any = true;
            for (int i = 0; i < cols; ++i) (void)st.value(i);
            ++rows;
        }
    }
    c.rollback();
    return rows;
}

// A floor's read: the seconds to its first row of the book and to its last.
struct FloorRead {
    double first = 0, whole = 0;
};

FloorRead readFloor(fb::Connection& c, const char* what, const std::vector<const char*>& sqls)
{
    Step s;
    FloorRead f;
    const long long rows = fetchFloor(c, sqls, &f.first);
    f.whole = s.seconds();
    s.print(what, QStringLiteral("%1 rows, the first after %2 s %3")
                      .arg(rows)
                      .arg(f.first, 0, 'f', 2)
                      .arg(QLatin1String(verdict::check(what, true, rows))));
    return f;
}

// The bounds of a book's click, as ratios to its floor in the same process: its first page no later
// than the floor's first row, its PDF within 2.5 times the floor's whole read, its peak memory
// within 250 MB.
void judgeClick(const QString& what, const FloorRead& floor, double firstPage, double pdf, double peak)
{
    const auto line = [&](const char* bound, double v, double limit, const char* unit) {
        const QString name = what + QLatin1String(", ") + QLatin1String(bound);
        std::printf("  %-44s %8.2f %s, bound %8.2f %s  %s\n", qPrintable(name), v, unit, limit, unit,
                    verdict::check(name.toStdString(), v >= 0 && v <= limit));
    };
    line("first page beside the floor's first row", firstPage, floor.first, "s");
    line("click to PDF beside 2.5x the floor's read", pdf, 2.5 * floor.whole, "s");
    line("peak memory", peak, 250, "MB");
}

// The share of a file's pages the system holds in its cache, in per cent (-1 when it cannot say).
double residentPercent(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return -1;
    struct stat st {};
    double pct = -1;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (m != MAP_FAILED) {
            const long pg = sysconf(_SC_PAGESIZE);
            std::vector<unsigned char> in(size_t((st.st_size + pg - 1) / pg));
            if (mincore(m, size_t(st.st_size), in.data()) == 0)
                pct = 100.0 *
                      double(std::count_if(in.begin(), in.end(), [](unsigned char b) { return b & 1; })) /
                      double(in.size());
            munmap(m, size_t(st.st_size));
        }
    }
    ::close(fd);
    return pct;
}

// Cold as after a restart: the engine's page cache goes with the last attachment, and the database
// file's pages are dropped from the system's cache (written first, then let go), so the reopened
// connection reads every page from the disk.
void reopenCold(fb::Connection& c)
{
    c.close();
    const QString path = c.database();
    const double before = residentPercent(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    std::printf("  cold: the database file %.0f%% in the system's cache, %.0f%% after it was dropped\n",
                before, residentPercent(path));
    c.open();
}

void wholePath(long long lines)
{
    const QString kept = qEnvironmentVariable("VUK_BENCH_DB");  // a year kept earlier (VUK_BENCH_KEEP=1)
    BenchUnit unit(kept);
    fb::Connection& c = unit.dm->Cnn;
    const Took gen = measure([&] {
        if (!kept.isEmpty()) {
            // a kept year has the books' procedures of the tree that made it: time this tree's
            for (const char* file : {"PSODUTK", "PDU1TK", "SOCAI2"})
                fb::ScriptRunner(c).runFile(
                    QStringLiteral(VUK_SOURCE_DIR "/database/procedures/%1.sql").arg(QLatin1String(file)));
            return;
        }
        c.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kYear}});
        generateBookYear(c, kYear, lines);
    });
    unit.dm->M_Nam = kYear;
    unit.dm->SetPNAM();
    std::printf("\nwhole path: %lld lines generated in %.0f s (load %s)\n", lines, gen.wall,
                qPrintable(QString::number(loadAverage())));
    books::registerForms();
    QTemporaryDir tmp;
    const QString out =
        qEnvironmentVariableIsSet("VUK_BENCH_OUT") ? qEnvironmentVariable("VUK_BENCH_OUT") : tmp.path();
    QDir().mkpath(out);
    // The floor and the click in turn, VUK_BENCH_RUNS times (default 2), each bound judged on the best
    // of each side: the machine's speed swings with the load of the others, by a third at times.
    const int runs = std::max(
        1, qEnvironmentVariableIsSet("VUK_BENCH_RUNS") ? qEnvironmentVariableIntValue("VUK_BENCH_RUNS") : 2);
    // Each book cold (the floor and the click each on a reopened connection), then warm.
    for (const bool cold : {true, false})
        for (const int rid : {10220, 10160}) {
            const QString what = QStringLiteral("%1 %2").arg(rid).arg(cold ? "cold" : "warm");
            std::printf("report %s (load %.2f)\n", qPrintable(what), loadAverage());
            constexpr double kNone = 1e9;
            FloorRead floor{kNone, kNone};
            double bestFirst = kNone, bestPrepared = kNone, bestPdfAlone = kNone, bestPdf = kNone,
                   maxPeak = 0;
            for (int run = 0; run < runs; ++run) {
                // The .xlsx and the form's reads alone come once, at the end.
                const bool last = run == runs - 1;
                if (cold) reopenCold(c);
                const FloorRead f1 =
                    readFloor(c,
                              rid == 10160 ? "floor: the ledger's entries (10160)"
                                           : "floor: plain SQL of the book's rows",
                              rid == 10160 ? floors::kLedgerPage : floors::kBookOfOneAccount);
                floor.first = std::min(floor.first, f1.first);
                floor.whole = std::min(floor.whole, f1.whole);
                if (cold) reopenCold(c);
                TBAOCAOFORM cat;
                if (!cat.openGroup(10, QStringLiteral("Sổ"))) return;
                for (int i = 0; i < cat.TreeBaocao->count(); ++i)
                    if (cat.TreeBaocao->item(i)->data(Qt::UserRole).toLongLong() == rid)
                        cat.TreeBaocao->setCurrentRow(i);
                double firstPage = -1, prepared = -1, pdfAlone = -1, pdf = -1, peak = -1;
                TBAOCAOFORM::setFormRunner([&](TBASERPForm& form) {
                    auto& f = static_cast<TSOCAIFORM&>(form);
                    f.TFMS1->txtTk->setText(QStringLiteral("1111"));
                    f.TFMS1->refreshObject();
                    f.TFTG21->cxRadioGroup1->setItemIndex(3);  // the year
                    f.TFTG21->cxRadioGroup1Click();
                    std::optional<EngineMemory>
                        mem;  // VUK_BENCH_ENGINE_MEMORY=1: the engine's share of the peak
                    if (qEnvironmentVariableIsSet("VUK_BENCH_ENGINE_MEMORY")) mem.emplace(c.database());
                    Step click;
                    // The preview shows the first page as soon as it is laid out, while the rest are.
                    TBASERPForm::setFirstPageHandler([&](TBASERPForm&, const rpt::PreparedReport& r) {
                        const QImage first = rpt::renderPage(r, 0, 96);
                        firstPage = click.seconds();
                        click.print("click to first page (painted, 96 dpi)");
                    });
                    TBASERPForm::setPreviewHandler([&](TBASERPForm&, const rpt::PreparedReport& r) {
                        prepared = click.seconds();
                        click.print("click to prepared pages", QStringLiteral("%1 pages").arg(r.pageCount()));
                        {
                            Step s;
                            const QImage first = rpt::renderPage(r, 0, 96);
                            s.print("first page painted (96 dpi)");
                        }
                        const QString base = QStringLiteral("%1/book%2").arg(out).arg(rid);
                        {
                            Step s;
                            QString err;
                            if (!rpt::exportPdf(r, base + ".pdf", &err))
                                std::printf("PDF failed: %s\n", qPrintable(err));
                            pdfAlone = s.seconds();
                            s.print("PDF", QStringLiteral("%1 ms a page, %2 MB")
                                               .arg(s.wall.nsecsElapsed() / 1e6 / std::max(1, r.pageCount()),
                                                    0, 'f', 2)
                                               .arg(QFileInfo(base + ".pdf").size() / 1048576.0, 0, 'f', 1));
                        }
                        pdf = click.seconds();
                        peak = click.peak();
                        click.print("click to PDF");
                        if (mem) std::printf("  %s\n", qPrintable(mem->peaks()));
                        if (last) {
                            Step s;
                            QString err;
                            if (!rpt::exportXlsx(r, base + ".xlsx", &err))
                                std::printf(".xlsx failed: %s\n", qPrintable(err));
                            s.print(".xlsx", QStringLiteral("%1 MB").arg(
                                                 QFileInfo(base + ".xlsx").size() / 1048576.0, 0, 'f', 1));
                        }
                    });
                    if (!f.cmdChap_NhanClick()) std::printf("the form refused\n");
                    TBASERPForm::setPreviewHandler({});
                    TBASERPForm::setFirstPageHandler({});
                    (void)f.rp
                        .takePrepared();  // the pages go: the reads below start from the form's rows alone
                    if (firstPage < 0 || pdf < 0) {
                        bestFirst = bestPdf = -1;  // judged over its bounds
                        return;
                    }
                    bestFirst = std::min(bestFirst, firstPage);
                    bestPrepared = std::min(bestPrepared, prepared);
                    bestPdfAlone = std::min(bestPdfAlone, pdfAlone);
                    bestPdf = std::min(bestPdf, pdf);
                    maxPeak = std::max(maxPeak, peak);
                    if (!last) return;
                    judgeClick(what, floor, bestFirst, bestPdf, maxPeak);
                    // The form's reads alone, again, with the parameters the click set, beside the same rows
                    // read as before (every column into a dataset), in turn; "held" is the heap the rows
                    // keep.
                    ds::Query all(c);
                    const QString sql = f.qKetQua.sql();
                    all.setSql(QStringLiteral("SELECT * FROM ") +
                               sql.mid(sql.indexOf(QStringLiteral(" FROM ")) + 6));
                    for (const auto& [name, value] : f.qKetQua.params()) all.setParam(name, value);
                    {
                        // When the entries' first row comes, read as the click reads it: no page shows
                        // sooner.
                        c.startTransaction();
                        Step s;
                        fb::Statement st(c, f.qKetQua.effectiveSql());
                        f.qKetQua.bindParams(st);
                        st.execute();
                        (void)st.fetch();
                        s.print("the form's entries to their first row");
                        st.close();
                        c.rollback();
                    }
                    double reads = -1;
                    for (int round = 0; round < 2; ++round) {
                        f.rKetQua->clear();
                        double held = heapMb();
                        Step s;
                        TBASERPForm::openReportData({&f.qSoDu}, {{&f.qKetQua, f.rKetQua.get()}});
                        reads = reads < 0 ? s.seconds() : std::min(reads, s.seconds());
                        s.print("the form's reads (columns, cursor)",
                                QStringLiteral("%1 rows x %2 columns, %3 MB held")
                                    .arg(f.rKetQua->rowCount())
                                    .arg(f.rKetQua->fieldCount())
                                    .arg(heapMb() - held, 0, 'f', 0));
                        f.rKetQua->clear();
                        held = heapMb();
                        Step t;
                        TBASERPForm::openReportData({&all, &f.qSoDu});
                        t.print("every column into a dataset (as before)",
                                QStringLiteral("%1 rows x %2 columns, %3 MB held")
                                    .arg(all.recordCount())
                                    .arg(all.fieldCount())
                                    .arg(heapMb() - held, 0, 'f', 0));
                        all.close();
                    }
                    // Where the click's time goes, beside the floor's whole read: the form's reads alone,
                    // the layout (the prepared pages less those reads, which it streams) and the PDF.
                    std::printf(
                        "  %-44s read %.2f s (%.2fx), layout %.2f s (%.2fx), PDF %.2f s (%.2fx), "
                        "click to PDF %.2fx\n",
                        qPrintable(what + QStringLiteral(", phases")), reads, reads / floor.whole,
                        bestPrepared - reads, (bestPrepared - reads) / floor.whole, bestPdfAlone,
                        bestPdfAlone / floor.whole, bestPdf / floor.whole);
                });
                cat.cxButton1Click();
                TBAOCAOFORM::setFormRunner({});
                if (bestPdf < 0) {
                    judgeClick(what, floor, -1, -1, maxPeak);
                    break;
                }
            }
            if (bestPdf >= kNone) judgeClick(what, floor, -1, -1, maxPeak);  // the form never ran
        }
    std::printf("load after: %.2f\n", loadAverage());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("VUK_BENCH_PATH_ONLY")) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool ok = false;
    long long lines = qEnvironmentVariable("VUK_BENCH_LINES").toLongLong(&ok);
    if (!ok) lines = 1'000'000;
    // Pages held in memory before they go to the temporary file (a large number holds them all).
    if (qEnvironmentVariableIsSet("VUK_BENCH_PAGES_IN_MEMORY"))
        rpt::PreparedReport::setPagesInMemory(qEnvironmentVariableIntValue("VUK_BENCH_PAGES_IN_MEMORY"));
    if (qEnvironmentVariableIsSet("VUK_BENCH_ROWS_IN_MEMORY"))
        rpt::StatementSource::setRowsInMemory(qEnvironmentVariableIntValue("VUK_BENCH_ROWS_IN_MEMORY"));
    if (lines > 0) wholePath(lines);
    return verdict::exitCode();
}
