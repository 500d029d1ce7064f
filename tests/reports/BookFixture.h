/*
 * Writes rows straight into the tables through an open connection. addVoucher and addOpening are
 * the building blocks, createBookYear prepares the catalogs, and createBookFixture runs them in
 * order: year, openings, vouchers. The caller picks the ids. Rows are tied together by those ids,
 * the year constant and the supplier group 13, so the helpers have to agree on all three.
 */
#pragma once
// A small year for the books: the chart of the standard year, two suppliers, opening balances and
// seven vouchers whose figures are worked out by hand in the tests.
//
//   opening 01/01   1111 D 10.000.000   1112 D 2.000.000   661211 D 300.000   461211 C 12.000.000
//                   3311 supplier NCC_A C 500.000, NCC_B D 200.000
//   15/01 PT01  1111 / 461211   5.000.000      20/04 PC03  1112 / 1111     1.000.000
//   10/02 PC01  661211 / 1111   1.500.000      03/05 HD01  661211 / 3311 B   700.000
//   05/04 PC02  3311 A / 1111     500.000      10/05 D08  N00811 (single)  5.000.000
//   01/07 PT02  1111 / 461211   3.000.000
#include <QDate>
#include <QString>
#include <vector>

#include "platform/fb/Connection.h"
#include "platform/fb/Decimal.h"

namespace vuk::test {

constexpr int kBookYear = 2024;

// Filled by position: debit account, credit account, amount, then debit code, credit code and
// text. A credit code alone needs {} in the debit place, as HD01 does for NCC_B.
struct Line {
    QString tkNo, tkCo;
    qint64 tien;
    QString maNo1 = {}, maCo1 = {}, noiDung = {};
};

// A default QString and "" both count as empty, so D08's missing credit account is bound as the
// empty Value and not as a text of length zero.
inline fb::Value orNull(const QString& s)
{
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

inline void addVoucher(fb::Connection& db, qint64 id, const QDate& date, const QString& soCt,
                       const QString& dienGiai, const std::vector<Line>& lines)
{
    db.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
        "VALUES (:ID, :NAM, :SO, :D, :D, :DG)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"SO", soCt},
         {"D", fb::Value(date)},
         {"DG", dienGiai}});
    // Line keys start at id * 100 + 1: voucher 10 gets 1001, voucher 11 gets 1101. A 101st line of
    // voucher 10 would take 1101 as well.
    qint64 n = id * 100;
    for (const Line& l : lines) {
        // The group is given only along with a code, so the pair is either filled or empty on each
        // side. Any code passed here is filed under group 13.
        const QString g1no = l.maNo1.isEmpty() ? QString() : QStringLiteral("13");
        const QString g1co = l.maCo1.isEmpty() ? QString() : QStringLiteral("13");
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO1, MA_CO1, "
            "TIEN, NOI_DUNG) VALUES (:NAM, :ID, :ID0, :TKN, :GN, :MN, :TKC, :GC, :MC, :TIEN, :ND)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(++n))},
             {"TKN", orNull(l.tkNo)},
             {"GN", orNull(g1no)},
             {"MN", orNull(l.maNo1)},
             {"TKC", orNull(l.tkCo)},
             {"GC", orNull(g1co)},
             {"MC", orNull(l.maCo1)},
             {"TIEN", fb::Value(static_cast<long long>(l.tien))},
             {"ND", orNull(l.noiDung)}});
    }
}

// An opening is a row of month 1 with both sides written, the unused one as 0. With no maSo1 the
// balance belongs to the account as a whole.
inline void addOpening(fb::Connection& db, qint64 id, const QString& tk, qint64 duNo, qint64 duCo,
                       const QString& maSo1 = {})
{
    db.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO1, MA_SO1, DU_NO1, DU_CO1) "
        "VALUES (:ID, :NAM, 1, :TK, :G, :M, :NO, :CO)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"TK", tk},
         {"G", orNull(maSo1.isEmpty() ? QString() : QStringLiteral("13"))},
         {"M", orNull(maSo1)},
         {"NO", fb::Value(static_cast<long long>(duNo))},
         {"CO", fb::Value(static_cast<long long>(duCo))}});
}

// The working year with the standard catalogs and the two suppliers.
inline void createBookYear(fb::Connection& db)
{
    db.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", kBookYear}});
    for (const auto& [code, name] :
         {std::pair{"NCC_A", "Công ty Văn phòng phẩm A"}, std::pair{"NCC_B", "Cửa hàng B"}})
        db.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:NAM, '13', :MA, :TEN, 'C')",
            {{"NAM", kBookYear}, {"MA", QString::fromUtf8(code)}, {"TEN", QString::fromUtf8(name)}});
}

inline void createBookFixture(fb::Connection& db)
{
    createBookYear(db);
    // The openings balance at 12.500.000 a side: 10.000.000 + 2.000.000 + 300.000 + 200.000 debit,
    // 12.000.000 + 500.000 credit. 3311 is open on both sides at once; netted, it would show
    // 300.000 credit.
    addOpening(db, 1, "1111", 10'000'000, 0);
    addOpening(db, 2, "1112", 2'000'000, 0);
    addOpening(db, 3, "661211", 300'000, 0);
    addOpening(db, 4, "461211", 0, 12'000'000);
    addOpening(db, 5, "3311", 0, 500'000, "NCC_A");
    addOpening(db, 6, "3311", 200'000, 0, "NCC_B");
    const int y = kBookYear;
    // After all seven, 1111 stands at 15.000.000 debit, supplier A at 0 and supplier B at 500.000
    // credit (200.000 debit less 700.000). Changing one amount shifts these.
    addVoucher(db, 10, QDate(y, 1, 15), "PT01", "Rút dự toán nhập quỹ", {{"1111", "461211", 5'000'000}});
    addVoucher(db, 11, QDate(y, 2, 10), "PC01", "Chi hội nghị", {{"661211", "1111", 1'500'000}});
    addVoucher(db, 12, QDate(y, 4, 5), "PC02", "Trả tiền nhà cung cấp A",
               {{"3311", "1111", 500'000, "NCC_A"}});
    addVoucher(db, 13, QDate(y, 4, 20), "PC03", "Mua ngoại tệ", {{"1112", "1111", 1'000'000}});
    addVoucher(db, 14, QDate(y, 5, 3), "HD01", "Mua văn phòng phẩm chưa trả tiền",
               {{"661211", "3311", 700'000, {}, "NCC_B"}});
    addVoucher(db, 15, QDate(y, 5, 10), "D08", "Ghi đơn dự toán", {{"N00811", {}, 5'000'000}});
    addVoucher(db, 16, QDate(y, 7, 1), "PT02", "Rút dự toán nhập quỹ", {{"1111", "461211", 3'000'000}});
}

}  // namespace vuk::test
