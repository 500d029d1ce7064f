/*
 * Fills a test database with the year listed below, so that the statement tests can compare
 * against known figures. The chart rows in DMTK have to exist before any voucher is written, since
 * addLine copies account groups from them; createBookYear therefore runs first. Two catalogue
 * rows, the openings in CDTK and the vouchers in CTKT_H and CTKT_D follow. Keys are set by hand, 1
 * to 12 for openings and 20 to 29 for vouchers, so rows added by a test need other numbers.
 * Changing an amount, date or code moves the figures the tests expect.
 */
#pragma once
// A small year for the statements, worked out by hand in the tests (year 2024, amounts in đồng):
//
//   opening 01/01  1111 D 10.000.000   1121 D 50.000.000   1122 D 23.000.000 (USD 1.000)
//                  152 D 4.000.000     3311 NCC_A C 500.000, NCC_B D 200.000   5111 C 1.000.000
//                  461211 C 8.000.000 (source 12, item 6001) and C 4.000.000 (source 13, item 6051)
//                  661211 D 300.000 (source 12, item 6001)   N00812 D 20.000.000
//                  466 C 74.000.000 (the openings balance: 87.500.000 each side)
//   15/01 PT01  1111 / 461211 (12, 6001)      5.000.000
//   10/02 PC01  661211 (12, 6001) / 1111      1.500.000
//   05/04 PC02  3311 NCC_A / 1111               500.000
//   10/05 KC01  461211 (12, 6001) / 661211    2.000.000   chapter-type-item 422490492, unit DV1
//   15/05 KC02  461281 (12, 6001) / 1111        300.000
//   25/05 PN01  152 / 1121                    1.200.000
//   10/06 BC01  1122 (USD 100) / 1121         2.300.000
//   12/06 NT01  461211 (13, 6051) / 1121        700.000   chapter-type-item 422490492, unit DV1
//   20/06 D08   N00812 (single)               5.000.000
//   01/07 PT02  1111 / 461211 (12, 6001)      3.000.000
#include <QDate>
#include <QString>
#include <map>

#include "platform/fb/Connection.h"
#include "reports/BookFixture.h"

namespace vuk::test {

// One journal line: the columns named (TK_NO, TK_CO, TIEN, MA_NO2 ...), the groups of the details
// filled in from the account's chart row.
inline void addLine(fb::Connection& db, qint64 id, const QDate& date, const QString& soCt,
                    const std::map<QString, fb::Value>& cols)
{
    // The header shares STT_REC with the detail below. One date serves as both NGAY_CT and
    // NGAY_HT, and the voucher number doubles as the description.
    db.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES (:ID, :NAM, :SO, :D, "
        ":D, :SO)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"SO", soCt},
         {"D", fb::Value(date)}});
    // Names and placeholders grow together, one of each per map entry, so they stay in step. The
    // keys go into the SQL text as they are and must be real CTKT_D columns; the values are bound.
    // A key repeating NAM, STT_REC or STT_REC0 would name a column twice.
    QString names = "NAM, STT_REC, STT_REC0", values = ":NAM, :ID, :ID0";
    // The detail key is id * 100 + 1, so voucher 23 gets detail 2301, and the updates below find
    // their row by it.
    fb::Params p{{"NAM", kBookYear},
                 {"ID", fb::Value(static_cast<long long>(id))},
                 {"ID0", fb::Value(static_cast<long long>(id * 100 + 1))}};
    for (const auto& [c, v] : cols) {
        names += ", " + c;
        values += ", :" + c;
        p.set(c, v);
    }
    db.execute("INSERT INTO CTKT_D (" + names + ") VALUES (" + values + ")", p);
    // Each detail takes the group its account keeps.
    for (const char* side : {"NO", "CO"})
        for (int k = 1; k <= 3; ++k) {
            // The position of the code picks the chart column. For KC01, MA_NO2 = 12 makes
            // NHOM_NO2 take NH_KM of account 461211, while MA_CO2 takes it from 661211.
            const char* nh = k == 1 ? "NH_DT" : k == 2 ? "NH_KM" : "NH_CTK";
            // A side or position without a code is skipped, so PN01, which has no codes, passes
            // all six updates unchanged. An account with no chart row for the year leaves the
            // group null.
            db.execute(
                QString("UPDATE CTKT_D D SET NHOM_%1%2 = (SELECT T.%3 FROM DMTK T WHERE T.NAM = D.NAM AND "
                        "T.MA_HIEU = D.TK_%1) WHERE STT_REC0 = :ID0 AND MA_%1%2 IS NOT NULL")
                    .arg(side)
                    .arg(k)
                    .arg(nh),
                {{"ID0", fb::Value(static_cast<long long>(id * 100 + 1))}});
        }
    // These two groups do not depend on the account: 01 and 02 are the STT_NH values under which
    // createStatementFixture files 422490492 and DV1 in DM.
    db.execute("UPDATE CTKT_D SET NHOM_CLK = '01' WHERE STT_REC0 = :ID0 AND MA_CLK IS NOT NULL",
               {{"ID0", fb::Value(static_cast<long long>(id * 100 + 1))}});
    db.execute("UPDATE CTKT_D SET NHOM_DV = '02' WHERE STT_REC0 = :ID0 AND MA_DV IS NOT NULL",
               {{"ID0", fb::Value(static_cast<long long>(id * 100 + 1))}});
}

// Writes a January opening split by source and item. The groups 22 and 11 are constants here,
// whereas addLine reads them from the chart, so both must agree for openings and movements to fall
// under the same group.
inline void addOpeningBy(fb::Connection& db, qint64 id, const QString& tk, qint64 duNo, qint64 duCo,
                         const QString& nguon, const QString& muc)
{
    db.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO2, MA_SO2, NHOM_SO3, MA_SO3, DU_NO1, DU_CO1) "
        "VALUES (:ID, :NAM, 1, :TK, '22', :NV, '11', :MUC, :NO, :CO)",
        {{"ID", fb::Value(static_cast<long long>(id))},
         {"NAM", kBookYear},
         {"TK", tk},
         {"NV", nguon},
         {"MUC", muc},
         {"NO", fb::Value(static_cast<long long>(duNo))},
         {"CO", fb::Value(static_cast<long long>(duCo))}});
}

inline void createStatementFixture(fb::Connection& db)
{
    createBookYear(db);
    db.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:NAM, '01', '422490492', "
        "'Giáo dục tiểu học', 'C')",
        {{"NAM", kBookYear}});
    db.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, TEN_DV, MSNS) VALUES (:NAM, '02', 'DV1', "
        "'Trường Tiểu học Hòa Bình', 'C', 'Trường Tiểu học Hòa Bình', '1012345')",
        {{"NAM", kBookYear}});
    addOpening(db, 1, "1111", 10'000'000, 0);
    addOpening(db, 2, "1121", 50'000'000, 0);
    // Written directly because this row also needs the currency columns: USD 1.000 at 23.000 gives
    // 23.000.000, the same rate BC01 uses.
    db.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, MA_TTE, DU_NO1, DU_CO1, DU_NO1_NT, DU_CO1_NT) "
        "VALUES (3, :NAM, 1, '1122', 'USD', 23000000, 0, 1000, 0)",
        {{"NAM", kBookYear}});
    addOpening(db, 4, "152", 4'000'000, 0);
    // The two suppliers sit on opposite sides of 3311, so a figure per supplier shows 500.000
    // credit and 200.000 debit where a net one shows 300.000 credit. PC02 later brings NCC_A to
    // zero.
    addOpening(db, 5, "3311", 0, 500'000, "NCC_A");
    addOpening(db, 6, "3311", 200'000, 0, "NCC_B");
    addOpening(db, 7, "5111", 0, 1'000'000);
    addOpeningBy(db, 8, "461211", 0, 8'000'000, "12", "6001");
    addOpeningBy(db, 9, "461211", 0, 4'000'000, "13", "6051");
    addOpeningBy(db, 10, "661211", 300'000, 0, "12", "6001");
    // This opening has no counterpart and stays outside the 87.500.000 that the others balance to.
    addOpening(db, 11, "N00812", 20'000'000, 0);
    // What balances the openings: 87.500.000 on each side.
    addOpening(db, 12, "466", 0, 74'000'000);

    const int y = kBookYear;
    using V = fb::Value;
    auto money = [](qint64 v) { return V(static_cast<long long>(v)); };
    const V clk(QStringLiteral("422490492")), dv(QStringLiteral("DV1"));
    addLine(db, 20, {y, 1, 15}, "PT01",
            {{"TK_NO", V("1111")},
             {"TK_CO", V("461211")},
             {"MA_CO2", V("12")},
             {"MA_CO3", V("6001")},
             {"TIEN", money(5'000'000)}});
    addLine(db, 21, {y, 2, 10}, "PC01",
            {{"TK_NO", V("661211")},
             {"MA_NO2", V("12")},
             {"MA_NO3", V("6001")},
             {"TK_CO", V("1111")},
             {"TIEN", money(1'500'000)}});
    addLine(db, 22, {y, 4, 5}, "PC02",
            {{"TK_NO", V("3311")}, {"MA_NO1", V("NCC_A")}, {"TK_CO", V("1111")}, {"TIEN", money(500'000)}});
    // Only this voucher and NT01 carry MA_CLK and MA_DV, so a filter on either code finds
    // 2.000.000 + 700.000 = 2.700.000 of debits to 461211.
    addLine(db, 23, {y, 5, 10}, "KC01",
            {{"TK_NO", V("461211")},
             {"MA_NO2", V("12")},
             {"MA_NO3", V("6001")},
             {"TK_CO", V("661211")},
             {"MA_CO2", V("12")},
             {"MA_CO3", V("6001")},
             {"MA_CLK", clk},
             {"MA_DV", dv},
             {"TIEN", money(2'000'000)}});
    addLine(db, 24, {y, 5, 15}, "KC02",
            {{"TK_NO", V("461281")},
             {"MA_NO2", V("12")},
             {"MA_NO3", V("6001")},
             {"TK_CO", V("1111")},
             {"TIEN", money(300'000)}});
    addLine(db, 25, {y, 5, 25}, "PN01",
            {{"TK_NO", V("152")}, {"TK_CO", V("1121")}, {"TIEN", money(1'200'000)}});
    addLine(db, 26, {y, 6, 10}, "BC01",
            {{"TK_NO", V("1122")},
             {"TK_CO", V("1121")},
             {"MA_TTE", V("USD")},
             {"TIEN_NT", money(100)},
             {"TY_GIA", money(23'000)},
             {"TIEN", money(2'300'000)}});
    addLine(db, 27, {y, 6, 12}, "NT01",
            {{"TK_NO", V("461211")},
             {"MA_NO2", V("13")},
             {"MA_NO3", V("6051")},
             {"TK_CO", V("1121")},
             {"MA_CLK", clk},
             {"MA_DV", dv},
             {"TIEN", money(700'000)}});
    // With no TK_CO the credit account stays unset, which makes this a single entry.
    addLine(db, 28, {y, 6, 20}, "D08", {{"TK_NO", V("N00812")}, {"TIEN", money(5'000'000)}});
    // The one voucher after 30 June: receipts of source 12 on 461211 are 5.000.000 for the first
    // half and 8.000.000 for the year.
    addLine(db, 29, {y, 7, 1}, "PT02",
            {{"TK_NO", V("1111")},
             {"TK_CO", V("461211")},
             {"MA_CO2", V("12")},
             {"MA_CO3", V("6001")},
             {"TIEN", money(3'000'000)}});
}

}  // namespace vuk::test
