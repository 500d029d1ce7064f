/*
 * Loads a hand-computed year of budget data before each test and turns query results into plain
 * text for comparison. SetUp builds on Books, clears the year's vouchers and account openings,
 * then writes estimates, drawings, openings and fund vouchers in one transaction through item,
 * voucher and opening. Tests then read back in two ways: the text helpers call the stored
 * procedures and pass through selectRows, while form prepares a report form set to a quarter.
 * Everything shares the connection dm->Cnn and the year kBookYear, so Books::SetUp must succeed
 * first. A changed row here shifts expected totals in several tests.
 */
#pragma once
// A small year of budget settlement, every figure worked out by hand. Khoản 071 and 072 (MA_CLK
// 422070071, 422070072); items 6001 (mục 6000), 6003, 6101 (6100), 6201 (6200); quarter 2 the period.
//
//   Estimates on N0081 (kind: amount posted to 30/06)   Drawings on the 0081 family (detail 3 item)
//   '0' 10.000.000                                      10/02 RTU01 N00811 12.000.000
//   '1' 110 + 8 million by item, 2 million by item      20/03 RTC01 N00812  3.000.000
//       group, 1,5 million by chapter-type-item         05/04 RTU02 00811   2.000.000,5 (old spelling)
//   '2' 15/04 4.000.000 (10/07 3 million later)         12/05 RTC02 N00812  4.000.000
//   '3' 20/06 1.000.000                                 20/05 KP01 N00811  -1.000.000 restored
//                                                       25/05 KP02 N00812    -500.000 restored
//                                                       28/05 DC01 N00812    -200.000 corrected
//                                                       05/07 RTC03 later, 12/05 RTC04 on N00821
//   Fund 461211 / spending 661211, 01/01 (CDTK = DUKP): 461211 071 6001 C 5.000.000, 072 6201 C
//   2.000.000; 661211 071 6001 D 1.000.000.
//   15/02 F1 1111/461211 6001 10.000.000     15/05 F4 661211/1111   6101 2.500.000
//   20/03 F2 661211/1111 6001  3.000.000     20/05 F5 661211/461211 6001 1.200.000
//   10/04 F3 1111/461211 6101  6.000.000     25/06 F6 461211/1121   6001   800.000
//   30/06 F7 KCQ 461211/661211 4.000.000     12/05 F8 on 461221; 10/07 F9 later
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>
#include <tuple>

#include "platform/fb/Statement.h"
#include "reports/books/BookForms.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "support/Rows.h"

namespace vuk::test {

const QString kKhoanA = QStringLiteral("422070071");
const QString kKhoanB = QStringLiteral("422070072");

// Gives one text line per row, cells joined by '|' and rows by a line feed, with none at the end.
// Rows keep the order in which the query returns them, so an expected text checks the order too.
// No rows give an empty string, and so does a single row with one empty cell.
inline std::string selectRows(fb::Connection& db, const QString& sql, const fb::Params& p = {})
{
    fb::Statement st(db, sql);
    // Names that the SQL does not use are skipped, so one parameter set such as quarter(2) can
    // serve queries that take only part of it. A parameter of the SQL that p lacks is not set
    // here.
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

class Settlement : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        // A fatal assertion in Books::SetUp leaves only that function; without this check the
        // loading would go on over a connection that may not be open.
        if (HasFatalFailure()) return;
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        // The helpers item, voucher and opening execute on this same connection and start no
        // transaction of their own, so their rows and the direct inserts are committed together at
        // the end.
        db.startTransaction();
        // Vouchers and account openings already held for the year would add to the hand-worked
        // sums, so they go before the new rows are written.
        db.execute("DELETE FROM CTKT_H WHERE NAM = :NAM", {{"NAM", y}});
        db.execute("DELETE FROM CDTK WHERE NAM = :NAM", {{"NAM", y}});
        db.execute(
            "INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, BAC_TK, TK_DU_NCL, TDDT, TDKM, TDCTK, "
            "NH_CTK, "
            "TRONG_BANG) VALUES (:NAM, '00811', 'Tạm ứng', 'C', 4, 'N', 'K', 'K', 'C', '11', 2)",
            {{"NAM", y}});
        // The group covers mục 6000 and 6100; the DTKP1_D row below gives its estimate to this
        // group instead of to single items.
        db.execute(
            "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (:NAM, 'NM01', "
            "'Chi thanh toán cá nhân', '+6000;+6100;')",
            {{"NAM", y}});
        item(1, "0", "N0081", kKhoanA, QDate(y, 1, 1), {{"6001", {10'000'000, 0, 0, 0}}});
        item(2, "1", "N0081", kKhoanA, QDate(y, 1, 5),
             {{"6001", {30'000'000, 30'000'000, 20'000'000, 20'000'000}},
              {"6101", {5'000'000, 5'000'000, 0, 0}}});
        item(3, "1", "N0081", kKhoanB, QDate(y, 1, 10), {{"6201", {0, 8'000'000, 0, 0}}});
        item(4, "2", "N0081", kKhoanA, QDate(y, 4, 15), {{"6003", {0, 4'000'000, 0, 0}}});
        item(5, "3", "N0081", kKhoanA, QDate(y, 6, 20), {{"6101", {0, 1'000'000, 0, 0}}});
        // Posted after 30/06, so its 3 million must stay out of quarter 2, where kind '2' counts
        // only the 4 million of 15/04.
        item(6, "2", "N0081", kKhoanA, QDate(y, 7, 10), {{"6001", {0, 0, 3'000'000, 0}}});
        db.execute(
            "INSERT INTO DTKP1_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK) VALUES (:NAM, 20, :D, '1', "
            "'N0081', :CLK)",
            {{"NAM", y}, {"D", fb::Value(QDate(y, 1, 5))}, {"CLK", kKhoanA}});
        db.execute(
            "INSERT INTO DTKP1_D (CT_ID, NAM, MA_NHOM, QUI1, ID) VALUES (20, :NAM, 'NM01', 2000000, 21)",
            {{"NAM", y}});
        for (const auto& [id, tk, clk, q1, q2] :
             {std::tuple{30, "N0081", kKhoanB, 0, 1'500'000}, std::tuple{31, "N0082", kKhoanA, 9'999'000, 0}})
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

        voucher(100, QDate(y, 2, 10), "RTU01", {}, "N00811", kKhoanA, "6001", "12000000");
        voucher(101, QDate(y, 3, 20), "RTC01", {}, "N00812", kKhoanA, "6101", "3000000");
        voucher(102, QDate(y, 4, 5), "RTU02", {}, "00811", kKhoanA, "6003", "2000000.5");
        voucher(103, QDate(y, 5, 12), "RTC02", {}, "N00812", kKhoanB, "6201", "4000000");
        voucher(104, QDate(y, 5, 20), "KP01", {}, "N00811", kKhoanA, "6001", "-1000000", "K");
        voucher(105, QDate(y, 5, 25), "KP02", {}, "N00812", kKhoanA, "6101", "-500000", "K");
        voucher(106, QDate(y, 5, 28), "DC01", {}, "N00812", kKhoanB, "6201", "-200000", "C");
        voucher(107, QDate(y, 7, 5), "RTC03", {}, "N00812", kKhoanA, "6001", "1000000");
        voucher(108, QDate(y, 5, 12), "RTC04", {}, "N00821", kKhoanA, "6001", "999000");

        opening(200, "461211", kKhoanA, "6001", 0, 5'000'000);
        opening(201, "661211", kKhoanA, "6001", 1'000'000, 0);
        opening(202, "461211", kKhoanB, "6201", 0, 2'000'000);
        // Fund credits to 30/06 are 10 + 6 + 1.2 = 17.2 million and spending debits 3 + 2.5 + 1.2
        // = 6.7 million. F5 has no cash side and so counts in both sums.
        voucher(300, QDate(y, 2, 15), "F1", "1111", "461211", kKhoanA, "6001", "10000000");
        voucher(301, QDate(y, 3, 20), "F2", "661211", "1111", kKhoanA, "6001", "3000000");
        voucher(302, QDate(y, 4, 10), "F3", "1111", "461211", kKhoanA, "6101", "6000000");
        voucher(303, QDate(y, 5, 15), "F4", "661211", "1111", kKhoanA, "6101", "2500000");
        voucher(304, QDate(y, 5, 20), "F5", "661211", "461211", kKhoanA, "6001", "1200000");
        voucher(305, QDate(y, 6, 25), "F6", "461211", "1121", kKhoanA, "6001", "800000");
        voucher(306, QDate(y, 6, 30), "F7", "461211", "661211", kKhoanA, "6001", "4000000");
        db.execute("UPDATE CTKT_H SET MA_CT = 'KCQ' WHERE STT_REC = 306");
        // Dated inside the quarter but on 461221: the prefix 4612 takes it in, 461211 does not.
        voucher(307, QDate(y, 5, 12), "F8", "1111", "461221", kKhoanA, "6001", "9000000");
        voucher(308, QDate(y, 7, 10), "F9", "1111", "461211", kKhoanA, "6001", "5000000");
        db.commit();
    }

    struct Quarters {
        qint64 q1, q2, q3, q4;
    };
    // Writes one estimate header and a detail row per item. The date d decides from when the
    // estimate counts, whatever quarters its amounts are for.
    void item(qint64 id, const char* kind, const char* tk, const QString& clk, const QDate& d,
              const std::vector<std::pair<const char*, Quarters>>& items)
    {
        dm->Cnn.execute(
            "INSERT INTO DTKP2_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK) VALUES (:NAM, :ID, :D, :K, :TK, "
            ":CLK)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"D", fb::Value(d)},
             {"K", kind},
             {"TK", tk},
             {"CLK", clk}});
        // Detail ids are id * 10 + 1 onwards, so item 2 uses 21 and 22. An eleventh row would
        // reach the first id of the next header.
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
    void voucher(qint64 id, const QDate& d, const char* so, const QString& tkNo, const QString& tkCo,
                 const QString& clk, const char* muc, const char* tien, const char* dieuChinh = nullptr)
    {
        fb::Connection& db = dm->Cnn;
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES (:ID, :NAM, :SO, "
            ":D, :D, :SO)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"NAM", kBookYear},
             {"SO", so},
             {"D", fb::Value(d)}});
        // The amount travels as text and is cast by the server, so '2000000.5' reaches the
        // four-decimal column as written. STT_REC0 is id * 10, which leaves room for one line per
        // voucher only.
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
    // The same opening in the account balances and in the fund balances.
    void opening(qint64 id, const char* tk, const QString& clk, const char* muc, qint64 no, qint64 co)
    {
        // Both tables get the same id, so it must be free in each. Reports differ in which one
        // they read: F02-1H takes its openings from DUKP, and one test empties DUKP alone to make
        // the two disagree.
        for (const char* table : {"DUKP", "CDTK"})
            dm->Cnn.execute(
                QStringLiteral(
                    "INSERT INTO %1 (ID, NAM, THANG, TK, MA_CLK, NHOM_SO3, MA_SO3, DU_NO1, DU_CO1) "
                    "VALUES (:ID, :NAM, 1, :TK, :CLK, '11', :MUC, :NO, :CO)")
                    .arg(QLatin1String(table)),
                {{"ID", fb::Value(static_cast<long long>(id))},
                 {"NAM", kBookYear},
                 {"TK", tk},
                 {"CLK", clk},
                 {"MUC", muc},
                 {"NO", fb::Value(static_cast<long long>(no))},
                 {"CO", fb::Value(static_cast<long long>(co))}});
    }

    static fb::Params quarter(int q)
    {
        // For q = 2 the first day is month 3 * 2 - 2 = 4, so 01/04. The last is 01/06 plus a month
        // less a day, 30/06, which avoids a table of month lengths and also holds for December.
        return {{"NAM", kBookYear},
                {"D1", fb::Value(QDate(kBookYear, 3 * q - 2, 1))},
                {"D2", fb::Value(QDate(kBookYear, 3 * q, 1).addMonths(1).addDays(-1))}};
    }
    // The report lines of PF021A1 for a quarter: "MA_COT|TIEN" each.
    std::string reportLines(const char* bc, int q)
    {
        return selectRows(
            dm->Cnn,
            "SELECT MA_COT, TIEN FROM PF021A1(:NAM, :D1, :D2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            quarter(q).set("BC", QString::fromLatin1(bc)));
    }
    // One amount from a query, as text.
    std::string one(const QString& sql, const fb::Params& p) { return selectRows(dm->Cnn, sql, p); }
    // The balance engine's columns cols for account tk over quarter 2.
    std::string engine(const char* tk, const char* cols)
    {
        // Column names cannot be bound as parameters, so cols is put into the SQL as text and must
        // be a literal from the test; the account itself is bound.
        return one(QStringLiteral("SELECT %1 FROM PSODUTK(:NAM, :D1, :D2, :TK, NULL, NULL, NULL, NULL, NULL, "
                                  "NULL, NULL, NULL, NULL, NULL)")
                       .arg(QLatin1String(cols)),
                   quarter(2).set("TK", QString::fromLatin1(tk)));
    }
    // The sums of F02-1H's work table for the funding kind over quarter 2, filled and read in one
    // transaction.
    std::string f021hSums(const char* kind, const char* sums)
    {
        fb::Connection& db = dm->Cnn;
        db.startTransaction();
        // Called for the rows it writes into TMPSOTDNGUONKPT; the count it returns is not used.
        db.selectOne(
            "SELECT RCOUNT FROM PF021H(:NAM, :D1, :D2, 2, :BC, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL)",
            quarter(2).set("BC", QString::fromLatin1(kind)));
        const std::string got =
            selectRows(db, QStringLiteral("SELECT %1 FROM TMPSOTDNGUONKPT").arg(QLatin1String(sums)));
        db.commit();
        return got;
    }

    // A settlement form as the dispatcher opens it, for a quarter.
    template <class Form>
    std::unique_ptr<Form> form(int rid, const char* tmp, const QString& account, int q)
    {
        // The caller owns the form, and it is not shown here. Tests that depend on what happens on
        // opening call show themselves.
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->ReportTmp = tmp;
        f->txtTitle1->setText(QStringLiteral("Báo cáo quyết toán"));
        // An empty account leaves the box as the form built it; the F02-1H tests pass none because
        // that form takes its account from the report list.
        if (!account.isEmpty()) f->TFMS21->txtTk->setText(account);
        f->TFMS21->refreshObject();
        f->TFTG21->spnQui->setValue(q);
        return f;
    }
};

}  // namespace vuk::test
