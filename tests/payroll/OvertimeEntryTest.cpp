// The night-work and overtime hours form of a month and its menu item.
#include <QLineEdit>
#include <QSpinBox>

#include "PayrollFixture.h"
#include "app/MainForm.h"
#include "controls/DBQZNavigator.h"
#include "payroll/GetThangFORM.h"
#include "payroll/LDTGFORM.h"

using namespace payrolltest;

namespace {

// Opens the hours form for a month, shown and active, so that tests can check the focus as well as
// the data.
class OvertimeEntry : public PayrollFixture {
protected:
    void open(TLDTGFORM& f, int month = 1)
    {
        // Must precede openMonth(), which takes its month from this field.
        f.lThang = month;
        f.openMonth();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
};

TEST_F(OvertimeEntry, ANewLineTakesTheItemsAndZeroHoursAndPointsToThePayrollRowOfTheEmployee)
{
    const qint64 a1 = addRow(1, "A1", "Nguyễn Văn An");
    addRow(1, "B2", "Trần Thị Bình");
    // C3 is paid in month 2 only, so for January the code is unknown although the employee exists.
    addRow(2, "C3", "Lê Văn Cường");
    TLDTGFORM f;
    open(f);
    EXPECT_FALSE(f.txtSG_LD->isEnabled());
    f.DBQZNavigator1BtnInsert();
    EXPECT_EQ(f.focusWidget(), f.txtMSNV);
    EXPECT_FALSE(f.txtHo_Ten->isEnabled());
    ds::Dataset& m = f.mBLDTG;
    // Four fields joined into one string: 6105 with group 11, then 6106 with group 11. The
    // expected literal is split over two lines but is one value, 610511610611.
    EXPECT_EQ(m.field("MUCLD").asString() + m.field("NHOM_MUCLD").asString() + m.field("MUCTG").asString() +
                  m.field("NHOM_MUCTG").asString(),
              "6105116106"
              "11");
    EXPECT_EQ(m.field("THANG").asInt(), 1);
    EXPECT_EQ(m.field("NAM").asInt(), kYear);
    EXPECT_TRUE(m.field("SG_LD").asDecimal().isZero());
    EXPECT_TRUE(m.field("SG_LTD23").asDecimal().isZero());

    // a code not in the month's payroll opens the picker over the month's employees
    f.txtMSNV->setText("C3");
    // The answer is queued before the box is left, because the picker takes it at the moment it is
    // called.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::pick("A1", "MSNV"));
    // The exit handler is called directly; setting the text does not leave the box.
    ASSERT_TRUE(f.txtMSNVExit());
    ASSERT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_EQ(QzLookupLog::instance().calls[0].caption, QStringLiteral("Chọn nhân viên cần nhập truy lĩnh"));
    EXPECT_EQ(m.field("MSNV").asString(), "A1");
    // The line must point to the January payroll row of the picked employee, not merely repeat the
    // code.
    EXPECT_EQ(m.field("IDLUONG").asInt64(), a1);
    EXPECT_EQ(f.txtHo_Ten->text(), QStringLiteral("Nguyễn Văn An"));
    EXPECT_EQ(f.txtTen_pb->text(), QStringLiteral("Phòng hành chính"));

    m.field("SG_LD").setString("12.5");
    m.field("SG_LTN13").setString("4");
    f.DBQZNavigator1->NoticeMs = 1;
    f.DBQZNavigator1->BtnClick(nbPost);
    // The hours return with two decimals, 12.5 as 12.50 and 4 as 4.00, and the preset item 6106 is
    // saved with them.
    EXPECT_EQ(
        value("SELECT MSNV || '|' || IDLUONG || '|' || SG_LD || '|' || SG_LTN13 || '|' || MUCTG FROM BLDTG"),
        QStringLiteral("A1|%1|12.50|4.00|6106").arg(a1));
    EXPECT_FALSE(f.DBQZNavigator1->hasUnsaved());

    // an employee code that is found is taken as typed
    f.DBQZNavigator1BtnInsert();
    f.txtMSNV->setText("B2");
    // Drops the call recorded for C3, so that an empty log means no picker for B2.
    QzLookupLog::instance().clear();
    ASSERT_TRUE(f.txtMSNVExit());
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
    EXPECT_EQ(m.field("MSNV").asString(), "B2");
}

TEST_F(OvertimeEntry, MenuItemAsksForTheMonthAndACancelledChooserOpensNothing)
{
    addRow(3, "A1", "Nguyễn Văn An");
    // Writes one hours line per payroll row, here exactly one, with its key and month copied from
    // that row.
    exec(
        "INSERT INTO BLDTG (ID, IDLUONG, NAM, THANG, MSNV, SG_LD) SELECT GEN_ID(G_ID, 1), ID, NAM, THANG, "
        "MSNV, 8 "
        "FROM BLUONG");
    vuk::app::TMainForm main(1);
    ASSERT_TRUE(main.hasCommand(96));
    main.setItemEnabled(96, true);
    // Neither start value can be a correct result, so a form that never opens fails both checks.
    int lines = -1, month = 0;
    whenModal<TGetThangFORM>([&](TGetThangFORM& g) {
        g.spnThang->setValue(3);
        // Has to be registered before accept(), which leads on to the modal hours form.
        whenModal<TLDTGFORM>([&](TLDTGFORM& f) {
            lines = f.mBLDTG.recordCount();
            month = f.lThang;
            f.close();
        });
        g.accept();
    });
    main.item(96)->trigger();
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(month, 3);

    bool formOpened = false;
    whenModal<TGetThangFORM>([&](TGetThangFORM& g) {
        whenModal<TLDTGFORM>([&](TLDTGFORM& f) {
            // Stays false unless the hours form appears after the rejected chooser.
            formOpened = true;
            f.close();
        });
        g.reject();
    });
    main.item(96)->trigger();
    EXPECT_FALSE(formOpened);
}

}  // namespace
