// The detail book per object, the account book by posting voucher and the fee book, run as a user
// runs them over the year of BookFixture.h with a few more vouchers; figures worked out by hand.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "platform/fb/Statement.h"
#include "reports/books/BookForms.h"
#include "reports/books/SOCTFORM.h"
#include "reports/framework/BookRun.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// Adds to the common books one posting voucher and a year of fees on 5111, and builds the detail
// book's form ready to run. The fee vouchers take the ids 30 to 35.
class DetailBooks : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        fb::Connection& db = dm->Cnn;
        db.startTransaction();
        // A posting voucher holding two of the second quarter's cash payments.
        db.execute(
            "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS) VALUES (:NAM, 'GS04', :TEN, "
            "'2024-04-30')",
            {{"NAM", kBookYear}, {"TEN", QStringLiteral("Chi tiền mặt tháng 4")}});
        // The two payments are 500.000 against 3311 and 1.000.000 against 1112, so GS04 comes to
        // 1.500.000. The other cash vouchers keep no posting voucher, which the book must show as
        // a group of its own.
        db.execute("UPDATE CTKT_H SET SO_CTGS = 'GS04' WHERE STT_REC IN (12, 13)");
        // Fees: received, paid to the budget, added to the funding, spent otherwise.
        const int y = kBookYear;
        // The counter-account decides the column of the fee book: 3332 goes to the budget, 461211
        // to the funding and 1111 to other spending. The first two vouchers leave 400.000 -
        // 100.000 = 300.000 as the opening of quarter 2.
        addVoucher(db, 30, QDate(y, 2, 1), "PT03", "Thu phí tháng 1", {{"1111", "5111", 400'000}});
        addVoucher(db, 31, QDate(y, 3, 1), "PC04", "Nộp phí quý 1", {{"5111", "3332", 100'000}});
        addVoucher(db, 32, QDate(y, 4, 10), "PT05", "Thu phí quý 2", {{"1111", "5111", 900'000}});
        addVoucher(db, 33, QDate(y, 5, 15), "PC05", "Nộp phí vào ngân sách", {{"5111", "3332", 300'000}});
        addVoucher(db, 34, QDate(y, 5, 20), "PC06", "Bổ sung nguồn kinh phí", {{"5111", "461211", 100'000}});
        addVoucher(db, 35, QDate(y, 6, 1), "PC07", "Chi phục vụ thu phí", {{"5111", "1111", 50'000}});
        db.commit();
    }

    // Returns the form as a user leaves it before printing. "choice" is the position in the group,
    // not a tag, and the account may be empty to test the refusal.
    std::unique_ptr<TSOCTFORM> detailBook(const QString& tk, int quarter, int choice)
    {
        auto f = std::make_unique<TSOCTFORM>();
        f->rId = 10211;
        f->ReportTmp = "SOCT.FR3";
        f->lLoaiSl = 1;
        f->txtTitle->setText(QStringLiteral("Sổ chi tiết theo đối tượng"));
        f->TFMS21->txtTk->setText(tk);
        // Run before the choice is set, since the objects offered go by the account just entered.
        f->TFMS21->refreshObject();
        f->TFMS21->opgBCTHEO->setItemIndex(choice);
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }
};

TEST_F(DetailBooks, ObjectBookListsEachSupplierWithItsEntriesAndBalances)
{
    auto f = detailBook("3311", 2, 4);  // the account's first detail: the suppliers
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The kind passed to the procedures is the chosen position plus one, 4 giving 5 here and 3
    // giving 4 in the next test.
    EXPECT_EQ(f->qSoDu.param("PLOAI").toInt64(), 5);
    EXPECT_EQ(f->qSoDu.param("PSTT_NH").toString(), "13");
    EXPECT_EQ(f->qKetQua.param("PORDERBY").toInt64(), 2);  // a payable: credit entries first
    // The suppliers' balances lie on different sides. NCC_A opens with a credit of 500.000 and is
    // paid off to nothing; NCC_B opens with a debit of 200.000, so its invoice of 700.000 leaves a
    // credit of 500.000.
    EXPECT_EQ(rowsOf(f->qSoDu,
                     {"MA_DT", "DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "LK_NO", "LK_CO", "DU_NO2", "DU_CO2"}),
              lines(QStringList{
                  "NCC_A|0.0000|500000.0000|500000.0000|0.0000|500000.0000|0.0000|0.0000|0.0000",
                  "NCC_B|200000.0000|0.0000|0.0000|700000.0000|0.0000|700000.0000|0.0000|500000.0000"}));
    EXPECT_EQ(
        rowsOf(*f->rKetQua, {"MA_DT0", "SO_CT", "TK_DU", "PS_NO", "PS_CO", "DU_NO2", "DU_CO2", "NOI_DUNG"}),
        lines(QStringList{
            "NCC_A|PC02|1111|500000.0000|0.0000|0.0000|0.0000|Trả tiền nhà cung cấp A",
            "NCC_B|HD01|661211|0.0000|700000.0000|0.0000|500000.0000|Mua văn phòng phẩm chưa trả tiền"}));
    ASSERT_EQ(shown.size(), 1u);
    const QStringList t = allTexts(shown[0]);
    for (const char* s :
         {"SỔ CHI TIẾT THEO ĐỐI TƯỢNG", "Quí 2 năm 2024", "Tài khoản: 3311 - Phải trả người cung cấp",
          "Đối tượng: NCC_A - Công ty Văn phòng phẩm A", "Đối tượng: NCC_B - Cửa hàng B", "Số dư đầu kỳ",
          "Cộng phát sinh", "Số dư cuối kỳ", "Cộng lũy kế từ đầu năm", "Nguyễn Thị Lập"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // One text for each supplier: a closing balance of nothing prints as a blank, not as 0.
    EXPECT_EQ(shown[0].textsOf("txtDUCUOI_CO"), (QStringList{"", "500.000"}));
    // The total over both suppliers is NCC_A's payment alone, as NCC_B has no debit.
    EXPECT_EQ(shown[0].textsOf("txtTONG_NO"), QStringList{"500.000"});
}

TEST_F(DetailBooks, ObjectBookByFundingSourceKeepsTheCodelessLinesTogether)
{
    // No line of 661211 carries a funding source: one empty-coded row takes them all.
    auto f = detailBook("661211", 4, 3);        // "Nguồn vốn"
    // Choosing the whole year sets aside the quarter given above. The handler is called by hand
    // here so that the period follows the choice.
    f->TFTG21->cxRadioGroup1->setItemIndex(3);  // the year
    f->TFTG21->cxRadioGroup1Click();
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qSoDu.param("PLOAI").toInt64(), 4);
    EXPECT_EQ(f->qKetQua.param("PLOAI").toInt64(), 4);
    EXPECT_EQ(f->qSoDu.param("PSTT_NH").toString(), "03");
    // The row opens with the year's 300.000 and adds 1.500.000 of PC01 and 700.000 of HD01:
    // 300.000 + 2.200.000 = 2.500.000.
    EXPECT_EQ(rowsOf(f->qSoDu, {"MA_DT", "DU_NO1", "PS_NO", "DU_NO2"}),
              lines(QStringList{"|300000.0000|2200000.0000|2500000.0000"}));
    // DU_NO2 is a running balance, after PC01 1.800.000 and after HD01 2.500.000, and the last
    // entry must end on the closing figure above.
    EXPECT_EQ(rowsOf(*f->rKetQua, {"MA_DT0", "SO_CT", "DU_NO2"}),
              lines(QStringList{"|PC01|1800000.0000", "|HD01|2500000.0000"}));
}

TEST_F(DetailBooks, ObjectFiguresAddUpToTheAccount)
{
    // Every object: opening + debit - credit = closing; the objects' turnovers, and the entries of
    // all objects, are the account's turnover.
    const fb::Params p{{"NAM", kBookYear},
                       {"D1", fb::Value(QDate(kBookYear, 4, 1))},
                       {"D2", fb::Value(QDate(kBookYear, 6, 30))}};
    // An account with the object kind and detail group to split it by. Kind and group go together:
    // the two tests above check the pairs of 3311 and 661211 as the form passes them.
    struct Case {
        const char* tk;
        int loai;
        const char* group;
    } cases[] = {{"3311", 5, "13"}, {"1111", 1, "01"}, {"661211", 4, "03"}, {"5111", 5, "06"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tk);
        fb::Params q = p;
        q.set("TK", QString::fromLatin1(c.tk));
        fb::Params g = q;
        g.set("L", c.loai);
        g.set("G", QString::fromLatin1(c.group));
        fb::Decimal no, co;
        fb::Statement st(dm->Cnn,
                         "SELECT DU_NO1 - DU_CO1 + PS_NO - PS_CO - (DU_NO2 - DU_CO2), PS_NO, PS_CO FROM "
                         "PDUCT(:L, 4, 4, :G, NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :TK, NULL, NULL, "
                         "NULL, NULL)");
        st.setParams(g);
        st.execute();
        // Balances are taken as debit less credit, so an object that changes sides still comes to
        // zero. For NCC_B: 200.000 + 0 - 700.000 - (0 - 500.000) = 0.
        while (st.fetch()) {
            EXPECT_EQ(st.value(0).toDecimal(), fb::Decimal());
            no += st.value(1).toDecimal();
            co += st.value(2).toDecimal();
        }
        // The account's turnover comes from a procedure that knows nothing of objects, so an
        // object dropped or counted twice above shows as a difference.
        auto account = dm->Cnn.selectOne(
            "SELECT PS_NO, PS_CO FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, "
            "NULL, :TK, NULL, NULL, NULL, NULL)",
            q);
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(no, account->value("PS_NO").toDecimal());
        EXPECT_EQ(co, account->value("PS_CO").toDecimal());
        // The entries are added up from the procedure behind the book's lines. A sum without
        // grouping returns one row even when there are no entries, and the variable hides the
        // lines() helper inside this loop.
        auto lines = dm->Cnn.selectOne(
            "SELECT SUM(PS_NO) AS N, SUM(PS_CO) AS C FROM SOCT(NULL, 1, 1, :NAM, :D1, :D2, "
            "NULL, NULL, NULL, NULL, :TK, NULL, NULL, NULL, NULL, 1, 1, :L, NULL)",
            fb::Params(q).set("L", c.loai));
        EXPECT_EQ(lines->value("N").toDecimal(), no);
        EXPECT_EQ(lines->value("C").toDecimal(), co);
    }
}

TEST_F(DetailBooks, PostingVoucherBookGroupsTheLinesUnderTheirVoucher)
{
    TSOCAICTGSFORM f;
    f.rId = 10181;
    f.ReportTmp = "SOCAICTGS.FR3";
    f.txtTitle->setText(QStringLiteral("Sổ cái"));
    f.TFMS21->txtTk->setText("1111 ");  // passed trimmed
    f.TFMS21->refreshObject();
    f.TFMS21->txtMa_Tte->setText("USD");  // not passed by this book
    f.TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The account box was filled with a trailing blank, and the parameter must arrive without it.
    EXPECT_EQ(f.pKetQua.param("PTK").toString(), "1111");
    EXPECT_TRUE(f.qSoDu.param("PMA_TTE").isNull());
    // Vouchers filed under no posting voucher come first (no date), then GS04; no line lost.
    EXPECT_EQ(rowsOf(f.qCTGSPS, {"SO_CTGS", "NGAY_CTGS", "PS_NO", "PS_CO"}),
              lines(QStringList{"||900000.0000|50000.0000", "GS04|2024-04-30|0.0000|1500000.0000"}));
    // Within a posting voucher the entries are joined by counter-account: PT05's receipt and
    // PC07's payment, both against 5111, share one row. The rows of GS04 add up to its 1.500.000.
    EXPECT_EQ(rowsOf(f.qKetQua, {"SO_CTGS", "TK_DU", "PS_NO", "PS_CO"}),
              lines(QStringList{"|5111|900000.0000|50000.0000", "GS04|1112|0.0000|1000000.0000",
                                "GS04|3311|0.0000|500000.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    const QStringList t = allTexts(shown[0]);
    // The printed balances agree with the movements: 13.900.000 + 900.000 - 1.550.000 =
    // 13.250.000.
    for (const char* s :
         {"Chi tiền mặt tháng 4", "Chứng từ chưa vào chứng từ ghi sổ", "30/04/2024", "1.500.000",
          "Số dư đầu kỳ", "13.900.000", "Cộng phát sinh", "Số dư cuối kỳ", "13.250.000"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The credit total takes both groups, 50.000 outside any posting voucher and 1.500.000 of
    // GS04.
    EXPECT_EQ(shown[0].textsOf("txtCONGPS_CO"), QStringList{"1.550.000"});
    EXPECT_EQ(shown[0].textsOf("txtDOITUONG"), QStringList{"Tài khoản: 1111 - Tiền Việt Nam"});
}

TEST_F(DetailBooks, FeeBookSplitsWhatWasPaidOn)
{
    TS52FORM f;
    f.rId = 10410;
    f.ReportTmp = "S52.FR3";
    f.txtTitle->setText(QStringLiteral("Sổ theo dõi thu phí, lệ phí"));
    f.TFMS1->txtTk->setText("5111");
    f.TFMS1->refreshObject();
    f.TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The first field tells the rows apart: D opening, L entries, P the period, K the cumulative,
    // C closing. The balance runs 300.000 + 900.000 - 300.000 - 100.000 - 50.000 = 750.000, and K
    // adds the first quarter's 400.000 received and 100.000 paid to the budget.
    EXPECT_EQ(
        rowsOf(f.qKetQua, {"KIEU", "SO_CT", "THU", "NOP_NS", "NOP_QUY", "CHI_KHAC", "DU_CO2"}),
        lines(QStringList{"D||||||300000.0000", "L|PT05|900000.0000|0.0000|0.0000|0.0000|1200000.0000",
                          "L|PC05|0.0000|300000.0000|0.0000|0.0000|900000.0000",
                          "L|PC06|0.0000|0.0000|100000.0000|0.0000|800000.0000",
                          "L|PC07|0.0000|0.0000|0.0000|50000.0000|750000.0000",
                          "P||900000.0000|300000.0000|100000.0000|50000.0000|",
                          "K||1300000.0000|400000.0000|100000.0000|50000.0000|", "C||||||750000.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("txtCONGTRANG_THU"), QStringList{"900.000"});
    // The same memo prints on several rows; the last one is the closing balance.
    EXPECT_EQ(shown[0].textsOf("txtCON").last(), "750.000");
}

TEST_F(DetailBooks, BooksRefuseWithoutAccountAndPassBoxesByTheRule)
{
    // A box of blanks is no filter; a code with a leading blank goes as typed.
    QLineEdit box;
    for (const auto& [text, expected] :
         {std::pair{"   ", "<null>"}, std::pair{" 01", " 01"}, std::pair{"01", "01"}}) {
        // The box needs no form around it, as TFMS::code() works on the text alone.
        box.setText(QString::fromLatin1(text));
        const fb::Value v = TFMS::code(&box);
        // A null is turned into a visible mark, so that it cannot be taken for an empty code.
        EXPECT_EQ(v.isNull() ? QString("<null>") : v.toString(), QString::fromLatin1(expected)) << text;
    }
    // The empty account must stop each of the three books before anything is printed, each with
    // the same message.
    auto f = detailBook("", 2, 0);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    TSOCAICTGSFORM g;
    g.ReportTmp = "SOCAICTGS.FR3";
    EXPECT_FALSE(g.cmdChap_NhanClick());
    TS52FORM h;
    h.ReportTmp = "S52.FR3";
    EXPECT_FALSE(h.cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList(3, "Chưa chọn tài khoản"));
    EXPECT_TRUE(shown.empty());
    // With every optional box blank the description is the account line alone.
    auto k = detailBook("3311", 2, 4);
    // Only the account box was filled, so a label for an empty box would show up in this
    // comparison.
    EXPECT_EQ(books::describeFilters(*k->TFMS21, books::Description::A),
              "Tài khoản: 3311 - Phải trả người cung cấp");
    // The account is still entered, yet description B leaves it out and gives the source alone.
    k->TFMS21->txtMa_Nv->setText("NV1");
    EXPECT_EQ(books::describeFilters(*k->TFMS21, books::Description::B), "Nguồn vốn: NV1");
}

TEST_F(DetailBooks, FailingProcedureShowsOneErrorAndLeavesNoTransaction)
{
    // A group number too long for the procedure: the run stops on the database's error.
    dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'XYZ' WHERE NAM = :NAM AND NAME = 'NHOM_NV'",
                    {{"NAM", kBookYear}});
    // The settings have to be read again, or the form would go on with the valid group number.
    dm->qSysvar.close();
    dm->qSysvar.open();
    // Position 3 is the funding sources, the choice whose group number was just spoilt; another
    // choice would not meet the error.
    auto f = detailBook("661211", 2, 3);
    f->TFMS21->txtMa_Clk->setText("  ");
    // Leaves only the messages of this run to be counted, so an error shown twice is noticed.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    // The run must close its own transaction when the procedure fails, and the boxes must keep
    // what was typed, blanks included, so that the user can correct it and run again.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS21->txtTk->text(), "661211");
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), "  ");
}

TEST_F(DetailBooks, NewBookTemplatesLoadWithTheirMemos)
{
    for (const char* name : {"SOCT.FR3", "SOCTSL.FR3", "SOCAICTGS.FR3", "S52.FR3"}) {
        // A new report for each template, so that no memo of the one before can be found by
        // mistake. EXPECT lets the loop go on, and a single run names each template and memo that
        // fails.
        rpt::Report rp;
        EXPECT_TRUE(rp.load(QString::fromLatin1(name))) << name << ": " << rp.errorString().toStdString();
        for (const char* memo :
             {"txtTITLE", "txtTHOIGIAN", "txtDOITUONG", "txtTEN_CQ1", "txtKTT", "txtTEN_KTT"})
            EXPECT_TRUE(rp.findMemo(QString::fromLatin1(memo))) << name << " " << memo;
    }
}

}  // namespace
