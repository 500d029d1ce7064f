// The cross-tab books, run as a user runs them over the year of BookFixture.h with a quarter of
// spending by item and source; every cell and total worked out by hand.
//
//   661211 lines (detail 2 the source, detail 3 the item), besides PC01 and HD01 (neither):
//   10/03 PC14  12 / 6001  400.000           08/05 PC11  13 / 6003   300.000 (against 1112)
//   12/04 PC10  12 / 6001 2.000.000          20/05 PC12  12 / 6001   100.000 credit (refund)
//               12 / 6003   500.000          05/06 PC13  13 / 6049   150.000  } two vouchers, same
//                                            05/06 PC13  13 / 6049   250.000  } number, date, text
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/fb/Statement.h"
#include "reports/books/BookForms.h"
#include "reports/books/CROSSFORMS.h"
#include "reports/framework/FTG.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// Gives the headings of the columns from field "from" on, in field order. Callers pass the number
// of fixed leading fields (7 in the spending and level-I books, 6 in the cost book, 3 in the
// two-dimension table), so what comes back is the columns made from the data. With no such column
// the list is empty.
QStringList labels(const ds::MemTable& t, int from)
{
    QStringList out;
    for (int i = from; i < t.fieldCount(); ++i) out << t.field(i).label();
    return out;
}

// Chooses the grouping item of a frame by its tag.
void chooseTag(TRadioGroup* g, int tag)
{
    // The tags are searched instead of using a position, so a test does not depend on the order of
    // the items. An item without the property reads as 0, so a search for tag 0 would stop at it.
    for (int i = 0; i < g->count(); ++i)
        if (g->item(i)->property("tag").toInt() == tag) return g->setItemIndex(i);
    // ADD_FAILURE records the failure but lets the test go on with the former choice, so figures
    // that fail after this message are likely to follow from it.
    ADD_FAILURE() << "no item with tag " << tag;
}

// One voucher with its first line: the header fields go to addVoucher(), the accounts, amount,
// source and item to line(). The source and item belong to whichever side holds 661211.
struct Spend {
    qint64 id;
    QDate date;
    const char* so;
    const char* text;
    const char* tkNo;
    const char* tkCo;
    qint64 tien;
    const char* nguon;
    const char* muc;
};

// Adds the quarter's spending to the common books and builds the forms as a user would leave them
// before pressing print. The ids 50 to 55 are taken here, so a test that adds vouchers must use
// others, as 56, 57 and 60 onwards do below.
class CrossBooks : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        const Spend spend[] = {
            {50, QDate(y, 3, 10), "PC14", "Chi lương tháng 3", "661211", "1111", 400'000, "12", "6001"},
            {51, QDate(y, 4, 12), "PC10", "Chi lương tháng 4", "661211", "1111", 2'000'000, "12", "6001"},
            {52, QDate(y, 5, 8), "PC11", "Chi lương hợp đồng", "661211", "1112", 300'000, "13", "6003"},
            {53, QDate(y, 5, 20), "PC12", "Thu hồi chi sai", "1111", "661211", 100'000, "12", "6001"},
            {54, QDate(y, 6, 5), "PC13", "Chi khác", "661211", "1111", 150'000, "13", "6049"},
            {55, QDate(y, 6, 5), "PC13", "Chi khác", "661211", "1111", 250'000, "13", "6049"},
        };
        // line() writes through dm->Cnn, which is the same connection as db, so headers and lines
        // go into this one transaction and are committed together.
        db.startTransaction();
        for (const Spend& s : spend) {
            // The line list is left empty because the source and item codes have to be written
            // too; line() inserts the lines itself.
            addVoucher(db, s.id, s.date, s.so, QString::fromUtf8(s.text), {});
            line(s.id, 1, s.tkNo, s.tkCo, s.tien, s.nguon, s.muc);
        }
        // A second line of PC10: the voucher is 2.000.000 + 500.000 = 2.500.000, which the books
        // must show as one row with two cells.
        line(51, 2, "661211", "1111", 500'000, "12", "6003");
        db.commit();
    }
    void line(qint64 id, int n, const char* tkNo, const char* tkCo, qint64 tien, const char* nguon,
              const char* muc)
    {
        // The detail codes must sit on the side of 661211. PC12 debits 1111 and credits 661211, so
        // its codes go to the CO columns; written on the NO side they would belong to 1111.
        const bool debit = QLatin1String(tkNo) == QLatin1String("661211");
        const QString side = debit ? "NO" : "CO";
        // Column names cannot be bound as parameters, so the side, which is NO or CO and nothing
        // else, is joined into the text while the codes and amounts are bound. Group '22' holds
        // the sources and '11' the items; the tests below rely on both numbers.
        dm->Cnn.execute("INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_" + side + "2, MA_" +
                            side + "2, NHOM_" + side + "3, MA_" + side +
                            "3, TIEN) VALUES (:NAM, :ID, :ID0, :TKN, :TKC, '22', :NV, '11', :MUC, :TIEN)",
                        {{"NAM", kBookYear},
                         {"ID", fb::Value(static_cast<long long>(id))},
                         {"ID0", fb::Value(static_cast<long long>(id * 100 + n))},
                         {"TKN", tkNo},
                         {"TKC", tkCo},
                         {"NV", nguon},
                         {"MUC", muc},
                         {"TIEN", fb::Value(static_cast<long long>(tien))}});
    }

    template <class Form>
    std::unique_ptr<Form> open(int rid, const QString& tmp, int quarter)
    {
        // The form is filled without being shown, so what FormShow would set is missing here;
        // spendingBook() calls it where a test needs it. No account is chosen either, which the
        // refusal test uses.
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->ReportTmp = tmp;
        // The second template's name comes from the first: SOCP.FR3 gives SOCP2.FR3. replace()
        // changes the string it is called on, hence the copy.
        f->ReportTmp2 = QString(tmp).replace(".FR3", "2.FR3");
        f->txtTitle->setText(QStringLiteral("Sổ thử"));
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }
    std::unique_ptr<TSOCHINGANGFORM> spendingBook(int quarter)
    {
        // The list of book kinds has to be reopened with its parameters before FormShow, which
        // takes the first kind from it.
        dm->qDmMauBc.close();
        dm->qDmMauBc.setParam("PLOAI_BC", 1);
        dm->qDmMauBc.setParam("PLOAI_DV", 2);
        dm->qDmMauBc.open();
        auto f = open<TSOCHINGANGFORM>(10300, "SOCHINGANG.FR3", quarter);
        f->FormShow();  // the first book kind: 66121
        // open() set the quarter before FormShow ran. Setting it again makes the run use the
        // caller's quarter whatever FormShow left in the box.
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }
    template <class Form>
    std::unique_ptr<Form> accountBook(int rid, const QString& tmp, int quarter, int tag)
    {
        auto f = open<Form>(rid, tmp, quarter);
        f->TFMS1->txtTk->setText("661211");
        // The account is entered and refreshObject() run before the choice, so that the tag is
        // looked up among the items as they stand for this account.
        f->TFMS1->refreshObject();
        chooseTag(f->TFMS1->opgBCTHEO, tag);
        return f;
    }
};

TEST_F(CrossBooks, SpendingBookSplitsEachDebitByItemAndKeepsVouchersApart)
{
    auto f = spendingBook(2);
    EXPECT_EQ(f->lMa_bc, "SCHI66121");
    // The book kind brings the account 66121, while the vouchers are posted to 661211, so the rows
    // below also show that the sub-account is taken in.
    EXPECT_EQ(f->TFMS1->txtTk->text(), "66121");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->pKetQua.param("PMA_BC").toString(), "SCHI66121");
    EXPECT_TRUE(f->pKetQua.param("PLAYTC").isNull());
    // This book heads its columns with the item codes, in code order; the level-I book below uses
    // the short names.
    EXPECT_EQ(labels(f->mKetQua, 7), (QStringList{"6001", "6003", "6049"}));
    // The two PC13 of 05/06 stay two rows; the refund shows in PS_CO only, with no item split;
    // HD01 carries no item and so no cell.
    EXPECT_EQ(rowsOf(f->mKetQua, {"SO_CT", "TIEN", "PS_CO", "SL1", "SL2", "SL3"}),
              lines({"PC10|2500000.0000|0.0000|2000000.0000|500000.0000|", "HD01|700000.0000|0.0000|||",
                     "PC11|300000.0000|0.0000||300000.0000|", "PC12|0.0000|100000.0000|||",
                     "PC13|150000.0000|0.0000|||150000.0000", "PC13|250000.0000|0.0000|||250000.0000"}));
    // The period total adds up the item cells: 2.000.000 + 800.000 + 400.000 = 3.200.000. HD01's
    // 700.000 is listed above but has no cell, so it is not in the sum. The refund stays in PS_CO
    // and is not taken off.
    EXPECT_EQ(rowsOf(f->mTongps, {"TIEN", "PS_CO", "SL1", "SL2", "SL3"}),
              "3200000.0000|100000.0000|2000000.0000|800000.0000|400000.0000");
    // March's PC14 brings 400.000 more under 6001: 2.000.000 + 400.000 = 2.400.000, and the whole
    // rises from 3.200.000 to 3.600.000.
    EXPECT_EQ(rowsOf(f->mTongLk, {"TIEN", "PS_CO", "SL1", "SL2", "SL3"}),
              "3600000.0000|100000.0000|2400000.0000|800000.0000|400000.0000");
    ASSERT_EQ(shown.size(), 1u);  // three columns: one part
    // The memos are numbered from 1 by column, so RH1 heads 6001, RTPS2 is the period total of
    // 6003 and RTLK1 the cumulative of 6001.
    EXPECT_EQ(shown[0].textsOf("RH1"), QStringList{"6001"});
    EXPECT_EQ(shown[0].textsOf("RTPS2"), QStringList{"800.000"});
    EXPECT_EQ(shown[0].textsOf("RTLK1"), QStringList{"2.400.000"});
    EXPECT_EQ(shown[0].textsOf("txtGhiNo"), QStringList{"Ghi Nợ tài khoản 66121. Chia ra"});
    EXPECT_TRUE(shown[0].textsOf("RH4").join("").isEmpty());  // unused slot
    // Quarter 3 has no spending, only the cumulative: it still prints.
    shown.clear();
    // The reports of both runs gather in the same list, which is why it was emptied before this
    // second run of the same form.
    f->TFTG21->spnQui->setValue(3);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->mKetQua.recordCount(), 0);
    // With no entry in the quarter the columns still exist, because the cumulative figures bring
    // their items with them.
    EXPECT_EQ(rowsOf(f->mTongLk, {"TIEN", "SL1"}), "3600000.0000|2400000.0000");
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(messages().isEmpty());
}

// One voucher with a debit and a credit of 661211 under one content makes two rows, the debit first
// and alone taking the item split; two contents of one voucher and counter-account make two rows of
// the level-I book, in the order of their contents.
TEST_F(CrossBooks, OneVoucherOfBothSidesOrSeveralContentsMakesSeveralRows)
{
    // These vouchers are added in the test itself, since they would change the totals the other
    // tests expect.
    dm->Cnn.startTransaction();
    addVoucher(dm->Cnn, 56, QDate(kBookYear, 6, 15), "PC15", QStringLiteral("Chi và thu hồi"), {});
    // The debit and the credit share one voucher, text and counter-account and differ in side
    // alone, so the two rows below can come from nothing but the side.
    line(56, 1, "661211", "1111", 600'000, "12", "6001");
    line(56, 2, "1111", "661211", 200'000, "12", "6001");
    addVoucher(dm->Cnn, 57, QDate(kBookYear, 6, 20), "PC16", QStringLiteral("Chi hai khoản"), {});
    line(57, 1, "661211", "1111", 70'000, "12", "6001");
    line(57, 2, "661211", "1111", 80'000, "12", "6003");
    dm->Cnn.execute("UPDATE CTKT_D SET NOI_DUNG = 'Chi tiền điện' WHERE STT_REC0 = 5701");
    dm->Cnn.execute("UPDATE CTKT_D SET NOI_DUNG = 'Chi nước' WHERE STT_REC0 = 5702");
    dm->Cnn.commit();

    auto hd = spendingBook(2);
    ASSERT_TRUE(hd->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    const std::string rows = rowsOf(hd->mKetQua, {"SO_CT", "NOI_DUNG", "TIEN", "PS_CO", "SL1", "SL2"});
    // The rows are searched for as one block, so they must be adjacent and in this order, while
    // the rest of the book may change. The empty last two cells of the second row show that the
    // credit gets no item split.
    EXPECT_NE(rows.find(lines({"PC15|Chi và thu hồi|600000.0000|0.0000|600000.0000|",
                               "PC15|Chi và thu hồi|0.0000|200000.0000||"})),
              std::string::npos)
        << rows;
    // The new debits add 600.000 + 70.000 + 80.000 to 3.200.000, giving 3.950.000, and the credit
    // adds 200.000 to the refund's 100.000. Item 6001 grows by 670.000 and 6003 by 80.000.
    EXPECT_EQ(rowsOf(hd->mTongps, {"TIEN", "PS_CO", "SL1", "SL2"}),
              "3950000.0000|300000.0000|2670000.0000|880000.0000");

    auto tgx = accountBook<TSOTGXFORM>(200050, "SOTGX.FR3", 2, 7);
    tgx->lNoCo = 1;
    tgx->lLoaiTien = 1;
    ASSERT_TRUE(tgx->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    const std::string cells = rowsOf(tgx->mKetQua, {"SO_CT", "NOI_DUNG", "TIEN"});
    // PC16's 80.000 line comes before its 70.000 line although it was entered second: the order
    // follows the content, not the line key.
    EXPECT_NE(cells.find(lines({"PC15|Chi và thu hồi|600000.0000", "PC16|Chi nước|80000.0000",
                                "PC16|Chi tiền điện|70000.0000"})),
              std::string::npos)
        << cells;
}

// A period from 01/01 adds the cumulative up from its own lines, the others from the balance
// engine: both give the engine's figures per item, under an item filter too, and the refund
// (a credit of 6001) stays on the credit side.
TEST_F(CrossBooks, SpendingBookCumulativeIsTheEnginesFromEitherStart)
{
    // Code|debit|credit per row.
    const auto text = [&](const QString& sql, const fb::Params& p) {
        // The statement runs on the same connection as the procedure, so it sees the work rows
        // that cumulative() has written but not committed.
        fb::Statement st(dm->Cnn, sql);
        st.setParams(p);
        st.execute();
        QStringList out;
        while (st.fetch())
            out << st.value(0).toString() + "|" + st.value(1).toDecimal().toString() + "|" +
                       st.value(2).toDecimal().toString();
        return out.join("\n").toStdString();
    };
    // Runs the book's procedure for a period and returns its cumulative rows as text. In the work
    // table those are the rows without a voucher key; the rows with one are the entries.
    const auto cumulative = [&](const QDate& d1, const QDate& d2, const fb::Value& muc) {
        fb::Connection& db = dm->Cnn;
        db.startTransaction();
        db.selectOne(
            "SELECT RCOUNT FROM PSOCHIHDNGANG(:NAM, :D1, :D2, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, :MUC, NULL)",
            {{"NAM", kBookYear}, {"D1", fb::Value(d1)}, {"D2", fb::Value(d2)}, {"MUC", muc}});
        const std::string book =
            text("SELECT MA_DT, LK_NO, LK_CO FROM TMPSOCHIHD WHERE STT_REC IS NULL ORDER BY MA_DT", {});
        // The rollback drops the work rows, so the next call starts from an empty table and cannot
        // pick up figures of this one.
        db.rollback();
        return book;
    };
    const QDate jan1(kBookYear, 1, 1), apr1(kBookYear, 4, 1), jun30(kBookYear, 6, 30);
    // The null value means no item filter.
    for (const fb::Value& muc : {fb::Value(), fb::Value(QStringLiteral("6001"))}) {
        SCOPED_TRACE(muc.isNull() ? "every item" : "6001");
        const std::string engine = text(
            "SELECT MA_SO3, LK_NO, LK_CO FROM PSODUTK(:NAM, NULL, :D2, '66121', NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, :MUC, NULL, 'MA_SO3') WHERE LK_NO <> 0 OR LK_CO <> 0 ORDER BY MA_SO3",
            {{"NAM", kBookYear}, {"D2", fb::Value(jun30)}, {"MUC", muc}});
        // The first call starts on 01/01 and the second on 01/04, which covers both ways of
        // building the cumulative against the same engine text.
        EXPECT_EQ(cumulative(jan1, jun30, muc), engine);
        EXPECT_EQ(cumulative(apr1, jun30, muc), engine);
    }
    // Comparing two queries would also succeed if both came back empty, so one result is pinned to
    // figures: 400.000 + 2.000.000 of debit and the refund's 100.000 of credit.
    EXPECT_EQ(cumulative(jan1, jun30, fb::Value(QStringLiteral("6001"))), "6001|2400000.0000|100000.0000");
}

TEST_F(CrossBooks, CostBookColumnsAreTheObjectsWithBalancesOrTurnover)
{
    auto f = accountBook<TSOCPFORM>(10450, "SOCP.FR3", 2, 6);  // the sources
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The form must pass group 22, the one line() files the sources under; with another group the
    // columns would be other objects.
    EXPECT_EQ(f->pDuCt.param("PSLVTNT").toInt64(), 1);
    EXPECT_EQ(f->pDuCt.param("PDANGSL").toInt64(), 3);
    EXPECT_EQ(f->pDuCt.param("PSTT_NH").toString(), "22");
    // Source 14 has nothing: no column. Lines without a source make the last column.
    EXPECT_EQ(labels(f->mKetQua, 6), (QStringList{"KP tự chủ", "KP không tự chủ", " "}));
    EXPECT_EQ(rowsOf(f->mKetQua, {"SO_CT", "TIEN", "SL1", "SL2", "SL3"}),
              lines({"PC10|2500000.0000|2500000.0000||", "HD01|700000.0000|||700000.0000",
                     "PC11|300000.0000||300000.0000|", "PC13|150000.0000||150000.0000|",
                     "PC13|250000.0000||250000.0000|"}));
    // The opening of the quarter is PC14's 400.000 under source 12, and 1.800.000 without a
    // source: 300.000 brought into the year and PC01's 1.500.000.
    EXPECT_EQ(rowsOf(f->mDuDau, {"TIEN", "SL1", "SL2", "SL3"}), "2200000.0000|400000.0000||1800000.0000");
    // PC12 has no row and is not taken off here: the row adds debits alone, 2.500.000 + 700.000 +
    // 700.000 = 3.900.000.
    EXPECT_EQ(rowsOf(f->mTongps, {"TIEN", "SL1", "SL2", "SL3"}),
              "3900000.0000|2500000.0000|700000.0000|700000.0000");
    // Here the last row is opening plus debit less credit. Source 12 gives 400.000 + 2.500.000 -
    // 100.000 = 2.800.000, and the whole 2.200.000 + 3.900.000 - 100.000 = 6.000.000.
    EXPECT_EQ(rowsOf(f->mTongLk, {"TIEN", "SL1", "SL2", "SL3"}),
              "6000000.0000|2800000.0000|700000.0000|2500000.0000");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("RDD3"), QStringList{"1.800.000"});
    // Nothing in the period: no book.
    shown.clear();
    // The account still has a balance in quarter 3, yet this book refuses without entries, unlike
    // the spending book, which prints its cumulative.
    f->TFTG21->spnQui->setValue(3);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(f->mKetQua.recordCount(), 5);  // the last run's table stays
}

TEST_F(CrossBooks, LevelOneBookTotalsFromTheYearStartEqualTheObjectBalances)
{
    // The name must be blanked before the run, because the headings are made from it while the
    // book is built.
    dm->Cnn.execute("UPDATE DM SET TEN_RG = '' WHERE NAM = :NAM AND STT_NH = '11' AND MA_HIEU = '6049'",
                    {{"NAM", kBookYear}});
    auto f = accountBook<TSOTGXFORM>(200050, "SOTGX.FR3", 2, 7);  // the items
    f->lNoCo = 1;
    f->lLoaiTien = 1;
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // A blank short name gives the code as the title.
    EXPECT_EQ(labels(f->mKetQua, 7),
              (QStringList{" ", "Lương theo ngạch, bậc", "Lương hợp đồng dài hạn", "6049"}));
    // The first data column takes the lines without an item, so HD01 has a cell here and the cells
    // of each row add up to TIEN.
    EXPECT_EQ(rowsOf(f->mKetQua, {"SO_CT", "TK_DU", "TIEN", "SL1", "SL2", "SL3", "SL4"}),
              lines({"PC10|1111|2500000.0000||2000000.0000|500000.0000|",
                     "HD01|3311|700000.0000|700000.0000|||", "PC11|1112|300000.0000|||300000.0000|",
                     "PC13|1111|150000.0000||||150000.0000", "PC13|1111|250000.0000||||250000.0000"}));
    // With that column counted, the total is 700.000 + 2.000.000 + 800.000 + 400.000 = 3.900.000,
    // against 3.200.000 in the spending book.
    EXPECT_EQ(rowsOf(f->mTongps, {"TIEN", "SL1", "SL2", "SL3", "SL4"}),
              "3900000.0000|700000.0000|2000000.0000|800000.0000|400000.0000");
    // The cumulative row is each item's debit from 01/01, as the detail book's engine has it.
    fb::Statement st(dm->Cnn,
                     "SELECT MA_DT, LK_NO FROM PDUCT(7, 4, 4, '11', NULL, :NAM, :D1, :D2, NULL, NULL, "
                     "NULL, NULL, '661211', NULL, NULL, NULL, NULL) ORDER BY MA_DT");
    // D1 is 01/04, yet LK_NO counts from the start of the year: 6001 gives March's 400.000 and
    // April's 2.000.000.
    st.setParams({{"NAM", kBookYear},
                  {"D1", fb::Value(QDate(kBookYear, 4, 1))},
                  {"D2", fb::Value(QDate(kBookYear, 6, 30))}});
    st.execute();
    QStringList engine;
    while (st.fetch()) engine << st.value(0).toString() + "=" + st.value(1).toDecimal().toString();
    QStringList book;
    // Row k of qTongLk and field 7 + k of mTongLk must be the same item. Pairing the code of one
    // with the figure of the other shows a column that slipped out of place, which the total alone
    // would not.
    for (int k = 0; k < f->tab.columnCount(); ++k)
        book << f->qTongLk.valueAt(k, f->qTongLk.field("MA_DT").index()).toString() + "=" +
                    f->mTongLk.field(7 + k).asDecimal().toString();
    // The figure without a code is PC01's 1.500.000 and HD01's 700.000. The 300.000 brought into
    // the year is not in it, as this row holds turnover and no balance.
    EXPECT_EQ(book.join(" ").toStdString(),
              "=2200000.0000 6001=2400000.0000 6003=800000.0000 6049=400000.0000");
    EXPECT_EQ(rowsOf(f->mTongLk, {"TIEN"}), "5800000.0000");
    EXPECT_EQ(engine.join(" ").toStdString(),
              "=2200000.0000 6001=2400000.0000 6003=800000.0000 6049=400000.0000");
    // In foreign currency the cells print with two decimals.
    f->lLoaiTien = 2;
    // Loading the template again and calling SETTIEUDE() is enough to set the formats; the book is
    // not run a second time.
    ASSERT_TRUE(f->LoadReportTmp("SOTGX.FR3"));
    f->SETTIEUDE();
    // One memo each of the entry, period and cumulative rows; slot 9 has no column in this book of
    // four, so unused slots are covered too.
    for (const char* m : {"RDATA1", "RTPS9", "RTLK4"})
        EXPECT_EQ(f->rp.findMemo(m)->displayFormat, "%2.2n") << m;
}

TEST_F(CrossBooks, TwoDimensionTableOfOneFigure)
{
    auto f = open<TSONGANG1FORM>(20040, "SONGANG.FR3", 2);
    f->TFMS21->txtTk->setText("661211");
    f->TFMS21->refreshObject();
    // The tags mean the same as in the other books, 6 the sources and 7 the items, so this puts
    // sources in the rows and items in the columns.
    chooseTag(f->TFMS21->opgDONG, 6);
    chooseTag(f->TFMS21->opgCOT, 7);
    EXPECT_EQ(f->opgInRa->ItemIndex(), 6);  // "Dư nợ cuối kỳ"
    f->opgInRa->setItemIndex(2);            // "PS nợ"
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The figure's number is its position plus one: position 2 passes 3 here, and position 7
    // passes 8 further down.
    EXPECT_EQ(f->pKetQua.param("PDANGSL").toInt64(), 3);
    EXPECT_EQ(labels(f->mKetQua, 3),
              (QStringList{" ", "Lương theo ngạch, bậc", "Lương hợp đồng dài hạn", "Lương khác"}));
    // Vouchers are no longer kept apart: source 13 under 6049 is the two PC13 together, 150.000 +
    // 250.000 = 400.000. The row without a code is HD01.
    EXPECT_EQ(rowsOf(f->mKetQua, {"MA_DONG", "TIEN", "SL1", "SL2", "SL3", "SL4"}),
              lines({"|700000.0000|700000.0000|||", "12|2500000.0000||2000000.0000|500000.0000|",
                     "13|700000.0000|||300000.0000|400000.0000"}));
    EXPECT_EQ(rowsOf(f->mTongps, {"TIEN", "SL1", "SL2", "SL3", "SL4"}),
              "3900000.0000|700000.0000|2000000.0000|800000.0000|400000.0000");
    ASSERT_EQ(shown.size(), 1u);
    f->opgInRa->setItemIndex(7);  // "Dư có cuối kỳ": none on a spending account
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(f->pKetQua.param("PDANGSL").toInt64(), 8);
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
}

TEST_F(CrossBooks, ColumnsSpreadOverPartsAndBlankAccountsAreRefused)
{
    // The arguments are the field count, the fixed fields before the columns, and how many columns
    // the first and each later part hold. So 25 columns fill 9 + 16 exactly and 26 need a third
    // part.
    for (const auto& [cols, parts] : {std::pair{9, 1}, std::pair{10, 2}, std::pair{25, 2}, std::pair{26, 3}})
        EXPECT_EQ(TBASERPForm::crossParts(7 + cols, 7, 9, 16), parts) << cols;
    EXPECT_EQ(crossCountsOf(10320).numCol1, 4);
    EXPECT_EQ(crossCountsOf(200110).numCol2, 11);
    EXPECT_EQ(crossCountsOf(200115).numCol1, 9);  // any other number of the range

    // open() is used in place of spendingBook(), so FormShow has not chosen a book kind and each
    // of the three forms has its account box empty.
    auto hd = open<TSOCHINGANGFORM>(10300, "SOCHINGANG.FR3", 2);
    EXPECT_FALSE(hd->cmdChap_NhanClick());
    auto cp = open<TSOCPFORM>(10450, "SOCP.FR3", 2);
    EXPECT_FALSE(cp->cmdChap_NhanClick());
    auto ng = open<TSONGANG1FORM>(20040, "SONGANG.FR3", 2);
    EXPECT_FALSE(ng->cmdChap_NhanClick());
    // The messages are compared in the order of the runs, so each form must give one message, with
    // its own wording.
    EXPECT_EQ(messages(),
              (QStringList{"Chưa chọn cần in", "Chưa chọn tài khoản cần in", "Chưa chọn tài khoản"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(CrossBooks, ManyColumnsPrintInParts)
{
    // Eleven items in the quarter: nine columns on the first part, two on the second.
    dm->Cnn.startTransaction();
    // Eight items that no other voucher uses; with 6001, 6003 and 6049 they make the eleven
    // columns.
    const char* items[] = {"6051", "6101", "6102", "6105", "6106", "6107", "6112", "6113"};
    int n = 60;
    for (const char* m : items) {
        addVoucher(dm->Cnn, n, QDate(kBookYear, 4, 20), "PX" + QString::number(n), "Chi", {});
        // The running number serves as voucher id, number suffix and amount: 60 gives PX60 with
        // 60.000.
        line(n, 1, "661211", "1111", 1'000 * n, "12", m);
        ++n;
    }
    dm->Cnn.commit();
    auto f = spendingBook(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Checked with ASSERT because the field at 7 + 10, read below, exists only if there are eleven
    // columns.
    ASSERT_EQ(f->tab.columnCount(), 11);
    ASSERT_EQ(shown.size(), 2u);
    // The memo slots start again from 1 on each part, so RH1 of the second part heads the tenth
    // column, which is field 7 + 9.
    EXPECT_EQ(shown[1].textsOf("RH1"), QStringList{f->mKetQua.field(7 + 9).label()});
    EXPECT_EQ(shown[1].textsOf("RH2"), QStringList{f->mKetQua.field(7 + 10).label()});
    EXPECT_TRUE(shown[1].textsOf("RH3").join("").isEmpty());
}

TEST_F(CrossBooks, FailingProcedureShowsOneErrorAndLeavesNoTransaction)
{
    dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'XYZ' WHERE NAM = :NAM AND NAME = 'NHOM_NV'",
                    {{"NAM", kBookYear}});
    // The settings were read when the dataset was opened, so it has to be reopened for the changed
    // value to reach the form.
    dm->qSysvar.close();
    dm->qSysvar.open();
    auto f = accountBook<TSOCPFORM>(10450, "SOCP.FR3", 2, 4);
    // A box of blanks is left on the form to show, at the end, that a failed run gives back what
    // was typed without trimming it.
    f->TFMS1->txtMa_Clk->setText("  ");
    // Earlier messages are cleared so that the count below is of this run alone.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    // A transaction left open by the failed run would be carried into the user's next action on
    // this connection.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS1->txtTk->text(), "661211");
    EXPECT_EQ(f->TFMS1->txtMa_Clk->text(), "  ");
}

// --- two users of one server ---

class CrossBooksServer : public CrossBooks {
protected:
    // Makes the fixture work against a server, since the test needs two connections to one
    // database at the same time.
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Comes before the books are set up, because all that follows needs the server.
        VUK_REQUIRE_SERVER();
        CrossBooks::SetUp();
    }
};

TEST_F(CrossBooksServer, TwoUsersRunABookAtOnceEachSeesItsOwnRows)
{
    // Stops here on a local database, where running the rest would prove nothing about two users.
    ASSERT_FALSE(dm->localhost);
    std::unique_ptr<fb::Connection> second = secondUser(*dm);
    fb::Connection& other = *second;
    // Selecting from the procedure is what fills the work table; the count it returns is not used.
    const char* run =
        "SELECT RCOUNT FROM PSOCHIHDNGANG(:NAM, :D1, :D2, 2, 'SCHI66121', NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL)";
    // Rows without a voucher key are the cumulative ones, so they are left out of the count and
    // the sum.
    const char* read = "SELECT COUNT(*) AS N, SUM(PS_NO) AS T FROM TMPSOCHIHD WHERE STT_REC IS NOT NULL";
    // Gives the first and last day of a quarter: for 2, month 3 * 2 - 2 = 4 starts it, and 01/06
    // plus a month less a day ends it on 30/06.
    auto quarter = [](int q) {
        return fb::Params{{"NAM", kBookYear},
                          {"D1", fb::Value(QDate(kBookYear, 3 * q - 2, 1))},
                          {"D2", fb::Value(QDate(kBookYear, 3 * q, 1).addMonths(1).addDays(-1))}};
    };
    // Both fill the work table before either reads it back.
    dm->Cnn.startTransaction();
    // Both transactions stay open until both sides have read, so the two sets of work rows exist
    // together. If the users shared them, both the counts and the sums would come out wrong.
    other.startTransaction();
    dm->Cnn.selectOne(run, quarter(1));
    other.selectOne(run, quarter(2));
    auto mine = dm->Cnn.selectOne(read);
    auto theirs = other.selectOne(read);
    EXPECT_EQ(mine->value("N").toInt64(), 2);  // PC01, PC14
    EXPECT_EQ(mine->value("T").toDecimal().toString(), "1900000.0000");
    // Seven lines, not the six rows of the book: PC10 has two item lines here, which the form
    // joins into one row. The sum includes HD01's 700.000.
    EXPECT_EQ(theirs->value("N").toInt64(), 7);
    EXPECT_EQ(theirs->value("T").toDecimal().toString(), "3900000.0000");
    other.commit();
    dm->Cnn.commit();
    // And the form, run by the first user meanwhile, still gets its own quarter.
    auto f = spendingBook(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->mKetQua.recordCount(), 6);
}

}  // namespace
