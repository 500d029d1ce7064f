// Preparing a large master-detail book: 10,000 accounts with 10 postings each (100,000 detail
// rows, about 2,000 A4 pages) with page totals, detail totals and "page n of m" (two passes).
// Reports the pages and the peak resident memory; run also at a quarter of the size to see
// that time and memory grow with the pages, not faster. Then the big book exported to PDF and
// to .xlsx, with the time, the file size and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/report/Export.h"
#include "platform/report/Report.h"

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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
