// The voucher search: the criteria against a small journal, and the dialog's defaults.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "VoucherFixture.h"
#include "reports/framework/FTG.h"
#include "vouchers/TimCtForm.h"
#include "vouchers/VoucherSearch.h"

using namespace vuk::test;
using vuk::vouchers::VoucherSearch;

namespace {

// Fixture for the search tests. SetUp writes a small journal in which the vouchers differ in type,
// date, accounts, amount or lock, so that a wrong criterion changes the list of numbers found. The
// cases name vouchers by SO_CT alone, so the numbers must stay distinct.
class VoucherSearchTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // The doubled quote is SQL's way to write one apostrophe, so the stored code is G'S, the
        // text the search case types.
        sql("INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) VALUES (:Y, 'G''S', 'Có nháy', "
            ":D, "
            "'C', '1111')",
            {{"Y", year}, {"D", fb::Value(QDate(year, 1, 31))}});
        // Parts of a line are debit account, credit account and amount, then the debit side's
        // detail and the credit side's. Voucher 10 below has an empty fourth part because its NCC1
        // belongs to the credited 3311.
        addVoucher("PC", "9", QDate(year, 3, 10), {"3311;1111;100;NCC1"});
        addVoucher("PC", "10", QDate(year, 3, 12), {"1111;3311;250;;NCC1"});
        addVoucher("PT", "PT001", QDate(year, 5, 2), {"1111;5111;700"});
        const qint64 adj = addVoucher("PT", "2", QDate(year, 12, 31), {"1111;5111;50"});
        // Entered on 31 December and then moved to 15 February of the next year, this voucher
        // still belongs to the year's journal but lies outside the default dates. It is what tells
        // the adjustment period from the year proper.
        sql("UPDATE CTKT_H SET NGAY_CT = :D WHERE STT_REC = :K",
            {{"D", fb::Value(QDate(year + 1, 2, 15))}, {"K", adj}});
        const qint64 q = addVoucher("PC", "11", QDate(year, 6, 1), {"6612;1111;300"});
        // Voucher 11 carries both the posting voucher and the advance mark. The advance cases need
        // TAM_UNG on the header and TC_TU on the line, hence the two updates.
        sql("UPDATE CTKT_H SET SO_CTGS = 'G''S', TAM_UNG = 1 WHERE STT_REC = :K", {{"K", q}});
        sql("UPDATE CTKT_D SET TC_TU = '1' WHERE STT_REC = :K", {{"K", q}});
        const qint64 locked = addVoucher("PC", "12", QDate(year, 3, 1), {"3311;1111;100;NCC1"});
        // Same accounts, amount and supplier as voucher 9, but locked. If the lock were ignored,
        // 12 would turn up beside 9 in the 3311 cases.
        sql("UPDATE CTKT_H SET KHOACT = 1 WHERE STT_REC = :K", {{"K", locked}});
        // Its 700 on 31 March would satisfy the default dates and the "at least 250" case, so its
        // absence there shows that the type is left out.
        addVoucher("KCP", "1", QDate(year, 3, 31), {"5111;4212;700"});
        sql("INSERT INTO USERS (USERNAME) VALUES ('KT1')");
        // One type enabled and one present with ENABLED 0: a check for the mere existence of a row
        // would let the PC vouchers through.
        sql("INSERT INTO UDMCT (USERNAME, MA_CT, ENABLED) VALUES ('KT1', 'PT', 1)");
        sql("INSERT INTO UDMCT (USERNAME, MA_CT, ENABLED) VALUES ('KT1', 'PC', 0)");
    }
    VoucherSearch defaults() const
    {
        VoucherSearch s;
        s.tuNgay = QDate(year, 1, 1);
        s.denNgay = QDate(year, 12, 31);
        return s;
    }
    // The numbers found, in the form's order (date, then number).
    QString found(const VoucherSearch& s, bool admin = true, const QString& user = "ADMIN")
    {
        fb::Params p;
        // The condition and p belong together: p receives the values the condition refers to, so
        // both go on to LoadVouchers. Typed text therefore stays a value, which the apostrophe
        // cases depend on.
        const QString cond = vuk::vouchers::searchCondition(s, year, admin, user, p);
        TCtktForm2 f;
        f.LoadVouchers(cond, p);
        QStringList out;
        for (f.qCtkt_h.first(); !f.qCtkt_h.eof(); f.qCtkt_h.next())
            out << f.qCtkt_h.field("SO_CT").asString();
        return out.join(',');
    }
};

TEST_F(VoucherSearchTest, CriteriaFindTheVouchersOfTheirLines)
{
    // admin and user come last with defaults, so just the two cases about user rights have to give
    // them.
    struct Case {
        const char* name;
        std::function<void(VoucherSearch&)> set;
        const char* expected;
        bool admin = true;
        const char* user = "ADMIN";
    };
    // By default voucher 2 drops out by its date, 12 by its lock and KCP 1 by its type, which
    // leaves 9, 10, PT001 and 11. The order is by date, from 10 March to 1 June.
    const Case cases[] = {
        {"defaults: unlocked, no run types, in date order", [](VoucherSearch&) {}, "9,10,PT001,11"},
        {"debit 3311",
         [](VoucherSearch& s) {
             // dangPs 0 means the debit side and 1 the credit side. Left at its default, it takes
             // either side, as the third 3311 case shows.
             s.tk = "3311";
             s.dangPs = 0;
         },
         "9"},
        {"credit 3311",
         [](VoucherSearch& s) {
             s.tk = "3311";
             s.dangPs = 1;
         },
         "10"},
        {"either side of 3311", [](VoucherSearch& s) { s.tk = "3311"; }, "9,10"},
        {"debit 3311 against 1111",
         [](VoucherSearch& s) {
             // tkDu is the account on the opposite side of the same line. Voucher 9 debits 3311
             // and credits 1111, so the next case finds it again from its credit side.
             s.tk = "3311";
             s.tkDu = "1111";
             s.dangPs = 0;
         },
         "9"},
        {"credit 1111 against 3311",
         [](VoucherSearch& s) {
             s.tk = "1111";
             s.tkDu = "3311";
             s.dangPs = 1;
         },
         "9"},
        {"either side of 1111 against 3311",
         [](VoucherSearch& s) {
             s.tk = "1111";
             s.tkDu = "3311";
         },
         "9,10"},
        {"3311 with its supplier",
         [](VoucherSearch& s) {
             // The detail is matched on the side where the account stands: as debit detail in
             // voucher 9, as credit detail in voucher 10.
             s.tk = "3311";
             s.maSo[0] = "NCC1";
         },
         "9,10"},
        {"numbers 9 to 10 compare as numbers",
         [](VoucherSearch& s) {
             // Compared as text, "10" sorts before "9" and the range would be empty. The next case
             // gives just an upper bound of 1, and PT001 meets it because its digits read as 1.
             s.so1 = "9";
             s.so2 = "10";
         },
         "9,10"},
        {"PT001 reads as 1", [](VoucherSearch& s) { s.so2 = "1"; }, "PT001"},
        {"a posting voucher with an apostrophe", [](VoucherSearch& s) { s.soCtgs = "G'S"; }, "11"},
        {"an apostrophe cannot widen the search", [](VoucherSearch& s) { s.soCtgs = "' OR ''='"; }, ""},
        {"amount at least 250",
         [](VoucherSearch& s) {
             // locTien 1 is a lower bound that includes the amount itself: voucher 10 is exactly
             // 250 and is found, 9 with 100 is not.
             s.locTien = 1;
             s.tien1 = fb::Decimal::fromInt64(250);
         },
         "10,PT001,11"},
        {"amount between",
         [](VoucherSearch& s) {
             // Both ends of the range count, since 9 is exactly 100 and 10 exactly 250.
             s.locTien = 3;
             s.tien1 = fb::Decimal::fromInt64(100);
             s.tien2 = fb::Decimal::fromInt64(250);
         },
         "9,10"},
        {"an advance already funded",
         [](VoucherSearch& s) {
             s.tk = "6612";
             // These are positions of the choices and not the stored values: tamUng 0 finds the
             // voucher whose TAM_UNG is 1, and tcTu 0 the line whose TC_TU is '1'.
             s.tamUngShown = true;
             s.tamUng = 0;
             s.tcTu = 0;
         },
         "11"},
        {"an advance not yet funded",
         [](VoucherSearch& s) {
             s.tk = "6612";
             s.tamUngShown = true;
             s.tamUng = 0;
             s.tcTu = 1;
         },
         ""},
        {"actual spending",
         [](VoucherSearch& s) {
             s.tk = "6612";
             s.tamUngShown = true;
             s.tamUng = 1;
         },
         ""},
        {"in the year only",
         [](VoucherSearch& s) {
             s.chinhLy = 1;
             // The end moves to 31 March of the next year, so the date range alone would let
             // voucher 2 in; chinhLy 1 has to keep it out.
             s.denNgay = s.denNgay.addMonths(3);
         },
         "9,10,PT001,11"},
        {"adjustment period",
         [](VoucherSearch& s) {
             s.chinhLy = 0;
             s.denNgay = s.denNgay.addMonths(3);
         },
         "2"},
        {"a user sees the types enabled for him", [](VoucherSearch&) {}, "PT001", false, "KT1"},
        {"an empty user name sees nothing", [](VoucherSearch&) {}, "", false, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh defaults, so no criterion carries over from the one before.
        VoucherSearch s = defaults();
        c.set(s);
        EXPECT_EQ(found(s, c.admin, c.user), QString(c.expected)) << c.name;
    }
}

TEST_F(VoucherSearchTest, TheDialogStartsOnTheWholeYearAndMovesToTheAdjustmentPeriod)
{
    TTimCtForm f;
    const VoucherSearch s = f.criteria();
    EXPECT_EQ(s.tuNgay, QDate(year, 1, 1));
    EXPECT_EQ(s.denNgay, QDate(year, 12, 31));
    EXPECT_EQ(s.chinhLy, 2);
    EXPECT_EQ(s.locTien, 4);
    // The form is never shown here, so isVisible() would be false for every control. isHidden()
    // tells whether the form itself has hidden one.
    EXPECT_TRUE(f.opgDang_Ps->isHidden());
    EXPECT_TRUE(f.opgTam_ung->isHidden());
    EXPECT_TRUE(f.txtMa_So1->isHidden());
    f.opgChinhLy->item(0)->click();
    EXPECT_EQ(f.criteria().denNgay, QDate(year + 1, 3, 31));
    // an account with a detail shows its box under the group's short name
    f.txtTk->setText("3311");
    f.refreshObject();
    EXPECT_FALSE(f.txtMa_So1->isHidden());
    EXPECT_FALSE(f.opgDang_Ps->isHidden());
    EXPECT_TRUE(f.txtMa_So2->isHidden());
}

TEST_F(VoucherSearchTest, TheAmountSoughtIsReadAsEveryAmountBoxReadsIt)
{
    TTimCtForm f;
    f.show();
    f.cboLocTien->setCurrentIndex(3);
    for (QLineEdit* box : {f.txtTien1, f.txtTien2}) box->setEnabled(true);  // as "Trong khoảng" leaves them
    f.txtTien2->setText("2.000.000");
    struct Case {
        const char* typed;
        const char* message;  // nullptr: taken
    } cases[] = {
        {"1,500,000", "'1,500,000' không phải là giá trị hợp lệ của Tìm số tiền"},
        {"1.500.000,5", "Số tiền chỉ nhận số nguyên"},
        {"1.500.000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f.txtTien1->setText(c.typed);
        // click() does not move the focus out of the box, so the amount must be checked even
        // though the user has not left the box.
        f.txtTien1->setFocus();
        QzMessageLog::instance().clear();
        f.btChapNhan->click();
        if (c.message) {
            EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{QString::fromUtf8(c.message)});
            // Rejected is also a dialog's initial result, so this shows that the button did not
            // accept it. The valid amount comes last for that reason: once accepted, the result
            // would no longer tell.
            EXPECT_EQ(f.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty());
            EXPECT_EQ(f.criteria().tien1, fb::Decimal::fromInt64(1500000));
            EXPECT_EQ(f.criteria().tien2, fb::Decimal::fromInt64(2000000));
        }
    }
}

TEST_F(VoucherSearchTest, BothAccountBoxesHoldOneAccountAndLowerDetailsListTheCodesUnderTheHigherOnes)
{
    addDistricts();
    auto& lookups = QzLookupLog::instance();
    TTimCtForm f;
    show(&f);
    f.txtTk2->setFocus();
    // Typed key by key, so the other box has to follow the edits themselves, before the focus
    // leaves.
    QTest::keyClicks(f.txtTk2, "43143");
    EXPECT_EQ(f.txtTk->text(), "43143");
    QTest::keyClick(f.txtTk2, Qt::Key_Tab);
    settle();
    // A complete, known account opens no picker on leaving the box. A call logged here would also
    // upset the count of three at the end.
    EXPECT_TRUE(lookups.calls.empty());
    EXPECT_FALSE(f.txtMa_So3->isHidden());
    EXPECT_EQ(f.lbMa_So2->text(), QString::fromUtf8("Huyện"));
    f.txtMa_So1->setText("HN");
    // F5 in a lower detail opens its picker on the codes under the code of the detail above
    auto offered = [&](QLineEdit* box) {
        QStringList codes;
        // The answer is queued before F5 is pressed because the picker opens inside that key
        // press. The script reads the offered codes while the picker is open and then cancels, so
        // the box keeps its text.
        lookups.answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
            for (dm->qDm.first(); !dm->qDm.eof(); dm->qDm.next())
                codes << dm->qDm.field("MA_HIEU").asString();
            return QzLookupAnswer::cancel()(d);
        }));
        box->setFocus();
        settle();
        QTest::keyClick(box, Qt::Key_F5);
        settle();
        return codes;
    };
    EXPECT_EQ(offered(f.txtMa_So2), (QStringList{"HN01", "HN02"}));
    f.txtMa_So2->setText("HN02");
    EXPECT_EQ(offered(f.txtMa_So3), QStringList{"HN0201"});
    f.txtMa_So2->clear();
    EXPECT_EQ(offered(f.txtMa_So3), (QStringList{"HN0101", "HN0201"}));  // no district: every commune
    EXPECT_EQ(lookups.calls.size(), 3u);
    EXPECT_EQ(lookups.calls[0].caption, QString::fromUtf8("Chọn Huyện cần nhập"));
    // the shared code list is whole again afterwards
    EXPECT_TRUE(dm->qDm.params().value("MA_HIEU1").isNull());
}

}  // namespace
