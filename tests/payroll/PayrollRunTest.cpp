// The payroll runs of a month, figures checked by hand, and their dialogs.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QSpinBox>

#include "PayrollFixture.h"
#include "app/MainForm.h"
#include "payroll/PayrollRows.h"
#include "payroll/PayrollRunForms.h"

using namespace payrolltest;

namespace {

// Computes the pay and overtime of January 2026 in the database and compares the stored figures
// with sums worked by hand. A test writes its own BLUONG rows, hangs allowances, deductions, other
// income or overtime hours on them by their ID, then starts the run through the dialog or by
// calling the procedure directly. The results are read back as one text of columns joined by '|',
// so the decimals count in the comparison too. The dialogs report through the shared QzMessageLog,
// which is cleared before a click wherever earlier messages would mix in.
class PayrollRuns : public PayrollFixture {
protected:
    // A row of January with the default rates of the year and the columns given.
    qint64 row(const QString& msnv, const QString& columns = {}, const QString& values = {})
    {
        // The ID is drawn before the insert because the caller needs it twice: as the IDLUONG of
        // the detail lines and to read the figures back. Columns and values go into the statement
        // as SQL text, so they must agree in order and number, and a text value brings its own
        // quotes, as in "'1', 4.98".
        const qint64 id = dm->Cnn.nextValue("G_ID");
        exec(QStringLiteral(
                 "INSERT INTO BLUONG (ID, NAM, THANG, MSNV, HO_TEN, TLBHXHCQ, TLBHXHCB, TLBHYTCQ, TLBHYTCB, "
                 "TLKPCDCQ, TLKPCDCB, TLBHTNCQ, TLBHTNCB%1) VALUES (:ID, 2026, 1, :M, :M, 18, 8, 3, 1.5, "
                 "2, 0, 0, 0%2)")
                 .arg(columns.isEmpty() ? QString() : ", " + columns,
                      values.isEmpty() ? QString() : ", " + values),
             {{"ID", static_cast<long long>(id)}, {"M", msnv}});
        return id;
    }
    void line(const char* table, qint64 id, const QString& columns, const QString& values)
    {
        // A line belongs to its pay row through IDLUONG alone: the MSNV written here is 'X', which
        // is no employee of these tests, and the line still counts in the figures of its row.
        exec(QStringLiteral(
                 "INSERT INTO %1 (ID, IDLUONG, THANG, MSNV, %2) VALUES (GEN_ID(G_ID, 1), :I, 1, 'X', %3)")
                 .arg(QLatin1String(table), columns, values),
             {{"I", static_cast<long long>(id)}});
    }
    QString figures(qint64 id, const QString& columns)
    {
        // The columns may be one SQL expression of any kind. A NULL comes back as an empty text,
        // which is how a test sees that a run stored nothing.
        return value(QStringLiteral("SELECT %1 FROM BLUONG WHERE ID = :I").arg(columns),
                     {{"I", static_cast<long long>(id)}});
    }
    void compute(int rounding = 1, int ngayLv = 22, int ngayLvOd = 24, qint64 mltt = 2340000)
    {
        // Goes past the dialog, so the base wage and the day counts are these arguments and not
        // the stored parameters. PLAMTRON is the unit to round to, not the number of a dialog
        // button.
        dm->Cnn.executeProcedure("TINHLUONG", {{"PNAM", kYear},
                                               {"PTHANG", 1},
                                               {"MLTT", fb::Decimal::fromInt64(mltt)},
                                               {"PLAMTRON", rounding},
                                               {"PNGAYLVOD", ngayLvOd},
                                               {"PNGAYLV", ngayLv}});
    }
    static QString sum(const char* a, const char* b, const char* c, const char* d)
    {
        // Joins the four columns and adds nothing up. In SQL a NULL operand makes the whole ||
        // expression NULL, so a single column left uncomputed empties the text and fails a
        // comparison with figures.
        return QStringLiteral("%1 || '|' || %2 || '|' || %3 || '|' || %4")
            .arg(QLatin1String(a), QLatin1String(b), QLatin1String(c), QLatin1String(d));
    }
};

// 4,98 with a 0,5 allowance counted for every contribution, base 2.340.000, the rates of 2024
TEST_F(PayrollRuns, TheCheckRowThroughTheDialogAtEachRounding)
{
    const qint64 id = row("A1", "HTLUONG, HSLUONG, HSLUONGBH, HUONG, SO_NN", "'1', 4.98, 4.98, 100, 0");
    // All contributions are taken from (4,98 + 0,5) * 2.340.000 = 12.823.200. The employee pays 8
    // % = 1.025.856 and 1,5 % = 192.348, the employer 18 % = 2.308.176, and 12.823.200 - 1.025.856
    // - 192.348 = 11.604.996 is left to pay out.
    line("PHUCAP", id, "MA_PC, GIA_TRI, TINHBHXH, TINHBHYT, TINHKPCD, TINHBHTN, TRU_NN",
         "'CV', 0.5, 'C', 'C', 'C', 'C', 'K'");
    struct Case {
        int choice;
        const char* expected;  // TBHXH_CB | TBHYT_CB | TBHXH_CQ | CON_LINH
    };
    TTinhLuongFORM f;
    EXPECT_EQ(f.txtMLTT->text(), "2.340.000");
    for (const Case& c : {Case{0, "1025856.00|192348.00|2308176.00|11604996.00"},
                          Case{1, "1025900.00|192300.00|2308200.00|11605000.00"},
                          Case{2, "1026000.00|192000.00|2308000.00|11605000.00"}}) {
        SCOPED_TRACE(c.choice);
        f.lamTron->button(c.choice)->setChecked(true);
        QzMessageLog::instance().clear();
        f.cxButton1Click();
        EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
        EXPECT_EQ(figures(id, sum("TBHXH_CB", "TBHYT_CB", "TBHXH_CQ", "CON_LINH")).toStdString(), c.expected);
        // The total is the sum of parts already rounded: to thousands 11.653.200 becomes
        // 11.653.000, and with 1.170.000 gives 12.823.000. Rounding to hundreds leaves the pay
        // alone, as it ends in 00, and shows only in the 2 % contribution, 256.464 to 256.500.
        EXPECT_EQ(figures(id, sum("LUONG", "TONG_PC", "TONG_LUONG", "TKPCD_CQ")),
                  c.choice == 0   ? "11653200.00|1170000.00|12823200.00|256464.00"
                  : c.choice == 1 ? "11653200.00|1170000.00|12823200.00|256500.00"
                                  : "11653000.00|1170000.00|12823000.00|256000.00");  // the pay too
    }
    // again: the same figures; a base typed for one run changes that run only
    const QString before = figures(id, sum("LUONG", "TONG_PC", "TBHXH_CB", "CON_LINH"));
    // The loop's last choice, thousands, is still checked. A run that built on its own earlier
    // results would drift here.
    f.cxButton1Click();
    EXPECT_EQ(figures(id, sum("LUONG", "TONG_PC", "TBHXH_CB", "CON_LINH")), before);
    // With units again, 4,98 * 2.000.000 = 9.960.000. The form created at the end reads the stored
    // parameter afresh, so its 2.340.000 shows that the typed base was not saved.
    f.lamTron->button(0)->setChecked(true);
    f.txtMLTT->setText("2.000.000");
    f.cxButton1Click();
    EXPECT_EQ(figures(id, "LUONG"), "9960000.00");
    EXPECT_EQ(TTinhLuongFORM().txtMLTT->text(), "2.340.000");
}

// The base wage is kept as text: read exactly whether the program or a user wrote it; a text that is
// no wage is shown for mending and refused, never taken as 0.
TEST_F(PayrollRuns, TheStoredBaseWageIsReadExactlyOrShownToBeMended)
{
    // A dot is judged by its place: in 2.340.000 it parts groups of three, while in 1490000.50 the
    // digits before it are not grouped, so it is the decimal mark. A comma is only a decimal mark,
    // and two of them make 2,340,000 no number.
    struct Case {
        const char* stored;
        const char* read;  // nullptr: no wage
        const char* shown;
    } cases[] = {
        {"2340000", "2340000", "2.340.000"},     {"1490000.50", "1490000.5", "1.490.000,5"},
        {"2.340.000", "2340000", "2.340.000"},   {"1.490.000,5", "1490000.5", "1.490.000,5"},
        {"hai triệu", nullptr, "hai triệu"},     {"2,340,000", nullptr, "2,340,000"},
        {"1490000.125", nullptr, "1490000.125"},  // more decimals than a wage has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = :V WHERE NAME = 'MLTT'", {{"V", QString(c.stored)}});
        const vuk::payroll::PayrollParams p = vuk::payroll::PayrollParams::read(*dm);
        // Created after the update, since the box is filled from the stored text when the form is
        // built.
        TTinhLuongFORM f;
        EXPECT_EQ(f.txtMLTT->text(), QString::fromUtf8(c.shown));
        QzMessageLog::instance().clear();
        if (c.read) {
            EXPECT_EQ(p.mltt, fb::Decimal::fromString(QString::fromLatin1(c.read)));
            EXPECT_TRUE(p.mlttRefused.isEmpty());
        } else {
            EXPECT_EQ(p.mlttRefused, QString::fromUtf8(c.stored));
            f.cxButton1Click();
            EXPECT_EQ(messages(), QStringList{"Mức lương tối thiểu không hợp lệ"});
        }
    }
}

// The working days of a month are whole numbers kept as text: one that is no such number is told,
// and the run that would take it as 0 is refused until it is mended; a missing one is 0.
TEST_F(PayrollRuns, AStoredCountOfWorkingDaysThatIsNoCountStopsTheRun)
{
    // The row has no days off and no allowance lines, so a count of 0 divides nothing and the
    // blank case can still end in a finished run.
    const qint64 id = row("A1", "HTLUONG, HSLUONG, HSLUONGBH, HUONG, SO_NN", "'1', 2.34, 2.34, 100, 0");
    struct Case {
        const char* name;
        const char* stored;
        int read;           // -1: refused
        const char* label;  // of the refused count
    } cases[] = {
        {"NGAYLV", "22", 22, nullptr},
        {"NGAYLV", " 21 ", 21, nullptr},
        {"NGAYLV", "", 0, nullptr},
        {"NGAYLV", "hai mươi hai", -1, "Số ngày làm việc"},
        {"NGAYLV", "21,5", -1, "Số ngày làm việc"},
        {"NGAYLV", "-3", -1, "Số ngày làm việc"},
        {"NGAYLVOD", "24", 24, nullptr},
        {"NGAYLVOD", "2 4", -1, "Số ngày làm việc khi nghỉ ốm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.stored);
        const bool days = qstrcmp(c.name, "NGAYLV") == 0;
        // Both counts are written on each pass, the one not under test with a good value.
        // Otherwise the "-3" left in NGAYLV would still refuse the run when the NGAYLVOD cases
        // begin.
        for (const auto& [name, good] : {std::pair{"NGAYLV", "22"}, std::pair{"NGAYLVOD", "24"}})
            exec(
                "UPDATE OR INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, :NAME, :V) MATCHING (NAM, "
                "NAME)",
                {{"N", kYear},
                 {"NAME", QString::fromLatin1(name)},
                 {"V", QString::fromUtf8(qstrcmp(name, c.name) == 0 ? c.stored : good)}});
        // Empties the pay of the pass before, so that a pay found afterwards can only come from
        // this run and an empty one proves that it was refused.
        exec("UPDATE BLUONG SET LUONG = NULL WHERE ID = :I", {{"I", static_cast<long long>(id)}});
        const vuk::payroll::PayrollParams p = vuk::payroll::PayrollParams::read(*dm);
        const int read = days ? p.ngayLv : p.ngayLvOd;
        const QString refusal = days ? p.ngayLvRefusal : p.ngayLvOdRefusal;
        TTinhLuongFORM f;
        QzMessageLog::instance().clear();
        f.cxButton1Click();
        if (c.read >= 0) {
            EXPECT_EQ(read, c.read);
            EXPECT_TRUE(refusal.isEmpty());
            EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
            EXPECT_NE(figures(id, "LUONG"), "");
        } else {
            // The message quotes the text without its outer blanks but keeps the inner ones, so "2
            // 4" is shown as typed and not as 24.
            const QString message = "'" + QString::fromUtf8(c.stored).trimmed() +
                                    "' không phải là giá trị hợp lệ của " + QString::fromUtf8(c.label);
            EXPECT_EQ(refusal, message);
            EXPECT_EQ(messages(), QStringList{message});
            EXPECT_EQ(figures(id, "LUONG"), "");  // nothing ran
        }
    }
}

TEST_F(PayrollRuns, FixedPayProbationDaysOffDeductionsAndIncomePaidElsewhere)
{
    const qint64 fixed = row("F1", "HTLUONG, TIENCONG, TIENCONGBH, SO_NN", "'2', 5000000, 5000000, 0");
    // 85 % on probation, 3 days off of 22 taken off the pay and off one allowance; another allowance
    // for 11 of the month's 22 working days
    const qint64 probation = row(
        "P1",
        "HTLUONG, HSLUONG, HSLUONGBH, HUONG, SO_NN, NGAYLVOD, TLUONG_NN, NN_BHXH, NN_BHYT, NN_KPCD, NN_BHTN",
        "'1', 2.34, 2.34, 85, 3, 22, 'C', 'C', 'C', 'C', 'C'");
    line("PHUCAP", probation, "MA_PC, GIA_TRI, TRU_NN, TINHBHXH", "'KV', 0.2, 'C', 'K'");
    line("PHUCAP", probation, "MA_PC, GIA_TRI, SN, TINHBHXH", "'TH', 0.1, 11, 'K'");
    // 15 days off with no contribution, a deduction, income paid by another body
    const qint64 leave = row(
        "L1", "HTLUONG, HSLUONG, HSLUONGBH, SO_NN, NGAYLVOD, TLUONG_NN, NN_BHXH, NN_BHYT, NN_KPCD, NN_BHTN",
        "'1', 3, 3, 15, 22, 'C', 'K', 'K', 'K', 'K'");
    line("GIAMTRU", leave, "MA_GTRU, TIEN", "'TU', 100000");
    line("TNKHAC", leave, "MA_TNKHAC, GIA_TRI, CQ_TRA, TRU_NN", "'NGOAI', 500000, 'K', 'K'");
    line("TNKHAC", leave, "MA_TNKHAC, GIA_TRI, CQ_TRA, TRU_NN", "'TX', 200000, 'C', 'C'");
    compute();
    EXPECT_EQ(figures(fixed, sum("LUONG", "TBHXH_CB", "TBHYT_CB", "CON_LINH")),
              "5000000.00|400000.00|75000.00|4525000.00");
    // 5.475.600 * 85 % = 4.654.260; * 3/22 = 634.671,8 off; allowances 468.000 * 19/22 + 234.000 * 11/22
    EXPECT_EQ(figures(probation, sum("TLHUONG", "TLUONGNN", "LUONG", "TONG_PC")),
              "4654260.00|634672.00|4019588.00|521182.00");
    // The contributions ignore both the probation rate and the days off: 2,34 * 2.340.000 =
    // 5.475.600, of which 8 % is 438.048 and 1,5 % is 82.134. The payout is 4.019.588 + 521.182 -
    // 438.048 - 82.134 = 4.020.588.
    EXPECT_EQ(figures(probation, sum("TBHXH_CB", "TBHYT_CB", "TONG_LUONG", "CON_LINH")),
              "438048.00|82134.00|4540770.00|4020588.00");
    // 7.020.000 * 15/22 off; the 200.000 income keeps 7/22; the 500.000 is not this unit's
    EXPECT_EQ(figures(leave, sum("LUONG", "TONG_GTRU", "TONG_TNKHAC", "CON_LINH")),
              "2233636.00|100000.00|63636.00|2197272.00");
    // This row has 'K' in the NN_ columns where the probation row has 'C': its contributions drop
    // to zero for the 15 days off, while the other row pays them in full.
    EXPECT_EQ(figures(leave, sum("TBHXH_CB", "TBHXH_CQ", "HTBHKPCD", "TDBH_KPCD")), "0.00|0.00|K|0.00");
    // The run writes the reduced amount back into the TNKHAC line: 200.000 * 7/22 = 63.636. The
    // line with CQ_TRA 'K' keeps its 500.000 and stays out of the total.
    EXPECT_EQ(value("SELECT LIST(TIEN, '|') FROM (SELECT TIEN FROM TNKHAC ORDER BY TIEN)"),
              "63636.00|500000.00");
    EXPECT_EQ(figures(probation, "HTBHKPCD || '|' || TDBH_KPCD || '|' || HSLPTTH || '|' || TIEN_TTHUE"),
              "C|5475600.00|2.3400|0.00");
}

TEST_F(PayrollRuns, AFailingRowChangesNothingAndNamesTheEmployeeOnce)
{
    const qint64 good = row("A1", "HTLUONG, HSLUONG, SO_NN", "'1', 2.34, 0");
    row("B2", "HTLUONG, HSLUONG, SO_NN, TLUONG_NN", "'1', 2.34, 2, 'C'");  // no working days to divide by
    setSysvar("NGAYLVOD", "0");
    TTinhLuongFORM f;
    f.show();
    f.cxButton1Click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("B2")) << messages()[0].toStdString();
    EXPECT_EQ(BusySplashWidget(), nullptr);
    EXPECT_TRUE(f.isVisible());
    // A1 could be computed by itself, yet its pay is still NULL, so the failure of B2 undid the
    // whole run. COALESCE turns that NULL into -1, which cannot be mistaken for a pay.
    EXPECT_EQ(figures(good, "COALESCE(LUONG, -1)"), "-1.00");
}

TEST_F(PayrollRuns, OvertimeByHandAndEitherOrderEndsEqual)
{
    const QString hours =
        "SG_LD, SG_LTN11, SG_LTN12, SG_LTN13, SG_LTD11, SG_LTD12, SG_LTD13, SG_LTN21, SG_LTN22, "
        "SG_LTN23, SG_LTD21, SG_LTD22, SG_LTD23";
    qint64 ids[2];
    for (int i = 0; i < 2; ++i) {
        ids[i] = row(i == 0 ? "A1" : "B2", "HTLUONG, HSLUONG, HSLUONGBH, SO_NN", "'1', 4.98, 4.98, 0");
        exec("INSERT INTO BLDTG (ID, IDLUONG, NAM, THANG, MSNV, " + hours +
                 ") VALUES (GEN_ID(G_ID, 1), :I, 2026, 1, 'X', 10, 4, 2, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1)",
             {{"I", static_cast<long long>(ids[i])}});
    }
    const std::vector<qint64> first{ids[0]}, second{ids[1]};
    auto overtime = [this](int rounding) {
        dm->Cnn.executeProcedure("TINHLDTG", {{"PTHANG", 1}, {"PNAM", kYear}, {"PLAMTRON", rounding}});
    };
    // the month's pay 11.653.200 for 34,95 weighted hours of 22 * 8
    compute();
    // 11.653.200 / 176 * 34,95 = 2.314.087. It raises the total but bears no contributions:
    // 13.967.287 less 8 % and 1,5 % of 11.653.200 (932.256 + 174.798) leaves 12.860.233.
    overtime(1);
    EXPECT_EQ(figures(ids[0], sum("TT_LDTG", "LUONG", "TONG_LUONG", "CON_LINH")),
              "2314087.00|11653200.00|13967287.00|12860233.00");
    // the other order: the computation keeps the overtime pay
    exec("UPDATE BLUONG SET TT_LDTG = NULL, LUONG = NULL, TONG_LUONG = NULL, CON_LINH = NULL");
    // LUONG is NULL in both rows at this point, so the overtime pay has to be found without the
    // stored pay of the month.
    overtime(1);
    compute();
    const QString all = "TT_LDTG || LUONG || TONG_PC || TONG_LUONG || CON_LINH || TBHXH_CB || TBHYT_CB";
    EXPECT_EQ(figures(ids[0], all), figures(ids[1], all));
    EXPECT_EQ(figures(ids[0], sum("TT_LDTG", "LUONG", "TONG_LUONG", "CON_LINH")),
              "2314087.00|11653200.00|13967287.00|12860233.00");

    TTinhLDTGFORM f;
    f.lamTron->button(2)->setChecked(true);  // to thousands
    EXPECT_EQ(f.PLAMTRON(), 1000);
    f.cxButton1Click();
    EXPECT_EQ(figures(ids[0], "TT_LDTG"), "2314000.00");
    EXPECT_EQ(messages().last(), "Đã thực hiện xong");
}

TEST_F(PayrollRuns, MenuItemsOfTheUnitKindOneWindowOpenTheRuns)
{
    vuk::app::TMainForm main(1);
    for (int item : {95, 97}) {
        SCOPED_TRACE(item);
        QString opened;
        // The handler must be in place before trigger(), which does not return until the dialog is
        // closed. The object name is noted first because closing ends the handler's use of the
        // dialog.
        whenModal<QDialog>([&](QDialog& d) {
            opened = d.objectName();
            d.close();
        });
        main.setItemEnabled(item, true);
        main.item(item)->trigger();
        EXPECT_EQ(opened, item == 95 ? "TTinhLuongFORM" : "TTinhLDTGFORM");
    }
}

}  // namespace
