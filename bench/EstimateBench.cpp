// The entry of estimates by item over a large year: 20,000 allotted estimates of 10 lines each
// (200,000 lines, written by plain SQL), measured first at a tenth of that size and then at the full
// size, to show the figures flat in the size of the tables. Targets: opening the window under
// 0.5 s, moving to the next estimate under 10 ms, saving an estimate of 50 lines under 50 ms; the
// total (the line's TONG and the grid's footer) after one amount changes in that estimate.
// VUK_BENCH_ESTIMATES sets the full size (default 20,000).
// Run: build with -DVUK_BUILD_BENCH=ON, then QT_QPA_PLATFORM=offscreen bin/estimate_bench.
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchUnit.h"
#include "Verdict.h"
#include "budget/Dtkp2Form.h"
#include "controls/Qzutility.h"
#include "data/WorkingYear.h"
#include "platform/fb/Statement.h"
#include "platform/ui/DataGrid.h"

namespace {

constexpr int kYear = 2026;
constexpr int kLinesPerEstimate = 10;
constexpr int kSavedLines = 50;
const QString kCaption = QStringLiteral("Nhập dự toán giao theo mục");

void report(const char* what, int estimates, double ms, double limitMs)
{
    std::printf("%-34s %6d estimates  %9.2f ms (cpu %8.2f)   target %6.0f ms   %s   load %.1f\n", what,
                estimates, ms, lastCpuMs, limitMs, verdict::check(what, ms <= limitMs), loadAverage());
}

struct Unit : BenchUnit {
    Unit()
    {
        fb::Connection& c = dm->Cnn;
        c.executeProcedure("PNAMMOI", {{"PNAM", kYear}});
        c.executeProcedure("PCHECKCHUAN", {{"PNAM", kYear}, {"PCNNSTR", vuk::standardDatabasePath(*dm)}});
        c.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '01', '01-011-01', "
            "'CLK', "
            "'C')");
        c.execute(
            "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, TK) VALUES (2026, 'GS01', 'Dự toán', '461211')");
        dm->M_Nam = kYear;
        dm->M_UserName = "ADMIN";
        dm->M_UserAdmin = true;
        dm->SetPNAM();
        group = dm->GetSysvarString(QStringLiteral("NHOM_MUCC")).trimmed();
        fb::Statement st(c,
                         "SELECT FIRST 50 MA_HIEU FROM DM WHERE NAM = :Y AND STT_NH = :G AND CHITIET = 'C' "
                         "ORDER BY MA_HIEU");
        st.setParam("Y", kYear);
        st.setParam("G", group);
        st.execute();
        while (st.fetch()) items << st.value(0).toString().trimmed();
        if (items.isEmpty()) throw std::runtime_error("no items in the item group");
    }

    // Plain SQL: estimates of kind 1 up to the count, each with its lines, dated over the year.
    void growTo(int estimates)
    {
        const int have = int(dm->Cnn.selectOne("SELECT COUNT(*) FROM DTKP2_H")->value(0).toInt64());
        if (have >= estimates) return;
        dm->Cnn.execute(QStringLiteral(R"(EXECUTE BLOCK (Y INTEGER = :Y, A INTEGER = :A, B INTEGER = :B,
                G VARCHAR(2) = :G, ITEMS VARCHAR(2000) = :ITEMS, N INTEGER = :N) AS
            DECLARE I INTEGER; DECLARE L INTEGER; DECLARE H BIGINT; DECLARE D DATE; DECLARE M VARCHAR(20);
            DECLARE P INTEGER; DECLARE NS2 VARCHAR(2);
            BEGIN
              SELECT NH_KM FROM DMTK WHERE NAM = :Y AND MA_HIEU = '461211' INTO :NS2;
              I = A;
              WHILE (I < B) DO BEGIN
                H = NEXT VALUE FOR G_ID;
                D = DATEADD(DAY, MOD(I * 7, 365), CAST(Y || '-01-01' AS DATE));
                INSERT INTO DTKP2_H (NAM, CT_ID, SO_CT, NGAY_QD, NGAY_HT, LOAI_DT, TK, NHOM_CLK, MA_CLK,
                                     NHOM_SO2, MA_SO2)
                  VALUES (:Y, :H, 'QD' || :I, :D, :D, '1', '461211', '01', '01-011-01',
                          :NS2, IIF(:NS2 IS NULL, NULL, '12'));
                L = 0;
                WHILE (L < %1) DO BEGIN
                  P = MOD(I + L, N);
                  M = SUBSTRING(ITEMS FROM P * 20 + 1 FOR 20);
                  INSERT INTO DTKP2_D (NAM, CT_ID, NHOM_MUC, MUC, QUI1, QUI2, QUI3, QUI4, ID)
                    VALUES (:Y, :H, :G, TRIM(:M), 1000 * (:L + 1), 2000, 0, MOD(:I, 7) * 500,
                            NEXT VALUE FOR G_ID);
                  L = L + 1;
                END
                I = I + 1;
              END
            END)")
                            .arg(kLinesPerEstimate),
                        {{"Y", kYear},
                         {"A", have},
                         {"B", estimates},
                         {"G", group},
                         {"ITEMS", packedItems()},
                         {"N", int(items.size())}});
        dm->Cnn.execute("SET STATISTICS INDEX FK_DTKP2_D_H");
        for (const char* ix :
             {"FK_DTKP2_D_MUC", "PK_DTKP2_D", "PK_DTKP2_H", "IX_DTKP2_H_NAM_LOAI", "IX_DTKP2_H_NAM_NGAY_HT"})
            dm->Cnn.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(ix)));
    }

    QString packedItems() const
    {
        QString s;
        for (const QString& i : items) s += i.leftJustified(20, u' ', true);
        return s;
    }

    QString group;
    QStringList items;
};

void fillHeader(TDtkp2Form& f, int n)
{
    ds::Query& h = f.qHeader;
    if (!h.isEditing()) h.edit();
    h.field("SO_CT").setString(QStringLiteral("BQ%1").arg(n));
    h.field("SO_CTGS").setString("GS01");
    h.field("NGAY_QD").setDate(QDate(kYear, 3, 5));
    h.field("NGAY_HT").setDate(QDate(kYear, 3, 6));
    h.field("TK").setString("461211");
    h.field("MA_CLK").setString("01-011-01");
    h.field("MA_NV").setString("1");
    h.field("MA_SO2").setString("12");
    for (const char* c : {"MA_DV", "NHOM_DV", "MA_CTMT", "NHOM_CTMT", "MA_SO1"}) h.field(c).clear();
    f.refreshObject();
}

void run(Unit& u, int estimates)
{
    u.growTo(estimates);
    std::printf(
        "%d estimates, %lld lines\n", estimates,
        static_cast<long long>(u.dm->Cnn.selectOne("SELECT COUNT(*) FROM DTKP2_D")->value(0).toInt64()));

    // open: the window made, its kind opened and shown (best of three; closing it is not timed)
    double open = 1e12, openCpu = 0;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TDtkp2Form> w;
        const double ms = timed([&] {
            w = std::make_unique<TDtkp2Form>();
            w->openKind("1", kCaption);
            w->show();
            QCoreApplication::processEvents();
        });
        if (w->qHeader.recordCount() < estimates) throw std::runtime_error("not every estimate read");
        if (ms < open) open = ms, openCpu = lastCpuMs;
    }
    lastCpuMs = openCpu;
    report("open the window", estimates, open, 500);
    // its floor: the same rows in the same order fetched whole by plain SQL (the window reads every
    // estimate of the kind, so this part grows with their number)
    const double floorMs = timed([&] {
        fb::Statement st(u.dm->Cnn,
                         "SELECT * FROM DTKP2_H WHERE NAM = :Y AND LOAI_DT = '1' ORDER BY NGAY_QD");
        st.setParam("Y", kYear);
        st.execute();
        const int columns = int(st.columns().size());
        int nulls = 0;
        while (st.fetch())
            for (int c = 0; c < columns; ++c) nulls += st.value(c).isNull();
    });
    std::printf("%-34s %6d estimates  %9.2f ms (cpu %8.2f)   open x%.2f   load %.1f\n",
                "  the same rows by plain SQL", estimates, floorMs, lastCpuMs, open / floorMs, loadAverage());

    TDtkp2Form f;
    f.openKind("1", kCaption);
    f.show();
    QCoreApplication::processEvents();

    // next: 300 moves from the middle, the lines and the header panel following; median and worst
    f.qHeader.setRecNo(f.qHeader.recordCount() / 2);
    QCoreApplication::processEvents();
    std::vector<double> moves;
    double movesCpu = 0;
    for (int i = 0; i < 300; ++i) {
        moves.push_back(timed([&] {
            f.qHeader.next();
            QCoreApplication::processEvents();
        }));
        movesCpu += lastCpuMs;
        if (f.qLines.recordCount() != kLinesPerEstimate) throw std::runtime_error("the lines did not follow");
    }
    std::sort(moves.begin(), moves.end());
    lastCpuMs = movesCpu / moves.size();
    report("next estimate (median)", estimates, moves[moves.size() / 2], 10);
    lastCpuMs = 0;
    report("next estimate (9 in 10 within)", estimates, moves[moves.size() * 9 / 10], 10);
    report("next estimate (worst of 300)", estimates, moves.back(), 10);

    // save: a new estimate of 50 lines (the save's checks, header and lines in one transaction)
    std::vector<double> saves;
    double savesCpu = 0;
    for (int s = 0; s < 3; ++s) {
        f.DBQZNavigator1BtnInsert();
        fillHeader(f, estimates + s);
        for (int l = 0; l < kSavedLines; ++l) {
            if (l > 0) f.DBQZNavigator1BtnNewItem();
            f.qLines.field("MUC").setString(u.items[l % u.items.size()]);
            f.qLines.field("QUI1").setString(QString::number(100 * (l + 1)));
            f.qLines.field("QUI3").setString("25.5");
            f.qLines.post();
        }
        QCoreApplication::processEvents();
        QzMessageLog::instance().clear();
        bool ok = false;
        saves.push_back(timed([&] { ok = f.DBQZNavigator1BtnPost(); }));
        savesCpu += lastCpuMs;
        if (!ok) {
            std::fprintf(stderr, "save refused: %s\n",
                         qPrintable(QzMessageLog::instance().messages().join("|")));
            throw std::runtime_error("the save failed");
        }
        QCoreApplication::processEvents();
    }
    const qint64 stored = u.dm->Cnn
                              .selectOne(
                                  "SELECT COUNT(*) FROM DTKP2_D D JOIN DTKP2_H H ON H.CT_ID = D.CT_ID "
                                  "WHERE H.SO_CT STARTING WITH 'BQ'")
                              ->value(0)
                              .toInt64();
    if (stored < 3 * kSavedLines) throw std::runtime_error("the saved lines are not stored");
    std::sort(saves.begin(), saves.end());
    lastCpuMs = savesCpu / saves.size();
    report("save 50 lines (median of 3)", estimates, saves[1], 50);

    // total: one amount changed in the 50-line estimate, the line's TONG and the footer following
    f.DBQZNavigator1BtnEdit();
    f.qLines.last();
    const fb::Decimal before = f.GrdBaseDm->footerSum("TONG");
    const double total = timed([&] {
        f.qLines.edit();
        f.qLines.field("QUI4").setString("1000");
        f.qLines.post();
        QCoreApplication::processEvents();
    });
    const fb::Decimal after = f.GrdBaseDm->footerSum("TONG");
    if (after - before != fb::Decimal::fromInt64(1000))
        throw std::runtime_error("the footer did not follow the amount");
    report("total after one amount", estimates, total, 10);
    f.DBQZNavigator1DataCancel();
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int full = qEnvironmentVariableIntValue("VUK_BENCH_ESTIMATES");
    if (full <= 0) full = 20000;
    try {
        Unit u;
        run(u, full / 10);
        run(u, full);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return verdict::exitCode();
}
