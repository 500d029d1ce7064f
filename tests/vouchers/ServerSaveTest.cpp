// Two workstations saving new vouchers of one type at the same time, on the test server: the save
// that finds the type's number taken while it waited is renumbered; both land.
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "VoucherFixture.h"
#include "platform/fb/Transaction.h"

using namespace vuk::test;

namespace {

class ServerSave : public VoucherTest {
protected:
    // On the test server, a new voucher of type PC with one line of `amount`, numbered 42 (after the
    // saved 41), ready to be saved.
    std::unique_ptr<TCtktForm2> newVoucher(const char* amount)
    {
        dm->Cnn.close();
        dm->Cnn.setHost(serverHost());
        dm->Cnn.setPassword(serverDbaPassword());
        dm->Cnn.open();
        auto f = openForm();
        f->DBQZNavigator1BtnInsert();
        auto& h = f->qCtkt_h;
        if (!h.isEditing()) h.edit();
        h.field("MA_CT").setString("PC");
        f->ProposeNumber();
        EXPECT_EQ(h.field("SO_CT").asString(), "42");
        h.field("SO_CTGS").setString("GS01");
        h.field("NGAY_CT").setDate(QDate(year, 5, 10));
        h.field("NGAY_HT").setDate(QDate(year, 5, 10));
        auto& d = f->qCtkt_d;
        if (!d.isEditing()) d.edit();
        d.field("MA_CLK").setString("422070071");
        d.field("TK_NO").setString("3311");
        d.field("MA_NO1").setString("NCC1");
        d.field("TK_CO").setString("1111");
        d.field("TIEN").setString(amount);
        f->DBQZNavigator1->GetButtons(nbPost)->setFocus();
        return f;
    }
};

TEST_F(ServerSave, TwoSavesOfOneTypeBothLandWithDifferentNumbers)
{
    VUK_REQUIRE_SERVER();
    addVoucher("PC", "41", QDate(year, 5, 1), {"3311;1111;10;NCC1"});
    auto f = newVoucher("100");

    // the other workstation: holds the type's numbering while it writes voucher 42, and commits once
    // this one waits for it (or after a while, which gives the same outcome)
    std::atomic<bool> holding{false};
    std::string failure;
    std::thread other([&] {
        try {
            fb::Connection c;
            c.setHost(serverHost());
            c.setDatabase(dir.mainDb());
            c.setUser("SYSDBA");
            c.setPassword(serverDbaPassword());
            c.open();
            fb::Transaction tr(c);
            tr.start();
            c.selectOne("SELECT OK FROM PKCGUARDCHO(:Y, 'SO_CT PC')", {{"Y", year}}, &tr);
            const long long k = c.nextValue("G_ID", 1, &tr);
            c.execute(
                "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS) "
                "VALUES (:K, :Y, 'PC', '42', :D, :D, 'GS01')",
                {{"K", k}, {"Y", year}, {"D", fb::Value(QDate(year, 5, 9))}}, &tr);
            holding = true;
            fb::Transaction mon(c);
            mon.start();
            for (int i = 0; i < 200; ++i) {
                const auto r = c.selectOne(
                    "SELECT COUNT(*) FROM MON$STATEMENTS S WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                    "AND S.MON$STATE = 1 AND S.MON$SQL_TEXT CONTAINING 'PKCGUARDCHO'",
                    {}, &mon);
                if (r && r->value(0).toInt64() > 0) break;
                mon.commitRetaining();  // a fresh look at the monitoring tables
                std::this_thread::yield();
            }
            mon.commit();
            tr.commit();
            c.close();
        } catch (const std::exception& e) {
            failure = e.what();
            holding = true;
        }
    });
    while (!holding) std::this_thread::yield();
    QzMessageLog::instance().clear();
    f->DBQZNavigator1BtnPost();
    other.join();
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(f->lastSaveOk()) << messages().join("\n").toStdString();
    EXPECT_EQ(messages().filter("Số chứng từ 42 đã có, chứng từ được ghi với số 43").size(), 1)
        << messages().join("\n").toStdString();
    EXPECT_EQ(
        value("SELECT LIST(SO_CT, ',') FROM (SELECT SO_CT FROM CTKT_H WHERE MA_CT = 'PC' ORDER BY SO_CT)"),
        "41,42,43");
}

// A save the database refuses holds nothing while its message is read: the type's numbering guard
// is free for the other workstation the moment the message shows.
TEST_F(ServerSave, RefusedSaveHoldsNoLockWhileItsMessageShows)
{
    VUK_REQUIRE_SERVER();
    addVoucher("PC", "41", QDate(year, 5, 1), {"3311;1111;10;NCC1"});
    sql("ALTER TABLE CTKT_D ADD CONSTRAINT CK_TEST_REFUSED CHECK (TIEN IS NULL OR TIEN <> 777)");
    auto f = newVoucher("777");
    auto& h = f->qCtkt_h;
    auto& d = f->qCtkt_d;

    // workstation B asks for the same guard, without waiting, while A's message is on the screen
    int guardForB = -1;
    std::string failure;
    dm->Cnn.setOnError([&](const fb::Error& e) {
        try {
            fb::Connection c;
            c.setHost(serverHost());
            c.setDatabase(dir.mainDb());
            c.setUser("SYSDBA");
            c.setPassword(serverDbaPassword());
            c.open();
            fb::TransactionOptions o = c.transactionOptions();
            o.wait = false;
            fb::Transaction tr(c, o);
            tr.start();
            const auto r = c.selectOne("SELECT OK FROM PKCGUARDCHO(:Y, 'SO_CT PC')", {{"Y", year}}, &tr);
            guardForB = r ? static_cast<int>(r->value(0).toInt64()) : -1;
            tr.rollback();
        } catch (const std::exception& x) {
            failure = x.what();
        }
        dm->CnnError(e);
    });
    QzMessageLog::instance().clear();
    f->DBQZNavigator1BtnPost();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(guardForB, 1);
    EXPECT_FALSE(f->lastSaveOk());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(messages().value(0).contains("CK_TEST_REFUSED")) << messages().join("\n").toStdString();
    // nothing written, the typing kept
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'PC'"), 1);
    EXPECT_EQ(h.field("SO_CT").asString(), "42");
    EXPECT_TRUE(d.field("TIEN").asDecimal() == fb::Decimal::fromString(QStringLiteral("777")));
}

}  // namespace
