// The picker's search over a catalog of 20,000 codes: one keystroke's filtering (the work the search
// timer does) must stay far below the timer's 100 ms: within 50 ms.
// Run: build with -DVUK_BUILD_BENCH=ON, then bin/lookup_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "BenchBounds.h"
#include "lookup/QzDbLookupForm.h"
#include "platform/data/MemTable.h"

namespace {

constexpr int kCodes = 20000;

// Filled through the table's own append/post calls, once per runSearch call and before its timed
// loop, so building the rows is never measured.
struct Catalog {
    Catalog()
    {
        t.addField(QStringLiteral("MA_HIEU"), fb::FieldType::String, 20);
        t.addField(QStringLiteral("TEN_HIEU"), fb::FieldType::String, 360);
        t.addField(QStringLiteral("TEN_RG"), fb::FieldType::String, 30);
        t.addField(QStringLiteral("CHITIET"), fb::FieldType::String, 1);
        t.open();
        // The five names repeat in turn, so each one lands on every fifth row, 4,000 of the
        // 20,000.
        const QStringList words{QStringLiteral("Tiền lương"), QStringLiteral("Phụ cấp chức vụ"),
                                QStringLiteral("Văn phòng phẩm"), QStringLiteral("Điện nước"),
                                QStringLiteral("Công tác phí trong nước")};
        for (int i = 0; i < kCodes; ++i) {
            t.append();
            // Codes run from 100000 to 119999, so all have six digits.
            t.field(QStringLiteral("MA_HIEU")).setString(QString::number(100000 + i));
            t.field(QStringLiteral("TEN_HIEU"))
                .setString(words[i % words.size()] + QStringLiteral(" số ") + QString::number(i));
            t.field(QStringLiteral("TEN_RG")).setString(words[i % words.size()].left(10));
            t.field(QStringLiteral("CHITIET")).setString(QStringLiteral("C"));
            t.post();
        }
        t.first();
    }
    ds::MemTable t;
};

void runSearch(benchmark::State& state, const QString& text, bool anyPos)
{
    // Declared before the form, so it is destroyed after it: the form holds a pointer to this
    // table.
    Catalog c;
    TQzDbLookupForm f;
    f.setWindowTitle(QStringLiteral("Chọn"));
    f.setDataSource(&c.t);
    f.FindMode = anyPos ? fmAnyPos : fmFirstPos;
    f.show();
    // Qt gives keyboard focus only within the active window, so this precedes setFocus.
    QApplication::setActiveWindow(&f);
    f.EdtSearch->setFocus();
    int shown = 0;
    for (auto _ : state) {
        f.EdtSearch->setText(text);
        f.Timer1Timer();  // what the timer runs after the keystroke
        shown = c.t.recordCount();
        // Undo the search off the clock, so that each pass starts from the same state and not from
        // rows already narrowed.
        state.PauseTiming();
        f.EdtSearch->setText(QString());
        f.Timer1Timer();
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = shown;
}

void BM_FilterAnyPartOfName(benchmark::State& state)
{
    // Only the third name contains this text: rows with i % 5 == 2, 4,000 in all.
    runSearch(state, QStringLiteral("phòng"), true);
}
BENCHMARK(BM_FilterAnyPartOfName)->Unit(benchmark::kMillisecond);

void BM_FilterCodePrefix(benchmark::State& state)
{
    // Matches codes 101200 to 101299, 100 rows.
    runSearch(state, QStringLiteral("1012"), false);
}
BENCHMARK(BM_FilterCodePrefix)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which loads the platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // far below the timer: within half its interval
    return bounds::run(&argc, argv,
                       {bounds::most("BM_FilterAnyPartOfName", 50), bounds::most("BM_FilterCodePrefix", 50)});
}
