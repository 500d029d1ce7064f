// The journal's index statistics are recomputed when the rule says: at the first thousand lines of
// an empty journal, again each time it has doubled, and whatever its size once marked stale (a
// structure upgrade, a year's restore); the data module checks each time it opens the main database.
#include <gtest/gtest.h>

#include "controls/Qzutility.h"
#include "data/JournalStatistics.h"
#include "data/VukDMDFORM.h"
#include "platform/fb/Connection.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

class JournalStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    void open()
    {
        db.setDatabase(dir.mainDb());
        db.setUser("SYSDBA");
        db.open();
    }

    // n vouchers of the standard year, one line each, with keys of their own
    void addLines(int n)
    {
        db.execute(R"(EXECUTE BLOCK (N INTEGER = :N, K BIGINT = :K) AS DECLARE I INTEGER = 0; BEGIN
            WHILE (I < N) DO BEGIN
              INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:K + :I, 0, 'PC', :I);
              INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
                VALUES (0, :K + :I, :K + :I, '1111', '3311', 1);
              I = I + 1; END END)",
                   {{"N", n}, {"K", next}});
        next += n;
    }

    // kept as a single-precision float
    double selectivity()
    {
        return db.selectOne("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'FK_CTKT_D_H'")
            ->value(0)
            .toDouble();
    }

    // the journal's size the last refresh wrote; -1 when marked stale
    long long recorded()
    {
        const auto r = db.selectOne("SELECT LINES FROM JOURNAL_STATS WHERE ID = 1");
        return r && !r->value(0).isNull() ? r->value(0).toInt64() : -1;
    }

    ProgramDir dir;
    fb::Connection db;
    long long next = 1'000'000;
};

TEST_F(JournalStatisticsTest, RefreshedAtTheFirstThousandLinesAndEachTimeTheJournalDoubles)
{
    // the standard database: the figures of an empty journal, recorded as such
    EXPECT_EQ(recorded(), 0);
    struct Step {
        int add;
        bool refreshed;
        long long lines;  // recorded after the check
    };
    for (const Step& s : {Step{999, false, 0}, Step{1, true, 1000}, Step{999, false, 1000},
                          Step{1, true, 2000}, Step{1500, false, 2000}, Step{500, true, 4000}}) {
        addLines(s.add);
        const double before = selectivity();
        EXPECT_EQ(refreshJournalStatisticsIfDue(db), s.refreshed) << s.lines;
        EXPECT_EQ(recorded(), s.lines);
        if (s.refreshed)
            EXPECT_NEAR(selectivity(), 1.0 / s.lines, 1e-8);
        else
            EXPECT_EQ(selectivity(), before);
    }
}

TEST_F(JournalStatisticsTest, MarkedStaleTheyAreDueWhateverTheSize)
{
    addLines(10);
    EXPECT_FALSE(journalStatisticsDue(db));
    markJournalStatisticsStale(db);
    EXPECT_EQ(recorded(), -1);
    EXPECT_TRUE(refreshJournalStatisticsIfDue(db));
    EXPECT_EQ(recorded(), 10);
    EXPECT_NEAR(selectivity(), 0.1, 1e-8);
    // a database of an older program has the table, not the row
    db.execute("DELETE FROM JOURNAL_STATS");
    EXPECT_TRUE(journalStatisticsDue(db));
}

TEST_F(JournalStatisticsTest, TheDataModuleRefreshesThemWhenItOpensTheMainDatabase)
{
    addLines(1000);
    db.close();
    {
        QzMessageLog::instance().clear();
        TVukDMDFORM dm(dir.path() + "/");
        ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
        // the start did not wait for it: the module ends only once the refresh has
    }
    open();
    EXPECT_EQ(recorded(), 1000);
    EXPECT_NEAR(selectivity(), 0.001, 1e-8);
}

}  // namespace
