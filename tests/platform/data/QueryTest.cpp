// Queries against a real embedded Firebird database: cached updates, transactions, generated
// statements, master-detail, values through fields.
#include <gtest/gtest.h>

#include <functional>

#include "DataFixture.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "support/TestEnv.h"

using dstest::TestDb;

namespace {

// Header and lines of the voucher-like tables, cached, with generated statements.
struct Voucher {
    // The detail's :STT_REC is filled from the header's current row, so the link is set before
    // either query opens. With cached updates on, posts stay in memory until a save.
    explicit Voucher(TestDb& db)
        : h(db.query("SELECT * FROM HDR ORDER BY STT_REC")),
          d(db.query("SELECT * FROM LIN WHERE STT_REC = :STT_REC ORDER BY STT_REC0"))
    {
        h->setCachedUpdates(true);
        h->setUpdateTable("HDR");
        h->setKeyFields("STT_REC");
        d->setCachedUpdates(true);
        d->setUpdateTable("LIN");
        d->setKeyFields("STT_REC0");
        d->setMasterSource(h.get(), "STT_REC");
        h->open();
        d->open();
    }
    void addLine(qint64 key, const QString& soHd, const char* tien)
    {
        d->append();
        d->field("STT_REC0").setInt64(key);
        // The line takes its header key from the header's current row, so the caller must be on
        // the right header first.
        d->field("STT_REC").setInt64(h->field("STT_REC").asInt64());
        d->field("SO_HD").setString(soHd);
        d->field("TIEN").setString(tien);
        d->post();
    }
    // Declared in this order so that the detail, which is linked to the header, is destroyed
    // first.
    std::unique_ptr<ds::Query> h, d;
};

}  // namespace

// A failed save must leave both the database and the typed rows as they were, so the user can
// correct one value and save again.
TEST(Query, CachedHeaderAndLinesSaveAllOrNothingThenOnce)
{
    TestDb db;
    Voucher v(db);
    v.h->append();
    v.h->field("STT_REC").setInt64(3);
    v.h->field("SO_CT").setString("PC3");
    v.h->field("TIEN").setString("150.25");
    v.h->post();
    EXPECT_EQ(v.d->recordCount(), 0);  // the new header has no lines yet
    v.addLine(31, "HD31", "100.25");
    v.addLine(32, "HD11", "50");  // HD11 is taken: unique key violation
    // This edit is left open on purpose, on the very line whose SO_HD will fail.
    v.d->edit();
    v.d->field("TIEN").setString("50.00");  // an open edit is posted by the save

    try {
        ds::saveCached({v.h.get(), v.d.get()}, v.h->transaction());
        FAIL() << "the duplicate line must fail the save";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.iscCode(), 335544665) << e.message().toStdString();
    }
    EXPECT_EQ(db.errorsReported, 1);  // the connection's hook saw it once
    // The save started the transaction, so it must also end it when it fails.
    EXPECT_FALSE(db.cnn.inTransaction());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE STT_REC = 3"), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM LIN WHERE STT_REC = 3"), 0);
    // every typed change is still pending, and the screen still shows it
    EXPECT_TRUE(v.h->updatesPending());
    EXPECT_TRUE(v.d->updatesPending());
    EXPECT_EQ(v.h->field("SO_CT").asString(), "PC3");
    EXPECT_EQ(v.d->recordCount(), 2);
    // The failed line is still an insert, so the next save writes it as a new row.
    EXPECT_EQ(v.d->updateStatus(), ds::UpdateStatus::Inserted);

    v.d->last();
    v.d->edit();
    v.d->field("SO_HD").setString("HD32");
    v.d->post();
    ds::saveCached({v.h.get(), v.d.get()}, v.h->transaction());
    EXPECT_FALSE(v.h->updatesPending());
    EXPECT_FALSE(v.d->updatesPending());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE STT_REC = 3"), 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM LIN WHERE STT_REC = 3"), 2);
    // count() reads an integer, so the sum is scaled: (100.25 + 50.00) * 100 = 15025.
    EXPECT_EQ(db.count("SELECT SUM(TIEN) * 100 FROM LIN WHERE STT_REC = 3"), 15025);

    // a later edit and a delete go out once too
    v.d->first();
    v.d->remove();
    // The header edit is left open again and is posted by the save.
    v.h->edit();
    v.h->field("DIEN_GIAI").setString("Chi tiền mặt");
    ds::saveCached({v.h.get(), v.d.get()}, v.h->transaction());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM LIN WHERE STT_REC = 3"), 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE DIEN_GIAI = 'Chi tiền mặt'"), 1);
    EXPECT_EQ(db.errorsReported, 1);
}

// Saves whatever is pending on the connection without naming the datasets; one failure must undo
// the work of all of them.
TEST(Query, ApplyAllCachedUpdatesIsOneTransaction)
{
    TestDb db;
    Voucher v(db);
    v.h->first();
    v.h->edit();
    v.h->field("SO_CT").setString("PC1X");
    v.h->post();
    // HD21 already belongs to a line of header 2, and the unique key covers the whole table.
    v.addLine(13, "HD21", "1");  // duplicate
    EXPECT_THROW(ds::applyAllCachedUpdates(db.cnn), fb::Error);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE SO_CT = 'PC1X'"), 0);
    // The header's own update was valid, but it was rolled back with the line and is therefore
    // still pending.
    EXPECT_EQ(v.h->pendingCount(), 1);
    // excluding the lines saves the header alone
    ds::applyAllCachedUpdates(db.cnn, {v.d.get()});
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE SO_CT = 'PC1X'"), 1);
    // The excluded lines were neither written nor dropped.
    EXPECT_TRUE(v.d->updatesPending());
}

// Ending a transaction must not close or move datasets that are open on the connection, including
// one that took no part in the change.
TEST(Query, CommitAndRollbackLeaveOpenDatasetsWhereTheyWere)
{
    TestDb db;
    auto q = db.query("SELECT * FROM DMX ORDER BY MA");
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    auto lines = db.query("SELECT * FROM LIN ORDER BY STT_REC0");
    q->open();
    lines->open();
    q->setRecNo(2);
    lines->last();
    for (bool commit : {true, false}) {
        db.cnn.startTransaction();
        q->edit();
        q->field("GHI").setString(commit ? "commit" : "rollback");
        // This query has no cached updates, so post() writes to the database at once, inside the
        // transaction started above.
        q->post();  // written in the open transaction
        if (commit)
            db.cnn.commit();
        else
            db.cnn.rollback();
        EXPECT_TRUE(q->isActive() && lines->isActive());
        EXPECT_EQ(q->recNo(), 2);
        EXPECT_EQ(q->field("MA").asString(), "B");
        EXPECT_EQ(lines->recNo(), 3);
    }
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE GHI = 'commit'"), 1);
    // The rolled back write came second, so the value committed before it is still the stored one.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE GHI = 'rollback'"), 0);
}

TEST(Query, GeneratedStatementsTouchOnlyTheRowOfTheirKey)
{
    TestDb db;
    auto q = db.query("SELECT MA, TEN, GHI, DAI FROM DMX ORDER BY MA");
    q->setUpdateTable("dmx");  // the table's own spelling is taken from the metadata
    q->setKeyFields("MA");
    q->open();
    // DAI is left out because the server computes it. The key is in both places: :MA is the new
    // value and :OLD_MA the one the row was read with.
    EXPECT_EQ(q->updateSql(ds::UpdateSql::Update),
              "UPDATE \"DMX\" SET \"MA\" = :MA, \"TEN\" = :TEN, \"GHI\" = :GHI WHERE \"MA\" = :OLD_MA");
    EXPECT_EQ(q->updateSql(ds::UpdateSql::Lock),
              "SELECT NULL FROM \"DMX\" WHERE \"MA\" = :OLD_MA FOR UPDATE WITH LOCK");

    // The text contains a quote and SQL words. Values travel as parameters, so it has to be stored
    // character for character.
    const QString evil = "x', TEN = 'hacked' --";
    ASSERT_TRUE(q->locate("MA", {"B"}));
    q->edit();
    q->field("TEN").setString(evil);
    q->field("MA").setString("B2");  // the key itself changes: the old key finds the row
    q->post();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX"), 3);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE TEN = 'hacked'"), 0);
    auto r = db.cnn.selectOne("SELECT TEN FROM DMX WHERE MA = 'B2'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(0).toString(), evil);
    // DAI is the length of TEN, so it proves that the row was read again after the new text was
    // stored.
    EXPECT_EQ(q->field("DAI").asInt(), evil.size());  // the computed column came back with the refresh

    q->append();
    q->field("MA").setString("D'1");
    q->field("TEN").setString("Điện");
    q->post();
    EXPECT_EQ(q->field("GHI").asString(), "TRG");  // set by the trigger, read back
    // Removes the row just added, whose key holds a quote; A, B2 and C must be left.
    q->remove();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX"), 3);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE MA = 'A'"), 1);

    // refreshRecord reads one row again
    db.cnn.execute("UPDATE DMX SET TEN = 'Tiền mặt mới' WHERE MA = 'C'");
    ASSERT_TRUE(q->locate("MA", {"C"}));
    // The change went past this query, so its row keeps the old text until it is read again.
    q->refreshRecord();
    EXPECT_EQ(q->field("TEN").asString(), "Tiền mặt mới");

    // a row changed elsewhere is not silently "saved"
    ASSERT_TRUE(q->locate("MA", {"A"}));
    db.cnn.execute("DELETE FROM DMX WHERE MA = 'A'");
    // The query still shows row A, so the missing row is noticed at the post and not here.
    q->edit();
    q->field("TEN").setString("y");
    EXPECT_THROW(q->post(), fb::Error);
    EXPECT_EQ(q->state(), ds::DatasetState::Edit);
    q->cancel();

    auto bad = db.query("SELECT MA FROM DMX");
    bad->setUpdateTable("HDR");  // not a source of the result
    bad->setKeyFields("MA");
    bad->open();
    // Opening works since reading needs no update table; the mismatch comes out when a statement
    // is generated.
    EXPECT_THROW(bad->updateSql(ds::UpdateSql::Insert), std::runtime_error);
}

// The handler decides what the caller of post() sees: choosing Abort replaces the database error
// with fb::Abort, which means "stop, without a message".
TEST(Query, PostErrorHandlerCanAbortSilently)
{
    TestDb db;
    auto q = db.query("SELECT * FROM DMX ORDER BY MA");
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    int seen = 0;
    q->onPostError = [&](ds::Dataset&, const std::exception& e, ds::ErrorAction& a) {
        // Other exceptions can arrive here too, so the cast is checked before the code is read.
        auto* fe = dynamic_cast<const fb::Error*>(&e);
        if (fe && fe->iscCode() == 335544665) a = ds::ErrorAction::Abort;
        ++seen;
    };
    q->open();
    q->append();
    q->field("MA").setString("A");  // duplicate
    EXPECT_THROW(q->post(), fb::Abort);
    EXPECT_EQ(seen, 1);
    // The connection's hook counted the error although the handler silenced it for the caller.
    EXPECT_EQ(db.errorsReported, 1);
    EXPECT_EQ(q->state(), ds::DatasetState::Insert);
    EXPECT_EQ(q->field("MA").asString(), "A");
}

// The detail runs again for whatever key the header shows, posted or not.
TEST(Query, DetailFollowsTheMasterAlsoWhileInserting)
{
    TestDb db;
    auto h = db.query("SELECT * FROM HDR ORDER BY STT_REC");
    auto d = db.query("SELECT * FROM LIN WHERE STT_REC = :STT_REC ORDER BY STT_REC0");
    d->setMasterSource(h.get(), "STT_REC");
    h->open();
    d->open();
    EXPECT_EQ(d->recordCount(), 2);
    h->next();
    EXPECT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->field("SO_HD").asString(), "HD21");
    h->append();
    EXPECT_EQ(d->recordCount(), 0);   // a new header: no lines
    h->field("STT_REC").setInt64(1);  // typing a key shows that key's lines
    EXPECT_EQ(d->recordCount(), 2);
    h->cancel();
    // Cancelling returns to the header that was current before the append, and the detail follows
    // it back.
    EXPECT_EQ(h->field("STT_REC").asInt64(), 2);
    EXPECT_EQ(d->recordCount(), 1);
    h->close();
    EXPECT_TRUE(d->isEmpty());
}

// Writes one row with values that are easily damaged on the way, then reopens the query so the
// checks see what the database holds.
TEST(Query, MoneyTextAndBlobsThroughFields)
{
    TestDb db;
    auto q = db.query("SELECT * FROM HDR ORDER BY STT_REC");
    q->setUpdateTable("HDR");
    q->setKeyFields("STT_REC");
    q->open();
    const QString text = "Thanh toán tiền điện tháng 12 – Đồng Việt Nam ₫";
    QString longText;
    // Twelve characters 2000 times is 24000, with accented letters throughout, far beyond any
    // VARCHAR here.
    for (int i = 0; i < 2000; ++i) longText += "Ghi chú dài ";
    QByteArray bytes;
    // 70000 bytes exceed 65535, the largest blob segment, so the value can't go in one piece. The
    // pattern includes zero bytes and every other byte value.
    for (int i = 0; i < 70000; ++i) bytes.append(char(i % 256));
    q->append();
    q->field("STT_REC").setInt64(9);
    // Eighteen digits, the full precision of the column and more than a double holds exactly.
    q->field("TIEN").setDecimal(fb::Decimal::fromString(u"9999999999999999.99"));
    q->field("DIEN_GIAI").setString(text);
    q->field("GHI_CHU").setString(longText);
    q->field("ANH").setBytes(bytes);
    q->field("NGAY_CT").setString("31/03/2026");
    q->post();
    EXPECT_THROW(
        {
            q->edit();
            q->field("SO_CT").setString("SỐ CT QUÁ DÀI");
        },
        ds::FieldError);
    q->cancel();
    q->close();
    q->open();
    ASSERT_TRUE(q->locate("STT_REC", {9}));
    EXPECT_EQ(q->field("TIEN").type(), fb::FieldType::Decimal);
    EXPECT_EQ(q->field("TIEN").asDecimal(), fb::Decimal::fromString(u"9999999999999999.99"));
    EXPECT_EQ(q->field("TIEN").asString(), "9999999999999999.99");
    EXPECT_EQ(q->field("DIEN_GIAI").asString(), text);
    EXPECT_EQ(q->field("GHI_CHU").asString(), longText);
    EXPECT_EQ(q->field("ANH").asBytes(), bytes);
    EXPECT_EQ(q->field("NGAY_CT").asDate(), QDate(2026, 3, 31));
    // The size and the required flag come from the table definition, not from the test.
    EXPECT_EQ(q->field("SO_CT").size(), 10);
    EXPECT_TRUE(q->field("STT_REC").isRequired());
    auto sum = db.cnn.selectOne("SELECT SUM(TIEN) FROM HDR");
    ASSERT_TRUE(sum);
    // 9999999999999999.99 plus the seeded 100 and 200, exact to the last digit.
    EXPECT_EQ(sum->value(0).toDecimal(), fb::Decimal::fromString(u"10000000000000299.99"));
}

TEST(Query, ServerModeOpenEditApply)
{
    // Must come before the fixture, whose constructor already connects to the server.
    VUK_REQUIRE_SERVER();
    TestDb db(vuk::test::serverHost(), vuk::test::serverDbaPassword());
    Voucher v(db);
    v.h->first();
    v.h->edit();
    v.h->field("DIEN_GIAI").setString("Máy chủ");
    v.addLine(14, "HD14", "5");
    ds::saveCached({v.h.get(), v.d.get()}, v.h->transaction());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE DIEN_GIAI = 'Máy chủ'"), 1);
    // Header 1 starts with two lines, and the saved one makes three.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM LIN WHERE STT_REC = 1"), 3);
}

// With a statement given for each kind of change, no update table or key is needed. The test also
// shows how the two handlers steer single rows during a save.
TEST(Query, HandWrittenStatementsAndUpdateHandlers)
{
    TestDb db;
    auto q = db.query("SELECT MA, TEN FROM DMX ORDER BY MA");
    q->setCachedUpdates(true);
    q->setUpdateSql(ds::UpdateSql::Update, "UPDATE DMX SET MA = :MA, TEN = :TEN WHERE MA = :OLD_MA");
    q->setUpdateSql(ds::UpdateSql::Insert, "INSERT INTO DMX (MA, TEN) VALUES (:MA, :TEN)");
    q->setUpdateSql(ds::UpdateSql::Delete, "DELETE FROM DMX WHERE MA = :OLD_MA");
    q->open();
    QStringList seen;
    // Runs before each pending row is written. Leaving the action untouched lets the query's own
    // statement run; Skip leaves the row unwritten and pending.
    q->onUpdateRecord = [&](ds::Dataset& d, ds::UpdateKind k, ds::UpdateAction& a) {
        seen << QString("%1 %2 %3")
                    .arg(int(k))
                    .arg(d.field("MA").asString(), d.field("MA").oldValue().toString());
        if (d.field("MA").asString() == "SKIP") a = ds::UpdateAction::Skip;
    };
    int errors = 0;
    q->onUpdateError = [&](ds::Dataset&, const std::exception&, ds::UpdateKind, ds::UpdateAction& a) {
        ++errors;
        a = ds::UpdateAction::Skip;  // leave the row pending, go on with the next
    };
    q->edit();  // A -> A1
    q->field("MA").setString("A1");
    q->post();
    q->append();
    q->field("MA").setString("B");  // duplicate: skipped by the error handler
    q->post();
    q->append();
    q->field("MA").setString("SKIP");
    q->post();
    q->last();
    q->next();
    ASSERT_TRUE(q->locate("MA", {"C"}));
    q->remove();
    ds::saveCached({q.get()}, q->transaction());
    // Rows come in the order they were changed. An inserted row has no old value, hence the
    // trailing space; a deleted one still gives its key in both places.
    EXPECT_EQ(seen, (QStringList{"0 A1 A", "1 B ", "1 SKIP ", "2 C C"}));
    // Only B reached the database and failed; SKIP was held back before its statement ran.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE MA IN ('A1', 'B', 'C')"), 2);  // A1 and the old B
    EXPECT_EQ(q->pendingCount(), 2);  // the duplicate and the skipped row
    ASSERT_TRUE(q->locate("MA", {"SKIP"}));
    // Reverting an inserted row removes it, leaving the duplicate B as the one pending change.
    q->revertRecord();
    EXPECT_EQ(q->pendingCount(), 1);
    q->cancelUpdates();
    EXPECT_FALSE(q->updatesPending());
    // Undo drops the pending B but can't bring back C, whose deletion is already saved.
    EXPECT_EQ(q->recordCount(), 2);  // A1 and B; C was written away
}

// The row is locked when the edit begins, so a second user is turned away before typing anything.
TEST(Query, LockOnEditHoldsTheRowAgainstAnotherConnection)
{
    TestDb db;
    auto q = db.query("SELECT * FROM DMX ORDER BY MA");
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    q->setLockOnEdit(true);
    q->open();
    q->edit();  // starts the transaction and locks A
    EXPECT_TRUE(db.cnn.inTransaction());

    fb::Connection other;
    other.setUser("SYSDBA");
    other.setPassword("x");
    other.setDatabase(db.dir.filePath("DS.FDB"));
    fb::TransactionOptions noWait;
    // Without this the second lock would wait for the first, which this same thread holds, and the
    // test would hang.
    noWait.wait = false;
    other.setTransactionOptions(noWait);
    other.open();
    ds::Query q2(other);
    q2.setSql("SELECT * FROM DMX ORDER BY MA");
    q2.setUpdateTable("DMX");
    q2.setKeyFields("MA");
    q2.setLockOnEdit(true);
    q2.open();
    EXPECT_THROW(q2.edit(), fb::Error);
    // A refused lock means the edit didn't start, so there is nothing to cancel.
    EXPECT_EQ(q2.state(), ds::DatasetState::Browse);
    EXPECT_FALSE(other.inTransaction());  // the failed lock ended the transaction it started
    q->field("TEN").setString("Khóa");
    q->post();  // written at once: the transaction the lock started commits with it
    EXPECT_FALSE(db.cnn.inTransaction());
    // Reopened so that the row is read after the other connection's commit.
    q2.close();
    q2.open();
    q2.edit();  // free again
    EXPECT_EQ(q2.field("TEN").asString(), "Khóa");
    // Cancelling ends the transaction that the lock had started, with nothing written.
    q2.cancel();
    EXPECT_FALSE(other.inTransaction());
}

TEST(Query, CancelledEditReleasesItsRowLock)
{
    TestDb db;
    auto q = db.query("SELECT * FROM DMX ORDER BY MA");
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    q->setLockOnEdit(true);
    q->open();

    fb::Connection other;
    other.setUser("SYSDBA");
    other.setPassword("x");
    other.setDatabase(db.dir.filePath("DS.FDB"));
    fb::TransactionOptions noWait;
    noWait.wait = false;
    other.setTransactionOptions(noWait);
    other.open();
    // The scope ends with each call, so a lock obtained here is released again and doesn't block
    // the edits that follow.
    auto tryLock = [&] {
        fb::TransactionScope scope(other);
        other.selectOne("SELECT MA FROM DMX WHERE MA = 'A' FOR UPDATE WITH LOCK");
    };

    q->edit();
    q->field("TEN").setString("Bỏ");
    // The first edit holds row A, so this fails at once under the no-wait option.
    EXPECT_THROW(tryLock(), fb::Error);
    q->cancel();
    EXPECT_FALSE(db.cnn.inTransaction());
    EXPECT_NO_THROW(tryLock());

    // a post written at once commits the transaction its lock started
    q->edit();
    q->field("TEN").setString("Ghi");
    q->post();
    EXPECT_FALSE(db.cnn.inTransaction());
    EXPECT_NO_THROW(tryLock());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE TEN = 'Ghi'"), 1);
}

// All datasets of a save must share its transaction, otherwise they could not succeed or fail
// together.
TEST(Query, SaveRefusesADatasetBoundToAnotherTransaction)
{
    TestDb db;
    Voucher v(db);
    fb::Transaction mine(db.cnn);
    // The lines now use their own transaction while the header stays on the connection's default
    // one.
    v.d->setTransaction(&mine);
    v.h->first();
    v.h->edit();
    v.h->field("SO_CT").setString("PC1X");
    v.addLine(14, "HD14", "5");
    EXPECT_THROW(ds::saveCached({v.h.get(), v.d.get()}, db.cnn.defaultTransaction()), ds::DatasetError);
    // The mismatch is found before any work begins: neither transaction was started.
    EXPECT_FALSE(db.cnn.inTransaction());
    EXPECT_FALSE(mine.inTransaction());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM HDR WHERE SO_CT = 'PC1X'"), 0);
    EXPECT_TRUE(v.h->updatesPending());
    EXPECT_TRUE(v.d->updatesPending());
}

TEST(Query, FailedSavePutsBackTheTypedRowsAndASaveInsideOpenWorkCommitsNothing)
{
    TestDb db;
    // GHI is selected so that the value the trigger sets can be read back into the row.
    auto q = db.query("SELECT MA, TEN, GHI FROM DMX ORDER BY MA");
    q->setCachedUpdates(true);
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    q->open();
    q->append();
    q->field("MA").setString("X1");  // the trigger fills GHI, read back after the insert
    q->post();
    q->append();
    // X1 is written first and succeeds, then this row fails; the save has to undo a row it had
    // already written.
    q->field("MA").setString("A");  // taken
    q->post();
    const ds::Bookmark taken = q->bookmark();
    EXPECT_THROW(ds::saveCached({q.get()}, q->transaction()), fb::Error);
    ASSERT_TRUE(q->locate("MA", {"X1"}));
    EXPECT_TRUE(q->field("GHI").isNull()) << "a value read back from a rolled back insert stays behind";
    EXPECT_EQ(q->pendingCount(), 2);

    // a failure of the step run before the commit undoes the rows too
    q->revertRow(taken);
    EXPECT_THROW(
        ds::saveCached({q.get()}, db.cnn.defaultTransaction(), [] { throw ds::DatasetError("thôi"); }),
        ds::DatasetError);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE MA = 'X1'"), 0);
    EXPECT_EQ(q->pendingCount(), 1);

    // inside work someone else started: nothing is committed; the rows are clean once it commits
    db.cnn.startTransaction();
    db.cnn.execute("INSERT INTO DMX (MA, TEN) VALUES ('Y', 'Việc khác')");
    ds::saveCached({q.get()}, q->transaction());
    EXPECT_TRUE(db.cnn.inTransaction());
    // The row is written, but whether it lasts is up to the owner of the transaction, so it stays
    // pending until then.
    EXPECT_TRUE(q->updatesPending());
    db.cnn.rollback();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE MA IN ('X1', 'Y')"), 0);
    EXPECT_EQ(q->pendingCount(), 1);  // pending again, for the next save

    db.cnn.startTransaction();
    db.cnn.execute("INSERT INTO DMX (MA, TEN) VALUES ('Y', 'Việc khác')");
    ds::saveCached({q.get()}, q->transaction());
    db.cnn.commit();
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE MA IN ('X1', 'Y')"), 2);
}

TEST(Query, ParametersMustBeInTheTextAndSetUnlessOptional)
{
    TestDb db;
    // A NULL :SO_HD switches its condition off. The cast gives the parameter a type, which the
    // server can't work out from IS NULL alone.
    auto q = db.query(
        "SELECT * FROM LIN WHERE STT_REC = :STT_REC AND (CAST(:SO_HD AS VARCHAR(20)) IS NULL "
        "OR SO_HD = :SO_HD) ORDER BY STT_REC0");
    // Returns an empty text if nothing was thrown, which makes the startsWith checks fail.
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ds::DatasetError& e) {
            return e.message();
        }
        return QString();
    };
    // A misspelt name fails when it is set, not later as a missing value at open.
    EXPECT_TRUE(
        message([&] { q->setParam("STT_RE", 1); }).startsWith("Câu truy vấn không có tham số STT_RE"));
    q->setParam("stt_rec", 1);  // names are case-insensitive
    EXPECT_TRUE(message([&] { q->open(); }).startsWith("Chưa đặt giá trị cho tham số SO_HD"));
    EXPECT_FALSE(q->isActive());
    // An optional parameter that isn't set is sent as NULL, so both lines of header 1 come back.
    q->setOptionalParam("SO_HD");
    q->open();
    EXPECT_EQ(q->recordCount(), 2);
    q->close();
    q->setParam("SO_HD", "HD12");
    q->open();
    EXPECT_EQ(q->recordCount(), 1);
    // A new text keeps only the values of the names it still has.
    q->setSql("SELECT * FROM LIN WHERE STT_REC = :STT_REC");
    EXPECT_FALSE(q->params().contains("SO_HD"));
    // The kept STT_REC is still 1, and with the SO_HD condition gone both lines return.
    q->open();
    EXPECT_EQ(q->recordCount(), 2);
}

TEST(Query, RowGoneElsewhereFailsTheWriteAndReopeningReusesThePreparedStatements)
{
    TestDb db;
    auto q = db.query("SELECT * FROM DMX ORDER BY MA");
    q->setUpdateTable("DMX");
    q->setKeyFields("MA");
    // Leaves out the read after each post, so the prepare count covers the select and the update.
    q->setRefreshAfterPost(false);
    q->open();
    q->edit();
    q->field("TEN").setString("Sửa lần một");
    q->post();

    // Closed and opened again (as a detail does at every master row): nothing is prepared again.
    const long long prepared = db.cnn.prepareCount();
    q->close();
    q->open();
    q->edit();
    q->field("TEN").setString("Sửa lần hai");
    q->post();
    // Checked before count() is called, since that runs a statement of its own on the same
    // connection.
    EXPECT_EQ(db.cnn.prepareCount(), prepared);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM DMX WHERE TEN = 'Sửa lần hai'"), 1);

    // Another user deletes the row: the update touches nothing and says so once; the typing stays.
    db.cnn.execute("DELETE FROM DMX WHERE MA = 'A'");
    // The hook's count is compared with this value to show that the error is reported exactly
    // once.
    const int reported = db.errorsReported;
    q->edit();
    q->field("TEN").setString("Sửa lần ba");
    try {
        q->post();
        ADD_FAILURE() << "an update of no row passed";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Không tìm thấy bản ghi để ghi")) << e.message().toStdString();
    }
    EXPECT_EQ(db.errorsReported, reported + 1);
    EXPECT_EQ(q->state(), ds::DatasetState::Edit);
    EXPECT_EQ(q->field("TEN").asString(), "Sửa lần ba");
    q->cancel();
    // A delete that finds no row fails in the same way as an update.
    EXPECT_THROW(q->remove(), fb::Error);

    // A new text prepares anew.
    q->setSql("SELECT MA, TEN FROM DMX ORDER BY MA");
    q->open();
    EXPECT_GT(db.cnn.prepareCount(), prepared);

    // DDL lets the kept statements go: a table read by a closed query can be dropped, and a changed
    // table is read with its new columns.
    db.cnn.execute("CREATE TABLE TMP (ID INTEGER)");
    auto tmp = db.query("SELECT * FROM TMP");
    tmp->open();
    tmp->close();
    EXPECT_NO_THROW(db.cnn.execute("DROP TABLE TMP"));
    q->close();
    q->setSql("SELECT * FROM DMX ORDER BY MA");
    q->open();
    q->close();
    db.cnn.execute("ALTER TABLE DMX ADD EXTRA INTEGER");
    q->open();
    // The text is the same as before the ALTER, so finding EXTRA proves that the statement was
    // prepared again.
    EXPECT_NE(q->findField("EXTRA"), nullptr);
}
