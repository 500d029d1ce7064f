/*
 * Compares the journal's present line count with the count kept in row 1 of JOURNAL_STATS and
 * calls PTHONGKE when the difference is large enough. That one row is all the state there is: an
 * absent row or a NULL count means due, so marking stale just writes NULL.
 */
#include "data/JournalStatistics.h"

#include "platform/fb/Connection.h"

bool journalStatisticsDue(fb::Connection& c, long long* lines)
{
    const long long now = c.selectOne(QStringLiteral("SELECT COUNT(*) FROM CTKT_D"))->value(0).toInt64();
    if (lines) *lines = now;
    const auto last = c.selectOne(QStringLiteral("SELECT LINES FROM JOURNAL_STATS WHERE ID = 1"));
    if (!last || last->value(0).isNull()) return true;
    const long long then = last->value(0).toInt64();
    // Both conditions must hold: growth from 300 lines to 900 triples the journal but adds only
    // 600, so it is not due, while 600 to 1600 is due.
    return now >= 2 * then && now - then >= kStatisticsMinGrowth;
}

bool refreshJournalStatisticsIfDue(fb::Connection& c)
{
    if (!journalStatisticsDue(c)) return false;
    c.executeProcedure(QStringLiteral("PTHONGKE"));
    return true;
}

void markJournalStatisticsStale(fb::Connection& c)
{
    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO JOURNAL_STATS (ID, LINES) VALUES (1, NULL) MATCHING (ID)"));
}

void refreshJournalStatisticsQuietly(const StatisticsTarget& target)
{
    try {
        fb::Connection c;
        c.setHost(target.host);
        c.setDatabase(target.database);
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(target.password);
        c.setCharset(QStringLiteral("UTF8"));
        c.open();
        refreshJournalStatisticsIfDue(c);
        c.close();
    } catch (...) {
        // a database that does not open or a login refused: the plans keep the old figures
    }
}
