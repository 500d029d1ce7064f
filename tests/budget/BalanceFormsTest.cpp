// The editors of balances brought into the year: which boxes an account shows, the save checks, the
// duplicate combination, what a save clears, the search and the delete of an account's balances.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "BudgetFixture.h"
#include "budget/TimDuForm.h"
#include "budget/VDUKPForm.h"
#include "budget/VDUTUForm.h"
#include "budget/VcdtkForm.h"
#include "controls/DBQZNavigator.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"

namespace {

class Balances : public BudgetYear {
protected:
    // A new row of the editor with the codes every balance needs.
    static void newRow(vuk::budget::TBalanceForm& f, const QString& tk, const QString& so2 = {})
    {
        f.DBQZNavigator1BtnInsert();
        ds::Query& q = f.qBal;
        q.field("TK").setString(tk);
        q.field("MA_CLK").setString("01-011-01");
        if (!so2.isEmpty()) q.field("MA_SO2").setString(so2);
        f.RefreshDetailFields(q);
    }
    static bool shown(QLineEdit* b) { return b && !b->isHidden(); }
};

TEST_F(Balances, TheAccountDecidesWhichBoxesShow)
{
    struct Case {
        const char* tk;
        const char* so2;
        bool debit, credit, quantity, currency, nature, flag, detail1, detail2;
    };
    // 152 keeps quantities and materials, 1112 foreign currency; 461211 and 661211 take the funding
    // nature when their source is granted by estimate (12), 661211 the flag for fees (13).
    const Case cases[] = {
        {"1111", "", true, false, false, false, false, false, false, false},
        {"1112", "", true, false, false, true, false, false, false, false},
        {"152", "", true, false, true, false, false, false, true, false},
        {"3311", "", true, true, false, false, false, false, true, false},
        {"461211", "12", false, true, false, false, true, false, false, true},
        {"461211", "14", false, true, false, false, false, false, false, true},
        {"661211", "12", true, false, false, false, true, false, false, true},
        {"661211", "13", true, false, false, false, false, true, false, true},
        {"2411", "13", true, false, false, false, false, true, false, true},
    };
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tk) + "/" + c.so2);
        newRow(f, c.tk, c.so2);
        EXPECT_EQ(shown(f.txtDu_No1), c.debit);
        EXPECT_EQ(shown(f.txtDu_Co1), c.credit);
        EXPECT_EQ(shown(f.txtDu_No1_L), c.quantity && c.debit);
        EXPECT_EQ(shown(f.txtMa_Tte), c.currency);
        EXPECT_EQ(shown(f.txtMa_Nv), c.nature);
        EXPECT_EQ(shown(f.txtChua_Gcns), c.flag);
        EXPECT_EQ(shown(f.txtMa_So[0]), c.detail1);
        EXPECT_EQ(shown(f.txtMa_So[1]), c.detail2);
        f.qBal.cancel();
    }
    // funds show the since-start pair only for accounts that keep it; advances the advance alone
    TVDUKPForm funds;
    funds.openBalances();
    newRow(funds, "1111");
    EXPECT_FALSE(shown(funds.txtLk_No0));
    TVDUTUForm advances;
    advances.openBalances();
    newRow(advances, "461211", "12");
    EXPECT_TRUE(shown(advances.txtDu_TU));
    EXPECT_TRUE(shown(advances.txtMa_Nv));
}

TEST_F(Balances, SaveChecksClearingAndTheDuplicateCombination)
{
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    newRow(f, "661211", "12");
    f.qBal.field("MA_SO3").setString("6001");
    f.qBal.field("DU_NO1").setString("1500000");
    f.qBal.field("DU_CO1").setString("99");  // the account shows no credit side
    f.qBal.field("MA_TTE").setString("USD");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages(), QStringList{"Chưa vào mã tính chất nguồn kinh phí"});
    EXPECT_EQ(focusName(), "txtMa_Nv");

    f.qBal.field("MA_NV").setString("1");
    f.DBQZNavigator1->GetButtons(nbPost)->setFocus();
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(value("SELECT DU_NO1 || '/' || COALESCE(CAST(DU_CO1 AS VARCHAR(20)), '-') || '/' || "
                    "COALESCE(MA_TTE, '-') || '/' || NHOM_SO2 "
                    "|| '/' || NHOM_NV || '/' || THANG FROM CDTK"),
              "1500000.0000/-/-/22/03/1");

    // a second balance of one combination is refused and kept for correction
    newRow(f, "661211", "12");
    f.qBal.field("MA_SO3").setString("6001");
    f.qBal.field("MA_NV").setString("1");
    f.qBal.field("DU_NO1").setString("7");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages(), QStringList{"Đã có số dư của tài khoản 661211 với các mã này"});
    EXPECT_EQ(f.qBal.field("DU_NO1").asString(), "7.0000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK"), 1);

    // the fee flag: 'C' or 'K' only
    f.qBal.field("MA_SO2").setString("13");
    f.RefreshDetailFields(f.qBal);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages(),
              QStringList{"Chưa ghi chi ngân sách  phải nhập vào giá trị:\rC-Chưa làm thủ tục ghi chi ngân "
                          "sách \rK-Đã làm thủ tục ghi chi ngân sách"});
    f.qBal.field("CHUA_GTGC").setString("C");
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT CHUA_GTGC || COALESCE(MA_NV, '-') FROM CDTK WHERE MA_SO2 = '13'"), "C-");
}

TEST_F(Balances, SearchBindsTheCodesAndDeletingAnAccountsBalancesReloads)
{
    for (const char* sql :
         {"INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '02', 'D''1', 'x', 'C')",
          "INSERT INTO CDTK (ID, NAM, THANG, TK, MA_DV, NHOM_DV, DU_NO1) VALUES (-1, 2026, 1, '1111', "
          "'D''1', '02', 5)",
          "INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (-2, 2026, 1, '1112', 6)",
          "INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (-3, 0, 1, '1111', 7)"})
        dm->Cnn.execute(QString::fromUtf8(sql));
    TVcdtkForm f;
    f.openBalances();
    EXPECT_TRUE(f.qBal.isEmpty());  // nothing loads until asked
    auto search = [&](std::function<void(TTimDuForm&)> fill, int result = QDialog::Accepted) {
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([fill, result](QDialog& d) {
            fill(static_cast<TTimDuForm&>(d));
            if (result == QDialog::Accepted) d.accept();
            return result;
        }));
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());  // the list
        f.DBQZNavigator1BtnSearch();
    };
    search([](TTimDuForm&) {});
    EXPECT_EQ(f.qBal.recordCount(), 2);  // every balance of the year
    search([](TTimDuForm& d) { d.txtMa_Dv->setText("D'1"); });
    ASSERT_EQ(f.qBal.recordCount(), 1);
    EXPECT_EQ(f.qBal.field("TK").asString(), "1111");
    search([](TTimDuForm& d) { d.txtMa_Dv->setText("ZZ"); }, QDialog::Rejected);
    EXPECT_EQ(f.qBal.recordCount(), 1);  // Cancel changes nothing

    QzMessageLog::instance().answers.push_back(mrYes);
    f.btn1Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE NAM = 2026 AND TK = '1111'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK"), 2);
    EXPECT_TRUE(f.qBal.isEmpty());  // reopened with the last search
}

TEST_F(Balances, TheFundsPickerOffersTheFundingAndEstimateAccountsInBothSpellings)
{
    dm->Cnn.execute(
        "INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, TRONG_BANG) VALUES (2026, '00811', 'x', 'C', 2)");
    TVDUKPForm f;
    ds::Query q(dm->Cnn);
    q.setSql("SELECT MA_HIEU FROM DMTK WHERE NAM = 2026 AND (" + f.LuTk->LUFilterSql + ")");
    q.open();
    QStringList offered;
    for (q.first(); !q.eof(); q.next()) offered << q.field(0).asString().trimmed();
    for (const char* tk : {"00811", "461211", "661211", "N00811", "N00912"})
        EXPECT_TRUE(offered.contains(tk)) << tk;
    for (const char* tk : {"1111", "3311", "N0081", "N005"}) EXPECT_FALSE(offered.contains(tk)) << tk;
}

}  // namespace
