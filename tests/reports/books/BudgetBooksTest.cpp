// The budget books over a small year of estimates and drawings, every figure worked out by hand.
// Khoản 071 and 072 (MA_CLK 422070071, 422070072); items 6001, 6003 (mục 6000), 6101 (6100),
// 6201 (6200). Quarter 2 is the period.
//
//   Estimates on N0081 (kind: quarters)            Drawings on the 0081 family (detail 3 the item)
//   01/01 '0' 071 6001  10.000.000 in Q1           10/02 RTU01 adv N00811 071 6001 12.000.000,
//   05/01 '1' 071 6001  30/30/20/20 million              turned actual 15/04
//              071 6101   5/5 million              20/03 RTC01     N00812 071 6101  3.000.000
//   10/01 '1' 072 6201   8 million in Q2, 6001 0   05/04 RTU02 adv 00811  071 6003  2.000.000,5
//   15/04 '2' 071 6003   4 million in Q2           12/05 RTC02     N00812 072 6201  4.000.000
//   20/06 '3' 071 6101   1 million in Q2           20/05 KP01  restored N00811 071 6001 -1.000.000
//   10/07 '2' 071 6001   3 million in Q3 (later)   25/05 KP02  restored N00812 071 6101   -500.000
//   item group NM01 '1' 071  2 million in Q1       28/05 DC01  corrected N00812 072 6201  -200.000
//   chapter-type-item '1' 072 1,5 million in Q2    05/07 RTC03 N00812 071 6001 1.000.000 (later)
//   N0082 '1' 071 9.999.000 (another book)         12/05 RTC04 N00821 071 6001 999.000 (another book)
//
//   Funding 461211 / spending 661211 (detail 3 the item), 01/01 DUKP: 461211 071 6001 C 5.000.000,
//   661211 071 6001 D 1.000.000, 461211 072 6201 C 2.000.000.
//   15/02 F1 1111/461211 071 6001 10.000.000    20/05 F5 661211/461211 071 6001 1.200.000
//   20/03 F2 661211/1111 071 6001  3.000.000    25/06 F6 461211/1121   071 6001   800.000
//   10/04 F3 1111/461211 071 6101  6.000.000    30/06 F7 KCQ 461211/661211 071 6001 4.000.000
//   15/05 F4 661211/1111 071 6101  2.500.000    12/05 F8 1111/461221 9.000.000 (another fund)
//   10/07 F9 1111/461211 071 6001  5.000.000 (later)
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/fb/Statement.h"
#include "reports/books/BookForms.h"
#include "reports/books/S41FORM.h"
#include "reports/framework/BookRun.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// The nine digits are three codes of three: chapter 422, type 070, khoản 071. The procedures split
// them into the columns CHUONG, LOAI and KHOAN.
const QString kA = QStringLiteral("422070071");
const QString kB = QStringLiteral("422070072");

// Turns a result into one string, cells joined by a bar and rows by a line break, to be compared
// with lines(). A null cell leaves nothing between its bars and no rows give an empty string,
// which some tests expect as their proof that nothing differs.
std::string queryRows(fb::Connection& db, const QString& sql, const fb::Params& p = {})
{
    fb::Statement st(db, sql);
    // Only parameters the statement names are bound, so a caller may pass more than one query
    // needs.
    for (const auto& [name, value] : p)
        if (st.hasParam(name)) st.setParam(name, value);
    st.execute();
    QStringList out;
    while (st.fetch()) {
        QStringList cells;
        for (int i = 0; i < int(st.columns().size()); ++i) cells << st.value(i).toString();
        out << cells.join('|');
    }
    return out.join('\n').toStdString();
}

// Adds the year of estimates, drawings and funding to the data module that Books prepares. Tests
// reach the figures in two ways: run() calls a procedure directly and reads its work tables, while
// book() opens the form, whose datasets and printed texts are then checked. Both rest on the same
// seeded rows, so a change to one amount moves the expected figures of many tests.
class BudgetBooks : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, not this one. Without this
        // check the seeding would go on over a data module that did not open.
        if (HasFatalFailure()) return;
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        // All the seeding shares one transaction, committed at the end of this function.
        db.startTransaction();
        // Only this year's budget: the account books' vouchers and balances go.
        db.execute("DELETE FROM CTKT_H WHERE NAM = :NAM", {{"NAM", y}});
        db.execute("DELETE FROM CDTK WHERE NAM = :NAM", {{"NAM", y}});
        // The old spelling of the advance sub-account exists beside the chart's.
        db.execute(
            "INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, BAC_TK, TK_DU_NCL, TDDT, TDKM, TDCTK, "
            "NH_CTK, "
            "TRONG_BANG) VALUES (:NAM, '00811', 'Tạm ứng', 'C', 4, 'N', 'K', 'K', 'C', '11', 2)",
            {{"NAM", y}});
        // MUC lists the mục the group covers. The estimate entered for the group still appears
        // under NM01 itself and is not spread over 6000 and 6100.
        db.execute(
            "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (:NAM, 'NM01', "
            "'Chi thanh toán cá nhân', '+6000;+6100;')",
            {{"NAM", y}});
        // The kinds are 0 carried over from last year, 1 given at the start of the year, 2 added
        // or adjusted and 3 cancelled. The four amounts belong to quarters 1 to 4.
        item(1, "0", "N0081", kA, QDate(y, 1, 1), {{"6001", {10'000'000, 0, 0, 0}}});
        item(2, "1", "N0081", kA, QDate(y, 1, 5),
             {{"6001", {30'000'000, 30'000'000, 20'000'000, 20'000'000}},
              {"6101", {5'000'000, 5'000'000, 0, 0}}});
        // The item 6001 with four zeros is deliberate: PS41 returns it as a row, while the mục
        // totals of the estimate book must leave it out.
        item(3, "1", "N0081", kB, QDate(y, 1, 10), {{"6201", {0, 8'000'000, 0, 0}}, {"6001", {0, 0, 0, 0}}});
        item(4, "2", "N0081", kA, QDate(y, 4, 15), {{"6003", {0, 4'000'000, 0, 0}}});
        // A cancellation is entered as a positive amount; PS41 turns it into -1.000.000.
        item(5, "3", "N0081", kA, QDate(y, 6, 20), {{"6101", {0, 1'000'000, 0, 0}}});
        // Dated after 30 June, so it stays out of a run for quarter 2 because of its date and not
        // because its amount belongs to quarter 3.
        item(6, "2", "N0081", kA, QDate(y, 7, 10), {{"6001", {0, 0, 3'000'000, 0}}});
        db.execute(
            "INSERT INTO DTKP1_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK) "
            "VALUES (:NAM, 20, :D, '1', 'N0081', :CLK)",
            {{"NAM", y}, {"D", fb::Value(QDate(y, 1, 5))}, {"CLK", kA}});
        db.execute(
            "INSERT INTO DTKP1_D (CT_ID, NAM, MA_NHOM, QUI1, ID) VALUES (20, :NAM, 'NM01', 2000000, 21)",
            {{"NAM", y}});
        // The first row has no item and counts only at the level of the khoản. The second is on
        // N0082 and would show at once if a run for N0081 took in other books.
        for (const auto& [id, tk, clk, q1, q2] :
             {std::tuple{30, "N0081", kB, 0, 1'500'000}, std::tuple{31, "N0082", kA, 9'999'000, 0}})
            db.execute(
                "INSERT INTO DTKP3 (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK, QUI1, QUI2) "
                "VALUES (:NAM, :ID, :D, '1', :TK, :CLK, :Q1, :Q2)",
                {{"NAM", y},
                 {"ID", id},
                 {"D", fb::Value(QDate(y, 1, 10))},
                 {"TK", tk},
                 {"CLK", clk},
                 {"Q1", q1},
                 {"Q2", q2}});

        voucher(100, QDate(y, 2, 10), "RTU01", 1, "Rút tạm ứng dự toán", {}, "N00811", kA, "6001",
                "12000000");
        // Marks the advance of 10 February as settled on 15 April. One voucher then counts twice,
        // as a drawing in quarter 1 and as a settled advance in quarter 2.
        db.execute("UPDATE CTKT_D SET TT_TU = 'C', NGAY_TT = :D WHERE STT_REC = 100",
                   {{"D", fb::Value(QDate(y, 4, 15))}});
        voucher(101, QDate(y, 3, 20), "RTC01", 0, "Rút thực chi", {}, "N00812", kA, "6101", "3000000");
        // Uses the spelling 00811 and carries half a đồng, so a single voucher covers both the
        // second spelling and any rounding on the way to the printed page.
        voucher(102, QDate(y, 4, 5), "RTU02", 1, "Rút tạm ứng lẻ", {}, "00811", kA, "6003", "2000000.5");
        voucher(103, QDate(y, 5, 12), "RTC02", 0, "Rút thực chi khoản 072", {}, "N00812", kB, "6201",
                "4000000");
        // With the mark K a negative amount is money restored, and the book shows it as a positive
        // figure in columns of its own. The correction with the mark C further down keeps its
        // minus sign among the drawings.
        voucher(104, QDate(y, 5, 20), "KP01", 0, "Nộp trả tạm ứng", {}, "N00811", kA, "6001", "-1000000",
                "K");
        voucher(105, QDate(y, 5, 25), "KP02", 0, "Nộp khôi phục dự toán", {}, "N00812", kA, "6101", "-500000",
                "K");
        voucher(106, QDate(y, 5, 28), "DC01", 0, "Điều chỉnh số rút", {}, "N00812", kB, "6201", "-200000",
                "C");
        voucher(107, QDate(y, 7, 5), "RTC03", 0, "Rút thực chi quý 3", {}, "N00812", kA, "6001", "1000000");
        voucher(108, QDate(y, 5, 12), "RTC04", 0, "Rút dự toán không thường xuyên", {}, "N00821", kA, "6001",
                "999000");

        // Funding opens on the credit side and spending on the debit side. For item 6001 the book
        // must start from 5.000.000 - 1.000.000 = 4.000.000.
        opening(200, "461211", kA, "6001", 0, 5'000'000);
        opening(201, "661211", kA, "6001", 1'000'000, 0);
        opening(202, "461211", kB, "6201", 0, 2'000'000);
        voucher(300, QDate(y, 2, 15), "F1", 0, "Rút dự toán nhập quỹ", "1111", "461211", kA, "6001",
                "10000000");
        voucher(301, QDate(y, 3, 20), "F2", 0, "Chi lương", "661211", "1111", kA, "6001", "3000000");
        voucher(302, QDate(y, 4, 10), "F3", 0, "Rút dự toán phụ cấp", "1111", "461211", kA, "6101",
                "6000000");
        voucher(303, QDate(y, 5, 15), "F4", 0, "Chi phụ cấp", "661211", "1111", kA, "6101", "2500000");
        // This voucher has the spending account on one side and the fund on the other, so the
        // funding book lists it twice, once as received and once as spent.
        voucher(304, QDate(y, 5, 20), "F5", 0, "Rút dự toán chi thẳng", "661211", "461211", kA, "6001",
                "1200000");
        voucher(305, QDate(y, 6, 25), "F6", 0, "Nộp trả kinh phí", "461211", "1121", kA, "6001", "800000");
        voucher(306, QDate(y, 6, 30), "F7", 0, "Kết chuyển", "461211", "661211", kA, "6001", "4000000");
        // voucher() leaves MA_CT null, so the closing entry gets its type here. Counted as an
        // ordinary line, its 4.000.000 would show as funding paid back.
        db.execute("UPDATE CTKT_H SET MA_CT = 'KCQ' WHERE STT_REC = 306");
        voucher(307, QDate(y, 5, 12), "F8", 0, "Nguồn không thường xuyên", "1111", "461221", kA, "6001",
                "9000000");
        voucher(308, QDate(y, 7, 10), "F9", 0, "Rút quý 3", "1111", "461211", kA, "6001", "5000000");
        db.commit();
    }

    // The amounts of one estimate line, in whole đồng.
    struct Quarters {
        qint64 q1, q2, q3, q4;
    };
    // Writes one estimate: a header and a line for each item. The caller must have a transaction
    // open and give each estimate its own id.
    void item(qint64 id, const char* kind, const char* tk, const QString& clk, const QDate& d,
              const std::vector<std::pair<const char*, Quarters>>& items)
    {
        dm->Cnn.execute(
            "INSERT INTO DTKP2_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK) "
            "VALUES (:NAM, :ID, :D, :K, :TK, :CLK)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"D", fb::Value(d)},
             {"K", kind},
             {"TK", tk},
             {"CLK", clk}});
        qint64 n = id * 10;
        for (const auto& [muc, q] : items)
            dm->Cnn.execute(
                "INSERT INTO DTKP2_D (NAM, CT_ID, NHOM_MUC, MUC, QUI1, QUI2, QUI3, QUI4, ID) "
                "VALUES (:NAM, :CT, '11', :MUC, :Q1, :Q2, :Q3, :Q4, :ID)",
                {{"NAM", kBookYear},
                 {"CT", fb::Value(static_cast<long long>(id))},
                 {"MUC", muc},
                 {"Q1", fb::Value(static_cast<long long>(q.q1))},
                 {"Q2", fb::Value(static_cast<long long>(q.q2))},
                 {"Q3", fb::Value(static_cast<long long>(q.q3))},
                 {"Q4", fb::Value(static_cast<long long>(q.q4))},
                 {"ID", fb::Value(static_cast<long long>(++n))}});
    }
    // One voucher of one line; the item on the third detail of each side that has an account.
    void voucher(qint64 id, const QDate& d, const char* so, int tamUng, const char* text, const QString& tkNo,
                 const QString& tkCo, const QString& clk, const char* muc, const char* tien,
                 const char* dieuChinh = nullptr)
    {
        // The statements below join the transaction that SetUp has opened.
        fb::Connection& db = dm->Cnn;
        // The document date and the booking date are the same day, so these vouchers cannot tell
        // which of the two a procedure reads.
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
            "VALUES (:ID, :NAM, :TU, NULL, :SO, :D, :D, :DG)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"NAM", kBookYear},
             {"TU", tamUng},
             {"SO", so},
             {"D", fb::Value(d)},
             {"DG", QString::fromUtf8(text)}});
        // A side without an account gets null for account, group and item, as for the drawings,
        // which have only a credit side. The amount travels as text and is cast in the database,
        // so 2000000.5 arrives exactly and never passes through a floating-point number. The
        // single line is numbered id × 10.
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, MA_CLK, TK_NO, NHOM_NO3, MA_NO3, TK_CO, NHOM_CO3, "
            "MA_CO3, TIEN, DIEU_CHINH) VALUES (:NAM, :ID, :ID0, :CLK, :TKN, :GN, :MN, :TKC, :GC, :MC, "
            "CAST(:TIEN AS NUMERIC(18,4)), :DC)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(id * 10))},
             {"CLK", clk},
             {"TKN", orNull(tkNo)},
             {"GN", orNull(tkNo.isEmpty() ? QString() : QStringLiteral("11"))},
             {"MN", orNull(tkNo.isEmpty() ? QString() : QString::fromLatin1(muc))},
             {"TKC", orNull(tkCo)},
             {"GC", orNull(tkCo.isEmpty() ? QString() : QStringLiteral("11"))},
             {"MC", orNull(tkCo.isEmpty() ? QString() : QString::fromLatin1(muc))},
             {"TIEN", QString::fromLatin1(tien)},
             {"DC", dieuChinh ? fb::Value(QString::fromLatin1(dieuChinh)) : fb::Value()}});
    }
    // Writes an opening balance for month 1 with the item as third detail, the same place
    // voucher() puts it, so openings and turnover meet under one mục. Debit comes before credit.
    void opening(qint64 id, const char* tk, const QString& clk, const char* muc, qint64 no, qint64 co)
    {
        dm->Cnn.execute(
            "INSERT INTO DUKP (ID, NAM, THANG, TK, MA_CLK, NHOM_SO3, MA_SO3, DU_NO1, DU_CO1) "
            "VALUES (:ID, :NAM, 1, :TK, :CLK, '11', :MUC, :NO, :CO)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"NAM", kBookYear},
             {"TK", tk},
             {"CLK", clk},
             {"MUC", muc},
             {"NO", fb::Value(static_cast<long long>(no))},
             {"CO", fb::Value(static_cast<long long>(co))}});
    }

    // Quarter q runs from month 3q - 2 to month 3q: quarter 2 gives 1 April to 30 June. The last
    // day is found by going to the first of the following month and one day back, which also
    // carries quarter 4 over the turn of the year to 31 December. q must be between 1 and 4.
    static fb::Params period(int q)
    {
        return {{"NAM", kBookYear},
                {"D1", fb::Value(QDate(kBookYear, 3 * q - 2, 1))},
                {"D2", fb::Value(QDate(kBookYear, 3 * q, 1).addMonths(1).addDays(-1))}};
    }
    // Adds the code of the book for the report procedures. PDU1TK takes an account instead and is
    // called with period() alone.
    static fb::Params quarter(int q, const char* book)
    {
        return period(q).set("BC", QString::fromLatin1(book));
    }
    // Runs a procedure and reads back, in the same transaction.
    std::string run(const char* proc, int q, const char* book, const QString& read)
    {
        fb::Connection& db = dm->Cnn;
        db.startTransaction();
        // PS41 takes nine filters after the code of the book and the other procedures twelve, so
        // each needs its own call. All filters are null, which leaves the book unrestricted.
        const QString sql =
            QString::fromLatin1(proc) == "PS41"
                ? "SELECT RCOUNT FROM PS41(:NAM, :D1, :D2, 2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, "
                  "NULL, NULL, NULL)"
                : "SELECT RCOUNT FROM " + QString::fromLatin1(proc) +
                      "(:NAM, :D1, :D2, 2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                      "NULL, NULL)";
        // Each call overwrites rcount, so a test that compares two runs must copy the first value
        // before the second run.
        rcount = db.selectOne(sql, quarter(q, book))->value("RCOUNT").toInt64();
        // The first day of the quarter is always offered; queryRows() drops it when the query does
        // not name it.
        const std::string out = queryRows(db, read, {{"D1", fb::Value(QDate(kBookYear, 3 * q - 2, 1))}});
        db.commit();
        return out;
    }
    // -1 until run() has been called, so that an unset value cannot be taken for a count of zero.
    qint64 rcount = -1;

    // A book as the dispatcher opens it, on its first kind, for a quarter.
    template <class Form>
    std::unique_ptr<Form> book(int kind, const char* tmp, int q)
    {
        // The form finds its preset in this dataset, so it is reopened for the wanted kind before
        // FormShow() runs. Kind 5 leads to S41N0081 and kind 3 to STDN46121. The quarter is set
        // last, after FormShow() has filled the boxes. This template hides the book() of the base
        // class.
        dm->qDmMauBc.close();
        dm->qDmMauBc.setParam("PLOAI_BC", kind);
        dm->qDmMauBc.setParam("PLOAI_DV", 2);
        dm->qDmMauBc.open();
        auto f = std::make_unique<Form>();
        f->ReportTmp = tmp;
        f->FormShow();
        f->TFTG21->spnQui->setValue(q);
        return f;
    }
};

// What counts is the date of an estimate, not the quarters it is meant for: the one of 5 January
// brings its 20 million for quarters 3 and 4 into a run for quarter 2, so TONG is 30 + 30 + 20 +
// 20 = 100 million. The row without an item has no mục, no tiểu mục and no text, and sorts first
// in its khoản.
TEST_F(BudgetBooks, EstimatesOfTheYearByKindItemAndQuarter)
{
    // Later estimates and other books are left out; a cancellation counts negative; an item group
    // is its own mục, a chapter-type-item estimate has none.
    EXPECT_EQ(
        run("PS41", 2, "S41N0081",
            "SELECT LOAI_DT, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, QUI1, QUI2, QUI3, QUI4, TONG "
            "FROM TMPS41P1 ORDER BY LOAI_DT, KHOAN, MUC NULLS FIRST, TIEU_MUC"),
        lines(
            {"0|422|070|071|6000|6001|Lương theo ngạch, bậc|10000000.0000|0.0000|0.0000|0.0000|10000000.0000",
             "1|422|070|071|6000|6001|Lương theo ngạch, "
             "bậc|30000000.0000|30000000.0000|20000000.0000|20000000.0000|"
             "100000000.0000",
             "1|422|070|071|6100|6101|Phụ cấp chức vụ|5000000.0000|5000000.0000|0.0000|0.0000|10000000.0000",
             "1|422|070|071|NM01||Chi thanh toán cá nhân|2000000.0000|0.0000|0.0000|0.0000|2000000.0000",
             "1|422|070|072||||0.0000|1500000.0000|0.0000|0.0000|1500000.0000",
             "1|422|070|072|6000|6001|Lương theo ngạch, bậc|0.0000|0.0000|0.0000|0.0000|0.0000",
             "1|422|070|072|6200|6201|Thưởng thường xuyên|0.0000|8000000.0000|0.0000|0.0000|8000000.0000",
             "2|422|070|071|6000|6003|Lương hợp đồng dài hạn|0.0000|4000000.0000|0.0000|0.0000|4000000.0000",
             "3|422|070|071|6100|6101|Phụ cấp chức vụ|0.0000|-1000000.0000|0.0000|0.0000|-1000000.0000"}));
}

TEST_F(BudgetBooks, DrawingsFromTheYearStartWithThePeriodBesideThem)
{
    // The columns come in pairs, the period first and the year to date after it: 01 and 02 all
    // drawings, 03 and 04 advances, 05 and 06 actual spending, 07 and 08 settled advances, 09 and
    // 10 restored amounts, 11 and 12 the part of those restored from advances. A voucher from
    // before the period fills only the second of a pair.
    const QString read =
        "SELECT SO_CT, NGAY_HT, KHOAN, MUC, TIEU_MUC, COT01, COT02, COT03, COT04, COT05, COT06, COT07, "
        "COT08, COT09, "
        "COT10, COT11, COT12 FROM TMPS41P2 ORDER BY NGAY_HT, SO_CT";
    // Both spellings of the account; the settled advance comes back on its payment date.
    EXPECT_EQ(
        run("PS41", 2, "S41N0081", read),
        lines(
            {"RTU01|2024-02-10|071|6000|6001|0.0000|12000000.0000|0.0000|12000000.0000|0.0000|0.0000|0.0000|"
             "0.0000|0.0000|0.0000|0.0000|0.0000",
             "RTC01|2024-03-20|071|6100|6101|0.0000|3000000.0000|0.0000|0.0000|0.0000|3000000.0000|0.0000|"
             "0.0000|0.0000|0.0000|0.0000|0.0000",
             "RTU02|2024-04-05|071|6000|6003|2000000.5000|2000000.5000|2000000.5000|2000000.5000|0.0000|"
             "0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000",
             "RTU01|2024-04-15|071|6000|6001|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|12000000.0000|"
             "12000000.0000|0.0000|0.0000|0.0000|0.0000",
             "RTC02|2024-05-12|072|6200|6201|4000000.0000|4000000.0000|0.0000|0.0000|4000000.0000|"
             "4000000.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000",
             "KP01|2024-05-20|071|6000|6001|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|"
             "1000000.0000|1000000.0000|1000000.0000|1000000.0000",
             "KP02|2024-05-25|071|6100|6101|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|"
             "500000.0000|500000.0000|0.0000|0.0000",
             "DC01|2024-05-28|072|6200|6201|-200000.0000|-200000.0000|0.0000|0.0000|-200000.0000|"
             "-200000.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000"}));
    // Eight rows are listed but RCOUNT is 6: the two dated in February and March lie before the
    // quarter. The settled advance counts, since its row carries the payment date.
    EXPECT_EQ(rcount, 6);
    // In quarter 1 the payment of the advance is still to come.
    EXPECT_EQ(run("PS41", 1, "S41N0081", "SELECT COUNT(*), SUM(COT02), SUM(COT08) FROM TMPS41P2"),
              "2|15000000.0000|0.0000");
}

// Checks the book against a procedure that computes account turnover by another route. Restored
// amounts are negative credits there and a column of their own here, so they are subtracted before
// comparing. For quarter 2 that is 20.800.000,5 - 1.500.000 = 19.300.000,5.
TEST_F(BudgetBooks, DrawnLessRestoredIsTheEnginesCreditTurnoverInBothSpellings)
{
    for (int q = 1; q <= 4; ++q) {
        SCOPED_TRACE(q);
        const std::string mine = run("PS41", q, "S41N0081", "SELECT SUM(COT02) - SUM(COT10) FROM TMPS41P2");
        // Gives the credit turnover since the start of the year for one account. The code is set
        // into the text of the statement, which is fine only because the callers pass fixed
        // literals.
        auto engine = [&](const char* tk) {
            return dm->Cnn
                .selectOne(
                    QStringLiteral("SELECT LK_CO FROM PDU1TK(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, "
                                   "'%1', NULL, NULL, NULL, NULL)")
                        .arg(QLatin1String(tk)),
                    period(q))
                ->value("LK_CO")
                .toDecimal();
        };
        // The book takes N0081 and 0081 together, while the engine is asked for one spelling at a
        // time. Without the second call the 2.000.000,5 on 00811 would be missing.
        const fb::Decimal theirs = engine("N0081") + engine("0081");
        EXPECT_TRUE(fb::Decimal::fromString(QString::fromStdString(mine)) == theirs)
            << mine << " / " << theirs.toString().toStdString();
    }
}

TEST_F(BudgetBooks, FundingBookAddsUpTheFundAndItsSpendingWithoutClosings)
{
    // Here the year to date comes first and the period second, the reverse of the estimate book:
    // 03 and 04 received, 07 and 08 spent, 09 and 10 paid back, with 01 as the opening. For mục
    // 6000 the opening is 4.000.000, received 10.000.000 + 1.200.000, spent 3.000.000 + 1.200.000
    // and paid back 800.000, which leaves 10.200.000.
    const std::string summary =
        run("PSOTDNGUONKP", 2, "STDN46121",
            "SELECT KHOAN, MUC, SUM(COT01), SUM(COT03), SUM(COT04), SUM(COT07), SUM(COT08), SUM(COT09), "
            "SUM(COT10), "
            "SUM(COT01) + SUM(COT03) - SUM(COT07) - SUM(COT09), LIST(DISTINCT NOI_DUNG) FROM TMPSOTDNGUONKPT "
            "GROUP BY KHOAN, MUC ORDER BY KHOAN, MUC");
    EXPECT_EQ(summary,
              lines({"071|6000|4000000.0000|11200000.0000|1200000.0000|4200000.0000|1200000.0000|800000.0000|"
                     "800000.0000|10200000.0000|Lương theo ngạch, bậc",
                     "071|6100|0.0000|6000000.0000|6000000.0000|2500000.0000|2500000.0000|0.0000|0.0000|"
                     "3500000.0000|Phụ cấp chức vụ",
                     "072|6200|2000000.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|2000000.0000|"
                     "Thưởng thường xuyên"}));
    // F3, F4 and F6 give one line each and F5 gives two.
    EXPECT_EQ(rcount, 5);
    // Both lines of F5 have the same date, so the descending order on COT03 puts its funding line
    // before its spending line and keeps the text stable.
    EXPECT_EQ(run("PSOTDNGUONKP", 2, "STDN46121",
                  "SELECT SO_CT, NGAY_HT, CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, COT03, COT07, COT09 "
                  "FROM TMPSOTDNGUONKPCT ORDER BY NGAY_HT, COT03 DESC"),
              lines({"F3|2024-04-10|422|070|071|6100|6101|Rút dự toán phụ cấp|6000000.0000|0.0000|0.0000",
                     "F4|2024-05-15|422|070|071|6100|6101|Chi phụ cấp|0.0000|2500000.0000|0.0000",
                     "F5|2024-05-20|422|070|071|6000|6001|Rút dự toán chi thẳng|1200000.0000|0.0000|0.0000",
                     "F5|2024-05-20|422|070|071|6000|6001|Rút dự toán chi thẳng|0.0000|1200000.0000|0.0000",
                     "F6|2024-06-25|422|070|071|6000|6001|Nộp trả kinh phí|0.0000|0.0000|800000.0000"}));
}

// The settlement of a funding kind takes the summary alone: the same rows, and as RCOUNT the lines
// the book lists (one on the fund and its spending at once counts twice).
TEST_F(BudgetBooks, FundingSummaryAloneCountsTheLinesTheBookLists)
{
    // Sorting by all thirteen columns leaves no order to chance, so the two results can be
    // compared as text.
    const QString summary =
        "SELECT CHUONG, LOAI, KHOAN, MUC, TIEU_MUC, NOI_DUNG, COT01, COT03, COT04, COT07, COT08, COT09, "
        "COT10 "
        "FROM TMPSOTDNGUONKPT ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13";
    for (int q = 1; q <= 4; ++q) {
        SCOPED_TRACE(q);
        const std::string book = run("PSOTDNGUONKP", q, "STDN46121", summary);
        // Copied now, because the next run() replaces rcount.
        const qint64 listed = rcount;
        EXPECT_EQ(run("PSOTDNGUONKP_TH", q, "STDN46121", summary), book);
        EXPECT_EQ(rcount, listed);
        // Two equal counts could both be wrong, so one quarter is tied to the figure worked out by
        // hand.
        if (q == 2) {
            EXPECT_EQ(listed, 5);
        }
    }
}

// Each query looks for contradictions, so the good outcome is no rows from the first and a count
// of zero from the second. The first sets the period columns of the summary against the sums of
// the listed lines. COALESCE is needed for a mục with only an opening, such as 6200, which has no
// lines to join.
TEST_F(BudgetBooks, DetailLinesAddUpToThePeriodColumns)
{
    for (int q = 1; q <= 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(
            run("PSOTDNGUONKP", q, "STDN46121",
                "SELECT T.KHOAN, T.MUC FROM (SELECT KHOAN, MUC, SUM(COT04) AS A, SUM(COT08) AS B, SUM(COT10) "
                "AS C FROM TMPSOTDNGUONKPT GROUP BY 1, 2) T LEFT JOIN (SELECT KHOAN, MUC, SUM(COT03) AS A, "
                "SUM(COT07) AS B, SUM(COT09) AS C FROM TMPSOTDNGUONKPCT GROUP BY 1, 2) L "
                "ON L.KHOAN = T.KHOAN AND L.MUC = T.MUC WHERE T.A <> COALESCE(L.A, 0) "
                "OR T.B <> COALESCE(L.B, 0) OR T.C <> COALESCE(L.C, 0)"),
            "");
        // Rows from before the period are there only for the year to date, so their period columns
        // must be zero. :D1 is the first day that run() passes along.
        EXPECT_EQ(
            run("PS41", q, "S41N0081",
                "SELECT COUNT(*) FROM TMPS41P2 WHERE (NGAY_HT < :D1 AND (COT01 <> 0 OR COT03 <> 0 OR COT05 "
                "<> 0 OR COT07 <> 0 OR COT09 <> 0 OR COT11 <> 0))"),
            "0");
    }
}

TEST_F(BudgetBooks, EstimateBookDatasetsOfQuarterTwo)
{
    // Kind 5 presets both the code of the book and the account, so the test fills in nothing but
    // the quarter.
    auto f = book<TS41FORM>(5, "S41.FR3", 2);
    EXPECT_EQ(f->lMA_Bc, "S41N0081");
    EXPECT_EQ(f->TFMS21->txtTk->text(), "N0081");
    EXPECT_FALSE(f->TFMS21->txtTen_Tk->text().isEmpty());  // the preset account is named at once
    EXPECT_EQ(f->txtTitle1->text(), "Sổ theo dõi dự toán chi thường xuyên");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The form must close its own transaction, even after a run that succeeds.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // Kind 1 adds up 100 + 10 + 2 + 1,5 + 8 million = 121.500.000. Its second quarter is 30 + 5 +
    // 1,5 + 8 = 44,5 million.
    EXPECT_EQ(
        rowsOf(f->qTongLDTP1, {"LOAI_DT", "NOI_DUNG", "TONG", "QUI1", "QUI2", "QUI3", "QUI4"}),
        lines({"0|1. Dự toán năm trước còn lại chuyển sang|10000000.0000|10000000.0000|0.0000|0.0000|0.0000",
               "1|2. Dự toán giao đầu "
               "năm|121500000.0000|37000000.0000|44500000.0000|20000000.0000|20000000.0000",
               "2|3. Dự toán bổ sung, điều chỉnh|4000000.0000|0.0000|4000000.0000|0.0000|0.0000",
               "3|4. Dự toán bị hủy|-1000000.0000|0.0000|-1000000.0000|0.0000|0.0000"}));
    EXPECT_EQ(rowsOf(f->qTONGLKP1, {"LOAI_DT", "KHOAN", "TONG"}),
              lines({"0|071|10000000.0000", "1|071|112000000.0000", "1|072|9500000.0000",
                     "2|071|4000000.0000", "3|071|-1000000.0000"}));
    // PS41 gives nine rows; the estimate of 072 without an item is the one left out here.
    EXPECT_EQ(f->qS41P1.recordCount(), 8);  // the rows with a mục, the zero one too
    // What is left of the estimate is exact: a fraction of a đồng drawn stays.
    const QStringList cols{"TONG",  "COT01", "COT02", "COT03", "COT04", "COT05", "COT06",
                           "COT07", "COT08", "COT09", "COT10", "COT11", "COT12", "DT_CON"};
    // DT_CON is the estimate less what was drawn plus what was restored: 125.000.000 -
    // 17.000.000,5 + 1.500.000 = 109.499.999,5 for khoản 071. Settling an advance does not change
    // it, since the money was already counted when drawn. Khoản 072 has 9.500.000 here but only
    // 8.000.000 in its mục below, because the 1.500.000 without an item belongs to no mục.
    EXPECT_EQ(
        rowsOf(f->qTongLkP2, QStringList{"KHOAN"} + cols),
        lines(
            {"071|125000000.0000|2000000.5000|17000000.5000|2000000.5000|14000000.5000|0.0000|3000000.0000|"
             "12000000.0000|12000000.0000|1500000.0000|1500000.0000|1000000.0000|1000000.0000|109499999.5000",
             "072|9500000.0000|3800000.0000|3800000.0000|0.0000|0.0000|3800000.0000|3800000.0000|0.0000|"
             "0.0000|0.0000|0.0000|0.0000|0.0000|5700000.0000"}));
    // The zero item of 072 is left out; an item group is a mục of its own.
    EXPECT_EQ(
        rowsOf(f->qTONGMUCP2, {"KHOAN", "MUC", "NOI_DUNG", "TONG", "COT02", "COT08", "COT10", "DT_CON"}),
        lines({"071|6000|Tiền lương|114000000.0000|14000000.5000|12000000.0000|1000000.0000|100999999.5000",
               "071|6100|Phụ cấp lương|9000000.0000|3000000.0000|0.0000|500000.0000|6500000.0000",
               "071|NM01||2000000.0000|0.0000|0.0000|0.0000|2000000.0000",
               "072|6200|Tiền thưởng|8000000.0000|3800000.0000|0.0000|0.0000|4200000.0000"}));
    // Only the period's vouchers, by item, date and number.
    EXPECT_EQ(
        rowsOf(f->qS41P2, {"NGAY_THANG", "SO_CT", "TIEU_MUC", "COT01", "COT07", "COT09"}),
        lines({"15/04|RTU01|6001|0.0000|12000000.0000|0.0000", "20/05|KP01|6001|0.0000|0.0000|1000000.0000",
               "05/04|RTU02|6003|2000000.5000|0.0000|0.0000", "25/05|KP02|6101|0.0000|0.0000|500000.0000",
               "12/05|RTC02|6201|4000000.0000|0.0000|0.0000", "28/05|DC01|6201|-200000.0000|0.0000|0.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    const QStringList texts = allTexts(shown[0]);
    // The page must keep the half đồng too, with dots for thousands and a comma for the decimals.
    EXPECT_TRUE(texts.contains("109.499.999,5")) << texts.join(" | ").toStdString();
    EXPECT_EQ(shown[0].textsOf("txtTITLE"), QStringList{"SỔ THEO DÕI DỰ TOÁN CHI THƯỜNG XUYÊN"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

TEST_F(BudgetBooks, MucsAddUpToTheirKhoan)
{
    auto f = book<TS41FORM>(5, "S41.FR3", 2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // TONG and DT_CON are left out on purpose: an estimate without an item counts for its khoản
    // and for no mục, so these two need not add up. The last digit of a name tells period from
    // year to date, odd for the period, and this also holds for COT10 to COT12.
    const QStringList cols{"COT01", "COT02", "COT03", "COT04", "COT05", "COT06",
                           "COT07", "COT08", "COT09", "COT10", "COT11", "COT12"};
    for (int k = 0; k < f->qTongLkP2.recordCount(); ++k) {
        const QString khoan = f->qTongLkP2.valueAt(k, f->qTongLkP2.field("KHOAN").index()).toString();
        for (const QString& c : cols) {
            // Both sums start at zero for each khoản and column. Decimal keeps them exact, so they
            // can be compared for equality without a tolerance. The name lines hides the helper of
            // the same name inside this loop.
            fb::Decimal mucs, lines;
            for (int m = 0; m < f->qTONGMUCP2.recordCount(); ++m)
                if (f->qTONGMUCP2.valueAt(m, f->qTONGMUCP2.field("KHOAN").index()).toString() == khoan)
                    mucs += f->qTONGMUCP2.valueAt(m, f->qTONGMUCP2.field(c).index()).toDecimal();
            // These are the vouchers listed for the period, so their sum says nothing about the
            // columns for the year to date.
            for (int r = 0; r < f->qS41P2.recordCount(); ++r)
                if (f->qS41P2.valueAt(r, f->qS41P2.field("KHOAN").index()).toString() == khoan)
                    lines += f->qS41P2.valueAt(r, f->qS41P2.field(c).index()).toDecimal();
            SCOPED_TRACE((khoan + " " + c).toStdString());
            const fb::Decimal khoanSum = f->qTongLkP2.valueAt(k, f->qTongLkP2.field(c).index()).toDecimal();
            EXPECT_TRUE(mucs == khoanSum)
                << mucs.toString().toStdString() << " / " << khoanSum.toString().toStdString();
            // The period's columns are the vouchers listed under them.
            if (c.right(1).toInt() % 2 == 1) EXPECT_TRUE(lines == mucs) << lines.toString().toStdString();
        }
    }
}

TEST_F(BudgetBooks, EstimateBookOffersOnlyEstimateAccountsAndDescribesFiltersWithoutAccount)
{
    auto f = book<TS41FORM>(5, "S41.FR3", 2);
    // The lookup and the list behind it must share one filter, or a typed code could be accepted
    // that the list does not offer.
    EXPECT_EQ(f->TFMS21->LuTk->LUFilterSql, f->TFMS21->qLuTk.filterSql());
    QStringList accounts;
    for (int r = 0; r < f->TFMS21->qLuTk.recordCount(); ++r)
        accounts << f->TFMS21->qLuTk.valueAt(r, f->TFMS21->qLuTk.field("MA_HIEU").index()).toString();
    EXPECT_TRUE(accounts.contains("N0081"));
    EXPECT_TRUE(accounts.contains("00811"));
    // Both spellings, with and without the N, are allowed for the 008 and 009 accounts.
    for (const QString& a : accounts)
        EXPECT_TRUE(a.startsWith("N008") || a.startsWith("N009") || a.startsWith("008") ||
                    a.startsWith("009"))
            << a.toStdString();
    // The third detail and a currency are not described; one line has no CR before it.
    f->TFMS21->txtMa_Nv->setText(" 12 ");
    f->TFMS21->txtMa_So3->setText("6001");
    f->TFMS21->txtMa_Tte->setText("USD");
    // The spaces around the code are trimmed. The account N0081 is still in its box, yet this kind
    // of description does not mention it.
    EXPECT_EQ(books::describeFilters(*f->TFMS21, books::Description::B), "Nguồn vốn: 12");
    f->TFMS21->txtMa_Clk->setText(kA);
    EXPECT_EQ(books::describeFilters(*f->TFMS21, books::Description::B),
              "Chương, loại, khoản: 422070071\rNguồn vốn: 12");
    // A blank account stops the exit without a word.
    f->TFMS21->txtTk->clear();
    EXPECT_FALSE(f->TFMS21txtTkExit());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BudgetBooks, FundingBookDatasetsOfQuarterTwo)
{
    // Kind 3 is the funding book, preset to account 46121, which covers 461211 but not 461221.
    auto f = book<TSOTDNGUONFORM>(3, "SOTDNGUON.FR3", 2);
    EXPECT_EQ(f->lMA_Bc, "STDN46121");
    EXPECT_EQ(f->TFMS21->txtTk->text(), "46121");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // COT11 is what is left: COT01 + COT03 - COT07 - COT09. For mục 6100 that is 0 + 6.000.000 -
    // 2.500.000 - 0 = 3.500.000.
    EXPECT_EQ(
        rowsOf(f->qSoDu,
               {"KHOAN", "MUC", "COT01", "COT03", "COT04", "COT07", "COT08", "COT09", "COT10", "COT11"}),
        lines(
            {"071|6000|4000000.0000|11200000.0000|1200000.0000|4200000.0000|1200000.0000|800000.0000|"
             "800000.0000|10200000.0000",
             "071|6100|0.0000|6000000.0000|6000000.0000|2500000.0000|2500000.0000|0.0000|0.0000|3500000.0000",
             "072|6200|2000000.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|2000000.0000"}));
    // The lines are grouped by mục before date, so F5 and F6 of 6000 come ahead of the earlier F3
    // and F4 of 6100.
    EXPECT_EQ(rowsOf(f->qKetQua, {"SO_CT", "MUC", "TIEU_MUC", "COT03", "COT07", "COT09"}),
              lines({"F5|6000|6001|1200000.0000|0.0000|0.0000", "F5|6000|6001|0.0000|1200000.0000|0.0000",
                     "F6|6000|6001|0.0000|0.0000|800000.0000", "F3|6100|6101|6000000.0000|0.0000|0.0000",
                     "F4|6100|6101|0.0000|2500000.0000|0.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    // One remainder is printed for each mục, and the grand total is their sum: 10.200.000 +
    // 3.500.000 + 2.000.000 = 15.700.000.
    EXPECT_EQ(shown[0].textsOf("txtCON_LAI"), (QStringList{"10.200.000", "3.500.000", "2.000.000"}));
    EXPECT_EQ(shown[0].textsOf("txtTONG_CON_LAI"), QStringList{"15.700.000"});
}

TEST_F(BudgetBooks, FailingProcedureRollsBackWithOneErrorAndKeepsTheBoxes)
{
    // The trigger makes the first insert into the drawings table fail, so the error arises inside
    // PS41 while the form has its transaction open.
    dm->Cnn.execute("CREATE EXCEPTION E_THU_LOI 'Lỗi thử'");
    dm->Cnn.execute(
        "CREATE TRIGGER TMPS41P2_THU FOR TMPS41P2 BEFORE INSERT AS BEGIN EXCEPTION E_THU_LOI; END");
    auto f = book<TS41FORM>(5, "S41.FR3", 2);
    f->TFMS21->txtMa_Clk->setText(kA);
    // Opening the form may log something; after this the count of one covers the failed run alone.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    // A transaction left open here would get in the way of the second run, which has to start its
    // own.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // The boxes must survive the failure, so that the user can run the book again without filling
    // them in anew.
    EXPECT_EQ(f->TFMS21->txtTk->text(), "N0081");
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), kA);
    // Mended, the same form runs again.
    dm->Cnn.execute("DROP TRIGGER TMPS41P2_THU");
    QzMessageLog::instance().clear();
    EXPECT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(shown.size(), 1u);
}

// --- two users of one server ---

class BudgetBooksServer : public BudgetBooks {
protected:
    // The base SetUp asks this to decide whether to write server.txt before the data module is
    // created.
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Comes before the base SetUp, which asks for the host and password of the server.
        VUK_REQUIRE_SERVER();
        BudgetBooks::SetUp();
    }
};

TEST_F(BudgetBooksServer, TwoUsersRunTheEstimateBookForDifferentKindsAndEachSeesItsRows)
{
    // Makes sure that the data module really went to the server; otherwise the test would say
    // nothing about two users.
    ASSERT_FALSE(dm->localhost);
    // A second connection to the same database with the same user and role, so only the connection
    // keeps the two sets of rows apart.
    std::unique_ptr<fb::Connection> second = secondUser(*dm);
    fb::Connection& other = *second;
    const char* ps41 =
        "SELECT RCOUNT FROM PS41(:NAM, :D1, :D2, 2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)";
    // RDB$DATABASE is a Firebird system table with exactly one row, which lets two separate sums
    // come back as one record.
    const char* read =
        "SELECT (SELECT SUM(TONG) FROM TMPS41P1) AS T, (SELECT SUM(COT02) FROM TMPS41P2) AS R "
        "FROM RDB$DATABASE";
    // Both fill the work tables before either reads them back.
    dm->Cnn.startTransaction();
    other.startTransaction();
    // The returned counts are ignored; the calls are made only to fill the work tables.
    dm->Cnn.selectOne(ps41, quarter(2, "S41N0081"));
    other.selectOne(ps41, quarter(2, "S41N0082"));
    auto mine = dm->Cnn.selectOne(read);
    auto theirs = other.selectOne(read);
    // The estimates on N0081 are 10.000.000 + 121.500.000 + 4.000.000 - 1.000.000 = 134.500.000.
    // Rows of the other user would add 9.999.000.
    EXPECT_EQ(mine->value("T").toDecimal().toString(), "134500000.0000");
    // 12.000.000 + 3.000.000 + 2.000.000,5 + 4.000.000 - 200.000 drawn since the start of the
    // year. The restored amounts are in another column and do not reduce it.
    EXPECT_EQ(mine->value("R").toDecimal().toString(), "20800000.5000");
    EXPECT_EQ(theirs->value("T").toDecimal().toString(), "9999000.0000");
    EXPECT_EQ(theirs->value("R").toDecimal().toString(), "999000.0000");
    // Both transactions stay open until all four figures have been read, so the two users truly
    // overlap.
    other.commit();
    dm->Cnn.commit();
}

}  // namespace
