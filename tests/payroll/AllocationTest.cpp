// The month's salaries by funding source, and the allowance cross table of a month.
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>

#include "PayrollFixture.h"
#include "app/MainForm.h"
#include "controls/DBQZNavigator.h"
#include "payroll/GetThangFORM.h"
#include "payroll/GetThangPBFORM.h"
#include "payroll/PhanBoLuongForm.h"
#include "payroll/VQPhuCapForm.h"
#include "platform/ui/DataGrid.h"

using namespace payrolltest;

namespace {

// Parses the text itself, so an amount such as 7000000.50 keeps its exact decimals and never
// passes through a double.
fb::Decimal dec(const char* text)
{
    return fb::Decimal::fromString(QString::fromLatin1(text));
}

class Allocation : public PayrollFixture {};

TEST_F(Allocation, TypedSharesAreSavedExactlyBesideThePostingsTotal)
{
    // Columns are LOAI, THANG, TK_NO and TIEN. January keeps 7000000.50 + 500000 = 7500000.50;
    // month 2 has only the 100. Each rejected row breaks one condition, so a wrong total shows
    // which filter failed.
    const char* postings[][4] = {{"2", "1", "6611", "7000000.50"},  // counted
                                 {"3", "1", "6612", "500000"},      // counted
                                 {"1", "1", "6611", "900000"},      // kind 1: not counted
                                 {"2", "1", "334", "300000"},       // not an expense account
                                 {"2", "2", "6611", "100"}};        // another month
    for (const auto& p : postings)
        exec(
            "INSERT INTO DKLUONG (ID, NAM, THANG, LOAI, TK_NO, TIEN) VALUES (GEN_ID(G_ID, 1), 2026, :T, :L, "
            ":K, :V)",
            {{"L", QString(p[0]).toInt()}, {"T", QString(p[1]).toInt()}, {"K", p[2]}, {"V", dec(p[3])}});
    TPhanBoLuongForm f;
    // openMonth() takes no argument and works on lThang, so the month has to be set first.
    f.lThang = 1;
    f.openMonth();
    // The box rounds 7500000.50 up to a whole amount and groups the thousands with dots; the field
    // compared next must still hold the half.
    EXPECT_EQ(f.txtTien661->text(), "7.500.001");  // shown as money, the sum held exactly
    EXPECT_EQ(f.qSUM661.field("TIEN").asDecimal(), dec("7500000.50"));
    ds::Query& q = f.qNGUONLUONG;
    // The two shares add up to 4500000.50 + 3000000 = 7500000.50, the same as the postings' total,
    // and only the code and the amount are typed. Order number, group and month are left for the
    // form to supply.
    for (const char* share : {"4500000.50", "3000000"}) {
        q.append();
        q.field("MA_CLK").setString("422490491");
        q.field("TIEN").setDecimal(dec(share));
        q.post();
    }
    // Appended while the second share is the current row, which is why the saved item is later
    // expected under STT 2.
    f.qNGUONLUONGMUC.append();
    f.qNGUONLUONGMUC.field("MA_MUC").setString("6001");
    f.qNGUONLUONGMUC.post();
    // Checked before the navigator saves, so the footer has to add up the rows as entered,
    // including the half.
    EXPECT_EQ(f.GrdBaseDm->footerSum("TIEN"), dec("7500000.50"));
    f.show();
    f.DBQZNavigator1->NoticeMs = 1;
    f.DBQZNavigator1->BtnClick(nbPost);
    // LIST folds the ordered rows into one string, so a single comparison covers row count, order
    // and values. TIEN comes back with two decimals, hence 3000000.00 for a typed 3000000.
    EXPECT_EQ(
        value("SELECT LIST(S, ';') FROM (SELECT STT || '|' || TIEN || '|' || NHOM_CLK || '|' || THANG AS S "
              "FROM NGUONLUONG ORDER BY STT)"),
        "1|4500000.50|01|1;2|3000000.00|01|1");
    // The join through IDNGUON proves that the item line stores the key of its share. The expected
    // group is read from the system variable and trimmed, since padding would spoil the
    // comparison.
    EXPECT_EQ(
        value(
            "SELECT M.MA_MUC || '|' || M.NHOM_MUC || '|' || N.STT FROM NGUONLUONGMUC M JOIN NGUONLUONG N ON "
            "N.ID = M.IDNGUON"),
        "6001|" + dm->GetSysvarString("NHOM_MUCC").trimmed() + "|2");

    TPhanBoLuongForm other;
    other.lThang = 2;
    other.openMonth();
    EXPECT_EQ(other.txtTien661->text(), "100");
    // Month 3 has no postings at all; the box must then show 0 and not stay empty.
    TPhanBoLuongForm none;
    none.lThang = 3;
    none.openMonth();
    EXPECT_EQ(none.txtTien661->text(), "0");
}

// January with two employees and a catalog of exactly two allowances, so the table has a known
// shape: A1 has a CV value, B2 has nothing.
class CrossTable : public PayrollFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, because exec() needs the data module it creates.
        PayrollFixture::SetUp();
        // Removes the allowances that came with the year; otherwise they would add columns to the
        // table.
        exec("DELETE FROM DMPC WHERE NAM = 2026");
        exec(
            "INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT, TINHBHXH) VALUES (2026, 'CV', 'Phụ cấp "
            "chức vụ', "
            "'PC chức vụ', 1, 'C')");
        // TINHBHXH is left out here, unlike for CV. A line newly saved for KV is expected to carry
        // K, one for CV to carry C.
        exec(
            "INSERT INTO DMPC (NAM, MA_HIEU, TEN_HIEU, TEN_RG, STT) VALUES (2026, 'KV', 'Phụ cấp khu vực', "
            "'PC khu vực', 2)");
        a1 = addRow(1, "A1", "Nguyễn Văn An");
        addRow(1, "B2", "Trần Thị Bình");
        // addRow() puts everybody into PB1; moving B2 gives the department filter something to
        // separate.
        exec("UPDATE BLUONG SET MA_PB = 'PB2' WHERE MSNV = 'B2'");
        line(a1, "CV", "0.5");
        line(a1, "XX", "0.3");  // a code the year's catalog does not have
    }
    // Employee A1 and month 1 are fixed in the statement, so `id` must be the key of A1's January
    // row. TINHBHXH stays unset, which the later checks show as "-".
    void line(qint64 id, const char* code, const char* v)
    {
        exec(
            "INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, GIA_TRI) VALUES (GEN_ID(G_ID, 1), :I, 1, "
            "'A1', :C, :V)",
            {{"I", static_cast<long long>(id)}, {"C", code}, {"V", dec(v)}});
    }
    // Flattens the table to "code|CV|KV" per employee, with "-" for a null cell. Trailing zeros
    // are dropped, so a stored 0.5000 reads 0.5. The walk leaves the dataset at its end, so
    // callers must locate a row before editing.
    QString cells(TVQPhuCapForm& f)
    {
        QStringList out;
        ds::Dataset& v = f.vPhuCap;
        for (v.first(); !v.eof(); v.next()) {
            QStringList row{v.field("MSNV").asString()};
            for (const char* c : {"CV", "KV"})
                row << (v.field(c).isNull() ? "-" : v.field(c).asDecimal().normalized().toString());
            out << row.join('|');
        }
        return out.join(';');
    }
    qint64 a1 = 0;
};

TEST_F(CrossTable, ChangedNewAndClearedCellsReachTheLinesAndSurviveReopening)
{
    TVQPhuCapForm f;
    f.openMonth(1);
    f.show();
    // The XX line has no column to appear in, and B2 is listed although it has no allowance lines.
    EXPECT_EQ(cells(f), "A1|0.5|-;B2|-|-");
    ui::DataGrid* g = f.GrdBaseDm;
    // An assertion that stops the test, because both bands are indexed right after it.
    ASSERT_EQ(g->bands().size(), 2u);
    EXPECT_EQ(g->bands()[0].caption, "Họ Tên");
    EXPECT_EQ(g->bands()[1].fields, (QStringList{"CV", "KV"}));
    EXPECT_EQ(g->frozenColumns(), 3);
    ASSERT_NE(g->frozenView(), nullptr);
    // Section 3 is the first one after the three frozen employee columns, so it must carry the
    // short name of CV.
    EXPECT_EQ(g->view()->model()->headerData(3, Qt::Horizontal).toString(), "PC chức vụ");

    ds::Dataset& v = f.vPhuCap;
    // Edits one cell as a user would: find the employee, change, post. A null `value` empties the
    // cell, which is different from typing 0.
    auto set = [&](const char* msnv, const char* code, const char* value) {
        ASSERT_TRUE(v.locate("MSNV", {fb::Value(msnv)}));
        v.edit();
        if (value)
            v.field(code).setDecimal(dec(value));
        else
            v.field(code).setValue(fb::Value());
        v.post();
    };
    set("A1", "CV", "0.6");
    set("A1", "KV", "0.2");
    set("B2", "CV", "0.1234");
    EXPECT_TRUE(f.DBQZNavigator1BtnPost());
    const QString lines =
        "SELECT LIST(S, ';') FROM (SELECT MSNV || '|' || MA_PC || '|' || GIA_TRI || '|' || "
        "COALESCE(TINHBHXH, '-') AS S FROM PHUCAP ORDER BY MSNV, MA_PC)";
    // Four cases in one string: A1's CV changes from 0.5 to 0.6 and keeps its unset flag, KV and
    // B2's CV are new lines with flags, and XX stays although the table never showed it.
    EXPECT_EQ(value(lines), "A1|CV|0.6000|-;A1|KV|0.2000|K;A1|XX|0.3000|-;B2|CV|0.1234|C");
    set("A1", "CV", nullptr);
    EXPECT_TRUE(f.DBQZNavigator1BtnPost());
    // An emptied cell deletes its line; it does not leave one with a null value.
    EXPECT_EQ(value(lines), "A1|KV|0.2000|K;A1|XX|0.3000|-;B2|CV|0.1234|C");
    EXPECT_TRUE(f.DBQZNavigator1BtnPost());  // nothing changed: nothing written twice
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP"), 3);

    // A second form has to read the stored lines, so this shows what was saved and not what the
    // first form still holds.
    TVQPhuCapForm again;
    again.openMonth(1);
    EXPECT_EQ(cells(again), "A1|-|0.2;B2|0.1234|-");
    TVQPhuCapForm department;
    department.openMonth(1, "PB2");
    EXPECT_EQ(cells(department), "B2|0.1234|-");
}

TEST_F(CrossTable, AnEmptyCatalogLeavesTheEmployeeBandOnly)
{
    exec("DELETE FROM DMPC WHERE NAM = 2026");
    TVQPhuCapForm f;
    f.openMonth(1);
    QStringList shown;
    for (const auto& fld : f.vPhuCap.fields())
        if (fld->isVisible()) shown << fld->name();
    // Only visible fields are compared, since the dataset may also hold fields the grid does not
    // show.
    EXPECT_EQ(shown, (QStringList{"MSNV", "HO_TEN", "CHUC_VU"}));
    EXPECT_EQ(f.vPhuCap.recordCount(), 2);
    EXPECT_TRUE(f.DBQZNavigator1BtnPost());
    // Both of A1's lines now lack a catalog entry, and saving a table without allowance columns
    // must not remove them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP"), 2);
}

TEST_F(CrossTable, MenuItemsOpenTheirWindowsAfterTheChooserAndACancelledChooserNothing)
{
    vuk::app::TMainForm main(1);
    for (int item : {98, 103}) main.setItemEnabled(item, true);
    // Starts at -1 so that a form that never opened cannot be mistaken for one with no rows.
    int rows = -1;
    whenModal<TGetThangPBFORM>([&](TGetThangPBFORM& g) {
        g.spnThang->setValue(1);
        g.txtMa_Pb->setText("PB2");
        // The step for the second window is registered before the click that accepts the chooser,
        // because that window then runs modally and would block the code after it.
        whenModal<TVQPhuCapForm>([&](TVQPhuCapForm& f) {
            rows = f.vPhuCap.recordCount();
            f.close();
        });
        g.btChapNhan->click();
    });
    main.item(103)->trigger();
    // One of the two employees: the department typed in the chooser must reach the table.
    EXPECT_EQ(rows, 1);

    int month = 0;
    whenModal<TGetThangFORM>([&](TGetThangFORM& g) {
        g.spnThang->setValue(4);
        whenModal<TPhanBoLuongForm>([&](TPhanBoLuongForm& f) {
            month = f.lThang;
            f.close();
        });
        g.accept();
    });
    main.item(98)->trigger();
    EXPECT_EQ(month, 4);

    bool opened = false;
    whenModal<TGetThangPBFORM>([&](TGetThangPBFORM& g) {
        whenModal<TVQPhuCapForm>([&](TVQPhuCapForm& f) {
            // Set only if the table opens in spite of the rejected chooser.
            opened = true;
            f.close();
        });
        g.reject();
    });
    main.item(103)->trigger();
    EXPECT_FALSE(opened);
}

}  // namespace
