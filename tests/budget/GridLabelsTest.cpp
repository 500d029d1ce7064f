// Every grid of the estimate and balance windows, and of their lists, names its columns with their
// Vietnamese captions, never the raw column names, with widths that fit header and content.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "BudgetFixture.h"
#include "budget/CKCForm.h"
#include "budget/DTGLForm.h"
#include "budget/Dtkp1Form.h"
#include "budget/Dtkp2Form.h"
#include "budget/Dtkp3Form.h"
#include "budget/VDUKPForm.h"
#include "budget/VDUTUForm.h"
#include "budget/VcdtkForm.h"
#include "controls/DBQZNavigator.h"
#include "forms/base/ViewTimForm.h"
#include "platform/data/Query.h"
#include "platform/ui/DataGrid.h"
#include "support/GridCheck.h"

using vuk::budget::TEstimateForm;
using vuk::test::checkGrid;
using vuk::test::checkGrids;

namespace {

// Opens each estimate and balance window at a fixed size and hands its visible grids to the shared
// grid checks. The estimate test stores one decision first, checks the window itself and then its
// list; the balance test goes straight to the lists. A list is reached through QzLookupLog:
// checkList queues a handler, the opening call runs it on the dialog, and the handler answers
// Rejected so that the call can return.
class BudgetGrids : public BudgetYear {
protected:
    static void bigShow(QWidget* w)
    {
        // The size is set before showing and the events are run after it, so the grids have their
        // final layout when their widths are measured.
        w->resize(1280, 760);
        show(w);
        QCoreApplication::processEvents();
    }
    // Checks the grids of the list the navigator's list button opens, then closes it.
    static void checkList(const std::function<void()>& open, const QString& where,
                          const std::function<void(TViewTimForm&)>& also = {})
    {
        // Stays false when the opening call brings up no list, or another kind of dialog. The
        // check after open() then fails, where otherwise a list that was not shown would pass
        // unnoticed.
        bool checked = false;
        // Queued before open(), because the answer is taken while that call is still running. The
        // lambda holds references to locals of checkList, so it must not outlive this call.
        QzLookupLog::instance().answers.push_back([&](QDialog& d) {
            auto* list = qobject_cast<TViewTimForm*>(&d);
            EXPECT_TRUE(list) << where.toStdString();
            // EXPECT_TRUE does not stop the handler, so this return keeps a wrong dialog from
            // being used through a null pointer.
            if (!list) return int(QDialog::Rejected);
            list->resize(1280, 760);
            list->show();
            QCoreApplication::processEvents();
            // A list may use one grid or both; one that is hidden or has no model is passed over.
            for (ui::DataGrid* g : {list->Grd1, list->Grd2})
                if (!g->isHidden() && g->model()) checkGrid(g, where + " / " + g->objectName());
            if (also) also(*list);
            checked = true;
            return int(QDialog::Rejected);
        });
        open();
        EXPECT_TRUE(checked) << where.toStdString();
        // Drops a handler that was not used, which would otherwise answer a later dialog with
        // dangling references.
        QzLookupLog::instance().clear();
    }
};

TEST_F(BudgetGrids, EstimateWindowsAndTheirLists)
{
    const struct {
        const char* where;
        std::function<TEstimateForm*()> make;
    } windows[] = {
        {"Dự toán theo nhóm mục", [] { return new TDtkp1Form; }},
        {"Dự toán theo mục", [] { return new TDtkp2Form; }},
        {"Dự toán theo chương, loại, khoản", [] { return new TDtkp3Form; }},
        {"Cam kết chi", [] { return new TCKCForm; }},
        {"Dự toán giữ lại", [] { return new TDTGLForm; }},
    };
    for (const auto& w : windows) {
        std::unique_ptr<TEstimateForm> f(w.make());
        f->openKind("1", QString::fromUtf8(w.where));
        bigShow(f.get());
        // one stored estimate, so that the columns also fit what they show
        f->DBQZNavigator1BtnInsert();
        ds::Query& h = f->qHeader;
        // edit() is called just when the insert has not already left the header in an editing
        // state.
        if (!h.isEditing()) h.edit();
        h.field("SO_CT").setString("QD-2026-01");
        // The windows share this loop but not all header columns, so columns that may be absent
        // are looked up with findField before they are set.
        if (h.findField("SO_CTGS")) h.field("SO_CTGS").setString("GS01");
        h.field("NGAY_QD").setDate(QDate(kYear, 1, 5));
        if (h.findField("NGAY_HT")) h.field("NGAY_HT").setDate(QDate(kYear, 1, 6));
        if (h.findField("TK")) h.field("TK").setString("461211");
        h.post();
        QCoreApplication::processEvents();
        checkGrids(f.get(), QString::fromUtf8(w.where));
        checkList([&] { f->DBQZNavigator1BtnList(); }, QString::fromUtf8(w.where) + " / danh sách");
    }
}

TEST_F(BudgetGrids, BalanceLists)
{
    dm->Cnn.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, MA_CLK, NHOM_CLK, DU_NO1) VALUES (-1, 2026, 1, '1111', "
        "'01-011-01', "
        "'01', 1234567890)");
    const struct {
        const char* where;
        std::function<vuk::budget::TBalanceForm*()> make;
    } windows[] = {
        {"Số dư tài khoản", [] { return new TVcdtkForm; }},
        {"Số dư kinh phí", [] { return new TVDUKPForm; }},
        {"Số dư tạm ứng", [] { return new TVDUTUForm; }},
    };
    for (const auto& w : windows) {
        std::unique_ptr<vuk::budget::TBalanceForm> f(w.make());
        f->openBalances();
        bigShow(f.get());
        checkList([&] { f->ShowBalanceList(); }, QString::fromUtf8(w.where));
    }
    // the account balances' list sums debit and credit in its footer, as the fund balances' does
    TVcdtkForm accounts;
    accounts.openBalances();
    // Each string is one row as "debit,credit", split at the comma.
    for (const char* amounts : {"1000000,250000", "1234566890,0"}) {
        accounts.qBal.append();
        accounts.qBal.field("TK").setString("1111");
        accounts.qBal.field("DU_NO1").setDecimal(
            fb::Decimal::fromString(QString(amounts).section(',', 0, 0)));
        accounts.qBal.field("DU_CO1").setDecimal(
            fb::Decimal::fromString(QString(amounts).section(',', 1, 1)));
        accounts.qBal.post();
    }
    checkList([&] { accounts.ShowBalanceList(); }, "Số dư tài khoản",
              [](TViewTimForm& list) {
                  EXPECT_EQ(list.Grd2->footerSums(), (QStringList{"DU_NO1", "DU_CO1"}));
                  // The sum of the two rows appended above: 1000000 + 1234566890 = 1235566890. The
                  // 1234567890 inserted into CDTK at the start is not part of it.
                  EXPECT_EQ(list.Grd2->footerText("DU_NO1"), "1.235.566.890");
                  EXPECT_EQ(list.Grd2->footerText("DU_CO1"), "250.000");
              });
}

}  // namespace
