// The treasury advance book, run as a user runs it over the year of BookFixture.h with advances on
// 461211 in two khoản; every figure worked out by hand for the second quarter.
//
//   01/01 DUTU   072 NV1 6001 1.000.000     073 NV1 6501 200.000
//   10/02 A1 adv 072 NV1 6001 3.000.000 settled 20/03     25/03 R1 actual 072 NV1 6101 600.000
//   15/03 A2 adv 072 NV2 6003   800.000 settled 10/04     05/04 A3 adv    072 NV1 6001 1.500.000
//   12/05 A4 adv 073 NV1 6501   400.000 settled 30/06     20/05 T1 return 072 NV1 6001   300.000
//   02/06 R2 actual 073 NV2 6501 250.000                  30/06 K1 year transfer (KCQ) 999.000
//   05/05 A6 adv on 462121 072 NV1 6001 100.000 (another family)
//   10/07 A5 adv 072 NV1 6001 700.000 (after the quarter)
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QSpinBox>

#include "reports/books/BookForms.h"
#include "reports/books/S72FORM.h"
#include "reports/framework/BookRun.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// The column order here is the order of the figures in the expected khoản rows. DU_TU1 is DU_TU0
// plus advances drawn less those settled or returned before the period, and DU_TU2 carries it on
// by the three PS_ columns. The LK_ columns run from the start of the year to the end of the
// period.
const QStringList kNine{"DU_TU0",  "DU_TU1",  "PS_RUTTU", "LK_RUTTU", "PS_TTTU",
                        "LK_TTTU", "PS_TUNT", "LK_TUNT",  "DU_TU2"};

// Adds the advances to the year that Books sets up and commits them before a test body starts, so
// a form's run finds them stored. opening and advance write through dm->Cnn inside the transaction
// SetUp holds open.
class TreasuryBook : public Books {
protected:
    void SetUp() override
    {
        // Must come first: the lines below use dm and its connection.
        Books::SetUp();
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        db.startTransaction();
        // The two codes that opening and advance store in MA_CLK. The book splits them: 422070072
        // comes back as CHUONG 422, LOAI 070, KHOAN 072.
        for (const char* clk : {"422070072", "422070073"})
            db.execute(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:NAM, '01', :MA, 'CLK', "
                "'C')",
                {{"NAM", kBookYear}, {"MA", clk}});
        opening(1, "422070072", "1", "6001", 1'000'000);
        opening(2, "422070073", "1", "6501", 200'000);
        // Drawn and settled before April, so in the second quarter it shows only in the cumulative
        // columns: 3.000.000 in both LK_RUTTU and LK_TTTU of 6001.
        advance(60, QDate(y, 2, 10), "A1", true, "461211", "072", "1", "6001", 3'000'000, QDate(y, 3, 20));
        // Crosses the quarter's start: its 800.000 is in the opening DU_TU1 of 6003 and is cleared
        // by PS_TTTU on 10/04, which leaves DU_TU2 at 0.
        advance(61, QDate(y, 3, 15), "A2", true, "461211", "072", "2", "6003", 800'000, QDate(y, 4, 10));
        advance(62, QDate(y, 3, 25), "R1", false, "461211", "072", "1", "6101", 600'000);
        advance(63, QDate(y, 4, 5), "A3", true, "461211", "072", "1", "6001", 1'500'000);
        // Drawn and settled inside the quarter, so one voucher gives two lines in qKetQua, dated
        // 12/05 and 30/06.
        advance(64, QDate(y, 5, 12), "A4", true, "461211", "073", "1", "6501", 400'000, QDate(y, 6, 30));
        // The blank account makes this a return: its 300.000 goes to PS_TUNT and lowers the
        // closing balance without counting as a settlement.
        advance(65, QDate(y, 5, 20), "T1", true, "", "072", "1", "6001", 300'000);
        advance(66, QDate(y, 6, 2), "R2", false, "461211", "073", "2", "6501", 250'000);
        advance(67, QDate(y, 6, 30), "K1", false, "461211", "072", "1", "6001", 999'000);
        // Until this update K1 has the shape of R2, an actual drawing on 461211. The expected
        // PS_RUTTC of 6001 stays 0.0000, so the 999.000 must be left out because of its voucher
        // type.
        db.execute("UPDATE CTKT_H SET MA_CT = 'KCQ' WHERE STT_REC = 67");
        // Outside the prefix 4612 that book asks for by default. It counts once the account is
        // blank, when PS_RUTTU of 6001 goes from 1.500.000 to 1.600.000.
        advance(68, QDate(y, 5, 5), "A6", true, "462121", "072", "1", "6001", 100'000);
        advance(69, QDate(y, 7, 10), "A5", true, "461211", "072", "1", "6001", 700'000);
        // An advance voucher's line on another account counts nowhere.
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN) "
            "VALUES (:NAM, 63, 6399, '1111', '3311', 50000)",
            {{"NAM", kBookYear}});
        // The tests check that no transaction is open after a run, and one of them starts its own,
        // so this one has to end here.
        db.commit();
    }

    void opening(qint64 id, const char* clk, const char* nv, const char* tm, qint64 du)
    {
        // An opening advance is a DUTU row, not a voucher. The book gives its amount back as
        // DU_TU0, and TM, stored as the third detail, comes back as TIEU_MUC.
        dm->Cnn.execute(
            "INSERT INTO DUTU (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, NHOM_SO3, MA_SO3, "
            "DU_TU) "
            "VALUES (:ID, :NAM, 1, '461211', '01', :CLK, '03', :NV, '11', :TM, :DU)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"NAM", kBookYear},
             {"CLK", clk},
             {"NV", nv},
             {"TM", tm},
             {"DU", fb::Value(static_cast<long long>(du))}});
    }
    // One voucher of one line: a credit of the funding account tk (a blank tk: a return, debit 461211).
    void advance(qint64 id, const QDate& d, const char* so, bool adv, const char* tk, const char* khoan,
                 const char* nv, const char* tm, qint64 tien, const QDate& settled = {})
    {
        fb::Connection& db = dm->Cnn;
        // Writes the header without lines. The line is inserted below because it needs the funding
        // source, the item codes and the settlement fields.
        addVoucher(db, id, d, so, QStringLiteral("Rút kinh phí ") + so, {});
        db.execute("UPDATE CTKT_H SET TAM_UNG = :TU WHERE STT_REC = :ID",
                   {{"TU", adv ? 1 : 0}, {"ID", fb::Value(static_cast<long long>(id))}});
        // The detail codes belong on the funding account's side of the line. A drawing is debit
        // 1111, credit tk, so side CO gives NHOM_CO3 and MA_CO3; a return is debit 461211, credit
        // 1111, so side NO gives NHOM_NO3 and MA_NO3.
        const bool ret = QLatin1String(tk).isEmpty();
        const QString side = ret ? "NO" : "CO";
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, "
            "NHOM_" +
                side + "2, MA_" + side + "2, NHOM_" + side + "3, MA_" + side +
                "3, TIEN, TT_TU, NGAY_TT) VALUES (:NAM, :ID, :ID0, :TKN, :TKC, '01', :CLK, '03', :NV, '22', "
                "'12', "
                "'11', :TM, :TIEN, :TT, :NTT)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(id * 100 + 1))},
             {"TKN", ret ? QStringLiteral("461211") : QStringLiteral("1111")},
             {"TKC", ret ? QStringLiteral("1111") : QString::fromLatin1(tk)},
             {"CLK", QStringLiteral("422070") + khoan},
             {"NV", nv},
             {"TM", tm},
             {"TIEN", fb::Value(static_cast<long long>(tien))},
             {"TT", settled.isValid() ? fb::Value(QStringLiteral("C")) : fb::Value()},
             {"NTT", settled.isValid() ? fb::Value(settled) : fb::Value()}});
    }

    // Returns the form filled in but not run; the test calls cmdChap_NhanClick itself and then
    // reads the form's queries. The default 4612 is a prefix that takes 461211 and leaves out
    // 462121.
    std::unique_ptr<TS72FORM> book(int quarter, const QString& tk = QStringLiteral("4612"))
    {
        auto f = std::make_unique<TS72FORM>();
        f->rId = 10360;
        f->ReportTmp = "S72.FR3";
        f->txtTitle1->setText(QStringLiteral("Sổ theo dõi tạm ứng kinh phí của kho bạc"));
        f->TFMS21->txtTk->setText(tk);
        f->TFMS21->refreshObject();
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }
};

TEST_F(TreasuryBook, SecondQuarterByKhoanMucAndTieuMuc)
{
    auto f = book(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    // The queries are read below with no transaction open, so they must keep their rows after the
    // run has ended its own.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // For 072 the opening is 1.000.000 + 3.800.000 drawn - 3.000.000 settled = 1.800.000. The
    // closing is 1.800.000 + 1.500.000 - 800.000 - 300.000 = 2.200.000.
    EXPECT_EQ(
        rowsOf(f->qTongLK, QStringList{"KHOAN"} + kNine),
        lines({"072|1000000.0000|1800000.0000|1500000.0000|5300000.0000|800000.0000|3800000.0000|300000.0000|"
               "300000.0000|2200000.0000",
               "073|200000.0000|200000.0000|400000.0000|400000.0000|400000.0000|400000.0000|0.0000|0.0000|"
               "200000.0000"}));
    // 6100 holds only an actual drawing: its nine sums are 0, so it is left out.
    EXPECT_EQ(rowsOf(f->qTongMuc, {"KHOAN", "MUC", "PS_RUTTU", "PS_TTTU", "PS_TUNT", "DU_TU2"}),
              lines({"072|6000|1500000.0000|800000.0000|300000.0000|2200000.0000",
                     "073|6500|400000.0000|400000.0000|0.0000|200000.0000"}));
    // The tiểu mục over both funding sources of 6501.
    EXPECT_EQ(
        rowsOf(f->qSoDu, {"KHOAN", "MUC", "TIEU_MUC", "DU_TU0", "DU_TU1", "PS_RUTTU", "LK_RUTTU", "PS_RUTTC",
                          "LK_RUTTC", "PS_TTTU", "LK_TTTU", "PS_TUNT", "DU_TU2", "TONG_PSTC"}),
        lines({"072|6000|6001|1000000.0000|1000000.0000|1500000.0000|4500000.0000|0.0000|0.0000|0.0000|"
               "3000000.0000|300000.0000|2200000.0000|0.0000",
               "072|6000|6003|0.0000|800000.0000|0.0000|800000.0000|0.0000|0.0000|800000.0000|800000.0000|"
               "0.0000|0.0000|800000.0000",
               "072|6100|6101|0.0000|0.0000|0.0000|0.0000|0.0000|600000.0000|0.0000|0.0000|0.0000|0.0000|"
               "0.0000",
               "073|6500|6501|200000.0000|200000.0000|400000.0000|400000.0000|250000.0000|250000.0000|"
               "400000.0000|400000.0000|0.0000|200000.0000|650000.0000"}));
    // The lines: a settlement is dated by its settlement.
    EXPECT_EQ(rowsOf(f->qKetQua, {"SO_CT", "NGAY_THANG", "LOAI_SL", "CHUONG", "LOAI", "KHOAN", "MUC",
                                  "TIEU_MUC", "PS_RUTTU", "PS_TTTU", "PS_TUNT"}),
              lines({"A3|05/04|1|422|070|072|6000|6001|1500000.0000|0.0000|0.0000",
                     "T1|20/05|3|422|070|072|6000|6001|0.0000|0.0000|300000.0000",
                     "A2|10/04|2|422|070|072|6000|6003|0.0000|800000.0000|0.0000",
                     "A4|12/05|1|422|070|073|6500|6501|400000.0000|0.0000|0.0000",
                     "A4|30/06|2|422|070|073|6500|6501|0.0000|400000.0000|0.0000"}));
    // contains on a list matches a whole text, not a part of one. The 650.000 is TONG_PSTC of
    // 6501: 250.000 drawn as actual plus 400.000 settled.
    const QStringList texts = allTexts(shown[0]);
    for (const char* t : {"Khoản: 072", "Mục: 6000", "Cộng tiểu mục", "2.200.000", "1.500.000", "650.000"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The title was typed in small letters; the page prints it in capitals.
    EXPECT_EQ(shown[0].textsOf("txtTITLE"), QStringList{"SỔ THEO DÕI TẠM ỨNG KINH PHÍ CỦA KHO BẠC"});
    // The two khoản together: 2.200.000 + 200.000.
    EXPECT_EQ(shown[0].textsOf("txtTONG_DU2"), QStringList{"2.400.000"});
    // The label is 11 characters long with its last blank. value(0) gives an empty string if the
    // text is not on the page, so the check fails without reading past the list.
    EXPECT_EQ(shown[0].textsOf("txtTlChuong").value(0).left(11), "Mã chương: ");
}

TEST_F(TreasuryBook, QuartersFollowOnAndLinesAddUpToTheirMuc)
{
    auto f1 = book(1);
    ASSERT_TRUE(f1->cmdChap_NhanClick());
    auto f2 = book(2);
    ASSERT_TRUE(f2->cmdChap_NhanClick());
    // Each tiểu mục opens the second quarter with what the first closed with.
    auto closing = [](const ds::Query& q, const char* col) {
        // Keyed by khoản and tiểu mục, such as 072/6001. A second row with the same key would
        // replace the first, so this relies on qSoDu having one row for each pair.
        QMap<QString, QString> m;
        for (int r = 0; r < q.recordCount(); ++r)
            m[q.valueAt(r, q.field("KHOAN").index()).toString() + "/" +
              q.valueAt(r, q.field("TIEU_MUC").index()).toString()] =
                q.valueAt(r, q.field(col).index()).toString();
        return m;
    };
    // Maps are equal only with the same keys, so a tiểu mục present in one quarter and absent from
    // the other fails too.
    EXPECT_EQ(closing(f1->qSoDu, "DU_TU2"), closing(f2->qSoDu, "DU_TU1"));
    // Two empty maps would also be equal, so one figure is pinned: 1.000.000 + 3.000.000 drawn -
    // 3.000.000 settled.
    EXPECT_EQ(closing(f1->qSoDu, "DU_TU2").value("072/6001"), "1000000.0000");
    // The period's lines of each mục add up to its period figures.
    for (const auto* f : {f1.get(), f2.get()}) {
        // The key is mục plus column, without the khoản. That holds here because 6000 and 6100
        // occur only under 072 and 6500 only under 073; a mục shared by two khoản would need the
        // khoản in the key.
        QMap<QString, fb::Decimal> sums;
        for (int r = 0; r < f->qKetQua.recordCount(); ++r)
            for (const char* c : {"PS_RUTTU", "PS_TTTU", "PS_TUNT"}) {
                const QString key = f->qKetQua.valueAt(r, f->qKetQua.field("MUC").index()).toString() + c;
                sums[key] = sums[key] + f->qKetQua.valueAt(r, f->qKetQua.field(c).index()).toDecimal();
            }
        for (int r = 0; r < f->qTongMuc.recordCount(); ++r)
            for (const char* c : {"PS_RUTTU", "PS_TTTU", "PS_TUNT"}) {
                const QString muc = f->qTongMuc.valueAt(r, f->qTongMuc.field("MUC").index()).toString();
                const fb::Decimal total = f->qTongMuc.valueAt(r, f->qTongMuc.field(c).index()).toDecimal();
                // A mục without lines in the period has no entry in sums, and value then gives a
                // zero Decimal to compare with its total.
                EXPECT_TRUE(sums.value(muc + c) == total) << muc.toStdString() << c;
            }
    }
    // A blank account takes the five families: the advance on 462121 joins 6001.
    auto all = book(2, QString());
    ASSERT_TRUE(all->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The first 17 characters are exactly the first row, 6001 with 1.500.000 of A3 and 100.000 of
    // A6.
    EXPECT_EQ(rowsOf(all->qSoDu, {"TIEU_MUC", "PS_RUTTU"}).substr(0, 17), "6001|1600000.0000");
}

// PTONGTUKB leaves the period's lines for PTUKB; PTUKB run after totals of other settings in the same
// transaction reads its own lines.
TEST_F(TreasuryBook, LinesFollowTheirOwnSettingsAfterTheTotalsOfOthers)
{
    fb::Connection& db = dm->Cnn;
    auto run = [&](const char* proc, int quarter, const QString& tk) {
        // PTUKB returns dated lines and PTONGTUKB totals, so the sort columns differ. The totals
        // are run for what they leave behind, and their rows are not compared.
        const bool detail = QLatin1String(proc) == QLatin1String("PTUKB");
        ds::Query q(db);
        q.setSql(
            QStringLiteral("SELECT * FROM ") + proc +
            "(2, :NAM, :D1, :D2, 3, 3, NULL, NULL, NULL, NULL, :TK, NULL, NULL, NULL, NULL, NULL) ORDER BY " +
            (detail ? "KHOAN, MUC, TIEU_MUC, NGAY_CT, SO_CT" : "KHOAN, MUC, TIEU_MUC, MA_NV"));
        q.setParam("NAM", fb::Value(kBookYear));
        // Quarter 2 gives month 2 * 3 - 2 = 4, so D1 is 01/04; three months on, less a day, makes
        // D2 30/06.
        q.setParam("D1", fb::Value(QDate(kBookYear, quarter * 3 - 2, 1)));
        q.setParam("D2", fb::Value(QDate(kBookYear, quarter * 3 - 2, 1).addMonths(3).addDays(-1)));
        // A blank account goes in as NULL, which asks for no single account, and not as an empty
        // text.
        q.setParam("TK", tk.isEmpty() ? fb::Value() : fb::Value(tk));
        q.open();
        return detail ? rowsOf(q, {"SO_CT", "LOAI_SL", "PS_RUTTU", "PS_TTTU", "PS_TUNT"}) : std::string();
    };
    // Sorted by tiểu mục before date, so A2 of 10/04 on 6003 follows T1 of 20/05 on 6001. LOAI_SL
    // is 1 for a drawing, 2 for a settlement and 3 for a return.
    const std::string q2 = lines({"A3|1|1500000.0000|0.0000|0.0000", "T1|3|0.0000|0.0000|300000.0000",
                                  "A2|2|0.0000|800000.0000|0.0000", "A4|1|400000.0000|0.0000|0.0000",
                                  "A4|2|0.0000|400000.0000|0.0000"});
    const struct {
        int quarter;
        const char* tk;
    } totals[] = {{0, "4612"}, {2, "4612"}, {1, "4612"}, {2, ""}, {2, "46122"}};
    // Quarter 0 runs no totals first, as the plain case. The others leave lines of the same
    // settings, another quarter, a blank account, and an account that none of the vouchers above
    // use.
    for (const auto& t : totals) {
        db.startTransaction();
        if (t.quarter > 0) (void)run("PTONGTUKB", t.quarter, QString::fromLatin1(t.tk));
        EXPECT_EQ(run("PTUKB", 2, "4612"), q2) << t.quarter << t.tk;
        // The second reading shows that PTUKB neither uses up its lines nor adds them twice within
        // one transaction.
        EXPECT_EQ(run("PTUKB", 2, "4612"), q2) << "again " << t.quarter << t.tk;
        db.rollback();
    }
}

TEST_F(TreasuryBook, OffersTheFundingAccountsOnlyAndDescribesTheFilters)
{
    // The shortest accounts offered have four digits: 461 is refused although 4612 begins with it,
    // and so is its neighbour 4613.
    const std::pair<const char*, bool> cases[] = {
        {"4612", true},  {"46121", true}, {"461211", true}, {"4621", true},  {"462121", true},
        {"4411", true},  {"4642", true},  {"4652", true},   {"4613", false}, {"411", false},
        {"1111", false}, {"621", false},  {"461", false},   {"", false},
    };
    for (const auto& [tk, offered] : cases) EXPECT_EQ(TS72FORM::offers(tk), offered) << tk;
    auto f = book(2);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(f->TFMS21->qLuTk.recordCount(), 5);
    for (int r = 0; r < f->TFMS21->qLuTk.recordCount(); ++r) {
        const QString tk = f->TFMS21->qLuTk.valueAt(r, f->TFMS21->qLuTk.field("MA_HIEU").index()).toString();
        EXPECT_TRUE(TS72FORM::offers(tk)) << tk.toStdString();
    }
    // A typed account outside the list is not taken (the picker, cancelled here, keeps the focus).
    f->TFMS21->txtTk->setText("1111");
    EXPECT_FALSE(f->TFMS21->txtTkExit());
    // A blank box stops the exit silently.
    f->TFMS21->txtTk->clear();
    // The refused 1111 above has been through the picker, so both logs are emptied before checking
    // that the blank box adds nothing to either.
    QzLookupLog::instance().clear();
    QzMessageLog::instance().clear();
    // This is the form's own exit handler; the call above was the frame's.
    EXPECT_FALSE(f->TFMS21txtTkExit());
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
    EXPECT_TRUE(messages().isEmpty());

    // The chapter-type-item line starts with a CR even when it comes first; no third detail.
    f->TFMS21->txtTk->setText("461211");
    f->TFMS21->refreshObject();
    f->TFMS21->txtMa_Clk->setText("422070072");
    f->TFMS21->txtMa_Dv->setText("DV1");
    f->TFMS21->txtTen_Dv->setText(QStringLiteral("Đơn vị 1"));
    f->TFMS21->txtMa_So3->setText("6001");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->lDoiTuong, QStringLiteral("\rChương, loại, khoản: 422070072\rĐơn vị: DV1 - Đơn vị 1"));
    // Line breaks are stripped, so this compares the printed wording and leaves the CR positions
    // to the check of lDoiTuong above.
    EXPECT_EQ(shown.back().textsOf("txtDOITUONG").join("").remove('\r').remove('\n'),
              QStringLiteral("Chương, loại, khoản: 422070072Đơn vị: DV1 - Đơn vị 1"));
    f->TFMS21->txtMa_Clk->clear();
    f->TFMS21->txtMa_Dv->clear();
    f->TFMS21->txtMa_Nv->setText("1");
    ASSERT_TRUE(f->cmdChap_NhanClick());
    // The description is built afresh for each run and has no leading CR when the funding source
    // stands alone. txtMa_So3 still holds 6001 here and adds nothing to it.
    EXPECT_EQ(f->lDoiTuong, "Nguồn vốn: 1");
}

TEST_F(TreasuryBook, FailingRunRollsBackShowsOneErrorAndKeepsTheBoxes)
{
    // An item group too long for the procedure: PTONGTUKB stops on the database's error.
    dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'XYZ' WHERE NAM = :NAM AND NAME = 'NHOM_MUCC'",
                    {{"NAM", kBookYear}});
    auto f = book(2);
    // Two blanks typed as a filter, to see below that a failed run leaves the box as it was and
    // does not trim it.
    f->TFMS21->txtMa_Clk->setText("  ");
    // Emptied so that the count below is of this run's messages alone.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS21->txtTk->text(), "4612");
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), "  ");
    EXPECT_FALSE(f->qSoDu.isActive());

    // A failure that is not the database's: rolled back, shown once as well.
    ds::Query q(dm->Cnn);
    // The parameter X is never given a value, so opening the query fails. RDB$DATABASE is the
    // server's own one-row table, so the query needs none of the year's data.
    q.setSql("SELECT 1 FROM RDB$DATABASE WHERE 1 = :X");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(TBASERPForm::openReportData({&q}));
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    // openReportData is called here without a form's run around it, so it must itself leave no
    // transaction open on failure.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_FALSE(q.isActive());
}

}  // namespace
