// Every grid of the payroll windows, opened directly, names its columns with their Vietnamese
// captions, never the raw column names, with widths that fit header and content; flag columns tell
// what their letters mean.
#include "PayrollFixture.h"
#include "controls/DBQZNavigator.h"
#include "controls/DbBrowser.h"
#include "payroll/BLUONG0FORM.h"
#include "payroll/BLUONGForm.h"
#include "payroll/PayrollLinesForm.h"
#include "payroll/PhanBoLuongForm.h"
#include "payroll/VQPhuCapForm.h"
#include "platform/ui/DataGrid.h"
#include "support/GridCheck.h"

using namespace payrolltest;
using vuk::test::checkGrid;
using vuk::test::checkGrids;
using vuk::test::headerTip;

namespace {

// One January employee with a long name and a line for each allowance of the year's catalog, so
// captions and widths are checked against real content and not against empty grids.
class PayrollGrids : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        id = addRow(1, "A1", "Nguyễn Thị Phương Thảo");
        exec(
            "INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, GIA_TRI, TINHBHXH) SELECT GEN_ID(G_ID, 1), "
            ":I, 1, "
            "'A1', MA_HIEU, 0.5, 'C' FROM DMPC WHERE NAM = 2026",
            {{"I", static_cast<long long>(id)}});
    }
    // Gives the window its size before showing it, then runs the pending events so that the layout
    // is settled when the columns are measured.
    static void bigShow(QWidget* w)
    {
        w->resize(1280, 760);
        w->show();
        QCoreApplication::processEvents();
    }
    qint64 id = 0;
};

TEST_F(PayrollGrids, SheetListAndRowLists)
{
    TBLUONGForm f;
    openPayrollMonth(f, 1);
    bigShow(&f);
    bool listed = false;
    // Registered before the list button is pressed, since the browser is modal and the call
    // returns only after reject().
    whenModal<TDbBrowserForm>([&](TDbBrowserForm& b) {
        b.resize(1280, 760);
        QCoreApplication::processEvents();
        checkGrid(b.Grd, "Bảng lương / danh sách");
        listed = true;
        b.reject();
    });
    f.DBQZNavigator1BtnList();
    EXPECT_TRUE(listed);

    int lists = 0;
    // Shared by the three line windows through their base class. Closing comes last: it ends the
    // modal loop and lets the button call return. The counter proves that each window really
    // opened, as a step that never ran would report nothing.
    auto check = [&](TPayrollLinesForm& l) {
        bigShow(&l);
        checkGrids(&l, l.windowTitle());
        ++lists;
        l.close();
    };
    whenModal<TPhuCapForm>([&](TPhuCapForm& l) {
        // a flag column says what its letters mean
        EXPECT_TRUE(headerTip(l.GrdBaseDm, "TINHBHXH").contains("C: "))
            << headerTip(l.GrdBaseDm, "TINHBHXH").toStdString();
        check(l);
    });
    f.DBQZNavigator1BtnPhuCap();
    whenModal<TGiamTruForm>([&](TGiamTruForm& l) { check(l); });
    f.DBQZNavigator1BtnGiamTru();
    whenModal<TTNKHACForm>([&](TTNKHACForm& l) { check(l); });
    f.DBQZNavigator1BtnTNKhac();
    EXPECT_EQ(lists, 3);
}

TEST_F(PayrollGrids, AllocationAndAllowanceTable)
{
    {
        TPhanBoLuongForm f;
        f.lThang = 1;
        f.openMonth();
        f.qNGUONLUONG.append();
        f.qNGUONLUONG.field("MA_CLK").setString("422490491");
        // A nine-digit amount with decimals makes the money column need a realistic width.
        f.qNGUONLUONG.field("TIEN").setDecimal(fb::Decimal::fromString(QStringLiteral("123456789.50")));
        f.qNGUONLUONG.post();
        bigShow(&f);
        checkGrids(&f, "Phân bổ lương");
    }
    {
        TVQPhuCapForm f;
        f.openMonth(1);
        bigShow(&f);
        checkGrids(&f, "Bảng phụ cấp");
        bool listed = false;
        whenModal<TDbBrowserForm>([&](TDbBrowserForm& b) {
            checkGrid(b.Grd, "Bảng phụ cấp / danh sách");
            // Without this flag the test would pass even if the list never appeared.
            listed = true;
            b.reject();
        });
        f.btn1Click();
        EXPECT_TRUE(listed);
    }
}

}  // namespace
