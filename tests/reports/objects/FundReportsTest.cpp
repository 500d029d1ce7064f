// F02-6H and the sector, fund and funding-account statements over the year of ObjectFixture.h
// (quarter 2): the procedures' rows worked out by hand, their ties to the balance engine, and the
// forms run as the catalogue opens them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "lookup/QzLookup.h"
#include "platform/fb/Transaction.h"
#include "platform/report/Export.h"
#include "reports/framework/BookRun.h"
#include "reports/objects/StatementForms.h"
#include "reports/statements/BCPL02FORM.h"
#include "reports/statements/DUCTFORM.h"
#include "reports/statements/F026HFORM.h"

using namespace vuk::test;

namespace {

// The first eight arguments of the statement procedures, from the leading NULL to the four NULLs
// after the dates. Callers splice it in right after the opening bracket and go on with a comma, so
// it has none at either end. Its dates must stay those of quarter 2, which the forms get through
// spnQui, or the direct queries and the forms no longer describe the same period.
const char* kPeriod = "NULL, 2024, DATE '2024-04-01', DATE '2024-06-30', NULL, NULL, NULL, NULL";

// Both helpers build a form and fill in by hand what the catalogue would supply: its number,
// template and title. They stop before the run, so a test can still change filters and then press
// cmdChap_NhanClick itself.
class FundReports : public Statements {
protected:
    std::unique_ptr<TF026HFORM> f026h()
    {
        auto f = std::make_unique<TF026HFORM>();
        f->rId = 150810;
        f->ReportTmp = "F026H.FR3";
        f->txtTitle->setText(QStringLiteral("Báo cáo phát sinh Có theo đối tượng"));
        f->TFMS1->txtTk->setText("461212");
        // Called after the account is in its box, so that the frame refreshes for 461212 and not
        // for the account it started with.
        f->TFMS1->refreshObject();
        f->TFTG21->spnQui->setValue(2);
        return f;
    }
    // Unlike f026h, this sets no account: the forms keep the one they start with, and the tests
    // depend on that. TBCQUYFORM must come up with 431, while TBCNGUONFORM runs over several
    // accounts.
    template <class Form>
    std::unique_ptr<Form> statement(int rid, const char* tmp)
    {
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->ReportTmp = QString::fromLatin1(tmp);
        f->txtTitle1->setText(QStringLiteral("Báo cáo"));
        f->TFTG21->spnQui->setValue(2);
        return f;
    }
};

TEST_F(FundReports, F026hListsTheCreditsPerPayerAndTheUncodedOnesOnOneRow)
{
    auto f = f026h();
    // A fatal assertion, because the row and page checks below mean nothing after a refused run.
    // The logged messages are printed with the failure, as they hold the reason for the refusal.
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Two payers of 1,000,000 and 500,000 plus 300,000 without a code make the printed total of
    // 1.800.000. The uncoded row has both code and name empty and comes last.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_DT", "TEN_DT", "PS_CO"}),
              lines({"T1|Học phí hệ chính quy|1000000.0000", "T2|Học phí hệ tại chức|500000.0000",
                     "||300000.0000"}));
    // Only the account is given: every other filter is NULL, the group always 29.
    EXPECT_EQ(f->qKetQua.param("PSTT_NH").toString(), "29");
    for (const char* p :
         {"PMA_DV2", "PMA_CLK", "PMA_CTMT", "PMA_DV", "PMA_NV", "PMA_SO1", "PMA_SO2", "PMA_SO3", "PMA_TTE"})
        EXPECT_TRUE(f->qKetQua.param(p).isNull()) << p;
    ASSERT_EQ(shown.size(), 1u);
    // A list's contains compares whole texts, so each string must be the full content of one
    // printed object, with the title already in capitals and the amount grouped by dots.
    const QStringList t = allTexts(shown[0]);
    for (const char* s : {"BÁO CÁO PHÁT SINH CÓ THEO ĐỐI TƯỢNG", "Quí 2 năm 2024", "1.800.000", "Tổng cộng"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(
        shown[0].textsOf("txtDOITUONG"),
        QStringList{QStringLiteral("Tài khoản: 461212 - Nguồn kinh phí thường xuyên - phí, lệ phí để lại")});

    // The rows add up to the account's credit turnover, for a quarter and for the year.
    for (const char* range :
         {"DATE '2024-04-01', DATE '2024-06-30'", "DATE '2024-01-01', DATE '2024-12-31'"}) {
        SCOPED_TRACE(range);
        const QString r = QString::fromLatin1(range);
        // Both sides are compared as text, so the turnover is cast to four decimals to give it the
        // same scale as the sum. Without the cast, equal amounts could differ in their trailing
        // zeros.
        EXPECT_EQ(one("SELECT SUM(PS_CO) FROM PF026H(NULL, 2024, " + r +
                      ", NULL, NULL, NULL, NULL, '461212', NULL, NULL, NULL, NULL, '29')"),
                  one("SELECT CAST(PS_CO AS NUMERIC(18,4)) FROM PDU1TK(NULL, 2024, " + r +
                      ", NULL, NULL, NULL, NULL, '461212', NULL, NULL, NULL, NULL)"));
    }
}

TEST_F(FundReports, F026hDescriptionEndsWithTheCurrencyAndABlankAccountStops)
{
    auto f = f026h();
    f->TFMS1->txtMa_Tte->setText("USD");
    EXPECT_TRUE(
        books::describeFilters(*f->TFMS1, books::Description::A).endsWith(QStringLiteral("\rNgoại tệ: USD")));
    // No line of 461212 is in dollars: nothing to print, no preview.
    EXPECT_FALSE(f->cmdChap_NhanClick());
    // The parameters can still be read after a run without rows, which shows that the currency
    // really was passed and that the empty result comes from it.
    EXPECT_EQ(f->qKetQua.param("PMA_TTE").toString(), "USD");
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());

    // The log gathers messages across runs. It is emptied here so that the exact comparison below
    // sees only what the blank account produces.
    QzMessageLog::instance().clear();
    f->TFMS1->txtMa_Tte->clear();
    // Two spaces and not an empty text: an account of blanks has to count as none.
    f->TFMS1->txtTk->setText("  ");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(FundReports, SectorStatementGroupsTheActivitiesUnderTheirSectors)
{
    auto f = statement<TBCPL02FORM>(150081, "BCPL02.FR3");
    f->txtTitle2->setText(QStringLiteral("Quý II"));
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // HD9's sector N9 is missing from its catalogue: a sector row without a name; the closing (KCP)
    // and the uncoded receipt are left out.
    EXPECT_EQ(
        rowsOf(f->qTongN, {"MA_NGANH", "NOI_DUNG", "DT_PS", "DT_LK", "CP_PS", "CP_LK", "CL_PS", "CLK_LK"}),
        lines({"N1|Ngành giáo dục|900000.0000|1200000.0000|400000.0000|400000.0000|500000.0000|800000.0000",
               "N2|Ngành y tế|700000.0000|700000.0000|0.0000|0.0000|700000.0000|700000.0000",
               "N9||100000.0000|100000.0000|0.0000|0.0000|100000.0000|100000.0000"}));
    // HD2 has nothing in the quarter but stays listed for its 300,000 since January; a filter on
    // the quarter's figures alone would lose it and break the tie to N1's cumulative total.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_NGANH", "MA_HD", "NOI_DUNG", "DT_PS", "DT_LK", "CP_PS"}),
              lines({"N1|HD1|Dạy nghề|900000.0000|900000.0000|400000.0000",
                     "N1|HD2|Đào tạo ngắn hạn|0.0000|300000.0000|0.0000",
                     "N2|HD3|Khám chữa bệnh|700000.0000|700000.0000|0.0000",
                     "N9|HD9|Dịch vụ khác|100000.0000|100000.0000|0.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    const QStringList t = allTexts(shown[0]);
    // The total of 1.700.000 is the sector rows' 900,000 + 700,000 + 100,000, so the activities
    // below them must not be added a second time.
    for (const char* s : {"Ngành giáo dục", "- Dạy nghề", "- Khám chữa bệnh", "1.700.000", "Tổng cộng"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The two title boxes print as one text, in capitals, with a line break between them.
    EXPECT_EQ(shown[0].textsOf("txtTITLE"), QStringList{QStringLiteral("BÁO CÁO\nQUÝ II")});
    // The account only decides the detail boxes: it is not passed on.
    const auto& names = f->pKetQua.textParams();
    EXPECT_EQ(std::find(names.begin(), names.end(), QStringLiteral("PTK")), names.end());
}

TEST_F(FundReports, FundStatementSumsTheObjectsUnderTheirParents)
{
    auto f = statement<TBCQUYFORM>(150082, "BCQUY.FR3");
    EXPECT_EQ(f->TFMS21->txtTk->text(), "431");
    // isHidden reads the widget's own flag; isVisible would also depend on the form being on
    // screen.
    EXPECT_TRUE(f->txtTitle2->isHidden());
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // For KT, 2,500,000 + 1,400,000 - 600,000 gives the closing 3,300,000, and its credits split
    // into 1,000,000 appropriated and 400,000 otherwise received. PL goes from 1,000,000 to
    // 1,400,000 in the same way, which makes the printed total 4.700.000.
    EXPECT_EQ(
        rowsOf(f->qTongN, {"MA_ME", "NOI_DUNG", "DU_CO1", "PS_NO", "PS_CO", "PS_TRICH", "PS_THUKHAC",
                           "LK_TRICH", "LK_THUKHAC", "LK_NO", "LK_CO", "DU_NO2", "DU_CO2"}),
        lines({"KT|Quỹ khen thưởng chung|2500000.0000|600000.0000|1400000.0000|1000000.0000|400000.0000|"
               "1500000.0000|400000.0000|600000.0000|1900000.0000|0.0000|3300000.0000",
               "PL|Quỹ phúc lợi chung|1000000.0000|200000.0000|600000.0000|600000.0000|0.0000|600000.0000|"
               "0.0000|200000.0000|600000.0000|0.0000|1400000.0000"}));
    // PL is its own parent and KT02's uses net to nothing: only KT01 is listed below its parent.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_ME", "MA_DT", "NOI_DUNG", "PS_NO", "LK_NO"}),
              lines({"KT|KT01|Khen thưởng thi đua|600000.0000|600000.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    const QStringList t = allTexts(shown[0]);
    for (const char* s : {"Quỹ khen thưởng chung", "- Khen thưởng thi đua", "4.700.000"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;

    // Per object: closing = opening + turnover on its side, appropriations + other receipts = the
    // credits; all objects together are the engine's balances of 431.
    fb::Transaction tr(dm->Cnn);
    tr.start();
    fb::Statement run(
        dm->Cnn, QStringLiteral("SELECT RCOUNT FROM PBQUY2(") + kPeriod + ", '431', NULL, NULL, NULL)", &tr);
    run.execute();
    ASSERT_TRUE(run.fetch());
    EXPECT_EQ(run.value(0).toInt64(), 3);
    // Balances are taken as credit less debit, so the identity holds whichever side an object
    // stands on. Each SUM counts the rows that satisfy it and must equal COUNT(*), which makes one
    // bad row enough to fail. The 4,700,000 total also rules out an empty table.
    fb::Statement check(dm->Cnn,
                        "SELECT COUNT(*), SUM(IIF(DU_CO1 - DU_NO1 + PS_CO - PS_NO = DU_CO2 - DU_NO2, 1, 0)), "
                        "SUM(IIF(PS_TRICH + PS_THUKHAC = PS_CO AND LK_TRICH + LK_THUKHAC = LK_CO, 1, 0)), "
                        "SUM(DU_CO2) FROM TMPBCQUY",
                        &tr);
    check.execute();
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(1).toInt64(), check.value(0).toInt64());
    EXPECT_EQ(check.value(2).toInt64(), check.value(0).toInt64());
    EXPECT_EQ(check.value(3).toString(), "4700000.0000");
    tr.commit();
    EXPECT_EQ(
        one(QStringLiteral("SELECT DU_CO2 FROM PDU1TK(") + kPeriod + ", '431', NULL, NULL, NULL, NULL)"),
        "4700000.0000");

    // Without an account nothing runs.
    shown.clear();
    f->TFMS21->txtTk->clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    // The log was not cleared before this, so the exact list also proves that the successful run
    // above left no message.
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(FundReports, FundingStatementListsEachFundingAccount)
{
    auto f = statement<TBCNGUONFORM>(150083, "BCNGUON.FR3");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // 466 moved both ways to nothing and is still listed; an account that never moved is not.
    EXPECT_EQ(
        rowsOf(f->qTongN, {"MA_DT", "DU_CO1", "PS_NO", "PS_CO", "DU_CO2", "LK_NO", "LK_CO", "PS_TRICH",
                           "PS_THUKHAC", "LK_TRICH", "LK_THUKHAC"}),
        lines({"411|0.0000|0.0000|250000.0000|250000.0000|0.0000|250000.0000|250000.0000|0.0000|250000.0000|"
               "0.0000",
               "461211|17000000.0000|0.0000|0.0000|17000000.0000|0.0000|5000000.0000|0.0000|0.0000|0.0000|"
               "5000000.0000",
               "461212|200000.0000|100000.0000|1800000.0000|1900000.0000|100000.0000|2000000.0000|0.0000|"
               "1800000.0000|0.0000|2000000.0000",
               "466|0.0000|100000.0000|100000.0000|0.0000|100000.0000|100000.0000|0.0000|100000.0000|0.0000|"
               "100000.0000"}));
    // The columns come back joined by a bar: four accounts, and four for which opening plus
    // credits less debits gives the closing balance.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT COUNT(*), SUM(IIF(DU_CO2 = DU_CO1 + PS_CO - PS_NO, 1, 0)) FROM PBCNGUON(") +
                  kPeriod + ", NULL, NULL)"),
              "4|4");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(allTexts(shown[0]).contains("Nguồn vốn kinh doanh"));

    // The spreadsheet keeps the amounts as numbers.
    const QString xlsx = dir.path() + "/BCNGUON.xlsx";
    ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx));
    const QString csv = reopenAsCsv(xlsx, dir.path());
    // A null text means the converter is missing, whereas an empty one would fail below. Skipping
    // ends the test here, so checks that do not need the spreadsheet belong above this line.
    if (csv.isNull()) GTEST_SKIP() << "soffice is not installed";
    // Values, not texts: the raw number, not the grouped one the sheet shows.
    EXPECT_TRUE(csv.contains(",17000000,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",1900000,")) << csv.toStdString();
}

// The split of the credits leaves closing vouchers out, whichever side 421 is on, while the
// turnover and the balances keep them; an appropriation before the quarter counts for the year only;
// a detail filter holds for the split as for the turnover.
TEST_F(FundReports, FundingStatementSplitsTheCreditsWithoutTheClosingVouchers)
{
    // kPeriod has 2024 written out, so these vouchers fall into the tested quarter only while
    // kBookYear is that year.
    const int y = kBookYear;
    // In each line the first account is debited and the second credited. This voucher carries the
    // kind KCQ, while voucher 91 debits 4212 as well but without a kind, and so counts as an
    // appropriation.
    post(dm->Cnn, 90, QDate(y, 6, 30), "KC90", "Kết chuyển",
         {{"4211", {}, {}, "461212", {}, {}, 50'000}, {"4212", {}, {}, "411", {}, {}, 30'000}}, "KCQ");
    post(dm->Cnn, 91, QDate(y, 3, 1), "PK91", "Bổ sung nguồn hình thành tài sản",
         {{"4212", {}, {}, "466", {}, {}, 20'000}});
    post(dm->Cnn, 92, QDate(y, 5, 20), "PT92", "Nhận vốn góp", {{"1111", {}, {}, "411", {}, {}, 40'000}});
    // The filter text supplies the last two arguments with its own leading comma. Rows are ordered
    // by RCOUNT, as the expected lists depend on the sequence.
    const auto rows = [&](const char* filter) {
        fb::Statement st(dm->Cnn,
                         QStringLiteral("SELECT TK, DU_CO1, PS_NO, PS_CO, DU_CO2, LK_NO, LK_CO, "
                                        "PS_TRICH, PS_THUKHAC, LK_TRICH, LK_THUKHAC FROM PBCNGUON(") +
                             kPeriod + QLatin1String(filter) + QStringLiteral(") ORDER BY RCOUNT"));
        st.execute();
        QStringList out;
        while (st.fetch()) {
            QStringList cells;
            // The bound of 11 must follow the number of columns selected above.
            for (int i = 0; i < 11; ++i) cells << st.value(i).toString().remove(QStringLiteral(".0000"));
            // Drops accounts whose figures are all zero: the ten cells after the account are
            // joined, and the row goes if every character is a 0. The lists below therefore say
            // nothing about which empty accounts the procedure returns.
            if (cells.mid(1).join(QString()).count(u'0') != cells.mid(1).join(QString()).size())
                out << cells.join(u'|');
        }
        return out;
    };
    // For 411 the credits are 250,000 + 30,000 + 40,000 = 320,000 but the split gives 250,000 and
    // 40,000, short by the closing 30,000. For 461212 the gap is the closing 50,000. The March
    // 20,000 of 466 appears in its opening balance, in LK_CO and in LK_TRICH, not in the quarter's
    // columns.
    EXPECT_EQ(rows(", NULL, NULL"),
              QStringList({"411|0|0|320000|320000|0|320000|250000|40000|250000|40000",
                           "461211|17000000|0|0|17000000|0|5000000|0|0|0|5000000",
                           "461212|200000|100000|1850000|1950000|100000|2050000|0|1800000|0|2000000",
                           "466|20000|100000|100000|20000|100000|120000|0|100000|20000|100000"}));
    // With payer T1 alone, the closing line of 461212, which names no object, drops out of the
    // turnover too, so credits and split agree at 1,000,000 for the quarter and 1,200,000 for the
    // year.
    EXPECT_EQ(rows(", 'T1', NULL"),
              QStringList({"461212|200000|100000|1000000|1100000|100000|1200000|0|1000000|0|1200000"}));
}

TEST_F(FundReports, StatementsKeepTheAccountBoxOnABlankExitAndRefuseAnEmptyPeriod)
{
    auto f = statement<TBCNGUONFORM>(150083, "BCNGUON.FR3");
    QzMessageLog::instance().clear();
    // Leaving the blank box returns false quietly: no message and no lookup opened.
    EXPECT_FALSE(f->TFMS21txtTkExit());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
    EXPECT_TRUE(f->TFMS21->LuTk->LUFilterSql.contains("'N008'"));

    auto p = statement<TBCPL02FORM>(150081, "BCPL02.FR3");
    p->TFTG21->spnQui->setValue(3);
    p->TFMS21->txtMa_Nv->setText("2");
    EXPECT_FALSE(p->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
}

class FundReportsServer : public FundReports {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Stands before the base SetUp, so that no fixture work starts ahead of the server check.
        VUK_REQUIRE_SERVER();
        FundReports::SetUp();
    }
};

TEST_F(FundReportsServer, TwoUsersRunTheFundAndParentReportsAtOnceEachSeesItsRows)
{
    ASSERT_FALSE(dm->localhost);
    std::unique_ptr<fb::Connection> second = secondUser(*dm);
    fb::Connection& other = *second;
    // The other user has filled the work tables for other accounts and not yet read them.
    other.startTransaction();
    // The result is dropped: the call is made for the rows it leaves in TMPBCQUY, as the next one
    // is for TMPDUCT.
    other.selectOne(QStringLiteral("SELECT RCOUNT FROM PBQUY2(") + kPeriod + ", '4312', NULL, NULL, NULL)");
    other.selectOne(QStringLiteral("SELECT COUNT(*) FROM PDUCTME2(5, 2, 4, '09', ") + kPeriod +
                    ", '152', NULL, NULL, NULL, NULL, '')");

    auto q = statement<TBCQUYFORM>(150082, "BCQUY.FR3");
    ASSERT_TRUE(q->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The same closing balances as for a single user; rows of 4312 mixed in would change PL or its
    // total.
    EXPECT_EQ(rowsOf(q->qTongN, {"MA_ME", "DU_CO2"}), lines({"KT|3300000.0000", "PL|1400000.0000"}));
    auto d = std::make_unique<TDUCTME2FORM>();
    d->rId = 20070;
    d->ReportTmp = "DUCT4.FR3";
    d->TFMS21->txtTk->setText("3311");
    d->TFMS21->refreshObject();
    d->TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(d->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(rowsOf(d->qKetQua, {"MA_DT", "DU_CO2"}), lines({"|150000.0000", "NH1|500000.0000"}));

    // Aggregates, so that selectOne gets a single row. The count would show the first user's rows
    // if the table were shared, and zero if that user's run had cleared it.
    auto mine = other.selectOne("SELECT COUNT(*) AS N, MAX(MA_DT) AS M FROM TMPBCQUY");
    EXPECT_EQ(mine->value("N").toInt64(), 1);
    EXPECT_EQ(mine->value("M").toString(), "PL");
    auto items = other.selectOne("SELECT COUNT(*) AS N, MIN(MA_DT) AS M FROM TMPDUCT");
    EXPECT_EQ(items->value("N").toInt64(), 2);
    EXPECT_EQ(items->value("M").toString(), "VT1");
    other.commit();
}

}  // namespace
