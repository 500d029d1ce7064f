/*
 * Writes the object and fund data straight into the tables with SQL. addGroup and addCode fill the
 * catalogue, post writes one voucher with its lines, and addObjectData calls them all inside one
 * transaction. The book year must already be in the database, because several steps are UPDATEs on
 * accounts, on group 13 and on its codes, none of which are inserted here. Every inserted row
 * carries kBookYear. Voucher ids, opening ids and codes are fixed by hand and must stay clear of
 * those the book year uses.
 */
#pragma once
// The small year of the object and fund reports: the book year (BookFixture.h) with the second
// quarter's receipts of 461212 by payer (group 29), two fund accounts by fund under their parents,
// activities of group 06 under two sectors, stock with quantities, a purchase in US dollars and a
// third supplier without a parent. Figures are worked out by hand in the tests.
//
//   461212 (first detail 29)  15/02 T1 C 200.000   10/04 T1 C 1.000.000   12/05 T2 C 500.000,
//                             no payer C 300.000   20/06 T1 D 100.000
//   4311 KT01 (parent KT)     opening C 2.000.000; 20/03 from 4212 500.000; 15/04 from 4212 1.000.000;
//                             05/05 D 600.000
//   4311 KT02 (parent KT)     20/04 from 1111 400.000; 05/05 D 300.000; 06/05 D -300.000
//   4312 PL (its own parent)  opening C 1.000.000; 15/04 from 4212 600.000; 10/06 D 200.000
//   411                       28/06 from 4212 250.000      466  25/05 C 100.000, 26/05 D 100.000
//   5111/531 by activity      05/02 HD2 300.000; 10/04 HD1 900.000; 12/04 531 HD3 700.000;
//                             15/04 HD9 (its sector N9 not in
//                             the catalogue) 100.000, none 50.000;
//                             30/06 a closing (KCP) crediting HD1 80.000; 631 HD1 20/05 D 400.000
//   152                       10/03 VT1 10 for 1.000.000; 05/04 VT2 4 for 600.000; 20/05 VT1 out 3
//   3311 NCC_C (no parent)    15/06 C 150.000     1112  18/04 USD 100 for 2.500.000
#include <QDate>
#include <QString>
#include <vector>

#include "reports/BookFixture.h"

namespace vuk::test {

// One voucher line, filled by position: account, group and code of the debit side, the same three
// of the credit side, then the amount. An empty string ({}) is stored as NULL, so a side without a
// detail code is written "1111", {}, {}. The defaulted tail can be left off, but a later member
// needs the earlier ones spelled out.
struct Posting {
    QString tkNo, gNo, maNo, tkCo, gCo, maCo;
    qint64 tien;
    // Zero means no quantity and is stored as NULL, so a line with a real quantity of 0 cannot be
    // posted; the same holds for tienNt.
    qint64 sl = 0;
    QString tte = {};
    qint64 tienNt = 0;
};

// Inserts the header first and then its lines, all tied to it by id. It opens no transaction of
// its own. An empty maCt becomes a NULL voucher type, which is how the ordinary vouchers differ
// from the closing one.
inline void post(fb::Connection& db, qint64 id, const QDate& date, const QString& soCt,
                 const QString& dienGiai, const std::vector<Posting>& lines, const QString& maCt = {})
{
    // The single parameter :D fills both NGAY_CT and NGAY_HT, so a voucher posted on another day
    // than its own date cannot be made with this helper.
    db.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
        "VALUES (:ID, :NAM, :CT, :SO, :D, :D, :DG)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"CT", orNull(maCt)},
         {"SO", soCt},
         {"D", fb::Value(date)},
         {"DG", dienGiai}});
    // Line ids follow from the voucher id: voucher 42 gets 4201 and 4202. A hundredth line would
    // get 4300 and the next one 4301, the first id of voucher 43, so keep a voucher below 100
    // lines.
    qint64 n = id * 100;
    for (const Posting& l : lines)
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO1, MA_CO1, "
            "TIEN, SL, MA_TTE, TIEN_NT, NOI_DUNG) VALUES (:NAM, :ID, :ID0, :TKN, :GN, :MN, :TKC, :GC, :MC, "
            ":TIEN, :SL, :TTE, :NT, :ND)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(++n))},
             {"TKN", orNull(l.tkNo)},
             {"GN", orNull(l.gNo)},
             {"MN", orNull(l.maNo)},
             {"TKC", orNull(l.tkCo)},
             {"GC", orNull(l.gCo)},
             {"MC", orNull(l.maCo)},
             {"TIEN", fb::Value(static_cast<long long>(l.tien))},
             {"SL", l.sl ? fb::Value(static_cast<long long>(l.sl)) : fb::Value()},
             {"TTE", orNull(l.tte)},
             {"NT", l.tienNt ? fb::Value(static_cast<long long>(l.tienNt)) : fb::Value()},
             {"ND", dienGiai}});
}

// A null parent leaves STT_ME NULL, which makes a top group. The literals hold Vietnamese text,
// hence the explicit conversion from UTF-8.
inline void addGroup(fb::Connection& db, const char* stt, const char* name, const char* shortName,
                     const char* parent = nullptr)
{
    db.execute(
        "INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (:NAM, :S, :ME, :T, :R, 2)",
        {{"NAM", kBookYear},
         {"S", QString::fromUtf8(stt)},
         {"ME", parent ? fb::Value(QString::fromUtf8(parent)) : fb::Value()},
         {"T", QString::fromUtf8(name)},
         {"R", QString::fromUtf8(shortName)}});
}

// The parent is a pair, group and code, because a code is unique only within its group. Both are
// written as given without a lookup, which HD9 relies on to point at a missing sector.
inline void addCode(fb::Connection& db, const char* group, const char* code, const char* name,
                    const char* parentGroup = nullptr, const char* parent = nullptr,
                    const char* dvt = nullptr)
{
    db.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, STT_NH1, MA_HIEU1, DVT) "
        "VALUES (:NAM, :G, :MA, :TEN, 'C', :G1, :M1, :DVT)",
        {{"NAM", kBookYear},
         {"G", QString::fromUtf8(group)},
         {"MA", QString::fromUtf8(code)},
         {"TEN", QString::fromUtf8(name)},
         {"G1", parentGroup ? fb::Value(QString::fromUtf8(parentGroup)) : fb::Value()},
         {"M1", parent ? fb::Value(QString::fromUtf8(parent)) : fb::Value()},
         {"DVT", dvt ? fb::Value(QString::fromUtf8(dvt)) : fb::Value()}});
}

// What the object reports add to the book year (createBookFixture).
inline void addObjectData(fb::Connection& db)
{
    // Keeps all the rows in one transaction up to the commit at the end; none of the helpers
    // commits by itself.
    db.startTransaction();
    addGroup(db, "29", "Đối tượng nộp phí", "Đối tượng nộp");
    // T3 gets no voucher below, so it is a payer with a catalogue entry and no figures.
    for (auto [c, n] : {std::pair{"T1", "Học phí hệ chính quy"}, std::pair{"T2", "Học phí hệ tại chức"},
                        std::pair{"T3", "Lệ phí thi"}})
        addCode(db, "29", c, n);
    // Ties the account to group 29, the group its detailed postings below carry. An UPDATE that
    // matches no row changes nothing, so the account must exist beforehand.
    db.execute("UPDATE DMTK SET TDDT = 'C', NH_DT = '29' WHERE NAM = :NAM AND MA_HIEU = '461212'",
               {{"NAM", kBookYear}});

    addGroup(db, "31", "Nhóm quỹ", "Nhóm quỹ");
    addGroup(db, "30", "Quỹ chi tiết", "Quỹ", "31");
    addCode(db, "31", "KT", "Quỹ khen thưởng chung");
    addCode(db, "31", "PL", "Quỹ phúc lợi chung");
    addCode(db, "30", "KT01", "Khen thưởng thi đua", "31", "KT");
    addCode(db, "30", "KT02", "Khen thưởng đột xuất", "31", "KT");
    // The code PL exists in both group 30 and group 31, so a join on the code without the group
    // would mix the fund with its parent.
    addCode(db, "30", "PL", "Phúc lợi", "31", "PL");
    db.execute("UPDATE DMTK SET TDDT = 'C', NH_DT = '30' WHERE NAM = :NAM AND MA_HIEU IN ('4311', '4312')",
               {{"NAM", kBookYear}});

    addGroup(db, "32", "Ngành", "Ngành");
    addCode(db, "32", "N1", "Ngành giáo dục");
    addCode(db, "32", "N2", "Ngành y tế");
    // Group 06 itself is not added here, only its codes. HD1 and HD2 share sector N1 while HD3
    // stands alone under N2, so a sector total differs from an activity total only for N1.
    addCode(db, "06", "HD1", "Dạy nghề", "32", "N1");
    addCode(db, "06", "HD2", "Đào tạo ngắn hạn", "32", "N1");
    addCode(db, "06", "HD3", "Khám chữa bệnh", "32", "N2");
    addCode(db, "06", "HD9", "Dịch vụ khác", "32", "N9");  // a sector the catalogue lacks

    addGroup(db, "33", "Nhóm nhà cung cấp", "Nhóm NCC");
    db.execute("UPDATE DMNH SET STT_ME = '33' WHERE NAM = :NAM AND STT_NH = '13'", {{"NAM", kBookYear}});
    addCode(db, "33", "NH1", "Nhà cung cấp văn phòng phẩm");
    // Gives NH1 as parent to every code group 13 holds at this moment. NCC_C is added after it on
    // purpose: moved above this UPDATE, it would get the parent too and no supplier without one
    // would be left.
    db.execute("UPDATE DM SET STT_NH1 = '33', MA_HIEU1 = 'NH1' WHERE NAM = :NAM AND STT_NH = '13'",
               {{"NAM", kBookYear}});
    addCode(db, "13", "NCC_C", "Công ty C");

    addCode(db, "09", "VT1", "Giấy A4", nullptr, nullptr, "Ram");
    addCode(db, "09", "VT2", "Mực in", nullptr, nullptr, "Hộp");

    // Only KT01 and PL open with a balance. With the vouchers below KT01 ends June at 2.000.000 +
    // 500.000 + 1.000.000 - 600.000 = 2.900.000, and PL at 1.000.000 + 600.000 - 200.000 =
    // 1.400.000.
    db.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO1, MA_SO1, DU_NO1, DU_CO1) VALUES "
        "(20, :NAM, 1, '4311', '30', 'KT01', 0, 2000000)",
        {{"NAM", kBookYear}});
    db.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO1, MA_SO1, DU_NO1, DU_CO1) VALUES "
        "(21, :NAM, 1, '4312', '30', 'PL', 0, 1000000)",
        {{"NAM", kBookYear}});

    const int y = kBookYear;
    auto d = [y](int m, int day) { return QDate(y, m, day); };
    post(db, 40, d(2, 15), "PT40", "Thu học phí quý 1", {{"1111", {}, {}, "461212", "29", "T1", 200'000}});
    post(db, 41, d(4, 10), "PT41", "Thu học phí hệ chính quy",
         {{"1111", {}, {}, "461212", "29", "T1", 1'000'000}});
    // Both lines credit 461212 but only the first names a payer, so the voucher adds 800.000 to
    // the account and 500.000 to T2.
    post(db, 42, d(5, 12), "PT42", "Thu học phí hệ tại chức",
         {{"1111", {}, {}, "461212", "29", "T2", 500'000}, {"1111", {}, {}, "461212", {}, {}, 300'000}});
    // A debit on the receipts account: the second quarter of T1 nets to 1.000.000 - 100.000 =
    // 900.000.
    post(db, 43, d(6, 20), "PC43", "Trả lại học phí", {{"461212", "29", "T1", "1111", {}, {}, 100'000}});

    post(db, 44, d(3, 20), "PK44", "Trích quỹ khen thưởng quý 1",
         {{"4212", {}, {}, "4311", "30", "KT01", 500'000}});
    post(db, 45, d(4, 15), "PK45", "Trích lập các quỹ",
         {{"4212", {}, {}, "4311", "30", "KT01", 1'000'000}, {"4212", {}, {}, "4312", "30", "PL", 600'000}});
    post(db, 46, d(4, 20), "PT46", "Nhận tài trợ quỹ khen thưởng",
         {{"1111", {}, {}, "4311", "30", "KT02", 400'000}});
    post(db, 47, d(5, 5), "PC47", "Chi khen thưởng",
         {{"4311", "30", "KT01", "1111", {}, {}, 600'000}, {"4311", "30", "KT02", "1111", {}, {}, 300'000}});
    // A negative debit rather than a credit. It cancels the 300.000 of the day before, so KT02 has
    // spent nothing net and keeps its 400.000.
    post(db, 48, d(5, 6), "PC48", "Điều chỉnh chi khen thưởng",
         {{"4311", "30", "KT02", "1111", {}, {}, -300'000}});
    post(db, 49, d(6, 10), "PC49", "Chi phúc lợi", {{"4312", "30", "PL", "1111", {}, {}, 200'000}});

    post(db, 50, d(5, 25), "PK50", "Ghi tăng nguồn hình thành tài sản",
         {{"661211", {}, {}, "466", {}, {}, 100'000}});
    // Undoes the credit of the day before: 466 ends at zero but has a turnover of 100.000 on each
    // side.
    post(db, 51, d(5, 26), "PK51", "Điều chỉnh nguồn hình thành tài sản",
         {{"466", {}, {}, "661211", {}, {}, 100'000}});
    post(db, 52, d(6, 28), "PK52", "Bổ sung nguồn vốn kinh doanh",
         {{"4212", {}, {}, "411", {}, {}, 250'000}});

    post(db, 53, d(2, 5), "PT53", "Thu đào tạo ngắn hạn", {{"1111", {}, {}, "5111", "06", "HD2", 300'000}});
    post(db, 54, d(4, 10), "PT54", "Thu dạy nghề", {{"1111", {}, {}, "5111", "06", "HD1", 900'000}});
    post(db, 55, d(4, 12), "PT55", "Thu khám chữa bệnh", {{"1111", {}, {}, "531", "06", "HD3", 700'000}});
    post(db, 56, d(4, 15), "PT56", "Thu khác",
         {{"1111", {}, {}, "5111", "06", "HD9", 100'000}, {"1111", {}, {}, "5111", {}, {}, 50'000}});
    post(db, 57, d(5, 20), "PC57", "Chi dạy nghề", {{"631", "06", "HD1", "1111", {}, {}, 400'000}});
    // The only voucher here with a type. HD1 is credited 980.000 with it and 900.000 without it.
    post(db, 58, d(6, 30), "KC58", "Kết chuyển điều chỉnh thu",
         {{"4211", {}, {}, "5111", "06", "HD1", 80'000}}, "KCP");

    post(db, 60, d(3, 10), "PN60", "Nhập giấy", {{"152", "09", "VT1", "1111", {}, {}, 1'000'000, 10}});
    post(db, 61, d(4, 5), "PN61", "Nhập mực in", {{"152", "09", "VT2", "1111", {}, {}, 600'000, 4}});
    // The issue takes 3 at the receipt price of 100.000 each, leaving 7 of VT1 for 700.000.
    post(db, 62, d(5, 20), "PX62", "Xuất giấy", {{"661211", {}, {}, "152", "09", "VT1", 300'000, 3}});
    post(db, 63, d(6, 15), "HD63", "Mua vật tư của công ty C",
         {{"661211", {}, {}, "3311", "13", "NCC_C", 150'000}});
    // The 0 stands in for the quantity so that the currency and its amount land in the right
    // members. They belong to the line, not to one of its two accounts.
    post(db, 64, d(4, 18), "PC64", "Mua ngoại tệ",
         {{"1112", {}, {}, "1111", {}, {}, 2'500'000, 0, "USD", 100}});
    db.commit();
}

}  // namespace vuk::test
