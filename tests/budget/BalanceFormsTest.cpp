// The editors of balances brought into the year: which boxes an account shows, the save checks, the
// duplicate combination, what a save clears, the search and the delete of an account's balances.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

#include "BudgetFixture.h"
#include "budget/TimDuForm.h"
#include "budget/VDUKP1FORM.h"
#include "budget/VDUKPForm.h"
#include "budget/VDUTUForm.h"
#include "budget/VcdtkForm.h"
#include "controls/DBQZNavigator.h"
#include "forms/base/ViewTimForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/ui/DataGrid.h"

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
          "INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (-2, 2026, 1, '1121', 6)",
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

// At the keyboard, in the windows the menu opens: every key goes to the widget with the focus.
class BalancesAtTheKeyboard : public BudgetYear {
protected:
    using Kind = vuk::budget::BalanceKind;

    static void settle()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The focus of the window on top; the offscreen platform gives a window back the activation a
    // closed dialog or notice took, as a window manager does.
    static QWidget* focused()
    {
        if (QWidget* form = QApplication::activeModalWidget(); form && !form->isActiveWindow()) {
            form->activateWindow();
            (void)QTest::qWaitForWindowActive(form);
        }
        return QApplication::focusWidget();
    }
    // A key to the focused widget, or to the window when no box has the focus (as it opens).
    static void key(Qt::Key k)
    {
        // the notice after a save goes by before the next key, as the user sees it go
        QTRY_VERIFY_WITH_TIMEOUT(BusySplashWidget() == nullptr, 3000);
        QWidget* w = focused() ? focused() : QApplication::activeWindow();
        ASSERT_NE(w, nullptr) << "no window is active";
        QTest::keyClick(w, k);
        settle();
    }
    // Typed into the box with the focus, then Enter.
    static void enter(const QString& text)
    {
        ASSERT_NE(focused(), nullptr) << "nothing has the focus";
        QTest::keyClicks(focused(), text);
        key(Qt::Key_Return);
    }
    static void click(TDBQZNavigator* nav, TQZNavigateBtn b)
    {
        QTest::mouseClick(nav->GetButtons(b), Qt::LeftButton);
        settle();
    }

    // The menu's command for `kind`; `steps` run in its window once it is up, which they leave closed.
    template <class Form>
    void run(Kind kind, std::function<void(Form&)> steps)
    {
        bool ran = false;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, weak = std::weak_ptr(poll)] {
            auto* f = qobject_cast<Form*>(QApplication::activeModalWidget());
            if (!f) {
                QTimer::singleShot(5, *weak.lock());
                return;
            }
            ran = true;
            if (QTest::qWaitForWindowActive(f)) steps(*f);
            if (f->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                f->done(QDialog::Rejected);
            }
        };
        QTimer::singleShot(0, *poll);
        vuk::budget::openBalanceEditor(kind, nullptr);
        EXPECT_TRUE(ran);
    }

    // The next "Tìm" accepted as it opens, and the list after it read and closed by `inList`.
    static void searchAll(std::function<void(TViewTimForm&)> inList)
    {
        QzLookupLog::instance().answers.push_back([](QDialog& d) {
            QTest::mouseClick(static_cast<TTimDuForm&>(d).btChapNhan, Qt::LeftButton);
            return d.result();
        });
        listed(std::move(inList));
    }
    // The next "Danh sách": `inList` works in it; Esc closes it.
    static void listed(std::function<void(TViewTimForm&)> inList)
    {
        QzLookupLog::instance().answers.push_back([inList](QDialog& d) {
            auto& v = static_cast<TViewTimForm&>(d);
            inList(v);
            if (v.isVisible()) QTest::keyClick(v.focusWidget() ? v.focusWidget() : &v, Qt::Key_Escape);
            return QDialog::Rejected;
        });
    }
    static QString emptyText(TViewTimForm& v)
    {
        auto* l = v.Grd2->findChild<QLabel*>("emptyText");
        return l && !l->isHidden() ? l->text() : QString();
    }
};

TEST_F(BalancesAtTheKeyboard, AFundOpeningIsSavedAndFoundAgain)
{
    run<TVDUKPForm>(Kind::Funds, [&](TVDUKPForm& f) {
        key(Qt::Key_F4);
        ASSERT_EQ(focused(), f.txtTk);
        enter("46111");
        ASSERT_EQ(focused(), f.txtMa_Clk) << focusName().toStdString();
        enter("01-011-01");
        enter("");  // unit
        enter("");  // programme
        ASSERT_EQ(focused(), f.txtMa_So[1]) << focusName().toStdString();
        enter("12");
        ASSERT_EQ(focused(), f.txtMa_So[2]) << focusName().toStdString();
        enter("6001");
        ASSERT_EQ(focused(), f.txtDu_Co1) << focusName().toStdString();
        QTest::keyClicks(focused(), "150000000");
        EXPECT_EQ(f.txtDu_Co1->text(), "150.000.000");
        key(Qt::Key_F2);
        EXPECT_EQ(messages(), QStringList{});
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(
        value("SELECT TK || '|' || MA_CLK || '|' || NHOM_SO2 || MA_SO2 || '|' || NHOM_SO3 || MA_SO3 || '|' "
              "|| COALESCE(CAST(DU_NO1 AS VARCHAR(20)), '-') || '|' || DU_CO1 || '|' || THANG FROM DUKP"),
        "46111|01-011-01|2212|116001|-|150000000.0000|1");

    // opened again it shows nothing and says how to show what was saved: "Tìm", "Chấp nhận"
    run<TVDUKPForm>(Kind::Funds, [&](TVDUKPForm& f) {
        EXPECT_TRUE(f.qBal.isEmpty());
        auto* hint = f.findChild<QLabel*>("lbTim");
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->text(), "Số dư đã ghi chỉ hiện khi bấm \"Tìm\" rồi \"Chấp nhận\"");
        int rows = 0;
        searchAll([&](TViewTimForm& v) { rows = v.Grd2->visibleRowCount(); });
        click(f.DBQZNavigator1, nbSearch);
        EXPECT_EQ(rows, 1);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(f.txtTk->text(), "46111");
        EXPECT_EQ(f.txtDu_Co1->text(), "150.000.000");
        // a search that finds nothing says how to see every balance
        QString empty;
        QzLookupLog::instance().answers.push_back([](QDialog& d) {
            auto& t = static_cast<TTimDuForm&>(d);
            t.txtMa_Dv->setFocus();
            QTest::keyClicks(t.txtMa_Dv, "DV1");
            QTest::mouseClick(t.btChapNhan, Qt::LeftButton);
            return d.result();
        });
        listed([&](TViewTimForm& v) { empty = emptyText(v); });
        click(f.DBQZNavigator1, nbSearch);
        EXPECT_EQ(empty,
                  "<Không có dữ liệu>\nĐể trống các mã trong \"Tìm\" rồi \"Chấp nhận\" để xem mọi số dư "
                  "đã ghi");
        EXPECT_TRUE(hint->isVisible());
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(messages(), QStringList{});
}

TEST_F(BalancesAtTheKeyboard, AnAdvanceOpeningIsSaved)
{
    run<TVDUTUForm>(Kind::Advances, [&](TVDUTUForm& f) {
        key(Qt::Key_F4);
        enter("33611");
        enter("01-011-01");
        enter("");
        enter("");
        enter("12");
        enter("6001");
        ASSERT_EQ(focused(), f.txtDu_TU) << focusName().toStdString();
        enter("20000000");
        ASSERT_EQ(focused(), f.DBQZNavigator1->GetButtons(nbPost)) << focusName().toStdString();
        key(Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{});
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(value("SELECT TK || '|' || MA_SO2 || '|' || MA_SO3 || '|' || DU_TU || '|' || THANG FROM DUTU"),
              "33611|12|6001|20000000.0000|1");
}

// A row with no amount in any of its boxes is no balance: refused, the focus on the amount to type.
TEST_F(BalancesAtTheKeyboard, ARowWithNoAmountIsRefused)
{
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '13', 'NCC1', 'x', 'C')");
    struct Case {
        Kind kind;
        const char* tk;
        const char* message;
        const char* box;
    };
    const Case cases[] = {
        {Kind::Accounts, "1111", "Chưa vào Dư nợ đầu kỳ", "txtDu_No1"},
        {Kind::Accounts, "3311", "Chưa vào Dư nợ đầu kỳ", "txtDu_No1"},
        {Kind::Funds, "46111", "Chưa vào Dư có đầu kỳ", "txtDu_Co1"},
        {Kind::Advances, "33611", "Chưa vào Dư tạm ứng", "txtDu_TU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tk);
        auto steps = [&](vuk::budget::TBalanceForm& f) {
            key(Qt::Key_F4);
            enter(c.tk);
            enter("01-011-01");
            // codes and amounts left empty down to the save button
            while (focused() != f.DBQZNavigator1->GetButtons(nbPost) &&
                   qobject_cast<QLineEdit*>(focused()) != nullptr && focused()->objectName() != c.box) {
                const QString name = focusName();
                enter(name == "txtMa_So1"   ? "NCC1"
                      : name == "txtMa_So2" ? "12"
                      : name == "txtMa_So3" ? "6001"
                                            : "");
            }
            ASSERT_EQ(focusName(), c.box);
            QzMessageLog::instance().clear();
            key(Qt::Key_F2);
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(focusName(), c.box);
            EXPECT_TRUE(f.qBal.isEditing());
            // the amount typed where the focus was kept saves the row
            QzMessageLog::instance().clear();
            QTest::keyClicks(focused(), "5");
            key(Qt::Key_F2);
            EXPECT_EQ(messages(), QStringList{});
            EXPECT_FALSE(f.qBal.isEditing());
            key(Qt::Key_Escape);
        };
        if (c.kind == Kind::Accounts)
            run<TVcdtkForm>(c.kind, steps);
        else if (c.kind == Kind::Funds)
            run<TVDUKPForm>(c.kind, steps);
        else
            run<TVDUTUForm>(c.kind, steps);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK") + count("SELECT COUNT(*) FROM DUKP") +
                  count("SELECT COUNT(*) FROM DUTU"),
              4);
}

// A code chosen in the picker goes on to the box after the code box, as a typed code and Enter do.
TEST_F(BalancesAtTheKeyboard, AChoiceInThePickerGoesOnToTheNextBox)
{
    run<TVDUKPForm>(Kind::Funds, [&](TVDUKPForm& f) {
        key(Qt::Key_F4);
        auto& picks = QzLookupLog::instance().answers;
        picks.push_back(QzLookupAnswer::pick("46111"));
        key(Qt::Key_F5);
        EXPECT_EQ(f.txtTk->text(), "46111");
        ASSERT_EQ(focused(), f.txtMa_Clk) << focusName().toStdString();
        picks.push_back(QzLookupAnswer::pick("01-011-01"));
        key(Qt::Key_F5);
        EXPECT_EQ(f.txtMa_Clk->text(), "01-011-01");
        ASSERT_EQ(focused(), f.txtMa_Dv) << focusName().toStdString();
        enter("");
        enter("");
        picks.push_back(QzLookupAnswer::pick("12"));
        key(Qt::Key_F5);
        ASSERT_EQ(focused(), f.txtMa_So[2]) << focusName().toStdString();
        // an unknown code typed opens the picker; its choice goes on the same way
        picks.push_back(QzLookupAnswer::pick("6001"));
        enter("60");
        EXPECT_EQ(f.txtMa_So[2]->text(), "6001");
        ASSERT_EQ(focused(), f.txtDu_Co1) << focusName().toStdString();
        EXPECT_TRUE(picks.empty());
        EXPECT_EQ(messages(), QStringList{});
        QzMessageLog::instance().answers.push_back(mrNo);
        key(Qt::Key_Escape);
        EXPECT_EQ(messages(), QStringList{"Có ghi lại không"});
    });
}

// After "Danh sách" the row chosen in the list is the one the boxes show and an edit changes.
TEST_F(BalancesAtTheKeyboard, TheRowChosenInTheListStaysCurrent)
{
    for (
        const char* sql :
        {"INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-1, 2026, 1, '1111', '01', "
         "'01-011-01', 1)",
         "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-2, 2026, 1, '1121', '01', "
         "'01-011-01', 2)",
         "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-3, 2026, 1, '113', '01', "
         "'01-011-01', 3)"})
        dm->Cnn.execute(QString::fromUtf8(sql));
    run<TVcdtkForm>(Kind::Accounts, [&](TVcdtkForm& f) {
        searchAll([](TViewTimForm&) {});
        click(f.DBQZNavigator1, nbSearch);
        ASSERT_EQ(f.qBal.recordCount(), 3);
        listed([&](TViewTimForm& v) {
            QTableView* grid = v.Grd2->view();
            grid->setFocus();
            settle();
            for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(grid, k);
            settle();
        });
        click(f.DBQZNavigator1, nbList);
        EXPECT_EQ(f.txtTk->text(), "1121");
        // looked at again and closed as it opened
        int shown = -2;
        listed([&](TViewTimForm& v) {
            v.Grd2->view()->setFocus();
            settle();
            shown = v.Grd2->view()->currentIndex().row();
        });
        click(f.DBQZNavigator1, nbList);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(f.txtTk->text(), "1121");
        ASSERT_EQ(focused(), f.DBQZNavigator1->GetButtons(nbEdit)) << focusName().toStdString();
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), f.txtTk) << focusName().toStdString();
        for (int i = 0; i < 4; ++i) enter("");  // the account and its codes as they are
        ASSERT_EQ(focused(), f.txtDu_No1) << focusName().toStdString();
        QTest::keyClicks(focused(), "7");
        key(Qt::Key_F2);
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(
        value("SELECT LIST(TK || ':' || CAST(DU_NO1 AS INTEGER), ',') FROM (SELECT * FROM CDTK ORDER BY TK)"),
        "1111:1,1121:7,113:3");
}

}  // namespace
