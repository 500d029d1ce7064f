// The working database of an older structure version is brought up to date when the data module
// starts: a backup first, the standard's procedures, the one-time steps once, the version last; a
// failure puts the old database back.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "admin/AdminHooks.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

const QString kOldBody = QStringLiteral("BEGIN OK = 7; SUSPEND; END");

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

long long standardVersion(const ProgramDir& dir)
{
    fb::Connection c;
    c.setUser("SYSDBA");
    c.setDatabase(dir.chuanDb());
    c.open();
    return structureVersion(c);
}

class StructureUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        // an installed database of an older program: an old procedure body, an index a later
        // program drops, the user's data
        auto w = open();
        fb::Connection& c = *w;
        c.execute("SET GENERATOR G_STRUCTURE_VERSION TO 20200101000000");
        c.execute(
            "CREATE OR ALTER PROCEDURE PKCGUARDCHO (PNAM INTEGER, PLOAI VARCHAR(20)) RETURNS (OK SMALLINT) "
            "AS " +
            kOldBody);
        c.execute("CREATE INDEX IX_OLD_SLOW ON CTKT_D (TIEN)");
        c.execute(
            "INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2025, 'M_TEN_CQ', 'Trường Mầm non Hoa Sen')");
    }

    std::unique_ptr<fb::Connection> open() const
    {
        auto c = std::make_unique<fb::Connection>();
        c->setUser("SYSDBA");
        c->setCharset("UTF8");
        c->setDatabase(dir.mainDb());
        c->open();
        return c;
    }

    // Starts the data module with these one-time steps; true when the start went on.
    bool start(const std::vector<StructureUpgradeStep>& steps)
    {
        TVukDMDFORM dm(dir.path() + "/");
        dm.upgradeStructure = [&] { return upgradeAtStart(dm, steps); };
        return dm.DataModuleCreate();
    }

    std::vector<StructureUpgradeStep> dropStep()
    {
        return {{1, "Xóa chỉ mục IX_OLD_SLOW", [this](fb::Connection& c) {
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
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    {
        auto w = open();
        fb::Connection& c = *w;
        fb::Connection standard;
        standard.setUser("SYSDBA");
        standard.setDatabase(dir.chuanDb());
        standard.open();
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
    EXPECT_TRUE(QFile::exists(dir.file("DATA/VUK_20200101000000.FDB")));
    EXPECT_EQ(runs, 1);

    // a second start finds the version current and does nothing, even with the index back
    {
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
        open()->execute("INSERT INTO STRUCTURE_STEPS (STEP, APPLIED) VALUES (1, CURRENT_TIMESTAMP)");
    }
    ASSERT_TRUE(start(dropStep())) << messages().join("\n").toStdString();
    EXPECT_EQ(runs, 0);
    auto w = open();
    fb::Connection& c = *w;
    EXPECT_TRUE(indexExists(c, "IX_OLD_SLOW"));
    EXPECT_EQ(structureVersion(c), standardVersion(dir));
}

TEST_F(StructureUpgradeTest, FailureHalfWayLeavesTheOldDatabase)
{
    auto steps = dropStep();
    steps.push_back({2, "Bước thử hỏng", [](fb::Connection& c) { c.execute("DROP TABLE NO_SUCH_TABLE"); }});
    EXPECT_FALSE(start(steps));
    ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(
        messages()[0].startsWith("Nâng cấp cấu trúc cơ sở dữ liệu không thành công: bước 2 (Bước thử hỏng)"))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("Cơ sở dữ liệu được giữ nguyên như trước khi nâng cấp"));
    EXPECT_EQ(runs, 1);  // step 1 ran and was undone with the rest
    const QString backup = dir.file("DATA/VUK_20200101000000.FDB");
    QFile a(dir.mainDb()), b(backup);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    a.close();
    auto w = open();
    fb::Connection& c = *w;
    EXPECT_EQ(structureVersion(c), 20200101000000LL);
    EXPECT_EQ(procedureSource(c, "PKCGUARDCHO"), kOldBody);
    EXPECT_TRUE(indexExists(c, "IX_OLD_SLOW"));
    EXPECT_FALSE(c.selectOne("SELECT 1 FROM STRUCTURE_STEPS WHERE STEP = 1").has_value());
}

}  // namespace

// The program's own steps: the journal's redundant indices go, and the header gets the standard
// database's page cache, on a database from before every step and on one that already took step 2's
// year cache.
TEST_F(StructureUpgradeTest, ShippedStepsLightenTheJournalAndSetThePageCache)
{
    const auto pageBuffers = [](fb::Connection& c) {
        return c.selectOne("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")->value(0).toInt64();
    };
    {
        fb::Connection standard;
        standard.setUser("SYSDBA");
        standard.setDatabase(dir.chuanDb());
        standard.open();
        EXPECT_EQ(pageBuffers(standard), kPageBuffers);
    }
    struct Case {
        const char* what;
        int buffers;          // in the header before the upgrade
        QStringList applied;  // steps already recorded
    };
    for (const Case& k :
         {Case{"before every step", 256, {}}, Case{"after step 2", kYearPageBuffers, {"1", "2"}}}) {
        SCOPED_TRACE(k.what);
        QzMessageLog::instance().clear();
        fb::Services(QString(), "SYSDBA", QString()).setPageBuffers(dir.mainDb(), k.buffers);
        {
            auto w = open();
            fb::Connection& c = *w;
            c.execute("SET GENERATOR G_STRUCTURE_VERSION TO 20200101000000");
            c.execute("DELETE FROM STRUCTURE_STEPS");
            for (const QString& step : k.applied)
                c.execute("INSERT INTO STRUCTURE_STEPS (STEP, APPLIED) VALUES (:S, CURRENT_TIMESTAMP)",
                          {{"S", step.toInt()}});
            if (k.applied.isEmpty()) {
                c.execute("CREATE INDEX IX_CTKT_D_TK_NO_1 ON CTKT_D (NAM, TK_NO, MA_NO1)");
                c.execute("CREATE INDEX IX_CTKT_D_TK_CO_1 ON CTKT_D (NAM, TK_CO, MA_CO1)");
            }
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
        EXPECT_EQ(c.selectOne("SELECT COUNT(*) FROM STRUCTURE_STEPS WHERE STEP IN (1, 2, 3, 4)")
                      ->value(0)
                      .toInt64(),
                  4);
    }
}
