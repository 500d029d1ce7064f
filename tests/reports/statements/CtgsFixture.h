/*
 * Builds the half year on top of createBookYear: createCtgsFixture writes the openings, then the
 * posting vouchers with addCtgs, then the vouchers filed under them with addCt. The link between
 * the two is the text of the posting voucher's number, which must be typed alike in both calls. No
 * transaction is opened here; that is left to the caller. otherUser stands apart and gives a test
 * a second connection to the same database.
 */
#pragma once
// A half year filed under posting vouchers, worked out by hand in the tests (year kBookYear):
//
//   opening 01/01  1111 D 20.000.000   1112 D 5.000.000   461211 C 25.000.000
//                  3311 NCC_A C 1.000.000, NCC_B D 300.000
//   posting vouchers: 01 31/03 "Ghi Có 1111"   02 31/03 "Ghi Nợ 1111"   03 30/04 "Ghi Nợ 661211"
//                     04 30/04 "Ghi Nợ 1112"   10 15/06 "Ghi Có 1111"   9 20/06 "Ghi Có 1111"
//   05/01 PT PT001  02  1111 / 461211            10.000.000
//   10/02 PC PC001  01  661211 / 1111             1.000.000   "Chi hội nghị và trả nợ"
//                       3311 NCC_A / 1111           500.000   (the same description)
//   15/02 PC PC002  01  3311 NCC_B / 1111         2.000.000
//   20/03 PC PC003  01  312 / 1111                  300.000
//   31/03 PT PT003  02  1111 / 461211               600.000   posted 01/04
//   10/04 PC 001    03  661211 / 1121               400.000   "Chi mua sắm"
//   12/04 BN 001    03  661211 / 1121               250.000   "Chi mua sắm"
//   20/04 PT PT002  04  1112 / 461211             2.400.000   100 USD
//   25/05 CTK CTK01 --  661211 / 3311 NCC_A         700.000   (filed under none)
//   05/01 D08 D0801 --  N00811 (debit only)      50.000.000
//   15/06 PC PC006  10  3311 NCC_A / 1111            80.000
//   20/06 PC PC005  9   661211 / 1111                50.000
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "reports/BookFixture.h"
#include "support/TestEnv.h"

namespace vuk::test::ctgs {

// Filled by position like Posting of ObjectFixture.h but in another order: both accounts, the
// amount, then the codes of each side. The foreign amount comes before its currency here and after
// it there, so lines cannot be copied from one fixture to the other.
struct Ln {
    QString tkNo, tkCo;
    qint64 tien;
    QString maNo1 = {}, maCo1 = {};
    qint64 tienNt = 0;
    QString maTte = {}, noiDung = {};
};

// noCo is "N" for a posting voucher that gathers debits of tk and "C" for one that gathers
// credits.
inline void addCtgs(fb::Connection& db, const QString& so, const QDate& d, const QString& ten,
                    const QString& noCo, const QString& tk)
{
    db.execute(
        "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) VALUES (:NAM, :SO, :TEN, :D, :NC, "
        ":TK)",
        {{"NAM", kBookYear}, {"SO", so}, {"TEN", ten}, {"D", fb::Value(d)}, {"NC", noCo}, {"TK", tk}});
}

// Takes the document date and the posting date apart, which PT003 needs. An empty soCtgs is stored
// as NULL, meaning the voucher is filed under no posting voucher.
inline void addCt(fb::Connection& db, qint64 id, const QString& maCt, const QString& soCt,
                  const QDate& ngayCt, const QDate& ngayHt, const QString& soCtgs, const QString& dienGiai,
                  const std::vector<Ln>& lines)
{
    db.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, DIEN_GIAI) "
        "VALUES (:ID, :NAM, :CT, :SO, :D, :DH, :GS, :DG)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"CT", maCt},
         {"SO", soCt},
         {"D", fb::Value(ngayCt)},
         {"DH", fb::Value(ngayHt)},
         {"GS", orNull(soCtgs)},
         {"DG", dienGiai}});
    // Line ids are built from the voucher id: voucher 2 gets 201 and 202. They stay unique while a
    // voucher has fewer than 100 lines.
    qint64 n = id * 100;
    for (const Ln& l : lines) {
        // The group is written as 13 only where a code is given, so group and code are either both
        // set or both NULL, and every coded line here is a supplier. A line without its own
        // noiDung takes the voucher's description.
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO1, MA_CO1, "
            "TIEN, TIEN_NT, MA_TTE, NOI_DUNG) VALUES (:NAM, :ID, :ID0, :TKN, :GN, :MN, :TKC, :GC, :MC, "
            ":TIEN, "
            ":NT, :TTE, :ND)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(++n))},
             {"TKN", orNull(l.tkNo)},
             {"GN", orNull(l.maNo1.isEmpty() ? QString() : QStringLiteral("13"))},
             {"MN", orNull(l.maNo1)},
             {"TKC", orNull(l.tkCo)},
             {"GC", orNull(l.maCo1.isEmpty() ? QString() : QStringLiteral("13"))},
             {"MC", orNull(l.maCo1)},
             {"TIEN", fb::Value(static_cast<long long>(l.tien))},
             {"NT", l.tienNt ? fb::Value(static_cast<long long>(l.tienNt)) : fb::Value()},
             {"TTE", orNull(l.maTte)},
             {"ND", orNull(l.noiDung.isEmpty() ? dienGiai : l.noiDung)}});
    }
}

inline void createCtgsFixture(fb::Connection& db)
{
    createBookYear(db);
    addOpening(db, 1, "1111", 20'000'000, 0);
    addOpening(db, 2, "1112", 5'000'000, 0);
    addOpening(db, 3, "461211", 0, 25'000'000);
    // Supplier A opens on the credit side and B on the debit side of the same account. Netted they
    // give a credit of 700.000, so a report that merges the two shows it at once.
    addOpening(db, 4, "3311", 0, 1'000'000, "NCC_A");
    addOpening(db, 5, "3311", 300'000, 0, "NCC_B");
    const int y = kBookYear;
    addCtgs(db, "01", QDate(y, 3, 31), "Ghi Có 1111", "C", "1111");
    addCtgs(db, "02", QDate(y, 3, 31), "Ghi Nợ 1111", "N", "1111");
    addCtgs(db, "03", QDate(y, 4, 30), "Ghi Nợ 661211", "N", "661211");
    addCtgs(db, "04", QDate(y, 4, 30), "Ghi Nợ 1112", "N", "1112");
    // As text "10" sorts before "9", as numbers after it. The dates, 15/06 and 20/06, follow the
    // text order, so sorting by number would give a different sequence.
    addCtgs(db, "10", QDate(y, 6, 15), "Ghi Có 1111", "C", "1111");
    addCtgs(db, "9", QDate(y, 6, 20), "Ghi Có 1111", "C", "1111");
    addCt(db, 1, "PT", "PT001", QDate(y, 1, 5), QDate(y, 1, 5), "02", "Rút dự toán nhập quỹ",
          {{"1111", "461211", 10'000'000}});
    addCt(db, 2, "PC", "PC001", QDate(y, 2, 10), QDate(y, 2, 10), "01", "Chi hội nghị và trả nợ",
          {{"661211", "1111", 1'000'000}, {"3311", "1111", 500'000, "NCC_A"}});
    // One voucher with two debits against 1111: the cash paid is 1.500.000, of which only 500.000
    // belongs to supplier A.
    addCt(db, 3, "PC", "PC002", QDate(y, 2, 15), QDate(y, 2, 15), "01", "Trả tiền nhà cung cấp B",
          {{"3311", "1111", 2'000'000, "NCC_B"}});
    addCt(db, 4, "PC", "PC003", QDate(y, 3, 20), QDate(y, 3, 20), "01", "Tạm ứng công tác",
          {{"312", "1111", 300'000}});
    // Dated in the first quarter and posted in the second. Posting voucher 02 totals 10.600.000,
    // but by posting date the first quarter has only 10.000.000 of it.
    addCt(db, 5, "PT", "PT003", QDate(y, 3, 31), QDate(y, 4, 1), "02", "Rút dự toán nhập quỹ",
          {{"1111", "461211", 600'000}});
    addCt(db, 6, "PC", "001", QDate(y, 4, 10), QDate(y, 4, 10), "03", "Chi mua sắm",
          {{"661211", "1121", 400'000}});
    // Shares number, description and posting voucher with the one above and differs in type, date
    // and amount. Grouping by number alone would merge them into 650.000.
    addCt(db, 7, "BN", "001", QDate(y, 4, 12), QDate(y, 4, 12), "03", "Chi mua sắm",
          {{"661211", "1121", 250'000}});
    addCt(db, 8, "PT", "PT002", QDate(y, 4, 20), QDate(y, 4, 20), "04", "Rút dự toán ngoại tệ",
          {{"1112", "461211", 2'400'000, {}, {}, 100, "USD"}});
    // With this credit supplier A ends at 1.000.000 - 500.000 + 700.000 - 80.000 = 1.120.000.
    addCt(db, 9, "CTK", "CTK01", QDate(y, 5, 25), QDate(y, 5, 25), {}, "Mua chịu văn phòng phẩm",
          {{"661211", "3311", 700'000, {}, "NCC_A"}});
    // The credit account is left empty and stored as NULL, so the line has a debit side only.
    addCt(db, 10, "D08", "D0801", QDate(y, 1, 5), QDate(y, 1, 5), {}, "Ghi đơn dự toán",
          {{"N00811", {}, 50'000'000}});
    addCt(db, 11, "PC", "PC006", QDate(y, 6, 15), QDate(y, 6, 15), "10", "Trả nợ nhà cung cấp A",
          {{"3311", "1111", 80'000, "NCC_A"}});
    addCt(db, 12, "PC", "PC005", QDate(y, 6, 20), QDate(y, 6, 20), "9", "Chi tiếp khách",
          {{"661211", "1111", 50'000}});
}

// Another user's connection to the server database c is open on.
inline std::unique_ptr<fb::Connection> otherUser(const fb::Connection& c)
{
    // The user is copied from c but the password comes from serverDbaPassword, so c must be logged
    // in as the user it belongs to. Being a separate connection, it sees only what c has
    // committed. The caller owns it.
    auto o = std::make_unique<fb::Connection>();
    o->setHost(c.host());
    o->setDatabase(c.database());
    o->setUser(c.user());
    o->setPassword(serverDbaPassword());
    o->setRole(c.role());
    o->open();
    return o;
}

}  // namespace vuk::test::ctgs
