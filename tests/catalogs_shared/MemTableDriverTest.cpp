/*
 * Runs a memory table through its data driver against a test database and compares the table's own
 * state with counts read by separate SQL. With cached updates on, typed rows wait as pending
 * changes until ds::saveCached writes them through the driver's insert, update and delete commands
 * in one transaction; with them off, a post or a removal is written directly. Generator, caching
 * and master settings are made before the table is opened. A save that fails must leave the
 * database as it was and the typed rows still pending, so that a corrected row can simply be saved
 * again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/QZMemTableEh.h"
#include "controls/Qzutility.h"
#include "controls/UNIDataDriverEh.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// Report lines (MF021) of one report code, edited in a memory table whose keys come from G_ID.
class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is one shared instance, so messages left by an earlier test would upset the
        // checks that expect exactly one message.
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // an open connection.
        ASSERT_TRUE(dm->DataModuleCreate());
        // Only this test's report lines: the standard reports' own lines are left out.
        dm->Cnn.execute("DELETE FROM MF021");
        // MF021 accepts only report codes that exist in DMMAUBC. B01 is made valid here; NOPE is
        // left out and serves as the code the database refuses.
        dm->Cnn.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC) VALUES ('B01', 'Báo cáo thử')");
        driver = std::make_unique<TUNIDataDriverEh>(&dm->Cnn);
        // Sorting by MA_COT fixes which row first() and next() reach after a reopen.
        driver->SelectCommand.CommandText =
            "SELECT ID0, MA_BC, MA_COT, TEN_HIEU FROM MF021 WHERE MA_BC = :PMA_BC ORDER BY MA_COT";
        driver->SelectCommand.Params.set("PMA_BC", fb::Value("B01"));
        driver->InsertCommand.CommandText =
            "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (:ID0, :MA_BC, :MA_COT, :TEN_HIEU)";
        // The SET part takes the row's present values, while OLD_ID0 is the key it had before the
        // change.
        driver->UpdateCommand.CommandText =
            "UPDATE MF021 SET MA_BC = :MA_BC, MA_COT = :MA_COT, TEN_HIEU = :TEN_HIEU WHERE ID0 = :OLD_ID0";
        driver->DeleteCommand.CommandText = "DELETE FROM MF021 WHERE ID0 = :OLD_ID0";
        mem.setObjectName("mMF021");
        mem.setDataDriver(driver.get());
    }
    // Appends and posts one line and leaves the cursor on it. ID0 is not set here: it has to come
    // from the driver's generator settings or from an afterInsert handler.
    void addLine(const QString& maBc, const QString& cot)
    {
        mem.append();
        mem.field("MA_BC").setString(maBc);
        mem.field("MA_COT").setString(cot);
        mem.field("TEN_HIEU").setString("Chỉ tiêu " + cot);
        mem.post();
    }
    // Reads the first column of the first row, so the SQL must return a row, as COUNT(*) does even
    // for an empty table.
    qint64 count(const QString& sql) { return dm->Cnn.selectOne(sql)->value(0).toInt64(); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // table goes before the driver it uses, the driver before the connection inside dm, and dm
    // before the directory that holds its files.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::unique_ptr<TUNIDataDriverEh> driver;
    TQZMemTableEh mem;
};

TEST_F(MemTableTest, FailedSaveWritesNothingAndTheNextSaveWritesEachRowOnceWithItsKey)
{
    // Names the generator and the field it fills, so rows can be typed without a key.
    driver->SpecParams << "GENERATOR=G_ID"
                       << "GENERATOR_FIELD=ID0";
    mem.setCachedUpdates(true);
    mem.open();
    addLine("B01", "01");
    addLine("B01", "02");
    addLine("NOPE", "03");  // no such report: the database refuses this row
    ASSERT_EQ(mem.pendingCount(), 3);

    EXPECT_THROW(ds::saveCached({&mem}, driver->transaction()), fb::Error);
    // The connection's handler showed the error; nothing of the save stays written.
    EXPECT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 0);
    EXPECT_EQ(mem.pendingCount(), 3);
    EXPECT_TRUE(mem.UpdatesPending());
    EXPECT_FALSE(driver->transaction().inTransaction());
    mem.first();
    // These keys are kept to show below that the second save uses them again and draws no new
    // ones.
    const qint64 key1 = mem.field("ID0").asInt64();
    mem.next();
    const qint64 key2 = mem.field("ID0").asInt64();
    EXPECT_GT(key1, 0);
    EXPECT_GT(key2, key1);

    // The last row is the refused NOPE line; giving it a valid code is all the second save needs.
    mem.last();
    mem.edit();
    mem.field("MA_BC").setString("B01");
    mem.post();
    ASSERT_NO_THROW(ds::saveCached({&mem}, driver->transaction()));
    EXPECT_EQ(mem.pendingCount(), 0);
    EXPECT_FALSE(mem.UpdatesPending());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 3);
    // Three rows in total, and exactly one match for each key and column code, rule out both
    // doubled rows and keys that differ between table and database.
    for (mem.first(); !mem.eof(); mem.next()) {
        const qint64 key = mem.field("ID0").asInt64();
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM MF021 WHERE ID0 = %1 AND MA_COT = '%2'")
                            .arg(key)
                            .arg(mem.field("MA_COT").asString())),
                  1);
    }
    mem.first();
    EXPECT_EQ(mem.field("ID0").asInt64(), key1);
    mem.next();
    EXPECT_EQ(mem.field("ID0").asInt64(), key2);

    // The table reads back what it wrote; changes and deletions find their row by the old key.
    mem.close();
    mem.open();
    EXPECT_EQ(mem.recordCount(), 3);
    mem.first();
    mem.edit();
    mem.field("TEN_HIEU").setString("Đã sửa");
    mem.post();
    mem.next();
    mem.remove();
    ds::saveCached({&mem}, driver->transaction());
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM MF021 WHERE ID0 = %1 AND TEN_HIEU = 'Đã sửa'").arg(key1)),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 2);
}

TEST_F(MemTableTest, HeaderQueryAndMemoryTableSaveAsOneUnit)
{
    ds::Query head(dm->Cnn);
    head.setSql("SELECT MA_BC, TEN_BC FROM DMMAUBC ORDER BY MA_BC");
    head.setUpdateTable("DMMAUBC");
    head.setKeyFields("MA_BC");
    head.setCachedUpdates(true);
    head.open();
    // B09 exists only as an unsaved header row, so its lines can be stored only if the header is
    // written first.
    head.append();
    head.field("MA_BC").setString("B09");
    head.field("TEN_BC").setString("Báo cáo mới");
    head.post();
    driver->SpecParams << "GENERATOR=G_ID"
                       << "GENERATOR_FIELD=ID0";
    mem.setCachedUpdates(true);
    mem.open();
    addLine("B09", "01");
    addLine("NOPE", "02");  // the last line breaks the foreign key

    // The header comes first in the list because the lines refer to its code. The driver has no
    // transaction set by the test, and its table is saved here within dm->Trans.
    EXPECT_THROW(ds::saveCached({&head, &mem}, dm->Trans), fb::Error);
    EXPECT_EQ(QzMessageLog::instance().messages().size(), 1);
    // The header is valid by itself, yet it must disappear together with the refused line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMMAUBC WHERE MA_BC = 'B09'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 0);
    EXPECT_FALSE(dm->Trans.inTransaction());
    EXPECT_EQ(head.field("TEN_BC").asString(), "Báo cáo mới");
    EXPECT_EQ(mem.pendingCount(), 2);
    mem.first();
    EXPECT_GT(mem.field("ID0").asInt64(), 0) << "the key drawn for the row stays with it";

    mem.last();
    mem.edit();
    mem.field("MA_BC").setString("B09");
    mem.post();
    // Only the line was corrected. The header still counts as unsaved after the failed attempt and
    // is written now without being typed again.
    ds::saveCached({&head, &mem}, dm->Trans);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMMAUBC WHERE MA_BC = 'B09'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021 WHERE MA_BC = 'B09'"), 2);
    EXPECT_FALSE(mem.UpdatesPending());
    EXPECT_FALSE(head.updatesPending());

    // a driver bound to another transaction is refused before anything is written
    fb::Transaction other(dm->Cnn);
    driver->setTransaction(&other);
    // This line has a valid report code, so the DatasetError can only come from the differing
    // transaction, not from the foreign key.
    addLine("B09", "03");
    EXPECT_THROW(ds::saveCached({&head, &mem}, dm->Trans), ds::DatasetError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 2);
    // The driver belongs to the fixture and outlives the local transaction, so it must let go of
    // that pointer before the test ends.
    driver->setTransaction(nullptr);
}

TEST_F(MemTableTest, PendingUpdatesAndKeysFromTheTablesGenerator)
{
    mem.setCachedUpdates(true);
    // Here the key is drawn as soon as a row is appended, from the generator in Seq into the field
    // in KeyField; the driver's SpecParams stay empty.
    mem.afterInsert = [this](ds::Dataset& d) { mem.GetAutoInc(d); };
    mem.open();
    EXPECT_FALSE(mem.UpdatesPending());

    // Without Seq the key of a new row stays empty.
    mem.KeyField = "ID0";
    mem.append();
    EXPECT_TRUE(mem.field("ID0").isNull());
    EXPECT_TRUE(mem.UpdatesPending()) << "a row being typed counts";
    mem.cancel();

    mem.Seq = "G_ID";
    addLine("B01", "01");
    addLine("B01", "02");
    // The key is present before any save, because the handler ran during append().
    EXPECT_GT(mem.field("ID0").asInt64(), 0);
    ds::saveCached({&mem}, driver->transaction());
    EXPECT_FALSE(mem.UpdatesPending());

    // A deleted row alone is a pending change; a table emptied by deletions answers False.
    mem.first();
    mem.remove();
    EXPECT_TRUE(mem.UpdatesPending());
    mem.remove();
    EXPECT_TRUE(mem.isEmpty());
    EXPECT_FALSE(mem.UpdatesPending());
    // Both deletions still wait although UpdatesPending() answers False, so pendingCount() is the
    // figure that shows there is work left. The save below does delete the two rows.
    EXPECT_EQ(mem.pendingCount(), 2);
    ds::saveCached({&mem}, driver->transaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 0);
}

TEST_F(MemTableTest, WithoutCachedUpdatesEachPostIsWrittenAndCommittedAtOnce)
{
    driver->SpecParams << "GENERATOR=G_ID"
                       << "GENERATOR_FIELD=ID0";
    mem.open();
    addLine("B01", "01");
    // No transaction is left open after the post, so the row counted below is already committed.
    EXPECT_FALSE(dm->Trans.inTransaction());
    EXPECT_FALSE(driver->transaction().inTransaction());
    const qint64 key = mem.field("ID0").asInt64();
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM MF021 WHERE ID0 = %1").arg(key)), 1);

    // A refused row is shown, stays being typed, and nothing is written.
    QzMessageLog::instance().clear();
    mem.append();
    mem.field("MA_BC").setString("NOPE");
    EXPECT_THROW(mem.post(), fb::Error);
    EXPECT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_EQ(mem.state(), ds::DatasetState::Insert);
    // The refused row has to be dropped by hand, since a failed post leaves the table in the
    // Insert state.
    mem.cancel();

    mem.first();
    // Without cached updates a removal also reaches the database at once, with no call to
    // saveCached.
    mem.remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021"), 0);
}

TEST_F(MemTableTest, ProviderQueryDecidesWhatIsReadAndDesignCopyKeepsTheCommands)
{
    dm->Cnn.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC) VALUES ('B02', 'Báo cáo hai')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (1, 'B01', '01')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (2, 'B02', '01')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (3, 'B02', '02')");
    ds::Query provider(dm->Cnn);
    provider.setSql("SELECT ID0, MA_BC, MA_COT, TEN_HIEU FROM MF021 WHERE MA_BC = :MA_BC");
    provider.setParam("MA_BC", fb::Value("B02"));
    driver->ProviderDataSet = &provider;
    mem.open();
    // SelectCommand is still bound to B01 and would give one row; two rows show that the
    // provider's query for B02 was read instead.
    EXPECT_EQ(mem.recordCount(), 2);

    auto copy = driver->CreateDesignCopy();
    EXPECT_EQ(copy->InsertCommand.CommandText, driver->InsertCommand.CommandText);
    EXPECT_EQ(copy->DeleteCommand.CommandText, driver->DeleteCommand.CommandText);
    // The copy repeats the command texts but points to the same provider object, so it must not be
    // used after that provider is gone.
    EXPECT_EQ(copy->ProviderDataSet, &provider);
}

}  // namespace

namespace {

TEST_F(MemTableTest, DetailRowsAreReadWhenTheirMasterRowFirstBecomesCurrent)
{
    dm->Cnn.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC) VALUES ('B02', 'Báo cáo hai')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (1, 'B01', '01')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (2, 'B02', '01')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT) VALUES (3, 'B02', '02')");
    ds::Query master(dm->Cnn);
    master.setSql("SELECT MA_BC FROM DMMAUBC WHERE MA_BC IN ('B01', 'B02') ORDER BY MA_BC");
    master.open();
    // The parameter now bears the name of the linked field, so the value comes from the current
    // master row and not from the fixed PMA_BC.
    driver->SelectCommand.CommandText = "SELECT ID0, MA_BC, MA_COT, TEN_HIEU FROM MF021 WHERE MA_BC = :MA_BC";
    mem.setCachedUpdates(true);
    // The link is set before open(), so the first read is already limited to the master's first
    // row, B01, which has one line.
    mem.setMasterDetail(&master, "MA_BC", "MA_BC");
    mem.open();
    EXPECT_EQ(mem.recordCount(), 1);

    master.next();
    EXPECT_EQ(mem.recordCount(), 2);
    // B02's rows are read once; changing one there survives going back and forth.
    mem.first();
    mem.edit();
    mem.field("TEN_HIEU").setString("Sửa");
    mem.post();
    master.first();
    EXPECT_EQ(mem.recordCount(), 1);
    master.last();
    ASSERT_EQ(mem.recordCount(), 2);
    EXPECT_TRUE(mem.UpdatesPending());
    mem.append();
    // A new detail row takes the code of the current master row without being given one.
    EXPECT_EQ(mem.field("MA_BC").asString(), "B02");
    mem.cancel();

    // Emptying the table does not read the database again.
    mem.emptyTable();
    EXPECT_TRUE(mem.isEmpty());
    master.first();
    // The database still holds the line of B01, so an empty table here shows that no second read
    // took place.
    EXPECT_TRUE(mem.isEmpty());
}

}  // namespace

namespace {

TEST_F(MemTableTest, RowGoneElsewhereFailsTheSaveAndTheCommandsStayPrepared)
{
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (1, 'B01', '01', 'Một')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (2, 'B01', '02', 'Hai')");
    mem.setCachedUpdates(true);
    mem.open();
    // Edits the row with ID0 1, which sorts first by MA_COT. The change stays pending until the
    // next saveCached.
    const auto rename = [&](const QString& name) {
        mem.first();
        mem.edit();
        mem.field("TEN_HIEU").setString(name);
        mem.post();
    };
    rename("Sửa một");
    ds::saveCached({&mem}, dm->Trans);
    // Taken after the first save, which has already prepared the update command, so a second save
    // of the same kind must leave the figure unchanged.
    const long long prepared = dm->Cnn.prepareCount();
    rename("Sửa hai");
    ds::saveCached({&mem}, dm->Trans);
    EXPECT_EQ(dm->Cnn.prepareCount(), prepared) << "the update command is prepared once";
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021 WHERE ID0 = 1 AND TEN_HIEU = 'Sửa hai'"), 1);

    // Another user deletes the row: the save writes nothing, says so once, and keeps the typing.
    dm->Cnn.execute("DELETE FROM MF021 WHERE ID0 = 1");
    QzMessageLog::instance().clear();
    rename("Sửa ba");
    mem.last();
    // A valid deletion of row 2 is added to the same save, to show that it is not carried out when
    // the update of row 1 fails.
    mem.remove();
    // A try block is used in place of EXPECT_THROW because the text of the error is checked too.
    try {
        ds::saveCached({&mem}, dm->Trans);
        ADD_FAILURE() << "an update of no row passed";
    } catch (const fb::Error& e) {
        // In SQL an UPDATE that matches no row is not an error, so this one has to be raised from
        // the number of rows affected.
        EXPECT_TRUE(e.message().startsWith("Không tìm thấy bản ghi để ghi")) << e.message().toStdString();
    }
    EXPECT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MF021 WHERE ID0 = 2"), 1);
    EXPECT_EQ(mem.pendingCount(), 2);
    mem.first();
    EXPECT_EQ(mem.field("TEN_HIEU").asString(), "Sửa ba");
}

}  // namespace
