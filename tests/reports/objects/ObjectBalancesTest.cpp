// Balances by detail object over the year of ObjectFixture.h (quarter 2): the print choices and
// templates per catalogue number, the suppliers of 3311 by object, one parent's children and the
// objects summed per parent, and the printed pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/report/Export.h"
#include "reports/objects/StatementForms.h"
#include "reports/statements/DUCTFORM.h"

using namespace vuk::test;

namespace {

class ObjectBalances : public Statements {
protected:
    // Opens a form as its catalogue entry would, with the account as an extra choice. FormShow is
    // called by hand and last, when number, figure kind, template and account are in place; tests
    // look at the print choices straight after it.
    template <class Form>
    std::unique_ptr<Form> balances(int rid, qint16 loaiSl, const char* tmp, const char* tk)
    {
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->lLoai_Bc = 1;
        f->lLoaiSl = loaiSl;
        f->ReportTmp = QString::fromLatin1(tmp);
        f->txtTitle->setText(QStringLiteral("Bảng tổng hợp"));
        f->TFMS21->txtTk->setText(QString::fromLatin1(tk));
        f->TFMS21->refreshObject();
        f->TFTG21->spnQui->setValue(2);
        f->FormShow();
        return f;
    }
};

TEST_F(ObjectBalances, EachNumberChoosesItsTemplateFiguresAndPrintChoice)
{
    // One catalogue entry with what the run must make of it. The item counts from 1 as the printed
    // choices do, and pdangsl is the same number, with 4 for the default; tmp is the template
    // after the run, which may differ from the catalogue's.
    struct Case {
        int rid;
        qint16 loaiSl;
        const char* catalogue;
        const char* tk;
        int item;  // 0: the default
        const char* tmp;
        int pslvtnt, pdangsl;
        bool choiceShown;
        const char* firstItem;
    } cases[] = {
        {20030, 0, "DUCT4.FR3", "3311", 0, "DUCT4.FR3", 1, 4, true, "1. Dư đầu"},
        {20030, 0, "DUCT4.FR3", "3311", 3, "DUCT3.FR3", 1, 3, true, "1. Dư đầu"},
        {80050, 4, "TON4.FR3", "152", 2, "TON2.FR3", 2, 2, true, "1.Số tồn đầu kỳ"},
        {80050, 4, "TON4.FR3", "152", 0, "TON4.FR3", 2, 4, true, "1.Số tồn đầu kỳ"},
        {80080, 5, "DUCTSL.FR3", "152", 0, "DUCTSL.FR3", 2, 4, false, "1. Dư đầu"},
        {100020, 5, "DUCTSL.FR3", "152", 0, "DUCTSL.FR3", 2, 4, false, "1. Dư đầu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rid);
        shown.clear();
        auto f = balances<TDUCTFORM>(c.rid, c.loaiSl, c.catalogue, c.tk);
        EXPECT_EQ(f->cboInRaSo->currentIndex(), 3);
        EXPECT_EQ(f->cboInRaSo->itemText(0), QString::fromUtf8(c.firstItem));
        // Number 80080 and 100020 hide the choice together with its label, yet still run with the
        // default figure 4.
        EXPECT_EQ(!f->cboInRaSo->isHidden(), c.choiceShown);
        EXPECT_EQ(!f->lbINRASO->isHidden(), c.choiceShown);
        // The combo box counts from 0, so item 3 is index 2.
        if (c.item) f->cboInRaSo->setCurrentIndex(c.item - 1);
        // Index 4 arrives as PLOAI 5 below, since the parameter counts from 1.
        f->TFMS21->opgBCTHEO->setItemIndex(4);  // the account's first detail
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        // Read only after the run, which replaces the template to suit the choice: DUCT4.FR3 with
        // item 3 becomes DUCT3.FR3, and TON4.FR3 with item 2 becomes TON2.FR3. DUCTSL.FR3 stays as
        // it is.
        EXPECT_EQ(f->ReportTmp, QString::fromLatin1(c.tmp));
        EXPECT_EQ(f->qKetQua.param("PSLVTNT").toInt64(), c.pslvtnt);
        EXPECT_EQ(f->qKetQua.param("PDANGSL").toInt64(), c.pdangsl);
        EXPECT_EQ(f->qKetQua.param("PLOAI").toInt64(), 5);
        EXPECT_EQ(shown.size(), 1u);
    }
}

TEST_F(ObjectBalances, StockReportsBalanceInQuantityAndAmount)
{
    auto f = balances<TDUCTFORM>(80050, 4, "TON4.FR3", "152");
    f->TFMS21->opgBCTHEO->setItemIndex(4);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Quantity and amount each balance on their own: VT1 goes from 10 to 7 and from 1,000,000 to
    // 700,000, and VT2 starts at nothing and receives 4 for 600,000. The two closing amounts make
    // the printed 1.300.000.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_DT", "DVT", "DU_NO1_L", "DU_NO1", "PS_NO_L", "PS_NO", "PS_CO_L",
                                  "PS_CO", "DU_NO2_L", "DU_NO2"}),
              lines({"VT1|Ram|10.0000|1000000.0000|0.0000|0.0000|3.0000|300000.0000|7.0000|700000.0000",
                     "VT2|Hộp|0.0000|0.0000|4.0000|600000.0000|0.0000|0.0000|4.0000|600000.0000"}));
    const QStringList t = allTexts(shown.at(0));
    for (const char* s : {"Tồn đầu kỳ", "Nhập trong kỳ", "Xuất trong kỳ", "Tồn cuối kỳ", "Ram", "1.300.000",
                          "Quí 2 năm 2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;

    // Tools in use: the code and name columns renamed, no period; 80090 keeps its period memo as designed.
    for (int rid : {100030, 80090}) {
        SCOPED_TRACE(rid);
        shown.clear();
        auto g = balances<TDUCTFORM>(rid, 5, "DUCTSL.FR3", "152");
        g->TFMS21->opgBCTHEO->setItemIndex(4);
        ASSERT_TRUE(g->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        const QStringList u = allTexts(shown.at(0));
        EXPECT_FALSE(u.contains("Quí 2 năm 2024"));
        // The expected value follows the number, so the renamed headings must be present for
        // 100030 and absent for 80090.
        EXPECT_EQ(u.contains("Mã CC, DC"), rid == 100030);
        EXPECT_EQ(u.contains("Tên công cụ, dụng cụ"), rid == 100030);
    }
}

TEST_F(ObjectBalances, SupplierBalancesPrintTheirFiguresAndTotals)
{
    auto f = balances<TDUCTFORM>(20030, 0, "DUCT4.FR3", "3311");
    f->TFMS21->opgBCTHEO->setItemIndex(4);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qKetQua.param("PSTT_NH").toString(), "13");
    // NCC_B changes sides: 200,000 in debit and 700,000 of credits close at 500,000 in credit.
    // NCC_A ends at zero but is listed for its movement. The printed totals are 850.000 of credits
    // and 650.000 of closing credit.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_DT", "DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "DU_NO2", "DU_CO2"}),
              lines({"NCC_A|0.0000|500000.0000|500000.0000|0.0000|0.0000|0.0000",
                     "NCC_B|200000.0000|0.0000|0.0000|700000.0000|0.0000|500000.0000",
                     "NCC_C|0.0000|0.0000|0.0000|150000.0000|0.0000|150000.0000"}));
    const QString pdf = dir.path() + "/DUCT4.pdf";
    ASSERT_TRUE(rpt::exportPdf(shown.at(0), pdf));
    const QString text = pdfText(pdf);
    // Only the page text needs the external tool, so the row checks come first and still count
    // when the test is skipped here.
    if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed";
    for (const char* s : {"Số dư đầu kỳ", "Lũy kế từ đầu năm", "Số dư cuối kỳ", "Tổng cộng", "850.000",
                          "650.000", "Tài khoản: 3311 - Phải trả người cung cấp"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST_F(ObjectBalances, OneParentsChildrenAreThoseObjectsOwnRows)
{
    auto f = balances<TDUCTME1FORM>(20060, 0, "DUCT4.FR3", "3311");
    EXPECT_FALSE(f->frame()->txtMA_ME->isHidden());
    EXPECT_EQ(f->frame()->lbMA_ME->text(), "Nhóm NCC");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // A blank parent is passed as NULL and limits nothing: all three suppliers come back, and the
    // description names only the account.
    EXPECT_TRUE(f->qKetQua.param("PMA_ME").isNull());
    EXPECT_EQ(f->qKetQua.recordCount(), 3);
    EXPECT_EQ(shown.at(0).textsOf("txtDOITUONG"),
              QStringList{QStringLiteral("Tài khoản: 3311 - Phải trả người cung cấp")});

    shown.clear();
    f->frame()->txtMA_ME->setText("NH1");
    // The test fills in the name itself because the printed description takes it from this box.
    f->frame()->txtTEN_ME->setText(QStringLiteral("Nhà cung cấp văn phòng phẩm"));
    f->TFMS21->txtMa_Nv->setText("1");
    // No line carries a funding nature: nothing to print.
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());

    QzMessageLog::instance().clear();
    f->TFMS21->txtMa_Nv->clear();
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qKetQua.param("PMA_ME").toString(), "NH1");
    // NCC_C is gone, as it does not belong to NH1; the other two rows are unchanged from the run
    // without a parent.
    EXPECT_EQ(rowsOf(f->qKetQua, {"MA_DT", "DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "DU_NO2", "DU_CO2"}),
              lines({"NCC_A|0.0000|500000.0000|500000.0000|0.0000|0.0000|0.0000",
                     "NCC_B|200000.0000|0.0000|0.0000|700000.0000|0.0000|500000.0000"}));
    // One text object holding two lines; joining with a bar would reveal a second object.
    EXPECT_EQ(shown.at(0).textsOf("txtDOITUONG").join("|").toStdString(),
              std::string("Tài khoản: 3311 - Phải trả người cung cấp\nNhóm NCC: NH1 - Nhà cung cấp văn "
                          "phòng phẩm"));
}

TEST_F(ObjectBalances, ObjectsSummedPerParentAddUpToTheirChildren)
{
    auto f = balances<TDUCTME2FORM>(20070, 0, "DUCT4.FR3", "3311");
    f->frame()->stt_me = "99";  // left from somewhere else: the run takes the chosen item's
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qKetQua.param("PSTT_ME").toString(), "33");
    // Opening balances are summed per side and not netted: NH1 shows NCC_B's 200,000 in debit
    // beside NCC_A's 500,000 in credit. The row without a code is NCC_C with its 150,000.
    EXPECT_EQ(
        rowsOf(f->qKetQua, {"MA_DT", "TEN_DT", "DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "LK_NO", "LK_CO",
                            "DU_NO2", "DU_CO2"}),
        lines({"||0.0000|0.0000|0.0000|150000.0000|0.0000|150000.0000|0.0000|150000.0000",
               "NH1|Nhà cung cấp văn phòng phẩm|200000.0000|500000.0000|500000.0000|700000.0000|500000.0000|"
               "700000.0000|0.0000|500000.0000"}));
    // The same figures from the children's own rows; an empty parent group gives PDUCT's rows.
    const QString args =
        "5, 1, 4, '13', NULL, 2024, DATE '2024-04-01', DATE '2024-06-30', NULL, NULL, NULL, NULL, "
        "'3311', NULL, NULL, NULL, NULL";
    // PDUCT takes the argument list as it stands, while the two parent procedures need one more at
    // the end, a parent here and an empty group below. The five sums must repeat the NH1 row
    // above.
    EXPECT_EQ(one("SELECT SUM(DU_NO1), SUM(DU_CO1), SUM(PS_NO), SUM(PS_CO), SUM(DU_CO2) FROM PDUCTME(" +
                  args + ", 'NH1')"),
              "200000.0000|500000.0000|500000.0000|700000.0000|500000.0000");
    // The cast gives both totals the same number of decimals, as the results are compared as text.
    EXPECT_EQ(one("SELECT COUNT(*), SUM(DU_CO2) FROM PDUCTME2(" + args + ", '')"),
              one("SELECT COUNT(*), CAST(SUM(DU_CO2) AS NUMERIC(18,4)) FROM PDUCT(" + args + ")"));
}

TEST_F(ObjectBalances, AFailingRunShowsOneErrorAndKeepsTheBoxes)
{
    // 1112 has no detail with a parent group: nothing to group by, the procedure refuses.
    auto f = balances<TDUCTME2FORM>(20070, 0, "DUCT4.FR3", "1112");
    QzMessageLog::instance().clear();
    f->TFMS21->txtMa_Tte->setText("USD");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    // The boxes keep their entries so that the user can correct the choice without typing it
    // again.
    EXPECT_EQ(f->TFMS21->txtTk->text(), "1112");
    EXPECT_EQ(f->TFMS21->txtMa_Tte->text(), "USD");
    // The forms share this connection, so a refused run must not leave its transaction open for
    // the next one.
    EXPECT_FALSE(dm->Cnn.inTransaction());

    // The same account by C/L/K on TDUCTFORM: its dollars on the currency line.
    QzMessageLog::instance().clear();
    auto g = balances<TDUCTFORM>(20030, 0, "DUCT4.FR3", "1112");
    ASSERT_TRUE(g->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The dollars stand beside the amount in the books, 100 against 3,500,000, on a single row
    // without a code.
    EXPECT_EQ(rowsOf(g->qKetQua, {"MA_DT", "PS_NO", "PS_NO_NT"}), lines({"|3500000.0000|100.0000"}));
    const QStringList t = allTexts(shown.at(0));
    EXPECT_TRUE(t.contains("Ngoại tệ"));
    // Matches a whole printed text, so the zeros within 3.500.000 cannot satisfy it.
    EXPECT_TRUE(t.contains("100"));
}

}  // namespace
