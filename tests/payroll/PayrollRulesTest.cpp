// The row rules of the payroll and the database's preparing and copying procedures.
#include "PayrollFixture.h"
#include "payroll/PayrollRows.h"
#include "platform/data/Query.h"

using namespace payrolltest;
using namespace vuk::payroll;

namespace {

// Runs the row rules on a single unsaved row, and the database procedures on stored ones.
class PayrollRules : public PayrollFixture {
protected:
    // An empty sheet in memory with one new row being edited.
    ds::Query& newRow(Sheet sheet = Sheet::Monthly)
    {
        // Replaces the previous query, so a reference returned by an earlier call is no longer
        // valid.
        q = std::make_unique<ds::Query>(dm->Cnn);
        // No row has the key -1, so the result brings the table's columns without any data.
        q->setSql(QStringLiteral("SELECT * FROM %1 WHERE ID = -1").arg(sheetTable(sheet)));
        q->setCachedUpdates(true);
        q->open();
        q->append();
        return *q;
    }
    // A null also reads as an empty string here; checks that must tell the two apart ask the field
    // for isNull().
    QString s(const char* f) const { return q->field(QString::fromLatin1(f)).asString(); }
    fb::Decimal d(const char* f) const { return q->field(QString::fromLatin1(f)).asDecimal(); }
    void set(const char* f, const QString& v) { q->field(QString::fromLatin1(f)).setString(v); }
    std::unique_ptr<ds::Query> q;
};

TEST_F(PayrollRules, NewRowDefaultsFollowTheYear)
{
    struct Case {
        int year, employer, employee;
    };
    // The years stand on both sides of each change: 18 and 8 in 2009, 16 and 6 from 2010, 17 and 7
    // from 2012, 18 and 8 again from 2014. An early year is thus not simply the lowest rate.
    for (const Case& c : {Case{2009, 18, 8}, Case{2010, 16, 6}, Case{2011, 16, 6}, Case{2012, 17, 7},
                          Case{2013, 17, 7}, Case{2014, 18, 8}, Case{2026, 18, 8}}) {
        newRow();
        applyNewRowDefaults(*q, 5, c.year, QStringLiteral("422490491"));
        EXPECT_EQ(d("TLBHXHCQ"), fb::Decimal::fromInt64(c.employer)) << c.year;
        EXPECT_EQ(d("TLBHXHCB"), fb::Decimal::fromInt64(c.employee)) << c.year;
    }
    // The row left by the last case, 2026, is examined from here on.
    EXPECT_EQ(q->field("THANG").asInt(), 5);
    EXPECT_EQ(q->field("NAM").asInt(), 2026);
    // Decimal takes the digits and the number of decimals, so (15, 1) is 1.5.
    EXPECT_EQ(d("TLBHYTCB"), fb::Decimal(15, 1));
    EXPECT_EQ(d("HUONG"), fb::Decimal::fromInt64(100));
    for (auto [field, want] : {std::pair{"HTLUONG", "1"},
                               {"TK_NO", "66121"},
                               {"TK_CO", "334"},
                               {"MA_NO3", "6001"},
                               {"MUC_BHXH", "6301"},
                               {"MUC_BHTN", "6304"},
                               {"BC_HD", "1"},
                               {"MA_CLK", "422490491"},
                               {"TLUONG_NN", "C"},
                               {"NN_BHTN", "C"}})
        EXPECT_EQ(s(field), QString::fromLatin1(want)) << field;
    // groups are filled when the boxes are left or at saving, not here
    EXPECT_TRUE(q->field("NHOM_CLK").isNull());

    newRow(Sheet::Retroactive);
    // Month 3 of 2025 with 180000000 at two decimals, that is 1800000.00. The run's month and year
    // go to their own fields, apart from the sheet's month 7 of 2026.
    RetroRun run{3, 2025, fb::Decimal(180000000, 2)};
    applyNewRowDefaults(*q, 7, 2026, {}, &run);
    EXPECT_EQ(q->field("THANG_TL").asInt(), 3);
    EXPECT_EQ(q->field("NAM_TL").asInt(), 2025);
    EXPECT_EQ(d("MLTT_TL"), fb::Decimal::fromInt64(1800000));
}

TEST_F(PayrollRules, DaysOffFillEmptyFlagsAndKeepTypedOnes)
{
    struct Case {
        int days;
        const char* preset;  // NN_BHXH before; "" empty
        const char* expectBhxh;
        const char* expectBhyt;  // always empty before
        int ngayLvOd;            // expected base
    };
    // The limit lies between 13 and 14 days: 13 fills empty flags with C, 14 with K. With 20 days
    // the preset C stays while the empty flag beside it becomes K.
    const Case cases[] = {
        {13, "", "C", "C", 24},
        {14, "", "K", "K", 24},
        {20, "C", "C", "K", 24},  // a flag that holds a value stays
        {0, "C", "C", "", 0},     // no days off: the base is 0
    };
    for (const Case& c : cases) {
        newRow();
        q->field("SO_NN").setInt(c.days);
        set("NN_BHXH", QString::fromLatin1(c.preset));
        // Starts from a value that differs from the expected one, 5 where 0 is due and 0 where 24
        // is due, so the check fails if the rule writes nothing.
        q->field("NGAYLVOD").setInt(c.days == 0 ? 5 : 0);
        const bool off = applyDaysOff(*q, 24);
        // The return value tells whether the row has days off at all.
        EXPECT_EQ(off, c.days != 0);
        EXPECT_EQ(s("NN_BHXH"), QString::fromLatin1(c.expectBhxh)) << c.days;
        EXPECT_EQ(s("NN_BHYT"), QString::fromLatin1(c.expectBhyt)) << c.days;
        EXPECT_EQ(d("NGAYLVOD"), fb::Decimal::fromInt64(c.ngayLvOd)) << c.days;
        if (c.days) EXPECT_EQ(s("TLUONG_NN"), "C");
    }
}

TEST_F(PayrollRules, PayBasisCoefficientAndFixedAmount)
{
    newRow();
    applyNewRowDefaults(*q, 1, 2026, {});
    // 498 with two decimals is 4.98; the first call copies it to both dependent coefficients.
    q->field("HSLUONG").setDecimal(fb::Decimal(498, 2));
    applyCoefficient(*q);
    EXPECT_EQ(d("HSLUONGBH"), fb::Decimal(498, 2));
    EXPECT_EQ(d("HSLPCTH"), fb::Decimal(498, 2));
    // The coefficient rises to 5, but the insurance base already holds 4.98 and must not follow.
    q->field("HSLUONG").setDecimal(fb::Decimal(5, 0));
    applyCoefficient(*q);  // a base already typed stays
    EXPECT_EQ(d("HSLUONGBH"), fb::Decimal(498, 2));

    // Given a value first, so that its clearing by the change of pay basis can be seen.
    q->field("HSLUONG0").setDecimal(fb::Decimal(4, 0));
    set("HTLUONG", "2");
    // False stands for the fixed-amount basis, which clears the coefficients; the switch back to 1
    // below returns true and clears the amounts.
    EXPECT_FALSE(applyPayBasis(*q));
    for (const char* f : {"HSLUONG", "HSLUONG0", "HSLUONGBH"}) EXPECT_TRUE(d(f).isZero()) << f;

    const fb::Decimal mltt = fb::Decimal::fromInt64(2340000);
    struct Case {
        qint64 amount, expectBase;
    };
    // The base is the larger of the amount and the minimum pay: 2340001 stays as it is, while
    // 1000000 is raised to 2340000. The equal case gives 2340000 either way.
    for (const Case& c : {Case{2340000, 2340000}, Case{2340001, 2340001}, Case{1000000, 2340000}}) {
        // Reset in each round, because the rule fills only a base that is still zero.
        q->field("TIENCONGBH").setInt(0);
        q->field("TIENCONG").setInt64(c.amount);
        applyFixedAmount(*q, mltt);
        EXPECT_EQ(d("TIENCONGBH"), fb::Decimal::fromInt64(c.expectBase)) << c.amount;
    }
    // The last round left 2340000 in the base, so the minimum of 9000000 passed here must have no
    // effect.
    applyFixedAmount(*q, fb::Decimal::fromInt64(9000000));  // a base already set stays
    EXPECT_EQ(d("TIENCONGBH"), fb::Decimal::fromInt64(2340000));

    set("HTLUONG", "1");
    EXPECT_TRUE(applyPayBasis(*q));
    EXPECT_TRUE(d("TIENCONG").isZero());
    EXPECT_TRUE(d("TIENCONGBH").isZero());
}

TEST_F(PayrollRules, SavingTiesDetailsAndGroupsToTheirAccountsAndCodes)
{
    newRow();
    // Every detail starts with a code or a group, including ones the accounts below do not carry,
    // so the rule has something to clear.
    for (auto [f, v] : {std::pair{"MA_NO1", "X"},
                        {"NHOM_NO1", "99"},
                        {"MA_NO2", "13"},
                        {"NHOM_NO2", "22"},
                        {"MA_NO3", "6001"},
                        {"MA_CO1", "Y"},
                        {"MA_CLK", "422490491"},
                        {"MA_DV", ""},
                        {"NHOM_DV", "02"},
                        {"MUC_BHXH", "6301"}})
        set(f, QString::fromLatin1(v));
    // Only the third debit detail has a group. The first two debit details and the first credit
    // detail must therefore become null, not just empty, while MA_NO3 keeps its code and takes
    // group 11.
    AccountDetails debit;  // carries only a third detail
    debit.groups = {QString(), QString(), QStringLiteral("11")};
    AccountDetails credit;  // carries nothing
    applyDetailGroups(*q, debit, credit);
    for (const char* f : {"MA_NO1", "NHOM_NO1", "MA_NO2", "NHOM_NO2", "MA_CO1", "NHOM_CO1"})
        EXPECT_TRUE(q->field(QString::fromLatin1(f)).isNull()) << f;
    EXPECT_EQ(s("MA_NO3"), "6001");
    EXPECT_EQ(s("NHOM_NO3"), "11");

    // Read from the seeded year, so the minimum pay and the base days checked at the end are the
    // values stored there.
    const PayrollParams p = PayrollParams::read(*dm);
    // Works from the codes to the groups: 422490491 leads to 01 and item 6301 to 11. The unit's
    // code is empty, so the group 02 preset above has to go.
    applyCodeGroups(*q, p);
    EXPECT_EQ(s("NHOM_CLK"), "01");
    EXPECT_EQ(s("NHOM_MBHXH"), "11");
    EXPECT_TRUE(q->field("NHOM_DV").isNull());  // an empty unit clears its group
    EXPECT_EQ(p.mltt, fb::Decimal::fromInt64(2340000));
    EXPECT_EQ(p.ngayLvOd, 24);
}

// --- the database's procedures ---

TEST_F(PayrollRules, PreparingAllowancesTwiceKeepsOneLinePerItemAndTheTypedValues)
{
    const qint64 id = addRow(1, "A1", "Nguyễn Văn A");
    const fb::Params p{{"PNAM", kYear},
                       {"PIDLUONG", static_cast<long long>(id)},
                       {"PTHANG", 1},
                       {"PMSNV", "A1"},
                       {"PMLTT", fb::Decimal::fromInt64(2340000)}};
    dm->Cnn.executeProcedure("MERPC", p);
    const qint64 items = count("SELECT COUNT(*) FROM DMPC WHERE NAM = 2026");
    // Guards the comparisons: with an empty catalog, 0 lines for 0 items would pass and prove
    // nothing.
    ASSERT_GT(items, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP WHERE IDLUONG = :I", {{"I", static_cast<long long>(id)}}),
              items);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP WHERE GIA_TRI IS NOT NULL"), 0);  // no value yet
    // Sets both a value and a flag by hand, so that the second run would betray itself by
    // resetting either.
    exec("UPDATE PHUCAP SET GIA_TRI = 0.5, TINHBHXH = 'K' WHERE MA_PC = 'CV'");
    dm->Cnn.executeProcedure("MERPC", p);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP WHERE IDLUONG = :I", {{"I", static_cast<long long>(id)}}),
              items);
    // Value and flag are joined: 0.5 is stored with four decimals, giving 0.5000K.
    EXPECT_EQ(value("SELECT GIA_TRI || TINHBHXH FROM PHUCAP WHERE MA_PC = 'CV'"), "0.5000K");
    EXPECT_EQ(value("SELECT TINHBHYT || MUC FROM PHUCAP WHERE MA_PC = 'CV'"), "C6101");  // catalog defaults

    // The same key, month and employee as above, without the minimum pay, which these two
    // procedures are not given.
    const fb::Params g{
        {"PNAM", kYear}, {"PIDLUONG", static_cast<long long>(id)}, {"PTHANG", 1}, {"PMSNV", "A1"}};
    // Each runs twice in a row, so a second set of lines would double the counts below.
    for (const char* proc : {"MERGIAMTRU", "MERTNKHAC"}) {
        dm->Cnn.executeProcedure(proc, g);
        dm->Cnn.executeProcedure(proc, g);
    }
    // Whole tables can be compared because the test has a single payroll row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GIAMTRU"), count("SELECT COUNT(*) FROM DMGTRU WHERE NAM = 2026"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNKHAC"), count("SELECT COUNT(*) FROM DMTNKHAC WHERE NAM = 2026"));
    EXPECT_EQ(value("SELECT CQ_TRA FROM TNKHAC WHERE MA_TNKHAC = 'NGOAI'"), "K");

    // deleting the row takes its lines with it
    exec("DELETE FROM BLUONG WHERE ID = :I", {{"I", static_cast<long long>(id)}});
    // Counts cannot be negative, so a sum of 0 means that all three tables are empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP") + count("SELECT COUNT(*) FROM GIAMTRU") +
                  count("SELECT COUNT(*) FROM TNKHAC"),
              0);
}

TEST_F(PayrollRules, MonthCopyAddsOnlyMissingEmployeesWithTheirLinesUnderNewKeys)
{
    // Copies into `month` of the fixture's year and returns the procedure's own count of copied
    // employees. The procedure takes the source year before the source month, the reverse of this
    // helper's arguments.
    auto copy = [this](int fromMonth, int fromYear, int month) {
        return dm->Cnn
            .selectOne("SELECT RECC FROM CHUYENLUONGOLD(:A, :B, :C, :D)",
                       {{"A", fromYear}, {"B", fromMonth}, {"C", month}, {"D", kYear}})
            ->value(0)
            .toInt64();
    };
    EXPECT_EQ(copy(1, kYear, 2), 0);  // an empty source copies nothing
    const qint64 a = addRow(1, "A1", "Nguyễn Văn A");
    EXPECT_EQ(copy(1, kYear, 2), 1);
    addRow(1, "B2", "Trần Thị B");
    // Added after A1 was copied to month 2, so only the later copy to month 3 can bring this line
    // along.
    exec(
        "INSERT INTO PHUCAP (ID, IDLUONG, THANG, MSNV, MA_PC, TEN_PC, GIA_TRI) VALUES (GEN_ID(G_ID, 1), :I, "
        "1, "
        "'A1', 'CV', 'Phụ cấp chức vụ', 0.5)",
        {{"I", static_cast<long long>(a)}});
    // Marks the target row as edited, so that a copy overwriting it would be noticed.
    exec("UPDATE BLUONG SET HO_TEN = 'Đã sửa' WHERE THANG = 2 AND MSNV = 'A1'");
    // the target has A1 already: only B2 comes, A1's typed row stays as it is
    EXPECT_EQ(copy(1, kYear, 2), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLUONG WHERE THANG = 2"), 2);
    EXPECT_EQ(value("SELECT HO_TEN FROM BLUONG WHERE THANG = 2 AND MSNV = 'A1'"), "Đã sửa");
    // Month 3 is still empty, so both employees come; the repeated call then finds them there and
    // copies 0.
    EXPECT_EQ(copy(1, kYear, 3), 2);
    EXPECT_EQ(copy(1, kYear, 3), 0);  // again: nobody twice
    // all columns, the computed ones too; lines hang on the new row
    EXPECT_EQ(value("SELECT LUONG FROM BLUONG WHERE THANG = 3 AND MSNV = 'A1'"), "1234567.89");
    // The line must hang on the new row's key and carry month 3 itself, not the month of its
    // source.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP P JOIN BLUONG B ON B.ID = P.IDLUONG "
                    "WHERE B.THANG = 3 AND B.MSNV = 'A1' AND P.THANG = 3 AND P.GIA_TRI = 0.5"),
              1);
    // The source row still has exactly its one line: the copy neither moved it nor added to it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP WHERE IDLUONG = :I", {{"I", static_cast<long long>(a)}}), 1);
}

}  // namespace
