// The working database of an older structure version is brought up to date when the data module
// starts: a backup first, the standard's procedures, the one-time steps once, the version last; a
// failure puts the old database back.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "admin/AdminHooks.h"
#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// Written exactly as the catalog returns it after trimming, because the failure test compares this
// string with procedureSource().
const QString kOldBody = QStringLiteral("BEGIN OK = 7; SUSPEND; END");

// Reads the body text from Firebird's catalog. Names there are in upper case, and a name that is
// not found gives a null QString instead of an error.
QString procedureSource(fb::Connection& c, const QString& name)
{
    const auto r = c.selectOne(
        "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N", {{"N", name}});
    return r ? r->value(0).toString().trimmed() : QString();
}

bool indexExists(fb::Connection& c, const QString& name)
{
    return c.selectOne("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N", {{"N", name}}).has_value();
}

// The version a successful upgrade must arrive at, read from the standard database so that no test
// has to carry the number itself.
long long standardVersion(const ProgramDir& dir)
{
    fb::Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(dir.chuanDb());
    c.open();
    return structureVersion(c);
}

// Makes the working database of a fresh ProgramDir look old, then lets a test start the data
// module on it and look at what is left. googletest builds a new fixture for each test, so dir and
// runs never carry over from one test to the next.
class StructureUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is one object for the whole process; lines left by an earlier test would upset
        // the checks on the number of messages.
        QzMessageLog::instance().clear();
        // an installed database of an older program: an old procedure body, an index a later
        // program drops, the user's data
        auto w = open();
        fb::Connection& c = *w;
        // The old version makes the upgrade run, and the same number names the backup,
        // DATA/VUK_20200101000000.FDB.
        c.execute("SET GENERATOR G_STRUCTURE_VERSION TO 20200101000000");
        c.execute(
            "CREATE OR ALTER PROCEDURE PKCGUARDCHO (PNAM INTEGER, PLOAI VARCHAR(20)) RETURNS (OK SMALLINT) "
            "AS " +
            kOldBody);
        c.execute("CREATE INDEX IX_OLD_SLOW ON CTKT_D (TIEN)");
        c.execute(
            "INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2025, 'M_TEN_CQ', 'Trường Mầm non Hoa Sen')");
    }

    // A new connection at each call, owned by the caller. The tests limit its life with a block or
    // a single statement so that it is gone before start() runs.
    std::unique_ptr<fb::Connection> open() const { return open(dir.mainDb()); }
    static std::unique_ptr<fb::Connection> open(const QString& database)
    {
        auto c = std::make_unique<fb::Connection>();
        c->setUser("SYSDBA");
        c->setCharset("UTF8");
        c->setDatabase(database);
        c->open();
        return c;
    }

    // Starts the data module with these one-time steps; true when the start went on.
    bool start(const std::vector<StructureUpgradeStep>& steps)
    {
        // The module lives only for this call, so a second start() is a new program start on the
        // same folder.
        TVukDMDFORM dm(dir.path() + "/");
        // The hook has to be in place before DataModuleCreate() runs. It holds dm and steps by
        // reference, which is fine because both outlive that call.
        dm.upgradeStructure = [&] { return upgradeAtStart(dm, steps); };
        return dm.DataModuleCreate();
    }

    std::vector<StructureUpgradeStep> dropStep()
    {
        return {{1, "Xóa chỉ mục IX_OLD_SLOW", [this](fb::Connection& c) {
                     // Counted before the work and outside the database, so a run that is later
                     // undone still shows in runs.
                     ++runs;
                     dropIndexIfExists(c, "IX_OLD_SLOW");
                 }}};
    }

    QStringList messages() const { return QzMessageLog::instance().messages(); }

    ProgramDir dir;
    int runs = 0;
};

TEST_F(StructureUpgradeTest, OlderDatabaseIsUpgradedOnceAndKeepsItsData)
{
    ASSERT_TRUE(start(dropStep())) << messages().join("\n").toStdString();
    // A successful upgrade is silent: nothing is left in the log, not even a notice.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    {
        auto w = open();
        fb::Connection& c = *w;
        fb::Connection standard;
        standard.setUser("SYSDBA");
        standard.setDatabase(dir.chuanDb());
        standard.open();
        // Version and procedure are compared with the standard database, not with fixed values, so
        // a new standard needs no change here.
        EXPECT_EQ(structureVersion(c), structureVersion(standard));
        EXPECT_EQ(procedureSource(c, "PKCGUARDCHO"), procedureSource(standard, "PKCGUARDCHO"));
        EXPECT_FALSE(indexExists(c, "IX_OLD_SLOW"));
        EXPECT_EQ(c.selectOne("SELECT VARVALUE FROM SYSVAR WHERE NAM = 2025 AND NAME = 'M_TEN_CQ'")
                      ->value(0)
                      .toString(),
                  QString::fromUtf8("Trường Mầm non Hoa Sen"));
        EXPECT_TRUE(c.selectOne("SELECT 1 FROM STRUCTURE_STEPS WHERE STEP = 1").has_value());
        // the upgrade left the statistics due; the module recomputed them once it had opened the database
        const auto stats = c.selectOne("SELECT LINES, REFRESHED FROM JOURNAL_STATS WHERE ID = 1");
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->value(0).toInt64(), 0);
        EXPECT_FALSE(stats->value(1).isNull());
    }
    // The backup carries the version the database had before the upgrade, and it stays after a
    // success.
    EXPECT_TRUE(QFile::exists(dir.file("DATA/VUK_20200101000000.FDB")));
    EXPECT_EQ(runs, 1);

    // a second start finds the version current and does nothing, even with the index back
    {
        // With the index back, a step run by mistake would show twice: runs would become 2 and the
        // index would be gone again.
        open()->execute("CREATE INDEX IX_OLD_SLOW ON CTKT_D (TIEN)");
    }
    ASSERT_TRUE(start(dropStep()));
    EXPECT_EQ(runs, 1);
    auto w = open();
    fb::Connection& c = *w;
    EXPECT_TRUE(indexExists(c, "IX_OLD_SLOW"));
}

TEST_F(StructureUpgradeTest, StepRecordedAsAppliedIsNotRunAgainAtTheNextVersion)
{
    {
        // Only the step's record is added; the version stays old. The upgrade therefore runs, and
        // STRUCTURE_STEPS alone decides that step 1 is left out.
        open()->execute("INSERT INTO STRUCTURE_STEPS (STEP, APPLIED) VALUES (1, CURRENT_TIMESTAMP)");
    }
    ASSERT_TRUE(start(dropStep())) << messages().join("\n").toStdString();
    EXPECT_EQ(runs, 0);
    auto w = open();
    fb::Connection& c = *w;
    EXPECT_TRUE(indexExists(c, "IX_OLD_SLOW"));
    // Leaving out a recorded step does not hold back the version, which still reaches the
    // standard's.
    EXPECT_EQ(structureVersion(c), standardVersion(dir));
}

TEST_F(StructureUpgradeTest, FailureHalfWayLeavesTheOldDatabase)
{
    auto steps = dropStep();
    // Fails on a table that does not exist, after step 1 has already dropped its index, so there
    // is finished work to undo.
    steps.push_back({2, "Bước thử hỏng", [](fb::Connection& c) { c.execute("DROP TABLE NO_SUCH_TABLE"); }});
    EXPECT_FALSE(start(steps));
    ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    // The message names the failing step by its number and title, both taken from the entry pushed
    // above.
    EXPECT_TRUE(
        messages()[0].startsWith("Nâng cấp cấu trúc cơ sở dữ liệu không thành công: bước 2 (Bước thử hỏng)"))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("Cơ sở dữ liệu được giữ nguyên như trước khi nâng cấp"));
    EXPECT_EQ(runs, 1);  // step 1 ran and was undone with the rest
    const QString backup = dir.file("DATA/VUK_20200101000000.FDB");
    // Compared before open() below attaches to the database: Firebird writes to the header page
    // when transactions start, and the two files would then differ.
    QFile a(dir.mainDb()), b(backup);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    a.close();
    auto w = open();
    fb::Connection& c = *w;
    // A generator is not undone by a transaction's rollback, so this check also holds the upgrade
    // to restoring the version itself.
    EXPECT_EQ(structureVersion(c), 20200101000000LL);
    EXPECT_EQ(procedureSource(c, "PKCGUARDCHO"), kOldBody);
    EXPECT_TRUE(indexExists(c, "IX_OLD_SLOW"));
    // The record of step 1 has to go with its work; if it stayed, the next start would leave the
    // step out and keep the index.
    EXPECT_FALSE(c.selectOne("SELECT 1 FROM STRUCTURE_STEPS WHERE STEP = 1").has_value());
}

// A database of the program before balances kept four decimals and report lines had a key: CDTK,
// DUKP, DUTU and the carry-over's work table at two decimals (with the procedures and the view that
// use them), MF021 without its key and with a line repeated, and balances typed.
class OldScaleDatabase : public StructureUpgradeTest {
protected:
    void SetUp() override
    {
        // Comes first: it clears the log and sets the old version, and the changes below are made
        // on that database.
        StructureUpgradeTest::SetUp();
        auto w = open();
        fb::Connection& c = *w;
        for (const char* table : {"CDTK", "DUKP", "DUTU", "TMPKCSD"}) {
            // Firebird keeps the scale as a negative number: -4 is four decimals, -2 is two.
            QStringList money = decimalColumns(c, table, -4);
            money.removeIf([](const QString& col) { return col.endsWith("_L"); });  // quantities
            StructureSync::moveColumns(c, table, money, "NUMERIC(18,2)");
        }
        c.execute("ALTER TABLE MF021 DROP CONSTRAINT UQ_MF021_MA_COT");
        // The plain index that stands in place of the key; the upgrade has to remove it again.
        c.execute("CREATE INDEX IX_MF021_MA_BC ON MF021 (MA_BC, MA_COT)");
        c.executeProcedure("PNAMMOI", {{"PNAM", 2026}});
        // 1.23 is stored in full at two decimals and has to read 1.2300 afterwards: the scale
        // grows and the value stays.
        c.execute("INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1) VALUES (-1, 2026, 1, '1111', 1.23)");
        c.execute("INSERT INTO CDTK (ID, NAM, THANG, TK, DU_CO1) VALUES (-2, 2026, 1, '3311', 7.5)");
    }
    // Lists the 64-bit decimal columns of one scale in table order. An empty list means that no
    // such column has that scale, which is how the tests tell old tables from upgraded ones.
    static QStringList decimalColumns(fb::Connection& c, const char* table, int scale)
    {
        QStringList out;
        // TRIM is needed because Firebird pads the names in its catalog with blanks; the suffix
        // test on "_L" in SetUp() would fail on a padded name.
        fb::Statement st(c, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN "
                                           "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                                           "RF.RDB$RELATION_NAME = '%1' AND F.RDB$FIELD_TYPE = 16 AND "
                                           "F.RDB$FIELD_SCALE = %2 ORDER BY RF.RDB$FIELD_POSITION")
                                .arg(QLatin1String(table))
                                .arg(scale));
        st.execute();
        while (st.fetch()) out << st.value(0).toString();
        return out;
    }
    // Column names by position. A column that was rebuilt and left at the end of its table has the
    // right type but shows up here as out of place.
    static QStringList columnOrder(fb::Connection& c, const char* table)
    {
        QStringList out;
        fb::Statement st(c, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                           "RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                .arg(QLatin1String(table)));
        st.execute();
        while (st.fetch()) out << st.value(0).toString();
        return out;
    }
    // A line of report F021A repeated with one column changed (none: an exact copy).
    void repeatLine(const char* change)
    {
        // The argument goes into the SELECT list as SQL: the bare name TEN_HIEU copies the column,
        // while a text in single quotes replaces it. ID0 is moved up by 1000000 so that the copy
        // does not share the original's number.
        open()->execute(
            QStringLiteral("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, "
                           "CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET) SELECT ID0 + 1000000, MA_BC, "
                           "MA_COT, %1, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET "
                           "FROM MF021 WHERE MA_BC = 'F021A' AND MA_COT = '04'")
                .arg(QLatin1String(change)));
    }
};

TEST_F(OldScaleDatabase, IsUpgradedToFourDecimalsKeepingEveryRowAndCarriesThemOver)
{
    {
        auto w = open();
        // Proves that the old state was really set up. Without this the checks after the upgrade
        // would also pass on a database that had four decimals from the beginning.
        ASSERT_EQ(decimalColumns(*w, "CDTK", -4).size(), 6u);  // the quantities only
        ASSERT_FALSE(decimalColumns(*w, "CDTK", -2).isEmpty());
    }
    // An exact copy carries no information of its own, so the upgrade may drop it and go on; the
    // count of 1 below checks that.
    repeatLine("TEN_HIEU");
    ASSERT_TRUE(start(structureUpgradeSteps())) << messages().join("\n").toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    auto w = open();
    fb::Connection& c = *w;
    auto s = open(dir.chuanDb());
    for (const char* table : {"CDTK", "DUKP", "DUTU", "TMPKCSD"}) {
        EXPECT_TRUE(decimalColumns(c, table, -2).isEmpty()) << table;
        // The columns must also stand where the standard has them, not just have the right scale.
        EXPECT_EQ(columnOrder(c, table), columnOrder(*s, table)) << table;
    }
    // the procedures, triggers and views that use them are the standard's again, nothing else differs
    StructureSync sync(*s, c);
    EXPECT_EQ(sync.plan(), QStringList{});
    EXPECT_EQ(sync.differences(), QStringList{});
    // One text checks both rows. For 1111 DU_NO1 is set and gives 1.2300; for 3311 it is null, so
    // COALESCE takes the credit with its sign turned, -7.5000.
    EXPECT_EQ(c.selectOne("SELECT LIST(TK || '=' || COALESCE(DU_NO1, -DU_CO1), ' ') FROM (SELECT TK, DU_NO1, "
                          "DU_CO1 FROM CDTK ORDER BY TK)")
                  ->value(0)
                  .toString(),
              "1111=1.2300 3311=-7.5000");
    EXPECT_FALSE(indexExists(c, "IX_MF021_MA_BC"));
    EXPECT_EQ(
        c.selectOne("SELECT COUNT(*) FROM MF021 WHERE MA_BC = 'F021A' AND MA_COT = '04'")->value(0).toInt64(),
        1);
    EXPECT_EQ(c.selectOne("SELECT COUNT(*) FROM STRUCTURE_STEPS WHERE STEP IN (5, 6)")->value(0).toInt64(),
              2);

    // a balance of 1,2345 carried over opens the next year as 1,2345
    c.execute("UPDATE CDTK SET DU_NO1 = 1.2345 WHERE ID = -1");
    // The year 2027 is set up before the balances of 2026 are carried into it. If a table or
    // procedure on the way still worked with two decimals, 1.2345 would arrive as 1.23.
    c.executeProcedure("PNAMMOI", {{"PNAM", 2027}});
    c.executeProcedure("PKCSODUTK", {{"PNAM", 2026}});
    EXPECT_EQ(c.selectOne("SELECT DU_NO1 FROM CDTK WHERE NAM = 2027 AND TK = '1111'")->value(0).toString(),
              "1.2345");
}

TEST_F(OldScaleDatabase, ReportLinesOfOneCodeThatDifferStopTheUpgradeNamingThem)
{
    // The copy now differs in TEN_HIEU. The upgrade cannot know which line is right, so it must
    // stop and leave the choice to the user.
    repeatLine("'Dự toán đã rút'");
    EXPECT_FALSE(start(structureUpgradeSteps()));
    ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(messages()[0].contains("bước 6 (Khóa mã dòng của các mẫu báo cáo)"))
        << messages()[0].toStdString();
    // The text gives report, line and number of copies, which is what the user needs to find the
    // lines.
    EXPECT_TRUE(messages()[0].contains("báo cáo F021A dòng 04 (2 dòng)")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("Cơ sở dữ liệu được giữ nguyên như trước khi nâng cấp"));
    auto w = open();
    fb::Connection& c = *w;
    EXPECT_EQ(structureVersion(c), 20200101000000LL);
    EXPECT_EQ(
        c.selectOne("SELECT COUNT(*) FROM MF021 WHERE MA_BC = 'F021A' AND MA_COT = '04'")->value(0).toInt64(),
        2);
    // The failure came in step 6, yet the columns have two decimals again: what was done before it
    // is undone as well.
    EXPECT_FALSE(decimalColumns(c, "CDTK", -2).isEmpty());
}

}  // namespace

// The program's own steps: the journal's redundant indices go, and the header gets the standard
// database's page cache, on a database from before every step and on one that already took step 2's
// year cache.
TEST_F(StructureUpgradeTest, ShippedStepsLightenTheJournalAndSetThePageCache)
{
    // Reads the page cache of the database that the given connection is attached to.
    const auto pageBuffers = [](fb::Connection& c) {
        return c.selectOne("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")->value(0).toInt64();
    };
    {
        fb::Connection standard;
        standard.setUser("SYSDBA");
        standard.setDatabase(dir.chuanDb());
        standard.open();
        // The constant and the standard file have to agree; whoever changes one must change the
        // other.
        EXPECT_EQ(pageBuffers(standard), kPageBuffers);
    }
    struct Case {
        const char* what;
        int buffers;          // in the header before the upgrade
        QStringList applied;  // steps already recorded
    };
    // Both cases use the same folder, so the second starts from the database the first has
    // upgraded. Cache, version and step records are therefore all set back at the top of each
    // pass.
    for (const Case& k :
         {Case{"before every step", 256, {}}, Case{"after step 2", kYearPageBuffers, {"1", "2"}}}) {
        SCOPED_TRACE(k.what);
        QzMessageLog::instance().clear();
        // Done while the test has no connection open; the connection of the previous pass ended
        // with its block.
        fb::Services(QString(), "SYSDBA", QString()).setPageBuffers(dir.mainDb(), k.buffers);
        {
            auto w = open();
            fb::Connection& c = *w;
            c.execute("SET GENERATOR G_STRUCTURE_VERSION TO 20200101000000");
            // Clears what the previous pass recorded, so that only the steps in k.applied count as
            // done.
            c.execute("DELETE FROM STRUCTURE_STEPS");
            for (const QString& step : k.applied)
                c.execute("INSERT INTO STRUCTURE_STEPS (STEP, APPLIED) VALUES (:S, CURRENT_TIMESTAMP)",
                          {{"S", step.toInt()}});
            // A database that has taken steps 1 and 2 no longer has these indices. If they were
            // created in the second case, the recorded steps would not run again to remove them.
            if (k.applied.isEmpty()) {
                c.execute("CREATE INDEX IX_CTKT_D_TK_NO_1 ON CTKT_D (NAM, TK_NO, MA_NO1)");
                c.execute("CREATE INDEX IX_CTKT_D_TK_CO_1 ON CTKT_D (NAM, TK_CO, MA_CO1)");
            }
            // Created in both cases, so its removal cannot depend on steps 1 and 2, which the
            // second case leaves out.
            c.execute(
                "CREATE INDEX IX_TMPSOTGX_CT ON TMPSOTGX (STT_REC, NGAY_CT, SO_CT, SO_CTGS, NOI_DUNG, "
                "TK_DU)");
        }
        ASSERT_TRUE(start(structureUpgradeSteps())) << messages().join("\n").toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
        auto w = open();
        fb::Connection& c = *w;
        EXPECT_FALSE(indexExists(c, "IX_CTKT_D_TK_NO_1"));
        EXPECT_FALSE(indexExists(c, "IX_CTKT_D_TK_CO_1"));
        EXPECT_FALSE(indexExists(c, "IX_TMPSOTGX_CT"));
        EXPECT_EQ(pageBuffers(c), kPageBuffers);
        // In the second case two of the four records come from the loop above and two from the
        // upgrade.
        EXPECT_EQ(c.selectOne("SELECT COUNT(*) FROM STRUCTURE_STEPS WHERE STEP IN (1, 2, 3, 4)")
                      ->value(0)
                      .toInt64(),
                  4);
    }
}
