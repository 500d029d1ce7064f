// The editor of opening balances on a large CDTK: 200,000 balances (100 posting accounts x 2,000
// units). Times opening the editor (it loads nothing until asked) and a search for one account
// through the search dialog (its 2,000 balances loaded; target under 100 ms). Run: build with
// -DVUK_BUILD_BENCH=ON, then QT_QPA_PLATFORM=offscreen bin/balance_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "BenchBounds.h"
#include "BenchUnit.h"
#include "budget/TimDuForm.h"
#include "budget/VcdtkForm.h"
#include "controls/Qzutility.h"
#include "lookup/QzLookup.h"

namespace {

// The constructor of Program fills the year's balances and signs in an administrator, once, when
// program() is first called ahead of a timed loop. The opening benchmark builds a new editor per
// iteration; the search benchmark keeps one editor and drives its dialogs through answers queued
// in QzLookupLog. main passes both results to bounds::run, which finds them by their reported
// names.
constexpr int kYear = 2026;

struct Program : BenchUnit {
    Program()
    {
        fb::Connection& c = dm->Cnn;
        c.execute("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", fb::Value(kYear)}});
        c.execute(R"(EXECUTE BLOCK (Y INTEGER = :Y) AS
            DECLARE I INTEGER = 0; DECLARE TK VARCHAR(8);
            BEGIN
              WHILE (I < 2000) DO BEGIN
                INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '02', 'DV' || :I, 'Đơn vị ' || :I, 'C');
                I = I + 1;
              END
              FOR SELECT FIRST 100 MA_HIEU FROM DMTK WHERE NAM = :Y AND LOAI_TK = 'C' ORDER BY MA_HIEU INTO :TK DO BEGIN
                I = 0;
                WHILE (I < 2000) DO BEGIN
                  INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_DV, MA_DV, DU_NO1)
                    VALUES (NEXT VALUE FOR G_ID, :Y, 1, :TK, '02', 'DV' || :I, 1000 + :I);
                  I = I + 1;
                END
              END
            END)",
                  {{"Y", fb::Value(kYear)}});
        // The year and user are set before SetPNAM() is called and before an editor is built.
        dm->M_Nam = static_cast<qint16>(kYear);
        dm->M_UserName = "ADMIN";
        dm->M_UserAdmin = true;
        dm->SetPNAM();
    }
};

Program& program()
{
    static Program p;
    return p;
}

void BM_OpenEditor_200kBalances(benchmark::State& state)
{
    program();
    for (auto _ : state) {
        TVcdtkForm f;
        f.openBalances();
        f.show();
        // Handles the events that show() queued, so that their cost falls inside the iteration.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.qBal.recordCount());
    }
}
// A fixed iteration count becomes part of the reported name, so the bound in main must end in
// "/iterations:10" and change with it.
BENCHMARK(BM_OpenEditor_200kBalances)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SearchOneAccount_200kBalances(benchmark::State& state)
{
    Program& p = program();
    // The lowest account that has balances; the fill gave it exactly 2,000.
    const QString tk = p.dm->Cnn.selectOne("SELECT FIRST 1 TK FROM CDTK ORDER BY TK")->value(0).toString();
    TVcdtkForm f;
    f.openBalances();
    for (auto _ : state) {
        // Answers are queued anew in each iteration, before the search that uses them. The cast
        // holds only if the first dialog to take an answer is the TTimDuForm, so this one must be
        // queued ahead of the cancel.
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([tk](QDialog& d) {
            static_cast<TTimDuForm&>(d).txtTk->setText(tk);
            d.accept();
            return int(QDialog::Accepted);
        }));
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());  // the list
        f.DBQZNavigator1BtnSearch();
        // Guards against timing a search that loaded nothing or too much; the error makes
        // bounds::run fail the bench, however quick the search was.
        if (f.qBal.recordCount() != 2000)
            state.SkipWithError("the search did not load the account's balances");
    }
}
BENCHMARK(BM_SearchOneAccount_200kBalances)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    // Set only when the variable is empty, so a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qputenv("VUK_MSGBOX_AUTO", "1");
    // opening loads nothing: it too within the search's 100 ms
    return bounds::run(&argc, argv,
                       {bounds::most("BM_OpenEditor_200kBalances/iterations:10", 100),
                        bounds::most("BM_SearchOneAccount_200kBalances/iterations:20", 100)});
}
