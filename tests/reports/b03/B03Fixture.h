/*
 * Builds a second, independent year on top of createBookYear. createStatementYear adds the
 * activity and object catalogs, then feeds a table of StatementLine rows to addStatementLine,
 * which writes one voucher with one line for each row. The line is inserted here and not by
 * addVoucher, because its details can sit at different positions and carry different groups. The
 * refund and the B03H0 amount do not fit that table and are inserted directly at the end.
 */
#pragma once
// The statement year: the standard chart of BookFixture.h's year, three revenue-earning activities
// (group 06), four objects of group 27 as 661211's first detail, and a year of lines worked out by
// hand in the tests (Q2 = 01/04 - 30/06).
//
//   activities HD1 "Dịch vụ", HD2 "Đào tạo", HD3 "Sản xuất"       objects DT1..DT4 "Đối tượng 1..4"
//   Q1  15/02 1111 / 5111 HD1   1.000.000     20/03 631 HD1 / 1111     400.000
//       10/03 661211 DT1 6001 / 1111 700.000
//   Q2  10/04 1111 / 5111 HD1   3.000.000     05/05 631 HD1 / 1111   1.200.000
//       12/04 1112 / 531 HD2    2.000.000     06/05 631 HD2 / 1112     800.000
//       15/04 1111 / 531 HD3      500.000     07/05 631 / 1111         100.000 (no activity)
//       20/04 1111 / 5111         200.000 (no activity)
//       10/05 5111 HD1 / 3332     300.000     20/06 4212 / 3332   150.000   21/06 4212 / 342  250.000
//                                             22/06 4212 / 461211 350.000   23/06 4212 / 4311 120.000
//       661211 / 1111 (object, item):  10/04 DT1 6001 1.000.000   15/04 DT2 6001 2.000.000
//         20/05 DT1 6003 500.000   25/05 DT3 6003 300.000   05/06 - 6001 400.000   10/06 DT4 6049 100.000
//       6621 / 1111 15/06 6049 250.000 (no object)     1111 / 661211 20/06 DT1 6001 50.000 (a refund)
//   B03H0 of the year: line 01 5.000.000
#include <QDate>

#include "platform/fb/Connection.h"
#include "reports/BookFixture.h"

namespace vuk::test {

// Filled by position in the table below, so a new field belongs at the end. One detail fits on
// each side, plus the item on the debit side.
struct StatementLine {
    qint64 id;
    QDate date;
    const char* tkNo;
    const char* tkCo;
    qint64 tien;
    // detail codes of the debit and credit side: (position, group, code), position 0 none
    int noPos = 0;
    const char* noGroup = nullptr;
    const char* noCode = nullptr;
    int coPos = 0;
    const char* coGroup = nullptr;
    const char* coCode = nullptr;
    const char* item = nullptr;  // the item of group 11 as the third detail of the debit side
};

// Both accounts are bound as they stand, without orNull, so a row has to name a debit and a credit
// account.
inline void addStatementLine(fb::Connection& db, const StatementLine& l)
{
    // The empty list makes addVoucher write the header alone; the line follows below under the
    // same id, with the key id * 100 + 1, so 101 gives 10101.
    addVoucher(db, l.id, l.date, QStringLiteral("CT%1").arg(l.id), QStringLiteral("Chứng từ %1").arg(l.id),
               {});
    QString cols = "NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN";
    QString vals = ":NAM, :ID, :ID0, :TKN, :TKC, :TIEN";
    fb::Params p{{"NAM", kBookYear},
                 {"ID", fb::Value(static_cast<long long>(l.id))},
                 {"ID0", fb::Value(static_cast<long long>(l.id * 100 + 1))},
                 {"TKN", l.tkNo},
                 {"TKC", l.tkCo},
                 {"TIEN", fb::Value(static_cast<long long>(l.tien))}};
    // Adds one group and code pair to the column list, the value list and the parameters together,
    // so the three stay in step. Position 0 adds nothing and leaves the columns out of the
    // statement. The tag, not the side, names the parameters, since the object and the item can
    // both be on the debit side.
    auto detail = [&](const char* side, int pos, const char* group, const char* code, const char* tag) {
        if (pos == 0) return;
        cols += QStringLiteral(", NHOM_%1%2, MA_%1%2").arg(QLatin1String(side)).arg(pos);
        vals += QStringLiteral(", :G%1, :M%1").arg(QLatin1String(tag));
        p.set(QStringLiteral("G") + QLatin1String(tag), fb::Value(QString::fromUtf8(group)));
        p.set(QStringLiteral("M") + QLatin1String(tag), fb::Value(QString::fromUtf8(code)));
    };
    detail("NO", l.noPos, l.noGroup, l.noCode, "N");
    detail("CO", l.coPos, l.coGroup, l.coCode, "C");
    // Row 130 ends up with NHOM_NO1, MA_NO1 from :GN, :MN and NHOM_NO3, MA_NO3 from :GI, :MI. A
    // row with an item must not use noPos 3 too, or the same columns would be listed twice and the
    // insert would fail.
    if (l.item) detail("NO", 3, "11", l.item, "I");
    db.execute("INSERT INTO CTKT_D (" + cols + ") VALUES (" + vals + ")", p);
}

inline void createStatementYear(fb::Connection& db)
{
    // Starts from the bare year and not from createBookFixture, so no opening balances or vouchers
    // 10 to 16 mix into the figures.
    createBookYear(db);
    const int y = kBookYear;
    fb::Params nam{{"NAM", y}};
    for (const auto& [code, name, rg] : {std::tuple{"HD1", "Hoạt động dịch vụ", "Dịch vụ"},
                                         std::tuple{"HD2", "Hoạt động đào tạo", "Đào tạo"},
                                         std::tuple{"HD3", "Hoạt động sản xuất", "Sản xuất"}})
        db.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:NAM, '06', :MA, :TEN, "
            ":RG, 'C')",
            {{"NAM", y}, {"MA", code}, {"TEN", QString::fromUtf8(name)}, {"RG", QString::fromUtf8(rg)}});
    // Group 27 gets its own DMNH row ahead of its four codes; for group 06 only codes are added.
    db.execute(
        "INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG, LOAI_NH) VALUES (:NAM, '27', 'Đối tượng', 'ĐT', 2)",
        nam);
    for (int i = 1; i <= 4; ++i)
        db.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:NAM, '27', :MA, :TEN, "
            ":RG, 'C')",
            {{"NAM", y},
             {"MA", QStringLiteral("DT%1").arg(i)},
             {"TEN", QStringLiteral("Đối tượng thứ %1").arg(i)},
             {"RG", QStringLiteral("Đối tượng %1").arg(i)}});
    // An update changes only rows that exist, so it has to come after createBookYear. It touches
    // 661211 alone; 6621 is left as it was, and its one line carries an item but no object.
    db.execute("UPDATE DMTK SET TDDT = 'C', NH_DT = '27' WHERE NAM = :NAM AND MA_HIEU = '661211'", nam);
    // Rows with an item but no credit detail spell out the credit places as 0, nullptr, nullptr to
    // reach the last field. Ids 101 to 103 are dated before 01/04, so they count towards the year
    // but not towards Q2. For HD1 in Q2, 5111 nets 3.000.000 - 300.000 = 2.700.000 against
    // 1.200.000 on 631.
    const StatementLine lines[] = {
        {101, QDate(y, 2, 15), "1111", "5111", 1'000'000, 0, nullptr, nullptr, 1, "06", "HD1"},
        {102, QDate(y, 3, 20), "631", "1111", 400'000, 1, "06", "HD1"},
        {103, QDate(y, 3, 10), "661211", "1111", 700'000, 1, "27", "DT1", 0, nullptr, nullptr, "6001"},
        {110, QDate(y, 4, 10), "1111", "5111", 3'000'000, 0, nullptr, nullptr, 1, "06", "HD1"},
        {111, QDate(y, 4, 12), "1112", "531", 2'000'000, 0, nullptr, nullptr, 1, "06", "HD2"},
        {112, QDate(y, 4, 15), "1111", "531", 500'000, 0, nullptr, nullptr, 1, "06", "HD3"},
        {113, QDate(y, 4, 20), "1111", "5111", 200'000},
        {114, QDate(y, 5, 5), "631", "1111", 1'200'000, 1, "06", "HD1"},
        {115, QDate(y, 5, 6), "631", "1112", 800'000, 1, "06", "HD2"},
        {116, QDate(y, 5, 7), "631", "1111", 100'000},
        {117, QDate(y, 5, 10), "5111", "3332", 300'000, 1, "06", "HD1"},
        {118, QDate(y, 6, 20), "4212", "3332", 150'000},
        {119, QDate(y, 6, 21), "4212", "342", 250'000},
        {120, QDate(y, 6, 22), "4212", "461211", 350'000},
        {121, QDate(y, 6, 23), "4212", "4311", 120'000},
        {130, QDate(y, 4, 10), "661211", "1111", 1'000'000, 1, "27", "DT1", 0, nullptr, nullptr, "6001"},
        {131, QDate(y, 4, 15), "661211", "1111", 2'000'000, 1, "27", "DT2", 0, nullptr, nullptr, "6001"},
        {132, QDate(y, 5, 20), "661211", "1111", 500'000, 1, "27", "DT1", 0, nullptr, nullptr, "6003"},
        {133, QDate(y, 5, 25), "661211", "1111", 300'000, 1, "27", "DT3", 0, nullptr, nullptr, "6003"},
        {134, QDate(y, 6, 5), "661211", "1111", 400'000, 0, nullptr, nullptr, 0, nullptr, nullptr, "6001"},
        {135, QDate(y, 6, 10), "661211", "1111", 100'000, 1, "27", "DT4", 0, nullptr, nullptr, "6049"},
        {136, QDate(y, 6, 15), "6621", "1111", 250'000, 0, nullptr, nullptr, 0, nullptr, nullptr, "6049"},
    };
    for (const StatementLine& l : lines) addStatementLine(db, l);
    // the refund: the object and item on the credit side of 661211
    addVoucher(db, 137, QDate(y, 6, 20), "CT137", "Thu hồi", {});
    // Needs two credit details, at positions 1 and 3, while StatementLine holds one. The key 13701
    // follows the id * 100 + 1 rule by hand. It brings 661211 in Q2 from 4.300.000 down to
    // 4.250.000, and item 6001 on that account from 3.400.000 to 3.350.000.
    db.execute(
        "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_CO1, MA_CO1, NHOM_CO3, MA_CO3, TIEN) "
        "VALUES (:NAM, 137, 13701, '1111', '661211', '27', 'DT1', '11', '6001', 50000)",
        nam);
    // This amount comes from no voucher, so adding up the lines of the year will not produce it.
    db.execute(
        "INSERT INTO B03H0 (NAM, MA_COT, TEN_HIEU, TIEN) VALUES (:NAM, '01', 'Kỳ trước chuyển sang', "
        "5000000)",
        nam);
}

}  // namespace vuk::test
