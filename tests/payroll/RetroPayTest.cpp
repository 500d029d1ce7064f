// Retroactive pay: the coefficient lines of a month, and the retroactive sheet of a change of the
// minimum wage filled from a payroll month or from another retroactive sheet, figures checked by hand.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QSpinBox>

#include "PayrollFixture.h"
#include "app/MainForm.h"
#include "controls/DBQZNavigator.h"
#include "payroll/BLUONGForm.h"
#include "payroll/GETTHANGNAMFORM.h"
#include "payroll/VTL0FORM.h"
#include "payroll/VTLINH1FORM.h"
#include "payroll/VTLINH20FORM.h"

using namespace payrolltest;

namespace {

// Takes the number as text, so that an expected value such as 0.34 is the exact decimal and not a
// rounded double.
fb::Decimal dec(const char* text)
{
    return fb::Decimal::fromString(QString::fromLatin1(text));
}

// A test puts in the payroll rows first, then computes the month that was already paid, then calls
// run. The procedure's rows land in BTLINH2L under THANG 5, with the made-up month in THANG_TL,
// and sheet reads them back by those two keys.
class RetroPay : public PayrollFixture {
protected:
    // A row with the default rates of the year; A1 carries a 0,5 allowance counted everywhere.
    qint64 employee(int month, const QString& msnv, const QString& hs)
    {
        // The key is fetched before the insert because the allowance row below has to point to it
        // through IDLUONG.
        const qint64 id = dm->Cnn.nextValue("G_ID");
        exec(
            "INSERT INTO BLUONG (ID, NAM, THANG, MSNV, HO_TEN, HTLUONG, HSLUONG, HSLUONGBH, HUONG, SO_NN, "
            "TLBHXHCQ, "
            "TLBHXHCB, TLBHYTCQ, TLBHYTCB, TLKPCDCQ, TLKPCDCB, TLBHTNCQ, TLBHTNCB) VALUES (:ID, 2026, :T, "
            ":M, :M, '1', "
            ":HS, :HS, 100, 0, 18, 8, 3, 1.5, 2, 0, 0, 0)",
            {{"ID", static_cast<long long>(id)},
             {"T", month},
             {"M", msnv},
             {"HS", fb::Decimal::fromString(hs)}});
        // One employee with an allowance and one without cover both cases: 0,5 x 2.340.000 =
        // 1.170.000 for A1, while B2 must show 0.00.
        if (msnv == "A1")
            exec(
                "INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, GIA_TRI, TINHBHXH, TINHBHYT, TINHKPCD, "
                "TINHBHTN) VALUES (GEN_ID(G_ID, 1), :I, :T, 'A1', 'CV', 0.5, 'C', 'C', 'C', 'C')",
                {{"I", static_cast<long long>(id)}, {"T", month}});
        return id;
    }
    // Works on the whole month and takes no employee, so the month's rows must be in place before
    // the call. They are inserted under 2026, which kYear has to equal.
    void compute(int month, qint64 mltt)
    {
        dm->Cnn.executeProcedure("TINHLUONG", {{"PNAM", kYear},
                                               {"PTHANG", month},
                                               {"MLTT", fb::Decimal::fromInt64(mltt)},
                                               {"PLAMTRON", 1},
                                               {"PNGAYLVOD", 24},
                                               {"PNGAYLV", 22}});
    }
    // For LUONG2TL oldMonth is the payroll month to copy from; for TL2TL it is the made-up month
    // of an existing sheet. The procedure name is put into the text because SQL cannot take it as
    // a parameter. RECC is the number of rows the sheet received.
    int run(const char* proc, int oldMonth, int madeUp, qint64 mltt = 2340000)
    {
        auto r = dm->Cnn.selectOne(
            QStringLiteral("SELECT RECC FROM %1(:O, 2026, 5, 2026, :M, 2026, :L)").arg(QLatin1String(proc)),
            {{"O", oldMonth}, {"M", madeUp}, {"L", fb::Decimal::fromInt64(mltt)}});
        return static_cast<int>(r->value(0).toInt64());
    }
    // Folds the rows into one string, so a missing, extra or wrong row shows in a single
    // comparison. The inner ORDER BY puts A1 before B2; columns is an SQL expression, not a plain
    // list of names.
    QString sheet(int madeUp, const QString& columns)
    {
        return value(QStringLiteral("SELECT LIST(F, ';') FROM (SELECT %1 AS F FROM BTLINH2L WHERE NAM = 2026 "
                                    "AND THANG = 5 AND THANG_TL = :M ORDER BY MSNV)")
                         .arg(columns),
                     {{"M", madeUp}});
    }
    // January paid at 1.800.000 to A1 and B2; the March payroll (A1, B2 and C3, who was not paid in
    // January) is the source.
    void madeUpJanuary()
    {
        employee(1, "A1", "4.98");
        employee(1, "B2", "2.34");
        // January's computed amounts are what the sheet subtracts, 4,98 x 1.800.000 = 8.964.000
        // for A1. March is deliberately not computed: the sheet works from its coefficients and
        // allowances at the new wage.
        compute(1, 1800000);
        employee(3, "A1", "4.98");
        employee(3, "B2", "2.34");
        employee(3, "C3", "3.00");
    }
};

// In Firebird a NULL in one of these columns makes the whole expression NULL, and LIST then drops
// that employee from the result.
const char* const kFigures = "MSNV || '|' || LUONG || '|' || TONG_PC || '|' || TBHXH_CB || '|' || CON_LINH";

TEST_F(RetroPay, FromAPayrollMonthEachEmployeePaidInTheMadeUpMonthGetsTheDifference)
{
    madeUpJanuary();
    // The source has three rows but two are written: C3 has no January row to take a difference
    // from. A1's net follows from the gross difference of 2.959.200 less the rates 8 and 1,5, that
    // is 9,5 % or 281.124.
    EXPECT_EQ(run("LUONG2TL", 3, 1), 2);
    // A1: 11.653.200 - 8.964.000; allowance 1.170.000 - 900.000; BHXH 8 % of 12.823.200 and of 9.864.000;
    // net 11.604.996 - 8.926.920. B2: 5.475.600 - 4.212.000, net 4.955.418 - 3.811.860.
    EXPECT_EQ(sheet(1, kFigures),
              "A1|2689200.00|270000.00|236736.00|2678076.00;"
              "B2|1263600.00|0.00|101088.00|1143558.00");
    EXPECT_EQ(sheet(1, "MLTT_TL || '|' || NAM_TL || '|' || HSLUONG"),
              "2340000.00|2026|4.9800;2340000.00|2026|2.3400");
    // the inputs' lines come along, on the new row
    EXPECT_EQ(
        value("SELECT P.MA_PC || '|' || P.GIA_TRI || '|' || P.THANG FROM PHUCAP P JOIN BTLINH2L T ON T.ID = "
              "P.IDLUONG"),
        "CV|0.5000|5");
    // again: the sheet is replaced, nobody twice
    EXPECT_EQ(run("LUONG2TL", 3, 1), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BTLINH2L"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP P JOIN BTLINH2L T ON T.ID = P.IDLUONG"), 1);
    // The join above cannot see an allowance line whose sheet row has been deleted. Counting the
    // whole table can: a line left over from the first run would make it 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP"), 3);  // January's, March's and the sheet's
    // a source that gives no row leaves the sheet as it is
    EXPECT_EQ(run("LUONG2TL", 7, 1), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BTLINH2L"), 2);
}

TEST_F(RetroPay, FromAnotherRetroactiveSheetAlike)
{
    madeUpJanuary();
    // An ASSERT, because January's sheet is the source for the rest of the test.
    ASSERT_EQ(run("LUONG2TL", 3, 1), 2);
    employee(2, "A1", "4.98");  // February paid only A1, at the old wage too
    compute(2, 1800000);
    // January's sheet holds A1 and B2, but B2 has no February row, so one row is written.
    EXPECT_EQ(run("TL2TL", 1, 2), 1);
    // The same figures as for January, since February was paid with the same coefficient,
    // allowance and wage.
    EXPECT_EQ(sheet(2, kFigures), "A1|2689200.00|270000.00|236736.00|2678076.00");
    EXPECT_EQ(run("TL2TL", 1, 2), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BTLINH2L WHERE THANG_TL = 2"), 1);
    // no sheet made up for June
    EXPECT_EQ(run("TL2TL", 6, 2), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BTLINH2L WHERE THANG_TL = 2"), 1);
}

TEST_F(RetroPay, MinimumWageDialogRefusesAZeroWageAndReportsAnEmptySource)
{
    madeUpJanuary();
    TVTLINH20FORM f;
    f.lThang = 5;
    // The made-up month cannot be put in a year after the working year.
    EXPECT_EQ(f.spnNam->maximum(), kYear);
    EXPECT_EQ(f.spnNam->value(), kYear);
    // every button first wants the wage; nothing opens before
    for (auto click :
         {&TVTLINH20FORM::cxButton1Click, &TVTLINH20FORM::cxButton3Click, &TVTLINH20FORM::cxButton4Click}) {
        // The messages pile up in one log; without clearing it the second button would be compared
        // with two refusals.
        QzMessageLog::instance().clear();
        (f.*click)();
        EXPECT_EQ(messages(), QStringList{"Chưa vào mức lương tối thiểu truy lĩnh"});
        EXPECT_TRUE(QzLookupLog::instance().calls.empty());
    }
    auto choose = [](int month) {
        // Queues the reply to the month chooser, so it must be called before the click that opens
        // it. The script runs after choose has returned, hence the copy of month. The cast holds
        // as long as the next dialog asked for is a TGETTHANGNAMFORM.
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([=](QDialog& d) {
            auto& g = static_cast<TGETTHANGNAMFORM&>(d);
            g.spnThang->setValue(month);
            g.accept();
            return int(QDialog::Accepted);
        }));
    };
    f.txtMLTT_TL->setText("2.340.000");
    f.spnThang->setValue(1);
    QzMessageLog::instance().clear();
    choose(3);
    answer(mrYes);
    // This button fills from a payroll month, cxButton4Click from another retroactive sheet. Month
    // 7 has no such sheet, so the second click ends in the report of an empty source.
    f.cxButton3Click();
    choose(7);
    answer(mrYes);
    f.cxButton4Click();
    choose(3);
    answer(mrNo);
    f.cxButton3Click();
    // Two messages for the first click, two for the second, and the question alone for the third,
    // where No stops before any work is done.
    EXPECT_EQ(messages(),
              (QStringList{
                  "Bạn có chắc chắn chuyển số liệu từ bảng lương tháng 3 năm 2026 sang bảng lương truy lĩnh "
                  "tháng 1 năm 2026",
                  "Đã thực hiện xong",
                  "Bạn có chắc chắn chuyển số liệu từ bảng truy lĩnh lương tháng 7 năm 2026 sang bảng lương "
                  "truy lĩnh tháng 1 năm 2026",
                  "Không có số liệu bảng truy lĩnh lương tháng7 năm 2026",
                  "Bạn có chắc chắn chuyển số liệu từ bảng lương tháng 3 năm 2026 sang bảng lương truy lĩnh "
                  "tháng 1 năm 2026"}));
    // Still the rows of the first fill: neither the empty source nor the refused question has
    // cleared them.
    EXPECT_EQ(sheet(1, "MSNV"), "A1;B2");

    // OK opens the retroactive sheet of the made-up month
    int rows = -1;
    QString title;
    // Set up before the click, because the form has to be read and closed while the click is still
    // running. If it never opens, rows stays -1 and the check below fails.
    whenModal<TBLUONGForm>([&](TBLUONGForm& s) {
        rows = s.mBLUONG.recordCount();
        title = s.windowTitle();
        EXPECT_EQ(s.lLoai, 2);
        s.close();
    });
    f.cxButton1Click();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(title, "Cập nhật truy lĩnh lương tối thiểu tháng 1 năm 2026");
}

// The start month itself counts as the first, so the end lies months - 1 later: 11/2012 with 3
// gives 11, 12 and 1/2013. A leading zero in the start is dropped in the result.
TEST(RetroEndMonth, CountsOnFromTheStartMonth)
{
    const struct {
        const char* start;
        int months;
        const char* end;
    } cases[] = {{"11/2012", 3, "1/2013"},
                 {"3/2013", 12, "2/2014"},
                 {"03/2013", 1, "3/2013"},
                 {"12/2020", 13, "12/2021"},
                 {"1/20", 2, ""}};
    for (const auto& c : cases) EXPECT_EQ(RetroEndMonth(c.start, c.months), c.end) << c.start;
}

class CoefficientLines : public PayrollFixture {
protected:
    // lThang has to be set before openMonth, which loads that month. A failed ASSERT leaves this
    // helper but not the test that called it.
    void open(TVTLINH1FORM& f)
    {
        f.lThang = 5;
        f.openMonth();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
};

TEST_F(CoefficientLines, ALineTakesTheEmployeeAndItsCoefficientsAndIsSaved)
{
    const qint64 a1 = addRow(5, "A1", "Nguyễn Văn An");  // coefficient 2,34
    // Set before the insert, since a new line takes its MLTT_TL from this setting.
    setSysvar("MLTT", "2340000");
    TVTLINH1FORM f;
    open(f);
    EXPECT_FALSE(f.txtHSCU->isEnabled());
    f.DBQZNavigator1BtnInsert();
    ds::Dataset& m = f.mBTLINH;
    EXPECT_EQ(m.field("MLTT_TL").asDecimal(), fb::Decimal::fromInt64(2340000));
    // Month and year in one number, 5 x 10000 + 2026 = 52026, so one comparison checks both.
    EXPECT_EQ(m.field("THANG").asInt() * 10000 + m.field("NAM").asInt(), 5 * 10000 + kYear);
    f.txtMSNV->setText("A1");
    // The exit handler is called directly instead of moving the focus. It finds the employee's
    // payroll row of the month and fills the link, the new coefficient and the name from it.
    ASSERT_TRUE(f.txtMSNVExit());
    EXPECT_EQ(m.field("IDLUONG").asInt64(), a1);
    EXPECT_EQ(m.field("HSMOI").asDecimal(), dec("2.34"));
    EXPECT_EQ(f.txtHo_Ten->text(), QStringLiteral("Nguyễn Văn An"));

    // the coefficient paid back follows a rise and is reset when there is none
    const struct {
        const char* cu;
        const char* moi;
        const char* hstl;
    } steps[] = {{"2", "2.34", "0.34"}, {"2.5", "2.34", "0"}, {"2.1", "2.34", "0.24"}, {"2.34", "2.34", "0"}};
    // A fall from 2,5 to 2,34 gives 0 and not -0,16. Both zero cases come after a rise, so an
    // amount left over from the step before would show.
    for (const auto& s : steps) {
        m.field("HSCU").setDecimal(dec(s.cu));
        m.field("HSMOI").setDecimal(dec(s.moi));
        f.txtHSCUExit();
        EXPECT_EQ(m.field("HSTL").asDecimal(), dec(s.hstl)) << s.cu;
    }
    // The last step left HSTL at 0; this brings back 0,34, which the saved line is checked for at
    // the end.
    m.field("HSCU").setDecimal(dec("2"));
    f.txtHSCUExit();

    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.spnSo_ThangExit());
    EXPECT_EQ(messages(), QStringList{"Chưa vào số tháng truy lĩnh"});
    // The end month is worked out from this number, so it is set before the start month: 11/2025
    // with 3 gives 1/2026.
    m.field("SO_THANG").setInt(3);
    QzMessageLog::instance().clear();
    f.txtTu_Thang->setText("1/20");
    EXPECT_FALSE(f.txtTu_ThangPropertiesValidate());
    EXPECT_EQ(messages(), QStringList{"Nhập sai từ tháng"});
    m.field("MUCTL").setString("6001");
    EXPECT_TRUE(f.txtMucTLExit());
    // The expected group is read from the setting and not written out, so the test holds whatever
    // the database contains.
    EXPECT_EQ(m.field("NHOM_MUCTL").asString(), dm->GetSysvarString("NHOM_MUCC").trimmed());
    m.field("TU_THANG").setString("11/2025");
    EXPECT_TRUE(f.txtTu_ThangExit());
    EXPECT_EQ(f.txtDen_Thang->text(), "1/2026");
    f.DBQZNavigator1->NoticeMs = 1;
    QzMessageLog::instance().clear();
    f.DBQZNavigator1->BtnClick(nbPost);
    EXPECT_EQ(messages(), QStringList{}) << messages().join("\n").toStdString();
    // Read by SQL from the table and not from the form's dataset, which shows that the post
    // reached the database.
    EXPECT_EQ(
        value(
            "SELECT MSNV || '|' || IDLUONG || '|' || HSTL || '|' || DEN_THANG || '|' || MLTT_TL FROM BTLINH"),
        QStringLiteral("A1|%1|0.3400|1/2026|2340000.00").arg(a1));
}

TEST_F(CoefficientLines, ChooserOpensTheEditorOfItsKindAndTheMenuItemOpensTheChooser)
{
    addRow(5, "A1", "Nguyễn Văn An");
    TVTL0FORM c;
    c.spnThang->setValue(5);
    QString opened;
    int month = 0;
    auto closeNext = [&] {
        // Waits for a dialog of whatever kind, so a wrong editor is recorded by its name and
        // closed. It is armed anew before each click that should open one.
        whenModal<QDialog>([&](QDialog& d) {
            opened = d.objectName();
            if (auto* e = qobject_cast<TVTLINH1FORM*>(&d)) month = e->lThang;
            if (auto* e = qobject_cast<TVTLINH20FORM*>(&d)) month = e->lThang;
            d.close();
        });
    };
    closeNext();
    // No kind has been chosen yet, so this also checks that the first one is preselected.
    c.cxButton1Click();
    EXPECT_EQ(opened, "TVTLINH1FORM");
    EXPECT_EQ(month, 5);
    c.loaiTl->button(1)->setChecked(true);
    closeNext();
    c.cxButton1Click();
    EXPECT_EQ(opened, "TVTLINH20FORM");
    // the third kind has no editor
    opened.clear();
    c.loaiTl->button(2)->setChecked(true);
    // closeNext is not called here, as no dialog is expected.
    c.cxButton1Click();
    EXPECT_TRUE(opened.isEmpty());
    QApplication::processEvents();

    vuk::app::TMainForm main(1);
    // Qt ignores trigger() on a disabled action, so the item is enabled first.
    main.setItemEnabled(94, true);
    whenModal<QDialog>([&](QDialog& d) {
        opened = d.objectName();
        d.close();
    });
    main.item(94)->trigger();
    EXPECT_EQ(opened, "TVTL0FORM");
}

}  // namespace
