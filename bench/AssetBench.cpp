// The fixed-asset registers over a large unit: 10,000 other-asset cards with their details, ten years
// of wear rows per card, 1,000 revaluations and 500 disposals. Opening the other-assets register
// should stay within 1 s and a search within 100 ms.
// Run: build with -DVUK_BUILD_BENCH=ON, then bin/asset_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "BenchBounds.h"
#include "BenchUnit.h"
#include "assets/TSKHACFORM.h"
#include "assets/TimTSForm.h"

namespace {

// Both benchmarks work on one database, which unit() builds on its first call, ahead of the timed
// loops, so filling it stays out of the figures. Opening is timed over the whole life of a
// register form, while searching reuses one register and one filled-in criteria form. main creates
// the QApplication before the benchmarks build their forms, then hands bounds::run the limits to
// judge.
constexpr int kCards = 10000;

struct Unit : BenchUnit {
    Unit()
    {
        dm->M_Nam = 2026;
        dm->Cnn.execute("EXECUTE PROCEDURE PNAMMOI(2026)");
        // The codes PB1 to PB20 are the ones the card fill below reaches with 1 + MOD(C, 20), so
        // the two ranges must change together.
        for (int i = 1; i <= 20; ++i)
            dm->Cnn.execute("INSERT INTO DMPB (MA_HIEU, TEN_HIEU, CHITIET) VALUES (:M, :T, 'C')",
                            {{"M", QStringLiteral("PB%1").arg(i)}, {"T", QStringLiteral("Phòng %1").arg(i)}});
        // The block runs in the engine as one statement, so the cards cost a single call from
        // here. C drives the spread: card 40 gets department PB1, MA_LTS '3', ten HAOMON rows
        // (2017 to 2026) and, as a multiple of both 10 and 20, a TGTSKHAC and a TLTS row. The date
        // offset is 0 to 364 days, which keeps the cards' dates inside 2026.
        dm->Cnn.execute(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE C INTEGER = 1; DECLARE ID BIGINT; DECLARE Y INTEGER; "
                "BEGIN WHILE (C <= %1) DO BEGIN ID = GEN_ID(G_ID, 1); "
                "  INSERT INTO THETS (ID, SO_CT, NGAY_CT, NGAY_HT, MA_PB, MA_TS, TEN_TS, LOAI_TS, MA_LTS) "
                "  VALUES (:ID, 'PT' || :C, DATEADD(MOD(:C, 365) DAY TO DATE '2026-01-01'), "
                "    DATEADD(MOD(:C, 365) DAY TO DATE '2026-01-01'), 'PB' || (1 + MOD(:C, 20)), 'TS' || "
                "LPAD(:C, 6, '0'), "
                "    'Tài sản số ' || :C, 4, IIF(MOD(:C, 2) = 0, '3', '8')); "
                "  INSERT INTO TSKHAC (ID_THE, KY_HIEU, NUOC_SX, NAM_SX, NGUON_NS, NGUON_KHAC, GT_CONLAI, "
                "HIEN_TRANG) "
                "  VALUES (:ID, 'KH' || :C, 'Việt Nam', 2015, 1000000 * MOD(:C, 97), 50000 * MOD(:C, 13), 0, "
                "1); "
                "  Y = 2017; WHILE (Y <= 2026) DO BEGIN "
                "    INSERT INTO HAOMON (ID_THE, NAM, SO_HM, ID0) VALUES (:ID, :Y, 100000, GEN_ID(GEN_TS_ID, "
                "1)); "
                "    Y = Y + 1; END "
                "  IF (MOD(:C, 10) = 0) THEN INSERT INTO TGTSKHAC (ID0, ID_THE, SO_CT, NGAY_CT, NGUON_NS) "
                "    VALUES (GEN_ID(GEN_TS_ID, 1), :ID, 'DG' || :C, DATE '2026-06-30', 250000); "
                "  IF (MOD(:C, 20) = 0) THEN INSERT INTO TLTS (ID0, ID_THE, SO_CT, NGAY_CT) "
                "    VALUES (GEN_ID(GEN_TS_ID, 1), :ID, 'TL' || :C, DATE '2026-12-01'); "
                "  C = C + 1; END END")
                .arg(kCards));
    }
};

Unit& unit()
{
    static Unit u;
    return u;
}

void BM_OpenOtherAssets(benchmark::State& state)
{
    unit();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so both count in an iteration's time.
        TTSKHACFORM f;
        benchmark::DoNotOptimize(f.mThets.recordCount());
    }
}
BENCHMARK(BM_OpenOtherAssets)->Unit(benchmark::kMillisecond);

// A department and a cost range over the whole year.
void BM_Search(benchmark::State& state)
{
    unit();
    TTSKHACFORM f;
    TTimTSForm s;
    s.cboLocTien->setCurrentIndex(3);
    s.txtTien1->setText(QStringLiteral("10.000.000"));
    s.txtTien2->setText(QStringLiteral("50.000.000"));
    // PB7 falls to the cards with MOD(C, 20) = 6, which is 500 of the 10,000.
    s.txtMa_Pb->setText(QStringLiteral("PB7"));
    for (auto _ : state) {
        f.applySearch(s);
        benchmark::DoNotOptimize(f.mThets.recordCount());
    }
    // The count left by the last search, shown beside the time so that an empty result is noticed.
    state.counters["found"] = f.mThets.recordCount();
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bounds::run(&argc, argv,
                       {bounds::most("BM_OpenOtherAssets", 1000), bounds::most("BM_Search", 100)});
}
