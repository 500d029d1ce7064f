// Balances typed in the editor are the 01/01 figures of the books and of the trial balance; two logins
// typing balances at once on a server.
#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "BudgetFixture.h"
#include "budget/VcdtkForm.h"
#include "controls/DBQZNavigator.h"
#include "platform/fb/Decimal.h"
#include "platform/fb/Transaction.h"

namespace {

// Types balances through the account balance editor and reads them back with the stored procedures
// PDU1TK, for one account's opening, and PCDTKCT, for the trial balance totals. Vouchers are
// written straight into their tables, so that an opening at a later date can be worked out by
// hand. Both readers return their figures as one string joined by slashes, which lets a test
// compare debit, credit and quantity at once. Further tests cover the keyboard path, refused saves
// and, on a server, a second connection that holds an uncommitted balance.
class OpeningBalances : public BudgetYear {
protected:
    // Types one balance into the editor and saves it as the user would (the save key on the navigator).
    static bool type(TVcdtkForm& f, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // Starts a new row on each call, so one form can take several balances in turn.
        f.DBQZNavigator1BtnInsert();
        // The values are set in the order given, and the refresh runs right after TK or MA_SO2. A
        // field listed later is therefore written after that refresh, so keep TK first and MA_SO2
        // ahead of MA_SO3.
        for (const auto& [field, value] : values) {
            f.qBal.field(QString::fromLatin1(field)).setString(QString::fromUtf8(value));
            if (QLatin1String(field) == QLatin1String("TK") ||
                QLatin1String(field) == QLatin1String("MA_SO2"))
                f.RefreshDetailFields(f.qBal);
        }
        // Focus leaves the edit boxes before the post, as it does when a user goes to the save
        // button.
        f.DBQZNavigator1->GetButtons(nbPost)->setFocus();
        return f.DBQZNavigator1BtnPost();
    }

    void addVoucher(qint64 id, const QDate& d, const char* tkNo, const char* tkCo, qint64 tien,
                    bool source = false, const char* maNo1 = nullptr, qint64 sl = 0)
    {
        dm->Cnn.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT) VALUES (:ID, 2026, :SO, :D, :D)",
            {{"ID", fb::Value(static_cast<long long>(id))}, {"SO", QString::number(id)}, {"D", d}});
        // Codes that do not apply go in as NULL, not as empty strings. The debit detail code is
        // filled just when maNo1 is given, together with its group 09.
        dm->Cnn.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO2, MA_CO2, "
            "NHOM_CO3, "
            "MA_CO3, NHOM_NV, MA_NV, NHOM_CLK, MA_CLK, TIEN, SL) VALUES (2026, :ID, :ID0, :TKN, :GN1, :MN1, "
            ":TKC, :G2, :M2, "
            ":G3, :M3, :GNV, :NV, '01', '01-011-01', :T, :SL)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(id * 10))},
             {"TKN", QString::fromLatin1(tkNo)},
             {"GN1", maNo1 ? fb::Value(QStringLiteral("09")) : fb::Value()},
             {"MN1", maNo1 ? fb::Value(QString::fromLatin1(maNo1)) : fb::Value()},
             {"TKC", QString::fromLatin1(tkCo)},
             {"G2", source ? fb::Value(QStringLiteral("22")) : fb::Value()},
             {"M2", source ? fb::Value(QStringLiteral("12")) : fb::Value()},
             {"G3", source ? fb::Value(QStringLiteral("11")) : fb::Value()},
             {"M3", source ? fb::Value(QStringLiteral("6001")) : fb::Value()},
             {"GNV", source ? fb::Value(QStringLiteral("03")) : fb::Value()},
             {"NV", source ? fb::Value(QStringLiteral("1")) : fb::Value()},
             {"T", fb::Value(static_cast<long long>(tien))},
             {"SL", fb::Value(static_cast<long long>(sl))}});
    }

    // The book's opening line of an account at d (money, quantity), under a source filter.
    QString bookOpening(const char* tk, const QDate& d, const char* source = nullptr)
    {
        // D1 is the date whose opening is wanted, while D2 stays at the year's end. The result
        // reads "debit/credit/quantity", for example "4000000.0000/0.0000/200.0000"; without a
        // source, S2 is passed as NULL.
        auto r = dm->Cnn.selectOne(
            "SELECT DU_NO1, DU_CO1, DU_NO1_L FROM PDU1TK(NULL, 2026, :D1, :D2, NULL, NULL, NULL, NULL, :TK, "
            "NULL, :S2, "
            "NULL, NULL)",
            {{"D1", d},
             {"D2", QDate(2026, 12, 31)},
             {"TK", QString::fromLatin1(tk)},
             {"S2", source ? fb::Value(QString::fromLatin1(source)) : fb::Value()}});
        return r->value(0).toString() + "/" + r->value(1).toString() + "/" + r->value(2).toString();
    }

    // The trial balance's totals of debit and credit balances at d.
    QString trialBalance(const QDate& d)
    {
        // Sums over all rows the procedure returns and gives "debit/credit"; the two halves are
        // equal when the books balance.
        auto r = dm->Cnn.selectOne(
            "SELECT SUM(DU_NO1) AS N, SUM(DU_CO1) AS C FROM PCDTKCT(NULL, 2026, :D1, :D2, NULL, NULL, NULL, "
            "NULL, NULL, NULL, "
            "NULL, NULL, NULL)",
            {{"D1", d}, {"D2", QDate(2026, 12, 31)}});
        return r->value(0).toString() + "/" + r->value(1).toString();
    }
};

TEST_F(OpeningBalances, TypedBalancesOpenTheBooksAndTheTrialBalance)
{
    {
        // The form lives in its own block, so it is gone before the books are read and the figures
        // come from the database.
        TVcdtkForm f;
        f.openBalances();
        show(&f);
        ASSERT_TRUE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"DU_NO1", "10000000"}}))
            << messages().join("|").toStdString();
        ASSERT_TRUE(type(f, {{"TK", "152"},
                             {"MA_CLK", "01-011-01"},
                             {"MA_SO1", "VT1"},
                             {"DU_NO1", "4000000"},
                             {"DU_NO1_L", "200"}}))
            << messages().join("|").toStdString();
        // This credit equals the two debits above, 10000000 + 4000000 = 14000000, which is what
        // makes the trial balance agree on both sides.
        ASSERT_TRUE(type(f, {{"TK", "461211"},
                             {"MA_CLK", "01-011-01"},
                             {"MA_SO2", "12"},
                             {"MA_SO3", "6001"},
                             {"MA_NV", "1"},
                             {"DU_CO1", "14000000"}}))
            << messages().join("|").toStdString();
    }
    const QDate jan1(2026, 1, 1), feb1(2026, 2, 1);
    EXPECT_EQ(bookOpening("1111", jan1), "10000000.0000/0.0000/0.0000");
    EXPECT_EQ(bookOpening("152", jan1), "4000000.0000/0.0000/200.0000");
    EXPECT_EQ(bookOpening("461211", jan1, "12"), "0.0000/14000000.0000/0.0000");
    EXPECT_EQ(trialBalance(jan1), "14000000.0000/14000000.0000");

    // January: the estimate drawn into cash, materials bought from it; a February voucher does not count
    addVoucher(1, QDate(2026, 1, 15), "1111", "461211", 5000000, true);
    // Cash falls by 400000 and account 152 rises by the same amount and by a quantity of 10.
    addVoucher(2, QDate(2026, 1, 20), "152", "1111", 400000, false, "VT1", 10);
    addVoucher(3, QDate(2026, 2, 3), "1111", "461211", 999, true);
    // The January vouchers are dated after 1 January, so the opening on that day must stay as
    // typed.
    EXPECT_EQ(bookOpening("1111", jan1), "10000000.0000/0.0000/0.0000");
    // 10000000 + 5000000 - 400000 = 14600000. The quantity is left out of the comparison, since
    // the line with quantity 10 also names 1111, as its credit account.
    EXPECT_TRUE(bookOpening("1111", feb1).startsWith("14600000.0000/0.0000/"));
    // Money is 4000000 + 400000 and quantity is 200 + 10.
    EXPECT_EQ(bookOpening("152", feb1), "4400000.0000/0.0000/210.0000");
    EXPECT_EQ(bookOpening("461211", feb1, "12"), "0.0000/19000000.0000/0.0000");
    // Debit is 14600000 + 4400000 and credit is 14000000 + 5000000, both 19000000. The 999 of 3
    // February would show here if it were counted too early.
    EXPECT_EQ(trialBalance(feb1), "19000000.0000/19000000.0000");
}

TEST_F(OpeningBalances, AnAmountKeepsTheFourDecimalsOfTheLines)
{
    {
        TVcdtkForm f;
        f.openBalances();
        show(&f);
        ASSERT_TRUE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"DU_NO1", "1.2345"}}))
            << messages().join("|").toStdString();
        // The field takes a point as decimal sign, while the box shows a comma.
        EXPECT_EQ(f.txtDu_No1->text(), "1,2345");
        // a fifth decimal is refused, not rounded
        f.DBQZNavigator1BtnInsert();
        // The refusal comes as an exception from setString itself, before any save. The line after
        // it is reached just when the value was accepted, and then fails the test.
        try {
            f.qBal.field("DU_NO1").setString("1.23456");
            ADD_FAILURE() << "five decimals taken";
        } catch (const ds::FieldError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith("chỉ nhận tối đa 4 chữ số sau dấu phẩy"))
                << e.what();
        }
        // Abandons the row begun for the refused value, so it is not left in edit when the form
        // closes.
        f.qBal.cancel();
    }
    EXPECT_EQ(bookOpening("1111", QDate(2026, 1, 1)), "1.2345/0.0000/0.0000");
}

// At the keyboard: the account's name shows once the account is left, the focus goes on to the
// chapter-type-item and down the boxes the account calls for, the amount is grouped while typed and
// Enter after it goes to "Ghi (F2)", where Enter saves.
TEST_F(OpeningBalances, TheKeyboardGoesTheFormsOrderFromTheAccountToTheSave)
{
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    auto settle = [] {
        // Handling one event can queue others, such as a focus change, so several rounds are run
        // before the focus is looked at.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    auto typeInto = [&](QLineEdit* box, const QString& text) {
        // Checking the focus first proves that the previous Enter led to this box. A failed ASSERT
        // leaves just this lambda, and the test body goes on.
        ASSERT_EQ(QApplication::focusWidget(), box) << focusName().toStdString() << " has the focus";
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    };
    // Key events need a receiver, so the form itself takes F4 when no widget has the focus.
    QWidget* start = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(start, Qt::Key_F4);
    settle();
    typeInto(f.txtTk, "1111");
    EXPECT_FALSE(f.txtTen_Tk->text().trimmed().isEmpty());  // before any save
    typeInto(f.txtMa_Clk, "01-011-01");
    // An empty text sends Enter alone: the box stays blank and the focus must still move on.
    typeInto(f.txtMa_Dv, "");
    typeInto(f.txtMa_Ctmt, "");
    ASSERT_EQ(QApplication::focusWidget(), f.txtDu_No1) << focusName().toStdString();
    // Typed without typeInto, because the grouping has to be checked before Enter leaves the box.
    QTest::keyClicks(f.txtDu_No1, "1500000");
    EXPECT_EQ(f.txtDu_No1->text(), "1.500.000");
    QTest::keyClick(f.txtDu_No1, Qt::Key_Return);
    settle();
    QPushButton* post = f.DBQZNavigator1->GetButtons(nbPost);
    ASSERT_EQ(QApplication::focusWidget(), post) << focusName().toStdString();
    QTest::keyClick(post, Qt::Key_Return);
    settle();
    // The separators belong to the display: 1.500.000 in the box is stored as 1500000.0000.
    EXPECT_EQ(value("SELECT TK || '|' || MA_CLK || '|' || DU_NO1 FROM CDTK"), "1111|01-011-01|1500000.0000")
        << messages().join("|").toStdString();
}

// A refused save shows one message and no success notice, and keeps what was typed.
TEST_F(OpeningBalances, ARefusedSaveShowsOneErrorAndKeepsTheRow)
{
    // Has the same year, month, account and chapter code as the balance typed below, so that save
    // must collide with it.
    dm->Cnn.execute(
        "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, DU_NO1) VALUES (-1, 2026, 1, '1111', '01', "
        "'01-011-01', 1)");
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    // Messages from opening the form are dropped, so that the list compared below holds what the
    // save produced.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"DU_NO1", "25"}}));
    EXPECT_EQ(messages(), QStringList{"Đã có số dư của tài khoản 1111 với các mã này"});
    EXPECT_EQ(f.qBal.field("DU_NO1").asString(), "25.0000");
    // The row remains in edit, so the user can correct it and save again without retyping.
    EXPECT_TRUE(f.qBal.isEditing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK"), 1);
}

TEST_F(OpeningBalances, AFailureNotTheDatabasesShowsOneMessageAndWritesNothing)
{
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    // The exception is thrown while the changed row is being applied and is a plain
    // std::runtime_error, so it takes the path for errors that do not come from the database. Its
    // text is then expected behind "ERROR: ".
    f.qBal.onUpdateRecord = [](ds::Dataset&, ds::UpdateKind, ds::UpdateAction&) {
        throw std::runtime_error("ổ đĩa đầy");
    };
    QzMessageLog::instance().clear();
    EXPECT_FALSE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"DU_NO1", "25"}}));
    EXPECT_EQ(messages(), QStringList{"ERROR: ổ đĩa đầy"});
    EXPECT_EQ(f.qBal.field("DU_NO1").asString(), "25.0000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK"), 0);
    // The failed save left the row in edit with its change pending. cancel() ends the edit and
    // cancelUpdates() drops the pending changes, so the next insert starts without leftovers.
    f.qBal.cancel();
    f.qBal.cancelUpdates();
    // A copy of the handler is kept, because one save has to succeed before the same failure can
    // be tried on a delete.
    const auto failing = f.qBal.onUpdateRecord;
    f.qBal.onUpdateRecord = nullptr;
    ASSERT_TRUE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"DU_NO1", "25"}}));
    ASSERT_EQ(count("SELECT COUNT(*) FROM CDTK"), 1);
    f.qBal.onUpdateRecord = failing;

    // the stored balance's delete: one message, the balance stays
    QzMessageLog::instance().clear();
    // The delete asks for confirmation, so the answer must be queued before the call.
    QzMessageLog::instance().answers.push_back(mrYes);
    f.DBQZNavigator1BtnDelete();
    // The confirmation question counts as the first message and the error as the second.
    EXPECT_EQ(messages().size(), 2) << messages().join("\n").toStdString();
    // value(1) gives an empty string if there are fewer messages, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(messages().value(1), "ERROR: ổ đĩa đầy");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK"), 1);
    // The row must survive in the form's dataset as well as in the table.
    EXPECT_FALSE(f.qBal.isEmpty());
}

// Runs the fixture against a server, with a second connection standing for another workstation.
// That connection inserts its balance in a transaction left open, so each test decides when the
// row is committed in relation to the form's own save.
class OpeningBalancesOnServer : public OpeningBalances {
protected:
    QString host() const override { return vuk::test::serverHost(); }
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        OpeningBalances::SetUp();
        // Connected after the base SetUp and to the same main database, so that both logins work
        // on the same CDTK table.
        other.setHost(host());
        other.setDatabase(dir.mainDb());
        other.setUser("SYSDBA");
        other.setPassword(vuk::test::serverDbaPassword());
        other.open();
    }
    void TearDown() override { qunsetenv("VUK_DBA_PASSWORD"); }

    // The other workstation's balance of 1111 for a unit, typed and not yet saved to the end.
    void otherTypes(fb::Transaction& t, const char* unit)
    {
        // The transaction is started here but not ended; the caller must commit it. Until then the
        // other login's row exists but is uncommitted.
        t.start();
        other.execute(
            "INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_CLK, MA_CLK, NHOM_DV, MA_DV, DU_NO1) VALUES "
            "(-7, 2026, 1, '1111', '01', '01-011-01', '02', :DV, 3)",
            {{"DV", QString::fromLatin1(unit)}}, &t);
    }

    fb::Connection other;
};

TEST_F(OpeningBalancesOnServer, TwoLoginsTypingBalancesOfDifferentUnitsDoNotWait)
{
    // Adds the unit the other login uses, so the two balances differ in their unit code while
    // account and chapter code are the same.
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '02', 'DV2', 'Đơn vị 2', "
        "'C')");
    fb::Transaction t(other);
    otherTypes(t, "DV2");
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    QElapsedTimer clock;
    // Started once the form is open, so the time measured is that of typing and saving.
    clock.start();
    ASSERT_TRUE(type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"MA_DV", "DV1"}, {"DU_NO1", "5"}}))
        << messages().join("|").toStdString();
    EXPECT_LT(clock.elapsed(), 3000);  // well under the lock timeout: nobody waited for the other
    // Committed after the clock is read: during the whole save above, the other row was still
    // pending.
    t.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE TK = '1111'"), 2);
}

TEST_F(OpeningBalancesOnServer, TheSameCombinationAtOnceGivesTheSecondTheDuplicateMessage)
{
    fb::Transaction t(other);
    // The same unit as typed below, so both rows have the same combination of codes.
    otherTypes(t, "DV1");
    // The other login saves while this one's save waits on its row.
    std::atomic<bool> done{false}, returned{false};
    // The save below blocks the main thread until the other transaction ends, so the commit has to
    // come from a second thread. It watches through a connection of its own, apart from the two in
    // use.
    std::thread saver([&] {
        fb::Connection watch;
        watch.setHost(host());
        watch.setDatabase(dir.mainDb());
        watch.setUser("SYSDBA");
        watch.setPassword(vuk::test::serverDbaPassword());
        watch.open();
        // Ends when a running insert is seen or when the save has already returned. Without the
        // second condition, a save that did not wait would leave this loop running and join()
        // hanging.
        while (!returned) {
            // State 1 marks a statement that is executing. This query contains the searched text
            // itself, so its own connection is excluded or it would find itself at once.
            auto r = watch.selectOne(
                "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                "MON$SQL_TEXT CONTAINING 'INSERT INTO CDTK' AND MON$ATTACHMENT_ID <> "
                "CURRENT_CONNECTION");
            if (r->value(0).toInt64() > 0) {
                done = true;
                break;
            }
        }
        // Reached whichever way the loop ended, so the waiting save is released and the other row
        // becomes permanent.
        t.commit();
    });
    TVcdtkForm f;
    f.openBalances();
    show(&f);
    QzMessageLog::instance().clear();
    const bool saved = type(f, {{"TK", "1111"}, {"MA_CLK", "01-011-01"}, {"MA_DV", "DV1"}, {"DU_NO1", "5"}});
    returned = true;
    // Joined before the checks, so the commit is done by the time the rows are counted.
    saver.join();
    EXPECT_FALSE(saved);
    // The collision found after the wait must read the same as one with a row that was stored long
    // before.
    EXPECT_EQ(messages(), QStringList{"Đã có số dư của tài khoản 1111 với các mã này"});
    EXPECT_EQ(f.qBal.field("DU_NO1").asString(), "5.0000");
    // The single row is the other login's; the refused one stays in the form with its 5.0000.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CDTK WHERE TK = '1111'"), 1);
}

}  // namespace
