// The payroll over a large unit: 2,000 employees in each of 12 months, 8 allowance lines per row
// (December holds 200 employees, to show that saving does not grow with the month). Opening a month's
// sheet should stay within 1 s, saving one changed row within 50 ms whatever the month's size, and
// copying a month within 2 s and 1.5x its floor (the same rows by one INSERT ... SELECT). The runs:
// computing a month within 2 s in any month, the night and overtime pay within 1 s, filling a
// retroactive sheet within 3 s; the allocation window opens within 200 ms.
// Run: build with -DVUK_BUILD_BENCH=ON, then bin/payroll_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchBounds.h"
#include "BenchUnit.h"
#include "controls/Qzutility.h"
#include "payroll/BLUONG0FORM.h"
#include "payroll/BLUONGForm.h"
#include "payroll/PhanBoLuongForm.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

namespace {

constexpr int kEmployees = 2000;
constexpr int kLines = 8;

struct Unit : BenchUnit {
    Unit()
    {
        dm->M_Nam = 2026;
        for (int year : {2026, 2027}) {
            dm->Cnn.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", year}});
            dm->Cnn.execute(
                "UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '07', 'PB1', "
                "'Phòng hành chính', 'C')",
                {{"Y", year}});
            dm->Cnn.execute(
                "UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '01', "
                "'422490491', "
                "'Quản lý hành chính', 'C')",
                {{"Y", year}});
        }
        dm->Cnn.execute(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE M INTEGER = 1; DECLARE E INTEGER; DECLARE ID BIGINT; DECLARE L "
                "INTEGER; "
                "BEGIN WHILE (M <= 12) DO BEGIN E = 1; "
                "  WHILE (E <= IIF(M = 12, 200, %1)) DO BEGIN ID = GEN_ID(G_ID, 1); "
                "    INSERT INTO BLUONG (ID, NAM, THANG, MSNV, HO_TEN, NHOM_PB, MA_PB, HTLUONG, HSLUONG, "
                "HSLUONGBH, "
                "      HUONG, SO_NN, NHOM_CLK, MA_CLK, TK_NO, TK_CO, TLBHXHCQ, TLBHXHCB, TLBHYTCQ, TLBHYTCB) "
                "    VALUES (:ID, 2026, :M, 'NV' || LPAD(:E, 5, '0'), 'Cán bộ số ' || :E, '07', 'PB1', '1', "
                "2.34, "
                "      2.34, 100, 0, '01', '422490491', '661211', '3341', 17.5, 8, 3, 1.5); "
                "    L = 1; WHILE (L <= %2) DO BEGIN "
                "      INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, TEN_PC, GIA_TRI) "
                "      VALUES (GEN_ID(G_ID, 1), :ID, :M, 'NV' || LPAD(:E, 5, '0'), 'P' || :L, 'Phụ cấp ' || "
                ":L, 0.1); "
                "      L = L + 1; END "
                "    E = E + 1; END "
                "  M = M + 1; END END")
                .arg(kEmployees)
                .arg(kLines));
        dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = '22' WHERE NAM = 2026 AND NAME = 'NGAYLV'");
        dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = '2340000' WHERE NAM = 2026 AND NAME = 'MLTT'");
        // hours for every employee of June; twenty funding sources of June
        dm->Cnn.execute(
            "INSERT INTO BLDTG (ID, IDLUONG, NAM, THANG, MSNV, SG_LD, SG_LTN11, SG_LTD13) "
            "SELECT GEN_ID(G_ID, 1), ID, NAM, THANG, MSNV, 8, 4, 2 FROM BLUONG WHERE NAM = 2026 AND THANG = "
            "6");
        dm->Cnn.execute(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE ID BIGINT; BEGIN WHILE (I <= 20) DO BEGIN "
            "ID = GEN_ID(G_ID, 1); INSERT INTO NGUONLUONG (ID, NAM, THANG, STT, TIEN) VALUES (:ID, 2026, 6, "
            ":I, "
            "1000000 * :I); INSERT INTO NGUONLUONGMUC (ID0, IDNGUON, NAM, STT) VALUES (GEN_ID(G_ID, 1), :ID, "
            "2026, 1); I = I + 1; END END");
        dm->Cnn.execute(
            "INSERT INTO DKLUONG (ID, NAM, THANG, LOAI, TK_NO, TIEN) SELECT GEN_ID(G_ID, 1), 2026, THANG, 2, "
            "'6611', LUONG FROM BLUONG WHERE NAM = 2026 AND THANG = 6");
    }
};

Unit& unit()
{
    static Unit u;
    return u;
}

void BM_OpenMonth(benchmark::State& state)
{
    unit();
    for (auto _ : state) {
        TBLUONGForm f;
        openPayrollMonth(f, 6);
        benchmark::DoNotOptimize(f.mBLUONG.recordCount());
    }
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond);

// Arg: the month (6 holds 2,000 employees, 12 holds 200).
void BM_SaveOneChangedRow(benchmark::State& state)
{
    unit();
    TBLUONGForm f;
    openPayrollMonth(f, static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        f.mBLUONG.setRecNo(1 + (n * 37) % f.mBLUONG.recordCount());
        f.mBLUONG.edit();
        f.mBLUONG.field(QStringLiteral("HO_TEN")).setString(QStringLiteral("Sửa lần %1").arg(++n));
        if (!f.DBQZNavigator1BtnPost()) state.SkipWithError("the save failed");
        HideBusySplash();
    }
    state.counters["rows"] = f.mBLUONG.recordCount();
}
BENCHMARK(BM_SaveOneChangedRow)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_CopyMonth(benchmark::State& state)
{
    Unit& u = unit();
    for (auto _ : state) {
        state.PauseTiming();
        u.dm->Cnn.execute("DELETE FROM BLUONG WHERE NAM = 2027 AND THANG = 1");
        state.ResumeTiming();
        if (CopyPayrollMonth(6, 2026, 2027, 1) != kEmployees) state.SkipWithError("not every row copied");
    }
}
BENCHMARK(BM_CopyMonth)->Unit(benchmark::kMillisecond);

// The copy's floor: the same rows and their allowance lines written by one INSERT ... SELECT a
// table (every stored column; keys moved by a fixed offset in place of new ones) in one transaction.
QString storedColumns(fb::Connection& c, const char* table, const QStringList& skip)
{
    fb::Statement st(c,
                     "SELECT TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$FIELDS T "
                     "ON T.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE WHERE F.RDB$RELATION_NAME = :T "
                     "AND T.RDB$COMPUTED_BLR IS NULL ORDER BY F.RDB$FIELD_POSITION");
    st.setParam("T", fb::Value(QString::fromLatin1(table)));
    st.execute();
    QStringList cols;
    while (st.fetch())
        if (!skip.contains(st.value(0).toString())) cols << st.value(0).toString();
    return cols.join(", ");
}

void BM_CopyMonthFloor(benchmark::State& state)
{
    Unit& u = unit();
    fb::Connection& c = u.dm->Cnn;
    const QString rows = storedColumns(c, "BLUONG", {"ID", "NAM", "THANG"});
    const QString lines = storedColumns(c, "PHUCAP", {"ID", "IDLUONG", "THANG"});
    QString prefixed = lines;
    prefixed.replace(QRegularExpression("(\\w+)"), "P.\\1");
    const QString copyRows = "INSERT INTO BLUONG (ID, NAM, THANG, " + rows +
                             ") SELECT ID + 1000000000000, 2027, 1, " + rows +
                             " FROM BLUONG WHERE NAM = 2026 AND THANG = 6";
    const QString copyLines =
        "INSERT INTO PHUCAP (ID, IDLUONG, THANG, " + lines +
        ") SELECT P.ID + 1000000000000, P.IDLUONG + 1000000000000, 1, " + prefixed +
        " FROM PHUCAP P JOIN BLUONG S ON S.ID = P.IDLUONG WHERE S.NAM = 2026 AND S.THANG = 6";
    for (auto _ : state) {
        state.PauseTiming();
        c.execute("DELETE FROM BLUONG WHERE NAM = 2027 AND THANG = 1");
        state.ResumeTiming();
        fb::Transaction tr(c);
        fb::TransactionScope scope(tr);
        if (c.execute(copyRows, {}, &tr) != kEmployees) state.SkipWithError("not every row copied");
        c.execute(copyLines, {}, &tr);
        scope.commit();
    }
}
BENCHMARK(BM_CopyMonthFloor)->Unit(benchmark::kMillisecond);

// Arg: the month (1 and 11 hold 2,000 employees, 12 holds 200): the time must not grow over the year.
// The base wage alternates, so that every run changes every row's figures (a run that changes
// nothing writes nothing). Time is wall time, CPU the whole process's; load is the 1-minute load
// average.
void BM_TinhLuong(benchmark::State& state)
{
    Unit& u = unit();
    const int month = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state)
        u.dm->Cnn.executeProcedure("TINHLUONG", {{"PNAM", 2026},
                                                 {"PTHANG", month},
                                                 {"MLTT", fb::Decimal::fromInt64(2340000 + n++ % 2)},
                                                 {"PLAMTRON", 1},
                                                 {"PNGAYLVOD", 24},
                                                 {"PNGAYLV", 22}});
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_TinhLuong)
    ->Arg(1)
    ->Arg(6)
    ->Arg(11)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The rounding alternates, so that every run changes every row's night and overtime pay.
void BM_TinhLDTG(benchmark::State& state)
{
    Unit& u = unit();
    int n = 0;
    for (auto _ : state)
        u.dm->Cnn.executeProcedure("TINHLDTG",
                                   {{"PTHANG", 6}, {"PNAM", 2026}, {"PLAMTRON", n++ % 2 ? 100 : 1}});
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_TinhLDTG)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The retroactive sheet of June entered in July from the June payroll: 2,000 rows with their lines,
// replaced at every run.
void BM_Luong2TL(benchmark::State& state)
{
    Unit& u = unit();
    for (auto _ : state) {
        auto r = u.dm->Cnn.selectOne("SELECT RECC FROM LUONG2TL(6, 2026, 7, 2026, 6, 2026, 2500000)");
        if (!r || r->value(0).toInt64() != kEmployees) state.SkipWithError("not every employee made up");
    }
}
BENCHMARK(BM_Luong2TL)->Unit(benchmark::kMillisecond);

void BM_OpenAllocation(benchmark::State& state)
{
    unit();
    for (auto _ : state) {
        TPhanBoLuongForm f;
        f.lThang = 6;
        f.openMonth();
        benchmark::DoNotOptimize(f.qNGUONLUONG.recordCount());
    }
}
BENCHMARK(BM_OpenAllocation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bounds::run(
        &argc, argv,
        {bounds::most("BM_OpenMonth", 1000), bounds::most("BM_SaveOneChangedRow/6", 50),
         bounds::most("BM_SaveOneChangedRow/12", 50),
         bounds::toFloor("BM_CopyMonth", "BM_CopyMonthFloor", 1.5), bounds::most("BM_CopyMonth", 2000),
         bounds::most("BM_TinhLuong/1/process_time/real_time", 2000),
         bounds::most("BM_TinhLuong/6/process_time/real_time", 2000),
         bounds::most("BM_TinhLuong/11/process_time/real_time", 2000),
         bounds::most("BM_TinhLuong/12/process_time/real_time", 2000),
         bounds::most("BM_TinhLDTG/process_time/real_time", 1000), bounds::most("BM_Luong2TL", 3000),
         bounds::most("BM_OpenAllocation", 200)});
}
